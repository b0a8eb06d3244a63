// Typed parameter values: the device's bytes decoded into the value, the
// value shown as text and kept as a file row, and back to the same bytes, at
// the limits of every data type; what each type refuses; and the file rows
// that do not read as their type, kept as the file holds them.
#include <gtest/gtest.h>

#include <optional>

#include "common/scoped_test_context.h"
#include "dictionary/options.h"
#include "dictionary/parameter_value.h"
#include "dictionary/read_failed_mark.h"
#include "link/hex_conversion.h"
#include "runtime/error.h"

namespace {

// Takes ParameterValue through its conversions: device bytes to a typed value, the value to shown
// text and file row, and each of these back to bytes. One table of limit values drives the round
// trip, and the later tests cover the edges around it: refused texts, fields outside the buffer,
// rows that do not parse, empty values and changes of type. Small helpers build a type from its
// name and decode from offset 0. The fixture gives each test its own context, because the display
// options are reached through app::options().
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// The length matters for types without a size of their own, such as AC; the others are asked for
// with 0.
ValueType typeOf(const char* name, qint16 length = 0) { return ValueType::of(QString::fromLatin1(name), length); }

ParameterValue decoded(ValueType type, const QByteArray& bytes) {
  return ParameterValue::decode(type, HexConversion::byteSpan(bytes), 0);
}

// Numbers lie in the bytes with the lowest byte first: "3412" is 0x1234, which is 4660. The text
// is UTF-8, so the one ANSI byte e9 stands against two bytes in the table.
struct RoundTrip {
  const char* type;
  qint16 length;
  const char* bytes;  // the field as the device sends it
  const char* text;   // what a box shows, and what the file row keeps
};

// Each row goes reply bytes -> value -> text -> file row -> value -> bytes,
// and text -> value -> bytes, and must come back unchanged.
const RoundTrip kRoundTrips[] = {
    {"UINT8", 0, "00", "0"},
    {"UINT8", 0, "ff", "255"},
    {"BIN", 0, "ff", "255"},
    {"INT8", 0, "80", "-128"},
    {"INT8", 0, "7f", "127"},
    {"INT8", 0, "ff", "-1"},
    {"UINT16", 0, "0000", "0"},
    {"UINT16", 0, "ffff", "65535"},
    {"HOURMINUTE", 0, "3412", "4660"},
    {"INT16", 0, "0080", "-32768"},
    {"INT16", 0, "ff7f", "32767"},
    {"UINT32", 0, "00000000", "0"},
    {"UINT32", 0, "ffffffff", "4294967295"},
    {"INT32", 0, "00000080", "-2147483648"},
    {"INT32", 0, "ffffff7f", "2147483647"},
    {"FL", 0, "0000c03f", "1.5"},
    {"FL", 0, "000000be", "-0.125"},
    {"FL", 0, "00247449", "1000000.0"},
    {"FL", 0, "00000000", "0.0"},
    {"DOUBLE", 0, "000000000000f83f", "1.5"},
    {"DOUBLE", 0, "00000000000050c0", "-64.0"},
    {"DOUBLE", 0, "0000000000000000", "0.0"},
    {"TLP", 0, "000000", "0, 0, 0"},
    {"TLP", 0, "070003", "7, 0, 3"},
    {"TLP", 0, "ffffff", "255, 255, 255"},
    {"TIME", 0, "00000000", "01/01/1970 00:00:00"},
    {"TIME", 0, "ffffff7f", "01/19/2038 03:14:07"},
    {"DT6", 0, "00000001011e", "01/01/1930 00:00:00"},
    {"DT6", 0, "3b3b171f0c1d", "12/31/2029 23:59:59"},
    {"AC", 4, "41424344", "ABCD"},
    {"AC", 4, "41422020", "AB  "},
    {"AC", 1, "e9", "\xc3\xa9"},  // one byte of the ANSI code page
    {"XYZ", 2, "4142", "AB"},  // a type the dictionary does not list: its bytes
};

}  // namespace

class ParameterValueTest : public ::testing::Test {
 protected:
  testctx::ScopedTestContext context;
};

TEST_F(ParameterValueTest, EveryTypeRoundTripsAtItsLimits) {
  // Set before the TLP rows are shown: they are expected as three numbers, and toText gets no view
  // from which names could come.
  app::options().setDisplayTlp(0);
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(std::string(c.type) + " " + c.bytes);
    const ValueType type = typeOf(c.type, c.length);
    const QByteArray bytes = hex(c.bytes);
    const QString text = QString::fromUtf8(c.text);

    const ParameterValue value = decoded(type, bytes);
    // A value held as plain text could pass the text comparisons below too, so how it is held is
    // checked separately.
    EXPECT_FALSE(value.as<QString>() && !type.isText()) << "a value of a number type is held typed";
    EXPECT_EQ(value.toText(nullptr), text);
    EXPECT_EQ(value.fileRowText(), text);
    const ParameterValue fromRow = ParameterValue::fromFileRow(type, value.fileRowText());
    EXPECT_EQ(fromRow, value);
    EXPECT_EQ(fromRow.encode(), bytes);
    EXPECT_EQ(ParameterValue::fromText(nullptr, type, text).encode(), bytes);
  }
}

TEST_F(ParameterValueTest, TextAtTheEdgeMatchesTheDictionaryTexts) {
  // Display rounding and the patterns that hold no number.
  struct Case {
    const char* type;
    const char* bytes;
    const char* text;
  };
  // 0000807f and the DOUBLE pattern are infinities, not NaN patterns, yet they show as NaN as
  // well. The AC text ends at its first zero byte, so the 42 behind it is not shown.
  for (Case c : {Case{"FL", "0000c07f", "NaN"}, Case{"FL", "0000807f", "NaN"}, Case{"DOUBLE", "000000000000f07f", "NaN"},
                 Case{"AC", "41004200", "A"}}) {
    const ValueType type = typeOf(c.type, 4);
    QByteArray bytes = hex(c.bytes);
    qint16 length = 4;
    // The same bytes go through the dictionary's own function, so the two ways to a text cannot
    // drift apart unnoticed.
    const QString dictionaryText = FormFuncs::GetParameterValue(
        nullptr, QString::fromLatin1(c.type), length, 0, HexConversion::byteSpan(bytes), true);
    EXPECT_EQ(decoded(type, bytes).toText(nullptr), QString::fromLatin1(c.text)) << c.type << " " << c.bytes;
    EXPECT_EQ(dictionaryText, QString::fromLatin1(c.text)) << c.type << " " << c.bytes;
  }
}

TEST_F(ParameterValueTest, AnUnlistedTypeKeepsItsBytesWhileItShowsItsText) {
  const ValueType type = typeOf("XYZ", 3);
  const ParameterValue value = decoded(type, hex("410042"));
  EXPECT_EQ(value.toText(nullptr), QStringLiteral("A"));
  // The text ends at the zero byte, but the 42 behind it must survive. Encoding from the shown
  // text would lose it.
  EXPECT_EQ(value.encode(), hex("410042"));
}

TEST_F(ParameterValueTest, TextsOutsideTheirTypeAreRefused) {
  struct Case {
    const char* type;
    const char* text;
    int error;
  };
  // The values lie just past what a field takes, which is not always the type's own range: INT8
  // refuses 256 but takes 200, and UINT16 refuses -32769 but takes -1. A DT6 year runs from 1930
  // to 2029, so the first day of 2030 is an overflow, while a text that is no date is a type
  // mismatch.
  for (Case c : {Case{"UINT8", "256", rt::kOverflow}, Case{"UINT8", "-1", rt::kOverflow},
                 Case{"INT8", "-129", rt::kOverflow}, Case{"INT8", "256", rt::kOverflow},
                 Case{"INT16", "32768", rt::kOverflow}, Case{"UINT16", "-32769", rt::kOverflow},
                 Case{"UINT32", "4294967296", rt::kOverflow}, Case{"INT32", "2147483648", rt::kOverflow},
                 Case{"FL", "1E39", rt::kOverflow}, Case{"DT6", "01/01/2030 00:00:00", rt::kOverflow},
                 Case{"DT6", "no date", rt::kTypeMismatch}, Case{"TIME", "no date", rt::kTypeMismatch}}) {
    // EXPECT_THROW would check only the class of the error; catching it here lets its number be
    // compared too. ADD_FAILURE is reached only when the text was accepted.
    try {
      (void)ParameterValue::fromText(nullptr, typeOf(c.type), QString::fromLatin1(c.text));
      ADD_FAILURE() << c.type << " " << c.text << " was taken";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), c.error) << c.type << " " << c.text;
    }
  }
}

TEST_F(ParameterValueTest, PatternsAcrossTheSignAreTheBytesTheyReadBackAs) {
  // A signed text given to an unsigned field (and the reverse) writes the
  // same pattern, and the value is the one the field reads back as.
  struct Case {
    const char* type;
    const char* text;
    const char* bytes;
  };
  // 70000 is held at the top of UINT16 and not wrapped: wrapping would leave 4464, bytes 7011.
  // INT8 "200" is written as c8, the pattern of -56.
  for (Case c : {Case{"UINT16", "-1", "ffff"}, Case{"UINT16", "70000", "ffff"}, Case{"INT8", "200", "c8"},
                 Case{"UINT32", "-1", "ffffffff"}, Case{"TIME", "-1", "ffffffff"}}) {
    const ValueType type = typeOf(c.type);
    const ParameterValue value = ParameterValue::fromText(nullptr, type, QString::fromLatin1(c.text));
    EXPECT_EQ(value.encode(), hex(c.bytes)) << c.type << " " << c.text;
    // The value must already be the one read back, -56 for the INT8 row and not 200, or a value
    // just written would differ from the same field decoded later.
    EXPECT_EQ(value, decoded(type, hex(c.bytes))) << c.type << " " << c.text;
  }
  // Seconds beyond 2147483647 have no date to show.
  EXPECT_THROW((void)decoded(typeOf("TIME"), hex("ffffffff")).toText(nullptr), rt::Error);
}

TEST_F(ParameterValueTest, FieldsOutsideTheBufferAreRefused) {
  const QByteArray two = hex("0102");
  EXPECT_THROW((void)ParameterValue::decode(typeOf("UINT32"), HexConversion::byteSpan(two), 0), rt::Error);
  EXPECT_THROW((void)ParameterValue::decode(typeOf("UINT8"), HexConversion::byteSpan(two), -1), rt::Error);
  // The text itself is a good UINT32; only the room is short, four bytes into three. The EE
  // filling shows a partial write, which would begin with 01.
  QByteArray buffer(3, '\xEE');
  EXPECT_THROW(ParameterValue::fromText(nullptr, typeOf("UINT32"), QStringLiteral("1"))
                   .put(HexConversion::byteSpan(buffer), 0),
               rt::Error);
  EXPECT_EQ(buffer, hex("eeeeee")) << "nothing is written for a field that does not fit";
}

TEST_F(ParameterValueTest, FileRowsThatDoNotReadAsTheirTypeAreKeptAsTheFileHoldsThem) {
  struct Case {
    const char* type;
    const char* row;
  };
  // A row is held typed only if its value would write the same row again. "1.50" is a number but
  // would come back as "1.5", and "1/1/1970" lacks the padding of 01/01/1970 00:00:00. "AIN 1-2,
  // EU" needs names, and fromFileRow is given no view.
  for (Case c : {Case{"FL", "1.50"}, Case{"FL", ""}, Case{"UINT8", "abc"}, Case{"UINT8", "300"},
                 Case{"TLP", "Undefined"}, Case{"TLP", "AIN 1-2, EU"}, Case{"TIME", "1/1/1970"}}) {
    const ParameterValue value = ParameterValue::fromFileRow(typeOf(c.type), QString::fromLatin1(c.row));
    ASSERT_TRUE(value.as<QString>()) << c.type << " " << c.row;
    EXPECT_EQ(value.fileRowText(), QString::fromLatin1(c.row));
    EXPECT_EQ(value.type(), typeOf(c.type)) << "the row keeps its parameter's type";
  }
}

TEST_F(ParameterValueTest, EmptyAndReadFailedValuesShowAsTheSystemShowsThem) {
  EXPECT_EQ(ParameterValue().toText(nullptr), QString());
  EXPECT_EQ(ParameterValue::readFailed().toText(nullptr), kTlpReadFailed);
  // Both can be shown, but neither stands for bytes, so encode must throw and not hand out a field
  // of zeros.
  EXPECT_THROW((void)ParameterValue().encode(), rt::Error);
  EXPECT_THROW((void)ParameterValue::readFailed().encode(), rt::Error);
}

TEST_F(ParameterValueTest, ValuesOfAnotherTypeAreConvertedThroughTheirText) {
  // The single's text is "200.0", which UINT8 reads as 200, byte c8. The same way with 300 ends in
  // a refusal, since a UINT8 stops at 255.
  const ParameterValue single(typeOf("FL"), 200.0f);
  EXPECT_EQ(single.convertedTo(nullptr, typeOf("UINT8")).encode(), hex("c8"));
  EXPECT_EQ(ParameterValue::text(QStringLiteral("7, 0, 3")).convertedTo(nullptr, typeOf("TLP")).encode(),
            hex("070003"));
  EXPECT_THROW((void)ParameterValue(typeOf("FL"), 300.0f).convertedTo(nullptr, typeOf("UINT8")), rt::Error);
}

// leadingNumberOf gives 0 where there is no number, while wholeNumberOf throws unless the value as
// a whole is a number that fits 16 signed bits.
TEST_F(ParameterValueTest, NumbersAreTakenFromAValueAsItIsHeld) {
  struct Case {
    const char* what;
    ParameterValue value;
    double leading;
    std::optional<qint16> whole;  // none: the whole number is refused
  };
  // 3930 is 0x3039, 12345, and a0860100 is 100000, beyond 32767. The TIME holds 3456000 seconds,
  // 40 days, so its text starts with 02/10/1970 and the leading number is the month, 2.
  const Case cases[] = {
      {"a whole number", decoded(typeOf("UINT16"), hex("3930")), 12345, 12345},
      {"a whole number beyond 16 bits", decoded(typeOf("UINT32"), hex("a0860100")), 100000, std::nullopt},
      {"a single, rounded half to even", ParameterValue(typeOf("FL"), 2.5f), 2.5, 2},
      {"a text that starts with a number", ParameterValue::text(QStringLiteral("7 slots")), 7, std::nullopt},
      {"a TIME, by its date text (February 1970)", decoded(typeOf("TIME"), hex("00bc3400")), 2, std::nullopt},
      {"the read-failed mark", ParameterValue::readFailed(), 0, std::nullopt},
      {"a value not answered", ParameterValue(), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leadingNumberOf(c.value), c.leading) << c.what;
    // This asks whether a number is expected, not whether it is other than 0, so an expected 0
    // would be compared too.
    if (c.whole) EXPECT_EQ(wholeNumberOf(c.value), *c.whole) << c.what;
    else EXPECT_THROW((void)wholeNumberOf(c.value), rt::Error) << c.what;
  }
}
