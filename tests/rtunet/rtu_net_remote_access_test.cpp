// The devices behind a simulated access point ("rtunet-ap-960-3.70": device
// 2 a Kiv960 at 3.70, device 3 a Marlix 237 at 1.90), reached through
// opcode 205: their identification and dictionary, the batches of point
// reads, list reads and list writes, the network's faults at each batch,
// rows the device's dictionary lacks, and the routing by device number.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "common/commissioned_entry.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "device/cls_kiv_data.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_design.h"
#include "rtunet/rtu_net_remote_device.h"
#include "rtunet/rtu_net_routing.h"
#include "sim_personas.h"
#include "sim_rtunet_remotes.h"
#include "views/views.h"

namespace {

// The network ID handed to accessTo; the simulated remotes report it back with each frame, where
// the identification test compares it.
constexpr qint16 kNetwork = 7;

// The simulated access point is the one real link here. The tests call the remote access
// functions, then compare two records of the traffic: `net` holds the inner frames as the devices
// behind the access point got them, and `sim` holds the outer requests as they were sent.
class RtuNetRemoteAccessTest : public ::testing::Test,
                               protected testctx::ScopedTestContext,
                               public testui::ScriptedServices<>,
                               protected testsim::OnlineSession {
 protected:
  // The steps build on each other: the persona needs the opened database copies, the view needs
  // the running persona, and `net` is taken from the simulated device. A failed ASSERT skips the
  // test body, so no test runs without a link.
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("rtunet-ap-960-3.70"));
    ASSERT_TRUE(p.has_value());
    startPersona(*p, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    ASSERT_TRUE(attachIdentifiedView({})) << messages->texts().join(QLatin1Char('|')).toStdString();
    net = kivsim::rtunetRemotes(*device);
    ASSERT_NE(net, nullptr);
  }
  // The remote views are reached through the online view, so the map lets go of them before that
  // view is detached.
  void TearDown() override {
    remotes.clear();
    detachOnlineView();
  }

  // Device n read through the access point, as a drop on the design does.
  RtuNetAccessRecord reach(qint16 n) {
    rtunet::RtuNetDeviceRecord& record = records[n];
    // The device's type, as the access point's commissioned list gives it.
    record = testnet::commissionedEntry(*view->Config(), n);
    rtunet::DeviceReadSource source;
    source.device = n;
    source.parentView = view.get();
    source.viewType = kViewOnline;
    // No remote view exists yet, because it is made from the record this read fills. The access
    // returned at the end carries the finished view.
    source.access = rtunet::accessTo(n, kNetwork, view, nullptr);
    EXPECT_TRUE(rtunet::DoOpcode6(source, record)) << messages->texts().join(QLatin1Char('|')).toStdString();
    remotes[n] = rtunet::CreateRemoteView(n, record);
    EXPECT_NE(remotes[n], nullptr);
    // The identification traffic is dropped, so that a test counts only the frames, requests and
    // messages of its own calls.
    net->clearFrames();
    sim->clearRequests();
    messages->clear();
    return rtunet::accessTo(n, kNetwork, view, remotes[n]);
  }

  // The first `count` parameters of a point type of `length` bytes in device n's dictionary.
  ParameterList rowsOfLength(qint16 n, qint16 pointType, int length, int count) {
    ConfigDataStore& data = *remotes[n]->ConfigData();
    ParameterList list;
    const int all = DbSupport::NumParameters(*remotes[n], pointType);
    for (int p = 0; p < all && static_cast<int>(list.size()) < count; ++p) {
      const ParameterRequestDef& def = data.parameterDefs().find(data, pointType, static_cast<qint16>(p));
      // Text and TLP parameters are left out, so the rows can stand for plain numbers of a known
      // size. A length of 0 accepts every size.
      if (def.found && (def.length == length || length == 0) && !def.type.isText() && !def.type.isTlp())
        list.push_back({{pointType, 1, static_cast<qint16>(p)}, {}});
    }
    EXPECT_EQ(static_cast<int>(list.size()), count) << pointType;
    return list;
  }

  // `opcode` is the inner one, carried inside opcode 205: 180 for reads of listed parameters, 181
  // for writes and 167 for reads of a run of parameters. The result is a copy in order of arrival,
  // so clearing the log later does not change it.
  QList<kivsim::NetworkFrame> framesOf(int opcode) const {
    QList<kivsim::NetworkFrame> out;
    for (const kivsim::NetworkFrame& f : net->frames())
      if (f.opcode == opcode) out << f;
    return out;
  }

  QTemporaryDir dir;
  // Not owned: it comes from the simulated device, and nothing here deletes it.
  kivsim::RtuNetRemotes* net = nullptr;
  std::map<qint16, rtunet::RtuNetDeviceRecord> records;
  std::map<qint16, std::shared_ptr<clsView>> remotes;
};

TEST_F(RtuNetRemoteAccessTest, ARemoteDeviceIsIdentifiedThroughTheAccessPoint) {
  struct Case {
    qint16 device;
    qint16 type;
    const char* firmware;
    QList<QPair<int, QByteArray>> frames;  // inner opcode and data
  };
  // Both devices are asked in three steps: configuration, positions, firmware version. The second
  // step differs by type, opcode 50 for type 6 and 167 for type 10. In the third, 015b0003 reads
  // as one parameter, point type 91 (0x5b), point 0, parameter 3.
  const Case cases[] = {
      {2, 6, "3.70", {{6, {}}, {50, QByteArray(1, '\0')}, {180, QByteArray::fromHex("015b0003")}}},
      {3, 10, "1.90", {{6, {}}, {167, QByteArray::fromHex("18000000")}, {180, QByteArray::fromHex("010f000b")}}},
  };
  for (const Case& c : cases) {
    rtunet::RtuNetDeviceRecord& record = records[c.device];
    record = testnet::commissionedEntry(*view->Config(), c.device);
    ASSERT_EQ(record.KivType, c.type) << "the commissioned list names device " << c.device << "'s type";
    net->clearFrames();
    rtunet::DeviceReadSource source;
    source.device = c.device;
    source.parentView = view.get();
    source.viewType = kViewOnline;
    source.access = rtunet::accessTo(c.device, kNetwork, view, nullptr);
    ASSERT_TRUE(rtunet::DoOpcode6(source, record)) << c.device;
    QList<QPair<int, QByteArray>> seen;
    for (const kivsim::NetworkFrame& f : net->frames()) {
      EXPECT_EQ(f.device, c.device);
      EXPECT_EQ(f.networkId, kNetwork);
      seen << qMakePair(f.opcode, f.data);
    }
    EXPECT_EQ(seen, c.frames) << c.device;
    EXPECT_EQ(record.FirmwareVersion, QString::fromLatin1(c.firmware));
    EXPECT_EQ(record.ConfigBytes.size(), 255);
    // mid(251) covers indexes 251 to 254, the last four of the 255 bytes, which must be zero.
    EXPECT_EQ(record.ConfigBytes.mid(251), QByteArray(4, '\0'));
    const std::shared_ptr<clsView> remote = rtunet::CreateRemoteView(c.device, record);
    ASSERT_NE(remote, nullptr);
    EXPECT_TRUE(remote->Key().startsWith(QStringLiteral("RemoteView%1").arg(c.device)));
    EXPECT_EQ(remote->KivType(), c.type);
    // Typed by its own dictionary: the system point's version text.
    EXPECT_GT(DbSupport::NumParameters(*remote, c.type == 10 ? 15 : 91), 0);
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// A read again that fails after its first reply leaves the device's record
// as the last whole read left it: no configuration of this read beside
// positions of the last one.
TEST_F(RtuNetRemoteAccessTest, AReadFailingMidwayLeavesTheRecordAsItWas) {
  reach(2);
  // A copy, not a reference: the loop changes records[2] itself and needs the first good state to
  // compare with and to restore.
  const rtunet::RtuNetDeviceRecord before = records[2];
  struct Case {
    int failing;  // the request that fails: 2 the positions, 3 the firmware version
    const char* said;
  };
  const Case cases[] = {{2, "Read I/O point position of device 2 - RTU 2 FAILED."},
                        {3, "Read device firmware version of device 2 - RTU 2 FAILED."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    net->clearFaults();
    messages->clear();
    // Device 2 now answers with another configuration byte.
    rtunet::RtuNetDeviceRecord& record = records[2];
    // The XOR with a value other than 0 always changes the byte, so the record now differs from
    // what the good read brought. If the failing read stored its configuration before the later
    // steps were done, this change would be overwritten and the comparison below would show it.
    record.ConfigBytes[10] = static_cast<char>(record.ConfigBytes[10] ^ 0x5a);
    const QByteArray changedConfig = record.ConfigBytes;
    net->failRequest = c.failing;
    rtunet::DeviceReadSource source;
    source.device = 2;
    source.parentView = view.get();
    source.viewType = kViewOnline;
    source.access = rtunet::accessTo(2, kNetwork, view, nullptr);
    EXPECT_FALSE(rtunet::DoOpcode6(source, record));
    EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.said)}) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(record.ConfigBytes, changedConfig) << "the configuration of the failed read is not taken";
    EXPECT_EQ(record.PositionBytes, before.PositionBytes);
    EXPECT_EQ(record.FirmwareVersion, before.FirmwareVersion);
    // Puts the good configuration back, so the second case starts from the same record as the
    // first.
    record.ConfigBytes = before.ConfigBytes;
  }
  net->clearFaults();
}

TEST_F(RtuNetRemoteAccessTest, TenFourByteValuesTravelInOneRequest) {
  const RtuNetAccessRecord access = reach(2);
  ParameterList list = rowsOfLength(2, 91, 4, 10);
  ASSERT_EQ(rtunetaccess::Net_GetParameterValues(access, list), 0);
  const QList<kivsim::NetworkFrame> reads = framesOf(180);
  ASSERT_EQ(reads.size(), 1);
  // One count byte and three bytes for each parameter (point type, point, parameter) make 1 + 10 x
  // 3 = 31.
  EXPECT_EQ(reads[0].data.size(), 31);
  // The frame without its CRC: 41 bytes, data length 35.
  const QByteArray frame = sim->requests().last();
  // The last two bytes are the CRC. Six bytes of header, with the data length at index 5, and 35
  // bytes of data make 41; the 35 are the 31 inner bytes and 4 more for the way through the access
  // point.
  EXPECT_EQ(frame.size() - 2, 41);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[5]), 35);
  for (const ParameterEntry& e : list) EXPECT_FALSE(e.value.isEmpty() || e.value.isReadFailed());
}

TEST_F(RtuNetRemoteAccessTest, RowsTheDictionaryLacksAreLeftOutOfReadsAndRefuseAWrite) {
  const RtuNetAccessRecord access = reach(2);
  const ParameterList defined = rowsOfLength(2, 91, 4, 3);
  // The test depends on point type 91 having no parameter 240 in the dictionary of device 2.
  const ParameterEntry missing{{91, 1, 240}, {}};
  struct Case {
    const char* where;
    ParameterList rows;
    std::vector<bool> missing;
  };
  const Case cases[] = {
      {"first", {missing, defined[0], defined[1]}, {true, false, false}},
      {"between", {defined[0], missing, defined[1]}, {false, true, false}},
      {"last", {defined[0], defined[1], missing}, {false, false, true}},
      {"all", {missing, missing}, {true, true}},
  };
  for (const Case& c : cases) {
    net->clearFrames();
    ParameterList list = c.rows;
    // A missing row does not fail the read. It is marked as failed in its own place, the others
    // keep their positions and get their values, and with no defined row at all nothing is sent.
    EXPECT_EQ(rtunetaccess::Net_GetParameterValues(access, list), 0) << c.where;
    for (std::size_t i = 0; i < list.size(); ++i)
      EXPECT_EQ(list[i].value.isReadFailed(), c.missing[i]) << c.where << " " << i;
    const bool anyDefined = std::find(c.missing.begin(), c.missing.end(), false) != c.missing.end();
    EXPECT_EQ(framesOf(180).size(), anyDefined ? 1 : 0) << c.where;

    // A write names the rows and sends nothing.
    net->clearFrames();
    messages->clear();
    // The marked rows get an ordinary text, so the write is refused for the unknown parameter and
    // not for a value that was never read.
    for (ParameterEntry& e : list)
      if (e.value.isReadFailed()) e.value = ParameterValue::text(QStringLiteral("1"));
    const rt::Outcome written = rtunetaccess::Net_SetParameterValues(access, list);
    EXPECT_EQ(written.code(), -1) << c.where;
    EXPECT_TRUE(framesOf(181).isEmpty()) << c.where;
    ASSERT_NE(written.failure(), nullptr) << c.where;
    EXPECT_TRUE(written.failure()->sentence.contains(QStringLiteral("Parameter 240"))) << c.where;
    EXPECT_TRUE(messages->texts().isEmpty()) << c.where << ": the write shows nothing";
  }
}

// A number's parameter takes only a number's text: anything else is refused
// naming the parameter, and nothing is sent (never written as 0).
TEST_F(RtuNetRemoteAccessTest, AWriteOfATextThatIsNoNumberSendsNothing) {
  const RtuNetAccessRecord access = reach(2);
  for (const int length : {2, 4}) {
    const ParameterList rows = rowsOfLength(2, 91, length, 1);
    ASSERT_EQ(rows.size(), 1u);
    const QString name = QStringLiteral("Point Type 91, Point 1, Parameter %1").arg(rows[0].key.Parameter);
    struct Case {
      QString text;
      bool sent;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), false},  {QString(), false},           {QStringLiteral("   "), false},
        {QStringLiteral("\u0663"), false}, {QStringLiteral("1e400"), false}, {QStringLiteral("12abc"), false},
        {QStringLiteral("12"), true},    {QStringLiteral(" 7 "), true},
    };
    for (const Case& c : cases) {
      net->clearFrames();
      messages->clear();
      ParameterList list{{rows[0].key, ParameterValue::text(c.text)}};
      const rt::Outcome r = rtunetaccess::Net_SetParameterValues(access, list);
      const std::string what = QStringLiteral("%1 bytes, \"%2\"").arg(length).arg(c.text).toStdString();
      EXPECT_EQ(r.ok(), c.sent) << what;
      EXPECT_EQ(framesOf(181).size(), c.sent ? 1 : 0) << what;
      if (!c.sent) {
        ASSERT_NE(r.failure(), nullptr) << what;
        EXPECT_EQ(r.failure()->kind, rt::FailureKind::ValueRefused) << what;
        EXPECT_TRUE(r.failure()->sentence.contains(name)) << what << r.failure()->sentence.toStdString();
      }
    }
  }
}

TEST_F(RtuNetRemoteAccessTest, AWholePointIsReadAgainFromTheFirstValueAReplyLeftOut) {
  const RtuNetAccessRecord access = reach(2);
  const int all = DbSupport::NumParameters(*remotes[2], 91);
  for (const int fewer : {0, 3, 20}) {
    net->clearFrames();
    net->fewerValues = fewer;  // the first reply only
    const std::optional<std::vector<ParameterValue>> values = rtunetaccess::Net_GetPointData(access, 91, 0);
    ASSERT_TRUE(values.has_value()) << fewer;
    EXPECT_EQ(static_cast<int>(values->size()), all);
    // Each request starts at the first parameter the one before did not bring.
    const QList<kivsim::NetworkFrame> reads = framesOf(167);
    ASSERT_GE(reads.size(), 2);
    int next = 0;
    for (int i = 0; i < reads.size(); ++i) {
      EXPECT_EQ(static_cast<std::uint8_t>(reads[i].data[3]), next) << fewer;
      // Byte 2 of a request is the number of parameters and byte 3 the first one. If the first
      // request asked for 40 from 0 and its reply left out 3, the second would have to start at
      // 37. The cast keeps values above 127 from turning negative.
      next += static_cast<std::uint8_t>(reads[i].data[2]) - (i == 0 ? fewer : 0);
    }
  }
  // A reply with none of the values asked for ends the read, not asked again without end.
  net->clearFrames();
  // The number of parameters travels in one byte, so leaving out 255 empties any reply.
  net->fewerValues = 255;
  EXPECT_FALSE(rtunetaccess::Net_GetPointData(access, 91, 0).has_value());
  EXPECT_EQ(framesOf(167).size(), 1);
  net->clearFaults();
}

TEST_F(RtuNetRemoteAccessTest, AWriteOverTheBoundIsSplitAndAFailedBatchKeepsTheFirstWritten) {
  const RtuNetAccessRecord access = reach(2);
  ParameterList list = rowsOfLength(2, 91, 4, 29);  // 11 + 29 x 7 + 10 x 4 bytes: over 230
  for (ParameterEntry& e : rowsOfLength(2, 91, 1, 10)) list.push_back(e);
  // Reading first gives each row a real value of its own type, which the write then sends back.
  ASSERT_EQ(rtunetaccess::Net_GetParameterValues(access, list), 0);
  net->clearFrames();
  EXPECT_EQ(rtunetaccess::Net_SetParameterValues(access, list), 0);
  QList<kivsim::NetworkFrame> writes = framesOf(181);
  ASSERT_EQ(writes.size(), 2);
  // The 10 bytes outside the inner data count towards the bound; the eleventh is the row count in
  // data[0]. After 11 + 29 x 7 = 214 bytes there is room for four one-byte rows of 4 bytes each,
  // so at most 33 of the 39 rows fit into the first request.
  EXPECT_LE(writes[0].data.size() + 10, 230);
  EXPECT_EQ(static_cast<std::uint8_t>(writes[0].data[0]) + static_cast<std::uint8_t>(writes[1].data[0]), 39);

  net->clearFrames();
  net->failRequest = 2;
  // The first batch has already gone out when the second fails. The call reports the failure, and
  // the count of two shows that no further write follows, neither a retry nor one to undo the
  // first.
  EXPECT_NE(rtunetaccess::Net_SetParameterValues(access, list), 0);
  EXPECT_EQ(framesOf(181).size(), 2);
  net->clearFaults();
}

TEST_F(RtuNetRemoteAccessTest, EachFaultAtEachBatchEndsTheOperationWithItsFailure) {
  const RtuNetAccessRecord access = reach(2);
  const ParameterList rows = rowsOfLength(2, 91, 4, 29);  // two read batches
  enum class Fault { Silent, Error, Fewer, Foreign, FailedBatch };
  for (const Fault fault : {Fault::Silent, Fault::Error, Fault::Fewer, Fault::Foreign, Fault::FailedBatch}) {
    for (const int batch : {1, 2}) {
      net->clearFaults();
      net->clearFrames();
      messages->clear();
      // The fault holds from the batch it is meant for.
      if (batch == 2) {
        ParameterList warmUp(rows.begin(), rows.begin() + 1);
        ASSERT_EQ(rtunetaccess::Net_GetParameterValues(access, warmUp), 0);
      }
      switch (fault) {
        case Fault::Silent: net->silent.insert(2); break;
        case Fault::Error: net->errorCode = 3; break;
        case Fault::Fewer: net->fewerValues = 1; break;
        case Fault::Foreign: net->foreignEntry = true; break;
        case Fault::FailedBatch: net->failRequest = batch; break;
      }
      ParameterList list = rows;
      EXPECT_EQ(rtunetaccess::Net_GetParameterValues(access, list), -1)
          << static_cast<int>(fault) << " at " << batch;
      // Nothing is asked after the failed batch (the link may repeat it).
      const QList<kivsim::NetworkFrame> reads = framesOf(180);
      // Counts frames from 1. For FailedBatch at 2 the warm-up is frame 1, the good first batch
      // frame 2 and the failing one frame 3, because failRequest counts from the moment it is set.
      // Otherwise the failing frame is number 1 without a warm-up and 2 with it.
      const int failed = batch == 2 && fault == Fault::FailedBatch ? 3 : batch;  // after the warm-up read
      ASSERT_GE(reads.size(), failed) << static_cast<int>(fault) << " at " << batch;
      for (int i = failed; i < reads.size(); ++i)
        EXPECT_EQ(reads[i].data, reads[failed - 1].data) << static_cast<int>(fault) << " at " << batch;
    }
  }
  net->clearFaults();
}

TEST_F(RtuNetRemoteAccessTest, ReadsAndWritesAreRoutedByDeviceNumber) {
  const RtuNetAccessRecord three = reach(3);
  // Only the device number differs from the access to device 3, so the number alone must decide
  // the route.
  RtuNetAccessRecord one = three;
  one.DeviceNumber = 1;
  int locks = 0;
  rtunet::RtuNetRoute route{view.get(), true, [&locks] { ++locks; }};

  ParameterList list = parameterList({{15, 1, 11}});
  ASSERT_EQ(rtunet::RtuGetParameterValues(route, three, list), 0);
  EXPECT_EQ(locks, 1);
  ASSERT_EQ(net->frames().size(), 1);
  EXPECT_EQ(net->frames()[0].device, 3);
  // One parameter, point type 15 (0x0f), point 0, parameter 11 (0x0b): point 1 of the key travels
  // as 0.
  EXPECT_EQ(net->frames()[0].data, QByteArray::fromHex("010f000b"));
  EXPECT_TRUE(list[0].value.toText(remotes[3].get()).contains(QStringLiteral("1.90")));

  // Device 1 is the access point itself: a plain list read, no lock.
  net->clearFrames();
  sim->clearRequests();
  ParameterList own = parameterList({{91, 1, 3}});
  ASSERT_EQ(rtunet::RtuGetParameterValues(route, one, own), 0);
  EXPECT_EQ(locks, 1);
  EXPECT_TRUE(net->frames().isEmpty());
  ASSERT_EQ(sim->requests().size(), 1);
  // Byte 4 of a request is its opcode. It is 180 itself and not 205, so the read went to the
  // access point without the wrapping used for the devices behind it.
  EXPECT_EQ(static_cast<std::uint8_t>(sim->requests()[0][4]), 180);

  // Offline, another device's write changes nothing and sends nothing.
  sim->clearRequests();
  route.online = false;
  // `list` still holds the value read above, so there is something to write. The call still
  // returns 0: offline, a write to another device counts as done and not as a failure.
  EXPECT_EQ(rtunet::RtuSetParameterValues(route, three, list), 0);
  EXPECT_TRUE(sim->requests().isEmpty());
}

}  // namespace
