// The module view of the tree window: the status marks of a Marlix 237's
// modules with their tool tips and clicks, the module panel's refresh and
// controls (Apply and Update with the warm start and reconnect they need,
// the uninstalls, the links to other screens, the radio module's network
// settings, the entry checks), the auto scan that presses Update on every
// tick, and the mouse over the picture's slots and hot spots, which opens
// the screen of what was clicked or, on a configuration file, offers the
// main window's menus for adding a module.
#include "tree/frm_config_tree.h"
#include "device/module_types.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "app/clock.h"
#include "app/timer.h"
#include "device/cls_kiv.h"
#include "device/kiv_support_230.h"
#include "device/program_user.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "dictionary/device_identity.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/tlp_text.h"
#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "link/link_services.h"
#include "link/status_line.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "rtunet/rtu_net_module_status.h"
#include "rtunet/rtu_network_support.h"
#include "shell/feature_context.h"
#include "shell/registry.h"
#include "shell/screen_access.h"
#include "tree/shared_windows.h"
#include "tree/window_ids.h"
#include "tree/device_picture_pane.h"
#include "tree/module_panel.h"
#include "tree/tree_parts_p.h"
#include "ui/control.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "formkit/write_failure.h"

using namespace configtree;

namespace {

// The LCD controller's rate codes are kept at module point 3.
constexpr qint16 kLcdRatePoint = 3;
// The LCD's own identity is at module point 4.
constexpr qint16 kLcdInfoPoint = 4;

// The module parameters the panel's controls show and Apply compares.
constexpr int kConfiguration = 11;
constexpr int kNetwork1 = 12;
constexpr int kNetwork2 = 13;
constexpr int kNetwork3 = 14;
constexpr int kNetwork4 = 22;
constexpr int kStaleTimeout = 24;
// The network radio module's encryption key: eight words of the device point.
constexpr qint16 kFirstNetworkKeyWord = 26;

// The screen that shows a point or module of type `type` (0: none), from pairs of type and screen.
qint16 screenOf(qint16 type, std::initializer_list<std::pair<qint16, qint16>> table) {
  for (const auto& [listed, screen] : table)
    if (listed == type) return screen;
  return 0;
}

const QString kNotWritable = QStringLiteral("You do not have write access to the module view: nothing was changed.");

bool bitOf(qint64 value, int n) { return ((static_cast<quint64>(value) >> n) & 1u) != 0; }

// A module parameter's text as a whole number (0 for text that is none).
qint64 wholeOf(const QString& text) { return static_cast<qint64>(rt::roundHalfEven(modulepanel::boxNumber(text))); }
qint64 wholeOf(const ParameterValue& value) {
  if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) return *whole;
  return wholeOf(value.fileRowText());
}

// The module's words (configuration, network, LCD) are UINT32s, its installed type a UINT8; the
// network key's words are UINT32s.
ParameterValue uint32Value(qint64 value) { return ParameterValue(ValueType::ofCode(kDataTypeUINT32, 4), value); }
ParameterValue uint8Value(qint64 value) { return ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), value); }

// An integrity box: red while it names a fault, the buttons' colour otherwise.
void showIntegrity(const QWidget* panel, QLineEdit* box, const QString& text) {
  box->setText(text);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, text.isEmpty() ? panel->palette().color(QPalette::Button) : QColor(255, 0, 0));
  box->setPalette(pal);
}

// A join key word as the device's 32 bits in upper-case hexadecimal, without leading zeros.
QString joinKeyText(qint64 v) { return QString::number(static_cast<quint32>(v & 0xFFFFFFFF), 16).toUpper(); }

}  // namespace

ModulePanel* frmConfigTree::panel() const { return modulePane_ ? modulePane_->modulePanel() : nullptr; }

qint16 frmConfigTree::moduleCount() const {
  const std::shared_ptr<clsView> view = mView();
  if (!view || !view->Config()) return 0;
  return view->Config()->NumPoints(pointtype::kModule, true);
}

void frmConfigTree::wireModuleView(DevicePicturePane* pane) {
  pane->MarkMouseMove = [this](bool alarm, int i, int x, int y) {
    if (alarm)
      lbAlarms_MouseMove(i, x, y);
    else
      lbIntegrity_MouseMove(i, x, y);
  };
  pane->MarkClick = [this](bool alarm, int i) {
    if (alarm)
      lbAlarms_Click(i);
    else
      lbIntegrity_Click(i);
  };
  pane->HotSpotClick = [this](int i) { imgHotSpot_Click(i); };
  pane->HotSpotMouseMove = [this](int i, int b, int x, int y) { imgHotSpot_MouseMove(i, b, x, y); };
  pane->HotSpotMouseUp = [this](int i, int b, int x, int y) { imgHotSpot_MouseUp(i, b, x, y); };
  pane->ModuleClick = [this](int i) { picModule_Click(i); };
  pane->ModuleMouseDown = [this](int i, int b) { picModule_MouseDown(i, b); };
  pane->ModuleMouseMove = [this](int i, int b, int x, int y) { picModule_MouseMove(i, b, x, y); };
  pane->ModuleMouseUp = [this](int i, int b) { picModule_MouseUp(i, b); };
  // The module panel is made when a picture first shows it (a flagship's shows none).
  pane->PanelMade = [this, pane](ModulePanel& panel) { wireModulePanel(pane, panel); };
  if (ModulePanel* made = pane->madePanel()) wireModulePanel(pane, *made);
}

void frmConfigTree::wireModulePanel(DevicePicturePane* pane, ModulePanel& panel) {
  ModulePanel* p = &panel;
  p->ButtonClick = [this](int i) { cmdButton_Click(i); };
  p->UninstallSensorClick = [this](int i) { cmdUninstallSensor_Click(i); };
  p->ComboClick = [this] { Combo1_Click(); };
  p->CheckBoxClick = [this](int i) { CheckBox_Click(i); };
  p->OptionClick = [this](int i) { OptionButton_Click(i); };
  p->TextChange = [this](int i) { TextBox_Change(i); };
  p->KeyWordEdited = [this](int w) { KeyWord_Edited(w); };
  p->TextLostFocus = [this](int i) { TextBox_LostFocus(i); };
  p->TextValidate = [this](int i) { return TextBox_Validate(i); };
  p->PreSave = [this] {
    // An Update whose question was answered Yes saves too: a user who may not write is told so.
    if (refusedForReadOnly()) {
      mSaveRefused = true;
      return false;
    }
    const bool go = PreSaveFormData();
    mSaveRefused = !go;
    return go;
  };
  QObject::connect(p->SSTab(), &QTabWidget::currentChanged, pane, [pane](int) { pane->panelResized(); });
  p->holdDeviceGrid(wiHartGridWidget_);
}

// --- the status reads and the marks --------------------------------------------------------

void frmConfigTree::noteStatusRead(int which, bool ok) {
  auto& noted = statusReadNoted_[static_cast<size_t>(which)];
  if (ok) {
    noted = false;
    return;
  }
  if (noted) return;
  noted = true;
  static const char* const kTexts[] = {"The module alarm and integrity status could not be read.",
                                       "The module alarm details could not be read.",
                                       "The module integrity details could not be read."};
  KivReadWriteSupport::UpdateStatusBar(QString::fromLatin1(kTexts[which]));
}

void frmConfigTree::showMarks() {
  DevicePicturePane* pane = modulePane_;
  if (!pane) return;
  const int positions = std::min<int>(moduleCount(), modulestatus::kMarkedPositions);
  for (int i = 0; i < positions; ++i) {
    pane->lbAlarms(i)->setVisible(mMarks.alarm[static_cast<size_t>(i)]);
    pane->lbIntegrity(i)->setVisible(mMarks.integrity[static_cast<size_t>(i)]);
    pane->lbAlarms(i)->raise();
    pane->lbIntegrity(i)->raise();
  }
  if (positions > 0) {
    QLabel* meter = pane->lbAlarms(modulestatus::kMeterMark);
    meter->setVisible(mMarks.alarm[modulestatus::kMeterMark]);
    meter->raise();
  }
}

void frmConfigTree::GetOverallModuleStatus(const QStringList* cpuPoint) {
  const std::shared_ptr<clsView> view = mView();
  if (!view || !view->Config() || !modulePane_) return;
  try {
    modulestatus::Marks marks = mMarks;
    const int n = moduleCount();
    bool ok = true;
    if (cpuPoint && cpuPoint->size() > 9)
      modulestatus::TakeOverallModuleStatus(cpuPoint->at(7), cpuPoint->at(8), cpuPoint->at(9), n,
                                            modulePane_->state().mSlotCount, moduleSlots(), marks);
    else
      ok = modulestatus::GetOverallModuleStatus(*view->Config(), n, modulePane_->state().mSlotCount, moduleSlots(),
                                                marks);
    noteStatusRead(0, ok);
    if (ok) {
      mMarks = marks;
    } else {
      // Marks of a status that could not be read would show an old state as the device's.
      mMarks = {};
      moduleSlots()[0].AlarmMask = 0;
      moduleSlots()[0].IntegrityMask = 0;
    }
    showMarks();
    PlaceModuleStatusLabels();
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":GetOverallModuleStatus Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
  }
}

bool frmConfigTree::ReadModuleDetails(bool panelPointRead) {
  const std::shared_ptr<clsView> view = mView();
  if (!view || !view->Config()) return false;
  const int n = moduleCount();
  // The panel's module was read whole just before: its bits come from that read.
  std::optional<modulestatus::ModuleRead> own;
  if (panelPointRead && mPanelModule >= 1 && mModuleParameters.size() > 25) {
    own.emplace();
    own->index = mPanelModule - 1;
    own->alarmBits = mModuleParameters.at(9);
    own->integrityBits = mModuleParameters.at(10);
    own->appErrorText = mModuleParameters.at(25);
  }
  const modulestatus::DetailsRead read =
      modulestatus::ReadModuleDetails(*view->Config(), n, moduleSlots(), own ? &*own : nullptr);
  // No module flagged is no failure; a read that failed hides the marks it could not explain.
  if (read.alarmsFlagged) noteStatusRead(1, read.ok);
  if (read.integrityFlagged) noteStatusRead(2, read.ok);
  if (!read.ok) {
    for (int i = 0; i < std::min(n, modulestatus::kMarkedPositions); ++i) {
      if (read.alarmsFlagged) mMarks.alarm[static_cast<size_t>(i)] = false;
      if (read.integrityFlagged) mMarks.integrity[static_cast<size_t>(i)] = false;
    }
    showMarks();
  }
  return read.ok;
}

void frmConfigTree::lbAlarms_MouseMove(int index, int x, int y) {
  DevicePicturePane* pane = modulePane_;
  const std::shared_ptr<clsView> view = mView();
  if (!pane || !view || index < 0 || index >= modulestatus::kMarkLabels) return;
  const ModuleSlotTable& modules = view->ModuleSlots();
  if (index == modulestatus::kMeterMark) {
    // The meter mark follows the CPU's own alarm bits.
    const bool meters = (static_cast<quint32>(modules[0].AlarmBits) & 0xF00u) != 0;
    pane->lbAlarms(index)->setVisible(meters);
  }
  pane->ShowToolTip(modulestatus::alarmToolTip(index, modules), pane->lbAlarms(index), x, y);
}

void frmConfigTree::lbIntegrity_MouseMove(int index, int x, int y) {
  DevicePicturePane* pane = modulePane_;
  const std::shared_ptr<clsView> view = mView();
  if (!pane || !view || index < 0 || index >= modulestatus::kMarkLabels) return;
  pane->ShowToolTip(modulestatus::integrityToolTip(index, view->ModuleSlots()), pane->lbIntegrity(index), x, y);
}

void frmConfigTree::lbAlarms_Click(int index) {
  if (mModuleBusy || mAutoScanActive) return;
  mModuleBusy = true;
  std::weak_ptr<bool> alive = alive_;
  const std::shared_ptr<clsView> view = mView();
  if (view && devfamily::isMarlix237(view->KivType()) && index >= 0 && index < modulestatus::kMarkLabels) {
    const int m = modulestatus::markModule(index);
    const int tab = modulestatus::markTab(index, view->ModuleSlots()[static_cast<size_t>(m)]);
    if (QWidget* w = window()) w->setCursor(Qt::WaitCursor);
    try {
      programRegistry().showScreen(kModuleViewScreen, static_cast<qint16>(m), static_cast<qint16>(tab), false);
    } catch (const rt::Error& e) {
      if (!alive.expired()) reportError("lbAlarms_Click", e);
    }
    if (alive.expired()) return;
    if (QWidget* w = window()) w->unsetCursor();
  }
  app::doEvents();
  if (alive.expired()) return;
  mModuleBusy = false;
}

void frmConfigTree::lbIntegrity_Click(int index) { lbAlarms_Click(index); }

// --- the panel: showing and refreshing -----------------------------------------------------

void frmConfigTree::ShowTheForm(qint16 iPointNumber, qint16 Mode, qint16 iTabIndex) {
  (void)Mode;
  if (mScanState == 1) return;
  const std::shared_ptr<clsView> view = mView();
  if (!view || !modulePane_) return;
  std::weak_ptr<bool> alive = alive_;
  if (QWidget* w = window()) w->setCursor(Qt::WaitCursor);
  mModuleBusy = true;
  mUpdating = true;
  mUnloadRequested = false;
  mStopScanRequested = false;
  mInTimerTick = false;
  mAutoScanActive = false;
  mScanState = 0;
  mReportedSteps.clear();
  mFirmwareCompared = false;
  if (devfamily::isMarlix237(view->KivType())) {
    const qint16 shownBefore = mPanelModule;
    if (iPointNumber >= 0 && iPointNumber < kModuleSlotCount)
      mPanelModule = static_cast<qint16>(iPointNumber + 1);
    else if (mPanelModule < 1)
      mPanelModule = 1;
    // Key words typed on another module's panel are not this one's.
    if (mPanelModule != shownBefore) mKeyEditedWords = 0;
    // The panel's point: the module point of the slot.
    if (ModulePanel* p = panel()) p->showSlot(mPanelModule);
    // The module shown is marked on the picture: the base unit's first five by their hot spots.
    QWidget* marked = nullptr;
    if (mPanelModule == 3)
      marked = modulePane_->imgHotSpot(3);
    else if (mPanelModule >= 1 && mPanelModule <= 5)
      marked = modulePane_->imgHotSpot(mPanelModule - 1);
    else if (mPanelModule - 1 < DevicePicturePane::kModulePictures)
      marked = modulePane_->picModule(mPanelModule - 1);
    ui::OutlineShape* selected = modulePane_->shSelectedModule();
    if (marked && marked->isVisibleTo(modulePane_)) {
      selected->setParent(marked->parentWidget());
      selected->setGeometry(marked->geometry().adjusted(-2, -2, 2, 2));
      selected->show();
      selected->raise();
    } else {
      selected->hide();
    }
    // The panel's caption: the module type's long name and the slot's name.
    if (ModulePanel* p = panel())
      p->lbSelectedModule()->setText(KivSupport_230::GetSlotModuleText(
          static_cast<qint16>(mPanelModule - 1),
          mPanelModule - 1 < kModuleSlotCount ? view->ModuleSlots()[static_cast<size_t>(mPanelModule - 1)].moduleType
                                              : qint16(0)));
    applyVersionGates();
    // The form engine loads the panel's point; the refresh derives the rest from it.
    loadPanel();
    if (alive.expired()) return;
    SetFormData();
    if (alive.expired()) return;
    if (iTabIndex >= 0 && panel()) panel()->setCurrentTab(iTabIndex);
  }
  mModuleBusy = false;
  mUpdating = false;
  if (QWidget* w = window()) w->unsetCursor();
}

void frmConfigTree::applyVersionGates() {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  if (!p || !view) return;
  const ConfigDataStore* data = view->ConfigData();
  const QString version = data ? data->KivProtocolVersion : QString();
  const bool measurementCanada = data && data->hasMeasurementCanadaFlag() && data->IsMeasurementCanada;
  if (devfamily::isMarlix237(view->KivType())) {
    // The LCD's port settings came after the first firmware; its inactivity time
    // after 1.31, and from the start on Measurement Canada firmware.
    p->Frame(12)->setVisible(rt::compareVersionText(version, QStringLiteral("1.00")) > 0);
    p->Frame(18)->setVisible(rt::compareVersionText(version, QStringLiteral("1.31")) > 0 || measurementCanada);
    const bool staleTimeout = rt::compareVersionText(version, QStringLiteral("1.70")) >= 0;
    p->Label(66)->setVisible(staleTimeout);
    p->Label(67)->setVisible(staleTimeout);
    p->TextBox(67)->setVisible(staleTimeout);
  }
}

bool frmConfigTree::panelHoldsJoinKey() const {
  const std::shared_ptr<clsView> view = mView();
  const int record = mPanelModule - 1;
  if (view && record >= 0 && record < kModuleSlotCount) {
    const ModuleSlot& slot = view->ModuleSlots()[static_cast<size_t>(record)];
    if (slot.moduleType == moduletype::kWirelessHart || slot.ActualModuleType == moduletype::kWirelessHart) return true;
  }
  return !mModuleParameters.isEmpty() && wholeOf(mModuleParameters.at(0)) == moduletype::kWirelessHart;
}

bool frmConfigTree::runPanelEngine(const std::function<bool(ModulePanel&)>& work) {
  QPointer<ModulePanel> p = panel();
  const std::shared_ptr<clsView> view = mView();
  if (!p || !view || !view->Config()) return false;
  std::weak_ptr<bool> alive = alive_;
  // The join key's words come and go with the module's point.
  std::optional<SecretExchange> secret;
  if (panelHoldsJoinKey()) secret.emplace();
  // The panel holds the window's view only while the engine works on it: the
  // view owns this window, so a panel holding it longer would keep both alive.
  p->mParentView = view;
  p->mDataChanged = mDataChanged;
  const bool wasUpdating = mUpdating;
  mUpdating = true;
  bool ok = false;
  try {
    ok = work(*p);
  } catch (...) {
    if (p) p->mParentView.reset();
    if (!alive.expired()) mUpdating = wasUpdating;
    throw;
  }
  if (!p || alive.expired()) return false;
  p->mParentView.reset();
  mUpdating = wasUpdating;
  mDataChanged = p->mDataChanged;
  takePanelPoint();
  return ok;
}

void frmConfigTree::takePanelPoint() {
  // What the engine read of the module point: item k is parameter k.
  QStringList parameters;
  ModulePanel* p = panel();
  if (p && p->formDef.PointData) {
    const FormPointData& data = *p->formDef.PointData;
    for (int k = 0;; ++k) {
      const auto it = data.find(QStringLiteral("%1.%2").arg(pointtype::kModule).arg(k));
      if (it == data.end()) break;
      parameters << FormFuncs::pointDataText(it.value());
    }
  }
  mModuleParameters = parameters;
  mModuleInfo = parameters;
}

bool frmConfigTree::loadPanel() {
  const bool loaded = runPanelEngine([](ModulePanel& p) {
    return Common::Common_Form_Load(p, p.formDef, p.keyFilter, false);
  });
  if (ModulePanel* p = panel()) p->keepOwnLengths();
  return loaded;
}

bool frmConfigTree::readPanel(bool ask) {
  return runPanelEngine([ask](ModulePanel& p) {
    bool saved = false;
    bool failed = false;
    Common::Common_cmdButton_Click(p, p.formDef, kButtonUpdate, saved, ask, &failed);
    return !failed;
  });
}

void frmConfigTree::readPanelAsked() {
  // The question about unsaved changes settles the key words typed before it:
  // saved, or given up. Words typed while the read waits are kept.
  const quint32 edits = mKeyEdits;
  std::weak_ptr<bool> alive = alive_;
  readPanel(true);
  if (!alive.expired() && mKeyEdits == edits) mKeyEditedWords = 0;
}

void frmConfigTree::RefreshModulePanel() {
  const std::shared_ptr<clsView> view = mView();
  if (!view || !devfamily::isMarlix237(view->KivType()) || !panel()) return;
  std::weak_ptr<bool> alive = alive_;
  readPanel(false);
  if (alive.expired()) return;
  SetFormData();
}

void frmConfigTree::SetFormData() {
  const std::shared_ptr<clsView> view = mView();
  if (!view || !devfamily::isMarlix237(view->KivType()) || !panel()) return;
  std::weak_ptr<bool> alive = alive_;
  // Entries a locked refresh took away come back first, so that the steps decide what stays disabled.
  if (!(modulePane_ && modulePane_->readOnly())) panel()->lockEdits(false);
  // A module point that could not be read leaves the panel as it is, but for its closing steps.
  if (!mModuleParameters.isEmpty()) {
    // Module point 1's read carries the masks, and every point its own alarm and integrity bits.
    refreshStep("module status", [this] { GetOverallModuleStatus(mPanelModule == 1 ? &mModuleParameters : nullptr); });
    if (alive.expired()) return;
    refreshStep("module details", [this] { ReadModuleDetails(true); });
    if (alive.expired()) return;
    fillPanel();
  }
  if (alive.expired() || !panel()) return;
  // The closing steps, whatever failed before them. Key words the user typed
  // while the refresh waited for the device are still to be written.
  if (mReturnToEncryptionTab) panel()->setCurrentTab(13);
  mReturnToEncryptionTab = false;
  const bool keyPending = mKeyEditedWords != 0;
  mDataChanged = keyPending;
  panel()->mDataChanged = keyPending;
  panel()->cmdButton(2)->setEnabled(keyPending && !(modulePane_ && modulePane_->readOnly()));
  // A user who may not change modules gets the panel's entries locked again.
  panel()->lockEdits(modulePane_ && modulePane_->readOnly());
}

void frmConfigTree::refreshStep(const char* name, const std::function<void()>& work) {
  // Each step reports its own failure, once an opening, and the refresh goes on.
  try {
    work();
  } catch (const rt::Error& e) {
    if (mReportedSteps.insert(QString::fromLatin1(name)).second)
      ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":SetFormData Error "), e),
                 ui::Buttons::OK, ui::Icon::Warning);
  }
}

void frmConfigTree::fillPanel() {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  if (!p || !view) return;
  const bool wasUpdating = mUpdating;
  mUpdating = true;
  auto param = [this](int k) { return k < mModuleParameters.size() ? mModuleParameters.at(k) : QString(); };
  const qint16 type = mModuleParameters.isEmpty() ? 0 : static_cast<qint16>(wholeOf(param(0)));
  mModuleInfo = mModuleParameters;
  auto step = [this](const char* name, const std::function<void()>& work) { refreshStep(name, work); };
  step("header", [&] { fillPanelHeader(type); });
  step("buttons", [&] { fillPanelButtons(type); });
  step("tabs", [&] { fillPanelPages(type); });
  step("channels", [&] { fillPanelChannels(type); });
  step("channel status", [&] { fillChannelStatus(type); });
  if (type == moduletype::kWirelessHart) {
    // Each device's integrity: its bit of the module's status bits, then of
    // its communication (parameter 20) and field (21) error bits.
    step("device integrity", [&] { fillWiHartIntegrity(wholeOf(param(10)), wholeOf(param(20)), wholeOf(param(21))); });
    step("join key", [&] {
      // The bound boxes hold the network ID and the key's words as read; the key shows as hexadecimal words.
      const int words[] = {kNetwork1, kNetwork2, kNetwork3, kNetwork4};
      const int boxes[] = {48, 47, 44, 45};
      for (int w = 0; w < 4; ++w) p->TextBox(boxes[w])->setText(joinKeyText(wholeOf(param(words[w]))));
      // The module's state word (parameter 16): red while a failure bit is set.
      const modulepanel::WirelessHartStatus status = modulepanel::wirelessHartStatusOf(wholeOf(param(16)));
      showIntegrity(p, p->TextBox(46), status.failed ? status.text : QString());
      p->TextBox(46)->setText(status.text);
    });
  }
  step("port options", [this] { EnablePortOptions(); });
  bool reselect = false;
  if (type == moduletype::kNetwork && devfamily::isMarlix237(view->KivType()) && !mFirmwareCompared) {
    // Once an opening, not at each scan tick: the module's firmware against the controller's, as texts.
    mFirmwareCompared = true;
    const QString controller = view->ConfigData() ? view->ConfigData()->KivProtocolVersion : QString();
    const QString module = param(3).mid(5, 4);
    if (controller < QStringLiteral("1.80") && module > QStringLiteral("1.00"))
      ui::msgBox(QStringLiteral("Warning there is incompatible firmware between the controller and the module. Please "
                                "take action to correct this incompatiblity by upgrading the controller or the "
                                "module.\r\n\r\n VU237 Firmware: ") +
                     controller + QStringLiteral("\r\n NRM Firmware: ") + module,
                 ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Warning"));
    // The access point's commissioned devices, which the network size is checked against.
    step("commissioned devices", [&] {
      view->RtuNetworkCommissioned(
          std::make_shared<QList<qint16>>(RtuNetworkSupport::GetCommissionedDevices(*view)));
    });
  }
  if (type == moduletype::kNetwork) {
    step("network radio", [&] {
      const qint64 v = wholeOf(param(kConfiguration));
      // Bits 16 and 17 give the encryption type; the rest is the ID and, above its byte, the channel.
      const modulepanel::EncryptionType encryption = modulepanel::encryptionTypeOf(v);
      p->TextBox(68)->setText(encryption.text);
      if (encryption.code == 1 || encryption.code == 2) p->TextBox(69)->setText(encryption.text);
      mEncryptionKeySize = encryption.code;
      // The key and its tab are for users above level 2 only; a 128-bit key fills the first four words.
      const bool keyed = encryption.code == 1 || encryption.code == 2;
      if (keyed && gAccessLevel() > 2) {
        p->setKeyWordsShown(encryption.code == 2 ? modulepanel::kKeyBoxes : 4);
        std::vector<int> shown;
        for (int t = 0; t < modulepanel::kTabs; ++t)
          if (t == 13 || p->tabShown(t)) shown.push_back(t);
        p->showTabs(shown);
      }
      const QString controller = view->ConfigData() ? view->ConfigData()->KivProtocolVersion : QString();
      if (devfamily::isMarlix237(view->KivType()) && controller > QStringLiteral("1.70") && gAccessLevel() > 2)
        GetEncryptionKey(encryption.code);
      const qint64 id = v & ~encryption.bits;
      p->TextBox(55)->setText(QString::number(id & 0xFF));
      p->Combo1()->setEnabled(false);
      p->Combo1()->setCurrentIndex(static_cast<int>(std::clamp<qint64>(id / 256, 0, 14)));
      p->Combo1()->setEnabled(true);
      // A module joined to a network whose encryption is not configured yet is selected again.
      reselect = v != 0 && p->Combo1()->currentIndex() != 0 && encryption.code == 3 &&
                 wholeOf(param(1)) == moduletype::kNetwork;
      const qint64 flags = wholeOf(param(kNetwork1));
      // The access point's bit, whatever else the word holds.
      p->setCheckBox(0, bitOf(flags, 0));
      const bool nap = bitOf(flags, 0);
      p->Label(53)->setVisible(!nap);
      p->Label(58)->setVisible(!nap);
      p->TextBox(58)->setVisible(!nap);
      p->TextBox(60)->setVisible(!nap);
      p->Frame1()->setVisible(nap);
      const qint64 power = wholeOf(param(kNetwork3));
      p->TextBox(66)->setText(RtuNetworkSupport::DbmToMilliwatts(static_cast<qint16>(power)));
      p->TextBox(58)->setText(nap ? QString() : param(18).trimmed());
      p->TextBox(60)->setText(nap ? QString() : param(19).trimmed());
      p->TextBox(62)->setText(rtunet::networkStatusText(wholeOf(param(23))));
    });
  }
  mUpdating = wasUpdating;
  // The tab shown may have gained or lost rows: the panel follows its height.
  p->fitToCurrentTab();
  if (modulePane_) modulePane_->panelResized();
  if (reselect) picModule_Click(mPanelModule - 1);
}

void frmConfigTree::EnablePortOptions() {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  if (!p || !view || !devfamily::isMarlix237(view->KivType())) return;
  // The LCD's port takes its rate, parity, data and stop bits from here only while a Kiv/Modbus slave owns it.
  bool enabled = false;
  if (p->OptionButton(36)->isChecked())
    enabled = true;
  else if (!p->OptionButton(37)->isChecked())
    return;
  for (int o : {33, 34, 40, 41, 42, 43, 44, 45, 46, 47, 48}) p->OptionButton(o)->setEnabled(enabled);
}

void frmConfigTree::fillPanelHeader(qint16 type) {
  ModulePanel* p = panel();
  auto param = [this](int k) { return k < mModuleParameters.size() ? mModuleParameters.at(k) : QString(); };
  p->TextBox(5)->setText(KivSupport_230::GetModuleTypeName(static_cast<qint16>(wholeOf(param(1))), false));
  p->TextBox(0)->setText(KivSupport_230::GetModuleTypeName(type, false));
  const qint64 status = wholeOf(param(10));
  // A HART module's channels by their logical numbers, as the tree and the I/O Points tab name them.
  const int record = mPanelModule - 1;
  const std::shared_ptr<clsView> view = mView();
  const qint16 firstHart = view && record >= 0 && record < kModuleSlotCount
                               ? view->ModuleSlots()[static_cast<size_t>(record)].channelLogical[0]
                               : qint16{0};
  const QString integrity = modulepanel::integrityLine(
      KivSupport_230::ModuleIntegrity_230(mPanelModule, type, static_cast<double>(status),
                                          firstHart > 0 ? firstHart : 1),
      static_cast<qint16>(wholeOf(param(1))), status, param(25).trimmed());
  showIntegrity(p, p->TextBox(8), integrity);
}

bool frmConfigTree::panelCarriesLink() const {
  // The enhanced comm module the program's link runs through: configuration byte 85 names its port.
  const std::shared_ptr<clsView> view = mView();
  const auto* replies = view && view->ConfigData() ? view->ConfigData()->as<ConfigReplyCache>() : nullptr;
  if (!replies) return false;
  const int port = replies->KivConfig(85);
  return (port == 2 && mPanelModule - 1 == 6) || (port == 3 && mPanelModule - 1 == 5);
}

void frmConfigTree::fillPanelButtons(qint16 type) {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  const bool online = view->ViewType() == kViewOnline;
  const bool accessPoint = bitOf(wholeOf(kNetwork1 < mModuleParameters.size() ? mModuleParameters.at(kNetwork1)
                                                                                : QString()),
                                 0);
  const modulepanel::TypeControls c =
      modulepanel::typeControls(type, online, type == moduletype::kNetwork && accessPoint, type == moduletype::kEnhancedComm && panelCarriesLink());
  p->cmdButton(1)->setEnabled(c.uninstallEnabled);
  if (type == moduletype::kWirelessHart) p->cmdButton(14)->setEnabled(c.commissionEnabled);
  p->frCommPortCfg()->setVisible(c.commPortVisible);
  p->cmdButton(14)->setVisible(c.commissionVisible);
  p->cmdButton(15)->setVisible(c.configureVisible);
  if (type == moduletype::kNetwork) {
    for (int b : {15, 16, 17}) p->cmdButton(b)->setEnabled(c.configureEnabled);
    // The reset of imports and exports is a command to the device.
    p->cmdButton(25)->setEnabled(online);
  }
  // The I/O Setup groups of the module's kind and the rows its bits ask.
  if (const std::optional<modulepanel::IoSetupLayout> l =
          modulepanel::ioSetupLayout(type, wholeOf(kConfiguration < mModuleParameters.size()
                                                       ? mModuleParameters.at(kConfiguration)
                                                       : QString()))) {
    p->Frame(0)->setVisible(l->frame0);
    // The pulse inputs' levels belong to the six-point module's I/O types.
    p->Frame(9)->setVisible(l->frame0);
    p->Frame(6)->setVisible(l->frame6);
    p->Frame(16)->setVisible(l->frame16);
    p->Frame(17)->setVisible(l->frame17);
    p->Frame(19)->setVisible(l->frame19);
    p->Frame(20)->setVisible(l->frame20);
    p->frGroup(5)->setVisible(l->row5);
    p->frGroup(6)->setVisible(l->row6);
    p->frGroup(16)->setVisible(l->rows16and17);
    p->frGroup(17)->setVisible(l->rows16and17);
    for (int i = 0; i < 8; ++i) p->frGroup(18 + i)->setVisible(l->resistor8[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i) p->frGroup(32 + i)->setVisible(l->resistor4[static_cast<size_t>(i)]);
    // A configuration file's I/O types are the device's to say.
    for (int o = 0; o <= 100; ++o)
      if ((o <= 19 || o >= 49) && p->OptionButton(o) && o != 6 && o != 7 && (o < 89 || o > 92))
        p->OptionButton(o)->setEnabled(online);
  }
}

void frmConfigTree::fillPanelPages(qint16 type) {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  auto param = [this](int k) { return k < mModuleParameters.size() ? mModuleParameters.at(k) : QString(); };
  p->frCPU()->hide();
  p->frPIM()->hide();
  p->frDVS()->hide();
  p->Label(5)->show();
  p->TextBox(4)->show();
  std::vector<int> tabs = modulepanel::tabsOf(type);
  // The radio module's key tab is its encryption type's: it stays while the
  // word just read still names a key (the tab shown is kept), and goes for
  // None and Not Configured.
  const int keyCode = modulepanel::encryptionTypeOf(wholeOf(param(kConfiguration))).code;
  if (type == moduletype::kNetwork && p->tabShown(13) && gAccessLevel() > 2 && (keyCode == 1 || keyCode == 2))
    tabs.push_back(13);
  p->showTabs(tabs);
  // An analog input's value (parameter 14), empty when the read failed.
  auto inputValue = [&view](qint16 point) {
    ParameterList list = parameterList({{3, point, 14}});
    return FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) == 0 ? view->Config()->ValueText(list[0]) : QString();
  };
  if (type == 16) {
    p->frCPU()->show();
    const bool commModule = [this] {
      for (qint16 slot : {5, 6}) {
        const qint16 t = ModuleType(slot);
        if (t == moduletype::kEnhancedComm || t == moduletype::kNetwork) return true;
      }
      return false;
    }();
    if (commModule) {
      p->OptionButton(20)->setEnabled(false);
      p->OptionButton(27)->setEnabled(false);
    } else {
      p->OptionButton(20)->setEnabled(true);
      p->OptionButton(27)->setEnabled(true);
      // Sleep is for the slowest scan only.
      if (!p->OptionButton(31)->isChecked()) {
        p->OptionButton(20)->setEnabled(false);
        p->OptionButton(29)->setEnabled(true);
        p->OptionButton(30)->setEnabled(true);
      }
    }
  } else if (type == 19) {
    p->frPIM()->show();
    p->Label2(12)->setText(modulepanel::pressureUnitsText(modulepanel::boxNumber(param(23))));
    p->Label2(14)->setText(modulepanel::pressureUnitsText(modulepanel::boxNumber(param(24))));
    p->TextBox(20)->setText(modulepanel::boxNumber(param(14)) == 1 ? QStringLiteral("Counterclockwise")
                                                                 : QStringLiteral("Clockwise"));
    const qint64 sensors = wholeOf(param(kConfiguration));
    qint16 n = 0;
    for (int i = 0; i < 2; ++i) {
      const bool installed = bitOf(sensors, i);
      p->TextBox(25 + i)->setText(installed ? QStringLiteral("Installed") : QStringLiteral("Not Installed"));
      p->cmdUninstallSensor(i)->setEnabled(installed);
      // The first installed sensor is analog input 1, the second 2.
      p->TextBox(10 + i)->setText(installed ? inputValue(++n) : QString());
      for (QWidget* w : {static_cast<QWidget*>(p->Label2(i == 0 ? 15 : 13)), static_cast<QWidget*>(p->TextBox(16 + i)),
                         static_cast<QWidget*>(p->Label2(i == 0 ? 12 : 14)), static_cast<QWidget*>(p->TextBox(10 + i))})
        w->setVisible(installed);
    }
    p->Picture1()->setPosition(static_cast<int>(wholeOf(param(22))));
  } else if (type == moduletype::kLcdController) {
    // The LCD itself is module point 4, an LCD/touchscreen.
    mInactivityTime.reset();
    if (const std::optional<PointValues> lcd = FormFuncs::tellReadFailure(view->Config()->GetPointData(pointtype::kModule, kLcdInfoPoint))) {
      QStringList v;
      for (const auto& [key, text] : *lcd) v << text;
      auto item = [&v](int k) { return k < v.size() ? v.at(k).trimmed() : QString(); };
      p->TextBox(32)->setText(KivSupport_230::GetModuleTypeName(static_cast<qint16>(wholeOf(item(0))), false));
      p->TextBox(37)->setText(KivSupport_230::GetModuleTypeName(static_cast<qint16>(wholeOf(item(1))), false));
      const std::pair<int, int> kBoxes[] = {{38, 2}, {35, 3}, {33, 4}, {36, 5}, {34, 6}, {40, 28}, {31, 29}};
      for (const auto& [box, k] : kBoxes) p->TextBox(box)->setText(item(k));
      mInactivityTime = wholeOf(item(kNetwork2));
      p->TextBox(43)->setText(QString::number(*mInactivityTime));
      const QString t = KivSupport_230::ModuleIntegrity_230(kLcdInfoPoint, 21, static_cast<double>(wholeOf(item(10))));
      showIntegrity(p, p->TextBox(39), t);
    }
  } else if (type == 18) {
    p->frDVS()->show();
    p->Label2(20)->setText(modulepanel::pressureUnitsText(modulepanel::boxNumber(param(23))));
    p->Label2(21)->setText(modulepanel::pressureUnitsText(modulepanel::boxNumber(param(24))));
    p->Label(5)->hide();
    p->TextBox(4)->hide();
    p->TextBox(24)->setText(p->TextBox(16)->text());
    p->TextBox(23)->setText(p->TextBox(17)->text());
    p->TextBox(27)->setText(inputValue(1));
    p->TextBox(28)->setText(inputValue(2));
  }
}

void frmConfigTree::fillPanelChannels(qint16 type) {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  const qint64 ioBits = wholeOf(kConfiguration < mModuleParameters.size() ? mModuleParameters.at(kConfiguration)
                                                                           : QString());
  const int record = mPanelModule - 1;
  const ModuleSlot slot = record >= 0 && record < kModuleSlotCount ? view->ModuleSlots()[static_cast<size_t>(record)]
                                                                     : ModuleSlot{};
  const std::array<bool, modulepanel::kChannelRows> shown = modulepanel::channelRowsShown(type, ioBits);
  for (int r = 0; r < modulepanel::kChannelRows; ++r)
    for (QWidget* w : {static_cast<QWidget*>(p->lbIoType(r)), static_cast<QWidget*>(p->lbIoTag(r)),
                       static_cast<QWidget*>(p->cmdButton(4 + r)), static_cast<QWidget*>(p->lbIoIntegrity(r)),
                       static_cast<QWidget*>(p->lbIoAlarm(r))})
      w->setVisible(shown[static_cast<size_t>(r)]);
  if (const auto captions = modulepanel::channelCaptions(type, ioBits, slot.channelConfig))
    for (int r = 0; r < modulepanel::kChannelRows; ++r)
      if (!(*captions)[static_cast<size_t>(r)].isNull()) p->lbIoType(r)->setText((*captions)[static_cast<size_t>(r)]);
  // A HART module's rows are the HART channels it holds: the second module's are 5 to 8.
  if (type == moduletype::kHartInterface)
    for (int r = 0; r < 4; ++r)
      if (const qint16 n = slot.channelLogical[static_cast<size_t>(r)]; n > 0)
        p->lbIoType(r)->setText(QStringLiteral("HRT-") + QString::number(n));
  // One I/O Type frame serves the eight-channel module and the AO/DO module: its pairs take the module's captions.
  const std::vector<std::pair<QString, QString>> pairs = modulepanel::ioTypeOptionCaptions(type);
  for (int i = 0; i < static_cast<int>(pairs.size()); ++i) {
    p->OptionButton(49 + 2 * i)->setText(pairs[static_cast<size_t>(i)].first);
    p->OptionButton(50 + 2 * i)->setText(pairs[static_cast<size_t>(i)].second);
  }
  // Counts and tags come from the panel's own view; a point number the device gave is checked first.
  std::map<qint16, std::optional<QStringList>> tagsOf;
  auto tags = [&](qint16 pointType) -> const std::optional<QStringList>& {
    auto it = tagsOf.find(pointType);
    if (it != tagsOf.end()) return it->second;
    std::optional<QStringList> found;
    const qint16 n = view->Config()->NumPoints(pointType, true);
    QStringList list;
    if (n > 0 && GetPointTags(pointType, n, list)) found = list;
    return tagsOf[pointType] = found;
  };
  QString outOfRange;
  for (int r = 0; r < modulepanel::kChannelRows; ++r) {
    const bool application = slot.moduleType == moduletype::kApplication;
    const qint16 t = application ? 0 : slot.channelPointTypes[static_cast<size_t>(r)];
    const qint16 n = application ? 0 : slot.channelLogical[static_cast<size_t>(r)];
    mRowPointType[static_cast<size_t>(r)] = t;
    mRowPointNumber[static_cast<size_t>(r)] = n;
    p->lbIoTag(r)->clear();
    p->cmdButton(4 + r)->setEnabled(false);
    // A channel the device gives no point has no tag to show.
    if (t <= 0 || n < 1) continue;
    const std::optional<QStringList>& list = tags(t);
    if (!list) continue;
    if (n > list->size()) {
      outOfRange = QStringLiteral("Channel %1: point %2 of point type %3").arg(r + 1).arg(n).arg(t);
      continue;
    }
    p->lbIoTag(r)->setText(list->at(n - 1));
    p->cmdButton(4 + r)->setEnabled(true);
  }
  if (type == 16) {
    const qint16 meters = view->Config()->NumPoints(pointtype::kMeterRun, true);
    for (int j = 0; j < modulepanel::kMeterRows; ++j)
      for (QWidget* w : {static_cast<QWidget*>(p->lbMeterNumber(j)), static_cast<QWidget*>(p->lbMeterTag(j)),
                         static_cast<QWidget*>(p->cmdButton(21 + j)), static_cast<QWidget*>(p->lbMeterAlarm(j))})
        w->setVisible(j < meters);
    if (const std::optional<QStringList>& list = tags(pointtype::kMeterRun))
      for (int j = 0; j < std::min<int>(meters, modulepanel::kMeterRows) && j < list->size(); ++j)
        p->lbMeterTag(j)->setText(list->at(j));
  }
  if (!outOfRange.isEmpty()) throw rt::Error(rt::kSubscriptOutOfRange, outOfRange);
}

void frmConfigTree::fillChannelStatus(qint16 type) {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  if (!p || !view || !view->Config()) return;
  // The module's status bits are its parameter 10, its alarm bits parameter 9.
  auto param = [this](int k) { return k < mModuleParameters.size() ? mModuleParameters.at(k) : QString(); };
  const qint64 status = wholeOf(param(10));
  const qint64 alarms = wholeOf(param(9));
  modulepanel::ChannelIntegrity integrity = modulepanel::channelIntegrity(type, status);
  // A HART module's field devices report their faults in parameters 20 and 21.
  if (type == moduletype::kHartInterface) modulepanel::addHartDeviceFaults(integrity, wholeOf(param(20)), wholeOf(param(21)));
  // The module's "Integrity :" line stays as it was while a module condition fills every row.
  if (!integrity.wholeModule) {
    p->Label(35)->hide();
    p->TextBox(42)->hide();
  }
  for (int r = 0; r < modulepanel::kChannelRows; ++r) {
    const QString& text = integrity.texts[static_cast<size_t>(r)];
    p->lbIoIntegrity(r)->setText(text);
    ModulePanel::setHighlighted(p->lbIoIntegrity(r), !text.isEmpty());
  }
  // Each alarm label its bit reaches: cleared, or highlighted with the names
  // of its point's set alarm bits, all of them read in one request.
  struct Alarmed {
    QLabel* label;
    std::optional<size_t> row;  // in the request; none: a point type without alarm bits
  };
  std::vector<Alarmed> alarmed;
  ParameterList list;
  auto reach = [&](QLabel* label, bool set, qint16 pointType, qint16 pointNumber, std::optional<qint16> parameter) {
    ModulePanel::setHighlighted(label, set);
    label->clear();
    if (!set) return;
    std::optional<size_t> row;
    if (parameter && pointNumber >= 1) {
      row = list.size();
      list.push_back({{pointType, pointNumber, *parameter}, {}});
    }
    alarmed.push_back({label, row});
  };
  if (type == 16) {
    // The meter count from the panel's own view, never more rows than the page has.
    const int meters = std::min<int>(view->Config()->NumPoints(pointtype::kMeterRun, true), modulepanel::kMeterRows);
    for (int j = 0; j < meters; ++j)
      reach(p->lbMeterAlarm(j), bitOf(alarms, j + 8), pointtype::kMeterRun, static_cast<qint16>(j + 1),
            modulepanel::kMeterAlarmParameter);
  }
  const std::vector<int> rows = modulepanel::alarmRows(type);
  for (size_t bit = 0; bit < rows.size(); ++bit) {
    const int r = rows[bit];
    if (r < 0) continue;
    const qint16 t = mRowPointType[static_cast<size_t>(r)];
    reach(p->lbIoAlarm(r), bitOf(alarms, static_cast<int>(bit)), t, mRowPointNumber[static_cast<size_t>(r)],
          modulepanel::alarmParameterOf(t));
  }
  const bool read = !list.empty() && FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) == 0;
  for (const Alarmed& a : alarmed) {
    if (!read || !a.row) {
      a.label->setText(QStringLiteral("Active Alarm"));
      continue;
    }
    const ParameterEntry& e = list[*a.row];
    const QString names =
        DbSupport::GetBitParameterNames(e.key.PointType, e.key.Parameter, static_cast<qint32>(wholeOf(e.value)));
    // The module says the channel is in alarm: a highlighted row never stands there empty.
    a.label->setText(names.isEmpty() ? QStringLiteral("Active Alarm") : names);
  }
}

// --- the panel: the auto scan --------------------------------------------------------------

void frmConfigTree::StartAutoScan() {
  ModulePanel* p = panel();
  if (!p) return;
  p->cmdButton(12)->setText(QStringLiteral("St&op Scan"));
  mUpdating = true;
  p->cmdButton(3)->setEnabled(false);
  p->cmdButton(2)->setEnabled(false);
  p->tabFrame(p->currentTab())->setEnabled(false);
  mAutoScanActive = true;
  mUnloadRequested = false;
  mStopScanRequested = false;
  Timer1().setInterval(static_cast<qint64>(rt::roundHalfEven(gAutoUpdateInterval())));
  Timer1().start();
  mScanState = 1;
}

void frmConfigTree::StopAutoScan() {
  ModulePanel* p = panel();
  if (p) p->cmdButton(12)->setText(QStringLiteral("Aut&o Scan"));
  mAutoScanActive = false;
  mUnloadRequested = false;
  mStopScanRequested = false;
  Timer1().stop();
  Timer1().setInterval(0);
  if (p) {
    p->cmdButton(3)->setEnabled(true);
    // Every tab's frame: the tab shown when the scan started may not be the one shown now.
    for (int t = 0; t < modulepanel::kTabs; ++t) p->tabFrame(t)->setEnabled(true);
  }
  mUpdating = false;
  mScanState = 0;
}

bool frmConfigTree::isActiveTreeWindow() const {
  QMdiArea* area = sub_ ? sub_->mdiArea() : nullptr;
  QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
  // Every tree window has the one form name: any view's tree window lets the scan go on.
  return active && active->objectName() == QString::fromLatin1(kName);
}

void frmConfigTree::Timer1_Timer() {
  if (!mAutoScanActive) return;
  mInTimerTick = true;
  std::weak_ptr<bool> alive = alive_;
  try {
    if (mStopScanRequested) {
      StopAutoScan();
      mInTimerTick = false;
      return;
    }
    if (!isActiveTreeWindow()) {
      mInTimerTick = false;
      return;
    }
    cmdButton_Click(3);
    if (alive.expired()) return;
    app::doEvents();
    if (alive.expired()) return;
    mInTimerTick = false;
    if (mUnloadRequested) {
      mUnloadRequested = false;
      Unload();
    }
  } catch (const rt::Error&) {
    if (alive.expired()) return;
    mUpdating = false;
    mInTimerTick = false;
    if (QWidget* w = window()) w->unsetCursor();
  }
}

// --- the panel: its buttons ----------------------------------------------------------------

bool frmConfigTree::refusedForReadOnly() const {
  if (!modulePane_ || !modulePane_->readOnly()) return false;
  ui::msgBox(kNotWritable, ui::Buttons::OK, ui::Icon::Information);
  return true;
}

void frmConfigTree::cmdButton_Click(int index) {
  ModulePanel* p = panel();
  if (!p) return;
  if (mModuleBusy) {
    // A stop asked while a scan cycle runs is kept for the next tick.
    if (index == 12 && mScanState == 1) mStopScanRequested = true;
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  const std::shared_ptr<clsView> view = mView();
  mModuleBusy = true;
  if (QWidget* w = window()) w->setCursor(Qt::WaitCursor);
  const WindowRegistry& registry = programRegistry();
  try {
    const bool scanning = mScanState == 1;
    switch (index) {
      case 1:
        if (!scanning) UninstallModule();
        break;
      case 2:
      case 3:
        applySequence(index);
        break;
      case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: {
        if (scanning) break;
        const int r = index - 4;
        const qint16 screen =
            screenOf(mRowPointType[static_cast<size_t>(r)], {{1, 7}, {2, 8}, {3, 1}, {4, 2}, {5, 19}, {40, 14}, {85, 63}});
        if (screen == 0) break;
        registry.showScreen(screen, mRowPointNumber[static_cast<size_t>(r)], 0, false);
        if (alive.expired()) return;
        reReadPanel();
        break;
      }
      case 12:
        if (scanning)
          StopAutoScan();
        else
          StartAutoScan();
        break;
      case 13:
        if (scanning) break;
        if (mPanelModule == 6) registry.showScreen(4, 4, 0, false);
        if (mPanelModule == 7) registry.showScreen(4, 3, 0, false);
        break;
      case 14:
        if (!scanning) registry.showScreen(77, 1, 2, false);
        break;
      case 15: case 16: case 17:
        if (scanning) break;
        if (mDataChanged) {
          mModuleBusy = false;
          cmdButton_Click(3);
          if (alive.expired()) return;
          mModuleBusy = true;
        }
        registry.showScreen(78, 1, 0, false);
        break;
      case 18: {
        WindowOpenRequest request;
        request.view = view;
        request.member = QStringLiteral("EnableActiveAdvertisingFull");
        request.args = {static_cast<int>(mPanelModule)};
        registry.openWindow(treewin::frmWiHart(), request);
        break;
      }
      case 21: case 22: case 23: case 24:
        if (scanning) break;
        registry.showScreen(13, static_cast<qint16>(index - 20), 0, false);
        if (alive.expired()) return;
        reReadPanel();
        break;
      case 25:
        ClearImportsAndExports();
        break;
      default:
        break;
    }
  } catch (const rt::Error& e) {
    if (alive.expired()) return;
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":cmdButton_Click Error"), e),
               ui::Buttons::OK, ui::Icon::Warning);
    mUpdating = false;
  }
  if (alive.expired()) return;
  app::doEvents();
  if (alive.expired()) return;
  mModuleBusy = false;
  if (QWidget* w = window()) w->unsetCursor();
}

void frmConfigTree::reReadPanel() {
  mUpdating = true;
  readPanelAsked();
  if (ModulePanel* p = panel()) p->lbStatus()->clear();
  SetFormData();
  mUpdating = false;
}

bool frmConfigTree::savePanel() {
  ModulePanel* p = panel();
  if (!p || refusedForReadOnly()) return false;
  mSaveRefused = false;
  std::weak_ptr<bool> alive = alive_;
  const bool saved = runPanelEngine([](ModulePanel& form) {
    bool made = false;
    bool failed = false;
    Common::Common_cmdButton_Click(form, form.formDef, kButtonApply, made, false, &failed);
    return !failed;
  });
  if (saved || alive.expired()) return saved;
  // The save hook said why it refused; a write the device did not take is said here.
  if (!mSaveRefused)
    ui::msgBox(QStringLiteral("The module's settings could not be written to the device."), ui::Buttons::OK,
               ui::Icon::Warning);
  // The panel shows the device's values again.
  mDataChanged = false;
  readPanel(false);
  return false;
}

bool frmConfigTree::panelEntriesInRange() const {
  ModulePanel* p = panel();
  if (!p || mModuleParameters.isEmpty()) return true;
  std::vector<int> boxes;
  switch (wholeOf(mModuleParameters.at(0))) {
    case moduletype::kLcdController: boxes = {43}; break;
    case moduletype::kWirelessHart: boxes = {49}; break;
    case moduletype::kNetwork: boxes = {55, 57, 67}; break;
    default: break;
  }
  for (int box : boxes) {
    // A box the device's firmware does not have (hidden by its gate) holds nothing to check.
    if (p->TextBox(box)->isHidden()) continue;
    const std::optional<modulepanel::Range> r = modulepanel::rangeOf(box);
    const double v = modulepanel::boxNumber(p->TextBox(box)->text());
    if (r && (v < r->low || v > r->high)) {
      ui::msgBox(modulepanel::rangeMessage(*r), ui::Buttons::OK);
      return false;
    }
  }
  return true;
}

bool frmConfigTree::writeInactivityTime() {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  if (!p || !view || !view->Config() || mModuleParameters.isEmpty() ||
      wholeOf(mModuleParameters.at(0)) != moduletype::kLcdController)
    return true;
  // Written only when the box differs from the time last read.
  const qint64 minutes = wholeOf(p->TextBox(43)->text());
  if (mInactivityTime && *mInactivityTime == minutes) return true;
  const ParameterList list{{{pointtype::kModule, kLcdInfoPoint, kNetwork2}, uint32Value(minutes)}};
  if (FormFuncs::tellWriteFailure(view->Config()->WriteValues(list)) == 0) return true;
  ui::msgBox(QStringLiteral("The module's settings could not be written to the device."), ui::Buttons::OK,
             ui::Icon::Warning);
  return false;
}

void frmConfigTree::applySequence(int button) {
  ModulePanel* p = panel();
  const std::shared_ptr<clsView> view = mView();
  if (!p || !view || !devfamily::isMarlix237(view->KivType())) return;
  std::weak_ptr<bool> alive = alive_;
  const bool scanning = mScanState == 1;
  if (button == 2 && refusedForReadOnly()) return;
  mUpdating = true;
  auto param = [this](int k) { return k < mModuleParameters.size() ? mModuleParameters.at(k) : QString(); };
  const bool present = !mModuleParameters.isEmpty();
  const int compared[] = {kConfiguration, kNetwork1, kNetwork2, kNetwork3, kNetwork4};
  std::map<int, qint64> before;
  const qint16 type = present ? static_cast<qint16>(wholeOf(param(0))) : 0;
  if (present) {
    for (int k : compared) before[k] = wholeOf(param(k));
    if (type == moduletype::kWirelessHart) {
      const double id = modulepanel::boxNumber(p->TextBox(49)->text());
      if (id > modulepanel::kMaxWirelessHartNetworkId) {
        ui::msgBox(QStringLiteral("Network ID value must be between 0-36863."), ui::Buttons::OK, ui::Icon::Warning);
        ParameterList list = parameterList({{pointtype::kModule, mPanelModule, kConfiguration}});
        if (FormFuncs::tellReadFailure(view->Config()->ReadValues(list)) == 0) p->TextBox(49)->setText(view->Config()->ValueText(list[0]));
        if (alive.expired()) return;
        if (QWidget* w = window()) w->unsetCursor();
        mModuleBusy = false;
        mUpdating = false;
        return;
      }
      if (!ConvertJoinKeyToDecimal()) {
        if (alive.expired()) return;
        if (QWidget* w = window()) w->unsetCursor();
        mModuleBusy = false;
        mUpdating = false;
        return;
      }
    }
    if (type == moduletype::kNetwork && p->currentTab() == 13) mReturnToEncryptionTab = true;
  }
  // The key written by this Apply's save is a change the module takes at its warm start.
  mEncryptionKeyWritten = false;
  // A refused save changed nothing on the device: no warm start follows it.
  bool saved = true;
  if (button == 2)
    saved = savePanel();
  else
    readPanelAsked();
  if (alive.expired()) return;
  bool changed = false;
  // A write after the engine's read: the point is read again before the refresh.
  bool readAgain = false;
  if (present && !mModuleParameters.isEmpty() && wholeOf(param(0)) == moduletype::kLcdController) {
    // The LCD reports its rates one above the rate; only a code that needs it is written back.
    const QString rate = param(kNetwork1);
    const QString normalised = modulepanel::normaliseRate(rate);
    if (!scanning && normalised != rate && !(modulePane_ && modulePane_->readOnly())) {
      const ParameterList list{{{pointtype::kModule, kLcdRatePoint, kNetwork1}, uint32Value(wholeOf(normalised))}};
      if (FormFuncs::tellWriteFailure(view->Config()->WriteValues(list)) == 0) changed = true;
      if (alive.expired()) return;
      readAgain = true;
    }
  }
  if (present && !mModuleParameters.isEmpty()) {
    static const qint16 kCompared[] = {16, 19, 20, 23, 25, 29, 31, 33, 36, 37, 43};
    if (std::find(std::begin(kCompared), std::end(kCompared), type) != std::end(kCompared)) {
      for (int k : {kConfiguration, kNetwork1, kNetwork2})
        if (wholeOf(param(k)) != before[k]) changed = true;
      if (type == moduletype::kNetwork && (wholeOf(param(kNetwork3)) != before[kNetwork3] || mEncryptionKeyWritten))
        changed = true;
      if (type == moduletype::kWirelessHart &&
          (wholeOf(param(kNetwork3)) != before[kNetwork3] || wholeOf(param(kNetwork4)) != before[kNetwork4]))
        changed = true;
    }
  }
  if (button == 2 && !scanning && changed && saved) {
    if (WarmStartModule()) {
      if (alive.expired()) return;
      if (reconnectAfterWarmStart(*p, *view)) {
        if (alive.expired()) return;
        readPanel(true);
        readAgain = false;
        programRegistry().EnableMenuItems();
      }
    }
    if (alive.expired()) return;
  }
  if (readAgain) readPanel(false);
  if (alive.expired()) return;
  p->lbStatus()->clear();
  SetFormData();
  mUpdating = false;
}

bool frmConfigTree::reconnectAfterWarmStart(ModulePanel& p, clsView& view) {
  std::weak_ptr<bool> alive = alive_;
  p.lbStatus()->setText(QStringLiteral("Performing Reconnect..."));
  auto* kiv = dynamic_cast<clsKiv*>(view.Config());
  if (kiv && kiv->Reconnect(view)) return true;
  if (!alive.expired()) ui::msgBox(QStringLiteral("Reconnect to device FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

bool frmConfigTree::ConvertJoinKeyToDecimal() {
  ModulePanel* p = panel();
  if (!p) return false;
  const int pairs[][2] = {{48, 51}, {47, 52}, {44, 53}, {45, 54}};
  // Each word is read before any is set: a malformed word leaves all four as they were.
  qint32 words[4];
  for (int i = 0; i < 4; ++i) {
    const QString text = p->TextBox(pairs[i][0])->text().trimmed();
    if (!modulepanel::isKeyWordText(text) || text.isEmpty()) {
      ui::msgBox(modulepanel::keyWordMessage(QStringLiteral("join key"), i, text), ui::Buttons::OK, ui::Icon::Warning);
      if (QLineEdit* box = p->TextBox(pairs[i][0]); box && box->isVisible()) box->setFocus();
      return false;
    }
    words[i] = modulepanel::joinKeyWord(text);
  }
  // The bound boxes take each word as the device keeps it: its 32 bits as an unsigned number.
  for (int i = 0; i < 4; ++i) p->TextBox(pairs[i][1])->setText(QString::number(static_cast<quint32>(words[i])));
  return true;
}

bool frmConfigTree::WarmStartModule() {
  const std::shared_ptr<clsView> view = mView();
  if (!view || view->ViewType() != kViewOnline) return false;
  if (refusedForReadOnly()) return false;
  std::weak_ptr<bool> alive = alive_;
  if (ModulePanel* p = panel()) p->lbStatus()->setText(QStringLiteral("Performing Warm Start..."));
  const bool ok = KivSupport_230::WarmStart_230(*view);
  if (alive.expired()) return false;
  if (!ok) ui::msgBox(QStringLiteral("Warm Start request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  if (ModulePanel* p = panel()) p->lbStatus()->clear();
  return ok;
}

void frmConfigTree::UninstallModule() {
  const std::shared_ptr<clsView> view = mView();
  if (!view || view->ViewType() != kViewOnline || !view->Config()) return;
  if (refusedForReadOnly()) return;
  if (ui::askBeforeDestroying(QStringLiteral("The selected module will be set to 'Not Installed'\r\nand configuration will be set "
                                "to factory defaults.\r\n\r\nDo want to continue?"),
                 ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
    return;
  std::weak_ptr<bool> alive = alive_;
  ModulePanel* p = panel();
  const bool radio = !mModuleInfo.isEmpty() && wholeOf(mModuleInfo.at(0)) == moduletype::kNetwork;
  if (p) p->lbStatus()->setText(QStringLiteral("Uninstalling Module..."));
  const ParameterList list{{{pointtype::kModule, mPanelModule, 0}, uint8Value(0)}};
  const bool uninstalled = FormFuncs::tellWriteFailure(view->Config()->WriteValues(list)) == 0;
  if (alive.expired()) return;
  if (!uninstalled) {
    ui::msgBox(QStringLiteral("Uninstall Module request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    if (ModulePanel* q = panel()) q->lbStatus()->clear();
    return;
  }
  // The radio module's network key goes with it, once the module is uninstalled.
  if (radio) {
    if (ModulePanel* q = panel()) {
      const bool wasUpdating = mUpdating;
      mUpdating = true;
      for (int i = 0; i < modulepanel::kKeyBoxes; ++i) q->TextBox(modulepanel::kFirstKeyBox + i)->setText(QString(8, QLatin1Char('0')));
      mKeyEditedWords = 0;
      mUpdating = wasUpdating;
    }
    ParameterList key;
    for (qint16 k = kFirstNetworkKeyWord; k < kFirstNetworkKeyWord + 8; ++k) key.push_back({{pointtype::kDevice, 1, k}, uint32Value(0)});
    FormFuncs::tellWriteFailure(view->Config()->WriteValues(key));
    if (alive.expired()) return;
  }
  if (WarmStartModule()) {
    if (alive.expired()) return;
    if (ModulePanel* q = panel()) q->lbStatus()->setText(QStringLiteral("Performing Reconnect..."));
    auto* kiv = dynamic_cast<clsKiv*>(view->Config());
    const bool reconnected = kiv && kiv->Reconnect(*view);
    if (alive.expired()) return;
    if (reconnected) {
      readPanel(true);
      if (alive.expired()) return;
      SetFormData();
      if (alive.expired()) return;
      if (ModulePanel* q = panel()) q->lbStatus()->clear();
      ui::msgBox(QStringLiteral("Uninstall module COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
    } else {
      ui::msgBox(QStringLiteral("Reconnect to device FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    }
  }
  if (alive.expired()) return;
  if (ModulePanel* q = panel()) q->lbStatus()->clear();
}

void frmConfigTree::cmdUninstallSensor_Click(int index) {
  const std::shared_ptr<clsView> view = mView();
  ModulePanel* p = panel();
  if (!p || !view || !view->Config() || view->ViewType() != kViewOnline || mScanState == 1 || mModuleBusy) return;
  if (index < 0 || index > 1) return;
  if (refusedForReadOnly()) return;
  std::weak_ptr<bool> alive = alive_;
  // Asked before anything is written, as the module's uninstall is.
  if (ui::msgBox(QStringLiteral("The selected sensor will be set to 'Not Installed'.\r\n\r\nDo want to continue?"),
                 ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
    return;
  mModuleBusy = true;
  if (QWidget* w = window()) w->setCursor(Qt::WaitCursor);
  try {
    const qint64 config = wholeOf(kConfiguration < mModuleParameters.size() ? mModuleParameters.at(kConfiguration)
                                                                             : QString());
    const ParameterList list{{{pointtype::kModule, mPanelModule, kConfiguration}, uint32Value(config ^ (qint64(1) << index))}};
    p->lbStatus()->setText(QStringLiteral("Uninstalling Sensor..."));
    if (FormFuncs::tellWriteFailure(view->Config()->WriteValues(list)) != 0) {
      if (alive.expired()) return;
      ui::msgBox(QStringLiteral("Uninstall Sensor request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    } else if (!alive.expired() && WarmStartModule()) {
      if (alive.expired()) return;
      if (reconnectAfterWarmStart(*p, *view)) {
        if (alive.expired()) return;
        readPanel(true);
        if (alive.expired()) return;
        SetFormData();
        ui::msgBox(QStringLiteral("Uninstall Sensor COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
      }
    }
  } catch (const rt::Error& e) {
    if (alive.expired()) return;
    ui::msgBox(
        rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":cmdUninstallSensor_Click Error"), e),
        ui::Buttons::OK, ui::Icon::Warning);
  }
  if (alive.expired()) return;
  p->lbStatus()->clear();
  app::doEvents();
  if (alive.expired()) return;
  mModuleBusy = false;
  if (QWidget* w = window()) w->unsetCursor();
}

void frmConfigTree::ClearImportsAndExports() {
  const std::shared_ptr<clsView> view = mView();
  if (!view || !view->Config()) return;
  // The reset is the device's own command: a configuration file has no network to reset.
  if (view->ViewType() != kViewOnline) {
    ui::msgBox(QStringLiteral("Clear Imports and Exports is a command to the device: connect to the device to use it."),
               ui::Buttons::OK, ui::Icon::Information);
    return;
  }
  if (refusedForReadOnly()) return;
  try {
    const QString text = QStringLiteral(
        "This returns all imports & exports to for this device to factory default values.\r\n\r\n"
        "Caution: This action cancels all imports & exports for this device. This will affect imports to other "
        "units on the RTU network until you define new imports & exports for this device.\r\n\r\n"
        "Do you want to continue?");
    if (ui::askBeforeDestroying(text, ui::Buttons::YesNo, ui::Icon::Warning) != ui::Answer::Yes) return;
    const ParameterList list{{{pointtype::kModule, mPanelModule, kNetwork4}, uint32Value(1)}};
    if (FormFuncs::tellWriteFailure(view->Config()->WriteValues(list)) != 0)
      ui::msgBox(QStringLiteral("Clear Imports and Exports request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QStringLiteral(":Clear Imports and Exports Error "), e), ui::Buttons::OK,
               ui::Icon::Warning);
  }
}

// --- the panel: its other controls ---------------------------------------------------------

void frmConfigTree::MarkPanelChanged() {
  if (mUpdating) return;
  mDataChanged = true;
  if (ModulePanel* p = panel()) p->cmdButton(2)->setEnabled(!(modulePane_ && modulePane_->readOnly()));
}

void frmConfigTree::Combo1_Click() {
  ModulePanel* p = panel();
  if (!p || !p->Combo1()->isEnabled()) return;
  // The encryption type shares the parameter: its bits stay as they were read.
  const qint64 encryption = wholeOf(p->TextBox(56)->text()) & modulepanel::kEncryptionBits;
  const QString value = QString::number(
      modulepanel::radioNetworkValue(p->TextBox(55)->text(), p->Combo1()->currentIndex(), encryption));
  if (value != p->TextBox(56)->text()) {
    p->TextBox(56)->setText(value);
    MarkPanelChanged();
  }
}

void frmConfigTree::CheckBox_Click(int index) {
  ModulePanel* p = panel();
  if (!p || index != 0) return;
  // An access point has no link of its own to measure; it sets the network's size instead.
  const bool nap = p->CheckBox(0)->isChecked();
  p->Label(53)->setVisible(!nap);
  p->Label(58)->setVisible(!nap);
  p->TextBox(58)->setVisible(!nap);
  p->TextBox(60)->setVisible(!nap);
  p->Frame1()->setVisible(nap);
  MarkPanelChanged();
}

void frmConfigTree::OptionButton_Click(int index) {
  ModulePanel* p = panel();
  if (!p || mUpdating) return;
  const bool applyWasEnabled = p->cmdButton(2)->isEnabled();
  MarkPanelChanged();
  auto enable = [p](int i, bool on) {
    if (QRadioButton* o = p->OptionButton(i)) o->setEnabled(on);
  };
  switch (index) {
    case 36:
    case 37:
      EnablePortOptions();
      break;
    case 20:
      enable(29, false);
      enable(30, false);
      break;
    case 21:
      enable(29, true);
      enable(30, true);
      break;
    case 29:
    case 30:
      enable(20, false);
      break;
    case 31: {
      const std::shared_ptr<clsView> view = mView();
      bool radio = false;
      if (view)
        for (int m : {5, 6}) {
          const qint16 t = view->ModuleSlots()[static_cast<size_t>(m)].moduleType;
          if (t == moduletype::kNetwork || t == moduletype::kEnhancedComm) radio = true;
        }
      enable(20, !radio);
      break;
    }
    case 101: {
      const std::shared_ptr<clsView> view = mView();
      const std::shared_ptr<QList<qint16>> list = view ? view->RtuNetworkCommissioned() : nullptr;
      if (!modulepanel::twelveDevicesAllowed(list.get())) {
        ui::msgBox(QString::fromLatin1(modulepanel::kNetworkSizeMessage), ui::Buttons::OK, ui::Icon::Warning);
        p->setOption(102, true);
        p->cmdButton(2)->setEnabled(applyWasEnabled);
      }
      break;
    }
    default:
      break;
  }
}

void frmConfigTree::TextBox_Change(int index) {
  if (index == 56 || index == 66) return;
  // The key boxes' edits are the user's typing only (KeyWord_Edited): a refresh filling them is none.
  if (index >= modulepanel::kFirstKeyBox && index < modulepanel::kFirstKeyBox + modulepanel::kKeyBoxes) return;
  MarkPanelChanged();
}

void frmConfigTree::KeyWord_Edited(int word) {
  if (word < 0 || word >= modulepanel::kKeyBoxes) return;
  mKeyEditedWords = static_cast<quint8>(mKeyEditedWords | (1u << word));
  ++mKeyEdits;
  // While a refresh or a write waits for the device the edit is kept; its closing steps leave Apply on for it.
  if (mUpdating) return;
  MarkPanelChanged();
}

void frmConfigTree::TextBox_LostFocus(int index) {
  ModulePanel* p = panel();
  if (!p || index != 57) return;
  const long dbm = std::lround(modulepanel::boxNumber(p->TextBox(57)->text()));
  try {
    p->TextBox(66)->setText(RtuNetworkSupport::DbmToMilliwatts(static_cast<qint16>(std::clamp<long>(dbm, -32768, 32767))));
  } catch (const rt::Error& e) {
    reportError("TextBox_LostFocus", e);
  }
}

bool frmConfigTree::TextBox_Validate(int index) {
  ModulePanel* p = panel();
  if (!p) return true;
  const std::optional<modulepanel::Range> r = modulepanel::rangeOf(index);
  if (!r) return true;
  const double v = modulepanel::boxNumber(p->TextBox(index)->text());
  if (v < r->low || v > r->high) {
    ui::msgBox(modulepanel::rangeMessage(*r), ui::Buttons::OK);
    return false;
  }
  if (index == 55) Combo1_Click();
  return true;
}

// --- the picture: slots and hot spots ------------------------------------------------------

void frmConfigTree::selectModuleNode(int record) {
  const ui::Node node = tree_->Nodes.find(QStringLiteral("M_INFO") + QString::number(record + 1));
  if (node) tree_->setSelectedItem(node);
}

void frmConfigTree::placeHighlight(QWidget* w) {
  DevicePicturePane* pane = modulePane_;
  if (!pane || !w) return;
  ui::OutlineShape* h = pane->shHighlight();
  if (h->parentWidget() != w->parentWidget()) h->setParent(w->parentWidget());
  h->setGeometry(w->geometry().adjusted(-2, -2, 2, 2));
  h->show();
  h->raise();
}

bool frmConfigTree::openClickedScreen(qint16 screen, qint16 point, const std::weak_ptr<bool>& alive) {
  if (screen <= 0) return true;
  if (modulePane_) modulePane_->picToolTip()->hide();
  if (QWidget* w = window()) w->setCursor(Qt::WaitCursor);
  if (screen == kModuleViewScreen) {
    // An opening of the window's own takes the user's write access to the module view anew, as the dispatch's does.
    if (modulePane_) modulePane_->setReadOnly(!FormFuncs::HasWriteAccess(kModuleViewScreen));
    ShowTheForm(point, 1, -1);
  } else {
    programRegistry().showScreen(screen, point, 0, false);
  }
  if (alive.expired()) return false;
  if (QWidget* w = window()) w->unsetCursor();
  return true;
}

void frmConfigTree::imgHotSpot_Click(int index) {
  if (mModuleBusy || mAutoScanActive) return;
  mModuleBusy = true;
  std::weak_ptr<bool> alive = alive_;
  try {
    const std::shared_ptr<clsView> view = mView();
    qint16 screen = 0;
    qint16 point = 1;
    if (view && devfamily::isFlagship(view->KivType())) {
      if (index == 1) screen = 4, point = 1;
      if (index == 3 && !mHotSpotPopupShown) screen = 4, point = 2;
      if (index == 4) screen = 4, point = 3;
    } else if (view && devfamily::isMarlix237(view->KivType())) {
      if (index == 5) {
        screen = 4;
        point = 1;
      } else if (index == 0 || index == 1 || index == 3 || index == 4) {
        const int record = index == 3 ? 2 : index;
        if (view->ModuleSlots()[static_cast<size_t>(record)].moduleType > 0) {
          selectModuleNode(record);
          screen = kModuleViewScreen;
          point = static_cast<qint16>(record);
        }
      }
    }
    if (!openClickedScreen(screen, point, alive)) return;
  } catch (const rt::Error& e) {
    if (alive.expired()) return;
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(": Error "), e), ui::Buttons::OK,
               ui::Icon::Warning);
  }
  if (alive.expired()) return;
  app::doEvents();
  if (alive.expired()) return;
  mModuleBusy = false;
}

void frmConfigTree::imgHotSpot_MouseMove(int index, int button, int x, int y) {
  (void)button;
  DevicePicturePane* pane = modulePane_;
  if (!pane || index < 0 || index >= DevicePicturePane::kHotSpots) return;
  ui::StretchedPicture* spot = pane->imgHotSpot(index);
  if (!spot->isVisibleTo(pane)) return;
  placeHighlight(spot);
  if (!spot->Tag.isEmpty()) pane->ShowToolTip(spot->Tag, spot, x, y);
}

void frmConfigTree::imgHotSpot_MouseUp(int index, int button, int x, int y) {
  (void)x;
  (void)y;
  mHotSpotPopupShown = false;
  if (index == 3 && button == 2) {
    if (modulePane_) modulePane_->ShowToolTip(QString(), nullptr, 0, 0);
    programRegistry().showPopupMenu(QStringLiteral("mnuPopupMenuEthProp"), {});
    mHotSpotPopupShown = true;
  }
}

void frmConfigTree::picModule_MouseDown(int index, int button) {
  mSlotLogicalClicked = static_cast<qint16>(index);
  if (button == 2) mRightButtonDown = true;
}

void frmConfigTree::picModule_MouseUp(int index, int button) {
  // A right button release is the click of a right press (the menus for adding a module).
  if (button == 2) picModule_Click(index);
  // The right button's state ends with its release: a later left click is a left click.
  mRightButtonDown = false;
}

void frmConfigTree::prepareSmallSeriesMenu(int slot) {
  const std::shared_ptr<clsView> view = mView();
  const ModuleSlotTable& m = view->ModuleSlots();
  auto isIo = [](qint16 t) { return t == 25 || t == 28 || t == 29 || t == 30 || t == 31; };
  bool hart = true;
  bool mvs = true;
  int io = 0;
  for (int r = 5; r <= 11; ++r) {
    const qint16 t = m[static_cast<size_t>(r)].moduleType;
    if (t == 33) hart = false;
    if (t == 26) mvs = false;
    if (isIo(t)) ++io;
  }
  bool ioAllowed = io <= 5;
  // Slot 11's channels take the I/O point numbers of slot 5's.
  if (slot == 5 && isIo(m[11].moduleType)) ioAllowed = false;
  if (slot == 11 && isIo(m[5].moduleType)) ioAllowed = false;
  const WindowRegistry& r = programRegistry();
  const QString menu = QStringLiteral("mnuOfflinePopup");
  for (int i = 1; i <= 4; ++i) r.setCommandEnabled(cmd::menuItem(menu, i), slot == 5 || slot == 6);
  if (slot >= 5 && slot <= 11) {
    r.setCommandEnabled(cmd::menuItem(menu, 12), hart);
    r.setCommandEnabled(cmd::menuItem(menu, 13), mvs);
    for (int i = 6; i <= 10; ++i) r.setCommandEnabled(cmd::menuItem(menu, i), ioAllowed);
  }
}

bool frmConfigTree::prepareFlagshipMenu(int slot) {
  const std::shared_ptr<clsView> view = mView();
  const ConfigReplyCache* cache = view->ConfigData() ? view->ConfigData()->as<ConfigReplyCache>() : nullptr;
  const int racks = cache ? cache->KivConfig(10) : -1;
  int limit = -1;
  if (racks == 0) limit = 9;
  if (racks == 1) limit = 14;
  if (racks == 2) limit = 27;
  if (limit < 0 || slot > limit) return false;
  const ModuleSlotTable& m = view->ModuleSlots();
  int mvsCount = 0;
  bool radio = false;
  for (int s = 0; s <= 26; ++s) {
    if (s >= 1 && m[static_cast<size_t>(s)].SlotModuleType == 108) ++mvsCount;
    if (m[static_cast<size_t>(s)].SlotModuleType == 173) radio = true;
  }
  const bool mvsLimit = mvsCount < 2;
  const WindowRegistry& r = programRegistry();
  const QString menu = QStringLiteral("mnuOfflinePopup960");
  for (int i = 1; i <= 3; ++i) r.setCommandEnabled(cmd::menuItem(menu, i), slot >= 1 && slot <= 3);
  if (slot > 3) {
    r.setCommandEnabled(cmd::menuItem(menu, 4), false);
    r.setCommandEnabled(cmd::menuItem(menu, 17), false);
  } else {
    r.setCommandEnabled(cmd::menuItem(menu, 4), mvsLimit && !radio);
    r.setCommandEnabled(cmd::menuItem(menu, 17), mvsLimit);
    r.setCommandEnabled(cmd::menuItem(menu, 21), mvsLimit);
  }
  r.setCommandVisible(cmd::menuItem(menu, 12), false);
  r.setCommandVisible(cmd::menuItem(menu, 21), false);
  return true;
}

void frmConfigTree::picModule_Click(int index) {
  if (mModuleBusy || mAutoScanActive) return;
  mModuleBusy = true;
  std::weak_ptr<bool> alive = alive_;
  auto done = [this, &alive] {
    if (alive.expired()) return;
    app::doEvents();
    if (alive.expired()) return;
    mModuleBusy = false;
  };
  try {
    const std::shared_ptr<clsView> view = mView();
    if (!view || index < 0 || index >= kModuleSlotCount) {
      done();
      return;
    }
    const ModuleSlot& slot = view->ModuleSlots()[static_cast<size_t>(index)];
    qint16 screen = 0;
    qint16 point = 1;
    if (devfamily::isMarlix237(view->KivType())) {
      if (slot.moduleType != 0) selectModuleNode(index);
      if (slot.moduleType != 0 || slot.ActualModuleType != 0) {
        screen = kModuleViewScreen;
        point = static_cast<qint16>(index);
      } else if (view->ViewType() == kViewConfigFile960 && mRightButtonDown) {
        prepareSmallSeriesMenu(index);
        mModuleBusy = false;
        programRegistry().showPopupMenu(QStringLiteral("mnuOfflinePopup"), {});
        mRightButtonDown = false;
        return;
      }
    } else if (devfamily::isFlagship(view->KivType())) {
      const qint16 k = slot.SlotModuleType;
      if (k >= 10 && k <= 12) {
        point = index >= 1 && index <= 3 ? static_cast<qint16>(index + 3) : 1;
      } else if (FormFuncs::IsIoPointType(k, 0)) {
        point = view->Config()->LogicalPointNumber(
            k, static_cast<qint16>(FormFuncs::GetPointsPerModule(view->ConfigData()) * index));
      } else if (k == moduletype::kApplication) {
        ui::Node node = tree_->Nodes.find(QStringLiteral("DSP"));
        if (node) node.setExpanded(true);
      } else if (k != 173) {
        const DeviceIdentity* identity = view->ConfigData() ? view->ConfigData()->as<DeviceIdentity>() : nullptr;
        if (view->ViewType() == kViewConfigFile960 && identity && identity->KivSeries() == 1 && mRightButtonDown) {
          if (!prepareFlagshipMenu(index)) {
            done();
            return;
          }
          mModuleBusy = false;
          programRegistry().showPopupMenu(QStringLiteral("mnuOfflinePopup960"), {});
          mRightButtonDown = false;
          mModuleBusy = true;
        }
      }
      // The screen of the module's kind (none: the screen chosen before stays).
      if (const qint16 own = screenOf(k, {{10, 4},   {11, 4},   {12, 4},   {85, 63},  {101, 7},  {102, 8},
                                          {103, 1},  {104, 2},  {105, 19}, {106, 35}, {107, 31}, {108, 14},
                                          {140, 67}, {141, 66}, {156, 76}, {173, 78}, {177, 77}});
          own != 0)
        screen = own;
    }
    if (!openClickedScreen(screen, point, alive)) return;
  } catch (const rt::Error& e) {
    if (alive.expired()) return;
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":picModule_Click Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
  }
  done();
}

void frmConfigTree::picModule_MouseMove(int index, int button, int x, int y) {
  DevicePicturePane* pane = modulePane_;
  const std::shared_ptr<clsView> view = mView();
  if (!pane || !view || index < 0 || index >= DevicePicturePane::kModulePictures || index >= kModuleSlotCount) return;
  ui::StretchedPicture* box = pane->picModule(index);
  pane->unsetCursor();
  const ModuleSlot& slot = view->ModuleSlots()[static_cast<size_t>(index)];
  const bool flagship = devfamily::isFlagship(view->KivType());
  const bool small = devfamily::isMarlix237(view->KivType());
  if (flagship && pane->state().seriesOne && box->Tag == QLatin1String("COVER2")) return;
  if (small && slot.moduleType == 0 && slot.ActualModuleType == 0) return;
  if (small && index == 4) {
    // The on-board I/O lies under hot spot 4, which speaks for it.
    const QPoint shift = box->pos() - pane->imgHotSpot(4)->pos();
    imgHotSpot_MouseMove(4, button, shift.x() + x, shift.y() + y);
    return;
  }
  placeHighlight(box);
  QString text;
  if (flagship) {
    const auto k = static_cast<size_t>(index);
    const bool hasPicture = k < pane->state().mModulePictures.size() && !pane->state().mModulePictures[k].Picture.isEmpty();
    if (!hasPicture)
      text = QStringLiteral("Not Installed");
    else if (index >= 1 && index <= 3 && slot.SlotModuleType >= 10 && slot.SlotModuleType <= 12)
      text = QStringLiteral("Comm ") + QString::number(index + 2) + QStringLiteral(" - ") + box->Tag;
    else if (slot.moduleType == moduletype::kApplication)
      text = slot.moduleName;
    else
      text = box->Tag;
    text = QStringLiteral("Module ") + QString::number(index) + QStringLiteral(" - ") + text;
  } else if (small) {
    text = slot.moduleType == moduletype::kApplication ? slot.moduleName : box->Tag;
  }
  if (!text.isEmpty()) pane->ShowToolTip(text, box, x, y);
}
