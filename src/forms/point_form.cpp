// PointForm: opening, buttons, point change, auto scan and closing of the
// tag-bound point forms, and the builder of their binding tables.
#include "forms/point_form.h"

#include "app/clock.h"
#include "dictionary/config_data_store.h"
#include "dictionary/form_utils.h"
#include "link/cls_comm.h"
#include "runtime/version_text.h"
#include "shell/program_globals.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"

#include <QLabel>
#include <QVariant>
#include <cmath>

namespace {

const QString kTextBox = QStringLiteral("TextBox");
const QString kButton = QStringLiteral("cmdButton");

// The caption of a row as written, access-key marks included.
constexpr const char* kCaptionProperty = "vantrelCaption";

const QString kAutoScanCaption = QStringLiteral("Aut&o Scan");
const QString kStopScanCaption = QStringLiteral("St&op Scan");

}  // namespace

PointForm::PointForm(const QString& name, const QString& caption, qint16 pointType, int tagBoxIndex)
    : BoundForm(name), pointType_(pointType), tagBoxIndex_(tagBoxIndex) {
  setCaption(caption);
  scanTimer_.onTimeout = [this] { scanTick(); };
}

PointForm::~PointForm() = default;

// --- opening ------------------------------------------------------------------

void PointForm::ShowTheForm(qint16 iPointNumber, qint32 Mode) {
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  setBusy(true);
  mCloseRequested = false;
  mStopScanRequested = false;
  mScanMode = 0;
  mInScanTick = false;
  mScanTimerOn = false;
  scanTimer_.stop();
  resetFlags();
  if (hasTabs()) SSTab().setTab(0);

  ui::FormRef<PointForm> self(this);
  bool loaded = false;
  try {
    layoutStep();
    formDef.PointType = FormFuncs::ParseTagProperty(ComboBox(0).Tag()).PointType;
    formDef.PointNumber = iPointNumber;
    loaded = Common::Common_Form_Load(*this, formDef, keyFilter, true);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":ShowTheForm Error "), e, ui::Icon::Warning);
    loaded = false;
  }
  if (!self) {
    ui::setScreenMousePointer(ui::MousePointer::Default);
    return;
  }
  if (loaded) {
    postLoad();
    UpdateFormControls();
    setBusy(false);
    ui::setScreenMousePointer(ui::MousePointer::Default);
    Show(Mode == 1);
  } else {
    setBusy(false);
    Unload();
  }
  ui::setScreenMousePointer(ui::MousePointer::Default);
}

void PointForm::UpdateFormControls() {
  FormFuncs::UpdatePointListTag(ComboBox(0), tagBox().Text());
  updateDerivedControls();
  enableButton(kButtonApply, false);
  mDataChanged = false;
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
}

// --- buttons ------------------------------------------------------------------

void PointForm::cmdButton_Click(int index) {
  if (busy_) {
    if (index == kButtonAutoScan && mScanMode == 1) mStopScanRequested = true;
    return;
  }
  ui::FormRef<PointForm> self(this);
  setBusy(true);
  runningButton_ = index;
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  bool close = false;
  switch (index) {
    case kButtonCancel:
      if (inTick()) {
        // The tick that is running closes the form when it ends.
        stopTickTimers();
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
      if (mScanMode == 1) StopAutoScan();
      else StartAutoScan();
      break;
    case kButtonOK:
    case kButtonApply:
    case kButtonUpdate:
    case kButtonTlpSelector: {
      bool saved = false;
      bool failed = false;
      close = Common::Common_cmdButton_Click(*this, formDef, static_cast<qint16>(index), saved, true, &failed);
      if (!self) return;
      // A refused write keeps the form, its edits and Apply as they are.
      if (!close && !failed) UpdateFormControls();
      else if (failed && mReadOnly) FormFuncs::SetReadOnlyControls(*this);
      break;
    }
    default: ownButtonClicked(index); break;
  }
  if (!self) return;
  runningButton_ = -1;
  app::doEvents();
  if (!self) return;
  setBusy(false);
  ui::setMousePointer(*this, ui::MousePointer::Default);
  if (close) {
    Unload();
    return;
  }
  runHeldPointChange();
}

// --- point change -------------------------------------------------------------

void PointForm::ComboBox_Click(int index) {
  if (index != 0) return;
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
  ui::FormRef<PointForm> self(this);
  pendingClicks_ = 1;
  setBusy(true);
  ui::setMousePointer(*this, ui::MousePointer::Hourglass);
  while (pendingClicks_ > 0) {
    leavePoint();
    bool saved = false;
    const bool changed = Common::Common_ComboBox_Click(*this, formDef, saved, true, true);
    if (!self) return;
    if (changed) {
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
  ui::setMousePointer(*this, ui::MousePointer::Default);
  setBusy(false);
}

void PointForm::showCurrentPoint() {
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
  if (held < 0) return;
  ui::ComboBox& list = ComboBox(0);
  if (held < list.ListCount() && list.Enabled() && list.ListIndex() != held) list.setListIndex(held);
}

// --- auto scan ----------------------------------------------------------------

void PointForm::StartAutoScan() {
  cmdButton(kButtonAutoScan).setCaption(kStopScanCaption);
  for (int b : {int(kButtonCopy), int(kButtonPaste), int(kButtonUpdate), int(kButtonOK), int(kButtonApply)})
    enableButton(b, false);
  ComboBox(0).setEnabled(false);
  tagBox().setEnabled(false);
  if (ui::Frame* page = currentPageFrame()) page->setEnabled(false);
  scanLock(true);
  mCloseRequested = false;
  mStopScanRequested = false;
  mScanTimerOn = true;
  scanTimer_.setInterval(static_cast<qint64>(std::llround(static_cast<double>(gAutoUpdateInterval))));
  scanTimer_.start();
  mScanMode = 1;
}

void PointForm::StopAutoScan() {
  cmdButton(kButtonAutoScan).setCaption(kAutoScanCaption);
  mScanTimerOn = false;
  mCloseRequested = false;
  mStopScanRequested = false;
  scanTimer_.stop();
  // Copy is an editing command of read-only mode: it stays disabled there.
  enableButton(kButtonCopy, !mReadOnly);
  enableButton(kButtonUpdate, true);
  enableButton(kButtonOK, true);
  ComboBox(0).setEnabled(true);
  if (ui::Frame* page = currentPageFrame()) page->setEnabled(true);
  tagBox().setEnabled(!mReadOnly);
  mScanMode = 0;
  scanLock(false);
}

void PointForm::scanTick() {
  if (!mScanTimerOn || mInScanTick) return;
  // Another exchange is waiting for its reply: this tick passes, the next reads.
  if (gComm().IsBusy()) return;
  ui::FormRef<PointForm> self(this);
  mInScanTick = true;
  try {
    if (mStopScanRequested) {
      StopAutoScan();
      mInScanTick = false;
      return;
    }
    cmdButton_Click(kButtonUpdate);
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

qint16 PointForm::kivType() const { return parentView() ? parentView()->KivType() : -1; }

QString PointForm::protocolVersion() const {
  ViewAccess* view = parentView();
  if (!view) return QStringLiteral("0.00");
  if (ConfigDataStore* data = view->ConfigData()) return data->KivProtocolVersion;
  return view->KivProtocolVersion();
}

bool PointForm::versionAtLeast(const QString& threshold) const {
  return rt::versionAtLeast(protocolVersion(), threshold);
}

bool PointForm::isOnlineView() const { return parentView() && parentView()->ViewType() == kViewOnline; }

// --- looks --------------------------------------------------------------------

QString PointForm::rowCaption(const ui::Control& control) {
  QLabel* label = control.captionLabel();
  return label ? label->property(kCaptionProperty).toString() : QString();
}

void PointForm::setRowCaption(ui::Control& control, const QString& caption) {
  QLabel* label = control.captionLabel();
  if (!label) return;
  label->setProperty(kCaptionProperty, caption);
  QString shown = caption;
  shown.remove(QLatin1Char('&'));
  label->setText(shown);
}

void PointForm::makeEditable(ui::TextBox& box) {
  box.setLocked(false);
  box.setTabStop(true);
  box.setBackColor(ui::kColorWindow);
}

void PointForm::makeDisplayOnly(ui::TextBox& box) {
  box.setLocked(true);
  box.setTabStop(false);
  box.setBackColor(ui::kColorButtonFace);
}

void PointForm::enableButton(int index, bool enabled) {
  if (ui::Control* b = findControl(kButton, index)) b->setEnabled(enabled);
}

void PointForm::setBusy(bool busy) {
  busy_ = busy;
  // Values the engine puts into the controls while busy are no edits.
  filling_ = busy;
}

// --- the builder ----------------------------------------------------------------

void PointForm::pointSelector(const QString& caption) {
  const QString t = QString::number(pointType_);
  beginRow();
  addComboBox(QStringLiteral("ComboBox"), 0, t + QStringLiteral(".999"), caption);
  addTextBox(kTextBox, tagBoxIndex_, t + QStringLiteral(".0"), QStringLiteral("&Tag :"));
  end();
}

void PointForm::beginPage(const QString& caption) {
  if (pages_ == 0) beginTabs(QStringLiteral("SSTab"), 0);
  beginTab(caption);
  beginFrame(QStringLiteral("frTab"), pages_);
  ++pages_;
}

void PointForm::endPage() {
  end();  // the page's frame
  end();  // the tab page
}

ui::TextBox& PointForm::box(int index, const QString& tag, const QString& caption, int style) {
  ui::TextBox& b = addTextBox(kTextBox, index, tag, caption);
  if (!caption.isEmpty()) setRowCaption(b, caption);
  if (style & kDisplay) makeDisplayOnly(b);
  if (style & kHidden) b.setVisible(false);
  return b;
}

ui::Frame& PointForm::options(int frameIndex, const QString& caption, std::initializer_list<Option> buttons,
                              const QString& frameName) {
  ui::Frame& frame = beginFrame(frameName, frameIndex, caption);
  beginRow();
  for (const Option& o : buttons)
    addOptionButton(QStringLiteral("OptionButton"), o.index, o.tag ? QString::fromLatin1(o.tag) : QString(),
                    QString::fromLatin1(o.caption));
  end();
  end();
  return frame;
}

ui::Frame& PointForm::checks(int frameIndex, const QString& caption, std::initializer_list<Option> boxes) {
  ui::Frame& frame = beginFrame(QStringLiteral("Frame"), frameIndex, caption);
  beginRow();
  for (const Option& o : boxes)
    addCheckBox(QStringLiteral("CheckBox"), o.index, QString::fromLatin1(o.tag), QString::fromLatin1(o.caption));
  end();
  end();
  return frame;
}

void PointForm::finish() {
  if (pages_ > 0) end();  // the tab control
  beginRow(true);
  addCommandButton(kButton, kButtonCopy, QStringLiteral("    &Copy"));
  addCommandButton(kButton, kButtonPaste, QStringLiteral("    &Paste")).setEnabled(false);
  addCommandButton(kButton, kButtonAutoScan, kAutoScanCaption);
  addCommandButton(kButton, kButtonUpdate, QStringLiteral("    &Update"));
  addCommandButton(kButton, kButtonOK, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(kButton, kButtonCancel, QStringLiteral("    Cancel")).setCancel(true);
  addCommandButton(kButton, kButtonApply, QStringLiteral("    &Apply")).setEnabled(false);
  end();
  wirePointForm();
}

void PointForm::wireBox(ui::TextBox& box) {
  wireTextBox(box);  // select on focus, validation
  ui::TextBox* b = &box;
  const int index = box.Index();
  box.KeyPress = [this, b, index](int& key) {
    if (filterKey(index, key)) return;
    const qint16 mode = index >= 0 && index < static_cast<int>(keyFilter.size()) ? keyFilter[static_cast<size_t>(index)] : 0;
    key = Common::FilterNumericKey(*b, key, mode);
  };
  box.Change = [this, index] {
    if (marksChange(index)) SetDataChanged();
  };
}

void PointForm::wirePointForm() {
  for (ui::TextBox* b : controlArray<ui::TextBox>(kTextBox)) wireBox(*b);
  for (ui::CommandButton* b : controlArray<ui::CommandButton>(kButton)) {
    const int index = b->Index();
    b->Click = [this, index] { cmdButton_Click(index); };
  }
  for (ui::OptionButton* o : controlArray<ui::OptionButton>(QStringLiteral("OptionButton"))) {
    const int index = o->Index();
    o->Click = [this, index] {
      SetDataChanged();
      optionClicked(index);
    };
  }
  for (ui::CheckBox* c : controlArray<ui::CheckBox>(QStringLiteral("CheckBox"))) {
    const int index = c->Index();
    c->Click = [this, index] {
      SetDataChanged();
      checkBoxClicked(index);
    };
  }
  ComboBox(0).Click = [this] { ComboBox_Click(0); };
  if (hasTabs()) SSTab().Click = [this] { SSTab_Click(); };
  // Activation enables the frames as a tab change does, keeping a scanned page locked.
  Form_Activate = [this] { SSTab_Click(); };
  Form_QueryUnload = [this](bool& cancel, int) {
    stopTickTimers();
    if (inTick()) {
      mCloseRequested = true;
      cancel = true;
    } else if (busy_) {
      cancel = true;
    }
  };
  Form_Unload = [this](bool&) {
    leavePoint();
    scanTimer_.stop();
    mScanTimerOn = false;
    mParentView.reset();
  };
}
