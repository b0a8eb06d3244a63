// Dorvex.so as the program loads it: created by its identifier from the
// program's plug-in folder, opening EFM files quietly or through the host's
// open dialog, naming its output by the file's device type, asking before it
// replaces a file, and refusing a run it cannot do whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "collect/efm_converter.h"
#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "converter_fixtures.h"
#include "dictionary/databases.h"
#include "plugin/component.h"

namespace {

// The program's side as a component sees it: answers from queues, records the rest.
class RecordingHost : public EfmConverterHost {
 public:
  Answer messageBox(const QString& text, Buttons, Icon) override {
    messages << text;
    if (beforeAnswer) beforeAnswer();
    if (answers.empty()) return Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  QString openFileName(const QString& folder, const QString& filter) override { return dialog(folder, filter); }
  QString saveFileName(const QString& folder, const QString& filter) override { return dialog(folder, filter); }
  void progress(int percent) override { percents.push_back(percent); }
  void processEvents() override {}

  QString dialog(const QString& folder, const QString& filter) {
    folders << folder;
    filters << filter;
    if (names.empty()) return {};
    const QString n = names.front();
    names.pop_front();
    return n;
  }
  QStringList messages, folders, filters;
  std::deque<Answer> answers;
  std::deque<QString> names;
  std::vector<int> percents;
  std::function<void()> beforeAnswer;  // what the person does while a box is up
};

class DorvexComponent : public ::testing::Test, protected testctx::ScopedTestContext {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("plugins")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Dorvex.so"),
                            QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"))));
    component = plugin::create<EfmConverter>(QStringLiteral("Dorvex.so"), QStringLiteral("Dorvex.ctlDorvex"));
    ASSERT_NE(component, nullptr);
    component->setHost(&host);
    component->setAppPath(QFileInfo(gKivDbFile()).absolutePath());
  }
  void TearDown() override {
    component.reset();
    closeProgramDatabases();
  }
  // An EFM file over the program's template, as a collection of a device
  // of that type leaves it (its firmware text as the device gives it).
  QString efm(const QString& name, int kivType) {
    QString file = QDir(dir.path()).filePath(name);
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(gTemplateDbFile(), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QByteArray position(160, '\0');
    convtest::exec(file, QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup) VALUES (%1, 21, 4);"
                                        "INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) VALUES ('W68001X    Ver3.30', 'efm');"
                                        "INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, 'LOI', '2026-01-02 03:04:05');"
                                        "INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, zeroblob(64), zeroblob(160));")
                                 .arg(kivType));
    return file;
  }
  QString open(const QString& file, bool* validOut = nullptr) {
    component->setEfmFileName(file);
    QStringList meters{QStringLiteral("untouched")};
    bool valid = false;
    const QString result = component->EfmFileOpen(meters, valid);
    EXPECT_EQ(meters, QStringList{QStringLiteral("untouched")});
    if (validOut) *validOut = valid;
    return result;
  }

  QString programFolder() const { return QFileInfo(gKivDbFile()).absolutePath(); }

  QTemporaryDir dir;
  RecordingHost host;
  std::unique_ptr<EfmConverter> component;
};

TEST_F(DorvexComponent, OnlyItsIdentifierOfItsInterfaceIsMade) {
  EXPECT_EQ(plugin::create<EfmConverter>(QStringLiteral("Dorvex.so"), QStringLiteral("Brennic.ROZO")), nullptr);
  EXPECT_EQ(plugin::createComponent(QStringLiteral("Dorvex.so"), QStringLiteral("Dorvex.ctlDorvex"), "vantrel.EfmConverter/1"),
            nullptr);
}

TEST_F(DorvexComponent, OpensAFileQuietlyAndReportsItsIdentity) {
  bool valid = false;
  const QString file = efm(QStringLiteral("RUN1.EFM"), 6);
  EXPECT_EQ(open(file, &valid), file);
  EXPECT_TRUE(valid);
  EXPECT_EQ(component->EfmFileKivType(), 6);
  EXPECT_EQ(component->EfmFileKivAddress(), 21);
  EXPECT_EQ(component->EfmFileKivGroup(), 4);
  EXPECT_EQ(component->EfmFileCollectionDate(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(component->lastErrorNumber(), 0);

  // A name without ".EFM": no message, nothing open, the identity cleared.
  const QString other = QDir(dir.path()).filePath(QStringLiteral("RUN1.MDB"));
  QFile::copy(file, other);
  EXPECT_EQ(open(other, &valid), QString());
  EXPECT_FALSE(valid);
  EXPECT_TRUE(host.messages.isEmpty());
  EXPECT_EQ(component->EfmFileKivType(), 0);
  EXPECT_NE(component->lastErrorNumber(), 0);
  // And the run refuses without a checked file, whatever name it is given.
  component->setSaveFileName(QDir(dir.path()).filePath(QStringLiteral("OUT")));
  EXPECT_FALSE(component->startConv().isValid());
  EXPECT_NE(component->lastErrorNumber(), 0);
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("OUT*")}).isEmpty());
}

TEST_F(DorvexComponent, TheOpenDialogStartsInTheProgramsFolderOnceAndShowsTheChecksMessages) {
  const QString good = efm(QStringLiteral("GOOD.efm"), 4);
  const QString typeNine = efm(QStringLiteral("NINE.EFM"), 9);
  component->setEfmFileName(QString());
  QStringList meters;
  bool valid = true;
  EXPECT_EQ(component->EfmFileOpen(meters, valid), QString());  // cancelled
  EXPECT_FALSE(valid);
  host.names = {typeNine, good};
  EXPECT_EQ(component->EfmFileOpen(meters, valid), QString());
  EXPECT_EQ(host.messages, QStringList{QStringLiteral("Kiv Type 9 Not Supported")});
  EXPECT_EQ(component->EfmFileOpen(meters, valid), good);
  EXPECT_TRUE(valid);
  EXPECT_EQ(host.folders, (QStringList{QFileInfo(gKivDbFile()).absolutePath(), QString(), QString()}));
  EXPECT_EQ(host.filters, (QStringList(3, QStringLiteral("EFM (*.EFM)"))));
}

TEST_F(DorvexComponent, TheOutputNameTakesTheExtensionOfTheFilesFormat) {
  // Before any file is open there is no device type to name the output by.
  component->setSaveFileName(QStringLiteral("/tmp/x"));
  EXPECT_EQ(component->SaveFileName(), QString());
  EXPECT_EQ(component->lastErrorNumber(), 13);

  struct Case { int kivType; const char* name; const char* expected; };
  for (const Case& c : {Case{4, "out/RUN", "out/RUN.AGA"}, Case{6, "out/RUN", "out/RUN.DET"},
                        Case{2, "out/run.det", "out/run.det"}, Case{10, "out.DET/run", "out.DET/run"},
                        Case{8, "out/RUN.DET", "out/RUN.DET.AGA"}, Case{15, "", ""}}) {
    ASSERT_FALSE(open(efm(QStringLiteral("T.EFM"), c.kivType)).isEmpty()) << c.kivType;
    component->setSaveFileName(QString::fromLatin1(c.name));
    EXPECT_EQ(component->SaveFileName(), QString::fromLatin1(c.expected)) << c.kivType << " " << c.name;
  }
}

TEST_F(DorvexComponent, TheSaveDialogTakesANewNameAndAsksBeforeReplacing) {
  ASSERT_FALSE(open(efm(QStringLiteral("RUN.EFM"), 3)).isEmpty());
  const QString fresh = QDir(dir.path()).filePath(QStringLiteral("NEW"));
  const QString existing = QDir(dir.path()).filePath(QStringLiteral("OLD.DET"));
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("old");
  f.close();
  EXPECT_EQ(component->SaveFile(), QString());  // cancelled
  host.names = {fresh, existing, existing};
  EXPECT_EQ(component->SaveFile(), fresh + QStringLiteral(".DET"));
  EXPECT_TRUE(host.messages.isEmpty());
  host.answers = {EfmConverterHost::Answer::Cancel, EfmConverterHost::Answer::OK};
  EXPECT_EQ(component->SaveFile(), QString());
  EXPECT_EQ(host.messages, QStringList{QStringLiteral("Overwrite existing file?")});
  EXPECT_FALSE(component->startConv().isValid()) << "a declined name leaves no output";
  EXPECT_EQ(component->SaveFile(), existing);
  EXPECT_EQ(host.filters, QStringList(4, QStringLiteral("DET (*.DET)")));
  EXPECT_EQ(host.folders.value(0), QFileInfo(gKivDbFile()).absolutePath());
  EXPECT_EQ(host.folders.value(1), QString());
}

TEST_F(DorvexComponent, ARunItCannotWriteWholeWritesNothingAndSaysWhy) {
  // An upload without its operator: the header, written last, cannot be.
  const QString file = efm(QStringLiteral("RUN.EFM"), 3);
  convtest::exec(file, QStringLiteral("UPDATE tConfigHeader SET Operator = NULL"));
  ASSERT_FALSE(open(file).isEmpty());
  const QString out = QDir(dir.path()).filePath(QStringLiteral("RUN"));
  component->setSaveFileName(out);
  const QVariant result = component->startConv();
  EXPECT_FALSE(result.isValid() && result.toBool());
  EXPECT_NE(component->lastErrorNumber(), 0);
  EXPECT_FALSE(component->lastErrorText().isEmpty());
  EXPECT_EQ(host.percents, std::vector<int>{0});
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".DET")));
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("RUN.DET*")}).isEmpty()) << "no staging file is left";

  // A folder in the output's way is asked about; once the person has moved
  // it, Retry goes on (the box does not come back).
  const QString blocker = out + QStringLiteral(".DET");
  ASSERT_TRUE(QDir().mkpath(blocker));
  host.messages.clear();
  host.answers = {EfmConverterHost::Answer::Retry};
  host.beforeAnswer = [&blocker] { QDir().rmdir(blocker); };
  component->setSaveFileName(out);
  EXPECT_FALSE(component->startConv().isValid());
  host.beforeAnswer = {};
  EXPECT_EQ(host.messages.filter(QRegularExpression(QStringLiteral("^Error 70"))).size(), 1)
      << host.messages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(host.messages.value(0).startsWith(QStringLiteral("Error 70")));
  EXPECT_NE(component->lastErrorNumber(), 70) << "Retry went on once the way was clear";

  // A folder that does not exist fails before anything is written.
  component->setSaveFileName(QDir(dir.path()).filePath(QStringLiteral("missing/RUN")));
  EXPECT_FALSE(component->startConv().isValid());
  EXPECT_EQ(component->lastErrorNumber(), 76);
}

// A lookup database missing from the program's folder is named with that
// folder in plain words, never as the engine's address of it.
TEST_F(DorvexComponent, AMissingLookupDatabaseIsNamedWithItsFolder) {
  const QString file = efm(QStringLiteral("OLD.EFM"), 3);
  // An older file, without its user data tables: they come from db960.mdb.
  convtest::exec(file, QStringLiteral("DROP TABLE tPointTypesUserData; DROP TABLE tParametersUserData;"));
  for (const char* name : {"Dorvex.mdb", "db960.mdb"}) {
    SCOPED_TRACE(name);
    const QString missing = QDir(programFolder()).filePath(QString::fromLatin1(name));
    const QString aside = missing + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(missing, aside));
    bool valid = true;
    EXPECT_EQ(open(file, &valid), QString());
    EXPECT_FALSE(valid);
    EXPECT_EQ(component->lastErrorNumber(), 53);
    const QString text = component->lastErrorText();
    EXPECT_EQ(text, QStringLiteral("Could not find file '%1' in the folder '%2'.").arg(QString::fromLatin1(name), programFolder()));
    EXPECT_FALSE(text.contains(QStringLiteral("file:")) || text.contains(QStringLiteral("mode=")));
    EXPECT_FALSE(QFileInfo::exists(missing)) << "nothing is made in its place";
    ASSERT_TRUE(QFile::rename(aside, missing));
  }
  EXPECT_EQ(open(file), file);
}

// The collection date names the outputs and stands in the export's header:
// a file whose date is no date is refused, saying which value it holds.
TEST_F(DorvexComponent, AnUnreadableCollectionDateRefusesTheFileNamingIt) {
  const QString file = efm(QStringLiteral("DATE.EFM"), 4);
  convtest::exec(file, QStringLiteral("UPDATE tConfigHeader SET TimeUploaded = 'sometime yesterday'"));
  bool valid = true;
  EXPECT_EQ(open(file, &valid), QString());
  EXPECT_FALSE(valid);
  EXPECT_EQ(component->lastErrorNumber(), 13);
  EXPECT_TRUE(component->lastErrorText().contains(QStringLiteral("'sometime yesterday'"))) << component->lastErrorText().toStdString();
  EXPECT_FALSE(component->EfmFileCollectionDate().isValid());
  EXPECT_TRUE(host.messages.isEmpty()) << "quiet on the named path";
  // Chosen in the open dialog, the person is told.
  component->setEfmFileName(QString());
  host.names = {file};
  QStringList meters;
  EXPECT_EQ(component->EfmFileOpen(meters, valid), QString());
  ASSERT_EQ(host.messages.size(), 1);
  EXPECT_TRUE(host.messages.at(0).contains(QStringLiteral("'sometime yesterday'")));
}

// Without a checked file there is no format to offer a name for: the save
// dialog is not shown, and the refusal says why, as the named output's does.
TEST_F(DorvexComponent, SaveFileRefusesBeforeAFileIsChecked) {
  host.names = {QDir(dir.path()).filePath(QStringLiteral("OUT"))};
  EXPECT_EQ(component->SaveFile(), QString());
  EXPECT_TRUE(host.folders.isEmpty()) << "no dialog";
  EXPECT_EQ(component->lastErrorNumber(), 13);
  EXPECT_TRUE(component->lastErrorText().contains(QStringLiteral("no EFM file is open")));
  // Nor after a file the check refused.
  EXPECT_EQ(open(efm(QStringLiteral("NINE.EFM"), 9)), QString());
  EXPECT_EQ(component->SaveFile(), QString());
  EXPECT_TRUE(host.folders.isEmpty());
  EXPECT_FALSE(component->startConv().isValid());
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("OUT*")}), QStringList());
}

// A file from outside in write-ahead-log mode: its pending changes are read,
// and nothing at all appears beside it (no index, no log, no lock file).
TEST_F(DorvexComponent, AForeignFileInWalModeIsReadWithoutMakingAnythingBesideIt) {
  const QString made = efm(QStringLiteral("MADE.EFM"), 3);
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString file = QDir(outside.path()).filePath(QStringLiteral("RUN.EFM"));
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(made).constData(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                 "UPDATE tKivHeader SET KivAddress = 33;", nullptr, nullptr, nullptr), SQLITE_OK);
  // As another machine's copy leaves it: the file with its log, still open there.
  ASSERT_TRUE(QFile::copy(made, file));
  ASSERT_TRUE(QFile::copy(made + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
  sqlite3_close(writer);
  // Read-only, as a share or a medium gives it.
  for (const QString& f : {file, file + QStringLiteral("-wal")}) QFile::setPermissions(f, QFile::ReadOwner);
  QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::ExeOwner);
  const QStringList before = QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  EXPECT_EQ(before, (QStringList{QStringLiteral("RUN.EFM"), QStringLiteral("RUN.EFM-wal")}));
  const QByteArray bytes = convtest::contents(file);

  bool valid = false;
  EXPECT_EQ(open(file, &valid), file);
  EXPECT_TRUE(valid) << component->lastErrorText().toStdString();
  EXPECT_EQ(component->EfmFileKivAddress(), 33) << "the change still in the log is read";
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

  // Once its log is folded in, the file alone is read in place, as it lies.
  QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(QFile::remove(file + QStringLiteral("-wal")));
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::copy(made, file));  // the writer closed: its log is folded in
  QFile::setPermissions(file, QFile::ReadOwner);
  QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_EQ(open(file, &valid), file);
  EXPECT_TRUE(valid);
  EXPECT_EQ(component->EfmFileKivAddress(), 33);
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("RUN.EFM")});
  component.reset();  // the file closed
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("RUN.EFM")});
  QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  (void)bytes;
}

// A name that is no regular file (a pipe that would wait for a writer, a
// folder) is refused at once, with its name.
TEST_F(DorvexComponent, AnythingButARegularFileIsRefusedBeforeItIsOpened) {
  const QString pipe = QDir(dir.path()).filePath(QStringLiteral("PIPE.EFM"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString folder = QDir(dir.path()).filePath(QStringLiteral("FOLDER.EFM"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& name : {pipe, folder}) {
    SCOPED_TRACE(name.toStdString());
    component->setEfmFileName(name);
    auto opening = std::async(std::launch::async, [this] {
      QStringList meters;
      bool valid = true;
      const QString result = component->EfmFileOpen(meters, valid);
      return result.isEmpty() && !valid;
    });
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the open waits on the pipe";
      const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);  // let it go
      if (fd >= 0) ::close(fd);
    }
    EXPECT_TRUE(opening.get());
    EXPECT_EQ(component->lastErrorNumber(), 1001);
    EXPECT_TRUE(component->lastErrorText().contains(QStringLiteral("not a regular file"))) << component->lastErrorText().toStdString();
    EXPECT_TRUE(component->lastErrorText().contains(QFileInfo(name).fileName()));
  }
}

// The block of a meter point lies its number less one blocks into the
// export: a number no device has is refused before any block is laid out,
// as is a field offset row that reaches beyond its block.
TEST_F(DorvexComponent, APositionBeyondTheExportsBlocksIsRefusedWithItsValue) {
  const QString file = efm(QStringLiteral("FAR.EFM"), 3);
  convtest::exec(file, QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                                      "VALUES (1, 7, 1, 0, 'Meter 1'), (1, 7, 40000, 0, 'Far away')"));
  ASSERT_EQ(open(file), file);
  const QString out = QDir(dir.path()).filePath(QStringLiteral("FAR"));
  component->setSaveFileName(out);
  EXPECT_FALSE(component->startConv().isValid());
  EXPECT_EQ(component->lastErrorNumber(), 1001);
  EXPECT_TRUE(component->lastErrorText().contains(QStringLiteral("meter point 40000 of point type 7")))
      << component->lastErrorText().toStdString();
  ASSERT_FALSE(host.messages.isEmpty());
  EXPECT_TRUE(host.messages.back().startsWith(QStringLiteral("Error in StartConv 1001")));
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("FAR.DET*")}).isEmpty());

  // A flagship file places its runs by their order: its point numbers do not count.
  const QString flagship = efm(QStringLiteral("FLAG.EFM"), 6);
  convtest::exec(flagship, QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                                          "VALUES (1, 113, 40000, 0, 'Orifice')"));
  ASSERT_EQ(open(flagship), flagship);
  component->setSaveFileName(out);
  EXPECT_FALSE(component->startConv().toBool());  // its run lacks a station: the translation fails first
  EXPECT_FALSE(component->lastErrorText().contains(QStringLiteral("40000"))) << component->lastErrorText().toStdString();

  // A field offset row of the lookup database beyond its block.
  const QString near = efm(QStringLiteral("NEAR.EFM"), 3);
  convtest::exec(QDir(programFolder()).filePath(QStringLiteral("Dorvex.mdb")),
                 QStringLiteral("UPDATE tDetFileOffsets SET Offset = 2000000000 WHERE rowid = 6"));
  ASSERT_EQ(open(near), near);
  component->setSaveFileName(out);
  EXPECT_FALSE(component->startConv().isValid());
  EXPECT_TRUE(component->lastErrorText().contains(QStringLiteral("Row 6"))) << component->lastErrorText().toStdString();
  EXPECT_TRUE(component->lastErrorText().contains(QStringLiteral("Offset 2000000000")));
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("FAR.DET*")}).isEmpty());
}

}  // namespace
