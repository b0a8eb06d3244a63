// The user guide read against the program: every menu path it names (in
// bold, "**File > Open**") is one of the main window's menus as they read
// once the composed program has connected to the first persona the path's
// paragraph names (identified over TCP against the simulator, as a person
// connects; a paragraph that names none is read against the whole menu tree
// the program builds), every persona it names one the simulator's --persona
// knows, every directive and option one the program (or, in a command that
// runs the simulator, the simulator) reads, and every file or folder it names
// under build/ one the build made. A finding names the guide's line and the
// word that is no longer true. The guide's opening comment states the
// conventions this check reads. Each section of the guide is a case of its
// own, connecting once to each persona its paragraphs name first.
#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <algorithm>
#include <functional>
#include <climits>
#include <optional>
#include <set>

#include "common/live_menu_items.h"
#include "common/program_window_fixture.h"
#include "common/sim_session.h"
#include "composition/start_options.h"
#include "db/connection.h"
#include "fst/frm_fst_editor.h"
#include "shell/command_line.h"
#include "shell/tree_window.h"
#include "sim_personas.h"
#include "sim_program_site.h"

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
  // "File > Open", each level's caption as a path names it: every item the
  // program builds, shown or not, for a paragraph that names no persona.
  std::set<QString> menuPaths;
  // The shown menu paths once connected to a persona, by the captions they
  // show then ("Lattor > Regulator Control"); null when the program could
  // not connect to it (`why` says what happened).
  std::function<const std::set<QString>*(const QString& persona, QString& why)> menusOn;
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

// The names that a persona's are written as: a word of small letters,
// digits, dots and dashes, not a version ("1.00"), a trailing "-*" for every
// persona that begins so. The commands of the program and of the simulator
// are written so too, and are none.
bool personaShaped(const QString& name) {
  static const QRegularExpression shape(QStringLiteral("^[0-9a-z][0-9a-z.]*(-[0-9a-z.]+)*(-\\*)?$"));
  static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+)+$"));
  if (name == QLatin1String("vantrel") || name == QLatin1String("kivsim")) return false;
  return shape.match(name).hasMatch() && !version.match(name).hasMatch();
}

// The guide's paragraphs: a list item (at any depth), a heading, or lines
// between blank lines; each as the offsets it spans.
std::vector<std::pair<qsizetype, qsizetype>> paragraphsOf(const QString& text) {
  static const QRegularExpression opens(QStringLiteral("^\\s*(- |#)"));
  std::vector<std::pair<qsizetype, qsizetype>> out;
  qsizetype start = -1;
  qsizetype at = 0;
  while (at <= text.size()) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), at);
    if (end < 0) end = text.size();
    const QString line = text.mid(at, end - at);
    if (line.trimmed().isEmpty() || opens.match(line).hasMatch()) {
      if (start >= 0) out.push_back({start, at});
      start = line.trimmed().isEmpty() ? -1 : at;
    } else if (start < 0) {
      start = at;
    }
    at = end + 1;
  }
  if (start >= 0) out.push_back({start, text.size()});
  return out;
}

// Reads the guide against what the program knows; only the findings on the
// lines from `first` to `last` are made (and only their personas connected to).
std::vector<Finding> checkGuide(const QString& guide, const Known& known, int first = 1, int last = INT_MAX) {
  const QString text = withoutComments(guide);
  const auto lineAt = [&text](qsizetype at) { return static_cast<int>(text.left(at).count(QLatin1Char('\n'))) + 1; };
  const auto inRange = [&](qsizetype at) {
    const int line = lineAt(at);
    return line >= first && line <= last;
  };
  const auto oneLine = [](QString s) { return s.simplified(); };
  std::vector<std::pair<qsizetype, Finding>> found;
  const auto report = [&](qsizetype at, const QString& word, const QString& what) {
    if (inRange(at)) found.push_back({at, Finding{lineAt(at), word, what}});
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

  // The personas named, where they are named: every name written as a
  // persona's in a code span (`233`, `lattor`) or after --persona, and a
  // quoted one that holds a digit or a dash ("452", "960-modules-2.01"; a
  // "-2.02" after a persona stands for that persona with its last part
  // replaced). Each is checked against the simulator's own list.
  std::vector<std::pair<qsizetype, QString>> named;
  // Every name that may be one, in the guide's order: code spans of one
  // word (`-2.02` too), the word after --persona, and quoted names.
  struct Candidate {
    qsizetype at;
    QString name;
    bool quoted;
  };
  std::vector<Candidate> candidates;
  for (auto it = code.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QStringList words = oneLine(m.captured(1)).split(QLatin1Char(' '));
    if (words.size() == 1) candidates.push_back({m.capturedStart(), words[0], false});
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
      if (words[i] == QLatin1String("--persona") && words[i + 1] != QLatin1String("NAME"))
        named.push_back({m.capturedStart(), words[i + 1]});
  }
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
  for (auto it = quoted.globalMatch(prose); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    candidates.push_back({m.capturedStart(), oneLine(m.captured(1)), true});
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  static const QRegularExpression digitOrDash(QStringLiteral("[0-9-]"));
  static const QRegularExpression lastPart(QStringLiteral("^-[0-9a-z.]+$"));
  QString previous;
  // Where a `-2.02` stands for a persona: no option there.
  std::set<qsizetype> shorthands;
  for (Candidate c : candidates) {
    if (lastPart.match(c.name).hasMatch() && previous.contains(QLatin1Char('-'))) {
      c.name = previous.section(QLatin1Char('-'), 0, -2) + c.name;
      shorthands.insert(c.at);
    }
    if (!personaShaped(c.name)) continue;
    previous = c.name;
    if (!c.quoted || c.name.contains(digitOrDash)) named.push_back({c.at, c.name});
  }
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [at, name] : named)
    if (!personaKnown(name, known)) report(at, name, QStringLiteral("no such persona"));

  // Menu paths: "**Menu > Item > Sub**", or "**Window: Menu > Item**" in
  // that window's menus. A main window's path is read against its menus
  // once connected to the first persona its paragraph names (a whole one,
  // not a "-*" stem).
  const std::vector<std::pair<qsizetype, qsizetype>> paragraphs = paragraphsOf(text);
  const auto personaOf = [&](qsizetype at) -> QString {
    for (const auto& [from, to] : paragraphs) {
      if (at < from || at >= to) continue;
      for (const auto& [where, name] : named)
        if (where >= from && where < to && known.personas.contains(name)) return name;
      return {};
    }
    return {};
  };
  static const QRegularExpression bold(QStringLiteral("\\*\\*([^*\\s](?:[^*]*[^*\\s])?)\\*\\*"));
  for (auto it = bold.globalMatch(prose); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!inRange(m.capturedStart())) continue;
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
    if (inWindow) {
      if (!known.windowMenuPaths.count(where)) {
        report(m.capturedStart(), where, QStringLiteral("no such window"));
        continue;
      }
      const QString missing = missingMenuWord(path, known.windowMenuPaths.at(where));
      if (!missing.isEmpty()) report(m.capturedStart(), missing, QStringLiteral("no such menu item"));
      continue;
    }
    const QString persona = personaOf(m.capturedStart());
    if (persona.isEmpty()) {
      const QString missing = missingMenuWord(path, known.menuPaths);
      if (!missing.isEmpty()) report(m.capturedStart(), missing, QStringLiteral("no such menu item"));
      continue;
    }
    QString why;
    const std::set<QString>* shown = known.menusOn ? known.menusOn(persona, why) : nullptr;
    if (!shown) {
      report(m.capturedStart(), persona, QStringLiteral("cannot connect: ") + why);
      continue;
    }
    const QString missing = missingMenuWord(path, *shown);
    if (!missing.isEmpty()) report(m.capturedStart(), missing, QStringLiteral("not in the menus on ") + persona);
  }

  // Code spans: directives, options and the build's files.
  for (auto it = code.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const qsizetype at = m.capturedStart();
    const QStringList words = oneLine(m.captured(1)).split(QLatin1Char(' '));
    // Options are read in a command of the program or the simulator, or
    // standing alone (`--persona NAME`); another command's (`cmake
    // --install`) and a message the program writes ("vantrel: unknown
    // option --bogus", which names what it refuses) are not.
    const bool simulator = QFileInfo(words[0]).fileName() == QLatin1String("kivsim");
    const bool program = QFileInfo(words[0]).fileName() == QLatin1String("vantrel");
    const bool readsOptions =
        simulator || program || (words[0].startsWith(QLatin1Char('-')) && !shorthands.count(at));
    for (qsizetype i = 0; i < words.size(); ++i) {
      const QString& word = words[i];
      static const QRegularExpression directive(QStringLiteral("^/([A-Z]+)(:|$)"));
      static const QRegularExpression option(QStringLiteral("^--?[a-z][a-z0-9-]*$"));
      if (const QRegularExpressionMatch d = directive.match(word); d.hasMatch()) {
        if (CommandLine::directives(QStringList{word}).isEmpty()) report(at, word, QStringLiteral("no such directive"));
      } else if (option.match(word).hasMatch()) {
        if (!readsOptions) continue;
        const QString name = word.startsWith(QLatin1String("--")) ? word : QString(QStringLiteral("-") + word);
        const bool known_ = simulator   ? known.simulatorOption(name)
                            : program ? known.programOption(name)
                                      : known.programOption(name) || known.simulatorOption(name);
        if (!known_) report(at, word, QStringLiteral("no such option"));
      } else if (word.startsWith(QLatin1String("build/")) && !word.contains(QLatin1Char('<'))) {
        if (!QFileInfo::exists(QDir(known.buildFolder).filePath(word.mid(6))))
          report(at, word, QStringLiteral("not in the build"));
      }
    }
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

// The guide as it is in the source.
QString guideText() {
  QFile file(QStringLiteral(VANTREL_USER_GUIDE));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The guide's sections, each from its "## " heading to the next (what comes
// before the first one a section of its own): a case each, so that the
// connects are spread over the suite's processes.
struct Section {
  std::string name;
  int first;
  int last;
};

void PrintTo(const Section& s, std::ostream* os) { *os << s.name << " (lines " << s.first << " to " << s.last << ")"; }

std::vector<Section> guideSections() {
  const QStringList lines = guideText().split(QLatin1Char('\n'));
  std::vector<Section> out{{"Opening", 1, static_cast<int>(lines.size())}};
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!lines[i].startsWith(QLatin1String("## "))) continue;
    out.back().last = static_cast<int>(i);
    std::string name;
    for (const QString& word : lines[i].mid(3).split(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), Qt::SkipEmptyParts))
      name += (word.left(1).toUpper() + word.mid(1)).toStdString();
    out.push_back({name, static_cast<int>(i) + 1, static_cast<int>(lines.size())});
  }
  return out;
}

class UserGuide : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    disconnect();
    ShellFixture::TearDown();
    site_.reset();
    endSession();
  }

  void disconnect() {
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
  }

  // The menu paths of the main window: every item it builds, or only those
  // shown now, by the captions they show.
  std::set<QString> menuPaths(bool shownOnly) {
    std::set<QString> out;
    std::function<void(ui::Menu&, const QStringList&)> walk = [&](ui::Menu& m, const QStringList& path) {
      for (ui::MenuItem* item : m.Items()) {
        if (item->isSeparator() || (shownOnly && !item->Visible())) continue;
        const QStringList below = path + QStringList{testmenu::pathNameOf(item->Caption())};
        out.insert(below.join(QStringLiteral(" > ")));
        if (ui::Menu* sub = item->submenu()) walk(*sub, below);
      }
    };
    for (const QString& name : window->menuBarOrder()) {
      ui::Menu& m = window->menu(name);
      if (shownOnly && !m.qmenu()->menuAction()->isVisible()) continue;
      const QStringList top{testmenu::pathNameOf(m.qmenu()->title())};
      out.insert(top.first());
      walk(m, top);
    }
    return out;
  }

  // The main window connected to the persona as a person connects it, from
  // a directory entry over TCP, the device identified; its menus as they
  // then read. Each persona is connected once.
  const std::set<QString>* menusOn(const QString& persona, QString& why) {
    if (const auto it = connected_.find(persona); it != connected_.end()) {
      why = it->second.second;
      return it->second.first ? &*it->second.first : nullptr;
    }
    auto& [menus, reason] = connected_[persona];
    disconnect();
    site_.reset();
    endSession();
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    if (!p) {
      why = reason = QStringLiteral("no such persona");
      return nullptr;
    }
    // The device as the simulator program makes it.
    startDevice(p->reportedType);
    store = std::make_unique<kivsim::PointStore>();
    userData = std::make_unique<kivsim::UserData>();
    if (!kivsim::prepareProgramDevice(*device, *store, *userData, p, path(QStringLiteral("kiv.mdb")), 0)) {
      why = reason = QStringLiteral("the simulator could not make it");
      return nullptr;
    }
    site_ = std::make_unique<kivsim::ProgramSite>(*device, *store, p, persona);
    if (sim->listenTcp(port_) != port_) {
      why = reason = QStringLiteral("the simulator cannot listen on port %1").arg(port_);
      return nullptr;
    }
    messages->clear();
    if (!window->ConnectToKiv(17, 0, 0) || !gViews().ActiveView()) {
      why = reason = messages->texts().join(QStringLiteral(" | "));
      return nullptr;
    }
    QCoreApplication::processEvents();
    menus = menuPaths(true);
    return &*menus;
  }

  Known known() {
    // The directory entry a person sets up for the device, on a port free
    // now, which each persona's simulator then listens on.
    {
      QTcpServer probe;
      EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
      port_ = probe.serverPort();
    }
    {
      db::Connection user(path(QStringLiteral("kiv_user.mdb")));
      user.execute(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address, "
                                  "IP_PortNumber, Num_Retries, Timeout) VALUES (17, 'Guide', -1, 1, 17, "
                                  "'127.0.0.1', ?, 1, 3)"),
                   {static_cast<int>(port_)});
    }
    makeComposedWindowOnDatabases();
    EXPECT_TRUE(window->MDIForm_Load(environment()));
    Known k;
    k.menuPaths = menuPaths(false);
    k.menusOn = [this](const QString& persona, QString& why) { return menusOn(persona, why); };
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
    k.programOption = [](const QString& name) { return startoptions::knownOption(name); };
    k.simulatorOption = [simulator](const QString& name) { return simulator.count(name) > 0; };
    k.buildFolder = QStringLiteral(VANTREL_BUILD_DIR);
    return k;
  }

 private:
  std::map<QString, std::pair<std::optional<std::set<QString>>, QString>> connected_;
  std::unique_ptr<kivsim::ProgramSite> site_;
  quint16 port_ = 0;
};

class UserGuideSection : public UserGuide, public ::testing::WithParamInterface<Section> {};

TEST_P(UserGuideSection, EveryMenuPersonaDirectiveOptionAndBuildFileItNamesIsTheProgramsOwn) {
  const QString guide = guideText();
  ASSERT_FALSE(guide.isEmpty()) << VANTREL_USER_GUIDE;
  const std::vector<Finding> findings = checkGuide(guide, known(), GetParam().first, GetParam().last);
  EXPECT_EQ(findings, std::vector<Finding>{});
}

INSTANTIATE_TEST_SUITE_P(Sections, UserGuideSection, ::testing::ValuesIn(guideSections()),
                         [](const ::testing::TestParamInfo<Section>& info) { return info.param.name; });

TEST_F(UserGuide, AGuideThatNamesWhatTheProgramLacksIsReportedLineByLine) {
  const QString guide = QStringLiteral(
      "<!-- **File > Nothing** in a comment is not read. -->\n"
      "- **File > Open** shows a file, **KIV > Flags** the flags (`960-settings`); keys print as \"****\".\n"
      "- **Utilities > W&M Lock/Unlock** names a caption with its \"&\", **Utilities > WM Lock/Unlock** none.\n"
      "- **Configure > I/O > Wobble Points** opens nothing,\n"
      "  and **Meter > Setup > Linear\n"
      "  Meter** spans two lines; **FST Editor: FST > Print Preview** and **FST Editor: FST > Ponder**\n"
      "  are the editor's, **Nowhere: File > Open** no window's.\n"
      "- Personas: `960-download` (also \"960-nosuchthing\" and \"-2.02\"), `fw-*`, `233`, `452` and `lattor`.\n"
      "`build/bin/vantrel /LOGIN:SUK:3846 /FROB:1 --frobnicate --help -platform offscreen`, `vantrel: unknown option --bogus`\n"
      "`build/bin/kivsim --persona nobody --tcp-port 4000 --warp`, `build/bin/no-such-file`\n"
      "- On a district regulator (`lattor-dr`) **Lattor > Regulator Control** opens it, as the menu bar reads;\n"
      "  **Meter > Holiday Dates** does not, nor is there **Utilities > Convert EFM File**.\n"
      "- A pulse interface module (`pim-234-2.00`) of a family the simulator no longer holds.\n");
  Known k = known();
  k.personas.removeIf([](const QString& name) { return name.startsWith(QLatin1String("pim-")); });
  const std::vector<Finding> expected{
      {3, "WM Lock/Unlock", "no such menu item"},
      {4, "Wobble Points", "no such menu item"},
      {6, "Ponder", "no such menu item"},
      {7, "Nowhere", "no such window"},
      {8, "960-nosuchthing", "no such persona"},
      {8, "960-2.02", "no such persona"},
      {8, "233", "no such persona"},
      {9, "/FROB:1", "no such directive"},
      {9, "--frobnicate", "no such option"},
      {10, "nobody", "no such persona"},
      {10, "--warp", "no such option"},
      {10, "build/bin/no-such-file", "not in the build"},
      {12, "Meter", "not in the menus on lattor-dr"},
      {12, "Convert EFM File", "not in the menus on lattor-dr"},
      {13, "pim-234-2.00", "no such persona"},
  };
  EXPECT_EQ(checkGuide(guide, k), expected);
}

}  // namespace
}  // namespace shelltest
