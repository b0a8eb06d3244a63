// What the single-box and the small series' user program administrators
// share: their controls, the busy, download and cancel state, the read-only
// refusal and the buttons' dispatch. Each administrator keeps what its
// series does: the reading, the file checks, the commands and how its
// controls stay refused in read-only mode.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <memory>

#include "formkit/control_arrays.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_controls.h"
#include "ui/segment_map.h"

class ConfigSource;
class clsView;

namespace firmware {

class UserProgramAdministrator : public ui::Form {
 public:
  enum : int { kButtonEnable = 0, kButtonDisable = 1, kButtonBrowse = 2, kButtonDownload = 3, kButtonClear = 4,
               kButtonClose = 5, kButtonDownloadStart = 6 };
  // The enable status and the file panel's title, type and size.
  enum : int { kLabelStatus = 12, kLabelFileTitle = 51, kLabelFileType = 52, kLabelFileSize = 53 };

  explicit UserProgramAdministrator(const QString& name);
  ~UserProgramAdministrator() override;

  std::shared_ptr<clsView> mParentView;
  bool mReadOnly = false;

  // --- the handlers ---------------------------------------------------------
  void cmdButton_Click(int Index);
  virtual void ListBox_Click() = 0;

  QString statusText() const { return lblStatus().Caption(); }

  ui::ListBox& ListBox() const { return control<ui::ListBox>(QStringLiteral("ListBox")); }
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::Label& Label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  ui::Frame& Frame(int index) const { return control<ui::Frame>(controlarray::kFrame, index); }
  ui::SegmentMap& Shape1() const { return control<ui::SegmentMap>(QStringLiteral("Shape1")); }
  ui::ProgressBar& ProgressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar")); }
  ui::Label& lblStatus() const { return control<ui::Label>(QStringLiteral("lblStatus")); }

 protected:
  // The system point's warm start parameter (point type 13).
  static constexpr qint16 kSystemPointType = 13;
  static constexpr qint16 kWarmStartParameter = 16;
  // What a download is given instead of a file to clear the selected slot.
  inline static const QString kClear = QStringLiteral(".CLEAR.");
  inline static const QString kQuote = QStringLiteral("\"");

  // Wires the list and the buttons to their handlers, once the controls are built.
  void connectControls();
  void formQueryUnload(bool& cancel, int mode) override;
  ConfigSource* config() const;
  // The opening read of the device's programs (`read`), the form busy and
  // the hourglass shown while it runs; none when the form closed meanwhile.
  std::optional<bool> openingRead(const std::function<bool()>& read);
  // The file panel's Code and Data rows, their start segment and count in
  // labels `codeStart`, `codeStart + 1`, `dataStart` and `dataStart + 1`,
  // and its Download buttons.
  void addSegmentRowsAndDownload(int codeStart, int dataStart);
  // True, after saying so, when the person may not change the device's programs.
  bool refusedReadOnly() const;
  // Gives `store` the enable flag of each of the first `count` slots, read from its
  // parameter (`parameterOf`) of the system point; false when that point
  // could not be read.
  bool readEnableFlags(int count, const std::function<int(int slot)>& parameterOf,
                       const std::function<void(int slot, int value)>& store) const;

  // The last program file chosen, empty when none has been.
  static QString lastProgramFile();
  // Offers the program files (`filter`) from `folder`; a cancelled choice
  // checks the file shown again. The file checked is shown and kept for the
  // next choice.
  void chooseProgramFile(const QString& folder, const QString& filter);
  virtual void checkChosenFile(const QString& path) = 0;

  // The commands the buttons run, and what keeps the writes refused after each.
  virtual void enableCommand(bool enable) = 0;
  virtual void clearCommand() = 0;
  virtual void downloadCommand(bool start) = 0;
  virtual void SelectUserProgramFile() = 0;
  virtual void afterCommand() = 0;

  bool mBusy = false;
  bool mDownloading = false;
  bool mCancelRequested = false;
};

}  // namespace firmware
