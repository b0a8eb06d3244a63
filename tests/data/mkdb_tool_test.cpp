// The build tool vantrel_mkdb: a second build gives the same content, and a
// malformed row, an unknown device type or version, or a second definition is
// refused with the file and line it is on, leaving no database behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "common/test_databases.h"
#include "sqlite_test_db.h"

namespace {

// Runs the build tool as a separate process and judges it by its exit code, its error output and
// the files it leaves. runMkdb starts the tool and fills a ToolRun; buildKiv does the same with
// the schema fixed to kiv.sql. For a dictionary refusal, copyDictionary makes a private copy, and
// appendLine spoils it and hands back the line number for the expected error. Successful builds
// are opened with TestDb and queried. exitCode keeps -1 when the process did not start or end
// normally, so such a run matches none of the expected codes 0, 1 and 2.
struct ToolRun {
  int exitCode = -1;
  QString errors;
};

ToolRun runMkdb(const QStringList& arguments) {
  QProcess p;
  p.start(testdb::mkdbProgram(), arguments);
  // The wait has no time limit, so a tool that hangs holds the test run too. The empty result
  // stands both for a tool that could not start and for one that crashed, and then errors is empty
  // as well.
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

ToolRun buildKiv(const QString& dictionary, const QString& out) {
  return runMkdb({QStringLiteral("--schema"), QDir(testdb::schemaDir()).filePath(QStringLiteral("kiv.sql")),
                  QStringLiteral("--data"), dictionary, QStringLiteral("--out"), out});
}

bool copyDictionary(const QString& to) {
  const QDir from(testdb::dictionaryDir());
  for (const QString& name : from.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
    if (!QFile::copy(from.filePath(name), QDir(to).filePath(name))) return false;
    // QFile::copy carries the permissions over, so copies of read-only source files would refuse
    // the write that appendLine does next.
    QFile::setPermissions(QDir(to).filePath(name), QFile::ReadOwner | QFile::WriteOwner);
  }
  return true;
}

// Appends one line to a file and returns its line number.
int appendLine(const QString& path, const QString& line) {
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) return -1;
  const QByteArray content = f.readAll();
  int lines = content.count('\n');
  // A last line without a newline must be closed first, or the new text would join it. With "a", a
  // newline and "b" the count is 1, the added newline makes it 2 and the result is 3. An empty
  // file gives 1.
  if (!content.isEmpty() && !content.endsWith('\n')) {
    f.write("\n");
    ++lines;
  }
  f.write(line.toUtf8() + '\n');
  return lines + 1;
}

TEST(Mkdb, ASecondBuildLeavesIdenticalContent) {
  QTemporaryDir dir;
  struct Target {
    const char* schema;
    bool withData;
  };
  for (const Target& t : {Target{"kiv.sql", true}, Target{"kiv_user.sql", false}, Target{"db960.sql", false}}) {
    QString dumps[2];
    for (int i = 0; i < 2; ++i) {
      // Each build gets its own name, kiv.sql.0.mdb and then kiv.sql.1.mdb, so the second does not
      // meet the output of the first.
      const QString out = dir.filePath(QStringLiteral("%1.%2.mdb").arg(QString::fromLatin1(t.schema)).arg(i));
      QStringList args{QStringLiteral("--schema"), QDir(testdb::schemaDir()).filePath(QString::fromLatin1(t.schema)),
                       QStringLiteral("--out"), out};
      if (t.withData) args << QStringLiteral("--data") << testdb::dictionaryDir();
      const ToolRun r = runMkdb(args);
      ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
      TestDb db(out);
      ASSERT_TRUE(db.ok());
      dumps[i] = db.dump();
    }
    // Two empty dumps would be equal, so this keeps the comparison from passing on nothing.
    EXPECT_FALSE(dumps[0].isEmpty());
    EXPECT_TRUE(dumps[0] == dumps[1]) << t.schema;
  }
}

TEST(Mkdb, ReplacesAnOlderDatabaseWhole) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("kiv.mdb"));
  QFile old(out);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("not a database");
  old.close();
  const ToolRun r = buildKiv(testdb::dictionaryDir(), out);
  ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
  TestDb db(out);
  EXPECT_GT(db.value(QStringLiteral("SELECT count(*) FROM tParameters")).toInt(), 0);
  // The exact list also catches a temporary or journal file left beside the result, unless it is
  // hidden, since QDir::Files alone does not list hidden files.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kiv.mdb")});
}

struct BadRow {
  const char* file;
  const char* line;
  const char* message;  // a piece of the message that must follow "file:line: "
};

// GoogleTest prints the parameter of a failed case through this operator; without it the case
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const BadRow& b) { return os << b.file << ": " << b.line; }

// Many rows vary one line, 91 | 200 | Test, in a single field: UINT16 with length 4 fails because
// that type is 2 bytes long, and AC with 101 is one past the limit of 100. A new row should
// likewise break one rule, or another check may answer first with a different message. Numbers
// such as link id 19467 refer to entries of the real dictionary, so a change there can change the
// outcome here.
const BadRow kBadRows[] = {
    {"kiv_types.txt", "7 | Extra | Field", "expected 2 fields"},
    {"kiv_types.txt", "seven | Name", "tKivTypes: datatype mismatch"},
    {"kiv_versions.txt", "999 | six | 1.00", "cannot store TEXT value in INTEGER column tKivVersion.KivTypeID"},
    {"kiv_types.txt", "6 | Kiv960 again", "UNIQUE constraint failed"},
    {"kiv_versions.txt", "999 | 77 | 1.00", "tKivVersion: the row refers to a tKivTypes row that does not exist"},
    {"kiv_version_aliases.txt", "6 | 9.99 | 9.99", "device type 6 has no dictionary version \"9.99\""},
    {"kiv_version_aliases.txt", "77 | 1.00 | 1.00", "unknown device type 77"},
    {"point_types.txt", "@tabel tX: A", "unknown directive"},
    {"point_types.txt", "@table tParameters: PointType | Parameter", "\"@parameters\" section"},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT8 | 1 | TESTP | | | 99@1.00", "unknown device type 99"},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT8 | 1 | TESTP | | | 6@9.99", "has no dictionary version \"9.99\""},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT8 | 1 | TESTP | | | 6@1.00 6@3.00", "linked twice"},
    {"parameters.txt", "91 | 0 | Again | R/W | UINT8 | 1 | AGAIN | | | 6@1.00", "already defined for device type 6"},
    {"parameters.txt", "91 | 200 | Test | R/W | REAL | 4 | TESTP | | | 6@1.00", "unknown data type \"REAL\""},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT16 | 4 | TESTP | | | 6@1.00", "UINT16 is 2 bytes long, not 4"},
    {"parameters.txt", "91 | 200 | Test | R/W | AC | 101 | TESTP | | | 6@1.00", "Length 101 is outside 1 to 100"},
    {"parameters.txt", "91 | 200 | Test | RW | UINT8 | 1 | TESTP | | | 6@1.00", "Access must be R/W or R/O"},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT8 | 1 | TESTP | 99 | | 6@1.00", "conversion 99 is not in tConversion"},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT8 | 1 | TESTP | | 99 | 6@1.00", "range 99 is not in tRange"},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT8 | 1 | TESTP | | | 6@1.00=19467", "link id 19467 is already given"},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT8 | 1 | TESTP | | |", "needs at least one link"},
    {"parameters.txt", "91 | 201.1 | Bit | R/W | BIN | 1 | | | |", "which point type 91 does not define"},
    {"parameters.txt", "91 | 200.9 | Bit | R/W | BIN | 1 | | | |", "n.1 to n.8"},
    {"parameters.txt", "77 | 0 | Test | R/W | UINT8 | 1 | TESTP | | | 6@1.00", "point type 77 is not in tPointTypes"},
    {"parameters.txt", "91 | 200 | Test | R/W | UINT8 | 1 | TESTP | | | 6@", "is not device type@version"},
    {"pick_lists.txt", "9 | 1 | 125 | 0", "parameter group 9 is not in tParameterGroup"},
    {"pick_lists.txt", "1 | 2 | 125 | 99", "point type 125 has no parameter"},
    {"pick_lists.txt", "@table tLinkParameterGroup: ParamGroupID | ParameterID | Sequence",
     "written in a \"@pick_list_parameters\" section"},
    // A secret of a parameter the device type lacks; the shared older-series
    // password row marked for a module on another of its device types.
    {"secrets.txt", "6 | 57 | 4 |", "device type 6 has no parameter 57.4"},
    {"secrets.txt", "3 | 57 | 4 | 36", "is already marked otherwise for a device type sharing it"},
    {"secrets.txt", "10 | 20 | 11 | 0", "ModuleType"},
};

class MkdbRefuses : public ::testing::TestWithParam<BadRow> {};

TEST_P(MkdbRefuses, TheRowWithItsFileAndLine) {
  const BadRow& bad = GetParam();
  // The output folder is separate from the data folder, so the listing at the end holds nothing
  // but what the tool wrote.
  QTemporaryDir data, out;
  ASSERT_TRUE(copyDictionary(data.path()));
  const QString file = QString::fromLatin1(bad.file);
  const int line = appendLine(QDir(data.path()).filePath(file), QString::fromUtf8(bad.line));
  ASSERT_GT(line, 0);
  const ToolRun r = buildKiv(data.path(), QDir(out.path()).filePath(QStringLiteral("kiv.mdb")));
  EXPECT_EQ(r.exitCode, 1);
  const QString where = QStringLiteral("%1:%2: ").arg(file).arg(line);
  EXPECT_TRUE(r.errors.contains(where)) << r.errors.toStdString();
  EXPECT_TRUE(r.errors.contains(QString::fromUtf8(bad.message))) << r.errors.toStdString();
  // Hidden files count here, so a temporary file with a leading dot would fail the test as well.
  EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing is left behind";
}

// The cases are numbered by their place in the table, so a row put in the middle renumbers those
// after it in the test names.
INSTANTIATE_TEST_SUITE_P(Dictionary, MkdbRefuses, ::testing::ValuesIn(kBadRows));

TEST(Mkdb, RefusesAnAbbreviationThatNamesAnotherParameter) {
  TestDb built(testdb::builtDatabase(QStringLiteral("kiv.mdb")));
  const QString abbrev = built.value(QStringLiteral("SELECT Abbrev FROM tParameters WHERE PointType = 91 AND Parameter = 0"));
  ASSERT_FALSE(abbrev.isEmpty());
  QTemporaryDir data, out;
  ASSERT_TRUE(copyDictionary(data.path()));
  // Parameter 200 is not the number that already has this abbreviation, so the clash is in the
  // name and not in a second definition. Lowering the case shows that capitals do not make a name
  // different.
  const int line = appendLine(QDir(data.path()).filePath(QStringLiteral("parameters.txt")),
                              QStringLiteral("91 | 200 | Test | R/W | UINT8 | 1 | %1 | | | 6@1.00").arg(abbrev.toLower()));
  const ToolRun r = buildKiv(data.path(), QDir(out.path()).filePath(QStringLiteral("kiv.mdb")));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("parameters.txt:%1: abbreviation").arg(line))) << r.errors.toStdString();
}

TEST(Mkdb, AParameterSectionMayGiveDefaultsInALastColumn) {
  QTemporaryDir data, out;
  ASSERT_TRUE(copyDictionary(data.path()));
  const QString parameters = QDir(data.path()).filePath(QStringLiteral("parameters.txt"));
  // This header changes the columns for the lines after it, so the two rows carry an eleventh
  // field. The second row ends in a bare bar, which gives an empty Default and not a missing
  // field.
  appendLine(parameters, QStringLiteral("@parameters: PointType | Parameter | Name | Access | DataType | Length | Abbrev | "
                                        "ConversionID | RangeCheckID | Links | Default"));
  appendLine(parameters, QStringLiteral("91 | 200 | Test | R/W | UINT8 | 1 | TESTP | | | 6@1.00 | 7"));
  appendLine(parameters, QStringLiteral("91 | 201 | Other | R/W | UINT8 | 1 | TESTQ | | | 6@1.00 |"));
  const QString kiv = QDir(out.path()).filePath(QStringLiteral("kiv.mdb"));
  const ToolRun r = buildKiv(data.path(), kiv);
  ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
  TestDb built(kiv);
  EXPECT_EQ(built.value(QStringLiteral("SELECT \"Default\" FROM tParameters WHERE PointType = 91 AND Parameter = 200")),
            QStringLiteral("7"));
  // value would return the marker text for Null, so the query asks the engine itself and gets 1
  // for true.
  EXPECT_EQ(built.value(QStringLiteral("SELECT \"Default\" IS NULL FROM tParameters WHERE PointType = 91 AND Parameter = 201")),
            QStringLiteral("1"));
}

TEST(Mkdb, AnEscapedBarStaysInsideItsField) {
  // Two-part names by meter type keep their bar; a plain bar still parts fields.
  QTemporaryDir data, out;
  ASSERT_TRUE(copyDictionary(data.path()));
  const QString parameters = QDir(data.path()).filePath(QStringLiteral("parameters.txt"));
  // The doubled backslash puts a single one before the bar in the file. Were that bar taken as a
  // separator, the name would end at it and the later fields would move one column on, which the
  // check of Abbrev would show.
  appendLine(parameters, QStringLiteral("91 | 200 | Orifice part \\| Linear part | R/W | UINT8 | 1 | TESTP | | | 6@1.00"));
  const QString kiv = QDir(out.path()).filePath(QStringLiteral("kiv.mdb"));
  const ToolRun r = buildKiv(data.path(), kiv);
  ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
  TestDb built(kiv);
  EXPECT_EQ(built.value(QStringLiteral("SELECT Name FROM tParameters WHERE PointType = 91 AND Parameter = 200")),
            QStringLiteral("Orifice part | Linear part"));
  EXPECT_EQ(built.value(QStringLiteral("SELECT Abbrev FROM tParameters WHERE PointType = 91 AND Parameter = 200")),
            QStringLiteral("TESTP"));
}

TEST(Mkdb, RefusesAPointTypeAbbreviationTwiceOnOneDeviceType) {
  QTemporaryDir data, out;
  ASSERT_TRUE(copyDictionary(data.path()));
  const QString types = QDir(data.path()).filePath(QStringLiteral("point_types.txt"));
  const int line = appendLine(types, QStringLiteral("230 | Second clock | CLK"));
  appendLine(QDir(data.path()).filePath(QStringLiteral("parameters.txt")),
             QStringLiteral("230 | 0 | Test | R/W | UINT8 | 1 | TESTP | | | 2@1.00"));
  const ToolRun r = buildKiv(data.path(), QDir(out.path()).filePath(QStringLiteral("kiv.mdb")));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("point_types.txt:")) && r.errors.contains(QStringLiteral("CLK")) &&
              r.errors.contains(QStringLiteral("device type 2")))
      << r.errors.toStdString();
  Q_UNUSED(line);
}

TEST(Mkdb, NamesTheLineOfAFailingSchemaStatement) {
  QTemporaryDir dir;
  const QString schema = dir.filePath(QStringLiteral("bad.sql"));
  QFile f(schema);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("-- a table, then a mistake\nCREATE TABLE t (a INTEGER) STRICT;\n\n/* note */ CREATE TABLE u (b NUMBERS) STRICT;\n");
  f.close();
  const QString out = dir.filePath(QStringLiteral("bad.mdb"));
  const ToolRun r = runMkdb({QStringLiteral("--schema"), schema, QStringLiteral("--out"), out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("bad.sql:4: "))) << r.errors.toStdString();
  EXPECT_FALSE(QFile::exists(out));
}

TEST(Mkdb, AnswersAWrongCommandLineWithItsUsage) {
  // The option lacks its value here. Exit code 2 sets a wrong call apart from a refused build,
  // which ends with 1.
  const ToolRun r = runMkdb({QStringLiteral("--schema")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.errors.contains(QStringLiteral("usage:")));
}

}  // namespace
