// Number texts in the locale, value conversions, bit tests, sorting, device
// time and the responsive wait.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "app/clock.h"
#include "dictionary/form_funcs_values.h"
#include "form_funcs_fakes.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "common/error_number.h"

using namespace FormFuncs;
using fftest::LocaleGuard;

namespace {

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return rt::naiveDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

}  // namespace

TEST(FormFuncsValues, StringToDoubleReadsNumbersAndGivesZeroOtherwise) {
  struct Case { const char* text; double value; };
  for (Case c : {Case{"", 0}, Case{"abc", 0}, Case{"1e400", 0}, Case{"-1e400", 0}, Case{"1.5", 1.5},
                 Case{" 2 ", 2}, Case{"-3e2", -300}, Case{"1,000.5", 1000.5}, Case{"12,345,678", 12345678},
                 Case{"1.2.3", 0}, Case{"1,5", 15}, Case{"&H10", 16}, Case{"NaN", 0}, Case{"5 6", 0}}) {
    EXPECT_EQ(StringToDouble(QString::fromLatin1(c.text)), c.value) << c.text;
  }
}

TEST(FormFuncsValues, StringToDoubleFollowsACommaDecimalSeparator) {
  LocaleGuard german(fftest::german());
  EXPECT_EQ(StringToDouble(QStringLiteral("1,5")), 1.5);
  EXPECT_EQ(StringToDouble(QStringLiteral("1.000,25")), 1000.25);
  EXPECT_EQ(StringToDouble(QStringLiteral("-2,5E1")), -25);
}

TEST(FormFuncsValues, FormatSingleAndDoubleRoundAndLayOut) {
  struct Case { const char* text; const char* single; const char* dbl; };
  for (Case c : {Case{"2", "2.0", "2.0"}, Case{"1.23456789", "1.2345679", "1.23456789"},
                 Case{"0.00000004", "0.0", "0.00000004"}, Case{"0.1", "0.1", "0.1"},
                 Case{"-2.5", "-2.5", "-2.5"}, Case{"-0.00000004", "0.0", "-0.00000004"},
                 Case{"NaN", "NaN", "NaN"}, Case{"abc", "abc", "abc"}, Case{"", "", ""},
                 Case{"1E+20", "100000000000000000000.0", "100000000000000000000.0"},
                 Case{"123456.7", "123456.7", "123456.7"}, Case{"0.9999999999", "1.0", "0.9999999999"}}) {
    EXPECT_EQ(FormatSingle(QString::fromLatin1(c.text)), QString::fromLatin1(c.single)) << c.text;
    EXPECT_EQ(FormatDouble(QString::fromLatin1(c.text)), QString::fromLatin1(c.dbl)) << c.text;
  }
}

TEST(FormFuncsValues, FormatSingleUsesTheLocaleDecimalSeparator) {
  LocaleGuard german(fftest::german());
  EXPECT_EQ(FormatSingle(QStringLiteral("2")), QStringLiteral("2,0"));
  EXPECT_EQ(FormatSingle(QStringLiteral("1,23456789")), QStringLiteral("1,2345679"));
  EXPECT_EQ(FormatDouble(QStringLiteral("0,1")), QStringLiteral("0,1"));
}

TEST(FormFuncsValues, DecimalRoundingTakesHalvesToEven) {
  // Exact binary halves, so the tie is real.
  struct Case { double in; int places; double out; };
  for (Case c : {Case{0.5, 0, 0}, Case{1.5, 0, 2}, Case{2.5, 0, 2}, Case{-2.5, 0, -2}, Case{0.125, 2, 0.12},
                 Case{0.375, 2, 0.38}, Case{9.5, 0, 10}, Case{0.25000001, 1, 0.3}, Case{99.96875, 4, 99.9688}}) {
    EXPECT_EQ(rt::roundToDecimals(c.in, c.places), c.out) << c.in << " " << c.places;
  }
}

TEST(FormFuncsValues, NumberOfDecimalPlacesFromTheWholePart) {
  struct Case { float value; qint16 places; };
  for (Case c : {Case{0, 7}, Case{0.5f, 7}, Case{-0.99f, 7}, Case{1, 6}, Case{9.99f, 6}, Case{10, 5},
                 Case{999.9f, 4}, Case{1000, 3}, Case{99999, 2}, Case{-123456.7f, 1}, Case{1000000, 0},
                 Case{3e9f, 0}, Case{std::numeric_limits<float>::infinity(), 0}}) {
    EXPECT_EQ(NumberOfDecimalPlaces(c.value), c.places) << c.value;
  }
}

TEST(FormFuncsValues, ANaNHasNoDecimalPlacesAndShowsNothing) {
  auto messages = fftest::recordMessages();
  EXPECT_EQ(NumberOfDecimalPlaces(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST(FormFuncsValues, ConvertKivDataAppliesTheConversionMethods) {
  auto messages = fftest::recordMessages();
  struct Case { const char* text; qint16 method; float value1; const char* result; };
  for (Case c : {Case{"50", 1, 8, "6.25"}, Case{"50", 2, 8, "6.250"}, Case{"50", 3, 8, "50"},
                 Case{"50", 0, 8, "50"}, Case{"abc", 1, 8, "abc"}, Case{"1", 1, 3, "0.3333333"},
                 Case{"1", 2, 3, "0.333"}, Case{"0.5", 2, 8, "0.063"}, Case{"-50", 2, 8, "-6.250"}}) {
    EXPECT_EQ(ConvertKivData(QString::fromLatin1(c.text), c.method, c.value1), QString::fromLatin1(c.result))
        << c.text << " " << c.method;
  }
  // A divisor of 0 converts nothing; a quotient beyond a single shows as
  // every float that is no number does. Neither shows a message.
  EXPECT_EQ(ConvertKivData(QStringLiteral("50"), 1, 0), QStringLiteral("50"));
  EXPECT_EQ(ConvertKivData(QStringLiteral("1e39"), 1, 2), QStringLiteral("NaN"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST(FormFuncsValues, ConvertKivDataInACommaLocale) {
  LocaleGuard german(fftest::german());
  EXPECT_EQ(ConvertKivData(QStringLiteral("50"), 1, 8), QStringLiteral("6,25"));
  EXPECT_EQ(ConvertKivData(QStringLiteral("12,5"), 2, 2), QStringLiteral("6,250"));
}

TEST(FormFuncsValues, IsBitSetOnSignedAndUnsignedPatterns) {
  struct Case { qint16 bit; double value; bool set; };
  for (Case c : {Case{0, 1, true}, Case{0, 2, false}, Case{31, 2147483648.0, true}, Case{32, 4294967295.0, false},
                 Case{32, 1, false}, Case{-1, 1, false}, Case{-1, 4294967295.0, false},
                 Case{31, 4294967295.0, true}, Case{31, 2147483647, false}, Case{31, -1, true}, Case{3, 7, false},
                 Case{2, 7, true}, Case{30, 1073741824, true}, Case{0, -2147483648.0, false}}) {
    EXPECT_EQ(IsBitSet(c.bit, c.value), c.set) << c.bit << " " << c.value;
  }
}

TEST(FormFuncsValues, IsBitSetPassesOnValuesBeyond32Bits) {
  EXPECT_EQ(errorOf([] { IsBitSet(33, 1); }), rt::kOverflow);
  EXPECT_EQ(errorOf([] { IsBitSet(0, 4294967296.0 * 2); }), rt::kOverflow);
  EXPECT_EQ(errorOf([] { IsBitSet(0, -2147483649.0); }), rt::kOverflow);
}

TEST(FormFuncsValues, SortArraySortsWholeNumbers) {
  struct Case { std::vector<double> in; std::vector<double> out; };
  const Case cases[] = {
      {{5}, {5}},
      {{3, 1, 2}, {1, 2, 3}},
      {{2, 2, 1}, {1, 2, 2}},
      {{}, {}},
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{4, 3, 2, 1}, {1, 2, 3, 4}},
      {{7, 7, 7}, {7, 7, 7}},
      {{9, -3, 0, 9, -3}, {-3, -3, 0, 9, 9}},
      {{2.6, 1}, {1, 3}},  // the largest is moved through the sort's temporaries and stored rounded
  };
  for (const Case& c : cases) {
    std::vector<double> v = c.in;
    SortArray(v);
    EXPECT_EQ(v, c.out);
  }
}

TEST(FormFuncsValues, SortArrayMatchesAReferenceSort) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> value(-50, 50);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> v(static_cast<std::size_t>(round % 37 + 1));
    for (double& x : v) x = value(random);
    std::vector<double> expected = v;
    std::sort(expected.begin(), expected.end());
    SortArray(v);
    ASSERT_EQ(v, expected) << "round " << round;
  }
}

TEST(FormFuncsValues, QuickSortRangeRefusesARangeOutsideTheList) {
  std::vector<double> v{3, 1, 2};
  EXPECT_EQ(errorOf([&] { QuickSortRange(v, 0, 3); }), rt::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { QuickSortRange(v, -1, 2); }), rt::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { QuickSortRange(v, 2, 2); }), std::nullopt);
}

TEST(FormFuncsValues, SecondsSince1970BothWays) {
  struct Case { qint32 seconds; QDateTime date; };
  for (const Case& c : {Case{0, at(1970, 1, 1)}, Case{86400, at(1970, 1, 2)}, Case{60, at(1970, 1, 1, 0, 1)},
                        Case{1704164645, at(2024, 1, 2, 3, 4, 5)},
                        Case{2147483647, at(2038, 1, 19, 3, 14, 7)}}) {
    EXPECT_EQ(ConvertSecondsSince1970ToDate(c.seconds), c.date) << c.seconds;
    EXPECT_EQ(ConvertDateToSecondsSince1970(c.date), c.seconds) << c.seconds;
  }
  EXPECT_EQ(ConvertSecondsSince1970ToDate(-86400), at(1969, 12, 31));
}

TEST(FormFuncsValues, DatesBefore1970AndAfter2038GiveZeroAndOnlyTheThrowingFormSaysWhy) {
  auto messages = fftest::recordMessages();
  EXPECT_EQ(ConvertDateToSecondsSince1970(at(1969, 12, 31, 23, 59, 59)), 0);
  EXPECT_EQ(ConvertDateToSecondsSince1970(at(1969, 1, 1)), 0);
  EXPECT_EQ(ConvertDateToSecondsSince1970(at(2038, 1, 19, 3, 14, 8)), 0);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(errorOf([] { DateToSecondsSince1970OrThrow(at(2040, 1, 1)); }), rt::kOverflow);
}

TEST(FormFuncsValues, SecondsIgnoreTheDatesTimeSpec) {
  // A local date is taken by its fields as they stand: no time zone is applied.
  const QDateTime local(QDate(1970, 1, 2), QTime(0, 0), Qt::LocalTime);
  EXPECT_EQ(ConvertDateToSecondsSince1970(local), 86400);
}

TEST(FormFuncsValues, DelayZeroRunsTheEventLoopOnce) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  Delay(0);
  EXPECT_TRUE(ran);
}

TEST(FormFuncsValues, DelayEndsAfterTheTimeAcrossTheTickCountersWrap) {
  // Move program time to just before the tick counter returns to 0.
  const quint32 tick = app::tickCount();
  app::advance(static_cast<qint64>(0xFFFFFFFFu - tick) - 20);
  const qint64 start = app::msecs();
  Delay(100);
  EXPECT_GE(app::msecs() - start, 100);
  EXPECT_LT(app::tickCount(), 0x80000000u);  // the counter did wrap
}
