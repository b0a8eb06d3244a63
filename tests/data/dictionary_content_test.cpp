// The dictionary kiv.mdb as the build makes it: every device type with its
// dictionary versions, links that name versions of their own device type,
// parameters with a data type and length, one definition per device type,
// complete point parameter lists, and the rows the program relies on by
// number (the type-6 link rows, the type-10 point types, the identification
// and clock parameters).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/test_databases.h"
#include "sqlite_test_db.h"

namespace {

// GoogleTest makes a new object for each test, so each one opens the built kiv.mdb for itself. The
// tests here only read it; one that has to write opens a copy of its own.
class Dictionary : public ::testing::Test {
 protected:
  Dictionary() : db_(testdb::builtDatabase(QStringLiteral("kiv.mdb"))) {}
  // The check is here and not in the constructor because ASSERT_TRUE leaves its function by a
  // return, which a constructor does not allow. When it fails, the test body is not run.
  void SetUp() override { ASSERT_TRUE(db_.ok()) << db_.error().toStdString(); }
  // Gives the result as text, so counts are compared with "0" or turned into numbers by the
  // caller. The values are bound to the "?" marks in order.
  QString value(const char* sql, const QVariantList& values = {}) { return db_.value(QString::fromUtf8(sql), values); }
  QVector<QStringList> rows(const char* sql, const QVariantList& values = {}) {
    return db_.rows(QString::fromUtf8(sql), values);
  }
  TestDb db_;
};

// Checks each listed type for its name and at least two versions.
TEST_F(Dictionary, KnowsEveryDeviceTypeWithItsName) {
  const std::pair<int, const char*> types[] = {
      {2, "Marlix 452"}, {3, "Kiv610"},     {4, "Marlix 523"}, {5, "Marlix 524"},    {6, "Kiv960"},
      {8, "Marlix 233/234"}, {10, "Marlix 237"}, {11, "PV4400"}, {12, "Lattor DR"}, {13, "Lattor LPP"},
      {15, "Kiv960L"},   {16, "Marlix 452 MC"}, {18, "Kiv610 MC"}};
  for (const auto& [code, name] : types) {
    EXPECT_EQ(value("SELECT KivDescription FROM tKivTypes WHERE KivTypeID = ?", {code}), QString::fromUtf8(name)) << code;
    EXPECT_GE(value("SELECT count(*) FROM tKivVersion WHERE KivTypeID = ?", {code}).toInt(), 2) << code;
    // Every dictionary version is its own alias, so a device reporting it maps without a warning.
    EXPECT_EQ(value("SELECT count(*) FROM tKivVersion v WHERE v.KivTypeID = ? AND NOT EXISTS (SELECT 1 FROM "
                    "tKivVersionAll a WHERE a.KivVersionID = v.KivVersionID AND a.Version = v.Version)",
                    {code}),
              QStringLiteral("0"))
        << code;
  }
  // Closes the list from the other side: a type added to the database but not to the thirteen
  // above fails here.
  EXPECT_EQ(value("SELECT count(*) FROM tKivTypes"), QStringLiteral("13"));
}

TEST_F(Dictionary, TheVersionsTheProgramGatesOnExist) {
  // Type and version are joined into one text, so a single comparison shows that version 83 is
  // 3.00 and belongs to type 6.
  EXPECT_EQ(value("SELECT KivTypeID || ' ' || Version FROM tKivVersion WHERE KivVersionID = 83"),
            QStringLiteral("6 3.00"));
  const QString v81 = value("SELECT Version FROM tKivVersion WHERE KivVersionID = 81 AND KivTypeID = 6");
  ASSERT_FALSE(v81.isEmpty());
  // The two are compared as texts, character by character, which agrees with the order of the
  // numbers only while the digits before the point are equally many: "10.00" would lie below
  // "3.00".
  EXPECT_LT(v81, QStringLiteral("3.00")) << "version 81 lies below 3.00 in text order";
  for (const char* v : {"1.30", "1.90"}) {
    EXPECT_EQ(value("SELECT count(*) FROM tKivVersion WHERE KivTypeID = 10 AND Version = ?", {QString::fromLatin1(v)}),
              QStringLiteral("1"))
        << v;
  }
  // Follows the alias to the dictionary version it stands for. Both sides are put in upper case,
  // so the alias is found whether it is stored as 1.00m or 1.00M.
  EXPECT_EQ(value("SELECT v.Version FROM tKivVersionAll a JOIN tKivVersion v ON v.KivVersionID = a.KivVersionID "
                  "WHERE a.KivTypeID = 10 AND upper(a.Version) = upper('1.00M')"),
            QStringLiteral("1.00"))
      << "a Measurement Canada device of type 10 is looked up as 1.00m";
}

TEST_F(Dictionary, TheTwoRewrittenLinkRowsBelongToType6) {
  const auto links = rows("SELECT LinkParameterKivTypeVersionID, KivTypeID, KivVersionID FROM "
                          "tLinkParameterKivTypeVersion WHERE LinkParameterKivTypeVersionID BETWEEN 19467 AND 19468 "
                          "ORDER BY 1");
  ASSERT_EQ(links.size(), 2);
  for (const QStringList& l : links) {
    EXPECT_EQ(l[1], QStringLiteral("6"));
    // Either version is right, as the program moves these two rows between 81 and 83.
    EXPECT_TRUE(l[2] == QLatin1String("81") || l[2] == QLatin1String("83")) << l[2].toStdString();
  }
}

TEST_F(Dictionary, EveryLinkNamesAVersionOfItsOwnDeviceType) {
  // A link to a version that does not exist gets a Null device type from the LEFT JOIN. IS NOT
  // counts such a row as different, where <> would yield Null and pass over it.
  EXPECT_EQ(value("SELECT count(*) FROM tLinkParameterKivTypeVersion l LEFT JOIN tKivVersion v "
                  "ON v.KivVersionID = l.KivVersionID WHERE v.KivTypeID IS NOT l.KivTypeID"),
            QStringLiteral("0"));
  EXPECT_EQ(value("SELECT count(*) FROM tKivVersionAll a LEFT JOIN tKivVersion v ON v.KivVersionID = a.KivVersionID "
                  "WHERE v.KivTypeID IS NOT a.KivTypeID"),
            QStringLiteral("0"));
  EXPECT_EQ(value("SELECT count(*) FROM pragma_foreign_key_check"), QStringLiteral("0"));
}

// The link's version and device type have to be checked as a pair. A key on the version number
// alone would let the last update through, because the version it names exists, only for another
// type.
TEST_F(Dictionary, TheDatabaseRefusesALinkToAnotherDeviceTypesVersion) {
  QTemporaryDir dir;
  ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
  TestDb copy(dir.filePath(QStringLiteral("kiv.mdb")), true);
  // The program's own rewrite: allowed either way.
  EXPECT_EQ(copy.exec(QStringLiteral("UPDATE tLinkParameterKivTypeVersion SET KivVersionID = 81 "
                                     "WHERE LinkParameterKivTypeVersionID BETWEEN 19467 AND 19468")),
            QString());
  // Sets the rows back to 83, so the change is shown to work in both directions.
  EXPECT_EQ(copy.exec(QStringLiteral("UPDATE tLinkParameterKivTypeVersion SET KivVersionID = 83 "
                                     "WHERE LinkParameterKivTypeVersionID BETWEEN 19467 AND 19468")),
            QString());
  // A version of device type 10 on a type-6 link.
  EXPECT_NE(copy.exec(QStringLiteral("UPDATE tLinkParameterKivTypeVersion SET KivVersionID = 63 "
                                     "WHERE LinkParameterKivTypeVersionID = 19467")),
            QString());
}

TEST_F(Dictionary, EveryParameterHasADataTypeAndALengthThatFits) {
  // Has to come out clean for the next query to mean anything: with a Null data type or length,
  // the NOT (...) there can become Null, and the row would not be listed.
  EXPECT_EQ(value("SELECT count(*) FROM tParameters WHERE DataType IS NULL OR DataType = '' OR Length IS NULL "
                  "OR Length < 1"),
            QStringLiteral("0"));
  // Lists each row that fits none of the allowed pairs. A UINT16 of length 4 shows up, and so does
  // a data type that is not named here at all, so a new type has to be added to this list.
  const auto wrong = rows(
      "SELECT PointType, Parameter, DataType, Length FROM tParameters WHERE NOT ("
      "(DataType IN ('BIN','BN','UINT8','INT8') AND Length = 1) OR (DataType IN ('UINT16','INT16','HOURMINUTE') AND "
      "Length = 2) OR (DataType IN ('UINT32','INT32','FL','FLP','TIME') AND Length = 4) OR (DataType = 'DOUBLE' AND "
      "Length = 8) OR (DataType = 'TLP' AND Length = 3) OR (DataType = 'DT6' AND Length = 6) OR "
      "(DataType = 'AC' AND Length BETWEEN 1 AND 100))");
  EXPECT_TRUE(wrong.isEmpty()) << wrong.first().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(value("SELECT count(*) FROM tParameters WHERE Access NOT IN ('R/W', 'R/O')"), QStringLiteral("0"));
}

TEST_F(Dictionary, APointTypeAndParameterHasOneDefinitionPerDeviceType) {
  // The join yields one row for each link, so two definitions of the same parameter are found, and
  // so is a single definition that is linked twice to one device type.
  const auto twice = rows("SELECT p.PointType, p.Parameter, l.KivTypeID FROM tParameters p JOIN "
                          "tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID GROUP BY p.PointType, "
                          "p.Parameter, l.KivTypeID HAVING count(*) > 1");
  EXPECT_TRUE(twice.isEmpty()) << twice.first().join(QLatin1Char(' ')).toStdString();
  // The comparison with CAST picks whole parameters: 23 equals its integer part, while the bit row
  // 23.8 is cut to 23 and left out. Bit rows may therefore be without a link.
  EXPECT_EQ(value("SELECT count(*) FROM tParameters p WHERE p.Parameter = CAST(p.Parameter AS INTEGER) AND NOT "
                  "EXISTS (SELECT 1 FROM tLinkParameterKivTypeVersion l WHERE l.ParameterID = p.ParameterID)"),
            QStringLiteral("0"))
      << "a whole parameter without a link would never be seen";
}

// Parameters 0, 1 and 3 give a maximum plus one of 4 but only 3 distinct numbers, so the point is
// listed. A list that starts at 1 is caught in the same way, and bit rows are not counted.
TEST_F(Dictionary, EveryPointsParametersRunFromZeroWithoutGaps) {
  // Whole points are read and written parameter after parameter from 0.
  const auto gaps = rows("SELECT l.KivTypeID, p.PointType, max(p.Parameter) + 1, count(DISTINCT p.Parameter) FROM "
                         "tParameters p JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID "
                         "WHERE p.Parameter = CAST(p.Parameter AS INTEGER) GROUP BY l.KivTypeID, p.PointType "
                         "HAVING max(p.Parameter) + 1 <> count(DISTINCT p.Parameter)");
  EXPECT_TRUE(gaps.isEmpty()) << "device type " << gaps.first()[0].toStdString() << ", point type "
                              << gaps.first()[1].toStdString();
}

TEST_F(Dictionary, PointTypesOfADeviceTypeHaveDistinctAbbreviations) {
  // The joins repeat a point type for each of its parameters, so distinct point types are counted
  // and not rows. Upper case makes "Abc" and "ABC" the same abbreviation.
  const auto shared = rows("SELECT l.KivTypeID, upper(t.Abbrev) FROM tPointTypes t JOIN tParameters p ON "
                           "p.PointType = t.PointType JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = "
                           "p.ParameterID GROUP BY l.KivTypeID, upper(t.Abbrev) HAVING count(DISTINCT t.PointType) > 1");
  EXPECT_TRUE(shared.isEmpty()) << shared.first().join(QLatin1Char(' ')).toStdString();
}

// For each of these point types, some parameter has to be linked to a version of type 10 below
// 1.90. The versions are compared as texts, which works here because they have the same form, as
// in '1.30' < '1.90'.
TEST_F(Dictionary, Type10MeterPointTypesComeBeforeVersion190) {
  for (int pointType : {7, 10, 41, 42}) {
    EXPECT_EQ(value("SELECT count(*) FROM tPointTypes WHERE PointType = ?", {pointType}), QStringLiteral("1"));
    EXPECT_GT(value("SELECT count(*) FROM tParameters p JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = "
                    "p.ParameterID JOIN tKivVersion v ON v.KivVersionID = l.KivVersionID WHERE p.PointType = ? AND "
                    "l.KivTypeID = 10 AND v.Version < '1.90'",
                    {pointType})
                  .toInt(),
              0)
        << pointType;
  }
}

// One parameter as one device type sees it, with the data type and the length in bytes that it
// must have.
struct ParameterCase {
  int kivType;
  int pointType;
  int parameter;
  const char* dataType;
  int length;
};

// Prints a case as "type 6 91.0", with the point type before the point and the parameter after it.
std::ostream& operator<<(std::ostream& os, const ParameterCase& c) {
  return os << "type " << c.kivType << " " << c.pointType << "." << c.parameter;
}

// Parameters whose layout the device object relies on when it identifies a
// device, writes the data-file header and reads the clock.
const ParameterCase kFixedParameters[] = {
    {6, 91, 0, "UINT8", 1},   {6, 91, 1, "UINT8", 1},   {6, 91, 2, "AC", 20},     {6, 91, 3, "AC", 20},
    {6, 91, 8, "UINT16", 2},  {6, 91, 9, "UINT16", 2},  {6, 91, 81, "UINT8", 1},  {15, 91, 3, "AC", 20},
    {2, 15, 0, "UINT8", 1},   {2, 15, 1, "UINT8", 1},   {2, 15, 2, "AC", 20},     {2, 15, 11, "AC", 20},
    {2, 15, 23, "BIN", 1},    {3, 15, 24, "UINT16", 2}, {10, 15, 23, "BIN", 1},   {10, 15, 34, "UINT8", 1},
    {6, 136, 0, "UINT8", 1},  {6, 136, 2, "UINT8", 1},  {6, 136, 5, "UINT16", 2}, {2, 12, 0, "UINT8", 1},
    {2, 12, 5, "UINT8", 1},   {6, 94, 0, "AC", 20},     {6, 94, 6, "UINT8", 1},   {6, 113, 11, "UINT8", 1},
    {6, 115, 10, "UINT8", 1}, {6, 117, 8, "FL", 4},     {6, 103, 18, "FL", 4},    {6, 106, 19, "FL", 4},
};

// Takes its cases from TestWithParam and so does not share the Dictionary fixture; the test opens
// the database itself.
class FixedParameter : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(FixedParameter, HasItsDataTypeAndLength) {
  const ParameterCase& c = GetParam();
  TestDb db(testdb::builtDatabase(QStringLiteral("kiv.mdb")));
  const auto found = db.rows(QStringLiteral("SELECT p.DataType, p.Length FROM tParameters p JOIN "
                                            "tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID WHERE "
                                            "l.KivTypeID = ? AND p.PointType = ? AND p.Parameter = ?"),
                             {c.kivType, c.pointType, c.parameter});
  // Exactly one row: none means that the device type lacks the parameter, two that it is linked
  // twice. The lines below read row 0 and need this to hold.
  ASSERT_EQ(found.size(), 1);
  // Turning one side into a std::string compares the characters; two char pointers would be
  // compared by address.
  EXPECT_EQ(found[0][0].toStdString(), c.dataType);
  EXPECT_EQ(found[0][1].toInt(), c.length);
}

INSTANTIATE_TEST_SUITE_P(Identification, FixedParameter, ::testing::ValuesIn(kFixedParameters));

TEST_F(Dictionary, BitRowsNameTheBitsOfAParameterThatExists) {
  // A bit row carries its parameter before the point and the bit, counted from 1, after it: 23.8
  // is the eighth bit of parameter 23, which the fixed parameters above list as BIN.
  EXPECT_EQ(value("SELECT Name FROM tParameters WHERE PointType = 15 AND Parameter = 23.8"),
            QStringLiteral("Measurement Canada firmware"));
  // Cuts each bit row down to its whole number and asks for that parameter in the same point type,
  // so 23.8 needs a 23.
  EXPECT_EQ(value("SELECT count(*) FROM tParameters b WHERE b.Parameter <> CAST(b.Parameter AS INTEGER) AND NOT "
                  "EXISTS (SELECT 1 FROM tParameters w WHERE w.PointType = b.PointType AND w.Parameter = "
                  "CAST(b.Parameter AS INTEGER))"),
            QStringLiteral("0"));
  // The rounding is needed because 23.8 has no exact binary form: 23.8 less 23, times ten, comes
  // out slightly above 8 and would fall outside the range. A row ending in .9 gives 9 and is
  // counted as wrong.
  EXPECT_EQ(value("SELECT count(*) FROM tParameters WHERE Parameter <> CAST(Parameter AS INTEGER) AND "
                  "round((Parameter - CAST(Parameter AS INTEGER)) * 10) NOT BETWEEN 1 AND 8"),
            QStringLiteral("0"));
}

TEST_F(Dictionary, ConversionsAndRangesCanBeLookedUp) {
  // Only shows that conversion numbers of parameters lead to rows of tConversion; how many do so
  // is left open.
  EXPECT_GT(value("SELECT count(*) FROM tParameters p JOIN tConversion c ON c.ConversionID = p.ConversionID").toInt(), 0);
  // Comparing the whole result also fixes the number of rows, so a second range for the same
  // parameter would fail.
  EXPECT_EQ(rows("SELECT Low, High FROM qRange_960 WHERE PointType = 117 AND Parameter = 8"),
            (QVector<QStringList>{{QStringLiteral("0.05"), QStringLiteral("3600")}}));
  EXPECT_EQ(rows("SELECT Low, High FROM qRange_960 WHERE PointType = 136 AND Parameter = 2"),
            (QVector<QStringList>{{QStringLiteral("0"), QStringLiteral("23")}}));
  EXPECT_EQ(value("SELECT count(*) FROM qRange_960 WHERE PointType = 12"), QStringLiteral("0"))
      << "the older series' clock is not a flagship parameter";
}

TEST_F(Dictionary, AlarmCodesRunFromZeroAndUnitsAndEventsHaveTexts) {
  // For codes 0 to 9 in ten rows, the maximum plus one less the count is 0; with one code missing
  // it is 1. The expected "0 0" is the lowest code followed by that difference.
  EXPECT_EQ(value("SELECT min(AlarmCode) || ' ' || (max(AlarmCode) + 1 - count(*)) FROM tAlarmCodes"),
            QStringLiteral("0 0"));
  EXPECT_GT(value("SELECT count(*) FROM tEventCodes").toInt(), 0);
  EXPECT_EQ(rows("SELECT English, Metric FROM tUnits WHERE Parameter = 903"),
            (QVector<QStringList>{{QStringLiteral("Deg F"), QStringLiteral("Deg C")}}));
}

TEST_F(Dictionary, ExtraFstParametersSitInsideATlpParameterOfTheirPointType) {
  // A row is listed as soon as one of three rules is broken: the whole part of ParameterX must be
  // a TLP parameter of the same point type, the last four characters of the abbreviation must be
  // one of the three endings, and the parameter number must be at least 231.
  const auto orphans = rows(
      "SELECT x.PointType, x.Parameter FROM tExtraFstParameters x WHERE NOT EXISTS (SELECT 1 FROM tParameters p "
      "WHERE p.PointType = x.PointType AND p.Parameter = CAST(x.ParameterX AS INTEGER) AND p.DataType = 'TLP') OR "
      "substr(x.Abbrev, -4) NOT IN ('_TYP', '_NUM', '_PRM') OR x.Parameter < 231");
  EXPECT_TRUE(orphans.isEmpty()) << orphans.first().join(QLatin1Char('.')).toStdString();
  EXPECT_EQ(value("SELECT count(*) FROM tExtraFstParameters WHERE PointType = 255"), QStringLiteral("0"))
      << "type 10 below 1.30 has no extra FST parameters";
}

TEST_F(Dictionary, ItsVersionIsTheProgramsVersion) {
  // The program's version text: major, ".", minor with two digits, and a
  // revision letter from A for a revision above 0 (i and o in lower case).
  QString expected = QStringLiteral("%1.%2").arg(VANTREL_VERSION_MAJOR).arg(VANTREL_VERSION_MINOR, 2, 10, QLatin1Char('0'));
  if (VANTREL_VERSION_PATCH > 0) {
    // 64 is the character before "A", so patch 1 gives "A" and patch 26 "Z". Patch 9 would be "I"
    // and patch 15 "O", the two that are put in lower case. Major 2, minor 5 and patch 1 make
    // "2.05A".
    const QChar letter(64 + VANTREL_VERSION_PATCH);
    expected += (letter == QLatin1Char('I') || letter == QLatin1Char('O')) ? letter.toLower() : letter;
  }
  EXPECT_EQ(value("SELECT Version FROM tVersion ORDER BY Version"), expected);
}

TEST_F(Dictionary, TheFileTemplatesVersionIsItsFormatsAboveTheBlmThreshold) {
  // Every saved file's version is its template's: the format that carries
  // the BLM calibration columns, above "2.51" as text, whatever the
  // program's own version.
  TestDb file(testdb::builtDatabase(QStringLiteral("db960.mdb")));
  // "2.60" lies above "2.51" at the third character, 6 against 5. The exact text is expected here,
  // so a new file format has to change this line too.
  EXPECT_EQ(file.value(QStringLiteral("SELECT Version FROM tVersion")), QStringLiteral("2.60"));
}

}  // namespace
