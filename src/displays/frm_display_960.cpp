// The display window: its opening by mode, its set-up, activation, layout
// and closing, clearing a display, and the run mode's reads, value cache,
// expressions and auto scan.
#include "displays/frm_display_960.h"

#include "db/file_lock.h"
#include "ui/toolbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QPointer>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "app/clock.h"
#include "chart/trend_chart.h"
#include "app/program_files.h"
#include "app/program_options.h"
#include "app/program_session.h"
#include "db/scratch.h"
#include "device/device_link_facts.h"
#include "device/kiv_user_program_db.h"
#include "device/user_display_source.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_display_tables.h"
#include "displays/display_run_state.h"
#include "displays/display_catalogue.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_file.h"
#include "db/whole_file.h"
#include "formkit/form_def.h"
#include "formkit/form_services.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "shell/shell_services.h"
#include "shell/screen_access.h"
#include "shell/tree_window.h"
#include "displays/shared_windows.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/percent_scroll_area.h"
#include "ui/twip_canvas.h"
#include "views/views.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "runtime/line_break.h"

namespace {

constexpr qint16 kDisplayFileFunction = 56;
constexpr qint16 kDeviceDisplayFunction = 68;
constexpr int kEditAccessLevel = 5;
constexpr qint16 kModeShown = 0, kModeAutoScan = 1, kModeEditing = 2;
constexpr int kExprVisible = 1, kExprEnabled = 2, kExprExpression = 3;
// The button bar, right to left: Apply, Close, Update, Auto Scan, Edit, Print.
constexpr int kApply = 2, kClose = 0, kUpdate = 3, kAutoScan = 12, kEdit = 11, kPrint = 13;
constexpr int kButtonOrder[] = {kPrint, kEdit, kAutoScan, kUpdate, kClose, kApply};
// A chart keeps the last 120 reads and, when full, moves on by 30.
constexpr int kChartSeries = 4, kChartPoints = 120, kChartShift = 30;

// The display window as a window of its view: the tree's closing asks it to
// close, which a read or a tick carries out when it ends.
class DisplayViewWindow : public ViewWindow {
 public:
  explicit DisplayViewWindow(frmDisplay960* form) : form_(form) {}
  QString windowName() const override { return QString::fromLatin1(frmDisplay960::kName); }
  std::shared_ptr<clsView> parentView() const override { return form_ ? form_->parentClsView() : nullptr; }
  bool unload() override { return !form_ || form_->Unload(); }
  bool loaded() const override { return static_cast<bool>(form_); }

 private:
  ui::FormRef<frmDisplay960> form_;
};

// One of the window's flags raised for an operation and put back as it was on
// every way out of it, error paths included (a nested operation leaves it
// raised for the outer one); a window deleted meanwhile is left alone.
class RaisedFlag {
 public:
  RaisedFlag(frmDisplay960* form, bool& flag) : form_(form), flag_(&flag), before_(flag) { flag = true; }
  ~RaisedFlag() {
    if (form_) *flag_ = before_;
  }
  Q_DISABLE_COPY(RaisedFlag)
  bool wasRaised() const { return before_; }

 private:
  QPointer<frmDisplay960> form_;
  bool* flag_;
  bool before_;
};

const QString kSaveAsCaption = QStringLiteral("&Save As");

QString buttonCaption(int index) {
  switch (index) {
    case kPrint: return QStringLiteral("&Print");
    case kEdit: return QStringLiteral("&Edit");
    case kAutoScan: return QStringLiteral("Aut&o Scan");
    case kUpdate: return QStringLiteral("    &Update");
    case kClose: return QStringLiteral("&Close");
    default: return QStringLiteral("    &Apply");
  }
}

}  // namespace

frmDisplay960::frmDisplay960(std::shared_ptr<DisplayWindowMembers> members)
    : BoundForm(QString::fromLatin1(kName), -1,
                BoundFormSteps{.pauseAsked = [this] { return mAskedToPauseAuto; }}),
      members_(std::move(members)) {
  setAttribute(Qt::WA_DeleteOnClose, true);
  buildToolbars();
  scroll_ = new ui::PercentScrollArea(this);
  scroll_->setObjectName(QStringLiteral("pbCanvasArea"));
  canvas_ = std::make_unique<UserDisplayCanvas>(nullptr);
  canvas_->canvas()->setObjectName(QStringLiteral("pbCanvas"));
  // The canvas fills the window beside the bars: a drop anywhere there lands where it is let go.
  scroll_->setWidget(canvas_->canvas(), true);
  formLayout()->setContentsMargins(0, 0, 0, 0);
  formLayout()->addWidget(toolbar_, 0, 0, 1, -1);
  formLayout()->addWidget(tools_, 1, 0, 1, -1);
  // The point list takes the object tool bar's place in run mode.
  buildPointList();
  formLayout()->addWidget(pointBar_, 1, 0, 1, -1);
  // The canvas takes all the room the window gives it; a display larger
  // than the window scrolls.
  scroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  formLayout()->addWidget(scroll_, 2, 0, 1, -1);
  formLayout()->setRowStretch(2, 1);
  formLayout()->setColumnStretch(0, 1);
  // The reading feedback over the canvas's place.
  beginRow();
  lbReadingDisplay_ = &addLabel(QStringLiteral("lbReadingDisplay"), -1, QStringLiteral("Reading display from device"));
  progressBar_ = &addProgressBar(QStringLiteral("ProgressBar"));
  end();
  lbReadingDisplay_->setVisible(false);
  progressBar_->setVisible(false);
  buildButtonBar();
  // The editing: the canvas objects' mouse and, beside the canvas, the property frame.
  // The editor's keys and Esc let go reach the window before its controls.
  setKeyPreview(true);
  editor_ = std::make_unique<DisplayEditorMouse>(*this);
  editor_->attachToolbox(tools_);
  Form_KeyDown = [this](int key, int shift) { return editor_->previewKeyDown(key, shift); };
  Form_KeyUp = [this](int key, int shift) { editor_->previewKeyUp(key, shift); };
  properties_ = std::make_unique<DisplayPropertyGrid>(*this);
  // The property frame floats over the canvas, where the user moves it.
  QWidget* frame = properties_->frProperties().widget();
  formLayout()->removeWidget(frame);
  frame->setParent(this);
  frame->setAutoFillBackground(true);
  frame->setVisible(false);
  editor_->selectionChanged = [this] { properties_->ShowProperties(editor_->currentObject()); };
  editor_->geometryChanged = [this] { properties_->ShowProperties(editor_->currentObject(), true); };
  attachEditorToolbar();
  timer1_.onTimeout = [this] { Timer1_Timer(); };
  resize(ui::twipsToPixels(9600), ui::twipsToPixels(7200));
  setUp();
}

frmDisplay960::~frmDisplay960() { removeOwnFiles(); }

void frmDisplay960::buildToolbars() {
  editorBar_ = std::make_unique<ui::Toolbar>(QStringLiteral("Toolbar"), this);
  toolbar_ = editorBar_->qtoolbar();
  // The faces read as their keys.
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  struct Button {
    const char* key;
    const char* tip;
  };
  using Style = ui::ToolbarButton::Style;
  struct EditorButton {
    const char* key;  // none: a separator
    const char* tip;
    Style style;
  };
  static const EditorButton editor[] = {{"New", "New Display", Style::Default},
                                        {"Open", "Open Display File", Style::Default},
                                        {"Save", "Save Display to File", Style::Default},
                                        {nullptr, nullptr, Style::Default},
                                        {"Test", "Test", Style::Default},
                                        {nullptr, nullptr, Style::Default},
                                        {"Align", "Align Lefts", Style::DropDown},
                                        {"Size", "Size to Widest", Style::DropDown},
                                        {"Vspace", "Make Vertical Spacing Equal", Style::DropDown},
                                        {"Hspace", "Make Horizontal Spacing Equal", Style::DropDown},
                                        {"OtherTools", "Other Tools", Style::DropDown},
                                        {"Lock", "Lock Controls", Style::Check}};
  int picture = 0;
  for (const EditorButton& b : editor) {
    if (!b.key) {
      editorBar_->addButton(0, QString());
      continue;
    }
    ui::ToolbarButton& button = editorBar_->addButton(++picture, QString::fromLatin1(b.tip));
    button.setKey(QString::fromLatin1(b.key));
    button.action()->setText(QString::fromLatin1(b.key));
    button.setStyle(b.style);
    // The editor's commands come with the editor; the lock works now.
    button.setEnabled(false);
  }
  editorBar_->Buttons(QStringLiteral("Test")).setEnabled(true);
  ui::ToolbarButton& lock = editorBar_->Buttons(QStringLiteral("Lock"));
  lock.setEnabled(true);
  // Pressed is locked, however the button came to be pressed.
  QObject::connect(lock.action(), &QAction::toggled, this, [this, &lock](bool down) {
    members_->mControlsLocked = down;
    lock.setToolTipText(down ? QStringLiteral("Unlock Controls") : QStringLiteral("Lock Controls"));
  });
  editorBar_->ButtonClick = [this](int index) { Toolbar_ButtonClick(editorBar_->Buttons(index).Key()); };
  tools_ = new QToolBar(this);
  tools_->setObjectName(QStringLiteral("tbarTools"));
  static const Button kinds[] = {{"TabControl", "Tab Control"}, {"Frame", "Frame"},       {"Label", "Label"},
                                 {"TextBox", "Text Box"},       {"OptionButton", "Option Button"},
                                 {"CheckBox", "Check Box"},     {"ComboBox", "Combo Box"}, {"Line", "Line"},
                                 {"Rectangle", "Rectangle"},    {"Oval", "Oval"},         {"Image", "Picture"},
                                 {"Chart", "Chart"},            {"CommandButton", "Button"}};
  for (const Button& b : kinds) {
    QAction* a = tools_->addAction(QString::fromLatin1(b.tip));
    a->setObjectName(QString::fromLatin1(b.key));
    a->setToolTip(QString::fromLatin1(b.tip));
    a->setEnabled(false);
  }
}

QAction* frmDisplay960::toolbarButton(const QString& key) const {
  if (ui::ToolbarButton* b = editorBar_->findButton(key)) return b->action();
  for (QToolBar* bar : {tools_})
    for (QAction* a : bar->actions())
      if (a->objectName() == key) return a;
  return nullptr;
}

void frmDisplay960::buildButtonBar() {
  beginRow(true);
  for (int index : kButtonOrder) {
    ui::CommandButton& b = addCommandButton(controlarray::kCommandButton, index, buttonCaption(index));
    // A hidden button keeps its place in the bar.
    QSizePolicy policy = b.widget()->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    b.widget()->setSizePolicy(policy);
    b.Click = [this, index] { cmdButton_Click(index); };
  }
  end();
}

void frmDisplay960::setUp() {
  mFormUnloading = false;
  mScriptFunctions = std::make_shared<clsScriptFunctions>();
  mScriptFunctions->mParentView = mParentView;
  mScriptFunctions->Display = this;
  engine_.Reset();
  engine_.setLimits(DisplayScriptLimits());
  engine_.AddObject(kScriptObjectName, mScriptFunctions);
  for (const QString& piece : displayModuleFunctions()) engine_.AddForwardingCode(piece);
  engine_.AddModule(kCommonModule);
  engine_.AddCodeToModule(kCommonModule, QStringLiteral("Function VANTREL960CommonFunction()\r\nEnd Function"));
  // The property catalogue of display.mdb; a catalogue that cannot be read
  // goes to the opener, which reports it.
  doc_ = std::make_unique<UserDisplayDocument>(DisplayCatalogue::LoadObjectPropertyDefs(app::files().displayDbFile()));
  mDisplayMode = -1;
  QAction* lock = toolbarButton(QStringLiteral("Lock"));
  lock->setChecked(members_->mControlsLocked);
  lock->setToolTip(members_->mControlsLocked ? QStringLiteral("Unlock Controls") : QStringLiteral("Lock Controls"));
}

std::shared_ptr<clsView> frmDisplay960::parentClsView() const { return std::dynamic_pointer_cast<clsView>(mParentView); }

void frmDisplay960::IsReport(bool isReport) {
  doc_->mIsReport = isReport;
  toolbarButton(QStringLiteral("New"))->setToolTip(isReport ? QStringLiteral("New Report") : QStringLiteral("New Display"));
  toolbarButton(QStringLiteral("Open"))->setToolTip(isReport ? QStringLiteral("Open Report File") : QStringLiteral("Open Display File"));
  toolbarButton(QStringLiteral("Save"))->setToolTip(isReport ? QStringLiteral("Save Report to File") : QStringLiteral("Save Display to File"));
}

bool frmDisplay960::isReport() const { return doc_->mIsReport; }

QString frmDisplay960::DisplayKindText() const { return doc_->DisplayKindText(); }

// ------------------------------------------------------------ activation --

void frmDisplay960::activateStep() {
  if (!members_->activatedBefore) {
    members_->mToolbarHeight = toolbar_->isVisible() ? toolbar_->height() : 0;
    members_->activatedBefore = true;
  }
  if (!viewWindow_) {
    viewWindow_ = std::make_shared<DisplayViewWindow>(this);
    registerViewWindow(viewWindow_);
  }
  if (const std::shared_ptr<clsView> view = parentClsView()) gViews().ActiveView(view);
  programRegistry().EnableMenuItems();
}

void frmDisplay960::resizeEvent(QResizeEvent* event) {
  BoundForm::resizeEvent(event);
  if (isMinimized()) return;
  if (properties_ && properties_->frProperties().widget()->isVisibleTo(this)) properties_->placePane();
}

// ------------------------------------------------------------ the modes --

void frmDisplay960::showEditing(bool editing) {
  toolbar_->setVisible(editing);
  tools_->setVisible(editing);
  if (editing) pointBar_->setVisible(false);
  properties_->frProperties().widget()->setVisible(editing);
  if (editing) properties_->placePane();
}

void frmDisplay960::showCanvas() {
  canvas_->show(*doc_);
  DisplayRunState::ArrangeZOrder(*doc_, *canvas_);
  editor_->attach();
  connectRunModeControls();
}

void frmDisplay960::connectRunModeControls() {
  // Only the user's typing counts: the values the window writes in do not.
  for (QLineEdit* box : canvas_->canvas()->findChildren<QLineEdit*>()) {
    const QString key = box->objectName();
    if (!doc_->objectOfKey(key)) continue;
    connect(box, &QLineEdit::textEdited, this, [this, key] {
      if (mDisplayMode == kModeEditing) return;
      if (mAutoScanOn) askToPauseAuto();
      RunModeControlChanged(key);
    });
    connect(box, &QLineEdit::editingFinished, this, [this, key, box] {
      if (box->isModified() && TextBox_Validate(key)) box->setFocus();
    });
    if (QPushButton* picker = canvas_->tlpButton(key))
      connect(picker, &QPushButton::clicked, this, [this, key] { cmdTlpButton_Click(key); });
  }
  for (QComboBox* combo : canvas_->canvas()->findChildren<QComboBox*>()) {
    const QString key = combo->objectName();
    if (!doc_->objectOfKey(key)) continue;
    connect(combo, &QComboBox::activated, this, [this, key] {
      if (mDisplayMode != kModeEditing) RunModeControlChanged(key);
    });
  }
}

void frmDisplay960::RunModeControlChanged(const QString& objectKey) {
  if (mDisplayMode == kModeEditing) return;
  // A change the user makes while a read waits for the device counts once the read has ended.
  if (mWaitingForValues) {
    if (!objectKey.isEmpty() && !mChangedWhileWaiting.contains(objectKey)) mChangedWhileWaiting << objectKey;
    return;
  }
  if (mUpdatingControls) return;
  if (!objectKey.isEmpty()) {
    if (refuseEntry(objectKey)) return;
    RaisedFlag updating(this, mUpdatingControls);
    UpdateDependentObjects(objectKey);
    if (!mDataChanged) mChangedObjects.clear();
    if (!mChangedObjects.contains(objectKey)) mChangedObjects << objectKey;
  }
  mDataChanged = true;
  cmdButton(kApply).setEnabled(true);
}

void frmDisplay960::UpdateDependentObjects(const QString& objectKey) {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  if (!o || o->Tag.isEmpty() || !mParameterData || mParameterData->empty()) return;
  const TagProperty t = FormFuncs::ParseTagPropertyOrThrow(o->Tag);
  const std::optional<ParameterKey> row = tlpOfTag(o->Tag);
  if (!row || (row->PointType == 0 && row->PointNumber == 0 && row->Parameter == 0)) return;
  const QString tlp = tlpText(row->PointType, row->PointNumber, row->Parameter);
  const ParameterDataCache::Row* cached = mParameterData->find(tlp);
  if (!cached) return;
  // The parameter's 16 bits, unsigned: a value above 32767 keeps its high bit.
  const auto bits16 = [](double v) { return static_cast<quint16>(static_cast<qint64>(std::llround(v)) & 0xFFFF); };
  const quint16 current = bits16(rt::val(cached->Value.toString()));
  const bool masked = t.NumFields >= 4 && t.Mask != 255;
  const quint16 mask = bits16(t.Mask), value = bits16(t.Value);
  QWidget* w = canvas_->control(objectKey);
  QString text;
  if (o->ControlName == QLatin1String("OptionButton")) {
    text = QString::number(masked ? quint16(value | (current & ~mask)) : value);
  } else if (o->ControlName == QLatin1String("CheckBox")) {
    const auto* box = qobject_cast<QAbstractButton*>(w);
    const bool checked = box && box->isChecked();
    if (!masked) text = checked ? QString::number(value) : QStringLiteral("0");
    else text = QString::number(checked ? quint16(value | (current & ~mask)) : quint16(current & ~mask));
  } else if (o->ControlName == QLatin1String("CommandButton")) {
    text = mButtonValues.value(objectKey, o->Values.value(QStringLiteral("ButtonValue")));
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    text = combo->currentData().toString();
  } else {
    return;
  }
  mParameterData->set(tlp, script::Value(text));
  EvaluateExpression(true);
}

void frmDisplay960::PostReadFormData() {
  cmdButton(kApply).setEnabled(false);
  mDataChanged = false;
  mChangedObjects.clear();
  if (!mReadOnly) return;
  // A display opened read-only takes no entries.
  for (const DisplayObjectRecord& o : doc_->mObjects) {
    QWidget* w = canvas_->control(o.key());
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
      w->setEnabled(false);
  }
}

void frmDisplay960::refreshCanvas() {
  // The canvas takes the size its objects need (UserDisplayCanvas::show).
  showCanvas();
}

bool frmDisplay960::focusChainStep(bool next) {
  return mDisplayMode == kModeEditing && properties_->gridNav(next);
}

void frmDisplay960::EnterEditMode() {
  timer1_.stop();
  mAutoScanOn = false;
  canvas_->canvas()->setFocus();
  mDisplayMode = kModeEditing;
  editor_->ClearSelection();
  showEditing(true);
  SetModeButtons();
  // The objects go back to their edit-time state, as the document holds them.
  showCanvas();
  for (QLineEdit* box : canvas_->canvas()->findChildren<QLineEdit*>()) box->setContextMenuPolicy(Qt::NoContextMenu);
  properties_->ShowProperties(QString(), true);
}

std::optional<QString> frmDisplay960::buttonValueOf(const QString& objectKey) {
  DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  if (!o) return std::nullopt;
  ui::FormRef<frmDisplay960> self(this);
  clsScriptFunctions& f = *mScriptFunctions;
  const script::Engine::SharedBudget budget(engine_);
  try {
    f.This = script::Value(0);
    if (const std::optional<ParameterKey> row = tlpOfTag(o->Tag); row && mParameterData)
      if (const ParameterDataCache::Row* cached = mParameterData->find(tlpText(row->PointType, row->PointNumber, row->Parameter)))
        f.This = cached->Value;
    f.ThisTLP = o->Tag;
    f.ThisObject = o->key();
    f.CurrentObjectId = o->ObjectNumber;
    f.CurrentExprType = kExprExpression;
    const script::Value v = EvaluateDisplayExpression(engine_, o->Values.value(QStringLiteral("Expression")).trimmed());
    if (!self) return std::nullopt;
    const QString value = v.isNull() ? QString() : v.toString();
    // Kept beside the record: a save still writes the designed value.
    mButtonValues.insert(o->key(), value);
    return value;
  } catch (const script::ScriptError& e) {
    if (self) ui::msgBox(ExpressionErrorMessage(e, scriptDisplayName(), o->ControlName, o->ControlIndex, QStringLiteral("Expression")),
                         ui::Buttons::OK, ui::Icon::None);
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    if (self) tellOutOfMemory();
    return std::nullopt;
  } catch (const rt::Error& e) {
    if (!self) return std::nullopt;
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(": EvaluateExpression Error "), e);
    return std::nullopt;
  }
}

qint16 frmDisplay960::writeValues(const ParameterList& list) {
  const std::shared_ptr<ViewAccess> view = mParentView;
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config || read_.busy()) return -1;
  app::LongOperationRun run(read_);
  return FormFuncs::tellWriteFailure(config->WriteValues(list));
}

void frmDisplay960::SetModeButtons() {
  cmdButton(kAutoScan).setCaption(QStringLiteral("Aut&o Scan"));
  if (mDisplayMode == kModeEditing) {
    for (int index : kButtonOrder) cmdButton(index).setVisible(false);
    return;
  }
  if (mDisplayMode != kModeShown && mDisplayMode != kModeAutoScan) return;
  ui::CommandButton& edit = cmdButton(kEdit);
  edit.setEnabled(true);
  edit.setCaption(mDisplayFromDevice ? kSaveAsCaption : QStringLiteral("&Edit"));
  // Edit and Save As from access level 5, never on a display opened read-only.
  edit.setVisible(app::session().accessLevel() >= kEditAccessLevel && !mReadOnly);
  for (int index : {kAutoScan, kUpdate, kApply, kClose, kPrint}) cmdButton(index).setVisible(true);
  // Apply follows a changed value.
  cmdButton(kPrint).setEnabled(true);
  cmdButton(kApply).setEnabled(false);
  cmdButton(kUpdate).setEnabled(true);
  cmdButton(kAutoScan).setEnabled(true);
  cmdButton(kClose).setEnabled(true);
}

void frmDisplay960::EditDisplay() {
  // Never from auto scan (the button is disabled then), nor for a user the
  // button is not shown to.
  if (mDisplayMode != kModeShown || mAutoScanOn) return;
  if (mReadOnly || app::session().accessLevel() < kEditAccessLevel) return;
  EnterEditMode();
}

void frmDisplay960::TestDisplay() {
  if (mDisplayMode != kModeEditing) return;
  // The values come from the window's own view; without one the display stays in the editor.
  if (!mParentView) {
    ui::msgBox(QStringLiteral("Test needs a device or a configuration file to read the ") + DisplayKindText() +
                   QStringLiteral("'s values from."),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  canvas_->canvas()->setFocus();
  showEditing(false);
  mDisplayMode = kModeShown;
  SetModeButtons();
  ui::FormRef<frmDisplay960> self(this);
  ShowTheForm(1);
  // A close asked while the display was read is carried out now.
  if (self) closeIfAsked();
}

void frmDisplay960::SaveDisplayAs() {
  qint16 kind = 0;
  const QString path = programRegistry().selectSaveAsFile(QStringLiteral("DISPLAY"), kind, QString());
  if (path.isEmpty()) return;
  try {
    QFile from(members_->mDisplayFileName);
    if (!from.open(QIODevice::ReadOnly)) throw rt::Error(rt::kPathFileAccessError, from.errorString());
    const QByteArray bytes = from.readAll();
    from.close();
    // The copy is written whole under a temporary name and takes the chosen
    // name only at the end: a failure keeps an older file there.
    db::WholeFile file(path);
    QFile to(file.path());
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate) || to.write(bytes) != bytes.size() || !to.flush())
      throw rt::Error(rt::kPathFileAccessError, to.errorString());
    to.close();
    file.commit();
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral("Error ") + QString::number(e.number()) + rt::kCrLf + e.description() +
                   QStringLiteral("\r\nSave ") + DisplayKindText() + QStringLiteral(" to file FAILED."),
               ui::Buttons::OK, ui::Icon::Warning);
  }
}

void frmDisplay960::NewDisplay() { startNewDocument(QStringLiteral("Display Editor")); }

void frmDisplay960::startNewDocument(const QString& caption) {
  timer1_.stop();
  setCaption(caption);
  mDisplayMode = kModeEditing;
  ClearDisplay(false);
  showEditing(true);
  SetModeButtons();
  showCanvas();
  properties_->ShowProperties(QString(), true);
}

void frmDisplay960::NewReport() { startNewDocument(QStringLiteral("Custom EFM Report Editor")); }

bool frmDisplay960::ViewDisplayFromFile(const QString& sFile, qint16 iPointNumber) {
  if (mTickBusy) return false;
  ui::FormRef<frmDisplay960> self(this);
  // A file opened over a display being edited: its changes are offered to be saved first.
  if (!mOpeningDisplay && members_->mDisplayChanged) {
    if (AskToSaveDisplay() == 2 || !self) return false;
  }
  bool nested = false;
  bool shown = false;
  try {
    // Shown as the last step of a device display's read: a close asked
    // during that read stays asked.
    RaisedFlag opening(this, mOpeningDisplay);
    nested = opening.wasRaised();
    if (!nested) mUnloadRequested = false;
    std::shared_ptr<db::FileLock> held;
    if (!lockDisplayFile(sFile, held) || !self) return false;
    timer1_.stop();
    mAutoScanOn = false;
    ClearDisplay(false);
    // The emptied display is no longer the file opened before, whatever this read gives.
    holdDisplayFile(QString());
    members_->mDisplayChanged = false;
    showEditing(false);
    mDisplayMode = kModeShown;
    SetModeButtons();
    if (!QFileInfo(sFile).isWritable() && !mDisplayFromDevice) cmdButton(kEdit).setVisible(false);
    const bool read = ReadDisplayFromFile(*doc_, sFile, deviceFactsOf(parentView()));
    if (!self) return false;
    SetPointListTag();
    // A text display read up to a line it could not take shows the objects
    // read before it (the message said where it stopped); it is not taken
    // for the file, so that no save proposes to write the part over the whole.
    bool partial = false;
    if (!read && doc_->mObjectCount > 1) {
      QFile file(sFile);
      partial = file.open(QIODevice::ReadOnly) && DetectDisplayFormat(file.read(260)) == DisplayFileFormat::Text1;
    }
    if (!nested) setCaption(read || partial ? fileCaption(sFile) : DisplayKindText());
    if (read || partial) {
      if (read) holdDisplayFile(sFile);
      members_->mDisplayChanged = false;
      // Read is shown: a display the user chose to see without values too.
      ShowTheForm(iPointNumber);
      if (!self) return false;
      shown = true;
    }
  } catch (const rt::Error& e) {
    if (!self) return false;
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(":ViewDisplayFromFile Error "), e);
    shown = false;
  } catch (const std::bad_alloc&) {
    if (!self) return false;
    ui::msgBox(QStringLiteral("The ") + DisplayKindText() + QStringLiteral(" file ") + QFileInfo(sFile).fileName() +
                   QStringLiteral(" needs more memory than the computer can give and was not shown."),
               ui::Buttons::OK, ui::Icon::Warning);
    shown = false;
  }
  if (!self) return false;
  if (!nested) closeIfAsked();
  return shown;
}

QString frmDisplay960::fileCaption(const QString& path) const {
  QString caption = DisplayKindText() + QStringLiteral(" - ") + QFileInfo(path).fileName();
  const DisplayDeviceFacts facts = deviceFactsOf(parentView());
  if (!facts.stationName.isEmpty()) caption += QStringLiteral(" - ") + facts.stationName;
  return caption;
}

DisplayWindowMembers::~DisplayWindowMembers() {
  for (const QString& f : cachedDisplayFiles) QFile::remove(f);
}

QString frmDisplay960::keepDisplayBytes(const QByteArray& bytes, bool own) {
  // The display's bytes in a file of this window's own, in the private folder.
  const QString path = writePrivateFile(QStringLiteral("displayXXXXXX.tmp"), bytes);
  if (own) ownFiles_ << path;
  return path;
}

bool frmDisplay960::ViewDisplayFromKiv(qint16 iDisplayNumber, qint16 iPointNumber) {
  if (mTickBusy) {
    mStopScanRequested = true;
    return false;
  }
  if (mOpeningDisplay) return false;
  ui::FormRef<frmDisplay960> self(this);
  mUnloadRequested = false;
  const bool shown = readAndShowFromKiv(iDisplayNumber, iPointNumber);
  if (!self) return false;
  closeIfAsked();
  return shown;
}

bool frmDisplay960::readAndShowFromKiv(qint16 iDisplayNumber, qint16 iPointNumber) {
  ui::FormRef<frmDisplay960> self(this);
  const std::shared_ptr<ViewAccess> view = mParentView;
  RaisedFlag opening(this, mOpeningDisplay);
  bool shown = false;
  try {
    timer1_.stop();
    mAutoScanOn = false;
    ClearDisplay(false);
    showEditing(false);
    cmdButton(kEdit).setVisible(false);
    mDisplayMode = kModeShown;
    ConfigSource* config = view ? view->Config() : nullptr;
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    if (!config || !data) throw rt::Error(rt::kObjectNotSet);
    CachedDisplays* cached = data->as<CachedDisplays>();
    // The cache is kept by device and number: two devices' display 5 never mix.
    const QString cacheKey = QString::number(reinterpret_cast<quintptr>(data)) + QLatin1Char(':') + QString::number(iDisplayNumber);
    QString path;
    if (cached && cached->IsCachedDisplay(iDisplayNumber) && QFile::exists(members_->cachedDisplayFiles.value(cacheKey)))
      path = members_->cachedDisplayFiles.value(cacheKey);
    QByteArray bytes;
    bool fromDevice = false;
    // Otherwise the copy the user-program database keeps for this device.
    // A copy that cannot be read is said, and the device is read instead.
    const auto kept = [&] {
      const UserProgramDbSupport::CacheStep step = UserProgramDbSupport::UserProgramDbDisplayGet(*view, iDisplayNumber, bytes);
      if (step.failure) FormFuncs::tellFailure(&*step.failure);
      return step.done;
    };
    if (path.isEmpty() && kept() && !bytes.isEmpty()) {
      if (!self) return false;
      const QString copy = keepDisplayBytes(bytes, false);
      UserDisplayDocument probe(DisplayCatalogue::LoadObjectPropertyDefs(app::files().displayDbFile()));
      if (ReadDisplayFromFile(probe, copy, deviceFactsOf(view.get()))) {
        path = copy;
      } else {
        // A copy that does not show: forget it and read the device again.
        QFile::remove(copy);
        if (cached && cached->IsCachedDisplay(iDisplayNumber)) cached->CachedDisplayRemove(iDisplayNumber);
        FormFuncs::tellFailure(UserProgramDbSupport::UserProgramDbDisplayDelete(*view, iDisplayNumber).failure);
      }
    }
    if (!self) return false;
    if (path.isEmpty()) {
      UserDisplaySource* source = config->as<UserDisplaySource>();
      if (!source) throw rt::Error(rt::kObjectDoesNotSupport);
      lbReadingDisplay_->setVisible(true);
      progressBar_->setVisible(true);
      app::LongOperationRun run(read_);
      bytes.clear();
      // Display n lies in slot n - 1, where the administrator writes it and reads its head.
      const rt::Outcome read =
          iDisplayNumber >= 1
              ? source->ReadKivDisplay_960(static_cast<qint16>(iDisplayNumber - 1), bytes, progressBar_, lbReadingDisplay_)
              : rt::Outcome(-1);
      if (!self) return false;
      lbReadingDisplay_->setVisible(false);
      progressBar_->setVisible(false);
      if (!read.ok() || bytes.size() < 2) {
        // Said once, with why, before the window opened for the read closes.
        QString text = DisplayKindText() + QLatin1Char(' ') + QString::number(iDisplayNumber) +
                       QStringLiteral(" could not be read from the device.");
        if (const rt::Failure* failure = read.failure(); failure && !failure->sentence.isEmpty())
          text += QStringLiteral("\n\n") + failure->sentence;
        ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
        if (self) mUnloadRequested = true;
        return false;
      }
      path = keepDisplayBytes(bytes, false);
      fromDevice = true;
    }
    {
      // The display from the device: button 11 offers Save As for it, and
      // the caption names the display as the device's table does, then the
      // station; the file reader leaves it in place.
      RaisedFlag shownFromDevice(this, mDisplayFromDevice);
      holdDisplayFile(QString());
      const UserDisplayTables* tables = data->as<UserDisplayTables>();
      setCaption((tables ? tables->KivDisplayName(iDisplayNumber - 1) : QString()) + QStringLiteral(" - ") +
                 data->StationName());
      shown = ViewDisplayFromFile(path, iPointNumber);
    }
    if (!self) return false;
    // Only a copy that opened is kept for the connection and the next runs.
    if (members_->mDisplayFileName != path) {
      if (!members_->cachedDisplayFiles.values().contains(path)) QFile::remove(path);
      // An image read from the device that does not open closes the window
      // opened for it, as a read that brought nothing does.
      if (fromDevice && !shown) mUnloadRequested = true;
      return shown;
    }
    if (cached && !cached->IsCachedDisplay(iDisplayNumber)) cached->CachedDisplayAdd(iDisplayNumber);
    if (fromDevice) FormFuncs::tellFailure(UserProgramDbSupport::UserProgramDbDisplayPut(*view, iDisplayNumber, bytes).failure);
    const QString before = members_->cachedDisplayFiles.value(cacheKey);
    if (!before.isEmpty() && before != path) QFile::remove(before);
    members_->cachedDisplayFiles.insert(cacheKey, path);
  } catch (const rt::Error& e) {
    if (!self) return false;
    lbReadingDisplay_->setVisible(false);
    progressBar_->setVisible(false);
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(":ViewDisplayFromKiv Error "), e);
  }
  return shown;
}

void frmDisplay960::closeIfAsked() {
  if (!mUnloadRequested || mTickBusy || mOpeningDisplay || mCommandBusy) return;
  mUnloadRequested = false;
  Unload();
}

// -------------------------------------------------------- showing, values --

bool frmDisplay960::ShowTheForm(qint16 iPointNumber) {
  ui::FormRef<frmDisplay960> self(this);
  // Lowered on every way out: a failed read or an error never leaves the
  // window ignoring the user's changes.
  RaisedFlag updating(this, mUpdatingControls);
  RaisedFlag busy(this, mCommandBusy);
  mAutoScanOn = false;
  mAskedToPauseAuto = false;
  mDataChanged = false;
  mPointNumber = iPointNumber < 1 ? 1 : iPointNumber;
  showCanvas();
  if (mDisplayMode != kModeEditing) DisplayRunState::StoreObjectProperties(*doc_, *canvas_, QString::fromLatin1(kName));
  ApplyTabOrder();
  // Text boxes keep their own context menu in run mode only.
  for (QLineEdit* box : canvas_->canvas()->findChildren<QLineEdit*>())
    box->setContextMenuPolicy(mDisplayMode == kModeEditing ? Qt::NoContextMenu : Qt::DefaultContextMenu);
  mScriptFunctions->mParentView = mParentView;
  mScriptFunctions->DisplayType = doc_->mFormType;
  mScriptFunctions->PointNumber = mPointNumber;
  showPointList();
  cmdButton(kUpdate).setEnabled(true);
  cmdButton(kAutoScan).setEnabled(true);
  if (!ConfirmPointTypes()) {
    if (!self) return false;
    // Declined: the display stays without values, nothing reads it.
    cmdButton(kUpdate).setEnabled(false);
    cmdButton(kAutoScan).setEnabled(false);
    return false;
  }
  if (!self) return false;
  SetupCharts();
  if (!readValues() || !self) return false;
  mScriptFunctions->ResetTlpDependency();
  mScriptFunctions->BuildTlpDependency = true;
  EvaluateExpression(false);
  if (!self) return false;
  mScriptFunctions->BuildTlpDependency = false;
  if (pointBar_->isVisibleTo(this)) pointList_->setFocus();
  if (mDisplayMode == kModeShown && rt::val(doc_->mObjects[0].Values.value(QStringLiteral("UpdateMode"))) == 1)
    StartAutoScan();
  return true;
}

QString frmDisplay960::MissingPointTypesQuestion() const {
  const std::shared_ptr<ViewAccess> view = mParentView;
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return {};
  // The point type the display lists by point, else the first one bound.
  int listed = -1;
  if (doc_->mFormType == 2 && !doc_->mPointTypes.isEmpty() && static_cast<quint8>(doc_->mPointTypes[0]) != 255)
    listed = static_cast<quint8>(doc_->mPointTypes[0]);
  QList<qint16> types;
  for (size_t k = 1; k < doc_->mObjects.size(); ++k) {
    const DisplayObjectRecord& o = doc_->mObjects[k];
    QStringList tags = o.ChartTags;
    tags.prepend(o.Tag);
    for (const QString& tag : tags) {
      if (!tag.contains(QLatin1Char('.'))) continue;
      const qint16 type = FormFuncs::ParseTagPropertyOrThrow(tag).PointType;
      if (listed < 0) listed = type;
      if (!types.contains(type)) types << type;
    }
  }
  if (listed <= 0) return {};
  QStringList missing;
  bool userProgram = false;
  for (qint16 type : types) {
    if (config->NumPoints(type, false) > 0) continue;
    missing << QString::number(type);
    userProgram = userProgram || FormFuncs::IsUserDefinedPointType(view->KivType(), type);
  }
  if (missing.isEmpty()) return {};
  QString text = missing.size() == 1 ? QStringLiteral("PointType ") + missing[0] + QStringLiteral(" is")
                                     : QStringLiteral("PointTypes ") + missing.join(QStringLiteral(", ")) + QStringLiteral(" are");
  text += QStringLiteral(" not configured in the device.\n");
  if (doc_->mDisplayKivType != view->KivType()) {
    const QStringList& names = gKivTypeNames();
    const int t = doc_->mDisplayKivType;
    text += QStringLiteral("The ") + DisplayKindText() + QStringLiteral(" appears to be intended for device type ") +
            (t >= 0 && t < names.size() ? names[t] : QString()) + QStringLiteral(".\n");
  } else if (userProgram) {
    text += QStringLiteral("Verify that the required User Program is installed and running.\n");
  }
  return text + QStringLiteral("\nDo you want to continue?");
}

bool frmDisplay960::ConfirmPointTypes() {
  const QString question = MissingPointTypesQuestion();
  if (question.isEmpty()) return true;
  // No is kept whoever showed the display, the editor's Test too.
  return ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
}

std::optional<ParameterKey> frmDisplay960::tlpOfTag(const QString& tag) const {
  if (tag.isEmpty()) return std::nullopt;
  const TagProperty t = FormFuncs::ParseTagPropertyOrThrow(tag);
  if (t.PointType <= 0) return std::nullopt;
  return ParameterKey{t.PointType, static_cast<qint16>(t.PointNumber == 0 ? mPointNumber : t.PointNumber), t.Parameter};
}

bool frmDisplay960::readValues(bool wholeDisplay) {
  ui::FormRef<frmDisplay960> self(this);
  RaisedFlag updating(this, mUpdatingControls);
  const std::shared_ptr<ViewAccess> view = mParentView;
  ConfigSource* config = view ? view->Config() : nullptr;
  ParameterList list;
  mChangedWhileWaiting.clear();
  // Each row's object, and the chart series it feeds (-1: the object's own value).
  std::vector<std::pair<const DisplayObjectRecord*, int>> bound;
  chartValues_.clear();
  const bool byPage = !wholeDisplay && mParameterData && canvas_->tabControl() && !canvas_->tabControl()->isHidden();
  for (size_t k = 1; k < doc_->mObjects.size(); ++k) {
    const DisplayObjectRecord& o = doc_->mObjects[k];
    if (byPage && DisplayRunState::OnHiddenTabPage(*doc_, *canvas_, o)) continue;
    if (const std::optional<ParameterKey> row = tlpOfTag(o.Tag)) {
      list.push_back({*row, {}});
      bound.push_back({&o, -1});
    }
    if (o.ControlName != QLatin1String("Chart")) continue;
    // A series without a value read is a gap in its line.
    chartValues_.insert(o.key(), QVector<double>(o.ChartTags.size(), std::numeric_limits<double>::quiet_NaN()));
    for (int n = 0; n < o.ChartTags.size(); ++n)
      if (const std::optional<ParameterKey> row = tlpOfTag(o.ChartTags[n])) {
        list.push_back({*row, {}});
        bound.push_back({&o, n});
      }
  }
  std::vector<std::pair<QString, QString>> values;
  if (config && !list.empty()) {
    qint16 result = 0;
    {
      RaisedFlag waiting(this, mWaitingForValues);
      result = FormFuncs::tellReadFailure(config->ReadValues(list));
    }
    if (!self) return false;
    // A failed read leaves the values as they were: nothing is shown for them.
    if (result != 0) return true;
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& [o, series] = bound[i];
      const ParameterKey& key = list[i].key;
      // The display shows, and its scripts take, the values' texts.
      const QString shown = config->ValueText(list[i]);
      if (series >= 0) {
        // No value is a gap; a value that is no number is drawn as 0.
        const ParameterValue& value = list[i].value;
        if (const qint64* whole = value.as<qint64>(); whole && value.type().code != kDataTypeTIME) {
          chartValues_[o->key()][series] = static_cast<double>(*whole);
        } else {
          bool numeric = false;
          const QString text = shown.trimmed();
          const double v = text.toDouble(&numeric);
          if (!text.isEmpty()) chartValues_[o->key()][series] = numeric ? v : 0;
        }
      } else if (!mAskedToPauseAuto) {
        // A pause asked meanwhile stops the filling: what the user types stays.
        showValue(*o, shown);
      }
      values.push_back({tlpText(key.PointType, key.PointNumber, key.Parameter), shown});
    }
    // Filled without a pause, the controls show what was read: no change of the user's is left.
    if (!mAskedToPauseAuto) mChangedWhileWaiting.clear();
  }
  if (byPage) {
    // The rows of the page read change; the other pages keep theirs.
    for (const auto& [tlp, value] : values)
      if (mParameterData->find(tlp)) mParameterData->set(tlp, script::Value(value));
  } else {
    CreateParameterDataRecordset(values);
  }
  PostReadFormData();
  return true;
}

void frmDisplay960::CreateParameterDataRecordset(const std::vector<std::pair<QString, QString>>& values) {
  mParameterData = std::make_shared<ParameterDataCache>();
  for (const auto& [tlp, value] : values) mParameterData->set(tlp, script::Value(value));
  mScriptFunctions->ParameterData(mParameterData);
}

void frmDisplay960::showValue(const DisplayObjectRecord& o, const QString& value) {
  QWidget* w = canvas_->control(o.key());
  if (!w) return;
  if (auto* box = qobject_cast<QLineEdit*>(w)) {
    box->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    DisplayRunState::showComboValue(combo, value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
    // Checked when the value's bits under the mask equal the match value.
    const qint32 v = static_cast<qint32>(rt::val(value));
    button->setChecked((v & o.MaskValue) == o.MatchValue);
  }
}

bool frmDisplay960::EvaluateExpression(bool visibleEnabledOnly) {
  ui::FormRef<frmDisplay960> self(this);
  clsScriptFunctions& f = *mScriptFunctions;
  f.RemoveExtraTLPs();
  // One pass over the objects draws on one budget: a display of many
  // expressions ends within the same limits as one of a single expression.
  const script::Engine::SharedBudget budget(engine_);
  bool spent = false;
  try {
    for (size_t k = 1; k < doc_->mObjects.size() && !spent; ++k) {
      const DisplayObjectRecord& o = doc_->mObjects[k];
      // The object's own value: its parameter was read with the display's
      // values (0 when that read failed).
      f.This = script::Value(0);
      if (const std::optional<ParameterKey> row = tlpOfTag(o.Tag); row && mParameterData) {
        if (const ParameterDataCache::Row* cached = mParameterData->find(tlpText(row->PointType, row->PointNumber, row->Parameter)))
          f.This = cached->Value;
      }
      f.ThisTLP = o.Tag;
      // The object's key, made once for the pass over it.
      const QString key = o.key();
      f.ThisObject = key;
      f.CurrentObjectId = o.ObjectNumber;
      QWidget* w = canvas_->control(key);
      auto evaluate = [&](const QString& code, int kind) -> script::Value {
        const QString text = code.trimmed();
        // "0" and "1" take effect as they are, without the evaluator.
        if (text == QLatin1String("0") || text == QLatin1String("1")) return script::Value(text);
        f.CurrentExprType = static_cast<qint16>(kind);
        return EvaluateDisplayExpression(engine_, text, &mExpressionCode);
      };
      const struct {
        const char* code;
        int kind;
      } expressions[] = {{"Visible", kExprVisible}, {"Enabled", kExprEnabled}, {"Expression", kExprExpression}};
      for (const auto& e : expressions) {
        const QString codeName = QString::fromLatin1(e.code);
        if (!o.Values.contains(codeName)) continue;
        if (e.kind == kExprExpression && visibleEnabledOnly) continue;
        const QString code = o.Values.value(codeName);
        if (code.trimmed().isEmpty()) continue;
        script::Value v;
        try {
          v = evaluate(code, e.kind);
        } catch (const script::ScriptError& error) {
          if (!self) return false;
          // That kind has no effect; the next one is evaluated, unless the
          // pass spent its budget: then no other runs this time.
          spent = dynamic_cast<const script::BudgetExceeded*>(&error) != nullptr;
          const QString target = o.ControlName == QLatin1String("imComboBox") ? QStringLiteral("ComboBox") : o.ControlName;
          ui::msgBox(ExpressionErrorMessage(error, scriptDisplayName(), target, o.ControlIndex, codeName), ui::Buttons::OK,
                     ui::Icon::None);
          if (!self) return false;
          if (spent) break;
          continue;
        }
        if (!self) return false;
        if (!w) continue;
        // A numeric result counts by its value (the empty value as 0); any
        // other shows the object and disables it.
        const bool numeric = e.kind != kExprExpression && v.isNumeric();
        const bool nonZero = numeric && v.toDouble() != 0;
        if (e.kind == kExprVisible) {
          w->setVisible(!numeric || nonZero);
          if (QWidget* picker = canvas_->tlpButton(key)) picker->setVisible(!numeric || nonZero);
        } else if (e.kind == kExprEnabled) {
          DisplayRunState::SetRuntimeProperty(o, *canvas_, nonZero);
        } else if (o.ControlName == QLatin1String("CommandButton")) {
          mButtonValues.insert(key, v.isNull() ? QString() : v.toString());
        } else if (!v.isNull() && !v.isObject()) {
          showValue(o, v.toString());
        }
      }
    }
  } catch (const rt::Error& e) {
    if (!self) return false;
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(": EvaluateExpression Error "), e);
    return false;
  } catch (const std::bad_alloc&) {
    if (self) tellOutOfMemory();
    return false;
  }
  // A scan would meet the same limit at every tick: it stops, and the window stays for the editor.
  if (spent && self && mAutoScanOn) StopAutoScan();
  return true;
}

QString frmDisplay960::scriptDisplayName() const {
  const QString name = doc_ ? doc_->mDisplayName.trimmed() : QString();
  const QString file = members_->mDisplayFileName;
  // A display read from the device lies in a file of the private folder: its name says nothing.
  const bool own = QFileInfo(file).absolutePath() == QDir(db::scratchFolder()).absolutePath();
  const QString fileName = file.isEmpty() || own ? QString() : QFileInfo(file).fileName();
  if (name.isEmpty()) return fileName.isEmpty() ? QString() : QLatin1Char('"') + fileName + QLatin1Char('"');
  return QLatin1Char('"') + name + QLatin1Char('"') + (fileName.isEmpty() ? QString() : QStringLiteral(" (") + fileName + QLatin1Char(')'));
}

void frmDisplay960::tellOutOfMemory() {
  const QString name = scriptDisplayName();
  ui::msgBox(DisplayKindText() + (name.isEmpty() ? QString() : QLatin1Char(' ') + name) +
                 QStringLiteral(" needs more memory than the computer can give: it is shown without its values. "
                                "Close other windows, or correct the display's expressions in the display editor."),
             ui::Buttons::OK, ui::Icon::Warning);
}

void frmDisplay960::UpdateDisplay() {
  ui::FormRef<frmDisplay960> self(this);
  if (mDisplayMode == kModeEditing || read_.busy()) return;
  takeListedPoint();
  app::LongOperationRun run(read_);
  const bool pausedBefore = mAskedToPauseAuto;
  // Outside a tick the read is a command of its own: a close waits for it.
  std::optional<RaisedFlag> busy;
  if (!mTickBusy) busy.emplace(this, mCommandBusy);
  try {
    const bool read = readValues(false);
    if (!self) return;
    if (read && EvaluateExpression(false) && self) UpdateChartData();
    // The changes made during the read wait for Apply, as changes made after it do.
    const QStringList changed = std::exchange(mChangedWhileWaiting, {});
    for (const QString& key : changed)
      if (self) RunModeControlChanged(key);
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(":UpdateDisplay Error "), e);
  }
  // The update ends a pause asked before it; one the user asked while it
  // waited for the device holds, so that the next tick leaves the value typed alone.
  if (self && mDisplayMode == kModeAutoScan && pausedBefore) mAskedToPauseAuto = false;
}

// ------------------------------------------------------------ auto scan --

void frmDisplay960::StartAutoScan() {
  cmdButton(kAutoScan).setCaption(QStringLiteral("St&op Scan"));
  cmdButton(kEdit).setEnabled(false);
  cmdButton(kUpdate).setEnabled(false);
  cmdButton(kApply).setEnabled(false);
  mDisplayMode = kModeAutoScan;
  timer1_.setInterval(static_cast<qint64>(std::llround(static_cast<double>(app::options().autoUpdateInterval()))));
  timer1_.start();
  mAutoScanOn = true;
  mStopScanRequested = false;
  mAskedToPauseAuto = false;
}

void frmDisplay960::StopAutoScan() {
  mAutoScanOn = false;
  timer1_.stop();
  cmdButton(kAutoScan).setCaption(QStringLiteral("Aut&o Scan"));
  // The scan took Edit (or Save As) and Update away; both come back.
  cmdButton(kEdit).setEnabled(true);
  cmdButton(kUpdate).setEnabled(true);
  mDisplayMode = kModeShown;
  mStopScanRequested = false;
  mAskedToPauseAuto = false;
}

void frmDisplay960::Timer1_Timer() {
  if (!mAutoScanOn || mTickBusy) return;
  if (mAskedToPauseAuto) return;
  if (mStopScanRequested) {
    StopAutoScan();
    closeIfAsked();
    return;
  }
  // Kinds are compared: any display window being the active one lets the tick read.
  const ui::Form* active = FormServices::activeChildForm();
  if (!active || active->Name() != QLatin1String(kName)) return;
  // The tick waits its turn on the link: a read under way elsewhere ends first.
  if (turn_.waiting()) return;
  mTickBusy = true;
  ui::FormRef<frmDisplay960> self(this);
  turn_.whenFree(
      [self] {
        frmDisplay960* f = self.get();
        if (!f) return;
        f->UpdateDisplay();
        if (!self) return;
        app::doEvents();
        if (!self) return;
        f->mTickBusy = false;
        f->closeIfAsked();
      },
      [self] {
        if (frmDisplay960* f = self.get()) {
          f->mTickBusy = false;
          f->closeIfAsked();
        }
      });
}

void frmDisplay960::cmdButton_Click(int index) {
  if (mOpeningDisplay || mDisplayMode == kModeEditing) return;
  if (mCommandBusy) {
    // A command runs: only Stop Scan and Close of a running scan are kept, for the next tick.
    if (mDisplayMode == kModeAutoScan && index == kAutoScan) mStopScanRequested = true;
    if (mDisplayMode == kModeAutoScan && index == kClose) mUnloadRequested = true;
    return;
  }
  if (index == kClose) {
    mAutoScanOn = false;
    if (mTickBusy) mUnloadRequested = true;
    else Unload();
    return;
  }
  ui::FormRef<frmDisplay960> self(this);
  {
    RaisedFlag busy(this, mCommandBusy);
    switch (index) {
      case kUpdate:
        if (AskToSavePendingEdits()) UpdateDisplay();
        break;
      case kApply: ApplyValues(); break;
      case kAutoScan:
        if (mAutoScanOn) StopAutoScan();
        else StartAutoScan();
        break;
      case kEdit:
        if (cmdButton(kEdit).Caption() == kSaveAsCaption) SaveDisplayAs();
        else EditDisplay();
        break;
      case kPrint: PrintDisplay(); break;
      default: break;
    }
  }
  if (self) closeIfAsked();
}

// -------------------------------------------------------------- closing --

void frmDisplay960::queryUnloadStep(bool& cancel, int) {
  mFormUnloading = true;
  mAutoScanOn = false;
  if (mTickBusy || mOpeningDisplay || mCommandBusy) {
    mUnloadRequested = true;
    cancel = true;
    return;
  }
  // The save question: Cancel keeps the window open with its display.
  if (AskToSaveDisplay() == 2) cancel = true;
}

int frmDisplay960::AskToSaveDisplay() {
  if (!members_->mDisplayChanged) return 7;
  ui::bringToFront(this);
  // While the view's tree closes the display cannot stay: no Cancel, and a
  // cancelled file dialog asks again.
  const std::shared_ptr<clsView> view = parentClsView();
  const bool treeClosing = view && shellServices().treeWindowUnloading(*view);
  for (;;) {
    const ui::Answer answer =
        ui::msgBox(QStringLiteral("Do you want to save ") + doc_->DisplayKindText() + QStringLiteral(" changes?"),
                   treeClosing ? ui::Buttons::YesNo : ui::Buttons::YesNoCancel, ui::Icon::Question);
    if (answer == ui::Answer::Yes) {
      qint16 kind = 0;
      const QString path = programRegistry().selectSaveAsFile(
          doc_->mIsReport ? QStringLiteral("REPORT") : QStringLiteral("DISPLAY"), kind, members_->mDisplayFileName);
      if (path.isEmpty()) {
        if (treeClosing) continue;
        return 2;
      }
      if (!SaveDisplayToFile(*doc_, path, deviceFactsOf(parentView()))) return 2;
      // The window is the file saved now: its caption says so.
      holdDisplayFile(path);
      members_->mDisplayChanged = false;
      if (!mFormUnloading) setCaption(fileCaption(path));
      return 6;
    }
    if (answer == ui::Answer::No) {
      members_->mDisplayChanged = false;
      return 7;
    }
    return 2;
  }
}

void frmDisplay960::unloadStep() {
  timer1_.stop();
  turn_.cancel();
  const QString file = members_->mDisplayFileName;
  members_->fileLock.reset();
  if (file.contains(QLatin1String(".dsp_tmp")) && ownFiles_.contains(file)) QFile::remove(file);
  ClearDisplay(true);
  properties_->unload();
  engine_.Reset();
  mScriptFunctions.reset();
  removeOwnFiles();
}

bool frmDisplay960::lockDisplayFile(const QString& path, std::shared_ptr<db::FileLock>& held) {
  held.reset();
  // A file this copy cannot change (a file of its own program folder, one
  // read only) needs no lock: nothing here writes it.
  if (mDisplayFromDevice || !QFileInfo(path).isWritable()) return true;
  try {
    held = db::FileLock::take(path);
    return true;
  } catch (const db::FileInUse& e) {
    ui::msgBox(e.description(), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  } catch (const rt::Error&) {
    return true;  // a folder that takes no lock file: nobody can replace the file there either
  }
}

void frmDisplay960::holdDisplayFile(const QString& path) {
  members_->mDisplayFileName = path;
  if (path.isEmpty()) {
    members_->fileLock.reset();
    return;
  }
  try {
    members_->fileLock = db::FileLock::take(path);
  } catch (const rt::Error&) {
    members_->fileLock.reset();  // the save itself took the lock; another copy may hold it now
  }
}

void frmDisplay960::removeOwnFiles() {
  for (const QString& f : ownFiles_) QFile::remove(f);
  ownFiles_.clear();
}

// ---------------------------------------------------- clearing, counting --

void frmDisplay960::ClearDisplay(bool bUnloading) {
  mExpressionCode = DisplayExpressionCode{};
  // Only the pictures this display wrote go; another window's stay.
  doc_->clear();
  SetPointListTag();
  mParameterData.reset();
  mButtonValues.clear();
  if (mScriptFunctions) mScriptFunctions->ParameterData(nullptr);
  editor_->ClearSelection();
  if (!bUnloading) showCanvas();
  // The empty display holds no tab control: the toolbox offers one again.
  editor_->enableTools();
}

int frmDisplay960::CountDisplayTLPs() const { return ::CountDisplayTLPs(*doc_, deviceFactsOf(parentView())); }

// --------------------------------------------- what the scripts ask of it --

bool frmDisplay960::IsPointTypeForLogicalListings(int pointType) const {
  return doc_->IsPointTypeForLogicalListings(pointType);
}

QString frmDisplay960::objectTag(const QString& objectKey) const {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  return o ? o->Tag : QString();
}

void frmDisplay960::setObjectTag(const QString& objectKey, const QString& tag) {
  if (DisplayObjectRecord* o = doc_->objectOfKey(objectKey)) o->Tag = tag;
}

QString frmDisplay960::ConvertTLPtoTPL(const QString& objectKey) {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  return o ? tagOfTlpText(*o, o->Tag) : QString();
}

QString frmDisplay960::tagOfTlpText(const DisplayObjectRecord& object, const QString& tlp) {
  const DisplayObjectRecord* o = &object;
  if (tlp.isEmpty()) return {};
  static const char* const withTlp[] = {"Label", "TextBox", "CheckBox", "OptionButton", "imComboBox", "Chart", "CommandButton"};
  bool carries = false;
  for (const char* n : withTlp) carries = carries || o->ControlName == QLatin1String(n);
  if (!carries) return {};
  if (tlp.contains(QLatin1Char('.'))) return tlp;
  try {
    QString text = tlp;
    const TLPRecord r = FormFuncs::ParseTLPOrThrow(parentView(), text);
    QString out = QString::number(r.PointType) + QLatin1Char('.') + QString::number(r.Parameter);
    if (o->ControlName == QLatin1String("CheckBox") || o->ControlName == QLatin1String("OptionButton"))
      out += QLatin1Char('.') + QString::number(o->MaskValue) + QLatin1Char('.') + QString::number(o->MatchValue);
    if (!(doc_->mFormType == 2 && doc_->IsPointTypeForLogicalListings(r.PointType)))
      out += QLatin1Char('L') + QString::number(DisplayTagPointOfLogical(parentView(), r.PointType, r.Logical));
    return out;
  } catch (const rt::Error& e) {
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(":ConvertTLPtoTPL Error "), e);
    return {};
  }
}

qint16 frmDisplay960::ObjectId(const QString& objectKey) const {
  const DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  return o ? o->ObjectNumber : 0;
}

void frmDisplay960::AdjustObjectTagProperty() {
  for (size_t i = 1; i < doc_->mObjects.size(); ++i) {
    DisplayObjectRecord& o = doc_->mObjects[i];
    const QString t = o.Tag;
    // The run-time point list keeps its own Tag.
    if (t.isEmpty() || o.ControlName == QLatin1String("ComboBox")) continue;
    const TagProperty tag = FormFuncs::ParseTagPropertyOrThrow(t);
    const qsizetype p = t.indexOf(QLatin1Char('L'));
    if (doc_->mFormType == 2 && doc_->IsPointTypeForLogicalListings(tag.PointType)) {
      if (p >= 0) o.Tag = t.left(p);
    } else if (p < 0) {
      if (!o.Values.contains(QStringLiteral("TLP"))) throw rt::Error(rt::kInvalidArgument, o.key() + QStringLiteral(" has no TLP."));
      o.Tag = o.Values.value(QStringLiteral("TLP"));
      o.Tag = ConvertTLPtoTPL(o.key());
    }
  }
}

void frmDisplay960::ManageCmdTlpButton(const QString& objectKey) {
  DisplayObjectRecord* o = doc_->objectOfKey(objectKey);
  if (!o || o->ControlName != QLatin1String("TextBox")) return;
  const std::shared_ptr<ViewAccess> view = mParentView;
  bool tlp = false;
  if (view && !o->Tag.isEmpty()) {
    const TagProperty tag = FormFuncs::ParseTagPropertyOrThrow(o->Tag);
    tlp = DbSupport::IsTlpParameter(view->ConfigData(), tag.PointType, tag.Parameter);
  }
  doc_->ManageCmdTlpButton(*o, tlp);
  o->TlpButtonEnabled = o->HasTlpButton && o->DataEntry;
}

// --------------------------------------------------------------- charts --

void frmDisplay960::SetupCharts() {
  const std::shared_ptr<ViewAccess> view = mParentView;
  ConfigSource* config = view ? view->Config() : nullptr;
  static const QColor colours[] = {QColor(0, 0, 192), QColor(192, 0, 0), QColor(0, 128, 0), QColor(192, 128, 0)};
  for (size_t k = 1; k < doc_->mObjects.size(); ++k) {
    DisplayObjectRecord& o = doc_->mObjects[k];
    if (o.ControlName != QLatin1String("Chart")) continue;
    auto* c = dynamic_cast<chart::TrendChart*>(canvas_->control(o.key()));
    try {
      QStringList tags;
      QVector<QPair<QString, QColor>> series;
      // One series per TLP set, in slot order.
      for (int n = 1; n <= kChartSeries; ++n) {
        const QString t = o.Values.value(QStringLiteral("TLP") + QString::number(n));
        if (t.isEmpty()) continue;
        const QString tag = tagOfTlpText(o, t);
        tags << tag;
        QString label;
        const TagProperty p = tag.isEmpty() ? TagProperty{} : FormFuncs::ParseTagPropertyOrThrow(tag);
        const qint16 count = config && p.PointType > 0 ? config->NumPoints(p.PointType, true) : 0;
        QStringList pointTags;
        if (count > 0 && DbSupport::PointTypeHasTag(*view, p.PointType) &&
            FormServices::GetPointTags(view.get(), p.PointType, count, pointTags)) {
          // A series on the window's point takes the tag of the point shown.
          const int point = p.PointNumber > 0 ? p.PointNumber : mPointNumber;
          const QString pointTag = pointTags.value(point - 1).trimmed();
          if (!pointTag.isEmpty()) label = pointTag + QStringLiteral(", ");
        }
        series.append({label + t, colours[series.size()]});
      }
      o.ChartTags = tags;
      if (!c) continue;
      c->suspendRedraw();
      c->setSeries(1, series);
      c->setXWindow(0, kChartPoints - 1);
      c->resumeRedraw();
    } catch (const rt::Error& e) {
      ui::reportError(QString::fromLatin1(kName) + QStringLiteral(": Error "), e);
    }
  }
}

void frmDisplay960::UpdateChartData() {
  for (size_t k = 1; k < doc_->mObjects.size(); ++k) {
    const DisplayObjectRecord& o = doc_->mObjects[k];
    if (o.ControlName != QLatin1String("Chart")) continue;
    auto* c = dynamic_cast<chart::TrendChart*>(canvas_->control(o.key()));
    // Its own visibility counts: a chart on a tab page not shown still takes its points.
    if (!c || c->isHidden() || c->seriesCount(1) == 0) continue;
    QVector<double> values = chartValues_.value(o.key());
    // A read that gave no value leaves a gap.
    values.resize(c->seriesCount(1), std::numeric_limits<double>::quiet_NaN());
    c->suspendRedraw();
    int last = c->count(1);
    if (last >= kChartPoints) {
      // Full: the window moves on by the points dropped.
      for (int i = 0; i < kChartShift; ++i) c->dropFirst(1);
      const double min = c->xMin() + kChartShift;
      c->setXWindow(min, min + kChartPoints - 1);
      last = kChartPoints - kChartShift;
    }
    const int slot = last + 1;
    c->setSample(1, slot, slot + c->xMin(), values);
    c->resumeRedraw();
  }
}

// -------------------------------------------------------------- opening --

namespace DisplaySupport {

bool OpenUserDisplay(const std::shared_ptr<DisplayWindowMembers>& members, int mode,
                     const std::shared_ptr<clsView>& view, const QVariant& argument, qint16 pointNumber) {
  if (mode < 0 || mode > 3) return false;
  const qint16 function = mode == 2 ? kDeviceDisplayFunction : kDisplayFileFunction;
  if ((mode == 1 || mode == 2) && !FormFuncs::HasReadAccess(function)) return false;
  if (frmDisplay960* open = members->window.get()) ui::bringToFront(open);
  frmDisplay960* f = members->window.get();
  if (!f) {
    f = new frmDisplay960(members);
    members->window = ui::FormRef<frmDisplay960>(f);
  }
  ui::FormRef<frmDisplay960> self(f);
  f->mParentView = (mode == 0 || mode == 3) ? gViews().ActiveView() : view;
  f->scriptFunctions().mParentView = f->mParentView;
  f->IsReport(mode == 3);
  // Writing needs write access to the display file function, in every mode.
  f->mReadOnly = !FormFuncs::HasWriteAccess(function);
  if (!f->isLoaded()) {
    if (!ui::loadInMainArea(f, &frmDisplay960::activateStep)) return false;
    if (!self) return false;
  } else {
    ui::bringToFront(f);
  }
  bool shown = true;
  switch (mode) {
    case 0: f->NewDisplay(); break;
    case 3: f->NewReport(); break;
    case 1: shown = f->ViewDisplayFromFile(argument.toString(), pointNumber); break;
    default: shown = f->ViewDisplayFromKiv(static_cast<qint16>(rt::cInt(argument.toDouble())), pointNumber); break;
  }
  // A window that shows nothing goes; one whose edited display a Cancel kept stays.
  if (self && !shown && !f->isVisible() && !f->mDisplayChanged()) f->Unload();
  return shown;
}

}  // namespace DisplaySupport

void registerDisplayWindow(WindowRegistry& registry) {
  auto members = std::make_shared<DisplayWindowMembers>();
  WindowEntry entry{displayswin::frmDisplay960(), WindowKind::MdiChild, kOpensForView | kOpensPointNumber, 83, {}, {}};
  if (const WindowEntry* known = registry.window(displayswin::frmDisplay960())) entry = *known;
  entry.instance = members;
  std::weak_ptr<DisplayWindowMembers> weak = members;
  entry.open = [weak](const WindowOpenRequest& r) {
    const std::shared_ptr<DisplayWindowMembers> m = weak.lock();
    if (!m) return false;
    if (r.member == QLatin1String("OpenUserDisplayFile"))
      return DisplaySupport::OpenUserDisplay(m, 1, r.view, r.file, r.pointNumber);
    if (r.member == QLatin1String("OpenUserDisplay") && r.args.size() >= 2)
      return DisplaySupport::OpenUserDisplay(m, r.args[0].toInt(), r.view, r.args[1], r.pointNumber);
    // The object pop-up menu's items, for the window that showed it.
    if (r.member == QLatin1String("mnuDisplayAdd_Click") && !r.args.isEmpty() && m->window) {
      m->window->editorMouse().mnuDisplayAdd_Click(r.args[0].toInt());
      return true;
    }
    return false;
  };
  registry.addWindow(entry);
}
