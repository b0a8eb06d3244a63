// Fixtures of the meter run blocks of an AGA/DET export: a small dictionary
// of the meter-run point types for device types 2, 4, 5, 8 and 10, a
// synthetic layout of short meter-run sections (so whole blocks can be
// compared with golden bytes), history slotCount of the test's own, and a host
// that records the progress it is told.
#pragma once

#include <cstring>

#include "flagship_fixture.h"

namespace convtest {

class ProgressHost : public RecordingHost971 {
 public:
  void progress(int percent) override { reports.push_back(percent); }
  void processEvents() override {
    ++turns;
    if (onEvents) onEvents();
  }
  std::vector<int> reports;
  int turns = 0;
  std::function<void()> onEvents;
};

// Device types 2, 4, 5, 8 and 10 at dictionary version 1.00. Every
// parameter is linked to every type; parameter 9 of point type 7 only to a
// version above the files' own; parameter 1 of point type 10 has two
// rows alike.
inline const char* kMeterDictionarySql = R"(
CREATE TABLE tKivTypes (KivTypeID INTEGER PRIMARY KEY, KivDescription TEXT);
CREATE TABLE tKivVersion (KivVersionID INTEGER PRIMARY KEY, KivTypeID INTEGER, Version TEXT COLLATE NOCASE);
CREATE TABLE tKivVersionAll (KivVersionID INTEGER, KivTypeID INTEGER, Version TEXT COLLATE NOCASE);
CREATE TABLE tPointTypes (PointType INTEGER PRIMARY KEY, Description TEXT, Abbrev TEXT);
CREATE TABLE tConversion (ConversionID INTEGER PRIMARY KEY, Method INTEGER, Value1 REAL, Value2 REAL);
CREATE TABLE tRange (RangeCheckID INTEGER PRIMARY KEY, LowType INTEGER, LowLimit REAL, HighType INTEGER, HighLimit REAL);
CREATE TABLE tParameters (ParameterID INTEGER PRIMARY KEY, PointType INTEGER, Parameter REAL, Name TEXT, Access TEXT,
  DataType TEXT, Length INTEGER, Abbrev TEXT, ConversionID INTEGER, RangeCheckID INTEGER);
CREATE TABLE tLinkParameterKivTypeVersion (LinkParameterKivTypeVersionID INTEGER PRIMARY KEY, ParameterID INTEGER,
  KivTypeID INTEGER, KivVersionID INTEGER);
INSERT INTO tKivTypes VALUES (2, 'a'), (4, 'b'), (5, 'c'), (8, 'd'), (10, 'e');
INSERT INTO tKivVersion VALUES (2, 2, '1.00'), (4, 4, '1.00'), (5, 5, '1.00'), (8, 8, '1.00'), (10, 10, '1.00'),
  (12, 2, '9.00'), (14, 4, '9.00'), (15, 5, '9.00'), (18, 8, '9.00'), (20, 10, '9.00');
INSERT INTO tKivVersionAll VALUES (2, 2, '1.00'), (4, 4, '1.00'), (5, 5, '1.00'), (8, 8, '1.00'), (10, 10, '1.00');
INSERT INTO tPointTypes VALUES (3, 'Analog input', 'AIN'), (5, 'Pulse input', 'PI'), (7, 'AGA', 'AGA'),
  (10, 'Flow values', 'FLW'), (15, 'System', 'SYS'), (41, 'Run', 'RUN'), (42, 'Extra', 'XTR'), (45, 'Cal', 'CAL'),
  (46, 'Meter', 'MTR'), (47, 'Flows', 'FLS');
INSERT INTO tParameters (ParameterID, PointType, Parameter, DataType, Length, Abbrev) VALUES
  (1, 7, 0, 'AC', 10, 'TAG'), (2, 7, 3, 'UINT8', 1, 'CALC'), (3, 7, 45, 'TLP', 3, 'IN1'), (4, 7, 46, 'TLP', 3, 'IN2'),
  (5, 7, 47, 'TLP', 3, 'IN3'), (6, 7, 48, 'TLP', 3, 'IN4'), (7, 7, 9, 'FL', 4, 'LATER'),
  (8, 7, 31, 'FL', 4, 'FLOWRATE'), (9, 7, 32, 'FL', 4, 'DP'), (10, 7, 33, 'FL', 4, 'SP'), (11, 7, 35, 'FL', 4, 'TMP'),
  (12, 7, 36, 'FL', 4, 'ENERGY'), (13, 7, 37, 'FL', 4, 'VOL'), (14, 7, 38, 'FL', 4, 'MASS'),
  (20, 10, 0, 'AC', 10, 'TAG'), (21, 10, 1, 'FL', 4, 'FLOW'), (22, 10, 1, 'FL', 4, 'FLOW'),
  (30, 3, 0, 'AC', 10, 'TAG'), (31, 3, 17, 'FL', 4, 'EU'),
  (40, 15, 4, 'UINT8', 1, 'RUNS'),
  (50, 46, 0, 'AC', 10, 'TAG'), (51, 46, 3, 'UINT8', 1, 'CALC'), (52, 46, 47, 'TLP', 3, 'IN1'),
  (53, 46, 48, 'TLP', 3, 'IN2'), (54, 46, 49, 'TLP', 3, 'IN3'), (55, 46, 50, 'TLP', 3, 'IN4'),
  (56, 46, 1, 'FL', 4, 'P1'), (57, 46, 2, 'FL', 4, 'P2'), (58, 46, 4, 'FL', 4, 'P4'), (59, 46, 5, 'FL', 4, 'P5'),
  (60, 46, 6, 'FL', 4, 'P6'), (61, 46, 7, 'FL', 4, 'P7'), (62, 46, 31, 'FL', 4, 'FLOW46'),
  (70, 47, 0, 'AC', 10, 'TAG');
INSERT INTO tParameters (ParameterID, PointType, Parameter, DataType, Length, Abbrev)
  SELECT 100 + p, 41, p, CASE WHEN p = 0 THEN 'AC' ELSE 'FL' END, CASE WHEN p = 0 THEN 10 ELSE 4 END, 'R' || p
  FROM (SELECT 0 AS p UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5 UNION SELECT 6);
INSERT INTO tParameters (ParameterID, PointType, Parameter, DataType, Length, Abbrev)
  WITH RECURSIVE n(p) AS (SELECT 0 UNION ALL SELECT p + 1 FROM n WHERE p < 13)
  SELECT 200 + p, 45, p, 'FL', 4, 'C' || p FROM n;
INSERT INTO tParameters (ParameterID, PointType, Parameter, DataType, Length, Abbrev)
  WITH RECURSIVE n(p) AS (SELECT 1 UNION ALL SELECT p + 1 FROM n WHERE p < 13)
  SELECT 300 + p, 47, p, CASE WHEN p = 6 THEN 'UINT16' ELSE 'FL' END, CASE WHEN p = 6 THEN 2 ELSE 4 END, 'F' || p FROM n;
INSERT INTO tParameters (ParameterID, PointType, Parameter, DataType, Length, Abbrev) VALUES
  (400, 47, 40, 'FL', 4, 'F40'), (401, 42, 16, 'FL', 4, 'X16'), (402, 5, 16, 'FL', 4, 'PI16');
INSERT INTO tLinkParameterKivTypeVersion (ParameterID, KivTypeID, KivVersionID)
  SELECT p.ParameterID, v.KivTypeID, v.KivVersionID FROM tParameters p, tKivVersion v
  WHERE (p.ParameterID = 7) = (v.Version = '9.00');
)";

// The meter-run rows of the synthetic layout, by row 5 to 16: Length.
// The device-wide rows stay as shipped.
struct SyntheticRows {
  // The second block holds the fixed places of point type 47 (up to byte 88).
  static constexpr int kConfig = 16, kFirstBlock = 300, kSecondBlock = 100, kBlock = 40;
  static constexpr int kRecords = 3, kDailyRecords = 2, kDailyTail = 10;
};

class MeterBlocksFixture : public FlagshipFixture {
 protected:
  void SetUp() override {
    FlagshipFixture::SetUp();
    component.setHost(&progressHost);
    QFile::remove(path(QStringLiteral("kiv.mdb")));
    exec(path(QStringLiteral("kiv.mdb")), QString::fromLatin1(kMeterDictionarySql));
  }

  // Replaces the meter-run rows of both offset tables by short ones.
  void useSyntheticLayout() {
    for (const auto& [table, base, slotCount] : {std::tuple{"tAgaFileOffsets", 11137, 8}, std::tuple{"tDetFileOffsets", 12161, 30}}) {
      const int record = 4 + 4 * slotCount;
      const int lengths[] = {SyntheticRows::kConfig, SyntheticRows::kFirstBlock, SyntheticRows::kSecondBlock, SyntheticRows::kBlock,
                             SyntheticRows::kBlock, SyntheticRows::kBlock, SyntheticRows::kBlock, SyntheticRows::kBlock,
                             slotCount, 20 * slotCount, SyntheticRows::kRecords * record,
                             SyntheticRows::kDailyRecords * record + SyntheticRows::kDailyTail};
      QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid > 4;").arg(QString::fromLatin1(table));
      int offset = base;
      for (int i = 0; i < 12; ++i) {
        sql += QStringLiteral("INSERT INTO %1 (rowid, Description, Offset, Length) VALUES (%2, 'row', %3, %4);")
                   .arg(QString::fromLatin1(table))
                   .arg(i + 5)
                   .arg(offset)
                   .arg(lengths[i]);
        offset += lengths[i];
      }
      exec(path(QStringLiteral("Dorvex.mdb")), sql);
    }
  }
  // The history slotCount of device types 2, 3, 4, 5 and 8: the rows given
  // (HistPointType, Parameter, TagPointType, SearchType), then empty ones.
  void useSlots(const QString& table, const std::vector<std::array<int, 4>>& rows) {
    QString sql = QStringLiteral("DELETE FROM %1;").arg(table);
    for (int i = 0; i < 30; ++i) {
      const std::array<int, 4> r = i < static_cast<int>(rows.size()) ? rows.at(i) : std::array<int, 4>{0, 0, 0, 0};
      sql += QStringLiteral("INSERT INTO %1 (HistPointType, Parameter, HistPointId, TagPointType, SearchType) "
                            "VALUES (%2, %3, 0, %4, %5);")
                 .arg(table)
                 .arg(r[0])
                 .arg(r[1])
                 .arg(r[2])
                 .arg(r[3]);
    }
    exec(path(QStringLiteral("Dorvex.mdb")), sql);
  }
  // The 0-based byte of a row's section for meter run index m.
  int at(bool det, int row, int m = 0) const {
    const QString table = det ? QStringLiteral("tDetFileOffsets") : QStringLiteral("tAgaFileOffsets");
    const int offset = testdb::rows(path(QStringLiteral("Dorvex.mdb")),
                                    QStringLiteral("SELECT Offset FROM %1 WHERE rowid = %2").arg(table).arg(row))
                           .value(0)
                           .value(0)
                           .toInt();
    return offset - 1 + m * (det ? 110814 : 33352);
  }
  // The positions of type 3 at I/O positions 0, 1 and 2 (points 1 to 3).
  static QString withInputs() {
    QByteArray position(160, '\0');
    for (int i : {0, 1, 2}) position[i] = 3;
    return QStringLiteral("UPDATE tConfig SET Position = X'%1';").arg(QString::fromLatin1(position.toHex()));
  }

  ProgressHost progressHost;
};

inline QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}
inline QByteArray text(const char* t, int width) { return QByteArray(t).leftJustified(width, ' ', true); }
inline QByteArray single(float f) {
  QByteArray out(4, '\0');
  std::memcpy(out.data(), &f, 4);
  return out;
}
inline bool allZero(const QByteArray& b) { return b.count('\0') == b.size(); }

const QString kVersion1 = QStringLiteral("W39001X    Ver1.00");

}  // namespace convtest
