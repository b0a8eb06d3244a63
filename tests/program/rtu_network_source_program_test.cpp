// Where the RTU network window's design comes from when it opens, as a person
// opens it: Configure > I/O > "&Network Radio Module" on the online view of a
// simulated device, or on the configuration file saved from an access point.
// An access point's own net.cfg is weighed against the network file kept on
// the PC (its network ID and time stamp); the window then shows the tabs and
// buttons of its mode.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <string>

#include "app/program_session.h"
#include "common/network_window.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "sim_rtunet_opening.h"
#include "ui/controls.h"
#include "ui/tab_strip.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kNetwork = 7;
constexpr qint64 kNoPcFile = -1;

enum class Source { Nothing, PcFile, AccessPoint };

struct SourceCase {
  const char* name;
  const char* persona;
  bool offline;          // the window opens on the access point's saved configuration file
  qint64 pcStamp;        // the PC file's time stamp; kNoPcFile: no PC file
  Source source;         // where the design came from
  const char* tabs;      // the visible tabs by number
  int tab;               // the tab the window opens on
  bool downloadEnabled;  // "&Download Changes" and "New Template"
  const char* said;      // what the window said (a part of it); "": nothing
  bool readsRefused = false;  // the access point refuses every read of its net.cfg
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class RtuNetworkFiles : public PersonaProgramTest {
 protected:
  void TearDown() override {
    PersonaProgramTest::TearDown();
    if (!pcFile_.isEmpty()) QFile::remove(pcFile_);
  }

  static QString databaseFolder() { return QFileInfo(gTemplateDbFile()).absolutePath(); }
  QString pcFileOf(const clsView& view) {
    pcFile_ = QDir(databaseFolder())
                  .filePath(rtunet::newNetworkFileName(kNetwork, view.ConfigData()->StationName().trimmed()));
    return pcFile_;
  }

  // The network's design as the program keeps it on the PC: device 2
  // exports "PC FLOW" into device 1, downloaded, stamped `stamp`.
  void savePcDesign(const clsView& view, qint64 stamp) {
    rtunet::RtuNetDesign d;
    d.mNetworkId = kNetwork;
    d.resetDesign(25, 25);
    for (qint16 n : {1, 2}) {
      d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
      d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
    }
    rtunet::RtuNetExportRecord& e = d.mExports.emplace_back();
    e.RtuSrc = 2;
    e.ExpLogical = 1;
    e.NumImports = 1;
    e.IoTlp = QStringLiteral("101,1,3");
    e.ImpTag = QStringLiteral("PC FLOW");
    e.DataId = 1;
    e.Downloaded = true;
    rtunet::RtuNetImportRecord& m = d.mImports.emplace_back();
    m.ExportId = 1;
    m.RtuSrc = 2;
    m.RtuDst = 1;
    m.ImpLogical = 1;
    m.ImpTag = e.ImpTag;
    m.DataId = 1;
    m.Downloaded = true;
    rtunet::NetConfigFile work(pcFileOf(view), gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, {});
    work.connection().execute(QStringLiteral("UPDATE tRtuNetInf SET TimeStamp = ?"), {db::Value(stamp)});
    work.copyToFile();
  }

  qint64 pcStamp() const {
    db::Connection cn(pcFile_, db::OpenMode::ReadOnly);
    const db::Value v = cn.scalar(QStringLiteral("SELECT TimeStamp FROM tRtuNetInf"));
    return v.isNull() ? 0 : static_cast<qint64>(v.toDouble());
  }

  // The view the window opens on: the persona online, or its configuration saved and opened.
  std::shared_ptr<clsView> viewOf(const SourceCase& c) {
    const std::shared_ptr<clsView> online =
        connectTo(c.persona, c.readsRefused ? QStringList{QStringLiteral("--refuse-file-reads"), QStringLiteral("net.cfg")}
                                            : QStringList{});
    if (!online || !c.offline) return online;
    const QString saved = path(QStringLiteral("access point.960"));
    if (!programtest::saveConfiguration(*window, *messages, saved)) return nullptr;
    window->openFileDialog = [saved](const QString&, const QString&, const QString&) { return saved; };
    testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
    settle(300);
    const std::shared_ptr<clsView> file = gViews().ActiveView();
    return file && file->ViewType() != 1 ? file : nullptr;
  }

  static Source sourceOf(const frmRtuNetwork& f) {
    const rtunet::RtuNetworkState& s = f.state();
    if (s.exportCount() < 1) return Source::Nothing;
    const QString tag = s.mExports[1].ImpTag;
    if (tag == QStringLiteral("PC FLOW")) return Source::PcFile;
    if (tag == QStringLiteral("AP FLOW")) return Source::AccessPoint;
    return Source::Nothing;
  }

  static QString visibleTabs(frmRtuNetwork& f) {
    QString tabs;
    for (int t = 0; t < frmRtuNetwork::kTabCount; ++t)
      if (f.SSTab().TabVisible(t)) tabs += QString::number(t);
    return tabs;
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

 private:
  QString pcFile_;
};

class RtuNetworkSource : public RtuNetworkFiles, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(RtuNetworkSource, TheDesignComesFromTheChosenSource) {
  const SourceCase& c = GetParam();
  const std::shared_ptr<clsView> view = viewOf(c);
  ASSERT_TRUE(view) << shown().toStdString();
  const QString pcFile = pcFileOf(*view);
  if (c.pcStamp != kNoPcFile) savePcDesign(*view, c.pcStamp);
  messages->clear();
  // Where the access point's file would replace the PC's, the person says Yes.
  messages->queueAnswer(ui::Answer::Yes);
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f) << shown().toStdString();
  messages->answers.clear();

  EXPECT_EQ(sourceOf(*f), c.source) << shown().toStdString();
  EXPECT_EQ(visibleTabs(*f), QString::fromLatin1(c.tabs));
  EXPECT_EQ(f->SSTab().Tab(), c.tab);
  const QString said = shown();
  if (*c.said) {
    EXPECT_TRUE(said.contains(QString::fromLatin1(c.said))) << said.toStdString();
  } else {
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
  }

  // The buttons of the mode.
  const bool online = !c.offline;
  for (int b : {8, 9, 10, 15, 16, 12}) EXPECT_EQ(f->cmdButton(b).Visible(), online) << "button " << b;
  // A new template replaces the design in both modes.
  EXPECT_TRUE(f->cmdButton(21).Visible());
  for (int b : {17, 18}) EXPECT_EQ(f->cmdButton(b).Visible(), !online) << "button " << b;
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 24).Caption(),
            online ? QStringLiteral("Discovered") : QStringLiteral("Network Devices"));
  EXPECT_FALSE(f->cmdButton(16).Enabled()) << "Identify waits for a device to be marked";
  if (online && f->state().mIsAccessPoint) {
    EXPECT_EQ(f->cmdButton(12).Enabled(), c.downloadEnabled);
    EXPECT_EQ(f->cmdButton(21).Enabled(), c.downloadEnabled);
  }

  // A design read from the access point is kept on the PC with its stamp,
  // unsigned past 2038, and with the network's members, as an offline opening needs them.
  if (c.source == Source::AccessPoint) {
    ASSERT_TRUE(QFileInfo(pcFile).isFile());
    {
      db::Connection cn(pcFile, db::OpenMode::ReadOnly);
      EXPECT_GE(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 173 AND Parameter = 14 "
                                         "AND CAST(Value AS INTEGER) = 1"))
                    .toLongLong(),
                3);
    }
    EXPECT_EQ(pcStamp(), c.persona == std::string("rtunet-ap-960-3.70-netcfg-2038")
                             ? static_cast<qint64>(kivsim::kNetCfgStampPast2038)
                             : static_cast<qint64>(kivsim::kNetCfgStamp));
  }
  // A device that is not the access point keeps no network file.
  if (!f->state().mIsAccessPoint) {
    EXPECT_FALSE(f->netConfigFile());
  }
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(f->Unload());
  messages->answers.clear();
  flushDeletes();
  if (c.pcStamp == kNoPcFile && c.source == Source::Nothing) {
    EXPECT_FALSE(QFileInfo(pcFile).exists());
  }
}

constexpr qint64 kStamp = kivsim::kNetCfgStamp;
constexpr qint64 kPast2038 = kivsim::kNetCfgStampPast2038;

INSTANTIATE_TEST_SUITE_P(
    ByPersonaAndFile, RtuNetworkSource,
    ::testing::Values(
        // The sample net.cfg every simulated device keeps belongs to network 0.
        SourceCase{"ApNoPcFileOtherNetworksFile", "rtunet-ap-960-3.70", false, kNoPcFile, Source::Nothing, "012345", 1,
                   false, ""},
        SourceCase{"ApPcFileOtherNetworksFile", "rtunet-ap-960-3.70", false, 100, Source::PcFile, "012345", 1, true, ""},
        SourceCase{"ApOwnFileNoPcFile", "rtunet-ap-960-3.70-netcfg", false, kNoPcFile, Source::AccessPoint, "012345", 1,
                   false, ""},
        SourceCase{"ApOwnFileOtherStamp", "rtunet-ap-960-3.70-netcfg", false, 100, Source::AccessPoint, "012345", 1,
                   false, "differs"},
        SourceCase{"ApOwnFileSameStamp", "rtunet-ap-960-3.70-netcfg", false, kStamp, Source::PcFile, "012345", 1, false,
                   ""},
        SourceCase{"ApFileOfNetwork9", "rtunet-ap-960-3.70-netcfg-net9", false, 100, Source::PcFile, "012345", 1, true,
                   ""},
        SourceCase{"ApFilePast2038NoPcFile", "rtunet-ap-960-3.70-netcfg-2038", false, kNoPcFile, Source::AccessPoint,
                   "012345", 1, false, ""},
        SourceCase{"ApFilePast2038SameStamp", "rtunet-ap-960-3.70-netcfg-2038", false, kPast2038, Source::PcFile,
                   "012345", 1, false, ""},
        SourceCase{"ApFileUnreadablePcFile", "rtunet-ap-960-3.70-netcfg", false, 100, Source::PcFile, "012345", 1, true,
                   "Read data from device file net.cfg FAILED.", true},
        SourceCase{"ApFileUnreadableNoPcFile", "rtunet-ap-960-3.70-netcfg", false, kNoPcFile, Source::Nothing, "012345",
                   1, false, "Read data from device file net.cfg FAILED.", true},
        SourceCase{"Kiv960LApOwnFile", "rtunet-ap-960l-1.50-netcfg", false, kNoPcFile, Source::AccessPoint, "012345", 1,
                   false, ""},
        SourceCase{"Kiv960LApOwnFileSameStamp", "rtunet-ap-960l-1.50-netcfg", false, kStamp, Source::PcFile, "012345", 1,
                   false, ""},
        // The Marlix 237 keeps the file in its root folder.
        SourceCase{"Marlix237ApOwnFile", "rtunet-ap-237-1.90-netcfg", false, kNoPcFile, Source::AccessPoint, "012345", 1,
                   false, ""},
        SourceCase{"NetworkDevice", "rtunet-node-960-3.70", false, kNoPcFile, Source::Nothing, "03", 0, false, ""},
        SourceCase{"Marlix237NetworkDevice", "rtunet-node-237-1.90", false, kNoPcFile, Source::Nothing, "03", 3, false,
                   ""},
        // Offline the file's design is the PC's; the access point is not asked.
        SourceCase{"OfflinePcFile", "rtunet-ap-960-3.70-netcfg", true, 100, Source::PcFile, "0124", 1, false, ""},
        // A new network offline is offered a template (the dialog then cancelled).
        SourceCase{"OfflineNoPcFile", "rtunet-ap-960-3.70-netcfg", true, kNoPcFile, Source::Nothing, "0124", 1, false,
                   "Do you want to use an existing Network Configuration File\r\nas a template for the design of new "
                   "Network 7?"}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// Two windows on one network, the access point online and its saved file,
// each work on a working copy of their own: closing one leaves the other's.
TEST_F(RtuNetworkFiles, TwoWindowsOnOneNetworkKeepTheirOwnWorkingCopies) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  savePcDesign(*online, 100);
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << shown().toStdString();
  window->openFileDialog = [saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file != online) << shown().toStdString();
  frmRtuNetwork* second = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(second && second->netConfigFile()) << shown().toStdString();
  // Back to the device's tree window, as a person clicks it.
  for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
    if (sub->windowTitle().startsWith(QStringLiteral("On Line"))) window->mdiArea()->setActiveSubWindow(sub);
  settle(50);
  ASSERT_EQ(gViews().ActiveView(), online);
  frmRtuNetwork* first = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(first && first->netConfigFile()) << shown().toStdString();
  ASSERT_NE(first, second);
  const QString firstCopy = first->netConfigFile()->workPath();
  const QString secondCopy = second->netConfigFile()->workPath();
  EXPECT_EQ(first->netConfigFile()->filePath(), second->netConfigFile()->filePath());
  EXPECT_NE(firstCopy, secondCopy);
  EXPECT_EQ(sourceOf(*first), Source::PcFile);
  EXPECT_EQ(sourceOf(*second), Source::PcFile);
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(second->Unload());
  messages->answers.clear();
  flushDeletes();
  EXPECT_FALSE(QFileInfo::exists(secondCopy));
  ASSERT_TRUE(QFileInfo::exists(firstCopy));
  // The first window's copy still answers.
  EXPECT_EQ(first->netConfigFile()->connection().scalar(QStringLiteral("SELECT count(*) FROM tRtuNetExport")).toLongLong(),
            1);
}

// A station name holding "/", ".." and "*" names one file in the database
// folder: the design's file and its search stay there, whatever the name.
TEST_F(RtuNetworkFiles, AStationNameOfPathAndWildcardCharactersStaysOneFileName) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << shown().toStdString();
  // The station as another program may have written it into the file.
  {
    db::Connection cn(saved, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("UPDATE tConfigData SET Value = ? WHERE PointType = 91 AND Parameter = 2"),
               {db::Value(QStringLiteral("../Well*/..\\x"))});
  }
  // A file outside the folder that the name, taken as a path, would reach.
  const QString outside = QDir(databaseFolder()).filePath(QStringLiteral("../N7D-V-.ncf"));
  window->openFileDialog = [saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  ASSERT_TRUE(gViews().ActiveView() && gViews().ActiveView()->ViewType() != 1);
  messages->clear();
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f && f->netConfigFile()) << shown().toStdString();
  const QFileInfo target(f->netConfigFile()->filePath());
  EXPECT_EQ(target.absolutePath(), QFileInfo(databaseFolder()).absoluteFilePath());
  for (const char* part : {"/", "\\", "*", ".."})
    EXPECT_FALSE(target.fileName().contains(QLatin1String(part))) << target.fileName().toStdString();
  EXPECT_TRUE(target.fileName().startsWith(QStringLiteral("N7"))) << target.fileName().toStdString();
  EXPECT_TRUE(target.fileName().contains(QStringLiteral("Well"))) << "the file's station names it";
  EXPECT_TRUE(target.fileName().endsWith(QStringLiteral(".ncf"))) << target.fileName().toStdString();
  EXPECT_FALSE(QFileInfo::exists(outside));
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(f->Unload());
  messages->answers.clear();
}

// A user whose access to the window is read-only writes nothing into the
// module: its Apply stays closed, and Clear Imports and Exports says so.
TEST_F(RtuNetworkFiles, AReadOnlyWindowWritesNothingIntoTheModule) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  app::session().setScreenAccess(1, 78, 99);
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f) << shown().toStdString();
  EXPECT_TRUE(f->mReadOnly);
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  settle(20);
  EXPECT_FALSE(f->cmdButton(2).Enabled());
  messages->clear();
  testui::press(*f, 20);
  EXPECT_EQ(shown(), QStringLiteral("This window is read-only: the devices' imports and exports were not changed."));
}

// For review: each tab of the window opened online on an access point whose
// own file gives the design, and offline on its saved file with the PC's
// design (VANTREL_RENDERS names the folder).
TEST_F(RtuNetworkFiles, RendersOnlineAndOffline) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70-netcfg");
  ASSERT_TRUE(online) << shown().toStdString();
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << shown().toStdString();
  const auto render = [this](frmRtuNetwork* f, const QString& name) {
    window->resize(QSize(1400, 1000));
    QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
    frame->resize(QSize(1200, 800));
    settle(100);
    QList<QPixmap> pages;
    for (int t = 0; t < frmRtuNetwork::kTabCount; ++t) {
      if (!f->SSTab().TabVisible(t)) continue;
      f->SSTab().setTab(t);
      settle(80);
      pages << frame->grab();
    }
    EXPECT_FALSE(testui::savePagesSideBySide(pages, name).isEmpty());
  };
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(f) << shown().toStdString();
  render(f, QStringLiteral("rtu-network-opening-online.png"));
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(f->Unload());
  flushDeletes();
  messages->answers.clear();
  window->openFileDialog = [saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  frmRtuNetwork* offline = testnet::chooseNetworkRadioModule(*window);
  ASSERT_TRUE(offline && offline->state().mOffline) << shown().toStdString();
  render(offline, QStringLiteral("rtu-network-opening-offline.png"));
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(offline->Unload());
  messages->answers.clear();
}

}  // namespace
}  // namespace shelltest
