// The one place a parameter's number becomes its shown text: scaled first,
// then laid out with its type's decimals, once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dictionary/shown_value.h"
#include "form_funcs_fakes.h"

namespace {

// Checks how a number becomes the text on the screen, by two ways that have to agree: shownNumber
// takes a Field with its typed value, and shownNumberText takes a number already kept as text.
// Both divide by the scaling's divisor first and lay out the decimals afterwards. They differ for
// input that is no number: the first returns nothing, the second hands the text back unchanged.
ValueType typeOf(qint16 code) { return ValueType::ofCode(code, -1); }

// Without a third argument the field is unscaled.
Field field(qint16 code, ParameterValue value, FieldScaling scaling = {}) {
  FieldFacts facts;
  facts.type = typeOf(code);
  facts.scaling = scaling;
  return Field({103, 1, 21}, facts, std::move(value));
}

TEST(ShownValue, NumbersAreScaledThenLaidOutOnce) {
  struct Case {
    const char* what;
    Field field;
    const char* text;
    double number;
  };
  const ParameterValue fl = ParameterValue(typeOf(kDataTypeFL), 0.0f);
  const auto single = [](float v) { return ParameterValue(typeOf(kDataTypeFL), v); };
  const auto whole = [](qint16 code, qint64 v) { return ParameterValue(typeOf(code), v); };
  // Method 1 divides, 50 / 8 = 6.25; method 2 divides too but gives a whole-number type three
  // decimals, -6.250, and leaves a single with its usual 6.25. 3e38 / 0.001 is more than a single
  // holds, so the text is NaN and the number 0.
  const Case cases[] = {
      {"a single at its 7 digits", field(kDataTypeFL, single(1.23456789f)), "1.234568", 1.234568},
      {"a whole single shows a decimal", field(kDataTypeFL, single(2.0f)), "2.0", 2},
      {"a tiny single is 0 at 7 decimals", field(kDataTypeFL, single(1e-9f)), "0.0", 1e-9},
      // Scaled before its decimals are cut: 0.00000015 / 0.1 is 0.0000015,
      // where cutting first would have shown 0.000002.
      {"a scaled single, scaling first", field(kDataTypeFL, single(0.00000015f), {1, 0.1f, 0}), "0.0000015",
       0.0000015},
      {"method 1 on a whole number", field(kDataTypeUINT16, whole(kDataTypeUINT16, 50), {1, 8, 0}), "6.25", 6.25},
      {"method 2 on a whole number", field(kDataTypeINT16, whole(kDataTypeINT16, -50), {2, 8, 0}), "-6.250", -6.25},
      {"method 2 on a single", field(kDataTypeFL, single(50), {2, 8, 0}), "6.25", 6.25},
      {"an unscaled whole number", field(kDataTypeINT32, whole(kDataTypeINT32, -2147483648LL)), "-2147483648",
       -2147483648.0},
      {"a divisor of 0 converts nothing", field(kDataTypeUINT8, whole(kDataTypeUINT8, 7), {1, 0, 0}), "7", 7},
      {"a quotient beyond a single", field(kDataTypeFL, single(3e38f), {1, 0.001f, 0}), "NaN", 0},
      {"a double at 15 decimals", field(kDataTypeDOUBLE, ParameterValue(typeOf(kDataTypeDOUBLE), 0.1)), "0.1", 0.1},
      {"zero", field(kDataTypeFL, fl), "0.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<ShownNumber> shown = shownNumber(c.field);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, QString::fromLatin1(c.text));
    // The margin grows with the number, about the precision of a single, and stays near 1e-12
    // close to zero. The tiny single must therefore keep its 1e-9 although its text is "0.0".
    EXPECT_NEAR(shown->number, c.number, 1e-12 + std::abs(c.number) * 1e-7);
  }
}

TEST(ShownValue, ValuesThatAreNoNumberAreLeftToTheirOwnText) {
  const auto none = [](qint16 code, ParameterValue value) { return !shownNumber(field(code, std::move(value))); };
  // TIME is held as a whole number but is shown as a date, so it must not come out as 86400.
  EXPECT_TRUE(none(kDataTypeTIME, ParameterValue(typeOf(kDataTypeTIME), qint64(86400))));
  EXPECT_TRUE(none(kDataTypeFL, ParameterValue(typeOf(kDataTypeFL), std::numeric_limits<float>::quiet_NaN())));
  // A value held as text gives nothing, even when it reads as a number.
  EXPECT_TRUE(none(kDataTypeFL, ParameterValue::text(QStringLiteral("1.5"))));
  EXPECT_TRUE(none(kDataTypeFL, ParameterValue::readFailed()));
}

TEST(ShownValue, ANumberKeptAsTextTakesTheSameWay) {
  struct Case {
    const char* text;
    FieldScaling scaling;
    qint16 type;
    const char* shown;
  };
  // The text is not rounded to its type before the division: 12.5 / 2 gives 6.250 for an INT16.
  // "1.23456789" keeps seven decimals here, where a held single shows 1.234568.
  for (const Case& c : {Case{"50", {1, 8, 0}, kDataTypeUINT16, "6.25"}, Case{"1.23456789", {}, kDataTypeFL, "1.2345679"},
                        Case{"12.5", {2, 2, 0}, kDataTypeINT16, "6.250"}, Case{"abc", {1, 8, 0}, kDataTypeFL, "abc"},
                        Case{"Manual", {}, kDataTypeFL, "Manual"}, Case{"5", {}, kDataTypeDOUBLE, "5.0"}}) {
    EXPECT_EQ(shownNumberText(QString::fromLatin1(c.text), c.scaling, c.type), QString::fromLatin1(c.shown)) << c.text;
  }
}

TEST(ShownValue, TheLocaleGivesTheDecimalSeparator) {
  fftest::LocaleGuard german(fftest::german());
  EXPECT_EQ(shownNumber(field(kDataTypeFL, ParameterValue(typeOf(kDataTypeFL), 6.25f)))->text, QStringLiteral("6,25"));
  // The comma is understood on the way in as well: 12.5 / 2 is 6.25, shown with three decimals.
  EXPECT_EQ(shownNumberText(QStringLiteral("12,5"), {2, 2, 0}, kDataTypeINT16), QStringLiteral("6,250"));
}

}  // namespace
