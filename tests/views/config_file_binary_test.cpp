// The reader of older binary configuration files: the record layout of both
// points-table sizes, the mid-series layout and the type-19 block, the
// decoding of records through the dictionary, the point numbering members,
// the refusals, and truncated or locked files.
#include "config_file_fixture.h"

#include "db/connection.h"
#include "dictionary/databases.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/config_file_binary.h"
#include "views/file_data_binary.h"

#include <QDir>
#include <QFile>

#include <map>
#include <vector>

namespace {

using namespace cfgtest;
using Bytes = std::vector<std::uint8_t>;

// The record groups of the file format in file order: point type and record
// size (19: the block of three lists; -1: the two display blocks).
const std::vector<std::pair<int, int>> kOrder = {
    {1, 128},  {2, 128},  {3, 128},  {4, 128},  {5, 128},  {6, 256},  {7, 256},  {11, 256}, {15, 256}, {19, 0},
    {9, 43},   {17, 128}, {16, 256}, {0, 256},  {40, 256}, {41, 256}, {42, 256}, {43, 256}, {44, 256}, {45, 256},
    {46, 256}, {47, 256}, {48, 256}, {-1, 1680}, {22, 256}, {23, 256}, {24, 256}, {25, 256}, {26, 256}, {27, 256},
    {28, 256}, {29, 256}, {30, 256}, {31, 256}, {32, 256}, {33, 256}, {34, 256}, {35, 256}, {36, 256}, {37, 256},
    {38, 256}, {39, 256}};

// One record: its type byte, the parameter count and the values from byte 4 on.
QByteArray record(int type, int size, int parameters, const QByteArray& values) {
  // Bytes 1 and 3 stay zero, and so does whatever follows the values, so a record with no values
  // is just its type byte and a count.
  QByteArray r(size, '\0');
  r[0] = static_cast<char>(type);
  r[2] = static_cast<char>(parameters);
  r.replace(4, values.size(), values);
  // The replace can lengthen the array when the values do not fit behind byte 4, and this cut
  // brings the record back to its fixed size.
  return r.left(size);
}

// Pads with zero bytes or cuts to exactly `length`, giving a fixed-width text field; a longer
// string loses its tail.
QByteArray text(const char* s, int length) {
  QByteArray t(s);
  t.resize(length, '\0');
  return t;
}

// Builds a file of the format: every group gets as many records as its
// points-table byte says, filled from `records` or with type-byte-only records.
struct BinaryFile {
  // Types at or above this number have no byte in the points table, and `bytes()` writes no
  // records for them.
  int tableSize = 60;
  Bytes points = Bytes(60, 0);
  // Two halves of 70 bytes: slot p holds the point type at p and that point's zero-based number at
  // 70 + p.
  Bytes position = Bytes(140, 0);
  // Byte 0 is the device type; bytes 1 to 3 are the entry counts of the three lists, which fix the
  // size of the type-19 block.
  Bytes spare = Bytes(256, 0);
  std::map<int, std::vector<QByteArray>> records;
  // Raw contents of the three lists, padded or cut in `bytes()` to the length the counts in
  // `spare` call for.
  QByteArray block19;

  explicit BinaryFile(int kivType, int entries = 60) : tableSize(entries), points(Bytes(entries, 0)) {
    spare[0] = static_cast<std::uint8_t>(kivType);
  }
  // The points byte is reset to the number of stored records on each call. A test that wants a
  // count without matching records therefore sets `points` by hand, after its last `add` for that
  // type. The type must lie inside the points table, since the index is not checked.
  BinaryFile& add(int type, const QByteArray& r) {
    records[type].push_back(r);
    points[static_cast<std::size_t>(type)] = static_cast<std::uint8_t>(records[type].size());
    return *this;
  }
  // The 50 values are spaces with the version text laid over them from value 30, which is record
  // byte 34 because values begin at byte 4. "W68101 Ver 1.10" fills bytes 34 to 48 and leaves
  // spaces up to byte 53. Each call adds a type-15 record, so one call per file keeps the count at
  // 1.
  BinaryFile& firmware(const char* version) {
    QByteArray values(50, ' ');
    values.replace(30, static_cast<int>(qstrlen(version)), version);  // bytes 34 to 53 of the record
    return add(15, record(15, 256, 0, values));
  }
  // Puts the fixed blocks first: 31 + 60 + 140 + 256 = 487 bytes with the long points table, 467
  // with the 40-entry one. The groups then follow in `kOrder`, with nothing between them, so one
  // group of the wrong length would shift everything behind it.
  QByteArray bytes() const {
    QByteArray out(31, 'H');
    out.append(reinterpret_cast<const char*>(points.data()), static_cast<int>(points.size()));
    out.append(reinterpret_cast<const char*>(position.data()), 140);
    out.append(reinterpret_cast<const char*>(spare.data()), 256);
    // Device types 4 and 5 are the mid-series, which differs in three places: type 8 replaces the
    // lists, types 45 to 48 are stored, and the displays are left out.
    const bool mid = spare[0] == 4 || spare[0] == 5;
    // The pair is copied rather than bound by reference, which lets the type-19 entry be turned
    // into type 8 below without touching the shared table.
    for (auto [type, size] : kOrder) {
      if (type == -1) {
        if (!mid) out.append(QByteArray(2 * 1680, 'D'));
        continue;
      }
      if (type == 19 && !mid) {
        // Each list takes four bytes per entry plus four more. Three counts of zero still give 12
        // bytes, and three counts of 30 give 3 * 124 = 372.
        const int listBytes = (spare[1] * 4 + 4) + (spare[2] * 4 + 4) + (spare[3] * 4 + 4);
        out.append(block19.leftJustified(listBytes, '\0', true));
        continue;
      }
      // Only mid-series files get here with type 19; the slot then holds ordinary 256-byte records
      // of type 8, as many as `points[8]` says.
      if (type == 19) type = 8, size = 256;
      // The size check also guards the lookup in `points` below: with a 40-entry table, type 40
      // would index past its end.
      if (type >= tableSize || (type >= 45 && type <= 48 && !mid)) continue;
      const int n = points[static_cast<std::size_t>(type)];
      const auto it = records.find(type);
      for (int i = 0; i < n; ++i) {
        // The count decides how many records are written, not the number supplied. Points without
        // a supplied record get a zeroed one with a valid type byte.
        if (it != records.end() && i < static_cast<int>(it->second.size()))
          out.append(it->second[static_cast<std::size_t>(i)].leftJustified(size, '\0', true));
        else
          out.append(record(type, size, 0, {}));
      }
    }
    return out;
  }
  // Returns the path so the call can be nested in `open`, or an empty string if the file cannot be
  // created. The file is closed on return, before a reader gets to it.
  QString write(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.write(bytes());
    return path;
  }
};

class BinaryConfigTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // The type-19 list entries of the older series: four one-byte parameters.
    db::Connection& kiv = gcnKivDB();
    // A row for type 19 that is already there is kept; only a missing one is added.
    kiv.execute(QStringLiteral("INSERT OR IGNORE INTO tPointTypes (PointType, Description, Abbrev) VALUES (19, 'Lists', 'LST')"));
    for (int p = 1; p <= 4; ++p) {
      kiv.execute(QStringLiteral("INSERT INTO tParameters (ParameterID, PointType, Parameter, Name, Access, DataType, "
                                 "Length) VALUES (?, 19, ?, ?, 'R/W', 'UINT8', 1)"),
                  {920000 + p, p, QStringLiteral("Entry %1").arg(p)});
      // The link is made by selecting the version row, so it ties the parameters to device type 2
      // at version 1.00. Without such a row the statement would insert nothing and the type-19
      // records would have no linked parameters.
      kiv.execute(QStringLiteral("INSERT INTO tLinkParameterKivTypeVersion (ParameterID, KivTypeID, KivVersionID) "
                                 "SELECT ?, 2, KivVersionID FROM tKivVersion WHERE KivTypeID = 2 AND Version = '1.00'"),
                  {920000 + p});
    }
  }
  // Makes a new reader each time and returns it even when opening fails, so that the caller can
  // still ask it for `openFailure()`. The success flag goes to `opened`.
  std::shared_ptr<clsConfigFile> open(const QString& file) {
    auto reader = std::make_shared<clsConfigFile>();
    opened = reader->OpenFile(file, QFileInfo(file).fileName());
    return reader;
  }
  // Result of the latest `open` only; check it before opening another file.
  bool opened = false;
};

// A DI record of the older series: tag (AC 10), filter (FL 4), status (BIN 1).
QByteArray diRecord(const char* tag, std::uint8_t status = 1) {
  // The values take 10 + 4 + 1 bytes, so in the finished record the tag is at bytes 4 to 13, the
  // filter at 14 to 17 and the status at 18.
  QByteArray values = text(tag, 10);
  const float filter = 2.5f;
  // The float is copied as it lies in memory, in the byte order of the machine running the test.
  values.append(reinterpret_cast<const char*>(&filter), 4);
  values.append(static_cast<char>(status));
  return record(1, 128, 3, values);
}

// Works on the two tables alone, without a file. Positions count from 1, which leaves 0 free to
// mean that a type has no records.
TEST(BinaryLayout, GroupsFollowOneAnotherWithoutGaps) {
  struct Case {
    const char* name;
    int entries, kivType;
    // Point counts by type; types not named here stay at zero.
    std::map<int, int> points;
    std::map<int, std::pair<qint32, qint32>> expected;  // type: 1-based position, size
    std::pair<qint32, qint32> displays;
  };
  // The expected positions are written as sums of the groups passed on the way. In the first case
  // two records of type 1 move type 2 from 488 to 744; its 128 bytes and the 12 bytes of empty
  // lists put the displays at 884 and 2564.
  const Case cases[] = {
      // Header 31, points table 60, positions 140, spare 256: the first record at offset 487.
      {"FirstRecordOfALongTable", 60, 2, {{1, 2}, {2, 1}}, {{1, {488, 128}}, {2, {744, 128}}, {3, {0, 0}}},
       {488 + 256 + 128 + 12, 488 + 256 + 128 + 12 + 1680}},
      {"ShortTable", 40, 2, {{3, 1}, {22, 1}}, {{3, {468, 128}}, {22, {468 + 128 + 12 + 3360, 256}}},
       {468 + 128 + 12, 468 + 128 + 12 + 1680}},
      // Mid-series: type 8 in place of the lists, types 45 to 48 present, no displays.
      {"MidSeries", 60, 4, {{8, 2}, {45, 1}, {22, 1}, {19, 5}},
       {{8, {488, 256}}, {19, {0, 0}}, {45, {488 + 512, 256}}, {22, {488 + 768, 256}}},
       {0, 0}},
      // Other device types: no records of types 45 to 48 whatever the table says.
      {"Types45To48OnlyMidSeries", 60, 2, {{45, 3}, {48, 1}, {22, 1}}, {{45, {0, 0}}, {48, {0, 0}}, {22, {488 + 12 + 3360, 256}}},
       {488 + 12, 488 + 12 + 1680}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes points(static_cast<std::size_t>(c.entries), 0);
    for (const auto& [type, n] : c.points) points[static_cast<std::size_t>(type)] = static_cast<std::uint8_t>(n);
    Bytes spare(256, 0);
    spare[0] = static_cast<std::uint8_t>(c.kivType);
    const clsConfigFile::Layout layout = clsConfigFile::GetPointTypeOffsets(points, spare);
    ASSERT_EQ(layout.fileOffset.size(), static_cast<std::size_t>(c.entries));
    ASSERT_EQ(layout.fileSize.size(), static_cast<std::size_t>(c.entries));
    for (const auto& [type, at] : c.expected) {
      EXPECT_EQ(layout.fileOffset[static_cast<std::size_t>(type)], at.first) << "type " << type;
      // The size is that of one record, not of the group: two points of type 1 still give 128.
      EXPECT_EQ(layout.fileSize[static_cast<std::size_t>(type)], at.second) << "type " << type;
    }
    EXPECT_EQ(layout.displayOffset, (std::vector<qint32>{c.displays.first, c.displays.second}));
  }
}

// The points byte of type 19 is zero here, yet the block has a position and a size: its presence
// and length come from the three counts in the spare block.
TEST(BinaryLayout, TheListBlockTakesItsThreeCountsAndTheShortTableStaysInside) {
  Bytes points(60, 0);
  Bytes spare(256, 0);
  spare[0] = 2, spare[1] = 30, spare[2] = 30, spare[3] = 30;
  const auto layout = clsConfigFile::GetPointTypeOffsets(points, spare);
  EXPECT_EQ(layout.fileOffset[19], 488);
  EXPECT_EQ(layout.fileSize[19], 372);
  // A 40-entry table with every byte set: types 40 to 48 have no entries and take no bytes.
  Bytes full(40, 1);
  const auto shortLayout = clsConfigFile::GetPointTypeOffsets(full, spare);
  EXPECT_EQ(shortLayout.fileOffset.size(), 40u);
  // Terms in file order: types 1 to 5; types 6, 7, 11 and 15; the lists; type 9; type 17; types 16
  // and 0; the displays; types 22 to 39. The set bytes of types such as 8, 10 or 18 add nothing,
  // as this layout has no group for them. The sum is 10687.
  const qint64 records = 5 * 128 + 4 * 256 + 372 + 43 + 128 + 2 * 256 + 3360 + 18 * 256;
  // `end` is the 1-based position just after the last record: 468 + 10687 = 11155 for a file of
  // 11154 bytes.
  EXPECT_EQ(shortLayout.end, 468 + records);
}

// Only a final .dcf, in either case, selects the 40-entry table. The same ending on the folder, or
// in front of another extension, leaves it at 60.
TEST_F(BinaryConfigTest, ThePointsTableSizeComesFromTheFileNameOnly) {
  struct Case {
    const char* folder;
    const char* name;
    // Where the position block starts: 31 + 60 = 91 or 31 + 40 = 71.
    int positionOffset;
  };
  const Case cases[] = {{"plain", "north.cfg", 91}, {"plain", "north.dcf", 71}, {"plain", "NORTH.DCF", 71},
                        {"old.DCF", "north.cfg", 91}, {"plain", "north.dcf.bak", 91}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.folder << "/" << c.name);
    const bool shortTable = c.positionOffset == 71;
    BinaryFile file(2, shortTable ? 40 : 60);
    // A marker in slot 16. A reader that took the wrong table size would look for it 20 bytes
    // away.
    file.position[16] = 3;
    file.firmware("W68101 Ver 1.10");
    QDir(dir.path()).mkpath(QString::fromLatin1(c.folder));
    const QString path = file.write(QDir(dir.path()).filePath(QStringLiteral("%1/%2").arg(c.folder, c.name)));
    QByteArray bytes;
    {
      // The inner scope closes this handle before the reader opens the same file.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
    }
    // Checks the built file itself first, so that a failure further down points to the reader and
    // not to the builder.
    ASSERT_EQ(bytes.at(c.positionOffset + 16), 3);
    auto reader = open(path);
    ASSERT_TRUE(opened) << messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(reader->fileData()->vNumPoints.size(), shortTable ? 40u : 60u);
    EXPECT_EQ(reader->fileData()->PointTypePosition(16), 3);
    EXPECT_EQ(reader->fileData()->FirmwareVersion, QStringLiteral("1.10"));
  }
}

TEST_F(BinaryConfigTest, OpeningFillsTheDataObject) {
  BinaryFile file(2);
  file.add(1, diRecord("Pump On")).firmware("W68101 Ver 1.10");
  auto reader = open(file.write(path(QStringLiteral("a.cfg"))));
  ASSERT_TRUE(opened);
  const clsFileData& d = *reader->fileData();
  EXPECT_EQ(d.KivType, 2);
  EXPECT_EQ(d.FileTitle, QStringLiteral("a.cfg"));
  // The header comes back byte for byte, with no meaning read into it.
  EXPECT_EQ(d.vHeader, Bytes(31, 'H'));
  EXPECT_EQ(d.vSpare.size(), 256u);
  EXPECT_EQ(d.KivProtocolVersion, QStringLiteral("1.10"));
  EXPECT_EQ(d.StationName(), QString());
  EXPECT_EQ(d.KivAddress(), 0);
  EXPECT_FALSE(d.hasMeasurementCanadaFlag());
  // Valid positions run from 0 to 139, the whole block with both of its halves; the first index
  // beyond throws.
  EXPECT_THROW(d.PointTypePosition(140), rt::Error);
  // Both accessors must hand out the same object, not two equal ones.
  EXPECT_EQ(reader->ConfigData().get(), reader->fileData());
}

TEST_F(BinaryConfigTest, PointDataIsDecodedThroughTheDictionary) {
  BinaryFile file(2);
  file.add(1, diRecord("Pump On", 1)).add(1, diRecord("Pump Off", 0)).firmware("W68101 Ver 1.10");
  auto reader = open(file.write(path(QStringLiteral("a.cfg"))));
  ASSERT_TRUE(opened);
  // Points count from 1, so this is the second record. Each value is paired with its type and
  // parameter number, such as "1.2".
  const auto values = reader->GetPointData(1, 2);
  ASSERT_TRUE(values.has_value());
  ASSERT_EQ(values->size(), 3);
  EXPECT_EQ(values->at(0), (QPair<QString, QString>{QStringLiteral("1.0"), QStringLiteral("Pump Off")}));
  EXPECT_EQ(values->at(1).first, QStringLiteral("1.1"));
  // Compared as a number, which keeps the test independent of how the reader formats a float.
  EXPECT_EQ(values->at(1).second.toDouble(), 2.5);
  EXPECT_EQ(values->at(2), (QPair<QString, QString>{QStringLiteral("1.2"), QStringLiteral("0")}));

  TLP_List list{{1, 1, 0, {}}, {1, 2, 2, {}}, {3, 1, 0, {}}, {1, 1, 99, {}}, {1, 3, 0, {}}};
  // The call returns 0 although three entries cannot be resolved: those are marked one by one in
  // the list, and the others are still filled in.
  EXPECT_EQ(reader->GetParameterValues(list), 0);
  EXPECT_EQ(list[0].Value, QStringLiteral("Pump On"));
  EXPECT_EQ(list[1].Value, QStringLiteral("0"));
  EXPECT_EQ(list[2].Value, QStringLiteral("#TLP#"));  // a type without records
  EXPECT_EQ(list[3].Value, QStringLiteral("#TLP#"));  // a parameter the dictionary lacks
  EXPECT_EQ(list[4].Value, QStringLiteral("#TLP#"));  // a point beyond the type's count
  EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(BinaryConfigTest, GetPointDataRefusals) {
  BinaryFile file(2);
  // Three good records and the mismatched one below make four points, so point 4 passes the range
  // check and fails only on its type byte.
  for (const char* tag : {"A", "B", "C"}) file.add(1, diRecord(tag));
  file.add(1, record(3, 128, 3, {}));  // a record whose type byte is not its type
  file.points[45] = 2;                 // counted but never stored for this device type
  file.firmware("W68101 Ver 1.10");
  auto reader = open(file.write(path(QStringLiteral("a.cfg"))));
  ASSERT_TRUE(opened);
  struct Case {
    qint16 type, point;
    const char* message;
  };
  const Case cases[] = {{1, 0, "Point Type 1 has 4 point(s)"},
                        {1, 5, "Point Type 1 has 4 point(s)"},
                        {7, 1, "Point Type 7 has 0 point(s)"},
                        {45, 1, "Point Type 45 is not defined in Config File"},
                        {1, 4, "Data read from config file does not match PointType requested."},
                        {70, 1, "Point Type 70 has 0 point(s)"}};
  // Type 70 lies beyond the 60-entry table and is answered like a type with no points.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    messages->clear();
    const auto values = reader->GetPointData(c.type, c.point);
    // A refusal still carries a value, an empty list, so `has_value()` does not reveal it;
    // `failure()` does.
    ASSERT_TRUE(values.has_value());
    EXPECT_TRUE(values->isEmpty());
    // The file says nothing itself: the refusal is the caller's to tell.
    EXPECT_TRUE(messageTexts().isEmpty());
    ASSERT_NE(values.failure(), nullptr);
    EXPECT_EQ(values.failure()->sentence, QString::fromLatin1(c.message));
  }
}

TEST_F(BinaryConfigTest, TheListBlockAddressesItsEntriesPerList) {
  BinaryFile file(2);
  file.spare[1] = file.spare[2] = file.spare[3] = 30;
  // Far more than the 90 entries in the block, so the point count does not stop the requests for
  // points 90 and 95 below; the size of the block has to.
  file.points[19] = 200;
  file.block19 = QByteArray(372, '\0');
  // Point 31 is the first entry of the second list. That list starts at 124, after the 30 * 4 + 4
  // bytes of the first, and its entries begin three bytes in: 124 + 3 = 127.
  for (int i = 0; i < 4; ++i) file.block19[127 + i] = static_cast<char>(11 + i);
  // Point 1 is the first entry of the first list, three bytes into the block.
  for (int i = 0; i < 4; ++i) file.block19[3 + i] = static_cast<char>(21 + i);
  file.firmware("W68101 Ver 1.10");
  auto reader = open(file.write(path(QStringLiteral("a.cfg"))));
  ASSERT_TRUE(opened) << messageTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(reader->fileData()->vFileSize[19], 372);
  struct Case {
    qint16 point;
    std::vector<const char*> values;
  };
  for (const Case& c : {Case{31, {"11", "12", "13", "14"}}, Case{1, {"21", "22", "23", "24"}}}) {
    SCOPED_TRACE(c.point);
    const auto values = reader->GetPointData(19, c.point);
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 4);
    for (int p = 0; p < 4; ++p) {
      // The parameters of this type are numbered from 1 in the dictionary rows, unlike those of
      // type 1, which start at 0.
      EXPECT_EQ(values->at(p).first, QStringLiteral("19.%1").arg(p + 1));
      EXPECT_EQ(values->at(p).second, QString::fromLatin1(c.values[static_cast<std::size_t>(p)]));
    }
  }
  // An entry beyond the third list would reach past the block: nothing is read.
  messages->clear();
  // Point 90 is the last entry of the third list: 248 + 3 + 29 * 4 = 367, so its four bytes end
  // inside the 372.
  EXPECT_EQ(reader->GetPointData(19, 90)->size(), 4);
  EXPECT_TRUE(reader->GetPointData(19, 95)->isEmpty());
  EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(BinaryConfigTest, MidSeriesFilesKeepHistoryWhereTheListsWouldBe) {
  BinaryFile file(4);
  file.add(8, record(8, 256, 1, text("Hist One", 10)));
  file.add(45, record(45, 256, 1, QByteArray(1, '\x05')));
  file.firmware("W68104 Ver 1.10");
  auto reader = open(file.write(path(QStringLiteral("mid.cfg"))));
  ASSERT_TRUE(opened) << messageTexts().join(QLatin1Char('|')).toStdString();
  // Without display blocks both positions are 0, the same mark as for a type without records.
  EXPECT_EQ(reader->fileData()->vDisplayOffset, (std::vector<qint32>{0, 0}));
  // Type 8 is read from the place where the lists stand in other files; `value(0)` gives an empty
  // pair instead of asserting if nothing was decoded.
  EXPECT_EQ(reader->GetPointData(8, 1)->value(0).second, QStringLiteral("Hist One"));
  EXPECT_EQ(reader->GetPointData(45, 1)->size(), 1);
  const auto lists = reader->GetPointData(19, 1);
  EXPECT_TRUE(lists->isEmpty());
  ASSERT_NE(lists.failure(), nullptr);
  EXPECT_EQ(lists.failure()->sentence, QStringLiteral("Point Type 19 has 0 point(s)"));
}

// The version text is taken from the type-15 record. With none in the file, opening still
// succeeds.
TEST_F(BinaryConfigTest, FirmwareVersionWithoutTheDeviceRecordIsEmpty) {
  BinaryFile file(2);
  file.add(1, diRecord("A"));
  auto reader = open(file.write(path(QStringLiteral("a.cfg"))));
  ASSERT_TRUE(opened);
  EXPECT_EQ(reader->fileData()->FirmwareVersion, QString());
}

TEST_F(BinaryConfigTest, PointNumbering) {
  BinaryFile file(2);
  file.add(3, record(3, 128, 0, {})).add(3, record(3, 128, 0, {}));
  // Slots run in rows of 16, A from 0 and B from 16, so slot 16 is B1, slot 20 is B5 and slot 69,
  // the last, is E6.
  file.position[16] = 3, file.position[70 + 16] = 0;  // AI 1 at B1
  file.position[20] = 3, file.position[70 + 20] = 1;  // AI 2 at B5
  file.position[69] = 1, file.position[70 + 69] = 0;  // DI 1 at E6, a type without records
  file.firmware("W68101 Ver 1.10");
  auto reader = open(file.write(path(QStringLiteral("a.cfg"))));
  ASSERT_TRUE(opened);
  struct Location {
    qint16 type, logical;
    const char* text;
  };
  // Type 56 resolves to the same place as type 3. Point 3 does not exist, 0 is below the first
  // point, type 1 has a slot but no records, and type 6 has neither.
  for (const Location& l : {Location{3, 1, "B1"}, Location{56, 1, "B1"}, Location{3, 2, "B5"}, Location{3, 3, ""},
                            Location{3, 0, ""}, Location{1, 1, ""}, Location{6, 1, ""}})
    EXPECT_EQ(reader->PhysicalLocation(0, l.type, l.logical), QString::fromLatin1(l.text)) << l.type << "/" << l.logical;
  struct Logical {
    qint16 type, physical, expected;
  };
  // The stored number is zero-based, so slot 20 with 1 gives point 2. Slot 17 holds another type,
  // and 70 is past the last slot; both give 0. Type 15 is found at 0 without an entry in the
  // position block.
  for (const Logical& l : {Logical{3, 16, 1}, Logical{3, 20, 2}, Logical{3, 17, 0}, Logical{3, 70, 0},
                           Logical{15, 0, 1}, Logical{15, 1, 0}})
    EXPECT_EQ(reader->LogicalPointNumber(l.type, l.physical), l.expected) << l.type << "/" << l.physical;
  EXPECT_EQ(reader->IoPointNumber(3, 2), 1);
  // Both start out filled, so the check below proves that the call empties them.
  QString version = QStringLiteral("x"), description = QStringLiteral("y");
  EXPECT_EQ(reader->GetFstVersionInfo(nullptr, 1, version, description), 0);
  EXPECT_TRUE(version.isEmpty() && description.isEmpty());
}

// The same two records are counted for device type 2 and reported as zero for types 6, 10, 11 and
// 15, although the file opens in each case.
TEST_F(BinaryConfigTest, NumPointsIsZeroForTheFlagshipAndVu237Types) {
  for (int type : {2, 6, 10, 11, 15}) {
    SCOPED_TRACE(type);
    BinaryFile file(type);
    file.add(1, diRecord("A")).add(1, diRecord("B"));
    auto reader = open(file.write(path(QStringLiteral("t%1.cfg").arg(type))));
    messages->clear();
    ASSERT_TRUE(opened);
    EXPECT_EQ(reader->NumPoints(1), type == 2 ? 2 : 0);
    // A type beyond the points table gives zero instead of an error.
    EXPECT_EQ(reader->NumPoints(200), 0);
  }
}

TEST_F(BinaryConfigTest, WritingIsRefusedAndTheFileStaysAsItWas) {
  BinaryFile file(2);
  file.add(1, diRecord("A")).firmware("W68101 Ver 1.10");
  const QString p = file.write(path(QStringLiteral("a.cfg")));
  auto reader = open(p);
  ASSERT_TRUE(opened);
  TLP_List list{{1, 1, 0, QStringLiteral("Changed")}};
  // The refusal is a value, its text the caller's to show.
  const rt::Outcome written = reader->SetParameterValues(list);
  // The outcome compares as the number -1 and carries the sentence for the user beside it.
  EXPECT_EQ(written, -1);
  EXPECT_TRUE(messages->messages.empty());
  ASSERT_NE(written.failure(), nullptr);
  EXPECT_EQ(written.failure()->sentence, QStringLiteral("clsConfigFile:SetParameterValues not implemented."));
  // The reader is still alive here, so the file is read back while it remains open there.
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // `bytes()` builds the same content on each call, which makes it the reference for the unchanged
  // file.
  EXPECT_EQ(f.readAll(), file.bytes());
}

TEST_F(BinaryConfigTest, DamagedOrHeldFilesDoNotOpen) {
  BinaryFile file(2);
  file.add(1, diRecord("A")).add(1, diRecord("B")).firmware("W68101 Ver 1.10");
  const QByteArray whole = file.bytes();
  struct Case {
    const char* name;
    int keep;  // bytes of the file kept
  };
  // 200 bytes end inside the position block, and 487 + 128 + 5 ends five bytes into the second
  // type-1 record. No group follows the displays in this file, so dropping one byte cuts the
  // second display.
  const Case cases[] = {{"Empty", 0}, {"InsideTheBlocks", 200}, {"InsideTheRecords", 487 + 128 + 5},
                        {"ShortOfTheLastDisplay", static_cast<int>(whole.size()) - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString p = path(QStringLiteral("%1.cfg").arg(QLatin1String(c.name)));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(whole.left(c.keep));
    // Closing writes out the buffered bytes and lets go of the file before the reader tries it.
    f.close();
    const auto reader = open(p);
    EXPECT_FALSE(opened);
    // The refusal names the file and says it is cut short; the shell shows it.
    ASSERT_TRUE(reader->openFailure());
    EXPECT_EQ(reader->openFailure()->kind, rt::FailureKind::FileRefused);
    EXPECT_TRUE(reader->openFailure()->sentence.contains(QStringLiteral("is cut short")))
        << reader->openFailure()->sentence.toStdString();
    // The case name is also the file name, so this shows that the sentence names the file.
    EXPECT_TRUE(reader->openFailure()->sentence.contains(QLatin1String(c.name)));
  }
  EXPECT_TRUE(messageTexts().isEmpty());
  // One reader at a time; the file is free again once the first lets go.
  const QString p = file.write(path(QStringLiteral("held.cfg")));
  // `first` has to stay alive while the second reader tries, as its lifetime is what holds the
  // file.
  auto first = open(p);
  ASSERT_TRUE(opened);
  const auto second = open(p);
  EXPECT_FALSE(opened);
  ASSERT_TRUE(second->openFailure());
  EXPECT_TRUE(second->openFailure()->sentence.contains(QStringLiteral("is open in another view or program")))
      << second->openFailure()->sentence.toStdString();
  first.reset();
  // The returned reader is dropped at the end of this statement; only `opened` is needed.
  open(p);
  EXPECT_TRUE(opened);
  const auto missing = open(path(QStringLiteral("missing.cfg")));
  EXPECT_FALSE(opened);
  ASSERT_TRUE(missing->openFailure());
  EXPECT_TRUE(missing->openFailure()->sentence.contains(QStringLiteral("missing.cfg")));
  EXPECT_TRUE(messageTexts().isEmpty());
}

}  // namespace
