// Shared fixture of the device directory tests: a fresh copy of the user
// database in a temporary folder, the scripted interaction and a recording
// status bar, a PC port list the test chooses (pseudo-terminals), a main
// window stand-in that records what the directory asks of it and connects a
// device object of the tests, and helpers that drive the windows with the
// user's keys and mouse and read the tree back.
#pragma once

#include <gtest/gtest.h>

#include "composition/composition.h"
#include "app/clock.h"
#include "common/service_fakes.h"
#include "app/settings.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/connect_services.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "directory/directory_host.h"
#include "directory/frm_kiv_directory.h"
#include "directory/frm_kiv_directory_comm_setup.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/link_dialogs.h"
#include "link/link_services.h"
#include "link/pc_com_ports.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/menu.h"
#include "ui/status_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QAction>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace dirtest {

// The device object of the tests. Identification belongs to another part of
// the program: here it reads the configuration and answers whether that worked.
class TestKiv : public clsKiv {
 public:
  bool ReadInitialKivInfo(bool bReconnect) override {
    ++identifications;
    frame::Buffer rx{};
    int rxLen = 0;
    return ReadConfig(rx, rxLen, true) == 0;
  }
  int identifications = 0;
};

// The main window as the directory sees it.
class RecordingHost : public DirectoryHost {
 public:
  struct ConnectCommand {
    bool menuEnabled = false;
    QString caption;
    bool buttonEnabled = false;
    QString toolTip;
  };

  bool ConnectToKiv(qint32 lKivId, qint16 iKivAddress, qint16 iKivGroup) override {
    connects.push_back(lKivId);
    if (answer) return *answer;
    return connectDeviceObject(*kiv, lKivId, iKivAddress, iKivGroup);
  }
  void EnableMenuItems() override { ++menuUpdates; }
  void setConnectCommand(bool menuEnabled, const QString& caption, bool buttonEnabled,
                         const QString& toolTip) override {
    command = ConnectCommand{menuEnabled, caption, buttonEnabled, toolTip};
    ++commandUpdates;
  }
  void showPopupMenu(ui::Menu& menu) override { popups << menu.Name(); }

  TestKiv* kiv = nullptr;
  std::optional<bool> answer;  // set: ConnectToKiv answers this without connecting
  std::vector<qint32> connects;
  int menuUpdates = 0;
  int commandUpdates = 0;
  ConnectCommand command;
  QStringList popups;
};

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  // The press may close the widget (Enter in a label editor).
  QPointer<QWidget> target(w);
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  if (!target) return;
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

inline void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) sendKey(w, c.isLetter() ? c.toUpper().unicode() : c.unicode(), Qt::NoModifier, QString(c));
}

inline void mouseEvent(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Records what the connect progress window shows while a connect runs: each
// change of its caption and labels 0, 3 and 4.
class ProgressWatcher {
 public:
  ProgressWatcher() {
    timer_.setInterval(1);
    timer_.onTimeout = [this] { look(); };
    timer_.start();
  }
  void look() {
    const frmDirectConnect* f = frmDirectConnect::loaded();
    if (!f) return;
    const QString now = f->windowTitle() + QLatin1Char('|') + f->Label[0]->text() + QLatin1Char('|') +
                        f->Label[3]->text() + QLatin1Char('|') + f->Label[4]->text();
    if (seen.isEmpty() || seen.last() != now) seen << now;
  }
  QStringList seen;

 private:
  app::Timer timer_;
};

class DirectoryTest : public ::testing::Test,
    protected testctx::ScopedTestContext, protected testui::ScriptedServices<> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(folder_.path()));
    setProgramDatabaseFolder(folder_.path());
    installScriptedServices();
    clearPortMap();
    // The link's windows and the directory window's values, as the program has them.
    composition::installLinkServices();
    composition::installMainWindowServices();
    setPcSerialPortSource(testsvc::listedPorts([this] { return ports; }));
    host = std::make_shared<RecordingHost>();
    host->kiv = &kiv;
    setDirectoryHost(host);
  }

  void TearDown() override {
    for (const char* name : {frmKivDirectoryCommSetup::kName, frmKivDirectory::kName, frmDirectConnect::kName})
      ui::unloadForm(QString::fromLatin1(name));
    flushDeletes();
    unloadCommForm();
    endDataEnvironments();
    clearPortMap();
  }

  static void clearPortMap() {
    for (const auto& [key, value] : app::getAllSettings(QStringLiteral("CommPorts")))
      app::deleteSetting(QStringLiteral("CommPorts"), key);
  }

  // Lists a device path as PC COM port `number`.
  void addPort(int number, const QString& path, const QString& description = QStringLiteral("Simulated port")) {
    app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM%1").arg(number), path);
    ports.push_back(PcSerialPort{path, description, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)});
  }

  // Runs SQL on the user database as it lies on disk.
  void sql(const QString& script) {
    db::Connection c(gUserDbFile());
    c.executeScript(script);
  }
  db::Value scalar(const QString& query, const db::Values& params = {}) {
    db::Connection c(gUserDbFile());
    return c.scalar(query, params);
  }

  // The directory window, loaded and shown.
  frmKivDirectory& openDirectory() {
    frmKivDirectory& d = frmKivDirectory::load();
    d.resize(420, 640);
    d.Show();
    QCoreApplication::processEvents();
    return d;
  }

  // The tree, one line per node in display order: indentation by depth, key,
  // label and picture, e.g. "  o5 Meter 5 [2]".
  static QStringList treeLines(frmKivDirectory& d) {
    QStringList out;
    std::function<void(const ui::Node&, int)> walk = [&](const ui::Node& n, int depth) {
      out << QString(depth * 2, QLatin1Char(' ')) + n.Key() + QLatin1Char(' ') + n.Text() +
                 QStringLiteral(" [") + QString::number(n.Image()) + QLatin1Char(']');
      for (ui::Node c = n.Child(); c; c = c.Next()) walk(c, depth + 1);
    };
    if (d.TreeView1->Nodes.Count() == 0) return out;
    for (ui::Node n = d.TreeView1->Nodes(1).FirstSibling(); n; n = n.Next()) walk(n, 0);
    return out;
  }

  static QStringList childKeys(const ui::Node& parent) {
    QStringList keys;
    for (ui::Node n = parent.Child(); n; n = n.Next()) keys << n.Key();
    return keys;
  }

  static QPoint pointOf(frmKivDirectory& d, const QString& key) {
    ui::Node n = d.TreeView1->Nodes(key);
    n.EnsureVisible();
    return d.TreeView1->treeWidget()->visualItemRect(n.item()).center();
  }
  static QWidget* viewport(frmKivDirectory& d) { return d.TreeView1->treeWidget()->viewport(); }

  // The point of a node in the tree's own twips, as the tree's events give them.
  static std::pair<int, int> twipsOf(frmKivDirectory& d, const QString& key) {
    const QPoint at = viewport(d)->mapTo(d.TreeView1->treeWidget(), pointOf(d, key));
    return {ui::pixelsToTwips(at.x()), ui::pixelsToTwips(at.y())};
  }

  QStringList messageTexts() const { return messages->texts(); }

  std::shared_ptr<RecordingHost> host;
  std::vector<PcSerialPort> ports;
  TestKiv kiv;

 private:
  QTemporaryDir folder_;
};

}  // namespace dirtest
