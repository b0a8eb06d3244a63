// The download of a device's exports and imports against the simulated
// network of "rtunet-ap-960-3.70" (device 1 the access point itself, 2 a
// Kiv960 and 3 a Marlix 237 behind it): data IDs, shared IDs, the byte bound
// of a request, the marks of what each send carried, removals, the warm
// start of a device behind the access point, and the refusals.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "common/commissioned_entry.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_design.h"
#include "rtunet/rtu_net_download.h"
#include "rtunet/rtu_net_remote_device.h"
#include "rtunet/rtu_net_routing.h"
#include "sim_personas.h"
#include "sim_rtunet_remotes.h"
#include "views/views.h"

namespace {

constexpr qint16 kNetwork = 7;

class RtuNetDownloadTest : public ::testing::Test,
                           protected testctx::ScopedTestContext,
                           public testui::ScriptedServices<>,
                           protected testsim::OnlineSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("rtunet-ap-960-3.70"));
    ASSERT_TRUE(p.has_value());
    startPersona(*p, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    ASSERT_TRUE(attachIdentifiedView({})) << shown();
    net = kivsim::rtunetRemotes(*device);
    ASSERT_NE(net, nullptr);
    design.mNetworkId = kNetwork;
    design.resetDesign(25, 25);
    for (qint16 n = 1; n <= 3; ++n) {
      rtunet::RtuNetDeviceRecord& d = design.mDevices[static_cast<size_t>(n)];
      d.Commissioned = 1;
      // Its type as the access point's commissioned list names it; device 1 is the access point itself.
      d.KivType = n == 1 ? view->KivType() : testnet::commissionedEntry(*view->Config(), n).KivType;
      d.Tag = QStringLiteral("RTU %1").arg(n);
    }
    for (qint16 n : {2, 3}) reach(n);
    work = std::make_unique<rtunet::NetConfigFile>(QDir(dir.path()).filePath(QStringLiteral("N7D-V-AP.ncf")),
                                                   gTemplateDbFile());
    context.design = &design;
    context.cn = &work->connection();
    context.remoteView = [this](qint16 n) -> ViewAccess* {
      if (n == 1) return view.get();
      return remotes.count(n) ? remotes[n].get() : nullptr;
    };
    context.accessTo = [this](qint16 n) {
      return rtunet::accessTo(n, kNetwork, view, n == 1 ? nullptr : remotes[n]);
    };
    context.setValues = [this](const RtuNetAccessRecord& access, const ParameterList& list) {
      return rtunet::RtuSetParameterValues({view.get(), true, {}}, access, list);
    };
    context.progressStep = [this] { ++steps; };
    net->clearFrames();
    sim->clearRequests();
    messages->clear();
  }
  void TearDown() override {
    work.reset();
    remotes.clear();
    detachOnlineView();
  }

  std::string shown() const { return messages->texts().join(QLatin1Char('|')).toStdString(); }

  void reach(qint16 n) {
    rtunet::RtuNetDeviceRecord& record = design.mDevices[static_cast<size_t>(n)];
    rtunet::DeviceReadSource source;
    source.device = n;
    source.parentView = view.get();
    source.viewType = kViewOnline;
    source.access = rtunet::accessTo(n, kNetwork, view, nullptr);
    ASSERT_TRUE(rtunet::DoOpcode6(source, record)) << shown();
    remotes[n] = rtunet::CreateRemoteView(n, record);
    ASSERT_NE(remotes[n], nullptr);
  }

  qint16 addExport(qint16 source, qint16 logical, const QString& ioTlp, const QString& tag = QStringLiteral("EXP")) {
    rtunet::RtuNetExportRecord e;
    e.RtuSrc = source;
    e.ExpLogical = logical;
    e.NumImports = 1;
    e.IoTlp = ioTlp;
    e.ImpTag = tag;
    e.Modified = true;
    design.mExports.push_back(e);
    return design.exportCount();
  }
  qint16 addImport(qint16 exportNumber, qint16 destination, qint16 logical) {
    const rtunet::RtuNetExportRecord& e = design.mExports[static_cast<size_t>(exportNumber)];
    rtunet::RtuNetImportRecord m;
    m.ExportId = exportNumber;
    m.RtuSrc = e.RtuSrc;
    m.RtuDst = destination;
    m.ImpLogical = logical;
    m.ExpLogical = e.ExpLogical;
    m.IoTlp = e.IoTlp;
    m.ImpTag = e.ImpTag;
    m.FaultValue = 2.5f;
    m.FaultEnable = 1;
    m.Modified = true;
    design.mImports.push_back(m);
    return design.importCount();
  }
  void setNextDataId(qint64 next) {
    work->connection().execute(QStringLiteral("UPDATE tRtuNetInf SET NextDataId = ?"), {db::Value(next)});
  }
  qint64 nextDataId() const {
    return work->connection().scalar(QStringLiteral("SELECT NextDataId FROM tRtuNetInf")).toLongLong();
  }

  // One device's download as the network download runs it: the design saved
  // into the working copy, then its exports and its imports in one batch.
  bool download(qint16 n) {
    rtunet::WriteNetConfig(work->connection(), design, {});
    rtunet::DownloadBatch batch;
    batch.iDevice = n;
    context.mTlpList.clear();
    return rtunet::DownloadExports(context, batch) && rtunet::DownloadImports(context, batch);
  }

  // The inner writes passed on to device n, each as its rows (T, device point, P).
  QList<QList<QList<int>>> innerWrites(int n) const {
    QList<QList<QList<int>>> out;
    for (const kivsim::NetworkFrame& f : net->frames()) {
      if (f.opcode != 181 || f.device != n) continue;
      out << rowsOf(f.data, n);
    }
    return out;
  }
  QList<QList<int>> rowsOf(const QByteArray& data, int n) const {
    QList<QList<int>> rows;
    const int count = static_cast<std::uint8_t>(data[0]);
    int at = 1;
    ConfigDataStore& dict = *(n == 1 ? view->ConfigData() : remotes.at(static_cast<qint16>(n))->ConfigData());
    for (int i = 0; i < count && at + 3 <= data.size(); ++i) {
      const int t = static_cast<std::uint8_t>(data[at]), l = static_cast<std::uint8_t>(data[at + 1]),
                p = static_cast<std::uint8_t>(data[at + 2]);
      rows << QList<int>{t, l, p};
      at += 3 + dict.parameterDefs().find(dict, static_cast<qint16>(t), static_cast<qint16>(p)).length;
    }
    return rows;
  }
  // The direct writes (opcode 181) the access point took.
  QList<QList<QList<int>>> directWrites() const {
    QList<QList<QList<int>>> out;
    for (const QByteArray& frame : sim->requests())
      if (frame.size() > 6 && static_cast<std::uint8_t>(frame[4]) == 181) out << rowsOf(frame.mid(6, frame.size() - 8), 1);
    return out;
  }
  // Values of device n read back through the program's own road.
  ParameterList readBack(qint16 n, const ParameterList& keys) {
    ParameterList list = keys;
    EXPECT_EQ(rtunet::RtuGetParameterValues({view.get(), true, {}}, context.accessTo(n), list), 0);
    return list;
  }

  QTemporaryDir dir;
  kivsim::RtuNetRemotes* net = nullptr;
  rtunet::RtuNetDesign design;
  std::map<qint16, std::shared_ptr<clsView>> remotes;
  std::unique_ptr<rtunet::NetConfigFile> work;
  rtunet::DownloadContext context;
  int steps = 0;
  std::shared_ptr<clsView> kept;  // a view a case takes away, kept alive
};

TEST(RtuNetDataId, TypeCodeByDataTypeName) {
  const std::pair<const char*, int> cases[] = {{"FL", 0},  {"flp", 0}, {" FLP ", 0}, {"DOUBLE", 2},
                                               {"UINT16", 1}, {"INT32", 1}, {"?", 1},   {"AC", 1}};
  for (const auto& [name, code] : cases) EXPECT_EQ(rtunet::dataIdTypeCode(QString::fromLatin1(name)), code) << name;
}

TEST_F(RtuNetDownloadTest, DataIdsTakeTheTypeOfTheExportedValue) {
  struct Case {
    const char* ioTlp;
    qint32 dataId;
  };
  // 98.43 is a DOUBLE, 98.1 a single, 98.23 a UINT16 on the Kiv960.
  const Case cases[] = {{"98,1,43", 32775}, {"98,1,1", 7}, {"98,1,23", 16391}};
  for (const Case& c : cases) {
    design.mExports.resize(1);
    design.mImports.resize(1);
    setNextDataId(7);
    const qint16 e = addExport(2, 1, QString::fromLatin1(c.ioTlp));
    ASSERT_TRUE(download(2)) << c.ioTlp << shown();
    EXPECT_EQ(design.mExports[static_cast<size_t>(e)].DataId, c.dataId) << c.ioTlp;
    EXPECT_EQ(nextDataId(), 8) << c.ioTlp;
    // The working copy keeps the sequence number until the design is saved.
    EXPECT_EQ(work->connection().scalar(QStringLiteral("SELECT DataId FROM tRtuNetExport WHERE ExportId = ?"), {db::Value(e)}).toLongLong(), 7);
    EXPECT_TRUE(design.mExports[static_cast<size_t>(e)].Downloaded);
    EXPECT_FALSE(design.mExports[static_cast<size_t>(e)].Modified);
  }
  // What the device holds: the tag, the TLP in its own numbering, the network and the ID.
  const ParameterList back = readBack(2, {{{174, 1, 0}, {}}, {{174, 1, 1}, {}}, {{174, 1, 2}, {}}, {{174, 1, 3}, {}}});
  EXPECT_EQ(back[0].value.toText(remotes[2].get()).trimmed(), QStringLiteral("EXP"));
  ASSERT_TRUE(back[1].value.as<TLPRecord>());
  EXPECT_EQ(*back[1].value.as<TLPRecord>(), (TLPRecord{98, 0, 23}));
  EXPECT_EQ(back[2].value.toText(nullptr), QStringLiteral("7"));
  EXPECT_EQ(back[3].value.toText(nullptr), QStringLiteral("16391"));
}

TEST_F(RtuNetDownloadTest, AnImportSharesItsExportsDataId) {
  setNextDataId(7);
  // An export with an ID gives it to its import; an import whose export has
  // none takes a new one for both.
  const qint16 given = addExport(2, 1, QStringLiteral("98,1,1"));
  design.mExports[static_cast<size_t>(given)].DataId = 16390;
  const qint16 fresh = addExport(2, 2, QStringLiteral("98,2,43"));
  const qint16 a = addImport(given, 3, 1);
  const qint16 b = addImport(fresh, 3, 2);
  ASSERT_TRUE(download(3)) << shown();
  EXPECT_EQ(design.mImports[static_cast<size_t>(a)].DataId, 16390);
  EXPECT_EQ(design.mImports[static_cast<size_t>(b)].DataId, 32775);
  EXPECT_EQ(design.mExports[static_cast<size_t>(fresh)].DataId, 32775);
  EXPECT_EQ(nextDataId(), 8);
  // The export, written later with its own device, carries the same ID.
  ASSERT_TRUE(download(2)) << shown();
  EXPECT_EQ(design.mExports[static_cast<size_t>(fresh)].DataId, 32775);
  EXPECT_EQ(nextDataId(), 8);
  const ParameterList back = readBack(3, {{{175, 2, 2}, {}}, {{175, 2, 8}, {}}, {{175, 2, 5}, {}}});
  EXPECT_EQ(back[0].value.toText(nullptr), QStringLiteral("32775"));
  EXPECT_EQ(back[1].value.toText(nullptr), QStringLiteral("2"));
  EXPECT_EQ(back[2].value.toText(nullptr), QStringLiteral("2.5"));
}

TEST_F(RtuNetDownloadTest, ExportsAndImportsOfADeviceShareItsRequestsAndAWarmStartFollows) {
  struct Case {
    qint16 device;
    QList<int> warmStart;  // T, device point, P of the warm start
  };
  const Case cases[] = {{2, {91, 0, 26}}, {3, {13, 0, 16}}};
  for (const Case& c : cases) {
    net->clearFrames();
    design.mExports.resize(1);
    design.mImports.resize(1);
    const qint16 e = addExport(c.device, 1, QStringLiteral("98,1,1"));
    const qint16 m = addImport(e, c.device == 2 ? 3 : 2, 1);
    design.mExports[static_cast<size_t>(e)].DataId = 20;
    const qint16 own = addImport(e, c.device, 1);
    (void)m;
    ASSERT_TRUE(download(c.device)) << c.device << shown();
    const QList<QList<QList<int>>> writes = innerWrites(c.device);
    // One request for the export's four rows and the import's seven, then the warm start.
    ASSERT_EQ(writes.size(), 2) << c.device;
    EXPECT_EQ(writes[0].size(), 11) << c.device;
    EXPECT_EQ(writes[1], QList<QList<int>>{c.warmStart}) << c.device;
    EXPECT_TRUE(design.mImports[static_cast<size_t>(own)].Downloaded);
    EXPECT_FALSE(design.mImports[static_cast<size_t>(own)].Modified);
    EXPECT_GE(net->device(c.device)->restartCount(), 1) << c.device;
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
}

TEST_F(RtuNetDownloadTest, TheThirtyThirdFourByteWriteIsPrecededByASend) {
  // Removed exports that the device still holds: one four-byte write each.
  for (qint16 l = 1; l <= 33; ++l) {
    const qint16 e = addExport(1, l, QStringLiteral("98,1,1"));
    rtunet::RtuNetExportRecord& x = design.mExports[static_cast<size_t>(e)];
    x.Status = -1;
    x.Downloaded = true;
    x.DataId = l;
  }
  int marksAtFirstSend = -1;
  const auto send = context.setValues;
  context.setValues = [&](const RtuNetAccessRecord& access, const ParameterList& list) {
    if (marksAtFirstSend < 0) marksAtFirstSend = static_cast<int>(list.size());
    return send(access, list);
  };
  ASSERT_TRUE(download(1)) << shown();
  EXPECT_EQ(marksAtFirstSend, 32);
  for (qint16 e = 1; e <= 33; ++e) {
    EXPECT_EQ(design.mExports[static_cast<size_t>(e)].Status, -1);
    EXPECT_FALSE(design.mExports[static_cast<size_t>(e)].Downloaded) << "freed";
    EXPECT_EQ(design.mExports[static_cast<size_t>(e)].DataId, 0);
  }
  EXPECT_EQ(steps, 33);
  // Every row is the removal: the data ID written 0; the access point is not warm-started here.
  int rows = 0;
  for (const QList<QList<int>>& w : directWrites())
    for (const QList<int>& r : w) {
      EXPECT_EQ(r[0], 174);
      EXPECT_EQ(r[2], 3);
      ++rows;
    }
  EXPECT_EQ(rows, 33);
  EXPECT_TRUE(innerWrites(2).isEmpty());
}

TEST_F(RtuNetDownloadTest, AFailedSendLeavesItsItemsModifiedAndNoWarmStart) {
  struct Case {
    const char* what;
    int failRequest;  // the n-th opcode 205 request answers an error
    int downloaded;   // exports marked downloaded
  };
  // Eight exports of 31 bytes: seven fit a request, the eighth goes in a second.
  const Case cases[] = {{"the first send", 1, 0}, {"the last send", 2, 7}};
  for (const Case& c : cases) {
    design.mExports.resize(1);
    net->clearFrames();
    net->clearFaults();
    messages->clear();
    for (qint16 l = 1; l <= 8; ++l) {
      const qint16 e = addExport(2, l, QStringLiteral("98,1,1"));
      design.mExports[static_cast<size_t>(e)].DataId = 100 + l;
    }
    net->failRequest = c.failRequest;
    EXPECT_FALSE(download(2)) << c.what;
    int downloaded = 0;
    for (qint16 e = 1; e <= 8; ++e) {
      downloaded += design.mExports[static_cast<size_t>(e)].Downloaded ? 1 : 0;
      EXPECT_EQ(design.mExports[static_cast<size_t>(e)].Modified, !design.mExports[static_cast<size_t>(e)].Downloaded);
    }
    EXPECT_EQ(downloaded, c.downloaded) << c.what;
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("Send network configuration to device 2 FAILED."))) << shown();
    for (const QList<QList<int>>& w : innerWrites(2))
      for (const QList<int>& r : w) EXPECT_NE(r[0], 91) << c.what << ": no warm start";
  }
}

TEST_F(RtuNetDownloadTest, RefusalsSendNothing) {
  struct Case {
    const char* what;
    bool readOnly;
    qint64 nextDataId;
    const char* message;
  };
  const Case cases[] = {
      {"read-only", true, 7, "This window is read-only: the network configuration was not downloaded."},
      {"data IDs used up", false, 16384, "The network's data IDs are used up"},
  };
  for (const Case& c : cases) {
    design.mExports.resize(1);
    messages->clear();
    net->clearFrames();
    context.readOnly = c.readOnly;
    setNextDataId(c.nextDataId);
    const qint16 e = addExport(2, 1, QStringLiteral("98,1,1"));
    EXPECT_FALSE(download(2)) << c.what;
    EXPECT_TRUE(net->frames().isEmpty()) << c.what;
    EXPECT_EQ(design.mExports[static_cast<size_t>(e)].DataId, 0) << c.what;
    EXPECT_TRUE(design.mExports[static_cast<size_t>(e)].Modified) << c.what;
    EXPECT_EQ(nextDataId(), c.nextDataId) << c.what << ": no ID is taken";
    EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QString::fromLatin1(c.message))) << shown();
  }
}

// A device with changes and no view fails, never reporting success with
// nothing sent; one without changes has nothing to do.
TEST_F(RtuNetDownloadTest, ADeviceWithoutAViewFailsWhenItHasChanges) {
  remotes.erase(2);
  EXPECT_TRUE(download(2)) << shown();
  const qint16 e = addExport(2, 1, QStringLiteral("98,1,1"));
  EXPECT_FALSE(download(2));
  EXPECT_TRUE(net->frames().isEmpty());
  EXPECT_TRUE(design.mExports[static_cast<size_t>(e)].Modified);
  EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QStringLiteral("Device 2 has not been read"))) << shown();
}

// The import's source read for its value's type takes the destination's
// view away: the rows queued before are not left unsent behind a success.
TEST_F(RtuNetDownloadTest, AViewLostAfterADataIdFailsTheDownload) {
  const qint16 e = addExport(2, 1, QStringLiteral("98,1,1"));
  design.mExports[static_cast<size_t>(e)].DataId = 9;
  const qint16 queued = addImport(e, 3, 1);
  const qint16 other = addExport(2, 2, QStringLiteral("98,1,2"));
  const qint16 lost = addImport(other, 3, 2);
  context.sourceView = [this](qint16 n) -> ViewAccess* {
    ViewAccess* source = remotes.count(n) ? remotes[n].get() : nullptr;
    kept = remotes[3];
    remotes.erase(3);
    return source;
  };
  EXPECT_FALSE(download(3));
  EXPECT_TRUE(net->frames().isEmpty());
  EXPECT_TRUE(design.mImports[static_cast<size_t>(queued)].Modified);
  EXPECT_TRUE(design.mImports[static_cast<size_t>(lost)].Modified);
  EXPECT_TRUE(context.mTlpList.empty());
  EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QStringLiteral("Device 3 has not been read"))) << shown();
}

// Without the source's view the value's type is unknown: no ID is taken.
TEST_F(RtuNetDownloadTest, AnImportWhoseSourceWasNeverReadTakesNoDataId) {
  const qint16 e = addExport(2, 1, QStringLiteral("98,1,1"));
  const qint16 m = addImport(e, 3, 1);
  remotes.erase(2);
  const qint64 before = nextDataId();
  EXPECT_FALSE(download(3));
  EXPECT_EQ(design.mImports[static_cast<size_t>(m)].DataId, 0);
  EXPECT_EQ(nextDataId(), before);
  EXPECT_TRUE(net->frames().isEmpty());
  EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QStringLiteral("The data type of 98,1,1 is not known")))
      << shown();
}

TEST_F(RtuNetDownloadTest, TheForwardTlpIsWrittenAsTheDesignHoldsIt) {
  const qint16 e = addExport(2, 1, QStringLiteral("98,1,1"));
  design.mExports[static_cast<size_t>(e)].DataId = 9;
  const qint16 a = addImport(e, 3, 1);
  const qint16 b = addImport(e, 3, 2);
  design.mImports[static_cast<size_t>(a)].ForwardTlp = QStringLiteral("17,3,2");
  design.mImports[static_cast<size_t>(b)].ForwardTlp = QString();
  ASSERT_TRUE(download(3)) << shown();
  const ParameterList back = readBack(3, {{{175, 1, 9}, {}}, {{175, 2, 9}, {}}});
  ASSERT_TRUE(back[0].value.as<TLPRecord>());
  EXPECT_EQ(*back[0].value.as<TLPRecord>(), (TLPRecord{17, 3, 2}));
  ASSERT_TRUE(back[1].value.as<TLPRecord>());
  EXPECT_EQ(*back[1].value.as<TLPRecord>(), (TLPRecord{}));
}

}  // namespace
