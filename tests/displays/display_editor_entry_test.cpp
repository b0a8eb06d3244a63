// New objects dragged in from the object tool bar and dropped on the canvas,
// a frame or a tab page; run-mode data entry with its key filter, Apply and
// the question about edits not applied; the clock and Err in display
// expressions; on a configuration file's view.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/user_display_canvas.h"
#include "ui/grid.h"
#include "ui/main_area.h"
#include "ui/percent_scroll_area.h"
#include "ui/twip_canvas.h"
#include "common/press.h"

namespace {

// Each test builds a display file, opens it and sends Qt events straight to its widgets, then
// checks three places that must agree: the document's record, the control on the canvas and the
// value in the configuration file.
class DisplayEditorEntry : public displaytest::DisplayWindowFixture {
 protected:
  // A display: a frame, a tab control, a line, a text on the first run's
  // low alarm limit (a float), a text on its tag and a check box on bit 0 of
  // its process alarming.
  frmDisplay960* open() {
    // The order of the calls below matters to the tests, since objects are numbered within their
    // kind from 1: the limit is TextBox|1 and the tag is TextBox|2. A text box added before them
    // would shift both keys.
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Entry");
    displaytest::addObject(doc, QStringLiteral("Frame"), {}, 6000, 300, 3000, 2000,
                           {{QStringLiteral("Caption"), QStringLiteral("Frame")}});
    displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 300, 3600, 6000, 3000);
    doc.mTabs.visible[0] = doc.mTabs.visible[1] = true;
    doc.mTabs.captions[0] = QStringLiteral("One");
    doc.mTabs.captions[1] = QStringLiteral("Two");
    DisplayObjectRecord& line = displaytest::addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
    // A line is placed by its two end points, so its Left, Top, Width and Height stay 0.
    line.X1 = 300, line.Y1 = 3300, line.X2 = 2300, line.Y2 = 3300;
    DisplayObjectRecord& limit = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 300, 1800, 285);
    // The Tag names the point type, the parameter and the point, so 113.8L1 is the value that
    // fileValue(1, 8) reads back.
    limit.Tag = QStringLiteral("113.8L1");
    limit.DataEntry = true;
    DisplayObjectRecord& tag = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 800, 1800, 285);
    tag.Tag = QStringLiteral("113.0L1");
    tag.DataEntry = true;
    DisplayObjectRecord& check = displaytest::addObject(doc, QStringLiteral("CheckBox"), {}, 300, 1300, 1800, 195,
                                                         {{QStringLiteral("Caption"), QStringLiteral("Alarming")}});
    check.Tag = QStringLiteral("113.4L1");
    check.MaskValue = 1, check.MatchValue = 1;
    check.DataEntry = true;
    openFile(displayFile(QStringLiteral("entry.dsp"), doc));
    onScreen(shown());
    return shown();
  }
  // Drags a new object of `kind` out of its toolbox button and lets it go
  // over `target` where its top-left corner lands at x, y (twips in it, on
  // whole pixels): the pointer holds the middle of the outline.
  static void drop(frmDisplay960& f, const QString& kind, QWidget* target, int x, int y) {
    // The tool bar's actions carry the kind as object name, and the button to drag from is the
    // widget the tool bar made for that action.
    QToolButton* tool = nullptr;
    for (QAction* a : f.tbarTools()->actions())
      if (a->objectName() == kind) tool = qobject_cast<QToolButton*>(f.tbarTools()->widgetForAction(a));
    // A failed ASSERT here returns from drop alone and the calling test runs on, so a misspelt
    // kind also shows up as later failures in that test.
    ASSERT_NE(tool, nullptr) << kind.toStdString();
    // The size is in twips. Half of it is added to x and y because the pointer holds the outline
    // by its middle; without that the object would land half its size too far left and up.
    const QSize size = DisplayEditorMouse::newObjectSize(kind);
    const QPointF at(ui::twipsToPixels(x) + ui::twipsToPixels(size.width() / 2),
                     ui::twipsToPixels(y) + ui::twipsToPixels(size.height() / 2));
    // The drop point is carried in global coordinates because the events are sent to the button,
    // while the point lies over another widget.
    const QPointF global = target->mapToGlobal(at);
    auto send = [&](QEvent::Type type, const QPointF& where) {
      // This follows Qt's rules for mouse events: a move names no button but has the left one
      // held, and a release names the left button while it no longer counts as held.
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
      QMouseEvent e(type, tool->mapFromGlobal(where), where, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
      // The button gets the whole sequence, as a pressed widget in Qt keeps receiving the mouse
      // until the release, even with the pointer outside it. The target therefore never sees an
      // event from here.
      QApplication::sendEvent(tool, &e);
    };
    send(QEvent::MouseButtonPress, tool->mapToGlobal(QPointF(4, 4)));
    // The first move stays close to the press, 4 pixels to its right, and the second jumps to the
    // drop point. The release follows at the same place, so the last outline and the drop agree.
    send(QEvent::MouseMove, tool->mapToGlobal(QPointF(8, 4)));
    send(QEvent::MouseMove, global);
    send(QEvent::MouseButtonRelease, global);
  }
  // Sends one key press per character straight to the box, so it needs no focus. The key code is 0
  // and the character is carried as the event's text, which is what a line edit inserts and what a
  // key filter has to judge.
  static void type(QLineEdit* box, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  }
  // Reads the stored value from the active view's configuration and not from a control, which
  // tells an edit that was written from one that is merely shown. Parameter 0 is the run's tag, 4
  // its alarming bits and 8 its low alarm limit.
  static QString fileValue(int point, int parameter) {
    TLP_List list(1);
    list[0].PointType = 113, list[0].PointNumber = static_cast<qint16>(point), list[0].Parameter = static_cast<qint16>(parameter);
    EXPECT_EQ(gViews().ActiveView()->Config()->GetParameterValues(list), 0);
    // Trimmed, so that blanks padding a stored text do not matter to the comparisons.
    return list[0].Value.trimmed();
  }
};

TEST_F(DisplayEditorEntry, ANewObjectIsDroppedIntoTheContainerUnderTheMouse) {
  // Snapping, traced: 1995 / 30 is 66.5, which rounds up to 67 and gives 2010; 495 gives 510 and
  // 405 gives 420. The frame is 3000 wide and the button ends up at 1200, leaving 1800 for its
  // width. The drop at 105, 0 in TextBox|2, itself at 300, 800, is 405, 800 on the canvas and
  // snaps to 420, 810.
  const struct {
    const char* what;
    const char* kind;
    const char* target;  // the control dropped on (frTab|n: a tab page)
    int x, y;
    // The number continues the count of that kind in the display: two text boxes exist, so the new
    // one is TextBox|3, while the first caption is Label|1.
    const char* key;  // the new object (empty: none made)
    const char* container;
    // For a line these are the start point X1, Y1.
    int left, top;
    const char* caption;
  } cases[] = {
      // Each lands on the 30-twip grid, a half step rounding up.
      {"a caption on the canvas at the drop point", "Label", "pbCanvas|0", 3000, 1995, "Label|1", "pbCanvas|0", 3000, 2010, "Label(1)"},
      {"a text box into the frame", "TextBox", "Frame|1", 600, 495, "TextBox|3", "Frame|1", 600, 510, "TextBox(3)"},
      {"a button past the frame's side stays inside it", "CommandButton", "Frame|1", 1995, 495, "CommandButton|1",
       "Frame|1", 1200, 510, "Button(1)"},
      {"a check box onto the second tab page", "CheckBox", "frTab|1", 300, 405, "CheckBox|2", "frTab|1", 300, 420, "CheckBox(2)"},
      {"a frame on a text box goes beside it, in its container", "Frame", "TextBox|2", 105, 0, "Frame|2", "pbCanvas|0",
       420, 810, "Frame(2)"},
      {"a line on the canvas, neither kept inside nor snapped", "Line", "pbCanvas|0", 7515, 3015, "Line|2", "pbCanvas|0", 7515, 3015, "?"},
      {"a line lets the drop through to the canvas", "Label", "Line|1", 15, 0, "Label|1", "pbCanvas|0", 300, 3300, "Label(1)"},
      {"nothing on the tab strip", "Label", "tabStrip", 600, 30, "", "", 0, 0, ""},
      {"no second tab control", "TabControl", "pbCanvas|0", 300, 300, "", "", 0, 0, ""},
  };
  for (const auto& c : cases) {
    // The display is opened anew for each case, so the numbers in the expected keys do not depend
    // on the cases before it.
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr) << c.what;
    // The display opens in run mode, so edit mode has to be entered before anything can be
    // dropped.
    f->EnterEditMode();
    const QString targetKey = QString::fromLatin1(c.target);
    // The page has to be the current one before the drop, because a page behind another is not
    // under the mouse. For frTab|1 the part after the bar gives index 1.
    if (targetKey.startsWith(QLatin1String("frTab|"))) f->canvas().tabControl()->setCurrentIndex(targetKey.section('|', 1).toInt());
    // The tab strip is no display object and has no key, so it is taken from the tab widget
    // itself.
    QWidget* target = targetKey == QLatin1String("tabStrip") ? f->canvas().tabControl()->tabBar()
                                                             : f->canvas().control(targetKey);
    ASSERT_NE(target, nullptr) << c.what;
    // Object numbers start at 0, so the count before the drop is also the number the new record
    // must get.
    const int before = f->document().mObjectCount;
    drop(*f, QString::fromLatin1(c.kind), target, c.x, c.y);
    const QString key = QString::fromLatin1(c.key);
    if (key.isEmpty()) {
      // A refused drop must leave no trace: neither a record nor a display marked as changed,
      // which would bring up a needless question about saving.
      EXPECT_EQ(f->document().mObjectCount, before) << c.what;
      EXPECT_FALSE(f->mDisplayChanged()) << c.what;
    } else {
      const DisplayObjectRecord* o = f->document().objectOfKey(key);
      ASSERT_NE(o, nullptr) << c.what;
      EXPECT_EQ(o->ObjectNumber, before) << c.what;
      EXPECT_EQ(o->ContainerKey, QString::fromLatin1(c.container)) << c.what;
      if (o->ControlName == QLatin1String("Line")) {
        EXPECT_EQ(o->X1, c.left) << c.what;
        EXPECT_EQ(o->Y1, c.top) << c.what;
        // The end point has no column in the table; it is enough that the line runs to the right
        // and is not a single point.
        EXPECT_GT(o->X2, o->X1) << c.what;
      } else {
        EXPECT_EQ(o->Left, c.left) << c.what;
        EXPECT_EQ(o->Top, c.top) << c.what;
        // The position is held twice, as a number in Left and as text among the Values. The two
        // must not drift apart, so code that moves an object has to set both.
        EXPECT_EQ(o->Values.value(QStringLiteral("Left")), QString::number(c.left)) << c.what;
      }
      EXPECT_EQ(o->ObjectText, QString::fromLatin1(c.caption)) << c.what;
      if (o->ControlName != QLatin1String("Line")) {
        // The caption is stored under a code that depends on the kind: a text box keeps it as
        // Text, the other kinds dropped here as Caption. A line has neither and is left out.
        const QString code = o->ControlName == QLatin1String("TextBox") ? QStringLiteral("Text") : QStringLiteral("Caption");
        EXPECT_EQ(o->Values.value(code), QString::fromLatin1(c.caption)) << c.what;
      }
      EXPECT_NE(f->canvas().control(key), nullptr) << c.what << ": shown on the canvas";
      // The new object replaces any earlier selection and becomes the current object, so the next
      // key or property edit applies to it.
      EXPECT_EQ(f->editorMouse().selectedControls(), QStringList{key}) << c.what;
      EXPECT_EQ(f->editorMouse().currentObject(), key) << c.what;
      EXPECT_TRUE(f->mDisplayChanged()) << c.what;
      // The tool is used up by the drop: the editor is back at tool 0.
      EXPECT_EQ(f->editorMouse().currentTool(), 0) << c.what;
    }
    closeWithoutSaving(f);
  }
}

// The canvas fills the editor's window however small the display: a caption
// let go in the room between the scroll bars, right of the display's own
// extent, lands where it was let go.
TEST_F(DisplayEditorEntry, ADropAnywhereInTheWindowLandsOnTheCanvasWhereItWasLetGo) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  // The main window large enough to show the whole display window.
  window->resize(ui::twipsToPixels(27000), ui::twipsToPixels(21000));
  f->EnterEditMode();
  // The resize and the layout that follows it must be done before the sizes below are read, or the
  // room would be measured at its old size.
  QApplication::processEvents();
  auto* area = f->findChild<ui::PercentScrollArea*>(QStringLiteral("pbCanvasArea"));
  ASSERT_NE(area, nullptr);
  QWidget* room = area->viewport();
  const QSize size = DisplayEditorMouse::newObjectSize(QStringLiteral("Label"));
  // The part of the room the main window and the screen show; a point at
  // its right, past the display's own extent (its objects end at 9000
  // twips, its canvas at 9600), on whole pixels of the 30-twip grid.
  QWidget* mdi = ui::mainArea()->viewport();
  const QRect screen = room->screen()->geometry();
  // Three rectangles are cut with each other, all brought into the room's own coordinates: the
  // room, the main area's viewport and the screen. A point outside any of them could not be
  // reached with a real mouse.
  const QRect seen = room->rect() & QRect(room->mapFrom(mdi, QPoint(0, 0)), mdi->size()) &
                     QRect(room->mapFromGlobal(screen.topLeft()), screen.size());
  // The caption's right side stays 150 twips inside the visible part. Dividing by 30 and
  // multiplying again rounds down to the grid, so snapping will not move the drop: with a right
  // side at 15010 and a width of 1200 the result is 13660, then 13650.
  const int x = (ui::pixelsToTwips(seen.right()) - size.width() - 150) / 30 * 30;
  const int y = 1980;
  // These two checks guard the setup: on a screen too small for the test it stops here and does
  // not report a wrong drop position further down.
  ASSERT_GT(x, 9600 + 240) << "the window shows room right of the display";
  ASSERT_LT(y + size.height(), ui::pixelsToTwips(seen.bottom()));
  // With canvas and room equally large, a position in the room is also one on the canvas, so x and
  // y can be compared with Left and Top directly.
  EXPECT_EQ(f->canvas().canvas()->size(), room->size()) << "the canvas is the whole room";
  const int before = f->document().mObjectCount;
  drop(*f, QStringLiteral("Label"), room, x, y);
  ASSERT_EQ(f->document().mObjectCount, before + 1);
  const DisplayObjectRecord* o = f->document().objectOfKey(QStringLiteral("Label|1"));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->ContainerKey, QStringLiteral("pbCanvas|0"));
  EXPECT_EQ(o->Left, x);
  EXPECT_EQ(o->Top, y);
  closeWithoutSaving(f);
}

// The position 900, 600 is already on the 30-twip grid, so the numbers dropped, held in the editor
// and read from the file are the same.
TEST_F(DisplayEditorEntry, ANewObjectKeepsItsPlaceInTheSavedFile) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  drop(*f, QStringLiteral("OptionButton"), f->canvas().control(QStringLiteral("Frame|1")), 900, 600);
  // The property grid opened the new object's first row.
  EXPECT_EQ(f->propertyGrid().lbProperties().Caption(), QStringLiteral("OptionButton(1)"));
  EXPECT_EQ(f->propertyGrid().MSHFlexGrid().Row(), 1);
  // This document is read from the file just written and is separate from the editor's own, so the
  // checks below cover both writing and reading.
  const std::unique_ptr<UserDisplayDocument> doc = savedAndRead(*f, QStringLiteral("saved.dsp"));
  ASSERT_NE(doc, nullptr);
  const DisplayObjectRecord* o = doc->objectOfKey(QStringLiteral("OptionButton|1"));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->ContainerKey, QStringLiteral("Frame|1"));
  EXPECT_EQ(o->Left, 900);
  EXPECT_EQ(o->Top, 600);
  EXPECT_EQ(o->ObjectText, QStringLiteral("OptionButton(1)"));
}

TEST_F(DisplayEditorEntry, TypedValuesAreFilteredAndAppliedThroughTheView) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  // Mode 0 is run mode, the one in which values can be typed; EnterEditMode is not called in this
  // test.
  ASSERT_EQ(f->DisplayMode(), 0);
  auto* limit = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  ASSERT_NE(limit, nullptr);
  // Button 2 is Apply. It is disabled as long as there is no edit to write.
  EXPECT_FALSE(f->cmdButton(2).Enabled());
  // With the whole text selected, the first accepted character replaces the old value and the rest
  // is added after it.
  limit->selectAll();
  // A float takes digits and one separator, no letters.
  type(limit, QStringLiteral("1x2.5.a"));
  EXPECT_EQ(limit->text(), QStringLiteral("12.5"));
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_TRUE(f->cmdButton(2).Enabled());
  auto* check = qobject_cast<QCheckBox*>(f->canvas().control(QStringLiteral("CheckBox|1")));
  ASSERT_NE(check, nullptr);
  // The state of the box and the stored number are noted before the click, so the test holds
  // whether the alarm bit starts set or clear.
  const bool wasChecked = check->isChecked();
  const int before = fileValue(1, 4).toInt();
  check->click();
  // The changed objects are listed in the order in which they were edited.
  EXPECT_EQ(f->changedObjects(), (QStringList{QStringLiteral("TextBox|1"), QStringLiteral("CheckBox|1")}));
  testui::press(*f, 2);
  // 12.5 can be held exactly in binary, so the value survives being stored as a float and compares
  // equal without a tolerance.
  EXPECT_EQ(fileValue(1, 8).toDouble(), 12.5);
  // Only the check box's bit changed.
  EXPECT_EQ(fileValue(1, 4).toInt(), wasChecked ? before & ~1 : before | 1);
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->cmdButton(2).Enabled());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  // Read back: the box shows the file's value.
  EXPECT_EQ(limit->text().toDouble(), 12.5);
}

TEST_F(DisplayEditorEntry, EditsNotAppliedAreAskedAboutBeforeTheyAreLost) {
  // The order of the rows matters, because what one case writes is still stored when the next one
  // opens the display. The No case has to come first to find Run One; the second leaves Changed
  // behind, and the third overwrites it with Again.
  const struct {
    const char* what;
    ui::Answer answer;
    bool throughTab;  // the edit is left by a change of tab page, else by Update
    const char* stored;
  } cases[] = {
      {"Update, No: dropped, the value read again", ui::Answer::No, false, "Run One"},
      {"Update, Yes: written first", ui::Answer::Yes, false, "Changed"},
      {"another tab page, Yes: written first", ui::Answer::Yes, true, "Again"},
  };
  for (const auto& c : cases) {
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr) << c.what;
    auto* tag = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|2")));
    ASSERT_NE(tag, nullptr);
    tag->selectAll();
    // The tab page case follows one that stored Changed, so it types another word; the same word
    // again would not show whether anything was written.
    type(tag, QString::fromLatin1(c.throughTab ? "Again" : "Changed"));
    ASSERT_TRUE(f->mDataChanged) << c.what;
    messages->clear();
    // The answer has to be queued before the step that asks the question.
    messages->answers.push_back(c.answer);
    // Page 0 is current after opening, so index 1 is a real change of page. Button 3 is Update.
    if (c.throughTab) f->canvas().tabControl()->setCurrentIndex(1);
    else testui::press(*f, 3);
    // The whole list is compared, so a question asked twice fails as well as one not asked.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")}) << c.what;
    EXPECT_EQ(fileValue(1, 0), QString::fromLatin1(c.stored)) << c.what;
    // The box must show what the file holds after either answer: after No the typed text is gone,
    // after Yes it is the stored value.
    EXPECT_EQ(tag->text().trimmed(), QString::fromLatin1(c.stored)) << c.what;
    EXPECT_FALSE(f->mDataChanged) << c.what;
    if (c.throughTab) {
      // Once the question is answered the change of page still goes through.
      EXPECT_EQ(f->canvas().tabControl()->currentIndex(), 1) << c.what;
    }
    closeWithoutSaving(f);
  }
}

TEST_F(DisplayEditorEntry, AReadOnlyDisplayTakesNoEntry) {
  // The access is set before the display is opened, and the flag is checked right after, as the
  // rest of the test proves nothing on a display that takes entry.
  displayAccess(0, 9);
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->mReadOnly);
  auto* tag = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|2")));
  ASSERT_NE(tag, nullptr);
  tag->selectAll();
  type(tag, QStringLiteral("Changed"));
  auto* check = qobject_cast<QCheckBox*>(f->canvas().control(QStringLiteral("CheckBox|1")));
  ASSERT_NE(check, nullptr);
  const bool wasChecked = check->isChecked();
  // The click does toggle the box; the entry has to put it back, which is why the state from
  // before is kept for comparison.
  check->click();
  // Each edit is undone at once: the controls show what was read.
  EXPECT_EQ(tag->text().trimmed(), QStringLiteral("Run One"));
  EXPECT_EQ(check->isChecked(), wasChecked);
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_FALSE(f->cmdButton(2).Enabled());
  EXPECT_EQ(fileValue(1, 0), QStringLiteral("Run One"));
}

TEST_F(DisplayEditorEntry, ExpressionsReadTheClockAndTheLastError) {
  // Now holds date and time and is therefore longer as text than Date alone. In the function form,
  // the value assigned to the function's name is what the label shows. On Error Resume Next lets
  // the script pass the division by zero, which leaves 11 in Err; Err.Clear sets it back to 0. The
  // first of these also reads Err in lower case and with parentheses.
  const struct {
    const char* expression;
    const char* shown;  // empty: any non-empty text
  } cases[] = {
      {"Len(Now) > Len(Date)", "True"},
      {"Len(Time) > 0", "True"},
      {"Function VANTREL960CommonFunction()\r\nOn Error Resume Next\r\nx = 1 / 0\r\nVANTREL960CommonFunction = err.Number() & \" \" & Err.Description\r\nEnd Function",
       "11 Division by zero"},
      {"Function VANTREL960CommonFunction()\r\nOn Error Resume Next\r\nx = 1 / 0\r\nErr.Clear\r\nVANTREL960CommonFunction = Err.Number\r\nEnd Function", "0"},
  };
  for (const auto& c : cases) {
    UserDisplayDocument doc(displaytest::catalogue());
    DisplayObjectRecord& label = displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 6000, 285);
    label.Values.set(QStringLiteral("Expression"), QString::fromLatin1(c.expression));
    ASSERT_TRUE(openFile(displayFile(QStringLiteral("clock.dsp"), doc))) << c.expression;
    frmDisplay960* f = shown();
    ASSERT_NE(f, nullptr);
    auto* shownLabel = qobject_cast<QLabel*>(f->canvas().control(QStringLiteral("Label|1")));
    ASSERT_NE(shownLabel, nullptr);
    // The messages are added to the failure text, so an expression that was reported as an error
    // can be told from one with a wrong result.
    EXPECT_EQ(shownLabel->text(), QString::fromLatin1(c.shown)) << c.expression << messages->texts().join('|').toStdString();
    closeWithoutSaving(f);
  }
}

}  // namespace

namespace {

// These tests work in edit mode: open enters it, select sets the selection without the mouse, and
// key sends the keyboard events to the canvas or to an editor box.
class DisplayEditorKeys : public displaytest::DisplayWindowFixture {
 protected:
  // Captions at Left 60 (250 wide) and 20, a rectangle 70 wide, a combo
  // list, a frame with a caption near its right side, a line at y 10 and a
  // tab control.
  frmDisplay960* open() {
    // The Left of 20, the widths of 250 and 70 and the line's y of 10 are not multiples of 30, so
    // the tests can see how a key treats a value off the grid.
    UserDisplayDocument doc(displaytest::catalogue());
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 60, 600, 250, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("First")}});
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 20, 900, 1200, 285);
    displaytest::addObject(doc, QStringLiteral("Rectangle"), {}, 300, 1500, 70, 600);
    displaytest::addObject(doc, QStringLiteral("imComboBox"), {}, 300, 2400, 1500, 315);
    DisplayObjectRecord& frame = displaytest::addObject(doc, QStringLiteral("Frame"), {}, 3000, 300, 3000, 2000);
    // This is Label|3. At 1800 with a width of 1200 it ends exactly at the frame's inner limit of
    // 3000, so there is no room left for a step to the right.
    DisplayObjectRecord& inside = displaytest::addObject(doc, QStringLiteral("Label"), frame.key(), 1800, 600, 1200, 285,
                                                          {{QStringLiteral("Caption"), QStringLiteral("Inside")}});
    inside.Tag = QStringLiteral("113.0L1");
    DisplayObjectRecord& line = displaytest::addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
    line.X1 = 300, line.Y1 = 10, line.X2 = 900, line.Y2 = 10;
    displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 300, 4200, 6000, 2400);
    doc.mTabs.visible[0] = true;
    openFile(displayFile(QStringLiteral("keys.dsp"), doc));
    frmDisplay960* f = shown();
    // A display that did not open is handed on as null for the test's own assertion to report.
    if (f) f->EnterEditMode();
    return f;
  }
  // Sends the press and the release with the same modifiers, directly to the given widget and
  // regardless of the focus.
  static void key(QWidget* w, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods);
    QApplication::sendEvent(w, &release);
  }
  static void select(frmDisplay960& f, const QStringList& keys) {
    // Cleared first, because adding a key extends the selection. An empty list therefore leaves
    // nothing selected.
    f.editorMouse().ClearSelection();
    for (const QString& k : keys) f.editorMouse().AddToSelectedControls(k, 30, 30);
  }
  // Counts the records that still name a control. Entry 0 is skipped because it is no object on
  // the display, and a record with an empty ControlName does not count, so the result can be less
  // than the list's size.
  static int liveObjects(const frmDisplay960& f) {
    int n = 0;
    for (size_t k = 1; k < f.document().mObjects.size(); ++k) n += !f.document().mObjects[k].ControlName.isEmpty();
    return n;
  }
};

TEST_F(DisplayEditorKeys, ArrowKeysMoveAndResizeWithinTheContainer) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  // A step is 30 twips, or one pixel of 15 with Alt. With Alt, 60 + 15 = 75 is 2.5 grid steps and
  // rounds up to 90, and 60 - 15 = 45 is 1.5 steps and rounds up to 60, where it began. Ctrl+Left
  // from 20 would give -10 and stops at 0. Narrowing ends on the next lower multiple of 30, 250 to
  // 240, while widening adds the full step, 250 to 280.
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    const char* object;
    int left, top, width, height;  // after the key (a line: x1, y1, x2, y2)
  } cases[] = {
      {"Ctrl+Right from 60: 90", Qt::Key_Right, ctrl, "Label|1", 90, 600, 250, 285},
      {"a pixel more from 60: 75 snaps to 90", Qt::Key_Right, ctrl | Qt::AltModifier, "Label|1", 90, 600, 250, 285},
      {"a pixel less from 60: 45 snaps back to 60", Qt::Key_Left, ctrl | Qt::AltModifier, "Label|1", 60, 600, 250, 285},
      {"Ctrl+Left from 20: 0", Qt::Key_Left, ctrl, "Label|2", 0, 900, 1200, 285},
      {"a line at y 10 does not move up", Qt::Key_Up, ctrl, "Line|1", 300, 10, 900, 10},
      {"a rectangle 70 wide narrows to 60", Qt::Key_Left, shift, "Rectangle|1", 300, 1500, 60, 600},
      {"a caption 250 wide narrows to 240", Qt::Key_Left, shift, "Label|1", 60, 600, 240, 285},
      {"a combo list keeps its height", Qt::Key_Up, shift, "imComboBox|1", 300, 2400, 1500, 315},
      {"Shift+Ctrl takes the resize", Qt::Key_Right, shift | ctrl, "Label|1", 60, 600, 280, 285},
      {"the frame's side stops a move", Qt::Key_Right, ctrl, "Label|3", 1800, 600, 1200, 285},
      {"the frame's side stops a widening", Qt::Key_Right, shift, "Label|3", 1800, 600, 1200, 285},
  };
  for (const auto& c : cases) {
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr) << c.what;
    const QString k = QString::fromLatin1(c.object);
    select(*f, {k});
    // The key goes to the canvas and not to the object's control; the selection decides what it
    // acts on.
    key(f->canvas().canvas(), c.key, c.mods);
    const DisplayObjectRecord* o = f->document().objectOfKey(k);
    ASSERT_NE(o, nullptr) << c.what;
    if (o->ControlName == QLatin1String("Line")) {
      EXPECT_EQ(QList<int>({o->X1, o->Y1, o->X2, o->Y2}), QList<int>({c.left, c.top, c.width, c.height})) << c.what;
    } else {
      EXPECT_EQ(QList<int>({o->Left, o->Top, o->Width, o->Height}), QList<int>({c.left, c.top, c.width, c.height})) << c.what;
    }
    closeWithoutSaving(f);
  }
}

// Held down, a key stops at the limit: the tab control at its tabs' height
// and 120, an object on the canvas at the canvas's lower edge.
TEST_F(DisplayEditorKeys, HeldKeysStopAtTheTabControlsTabsAndTheCanvasBottom) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  const struct {
    const char* what;
    const char* object;
    int key;
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"the tab control narrows down to its tabs", "TabControl|0", Qt::Key_Up, shift},
      {"a caption grows down to the canvas's edge", "Label|2", Qt::Key_Down, shift},
      {"a caption moves down to the canvas's edge", "Label|2", Qt::Key_Down, ctrl},
  };
  for (const auto& c : cases) {
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr) << c.what;
    const QString k = QString::fromLatin1(c.object);
    select(*f, {k});
    const DisplayObjectRecord* o = f->document().objectOfKey(k);
    ASSERT_NE(o, nullptr) << c.what;
    // A default QRect has no width or height and so differs from the record, which makes sure that
    // at least one key is sent.
    QRect was;
    // The loop ends when a key has left the rectangle as it was. The limit of 2000 keeps a
    // movement without end from hanging the test, and the assertion after the loop tells the two
    // outcomes apart.
    for (int press = 0; press < 2000 && was != QRect(o->Left, o->Top, o->Width, o->Height); ++press) {
      was = QRect(o->Left, o->Top, o->Width, o->Height);
      key(f->canvas().canvas(), c.key, c.mods);
    }
    ASSERT_EQ(was, QRect(o->Left, o->Top, o->Width, o->Height)) << c.what << ": never stopped";
    if (c.key == Qt::Key_Up) {
      const QTabWidget* tabs = f->canvas().tabControl();
      ASSERT_NE(tabs, nullptr);
      // With a tab bar of 300 twips, for example, the least height is 420. Together the two checks
      // ask for 420 to 449: not below the limit, and less than one step above it.
      const int least = ui::pixelsToTwips(tabs->tabBar()->sizeHint().height()) + 120;
      EXPECT_GE(o->Height, least) << c.what;
      EXPECT_LT(o->Height - 30, least) << c.what;
    } else {
      // The lower side must lie on the canvas, yet one more step of 30 would cross its edge. This
      // shows that the object stopped at the edge and not somewhere before it.
      const int bottom = ui::pixelsToTwips(f->canvas().canvas()->height());
      EXPECT_LE(o->Top + o->Height, bottom) << c.what;
      EXPECT_GT(o->Top + o->Height + 30, bottom) << c.what;
    }
    closeWithoutSaving(f);
  }
}

TEST_F(DisplayEditorKeys, CutCopyAndPasteKeepRecordsAndLayout) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  QWidget* canvas = f->canvas().canvas();
  const int objects = liveObjects(*f);
  // Nothing selected: the clipboard empties, a paste makes nothing.
  select(*f, {});
  key(canvas, Qt::Key_C, Qt::ControlModifier);
  key(canvas, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f->editorMouse().clipboardCount(), 0);
  EXPECT_EQ(liveObjects(*f), objects);
  // The tab control among the selection: nothing is cut.
  select(*f, {QStringLiteral("Label|1"), QStringLiteral("TabControl|0")});
  key(canvas, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(f->editorMouse().clipboardCount(), 0);
  EXPECT_EQ(liveObjects(*f), objects);
  // The refused cut also leaves the selection as it was.
  EXPECT_EQ(f->editorMouse().selectedControls().size(), 2);
  // A caption cut and pasted into the frame: at its origin with its Tag and caption.
  select(*f, {QStringLiteral("Label|3")});
  key(canvas, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("Label|3")), nullptr);
  EXPECT_EQ(liveObjects(*f), objects - 1);
  // A click on the frame makes it the container for the next paste. It comes after the cut, and
  // the clipboard has to outlast it.
  f->editorMouse().MyMouseDown(QStringLiteral("Frame|1"), 1, 0, 600, 600);
  f->editorMouse().MyMouseUp(QStringLiteral("Frame|1"), 1, 0, 600, 600);
  key(canvas, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(f->editorMouse().selectedControls().size(), 1);
  // The pasted object is found through the selection, because a paste selects what it made; its
  // new number is not assumed.
  const DisplayObjectRecord* pasted = f->document().objectOfKey(f->editorMouse().selectedControls().first());
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->ContainerKey, QStringLiteral("Frame|1"));
  EXPECT_EQ(QList<int>({pasted->Left, pasted->Top}), QList<int>({0, 0}));
  EXPECT_EQ(pasted->Tag, QStringLiteral("113.0L1"));
  EXPECT_EQ(pasted->Values.value(QStringLiteral("Caption")), QStringLiteral("Inside"));
  EXPECT_EQ(liveObjects(*f), objects);
  EXPECT_TRUE(f->mDisplayChanged()) << "a cut and a paste are changes to save";
  // Three objects copied onto the canvas keep their layout, the group at the origin.
  select(*f, {QStringLiteral("Label|1"), QStringLiteral("Label|2"), QStringLiteral("Rectangle|1")});
  key(canvas, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(f->editorMouse().clipboardCount(), 3);
  key(canvas, Qt::Key_V, Qt::ControlModifier);
  const QStringList copies = f->editorMouse().selectedControls();
  ASSERT_EQ(copies.size(), 3);
  QList<int> at;
  for (const QString& k : copies) at << f->document().objectOfKey(k)->Left << f->document().objectOfKey(k)->Top;
  // The copied corners are 60, 600 and 20, 900 and 300, 1500. The smallest left is 20 and the
  // smallest top 600; taking these off each corner gives 40, 0 and 0, 300 and 280, 900.
  EXPECT_EQ(at, QList<int>({40, 0, 0, 300, 280, 900}));
  EXPECT_EQ(liveObjects(*f), objects + 3);
}

TEST_F(DisplayEditorKeys, DeleteAsksAndTakesTheFrameWithWhatItHolds) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  const int objects = liveObjects(*f);
  select(*f, {QStringLiteral("Frame|1")});
  messages->answers.push_back(ui::Answer::No);
  // The first Delete is answered No and must change nothing; the selection stays, so the second
  // Delete acts on the same frame.
  key(f->canvas().canvas(), Qt::Key_Delete);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Delete selected object(s)?")});
  EXPECT_EQ(liveObjects(*f), objects);
  messages->answers.push_back(ui::Answer::Yes);
  key(f->canvas().canvas(), Qt::Key_Delete);
  // Two objects go, although one was selected: the frame and the caption Label|3 inside it.
  EXPECT_EQ(liveObjects(*f), objects - 2);
  EXPECT_EQ(f->canvas().control(QStringLiteral("Label|3")), nullptr);
  EXPECT_TRUE(f->editorMouse().selectedControls().isEmpty());
  EXPECT_TRUE(f->mDisplayChanged());
  // Saved without them.
  const std::unique_ptr<UserDisplayDocument> doc = savedAndRead(*f, QStringLiteral("deleted.dsp"));
  ASSERT_NE(doc, nullptr);
  // The saved count includes entry 0, which is no object, hence the 1 taken off. Eight objects
  // less two leave six, so the file's count is 7.
  EXPECT_EQ(doc->mObjectCount - 1, objects - 2);
  EXPECT_EQ(doc->objectOfKey(QStringLiteral("Frame|1")), nullptr);
}

TEST_F(DisplayEditorKeys, KeysInTheGridsEditorNeverReachTheObjects) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  select(*f, {QStringLiteral("Label|1")});
  DisplayPropertyGrid& grid = f->propertyGrid();
  grid.MSHFlexGrid().setRow(1);
  // The handler is called directly after the row is set, so that the edit box opens on the first
  // property.
  grid.MSHFlexGrid_RowColChange();
  QWidget* editor = grid.EditBox().widget();
  ASSERT_TRUE(editor->isVisibleTo(f));
  editor->setFocus();
  // On the canvas these keys would delete, move, narrow and cut the selected caption. In the edit
  // box they belong to its text.
  for (const auto& [k, mods] : {std::pair{Qt::Key_Delete, Qt::KeyboardModifiers()}, {Qt::Key_Right, Qt::ControlModifier},
                                {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier}})
    key(editor, k, mods);
  // A cut would make this null, a move or a narrowing would change the two numbers, and a Delete
  // would have left its question among the messages.
  const DisplayObjectRecord* o = f->document().objectOfKey(QStringLiteral("Label|1"));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(QList<int>({o->Left, o->Width}), QList<int>({60, 250}));
  EXPECT_TRUE(messages->texts().isEmpty());
  // F5 runs the display.
  key(f->canvas().canvas(), Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(f->DisplayMode(), 0);
}

}  // namespace

namespace {

TEST_F(DisplayEditorEntry, RendersForReview) {
  // An unset variable reads as empty, so an ordinary run skips this test; it writes pictures when
  // a folder is named.
  const QString folder = qEnvironmentVariable("VANTREL_RENDERS");
  if (folder.isEmpty()) GTEST_SKIP() << "VANTREL_RENDERS names no folder";
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  // The surrounding window is resized first and kept 600 twips larger each way, so that the
  // display fits inside it.
  if (QWidget* sub = f->parentWidget()) sub->resize(ui::twipsToPixels(12600), ui::twipsToPixels(9000));
  f->resize(ui::twipsToPixels(12000), ui::twipsToPixels(8400));
  // Run mode with an edit not applied: Apply is enabled.
  auto* limit = qobject_cast<QLineEdit*>(f->canvas().control(QStringLiteral("TextBox|1")));
  limit->selectAll();
  type(limit, QStringLiteral("7.25"));
  QApplication::processEvents();
  // Saving returns false when the picture cannot be written, for example into a folder that does
  // not exist, and the test then fails.
  EXPECT_TRUE(f->grab().save(folder + QStringLiteral("/display-run-entry.png"), "PNG"));
  // The typed 7.25 is still pending, so Update asks about it. No drops it, and edit mode is then
  // entered without an open edit.
  messages->answers.push_back(ui::Answer::No);
  testui::press(*f, 3);
  f->EnterEditMode();
  drop(*f, QStringLiteral("CheckBox"), f->canvas().control(QStringLiteral("Frame|1")), 300, 600);
  drop(*f, QStringLiteral("CommandButton"), f->canvas().control(QStringLiteral("frTab|0")), 300, 300);
  QApplication::processEvents();
  EXPECT_TRUE(f->grab().save(folder + QStringLiteral("/display-editor-dropped.png"), "PNG"));
  closeWithoutSaving(f);
}

}  // namespace
