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

#include "common/network_window.h"
#include "common/press.h"
#include "db/connection.h"
#include "common/user_input.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

namespace shelltest {
namespace {

using programtest::settle;


class RtuNetworkDesignProgram : public PersonaProgramTest {
 protected:
  frmRtuNetwork* openNetwork() { return testnet::chooseNetworkRadioModule(*window); }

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
    e.ImpTag = QStringLiteral("Flow");
    e.DataId = 16385;
    e.Downloaded = true;
    d.mExports.push_back(e);
    rtunet::RtuNetImportRecord m;
    m.ExportId = 1;
    m.RtuSrc = 2;
    m.RtuDst = 3;
    m.ImpTag = QStringLiteral("Flow");
    m.DataId = 16385;
    m.FaultValue = 2.5f;
    m.FaultEnable = 1;
    m.ForwardTlp = QStringLiteral("3,1,8");
    m.Downloaded = true;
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

  // The access point's configuration saved as a ".960" and opened as the
  // active view; null when it failed.
  std::shared_ptr<clsView> openSavedAccessPoint() {
    if (!connectTo("rtunet-ap-960-3.70")) return nullptr;
    const QString saved = path(QStringLiteral("access point.960"));
    if (!programtest::saveConfiguration(*window, *messages, saved)) return nullptr;
    window->openFileDialog = [saved](const QString&, const QString&, const QString&) { return saved; };
    testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
    settle(300);
    const std::shared_ptr<clsView> file = gViews().ActiveView();
    return file && file->ViewType() != 1 ? file : nullptr;
  }

  static QString stationOf(const clsView& view) { return view.ConfigData()->StationName().trimmed(); }

  // Runs SQL on the saved file itself, as another program would have written it.
  static void edit(const QString& file, const QString& sql, const db::Values& params = {}) {
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(sql, params);
  }
  static QString scalar(const QString& file, const QString& sql) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    return cn.scalar(sql).text();
  }
  static QByteArray bytesOf(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  // The Delete key on device n's node, answered `answer`.
  void deleteDevice(frmRtuNetwork& f, qint16 n, ui::Answer answer = ui::Answer::Yes) {
    f.SSTab().setTab(frmRtuNetwork::kDesignTab);
    settle(50);
    deviceNode(f, n).setSelected(true);
    f.TreeView().widget()->setFocus();
    messages->queueAnswer(answer);
    userinput::press(f.TreeView().widget(), Qt::Key_Delete);
    settle(50);
  }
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
  // Kiv960 access point's device 3 has lost its link.
  EXPECT_EQ(network.Children(), 3);
  const bool threeFailed = QLatin1String(GetParam()) == QLatin1String("rtunet-ap-960-3.70");
  for (qint16 n : {1, 2, 3}) {
    ASSERT_TRUE(deviceNode(*f, n)) << n;
    EXPECT_EQ(deviceNode(*f, n).Text(),
              QStringLiteral("%1 - RTU %1").arg(n) + (n == 3 && threeFailed ? QStringLiteral("  [Comm Fail]") : QString()));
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
  const std::shared_ptr<clsView> file = openSavedAccessPoint();
  ASSERT_TRUE(file) << shown().toStdString();
  const QString ncf = saveDesign(stationOf(*file));
  messages->clear();

  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(f->state().mOffline);
  EXPECT_TRUE(f->cmdButton(11).Visible());
  EXPECT_FALSE(f->cmdButton(11).Enabled()) << "nothing to save yet";
  ASSERT_TRUE(deviceNode(*f, 2));
  EXPECT_EQ(deviceNode(*f, 2).Text(), QStringLiteral("2 - RTU 2  [Comm Fail]"));
  // White on a dark red: readable, and still red.
  EXPECT_EQ(deviceNode(*f, 2).item()->background(0).color(), QColor(176, 0, 0));
  EXPECT_EQ(deviceNode(*f, 2).item()->foreground(0).color(), QColor(Qt::white));
  EXPECT_EQ(deviceNode(*f, 1).item()->foreground(0).style(), Qt::NoBrush);
  EXPECT_EQ(deviceNode(*f, 1).Text(), QStringLiteral("1 - RTU 1"));
  ASSERT_TRUE(deviceNode(*f, 3));

  // Device 3 leaves the design by the Delete key (it stays a member of the
  // network: its node stays, emptied, and its picture is hidden); the save writes the file.
  deleteDevice(*f, 3);
  EXPECT_TRUE(f->cmdButton(11).Enabled()) << shown().toStdString();
  ASSERT_TRUE(deviceNode(*f, 3)) << "the device stays in the tree";
  EXPECT_EQ(deviceNode(*f, 3).Children(), 0) << "emptied";
  EXPECT_FALSE(f->designCanvas().DevicePictureVisible(3));
  // Its import was downloaded: it waits, blanked, for the next download to remove it.
  {
    const rtunet::RtuNetImportRecord& m = f->state().mImports[1];
    EXPECT_EQ(m.Status, -1);
    EXPECT_TRUE(m.Downloaded);
    EXPECT_TRUE(m.Modified);
    EXPECT_EQ(m.ImpTag, QString());
    EXPECT_EQ(m.FaultValue, 0.0f);
    EXPECT_EQ(m.FaultEnable, 0);
    EXPECT_EQ(m.ForwardTlp, QString());
    EXPECT_EQ(m.DataId, 16385) << "the device still holds it under its data ID";
    EXPECT_EQ(f->state().mExports[1].Status, -1) << "its only import went";
    EXPECT_TRUE(f->state().mExports[1].Modified);
  }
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
  EXPECT_EQ(deviceNode(*f, 3).Children(), 0);
  QFile after(ncf);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_NE(after.readAll(), before);
  after.close();
  EXPECT_TRUE(f->Unload());
  flushDeletes();

  // Opened again: the saved design, device 3 without its picture.
  messages->clear();
  f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(deviceNode(*f, 2));
  EXPECT_FALSE(f->designCanvas().picture(3));
  EXPECT_EQ(f->state().importCount(), 1);
  EXPECT_EQ(f->state().mImports[1].Status, -1) << "its import left with it";
  EXPECT_TRUE(f->state().mImports[1].Downloaded);
  EXPECT_EQ(f->state().mImports[1].ImpTag, QString());
  EXPECT_EQ(f->state().mImports[1].FaultValue, 0.0f);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkDesignProgram, HighNumbersSaveWithoutFillingTheGapsAndAnImportOfNoExportIsSkipped) {
  const std::shared_ptr<clsView> file = openSavedAccessPoint();
  ASSERT_TRUE(file) << shown().toStdString();
  const QString ncf = saveDesign(stationOf(*file));
  // Rows another program wrote: the highest numbers there are, and an
  // import of an export the file does not hold.
  edit(ncf, QStringLiteral("INSERT INTO tRtuNetExport (ExportId, RtuSrc, ExpLogical, DataId, NumImports, Status, "
                           "Downloaded, Deleted, Modified, IoTlp, IoTag) VALUES (32767, 2, 2, 16390, 1, 0, 1, 0, 0, "
                           "'3,2,14', 'FT-2')"));
  const QString importRow = QStringLiteral(
      "INSERT INTO tRtuNetImport (ImportId, ExportId, RtuDst, RtuSrc, ImpLogical, ExpLogical, DataId, FaultValue, "
      "FaultEnable, Status, ForwardTlp, ImpTag, Downloaded, Deleted, Modified, IoTlp, IoTag) VALUES (?, ?, 1, 2, 1, 2, "
      "16390, 0, 0, 0, '', ?, 1, 0, 0, '3,2,14', 'FT-2')");
  edit(ncf, importRow, {32767, 32767, QStringLiteral("Far")});
  edit(ncf, importRow, {4, 100, QStringLiteral("Ghost")});
  messages->clear();

  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("Some imports of the network configuration file are damaged:\r\nImport 4: its "
                                       "ExportId 100 names an export the file does not hold; the row is skipped.")});
  ASSERT_EQ(f->state().exportCount(), 32767);
  ASSERT_EQ(f->state().importCount(), 32767);
  EXPECT_EQ(f->state().mExports[32767].ImpTag, QStringLiteral("Far"));
  EXPECT_EQ(f->state().mExports[100].ImpTag, QString()) << "the empty element is left alone";
  EXPECT_EQ(f->state().mExports[100].Status, -1);
  EXPECT_EQ(f->state().mImports[4].Status, -1);

  deleteDevice(*f, 3);
  messages->clear();
  testui::press(*f, 11);
  settle(50);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Network configuration SAVED.")});
  EXPECT_EQ(scalar(ncf, QStringLiteral("SELECT group_concat(ExportId) FROM "
                                       "(SELECT ExportId FROM tRtuNetExport ORDER BY 1)")),
            QStringLiteral("1,32767"))
      << "no row for the empty elements between";
  EXPECT_EQ(scalar(ncf, QStringLiteral("SELECT group_concat(ImportId) FROM "
                                       "(SELECT ImportId FROM tRtuNetImport ORDER BY 1)")),
            QStringLiteral("1,4,32767"));
  EXPECT_EQ(scalar(ncf, QStringLiteral("SELECT Status FROM tRtuNetImport WHERE ImportId = 4")), QStringLiteral("-1"));
  EXPECT_TRUE(f->Unload());
  flushDeletes();

  messages->clear();
  f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  ASSERT_EQ(f->state().importCount(), 32767);
  EXPECT_EQ(f->state().mImports[32767].ExportId, 32767);
  EXPECT_EQ(f->state().mImports[32767].ImpTag, QStringLiteral("Far"));
  EXPECT_EQ(f->state().mExports[32767].RtuSrc, 2);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkDesignProgram, ADamagedFileStartsANewDesignAndIsReplacedOnlyWhenThePersonSaysSo) {
  const std::shared_ptr<clsView> file = openSavedAccessPoint();
  ASSERT_TRUE(file) << shown().toStdString();
  const QString ncf = saveDesign(stationOf(*file));
  {
    QFile cut(ncf);
    ASSERT_TRUE(cut.resize(5000));
  }
  const QByteArray damaged = bytesOf(ncf);
  messages->clear();

  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_EQ(messages->texts().size(), 1) << shown().toStdString();
  EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("The network configuration file ")));
  EXPECT_TRUE(messages->texts().value(0).contains(QStringLiteral("could not be opened")));
  ASSERT_TRUE(f->netConfigFile());
  EXPECT_EQ(f->netConfigFile()->filePath(), ncf);
  // As for a new design: the access point, its node and the save button.
  const ui::Node network = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forNetwork(7).encode());
  ASSERT_TRUE(network);
  EXPECT_EQ(network.Children(), 1);
  ASSERT_TRUE(deviceNode(*f, 1));
  // Named by its station, else (as the simulated devices keep none) by its file.
  const QString apName = stationOf(*file).isEmpty() ? QFileInfo(file->Key()).completeBaseName() : stationOf(*file);
  EXPECT_FALSE(apName.isEmpty());
  EXPECT_EQ(deviceNode(*f, 1).Text(), QStringLiteral("1 - ") + apName);
  EXPECT_TRUE(f->cmdButton(11).Visible());
  EXPECT_FALSE(f->cmdButton(11).Enabled());

  deleteDevice(*f, 1);
  ASSERT_TRUE(f->cmdButton(11).Enabled()) << shown().toStdString();
  // No: the damaged file stays as it is and the changes stay unsaved.
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  testui::press(*f, 11);
  settle(50);
  ASSERT_EQ(messages->texts().size(), 1) << shown().toStdString();
  EXPECT_TRUE(messages->texts().value(0).contains(QStringLiteral("Do you want to replace it with this design?")));
  EXPECT_EQ(bytesOf(ncf), damaged);
  EXPECT_TRUE(f->cmdButton(11).Enabled());
  EXPECT_TRUE(f->state().mDesignChanged);
  // Yes: a whole new file.
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 11);
  settle(50);
  EXPECT_EQ(messages->texts().value(1), QStringLiteral("Network configuration SAVED.")) << shown().toStdString();
  EXPECT_FALSE(f->cmdButton(11).Enabled());
  EXPECT_NE(bytesOf(ncf), damaged);
  EXPECT_EQ(scalar(ncf, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
  EXPECT_FALSE(f->netConfigFile()->replacesFile()) << "the file is the window's own now";
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkDesignProgram, BadValuesOfTheDeviceListsAreNamedInOneMessagePerList) {
  const std::shared_ptr<clsView> file = openSavedAccessPoint();
  ASSERT_TRUE(file) << shown().toStdString();
  const QString ncf = saveDesign(stationOf(*file));
  // Every number of both lists spoilt: 25 devices of 17 and 25 entries of 3.
  edit(ncf, QStringLiteral("UPDATE tConfigData SET Value = 'abc' WHERE ConfigHeaderID = 1 AND Parameter > 0 AND "
                           "PointType IN (172, 173)"));
  messages->clear();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  const QStringList boxes = messages->texts();
  ASSERT_EQ(boxes.size(), 2) << shown().left(2000).toStdString();
  // The discovered list is read with the rest of the file, the device list after it.
  const int devices = std::min(25, int(f->state().deviceCount()));
  const int entries = std::min(25, int(f->state().uncomCount()));
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Some values of the network configuration file's list of discovered "
                                                 "devices are damaged:\r\nEntry 1, parameter 1 (Device ID): ")))
      << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("... and %1 more.").arg(entries * 3 - 12))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Some values of the network configuration file's device list are "
                                                 "damaged:\r\nThe network file's value \"abc\" of device 1, parameter 1 ")))
      << boxes[1].toStdString();
  EXPECT_TRUE(boxes[1].endsWith(QStringLiteral("... and %1 more.").arg(devices * 17 - 12))) << boxes[1].toStdString();
  // The tags are whole; the spoilt fields keep what they had.
  EXPECT_EQ(f->state().mDevices[2].Tag, QStringLiteral("RTU 2"));
  EXPECT_EQ(f->state().mDevices[2].DeviceId, -1);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
