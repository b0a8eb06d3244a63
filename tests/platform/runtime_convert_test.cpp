// Conversions with rounding half to even and overflow, number texts, and val.
#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "common/error_number.h"

namespace {

// Sets the default locale for one test and restores the C locale afterwards.
struct LocaleGuard {
  // The default locale is process-wide, so the destructor matters even when a test returns early:
  // a German default left behind would change how later tests read texts such as "2.5".
  explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
  ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST(RuntimeConvert, RoundsHalfToEven) {
  struct Case { double in; double out; };
  // The ties go to the even neighbour in both signs: 2.5 gives 2, 3.5 gives 4. 4503599627370497 is
  // 2^52 + 1, where doubles are whole numbers one apart; rounding by adding 0.5 and flooring would
  // turn it into 4503599627370498. For -0.5 a negative zero also passes, since it compares equal
  // to 0.
  for (Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4}, Case{0.5, 0}, Case{1.5, 2},
                 Case{-0.5, 0}, Case{2.4999, 2}, Case{2.5001, 3}, Case{-2.6, -3}, Case{7, 7},
                 Case{4503599627370497.0, 4503599627370497.0}}) {
    EXPECT_EQ(rt::roundHalfEven(c.in), c.out) << c.in;
    // The rounded result decides which integer conversions are tried, because a value out of range
    // raises an error instead of returning a number.
    if (std::fabs(c.out) < 32768) {
      EXPECT_EQ(rt::cInt(c.in), c.out) << c.in;
    }
    if (std::fabs(c.out) < 2147483648.0) {
      EXPECT_EQ(rt::cLng(c.in), c.out) << c.in;
    }
  }
}

TEST(RuntimeConvert, IntegerRangeLimits) {
  struct Case { double in; bool intFits; bool longFits; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The range applies to the rounded value, not to the input. 32767.5 lies between 32767 and the
  // even 32768, so it overflows, while -32768.5 goes to the even -32768 and still fits.
  for (Case c : {Case{32767, true, true}, Case{32768, false, true}, Case{-32768, true, true},
                 Case{-32769, false, true}, Case{32767.5, false, true},  // rounds to 32768
                 Case{-32768.5, true, true},                             // rounds to -32768
                 Case{2147483647, false, true}, Case{2147483648.0, false, false},
                 Case{-2147483648.0, false, true}, Case{-2147483649.0, false, false},
                 Case{2147483647.5, false, false}, Case{nan, false, false}, Case{inf, false, false},
                 Case{-inf, false, false}}) {
    // An empty optional stands for a call that raised nothing. The cast to int gives both sides
    // the same optional type.
    EXPECT_EQ(errorOf([&] { rt::cInt(c.in); }), c.intFits ? std::nullopt : std::optional(int(rt::kOverflow)))
        << c.in;
    EXPECT_EQ(errorOf([&] { rt::cLng(c.in); }), c.longFits ? std::nullopt : std::optional(int(rt::kOverflow)))
        << c.in;
  }
  // The loop looks only at errors, so the values at the limits are checked here.
  EXPECT_EQ(rt::cInt(32767.0), 32767);
  EXPECT_EQ(rt::cLng(2147483647.0), 2147483647);
  EXPECT_EQ(rt::cLng(-2147483648.0), std::numeric_limits<qint32>::min());
}

TEST(RuntimeConvert, SingleRange) {
  const double fmax = std::numeric_limits<float>::max();
  EXPECT_EQ(rt::cSng(fmax), std::numeric_limits<float>::max());
  EXPECT_EQ(rt::cSng(-fmax), -std::numeric_limits<float>::max());
  EXPECT_EQ(rt::cSng(0.1), 0.1f);
  // Twice the largest float is still an ordinary double, so the overflow comes from the narrowing
  // alone.
  EXPECT_EQ(errorOf([&] { rt::cSng(fmax * 2); }), rt::kOverflow);
  EXPECT_EQ(errorOf([&] { rt::cSng(-1e39); }), rt::kOverflow);
  EXPECT_EQ(rt::cSng(1e-50), 0.0f);  // below the float range is zero, not an error
  // Infinity passes through as a float, unlike in the integer conversions, where it overflows.
  EXPECT_TRUE(std::isinf(rt::cSng(std::numeric_limits<double>::infinity())));
  EXPECT_EQ(rt::cDbl(1.25), 1.25);
}

TEST(RuntimeConvert, FromText) {
  struct Case { const char* text; double value; };
  // Hex texts are read as signed numbers: &HFFFF is 65535 - 65536 = -1 in 16 bits, &H10000 needs
  // 32 bits and stays 65536, and &HFFFFFFFF is -1 again. Leading zeros don't count towards the
  // width.
  for (Case c : {Case{"12", 12}, Case{"  -12  ", -12}, Case{"+7", 7}, Case{"2.5", 2.5}, Case{".5", 0.5},
                 Case{"5.", 5}, Case{"1e3", 1000}, Case{"1.5E-2", 0.015}, Case{"-4E+2", -400},
                 Case{"&H1F", 31}, Case{"&hff", 255}, Case{"&HFFFF", -1}, Case{"&H8000", -32768},
                 Case{"&H10000", 65536}, Case{"&HFFFFFFFF", -1}, Case{"&H0000000000FF", 255},
                 Case{"1e-400", 0}}) {
    EXPECT_EQ(rt::cDbl(QString::fromLatin1(c.text)), c.value) << c.text;
  }
  // The whole text must be a number, so a valid start such as "12abc" is not enough.
  for (const char* bad : {"", "   ", "abc", "12abc", "1e", "1e+", "1.2.3", ".", "-", "&H", "&HG", "1 2",
                          "nan", "inf", "1,5", "0x10"}) {
    EXPECT_EQ(errorOf([&] { rt::cDbl(QString::fromLatin1(bad)); }), rt::kTypeMismatch) << bad;
  }
  EXPECT_EQ(errorOf([] { rt::cDbl(QStringLiteral("1e400")); }), rt::kOverflow);
  // Nine hex digits are well formed but exceed 32 bits, hence overflow and not a type mismatch.
  EXPECT_EQ(errorOf([] { rt::cDbl(QStringLiteral("&H123456789")); }), rt::kOverflow);
}

TEST(RuntimeConvert, FromTextRoundsAndChecksRange) {
  EXPECT_EQ(rt::cInt(QStringLiteral("2.5")), 2);
  EXPECT_EQ(rt::cInt(QStringLiteral("3.5")), 4);
  EXPECT_EQ(rt::cInt(QStringLiteral("-2.5")), -2);
  EXPECT_EQ(rt::cInt(QStringLiteral("32767")), 32767);
  EXPECT_EQ(errorOf([] { rt::cInt(QStringLiteral("32768")); }), rt::kOverflow);
  EXPECT_EQ(rt::cLng(QStringLiteral("2147483647")), 2147483647);
  EXPECT_EQ(errorOf([] { rt::cLng(QStringLiteral("2147483648")); }), rt::kOverflow);
  EXPECT_EQ(rt::cSng(QStringLiteral("0.1")), 0.1f);
  // 1e39 is a valid double, but above the largest float of about 3.4e38.
  EXPECT_EQ(errorOf([] { rt::cSng(QStringLiteral("1e39")); }), rt::kOverflow);
  EXPECT_EQ(errorOf([] { rt::cInt(QStringLiteral("x")); }), rt::kTypeMismatch);
}

TEST(RuntimeConvert, FromTextUsesTheLocaleDecimalPoint) {
  // The guard needs a name: an unnamed temporary would restore the C locale before the next line
  // runs.
  LocaleGuard g(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(rt::cDbl(QStringLiteral("1,5")), 1.5);
  // The point is the German group separator; the text is refused, not read as 15.
  EXPECT_EQ(errorOf([] { rt::cDbl(QStringLiteral("1.5")); }), rt::kTypeMismatch);
}

TEST(RuntimeConvert, ValReadsTheLeadingNumber) {
  struct Case { const char* text; double value; };
  // Blanks are skipped even inside the number, so "2E 3" gives 2000. Reading stops at the first
  // character that doesn't fit, an exponent without digits is dropped ("1e+" gives 1), and a text
  // without a number gives 0.
  for (Case c : {Case{"  12abc", 12}, Case{"-3.5e2x", -350}, Case{"&H1F", 31}, Case{"", 0}, Case{"abc", 0},
                 Case{"1 2 3", 123}, Case{" \t\n42", 42}, Case{"- 7", -7}, Case{"1.2.3", 1.2},
                 Case{"1e", 1}, Case{"1e+", 1}, Case{"2E 3", 2000}, Case{"2e-1z", 0.2}, Case{".5", 0.5},
                 Case{"+.5x", 0.5}, Case{"1,5", 1}, Case{"12\r34", 12}, Case{"&HFFFF", -1},
                 Case{"&H 1 F", 31}, Case{"&H", 0}, Case{"&Hxyz", 0}, Case{"-", 0}, Case{".", 0},
                 Case{"0.000123e-2", 0.00000123}, Case{"1e-400", 0}}) {
    EXPECT_EQ(rt::val(QString::fromLatin1(c.text)), c.value) << c.text;
  }
  EXPECT_EQ(errorOf([] { rt::val(QStringLiteral("1e400")); }), rt::kOverflow);
  // The exponent itself is too large for a 64-bit integer; it must still count as huge, here and
  // with a minus sign below, where the result is 0.
  EXPECT_EQ(errorOf([] { rt::val(QStringLiteral("1e99999999999999999999")); }), rt::kOverflow);
  EXPECT_EQ(rt::val(QStringLiteral("1e-99999999999999999999")), 0);
  EXPECT_EQ(errorOf([] { rt::val(QStringLiteral("&H100000000")); }), rt::kOverflow);
}

TEST(RuntimeConvert, ValIgnoresTheLocale) {
  LocaleGuard g(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(rt::val(QStringLiteral("1.5")), 1.5);
  // The comma ends the number even under a German default, where cDbl reads 1.5 from the same
  // text.
  EXPECT_EQ(rt::val(QStringLiteral("1,5")), 1);
}
