// Number and date patterns, decimal rounding, numeric texts in the locale,
// calendar composition and the reading of date texts.
#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>

#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"

namespace {

// Sets the process-wide default locale until the end of the scope, also when a failed ASSERT
// returns early. It puts back the C locale and not the earlier default, so a guard inside another
// would leave C for the rest of the outer scope.
struct LocaleGuard {
  explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
  ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

// Goes through rt::naiveDateTime, so the time zone handling of expected values is the runtime's
// and not chosen here.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return rt::naiveDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

}  // namespace

TEST(RuntimeFormat, NumberPatterns) {
  struct Case { double value; const char* pattern; const char* text; };
  // Exact halves show the direction of rounding: 0.0625 is 1/16 and gives 0.063, away from zero,
  // where roundToDecimals gives 0.062. A value that rounds to zero loses its sign, and a '0'
  // forces a digit where '#' leaves it out, as 0.5 with "#.00" gives ".50".
  for (Case c : {Case{2, "0.0######", "2.0"}, Case{6.25, "0.000", "6.250"}, Case{0.0625, "0.000", "0.063"},
                 Case{-0.0625, "0.000", "-0.063"}, Case{-0.0004, "0.000", "0.000"}, Case{0.5, "0", "1"},
                 Case{2.5, "0", "3"}, Case{1234.5678, "0.00", "1234.57"}, Case{0.5, "#.00", ".50"},
                 Case{7, "000", "007"}, Case{123456.7, "0.0##############", "123456.7"},
                 Case{9.9999, "0.00", "10.00"}, Case{1e20, "0.0", "100000000000000000000.0"},
                 Case{5, "0.#", "5."}}) {
    EXPECT_EQ(rt::formatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
        << c.value << " " << c.pattern;
  }
  EXPECT_THROW(rt::formatNumber(1, QStringLiteral("0.0%")), rt::Error);
  // Set after the table, whose texts expect a point. The pattern is still written with a point
  // here, and just the result takes the comma.
  LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(rt::formatNumber(1234.5, QStringLiteral("0.00")), QStringLiteral("1234,50"));
}

TEST(RuntimeFormat, RoundingToDecimalPlacesTakesHalvesToEven) {
  // 62.5 and 63.5 thousandths lie halfway: the first goes down to the even 62, the second up to
  // the even 64.
  EXPECT_EQ(rt::roundToDecimals(0.0625, 3), 0.062);
  EXPECT_EQ(rt::roundToDecimals(0.0635, 3), 0.064);
  EXPECT_EQ(rt::roundToDecimals(-0.0625, 3), -0.062);
  EXPECT_EQ(rt::roundToDecimals(1.23456789, 7), 1.2345679);
  EXPECT_EQ(rt::roundToDecimals(1e300, 7), 1e300);
  EXPECT_TRUE(std::isnan(rt::roundToDecimals(std::numeric_limits<double>::quiet_NaN(), 2)));
  EXPECT_THROW(rt::roundToDecimals(1, 31), rt::Error);
}

TEST(RuntimeFormat, NumericTextsInTheLocale) {
  struct Case { const char* text; bool numeric; double value; };
  // A group separator needs digits on both sides, and a text whose value overflows, 1e999, counts
  // as not numeric instead of as infinity.
  for (Case c : {Case{"1,234.5", true, 1234.5}, Case{" -7 ", true, -7}, Case{"1e3", true, 1000},
                 Case{",5", false, 0}, Case{"5,", false, 0}, Case{"1.2e", false, 0}, Case{"1e999", false, 0},
                 Case{"&HFF", true, 255}, Case{"", false, 0}}) {
    double value = 0;
    EXPECT_EQ(rt::isNumeric(QString::fromLatin1(c.text), &value), c.numeric) << c.text;
    if (c.numeric) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
  double value = 0;
  EXPECT_TRUE(rt::isNumeric(QStringLiteral("1.234,5"), &value));
  EXPECT_EQ(value, 1234.5);
  EXPECT_FALSE(rt::isNumeric(QStringLiteral("1,2,3")));
}

TEST(RuntimeFormat, DatePatterns) {
  const QDateTime t = at(2024, 1, 2, 3, 4, 5);
  EXPECT_EQ(rt::formatDateTime(t, QStringLiteral("mm/dd/yyyy hh:nn:ss")), QStringLiteral("01/02/2024 03:04:05"));
  // Straight after the hour mm means minutes: the text is 3:04, where the month would give 3:01.
  EXPECT_EQ(rt::formatDateTime(t, QStringLiteral("m/d/yy h:mm")), QStringLiteral("1/2/24 3:04"));
  EXPECT_EQ(rt::formatDateTime(at(2024, 12, 31, 23, 59, 58), QStringLiteral("yyyy-mm-dd hh:nn:ss")),
            QStringLiteral("2024-12-31 23:59:58"));
  LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
  // The slash stands for the locale's date separator, while the order stays the pattern's: 01.02
  // is still January 2.
  EXPECT_EQ(rt::formatDateTime(t, QStringLiteral("mm/dd/yyyy hh:nn:ss")), QStringLiteral("01.02.2024 03:04:05"));
}

TEST(RuntimeFormat, CalendarCompositionCarries) {
  struct Case { int y, m, d; QDate date; };
  // Two-digit years split between 29 and 30. For 255, 255, 255 the 254 months after January 255
  // lead to March 276, and the 254 days after March 1 to November 10.
  for (const Case& c : {Case{24, 1, 2, QDate(2024, 1, 2)}, Case{29, 1, 1, QDate(2029, 1, 1)},
                        Case{30, 1, 1, QDate(1930, 1, 1)}, Case{2023, 13, 2, QDate(2024, 1, 2)},
                        Case{2024, 2, 30, QDate(2024, 3, 1)}, Case{2024, 0, 1, QDate(2023, 12, 1)},
                        Case{2024, 1, 0, QDate(2023, 12, 31)}, Case{255, 255, 255, QDate(276, 11, 10)}}) {
    EXPECT_EQ(rt::dateSerial(c.y, c.m, c.d), c.date) << c.y << "-" << c.m << "-" << c.d;
  }
  EXPECT_EQ(rt::dateFromSecondsSince1970(-1), at(1969, 12, 31, 23, 59, 59));
  EXPECT_EQ(rt::secondsSince1970(at(1969, 12, 31, 23, 59, 59)), -1);
}

TEST(RuntimeFormat, ReadsDateTexts) {
  struct Case { const char* text; bool ok; QDateTime value; };
  for (const Case& c : {Case{"01/02/2024", true, at(2024, 1, 2)},
                        Case{" 1/2/24 3:04:05 PM ", true, at(2024, 1, 2, 15, 4, 5)},
                        Case{"1/2/2024 12:00 AM", true, at(2024, 1, 2)},
                        Case{"2024-01-02 03:04", true, at(2024, 1, 2, 3, 4)},
                        Case{"13/01/2024", false, {}},  // the C locale reads month first only
                        Case{"02/30/2024", false, {}}, Case{"1/2", false, {}}, Case{"86400", false, {}},
                        Case{"1/2/2024 25:00", false, {}}, Case{"1/2/2024 13:00 PM", false, {}},
                        Case{"", false, {}}, Case{"a/b/c", false, {}}}) {
    QDateTime value;
    EXPECT_EQ(rt::parseDateTime(QString::fromLatin1(c.text), value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(RuntimeFormat, DateOrderOfTheLocaleOrTheProgram) {
  LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
  QDateTime value;
  ASSERT_TRUE(rt::parseDateTime(QStringLiteral("01.02.2024"), value));
  EXPECT_EQ(value, at(2024, 2, 1));
  ASSERT_TRUE(rt::parseDateTime(QStringLiteral("01.02.2024"), value, rt::DateOrder::MonthDayYear));
  EXPECT_EQ(value, at(2024, 1, 2));
  // 13 cannot be a month, so the day-first reading is taken although the caller asked for month
  // first; under the C locale the table above refuses 13/01/2024.
  ASSERT_TRUE(rt::parseDateTime(QStringLiteral("13.01.2024 10:30"), value, rt::DateOrder::MonthDayYear));
  EXPECT_EQ(value, at(2024, 1, 13, 10, 30));
}
