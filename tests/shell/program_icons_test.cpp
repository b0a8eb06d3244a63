// The program's pictures: every command button of the toolbar shows an icon
// of the program's resources (drawn, not the lettered stand-in, and no two
// buttons alike) with its caption as tool tip; the main window and the
// resources' window icon are the program icon; `cmake --install` puts the
// program, its desktop entry (naming that program and that icon), the icon,
// the icons' licence notice, the databases and the converter plug-ins in
// place, and the installed program finds and loads those plug-ins there.
#include "common/program_window_fixture.h"

#include <QAction>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "app/program_files.h"
#include "app/settings.h"
#include "collect/efm_converter.h"
#include "plugin/component.h"
#include "shell/program_icons.h"
#include "ui/toolbar.h"

namespace shelltest {
namespace {

constexpr QSize kButtonSize(16, 16);

QImage drawn(const QIcon& icon, QSize size = kButtonSize) {
  return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

int opaquePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) ++n;
  return n;
}

// Every icon of the program's resources, drawn at the toolbar's size, by path.
QMap<QString, QImage> resourceIcons() {
  QMap<QString, QImage> icons;
  QDirIterator it(QStringLiteral(":/icons"), QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    if (QFileInfo(file).isFile()) icons.insert(file, drawn(QIcon(file)));
  }
  return icons;
}

// The command buttons and the caption each shows as its tool tip at start-up.
struct CaptionCase {
  int button;
  const char* caption;
};

const CaptionCase kCaptions[] = {
    {1, "New File"},
    {2, "Open File"},
    {3, "Save Configuration"},
    {5, "Cut"},
    {6, "Copy"},
    {7, "Paste"},
    {9, "Print"},
    {11, "Direct Connect"},
    {12, "Connect/Disconnect"},
    {14, "View Display 1 from Device"},
    {15, "View Display 2 from Device"},
    {17, "AI Points"},
    {18, "DI Points"},
    {19, "PI Points"},
    {21, "AO Points"},
    {22, "DO Points"},
    {24, "Comm Ports"},
    {25, "Flags"},
    {26, "Clock"},
    {27, "Linear Meter Setup"},
    {28, "Orifice Meter Setup"},
    {29, "Plate Change"},
    {31, "PID Loop"},
    {32, "FST Editor"},
    {34, "About"},
    {35, "Help"},
};

class ProgramIcons : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeWindow();
  }
};

TEST_F(ProgramIcons, EveryCommandButtonShowsItsOwnResourceIconWithItsCaptionAsToolTip) {
  const QMap<QString, QImage> resources = resourceIcons();
  ASSERT_FALSE(resources.isEmpty()) << "the program's icons are not in its resources";
  ui::Toolbar& bar = window->Toolbar();
  QMap<QString, int> usedBy;  // resource icon -> the button showing it
  for (const CaptionCase& c : kCaptions) {
    SCOPED_TRACE(c.caption);
    const ui::ToolbarButton& button = bar.Buttons(c.button);
    ASSERT_FALSE(button.isSeparator());
    EXPECT_EQ(button.ToolTipText(), QString::fromLatin1(c.caption));
    const QIcon icon = button.action()->icon();
    ASSERT_FALSE(icon.isNull());
    const QImage picture = drawn(icon);
    EXPECT_GT(opaquePixels(picture), 0) << "the button's icon draws nothing";
    QString match;
    for (auto it = resources.cbegin(); it != resources.cend(); ++it)
      if (it.value() == picture) match = it.key();
    // A picture matching no resource icon is the lettered stand-in.
    ASSERT_FALSE(match.isEmpty()) << "button " << c.button << " shows no icon of the resources";
    EXPECT_FALSE(usedBy.contains(match)) << match.toStdString() << " is on buttons " << usedBy.value(match) << " and "
                                         << c.button;
    usedBy.insert(match, c.button);
  }
}

TEST_F(ProgramIcons, SeparatorsCarryNoIconAndEveryOtherButtonIsInTheCaptionTable) {
  ui::Toolbar& bar = window->Toolbar();
  QList<int> commands;
  for (const CaptionCase& c : kCaptions) commands << c.button;
  for (int i = 1; i <= bar.Count(); ++i) {
    if (bar.Buttons(i).isSeparator())
      EXPECT_TRUE(bar.Buttons(i).action()->icon().isNull()) << "separator " << i;
    else
      EXPECT_TRUE(commands.contains(i)) << "button " << i;
  }
}

TEST_F(ProgramIcons, TheMainWindowCarriesTheProgramIcon) {
  const QIcon programIcon = programicons::windowIcon();
  ASSERT_FALSE(programIcon.isNull());
  EXPECT_EQ(programicons::path(QStringLiteral("vantrel")), QStringLiteral(":/icons/vantrel.svg"));
  const QImage expected = drawn(QIcon(QStringLiteral(":/icons/vantrel.svg")), QSize(32, 32));
  EXPECT_GT(opaquePixels(expected), 0);
  EXPECT_EQ(drawn(programIcon, QSize(32, 32)), expected);
  ASSERT_FALSE(window->windowIcon().isNull());
  EXPECT_EQ(drawn(window->windowIcon(), QSize(32, 32)), expected);
}

TEST(ProgramIconNames, AnIconTheResourcesLackIsNull) {
  for (const char* name : {"no-such-icon", "", "../vantrel"})
    EXPECT_TRUE(programicons::icon(QString::fromLatin1(name)).isNull()) << name;
}

// --- installing -----------------------------------------------------------------------------

// The keys of a desktop entry's [Desktop Entry] group; `first` is the first
// group header of the file.
struct DesktopEntry {
  QString first;
  QMap<QString, QString> keys;
};

DesktopEntry readDesktopEntry(const QString& path) {
  DesktopEntry entry;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entry;
  QString group;
  for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      group = line;
      if (entry.first.isEmpty()) entry.first = line;
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (group == QLatin1String("[Desktop Entry]") && eq > 0)
      entry.keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return entry;
}

TEST(ProgramInstall, PutsTheProgramItsDatabasesDesktopEntryIconAndIconNoticeInPlaceAndTheProgramRuns) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QProcess install;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DESTDIR"));
  install.setProcessEnvironment(env);
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(VANTREL_CMAKE), {QStringLiteral("--install"), QStringLiteral(VANTREL_BUILD_DIR),
                                                QStringLiteral("--prefix"), prefix.path()});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
  const QDir root(prefix.path());

  const DesktopEntry entry = readDesktopEntry(root.filePath(QStringLiteral("share/applications/vantrel.desktop")));
  EXPECT_EQ(entry.first, QStringLiteral("[Desktop Entry]"));
  EXPECT_EQ(entry.keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
  EXPECT_FALSE(entry.keys.value(QStringLiteral("Name")).isEmpty());
  EXPECT_EQ(entry.keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
  EXPECT_TRUE(entry.keys.value(QStringLiteral("Categories")).endsWith(QLatin1Char(';')));

  // The entry starts the installed program ...
  const QString exec = entry.keys.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
  ASSERT_FALSE(exec.isEmpty());
  const QFileInfo program(root.filePath(QStringLiteral("bin/") + exec));
  EXPECT_TRUE(program.isFile() && program.isExecutable()) << program.filePath().toStdString();

  // ... and shows the installed icon, the one the program's windows carry.
  const QString iconName = entry.keys.value(QStringLiteral("Icon"));
  ASSERT_FALSE(iconName.isEmpty());
  const QString iconFile = root.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") + iconName + ".svg");
  ASSERT_TRUE(QFileInfo(iconFile).isFile()) << iconFile.toStdString();
  const QImage installedIcon = drawn(QIcon(iconFile), QSize(32, 32));
  EXPECT_GT(opaquePixels(installedIcon), 0);
  EXPECT_EQ(installedIcon, drawn(programicons::windowIcon(), QSize(32, 32)));

  QFile notice(root.filePath(QStringLiteral("share/doc/vantrel/ICONS.md")));
  ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(notice.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("adwaita-icon-theme")));
  EXPECT_TRUE(text.contains(QStringLiteral("Lesser General Public License")));
  EXPECT_TRUE(text.contains(QStringLiteral("Attribution-Share Alike 3.0")));
  // Beside it the program's own notice, in the package's lower-case folder.
  QFile copyright(root.filePath(QStringLiteral("share/doc/vantrel/copyright")));
  ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
  const QString own = QString::fromUtf8(copyright.readAll());
  EXPECT_TRUE(own.contains(QStringLiteral("Vantrel"))) << own.toStdString();
  EXPECT_TRUE(own.contains(QStringLiteral("ICONS.md"))) << "the icons' notice stays their own";
  EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("share/doc/Vantrel"))));

  // The converters, built for this machine, lie in the plug-in folder the
  // installed program looks in, under the multiarch library folder (never
  // under share, which holds what every machine shares), with their lookup
  // databases beside kiv.mdb; each loads from there by its identifier.
  const QDir installedData(root.filePath(QStringLiteral("share/vantrel")));
  for (const char* name : {"Dorvex.mdb", "rozo.mdb"})
    EXPECT_TRUE(QFileInfo(installedData.filePath(QString::fromLatin1(name))).isFile()) << name;
  const QString pluginDir = QStringLiteral(VANTREL_INSTALLED_PLUGIN_DIR);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^lib/[a-z0-9_]+-linux-[a-z0-9_]+/vantrel/plugins$")).match(pluginDir).hasMatch())
      << pluginDir.toStdString();
  EXPECT_FALSE(QFileInfo::exists(installedData.filePath(QStringLiteral("plugins"))));
  const QString plugins = root.filePath(pluginDir);
  EXPECT_EQ(app::installedPluginFolderOf(root.filePath(QStringLiteral("bin"))), plugins);
  {
    testctx::ScopedTestContext context;
    app::files().setDictionaryFiles({}, {}, {}, plugins);
    for (const auto& [file, identifier] : {std::pair{"Dorvex.so", "Dorvex.ctlDorvex"}, std::pair{"Brennic.so", "Brennic.ROZO"}}) {
      EXPECT_TRUE(QFileInfo(QDir(plugins).filePath(QString::fromLatin1(file))).isFile()) << file;
      EXPECT_NE(plugin::create<EfmConverter>(QString::fromLatin1(file), QString::fromLatin1(identifier)), nullptr) << file;
    }
  }

  // The installed program runs from there: it finds the databases in its data
  // folder and works on the user's own copies, leaving the installed ones as
  // they were. Here it ends on the command line's failed connect.
  // Beside them, the build's answer of the forms' binding check for this program.
  EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("share/vantrel/vantrel_binding_check.txt"))).isFile());
  const QString installedKiv = root.filePath(QStringLiteral("share/vantrel/kiv.mdb"));
  QFile pristine(installedKiv);
  ASSERT_TRUE(pristine.open(QIODevice::ReadOnly)) << installedKiv.toStdString();
  const QByteArray before = pristine.readAll();
  pristine.close();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment runEnv = QProcessEnvironment::systemEnvironment();
  runEnv.insert(QStringLiteral("HOME"), home.path());
  runEnv.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral("data")));
  runEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral("config")));
  runEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess run;
  run.setProcessEnvironment(runEnv);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(program.filePath(), {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:1")});
  ASSERT_TRUE(run.waitForFinished(120000));
  const QString output = QString::fromLocal8Bit(run.readAll());
  EXPECT_EQ(run.exitCode(), 2) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("TCPIP"))) << output.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("data/vantrel/kiv.mdb"))));

  // Its conversion window offers both converters, loaded from the installed
  // folder, not from the user's data folder, where the databases are used.
  QProcess list;
  list.setProcessEnvironment(runEnv);
  list.start(program.filePath(), {QStringLiteral("--list-conversions")});
  ASSERT_TRUE(list.waitForFinished(120000));
  const QString errors = QString::fromLocal8Bit(list.readAllStandardError());
  EXPECT_EQ(list.exitCode(), 0) << errors.toStdString();
  QStringList offered = QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  offered.sort();
  const QString canonicalPlugins = QDir(plugins).canonicalPath();
  EXPECT_EQ(offered, QStringList({QStringLiteral(".AGA/.DET\t") + canonicalPlugins + QStringLiteral("/Dorvex.so"),
                                  QStringLiteral("ROZO\t") + canonicalPlugins + QStringLiteral("/Brennic.so")}))
      << errors.toStdString();
  const QDir userData(QDir(home.path()).filePath(QStringLiteral("data/vantrel")));
  for (const char* name : {"Dorvex.mdb", "rozo.mdb"})
    EXPECT_TRUE(QFileInfo(userData.filePath(QString::fromLatin1(name))).isFile()) << name;
  EXPECT_FALSE(QFileInfo::exists(userData.filePath(QStringLiteral("plugins"))));

  ASSERT_TRUE(pristine.open(QIODevice::ReadOnly));
  EXPECT_EQ(pristine.readAll(), before);
}

struct ProgramRun {
  int exitCode = -1;
  QProcess::ExitStatus exitStatus = QProcess::CrashExit;
  QString out;
  QString err;
  QString lastErrorLine() const {
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
  }
};

// The program installed under `prefix`, started offscreen with a fresh home.
ProgramRun runInstalled(const QString& prefix, const QStringList& arguments) {
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QDir(prefix).filePath(QStringLiteral("bin/vantrel")), arguments);
  ProgramRun run;
  if (!process.waitForFinished(120000)) return run;
  run.exitCode = process.exitCode();
  run.exitStatus = process.exitStatus();
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

// What an installation damaged afterwards does: a plug-in cut short is left
// out with its reason, never a crash; without a database the start-up needs,
// listing the conversions ends as the start-up does, status and message.
TEST(ProgramInstall, ADamagedInstallationEndsListingConversionsAsItsStartUpDoes) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QProcess install;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DESTDIR"));
  install.setProcessEnvironment(env);
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(VANTREL_CMAKE), {QStringLiteral("--install"), QStringLiteral(VANTREL_BUILD_DIR),
                                                QStringLiteral("--prefix"), prefix.path()});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
  const QDir installed(QDir(prefix.path()).filePath(QStringLiteral("share/vantrel")));
  const QString plugins =
      QDir(QDir(prefix.path()).filePath(QStringLiteral(VANTREL_INSTALLED_PLUGIN_DIR))).canonicalPath();
  ASSERT_FALSE(plugins.isEmpty());

  // Dorvex.so cut to its first 100,000 bytes, as a copy that stopped.
  {
    QFile dorvex(QDir(plugins).filePath(QStringLiteral("Dorvex.so")));
    ASSERT_TRUE(dorvex.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dorvex.resize(100000));
  }
  const ProgramRun damaged = runInstalled(prefix.path(), {QStringLiteral("--list-conversions")});
  ASSERT_EQ(damaged.exitStatus, QProcess::NormalExit) << damaged.err.toStdString();
  EXPECT_EQ(damaged.exitCode, 0) << damaged.err.toStdString();
  EXPECT_EQ(damaged.out, QStringLiteral("ROZO\t") + plugins + QStringLiteral("/Brennic.so\n"));
  EXPECT_TRUE(damaged.err.contains(
      QStringLiteral("The plug-in Dorvex.so cannot be loaded: the file is cut short (its section header table ends at byte ")))
      << damaged.err.toStdString();

  // No kiv.mdb: the start-up stops with status 1 and names it; so does the list.
  ASSERT_TRUE(QFile::remove(installed.filePath(QStringLiteral("kiv.mdb"))));
  const ProgramRun start = runInstalled(prefix.path(), {QStringLiteral("/LOGIN:SUK:3846"), QStringLiteral("/TCPIP:127.0.0.1:1")});
  EXPECT_EQ(start.exitCode, 1) << start.err.toStdString();
  EXPECT_TRUE(start.lastErrorLine().contains(QStringLiteral("KIV.MDB file is not in the same path as VANTREL.EXE")))
      << start.err.toStdString();
  const ProgramRun list = runInstalled(prefix.path(), {QStringLiteral("--list-conversions")});
  EXPECT_EQ(list.exitCode, 1) << list.err.toStdString();
  EXPECT_EQ(list.lastErrorLine(), start.lastErrorLine()) << list.err.toStdString();
  EXPECT_TRUE(list.out.isEmpty()) << list.out.toStdString();
}

}  // namespace
}  // namespace shelltest
