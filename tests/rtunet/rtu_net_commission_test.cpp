// The Commission tab's list logic: the entries selected devices take, the
// commissioned list's colours, the design's export and import records, the
// PassThru writes, and the commissioned list read back from a network file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/scripted_services.h"
#include "common/test_databases.h"
#include "db/catalog.h"
#include "db/connection.h"
#include "rtunet/rtu_net_commission.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_network_state.h"
#include "ui/controls.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace rtunet;

constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kYellow = 0x0000FFFF;
constexpr quint32 kCyan = 0x00FFFF00;

TEST(RtuNetCommission, SelectedDevicesEachTakeTheirOwnFreeEntryAndNeverTheAccessPoints) {
  struct Case {
    const char* name;
    std::vector<qint16> selected;    // discovered entries, from 0
    std::vector<int> takenRows;      // rows of the commissioned list holding a device
    int currentRow;
    std::vector<std::pair<qint16, qint16>> chosen;  // (discovered point, commissioned entry)
    bool full;
  };
  const Case cases[] = {
      {"first free rows", {0, 4}, {1, 2, 4}, 0, {{1, 2}, {5, 4}}, false},
      {"a free current row is the first device's", {0, 1}, {1, 2}, 5, {{1, 4}, {2, 2}}, false},
      {"a taken current row is nobody's", {3}, {1, 2, 3}, 2, {{4, 3}}, false},
      {"the access point's row as current row", {0}, {1}, 1, {{1, 1}}, false},
      {"nothing selected", {}, {1}, 0, {}, false},
      {"the list runs full", {0, 1, 2}, {1, 2, 3, 5}, 0, {{1, 3}, {2, 5}}, true},
      {"a list of the access point alone", {0}, {1}, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> taken(7, false);  // rows 1 to 6
    for (int r : c.takenRows) taken[static_cast<size_t>(r)] = true;
    if (std::string(c.name) == "a list of the access point alone") taken.assign(2, true);
    const CommissionPlan plan = planCommission(c.selected, taken, c.currentRow);
    std::vector<std::pair<qint16, qint16>> got;
    for (const CommissionChoice& ch : plan.choices) got.emplace_back(ch.uncomPoint, ch.entry);
    EXPECT_EQ(got, c.chosen);
    EXPECT_EQ(plan.full, c.full);
  }
}

TEST(RtuNetCommission, CommissionedListColoursByValue) {
  struct Case {
    int row, column;
    const char* text;
    double id;
    qint16 signal, noise, good;
    quint32 colour;
  };
  const Case cases[] = {
      {2, 1, "RTU 2", 102, 0, 0, 0, ui::kColorWindow},
      {2, 1, "Designed", -1, 0, 0, 0, kCyan},
      {5, 1, "", -1, 0, 0, 0, ui::kColorWindow},  // an empty row is no designed device
      {1, 1, "AP", -1, 0, 0, 0, ui::kColorButtonFace},
      {2, 4, "50", 102, 50, 40, 0, kRed},      // a margin of 10
      {2, 4, "70", 102, 70, 40, 0, kYellow},   // 30
      {2, 4, "70", 102, 70, 35, 0, ui::kColorWindow},
      {2, 5, "40", 102, 50, 40, 0, kYellow},
      {2, 5, "41", 102, 90, 41, 0, kRed},
      {2, 5, "35", 102, 70, 35, 0, kYellow},
      {2, 6, "59", 102, 0, 0, 59, kRed},
      {2, 6, "60", 102, 0, 0, 60, ui::kColorWindow},
      {1, 6, "", 101, 0, 0, 0, ui::kColorButtonFace},  // the access point shows no good packets
      {3, 7, "Comm Fail", 103, 0, 0, 0, kRed},
      {3, 7, "7", 103, 0, 0, 0, ui::kColorWindow},
      {2, 8, "Integrity+NoUpdate", 102, 0, 0, 0, kYellow},
      {1, 8, "Good", 101, 0, 0, 0, ui::kColorButtonFace},
      {2, 9, "Enabled", 102, 0, 0, 0, ui::kColorWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " " + c.text);
    RtuNetDeviceRecord d;
    d.DeviceId = c.id;
    d.Signal = c.signal;
    d.Noise = c.noise;
    d.GoodPackets = c.good;
    EXPECT_EQ(comCellColour(c.row, c.column, QString::fromLatin1(c.text), d), c.colour);
  }
  // An unknown communication status shows its own number.
  EXPECT_EQ(comStatusText(7), QStringLiteral("7"));
  EXPECT_EQ(comStatusText(2), QStringLiteral("Comm Fail"));
}

TEST(RtuNetCommission, HeardEntriesAndStatesThatAreNoNumber) {
  const std::vector<ParameterValue> states = {
      ParameterValue(ValueType{kDataTypeUINT8, 1}, qint64(1)), ParameterValue(ValueType{kDataTypeUINT8, 1}, qint64(0)),
      ParameterValue::text(QStringLiteral("x")), ParameterValue(ValueType{kDataTypeUINT8, 1}, qint64(1)),
      ParameterValue::text(QStringLiteral("1")), ParameterValue::readFailed()};
  EXPECT_EQ(heardEntries(states), (std::vector<qint16>{0, 3, 4}));
  EXPECT_FALSE(numericValueOf(ParameterValue::text(QStringLiteral("1 or so"))));
  EXPECT_EQ(numericValueOf(ParameterValue::text(QStringLiteral(" 255 "))), 255.0);
}

// A device with 16 export entries.
struct SlotCase {
  const char* name;
  struct Slot {
    qint16 device, logical, status;
    bool downloaded, deleted;
  };
  std::vector<Slot> records;
  qint16 firstFree;
  qint16 counted;
  bool hasImports;
  std::vector<qint16> outside;
};

TEST(RtuNetCommission, ExportAndImportSlotsCountedAndFreed) {
  const SlotCase cases[] = {
      {"live 1, 2, 4", {{2, 1, 0, true, false}, {2, 2, 0, false, false}, {2, 4, 0, true, false}}, 3, 3, true, {}},
      {"3 waits for its removal", {{2, 1, 0, true, false}, {2, 2, 0, true, false}, {2, 4, 0, true, false}, {2, 3, -1, true, false}}, 5, 4, true, {}},
      {"3 removed, never downloaded", {{2, 1, 0, true, false}, {2, 2, 0, true, false}, {2, 4, 0, true, false}, {2, 3, -1, false, false}}, 3, 3, true, {}},
      {"only removals waiting", {{2, 1, -1, true, false}}, 2, 1, false, {}},
      {"another device's records", {{3, 1, 0, true, false}}, 1, 0, false, {}},
      {"a logical beyond the entries", {{2, 17, 0, true, false}, {2, 1, 0, true, false}}, 2, 2, true, {1}},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    RtuNetDesign d;
    d.resetDesign(25, 25);
    for (const SlotCase::Slot& s : c.records) {
      RtuNetExportRecord e;
      e.RtuSrc = s.device;
      e.ExpLogical = s.logical;
      e.Status = s.status;
      e.Downloaded = s.downloaded;
      e.Deleted = s.deleted;
      d.mExports.push_back(e);
      RtuNetImportRecord i;
      i.RtuDst = s.device;
      i.ImpLogical = s.logical;
      i.Status = s.status;
      i.Downloaded = s.downloaded;
      i.Deleted = s.deleted;
      d.mImports.push_back(i);
    }
    std::vector<qint16> outside;
    EXPECT_EQ(d.FirstFreeExportLogical(2, 16, &outside), c.firstFree);
    EXPECT_EQ(outside, c.outside);
    EXPECT_EQ(d.FirstFreeImportLogical(2, 16), c.firstFree);
    EXPECT_EQ(d.CountDeviceExports(2), c.counted);
    EXPECT_EQ(d.CountDeviceImports(2), c.counted);
    EXPECT_EQ(d.DeviceHasImports(2), c.hasImports);
  }
  // Every entry held: none free.
  RtuNetDesign full;
  full.resetDesign(25, 25);
  for (qint16 e = 1; e <= 4; ++e) {
    RtuNetExportRecord x;
    x.RtuSrc = 2;
    x.ExpLogical = e;
    full.mExports.push_back(x);
  }
  EXPECT_EQ(full.FirstFreeExportLogical(2, 4), 0);
  // A cleared slot is free and keeps only what the drawing and the tag need.
  RtuNetImportRecord& imp = full.mImports.emplace_back();
  imp = {3, 2, 4, 5, 6, 77, 1.5f, 1, 0, QStringLiteral("1,2,3"), true, true, true, QStringLiteral("T"),
         QStringLiteral("4,5,6"), QStringLiteral("tag"), 9};
  full.ClearImport(1);
  EXPECT_EQ(full.mImports[1].Status, -1);
  EXPECT_EQ(full.mImports[1].RtuDst, 0);
  EXPECT_TRUE(full.mImports[1].ForwardTlp.isEmpty());
  EXPECT_FALSE(full.mImports[1].Downloaded);
  EXPECT_EQ(full.mImports[1].LineIndex, 9);
  full.mExports[2].ImpTag = QStringLiteral("kept");
  full.mExports[2].DataId = 12;
  full.ClearExport(2);
  EXPECT_EQ(full.mExports[2].Status, -1);
  EXPECT_EQ(full.mExports[2].DataId, 0);
  EXPECT_EQ(full.mExports[2].ImpTag, QStringLiteral("kept"));
  full.ClearExport(40);  // no such slot: nothing happens
  EXPECT_EQ(full.FirstFreeExportLogical(2, 4), 2);
}

TEST(RtuNetCommission, PassThruEditsWriteOnlyWhatChangedOnMembersFromRowTwo) {
  RtuNetDesign d;
  d.resetDesign(5, 5);
  for (int r = 1; r <= 4; ++r) d.mDevices[static_cast<size_t>(r)].Commissioned = 1;
  d.mDevices[2].PassThru = true;
  d.mDevices[3].PassThru = false;
  d.mDevices[4].PassThru = true;
  d.mDevices[5].Commissioned = 0;
  const QStringList cells = {"", "Disabled", "Disabled", "Enabled", "Enabled", "Enabled"};
  const ValueType byte{kDataTypeUINT8, 1};
  const ParameterList writes = passThruWrites(d, [&](int r) { return cells.value(r); }, 6, byte);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].key, (ParameterKey{173, 2, 16}));
  EXPECT_EQ(*writes[0].value.as<qint64>(), 0);
  EXPECT_EQ(writes[1].key, (ParameterKey{173, 3, 16}));
  EXPECT_EQ(*writes[1].value.as<qint64>(), 1);
  // Nothing changed: nothing written.
  const QStringList same = {"", "", "Enabled", "Disabled", "Enabled", ""};
  EXPECT_TRUE(passThruWrites(d, [&](int r) { return same.value(r); }, 6, byte).empty());
  // The values take the type the access point's dictionary gives the parameter.
  for (const ValueType type : {ValueType{kDataTypeUINT16, 2}, ValueType{kDataTypeFL, 4}}) {
    const ParameterList typed = passThruWrites(d, [&](int r) { return cells.value(r); }, 6, type);
    ASSERT_EQ(typed.size(), 2u);
    for (const ParameterEntry& e : typed) EXPECT_EQ(e.value.type(), type);
    EXPECT_EQ(numericValueOf(typed[1].value), 1.0);
  }
}

class NcfRows : public ::testing::Test, public testui::ScriptedServices<> {
 protected:
  void SetUp() override {
    installScriptedServices();
    ASSERT_TRUE(dir.isValid());
    work = std::make_unique<NetConfigFile>(dir.filePath(QStringLiteral("N7D-V-AP.ncf")),
                                           testdb::builtDatabase(QStringLiteral("db960.mdb")));
    design.resetDesign(25, 25);
  }
  void row(int point, int parameter, const QString& value) {
    work->connection().execute(
        QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                       "VALUES (1, 173, ?, ?, ?)"),
        {point, parameter, value});
  }
  QTemporaryDir dir;
  std::unique_ptr<NetConfigFile> work;
  RtuNetDesign design;
};

TEST_F(NcfRows, OfflineEveryValueIsStoredAndRowsBeyondTheListAreNamed) {
  row(2, 0, QStringLiteral("Well 2"));
  row(2, 1, QStringLiteral("44"));
  row(2, 14, QStringLiteral("1"));
  row(26, 0, QStringLiteral("Beyond"));
  row(26, 14, QStringLiteral("1"));
  row(3, 14, QStringLiteral("one"));
  const QStringList problems = ComListFromNcf(work->connection(), design, false);
  EXPECT_EQ(design.mDevices[2].Tag, QStringLiteral("Well 2"));
  EXPECT_EQ(design.mDevices[2].DeviceId, 44);
  EXPECT_EQ(design.mDevices[2].Commissioned, 1);
  EXPECT_EQ(design.mDevices[3].Commissioned, 0);
  ASSERT_EQ(problems.size(), 2) << problems.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(problems.join(QLatin1Char('|')).contains(QStringLiteral("device 26")));
  EXPECT_TRUE(problems.join(QLatin1Char('|')).contains(QStringLiteral("\"one\" of device 3, parameter 14")));
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(NcfRows, OnlineOnlyTheDesignedDevicesWithoutARadioTakeTheirTag) {
  row(1, 0, QStringLiteral("AP"));
  row(2, 0, QStringLiteral("Designed"));
  row(2, 1, QStringLiteral("-1"));
  row(2, 9, QStringLiteral("55"));
  row(2, 14, QStringLiteral("1"));
  row(3, 0, QStringLiteral("Heard before"));
  row(3, 1, QStringLiteral("-1"));
  row(4, 0, QStringLiteral("Radio"));
  row(4, 1, QStringLiteral("120"));
  design.mDevices[3].Tag = QStringLiteral("Read");
  design.mDevices[3].DeviceId = 103;
  const QStringList problems = ComListFromNcf(work->connection(), design, true);
  EXPECT_TRUE(problems.isEmpty());
  EXPECT_TRUE(design.mDevices[1].Tag.isEmpty());
  EXPECT_EQ(design.mDevices[2].Tag, QStringLiteral("Designed"));
  EXPECT_EQ(design.mDevices[2].DeviceId, -1);
  EXPECT_EQ(design.mDevices[2].Battery, 0);  // the access point's read brings it
  EXPECT_EQ(design.mDevices[2].Commissioned, 1);
  EXPECT_EQ(design.mDevices[3].Tag, QStringLiteral("Read"));
  EXPECT_EQ(design.mDevices[3].DeviceId, 103);
  EXPECT_TRUE(design.mDevices[4].Tag.isEmpty());
}

TEST(RtuNetTimeStamp, AnOlderFileGetsTheColumnOnceUnderAnyLetterCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* create;
    const char* column;
  };
  const Case cases[] = {
      {"CREATE TABLE tRtuNetInf (NextDataId INTEGER)", "TimeStamp"},
      {"CREATE TABLE tRtuNetInf (NextDataId INTEGER, timestamp INTEGER)", "timestamp"},
      {"CREATE TABLE tRtuNetInf (NextDataId INTEGER, TIMESTAMP REAL)", "TIMESTAMP"},
      // A strict table takes the double too.
      {"CREATE TABLE tRtuNetInf (NextDataId INTEGER) STRICT", "TimeStamp"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.create);
    db::Connection cn(dir.filePath(QStringLiteral("n%1.ncf").arg(++n)), db::OpenMode::Create);
    cn.execute(QString::fromLatin1(c.create));
    AddTimeStampField(cn);
    AddTimeStampField(cn);
    const std::vector<db::ColumnInfo> columns = db::tableColumns(cn, QStringLiteral("tRtuNetInf"));
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1].name, QString::fromLatin1(c.column));
    if (n == 1 || n == 4) {
      EXPECT_EQ(columns[1].declaredType, QStringLiteral("REAL"));
      cn.execute(QStringLiteral("INSERT INTO tRtuNetInf (NextDataId, TimeStamp) VALUES (1, 1700000000.5)"));
      EXPECT_EQ(cn.scalar(QStringLiteral("SELECT TimeStamp FROM tRtuNetInf")).toDouble(), 1700000000.5);
    }
  }
}

}  // namespace
