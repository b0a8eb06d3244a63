// The RTU network window's design in the running program: on an access
// point, online or in its saved configuration file, the window finds the
// network configuration file of the station in the database folder, loads
// the design from a working copy of it and shows the network and its devices
// in the design tree; an offline design's "&Save Changes" writes the file, and
// the window opened again shows what was saved.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>

#include "common/press.h"
#include "common/user_input.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kNetworkRadioItem = 18;

class RtuNetworkDesignProgram : public PersonaProgramTest {
 protected:
  frmRtuNetwork* openNetwork() {
    ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
    ui::MenuItem* item = io.findItem(kNetworkRadioItem);
    if (!item || !item->Visible() || !item->Enabled()) return nullptr;
    testui::choose(io, kNetworkRadioItem);
    settle(100);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded() && f->parentClsView() == gViews().ActiveView())
        return f;
    return nullptr;
  }

  static QString databaseFolder() { return QFileInfo(gTemplateDbFile()).absolutePath(); }

  // A design of the station's network saved as the program saves one: devices
  // 1 to 3 commissioned, device 2 out of contact, one export of device 2 that
  // device 3 imports.
  static QString saveDesign(const QString& station) {
    rtunet::RtuNetDesign d;
    d.mNetworkId = 7;
    d.resetDesign(25, 25);
    for (qint16 n : {1, 2, 3}) {
      d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
      d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
      d.mDevices[static_cast<size_t>(n)].KivType = 6;
    }
    d.mDevices[2].CommStatus = 2;
    rtunet::RtuNetExportRecord e;
    e.RtuSrc = 2;
    e.ExpLogical = 1;
    e.NumImports = 1;
    e.IoTlp = QStringLiteral("3,1,14");
    e.IoTag = QStringLiteral("FT-1");
    d.mExports.push_back(e);
    rtunet::RtuNetImportRecord m;
    m.ExportId = 1;
    m.RtuSrc = 2;
    m.RtuDst = 3;
    m.ImpTag = QStringLiteral("Flow");
    d.mImports.push_back(m);
    const QString file = QDir(databaseFolder()).filePath(rtunet::newNetworkFileName(7, station));
    rtunet::NetConfigFile work(file, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, {});
    work.copyToFile();
    return file;
  }

  static ui::Node deviceNode(frmRtuNetwork& f, qint16 n) {
    return f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, n).encode());
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }
};

class RtuNetworkDesignOnline : public RtuNetworkDesignProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(RtuNetworkDesignOnline, TheTreeShowsTheNetworkAndTheFileLoads) {
  const std::shared_ptr<clsView> online = connectTo(GetParam());
  ASSERT_TRUE(online) << shown().toStdString();
  const QString file = saveDesign(online->ConfigData()->StationName().trimmed());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->netConfigFile());
  EXPECT_EQ(f->netConfigFile()->filePath(), file);
  EXPECT_NE(QFileInfo(f->netConfigFile()->workPath()).absolutePath(), databaseFolder())
      << "the working copy is private";
  ui::TreeView& tree = f->TreeView();
  const ui::Node network = tree.Nodes.find(rtunet::RtuNetNodeKey::forNetwork(7).encode());
  ASSERT_TRUE(network);
  EXPECT_EQ(network.Text(), QStringLiteral("Network 7"));
  // The access point's own list names the devices and their state: the
  // personas' device 3 has lost its link.
  EXPECT_EQ(network.Children(), 3);
  for (qint16 n : {1, 2, 3}) {
    ASSERT_TRUE(deviceNode(*f, n)) << n;
    EXPECT_EQ(deviceNode(*f, n).Text(), QStringLiteral("%1 - RTU %1").arg(n) + (n == 3 ? QStringLiteral("  [Comm Fail]") : QString()));
  }
  // The design of the file.
  ASSERT_EQ(f->state().exportCount(), 1);
  EXPECT_EQ(f->state().mExports[1].ImpTag, QStringLiteral("Flow"));
  ASSERT_EQ(f->state().importCount(), 1);
  EXPECT_EQ(f->state().mImports[1].RtuDst, 3);
  // The parameters a device's point offers for export.
  EXPECT_EQ(f->GetParameterList(1, 48), (std::vector<qint16>{13, 6}));
  EXPECT_EQ(f->GetParameterList(2, 136), std::vector<qint16>{-1});
  EXPECT_EQ(f->GetParameterList(1, 200), std::vector<qint16>{-1}) << "a user point type without definitions";
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  const QString work = f->netConfigFile()->workPath();
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  EXPECT_FALSE(QFileInfo::exists(work)) << "the working copy goes with the window";
  EXPECT_TRUE(QFileInfo::exists(file));
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuNetworkDesignOnline,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90"),
                         [](const auto& info) {
                           QString name = QString::fromLatin1(info.param);
                           name.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return name.toStdString();
                         });

TEST_F(RtuNetworkDesignProgram, AnAccessPointsFileOpensItsDesignAndSavesIt) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << shown().toStdString();
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() != 1);
  const QString ncf = saveDesign(file->ConfigData()->StationName().trimmed());
  messages->clear();

  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(f->state().mOffline);
  EXPECT_TRUE(f->cmdButton(11).Visible());
  EXPECT_FALSE(f->cmdButton(11).Enabled()) << "nothing to save yet";
  ASSERT_TRUE(deviceNode(*f, 2));
  EXPECT_EQ(deviceNode(*f, 2).Text(), QStringLiteral("2 - RTU 2  [Comm Fail]"));
  EXPECT_EQ(deviceNode(*f, 2).item()->background(0).color(), QColor(Qt::red));
  EXPECT_EQ(deviceNode(*f, 1).Text(), QStringLiteral("1 - RTU 1"));
  ASSERT_TRUE(deviceNode(*f, 3));

  // Device 3 leaves the design by the Delete key; the save writes the file.
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  deviceNode(*f, 3).setSelected(true);
  f->TreeView().widget()->setFocus();
  messages->queueAnswer(ui::Answer::Yes);
  userinput::press(f->TreeView().widget(), Qt::Key_Delete);
  settle(50);
  EXPECT_TRUE(f->cmdButton(11).Enabled()) << shown().toStdString();
  const QByteArray before = [&] {
    QFile in(ncf);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }();
  // A save whose copy cannot replace the file says so and keeps the changes.
  const QString aside = ncf + QStringLiteral(".aside");
  ASSERT_TRUE(QFile::rename(ncf, aside));
  ASSERT_TRUE(QDir().mkpath(QDir(ncf).filePath(QStringLiteral("in the way"))));
  messages->clear();
  testui::press(*f, 11);
  settle(50);
  EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("The network configuration could not be written to ")))
      << shown().toStdString();
  EXPECT_TRUE(f->state().mDesignChanged);
  EXPECT_TRUE(f->cmdButton(11).Enabled());
  ASSERT_TRUE(QDir(ncf).removeRecursively());
  ASSERT_TRUE(QFile::rename(aside, ncf));
  messages->clear();
  testui::press(*f, 11);
  settle(50);
  EXPECT_EQ(messages->texts().value(0), QStringLiteral("Network configuration SAVED.")) << shown().toStdString();
  EXPECT_FALSE(f->cmdButton(11).Enabled());
  QFile after(ncf);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_NE(after.readAll(), before);
  after.close();
  EXPECT_TRUE(f->Unload());
  flushDeletes();

  // Opened again: the saved design, without device 3.
  messages->clear();
  f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(deviceNode(*f, 2));
  EXPECT_FALSE(deviceNode(*f, 3));
  EXPECT_EQ(f->state().importCount(), 1);
  EXPECT_EQ(f->state().mImports[1].Status, -1) << "its import left with it";
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
