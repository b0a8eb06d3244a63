// Version texts compared by character code, the dictionary version chosen
// for a firmware version with its messages, and device type names.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "runtime/error.h"
#include "runtime/version_text.h"

namespace {

using dbtest::TestView;

TEST(VersionText, ComparedAsTextsByCharacterCode) {
  struct Case {
    const char* version;
    const char* threshold;
    bool atLeast;
  } cases[] = {
      {"3.00", "3.00", true},  {"3.10", "3.00", true},   {"2.99", "3.00", false},
      {"10.00", "2.30", false},  // as texts "10.00" sorts before "2.30"
      {"1.3", "1.30", false},     // a prefix sorts first
      {"1.01A", "1.01", true},    {"1.90", "1.9", true},  {"", "1.30", false},
      {"1.30a", "1.30A", true},   // by character code: lower case after upper case
  };
  for (const Case& c : cases)
    EXPECT_EQ(rt::versionAtLeast(QString::fromLatin1(c.version), QString::fromLatin1(c.threshold)), c.atLeast)
        << c.version << " >= " << c.threshold;
  EXPECT_LT(rt::compareVersionText(QStringLiteral("10.00"), QStringLiteral("2.30")), 0);
  EXPECT_EQ(rt::compareVersionText(QStringLiteral("1.50"), QStringLiteral("1.50")), 0);
}

class ProtocolVersion : public dbtest::DictionaryDatabases {
 protected:
  QString versionFor(qint16 kivType, const char* firmware, bool reconnect = false, bool suppress = false,
                     bool measurementCanada = false) {
    ConfigDataStore data;
    data.KivType = kivType;
    data.FirmwareVersion = QString::fromLatin1(firmware);
    data.IsMeasurementCanada = measurementCanada;
    return DbSupport::GetKivProtocolVersion(data, reconnect, suppress, &notice);
  }
  // What the last look-up gave its caller to tell (it shows nothing itself).
  QString notice;
};

// The metadata of an older binary configuration file: no Measurement Canada flag.
class OlderFileData : public ConfigDataStore {
 public:
  bool hasMeasurementCanadaFlag() const override { return false; }
};

TEST_F(ProtocolVersion, AnAliasMapsWithoutMessageWhateverItsLettersOrCase) {
  EXPECT_EQ(versionFor(6, "V3.05B"), QStringLiteral("3.10"));
  EXPECT_EQ(versionFor(10, "1.91a"), QStringLiteral("1.90"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ProtocolVersion, AnUnlistedVersionWithALetterGivesItsNoticeToTheCaller) {
  EXPECT_EQ(versionFor(6, "3.5X"), QStringLiteral("3.10"));
  EXPECT_EQ(notice, QStringLiteral("Firmware version 3.5X is not officially supported\r\nby this version of VANTREL 960."));
  EXPECT_EQ(versionFor(6, "3.5X", true, false), QStringLiteral("3.10")) << "reconnecting";
  EXPECT_TRUE(notice.isEmpty());
  EXPECT_EQ(versionFor(6, "3.5X", false, true), QStringLiteral("3.10")) << "suppressed by the caller";
  EXPECT_TRUE(notice.isEmpty());
  EXPECT_EQ(versionFor(6, "3.77"), QStringLiteral("3.10")) << "no letter";
  EXPECT_TRUE(notice.isEmpty());
  EXPECT_TRUE(messages->messages.empty());
}

// An unlisted firmware gets the latest dictionary version it has reached, so
// no gate opens above the firmware; on the flagship types only a version of
// its own first digit counts. Below every version it gets the first one.
TEST_F(ProtocolVersion, AnUnlistedVersionNeverOpensAGateAboveItself) {
  struct Case {
    qint16 kivType;
    const char* firmware;
    const char* version;
  } cases[] = {
      {2, "1.15", "1.10"},   // not the highest of the type, 1.20
      {2, "1.09", "1.00"},  {2, "1.30", "1.20"},  {2, "0.90", "1.00"},
      {10, "1.50", "1.30"},  // not 1.90
      {10, "1.95", "1.90"},
      {6, "2.05", "2.00"},   // not 2.10
      {6, "2.99", "2.10"},  {6, "3.05", "3.00"},
      {6, "1.50", "2.00"},   // no version of the first digit 1: the first version
      {6, "4.00", "2.00"},  {6, "", "2.00"},
      {6, "10.00", "2.00"},  // as texts "10.00" is below "2.00"
  };
  for (const Case& c : cases)
    EXPECT_EQ(versionFor(c.kivType, c.firmware), QString::fromLatin1(c.version)) << c.kivType << " " << c.firmware;
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ProtocolVersion, MeasurementCanadaOnlyForType10) {
  EXPECT_EQ(versionFor(10, "2.05", false, false, true), QStringLiteral("1.00")) << "looked up as 1.00m";
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(versionFor(6, "2.00", false, true, true), QStringLiteral("2.00"));

  OlderFileData older;
  older.KivType = 10;
  older.FirmwareVersion = QStringLiteral("1.30");
  older.IsMeasurementCanada = true;  // not a member such files have: never counts
  EXPECT_EQ(DbSupport::GetKivProtocolVersion(older, false, false), QStringLiteral("1.30"));
}

TEST_F(ProtocolVersion, ADeviceTypeWithoutVersionsGivesAnEmptyText) {
  EXPECT_EQ(versionFor(8, "1.00"), QString());
  EXPECT_EQ(notice, QStringLiteral("Can't find Device Firmware Version 1.00 in tKivVersion Table."));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ProtocolVersion, DatabaseFailuresReachTheCaller) {
  closeProgramDatabases();
  EXPECT_THROW(versionFor(6, "3.00"), rt::Error);
}

TEST_F(ProtocolVersion, DeviceTypeNames) {
  TestView view;
  EXPECT_THROW(DbSupport::GetKivTypeName(view), rt::Error) << "the list was never loaded";

  DbSupport::LoadKivTypeNames();
  ASSERT_EQ(gKivTypeNames().size(), 13) << "entries 1 to 12";
  EXPECT_EQ(gKivTypeNames().at(7), QString()) << "a code without a row";

  struct Case {
    qint16 kivType, subType;
    const char* name;
  } cases[] = {
      {6, 0, "Flagship"}, {12, 0, "Regulator"}, {8, 6094, "6094"}, {8, 234, "MX234"}, {7, 0, ""},
      {0, 0, "Unknown Device Type"}, {-1, 0, "Unknown Device Type"}, {13, 0, "Unknown Device Type"},
  };
  for (const Case& c : cases) {
    view.data.KivType = c.kivType;
    view.data.KivSubType = c.subType;
    EXPECT_EQ(DbSupport::GetKivTypeName(view), QString::fromLatin1(c.name)) << c.kivType;
  }
}

}  // namespace
