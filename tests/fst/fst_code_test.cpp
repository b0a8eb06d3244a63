// The byte code's shared rules: byte order per device type, the typed code
// writers and readers, kinds and their prompts, data type words.
#include "fst/fst_code.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Checks the stateless helpers of the byte code with literal bytes and numbers, without a device,
// database or editor. Values are written into a small buffer, compared byte by byte and read back
// as text, so a writer and a reader that share the same mistake still fail. The look-ups for
// prompts, type words, history segments and time elements are checked in both directions and just
// outside their ranges. bytes() builds the expected arrays, keeping the low eight bits of each
// number.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

struct I2Case {
  qint16 kivType;
  qint16 value;
  QByteArray expected;
};

// A jump to a step whose code starts at byte 260, and offset 0.
TEST(FstCode, SixteenBitValuesFollowTheDeviceTypesByteOrder) {
  // 260 is 0x0104, so its two bytes differ and show the order: types 2, 3, 16 and 18 store 04 01,
  // types 6, 10, 11 and 15 store 01 04. -2 is 0xFFFE and checks the sign on the way back.
  const I2Case cases[] = {
      {2, 260, bytes({0x04, 0x01})},  {3, 260, bytes({0x04, 0x01})},  {16, 260, bytes({0x04, 0x01})},
      {18, 260, bytes({0x04, 0x01})}, {6, 260, bytes({0x01, 0x04})},  {10, 260, bytes({0x01, 0x04})},
      {11, 260, bytes({0x01, 0x04})}, {15, 260, bytes({0x01, 0x04})}, {2, 0, bytes({0x00, 0x00})},
      {6, -2, bytes({0xFF, 0xFE})},   {2, -2, bytes({0xFE, 0xFF})},
  };
  for (const auto& c : cases) {
    // The value goes to offset 1 of four filler bytes, so bytes 0 and 3 show a write that strays
    // to either side.
    QByteArray codes(4, '\x55');
    fst::PutCodeI2(c.kivType, codes, 1, c.value);
    EXPECT_EQ(codes.mid(1, 2), c.expected) << "type " << c.kivType << " value " << c.value;
    EXPECT_EQ(codes.at(0), '\x55');
    EXPECT_EQ(codes.at(3), '\x55');
    EXPECT_EQ(fst::CodeToINT16(c.kivType, codes, 1), QString::number(c.value));
  }
}

TEST(FstCode, ThirtyTwoBitValuesAndSinglesRoundTripInEitherOrder) {
  struct Case {
    qint16 kivType;
    qint32 value;
    QByteArray expected;
  };
  // 12 × 65536 + 25 (December 25) and 1 × 65536 + 3 (segment 1, point 3).
  const Case cases[] = {
      {6, 12 * 65536 + 25, bytes({0x00, 0x0C, 0x00, 0x19})},
      {15, 65536 + 3, bytes({0x00, 0x01, 0x00, 0x03})},
      {2, 5, bytes({0x05, 0x00, 0x00, 0x00})},
      {3, 2000, bytes({0xD0, 0x07, 0x00, 0x00})},
      {6, 2000, bytes({0x00, 0x00, 0x07, 0xD0})},
      {18, -1, bytes({0xFF, 0xFF, 0xFF, 0xFF})},
  };
  for (const auto& c : cases) {
    QByteArray codes(5, '\0');
    fst::PutCodeI4(c.kivType, codes, 1, c.value);
    EXPECT_EQ(codes.mid(1), c.expected) << "type " << c.kivType;
    EXPECT_EQ(fst::CodeToINT32(c.kivType, codes, 1), QString::number(c.value));
  }
  QByteArray codes(4, '\0');
  // 1.5 is exact in binary, 0x3FC00000 as a single, so the text read back needs no rounding.
  fst::PutCodeF4(6, codes, 0, 1.5F);
  EXPECT_EQ(codes, bytes({0x3F, 0xC0, 0x00, 0x00}));
  EXPECT_EQ(fst::CodeToFLOAT(6, codes, 0), QStringLiteral("1.5"));
  fst::PutCodeF4(2, codes, 0, 1.5F);
  EXPECT_EQ(codes, bytes({0x00, 0x00, 0xC0, 0x3F}));
  EXPECT_EQ(fst::CodeToFLOAT(2, codes, 0), QStringLiteral("1.5"));
}

TEST(FstCode, UnsignedReadersSeeTheWholeRange) {
  // The results lie above the signed maximum, so a signed reader would show them negative. The
  // first two bytes are 0xFFFE = 65534 for type 6 and 0xFEFF = 65279 for type 2; all four are
  // 0xFFFFFEFF for type 2 and 0xFFFEFFFF for type 6.
  const QByteArray high = bytes({0xFF, 0xFE, 0xFF, 0xFF});
  EXPECT_EQ(fst::CodeToUINT16(6, high, 0), QStringLiteral("65534"));
  EXPECT_EQ(fst::CodeToUINT16(2, high, 0), QStringLiteral("65279"));
  EXPECT_EQ(fst::CodeToUINT32(2, high, 0), QStringLiteral("4294967039"));
  EXPECT_EQ(fst::CodeToUINT32(6, high, 0), QStringLiteral("4294901759"));
}

TEST(FstCode, AValueBeyondTheCodeIsNeitherWrittenNorRead) {
  QByteArray codes = bytes({1, 2, 3});
  // Four bytes from offset 1 would need a length of 5. The write is dropped whole rather than cut
  // short, and a read past the end gives an empty text, which can't be mistaken for a 0.
  fst::PutCodeI4(6, codes, 1, 7);
  EXPECT_EQ(codes, bytes({1, 2, 3}));
  EXPECT_EQ(fst::CodeToINT32(6, codes, 1), QString());
  EXPECT_EQ(fst::CodeToINT16(2, codes, 2), QString());
}

TEST(FstCode, StepsPerFstByDeviceType) {
  const std::pair<qint16, qint16> cases[] = {{6, 500}, {11, 500}, {15, 500}, {8, 400},
                                             {10, 400}, {2, 300},  {3, 300},  {12, 300}};
  for (const auto& [type, steps] : cases) EXPECT_EQ(fst::MaxFstSteps(type), steps) << "type " << type;
}

TEST(FstCode, PromptsOfEveryKindAndNoneBeyond) {
  EXPECT_EQ(fst::ArgKindPrompt(0), QString());
  EXPECT_EQ(fst::ArgKindPrompt(1), QStringLiteral("< DB Point or Constant >"));
  EXPECT_EQ(fst::ArgKindPrompt(8), QStringLiteral("< History Segment, History Point >"));
  EXPECT_EQ(fst::ArgKindPrompt(11), QStringLiteral("< Time Element >"));
  EXPECT_EQ(fst::ArgKindPrompt(12), QString());
  EXPECT_EQ(fst::ArgKindPrompt(-1), QString());
  for (qint16 kind = 1; kind <= 11; ++kind) {
    EXPECT_FALSE(fst::ArgKindPrompt(kind).isEmpty()) << kind;
    // The way back works only while no two kinds share a prompt.
    EXPECT_EQ(fst::ArgKindOfPrompt(fst::ArgKindPrompt(kind)), kind);
  }
  // The match is case-sensitive, and the empty prompt of kind 0 does not lead back to kind 0.
  EXPECT_FALSE(fst::ArgKindOfPrompt(QStringLiteral("< label >")).has_value());
  EXPECT_FALSE(fst::ArgKindOfPrompt(QString()).has_value());
}

TEST(FstCode, DataTypeWordsAndSizes) {
  // Code 0 has a word but size 0, so a size of 0 alone does not mark an unknown type; codes 8 and
  // 13 have neither word nor size.
  const struct {
    int code;
    const char* word;
    int size;
  } cases[] = {{0, "AC", 0}, {1, "SC", 1}, {2, "UC", 1}, {3, "SI", 2}, {4, "UI", 2},
               {5, "SL", 4}, {6, "UL", 4}, {7, "FL", 4}, {8, "", 0},  {13, "", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(fst::DataTypeWord(c.code), QString::fromLatin1(c.word)) << c.code;
    EXPECT_EQ(fst::DataTypeValueSize(c.code), c.size) << c.code;
    if (*c.word) {
      EXPECT_EQ(fst::DataTypeOfWord(QString::fromLatin1(c.word)), c.code);
    }
  }
  EXPECT_FALSE(fst::DataTypeOfWord(QStringLiteral("fl")).has_value());
  // The class is the high half of the byte and the data type the low half: class 2 with UI, code
  // 4, gives 0x24.
  EXPECT_EQ(fst::KindByte(fst::kClassPointReference, fst::kTypeExtraBit), 0x4D);
  EXPECT_EQ(fst::KindByte(fst::kClassConstant, fst::kTypeUInt16), 0x24);
  // The halves 0 and 5 lie just outside the classes, whatever the low half holds.
  EXPECT_FALSE(fst::IsKindByte(0x0F));
  EXPECT_FALSE(fst::IsKindByte(0x50));
  EXPECT_TRUE(fst::IsKindByte(0x34));
}

TEST(FstCode, LabelNamesAreSixBlankPaddedCharacters) {
  EXPECT_EQ(fst::LabelNameBytes(QStringLiteral("HI")), QByteArray("HI    "));
  // Both are cut to "LOOPBA", so labels that differ only after the sixth character have the same
  // bytes in the code.
  EXPECT_EQ(fst::LabelNameBytes(QStringLiteral("LOOPBACK1")), fst::LabelNameBytes(QStringLiteral("LOOPBACK2")));
  EXPECT_EQ(fst::LabelNameBytes(QString()), QByteArray(6, ' '));
  // The euro sign becomes the single byte 0x80 of Windows-1252; in UTF-8 it would take three of
  // the six places.
  EXPECT_EQ(fst::LabelNameBytes(QStringLiteral("\u20ACX")), QByteArray("\x80X    "));
}

TEST(FstCode, ReversedArgumentsOnlyOnTheFlagshipSeries) {
  for (int index : {31, 34, 35, 43}) {
    for (qint16 type : {6, 11, 15}) EXPECT_TRUE(fst::ReversesArguments(type, index)) << type << " " << index;
    // Type 10 stores its high byte first like type 6 but does not reverse, so the byte order can't
    // stand in for this rule.
    for (qint16 type : {2, 3, 10}) EXPECT_FALSE(fst::ReversesArguments(type, index)) << type << " " << index;
  }
  for (int index : {30, 32, 33, 36, 42, 44}) EXPECT_FALSE(fst::ReversesArguments(15, index)) << index;
}

TEST(FstCode, HistorySegmentsAndTimeElements) {
  // The numbering has a gap: 125 to 135 are segments 0 to 10, then 142 and 143 go on with 11 and
  // 12. 136 and 141, the edges of the gap, belong to no segment.
  const std::pair<int, int> segments[] = {{125, 0}, {126, 1}, {135, 10}, {142, 11}, {143, 12}};
  for (const auto& [type, segment] : segments) {
    EXPECT_EQ(fst::HistorySegmentOfPointType(type), segment);
    EXPECT_EQ(fst::PointTypeOfHistorySegment(segment), type);
  }
  for (int type : {124, 136, 141, 144}) EXPECT_FALSE(fst::HistorySegmentOfPointType(type).has_value()) << type;
  EXPECT_FALSE(fst::PointTypeOfHistorySegment(13).has_value());
  EXPECT_EQ(fst::TimeElementValue(QStringLiteral("Month")), 0);
  EXPECT_EQ(fst::TimeElementValue(QStringLiteral("Second")), 5);
  EXPECT_FALSE(fst::TimeElementValue(QStringLiteral("second")).has_value());
  EXPECT_EQ(fst::TimeElementName(3), QStringLiteral("Hour"));
  // The elements are numbered 0 to 5, so 6 is the first without a name.
  EXPECT_EQ(fst::TimeElementName(6), QString());
}

}  // namespace
