// A radio network designed offline: the access point's configuration saved
// by File > Save Configuration and opened by File > Open, Configure > I/O >
// "&Network Radio Module" on it, device files added, removed, commissioned
// and decommissioned on the Commission tab, and the Design tab's
// "&Save Changes" writing each device file's export and import tables and
// its module's network ID, read back from the files.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTableWidget>
#include <functional>
#include <unistd.h>

#include "common/config_file_builder.h"
#include "common/network_window.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr qint16 kNetwork = 7;

// A click with Ctrl held adds a row to the marked ones, as on screen.
void ctrlClickCell(ui::Grid& grid, int row, int col = 1) {
  QTableWidget* table = grid.tableWidget();
  const QPoint at = table->visualRect(table->model()->index(row, col)).center();
  const QPoint global = table->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(table->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
  QApplication::sendEvent(table->viewport(), &release);
  QCoreApplication::processEvents();
}

QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

QString rowValue(const QString& path, int pointType, int point, int parameter) {
  db::Connection cn(path, db::OpenMode::ReadOnly);
  db::Statement st(cn, QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = ? AND PointNumber = ? AND "
                                      "Parameter = ?"));
  st.bind({pointType, point, parameter});
  return st.step() ? st.column(0).text() : QStringLiteral("<none>");
}

class RtuNetworkOffline : public PersonaProgramTest {
 protected:
  void TearDown() override {
    if (!ncf.isEmpty()) QFile::remove(ncf);
    PersonaProgramTest::TearDown();
  }

  // A device's configuration file: device type `type` (the header's),
  // station `station`, four export and three import entries and three
  // module points, the network interface module (type 43) at the points
  // `modules`; `moduleByte` is the configuration's module code (at 139 from 1).
  QString deviceFile(const QString& name, const QString& station, int type = 6, std::vector<int> modules = {2},
                     int moduleByte = 25, int configLength = 255) {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(static_cast<std::uint8_t>(type == 10 ? 6 : type));
    b.configByte(cfgtest::flagshipCountIndex(139), 3);
    b.configByte(cfgtest::flagshipCountIndex(174), 4);
    b.configByte(cfgtest::flagshipCountIndex(175), 3);
    b.configByte(type == 10 ? 208 : 138, static_cast<std::uint8_t>(moduleByte));
    b.configLength(configLength);
    for (int p = 1; p <= 3; ++p) {
      const bool nim = std::find(modules.begin(), modules.end(), p) != modules.end();
      b.value(139, p, 0, nim ? QStringLiteral("43") : QStringLiteral("0"));
      b.value(139, p, 12, QStringLiteral("0"));
    }
    // Some entries as a device saved them, others missing.
    b.value(174, 1, 0, QStringLiteral("Old export"));
    b.value(174, 2, 1, QStringLiteral("5,1,2"));
    b.value(175, 1, 0, QStringLiteral("Old import"));
    b.sql(QStringLiteral("INSERT INTO tKivHeader (KivType, StationName) VALUES (%1, '%2')").arg(type).arg(station));
    return b.write(path(name));
  }

  // The access point's configuration saved and opened by File > Open, a
  // network configuration file of the design `design` beside the program's
  // databases, and Configure > I/O > "&Network Radio Module" on the file.
  // The access point's file saved and opened (the device files are made after it).
  bool start() {
    if (file) return true;
    if (!connectTo("rtunet-ap-960-3.70")) return false;
    apFile = path(apName);
    QDir().mkpath(QFileInfo(apFile).absolutePath());
    if (!programtest::saveConfiguration(*window, *messages, apFile)) return false;
    window->openFileDialog = [this](const QString&, const QString&, const QString&) { return apFile; };
    testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
    settle(300);
    file = gViews().ActiveView();
    if (!file || file->ViewType() == 1) {
      file = nullptr;
      return false;
    }
    return true;
  }

  frmRtuNetwork* openOffline(const std::function<void(rtunet::RtuNetDesign&)>& design = {}) {
    if (!start()) return nullptr;
    ncf = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
              .filePath(rtunet::newNetworkFileName(kNetwork, file->ConfigData()->StationName().trimmed()));
    if (design) {
      rtunet::RtuNetDesign d;
      d.mNetworkId = kNetwork;
      d.mOffline = true;
      d.resetDesign(25, 25);
      d.mDevices[1].Commissioned = 1;
      d.mDevices[1].Tag = file->ConfigData()->StationName().trimmed();
      design(d);
      rtunet::NetConfigFile work(ncf, gTemplateDbFile());
      rtunet::WriteNetConfig(work.connection(), d, {});
      work.copyToFile();
    }
    messages->clear();
    // A new network (no file) is offered a template first: the person says No.
    if (!design) messages->answers.push_front(ui::Answer::No);
    frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
    if (!f) return nullptr;
    if (!design) {
      const bool asked =
          !messages->messages.empty() && messages->messages.front().title == QStringLiteral("New Network 7");
      EXPECT_TRUE(asked) << "a new network is offered a template";
      if (asked) messages->messages.erase(messages->messages.begin());
      else if (!messages->answers.empty()) messages->answers.pop_front();
    }
    f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
    settle(20);
    return f;
  }

  // Device `n` of the design commissioned from the file `path`.
  static void commissioned(rtunet::RtuNetDesign& d, int n, const QString& path, const QString& tag) {
    d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    d.mDevices[static_cast<size_t>(n)].Tag = tag;
    d.mDevices[static_cast<size_t>(n)].FileName = path;
    d.mDevices[static_cast<size_t>(n)].KivType = 6;
  }

  QString texts() const { return messages->texts().join(QLatin1Char('|')); }

  std::shared_ptr<clsView> file;
  QString apName = QStringLiteral("access point.960");  // beside the program's databases unless a test moves it
  QString apFile;
  QString ncf;
};

TEST_F(RtuNetworkOffline, AddDeviceTakesTheFilesThatCanJoinTheNetworkAndSaysWhyTheOthersCannot) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString pump = deviceFile(QStringLiteral("pump.960"), QStringLiteral("Pump"));
  const QString alpha = deviceFile(QStringLiteral("alpha.960"), QStringLiteral("Alpha"), 2);
  const QString small = deviceFile(QStringLiteral("small.960"), QStringLiteral("Small"), 10, {}, 13);
  const QString light = deviceFile(QStringLiteral("light.960"), QStringLiteral("Light"), 15);
  const QString noModule = deviceFile(QStringLiteral("nomodule.960"), QStringLiteral("Plain"), 6, {2}, 12);
  const QString shortConfig = deviceFile(QStringLiteral("short.960"), QStringLiteral("Short"), 6, {2}, 25, 120);
  frmRtuNetwork* f = openOffline();
  ASSERT_TRUE(f) << texts().toStdString();
  ui::Grid& uncom = f->UncomList();
  EXPECT_TRUE(f->cmdButton(17).widget()->isVisibleTo(f));

  // Cancelled: nothing changes and nothing is said.
  testui::press(*f, 17);
  EXPECT_TRUE(messages->texts().isEmpty()) << texts().toStdString();
  EXPECT_EQ(uncom.TextMatrix(1, 2), QString());
  ASSERT_FALSE(messages->fileDialogs.empty());
  EXPECT_EQ(messages->fileDialogs.back().title, QStringLiteral("Select Device Configuration File(s)"));
  EXPECT_EQ(messages->fileDialogs.back().filter, QStringLiteral("Device Configuration File (*.960)"));

  messages->queueFileNames({pump, alpha, small, light, noModule, shortConfig, pump, apFile});
  testui::press(*f, 17);
  struct Row {
    const char* tag;
    QString file;
  };
  const Row rows[] = {{"Pump", pump}, {"Small", small}, {"Light", light}};
  ASSERT_EQ(uncom.Rows(), 4);
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(uncom.TextMatrix(r, 0), QString::number(r));
    EXPECT_EQ(uncom.TextMatrix(r, 1), QString::fromLatin1(rows[r - 1].tag));
    EXPECT_EQ(uncom.TextMatrix(r, 2), rows[r - 1].file);
    EXPECT_EQ(f->state().mUncomList[static_cast<size_t>(r)].FileName, rows[r - 1].file);
  }
  const QStringList said = messages->texts();
  ASSERT_EQ(said.size(), 5) << texts().toStdString();
  EXPECT_TRUE(said[0].startsWith(QStringLiteral("Device type "))) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral(" does not support RTU Network.\r\nFile ") +
                               QDir::toNativeSeparators(alpha) + QStringLiteral(" is not valid.")));
  for (int i : {1, 2})
    EXPECT_TRUE(said[i].startsWith(QStringLiteral("Device does not contain a Network Interface Module.")))
        << said[i].toStdString();
  EXPECT_TRUE(said[3].contains(QStringLiteral("already in the design as file 1 of the network devices list")))
      << said[3].toStdString();
  EXPECT_TRUE(said[4].contains(QStringLiteral("already in the design as device 1"))) << said[4].toStdString();
  EXPECT_TRUE(f->state().mDesignChanged);

  // "&Remove Device" on the marked second file: the list closes up.
  testui::clickCell(uncom, 2);
  testui::press(*f, 18);
  ASSERT_EQ(uncom.Rows(), 3);
  EXPECT_EQ(uncom.TextMatrix(2, 1), QStringLiteral("Light"));
  EXPECT_EQ(uncom.TextMatrix(2, 0), QStringLiteral("2"));
  EXPECT_EQ(f->state().mUncomList[2].InUse, 0);
  EXPECT_EQ(f->state().mUncomEntries, (std::vector<qint16>{1, 3}));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// A file reached by a second name (a symbolic link, a hard link) is the
// file already in the design: refused, so no save writes it twice.
TEST_F(RtuNetworkOffline, AddDeviceRefusesAFileAlreadyInTheDesignUnderAnotherName) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString pump = deviceFile(QStringLiteral("pump.960"), QStringLiteral("Pump"));
  const QString held = deviceFile(QStringLiteral("held.960"), QStringLiteral("Held"));
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("links"))));
  const QString pumpLink = path(QStringLiteral("links/pump link.960"));
  const QString pumpHard = path(QStringLiteral("links/pump hard.960"));
  const QString heldLink = path(QStringLiteral("links/held link.960"));
  const QString apLink = path(QStringLiteral("links/ap link.960"));
  ASSERT_TRUE(QFile::link(pump, pumpLink));
  ASSERT_EQ(::link(QFile::encodeName(pump).constData(), QFile::encodeName(pumpHard).constData()), 0);
  ASSERT_TRUE(QFile::link(held, heldLink));
  ASSERT_TRUE(QFile::link(apFile, apLink));
  frmRtuNetwork* f = openOffline([&](rtunet::RtuNetDesign& d) { commissioned(d, 2, held, QStringLiteral("Held")); });
  ASSERT_TRUE(f) << texts().toStdString();
  messages->queueFileNames({pump, pumpLink, pumpHard, heldLink, apLink});
  testui::press(*f, 17);
  ASSERT_EQ(f->UncomList().Rows(), 2);
  EXPECT_EQ(f->UncomList().TextMatrix(1, 2), pump);
  struct Refused {
    const char* as;
  };
  const Refused refused[] = {{"as file 1 of the network devices list"},
                             {"as file 1 of the network devices list"},
                             {"as device 2"},
                             {"as device 1"}};
  const QStringList said = messages->texts();
  ASSERT_EQ(said.size(), 4) << texts().toStdString();
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(said[i].contains(QStringLiteral("already in the design ") + QString::fromLatin1(refused[i].as)))
        << said[i].toStdString();
  EXPECT_EQ(f->state().mUncomList[2].InUse, 0);
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// The access point's file keeps no station name: its file names it in its
// row and its tree node, as added files are named.
TEST_F(RtuNetworkOffline, TheAccessPointWithoutAStationNameIsNamedByItsFile) {
  ASSERT_TRUE(start()) << texts().toStdString();
  ASSERT_EQ(file->ConfigData()->StationName().trimmed(), QString());
  frmRtuNetwork* f = openOffline();
  ASSERT_TRUE(f) << texts().toStdString();
  EXPECT_EQ(f->ComList().TextMatrix(1, 1), QStringLiteral("access point"));
  const ui::Node node = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(kNetwork, 1).encode());
  ASSERT_TRUE(node);
  EXPECT_EQ(node.Text(), QStringLiteral("1 - access point"));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkOffline, CommissionGivesEachMarkedFileItsOwnRowAndDecommissionGivesItBack) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString a = deviceFile(QStringLiteral("a.960"), QStringLiteral("Alpha Well"));
  const QString b = deviceFile(QStringLiteral("b.960"), QStringLiteral("Bravo Well"));
  const QString c = deviceFile(QStringLiteral("c.960"), QStringLiteral("Charlie Well"));
  const QString held = deviceFile(QStringLiteral("held.960"), QStringLiteral("Held"));
  // Device 2 is in the design already, with an import from the access point.
  frmRtuNetwork* f = openOffline([&](rtunet::RtuNetDesign& d) {
    commissioned(d, 2, held, QStringLiteral("Held"));
    rtunet::RtuNetExportRecord e;
    e.RtuSrc = 1;
    e.ExpLogical = 1;
    e.DataId = 71001;
    e.IoTlp = QStringLiteral("103,1,2");
    e.IoTag = QStringLiteral("AIN 1");
    d.mExports.push_back(e);
    rtunet::RtuNetImportRecord m;
    m.ExportId = 1;
    m.RtuSrc = 1;
    m.RtuDst = 2;
    m.ImpLogical = 1;
    m.DataId = 71001;
    m.ImpTag = QStringLiteral("AIN 1");
    d.mImports.push_back(m);
  });
  ASSERT_TRUE(f) << texts().toStdString();
  ui::Grid& uncom = f->UncomList();
  ui::Grid& com = f->ComList();
  EXPECT_EQ(com.TextMatrix(2, 1), QStringLiteral("Held"));
  messages->queueFileNames({a, b, c});
  testui::press(*f, 17);
  ASSERT_EQ(uncom.Rows(), 4);
  // The first and third marked: rows 3 and 4, row 2 being taken and row 1 never.
  testui::clickCell(uncom, 1);
  ctrlClickCell(uncom, 3);
  testui::press(*f, 6);
  EXPECT_EQ(com.TextMatrix(3, 1), QStringLiteral("Alpha Well"));
  EXPECT_EQ(com.TextMatrix(3, 2), a);
  EXPECT_EQ(com.TextMatrix(4, 1), QStringLiteral("Charlie Well"));
  EXPECT_EQ(com.TextMatrix(2, 1), QStringLiteral("Held"));
  ASSERT_EQ(uncom.Rows(), 2);
  EXPECT_EQ(uncom.TextMatrix(1, 1), QStringLiteral("Bravo Well"));
  for (int n : {3, 4}) {
    const rtunet::RtuNetDeviceRecord& d = f->state().mDevices[static_cast<size_t>(n)];
    EXPECT_EQ(d.Commissioned, 1) << n;
    EXPECT_EQ(d.KivType, 6) << n;
    EXPECT_EQ(d.NetworkId, kNetwork) << n;
  }
  EXPECT_EQ(f->state().mDevices[3].FileName, a);
  EXPECT_TRUE(messages->texts().isEmpty()) << texts().toStdString();
  // Every file of the design keeps its cyan tag, the one there before as the new ones.
  for (int n : {2, 3, 4}) EXPECT_EQ(com.CellBackColorAt(n, 1), 0x00FFFF00u) << n;
  // The new devices' nodes carry the picture of the node built at the opening.
  const auto node = [&](qint16 n) { return f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(kNetwork, n).encode()); };
  ASSERT_TRUE(node(2) && node(3) && node(4));
  ASSERT_NE(node(2).Image(), 0);
  EXPECT_EQ(node(3).Image(), node(2).Image());
  EXPECT_EQ(node(4).Image(), node(2).Image());
  // A file has no PassThru column: no Apply for it either.
  EXPECT_FALSE(f->cmdButton(19).widget()->isVisibleTo(f));

  // Device 2 takes part in an import: asked first, No keeps it.
  testui::clickCell(com, 2);
  messages->queueAnswer(ui::Answer::No);
  testui::press(*f, 7);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("Confirm Decommission"));
  EXPECT_EQ(com.TextMatrix(2, 1), QStringLiteral("Held"));
  EXPECT_EQ(f->state().mImports.at(1).Status, 0);
  // Yes: back in the list at its entry's place, its import out of the design.
  messages->clear();
  testui::clickCell(com, 2);
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 7);
  EXPECT_EQ(com.TextMatrix(2, 1), QString());
  EXPECT_EQ(f->state().mDevices[2].Commissioned, 0);
  EXPECT_EQ(f->state().mDevices[2].FileName, QString());
  EXPECT_EQ(f->state().mImports.at(1).Status, -1);
  ASSERT_EQ(uncom.Rows(), 3);
  EXPECT_EQ(uncom.TextMatrix(1, 1), QStringLiteral("Held"));
  EXPECT_EQ(uncom.TextMatrix(2, 1), QStringLiteral("Bravo Well"));
  // Device 3 takes part in none: no question.
  messages->clear();
  testui::clickCell(com, 3);
  testui::press(*f, 7);
  EXPECT_TRUE(messages->texts().isEmpty()) << texts().toStdString();
  EXPECT_EQ(uncom.Rows(), 4);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// The design saved comes back when the window opens again on the file:
// the commissioned file in its row, the added ones in the Network Devices list.
TEST_F(RtuNetworkOffline, ASavedDesignOpensAgainWithBothLists) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString north = deviceFile(QStringLiteral("north.960"), QStringLiteral("North Well"));
  const QString south = deviceFile(QStringLiteral("south.960"), QStringLiteral("South Well"));
  frmRtuNetwork* f = openOffline();
  ASSERT_TRUE(f) << texts().toStdString();
  messages->queueFileNames({north, south});
  testui::press(*f, 17);
  testui::clickCell(f->UncomList(), 2);
  testui::press(*f, 6);
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(20);
  messages->clear();
  testui::press(*f, 11);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Network configuration SAVED.")});
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  frmRtuNetwork* again = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(again) << texts().toStdString();
  EXPECT_EQ(again->ComList().TextMatrix(2, 1), QStringLiteral("South Well"));
  EXPECT_EQ(again->ComList().TextMatrix(2, 2), south);
  EXPECT_EQ(again->state().mDevices[2].FileName, south);
  ASSERT_EQ(again->UncomList().Rows(), 2);
  EXPECT_EQ(again->UncomList().TextMatrix(1, 1), QStringLiteral("North Well"));
  EXPECT_EQ(again->UncomList().TextMatrix(1, 2), north);
  EXPECT_EQ(again->state().mUncomEntries, std::vector<qint16>{1});
  EXPECT_TRUE(again->Unload());
  flushDeletes();
}

// A decommissioned device's picture leaves the network file with it: the
// design opens again without a word about a picture of no device.
TEST_F(RtuNetworkOffline, ADecommissionedDevicesPictureIsNotSavedAgain) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString placed = deviceFile(QStringLiteral("placed.960"), QStringLiteral("Placed"));
  const QString kept = deviceFile(QStringLiteral("kept.960"), QStringLiteral("Kept"));
  frmRtuNetwork* f = openOffline([&](rtunet::RtuNetDesign& d) {
    commissioned(d, 2, placed, QStringLiteral("Placed"));
    commissioned(d, 3, kept, QStringLiteral("Kept"));
  });
  ASSERT_TRUE(f) << texts().toStdString();
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  // The devices placed on the design, as an earlier save left them.
  {
    db::Connection cn(ncf, db::OpenMode::ReadWrite);
    for (int n : {1, 2, 3})
      cn.execute(QStringLiteral("INSERT INTO tRtuNetLayout (DeviceId, NetworkId, Top, Left, Initialized, "
                                "FirmwareVersion) VALUES (?, ?, ?, ?, 0, '3.70')"),
                 {n, kNetwork, 300 * n, 600 * n});
  }
  f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f) << texts().toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << texts().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  settle(20);
  testui::clickCell(f->ComList(), 2);
  testui::press(*f, 7);
  EXPECT_EQ(f->state().mDevices[2].Commissioned, 0);
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(20);
  messages->clear();
  testui::press(*f, 11);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Network configuration SAVED.")});
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  std::vector<qint64> rows;
  {
    db::Connection cn(ncf, db::OpenMode::ReadOnly);
    db::Statement st(cn, QStringLiteral("SELECT DeviceId FROM tRtuNetLayout ORDER BY DeviceId"));
    while (st.step()) rows.push_back(st.column(0).toLongLong());
  }
  EXPECT_EQ(rows, (std::vector<qint64>{1, 3}));
  messages->clear();
  f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f) << texts().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(20);
  EXPECT_TRUE(messages->texts().isEmpty()) << texts().toStdString();
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkOffline, FullListsRefuseAndKeepEveryEntryBehindItsRow) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString spare = deviceFile(QStringLiteral("spare.960"), QStringLiteral("Spare"));
  const QString member = deviceFile(QStringLiteral("member.960"), QStringLiteral("Member"));
  // Every commissioned row from 2 on taken, the list of added files full but one.
  frmRtuNetwork* f = openOffline([&](rtunet::RtuNetDesign& d) {
    for (int n = 2; n <= 25; ++n) commissioned(d, n, n == 2 ? member : path(QStringLiteral("d%1.960").arg(n)),
                                                QStringLiteral("D%1").arg(n));
    for (int k = 2; k <= 25; ++k) {
      d.mUncomList[static_cast<size_t>(k)].InUse = 1;
      d.mUncomList[static_cast<size_t>(k)].Tag = QStringLiteral("U%1").arg(k);
      d.mUncomList[static_cast<size_t>(k)].FileName = path(QStringLiteral("u%1.960").arg(k));
    }
  });
  ASSERT_TRUE(f) << texts().toStdString();
  ui::Grid& uncom = f->UncomList();
  ui::Grid& com = f->ComList();
  ASSERT_EQ(uncom.Rows(), 25);
  messages->queueFileNames({spare, deviceFile(QStringLiteral("more.960"), QStringLiteral("More"))});
  testui::press(*f, 17);
  ASSERT_EQ(messages->texts().size(), 1) << texts().toStdString();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("The Network Devices list is full")));
  ASSERT_EQ(uncom.Rows(), 26);
  EXPECT_EQ(uncom.TextMatrix(25, 1), QStringLiteral("Spare"));

  messages->clear();
  testui::clickCell(uncom, 25);
  testui::press(*f, 6);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("Commissioned List is full."));
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Information);
  // Still uncommissioned, listed again in the order of the entries.
  EXPECT_EQ(uncom.TextMatrix(1, 1), QStringLiteral("Spare"));

  messages->clear();
  testui::clickCell(com, 2);
  testui::press(*f, 7);
  ASSERT_EQ(messages->texts().size(), 1) << texts().toStdString();
  EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("was not decommissioned"))) << texts().toStdString();
  EXPECT_EQ(com.TextMatrix(2, 1), QStringLiteral("D2"));
  EXPECT_EQ(f->state().mDevices[2].Commissioned, 1);
  // Every row of the list has its entry behind it, every entry its row.
  const rtunet::RtuNetworkState& s = f->state();
  ASSERT_EQ(static_cast<int>(s.mUncomEntries.size()), uncom.Rows() - 1);
  for (int r = 1; r < uncom.Rows(); ++r)
    EXPECT_EQ(uncom.TextMatrix(r, 2), s.mUncomList[static_cast<size_t>(s.mUncomEntries[static_cast<size_t>(r - 1)])].FileName)
        << r;
  // The close's question about the unsaved design: not saved.
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// The design of the save: device 2's exports at entries 1 and 3 of four,
// one into device 3's import entry 2; device 2's module at point 2, device
// 3's at points 1 and 3 (only the first is written).
class RtuNetworkOfflineSave : public RtuNetworkOffline {
 protected:
  frmRtuNetwork* openDesign(const QString& nodeA, const QString& nodeB, qint16 farEntry = 0) {
    return openOffline([&](rtunet::RtuNetDesign& d) {
      commissioned(d, 2, nodeA, QStringLiteral("Node A"));
      commissioned(d, 3, nodeB, QStringLiteral("Node B"));
      const auto exportOf = [&d](qint16 entry, qint32 id, const QString& tag) {
        rtunet::RtuNetExportRecord e;
        e.RtuSrc = 2;
        e.ExpLogical = entry;
        e.DataId = id;
        e.IoTlp = QStringLiteral("103,%1,2").arg(entry);
        e.IoTag = tag;
        d.mExports.push_back(e);
      };
      exportOf(1, 72001, QStringLiteral("AIN 1"));
      exportOf(3, 72003, QStringLiteral("AIN 3"));
      if (farEntry) exportOf(farEntry, 72009, QStringLiteral("Far"));
      rtunet::RtuNetImportRecord m;
      m.ExportId = 2;
      m.RtuSrc = 2;
      m.RtuDst = 3;
      m.ImpLogical = 2;
      m.DataId = 72003;
      m.FaultValue = 2.5F;
      m.FaultEnable = 1;
      m.ImpTag = QStringLiteral("AIN 3 of A");
      d.mImports.push_back(m);
    });
  }

  // A change for the save to keep (a file added), then "&Save Changes".
  void saveChanges(frmRtuNetwork& f) {
    messages->queueFileNames({deviceFile(QStringLiteral("added.960"), QStringLiteral("Added"))});
    testui::press(f, 17);
    messages->clear();
    f.SSTab().setTab(frmRtuNetwork::kDesignTab);
    settle(20);
    testui::press(f, 11);
  }
};

TEST_F(RtuNetworkOfflineSave, EveryFileOfTheDesignGetsItsTablesAndTheNetworkId) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString nodeA = deviceFile(QStringLiteral("node a.960"), QStringLiteral("Node A"), 6, {2});
  const QString nodeB = deviceFile(QStringLiteral("node b.960"), QStringLiteral("Node B"), 6, {1, 3});
  frmRtuNetwork* f = openDesign(nodeA, nodeB);
  ASSERT_TRUE(f) << texts().toStdString();
  saveChanges(*f);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Network configuration SAVED.")});
  struct Expect {
    const QString* file;
    int pointType, point, parameter;
    const char* value;
  };
  const Expect expected[] = {
      {&nodeA, 174, 1, 0, "AIN 1"},   {&nodeA, 174, 1, 1, "103,1,2"}, {&nodeA, 174, 1, 2, "7"},
      {&nodeA, 174, 1, 3, "72001"},   {&nodeA, 174, 1, 4, "0"},       {&nodeA, 174, 2, 0, "No Tag"},
      {&nodeA, 174, 2, 1, "0,0,0"},   {&nodeA, 174, 3, 3, "72003"},   {&nodeA, 174, 4, 2, "0"},
      {&nodeA, 175, 1, 0, "No Tag"},  {&nodeA, 175, 3, 9, ""},
      {&nodeA, 139, 1, 12, "0"},      {&nodeA, 139, 3, 12, "0"},      {&nodeB, 174, 1, 0, "No Tag"},
      {&nodeB, 175, 2, 0, "AIN 3 of A"}, {&nodeB, 175, 2, 1, "7"},    {&nodeB, 175, 2, 2, "72003"},
      {&nodeB, 175, 2, 5, "2.5"},     {&nodeB, 175, 2, 6, "1"},       {&nodeB, 175, 2, 8, "2"},
      {&nodeB, 175, 2, 9, ""},        {&nodeB, 175, 1, 0, "No Tag"},
      {&nodeB, 139, 3, 12, "0"},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(QStringLiteral("%1 %2.%3.%4").arg(QFileInfo(*e.file).fileName()).arg(e.pointType).arg(e.point).arg(e.parameter).toStdString());
    EXPECT_EQ(rowValue(*e.file, e.pointType, e.point, e.parameter), QString::fromLatin1(e.value));
  }
  // The access point's network ID and channel (the low 16 bits of its
  // network word) in each device's module, at its first module point only;
  // the access point's key size (bits 16 and up) stays its own.
  const QString word = rowValue(apFile, 139, f->state().mModuleLogical + 1, 12);
  EXPECT_EQ(word.toLongLong() & 0xFF, kNetwork) << word.toStdString();
  const QString low = QString::number(word.toLongLong() & 0xFFFF);
  EXPECT_EQ(rowValue(nodeA, 139, 2, 12), low);
  EXPECT_EQ(rowValue(nodeB, 139, 1, 12), low);
  // The access point's own file has its tables, all unused.
  EXPECT_EQ(rowValue(apFile, 174, 1, 0), QStringLiteral("No Tag"));
  EXPECT_FALSE(f->cmdButton(11).Enabled());
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

struct RefusedSave {
  const char* name;
  // Spoils node B before the window opens; the path the design then names.
  QString (*spoil)(RtuNetworkOffline& t, const QString& nodeB);
  qint16 farEntry;           // an export at this entry of node A's table of four (0: none)
  std::optional<ui::Answer> answer;  // to the question about a file outside the folder
  bool nothingWritten;       // node A and the network file as they were
  const char* says;
};

class RtuNetworkOfflineRefusedSave : public RtuNetworkOfflineSave,
                                     public ::testing::WithParamInterface<RefusedSave> {
};

TEST_P(RtuNetworkOfflineRefusedSave, SaysWhichFileAndNeverSaysSaved) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const RefusedSave& c = GetParam();
  const QString nodeA = deviceFile(QStringLiteral("node a.960"), QStringLiteral("Node A"), 6, {2});
  const QString nodeB = c.spoil(*this, deviceFile(QStringLiteral("node b.960"), QStringLiteral("Node B"), 6, {1}));
  const QByteArray before = digest(nodeA);
  frmRtuNetwork* f = openDesign(nodeA, nodeB, c.farEntry);
  ASSERT_TRUE(f) << texts().toStdString();
  const QByteArray ncfBefore = digest(ncf);
  if (c.answer) messages->queueAnswer(*c.answer);
  saveChanges(*f);
  const QString all = texts();
  EXPECT_FALSE(all.contains(QStringLiteral("Network configuration SAVED."))) << all.toStdString();
  EXPECT_TRUE(all.contains(QString::fromLatin1(c.says))) << all.toStdString();
  EXPECT_EQ(digest(nodeA) == before, c.nothingWritten);
  EXPECT_EQ(digest(ncf) == ncfBefore, c.nothingWritten);
  // The design stays unsaved: the person can put it right and save again.
  EXPECT_TRUE(f->cmdButton(11).Enabled());
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  QFile::setPermissions(nodeB, QFile::ReadOwner | QFile::WriteOwner);
}

QString keptAsIs(RtuNetworkOffline&, const QString& b) { return b; }
QString readOnly(RtuNetworkOffline&, const QString& b) {
  QFile::setPermissions(b, QFile::ReadOwner | QFile::ReadGroup);
  return b;
}
QString removed(RtuNetworkOffline&, const QString& b) {
  QFile::remove(b);
  return b;
}
QString storedByWindows(RtuNetworkOffline&, const QString&) { return QStringLiteral("C:\\Sites\\node b.960"); }
QString movedAway(RtuNetworkOffline& t, const QString& b) {
  const QString moved = QFileInfo(b).absoluteDir().filePath(QStringLiteral("elsewhere/node b.960"));
  QDir().mkpath(QFileInfo(moved).absolutePath());
  QFile::rename(b, moved);
  (void)t;
  return moved;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtuNetworkOfflineRefusedSave,
    ::testing::Values(RefusedSave{"ReadOnlyFile", readOnly, 0, std::nullopt, true, "node b.960"},
                      RefusedSave{"MissingFile", removed, 0, std::nullopt, true, "cannot be found"},
                      RefusedSave{"WindowsPath", storedByWindows, 0, std::nullopt, true,
                                  "cannot be found:\r\nDevice 3: C:\\Sites\\node b.960"},
                      RefusedSave{"OutsideTheFolderRefused", movedAway, 0, ui::Answer::No, true, "outside the folder"},
                      RefusedSave{"EntryBeyondTheTable", keptAsIs, 9, std::nullopt, false, "export 3 (entry 9 of 4)"}),
    [](const ::testing::TestParamInfo<RefusedSave>& info) { return std::string(info.param.name); });

// A file outside the folder the person agrees to is written like the others.
TEST_F(RtuNetworkOfflineSave, AFileOutsideTheFolderIsWrittenOnceAgreedTo) {
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString nodeA = deviceFile(QStringLiteral("node a.960"), QStringLiteral("Node A"), 6, {2});
  const QString nodeB = movedAway(*this, deviceFile(QStringLiteral("node b.960"), QStringLiteral("Node B"), 6, {1}));
  frmRtuNetwork* f = openDesign(nodeA, nodeB);
  ASSERT_TRUE(f) << texts().toStdString();
  messages->queueAnswer(ui::Answer::Yes);
  saveChanges(*f);
  ASSERT_EQ(messages->messages.size(), 2u) << texts().toStdString();
  EXPECT_TRUE(messages->messages[0].text.contains(QDir::toNativeSeparators(nodeB)));
  EXPECT_EQ(messages->messages[1].text, QStringLiteral("Network configuration SAVED."));
  EXPECT_EQ(rowValue(nodeB, 175, 2, 0), QStringLiteral("AIN 3 of A"));
  EXPECT_EQ(rowValue(nodeB, 139, 1, 12),
            QString::number(rowValue(apFile, 139, f->state().mModuleLogical + 1, 12).toLongLong() & 0xFFFF));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// A file the network file names by a relative path is the access point's
// folder's: found there and written without a question about its folder.
TEST_F(RtuNetworkOfflineSave, ARelativePathIsTheAccessPointsFolders) {
  // The access point's file in a folder of its own, away from the program's.
  apName = QStringLiteral("site/access point.960");
  ASSERT_TRUE(start()) << texts().toStdString();
  const QString nodeA = deviceFile(QStringLiteral("site/node a.960"), QStringLiteral("Node A"), 6, {2});
  const QString nodeB = deviceFile(QStringLiteral("site/node b.960"), QStringLiteral("Node B"), 6, {1});
  ASSERT_NE(QFileInfo(apFile).absolutePath(), QFileInfo(gTemplateDbFile()).absolutePath());
  frmRtuNetwork* f = openDesign(nodeA, QStringLiteral("node b.960"));
  ASSERT_TRUE(f) << texts().toStdString();
  saveChanges(*f);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Network configuration SAVED.")});
  EXPECT_EQ(rowValue(nodeB, 175, 2, 0), QStringLiteral("AIN 3 of A"));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// Pictures of the two tabs offline with three added files, one commissioned
// (written only when asked for).
TEST_F(RtuNetworkOffline, RenderOfTheOfflineCommissionAndDesignTabs) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  ASSERT_TRUE(start()) << texts().toStdString();
  const QStringList files{deviceFile(QStringLiteral("north.960"), QStringLiteral("North Well")),
                          deviceFile(QStringLiteral("south.960"), QStringLiteral("South Well")),
                          deviceFile(QStringLiteral("tank.960"), QStringLiteral("Tank Farm"), 15)};
  frmRtuNetwork* f = openOffline();
  ASSERT_TRUE(f) << texts().toStdString();
  messages->queueFileNames(files);
  testui::press(*f, 17);
  testui::clickCell(f->UncomList(), 1);
  testui::press(*f, 6);
  if (QWidget* sub = f->parentWidget()) sub->resize(1520, 740);
  f->resize(1500, 700);
  settle(20);
  const QPixmap commission = f->grab();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(20);
  testui::savePagesSideBySide({commission, f->grab()}, QStringLiteral("rtu-network-offline-design.png"));
  EXPECT_EQ(f->ComList().TextMatrix(2, 1), QStringLiteral("North Well"));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
