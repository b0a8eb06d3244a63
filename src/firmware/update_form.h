// What the firmware update forms of every series share: the configuration
// and image file boxes with their browse buttons, the save and restore
// options, the status line, the progress bar and Start and Close; the check
// of the configuration file, and the save before and the restore after the
// update, each step in the status line; a close refused while a run is busy.
// A form keeps its own tabs, image checks and the update itself.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "firmware/update_host.h"
#include "formkit/control_arrays.h"
#include "ui/form.h"
#include "ui/interaction.h"

class clsView;

namespace rt {
class Error;
}

namespace firmware {

// The words of the configuration file's steps, as a form's status line and boxes say them.
struct ConfigStepTexts {
  QString select;       // no file named while an option is ticked
  QString otherDevice;  // a restore file made by another type of device
  QString saving, saveCancelled, saveFailed, saveCompleted;
  QString restoring, restoreCancelled, restoreFailed, restoreCompleted;
};

class UpdateForm : public ui::Form {
 public:
  enum : int { kConfigBox = 0, kImageBox = 1 };
  enum : int { kSaveBox = 0, kRestoreBox = 1 };

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;
  bool mCancelRequested = false;

  // The save and restore options: 2 save, 1 restore, 3 both, 0 neither.
  int GetConfigOption() const;
  // A click on either option locks or opens the configuration box.
  void CheckBox_Click();

  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  ui::CheckBox& CheckBox(int index) const { return control<ui::CheckBox>(controlarray::kCheckBox, index); }
  ui::CommandButton& cmdStart() const { return control<ui::CommandButton>(QStringLiteral("cmdStart")); }
  ui::CommandButton& cmdCancel() const { return control<ui::CommandButton>(QStringLiteral("cmdCancel")); }
  ui::Label& lblStatus() const { return control<ui::Label>(QStringLiteral("lblStatus")); }
  ui::ProgressBar& ProgressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar")); }

  // A run-time error of handler `place`, in a box with `icon`.
  void reportRunError(const QString& place, const rt::Error& e, ui::Icon icon);

 protected:
  explicit UpdateForm(const QString& name);

  // True while an update runs: every close waits for it.
  virtual bool updateBusy() const = 0;
  // What the form lets go of when it unloads, before the view.
  virtual void unloading() {}
  // The status line's text on `colour` (none: the form's own face).
  virtual void setStatus(const QString& text, const QColor& colour);

  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

  // --- building --------------------------------------------------------------------------
  // The "Device Configuration" frame `frame`: the save and restore options
  // (ticked when `ticked`), the file box with `boxLabel` and its browse button.
  void addConfigFrame(int frame, const QString& boxLabel, int boxWidth, bool ticked);
  // The image file box with `boxLabel` and its browse button, in a row.
  void addImageRow(const QString& boxLabel, int boxWidth);
  // The read-only information box "txtInfo" in a fixed font.
  ui::TextBox& addInfoBox(int index, int minHeight, const QString& fontFamily);
  // The status row begun: its caption (label `labelIndex`) and the status
  // line; the caller ends the row.
  void beginStatusRow(int labelIndex, int statusWidth);
  // The progress bar and the row of Start and Close.
  void addProgressAndButtons(int barWidth);

  // --- the file choices ------------------------------------------------------------------
  void setConfigBoxLocked(bool locked);
  // The file chosen for box `box` from the dialog its browse button opens
  // (empty when none is, or the configuration box is locked).
  QString chooseFileFor(int box, const QString& imageFilter);
  // The configuration file `file` checked for the ticked options: a name
  // given, a save target that can be written, a restore file of this
  // device's type (a file of type 4 naming its type in its header when
  // `headerNamesType`); false with the refusal shown.
  bool configFileAccepted(const QString& file, const ConfigStepTexts& texts, bool headerNamesType = false);

  // --- the run -----------------------------------------------------------------------------
  // True (the refusal shown) when the user may not change the device's firmware.
  bool refusedReadOnly();
  // The save before the update and the restore after it, their outcomes in
  // the status line; the outcome of the transfer (0 completed, 1 cancelled,
  // 2 failed). The form may be gone when they return.
  int saveConfigStep(const QString& file, const ConfigStepTexts& texts);
  int restoreConfigStep(const QString& file, const ConfigStepTexts& texts);
  // `doing` in the status line while `transfer` runs, then its outcome's
  // text of `outcomes` (completed, cancelled, failed); the transfer's outcome.
  int transferStep(const QString& doing, const std::function<int()>& transfer, const std::array<QString, 3>& outcomes);
  // A host whose status, progress, cancel and warnings are this form's.
  UpdateHost makeHost();

  static void warn(const QString& text, const QString& title = {});
  static QString colourStyle(const QColor& c);

  int lastConfigOption_ = 0;
};

// The words of the flagship and the small and mid series' forms.
const ConfigStepTexts& standardConfigTexts();

}  // namespace firmware
