// The display editor's mouse on the canvas: a dragged object lands on the
// 30-twip grid while a line keeps its place, locked controls are selected
// and never moved, and Shift with Ctrl selects nothing.
#include <QApplication>
#include <QAction>
#include <QMouseEvent>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "ui/twip_canvas.h"

namespace {

// Sends a press, a move and a release straight to the editor's widgets and checks where the
// dropped object lies and whether it is selected. Each case opens the display from its file again,
// so a drag starts from the positions set in open() and not from the last case's drop. The result
// is read from the document's record rather than from the widget.
class DisplayCanvasMouse : public displaytest::DisplayWindowFixture {
 protected:
  frmDisplay960* open() {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Mouse");
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 1500, 1800, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Label")}});
    DisplayObjectRecord& line = displaytest::addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
    // The line's place is held in its two end points, so the test reads X1 where it reads Left for
    // the label.
    line.X1 = 300, line.Y1 = 3000, line.X2 = 2300, line.Y2 = 3000;
    openFile(displayFile(QStringLiteral("mouse.dsp"), doc));
    return shown();
  }
  static void mouse(QWidget* w, QEvent::Type type, int xTwips, int yTwips, Qt::KeyboardModifiers keys) {
    const QPointF at(ui::twipsToPixels(xTwips), ui::twipsToPixels(yTwips));
    // Qt reports the button that changed apart from the buttons still down: a move changes none
    // but holds the left one, which makes it a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, keys);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(DisplayCanvasMouse, DragsSnapLockedControlsStayAndShiftWithCtrlSelectsNothing) {
  const struct {
    const char* what;
    const char* key;
    bool locked;
    Qt::KeyboardModifiers keys;
    int dx;
    int left;  // Left, or X1 of a line, after the drop
    bool selected;
  } cases[] = {
      {"a half step rounds up", "Label|1", false, Qt::NoModifier, 15, 330, true},
      {"a step and a half rounds up", "Label|1", false, Qt::NoModifier, 45, 360, true},
      {"a whole step", "Label|1", false, Qt::NoModifier, 30, 330, true},
      {"a line is not snapped", "Line|1", false, Qt::NoModifier, 15, 315, true},
      {"locked", "Label|1", true, Qt::NoModifier, 45, 300, true},
      {"Shift and Ctrl together", "Label|1", false, Qt::ShiftModifier | Qt::ControlModifier, 45, 300, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr);
    f->EnterEditMode();
    QAction* lock = f->toolbarButton(QStringLiteral("Lock"));
    ASSERT_NE(lock, nullptr);
    lock->setChecked(c.locked);
    const QString key = QString::fromLatin1(c.key);
    // A line lets the mouse through: it is pressed on the canvas beneath it.
    const bool line = key.startsWith(QLatin1String("Line|"));
    QWidget* w = line ? f->canvas().canvas() : f->canvas().control(key);
    ASSERT_NE(w, nullptr);
    // The label is pressed 30 twips inside its own corner, the line at 330, 3000 on the canvas, 30
    // to the right of its X1.
    const int x = line ? 330 : 30, y = line ? 3000 : 30;
    mouse(w, QEvent::MouseButtonPress, x, y, c.keys);
    mouse(w, QEvent::MouseMove, x + c.dx, y, c.keys);
    mouse(w, QEvent::MouseButtonRelease, x + c.dx, y, c.keys);
    const DisplayObjectRecord* o = f->document().objectOfKey(key);
    // Moved by 15, the label is at 315, ten and a half steps of 30, and goes up to 330; moved by
    // 45 it is at 345 and goes to 360. The line stays at 315.
    EXPECT_EQ(o->ControlName == QLatin1String("Line") ? o->X1 : o->Left, c.left);
    EXPECT_EQ(f->editorMouse().selectedControls().contains(key), c.selected);
    lock->setChecked(false);
    closeWithoutSaving(f);
  }
}

}  // namespace
