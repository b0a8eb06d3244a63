// The About box: what each identity of the program shows, the program line,
// the libraries it runs with and the databases it opened with their
// versions, the build date, and the licence text.
#include "common/program_window_fixture.h"

#include "shell/frm_about.h"

namespace {

using namespace shelltest;

// Holds the tests of frmAbout, which read its controls after Load or call its static helpers
// directly. Application-wide state such as the title, version and identity has to be set before a
// box loads, and startUp has to run before the one that lists databases. The function that opens a
// link or file is shared through frmAbout::openExternal(), so the fixture copies it in SetUp and
// puts it back in TearDown.
class AboutBoxTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    savedOpen = frmAbout::openExternal();
    savedFolder = app::programFolder();
  }
  void TearDown() override {
    // The licence test's replacement refers to local variables of its test body, which are gone by
    // now, so the original goes back before the form is unloaded.
    frmAbout::openExternal() = savedOpen;
    ui::unloadForm(QString::fromLatin1(frmAbout::kName));
    flushDeletes();
    ShellFixture::TearDown();
  }
  std::function<bool(const QString&)> savedOpen;
  QString savedFolder;
};

TEST_F(AboutBoxTest, EachIdentityShowsItsParts) {
  struct Case {
    qint16 identity;
    bool logo, partNumber, link;
  };
  // Identity 0 shows all three parts, 1 and 3 only the part number, 2 only the link.
  const Case cases[] = {{0, true, true, true}, {1, false, true, false}, {2, false, false, true}, {3, false, true, false}};
  ui::setAppTitle(QStringLiteral("VANTREL 960"));
  app::files().setAppVersion(QStringLiteral("1.02C"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identity);
    app::options().setAppTypeId(c.identity);
    // A new box for each identity, created after the identity is set, so no visibility carries
    // over from the round before.
    frmAbout box;
    box.Load();
    EXPECT_EQ(box.picIcon().Visible(), c.logo);
    EXPECT_EQ(box.lbPartNumber().Visible(), c.partNumber);
    EXPECT_EQ(box.lbInternetLink().Visible(), c.link);
    EXPECT_EQ(box.Caption(), QStringLiteral("About VANTREL 960"));
    EXPECT_EQ(box.lblProductName().Caption(), QStringLiteral("VANTREL 960  Version 1.02C"));
    EXPECT_TRUE(box.lblBuildDate().Caption().startsWith(QStringLiteral("Build Date : ")));
    box.Unload();
  }
}

TEST_F(AboutBoxTest, DatabaseVersionFromItsTableOrItsFormat) {
  const QString junk = path(QStringLiteral("junk.mdb"));
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all");
  }
  // Runs the SQL as a script because some cases hold two statements. The connection ends with the
  // lambda, before GetDatabaseVersion opens the same file.
  auto make = [this](const char* name, const char* sql) {
    const QString p = path(QString::fromLatin1(name));
    db::Connection c(p, db::OpenMode::Create);
    c.executeScript(QString::fromLatin1(sql));
    return p;
  };
  struct Case {
    QString path;
    QString version;
  };
  // The cases walk down the fallbacks: a tVersion row wins; a tVersion without rows falls back to
  // user_version, here 3; SQLite's default user_version of 0 counts as no version.
  const Case cases[] = {
      {make("versioned.mdb", "CREATE TABLE tVersion (Version TEXT); INSERT INTO tVersion VALUES ('2.07');"),
       QStringLiteral("2.07")},
      {make("empty_table.mdb", "CREATE TABLE tVersion (Version TEXT); PRAGMA user_version = 3;"),
       QStringLiteral("format 3")},
      {make("format.mdb", "PRAGMA user_version = 1; CREATE TABLE t (a);"), QStringLiteral("format 1")},
      {make("plain.mdb", "CREATE TABLE t (a);"), QStringLiteral("no version recorded")},
      {junk, QStringLiteral("unreadable")},
  };
  for (const Case& c : cases) EXPECT_EQ(frmAbout::GetDatabaseVersion(c.path), c.version) << c.path.toStdString();
}

TEST_F(AboutBoxTest, ListsTheLibrariesAndTheDatabasesTheProgramOpened) {
  ASSERT_TRUE(startUp());
  frmAbout box;
  box.Load();
  QStringList names, versions;
  // Labels are paired by row, so versions[i] belongs to names[i] in the checks below.
  for (int i = 0; i < box.rowCount(); ++i) {
    names << box.fileLabel(i).Caption();
    versions << box.versionLabel(i).Caption();
  }
  ASSERT_GE(names.size(), 3);
  // The libraries hold rows 0 to 2 and the databases follow in kRequired's order, which is why
  // versions[3] is compared with kiv.mdb's own tVersion.
  EXPECT_EQ(names.mid(0, 3), (QStringList{"Qt", "SQLite", "libcrypto"}));
  EXPECT_EQ(versions[0], QString::fromLatin1(qVersion()));
  EXPECT_EQ(versions[1], db::engineVersion());
  EXPECT_TRUE(versions[2].front().isDigit()) << versions[2].toStdString();
  // Every database the start-up opened, from the test's own folder, with its version.
  QStringList expected;
  for (const ProgramFiles::RequiredFile& f : ProgramFiles::kRequired) expected << QString::fromLatin1(f.name);
  EXPECT_EQ(names.mid(3), expected);
  db::Connection kiv(path(QStringLiteral("kiv.mdb")), db::OpenMode::ReadOnly);
  EXPECT_EQ(versions[3], kiv.scalar(QStringLiteral("SELECT Version FROM tVersion LIMIT 1")).text());
  for (const QString& v : versions) {
    EXPECT_FALSE(v.isEmpty());
    EXPECT_NE(v, QStringLiteral("unreadable"));
    EXPECT_NE(v, QStringLiteral("Not Found"));
  }
  box.Unload();
}

TEST_F(AboutBoxTest, BuildDateFromTheComment) {
  struct Case {
    const char* comment;
    QDate date;
  };
  // The month comes first: 12/8/2022 is 8 December, and 13/1/2022 has no month 13, so it gives the
  // null QDate, as do dashes.
  const Case cases[] = {{"12/8/2022", QDate(2022, 12, 8)}, {"1/31/2024", QDate(2024, 1, 31)}, {"12-8-2022", QDate()},
                        {"13/1/2022", QDate()}};
  for (const Case& c : cases) EXPECT_EQ(frmAbout::buildDate(QString::fromLatin1(c.comment)), c.date) << c.comment;
  EXPECT_TRUE(frmAbout::buildDate(frmAbout::buildComment()).isValid());
}

TEST_F(AboutBoxTest, TheLicenceTextOrItsMessage) {
  QStringList opened;
  bool succeeds = true;
  // Captures by reference, so setting succeeds to false later changes what this same function
  // returns.
  frmAbout::openExternal() = [&](const QString& url) {
    opened << url;
    return succeeds;
  };
  frmAbout box;
  box.cmdLicense_Click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/license.txt")));
  EXPECT_TRUE(messages->messages.empty());
  succeeds = false;
  box.cmdLicense_Click();
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Unable to display License.txt file.")});
  // The web link without an address does nothing, and never complains.
  messages->clear();
  box.lbInternetLink_Click();
  // Both calls came from the licence clicks; a call from the link would have made it three.
  EXPECT_EQ(opened.size(), 2);
  EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
