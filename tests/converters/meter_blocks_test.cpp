// The meter run blocks of an AGA/DET export, read back from the file a run
// wrote: a whole block against golden bytes on a synthetic layout (meter
// configuration, point blocks, history point numbers and definitions,
// periodic and daily records), the point blocks of each device type, the
// history point matching by search type, the record caps of the shipped
// layout, five blocks at most, progress over two runs, a second call
// during a run, and a run that fails midway.
#include "meter_blocks_fixture.h"

namespace {

using convtest::allZero;
using convtest::bytes;
using convtest::Row;
using convtest::single;
using convtest::text;

class MeterBlocks : public convtest::MeterBlocksFixture {
 protected:
  QByteArray run(const QString& file, const char* name = "OUT") {
    EXPECT_TRUE(open(file)) << component.lastErrorText().toStdString();
    QVariant result;
    const QByteArray out = convert(QString::fromLatin1(name), &result);
    EXPECT_TRUE(result.toBool()) << component.lastErrorText().toStdString() << " "
                                 << progressHost.messages.join(QLatin1Char('|')).toStdString();
    return out;
  }
  static QString history(const QString& values) {
    return QStringLiteral("INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, "
                          "ArchiveType) VALUES ") + values + QLatin1Char(';');
  }
  // Time stamps and one data row per (block, point, time stamp, value).
  static QString data(const QString& stamps, const QString& rows) {
    return QStringLiteral("INSERT INTO tHistoryDataHeader (HistoryDataHeaderID, HistorySegmentID, HistoryTypeID) "
                          "VALUES (1, 0, 1), (2, 0, 2);"
                          "INSERT INTO tTimeStamps (TimeStampID, TimeStamp) VALUES ") + stamps +
           QStringLiteral(";INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) VALUES ") +
           rows + QLatin1Char(';');
  }
  // A meter point of type 7 with its calculation type and inputs.
  static std::vector<Row> meter(int point, const char* tag, const char* calc, std::array<const char*, 4> inputs) {
    std::vector<Row> rows{{7, point, 0, QString::fromLatin1(tag)}, {7, point, 3, QString::fromLatin1(calc)}};
    for (int i = 0; i < 4; ++i) rows.push_back({7, point, 45 + i, QString::fromLatin1(inputs[i])});
    return rows;
  }
};

// Device type 8 with meter points 1 and 3: the block of run 0 byte for byte,
// nothing in the block of the missing point 2, run 1 in the third block.
TEST_F(MeterBlocks, AnAgaBlockAgainstGoldenBytes) {
  useSyntheticLayout();
  useSlots(QStringLiteral("tHistPointLocations"), {{7, 31, 7, 0},
                                                   {7, 32, 7, 0},
                                                   {7, 33, 7, -3},
                                                   {7, 35, 7, -1},
                                                   {7, 36, 7, -2},
                                                   {7, 37, 7, -4},
                                                   {7, 38, 7, 0},
                                                   {0, 0, 0, 0}});
  std::vector<Row> rows = meter(1, "Run one", "2", {"3, 0, 17", "3, 1, 17", "0,0,0", "3,2,17"});
  const std::vector<Row> third = meter(3, "Run three", "0", {"0, 0, 0", "0, 0, 0", "0, 0, 0", "0, 0, 0"});
  rows.insert(rows.end(), third.begin(), third.end());
  rows.insert(rows.end(), {{7, 1, 9, "1.5"},  // linked above the file's version: not exported
                           {15, 1, 4, "2"},
                           {10, 1, 0, "Flows"},
                           {10, 1, 1, "0.25"},
                           {3, 1, 0, "PT 1"},
                           {3, 1, 17, "12.5"},
                           {3, 3, 0, "PT 3"},
                           {41, 1, 0, "Run"}});
  for (int p = 1; p <= 6; ++p) rows.push_back({41, 1, p, QString::number(p * 10)});
  const QString extra =
      withInputs() +
      history(QStringLiteral("(1, 0, 1, '7, 0, 31', 128), (3, 0, 2, '47, 0, 40', 129), (4, 0, 3, '5, 1, 16', 130), "
                             "(5, 0, 4, '42, 0, 16', 134), (6, 0, 5, '7, 0, 37', 131), (7, 0, 6, '7, 2, 31', 128), "
                             "(300, 0, 7, '7, 0, 38', 128)")) +
      data(QStringLiteral("(5, '2026-03-04 05:06:00'), (6, '2026-03-04 06:07:00'), (7, '2026-03-04 07:08:00'), "
                          "(9, '2026-03-04 09:10:00'), (20, '1970-01-01 05:30:00'), (21, '2026-03-05 00:00:00')"),
           QStringLiteral("(1, 1, 5, 1.5), (1, 3, 5, 3), (1, 4, 5, 4), (1, 5, 5, 5), (1, 6, 5, 6), (1, 300, 5, 300),"
                          "(1, 1, 6, 2.5), (1, 3, 6, 3), (1, 4, 6, 4), (1, 5, 6, 5), (1, 6, 6, 6), (1, 300, 6, 301),"
                          "(1, 1, 7, 3.5), (1, 3, 7, 3), (1, 5, 7, 5), (1, 6, 7, 6), (1, 300, 7, 302),"
                          "(1, 1, 9, 9.5), (2, 1, 20, 7), (2, 1, 21, 8), (1, 7, 5, 70)"));
  const QByteArray out = run(efm(QStringLiteral("G.EFM"), 8, rows, extra, convtest::kVersion1), "G");
  // Nothing past the last section of run index 2.
  ASSERT_EQ(out.size(), at(false, 16, 2) + 82);

  // The meter configuration: the four inputs, then zeros.
  EXPECT_EQ(out.mid(at(false, 5), 16).toHex(' '), (bytes({3, 0, 17, 3, 1, 17, 0, 0, 0, 3, 2, 17}) + QByteArray(4, '\0')).toHex(' '));
  // The meter point's block: the parameters of its version, then zeros up to
  // the type-41 block at 228, whose header counts its six values.
  QByteArray block1 = bytes({7, 0, 6, 0}) + text("Run one", 10) + bytes({2, 3, 0, 17, 3, 1, 17, 0, 0, 0, 3, 2, 17});
  block1 += QByteArray(228 - block1.size(), '\0');
  block1 += bytes({41, 0, 6, 1});
  for (int p = 1; p <= 6; ++p) block1 += single(p * 10.0f);
  block1 += QByteArray(300 - block1.size(), '\0');
  EXPECT_EQ(out.mid(at(false, 6), 300).toHex(' '), block1.toHex(' '));
  QByteArray block2 = bytes({10, 0, 2, 0}) + text("Flows", 10) + single(0.25f);
  EXPECT_EQ(out.mid(at(false, 7), 100).toHex(' '), (block2 + QByteArray(100 - block2.size(), '\0')).toHex(' '));
  // Input 1 is analog input 1; input 2 names a point the file lacks; input 3
  // names none; input 4 is the third analog input (its tag only).
  QByteArray input1 = bytes({3, 0, 2, 0}) + text("PT 1", 10) + single(12.5f);
  EXPECT_EQ(out.mid(at(false, 8), 40).toHex(' '), (input1 + QByteArray(40 - input1.size(), '\0')).toHex(' '));
  EXPECT_EQ(out.mid(at(false, 9), 40).toHex(' '), (bytes({3, 1, 0, 0}) + QByteArray(36, '\0')).toHex(' '));
  EXPECT_TRUE(allZero(out.mid(at(false, 10), 40)));
  QByteArray input4 = bytes({3, 2, 1, 0}) + text("PT 3", 10);
  EXPECT_EQ(out.mid(at(false, 11), 40).toHex(' '), (input4 + QByteArray(40 - input4.size(), '\0')).toHex(' '));
  EXPECT_TRUE(allZero(out.mid(at(false, 12), 40)));

  // The history point numbers: slot 1 unmatched, slot 2 falls back to point
  // type 47, slot 3 (AGA7) takes the pulse input of the second input's
  // logical number, slot 4 point type 42, slot 5 keeps its own, slot 6
  // names history point 300, which one byte cannot: unmatched throughout,
  // its definition blank and its values zero.
  EXPECT_EQ(out.mid(at(false, 13), 8).toHex(' '), bytes({0, 255, 2, 3, 4, 5, 255, 255}).toHex(' '));
  QByteArray definitions = text("Run one", 10) + text("FLOWRATE", 6) + "," + "AVG";
  definitions += QByteArray(20, ' ');
  definitions += text("Run one", 10) + text("SP", 6) + "," + "ACC";
  definitions += text("Run one", 10) + text("TMP", 6) + "," + "CUR";
  definitions += text("Run one", 10) + text("ENERGY", 6) + "," + "TTL";
  definitions += text("Run one", 10) + text("VOL", 6) + "," + "   ";
  definitions += QByteArray(20, ' ');
  definitions += QByteArray(20, ' ');
  EXPECT_EQ(out.mid(at(false, 14), 160), definitions);

  // Periodic records of time stamps 5 to 7 (9 follows a gap); the row of
  // point 4 missing at 7 leaves its slot 0.0 and the rest of the record.
  const auto record = [](std::initializer_list<int> when, std::initializer_list<float> values) {
    QByteArray r = bytes(when);
    for (float v : values) r += single(v);
    return r;
  };
  const QByteArray periodic = record({6, 5, 4, 3}, {1.5f, 0, 3, 4, 5, 6, 0, 0}) +
                              record({7, 6, 4, 3}, {2.5f, 0, 3, 4, 5, 6, 0, 0}) +
                              record({8, 7, 4, 3}, {3.5f, 0, 3, 0, 5, 6, 0, 0});
  EXPECT_EQ(out.mid(at(false, 15), 108).toHex(' '), periodic.toHex(' '));
  // Daily: 1 January 1970 keeps its time and gives day and month 0; then
  // the tail of the row is zero.
  const QByteArray daily = record({30, 5, 0, 0}, {7, 0, 0, 0, 0, 0, 0, 0}) + record({0, 0, 5, 3}, {8, 0, 0, 0, 0, 0, 0, 0}) +
                           QByteArray(10, '\0');
  EXPECT_EQ(out.mid(at(false, 16), 82).toHex(' '), daily.toHex(' '));

  // Meter point 2 is missing: its block is zero. Point 3 is run index 2.
  EXPECT_TRUE(allZero(out.mid(at(false, 5, 1), at(false, 16) + 82 - at(false, 5))));
  EXPECT_EQ(out.mid(at(false, 6, 2), 4).toHex(' '), bytes({7, 2, 6, 0}).toHex(' '));
  EXPECT_EQ(out.mid(at(false, 13, 2), 1).toHex(' '), bytes({6}).toHex(' '));  // history point 7, "7, 2, 31"
  EXPECT_EQ(out.mid(at(false, 15, 2) + 4, 4), single(70));
  // The header counts the runs.
  EXPECT_EQ(static_cast<int>(out.at(33)), 2);
  // The run's matching stands in its own slot table, never in Dorvex.mdb.
  EXPECT_EQ(testdb::rows(path(QStringLiteral("Dorvex.mdb")), QStringLiteral("SELECT sum(HistPointId) FROM tHistPointLocations")),
            (QList<QStringList>{{QStringLiteral("0")}}));
}

// The calculation type by parameter 3, and the inputs by their parameter
// numbers (47 to 50 on device type 10), wherever other rows stand.
TEST_F(MeterBlocks, CalculationTypesAndInputsByDeviceType) {
  useSyntheticLayout();
  useSlots(QStringLiteral("tHistPointLocations"), {{7, 31, 7, -1}});
  useSlots(QStringLiteral("tHistPointLocations_230"), {{46, 31, 46, -1}});
  struct Case {
    int kivType;
    const char* calc;
    bool aga7;
  };
  const Case cases[] = {{2, "0", false}, {2, "1", false}, {2, "2", true}, {8, "3", true}, {8, "6", true}, {10, "2", true},
                        {10, "1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("type %1, parameter 3 = %2").arg(c.kivType).arg(QString::fromLatin1(c.calc)).toStdString());
    const int type = c.kivType == 10 ? 46 : 7, first = c.kivType == 10 ? 47 : 45;
    std::vector<Row> rows{{15, 1, 4, "1"}, {type, 1, 0, "M"}, {type, 1, 3, QString::fromLatin1(c.calc)}};
    // Parameters 45 and 46 of a type-46 point are no inputs.
    if (c.kivType == 10) rows.insert(rows.end(), {{46, 1, 45, "9, 9, 9"}, {46, 1, 46, "9, 9, 9"}});
    for (int i = 0; i < 4; ++i) rows.push_back({type, 1, first + i, QStringLiteral("5, %1, 16").arg(i + 1)});
    // An AGA7 meter's slot of search type -1 takes the pulse input of its
    // second input (logical 2), an AGA3 meter's its own point (none).
    const QString extra = history(QStringLiteral("(1, 0, 1, '5, 2, 16', 128)"));
    const bool det = c.kivType != 8;
    const QByteArray out = run(efm(QStringLiteral("C.EFM"), c.kivType, rows, extra, convtest::kVersion1),
                               QStringLiteral("C%1%2").arg(c.kivType).arg(QString::fromLatin1(c.calc)).toLatin1().constData());
    EXPECT_EQ(out.mid(at(det, 5), 12).toHex(' '), bytes({5, 1, 16, 5, 2, 16, 5, 3, 16, 5, 4, 16}).toHex(' '));
    EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(out.at(at(det, 13)))), c.aga7 ? 0 : 255);
  }
}

// Where the point blocks of a meter run stand, by device type: the meter
// point, the fixed-place values of types 41, 45 and 47, and the second
// meter-run point.
TEST_F(MeterBlocks, PointBlocksByDeviceType) {
  useSyntheticLayout();
  struct Case {
    int kivType;
    int meterType, secondType, fixedType;
    bool type45, type47;
  };
  const Case cases[] = {{4, 7, 10, 41, false, true}, {5, 7, 10, 41, true, true}, {8, 7, 10, 41, false, false},
                        {10, 46, 47, 46, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kivType);
    std::vector<Row> rows{{15, 1, 4, "1"}, {c.meterType, 1, 0, "M"}, {c.meterType, 1, 3, "0"}};
    for (int p = 1; p <= 7; ++p)
      if (c.meterType == 46 && p != 3) rows.push_back({46, 1, p, QString::number(p)});
    if (c.fixedType == 41)
      for (int p = 0; p <= 6; ++p) rows.push_back({41, 1, p, QString::number(p)});
    rows.push_back({c.secondType, 1, 0, "Second"});
    for (int p = 0; p <= 13; ++p) rows.push_back({45, 1, p, QString::number(100 + p)});
    for (int p = c.secondType == 47 ? 1 : 0; p <= 13; ++p) rows.push_back({47, 1, p, QString::number(200 + p)});
    const bool det = c.kivType == 10;
    const QByteArray out = run(efm(QStringLiteral("P.EFM"), c.kivType, rows, {}, convtest::kVersion1),
                               QStringLiteral("P%1").arg(c.kivType).toLatin1().constData());
    const int s1 = at(det, 6), s2 = at(det, 7);
    EXPECT_EQ(static_cast<int>(out.at(s1)), c.meterType);
    EXPECT_EQ(out.mid(s1 + 228, 4).toHex(' '), bytes({c.fixedType, 0, 6, 1}).toHex(' '));
    EXPECT_EQ(out.mid(s1 + 232, 4), single(1));  // parameter row 1
    if (c.type45) {
      EXPECT_EQ(out.mid(s1 + 246, 4).toHex(' '), bytes({45, 0, 3, 11}).toHex(' '));
      EXPECT_EQ(out.mid(s1 + 250, 12), single(111) + single(112) + single(113));
    } else {
      EXPECT_TRUE(allZero(out.mid(s1 + 256, 6)));  // after the six values at 232
    }
    EXPECT_EQ(static_cast<int>(out.at(s2)), c.secondType);
    if (c.kivType == 4) {
      // Row 6 (two bytes) at 56, row 13 at 80 + 2.
      EXPECT_EQ(out.mid(s2 + 56, 2).toHex(' '), bytes({206, 0}).toHex(' '));
      EXPECT_EQ(out.mid(s2 + 82, 4), single(213));
    } else if (c.kivType == 5) {
      EXPECT_EQ(out.mid(s2 + 60, 4), single(207));
    } else if (c.kivType == 8) {
      EXPECT_TRUE(allZero(out.mid(s2 + 20, 80)));
    }
  }
}

// A missing type-41 point, or one short of rows, neither ends the run nor
// writes what is not there: the header counts what was written.
TEST_F(MeterBlocks, AMissingOrShortFixedPlacePointWritesWhatItHas) {
  useSyntheticLayout();
  struct Case {
    int rows41;
    QByteArray header;
  };
  const Case cases[] = {{0, bytes({41, 0, 0, 1})}, {3, bytes({41, 0, 2, 1})}, {7, bytes({41, 0, 6, 1})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows41);
    std::vector<Row> rows{{15, 1, 4, "1"}, {7, 1, 0, "M"}};  // no parameter 3 nor inputs: AGA3, no input points
    for (int p = 0; p < c.rows41; ++p) rows.push_back({41, 1, p, QString::number(p)});
    for (int p = 1; p <= 3; ++p) rows.push_back({47, 1, p, QString::number(p)});  // short of row 7
    const QByteArray out = run(efm(QStringLiteral("S.EFM"), 5, rows, {}, convtest::kVersion1),
                               QStringLiteral("S%1").arg(c.rows41).toLatin1().constData());
    EXPECT_EQ(out.mid(at(false, 6) + 228, 4).toHex(' '), c.header.toHex(' '));
    EXPECT_TRUE(allZero(out.mid(at(false, 5), 12)));
    EXPECT_EQ(out.mid(at(false, 6) + 246, 4).toHex(' '), bytes({45, 0, 0, 11}).toHex(' '));
  }
}

// Values of a point reaching past their block are cut at the row's length:
// the next block's bytes stay its own.
TEST_F(MeterBlocks, ValuesLongerThanTheirRowAreCut) {
  useSyntheticLayout();
  std::vector<Row> rows{{15, 1, 4, "1"}, {7, 1, 0, "M"}, {7, 1, 3, "0"}, {10, 1, 0, "A long tag"}, {10, 1, 1, "1"}};
  const QByteArray out = run(efm(QStringLiteral("L.EFM"), 8, rows, {}, convtest::kVersion1), "L");
  // A block of 40 bytes: header, tag (10), value (4) fit.
  EXPECT_EQ(out.mid(at(false, 7), 4).toHex(' '), bytes({10, 0, 2, 0}).toHex(' '));
  convtest::exec(path(QStringLiteral("Dorvex.mdb")), QStringLiteral("UPDATE tAgaFileOffsets SET Length = 16 WHERE rowid = 7"));
  const QByteArray cut = run(efm(QStringLiteral("L.EFM"), 8, rows, {}, convtest::kVersion1), "L2");
  EXPECT_EQ(cut.mid(at(false, 7), 16).toHex(' '), (bytes({10, 0, 1, 0}) + text("A long tag", 10) + bytes({0, 0})).toHex(' '));
  EXPECT_TRUE(allZero(cut.mid(at(false, 7) + 16, 24)));
}

// The shipped layout holds 840 periodic and 35 daily records; time stamp
// identifiers above 32767 are whole numbers like any other.
TEST_F(MeterBlocks, TheShippedLayoutCapsThePeriodicAndDailyRecords) {
  useSlots(QStringLiteral("tHistPointLocations"), {{7, 31, 7, 0}});
  QStringList stamps, values;
  const int first = 40000;
  for (int i = 0; i < 900; ++i) {
    stamps << QStringLiteral("(%1, '2026-01-%2 %3:00:00')").arg(first + i).arg(1 + i / 24 % 28).arg(i % 24);
    values << QStringLiteral("(1, 1, %1, %2)").arg(first + i).arg(i);
  }
  for (int i = 0; i < 40; ++i) {
    stamps << QStringLiteral("(%1, '2026-02-%2 00:00:00')").arg(50000 + i).arg(1 + i % 28);
    values << QStringLiteral("(2, 1, %1, %2)").arg(50000 + i).arg(i);
  }
  const std::vector<Row> rows{{15, 1, 4, "1"}, {7, 1, 0, "M"}, {7, 1, 3, "0"}};
  const QString extra = history(QStringLiteral("(1, 0, 1, '7, 0, 31', 128)")) + data(stamps.join(','), values.join(','));
  for (int kivType : {8, 2}) {
    SCOPED_TRACE(kivType);
    const bool det = kivType == 2;
    const int record = det ? 124 : 36;
    const QByteArray out = run(efm(QStringLiteral("H.EFM"), kivType, rows, extra, convtest::kVersion1),
                               kivType == 2 ? "H2" : "H8");
    ASSERT_EQ(out.size(), at(det, 16) + 35 * record);  // the run fills its rows
    const int periodic = at(det, 15), daily = at(det, 16);
    EXPECT_EQ(daily - periodic, 840 * record);
    EXPECT_EQ(out.mid(periodic + 839 * record + 4, 4), single(839));  // the 840th record
    EXPECT_EQ(out.mid(daily + 34 * record + 4, 4), single(34));       // the 35th
    EXPECT_TRUE(allZero(out.mid(daily + 35 * record, 35 * record)));  // none after it
  }
}

// Seven meter runs give five blocks; the progress rises over two runs, each
// run taking its half, and reaches 100 once.
TEST_F(MeterBlocks, FiveBlocksAtMostAndProgressOverTheRuns) {
  std::vector<Row> rows{{15, 1, 4, "7"}};
  for (int p = 1; p <= 7; ++p) rows.insert(rows.end(), {{7, p, 0, QStringLiteral("M%1").arg(p)}, {7, p, 3, "0"}});
  const QByteArray out = run(efm(QStringLiteral("R.EFM"), 8, rows, {}, convtest::kVersion1), "R");
  // The fifth run's last section ends the file.
  EXPECT_EQ(out.size(), at(false, 16, 4) + 35 * 36);
  EXPECT_EQ(static_cast<int>(out.at(33)), 7);
  EXPECT_EQ(progressHost.reports.back(), 100);

  // Two runs of full periodic history.
  useSlots(QStringLiteral("tHistPointLocations"), {{7, 31, 7, 0}, {7, 32, 7, 0}});
  QStringList stamps, values;
  for (int i = 1; i <= 840; ++i) {
    stamps << QStringLiteral("(%1, '2026-01-01 00:00:00')").arg(i);
    values << QStringLiteral("(1, 1, %1, 1), (1, 2, %1, 2)").arg(i);
  }
  rows = {{15, 1, 4, "2"}, {7, 1, 0, "A"}, {7, 1, 3, "0"}, {7, 2, 0, "B"}, {7, 2, 3, "0"}};
  progressHost.reports.clear();
  run(efm(QStringLiteral("T.EFM"), 8, rows,
          history(QStringLiteral("(1, 0, 1, '7, 0, 31', 128), (2, 0, 2, '7, 1, 32', 128)")) +
              data(stamps.join(','), values.join(',')),
          convtest::kVersion1),
      "T");
  const std::vector<int>& r = progressHost.reports;
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r.front(), 0);
  EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
  EXPECT_EQ(std::count(r.begin(), r.end(), 100), 1);
  // Run 0 fills one slot of eight over 840 records: 1/16 of the whole; run 1
  // starts from its half.
  EXPECT_NE(std::find(r.begin(), r.end(), 50), r.end());
  const auto afterHalf = std::upper_bound(r.begin(), r.end(), 50);
  ASSERT_NE(afterHalf, r.end());
  EXPECT_LT(*afterHalf, 60);
}

// The host's events run inside a conversion, now and then rather than per
// byte; a second start or a reopening meanwhile is refused and the first run
// ends whole.
TEST_F(MeterBlocks, ASecondCallDuringARunIsRefused) {
  useSlots(QStringLiteral("tHistPointLocations"), {{7, 31, 7, 0}});
  const std::vector<Row> rows{{15, 1, 4, "1"}, {7, 1, 0, "M"}, {7, 1, 3, "0"}};
  QStringList stamps, values;
  for (int i = 1; i <= 840; ++i) {
    stamps << QStringLiteral("(%1, '2026-01-01 00:00:00')").arg(i);
    values << QStringLiteral("(1, 1, %1, 1)").arg(i);
  }
  const QString file = efm(QStringLiteral("W.EFM"), 8, rows,
                           history(QStringLiteral("(1, 0, 1, '7, 0, 31', 128)")) + data(stamps.join(','), values.join(',')),
                           convtest::kVersion1);
  ASSERT_TRUE(open(file));
  QVariant second = true;
  QString secondError;
  bool reopened = true;
  bool called = false;
  progressHost.onEvents = [&] {
    if (called) return;
    called = true;
    second = component.startConv();
    secondError = component.lastErrorText();
    QStringList meters;
    component.EfmFileOpen(meters, reopened);
  };
  component.setSaveFileName(path(QStringLiteral("W")));
  EXPECT_TRUE(component.startConv().toBool()) << component.lastErrorText().toStdString();
  EXPECT_FALSE(second.isValid());
  EXPECT_TRUE(secondError.contains(QStringLiteral("under way"))) << secondError.toStdString();
  EXPECT_FALSE(reopened);
  EXPECT_EQ(convtest::contents(path(QStringLiteral("W.AGA"))).size(), at(false, 16) + 35 * 36);
  // 840 records of 36 bytes let the events run every few hundred bytes.
  EXPECT_GT(progressHost.turns, 30);
  EXPECT_LT(progressHost.turns, 300);
}

// An error in the middle of a run fails it with its number and text; the
// file it was to replace stays as it was and nothing is left beside it.
TEST_F(MeterBlocks, ARunFailingMidwayLeavesNoOutput) {
  useSlots(QStringLiteral("tHistPointLocations"), {{7, 31, 7, 0}});
  const std::vector<Row> rows{{15, 1, 4, "1"}, {7, 1, 0, "M"}, {7, 1, 3, "0"}};
  // The history point's value is Null: the periodic section cannot be written.
  const QString extra = history(QStringLiteral("(1, 0, 1, '7, 0, 31', 128)")) +
                        data(QStringLiteral("(1, '2026-01-01 00:00:00')"), QStringLiteral("(1, 1, 1, NULL)"));
  const QString file = efm(QStringLiteral("F.EFM"), 8, rows, extra, convtest::kVersion1);
  ASSERT_TRUE(open(file));
  {
    QFile old(path(QStringLiteral("F.AGA")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old export");
  }
  component.setSaveFileName(path(QStringLiteral("F")));
  const QVariant result = component.startConv();
  EXPECT_FALSE(result.toBool());
  EXPECT_EQ(component.lastErrorNumber(), 94);
  ASSERT_FALSE(progressHost.messages.isEmpty());
  EXPECT_TRUE(progressHost.messages.back().startsWith(QStringLiteral("Error in StartConv 94"))) << progressHost.messages.back().toStdString();
  EXPECT_EQ(convtest::contents(path(QStringLiteral("F.AGA"))), QByteArray("old export"));
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("F.AGA*")}), QStringList{QStringLiteral("F.AGA")});
}

// An unused history point ("0, 0, 0", as a device stores one) never matches
// the shipped table's filler slots: the export is written, those slots
// unmatched.
TEST_F(MeterBlocks, AnUnusedHistoryPointMatchesNoFillerSlot) {
  const std::vector<Row> rows{{15, 1, 4, "1"}, {7, 1, 0, "M"}, {7, 1, 3, "0"}};
  const QString extra = history(QStringLiteral("(1, 0, 1, '10, 0, 1', 128), (2, 0, 1, '0, 0, 0', 128)"));
  const QByteArray out = run(efm(QStringLiteral("U.EFM"), 2, rows, extra, convtest::kVersion1), "U");
  ASSERT_GT(out.size(), at(true, 14) + 600);
  const QByteArray numbers = out.mid(at(true, 13), 30);
  EXPECT_EQ(static_cast<unsigned char>(numbers.at(2)), 0) << "the slot of the static pressure (10, 0, 1)";
  EXPECT_EQ(numbers.mid(14), QByteArray(16, '\xff')) << numbers.toHex(' ').toStdString();
  EXPECT_EQ(out.mid(at(true, 14) + 14 * 20, 16 * 20), QByteArray(16 * 20, ' '));
}

// A history point above 256, which the numbers byte cannot name, leaves its
// slot unmatched throughout: byte 255, a blank definition and zero values.
TEST_F(MeterBlocks, AHistoryPointAbove256IsUnmatchedThroughout) {
  useSyntheticLayout();
  useSlots(QStringLiteral("tHistPointLocations"), {{7, 31, 7, 0}, {7, 32, 7, 0}});
  const std::vector<Row> rows{{15, 1, 4, "1"}, {7, 1, 0, "M"}, {7, 1, 3, "0"}};
  const QString extra = history(QStringLiteral("(300, 0, 1, '7, 0, 31', 128), (2, 0, 1, '7, 0, 32', 129)")) +
                        data(QStringLiteral("(1, '2026-01-01 00:00:00')"), QStringLiteral("(1, 300, 1, 7.5), (1, 2, 1, 2.5)"));
  const QByteArray out = run(efm(QStringLiteral("B.EFM"), 8, rows, extra, convtest::kVersion1), "B");
  ASSERT_GT(out.size(), at(false, 15) + 36);
  EXPECT_EQ(out.mid(at(false, 13), 2).toHex(' '), bytes({255, 1}).toHex(' '));
  EXPECT_EQ(out.mid(at(false, 14), 20), QByteArray(20, ' '));
  EXPECT_EQ(out.mid(at(false, 14) + 20, 1), QByteArray("M"));
  const int record = at(false, 15);
  EXPECT_EQ(out.mid(record + 4, 4), single(0.0f)) << "no value of the unnamed point";
  EXPECT_EQ(out.mid(record + 8, 4), single(2.5f));
}

// The tag of a matched slot: the run's point under the tag point type, or
// where that type lacks the point number, the point of that number under a
// later point type; only when none has it does the run end, naming the slot.
TEST_F(MeterBlocks, ASlotsTagFallsBackToALaterPointTypeOfItsNumber) {
  struct Case {
    const char* name;
    std::vector<Row> tags;
    const char* tag;  // nullptr: the run fails
  };
  const std::vector<Case> cases{
      {"own point", {{41, 1, 0, "RUN1"}, {45, 1, 0, "CAL1"}}, "RUN1"},
      {"later type", {{41, 2, 0, "RUN2"}, {45, 1, 0, "CAL1"}, {46, 1, 0, "MTR1"}}, "CAL1"},
      {"no point of the number", {{41, 2, 0, "RUN2"}, {45, 2, 0, "CAL2"}}, nullptr},
      {"an earlier type only", {{3, 1, 0, "AI1"}, {41, 2, 0, "RUN2"}}, nullptr},
  };
  useSyntheticLayout();
  useSlots(QStringLiteral("tHistPointLocations"), {{7, 31, 41, 0}});
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<Row> rows{{15, 1, 4, "1"}, {7, 1, 0, "M"}, {7, 1, 3, "0"}};
    rows.insert(rows.end(), k.tags.begin(), k.tags.end());
    const QString extra = history(QStringLiteral("(1, 0, 1, '7, 0, 31', 128)"));
    const QString name = QStringLiteral("T%1").arg(++n);
    ASSERT_TRUE(open(efm(name + QStringLiteral(".EFM"), 8, rows, extra, convtest::kVersion1)));
    component.setSaveFileName(path(name));
    const bool ok = component.startConv().toBool();
    if (!k.tag) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(component.lastErrorText().contains(QStringLiteral("History slot 1")))
          << component.lastErrorText().toStdString();
      EXPECT_FALSE(QFile::exists(path(name + QStringLiteral(".AGA"))));
      continue;
    }
    ASSERT_TRUE(ok) << component.lastErrorText().toStdString();
    const QByteArray out = convtest::contents(path(name + QStringLiteral(".AGA")));
    ASSERT_GT(out.size(), at(false, 14) + 20);
    EXPECT_EQ(out.mid(at(false, 14), 20), text(k.tag, 10) + text("FLOWRA", 6) + QByteArray(",AVG"));
  }
}

// An input reference that is no point reference ends the run naming the
// meter, its point and the parameter that holds it.
TEST_F(MeterBlocks, ABadInputReferenceNamesItsMeterPointAndParameter) {
  std::vector<Row> rows{{15, 1, 4, "2"}};
  for (const Row& r : meter(1, "M1", "0", {"0, 0, 0", "0, 0, 0", "0, 0, 0", "0, 0, 0"})) rows.push_back(r);
  for (const Row& r : meter(2, "M2", "0", {"5, 1, 16", "Orifice DP", "0, 0, 0", "0, 0, 0"})) rows.push_back(r);
  ASSERT_TRUE(open(efm(QStringLiteral("I.EFM"), 2, rows, QString(), convtest::kVersion1)));
  component.setSaveFileName(path(QStringLiteral("I")));
  EXPECT_FALSE(component.startConv().toBool());
  const QString text = component.lastErrorText();
  for (const char* part : {"Meter run 2", "parameter 46 of point 2 of point type 7", "'Orifice DP'"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << ": " << text.toStdString();
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("I.DET"))));
}

// Only a regular file at the output's name is replaced.
TEST_F(MeterBlocks, ALinkAtTheOutputsNameIsNotReplaced) {
  const QString file = efm(QStringLiteral("K.EFM"), 8, {{15, 1, 4, "0"}}, {}, convtest::kVersion1);
  ASSERT_TRUE(open(file));
  {
    QFile target(path(QStringLiteral("elsewhere")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("kept");
  }
  ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("K.AGA"))));
  component.setSaveFileName(path(QStringLiteral("K")));
  EXPECT_FALSE(component.startConv().toBool());
  EXPECT_EQ(component.lastErrorNumber(), 75);
  EXPECT_EQ(convtest::contents(path(QStringLiteral("elsewhere"))), QByteArray("kept"));
  EXPECT_TRUE(QFileInfo(path(QStringLiteral("K.AGA"))).isSymLink());
}

}  // namespace

namespace {

// A flagship file of two orifice runs and one turbine run through the
// shipped cross-reference: the runs take blocks 0 to 2 in that order, the
// turbine run switches to the turbine slots and its own turbine point, and
// each run's history comes from its station's segment.
class FlagshipMeterBlocks : public convtest::FlagshipFixture {};

TEST_F(FlagshipMeterBlocks, TwoOrificeRunsAndATurbineRun) {
  std::vector<Row> rows;
  // Parameters 17 and 18 of point type 91 count the orifice and linear meters: 2 + 1 runs.
  for (int p = 0; p < 40; ++p)
    rows.push_back({91, 1, p, p == 2 ? QStringLiteral("North Well") : p == 18 ? QStringLiteral("1") : QString::number(p % 3)});
  rows.insert(rows.end(), {{112, 1, 0, "Station 1"}, {112, 1, 12, "1"}, {112, 2, 0, "Station 2"}, {112, 2, 12, "2"}});
  for (int n = 1; n <= 2; ++n)
    for (int p = 0; p < 60; ++p)
      rows.push_back({113, n, p,
                      p == 0    ? QStringLiteral("Orifice %1").arg(n)
                      : p == 11 ? QString::number(n - 1)  // run n measures for station n
                      : (p == 25 || p == 27 || p == 29) ? QStringLiteral("103,%1,14").arg(n)
                                                        : QString::number(p % 2)});
  for (int p = 0; p < 60; ++p)
    rows.push_back({115, 1, p,
                    p == 0    ? QStringLiteral("Turbine 1")
                    : p == 10 ? QStringLiteral("1")
                    : (p == 13 || p == 15 || p == 17) ? QStringLiteral("105,1,13")
                                                      : QString::number(p % 2)});
  for (int p = 0; p < 20; ++p) rows.push_back({103, 1, p, p == 0 ? QStringLiteral("AI 1") : QString::number(p % 2)});
  // Segment 1 (station 1) holds 2 points, segment 2 (station 2) 3.
  const QString extra = QStringLiteral(
      "INSERT INTO tHistorySegmentParameters (HistorySegmentID, SegmentNumber, NumConfiguredPoints, PeriodicEntries, "
      "DailyEntries) VALUES (1, 1, 2, 840, 35), (2, 2, 3, 840, 35);"
      "INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, ArchiveType) VALUES "
      "(1, 1, 1, '113, 0, 26', 128), (2, 1, 2, '114, 0, 28', 134), (3, 2, 1, '113, 1, 26', 128), "
      "(4, 2, 2, '115, 0, 16', 129), (5, 2, 3, '112, 1, 23', 128);"
      "INSERT INTO tHistoryDataHeader (HistoryDataHeaderID, HistorySegmentID, HistoryTypeID) VALUES "
      "(1, 1, 1), (2, 1, 2), (3, 2, 1), (4, 2, 2);"
      "INSERT INTO tTimeStamps (TimeStampID, TimeStamp) VALUES (1, '2026-03-04 05:00:00'), (2, '2026-03-04 06:00:00'), "
      "(3, '2026-03-04 05:00:00');"
      "INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) VALUES "
      "(1, 1, 1, 11), (1, 2, 1, 12), (3, 3, 2, 23), (3, 4, 2, 24), (3, 5, 2, 25), (2, 1, 3, 31);");
  ASSERT_TRUE(open(efm(QStringLiteral("F.EFM"), 6, rows, extra))) << component.lastErrorText().toStdString();
  QVariant result;
  const QByteArray out = convert(QStringLiteral("F"), &result);
  ASSERT_TRUE(result.toBool()) << component.lastErrorText().toStdString() << " "
                               << host.messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(component.converted971().gNumOrificeRuns, 2);
  EXPECT_EQ(component.converted971().gNumTurbineRuns, 1);
  const auto at = [](int row, int m) {
    const QStringList offsets{QStringLiteral("13843"), QStringLiteral("13873"), QStringLiteral("14473"),
                              QStringLiteral("118633")};
    return offsets.at(row - 13).toInt() - 1 + m * 110814;
  };
  ASSERT_EQ(out.size(), at(16, 2) + 35 * 124) << component.deviceValues().mNumMeterRuns;
  // The orifice slots: the run's flow time (114.28), then its differential
  // pressure (113.26); the turbine slots: its static pressure (115.16) third,
  // and the specific gravity of its own station (112.23) twelfth.
  EXPECT_EQ(static_cast<int>(out.at(at(13, 0))), 1);      // (114, 0, 28): history point 2
  EXPECT_EQ(static_cast<int>(out.at(at(13, 0) + 1)), 0);  // (113, 0, 26): history point 1
  EXPECT_EQ(static_cast<unsigned char>(out.at(at(13, 1))), 255);
  EXPECT_EQ(static_cast<int>(out.at(at(13, 1) + 1)), 2);   // (113, 1, 26)
  EXPECT_EQ(static_cast<int>(out.at(at(13, 2) + 2)), 3);   // (115, 0, 16): the turbine run's own point
  EXPECT_EQ(static_cast<int>(out.at(at(13, 2) + 11)), 4);  // (112, 1, 23): the station of its own
  EXPECT_EQ(out.mid(at(14, 2) + 40, 20), text("Turbine 1", 10) + "FLRAST,ACC");
  EXPECT_EQ(out.mid(at(14, 0), 10), text("Orifice 1", 10));
  // Each run's records come from its station's segment.
  EXPECT_EQ(out.mid(at(15, 0), 4), bytes({0, 5, 4, 3}));
  EXPECT_EQ(out.mid(at(15, 0) + 4, 4), single(12));
  EXPECT_EQ(out.mid(at(15, 0) + 8, 4), single(11));
  EXPECT_EQ(out.mid(at(16, 0) + 8, 4), single(31));
  EXPECT_EQ(out.mid(at(15, 1), 4), bytes({0, 6, 4, 3}));
  EXPECT_EQ(out.mid(at(15, 1) + 8, 4), single(23));
  EXPECT_TRUE(allZero(out.mid(at(16, 1), 124)));
}

}  // namespace
