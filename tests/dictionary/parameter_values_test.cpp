// Data type codes and sizes, and parameter values from bytes to text and
// back: every data type both ways, failures, buffer bounds and the locale.
#include <gtest/gtest.h>

#include <optional>

#include "common/scoped_test_context.h"
#include "dictionary/options.h"
#include "dictionary/parameter_values.h"
#include "form_funcs_fakes.h"
#include "link/hex_conversion.h"
#include "runtime/error.h"

using namespace FormFuncs;
using fftest::FakeDictionary;
using fftest::FakeView;
using fftest::LocaleGuard;

namespace {

// Exercises GetDataTypeCode, GetParameterValue and SetParameterValue on buffers written as hex
// strings. The helpers read and write wrap one call each, and write fills its buffer with EE so
// that untouched bytes can be recognised. The two directions fail differently: a read throws,
// while a write returns an outcome, leaves the field as it was and still moves the offset past it.
// Tests that record messages expect none, since reporting is left to the caller. TLP names come
// from a fake dictionary installed in a fake view, and the last tests repeat conversions in a
// comma locale.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QString read(const char* type, qint16 length, const char* bytes, int offset = 0, bool keepTlpNumbers = true,
             ViewAccess* view = nullptr) {
  // Kept in a local so that the bytes outlive the span made from them.
  const QByteArray buffer = hex(bytes);
  return GetParameterValue(view, QString::fromLatin1(type), length, offset, HexConversion::byteSpan(buffer),
                           keepTlpNumbers);
}

// Writes the value into a buffer of `size` bytes filled with EE; gives the
// buffer and checks the offset advanced by `advance`.
// A refused value's sentence goes into `refused` (when given).
QByteArray write(const char* type, qint16 length, const QString& value, int size, int offset, int advance,
                 ViewAccess* view = nullptr, QString* refused = nullptr) {
  QByteArray buffer(size, '\xEE');
  // SetParameterValue moves this copy forward; the caller's offset stays as the start for the
  // check below.
  int at = offset;
  const rt::Outcome outcome =
      SetParameterValue(view, QString::fromLatin1(type), length, at, HexConversion::byteSpan(buffer), value);
  // Also cleared on success, so a sentence left by an earlier call cannot be taken for this one's.
  if (refused) *refused = outcome.failure() ? outcome.failure()->sentence : QString();
  EXPECT_EQ(outcome.ok(), !outcome.failure());
  if (const rt::Failure* failure = outcome.failure()) {
    // Holds for a field outside the buffer as well as for a bad value: both count as the value
    // being refused.
    EXPECT_EQ(failure->kind, rt::FailureKind::ValueRefused);
  }
  // Checked for refused values too. A caller that writes several fields in a row relies on the
  // offset moving by the field's size either way.
  EXPECT_EQ(at, offset + advance) << type << " " << value.toStdString();
  return buffer;
}

// The display option for one test, in a program context of the test's own.
struct DisplayTlp {
  // The member context is built before this body runs, although it is declared below, so the
  // option goes into the new context and ends with it.
  explicit DisplayTlp(qint16 mode) { app::options().setDisplayTlp(mode); }
  testctx::ScopedTestContext context;
};

}  // namespace

TEST(ParameterValues, TypeNamesGiveCodesAndSizes) {
  // The length goes in and comes out: a type with a size of its own overwrites it, so " uint16 "
  // with 99 comes back as 2.
  struct Case { const char* name; qint16 lengthIn; qint16 code; qint16 lengthOut; };
  // Names are taken without regard to case or outer spaces. An unknown name gives code 0 and keeps
  // its length. AC has length + 10 as its code, so some lengths meet another type's code: 0 gives
  // 10 like TIME, 101 gives 111 like DT6, and 103 gives 113 like INT32.
  for (Case c : {Case{" uint16 ", 99, 2, 2}, Case{"ac", 10, 20, 10}, Case{"REAL", 7, 0, 7}, Case{"BIN", 0, 7, 1},
                 Case{"BN", 0, 7, 1}, Case{"UINT8", 0, 1, 1}, Case{"UINT32", 0, 3, 4}, Case{"INT8", 9, 8, 1},
                 Case{"INT16", 0, 6, 2}, Case{"INT32", 0, 113, 4}, Case{"FL", 0, 4, 4}, Case{"flp", 0, 4, 4},
                 Case{"DOUBLE", 0, 112, 8}, Case{"TLP", 0, 5, 3}, Case{"HourMinute", 0, 2, 2},
                 Case{"TIME", 0, 10, 4}, Case{"DT6", 0, 111, 6}, Case{"AC", 0, 10, 0}, Case{"AC", 101, 111, 101},
                 Case{"AC", 103, 113, 103}, Case{"AC", 32757, 32767, 32757}, Case{"", 5, 0, 5}}) {
    // A copy, because the call overwrites it.
    qint16 length = c.lengthIn;
    EXPECT_EQ(GetDataTypeCode(QString::fromLatin1(c.name), length), c.code) << c.name;
    EXPECT_EQ(length, c.lengthOut) << c.name;
  }
  // 32758 + 10 is 32768, one more than a qint16 holds; 32757 in the table above is the last length
  // that works.
  qint16 tooLong = 32758;
  EXPECT_THROW(GetDataTypeCode(QStringLiteral("AC"), tooLong), rt::Error);
}

TEST(ParameterValues, ReadsEveryType) {
  auto messages = fftest::recordMessages();
  // DT6 holds second, minute, hour, day, month and a two-digit year: 05 04 03 02 01 18 is 03:04:05
  // on January 2, 2024. Years from 30 up belong to 1900 and those below to 2000, so 1E is 1930 and
  // 1D is 2029.
  struct Case { const char* type; qint16 length; const char* bytes; int offset; const char* text; };
  // Numbers have their lowest byte first: 3075 is 0x7530, 30000, and the row with offset 1 must
  // skip the leading 00. CDCCCC3D is the single nearest to 0.1 and shows as 0.1, without the
  // digits beyond its precision. An AC text ends at the first zero byte but keeps its spaces, and
  // its byte 80 is the euro sign of the ANSI code page.
  const Case cases[] = {
      {"UINT8", 0, "FF", 0, "255"},
      {"BIN", 0, "05", 0, "5"},
      {"INT8", 0, "FF", 0, "-1"},
      {"INT8", 0, "80", 0, "-128"},
      {"UINT16", 0, "3075", 0, "30000"},
      {"UINT16", 0, "003075", 1, "30000"},
      {"HOURMINUTE", 0, "FFFF", 0, "65535"},
      {"INT16", 0, "FFFF", 0, "-1"},
      {"UINT32", 0, "FFFFFFFF", 0, "4294967295"},
      {"INT32", 0, "FFFFFFFF", 0, "-1"},
      {"FL", 0, "0000C03F", 0, "1.5"},
      {"FL", 0, "00000040", 0, "2.0"},
      {"FL", 0, "CDCCCC3D", 0, "0.1"},
      {"FL", 0, "0000C07F", 0, "NaN"},
      {"DOUBLE", 0, "9A9999999999B93F", 0, "0.1"},
      {"TLP", 0, "070003", 0, "7, 0, 3"},
      {"TIME", 0, "00000000", 0, "01/01/1970 00:00:00"},
      {"TIME", 0, "257D9365", 0, "01/02/2024 03:04:05"},
      {"TIME", 0, "FFFFFF7F", 0, "01/19/2038 03:14:07"},
      {"DT6", 0, "050403020118", 0, "01/02/2024 03:04:05"},
      {"DT6", 0, "000000010163", 0, "01/01/1999 00:00:00"},
      {"DT6", 0, "00000001011E", 0, "01/01/1930 00:00:00"},
      {"DT6", 0, "0000001D0C1D", 0, "12/29/2029 00:00:00"},
      {"DT6", 0, "050403020D17", 0, "01/02/2024 03:04:05"},  // month 13 of 2023 carries into 2024
      {"DT6", 0, "000019010118", 0, "01/02/2024 01:00:00"},  // hour 25 carries into the next day
      {"DT6", 0, "000000000118", 0, "12/31/2023 00:00:00"},  // day 0 is the day before the 1st
      {"AC", 10, "41424300000000000000", 0, "ABC"},
      {"AC", 4, "41420043", 0, "AB"},
      {"AC", 3, "204120", 0, " A "},
      {"AC", 3, "804142", 0, "\u20ACAB"},
      {"AC", 0, "00000000", 0, "01/01/1970 00:00:00"},  // an AC of length 0 reads as TIME
      {"REAL", 2, "4142", 0, "AB"},
      {"REAL", 0, "4142", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.type, c.length, c.bytes, c.offset), QString::fromUtf8(c.text)) << c.type << " " << c.bytes;
  }
  EXPECT_TRUE(messages->messages.empty());
}

// A field that cannot be read is thrown to the request that decodes the
// reply (which gives it as its failure); nothing is shown.
std::optional<QString> readFailure(const char* type, qint16 length, const char* bytes, int offset,
                                   bool keepTlpNumbers = true, ViewAccess* view = nullptr) {
  try {
    // Only the throw matters, so the text is dropped. A read that succeeds ends in nullopt, which
    // equals none of the expected messages.
    read(type, length, bytes, offset, keepTlpNumbers, view);
  } catch (const rt::Error& e) {
    return rt::errorReportText(QStringLiteral("GetParameterValue Error "), e);
  }
  return std::nullopt;
}

TEST(ParameterValues, ReadFailuresAreThrownToTheRequestAndShowNothing) {
  auto messages = fftest::recordMessages();
  struct Case { const char* type; qint16 length; const char* bytes; int offset; const char* message; };
  // TIME ends at 2147483647 seconds, so 00000080, which is 2147483648, is the first to overflow. A
  // UINT16 at byte 1 needs bytes 1 and 2, and the buffer ends after byte 1. The last row would
  // also overrun its one byte, but error 6 comes first, because the length already fails when the
  // type code is formed.
  const Case cases[] = {
      {"TIME", 0, "FFFFFFFF", 0, "GetParameterValue Error 6\nOverflow"},
      {"TIME", 0, "00000080", 0, "GetParameterValue Error 6\nOverflow"},
      {"UINT16", 0, "3075", 1,
       "GetParameterValue Error 9\nThe value at byte 1 (2 bytes) lies outside the buffer of 2 bytes."},
      {"UINT8", 0, "FF", -1,
       "GetParameterValue Error 9\nThe value at byte -1 (1 bytes) lies outside the buffer of 1 bytes."},
      {"DOUBLE", 0, "9A9999999999B9", 0,
       "GetParameterValue Error 9\nThe value at byte 0 (8 bytes) lies outside the buffer of 7 bytes."},
      {"AC", 10, "414243", 0,
       "GetParameterValue Error 9\nThe value at byte 0 (10 bytes) lies outside the buffer of 3 bytes."},
      {"AC", 32758, "41", 0, "GetParameterValue Error 6\nOverflow"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readFailure(c.type, c.length, c.bytes, c.offset), QString::fromLatin1(c.message)) << c.type << " " << c.bytes;
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST(ParameterValues, TlpFormsByOption) {
  FakeDictionary dictionary;
  dictionary.pointType(103, QStringLiteral("AIN"));
  dictionary.parameter(103, 3, QStringLiteral("eu"));
  FakeView view(6);
  dictionary.install(view.data);
  // 67 11 03 is type 103, point 17, parameter 3. The dictionary holds the parameter as "eu", and
  // the shown name is upper case.
  EXPECT_EQ(read("TLP", 0, "671103", 0, false, &view), QStringLiteral("AIN 1-2, EU"));
  // Asking to keep the numbers wins over the naming seen in the line above, with the same view at
  // hand.
  EXPECT_EQ(read("TLP", 0, "671103", 0, true, &view), QStringLiteral("103, 17, 3"));
  EXPECT_EQ(read("TLP", 0, "000000", 0, false, &view), QStringLiteral("Undefined"));
  // Declared this late so that the option touches only the read below; the ones above run without
  // it.
  DisplayTlp numeric(2);
  EXPECT_EQ(read("TLP", 0, "671103", 0, false, &view), QStringLiteral("103, 17, 3"));
}

TEST(ParameterValues, ATlpThatCannotBeNamedIsAFailureNotUndefined) {
  auto messages = fftest::recordMessages();
  // Naming 103, 17, 3 needs a view, and there is none. The error must come through, because
  // "Undefined" is the text of a real value, three zeros.
  const std::optional<QString> failure = readFailure("TLP", 0, "671103", 0, false, nullptr);
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->startsWith(QStringLiteral("GetParameterValue Error 91\n"))) << failure->toStdString();
  // Three zeros need no name looked up, so the missing view does no harm.
  EXPECT_EQ(read("TLP", 0, "000000", 0, false, nullptr), QStringLiteral("Undefined"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST(ParameterValues, WritesEveryType) {
  auto messages = fftest::recordMessages();
  FakeDictionary dictionary;
  dictionary.pointType(103, QStringLiteral("AIN"));
  dictionary.parameter(103, 3, QStringLiteral("EU"));
  FakeView view(6);
  dictionary.install(view.data);
  // Fractions round half to even: 0.5 gives 0 and 1.5 gives 2. A TIME text that is a plain number
  // counts as seconds, so 86400 is 0x00015180, one day. AC text is cut to the field or filled with
  // spaces, byte 20: "ABCDEF" keeps four letters and "AB" becomes 41422020.
  struct Case { const char* type; qint16 length; const char* value; const char* bytes; };
  const Case cases[] = {
      {"UINT8", 0, "255", "FF"},
      {"UINT8", 0, "0.5", "00"},
      {"UINT8", 0, "1.5", "02"},
      {"UINT8", 0, "abc", "00"},  // a text that is not numeric counts as 0
      {"BIN", 0, "5", "05"},
      {"INT8", 0, "-1", "FF"},
      {"INT8", 0, "-128", "80"},
      {"INT8", 0, "127", "7F"},
      {"INT8", 0, "200", "C8"},
      {"UINT16", 0, "30000", "3075"},
      {"UINT16", 0, "70000", "FFFF"},
      {"UINT16", 0, "-1", "FFFF"},
      {"UINT16", 0, "40000", "409C"},
      {"UINT16", 0, "32768", "0080"},
      {"UINT16", 0, "-32768", "0080"},
      {"HOURMINUTE", 0, "1230", "CE04"},
      {"INT16", 0, "-2", "FEFF"},
      {"UINT32", 0, "4294967295", "FFFFFFFF"},
      {"UINT32", 0, "2147483648", "00000080"},
      {"UINT32", 0, "-1", "FFFFFFFF"},
      {"INT32", 0, "-2", "FEFFFFFF"},
      {"FL", 0, "1.5", "0000C03F"},
      {"FLP", 0, "0.1", "CDCCCC3D"},
      {"DOUBLE", 0, "0.1", "9A9999999999B93F"},
      {"TLP", 0, "7, 0, 3", "070003"},
      {"TLP", 0, "Undefined", "000000"},
      {"TLP", 0, "AIN 1-2, EU", "671103"},
      {"TIME", 0, "86400", "80510100"},
      {"TIME", 0, "01/02/2024 03:04:05", "257D9365"},
      {"TIME", 0, "1/2/2024 3:04:05 AM", "257D9365"},
      {"TIME", 0, "2024-01-02 03:04:05", "257D9365"},
      {"TIME", 0, "01/01/1970", "00000000"},
      {"TIME", 0, "12/31/1969 23:59:59", "00000000"},  // before 1970: 0
      {"DT6", 0, "01/02/2024 03:04:05", "050403020118"},
      {"DT6", 0, "12/31/1999 23:59:58", "3A3B171F0C63"},
      {"AC", 4, "ABCDEF", "41424344"},
      {"AC", 4, "AB", "41422020"},
      {"AC", 4, "\u20AC", "80202020"},
      {"REAL", 3, "AB", "414220"},
  };
  for (const Case& c : cases) {
    qint16 length = c.length;
    const QString type = QString::fromLatin1(c.type);
    GetDataTypeCode(type, length);
    const QByteArray expected = hex(c.bytes);
    // One byte of EE on each side must stay as it was.
    const QByteArray buffer = write(c.type, c.length, QString::fromUtf8(c.value), expected.size() + 2, 1,
                                    expected.size(), &view);
    // The expected bytes stand between two EE, so a write that is one byte too long or starts one
    // byte early shows here.
    EXPECT_EQ(buffer.toHex().toUpper(), (QByteArray("EE") + expected.toHex().toUpper() + "EE"))
        << c.type << " " << c.value;
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST(ParameterValues, WriteFailuresLeaveTheFieldAndAdvance) {
  auto messages = fftest::recordMessages();
  FakeDictionary dictionary;
  dictionary.pointType(103, QStringLiteral("AIN"));
  FakeView view(6);
  dictionary.install(view.data);
  struct Case { const char* type; qint16 length; const char* value; int size; const char* message; };
  // Rounding comes before the range check: BIN 255.5 becomes 256 and is refused. 40000 fails for
  // INT16, though UINT16 takes it. 03:14:08 on 01/19/2038 is second 2147483648, one too many for
  // TIME. February 30 is no date and no number either, so it is error 13 and does not roll over
  // into March.
  const Case cases[] = {
      {"UINT8", 0, "256", 1, "SetParameterValue: Error 6\nOverflow"},
      {"UINT8", 0, "-1", 1, "SetParameterValue: Error 6\nOverflow"},
      {"BIN", 0, "255.5", 1, "SetParameterValue: Error 6\nOverflow"},
      {"INT8", 0, "-129", 1, "SetParameterValue: Error 6\nOverflow"},
      {"INT8", 0, "256", 1, "SetParameterValue: Error 6\nOverflow"},
      {"INT16", 0, "40000", 2, "SetParameterValue: Error 6\nOverflow"},
      {"UINT16", 0, "-32769", 2, "SetParameterValue: Error 6\nOverflow"},
      {"UINT32", 0, "4294967296", 4, "SetParameterValue: Error 6\nOverflow"},
      {"INT32", 0, "2147483648", 4, "SetParameterValue: Error 6\nOverflow"},
      {"FL", 0, "1e39", 4, "SetParameterValue: Error 6\nOverflow"},
      {"TLP", 0, "AIN 1-2, XYZ", 3, "SetParameterValue: Error 6\nOverflow"},  // parameter -1
      {"TIME", 0, "01/19/2038 03:14:08", 4, "SetParameterValue: Error 6\nOverflow"},
      {"TIME", 0, "3000000000", 4, "SetParameterValue: Error 6\nOverflow"},
      {"TIME", 0, "02/30/2024", 4, "SetParameterValue: Error 13\n\"02/30/2024\" is neither a date nor a number."},
      {"TIME", 0, "", 4, "SetParameterValue: Error 13\n\"\" is neither a date nor a number."},
      {"DT6", 0, "01/01/2030", 6, "SetParameterValue: Error 6\nOverflow"},
      {"DT6", 0, "noon", 6, "SetParameterValue: Error 13\n\"noon\" is not a date."},
  };
  for (const Case& c : cases) {
    messages->clear();
    QString refused;
    // The field starts at byte 1 and write expects the offset to move by the full size, while the
    // comparison below expects the whole buffer to be EE still.
    const QByteArray buffer =
        write(c.type, c.length, QString::fromLatin1(c.value), c.size + 2, 1, c.size, &view, &refused);
    EXPECT_EQ(buffer, QByteArray(c.size + 2, '\xEE')) << c.type << " " << c.value;
    EXPECT_EQ(refused, QString::fromLatin1(c.message)) << c.type << " " << c.value;
  }
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST(ParameterValues, ANamedTlpWithoutAViewIsNotWrittenAsUndefined) {
  auto messages = fftest::recordMessages();
  QString refused;
  // Without a view the name cannot be resolved. Writing 000000 would store "Undefined", a valid
  // TLP, in place of the one that was meant.
  const QByteArray buffer = write("TLP", 0, QStringLiteral("AIN 1-2, EU"), 3, 0, 3, nullptr, &refused);
  EXPECT_EQ(buffer, QByteArray(3, '\xEE'));
  EXPECT_TRUE(refused.startsWith(QStringLiteral("SetParameterValue: Error 91\n"))) << refused.toStdString();
  EXPECT_TRUE(messages->messages.empty());
}

TEST(ParameterValues, WritesOutsideTheBufferTouchNothing) {
  auto messages = fftest::recordMessages();
  QString refused;
  // Byte 3 exists but byte 4 does not. The byte that fits must not be written alone, and the
  // offset still moves, from 3 to 5, past the end.
  const QByteArray buffer = write("UINT16", 0, QStringLiteral("1"), 4, 3, 2, nullptr, &refused);
  EXPECT_EQ(buffer, QByteArray(4, '\xEE'));
  EXPECT_EQ(refused,
            QStringLiteral("SetParameterValue: Error 9\nThe value at byte 3 (2 bytes) lies outside the buffer of 4 bytes."));
  // What counts is the field's length of 8, not the three letters, which would fit into the four
  // bytes.
  write("AC", 8, QStringLiteral("ABC"), 4, 0, 8, nullptr, &refused);
  EXPECT_FALSE(refused.isEmpty());
  EXPECT_TRUE(messages->messages.empty());
}

TEST(ParameterValues, FieldsFollowOneAnotherAfterAFailure) {
  auto messages = fftest::recordMessages();
  // Room for exactly the three fields below: 1 + 2 + 4 bytes.
  QByteArray buffer(7, '\xEE');
  auto span = HexConversion::byteSpan(buffer);
  int offset = 0;
  // One variable serves the three calls, since these types have sizes of their own.
  qint16 length = 0;
  EXPECT_TRUE(SetParameterValue(nullptr, QStringLiteral("UINT8"), length, offset, span, QStringLiteral("1")).ok());
  // 40000 is refused and its two bytes stay EE, but the offset goes from 1 to 3, so the UINT32
  // lands in its own place.
  EXPECT_FALSE(SetParameterValue(nullptr, QStringLiteral("INT16"), length, offset, span, QStringLiteral("40000")).ok());
  EXPECT_TRUE(SetParameterValue(nullptr, QStringLiteral("UINT32"), length, offset, span, QStringLiteral("2")).ok());
  EXPECT_EQ(offset, 7);
  EXPECT_EQ(buffer.toHex().toUpper(), QByteArray("01EEEE02000000"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST(ParameterValues, NumbersAndDatesInACommaLocale) {
  auto messages = fftest::recordMessages();
  LocaleGuard german(fftest::german());
  EXPECT_EQ(read("FL", 0, "0000C03F"), QStringLiteral("1,5"));
  EXPECT_EQ(read("DOUBLE", 0, "9A9999999999B93F"), QStringLiteral("0,1"));
  // The locale changes the separators, not the order: this is January 2, although a German reader
  // would take it for February 1.
  EXPECT_EQ(read("TIME", 0, "257D9365"), QStringLiteral("01.02.2024 03:04:05"));
  EXPECT_EQ(write("FL", 0, QStringLiteral("2,5"), 4, 0, 4).toHex().toUpper(), QByteArray("00002040"));
  // With the comma read as the decimal sign this is 1.5, which rounds to 2.
  EXPECT_EQ(write("UINT8", 0, QStringLiteral("1,5"), 1, 0, 1).toHex().toUpper(), QByteArray("02"));
  // Dates are read month first, as they are shown; the locale's day-first
  // order is taken where month first gives no date.
  EXPECT_EQ(write("TIME", 0, QStringLiteral("01.02.2024 03:04:05"), 4, 0, 4).toHex().toUpper(),
            QByteArray("257D9365"));
  // 13 cannot be a month, so the day-first order applies and gives January 13, day 0D and month
  // 01.
  EXPECT_EQ(write("DT6", 0, QStringLiteral("13.01.2024 00:00"), 6, 0, 6).toHex().toUpper(),
            QByteArray("0000000D0118"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST(ParameterValues, DatesReadBackAsWritten) {
  for (bool inGerman : {false, true}) {
    // Filled only in the second pass and gone at its end, so the first pass runs in the locale the
    // test started with.
    std::optional<LocaleGuard> guard;
    if (inGerman) guard.emplace(fftest::german());
    for (const char* bytes : {"257D9365", "00000000", "FFFFFF7F"}) {
      const QString text = read("TIME", 0, bytes);
      // The text just shown is the input, in the same locale. 01.02.2024 is a date in either
      // order, so a reader that disagreed with the display would store February 1 and change the
      // bytes.
      EXPECT_EQ(write("TIME", 0, text, 4, 0, 4).toHex().toUpper(), QByteArray(bytes)) << text.toStdString();
    }
    // The third row, 1930, is the lowest year a DT6 can hold, where a wrong century would show.
    for (const char* bytes : {"050403020118", "3A3B171F0C63", "00000001011E"}) {
      const QString text = read("DT6", 0, bytes);
      EXPECT_EQ(write("DT6", 0, text, 6, 0, 6).toHex().toUpper(), QByteArray(bytes)) << text.toStdString();
    }
  }
}
