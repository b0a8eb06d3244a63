// The device-wide sections of an AGA/DET export, read back from the file a
// run wrote: the header (upload time, operator, limits, run count) and the
// point configuration of point type 15, for an older device and a flagship
// one, the first 240 alarms, and event records of every kind and of mixed
// value kinds, each at its own 22 bytes.
#include "flagship_fixture.h"

#include <QLocale>
#include <cstring>

#include "device/kiv_log_support.h"

namespace {

using convtest::Row;

// The DET layout of Dorvex.mdb: the device-wide sections' first bytes (from 0).
constexpr int kHeader = 0, kPointConfig = 64, kAlarms = 1600, kEvents = 6880, kEventsEnd = 6880 + 5280;

// The cast keeps the low eight bits, so 240 is stored as the byte 0xF0 even where char is signed.
// To get such a number back from the export, go through unsigned char first, as the checks for 240
// further down do; otherwise it can read as -16.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}
// The last argument makes this cut as well as pad: "Power on event" at width 10 becomes "Power on
// e", while "Tag 0" gains five spaces. A field therefore has its fixed width whatever the sample
// text.
QByteArray text(const char* t, int width) { return QByteArray(t).leftJustified(width, ' ', true); }
// Copies the float in the byte order of the machine running the test, whereas word() spells out
// low byte first. The two agree on a little-endian machine.
QByteArray single(float f) {
  QByteArray out(4, '\0');
  std::memcpy(out.data(), &f, 4);
  return out;
}
// Low byte first: word(400) is 144, 1. Bits above the sixteenth are dropped.
QByteArray word(int v) { return bytes({v & 0xff, (v >> 8) & 0xff}); }
// Also true for an empty array, which is what mid() returns past the end of the data. The checks
// that use it therefore lean on run() having tested the length of the export.
bool allZero(const QByteArray& b) { return b.count('\0') == b.size(); }

const QString kOlder = QStringLiteral("W39001X    Ver1.20");
const QString kTime = QStringLiteral("2026-03-04 05:06:07");
// Second, minute, hour, day, month and two-digit year, the order of the time fields in the header,
// the alarms and the events.
const QByteArray kTimeBytes = bytes({7, 6, 5, 4, 3, 26});

// The usual path of a test is to build a file with efm(), pass it to run(), and compare slices of
// the returned bytes at the section offsets above.
class DeviceSections : public convtest::FlagshipFixture {
 protected:
  // For files that must convert. It uses EXPECT rather than ASSERT because gtest's ASSERT macros
  // need a void function, so after a failed step it carries on and still returns what it got.
  // Tests that expect a refusal or a failed run call open() or convert() themselves.
  QByteArray run(const QString& file) {
    EXPECT_TRUE(open(file)) << component.lastErrorText().toStdString();
    QVariant result;
    const QByteArray out = convert(QStringLiteral("OUT"), &result);
    EXPECT_TRUE(result.toBool()) << component.lastErrorText().toStdString() << " "
                                 << host.messages.join(QLatin1Char('|')).toStdString();
    // The sections reach to byte 12160. This is a lower bound, so bytes after the events may exist
    // and are not compared.
    EXPECT_GE(out.size(), kEventsEnd);
    return out;
  }
  // Each entry is one whole parenthesised row in the column order written here. The list must not
  // be empty, since "VALUES ;" is no valid SQL.
  static QString events(const QStringList& values) {
    return QStringLiteral("INSERT INTO tEvents (EventIndex, EventType, EventCode, EventTLP, EventTime, OperatorId, "
                          "OldValue, NewValue, Description) VALUES ") + values.join(QLatin1Char(',')) + QLatin1Char(';');
  }
};

TEST_F(DeviceSections, TheHeaderAndPointConfigurationOfAnOlderDevice) {
  // Parameter 99 and the row of point type 7 are there to be left out of the block, and the
  // operator LOIX to be cut to three letters.
  const QByteArray out = run(efm(QStringLiteral("OLD.EFM"), 3,
                                 {{15, 1, 0, "12"}, {15, 1, 1, "3"}, {15, 1, 2, "A station name longer than twenty"},
                                  {15, 1, 4, "7"}, {15, 1, 99, "not in the dictionary"}, {7, 1, 0, "Meter"}},
                                 {}, kOlder, QStringLiteral("2007-12-31 23:59:58"), QStringLiteral("LOIX")));
  // The golden bytes: the header, then the block of point type 15.
  QByteArray header = bytes({12, 3}) + text("A station name longer than twenty", 20) + bytes({58, 59, 23, 31, 12, 7}) +
                      "LOI" + bytes({240, 240, 7, 35, 35, 35, 35, 35, 0});
  // The fields before this take 2 + 20 + 6 + 3 + 9 = 40 bytes, so 24 zeros fill the header up to
  // the point configuration at 64.
  header += QByteArray(64 - header.size(), '\0');
  EXPECT_EQ(out.mid(kHeader, 64).toHex(' '), header.toHex(' '));
  // The third byte counts the parameters written: 0, 1, 2 and 4 make four. Parameter 3 has no row
  // and leaves no gap, so the 7 of parameter 4 follows the text directly.
  QByteArray config = bytes({15, 0, 4, 0, 12, 3}) + text("A station name longer than twenty", 20) + bytes({7});
  EXPECT_EQ(out.mid(kPointConfig, config.size()).toHex(' '), config.toHex(' '));
  // The block uses 27 bytes. The section is 1600 - 64 = 1536 bytes long, and the rest must stay
  // zero up to the alarms.
  EXPECT_TRUE(allZero(out.mid(kPointConfig + config.size(), 1536 - config.size())));
}

TEST_F(DeviceSections, UploadTimesInTheHeader) {
  // The member called bytes does not hide the function of that name in the table below, because
  // the initializers stand outside the struct's scope.
  struct Case {
    const char* uploaded;
    QByteArray bytes;  // empty: the file check refuses the file, whose date would name the export
  };
  const Case cases[] = {
      {"2007-12-31 23:59:58", bytes({58, 59, 23, 31, 12, 7})},
      {"1970-01-01 10:20:30", bytes({30, 20, 10, 0, 0, 0})},  // the device's "no date" keeps its time
      {"2026-03-04T05:06:07", bytes({7, 6, 5, 4, 3, 26})},
      {"  2026-03-04T05:06:07 ", bytes({7, 6, 5, 4, 3, 26})},
      {"not a date", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uploaded);
    const QString file = efm(QStringLiteral("T.EFM"), 3, {}, {}, kOlder, QString::fromLatin1(c.uploaded));
    // An empty expectation marks a refused file. The refusal comes from open() already, so run(),
    // which expects success, cannot be used for it.
    if (c.bytes.isEmpty()) {
      EXPECT_FALSE(open(file));
      EXPECT_EQ(component.lastErrorNumber(), 13);
      // The message must quote the text as it stands in the file, so the last case looks for a
      // pair of quotes with nothing between them.
      EXPECT_TRUE(component.lastErrorText().contains(QStringLiteral("'%1' of the EFM file is no date").arg(QString::fromLatin1(c.uploaded))))
          << component.lastErrorText().toStdString();
      continue;
    }
    const QByteArray out = run(file);
    // The time follows the two number bytes and the 20-character text, hence offset 22.
    EXPECT_EQ(out.mid(kHeader + 22, 6).toHex(' '), c.bytes.toHex(' '));
  }
}

TEST_F(DeviceSections, EveryRunStartsFromNothing) {
  // A file with the values of point type 15, then one without: the second
  // header shows none of the first's.
  QByteArray out = run(efm(QStringLiteral("A.EFM"), 3, {{15, 1, 0, "9"}, {15, 1, 2, "Site A"}, {15, 1, 4, "2"}}, {}, kOlder));
  // Without a row for parameter 1 the second byte is 0.
  EXPECT_EQ(out.mid(kHeader, 2), bytes({9, 0}));
  EXPECT_EQ(static_cast<int>(out.at(kHeader + 33)), 2);
  // The same component converts again under the same export name, so a value kept in memory or
  // left over in the old export would show in the checks below.
  out = run(efm(QStringLiteral("B.EFM"), 3, {}, {}, kOlder));
  // A missing text is written as 20 spaces, while missing numbers are zeros.
  EXPECT_EQ(out.mid(kHeader, 22), bytes({0, 0}) + QByteArray(20, ' '));
  EXPECT_EQ(static_cast<int>(out.at(kHeader + 33)), 0);
  // A block without parameters still writes its four header bytes, with a count of 0.
  EXPECT_EQ(out.mid(kPointConfig, 4), bytes({15, 0, 0, 0}));
}

TEST_F(DeviceSections, AFlagshipFilesConvertedPointConfiguration) {
  // The rows after the first leave the source type NULL, yet the values of type 91 are expected
  // for parameters 1 and 2 as well. The last two rows name no source parameter at all; their
  // results, 5 and 3, equal none of the input values and so have to be worked out by the
  // conversion.
  useXref(QStringLiteral("(15, '91', '0', NULL, 0, 0, 1, 'UINT8'), (15, NULL, '1', NULL, 0, 1, 1, 'UINT8'),"
                         "(15, NULL, '2', NULL, 0, 2, 20, 'AC'), (15, NULL, NULL, NULL, 11, 4, 1, 'UINT8'),"
                         "(15, NULL, NULL, NULL, 13, 25, 1, 'UINT8')"));
  // A valid alarm is put in on purpose: without it, the empty alarm section checked at the end
  // would prove nothing.
  const QString alarms = QStringLiteral(
      "INSERT INTO tAlarms (AlarmIndex, AlarmType, AlarmCode, AlarmTime, Tag, Value) VALUES (1, 1, 2, '%1', 'PT', '5');")
                             .arg(kTime);
  const QByteArray out = run(efm(QStringLiteral("F.EFM"), 6,
                                 {{91, 1, 0, "4"}, {91, 1, 1, "2"}, {91, 1, 2, "Flagship"}, {91, 1, 17, "6"},
                                  {91, 1, 18, "1"}},
                                 alarms));
  const QByteArray config = bytes({15, 0, 5, 0, 4, 2}) + text("Flagship", 20) + bytes({5, 3});
  EXPECT_EQ(out.mid(kPointConfig, config.size()).toHex(' '), config.toHex(' '));
  EXPECT_EQ(out.mid(kHeader, 2), bytes({4, 2}));
  // The double cast is needed because 240 does not fit a signed char.
  EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(out.at(kHeader + 31))), 240) << "limits even without alarm records";
  EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(out.at(kHeader + 32))), 240);
  // The header's byte 33 repeats the converted parameter 4, the 5 in the block above, which no
  // source row holds directly.
  EXPECT_EQ(static_cast<int>(out.at(kHeader + 33)), 5);
  EXPECT_TRUE(allZero(out.mid(kAlarms, 5280))) << "a flagship file's alarm section stays empty";
}

TEST_F(DeviceSections, TheFirst240AlarmsInTableOrder) {
  QStringList values;
  const QLocale locale;
  // The dates are written in the short form of the locale the test runs under, since the converter
  // reads them that way. The C locale gets its pattern spelled out, giving 3/4/2026.
  const QString shortDate = locale.toString(QDate(2026, 3, 4), locale.language() == QLocale::C
                                                                    ? QStringLiteral("M/d/yyyy")
                                                                    : locale.dateFormat(QLocale::ShortFormat));
  // Twenty rows more than fit. The remainder by 200 keeps the alarm types from 1 to 200, so each
  // fits a byte and none is 0.
  for (int i = 0; i < 260; ++i)
    values << QStringLiteral("(%1, %2, %3, '%4 05:06:07', 'Tag %1', '%5')")
                  .arg(i)
                  .arg(i % 200 + 1)
                  .arg(i % 7)
                  .arg(shortDate)
                  .arg(i + 0.5);
  const QByteArray out = run(efm(QStringLiteral("AL.EFM"), 3, {}, QStringLiteral(
      "INSERT INTO tAlarms (AlarmIndex, AlarmType, AlarmCode, AlarmTime, Tag, Value) VALUES ") + values.join(',') + ';',
      kOlder));
  EXPECT_EQ(out.mid(kAlarms, 22).toHex(' '),
            (bytes({1, 0}) + kTimeBytes + text("Tag 0", 10) + single(0.5f)).toHex(' '));
  // Row 239 has type 239 % 200 + 1 = 40 and code 239 % 7 = 1.
  EXPECT_EQ(out.mid(kAlarms + 239 * 22, 22).toHex(' '),
            (bytes({40, 1}) + kTimeBytes + text("Tag 239", 10) + single(239.5f)).toHex(' '));
  // This is byte 6880, where the events begin. The file has no events, so it must be zero; a 241st
  // alarm would have put its type, 41, there.
  EXPECT_EQ(out.mid(kAlarms + 240 * 22, 1), QByteArray(1, '\0')) << "the section holds 240 records";
}

TEST_F(DeviceSections, EventRecordsOfEveryKindStandAt22ByteSteps) {
  const QString t = kTime;
  // Event 2 writes nothing and takes no slot, so from the second expected record on, record n
  // belongs to event n + 2: fourteen events give thirteen records.
  const QString sql = events({
      QStringLiteral("(1, 49, 0, '7,2,16', '%1', 'LOIX', '', '', 'Power on event')").arg(t),
      QStringLiteral("(2, 0, 0, '', '%1', 'LOI', '', '', 'none')").arg(t),  // no event: no record
      QStringLiteral("(3, 240, 0, '7,1,16', '%1', 'LOI', '', '2.5', 'Hi limit')").arg(t),
      QStringLiteral("(4, 145, 0, '15,0,9', '%1', 'LOI', '', '', '2026-01-02 03:04:05')").arg(t),
      QStringLiteral("(5, 147, 0, '', '%1', 'LOI', '', '', '')").arg(t),
      QStringLiteral("(6, 7, 0, '7,0,12', '%1', 'LOI', 'Disabled', 'Enabled', '')").arg(t),
      QStringLiteral("(7, 7, 0, '7,0,13', '%1', 'LOI', '400', '7', '')").arg(t),
      QStringLiteral("(8, 7, 0, '7,0,14', '%1', 'LOI', '12.5', '13.25', '')").arg(t),
      QStringLiteral("(9, 7, 0, '7,0,0', '%1', 'LOI', 'Meter A', 'Meter B', '')").arg(t),
      QStringLiteral("(10, 7, 0, '7,0,0', '%1', 'LOI', 'Meter A', '7', '')").arg(t),
      QStringLiteral("(11, 7, 0, '7,0,0', '%1', 'LOI', '7', 'Meter B', '')").arg(t),
      QStringLiteral("(12, 7, 0, '7,0,15', '%1', 'LOI', '-5', '70000', '')").arg(t),
      QStringLiteral("(13, 7, 0, '7,0,16', '%1', 'LOI', 'Average', 'Totalize', '')").arg(t),
      QStringLiteral("(14, 7, 0, '7,0,45', '%1', 'LOI', '7,0,45', 'None', '')").arg(t),
  });
  const QByteArray out = run(efm(QStringLiteral("EV.EFM"), 3, {}, sql, kOlder));
  const QByteArray change = kTimeBytes;
  // The twelve bytes before the values of a change: two numbers, the time, the point number and
  // three letters of the operator. The remaining ten are split in one of three ways: 4 for the old
  // and 6 for the new value, two singles and two zeros, or the new text alone.
  const auto head = [&](int code, int p) { return bytes({code, p}) + change + bytes({0}) + "LOI"; };
  // Code 49 takes its first two bytes from the TLP '7,2,16', namely 7 and 16, with the 2 after the
  // time. Code 240 keeps its own code and writes the point number 1, while 145 writes the
  // parameter 9 and reads a second time from the description. When both values are text, the old
  // one is not written. "Totalize" becomes 134, and a TLP given as a value becomes its three
  // numbers.
  const QList<QByteArray> expected{
      bytes({7, 16}) + kTimeBytes + bytes({2}) + "LOI" + text("Power on event", 10),
      bytes({240, 1}) + kTimeBytes + text("Hi limit", 10) + single(2.5f),
      bytes({145, 9}) + kTimeBytes + bytes({5, 4, 3, 2, 1, 26}) + QByteArray(8, '\0'),
      bytes({147, 0}) + kTimeBytes + QByteArray(14, '\0'),
      head(7, 12) + bytes({0, 0, 0, 0}) + bytes({1, 0, 0, 0, 0, 0}),
      head(7, 13) + word(400) + bytes({0, 0}) + bytes({7, 0, 0, 0, 0, 0}),
      head(7, 14) + single(12.5f) + single(13.25f) + bytes({0, 0}),
      head(7, 0) + text("Meter B", 10),
      head(7, 0) + bytes({0, 0, 0, 0}) + bytes({7, 0, 0, 0, 0, 0}),  // mixed: each value in its own place
      head(7, 0) + bytes({7, 0, 0, 0}) + text("Meter B", 6),
      head(7, 15) + QByteArray(10, '\0'),                          // outside a record's numbers: zeros
      head(7, 16) + bytes({0, 0, 0, 0}) + bytes({134, 0, 0, 0, 0, 0}),
      head(7, 45) + bytes({7, 0, 45, 0}) + QByteArray(6, '\0'),
  };
  // Comparing as spaced hex makes a failure show which byte of the record differs.
  for (int n = 0; n < expected.size(); ++n)
    EXPECT_EQ(out.mid(kEvents + 22 * n, 22).toHex(' '), expected.at(n).toHex(' ')) << "record " << n;
  EXPECT_TRUE(allZero(out.mid(kEvents + 22 * expected.size(), 5280 - 22 * expected.size())));
}

TEST_F(DeviceSections, FlagshipEventsAreTranslatedFirst) {
  // Maps parameter 4 of type 113 to parameter 3 of type 7, which is why the records below begin
  // with 7, 3.
  useXref({}, QStringLiteral("(113, 4, 7, 3, 3)"));
  const QString t = kTime;
  const QString sql = events({
      QStringLiteral("(1, 3, 0, '', '%1', 'LOI', '', '1.5', 'Low')").arg(t),
      QStringLiteral("(2, 7, 0, '', '%1', 'LOI', '', '', 'kind 7')").arg(t),  // nothing, yet counted
      QStringLiteral("(3, 0, 249, '113,0,4', '%1', 'LOI', '', '', 'Cold start')").arg(t),
      QStringLiteral("(4, 1, 0, '113,0,4', '%1', 'LOI', 'Disabled', 'Enabled', '')").arg(t),
      QStringLiteral("(5, 1, 0, '113,0,99', '%1', 'LOI', '1', '2', '')").arg(t),  // no cross-reference row
      QStringLiteral("(6, 1, 0, '', '%1', 'LOI', '1', '2', '')").arg(t),
  });
  const QByteArray out = run(efm(QStringLiteral("FE.EFM"), 6, {}, sql));
  // Of six events three write a record, and these stand one after another without gaps. The second
  // event, the one whose TLP has no cross-reference row and the one with an empty TLP write
  // nothing. "Enabled" becomes 16 here, not the 1 an older device's event gets.
  const QList<QByteArray> expected{
      bytes({240, 0}) + kTimeBytes + text("Low", 10) + single(1.5f),
      bytes({7, 3}) + kTimeBytes + bytes({0}) + "LOI" + text("Cold start", 10),  // code 50 by the translated TLP
      bytes({7, 3}) + kTimeBytes + bytes({0}) + "LOI" + bytes({0, 0, 0, 0}) + bytes({16, 0, 0, 0, 0, 0}),
  };
  for (int n = 0; n < expected.size(); ++n)
    EXPECT_EQ(out.mid(kEvents + 22 * n, 22).toHex(' '), expected.at(n).toHex(' ')) << "record " << n;
  EXPECT_TRUE(allZero(out.mid(kEvents + 66, 5280 - 66)));

  // Events that write nothing still count toward the 240 rows taken.
  QStringList rows;
  // These 239 silent rows fill all but one of the 240 places, so "In" is the 240th row and "Out"
  // the 241st.
  for (int i = 0; i < 239; ++i) rows << QStringLiteral("(%1, 7, 0, '', '%2', 'LOI', '', '', '')").arg(i).arg(t);
  rows << QStringLiteral("(239, 3, 0, '', '%1', 'LOI', '', '1', 'In')").arg(t);
  rows << QStringLiteral("(240, 3, 0, '', '%1', 'LOI', '', '1', 'Out')").arg(t);
  const QByteArray capped = run(efm(QStringLiteral("FE.EFM"), 6, {}, events(rows)));
  // "In" is the first record written, although its row is the last one taken. Its text starts
  // after two bytes and the six of the time.
  EXPECT_EQ(capped.mid(kEvents + 8, 10), text("In", 10));
  // Had written records been counted instead of rows, "Out" would stand in this second slot.
  EXPECT_TRUE(allZero(capped.mid(kEvents + 22, 5280 - 22)));
}

// The shipped cross-reference writes point type 15 as the older files hold
// it: every parameter from 0 in order, so a reader counting from the block
// header's first parameter finds each value at its own place.
TEST_F(DeviceSections, AFlagshipsPointTypeFifteenHoldsEveryParameterInOrder) {
  // There is no useXref() call here, so the cross-reference in place is the shipped one. The
  // parameters of type 91 move to other places: the 1.5 of parameter 4 ends up at 13, the 8 and 5
  // of 10 and 11 at 16 and 17, and the 12.25 of 23 at 22.
  const QByteArray out = run(efm(QStringLiteral("P15.EFM"), 6,
                                 {{91, 1, 0, "4"}, {91, 1, 1, "2"}, {91, 1, 2, "North Well"}, {91, 1, 4, "1.5"},
                                  {91, 1, 10, "8"}, {91, 1, 11, "5"}, {91, 1, 15, "2"}, {91, 1, 17, "2"},
                                  {91, 1, 18, "1"}, {91, 1, 23, "12.25"}}));
  const QByteArray zeroFl = single(0.0f);
  const QByteArray blank20(20, ' ');
  // The count is 26 for parameters 0 to 25, including those without a source value. They keep
  // their full width, as zeros for numbers and spaces for text; leaving one out would shift all
  // that follow. The block is 134 bytes long.
  const QByteArray golden = bytes({15, 0, 26, 0}) +
                            bytes({4, 2}) + text("North Well", 20) + bytes({2, 3}) +  // 0 to 4
                            zeroFl + bytes({0, 0}) + zeroFl + zeroFl + zeroFl +      // 5 to 10
                            blank20 + bytes({0}) + single(1.5f) + blank20 + blank20 + // 11 to 15
                            single(8.0f) + single(5.0f) + zeroFl + bytes({0, 0, 0}) + // 16 to 21
                            single(12.25f) + bytes({0}) + word(0) + bytes({3});       // 22 to 25
  EXPECT_EQ(out.mid(kPointConfig, golden.size()).toHex(' '), golden.toHex(' '));
  EXPECT_TRUE(allZero(out.mid(kPointConfig + golden.size(), 1536 - golden.size())));
  EXPECT_EQ(static_cast<int>(out.at(kHeader + 33)), 3) << "the meter runs of the converted parameter 4";
}

// A flagship event names its point as the configuration conversion numbers
// it: the older analog inputs hold the analog inputs, then the RTD inputs,
// then the thermocouples.
TEST_F(DeviceSections, FlagshipEventsNameTheConvertedAnalogInputs) {
  // Point numbers in the configuration rows start at 1, those in the event TLPs at 0. Two analog
  // inputs, three RTDs and one thermocouple thus become points 0 to 1, 2 to 4 and 5 of type 3.
  std::vector<Row> rows;
  for (int n : {1, 2}) rows.push_back({103, n, 0, QStringLiteral("AI %1").arg(n)});
  for (int n : {1, 2, 3}) rows.push_back({106, n, 0, QStringLiteral("RTD %1").arg(n)});
  rows.push_back({107, 1, 0, "TC 1"});
  const QString t = kTime;
  const QString sql = events({
      QStringLiteral("(1, 1, 0, '103,1,29', '%1', 'LOI', '0', '1', '')").arg(t),
      QStringLiteral("(2, 1, 0, '106,2,30', '%1', 'LOI', '0', '1', '')").arg(t),
      QStringLiteral("(3, 1, 0, '107,0,8', '%1', 'LOI', '0', '1', '')").arg(t),
      QStringLiteral("(4, 1, 0, '106,0,25', '%1', 'LOI', '5.5', '6.5', '')").arg(t),
  });
  const QByteArray out = run(efm(QStringLiteral("EVT.EFM"), 6, rows, sql));
  // Here the first argument is the parameter and the second the point number; the type is 3
  // throughout.
  const auto head = [&](int p, int l) { return bytes({3, p}) + kTimeBytes + bytes({l}) + "LOI"; };
  // '106,2,30' gives 2 analog inputs + 2 = point 4, and '107,0,8' gives 2 + 3 + 0 = point 5. The
  // new value 1 becomes 16 in the first two events but 8 for the thermocouple, so the result
  // depends on the translated source and not on the value alone.
  const QList<QByteArray> expected{
      head(15, 1) + bytes({0, 0, 0, 0}) + bytes({16, 0, 0, 0, 0, 0}),  // the second analog input
      head(15, 4) + bytes({0, 0, 0, 0}) + bytes({16, 0, 0, 0, 0, 0}),  // RTD 3: type-3 point 5
      head(15, 5) + bytes({0, 0, 0, 0}) + bytes({8, 0, 0, 0, 0, 0}),   // the thermocouple: type-3 point 6
      head(8, 2) + single(5.5f) + single(6.5f) + bytes({0, 0}),        // RTD 1's low alarm
  };
  for (int n = 0; n < expected.size(); ++n)
    EXPECT_EQ(out.mid(kEvents + 22 * n, 22).toHex(' '), expected.at(n).toHex(' ')) << "record " << n;
}

// What the sections hold as a byte or a number and the file gives as
// something else ends the run instead of writing a zero.
TEST_F(DeviceSections, AValueTheRecordCannotHoldEndsTheRun) {
  struct Case {
    const char* name;
    int kivType;
    std::vector<Row> rows;
    QString extra;
    const char* error;
  };
  const QString alarm = QStringLiteral(
      "INSERT INTO tAlarms (AlarmIndex, AlarmType, AlarmCode, AlarmTime, Tag, Value) VALUES (1, %1, 2, '%2', 'PT', '%3');");
  // A number too large for its byte ends with 6, a text where a number is needed with 13. Changed
  // values in events behave differently: there 70000 is written as zeros and the run goes on.
  const Case cases[] = {
      {"an alarm type of 300", 3, {}, alarm.arg(QStringLiteral("300"), kTime, QStringLiteral("5")), "Error in StartConv 6"},
      {"an alarm value that is no number", 3, {}, alarm.arg(QStringLiteral("1"), kTime, QStringLiteral("abc")),
       "Error in StartConv 13"},
      {"a device address of 300", 3, {{15, 1, 0, "300"}}, {}, "Error in StartConv 6"},
      {"a limit event whose value is no number", 3, {},
       events({QStringLiteral("(1, 240, 0, '7,1,16', '%1', 'LOI', '', 'high', 'Hi limit')").arg(kTime)}),
       "Error in StartConv 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lives through all the cases, so a message from the case before could otherwise
    // satisfy the check of the last message.
    host.messages.clear();
    // The file must open; the bad value is met during the conversion.
    ASSERT_TRUE(open(efm(QStringLiteral("BAD.EFM"), c.kivType, c.rows, c.extra, kOlder)));
    QVariant result;
    const QByteArray out = convert(QStringLiteral("BAD"), &result);
    EXPECT_FALSE(result.toBool());
    EXPECT_TRUE(out.isEmpty()) << "no export is left";
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_TRUE(host.messages.back().startsWith(QString::fromLatin1(c.error))) << host.messages.back().toStdString();
  }
}

// The alarm and event times as the collector wrote them on a machine of
// each locale: the date in the locale's short form, then the time.
class LocaleDates : public DeviceSections {
 protected:
  // The default locale is global to the process. Resetting it here also covers a test that stops
  // at a failed ASSERT, so later tests do not inherit its locale.
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    DeviceSections::TearDown();
  }
};

// The list mixes day-first, month-first and year-first dates and different separators.
const char* const kLocales[] = {"C",     "en_US", "en_GB", "de_DE", "fr_FR", "hu_HU", "ko_KR", "bg_BG", "ar_EG",
                                "fa_IR", "ja_JP", "zh_CN", "ru_RU", "nl_NL", "pl_PL", "hi_IN", "th_TH", "sv_SE"};

TEST_F(LocaleDates, TheCollectorsDateTextIsReadInEveryLocale) {
  // Day 31 cannot be taken for a month, so a wrong order of day and month cannot pass unnoticed.
  const QDateTime when(QDate(2007, 12, 31), QTime(23, 59, 58));
  for (const char* name : kLocales) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    QString text = KivReadWriteSupport::userDateTimeText(when);
    SCOPED_TRACE(std::string(name) + ": " + text.toStdString());
    const conv::DateParts parts = conv::SplitDateTime(text);
    EXPECT_FALSE(parts.unreadable);
    // The parts are texts, and the year has two digits whether or not the locale's short form
    // writes four.
    EXPECT_EQ(QStringList({parts.second, parts.minute, parts.hour, parts.day, parts.month, parts.year}),
              QStringList({"58", "59", "23", "31", "12", "07"}));
  }
}

TEST_F(LocaleDates, AnEventRecordCarriesItsTimeInAHungarianLocale) {
  QLocale::setDefault(QLocale(QStringLiteral("hu_HU")));
  const QString when = KivReadWriteSupport::userDateTimeText(QDateTime(QDate(2007, 12, 31), QTime(23, 59, 58)));
  // Pins the text the test depends on: this date has spaces inside it, so cutting at the first
  // space would give "2007." as the date.
  ASSERT_EQ(when, QStringLiteral("2007. 12. 31. 23:59:58"));
  QByteArray out = run(efm(QStringLiteral("HU.EFM"), 2, {},
                           events({QStringLiteral("(1, 144, 0, '', '%1', 'LOI', '', '', '')").arg(when)}), kOlder));
  EXPECT_EQ(out.mid(kEvents, 22).toHex(' '), (bytes({144, 0, 58, 59, 23, 31, 12, 7}) + QByteArray(14, '\0')).toHex(' '));
  // No message may come from this run; the exact comparison of the list at the end relies on that
  // too.
  EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();

  // A time that is no date still writes its zeros, and the person is told.
  out = run(efm(QStringLiteral("HU.EFM"), 2, {},
                events({QStringLiteral("(1, 144, 0, '', 'yesterday', 'LOI', '', '', '')"),
                        QStringLiteral("(2, 146, 0, '', 'later', 'LOI', '', '', '')")}),
                kOlder));
  EXPECT_EQ(out.mid(kEvents, 8).toHex(' '), bytes({144, 0, 0, 0, 0, 0, 0, 0}).toHex(' '));
  // One message covers the whole run: it counts both unreadable dates and quotes the first, with
  // no separate line for "later".
  EXPECT_EQ(host.messages, QStringList{QStringLiteral(
                               "2 date(s) of the EFM file could not be read and were written as zeros, the first "
                               "\"yesterday\".")});
}

}  // namespace
