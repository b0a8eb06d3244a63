// The program run from a script: `vantrel /LOGIN:... /TCPIP:127.0.0.1:<port>
// /SAVE:<file>` (and the same over a serial line, a pseudo-terminal) against
// the simulator program with a ready-made flagship device writes the
// device's configuration to the file and ends the program with status 0;
// the file then opens as a configuration file through OPENCONFIG. Both
// programs run as child processes, the way a person starts them; the
// program runs from a scratch folder of its own (its databases beside it,
// its settings and data folders private to the test).
#include "shell_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

namespace shelltest {
namespace {

class ProgramRun : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(scratch_.isValid());
    root = scratch_.path();
    for (const char* sub : {"prog", "home", "config/Vantrel", "data", "run"}) ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(sub)));
    QFile::setPermissions(QDir(root).filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program = QDir(root).filePath(QStringLiteral("prog/vantrel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& name : programDatabaseNames())
      ASSERT_TRUE(QFile::copy(testdb::builtDatabase(name), QDir(root).filePath(QStringLiteral("prog/") + name)));
    startSimulator();
  }
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
    if (simulator.state() != QProcess::NotRunning) {
      simulator.terminate();
      if (!simulator.waitForFinished(10000)) simulator.kill();
    }
  }

  // The simulator program on a free TCP port and a pseudo-terminal, holding
  // the ready-made flagship device a person connects to after starting the
  // program with its script.
  void startSimulator() {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    tcpPort = probe.serverPort();
    probe.close();
    simulator.setProcessChannelMode(QProcess::SeparateChannels);
    simulator.start(QStringLiteral(VANTREL_SIMULATOR),
                    {QStringLiteral("--tcp-port"), QString::number(tcpPort), QStringLiteral("--persona"),
                     QStringLiteral("960")});
    ASSERT_TRUE(simulator.waitForStarted(30000));
    // It says where it listens once it is ready: TCP first, then the serial line.
    QString said;
    const QRegularExpression serial(QStringLiteral("serial line \\(pseudo-terminal\\) at (\\S+)"));
    QElapsedTimer guard;
    guard.start();
    while (!serial.match(said).hasMatch() && guard.elapsed() < 30000) {
      simulator.waitForReadyRead(1000);
      said += QString::fromLocal8Bit(simulator.readAllStandardOutput());
    }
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
  int runProgram(const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("HOME"), QDir(root).filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(root).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(root).filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(root).filePath(QStringLiteral("run")));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted(30000)) return -1;
    // A safeguard against a program that never ends, not a measure of its speed.
    p.waitForFinished(120000);
    errors = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(10000);
      return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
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
  const std::shared_ptr<clsView> view = openConfig(file);
  ASSERT_NE(view, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(view->ViewType(), 3);
  EXPECT_TRUE(view->Key().startsWith(file));
  EXPECT_EQ(view->KivType(), 6);
}

TEST_F(ProgramRun, SaveOverASerialLineWritesTheConfiguration) {
  childSetting(QStringLiteral("CommPorts"), QStringLiteral("COM4"), ptyPath);
  const QString file = QDir(root).filePath(QStringLiteral("serial.960"));
  const int status = runProgram({QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/COMM:4:9600"),
                                 QStringLiteral("/SAVE:") + file});
  EXPECT_EQ(status, 0) << errors.toStdString();
  EXPECT_TRUE(isSqliteFile(file)) << errors.toStdString();
}

}  // namespace
}  // namespace shelltest
