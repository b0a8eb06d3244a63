// The design's bookkeeping without its window: the six states of an export
// or import slot against removal and allocation, an export found again, the
// devices marked for the next download, and the Module/Network tab's rules
// (the network word, the status texts).
#include <gtest/gtest.h>

#include "rtunet/rtu_net_design.h"
#include "rtunet/rtu_net_module_status.h"
#include "runtime/error.h"

// Plants one export and one import in a chosen state and checks what removal, allocation, lookup
// and the marked-device query make of them. SlotState names a combination of status and flags,
// put() stamps it on either record type, and OneImport builds the linked pair that most slot tests
// start from. The parameterized suites run their body once for each table row, and the PrintTo
// overloads make a failing row readable. The QString overload stands outside the namespaces
// because GoogleTest finds it by argument-dependent lookup. The last tests need no design: they
// hand a network word or a status code to a free function and compare the answer.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace rtunet;

// A slot's state, as the design keeps it.
struct SlotState {
  // The allocation suite builds its test names from this text, so two states must stay distinct
  // even after blanks become underscores.
  const char* name;
  // 0 for a slot in use, -1 for one that is not; the flags say what the device still holds.
  qint16 status;
  bool downloaded, deleted, modified;
};
// Free, deleted in the device and pending deletion all share Status -1, so a status alone cannot
// tell whether a slot may be reused; Downloaded, Deleted and Modified decide it.
const SlotState kFree{"free", -1, false, false, false};
const SlotState kDeletedInDevice{"deleted in the device", -1, true, true, false};
const SlotState kNew{"new", 0, false, false, true};
const SlotState kInDevice{"in the device", 0, true, false, false};
const SlotState kChanged{"changed", 0, true, false, true};
// The device still holds the entry (Downloaded) and the next download has to delete it (Modified),
// so the slot must keep its contents until then.
const SlotState kPendingDeletion{"pending deletion", -1, true, false, true};

// Works for exports and imports alike because both name these four fields the same. Nothing else
// is touched: a slot put into kFree still carries the device numbers and the point text it had
// before.
template <class Slot>
void put(Slot& s, const SlotState& state) {
  s.Status = state.status;
  s.Downloaded = state.downloaded;
  s.Deleted = state.deleted;
  s.Modified = state.modified;
}

// Device 2 exports "103,1,21" (export 1) to device 3 (import 1).
struct OneImport {
  OneImport(const SlotState& exportState, const SlotState& importState, qint16 numImports = 1) {
    // Has to come before the pushes: it leaves one unused element in each array, so the records
    // below land at index 1 and ExportId 1 names the export.
    d.resetDesign(25, 25);
    RtuNetExportRecord e;
    e.RtuSrc = 2;
    e.ExpLogical = 4;
    e.DataId = 77;
    // May claim more imports than the design holds; a count of 2 stands for a second import that
    // no removal here needs to see.
    e.NumImports = numImports;
    e.IoTlp = QStringLiteral("103,1,21");
    e.IoTag = QStringLiteral("FLOW");
    put(e, exportState);
    d.mExports.push_back(e);
    RtuNetImportRecord m;
    m.ExportId = 1;
    m.RtuSrc = 2;
    m.RtuDst = 3;
    m.ImpLogical = 5;
    m.ExpLogical = 4;
    m.DataId = 77;
    m.FaultValue = 1.5f;
    m.FaultEnable = 1;
    m.ForwardTlp = QStringLiteral("103,0,3");
    m.ImpTag = QStringLiteral("LEVEL");
    // The import keeps its own copy of the point text, which must outlive the export: the removal
    // test still expects it after the export's slot was freed.
    m.IoTlp = e.IoTlp;
    put(m, importState);
    d.mImports.push_back(m);
  }
  RtuNetDesign d;
};

// --- removal against the states ----------------------------------------------------------

struct RemovalCase {
  const char* name;
  SlotState exportState, importState;
  qint16 device;      // the device being removed (or whose node was deleted)
  // When true, the side that belongs to `device` is freed at once even if the device holds it;
  // when false, `device` does not change the outcome in these rows.
  bool decommission;
  bool exportFreed, importFreed;  // else kept as pending deletion
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class RemoveImportStates : public ::testing::TestWithParam<RemovalCase> {};

// For a pair that was in the device, Status goes from 0 to -1 on both sides, NumImports from 1 to
// 0, and Modified is set so that the next download deletes the entries. A pair never downloaded
// has nothing to delete, so its slots are emptied at once.
TEST_P(RemoveImportStates, FreesWhatTheDeviceNeverHeldAndKeepsWhatItHolds) {
  const RemovalCase& c = GetParam();
  OneImport f(c.exportState, c.importState);
  const RtuNetDesign::RemovedImport r = f.d.RemoveImportRecords(1, c.device, c.decommission);
  ASSERT_TRUE(r.removed);
  EXPECT_TRUE(r.lastOfExport);
  EXPECT_EQ(r.source, 2);
  EXPECT_EQ(r.destination, 3);
  const RtuNetExportRecord& e = f.d.mExports[1];
  const RtuNetImportRecord& m = f.d.mImports[1];
  EXPECT_EQ(e.Status, -1);
  EXPECT_EQ(e.NumImports, 0);
  EXPECT_EQ(m.Status, -1);
  if (c.exportFreed) {
    EXPECT_FALSE(e.Downloaded || e.Modified || e.Deleted);
    EXPECT_EQ(e.RtuSrc, 0);
    EXPECT_TRUE(e.IoTlp.isEmpty());
  } else {
    EXPECT_TRUE(e.Downloaded && e.Modified && !e.Deleted) << "pending deletion in its source";
    EXPECT_EQ(e.IoTlp, QStringLiteral("103,1,21"));
  }
  if (c.importFreed) {
    EXPECT_FALSE(m.Downloaded || m.Modified);
    EXPECT_EQ(m.RtuDst, 0);
    EXPECT_EQ(m.DataId, 0);
  } else {
    EXPECT_TRUE(m.Downloaded && m.Modified && !m.Deleted) << "pending deletion in its destination";
    // Only the settings are cleared here: the fault enable goes from 1 to 0, the fault value from
    // 1.5 to 0, and the forward point and the tag become empty.
    EXPECT_EQ(m.FaultEnable, 0);
    EXPECT_EQ(m.FaultValue, 0.0f);
    EXPECT_TRUE(m.ForwardTlp.isEmpty());
    EXPECT_TRUE(m.ImpTag.isEmpty());
    // What the download needs to find the entry in the device stays.
    EXPECT_EQ(m.RtuSrc, 2);
    EXPECT_EQ(m.RtuDst, 3);
    EXPECT_EQ(m.ImpLogical, 5);
    EXPECT_EQ(m.DataId, 77);
    EXPECT_EQ(m.IoTlp, QStringLiteral("103,1,21"));
  }
}

// Each side is judged by its own flags, so one can be freed while the other waits. In
// ExportDeletedInTheDevice the export is Downloaded but also Deleted, so it is freed, while its
// import is still in device 3 and is kept. The row names go straight into the test names and
// therefore hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Slots, RemoveImportStates,
    ::testing::Values(RemovalCase{"NeverDownloaded", kNew, kNew, 3, false, true, true},
                      RemovalCase{"Downloaded", kInDevice, kInDevice, 3, false, false, false},
                      RemovalCase{"Changed", kChanged, kChanged, 3, false, false, false},
                      RemovalCase{"ExportDownloadedImportNew", kInDevice, kNew, 3, false, false, true},
                      RemovalCase{"ExportDeletedInTheDevice", kDeletedInDevice, kInDevice, 3, false, true, false},
                      // The device leaving the network loses its own side at once, its partner follows the rule.
                      RemovalCase{"DestinationDecommissioned", kInDevice, kInDevice, 3, true, false, true},
                      RemovalCase{"SourceDecommissioned", kInDevice, kInDevice, 2, true, true, false},
                      RemovalCase{"DeletedWithTheKeyIsNoDecommission", kInDevice, kInDevice, 2, false, false, false}),
    [](const ::testing::TestParamInfo<RemovalCase>& i) { return std::string(i.param.name); });

// The count falls from 2 to 1, so the export still serves an import: it keeps Status 0 and is not
// marked, and its source has nothing to download for it.
TEST(RemoveImport, OneOfTwoImportsLeavesItsExportAsItWas) {
  OneImport f(kInDevice, kInDevice, 2);
  const RtuNetDesign::RemovedImport r = f.d.RemoveImportRecords(1, 3, false);
  EXPECT_FALSE(r.lastOfExport);
  const RtuNetExportRecord& e = f.d.mExports[1];
  EXPECT_EQ(e.NumImports, 1);
  EXPECT_EQ(e.Status, 0);
  EXPECT_TRUE(e.Downloaded);
  EXPECT_FALSE(e.Modified);
}

TEST(RemoveImport, OneAlreadyRemovedOrOutsideChangesNothing) {
  OneImport f(kInDevice, kPendingDeletion, 1);
  const RtuNetDesign before = f.d;
  // Index 1 already has Status -1, 0 is the unused element, 2 lies past the end and -1 below the
  // array. Each must be turned down before NumImports is touched, or the export would lose an
  // import it still has.
  for (qint16 n : {qint16(1), qint16(0), qint16(2), qint16(-1)}) {
    EXPECT_FALSE(f.d.RemoveImportRecords(n, 3, false).removed) << n;
  }
  EXPECT_EQ(f.d.mExports[1].NumImports, before.mExports[1].NumImports) << "an export is never counted down twice";
}

// --- allocation against the states -----------------------------------------------------------

struct AllocationCase {
  SlotState state;
  // True when index 1 is handed out again, false when the array has to grow and index 2 is the
  // answer.
  bool reused;
};
void PrintTo(const AllocationCase& c, std::ostream* os) { *os << c.state.name; }

class NextIndexStates : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(NextIndexStates, HandsOutOnlyFreeSlotsOrThoseTheDeviceDeleted) {
  const AllocationCase& c = GetParam();
  OneImport f(c.state, c.state);
  // A mark that neither record had: it must read 0 in a slot handed out again, which shows the
  // slot was wiped, and still 9 in one that was left alone.
  f.d.mImports[1].ImpLogical = 9;
  f.d.mExports[1].ExpLogical = 9;
  const qint16 imp = f.d.NextImportIndex();
  const qint16 exp = f.d.NextExportIndex();
  EXPECT_EQ(imp, c.reused ? 1 : 2);
  EXPECT_EQ(exp, c.reused ? 1 : 2);
  // The references are taken after both calls, since growing an array can move its records.
  const RtuNetImportRecord& m = f.d.mImports[static_cast<size_t>(imp)];
  const RtuNetExportRecord& e = f.d.mExports[static_cast<size_t>(exp)];
  EXPECT_EQ(m.Status, 0);
  EXPECT_FALSE(m.Downloaded || m.Deleted);
  EXPECT_EQ(m.ImpLogical, 0);
  EXPECT_EQ(m.DataId, 0);
  EXPECT_EQ(e.Status, 0);
  EXPECT_EQ(e.ExpLogical, 0);
  if (!c.reused) {
    // The slot in use stays as it was.
    EXPECT_EQ(f.d.mImports[1].Status, c.state.status);
    EXPECT_EQ(f.d.mImports[1].ImpLogical, 9);
  }
}

// Pending deletion has Status -1 like the two reusable states, yet it is not reused: overwriting
// it would lose what the download needs to delete the entry in the device.
INSTANTIATE_TEST_SUITE_P(Slots, NextIndexStates,
                         ::testing::Values(AllocationCase{kFree, true}, AllocationCase{kDeletedInDevice, true},
                                           AllocationCase{kNew, false}, AllocationCase{kInDevice, false},
                                           AllocationCase{kChanged, false}, AllocationCase{kPendingDeletion, false}),
                         [](const ::testing::TestParamInfo<AllocationCase>& i) {
                           std::string n = i.param.state.name;
                           // GoogleTest does not accept blanks in a test name; "deleted in the
                           // device" becomes "deleted_in_the_device".
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// Removal frees both slots of a pair that was never downloaded, so index 1 comes back instead of a
// new index 2.
TEST(NextIndex, RemovedNeverDownloadedAreHandedOutAgain) {
  OneImport f(kNew, kNew);
  f.d.RemoveImportRecords(1, 3, false);
  EXPECT_EQ(f.d.NextExportIndex(), 1);
  EXPECT_EQ(f.d.NextImportIndex(), 1);
}

TEST(NextIndex, WithNoFreeSlotTheArrayGrowsByOne) {
  RtuNetDesign d;
  d.resetDesign(25, 25);
  d.mImports.resize(8);  // upper bound 7, every slot new
  for (size_t i = 1; i < d.mImports.size(); ++i) put(d.mImports[i], kNew);
  EXPECT_EQ(d.NextImportIndex(), 8);
  // The count is the highest index, not the number of elements, because element 0 is not a slot.
  EXPECT_EQ(d.importCount(), 8);
}

TEST(NextIndex, NothingIsMadePastIndex32767) {
  RtuNetDesign d;
  d.resetDesign(2, 2);
  d.mImports.resize(32768);  // upper bound 32767
  for (size_t i = 1; i < d.mImports.size(); ++i) put(d.mImports[i], kInDevice);
  // Slot numbers are qint16, and index 32768 would wrap to a negative one. The call has to throw
  // before it grows the array, which is why the size is compared afterwards.
  try {
    d.NextImportIndex();
    ADD_FAILURE() << "an index past 32767 was made";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kOverflow);
  }
  EXPECT_EQ(d.mImports.size(), 32768u);
  // The last index a slot number holds is still handed out when it is free.
  put(d.mImports[32767], kFree);
  EXPECT_EQ(d.NextImportIndex(), 32767);
}

// --- an export found again --------------------------------------------------------------------

TEST(ExportIndex, APendingDeletionComesBackAsInTheDevice) {
  // The lookup is not read-only: a match that waits for deletion is taken back into use, Status
  // going from -1 to 0. Because the export is Downloaded and unchanged, Modified is cleared as
  // well.
  OneImport f(kPendingDeletion, kInDevice);
  EXPECT_EQ(f.d.ExportIndex(2, QStringLiteral("103,1,21")), 1);
  EXPECT_EQ(f.d.mExports[1].Status, 0);
  EXPECT_FALSE(f.d.mExports[1].Modified) << "nothing to download: the device still holds it";
}

TEST(ExportIndex, MatchesTheDeviceAndTheTextExactly) {
  OneImport f(kInDevice, kInDevice);
  // 0 means not found, which cannot be mistaken for a slot because element 0 is never used.
  EXPECT_EQ(f.d.ExportIndex(2, QStringLiteral("103, 1, 21")), 0) << "blanks make another export";
  EXPECT_EQ(f.d.ExportIndex(3, QStringLiteral("103,1,21")), 0) << "another device";
  EXPECT_EQ(f.d.ExportIndex(2, QStringLiteral("103,1,21")), 1);
  // A freed slot that still carries the device and the text is found too. It is not Downloaded, so
  // it is marked Modified and goes out with the next download.
  OneImport n(kFree, kFree);
  n.d.mExports[1].RtuSrc = 2;
  n.d.mExports[1].IoTlp = QStringLiteral("103,1,21");
  EXPECT_EQ(n.d.ExportIndex(2, QStringLiteral("103,1,21")), 1);
  EXPECT_TRUE(n.d.mExports[1].Modified) << "one never downloaded is new again";
}

// --- the devices marked --------------------------------------------------------------------------

TEST(DeviceModified, FollowsEachSidesMarkWhateverItsStatus) {
  OneImport f(kInDevice, kInDevice);
  EXPECT_FALSE(f.d.DeviceModified(2));
  EXPECT_FALSE(f.d.DeviceModified(3));
  // Removal turns both Status values to -1 but leaves both sides Modified; a query that skipped
  // slots with Status -1 would miss the deletions still to be sent.
  f.d.RemoveImportRecords(1, 3, false);
  EXPECT_TRUE(f.d.DeviceModified(2)) << "its export waits to be deleted";
  EXPECT_TRUE(f.d.DeviceModified(3)) << "its import waits to be deleted";
  EXPECT_FALSE(f.d.DeviceModified(4));
  // An import into device 2 counts for device 2 only as its destination.
  OneImport g(kInDevice, kChanged);
  EXPECT_TRUE(g.d.DeviceModified(3));
  EXPECT_FALSE(g.d.DeviceModified(2));
}

// --- the Module/Network tab's rules --------------------------------------------------------------

struct WordCase {
  // Held as a double, the type in which the overflow test passes values that no 32-bit word can
  // hold.
  double word;
  qint16 encryption;
  const char* text;
  qint64 id, channel;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.word; }

class NetworkWordTexts : public ::testing::TestWithParam<WordCase> {};

TEST_P(NetworkWordTexts, SplitIntoEncryptionIdAndChannel) {
  const WordCase& c = GetParam();
  const NetworkWord w = networkWordOf(c.word);
  EXPECT_EQ(w.encryption, c.encryption);
  EXPECT_EQ(w.encryptionText, QString::fromLatin1(c.text));
  EXPECT_EQ(w.networkId, c.id);
  EXPECT_EQ(w.channel, c.channel);
}

// The low byte is the network ID, the next byte the channel, and the part above them the
// encryption: 66309 = 1 * 65536 + 3 * 256 + 5 gives encryption 1, channel 3 and ID 5. The row with
// ID 255 checks that a full low byte does not spill into the channel.
INSTANTIATE_TEST_SUITE_P(Words, NetworkWordTexts,
                         ::testing::Values(WordCase{66309, 1, "128 Bit", 5, 3}, WordCase{7 + 3 * 256, 0, "None", 7, 3},
                                           WordCase{131072 + 255 + 14 * 256, 2, "256 Bit", 255, 14},
                                           WordCase{196608 + 1, 3, "Not Configured", 1, 0},
                                           // A channel the list does not hold is kept for the tab to show.
                                           WordCase{20 * 256 + 9, 0, "None", 9, 20},
                                           WordCase{0, 0, "None", 0, 0}));

TEST(NetworkWord, AWordNoNetworkCanHoldIsAnOverflow) {
  // 4294967296 is 2 to the 32nd, one more than an unsigned 32-bit word holds. NaN compares false
  // with every number, so a plain test for too small or too large would let it through.
  for (double bad : {-1.0, 4294967296.0, std::nan("")}) {
    try {
      networkWordOf(bad);
      ADD_FAILURE() << bad;
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), rt::kOverflow);
    }
  }
}

TEST(NetworkStatus, KnownCodesAndTheRest) {
  // The known codes form two runs, 0 to 3 and 128 to 131. 4 and 127 lie at the edges of the gap
  // between them and -1 below both; these give an empty text rather than a neighbour's.
  const std::pair<qint64, const char*> cases[] = {
      {0, "Initializing"},    {1, "Not Joined"},    {2, "Joined - Not Commissioned"},       {3, "Joined - Commissioned"},
      {128, "Radio Failure"}, {131, "Invalid Device ID"}, {129, "Invalid Network Configuration"},
      {130, "Backplane UART Failure"}, {4, ""}, {127, ""}, {-1, ""}};
  for (const auto& [code, text] : cases) EXPECT_EQ(networkStatusText(code), QString::fromLatin1(text)) << code;
}

}  // namespace
