// The device-wide sections of an AGA/DET export, read back from the file a
// run wrote: the header (upload time, operator, limits, run count) and the
// point configuration of point type 15, for an older device and a flagship
// one, the first 240 alarms, and event records of every kind and of mixed
// value kinds, each at its own 22 bytes.
#include "flagship_fixture.h"

#include <QLocale>
#include <cstring>

namespace {

using convtest::Row;

// The DET layout of Dorvex.mdb: the device-wide sections' first bytes (from 0).
constexpr int kHeader = 0, kPointConfig = 64, kAlarms = 1600, kEvents = 6880, kEventsEnd = 6880 + 5280;

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}
QByteArray text(const char* t, int width) { return QByteArray(t).leftJustified(width, ' ', true); }
QByteArray single(float f) {
  QByteArray out(4, '\0');
  std::memcpy(out.data(), &f, 4);
  return out;
}
QByteArray word(int v) { return bytes({v & 0xff, (v >> 8) & 0xff}); }
bool allZero(const QByteArray& b) { return b.count('\0') == b.size(); }

const QString kOlder = QStringLiteral("W39001X    Ver1.20");
const QString kTime = QStringLiteral("2026-03-04 05:06:07");
const QByteArray kTimeBytes = bytes({7, 6, 5, 4, 3, 26});

class DeviceSections : public convtest::FlagshipFixture {
 protected:
  QByteArray run(const QString& file) {
    EXPECT_TRUE(open(file)) << component.lastErrorText().toStdString();
    QVariant result;
    const QByteArray out = convert(QStringLiteral("OUT"), &result);
    EXPECT_TRUE(result.toBool()) << component.lastErrorText().toStdString() << " "
                                 << host.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_GE(out.size(), kEventsEnd);
    return out;
  }
  static QString events(const QStringList& values) {
    return QStringLiteral("INSERT INTO tEvents (EventIndex, EventType, EventCode, EventTLP, EventTime, OperatorId, "
                          "OldValue, NewValue, Description) VALUES ") + values.join(QLatin1Char(',')) + QLatin1Char(';');
  }
};

TEST_F(DeviceSections, TheHeaderAndPointConfigurationOfAnOlderDevice) {
  const QByteArray out = run(efm(QStringLiteral("OLD.EFM"), 3,
                                 {{15, 1, 0, "12"}, {15, 1, 1, "3"}, {15, 1, 2, "A station name longer than twenty"},
                                  {15, 1, 4, "7"}, {15, 1, 99, "not in the dictionary"}, {7, 1, 0, "Meter"}},
                                 {}, kOlder, QStringLiteral("2007-12-31 23:59:58"), QStringLiteral("LOIX")));
  // The golden bytes: the header, then the block of point type 15.
  QByteArray header = bytes({12, 3}) + text("A station name longer than twenty", 20) + bytes({58, 59, 23, 31, 12, 7}) +
                      "LOI" + bytes({240, 240, 7, 35, 35, 35, 35, 35, 0});
  header += QByteArray(64 - header.size(), '\0');
  EXPECT_EQ(out.mid(kHeader, 64).toHex(' '), header.toHex(' '));
  QByteArray config = bytes({15, 0, 4, 0, 12, 3}) + text("A station name longer than twenty", 20) + bytes({7});
  EXPECT_EQ(out.mid(kPointConfig, config.size()).toHex(' '), config.toHex(' '));
  EXPECT_TRUE(allZero(out.mid(kPointConfig + config.size(), 1536 - config.size())));
}

TEST_F(DeviceSections, UploadTimesInTheHeader) {
  struct Case {
    const char* uploaded;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"2007-12-31 23:59:58", bytes({58, 59, 23, 31, 12, 7})},
      {"1970-01-01 10:20:30", bytes({30, 20, 10, 0, 0, 0})},  // the device's "no date" keeps its time
      {"  2026-03-04T05:06:07 ", bytes({7, 6, 5, 4, 3, 26})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uploaded);
    const QByteArray out = run(efm(QStringLiteral("T.EFM"), 3, {}, {}, kOlder, QString::fromLatin1(c.uploaded)));
    EXPECT_EQ(out.mid(kHeader + 22, 6).toHex(' '), c.bytes.toHex(' '));
  }
  // An upload time that is no date never reaches the header: the file's
  // check refuses it, naming the text, and nothing is written.
  for (const char* uploaded : {"not a date", ""}) {
    SCOPED_TRACE(uploaded);
    EXPECT_FALSE(open(efm(QStringLiteral("T.EFM"), 3, {}, {}, kOlder, QString::fromLatin1(uploaded))));
    EXPECT_EQ(component.lastErrorNumber(), 13);
    EXPECT_TRUE(component.lastErrorText().contains(QStringLiteral("'%1'").arg(QString::fromLatin1(uploaded))))
        << component.lastErrorText().toStdString();
  }
}

TEST_F(DeviceSections, EveryRunStartsFromNothing) {
  // A file with the values of point type 15, then one without: the second
  // header shows none of the first's.
  QByteArray out = run(efm(QStringLiteral("A.EFM"), 3, {{15, 1, 0, "9"}, {15, 1, 2, "Site A"}, {15, 1, 4, "2"}}, {}, kOlder));
  EXPECT_EQ(out.mid(kHeader, 2), bytes({9, 0}));
  EXPECT_EQ(static_cast<int>(out.at(kHeader + 33)), 2);
  out = run(efm(QStringLiteral("B.EFM"), 3, {}, {}, kOlder));
  EXPECT_EQ(out.mid(kHeader, 22), bytes({0, 0}) + QByteArray(20, ' '));
  EXPECT_EQ(static_cast<int>(out.at(kHeader + 33)), 0);
  EXPECT_EQ(out.mid(kPointConfig, 4), bytes({15, 0, 0, 0}));
}

TEST_F(DeviceSections, AFlagshipFilesConvertedPointConfiguration) {
  useXref(QStringLiteral("(15, '91', '0', NULL, 0, 0, 1, 'UINT8'), (15, NULL, '1', NULL, 0, 1, 1, 'UINT8'),"
                         "(15, NULL, '2', NULL, 0, 2, 20, 'AC'), (15, NULL, NULL, NULL, 11, 4, 1, 'UINT8'),"
                         "(15, NULL, NULL, NULL, 13, 25, 1, 'UINT8')"));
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
  EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(out.at(kHeader + 31))), 240) << "limits even without alarm records";
  EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(out.at(kHeader + 32))), 240);
  EXPECT_EQ(static_cast<int>(out.at(kHeader + 33)), 5);
  EXPECT_TRUE(allZero(out.mid(kAlarms, 5280))) << "a flagship file's alarm section stays empty";
}

TEST_F(DeviceSections, TheFirst240AlarmsInTableOrder) {
  QStringList values;
  const QLocale locale;
  const QString shortDate = locale.toString(QDate(2026, 3, 4), locale.language() == QLocale::C
                                                                    ? QStringLiteral("M/d/yyyy")
                                                                    : locale.dateFormat(QLocale::ShortFormat));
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
  EXPECT_EQ(out.mid(kAlarms + 239 * 22, 22).toHex(' '),
            (bytes({40, 1}) + kTimeBytes + text("Tag 239", 10) + single(239.5f)).toHex(' '));
  EXPECT_EQ(out.mid(kAlarms + 240 * 22, 1), QByteArray(1, '\0')) << "the section holds 240 records";
}

TEST_F(DeviceSections, EventRecordsOfEveryKindStandAt22ByteSteps) {
  const QString t = kTime;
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
  const auto head = [&](int code, int p) { return bytes({code, p}) + change + bytes({0}) + "LOI"; };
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
  for (int n = 0; n < expected.size(); ++n)
    EXPECT_EQ(out.mid(kEvents + 22 * n, 22).toHex(' '), expected.at(n).toHex(' ')) << "record " << n;
  EXPECT_TRUE(allZero(out.mid(kEvents + 22 * expected.size(), 5280 - 22 * expected.size())));
}

TEST_F(DeviceSections, FlagshipEventsAreTranslatedFirst) {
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
  for (int i = 0; i < 239; ++i) rows << QStringLiteral("(%1, 7, 0, '', '%2', 'LOI', '', '', '')").arg(i).arg(t);
  rows << QStringLiteral("(239, 3, 0, '', '%1', 'LOI', '', '1', 'In')").arg(t);
  rows << QStringLiteral("(240, 3, 0, '', '%1', 'LOI', '', '1', 'Out')").arg(t);
  const QByteArray capped = run(efm(QStringLiteral("FE.EFM"), 6, {}, events(rows)));
  EXPECT_EQ(capped.mid(kEvents + 8, 10), text("In", 10));
  EXPECT_TRUE(allZero(capped.mid(kEvents + 22, 5280 - 22)));
}

}  // namespace
