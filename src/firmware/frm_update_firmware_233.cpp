// The small and mid series' firmware update form: its CPU tab, the file
// choices and checks, Cancel and Close, and Start's main-unit update.
#include "firmware/frm_update_firmware_233.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "app/clock.h"
#include "app/program_options.h"
#include "device/device_link_facts.h"
#include "device/device_logs.h"
#include "device/kiv_utility_requests.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "firmware/device_restart.h"
#include "firmware/firmware_file_choice.h"
#include "firmware/form_commands.h"
#include "firmware/firmware_screen.h"
#include "firmware/firmware_windows.h"
#include "firmware/small_download.h"
#include "firmware/small_image.h"
#include "firmware/status_colours.h"
#include "link/frm_comm.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "shell/tree_window.h"
#include "firmware/window_ids.h"
#include "transfer/run_window.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

using rt::kCrLf;
// Firmware from this version on keeps nothing of the configuration of the firmware before it.
const QString kClearingVersion = QStringLiteral("1.40");

const firmware::ConfigStepTexts& configTexts() {
  static const firmware::ConfigStepTexts texts = [] {
    firmware::ConfigStepTexts t = firmware::standardConfigTexts();
    t.select = QStringLiteral("Please select a configuration file.");
    return t;
  }();
  return texts;
}

bool inUpdateMode(const clsView& view) {
  const DeviceLinkFacts* facts = view.as<DeviceLinkFacts>();
  return facts && facts->InFirmwareUpdateMode();
}

bool measurementCanada(const clsView& view) {
  const ConfigDataStore* data = view.ConfigData();
  return data && data->IsMeasurementCanada;
}

}  // namespace

// --- building -----------------------------------------------------------------------------

frmUpdateFirmware_233::frmUpdateFirmware_233() : firmware::UpdateForm(win::frmUpdateFirmware_233.toString()) {
  build();
  buildWiHartProcedure();
  cmdStart().Click = [this] { cmdStart_Click(); };
  cmdCancel().Click = [this] { cmdCancel_Click(); };
  for (int i = kConfigBox; i <= kModuleTabs + 1; ++i) {
    cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
    TextBox(i).LostFocus = [this, i] { TextBox_LostFocus(i); };
  }
  SSTab().Click = [this] { setStatus(QString(), QColor()); };
  for (int i : {kSaveBox, kRestoreBox}) CheckBox(i).Click = [this] { CheckBox_Click(); };
  const bool otherIdentity = app::options().appTypeId() == 1;
  mProductId = otherIdentity ? 2570 : 233;
  mProductFamily = otherIdentity ? 9 : 4;
  transfer::stayWhileRunning(*this, run_);
}

frmUpdateFirmware_233::~frmUpdateFirmware_233() = default;

void frmUpdateFirmware_233::build() {
  beginTabs(QStringLiteral("SSTab"));
  beginTab(QStringLiteral("CPU"));
  beginFrame(QStringLiteral("frTab"), 0);
  addConfigFrame(0, QStringLiteral("&File Name :"), 360, false);
  beginFrame(QStringLiteral("Frame"), 2, QStringLiteral("Firmware Image to Download"));
  addImageRow(QStringLiteral("File &Name :"), 360);
  addInfoBox(0, 130, QStringLiteral("Courier New"));
  end();
  end();
  end();
  for (int tab = 1; tab <= kModuleTabs; ++tab) buildModuleTab(tab);
  end();
  beginStatusRow(0, 420);
  end();
  addProgressAndButtons(500);
  setConfigBoxLocked(true);
}

// --- opening --------------------------------------------------------------------------------

int frmUpdateFirmware_233::ShowTheForm(qint16 /*iPointNumber*/, qint16 Mode) {
  if (!mParentView) throw rt::Error(91, QStringLiteral("The window has no view."));
  mCancelRequested = false;
  mDownloading = false;
  mWaitingForDevice = false;
  mTerminationBoardPoint = 0;
  mPulseInputPoint = 0;
  SSTab().setTab(0);
  setStatus(QString(), QColor());
  radioWarningShown_ = false;
  hideModuleTabs();
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  if (devfamily::isMarlix233(mParentView->KivType())) GetModuleFirmwareInfo_233();
  // A 237 waiting for its firmware has no configuration to save or restore.
  if (devfamily::isMarlix237(mParentView->KivType()) && inUpdateMode(*mParentView)) {
    for (int i : {kSaveBox, kRestoreBox}) {
      CheckBox(i).setValue(0);
      CheckBox(i).setEnabled(false);
    }
    setConfigBoxLocked(true);
    TextBox(kConfigBox).setEnabled(false);
  } else if (devfamily::isMarlix237(mParentView->KivType())) {
    GetFirmwareInfo_230();
  }
  ui::setMousePointer(*this, ui::MousePointer::Default);
  ui::FormRef<frmUpdateFirmware_233> self(this);
  // An unattended run unloads the form before Show returns: its result stays here.
  auto outcome = std::make_shared<int>(0);
  modalResult_ = outcome;
  Show(Mode == 1);
  if (Mode != 1) return 0;
  return self ? result() : *outcome;
}

void frmUpdateFirmware_233::formActivate() {
  if (!mUpgradingHardware || mActivated) return;
  mActivated = true;
  ui::FormRef<frmUpdateFirmware_233> self(this);
  activateTimer_.setSingleShot(true);
  activateTimer_.onTimeout = [self] {
    if (self) self->unattendedRun();
  };
  activateTimer_.start(0);
}

void frmUpdateFirmware_233::unattendedRun() {
  ui::FormRef<frmUpdateFirmware_233> self(this);
  for (int i : {kSaveBox, kRestoreBox}) CheckBox(i).setValue(0);
  CheckBox_Click();
  for (;;) {
    const QString before = TextBox(kImageBox).Text();
    TextBox(kImageBox).setText(QString());
    cmdButton_Click(kImageBox);
    if (!self) return;
    if (TextBox(kImageBox).Text().isEmpty()) {
      TextBox(kImageBox).setText(before);
      mCancelRequested = true;
      break;
    }
    if (IsValidImageFile()) {
      cmdStart_Click();
      break;
    }
    if (!self) return;
  }
  if (self) Unload();
}

// --- cancel and close ---------------------------------------------------------------------------

void frmUpdateFirmware_233::cmdCancel_Click() {
  if (mDownloading) {
    setStatus(QStringLiteral("Canceling Firmware Update, Please Wait..."), QColor());
    mCancelRequested = true;
  } else if (mWaitingForDevice || mBusy()) {
    mCancelRequested = true;
  } else {
    Unload();
  }
}

void frmUpdateFirmware_233::unloading() {
  if (modalResult_) *modalResult_ = result();
}

// --- file choices and checks ---------------------------------------------------------------------

void frmUpdateFirmware_233::cmdButton_Click(int Index) {
  if (Index < kConfigBox || Index > kModuleTabs + 1) return;
  setStatus(QString(), QColor());
  const QString chosen = chooseFileFor(Index, QStringLiteral("Firmware Image (*.bin);;All Files (*)"));
  if (chosen.isEmpty()) return;
  TextBox(Index).setText(chosen);
  TextBox_LostFocus(Index);
}

void frmUpdateFirmware_233::TextBox_LostFocus(int Index) {
  if (Index < kImageBox || Index > kModuleTabs + 1) return;
  try {
    txtInfo(Index - 1).setText(QString());
    if (Index == kImageBox) ShowMainUnitImageInfo();
    else ShowModuleFileInfo();
  } catch (const rt::Error& e) {
    reportRunError(QStringLiteral("TextBox_LostFocus"), e, ui::Icon::Critical);
  }
}

void frmUpdateFirmware_233::ShowMainUnitImageInfo() {
  txtInfo().setText(QString());
  const QString path = TextBox(kImageBox).Text().trimmed();
  const qint16 type = mParentView ? mParentView->KivType() : 0;
  if (devfamily::isMarlix233(type)) {
    if (const auto h = firmware::readImageHeader233(path)) txtInfo().setText(firmware::imageInfoText233(*h));
  } else if (devfamily::isMarlix237(type)) {
    if (const auto h = firmware::readImageHeader230(path)) txtInfo().setText(firmware::imageInfoText230(*h));
  }
}

bool frmUpdateFirmware_233::IsValidImageFile() {
  const qint16 type = mParentView ? mParentView->KivType() : 0;
  const QString path = TextBox(kImageBox).Text().trimmed();
  if (!devfamily::isMidOrSmallSeries(type)) return false;
  if (path.isEmpty()) {
    warn(QStringLiteral("Please select an image file."));
    TextBox(kImageBox).SetFocus();
    return false;
  }
  const QString notValid = path + kCrLf + QStringLiteral("is not a valid image file for the connected device.");
  if (devfamily::isMidSeries(type)) {
    // The mid series takes four whole sectors: any other length is no image of it.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != firmware::kMidImageBytes) {
      warn(notValid);
      return false;
    }
    return true;
  }
  if (devfamily::isMarlix233(type)) {
    const auto h = firmware::readImageHeader233(path);
    if (!h) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) warn(QStringLiteral("Unable to open file.") + kCrLf + path + QStringLiteral(": ") + file.errorString());
      else
        warn(notValid + kCrLf + kCrLf + QStringLiteral("It is %1 bytes long, shorter than the %2-byte header an image starts with.")
                                           .arg(file.size())
                                           .arg(firmware::kHeader233Bytes));
      return false;
    }
    if (h->productFamily != mProductFamily || (h->startAddress != firmware::kApplicationStart233 && h->startAddress != 0) ||
        h->productId != mProductId) {
      warn(notValid);
      return false;
    }
    // The image is checked whole now: the update warm-starts the device before it sends the first byte.
    QFile file(path);
    const QByteArray image = file.open(QIODevice::ReadOnly) ? file.readAll().mid(firmware::kHeader233Bytes) : QByteArray();
    if (image.isEmpty()) {
      warn(notValid + kCrLf + kCrLf + QStringLiteral("The image file holds no image."));
      return false;
    }
    if (firmware::swappedCrc(image) != static_cast<quint16>(h->checksum) || (h->checksum & ~0xFFFF) != 0) {
      warn(QStringLiteral("Calculated Checksum does not match Image Checksum."));
      return false;
    }
    return true;
  }
  const bool updateMode = inUpdateMode(*mParentView);
  const auto h = firmware::readImageHeader230(path);
  if (!h) {
    // A file shorter than a header, or of another product, is said to be no image, not passed over in silence.
    warn(notValid);
    return false;
  }
  const bool product = measurementCanada(*mParentView) ? h->productId == 231 : true;
  const bool imageType = h->imageType == 16 || (h->imageType == 17 && !updateMode);
  if (product && imageType) {
    // The image is checked whole now: the update warm-starts the device and sends its flags before the first byte.
    if (const QString problem = firmware::imageFileChecksumProblem(path); !problem.isEmpty()) {
      warn(problem == QLatin1String("Calculated Checksum does not match Image Checksum.")
               ? problem
               : notValid + kCrLf + kCrLf + problem);
      return false;
    }
    return true;
  }
  if (updateMode)
    warn(QStringLiteral("Device is in Firmware Update Mode.") + kCrLf + QStringLiteral("Only Application Firmware can be updated."));
  else
    warn(notValid);
  return false;
}

bool frmUpdateFirmware_233::IsValidConfigFile() {
  // A 237's file made by a configuration of type 4 names its own type in the header.
  return configFileAccepted(TextBox(kConfigBox).Text().trimmed(), configTexts(),
                            mParentView && devfamily::isMarlix237(mParentView->KivType()));
}

// --- Start ---------------------------------------------------------------------------------------

void frmUpdateFirmware_233::disableForRun() {
  SSTab().setEnabled(false);
  cmdStart().setEnabled(false);
  cmdCancel().setCaption(QStringLiteral("&Cancel"));
}

void frmUpdateFirmware_233::endRun() {
  app::doEvents();
  mDownloading = false;
  mWaitingForDevice = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  cmdStart().setEnabled(true);
  cmdCancel().setCaption(QStringLiteral("&Close"));
  SSTab().setEnabled(true);
}

void frmUpdateFirmware_233::cmdStart_Click() {
  if (mBusy()) return;
  app::LongOperationRun running(run_);
  if (!running.started()) return;
  ui::FormRef<frmUpdateFirmware_233> self(this);
  mCancelRequested = false;
  mDownloading = false;
  mWaitingForDevice = false;
  mUpdateFailed = false;
  ProgressBar().setValue(0);
  setStatus(QString(), QColor());
  // A user without write access changes no firmware, whatever the buttons allow.
  if (refusedReadOnly()) {
    mCancelRequested = true;
    return;
  }
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  updateModeRun_ = devfamily::isMarlix237(mParentView->KivType()) && inUpdateMode(*mParentView);
  int outcome = firmware::kCompleted;
  try {
    if (SSTab().Tab() != 0) {
      runModules();
      if (!self) return;
      mCancelRequested = false;
      endRun();
      cmdCancel().setEnabled(true);
      return;
    }
    outcome = runMainUnit();
  } catch (const rt::Error& e) {
    if (self) reportRunError(QStringLiteral("cmdStart_Click"), e, ui::Icon::Warning);
    outcome = firmware::kFailed;
  }
  if (!self) return;
  if (outcome == firmware::kFailed) mUpdateFailed = true;
  endRun();
}

// The confirmation: -1 refused before any change (the run ends), else 0.
int frmUpdateFirmware_233::confirm() {
  QString question = QStringLiteral("WARNING: History, Events, and Alarms will be cleared during Firmware Update. ") + kCrLf +
                     QStringLiteral("Do you want to start the Firmware Update process?");
  if (devfamily::isMarlix237(mParentView->KivType())) {
    const auto h = firmware::readImageHeader230(TextBox(kImageBox).Text());
    const QString imageVersion = h ? firmware::revisionVersion(h->revision) : QString();
    if (imageVersion.isEmpty()) {
      mCancelRequested = true;
      return -1;
    }
    const QString deviceVersion = mParentView->KivProtocolVersion();
    const bool imageBelow = rt::compareVersionText(imageVersion, kClearingVersion) < 0;
    const bool deviceBelow = rt::compareVersionText(deviceVersion, kClearingVersion) < 0;
    if (imageBelow != deviceBelow) {
      const DeviceLinkFacts* facts = mParentView->as<DeviceLinkFacts>();
      if (facts && KivReadWriteSupport::IsEnhancedCommPort(*mParentView, facts->KivCommPort())) {
        ui::msgBox(QStringLiteral("A Firmware Update is not allowed using an Ethernet connection.") + kCrLf + kCrLf +
                       QStringLiteral("Please disconnect and trying again using a local connection."),
                   ui::Buttons::OK, ui::Icon::Critical);
        mCancelRequested = true;
        return -1;
      }
      question = QStringLiteral("WARNING: History, Events, Alarms, and ALL CONFIGURATION DATA will be cleared during "
                                "Firmware Update.") +
                 kCrLf + kCrLf;
      if (CheckBox(kSaveBox).Value() != 1)
        question += QStringLiteral("It is recommended to save the configuration before beginning the Firmware Update "
                                   "process.") +
                    kCrLf + kCrLf;
      question += QStringLiteral("Do you want to start the Firmware Update process?");
    }
  }
  if (ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Update")) != ui::Answer::Yes) {
    mCancelRequested = true;
    return -1;
  }
  return 0;
}

int frmUpdateFirmware_233::runMainUnit() {
  ui::FormRef<frmUpdateFirmware_233> self(this);
  if (!IsValidConfigFile() || !IsValidImageFile()) return firmware::kCompleted;
  if (confirm() < 0 || !self) return firmware::kCompleted;
  disableForRun();
  firmware::UpdateHost host = makeHost();
  const std::shared_ptr<clsView> view = mParentView;
  const qint16 type = view->KivType();
  int outcome = firmware::kCompleted;
  if (!firmware::warmStartAndWait(host, true)) outcome = firmware::kFailed;
  if (!self) return firmware::kFailed;
  setStatus(QStringLiteral("Sending Measurement Canada flag..."), QColor());
  if (!firmware::writeUpdatePoint(host, 12, 90)) {
    if (self) warn(QStringLiteral("Sending Measurement Canada flag FAILED."));
    if (self) setStatus(QString(), QColor());
    return firmware::kFailed;
  }
  if (mCancelRequested) {
    setStatus(QStringLiteral("Firmware Update CANCELLED."), firmware::kYellow);
    outcome = firmware::kCancelled;
  }
  const QString configFile = TextBox(kConfigBox).Text().trimmed();
  if (outcome == firmware::kCompleted && CheckBox(kSaveBox).Value() == 1) {
    outcome = saveConfigStep(configFile, configTexts());
    if (!self) return firmware::kFailed;
  }
  if (outcome == firmware::kCompleted) {
    mDownloading = true;
    mWaitingForDevice = false;
    firmware::SmallImageDownload download(host, type);
    const bool sent = download.DownloadImage(TextBox(kImageBox).Text().trimmed());
    if (!self) return firmware::kFailed;
    downloadWrites_ = download.writes();
    if (!sent) outcome = mCancelRequested ? firmware::kCancelled : firmware::kFailed;
    mWaitingForDevice = true;
    mDownloading = false;
  }
  cmdCancel().setCaption(QStringLiteral("&Close"));
  if (outcome == firmware::kCompleted) {
    // The device drops the line while it programs its flash: the program
    // lets it go first (the reconnect opens it again).
    commForm().ClosePort();
    setStatus(QStringLiteral("Waiting for device to program Flash."), QColor());
    const int seconds = devfamily::isMidSeries(type) ? 50 : devfamily::isMarlix237(type) ? 10 : 30;
    for (int i = 0; i < seconds; ++i) {
      app::delay(1000);
      if (!self) return firmware::kCancelled;
      if (mCancelRequested) {
        outcome = firmware::kCancelled;
        break;
      }
    }
  }
  if (!updateModeRun_ && outcome == firmware::kCompleted) {
    outcome = firmware::reconnectAfterFlash(host, reconnectAttempts);
    if (!self) return outcome;
  }
  if (!updateModeRun_ && outcome == firmware::kCompleted) {
    if (DeviceLogs* logs = view->as<DeviceLogs>()) {
      logs->LogKivEvent(248, 1, 0, gUserName(), QStringLiteral("FW Update "));
      const ConfigDataStore* data = view->ConfigData();
      logs->LogKivEvent(248, 1, 0, gUserName(), data ? data->FirmwareVersion : QString());
    }
    if (CheckBox(kRestoreBox).Value() == 1) {
      outcome = restoreConfigStep(configFile, configTexts());
      if (!self) return outcome;
    }
  }
  if (outcome == firmware::kCancelled) mCancelRequested = true;
  if (outcome == firmware::kCompleted && !mUpgradingHardware) {
    setStatus(QString(), QColor());
    ui::msgBox(QStringLiteral("Firmware Update COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
    if (self && updateModeRun_) ui::msgBox(QStringLiteral("Please reconnect to device."), ui::Buttons::OK, ui::Icon::Information);
  }
  return outcome;
}

// --- the screen slot ---------------------------------------------------------------------------

namespace {

constexpr int kSlotUpdateFirmware233 = 79;
}  // namespace

void registerFirmware233Window(WindowRegistry& registry) {
  registry.setForm(kSlotUpdateFirmware233,
                   std::make_shared<firmware::FirmwareScreen<frmUpdateFirmware_233>>(win::frmUpdateFirmware_233.toString()));
  registry.addWindow({win::frmUpdateFirmware_233, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotUpdateFirmware233});
}
