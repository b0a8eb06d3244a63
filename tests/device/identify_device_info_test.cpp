// The device information identification reads after the login: installed
// user programs (parameter lists on the flagship family, opcode 124 slots on
// the small series), address, group, station name, log sizes and the
// long-login flag, and the Measurement Canada log sizes.
#include "identify_fixture.h"

using namespace identifytest;

namespace {

kivsim::Persona persona(std::uint8_t reported, int dictType, const char* dictVersion, const char* versionText) {
  kivsim::Persona p;
  p.reportedType = reported;
  p.dictionaryType = dictType;
  p.dictionaryVersion = QString::fromLatin1(dictVersion);
  p.versionText = QString::fromLatin1(versionText);
  return p;
}

// Pads with blanks to the field's width and, through the last argument, cuts longer text, so the
// value has exactly the length its parameter needs.
QByteArray text(const char* s, int length) { return QByteArray(s).leftJustified(length, ' ', true); }
// Low byte first: 500 is 0x01F4 and becomes F4 01.
QByteArray u16(int v) { return devicetest::bytes({v & 0xFF, v >> 8}); }

}  // namespace

TEST_F(IdentifyTest, AFlagshipDeviceReportsItsProgramsAddressStationAndLogs) {
  struct Case {
    const char* versionText;
    const char* dictionaryVersion;
    std::uint8_t type;
    bool longLoginRow;
  };
  // The first two cases share dictionary version 3.30 and differ in firmware, 3.30 against 3.90.
  // The long-login flag therefore has to follow the firmware version, not the dictionary's.
  for (const Case& c : {Case{"W68001X    Ver3.30", "3.30", 6, false}, Case{"W68001X    Ver3.90", "3.30", 6, true},
                        Case{"W69001X    Ver1.70", "1.20", 15, true}}) {
    SCOPED_TRACE(c.versionText);
    kivsim::Persona p = persona(c.type, c.type, c.dictionaryVersion, c.versionText);
    p.numPoints = {{94, 2}};
    // Builds a new device, metadata and point store, so values of the previous case do not carry
    // over. The values below have to be set after it.
    start(p);
    store->setValue(94, 0, 0, text("Gas Lift", 20));
    // Parameter 6 marks the program slot as in use. Slot 1 gets a name below but not this mark, so
    // its name has to come back empty.
    store->setValue(94, 0, 6, QByteArray(1, 1));
    store->setValue(94, 0, 1, text(" 2.1 ", 12));
    store->setValue(94, 0, 2, text("01/02/2020", 20));
    store->setValue(94, 1, 0, text("Left over", 20));  // slot not in use: its name is not taken
    store->setValue(91, 0, 0, QByteArray(1, 5));
    store->setValue(91, 0, 1, QByteArray(1, 7));
    store->setValue(91, 0, 2, text("  North Site", 20));
    store->setValue(91, 0, 8, u16(500));
    store->setValue(91, 0, 9, u16(450));
    // Set for the 3.30 device too, which must still report no long logins: the stored value alone
    // does not decide.
    store->setValue(91, 0, 81, QByteArray(1, 1));
    // Parameter 52 is given to type 15 only. The other type is expected to report 0 for this log
    // size.
    if (c.type == 15) store->setValue(91, 0, 52, u16(1000));

    ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
    EXPECT_EQ(data->as<UserProgramNames>()->UserProgramName(0), QStringLiteral("Gas Lift"));
    EXPECT_EQ(data->as<UserProgramTable>()->UserProgramVersion(0), QStringLiteral("2.1"));
    EXPECT_EQ(data->as<UserProgramTable>()->UserProgramDate(0), QStringLiteral("01/02/2020"));
    EXPECT_EQ(data->as<UserProgramNames>()->UserProgramName(1), QString());
    EXPECT_EQ(data->as<DeviceIdentity>()->RealKivAddress(), 5);
    EXPECT_EQ(data->as<DeviceIdentity>()->RealKivGroup(), 7);
    EXPECT_EQ(data->StationName(), QStringLiteral("North Site"));
    EXPECT_EQ(data->as<LogSizes>()->NumEvents(), 500);
    EXPECT_EQ(data->as<LogSizes>()->NumAlarms(), 450);
    EXPECT_EQ(data->as<DeviceLinkFacts>()->IsLongLogons(), c.longLoginRow);
    EXPECT_EQ(data->as<LogSizes>()->NumEvents_WM(), c.type == 15 ? 1000 : 0);
    EXPECT_TRUE(told().isEmpty());
  }
}

TEST_F(IdentifyTest, ASmallSeriesDeviceNamesItsProgramsSlotBySlot) {
  kivsim::Persona p = persona(4, 4, "1.10", "W40003X    Ver1.20");
  // This subtype turns the reported type 4 into type 8, which is what KivType holds after
  // identification.
  p.subType = 233;
  start(p);
  userData->setUserProgram(0, "  Plunger Lift  ");
  // The third argument ends up as byte 6 of the slot's reply. With 2 there the slot counts as
  // empty although it carries a name.
  userData->setUserProgram(2, "Not loaded", 2);
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(data->KivType, 8);
  // Slots 0 to 4 are asked for one by one. An empty slot does not end the search: slot 2 is still
  // read after slot 1, which was never filled.
  EXPECT_EQ(requestData(124), (QList<QByteArray>{devicetest::bytes({0}), devicetest::bytes({1}), devicetest::bytes({2}),
                                                 devicetest::bytes({3}), devicetest::bytes({4})}));
  EXPECT_EQ(data->as<UserProgramNames>()->UserProgramName(0), QStringLiteral("Plunger Lift"));
  EXPECT_EQ(data->as<UserProgramNames>()->UserProgramName(2), QString()) << "a slot whose reply byte 6 is not 1";
  EXPECT_EQ(data->as<LogSizes>()->NumEvents(), 240);
  EXPECT_EQ(data->as<LogSizes>()->NumAlarms(), 240);
  EXPECT_EQ(data->as<LogSizes>()->NumEvents_MC(), 0);
}

TEST_F(IdentifyTest, MeasurementCanadaLogSizesFollowTypeAndFirmware) {
  struct Case {
    std::uint8_t reported;
    int dictType;
    const char* versionText;
    qint16 expected;
  };
  // The first two cases stand on either side of a limit: reported type 2 with Measurement Canada
  // firmware gets 100 log entries at version 1.04 and 240 from 1.05. The third shows 240 for
  // reported type 3 at 2.12.
  for (const Case& c : {Case{2, 16, "W38002X    Ver1.04", 100}, Case{2, 16, "W38002X    Ver1.05", 240},
                        Case{3, 18, "W39002X    Ver2.12", 240}}) {
    SCOPED_TRACE(c.versionText);
    kivsim::Persona p = persona(c.reported, c.dictType, "1.10", c.versionText);
    p.subType = 1;
    p.measurementCanada = true;
    start(p);
    ASSERT_TRUE(kiv->ReadInitialKivInfo(true));
    EXPECT_EQ(data->as<LogSizes>()->NumEvents_MC(), c.expected);
    EXPECT_TRUE(statusTexts().contains(QStringLiteral("Setting Measurement Canada Max Logs . . .")));
  }
}
