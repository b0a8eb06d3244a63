// The program login: the first copy of the accounts into the login look-up
// tables, the credential check by password length, letter case and account
// order, the credentials of the command line, Cancel, and the default
// operator's shortcut.
#include "common/program_window_fixture.h"

#include <QLabel>
#include <QPixmap>
#include <cmath>

#include "device/kiv_identify.h"
#include "runtime/ansi.h"
#include "crypto/sha256_text.h"
#include "common/press.h"

namespace shelltest {
namespace {

const QString kLongPassword = QStringLiteral("Long Password 1");

class Login : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    setProgramDatabaseFolder(folder);
    {
      // Accounts in the order the login meets them; Eve's five-character
      // password could never be stored by the program.
      db::Connection user(path(QStringLiteral("kiv_user.mdb")));
      user.execute(QStringLiteral("INSERT INTO tPassword (ID, Password, Access_Level, UsrGrp) VALUES "
                                  "(1, 'Ab1c', 3, 2), (2, ?, 4, 1), (3, '12345', 5, 0), (4, '3846', 5, 0), "
                                  "(5, 'Ab1c', 1, 7)"),
                   {modSha256::Sha256Hex(rt::toAnsi(kLongPassword))});
      user.execute(QStringLiteral("INSERT INTO tSecurity (User_Name, PasswordID) VALUES ('Ann', 1), ('Bob', 2), "
                                  "('Eve', 3), ('SUK', 4), ('Cy', 5)"));
    }
    gcnKivTypesDB().open(path(QStringLiteral("Kiv_Types.mdb")));
  }

  frmSplash& loadSplash() {
    splash = new frmSplash;
    splash->Load();
    return *splash;
  }

  QPointer<frmSplash> splash;
};

struct CredentialCase {
  const char* name;
  const char* userId;
  QString password;
  bool ok;
  qint16 level;
  qint16 group;
};

std::ostream& operator<<(std::ostream& os, const CredentialCase& c) { return os << c.name; }

const CredentialCase kCredentials[] = {
    {"ShortPasswordAsTyped", "Ann", QStringLiteral("Ab1c"), true, 3, 2},
    {"UserIdInAnyCase", "aNN", QStringLiteral("Ab1c"), true, 3, 2},
    {"ShortPasswordCaseCounts", "Ann", QStringLiteral("AB1C"), false, 0, 0},
    {"LongPasswordByDigest", "Bob", kLongPassword, true, 4, 1},
    {"LongPasswordCaseCounts", "Bob", kLongPassword.toLower(), false, 0, 0},
    {"FiveCharactersNeverMatch", "Eve", QStringLiteral("12345"), false, 0, 0},
    {"SamePasswordOtherUser", "Cy", QStringLiteral("Ab1c"), true, 1, 7},
    {"WrongUser", "Zed", QStringLiteral("Ab1c"), false, 0, 0},
    {"DigestTypedAsPassword", "Bob", modSha256::Sha256Hex(rt::toAnsi(kLongPassword)), false, 0, 0},
};

class LoginCredentials : public Login, public ::testing::WithParamInterface<CredentialCase> {};

TEST_P(LoginCredentials, SuppliedCredentialsAreTriedAtOnce) {
  const CredentialCase& c = GetParam();
  frmSplash& s = loadSplash();
  s.Setup();
  // A failed check leaves the dialog waiting: then the user cancels.
  whenLoginWaits([](frmSplash& w) { testui::press(w, 1); });
  QString user = QString::fromLatin1(c.userId);
  QString password = c.password;
  qint16 level = -1, group = -1;
  const bool ok = s.GetUserLogin(user, password, level, group);

  EXPECT_EQ(ok, c.ok);
  if (c.ok) {
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(user, QString::fromLatin1(c.userId));  // as typed
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(group, c.group);
    if (c.password.size() > 7) {
      EXPECT_EQ(password, rt::fromAnsi(modSha256::HexToAnsiString(modSha256::Sha256Hex(rt::toAnsi(c.password)))));
      EXPECT_EQ(password.size(), 32);
    } else {
      EXPECT_EQ(password, c.password);
    }
  } else {
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text, QStringLiteral("Login failed:  Login ID and/or Password is incorrect."));
    EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
    // Cancel leaves the arguments as they came.
    EXPECT_EQ(user, QString::fromLatin1(c.userId));
    EXPECT_EQ(password, c.password);
    EXPECT_EQ(level, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Accounts, LoginCredentials, ::testing::ValuesIn(kCredentials),
                         [](const auto& info) { return std::string(info.param.name); });

// A login that fails with nobody to type another ends the run, naming the
// dialog, instead of leaving the test program waiting until ctest kills it.
TEST_F(Login, AnUnansweredLoginEndsTheRunWithItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto waitForALogin = [this] {
    frmSplash& s = loadSplash();
    s.Setup();
    QString user = QStringLiteral("Zed");
    QString password = QStringLiteral("Ab1c");
    qint16 level = -1;
    qint16 group = -1;
    s.GetUserLogin(user, password, level, group);
  };
  EXPECT_DEATH(waitForALogin(), "never answered: frmSplash");
}

TEST_F(Login, TheFirstLoadCopiesTheUserDatabasesAccountsOnce) {
  loadSplash();
  EXPECT_EQ(gcnKivTypesDB().scalar(QStringLiteral("SELECT count(*) FROM tTypeLookup")).toInt(), 5);
  EXPECT_EQ(gcnKivTypesDB().scalar(QStringLiteral("SELECT count(*) FROM tTypeLookup WHERE User_Name = 'NewTable'")).toInt(), 0);
  splash->Unload();
  flushDeletes();
  // Accounts changed in the look-up tables are not copied over again.
  gcnKivTypesDB().execute(QStringLiteral("DELETE FROM tTypeLookup WHERE User_Name <> 'Ann'"));
  loadSplash();
  EXPECT_EQ(gcnKivTypesDB().scalar(QStringLiteral("SELECT group_concat(User_Name) FROM tTypeLookup")).text(),
            QStringLiteral("Ann"));
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(Login, EmptyLookupTablesAreReportedAndTheDialogStillShows) {
  gcnKivTypesDB().execute(QStringLiteral("DELETE FROM tTypeLookup"));
  loadSplash();
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("frmSplash:Load Error 3021\n")));
  EXPECT_TRUE(splash->isVisible());
}

TEST_F(Login, IncompleteCredentialsAreIgnoredAndTheUserTypes) {
  frmSplash& s = loadSplash();
  s.Setup();
  whenLoginWaits([](frmSplash& w) {
    EXPECT_TRUE(w.TextBox(0).Text().isEmpty());
    w.TextBox(0).setText(QStringLiteral("ann"));
    int enter = 13;
    w.TextBox_KeyPress(0, enter);
    EXPECT_EQ(enter, 0);
    w.TextBox(1).setText(QStringLiteral("Ab1c"));
    enter = 13;
    w.TextBox_KeyPress(1, enter);
  });
  QString user = QStringLiteral("Ann");
  QString password;
  qint16 level = 0, group = 0;
  ASSERT_TRUE(s.GetUserLogin(user, password, level, group));
  EXPECT_EQ(user, QStringLiteral("ann"));
  EXPECT_EQ(level, 3);
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(Login, TheShortcutLogsInTheDefaultOperatorOnlyOnceReady) {
  frmSplash& s = loadSplash();
  int key = 13;
  s.Form_KeyDown(key, ui::kCtrlMask);
  EXPECT_EQ(key, 13);  // not ready: nothing happens
  EXPECT_TRUE(s.TextBox(0).Text().isEmpty());

  s.Setup();
  whenLoginWaits([](frmSplash& w) {
    int plain = 13;
    w.Form_KeyDown(plain, 0);  // Enter alone is no shortcut
    EXPECT_EQ(plain, 13);
    int k = 13;
    w.Form_KeyDown(k, ui::kAltMask);
    EXPECT_EQ(k, 0);
  });
  QString user, password;
  qint16 level = 0, group = 0;
  ASSERT_TRUE(s.GetUserLogin(user, password, level, group));
  EXPECT_EQ(user, QStringLiteral("SUK"));
  EXPECT_EQ(level, 5);
}

TEST_F(Login, TheShortcutUsesTheSettingsAndFailsLikeAnyLogin) {
  app::saveSetting(QStringLiteral("Login"), QStringLiteral("DefaultOperatorPassword"), QStringLiteral("0000"));
  frmSplash& s = loadSplash();
  s.Setup();
  whenLoginWaits([](frmSplash& w) {
    w.Label_Click(1);
    testui::press(w, 1);
  });
  QString user, password;
  qint16 level = 0, group = 0;
  EXPECT_FALSE(s.GetUserLogin(user, password, level, group));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Login failed:  Login ID and/or Password is incorrect.")});
  EXPECT_EQ(s.TextBox(0).Text(), QStringLiteral("SUK"));
}

// The relative luminance of a colour, and the contrast of two.
double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether `inner` lies whole inside `outer`.
bool within(const QRect& inner, const QRect& outer) { return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight()); }

TEST_F(Login, EveryControlAndCaptionShowsWholeAndReadableForEachIdentity) {
  struct IdentityCase {
    qint16 identity;
    bool whiteCaptions;
  };
  const qint16 saved = gAppTypeId();
  // No picture file lies beside the test program: the built-in picture shows.
  for (const IdentityCase c : {IdentityCase{0, false}, IdentityCase{1, true}, IdentityCase{2, false},
                               IdentityCase{3, true}}) {
    app::options().setAppTypeId(c.identity);
    frmSplash& s = loadSplash();
    s.Setup();
    s.show();
    QCoreApplication::processEvents();
    const QRect window(QPoint(0, 0), s.size());
    const QImage picture = s.control<ui::PictureBox>(QStringLiteral("imgSplash")).Picture().toImage();
    std::vector<QRect> placed;
    for (int i = 0; i < 2; ++i) {
      auto* caption = qobject_cast<QLabel*>(s.Label(i).widget());
      ASSERT_TRUE(caption) << c.identity;
      QWidget* box = s.TextBox(i).widget();
      const QRect captionAt(caption->mapTo(&s, QPoint(0, 0)), caption->size());
      const QRect boxAt(box->mapTo(&s, QPoint(0, 0)), box->size());
      // The caption's text fits its label, and both lie inside the window, side by side.
      EXPECT_GE(caption->width(), caption->sizeHint().width()) << c.identity << " caption " << i;
      EXPECT_TRUE(within(captionAt, window)) << c.identity << " caption " << i;
      EXPECT_TRUE(within(boxAt, window)) << c.identity << " box " << i;
      EXPECT_GE(box->width(), 150) << c.identity << " box " << i;
      EXPECT_LE(captionAt.right(), boxAt.left()) << c.identity << " caption " << i;
      placed.push_back(captionAt);
      placed.push_back(boxAt);
      // The caption's colour, and the picture behind it, read against each other.
      const QColor text = caption->palette().color(QPalette::WindowText);
      EXPECT_EQ(text == QColor(Qt::white), c.whiteCaptions) << c.identity << " caption " << i;
      const QPoint behind = captionAt.topLeft() - s.control<ui::PictureBox>(QStringLiteral("imgSplash")).widget()->mapTo(&s, QPoint(0, 0));
      ASSERT_TRUE(picture.rect().contains(behind)) << c.identity;
      EXPECT_GE(contrast(text, picture.pixelColor(behind)), 4.5) << c.identity << " caption " << i;
    }
    for (int i = 0; i < 2; ++i) {
      QWidget* button = s.cmdButton(i).widget();
      const QRect at(button->mapTo(&s, QPoint(0, 0)), button->size());
      EXPECT_TRUE(within(at, window)) << c.identity << " button " << i;
      EXPECT_GE(button->width(), button->sizeHint().width()) << c.identity << " button " << i;
      placed.push_back(at);
    }
    // No control covers another.
    for (size_t a = 0; a < placed.size(); ++a)
      for (size_t b = a + 1; b < placed.size(); ++b)
        EXPECT_FALSE(placed[a].intersects(placed[b])) << c.identity << " controls " << a << " and " << b;
    s.Unload();
    flushDeletes();
  }
  app::options().setAppTypeId(saved);
}

}  // namespace
}  // namespace shelltest
