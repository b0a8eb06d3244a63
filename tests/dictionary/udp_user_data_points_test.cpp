// User data points: each collection's own scratch database in the private
// scratch folder, the point types and parameter definitions stored in it,
// and their copy into a saved file.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include "db/recordset.h"
#include "db/scratch.h"
#include "db_fixture.h"
#include "dictionary/user_data_points.h"
#include "runtime/error.h"

namespace {

using dbtest::TestView;

// The base fixture supplies the databases, the recorded messages and the path helper used below.
// This class adds a way to compare whole tables as one text.
class UserDataPoints : public dbtest::DictionaryDatabases {
 protected:
  // Puts each record on its own line with its fields joined by '|', so one comparison covers
  // values, column order and row order.
  static QString rows(db::Connection& c, const QString& sql) {
    db::Recordset rs;
    rs.Open(c, sql);
    QStringList lines;
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs.FieldCount(); ++i) {
        const db::Value v = rs.Fields(i).Value();
        // NULL gets its own mark, because an empty text and a missing value would otherwise look
        // alike in the result.
        fields << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      }
      lines << fields.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
  }
};

TEST_F(UserDataPoints, EachCollectionHasItsOwnScratchFileDeletedWithIt) {
  // Held by pointer so that each collection can be destroyed at a chosen moment while the other
  // lives on.
  auto first = std::make_unique<clsUserDataPoints>();
  auto second = std::make_unique<clsUserDataPoints>();
  // The paths are copied now, because they are still needed after the collections are gone.
  const QString a = first->scratchPath(), b = second->scratchPath();
  EXPECT_NE(a, b);
  // The name is UDP followed by a GUID in capital hexadecimal digits, which keeps two collections,
  // or two running programs, from sharing a file.
  static const QRegularExpression kName(
      QStringLiteral("^UDP[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.tmp$"));
  for (const QString& p : {a, b}) {
    const QFileInfo info(p);
    EXPECT_TRUE(info.isFile());
    EXPECT_TRUE(kName.match(info.fileName()).hasMatch()) << p.toStdString();
    EXPECT_EQ(info.absolutePath(), QDir(db::scratchFolder()).absolutePath()) << "never in the program's folder";
    // None of the group and other bits may be set, which leaves access to the owner alone.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
  }
  EXPECT_TRUE(first->cnUdpDb().isOpen());
  // Open scratch files are kept in a list shared by all collections. Destroying a collection must
  // delete its file and also take the path off this list.
  EXPECT_TRUE(userDataPointScratchFiles().contains(a));

  first.reset();
  EXPECT_FALSE(QFileInfo::exists(a));
  EXPECT_TRUE(QFileInfo::exists(b)) << "the other view's file stays";
  EXPECT_FALSE(userDataPointScratchFiles().contains(a));
  // The surviving collection must still have its recordset open, so destroying the first one may
  // not close anything the two would share.
  EXPECT_EQ(second->rsPointTypes().State(), db::ObjectState::Open);
  second.reset();
  EXPECT_FALSE(QFileInfo::exists(b));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(UserDataPoints, TheShutDownSweepRemovesOnlyThisInstancesFiles) {
  // The name fits the scratch file pattern and the folder is the right one, but no collection here
  // created it. A sweep that went by file name would delete it.
  const QString stranger = QDir(db::scratchFolder()).filePath(QStringLiteral("UDP00000000-0000-0000-0000-000000000000.tmp"));
  {
    // The file is closed when this block ends. An open handle could keep a sweep from deleting it
    // on some platforms and let the test pass for the wrong reason.
    QFile f(stranger);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  auto points = std::make_unique<clsUserDataPoints>();
  const QString own = points->scratchPath();
  // The sweep runs while the collection is alive and its database is in use, so it has to cope
  // with an open connection before it can delete the file.
  removeUserDataPointScratchFiles();
  EXPECT_FALSE(QFileInfo::exists(own));
  EXPECT_TRUE(QFileInfo::exists(stranger)) << "another instance's file";
  // The sweep leaves this file in the shared scratch folder, so the test removes it itself.
  QFile::remove(stranger);
  points.reset();  // its file is gone already: nothing left to do
}

TEST_F(UserDataPoints, WithoutTheTemplateTheCollectionExistsWithoutScratchDatabase) {
  // This must come before the collection is made, since construction is what looks for the
  // template. The failure is kept in startFailure and not thrown.
  app::files().setTemplateDbFile(path(QStringLiteral("missing.mdb")));
  clsUserDataPoints points;
  // An assertion that stops the test, because the next line dereferences the result.
  ASSERT_TRUE(points.startFailure());
  EXPECT_TRUE(points.startFailure()->sentence.startsWith(QStringLiteral("Error 53\n")))
      << points.startFailure()->sentence.toStdString();
  EXPECT_FALSE(points.cnUdpDb().isOpen());
  rt::Failure refused;
  // Without a scratch database Add returns null and fills the caller's failure. Its sentence
  // begins with the method's name, so the origin stays visible wherever it is shown.
  EXPECT_EQ(points.Add(QStringLiteral("a"), 22, QStringLiteral("Tank"), 1, &refused), nullptr);
  EXPECT_TRUE(refused.sentence.startsWith(QStringLiteral("clsUserDataPoints:Add Error "))) << refused.sentence.toStdString();
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(UserDataPoints, AddStoresThePointTypeRow) {
  clsUserDataPoints points;
  // The description is trimmed before it is stored. The abbreviation column is not passed in: it
  // is built from the point type, 22 giving UDP22.
  const auto tank = points.Add(QStringLiteral("Tank"), 22, QStringLiteral("  Tank Level  "), 3);
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->Key, QStringLiteral("Tank"));
  EXPECT_EQ(tank->PointType, -1) << "only the key is set by Add";
  EXPECT_EQ(tank->PointTypeType, 255);
  EXPECT_EQ(tank->KivDisplayNumber, -1);
  // A parameter count of 0 is stored as NULL, as the second expected row shows; the 3 of the first
  // row is stored as it is.
  ASSERT_NE(points.Add(QStringLiteral("Pump"), 23, QStringLiteral("Pump"), 0), nullptr);
  EXPECT_EQ(rows(points.cnUdpDb(), QStringLiteral("SELECT * FROM tPointTypesUserData")),
            QStringLiteral("22|Tank Level|UDP22|3\n23|Pump|UDP23|<null>"));

  // A key in use, in any case: its failure given back, no object and no row.
  rt::Failure refused;
  // "TANK" collides with "Tank" because keys ignore case. The point type 24 is new, so it is the
  // key alone that causes the refusal.
  EXPECT_EQ(points.Add(QStringLiteral("TANK"), 24, QStringLiteral("Again"), 1, &refused), nullptr);
  EXPECT_EQ(refused.code, 457);
  EXPECT_TRUE(refused.sentence.contains(QStringLiteral("24"))) << refused.sentence.toStdString();
  EXPECT_TRUE(messages->messages.empty());
  EXPECT_EQ(points.Count(), 2);
  // The collection and the table are counted separately, since a refused Add could leave a row
  // behind without leaving an object.
  EXPECT_EQ(points.cnUdpDb().scalar(QStringLiteral("SELECT count(*) FROM tPointTypesUserData")).toInt(), 2);
}

TEST_F(UserDataPoints, TheCollectionByPositionAndKey) {
  clsUserDataPoints points;
  points.Add(QStringLiteral("a"), 22, QStringLiteral("A"), 1);
  points.Add(QStringLiteral("b"), 23, QStringLiteral("B"), 1);
  // Positions count from one, so 2 is the last item and both 0 and 3 are out of range. A lookup by
  // key ignores case but returns the object with its key as it was added.
  EXPECT_EQ(points.Item(2)->Key, QStringLiteral("b"));
  EXPECT_EQ(points.Item(QStringLiteral("A"))->Key, QStringLiteral("a"));
  EXPECT_THROW(points.Item(3), rt::Error);
  EXPECT_THROW(points.Item(0), rt::Error);
  EXPECT_THROW(points.Item(QStringLiteral("c")), rt::Error);
  // Removing takes the object out of the collection only. Code that reads the scratch tables still
  // finds the point type afterwards.
  points.Remove(QStringLiteral("a"));
  EXPECT_EQ(points.Count(), 1);
  QStringList keys;
  for (const auto& p : points) keys << p->Key;
  EXPECT_EQ(keys, QStringList{QStringLiteral("b")});
  EXPECT_EQ(points.cnUdpDb().scalar(QStringLiteral("SELECT count(*) FROM tPointTypesUserData")).toInt(), 2)
      << "Remove leaves the rows";
  EXPECT_EQ(points.ParentView(), nullptr);
}

TEST_F(UserDataPoints, OlderFamilyDefinitionsByDataTypeCode) {
  clsUserDataPoints points;
  struct Case {
    int code, access;
    const char* row;
  } cases[] = {
      {11, 1, "1|22|7|R/W|Level|AC|30|LVL|9|2|3|12"},
      {13, 0, "1|22|7|R/O|Level|TLP|3|LVL|9|2|3|12"},
      {19, 1, "1|22|7|R/W|Level|TIME|6|LVL|9|2|3|12"},
      {25, 1, "1|22|7|R/W|Level||0|LVL|9|2|3|12"},
  };
  for (const Case& c : cases) {
    // The table is emptied for each case, so that the expected text is a single row.
    points.cnUdpDb().execute(QStringLiteral("DELETE FROM tParametersUserData"));
    // The values are matched by position. After the point type come the byte offset 12, the help
    // pointer 9, the access and the type code, then row 2, column 3, parameter 7, the abbreviation
    // and the name. All the numbers differ, so a swapped pair would show in the row.
    points.StoreParameterDef(1, {22, 12, 9, c.access, c.code, 2, 3, 7, QStringLiteral("LVL"), QStringLiteral("Level")});
    EXPECT_EQ(rows(points.cnUdpDb(), QStringLiteral("SELECT UdpIndex, PointType, Parameter, Access, Name, DataType, "
                                                    "Length, Abbrev, HelpPointer, row, col, ByteOffset "
                                                    "FROM tParametersUserData")),
              QString::fromLatin1(c.row))
        << "code " << c.code;
  }
  // An error reaches the caller and stores nothing.
  EXPECT_THROW(points.StoreParameterDef(1, {22, 12, 9, QStringLiteral("yes"), 2, 2, 3, 8, QStringLiteral("X"),
                                            QStringLiteral("Bad")}),
               rt::Error);
  // The one remaining row belongs to the last case of the loop. The access text "yes" is no
  // number, so the second definition failed as a whole.
  EXPECT_EQ(points.cnUdpDb().scalar(QStringLiteral("SELECT count(*) FROM tParametersUserData")).toInt(), 1);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(UserDataPoints, NineSixtyDefinitionsAsTheDeviceReportsThem) {
  clsUserDataPoints points;
  // This layout differs from the older family's: the second value is the length, and access and
  // data type arrive as texts. The third value, 99, does not reach the row, where the help pointer
  // and the byte offset are both 0.
  points.StoreParameterDef_960(4, {70, 4, 99, QStringLiteral("R/O"), QStringLiteral("FL"), 1, 2, 3,
                                   QStringLiteral("FLOW"), QStringLiteral("Flow Rate")});
  // A value its column cannot take (a text for a length) is left out alone.
  points.StoreParameterDef_960(4, {70, QStringLiteral("four"), 99, QStringLiteral("R/W"), QStringLiteral("UINT8"), 1, 2,
                                   4, QStringLiteral("X"), QStringLiteral("Other")});
  // The length "four" is stored as NULL while the rest of its row is kept. The older family's
  // method throws on a value it cannot convert, so the two treat bad input differently.
  EXPECT_EQ(rows(points.cnUdpDb(), QStringLiteral("SELECT UdpIndex, PointType, Parameter, Access, Name, DataType, "
                                                  "Length, Abbrev, HelpPointer, row, col, ByteOffset "
                                                  "FROM tParametersUserData")),
            QStringLiteral("4|70|3|R/O|Flow Rate|FL|4|FLOW|0|1|2|0\n4|70|4|R/W|Other|UINT8|<null>|X|0|1|2|0"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(UserDataPoints, CopyIntoASavedFileAppendsInOrder) {
  TestView view;
  view.data.setUserDataPoints(std::make_shared<clsUserDataPoints>());
  const QString file = path(QStringLiteral("saved.960"));
  // A copy of the template already has the tables that the user data is appended to.
  db::Connection::copyDatabase(gTemplateDbFile(), file);
  {
    // The block closes this connection before the copy opens the same file. The row added here
    // shows later that existing rows are kept.
    db::Connection c(file);
    c.execute(QStringLiteral("INSERT INTO tPointTypesUserData VALUES (21, 'Earlier', 'UDP21', NULL)"));
  }

  // Without user data points the file is not touched.
  const QString untouched = dbtest::dump(file);
  // The collection exists but is empty. That counts as success, and the dump must be identical to
  // the one taken before.
  EXPECT_TRUE(DbSupport::CopyUserDataInfo(view, file).ok());
  EXPECT_EQ(dbtest::dump(file), untouched);

  clsUserDataPoints& points = *view.data.UserDataPoints();
  // Type 23 is added before 22, and below parameter 1 before 0. The copy has to follow the order
  // of adding and not sort by number.
  points.Add(QStringLiteral("b"), 23, QStringLiteral("Second"), 0);
  points.Add(QStringLiteral("a"), 22, QStringLiteral("First"), 2);
  points.StoreParameterDef_960(2, {22, 4, 0, QStringLiteral("R/W"), QStringLiteral("FL"), 0, 0, 1,
                                   QStringLiteral("L1"), QStringLiteral("Level 1")});
  points.StoreParameterDef_960(2, {22, 4, 0, QStringLiteral("R/W"), QStringLiteral("FL"), 0, 1, 0,
                                   QStringLiteral("L0"), QStringLiteral("Level 0")});
  EXPECT_TRUE(DbSupport::CopyUserDataInfo(view, file).ok());
  // Opened after the copy and for reading only, so the check sees what was really written to the
  // file.
  db::Connection c(file, db::OpenMode::ReadOnly);
  EXPECT_EQ(rows(c, QStringLiteral("SELECT * FROM tPointTypesUserData")),
            QStringLiteral("21|Earlier|UDP21|<null>\n23|Second|UDP23|<null>\n22|First|UDP22|2"));
  EXPECT_EQ(rows(c, QStringLiteral("SELECT PointType, Parameter, Name FROM tParametersUserData")),
            QStringLiteral("22|1|Level 1\n22|0|Level 0"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(UserDataPoints, AFailedCopyLeavesTheFileAsItWas) {
  TestView view;
  view.data.setUserDataPoints(std::make_shared<clsUserDataPoints>());
  // Both a point type and a parameter are needed: the first is copied successfully, and the second
  // is what makes the copy fail.
  view.data.UserDataPoints()->Add(QStringLiteral("a"), 22, QStringLiteral("First"), 1);
  view.data.UserDataPoints()->StoreParameterDef_960(1, {22, 4, 0, QStringLiteral("R/W"), QStringLiteral("FL"), 0, 0, 0,
                                                        QStringLiteral("L0"), QStringLiteral("Level 0")});
  // A file whose parameter table is too narrow for the scratch rows.
  const QString file = path(QStringLiteral("narrow.960"));
  // The point type table has the four columns the copy needs, so its insert succeeds. The
  // parameter table has two, so the second insert fails, and by then there is something to undo.
  dbtest::makeDatabase(file, "CREATE TABLE tPointTypesUserData (PointType, Description, Abbrev, NumberOfParameters);"
                             "CREATE TABLE tParametersUserData (PointType, Parameter);");
  const QString before = dbtest::dump(file);
  const rt::Outcome copied = DbSupport::CopyUserDataInfo(view, file);
  EXPECT_FALSE(copied.ok());
  // Stops the test on null, since the sentence is read through this pointer.
  ASSERT_NE(copied.failure(), nullptr);
  EXPECT_TRUE(copied.failure()->sentence.startsWith(QStringLiteral("CopyUserDataInfo Error ")))
      << copied.failure()->sentence.toStdString();
  EXPECT_TRUE(messages->messages.empty()) << "the save that copies tells it";
  // Comparing whole dumps shows that both tables are back as they were, which requires the two
  // inserts to share one transaction.
  EXPECT_EQ(dbtest::dump(file), before) << "the point types copied first were undone too";
}

}  // namespace
