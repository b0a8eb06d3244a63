// The dictionary rows of ".960" files opened one after another: files of one
// device type and dictionary version share the rows read for the first, and
// a file opened after kiv.mdb changed, one of another device type or version,
// or one with user point types of its own gets rows read for it.
#include "config_file_fixture.h"

#include "common/scoped_test_context.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/databases.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "ui/interaction.h"

#include <QStringList>
#include <algorithm>
#include <string>

namespace {

using namespace cfgtest;

// The view's parameter rows: point type, parameter and name of each, a line each.
std::string parameterRows(const OpenedFile& opened) {
  db::Recordset rows = opened.data().rsKivParameters->Clone();
  QStringList texts;
  for (; !rows.Eof(); rows.MoveNext())
    texts << rows.Fields(QStringLiteral("PointType")).Value().text() + QLatin1Char('.') +
                 rows.Fields(QStringLiteral("Parameter")).Value().text() + QLatin1Char(' ') +
                 rows.Fields(QStringLiteral("Name")).Value().text();
  return texts.join(QLatin1Char('\n')).toStdString();
}

// Rows read once and shared carry the same bookmarks; rows read again do not.
bool sameRows(const OpenedFile& a, const OpenedFile& b) {
  return a.data().rsKivParameters->Clone().Bookmark() == b.data().rsKivParameters->Clone().Bookmark();
}

class SharedDictionary : public ViewsTest {
 protected:
  OpenedFile open(const ConfigFileBuilder& builder, const QString& name) {
    OpenedFile opened = openFileView(builder.write(path(name)));
    EXPECT_EQ(opened.result, 0) << messageTexts().join(QStringLiteral(" | ")).toStdString();
    return opened;
  }
};

TEST_F(SharedDictionary, FilesOfOneVersionShareTheRowsUntilKivMdbChanges) {
  const OpenedFile first = open(flagshipFile(6), QStringLiteral("a.960"));
  const OpenedFile second = open(flagshipFile(6), QStringLiteral("b.960"));
  const std::string rows = parameterRows(first);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(parameterRows(second), rows);
  EXPECT_TRUE(sameRows(first, second));

  // Another program (an update of the dictionary) renames a parameter.
  {
    db::Connection kiv(gKivDbFile());
    kiv.execute(QStringLiteral("UPDATE tParameters SET Name = 'Renamed by an update' "
                               "WHERE PointType = ? AND Parameter = ?"),
                {first.data().rsKivParameters->Clone().Fields(QStringLiteral("PointType")).Value(),
                 first.data().rsKivParameters->Clone().Fields(QStringLiteral("Parameter")).Value()});
  }
  const OpenedFile third = open(flagshipFile(6), QStringLiteral("c.960"));
  EXPECT_FALSE(sameRows(first, third));
  const std::string renamed = parameterRows(third);
  EXPECT_EQ(renamed.substr(0, renamed.find('\n')).find(" Renamed by an update"), renamed.find('\n') - 21) << renamed;
  EXPECT_EQ(std::count(renamed.begin(), renamed.end(), '\n'), std::count(rows.begin(), rows.end(), '\n'));
  EXPECT_EQ(parameterRows(first), rows) << "an open view keeps the rows it read";

  // The program's own change of kiv.mdb counts as well: a file of a version
  // below 3.00 moves two link rows, and the next 3.30 file reads its rows again.
  const OpenedFile older = open(flagshipFile(6, QStringLiteral("W68123      Ver 2.00")), QStringLiteral("d.960"));
  EXPECT_EQ(older.data().KivProtocolVersion, QStringLiteral("2.00"));
  const OpenedFile fourth = open(flagshipFile(6), QStringLiteral("e.960"));
  EXPECT_FALSE(sameRows(third, fourth));
  EXPECT_EQ(parameterRows(fourth), parameterRows(third));
}

// The rows are kept beside the kiv.mdb connection of a program context: a new
// context starts without them, and what it reads leaves the first context's alone.
TEST_F(SharedDictionary, EachProgramContextKeepsItsOwnRows) {
  const OpenedFile first = open(flagshipFile(6), QStringLiteral("a.960"));
  {
    testctx::ScopedTestContext another;
    openProgramDatabases(dir.path());
    const auto otherMessages = ui::installScriptedInteraction();
    const OpenedFile inAnother = open(flagshipFile(6), QStringLiteral("b.960"));
    const OpenedFile again = open(flagshipFile(6), QStringLiteral("c.960"));
    EXPECT_FALSE(sameRows(first, inAnother));
    EXPECT_TRUE(sameRows(inAnother, again));
    EXPECT_EQ(parameterRows(inAnother), parameterRows(first));
    closeViews();
    closeProgramDatabases();
  }
  const OpenedFile back = open(flagshipFile(6), QStringLiteral("d.960"));
  EXPECT_TRUE(sameRows(first, back));
}

TEST_F(SharedDictionary, AnotherDeviceTypeOrVersionGetsItsOwnRows) {
  const ConfigFileBuilder type6 = flagshipFile(6);
  const ConfigFileBuilder type11 = flagshipFile(11, QStringLiteral("W68200  Ver 1.12"));
  const ConfigFileBuilder type6At200 = flagshipFile(6, QStringLiteral("W68123      Ver 2.00"));
  const OpenedFile a = open(type6, QStringLiteral("a.960"));
  const OpenedFile b = open(type11, QStringLiteral("b.960"));
  const OpenedFile c = open(type6, QStringLiteral("c.960"));
  const OpenedFile d = open(type11, QStringLiteral("d.960"));
  EXPECT_NE(parameterRows(a), parameterRows(b));
  EXPECT_FALSE(sameRows(a, b));
  EXPECT_TRUE(sameRows(a, c));
  EXPECT_TRUE(sameRows(b, d));
  EXPECT_EQ(parameterRows(c), parameterRows(a));
  EXPECT_EQ(parameterRows(d), parameterRows(b));

  const OpenedFile e = open(type6At200, QStringLiteral("e.960"));
  EXPECT_EQ(e.data().KivProtocolVersion, QStringLiteral("2.00"));
  EXPECT_NE(e.data().KivProtocolVersion, a.data().KivProtocolVersion);
  const OpenedFile f = open(type6, QStringLiteral("f.960"));
  EXPECT_EQ(parameterRows(f), parameterRows(a));
  const OpenedFile g = open(type6At200, QStringLiteral("g.960"));
  EXPECT_EQ(parameterRows(g), parameterRows(e));
  EXPECT_EQ(parameterRows(open(type11, QStringLiteral("h.960"))), parameterRows(b));
}

TEST_F(SharedDictionary, AFileWithUserPointTypesGetsItsOwnRowsBesideTheDictionary) {
  const OpenedFile plain = open(flagshipFile(6), QStringLiteral("a.960"));
  ConfigFileBuilder b = flagshipFile(6);
  b.userPointType(70, QStringLiteral("Plunger Lift"));
  b.sql(QStringLiteral("INSERT INTO tParametersUserData (UdpIndex, PointType, Parameter, Access, Name, DataType, "
                       "Length, Abbrev) VALUES (0, 70, 0, 'R/W', 'Cycle', 'UINT8', 1, 'CYC')"));
  const OpenedFile withUser = open(b, QStringLiteral("b.960"));
  EXPECT_FALSE(sameRows(plain, withUser));
  std::string rows = parameterRows(withUser);
  const std::size_t user = rows.find("\n70.0 Cycle\n");
  ASSERT_NE(user, std::string::npos) << "in point-type order among the dictionary's rows";
  rows.erase(user, 11);
  EXPECT_EQ(rows, parameterRows(plain));
  EXPECT_EQ(parameterRows(open(flagshipFile(6), QStringLiteral("c.960"))), parameterRows(plain));
}

TEST_F(SharedDictionary, SharedRowsRequeryOnTheirOwnConnectionAfterTheFirstReaderIsGone) {
  auto first = std::make_shared<clsConfigFile_960>();
  ASSERT_EQ(first->OpenFile(flagshipFile(6).write(path(QStringLiteral("a.960"))), QStringLiteral("a.960"), false), 0);
  auto second = std::make_shared<clsConfigFile_960>();
  ASSERT_EQ(second->OpenFile(flagshipFile(6).write(path(QStringLiteral("b.960"))), QStringLiteral("b.960"), false), 0);
  db::Recordset& rows = *second->fileData()->rsKivParameters;
  const long count = rows.RecordCount();
  ASSERT_EQ(first->fileData()->rsKivParameters->Clone().Bookmark(), rows.Clone().Bookmark());
  first.reset();  // its scratch database, on which the shared rows were read, is closed and removed
  rows.Requery();
  EXPECT_EQ(rows.RecordCount(), count);
  EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
