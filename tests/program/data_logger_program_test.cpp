// Configure > Data Logger in the running program against a simulated device
// with a data logger module: the segments page, its allocation rule, Sample
// Now, and a new allocation written and taken at the reconnect.

#include "program_test_support.h"
#include "save_configuration.h"
#include "persona_program_fixture.h"

#include "common/bound_control.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/user_input.h"
#include "app/program_session.h"
#include "app/timer.h"
#include "devfiles/frm_data_logger.h"
#include "transfer/frm_save_config.h"
#include "views/views.h"
#include "dictionary/config_source.h"
#include "formkit/common_handlers.h"
#include "formkit/form_def.h"
#include "ui/form_registry.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/tab_strip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QMenu>
#include <QFileInfo>
#include <QMouseEvent>
#include <QHeaderView>
#include <QTabBar>
#include <QWheelEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace shelltest {
namespace {

using programtest::settle;

class DataLoggerProgram : public PersonaProgramTest {
 protected:
  // Connects to `persona` and chooses Configure > Data Logger.
  frmDataLogger* open(const char* persona) {
    online = connectTo(persona);
    if (!online) return nullptr;
    messages->clear();
    return chooseDataLogger();
  }
  // Connects to a logger whose module refuses segment `refused`'s new count,
  // opens the form and types the counts of segments 2 and 3.
  frmDataLogger* typeCountsRefusing(const char* refused, const QString& second, const QString& third) {
    online = connectWith("logger-960", {QStringLiteral("--refuse-allocation-of"), QString::fromLatin1(refused)});
    if (!online) return nullptr;
    frmDataLogger* f = chooseDataLogger();
    if (!f) return nullptr;
    typeInto(f->pointsBox(1), second);
    typeInto(f->pointsBox(2), third);
    return f;
  }
  // Chooses Configure > Data Logger on the active view.
  frmDataLogger* chooseDataLogger() {
    testui::choose(window->menu(QStringLiteral("mnuConfigure")), 12);
    settle(100);
    return ui::loadedFormAs<frmDataLogger>(QStringLiteral("frmDataLogger"));
  }
  // Types over a cell editor's whole text, as a person who selected it all first.
  static void typeOver(ui::TextBox& editor, const QString& text) {
    editor.setSelStart(0);
    editor.setSelLength(editor.Text().size());
    userinput::type(editor.lineEdit(), text);
  }
  // Types `text` into a box and leaves it with Tab, as a person does.
  static void typeInto(ui::TextBox& box, const QString& text) {
    QWidget* w = box.lineEdit();
    userinput::click(w);
    w->setFocus();
    box.setSelStart(0);
    box.setSelLength(box.Text().size());
    userinput::type(w, text);
    userinput::press(w, Qt::Key_Tab);
    settle(20);
  }
  // Clicks a tab of a tab control with the mouse.
  static void clickTab(ui::TabStrip& tabs, int tab) {
    QTabBar* bar = tabs.tabWidget()->tabBar();
    const QPoint at = bar->tabRect(tab).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    settle(20);
  }
  // Opens the Points page on the first segment, its rows read.
  frmDataLogger* openPoints() {
    frmDataLogger* f = open("logger-960");
    if (!f) return nullptr;
    f->resize(1100, 420);
    settle(20);
    clickTab(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0), 1);
    return f;
  }
  // The widget with the focus, and the cell the grid stands on.
  static QWidget* focused() { return QApplication::focusWidget(); }
  static std::pair<int, int> cellOf(ui::Grid& g) { return {g.Row(), g.Col()}; }
  // The description the device holds for a history point of segment 1.
  QString deviceDescription(int point) {
    const std::optional<PointValues> values = online->Config()->GetPointData(157, static_cast<qint16>(point));
    if (!values) return QStringLiteral("<no read>");
    for (const auto& [key, text] : *values)
      if (key == QStringLiteral("157.1")) return text.trimmed();
    return QStringLiteral("<none>");
  }
  // As connectTo, the simulator run with `extra` options besides the persona.
  std::shared_ptr<clsView> connectWith(const char* persona, QStringList extra) {
    QString said;
    simprogram::start(simulator,
                      QStringList{QStringLiteral("--no-pty"), QStringLiteral("--persona"), QString::fromLatin1(persona)} +
                          extra,
                      port, said);
    makeComposedWindow();
    if (!window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
      return nullptr;
    window->show();
    settle(300);
    const std::shared_ptr<clsView> view = gViews().ActiveView();
    return view && view->ViewType() == 1 ? view : nullptr;
  }
  // The text of parameter `parameter` of a point as the view's configuration holds it.
  static QString valueOf(clsView& view, qint16 type, qint16 point, int parameter) {
    const std::optional<PointValues> values = view.Config()->GetPointData(type, point);
    if (!values) return QStringLiteral("<no read>");
    const QString key = QStringLiteral("%1.%2").arg(type).arg(parameter);
    for (const auto& [k, text] : *values)
      if (k == key) return text.trimmed();
    return QStringLiteral("<none>");
  }
  // Opens a saved configuration by File > Open: its view, the active one.
  std::shared_ptr<clsView> openFile(const QString& file) {
    window->openFileDialog = [file](const QString&, const QString&, const QString&) { return file; };
    testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
    settle(300);
    const std::shared_ptr<clsView> view = gViews().ActiveView();
    return view && view->ViewType() == 3 ? view : nullptr;
  }
  std::shared_ptr<clsView> online;
};

TEST_F(DataLoggerProgram, OpensOnTheSegmentsOfTheModule) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->numSegments(), 4);
  EXPECT_EQ(f->maxPoints(), 90);
  // Segment 1 shows what the others leave of the maximum.
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("30"));
  EXPECT_EQ(f->pointsBox(1).Text(), QStringLiteral("30"));
  EXPECT_EQ(f->pointsBox(3).Text(), QStringLiteral("0"));
  EXPECT_TRUE(testui::bindsTo(*f, f->pointsBox(1), ControlBinding::parameter(156, 1, 2)));
  EXPECT_TRUE(testui::bindsTo(*f, f->pointsBox(0), ControlBinding::none()));
  EXPECT_TRUE(testui::bindsTo(*f, f->control<ui::TextBox>(QStringLiteral("TextBox"), 16),
                              ControlBinding::parameter(156, 4, 4)));
  // The rows of segments the module has not are neither shown nor bound.
  EXPECT_FALSE(f->pointsBox(4).Visible());
  EXPECT_FALSE(testui::isBound(*f, f->pointsBox(4)));
  // Now: online, sample rate 0 and configured points (segment 1 only).
  EXPECT_TRUE(f->sampleNowButton(0).Enabled());
  EXPECT_FALSE(f->sampleNowButton(1).Enabled());
  EXPECT_FALSE(f->sampleNowButton(3).Enabled());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Choosing it again brings the open window to the front rather than a second one.
  testui::choose(window->menu(QStringLiteral("mnuConfigure")), 12);
  settle(50);
  EXPECT_EQ(ui::loadedFormAs<frmDataLogger>(QStringLiteral("frmDataLogger")), f);
  testui::press(*f, kButtonCancel);
  settle(50);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDataLogger")));
}

TEST_F(DataLoggerProgram, ADeviceWithoutSegmentsGetsTheWarningAndNoWindow) {
  online = connectTo("960");
  ASSERT_TRUE(online);
  // The menu offers no data logger on a device without one...
  ui::MenuItem* item = window->menu(QStringLiteral("mnuConfigure")).findItem(12);
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->Visible());
  // ...and the screen function asked for all the same warns and opens nothing.
  messages->clear();
  window->ShowTheForm(76, 1, 0, false);
  settle(50);
  EXPECT_TRUE(messages->texts().contains(frmDataLogger::noSegmentsMessage()))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDataLogger")));
}

TEST_F(DataLoggerProgram, NumberOfPointsPastTheMaximumKeepsTheFocus) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  typeInto(f->pointsBox(1), QStringLiteral("70"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("-10"));
  EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(
      QStringLiteral("The total number of history points cannot be greater than 90.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->pointsBox(1).lineEdit()->hasFocus());
  // Back within the maximum the box lets the focus go.
  typeInto(f->pointsBox(1), QStringLiteral("30"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("30"));
  // More than a segment can hold is refused before the total is looked at.
  messages->clear();
  typeInto(f->pointsBox(3), QStringLiteral("101"));
  EXPECT_TRUE(messages->texts().contains(frmDataLogger::tooManyPointsMessage()))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(DataLoggerProgram, SampleNowAsksForTheSegmentAsTheRowNamesIt) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 20);
  settle(50);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages.front().text, frmDataLogger::sampleNowQuestion(0));
  EXPECT_TRUE(messages->messages.front().text.contains(QStringLiteral("segment 1?")));
  EXPECT_EQ(messages->messages.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(DataLoggerProgram, ApplyWritesTheNewAllocationAndTheDeviceTakesItAtTheReconnect) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  typeInto(f->pointsBox(1), QStringLiteral("20"));
  typeInto(f->pointsBox(2), QStringLiteral("20"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("50"));
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The view's counts are renewed in place by the reconnect.
  ASSERT_TRUE(online->Config());
  EXPECT_EQ(online->Config()->NumPoints(157), 50);
  EXPECT_EQ(online->Config()->NumPoints(158), 20);
  EXPECT_EQ(online->Config()->NumPoints(159), 20);
  // The window reads the segments back: nothing is pending.
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("50"));
  EXPECT_EQ(f->pointsBox(1).Text(), QStringLiteral("20"));
  EXPECT_FALSE(f->mDataChanged);
}

TEST_F(DataLoggerProgram, AFailedAllocationWriteKeepsTheEditsAndSaysSo) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  typeInto(f->pointsBox(2), QStringLiteral("20"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("40"));
  // The device goes away before the save: the first write finds no answer.
  simulator.kill();
  simulator.waitForFinished(5000);
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  EXPECT_TRUE(messages->texts().contains(frmDataLogger::allocationFailed(2, {}, {2})))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Nothing counts as saved: the typed count stays; Apply waits for a new
  // connect, as every button that needs the lost device does.
  EXPECT_EQ(f->pointsBox(2).Text(), QStringLiteral("20"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).Enabled());
}

TEST_F(DataLoggerProgram, PointsPageReadsTheSegmentShownAndSavesAnEditInOneWrite) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  auto& pages = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
  auto& segments = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 1);
  // The segment without points has its tab disabled; those past the module's are not shown.
  EXPECT_TRUE(segments.TabEnabled(2));
  EXPECT_FALSE(segments.TabEnabled(3));
  EXPECT_FALSE(segments.TabVisible(4));
  ui::Grid& grid = f->MSHFlexGrid(0);
  EXPECT_EQ(grid.Rows(), 31);
  EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("    <<Not read yet.>>"));
  clickTab(pages, 1);
  EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("1"));
  EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("DL1-1"));
  EXPECT_EQ(grid.TextMatrix(30, 4), QStringLiteral("Value 30"));
  // Archive type code 1 is the list's second entry.
  EXPECT_EQ(grid.TextMatrix(1, 1), f->archiveTypeNames().value(1));
  EXPECT_EQ(f->archiveTypeNames().size(), 4);
  // Segment 2's rows are read only when its tab is chosen.
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 1), QStringLiteral("    <<Not read yet.>>"));
  EXPECT_FALSE(f->mDataChanged);

  testui::clickCell(grid, 2, 4);
  auto& editor = f->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  ASSERT_TRUE(editor.Visible());
  typeOver(editor, QStringLiteral("Flow"));
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("Flow"));
  EXPECT_EQ(f->pendingEdits().value(QStringLiteral("0.2.4")), QStringLiteral("Flow"));
  EXPECT_TRUE(f->mDataChanged);
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(50);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->pendingEdits().isEmpty());
  // The device holds the new description: the row read again shows it.
  const std::optional<PointValues> point = online->Config()->GetPointData(157, 2);
  ASSERT_TRUE(point);
  bool found = false;
  for (const auto& [key, text] : *point)
    if (key == QStringLiteral("157.1")) found = text.trimmed() == QStringLiteral("Flow");
  EXPECT_TRUE(found);
  EXPECT_EQ(grid.TextMatrix(2, 4).trimmed(), QStringLiteral("Flow"));
}

// The keys of the three cell editors, as a table over column and key: the
// cell the current cell moves to from row 2, and the editor shown there.
TEST_F(DataLoggerProgram, EditorKeysMoveAsTheTableSays) {
  frmDataLogger* f = openPoints();
  ASSERT_TRUE(f);
  ui::Grid& grid = f->MSHFlexGrid(0);
  struct Case {
    int col;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int row, toCol;
  };
  const Case cases[] = {
      // the text editor (User Description and Deadband)
      {4, Qt::Key_Return, Qt::NoModifier, 2, 5},
      {4, Qt::Key_Return, Qt::ShiftModifier, 2, 3},
      {4, Qt::Key_Right, Qt::NoModifier, 2, 5},
      {4, Qt::Key_Left, Qt::NoModifier, 2, 3},
      {4, Qt::Key_Up, Qt::NoModifier, 1, 4},
      {4, Qt::Key_Down, Qt::NoModifier, 3, 4},
      {6, Qt::Key_Return, Qt::NoModifier, 3, 1},
      {6, Qt::Key_Right, Qt::NoModifier, 3, 1},
      // the archive type list keeps its own Up and Down
      {1, Qt::Key_Return, Qt::NoModifier, 2, 2},
      {1, Qt::Key_Return, Qt::ShiftModifier, 1, 6},
      {1, Qt::Key_Right, Qt::NoModifier, 2, 2},
      {1, Qt::Key_Left, Qt::NoModifier, 1, 6},
      {1, Qt::Key_Up, Qt::NoModifier, 2, 1},
      {1, Qt::Key_Down, Qt::NoModifier, 2, 1},
      // the TLP picker's button
      {2, Qt::Key_Return, Qt::NoModifier, 2, 3},
      {2, Qt::Key_Return, Qt::ShiftModifier, 2, 1},
      {2, Qt::Key_Right, Qt::NoModifier, 2, 3},
      {2, Qt::Key_Left, Qt::NoModifier, 2, 1},
      {2, Qt::Key_Up, Qt::NoModifier, 1, 2},
      {2, Qt::Key_Down, Qt::NoModifier, 3, 2},
  };
  for (const Case& c : cases) {
    const QString what = QStringLiteral("column %1 key %2 mods %3").arg(c.col).arg(c.key, 0, 16).arg(int(c.mods));
    testui::clickCell(grid, 2, c.col);
    settle(10);
    ASSERT_EQ(cellOf(grid), std::make_pair(2, c.col)) << what.toStdString();
    QWidget* editor = focused();
    ASSERT_TRUE(editor) << what.toStdString();
    userinput::press(editor, c.key, c.mods);
    settle(10);
    EXPECT_EQ(cellOf(grid), std::make_pair(c.row, c.toCol)) << what.toStdString();
  }
  // Moving is no edit: only the list's own Up and Down chose other archive types.
  for (auto it = f->pendingEdits().constBegin(); it != f->pendingEdits().constEnd(); ++it)
    EXPECT_TRUE(it.key().endsWith(QStringLiteral(".1"))) << it.key().toStdString();
}

// Tab and Shift+Tab go through the grid by the hidden buttons around the
// editors, past the row's end to the next row; other pages leave them out.
TEST_F(DataLoggerProgram, TabGoesThroughTheGridAndTheRowsScrollIntoSight) {
  frmDataLogger* f = openPoints();
  ASSERT_TRUE(f);
  ui::Grid& grid = f->MSHFlexGrid(0);
  EXPECT_TRUE(f->cmdGridNav(1).TabStop());
  testui::clickCell(grid, 1, 4);
  settle(10);
  userinput::press(focused(), Qt::Key_Tab);
  settle(10);
  EXPECT_EQ(cellOf(grid), std::make_pair(1, 5));
  EXPECT_EQ(focused(), grid.widget()) << "Current Value is no editor: the grid keeps the focus";
  userinput::press(focused(), Qt::Key_Tab);
  settle(10);
  EXPECT_EQ(cellOf(grid), std::make_pair(1, 6));
  userinput::press(focused(), Qt::Key_Tab);
  settle(10);
  EXPECT_EQ(cellOf(grid), std::make_pair(2, 1));
  userinput::press(focused(), Qt::Key_Tab, Qt::ShiftModifier);
  settle(10);
  EXPECT_EQ(cellOf(grid), std::make_pair(1, 6));

  // Enter down the rows: the grid scrolls a row at a time so that the cell stays in sight.
  const int visible = f->visibleRows(0);
  ASSERT_GT(visible, 1);
  ASSERT_LT(visible, 30) << "the window is small enough to scroll";
  int lastRow = 1;
  for (int i = 0; i < 6 * 40 && grid.Row() < 30; ++i) {
    userinput::press(focused(), Qt::Key_Return);
    if (grid.Row() != lastRow) {
      lastRow = grid.Row();
      QTableWidget* t = grid.tableWidget();
      EXPECT_TRUE(t->viewport()->rect().contains(t->visualItemRect(t->item(grid.Row(), grid.Col()))))
          << "row " << grid.Row();
    }
  }
  EXPECT_EQ(grid.Row(), 30);
  EXPECT_GT(grid.TopRow(), 1);
  // Back up with Shift+Enter: the top row follows the cell up.
  for (int i = 0; i < 6 * 40 && grid.Row() > 1; ++i) userinput::press(focused(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.TopRow(), 1);

  clickTab(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0), 0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f->cmdGridNav(i).TabStop()) << i;
}

// The grid's own Left and Right: just after the cell moved they only move
// as the grid does; after another key they move on past the row's ends.
// Typed straight into a description cell, characters go into it.
TEST_F(DataLoggerProgram, TheGridsOwnKeysAndTypingIntoACell) {
  frmDataLogger* f = openPoints();
  ASSERT_TRUE(f);
  ui::Grid& grid = f->MSHFlexGrid(0);
  testui::clickCell(grid, 2, 3);
  settle(10);
  ASSERT_EQ(focused(), grid.widget());
  // Delete on the Point Tag changes nothing, and the next Right moves one cell, not two.
  userinput::press(grid.widget(), Qt::Key_Delete);
  userinput::press(grid.widget(), Qt::Key_Right);
  settle(10);
  EXPECT_EQ(cellOf(grid), std::make_pair(2, 4));
  EXPECT_TRUE(f->pendingEdits().isEmpty());

  // The editor hidden (as a scroll of the rows hides it), the grid takes the typing.
  f->control<ui::TextBox>(QStringLiteral("TextBox"), 0).setVisible(false);
  grid.widget()->setFocus();
  const QString before = grid.TextMatrix(2, 4);
  ASSERT_EQ(before, QStringLiteral("Value 2"));
  userinput::type(grid.widget(), QStringLiteral("ABCD"));
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("Value 2ABC")) << "ten characters at most";
  userinput::press(grid.widget(), Qt::Key_Backspace);
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("Value 2AB"));
  EXPECT_EQ(f->pendingEdits().value(QStringLiteral("0.2.4")), QStringLiteral("Value 2AB"));
  userinput::press(grid.widget(), Qt::Key_Delete);
  EXPECT_EQ(grid.TextMatrix(2, 4), QString());
  EXPECT_EQ(f->pendingEdits().value(QStringLiteral("0.2.4"), QStringLiteral("<none>")), QString());

  // The cells: numbers centred, the rest left-aligned, the titles centred.
  EXPECT_EQ(grid.CellAlignmentAt(1, 0), int(Qt::AlignCenter));
  for (int col = 1; col < 7; ++col) {
    EXPECT_EQ(grid.CellAlignmentAt(5, col), int(Qt::AlignLeft | Qt::AlignVCenter)) << col;
    EXPECT_EQ(grid.CellAlignmentAt(0, col), int(Qt::AlignCenter)) << col;
  }
}

// A user below the screen's write level reads the history points and
// changes nothing: no editor, no key, no button writes.
TEST_F(DataLoggerProgram, AReadOnlyUserChangesNothing) {
  online = connectTo("logger-960");
  ASSERT_TRUE(online);
  app::session().setScreenAccess(1, 76, static_cast<qint16>(app::session().accessLevel() + 1));
  messages->clear();
  auto* f = chooseDataLogger();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->mReadOnly);
  clickTab(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0), 1);
  ui::Grid& grid = f->MSHFlexGrid(0);
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("Value 2"));
  for (int col : {1, 2, 4, 6}) {
    testui::clickCell(grid, 2, col);
    settle(10);
    EXPECT_FALSE(f->control<ui::TextBox>(QStringLiteral("TextBox"), 0).Visible()) << col;
    EXPECT_FALSE(f->control<ui::ComboBox>(QStringLiteral("ComboBox"), 1).Visible()) << col;
    EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 99).Visible()) << col;
  }
  testui::clickCell(grid, 2, 4);
  grid.widget()->setFocus();
  userinput::type(grid.widget(), QStringLiteral("X"));
  userinput::press(grid.widget(), Qt::Key_Delete);
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("Value 2"));
  EXPECT_TRUE(f->pendingEdits().isEmpty());
  EXPECT_FALSE(f->sampleNowButton(0).Enabled());
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_EQ(deviceDescription(2), QStringLiteral("Value 2"));
}

// OK, Update and Cancel with a description typed and not yet saved.
struct SaveButtonCase {
  const char* name;
  int button;
  bool answer;  // to the question whether to save
  bool asked, saved, staysOpen;
};
std::ostream& operator<<(std::ostream& os, const SaveButtonCase& c) { return os << c.name; }

class DataLoggerSaveButtons : public DataLoggerProgram, public ::testing::WithParamInterface<SaveButtonCase> {};

TEST_P(DataLoggerSaveButtons, WithAPendingEdit) {
  const SaveButtonCase& c = GetParam();
  frmDataLogger* f = openPoints();
  ASSERT_TRUE(f);
  ui::Grid& grid = f->MSHFlexGrid(0);
  testui::clickCell(grid, 3, 4);
  settle(10);
  auto& editor = f->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  ASSERT_TRUE(editor.Visible());
  typeOver(editor, QStringLiteral("Edited"));
  ASSERT_EQ(f->pendingEdits().size(), 1);
  messages->clear();
  messages->queueAnswer(c.answer ? ui::Answer::Yes : ui::Answer::No);
  testui::press(*f, c.button);
  settle(100);
  EXPECT_EQ(!messages->messages.empty(), c.asked) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(deviceDescription(3), c.saved ? QStringLiteral("Edited") : QStringLiteral("Value 3"));
  EXPECT_EQ(ui::isFormLoaded(QStringLiteral("frmDataLogger")), c.staysOpen);
  if (!c.staysOpen) return;
  // What stays shown is what the device holds, with nothing pending.
  EXPECT_TRUE(f->pendingEdits().isEmpty());
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_EQ(grid.TextMatrix(3, 4).trimmed(), c.saved ? QStringLiteral("Edited") : QStringLiteral("Value 3"));
  // A later save writes nothing of the edit declined.
  testui::press(*f, kButtonApply);
  settle(50);
  EXPECT_EQ(deviceDescription(3), c.saved ? QStringLiteral("Edited") : QStringLiteral("Value 3"));
}

INSTANTIATE_TEST_SUITE_P(DataLogger, DataLoggerSaveButtons,
                         ::testing::Values(SaveButtonCase{"OkYes", kButtonOK, true, true, true, false},
                                           SaveButtonCase{"OkNo", kButtonOK, false, true, false, false},
                                           SaveButtonCase{"UpdateYes", kButtonUpdate, true, true, true, true},
                                           SaveButtonCase{"UpdateNo", kButtonUpdate, false, true, false, true},
                                           SaveButtonCase{"Cancel", kButtonCancel, true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opened on a saved configuration, the window reads it and, closed, leaves
// the file's view open: only a view the window made itself would go.
TEST_F(DataLoggerProgram, ClosingOnASavedConfigurationKeepsItsView) {
  online = connectTo("logger-960");
  ASSERT_TRUE(online);
  const QString saved = path(QStringLiteral("logger.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() == 3) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const int views = gViews().Count();
  messages->clear();
  auto* f = chooseDataLogger();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->parentView(), static_cast<ViewAccess*>(file.get()));
  EXPECT_EQ(f->numSegments(), 4);
  EXPECT_EQ(f->pointsBox(1).Text(), QStringLiteral("30"));
  EXPECT_FALSE(f->sampleNowButton(0).Enabled()) << "Sample Now is for a device on line";
  testui::press(*f, kButtonCancel);
  settle(50);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDataLogger")));
  EXPECT_EQ(gViews().Count(), views);
  EXPECT_EQ(gViews().ActiveView(), file);
  EXPECT_TRUE(file->Config());
}

// A new allocation typed on a saved configuration goes into the file with
// its save: segment 1 keeps the remainder, not the count it was read with.
TEST_F(DataLoggerProgram, ANewAllocationOnASavedConfigurationIsSavedWithTheFile) {
  online = connectTo("logger-960");
  ASSERT_TRUE(online);
  const QString saved = path(QStringLiteral("logger.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const std::shared_ptr<clsView> file = openFile(saved);
  ASSERT_TRUE(file) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->clear();
  auto* f = chooseDataLogger();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  typeInto(f->pointsBox(1), QStringLiteral("20"));
  typeInto(f->pointsBox(2), QStringLiteral("25"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("45"));
  testui::press(*f, kButtonApply);
  settle(100);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(valueOf(*file, 156, 1, 1), QStringLiteral("45"));
  testui::press(*f, kButtonCancel);
  settle(50);
  // Its window closed and the file opened again, the file holds the new allocation.
  shellServices().closeTreeWindow(file);
  flushDeletes();
  settle(100);
  ASSERT_FALSE(gViews().ActiveView() == file);
  const std::shared_ptr<clsView> reopened = openFile(saved);
  ASSERT_TRUE(reopened) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(valueOf(*reopened, 156, 1, 1), QStringLiteral("45"));
  EXPECT_EQ(valueOf(*reopened, 156, 2, 1), QStringLiteral("20"));
  EXPECT_EQ(valueOf(*reopened, 156, 3, 1), QStringLiteral("25"));
}

// The module refuses segment 3's new count after segment 2's was taken: the
// message says which segments hold their new count and which not.
TEST_F(DataLoggerProgram, AnAllocationFailedHalfwaySaysWhichSegmentsWereWritten) {
  auto* f = typeCountsRefusing("3", QStringLiteral("20"), QStringLiteral("20"));
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("50"));
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  const QString said = frmDataLogger::allocationFailed(2, {1}, {2, 0});
  EXPECT_TRUE(said.contains(QStringLiteral("of segment 2, not yet of segments 3 and 1"))) << said.toStdString();
  EXPECT_EQ(messages->texts(), QStringList{said});
  // The edits stay for the next Apply.
  EXPECT_EQ(f->pointsBox(1).Text(), QStringLiteral("20"));
  EXPECT_EQ(f->pointsBox(2).Text(), QStringLiteral("20"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).Enabled());
  EXPECT_EQ(valueOf(*online, 156, 2, 1), QStringLiteral("20"));
  EXPECT_EQ(valueOf(*online, 156, 1, 1), QStringLiteral("30"));
}

// After a partly refused allocation the window knows what the device holds:
// typing the old counts back writes what differs from the device.
TEST_F(DataLoggerProgram, AfterAPartlyRefusedAllocationTheNextApplyWritesWhatDiffers) {
  auto* f = typeCountsRefusing("1", QStringLiteral("20"), QStringLiteral("20"));
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  EXPECT_EQ(messages->texts(), QStringList{frmDataLogger::allocationFailed(0, {1, 2}, {0})});
  EXPECT_EQ(valueOf(*online, 156, 2, 1), QStringLiteral("20"));
  EXPECT_EQ(valueOf(*online, 156, 3, 1), QStringLiteral("20"));
  EXPECT_EQ(valueOf(*online, 156, 1, 1), QStringLiteral("30"));
  typeInto(f->pointsBox(1), QStringLiteral("30"));
  typeInto(f->pointsBox(2), QStringLiteral("30"));
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("30"));
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  for (qint16 point : {1, 2, 3}) EXPECT_EQ(valueOf(*online, 156, point, 1), QStringLiteral("30")) << point;
  EXPECT_EQ(online->Config()->NumPoints(157), 30);
  EXPECT_EQ(f->pointsBox(0).Text(), QStringLiteral("30"));
  EXPECT_FALSE(f->mDataChanged);
}

// History point edits go to the device before the allocation: a refused
// allocation says they were written.
TEST_F(DataLoggerProgram, ARefusedAllocationSaysTheHistoryPointEditsWereWritten) {
  online = connectWith("logger-960", {QStringLiteral("--refuse-allocation-of"), QStringLiteral("1")});
  ASSERT_TRUE(online);
  auto* f = chooseDataLogger();
  ASSERT_TRUE(f);
  f->resize(1100, 420);
  typeInto(f->pointsBox(1), QStringLiteral("20"));
  // The page change saves, and segment 1's count is refused: the counts stay pending.
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  clickTab(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0), 1);
  settle(50);
  ASSERT_TRUE(f->mDataChanged);
  ui::Grid& grid = f->MSHFlexGrid(0);
  testui::clickCell(grid, 2, 4);
  auto& editor = f->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  ASSERT_TRUE(editor.Visible());
  typeOver(editor, QStringLiteral("Flow"));
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  const QString said = frmDataLogger::allocationFailed(0, {}, {0}, true);
  EXPECT_TRUE(said.contains(QStringLiteral("history point edits were written"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Nothing else was saved"))) << said.toStdString();
  EXPECT_EQ(messages->texts(), QStringList{said});
  EXPECT_EQ(deviceDescription(2), QStringLiteral("Flow"));
}

// A segment's Description keeps plain ASCII as the history points' do: a
// typed letter beyond it is not typed, a pasted one is named at the save.
TEST_F(DataLoggerProgram, ASegmentDescriptionTakesPlainAsciiOnly) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  auto& box = f->control<ui::TextBox>(QStringLiteral("TextBox"), 6);
  const QString before = valueOf(*online, 156, 2, 0);
  QWidget* w = box.lineEdit();
  userinput::click(w);
  w->setFocus();
  box.setSelStart(0);
  box.setSelLength(box.Text().size());
  userinput::type(w, QStringLiteral("D\u00e9bit\u20ac"));
  EXPECT_EQ(box.Text(), QStringLiteral("Dbit"));
  box.setSelStart(0);
  box.setSelLength(box.Text().size());
  QApplication::clipboard()->setText(QStringLiteral("D\u00e9bit"));
  userinput::press(w, Qt::Key_V, Qt::ControlModifier);
  QApplication::clipboard()->clear();
  ASSERT_EQ(box.Text(), QStringLiteral("D\u00e9bit"));
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(50);
  EXPECT_EQ(messages->texts(), QStringList{frmDataLogger::segmentDescriptionRefused(1, QStringLiteral("D\u00e9bit"))});
  EXPECT_EQ(valueOf(*online, 156, 2, 0), before) << "nothing is written with a \"?\"";
  EXPECT_TRUE(f->mDataChanged);
}

// While the window waits for the module after a save, its close box is
// refused; the wait is a plain note, whole, without buttons; the cell editor
// goes with the save.
TEST_F(DataLoggerProgram, TheWaitAfterASaveKeepsTheWindowOpen) {
  frmDataLogger* f = openPoints();
  ASSERT_TRUE(f);
  ui::Grid& grid = f->MSHFlexGrid(0);
  testui::clickCell(grid, 3, 1);
  settle(10);
  auto& types = f->control<ui::ComboBox>(QStringLiteral("ComboBox"), 1);
  ASSERT_TRUE(types.Visible());
  userinput::press(types.widget(), Qt::Key_Down);
  settle(10);
  ASSERT_TRUE(f->mDataChanged);
  auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
  ASSERT_TRUE(frame);
  bool seen = false, closedDuringWait = false;
  Qt::WindowFlags flags;
  QSize size, wanted;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (seen) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* form = dynamic_cast<ui::Form*>(top);
      if (!form || form->Name() != QStringLiteral("frmDataLoggerProgress") || !form->isVisible()) continue;
      seen = true;
      flags = form->windowFlags();
      size = form->size();
      wanted = form->sizeHint();
      frame->close();
      closedDuringWait = !ui::isFormLoaded(QStringLiteral("frmDataLogger"));
    }
  });
  watch.start(0);
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(50);
  watch.stop();
  ASSERT_TRUE(seen);
  EXPECT_FALSE(closedDuringWait);
  ASSERT_TRUE(ui::isFormLoaded(QStringLiteral("frmDataLogger")));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_GE(size.height(), wanted.height());
  EXPECT_GE(size.width(), wanted.width());
  EXPECT_FALSE(types.Visible());
  // The wait over, the close box closes it.
  frame->close();
  settle(50);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDataLogger")));
}

// Segment 1 left without points: the Points page shows the first segment that has them.
TEST_F(DataLoggerProgram, ASegmentWithoutPointsIsNotTheOneShown) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  typeInto(f->pointsBox(1), QStringLiteral("60"));
  ASSERT_EQ(f->pointsBox(0).Text(), QStringLiteral("0"));
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(100);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  clickTab(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0), 1);
  auto& segments = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 1);
  EXPECT_FALSE(segments.TabEnabled(0));
  EXPECT_EQ(segments.Tab(), 1);
  EXPECT_TRUE(segments.TabEnabled(segments.Tab()));
  EXPECT_EQ(f->currentSegment(), segments.Tab());
  EXPECT_EQ(f->MSHFlexGrid(1).TextMatrix(1, 0), QStringLiteral("1"));
  EXPECT_NE(f->MSHFlexGrid(1).TextMatrix(1, 1), QStringLiteral("    <<Not read yet.>>"));
}

// A description keeps plain ASCII: a typed letter beyond it is refused as
// the grid's own keys refuse it, a pasted one is named at the save.
TEST_F(DataLoggerProgram, ADescriptionTakesPlainAsciiOnly) {
  frmDataLogger* f = openPoints();
  ASSERT_TRUE(f);
  ui::Grid& grid = f->MSHFlexGrid(0);
  testui::clickCell(grid, 2, 4);
  settle(10);
  auto& editor = f->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  ASSERT_TRUE(editor.Visible());
  typeOver(editor, QStringLiteral("D\u00e9bit\u20ac"));
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("Dbit"));
  editor.setSelStart(0);
  editor.setSelLength(editor.Text().size());
  QApplication::clipboard()->setText(QStringLiteral("D\u00e9bit"));
  userinput::press(editor.lineEdit(), Qt::Key_V, Qt::ControlModifier);
  QApplication::clipboard()->clear();
  ASSERT_EQ(grid.TextMatrix(2, 4), QStringLiteral("D\u00e9bit"));
  messages->clear();
  testui::press(*f, kButtonApply);
  settle(50);
  EXPECT_EQ(messages->texts(), QStringList{frmDataLogger::descriptionRefused(0, 2, QStringLiteral("D\u00e9bit"))});
  EXPECT_EQ(deviceDescription(2), QStringLiteral("Value 2")) << "nothing is written with a \"?\"";
  EXPECT_TRUE(f->mDataChanged);
}

// A Deadband that is no number is refused as its cell is left, by a key or
// the mouse: the cell stays current with its editor.
TEST_F(DataLoggerProgram, ADeadbandThatIsNoNumberKeepsItsCell) {
  frmDataLogger* f = openPoints();
  ASSERT_TRUE(f);
  ui::Grid& grid = f->MSHFlexGrid(0);
  auto& editor = f->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  testui::clickCell(grid, 2, 6);
  settle(10);
  ASSERT_TRUE(editor.Visible());
  editor.setSelStart(0);
  editor.setSelLength(editor.Text().size());
  struct Leave {
    const char* how;
    std::function<void()> act;
  };
  const Leave leaves[] = {
      {"Enter", [&] { userinput::press(editor.lineEdit(), Qt::Key_Return); }},
      {"Up", [&] { userinput::press(editor.lineEdit(), Qt::Key_Up); }},
      {"Tab", [&] { userinput::press(editor.lineEdit(), Qt::Key_Tab); }},
      {"a click on another cell", [&] { testui::clickCell(grid, 4, 4); }},
  };
  // No number, none a float holds, and one past its range.
  for (const char* typed : {"1x", "nan", "inf", "-inf", "1e39"}) {
    typeOver(editor, QString::fromLatin1(typed));
    const QString refused = frmDataLogger::deadbandRefused(0, 2, QString::fromLatin1(typed));
    for (const Leave& leave : leaves) {
      messages->clear();
      leave.act();
      settle(20);
      EXPECT_EQ(messages->texts(), QStringList{refused}) << typed << " " << leave.how;
      EXPECT_EQ(cellOf(grid), std::make_pair(2, 6)) << typed << " " << leave.how;
      EXPECT_TRUE(editor.Visible()) << typed << " " << leave.how;
      EXPECT_EQ(focused(), editor.lineEdit()) << typed << " " << leave.how;
    }
  }
  // A number lets it go, and the save takes it.
  typeOver(editor, QStringLiteral("1.5"));
  messages->clear();
  userinput::press(editor.lineEdit(), Qt::Key_Return);
  settle(10);
  EXPECT_EQ(cellOf(grid), std::make_pair(3, 1));
  testui::press(*f, kButtonApply);
  settle(50);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(f->pendingEdits().isEmpty());
}

// Cancel and the close box close the window while a Number of Points box
// holds a total past the maximum.
class DataLoggerClose : public DataLoggerProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(DataLoggerClose, WhateverABoxHolds) {
  const bool closeBox = GetParam();
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  typeInto(f->pointsBox(1), QStringLiteral("70"));
  ASSERT_TRUE(f->pointsBox(1).lineEdit()->hasFocus());
  messages->clear();
  if (closeBox) {
    auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(frame);
    frame->close();
  } else {
    testui::press(*f, kButtonCancel);
  }
  settle(50);
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDataLogger")));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // The device keeps its allocation.
  EXPECT_EQ(valueOf(*online, 156, 2, 1), QStringLiteral("30"));
}

INSTANTIATE_TEST_SUITE_P(DataLogger, DataLoggerClose, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "CloseBox" : "Cancel"); });

// Another page with unsaved changes asks first, as Update does: Yes saves, No reads again.
class DataLoggerPageChange : public DataLoggerProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(DataLoggerPageChange, AsksAboutUnsavedChanges) {
  const bool yes = GetParam();
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  auto& rate = f->control<ui::TextBox>(QStringLiteral("TextBox"), 14);
  typeInto(rate, QStringLiteral("120"));
  ASSERT_TRUE(f->mDataChanged);
  messages->clear();
  messages->queueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
  clickTab(f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0), 1);
  settle(50);
  EXPECT_EQ(messages->messages.size(), 1u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_EQ(rate.Text(), yes ? QStringLiteral("120") : QStringLiteral("60"));
  EXPECT_EQ(valueOf(*online, 156, 2, 4), yes ? QStringLiteral("120") : QStringLiteral("60"));
  // The Points page shows its rows.
  EXPECT_EQ(f->MSHFlexGrid(0).TextMatrix(1, 3), QStringLiteral("DL1-1"));
}

INSTANTIATE_TEST_SUITE_P(DataLogger, DataLoggerPageChange, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Yes" : "No"); });

// The titles stay in sight as the mouse wheel scrolls the rows.
TEST_F(DataLoggerProgram, TheTitlesStayAsTheRowsScroll) {
  frmDataLogger* f = openPoints();
  ASSERT_TRUE(f);
  ui::Grid& grid = f->MSHFlexGrid(0);
  QTableWidget* t = grid.tableWidget();
  for (int i = 0; i < 5; ++i) {
    const QPointF at = t->viewport()->rect().center();
    QWheelEvent wheel(at, t->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(t->viewport(), &wheel);
  }
  settle(20);
  ASSERT_GT(grid.TopRow(), 1) << "the wheel scrolled the rows";
  ASSERT_TRUE(t->horizontalHeader()->isVisible());
  EXPECT_GT(t->horizontalHeader()->height(), 0);
  EXPECT_EQ(t->horizontalHeader()->mapTo(t, QPoint(0, 0)).y(), t->frameWidth());
  EXPECT_EQ(t->horizontalHeaderItem(0)->text(), QStringLiteral("Point"));
  EXPECT_EQ(t->horizontalHeaderItem(1)->text(), QStringLiteral("Archive Type"));
  // The whole title shows: its column is wider than its text.
  const QFontMetrics metrics(t->horizontalHeader()->font());
  EXPECT_GT(t->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("Point")) + 8);
}

// The FTP page fills no box and says why, on a device with the Internet
// Parameters point (whose 176 to 178 are the Gratuitous ARP switch, timer
// and reset: the switch at 1 once showed as "0.0.0.1") and on one without
// it; an Apply leaves those parameters as the device holds them.
struct FtpCase {
  const char* persona;
  bool ethernet;
};
class DataLoggerFtp : public DataLoggerProgram, public ::testing::WithParamInterface<FtpCase> {};

TEST_P(DataLoggerFtp, ShowsNoAddressAndSaysWhy) {
  const FtpCase& c = GetParam();
  frmDataLogger* f = open(c.persona);
  ASSERT_TRUE(f);
  auto& pages = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
  int ftp = -1;
  for (int t = 0; t < pages.Tabs(); ++t)
    if (pages.tabWidget()->tabText(t) == QStringLiteral("FTP")) ftp = t;
  ASSERT_GE(ftp, 0);
  clickTab(pages, ftp);
  ASSERT_EQ(pages.Tab(), ftp);
  for (int box : {39, 40, 41}) {
    const ui::TextBox& b = f->control<ui::TextBox>(QStringLiteral("TextBox"), box);
    EXPECT_TRUE(b.Text().isEmpty()) << box << ": " << b.Text().toStdString();
    EXPECT_TRUE(b.Locked() || !b.Enabled()) << box << ": nothing can be typed";
  }
  const ui::Label& note = f->control<ui::Label>(QStringLiteral("Label"), 20);
  EXPECT_TRUE(note.label()->isVisibleTo(f));
  EXPECT_EQ(note.Caption(), c.ethernet ? frmDataLogger::addressesClash() : frmDataLogger::addressesMissing());
  if (c.ethernet) {
    // The note sends the person to the menu item as the window shows it.
    const ui::Menu& kiv = window->menu(QStringLiteral("mnuKiv"));
    const QString item = ui::withoutAccessKeys(kiv.qmenu()->title()) + QStringLiteral(" > ") +
                         ui::withoutAccessKeys(kiv.item(9).Caption());
    EXPECT_EQ(item, QStringLiteral("KIV > Information"));
    EXPECT_TRUE(note.Caption().contains(item)) << note.Caption().toStdString();
  }
  // A save of the form writes nothing of point type 137.
  clickTab(pages, 0);
  typeInto(f->control<ui::TextBox>(QStringLiteral("TextBox"), 14), QStringLiteral("120"));
  ASSERT_TRUE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), 2).Enabled());
  testui::press(*f, 2);
  settle(100);
  EXPECT_EQ(valueOf(*online, 156, 2, 4), QStringLiteral("120"));
  if (c.ethernet) {
    EXPECT_EQ(valueOf(*online, 137, 1, 176), QStringLiteral("1"));
    EXPECT_EQ(valueOf(*online, 137, 1, 177), QStringLiteral("30"));
    EXPECT_EQ(valueOf(*online, 137, 1, 178), QStringLiteral("0"));
  }
}

const FtpCase kFtpCases[] = {{"logger-960-ethernet", true}, {"logger-960", false}};
INSTANTIATE_TEST_SUITE_P(Personas, DataLoggerFtp, ::testing::ValuesIn(kFtpCases),
                         [](const auto& info) { return std::string(info.param.ethernet ? "Ethernet" : "NoEthernet"); });

// For review: the Segments, Points and FTP pages of the window on the device.
TEST_F(DataLoggerProgram, RendersItsPages) {
  frmDataLogger* f = open("logger-960");
  ASSERT_TRUE(f);
  auto& pages = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
  QList<QPixmap> shots;
  for (int page = 0; page < pages.Tabs(); ++page) {
    clickTab(pages, page);
    shots << testui::checkedGrab(*f);
  }
  testui::savePagesSideBySide(shots, QStringLiteral("data_logger.png"));
}

}  // namespace
}  // namespace shelltest
