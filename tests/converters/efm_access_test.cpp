// EFM data file access: the file check over damaged and foreign files, the
// identity it loads, the dictionary read from the program's kiv.mdb (never
// from a table planted in the file), the user data tables of an older file,
// the lists by device type and version, and the layout of a run read from
// Dorvex.mdb without writing it.
#include <tuple>
#include <gtest/gtest.h>

#include <QFileInfo>

#include "converter_fixtures.h"
#include "converters/core/efm_access.h"
#include "converters/core/layout.h"

namespace {

using convtest::ConverterFolder;

// Keeps what a check would have shown. One call to show adds one entry to each list, so texts and
// icons match by index, and empty lists mean that the check stayed silent.
struct Recorded : conv::MessageSink {
  void show(const QString& text, Icon icon) override {
    texts << text;
    icons.push_back(icon);
  }
  QStringList texts;
  std::vector<Icon> icons;
};

// Builds an access that takes the eight device types the passing cases of FileCheck go through,
// and looks for the program's databases in the test's own folder. Without setAppPath, load would
// have no kiv.mdb of this folder to read.
conv::EfmAccess dorvexAccess(const ConverterFolder& folder) {
  conv::EfmAccess access({2, 3, 4, 5, 6, 8, 10, 15}, true);
  access.setAppPath(folder.folder());
  return access;
}

// One file to make and the verdict expected of it. The message serves twice: its text must be
// shown exactly, and its being empty means that the check must pass.
struct CheckCase {
  const char* title;
  const char* name;
  int kivType;
  // For damage the fixture cannot make by itself; empty leaves the file as made.
  const char* extra;      // SQL run on the file after it is made
  const char* message;    // the message shown, empty when it passes
};

class FileCheck : public ::testing::TestWithParam<CheckCase> {};

// Makes the file of the case, checks it aloud, and compares verdict, message and state after it. A
// refused file is then checked again quietly on the same access, which also proves that an access
// can be used again after a failure.
TEST_P(FileCheck, AcceptsOnlyWhatItConverts) {
  const CheckCase& c = GetParam();
  ConverterFolder folder;
  const QString file = folder.efm(QString::fromLatin1(c.name), c.kivType, QString::fromLatin1(c.extra));
  conv::EfmAccess access = dorvexAccess(folder);
  Recorded shown;
  const bool passes = access.check(file, false, &shown);
  const QString message = QString::fromLatin1(c.message);
  // Tests both directions at once: a case with a message that passes is as wrong as a case without
  // one that fails.
  EXPECT_EQ(passes, message.isEmpty()) << c.title;
  if (message.isEmpty()) {
    EXPECT_TRUE(shown.texts.isEmpty()) << c.title;
    // A passing check leaves the file open, which is the state load() starts from in the tests
    // below.
    EXPECT_TRUE(access.isOpen());
  } else {
    EXPECT_EQ(shown.texts, QStringList{message}) << c.title;
    // A failed check closes the file and forgets what it had read.
    EXPECT_FALSE(access.isOpen()) << c.title;
    EXPECT_EQ(access.device().kivType, 0) << c.title;
    EXPECT_NE(access.lastFailure().number(), 0) << c.title;
    EXPECT_FALSE(access.lastFailure().text().isEmpty()) << c.title;
    // Quiet, it shows nothing and fails alike.
    Recorded quiet;
    // The sink is handed over here too, so its staying empty comes from the quiet flag and not
    // from there being nowhere to show a message.
    EXPECT_FALSE(access.check(file, true, &quiet));
    EXPECT_TRUE(quiet.texts.isEmpty());
  }
}

// Types 7, 9 and 11 to 14 are refused by number; damaged contents mostly share one message. The
// names show the rule for ".EFM": T3.efm passes, so case does not count, and RUN1.EFM.BAK passes,
// so it may stand anywhere in the name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FileCheck,
    ::testing::Values(
        CheckCase{"type 2", "T2.EFM", 2, "", ""}, CheckCase{"type 3", "T3.efm", 3, "", ""},
        CheckCase{"type 4", "T4.EFM", 4, "", ""}, CheckCase{"type 5", "T5.EFM", 5, "", ""},
        CheckCase{"type 6", "T6.EFM", 6, "", ""}, CheckCase{"type 8", "T8.EFM", 8, "", ""},
        CheckCase{"type 10", "T10.EFM", 10, "", ""}, CheckCase{"type 15", "T15.EFM", 15, "", ""},
        CheckCase{"type 7", "T7.EFM", 7, "", "Kiv Type 7 Not Supported"},
        CheckCase{"type 9", "T9.EFM", 9, "", "Kiv Type 9 Not Supported"},
        CheckCase{"type 11", "T11.EFM", 11, "", "Kiv Type 11 Not Supported"},
        CheckCase{"type 12", "T12.EFM", 12, "", "Kiv Type 12 Not Supported"},
        CheckCase{"type 13", "T13.EFM", 13, "", "Kiv Type 13 Not Supported"},
        CheckCase{"type 14", "T14.EFM", 14, "", "Kiv Type 14 Not Supported"},
        CheckCase{"name holding .EFM", "RUN1.EFM.BAK", 3, "", ""},
        CheckCase{"name without .EFM", "RUN1.MDB", 3, "", "Invalid File Selected"},
        CheckCase{"a configuration file", "CFG.EFM", 3, "UPDATE tFileInformation SET FileType = '960';", "Invalid File Type"},
        CheckCase{"short Position", "SHORT.EFM", 3, "UPDATE tConfig SET Position = zeroblob(100);", "Invalid File Selected"},
        CheckCase{"no configuration", "NOCFG.EFM", 3, "DELETE FROM tConfig;", "Invalid File Selected"},
        CheckCase{"short 960 Config", "SHORTCFG.EFM", 6, "UPDATE tConfig SET Config = zeroblob(10);", "Invalid File Selected"},
        CheckCase{"missing alarm column", "NOCOL.EFM", 3, "ALTER TABLE tAlarms DROP COLUMN AlarmTLP;", "Invalid File Selected"},
        CheckCase{"missing event table", "NOEVT.EFM", 3, "DROP TABLE tEvents;", "Invalid File Selected"},
        CheckCase{"Null firmware", "NULLFW.EFM", 3, "UPDATE tFileInformation SET FirmwareVersionAtCreate = NULL;",
                  "Invalid File Selected"},
        CheckCase{"Null file type", "NULLFT.EFM", 3, "UPDATE tFileInformation SET FileType = NULL;", "Invalid File Selected"},
        CheckCase{"no version number", "NOVER.EFM", 3, "UPDATE tFileInformation SET FirmwareVersionAtCreate = 'W68001X';",
                  "Invalid File Selected"},
        CheckCase{"point first", "POINT.EFM", 3, "UPDATE tFileInformation SET FirmwareVersionAtCreate = '.30';",
                  "Invalid File Selected"},
        CheckCase{"no device header", "NOHDR.EFM", 3, "DELETE FROM tKivHeader;", "Invalid File Selected"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "type 2" becomes type_2.
      // Titles must stay distinct after this: two that differ only in punctuation would give the
      // same name, which GoogleTest does not accept.
      std::string n = info.param.title;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Runs under the plain suite name FileCheck, while the table's cases run as Fixtures/FileCheck; a
// filter of FileCheck.* therefore leaves the table out.
TEST(FileCheck, AFileThatIsNoDatabaseIsRefused) {
  ConverterFolder folder;
  const QString file = folder.path(QStringLiteral("TEXT.EFM"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The name is acceptable, so only the contents can be the cause of the refusal. SQLite opens a
  // file without looking at its header, and finds out that it is no database at the first read.
  f.write(QByteArray(4096, 'x'));
  f.close();
  conv::EfmAccess access = dorvexAccess(folder);
  Recorded shown;
  EXPECT_FALSE(access.check(file, false, &shown));
  EXPECT_EQ(shown.texts, QStringList{QStringLiteral("Invalid File Selected")});
  // Must stop the test when no icon came, since the next line indexes the vector.
  ASSERT_EQ(shown.icons.size(), 1u);
  EXPECT_EQ(shown.icons[0], conv::MessageSink::Icon::Critical);
  // A quiet check may be given no sink at all, even when it fails.
  EXPECT_FALSE(access.check(folder.path(QStringLiteral("MISSING.EFM")), true, nullptr));
}

// Follows the usual order of use: check, load, read the values, close.
TEST(FileCheck, ReadsTheVersionIdentityAndPositionsOfTheFile) {
  ConverterFolder folder;
  const QString file = folder.efm(QStringLiteral("RUN.EFM"), 6);
  const QByteArray before = convtest::contents(file);
  conv::EfmAccess access = dorvexAccess(folder);
  ASSERT_TRUE(access.check(file, true, nullptr));
  access.load();
  EXPECT_EQ(access.device().firmwareVersion, QStringLiteral("3.30"));
  EXPECT_EQ(access.device().pointsPerModule, 8);
  EXPECT_EQ(access.device().pointTypePositions[5], 3);
  EXPECT_EQ(access.identity().kivType, 6);
  EXPECT_EQ(access.identity().kivAddress, 12);
  EXPECT_EQ(access.identity().kivGroup, 3);
  EXPECT_EQ(access.identity().collectionDate, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
  // Closed before the comparison, so that a write made on closing would show up as well.
  access.close();
  // The EFM file is only read.
  EXPECT_EQ(convtest::contents(file), before);

  struct V { const char* text; const char* version; };
  // The version is the one digit before the point and what follows it: "10.05" gives "0.05" and
  // "12.01" gives "2.01". Text in front is dropped, as in "Ver 2.05". This is why the file check
  // above refuses 'W68001X', which has no point, and '.30', which has no digit before it.
  for (const V& v : {V{"Ver 2.05", "2.05"}, V{"1.10", "1.10"}, V{"10.05", "0.05"}, V{"12.01", "2.01"}})
    EXPECT_EQ(conv::EfmAccess::versionOf(QString::fromLatin1(v.text)), QString::fromLatin1(v.version)) << v.text;
}

// A file that carries tables named like the dictionary's: the look-ups read
// kiv.mdb's all the same.
TEST(Dictionary, ATablePlantedInTheFileNeverShadowsKivMdb) {
  ConverterFolder folder;
  // Each planted row would change an answer below if it were read: type 7 would be EVIL instead of
  // AGA, and FLOW would be parameter 99 instead of 16. SQLite looks up a table name without a
  // schema in temp, then main, then the attached databases, so such a name could reach a planted
  // table first.
  const QString file = folder.efm(
      QStringLiteral("PLANTED.EFM"), 3,
      QStringLiteral("CREATE TABLE tPointTypes (PointType INTEGER, Description TEXT, Abbrev TEXT);"
                     "INSERT INTO tPointTypes VALUES (7, 'x', 'EVIL');"
                     "CREATE TABLE tKivVersion (KivVersionID INTEGER, KivTypeID INTEGER, Version TEXT);"
                     "INSERT INTO tKivVersion VALUES (9, 3, '9.99');"
                     "CREATE TABLE tParameters (ParameterID INTEGER, PointType INTEGER, Parameter REAL, Abbrev TEXT);"
                     "INSERT INTO tParameters VALUES (3, 7, 99, 'FLOW');"),
      QStringLiteral("2.05"));
  conv::EfmAccess access = dorvexAccess(folder);
  ASSERT_TRUE(access.check(file, true, nullptr));
  access.load();
  const conv::PointTypeList types = conv::GetKivPointTypes(access.database(), access.device());
  // Exactly the two rows of kiv.mdb: a planted row added to them would fail here, even if the
  // look-ups still came out right.
  ASSERT_EQ(types.rows().size(), 2);
  // With value_or a missing entry becomes -1 and fails the comparison, where reading an empty
  // optional would be undefined.
  EXPECT_EQ(types.pointTypeOf(QStringLiteral("AGA")).value_or(-1), 7);
  EXPECT_FALSE(types.pointTypeOf(QStringLiteral("EVIL")).has_value());
  const conv::ParameterList params =
      conv::GetKivParameterDef(access.database(), access.device(), conv::ListVariant::Dorvex, access.userDataSchema());
  EXPECT_EQ(params.parameterOf(7, QStringLiteral("FLOW")).value_or(-1), 16);
}

// The same parameter list is asked for under several firmware versions, first as Dorvex wants it,
// then as the per-meter variant does, and last for a type the dictionary has no version of.
TEST(Dictionary, ListsByDeviceTypeAndVersion) {
  ConverterFolder folder;
  struct Case { const char* firmware; const char* dorvexVersion; int rows; };
  // 2.05 is listed (dictionary version 2.00 reaches parameter 20); 1.10 is
  // listed; 1.50 is not: Dorvex takes the highest version of the type.
  for (const Case& c : {Case{"2.05", "2.05", 4}, Case{"1.10", "1.10", 3}, Case{"Ver1.50", "2.00", 4}}) {
    // The same name is used in each turn. The access is local to the loop body, so the one before
    // is gone when the file is made again.
    const QString file = folder.efm(QStringLiteral("V.EFM"), 3, {}, QString::fromLatin1(c.firmware));
    conv::EfmAccess access = dorvexAccess(folder);
    ASSERT_TRUE(access.check(file, true, nullptr)) << c.firmware;
    access.load();
    const conv::ParameterList params =
        conv::GetKivParameterDef(access.database(), access.device(), conv::ListVariant::Dorvex, access.userDataSchema());
    // For the unlisted 1.50 the device itself ends up with 2.00, so what reads the version later
    // sees the one the list was made for, and not the file's.
    EXPECT_EQ(access.device().firmwareVersion, QString::fromLatin1(c.dorvexVersion)) << c.firmware;
    EXPECT_EQ(params.rows().size(), c.rows) << c.firmware;  // the fractional parameter 16.5 is left out
    // The count alone would not tell which row was left out; this makes sure it is the fractional
    // one.
    for (const conv::ParameterRow& r : params.rows()) EXPECT_NE(r.abbrev, QStringLiteral("BIT"));
  }
  // The per-meter variant keeps the file's own version, and joins the conversions and ranges.
  const QString file = folder.efm(QStringLiteral("B.EFM"), 3, {}, QStringLiteral("1.50"));
  // Another set of types and false for the second argument, together with the Brennic variant of
  // the list below. The file's 1.50 then stays 1.50 and gives 3 rows, where Dorvex moves to 2.00
  // and gets 4.
  conv::EfmAccess access({6, 15, 3}, false);
  access.setAppPath(folder.folder());
  ASSERT_TRUE(access.check(file, true, nullptr));
  access.load();
  const conv::ParameterList brennic =
      conv::GetKivParameterDef(access.database(), access.device(), conv::ListVariant::Brennic, access.userDataSchema());
  EXPECT_EQ(access.device().firmwareVersion, QStringLiteral("1.50"));
  ASSERT_EQ(brennic.rows().size(), 3);
  EXPECT_EQ(brennic.rows().at(1).dataType, QStringLiteral("AC"));
  EXPECT_EQ(brennic.rows().at(1).value1.toDouble(), 0.5);
  EXPECT_EQ(brennic.rows().at(1).highLimit.toDouble(), 100.0);
  // A parameter without a conversion keeps its place in the list, with invalid values in the
  // joined columns; code using them has to test for that first.
  EXPECT_FALSE(brennic.rows().at(0).method.isValid());

  // A device type without any dictionary version yields no list.
  const QString none = folder.efm(QStringLiteral("N.EFM"), 8, {}, QStringLiteral("1.00"));
  // Neither check nor load minds the missing dictionary version. It comes to light only when the
  // list is asked for.
  conv::EfmAccess noVersion = dorvexAccess(folder);
  ASSERT_TRUE(noVersion.check(none, true, nullptr));
  noVersion.load();
  // Caught by hand because the text matters as well as the type. ADD_FAILURE marks the case where
  // nothing was thrown, which would otherwise pass unnoticed.
  try {
    conv::GetKivParameterDef(noVersion.database(), noVersion.device(), conv::ListVariant::Dorvex, noVersion.userDataSchema());
    ADD_FAILURE() << "a list without versions";
  } catch (const conv::Failure& f) {
    EXPECT_EQ(f.text(), QStringLiteral("Can't find Kiv Version 1.00 in tKivVersion Table."));
  }
}

// Only one of the two user data tables is dropped, and the other holds a row, so the test covers
// both making the missing table and keeping what the file still has.
TEST(Dictionary, AnOlderFileGainsEmptyUserDataTablesOfTheTemplatesColumns) {
  ConverterFolder folder;
  const QString file = folder.efm(QStringLiteral("OLD.EFM"), 3,
                                  QStringLiteral("DROP TABLE tParametersUserData;"
                                                 "INSERT INTO tPointTypesUserData VALUES (60, 'User', 'USR', 1);"),
                                  QStringLiteral("2.05"));
  const QByteArray before = convtest::contents(file);
  conv::EfmAccess access = dorvexAccess(folder);
  ASSERT_TRUE(access.check(file, true, nullptr));
  access.load();
  // One schema name stands for both user data tables. With one of them missing it is temp, so the
  // table the file does have must be found there too, with its rows; USR below proves it.
  EXPECT_EQ(access.userDataSchema(), QStringLiteral("temp"));
  // The second argument limits the look to the temp schema. The columns are compared in order,
  // since group_concat joins them as the table lists them.
  conv::sql::Statement cols(access.database(),
                            QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('tParametersUserData', 'temp')"));
  ASSERT_TRUE(cols.step());
  EXPECT_EQ(cols.text(0), QStringLiteral("UdpIndex,PointType,Parameter,Access,Name,DataType,Length,Abbrev,HelpPointer,"
                                         "row,col,ByteOffset,ConversionID,RangeCheckID"));
  conv::sql::Statement kept(access.database(), QStringLiteral("SELECT Abbrev FROM temp.tPointTypesUserData"));
  ASSERT_TRUE(kept.step());
  EXPECT_EQ(kept.text(0), QStringLiteral("USR"));
  const conv::ParameterList params =
      conv::GetKivParameterDef(access.database(), access.device(), conv::ListVariant::Dorvex, access.userDataSchema());
  // The same 4 rows as for 2.05 in the test before: an empty user data table adds nothing and
  // takes nothing away.
  EXPECT_EQ(params.rows().size(), 4);
  access.close();
  EXPECT_EQ(convtest::contents(file), before);
}

// Here the file has both tables. The schema is still taken from userDataSchema() and not written
// out, so the same call serves files with and without them.
TEST(Dictionary, TheUserDataRowsOfTheFileJoinTheParameterList) {
  ConverterFolder folder;
  const QString file = folder.efm(
      QStringLiteral("UDP.EFM"), 3,
      QStringLiteral("INSERT INTO tParametersUserData (PointType, Parameter, Abbrev) VALUES (60, 1, 'UV');"),
      QStringLiteral("2.05"));
  conv::EfmAccess access = dorvexAccess(folder);
  ASSERT_TRUE(access.check(file, true, nullptr));
  access.load();
  const conv::ParameterList params =
      conv::GetKivParameterDef(access.database(), access.device(), conv::ListVariant::Dorvex, access.userDataSchema());
  EXPECT_EQ(params.parameterOf(60, QStringLiteral("UV")).value_or(-1), 1);
}

// The check needs only the EFM file and passes without kiv.mdb; load() is the first step to miss
// it.
TEST(Dictionary, AMissingKivMdbFailsTheLoadWithItsName) {
  ConverterFolder folder;
  const QString file = folder.efm(QStringLiteral("RUN.EFM"), 3);
  ASSERT_TRUE(QFile::remove(folder.path(QStringLiteral("kiv.mdb"))));
  conv::EfmAccess access = dorvexAccess(folder);
  ASSERT_TRUE(access.check(file, true, nullptr));
  try {
    access.load();
    ADD_FAILURE() << "loaded without a dictionary";
  } catch (const conv::Failure& f) {
    EXPECT_NE(f.number(), 0);
    EXPECT_TRUE(f.text().contains(QStringLiteral("kiv.mdb")) || f.text().contains(QStringLiteral("unable to open")))
        << f.text().toStdString();
  }
  // A failed load closes the file, just as a failed check does.
  EXPECT_FALSE(access.isOpen());
  // SQLite's default way of opening creates a missing file. An empty kiv.mdb left behind would
  // turn a plain "missing" into confusing errors about absent tables on the next run.
  EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("kiv.mdb"))));
}

// Loads a layout from a locked lookup database, checks the positions worked out from it, then
// writes to the run's slots and shows that neither the database nor a second layout is touched.
TEST(Layout, ReadsTheRunsLayoutFromALookupDatabaseItNeverWrites) {
  ConverterFolder folder;
  const QString file = folder.efm(QStringLiteral("RUN.EFM"), 4, {}, QStringLiteral("2.05"));
  const QString lookup = folder.path(QStringLiteral("Dorvex.mdb"));
  const QByteArray before = convtest::contents(lookup);
  // The installed folder may be read-only.
  QFile::setPermissions(lookup, QFile::ReadOwner);
  // The folder keeps its execute right, without which the files in it could not be reached.
  // Without the write right SQLite can make no journal beside the database.
  QFile::setPermissions(folder.folder(), QFile::ReadOwner | QFile::ExeOwner);
  conv::EfmAccess access = dorvexAccess(folder);
  ASSERT_TRUE(access.check(file, true, nullptr));
  access.load();
  conv::Layout layout;
  // Comes before load(), which reads the sections from this database. The access must already be
  // loaded, as its device type decides the format: type 4 gives Aga.
  layout.openLookup(folder.folder());
  layout.load(access);
  EXPECT_EQ(layout.format, conv::ExportFormat::Aga);
  EXPECT_EQ(layout.blockSize, 33352);
  ASSERT_EQ(layout.sections.size(), 16);
  EXPECT_EQ(layout.sections.at(0).offset, 1);
  qint64 last = 0;
  // Offsets count from 1, so a section ends at offset + length - 1: one at 1 with length 10 ends
  // at 10.
  for (const conv::SectionRow& s : layout.sections) last = std::max<qint64>(last, s.offset + s.length - 1);
  // The meter run's sections stay within one block from the first of them.
  EXPECT_LE(last - layout.sections.at(4).offset + 1, 33352);
  // Five blocks of 33352 make 166760 positions, counted from the first meter run section. The four
  // sections before it stand once and come on top, hence its offset less one.
  EXPECT_EQ(layout.highestPosition(), layout.sections.at(4).offset - 1 + 5 * 33352);
  // Sections are numbered from 1 and blocks from 0, so section 5 is sections.at(4), and block 2
  // begins 66704 positions after block 0.
  EXPECT_EQ(layout.sectionStart(5, 2), 2 * 33352 + layout.sections.at(4).offset);
  // Section 3 lies before the meter run sections and is not repeated, so the block number makes no
  // difference.
  EXPECT_EQ(layout.sectionStart(3, 2), layout.sections.at(2).offset);
  ASSERT_EQ(layout.meterRuns.size(), 2);
  // The second run has point number 3: an index into this list is not a point number.
  EXPECT_EQ(layout.meterRuns.at(1).pointNumber, 3);
  ASSERT_EQ(layout.historyPoints.size(), 1);
  // The 7 and the 16 are the point type and the parameter that FLOW resolves to in the next check.
  EXPECT_EQ(layout.historyPoints.at(0).tlp, QStringLiteral("7, 0, 16"));
  EXPECT_EQ(layout.parameters.parameterOf(7, QStringLiteral("FLOW")).value_or(-1), 16);

  // The run's slots are its own: the matching writes them in TEMP.
  layout.lookup().exec(QStringLiteral("UPDATE temp.tHistPointSlots SET HistPointId = 7 WHERE Slot = 1"));
  // A sum of 7 over all 30 slots means that the update reached one slot and the others add
  // nothing.
  conv::sql::Statement slotRows(layout.lookup(), QStringLiteral("SELECT count(*), sum(HistPointId) FROM temp.tHistPointSlots"));
  ASSERT_TRUE(slotRows.step());
  EXPECT_EQ(slotRows.integer(0), 30);
  EXPECT_EQ(slotRows.integer(1), 7);
  // Made while the first layout is still open with its 7 in place. TEMP tables belong to one
  // connection, so the second layout needs a connection of its own to start from empty slots.
  conv::Layout second;
  second.openLookup(folder.folder());
  second.load(access);
  conv::sql::Statement fresh(second.lookup(), QStringLiteral("SELECT sum(HistPointId) FROM temp.tHistPointSlots"));
  ASSERT_TRUE(fresh.step());
  EXPECT_EQ(fresh.integer(0), 0);  // another run never sees them
  // The write right has to come back, or the files in the folder could not be deleted when it is
  // cleaned up.
  QFile::setPermissions(folder.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile::setPermissions(lookup, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(convtest::contents(lookup), before);
}

// Looks at the databases as built, not at the fixtures' small copies, for the rows and the row
// order expected of them.
TEST(Layout, TheShippedLookupDatabasesHoldTheirRequiredRows) {
  const QString dorvex = testdb::builtDatabase(QStringLiteral("Dorvex.mdb"));
  for (const char* table : {"tAgaFileOffsets", "tDetFileOffsets"})
    EXPECT_EQ(testdb::rows(dorvex, QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).value(0).value(0),
              QStringLiteral("16"))
        << table;
  // A meter run's rows lie within one block from the first of them, and the
  // history rows hold the most records of their kind (840 and 35).
  for (const auto& [table, block, record] : {std::tuple{"tAgaFileOffsets", 33352, 36}, std::tuple{"tDetFileOffsets", 110814, 124}}) {
    const QString t = QString::fromLatin1(table);
    // Offset + Length is one past a section's end, so taking away the lowest Offset gives the span
    // itself: 101 with length 50 gives 151 - 101 = 50. Row ids above 4 are the rows from
    // sections.at(4) on. An empty table would read as 0 and pass, which the count of 16 above
    // rules out.
    EXPECT_LE(testdb::rows(dorvex, QStringLiteral("SELECT max(Offset + Length) - min(Offset) FROM %1 WHERE rowid > 4").arg(t))
                  .value(0).value(0).toInt(),
              block)
        << table;
    // The last two rows divided by the record size: 840 records of 36 take 30240 and 35 take 1260;
    // with 124 they take 104160 and 4340. The division drops a remainder, so only the number of
    // whole records is tested. The inner ORDER BY fixes the order in which group_concat receives
    // them.
    EXPECT_EQ(testdb::rows(dorvex, QStringLiteral("SELECT group_concat(Length / %2, ',') FROM (SELECT Length FROM %1 "
                                                  "WHERE rowid > 14 ORDER BY rowid)").arg(t).arg(record)),
              (QList<QStringList>{{QStringLiteral("840,35")}}))
        << table;
  }
  // Thirty rows each, as many as the slots a run gets in TEMP.
  for (const char* table : {"tHistPointLocations", "tHistPointLocations_230", "tHistPointLocationsOrifice_971",
                            "tHistPointLocationsTurbine_971"})
    EXPECT_EQ(testdb::rows(dorvex, QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).value(0).value(0),
              QStringLiteral("30"))
        << table;
  const QString rozo = testdb::builtDatabase(QStringLiteral("rozo.mdb"));
  // Checks order as well as presence: a missing name shortens the text, a doubled one lengthens
  // it, and a changed ParameterLookUpID can move one.
  EXPECT_EQ(testdb::rows(rozo, QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM tParameterLookUp "
                                              "WHERE Name IN ('DP','SP','TMP','StationNumber') ORDER BY ParameterLookUpID)")),
            (QList<QStringList>{{QStringLiteral("DP,SP,TMP,StationNumber")}}));
  // This table is ordered by rowid, so the order in which its rows were inserted counts.
  EXPECT_EQ(testdb::rows(rozo, QStringLiteral("SELECT group_concat(ParameterName, ',') FROM (SELECT ParameterName FROM tKivData971 "
                                              "WHERE ParameterName IN ('DP','StackedDPUsed','StackedDP','SP','TMP') ORDER BY rowid)")),
            (QList<QStringList>{{QStringLiteral("DP,StackedDPUsed,StackedDP,SP,TMP")}}));
  // Exactly one: a second row for parameter 22 fails just as a missing one does.
  EXPECT_EQ(testdb::rows(rozo, QStringLiteral("SELECT count(*) FROM tGasQuality971 WHERE Parameter = 22")),
            (QList<QStringList>{{QStringLiteral("1")}}));
}

}  // namespace
