// frmDownloadTodProfile ("Download Time of Day Profiles"): writes the weekday
// and weekend/holiday time-of-day profiles of a ".tod" file, as the Lattor
// collection saved it, back into a district regulator (device type 12),
// one opcode-88 write an hour, with the profile and hour reached shown.
// Utilities > "&Download TOD Profiles" opens it modal on the active view.
#pragma once

#include <QString>
#include <memory>

#include "formkit/control_arrays.h"
#include "shell/registry.h"
#include "ui/controls.h"
#include "ui/form.h"

class clsView;

class frmDownloadTodProfile : public ui::Form {
 public:
  enum Button { kDownload = 0, kCancel = 1, kBrowse = 90 };
  enum Box { kWeekday = 0, kWeekend = 1 };
  enum Line { kStatus = 3, kProfile = 4, kHour = 5 };

  frmDownloadTodProfile();
  ~frmDownloadTodProfile() override;

  std::shared_ptr<clsView> mParentView;
  // Set by the opener from the user's write access: the form then writes nothing.
  bool mReadOnly = false;

  void ShowTheForm(qint16 iPointNumber, qint16 Mode);
  void cmdButton_Click(int index);
  // The form while it is shown, else null.
  static frmDownloadTodProfile* shown();

  // True when `fileName` is a time-of-day profile file: exactly 11,647 bytes.
  static bool IsValidTodProfile(const QString& fileName);
  // Writes the profiles of `selection` (1 weekday, 2 weekend/holiday, 3
  // both); true when every request succeeded.
  bool DownloadTheFile(const QString& fileName, qint16 selection);
  void SetDownloadEnabled();

  ui::CommandButton& cmdButton(int index) const { return control<ui::CommandButton>(controlarray::kCommandButton, index); }
  ui::CheckBox& CheckBox(int index) const { return control<ui::CheckBox>(controlarray::kCheckBox, index); }
  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::Label& Label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }
  ui::ProgressBar& ProgressBar() const { return control<ui::ProgressBar>(QStringLiteral("ProgressBar")); }
  bool downloading() const { return m_Downloading; }

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
  void formUnload(bool& cancel) override;

 private:
  void build();
  void browse();
  void download();
  void notValid(const QString& fileName) const;
  // The file's address and station name against the device's; true to go on.
  bool sameDeviceOrAsked(const QString& fileName);

  bool m_InClick = false;
  bool m_Downloading = false;
};

// Registers the form under its identity for the Utilities menu.
void registerDownloadTodProfileWindow(WindowRegistry& registry);
