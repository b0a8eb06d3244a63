// The program run from a script: `vantrel /LOGIN:... /TCPIP:127.0.0.1:<port>
// /SAVE:<file>` (and the same over a serial line, a pseudo-terminal) against
// the simulator program with a ready-made flagship device writes the
// device's configuration to the file and ends the program with status 0;
// the file then opens as a configuration file through OPENCONFIG. Both
// programs run as child processes, the way a person starts them; the
// program runs from a scratch folder of its own (its databases beside it,
// its settings and data folders private to the test). Runs that fail end by
// themselves without a display: each with its exit status, its reason as the
// last line on the error stream, no file of its own and an older file kept.
#include "child_program.h"
#include "common/case_name.h"
#include "common/program_window_fixture.h"
#include "common/simulator_program.h"
#include "db/connection.h"
#include "shell/binding_check.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <functional>

namespace shelltest {
namespace {

// The files of a folder, hidden ones (temporary files) among them.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// An older file at `file` that a failed run must leave as it is.
void writeOlder(const QString& file) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("the configuration saved before");
}

QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProgramRun : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(scratch_.isValid());
    root = scratch_.path();
    ASSERT_TRUE(makeChildFolders(root));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("prog")));
    program = QDir(root).filePath(QStringLiteral("prog/vantrel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& name : programDatabaseNames())
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(name), QDir(root).filePath(QStringLiteral("prog/") + name)));
    // The answer of the forms' binding check that the build ships beside them.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BINDING_CHECK),
                            QDir(root).filePath(QStringLiteral("prog/vantrel_binding_check.txt"))));
    startSimulator();
  }
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
    simprogram::stop(simulator);
  }

  // The simulator program on a free TCP port and a pseudo-terminal, holding
  // the ready-made flagship device a person connects to after starting the
  // program with its script.
  void startSimulator(const QStringList& extra = {}) {
    simprogram::stop(simulator);
    // It says where it listens once it is ready: TCP first, then the serial line.
    const QRegularExpression serial(QStringLiteral("serial line \\(pseudo-terminal\\) at (\\S+)"));
    QString said;
    simprogram::start(simulator, QStringList{QStringLiteral("--persona"), QStringLiteral("960")} + extra, tcpPort, said,
                      serial);
    const QRegularExpressionMatch m = serial.match(said);
    ASSERT_TRUE(m.hasMatch()) << said.toStdString();
    ptyPath = m.captured(1);
  }

  // A setting of the child program's own settings file.
  void childSetting(const QString& section, const QString& key, const QString& value) {
    const QString own = app::settingsFile();
    app::setSettingsFile(QDir(root).filePath(QStringLiteral("config/Vantrel/Vantrel.ini")));
    app::saveSetting(section, key, value);
    app::setSettingsFile(own);
  }

  // Runs the program with these arguments while this process's simulator
  // answers it; its exit status, or -1 when it had to be stopped.
  int runProgram(const QStringList& arguments, const std::function<void(QProcess&)>& during = {}) {
    const ChildRun run = runChildProgram(program, root, arguments, 120000, during);
    errors = run.standardError;
    return run.status;
  }

  // True when the file is a database of the program's kind.
  static bool isSqliteFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
  }

  // Opens the file through the command line in this process: the view it makes.
  std::shared_ptr<clsView> openConfig(const QString& file) {
    makeWindow();
    if (!window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 \"/OPENCONFIG:") + file + QStringLiteral("\""))))
      return nullptr;
    return gViews().ActiveView();
  }

  // The last line the program wrote to its error stream: the reason it ended.
  QString lastErrorLine() const {
    const QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
  }

  // Waits (with the program running) until a temporary file of the save
  // shows beside the target: the save's run is under way.
  static bool waitForWorkFile(const QString& folder, QProcess& p) {
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
      for (const QString& f : filesIn(folder))
        if (f.endsWith(QLatin1String(".tmp"))) return true;
      QThread::msleep(50);
    }
    return false;
  }

  QString root;
  QString program;
  QString errors;
  QProcess simulator;
  quint16 tcpPort = 0;
  QString ptyPath;

 private:
  QTemporaryDir scratch_;
};

TEST_F(ProgramRun, SaveOverTcpWritesTheConfigurationEndsTheProgramAndTheFileOpens) {
  const QString file = QDir(root).filePath(QStringLiteral("out dir/site:north.960"));
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("out dir")));
  const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                 QStringLiteral("/SAVE:") + file});
  EXPECT_EQ(status, 0) << errors.toStdString();
  ASSERT_TRUE(isSqliteFile(file)) << errors.toStdString();
  // The header names the device at the address and group it answers at.
  EXPECT_EQ(testdb::rows(file, QStringLiteral("SELECT KivType, KivAddress, KivGroup FROM tKivHeader")),
            (QList<QStringList>{{QStringLiteral("6"), QStringLiteral("240"), QStringLiteral("240")}}));
  const std::shared_ptr<clsView> view = openConfig(file);
  ASSERT_NE(view, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(view->ViewType(), 3);
  EXPECT_TRUE(view->Key().startsWith(file));
  EXPECT_EQ(view->KivType(), 6);
}

// The start reads the build's answer of the forms' binding check while the
// dictionary's rows are the ones it was made for, even after a write that
// changed only the file's header: the answer's message (here one the check
// itself would not give) is what the start says. A changed row voids the
// answer: the start runs the check itself, which finds nothing to say.
TEST_F(ProgramRun, AStartTakesTheShippedBindingCheckAnswerWhileTheDictionarysRowsAreUnchanged) {
  struct Case {
    const char* what;
    const char* write;  // what is done to the dictionary after the answer was made
    bool answerHolds;
  };
  const Case cases[] = {
      {"a write that changed only the header", "PRAGMA user_version = 7", true},
      {"a description changed", "UPDATE tAlarmCodes SET Description = 'Low Alarm!' WHERE AlarmCode = 0", false},
  };
  const QString dictionary = QDir(root).filePath(QStringLiteral("prog/kiv.mdb"));
  const QString answer = QDir(root).filePath(QStringLiteral("prog/vantrel_binding_check.txt"));
  QFile shipped(answer);
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = shipped.readAll().split('\n');
  shipped.close();
  ASSERT_GE(lines.size(), 4);
  const bindingcheck::Key key{lines[1].mid(8), lines[2].mid(6), lines[3].mid(11)};
  ASSERT_TRUE(key.complete());
  const QString found = QStringLiteral("frmMarker TextBox(1): point type 104 has no parameter 241");
  // In this order each case starts from the dictionary the one before left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      db::Connection cn(dictionary);
      cn.execute(QString::fromLatin1(c.write));
    }
    EXPECT_EQ(bindingcheck::rowsHash(dictionary) == key.dictionary, c.answerHolds);
    bindingcheck::writeAnswer(answer, key, found);
    const QString file = QDir(root).filePath(QStringLiteral("checked.960"));
    QFile::remove(file);
    const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"),
                                   QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort), QStringLiteral("/SAVE:") + file});
    EXPECT_EQ(status, 0) << errors.toStdString();
    EXPECT_TRUE(isSqliteFile(file)) << errors.toStdString();
    EXPECT_EQ(errors.contains(found), c.answerHolds) << errors.toStdString();
  }
}

TEST_F(ProgramRun, SaveOverASerialLineWritesTheConfiguration) {
  childSetting(QStringLiteral("CommPorts"), QStringLiteral("COM4"), ptyPath);
  const QString file = QDir(root).filePath(QStringLiteral("serial.960"));
  const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/COMM:4:9600"),
                                 QStringLiteral("/SAVE:") + file});
  EXPECT_EQ(status, 0) << errors.toStdString();
  EXPECT_TRUE(isSqliteFile(file)) << errors.toStdString();
}

// --- runs that fail end by themselves -------------------------------------------------------

// Each failing run ends with its status, says why on its last line, leaves
// no file of its own and keeps the older file at the target as it was.
struct FailingRun {
  const char* what;
  QStringList simulatorOptions;                       // beyond the flagship persona
  std::function<QString(const QString&)> target;      // the target in the out folder
  std::function<void(const QString&)> prepare;        // makes what the case needs at the target
  QStringList login;                                  // the LOGIN directive
  int status;
  const char* reason;                                 // within the last line on the error stream
};

void PrintTo(const FailingRun& c, std::ostream* os) { *os << c.what; }

class FailingProgramRun : public ProgramRun, public ::testing::WithParamInterface<FailingRun> {};

const FailingRun kFailingRuns[] = {
    {"a point type with fewer parameters than the dictionary", {"--short-point-type", "103:3"},
     [](const QString& out) { return QDir(out).filePath(QStringLiteral("site.960")); },
     [](const QString& file) { writeOlder(file); }, {"/LOGIN:SUK:3846"}, 3,
     "Read device parameters FAILED for point type 103"},
    // The device's system point is shorter than the dictionary's: the save's
    // reading of the device's information is refused, and the reason names
    // that step and the device's refusal in words.
    {"a system point type with fewer parameters than the dictionary", {"--short-point-type", "91:2"},
     [](const QString& out) { return QDir(out).filePath(QStringLiteral("site.960")); },
     [](const QString& file) { writeOlder(file); }, {"/LOGIN:SUK:3846"}, 3,
     "SAVE directive failed: Read device information FAILED. Save configuration terminated. The device refused"},
    {"a target folder that does not exist", {},
     [](const QString& out) { return QDir(out).filePath(QStringLiteral("missing/site.960")); },
     [](const QString&) {}, {"/LOGIN:SUK:3846"}, 3, "because the path is invalid or not found."},
    {"a read-only target", {}, [](const QString& out) { return QDir(out).filePath(QStringLiteral("site.960")); },
     [](const QString& file) {
       writeOlder(file);
       QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
     },
     {"/LOGIN:SUK:3846"}, 3, "because the file is currently read-only."},
    {"a password the program refuses at its login", {}, [](const QString& out) { return QDir(out).filePath(QStringLiteral("site.960")); },
     [](const QString& file) { writeOlder(file); }, {"/LOGIN:SUK:9999"}, 1,
     "The login did not succeed"},
    // The program's own login succeeds; the device knows the operator by another password.
    {"a password the device refuses", {"--operator", "SUK:1234"},
     [](const QString& out) { return QDir(out).filePath(QStringLiteral("site.960")); },
     [](const QString& file) { writeOlder(file); }, {"/LOGIN:SUK:3846"}, 2,
     "TCPIP directive failed: Login failed: Operator ID and/or Password is incorrect."},
    // The device stops answering (the simulator's line drop) while it is
    // identified, and halfway through the save's reading of its points.
    {"a line that drops during the connect", {"--line-drop-after", "2"},
     [](const QString& out) { return QDir(out).filePath(QStringLiteral("site.960")); },
     [](const QString& file) { writeOlder(file); }, {"/LOGIN:SUK:3846"}, 2,
     "TCPIP directive failed: The connection to the device was lost."},
    // Later in the connect, whose failure closes the link itself.
    {"a line that drops as the connect reads the point types", {"--line-drop-after", "4"},
     [](const QString& out) { return QDir(out).filePath(QStringLiteral("site.960")); },
     [](const QString& file) { writeOlder(file); }, {"/LOGIN:SUK:3846"}, 2,
     "The connection to the device was lost."},
    {"a line that drops halfway through the save", {"--line-drop-after", "30"},
     [](const QString& out) { return QDir(out).filePath(QStringLiteral("site.960")); },
     [](const QString& file) { writeOlder(file); }, {"/LOGIN:SUK:3846"}, 3,
     "The command line's SAVE directive failed: The connection to the device was lost."},
};


TEST_P(FailingProgramRun, EndsWithItsStatusAndReasonAndLeavesTheOlderFile) {
  const FailingRun& c = GetParam();
  if (!c.simulatorOptions.isEmpty()) startSimulator(c.simulatorOptions);
  const QString out = QDir(root).filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("out")));
  const QString file = c.target(out);
  c.prepare(file);
  const QByteArray before = bytesOf(file);
  const QStringList filesBefore = filesIn(out);
  const int status = runProgram(c.login + QStringList{QStringLiteral("/TIMEOUT:2:0"),
                                                      QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                                      QStringLiteral("/SAVE:") + file});
  EXPECT_EQ(status, c.status) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QLatin1String(c.reason))) << errors.toStdString();
  EXPECT_EQ(filesIn(out), filesBefore) << "no partial or temporary file";
  EXPECT_EQ(bytesOf(file), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingProgramRun, ::testing::ValuesIn(kFailingRuns),
                         [](const auto& info) { return testcase::nameOf(info.param.what); });

// The device goes away at the logout that follows a whole save: the file is
// kept and the run counts as done, and the last line says the device was not
// logged out because the line was lost.
TEST_F(ProgramRun, ALineLostAtTheLogoutAfterASaveKeepsTheFileAndSaysSo) {
  startSimulator({QStringLiteral("--line-drop-at-logout")});
  const QString file = QDir(root).filePath(QStringLiteral("site.960"));
  const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                 QStringLiteral("/SAVE:") + file});
  EXPECT_EQ(status, 0) << errors.toStdString();
  EXPECT_TRUE(isSqliteFile(file)) << errors.toStdString();
  EXPECT_EQ(lastErrorLine(), QStringLiteral("vantrel: The command line's SAVE directive saved its file; the device was "
                                            "not logged out: The connection to the device was lost."))
      << errors.toStdString();
}

TEST_F(ProgramRun, ADeviceThatStopsAnsweringHalfwayFailsTheSave) {
  // Replies paced at a slow line rate, so the run is caught midway.
  startSimulator({QStringLiteral("--baud"), QStringLiteral("9600")});
  const QString out = QDir(root).filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("out")));
  const QString file = QDir(out).filePath(QStringLiteral("site.960"));
  writeOlder(file);
  bool caught = false;
  const int status = runProgram(
      {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TIMEOUT:1:0"),
       QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort), QStringLiteral("/SAVE:") + file},
      [&](QProcess& p) {
        caught = waitForWorkFile(out, p);
        QThread::msleep(1500);
        // The line drops: the device is gone and its port is closed.
        simulator.kill();
        simulator.waitForFinished(10000);
      });
  EXPECT_TRUE(caught) << "the run was under way";
  EXPECT_EQ(status, 3) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QLatin1String("SAVE"))) << errors.toStdString();
  EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("site.960")});
  EXPECT_EQ(bytesOf(file), QByteArray("the configuration saved before"));
}

TEST_F(ProgramRun, ASaveStoppedBySigtermLeavesNoTemporaryFile) {
  startSimulator({QStringLiteral("--baud"), QStringLiteral("9600")});
  const QString out = QDir(root).filePath(QStringLiteral("out"));
  ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("out")));
  const QString file = QDir(out).filePath(QStringLiteral("site.960"));
  writeOlder(file);
  bool caught = false;
  const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                 QStringLiteral("/SAVE:") + file},
                                [&](QProcess& p) {
                                  caught = waitForWorkFile(out, p);
                                  QThread::msleep(1000);
                                  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
                                });
  EXPECT_TRUE(caught) << "the run was under way";
  EXPECT_EQ(status, 128 + SIGTERM) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QLatin1String("stopped by signal"))) << errors.toStdString();
  EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("site.960")}) << "no temporary file or journal";
  EXPECT_EQ(bytesOf(file), QByteArray("the configuration saved before"));
}

// Directives whose work needs a person, or whose command reports a
// run-time error, fail the run rather than wait or pass for done.
TEST_F(ProgramRun, MenuActionsThatCannotBeDoneEndTheRunWithStatusFour) {
  const struct {
    const char* directive;
    const char* reason;  // within the last line on the error stream
  } cases[] = {
      {"/OPENCONFIG", "OPENCONFIG directive failed: Open: no file chosen, nobody can answer the dialog."},
      // Without a connected device the command has no view to open its screen on.
      {"/MENU:KIV:Clock", "MENU directive failed"},
      {"/MENU:Nowhere:Nothing", "MENU directive failed: no menu item has the path \"Nowhere\"."},
      // File > New's window waits for a person to name the file.
      {"/NEWCONFIG", "NEWCONFIG directive failed: New Configuration File: the window was closed, nobody can answer it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directive);
    const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QString::fromLatin1(c.directive)});
    EXPECT_EQ(status, 4) << errors.toStdString();
    EXPECT_TRUE(lastErrorLine().contains(QLatin1String(c.reason))) << errors.toStdString();
  }
}

// A form whose point the device will not give whole does not open, and the
// directive that asked for it fails with the form's reason.
TEST_F(ProgramRun, AFormThatCannotReadItsPointFailsItsMenuDirective) {
  startSimulator({QStringLiteral("--short-point-type"), QStringLiteral("103:5")});
  const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TIMEOUT:2:0"),
                                 QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                 QStringLiteral("/MENU:Configure:I/O:AI Points")});
  EXPECT_EQ(status, 4) << errors.toStdString();
  const QString reason = lastErrorLine();
  EXPECT_TRUE(reason.contains(QLatin1String("MENU directive failed")) && reason.contains(QLatin1String("could not be read")) &&
              reason.contains(QLatin1String("The form is not opened.")))
      << errors.toStdString();
}

// A window that does not open for the device it was asked on (the history
// points of a device that keeps no history segments) fails its directive
// with the window's own reason.
TEST_F(ProgramRun, AWindowTheDeviceHasNothingForFailsItsMenuDirective) {
  startSimulator({QStringLiteral("--persona"), QStringLiteral("960l-modules")});
  const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                 QStringLiteral("/MENU:Configure:History Points")});
  EXPECT_EQ(status, 4) << errors.toStdString();
  EXPECT_TRUE(lastErrorLine().contains(QLatin1String("MENU directive failed: This device has no history segments")))
      << errors.toStdString();
}

// Menu paths by the captions the menus show once the device is connected
// ("Linear Meter" for the item built as "Turbine Meter"); a window nobody can
// work in unattended is answered and the run goes on to its end.
TEST_F(ProgramRun, MenuPathsFollowTheLiveCaptionsAndAnsweredWindowsEndTheRun) {
  const struct {
    const char* path;
    int status;
    const char* said;  // within the error stream
  } cases[] = {
      {"/MENU:Meter:Calibration:Orifice Meter", 0, "Orifice Meter Calibration: the window was answered unattended."},
      {"/MENU:Meter:Setup:Linear Meter", 0, "the window was answered unattended."},
      {"/MENU:Meter:Setup:Turbine Meter", 0, "the window was answered unattended."},
      // The editor opens in the main window: nothing to answer.
      {"/MENU:Utilities:FST Editor", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort),
                                   QString::fromLatin1(c.path)});
    EXPECT_EQ(status, c.status) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String(c.said))) << errors.toStdString();
  }
}

TEST_F(ProgramRun, DirectiveValuesThatCannotBeUsedEndTheRunWithStatusTwo) {
  struct Bad {
    QString directive;
    QString named;  // the directive and the value the reason names
    QString value;
  };
  const std::vector<Bad> cases = {
      {QStringLiteral("/TCPIP:127.0.0.1:abc"), QStringLiteral("TCPIP"), QStringLiteral("\"abc\"")},
      {QStringLiteral("/COMM:abc"), QStringLiteral("COMM"), QStringLiteral("\"abc\"")},
      {QStringLiteral("/TIMEOUT:1e30"), QStringLiteral("TIMEOUT"), QStringLiteral("\"1e30\"")},
      {QStringLiteral("/ADDRESS:999:abc"), QStringLiteral("ADDRESS"), QStringLiteral("\"999\"")},
      // The parts a TCPIP directive leaves out keep the link's settings,
      // which a fresh start leaves empty; a host name is not looked up.
      {QStringLiteral("/TCPIP:127.0.0.1:"), QStringLiteral("TCPIP"), QStringLiteral("names no port")},
      {QStringLiteral("/TCPIP:127.0.0.1"), QStringLiteral("TCPIP"), QStringLiteral("names no port")},
      {QStringLiteral("/TCPIP::%1").arg(tcpPort), QStringLiteral("TCPIP"), QStringLiteral("names no IP address")},
      {QStringLiteral("/TCPIP:localhost:%1").arg(tcpPort), QStringLiteral("TCPIP"),
       QStringLiteral("\"localhost\" of the command line's TCPIP directive is not an IP address")},
  };
  const QString file = QDir(root).filePath(QStringLiteral("never.960"));
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.directive.toStdString());
    const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), c.directive, QStringLiteral("/SAVE:") + file});
    EXPECT_EQ(status, 2) << errors.toStdString();
    const QString reason = lastErrorLine();
    EXPECT_TRUE(reason.contains(c.named) && reason.contains(c.value)) << errors.toStdString();
    EXPECT_FALSE(reason.contains(QLatin1String("Error"))) << "said in words: " << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
  }
}

TEST_F(ProgramRun, AStartUpWithoutAReadableDatabaseEndsWithAFailureStatus) {
  for (const QString& name : {QStringLiteral("kiv.mdb"), QStringLiteral("kiv_user.mdb")}) {
    SCOPED_TRACE(name.toStdString());
    const QString db = QDir(root).filePath(QStringLiteral("prog/") + name);
    const QString aside = db + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(db, aside));
    const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort)});
    EXPECT_NE(status, 0) << errors.toStdString();
    EXPECT_NE(status, -1) << "it ended by itself";
    EXPECT_TRUE(lastErrorLine().contains(name, Qt::CaseInsensitive)) << errors.toStdString();
    ASSERT_TRUE(QFile::rename(aside, db));
    // Present but not a database the program can read.
    ASSERT_TRUE(QFile::copy(db, aside));
    {
      QFile spoilt(db);
      ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
      spoilt.write(QByteArray(4096, 'x'));
    }
    const int unreadable = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:%1").arg(tcpPort)});
    EXPECT_EQ(unreadable, 1) << errors.toStdString();
    EXPECT_TRUE(lastErrorLine().contains(name)) << errors.toStdString();
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(QFile::rename(aside, db));
  }
}

}  // namespace
}  // namespace shelltest
