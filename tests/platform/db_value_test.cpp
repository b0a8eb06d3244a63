// db::Value: conversions with their errors on Null, texts and range, and the
// order Sort uses.
#include <gtest/gtest.h>
#include "common/error_number.h"

#include "db/value.h"
#include "runtime/error.h"

namespace {

// Checks each conversion by its result or by the number of the error it raises, then the ordering
// used for sorting. On Null, text() gives an empty text where toString() raises 94, so the two are
// not interchangeable.
TEST(DbValue, NullConvertsOnlyToTheEmptyText) {
  const db::Value null;
  EXPECT_TRUE(null.isNull());
  EXPECT_EQ(null.text(), QString());
  EXPECT_FALSE(null.toVariant().isValid());
  EXPECT_EQ(errorNumberOf([&] { null.toInt(); }), 94);
  EXPECT_EQ(errorNumberOf([&] { null.toDouble(); }), 94);
  EXPECT_EQ(errorNumberOf([&] { null.toString(); }), 94);
  EXPECT_EQ(errorNumberOf([&] { null.toByteArray(); }), 94);
}

TEST(DbValue, NumericConversions) {
  EXPECT_EQ(db::Value("12").toInt(), 12);
  EXPECT_EQ(db::Value(2.5).toInt(), 2);  // half to even
  // Together with 2.5 giving 2, this rules out both truncation, which would give 3 here, and
  // rounding halves up, which would give 3 there.
  EXPECT_EQ(db::Value(3.5).toInt(), 4);
  EXPECT_EQ(db::Value(qint64(1) << 40).toLongLong(), qint64(1) << 40);
  EXPECT_DOUBLE_EQ(db::Value(7).toDouble(), 7.0);
  EXPECT_DOUBLE_EQ(db::Value(" 1.25 ").toDouble(), 1.25);
  // 2^40 is 1099511627776, past the 32-bit limit of 2147483647, though it fits toLongLong.
  EXPECT_EQ(errorNumberOf([] { db::Value(qint64(1) << 40).toInt(); }), rt::kOverflow);
  EXPECT_EQ(errorNumberOf([] { db::Value(1e300).toLongLong(); }), rt::kOverflow);
  EXPECT_EQ(errorNumberOf([] { db::Value("abc").toInt(); }), rt::kTypeMismatch);
  // Bytes that spell a digit are not parsed, unlike the text "12".
  EXPECT_EQ(errorNumberOf([] { db::Value(QByteArray("1")).toInt(); }), rt::kTypeMismatch);
}

TEST(DbValue, TextsAndBytes) {
  EXPECT_EQ(db::Value(42).toString(), QStringLiteral("42"));
  EXPECT_EQ(db::Value(0.1).toString(), QStringLiteral("0.1"));
  // A lone 0xE9 is not valid UTF-8 but still reads as U+00E9, while the way back writes two UTF-8
  // bytes.
  EXPECT_EQ(db::Value(QByteArray("\xe9", 1)).toString(), QString(QChar(0xe9)));
  EXPECT_EQ(db::Value(QStringLiteral("\u00e9")).toByteArray(), QByteArray("\xc3\xa9"));
  EXPECT_EQ(errorNumberOf([] { db::Value(5).toByteArray(); }), rt::kTypeMismatch);
}

TEST(DbValue, VariantsRoundTrip) {
  EXPECT_EQ(db::Value::fromVariant(QVariant(true)).toLongLong(), 1);
  EXPECT_EQ(db::Value::fromVariant(QVariant(3.5f)).type(), db::Value::Type::Double);
  EXPECT_EQ(db::Value::fromVariant(QVariant(QByteArray("x"))).type(), db::Value::Type::Blob);
  EXPECT_TRUE(db::Value::fromVariant(QVariant()).isNull());
  const db::Values values = db::toValues({QVariant(1), QVariant(QStringLiteral("a"))});
  // Asserted, because the next line would index past the end of a shorter list.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1], db::Value("a"));
}

TEST(DbValue, SortOrderIsNullNumbersTextsBlobs) {
  // "a", "B", "c" ascends only when case is ignored, since B (0x42) comes before a (0x61) by code.
  // Integers and doubles share one scale, so 1 sorts before 2.5.
  const db::Values ascending = {db::Value(), -3, 1, 2.5, "a", "B", "c", QByteArray("\x00", 1)};
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(db::compareForSort(ascending[i], ascending[i + 1]), 0) << i;
    EXPECT_GT(db::compareForSort(ascending[i + 1], ascending[i]), 0) << i;
  }
  EXPECT_EQ(db::compareForSort(db::Value("abc"), db::Value("ABC")), 0);
  EXPECT_EQ(db::compareForSort(db::Value(2), db::Value(2.0)), 0);
}

}  // namespace
