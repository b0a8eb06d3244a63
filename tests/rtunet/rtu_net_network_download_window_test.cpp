// The RTU network window's operations on the whole network, as a person
// reaches them on a simulated access point: "&Download Changes" on the
// Design tab after the warm-start warning (first-time initialize, the
// devices' tables, net.cfg, the access point's warm start and reconnection,
// the time synchronisation), "Clear Imports and Exports" on the
// Module/Network tab and "New Template" on the Design tab.
#include "rtunet/frm_rtu_network.h"

#include "common/network_window.h"
#include "common/network_window_fixture.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include "dictionary/config_data_store.h"
#include "device/device_file_support.h"
#include "dictionary/databases.h"
#include "link/frame.h"
#include "app/clock.h"
#include "app/timer.h"
#include "ui/form_registry.h"
#include "rtunet/rtu_net_cfg_file.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_network_state.h"
#include "shell/shell_services.h"
#include "tree/frm_config_tree.h"
#include "sim_bytes.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_program_site.h"
#include "sim_refusals.h"
#include "sim_rtunet.h"
#include "sim_rtunet_discovery.h"
#include "sim_rtunet_remotes.h"
#include "ui/grid.h"
#include "ui/menu.h"
#include "ui/tab_strip.h"
#include "views/views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace shelltest {
namespace {

constexpr const char* kWarmStartWarning =
    "Output values may change due to a Warm Start after the configuration is downloaded.\r\n"
    "Take appropriate action to prevent impact to field devices.\r\n\r\nDo you want to continue?";
constexpr const char* kCompleted = "Download COMPLETED.";

// What a design holds for the test.
enum class Design {
  Unchanged,        // everything in the devices already
  OnlyRemovals,     // devices 1 and 2 each hold an export the design has removed
  NewExchange,      // device 1 exports to device 2 and back, never downloaded, nobody initialized
  DeviceThreeOnly,  // a new import into device 3 alone
  Uncommissioned,   // device 1's export is taken by device 4, whose entry is empty
  HeldNotInitialized,  // device 2 holds an import but was never initialized, and has a new export
};

// One write a device received: "T.point.P" (the device's own point, from 0).
using Writes = QStringList;

class RtuNetDownload : public NetworkWindowFixture {
 public:
  // The persona with its files (net.cfg among them) and the program online on it.
  void connect(const QString& persona) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    ASSERT_TRUE(p) << persona.toStdString();
    simulate(*p, persona, true);
    goOnline();
  }

  kivsim::RtuNetRemotes& net() const { return *kivsim::rtunetRemotes(*device); }

  frmRtuNetwork* openNetwork() { return openNetworkOn(frmRtuNetwork::kDesignTab); }

  // The station's design saved as the program saves one, for the window to open.
  void saveDesign(Design kind) {
    const std::shared_ptr<clsView> view = gViews().ActiveView();
    ASSERT_TRUE(view && view->ConfigData());
    const QString folder = QFileInfo(gTemplateDbFile()).absolutePath();
    networkFile = QDir(folder).filePath(rtunet::newNetworkFileName(7, view->ConfigData()->StationName().trimmed()));
    rtunet::RtuNetDesign d = designOf(kind, view->KivType() == 10);
    rtunet::NetConfigFile file(networkFile, gTemplateDbFile());
    // The three devices placed on the canvas: their pictures keep their Initialized marks.
    rtunet::NetConfigSaveInput input;
    input.pictures.resize(4);
    for (int n : {1, 2, 3}) input.pictures[static_cast<size_t>(n)] = {true, true, 600, 900.0f + 3000 * n};
    rtunet::WriteNetConfig(file.connection(), d, input);
    file.copyToFile();
  }

  static rtunet::RtuNetDesign designOf(Design kind, bool smallSeries) {
    rtunet::RtuNetDesign d;
    d.mNetworkId = 7;
    d.mOffline = false;
    d.resetDesign(25, 25);
    for (qint16 n : {1, 2, 3}) {
      d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
      d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
      d.mDevices[static_cast<size_t>(n)].DeviceId = 100 + n;
      d.mDevices[static_cast<size_t>(n)].Initialized =
          kind != Design::NewExchange && !(kind == Design::HeldNotInitialized && n == 2);
    }
    const QString tlp = smallSeries ? QStringLiteral("22,1,0") : QStringLiteral("98,1,1");
    const auto exportOf = [&d, &tlp](qint16 source, bool downloaded) {
      rtunet::RtuNetExportRecord& e = d.mExports.emplace_back();
      e.RtuSrc = source;
      e.ExpLogical = 1;
      e.IoTlp = tlp;
      e.ImpTag = QStringLiteral("VALUE %1").arg(source);
      e.DataId = downloaded ? 10 + source : 0;
      e.Downloaded = downloaded;
      e.Modified = !downloaded;
      return d.exportCount();
    };
    const auto importOf = [&d](qint16 exportNumber, qint16 destination, bool downloaded) {
      rtunet::RtuNetExportRecord& e = d.mExports[static_cast<size_t>(exportNumber)];
      ++e.NumImports;
      rtunet::RtuNetImportRecord& m = d.mImports.emplace_back();
      m.ExportId = exportNumber;
      m.RtuSrc = e.RtuSrc;
      m.RtuDst = destination;
      m.ImpLogical = 1;
      m.ExpLogical = e.ExpLogical;
      m.IoTlp = e.IoTlp;
      m.ImpTag = e.ImpTag;
      m.DataId = e.DataId;
      m.Downloaded = downloaded;
      m.Modified = !downloaded;
    };
    switch (kind) {
      case Design::Unchanged: importOf(exportOf(1, true), 2, true); break;
      case Design::OnlyRemovals:
        for (qint16 source : {1, 2}) {
          const qint16 e = exportOf(source, true);
          d.mExports[static_cast<size_t>(e)].Status = -1;
          d.mExports[static_cast<size_t>(e)].Modified = true;
        }
        break;
      case Design::NewExchange:
        importOf(exportOf(1, false), 2, false);
        importOf(exportOf(2, false), 1, false);
        break;
      case Design::DeviceThreeOnly: importOf(exportOf(1, true), 3, false); break;
      case Design::Uncommissioned: importOf(exportOf(1, true), 4, true); break;
      case Design::HeldNotInitialized:
        importOf(exportOf(1, true), 2, true);
        importOf(exportOf(2, false), 1, false);
        break;
    }
    return d;
  }

  // The list writes the access point took since the simulator last cleared them.
  Writes apWrites() const {
    Writes out;
    for (const QByteArray& request : requestsOf(181))
      for (const kivsim::WrittenValue& w :
           kivsim::writtenValues(request.mid(frame::kPosData, static_cast<quint8>(request[frame::kPosDataLength])), *store))
        out << QStringLiteral("%1.%2.%3").arg(w.pointType).arg(w.point).arg(w.parameter);
    return out;
  }
  // The list writes network device `n` took through the access point.
  Writes remoteWrites(int n) const {
    Writes out;
    for (const kivsim::NetworkFrame& f : net().frames()) {
      if (f.device != n || f.opcode != 181) continue;
      for (const kivsim::WrittenValue& w : kivsim::writtenValues(f.data, *net().store(n)))
        out << QStringLiteral("%1.%2.%3").arg(w.pointType).arg(w.point).arg(w.parameter);
    }
    return out;
  }

  // "&Download Changes" pressed, its warning answered `answer`.
  void pressDownload(frmRtuNetwork& f, ui::Answer answer = ui::Answer::Yes) {
    messages->answers.push_back(answer);
    testui::press(f, 12);
    testwait::settle(20);
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }
};

// --- the download, device by device ----------------------------------------------------------------

struct DownloadCase {
  const char* name;
  const char* persona;
  Design design;
  // A fault of the devices, set before the download.
  void (*fault)(RtuNetDownload& t);
  // The last message (the outcome), and one more the download must have said ("" none).
  const char* outcome;
  const char* said;
  int warmStarts;               // restarts of the access point
  bool apInitialized;           // 139.x.22 written to the access point
  bool remoteInitialized;       // asked of device 2
  bool remoteTablesWritten;     // 174 or 175 written to device 2
  // The messages allowed between the warning and the outcome besides `said`, split by '|' (none for a clean run).
  const char* allowed = "";
};
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class RtuNetDownloadCases : public RtuNetDownload, public ::testing::WithParamInterface<DownloadCase> {};

bool anyOf(const Writes& writes, const QString& pattern) {
  const QRegularExpression re(pattern);
  return std::any_of(writes.begin(), writes.end(), [&re](const QString& w) { return re.match(w).hasMatch(); });
}

TEST_P(RtuNetDownloadCases, SendsWhatTheDesignNeedsAndSaysTheOutcome) {
  const DownloadCase& c = GetParam();
  connect(QString::fromLatin1(c.persona));
  if (HasFatalFailure()) return;
  saveDesign(c.design);
  if (HasFatalFailure()) return;
  if (c.fault) c.fault(*this);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->cmdButton(12).Enabled());
  messages->clear();
  sim->clearRequests();
  net().clearFrames();
  const int restartsBefore = device->restartCount();
  pressDownload(*f);
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_EQ(messages->texts().first(), QString::fromLatin1(kWarmStartWarning));
  EXPECT_EQ(messages->texts().last(), QString::fromLatin1(c.outcome)) << shown().toStdString();
  if (*c.said) {
    EXPECT_TRUE(messages->texts().contains(QString::fromLatin1(c.said))) << shown().toStdString();
  }
  {
    QStringList allowed = QString::fromLatin1(c.allowed).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (*c.said) allowed << QString::fromLatin1(c.said);
    const QStringList between = messages->texts().mid(1, messages->texts().size() - 2);
    for (const QString& m : between) EXPECT_TRUE(allowed.contains(m)) << "unexpected: " << m.toStdString();
  }
  EXPECT_EQ(device->restartCount() - restartsBefore, c.warmStarts);
  if (QString::fromLatin1(c.outcome) == QLatin1String(kCompleted)) {
    // The access point's net.cfg holds each device's own configuration and positions, never zeros.
    rtunet::NetCfgImage image;
    QString error;
    const QByteArray bytes =
        site->files.contents(DeviceFileSupport::netConfigFolder(device->kivType()), QStringLiteral("net.cfg"));
    ASSERT_TRUE(rtunet::decodeNetCfg(bytes, image, &error)) << error.toStdString();
    ASSERT_EQ(image.devices.size(), 3u);
    for (const rtunet::NetCfgDevice& d : image.devices) {
      const kivsim::Device* own = d.DeviceId == 1 ? device.get() : net().device(d.DeviceId);
      ASSERT_TRUE(own) << d.DeviceId;
      ASSERT_GT(d.Config.size(), 24) << d.DeviceId;
      EXPECT_EQ(static_cast<quint8>(d.Config[24]), own->kivType()) << "device " << d.DeviceId;
      EXPECT_NE(d.Position.count('\0'), d.Position.size()) << "device " << d.DeviceId << " positions are zeros";
    }
  }
  const Writes ap = apWrites();
  EXPECT_EQ(anyOf(ap, QStringLiteral("^(139|20)\\.\\d+\\.22$")), c.apInitialized) << ap.join(' ').toStdString();
  const Writes two = remoteWrites(2);
  EXPECT_EQ(anyOf(two, QStringLiteral("^(139|20)\\.\\d+\\.22$")), c.remoteInitialized) << two.join(' ').toStdString();
  EXPECT_EQ(anyOf(two, QStringLiteral("^17[45]\\.")), c.remoteTablesWritten) << two.join(' ').toStdString();
  // The network's clocks are synchronised at the end, whatever came before.
  EXPECT_TRUE(anyOf(ap, QStringLiteral("^139\\.\\d+\\.24$")) || anyOf(ap, QStringLiteral("^95\\.0\\.1$")) ||
              f->parentClsView()->KivType() == 10)
      << ap.join(' ').toStdString();
  // The progress panel is hidden again, the outcome left in its label.
  ASSERT_TRUE(f->progressPanel());
  EXPECT_FALSE(f->progressPanel()->isVisible());
  EXPECT_EQ(f->progressPanel()->findChild<QLabel*>(QStringLiteral("lbProgress"))->text(),
            QString::fromLatin1(c.outcome).section(QStringLiteral("\r\n"), 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Designs, RtuNetDownloadCases,
    ::testing::Values(
        // Nothing changed: no device is written, net.cfg and the clocks only.
        DownloadCase{"NothingChanged", "rtunet-ap-960l-1.50", Design::Unchanged, nullptr, kCompleted, "", 0, false,
                     false, false},
        // Removals only: the deletions are written, device 2 is warm-started
        // through the access point, and the access point at the end.
        DownloadCase{"OnlyRemovals", "rtunet-ap-960l-1.50", Design::OnlyRemovals, nullptr, kCompleted, "", 1, false,
                     false, true},
        // First time: both devices initialized before their tables are written.
        DownloadCase{"FirstTimeInitializesEachDevice", "rtunet-ap-960l-1.50", Design::NewExchange, nullptr,
                     kCompleted, "", 1, true, true, true},
        // A refused initialize: said, and nothing written to that device.
        DownloadCase{"RefusedInitializeWritesNothing", "rtunet-ap-960l-1.50", Design::NewExchange,
                     [](RtuNetDownload& t) { t.net().refuseInitialize.insert(2); },
                     "Download to one or more devices FAILED.\r\nDevice 2 - RTU 2",
                     "Request to initialize imports and exports for device 2 - RTU 2 FAILED.", 1, true, true, false},
        // The destination's entry is empty: its import goes, and the export
        // no import takes any more is deleted in its source.
        DownloadCase{"UncommissionedDestinationIsRemoved", "rtunet-ap-960l-1.50", Design::Uncommissioned, nullptr,
                     kCompleted, "", 1, false, false, false},
        // The Marlix 237 access point: its warm start is polled until it answers.
        DownloadCase{"SmallSeriesWarmStartIsPolled", "rtunet-ap-237-1.90", Design::OnlyRemovals,
                     [](RtuNetDownload& t) { t.device->setRestartSilence(3); }, kCompleted, "", 1, false, false, true},
        // Each fault of the access point's restart is said and fails the download.
        DownloadCase{"WarmStartRefused", "rtunet-ap-960l-1.50", Design::OnlyRemovals,
                     [](RtuNetDownload& t) { t.sim->setFaultChooser(kivsim::refuseParameterWrites(91, 26)); },
                     "Download to one or more devices FAILED.\r\nDevice 1 - RTU 1: warm start",
                     "Warm Start request to device 1 FAILED.", 0, false, false, true},
        DownloadCase{"ReconnectRefused", "rtunet-ap-960l-1.50", Design::OnlyRemovals,
                     [](RtuNetDownload& t) { t.device->refuseLoginsAfterRestart(21); },
                     "Download to one or more devices FAILED.\r\nDevice 1 - RTU 1: reconnect",
                     "Reconnect to device 1 FAILED.", 1, false, false, true,
                     "Login failed:  Operator ID and/or Password is incorrect. "},
        // A device behind the access point that refuses its warm start fails the download by name.
        DownloadCase{"RemoteWarmStartRefused", "rtunet-ap-960l-1.50", Design::OnlyRemovals,
                     [](RtuNetDownload& t) { t.net().refuseWarmStart.insert(2); },
                     "Download to one or more devices FAILED.\r\nDevice 2 - RTU 2",
                     "Send Warm Start request to device 2 FAILED.", 1, false, false, true},
        DownloadCase{"AccessPointInitializeRefused", "rtunet-ap-960l-1.50", Design::NewExchange,
                     [](RtuNetDownload& t) { t.sim->setFaultChooser(kivsim::refuseParameterWrites(139, 22)); },
                     "Download to one or more devices FAILED.\r\nDevice 1 - RTU 1",
                     "Request to initialize imports and exports for device 1 - RTU 1 FAILED.", 0, true, true, true}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

// --- what the download refuses before anything is sent -------------------------------------------

// A device on the design whose configuration net.cfg needs and cannot have:
// the download refuses in one message that names it and what to do, and no
// device is written, no warm start runs and net.cfg is left alone.
struct RefusalCase {
  const char* name;
  const char* persona;
  // Set before the window opens, or (`afterOpening`) once it is open.
  void (*fault)(RtuNetDownload& t);
  bool afterOpening;
  const char* device;  // the line of the message that names the device
  bool warned;         // the warm-start warning came first (the device is read after it)
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RtuNetDownloadRefused : public RtuNetDownload, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RtuNetDownloadRefused, BeforeAnythingIsSent) {
  const RefusalCase& c = GetParam();
  connect(QString::fromLatin1(c.persona));
  if (HasFatalFailure()) return;
  // Devices 1 and 2 exchange a value never downloaded; device 3 is on the design too.
  saveDesign(Design::NewExchange);
  if (HasFatalFailure()) return;
  if (c.fault && !c.afterOpening) c.fault(*this);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  if (c.fault && c.afterOpening) c.fault(*this);
  ASSERT_TRUE(f->cmdButton(12).Enabled());
  messages->clear();
  sim->clearRequests();
  net().clearFrames();
  const int restartsBefore = device->restartCount();
  if (c.warned) messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 12);
  testwait::settle(20);
  const QString refusal = QStringLiteral(
                              "Nothing was downloaded: the network configuration file net.cfg holds the configuration "
                              "of every device on the design, and these could not be read:\r\n") +
                          QString::fromLatin1(c.device);
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_EQ(messages->texts().last(), refusal) << shown().toStdString();
  EXPECT_EQ(messages->texts().first() == QString::fromLatin1(kWarmStartWarning), c.warned) << shown().toStdString();
  for (const QString& m : messages->texts()) EXPECT_FALSE(m.contains(QStringLiteral("Download to one or more")));
  // Nothing reached a device: no table, no initialize, no warm start, no file, no clock.
  const Writes ap = apWrites();
  EXPECT_FALSE(anyOf(ap, QStringLiteral("^(17[45]\\.|(139|20)\\.\\d+\\.(22|24)$)"))) << ap.join(' ').toStdString();
  for (int n : {2, 3}) EXPECT_TRUE(remoteWrites(n).isEmpty()) << n << ": " << remoteWrites(n).join(' ').toStdString();
  EXPECT_EQ(device->restartCount(), restartsBefore);
  EXPECT_TRUE(requestsOf(203).isEmpty()) << "net.cfg was not opened";
  // The changes wait for the next download.
  EXPECT_TRUE(f->cmdButton(12).Enabled());
  EXPECT_TRUE(f->state().mExports[1].Modified);
  ASSERT_TRUE(f->progressPanel());
  EXPECT_FALSE(f->progressPanel()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, RtuNetDownloadRefused,
    ::testing::Values(
        // Device 3's entry is free on this access point: it stands on the design without a radio.
        RefusalCase{"WithoutARadio", "rtunet-ap-960-3.70-fewer", nullptr, false,
                    "Device 3 - RTU 3: it has no radio in this network; commission it on the Commission tab, or "
                    "delete its picture from the design.",
                    false},
        RefusalCase{"CommunicationFailed", "rtunet-ap-960-3.70", nullptr, false,
                    "Device 3 - RTU 3: its communication has failed; download again once the access point reaches it.",
                    false},
        RefusalCase{"BeingCommissioned", "rtunet-ap-960l-1.50",
                    [](RtuNetDownload& t) { t.store->setValue(173, 2, 8, QByteArray(1, '\1')); }, false,
                    "Device 3 - RTU 3: it is being commissioned; download again once its commissioning has ended.",
                    false},
        // Device 3 answered while the window opened and is silent now: it is read after the warning.
        RefusalCase{"SilentAtTheDownload", "rtunet-ap-960l-1.50", [](RtuNetDownload& t) { t.net().silent.insert(3); },
                    true,
                    "Device 3 - RTU 3: it did not answer; check that it is powered and within reach of the access "
                    "point, then download again.",
                    true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Yes to the close question runs the button's download: a download that
// cannot be carried out says so, hides the progress and keeps the window.
TEST_F(RtuNetDownload, TheCloseQuestionsFailedDownloadKeepsTheWindow) {
  connect(QStringLiteral("rtunet-ap-960-3.70"));
  saveDesign(Design::DeviceThreeOnly);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  QPointer<frmRtuNetwork> window(f);
  // The person moves device 3's picture: the window counts the change itself.
  ASSERT_TRUE(testnet::dragPicture(*f, 3, 40));
  ASSERT_TRUE(f->state().mDesignChanged) << "a moved picture is a change of the design";
  messages->clear();
  messages->answers.push_back(ui::Answer::Yes);  // download the changes
  testnet::closeBox(*f);
  testwait::settle(20);
  ASSERT_TRUE(window) << shown().toStdString();
  ASSERT_FALSE(messages->texts().isEmpty());
  // Device 3's link has failed: refused before the warm start is asked about.
  EXPECT_EQ(messages->texts().size(), 2) << shown().toStdString();
  EXPECT_EQ(messages->texts().last(),
            QStringLiteral("Nothing was downloaded: the network configuration file net.cfg holds the configuration of "
                           "every device on the design, and these could not be read:\r\nDevice 3 - RTU 3: its "
                           "communication has failed; download again once the access point reaches it."))
      << shown().toStdString();
  ASSERT_TRUE(f->progressPanel());
  EXPECT_FALSE(f->progressPanel()->isVisible());
  f->state().mDesignChanged = false;
}

// No to the warning: nothing is sent, the changes wait.
TEST_F(RtuNetDownload, NoToTheWarningSendsNothing) {
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::NewExchange);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  messages->clear();
  sim->clearRequests();
  net().clearFrames();
  pressDownload(*f, ui::Answer::No);
  EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(kWarmStartWarning)});
  EXPECT_TRUE(apWrites().isEmpty());
  EXPECT_TRUE(net().frames().isEmpty());
  EXPECT_TRUE(f->cmdButton(12).Enabled());
}

// The design after the first-time download: every device initialized once,
// the exchange downloaded; a second download initializes nobody again.
TEST_F(RtuNetDownload, InitializeIsSentOnceADevice) {
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::NewExchange);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  pressDownload(*f);
  ASSERT_EQ(messages->texts().last(), QString::fromLatin1(kCompleted)) << shown().toStdString();
  EXPECT_TRUE(f->state().mDevices[1].Initialized);
  EXPECT_TRUE(f->state().mDevices[2].Initialized);
  EXPECT_FALSE(f->state().mDevices[3].Initialized) << "device 3 had nothing to take";
  for (qint16 m : {1, 2}) EXPECT_TRUE(f->state().mImports[static_cast<size_t>(m)].Downloaded) << m;
  // The device's export entry holds the data ID the design gave it.
  EXPECT_EQ(kivsim::numberOf(net().store(2)->value(174, 0, 3)), f->state().mExports[2].DataId);
  // The uncommissioned import rule touched nothing here.
  EXPECT_EQ(f->state().mExports[1].NumImports, 1);
}

// A design just downloaded opens with nothing to send: "&Download Changes"
// waits for a change, whether the design comes from the PC's file or is
// read back from the access point's own.
TEST_F(RtuNetDownload, ADesignJustDownloadedOpensWithNothingToSend) {
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::NewExchange);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->cmdButton(12).Enabled()) << "the new exchange waits for its download";
  pressDownload(*f);
  ASSERT_EQ(messages->texts().last(), QString::fromLatin1(kCompleted)) << shown().toStdString();
  EXPECT_FALSE(f->cmdButton(12).Enabled());
  testnet::closeBox(*f);
  flushDeletes();
  ASSERT_TRUE(testnet::openNetworkWindows().empty()) << shown().toStdString();
  for (const bool readBack : {false, true}) {
    SCOPED_TRACE(readBack ? "read back from the access point" : "the PC's file");
    if (readBack) {
      ASSERT_TRUE(QFile::remove(networkFile));
    }
    messages->clear();
    f = openNetwork();
    ASSERT_TRUE(f) << shown().toStdString();
    EXPECT_EQ(f->state().importCount(), 2) << "the design is the one downloaded";
    EXPECT_FALSE(f->cmdButton(12).Enabled()) << "nothing is to be sent";
    EXPECT_TRUE(messages->texts().isEmpty()) << shown().toStdString();
    testnet::closeBox(*f);
    flushDeletes();
  }
}

// The first initialize of a device empties its tables: what it held of the
// design goes again in the same batch, under the data ID it had.
TEST_F(RtuNetDownload, AFirstInitializeResendsWhatTheDeviceHeld) {
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::HeldNotInitialized);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  // What the device holds before: the import of device 1's value.
  net().store(2)->setValue(175, 0, 2, QByteArray::fromHex("0b000000"));
  pressDownload(*f);
  ASSERT_EQ(messages->texts().last(), QString::fromLatin1(kCompleted)) << shown().toStdString();
  EXPECT_EQ(kivsim::numberOf(net().store(2)->value(175, 0, 2)), 11) << "device 2's import was written again";
  EXPECT_TRUE(f->state().mImports[1].Downloaded);
  EXPECT_FALSE(f->state().mImports[1].Modified);
  EXPECT_EQ(f->state().mImports[1].DataId, 11);
}

// --- Clear Imports and Exports ---------------------------------------------------------------------

struct ClearCase {
  const char* name;
  void (*fault)(RtuNetDownload& t);
  ui::Answer answer;
  const char* said;
  bool cleared;
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class RtuNetClear : public RtuNetDownload, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(RtuNetClear, AsksThenClearsTheAccessPointsTables) {
  const ClearCase& c = GetParam();
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::Unchanged);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  testwait::settle(10);
  if (c.fault) c.fault(*this);
  messages->clear();
  sim->clearRequests();
  messages->answers.push_back(c.answer);
  testui::press(*f, 20);
  testwait::settle(10);
  const QStringList said = messages->texts();
  ASSERT_FALSE(said.isEmpty());
  EXPECT_EQ(said.last(), QString::fromLatin1(c.said)) << shown().toStdString();
  EXPECT_EQ(anyOf(apWrites(), QStringLiteral("^139\\.\\d+\\.22$")), c.cleared || c.fault != nullptr);
  // The access point's entries of the design go again with the next download.
  EXPECT_EQ(f->state().mExports[1].Modified, c.cleared);
  EXPECT_EQ(f->state().mExports[1].Downloaded, !c.cleared);
  EXPECT_EQ(f->state().mImports[1].Modified, false) << "device 2's import is in device 2";
  sim->setFaultChooser({});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RtuNetClear,
    ::testing::Values(ClearCase{"Yes", nullptr, ui::Answer::Yes, "Clearing imports and exports successfuly.", true},
                      ClearCase{"No", nullptr, ui::Answer::No,
                                "This returns all imports & exports to for this device to factory default values.\r\n\r\n"
                                "Caution: This action cancels all imports & exports for this device. This will affect "
                                "imports to other units on the RTU network until you define new imports & exports for "
                                "this device.\r\n\r\nDo you want to continue?",
                                false},
                      ClearCase{"Refused",
                                [](RtuNetDownload& t) { t.sim->setFaultChooser(kivsim::refuseParameterWrites(139, 22)); },
                                ui::Answer::Yes, "Clearing imports and exports FAILED.", false}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

// After Clear the next download sends the access point's export again.
TEST_F(RtuNetDownload, ADownloadAfterClearResendsTheAccessPointsEntries) {
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::Unchanged);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  testwait::settle(10);
  messages->answers.push_back(ui::Answer::Yes);
  testui::press(*f, 20);
  testwait::settle(10);
  ASSERT_FALSE(messages->texts().isEmpty());
  ASSERT_EQ(messages->texts().last(), QStringLiteral("Clearing imports and exports successfuly."));
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  testwait::settle(10);
  ASSERT_TRUE(f->cmdButton(12).Enabled());
  sim->clearRequests();
  messages->clear();
  pressDownload(*f);
  EXPECT_EQ(messages->texts().last(), QString::fromLatin1(kCompleted)) << shown().toStdString();
  EXPECT_TRUE(anyOf(apWrites(), QStringLiteral("^174\\.0\\.")));
  EXPECT_EQ(kivsim::numberOf(store->value(174, 0, 3)), f->state().mExports[1].DataId);
  EXPECT_NE(f->state().mExports[1].DataId, 0);
}

// --- New Template -----------------------------------------------------------------------------------

class RtuNetTemplate : public RtuNetDownload {
 protected:
  // A template the program saved: device 2 exports to device 3.
  QString saveTemplate() {
    const QString file = scratch.filePath(QStringLiteral("N9D-V-Template.ncf"));
    rtunet::RtuNetDesign d = designOf(Design::NewExchange, false);
    d.mNetworkId = 9;
    d.mImports[1].RtuDst = 3;
    d.mImports[2].RtuDst = 3;
    rtunet::NetConfigFile work(file, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, {});
    work.copyToFile();
    return file;
  }
  // "New Template" pressed, its warning answered `answer` and `chosen` picked
  // in the file dialog; the information box that may follow is closed.
  void pressNewTemplate(frmRtuNetwork& f, ui::Answer answer, const QString& chosen) {
    messages->answers.push_back(answer);
    messages->fileNames.push_back(chosen);
    // The watch outlives this call in the timer it left: it holds what it reads.
    auto pressing = std::make_shared<bool>(true);
    auto shown = std::make_shared<bool>(false);
    auto closeNotice = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> again = closeNotice;
    *closeNotice = [pressing, shown, again] {
      if (!*pressing) return;
      if (ui::Form* box = ui::loadedFormAs<ui::Form>(QStringLiteral("frmInformationBox"))) {
        *shown = true;
        box->Unload();
      }
      if (const auto next = again.lock()) app::singleShot(20, *next);
    };
    app::singleShot(20, *closeNotice);
    testui::press(f, 21);
    *pressing = false;
    noticeShown = *shown;
    testwait::settle(40);
  }
  bool noticeShown = false;
  bool decommissioned(int entry) const { return kivsim::numberOf(store->value(173, entry, 14).left(1)) == 0; }
  QTemporaryDir scratch;
};

TEST_F(RtuNetTemplate, YesDecommissionsTheRemoteDevicesAndLoadsTheTemplate) {
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::Unchanged);
  const QString chosen = saveTemplate();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->cmdButton(21).Enabled());
  messages->clear();
  pressNewTemplate(*f, ui::Answer::Yes, chosen);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("WARNING"));
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_EQ(messages->fileDialogs[0].title, QStringLiteral("Select Template File"));
  EXPECT_EQ(messages->fileDialogs[0].filter, QStringLiteral("Network Configuration File (*.ncf)"));
  EXPECT_TRUE(decommissioned(1));
  EXPECT_TRUE(decommissioned(2));
  EXPECT_FALSE(decommissioned(0));
  // The template's exchange, every item to be downloaded, every device to be initialized.
  const rtunet::RtuNetworkState& s = f->state();
  ASSERT_EQ(s.importCount(), 2) << shown().toStdString();
  for (qint16 m : {1, 2}) {
    EXPECT_TRUE(s.mImports[static_cast<size_t>(m)].Modified);
    EXPECT_FALSE(s.mImports[static_cast<size_t>(m)].Downloaded);
    EXPECT_EQ(s.mImports[static_cast<size_t>(m)].RtuDst, 3);
  }
  for (qint16 d = 1; d <= s.deviceCount(); ++d) {
    EXPECT_FALSE(s.mDevices[static_cast<size_t>(d)].Initialized) << d;
    EXPECT_EQ(s.mDevices[static_cast<size_t>(d)].NetworkId, 7) << d;
  }
  EXPECT_TRUE(f->cmdButton(12).Enabled());
  // The PC's file is the old design's until a save.
  db::Connection pc(networkFile, db::OpenMode::ReadOnly);
  EXPECT_EQ(pc.scalar(QStringLiteral("SELECT count(*) FROM tRtuNetImport WHERE RtuDst = 3")).toLongLong(), 0);
  EXPECT_TRUE(noticeShown) << "the information box of topic 78 follows the template";
}

struct TemplateRefusal {
  const char* name;
  ui::Answer answer;
  int chosen;  // 0 Cancel, 1 a text file, 2 a database without the design's tables, 3 the template
  void (*fault)(RtuNetDownload& t);
  const char* said;  // the last message ("" none after the warning)
};
void PrintTo(const TemplateRefusal& c, std::ostream* os) { *os << c.name; }

class RtuNetTemplateRefusal : public RtuNetTemplate, public ::testing::WithParamInterface<TemplateRefusal> {};

// Each of these leaves the design, the working copy and every device's
// commissioning as they were (a refused decommission: the others go).
TEST_P(RtuNetTemplateRefusal, ChangesNothing) {
  const TemplateRefusal& c = GetParam();
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::Unchanged);
  QString chosen;
  if (c.chosen == 1) {
    chosen = scratch.filePath(QStringLiteral("notes.ncf"));
    QFile text(chosen);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database\n");
  } else if (c.chosen == 2) {
    chosen = scratch.filePath(QStringLiteral("other.ncf"));
    db::Connection other(chosen, db::OpenMode::Create);
    other.execute(QStringLiteral("CREATE TABLE tConfigData (PointType INTEGER)"));
  } else if (c.chosen == 3) {
    chosen = saveTemplate();
  }
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  if (c.fault) c.fault(*this);
  messages->clear();
  pressNewTemplate(*f, c.answer, chosen);
  if (*c.said) {
    ASSERT_FALSE(messages->texts().isEmpty());
    EXPECT_TRUE(messages->texts().last().startsWith(QString::fromLatin1(c.said))) << shown().toStdString();
  }
  // The old design: device 1's export to device 2.
  EXPECT_EQ(f->state().importCount(), 1);
  EXPECT_EQ(f->state().mImports[1].RtuDst, 2);
  EXPECT_FALSE(decommissioned(0));
  if (!c.fault) {
    EXPECT_FALSE(decommissioned(1));
    EXPECT_FALSE(decommissioned(2));
  }
  sim->setFaultChooser({});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtuNetTemplateRefusal,
    ::testing::Values(
        TemplateRefusal{"NoToTheWarning", ui::Answer::No, 3, nullptr, ""},
        TemplateRefusal{"CancelInTheDialog", ui::Answer::Yes, 0, nullptr, ""},
        TemplateRefusal{"NotADatabase", ui::Answer::Yes, 1, nullptr, "The file "},
        TemplateRefusal{"NoNetworkTables", ui::Answer::Yes, 2, nullptr, "The file "},
        TemplateRefusal{"RefusedDecommission", ui::Answer::Yes, 3,
                        [](RtuNetDownload& t) { t.sim->setFaultChooser(kivsim::refuseParameterWrites(173, 14)); },
                        "The template was not applied: device 2, 3 could not be decommissioned"}),
    [](const ::testing::TestParamInfo<TemplateRefusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// A new network (no file on the PC, no remote device commissioned) is
// offered a template when the window opens; the template's design comes in
// marked for the first download.
struct OpeningCase {
  const char* name;
  ui::Answer answer;
  bool chooseFile;
  int imports;
};
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class RtuNetOpeningTemplate : public RtuNetTemplate, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(RtuNetOpeningTemplate, TakesTheChosenTemplate) {
  const OpeningCase& c = GetParam();
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  if (HasFatalFailure()) return;
  for (int entry : {1, 2}) store->setValue(173, entry, 14, QByteArray(1, '\0'));
  const QString chosen = saveTemplate();
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  networkFile = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                    .filePath(rtunet::newNetworkFileName(7, view->ConfigData()->StationName().trimmed()));
  ASSERT_FALSE(QFileInfo::exists(networkFile));
  messages->clear();
  messages->answers.push_back(c.answer);
  if (c.chooseFile) messages->fileNames.push_back(chosen);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ASSERT_FALSE(messages->messages.empty());
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("New Network 7"));
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("Do you want to use an existing Network Configuration File\r\n"
                                                       "as a template for the design of new Network 7?"));
  EXPECT_EQ(messages->fileDialogs.size(), c.answer == ui::Answer::Yes ? 1u : 0u);
  const rtunet::RtuNetworkState& s = f->state();
  EXPECT_EQ(s.importCount(), c.imports);
  for (qint16 m = 1; m <= s.importCount(); ++m) {
    EXPECT_TRUE(s.mImports[static_cast<size_t>(m)].Modified) << m;
    EXPECT_FALSE(s.mImports[static_cast<size_t>(m)].Downloaded) << m;
  }
  EXPECT_EQ(f->cmdButton(12).Enabled(), c.imports > 0);
  EXPECT_FALSE(QFileInfo::exists(networkFile)) << "the PC's file is written by the first save or download";
}

INSTANTIATE_TEST_SUITE_P(Answers, RtuNetOpeningTemplate,
                         ::testing::Values(OpeningCase{"Yes", ui::Answer::Yes, true, 2},
                                           OpeningCase{"CancelInTheDialog", ui::Answer::Yes, false, 0},
                                           OpeningCase{"No", ui::Answer::No, false, 0}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// Pictures for review (written only when asked for): the Design tab while the
// download waits for the access point's warm start, its progress panel in
// front, and the Module/Network tab with its Clear button.
TEST_F(RtuNetDownload, RenderOfTheDownloadUnderWay) {
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::NewExchange);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  if (QWidget* sub = f->parentWidget()) sub->resize(1420, 840);
  f->resize(1400, 800);
  testwait::settle(20);
  QImage during;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, f, [&] {
    QLabel* label = f->progressPanel() ? f->progressPanel()->findChild<QLabel*>(QStringLiteral("lbProgress")) : nullptr;
    if (during.isNull() && label && label->text() == QStringLiteral("Waiting for Warm-Start to complete..."))
      during = f->grab().toImage();
  });
  watch.start();
  pressDownload(*f);
  watch.stop();
  ASSERT_FALSE(during.isNull()) << "the download never waited for the warm start";
  testui::savePagesSideBySide({QPixmap::fromImage(during)}, QStringLiteral("rtu-network-download-warm-start.png"));
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  testwait::settle(20);
  EXPECT_TRUE(f->cmdButton(20).Visible());
  testui::savePagesSideBySide({f->grab()}, QStringLiteral("rtu-network-module-clear.png"));
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// Without a network module found nothing is written to point 0: Clear says so.
TEST_F(RtuNetDownload, ClearWithoutANetworkModuleWritesNothing) {
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  // No point of the module's type is a network radio module.
  for (int point = 0; point < device->numPoints(139); ++point) store->setValue(139, point, 0, QByteArray(1, '\0'));
  frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window, 50);
  if (!f) GTEST_SKIP() << "the window opens only on a device with its radio module";
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  testwait::settle(10);
  messages->clear();
  sim->clearRequests();
  testui::press(*f, 20);
  testwait::settle(10);
  EXPECT_FALSE(anyOf(apWrites(), QStringLiteral("^139\\.")));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral(
                                   "No network interface module was found on this device: its imports and exports were "
                                   "not cleared.")});
}

// The number of remote devices decommissioned for a template: none, the
// persona's two, or three; one wait for all of them.
class RtuNetTemplateDevices : public RtuNetTemplate, public ::testing::WithParamInterface<int> {};

TEST_P(RtuNetTemplateDevices, DecommissionsEachCommissionedRemoteDeviceOnce) {
  const int remotes = GetParam();
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::Unchanged);
  const QString chosen = saveTemplate();
  const std::vector<int> entries{1, 2, 3};
  for (int i = 0; i < 3; ++i) store->setValue(173, entries[static_cast<size_t>(i)], 14, QByteArray(1, i < remotes ? '\1' : '\0'));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  messages->clear();
  sim->clearRequests();
  const qint64 before = app::msecs();
  pressNewTemplate(*f, ui::Answer::Yes, chosen);
  const qint64 took = app::msecs() - before;
  const Writes writes = apWrites();
  const qsizetype decommissions =
      std::count_if(writes.begin(), writes.end(), [](const QString& w) { return w.startsWith(QStringLiteral("173.")); });
  EXPECT_EQ(decommissions, remotes) << writes.join(' ').toStdString();
  for (int i = 0; i < remotes; ++i) EXPECT_TRUE(decommissioned(entries[static_cast<size_t>(i)])) << i;
  EXPECT_FALSE(decommissioned(0));
  if (remotes == 0) {
    EXPECT_LT(took, 5000) << "no decommission, no wait";
  } else {
    EXPECT_GE(took, 5000);
  }
  EXPECT_EQ(f->state().importCount(), 2) << "the template's design is loaded in every case";
}

INSTANTIATE_TEST_SUITE_P(Remotes, RtuNetTemplateDevices, ::testing::Values(0, 2, 3));

// Each remote device's tables are emptied while it is still in the network,
// then it is decommissioned: the initialize reaches it before its entry goes.
// A refusal for device 3 alone leaves device 2 decommissioned and out of the
// design, device 3 with its imports, and a message that names both.
struct TemplateOrderCase {
  const char* name;
  bool refuseThree;
};
void PrintTo(const TemplateOrderCase& c, std::ostream* os) { *os << c.name; }
class RtuNetTemplateOrder : public RtuNetTemplate, public ::testing::WithParamInterface<TemplateOrderCase> {};

TEST_P(RtuNetTemplateOrder, InitializesEachDeviceBeforeItsDecommission) {
  const TemplateOrderCase& c = GetParam();
  connect(QStringLiteral("rtunet-ap-960l-1.50"));
  saveDesign(Design::NewExchange);
  const QString chosen = saveTemplate();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  // A download first: it reads the remote devices the template then empties.
  pressDownload(*f);
  ASSERT_EQ(messages->texts().last(), QString::fromLatin1(kCompleted)) << shown().toStdString();
  auto order = std::make_shared<QStringList>();
  // Device 3's entry is the list's point 2.
  const kivsim::Simulator::FaultChooser refusal =
      c.refuseThree ? kivsim::Simulator::FaultChooser([](std::uint8_t opcode, const QByteArray& data)
                                                          -> std::optional<kivsim::Fault> {
        if (opcode != 181 || data.size() < 4 || quint8(data[1]) != 173 || quint8(data[2]) != 2 || quint8(data[3]) != 14)
          return std::nullopt;
        kivsim::Fault f;
        f.kind = kivsim::FaultKind::ErrorReply;
        f.errorCode = 3;
        return f;
      })
                    : kivsim::Simulator::FaultChooser{};
  sim->setFaultChooser(kivsim::watching(
      [order](std::uint8_t opcode, const QByteArray& data) {
        const auto at = [&data](int i) { return i < data.size() ? static_cast<int>(static_cast<quint8>(data[i])) : -1; };
        if (opcode == 205 && at(2) == 181 && (at(5) == 139 || at(5) == 20) && at(7) == 22)
          *order << QStringLiteral("initialize %1").arg(at(1));
        if (opcode == 181 && at(1) == 173 && at(3) == 14) *order << QStringLiteral("decommission %1").arg(at(2) + 1);
      },
      refusal));
  messages->clear();
  pressNewTemplate(*f, ui::Answer::Yes, chosen);
  sim->setFaultChooser({});
  EXPECT_EQ(*order, (QStringList{QStringLiteral("initialize 2"), QStringLiteral("decommission 2"),
                                 QStringLiteral("initialize 3"), QStringLiteral("decommission 3")}))
      << shown().toStdString();
  EXPECT_TRUE(decommissioned(1));
  EXPECT_EQ(decommissioned(2), !c.refuseThree);
  if (!c.refuseThree) {
    EXPECT_EQ(f->state().importCount(), 2) << "the template is loaded";
    return;
  }
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_EQ(messages->texts().last(),
            QStringLiteral("The template was not applied: device 3 could not be decommissioned and keeps its imports "
                           "and exports.\r\nDevice 2 was decommissioned and left the design.\r\nDecommission it, "
                           "then choose New Template again."));
  const rtunet::RtuNetworkState& s = f->state();
  EXPECT_EQ(s.mDevices[2].Commissioned, 0);
  EXPECT_EQ(s.mDevices[3].Commissioned, 1);
  for (qint16 m = 1; m <= s.importCount(); ++m) {
    if (s.mImports[static_cast<size_t>(m)].Status == 0) {
      EXPECT_NE(s.mImports[static_cast<size_t>(m)].RtuDst, 2) << "device 2 left the design";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RtuNetTemplateOrder,
                         ::testing::Values(TemplateOrderCase{"AllTaken", false},
                                           TemplateOrderCase{"DeviceThreeRefused", true}),
                         [](const ::testing::TestParamInfo<TemplateOrderCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace shelltest

// --- a close while a network job runs -----------------------------------------------------------

namespace shelltest {
namespace {

// The network job under way, and the close the person asks for meanwhile:
// the first four and a commissioning during one of their requests; a device
// of the list that shows itself and an Auto Scan between its ticks once they
// are so; the window's opening during a request once the window shows.
enum class Job { Download, Discovery, ListUpdate, AutoScan, Identify, ScanBetweenTicks, Commission, Opening };
enum class CloseOf { Program, View, Window };

struct CloseCase {
  const char* name;
  Job job;
  CloseOf close;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class RtuNetCloseDuringJob : public RtuNetDownload, public ::testing::WithParamInterface<CloseCase> {
 protected:
  // The access point as a person finds it for the job: a discovery that
  // runs until stopped, a design with an exchange to download.
  void connectFor(Job job) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("rtunet-ap-960l-1.50"));
    ASSERT_TRUE(p);
    if (job == Job::Discovery) p->rtunetDiscovery = static_cast<int>(kivsim::RtuNetDiscovery::NeverEnds);
    simulate(*p, QStringLiteral("rtunet-ap-960l-1.50"), true);
    goOnline();
    // The download has an exchange to send; the other jobs meet a design
    // without changes, whose close asks nothing.
    saveDesign(job == Job::Download ? Design::NewExchange : Design::Unchanged);
  }

  // The close as the person asks for it: the main window's close (Alt+F4),
  // the view's tree window's close box, the network window's close box.
  void askClose(CloseOf close, frmRtuNetwork* f) {
    switch (close) {
      case CloseOf::Program: window->close(); break;
      case CloseOf::View: {
        const std::shared_ptr<clsView> view = gViews().Count() > 0 ? gViews().NewEnum().front() : nullptr;
        auto* tree = view ? dynamic_cast<frmConfigTree*>(view->ConfigTree().get()) : nullptr;
        ASSERT_TRUE(tree);
        tree->window()->close();
        break;
      }
      case CloseOf::Window:
        if (QWidget* frame = f->parentWidget()) frame->close();
        else f->close();
        break;
    }
  }
};

TEST_P(RtuNetCloseDuringJob, WaitsForTheJobThenClosesAsAsked) {
  const CloseCase& c = GetParam();
  connectFor(c.job);
  ui::FormRef<frmRtuNetwork> held;
  frmRtuNetwork* f = nullptr;
  if (c.job != Job::Opening) {
    f = openNetworkOn(c.job == Job::Download ? frmRtuNetwork::kDesignTab : frmRtuNetwork::kCommissionTab);
    ASSERT_TRUE(f) << shown().toStdString();
    held = ui::FormRef<frmRtuNetwork>(f);
  }
  messages->clear();
  sim->clearRequests();
  net().clearFrames();
  // The close comes with the job's third request, as a person's click comes in its wait.
  int seen = 0;
  bool asked = false;
  const bool inARequest = c.job != Job::Identify && c.job != Job::ScanBetweenTicks;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t, const QByteArray&) {
    if (!inARequest || asked) return;
    if (c.job == Job::Opening) {
      // Once the window shows, while its opening still asks.
      const std::vector<frmRtuNetwork*> open = testnet::openNetworkWindows();
      if (open.empty() || !open.front()->isVisible()) return;
      f = open.front();
      held = ui::FormRef<frmRtuNetwork>(f);
    } else if (++seen != 3) {
      return;
    }
    asked = true;
    QTimer::singleShot(0, window.get(), [&] { askClose(c.close, f); });
  }));
  switch (c.job) {
    case Job::Download: pressDownload(*f); break;
    case Job::Discovery: testui::press(*f, 10); break;
    case Job::ListUpdate: testui::press(*f, 8); break;
    case Job::AutoScan: testui::press(*f, 9); break;
    case Job::Commission:
      // The first heard device into the first free entry.
      testui::clickCell(f->UncomList(), 1);
      ASSERT_TRUE(f->cmdButton(6).Enabled());
      testui::press(*f, 6);
      break;
    case Job::Opening: {
      ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
      testui::choose(io, testnet::kNetworkRadioItem);
      break;
    }
    case Job::Identify:
      // Device 2 of the list read shows itself; the close comes while it does.
      testui::press(*f, 8);
      testui::clickCell(f->ComList(), 2, 1);
      testui::press(*f, 16);
      ASSERT_EQ(f->cmdButton(16).Caption(), QStringLiteral("Stop Identifying")) << shown().toStdString();
      asked = true;
      askClose(c.close, f);
      break;
    case Job::ScanBetweenTicks: {
      // The close comes once the scan's first tick has ended, before its next.
      app::Timer& ticks = f->Timer1();
      std::function<void()> tick = ticks.onTimeout;
      ticks.onTimeout = [&, tick] {
        tick();
        if (asked || !held || f->state().mInScan) return;
        asked = true;
        QTimer::singleShot(0, window.get(), [&] { askClose(c.close, f); });
      };
      testui::press(*f, 9);
      break;
    }
  }
  // The close follows the job's end: the window goes (with the view and the
  // program where they were closed). The program's own loop runs meanwhile,
  // as the scan's ticks need it.
  testwait::settleUntil(
      [&] {
        app::doEvents();
        return !held;
      },
      5000);
  sim->setFaultChooser({});
  testwait::settle(50);
  flushDeletes();
  ASSERT_TRUE(asked) << "the job made fewer than three requests";
  // The job ran to its end: nothing failed under it.
  EXPECT_FALSE(shown().contains(QStringLiteral("FAILED"))) << shown().toStdString();
  if (c.job == Job::Download) {
    EXPECT_TRUE(messages->texts().contains(QString::fromLatin1(kCompleted))) << shown().toStdString();
  }
  // The device was not logged out under the job: no request went through
  // the access point after the logout.
  const QList<int> opcodes = requestOpcodes();
  // The view's logout is the last (the download's warm start logs in again before it).
  const qsizetype logout = opcodes.lastIndexOf(17);
  if (c.close != CloseOf::Window) {
    EXPECT_GE(logout, 0) << "the view was logged out at its close";
    if (logout >= 0) {
      EXPECT_EQ(opcodes.mid(logout), QList<int>{17}) << "a request after the logout";
    }
  }
  if (c.job == Job::Identify) {
    // The device stopped showing itself before the logout.
    qsizetype stopped = -1;
    const QList<QByteArray> requests = sim->requests();
    for (qsizetype i = 0; i < requests.size(); ++i)
      if (static_cast<std::uint8_t>(requests[i][frame::kPosOpcode]) == 190 &&
          kivsim::identifyRequestRadio(requests[i].mid(
              frame::kPosData, static_cast<std::uint8_t>(requests[i][frame::kPosDataLength]))) == 0u)
        stopped = i;
    EXPECT_GE(stopped, 0) << "the identify was stopped";
    if (logout >= 0) {
      EXPECT_LT(stopped, logout) << "the identify stopped before the logout";
    }
  }
  // Then the close was carried out as asked.
  EXPECT_FALSE(held) << "the network window closed: " << shown().toStdString();
  EXPECT_TRUE(testnet::openNetworkWindows().empty());
  switch (c.close) {
    case CloseOf::Program:
      EXPECT_EQ(gViews().Count(), 0);
      EXPECT_FALSE(window->isVisible()) << "the program ended";
      break;
    case CloseOf::View:
      EXPECT_EQ(gViews().Count(), 0);
      EXPECT_TRUE(window->isVisible());
      break;
    case CloseOf::Window:
      EXPECT_EQ(gViews().Count(), 1) << "the view stays";
      EXPECT_TRUE(window->isVisible());
      break;
  }
}

const CloseCase kClosesDuringJobs[] = {
    {"DownloadProgram", Job::Download, CloseOf::Program},
    {"DownloadView", Job::Download, CloseOf::View},
    {"DownloadWindow", Job::Download, CloseOf::Window},
    {"DiscoveryProgram", Job::Discovery, CloseOf::Program},
    {"DiscoveryView", Job::Discovery, CloseOf::View},
    {"DiscoveryWindow", Job::Discovery, CloseOf::Window},
    {"ListUpdateProgram", Job::ListUpdate, CloseOf::Program},
    {"ListUpdateView", Job::ListUpdate, CloseOf::View},
    {"ListUpdateWindow", Job::ListUpdate, CloseOf::Window},
    {"AutoScanProgram", Job::AutoScan, CloseOf::Program},
    {"AutoScanView", Job::AutoScan, CloseOf::View},
    {"AutoScanWindow", Job::AutoScan, CloseOf::Window},
    {"IdentifyProgram", Job::Identify, CloseOf::Program},
    {"IdentifyView", Job::Identify, CloseOf::View},
    {"IdentifyWindow", Job::Identify, CloseOf::Window},
    {"ScanBetweenTicksProgram", Job::ScanBetweenTicks, CloseOf::Program},
    {"ScanBetweenTicksView", Job::ScanBetweenTicks, CloseOf::View},
    {"ScanBetweenTicksWindow", Job::ScanBetweenTicks, CloseOf::Window},
    {"CommissionProgram", Job::Commission, CloseOf::Program},
    {"CommissionView", Job::Commission, CloseOf::View},
    {"CommissionWindow", Job::Commission, CloseOf::Window},
    {"OpeningProgram", Job::Opening, CloseOf::Program},
    {"OpeningView", Job::Opening, CloseOf::View},
    {"OpeningWindow", Job::Opening, CloseOf::Window},
};

INSTANTIATE_TEST_SUITE_P(Jobs, RtuNetCloseDuringJob, ::testing::ValuesIn(kClosesDuringJobs),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
