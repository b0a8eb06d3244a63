// The program login: the first copy of the accounts into the login look-up
// tables, the credential check by password length, letter case and account
// order, the credentials of the command line, Cancel, and the default
// operator's shortcut.
#include "shell_fixture.h"

#include "runtime/ansi.h"
#include "shell/sha256_text.h"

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
  whenLoginWaits([](frmSplash& w) { w.cmdButton_Click(1); });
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
      EXPECT_EQ(password, modSha256::HexToAnsiString(modSha256::Sha256Hex(rt::toAnsi(c.password))));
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
    w.cmdButton_Click(1);
  });
  QString user, password;
  qint16 level = 0, group = 0;
  EXPECT_FALSE(s.GetUserLogin(user, password, level, group));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Login failed:  Login ID and/or Password is incorrect.")});
  EXPECT_EQ(s.TextBox(0).Text(), QStringLiteral("SUK"));
}

}  // namespace
}  // namespace shelltest
