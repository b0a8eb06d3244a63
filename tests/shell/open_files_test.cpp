// Opening files from the main window: the open dialog's filter and
// remembered file per kind, the checks a file passes before it opens (a
// missing file, another program's lock, a read-only file, a file that is no
// database), configuration files into a view with its tree, log and history
// files into their viewers, display files of both formats onto the active
// view, a file that is open already, the six-entry recent-file list in the
// settings and the File menu, and the two file-name helpers.
#include "common/program_window_fixture.h"

#include "shell/window_ids.h"
#include "ui/file_dialog_folder.h"
#include "shell/recording_openers.h"
#include "shell/recording_tree_windows.h"

#include "common/config_file_builder.h"
#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "shell/tree_window.h"
#include "runtime/text.h"
#include "common/press.h"
#include "common/raw_error_report.h"

namespace {

using namespace shelltest;

// One request as a viewer or display window received it. The view is held by a shared pointer, so
// a test can still look at it, and release it, after the open has returned.
struct ViewerCall {
  QString window;
  std::shared_ptr<clsView> view;
  QString file;
  // Both flags are filled from the arguments of ViewDataFromFile; for the other members they keep
  // their false.
  bool measurementCanada = false;
  bool weightsMeasures = false;
};

// The file viewers and display windows, as their features would open them.
class RecordingViewers {
 public:
  bool open(ui::WindowId window, const WindowOpenRequest& r) {
    // Log and history viewers are asked through this member and answer with accept, so a test can
    // play a viewer that refuses. Display windows take the path below and are accepted regardless.
    if (r.member == QLatin1String("ViewDataFromFile")) {
      calls.push_back({window.toString(), r.view, r.file, r.args.value(0).toBool(), r.args.value(1).toBool()});
      return accept;
    }
    calls.push_back({window.toString(), r.view, r.file});
    return true;
  }
  std::vector<ViewerCall> calls;
  bool accept = true;
};

// The windows a file opens in.
constexpr ui::WindowId kViewerWindows[] = {win::frmHistoryDisplay_960, win::frmTransactionHistory, win::frmEvents,
                                           win::frmAlarms, win::frmOldStyleDisplay, win::frmDisplay960};

// Each test starts with a started window, recording tree windows and recording viewers, and with a
// folder of its own for the files it makes.
class OpenFilesTest : public ShellFixture {
 protected:
  // The order matters: startUp comes first because the openers go into the started window's
  // registry, the viewers exist before installViewers captures them, and the messages are cleared
  // last so that nothing said during start-up counts in a test.
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(startUp());
    setShellServices(std::make_shared<RecordingTreeServices>());
    viewers = std::make_shared<RecordingViewers>();
    installViewers();
    messages->clear();
    files = QDir(folder).filePath(QStringLiteral("files"));
    QDir().mkpath(files);
  }
  void TearDown() override {
    // Trees that a test left open are closed, which ends their views, while the window and the
    // services they use still stand.
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
  }

  // Builds a path and makes nothing, which is how the tests name a file that is missing.
  QString file(const QString& name) const { return QDir(files).filePath(name); }

  // The viewers' openers in the main window's registry; without them the registry's placeholders.
  void installViewers(bool installed = true) {
    // The openers hold the viewers object itself, so clearing calls or setting accept later needs
    // no second installation.
    for (ui::WindowId id : kViewerWindows)
      giveOpener(window->registry(), id,
                 installed ? WindowOpener([v = viewers, id](const WindowOpenRequest& r) { return v->open(id, r); })
                           : WindowOpener());
  }
  // A database file of the program (a copy of the template) under that name.
  QString databaseFile(const QString& name) const {
    // A copy of the template passes the check for a valid database but holds no configuration, so
    // it serves for log and history files and also as the "empty" configuration file.
    const QString p = file(name);
    db::Connection::copyDatabase(gTemplateDbFile(), p);
    return p;
  }
  QString configFile(const QString& name) const { return cfgtest::flagshipFile(6).write(file(name)); }
  // Writes exactly size bytes; for display files the size is what chooses the window. The failure
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  QString textFile(const QString& name, int size) const {
    const QString p = file(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    return p;
  }

  std::shared_ptr<RecordingViewers> viewers;
  QString files;
};

TEST_F(OpenFilesTest, FileNameHelpers) {
  struct Case {
    const char* in;
    const char* abbreviated;
  };
  // The first folder and the last one stay, and what lies between becomes "...": in the first row
  // Site goes, while the second row has nothing between Data and North and is left as it is. A
  // bare file name is left alone too.
  const Case cases[] = {
      {"C:\\Data\\Site\\North\\x.960", "C:\\Data\\...\\North\\x.960"},
      {"C:\\Data\\North\\x.960", "C:\\Data\\North\\x.960"},
      {"\\\\server\\share\\dir\\x.960", "\\\\...\\dir\\x.960"},
      {"/home/op/sites/north/x.960", "/home/.../north/x.960"},  // this system's separators count too
      {"x.960", "x.960"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mdiVantrel::AbbreviateFileName(QString::fromLatin1(c.in)), QString::fromLatin1(c.abbreviated)) << c.in;
  }
  struct Fix {
    const char* in;
    const char* out;
  };
  // Each character that a file name may not hold becomes one underscore, so the length stays the
  // same. Dots and blanks are kept, at the ends as well.
  const Fix fixes[] = {{"Station 1/North:A", "Station 1_North_A"},
                       {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
                       {"..plain name..", "..plain name.."}};
  for (const Fix& f : fixes) EXPECT_EQ(rt::FixFileName(QString::fromLatin1(f.in)), QString::fromLatin1(f.out));
}

TEST_F(OpenFilesTest, TheOpenDialogTakesTheKindsFilterAndRemembersTheFile) {
  struct Case {
    const char* kind;
    // The name under which the file is remembered. An empty kind shares CONFIG with the
    // configuration kind.
    const char* key;
    const char* filterStart;
  };
  const Case cases[] = {
      {"", "CONFIG", "Configuration Files (*.960)|*.960|Display Files (*.dsp)|*.dsp|Minute History"},
      {"Config", "CONFIG", "Configuration Files (*.960)|*.960|All Files (*.*)|*.*"},
      {"WmEvents", "WMEVENTS", "Weights & Measures Event Files (*.wevt)|*.wevt|All Files (*.*)|*.*"},
      {"KEYPADDIS", "KEYPADDIS", "Keypad Display Configuration File (*.dcfg)|*.dcfg"},
      {"HISTORY", "HISTORY", "Periodic History Files (*.pdb)|*.pdb|Day History Files (*.day)|*.day|Minute"},
      {"OldConfig", "OLDCONFIG", "Older Configuration Files (*.dcf;*.cfg)|*.dcf;*.cfg|All Files (*.*)|*.*"},
  };
  QString seenDir, seenFilter, seenTitle;
  QString answer;
  // Stands in for the system dialog: it notes what the window asked for and returns answer, where
  // an empty string plays a cancelled dialog. It refers to locals of this test, so it must not be
  // called after the test body ends.
  window->openFileDialog = [&](const QString& title, const QString& dir, const QString& filter) {
    seenTitle = title;
    seenDir = dir;
    seenFilter = filter;
    return answer;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const QString before = path(QStringLiteral("before/") + QString::fromLatin1(c.key));
    // The folder is really made, because a remembered folder that does not exist would send the
    // dialog to the documents folder instead. The file f.x itself is not needed.
    ASSERT_TRUE(QDir().mkpath(before));
    app::saveSetting(QStringLiteral("InitDir"), QString::fromLatin1(c.key), before + QStringLiteral("/f.x"));
    // Cancelled: nothing chosen, nothing remembered.
    answer.clear();
    EXPECT_EQ(window->SelectFileToOpen(QStringLiteral("Open"), QString::fromLatin1(c.kind)), QString());
    EXPECT_EQ(seenTitle, QStringLiteral("Open"));
    // The setting holds a whole path, yet the dialog is given its folder: ".../before/CONFIG/f.x"
    // opens in ".../before/CONFIG".
    EXPECT_EQ(seenDir, before);
    EXPECT_TRUE(seenFilter.startsWith(QString::fromLatin1(c.filterStart))) << seenFilter.toStdString();
    EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QString::fromLatin1(c.key)), before + QStringLiteral("/f.x"));
    // Chosen: the whole path is remembered for the kind.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("chosen/") + QString::fromLatin1(c.key))));
    answer = path(QStringLiteral("chosen/") + QString::fromLatin1(c.key) + QStringLiteral("/f.x"));
    EXPECT_EQ(window->SelectFileToOpen(QStringLiteral("Open"), QString::fromLatin1(c.kind)), answer);
    EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QString::fromLatin1(c.key)), answer);
  }
  // Kind words in another letter case share the remembered file.
  window->SelectFileToOpen(QStringLiteral("Open"), QStringLiteral("wmevents"));
  // The folder offered is the one the loop remembered for WMEVENTS. The answer still holds the
  // path of the table's last row, so this call then stores that path under the kind, after the
  // folder was read.
  EXPECT_EQ(seenDir, path(QStringLiteral("chosen/WMEVENTS")));
  // Without a remembered file, or with one in the program's own folder or in
  // a folder that is gone, the dialog starts in the user's documents.
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("ALARMS"), QString());
  // This kind is not in the table above, so no file has been remembered for it yet.
  window->SelectFileToOpen(QStringLiteral("Open"), QStringLiteral("TRANS_HISTORY"));
  EXPECT_EQ(seenDir, ui::documentsFolder());
  // The call before has stored its answer under this kind, so the setting is written anew for each
  // of the two remaining situations.
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("TRANS_HISTORY"),
                   QDir(app::programFolder()).filePath(QStringLiteral("kiv.mdb")));
  window->SelectFileToOpen(QStringLiteral("Open"), QStringLiteral("TRANS_HISTORY"));
  EXPECT_EQ(seenDir, ui::documentsFolder());
  // The "gone" folder is not made anywhere in this test, so the path is well formed but leads
  // nowhere.
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("TRANS_HISTORY"), path(QStringLiteral("gone/f.tdb")));
  window->SelectFileToOpen(QStringLiteral("Open"), QStringLiteral("TRANS_HISTORY"));
  EXPECT_EQ(seenDir, ui::documentsFolder());
  EXPECT_EQ(seenFilter, QStringLiteral("Transaction History Files (*.tdb)|*.tdb"));
}

TEST_F(OpenFilesTest, FilesThatFailTheirChecks) {
  const QString missing = file(QStringLiteral("missing.960"));
  const QString junk = textFile(QStringLiteral("junk.960"), 100);
  const QString readOnly = configFile(QStringLiteral("locked.960"));
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser);
  const QString dsp = file(QStringLiteral("screen.dsp"));
  // The file exists and has a size the program knows as a display file, so the missing active view
  // is what stops it.
  textFile(QStringLiteral("screen.dsp"), 1711);
  struct Case {
    QString path;
    QString message;     // the warning the user sees, empty for none
    QString statusText;  // the status text, when one is given
    bool inRecentList;  // (a file that fails its checks never enters it)
  };
  // Each row is stopped by a different check. The missing file is told in the status bar without a
  // message box; the other three give a warning and no status text that the row checks.
  const Case cases[] = {
      {missing, {}, QStringLiteral("File does not exist."), false},
      {junk, junk + QStringLiteral(" is not a valid database file."), {}, false},
      {readOnly, readOnly + QStringLiteral(" is READ-ONLY."), {}, false},
      {dsp, QStringLiteral("Display files can be opened only if the active view is ON-LINE."), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    messages->clear();
    window->ShowSelectedFile(c.path, QString());
    // Compared as a whole list, so a file that is refused with two messages would fail, and so
    // would a message for the missing file.
    EXPECT_EQ(messages->texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    // The guard is needed because the row without a message leaves the list empty, and there would
    // be no first element to read.
    if (!c.message.isEmpty()) {
      EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
    }
    if (!c.statusText.isEmpty()) {
      EXPECT_EQ(status->panelText(2), c.statusText);
    }
    EXPECT_EQ(gRecentFiles().contains(c.path), c.inRecentList);
    // A refusal must leave nothing behind: no view, no viewer asked, no recent entry. Views left
    // by one row would also spoil the count in the next.
    EXPECT_EQ(gViews().Count(), 0);
    EXPECT_TRUE(viewers->calls.empty());
  }
  // A damaged older binary configuration file says why and makes no view.
  const QString damaged = textFile(QStringLiteral("site.dcf"), 10);
  messages->clear();
  window->ShowSelectedFile(damaged, QString());
  // An ASSERT, since the lines below read the first message.
  ASSERT_EQ(messages->texts().size(), 1);
  // In words, with the file named: it is shorter than its blocks say.
  EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("site.dcf is cut short")))
      << messages->texts()[0].toStdString();
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
  EXPECT_FALSE(gRecentFiles().contains(damaged));
  EXPECT_EQ(gViews().Count(), 0);
  // An empty path does nothing at all.
  messages->clear();
  window->ShowSelectedFile(QString(), QString());
  EXPECT_TRUE(messages->messages.empty());
}

// The file's reader shows nothing: File > Open says its refusal, or what an
// open that worked has to tell, once, in the reader's words.
TEST_F(OpenFilesTest, AConfigurationFilesOpenSaysItsRefusalOrItsNoticeOnce) {
  struct Case {
    const char* name;
    QString path;
    bool opens;
    QString says;  // the one message, or a part of it
    ui::Icon icon;
    QString title;
  };
  // The text replaces the builder's firmware line; the part after "Ver", 3.5X, is what comes back
  // in the notice.
  const QString lettered =
      cfgtest::flagshipFile(6, QStringLiteral("W68123      Ver 3.5X")).write(file(QStringLiteral("lettered.960")));
  const QString empty = databaseFile(QStringLiteral("empty.960"));
  const Case cases[] = {
      {"a firmware the dictionary does not list", lettered, true,
       QStringLiteral("Firmware version 3.5X is not officially supported\r\nby this version of VANTREL 960."),
       ui::Icon::Information, QStringLiteral("Warning")},
      {"a database without a configuration", empty, false, empty + QStringLiteral(" is not a valid configuration file."),
       ui::Icon::Warning, ui::appTitle()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    window->ShowSelectedFile(c.path, QString());
    // Exactly one message, both for the file that opens with a notice and for the one that is
    // refused; two would mean that the reader and the window each spoke.
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages->texts()[0].contains(c.says)) << messages->texts()[0].toStdString();
    // The user gets the reader's own words, not the raw form of an error report.
    EXPECT_FALSE(isRawErrorReport(messages->texts()[0])) << messages->texts()[0].toStdString();
    EXPECT_EQ(messages->messages[0].icon, c.icon);
    EXPECT_EQ(messages->messages[0].title, c.title);
    EXPECT_EQ(gViews().Count(), c.opens ? 1 : 0);
    // Closing the tree ends the view it belongs to, so the second row starts from none and its
    // expected count of 0 means something.
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
  }
}

TEST_F(OpenFilesTest, AConfigurationFileOpensIntoAViewWithItsTreeOnce) {
  const QString path = configFile(QStringLiteral("north.960"));
  window->ShowSelectedFile(path, QString());
  ASSERT_EQ(gViews().Count(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  const std::shared_ptr<clsView> v = gViews().Item(1);
  EXPECT_EQ(gViews().ActiveView(), v);
  EXPECT_EQ(v->ViewType(), 3);
  EXPECT_TRUE(v->Key().startsWith(path + QStringLiteral(" - ")));
  EXPECT_EQ(v->KivType(), 6);
  // The configuration data points back to its view by plain address, so it must be this very view
  // and not a copy.
  EXPECT_EQ(v->ConfigData()->mParentView(), v.get());
  ShellTreeWindow* tree = treeWindowOf(*v);
  // The checks below go through this pointer, so the test stops here when the view has no tree.
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Tag(), path);
  EXPECT_EQ(tree->Caption(), QStringLiteral("north.960 - ") + DbSupport::GetKivTypeName(*v) + QStringLiteral(" - ") +
                                 v->ConfigData()->StationName());
  // value(0) gives an empty string on an empty list, so a file that was not entered fails the
  // comparison instead of reading past the end.
  EXPECT_EQ(gRecentFiles().value(0), path);
  // Opened again, with no kind or as a configuration: the open tree gets the focus, no second view.
  const QStringList before = gRecentFiles();
  for (const QString& kind : {QString(), QStringLiteral("CONFIG")}) {
    window->ShowSelectedFile(path, kind);
    EXPECT_EQ(gViews().Count(), 1);
  }
  // Two focuses for the two openings in the loop, none for the first opening. The cast needs the
  // recording services set in SetUp; with another kind of tree window it would throw.
  EXPECT_EQ(dynamic_cast<RecordingTreeWindow&>(*tree).focuses, 2);
  // The file already stood first, so opening it again moves nothing.
  EXPECT_EQ(gRecentFiles(), before);
  // Closing the tree ends the view.
  tree->Unload();
  EXPECT_EQ(gViews().Count(), 0);
}

TEST_F(OpenFilesTest, LogAndHistoryFilesOpenInTheirViewers) {
  struct Case {
    const char* name;
    const char* kind;
    const char* window;  // empty: opens as a configuration file
    qint16 viewType;
    bool measurementCanada, weightsMeasures;
  };
  // With an empty kind the file's extension decides; a kind given by the caller decides for names
  // such as h.dat or i.bin, whose extensions say nothing. The .wevt file and the WMEVENTS kind
  // both set the second flag, and .log sets the first.
  const Case cases[] = {
      {"a.evt", "", "frmEvents", 7, false, false},      {"b.wevt", "", "frmEvents", 7, false, true},
      {"c.log", "", "frmEvents", 7, true, false},       {"d.alm", "", "frmAlarms", 6, false, false},
      {"e.pdb", "", "frmHistoryDisplay_960", 8, false, false}, {"f.day", "", "frmHistoryDisplay_960", 8, false, false},
      {"g.tdb", "", "frmTransactionHistory", 8, false, false}, {"h.dat", "HISTORY", "frmHistoryDisplay_960", 8, false, false},
      {".alm", "ALARMS", "frmAlarms", 6, false, false},  {"i.bin", "WMEVENTS", "frmEvents", 7, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    viewers->calls.clear();
    const QString p = databaseFile(QString::fromLatin1(c.name));
    window->ShowSelectedFile(p, QString::fromLatin1(c.kind));
    ASSERT_EQ(viewers->calls.size(), 1u) << messages->texts().join(QLatin1Char('|')).toStdString();
    const ViewerCall& call = viewers->calls[0];
    EXPECT_EQ(call.window, QString::fromLatin1(c.window));
    // The viewer gets the path unchanged, and the flags below show how one events window is told
    // which sort of log it is reading.
    EXPECT_EQ(call.file, p);
    EXPECT_EQ(call.measurementCanada, c.measurementCanada);
    EXPECT_EQ(call.weightsMeasures, c.weightsMeasures);
    ASSERT_TRUE(call.view);
    EXPECT_EQ(call.view->ViewType(), c.viewType);
    // The new view is the active one by the time the viewer has been asked, and it is the same
    // object that the viewer received.
    EXPECT_EQ(gViews().ActiveView(), call.view);
    EXPECT_EQ(gRecentFiles().value(0), p);
    // Released in each round, so the views of the table do not pile up and the count after the
    // refused file can be 0.
    releaseView(call.view);
  }
  // A viewer that refuses its file leaves no view behind, and the file stays out of the recent list.
  viewers->accept = false;
  viewers->calls.clear();
  const QString refused = databaseFile(QStringLiteral("z.evt"));
  window->ShowSelectedFile(refused, QString());
  ASSERT_EQ(viewers->calls.size(), 1u);
  EXPECT_FALSE(gRecentFiles().contains(refused));
  EXPECT_EQ(gViews().Count(), 0);
  EXPECT_EQ(gViews().ActiveView(), nullptr);
}

TEST_F(OpenFilesTest, TheDefaultViewersSayTheyAreNotBuilt) {
  // Takes the recorders of SetUp out again by giving empty openers, which leaves the placeholders
  // to answer.
  installViewers(false);
  window->ShowSelectedFile(databaseFile(QStringLiteral("a.alm")), QString());
  EXPECT_EQ(messages->texts(), QStringList{PlaceholderScreenForm::notBuiltText(QStringLiteral("frmAlarms"))});
  // A placeholder counts as a refusal: the view made for the file is gone afterwards.
  EXPECT_EQ(gViews().Count(), 0);
}

TEST_F(OpenFilesTest, DisplayFilesOpenByTheirSizeOnTheActiveView) {
  // A display file needs an active view to belong to, and the view of a configuration file is
  // enough for that here.
  window->ShowSelectedFile(configFile(QStringLiteral("host.960")), QString());
  ASSERT_EQ(gViews().Count(), 1);
  const std::shared_ptr<clsView> host = gViews().ActiveView();
  struct Case {
    int size;
    const char* window;
  };
  // Exactly 1711 bytes means the old format. The sizes one below and one above pin this down, so a
  // test for "at least" or "at most" in the program would fail.
  const Case cases[] = {{1710, "frmDisplay960"}, {1711, "frmOldStyleDisplay"}, {1712, "frmDisplay960"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    viewers->calls.clear();
    const QString p = textFile(QStringLiteral("d%1.dsp").arg(c.size), c.size);
    window->ShowSelectedFile(p, QString());
    ASSERT_EQ(viewers->calls.size(), 1u) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(viewers->calls[0].window, QString::fromLatin1(c.window));
    // The display opens on the view that was there before, and the count below stays at 1 because
    // no view of its own is made for it.
    EXPECT_EQ(viewers->calls[0].view, host);
    EXPECT_EQ(gRecentFiles().value(0), p);
    EXPECT_EQ(gViews().Count(), 1);
  }
}

TEST_F(OpenFilesTest, TheRecentListKeepsSixNewestFirstInTheStoreAndMenu) {
  const QString a = QStringLiteral("/d/a.960"), b = QStringLiteral("/d/b.960"), c = QStringLiteral("/d/c.960"),
                d = QStringLiteral("/d/d.960"), e = QStringLiteral("/d/e.960"), f = QStringLiteral("/d/f.960"),
                g = QStringLiteral("/d/g.960");
  struct Step {
    QString open;
    QStringList list;
  };
  // Each row gives the whole list after one more file; unused places are empty strings, so the
  // list has six entries from the first step on. A file already in the list moves to the front
  // without a second entry.
  const Step steps[] = {
      {a, {a, "", "", "", "", ""}},
      {b, {b, a, "", "", "", ""}},
      {a, {a, b, "", "", "", ""}},
      {c, {c, a, b, "", "", ""}},
      {d, {d, c, a, b, "", ""}},
      {e, {e, d, c, a, b, ""}},
      {f, {f, e, d, c, a, b}},
      {g, {g, f, e, d, c, a}},             // the seventh drops the oldest
      {e, {e, g, f, d, c, a}},             // the third moves up, the first two move down
      {QStringLiteral("/D/E.960"), {QStringLiteral("/D/E.960"), e, g, f, d, c}},  // letter case counts
  };
  ui::Menu& menu = window->menu(QStringLiteral("mnuFile"));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.open.toStdString());
    // The paths lead to no real files: the list takes what it is given, and whether a file exists
    // is checked when it is opened.
    window->UpdateRecentFiles(s.open);
    EXPECT_EQ(gRecentFiles(), s.list);
    // One slot has three numbers: slot 0 is the setting File1, menu item 12 and the digit in "&1
    // /d/a.960"; slot 5 is File6 and item 17.
    for (int slot = 0; slot < 6; ++slot) {
      EXPECT_EQ(app::getSetting(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(slot + 1)),
                s.list[slot]);
      // An empty slot is checked in the settings but not in the menu, where its caption carries no
      // meaning.
      if (!s.list[slot].isEmpty()) {
        EXPECT_EQ(menu.item(12 + slot).Caption(), QStringLiteral("&%1 %2").arg(slot + 1).arg(s.list[slot]));
      }
    }
    EXPECT_TRUE(menu.item(11).Visible());
  }
}

TEST_F(OpenFilesTest, TheRecentListIsReadAtStartUpAndOpensFromTheMenu) {
  const QString path = configFile(QStringLiteral("again.960"));
  window->UpdateRecentFiles(path);
  // Entered second, so the real file stands in the second place, which is menu item 13.
  window->UpdateRecentFiles(QStringLiteral("/d/other.960"));
  // A new start reads the list back.
  ASSERT_TRUE(startUp());
  // The openers are given again after the second startUp, just as SetUp gives them after the
  // first.
  installViewers();
  EXPECT_EQ(gRecentFiles().mid(0, 2), (QStringList{QStringLiteral("/d/other.960"), path}));
  ui::Menu& menu = window->menu(QStringLiteral("mnuFile"));
  EXPECT_TRUE(menu.item(11).Visible());
  // The caption may shorten the folders, so just the end of it, from the last slash on, is
  // compared.
  EXPECT_TRUE(menu.item(13).Caption().endsWith(path.mid(path.lastIndexOf(QLatin1Char('/')))));
  testui::choose(window->menu(QStringLiteral("mnuFile")), 13);
  ASSERT_EQ(gViews().Count(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  // Opening from the menu counts as a use: the file moves from the second place to the first.
  EXPECT_EQ(gRecentFiles().value(0), path);
}

TEST_F(OpenFilesTest, FileOpenAsksAndOpensWithAnyKind) {
  const QString p = configFile(QStringLiteral("menu.960"));
  QString title, filter;
  // The folder is left unnamed because this test looks at the title and the filter alone.
  window->openFileDialog = [&](const QString& t, const QString&, const QString& f) {
    title = t;
    filter = f;
    return p;
  };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  EXPECT_EQ(title, QStringLiteral("Open"));
  // File > Open asks with no kind, so its filter must be the one that openFileFilter builds for an
  // empty kind.
  EXPECT_EQ(filter, mdiVantrel::openFileFilter(QString()));
  ASSERT_EQ(gViews().Count(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  // The chosen file is remembered under CONFIG, the key that an empty kind shares with
  // configuration files.
  EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QStringLiteral("CONFIG")), p);
  // Cancelled: nothing happens.
  window->openFileDialog = [](const QString&, const QString&, const QString&) { return QString(); };
  messages->clear();
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  // Still the one view from the first opening; the cancelled dialog neither adds a view nor closes
  // the one that is there.
  EXPECT_EQ(gViews().Count(), 1);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(OpenFilesTest, AnEmptyStoreShowsNoRecentEntries) {
  ui::Menu& menu = window->menu(QStringLiteral("mnuFile"));
  window->EnableMenuItems();
  EXPECT_FALSE(menu.item(11).Visible());
  for (int i = 12; i <= 17; ++i) EXPECT_FALSE(menu.item(i).Visible());
  window->UpdateRecentFiles(QStringLiteral("/d/first.960"));
  // The pass has to run again, since the visibility of the entries is checked as it leaves them.
  window->EnableMenuItems();
  EXPECT_TRUE(menu.item(11).Visible());
  EXPECT_TRUE(menu.item(12).Visible());
  // One file fills one entry: the separator and the first item appear, and the second stays hidden
  // because its slot is still empty.
  EXPECT_FALSE(menu.item(13).Visible());
}

}  // namespace
