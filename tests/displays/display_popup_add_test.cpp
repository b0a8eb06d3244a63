// The display editor's object pop-up menu: a right click on the canvas pops
// the main window's menu up at the pointer, and its Add items make a new
// object of their kind where the mouse was pressed, named by its kind and
// number, through the main window's menu handler.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "shell/mdi_vantrel.h"
#include "ui/menu.h"
#include "ui/twip_canvas.h"
#include "common/press.h"

namespace {

// Fixture with one frame on an otherwise empty canvas, so a case can press either on the canvas
// itself or inside a container. The frame answers to the key Frame|1.
class DisplayPopupAdd : public displaytest::DisplayWindowFixture {
 protected:
  // The form comes back outside edit mode: the caller checks it for null and calls EnterEditMode
  // before it clicks.
  frmDisplay960* open() {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Popup");
    displaytest::addObject(doc, QStringLiteral("Frame"), {}, 5000, 300, 3000, 2000,
                           {{QStringLiteral("Caption"), QStringLiteral("Frame")}});
    openFile(displayFile(QStringLiteral("popup.dsp"), doc));
    return shown();
  }
  // The point is in twips relative to w, not to the canvas, so a press at 600, 600 in the frame
  // must give the new button a Left of 600 inside the frame. sendEvent delivers at once, so the
  // menu is already up when this returns.
  static void rightClick(QWidget* w, int xTwips, int yTwips) {
    const QPointF at(ui::twipsToPixels(xTwips), ui::twipsToPixels(yTwips));
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The held buttons are empty because Qt leaves the released button out of a release event's
    // state.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
};

TEST_F(DisplayPopupAdd, AddItemsMakeTheirKindWhereTheMouseWasPressed) {
  const struct {
    const char* what;
    const char* target;  // the control right-clicked
    int item;
    const char* key;  // the new object (empty: none)
    const char* container;
    const char* text;
  } cases[] = {
      {"a label on the canvas", "pbCanvas|0", 3, "Label|1", "pbCanvas|0", "Label(1)"},
      {"a button in the frame", "Frame|1", 13, "CommandButton|1", "Frame|1", "Button(1)"},
      {"a text box", "pbCanvas|0", 4, "TextBox|1", "pbCanvas|0", "TextBox(1)"},
      {"a combo box's picture", "pbCanvas|0", 7, "imComboBox|1", "pbCanvas|0", "?"},
      {"a line", "pbCanvas|0", 8, "Line|1", "pbCanvas|0", "?"},
      {"a tab control", "pbCanvas|0", 1, "TabControl|0", "pbCanvas|0", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmDisplay960* f = open();
    ASSERT_NE(f, nullptr);
    f->EnterEditMode();
    QWidget* target = f->canvas().control(QString::fromLatin1(c.target));
    ASSERT_NE(target, nullptr);
    rightClick(target, 600, 600);
    QMenu* popup = window->menu(QStringLiteral("mnuDisplayPopup")).qmenu();
    EXPECT_TRUE(popup->isVisible());
    // The popup is closed before the choice is made on the main window's menu, so the place and
    // target of the press have to outlast the popup.
    popup->hide();
    testui::choose(window->menu(QStringLiteral("mnuDisplayPopup")), c.item);
    const DisplayObjectRecord* o = f->document().objectOfKey(QString::fromLatin1(c.key));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ContainerKey, QString::fromLatin1(c.container));
    EXPECT_EQ(o->ObjectText, QString::fromLatin1(c.text));
    // A line is placed by its end points, so the pressed place shows in X1 instead of Left.
    if (o->ControlName == QLatin1String("Line")) EXPECT_EQ(o->X1, 600);
    else EXPECT_EQ(o->Left, 600);
    // The new object has to be the whole selection afterwards, also when the press was on the
    // frame.
    EXPECT_EQ(f->editorMouse().selectedControls(), QStringList{o->key()});
    EXPECT_TRUE(f->mDisplayChanged());
    // One tab control per display.
    if (o->ControlName == QLatin1String("TabControl")) {
      // Counted once the first tab control exists; choosing the item again must leave the number
      // unchanged.
      const int count = f->document().mObjectCount;
      testui::choose(window->menu(QStringLiteral("mnuDisplayPopup")), c.item);
      EXPECT_EQ(f->document().mObjectCount, count);
    }
    closeWithoutSaving(f);
  }
}

}  // namespace
