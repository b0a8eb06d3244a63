// The display editor's object pop-up menu: a right click on the canvas, a
// tab page, a frame or another object offers what may be done there, and
// the last two items say whether they show or hide the toolbar and the
// property frame.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "shell/mdi_vantrel.h"
#include "ui/menu.h"
#include "ui/twip_canvas.h"

namespace {

// Fixture whose display gives the menu its different targets. Objects are numbered by kind in the
// order they are added, so the caption inside the frame is Label|1 and the one outside is Label|2,
// the key the cases use; adding another label before them would shift both.
class DisplayPopup : public displaytest::DisplayWindowFixture {
 protected:
  // A tab control, a frame with a caption in it, and a caption on the canvas.
  frmDisplay960* open(bool withTab) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Popup");
    if (withTab) displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 4200, 300, 3000, 2400);
    // The reference serves to give the next caption its container key, read before that caption is
    // added.
    DisplayObjectRecord& frame = displaytest::addObject(doc, QStringLiteral("Frame"), {}, 300, 300, 3000, 2000,
                                                         {{QStringLiteral("Caption"), QStringLiteral("Frame")}});
    displaytest::addObject(doc, QStringLiteral("Label"), frame.key(), 300, 400, 1200, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Inside")}});
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 2700, 1200, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Outside")}});
    // Null stands for a file that did not open as well as for no display shown; a form that is
    // returned is already in edit mode.
    if (!openFile(displayFile(QStringLiteral("popup.dsp"), doc))) return nullptr;
    frmDisplay960* f = shown();
    if (f) f->EnterEditMode();
    return f;
  }
  // The canvas has its own accessor and other keys are looked up as controls. A failed assertion
  // here leaves this helper but not the test that called it.
  static void rightClick(frmDisplay960& f, const QString& key) {
    QWidget* w = key.startsWith(QLatin1String("pbCanvas|")) ? f.canvas().canvas() : f.canvas().control(key);
    ASSERT_NE(w, nullptr) << key.toStdString();
    displaytest::clickAt(w, Qt::RightButton);
  }
};

// Each case selects objects, may copy one first, right-clicks `target` and
// reads items 1 (Add TabControl), 2 (Add Frame), 15 to 17 (Cut, Copy,
// Paste) and 19 (Delete) of the main window's menu.
TEST_F(DisplayPopup, ItemsFollowTheObjectClickedAndTheSelection) {
  struct Case {
    const char* what;
    bool withTab;
    // A copy must not outlive its display: the third case expects Paste disabled although the
    // second one copied.
    bool copyFirst;  // Ctrl+C on the outside caption before
    // Left empty, the selection is what the right click itself makes: a frame alone gets Cut and
    // Delete without having been selected first.
    std::vector<const char*> selected;
    const char* target;
    // Five expectations cover seven items: add stands for items 2 and 13, cut for items 15 and 16.
    bool addTab, add, cut, paste, remove;
  } cases[] = {
      {"canvas, nothing copied", false, false, {}, "pbCanvas|0", true, true, false, false, false},
      {"canvas with a copy: Paste", false, true, {}, "pbCanvas|0", true, true, false, true, false},
      {"canvas of a display with a tab control", true, false, {}, "pbCanvas|0", false, true, false, false, false},
      {"a frame alone", false, true, {}, "Frame|1", true, true, true, true, true},
      {"a frame among two selected: nothing added or pasted", false, true, {"Label|2", "Frame|1"}, "Frame|1", false,
       false, true, false, true},
      {"a frame with the tab control selected: no Cut or Copy", true, false, {"TabControl|0", "Frame|1"}, "Frame|1",
       false, false, false, false, true},
      {"a tab page: Delete but no Cut or Copy", true, true, {}, "frTab|0", false, true, false, true, true},
      {"a caption: never Paste or Add", false, true, {}, "Label|2", false, false, true, false, true},
  };
  for (const Case& c : cases) {
    frmDisplay960* f = open(c.withTab);
    ASSERT_NE(f, nullptr) << c.what;
    DisplayEditorMouse& editor = f->editorMouse();
    if (c.copyFirst) {
      editor.ClearSelection();
      editor.AddToSelectedControls(QStringLiteral("Label|2"), 30, 30);
      // Ctrl+C arrives as key code 67 with shift state 2. The copy has to succeed, or the Paste
      // expectations below would test nothing.
      ASSERT_TRUE(editor.Form_KeyDown(67, 2)) << c.what;
      ASSERT_EQ(editor.clipboardCount(), 1) << c.what;
    }
    // Drops the caption selected for copying, which would otherwise count as part of the case's
    // own selection.
    editor.ClearSelection();
    for (const char* key : c.selected) editor.AddToSelectedControls(QString::fromLatin1(key), 30, 30);
    rightClick(*f, QString::fromLatin1(c.target));
    ui::Menu& menu = window->menu(QStringLiteral("mnuDisplayPopup"));
    // An index the menu does not have reads as disabled instead of dereferencing null.
    auto enabled = [&](int index) {
      ui::MenuItem* item = menu.findItem(index);
      return item && item->Enabled();
    };
    EXPECT_EQ(enabled(1), c.addTab) << c.what;
    EXPECT_EQ(enabled(2), c.add) << c.what;
    EXPECT_EQ(enabled(13), c.add) << c.what;
    EXPECT_EQ(enabled(15), c.cut) << c.what;
    EXPECT_EQ(enabled(16), c.cut) << c.what;
    EXPECT_EQ(enabled(17), c.paste) << c.what;
    EXPECT_EQ(enabled(19), c.remove) << c.what;
    EXPECT_TRUE(menu.qmenu()->isVisible()) << c.what << ": the menu pops up";
    // Closed before its display goes away, so the next case's visibility check sees a popup of its
    // own.
    menu.qmenu()->hide();
    closeWithoutSaving(f);
  }
}

// One display goes through the four combinations, so the captions have to change back as well as
// forth between right clicks.
TEST_F(DisplayPopup, ShowAndHideCaptionsFollowTheToolbarAndTheProperties) {
  frmDisplay960* f = open(false);
  ASSERT_NE(f, nullptr);
  ui::Menu& menu = window->menu(QStringLiteral("mnuDisplayPopup"));
  struct Case {
    bool toolbar, properties;
    // The caption names what choosing the item would do, the reverse of the present state: a
    // visible toolbar reads Hide Toolbar.
    const char* toolbarCaption;
    const char* propertiesCaption;
  } cases[] = {{true, true, "Hide Toolbar", "Hide Properties"},
               {false, true, "Show Toolbar", "Hide Properties"},
               {false, false, "Show Toolbar", "Show Properties"},
               {true, false, "Hide Toolbar", "Show Properties"}};
  for (const Case& c : cases) {
    f->Toolbar()->setVisible(c.toolbar);
    f->propertyGrid().frProperties().widget()->setVisible(c.properties);
    // The right click comes after both visibilities are set, so the captions read below belong to
    // this combination.
    rightClick(*f, QStringLiteral("pbCanvas|0"));
    EXPECT_EQ(menu.findItem(21)->Caption(), QString::fromLatin1(c.toolbarCaption));
    EXPECT_EQ(menu.findItem(22)->Caption(), QString::fromLatin1(c.propertiesCaption));
    menu.qmenu()->hide();
  }
  closeWithoutSaving(f);
}

}  // namespace
