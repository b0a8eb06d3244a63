// The firmware update form: its CPU tab, the device checks at opening, the
// file choices and checks, the lamps, Cancel and Close, and Start's CPU
// firmware update.
#include "firmware/frm_update_firmware_960.h"
#include "dictionary/point_type_numbers.h"
#include "firmware/status_colours.h"
#include "ui/form_growth.h"
#include "formkit/write_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

#include "app/clock.h"
#include "app/settings.h"
#include "device/kiv_utility_requests.h"
#include "device/radio_module_firmware.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/device_identity.h"
#include "dictionary/tlp_text.h"
#include "device/device_link_facts.h"
#include "firmware/cpu_download.h"
#include "firmware/cpu_image.h"
#include "firmware/firmware_file_choice.h"
#include "firmware/firmware_screen.h"
#include "firmware/firmware_windows.h"
#include "firmware/frm_user_programs_233.h"
#include "firmware/frm_user_programs_452.h"
#include "firmware/frm_user_programs_960.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"
#include "shell/tree_window.h"
#include "firmware/window_ids.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

// The same slot number goes to setForm and to the window's entry in registerFirmwareWindows; the
// two must stay equal, or the window would point at a slot that holds no form of this kind.
constexpr int kSlotUpdateFirmware = 42;
const QString& kBox = controlarray::kTextBox;
using rt::kCrLf;
// The device waits for new firmware while byte 6 of its configuration reply is 0.
constexpr int kUpdateModeByte = 6;
// The device port that is its Ethernet port.
constexpr int kEthernetPort = 1;
// The module type of the network radio module, and the slots looked at.
constexpr int kRadioModule = 173;
constexpr int kModuleSlots = 28;
// The device's I/O place table holds 240 places.
constexpr int kLastIoPlace = 239;
// The radio module's firmware version: parameter 6 of its slot's module point.
constexpr qint16 kModuleVersionParameter = 6;
// The lock: point type 91, parameter 51, from these versions on.
constexpr qint16 kLockParameter = 51;
// Only the Pv4400 family is held to this version; checkLock reads the lock of a Kiv960L whatever
// its version.
const QString kLockFromVersion = QStringLiteral("1.10");
// Device images and modules have tabs of their own from these versions on.
const QString kDeviceImagesFromVersion = QStringLiteral("1.50");
// The image versions whose firmware changes what the device offers.
const QString kKeypadProgramVersion = QStringLiteral("2.02");
// Compared with mImageVersionClean, while the keypad version above is compared with mImageVersion.
const QString kUserPointsVersion = QStringLiteral("3.30");
const QString kFolderSection = QStringLiteral("InitDir");

// The file name box a browse button fills (-1: none).
int imageBoxOfButton(int button) {
  // Buttons 0 to 7 fill the box of their own number and the later ones are mapped singly: button
  // 19 fills box 11, while buttons 8 and 9 fill none and give -1.
  switch (button) {
    case 10: return 8;
    case 17: return 10;
    case 19: return 11;
    case 20: return 12;
    default: return button >= 0 && button <= 7 ? button : -1;
  }
}

// A lamp: its colour, or the button face while it is off.
QString lampStyle(const QColor& c) {
  // An invalid QColor stands for "off". It has to be tested here because the name of an invalid
  // colour is still a usable one, black, and the lamp would look lit in black.
  return QStringLiteral("border: 1px solid gray; border-radius: 7px; background-color: %1;")
      .arg(c.isValid() ? c.name() : QStringLiteral("palette(button)"));
}

// Twelve tabs side by side are wider than the form: the captions stand one
// under another down the left side instead, each written across its tab, so
// that every tab can be read at once without scrolling.
class SideTabCaptions : public QProxyStyle {
 public:
  // QWidget::setStyle does not take ownership of a style, so the owner is made its parent and
  // deletes it along with itself.
  explicit SideTabCaptions(QObject* owner) { setParent(owner); }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    // For tabs at the side the base style reports the size of a caption turned on its end.
    // Swapping width and height makes room for a level one: a tab 24 wide and 130 high becomes 130
    // wide and 24 high.
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_TabBarTab) s.transpose();
    return s;
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_TabBarTabLabel) {
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
        // The option belongs to the caller and is const, so the shape is changed on a copy. With
        // the shape of a top tab the base style writes the caption without turning it; the tab's
        // own outline is another element and keeps its side shape.
        QStyleOptionTab across(*tab);
        across.shape = QTabBar::RoundedNorth;
        QProxyStyle::drawControl(element, &across, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

// --- building -----------------------------------------------------------------------------

frmUpdateFirmware_960::frmUpdateFirmware_960() : firmware::UpdateForm(win::frmUpdateFirmware_960.toString()) {
  // This builds all the tabs, the image tabs included. Both build calls must come before
  // connectEvents, which looks up the boxes, buttons and tabs they create.
  buildCpuTab();
  buildStatusRow();
  // Twelve tabs down the side and the image grids are wider than a small
  // screen: the tabs scroll, and the status row and buttons stay in sight.
  // The form opens as large as its tabs ask, within the screen.
  const QSize wanted = sizeHint();
  // The wanted size was read before this call, so it is the size of the whole form with its tabs
  // not yet scrolled.
  ui::scrollWhenShort(*this, SSTab());
  resize(wanted);
  connectEvents();
  // Each tick swaps the two lamps, so one lamp goes through on and off in 600 ms. The timer is
  // only set up here; the lamps callback in runCpuUpdate starts it.
  timer1_.setInterval(300);
  timer1_.onTimeout = [this] { Timer1_Timer(); };
  timer2_.setInterval(7000);
  timer2_.onTimeout = [this] { Timer2_Timer(); };
}

frmUpdateFirmware_960::~frmUpdateFirmware_960() = default;

// Each end() closes the innermost group still open, so the order of the begin and end calls
// decides which control lies in which frame. A call moved across an end() puts its control into
// another parent.
void frmUpdateFirmware_960::buildCpuTab() {
  beginTabs(QStringLiteral("SSTab"));
  beginTab(QStringLiteral("CPU Firmware"));
  beginFrame(QStringLiteral("frTab"), 0);
  beginFrame(QStringLiteral("Frame"), 0, QStringLiteral("Firmware Image to Download"));
  addImageRow({}, 360);
  end();
  beginFrame(QStringLiteral("Frame"), 1, QStringLiteral("File Information"));
  addInfoBox(-1, 175, QStringLiteral("Monospace"));
  end();
  addConfigFrame(2, {}, 360, false);
  end();
  // The frame of the tab is already closed here, so the label is its neighbour and not its child.
  // That lets ShowTheForm hide the frame on an Ethernet link and still show this label in its
  // place.
  addLabel(QStringLiteral("lblCpuFirmwareUpdate"), -1,
           QStringLiteral("CPU Firmware Update is not available via Ethernet connection."))
      .setVisible(false);
  end();
  for (int tab = 1; tab < kTabCount; ++tab) buildImageTab(tab);
  end();
  QTabWidget* tabs = SSTab().tabWidget();
  tabs->setTabPosition(QTabWidget::West);
  tabs->tabBar()->setStyle(new SideTabCaptions(tabs->tabBar()));
}

void frmUpdateFirmware_960::buildStatusRow() {
  // This box carries the lock message of checkLock and is no file box, which is why
  // TextBox_LostFocus passes over it.
  addTextBox(kBox, kLockBox).setVisible(false);
  TextBox(kLockBox).setLocked(true);
  beginStatusRow(0, 380);
  for (int i : {0, 1}) {
    ui::Label& lamp = addLabel(QStringLiteral("Shape"), i);
    lamp.widget()->setFixedSize(14, 14);
    lamp.label()->setStyleSheet(lampStyle(QColor()));
    lamp.setVisible(false);
  }
  end();
  addProgressAndButtons(500);
}

// Only the configuration and CPU image boxes are wired in this method, with the two check boxes
// and the tab change.
void frmUpdateFirmware_960::connectEvents() {
  cmdStart().Click = [this] { cmdStart_Click(); };
  cmdCancel().Click = [this] { cmdCancel_Click(); };
  for (int i : {kConfigBox, kImageBox}) {
    cmdButton(i).Click = [this, i] { cmdButton_Click(i); };
    // The flag lets TextBox_LostFocus check a file once for each change of the text, and not each
    // time the user merely passes through the box.
    TextBox(i).Change = [this, i] { textChanged_[static_cast<std::size_t>(i)] = true; };
    TextBox(i).GotFocus = [this, i] { TextBox(i).setSelStart(0), TextBox(i).setSelLength(TextBox(i).Text().size()); };
    TextBox(i).LostFocus = [this, i] { TextBox_LostFocus(i); };
  }
  for (int i : {kSaveBox, kRestoreBox}) CheckBox(i).Click = [this] { CheckBox_Click(); };
  SSTab().Click = [this] { SSTab_Click(); };
}

void frmUpdateFirmware_960::setStatus(const QString& text, const QColor& colour) {
  // The colour is kept so that cmdCancel_Click can replace the status text without changing the
  // colour of the step in progress.
  statusColour_ = colour;
  firmware::UpdateForm::setStatus(text, colour);
}

// --- opening ----------------------------------------------------------------------------

void frmUpdateFirmware_960::ShowTheForm(qint16 /*iPointNumber*/, qint16 Mode) {
  // The view must be set before the form is shown; the code below and the Start path use
  // mParentView without testing it again.
  if (!mParentView) throw rt::Error(91, QStringLiteral("The window has no view."));
  // The flags of an earlier showing are cleared first. locked_ in particular must be false before
  // checkLock, which only ever sets it.
  mCancelRequested = false;
  mDownloading = false;
  mModuleBusy = false;
  locked_ = false;
  const qint16 type = mParentView->KivType();
  const QString version = mParentView->KivProtocolVersion();
  SSTab().setTab(0);
  setStatus(QString(), QColor());
  const ConfigReplyCache* config = mParentView->as<ConfigReplyCache>();
  // With no configuration reply at hand the device is treated as waiting for firmware. In that
  // state it is asked neither for its images nor for its radio module, and the CPU tab stays the
  // only one shown.
  const bool updateMode = !config || config->KivConfig(kUpdateModeByte) == 0;
  const DeviceLinkFacts* facts = mParentView->as<DeviceLinkFacts>();
  if (facts && facts->KivCommPort() == kEthernetPort) {
    frTab(0).setVisible(false);
    lblCpuFirmwareUpdate().setVisible(true);
  }
  setConfigBoxLocked(true);
  // Start stays off until a file check in TextBox_LostFocus or IsValidConfigFile turns it on.
  cmdStart().setEnabled(false);
  // Only the CPU tab until the device says what else it holds.
  for (int tab = 1; tab < kTabCount; ++tab) {
    SSTab().setTabVisible(tab, false);
    SSTab().setTabEnabled(tab, false);
    tabInfoRead_[static_cast<std::size_t>(tab)] = false;
  }
  // The version limit applies to the Kiv960 alone: at 1.49 it gets no image tabs and at 1.50 it
  // does, while the Pv4400 and Kiv960L get them at any version.
  const bool deviceImages = (devfamily::isKiv960(type) && rt::versionAtLeast(version, kDeviceImagesFromVersion)) || devfamily::isPv4400(type) || devfamily::isKiv960L(type);
  if (!updateMode && deviceImages) {
    for (int tab = 1; tab < kTabCount; ++tab) GetDeviceInfoFromKiv(tab, true);
    ShowFlashSpaceRemaining();
  }
  TextBox(kLockBox).setVisible(false);
  // The frames are enabled before checkLock, which may disable them again. In the other order a
  // locked device would end up with usable frames, and without this line the frames would stay
  // disabled after a locked device.
  for (int tab = 0; tab < kTabCount; ++tab) frTab(tab).setEnabled(true);
  checkLock(type, version);
  if (!updateMode) findRadioModule();
  Show(Mode == 1);
}

// Sets locked_ when the lock is set or cannot be read. Every later place that could enable Start,
// and runStart itself, looks at locked_, so the refusal outlasts the changes of the buttons.
void frmUpdateFirmware_960::checkLock(qint16 kivType, const QString& version) {
  if (!(devfamily::isPv4400(kivType) && rt::versionAtLeast(version, kLockFromVersion)) && !devfamily::isKiv960L(kivType)) return;
  ParameterList lock = parameterList({{pointtype::kDevice960, 1, kLockParameter}});
  ConfigSource* source = mParentView->Config();
  // A view without a configuration source counts as a failed read, and so as locked.
  const bool read = source && FormFuncs::tellReadFailure(source->ReadValues(lock)) == 0;
  // A lock that cannot be read may be set: the update stays refused.
  const ParameterValue& state = lock[0].value;
  // The value may be held as a whole number or only as text. A number locks when it is exactly 1;
  // a text locks when it is "1" after trimming, so " 1 " locks and "0" does not.
  const qint64* whole = state.as<qint64>();
  const bool set = whole ? *whole == 1 : state.fileRowText().trimmed() == QLatin1String("1");
  if (read && !set) return;
  locked_ = true;
  // A locked device takes no firmware of any kind: every tab's frame is disabled, not the CPU's alone.
  for (int tab = 0; tab < kTabCount; ++tab) frTab(tab).setEnabled(false);
  // A failed read is reported first, because then nothing is known of the lock itself; the other
  // two texts differ only by device family.
  TextBox(kLockBox).setText(!read ? QStringLiteral("Firmware Update NOT allowed - the lock of the device could not be read.")
                            : !devfamily::isKiv960L(kivType) ? QStringLiteral("Firmware Update NOT allowed - Weights and Measures Lock is Locked.")
                                            : QStringLiteral("Firmware Update NOT allowed - Configuration is Locked."));
  TextBox(kLockBox).setVisible(true);
  cmdStart().setEnabled(false);
}

void frmUpdateFirmware_960::findRadioModule() {
  // A slot's module type is the point type of its first I/O place, as the
  // device picture of the view's tree shows it.
  const ConfigDataStore* data = mParentView->ConfigData();
  const auto* places = data ? data->as<ConfigReplyCache>() : nullptr;
  if (!places) return;
  const int perModule = FormFuncs::GetPointsPerModule(data);
  // With 0 points per module the loop would look at place 0 for each slot. The loop also stops at
  // the end of the place table: with 16 points per module slot 14 begins at place 224 and is
  // looked at, while slot 15 would begin at 240, past the last place 239. With 8 points all 28
  // slots fit.
  if (perModule <= 0) return;
  for (qint16 slot = 0; slot < kModuleSlots && slot * perModule <= kLastIoPlace; ++slot)
    if (places->PointTypePosition(slot * perModule) == kRadioModule) {
      // The search ends at the first radio module found; a second one in a higher slot is not
      // checked.
      radioSlot_ = slot;
      CheckNrmFirmwareCompatibility(slot);
      return;
    }
}

void frmUpdateFirmware_960::CheckNrmFirmwareCompatibility(const qint16& slot) {
  // Errors are caught and shown here, so a failed version check does not keep ShowTheForm from
  // showing the form.
  try {
    ParameterList version = parameterList({{pointtype::kSlotModule960, slot, kModuleVersionParameter}});
    ConfigSource* source = mParentView->Config();
    // A version that cannot be read is passed on as "?", so the comparison below still gets a
    // text.
    const QString text = source && FormFuncs::tellReadFailure(source->ReadValues(version)) == 0 ? source->ValueText(version[0]) : QStringLiteral("?");
    const QString module = radiomodule::moduleVersionOf(text);
    const ConfigDataStore* data = mParentView->ConfigData();
    const QString tested = data ? data->KivProtocolVersion : QString();
    const QString controller = radiomodule::incompatibleControllerLabel(mParentView->KivType(), tested, module);
    // An empty label means there is nothing to warn about. Otherwise the label becomes the start
    // of the controller's line in the warning.
    if (controller.isEmpty()) return;
    warn(radiomodule::incompatibilityWarningHead() + kCrLf + kCrLf + controller + mParentView->KivProtocolVersion() +
             kCrLf + QStringLiteral("NRM Firmware: ") + module,
         QStringLiteral("Warning"));
  } catch (const rt::Error& e) {
    warn(QStringLiteral("NRM Firmware Check Error ") + QString::number(e.number()) + kCrLf + e.description());
  }
}

// --- lamps, cancel and close ------------------------------------------------------------------

void frmUpdateFirmware_960::Timer1_Timer() {
  // The lamps take turns: red is lit while the flag is true and green while it is false, so the
  // two are not lit together.
  lampZeroRed_ = !lampZeroRed_;
  Shape(0).label()->setStyleSheet(lampStyle(lampZeroRed_ ? firmware::kRed : QColor()));
  Shape(1).label()->setStyleSheet(lampStyle(lampZeroRed_ ? QColor() : firmware::kGreen));
}

void frmUpdateFirmware_960::cmdCancel_Click() {
  // Cancel stops nothing by itself while work runs: it sets a flag that the running step asks for
  // through its cancelRequested callback. Only an idle form is closed, so the button can serve as
  // Cancel and Close alike.
  if (mDownloading || mUpdating) {
    setStatus(QStringLiteral("Canceling Firmware Update, Please Wait..."), statusColour_);
    mCancelRequested = true;
  } else if (mModuleBusy || mBusy()) {
    mCancelRequested = true;
  } else {
    Unload();
  }
}

// Stopping the timers keeps their handlers from running on a form that is going away, and a Start
// still waiting for its turn is withdrawn.
void frmUpdateFirmware_960::unloading() {
  timer1_.stop();
  timer2_.stop();
  turn_.cancel();
}

// --- file choices and checks -----------------------------------------------------------------

void frmUpdateFirmware_960::cmdButton_Click(int Index) {
  if (mBusy()) return;
  const int boxIndex = imageBoxOfButton(Index);
  if (boxIndex < 0) return;
  // The choice goes by the box and not by the button: button 17 fills box 10 and offers .ddi
  // files, button 19 fills box 11 and offers .bin files.
  const QString filter = Index == kImageBox ? QStringLiteral("Kiv960 Image (*.dli);;All Files (*)")
                         : boxIndex >= 11   ? QStringLiteral("Kiv960 Device Image (*.bin);;All Files (*)")
                                            : QStringLiteral("Kiv960 Device Image (*.ddi);;All Files (*)");
  const QString chosen = chooseFileFor(boxIndex, filter);
  if (chosen.isEmpty()) return;
  TextBox(boxIndex).setText(chosen);
  // Leaving the box runs its check.
  TextBox_LostFocus(boxIndex);
}

void frmUpdateFirmware_960::TextBox_LostFocus(int Index) {
  if (Index != kConfigBox && Index != kImageBox) {
    // The range test also protects the textChanged_ lookup below from an index outside the boxes.
    if (Index == kLockBox || Index < 0 || Index > 12) return;
    bool& changed = textChanged_[static_cast<std::size_t>(Index)];
    const QString text = TextBox(Index).Text();
    if (text.isEmpty() || !changed) return;
    // The flag is cleared before the check, because the check may open a message box and so move
    // the focus; a second call then finds nothing to do.
    changed = false;
    if (Index >= 11) {
      if (IsValidModuleImage(text)) ShowModuleImageInfo(text);
    }
    else if (IsValidDdiImageFile()) ShowDdiImageFileInfo();
    return;
  }
  ui::TextBox& box = TextBox(Index);
  // An emptied image box clears the file information at once, before the test for a change, so no
  // details of a file no longer chosen stay on show.
  if (Index == kImageBox && box.Text().isEmpty()) {
    txtInfo().setText(QString());
    return;
  }
  bool& changed = textChanged_[static_cast<std::size_t>(Index)];
  if (box.Text().isEmpty() || !changed) return;
  changed = false;
  try {
    if (Index == kConfigBox) {
      IsValidConfigFile();
    } else if (IsValidImageFile()) {
      ShowImageFileInfo();
      // One accepted file is enough to enable Start. The other may still be unchosen, since
      // runCpuUpdate checks both again.
      if (!locked_) cmdStart().setEnabled(true);
    } else {
      txtInfo().setText(QString());
      // An image refused is not offered to Start.
      cmdStart().setEnabled(false);
    }
  } catch (const rt::Error& e) {
    reportRunError(QStringLiteral("TextBox_LostFocus"), e, ui::Icon::Critical);
  }
}

void frmUpdateFirmware_960::ShowImageFileInfo() {
  txtInfo().setText(QString());
  // The version is cleared before the header is read, so a file that cannot be read does not keep
  // the version of the one before it. The question and the keypad warning of the update use this
  // value.
  mImageVersion.clear();
  const std::optional<firmware::CpuImageHeader> h = firmware::readCpuImageHeader(TextBox(kImageBox).Text());
  if (!h || !h->magicMatches()) return;
  // Kept for waitWhileFlashing, which is told whether the image is compressed.
  mImageCompressed = h->compressed();
  txtInfo().setText(firmware::cpuImageInfoText(*h));
  mImageVersion = h->version;
}

// The checks run from the cheapest to the fullest: the header, its magic, the whole image, then
// whether the image suits the device's series. The first failure ends them, so the user sees one
// message at a time.
bool frmUpdateFirmware_960::IsValidImageFile() {
  const QString path = TextBox(kImageBox).Text();
  if (path.isEmpty()) {
    warn(QStringLiteral("Please select an Image file."));
    TextBox(kImageBox).SetFocus();
    return false;
  }
  const std::optional<firmware::CpuImageHeader> h = firmware::readCpuImageHeader(path);
  if (!h) {
    // A file that opens but is shorter than a header is no image either.
    if (QFileInfo(path).isFile()) warn(path + kCrLf + QStringLiteral("is not a valid image file for this device."));
    return false;
  }
  if (!h->magicMatches()) {
    warn(path + kCrLf + QStringLiteral("is not a valid image file for this device."));
    return false;
  }
  // This is set before the remaining checks, so it can hold the version of a file that is refused
  // further down. newFirmwareWarnings may rely on it because it runs only after this method has
  // returned true.
  mImageVersionClean = h->version;
  // The whole image is checked now: the update's first request erases the device's configuration.
  if (const QString problem = firmware::cpuImageProblem(path); !problem.isEmpty()) {
    warn(problem);
    return false;
  }
  const DeviceIdentity* identity = mParentView ? mParentView->as<DeviceIdentity>() : nullptr;
  // A device without a known identity is passed as series 0.
  const QString refusal = firmware::seriesRefusal(identity ? identity->KivSeries() : 0, h->version, h->family());
  if (!refusal.isEmpty()) {
    warn(refusal);
    return false;
  }
  return true;
}

bool frmUpdateFirmware_960::IsValidConfigFile() {
  if (!configFileAccepted(TextBox(kConfigBox).Text(), firmware::standardConfigTexts())) return false;
  if (!locked_) cmdStart().setEnabled(true);
  return true;
}

// --- control states --------------------------------------------------------------------------

void frmUpdateFirmware_960::SetBusyControls() {
  cmdCancel().setCaption(QStringLiteral("&Cancel"));
  cmdStart().setEnabled(false);
  for (int i : {kConfigBox, kImageBox}) {
    cmdButton(i).setEnabled(false);
    TextBox(i).setEnabled(false);
  }
  for (int i : {kSaveBox, kRestoreBox}) CheckBox(i).setEnabled(false);
  // The selected tab is read inside that call, and the other tabs are disabled, so the user cannot
  // leave the tab whose update is running.
  setImageTabControls(false);
}

void frmUpdateFirmware_960::SetIdleControls() {
  cmdCancel().setCaption(QStringLiteral("&Close"));
  // Start comes back for another try even after a failure, but not on a locked device.
  cmdStart().setEnabled(!locked_);
  for (int i : {kConfigBox, kImageBox}) {
    cmdButton(i).setEnabled(true);
    TextBox(i).setEnabled(true);
  }
  for (int i : {kSaveBox, kRestoreBox}) CheckBox(i).setEnabled(true);
  // This must follow the loop, which enables both browse buttons: the configuration button is of
  // use only while a configuration option is chosen.
  cmdButton(kConfigBox).setEnabled(GetConfigOption() != 0);
  setImageTabControls(true);
}

// The selected image tab's file controls, and whether the other present tabs can be selected.
void frmUpdateFirmware_960::setImageTabControls(bool idle) {
  const int selected = SSTab().Tab();
  // The button numbers are not the box numbers, so each box is found through imageBoxOfButton:
  // button 10 switches box 8. None of the buttons listed gives -1.
  for (int button : {2, 3, 4, 5, 6, 7, 10, 17, 19, 20}) {
    cmdButton(button).setEnabled(idle);
    TextBox(imageBoxOfButton(button)).setEnabled(idle);
  }
  for (int tab = 0; tab < kTabCount; ++tab)
    if (tab != selected && SSTab().TabVisible(tab)) SSTab().setTabEnabled(tab, idle);
}

// --- Start ----------------------------------------------------------------------------------

void frmUpdateFirmware_960::cmdStart_Click() {
  if (mBusy()) return;
  // The turn may come after the form is gone. The reference then tests false, where a plain
  // pointer would dangle.
  ui::FormRef<frmUpdateFirmware_960> self(this);
  turn_.whenFree([self] {
    if (self) self->runStart();
  }, [self] {
    if (self) self->setStatus(QStringLiteral("Firmware Update FAILED."), firmware::kRed);
  });
}

void frmUpdateFirmware_960::runStart() {
  app::LongOperationRun running(run_);
  // Leaving here, before mCancelRequested is reset, keeps a cancel request already made.
  if (!running.started()) return;
  ui::FormRef<frmUpdateFirmware_960> self(this);
  mCancelRequested = false;
  setStatus(QString(), QColor());
  // A user without write access changes no firmware, whatever the buttons allow.
  if (refusedReadOnly()) return;
  if (locked_) {
    warn(QStringLiteral("You do not have the access needed to update the firmware of this device."));
    return;
  }
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // The outcome tells how far the run came: a negative value means it ended before the busy state,
  // another value is the result of the update.
  std::optional<int> outcome;
  try {
    outcome = GetSelectedImageType() == 0 ? runCpuUpdate() : runModuleDispatch();
  } catch (const rt::Error& e) {
    // The error is reported only while the form exists, but the outcome is set either way.
    if (self) reportRunError(QStringLiteral("cmdStart_Click"), e, ui::Icon::Warning);
    outcome = firmware::kFailed;
  }
  // The update handles events while it runs, so the form may have been closed meanwhile. No member
  // may be touched before this test, and doEvents below makes a second one necessary.
  if (!self) return;
  app::doEvents();
  if (!self) return;
  mModuleBusy = false;
  mDownloading = false;
  ui::setMousePointer(*this, ui::MousePointer::Default);
  // The busy state was entered only once the checks and questions passed.
  if (outcome && *outcome >= 0) {
    // A run that was declined or failed its checks does not come here: its controls were not made
    // busy, and lastOutcome_ keeps the result of the run before.
    lastOutcome_ = outcome;
    SetIdleControls();
  }
}

void frmUpdateFirmware_960::newFirmwareWarnings() {
  if (!devfamily::isKiv960(mParentView->KivType())) return;
  const QString twoBreaks = kCrLf + kCrLf;
  if (rt::versionAtLeast(mImageVersion, kKeypadProgramVersion))
    ui::msgBox(QStringLiteral("With version 2.02 or greater of the Kiv960 firmware, the KIV Keypad Display now requires a "
                              "user program to function.") +
                   twoBreaks +
                   QStringLiteral("After you complete the firmware upgrade, you must download and install the "
                                  "KeypadDisplay.tar file to communicate with the keypad display.") +
                   twoBreaks +
                   QStringLiteral("Note: You can find the user program for the keypad display on the Kiv960 firmware "
                                  ".zip file on Kesmaryn."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("WARNING"));
  // The two warnings are independent: an image of version 2.10 gives only the keypad one, while
  // 3.30 passes both limits and can give both.
  if (!rt::versionAtLeast(mImageVersionClean, kUserPointsVersion)) return;
  ConfigSource* source = mParentView->Config();
  for (qint16 type = 239; type <= 254 && source; ++type) {
    // The loop stops at the first type in use, so a device with points of types 241 and 250 is
    // told of 241 only.
    if (source->NumPoints(type, true) <= 0) continue;
    ui::msgBox(QStringLiteral("With version 3.30 or greater of the Kiv960 firmware, user points in the range of 239-254 "
                              "will not be available.") +
                   twoBreaks + QStringLiteral("This Kiv960 is using point type ") + QString::number(type) +
                   QStringLiteral(" and will be unavailable after the firmware update process is complete."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("WARNING"));
    return;
  }
}

// The CPU update: -1 when it ended before the busy state, else its outcome.
int frmUpdateFirmware_960::runCpuUpdate() {
  ui::FormRef<frmUpdateFirmware_960> self(this);
  // Both files are checked again, since Start may have been enabled by one of them alone and a
  // file can change on disk after its box was left.
  if (!IsValidConfigFile() || !IsValidImageFile()) return -1;
  const QString current = mParentView->ConfigData() ? mParentView->ConfigData()->FirmwareVersion : QString();
  if (ui::msgBox(QStringLiteral("Update current firmware ") + current + kCrLf + QStringLiteral("with Version ") +
                     mImageVersion + QStringLiteral(" ?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Update Firmware")) != ui::Answer::Yes)
    return -1;
  // The form can close while a message box is open, so it is tested after each question before its
  // members are used.
  if (!self) return -1;
  newFirmwareWarnings();
  if (!self) return -1;
  // From here on the method no longer returns -1; runStart relies on that to know that the
  // controls must be set idle again.
  SetBusyControls();
  // This copy keeps the view alive through the download and the reconnect even when the form goes
  // away.
  const std::shared_ptr<clsView> view = mParentView;
  // The path is read once, so the restore at the end uses the very file that the save wrote.
  const QString configFile = TextBox(kConfigBox).Text();
  int outcome = firmware::kCompleted;
  if (CheckBox(kSaveBox).Value() == 1) {
    // The save has to come before the download, whose first request erases the configuration. If
    // it does not complete, the download is skipped and the device keeps its firmware.
    outcome = saveConfigStep(configFile, firmware::standardConfigTexts());
    if (!self) return firmware::kFailed;
  }
  // The callbacks hold the form reference and not this, and each tests it, because the steps may
  // call them after the form has closed.
  firmware::RestartHost host;
  host.status = [self](const QString& text, const QColor& colour) {
    if (self) self->setStatus(text, colour);
  };
  host.dot = [self] {
    if (self) self->lblStatus().setCaption(self->lblStatus().Caption() + QLatin1Char('.'));
  };
  host.lamps = [self](bool on) {
    if (!self) return;
    for (int i : {0, 1}) self->Shape(i).setVisible(on);
    if (on) self->timer1_.start();
    else self->timer1_.stop();
  };
  // A closed form does not count as a cancel request; the steps learn of it through stillOpen
  // instead.
  host.cancelRequested = [self] { return self && self->mCancelRequested; };
  host.stillOpen = [self] { return static_cast<bool>(self); };
  if (outcome == firmware::kCompleted) {
    mDownloading = true;
    mModuleBusy = false;
    const DeviceIdentity* identity = view->as<DeviceIdentity>();
    firmware::DownloadHost dl;
    dl.status = host.status;
    dl.cancelRequested = host.cancelRequested;
    dl.progress = [self](int value, int maximum) {
      if (!self) return;
      // The maximum is kept at 1 or more and the value is capped by it: a report of 5 out of 0
      // shows as 1 of 1.
      self->ProgressBar().setMax(std::max(1, maximum));
      self->ProgressBar().setValue(std::min(value, std::max(1, maximum)));
    };
    firmware::CpuImageDownload download(view, identity ? identity->KivSeries() : 0, dl);
    const bool sent = download.DownloadImage(TextBox(kImageBox).Text());
    if (!self) return firmware::kFailed;
    // DownloadImage answers only yes or no, so each download that did not finish is recorded as
    // kCancelled.
    outcome = sent ? firmware::kCompleted : firmware::kCancelled;
    // With mModuleBusy set, the button still only asks for a cancel during the wait and the
    // reconnect instead of closing the form, although its caption already reads Close.
    mModuleBusy = true;
    mDownloading = false;
  }
  cmdCancel().setCaption(QStringLiteral("&Close"));
  if (outcome == firmware::kCompleted) outcome = firmware::waitWhileFlashing(restartPlan, host, mImageCompressed);
  if (!self) return firmware::kCancelled;
  // The lamps go off however the wait ended, which also stops their timer before the reconnect.
  host.lamps(false);
  if (outcome == firmware::kCompleted) outcome = firmware::reconnectAfterRestart(view, restartPlan, host);
  if (!self) return outcome;
  // The restore needs the link, so it runs only after the reconnect has succeeded. Its own outcome
  // replaces the earlier one, and a failed restore therefore shows no completion message.
  if (outcome == firmware::kCompleted && CheckBox(kRestoreBox).Value() == 1) {
    outcome = restoreConfigStep(configFile, firmware::standardConfigTexts());
    if (!self) return outcome;
  }
  if (outcome == firmware::kCompleted)
    ui::msgBox(QStringLiteral("Firmware Update COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  return outcome;
}

// --- the screen slot ---------------------------------------------------------------------------

void registerFirmwareWindows(WindowRegistry& registry) {
  registry.setForm(kSlotUpdateFirmware,
                   std::make_shared<firmware::FirmwareScreen<frmUpdateFirmware_960>>(win::frmUpdateFirmware_960.toString()));
  // The window also opens for users without write access; runStart is where their update is
  // refused.
  registry.addWindow({win::frmUpdateFirmware_960, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly,
                      kSlotUpdateFirmware});
  registerFirmware233Window(registry);
  registerFirmware452Window(registry);
  registerUserProgramsWindow(registry);
  registerUserPrograms233Window(registry);
  registerUpgradeHardware233Window(registry);
  registerUserPrograms452Window(registry);
}
