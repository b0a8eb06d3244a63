// The display window on a configuration file's view, as the program opens
// it: a flagship file with two meter runs (the first with a low alarm limit)
// made the active view, the display file function's access levels, display
// files written for it, and the one display window among the main area's.
#pragma once

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "app/program_session.h"
#include "common/config_file_builder.h"
#include "common/program_window_fixture.h"
#include "dictionary/config_data_store.h"
#include "display_fixture.h"
#include "displays/frm_display_960.h"
#include "shell/registry.h"
#include "tree/frm_config_tree.h"
#include "ui/main_area.h"
#include "ui/twip_canvas.h"
#include "views/views.h"

namespace displaytest {

// The display window loaded in the main area, null when none.
inline frmDisplay960* shownDisplayWindow() {
  QMdiArea* area = ui::mainArea();
  if (!area) return nullptr;
  for (QMdiSubWindow* w : area->subWindowList())
    if (auto* f = dynamic_cast<frmDisplay960*>(w->widget()); f && f->isLoaded()) return f;
  return nullptr;
}

// The caption of a display read from the active view's device: the
// display's name in the device's display table, then the station.
inline QString deviceDisplayCaption(const QString& displayName) {
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  return displayName + QStringLiteral(" - ") + (data ? data->StationName() : QString());
}

// A person's double click on the tree node with this key; false when the
// tree has no such node.
inline bool doubleClickNode(const QString& key) {
  auto* tree = dynamic_cast<frmConfigTree*>(gViews().ActiveView()->ConfigTree().get());
  if (!tree) return false;
  const ui::Node node = tree->TreeView1().Nodes.find(key);
  if (!node) return false;
  QTreeWidget* widget = tree->TreeView1().treeWidget();
  QTreeWidgetItem* item = nullptr;
  for (QTreeWidgetItemIterator it(widget); *it; ++it)
    if ((*it)->text(0) == node.Text()) item = *it;
  if (!item) return false;
  widget->scrollToItem(item);
  widget->setCurrentItem(item);
  const QRect at = widget->visualItemRect(item);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent e(type, QPointF(at.center()), widget->viewport()->mapToGlobal(QPointF(at.center())), Qt::LeftButton,
                  down ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &e);
  }
  return true;
}

// A click of `button` on a widget at x, y twips: its press, then its release.
inline void clickAt(QWidget* w, Qt::MouseButton button, int xTwips = 45, int yTwips = 45) {
  const QPointF at(ui::twipsToPixels(xTwips), ui::twipsToPixels(yTwips));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

// The item of the editor toolbar's drop-down menus with that key, null when none.
inline QAction* toolbarMenuItem(const frmDisplay960& f, const QString& key) {
  for (QAction* button : f.Toolbar()->actions())
    if (QMenu* menu = button->menu())
      for (QAction* item : menu->actions())
        if (item->objectName() == key) return item;
  return nullptr;
}

constexpr int kDisplayFileFunction = 56;

class DisplayWindowFixture : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment()));
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(113), 2);
    b.value(113, 1, 0, "Run One").value(113, 2, 0, "Run Two").value(113, 1, 1, "North run").value(113, 1, 8, "1.5");
    window->ShowSelectedFile(b.write(path(QStringLiteral("host.960"))), QString());
    ASSERT_TRUE(gViews().ActiveView());
    displayAccess(0, 0);
    messages->clear();
  }
  void TearDown() override {
    if (frmDisplay960* f = shown()) {
      f->mDisplayChanged() = false;
      f->Unload();
    }
    if (QMdiArea* area = ui::mainArea())
      for (QMdiSubWindow* w : area->subWindowList()) delete w;
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
  }

  // Gives the logged-in user the levels of the display file function.
  static void displayAccess(int read, int write) {
    app::session().setScreenAccess(0, kDisplayFileFunction, static_cast<qint16>(read));
    app::session().setScreenAccess(1, kDisplayFileFunction, static_cast<qint16>(write));
  }

  // The display file `name` of the test's folder holding `doc`.
  QString displayFile(const QString& name, const UserDisplayDocument& doc) {
    DisplayDeviceFacts facts;
    facts.kivType = 6;
    const QString p = path(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(WriteDisplay2(doc, doc.mFormType, facts, QStringLiteral("3.20"), 0));
    return p;
  }

  bool openFile(const QString& file) { return programRegistry().openUserDisplayFile(gViews().ActiveView(), file, 1); }

  // The window's display saved to `name` and read back (none when either failed).
  std::unique_ptr<UserDisplayDocument> savedAndRead(frmDisplay960& f, const QString& name) {
    DisplayDeviceFacts facts;
    facts.kivType = 6;
    const QString file = path(name);
    auto doc = std::make_unique<UserDisplayDocument>(catalogue());
    if (!SaveDisplayToFile(f.document(), file, facts) || !ReadDisplayFromFile(*doc, file, facts)) return nullptr;
    return doc;
  }

  // Closes the display window without the save question, for the next case.
  static void closeWithoutSaving(frmDisplay960* f) {
    f->mDisplayChanged() = false;
    ASSERT_TRUE(f->Unload());
    shelltest::flushDeletes();
  }

  static frmDisplay960* shown() { return shownDisplayWindow(); }

  // The main window on screen with the display window large enough for the
  // whole canvas, laid out as a person sees it (a drag finds the control
  // under the pointer by what is on screen).
  void onScreen(frmDisplay960* f) {
    if (!f) return;
    window->show();
    if (QWidget* sub = f->parentWidget()) sub->resize(ui::twipsToPixels(21000), ui::twipsToPixels(15000));
    QApplication::processEvents();
  }

  // A display of a caption, a text on the first run's tag, a text on a
  // parameter that the script reads, and a caption whose expression uses the
  // display functions.
  QString runDisplay(const QString& expression = QStringLiteral("\"Tag: \" & TLP(113, 0, 0)")) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Runs");
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Meter runs")}});
    DisplayObjectRecord& text = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 300, 700, 2400, 285);
    text.Tag = QStringLiteral("113.0L1");
    DisplayObjectRecord& result = displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 1100, 4000, 285);
    result.Values.set(QStringLiteral("Expression"), expression);
    return displayFile(QStringLiteral("runs.dsp"), doc);
  }
};

using DisplayWindow = DisplayWindowFixture;

}  // namespace displaytest
