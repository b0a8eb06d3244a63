// The module panel's rules over a module's type and bits, without a device:
// which tabs, buttons, I/O Setup rows and channel rows each type shows, the
// captions of its channels, the integrity line, the pressure units and the
// rotation needle.
#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <cmath>

#include "tree/module_panel.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace modulepanel;

TEST(ModulePanelRules, EachModuleTypeShowsItsOwnTabs) {
  const struct {
    qint16 type;
    std::vector<int> tabs;
  } cases[] = {
      {16, {0, 1, 4, 7, 8}}, {19, {0, 2, 4, 8}}, {18, {0, 4, 8}}, {20, {0, 5, 6}},  {23, {0, 3, 4}},
      {24, {0, 4}},          {25, {0, 3, 4}},    {26, {0, 4}},    {27, {0}},        {28, {0, 4}},
      {29, {0, 3, 4}},       {30, {0, 4}},       {31, {0, 3, 4}}, {33, {0, 4}},     {36, {0, 9, 10}},
      {37, {0, 3, 4}},       {43, {0, 11, 12}},  {45, {0}},       {17, {0}},        {21, {0}},
      {22, {0}},             {35, {0}},          {50, {0}},       {99, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(tabsOf(c.type), c.tabs) << c.type;
  // The three "Advanced" tabs carry one caption; the LCD controller's is tab 6 only.
  EXPECT_EQ(tabCaption(1), tabCaption(6));
  EXPECT_EQ(tabCaption(2), tabCaption(12));
}

TEST(ModulePanelRules, TheIntegrityLineJoinsAnApplicationsStatusTexts) {
  const struct {
    QString integrity;
    qint16 actual;
    qint64 status;
    QString expected;
  } cases[] = {
      {QString(), 27, 6, QStringLiteral("Module Revision Mismatch, Module Point Type Mismatch")},
      {QStringLiteral("Fault"), 27, 8, QStringLiteral("Fault")},
      {QStringLiteral("Fault"), 27, 1, QStringLiteral("Fault, Tank High")},
      {QString(), 27, 0, QString()},
      // Only an application module adds its bits' texts.
      {QString(), 29, 6, QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(integrityLine(c.integrity, c.actual, c.status, QStringLiteral("Tank High")), c.expected) << c.status;
}

TEST(ModulePanelRules, ButtonsAndFramesFollowTypeAndView) {
  const struct {
    const char* name;
    qint16 type;
    bool online, accessPoint, carriesLink;
    bool uninstall, commissionShown, commissionEnabled, commPort, configureShown, configureEnabled;
  } cases[] = {
      {"CPU online", 16, true, false, false, false, false, false, false, false, false},
      {"LCD online", 20, true, false, false, false, false, false, false, false, false},
      {"I/O module online", 29, true, false, false, true, false, false, false, false, false},
      {"any module on a file", 29, false, false, false, false, false, false, false, false, false},
      {"IEC 62591 online", 36, true, false, false, true, true, true, false, false, false},
      {"IEC 62591 on a file", 36, false, false, false, false, true, false, false, false, false},
      {"RS-485", 41, true, false, false, true, false, false, true, false, false},
      {"enhanced comm", 45, true, false, false, true, false, false, true, false, false},
      {"enhanced comm carrying the link", 45, true, false, true, false, false, false, true, false, false},
      {"radio on a file, access point", 43, false, true, false, false, false, false, false, true, true},
      {"radio on a file, no access point", 43, false, false, false, false, false, false, false, true, false},
      {"radio online", 43, true, false, false, true, false, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TypeControls t = typeControls(c.type, c.online, c.accessPoint, c.carriesLink);
    EXPECT_EQ(t.uninstallEnabled, c.uninstall);
    EXPECT_EQ(t.commissionVisible, c.commissionShown);
    EXPECT_EQ(t.commissionEnabled, c.commissionEnabled);
    EXPECT_EQ(t.commPortVisible, c.commPort);
    EXPECT_EQ(t.configureVisible, c.configureShown);
    EXPECT_EQ(t.configureEnabled, c.configureEnabled);
  }
}

TEST(ModulePanelRules, IoSetupRowsFollowTheAnalogChannels) {
  // Eight channels with only AI-2 and AI-5 analog: exactly those resistor rows.
  const std::optional<IoSetupLayout> some = ioSetupLayout(29, 0xFF & ~((1 << 1) | (1 << 4)));
  ASSERT_TRUE(some);
  EXPECT_TRUE(some->frame16 && some->rows16and17 && some->frame17);
  EXPECT_FALSE(some->frame0 || some->frame6 || some->frame19 || some->frame20);
  const std::array<bool, 8> expected{false, true, false, false, true, false, false, false};
  EXPECT_EQ(some->resistor8, expected);
  // All digital: no resistor frame.
  EXPECT_FALSE(ioSetupLayout(29, 0xFF)->frame17);
  // Six points: the resistor rows of AI-1 and AI-2 by bits 0 and 1.
  const IoSetupLayout six = *ioSetupLayout(23, 2);
  EXPECT_TRUE(six.frame0 && six.frame6 && six.row5);
  EXPECT_FALSE(six.row6 || six.frame16);
  EXPECT_FALSE(ioSetupLayout(25, 3)->frame6);
  // The AO/DO module uses the eight-channel group cut to six rows.
  const IoSetupLayout aodo = *ioSetupLayout(31, 0);
  EXPECT_TRUE(aodo.frame16);
  EXPECT_FALSE(aodo.rows16and17 || aodo.frame17);
  // The wellhead's four channels.
  const IoSetupLayout well = *ioSetupLayout(37, 0b0101);
  EXPECT_TRUE(well.frame19 && well.frame20);
  EXPECT_FALSE(well.frame16 || well.frame17);
  EXPECT_EQ(well.resistor4, (std::array<bool, 4>{false, true, false, true}));
  // A type without groups leaves them as they are.
  EXPECT_FALSE(ioSetupLayout(24, 0));
}

TEST(ModulePanelRules, ChannelRowsAndCaptionsByTypeAndBits) {
  const struct {
    const char* name;
    qint16 type;
    qint64 ioBits;
    qint32 channelConfig;
    std::vector<QString> captions;  // of the rows shown, top to bottom
  } cases[] = {
      {"CPU", 16, 0, 0, {"SYS AI-1", "SYS AI-2", "SYS AI-3", "SYS AI-4", "SYS AI-5"}},
      {"PIM with P2 only", 19, 2, 0, {"P2", "PI-1", "PI-2"}},
      {"DVS", 18, 0, 0, {"DP", "SP"}},
      {"8-point AI/DI, bits 5", 29, 5, 0, {"DI-1", "AI-2", "DI-3", "AI-4", "AI-5", "AI-6", "AI-7", "AI-8"}},
      {"wellhead, bits 2", 37, 2, 0, {"AI-1", "DI-2", "AI-3", "AI-4", "DO-1", "DO-2"}},
      {"on-board six points, config 9", 23, 0, 9, {"DI-1", "AI-2", "AO-1", "", "PI-1", "PI-2", "RTD"}},
      {"auxiliary six points", 25, 0, 0, {"AI-1", "AI-2", "AO-1", "DO-2", "PI-1", "PI-2"}},
      {"AO/DO, bits 8", 31, 8, 0, {"AO-1", "AO-2", "AO-3", "DO-4", "AO-5", "AO-6"}},
      {"MVS", 26, 0, 0, {"MVS-1", "MVS-2", "MVS-3", "MVS-4", "MVS-5", "MVS-6"}},
      {"RTD", 28, 0, 0, {"RTD-1", "RTD-2", "RTD-3"}},
      {"no I/O", 24, 0, 0, {"RTD"}},
      {"relay", 30, 0, 0, {"DO-1", "DO-2", "DO-3", "DO-4", "DO-5", "DO-6"}},
      {"HART", 33, 0, 0, {"HRT-1", "HRT-2", "HRT-3", "HRT-4"}},
      {"application", 27, 0, 0, {}},
      {"radio", 43, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<bool, kChannelRows> shown = channelRowsShown(c.type, c.ioBits);
    const auto captions = channelCaptions(c.type, c.ioBits, c.channelConfig);
    std::vector<QString> got;
    for (int r = 0; r < kChannelRows; ++r)
      if (shown[static_cast<size_t>(r)]) got.push_back(captions ? (*captions)[static_cast<size_t>(r)] : QStringLiteral("?"));
    EXPECT_EQ(got, c.captions);
  }
  // The enhanced comm module shows two rows with captions of its own.
  EXPECT_EQ(channelRowsShown(45, 0), (std::array<bool, 8>{true, true}));
  const auto comm = channelCaptions(45, 0, 0);
  ASSERT_TRUE(comm);
  EXPECT_EQ((*comm)[0], QStringLiteral("COMM-1"));
  EXPECT_EQ((*comm)[1], QStringLiteral("COMM-2"));
}

TEST(ModulePanelRules, ChannelPointTypesOpenTheirScreens) {
  const std::pair<qint16, qint16> cases[] = {{1, 7}, {2, 8}, {3, 1}, {4, 2}, {5, 19}, {40, 14}, {85, 63}, {0, 0}, {46, 0}};
  for (const auto& [pointType, screen] : cases) EXPECT_EQ(channelScreen(pointType), screen) << pointType;
}

TEST(ModulePanelRules, OptionsSetTheirBitsUnderTheirMasks) {
  const std::vector<OptionBits> cpu = optionBindings(16);
  // Clock speed "29.4912 MHz" (26) on 12's low byte; the other bits of the value stay.
  EXPECT_EQ(applyOptions(0x1200, 12, cpu, [](int o) { return o == 26; }), 0x1202);
  // Sleep enabled (20) and LEDs off (25) on 11.
  EXPECT_EQ(applyOptions(0x10, 11, cpu, [](int o) { return o == 20 || o == 25 || o == 23; }), 0x15);
  // An eight-channel module's DI-3 and AI-1's resistor "No".
  const std::vector<OptionBits> aidi = optionBindings(29);
  EXPECT_EQ(applyOptions(0, 11, aidi, [](int o) { return o == 54 || o == 66; }), (1 << 2) | (1 << 8));
  EXPECT_TRUE(optionBindings(43).empty());
}

TEST(ModulePanelRules, PressureUnitsAndTheRotationNeedle) {
  const std::pair<double, const char*> units[] = {{1, "PSIG"}, {2, "PSIA"}, {3, "InH2O"}, {4, "kPa"},
                                                  {5, "kPag"}, {6, "kPaa"}, {7, "?"},     {2.5, "?"}, {0, "?"}};
  for (const auto& [code, text] : units) EXPECT_EQ(pressureUnitsText(code), QString::fromLatin1(text)) << code;
  const QSizeF area(100, 100);
  // Position 0 points up, 10 right, 20 down, 30 left; past 39 it stays at 39.
  const struct {
    int position;
    double dx, dy;
  } needles[] = {{0, 0, -40}, {10, 40, 0}, {20, 0, 40}, {30, -40, 0}};
  for (const auto& n : needles) {
    const QLineF l = rotationNeedle(n.position, area, 10);
    EXPECT_EQ(l.p1(), QPointF(50, 50));
    EXPECT_NEAR(l.dx(), n.dx, 0.1) << n.position;
    EXPECT_NEAR(l.dy(), n.dy, 0.1) << n.position;
  }
  EXPECT_EQ(rotationNeedle(45, area, 10), rotationNeedle(39, area, 10));
}

TEST(ModulePanelRules, TheRadioModulesEncryptionTypeFromItsNetworkValue) {
  const struct {
    qint64 value;
    qint16 code;
    const char* text;
    qint64 left;  // the value without the bits of the type
  } cases[] = {{0x30307, 3, "Not Configured", 0x307},
               {0x20307, 2, "256 Bit", 0x307},
               {0x10307, 1, "128 Bit", 0x307},
               {0x307, 0, "None", 0x307}};
  for (const auto& c : cases) {
    const EncryptionType e = encryptionTypeOf(c.value);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.text, QString::fromLatin1(c.text));
    EXPECT_EQ(c.value & ~e.bits, c.left);
  }
}

// The HART interface module's device faults join its channel rows: bit
// 8 x row + device - 1 of its comm (20) and status (21) words; a module
// condition keeps every row as it is.
TEST(ModulePanelRules, HartDeviceFaultsReachTheirChannelRows) {
  const struct {
    qint64 status, comm, field;
    std::array<const char*, 4> rows;
  } cases[] = {
      {0, 0, 0, {"", "", "", ""}},
      {0x21, 0x01, 0, {"Out of Range, Device 1 Comm Error", "Readback Error", "", ""}},
      {0, 0, 0x01, {"Device 1 Field Error", "", "", ""}},
      {0, qint64(1) << 28, qint64(1) << 12, {"", "Device 5 Field Error", "", "Device 5 Comm Error"}},
      {0, 0x0101, 0x0100, {"Device 1 Comm Error", "Device 1 Comm Error, Device 1 Field Error", "", ""}},
      {qint64(1) << 31, 0xFF, 0xFF, {"Comm Failure", "Comm Failure", "Comm Failure", "Comm Failure"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status * 1000 + c.comm);
    ChannelIntegrity rows = channelIntegrity(33, c.status);
    addHartDeviceFaults(rows, c.comm, c.field);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rows.texts[static_cast<size_t>(r)], QString::fromLatin1(c.rows[r])) << r;
  }
}

// A WirelessHART device's cell: with its status bit set, a comm error before
// a field error; a device past the 32 bits is not reported.
TEST(ModulePanelRules, AWirelessHartDevicesIntegrityCell) {
  const struct {
    qint64 device, status, comm, field;
    const char* text;
  } cases[] = {{3, 4, 4, 0, "Comm Error"},    {3, 4, 0, 4, "Field Error"},   {3, 4, 4, 4, "Comm Error"},
               {3, 0, 4, 4, ""},              {3, 4, 0, 0, ""},              {2, 4, 4, 4, ""},
               {32, qint64(1) << 31, qint64(1) << 31, 0, "Comm Error"},
               {33, -1, -1, -1, "Not Reported"}, {0, -1, -1, -1, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(wirelessHartDeviceIntegrity(c.device, c.status, c.comm, c.field), QString::fromLatin1(c.text))
        << c.device << " " << c.status << " " << c.comm << " " << c.field;
}

// Network ID and channel keep the encryption bits of their parameter.
TEST(ModulePanelRules, TheNetworkWordKeepsItsEncryptionBits) {
  EXPECT_EQ(radioNetworkValue(QStringLiteral("7"), 4, qint64(1) << 17), (1 << 17) | (4 << 8) | 7);
  EXPECT_EQ(radioNetworkValue(QStringLiteral("9"), 0, kEncryptionBits | 0xFFFF), (3 << 16) | 9);
  EXPECT_EQ(radioNetworkValue(QStringLiteral("9"), 2), 521);
}

}  // namespace

namespace {

using namespace modulepanel;

// The radio key's words: the device's number as eight digits and back, and
// what a key box may hold before it is written.
TEST(ModulePanelRules, KeyWordsTurnIntoEightDigitsAndBack) {
  const struct {
    double value;
    const char* text;
  } words[] = {{0, "00000000"},          {4294967295.0, "FFFFFFFF"}, {2147483648.0, "80000000"},
               {65535, "0000FFFF"},      {305419896, "12345678"},    {-1, "FFFFFFFF"}};
  for (const auto& w : words) {
    EXPECT_EQ(ConvertDecimalToHexadecimal(w.value), QString::fromLatin1(w.text)) << w.value;
    if (w.value >= 0) {
      EXPECT_EQ(ConvertHexadecimalToDecimal(QString::fromLatin1(w.text)), w.value) << w.text;
    }
  }
  const struct {
    const char* text;
    double value;
    bool writable;
  } texts[] = {
      {"ffffffff", 4294967295.0, true},  // lower case is the same digit
      {"000000aB", 171, true},           // leading zeros change nothing
      {"", 0, true},
      {"1G", 16, false},                 // no digit: a zero in its place
      {"123456789", 4886718345.0, false},  // nine digits are no word
      {"12 4", 4612, false},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(ConvertHexadecimalToDecimal(QString::fromLatin1(t.text)), t.value) << t.text;
    EXPECT_EQ(isKeyWordText(QString::fromLatin1(t.text)), t.writable) << t.text;
  }
  EXPECT_EQ(ConvertHexDigitToDecimal(QLatin1Char('f')), 15);
  EXPECT_EQ(ConvertHexDigitToDecimal(QLatin1Char('-')), 0);
}

}  // namespace

namespace {

using namespace modulepanel;

// The integrity column by module type and status bits; a module condition fills every row.
TEST(ModulePanelRules, StatusBitsNameTheirChannelsIntegrity) {
  const QString none;
  const struct {
    qint16 type;
    qint64 status;
    std::map<int, QString> rows;  // rows not listed are empty
    bool whole;
  } cases[] = {
      {29, (1LL << 31) | (1LL << 27) | 0xFF, {}, true},
      {16, 0, {}, false},
      {19, 10, {{0, QStringLiteral("Out of Range")}}, false},
      {19, 4, {{1, QStringLiteral("Comm Failure")}}, false},
      {23, 1, {{6, QStringLiteral("Out of Range")}}, false},
      {23, 2, {{2, QStringLiteral("Readback Error")}}, false},
      {33, 4113, {{0, QStringLiteral("Out of Range, Readback Error,  Field Error")}}, false},
      {37, 48, {{4, QStringLiteral("Relay Failure")}, {5, QStringLiteral("Relay Failure")}}, false},
      {16, 0x80, {{0, QStringLiteral("Out of Range")}}, false},
      {27, 0xFF, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.status));
    const ChannelIntegrity got = channelIntegrity(c.type, c.status);
    EXPECT_EQ(got.wholeModule, c.whole);
    for (int r = 0; r < kChannelRows; ++r) {
      const QString want = c.whole ? QStringLiteral("Comm Failure") : (c.rows.count(r) ? c.rows.at(r) : none);
      EXPECT_EQ(got.texts[static_cast<size_t>(r)], want) << "row " << r;
    }
  }
  // Alarm bits: the auxiliary I/O module skips bit 0, the application module has none.
  EXPECT_EQ(alarmRows(25).front(), -1);
  EXPECT_EQ(alarmRows(16), (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_TRUE(alarmRows(27).empty());
  EXPECT_EQ(alarmParameterOf(3), std::optional<qint16>(16));
  EXPECT_EQ(alarmParameterOf(40), std::nullopt);
}

}  // namespace
