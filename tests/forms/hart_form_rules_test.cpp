// The HART form's texts and layout decisions as tables: unit, status and
// in-use codes, the device status tool tip, the entry rules, the I/O type
// layout by device type and firmware text, the Calibration tab and the 237's
// module integrity line.
#include "forms/modules/hart_form_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace hart;

// The table tests the edges of each run of named codes: 53 is "day" while 54, which has no name,
// shows its own digits. Codes outside one byte, here 256 and -1, give "?" instead of digits.
TEST(HartFormRules, CodesBecomeTheirTexts) {
  struct Case {
    int code;
    const char* text;
  };
  for (const Case& c : {Case{0, "Undef"}, Case{1, "InH2O"}, Case{6, "PSI"}, Case{32, "degC"}, Case{53, "day"},
                        Case{54, "54"}, Case{55, "cpoise"}, Case{65, "LTon"}, Case{66, "66"}, Case{69, "69"},
                        Case{70, "g/s"}, Case{88, "LTon/day"}, Case{89, "89"}, Case{90, "SGU"}, Case{113, "CuIn"},
                        Case{114, "114"}, Case{120, "mtr/hr"}, Case{121, "121"}, Case{130, "CuFt/hr"},
                        Case{138, "l/hr"}, Case{139, "139"}, Case{150, "% Stm Qual"}, Case{153, "MCF/day"},
                        Case{154, "154"}, Case{160, "% Plato"}, Case{161, "161"}, Case{249, "249"},
                        Case{250, "Not Used"}, Case{251, "Reserved"}, Case{253, "Special"}, Case{255, "Reserved"},
                        Case{256, "?"}, Case{-1, "?"}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(HartUnitText(c.code), QString::fromLatin1(c.text));
  }
  // An empty code caption counts as 0, a fraction rounds.
  EXPECT_EQ(HartUnitText(codeOf(QString())), QStringLiteral("Undef"));
  // Spaces around the number must not spoil the conversion.
  EXPECT_EQ(codeOf(QStringLiteral(" 32 ")), 32);
  // Truncating would give 5 here, so this value tells rounding from cutting off the fraction.
  EXPECT_EQ(codeOf(QStringLiteral("5.6")), 6);

  // One code is read by three functions that differ in their fallback. For 7, the communication
  // text falls back to "Not Scanning", the device text becomes "7 - Undefined" and the in-use text
  // is the bare number. Code 6 still has an in-use text of its own, though the other two already
  // fall back.
  struct Status {
    int code;
    const char* comm;
    const char* device;
    const char* inUse;
  };
  for (const Status& s : {Status{0, "Not Scanning", "No Device", "Live or Last Live Value, No Failure"},
                          Status{1, "Scanning", "Communicating", "Last Live Value, Scanning Disabled"},
                          Status{2, "Dual Master", "Comm Error", "Failed to Last Live Value"},
                          Status{3, "Pass Thru", "3 - Undefined", "Failed to Download Value"},
                          Status{4, "Bursting Device", "4 - Undefined", "Failed to Failsafe Value"},
                          Status{6, "Not Scanning", "6 - Undefined", "Set to Failsafe Value"},
                          Status{7, "Not Scanning", "7 - Undefined", "7"},
                          Status{9, "Not Scanning", "9 - Undefined", "9"}}) {
    SCOPED_TRACE(s.code);
    EXPECT_EQ(commStatusText(s.code), QString::fromLatin1(s.comm));
    EXPECT_EQ(DeviceStatusText(s.code), QString::fromLatin1(s.device));
    EXPECT_EQ(InUseStatusText(s.code), QString::fromLatin1(s.inUse));
  }
}

// Lines are joined by CR LF with none after the last, so a single bit gives one plain line and 0
// gives an empty tip.
TEST(HartFormRules, TheDeviceStatusTipNamesEachSetBitHighestFirst) {
  struct Case {
    qint64 value;
    const char* tip;
  };
  // 0x81 sets bits 7 and 0, so the malfunction line comes before the primary variable's. 0x7C sets
  // bits 6 down to 2 and gives five lines in that order. 0x8200 sets bits 15 and 9, which have no
  // name but are still listed by number.
  for (const Case& c : {Case{0, ""}, Case{0x81, "Field Device Malfunction\r\nPrimary Variable Out of Limits"},
                        Case{0x02, "Non-Primary Variable Out of Limits"},
                        Case{0x7C, "Configuration Changed\r\nCold Start\r\nMore Status Available\r\n"
                                   "Analog Output Current Fixed\r\nAnalog Output Saturated"},
                        Case{0x8200, "Bit 15 - Undefined\r\nBit 9 - Undefined"},
                        // Bits above 15 name nothing.
                        Case{0x10000, ""}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(deviceStatusToolTip(c.value), QString::fromLatin1(c.tip));
  }
}

// A limit of 0 means that the box is not a HART text. The accepted indexes fit groups 36 apart:
// 29, 35 and 36 return as 65, 71 and 72, and in the fifth group as 173, 179 and 180 (29 + 4 * 36 =
// 173). A sixth group would start at 209, which must give 0.
TEST(HartFormRules, TheDevicesHartTextsAreUpperCaseWithTheirLimits) {
  struct Case {
    int index;
    int limit;
  };
  for (const Case& c : {Case{29, 8}, Case{35, 32}, Case{36, 16}, Case{65, 8}, Case{71, 32}, Case{72, 16},
                        Case{173, 8}, Case{179, 32}, Case{180, 16}, Case{30, 0}, Case{31, 0}, Case{37, 0},
                        Case{209, 0}, Case{215, 0}, Case{216, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(hartTextLimit(c.index), c.limit);
    // The yes or no answer must agree with the limit, or a box could be treated as a HART text
    // without having a length.
    EXPECT_EQ(isHartTextBox(c.index), c.limit > 0);
  }
  // Only the letters a to z change. Other key codes pass through as they are, including 8, the
  // backspace, which must stay usable for editing.
  EXPECT_EQ(upperCaseKey('a'), 'A');
  EXPECT_EQ(upperCaseKey('z'), 'Z');
  EXPECT_EQ(upperCaseKey('A'), 'A');
  EXPECT_EQ(upperCaseKey('-'), '-');
  EXPECT_EQ(upperCaseKey(8), 8);
}

TEST(HartFormRules, TheIoTypeDeviceTypeAndFirmwareSetTheLayout) {
  struct Case {
    int ioType;
    qint16 kivType;
    const char* version;
    CommMode mode;
    int devices;  // the list index of the device count
    // The units tag belongs to inputs: type 11 at "2.20" has it as an input but not as an output.
    bool adjusted, range, pv, unitsTag;
    // Multidrop gives the list index plus one, so index 2 makes 3 tabs and -1, nothing selected,
    // makes 0. Point-to-point gives 1 and Disabled gives 5, whatever the index. An output gives
    // -1, even in multidrop mode.
    int tabs;
  };
  using M = CommMode;
  // The gate for type 6 opens at "3.10" in text order. "3.9" passes because '9' sorts after '1',
  // "10.00" fails because '1' sorts before '3', and "3.1" fails because a prefix sorts before the
  // longer text.
  const Case cases[] = {
      // Analog inputs: gate G opens the adjusted values and the reading range.
      {0, 6, "3.02", M::PointToPoint, 0, false, false, false, false, 1},
      {0, 6, "3.10", M::PointToPoint, 0, true, true, false, false, 1},
      {0, 6, "3.9", M::PointToPoint, 0, true, true, false, false, 1},
      {0, 6, "10.00", M::PointToPoint, 0, false, false, false, false, 1},
      {0, 6, "3.1", M::PointToPoint, 0, false, false, false, false, 1},
      {0, 11, "2.10", M::Multidrop, 2, false, false, false, false, 3},
      {0, 11, "2.20", M::Multidrop, 2, true, true, false, true, 3},
      {0, 15, "1.01", M::Disabled, 0, true, true, false, false, 5},
      {0, 15, "1.02", M::Multidrop, -1, true, true, false, true, 0},
      {0, 10, "1.51", M::Multidrop, 4, false, false, false, false, 5},
      // Analog outputs: the range and the PVs editable; the adjusted values by G or on the 237.
      {1, 6, "3.02", M::Multidrop, 2, false, true, true, false, -1},
      {1, 6, "3.10", M::PointToPoint, 0, true, true, true, false, -1},
      {1, 11, "2.20", M::PointToPoint, 0, true, true, true, false, -1},
      {1, 10, "1.51", M::PointToPoint, 0, true, true, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ioType) + " type " + std::to_string(c.kivType) + " " + c.version);
    const IoLayout l = ioLayoutFor(c.ioType, c.kivType, QString::fromLatin1(c.version), c.mode, c.devices);
    EXPECT_EQ(l.output, c.ioType == 1);
    EXPECT_EQ(l.adjustedEditable, c.adjusted);
    EXPECT_EQ(l.rangeEditable, c.range);
    EXPECT_EQ(l.pvEditable, c.pv);
    EXPECT_EQ(l.unitsTag, c.unitsTag);
    EXPECT_EQ(l.deviceTabs, c.tabs);
    // The captions depend on the I/O type alone, so their expected texts are worked out here
    // instead of filling columns of the table.
    EXPECT_EQ(l.frameCaption, c.ioType == 1 ? QStringLiteral("D/A Values") : QStringLiteral("A/D Values"));
    EXPECT_EQ(l.rawCaption, c.ioType == 1 ? QStringLiteral("Raw D/A Output :") : QStringLiteral("Raw A/D Input :"));
    EXPECT_EQ(l.zeroCaption,
              c.ioType == 1 ? QStringLiteral("Adjusted D/A 0% :") : QStringLiteral("Adjusted A/D 0% :"));
    EXPECT_EQ(l.ioText, c.ioType == 1 ? QStringLiteral("Analog Output") : QStringLiteral("Analog Input"));
  }
}

TEST(HartFormRules, TheCalibrationTabNeedsAWritablePointToPointScannedInputOnADevice) {
  struct Case {
    bool online, readOnly;
    CommMode mode;
    int ioType;
    bool scanning, enabled;
  };
  using M = CommMode;
  // The first row meets every condition. Each later row breaks just one of them, so a condition
  // dropped from the rule makes a row fail; the mode is broken twice, by Multidrop and by
  // Disabled.
  for (const Case& c : {Case{true, false, M::PointToPoint, 0, true, true}, Case{false, false, M::PointToPoint, 0, true, false},
                        Case{true, true, M::PointToPoint, 0, true, false}, Case{true, false, M::Multidrop, 0, true, false},
                        Case{true, false, M::Disabled, 0, true, false}, Case{true, false, M::PointToPoint, 1, true, false},
                        Case{true, false, M::PointToPoint, 0, false, false}}) {
    EXPECT_EQ(calibrationTabEnabled(c.online, c.readOnly, c.mode, c.ioType, c.scanning), c.enabled);
  }
}

TEST(HartFormRules, TheIntegrityLineListsTheChannelsFaultsInOrder) {
  // Tags are trimmed before use, so device 1 reads "PT-7 Error". A null tag and one of spaces only
  // both fall back to the number, as "Device 3" and "Device 4".
  const std::array<QString, 5> tags = {QStringLiteral("PT-7    "), QStringLiteral("FT-2"), QString(),
                                       QStringLiteral("   "), QStringLiteral("TT-5")};
  struct Case {
    int channel;
    quint32 io, e20, e21;
    const char* text;
    // Entry 0 stands for device 1. Bits in e20 set statusRed and bits in e21 set deviceStatusRed.
    std::array<bool, 5> statusRed, deviceStatusRed;
  };
  // In io, channel c has its input range bit at c - 1 and its readback bit at c + 3: 32 is bit 5,
  // channel 2's readback. In e20 and e21, device d of channel c is bit 8 * (c - 1) + d - 1, so
  // channel 4, device 2 is bit 25. A device flagged in both words is named once. Channels 0 and 5
  // must be ruled out before shifting, because 8 * 4 = 32 is already past a 32-bit word.
  const Case cases[] = {
      {2, 32, 0, 0, "AO Readback Error", {}, {}},
      {1, 0, 1, 0, "PT-7 Error", {true, false, false, false, false}, {}},
      {3, 0, 0, 1u << 18, "Device 3 Error", {}, {false, false, true, false, false}},
      {4, 1u << 3, 1u << 25, 0, "AI Out of Range, FT-2 Error", {false, true, false, false, false}, {}},
      {1, 0x11, 1u << 3, 1u << 3, "AI Out of Range, AO Readback Error, Device 4 Error",
       {false, false, false, true, false}, {false, false, false, true, false}},
      // Another channel's bits name nothing on this one.
      {1, 0x22, 1u << 8, 1u << 12, "", {}, {}},
      // A channel a module does not have reads no bit.
      {5, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, "", {}, {}},
      {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    const Integrity r = integrityOf(c.channel, c.io, c.e20, c.e21, tags);
    EXPECT_EQ(r.text, QString::fromLatin1(c.text));
    EXPECT_EQ(r.statusRed, c.statusRed);
    EXPECT_EQ(r.deviceStatusRed, c.deviceStatusRed);
  }
  // The tab captions follow the same rule as the integrity line: the trimmed tag, or the device
  // number when there is none.
  EXPECT_EQ(deviceTabCaption(4, QString()), QStringLiteral("Device 4"));
  EXPECT_EQ(deviceTabCaption(1, QStringLiteral(" PT-7 ")), QStringLiteral("PT-7"));
}

}  // namespace
