// Device text utilities: the undefined-TLP display rule, firmware text parsers
// and the event file names.
#include <gtest/gtest.h>

#include "link/device_text.h"

using namespace KivReadWriteSupport;

TEST(DeviceText, UndefinedTlpOfMeterAndInputParameters) {
  struct Case { int pointType; int parameter; const char* shown; };
  const Case cases[] = {
      {7, 44, "Undefined"},  {7, 45, "Manual"},     {7, 48, "Manual"},     {7, 49, "Undefined"},
      {46, 46, "Undefined"}, {46, 47, "Manual"},    {46, 50, "Manual"},    {46, 51, "Undefined"},
      {46, 59, "Manual"},    {110, 10, "Local"},    {110, 25, "Local"},    {110, 11, "Undefined"},
      {113, 24, "Manual"},   {113, 25, "Manual"},   {113, 26, "Undefined"}, {113, 27, "Manual"},
      {113, 28, "Undefined"}, {113, 29, "Manual"},  {115, 13, "Manual"},   {115, 14, "Undefined"},
      {115, 15, "Manual"},   {115, 17, "Manual"},   {1, 45, "Undefined"},  {0, 0, "Undefined"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeUndefinedToManual(QStringLiteral("TLP"), c.pointType, c.parameter, QStringLiteral("Undefined")),
              QLatin1String(c.shown))
        << c.pointType << "," << c.parameter;
  }
}

TEST(DeviceText, OtherTypesAndValuesComeBackUnchanged) {
  struct Case { const char* type; const char* value; };
  for (Case c : {Case{"tlp", "Undefined"}, Case{"TLP ", "Undefined"}, Case{"UINT8", "Undefined"},
                 Case{"TLP", "undefined"}, Case{"TLP", "Undefined "}, Case{"TLP", "AIN 1, EU Value"},
                 Case{"TLP", ""}}) {
    EXPECT_EQ(ChangeUndefinedToManual(QLatin1String(c.type), 113, 27, QLatin1String(c.value)),
              QLatin1String(c.value))
        << c.type << "/" << c.value;
  }
}

TEST(DeviceText, ParseFirmwareVersion) {
  struct Case { const char* text; const char* version; };
  for (Case c : {Case{"Version 2.10 Jan 2010", "2.10 Jan 2010"}, Case{"  VER 1.50  ", "1.50"},
                 Case{"W68123 Ver3.00", "3.00"}, Case{"version: x 1.01A ", "1.01A"},
                 Case{"Rev 2.10", ""}, Case{"Version", ""}, Case{"Version none", ""}, Case{"", ""},
                 Case{"5 ver", ""}, Case{"Ver 1 ver 2", "1 ver 2"}}) {
    EXPECT_EQ(ParseFirmwareVersion(QLatin1String(c.text)), QLatin1String(c.version)) << c.text;
  }
}

TEST(DeviceText, ParsePartNumberAlsoReplacesTheText) {
  struct Case { const char* text; const char* part; };
  for (Case c : {Case{"W68123X Version 1.50", "W68123X"}, Case{"  W6812 ", "W6812"},
                 Case{"Controller W681 2 Ver", "W681 2"}, Case{"ab W68", "W68"}, Case{"no capital w here", ""},
                 Case{"", ""}}) {
    QString text = QLatin1String(c.text);
    EXPECT_EQ(ParsePartNumber(text), QLatin1String(c.part)) << c.text;
    EXPECT_EQ(text, QLatin1String(c.part)) << c.text;
  }
}

TEST(DeviceText, EventFileNames) {
  struct Case { const char* path; const char* name10; const char* name16; };
  for (Case c : {Case{"C:\\Data\\Station12.960", "Station12", "Station12.960"},
                 Case{"/home/op/data/Station12.960", "Station12", "Station12.960"},
                 Case{"ABCDEFGHIJKL", "ABCDEFGHIJ", "ABCDEFGHIJKL"},
                 Case{"Short.960", "Short.960", "Short.960"},
                 Case{"a.b.LongerName.960", "a.b.Longer", "a.b.LongerName"},
                 Case{"VeryLongStationName.960", "VeryLongSt", "VeryLongStationN"},
                 Case{"dir.v2/Station", "Station", "Station"},
                 Case{"C:\\Data\\", "", ""}, Case{"", "", ""}}) {
    EXPECT_EQ(GetEventFileName(QLatin1String(c.path)), QLatin1String(c.name10)) << c.path;
    EXPECT_EQ(GetEventFileName_960(QLatin1String(c.path)), QLatin1String(c.name16)) << c.path;
  }
}
