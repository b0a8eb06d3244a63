// The display editor's mouse as a person uses it: scripted presses, moves
// and releases that select, drag an object's outline into another
// container, move a group within its own, pick with a rubber band; the hit
// test that finds lines, rectangles and ovals under the pointer; the
// toolbox's drag threshold; and copies of nested containers pasted into
// themselves, on a configuration file's view.
#include <QApplication>
#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "ui/mouse_pointer.h"
#include "ui/twip_canvas.h"

namespace {

// A case opens the display below, plays a mouse script with run(), and then compares the editor's
// selection, the document's records and the controls on the canvas. The events go straight to the
// widgets, so the tests need neither the real pointer nor the keyboard focus.
class DisplayCanvasDrag : public displaytest::DisplayWindowFixture {
 protected:
  // Two captions, a frame holding a text box, two overlapping shapes, a
  // level line, a sloping line, a picture with a small rectangle over it,
  // the tab control and a small square off the grid.
  frmDisplay960* open() {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Drag");
    // The captions stand one above the other, from 300 to 585 and from 900 to 1185. A rubber band
    // from 255 to 1050 therefore reaches both, and one from 360 to 510 the first alone.
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 1200, 285);
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 900, 1200, 285);
    DisplayObjectRecord& frame = displaytest::addObject(doc, QStringLiteral("Frame"), {}, 3000, 300, 3000, 2000,
                                                         {{QStringLiteral("Caption"), QStringLiteral("Frame")}});
    // Its place counts from the frame's corner, so on the canvas it stands at 3000 + 300, 300 +
    // 600. Drops on it have to be carried over into the frame's measure.
    displaytest::addObject(doc, QStringLiteral("TextBox"), frame.key(), 300, 600, 1200, 285);
    // Ten twips off the grid of 30 both ways, so that a click which snaps it to 300, 2700 can be
    // told from one that leaves it alone.
    displaytest::addObject(doc, QStringLiteral("Rectangle"), {}, 310, 2710, 1500, 900);
    // A level line has a box without height, the edge case of the hit test. Its length of 2000 is
    // what the drag cases compare after a move.
    DisplayObjectRecord& level = displaytest::addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
    level.X1 = 300, level.Y1 = 4200, level.X2 = 2300, level.Y2 = 4200;
    // A top of 5000 is no multiple of 30; the nearest is 5010, which a click on its page brings
    // about.
    displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 300, 5000, 4920, 3000);
    // Shows the first page, the frTab|0 that a script clicks on.
    doc.mTabs.visible[0] = true;
    // Overlaps the first rectangle from 1000 to 1810 across and from 3000 to 3610 down, so a point
    // in there lies in two shapes.
    displaytest::addObject(doc, QStringLiteral("Oval"), {}, 1000, 3000, 1500, 900);
    DisplayObjectRecord& slope = displaytest::addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
    slope.X1 = 6600, slope.Y1 = 3000, slope.X2 = 8600, slope.Y2 = 5000;
    displaytest::addObject(doc, QStringLiteral("Image"), {}, 6600, 300, 1200, 900);
    // Stands 300, 300 inside the picture's corner, so a press that lands on the picture has to be
    // converted to canvas places before the rectangle is found.
    displaytest::addObject(doc, QStringLiteral("Rectangle"), {}, 6900, 600, 300, 300);
    // 44 and 45 lie on either side of half a grid step: 44 / 30 is below 1.5 and snaps to 30, 45 /
    // 30 is exactly 1.5 and snaps up to 60.
    displaytest::addObject(doc, QStringLiteral("Rectangle"), {}, 44, 45, 200, 200);
    openFile(displayFile(QStringLiteral("drag.dsp"), doc));
    frmDisplay960* f = shown();
    if (f) f->EnterEditMode();
    onScreen(f);
    return f;
  }

  // The tab strip and the toolbox are no objects of the display and have no key, so scripts call
  // them by names of their own. Other names are looked up as control keys; a null result is caught
  // by run().
  static QWidget* controlOf(frmDisplay960& f, const QString& key) {
    if (key == QLatin1String("tabStrip")) return f.canvas().tabControl()->tabBar();
    if (key == QLatin1String("tbarTools")) return f.tbarTools();
    return f.canvas().control(key);
  }

  // Runs a script of steps separated by ";": "p", "m", "r" or "c" (a press,
  // a move, a release, or a press and release), then "+" for Shift and "^"
  // for Ctrl, the control the pointer is over and x, y twips in it (whole
  // pixels: the screen has no finer positions). As the
  // platform does, every event after a press goes to the control pressed.
  static void run(frmDisplay960& f, const char* script) {
    // The control that took the press. It lasts for one call, so a press left open at the end of a
    // script is forgotten by the next run(), whose moves would go to the control under the
    // pointer.
    QWidget* pressed = nullptr;
    for (const QString& step : QString::fromLatin1(script).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      // simplified() drops the blank after a ";" and joins runs of blanks, which leaves four
      // parts: the step, the control, x and y. A failed assertion ends run() but not the test that
      // called it.
      const QStringList part = step.simplified().split(QLatin1Char(' '));
      ASSERT_EQ(part.size(), 4) << step.toStdString();
      const QString& op = part[0];
      Qt::KeyboardModifiers keys;
      // The marks are searched for anywhere in the step, so "c+^" holds both keys.
      if (op.contains(QLatin1Char('+'))) keys |= Qt::ShiftModifier;
      if (op.contains(QLatin1Char('^'))) keys |= Qt::ControlModifier;
      QWidget* over = controlOf(f, part[1]);
      ASSERT_NE(over, nullptr) << step.toStdString();
      // Worked out anew at every step, from where the control stands by then. In the group case
      // Label|2 has already moved to left 0 when the release at -600 in it is mapped, so the
      // pointer is farther left than it was for the move, and the group still stops at 0.
      const QPointF global =
          over->mapToGlobal(QPointF(part[2].toDouble() / ui::kTwipsPerPixel, part[3].toDouble() / ui::kTwipsPerPixel));
      auto send = [&](QEvent::Type type) {
        // The position is converted into the receiver's own coordinates, so a control that was
        // pressed sees places outside itself, even negative ones, while the pointer is over
        // another.
        QWidget* to = type == QEvent::MouseButtonPress || !pressed ? over : pressed;
        // Qt reports the buttons still down after the event, so a release carries none, and a move
        // names no button as its cause.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, to->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, keys);
        QApplication::sendEvent(to, &e);
        if (type == QEvent::MouseButtonPress) pressed = over;
        if (type == QEvent::MouseButtonRelease) pressed = nullptr;
      };
      // A "c" passes both this test and the one for the release, so it sends the two at the same
      // point with no move between them.
      if (op.startsWith(QLatin1Char('p')) || op.startsWith(QLatin1Char('c'))) send(QEvent::MouseButtonPress);
      if (op.startsWith(QLatin1Char('m'))) send(QEvent::MouseMove);
      if (op.startsWith(QLatin1Char('r')) || op.startsWith(QLatin1Char('c'))) send(QEvent::MouseButtonRelease);
    }
  }

  // Sends to the widget given, whichever has the focus. The release follows so that no key seems
  // held down for later events.
  static void key(QWidget* w, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods);
    QApplication::sendEvent(w, &release);
  }
};

TEST_F(DisplayCanvasDrag, ScriptedMouseSequencesSelectMoveAndDrop) {
  const struct {
    const char* what;
    const char* script;
    const char* selection;  // the keys selected afterwards, in order
    // Often not a selected one: it shows that an object which should stay put did so, such as the
    // caption after a drop on the tab strip.
    const char* object;     // an object to look at afterwards
    const char* container;
    // Places count from the container. A caption held at 30, 30 and let go at 105, 105 in the text
    // box is at 300 + 105 - 30 = 375 across and 600 + 105 - 30 = 675 down in the frame, which the
    // grid rounds up to 390, 690. Let go at 2895 across, it would reach 2865 + 1200, past the
    // frame's 3000, so it is pulled back to 3000 - 1200 = 1800. The line moves by 15, 15 to 315,
    // 4215, which is off the grid.
    int left, top;  // a line: x1, y1 (its length stays 2000)
  } cases[] = {
      {"a click leaves the object alone selected", "c Label|1 30 30; c Label|2 30 30", "Label|2", "Label|2", "pbCanvas|0",
       300, 900},
      {"Ctrl adds an object of the same container", "c Label|1 30 30; c^ Label|2 30 30", "Label|1 Label|2", "Label|1",
       "pbCanvas|0", 300, 300},
      {"Ctrl on a selected object keeps the selection", "c Label|1 30 30; c^ Label|2 30 30; c^ Label|1 30 30",
       "Label|1 Label|2", "Label|1", "pbCanvas|0", 300, 300},
      {"Shift on an object of another container changes nothing", "c Label|1 30 30; c+ TextBox|1 30 30", "Label|1",
       "TextBox|1", "Frame|1", 300, 600},
      {"Shift and Ctrl together do nothing", "c Label|1 30 30; c+^ Label|2 30 30", "Label|1", "Label|2", "pbCanvas|0",
       300, 900},
      {"a click on a rectangle selects it and puts it on the grid", "c pbCanvas|0 405 2805", "Rectangle|1", "Rectangle|1",
       "pbCanvas|0", 300, 2700},
      {"a caption dragged into the frame keeps its grab point under the pointer",
       "p Label|1 30 30; m Frame|1 300 300; r Frame|1 600 900", "Label|1", "Label|1", "Frame|1", 570, 870},
      {"a click on a square at 44, 45 puts it at 30, 60", "c pbCanvas|0 150 150", "Rectangle|3", "Rectangle|3",
       "pbCanvas|0", 30, 60},
      {"a caption onto a text box in the frame goes into the frame", "p Label|1 30 30; r TextBox|1 105 105", "Label|1",
       "Label|1", "Frame|1", 390, 690},
      {"a frame onto its own child moves by the travel, never into itself", "p Frame|1 150 150; r TextBox|1 300 300",
       "Frame|1", "Frame|1", "pbCanvas|0", 3450, 1050},
      {"a drop left of and above the canvas lands at 60", "p Label|1 600 100; r pbCanvas|0 100 50", "Label|1", "Label|1",
       "pbCanvas|0", 60, 60},
      {"a drop past the frame's side is pulled back inside it", "p Label|2 30 30; r Frame|1 2895 90", "Label|2",
       "Label|2", "Frame|1", 1800, 60},
      {"a line keeps its length and is not snapped", "p pbCanvas|0 1005 4200; r pbCanvas|0 1020 4215", "Line|1", "Line|1",
       "pbCanvas|0", 315, 4215},
      {"a group moves live and stops at its container's edge",
       "c Label|1 30 30; c^ Label|2 30 30; p Label|2 30 30; m Label|2 -600 30; r Label|2 -600 30", "Label|1 Label|2",
       "Label|2", "pbCanvas|0", 0, 900},
      {"a click on a tab page selects the tab control, placed again on the grid", "c frTab|0 300 300", "TabControl|0",
       "TabControl|0", "pbCanvas|0", 300, 5010},
      {"a drop on the tab strip changes nothing", "p Label|1 30 30; m tabStrip 30 30; r tabStrip 30 30", "", "Label|1",
       "pbCanvas|0", 300, 300},
      {"a drop on the toolbox changes nothing", "p Label|1 30 30; m tbarTools 30 30; r tbarTools 30 30", "", "Label|1",
       "pbCanvas|0", 300, 300},
      {"an empty rubber band selects nothing", "c Label|1 30 30; p pbCanvas|0 9000 6900; m pbCanvas|0 9300 7100; r pbCanvas|0 9300 7100",
       "", "Label|1", "pbCanvas|0", 300, 300},
      {"a rubber band picks the objects it reaches", "p pbCanvas|0 255 255; m pbCanvas|0 450 1050; r pbCanvas|0 450 1050",
       "Label|1 Label|2", "Label|1", "pbCanvas|0", 300, 300},
      {"a rubber band within a caption's height picks it", "p pbCanvas|0 210 360; m pbCanvas|0 450 510; r pbCanvas|0 450 510",
       "Label|1", "Label|1", "pbCanvas|0", 300, 300},
      {"a Ctrl rubber band picks inside the frame", "p^ Frame|1 105 510; m^ Frame|1 405 1005; r^ Frame|1 405 1005",
       "TextBox|1", "TextBox|1", "Frame|1", 300, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh display for each case, since most of the scripts move, snap or reselect something
    // that later cases count on.
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr);
    run(*f, c.script);
    // Each script ends with a release, and after it no drag may be left open, whether the drop was
    // taken or refused.
    EXPECT_FALSE(f->editorMouse().drag().active());
    EXPECT_EQ(f->editorMouse().selectedControls().join(QLatin1Char(' ')), QString::fromLatin1(c.selection));
    const DisplayObjectRecord* o = f->document().objectOfKey(QString::fromLatin1(c.object));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ContainerKey, QString::fromLatin1(c.container));
    if (o->ControlName == QLatin1String("Line")) {
      // Comparing X2 - X1 as well shows that both ends moved together; moving the first end alone
      // would give another length.
      EXPECT_EQ(QList<int>({o->X1, o->Y1, o->X2 - o->X1}), QList<int>({c.left, c.top, 2000}));
    } else {
      EXPECT_EQ(QList<int>({o->Left, o->Top}), QList<int>({c.left, c.top}));
    }
    // The control stands where its record says, in its container's control.
    QWidget* w = f->canvas().control(o->key());
    ASSERT_NE(w, nullptr);
    // A drop into another container has to move the control to a new parent, not just change the
    // record. Otherwise the control would be drawn from the wrong corner.
    QWidget* holder = f->canvas().control(o->ContainerKey);
    EXPECT_EQ(w->parentWidget(), holder ? holder : f->canvas().canvas());
    // A line's place is in X1 to Y2, so its Left says nothing about where its control should be.
    if (o->ControlName != QLatin1String("Line")) {
      EXPECT_EQ(w->x(), ui::twipsToPixels(o->Left));
    }
    closeWithoutSaving(f);
  }
}

TEST_F(DisplayCanvasDrag, ADragShowsTheNoDropPointerOverControlsThatRefuseIt) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  // The text box gives the default pointer although it is no container: a drop on it goes to the
  // frame around it.
  const struct {
    const char* over;
    ui::MousePointer pointer;
  } steps[] = {{"tabStrip", ui::MousePointer::NoDrop},  {"pbCanvas|0", ui::MousePointer::Default},
               {"tbarTools", ui::MousePointer::NoDrop}, {"Frame|1", ui::MousePointer::Default},
               {"TextBox|1", ui::MousePointer::Default}};
  // Only the press is scripted. The moves and the release are built by hand below, because a
  // second run() would not know that the label was pressed.
  run(*f, "p Label|1 30 30");
  // On an object the drag is on from the press itself, without the distance the toolbox asks for.
  ASSERT_TRUE(f->editorMouse().drag().active());
  // The label pressed keeps the mouse: every move goes to it.
  QWidget* label = f->canvas().control(QStringLiteral("Label|1"));
  for (const auto& s : steps) {
    const QPointF global = controlOf(*f, QString::fromLatin1(s.over))->mapToGlobal(QPointF(2, 2));
    QMouseEvent move(QEvent::MouseMove, label->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    EXPECT_EQ(f->editorMouse().drag().pointer(), s.pointer) << s.over;
  }
  // The release over the text box drops the caption into its frame.
  const QPointF global = f->canvas().control(QStringLiteral("TextBox|1"))->mapToGlobal(QPointF(5, 5));
  QMouseEvent release(QEvent::MouseButtonRelease, label->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(label, &release);
  EXPECT_FALSE(f->editorMouse().drag().active());
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("Label|1"))->ContainerKey, QStringLiteral("Frame|1"));
  // The last step already showed the default pointer in the drag; this looks at the label's own,
  // which must not keep a no-drop pointer after the drag ends.
  EXPECT_EQ(ui::mousePointer(*label), ui::MousePointer::Default);
  closeWithoutSaving(f);
}

TEST_F(DisplayCanvasDrag, AHandleDragStartsFromTheObjectAsItStandsHoweverItWasSelected) {
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  // A click on one caption, then a rubber band that picks only the other.
  run(*f, "c Label|2 30 30; p pbCanvas|0 210 360; m pbCanvas|0 450 510; r pbCanvas|0 450 510");
  ASSERT_EQ(f->editorMouse().selectedControls(), QStringList{QStringLiteral("Label|1")});
  // The top handle: dragging it changes Top and Height and leaves the bottom edge where it is.
  QWidget* top = f->editorMouse().sizer(0);
  ASSERT_NE(top, nullptr);
  // The pointer goes from y 3 to y 5, two pixels or 30 twips down. Top becomes 300 + 30 = 330 and
  // Height 285 - 30 = 255, so the bottom stays at 585. Had the drag begun from Label|2, clicked
  // before, it would have started from a top of 900.
  for (const auto& [type, y] : {std::pair{QEvent::MouseButtonPress, 3}, {QEvent::MouseMove, 5}, {QEvent::MouseButtonRelease, 5}}) {
    const QPointF at(3, y);
    QMouseEvent e(type, at, top->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), Qt::NoModifier);
    QApplication::sendEvent(top, &e);
  }
  const DisplayObjectRecord* o = f->document().objectOfKey(QStringLiteral("Label|1"));
  EXPECT_EQ(QList<int>({o->Top, o->Height}), QList<int>({330, 255}));
  closeWithoutSaving(f);
}

// A shape is hit anywhere in its box, edges included. The rectangle runs from 310 to 310 + 1500 =
// 1810, so 1810 hits and 1811 misses. In the overlap the rectangle wins although the oval is in
// front, because it comes earlier in the document.
TEST_F(DisplayCanvasDrag, TheHitTestFindsShapesByTheirBoxesLowerNumbersFirst) {
  const struct {
    const char* what;
    const char* pressed;
    int x, y;
    const char* shape;  // empty: none
    // On a hit the point is given from the shape's corner: 1200, 3200 less 310, 2710 is 890, 490.
    // Without one it comes back unchanged. Over the picture, 400, 400 is 7000, 700 on the canvas,
    // which is 100, 100 in the small rectangle.
    int dx, dy;         // the point in the shape's box
  } cases[] = {
      {"on a rectangle's right edge", "pbCanvas|0", 1810, 2800, "Rectangle|1", 1500, 90},
      {"a twip right of it", "pbCanvas|0", 1811, 2800, "", 1811, 2800},
      {"on its bottom edge", "pbCanvas|0", 400, 3610, "Rectangle|1", 90, 900},
      {"where the oval in front overlaps the rectangle", "pbCanvas|0", 1200, 3200, "Rectangle|1", 890, 490},
      {"on the oval alone", "pbCanvas|0", 2400, 3800, "Oval|1", 1400, 800},
      {"a sloping line anywhere in its box", "pbCanvas|0", 8400, 3200, "Line|2", 1800, 200},
      {"a level line on its height", "pbCanvas|0", 1000, 4200, "Line|1", 700, 0},
      {"a level line a twip below it", "pbCanvas|0", 1000, 4201, "", 1000, 4201},
      {"a frame holds no shape of the canvas", "Frame|1", 400, 3000, "", 400, 3000},
      {"the rectangle over a picture", "Image|1", 400, 400, "Rectangle|2", 100, 100},
  };
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  for (const auto& c : cases) {
    // Copies, because FindShapeAtPoint() writes its answer into the coordinates it is given.
    int x = c.x, y = c.y;
    EXPECT_EQ(f->editorMouse().FindShapeAtPoint(QString::fromLatin1(c.pressed), x, y), QString::fromLatin1(c.shape))
        << c.what;
    EXPECT_EQ(QList<int>({x, y}), QList<int>({c.dx, c.dy})) << c.what;
  }
  closeWithoutSaving(f);
}

TEST_F(DisplayCanvasDrag, TheToolboxDragsOnlyPastFifteenTwips) {
  const struct {
    const char* what;
    const char* kind;
    // Fractions, since one pixel is 15 twips and the limit lies just beyond it. Across and down
    // are judged apart: 15 both ways is about 21 in a straight line and still no drag, while 15.5
    // one way is enough, upwards too.
    double dx, dy;  // twips moved from the press
    bool drags;
  } cases[] = {
      {"15 twips both ways", "Label", 15, 15, false},
      {"15.5 twips across", "Label", 15.5, 0, true},
      {"15.5 twips down", "Frame", 0, -15.5, true},
      {"the tab control's button while the display has one", "TabControl", 600, 600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr);
    QToolButton* tool = nullptr;
    // The toolbox's actions carry the kind of object as their object name, which leads to the
    // button made for the action.
    for (QAction* a : f->tbarTools()->actions())
      if (a->objectName() == QLatin1String(c.kind)) tool = qobject_cast<QToolButton*>(f->tbarTools()->widgetForAction(a));
    ASSERT_NE(tool, nullptr);
    const int before = f->document().mObjectCount;
    const QPointF from(6, 6), to = from + QPointF(c.dx, c.dy) / ui::kTwipsPerPixel;
    // Both events go to the tool button, which keeps the mouse from the press on. The move still
    // has the left button held.
    for (const auto& [type, at] : {std::pair{QEvent::MouseButtonPress, from}, {QEvent::MouseMove, to}}) {
      QMouseEvent e(type, at, tool->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(tool, &e);
    }
    EXPECT_EQ(f->editorMouse().drag().active(), c.drags);
    if (c.drags) {
      // Nothing has been made yet, so the tag is the kind with the number 0, as in "Label|0".
      EXPECT_EQ(f->editorMouse().drag().tag(), QString::fromLatin1(c.kind) + QStringLiteral("|0"));
    }
    // Let go over the toolbox: nothing is made.
    QMouseEvent release(QEvent::MouseButtonRelease, to, tool->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tool, &release);
    EXPECT_FALSE(f->editorMouse().drag().active());
    EXPECT_EQ(f->document().mObjectCount, before);
    // A drag dropped clears the tool; a press that never dragged leaves it armed.
    EXPECT_EQ(f->editorMouse().currentTool() == 0, c.drags);
    closeWithoutSaving(f);
  }
}

TEST_F(DisplayCanvasDrag, NestedContainersPastedIntoThemselvesCopyWhatTheyHeld) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Nested");
  // The key is copied out as text at once, since it is needed as the container of objects added
  // later.
  const QString outer = displaytest::addObject(doc, QStringLiteral("Frame"), {}, 300, 300, 6000, 4000,
                                               {{QStringLiteral("Caption"), QStringLiteral("Outer")}})
                            .key();
  displaytest::addObject(doc, QStringLiteral("TextBox"), outer, 300, 600, 1200, 285);
  const QString inner = displaytest::addObject(doc, QStringLiteral("Frame"), outer, 2400, 600, 2400, 1500,
                                               {{QStringLiteral("Caption"), QStringLiteral("Inner")}})
                            .key();
  displaytest::addObject(doc, QStringLiteral("Label"), inner, 300, 300, 1200, 285,
                         {{QStringLiteral("Caption"), QStringLiteral("Deep")}});
  openFile(displayFile(QStringLiteral("nested.dsp"), doc));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  onScreen(f);
  f->EnterEditMode();
  QWidget* canvas = f->canvas().canvas();
  // Counts the records that have a ControlName, from index 1 on; records with an empty name are
  // passed over here and in the loops below.
  auto live = [&] {
    int n = 0;
    for (size_t k = 1; k < f->document().mObjects.size(); ++k) n += !f->document().mObjects[k].ControlName.isEmpty();
    return n;
  };
  const int objects = live();
  // Selects the outer frame alone. The copy that follows has to take along the objects inside it,
  // which are not selected.
  run(*f, "c Frame|1 60 60");
  key(canvas, Qt::Key_C, Qt::ControlModifier);
  for (int paste = 1; paste <= 2; ++paste) {
    SCOPED_TRACE(paste);
    // Pasted into the outer frame itself (the first copy now covers it, so
    // the press is the frame's own): a copy of it and of all it held then, once.
    f->editorMouse().MyMouseDown(QStringLiteral("Frame|1"), 1, 0, 60, 60);
    f->editorMouse().MyMouseUp(QStringLiteral("Frame|1"), 1, 0, 60, 60);
    key(canvas, Qt::Key_V, Qt::ControlModifier);
    // Outer frame, text box, inner frame and caption make four, so the count goes from 4 to 8 and
    // then to 12. Copying the frame as it stands at the second paste would add the first copy as
    // well and give more.
    EXPECT_EQ(live(), objects + 4 * paste);
    // The paste selects the new outer frame and not its contents, which is how the copy is found
    // below.
    ASSERT_EQ(f->editorMouse().selectedControls().size(), 1);
    const DisplayObjectRecord* copy = f->document().objectOfKey(f->editorMouse().selectedControls().first());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ControlName, QStringLiteral("Frame"));
    EXPECT_EQ(copy->ContainerKey, QStringLiteral("Frame|1"));
    EXPECT_EQ(copy->Values.value(QStringLiteral("Caption")), QStringLiteral("Outer"));
    // The copy holds a text box and an inner frame, which holds the caption, at their places.
    QStringList held;
    for (const DisplayObjectRecord& o : f->document().mObjects)
      if (!o.ControlName.isEmpty() && o.ContainerKey == copy->key()) {
        // Kind and place in one string, as "TextBox@300,600", so that one comparison covers what
        // the copy holds directly and where.
        held << o.ControlName + QLatin1Char('@') + QString::number(o.Left) + QLatin1Char(',') + QString::number(o.Top);
        if (o.ControlName == QLatin1String("Frame")) {
          QStringList deep;
          for (const DisplayObjectRecord& d : f->document().mObjects)
            if (!d.ControlName.isEmpty() && d.ContainerKey == o.key()) deep << d.Values.value(QStringLiteral("Caption"));
          // A list of one: a caption copied twice, or left in the original inner frame, would
          // fail.
          EXPECT_EQ(deep, QStringList{QStringLiteral("Deep")});
        }
      }
    // Sorted because the order of the copies among the records is not part of what is tested.
    held.sort();
    EXPECT_EQ(held, QStringList({QStringLiteral("Frame@2400,600"), QStringLiteral("TextBox@300,600")}));
  }
  closeWithoutSaving(f);
}

TEST_F(DisplayCanvasDrag, NewEntryObjectsStartDisabled) {
  const struct {
    int item;  // the pop-up menu's Add item
    const char* enabled;
  } cases[] = {{4, "0"}, {5, "0"}, {6, "0"}, {13, "1"}, {2, "1"}};
  frmDisplay960* f = open();
  ASSERT_NE(f, nullptr);
  for (const auto& c : cases) {
    // The click on the canvas comes before each Add, so that the object added before is no longer
    // what the editor has selected.
    run(*f, "c pbCanvas|0 9000 6000");
    f->editorMouse().mnuDisplayAdd_Click(c.item);
    // A new object ends up as the sole selection, and its key is taken from there. The check also
    // guards first() against an empty list.
    ASSERT_EQ(f->editorMouse().selectedControls().size(), 1) << c.item;
    const DisplayObjectRecord* o = f->document().objectOfKey(f->editorMouse().selectedControls().first());
    ASSERT_NE(o, nullptr);
    // Values holds text, so the setting is compared as "0" or "1".
    EXPECT_EQ(o->Values.value(QStringLiteral("Enabled")), QString::fromLatin1(c.enabled)) << o->key().toStdString();
  }
  closeWithoutSaving(f);
}

// For a person to look at: VANTREL_RENDERS names the folder the editor is
// drawn into, with three objects of a frame on a tab page selected.
TEST_F(DisplayCanvasDrag, RendersForReview) {
  const QString folder = qEnvironmentVariable("VANTREL_RENDERS");
  if (folder.isEmpty()) GTEST_SKIP() << "VANTREL_RENDERS names no folder";
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Selection");
  displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 300, 300, 7200, 4800);
  doc.mTabs.visible[0] = doc.mTabs.visible[1] = true;
  doc.mTabs.captions[0] = QStringLiteral("Meter");
  doc.mTabs.captions[1] = QStringLiteral("Alarms");
  // The container is a tab page, so the objects are three levels deep: tab page, frame, control.
  const QString frame = displaytest::addObject(doc, QStringLiteral("Frame"), QStringLiteral("frTab|0"), 300, 300, 6000,
                                               3300, {{QStringLiteral("Caption"), QStringLiteral("Run")}})
                            .key();
  displaytest::addObject(doc, QStringLiteral("Label"), frame, 300, 450, 1800, 285,
                         {{QStringLiteral("Caption"), QStringLiteral("Flow rate")}});
  displaytest::addObject(doc, QStringLiteral("TextBox"), frame, 2400, 420, 1800, 315);
  displaytest::addObject(doc, QStringLiteral("CommandButton"), frame, 300, 1200, 1800, 420,
                         {{QStringLiteral("Caption"), QStringLiteral("Apply")},
                          {QStringLiteral("Action"), QStringLiteral("1")},
                          {QStringLiteral("Expression"), QStringLiteral("1")}});
  displaytest::addObject(doc, QStringLiteral("Rectangle"), frame, 300, 2100, 3900, 900);
  openFile(displayFile(QStringLiteral("selection.dsp"), doc));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  f->EnterEditMode();
  onScreen(f);
  // The window's parent is resized, as that is what bounds the editor: 13200 by 8400 twips is 880
  // by 560 pixels.
  if (QWidget* sub = f->parentWidget()) sub->resize(ui::twipsToPixels(13200), ui::twipsToPixels(8400));
  QApplication::processEvents();
  // All three stand in the same frame, which lets Ctrl add them to one selection.
  run(*f, "c Label|1 30 30; c^ TextBox|1 30 30; c^ CommandButton|1 30 30");
  EXPECT_EQ(f->editorMouse().selectedControls().size(), 3);
  // Lets the selection be painted before the window is grabbed.
  QApplication::processEvents();
  EXPECT_TRUE(f->grab().save(folder + QStringLiteral("/display-editor-selection.png"), "PNG"));
  closeWithoutSaving(f);
}

}  // namespace
