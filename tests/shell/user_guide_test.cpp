// The user guide read against the program: every menu path it names (in
// bold, "**File > Open**") is one of the main window's menu tree as the
// composed program builds it, every persona it names one the simulator's
// --persona knows, every directive and option one the program (or, in a
// command that runs the simulator, the simulator) accepts, and every file or
// folder it names under build/ one the build made. A finding names the
// guide's line and the word that is no longer true. The guide's opening
// comment states the conventions this check reads.
#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <set>

#include "common/live_menu_items.h"
#include "common/program_window_fixture.h"
#include "composition/start_options.h"
#include "fst/frm_fst_editor.h"
#include "shell/command_line.h"
#include "sim_personas.h"

namespace shelltest {
namespace {

struct Finding {
  int line;
  QString word;
  QString what;
  bool operator==(const Finding&) const = default;
};

void PrintTo(const Finding& f, std::ostream* os) {
  *os << "line " << f.line << ": \"" << f.word.toStdString() << "\" (" << f.what.toStdString() << ")";
}

// What the program knows, against which the guide is read.
struct Known {
  std::set<QString> menuPaths;  // "File > Open", each level's caption as a path names it
  // The menu paths of the windows that have menus of their own, by the
  // window's name as the guide names it ("FST Editor").
  std::map<QString, std::set<QString>> windowMenuPaths;
  QStringList personas;
  std::function<bool(const QString&)> programOption;    // "--help"
  std::function<bool(const QString&)> simulatorOption;  // "--persona"
  QString buildFolder;
};

// The first word of the path that the menu tree does not hold.
QString missingMenuWord(const QStringList& path, const std::set<QString>& menuPaths) {
  QStringList prefix;
  for (const QString& level : path) {
    prefix << level;
    if (!menuPaths.count(prefix.join(QStringLiteral(" > ")))) return level;
  }
  return {};
}

// The persona families: the first part of every persona named with parts
// ("960" of "960-download", "fw" of "fw-960-s1").
std::set<QString> personaFamilies(const QStringList& personas) {
  std::set<QString> out;
  for (const QString& name : personas)
    if (name.contains(QLatin1Char('-'))) out.insert(name.section(QLatin1Char('-'), 0, 0));
  return out;
}

bool personaKnown(const QString& name, const Known& known) {
  if (name.endsWith(QLatin1String("-*"))) {
    const QString stem = name.chopped(1);
    for (const QString& p : known.personas)
      if (p.startsWith(stem)) return true;
    return false;
  }
  return known.personas.contains(name);
}

// The guide's lines, the HTML comments blanked (their line breaks kept).
QString withoutComments(QString text) {
  static const QRegularExpression comment(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
  for (;;) {
    const QRegularExpressionMatch m = comment.match(text);
    if (!m.hasMatch()) return text;
    QString blank = m.captured(0);
    for (QChar& c : blank)
      if (c != QLatin1Char('\n')) c = QLatin1Char(' ');
    text.replace(m.capturedStart(), m.capturedLength(), blank);
  }
}

std::vector<Finding> checkGuide(const QString& guide, const Known& known) {
  const QString text = withoutComments(guide);
  const auto lineAt = [&text](qsizetype at) { return static_cast<int>(text.left(at).count(QLatin1Char('\n'))) + 1; };
  const auto oneLine = [](QString s) { return s.simplified(); };
  std::vector<std::pair<qsizetype, Finding>> found;
  const auto report = [&](qsizetype at, const QString& word, const char* what) {
    found.push_back({at, Finding{lineAt(at), word, QString::fromLatin1(what)}});
  };

  // The prose without its code spans, where a quote (`""`) or a star
  // (`fst-monitor-*`) pairs with none outside, nor a run of three or more
  // stars ("****") with a bold mark.
  static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
  static const QRegularExpression stars(QStringLiteral("\\*{3,}"));
  QString prose = text;
  for (const QRegularExpression* blanked : {&code, &stars})
    for (auto it = blanked->globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
        if (prose[i] != QLatin1Char('\n')) prose[i] = QLatin1Char(' ');
    }

  // Menu paths: "**Menu > Item > Sub**", or "**Window: Menu > Item**" in
  // that window's menus.
  static const QRegularExpression bold(QStringLiteral("\\*\\*([^*\\s](?:[^*]*[^*\\s])?)\\*\\*"));
  for (auto it = bold.globalMatch(prose); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString inner = oneLine(m.captured(1));
    if (!inner.contains(QLatin1String(" > "))) continue;
    QString where = inner.section(QStringLiteral(": "), 0, 0);
    const bool inWindow = inner.contains(QStringLiteral(": ")) && !where.contains(QLatin1String(" > "));
    QStringList path = (inWindow ? inner.section(QStringLiteral(": "), 1) : inner).split(QStringLiteral(" > "));
    // The guide names a caption as it shows, a "&" in it a character of its
    // own ("W&M Lock/Unlock"): only a closing "..." is dropped.
    for (QString& level : path) {
      level = level.trimmed();
      if (level.endsWith(QLatin1String("..."))) level.chop(3);
      level = level.trimmed();
    }
    if (inWindow && !known.windowMenuPaths.count(where)) {
      report(m.capturedStart(), where, "no such window");
      continue;
    }
    const QString missing = missingMenuWord(path, inWindow ? known.windowMenuPaths.at(where) : known.menuPaths);
    if (!missing.isEmpty()) report(m.capturedStart(), missing, "no such menu item");
  }

  const std::set<QString> families = personaFamilies(known.personas);
  static const QRegularExpression personaShape(QStringLiteral("^[0-9a-z][0-9a-z.]*(-[0-9a-z.]+)*(-\\*)?$"));
  static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+)+$"));
  // A name written as a persona's is checked when its first part is a
  // persona family's; a bare word ("lattor", "452") when it is a persona.
  const auto checkPersona = [&](qsizetype at, const QString& name) {
    if (!personaShape.match(name).hasMatch() || version.match(name).hasMatch()) return;
    if (!name.contains(QLatin1Char('-')) || !families.count(name.section(QLatin1Char('-'), 0, 0))) return;
    if (!personaKnown(name, known)) report(at, name, "no such persona");
  };

  // Code spans: personas, directives, options and the build's files.
  for (auto it = code.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const qsizetype at = m.capturedStart();
    const QStringList words = oneLine(m.captured(1)).split(QLatin1Char(' '));
    if (words.size() == 1) checkPersona(at, words[0]);
    // Options are read in a command of the program or the simulator, or
    // standing alone (`--persona NAME`); another command's (`cmake
    // --install`) and a message the program writes ("vantrel: unknown
    // option --bogus", which names what it refuses) are not.
    const bool simulator = QFileInfo(words[0]).fileName() == QLatin1String("kivsim");
    const bool program = QFileInfo(words[0]).fileName() == QLatin1String("vantrel");
    const bool readsOptions = simulator || program || words[0].startsWith(QLatin1Char('-'));
    for (qsizetype i = 0; i < words.size(); ++i) {
      const QString& word = words[i];
      static const QRegularExpression directive(QStringLiteral("^/([A-Z]+)(:|$)"));
      static const QRegularExpression option(QStringLiteral("^--?[a-z][a-z0-9-]*$"));
      if (const QRegularExpressionMatch d = directive.match(word); d.hasMatch()) {
        if (CommandLine::directives(QStringList{word}).isEmpty()) report(at, word, "no such directive");
      } else if (option.match(word).hasMatch()) {
        if (!readsOptions) continue;
        const QString name = word.startsWith(QLatin1String("--")) ? word : QString(QStringLiteral("-") + word);
        const bool known_ = simulator   ? known.simulatorOption(name)
                            : program ? known.programOption(name)
                                      : known.programOption(name) || known.simulatorOption(name);
        if (!known_) report(at, word, "no such option");
        if (name == QLatin1String("--persona") && i + 1 < words.size() &&
            !known.personas.contains(words[i + 1]) && words[i + 1] != QLatin1String("NAME"))
          report(at, words[i + 1], "no such persona");
      } else if (word.startsWith(QLatin1String("build/")) && !word.contains(QLatin1Char('<'))) {
        if (!QFileInfo::exists(QDir(known.buildFolder).filePath(word.mid(6)))) report(at, word, "not in the build");
      }
    }
  }

  // Quoted names: personas, a "-2.02" after a persona standing for that
  // persona with its last part replaced.
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
  QString last;
  for (auto it = quoted.globalMatch(prose); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString name = oneLine(m.captured(1));
    if (name.startsWith(QLatin1Char('-')) && !name.startsWith(QLatin1String("--")) && last.contains(QLatin1Char('-')))
      name = last.section(QLatin1Char('-'), 0, -2) + name;
    checkPersona(m.capturedStart(), name);
    if (personaShape.match(name).hasMatch()) last = name;
  }

  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Finding> out;
  for (auto& [at, f] : found) out.push_back(std::move(f));
  return out;
}

// The simulator's options as its --help lists them.
std::set<QString> simulatorOptions() {
  QProcess p;
  p.start(QStringLiteral(VANTREL_SIMULATOR), {QStringLiteral("--help")});
  EXPECT_TRUE(p.waitForFinished(60000));
  std::set<QString> out;
  static const QRegularExpression option(QStringLiteral("(?:^|[ ,])(--?[a-z][a-z0-9-]*)"));
  for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("  "))) continue;
    const QString head = line.trimmed().section(QStringLiteral("  "), 0, 0);
    for (auto it = option.globalMatch(head); it.hasNext();) out.insert(it.next().captured(1));
  }
  return out;
}

// Whether the program's start takes the option (with a value where it wants one).
bool programTakes(const QString& name) {
  startoptions::Surroundings s;
  s.display = QStringLiteral(":0");
  const startoptions::Decision d = startoptions::decide({name, QStringLiteral("x"), QStringLiteral("y")}, s,
                                                        QStringLiteral("1.0"), QString());
  return !d.standardError.contains(QLatin1String("unknown option"));
}

class UserGuide : public ShellFixture {
 protected:
  Known known() {
    makeComposedWindowOnDatabases();
    EXPECT_TRUE(window->MDIForm_Load(environment()));
    Known k;
    std::function<void(ui::Menu&, const QStringList&)> walk = [&](ui::Menu& m, const QStringList& path) {
      for (ui::MenuItem* item : m.Items()) {
        if (item->isSeparator()) continue;
        const QStringList below = path + QStringList{testmenu::pathNameOf(item->Caption())};
        k.menuPaths.insert(below.join(QStringLiteral(" > ")));
        if (ui::Menu* sub = item->submenu()) walk(*sub, below);
      }
    };
    for (const QString& name : window->menuBarOrder()) {
      ui::Menu& m = window->menu(name);
      const QStringList top{testmenu::pathNameOf(m.qmenu()->title())};
      k.menuPaths.insert(top.first());
      walk(m, top);
    }
    frmFstEditor fstEditor;
    std::function<void(const QList<QAction*>&, const QStringList&)> walkActions = [&](const QList<QAction*>& actions,
                                                                                     const QStringList& path) {
      for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        const QStringList below = path + QStringList{testmenu::pathNameOf(a->text())};
        k.windowMenuPaths[QStringLiteral("FST Editor")].insert(below.join(QStringLiteral(" > ")));
        if (a->menu()) walkActions(a->menu()->actions(), below);
      }
    };
    walkActions(fstEditor.menuBar()->actions(), {});
    k.personas = kivsim::personaNames();
    const std::set<QString> simulator = simulatorOptions();
    k.programOption = programTakes;
    k.simulatorOption = [simulator](const QString& name) { return simulator.count(name) > 0; };
    k.buildFolder = QStringLiteral(VANTREL_BUILD_DIR);
    return k;
  }
};

TEST_F(UserGuide, EveryMenuPersonaDirectiveOptionAndBuildFileItNamesIsTheProgramsOwn) {
  QFile file(QStringLiteral(VANTREL_USER_GUIDE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << VANTREL_USER_GUIDE;
  const std::vector<Finding> findings = checkGuide(QString::fromUtf8(file.readAll()), known());
  EXPECT_EQ(findings, std::vector<Finding>{});
}

TEST_F(UserGuide, AGuideThatNamesWhatTheProgramLacksIsReportedLineByLine) {
  const QString guide = QStringLiteral(
      "<!-- **File > Nothing** in a comment is not read. -->\n"
      "- **File > Open** shows a file, **KIV > Flags** the flags (`960-settings`); keys print as \"****\".\n"
      "- **Utilities > W&M Lock/Unlock** names a caption with its \"&\", **Utilities > WM Lock/Unlock** none.\n"
      "- **Configure > I/O > Wobble Points** opens nothing,\n"
      "  and **Meter > Setup > Linear\n"
      "  Meter** spans two lines; **FST Editor: FST > Print Preview** and **FST Editor: FST > Ponder**\n"
      "  are the editor's, **Nowhere: File > Open** no window's.\n"
      "- Personas: `960-download` (also \"960-nosuchthing\" and \"-2.02\"), `fw-*`.\n"
      "`build/bin/vantrel /LOGIN:SUK:3846 /FROB:1 --frobnicate --help`, `vantrel: unknown option --bogus`\n"
      "`build/bin/kivsim --persona nobody --tcp-port 4000 --warp`, `build/bin/no-such-file`\n");
  const std::vector<Finding> expected{
      {3, "WM Lock/Unlock", "no such menu item"},
      {4, "Wobble Points", "no such menu item"},
      {6, "Ponder", "no such menu item"},
      {7, "Nowhere", "no such window"},
      {8, "960-nosuchthing", "no such persona"},
      {8, "960-2.02", "no such persona"},
      {9, "/FROB:1", "no such directive"},
      {9, "--frobnicate", "no such option"},
      {10, "nobody", "no such persona"},
      {10, "--warp", "no such option"},
      {10, "build/bin/no-such-file", "not in the build"},
  };
  EXPECT_EQ(checkGuide(guide, known()), expected);
}

}  // namespace
}  // namespace shelltest
