// Fixture of the configuration tree tests: a private copy of the built
// databases, the scripted interaction and a recording status bar, the tree's
// hooks, recorders for what node activation opens (the screen dispatch, the
// user data form, user displays), a main-window area for the tree windows,
// and a simulator session: a simulated device of a persona on TCP loopback
// identified by a device object whose online view gets a tree window.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"

#include "app/clock.h"
#include "composition/composition.h"
#include "common/test_databases.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/connect_services.h"
#include "device/kiv_identify.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "link/cls_comm.h"
#include "link/frame.h"
#include "link/frm_comm.h"
#include "shell/program_globals.h"
#include "shell/screen_forms.h"
#include "shell/shell_services.h"
#include "shell/window_ids.h"
#include "tree/device_picture_pane.h"
#include "tree/frm_config_tree.h"
#include "tree/module_panel.h"
#include "tree/tree_services.h"
#include "ui/interaction.h"
#include "ui/status_bar.h"
#include "views/views.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace treetest {

using testsim::kDevice;
using testsim::kDeviceGroup;

// Presses button `index` of the tree window's module panel as a person does:
// a disabled button takes no press, one the person cannot see fails the case.
inline void pressPanelButton(frmConfigTree& tree, int index) {
  DevicePicturePane* pane = tree.modulePane();
  ASSERT_TRUE(pane) << "no module panel";
  QPushButton* b = pane->modulePanel()->cmdButton(index);
  ASSERT_TRUE(b) << "no button " << index;
  ASSERT_TRUE(b->isVisibleTo(pane)) << "button " << index << " is not shown, nobody can press it";
  b->click();
}

// What activation asks of the windows above the tree, as text: the user
// display window as its feature would register it, in a registry of the
// test's own that stands for the main window's.
class RecordingServices {
 public:
  RecordingServices() {
    registry.addWindow({win::frmDisplay960, WindowKind::MdiChild, kOpensForView, -1, [this](const WindowOpenRequest& r) {
                          if (r.member == QLatin1String("OpenUserDisplayFile"))
                            calls << QStringLiteral("file %1 point %2").arg(r.file).arg(r.pointNumber);
                          else
                            calls << QStringLiteral("display %1 %2 point %3")
                                         .arg(r.args.value(0).toInt())
                                         .arg(r.args.value(1).toInt())
                                         .arg(r.pointNumber);
                          return true;
                        }});
  }
  ScreenFormRegistry registry;
  QStringList calls;
};

// The program's folder of display files, in the test process's own per-user
// data folder: made empty for the test and removed at its end.
class DisplaysFolder {
 public:
  DisplaysFolder() {
    QDir(path()).removeRecursively();
    QDir().mkpath(path());
  }
  ~DisplaysFolder() { QDir(path()).removeRecursively(); }
  DisplaysFolder(const DisplaysFolder&) = delete;
  DisplaysFolder& operator=(const DisplaysFolder&) = delete;
  bool isValid() const { return QFileInfo(path()).isDir(); }
  static QString path() { return frmConfigTree::displaysFolder(); }
};

// A window of a view that the tree's closing closes; it may refuse.
class TestViewWindow : public ViewWindow {
 public:
  TestViewWindow(QString name, std::shared_ptr<clsView> view, bool refuses = false)
      : name_(std::move(name)), view_(std::move(view)), refuses_(refuses) {}
  QString windowName() const override { return name_; }
  std::shared_ptr<clsView> parentView() const override { return view_; }
  void askToClose() override { askedToClose = true; }
  bool unload() override {
    ++unloadRequests;
    if (refuses_) return false;
    loaded_ = false;
    return true;
  }
  bool loaded() const override { return loaded_; }
  bool askedToClose = false;
  int unloadRequests = 0;

 private:
  QString name_;
  std::shared_ptr<clsView> view_;
  bool refuses_;
  bool loaded_ = true;
};

class TreeTest : public ::testing::Test,
    protected testctx::ScopedTestContext, protected testui::ScriptedServices<>, protected testsim::OnlineSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    closeProgramDatabases();
    openProgramDatabases(dir.path());
    installScriptedServices();
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    app::session().setAccessLevel(5);
    // The tree's services as the program installs them.
    composition::installTreeServices();
    services = std::make_shared<RecordingServices>();
    setProgramRegistry(&services->registry);
    // The main window's screen dispatch, as the registry hands the tree's requests to it.
    services->registry.setScreenDispatcher([this](qint16 sf, qint16 point, qint16 tab, bool popup) {
      if (onScreen) {
        onScreen(sf, point);
        return;
      }
      dispatched << QStringLiteral("screen %1 point %2 tab %3%4 tag %5")
                        .arg(sf)
                        .arg(point)
                        .arg(tab)
                        .arg(popup ? QStringLiteral(" popup") : QString())
                        .arg(gMenuTag());
    });
    area = std::make_unique<QMdiArea>();
  }

  void TearDown() override {
    setProgramRegistry(nullptr);
    // The views close as their windows' closing closes them.
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    tree.reset();
    area.reset();
    unloadCommForm();
    endSession();
    closeProgramDatabases();
  }

  // A device playing `persona`, identified, with its online view and tree window (not built yet).
  void connect(const kivsim::Persona& persona) {
    startPersona(persona, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    addProgramUser();
    ASSERT_TRUE(openTcpLink());

    newDeviceObject();
    ASSERT_TRUE(addOnlineView(QStringLiteral("On Line - Ethernet")));
    ASSERT_TRUE(identify()) << messages->texts().join(QLatin1Char('|')).toStdString();
    tree = std::make_shared<frmConfigTree>(area.get());
    view->ConfigTree(tree);
    tree->mView(view);
    tree->Caption(QStringLiteral("On Line - Ethernet"));
    sim->clearRequests();
    messages->clear();
  }

  void connect(const char* personaName) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(personaName));
    ASSERT_TRUE(p.has_value()) << personaName;
    app::options().setAppTypeId(0);
    connect(*p);
  }

  // The tree below a node, depth first: "key=caption" per node.
  QStringList dump(const QString& below = QStringLiteral("root")) const {
    QStringList out;
    std::function<void(const ui::Node&)> walk = [&](const ui::Node& node) {
      for (ui::Node child = node.Child(); child; child = child.Next()) {
        out << child.Key() + QLatin1Char('=') + child.Text();
        walk(child);
      }
    };
    walk(tree->TreeView1().Nodes(below));
    return out;
  }

  // The tree below a node in short: a point-type node whose children are
  // exactly its points P1=#1 ... Pn=#n reads "P=caption[n]"; other nodes
  // with children list them in braces.
  static QString outline(const ui::Node& node) {
    QStringList parts;
    for (ui::Node child = node.Child(); child; child = child.Next()) {
      QString part = child.Key() + QLatin1Char('=') + child.Text();
      if (child.Children() > 0) {
        bool plain = true;
        int i = 0;
        for (ui::Node point = child.Child(); point; point = point.Next()) {
          ++i;
          if (point.Key() != child.Key() + QString::number(i) || point.Text() != QStringLiteral("#%1").arg(i) ||
              point.Children() > 0)
            plain = false;
        }
        part += plain ? QStringLiteral("[%1]").arg(i) : QLatin1Char('{') + outline(child) + QLatin1Char('}');
      }
      parts << part;
    }
    return parts.join(QStringLiteral(", "));
  }
  QString outline() const { return outline(tree->TreeView1().Nodes(QStringLiteral("root"))); }

  QTemporaryDir dir;
  std::shared_ptr<RecordingServices> services;
  QStringList dispatched;
  // Runs in the screen dispatch's place when set (a screen that takes its time to open).
  std::function<void(qint16 screenFunction, qint16 pointNumber)> onScreen;
  std::unique_ptr<QMdiArea> area;
  std::shared_ptr<frmConfigTree> tree;
};

}  // namespace treetest
