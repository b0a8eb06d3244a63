// Find and Filter criteria: each operator, AND before OR, quotes, LIKE
// wildcards, Null, numbers against texts, and malformed criteria.
#include <gtest/gtest.h>

#include "db/criterion.h"
#include "db/errors.h"
#include "runtime/error.h"

namespace {

// Checks db::Criterion as a function of a text and one row: parse() binds a criterion to a list of
// field names, and matches() judges a row whose values stand in the same order, so no database is
// opened. Tables of cases run through two test bodies, one comparing the verdict with an expected
// one and one demanding a refusal. kFields and kRow are parallel lists: a field added to one needs
// a value at the same place in the other.
const QStringList kFields = {"PointType", "Parameter", "Name", "Flag", "Ratio", "Code", "Tag", "Data"};

// PointType 5, Parameter 7, Name "Meter 'A'", Flag Null, Ratio 2.5, Code "12" (a text), Tag "Tank 3", Data a blob.
const db::Values kRow = {5, 7, "Meter 'A'", db::Value(), 2.5, "12", "Tank 3", QByteArray("\x01\x02", 2)};

// Holds only a pointer to the text, so the criterion must be a string literal or something else
// that outlives the run.
struct Case {
  const char* criterion;
  bool matches;
};

class DbCriterion : public ::testing::TestWithParam<Case> {};

// The text is streamed on failure because the verdicts alone would not show which criterion went
// wrong.
TEST_P(DbCriterion, MatchesTheRowAsExpected) {
  const Case& c = GetParam();
  EXPECT_EQ(db::Criterion::parse(QString::fromUtf8(c.criterion), kFields).matches(kRow), c.matches) << c.criterion;
}

// Field names are found without regard to case, and 5.0 equals the integer 5. A sign belongs to
// the number: 2.5 > -1000 holds, while Ratio = -2.5 does not.
INSTANTIATE_TEST_SUITE_P(
    DbOperators, DbCriterion,
    ::testing::Values(Case{"PointType = 5", true}, Case{"pointtype=5", true}, Case{"[PointType]=5", true},
                      Case{"PointType = 5.0", true}, Case{"PointType <> 5", false}, Case{"PointType <> 4", true},
                      Case{"PointType < 6", true}, Case{"PointType < 5", false}, Case{"PointType <= 5", true},
                      Case{"PointType > 5", false}, Case{"PointType > 4.5", true}, Case{"PointType >= 5", true},
                      Case{"PointType >= 6", false}, Case{"Ratio = 2.5", true}, Case{"Ratio > -1e3", true},
                      Case{"Ratio = -2.5", false}, Case{"  ( ( PointType = 5 ) )  ", true}));

// The fifth case rules out plain left-to-right reading: T OR (F AND F) is true, but (T OR F) AND F
// would be false, as the sixth case with its brackets shows.
INSTANTIATE_TEST_SUITE_P(
    DbAndOr, DbCriterion,
    ::testing::Values(Case{"Parameter >= 3 AND Parameter <= 9", true}, Case{"Parameter >= 8 AND Parameter <= 9", false},
                      Case{"PointType = 1 or PointType = 5", true},
                      // AND binds tighter than OR: F AND F OR T is true; T OR F AND F is true.
                      Case{"PointType = 1 AND Parameter = 1 OR Parameter = 7", true},
                      Case{"PointType = 5 OR Parameter = 1 AND Name = 'x'", true},
                      Case{"(PointType = 5 OR Parameter = 1) AND Name = 'x'", false},
                      Case{"(PointType = 1) OR (Parameter = 7)", true}));

// A doubled quote inside a text stands for one quote, so 'Meter ''A''' is Meter 'A'. Comparison
// ignores case, a longer text sorts after its own beginning, and a trailing space counts.
INSTANTIATE_TEST_SUITE_P(
    DbTexts, DbCriterion,
    ::testing::Values(Case{"Name = 'Meter ''A'''", true}, Case{"Name = 'METER ''a'''", true},
                      Case{"Name = 'Meter A'", false}, Case{"Name > 'Meter'", true}, Case{"Name < 'meter b'", true},
                      Case{"[Tag]='Direct Connect'", false}, Case{"Tag = 'Tank 3 '", false}));

// Both * and % stand for a run of characters, and a pattern without them must equal the whole
// text. The question mark is no wildcard, or 'Tank?3' would match Tank 3. Null matches no pattern,
// not even '*'.
INSTANTIATE_TEST_SUITE_P(
    DbLike, DbCriterion,
    ::testing::Values(Case{"Tag LIKE 'Tank*'", true}, Case{"Tag like 'tank%'", true}, Case{"Tag LIKE '*3'", true},
                      Case{"Tag LIKE 'T*k*3'", true}, Case{"Tag LIKE '*'", true}, Case{"Tag LIKE 'Tank'", false},
                      Case{"Tag LIKE '*x*'", false}, Case{"Tag LIKE 'Tank?3'", false},
                      Case{"Name LIKE '*''A'''", true}, Case{"PointType LIKE '5'", true}, Case{"Flag LIKE '*'", false}));

// Comparing with the word Null tests for Null, but comparing a Null field with a number is false
// for = and <> alike, so <> must not be built as the negation of =.
INSTANTIATE_TEST_SUITE_P(
    DbNull, DbCriterion,
    ::testing::Values(Case{"Flag = Null", true}, Case{"Flag IS NULL", true}, Case{"Flag is not null", false},
                      Case{"Flag <> Null", false}, Case{"Name IS NULL", false}, Case{"Name <> Null", true},
                      Case{"Flag = 0", false}, Case{"Flag <> 0", false}, Case{"Flag < 1", false}));

// Texts that read as numbers compare as numbers: 5 < '10' holds, though "5" sorts after "10" as
// text. Tank 3 is no number and so differs from 5, while a blob satisfies neither = nor <>.
INSTANTIATE_TEST_SUITE_P(
    DbNumbersAndTexts, DbCriterion,
    ::testing::Values(Case{"Code = 12", true}, Case{"Code > 9", true},  // as numbers, not "12" < "9"
                      Case{"PointType = '5'", true}, Case{"PointType < '10'", true},
                      Case{"Tag <> 5", true}, Case{"Data = 1", false}, Case{"Data <> 1", false}));

// Only parse() is called, so the name must be resolved there and not at the first row matched.
TEST(DbCriterionFields, UnknownFieldIsItemNotFound) {
  try {
    db::Criterion::parse(QStringLiteral("Nope = 1"), kFields);
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), db::kErrItemNotFound);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Nope")));
  }
}

TEST(DbCriterionFields, BracketsHoldAnyName) {
  const QStringList fields = {"Tx Delay", "Key-Off"};
  const db::Values row = {10, 20};
  EXPECT_TRUE(db::Criterion::parse(QStringLiteral("[Tx Delay] = 10 AND [key-off] > 15"), fields).matches(row));
}

class DbCriterionMalformed : public ::testing::TestWithParam<const char*> {};

// A criterion that parses and fails only when matched would count as accepted here.
TEST_P(DbCriterionMalformed, ThrowsInvalidArgument) {
  try {
    db::Criterion::parse(QString::fromUtf8(GetParam()), kFields);
    FAIL() << "accepted: " << GetParam();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), db::kErrInvalidArgument) << GetParam();
    EXPECT_TRUE(e.description().contains(QStringLiteral("Malformed criterion"))) << e.what();
  }
}

// The field names are valid in nearly all of these, so the syntax is what gets refused. Null is
// allowed after = and <> but not after <, and LIKE needs a quoted text.
INSTANTIATE_TEST_SUITE_P(DbTexts, DbCriterionMalformed,
                         ::testing::Values("", "   ", "PointType", "PointType =", "PointType = 'abc", "PointType 5",
                                           "= 5", "(PointType = 5", "PointType = 5)", "PointType = 5 AND",
                                           "PointType < Null", "Tag LIKE 5", "[PointType = 5", "PointType = 5 5",
                                           "PointType == 5", "PointType = #1/1/2000#", "PointType = 5 XOR Ratio = 1",
                                           "PointType = 1.2.3", "PointType = --5", "PointType = 5x", "Flag IS 0",
                                           "[] = 1", "PointType != 5"));

TEST(DbCriterionMessage, NamesThePlaceOfTheFault) {
  try {
    // The text is 17 characters long, so position 18, counted from 1, is the place just past its
    // end where an operand was expected.
    db::Criterion::parse(QStringLiteral("PointType = 5 AND"), kFields);
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_TRUE(e.description().contains(QStringLiteral("position 18"))) << e.what();
  }
}

}  // namespace
