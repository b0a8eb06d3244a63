// The start-up against fixture databases: which missing or unwritable file
// ends it and with what message, the identity and options read from the
// settings, the window's saved geometry, the first-run account and the login
// it allows, the menu merge into the security database and the access table
// it leads to, and the windows start-up leaves open.
#include "common/program_window_fixture.h"
#include "common/service_fakes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "db/recordset.h"
#include "dictionary/db_support.h"
#include "dictionary/options.h"
#include "common/press.h"

namespace shelltest {
namespace {

// --- presence and writability of the databases ------------------------------------------

struct FileCase {
  const char* name;
  // Deleted before start-up. The first entry supplies the path for %1 in firstMessage.
  std::vector<const char*> missing;
  // Left with read permission for the owner alone; when start-up goes on, each must be writable
  // again afterwards.
  std::vector<const char*> readOnly;
  const char* firstMessage;  // "" when start-up shows nothing
  bool goesOn;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const FileCase& c) { return os << c.name; }

// With several files missing, the one start-up reports first must stand first in missing, because
// the expected path is built from it: display.mdb before kiv_user_program.mdb.
const FileCase kFileCases[] = {
    {"AllPresent", {}, {}, "", true},
    // The file's compared name, then its path (%1) with what to do.
    {"KivMissing", {"kiv.mdb"}, {}, "KIV.MDB file is not in the same path as VANTREL.EXE\r\n\r\n%1 is missing: reinstall the program to restore it.", false},
    {"OnlyTheFirstMissingIsNamed",
     {"display.mdb", "kiv_user_program.mdb"},
     {},
     "DISPLAY.MDB file is not in the same path as VANTREL.EXE\r\n\r\n%1 is missing: reinstall the program to restore it.",
     false},
    {"WorkgroupFileMissing", {"vantrel.mdw"}, {}, "VANTREL.MDW file is not in the same path as VANTREL.EXE\r\n\r\n%1 is missing: reinstall the program to restore it.", false},
    {"LoginTablesMissing", {"Kiv_Types.mdb"}, {}, "KIV_TYPES.MDB file is not in the same path as VANTREL.EXE\r\n\r\n%1 is missing: reinstall the program to restore it.", false},
    // Named by its path (%1) with what to do, never as a routine error.
    {"HartMissingIsReportedAndStartUpGoesOn", {"hart.mdb"}, {},
     "The HART device catalogue %1 is missing. Device types and units are shown by their codes until it is put back: "
     "reinstall the program to restore it.",
     true},
    {"ReadOnlyDictionaryIsMadeWritable", {}, {"kiv.mdb"}, "", true},
    {"ReadOnlyUserDatabaseIsMadeWritable", {}, {"kiv_user.mdb", "db960.mdb"}, "", true},
};

class StartupFiles : public ShellFixture, public ::testing::WithParamInterface<FileCase> {};

// Runs a whole start-up on a damaged set of databases and checks its result, its messages and the
// number of times the program was ended against each other.
TEST_P(StartupFiles, FirstMissingFileIsNamedAndEndsTheProgram) {
  const FileCase& c = GetParam();
  // Asserted, so that a misspelled name fails here and does not pass as a start-up with every file
  // present.
  for (const char* name : c.missing) ASSERT_TRUE(QFile::remove(path(QString::fromLatin1(name))));
  for (const char* name : c.readOnly) QFile::setPermissions(path(QString::fromLatin1(name)), QFile::ReadOwner);

  const bool goesOn = startUp();

  EXPECT_EQ(goesOn, c.goesOn);
  const QStringList texts = messages->texts();
  // An empty text begins with its terminating zero, so this tests for "" without measuring the
  // length.
  if (*c.firstMessage) {
    ASSERT_FALSE(texts.isEmpty());
    QString expected = QString::fromLatin1(c.firstMessage);
    // front() is undefined on an empty vector, hence the second condition.
    if (expected.contains(QLatin1String("%1")) && !c.missing.empty())
      expected = expected.arg(QDir::toNativeSeparators(path(QString::fromLatin1(c.missing.front()))));
    EXPECT_EQ(texts.first(), expected);
    // One message even when two files are missing: the search stops at the first.
    EXPECT_EQ(texts.size(), 1) << texts.join(QStringLiteral(" | ")).toStdString();
  } else {
    EXPECT_TRUE(texts.isEmpty()) << texts.join(QStringLiteral(" | ")).toStdString();
  }
  // Going on never ends the program; a missing database that matters ends it once, not once per
  // file.
  EXPECT_EQ(ends, c.goesOn ? 0 : 1);
  if (c.goesOn) {
    EXPECT_EQ(gUserName(), QStringLiteral("SUK"));
    for (const char* name : c.readOnly)
      EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(name))).isWritable()) << name;
  } else {
    // Ending runs the ordinary shut-down: the window's state is saved.
    EXPECT_EQ(app::getSetting(QStringLiteral("MdiFormInfo"), QStringLiteral("WindowState")), QStringLiteral("0"));
    // No user name is set, since the program ended before anyone was logged in.
    EXPECT_TRUE(gUserName().isEmpty());
  }
}

// The case names become parts of test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, StartupFiles, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, ASecondInstanceEndsUnlessMultiIsGiven) {
  // Makes the fixture report that another instance is running; it stays set for the second start
  // below, where /multi has to overrule it.
  otherInstance = true;
  EXPECT_FALSE(startUp());
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("VANTREL 960 is already running.")});
  EXPECT_EQ(ends, 1);

  // The first window goes before a second is made, and the recorded messages and the count of ends
  // are cleared so that the checks below see the second start alone.
  window.reset();
  messages->clear();
  ends = 0;
  EXPECT_TRUE(startUp(QStringLiteral("/login:SUK:3846 /multi")));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

// --- identity and options ------------------------------------------------------------------

struct IdentityCase {
  // The saved text of AppTypeId; "" means that nothing is saved, which is a different case from a
  // saved text that is no number.
  const char* setting;
  qint16 identity;
  const char* title;
  const char* deviceMenu;
};

// These cases have no name of their own, so the setting is what identifies one in a failure.
std::ostream& operator<<(std::ostream& os, const IdentityCase& c) { return os << "AppTypeId \"" << c.setting << '"'; }

class StartupIdentity : public ShellFixture, public ::testing::WithParamInterface<IdentityCase> {};

// One number decides the title, the caption of the device menu, the two menu items that carry the
// title, and the background.
TEST_P(StartupIdentity, TitleAndCaptionsFollowTheIdentity) {
  const IdentityCase& c = GetParam();
  if (*c.setting) app::saveSetting(QStringLiteral("MdiFormInfo"), QStringLiteral("AppTypeId"), QString::fromLatin1(c.setting));
  ASSERT_TRUE(startUp());
  const QString title = QString::fromLatin1(c.title);
  EXPECT_EQ(gAppTypeId(), c.identity);
  // The maximized directory adds its own caption after the title.
  EXPECT_TRUE(window->windowTitle().startsWith(title)) << window->windowTitle().toStdString();
  EXPECT_EQ(ui::appTitle(), title);
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv_")).qmenu()->title(), QString::fromLatin1(c.deviceMenu));
  EXPECT_EQ(window->menu(QStringLiteral("mnuHelp")).item(3).Caption(), QStringLiteral("&About ") + title);
  EXPECT_EQ(window->menu(QStringLiteral("mnuUtilities")).item(7).Caption(), title + QStringLiteral(" &Security"));
  // Compares two truths, so it checks both ways: identities 1 and 2 have no background brush, and
  // identities 0 and 3 have one.
  EXPECT_EQ(window->mdiArea()->background().style() == Qt::NoBrush, c.identity == 1 || c.identity == 2);
}

// The text is read as far as it is a number, leading blanks skipped: " 3 units" gives 3 and "abc"
// gives 0. Halves go to the even number, so both "1.5" and "2.5" give 2; cutting off would give 1
// for the first, rounding up 3 for the second. A number without an identity, such as 7, falls back
// to 0.
INSTANTIATE_TEST_SUITE_P(
    AppTypeId, StartupIdentity,
    ::testing::Values(IdentityCase{"", 0, "VANTREL 960", "&KIV"}, IdentityCase{"1", 1, "2570FC User Interface", "&Device"},
                      IdentityCase{"2", 2, "Quenta 4400", "&Device"}, IdentityCase{"3", 3, "VANTREL 960", "&Device"},
                      IdentityCase{"7", 0, "VANTREL 960", "&KIV"}, IdentityCase{"abc", 0, "VANTREL 960", "&KIV"},
                      IdentityCase{" 3 units", 3, "VANTREL 960", "&Device"},
                      IdentityCase{"2.5", 2, "Quenta 4400", "&Device"},
                      IdentityCase{"1.5", 2, "Quenta 4400", "&Device"}));

TEST_F(ShellFixture, WithoutSettingsTheOptionsTakeTheirDefaults) {
  // Each option first gets a value other than its default, so the checks below can hold only if
  // start-up itself sets it.
  app::options().setDisplayTlp(2);
  app::options().setAutoUpdateInterval(5);
  app::options().setShowAllOption(true);
  app::options().setShowTlpToolTip(true);
  ASSERT_TRUE(startUp());
  EXPECT_EQ(gDisplayTLP(), 1);
  EXPECT_FLOAT_EQ(gAutoUpdateInterval(), 1000.0f);
  EXPECT_FALSE(gShowAllOption());
  EXPECT_FALSE(gShowTlpToolTip());
  EXPECT_EQ(window->mWindowState, 0);
  EXPECT_FALSE(window->isMaximized());
}

TEST_F(ShellFixture, TheHelpFileNamesTheContentsAndItsPopUpTopics) {
  ASSERT_TRUE(startUp());
  EXPECT_TRUE(gHelpFile().endsWith(QStringLiteral("/Vantrel960.chm::\\context.txt"))) << gHelpFile().toStdString();
  // Help Topics opens the part before "::", the help file in the program's folder.
  EXPECT_EQ(QFileInfo(gHelpFile().left(gHelpFile().indexOf(QLatin1String("::")))).fileName(), QStringLiteral("Vantrel960.chm"));
}

// No help file ships with the program: Help > Help Topics, chosen as a
// person chooses it, says so and where the user guide is (a build has it
// only in the source), rather than doing nothing.
TEST_F(ShellFixture, HelpTopicsWithoutAHelpFileSaysWhereTheGuideIs) {
  ASSERT_TRUE(startUp());
  // The test means something only while no help file exists at that path, so this is checked
  // before the menu is used.
  ASSERT_FALSE(QFileInfo::exists(gHelpFile().left(gHelpFile().indexOf(QLatin1String("::")))));
  // Drops whatever start-up reported, so that the one message counted below comes from the menu
  // choice.
  messages->clear();
  testui::choose(window->menu(QStringLiteral("mnuHelp")), 1);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(messages->texts().first(),
            QStringLiteral("No help file is installed with this program.\r\n\r\nThe user guide is "
                           "docs/user-guide.md of the program's source; its manual page is \"man vantrel\"."));
}

TEST_F(ShellFixture, OptionsAreReadFromTheSettings) {
  const QString options = QStringLiteral("Options");
  app::saveSetting(options, QStringLiteral("DisplayTLP"), QStringLiteral("2"));
  // A saved text that is no number is read as 0 and does not bring back the default of 1000, which
  // belongs to a missing setting.
  app::saveSetting(options, QStringLiteral("AutoUpdateInterval"), QStringLiteral("fast"));
  app::saveSetting(options, QStringLiteral("ShowAllOption"), QStringLiteral("True"));
  // Both "True" and a number other than 0, here -1, count as true.
  app::saveSetting(options, QStringLiteral("ShowTlpToolTip"), QStringLiteral("-1"));
  ASSERT_TRUE(startUp());
  EXPECT_EQ(gDisplayTLP(), 2);
  EXPECT_FLOAT_EQ(gAutoUpdateInterval(), 0.0f);
  EXPECT_TRUE(gShowAllOption());
  EXPECT_TRUE(gShowTlpToolTip());
}

// --- window geometry ---------------------------------------------------------------------

struct GeometryCase {
  const char* name;
  // Left, top, width and height in twips, parted by commas; "" saves nothing.
  const char* position;
  const char* state;
  // Such a message does not end start-up: the load must succeed in every case here.
  const char* message;  // "" when none
  bool moved;           // the window lies at 1500,900 twips, 15000 by 9000
  bool maximized;
};

std::ostream& operator<<(std::ostream& os, const GeometryCase& c) { return os << c.name; }

class StartupGeometry : public ShellFixture, public ::testing::WithParamInterface<GeometryCase> {};

// The window is made apart from its load, so that its built-in size can be noted before the
// settings change it.
TEST_P(StartupGeometry, SavedPlaceAndStateAreRestoredOrReported) {
  const GeometryCase& c = GetParam();
  const QString section = QStringLiteral("MdiFormInfo");
  if (*c.position) app::saveSetting(section, QStringLiteral("WindowPosition"), QString::fromLatin1(c.position));
  if (*c.state) app::saveSetting(section, QStringLiteral("WindowState"), QString::fromLatin1(c.state));
  makeWindow();
  const QSize builtIn = window->size();
  ASSERT_TRUE(window->MDIForm_Load(environment()));

  if (*c.message) {
    EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
  } else {
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  }
  // Settings are in twips, the window in pixels. At 15 twips to the pixel, 1500,900,15000,9000
  // becomes the position 100,60 and the size 1000 by 600; fractions are cut off.
  const double t = window->twipsPerPixel();
  if (c.moved) {
    EXPECT_EQ(window->pos(), QPoint(static_cast<int>(1500 / t), static_cast<int>(900 / t)));
    EXPECT_EQ(window->size(), QSize(static_cast<int>(15000 / t), static_cast<int>(9000 / t)));
  } else if (*c.position) {
    // A place that was saved but cannot be read leaves the size alone; it is not fitted to the
    // screen as it is when no place is saved.
    EXPECT_EQ(window->size(), builtIn);
  } else {
    // No place saved: its built-in size within the screen's free area, frame
    // and all, centred, never past its top left corner (the test's screen is
    // smaller than the built-in size).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // If the built-in size fitted the screen, the checks below would pass without any shrinking,
    // so the test insists that it does not.
    ASSERT_TRUE(builtIn.width() > screen.width() || builtIn.height() > screen.height());
    // Width and height are limited separately: a window too wide but not too high keeps its
    // height.
    EXPECT_EQ(window->width(), std::min(builtIn.width(), screen.width()));
    EXPECT_EQ(window->height(), std::min(builtIn.height(), screen.height()));
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->frameGeometry().width() << "x"
                                                          << window->frameGeometry().height();
  }
  EXPECT_EQ(window->windowState().testFlag(Qt::WindowMaximized), c.maximized);
  // mWindowState holds the number that is saved, 2 for maximized and 0 for normal. A saved 1,
  // minimized, comes back as 0.
  EXPECT_EQ(window->mWindowState, c.maximized ? 2 : 0);
}

// Two parts where four are needed give error 9, and words where numbers are needed give error 13.
// BadState saves no place, so it also goes through the fitting to the screen.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartupGeometry,
    ::testing::Values(
        GeometryCase{"Saved", "1500,900,15000,9000", "0", "", true, false},
        GeometryCase{"Maximized", "1500,900,15000,9000", "2", "", true, true},
        GeometryCase{"MinimizedOpensNormal", "1500,900,15000,9000", "1", "", true, false},
        GeometryCase{"TooFewParts", "1500,900", "", "MDIForm_Load: Error 9\nSubscript out of range", false, false},
        GeometryCase{"NotNumbers", "left,top,15000,9000", "", "MDIForm_Load: Error 13\nType mismatch", false, false},
        GeometryCase{"BadState", "", "x", "MDIForm_Load: Error 13\nType mismatch", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the login at start-up -----------------------------------------------------------------

TEST_F(ShellFixture, TheFirstRunAccountIsMadeFromTheSettingsAndCopiedForTheLogin) {
  app::saveSetting(QStringLiteral("Login"), QStringLiteral("DefaultOperatorId"), QStringLiteral("Admin"));
  app::saveSetting(QStringLiteral("Login"), QStringLiteral("DefaultOperatorPassword"), QStringLiteral("Long Secret 9"));
  // The inner quotes keep the blanks of the password within one directive. The name is typed as
  // "admin" while the account is "Admin": the login takes either, and the user name stays as
  // typed.
  ASSERT_TRUE(startUp(QStringLiteral("\"/LOGIN:admin:Long Secret 9\"")));
  EXPECT_EQ(gUserName(), QStringLiteral("admin"));
  EXPECT_EQ(gAccessLevel(), 5);
  EXPECT_EQ(gPassword().size(), 32);  // the digest bytes, not the typed password
  db::Connection user(path(QStringLiteral("kiv_user.mdb")), db::OpenMode::ReadOnly);
  const QString stored = user.scalar(QStringLiteral("SELECT Password FROM tPassword")).text();
  // The same digest in two forms: 64 hexadecimal digits in the database, 32 bytes in memory.
  EXPECT_EQ(stored.size(), 64);
  EXPECT_NE(stored, QStringLiteral("Long Secret 9"));
  // group_concat joins all the names in the table, so this one name also proves that there is no
  // second account.
  EXPECT_EQ(gcnKivTypesDB().scalar(QStringLiteral("SELECT group_concat(User_Name) FROM tTypeLookup")).text(),
            QStringLiteral("Admin"));
  // Last_Logon has a value once the login was recorded in the copied tables.
  EXPECT_FALSE(gcnKivTypesDB().scalar(QStringLiteral("SELECT Last_Logon FROM tTypeLookup2")).isNull());
}

struct FirstRunCase {
  const char* name;
  const char* password;  // the setting
  const char* stored;    // the account's stored password; "" when no account is made
};

std::ostream& operator<<(std::ostream& os, const FirstRunCase& c) { return os << c.name; }

class FirstRunAccount : public ShellFixture, public ::testing::WithParamInterface<FirstRunCase> {};

// The password from the settings is also the one given to log in, so an account that was made lets
// start-up go on, and one that was refused leaves nobody who could log in.
TEST_P(FirstRunAccount, IsMadeOnlyWithAPasswordAnAccountCanHold) {
  const FirstRunCase& c = GetParam();
  app::saveSetting(QStringLiteral("Login"), QStringLiteral("DefaultOperatorPassword"), QString::fromLatin1(c.password));
  makeWindow();
  // Without an account the login dialog would wait for ever; button 1 cancels it, and the load
  // returns false.
  whenLoginWaits([](frmSplash& s) { testui::press(s, 1); });
  // DefaultOperatorId is not set here, yet "suk" is accepted when the account is made.
  const bool goesOn = window->MDIForm_Load(environment(QStringLiteral("/LOGIN:suk:") + QString::fromLatin1(c.password)));
  db::Connection user(path(QStringLiteral("kiv_user.mdb")), db::OpenMode::ReadOnly);
  const db::Value stored = user.scalar(QStringLiteral("SELECT Password FROM tPassword"));
  if (*c.stored) {
    EXPECT_TRUE(goesOn);
    EXPECT_EQ(stored.text(), QString::fromLatin1(c.stored));
    EXPECT_TRUE(messages->texts().isEmpty());
  } else {
    EXPECT_FALSE(goesOn);
    EXPECT_TRUE(stored.isNull());
    ASSERT_FALSE(messages->texts().isEmpty());
    // Only the first message and its beginning are compared, since the failed login may add
    // messages of its own.
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("MDIForm_Load: Error 5\n")));
  }
}

// Four characters are stored as typed and eight as the digest in hexadecimal. Five fall between
// the two forms and are refused, and so are 33.
INSTANTIATE_TEST_SUITE_P(
    Settings, FirstRunAccount,
    ::testing::Values(FirstRunCase{"FourCharacters", "3846", "3846"},
                      FirstRunCase{"EightCharacters", "abcdefgh",
                                   "9c56cc51b374c3ba189210d5b6d4bf57790d351c96c47c02190ecf1e430635ab"},
                      FirstRunCase{"FiveCharacters", "38461", ""},
                      FirstRunCase{"ThirtyThreeCharacters", "abcdefghijklmnopqrstuvwxyz0123456", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, AUserDatabaseWithAccountsGetsNoFirstRunAccount) {
  {
    db::Connection user(path(QStringLiteral("kiv_user.mdb")));
    // The number 7 ties the two rows together: the password and level in one table, the name in
    // the other. The block closes the connection before start-up opens the file.
    user.execute(QStringLiteral("INSERT INTO tPassword (ID, Password, Access_Level) VALUES (7, '1111', 2)"));
    user.execute(QStringLiteral("INSERT INTO tSecurity (User_Name, PasswordID) VALUES ('Ops', 7)"));
  }
  ASSERT_TRUE(startUp(QStringLiteral("/LOGIN:ops:1111")));
  EXPECT_EQ(gAccessLevel(), 2);
  db::Connection user(path(QStringLiteral("kiv_user.mdb")), db::OpenMode::ReadOnly);
  // A first-run account would appear here as a second name after "Ops".
  EXPECT_EQ(user.scalar(QStringLiteral("SELECT group_concat(User_Name) FROM tSecurity")).text(), QStringLiteral("Ops"));
}

// Without directives the dialog has to ask. Cancelling it is a choice and not an error, so the
// program ends once and says nothing.
TEST_F(ShellFixture, CancellingTheLoginEndsTheProgramWithoutMessages) {
  makeWindow();
  whenLoginWaits([](frmSplash& s) { testui::press(s, 1); });
  EXPECT_FALSE(window->MDIForm_Load(environment(QString())));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(ui::isFormLoaded(QString::fromLatin1(frmSplash::kName)));
  EXPECT_TRUE(gUserName().isEmpty());
}

TEST_F(ShellFixture, WrongCommandLineCredentialsLeaveTheDialogWaiting) {
  makeWindow();
  int waits = 0;
  whenLoginWaits([&](frmSplash& s) {
    ++waits;
    // The name from the command line is already filled in, so the user has only the password to
    // type again.
    EXPECT_EQ(s.TextBox(0).Text(), QStringLiteral("SUK"));
    s.TextBox(1).setText(QStringLiteral("3846"));
    testui::press(s, 0);
  });
  ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:9999"))));
  // The refused directive brings the message, and then the dialog waits a single time; the right
  // password typed there completes the login.
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Login failed:  Login ID and/or Password is incorrect.")});
  EXPECT_EQ(gUserName(), QStringLiteral("SUK"));
  // A four-character password is held as typed, unlike a longer one, which is held as its 32
  // digest bytes.
  EXPECT_EQ(gPassword(), QStringLiteral("3846"));
}

// --- after the login ---------------------------------------------------------------------

TEST_F(ShellFixture, AVersionThatDiffersOnlyInLetterCaseIsNoWarning) {
  {
    db::Connection kiv(path(QStringLiteral("kiv.mdb")));
    // tVersion is emptied first, so that the row added next is the one version start-up can find.
    kiv.execute(QStringLiteral("DELETE FROM tVersion"));
    kiv.execute(QStringLiteral("INSERT INTO tVersion (Version) VALUES ('1.00b')"));
  }
  makeWindow();
  StartupEnvironment env = environment();
  // The revision number becomes a letter at the end of the version: 2 gives 1.00B and 3 gives
  // 1.00C.
  env.versionRevision = 2;
  ASSERT_TRUE(window->MDIForm_Load(env));
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(gAppVersion(), QStringLiteral("1.00B"));

  // The window goes first and the shared connections after it, both before the second context
  // takes over from the first.
  window.reset();
  closeSharedConnections();
  // The second start-up runs in a program context of its own, as a new run of the program would.
  testctx::ScopedTestContext secondRun;
  // Set again for the new context; the empty list keeps the serial ports of the machine running
  // the test out of it.
  setPcSerialPortSource(testsvc::listedPorts([] { return std::vector<PcSerialPort>{}; }));
  makeWindow();
  env.versionRevision = 3;
  ASSERT_TRUE(window->MDIForm_Load(env));
  ASSERT_EQ(messages->messages.size(), 1u);
  // The database's version is quoted as it is stored, with its small b; letter case is ignored in
  // the comparison alone.
  EXPECT_EQ(messages->messages[0].text,
            QStringLiteral("VANTREL 960 version is 1.00C\nKIV.MDB database version is 1.00b"));
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("Warning"));
  // secondRun is destroyed at the end of this body, before the fixture's members, so the window
  // made under it must go now.
  window.reset();
}

// kiv.mdb supplies the rows and their names, the security database the levels already set. The two
// are given different contents so that each value found afterwards shows which side it came from.
TEST_F(ShellFixture, MenuLevelsOfTheSecurityDatabaseSurviveTheMergeAndFillTheAccessTable) {
  {
    db::Connection kiv(path(QStringLiteral("kiv.mdb")));
    // arg() fills in both %1 with the same column list. Index is a word of SQL, so the column name
    // needs its quotes.
    kiv.executeScript(QStringLiteral(
        "DELETE FROM tMenuTop; DELETE FROM tMenuDefaults;"
        "INSERT INTO tMenuTop VALUES (1, 'File'), (2, 'Configure');"
        "INSERT INTO tMenuDefaults %1 VALUES (10, 2, 'Analog Input', 0, 1, 'AI points', 5, 1, 2);"
        "INSERT INTO tMenuDefaults %1 VALUES (11, 2, 'FST Editor', 1, 40, 'FST', NULL, 2, 3);")
        .arg(QStringLiteral("(id, ParentID, Name, \"Index\", ScreenFunction, Description, ToolbarButton, ReadLevel, "
                            "WriteLevel)")));
    db::Connection security(path(QStringLiteral("vantrel_security.mdb")));
    // Row 10 has an outdated name and levels of its own, 0 and 4. Rows 9 and 99 have no
    // counterpart in kiv.mdb.
    security.executeScript(QStringLiteral(
        "INSERT INTO tMenuTop VALUES (1, 'Old File'), (9, 'Gone');"
        "INSERT INTO tMenu VALUES (10, 2, 'Analog Inputs', 0, 1, NULL, 5, 0, 4);"
        "INSERT INTO tMenu VALUES (99, 2, 'Removed', 0, 60, 'x', NULL, 3, 3);"));
  }
  ASSERT_TRUE(startUp());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  db::Connection& s = gcnSecurityDB();
  // The inner query sorts by id, because group_concat promises no order of its own. Row 9 outlives
  // the merge.
  EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(id || ':' || ParentName, ',') FROM (SELECT * FROM tMenuTop ORDER BY id)")).text(),
            QStringLiteral("1:File,2:Configure,9:Gone"));
  // Changed names follow kiv.mdb; the levels an administrator set stay.
  EXPECT_EQ(s.scalar(QStringLiteral("SELECT Name || '|' || Description || '|' || ReadLevel || '|' || WriteLevel FROM tMenu WHERE id = 10")).text(),
            QStringLiteral("Analog Input|AI points|0|4"));
  // A new row comes with its screen function and default levels.
  EXPECT_EQ(s.scalar(QStringLiteral("SELECT ScreenFunction || '|' || ReadLevel || '|' || WriteLevel FROM tMenu WHERE id = 11")).text(),
            QStringLiteral("40|2|3"));
  // The merge adds and updates rows but does not delete one that kiv.mdb no longer has.
  EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM tMenu WHERE id = 99")).toInt(), 1);
  // The first index is 0 for reading and 1 for writing, the second is the screen function.
  // Function 1 gets 0 and 4 from the security database, not the defaults 1 and 2 of kiv.mdb.
  EXPECT_EQ(gScreenAccess()[0][1], 0);
  EXPECT_EQ(gScreenAccess()[1][1], 4);
  EXPECT_EQ(gScreenAccess()[0][40], 2);
  EXPECT_EQ(gScreenAccess()[1][40], 3);
  // Function 60 comes from the row that only the security database has, so a row left over from
  // earlier still counts.
  EXPECT_EQ(gScreenAccess()[0][60], 3);
  // No menu row names function 2, so both of its entries hold AccessLevelNone and not level 0.
  EXPECT_EQ(gScreenAccess()[0][2], AccessLevelNone);
  EXPECT_EQ(gScreenAccess()[1][2], AccessLevelNone);
}

TEST_F(ShellFixture, StartUpEndsWithTheDirectoryMaximizedAndTheLinkOffLine) {
  ASSERT_TRUE(startUp());
  EXPECT_FALSE(ui::isFormLoaded(QString::fromLatin1(frmSplash::kName)));
  // Asked for without making one: the result is null unless start-up opened the directory itself.
  frmKivDirectory* directory = frmKivDirectory::loaded();
  ASSERT_NE(directory, nullptr);
  QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
  ASSERT_NE(sub, nullptr);
  // The active window must hold this very directory, not merely some window that is maximized.
  EXPECT_EQ(sub->widget(), directory);
  EXPECT_TRUE(sub->isMaximized());
  // The communications form is loaded, but the status bar still shows the link as off line:
  // start-up makes no connection by itself.
  EXPECT_EQ(status->panelPicture(3), ui::kPictureOffLine);
  EXPECT_TRUE(isCommFormLoaded());
  EXPECT_EQ(gKivDbVersion(), QStringLiteral("1.00"));
  EXPECT_FALSE(gKivTypeNames().isEmpty());
  EXPECT_EQ(window->screenForms().form(0)->formName(), QStringLiteral("frmNotImplementedYet"));
}

}  // namespace
}  // namespace shelltest
