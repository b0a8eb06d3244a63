// Raw event and alarm records of every device family against their decoded
// fields and grid texts, the byte-to-text helpers and the two-digit year window.
#include "logs_fixture.h"

#include "device/kiv_alarms.h"
#include "device/kiv_events.h"
#include "dictionary/options.h"
#include "runtime/error.h"

using namespace KivReadWriteSupport;
using namespace logtest;

namespace {

qint32 secondsOf(int year, int month, int day, int h, int m, int s) {
  return static_cast<qint32>(QDateTime(QDate(year, month, day), QTime(h, m, s), Qt::UTC).toSecsSinceEpoch());
}

}  // namespace

TEST(TwoDigitYear, PivotsOnTheCurrentYear) {
  struct Case { int digits, current, year; };
  for (const Case c : {Case{0, 2026, 2000}, Case{29, 2026, 2029}, Case{45, 2026, 2045}, Case{46, 2026, 1946},
                       Case{99, 2026, 1999}, Case{30, 2031, 2030}, Case{50, 2031, 2050}, Case{51, 2031, 1951}}) {
    EXPECT_EQ(expandTwoDigitYear(c.digits, c.current), c.year) << c.digits << " in " << c.current;
  }
}

TEST(LogText, PrintableBytesOnlyAndTlpNumbers) {
  const QByteArray b("\x41\x00\x42", 3);
  EXPECT_EQ(GetText(bytesOf(b), 0, 2), QStringLiteral("AB"));
  EXPECT_EQ(GetText(bytesOf(b), 1, 40), QStringLiteral("B"));  // stops at the buffer's end
  const QByteArray tlp("\x5B\x00\x03", 3);
  EXPECT_EQ(GetTlpText(bytesOf(tlp), 0), QStringLiteral("91,0,3"));
  EXPECT_THROW(GetTlpText(bytesOf(tlp), 1), rt::Error);
}

class OlderEvents : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    useType(3, QStringLiteral("1.00"));
  }
  KivEventRecord decode(const QByteArray& record, bool mc = false) {
    KivEventRecord r = *GetEventData(*view, bytesOf(record), 0, mc);
    GetEventText(*view, r);
    return r;
  }
};

TEST_F(OlderEvents, InvalidTimeStampGivesMinusOne) {
  const KivEventRecord r = decode(olderRecord(145, 0, 24, 0, 5, 10, 0, 0));
  EXPECT_EQ(r.EventType, -1);
  EXPECT_EQ(r.EventTimeRaw, 0);
  EXPECT_TRUE(r.EventText.isEmpty());
}

TEST_F(OlderEvents, SpecialKindsDecodeToTheirTexts) {
  struct Case {
    const char* name;
    QByteArray record;
    std::array<QString, 5> grid;
    QString eventText;
  };
  const QByteArray op("LOI");
  const std::vector<Case> cases = {
      {"PowerRemoved", olderRecord(145, 0, 24, 3, 5, 10, 20, 30, QByteArray("\x1E\x14\x09\x04\x03\x18", 6)),
       {QStringLiteral("All Power Removed"), {}, {}, {}, QStringLiteral("03/04/2024 09:20:30")},
       QStringLiteral("All Power Removed")},
      {"ClockChangeValid", olderRecord(200, 0, 24, 3, 5, 10, 20, 30, QByteArray("\x00", 1) + op + QByteArray("\x00\x00\x08\x06\x03\x18", 6)),
       {QStringLiteral("Clock Change"), QStringLiteral("LOI"), {}, {}, QStringLiteral("03/06/2024 08:00:00")}, {}},
      {"ClockChangeInvalid", olderRecord(200, 0, 24, 3, 5, 10, 20, 30, QByteArray("\x00", 1) + op + QByteArray("\x00\x00\x08\x06\x0D\x18", 6)),
       {QStringLiteral("Clock Change"), QStringLiteral("LOI"), {}, {}, QStringLiteral("03/05/2024 10:20:30")}, {}},
      {"FstMessage", olderRecord(240, 2, 24, 3, 5, 10, 20, 30, QByteArray("HELLO\x01WORL") + f32(2.5f)),
       {QStringLiteral("FST #2"), {}, {}, QStringLiteral("2.5"), QStringLiteral("HELLOWORL")}, QStringLiteral("HELLOWORL")},
      {"FlashSegment", olderRecord(150, 0, 24, 3, 5, 10, 20, 30, QByteArray("\x00", 1) + op + le32(0x1A2B)),
       {QStringLiteral("Program Flash Memory"), QStringLiteral("LOI"), {}, {}, QStringLiteral("Segment 1A2B")}, {}},
      {"FailedLogins", olderRecord(157, 0, 24, 3, 5, 10, 20, 30, op),
       {QStringLiteral("Three Failed Login Attempts"), QStringLiteral("LOI"), {}, {}, {}}, {}},
      {"UnknownKind", olderRecord(250, 0, 24, 3, 5, 10, 20, 30), {QStringLiteral("?"), {}, {}, {}, {}}, QStringLiteral("?")},
  };
  for (const Case& c : cases) {
    const KivEventRecord r = decode(c.record);
    EXPECT_EQ(r.EventTimeRaw, secondsOf(2024, 3, 5, 10, 20, 30)) << c.name;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.GridText[i], c.grid[i]) << c.name << " text " << i;
    if (!c.eventText.isEmpty()) {
      EXPECT_EQ(r.EventText, c.eventText) << c.name;
    }
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(OlderEvents, TextParameterChangeTakesTenRawCharacters) {
  // Station name (point type 15, parameter 2) of the first point.
  const QByteArray value("AB\x01" "CDEFGHI", 10);
  const KivEventRecord r = decode(olderRecord(15, 2, 24, 3, 5, 10, 20, 30, QByteArray("\x00", 1) + "LOI" + value));
  EXPECT_EQ(r.EventTLP, QStringLiteral("15,0,2"));
  EXPECT_TRUE(r.OldValueRaw.isEmpty());
  EXPECT_EQ(r.NewValueRaw.size(), 10);
  EXPECT_EQ(r.NewValueRaw.at(2), QChar(1));
  EXPECT_EQ(r.GridText[1], QStringLiteral("LOI"));
  EXPECT_TRUE(r.GridText[0].endsWith(QStringLiteral(" 1")));
  EXPECT_EQ(r.GridText[4], QStringLiteral("Station name"));
}

TEST_F(OlderEvents, CalibrationOfASensorNamesTheStep) {
  const QByteArray from8 = QByteArray("\x00", 1) + "LOI" + f32(1.0f) + f32(2.0f) + QByteArray("\x28\x03", 2);
  const KivEventRecord r = decode(olderRecord(79, 10, 24, 3, 5, 10, 20, 30, from8));
  EXPECT_EQ(r.EventTLP, QStringLiteral("40,0,10"));
  EXPECT_TRUE(r.GridText[0].endsWith(QStringLiteral("  TMP"))) << r.GridText[0].toStdString();
  EXPECT_EQ(r.GridText[4], QStringLiteral("Set Zero Shift"));
  EXPECT_EQ(r.GridText[2], QStringLiteral("1.0"));
}

TEST_F(OlderEvents, AuditSequenceNumberByDeviceType) {
  struct Case { qint16 type; int kind; qint16 index; };
  QByteArray tail(24, '\0');
  for (const Case c : {Case{16, 151, 0x22}, Case{16, 15, 0x1122}, Case{10, 15, 0x3322}}) {
    useType(c.type, QStringLiteral("1.00"));
    QByteArray rec = olderRecord(c.kind, 0, 24, 3, 5, 10, 20, 30, {}, 24);
    rec[21] = 0x11;
    rec[22] = 0x22;
    rec[23] = 0x33;
    const KivEventRecord r = *GetEventData(*view, bytesOf(rec), 0, true);
    EXPECT_EQ(r.EventIndex, c.index) << c.type << "/" << c.kind;
  }
}

TEST_F(OlderEvents, MarlixBaudRateZeroReads115200) {
  useType(10, QStringLiteral("1.00"));
  const QByteArray from8 = QByteArray("\x00", 1) + "LOI" + QByteArray(4, '\0') + QByteArray("\x07\0\0\0", 4);
  const KivEventRecord r = *GetEventData(*view, bytesOf(olderRecord(14, 1, 24, 3, 5, 10, 20, 30, from8)), 0, false);
  EXPECT_EQ(r.OldValueRaw, QStringLiteral("115200"));
  EXPECT_EQ(r.NewValueRaw, QStringLiteral("7"));
}

TEST_F(OlderEvents, RecordPastTheBufferIsEmptyAndSaysWhy) {
  const QByteArray shortRecord = olderRecord(145, 0, 24, 3, 5, 10, 20, 30).left(15);
  const rt::Result<KivEventRecord> r = GetEventData(*view, bytesOf(shortRecord), 0, false);
  EXPECT_EQ(r->EventType, 0);
  ASSERT_NE(r.failure(), nullptr);
  EXPECT_EQ(r.failure()->kind, rt::FailureKind::BadReply);
  EXPECT_EQ(r.failure()->sentence, QStringLiteral("The event record lies outside the reply."));
  EXPECT_TRUE(messages->messages.empty()) << "the decoder shows nothing";
}

class FlagshipEvents : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    useType(6, QStringLiteral("3.30"));
  }
  KivEventRecord decode(const QByteArray& record) {
    KivEventRecord r = *GetEventData_960(*view, bytesOf(record), 0);
    GetEventText_960(*view, r);
    return r;
  }
};

TEST_F(FlagshipEvents, EventTypesDecodeToTheirTexts) {
  const quint32 t = 1700000000;
  struct Case {
    const char* name;
    QByteArray record;
    std::array<QString, 5> grid;
  };
  const std::vector<Case> cases = {
      {"SystemEvent", flagshipRecord(2, t, QByteArray("\x0D") + "Slot 3"),
       {DataEnv1().EventDescription960(13), {}, {}, {}, QStringLiteral("Slot 3")}},
      {"FstEvent", flagshipRecord(3, t, QByteArray("\x04") + f32(1.5f) + "MSG"), {QStringLiteral("FST #4"), {}, {}, QStringLiteral("1.5"), QStringLiteral("MSG")}},
      {"UserEvent", flagshipRecord(4, t, QByteArray("LOI\x0D") + "note"), {QStringLiteral("note"), QStringLiteral("LOI"), {}, {}, DataEnv1().EventDescription960(13)}},
      {"PowerLost", flagshipRecord(5, t, le32(t - 60)), {QStringLiteral("Power Lost"), {}, {}, {}, gridTimeText(t - 60)}},
      {"ClockSet", flagshipRecord(6, t, le32(t + 60)), {QStringLiteral("Clock Set"), {}, {}, {}, gridTimeText(t + 60)}},
      {"UndefinedTlp", flagshipRecord(1, t, QByteArray("LOI") + QByteArray(3, '\0') + QByteArray("\x07") + f32(2.0f) + f32(1.0f)),
       {QStringLiteral(" 0"), QStringLiteral("LOI"), QStringLiteral("1.0"), QStringLiteral("2.0"), {}}},
      {"UnknownType", flagshipRecord(9, t), {}},
  };
  for (const Case& c : cases) {
    const KivEventRecord r = decode(c.record);
    EXPECT_EQ(r.EventTimeRaw, static_cast<qint32>(t)) << c.name;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.GridText[i], c.grid[i]) << c.name << " text " << i;
  }
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(FlagshipEvents, DoubleValueHasNoOldValue) {
  QByteArray dbl(8, '\0');
  HexConversion::put_F8(HexConversion::byteSpan(dbl), 0, 3.25);
  const KivEventRecord r = decode(flagshipRecord(1, 1700000000, QByteArray("LOI") + QByteArray(3, '\0') + QByteArray("\x10") + dbl));
  EXPECT_EQ(r.ValueDataType, 16);
  EXPECT_EQ(r.NewValueRaw, QStringLiteral("3.25"));
  EXPECT_TRUE(r.OldValueRaw.isEmpty());
}

TEST_F(FlagshipEvents, TheLongRecordTakesItsOldValueFromByte52) {
  useType(15, QStringLiteral("1.00"));
  QByteArray rec = flagshipRecord(1, 1700000000, QByteArray("LOI") + QByteArray(3, '\0') + QByteArray("\x05") + QByteArray("\x10\x00", 2), 92);
  rec[52] = 0x20;
  const KivEventRecord r = *GetEventData_960(*view, bytesOf(rec), 0);
  EXPECT_EQ(r.NewValueRaw, QStringLiteral("16"));
  EXPECT_EQ(r.OldValueRaw, QStringLiteral("32"));
}

TEST_F(FlagshipEvents, TimeBeyond32BitsIsAnEmptyRecord) {
  const rt::Result<KivEventRecord> r = GetEventData_960(*view, bytesOf(flagshipRecord(5, 0x80000000u)), 0);
  EXPECT_EQ(r->EventType, 0);
  EXPECT_EQ(r->EventTimeRaw, 0);
  ASSERT_NE(r.failure(), nullptr);
  EXPECT_EQ(r.failure()->kind, rt::FailureKind::BadReply);
  EXPECT_TRUE(messages->messages.empty()) << "the decoder shows nothing";
}

TEST_F(FlagshipEvents, TlpValueFollowsTheDisplayOption) {
  const QByteArray tlp("\x5B\x00\x03", 3);
  app::options().setDisplayTlp(0);
  EXPECT_EQ(*GetValue(*view, bytesOf(tlp), 0, 8), QStringLiteral("91,0,3"));
  app::options().setDisplayTlp(1);
  const QString named = *GetValue(*view, bytesOf(tlp), 0, 8);
  EXPECT_NE(named, QStringLiteral("91,0,3"));
  EXPECT_TRUE(named.startsWith(QStringLiteral("SYS"))) << named.toStdString();
  EXPECT_EQ(*GetValue(*view, bytesOf(tlp), 0, 99), QString());
}

class Alarms : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    useType(3, QStringLiteral("1.00"));
  }
};

TEST_F(Alarms, OlderFamilyTexts) {
  struct Case {
    const char* name;
    int type, code;
    std::array<QString, 4> grid;
  };
  // The older family keeps the tag as received, padding included.
  const QString kTag = QStringLiteral("TAG1      ");
  const QByteArray tagAndValue = QByteArray("TAG1      ") + f32(1.5f);
  const std::vector<Case> cases = {
      {"DpLoLoSet", 0x11, 0x01, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), QStringLiteral("DP Lo Lo Alarm")}},
      {"NoKindText", 0x51, 0x09, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), {}}},
      {"RbxClear", 0x94, 0x06, {kTag, QStringLiteral("RBX Alm Clear"), QStringLiteral("1.5"), QStringLiteral("Sensor Comm Fail Alarm")}},
      {"Category15", 0xF1, 0x00, {kTag, {}, QStringLiteral("1.5"), {}}},
      {"UpperCodeIgnored", 0x60, 0xF6, {kTag, QStringLiteral("Alarm Clear"), QStringLiteral("1.5"), QStringLiteral("No Flow Alarm")}},
      // Category 5 has no prefix; the gaps among the flow and sensor kinds have no text.
      {"NoPrefix", 0x51, 0x04, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), QStringLiteral("Rate Alarm")}},
      {"PtHiHi", 0x31, 0x03, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), QStringLiteral("PT Hi Hi Alarm")}},
      {"FlowGap", 0x61, 0x01, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), {}}},
      {"FlowRedundantTotal", 0x61, 0x04, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), QStringLiteral("Rdnt Total Count Alarm")}},
      {"SensorGap", 0x91, 0x03, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), {}}},
      {"SensorOffScan", 0x91, 0x07, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), QStringLiteral("Off Scan Mode")}},
      {"KindBeyondSeven", 0x21, 0x08, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), {}}},
      {"CategoryWithoutKinds", 0x41, 0x02, {kTag, QStringLiteral("Alarm Set"), QStringLiteral("1.5"), {}}},
  };
  for (const Case& c : cases) {
    KivAlarmRecord r = *GetAlarmData(bytesOf(olderRecord(c.type, c.code, 24, 3, 5, 10, 20, 30, tagAndValue)), 0);
    GetAlarmText(r);
    EXPECT_EQ(r.AlarmTimeRaw, secondsOf(2024, 3, 5, 10, 20, 30)) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.GridText[i], c.grid[i]) << c.name << " text " << i;
  }
}

TEST_F(Alarms, OlderMessageAlarmAndBadValues) {
  KivAlarmRecord msg = *GetAlarmData(bytesOf(olderRecord(0x71, 0, 24, 3, 5, 10, 20, 30, "FOURTEEN CHARS")), 0);
  GetAlarmText(msg);
  EXPECT_EQ(msg.GridText[0], QStringLiteral("FOURTEEN CHARS"));
  EXPECT_TRUE(msg.GridText[2].isEmpty());
  EXPECT_TRUE(msg.GridText[3].isEmpty());

  const KivAlarmRecord nan = *GetAlarmData(bytesOf(olderRecord(0x11, 0, 24, 3, 5, 10, 20, 30, QByteArray(10, ' ') + le32(0x7FC00000))), 0);
  EXPECT_EQ(nan.AlarmValue, 0.0f);
  const KivAlarmRecord badDate = *GetAlarmData(bytesOf(olderRecord(0x11, 0, 24, 2, 30, 10, 20, 30)), 0);
  EXPECT_EQ(badDate.AlarmTimeRaw, 0);
  EXPECT_EQ(badDate.AlarmType, 0x11);
}

TEST_F(Alarms, FlagshipTexts) {
  useType(6, QStringLiteral("3.30"));
  const quint32 t = 1700000000;
  // Kind 1, set and RBX, a tag padded with blanks, no TLP.
  QByteArray rec = flagshipRecord(0xC1, t, QByteArray("\x02\x00\x00\x00", 4) + "  TANK    " + f32(4.0f), 23);
  KivAlarmRecord r = *GetAlarmData_960(bytesOf(rec), 0);
  GetAlarmText_960(*view, r);
  EXPECT_EQ(r.AlarmTLP, QStringLiteral("0,0,0"));
  EXPECT_EQ(r.GridText[0], QStringLiteral("TANK"));
  EXPECT_EQ(r.GridText[1], QStringLiteral("RBX Alm Set"));
  EXPECT_EQ(r.GridText[2], QStringLiteral("4"));
  EXPECT_EQ(r.GridText[3], DataEnv1().AlarmDescription960(2));

  // Kind 1 without a tag: the point type description and the parameter name.
  rec = flagshipRecord(0x01, t, QByteArray("\x02\x5B\x00\x02", 4) + QByteArray(10, ' ') + f32(0.0f), 23);
  r = *GetAlarmData_960(bytesOf(rec), 0);
  GetAlarmText_960(*view, r);
  EXPECT_EQ(r.GridText[0], QStringLiteral("System Variables, Station name"));
  EXPECT_EQ(r.GridText[1], QStringLiteral("Alarm Clear"));

  // Kind 2: FST number and text; kind 3: text only; others nothing.
  r = *GetAlarmData_960(bytesOf(flagshipRecord(0x42, t, QByteArray("\x03") + "HIGH LEVEL" + QByteArray(3, '\0') + f32(7.0f), 23)), 0);
  GetAlarmText_960(*view, r);
  EXPECT_EQ(r.GridText[0], QStringLiteral("FST #3 HIGH LEVEL"));
  EXPECT_EQ(r.GridText[2], QStringLiteral("7"));
  r = *GetAlarmData_960(bytesOf(flagshipRecord(0x05, t, "XX", 23)), 0);
  GetAlarmText_960(*view, r);
  EXPECT_EQ(r.AlarmTimeRaw, static_cast<qint32>(t));
  EXPECT_TRUE(r.GridText[1].isEmpty());
  EXPECT_TRUE(messages->messages.empty());
}
