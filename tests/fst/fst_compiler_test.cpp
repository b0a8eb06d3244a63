// The FST compiler and decoder against identified simulated devices: golden
// code per device family compiled and decoded back, the compiler's listing
// and error lines, END placement, labels, locales, prompts left in cells and
// the failures that leave the previous code; on an online older controller
// the parameters compiled to memory addresses and read back through the map.
#include "fst_build_fixture.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/raw_error_report.h"
#include "runtime/line_break.h"

#include "device/kiv_memory_map.h"
#include "fst/fst_code.h"
#include "link/hex_conversion.h"
#include "runtime/convert.h"

#include <QLocale>
#include <cmath>
#include <string>

using namespace fsttest;

namespace {

const std::string kLongText(255, 'A');

struct Golden {
  const char* persona;
  std::map<int, int> counts;
  std::vector<Step> steps;
  const char* code;
};

// The examples of the byte code per family: constants in the family's byte
// order, month/day, messages, history arguments (reversed where the
// flagship series takes them last first), time elements and labels.
TEST_F(FstBuild, GoldenCodeCompilesAndDecodesBackPerDeviceType) {
  const Golden cases[] = {
      {"960",
       {{126, 4}},
       {{"START", "VAL", "2000", nullptr},
        {nullptr, "-", "-1", nullptr},
        {nullptr, "MDY", "12/25", "START"},
        {nullptr, "MSG", "HI", nullptr},
        {nullptr, "DHV", "126,3", "5"},
        {nullptr, "TIM", "Second", nullptr},
        {nullptr, "END", nullptr, nullptr}},
       "17 24 07 D0 00 00  02 21 FF 00 00 00  2E 26 00 0C 00 19 34 00 00 53 54 41 52 54 20  2D 20 02 48 49"
       "  1F 26 00 00 00 05 26 00 01 00 03  2F 26 00 00 00 05  20"},
      {"960l",
       {{142, 3}},
       {{"LOOP", "PHV", "142,2", "7"}, {nullptr, "GO", "LOOP", nullptr}},
       "22 26 00 00 00 07 26 00 0B 00 02  15 34 00 00 4C 4F 4F 50 20 20  20"},
      {"452",
       {},
       {{"TOP", "VAL", "2000", nullptr},
        {nullptr, "TIM", "Second", nullptr},
        {nullptr, "MDY", "12/25", "TOP"},
        {nullptr, "MHV", "2", nullptr}},
       "17 24 D0 07 00 00  2F 26 05 00 00 00  2E 26 19 00 0C 00 34 00 00 54 4F 50 20 20 20  24 22 02 00 00 00  20"},
      {"610",
       {},
       {{nullptr, "VAL", "2000", nullptr}, {nullptr, "-", "-1", nullptr}, {nullptr, "MSG", "HI", nullptr}},
       "17 24 D0 07 00 00  02 21 FF 00 00 00  2D 20 02 48 49  20"},
      // A jump to the step whose code starts at byte 260.
      {"452",
       {},
       {{nullptr, "MSG", kLongText.c_str(), nullptr},
        {nullptr, "SQR", nullptr, nullptr},
        {nullptr, "SQR", nullptr, nullptr},
        {"HERE", "SQR", nullptr, nullptr},
        {nullptr, "GO", "HERE", nullptr}},
       nullptr},
  };
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(c.persona, c.counts);
    write(c.steps);
    ASSERT_TRUE(compile()) << listing.text().toStdString() << messages->texts().join(QLatin1Char('|')).toStdString();
    if (c.code) {
      EXPECT_EQ(hexOf(code).toStdString(), hexOf(hexBytes(c.code)).toStdString());
    } else {
      EXPECT_EQ(hexOf(code.mid(260)), QStringLiteral("06 15 34 04 01 48 45 52 45 20 20 20"));
    }
    const std::vector<qint16> offsets = model().stepOffsets();
    const int steps = static_cast<int>(c.steps.size()) + (QLatin1String(c.steps.back().command) == QLatin1String("END") ? 0 : 1);

    ASSERT_TRUE(decode(code)) << listing.text().toStdString();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    for (int r = 1; r <= static_cast<int>(c.steps.size()); ++r) {
      const Step& s = c.steps[static_cast<size_t>(r - 1)];
      EXPECT_EQ(cell(r, fst::kColCmd), QString::fromLatin1(s.command)) << r;
      EXPECT_EQ(cell(r, fst::kColArg1).trimmed(), QString::fromLatin1(s.arg1 ? s.arg1 : "")) << r;
      EXPECT_EQ(cell(r, fst::kColArg2).trimmed(), QString::fromLatin1(s.arg2 ? s.arg2 : "")) << r;
      EXPECT_EQ(cell(r, fst::kColLabel).trimmed(), QString::fromLatin1(s.label ? s.label : "")) << r;
    }
    EXPECT_EQ(cell(steps, fst::kColCmd), QStringLiteral("END"));
    for (int r = 1; r <= steps; ++r) EXPECT_EQ(model().StepOffset(r), offsets[static_cast<size_t>(r)]) << r;
    EXPECT_EQ(model().StepOffset(steps + 1), -1);
  }
}

// The listing of a compile: one line per row up to the last step, the code
// in hexadecimal and the summary; the step offsets of the editor.
TEST_F(FstBuild, AnEmptyPageCompilesToEndAlone) {
  connect("960");
  ASSERT_TRUE(compile());
  EXPECT_EQ(hexOf(code), QStringLiteral("20"));
  EXPECT_EQ(cell(1, fst::kColCmd), QStringLiteral("END"));
  EXPECT_EQ(listing.text().toStdString(), std::string("Compile FST\r\n  0:    0        END                                \r\n"
                                           "\r\nCompiled FST Code:\r\n20 \r\n\r\n1 lines, 1 bytes code, 0 errors detected."));
  EXPECT_TRUE(model().page(0).downloadReady);
}

struct CompileCase {
  const char* what;
  std::vector<Step> steps;
  const char* errors;  // the red lines, joined; "" for none
  const char* code;    // the code when it compiled
  std::vector<std::pair<int, int>> redCells;
};

// The checks of pass 2 and the code of the cases in between: END placement,
// a lower-case end, labels of rows without a command, duplicates, prompts
// left in cells, the constant and time-element texts that fit no value.
TEST_F(FstBuild, StepsAreCheckedAndListedWithTheirErrors) {
  connect("960", {{126, 4}});
  const CompileCase cases[] = {
      {"lower-case end is no END", {{nullptr, "end", nullptr, nullptr}},
       "    Error: Undefined CMD \r\n\r\n2 lines, 2 bytes code, 1 error(s) detected.", nullptr, {{1, 2}}},
      {"a label on a row without a command", {{"L1", nullptr, nullptr, nullptr}, {nullptr, "GO", "L1", nullptr}},
       "    Error: ARG1 - Undefined LABEL\r\n\r\n3 lines, 11 bytes code, 1 error(s) detected.", nullptr, {{2, 3}}},
      {"a label used twice",
       {{"X", "SQR", nullptr, nullptr}, {"X", "SQR", nullptr, nullptr}},
       "    Error: Duplicate label (X) @ line 0.\r\n    Error: Duplicate label (X) @ line 1.\r\n"
       "\r\n3 lines, 3 bytes code, 2 error(s) detected.", nullptr, {{1, 1}, {2, 1}}},
      {"an argument left empty", {{nullptr, "VAL", "", nullptr}},
       "    Error: Need to define ARG1\r\n\r\n2 lines, 7 bytes code, 1 error(s) detected.", nullptr, {{1, 3}}},
      {"prompts left in point and label cells", {{nullptr, "==", "< DB Point or Constant >", "< Label >"}},
       "    Error: ARG 1 - Invalid DB point \r\n    Error: ARG2 - Undefined LABEL\r\n"
       "\r\n2 lines, 16 bytes code, 2 error(s) detected.", nullptr, {{1, 3}, {1, 4}}},
      {"prompts left in message and month/day cells",
       {{nullptr, "MSG", "< Message >", nullptr}, {"M", "MDY", "< Month/Day >", "M"}},
       "", "2D 20 0B 3C 20 4D 65 73 73 61 67 65 20 3E  2E 26 00 00 00 00 34 00 0E 4D 20 20 20 20 20  20", {}},
      {"a month/day without a slash", {{"M", "MDY", "7", "M"}}, "", "2E 26 00 07 00 07 34 00 00 4D 20 20 20 20 20  20", {}},
      {"the last row's command is replaced by END", {}, "", nullptr, {}},
      {"a constant beyond 32 bits", {{nullptr, "VAL", "4294967296", nullptr}},
       "    Error: ARG 1 - Constant out of range \r\n\r\n2 lines, 7 bytes code, 1 error(s) detected.", nullptr, {{1, 3}}},
      {"the largest constant", {{nullptr, "VAL", "4294967295", nullptr}}, "", "17 26 FF FF FF FF  20", {}},
      {"a time element that names no item", {{nullptr, "TIM", "Noon", nullptr}},
       "    Error: ARG 1 - Invalid time element \r\n\r\n2 lines, 7 bytes code, 1 error(s) detected.", nullptr, {{1, 3}}},
      {"a history index beyond the flagship's range", {{nullptr, "DHV", "126,0", "65533"}},
       "    Error: ARG 2 - Invalid history index \r\n\r\n2 lines, 12 bytes code, 1 error(s) detected.", nullptr, {{1, 4}}},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(c.what);
    model().erase(0, false);
    write(c.steps);
    const bool lastRowCase = c.steps.empty();
    if (lastRowCase) model().setCell(0, model().MaxFstSteps(), fst::kColCmd, QStringLiteral("SQR"));
    code = QByteArrayLiteral("previous");
    const bool ok = compile();
    EXPECT_EQ(ok, QString::fromLatin1(c.errors).isEmpty()) << listing.text().toStdString();
    EXPECT_EQ(listing.text(fst::ListingColour::Red).toStdString(), c.errors);
    if (lastRowCase) {
      EXPECT_EQ(cell(model().MaxFstSteps(), fst::kColCmd), QStringLiteral("END"));
      EXPECT_EQ(code.size(), 1);
    } else if (c.code) {
      EXPECT_EQ(hexOf(code).toStdString(), hexOf(hexBytes(c.code)).toStdString());
    } else {
      EXPECT_EQ(code, QByteArrayLiteral("previous"));
      EXPECT_FALSE(model().page(0).downloadReady);
    }
    for (int r = 1; r <= 3; ++r)
      for (int col = 1; col <= 4; ++col) {
        const bool red = std::find(c.redCells.begin(), c.redCells.end(), std::make_pair(r, col)) != c.redCells.end();
        EXPECT_EQ(model().isRed(0, r, col), red) << r << "," << col;
      }
  }
}

// A constant at each limit of the types a constant takes, on both signs: one
// its type holds compiles with that type's kind byte, one beyond every type
// (below -2147483648, from 2 to the power 32, a single's range passed) is
// refused as the positive ones always were, on each byte order.
TEST_F(FstBuild, ConstantsBeyondTheirTypeAreRefusedOnBothSigns) {
  const std::string fltMax = "340282346638528859811704183484516925440.0";
  const std::string pastFlt = "1" + std::string(39, '0') + ".0";
  struct Limit {
    std::string text;
    int type;                         // the kind byte's data type; 0 when refused
    const char* why = "out of range";  // the refusal's words
  };
  const std::vector<Limit> limits = {
      {"0", fst::kTypeUInt8},
      {"-0", fst::kTypeInt8},
      {"127", fst::kTypeUInt8},
      {"-128", fst::kTypeInt8},
      {"255", fst::kTypeUInt8},
      {"-129", fst::kTypeInt16},
      {"256", fst::kTypeUInt16},
      {"-32768", fst::kTypeInt16},
      {"65535", fst::kTypeUInt16},
      {"-32769", fst::kTypeInt32},
      {"65536", fst::kTypeUInt32},
      {"2147483647", fst::kTypeUInt32},
      {"-2147483648", fst::kTypeInt32},
      {"4294967295", fst::kTypeUInt32},
      {"-2147483649", 0},
      {"4294967296", 0},
      {"-99999999999999999999", 0},
      {"+99999999999999999999", 0},
      {"99999999999999999999", 0},
      {fltMax, fst::kTypeFloat},
      {"-" + fltMax, fst::kTypeFloat},
      {pastFlt, 0},
      {"-" + pastFlt, 0},
      {"-2147483649.0", fst::kTypeFloat},
      {"4294967296.0", fst::kTypeFloat},
      // Exponent forms: a whole value takes the whole types, any other a single.
      {"1E5", fst::kTypeUInt32},
      {"-1E2", fst::kTypeInt8},
      {"2E-1", fst::kTypeFloat},
      {"-2E-1", fst::kTypeFloat},
      {"1.5E-3", fst::kTypeFloat},
      {"1E-37", fst::kTypeFloat},
      {"1E39", 0},
      {"-1E39", 0},
      {"3.5E38", 0},
      {"1E400", 0},
      {"1E-50", 0, "too small to hold"},
      {"-1E-40", 0, "too small to hold"},
      {"1.5E-45", 0, "too small to hold"},
      // Nearer zero than every double: it reads as zero, but nobody wrote a zero.
      {"1E-400", 0, "too small to hold"},
      {"-1E-400", 0, "too small to hold"},
      {"0.1E-377", 0, "too small to hold"},
      {"-0.0E-9", fst::kTypeFloat},
      {"NaN", 0, "is not a number"},
      {"nan", 0, "is not a number"},
      {"inf", 0, "is not a number"},
      {"-inf", 0, "is not a number"},
      {"Infinity", 0, "is not a number"},
  };
  for (const char* persona : {"960", "452"}) {
    connect(persona);
    for (const Limit& l : limits) {
      SCOPED_TRACE(std::string(persona) + " " + l.text);
      model().erase(0, false);
      write({{nullptr, "VAL", l.text.c_str(), nullptr}});
      code = QByteArrayLiteral("previous");
      const bool ok = compile();
      if (l.type == 0) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(listing.text(fst::ListingColour::Red).toStdString(),
                  std::string("    Error: ARG 1 - Constant ") + l.why +
                      " \r\n\r\n2 lines, 7 bytes code, 1 error(s) detected.");
        EXPECT_EQ(code, QByteArrayLiteral("previous"));
        EXPECT_TRUE(model().isRed(0, 1, fst::kColArg1));
      } else {
        ASSERT_TRUE(ok) << listing.text().toStdString();
        ASSERT_EQ(code.size(), 7);
        EXPECT_EQ(static_cast<std::uint8_t>(code[1]), fst::KindByte(fst::kClassConstant, l.type));
        // Decoded again, the step holds the value typed (a single's to its precision).
        const double typed = rt::val(QString::fromStdString(l.text));
        const QByteArray compiled = code;
        ASSERT_TRUE(decode(compiled));
        const double shown = rt::val(cell(1, fst::kColArg1));
        EXPECT_NEAR(shown, typed, std::fabs(typed) * 1e-6) << cell(1, fst::kColArg1).toStdString();
      }
    }
  }
}

// A lower-case end stays where it was typed and END follows it; a row
// without a command is listed with offset 0 and produces no code.
TEST_F(FstBuild, EveryRowUpToTheLastStepIsListed) {
  connect("960");
  write({{"A", "SQR", nullptr, nullptr}, {"B", nullptr, nullptr, nullptr}, {nullptr, "VAL", "2000", nullptr}});
  ASSERT_TRUE(compile());
  EXPECT_EQ(listing.text().section(QStringLiteral("\r\nCompiled"), 0, 0),
            QStringLiteral("Compile FST\r\n"
                           "  0:    0 A      SQR                                \r\n"
                           "  1:    0 B                                         \r\n"
                           "  2:    1        VAL 2000                           \r\n"
                           "  3:    7        END                                \r\n"));
  EXPECT_EQ(model().StepOffset(2), 0);
  EXPECT_EQ(model().StepOffset(3), 1);
  EXPECT_EQ(model().StepOffset(4), 7);
}

// Where the decimal separator is the comma, "1,5" is a point reference (and
// no point); a "." makes a constant FL in every locale.
TEST_F(FstBuild, ACommaIsAPointReferenceInEveryLocale) {
  connect("960");
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  write({{nullptr, "VAL", "1,5", nullptr}});
  EXPECT_FALSE(compile());
  EXPECT_TRUE(listing.text(fst::ListingColour::Red).startsWith(QStringLiteral("    Error: ARG 1 - Invalid DB point ")));
  model().setCell(0, 1, fst::kColArg1, QStringLiteral("1.5"));
  EXPECT_TRUE(compile());
  QLocale::setDefault(before);
  EXPECT_EQ(hexOf(code), QStringLiteral("17 27 3F C0 00 00 20"));
}

// A failure of the code generation is reported and leaves the code of the
// compile before: a message of more than 255 characters.
TEST_F(FstBuild, AMessageTooLongFailsWithoutTouchingTheCode) {
  connect("960");
  code = QByteArrayLiteral("previous");
  write({{nullptr, "MSG", std::string(256, 'B').c_str(), nullptr}});
  EXPECT_FALSE(compile());
  EXPECT_EQ(code, QByteArrayLiteral("previous"));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("frmFstEditor:CompileFst Error 6")))
      << messages->texts().front().toStdString();
  EXPECT_TRUE(messages->texts().front().contains(QStringLiteral("256 characters")));
  EXPECT_FALSE(model().page(0).downloadReady);
}

// On an online older controller, parameters compile to device memory
// addresses (low byte first), except the first argument of AO, DO and TDO
// and the parameters of I/O points; the extra parameters take the real
// parameter's address plus their byte; and decode back to the same names.
TEST_F(FstBuild, OnlineOlderControllersAddressParametersByMemory) {
  connect("452", {{6, 2}, {7, 2}, {10, 2}});
  ASSERT_TRUE(editor->KivMem());
  // I/O points are numbered by their place in the device.
  const std::string ao = QStringLiteral("4, %1, 2").arg(view->Config()->IoPointNumber(4, 1)).toStdString();
  const std::string ai = QStringLiteral("3, %1, 2").arg(view->Config()->IoPointNumber(3, 2)).toStdString();
  write({{nullptr, "AO", ao.c_str(), "7, 1, 2"},
         {nullptr, "ST", "7, 0, 234", nullptr},
         {nullptr, "ST", "7, 0, 236", nullptr},
         {nullptr, "ST", "10, 1, 23", nullptr},
         {nullptr, "ST", ai.c_str(), nullptr}});
  ASSERT_TRUE(compile()) << listing.text().toStdString() << messages->texts().join(QLatin1Char('|')).toStdString();
  auto address = [this](int at) { return HexConversion::HexToAddress(HexConversion::byteSpan(code), at); };
  // AO keeps its analog output as a reference; its value becomes an address.
  EXPECT_EQ(hexOf(code.left(6)).toStdString(),
            QStringLiteral("1C 47 04 %1 02 00").arg(view->Config()->IoPointNumber(4, 1), 2, 16, QLatin1Char('0')).toUpper().toStdString());
  EXPECT_EQ(static_cast<std::uint8_t>(code[6]) & 0xF0, 0x10);
  EXPECT_GT(address(7), static_cast<qint32>(kMeterStart + 400));
  EXPECT_LT(address(7), static_cast<qint32>(kMeterStart + 800));
  // DP_TYP and DP_PRM are bytes 0 and 2 of the same real parameter.
  EXPECT_EQ(static_cast<std::uint8_t>(code[12]), 0x12);
  EXPECT_EQ(address(19) - address(13), 2);
  // ZF of flow calculation 2 is its slot 3 beyond parameter 20.
  qint32 base = 0;
  ASSERT_TRUE(editor->KivMem()->ConvertTlpToAddress(10, 2, 20, base));
  EXPECT_EQ(address(25), base + 3 * 4);
  // An analog input is an I/O point: a reference with its device point number.
  EXPECT_EQ(static_cast<std::uint8_t>(code[30]) & 0xF0, 0x40);
  EXPECT_EQ(static_cast<std::uint8_t>(code[31]), 3);
  EXPECT_EQ(static_cast<std::uint8_t>(code[32]), view->Config()->IoPointNumber(3, 2));

  ASSERT_TRUE(decode(code)) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(cell(1, fst::kColArg1).toStdString(), ao);
  EXPECT_EQ(cell(1, fst::kColArg2), QStringLiteral("7, 1, 2"));
  EXPECT_EQ(cell(2, fst::kColArg1), QStringLiteral("7, 0, 234"));
  EXPECT_EQ(cell(3, fst::kColArg1), QStringLiteral("7, 0, 236"));
  EXPECT_EQ(cell(4, fst::kColArg1), QStringLiteral("10, 1, 23"));
  EXPECT_EQ(cell(5, fst::kColArg1).toStdString(), ai);
  app::options().setDisplayTlp(1);
  ASSERT_TRUE(decode(code));
  EXPECT_EQ(cell(4, fst::kColArg1), QStringLiteral("FLW 2, ZF"));
}

// A parameter that the device's memory map does not place stops the code
// generation with the step and argument named, and leaves the code as it was.
TEST_F(FstBuild, AParameterWithoutAnAddressStopsTheCompile) {
  // The device has two meters; its map places one.
  connect("452", {{6, 2}, {7, 2}, {10, 2}});
  memory.setTableStart(kPointerBlock, kTable, {{6, 2, 300, kPidStart}, {7, 1, 400, kMeterStart}, {10, 2, 300, kFlowStart}});
  openEditor(view);
  const struct {
    const char* argument;
    const char* message;
  } cases[] = {
      {"7, 1, 0", "ConvertTlpToAddress FAILED at Step 1, Arg 1.\nCan't compile FST."},
      {"7, 1, 234", "GetExtraParameterAddress FAILED at Step 1, Arg 1.\nCan't compile FST."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    model().erase(0, false);
    messages->clear();
    code = QByteArrayLiteral("previous");
    write({{nullptr, "SQR", nullptr, nullptr}, {nullptr, "ST", c.argument, nullptr}});
    EXPECT_FALSE(compile());
    EXPECT_EQ(code, QByteArrayLiteral("previous"));
    EXPECT_EQ(listing.text(fst::ListingColour::Red).toStdString(), "") << listing.text().toStdString();
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')).toStdString(), c.message);
    EXPECT_FALSE(model().page(0).downloadReady);
  }
}

// On a 237 from version 1.30 the extra parameters of its meters and PID
// loops are bits of their real parameters: the parameter byte is the real
// parameter, the fifth byte the selector; they decode back to their names.
TEST_F(FstBuild, ExtraParametersOfThe237CompileToBitSelectors) {
  connect("237-tables");
  write({{nullptr, "ST", "46, 0, 231", nullptr}, {nullptr, "ST", "46, 0, 236", nullptr}, {nullptr, "ST", "48, 0, 239", nullptr}});
  ASSERT_TRUE(compile()) << listing.text().toStdString();
  EXPECT_EQ(hexOf(code), QStringLiteral("18 4D 2E 00 2F 00 18 4D 2E 00 30 02 18 4D 30 00 1A 02 20"));
  ASSERT_TRUE(decode(code));
  EXPECT_EQ(cell(1, fst::kColArg1), QStringLiteral("46, 0, 231"));
  EXPECT_EQ(cell(2, fst::kColArg1), QStringLiteral("46, 0, 236"));
  EXPECT_EQ(cell(3, fst::kColArg1), QStringLiteral("48, 0, 239"));
  // A selector that no row of the point type names keeps the real parameter.
  ASSERT_TRUE(decode("18 4D 2E 00 2F 07 20"));
  EXPECT_EQ(cell(1, fst::kColArg1), QStringLiteral("46, 0, 47"));
}

// Offline, in a configuration file of an older controller, every point
// reference stays a reference: no memory map, no address.
TEST_F(FstBuild, OfflineOlderControllersKeepPointReferences) {
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(2, QStringLiteral("W38001X    Ver1.20"));
  b.configByte(9, 1).configByte(10, 2).position({4});
  cfgtest::OpenedFile opened = cfgtest::openFileView(b.write(QDir(dir.path()).filePath(QStringLiteral("older.960"))), true);
  ASSERT_EQ(opened.result, 0);
  openEditor(opened.view);
  EXPECT_FALSE(editor->KivMem());
  write({{nullptr, "AO", "4, 0, 2", "7, 1, 2"}});
  ASSERT_TRUE(compile()) << listing.text().toStdString();
  EXPECT_EQ(hexOf(code.left(6)), QStringLiteral("1C 47 04 00 02 00"));
  EXPECT_EQ(static_cast<std::uint8_t>(code[6]) & 0xF0, 0x40);
  EXPECT_EQ(hexOf(code.mid(7)), QStringLiteral("07 01 02 00 20"));
  closeEditor();
  releaseView(opened.view);
}

// A map whose numbers leave the device's arithmetic is said at set-up with
// its reason, once, in words; and so is a parameter whose address they would
// put past the device's addresses, when the compile stops at it.
TEST_F(FstBuild, AMapBeyondTheDevicesNumbersIsSaidWithItsReason) {
  connect("452", {{6, 2}, {7, 2}, {10, 2}});
  memory.setTableStart(kPointerBlock, kTable, {{6, 2, 300, kPidStart}, {7, 2, 40000, kMeterStart}});
  editor->Setup(false);
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("ReadTableStartDef FAILED.") + rt::kCrLf +
                        QStringLiteral("The device's memory map cannot be worked out: Point type 7 names a point "
                                       "length of 40000 bytes.")});
  closeEditor();

  // The second meter's record would start past the last 32-bit address.
  memory.setTableStart(kPointerBlock, kTable, {{6, 2, 300, kPidStart}, {7, 2, 20000, 0x7FFFFFF0u}});
  messages->clear();
  openEditor(view);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  write({{nullptr, "ST", "7, 1, 0", nullptr}});
  EXPECT_FALSE(compile());
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')).toStdString(),
            "ConvertTlpToAddress FAILED at Step 0, Arg 1.\nThe memory address of point type 7, point 2, parameter 0 "
            "cannot be worked out: the device's table-start definitions give numbers beyond its memory "
            "addresses.\nCan't compile FST.");
  EXPECT_FALSE(isRawErrorReport(messages->texts().join(QLatin1Char('|'))));
}

// A memory map that cannot be read is said at set-up; the editor opens, and
// a parameter it would address then stops the compile.
TEST_F(FstBuild, AnUnreadableMemoryMapIsSaidAndAddressesNothing) {
  connect("452", {{7, 2}});
  memory.setBlockSize(2);
  editor->Setup(false);
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')).toStdString(), "ReadTableStartDef FAILED.");
  messages->clear();
  write({{nullptr, "ST", "7, 0, 1", nullptr}});
  EXPECT_FALSE(compile());
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')).toStdString(),
            "ConvertTlpToAddress FAILED at Step 0, Arg 1.\nCan't compile FST.");
}

}  // namespace
