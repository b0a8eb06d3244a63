// The access point's net.cfg and the pass-through lock as a person meets
// them: Configure > I/O > "&Network Radio Module" on a simulated access point
// whose file system answers opcode 203. "&Download Changes" leaves the
// design's image in the access point's file; the window's opening reads a
// differing file back (asking first where it replaces the PC's file), refuses
// one that does not add up, and the close gives back only this host's lock.
#include "rtunet/frm_rtu_network.h"

#include "common/press.h"
#include "common/network_window.h"
#include "common/network_window_fixture.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include "app/clock.h"
#include "app/program_session.h"
#include "db/connection.h"
#include "link/cls_comm.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_cfg_file.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_network_state.h"
#include "shell/mdi_vantrel.h"
#include "shell/shell_services.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_program_site.h"
#include "sim_rtunet_netcfg.h"
#include "sim_rtunet_remotes.h"
#include "sim_rtunet_opening.h"
#include "ui/menu.h"
#include "ui/status_bar.h"
#include "ui/tree_view.h"
#include "ui/tab_strip.h"
#include "views/views.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTimer>
#include <QProgressBar>
#include <QScrollArea>

#include <algorithm>

namespace shelltest {
namespace {

constexpr int kNetworkRadioItem = 18;
constexpr int kNetwork = 7;

class RtuNetCfg : public NetworkWindowFixture {
 protected:
  void connect(const char* persona) {
    personaName = QString::fromLatin1(persona);
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(personaName);
    ASSERT_TRUE(p) << persona;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    site = std::make_unique<kivsim::ProgramSite>(*device, *store, p, personaName);
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << shown();
    window->show();
    testwait::settle(200);
    ASSERT_TRUE(gViews().ActiveView());
    const QString folder = QFileInfo(gTemplateDbFile()).absolutePath();
    networkFile = QDir(folder).filePath(
        rtunet::newNetworkFileName(kNetwork, gViews().ActiveView()->ConfigData()->StationName().trimmed()));
    messages->clear();
  }

  frmRtuNetwork* openNetwork() {
    ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
    testui::choose(io, kNetworkRadioItem);
    testwait::settle(50);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded()) return f;
    return nullptr;
  }

  // "Refresh Device Tree" on device d's node: the device read through the
  // access point, its exchanges claiming the pass-through first. Whether the
  // read made the device's view.
  bool readDevice(frmRtuNetwork& f, qint16 d) {
    testnet::chooseOnDeviceNode(*window, f, kNetwork, d, 5);
    const auto& views = f.state().mRemoteViews;
    return views.size() > static_cast<size_t>(d) && views[static_cast<size_t>(d)];
  }

  // The access point's folder of net.cfg.
  QString apFolder() const { return personaName.contains(QLatin1String("237")) ? QString() : QStringLiteral("/flash/data/"); }
  QByteArray apFile() const { return site->files.contents(apFolder(), QStringLiteral("net.cfg")); }

  // A design kept on the PC: device 2 exports a value that device 1 imports.
  void savePcDesign(qint64 timeStamp) {
    rtunet::RtuNetDesign design;
    design.mNetworkId = kNetwork;
    design.mOffline = false;
    design.resetDesign(25, 25);
    for (int d = 1; d <= 3; ++d) {
      design.mDevices[static_cast<size_t>(d)].Commissioned = 1;
      design.mDevices[static_cast<size_t>(d)].Tag = QStringLiteral("RTU %1").arg(d);
    }
    rtunet::RtuNetExportRecord& exp = design.mExports.emplace_back();
    exp.RtuSrc = 2;
    exp.ExpLogical = 1;
    exp.NumImports = 1;
    exp.IoTlp = QStringLiteral("98,1,43");
    exp.ImpTag = QStringLiteral("PC FLOW");
    exp.Modified = true;
    rtunet::RtuNetImportRecord& imp = design.mImports.emplace_back();
    imp.ExportId = 1;
    imp.RtuSrc = 2;
    imp.RtuDst = 1;
    imp.ImpLogical = 1;
    imp.ExpLogical = 1;
    imp.IoTlp = exp.IoTlp;
    imp.ImpTag = exp.ImpTag;
    imp.Modified = true;
    rtunet::NetConfigFile file(networkFile, gTemplateDbFile());
    rtunet::WriteNetConfig(file.connection(), design, {});
    file.connection().execute(QStringLiteral("UPDATE tRtuNetInf SET TimeStamp = ?"), {db::Value(timeStamp)});
    file.copyToFile();
  }

  // An access point's file of the network: device 3 exports "AP TANK" into device 2.
  static QByteArray accessPointImage(qint64 timeStamp, int networkId = kNetwork) {
    rtunet::NetCfgImage image;
    image.header.NetworkId = networkId;
    image.header.NextDataId = 41;
    rtunet::NetCfgExport e;
    e.RtuSrc = 3;
    e.ExpLogical = 2;
    e.DataId = 40;
    e.TagText = QStringLiteral("AP TANK");
    e.IoTlp = {101, 1, 3};
    e.Downloaded = true;
    image.exports.push_back(e);
    rtunet::NetCfgImport m;
    m.ExportId = 1;
    m.RtuDst = 2;
    m.ImpLogical = 4;
    m.DataId = 40;
    m.Downloaded = true;
    image.imports.push_back(m);
    for (int d : {1, 3}) {
      rtunet::NetCfgDevice device;
      device.DeviceId = d;
      device.Config = QByteArray(255, static_cast<char>(d));
      device.Position = QByteArray(240, '\x01');
      device.FirmwareVersion = QStringLiteral("3.70");
      device.Left = 1000.0f * d;
      device.Top = 800;
      image.devices.push_back(device);
    }
    return rtunet::encodeNetCfg(image, timeStamp);
  }

  qint64 pcTimeStamp() const {
    db::Connection cn;
    cn.open(networkFile, db::OpenMode::ReadOnly);
    const db::Value v = cn.scalar(QStringLiteral("SELECT TimeStamp FROM tRtuNetInf"));
    return v.isNull() ? 0 : static_cast<qint64>(v.toDouble());
  }

  std::string shown() const { return messages->texts().join(QStringLiteral(" | ")).toStdString(); }

  QByteArray pcFileBytes() const {
    QFile f(networkFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The design tree's device nodes, top to bottom.
  static QStringList deviceNodes(frmRtuNetwork& f) {
    QStringList texts;
    const ui::Node network = f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forNetwork(kNetwork).encode());
    for (ui::Node c = network ? network.Child() : ui::Node(); c; c = c.Next())
      if (rtunet::NodeKind(c.Key()) == rtunet::nodekind::Device) texts << c.Text();
    return texts;
  }

  QString personaName;
};

class RtuNetCfgPersona : public RtuNetCfg, public ::testing::WithParamInterface<const char*> {};

// The download ends with the design's image in the access point's file (the
// root folder on the small series), and the PC's file carries its time stamp.
TEST_P(RtuNetCfgPersona, TheDownloadLeavesTheDesignInTheAccessPointsFile) {
  connect(GetParam());
  savePcDesign(0);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  testwait::settle(20);
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 12);
  testwait::settle(50);
  const QByteArray bytes = apFile();
  rtunet::NetCfgImage image;
  QString error;
  ASSERT_TRUE(rtunet::decodeNetCfg(bytes, image, &error)) << error.toStdString() << " | " << shown();
  EXPECT_EQ(image.header.NetworkId, kNetwork);
  ASSERT_EQ(image.exports.size(), 1u);
  EXPECT_EQ(image.exports[0].TagText, QStringLiteral("PC FLOW"));
  EXPECT_EQ(image.exports[0].IoTlp, (rtunet::NetCfgTlp{98, 1, 43}));
  ASSERT_EQ(image.imports.size(), 1u);
  EXPECT_EQ(image.imports[0].RtuDst, 1);
  EXPECT_EQ(site->files.openFiles(), 0) << "the handle was closed";
  ASSERT_TRUE(testnet::closes(*f));
  flushDeletes();
  EXPECT_EQ(pcTimeStamp(), image.header.TimeStamp) << "the PC's file and the access point's carry one time stamp";
  EXPECT_NE(image.header.TimeStamp, 0);
}

// The download's write of the file moves the window's progress bar block by
// block; opened again with the PC's file gone, the design the access point's
// file rebuilt is what it holds: nothing to download.
TEST_P(RtuNetCfgPersona, TheFileTransferShowsProgressAndARebuiltDesignHasNothingToDownload) {
  connect(GetParam());
  savePcDesign(0);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  ASSERT_TRUE(f->progressPanel());
  auto* bar = f->progressPanel()->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
  ASSERT_TRUE(bar);
  auto* label = f->progressPanel()->findChild<QLabel*>(QStringLiteral("lbProgress"));
  ASSERT_TRUE(label);
  // The values the bar takes while the panel says the file is being written.
  std::vector<int> seen;
  QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
    if (label->text() == QStringLiteral("Writing NCF to Access Point...")) seen.push_back(v);
  });
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  testwait::settle(20);
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 12);
  testwait::settle(50);
  ASSERT_FALSE(apFile().isEmpty()) << shown();
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0; })) << "the bar moved";
  ASSERT_TRUE(testnet::closes(*f));
  flushDeletes();
  ASSERT_TRUE(QFile::remove(networkFile));
  frmRtuNetwork* g = openNetwork();
  ASSERT_TRUE(g) << shown();
  ASSERT_TRUE(QFileInfo::exists(networkFile)) << "rebuilt from the access point's file: " << shown();
  EXPECT_TRUE(g->cmdButton(12).Visible());
  EXPECT_FALSE(g->cmdButton(12).Enabled()) << "the design is what the access point holds";
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuNetCfgPersona,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90"));

// Each refusal of the access point's file system during the download is said
// and the download reports its failure; the PC's time stamp stays.
TEST_F(RtuNetCfg, AFileTheAccessPointRefusesFailsTheDownload) {
  struct Case {
    const char* what;
    std::function<void(kivsim::DeviceFiles&)> fault;
    const char* message;
  };
  const Case cases[] = {
      {"open refused", [](kivsim::DeviceFiles& d) { d.failOpenOf(QStringLiteral("net.cfg")); },
       "Open network configuration device file net.cfg FAILED."},
      {"write refused", [](kivsim::DeviceFiles& d) { d.failWriteAt(0); },
       "Write network configuration to device file net.cfg FAILED."},
  };
  connect("rtunet-ap-960-3.70");
  for (const Case& c : cases) {
    savePcDesign(77);
    site->files.failOpenOf({});
    site->files.failWriteAt(-1);
    frmRtuNetwork* f = openNetwork();
    ASSERT_TRUE(f) << c.what << shown();
    f->SSTab().setTab(frmRtuNetwork::kDesignTab);
    testwait::settle(20);
    c.fault(site->files);
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(*f, 12);
    testwait::settle(50);
    const QStringList said = messages->texts();
    EXPECT_TRUE(said.contains(QString::fromLatin1(c.message))) << c.what << ": " << shown();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [](const QString& t) { return t.startsWith(QStringLiteral("Download to one or more")); }))
        << c.what << ": " << shown();
    EXPECT_EQ(site->files.openFiles(), 0) << c.what << ": the handle was closed";
    messages->queueAnswer(ui::Answer::No);
    ASSERT_TRUE(testnet::closes(*f));
    messages->answers.clear();
    flushDeletes();
    EXPECT_EQ(pcTimeStamp(), 77) << c.what;
  }
}

// A file of the network whose time stamp differs is read when the window
// opens: with no file on the PC without a question, into a new one.
TEST_F(RtuNetCfg, TheOpeningReadsTheAccessPointsDifferingFile) {
  connect("rtunet-ap-960-3.70");
  site->files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("net.cfg"), accessPointImage(555));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  const rtunet::RtuNetworkState& s = f->state();
  ASSERT_EQ(s.exportCount(), 1);
  EXPECT_EQ(s.mExports[1].ImpTag, QStringLiteral("AP TANK"));
  EXPECT_EQ(s.mExports[1].IoTlp, QStringLiteral("101,1,3"));
  ASSERT_EQ(s.importCount(), 1);
  EXPECT_EQ(s.mImports[1].RtuSrc, 3);
  EXPECT_EQ(s.mImports[1].RtuDst, 2);
  EXPECT_TRUE(f->designCanvas().DevicePictureLoaded(3));
  EXPECT_EQ(site->files.openFiles(), 0);
  EXPECT_TRUE(QFileInfo(networkFile).isFile());
  EXPECT_EQ(pcTimeStamp(), 555);
}

// Where the PC keeps a file of its own, the access point's replaces it only on Yes.
TEST_F(RtuNetCfg, ADifferingTimeStampAsksBeforeThePcsFileIsReplaced) {
  for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
    SCOPED_TRACE(answer == ui::Answer::Yes ? "Yes" : "No");
    if (!site) connect("rtunet-ap-960-3.70");
    savePcDesign(100);
    site->files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("net.cfg"), accessPointImage(200));
    messages->clear();
    messages->queueAnswer(answer);
    frmRtuNetwork* f = openNetwork();
    ASSERT_TRUE(f) << shown();
    ASSERT_FALSE(messages->texts().isEmpty());
    EXPECT_TRUE(messages->texts().front().contains(QStringLiteral("differs"))) << shown();
    const QString tag = f->state().exportCount() >= 1 ? f->state().mExports[1].ImpTag : QString();
    EXPECT_EQ(tag, answer == ui::Answer::Yes ? QStringLiteral("AP TANK") : QStringLiteral("PC FLOW"));
    messages->queueAnswer(ui::Answer::No);
    ASSERT_TRUE(testnet::closes(*f));
    messages->answers.clear();
    flushDeletes();
    EXPECT_EQ(pcTimeStamp(), answer == ui::Answer::Yes ? 200 : 100);
  }
}

// A file that does not add up, or of another network, leaves the PC's design as it was.
TEST_F(RtuNetCfg, AFileThatDoesNotAddUpLeavesThePcsDesign) {
  connect("rtunet-ap-960-3.70");
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* message;  // "": nothing is said
    int reads = -1;       // the block reads of the opening's one open (-1: any)
  };
  const QByteArray good = accessPointImage(300);
  QByteArray outside = good;
  outside[20] = static_cast<char>(60);  // export 1 of a device the network lacks
  const Case cases[] = {
      {"one byte short", good.left(good.size() - 1), "Device file size does not match original file size."},
      {"a device the network lacks", outside, "names device 60"},
      {"another network", accessPointImage(300, kNetwork + 1), ""},
      {"the same time stamp", accessPointImage(100), "", 1},  // its header's block alone
  };
  for (const Case& c : cases) {
    savePcDesign(100);
    site->files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("net.cfg"), c.bytes);
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    const int opensBefore = site->files.openRequests();
    frmRtuNetwork* f = openNetwork();
    ASSERT_TRUE(f) << c.what << shown();
    if (c.reads >= 0) {
      // One open, and the reads since it.
      EXPECT_EQ(site->files.openRequests() - opensBefore, 1) << c.what;
      EXPECT_EQ(site->files.readRequests(), c.reads) << c.what;
    }
    if (*c.message) {
      EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QString::fromLatin1(c.message)))
          << c.what << ": " << shown();
    }
    ASSERT_EQ(f->state().exportCount(), 1) << c.what;
    EXPECT_EQ(f->state().mExports[1].ImpTag, QStringLiteral("PC FLOW")) << c.what;
    EXPECT_EQ(site->files.openFiles(), 0) << c.what;
    messages->queueAnswer(ui::Answer::No);
    ASSERT_TRUE(testnet::closes(*f));
    messages->answers.clear();
    flushDeletes();
    EXPECT_EQ(pcTimeStamp(), 100) << c.what;
  }
}

// The question before the access point's design replaces the PC's file is
// the only one: Yes rewrites the file with the access point's stamp (past
// 2038 as it is), No keeps the PC's file and design. Unattended the
// question is answered No, as every question that would overwrite.
TEST_F(RtuNetCfg, TheAccessPointsDesignReplacesThePcsFileOnOneQuestion) {
  for (const ui::Answer answer : {ui::Answer::Yes, ui::Answer::No}) {
    const bool yes = answer == ui::Answer::Yes;
    SCOPED_TRACE(yes ? "Yes" : "No");
    if (!site) connect("rtunet-ap-960-3.70-netcfg-2038");
    savePcDesign(100);
    const QByteArray before = pcFileBytes();
    messages->clear();
    messages->queueAnswer(answer);
    frmRtuNetwork* f = openNetwork();
    ASSERT_TRUE(f) << shown();
    const QString question =
        QStringLiteral("The network configuration in the access point differs from the one kept on this PC in ") +
        QDir::toNativeSeparators(networkFile) +
        QStringLiteral(".\r\nReplace the PC's network configuration with the access point's?");
    EXPECT_EQ(messages->texts(), QStringList{question});
    ASSERT_FALSE(messages->messages.empty());
    EXPECT_TRUE(messages->messages.front().destroysData) << "unattended the answer is No";
    const QString tag = f->state().exportCount() >= 1 ? f->state().mExports[1].ImpTag : QString();
    EXPECT_EQ(tag, yes ? QStringLiteral("AP FLOW") : QStringLiteral("PC FLOW"));
    if (yes) {
      EXPECT_EQ(pcTimeStamp(), static_cast<qint64>(kivsim::kNetCfgStampPast2038));
      // The rebuilt design lists its devices by number.
      const QStringList nodes = deviceNodes(*f);
      QStringList sorted = nodes;
      std::sort(sorted.begin(), sorted.end(),
                [](const QString& a, const QString& b) { return a.section(' ', 0, 0).toInt() < b.section(' ', 0, 0).toInt(); });
      EXPECT_GE(nodes.size(), 2) << nodes.join('|').toStdString();
      EXPECT_EQ(nodes, sorted);
    } else {
      EXPECT_EQ(pcFileBytes(), before);
    }
    messages->queueAnswer(ui::Answer::No);
    ASSERT_TRUE(testnet::closes(*f));
    messages->answers.clear();
    flushDeletes();
    if (!yes) {
      EXPECT_EQ(pcFileBytes(), before) << "nor does the close write it";
    }
  }
}

// A read-only window shows the access point's differing design without
// asking and writes nothing of it into the PC's file, nor does its Save.
TEST_F(RtuNetCfg, AReadOnlyOpeningLeavesThePcsFileAsItWas) {
  connect("rtunet-ap-960-3.70-netcfg-2038");
  app::session().setScreenAccess(1, 78, 99);
  savePcDesign(100);
  const QByteArray before = pcFileBytes();
  messages->clear();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  ASSERT_TRUE(f->mReadOnly);
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  EXPECT_EQ(pcFileBytes(), before);
  EXPECT_FALSE(f->SaveConfiguration(true, true));
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("This window is read-only: the network configuration was not saved.")});
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(testnet::closes(*f));
  messages->answers.clear();
  flushDeletes();
  EXPECT_EQ(pcFileBytes(), before);
}

// A close pressed while the opening reads the access point's file on a slow
// line waits for the opening's end, then closes the window; the file's
// handle is given back and nothing runs on a freed window.
TEST_F(RtuNetCfg, ACloseDuringTheOpeningClosesTheWindowWhenTheOpeningEnds) {
  connect("rtunet-ap-960-3.70-netcfg");
  QFile::remove(networkFile);
  messages->clear();
  ui::FormRef<frmRtuNetwork> pressedOn;
  bool pressed = false;
  bool openAfterPress = false;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (ui::statusBar().panelText(2) != QStringLiteral("Reading NCF from Access Point...")) return;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded()) {
        watch.stop();
        pressed = true;
        sim->setReplyDelay(150);
        pressedOn = ui::FormRef<frmRtuNetwork>(f);
        auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        if (frame) frame->close();
        else f->close();
        openAfterPress = static_cast<bool>(pressedOn) && pressedOn->isLoaded();
        return;
      }
  });
  watch.start();
  messages->queueAnswer(ui::Answer::No);
  messages->queueAnswer(ui::Answer::No);
  ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
  testui::choose(io, kNetworkRadioItem);
  watch.stop();
  sim->setReplyDelay(0);
  testwait::settle(50);
  flushDeletes();
  ASSERT_TRUE(pressed) << "the close was pressed during the read: " << shown();
  EXPECT_TRUE(openAfterPress) << "the window stays while its opening runs";
  EXPECT_FALSE(pressedOn && pressedOn->isLoaded()) << "the close is carried out when the opening ends";
  for (QWidget* w : QApplication::allWidgets()) {
    if (auto* f = dynamic_cast<frmRtuNetwork*>(w)) {
      EXPECT_FALSE(f->isLoaded());
    }
  }
  EXPECT_EQ(site->files.openFiles(), 0);
  EXPECT_EQ(pcTimeStamp(), static_cast<qint64>(kivsim::kNetCfgStamp)) << "the opening kept the design it read";
}

// Two access points of network 7 without a station name find the same
// network file on the PC: a design the program saved on the Kiv960 is asked
// about when the Kiv960L (the same radio ID, 101) opens it, naming what
// tells the two apart; the Kiv960 itself opens it without a word.
TEST_F(RtuNetCfg, AnotherAccessPointsDesignIsAskedAboutThoughItsRadioIdIsTheSame) {
  connect("rtunet-ap-960-3.70-netcfg");
  QFile::remove(networkFile);
  // The PC keeps no file: the design is rebuilt from the access point's and saved.
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  ASSERT_TRUE(QFileInfo::exists(networkFile)) << shown();
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(testnet::closes(*f));
  flushDeletes();
  const QByteArray saved = pcFileBytes();
  const auto askedAbout = [this] {
    QStringList asked;
    for (const QString& text : messages->texts())
      if (text.contains(QStringLiteral("was saved for another access point"))) asked << text;
    return asked;
  };
  // Its own access point again: nothing asked.
  messages->clear();
  f = openNetwork();
  ASSERT_TRUE(f) << shown();
  EXPECT_TRUE(askedAbout().isEmpty()) << shown();
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(testnet::closes(*f));
  for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
  flushDeletes();
  ASSERT_EQ(gViews().Count(), 0);

  // The Kiv960L, at the same address on the line, connected again.
  const quint16 port = static_cast<quint16>(gComm().TcpIpPort());
  const QString other = QStringLiteral("rtunet-ap-960l-1.50");
  const std::optional<kivsim::Persona> p = kivsim::namedPersona(other);
  ASSERT_TRUE(p);
  site.reset();
  startPersona(*p, path(QStringLiteral("kiv.mdb")));
  site = std::make_unique<kivsim::ProgramSite>(*device, *store, p, other);
  personaName = other;
  ASSERT_EQ(sim->listenTcp(port), port);
  messages->clear();
  ASSERT_TRUE(window->ConnectToKiv(0, 240, 240)) << shown();
  testwait::settle(200);
  ASSERT_TRUE(gViews().ActiveView());
  ASSERT_EQ(gViews().ActiveView()->KivType(), 15);
  ASSERT_EQ(QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                .filePath(rtunet::newNetworkFileName(
                    kNetwork, gViews().ActiveView()->ConfigData()->StationName().trimmed())),
            networkFile)
      << "the two access points find the same file";
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  f = openNetwork();
  ASSERT_TRUE(f) << shown();
  const QStringList asked = askedAbout();
  ASSERT_EQ(asked.size(), 1) << shown();
  EXPECT_TRUE(asked.front().contains(QStringLiteral(
      "was saved for another access point (device ID 101, Kiv960); this access point is device ID 101, Kiv960L.")))
      << asked.front().toStdString();
  // No: the Kiv960L starts its own design, and the Kiv960's file is kept as it was.
  EXPECT_FALSE(f->cmdButton(12).Enabled()) << shown();
  messages->queueAnswer(ui::Answer::No);
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(testnet::closes(*f));
  flushDeletes();
  EXPECT_EQ(pcFileBytes(), saved);
}

// The lock on the program's clock: another host's claim is never taken or
// given back; this host's value left after the claim ran out is renewed
// before the next exchange and given back at the close.
TEST_F(RtuNetCfg, TheCloseGivesBackOnlyThisHostsLock) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  const int point = f->state().mModuleLogical;  // the device's point of the module
  const auto lock = [&] {
    const QByteArray v = store->value(139, point, 26);
    int n = 0;
    for (int i = v.size() - 1; i >= 0; --i) n = n * 256 + static_cast<quint8>(v[i]);
    return n;
  };
  const auto setLock = [&](int value) { ASSERT_TRUE(kivsim::holdPassthruLock(*store, 6, value)); };
  ASSERT_EQ(kivsim::passthruLockPlace(*store, 6).point, point);
  // Another host holds it: nothing claimed, nothing given back.
  setLock(5 * 256 + 1);
  readDevice(*f, 2);
  EXPECT_FALSE(f->state().mPassthruLocked);
  EXPECT_EQ(lock(), 5 * 256 + 1);
  // Free: claimed with this host's address and group.
  setLock(0);
  ASSERT_TRUE(readDevice(*f, 2)) << shown();
  EXPECT_TRUE(f->state().mPassthruLocked);
  EXPECT_EQ(lock(), 3 * 256 + 1);
  // The claim runs out after 570 s of the program's clock; the access point still shows this host.
  const auto runOut = [&] {
    for (int tick = 0; tick < 19; ++tick) {
      app::advance(30000);
      app::doEvents();
    }
  };
  runOut();
  EXPECT_FALSE(f->state().mPassthruLocked);
  ASSERT_TRUE(readDevice(*f, 2)) << shown();
  EXPECT_TRUE(f->state().mPassthruLocked) << "this host's own value is renewed";
  runOut();
  ASSERT_FALSE(f->state().mPassthruLocked);
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(testnet::closes(*f));
  flushDeletes();
  EXPECT_EQ(lock(), 0) << "this host's value is given back at the close";

  // A window that found another host's claim leaves it at its close.
  frmRtuNetwork* g = openNetwork();
  ASSERT_TRUE(g);
  setLock(9 * 256 + 2);
  readDevice(*g, 2);
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(testnet::closes(*g));
  flushDeletes();
  EXPECT_EQ(lock(), 9 * 256 + 2);
}

// The lock as the exchanges with a device behind the access point claim it,
// on each access point: the claim goes out in the parameter's own type (a
// word on the flagship's module, a long on the small series), so the
// access point shows this host's address and group whole; it runs out on
// the program's clock, is renewed by the next exchange and given back at
// the close.
class RtuNetLockPersona : public RtuNetCfg, public ::testing::WithParamInterface<const char*> {};

TEST_P(RtuNetLockPersona, TheExchangesClaimRenewAndGiveBackThisHostsLock) {
  connect(GetParam());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  const int kivType = personaName.contains(QLatin1String("237")) ? 10 : 6;
  const kivsim::PassthruLockPlace at = kivsim::passthruLockPlace(*store, kivType);
  ASSERT_GE(at.point, 0);
  const kivsim::ParameterDef* def = store->parameter(at.pointType, at.parameter);
  ASSERT_TRUE(def);
  EXPECT_EQ(def->length, kivType == 10 ? 4 : 2) << "the simulator keeps the dictionary's type";
  const auto lock = [&] {
    const QByteArray v = store->value(at.pointType, at.point, at.parameter);
    qint64 n = 0;
    for (int i = v.size() - 1; i >= 0; --i) n = n * 256 + static_cast<quint8>(v[i]);
    return n;
  };
  ASSERT_TRUE(kivsim::holdPassthruLock(*store, kivType, 0));
  ASSERT_TRUE(readDevice(*f, 2)) << shown();
  EXPECT_TRUE(f->state().mPassthruLocked) << shown();
  EXPECT_EQ(lock(), 3 * 256 + 1);
  for (int tick = 0; tick < 19; ++tick) {
    app::advance(30000);
    app::doEvents();
  }
  ASSERT_FALSE(f->state().mPassthruLocked) << "the claim ran out";
  EXPECT_EQ(lock(), 3 * 256 + 1);
  ASSERT_TRUE(readDevice(*f, 2)) << shown();
  EXPECT_TRUE(f->state().mPassthruLocked) << "this host's own value is renewed";
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(testnet::closes(*f));
  flushDeletes();
  EXPECT_EQ(lock(), 0) << "this host's value is given back at the close";
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuNetLockPersona,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-237-1.90"));

// At a small main window the Module/Network tab keeps the "Imports and
// Exports" frame whole: its button shows at its full size inside the page.
TEST_F(RtuNetCfg, TheModuleTabKeepsItsImportsAndExportsButtonAtASmallWindow) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  for (const QSize size : {QSize(1000, 700), QSize(1024, 740)}) {
    SCOPED_TRACE(size.width());
    window->resize(size);
    f->SSTab().setTab(frmRtuNetwork::kModuleTab);
    testwait::settle(30);
    QWidget* page = f->SSTab().page(frmRtuNetwork::kModuleTab);
    QWidget* clear = f->cmdButton(20).widget();
    ASSERT_TRUE(clear->isVisible());
    EXPECT_GE(clear->height(), clear->minimumSizeHint().height()) << "the button is squeezed";
    const QRect shownPart = clear->visibleRegion().boundingRect();
    EXPECT_EQ(shownPart.size(), clear->size()) << "the button is cut off";
    const QPoint bottom = clear->mapTo(page, QPoint(0, clear->height()));
    EXPECT_LE(bottom.y(), page->height()) << "the button lies below the page";
  }
}

// At 1000x700 on firmware with the Stale Data Timeout row the tab's Update
// and Apply row and "Clear Imports and Exports" lie whole inside the visible
// page, and neither hides the other.
TEST_F(RtuNetCfg, TheModuleTabsButtonsLieInsideThePageAt1000x700) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  window->resize(QSize(1000, 700));
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  testwait::settle(30);
  ASSERT_TRUE(f->TextBox(27).widget()->isVisible()) << "the Stale Data Timeout row shows on 3.70";
  QWidget* page = f->SSTab().page(frmRtuNetwork::kModuleTab);
  std::vector<QRect> placed;
  for (int b : {2, 3, 20}) {
    SCOPED_TRACE(b);
    QWidget* button = f->cmdButton(b).widget();
    ASSERT_TRUE(button->isVisible());
    // Where the page scrolls, the button is brought into view as a person scrolls to it.
    for (QWidget* p = button->parentWidget(); p && p != page; p = p->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(button);
    testwait::settle(10);
    EXPECT_EQ(button->visibleRegion().boundingRect().size(), button->size()) << "the button is cut off";
    const QRect r(button->mapTo(page, QPoint(0, 0)), button->size());
    EXPECT_TRUE(page->rect().contains(r)) << "the button lies outside the page";
    for (const QRect& other : placed) EXPECT_FALSE(other.intersects(r)) << "two buttons overlap";
    placed.push_back(r);
  }
}

// Every reply 200 ms late, and the first attempt of device 2's configuration
// read answered after the link has given up on it: the retry takes that
// reply, and the retry's own reply, coming during the wait for the
// positions, is not taken for theirs (every request through the access
// point has one opcode): "Refresh Device Tree" reads the device whole.
TEST_F(RtuNetCfg, AReplyToTheRequestBeforeIsNotTakenForTheNext) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  ASSERT_GE(gComm().NumRetries(), 1);
  const int waitMs = static_cast<int>(gComm().TotalTimeoutConstant() * 1000);
  kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(*device);
  ASSERT_TRUE(net);
  bool delayed = false;
  sim->setReplyDelay(200);
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (delayed || opcode != 205 || data.size() < 3 || static_cast<std::uint8_t>(data[2]) != 6) return std::nullopt;
    delayed = true;
    return kivsim::Fault{kivsim::FaultKind::LateReply, 0, waitMs + 100, {}};
  });
  net->clearFrames();
  messages->clear();
  const bool read = readDevice(*f, 2);
  sim->setFaultChooser({});
  sim->setReplyDelay(0);
  ASSERT_TRUE(delayed);
  EXPECT_TRUE(read) << shown();
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  int configurationReads = 0;
  for (const kivsim::NetworkFrame& frame : net->frames())
    if (frame.device == 2 && frame.opcode == 6) ++configurationReads;
  EXPECT_EQ(configurationReads, 2) << "the configuration's read was tried again";
  EXPECT_EQ(f->state().mDevices[2].FirmwareVersion, QStringLiteral("3.70"));
}

// An access point that refuses the claim: nothing is held, nothing said,
// and the exchange through it goes ahead.
TEST_F(RtuNetCfg, ARefusedClaimLetsTheExchangeGoAhead) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  sim->setFaultChooser(kivsim::refusePassthruLockWrites(6));
  messages->clear();
  EXPECT_TRUE(readDevice(*f, 2)) << shown();
  EXPECT_FALSE(f->state().mPassthruLocked);
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  const kivsim::PassthruLockPlace at = kivsim::passthruLockPlace(*store, 6);
  EXPECT_EQ(store->value(at.pointType, at.point, at.parameter), QByteArray(2, '\0'));
  sim->setFaultChooser({});
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The views of the devices behind the access point, once each was read
// through it: one current at a time carries its user data points.
class RtuRemoteViews : public RtuNetCfg {
 protected:
  frmRtuNetwork* openAndRead() {
    // The access point's list names the two devices' types (a Kiv960, a Marlix 237 reported as 4).
    connect("rtunet-ap-960-3.70");
    frmRtuNetwork* f = openNetwork();
    if (!f) return nullptr;
    for (qint16 d : {2, 3})
      if (!readDevice(*f, d)) ADD_FAILURE() << "device " << d << " read: " << shown();
    messages->clear();
    return f;
  }
  static ConfigDataStore* dataOf(frmRtuNetwork* f, qint16 d) {
    const std::shared_ptr<clsView>& v = f->state().mRemoteViews[static_cast<size_t>(d)];
    return v ? v->ConfigData() : nullptr;
  }
};

TEST_F(RtuRemoteViews, OnlineOnlyTheCurrentDeviceCarriesItsUserDataPoints) {
  frmRtuNetwork* f = openAndRead();
  ASSERT_TRUE(f);
  ViewAccess* two = f->CRemoteView(2);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->KivType(), 6) << "its type from its own configuration";
  EXPECT_EQ(two->ConfigData()->StationName(), QStringLiteral("RTU 2~2~"));
  ASSERT_TRUE(dataOf(f, 2));
  EXPECT_TRUE(dataOf(f, 2)->UserDataPoints());
  ViewAccess* three = f->CRemoteView(3);
  ASSERT_TRUE(three);
  EXPECT_EQ(three->KivType(), 10);
  EXPECT_FALSE(dataOf(f, 2)->UserDataPoints()) << "the device left behind lets go of its user data points";
  EXPECT_TRUE(dataOf(f, 3)->UserDataPoints());
  EXPECT_EQ(dataOf(f, 3)->LastPointType, -99);
  EXPECT_EQ(f->CRemoteView(1), f->parentClsView().get());
  EXPECT_EQ(f->remoteDevice(), 3) << "the access point is never made current";
  EXPECT_EQ(f->CRemoteView(30), nullptr);
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  // The window's close releases the views it made, and no other.
  const int views = gViews().Count();
  messages->queueAnswer(ui::Answer::No);
  ASSERT_TRUE(testnet::closes(*f));
  flushDeletes();
  EXPECT_EQ(gViews().Count(), views);
}

// The tags of a device's points come through the access point once; asked
// again they come from the working copy; a device that does not answer gives false.
TEST_F(RtuRemoteViews, PointTagsAreReadOnceAndAFailedReadSaysFalse) {
  frmRtuNetwork* f = openAndRead();
  ASSERT_TRUE(f);
  kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(*device);
  ASSERT_TRUE(net);
  constexpr qint16 kDiscreteInputs = 101;
  net->clearFrames();
  QStringList tags;
  ASSERT_TRUE(f->GetPointTags(kDiscreteInputs, 2, 2, tags)) << shown();
  ASSERT_GE(tags.size(), 3);
  EXPECT_FALSE(tags[1].isEmpty());
  const qsizetype first = net->frames().size();
  EXPECT_GT(first, 0);
  QStringList again;
  ASSERT_TRUE(f->GetPointTags(kDiscreteInputs, 2, 2, again));
  EXPECT_EQ(net->frames().size(), first) << "the second read asks the device nothing";
  EXPECT_EQ(again.mid(1, 2), tags.mid(1, 2));
  net->silent.insert(2);
  constexpr qint16 kAnalogInputs = 103;
  QStringList none;
  EXPECT_FALSE(f->GetPointTags(kAnalogInputs, 2, 2, none));
  net->clearFaults();
}

// The network interface module of a device behind the access point, read
// each time; with the messages off a failed read gives 0, said only with them on.
TEST_F(RtuRemoteViews, TheModuleOfAnotherDeviceIsFoundOrIsZero) {
  frmRtuNetwork* f = openAndRead();
  ASSERT_TRUE(f);
  kivsim::RtuNetRemotes* net = kivsim::rtunetRemotes(*device);
  ASSERT_TRUE(net);
  EXPECT_EQ(f->ModuleLogical(1, true), f->state().mModuleLogical + 1) << "device 1's from the opening";
  const qint16 found = f->ModuleLogical(2, true);
  EXPECT_GT(found, 0) << shown();
  net->silent.insert(2);
  messages->clear();
  EXPECT_EQ(f->ModuleLogical(2, false), 0);
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  EXPECT_EQ(f->ModuleLogical(2, true), 0);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Request to read module types FAILED."))) << shown();
  net->clearFaults();
}

// The identify request: an identity below 1 (but 0, the stop) is never sent;
// a stop the access point refuses is said and the button keeps "Stop Identifying".
TEST_F(RtuRemoteViews, IdentifyRefusesNoIdentityAndKeepsAFailedStop) {
  frmRtuNetwork* f = openAndRead();
  ASSERT_TRUE(f);
  for (const double id : {-1.0, 0.5, 5e9}) {
    sim->clearRequests();
    EXPECT_FALSE(f->SendIdentify(id)) << id;
    EXPECT_TRUE(requestsOf(190).isEmpty()) << id;
  }
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testwait::settle(10);
  testui::clickCell(f->ComList(), 2);
  ASSERT_TRUE(f->cmdButton(16).Enabled());
  testui::press(*f, 16);
  ASSERT_EQ(f->cmdButton(16).Caption(), QStringLiteral("Stop Identifying")) << shown();
  // The access point refuses the stop.
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode == 190 && data.size() == 9 && data.endsWith(QByteArray(4, '\0')))
      return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
    return std::nullopt;
  });
  messages->clear();
  testui::press(*f, 16);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Request to stop identifying FAILED.")});
  EXPECT_EQ(f->cmdButton(16).Caption(), QStringLiteral("Stop Identifying"));
  sim->setFaultChooser({});
  testui::press(*f, 16);
  EXPECT_EQ(f->cmdButton(16).Caption(), QStringLiteral("&Identify"));
}

// A stop that cannot go out because the line to the access point went is
// said as a failed stop, besides the lost line, and the button keeps its caption.
TEST_F(RtuRemoteViews, AStopOnALostLineSaysItFailed) {
  frmRtuNetwork* f = openAndRead();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  testwait::settle(10);
  testui::clickCell(f->ComList(), 2);
  testui::press(*f, 16);
  ASSERT_EQ(f->cmdButton(16).Caption(), QStringLiteral("Stop Identifying")) << shown();
  messages->clear();
  sim->disconnectTcpClients();
  testwait::settle(50);
  messages->clear();
  testui::press(*f, 16);
  testwait::settleUntil([&] { return !messages->texts().isEmpty(); }, 3000);
  testwait::settle(50);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Request to stop identifying FAILED."))) << shown();
  EXPECT_EQ(f->cmdButton(16).Caption(), QStringLiteral("Stop Identifying"));
}

}  // namespace
}  // namespace shelltest
