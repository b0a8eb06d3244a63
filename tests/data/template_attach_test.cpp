// A data file made from the template reaches the dictionary by attaching
// kiv.mdb: unqualified dictionary table names resolve to the attached file,
// the file's own tables (tVersion among them) come first, and one query joins
// the file's user-defined parameters with dictionary rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/test_databases.h"
#include "sqlite_test_db.h"

namespace {

TEST(TemplateFile, SeesTheDictionaryThroughAnAttachedKivMdb) {
  QTemporaryDir dir;
  ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
  const QString file = dir.filePath(QStringLiteral("Well.960"));
  ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("db960.mdb")), file));
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

  TestDb db(file, true);
  ASSERT_TRUE(db.ok());
  ASSERT_EQ(db.exec(QStringLiteral("ATTACH DATABASE '%1' AS kiv").arg(dir.filePath(QStringLiteral("kiv.mdb")))), QString());
  ASSERT_EQ(db.exec(QStringLiteral(
                "INSERT INTO tPointTypesUserData (PointType, Description, Abbrev, NumberOfParameters) "
                "VALUES (22, 'Tank Level', 'UDP22', 1);"
                "INSERT INTO tParametersUserData (UdpIndex, PointType, Parameter, Access, Name, DataType, Length, "
                "Abbrev, HelpPointer, row, col, ByteOffset, ConversionID) "
                "VALUES (1, 22, 0, 'R/W', 'Level', 'FL', 4, 'LEVEL', 0, 0, 0, 0, 1)")),
            QString());

  // The dictionary part for device type 6 at version 3.00 and the file's own
  // user-defined rows, in one query, conversions joined by unqualified name.
  const auto result = db.rows(QStringLiteral(
      "SELECT p.PointType, p.Parameter, p.DataType, c.Method FROM tParameters p "
      "JOIN tLinkParameterKivTypeVersion l ON l.ParameterID = p.ParameterID "
      "JOIN tKivVersion v ON v.KivVersionID = l.KivVersionID "
      "JOIN tKivTypes t ON t.KivTypeID = v.KivTypeID "
      "JOIN tPointTypes pt ON pt.PointType = p.PointType "
      "LEFT JOIN tConversion c ON c.ConversionID = p.ConversionID "
      "LEFT JOIN tRange r ON r.RangeCheckID = p.RangeCheckID "
      "WHERE v.KivTypeID = ? AND v.Version <= ? AND p.Parameter = CAST(p.Parameter AS INTEGER) "
      "AND p.PointType = 91 AND p.Parameter = 3 "
      "UNION SELECT u.PointType, u.Parameter, u.DataType, c.Method FROM tParametersUserData u "
      "LEFT JOIN tConversion c ON c.ConversionID = u.ConversionID "
      "LEFT JOIN tRange r ON r.RangeCheckID = u.RangeCheckID "
      "ORDER BY 1, 2"),
      {6, QStringLiteral("3.00")});
  ASSERT_EQ(result.size(), 2);
  EXPECT_EQ(result[0].join(QLatin1Char(' ')), QStringLiteral("22 0 FL 1"));
  EXPECT_EQ(result[1].join(QLatin1Char(' ')), QStringLiteral("91 3.0 AC %1").arg(TestDb::null()));

  EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM main.sqlite_schema WHERE name = 'tParameters'")),
            QStringLiteral("0"))
      << "nothing of the dictionary was copied into the file";
  EXPECT_EQ(db.value(QStringLiteral("SELECT Version FROM tVersion")),
            db.value(QStringLiteral("SELECT Version FROM main.tVersion")));
}

TEST(TemplateFile, TheDictionaryVersionFilterFollowsTextOrder) {
  TestDb db(testdb::builtDatabase(QStringLiteral("kiv.mdb")));
  ASSERT_TRUE(db.ok());
  // A parameter introduced at 3.00 on type 6 (link row 19467 as built) is
  // absent at 2.02 and present at 3.00 and 3.30.
  const QString count = QStringLiteral(
      "SELECT count(*) FROM tLinkParameterKivTypeVersion l JOIN tKivVersion v ON v.KivVersionID = l.KivVersionID "
      "WHERE l.LinkParameterKivTypeVersionID = 19467 AND v.KivTypeID = 6 AND v.Version <= ?");
  EXPECT_EQ(db.value(count, {QStringLiteral("2.02")}), QStringLiteral("0"));
  EXPECT_EQ(db.value(count, {QStringLiteral("3.00")}), QStringLiteral("1"));
  EXPECT_EQ(db.value(count, {QStringLiteral("3.30")}), QStringLiteral("1"));
}

}  // namespace
