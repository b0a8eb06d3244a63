// The small series' texts of module slots, module types, application
// sub-types and module integrity bits, and the module classifications.
#include <gtest/gtest.h>

#include <QStringList>

#include "device/kiv_support_230.h"
#include "ui/interaction.h"

using namespace KivSupport_230;

namespace {

TEST(ModuleTexts, SlotNames) {
  // Codes 4 to 13 are the numbered slots, the number being the code less 4. Codes 0 and 2 have an
  // empty name, which differs from "Undefined" for codes outside the table.
  const std::pair<qint16, const char*> cases[] = {{1, "SENSOR"}, {3, "LCD"},  {4, "SLOT 0"},     {13, "SLOT 9"},
                                                  {0, ""},       {2, ""},     {14, "Undefined"}, {-1, "Undefined"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(GetSlotName(code), QString::fromLatin1(text)) << code;
}

TEST(ModuleTexts, ModuleTypeNamesLongAndShort) {
  struct Case {
    qint16 code;
    const char* longName;
    const char* shortName;
  };
  // The two forms fall back separately: type 16 has a long name but its short form is "Module Type
  // 16", and type 44 has neither, so its long form says "Undefined Module Type 44". Negative codes
  // take the same fallbacks.
  const Case cases[] = {
      {0, "Not Installed", "Module Type 0"},
      {16, "CPU", "Module Type 16"},
      {17, "CPU", "Module Type 17"},
      {18, "Integral DVS", "DVS"},
      {22, "Only", "LCD"},
      {24, "On-Board No IO", "On-Board IO"},
      {25, "Auxiliary 6-Point IO", "Aux 6-Pt IO"},
      {29, "8-Pt AI/DI", "8-Pt AI/DI"},
      {35, "Data Logger Module", "Data Logger"},
      {40, "RS-232", "Module Type 40"},
      {43, "Network Radio Module", "Network"},
      {44, "Undefined Module Type 44", "Module Type 44"},
      {60, "Meter Run Module", "Meter Run"},
      {-3, "Undefined Module Type -3", "Module Type -3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetModuleTypeName(c.code, false), QString::fromLatin1(c.longName)) << c.code;
    EXPECT_EQ(GetModuleTypeName(c.code, true), QString::fromLatin1(c.shortName)) << c.code;
  }
}

TEST(ModuleTexts, SlotTextsSubTypesAndDisplayNames) {
  EXPECT_EQ(GetSlotModuleText(4, 29), QStringLiteral("SLOT 0 - 8-Pt AI/DI"));
  // Slot 2 has an empty name, so the module name stands alone, without the separator. An undefined
  // slot, as in the next line, keeps its word and the separator.
  EXPECT_EQ(GetSlotModuleText(2, 29), QStringLiteral("8-Pt AI/DI"));
  EXPECT_EQ(GetSlotModuleText(20, 0), QStringLiteral("Undefined - Not Installed"));

  // Sub-types without a name, here 15 and 200, give "SubType" and their number.
  const std::pair<qint16, const char*> subTypes[] = {
      {1, "GC App"}, {11, "KRV Coriolis Intfc."}, {14, "Trevance Interface App"}, {100, "Generic 485 App"},
      {101, "Generic 232 App"}, {15, "SubType 15"}, {200, "SubType 200"}};
  for (const auto& [code, text] : subTypes) EXPECT_EQ(GetAppSubTypeName(code), QString::fromLatin1(text)) << code;

  // Only the rows of type 27 take their name from the sub-type; types 29 and 16 ignore it and show
  // the short module name.
  EXPECT_EQ(GetModuleDisplayName(27, 200), QStringLiteral("SubType 200"));
  EXPECT_EQ(GetModuleDisplayName(27, 5), QStringLiteral("HART App"));
  EXPECT_EQ(GetModuleDisplayName(29, 5), QStringLiteral("8-Pt AI/DI"));
  EXPECT_EQ(GetModuleDisplayName(16, 0), QStringLiteral("Module Type 16"));
}

TEST(ModuleTexts, Classifications) {
  // The sweep runs past both ends of the known codes. Firmware is told by exclusion, so unknown
  // types such as -1 and 70 count as firmware modules, while I/O modules are a closed list.
  for (qint16 t = -1; t <= 70; ++t) {
    const bool io = t == 25 || t == 28 || t == 29 || t == 30 || t == 31 || t == 50;
    const bool noFirmware = t == 0 || t == 18 || t == 40 || t == 41 || t == 42 || t == 44;
    EXPECT_EQ(IsIoModule(t), io) << t;
    EXPECT_EQ(IsFirmwareModule(t), !noFirmware) << t;
  }
}

// Builds a status word as a double, which holds 32-bit values exactly: bits 31 and 29 give
// 2684354560. Name each bit once, since the bits are added and a repeated one would carry into the
// next.
double bits(std::initializer_list<int> set) {
  double v = 0;
  for (int b : set) v += static_cast<double>(1ull << b);
  return v;
}

TEST(ModuleTexts, IntegrityBitsAreExplainedInOrder) {
  struct Case {
    qint16 slot, type;
    double word;
    const char* text;
  };
  // Texts for bits 31 to 27 come first, from the highest down, and the module type's own texts
  // follow. Bit 31 reads "Controller Failure" for slot 3 and "Communication Failure" for slot 5.
  // Bits without a meaning for the type add nothing: type 37 names bit 5 but not bit 6, and type
  // 29 with all 32 bits set gives just 13 texts. The order in which a row lists its bits has no
  // effect.
  const Case cases[] = {
      {3, 29, bits({31, 29}), "Controller Failure, Module/Sensor Mismatch"},
      {5, 29, bits({31, 29}), "Communication Failure, Module/Sensor Mismatch"},
      {5, 0, 2147483648.0, "Communication Failure"},
      {5, 0, bits({30, 28, 27}), "Invalid Module for Slot, Module in Boot Mode, Module Failure"},
      {5, 29, bits({0, 7}), "AI-1 Out of Range, AI-8 Out of Range"},
      {5, 33, bits({0, 5}), "HRT-1 Out of Range, HRT-2 Readback Error"},
      {5, 33, bits({15, 12}), "HRT-1 Field Error, HRT-4 Field Error"},
      {5, 37, bits({3, 4}), "AI-4 Out of Range, DO-1 Relay Failure"},
      {5, 37, bits({5, 6}), "DO-2 Relay Failure"},
      {5, 16, bits({0, 1, 2}), "I/O Disabled, CPU Overload"},
      {5, 19, bits({0, 3}), "P1 Comm Failure, P2 Out of Range"},
      {5, 23, bits({0, 1, 2, 3}), "AI-1 Out of Range, AI-2 Out of Range, AO-1 Readback Error, RTD Out of Range"},
      {5, 25, bits({0}), ""},
      {5, 28, bits({2, 3}), "RTD-3 Out of Range"},
      {5, 30, bits({5, 6}), "DO-6 Relay Failure"},
      {5, 31, bits({0}), "AO-1 Readback Error"},
      {5, 36, bits({24, 19, 20}), "Network Error, Device 20 Error"},
      {5, 43, bits({25, 24, 0}), "Network Error, Device 1 Error, Device 25 Error"},
      {5, 45, bits({0, 1}), ""},
      {5, 29, 0, ""},
      {5, 29, 4294967295.0,
       "Communication Failure, Invalid Module for Slot, Module/Sensor Mismatch, Module in Boot Mode, Module Failure, "
       "AI-1 Out of Range, AI-2 Out of Range, AI-3 Out of Range, AI-4 Out of Range, AI-5 Out of Range, "
       "AI-6 Out of Range, AI-7 Out of Range, AI-8 Out of Range"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ModuleIntegrity_230(c.slot, c.type, c.word), QString::fromLatin1(c.text)) << c.type << " " << c.word;
}

// Both signed and unsigned 32-bit readings of a word are accepted, from -2147483648 to 4294967295.
// The lowest one has only bit 31 set and reads like 2147483648 in the table above; 4294967296 is
// the first value too large.
TEST(ModuleTexts, AStatusWordOutside32BitsSaysSoInItsText) {
  auto messages = ui::installScriptedInteraction();
  for (const double word : {-3000000000.0, 4294967296.0}) {
    // The format 'f' with no decimals writes the number out in full; the default would give
    // -3e+09.
    EXPECT_EQ(ModuleIntegrity_230(5, 29, word),
              QStringLiteral("Status word %1 is outside 32 bits").arg(QString::number(word, 'f', 0)));
  }
  EXPECT_EQ(ModuleIntegrity_230(5, 29, -2147483648.0), QStringLiteral("Communication Failure")) << "the lowest word";
  // The complaint is the returned text itself, and no message box appears.
  EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
