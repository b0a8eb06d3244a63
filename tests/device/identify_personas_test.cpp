// Identification of simulated device personas of every family: the device
// type, subtype, firmware version and dictionary version it yields, the
// firmware update mode and Measurement Canada flags, and the warnings the
// user sees; identification on a reconnect, and the meter-station arrays.
#include "identify_fixture.h"
#include "runtime/line_break.h"

#include "common/case_name.h"

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace identifytest;

namespace {

using rt::kCrLf;
const QString kNotSupported = QStringLiteral("You attempted to connect to a device that is not supported.");

struct Case {
  const char* what;
  kivsim::Persona persona;
  qint16 appTypeId;
  bool result;
  qint16 kivType, subType;
  QString firmware, partNumber, dictionaryVersion;
  bool updateMode, measurementCanada;
  QStringList messages;
};

kivsim::Persona persona(std::uint8_t reported, int dictType, const char* dictVersion, const char* versionText) {
  kivsim::Persona p;
  p.reportedType = reported;
  p.dictionaryType = dictType;
  p.dictionaryVersion = QString::fromLatin1(dictVersion);
  p.versionText = QString::fromLatin1(versionText);
  return p;
}

kivsim::Persona with(kivsim::Persona p, int subType, bool mc = false) {
  p.subType = subType;
  p.measurementCanada = mc;
  return p;
}

kivsim::Persona points(kivsim::Persona p, std::map<int, int> n) {
  p.numPoints = std::move(n);
  return p;
}

kivsim::Persona updating(kivsim::Persona p) {
  p.firmwareUpdateMode = true;
  return p;
}

kivsim::Persona configByte(kivsim::Persona p, int position, std::uint8_t value) {
  p.configBytes[position] = value;
  return p;
}

std::vector<Case> cases() {
  return {
      {"452 with old firmware", with(persona(2, 2, "1.00", "W38001X    Ver1.03"), 5), 0, true, 2, 5,
       "1.03", "W38001X", "1.00", false, false,
       {QStringLiteral("Connected to Marlix 452 with Firmware Version 1.03.") + kCrLf +
        QStringLiteral("Versions prior to 1.04 are not fully supported.")}},
      {"452 with Measurement Canada firmware", with(persona(2, 16, "1.00", "W38002X    Ver1.04"), 7, true), 0, true,
       16, 7, "1.04", "W38002X", "1.00", false, true,
       {QStringLiteral("Connected to Marlix 452 with Measurement Canada Firmware Version 1.04.") + kCrLf +
        QStringLiteral("Version 1.04 is not fully supported.")}},
      {"610 without the flag", with(persona(3, 3, "1.20", "W39001X    Ver1.20"), 1), 0, true, 3, 1, "1.20",
       "W39001X", "1.20", false, false, {}},
      {"610 with Measurement Canada firmware", with(persona(3, 18, "1.10", "W39002X    Ver2.11"), 1, true), 0, true,
       18, 1, "2.11", "W39002X", "1.10", false, true,
       {QStringLiteral("Connected to Kiv610-Series Velbrin with Measurement Canada Firmware Version 2.11.") + kCrLf +
        QStringLiteral("Version 2.11 is not fully supported.")}},
      {"523 whose version 10.00 sorts below 2.30", with(persona(4, 4, "1.10", "W40001X    Ver10.00"), 0), 0, true, 4,
       0, "10.00", "W40001X", "1.10", false, false,
       {QStringLiteral("Connected to Marlix 523 with Firmware Version 10.00.") + kCrLf +
        QStringLiteral("Versions prior to 2.30 are not fully supported.")}},
      {"523 of subtype 1000 is a 237 with Measurement Canada firmware",
       with(persona(4, 4, "1.10", "W40002X    Ver1.20"), 1000, true), 0, true, 10, 1000, "1.20", "W40002X", "1.00",
       false, true, {}},
      {"523 of subtype 233 is a 233/234", configByte(with(persona(4, 4, "1.10", "W40003X    Ver1.20"), 233), 85, 2),
       0, true, 8, 233, "1.20", "W40003X", "1.20", false, false, {}},
      {"Kiv960 running", persona(6, 6, "3.30", "W68001X    Ver3.30"), 0, true, 6, 0, "3.30", "W68001X", "3.30",
       false, false, {}},
      {"Kiv960 with old firmware, RTD and MVS modules",
       points(persona(6, 6, "1.20", "W68002X    Ver1.20"), {{106, 1}, {108, 1}}), 0, true, 6, 0, "1.20", "W68002X",
       "1.20", false, false,
       {QStringLiteral("Connected to Kiv971 with Firmware Version 1.20.") + kCrLf +
            QStringLiteral("Versions prior to 1.21 do not fully support RTD Modules.") + kCrLf +
            QStringLiteral("A firmware update is recommended."),
        QStringLiteral("Connected to Kiv971 with Firmware Version 1.20.") + kCrLf +
            QStringLiteral("Versions prior to 1.41 do not fully support MVS Modules.") + kCrLf +
            QStringLiteral("A firmware update is recommended.")}},
      {"Kiv960 whose firmware 1.01a makes it a PV4400", persona(6, 11, "1.00", "W68003X    Ver1.01a"), 0, true, 11,
       0, "1.01a", "W68003X", "1.00", false, false,
       {QStringLiteral("Firmware version 1.01a is not officially supported") + kCrLf +
        QStringLiteral("by this version of VANTREL 960.")}},
      {"Kiv960 in firmware update mode", updating(persona(6, 6, "3.30", "W68001X    Ver3.30")), 0, true, 6, 0, "", "",
       "", true, false, {}},
      {"Kiv960L", persona(15, 15, "1.20", "W69001X    Ver1.20"), 0, true, 15, 0, "1.20", "W69001X", "1.20", false,
       false, {}},
      {"237 in firmware update mode", updating(persona(10, 10, "1.20", "W41001X    Ver1.20")), 0, true, 10, 0,
       "1.00", "", "1.00", true, false, {}},
      {"a type 9 device under another application", persona(9, 8, "1.20", "W42001X    Ver1.20"), 0, false, 9, 0,
       "", "", "", false, false, {kNotSupported}},
      {"a type 9 device under application 1", persona(9, 8, "1.20", "W42001X    Ver1.20"), 1, true, 8, 0, "1.20",
       "W42001X", "1.20", false, false, {}},
      {"a type 8 device under application 1", persona(8, 8, "1.20", "W42001X    Ver1.20"), 1, false, 8, 0, "", "",
       "", false, false, {kNotSupported}},
  };
}

}  // namespace

class PersonaIdentify : public IdentifyTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PersonaIdentify, EveryPersonaIsIdentifiedAsItsFamily) {
  const Case& c = GetParam();
  start(c.persona);
  app::options().setAppTypeId(c.appTypeId);
  EXPECT_EQ(kiv->ReadInitialKivInfo(false), c.result);
  EXPECT_EQ(data->KivType, c.kivType);
  EXPECT_EQ(data->KivSubType, c.subType);
  EXPECT_EQ(data->FirmwareVersion, c.firmware);
  EXPECT_EQ(data->KivPartNumber(), c.partNumber);
  EXPECT_EQ(data->KivProtocolVersion, c.dictionaryVersion);
  EXPECT_EQ(data->as<DeviceLinkFacts>()->InFirmwareUpdateMode(), c.updateMode);
  EXPECT_EQ(data->IsMeasurementCanada, c.measurementCanada);
  EXPECT_EQ(told(), c.messages);
  for (const ui::Message& m : messages->messages) EXPECT_EQ(m.icon == ui::Icon::Warning || m.icon == ui::Icon::Information, true);
  // Only a device read to the end is logged into.
  EXPECT_EQ(requestOpcodes().contains(17), c.result && !c.updateMode);
  if (c.result) {
    EXPECT_EQ(statusTexts().last(), c.updateMode ? QStringLiteral("Device is in Firmware Update Mode.") : QString());
  }
}

INSTANTIATE_TEST_SUITE_P(Families, PersonaIdentify, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return testcase::nameOf(info.param.what); });

TEST_F(IdentifyTest, TheDeviceFacts) {
  kivsim::Persona p = with(persona(4, 4, "1.10", "W40002X    Ver1.20"), 1000, true);
  start(p);
  device->setConfigByte(85, 3);
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(data->as<DeviceLinkFacts>()->KivCommPort(), 3) << "a 523 re-typed takes its comm port from the configuration";
  EXPECT_EQ(data->as<LogSizes>()->NumEvents_MC(), 1000);
  EXPECT_EQ(data->as<LogSizes>()->NumEvents(), 240);
  EXPECT_EQ(data->as<LogSizes>()->NumAlarms(), 240);
}

TEST_F(IdentifyTest, AnUnsupportedDeviceIsWarnedAboutAlsoOnAReconnectButOldFirmwareIsNot) {
  for (bool reconnect : {false, true}) {
    start(persona(7, 7, "1.00", ""));
    EXPECT_TRUE(kiv->ReadInitialKivInfo(reconnect));
    EXPECT_EQ(data->KivType, 7);
    // The dictionary knows no type 7: no version for it, and no value its reads can convert.
    EXPECT_EQ(told(), (QStringList{QStringLiteral("Can't find Device Firmware Version  in tKivVersion Table."),
                                              QStringLiteral("ReadInitialKivInfo Error 13\nType mismatch"),
                                              kNotSupported}));
    EXPECT_EQ(messages->messages.back().title, QStringLiteral("Warning"));

    start(with(persona(2, 2, "1.20", "W38001X    Ver1.03"), 5));
    EXPECT_TRUE(kiv->ReadInitialKivInfo(reconnect));
    EXPECT_EQ(told().size(), reconnect ? 0 : 1);
    if (!reconnect) {
      EXPECT_EQ(messages->messages[0].title, QStringLiteral("WARNING"));
    }
  }
}

// The device's metadata keeps the station of each meter run; identifying a
// device again leaves nothing of what it held before.
TEST_F(IdentifyTest, TheMeterStationsOfAPreviousDeviceDoNotSurvive) {
  start(with(persona(2, 2, "1.20", "W38001X    Ver1.20"), 5));
  data->OrificeMeterStation = {9, 9};
  data->TurbineMeterStation = {9};
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_TRUE(data->OrificeMeterStation.empty());
  EXPECT_TRUE(data->TurbineMeterStation.empty());

  start(points(persona(6, 6, "3.30", "W68001X    Ver3.30"), {{113, 2}}));
  store->setValue(113, 0, 11, QByteArray(1, 1));
  store->setValue(113, 1, 11, QByteArray(1, 2));
  data->TurbineMeterStation = {9};
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(data->OrificeMeterStation, (std::vector<qint16>{1, 2}));
  EXPECT_TRUE(data->TurbineMeterStation.empty());
  EXPECT_EQ(statusTexts().filter(QStringLiteral("Meter")).size(), 2);
}

TEST_F(IdentifyTest, HartModulesAndModuleTypesOfAKiv960) {
  // Two HART modules (8 channels), one of them smart (type 33): its four channels are point type 84's.
  start(points(persona(6, 6, "3.30", "W68001X    Ver3.30"), {{85, 8}, {84, 4}, {139, 3}}));
  store->setValue(139, 0, 0, QByteArray(1, 5));
  store->setValue(139, 1, 0, QByteArray(1, 33));
  store->setValue(139, 2, 0, QByteArray(1, 7));
  // The survey finds the HART modules by walking the I/O position table.
  for (int i : {0, 1, 2, 3, 16, 17, 18, 19}) device->setIoPosition(i, 85);
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(kiv->hartModuleFlags(), (std::vector<qint16>{0, 1}));
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->Logical84to85(1), 5);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->Logical84to85(4), 8);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->Logical85to84(6), 2);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->Logical85to84(1), 0);
  EXPECT_FALSE(kiv->as<FlagshipPointMap>()->IsSmartHartPoint960(4));
  EXPECT_TRUE(kiv->as<FlagshipPointMap>()->IsSmartHartPoint960(5));
  EXPECT_EQ(kiv->smartModuleTypes().size(), 28u);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->SmartModuleType960(1), 33);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->SmartModuleType960(2), 7);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->SmartModuleType960(3), 0);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->SmartModuleType960(28), 0);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->SmartModuleType960(-1), 0);
  EXPECT_TRUE(told().isEmpty());
}

TEST_F(IdentifyTest, MoreModulePointsThanSlotsAreNotReadPastTheTable) {
  start(points(persona(6, 6, "3.30", "W68001X    Ver3.30"), {{139, 40}}));
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_EQ(kiv->smartModuleTypes().size(), 28u);
  EXPECT_TRUE(told().isEmpty());
  // A device outside the family has no HART tables: asking is a subscript error, never a read past them.
  start(with(persona(2, 2, "1.20", "W38001X    Ver1.20"), 5));
  ASSERT_TRUE(kiv->ReadInitialKivInfo(false));
  EXPECT_TRUE(kiv->hartChannelMap().empty());
  EXPECT_THROW(kiv->as<FlagshipPointMap>()->Logical84to85(1), rt::Error);
  EXPECT_EQ(kiv->as<FlagshipPointMap>()->SmartModuleType960(1), 0);
}

namespace {

// Every named persona of the simulator and the family it is identified as.
const std::map<QString, qint16>& namedPersonaFamilies() {
  static const std::map<QString, qint16> expected = {
      {"452", 2}, {"452-mc", 16}, {"610", 3}, {"610-mc", 18}, {"523", 4}, {"523-as-237-mc", 10}, {"523-as-233", 8},
      {"523-as-234", 8},
      {"960", 6}, {"960-displays", 6}, {"960-inputs", 6}, {"960-3.20", 6}, {"960-update", 6}, {"960-as-pv4400", 11}, {"960l", 15}, {"237", 10}, {"237-apps", 10},
      {"237-update", 10}, {"type7", 7}, {"type9", 8},
      {"237-enhanced-comm", 10},
      // The settings screens' devices.
      {"960-settings", 6}, {"showroom-960", 6}, {"960-s1-settings", 6}, {"452-ports", 2}, {"523-ports", 4}, {"233-ports", 8},
      {"237-radio", 10}, {"237-radio-1.90", 10}, {"237-modem", 10}, {"237-ecm", 10},
      // The configuration download's devices.
      {"960-download", 6}, {"960l-download", 15}, {"pv4400-download", 11}, {"237-download", 10},
      {"233-download", 8}, {"610-download", 3}, {"lattor", 12}, {"960-3.70-download", 6},
      // The data logger window's device.
      {"logger-960", 6}, {"logger-960-ethernet", 6},
      // The opcode table, radio power, LCD user list and memory screens' devices.
      {"452-tables", 2}, {"237-tables", 10}, {"960-tables", 6},
      // The device clock's and the I/O monitor's devices.
      {"960l-clock", 15}, {"960-clock", 6}, {"237-clock", 10}, {"960-monitor", 6}, {"237-monitor", 10},
      {"452-monitor", 2},
      // The download's network modules and configurable I/O.
      {"960-network", 6}, {"237-network", 10}, {"233-io", 8}, {"960-2.00", 6},
      // The history forms' personas: both sides of each version threshold, and point type 8 on the Lattor types.
      {"960-history-2.00", 6}, {"960-history-2.02", 6}, {"960-history-3.30", 6}, {"960-history-3.60", 6},
      {"960l-history-1.20", 15}, {"960l-history-1.30", 15}, {"pv4400-history-1.00", 11},
      {"pv4400-history-1.10", 11}, {"lattor-history", 12}, {"lattor-lpp-history", 13},
      // The flagship segments' history points.
      {"960-history-points-3.59", 6}, {"960l-history-points-1.30", 15}, {"pv4400-history-points-1.10", 11},
      // The collection's devices whose history points archive their meters.
      {"452-collect", 2}, {"233-collect", 8}, {"233-collect-flow", 8},
      // The single-box devices with flash and user programs.
      {"flash-452", 2}, {"flash-610", 3},
      {"960l-liquid", 15}, {"960l-liquid-stopped", 15}, {"960l-liquid-1.20", 15},
      // The meter history wizard's devices.
      {"960l-slow-apply", 15}, {"237-history", 10},
      // The 237's LCD user lists on both sides of their gate, a Measurement Canada one among them.
      {"userlist-237-1.00", 10}, {"userlist-237-1.01", 10}, {"userlist-237-1.10", 10}, {"userlist-237-1.00m", 10},
      // The station and orifice meter setup's devices.
      {"960-meter-1.51", 6}, {"960-meter-1.52", 6}, {"960-meter-3.10-s1", 6}, {"960-meter-3.10-s2", 6},
      {"960-meter-3.60", 6}, {"pv4400-meter-2.09", 11}, {"pv4400-meter-2.10", 11}, {"pv4400-meter-2.11", 11},
      {"960l-meter-1.29", 15}, {"960l-meter-1.30", 15},
      // The meter calibration forms' devices.
      {"metercal-960-2.01", 6}, {"metercal-960-2.02", 6}, {"metercal-960-3.00", 6}, {"metercal-960-3.20", 6},
      {"metercal-960-10.00", 6}, {"metercal-pv4400-1.11", 11}, {"metercal-pv4400-1.12", 11},
      {"metercal-pv4400-2.20", 11}, {"metercal-960l-1.09", 15}, {"metercal-960l-1.10", 15},
      {"metercal-452-1.09", 2}, {"metercal-452-1.10", 2}, {"metercal-452-1.12", 2}, {"metercal-452-1.9", 2},
      {"metercal-610", 3}, {"metercal-523", 4}, {"metercal-524", 5}, {"metercal-233", 8}, {"metercal-237", 10},
      {"metercal-452-mc", 16}, {"metercal-610-mc", 18}, {"metercal-237-module-1.99", 10},
      {"metercal-237-module-MVS", 10},
      {"lattor-fst-history", 12}, {"233-extended-history", 8},
      // The calibration values forms' devices.
      {"aical-2", 2}, {"aical-3", 3}, {"aical-4", 4}, {"aical-8", 8}, {"aical-10", 10},
      // The history display's site on series 1 and 0.
      {"960-history-view", 6}, {"960-history-view-s0", 6},
      {"452-meter-history", 2}, {"610-meter-history", 3}, {"233-setup-1.19", 8}, {"233-setup-1.20", 8},
      {"237-setup-1.19", 10}, {"237-setup-1.20", 10}, {"237-setup-1.50", 10}, {"237-setup-flash-never", 10},
      {"flags-237-1.31", 10}, {"flags-237-1.32", 10}, {"flags-237-1.32-exceeded", 10}, {"flags-610-654", 3},
      {"flags-237-back-at-9600", 10},
      {"io-233-4pt", 8}, {"io-233-6pt", 8},
      // The single-box meter setup's and the sampler and MVS forms' devices.
      {"452-meter-1.09", 2}, {"452-meter-1.10", 2}, {"610-meter", 3}, {"452-mc-meter", 16}, {"610-mc-meter", 18},
      // The meter setup of the 230 and 520 series.
      {"meter-237-1.39", 10}, {"meter-237-1.40", 10}, {"meter-523-2.40", 4}, {"meter-523-2.41", 4},
      {"meter-523-2.48", 4}, {"meter-524-2.41", 5},
      // The live meter values and plate change of the 230, 520 and single-box series.
      {"values-237-1.19", 10}, {"values-237-1.20", 10}, {"values-237-iso", 10}, {"values-523-metric", 4},
      {"values-233", 8}, {"values-452-1.09", 2}, {"values-452-1.10", 2}, {"values-610", 3},
      {"values-237-iso-1.19", 10}, {"values-237-iso-1.9", 10}, {"plate-523-mvs", 4}, {"plate-523-metric", 4},
      {"960-mvs-2.01", 6}, {"960-mvs-2.02", 6}, {"960-mvs-3.19", 6}, {"960-mvs-3.20", 6}, {"pv4400-mvs", 11},
      {"960l-mvs", 15},
      // The meter values and linear meter setup's devices.
      {"meters-960-1.20-s1", 6}, {"meters-960-1.20-s2", 6}, {"meters-960-1.30-s1", 6},
      {"meters-960-1.30-s2", 6}, {"meters-960-1.50-s1", 6}, {"meters-960-1.50-s2", 6},
      {"meters-960-1.52-s1", 6}, {"meters-960-1.52-s2", 6}, {"meters-960-3.03-s1", 6},
      {"meters-960-3.03-s2", 6}, {"meters-960-3.04-s1", 6}, {"meters-960-3.04-s2", 6},
      {"meters-960-3.09-s1", 6}, {"meters-960-3.09-s2", 6}, {"meters-960-3.10-s1", 6},
      {"meters-960-3.10-s2", 6}, {"meters-960-3.61-s1", 6}, {"meters-960-3.61-s2", 6},
      {"meters-960-3.62-s1", 6}, {"meters-960-3.62-s2", 6}, {"meters-960-10.00-s1", 6},
      {"meters-960-10.00-s2", 6}, {"meters-pv4400-2.19", 11}, {"meters-pv4400-2.20", 11},
      {"meters-960l-1.49", 15}, {"meters-960l-1.50", 15},
      // FSTs that run and stop by parameter 24.
      {"452-fst", 2}, {"960-fst", 6}, {"237-fst", 10}, {"960l-fst", 15},
      // The older series' multivariable sensors.
      {"452-mvs-1.09", 2}, {"452-mvs-1.10", 2}, {"452-mvs-1.12", 2}, {"610-mvs", 3}, {"233-mvs", 8},
      {"237-mvs-1.60", 10}, {"237-mvs-1.61", 10}, {"237-mvs-module-2.00", 10}, {"237-mvs-no-module", 10},
      // The EFM report's turbine run and Coriolis meter.
      {"960-efm-turbine", 6}, {"960-efm-orifice", 6}, {"237-efm-coriolis", 10},
      // The FST monitor's devices.
      {"fst-monitor-237-1.20", 10}, {"fst-monitor-237-1.30", 10}, {"fst-monitor-960-2.01", 6},
      {"fst-monitor-960-2.02", 6}, {"fst-monitor-pv4400-1.09", 11}, {"fst-monitor-pv4400-1.10", 11},
      {"fst-monitor-960l", 15}, {"fst-monitor-452", 2},
      // The keypad display's devices on both sides of the extended user list.
      {"keypad-960-3.20", 6}, {"keypad-960-3.30", 6}, {"keypad-pv4400-2.11", 11}, {"keypad-pv4400-2.20", 11},
      {"keypad-960l-1.00", 15}, {"keypad-960l-1.10", 15},
      // The device picture's racks and base units.
      {"960-modules-2.01", 6}, {"960-modules-2.02", 6}, {"960-s1-modules", 6}, {"960-base-only", 6},
      {"pv4400-modules-1.99", 11}, {"pv4400-modules-2.00", 11}, {"960l-modules", 15}, {"237-slots-2", 10},
      {"237-slots-4", 10}, {"237-slots-6", 10}, {"237-slots-8", 10}, {"237-modules-1.19", 10},
      {"237-modules-1.20", 10}, {"237-modules-1.50", 10}, {"237-status", 10}, {"237-wihart", 10},
      {"237-many-points", 10}, {"237-slot5-empty", 10}, {"237-module-types", 10},
      {"237-panel-1.00", 10}, {"237-panel-1.31", 10}, {"237-panel-1.70", 10}, {"237-panel-1.80", 10}, {"237-panel-mc", 10},
      // The Modbus configuration screen's devices.
      {"modbus-960", 6}, {"modbus-960-s1", 6}, {"modbus-pv4400", 11}, {"modbus-960l", 15}, {"modbus-237", 10},
      {"modbus-237-slot5", 10}, {"modbus-237-both", 10},
      // The user displays' device with whole display images.
      {"960-user-displays", 6}, {"960-stepping-displays", 6},
      {"admin-960", 6}, {"admin-pv4400", 11}, {"admin-960l", 15}, {"admin-233", 8}, {"admin-237", 10},
      // The devices whose user program owns display 1.
      {"960-program-displays", 6}, {"pv4400-program-displays", 11}, {"960l-program-displays", 15},
      {"237-program-displays", 10},
      // The user program administrator's devices.
      {"up-960", 6}, {"up-960-3.01", 6}, {"up-960l", 15}, {"up-pv4400", 11}, {"up-pv4400-locked", 11},
      {"up-pv4400-2.10", 11}, {"up-237", 10}, {"up-237-1.33", 10}, {"up-233-2.00", 8}, {"up-233-2.11", 8},
      {"up-233-2.12", 8},
      // The discrete output screens' and the mid series' Modbus screens' devices.
      {"outputs-960-3.00", 6}, {"outputs-960-3.01", 6}, {"outputs-pv4400-1.12", 11}, {"outputs-pv4400-1.13", 11},
      {"outputs-960l", 15}, {"modbus-523-2.43", 4}, {"modbus-523-2.44", 4}, {"modbus-524-2.43", 5},
      {"modbus-524-2.44", 5}, {"modbus-233-1.99", 8}, {"modbus-233-2.00", 8}, {"modbus-233-2.11", 8},
      {"modbus-233-2.12", 8},
      // The flagship multivariable sensor form's version gates.
      {"mvs-960-1.40", 6}, {"mvs-960-1.50", 6}, {"mvs-960-2.01", 6}, {"mvs-960-2.02", 6}, {"mvs-960-3.19", 6},
      {"mvs-960-3.20", 6}, {"mvs-960-3.60", 6}, {"mvs-960-kind2", 6}, {"mvs-960-part", 6},
      {"mvs-pv4400-1.99", 11}, {"mvs-pv4400-2.00", 11}, {"mvs-pv4400-2.20", 11}, {"mvs-pv4400-2.40", 11},
      {"mvs-960l-1.00", 15}, {"mvs-960l-1.10", 15}, {"mvs-960l-1.40", 15},
      // The HART form's devices and version gates.
      {"hart-960-3.09", 6}, {"hart-960-3.10", 6}, {"hart-pv4400-2.19", 11}, {"hart-pv4400-2.20", 11},
      {"hart-960l-1.01", 15}, {"hart-960l-1.02", 15}, {"hart-960-legacy", 6}, {"hart-237", 10},
      {"hart-237-two-modules", 10},
      // The firmware update form's devices on device port 2.
      {"fw-960-s0", 6}, {"fw-960-s1", 6}, {"fw-960-s2", 6}, {"fw-pv4400-1.00-locked", 11},
      {"fw-pv4400-1.10-locked", 11}, {"fw-pv4400-1.10", 11}, {"fw-960l", 15}, {"fw-960-1.40", 6}, {"fw-960-1.50", 6}, {"fw-960-module-in-boot", 6},
      {"fw-960-nrm-3.60", 6}, {"fw-960-nrm-3.70", 6}, {"fw-960-nrm-1.00-3.60", 6}, {"fw-960l-nrm-1.40", 15},
      {"fw-960l-nrm-1.50", 15}, {"fw-960-nrm-3.50", 6}, {"fw-960-nrm-3.62", 6}, {"fw-960-nrm-1.00-3.70", 6},
      {"fw-523-1.10", 4}, {"fw-523-2.00", 4}, {"fw-524-1.10", 5}, {"fw-524-2.00", 5}, {"fw-233-1.20", 8},
      {"fw-233-2.00", 8}, {"fw-237-1.30", 10}, {"fw-237-1.40", 10}, {"fw-237-ecm-1.30", 10}, {"fw-523-as-237-ecm-1.30", 10},
      {"fw-237-modules-1.70", 10}, {"fw-237-modules-1.80", 10}, {"fw-237-app-modules-1.80", 10},
      {"fw-237-seven-io-1.80", 10}, {"fw-237-pulse-inputs-1.80", 10}, {"fw-237-lcd-1.80", 10},
      {"fw-233-board-2.12", 8}, {"fw-233-board-2.11", 8}, {"fw-233-old-board-2.12", 8},
      // The IEC 62591 module's upgrade.
      {"fw-960-iec-1.50", 6}, {"fw-237-iec-1.80", 10},
      // The older series' LCD display points.
      {"610-lcd", 3}, {"610-mc-lcd", 18},
      // The device security screen's gates.
      {"security-960-1.20", 6}, {"security-960-1.21", 6}, {"security-960-1.50", 6}, {"security-960-3.89", 6},
      {"security-960-3.90", 6}, {"security-960-3.90-long", 6}, {"security-pv4400-2.60", 11},
      {"security-960l-1.70-long", 15},
      // The other series' device security screens.
      {"security-237-1.00", 10}, {"security-237-1.39", 10}, {"security-237-1.40", 10}, {"security-237-1.90", 10},
      {"security-237-1.90-long", 10}, {"security-237-mc", 10}, {"security-610-2.20", 3}, {"security-610-2.21", 3},
      {"security-610-mc", 18}, {"security-523", 4}, {"security-524", 5}, {"security-233", 8},
      {"security-lattor-dr", 12}, {"security-lattor-lpp", 13}, {"security-452-1.09", 2}, {"security-452-1.10", 2},
      {"security-452-mc-1.09", 16}, {"security-452-mc-1.10", 16},
      // The AC I/O module form's devices.
      {"acio-960-2.02", 6}, {"acio-960-2.10", 6}, {"acio-960-backplanes", 6}, {"acio-pv4400", 11},
      {"acio-960l", 15},
      // The advanced pulse module form's devices.
      {"apm-960-3.20", 6}, {"apm-960-3.60", 6}, {"apm-960s1-3.10", 6}, {"apm-960s1-3.69", 6}, {"apm-960s1-3.70", 6},
      {"apm-pv4400-2.20", 11}, {"apm-pv4400-2.40", 11}, {"apm-960l-1.30", 15},
      // The 237's PID loops below and within their EU range, the 234's pulse interface module.
      {"pid-237-1.09", 10}, {"pid-237-1.20", 10}, {"pim-234-2.00", 8},
      // The Lattor data collection's district regulator and low-pressure point.
      {"lattor-collect", 12}, {"lattor-lpp-collect", 13},
      // The Lattor application forms' regulator and low-pressure point.
      {"lattor-dr", 12}, {"lattor-lpp", 13},
      // The programming-suite resource status on each side of its gates.
      {"zefra-960-2.05", 6}, {"zefra-960-2.10", 6}, {"zefra-pv4400-1.90", 11}, {"zefra-pv4400-2.00", 11},
      {"zefra-960l", 15},
      {"zefra-237", 10}, {"zefra-237-stopped", 10}, {"zefra-237-empty", 10},
      // The WirelessHART form's devices, on both sides of its gates.
      {"wihart-960-3.59", 6}, {"wihart-960-3.60", 6}, {"wihart-960-3.83", 6}, {"wihart-237-1.70", 10},
      {"wihart-237-1.83", 10}, {"wihart-237-full", 10}, {"wihart-960l-1.40", 15}, {"wihart-960l-1.63", 15},
      {"wihart-pv4400", 11}, {"wihart-960-3.83-rev-1.19", 6}, {"wihart-237-1.83-iec-1.10", 10},
      // The RTU network window's access points and a network device.
      {"rtunet-ap-960-3.70", 6}, {"rtunet-ap-960l-1.50", 15}, {"rtunet-ap-237-1.90", 10},
      {"rtunet-node-960-3.70", 6}, {"rtunet-node-237-1.90", 10}, {"rtunet-ap-960-3.70-user", 6},
      {"rtunet-ap-960-3.70-passthru", 6},
      // An access point with fewer members in use than a network file lists.
      {"rtunet-ap-960-3.70-fewer", 6}, {"rtunet-ap-960-3.70-new", 6},
      {"rtunet-ap-960-3.70-same-address", 6},
      {"rtunet-ap-960-3.70-unreachable", 6},
      // Access points holding a net.cfg of their own network, of another, stamped past 2038.
      {"rtunet-ap-960-3.70-netcfg", 6}, {"rtunet-ap-960-3.70-netcfg-net9", 6}, {"rtunet-ap-960-3.70-netcfg-2038", 6},
      {"rtunet-ap-960l-1.50-netcfg", 15},
      {"rtunet-ap-237-1.90-netcfg", 10},
      {"rtunet-node-237-1.19", 10}, {"rtunet-ap-960-3.70-237-1.19", 6},
      // The design's limits: an access point with a device of one export and one import point behind it.
      {"rtunet-ap-960-3.70-limits", 6}, {"rtunet-node-960-3.70-one-point", 6},
      // The Kiv960L's transaction history sets and points.
      {"960l-transactions-1.30", 15},
      // The Kiv960L's weights-and-measures lock.
      {"960l-lock-1.30", 15},
      // The liquid history wizard's Kiv960L.
      {"960l-liquid-history-1.30", 15},
      {"960l-liquid-history-tagged-stations-1.30", 15}};
  return expected;
}

std::vector<std::pair<QString, qint16>> namedPersonaCases() {
  return {namedPersonaFamilies().begin(), namedPersonaFamilies().end()};
}

}  // namespace

// Every persona the simulator names has its family in the table.
TEST_F(IdentifyTest, EveryNamedPersonaHasItsFamilyListed) {
  ASSERT_EQ(kivsim::personaNames().size(), static_cast<qsizetype>(namedPersonaFamilies().size()));
  EXPECT_FALSE(kivsim::namedPersona(QStringLiteral("none")).has_value());
}

class NamedPersonaIdentify : public IdentifyTest, public ::testing::WithParamInterface<std::pair<QString, qint16>> {};

TEST_P(NamedPersonaIdentify, IsIdentifiedAsItsFamily) {
  const auto& [name, type] = GetParam();
  app::options().setAppTypeId(0);
  const std::optional<kivsim::Persona> p = kivsim::namedPersona(name);
  ASSERT_TRUE(p.has_value());
  start(*p);
  app::options().setAppTypeId(name == QLatin1String("type9") ? 1 : 0);
  EXPECT_TRUE(kiv->ReadInitialKivInfo(true));
  EXPECT_EQ(data->KivType, type);
  EXPECT_EQ(data->as<DeviceLinkFacts>()->InFirmwareUpdateMode(), name.endsWith(QLatin1String("-update")));
}

INSTANTIATE_TEST_SUITE_P(Simulator, NamedPersonaIdentify, ::testing::ValuesIn(namedPersonaCases()),
                         [](const ::testing::TestParamInfo<std::pair<QString, qint16>>& info) {
                           std::string n = "p" + info.param.first.toStdString();
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });
