// The About box: what each identity of the program shows, the program line,
// the versions of the databases beside the program ("Not Found" for a
// missing or damaged one), the build date, and the licence text.
#include "common/program_window_fixture.h"

#include "shell/frm_about.h"

namespace {

using namespace shelltest;

class AboutBoxTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    savedOpen = frmAbout::openExternal();
    savedFolder = app::programFolder();
  }
  void TearDown() override {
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
  const Case cases[] = {{0, true, true, true}, {1, false, true, false}, {2, false, false, true}, {3, false, true, false}};
  ui::setAppTitle(QStringLiteral("VANTREL 960"));
  gAppVersion() = QStringLiteral("1.02C");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identity);
    gAppTypeId() = c.identity;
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

TEST_F(AboutBoxTest, DatabaseVersionsOrNotFound) {
  const QString good = path(QStringLiteral("kiv.mdb"));
  const QString missing = path(QStringLiteral("no-such.mdb"));
  const QString junk = path(QStringLiteral("junk.mdb"));
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all");
  }
  const QString noTable = path(QStringLiteral("empty.mdb"));
  { db::Connection c(noTable, db::OpenMode::Create); c.execute(QStringLiteral("CREATE TABLE t (a)")); }
  struct Case {
    QString path;
    bool found;
  };
  const Case cases[] = {{good, true}, {missing, false}, {junk, false}, {noTable, false}};
  for (const Case& c : cases) {
    const QString v = frmAbout::GetDatabaseVersion(c.path);
    if (c.found) {
      db::Connection cn(good, db::OpenMode::ReadOnly);
      EXPECT_EQ(v, cn.scalar(QStringLiteral("SELECT version FROM tVersion LIMIT 1")).text());
      EXPECT_NE(v, QStringLiteral("Not Found"));
    } else {
      EXPECT_EQ(v, QStringLiteral("Not Found")) << c.path.toStdString();
    }
  }
  EXPECT_EQ(frmAbout::GetFileVersionText(path(QStringLiteral("Brennic.ocx"))), QString());
}

TEST_F(AboutBoxTest, BuildDateFromTheComment) {
  struct Case {
    const char* comment;
    QDate date;
  };
  const Case cases[] = {{"12/8/2022", QDate(2022, 12, 8)}, {"1/31/2024", QDate(2024, 1, 31)}, {"12-8-2022", QDate()},
                        {"13/1/2022", QDate()}};
  for (const Case& c : cases) EXPECT_EQ(frmAbout::buildDate(QString::fromLatin1(c.comment)), c.date) << c.comment;
  EXPECT_TRUE(frmAbout::buildDate(frmAbout::buildComment()).isValid());
}

TEST_F(AboutBoxTest, TheLicenceTextOrItsMessage) {
  QStringList opened;
  bool succeeds = true;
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
  EXPECT_EQ(opened.size(), 2);
  EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
