// The termination board wizard of the Marlix 233: its steps, their actions
// and its entry in the program's window registry.
#include "firmware/frm_upgrade_hardware_233.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>

#include "app/clock.h"
#include "db/scratch.h"
#include "device/cls_kiv.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/form_funcs_values.h"
#include "firmware/firmware_windows.h"
#include "firmware/frm_update_firmware_233.h"
#include "firmware/whole_values.h"
#include "link/status_line.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "shell/registry.h"
#include "shell/screen_access.h"
#include "firmware/window_ids.h"
#include "transfer/download_configuration.h"
#include "transfer/save_configuration.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "formkit/write_failure.h"

#include "dictionary/device_types.h"

namespace {

using rt::kCrLf;
// Firmware from this version on knows the smart termination board.
const QString kSmartBoardVersion = QStringLiteral("2.00");
// Both commands of SendSystemCommand are writes to this point type; which parameter and which
// value go out depends on the command code.
constexpr qint16 kSystemPointType = 13;
// A restore waits this long twice, once after the flash clear and once after the cold start, so at
// least 14 s pass before the second reconnect begins.
constexpr qint32 kSystemCommandWaitMs = 7000;

// Entry i belongs to step i + 1, and runStepAction's cases go by the same step numbers: 2 saves, 3
// updates, 7 restores. A step added or moved here has to be moved there as well.
const char* const kStepCaptions[frmUpgradeHardware_233::kSteps] = {
    "1.  Press 'Next' to start hardware upgrade procedure.",
    "2.  Save device configuration to file.",
    "3.  Update device firmware to latest version.",
    "4.  Power down the device.",
    "5.  Replace the termination board.",
    "6.  Power up the device.",
    "7.  Restore device configuration from file.",
};

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

// The closing word of an action step: cancelled and failed in the status
// line and a warning box, completed in an information box with the status
// line emptied.
void reportOutcome(const QString& head, qint16 outcome) {
  // Outcome 1 is a cancel and 2 a failure. Every other value falls through to the COMPLETED
  // message, so a new outcome code needs its own branch here.
  if (outcome == 1 || outcome == 2) {
    const QString text = head + (outcome == 1 ? QStringLiteral("CANCELLED.") : QStringLiteral("FAILED."));
    status(text);
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  status(QString());
  ui::msgBox(head + QStringLiteral("COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
}

// A name in `folder` no file has yet: `base` and `extension`, or with "-2", "-3" ... after the base.
QString freeName(const QDir& folder, const QString& base, const QString& extension) {
  // With "cfg5.960" already in the folder the loop tries "cfg5-2.960", then "cfg5-3.960". The name
  // is only looked up, not reserved. QFile::rename refuses an existing target, so a file that
  // appears in between is not overwritten.
  QString path = folder.filePath(base + extension);
  for (int n = 2; QFileInfo::exists(path); ++n) path = folder.filePath(base + QLatin1Char('-') + QString::number(n) + extension);
  return path;
}

}  // namespace

// --- building -------------------------------------------------------------------------------

frmUpgradeHardware_233::frmUpgradeHardware_233() : ui::Form(win::frmUpgradeHardware_233.toString()) {
  setCaption(QStringLiteral("Upgrade Hardware"));
  build();
  // The handlers are attached after build() because cmdButton(i) looks up a control that build()
  // has to add first.
  for (int i : {kDoneButton, kNextButton}) cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
}

frmUpgradeHardware_233::~frmUpgradeHardware_233() = default;

void frmUpgradeHardware_233::build() {
  beginFrame(controlarray::kFrame, 0);
  for (int i = 0; i < kSteps; ++i) {
    // Label i shows step i + 1, which is why highlight() and isHighlighted() subtract one from the
    // step.
    ui::Label& step = addLabel(controlarray::kLabel, i, QString::fromLatin1(kStepCaptions[i]));
    step.label()->setMinimumWidth(420);
    step.label()->setMargin(4);
  }
  end();
  beginRow(true);
  addCommandButton(controlarray::kCommandButton, kNextButton, QStringLiteral("Next >"));
  addCommandButton(controlarray::kCommandButton, kDoneButton, QStringLiteral("Done")).setCancel(true);
  end();
  // Nobody there to change a board: the wizard closes untouched.
  setCancelAnswers(true);
}

void frmUpgradeHardware_233::formLoad() {
  // Step 1 has no action of its own: it is only highlighted, and the first click on Next enters
  // step 2.
  currentStep_ = 1;
  highlight(1, true);
}

// The current step's label stands out on the selection colours; the others are transparent.
void frmUpgradeHardware_233::highlight(int step, bool on) {
  // Steps outside 1 to 7 are ignored, so no label is looked up that build() did not add.
  if (step < 1 || step > kSteps) return;
  QLabel* label = Label(step - 1).label();
  // This flag makes the selection colour visible, and isHighlighted() reads the same flag back. No
  // separate record of the highlighted step is kept, so both have to go on using it.
  label->setAutoFillBackground(on);
  label->setBackgroundRole(on ? QPalette::Highlight : QPalette::Window);
  label->setForegroundRole(on ? QPalette::HighlightedText : QPalette::WindowText);
}

bool frmUpgradeHardware_233::isHighlighted(int step) const {
  return step >= 1 && step <= kSteps && Label(step - 1).label()->autoFillBackground();
}

// --- the buttons ------------------------------------------------------------------------------

void frmUpgradeHardware_233::cmdButton_Click(int Index) {
  // Message boxes and waits inside a step can still deliver clicks. While a step runs, Next must
  // not start a second one and Done must not close the form under it.
  if (run_.busy()) return;
  if (Index == kDoneButton) {
    Unload();
    return;
  }
  if (Index != kNextButton || !cmdButton(kNextButton).Enabled()) return;
  // The wizard changes the firmware and the whole configuration: a user
  // without write access is refused before anything reaches the device.
  if (!FormFuncs::HasWriteAccess(kWriteScreenFunction)) {
    ui::msgBox(QStringLiteral("You do not have the access needed to upgrade the hardware of this device."),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  // A step can outlive the form, because events are handled while it waits. The reference turns
  // false once the form is gone, and each later use of a member depends on that test.
  ui::FormRef<frmUpgradeHardware_233> self(this);
  // Marks the wizard busy for as long as this object lives. The test at the top of this method and
  // formQueryUnload both ask run_ for it.
  app::LongOperationRun running(run_);
  if (!running.started()) return;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  nextStep();
  if (!self) return;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  app::doEvents();
}

void frmUpgradeHardware_233::nextStep() {
  highlight(currentStep_, false);
  if (currentStep_ >= kSteps) return;
  // The step is counted up before its action runs, so runStepAction sees the step just entered.
  // The first click goes from 1 to 2 and saves the configuration; the click that reaches 7
  // restores it.
  ++currentStep_;
  // No step follows the last one, so Next goes off before the restore starts and stays off
  // whatever its result.
  if (currentStep_ == kSteps) cmdButton(kNextButton).setEnabled(false);
  highlight(currentStep_, true);
  ui::FormRef<frmUpgradeHardware_233> self(this);
  const bool goesOn = runStepAction();
  // A step that was cancelled or failed ends the wizard's progress: Next stays off and only Done
  // is left. The user is thus not led on to power down a device whose configuration was not saved.
  if (self && !goesOn) cmdButton(kNextButton).setEnabled(false);
}

// The action of the step just entered; false when it did not complete.
bool frmUpgradeHardware_233::runStepAction() {
  ui::FormRef<frmUpgradeHardware_233> self(this);
  switch (currentStep_) {
    case 2: return SaveDeviceConfiguration() == 0;
    case 3: {
      // The version comes from the view's configuration data and stays empty when there is no view
      // or no data.
      const ConfigDataStore* data = mParentView ? mParentView->ConfigData() : nullptr;
      const QString version = data ? data->FirmwareVersion : QString();
      // Firmware that already knows the board makes the update optional, so "2.00" brings up the
      // question while "1.90" goes straight to the update.
      if (rt::versionAtLeast(version, kSmartBoardVersion)) {
        const ui::Answer answer = ui::msgBox(QStringLiteral("Firmware version ") + version +
                                                 QStringLiteral(" is currently installed.") + kCrLf +
                                                 QStringLiteral("This version supports the smart termination board.") +
                                                 kCrLf + QStringLiteral("Do you want to update firmware?"),
                                             ui::Buttons::YesNo, ui::Icon::Question);
        if (!self) return false;
        if (answer != ui::Answer::Yes) {
          // Declining the update moves the wizard on to step 4 at once, since nothing is left to
          // do in step 3. Step 4 has no action, so true is returned and the next click enters step
          // 5.
          highlight(3, false);
          currentStep_ = 4;
          highlight(4, true);
          return true;
        }
      }
      return RunFirmwareUpdate() == 0;
    }
    case kSteps: {
      const qint16 outcome = RestoreDeviceConfiguration();
      // The restore shows boxes and waits, so the form may be gone by now; removeTempConfigFile
      // would then work on a destroyed object.
      if (!self) return false;
      // A restore that did not finish has kept the file already.
      if (outcome == 0) removeTempConfigFile();
      return outcome == 0;
    }
    default: return true;  // the user's own work
  }
}

// --- the action steps ---------------------------------------------------------------------------

// "cfg", the seconds since 1970 and ".tmp", made exclusively in the private
// per-user folder (another name of the same second gets a number after it).
QString frmUpgradeHardware_233::newTempConfigFile() const {
  const QDir folder(db::scratchFolder());
  const QString base =
      QStringLiteral("cfg") + QString::number(FormFuncs::ConvertDateToSecondsSince1970(QDateTime::currentDateTime()));
  // For second 1700000000 the names tried are "cfg1700000000.tmp", "cfg1700000000-2.tmp" and so on
  // up to "-999".
  for (int n = 1; n < 1000; ++n) {
    const QString path = folder.filePath(base + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n)) +
                                         QStringLiteral(".tmp"));
    QFile file(path);
    // NewOnly makes the open fail when the file exists, so testing the name and taking it are one
    // operation and two wizards cannot end up with the same file.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // Only the owner may read or write the file, which is to hold the device's whole
      // configuration. The permissions are set while it is still empty.
      file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
      return path;
    }
    // An open that failed although no such file exists has a cause in the folder, such as a
    // missing right. Another number would not help, so the loop ends and the error below is
    // thrown.
    if (!file.exists()) break;
  }
  throw rt::Error(75, QStringLiteral("The temporary configuration file cannot be made in ") + folder.path() +
                          QStringLiteral("."));
}

qint16 frmUpgradeHardware_233::SaveDeviceConfiguration() {
  const QString head = QStringLiteral("Save device configuration ");
  // A file left by an earlier save goes first; once the field names the new file, nothing would
  // remember the old one.
  removeTempConfigFile();
  try {
    tempConfigFile_ = newTempConfigFile();
  } catch (const rt::Error& e) {
    status(head + QStringLiteral("FAILED."));
    ui::msgBox(head + QStringLiteral("FAILED.") + kCrLf + e.description(), ui::Buttons::OK, ui::Icon::Warning);
    return 2;
  }
  status(QStringLiteral("Saving device configuration..."));
  ui::FormRef<frmUpgradeHardware_233> self(this);
  const qint16 outcome = saveConfigurationFile(mParentView, tempConfigFile_, SaveCaller::HardwareUpgrade);
  // Without the form there is nobody to report to, but the outcome is a local value and can still
  // be returned.
  if (!self) return outcome;
  reportOutcome(head, outcome);
  return outcome;
}

qint16 frmUpgradeHardware_233::RunFirmwareUpdate() {
  status(QStringLiteral("Updating device firmware..."));
  ui::FormRef<frmUpgradeHardware_233> self(this);
  auto* made = new frmUpdateFirmware_233();
  // The update form is followed by a reference of its own because it may already have been
  // destroyed when the error handler below looks at it.
  ui::FormRef<frmUpdateFirmware_233> form(made);
  made->mParentView = mParentView;
  made->UpgradingHardware(true);
  // Starting with "failed" means that an error thrown out of the update form is reported as a
  // failure, not as completed.
  qint16 outcome = 2;
  try {
    outcome = static_cast<qint16>(made->ShowTheForm(0, 1));
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmUpgradeHardware_233.RunFirmwareUpdate"), e);
    // A loaded form is closed through its normal unload. One that failed before loading has no
    // unload to go through and is deleted later by the event loop.
    if (form && form->isLoaded()) form->Unload();
    else if (form) form->deleteLater();
  }
  if (!self) return outcome;
  reportOutcome(QStringLiteral("Firmware Update "), outcome);
  return outcome;
}

// Reconnects until the device answers, or the user cancels the Retry box (false).
bool frmUpgradeHardware_233::reconnectUntilAnswered() {
  ui::FormRef<frmUpgradeHardware_233> self(this);
  for (;;) {
    // The device is looked up again in each round, because a reconnect renews the view and an
    // object kept from the round before might no longer belong to it.
    clsKiv* kiv = mParentView ? mParentView->as<clsKiv>() : nullptr;
    bool connected = false;
    try {
      // The device object renews the view in place.
      connected = kiv && kiv->Reconnect(*mParentView);
    } catch (const rt::Error&) {
      // A thrown error counts as "no connection", so the user gets the Retry box in that case too.
      connected = false;
    }
    if (!self) return false;
    if (connected) return true;
    const ui::Answer answer =
        ui::msgBox(QStringLiteral("Unable to connect to the device."), ui::Buttons::RetryCancel, ui::Icon::Warning);
    if (!self || answer != ui::Answer::Retry) return false;
  }
}

qint16 frmUpgradeHardware_233::RestoreDeviceConfiguration() {
  ui::FormRef<frmUpgradeHardware_233> self(this);
  // "Cancelled" is the result until the download has run: giving up at either reconnect leaves
  // this value standing.
  qint16 outcome = 1;
  if (reconnectUntilAnswered()) {
    status(QStringLiteral("Clearing Flash Memory..."));
    // Set before the command is sent, since from here on the flash may be empty even if the write
    // reports a failure. A restore that then does not complete must keep the file.
    flashCleared_ = true;
    SendSystemCommand(kClearFlashMemory);
    if (!self) return 1;
    status(QString());
    status(QStringLiteral("Performing Cold Hard Start..."));
    SendSystemCommand(kColdHardStart);
    if (!self) return 1;
    status(QString());
    status(QStringLiteral("Trying to reconnect..."));
    // The cold start drops the connection, so the device has to be reached once more before the
    // download can write to it.
    const bool connected = reconnectUntilAnswered();
    if (!self) return 1;
    status(QString());
    if (connected) outcome = downloadConfigurationFile(mParentView, tempConfigFile_, DownloadCaller::HardwareUpgrade);
    if (!self) return outcome;
  }
  if (!self) return outcome;
  QString text = outcome == 1   ? QStringLiteral("Restore device configuration CANCELLED.")
                 : outcome == 2 ? QStringLiteral("Restore device configuration FAILED.")
                                : QStringLiteral("Hardware Upgrade COMPLETED.");
  status(text);
  // A cancel at the first reconnect leaves flashCleared_ false. The file is then not moved and
  // goes when the form unloads.
  if (outcome != 0 && flashCleared_) {
    // After the flash clear the file is the only copy of the configuration.
    keepTempConfigFile();
    if (!keptConfigFile_.isEmpty())
      text += kCrLf + QStringLiteral("The saved device configuration is kept in ") + keptConfigFile_;
  }
  ui::msgBox(text, ui::Buttons::OK, outcome == 0 ? ui::Icon::Information : ui::Icon::Warning);
  return outcome;
}

qint16 frmUpgradeHardware_233::SendSystemCommand(int command) {
  qint16 parameter = 0, value = 0;
  if (command == kClearFlashMemory) {
    // Code 9 becomes the value 1 written to parameter 11, and code 5 becomes the value 6 written
    // to parameter 15.
    parameter = 11;
    value = 1;
  } else if (command == kColdHardStart) {
    parameter = 15;
    value = 6;
  } else {
    return 0;
  }
  const ParameterList row{{{kSystemPointType, 1, parameter}, firmware::wholeValue(value)}};
  // Stays -1 when there is no view or no configuration source, so a command that was not sent
  // cannot be taken for a written one.
  qint16 result = -1;
  try {
    ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
    if (config) result = FormFuncs::tellWriteFailure(config->WriteValues(row));
  } catch (const rt::Error&) {
    result = -1;
  }
  FormFuncs::Delay(kSystemCommandWaitMs);
  return result;
}

// --- the temporary configuration file ------------------------------------------------------------

void frmUpgradeHardware_233::removeTempConfigFile() {
  // Runs before a new save, after a completed restore and at unload. With the field cleared, a
  // repeated call does nothing.
  if (!tempConfigFile_.isEmpty() && QFileInfo::exists(tempConfigFile_)) QFile::remove(tempConfigFile_);
  tempConfigFile_.clear();
}

// The private folder goes at shut-down: the file moves to the per-user data
// folder as a configuration file the user can download again.
void frmUpgradeHardware_233::keepTempConfigFile() {
  // With no file to keep, keptConfigFile_ stays as it is and the closing message names no path.
  if (tempConfigFile_.isEmpty() || !QFileInfo::exists(tempConfigFile_)) return;
  // "cfg1700000000.tmp" becomes "cfg1700000000.960" in this folder. The target stays empty when
  // the folder neither exists nor can be made.
  const QDir folder(userDatabaseFolder());
  QString target;
  if (folder.exists() || QDir().mkpath(folder.path()))
    target = freeName(folder, QFileInfo(tempConfigFile_).completeBaseName(), QStringLiteral(".960"));
  // A file that cannot move stays where it is, no longer removed with the wizard.
  keptConfigFile_ = !target.isEmpty() && QFile::rename(tempConfigFile_, target) ? target : tempConfigFile_;
  // The unload deletes whatever file this field still names. Clearing it spares the configuration
  // even when the rename failed and the file is still at its temporary path.
  tempConfigFile_.clear();
}

// --- closing ---------------------------------------------------------------------------------------

void frmUpgradeHardware_233::formQueryUnload(bool& cancel, int /*mode*/) {
  // Closing is refused while a step runs, because the step still uses the view and the temporary
  // file that formUnload gives up.
  if (run_.busy()) cancel = true;
}

void frmUpgradeHardware_233::formUnload(bool& /*cancel*/) {
  // A wizard left after the save but before the restore still has its temporary file, which is
  // removed here. One that was kept is no longer named by the field and survives.
  removeTempConfigFile();
  mParentView.reset();
}

// --- the registry entry ------------------------------------------------------------------------------

void registerUpgradeHardware233Window(WindowRegistry& registry) {
  registry.addWindow({win::frmUpgradeHardware_233, WindowKind::Modal, kOpensForView, -1,
                      [](const WindowOpenRequest& request) {
                        // Returning false tells the registry that nothing was opened: there is no
                        // view, or its device is of another family.
                        if (!request.view || !devfamily::isMarlix233(request.view->KivType())) return false;
                        auto* form = new frmUpgradeHardware_233();
                        // The view is handed over before the form is shown, since the steps reach
                        // the device only through it.
                        form->mParentView = request.view;
                        form->Show(true);
                        return true;
                      }});
}
