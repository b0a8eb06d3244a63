// PointForm: opening, buttons, point change, auto scan and closing of the
// tag-bound point forms on the BoundForm skeleton.
#include "formkit/point_form.h"
#include "link/line_state.h"

#include "formkit/meter_stations.h"
#include "formkit/control_arrays.h"

#include "app/clock.h"
#include "dictionary/config_data_store.h"
#include "formkit/form_data.h"
#include "formkit/form_services.h"
#include "formkit/form_utils.h"
#include "link/cls_comm.h"
#include "link/link_turn.h"
#include "runtime/version_text.h"
#include "app/program_options.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "dictionary/device_identity.h"
#include "dictionary/feature_support.h"
#include "dictionary/form_ops.h"

#include <algorithm>
#include <array>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <cmath>

namespace {
// How soon a scan tick that waited for the form's own other exchange looks again.
constexpr qint64 kOwnExchangeRetryMs = 10;

using namespace controlarray;

const QString kAutoScanCaption = QStringLiteral("Aut&o Scan");
const QString kStopScanCaption = QStringLiteral("St&op Scan");

}  // namespace

PointForm::PointForm(const QString& name, const QString& caption, qint16 pointType, PointFormOptions options)
    : BoundForm(name, pointType,
                [this, steps = options.formSteps]() mutable {
                  steps.afterRead = [this] { afterPointRead(); };
                  return steps;
                }()),
      options_(std::move(options)) {
  setCaption(caption);
  scanTimer_.onTimeout = [this] { scanTick(); };
}

PointForm::~PointForm() = default;

// --- opening ------------------------------------------------------------------

void PointForm::ShowTheForm(qint16 iPointNumber, qint32 Mode, qint16 tab) {
  mCloseRequested = false;
  mStopScanRequested = false;
  mScanMode = 0;
  mInScanTick = false;
  mScanTimerOn = false;
  scanTimer_.stop();
  linkTurn_.cancel();
  heldPoint_ = -1;
  // A form opened again (on a new connection) has its device buttons back.
  if (deviceActionsLost()) {
    lostButtons_.clear();
    enableButton(kButtonUpdate, true);
    enableButton(kButtonOK, true);
    if (options_.autoScan) enableButton(kButtonAutoScan, true);
  }
  // A form that keeps its device values per load takes them at its first opening.
  if (options_.deviceValuesOncePerLoad && !loadValues_) loadValues_ = readDeviceValues();
  resetFlags();
  for (PointFormBlock* block : blocks_) block->resetFlags();
  if (hasTabs()) SSTab().setTab(tab >= 0 && tab < SSTab().Tabs() ? tab : 0);

  ui::FormRef<PointForm> self(this);
  try {
    // A form without its device or file has nothing to read: that is reported, not passed over.
    if (!parentView()) throw rt::Error(91);
    if (options_.openingPoint) iPointNumber = options_.openingPoint(iPointNumber);
    // The layout step may want the point it opens on.
    formDef.PointNumber = iPointNumber;
    ShowBound(loadPointType(), iPointNumber, Mode,
              options_.pointList && (!options_.enginePointList || options_.enginePointList()));
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":ShowTheForm Error "), e, ui::Icon::Warning);
    if (self) Unload();
  }
}

void PointForm::afterPointRead() {
  if (hasTagBox()) FormFuncs::UpdatePointListTag(ComboBox(0), tagBox().Text());
  // The engine gives every box its data type's filter at each load.
  setKeyFilter(options_.scanPeriodBox, kKeyFilterUnsignedDecimal);
  if (!options_.copyPaste) lockCopyPaste();
}

void PointForm::lockCopyPaste() {
  for (int b : {int(kButtonCopy), int(kButtonPaste)}) {
    if (ui::Control* c = findControl(kCommandButton, b)) {
      c->setEnabled(false);
      c->setVisible(false);
    }
  }
}

// --- buttons ------------------------------------------------------------------

void PointForm::cmdButton_Click(int index) {
  // The buttons a form goes without do nothing, whatever the form is doing.
  if (!options_.copyPaste && (index == kButtonCopy || index == kButtonPaste)) return;
  // Without auto scan, a button 12 is one of the form's own.
  const bool ownTwelve = !options_.autoScan && index == kButtonAutoScan;
  if (busy_) {
    if (index == kButtonAutoScan && !ownTwelve && mScanMode == 1) mStopScanRequested = true;
    return;
  }
  // Another window's exchange waits for its reply: what needs the device
  // now would be refused and show as a failed read, so those buttons do
  // nothing, as while the form itself is busy.
  const bool needsDevice = index == kButtonUpdate || index == kButtonApply || (index == kButtonOK && mDataChanged);
  if (needsDevice && linkBusy()) return;
  // Nothing reaches a device whose line was lost (the buttons are disabled).
  if ((needsDevice || (index == kButtonAutoScan && !ownTwelve)) && deviceActionsLost()) return;
  const bool checked = index == kButtonOK || index == kButtonUpdate || index == kButtonApply || index == kButtonCopy ||
                       index == kButtonPaste;
  if (checked && !acceptButton(index)) return;
  ui::FormRef<PointForm> self(this);
  setBusy(true);
  runningButton_ = index;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool close = false;
  switch (index) {
    case kButtonCancel:
      if (stopEveryTick()) {
        // The tick that is running closes the form when it ends.
        mCloseRequested = true;
      } else {
        close = true;
      }
      break;
    case kButtonCopy:
    case kButtonPaste: {
      bool saved = false;
      Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true);
      break;
    }
    case kButtonAutoScan:
      if (ownTwelve) ownButtonClicked(index);
      else if (mScanMode == 1) StopAutoScan();
      else StartAutoScan();
      break;
    case kButtonOK:
    case kButtonApply:
    case kButtonUpdate:
      if (options_.ownSaveQuestion) {
        close = ownQuestionSave(index);
        if (!self) return;
        break;
      }
      [[fallthrough]];
    case kButtonTlpSelector: {
      bool saved = false;
      bool failed = false;
      close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
      if (!self) return;
      // A refused write keeps the form, its edits and Apply as they are.
      lastSaveFailed_ = failed;
      if (index != kButtonTlpSelector) afterSaveStep(index, saved);
      if (!self) return;
      if (!close && !failed) UpdateFormControls();
      else if (failed && mReadOnly) FormFuncs::SetReadOnlyControls(*this);
      break;
    }
    default: {
      bool blocks = false;
      for (PointFormBlock* block : blocks_) blocks = blocks || block->buttonClicked(index);
      if (!blocks) ownButtonClicked(index);
      break;
    }
  }
  if (!self) return;
  runningButton_ = -1;
  app::doEvents();
  if (!self) return;
  setBusy(false);
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (closeAfterButton_) {
    closeAfterButton_ = false;
    close = true;
  }
  if (close) {
    Unload();
    return;
  }
  if (options_.afterButton) options_.afterButton(index);
  if (!self) return;
  runHeldPointChange();
}

bool PointForm::ownQuestionSave(int index) {
  ui::FormRef<PointForm> self(this);
  bool saved = false;
  bool ask = false;
  if (index == kButtonApply) {
    beforeSave();
    ask = true;  // Apply saves without a question
  } else if (mDataChanged) {
    if (FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) {
      beforeSave();
      saved = true;
    }
  }
  if (!self) return false;
  bool failed = false;
  const bool close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, ask, &failed);
  if (!self) return false;
  lastSaveFailed_ = failed;
  afterSaveStep(index, saved);
  if (!self) return false;
  if (!close && !failed) UpdateFormControls();
  else if (failed && mReadOnly) FormFuncs::SetReadOnlyControls(*this);
  return close;
}

// --- point change -------------------------------------------------------------

void PointForm::ComboBox_Click(int index) {
  if (index != 0 || !options_.pointList) return;
  ui::ComboBox& list = ComboBox(0);
  if (!list.Enabled()) return;
  if (pendingClicks_ > 0) {
    ++pendingClicks_;
    return;
  }
  if (busy_) {
    // A button action is reading or writing the point shown: the change
    // waits for it, and the list shows that point until then.
    heldPoint_ = list.ListIndex();
    showCurrentPoint();
    return;
  }
  if (linkBusy()) {
    // Another window's exchange waits for its reply and would refuse the
    // read: the list shows the point the form has until the link is free,
    // then the change follows.
    heldPoint_ = list.ListIndex();
    showCurrentPoint();
    // A button action that ends meanwhile takes the held point itself; a
    // link that closes first drops the change.
    linkTurn_.whenFree(
        [this] {
          if (heldPoint_ >= 0 && !busy_) runHeldPointChange();
        },
        [this] { heldPoint_ = -1; });
    return;
  }
  ui::FormRef<PointForm> self(this);
  pendingClicks_ = 1;
  setBusy(true);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  // However the change ends (a failure inside a step included), the counter
  // starts again from nothing and the form is free: a counter left behind
  // would turn every later selection into a mere count.
  struct EndOfChange {
    ui::FormRef<PointForm>& form;
    ~EndOfChange() {
      if (!form) return;
      form->pendingClicks_ = 0;
      form->setBusy(false);
      ui::setMousePointer(*form, ui::MousePointer::Default);
    }
  } endOfChange{self};
  while (pendingClicks_ > 0) {
    leaveEveryPoint();
    bool saved = false;
    if (options_.ownSaveQuestion && mDataChanged &&
        FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes)) {
      if (!self) return;
      beforeSave();
      saved = true;
    }
    if (!self) return;
    const bool changed = Common::Common_ComboBox_Click(*this, formDef, saved, !options_.ownSaveQuestion, true);
    if (!self) return;
    // A change that did not happen had edits the device refused.
    lastSaveFailed_ = saved && !changed;
    afterSaveStep(-1, saved);
    if (!self) return;
    if (changed) {
      pointChanged();
      if (!self) return;
      UpdateFormControls();
    } else {
      // The edits of the point shown could not be saved: the form stays on it.
      showCurrentPoint();
      pendingClicks_ = 0;
      if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
    }
    if (pendingClicks_ > 0) --pendingClicks_;
    if (pendingClicks_ > 0) pendingClicks_ = 1;
  }
}

void PointForm::showCurrentPoint() {
  if (!options_.pointList) return;
  ui::ComboBox& list = ComboBox(0);
  const int current = formDef.PointNumber - 1;
  if (current < 0 || current >= list.ListCount() || list.ListIndex() == current) return;
  const bool enabled = list.Enabled();
  list.setEnabled(false);  // no Click of its own
  list.setListIndex(current);
  list.setEnabled(enabled);
}

void PointForm::runHeldPointChange() {
  const int held = heldPoint_;
  heldPoint_ = -1;
  if (held < 0 || !options_.pointList) return;
  ui::ComboBox& list = ComboBox(0);
  if (held < list.ListCount() && list.Enabled() && list.ListIndex() != held) list.setListIndex(held);
}

// --- auto scan ----------------------------------------------------------------

void PointForm::StartAutoScan() {
  if (!options_.autoScan) return;
  cmdButton(kButtonAutoScan).setCaption(kStopScanCaption);
  if (options_.copyPaste) {
    enableButton(kButtonCopy, false);
    enableButton(kButtonPaste, false);
  }
  for (int b : {int(kButtonUpdate), int(kButtonOK), int(kButtonApply)}) enableButton(b, false);
  if (options_.pointList) ComboBox(0).setEnabled(false);
  if (hasTagBox()) tagBox().setEnabled(false);
  if (ui::Frame* page = currentPageFrame()) page->setEnabled(false);
  scanLock(true);
  mCloseRequested = false;
  mStopScanRequested = false;
  mScanTimerOn = true;
  scanTimer_.setInterval(static_cast<qint64>(std::llround(static_cast<double>(app::options().autoUpdateInterval()))));
  scanTimer_.start();
  mScanMode = 1;
}

void PointForm::StopAutoScan() {
  if (!options_.autoScan) return;
  cmdButton(kButtonAutoScan).setCaption(kAutoScanCaption);
  mScanTimerOn = false;
  mCloseRequested = false;
  mStopScanRequested = false;
  scanTimer_.stop();
  // Copy is an editing command of read-only mode: it stays disabled there.
  if (options_.copyPaste) enableButton(kButtonCopy, !mReadOnly);
  enableButton(kButtonUpdate, true);
  enableButton(kButtonOK, true);
  if (options_.pointList) ComboBox(0).setEnabled(true);
  if (ui::Frame* page = currentPageFrame()) page->setEnabled(true);
  if (hasTagBox()) tagBox().setEnabled(!mReadOnly);
  mScanMode = 0;
  scanLock(false);
  // What the scan's lock gave back, read-only mode takes again.
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
}

void PointForm::scanTick() {
  if (!mScanTimerOn || mInScanTick) return;
  ui::FormRef<PointForm> self(this);
  if (ownExchangeRunning()) {
    app::singleShot(kOwnExchangeRetryMs, [self] {
      if (self) self->scanTick();
    });
    return;
  }
  // Another exchange is waiting for its reply: this tick passes, the next reads.
  if (linkBusy()) return;
  // A lost line has nothing to scan until a new connect: the scan ends.
  if (const ViewAccess* view = parentView(); view && view->ViewType() == kViewOnline && linkstate::lineLost()) {
    StopAutoScan();
    return;
  }
  mInScanTick = true;
  try {
    if (mStopScanRequested) {
      StopAutoScan();
      mInScanTick = false;
      return;
    }
    if (options_.scanRead) options_.scanRead();
    else cmdButton_Click(kButtonUpdate);
    if (!self) return;
    app::doEvents();
    if (!self) return;
  } catch (...) {
    // A failing tick ends quietly; the next one runs as usual.
    if (self) mInScanTick = false;
    return;
  }
  mInScanTick = false;
  if (mCloseRequested) Unload();
}

// --- tabs -----------------------------------------------------------------------

void PointForm::SSTab_Click() {
  FormFuncs::EnableFrames(*this);
  if (ui::Frame* page = currentPageFrame()) page->setEnabled(mScanMode != 1);
}

ui::Frame* PointForm::currentPageFrame() const {
  if (!hasTabs()) return nullptr;
  const int tab = SSTab().Tab();
  return tab < 0 ? nullptr : dynamic_cast<ui::Frame*>(findControl(QStringLiteral("frTab"), tab));
}

// --- the view -------------------------------------------------------------------

PointForm::DeviceValues PointForm::readDeviceValues() const {
  DeviceValues v;
  ViewAccess* view = parentView();
  if (!view) return v;
  v.kivType = view->KivType();
  ConfigDataStore* data = view->ConfigData();
  v.version = data ? data->KivProtocolVersion : view->KivProtocolVersion();
  // Data without a series byte (an older binary file's) leaves it 0.
  if (const DeviceIdentity* identity = data ? data->as<DeviceIdentity>() : nullptr) v.series = identity->KivSeries();
  return v;
}

qint16 PointForm::kivType() const {
  if (loadValues_) return loadValues_->kivType;
  return parentView() ? parentView()->KivType() : -1;
}

QString PointForm::protocolVersion() const {
  if (loadValues_) return loadValues_->version;
  ViewAccess* view = parentView();
  if (!view) return QStringLiteral("0.00");
  if (ConfigDataStore* data = view->ConfigData()) return data->KivProtocolVersion;
  return view->KivProtocolVersion();
}

qint16 PointForm::kivSeries() const {
  if (loadValues_) return loadValues_->series;
  return readDeviceValues().series;
}

bool PointForm::versionAtLeast(const QString& threshold) const {
  return rt::versionAtLeast(protocolVersion(), threshold);
}

bool PointForm::hasFeature(const devfamily::FlagshipFeature& feature) const {
  return devfamily::hasFeature(feature, kivType(), protocolVersion());
}

bool PointForm::isOnlineView() const { return parentView() && parentView()->ViewType() == kViewOnline; }

bool PointForm::linkBusy() const { return isOnlineView() && LinkTurn::busy(); }

// --- looks --------------------------------------------------------------------

void PointForm::enableButton(int index, bool enabled) {
  // What needs a device whose line was lost stays disabled.
  if (enabled && std::find(lostButtons_.begin(), lostButtons_.end(), index) != lostButtons_.end()) return;
  if (ui::Control* b = findControl(kCommandButton, index)) b->setEnabled(enabled);
}

void PointForm::lineLost() {
  if (!isOnlineView() || deviceActionsLost()) return;
  if (mScanMode == 1) StopAutoScan();
  stopEveryTick();
  std::vector<int> buttons{int(kButtonUpdate), int(kButtonOK), int(kButtonApply)};
  if (options_.autoScan) buttons.push_back(kButtonAutoScan);
  for (PointFormBlock* block : blocks_)
    for (int b : block->lineLost()) buttons.push_back(b);
  for (int b : buttons) enableButton(b, false);
  lostButtons_ = std::move(buttons);
}

void disableDeviceActionsOfOpenPointForms() {
  // The forms stand alone (modal) or inside the main window and the tree windows.
  std::vector<QPointer<QWidget>> widgets;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    widgets.emplace_back(top);
    for (QWidget* child : top->findChildren<QWidget*>()) widgets.emplace_back(child);
  }
  for (const QPointer<QWidget>& w : widgets)
    if (auto* form = dynamic_cast<PointForm*>(w.data())) form->lineLost();
}

void PointForm::lockKeepingTabStop(ui::TextBox& box, bool locked) {
  box.setLocked(locked);
  box.setBackColor(locked ? ui::kColorButtonFace : ui::kColorWindow);
}

ui::Label& PointForm::unitCaption(int index, int unitCode) {
  sameRow();
  return addLabel(QStringLiteral("Label"), index, QString(), bindingOf(Bind(unitCode)));
}

ui::Label& PointForm::unitText(const char* name, int index, const char* text) {
  sameRow();
  return addLabel(QString::fromLatin1(name), index, QString::fromLatin1(text));
}

void PointForm::setBusy(bool busy) {
  busy_ = busy;
  // Values the engine puts into the controls while busy are no edits.
  filling_ = busy;
}

// --- the builder ----------------------------------------------------------------

void PointForm::activeAlarmsRow(int textBox, int codeBox, int parameter, const QString& caption) {
  box(textBox, Bind::activeAlarms(parameter), caption, kDisplay);
  sameRow();
  box(codeBox, parameter, {}, kDisplay).setWidth(600);
}

ui::Frame& PointForm::rbxAlarming(int frameIndex, int firstOption, int parameter) {
  return options(frameIndex, QStringLiteral("RB&X Alarming"),
                 {{firstOption, "Disabled", {parameter, 96, 0}},
                  {firstOption + 1, "On Alarm Set", {parameter, 96, 64}},
                  {firstOption + 2, "On Alarm Clear", {parameter, 96, 32}},
                  {firstOption + 3, "On Alarm Set and Clear", {parameter, 96, 96}}});
}

ui::Frame& PointForm::enabledOrDisabled(int frameIndex, const QString& caption, int enabledOption,
                                        int disabledOption, Bits enabled) {
  const Bits disabled{enabled.parameter, enabled.mask, enabled.bits != 0 ? 0 : enabled.mask};
  return options(frameIndex, caption, {{enabledOption, "Enabled", enabled}, {disabledOption, "Disabled", disabled}});
}

void PointForm::alarmLimitRows(int firstBox, int firstParameter, AlarmLimitOrder order) {
  struct Row {
    int offset;     // of the box from firstBox
    int parameter;  // of the value from firstParameter
    const char* caption;
  };
  const int p = firstParameter;
  static constexpr const char* kLow = "Lo&w Alarm :";
  static constexpr const char* kHigh = "Hi&gh Alarm :";
  static constexpr const char* kLoLo = "&LoLo Alarm :";
  static constexpr const char* kHiHi = "&HiHi Alarm :";
  const std::array<Row, 4> limits =
      order == AlarmLimitOrder::HighestFirst
          ? std::array<Row, 4>{Row{3, p + 3, kHiHi}, Row{1, p + 2, kHigh}, Row{0, p + 1, kLow}, Row{2, p, kLoLo}}
          : std::array<Row, 4>{Row{0, p, kLow}, Row{1, p + 1, kHigh}, Row{2, p + 2, kLoLo}, Row{3, p + 3, kHiHi}};
  for (const Row& r : limits) box(firstBox + r.offset, r.parameter, QString::fromLatin1(r.caption));
  box(firstBox + 4, p + 4, QStringLiteral("&Rate Alarm :"));
  box(firstBox + 5, p + 5, QStringLiteral("Alarm &Deadband :"));
}

void PointForm::meterAlarming(int alarmingFrame, const QString& caption, int alarmingParameter, int limitsFrame,
                              const std::array<MeterAlarmLimit, 3>& highLowDeadband) {
  const int p = alarmingParameter;
  beginRow();
  optionColumn(alarmingFrame, caption,
               {{0, "Disabled", {p, 255, 0}},
                {1, "Alarm on Volume/Day", {p, 255, 1}},
                {16, "Alarm on Mass/Day", {p, 255, 2}},
                {17, "Alarm on Volume/Hour", {p, 255, 3}},
                {18, "Alarm on Mass/Hour", {p, 255, 4}}});
  borderless(beginFrame(QStringLiteral("Frame"), limitsFrame));
  static const char* const kCaptions[] = {"Hi&gh Alarm :", "Lo&w Alarm :", "Alarm &Deadband :"};
  for (size_t i = 0; i < highLowDeadband.size(); ++i) {
    box(highLowDeadband[i].box, highLowDeadband[i].parameter, QString::fromLatin1(kCaptions[i]));
    unitCaption(highLowDeadband[i].unitLabel, 911);
  }
  end();
  end();
}

void PointForm::alarmingAndRbx(int alarmingFrame, int enabledOption, Bits alarming, int rbxFrame,
                               const QString& alarmingCaption, const QString& rbxCaption) {
  enabledOrDisabled(alarmingFrame, alarmingCaption, enabledOption, enabledOption + 1, alarming);
  checks(rbxFrame, rbxCaption,
         {{0, "On Alarm Set", alarming.parameter + 2}, {1, "On Alarm Clear", alarming.parameter + 1}});
}

void PointForm::pointNumberRow(const QString& caption, int captionIndex, const QString& placeholder) {
  beginRow();
  addLabel(captionIndex < 0 ? QStringLiteral("lblPointNumber") : QStringLiteral("Label"), captionIndex, caption);
  addLabel(QStringLiteral("Label"), 2, placeholder, bindingOf(Bind::pointNumber()));
  end();
}

void PointForm::pointSelector(const QString& caption, const QString& tagCaption) {
  beginRow();
  addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(pointType()), caption);
  addTextBox(kTextBox, options_.tagBoxIndex, bindingOf(Bind(0)), tagCaption);
  end();
}

void PointForm::inputDefinitionRows(std::initializer_list<InputDefinitionRow> rows) {
  // The headings stand in the rows' own columns, above what they name: no
  // caption, "I/O Definition" over the definition boxes, nothing over their
  // "..." buttons, "Values" over the value boxes.
  ui::Label& definition = add<ui::Label>(kLabel, 10);
  definition.setCaption(QStringLiteral("I/O Definition"));
  place(definition, QStringLiteral(" "));
  sameRow();
  addLabel(kLabel, 9, QString());
  sameRow();
  addLabel(kLabel, 11, QStringLiteral("Values"));
  for (const InputDefinitionRow& in : rows) {
    box(in.definitionBox, in.definitionParameter, QString::fromLatin1(in.caption), kDisplay).setWidth(kDefinitionBoxWidth);
    sameRow();
    addCommandButton(kCommandButton, in.button, QStringLiteral("...")).setWidth(kPickerButtonWidth);
    sameRow();
    box(in.valueBox, in.valueParameter, QString()).setWidth(kValueBoxWidth);
    unitCaption(in.unitIndex, in.unit);
  }
}

void PointForm::pickPointFor(ui::TextBox& box, int list, bool undefinedAsManual) {
  if (mReadOnly) return;
  QString chosen = FormServices::PromptForTLP(parentView(), box.Text(), list, false, false);
  if (undefinedAsManual && chosen == QLatin1String("Undefined")) chosen = QStringLiteral("Manual");
  if (chosen == box.Text()) return;
  box.setText(chosen);
  mDataChanged = true;
  enableButton(kButtonApply, true);
}

bool PointForm::refusedInMeterTag(int keyAscii) {
  return keyAscii > 0 && keyAscii < 128 && meterruns::kRefusedTagCharacters.contains(QChar(keyAscii));
}

void PointForm::keepUnsignedDecimalKey(const ui::TextBox& box, int& keyAscii) {
  if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) return;
  const QString text = box.Text();
  const QString separator = FormFuncs::GetDecimalSeparator();
  for (char c : {'.', ','}) {
    if (keyAscii == c && separator == QString(QLatin1Char(c)) && !text.contains(QLatin1Char(c))) return;
  }
  keyAscii = 0;
}

void PointForm::finish() {
  endPages();
  beginRow(true);
  ui::Control& copy = addCommandButton(kCommandButton, kButtonCopy, QStringLiteral("    &Copy"));
  ui::Control& paste = addCommandButton(kCommandButton, kButtonPaste, QStringLiteral("    &Paste"));
  paste.setEnabled(false);
  if (!options_.copyPaste) {
    copy.setEnabled(false);
    copy.setVisible(false);
    paste.setVisible(false);
  }
  if (options_.autoScan) addCommandButton(kCommandButton, kButtonAutoScan, kAutoScanCaption);
  addCommandButton(kCommandButton, kButtonUpdate, QStringLiteral("    &Update"));
  addCommandButton(kCommandButton, kButtonOK, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(kCommandButton, kButtonCancel, QStringLiteral("    Cancel")).setCancel(true);
  addCommandButton(kCommandButton, kButtonApply, QStringLiteral("    &Apply")).setEnabled(false);
  end();
  fitButtonsToCaptions();
  wireStandardEvents();
}

void PointForm::fitButtonsToCaptions() {
  // The style's least button width would make the row of seven buttons
  // wider than most forms' pages, and the form as wide as its buttons: each
  // button of the row is as wide as its caption needs instead.
  for (int index : {int(kButtonCopy), int(kButtonPaste), int(kButtonAutoScan), int(kButtonUpdate), int(kButtonOK),
                    int(kButtonCancel), int(kButtonApply)}) {
    if (index == kButtonAutoScan && !options_.autoScan) continue;  // a button of the form's own
    ui::Control* button = findControl(kCommandButton, index);
    auto* push = button ? qobject_cast<QPushButton*>(button->widget()) : nullptr;
    if (!push) continue;
    QStyle* style = push->style();
    const int needed = push->fontMetrics().size(Qt::TextShowMnemonic, push->text()).width() +
                       style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
                       2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    push->setFixedWidth(needed);
  }
}

// --- the skeleton's steps -----------------------------------------------------------

void PointForm::queryUnloadStep(bool& cancel, int) {
  const bool scanning = mScanTimerOn;
  if (stopEveryTick()) {
    // The tick that is running closes the form when it ends.
    mCloseRequested = true;
    cancel = true;
  } else if (busy_) {
    // Refused while a button or a point change runs: the auto scan goes on.
    // A form that closes after its Update read closes when the read ends.
    if (options_.closeAfterUpdate && runningButton_ == kButtonUpdate) closeAfterButton_ = true;
    mScanTimerOn = scanning;
    cancel = true;
  }
}

void PointForm::unloadStep() {
  leaveEveryPoint();
  scanTimer_.stop();
  linkTurn_.cancel();
  mScanTimerOn = false;
  for (PointFormBlock* block : blocks_) block->unloadStep();
}

bool PointForm::stopEveryTick() {
  bool ticking = stopTicks();
  for (PointFormBlock* block : blocks_) ticking = block->stopTicks() || ticking;
  return ticking;
}

void PointForm::leaveEveryPoint() {
  for (PointFormBlock* block : blocks_) block->leavePoint();
  if (options_.leavePoint) options_.leavePoint();
}

qint16 PointFormBlock::selectedPoint() const { return form_.selectedPoint(); }
void PointFormBlock::enableButton(int index, bool enabled) const { form_.enableButton(index, enabled); }
bool PointFormBlock::isOnlineView() const { return form_.isOnlineView(); }
bool PointFormBlock::linkBusy() const { return form_.linkBusy(); }

// Activation enables the frames as a tab change does, keeping a scanned page locked.
void PointForm::activateStep() { SSTab_Click(); }

void PointForm::tabClicked() {
  SSTab_Click();
  for (PointFormBlock* block : blocks_) block->tabClicked();
}

qint16 PointForm::selectedPoint() const {
  const ui::ComboBox& list = ComboBox(0);
  const int i = list.ListIndex();
  const int number = i >= 0 ? list.ItemData(i) : 0;
  return static_cast<qint16>(number > 0 ? number : formDef.PointNumber);
}
