// The display editor's tab-order editor: Other Tools > Set Tab-Key Order
// numbers the objects by clicks, and the display run takes the focus in that
// order.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "ui/twip_canvas.h"

namespace {

class DisplayTabOrder : public displaytest::DisplayWindowFixture {
 protected:
  // Three text boxes A, B and C, numbered 3, 2 and 1 in the file.
  frmDisplay960* openInEditor() {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Order");
    int order = 3;
    for (int top : {300, 800, 1300})
      displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, top, 1800, 285,
                             {{QStringLiteral("TabOrder"), QString::number(order--)}});
    if (!openFile(displayFile(QStringLiteral("order.dsp"), doc))) return nullptr;
    frmDisplay960* f = shown();
    if (f) f->EnterEditMode();
    return f;
  }
  static QAction* tabOrderItem(frmDisplay960& f) { return displaytest::toolbarMenuItem(f, QStringLiteral("TabOrder")); }
  static void click(frmDisplay960& f, const QString& key) {
    QWidget* w = f.canvas().control(key);
    ASSERT_NE(w, nullptr) << key.toStdString();
    displaytest::clickAt(w, Qt::LeftButton, 60, 60);
  }
  static QString number(const frmDisplay960& f, const char* key) {
    return f.document().objectOfKey(QString::fromLatin1(key))->Values.value(QStringLiteral("TabOrder"));
  }
};

TEST_F(DisplayTabOrder, ClicksCAThenBNumberThemAndTheRunFollows) {
  frmDisplay960* f = openInEditor();
  ASSERT_NE(f, nullptr);
  QAction* item = tabOrderItem(*f);
  ASSERT_NE(item, nullptr);
  f->mDisplayChanged() = false;
  item->trigger();
  ASSERT_TRUE(f->settingTabOrder());
  EXPECT_FALSE(item->isEnabled()) << "the editor starts once";
  ASSERT_NE(f->frTabOrder(), nullptr);
  EXPECT_FALSE(f->frTabOrder()->isHidden());
  for (const char* key : {"TextBox|1", "TextBox|2", "TextBox|3"}) EXPECT_EQ(number(*f, key), QStringLiteral("0")) << key;

  const QRect before = f->canvas().control(QStringLiteral("TextBox|3"))->geometry();
  for (const char* key : {"TextBox|3", "TextBox|1", "TextBox|2"}) click(*f, QString::fromLatin1(key));
  EXPECT_EQ(number(*f, "TextBox|3"), QStringLiteral("1"));
  EXPECT_EQ(number(*f, "TextBox|1"), QStringLiteral("2"));
  EXPECT_EQ(number(*f, "TextBox|2"), QStringLiteral("3"));
  EXPECT_EQ(f->canvas().control(QStringLiteral("TextBox|3"))->geometry(), before) << "a click numbers, it never moves";

  auto* ok = f->frTabOrder()->findChild<QPushButton*>(QStringLiteral("cmdTabOrderOk"));
  ASSERT_NE(ok, nullptr);
  ok->click();
  EXPECT_FALSE(f->settingTabOrder());
  EXPECT_TRUE(f->frTabOrder()->isHidden());
  EXPECT_TRUE(item->isEnabled());
  EXPECT_TRUE(f->mDisplayChanged()) << "the numbers are kept at the next save";
  EXPECT_FALSE(f->mControlsLocked()) << "the lock is as it was";

  f->toolbarButton(QStringLiteral("Test"))->trigger();
  ASSERT_EQ(f->DisplayMode(), 0);
  QWidget* c = f->canvas().control(QStringLiteral("TextBox|3"));
  QWidget* a = f->canvas().control(QStringLiteral("TextBox|1"));
  QWidget* b = f->canvas().control(QStringLiteral("TextBox|2"));
  ASSERT_TRUE(c && a && b);
  EXPECT_EQ(c->nextInFocusChain(), a);
  EXPECT_EQ(a->nextInFocusChain(), b);
  EXPECT_EQ(b->nextInFocusChain(), f->cmdButton(13).widget()) << "the window's buttons follow the objects";
  closeWithoutSaving(f);
}

}  // namespace

namespace {

// Pictures for a person to look at: the editor with its Align menu, the
// tab-order frame, the object pop-up and the first page of the printout.
// The frame opens under the toolbar at Other Tools and follows a drag by
// its text with the left button, within the window; the right button leaves it.
TEST_F(DisplayTabOrder, TheFrameOpensUnderTheToolbarAndIsDraggedByItsText) {
  frmDisplay960* f = openInEditor();
  ASSERT_NE(f, nullptr);
  // On screen, as the program shows it.
  ui::mainArea()->window()->show();
  if (QWidget* sub = f->parentWidget()) sub->resize(ui::twipsToPixels(12600), ui::twipsToPixels(7800));
  QApplication::processEvents();
  tabOrderItem(*f)->trigger();
  QWidget* frame = f->frTabOrder();
  ASSERT_NE(frame, nullptr);
  QWidget* tools = f->Toolbar()->widgetForAction(f->toolbarButton(QStringLiteral("OtherTools")));
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(frame->y(), f->Toolbar()->geometry().bottom() + 1);
  EXPECT_EQ(frame->x(), std::min(tools->mapTo(f, QPoint(0, 0)).x(), f->width() - frame->width()));
  auto* text = frame->findChild<QWidget*>(QStringLiteral("lbTabOrder"));
  ASSERT_NE(text, nullptr);
  auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  struct Step {
    const char* what;
    Qt::MouseButton button;
    QPoint by;
    QPoint moved;
  } steps[] = {
      {"left drag", Qt::LeftButton, {-40, 30}, {-40, 30}},
      {"right drag", Qt::RightButton, {25, 25}, {0, 0}},
      {"past the window's corner", Qt::LeftButton, {-5000, -5000}, {}},
  };
  for (const Step& s : steps) {
    const QPoint start = frame->pos();
    const QPoint grab(5, 5);
    send(text, QEvent::MouseButtonPress, grab, s.button);
    send(text, QEvent::MouseMove, grab + s.by, s.button);
    send(text, QEvent::MouseButtonRelease, grab + s.by, s.button);
    if (s.by.x() < -1000) EXPECT_EQ(frame->pos(), QPoint(0, 0)) << s.what;
    else EXPECT_EQ(frame->pos() - start, s.moved) << s.what;
  }
  f->cmdTabOrderOk_Click();
  closeWithoutSaving(f);
}

TEST_F(DisplayTabOrder, RendersForReview) {
  const QString folder = qEnvironmentVariable("VANTREL_RENDERS");
  if (folder.isEmpty()) GTEST_SKIP() << "VANTREL_RENDERS names no folder";
  frmDisplay960* f = openInEditor();
  ASSERT_NE(f, nullptr);
  // On screen, so that the frame finds the toolbar laid out.
  ui::mainArea()->window()->show();
  if (QWidget* sub = f->parentWidget()) sub->resize(ui::twipsToPixels(12600), ui::twipsToPixels(7800));
  QApplication::processEvents();
  for (QAction* button : f->Toolbar()->actions())
    if (button->objectName() == QLatin1String("Align") && button->menu()) {
      QMenu* menu = button->menu();
      menu->popup(f->Toolbar()->mapToGlobal(QPoint(0, f->Toolbar()->height())));
      QApplication::processEvents();
      EXPECT_TRUE(menu->grab().save(folder + QStringLiteral("/display-align-menu.png"), "PNG"));
      menu->hide();
    }
  tabOrderItem(*f)->trigger();
  click(*f, QStringLiteral("TextBox|2"));
  QApplication::processEvents();
  EXPECT_TRUE(f->grab().save(folder + QStringLiteral("/display-tab-order.png"), "PNG"));
  f->cmdTabOrderOk_Click();
  f->ShowDisplayPopupMenu(QStringLiteral("TextBox|1"));
  QApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) {
      EXPECT_TRUE(m->grab().save(folder + QStringLiteral("/display-popup.png"), "PNG"));
      m->hide();
    }
  closeWithoutSaving(f);
}

}  // namespace
