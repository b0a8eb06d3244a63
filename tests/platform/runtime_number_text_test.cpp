// The general number text of single- and double-precision values.
#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/number_text.h"

TEST(RuntimeNumberText, SingleAndDoubleTexts) {
  struct Case { double value; int digits; const char* text; };
  // Here digits counts significant digits. The exponent form takes over when the rounded value
  // needs more places before the point than that, or lies below 0.0001: at 7 digits 1234567 stays
  // plain and 12345678 becomes 1.234568E+07. Since the form is chosen after rounding, 9999999.5
  // becomes 1E+07 and not 10000000.
  const Case cases[] = {
      {1, 7, "1"},
      {0.1, 7, "0.1"},
      {-0.1, 7, "-0.1"},
      {123456.7, 7, "123456.7"},
      {12345678, 7, "1.234568E+07"},
      {-12345678, 7, "-1.234568E+07"},
      {1234567, 7, "1234567"},
      {9999999.5, 7, "1E+07"},    // rounding carries into the exponent
      {999999.96, 7, "1000000"},
      {1e15, 15, "1E+15"},
      {1e14, 15, "100000000000000"},
      {123456789012345678.0, 15, "1.23456789012346E+17"},
      {1e-5, 7, "1E-05"},
      {-1e-5, 15, "-1E-05"},
      {0.0001, 7, "0.0001"},
      {0.00012345678, 7, "0.0001234568"},
      {0.000012345678, 7, "1.234568E-05"},
      {1.5e300, 15, "1.5E+300"},
      {4.9e-324, 15, "4.94065645841247E-324"},
      {0.0, 7, "0"},
      {-0.0, 15, "0"},
      {100, 7, "100"},
      {1.0 / 3.0, 15, "0.333333333333333"},
      {2.0 / 3.0, 7, "0.6666667"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::generalNumberText(c.value, c.digits), QLatin1String(c.text)) << c.text;
}

TEST(RuntimeNumberText, Wrappers) {
  EXPECT_EQ(rt::singleText(0.1f), QStringLiteral("0.1"));  // not 0.100000001490116
  EXPECT_EQ(rt::singleText(123456.7f), QStringLiteral("123456.7"));
  EXPECT_EQ(rt::singleText(1e-45f), QStringLiteral("1.401298E-45"));  // smallest denormal
  EXPECT_EQ(rt::doubleText(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(rt::doubleText(-2.5), QStringLiteral("-2.5"));
}

TEST(RuntimeNumberText, NotNumbersAndBadDigits) {
  EXPECT_EQ(rt::doubleText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NaN"));
  EXPECT_EQ(rt::doubleText(std::numeric_limits<double>::infinity()), QStringLiteral("Infinity"));
  EXPECT_EQ(rt::singleText(-std::numeric_limits<float>::infinity()), QStringLiteral("-Infinity"));
  // Digit counts of 0 and 18 are refused; 17 already tell any two doubles apart.
  EXPECT_THROW(rt::generalNumberText(1, 0), rt::Error);
  EXPECT_THROW(rt::generalNumberText(1, 18), rt::Error);
}

TEST(RuntimeNumberText, UsesTheLocaleDecimalPoint) {
  // cDbl has to run while the German locale is set, because the text it reads holds a comma; the
  // checks wait until C is back as the default for later tests.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString plain = rt::generalNumberText(-123456.7, 7);
  const QString exponent = rt::generalNumberText(1.5e-7, 7);
  const double back = rt::cDbl(plain);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(plain, QStringLiteral("-123456,7"));
  EXPECT_EQ(exponent, QStringLiteral("1,5E-07"));
  EXPECT_EQ(back, -123456.7);
}

// Reading a text back gives the same value at that precision: the text of the
// value read back is the text itself.
TEST(RuntimeNumberText, ReadsBackAtItsPrecision) {
  // The fixed seed gives the same 20000 bit patterns in each run; they spread over the whole
  // exponent range, and NaN and the infinities are passed over below.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    float f;
    const auto bits32 = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &bits32, sizeof f);
    if (std::isfinite(d)) {
      const QString t = rt::doubleText(d);
      // Texts are compared, not values: 15 digits do not identify a double, so 1.0 / 3.0 reads
      // back from 0.333333333333333 as a slightly smaller number.
      EXPECT_EQ(rt::doubleText(rt::cDbl(t)), t);
    }
    if (std::isfinite(f)) {
      const QString t = rt::singleText(f);
      EXPECT_EQ(rt::singleText(rt::cSng(t)), t);
    }
  }
}
