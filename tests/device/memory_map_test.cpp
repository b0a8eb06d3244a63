// The device memory map against a simulated memory image: the table-start
// block read through the pointer chain, the conversions of TLPs to addresses
// and back with the dictionary's parameter lengths, and the failures.
#include "device_fixture.h"

#include "sim_memory.h"

#include "common/test_databases.h"
#include "device/kiv_memory_map.h"
#include "dictionary/data_environments.h"
#include "dictionary/db_support.h"
#include "link/hex_conversion.h"

#include <QTemporaryDir>

using namespace devicetest;

namespace {

// The root address leads to this block and this block to the table, so one table read costs five
// requests: root, pointer block and three table blocks.
constexpr quint32 kPointerBlock = 0x00200000;
constexpr quint32 kTable = 0x00300010;
// Discrete inputs (point type 1) of the older series: Tag (AC 10), Filter
// (FL 4), three 1-byte bit fields, ... in the dictionary.
constexpr quint32 kDiStart = 0x4000;
// The five points of type 1 cover 0x4000 to 0x41DF (5 x 96 = 480 bytes), clear of type 5 at
// 0x5000.
constexpr quint16 kDiLength = 96;
constexpr quint32 kHistoryStart = 0x8000;  // point type 10
// Slot 67 lies at offset 268 of a point, so 300 bytes hold the whole range of slots that the
// history test asks for.
constexpr quint16 kHistoryLength = 300;

class MemoryMap : public DeviceTest {
 protected:
  // The order matters: the copies must exist before the databases open, and the databases must be
  // open before the dictionary loads, which receive the protocol version through data. A fatal
  // assertion here also keeps GoogleTest from running the test body.
  void SetUp() override {
    setUpDevice(2);
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    endDataEnvironments();
    openProgramDatabases(dir.path());
    data->KivProtocolVersion = QStringLiteral("1.00");
    data->rsKivParameters = DbSupport::GetKivParameterDef(*data);
    data->rsKivPointTypes = DbSupport::GetKivPointTypes(*data);
    kivsim::installMemoryHandlers(*device, memory);
  }
  // The databases close here while their directory still exists; the QTemporaryDir removes it only
  // when the fixture is destroyed.
  void TearDown() override {
    DeviceTest::TearDown();
    endDataEnvironments();
    closeProgramDatabases();
  }

  // Point type 1 with 5 points, 5 with 2, 6 with 1, 10 with 3; the stored
  // starts of types 1 to 5 lie before their records.
  void layOut(quint16 diLength = kDiLength) {
    // Type 1 is stored 4 bytes early and type 5 one byte early, yet the map must report 0x4000 and
    // 0x5000. Types 6 and 10 are stored as they are.
    memory.setTableStart(kPointerBlock, kTable,
                         {{1, 5, diLength, kDiStart - 4},
                          {5, 2, 40, 0x5000 - 1},
                          {6, 1, 20, 0x6000},
                          {10, 3, kHistoryLength, kHistoryStart}});
  }

  QStringList messageTexts() const { return messages->texts(); }

  QTemporaryDir dir;
  kivsim::MemoryImage memory;
  clsKivMem map;
};

// Puts the four address bytes together, lowest first: 10 00 30 00 gives 0x00300010. The cast to an
// unsigned byte keeps values from 0x80 up from spreading their sign into the higher bits.
quint32 addressOf(const QByteArray& request) {
  quint32 a = 0;
  for (int b = 0; b < 4; ++b) a |= quint32(static_cast<std::uint8_t>(request[frame::kPosData + b])) << (8 * b);
  return a;
}

TEST_F(MemoryMap, TheTableIsReadThroughThePointerChainInThreeBlocks) {
  layOut();
  ASSERT_TRUE(map.ReadTableStartDef(view.get()));
  QList<quint32> addresses;
  for (const QByteArray& r : requests()) {
    ASSERT_EQ(static_cast<std::uint8_t>(r[frame::kPosOpcode]), 148);
    addresses << addressOf(r);
  }
  EXPECT_EQ(addresses, (QList<quint32>{clsKivMem::kRootAddress, kPointerBlock, kTable, kTable + 240, kTable + 480}));

  struct Case {
    int pointType;
    int count, length;
    qint32 start;
  };
  // Types 0 and 59 are the ends of the accepted range and were not laid out, so their entries must
  // read as zeros.
  for (const Case c : {Case{1, 5, kDiLength, qint32(kDiStart)}, Case{5, 2, 40, 0x5000}, Case{6, 1, 20, 0x6000},
                       Case{10, 3, kHistoryLength, qint32(kHistoryStart)}, Case{0, 0, 0, 0}, Case{59, 0, 0, 0}}) {
    const TableStartRecord& e = map.tableStart(c.pointType);
    EXPECT_EQ(e.PointCount, c.count) << c.pointType;
    EXPECT_EQ(e.PointLength, c.length) << c.pointType;
    EXPECT_EQ(e.StartAddress, c.start) << c.pointType;
  }
  EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(MemoryMap, TlpsConvertToAddressesAndBack) {
  layOut();
  ASSERT_TRUE(map.ReadTableStartDef(view.get()));
  const qint16 diParameters = DbSupport::NumParameters(*view, 1);
  // The refused row below uses the parameter count itself as a number: parameters count from 0, so
  // it is the first one past the end. The check makes sure that parameter 3, used by a converting
  // row, lies well inside.
  ASSERT_GT(diParameters, 4);

  struct Case {
    qint16 pointType, logical, parameter;
    bool converts;
    qint32 address;
  };
  // Point 2, parameter 3 works out as 0x4000 + (2 - 1) x 96 + 15 = 0x406F, the 15 being the
  // lengths of parameters 0 to 2. Point 5 starts four lengths on, at 0x4180.
  const Case cases[] = {
      {1, 1, 0, true, qint32(kDiStart)},
      {1, 2, 3, true, qint32(kDiStart + kDiLength + 10 + 4 + 1)},  // after Tag, Filter and one bit field
      {1, 5, 0, true, qint32(kDiStart + 4 * kDiLength)},
      {1, 6, 0, false, 0},                                      // beyond the point count
      {1, 0, 0, false, 0},                                      // logical numbers count from 1
      {1, 1, diParameters, false, 0},                           // beyond the dictionary's parameters
      {60, 1, 0, false, 0},
      {-1, 1, 0, false, 0},
      {7, 1, 0, false, 0},  // a point type the device does not have
  };
  for (const Case& c : cases) {
    // A value that no row expects, which proves that a refused conversion sets the address to 0
    // instead of leaving it alone.
    qint32 address = -5;
    EXPECT_EQ(map.ConvertTlpToAddress(c.pointType, c.logical, c.parameter, address), c.converts)
        << c.pointType << "." << c.logical << "." << c.parameter;
    EXPECT_EQ(address, c.address) << c.pointType << "." << c.logical << "." << c.parameter;
    // Only converted addresses make the way back; a refused row has no address to turn into a TLP.
    if (!c.converts) continue;
    qint16 t = -1, l = -1, p = -1;
    ASSERT_TRUE(map.ConvertAddressToTlp(address, t, l, p));
    EXPECT_EQ(t, c.pointType);
    EXPECT_EQ(l, c.logical);
    EXPECT_EQ(p, c.parameter);
  }
  EXPECT_TRUE(messageTexts().isEmpty()) << "regular refusals show nothing";
}

TEST_F(MemoryMap, AddressesThatBeginNoParameterAreRefused) {
  layOut();
  ASSERT_TRUE(map.ReadTableStartDef(view.get()));
  // Offset 12 of point 2 is two bytes into the Filter, which takes up offsets 10 to 13. The last
  // three addresses lie outside the laid-out records, with 0x7FFFFFFF as the largest qint32.
  for (const qint32 address : {qint32(kDiStart + 1),              // inside the Tag
                               qint32(kDiStart + kDiLength + 12),  // inside the Filter of point 2
                               qint32(kDiStart - 1), 0, qint32(0x7FFFFFFF)}) {
    qint16 t = -7, l = -7, p = -7;
    EXPECT_FALSE(map.ConvertAddressToTlp(address, t, l, p)) << address;
    // Unlike ConvertTlpToAddress, which zeroes its result on refusal, this direction leaves the
    // caller's three values untouched.
    EXPECT_EQ(t, -7);
    EXPECT_EQ(l, -7);
    EXPECT_EQ(p, -7);
  }
}

TEST_F(MemoryMap, HistorySlotAddressesTurnBackIntoParameters21To67) {
  layOut();
  ASSERT_TRUE(map.ReadTableStartDef(view.get()));
  struct Case {
    qint32 address;
    bool answers;
    qint16 logical, parameter;
  };
  // The offset is split by the point length and the rest by 4: 300 + 100 gives logical 1 and
  // parameter 100 / 4 = 25. Logical numbers count from 0 here, not from 1 as in
  // ConvertAddressToTlp. Offset 80 gives parameter 20, just below the range: the call answers
  // false but still sets logical and parameter.
  const Case cases[] = {
      {qint32(kHistoryStart + 84), true, 0, 21},
      {qint32(kHistoryStart + 4 * 67), true, 0, 67},
      {qint32(kHistoryStart + kHistoryLength + 100), true, 1, 25},
      {qint32(kHistoryStart), false, 0, 0},  // parameter 0
      {qint32(kHistoryStart + 80), false, 0, 20},
      {qint32(kHistoryStart + 3 * kHistoryLength + 1), false, -9, -9},  // past the end: nothing set
      {qint32(kHistoryStart - 4), false, -9, -9},
  };
  for (const Case& c : cases) {
    qint16 t = -9, l = -9, p = -9;
    EXPECT_EQ(map.PT10_452_AddressToTlp(c.address, t, l, p), c.answers) << c.address;
    // The point type is set to 10 even when the address is refused, so a caller must go by the
    // return value.
    EXPECT_EQ(t, 10);
    EXPECT_EQ(l, c.logical) << c.address;
    EXPECT_EQ(p, c.parameter) << c.address;
  }
}

TEST_F(MemoryMap, NothingConvertsBeforeTheTableIsRead) {
  qint32 address = 9;
  EXPECT_FALSE(map.ConvertTlpToAddress(1, 1, 0, address));
  EXPECT_EQ(address, 0);
  qint16 t = 0, l = 0, p = 0;
  EXPECT_FALSE(map.ConvertAddressToTlp(qint32(kDiStart), t, l, p));
  EXPECT_FALSE(map.PT10_452_AddressToTlp(qint32(kHistoryStart + 84), t, l, p));
  // A conversion never reads the table by itself; ReadTableStartDef has to come first.
  EXPECT_TRUE(requests().isEmpty());
}

// 40000 fits the unsigned 16-bit field of the table but not a signed 16-bit length. The read must
// fail with a sentence held by the map, and no message is shown.
TEST_F(MemoryMap, ALengthBeyond32767FailsTheMapInWords) {
  layOut(40000);
  EXPECT_FALSE(map.ReadTableStartDef(view.get()));
  EXPECT_TRUE(messages->messages.empty());
  ASSERT_NE(map.failure(), nullptr);
  EXPECT_EQ(map.failure()->kind, rt::FailureKind::BadReply);
  EXPECT_TRUE(map.failure()->sentence.contains(QStringLiteral("names a point length of 40000 bytes")))
      << map.failure()->sentence.toStdString();
}

TEST_F(MemoryMap, AFailedBlockReadLeavesTheMapEmpty) {
  layOut();
  // Each round fails one of the five requests, on a fresh map so that nothing carries over from
  // the round before.
  for (int failing = 0; failing < 5; ++failing) {
    clsKivMem fresh;
    sim->clearRequests();
    // The requests before the failing one are answered, that one gets an error reply.
    for (int i = 0; i < failing; ++i) sim->injectFault(kivsim::Fault{kivsim::FaultKind::LateReply, 0, 0, {}});
    // Faults are used up in order, one per request, so this one hits request number failing + 1.
    // The count below shows that the read stops there, without a retry.
    sim->injectFault(kivsim::Fault{kivsim::FaultKind::ErrorReply, 4});
    EXPECT_FALSE(fresh.ReadTableStartDef(view.get())) << failing;
    EXPECT_EQ(sim->requestCount(), failing + 1);
    // In the last two rounds the first table block had already arrived, and still no part of it
    // may show in the map.
    EXPECT_EQ(fresh.tableStart(1).PointCount, 0) << failing;
    sim->clearFaults();
  }
}

TEST_F(MemoryMap, ProductsBeyond16BitsAreReportedNotWrapped) {
  memory.setTableStart(kPointerBlock, kTable, {{6, 3, 20000, 0x10000}});
  ASSERT_TRUE(map.ReadTableStartDef(view.get()));
  qint32 address = 1;
  // Only the product of point index and length is bound to 16 bits: 1 x 20000 fits, while the
  // start address 0x10000 may lie beyond them.
  EXPECT_TRUE(map.ConvertTlpToAddress(6, 2, 0, address));
  EXPECT_EQ(address, 0x10000 + 20000);
  EXPECT_FALSE(map.ConvertTlpToAddress(6, 3, 0, address));  // 2 x 20000 leaves 16 bits
  EXPECT_EQ(address, 0);
  EXPECT_TRUE(messages->messages.empty());
  ASSERT_NE(map.failure(), nullptr);
  EXPECT_EQ(map.failure()->kind, rt::FailureKind::BadReply);
  EXPECT_TRUE(map.failure()->sentence.startsWith(QStringLiteral("The memory address of point type 6, point 3, parameter 0")))
      << map.failure()->sentence.toStdString();
  // A TLP the map only lacks is no fault.
  EXPECT_FALSE(map.ConvertTlpToAddress(6, 4, 0, address));
  // The failure of the conversion before is gone, so failure() speaks for the latest call only.
  EXPECT_EQ(map.failure(), nullptr);
}

}  // namespace

TEST_F(MemoryMap, AShortMemoryReplyFailsTheMapInsteadOfReadingZeros) {
  layOut();
  // Replies of 100 bytes fall short of the 240-byte step between table blocks.
  memory.setBlockSize(100);
  EXPECT_FALSE(map.ReadTableStartDef(view.get()));
  EXPECT_EQ(map.tableStart(1).PointCount, 0);
  EXPECT_EQ(statusTexts().last(), QStringLiteral("Read Memory FAILED."));
}
