// Editing a user display in the display window: the sizing handles within
// the limits of each kind, edit- and run-mode clicks, a button object that
// writes its value through the window's view, the property grid's editors
// and rows, the expression builder and the item list picker, on a
// configuration file's view.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "app/program_session.h"
#include "app/timer.h"
#include "common/config_file_builder.h"
#include "common/program_window_fixture.h"
#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/frm_expression_builder.h"
#include "displays/frm_select.h"
#include "displays/user_display_canvas.h"
#include "shell/registry.h"
#include "ui/main_area.h"
#include "ui/twip_canvas.h"
#include "common/press.h"

namespace {

// Opens a small display from a file for each test, or for each case of a table, and works it
// through synthetic mouse events, direct calls on the property grid and presses on dialog buttons.
// Outcomes are checked in the document's records, and for button writes in the configuration
// behind the active view as well. The expression builder and the item list picker hold up the call
// that opens them, so a timer set beforehand runs the steps inside the dialog and closes it. The
// object positions in open() are the starting numbers of the drag cases.
class DisplayEditing : public displaytest::DisplayWindowFixture {
 protected:
  // A display: a text on the first run's tag, a frame with a caption in
  // it, a check box, a line and two button objects that write their value.
  frmDisplay960* open() {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Editing");
    DisplayObjectRecord& text = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 1000, 2400, 600);
    text.Tag = QStringLiteral("113.0L1");
    DisplayObjectRecord& frame = displaytest::addObject(doc, QStringLiteral("Frame"), {}, 3000, 600, 3000, 2000,
                                                         {{QStringLiteral("Caption"), QStringLiteral("Frame")}});
    // The frame's key makes it the label's parent, so 300, 400 counts from the frame's corner and
    // the frame's size limits the label's drags.
    displaytest::addObject(doc, QStringLiteral("Label"), frame.key(), 300, 400, 1200, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Inside")}});
    displaytest::addObject(doc, QStringLiteral("CheckBox"), {}, 300, 2000, 1800, 195,
                           {{QStringLiteral("Caption"), QStringLiteral("Check")}});
    DisplayObjectRecord& line = displaytest::addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
    line.X1 = 300, line.Y1 = 3000, line.X2 = 2300, line.Y2 = 3000;
    // The two buttons differ only in their tag: the first names no point part and writes to the
    // display's own point, the second names L2. They get the keys CommandButton|1 and
    // CommandButton|2 in this order.
    for (const char* tag : {"113.0", "113.0L2"}) {
      DisplayObjectRecord& b = displaytest::addObject(doc, QStringLiteral("CommandButton"), {}, 300, 3300, 1200, 400,
                                                       {{QStringLiteral("Caption"), QStringLiteral("Write")},
                                                        {QStringLiteral("Action"), QStringLiteral("1")},
                                                        {QStringLiteral("Expression"), QStringLiteral("\"Written\"")}});
      b.Tag = QString::fromLatin1(tag);
    }
    openFile(displayFile(QStringLiteral("editing.dsp"), doc));
    return shown();
  }
  static void mouse(QWidget* w, QEvent::Type type, int xTwips, int yTwips, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at(ui::twipsToPixels(xTwips), ui::twipsToPixels(yTwips));
    // A release reports no button as still held, while a move names no changed button and holds
    // the given one, as Qt does for a real drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // Presses an object in edit mode (selecting it), then drags handle `k` by dx, dy.
  static void dragHandle(frmDisplay960& f, int k, int dx, int dy) {
    // Works on the current selection, so the object has to be pressed before this is called. The
    // handles used by the cases are 0 for the top, 1 for the bottom and 3 for the left side; on a
    // line, 2 is the second end point.
    QWidget* s = f.editorMouse().sizer(k);
    ASSERT_NE(s, nullptr);
    // Positions count from the handle's own corner, so the distance between press and release is
    // exactly dx, dy.
    mouse(s, QEvent::MouseButtonPress, 45, 45);
    mouse(s, QEvent::MouseMove, 45 + dx, 45 + dy);
    mouse(s, QEvent::MouseButtonRelease, 45 + dx, 45 + dy);
  }
  static void press(frmDisplay960& f, const QString& key) {
    QWidget* w = f.canvas().control(key);
    ASSERT_NE(w, nullptr) << key.toStdString();
    // A line lets the mouse through to the canvas beneath it.
    const DisplayObjectRecord* o = f.document().objectOfKey(key);
    const bool line = o && o->ControlName == QLatin1String("Line");
    // A line is hit in canvas coordinates, for Line|1 at 330, 3000; other objects are hit 30 twips
    // inside their own widget, so the label in the frame needs no offset for its parent.
    const int x = line ? o->X1 + 30 : 30, y = line ? o->Y1 : 30;
    if (line) w = f.canvas().canvas();
    mouse(w, QEvent::MouseButtonPress, x, y);
    mouse(w, QEvent::MouseButtonRelease, x, y);
  }
};

TEST_F(DisplayEditing, HandleDragsKeepTheLimitsOfTheKind) {
  struct Case {
    const char* what;
    const char* object;
    const char* alsoSelected;  // a second object selected first, or none
    // The text spans 1000 to 1600. Its top pulled down by 450 would leave a height of 150, so the
    // height stops at 285 and the top at 1600 - 285 = 1315. The label in the frame ends at 400 +
    // 1540 = 1940, which is 60 short of the frame's 2000. Its left side would go to 300 - 900 =
    // -600, stops at 60, and with the right side kept at 1500 the width becomes 1440.
    int handle, dx, dy;
    int top, left, height, width;  // after the drag (a line: y1, x1, y2, x2)
  } cases[] = {
      {"top handle 450 down on a 600 text: 285 high, bottom kept", "TextBox|1", nullptr, 0, 0, 450, 1315, 300, 285, 2400},
      {"bottom handle stops at the frame's inner height less 60", "Label|1", nullptr, 1, 0, 5000, 400, 300, 1540, 1200},
      {"left handle past the frame's side stops at 60", "Label|1", nullptr, 3, -900, 0, 400, 60, 285, 1440},
      {"a check box keeps its height", "CheckBox|1", nullptr, 1, 0, 600, 2000, 300, 195, 1800},
      {"two selected: a handle changes nothing", "TextBox|1", "CheckBox|1", 1, 0, 600, 1000, 300, 600, 2400},
      {"line handle 2 moves only the second end point", "Line|1", nullptr, 2, 150, -150, 3000, 300, 2850, 2450},
  };
  for (const Case& c : cases) {
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr) << c.what;
    f->EnterEditMode();
    ASSERT_EQ(f->DisplayMode(), 2);
    const QString key = QString::fromLatin1(c.object);
    if (c.alsoSelected) {
      // The second object is pressed first and the tested one added after it, because the object
      // added last has to be the current one while both stay selected.
      press(*f, QString::fromLatin1(c.alsoSelected));
      f->editorMouse().AddToSelectedControls(key, 30, 30);
      ASSERT_EQ(f->editorMouse().selectedControls().size(), 2) << c.what;
    } else {
      press(*f, key);
    }
    ASSERT_EQ(f->editorMouse().currentObject(), key) << c.what;
    dragHandle(*f, c.handle, c.dx, c.dy);
    const DisplayObjectRecord* o = f->document().objectOfKey(key);
    ASSERT_NE(o, nullptr);
    if (o->ControlName == QLatin1String("Line")) {
      EXPECT_EQ(o->Y1, c.top) << c.what;
      EXPECT_EQ(o->X1, c.left) << c.what;
      EXPECT_EQ(o->Y2, c.height) << c.what;
      EXPECT_EQ(o->X2, c.width) << c.what;
    } else {
      EXPECT_EQ(o->Top, c.top) << c.what;
      EXPECT_EQ(o->Left, c.left) << c.what;
      EXPECT_EQ(o->Height, c.height) << c.what;
      EXPECT_EQ(o->Width, c.width) << c.what;
      // The size is kept twice, as a number in the record and as text among its property values; a
      // drag has to change both.
      EXPECT_EQ(o->Values.value(QStringLiteral("Height")), QString::number(c.height)) << c.what << ": the stored value follows";
    }
    // A drag with one object selected marks the display as changed even when a limit leaves the
    // size as it was, as with the check box that stays 195 high. With two selected the mark stays
    // off.
    EXPECT_EQ(f->mDisplayChanged(), !c.alsoSelected) << c.what;
    // With the mark cleared there is no change left to save when the window unloads, and the next
    // case can open the display again.
    f->mDisplayChanged() = false;
    ASSERT_TRUE(f->Unload());
    shelltest::flushDeletes();
  }
}

TEST_F(DisplayEditing, ClicksInEditModeSelectAndLeaveTheDesignAsItIs) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  auto* check = qobject_cast<QCheckBox*>(f->canvas().control(QStringLiteral("CheckBox|1")));
  ASSERT_NE(check, nullptr);
  // Press and release together would toggle a check box that received them as a click; in edit
  // mode they may only select it.
  press(*f, QStringLiteral("CheckBox|1"));
  EXPECT_FALSE(check->isChecked());
  EXPECT_FALSE(f->mDisplayChanged());
  EXPECT_EQ(f->propertyGrid().lbProperties().Caption(), QStringLiteral("CheckBox(1)"));
  // A press on the canvas shows the display's own properties again.
  mouse(f->canvas().canvas(), QEvent::MouseButtonPress, 9000, 6000);
  mouse(f->canvas().canvas(), QEvent::MouseButtonRelease, 9000, 6000);
  // The point 9000, 6000 is clear of the objects in open(): the frame ends at 6000, 2600 and the
  // buttons at 1500, 3700.
  EXPECT_TRUE(f->editorMouse().selectedControls().isEmpty());
  EXPECT_EQ(f->propertyGrid().lbProperties().Caption(), QStringLiteral("Display"));
}

TEST_F(DisplayEditing, AnActionOneButtonWritesItsValueThroughTheView) {
  const struct {
    const char* what;
    const char* button;
    int write;  // the write level of the display file function
    const char* run1;
    const char* run2;
    bool refused;
  } cases[] = {
      // In this order: each case sees the writes of the cases before it.
      {"a read-only display writes nothing", "CommandButton|1", 9, "Run One", "Run Two", true},
      {"a point part: that point", "CommandButton|2", 0, "Run One", "Written", false},
      {"no point part: the display's point", "CommandButton|1", 0, "Written", "Written", false},
  };
  for (const auto& c : cases) {
    // The access levels are set before the display opens, so the window is opened under the level
    // the case is about.
    displayAccess(0, c.write);
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr) << c.what << messages->texts().join('|').toStdString();
    // Messages from opening are dropped here, so the check after the click sees only what the
    // click itself reported.
    messages->clear();
    auto* button = qobject_cast<QPushButton*>(f->canvas().control(QString::fromLatin1(c.button)));
    ASSERT_NE(button, nullptr) << c.what;
    button->click();
    EXPECT_EQ(!messages->texts().isEmpty(), c.refused) << c.what << messages->texts().join('|').toStdString();
    TLP_List list(2);
    list[0].PointType = 113, list[0].PointNumber = 1, list[0].Parameter = 0;
    list[1].PointType = 113, list[1].PointNumber = 2, list[1].Parameter = 0;
    // The values are read back from the configuration of the active view, which shows that the
    // click wrote there and did not merely change the window.
    ASSERT_EQ(gViews().ActiveView()->Config()->GetParameterValues(list), 0);
    EXPECT_EQ(list[0].Value.trimmed(), QString::fromLatin1(c.run1)) << c.what;
    EXPECT_EQ(list[1].Value.trimmed(), QString::fromLatin1(c.run2)) << c.what;
    // Update re-read the shown values.
    auto* text = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
    // The text box carries the tag 113.0L1 and so follows the first run: after the case that
    // writes the second run it still shows Run One.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().trimmed(), QString::fromLatin1(c.run1)) << c.what;
    ASSERT_TRUE(f->Unload());
    shelltest::flushDeletes();
  }
}

TEST_F(DisplayEditing, VisibleAndEnabledExpressionsReduceToYesAndNo) {
  const struct {
    const char* typed;
    const char* shown;
    const char* stored;
  } cases[] = {
      {"true", "Yes", "1"}, {"No", "No", "0"}, {"FALSE", "No", "0"}, {"", "Yes", "1"}, {"0", "No", "0"},
      {"TLP(113,0,0) = \"A\"", "TLP(113,0,0) = \"A\"", "TLP(113,0,0) = \"A\""},
  };
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  press(*f, QStringLiteral("TextBox|1"));
  DisplayPropertyGrid& grid = f->propertyGrid();
  // Row 0 holds no property, so a result of 0 means the row was not found.
  int visibleRow = 0;
  for (int r = 1; r < grid.MSHFlexGrid().Rows(); ++r)
    if (grid.MSHFlexGrid().TextMatrix(r, 0) == QLatin1String("Visible")) visibleRow = r;
  ASSERT_GT(visibleRow, 0);
  for (const auto& c : cases) {
    // Choosing the row again brings up the editor that fits the value stored by the case before:
    // the list for Yes or No, the builder's button for an expression.
    grid.MSHFlexGrid().setRow(visibleRow);
    // "Expression" in the list hands the row to the builder.
    ui::ComboBox& list = grid.ListBox();
    ASSERT_TRUE(list.widget()->isVisibleTo(f) || grid.cmdCommon().widget()->isVisibleTo(f)) << c.typed;
    if (list.widget()->isVisibleTo(f)) {
      // Choosing the third entry stores 255 at once, before any expression exists; the builder's
      // result then replaces it. For \"FALSE\" the stored value goes from 255 to 0 and the grid
      // shows No.
      ASSERT_EQ(list.List(2), QStringLiteral("Expression"));
      list.setListIndex(2);
      EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Values.value(QStringLiteral("Visible")), QStringLiteral("255"));
    }
    ASSERT_EQ(grid.cmdCommonTag(), QStringLiteral("EXPR")) << c.typed;
    bool ran = false;
    // The timer is set before the click because cmdCommon_Click returns only when the builder has
    // closed. The captured references stay valid for the same reason. If the builder does not
    // show, ran stays false and the check after the click reports it.
    app::singleShot(100, [&] {
      frmExpressionBuilder* b = grid.expressionBuilder();
      if (!b->isVisible()) return;
      ran = true;
      b->txtExpression().setText(QString::fromLatin1(c.typed));
      // Button 17 accepts the expression and closes the builder.
      testui::press(*b, 17);
    });
    grid.cmdCommon_Click();
    EXPECT_TRUE(ran) << c.typed;
    EXPECT_EQ(grid.MSHFlexGrid().TextMatrix(visibleRow, 1), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Values.value(QStringLiteral("Visible")),
              QString::fromLatin1(c.stored))
        << c.typed;
  }
  EXPECT_TRUE(f->mDisplayChanged());
}

TEST_F(DisplayEditing, TextLongerThanFiftyIsRefusedAndTabRoundsTheRows) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  press(*f, QStringLiteral("TextBox|1"));
  DisplayPropertyGrid& grid = f->propertyGrid();
  int textRow = 0;
  for (int r = 1; r < grid.MSHFlexGrid().Rows(); ++r)
    if (grid.MSHFlexGrid().TextMatrix(r, 0) == QLatin1String("Text")) textRow = r;
  grid.MSHFlexGrid().setRow(textRow);
  ASSERT_TRUE(grid.EditBox().widget()->isVisibleTo(f));
  grid.EditBox().setText(QStringLiteral("Short"));
  // The record follows the edit box with each change of text; no other row has to be chosen first.
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Values.value(QStringLiteral("Text")), QStringLiteral("Short"));
  messages->clear();
  // Sixty characters are over the limit of fifty: one message appears, and both the box and the
  // record are back at the last accepted text instead of holding the first fifty characters.
  grid.EditBox().setText(QString(60, QLatin1Char('x')));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("A property holds at most 50 characters.")});
  EXPECT_EQ(grid.EditBox().Text(), QStringLiteral("Short"));
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Values.value(QStringLiteral("Text")), QStringLiteral("Short"));
  // Tab in the last row goes to row 1, Shift+Tab in row 1 to the last row.
  const int last = grid.MSHFlexGrid().Rows() - 1;
  grid.MSHFlexGrid().setRow(last);
  // True moves on as Tab does, false moves back as Shift+Tab does.
  EXPECT_TRUE(grid.gridNav(true));
  EXPECT_EQ(grid.MSHFlexGrid().Row(), 1);
  EXPECT_TRUE(grid.gridNav(false));
  EXPECT_EQ(grid.MSHFlexGrid().Row(), last);
}

TEST_F(DisplayEditing, ItemListPickerRows) {
  const struct {
    const char* what;
    const char* in;
    QStringList typed;  // row k gets "value,text" typed as value then text
    bool ok;
    const char* out;
    int shownAtOpen;
  } cases[] = {
      {"empty: two rows, OK gives one empty row", "", {}, true, ",", 2},
      {"a row of three parts keeps two", "a,b,c", {}, true, "a,b", 2},
      {"rows after the last filled one go; a gap stays", "0,Closed", {QString(), QString(), "2,Open"}, true,
       "0,Closed|,|2,Open", 2},
      {"Cancel gives the list back", "0,Closed|1,Open", {"9,Changed"}, false, "0,Closed|1,Open", 2},
      {"five rows show all thirty", "1,a|2,b|3,c|4,d|5,e", {}, true, "1,a|2,b|3,c|4,d|5,e", 30},
  };
  for (const auto& c : cases) {
    // Stays at -1 when the callback finds no open picker, which no case expects, so a dialog that
    // never appeared fails the count below.
    int shown = -1;
    app::singleShot(100, [&] {
      frmSelect* d = nullptr;
      // SelectItemList gives no access to its dialog, so it is looked up among the top-level
      // windows; the visibility test passes over a picker that is already closed.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = dynamic_cast<frmSelect*>(w); s && s->isVisible()) d = s;
      if (!d) return;
      shown = 0;
      // Counted before anything is typed, since working in the lower rows can bring up more of
      // them.
      for (int k = 0; k < frmSelect::kRows; ++k) shown += d->rowShown(k) ? 1 : 0;
      for (int k = 0; k < c.typed.size(); ++k) {
        // An empty entry leaves its row alone. In the third case only row 2 is typed, so row 1
        // stays empty between two filled rows and comes out as the lone comma in
        // \"0,Closed|,|2,Open\".
        if (c.typed[k].isEmpty()) continue;
        const QStringList parts = c.typed[k].split(QLatin1Char(','));
        d->txtItemValue(k)->setText(parts[0]);
        d->txtListItem(k)->setText(parts[1]);
      }
      // Button 0 is OK and button 1 is Cancel. One of them has to be pressed, or the call below
      // does not return.
      testui::press(*d, c.ok ? 0 : 1);
    });
    EXPECT_EQ(SelectItemList(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.what;
    EXPECT_EQ(shown, c.shownAtOpen) << c.what;
    shelltest::flushDeletes();
  }
}

TEST_F(DisplayEditing, ItemListPickerShowsRowsWhileTypingAndScrollsByRows) {
  app::singleShot(100, [&] {
    frmSelect* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = dynamic_cast<frmSelect*>(w); s && s->isVisible()) d = s;
    ASSERT_NE(d, nullptr);
    // Three filled rows take up rows 0 to 2. Focus in the last shown row brings up the next one,
    // until focus in row 4 brings up all thirty together with the scroll bar.
    EXPECT_FALSE(d->rowShown(3));
    d->txtItemValue(2)->setFocus();
    // Pending events are handled after each change of focus, so that the picker has reacted before
    // its rows are checked.
    QApplication::processEvents();
    EXPECT_TRUE(d->rowShown(3));
    EXPECT_FALSE(d->rowShown(4));
    d->txtItemValue(3)->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(d->rowShown(4));
    d->txtItemValue(4)->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(d->rowShown(29));
    EXPECT_TRUE(d->VScroll1()->isVisibleTo(d));
    d->txtItemValue(5)->setFocus();
    QApplication::processEvents();
    // Five rows fit in sight: for row 5 to be seen the first one becomes row 1, and focus in row 0
    // scrolls back to the top.
    EXPECT_EQ(d->firstRowInSight(), 1);
    d->txtItemValue(0)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d->firstRowInSight(), 0);
    d->VScroll1()->setValue(500);
    EXPECT_EQ(d->firstRowInSight(), 2) << "scrolled by whole rows, rounded up";
    // Comma and bar separate the parts and rows of the list text, so OK refuses them and leaves
    // the picker open. Cancel then closes it, and the caller gets its list back unchanged.
    d->txtListItem(1)->setText(QStringLiteral("a|b"));
    testui::press(*d, 0);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("An item value or list item cannot hold \",\" or \"|\".")});
    testui::press(*d, 1);
  });
  EXPECT_EQ(SelectItemList(QStringLiteral("0,A|1,B|2,C")), QStringLiteral("0,A|1,B|2,C"));
}

TEST_F(DisplayEditing, TheFunctionRenameTakesWholeNamesOutsideStringsAndComments) {
  const struct {
    const char* code;
    const char* out;
  } cases[] = {
      {"Function F(x)\r\nF = x * 2\r\nEnd Function", "Function G(x)\r\nG = x * 2\r\nEnd Function"},
      {"Function F()\r\nf = \"F\" ' F here\r\nEnd Function", "Function G()\r\nG = \"F\" ' F here\r\nEnd Function"},
      {"Function F()\r\nFF = 1\r\nF = FF\r\nEnd Function", "Function G()\r\nFF = 1\r\nG = FF\r\nEnd Function"},
  };
  // Names match whatever their case, as in VBScript, so a lower-case f is renamed too. The F in
  // quotes, the one after the apostrophe and the name FF, which merely contains it, stay.
  for (const auto& c : cases)
    EXPECT_EQ(renameFunction(QString::fromLatin1(c.code), QStringLiteral("F"), QStringLiteral("G")), QString::fromLatin1(c.out))
        << c.code;
  // The name ends before the blank and the parenthesis. Text counts as a function only with a line
  // break and a closing End Function; otherwise the name is empty.
  EXPECT_EQ(definedFunctionName(QStringLiteral("Function Total (a)\r\nTotal = a\r\nEnd Function")), QStringLiteral("Total"));
  EXPECT_EQ(definedFunctionName(QStringLiteral("function x")), QString()) << "no line break: an expression";
  EXPECT_EQ(definedFunctionName(QStringLiteral("Function x()\r\nx = 1")), QString()) << "no end: an expression";
}

TEST_F(DisplayEditing, TheExpressionBuilderInsertsAndEvaluates) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  press(*f, QStringLiteral("TextBox|1"));
  DisplayPropertyGrid& grid = f->propertyGrid();
  int row = 0;
  for (int r = 1; r < grid.MSHFlexGrid().Rows(); ++r)
    if (grid.MSHFlexGrid().TextMatrix(r, 0) == QLatin1String("Expression")) row = r;
  grid.MSHFlexGrid().setRow(row);
  ASSERT_EQ(grid.cmdCommonTag(), QStringLiteral("EXPR"));
  // Collects one entry for each step inside the dialog, to be compared after it has closed. If the
  // builder never showed, the list is empty and the size check stops the test.
  QStringList seen;
  app::singleShot(100, [&] {
    frmExpressionBuilder* b = grid.expressionBuilder();
    if (!b->isVisible()) return;
    EXPECT_EQ(b->ListBox(0).List(0), QStringLiteral("Functions"));
    testui::press(*b, 1);
    seen << b->txtExpression().Text();
    b->txtExpression().setText(QString());
    // "This" goes in as it stands, "TLP" with its parentheses and the caret between them.
    for (int i = 0; i < b->ListBox(2).ListCount(); ++i)
      if (b->ListBox(2).List(i) == QLatin1String("TLP")) b->ListBox(2).setListIndex(i);
    b->insertChosenFunction();
    // The caret position is appended after the @ sign: 4 is the place right after the four
    // characters of \"TLP(\", ready for the arguments.
    seen << b->txtExpression().Text() + QLatin1Char('@') + QString::number(b->txtExpression().SelStart());
    EXPECT_EQ(b->lblSyntax().Caption(), QStringLiteral("TLP(T, L, P)"));
    // An expression that breaks off after the plus sign gives a message with its line and column
    // and leaves the result box empty.
    b->txtExpression().setText(QStringLiteral("1 +"));
    messages->clear();
    b->cmdEvaluate_Click();
    seen << messages->texts().value(0).section(QLatin1Char('\n'), 0, 0).trimmed();
    EXPECT_TRUE(messages->texts().value(0).contains(QLatin1String(" at line 1, column "))) << messages->texts().join('|').toStdString();
    EXPECT_EQ(b->txtResult().Text(), QString());
    // Text with a whole function is evaluated by calling it. The result is assigned to TWICE while
    // the function is called Twice, which again works because case does not count.
    b->txtExpression().setText(QStringLiteral("Function Twice()\r\nTWICE = 21 * 2\r\nEnd Function"));
    b->cmdEvaluate_Click();
    seen << b->txtResult().Text();
    // The blanks at both ends are there to be dropped: the stored expression begins at IIF and
    // ends at the closing parenthesis.
    b->txtExpression().setText(QStringLiteral("  IIF(1 = 1, \"a\", \"b\")  "));
    testui::press(*b, 17);
  });
  grid.cmdCommon_Click();
  ASSERT_EQ(seen.size(), 4);
  EXPECT_EQ(seen[0], QStringLiteral(" + "));
  EXPECT_EQ(seen[1], QStringLiteral("TLP()@4"));
  EXPECT_TRUE(seen[2].startsWith(QLatin1String("Expression Compiler Error.  VBScript Error Number: "))) << seen[2].toStdString();
  EXPECT_EQ(seen[3], QStringLiteral("42"));
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Values.value(QStringLiteral("Expression")),
            QStringLiteral("IIF(1 = 1, \"a\", \"b\")"));
}

// For a person to look at: VANTREL_RENDERS names the folder the editor with
// the grid on a text object, the expression builder and the item list
// picker are drawn into.
TEST_F(DisplayEditing, RendersForReview) {
  const QString folder = qEnvironmentVariable("VANTREL_RENDERS");
  if (folder.isEmpty()) GTEST_SKIP() << "VANTREL_RENDERS names no folder";
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  press(*f, QStringLiteral("TextBox|1"));
  // The display sits inside a subwindow, which is made 600 twips larger each way to leave room for
  // its border and title.
  if (QWidget* sub = f->parentWidget()) sub->resize(ui::twipsToPixels(12600), ui::twipsToPixels(7800));
  f->resize(ui::twipsToPixels(12000), ui::twipsToPixels(7200));
  QApplication::processEvents();
  f->propertyGrid().MSHFlexGrid().setRow(5);
  QApplication::processEvents();
  EXPECT_TRUE(f->grab().save(folder + QStringLiteral("/display-editor.png"), "PNG"));
  app::singleShot(100, [&] {
    frmExpressionBuilder* b = f->propertyGrid().expressionBuilder();
    if (!b->isVisible()) return;
    b->txtExpression().setText(QStringLiteral("IIF(This > 10, \"High\", \"Low\")"));
    b->cmdEvaluate_Click();
    QApplication::processEvents();
    b->grab().save(folder + QStringLiteral("/expression-builder.png"), "PNG");
    // The builder has to be closed here, or cmdCommon_Click below would not return and the picker
    // would not get its turn.
    testui::press(*b, 18);
  });
  int row = 0;
  for (int r = 1; r < f->propertyGrid().MSHFlexGrid().Rows(); ++r)
    if (f->propertyGrid().MSHFlexGrid().TextMatrix(r, 0) == QLatin1String("Expression")) row = r;
  f->propertyGrid().MSHFlexGrid().setRow(row);
  f->propertyGrid().cmdCommon_Click();
  // Set only after the builder's call has returned, so that this callback runs while the picker is
  // open.
  app::singleShot(100, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<frmSelect*>(w); d && d->isVisible()) {
        // Focus in the third row brings up the empty row below it, so the picture shows the picker
        // ready for another entry.
        d->txtItemValue(2)->setFocus();
        QApplication::processEvents();
        d->grab().save(folder + QStringLiteral("/item-list-picker.png"), "PNG");
        testui::press(*d, 1);
      }
  });
  SelectItemList(QStringLiteral("0,Closed|1,Open|2,Travel"));
}

}  // namespace
