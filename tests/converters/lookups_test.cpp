// The TLP helpers of the converters: I/O types, export point numbers, the
// parts of a TLP text, its normal form, named TLP texts through the lists
// of a run, the per-meter variant and the 960-series cross-reference.
#include <gtest/gtest.h>

#include "converters/core/failure.h"
#include "converters/core/lookups.h"

namespace {

using conv::DeviceContext;

// The values are the ends of the two ranges, 1 to 5 and 101 to 109, and their outer neighbours, so
// a bound moved by one shows up here.
TEST(IsIoPointType, TheIoTypesOfBothSeries) {
  for (int t : {1, 5, 101, 109}) EXPECT_TRUE(conv::IsIoPointType(t)) << t;
  for (int t : {0, 6, 100, 110, -1}) EXPECT_FALSE(conv::IsIoPointType(t)) << t;
}

TEST(PointNumberFromLogical, RankAmongThePositionsOfItsType) {
  DeviceContext older;
  older.kivType = 3;
  // Positions 0, 5 and 9 hold type 3, so logical 9 is the third of its type and gives 3. Position
  // 7 holds another type, and asking for type 3 there gives 0, the answer for no such point. Type
  // 7 does not go by the table: its number is the logical number plus one, as 4 gives 5.
  for (int i : {0, 5, 9}) older.pointTypePositions[i] = 3;
  older.pointTypePositions[7] = 2;
  struct Case { int type, logical, expected; };
  for (const Case& c : {Case{3, 9, 3}, Case{3, 5, 2}, Case{3, 0, 1}, Case{3, 7, 0}, Case{3, 70, 0}, Case{3, -1, 0},
                        Case{7, 0, 1}, Case{7, 4, 5}})
    EXPECT_EQ(conv::PointNumberFromLogical(older, c.type, c.logical), c.expected) << c.type << "," << c.logical;

  // The 960 series takes logical numbers up to 239, but the position table
  // has 160 entries: beyond it there is no position, so no point number.
  DeviceContext flagship;
  flagship.kivType = 6;
  flagship.pointTypePositions[159] = 103;
  EXPECT_EQ(conv::PointNumberFromLogical(flagship, 103, 159), 1);
  for (int logical : {160, 200, 239, 240}) EXPECT_EQ(conv::PointNumberFromLogical(flagship, 103, logical), 0) << logical;
}

TEST(TlpPart, PartsOfACommaSeparatedText) {
  struct Case { const char* tlp; const char* part; const char* expected; };
  // The letter is trimmed and taken in either case. An empty text gives "0" even for an unknown
  // letter, whereas a filled text gives an empty string for one. P takes what follows the last
  // comma, so it also works on "1,2" and on a text with no comma.
  for (const Case& c : {Case{"12, 3, 4", "T", "12"}, Case{"12, 3, 4", "L", "3"}, Case{"12, 3, 4", "P", "4"},
                        Case{"12, 3, 4", " t ", "12"}, Case{"12, 3, 4", "X", ""}, Case{"", "T", "0"},
                        Case{"", "L", "0"}, Case{"", "Q", "0"}, Case{" 9 ", "P", "9"}, Case{"1,2", "P", "2"}})
    EXPECT_EQ(conv::TlpPart(QString::fromLatin1(c.tlp), QString::fromLatin1(c.part)), QString::fromLatin1(c.expected))
        << c.tlp << " " << c.part;
  // L needs a comma on both sides and T needs one behind it; without them the call throws and
  // returns no partial answer.
  EXPECT_THROW(conv::TlpPart(QStringLiteral("1,2"), QStringLiteral("L")), conv::Failure);
  EXPECT_THROW(conv::TlpPart(QStringLiteral("12"), QStringLiteral("T")), conv::Failure);
}

TEST(NormalizeTlpText, TellsTlpTextsAndCompactsNumericOnes) {
  struct Case { const char* in; bool result; const char* out; };
  // The result tells whether the text is a TLP, and the text is rewritten in place. Named texts
  // are only trimmed, keeping the blank inside "AIN A1,EU"; a refused text such as "7,x,1" comes
  // back as it was.
  for (const Case& c : {Case{" 7 , 2 , 16 ", true, "7,2,16"}, Case{"None", true, "0,0,0"},
                        Case{"Undefined", true, "0,0,0"}, Case{"  AIN A1,EU ", true, "AIN A1,EU"},
                        Case{"Local", false, "Local"}, Case{"7,x,1", false, "7,x,1"}, Case{"", false, ""}}) {
    QString text = QString::fromLatin1(c.in);
    EXPECT_EQ(conv::NormalizeTlpText(text), c.result) << c.in;
    EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
  }
}

// The lists of a run: point types by abbreviation, their parameters in order.
class TlpLists : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [t, a] : std::initializer_list<std::pair<int, const char*>>{
             {3, "AIN"}, {7, "AGA"}, {15, "SYS"}, {103, "AI"}, {113, "ORIF"}, {115, "TURB"}})
      types.add({t, QString::fromLatin1(a)});
    struct P { int t, p; const char* a; };
    // EU exists under several types with different numbers (8 for type 3, 2 for type 15), so a
    // lookup by abbreviation alone would give wrong parameters.
    for (const P& p : {P{3, 0, "TAG"}, P{3, 8, "EU"}, P{7, 0, "TAG"}, P{7, 16, "FLOW"}, P{15, 2, "EU"},
                       P{103, 0, "TAG"}, P{103, 8, "EU"}, P{113, 0, "TAG"}, P{115, 0, "TAG"}})
      parameters.add({p.t, p.p, QString::fromLatin1(p.a)});
    // A row maps type and parameter of the 960 series to those of the older series, with the
    // conversion identifier last. Type 113 has no row on purpose: the tests below use it as the
    // point without a translation.
    xref.add({103, 8, 3, 8, 2});
    xref.add({115, 0, 7, 0, 11});
  }
  // The conversion changes its text argument, so each call works on a local copy and that change
  // is not visible to the caller.
  QString numeric(DeviceContext& device, const char* text) {
    QString t = QString::fromLatin1(text);
    return conv::TlpToNumeric(device, types, parameters, xref, t);
  }
  conv::PointTypeList types;
  conv::ParameterList parameters;
  conv::XrefTable xref;
};

TEST_F(TlpLists, OlderDevicesNamedAndNumericTexts) {
  DeviceContext older;
  older.kivType = 3;
  struct Case { const char* in; const char* out; };
  // Point numbers count from 1 and logical numbers from 0: "AGA 3,FLOW" gives logical 2. A letter
  // picks a block of 16, so B3 is 16 + 2 = 18. Unknown names become 0 while the number is still
  // used: "XYZ 4,QQQ" gives 0,3,0.
  for (const Case& c : {Case{"Manual", "0,0,0"}, Case{"Local", "0,0,0"}, Case{"Undefined", "0,0,0"}, Case{"", "0,0,0"},
                        Case{" 7, 2, 16 ", "7,2,16"}, Case{"AGA 3,FLOW", "7,2,16"}, Case{"aga 3,flow", "7,2,16"},
                        Case{"AIN B3,EU", "3,18,8"}, Case{"AIN ,EU", "3,0,8"}, Case{"XYZ 4,QQQ", "0,3,0"},
                        // An abbreviation of another point type is not taken for this one.
                        Case{"SYS 1,FLOW", "15,0,0"}, Case{"None", "0,0,0"}})
    EXPECT_EQ(numeric(older, c.in), QString::fromLatin1(c.out)) << c.in;
  QString text = QStringLiteral("  7, 2, 16");
  conv::TlpToNumeric(older, types, parameters, xref, text);
  EXPECT_EQ(text, QStringLiteral("7,2,16"));  // the caller's text is normalised in place
  EXPECT_THROW(numeric(older, "AGA 40000,FLOW"), conv::Failure);
}

TEST_F(TlpLists, FlagshipIoPointsByModuleAndChannel) {
  DeviceContext flagship;
  flagship.kivType = 6;
  flagship.pointsPerModule = 8;
  // Modules count from 0 and channels from 1: 2-3 is 2 * 8 + 2 = 18 here, and 2 * 16 + 2 = 34 with
  // 16 points per module. Type 103 comes out as 3 through the cross-reference row, and this path
  // puts a blank after each comma.
  EXPECT_EQ(numeric(flagship, "AI 2-3,EU"), QStringLiteral("3, 18, 8"));
  flagship.pointsPerModule = 16;
  EXPECT_EQ(numeric(flagship, "AI 2-3,EU"), QStringLiteral("3, 34, 8"));
  // A point without a cross-reference row has no translation.
  EXPECT_EQ(numeric(flagship, "ORIF 1,TAG"), QStringLiteral("0, 0, 0"));
}

TEST_F(TlpLists, CrossReferenceOfTheFlagship) {
  DeviceContext flagship;
  flagship.kivType = 15;
  flagship.numOrificeRuns = 2;
  // 99 is a marker no row holds, so a call that leaves the identifier alone can be told from one
  // that sets it to 0.
  int id = 99;
  EXPECT_EQ(conv::ConvertTlp_971(flagship, xref, 113, 0, 5, id), QStringLiteral("0, 0, 0"));
  EXPECT_EQ(id, 99);  // untouched without a row
  // Type 115 is numbered behind the orifice runs: logical 0 plus the 2 runs gives 2.
  EXPECT_EQ(conv::ConvertTlp_971(flagship, xref, 115, 0, 0, id), QStringLiteral("7, 2, 0"));
  EXPECT_EQ(id, 0);  // identifier 11 is none
  EXPECT_EQ(conv::ConvertTlp_971(flagship, xref, 103, 4, 8, id), QStringLiteral("3, 4, 8"));
  EXPECT_EQ(id, 2);
  // A negative logical number gives all zeros even though the row for 103 and 8 exists.
  EXPECT_EQ(conv::ConvertTlp_971(flagship, xref, 103, -1, 8, id), QStringLiteral("0, 0, 0"));
}

TEST_F(TlpLists, PerMeterVariantGivesMinusOneForWhatItDoesNotFind) {
  struct Case { const char* in; const char* out; };
  // No device is passed, so modules count 16 points (2-3 is 34) and the type stays 103 without
  // cross-reference. "Manual" gives -1 in all parts, but "Undefined" and the empty text still give
  // zeros.
  for (const Case& c : {Case{"Manual", "-1,-1,-1"}, Case{"Undefined", "0,0,0"}, Case{"", "0,0,0"},
                        Case{"AI 2-3,EU", "103,34,8"}, Case{"ORIF 1,TAG", "113,0,0"}, Case{"AI ,EU", "103,-1,8"},
                        Case{"ORIF 1,NOPE", "113,0,-1"}}) {
    QString t = QString::fromLatin1(c.in);
    EXPECT_EQ(conv::StringToTLP(types, parameters, t), QString::fromLatin1(c.out)) << c.in;
  }
}

TEST(NumericText, DigitsWithGroupCommasPassLettersAndInnerBlanksDoNot) {
  for (const char* t : {"7,2,16", "-1", "1.5", "+3", "0,0,0"}) EXPECT_TRUE(conv::isNumericText(QString::fromLatin1(t))) << t;
  // A sign or comma with no digit is not a number, nor is a text with a second decimal point.
  for (const char* t : {"", "7, 2", "A1", "1.2.3", ",", "-"}) EXPECT_FALSE(conv::isNumericText(QString::fromLatin1(t))) << t;
}

}  // namespace
