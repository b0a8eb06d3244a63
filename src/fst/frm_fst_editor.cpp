// The FST editor window: set-up for a view, pages, toolbar and menus, and
// the step grid's keys, clipboard and in-cell tools over the editor model.
#include "fst/frm_fst_editor.h"
#include "formkit/control_arrays.h"
#include "formkit/failure_sentence.h"

#include "device/kiv_fst_support.h"
#include "device/kiv_memory_map.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/device_families.h"
#include "formkit/form_services.h"
#include "fst/fst_commands.h"
#include "fst/fst_compiler.h"
#include "fst/fst_decoder.h"
#include "fst/fst_legacy_names.h"
#include "fst/fst_listing.h"
#include "fst/fst_dialogs.h"
#include "fst/fst_print.h"
#include "fst/fst_monitor_open.h"
#include "report/report_preview.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "ui/clipboard.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"
#include "fst/shared_windows.h"
#include "views/file_data_960.h"
#include "views/views.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A QPointer turns null by itself when the editor is destroyed, so loaded() cannot meet a dangling
// pointer. It does not own the form.
QPointer<frmFstEditor> gShared;

constexpr quint32 kRed = 0x0000FF;  // BGR: pure red

// Indexed by toolbar button number, 1 to 17; entry 0 is a filler so that numbers and indexes
// agree. The other empty entries are the separators 4, 6, 10, 12 and 16. kIcons shares the
// indexes, so a change here needs the same change there.
const char* const kTooltips[18] = {"",
                                   "Read From Device",
                                   "Read From .FST File",
                                   "Save To .FST File",
                                   "",
                                   "Print FST",
                                   "",
                                   "Insert Step",
                                   "Delete Step",
                                   "Erase Workspace",
                                   "",
                                   "Goto Step",
                                   "",
                                   "FST List",
                                   "Compile FST",
                                   "Download FST",
                                   "",
                                   "Monitor FST"};
const char* const kIcons[18] = {"", "go-down", "document-open", "document-save", "", "document-print", "",
                                "list-add", "list-remove", "edit-clear", "", "go-jump", "", "view-list-bullet",
                                "system-run", "go-up", "", "media-playback-start"};

// Commands whose work is not part of the program yet (the FST list) stay disabled.
bool built(int button) {
  // Buttons 1 and 15 are left out because applyStates() and setDownloadEnabled() set them from the
  // model's states after this test has been applied.
  return button == 2 || button == 3 || button == 5 || button == 7 || button == 8 || button == 9 || button == 14 ||
         button == 17;
}

}  // namespace

namespace fsteditor {
const fst::FstCommandTable& commandTable() {
  // Loaded from the database on the first call and kept for the rest of the run, so a later change
  // in the database does not show here. Callers may hold on to the reference.
  static const fst::FstCommandTable table = fst::FstCommandTable::load(gcnKivDB());
  return table;
}
}  // namespace fsteditor

// Builds the window only; Setup() ties it to a view. buildLayout() comes first because the later
// steps use the menu bar, toolbar and tabs it makes.
frmFstEditor::frmFstEditor()
    : ui::Form(fstwin::frmFstEditor().toString()), model_(std::make_unique<fst::FstEditorModel>(fsteditor::commandTable())) {
  setCaption(fst::fstTitleBase() + QStringLiteral("1 - Workspace"));
  buildLayout();
  buildCellTools();
  buildToolbarAndMenus();
  // tabBarClicked arrives before the tab bar changes its current tab, so the clicked tab can still
  // be compared with the current one; it gives -1 when no tab was hit. showPage() sets the current
  // tab itself, which does not emit this signal again.
  QObject::connect(tabs_, &QTabBar::tabBarClicked, this, [this](int tab) {
    if (tab >= 0 && tab != tabs_->currentIndex() && tabs_->isTabEnabled(tab)) SSTab_Click(tab);
  });
  tabs_->installEventFilter(this);

  connectFormEvents();
  resize(ui::twipsToPixels(12000), ui::twipsToPixels(8000));
}

// The menu bar, the toolbar, the page tabs, and the pages over the output pane.
void frmFstEditor::buildLayout() {
  auto* layout = new QVBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = new QMenuBar(this);
  toolbar_ = new QToolBar(this);
  toolbar_->setIconSize(QSize(20, 20));
  // Keeps the menu bar inside the form, where the layout puts it, also on platforms that move
  // menus to a shared bar at the top of the screen.
  menuBar_->setNativeMenuBar(false);
  layout->addWidget(menuBar_);
  layout->addWidget(toolbar_);
  tabs_ = new QTabBar(this);
  tabs_->setExpanding(false);
  for (int i = 0; i < fst::kFstPageCount; ++i) tabs_->addTab(QString::number(i + 1) + QStringLiteral(" - "));
  layout->addWidget(tabs_);
  splitter_ = new QSplitter(Qt::Vertical, this);
  stack_ = new QStackedWidget(splitter_);
  // Grids join the stack in page order, so one zero-based index serves the tab, the stack page,
  // the grid and the model's page. mSelectedFst is that index plus one.
  for (int i = 0; i < fst::kFstPageCount; ++i) addPageGrid(i);
  output_ = new QTextEdit(splitter_);
  output_->setReadOnly(true);
  output_->setFontFamily(QStringLiteral("Courier New"));
  splitter_->addWidget(stack_);
  splitter_->addWidget(output_);
  splitter_->setStretchFactor(0, 4);
  splitter_->setStretchFactor(1, 1);
  // A drag stops where the grid or the pane would vanish.
  splitter_->setChildrenCollapsible(false);
  layout->addWidget(splitter_, 1);
  formLayout()->addLayout(layout, 0, 0, 1, -1);
  formLayout()->setContentsMargins(0, 0, 0, 0);
  formLayout()->setColumnStretch(0, 1);
  formLayout()->setRowStretch(0, 1);
}

// The grid of page `i` with its events, on the pages' stack.
void frmFstEditor::addPageGrid(int i) {
  auto& g = add<ui::Grid>(QStringLiteral("grdFST"), i);
  g.widget()->setParent(stack_);
  stack_->addWidget(g.widget());
  g.EnterCell = [this] { enterCell(); };
  g.LeaveCell = [this] { leaveCell(); };
  g.RowColChange = [this] { showCellTools(); };
  g.Scroll = [this] { hideCellTools(); };
  // The character goes to the editor first and is then zeroed, so the grid does nothing of its own
  // with it; text reaches a cell only through the model.
  g.KeyPress = [this](int& k) {
    grdFST_KeyPress(k);
    k = 0;
  };
  g.KeyDown = [this](int& code, int shift) {
    // Copied before code is zeroed, since grdFST_KeyDown still needs the real key. In shift, bit 1
    // is Shift and bit 2 is Ctrl: with Ctrl+V the grid sees 0 and the editor sees 'V', while
    // Shift+Left stays with the grid.
    const int c = code;
    // The editor moves the cursor itself on these keys; the arrows wrap between rows.
    if (c == ui::key::Tab || c == ui::key::Return || c == ui::key::Escape || c == ui::key::Delete ||
        ((c == ui::key::Left || c == ui::key::Right) && !(shift & 1)) ||
        ((shift & 2) && (c == 'A' || c == 'C' || c == 'V' || c == 'X')))
      code = 0;
    grdFST_KeyDown(c, shift);
  };
  // Remembered for grdFST_Click, which runs later from the event loop and needs the place of the
  // press to tell the picker's end of the cell from its text.
  g.MouseDown = [this](int, int, int x, int y) {
    mMouseX = x;
    mMouseY = y;
  };
  g.MouseMove = [this](int, int, int x, int y) { grdFST_MouseMove(x, y); };
  // The grid takes the clicked cell as its cursor when the event loop next
  // runs; the click is handled after that.
  g.Click = [this] {
    // The editor may be gone by the time the queued call runs, hence the weak pointer. runGuarded
    // drops the click if a command is still running.
    QPointer<frmFstEditor> me(this);
    QMetaObject::invokeMethod(
        this,
        [me] {
          if (me) me->runGuarded([me] { me->grdFST_Click(); });
        },
        Qt::QueuedConnection);
  };
  // Without tracking, move events come only while a button is held, and the pointer shape set in
  // grdFST_MouseMove would not follow a plain hover.
  g.tableWidget()->setMouseTracking(true);
  g.tableWidget()->viewport()->setMouseTracking(true);
}

// The tools that edit a cell in place: the text box, the "..." picker of a
// command or argument, the time unit list and the date.
void frmFstEditor::buildCellTools() {
  // One set of tools serves all the pages. They are placed in the form's coordinates over the
  // cursor cell of the selected page's grid.
  auto& box = add<ui::TextBox>(controlarray::kTextBox, 0);
  box.widget()->hide();
  box.Change = [this] { TextBox_Change(); };
  box.KeyPress = [this](int& k) { TextBox_KeyPress(k); };
  box.GotFocus = [this] { cellTextBox().lineEdit()->selectAll(); };
  // Hiding needs no commit: TextBox_Change has already put each edit into the model.
  box.LostFocus = [this] { cellTextBox().widget()->hide(); };
  // Tab leaves the box for the next (Shift: the previous) cell, as it does from the grid.
  box.KeyDown = [this](int& code, int shift) {
    if (code != ui::key::Tab) return;
    // Zeroed so that Tab does not also carry the focus to another control.
    code = 0;
    cellTextBox().widget()->hide();
    (shift & 1) ? MoveToPreviousCell() : MoveToNextCell();
  };

  picker_ = new QToolButton(this);
  picker_->setText(QStringLiteral("..."));
  picker_->hide();
  QObject::connect(picker_, &QToolButton::clicked, this, [this] { runGuarded([this] { cmdButton_Click(); }); });
  timeBox_ = new QComboBox(this);
  // The cell stores the item's text, not its index, and showCellTools finds the item again by
  // exact match. Renaming an entry would leave the old word in existing cells unmatched.
  timeBox_->addItems({"Month", "Day", "Year", "Hour", "Minute", "Second"});
  timeBox_->hide();
  // activated comes only from a choice by the user, so the setCurrentIndex call in showCellTools
  // does not write to the model through here.
  QObject::connect(timeBox_, &QComboBox::activated, this, [this](int) {
    ui::Grid& g = currentGrid();
    model_->setCell(mSelectedFst - 1, g.Row(), g.Col(), timeBox_->currentText());
    refreshCell(mSelectedFst - 1, g.Row(), g.Col());
  });
  datePicker_ = new QDateEdit(QDate::currentDate(), this);
  datePicker_->setDisplayFormat(QStringLiteral("M/dd"));
  datePicker_->hide();
  QObject::connect(datePicker_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    // dateChanged also fires when code sets the date. showCellTools raises mRefreshing while it
    // loads the cell's date, so that only the user's changes are written back.
    if (mRefreshing) return;
    ui::Grid& g = currentGrid();
    // The month is unpadded and the day has two digits: 5 March becomes "3/05", the same "M/dd"
    // form that showCellTools parses.
    model_->setCell(mSelectedFst - 1, g.Row(), g.Col(),
                    QString::number(d.month()) + QLatin1Char('/') + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')));
    refreshCell(mSelectedFst - 1, g.Row(), g.Col());
  });
}

// Closing asks about every changed page; once gone, the main window's way to open the editor comes back.
void frmFstEditor::connectFormEvents() {
  Form_QueryUnload = [this](bool& cancel, int mode) {
    const bool userClose = mode == ui::kFormControlMenu;
    // The close box is refused while a command runs; the view's closing is not.
    if (mBusy && userClose) {
      cancel = true;
      return;
    }
    // Before set-up has finished there is nothing to ask about. A close that does not come from
    // the user while a command runs goes through without questions.
    if (!mSetupDone || mBusy) return;
    // Every changed page is asked about; a user's close stays open when a
    // save they asked for did not happen, other closes go on.
    for (int i = 0; i < fst::kFstPageCount; ++i) {
      if (!model_->page(i).changed) continue;
      // The page is brought up first because AskSaveChanges works on the selected page, and the
      // user should see what the question is about.
      if (mSelectedFst != i + 1) SSTab_Click(i);
      if (!AskSaveChanges() && userClose) {
        cancel = true;
        return;
      }
    }
  };
  Form_Unload = [this](bool&) {
    // Released in reverse order of use: the extra parameters were built on the memory map and the
    // view, so they go before both.
    mExtraParams.reset();
    mKivMem.reset();
    mParentView.reset();
    picker_form_.reset();
    // Once the editor is gone the main window's FST Editor item and button
    // come back with their captions.
    if (QMdiArea* area = ui::mainArea())
      QMetaObject::invokeMethod(area, [] { programRegistry().EnableMenuItems(); }, Qt::QueuedConnection);
  };
  Form_Activate = [this] { activated(); };
}

frmFstEditor::~frmFstEditor() = default;

// Gives null both when no editor exists and when one exists but is not loaded; it does not create
// one.
frmFstEditor* frmFstEditor::loaded() {
  frmFstEditor* f = gShared.data();
  return f && f->isLoaded() ? f : nullptr;
}

// Hands out the loaded editor or makes a new one. A new editor counts as loaded only once Setup()
// has called Load(), so the caller should set it up before asking again.
frmFstEditor* frmFstEditor::shared() {
  if (frmFstEditor* f = loaded()) return f;
  auto* f = new frmFstEditor;
  gShared = f;
  return f;
}

ui::Grid& frmFstEditor::grdFST(int index) const { return control<ui::Grid>(QStringLiteral("grdFST"), index); }

// The index counts separators, submenus and hidden items in the order they were added: in
// "mnuFst", 0 is Read, 1 Save, 2 Download, 3 a hidden separator and 4 Clear. An item added in the
// middle shifts the indexes that applyStates() and setDownloadEnabled() use. Unknown names and
// indexes out of range give null.
QAction* frmFstEditor::menuItem(const QString& array, int index) const {
  auto it = menuItems_.find(array);
  if (it == menuItems_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
  return it->second[static_cast<size_t>(index)];
}

// Takes the one-based FST number, while the model's pages count from 0; a number outside the pages
// gives an empty string.
QString frmFstEditor::FstDescription(int n) const {
  return n >= 1 && n <= fst::kFstPageCount ? model_->page(n - 1).description : QString();
}
QString frmFstEditor::FstVersion(int n) const {
  return n >= 1 && n <= fst::kFstPageCount ? model_->page(n - 1).version : QString();
}

void frmFstEditor::buildToolbarAndMenus() {
  for (int n = 1; n <= 17; ++n) {
    if (n == 4 || n == 6 || n == 10 || n == 12 || n == 16) {
      // Separators take their slot too, so that button(n) and the toolbar numbers stay in step.
      buttons_[static_cast<size_t>(n)] = toolbar_->addSeparator();
      continue;
    }
    QAction* a = toolbar_->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(kIcons[n]))), QString::fromLatin1(kTooltips[n]));
    a->setToolTip(QString::fromLatin1(kTooltips[n]));
    a->setObjectName(QStringLiteral("B%1").arg(n));
    QObject::connect(a, &QAction::triggered, this, [this, n] { FstToolbar_ButtonClick(n); });
    buttons_[static_cast<size_t>(n)] = a;
  }
  // Hidden, not left out, so the buttons after them keep their numbers.
  buttons_[11]->setVisible(false);
  buttons_[13]->setVisible(false);

  // Adds one menu entry and files it under its array name. "-" makes a separator, and a null
  // action leaves the entry unconnected. Actions go through runGuarded, so each runs with mBusy
  // set and is dropped while another command runs.
  auto item = [this](QMenu* menu, const QString& array, const QString& caption, std::function<void()> action) {
    QAction* a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    if (action) QObject::connect(a, &QAction::triggered, this, [this, action] { runGuarded(action); });
    menuItems_[array].push_back(a);
    return a;
  };
  QMenu* fstMenu = menuBar_->addMenu(QStringLiteral("F&ST"));
  QMenu* readMenu = new QMenu(QStringLiteral("&Read"), fstMenu);
  // The submenu's own action takes slot 0 of "mnuFst", which keeps the later indexes right.
  menuItems_[QStringLiteral("mnuFst")].push_back(fstMenu->addMenu(readMenu));
  item(readMenu, QStringLiteral("mnuRead"), QStringLiteral("From &Device"), [this] { ReadCommand(); });
  item(readMenu, QStringLiteral("mnuRead"), QStringLiteral("From .FST &File"), [this] { ReadFileCommand(false); });
  item(fstMenu, QStringLiteral("mnuFst"), QStringLiteral("&Save To .FST File"), [this] { WriteFstToFile(); });
  item(fstMenu, QStringLiteral("mnuFst"), QStringLiteral("&Download"), [this] {
    // Decided at the click, so one item serves both kinds of view after a new Setup(). The cast to
    // void gives both branches the same type, as the conditional operator requires.
    model_->states().fileCaptions ? (void)SaveFstToConfigFile(static_cast<qint16>(mSelectedFst)) : DownloadFst();
  });
  item(fstMenu, QStringLiteral("mnuFst"), QStringLiteral("-"), nullptr)->setVisible(false);
  QMenu* killMenu = new QMenu(QStringLiteral("C&lear"), fstMenu);
  menuItems_[QStringLiteral("mnuFst")].push_back(fstMenu->addMenu(killMenu));
  for (int i = 0; i < fst::kFstPageCount; ++i)
    item(killMenu, QStringLiteral("mnuKill"), QStringLiteral("FST&%1").arg(i + 1),
         [this, i] { ClearFst(static_cast<qint16>(i + 1)); });
  item(fstMenu, QStringLiteral("mnuFst"), QStringLiteral("-"), nullptr);
  item(fstMenu, QStringLiteral("mnuFst"), QStringLiteral("&Print Preview"), [this] { PrintFst(); });
  item(fstMenu, QStringLiteral("mnuFst"), QStringLiteral("-"), nullptr);
  item(fstMenu, QStringLiteral("mnuFst"), QStringLiteral("&Close"), [this] {
    // EraseFst returns false when a save the user asked for did not happen; the window then stays
    // open with its page intact.
    if (EraseFst(true)) Unload();
  });
  QMenu* edit = menuBar_->addMenu(QStringLiteral("&Edit"));
  item(edit, QStringLiteral("mnuEdit"), QStringLiteral("&Insert Step"), [this] { InsertStep(); });
  item(edit, QStringLiteral("mnuEdit"), QStringLiteral("&Delete Step"), [this] { DeleteStep(); });
  item(edit, QStringLiteral("mnuEdit"), QStringLiteral("&Erase Workspace"), [this] { EraseFst(true); });
  item(edit, QStringLiteral("mnuEdit"), QStringLiteral("-"), nullptr)->setVisible(false);
  item(edit, QStringLiteral("mnuEdit"), QStringLiteral("&Listing"), nullptr)->setVisible(false);
  QMenu* view = menuBar_->addMenu(QStringLiteral("&View"));
  item(view, QStringLiteral("mnuView"), QStringLiteral("&Workspace"), nullptr)->setVisible(false);
  item(view, QStringLiteral("mnuView"), QStringLiteral("&Output"), nullptr)->setVisible(false);
  item(view, QStringLiteral("mnuView"), QStringLiteral("-"), nullptr);
  QAction* toolbarItem = item(view, QStringLiteral("mnuView"), QStringLiteral("&Toolbar"), nullptr);
  toolbarItem->setCheckable(true);
  toolbarItem->setChecked(true);
  // Connected directly rather than through runGuarded, so the toolbar can be shown or hidden while
  // a command runs.
  QObject::connect(toolbarItem, &QAction::toggled, toolbar_, &QToolBar::setVisible);
  QMenu* build = menuBar_->addMenu(QStringLiteral("&Build"));
  item(build, QStringLiteral("mnuBuild"), QStringLiteral("&Compile"), [this] { CompileFst(); });
  QMenu* monitor = menuBar_->addMenu(QStringLiteral("&Monitor"));
  for (int i = 0; i < fst::kFstPageCount; ++i)
    item(monitor, QStringLiteral("mnuMonitor"), QStringLiteral("FST&%1").arg(i + 1), [this, i] { Monitor(i + 1); });
  QMenu* window = menuBar_->addMenu(QStringLiteral("&Window"));
  auto arrange = [this](bool tile) {
    // The parent is an MDI child window only when the editor was shown in the main area; otherwise
    // both commands do nothing.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) tile ? area->tileSubWindows() : area->cascadeSubWindows();
  };
  item(window, QStringLiteral("mnuWindow"), QStringLiteral("&Cascade"), [arrange] { arrange(false); });
  item(window, QStringLiteral("mnuWindow"), QStringLiteral("&Tile"), [arrange] { arrange(true); });
  ui::listOpenWindows(window);
}

void frmFstEditor::Setup(bool bVisible) {
  // The view and the read-only flag must be in place by now, since editorFacts() and
  // setDownloadEnabled() read them. The order below matters: the facts feed the model, the device
  // map reads the model's facts, and the grids take the model's row count. The same editor may be
  // set up again while open.
  ui::FormRef<frmFstEditor> self(this);
  // Set up is the form's first use: shown among the main window's children or
  // kept hidden, it is loaded, so its commands run.
  Load();
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  // A flag left up from before would make runGuarded and SSTab_Click refuse everything.
  mBusy = false;
  // The one visible editor is open: the main window's way to open it rests.
  if (bVisible) {
    // Form_Unload queues EnableMenuItems, which brings these two back once the editor is gone.
    programRegistry().setCommandEnabled(cmd::menuItem("mnuUtilities", 11), false);
    programRegistry().setCommandEnabled(cmd::toolbarButton(32), false);
  }
  hideCellTools();
  model_->Setup(editorFacts());
  setupDeviceMap();
  // Reading the device map can show a message box, and the editor may be closed meanwhile; its
  // members must not be touched then.
  if (!self) return;
  for (int i = 0; i < fst::kFstPageCount; ++i) setupPageGrid(i);
  output_->clear();
  // Set before applyStates(), which ends in setDownloadEnabled() and so writes to the selected
  // page.
  mSelectedFst = 1;
  tabs_->setCurrentIndex(0);
  stack_->setCurrentIndex(0);
  applyStates();
  setCaption(model_->page(0).caption);
  // From here on Form_QueryUnload asks about changed pages.
  mSetupDone = true;
  if (!readFilePages()) return;
  // Made once and kept over repeated set-ups, so the view holds one entry for this editor.
  if (!viewWindow_) {
    // The editor as a window of its view: closing the view closes it.
    viewWindow_ = std::make_shared<FormOwnViewWindow<frmFstEditor>>(this, fstwin::frmFstEditor().toString());
    registerViewWindow(viewWindow_);
  }
  if (!picker_form_) picker_form_ = std::make_unique<frmFstCommands>(fsteditor::commandTable());
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (bVisible && self) showEditor();
}

// What the editor's own view says of its FSTs, whichever view is active.
fst::FstEditorFacts frmFstEditor::editorFacts() {
  // Without a view the facts keep the structure's own defaults.
  fst::FstEditorFacts facts;
  if (mParentView) {
    facts.kivType = mParentView->KivType();
    facts.viewType = mParentView->ViewType();
    facts.readOnly = mReadOnly;
    // The cast gives null when the view's data is of another kind, and the default then stands.
    if (auto* file = dynamic_cast<clsFileData_960*>(mParentView->ConfigData())) facts.fstHasTextField = file->FstHasTextField;
    const qint16 fstType = KivFstSupport::FstPointType(facts.kivType);
    // The count and the tags are the editor's own view's, whichever view is active.
    if (ConfigSource* config = mParentView->Config()) facts.fstCount = config->NumPoints(fstType);
    if (facts.fstCount > 0) {
      QStringList tags;
      // At most six tags are asked for: with 8 FSTs the request is for 6. The tags are taken over
      // only when the call succeeds.
      if (FormServices::GetPointTags(mParentView.get(), fstType, std::min<qint16>(facts.fstCount, 6), tags))
        facts.tags = tags;
    }
  }
  return facts;
}

// Page `i`'s grid: its columns and headings, its steps and their alignment.
void frmFstEditor::setupPageGrid(int i) {
  ui::Grid& g = grdFST(i);
  // Redrawing stays off until the end, so the steps below do not flicker through half-built
  // states.
  g.setRedraw(false);
  g.setCols(fst::kStepColumnCount);
  g.setRows(model_->rowCount());
  g.setFixedRows(1);
  g.setFixedCols(1);
  // This fills row 0, from which the loop below reads the headings back; it has to come before
  // that loop.
  g.setFormatString(QStringLiteral(
      "^STEP|^LABEL         |^CMD       |^ARGUMENT 1                                        |^ARGUMENT 2       "
      "                                 |<COMMENTS (Not stored in device. Use Read File to get comments.) "));
  // The step column's heading shows whole: a cell's margins take more than the one character spare.
  const QFontMetrics metrics(g.tableWidget()->font());
  // Column widths are in twips and font metrics in pixels. With "STEP" 30 pixels wide and an
  // average character of 7, the column gets 30 + 21 = 51 pixels, converted.
  g.setColWidth(0, ui::pixelsToTwips(metrics.horizontalAdvance(QStringLiteral("STEP")) + 3 * metrics.averageCharWidth()));
  // The headings stay in sight over the steps as they scroll: the table's
  // header shows them (the first five centred) and row 0 stands hidden.
  QStringList headings;
  for (int c = 0; c < g.Cols(); ++c) headings << g.TextMatrix(0, c);
  g.showHeader(headings);
  // The comments' heading is the longest: its column takes the heading whole
  // in the header's own font, with a cell's margins.
  if (QHeaderView* header = g.tableWidget()->horizontalHeader()) {
    const QFontMetrics headerMetrics(header->font());
    const int needed = headerMetrics.horizontalAdvance(headings.value(fst::kColComment).trimmed()) +
                       4 * headerMetrics.averageCharWidth();
    // Only ever widens: a column that already has room keeps its width.
    if (g.tableWidget()->columnWidth(fst::kColComment) < needed)
      g.setColWidth(fst::kColComment, ui::pixelsToTwips(needed));
  }
  for (int c = 0; c < fst::kColComment; ++c)
    if (QTableWidgetItem* h = g.tableWidget()->horizontalHeaderItem(c)) h->setTextAlignment(Qt::AlignCenter);
  // Hidden rather than removed, so step n stays in row n of both grid and model.
  g.tableWidget()->setRowHidden(0, true);
  refreshPage(i);
  // Step numbers centred, every other data cell left-aligned and vertically centred.
  mRefreshing = true;
  // In this mode one alignment call covers the whole selected block, from row 1, column 1 to the
  // last row and the comment column. It is set back to single afterwards so that later cell
  // settings touch one cell.
  g.setFillStyle(ui::Grid::kFillRepeat);
  g.setRow(1);
  g.setCol(1);
  g.setRowSel(g.Rows() - 1);
  g.setColSel(fst::kColComment);
  g.setCellAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  g.setFillStyle(ui::Grid::kFillSingle);
  g.setRow(0);
  g.setCol(0);
  g.setRowSel(0);
  g.setColSel(0);
  mRefreshing = false;
  g.setRedraw(true);
}

// A configuration file's FSTs are on their pages from the start; false when
// the editor closed while they were read.
bool frmFstEditor::readFilePages() {
  ui::FormRef<frmFstEditor> self(this);
  // True means that the editor is still there, not that something was read.
  if (!model_->states().readFromFileAtSetup) return true;
  // Bounded by both counts: a file with 3 FSTs fills pages 0 to 2, and FSTs beyond the last page
  // are not read.
  for (int i = 0; i < model_->facts().fstCount && i < fst::kFstPageCount; ++i) {
    // The page must be the selected one before the read, because its listing is then taken from
    // the one output pane that the pages share.
    showPage(i);
    ReadFstFromConfigFile(static_cast<qint16>(i + 1));
    if (!self) return false;
    model_->page(i).listing = output_->toHtml();
  }
  showPage(0);
  return true;
}

// The editor among the main window's children, in front.
void frmFstEditor::showEditor() {
  // Showing a window can run other code, so the editor's existence is checked again before the
  // last step.
  QPointer<frmFstEditor> me(this);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    // Set up again while open: the same child window comes to the front.
    show();
    sub->show();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  } else if (!ui::showInMainArea(this, [me] {
               if (me) me->activated();
             })) {
    // Reached when the main area did not take the editor: it is shown as a form on its own.
    Show();
  }
  if (me) {
    show();
    activated();
  }
}

void frmFstEditor::applyStates() {
  // Carries the states worked out by the model's Setup onto tabs, menus and toolbar; nothing is
  // decided from the view here. The indexes are those explained at menuItem().
  const fst::FstCommandStates& s = model_->states();
  for (int i = 0; i < fst::kFstPageCount; ++i) {
    tabs_->setTabText(i, s.itemCaptions[static_cast<size_t>(i)]);
    // The first tab stays enabled even when its FST is not selectable, so there is one page to
    // stand on.
    tabs_->setTabEnabled(i, s.selectable[static_cast<size_t>(i)] || i == 0);
    menuItem(QStringLiteral("mnuKill"), i)->setText(s.itemCaptions[static_cast<size_t>(i)]);
    menuItem(QStringLiteral("mnuMonitor"), i)->setText(s.itemCaptions[static_cast<size_t>(i)]);
    menuItem(QStringLiteral("mnuKill"), i)->setEnabled(s.clear[static_cast<size_t>(i)]);
    menuItem(QStringLiteral("mnuMonitor"), i)->setEnabled(s.monitor[static_cast<size_t>(i)]);
  }
  const bool file = s.fileCaptions;
  menuItem(QStringLiteral("mnuRead"), 0)->setText(file ? QStringLiteral("From .960 Configuration File")
                                                       : QStringLiteral("From &Device"));
  menuItem(QStringLiteral("mnuFst"), 2)->setText(file ? QStringLiteral("Save To .960 Configuration File")
                                                      : QStringLiteral("&Download"));
  button(1)->setToolTip(file ? QStringLiteral("Read From .960 Configuration File") : QStringLiteral("Read From Device"));
  button(15)->setToolTip(file ? QStringLiteral("Save To .960 Configuration File") : QStringLiteral("Download FST"));
  for (int n = 1; n <= 17; ++n)
    if (QAction* a = button(n); a && !a->isSeparator()) a->setEnabled(built(n) && (n != 17 || s.monitorButton));
  // After the loop on purpose: built(1) is false, so the loop has just switched this button off.
  button(1)->setEnabled(s.read);
  menuItem(QStringLiteral("mnuRead"), 0)->setEnabled(s.read);
  menuItem(QStringLiteral("mnuRead"), 1)->setEnabled(true);
  for (QAction* a : menuItems_[QStringLiteral("mnuBuild")]) a->setEnabled(true);
  menuItem(QStringLiteral("mnuFst"), 1)->setEnabled(true);
  bool anyClear = false;
  for (bool c : s.clear) anyClear = anyClear || c;
  // The submenu opens if at least one page can be cleared; its entries were set one by one above.
  menuItem(QStringLiteral("mnuFst"), 4)->setEnabled(anyClear);
  // Download waits for a compile or a read that marks the page ready. This comes last because it
  // also sets button 15, which the loop switched off.
  setDownloadEnabled(false);
}

void frmFstEditor::setDownloadEnabled(bool on) {
  // The page remembers its readiness without regard to read-only, and showPage() brings it back on
  // return. Only the button and the menu item take the read-only flag into account.
  model_->page(mSelectedFst - 1).downloadReady = on;
  // A read-only editor never writes.
  const bool enabled = on && !mReadOnly;
  button(15)->setEnabled(enabled);
  menuItem(QStringLiteral("mnuFst"), 2)->setEnabled(enabled);
}

void frmFstEditor::refreshCell(int page, int row, int col) {
  // The model holds the truth and the grid is a copy. Code that changes a model cell has to call
  // this or refreshPage(), or the screen keeps the old text and colour. Positions outside the grid
  // are ignored.
  ui::Grid& g = grdFST(page);
  if (row < 0 || row >= g.Rows() || col < 0 || col >= g.Cols()) return;
  g.setTextMatrix(row, col, model_->cell(page, row, col));
  // Row 0 and the step column keep their own look. An empty brush takes away a red mark from
  // before.
  if (row >= 1 && col >= 1)
    if (QTableWidgetItem* it = g.tableWidget()->item(row, col))
      it->setBackground(model_->isRed(page, row, col) ? QBrush(Qt::red) : QBrush());
}

void frmFstEditor::refreshPage(int page) {
  ui::Grid& g = grdFST(page);
  // Starts at 1 to leave the headings alone; column 0 is included, so the step numbers are drawn
  // as well.
  for (int r = 1; r < g.Rows(); ++r)
    for (int c = 0; c < fst::kStepColumnCount; ++c) refreshCell(page, r, c);
  (void)kRed;
}

void frmFstEditor::activated() {
  if (!mParentView) return;
  // The editor's view is made the active one before the main window's menus are brought up to
  // date.
  gViews().ActiveView(mParentView);
  programRegistry().EnableMenuItems();
}

bool frmFstEditor::viewStillOpen() const {
  if (!mParentView) return false;
  // Holding the view by shared pointer keeps the object alive after the program has closed it, so
  // a non-null pointer proves nothing; being in the list of views does.
  for (const auto& v : gViews().NewEnum())
    if (v == mParentView) return true;
  return false;
}

bool frmFstEditor::yieldToEvents() {
  ui::FormRef<frmFstEditor> self(this);
  QApplication::processEvents();
  // Handling events can close the editor or its view. self is tested first because the other two
  // tests touch members. On false the caller must stop working with the view.
  return self && isLoaded() && viewStillOpen();
}

void frmFstEditor::runGuarded(const std::function<void()>& action) {
  // A command started while another runs is dropped, not queued.
  if (mBusy) return;
  ui::FormRef<frmFstEditor> self(this);
  mBusy = true;
  if (!yieldToEvents()) {
    if (self) mBusy = false;
    return;
  }
  action();
  if (!self) return;
  // Clicks and keys that piled up during the action are handled here with mBusy still up, so a
  // second press of Compile during a compile is thrown away instead of starting another.
  yieldToEvents();
  if (self) mBusy = false;
}

void frmFstEditor::FstToolbar_ButtonClick(int n) {
  // The numbers are the toolbar's own, as in kTooltips. Case 15 makes the same choice at the click
  // as the Download menu item.
  runGuarded([this, n] {
    switch (n) {
      case 5: PrintFst(); break;
      case 7: InsertStep(); break;
      case 8: DeleteStep(); break;
      case 9: EraseFst(true); break;
      case 13: ui::msgBox(QStringLiteral("Not implemented yet.")); break;
      case 1: ReadCommand(); break;
      case 2: ReadFileCommand(true); break;
      case 3: WriteFstToFile(); break;
      case 14: CompileFst(); break;
      case 17: Monitor(mSelectedFst); break;
      case 15:
        if (model_->states().fileCaptions)
          SaveFstToConfigFile(static_cast<qint16>(mSelectedFst));
        else
          DownloadFst();
        break;
      default: break;
    }
  });
}

void frmFstEditor::SSTab_Click(int tab) {
  // The checks belong to a page change by command. showPage() has only the range check, so
  // readFilePages() can use it for pages regardless of these states.
  if (mBusy || tab < 0 || tab >= fst::kFstPageCount || !model_->states().selectable[static_cast<size_t>(tab)]) return;
  mBusy = true;
  showPage(tab);
  mBusy = false;
}

void frmFstEditor::showPage(int tab) {
  if (tab < 0 || tab >= fst::kFstPageCount) return;
  hideCellTools();
  const int previous = mSelectedFst - 1;
  // What belongs to the page being left is saved before mSelectedFst changes, because the output
  // pane and the download button are shared by all the pages.
  model_->page(previous).listing = output_->toHtml();
  // The button alone is not enough: in a read-only editor it is off although the page is ready,
  // and the "or" keeps that readiness.
  model_->page(previous).downloadReady = button(15)->isEnabled() || model_->page(previous).downloadReady;
  mSelectedFst = tab + 1;
  tabs_->setCurrentIndex(tab);
  stack_->setCurrentIndex(tab);
  setCaption(model_->page(tab).caption);
  output_->setHtml(model_->page(tab).listing);
  output_->moveCursor(QTextCursor::End);
  // Must follow the change of mSelectedFst, since it writes to the selected page.
  setDownloadEnabled(model_->page(tab).downloadReady);
  currentGrid().widget()->setFocus();
  // The new page's cursor cell shows its tool.
  enterCell();
  showCellTools();
  // showCellTools() has just raised this mark, but a page change is not a cursor move by the grid.
  mGridMoved = false;
}

bool frmFstEditor::EraseFst(bool allColumns) {
  hideCellTools();
  // A save the user asked for that did not happen keeps the page as it is.
  if (!AskSaveChanges()) return false;
  const int p = mSelectedFst - 1;
  // With allColumns false the comments are kept, which Monitor() relies on when it reads the
  // device back into the page.
  model_->erase(p, !allColumns);
  setDownloadEnabled(false);
  refreshPage(p);
  ui::Grid& g = currentGrid();
  g.setRow(1);
  g.setCol(1);
  setCaption(model_->page(p).caption);
  output_->clear();
  return true;
}

bool frmFstEditor::AskSaveChanges() {
  const int p = mSelectedFst - 1;
  // True means the caller may go on: there were no changes, the user gave them up, or they were
  // saved.
  if (!model_->page(p).changed) return true;
  const ui::Answer a = ui::msgBox(QStringLiteral("Do you want to save changes made to FST ") +
                                      QString::number(p + 1) + QStringLiteral("?"),
                                  ui::Buttons::YesNo, ui::Icon::Question);
  if (a != ui::Answer::Yes) {
    // Declining clears the mark, so the same edits are not asked about a second time.
    model_->page(p).changed = false;
    return true;
  }
  // The ".fst" file is the only target unless the view is of type 3 and its file has the text
  // field; only then is the user given a choice.
  int choice = 1;
  if (model_->facts().viewType == 3 && model_->facts().fstHasTextField) choice = frmSaveFst::ShowTheForm(p + 1, false);
  // The user backed out: nothing is saved and the page stays marked as changed.
  if (choice == 99) return false;
  // 1 the ".fst" file, 2 the configuration file, 3 both; the page stays
  // marked unless every save chosen happened.
  bool saved = true;
  if (choice == 1 || choice == 3) saved = WriteFstToFile();
  // With choice 3 the configuration file is written only if the ".fst" file was, so a failed first
  // save also skips the second.
  if (saved && (choice == 2 || choice == 3)) saved = SaveFstToConfigFile(static_cast<qint16>(p + 1));
  if (saved) model_->page(p).changed = false;
  return saved;
}

void frmFstEditor::InsertStep() {
  ui::Grid& g = currentGrid();
  if (g.Row() < 1) return;
  const int p = mSelectedFst - 1;
  if (!model_->insertStep(p, g.Row())) {
    ui::msgBox(QStringLiteral("The last step of the FST holds a step: delete it before inserting a step."),
               ui::Buttons::OK, ui::Icon::Information);
    return;
  }
  // The steps below have shifted, so the whole page is redrawn and not just the row.
  refreshPage(p);
}

void frmFstEditor::DeleteStep() {
  ui::Grid& g = currentGrid();
  if (g.Row() < 1) return;
  model_->deleteStep(mSelectedFst - 1, g.Row());
  refreshPage(mSelectedFst - 1);
}

void frmFstEditor::CopyCells() {
  ui::Grid& g = currentGrid();
  ui::clipboardClear();
  // The block runs from the cursor cell to the other end of the selection, and its text comes from
  // the model.
  ui::clipboardSetText(model_->copyBlock(mSelectedFst - 1, g.Row(), g.Col(), g.RowSel(), g.ColSel()));
}

void frmFstEditor::PasteCells() {
  ui::Grid& g = currentGrid();
  // The cursor cell is where the block starts, so pasting is refused on the headings and the step
  // numbers.
  if (g.Row() < 1 || g.Col() < 1) return;
  model_->paste(mSelectedFst - 1, g.Row(), g.Col(), ui::clipboardGetText());
  refreshPage(mSelectedFst - 1);
}

void frmFstEditor::ClearSelectedCells() {
  ui::Grid& g = currentGrid();
  // The cursor cell is one corner and RowSel, ColSel the other; without a wider selection both are
  // the same and one cell is cleared.
  model_->clearBlock(mSelectedFst - 1, g.Row(), g.Col(), g.RowSel(), g.ColSel());
  refreshPage(mSelectedFst - 1);
}

void frmFstEditor::SelectAllCells() {
  ui::Grid& g = currentGrid();
  // The cursor goes to one corner first, then the selection is stretched to the other. The step
  // column stays out of it.
  g.setRow(1);
  g.setCol(1);
  g.setRowSel(g.Rows() - 1);
  g.setColSel(fst::kColComment);
}

void frmFstEditor::MoveToNextCell() {
  ui::Grid& g = currentGrid();
  // Runs while the cursor still stands on the old cell, because leaveCell() takes its position
  // from the grid.
  leaveCell();
  // Past the comment column the walk goes on at column 1 of the next row: from the comment of step
  // 3 to the label of step 4. On the last row it stays where it is.
  int r = g.Row(), c = g.Col() + 1;
  if (r < 1) {
    r = 1;
    c = 1;
  } else if (c >= fst::kStepColumnCount) {
    c = 1;
    ++r;
  }
  if (r >= g.Rows()) return;
  g.setRow(r);
  g.setCol(c);
  // Draws the selection together to the new cell, or an earlier block would stay selected.
  g.setRowSel(r);
  g.setColSel(c);
  // Setting the cursor can run showCellTools(), which raises the mark; it is cleared last so that
  // the next arrow key walks on and wraps.
  mGridMoved = false;
}

void frmFstEditor::MoveToPreviousCell() {
  ui::Grid& g = currentGrid();
  leaveCell();
  // The mirror of MoveToNextCell(): from the label of step 4 to the comment of step 3, and from
  // the label of step 1 nowhere.
  int r = g.Row(), c = g.Col() - 1;
  if (c < 1) {
    c = fst::kColComment;
    --r;
  }
  if (r < 1) return;
  g.setRow(r);
  g.setCol(c);
  g.setRowSel(r);
  g.setColSel(c);
  mGridMoved = false;
}

// The text to which Escape returns, in the grid as well as in the text box.
void frmFstEditor::enterCell() { mSavedCellText = currentGrid().Text(); }

void frmFstEditor::leaveCell() {
  ui::Grid& g = currentGrid();
  // Called by the grid's LeaveCell event and also directly by the moves by key, before they change
  // the cursor. The row's command cell is drawn again because the model may have changed it.
  model_->leaveCell(mSelectedFst - 1, g.Row(), g.Col());
  refreshCell(mSelectedFst - 1, g.Row(), fst::kColCmd);
}

void frmFstEditor::hideCellTools() {
  cellTextBox().widget()->hide();
  picker_->hide();
  timeBox_->hide();
  datePicker_->hide();
}

void frmFstEditor::showCellTools() {
  hideCellTools();
  // Raised before the mRefreshing test, so each cursor change leaves it up. The editor's own moves
  // clear it afterwards, and arrowKey() reads it.
  mGridMoved = true;
  if (mRefreshing) return;
  ui::Grid& g = currentGrid();
  // Keys go to the grid again, wherever the cursor came from (the text box, a tool).
  if (g.widget()->isVisible()) g.widget()->setFocus();
  const int row = g.Row(), col = g.Col();
  if (row < 1 || col < 1) return;
  QTableWidget* t = g.tableWidget();
  QTableWidgetItem* it = t->item(row, col);
  // Without an item there is no rectangle to place a tool on.
  if (!it) return;
  const QRect cellRect = t->visualItemRect(it);
  // The cell's rectangle is in viewport coordinates, while the tools are children of the form.
  const QPoint topLeft = t->viewport()->mapTo(this, cellRect.topLeft());
  const QRect r(topLeft, cellRect.size());
  // The kind of tool: the command column uses 1, and an argument column uses the type its command
  // gives that argument on this controller. An unknown command, or a type not named below, shows
  // no tool.
  int kind = -1;
  if (col == fst::kColCmd) {
    kind = 1;
  } else if (col == fst::kColArg1 || col == fst::kColArg2) {
    const fst::FstCommandInfo info =
        model_->commands().GetFstCommandInfo(model_->cell(mSelectedFst - 1, row, fst::kColCmd).trimmed(), model_->facts().kivType);
    if (info.Found) kind = info.ArgType[static_cast<size_t>(col - fst::kColArg1)];
  }
  if (kind == 10) {
    mRefreshing = true;
    const QDate d = QDate::fromString(g.Text(), QStringLiteral("M/dd"));
    // The cell holds no year, so the current one is filled in: "3/05" shows as 5 March of this
    // year. Text that does not parse leaves the picker's earlier date.
    if (d.isValid()) datePicker_->setDate(QDate(QDate::currentDate().year(), d.month(), d.day()));
    mRefreshing = false;
    datePicker_->setGeometry(r);
    datePicker_->show();
    datePicker_->raise();
  } else if (kind == 11) {
    const int found = timeBox_->findText(g.Text(), Qt::MatchExactly);
    timeBox_->setCurrentIndex(found < 0 ? 0 : found);
    // Selecting the item is a choice: the cell holds it now.
    if (g.Text() != timeBox_->currentText()) {
      model_->setCell(mSelectedFst - 1, row, col, timeBox_->currentText());
      refreshCell(mSelectedFst - 1, row, col);
    }
    timeBox_->setGeometry(r);
    timeBox_->show();
    timeBox_->raise();
  } else if (kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 8 || kind == 9) {
    const int w = r.height();
    // A square as wide as the cell is high, at its right end: for a cell starting at 100, 200 wide
    // and 20 high, right() is 299 and the button starts at 279. grdFST_Click tests for about the
    // same strip.
    picker_->setGeometry(r.right() - w, r.top(), w, r.height());
    picker_->show();
    picker_->raise();
  }
}

ui::TextBox& frmFstEditor::cellTextBox() const { return control<ui::TextBox>(controlarray::kTextBox, 0); }

QString frmFstEditor::PickFstCommand(const QString& sCmd) {
  // Without the picker form, which exists from Setup() until the unload, the command comes back as
  // it was and nothing changes.
  return picker_form_ ? picker_form_->SelectFstCommand(mParentView.get(), sCmd) : sCmd;
}

QString frmFstEditor::PickFstArgument(const QString& command, int argNumber) {
  // 0 and 1 stand for the two argument columns. An empty result means that nothing can or did get
  // picked, and the callers then leave the cell alone.
  if (argNumber != 0 && argNumber != 1) return {};
  const fst::FstCommandInfo info = model_->commands().GetFstCommandInfo(command, model_->facts().kivType);
  if (!info.Found) return {};
  const bool flagship = devfamily::isFlagship(model_->facts().kivType);
  // The argument's type selects the point list; for most types the number also depends on the
  // controller family. Types without a list end the method here.
  int list = 0;
  switch (info.ArgType[static_cast<size_t>(argNumber)]) {
    case 1: case 6: case 9: list = -5; break;
    // The FST point lists: the FST points' registers, timers and flags.
    case 3: list = flagship ? 17 : 24; break;
    case 4: list = flagship ? 13 : 22; break;
    case 5: list = flagship ? 14 : 23; break;
    case 8: list = flagship ? 16 : -5; break;
    default: return {};
  }
  ui::Grid& g = currentGrid();
  const int p = mSelectedFst - 1;
  QString current = model_->cell(p, g.Row(), fst::kColArg1 + argNumber);
  // A prompt is a placeholder, not a value, so the dialog starts empty instead.
  if (fst::IsArgPrompt(current)) current.clear();
  const QString answer = FormServices::PromptForTLP(mParentView.get(), current, list, true, command == QLatin1String("SAV"));
  if (answer != current) model_->page(p).changed = true;
  return answer;
}

void frmFstEditor::writePickedCommand(const QString& answer) {
  ui::Grid& g = currentGrid();
  const int p = mSelectedFst - 1, row = g.Row();
  // Written only when different, so that picking the same command again is no edit by itself. The
  // command goes in before its prompts.
  if (answer != model_->cell(p, row, fst::kColCmd)) model_->setCell(p, row, fst::kColCmd, answer);
  // Prompts written for the picked command are an edit of the page too.
  if (model_->SetArgumentPrompts(p, answer, row)) model_->page(p).changed = true;
  // The prompts may have changed the argument cells too, so the row is redrawn and not just the
  // command.
  for (int c = 1; c < fst::kStepColumnCount; ++c) refreshCell(p, row, c);
}

void frmFstEditor::cmdButton_Click() {
  ui::Grid& g = currentGrid();
  const int p = mSelectedFst - 1, row = g.Row(), col = g.Col();
  if (row < 1) return;
  if (col == fst::kColCmd) {
    writePickedCommand(PickFstCommand(model_->cell(p, row, col)));
  } else if (col == fst::kColArg1 || col == fst::kColArg2) {
    const QString answer = PickFstArgument(model_->cell(p, row, fst::kColCmd).trimmed(), col - fst::kColArg1);
    // An empty answer or the same value leaves the cell untouched.
    if (!answer.isEmpty() && answer != model_->cell(p, row, col)) {
      model_->setCell(p, row, col, answer);
      refreshCell(p, row, col);
    }
  }
}

void frmFstEditor::grdFST_Click() {
  ui::Grid& g = currentGrid();
  const int row = g.Row(), col = g.Col();
  // The mouse must be on the cursor cell itself; a click on a heading or a step number can leave
  // the cursor elsewhere and is ignored.
  if (row < 1 || col < 1 || g.MouseRow() != row || g.MouseCol() != col) return;
  const int p = mSelectedFst - 1;
  const int left = g.CellLeft(), width = g.CellWidth();
  // The "..." button is as wide as the cell is high (see showCellTools), shown or not.
  const int buttonWidth = g.CellHeight();
  const int x = mMouseX;
  // All in twips: with left 1000, width 3000 and a height of 300, clicks between 3700 and 4000
  // count as the picker.
  if (x > left + width - buttonWidth && x < left + width) {
    // The right end of the cell: the picker of its column.
    if (col == fst::kColCmd) {
      writePickedCommand(PickFstCommand(model_->cell(p, row, col)));
    } else if (col == fst::kColArg1 || col == fst::kColArg2) {
      const QString answer = PickFstArgument(model_->cell(p, row, fst::kColCmd).trimmed(), col - fst::kColArg1);
      if (!answer.isEmpty()) {
        // "Undefined" is the dialog's answer for no point, and the cell stores it as empty.
        model_->setCell(p, row, col, answer == QLatin1String("Undefined") ? QString() : answer);
        refreshCell(p, row, col);
      }
    }
    return;
  }
  const QString text = model_->cell(p, row, col);
  // No box opens over an empty cell or a prompt; typing there goes through the grid's own key
  // handling.
  if (text.isEmpty() || fst::IsArgPrompt(text)) return;
  // The in-place text box over the cell, the caret under the click.
  ui::TextBox& box = cellTextBox();
  // Arguments and comments get 0 here because TextBox_KeyPress checks their lengths itself.
  box.setMaxLength(col == fst::kColLabel ? fst::kLabelLength : col == fst::kColCmd ? fst::kCommandLength : 0);
  // Set while the box is still hidden, or with the text the cell already has; in both cases
  // TextBox_Change returns without writing.
  box.setText(text);
  QTableWidget* t = g.tableWidget();
  const QRect cell = t->visualItemRect(t->item(row, col));
  const QPoint topLeft = t->viewport()->mapTo(this, cell.topLeft());
  box.widget()->setGeometry(QRect(topLeft, cell.size()).adjusted(1, 1, -1, -1));
  box.widget()->show();
  box.widget()->raise();
  // Gaining the focus selects the whole text, so the caret has to be placed after this.
  box.widget()->setFocus();
  const QFontMetrics metrics(box.lineEdit()->font());
  const int within = ui::twipsToPixels(x - left);
  int caret = static_cast<int>(text.size());
  // Finds the first character whose right edge lies beyond the click. With characters 8 pixels
  // wide and a click at 20, the widths run 8, 16, 24, so the caret lands at 2. A click behind the
  // text leaves it at the end.
  if (metrics.horizontalAdvance(text) > within)
    for (int i = 0; i < text.size(); ++i)
      if (metrics.horizontalAdvance(text.left(i + 1)) > within) {
        caret = i;
        break;
      }
  box.setSelStart(caret);
  if (picker_->isVisible()) picker_->raise();
}

void frmFstEditor::grdFST_MouseMove(int x, int y) {
  mMouseX = x;
  mMouseY = y;
  ui::Grid& g = currentGrid();
  QTableWidget* t = g.tableWidget();
  // The coordinates are relative to the table, but rowAt and columnAt want the viewport's, which
  // starts below the header. Outside the cells they give -1, and the plain arrow is shown.
  const QPoint at = t->viewport()->mapFrom(t, QPoint(ui::twipsToPixels(x), ui::twipsToPixels(y)));
  const int row = t->rowAt(at.y()), col = t->columnAt(at.x());
  bool text = false;
  if (row >= 1 && col >= 1) {
    const QString cell = model_->cell(mSelectedFst - 1, row, col);
    text = !cell.isEmpty() && !fst::IsArgPrompt(cell);
  }
  t->viewport()->setCursor(text ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void frmFstEditor::TextBox_Change() {
  ui::TextBox& box = cellTextBox();
  // While hidden, the box is only being loaded with a cell's text, which is not an edit.
  if (!box.widget()->isVisible()) return;
  ui::Grid& g = currentGrid();
  const int p = mSelectedFst - 1;
  if (g.Row() < 1 || g.Col() < 1 || box.Text() == model_->cell(p, g.Row(), g.Col())) return;
  model_->setCell(p, g.Row(), g.Col(), box.Text());
  refreshCell(p, g.Row(), g.Col());
}

void frmFstEditor::TextBox_KeyPress(int& keyAscii) {
  ui::TextBox& box = cellTextBox();
  const int col = currentGrid().Col();
  const QString text = box.Text();
  // True once the comment holds kCommentLength characters. Setting keyAscii to 0, here and below,
  // swallows the key.
  if (col == fst::kColComment && text.size() > fst::kCommentLength - 1 && keyAscii != 13 && keyAscii != 8) {
    QApplication::beep();
    keyAscii = 0;
    return;
  }
  if (keyAscii == 8 || (keyAscii >= 32 && keyAscii <= 126)) {
    if (col == fst::kColCmd && keyAscii != 8) {
      const QChar key(keyAscii);
      if (key == QLatin1Char(' ') || key == QLatin1Char('%') || key == QLatin1Char('\'') || key == QLatin1Char('_')) {
        keyAscii = 0;
        return;
      }
      // The model can judge a key only as the next letter of a command, so the check applies just
      // with the caret at the end and nothing selected. Typing in the middle is let through.
      if (box.SelLength() == 0 && box.SelStart() == text.size() && !model_->IsValidCmdChar(text, key)) {
        keyAscii = 0;
        return;
      }
    }
    if ((col == fst::kColArg1 || col == fst::kColArg2) && keyAscii != 8) {
      // An argument as its command takes it: a message keeps its case and its length.
      const int p = mSelectedFst - 1;
      const fst::FstCommandInfo info = model_->commands().GetFstCommandInfo(
          model_->cell(p, currentGrid().Row(), fst::kColCmd).trimmed(), model_->facts().kivType);
      const fst::FstEditorModel::ArgumentText rule = model_->argumentText(info, col - fst::kColArg1);
      // A prompt still in the box does not count towards the argument's length.
      const QString kept = fst::IsArgPrompt(text) ? QString() : text;
      // With a selection the key replaces text instead of adding to it, so the limit is left
      // aside; a maxLength of 0 means no limit.
      if (rule.maxLength > 0 && box.SelLength() == 0 && kept.size() >= rule.maxLength) {
        keyAscii = 0;
        return;
      }
      if (!rule.keepsCase) keyAscii = QChar(keyAscii).toUpper().unicode();
    } else if (col != fst::kColComment && keyAscii != 8) {
      keyAscii = QChar(keyAscii).toUpper().unicode();
    }
    model_->page(mSelectedFst - 1).changed = true;
    return;
  }
  if (keyAscii == 27) {
    // With the box visible, this runs TextBox_Change, which puts the old text back into the model
    // as well.
    box.setText(mSavedCellText);
    keyAscii = 0;
    return;
  }
  if (keyAscii == 13) {
    keyAscii = 0;
    box.widget()->hide();
    MoveToNextCell();
  }
}

void frmFstEditor::CountVisibleRows() {
  ui::Grid& g = currentGrid();
  QTableWidget* t = g.tableWidget();
  const int height = t->viewport()->height();
  mVisibleRows = std::max(g.Rows() - 2, 0);
  int total = 0;
  for (int r = 0; r < g.Rows(); ++r) {
    if (t->isRowHidden(r)) continue;
    // Adds up heights from the first row of the table, not from the top row on screen, and so
    // relies on the rows being about equally high. With rows of 20, row 0 hidden and a viewport of
    // 205, the sum passes 200 at row 11, which gives 10 visible rows.
    total += t->rowHeight(r);
    if (total > height - 5) {
      mVisibleRows = std::max(r - 1, 0);
      break;
    }
  }
}

void frmFstEditor::bringCursorRowIntoView() {
  ui::Grid& g = currentGrid();
  const int row = g.Row(), top = g.TopRow();
  if (row < 1) return;
  // Counted afresh on each call because the splitter or the window may have changed the grid's
  // height.
  CountVisibleRows();
  if (row < top) {
    g.setTopRow(row);
  } else if (mVisibleRows > 0 && row > top + mVisibleRows - 1) {
    // Scrolls just far enough to make the cursor row the last one visible: with 10 rows from row 1
    // and the cursor on row 11, the top becomes 2 and rows 2 to 11 show.
    g.setTopRow(std::max(1, row - mVisibleRows + 1));
  }
}

void frmFstEditor::arrowKey(bool right) {
  ui::Grid& g = currentGrid();
  // Without the mark the cursor was last moved by the editor, and the arrow walks from cell to
  // cell over the row ends, like Tab. With it the arrow stays in the row.
  if (!mGridMoved) {
    right ? MoveToNextCell() : MoveToPreviousCell();
    mGridMoved = false;
    return;
  }
  // The grid's own move within the row; at the row's end the press only
  // clears the mark, so the next press wraps.
  mGridMoved = false;
  const int col = g.Col() + (right ? 1 : -1);
  if (g.Row() < 1 || col < 1 || col >= fst::kStepColumnCount) return;
  leaveCell();
  g.setCol(col);
  g.setRowSel(g.Row());
  g.setColSel(col);
}

void frmFstEditor::grdFST_KeyPress(int keyAscii) {
  ui::Grid& g = currentGrid();
  // Enter, Escape and Tab are handled in grdFST_KeyDown and must not be typed into the cell.
  if (g.Col() < 1 || g.Row() < 1 || keyAscii <= 0 || keyAscii == 13 || keyAscii == 27 || keyAscii == 9) return;
  bringCursorRowIntoView();
  const int p = mSelectedFst - 1;
  const fst::KeyResult r = model_->keyPress(p, g.Row(), g.Col(), QChar(keyAscii));
  if (r == fst::KeyResult::Beep) QApplication::beep();
  // The model may change more of the row than the typed cell, so all its data columns are redrawn.
  for (int c = 1; c < fst::kStepColumnCount; ++c) refreshCell(p, g.Row(), c);
}

void frmFstEditor::grdFST_KeyDown(int keyCode, int shift) {
  ui::Grid& g = currentGrid();
  if (g.Col() < 1) return;
  const bool ctrl = shift & 2;
  const int p = mSelectedFst - 1;
  switch (keyCode) {
    case ui::key::Return:
      (shift & 1) ? MoveToPreviousCell() : MoveToNextCell();
      break;
    case ui::key::Tab:
      (shift & 1) ? MoveToPreviousCell() : MoveToNextCell();
      break;
    case ui::key::Escape:
      if (g.Row() >= 1) {
        // Written straight into the cells and not through setCell, so only the text goes back; the
        // page's changed mark stays as it is.
        model_->page(p).cells[static_cast<size_t>(g.Row())][static_cast<size_t>(g.Col())] = mSavedCellText;
        refreshCell(p, g.Row(), g.Col());
      }
      break;
    case ui::key::Delete:
      ClearSelectedCells();
      break;
    case ui::key::Left:
    case ui::key::Right:
      // Shift with an arrow widens the selection: the grid's own, the mark kept.
      if (shift & 1) return;
      arrowKey(keyCode == ui::key::Right);
      // Leaves before the reset at the end, since arrowKey() has left the mark as the next press
      // needs it.
      return;
    default:
      if (ctrl && keyCode == 'A') SelectAllCells();
      if (ctrl && keyCode == 'C') CopyCells();
      if (ctrl && keyCode == 'V') PasteCells();
      if (ctrl && keyCode == 'X') {
        // Copied first, because the clearing empties the cells that the copy reads.
        CopyCells();
        ClearSelectedCells();
      }
      break;
  }
  mGridMoved = false;
}

// --- compiler and decoder ------------------------------------------------------------------

void frmFstEditor::setupDeviceMap() {
  ui::FormRef<frmFstEditor> self(this);
  // The parameters were built with a raw pointer to the map, so they are dropped before it.
  mExtraParams.reset();
  mKivMem.reset();
  if (!mParentView) return;
  // A reference of its own keeps the view alive through the read, even if Form_Unload lets go of
  // mParentView meanwhile.
  const std::shared_ptr<clsView> view = mParentView;
  const fst::FstEditorFacts& facts = model_->facts();
  // Older controllers address parameters by device memory in their code.
  if (fst::IsOlderController(facts.kivType) && facts.viewType == 1) {
    auto map = std::make_unique<clsKivMem>();
    // The map stays local until the editor is known to be there. After a failed read it is still
    // kept, and the message takes its reason from it.
    const bool read = map->ReadTableStartDef(view.get());
    if (!self) return;
    mKivMem = std::move(map);
    if (!read)
      ui::msgBox(FormFuncs::withReadReason(QStringLiteral("ReadTableStartDef FAILED."), mKivMem->failure()),
                 ui::Buttons::OK, ui::Icon::Warning);
  }
  // For other controllers the map pointer is null here.
  mExtraParams = std::make_unique<fst::FstExtraParameters>(*view, mKivMem.get());
  if (mKivMem && facts.fstCount > 0) mExtraParams->Setup();
}

// Dereferences the view and passes the map and parameters as bare pointers. Callers check
// mParentView first and hold their own reference to the view while the target is in use.
fst::FstTarget frmFstEditor::target() const { return fst::FstTarget{*mParentView, mKivMem.get(), mExtraParams.get()}; }

bool frmFstEditor::CompileFst() {
  if (!mParentView) return false;
  const std::shared_ptr<clsView> view = mParentView;
  hideCellTools();
  // Switched off before the work, so code from an earlier compile cannot be sent while this one
  // runs or after it fails.
  setDownloadEnabled(false);
  const int p = mSelectedFst - 1;
  fst::FstListingPane pane(output_);
  const bool ok = fst::CompileFst(*model_, p, target(), pane, mFstCode);
  // Drawn again after success and failure alike, so that the red marks match what the model now
  // holds.
  refreshPage(p);
  setDownloadEnabled(model_->page(p).downloadReady);
  return ok;
}

bool frmFstEditor::DisplayFst(qint16 iFstNumber, const QByteArray& code, qint16 iCodeSize) {
  // Decodes code into the selected page; iFstNumber is only handed on and does not choose the
  // page.
  return fillPage([&](int p, fst::FstListingSink& pane) {
    return fst::DisplayFst(*model_, p, target(), pane, iFstNumber, code, iCodeSize);
  });
}

bool frmFstEditor::fillPage(const std::function<bool(int page, fst::FstListingSink& listing)>& fill) {
  if (!mParentView) return false;
  // Held for the whole fill, since the target made inside it refers to the view. The page is fixed
  // at the start as well.
  const std::shared_ptr<clsView> view = mParentView;
  const int p = mSelectedFst - 1;
  ui::Grid& g = currentGrid();
  g.setRedraw(false);
  fst::FstListingPane pane(output_);
  const bool ok = fill(p, pane);
  // Also after a failure, so the grid shows whatever the fill left in the model. The caption below
  // changes only on success.
  refreshPage(p);
  g.setRedraw(true);
  g.setTopRow(1);
  if (ok) setCaption(model_->page(p).caption);
  return ok;
}

void frmFstEditor::PrintFst() {
  try {
    QString caption;
    report::Document pages = fst::printedFst(*this, &caption);
    report::showPreview(std::move(pages), caption);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":PrintFst Error "), e, ui::Icon::None);
  }
}

void frmFstEditor::Monitor(int iFstNumber) {
  if (!mParentView || iFstNumber < 1 || iFstNumber > fst::kFstPageCount) return;
  // The command runs under the busy flag, which the page change itself takes.
  if (iFstNumber != mSelectedFst) {
    // Lowered for the page change, as SSTab_Click refuses while busy, then put back to what it
    // was: from FST 1, Monitor(3) shows tab 2 and carries on as the same command.
    const bool busy = mBusy;
    mBusy = false;
    SSTab_Click(iFstNumber - 1);
    mBusy = busy;
  }
  ui::FormRef<frmFstEditor> self(this);
  fst::MonitorHandover handover;
  // The device keeps no comments: they stay on the page.
  handover.readBack = [this, self, iFstNumber] {
    // The editor is tested after each step because both can ask the user something and outlive the
    // window. Any false, including a save that did not happen, ends the read-back.
    return EraseFst(false) && self && ReadFstFromKiv(static_cast<qint16>(iFstNumber)) && self;
  };
  // Filled when it is called, not now, so it takes the view and the tag as they are after the
  // read-back.
  handover.request = [this, iFstNumber] {
    WindowOpenRequest request;
    request.view = mParentView;
    request.readOnly = mReadOnly;
    request.pointNumber = static_cast<qint16>(iFstNumber);
    request.args = {model().FstTag(iFstNumber)};
    return request;
  };
  fst::monitorFst(handover);
}
