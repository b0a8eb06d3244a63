// The program's own options, run as a person or a script runs the program:
// `--help` and `--version` answer and end with 0, an unknown option beginning
// with "--" is named on the error stream and ends with 2 before anything
// starts (Qt's options left to Qt), and a start without a display says that
// it needs one or directives, and ends with 2, unless it was given what it
// can do unattended.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "child_program.h"
#include "common/test_databases.h"

namespace {

// How the program finds a display in a case.
enum class Display {
  Offscreen,    // QT_QPA_PLATFORM=offscreen, as in CI
  None,         // no DISPLAY, no WAYLAND_DISPLAY, no platform asked for
  Unreachable,  // DISPLAY names a display no X server serves (an ssh session without X forwarding)
  UnreachableWayland,  // WAYLAND_DISPLAY names a socket no compositor listens at
};

// A display number no X server on this machine serves: neither its socket
// file nor its abstract socket is there.
QString unservedDisplay() {
  QFile sockets(QStringLiteral("/proc/net/unix"));
  const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
  for (int n = 87;; ++n) {
    const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(n);
    if (!QFile::exists(QString::fromLatin1(name)) && !listening.contains("@" + name + "\n"))
      return QStringLiteral(":%1").arg(n);
  }
}

struct OptionCase {
  const char* name;
  QStringList arguments;
  Display display;
  int status;
  const char* standardOutput;  // a pattern of the whole output
  const char* standardError;   // a pattern of the whole error stream
  const char* outputFile = nullptr;  // the standard output goes there instead
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class StartOptions : public ::testing::TestWithParam<OptionCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(shelltest::makeChildFolders(scratch.path()));
    // The program in a folder of its own with its databases beside it, so
    // that a run which goes on never touches the build's.
    const QDir root(scratch.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("prog")));
    program = root.filePath(QStringLiteral("prog/vantrel"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_PROGRAM), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(testdb::copyBuiltDatabases(root.filePath(QStringLiteral("prog"))));
  }

  shelltest::ChildRun run(const OptionCase& c) {
    shelltest::ChildRun out;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    if (c.display == Display::Offscreen) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (c.display == Display::Unreachable) env.insert(QStringLiteral("DISPLAY"), unservedDisplay());
    if (c.display == Display::UnreachableWayland)
      env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-vantrel-none"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const QDir root(scratch.path());
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    p.setProcessEnvironment(env);
    if (c.outputFile) p.setStandardOutputFile(QString::fromLatin1(c.outputFile));
    p.start(program, c.arguments);
    if (!p.waitForStarted(30000)) return out;
    // A safeguard against a program that waits, not a measure of its speed.
    p.waitForFinished(120000);
    out.standardOutput = QString::fromLocal8Bit(p.readAllStandardOutput());
    out.standardError = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(10000);
      return out;
    }
    out.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return out;
  }

  QTemporaryDir scratch;
  QString program;
};

const char* const kUsage =
    "Usage: vantrel \\[OPTION\\] \\[DIRECTIVE\\.\\.\\.\\]\n.*"
    "  --help .*  --version .*  --list-conversions .*  --convert-efm FILE FOLDER\n.*"
    "/LOGIN:USER:PASSWORD .*/ADDRESS:.*/TIMEOUT:.*/TCPIP:HOST:PORT .*/COMM:.*/MENU:.*/SAVE:FILE .*"
    "/OPENCONFIG:FILE .*/NEWCONFIG:FOLDER .*/MULTI .*"
    "Exit statuses:\n  0 .*  1 .*  2 .*  3 .*  4 .*  128\\+N .*"
    "The user guide: .*user-guide\\.md.*\n";
const char* const kNoDisplay =
    "vantrel: there is no display to show the program's windows on: start it on a desktop, or give it directives "
    "to run unattended \\(vantrel --help lists them\\)\n";

const OptionCase kCases[] = {
    {"Help", {"--help"}, Display::Offscreen, 0, kUsage, ""},
    {"HelpWithoutAnyDisplay", {"--help"}, Display::None, 0, kUsage, ""},
    {"Version", {"--version"}, Display::Offscreen, 0, "vantrel \\d+\\.\\d+(\\.\\d+)?\n", ""},
    {"VersionAfterQtsOwnOptions", {"-platform", "offscreen", "--style", "Fusion", "-reverse", "--version"},
     Display::None, 0, "vantrel \\d+\\.\\d+(\\.\\d+)?\n", ""},
    {"UnknownOption", {"--bogus"}, Display::Offscreen, 2, "",
     "vantrel: unknown option --bogus \\(vantrel --help lists the options\\)\n"},
    {"UnknownOptionAmongDirectives", {"/LOGIN:SUK:3846", "--save-all", "/SAVE:/nowhere/x.960"}, Display::Offscreen, 2,
     "", "vantrel: unknown option --save-all \\(vantrel --help lists the options\\)\n"},
    {"UnknownOptionWithoutAnyDisplay", {"--bogus"}, Display::None, 2, "",
     "vantrel: unknown option --bogus \\(vantrel --help lists the options\\)\n"},
    {"OffscreenWithoutDirectives", {}, Display::Offscreen, 2, "", kNoDisplay},
    {"NoDisplayWithoutDirectives", {}, Display::None, 2, "", kNoDisplay},
    {"NoDisplayWithAFileButNoDirective", {"site.960"}, Display::None, 2, "", kNoDisplay},
    {"ConvertWithoutItsFolder", {"--convert-efm", "site.efm"}, Display::Offscreen, 2, "",
     "vantrel: --convert-efm takes an EFM file and a folder, and nothing else\n"},
    // Runs unattended without a display: no converter beside this copy.
    {"NoDisplayListingConversions", {"--list-conversions"}, Display::None, 4, "",
     "vantrel: .*No EFM file converter is installed: there is nothing to convert with\\.\n"},
    // A display named that nothing answers at is no display: said in one
    // sentence, never Qt's abort; what needs none runs offscreen.
    {"UnreachableDisplayWithoutDirectives", {}, Display::Unreachable, 2, "",
     "vantrel: the display :\\d+ named by DISPLAY cannot be reached: start the program where it can reach its "
     "display, or give it directives to run unattended \\(vantrel --help lists them\\)\n"},
    {"UnreachableWaylandWithoutDirectives", {}, Display::UnreachableWayland, 2, "",
     "vantrel: the display wayland-vantrel-none named by WAYLAND_DISPLAY cannot be reached: .*\n"},
    {"UnreachableDisplayVersion", {"--version"}, Display::Unreachable, 0, "vantrel \\d+\\.\\d+(\\.\\d+)?\n", ""},
    {"UnreachableDisplayListingConversions", {"--list-conversions"}, Display::Unreachable, 4, "",
     "vantrel: .*No EFM file converter is installed: there is nothing to convert with\\.\n"},
    {"UnreachableDisplayConvertingAMissingFile", {"--convert-efm", "/nowhere/site.efm", "out"}, Display::Unreachable, 2,
     "", "vantrel: the EFM file /nowhere/site\\.efm does not exist: nothing was converted\\.\n"},
    {"UnreachableDisplayWithDirectives", {"/LOGIN:SUK:3846", "/TCPIP:127.0.0.1:abc"}, Display::Unreachable, 2, "",
     ".+"},
    // An answer that cannot be written is a failure, said as such.
    {"VersionOntoAFullDisk", {"--version"}, Display::Offscreen, 1, "",
     "vantrel: the standard output could not be written: No space left on device\n", "/dev/full"},
    // --convert-efm's arguments: an empty one would name the working folder.
    {"ConvertIntoAnEmptyFolderName", {"--convert-efm", "site.efm", ""}, Display::Offscreen, 2, "",
     "vantrel: --convert-efm: the FOLDER argument is empty: name the folder the converted files go into\n"},
    {"ConvertAnEmptyFileName", {"--convert-efm", "", "out"}, Display::Offscreen, 2, "",
     "vantrel: --convert-efm: the FILE argument is empty: name the EFM file to convert\n"},
};

TEST_P(StartOptions, AnswerAndEndWithTheirStatus) {
  const OptionCase& c = GetParam();
  const shelltest::ChildRun r = run(c);
  EXPECT_EQ(r.status, c.status) << r.standardError.toStdString();
  const auto whole = [](const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)),
                              QRegularExpression::DotMatchesEverythingOption);
  };
  EXPECT_TRUE(whole(c.standardOutput).match(r.standardOutput).hasMatch()) << r.standardOutput.toStdString();
  EXPECT_TRUE(whole(c.standardError).match(r.standardError).hasMatch()) << r.standardError.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Options, StartOptions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

}  // namespace
