// The device file browser on simulated personas identified as a connect
// identifies them: the listing's index width by firmware, pages and
// folders, listing faults, single reads (whole or nothing), Read All with
// names that cannot be local names, the 237's sizes and space, and deletes.
#include "common/disk_full.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <vector>
#include <memory>

#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "app/timer.h"
#include "collect/frm_dialog.h"
#include "devfiles/devfiles_windows.h"
#include "devfiles/frm_read_device_file.h"
#include "devfiles/screen_slots.h"
#include "shell/screen_forms.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/data_environments.h"
#include "link/frame.h"
#include "shell/program_globals.h"
#include "sim_files.h"
#include "sim_personas.h"
#include "ui/form_registry.h"
#include "views/views.h"

// Lives in the global namespace because gtest finds PrintTo by argument-dependent lookup and
// QString is declared there. A failed comparison then shows the quoted text instead of the string
// taken apart character by character.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Byte i is (i * 7 + 3) mod 256: 3, 10, 17 and so on, wrapping from 255 at i = 36 to 6 at i = 37.
// The pattern repeats after 256 bytes, so blocks of 230 bytes start differently (3 at offset 0, 77
// at offset 230), and a block lost, doubled or put in the wrong place changes the comparison.
QByteArray contents(int size) {
  QByteArray out;
  for (int i = 0; i < size; ++i) out.append(static_cast<char>((i * 7 + 3) & 0xFF));
  return out;
}

// gtest builds a new fixture for each test but not for each pass of a loop inside one. Tests that
// loop over personas or cases therefore reset `files` where they need to, unload the form and
// detach the view themselves before they connect again.
class ReadDeviceFileTest : public ::testing::Test,
                           protected testctx::ScopedTestContext,
                           public testui::ScriptedServices<>,
                           protected testsim::OnlineSession {
 protected:
  // The registry gets its chooser, slots and windows before it becomes the program's registry, so
  // nothing can ask it for a form it does not have yet. If the databases do not open, the ASSERT
  // ends the setup there.
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    DbSupport::LoadKivTypeNames();
    // The main window's save dialog of a file kind, as the program's registry asks it.
    registry.setSaveAsChooser([this](const QString& kind, qint16& type, const QString& proposed) {
      // The answer comes from the queue of scripted file names. With no name queued it is empty,
      // which the browser takes as a cancelled dialog. The kind and the proposed name are kept as
      // one text, for example "DEVFILE:day.log".
      type = 0;
      saveKinds << kind + QLatin1Char(':') + proposed;
      return messages->saveFileName(QString(), dir.path(), QString(), proposed, QString());
    });
    registerDevfilesScreenSlots(registry);
    registerDevfilesWindows(registry);
    setProgramRegistry(&registry);
  }
  // Takes things down in the reverse of their dependence: the form first, then the global registry
  // pointer, the views, and last the data environments and databases. A test may have closed the
  // browser already, so openForm() can be null here.
  void TearDown() override {
    if (frmReadDeviceFile* f = screen().openForm()) f->Unload();
    QCoreApplication::processEvents();
    // The registry is a member of the fixture while the program's pointer to it is global, so the
    // pointer must be cleared before the fixture is destroyed.
    setProgramRegistry(nullptr);
    detachOnlineView();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endDataEnvironments();
    // The open databases are copies inside `dir`, so they are closed before the destructor of the
    // temporary folder removes its files.
    closeProgramDatabases();
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // The persona identified under the online view, its file system the test's.
  void connect(const char* persona) {
    // Starts the persona's device, puts the file handlers on it and then identifies it. The
    // handlers answer from `files` itself, so a file or fault that a test changes after connecting
    // takes effect at the next request.
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p.has_value()) << persona;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    kivsim::installFileHandlers(*device, files);
    ASSERT_TRUE(attachIdentifiedView({})) << messages->texts().join(QLatin1Char('|')).toStdString();
    // Drops the messages and requests of the identification, so what a test counts afterwards
    // begins with the opening of the browser.
    messages->clear();
    sim->clearRequests();
  }

  // The browser opened from its slot as the dispatcher opens it.
  ReadDeviceFileScreen& screen() const { return dynamic_cast<ReadDeviceFileScreen&>(*registry.form(110)); }
  // Showing the form also lists the base folder, so on return the first listing is done, or has
  // failed with its message. Faults meant for that listing must be set before this call.
  frmReadDeviceFile& open(bool readOnly = false) {
    // The view and the read-only flag are given before the form is shown, because showing it
    // already talks to the device through that view and sets the buttons.
    screen().setParentView(view);
    screen().setReadOnly(readOnly);
    screen().ShowTheForm(0, 0);
    QCoreApplication::processEvents();
    return *screen().openForm();
  }

  // A person's click on a node of a tree.
  static void click(ui::TreeView& tree, ui::Node node) {
    // Stops at an empty node, which is what childNamed and topNamed return for a name they do not
    // find. A mistyped folder thus fails here and not in some later check.
    ASSERT_TRUE(node);
    // An item under a collapsed parent or scrolled out of view has no usable rectangle, so it is
    // brought into view before its position is taken.
    node.EnsureVisible();
    // Item views take mouse events on their viewport, and visualItemRect answers in the viewport's
    // coordinates. Events sent to the tree widget itself would be off by its header and frame.
    QWidget* viewport = tree.treeWidget()->viewport();
    const QPoint at = tree.treeWidget()->visualItemRect(node.item()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // In a release event the button that went up is the third-from-last argument, and the buttons
    // still held are none.
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QCoreApplication::processEvents();
  }
  // Looks at direct children only and returns an empty node, which tests as false, when none has
  // the text.
  static ui::Node childNamed(const ui::Node& parent, const QString& text) {
    for (ui::Node n = parent.Child(); n; n = n.Next())
      if (n.Text() == text) return n;
    return {};
  }
  // Goes through all nodes of the tree, counted from 1, and takes one with the text only if it has
  // no parent. A subfolder of the same name deeper down is passed over.
  static ui::Node topNamed(ui::TreeView& tree, const QString& text) {
    for (int i = 1; i <= tree.Nodes.Count(); ++i)
      if (tree.Nodes(i).Text() == text && !tree.Nodes(i).Parent()) return tree.Nodes(i);
    return {};
  }
  // Nodes(1) serves as a way into the tree, since it need not be the name shown first. The walk
  // starts at its first sibling, so the names come in the order the tree shows them. An empty tree
  // gives an empty list.
  static QStringList shownFiles(frmReadDeviceFile& f) {
    QStringList out;
    ui::TreeView& t = f.fileTree();
    for (ui::Node n = t.Nodes.Count() ? t.Nodes(1).FirstSibling() : ui::Node(); n; n = n.Next()) out << n.Text();
    return out;
  }
  // The data bytes of the file requests of one function, in order.
  QList<QByteArray> fileRequests(int function) const {
    // Cuts the data out of each request of type 203 by its length byte and keeps those whose first
    // data byte is the asked function. The tests use 1 for opening a file, 2 for reading a block,
    // 5 for deleting and 6 for listing a folder.
    QList<QByteArray> out;
    for (const QByteArray& r : requestsOf(203)) {
      // The cast matters where char is signed: a length such as 0x80 or more would otherwise
      // become negative and the cut would be wrong.
      const QByteArray d = r.mid(frame::kPosData, static_cast<std::uint8_t>(r[frame::kPosDataLength]));
      if (!d.isEmpty() && d[0] == function) out << d;
    }
    return out;
  }
  QStringList texts() const { return messages->texts(); }
  // Which of Read All, Read File and Delete File take a click now.
  static std::vector<bool> readButtons(frmReadDeviceFile& f) {
    // The order of the result is Read All, Read File, Delete File. The expected vectors in the
    // tests rely on it.
    std::vector<bool> out;
    for (int b : {frmReadDeviceFile::kReadAll, frmReadDeviceFile::kReadFile, frmReadDeviceFile::kDeleteFile})
      out.push_back(f.control(QStringLiteral("cmdButton"), b).Enabled());
    return out;
  }

  // Picks `folder` in the folder picker once it is up.
  static void pickFolder(const QString& folder) {
    // Must be called before the press that brings up the picker, because that press does not
    // return until the operation is over. The timer fires in the event loop that runs meanwhile,
    // and tries again every 50 ms until the dialog is visible.
    app::singleShot(50, [folder] {
      auto* f = ui::loadedFormAs<frmDialog>(QStringLiteral("frmDialog"));
      if (!f || !f->isVisible()) {
        pickFolder(folder);
        return;
      }
      f->TextBox1().setText(folder);
      // The change handler is called by hand after the text is set, so the dialog has taken the
      // new folder before OK is pressed.
      f->TextBox1_Change();
      testui::press(*f, frmDialog::kOk);
    });
  }

  // Holds the database copies and also the files that tests read from the device. Checks on its
  // contents therefore filter by name, or use a subfolder of their own.
  QTemporaryDir dir;
  // The simulated device's file system, shared with the handlers that connect() installs. Tests
  // use it both to set files and faults and to see afterwards what is on the device.
  kivsim::DeviceFiles files;
  ScreenFormRegistry registry;
  // One entry for each time the save dialog was asked for, as the file kind, a colon and the
  // proposed name.
  QStringList saveKinds;
};

// A listing request is one function byte, a path field of 100 bytes and the index. That makes 102
// bytes with an index of one byte and 103 with two. The cases include two firmwares of the same
// family that differ in this.
TEST_F(ReadDeviceFileTest, TheListingIndexWidthComesWithTheFirmware) {
  struct Case {
    const char* persona;
    int dataLength;
    const char* path;
  };
  const Case cases[] = {
      {"960", 103, ""},      {"meters-960-3.09-s1", 102, ""}, {"pv4400-download", 103, ""},
      {"fw-pv4400-1.10", 102, ""}, {"960l", 103, ""},          {"237", 102, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    // The fixture is shared by all passes of the loop, so each persona starts from an empty file
    // system and not from the one left by the pass before.
    files = kivsim::DeviceFiles{};
    for (int i = 0; i < 5; ++i) files.setFile(QString(), QStringLiteral("f%1.dat").arg(i), contents(3));
    // Five names in pages of two take three requests, at indexes 0, 2 and 4. The last page holds
    // one name, and the exact count below shows that no fourth request follows it.
    files.setListPage(2);
    connect(c.persona);
    frmReadDeviceFile& f = open();
    const QList<QByteArray> listings = fileRequests(6);
    ASSERT_EQ(listings.size(), 3);
    QList<int> indexes;
    for (const QByteArray& d : listings) {
      EXPECT_EQ(d.size(), c.dataLength);
      EXPECT_EQ(d.mid(1, 100), QByteArray(100, '\0')) << "the base folder's path is empty";
      // The low byte of the index is at 101, and the high byte, if the request has one, at 102.
      // Both are cast to unsigned first, so an index of 128 or more would not turn negative.
      indexes << (static_cast<std::uint8_t>(d[101]) | (d.size() == 103 ? static_cast<std::uint8_t>(d[102]) << 8 : 0));
    }
    EXPECT_EQ(indexes, (QList<int>{0, 2, 4}));
    const QStringList names{"f0.dat", "f1.dat", "f2.dat", "f3.dat", "f4.dat"};
    // The 237 shows its files in a grid and the other personas in a tree. The grid has a heading
    // row, so five files make six rows and file i stands in row i + 1.
    if (QString::fromLatin1(c.persona) == QLatin1String("237")) {
      ASSERT_EQ(f.fileGrid().Rows(), 6);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(f.fileGrid().TextMatrix(i + 1, 0), names.at(i));
    } else {
      EXPECT_EQ(shownFiles(f), names);
    }
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // The form is closed and the view detached before the next persona connects, since both belong
    // to the device of this pass.
    f.Unload();
    QCoreApplication::processEvents();
    detachOnlineView();
  }
}

TEST_F(ReadDeviceFileTest, FoldersComeAsTheyAreListedAndEachIsListedOnce) {
  // Set in the order b, a, so that the sorted list checked below cannot come from the order in
  // which the files were made.
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("b.cfx"), contents(4));
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(4));
  files.setFile(QStringLiteral("/flash/data/logs/"), QStringLiteral("day01.log"), contents(4));
  connect("960");
  frmReadDeviceFile& f = open();
  ui::TreeView& folders = f.folderTree();
  const ui::Node flash = topNamed(folders, QStringLiteral("flash"));
  const ui::Node data = childNamed(flash, QStringLiteral("data"));
  ASSERT_TRUE(data);
  EXPECT_EQ(shownFiles(f), (QStringList{"a.cfx", "b.cfx"})) << "sorted by name";
  const ui::Node logs = childNamed(data, QStringLiteral("logs"));
  ASSERT_TRUE(logs) << "a name beginning with \"/\" is a folder";

  // Forgets the listing made at opening, so the counts from here on belong to the clicks alone.
  sim->clearRequests();
  click(folders, flash);
  EXPECT_TRUE(requestsOf(203).isEmpty()) << "\"flash\" is never listed";
  EXPECT_FALSE(f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadAll).Enabled());
  EXPECT_FALSE(f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadFile).Enabled());

  click(folders, logs);
  ASSERT_EQ(fileRequests(6).size(), 1);
  // The path field starts at byte 1 and holds "logs" without "/flash/data/" before it. The length
  // 5 is given so that the closing zero byte is compared too, which also shows that no slash
  // follows the name.
  EXPECT_EQ(fileRequests(6).first().mid(1, 5), QByteArray("logs\0", 5)) << "the path below the base folder";
  EXPECT_EQ(shownFiles(f), QStringList{"day01.log"});
  // Goes to the parent and back. The count stays at 1 after both clicks, so neither the base
  // folder nor "logs" was asked for again.
  click(folders, data);
  click(folders, logs);
  EXPECT_EQ(fileRequests(6).size(), 1) << "a cached folder is not listed again";
  EXPECT_EQ(shownFiles(f), QStringList{"day01.log"});
}

// Two ways for a listing to break: the device refuses a page, or it says that more follows but
// sends no names, which must not lead to asking for ever. Each case may add a message of its own
// first, and both end with the same last one.
TEST_F(ReadDeviceFileTest, EveryListingFaultEndsWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void(kivsim::DeviceFiles&)> fault;
    QString message;
  };
  // The length is given because the last byte is zero; a plain C string would leave it out of the
  // reply.
  const QByteArray promiseWithoutNames = QByteArray("\x06\x01\x00", 3);
  const std::vector<Case> cases = {
      {"error reply at the second page", [](kivsim::DeviceFiles& d) { d.failListingFrom(2); },
       QStringLiteral("Read Device Directory Contents FAILED")},
      {"more flag with no entries", [promiseWithoutNames](kivsim::DeviceFiles& d) {
         d.queueListingReplies({promiseWithoutNames});
       },
       QStringLiteral("frmReadDeviceFile:ReadDirectory Error ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files = kivsim::DeviceFiles{};
    for (int i = 0; i < 5; ++i) files.setFile(QString(), QStringLiteral("f%1.dat").arg(i), contents(3));
    files.setListPage(2);
    // Set after the files and before the browser opens, so it meets the first listing. The
    // argument of failListingFrom is an entry index: with pages of two, 2 is where the second page
    // begins, after f0.dat and f1.dat have come.
    c.fault(files);
    connect("960");
    frmReadDeviceFile& f = open();
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().first().startsWith(c.message)) << texts().join('|').toStdString();
    EXPECT_EQ(texts().last(), QStringLiteral("Read Device Directory Contents FAILED"));
    EXPECT_FALSE(f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadAll).Enabled());
    // Listed again when selected again, now that the device answers.
    files.failListingFrom(-1);
    // Counts the listing requests so far, because the failed attempt made some as well. The check
    // below asks for more than this number and not for a fixed one.
    const int before = static_cast<int>(fileRequests(6).size());
    ui::Node data = childNamed(topNamed(f.folderTree(), QStringLiteral("flash")), QStringLiteral("data"));
    // "data" is still the selected folder, so another one is clicked first. The click on "data" is
    // then a real change of selection, which starts the listing again.
    click(f.folderTree(), topNamed(f.folderTree(), QStringLiteral("flash")));
    click(f.folderTree(), data);
    EXPECT_GT(fileRequests(6).size(), before);
    EXPECT_EQ(shownFiles(f).size(), 5);
    messages->clear();
    f.Unload();
    QCoreApplication::processEvents();
    detachOnlineView();
  }
}

// A folder whose listing failed shows no names, so no button acts on a file
// of the folder shown before it.
TEST_F(ReadDeviceFileTest, AFailedListingLeavesNoOtherFoldersFileToActOn) {
  // `base` and `logs` are the folders as the simulated file system names them. The 237 has an
  // empty path for its base folder and shows it as "root" in the tree.
  struct Case {
    const char* persona;
    QString base;
    QString logs;
  };
  const Case cases[] = {{"960", QStringLiteral("/flash/data/"), QStringLiteral("/flash/data/logs/")},
                        {"237", QString(), QStringLiteral("root/logs/")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    files = kivsim::DeviceFiles{};
    files.setFile(c.base, QStringLiteral("a.cfx"), contents(3));
    // The same name is put in both folders on purpose. A delete aimed at the wrong folder would
    // find a file there, so only the check of each folder by itself can tell the two apart.
    files.setFile(c.logs, QStringLiteral("a.cfx"), contents(3));
    files.setFile(c.logs, QStringLiteral("z.log"), contents(3));
    connect(c.persona);
    frmReadDeviceFile& f = open();
    ui::TreeView& folders = f.folderTree();
    const ui::Node base = f.fileGrid().Visible() ? topNamed(folders, QStringLiteral("root"))
                                                 : childNamed(topNamed(folders, QStringLiteral("flash")),
                                                              QStringLiteral("data"));
    // From entry 0 on every request fails, so not one name of "logs" arrives.
    files.failListingFrom(0);
    click(folders, childNamed(base, QStringLiteral("logs")));
    EXPECT_EQ(texts().last(), QStringLiteral("Read Device Directory Contents FAILED"));
    EXPECT_TRUE(shownFiles(f).isEmpty());
    // One row means the heading alone. Where the tree is shown there is no grid to check, and the
    // 1 put in its place makes the comparison hold.
    EXPECT_EQ(f.fileGrid().Visible() ? f.fileGrid().Rows() : 1, 1) << "no row of the folder shown before";
    for (const int button : {frmReadDeviceFile::kReadAll, frmReadDeviceFile::kReadFile, frmReadDeviceFile::kDeleteFile})
      EXPECT_FALSE(f.control(QStringLiteral("cmdButton"), button).Enabled()) << button;
    messages->clear();
    sim->clearRequests();
    // With a Yes waiting, a delete or a Read All that went ahead would not be stopped by its own
    // question. The checks below see that nothing was sent and that not even a question was asked.
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, frmReadDeviceFile::kDeleteFile);
    testui::press(f, frmReadDeviceFile::kReadAll);
    EXPECT_TRUE(requestsOf(203).isEmpty());
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    EXPECT_TRUE(files.hasFile(c.logs, QStringLiteral("a.cfx")));
    // The folder shown before lists as it did, and acts on its own files.
    files.failListingFrom(-1);
    // The way back: the folder listed earlier must show its one file again, and the delete that
    // follows must remove that file and leave the one of the same name in "logs".
    click(folders, base);
    if (f.fileGrid().Visible()) {
      ASSERT_EQ(f.fileGrid().Rows(), 2);
      testui::clickCell(f.fileGrid(), 1, 0);
    } else {
      ASSERT_EQ(shownFiles(f), QStringList{"a.cfx"});
      click(f.fileTree(), f.fileTree().Nodes(1));
    }
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, frmReadDeviceFile::kDeleteFile);
    EXPECT_FALSE(files.hasFile(c.base, QStringLiteral("a.cfx")));
    EXPECT_TRUE(files.hasFile(c.logs, QStringLiteral("a.cfx")));
    messages->clear();
    f.Unload();
    QCoreApplication::processEvents();
    detachOnlineView();
  }
}

TEST_F(ReadDeviceFileTest, ListingAgainAfterAFailureAddsEachFolderOnce) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(3));
  files.setFile(QStringLiteral("/flash/data/logs/"), QStringLiteral("z.log"), contents(3));
  // With one entry to a page, "logs" arrives at index 0 and the request at index 1 fails, so the
  // listing breaks off between the folder and the file.
  files.setListPage(1);
  files.failListingFrom(1);  // the folder "logs" comes, then the listing fails
  connect("960");
  frmReadDeviceFile& f = open();
  ui::TreeView& folders = f.folderTree();
  const ui::Node flash = topNamed(folders, QStringLiteral("flash"));
  const ui::Node data = childNamed(flash, QStringLiteral("data"));
  // The folder that came before the failure is already in the tree. That makes the second listing
  // meet a node it has to recognise and not add again.
  ASSERT_EQ(data.Children(), 1);
  files.failListingFrom(-1);
  // Leaving for "flash" and coming back to "data" makes the browser list the folder again, as its
  // first listing did not finish.
  click(folders, flash);
  click(folders, data);
  EXPECT_EQ(shownFiles(f), QStringList{"a.cfx"});
  EXPECT_EQ(data.Children(), 1) << "\"logs\" is one node";
}

TEST_F(ReadDeviceFileTest, FlashShowsNoFilesAndReadAllAsksNothingThere) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(3));
  connect("960");
  frmReadDeviceFile& f = open();
  // A file is selected before the folder changes, so a selection left over from "data" would show
  // up as an enabled Read File or Delete File.
  click(f.fileTree(), f.fileTree().Nodes(1));
  click(f.folderTree(), topNamed(f.folderTree(), QStringLiteral("flash")));
  EXPECT_TRUE(shownFiles(f).isEmpty());
  for (const int button : {frmReadDeviceFile::kReadAll, frmReadDeviceFile::kReadFile, frmReadDeviceFile::kDeleteFile})
    EXPECT_FALSE(f.control(QStringLiteral("cmdButton"), button).Enabled()) << button;
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  // Even a press that reached Read All asks nothing where nothing is listed.
  f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadAll).setEnabled(true);
  testui::press(f, frmReadDeviceFile::kReadAll);
  EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

// Sorting by character code would give A, C, a, b, with the capitals first. The expected order is
// A, a, b, C, where case decides only between names that are otherwise equal.
TEST_F(ReadDeviceFileTest, TheFileTreeSortsLettersOfEitherCaseTogether) {
  for (const char* name : {"C.cfx", "b.cfx", "A.cfx", "a.cfx"})
    files.setFile(QStringLiteral("/flash/data/"), QString::fromLatin1(name), contents(3));
  connect("960");
  frmReadDeviceFile& f = open();
  EXPECT_EQ(shownFiles(f), (QStringList{"A.cfx", "a.cfx", "b.cfx", "C.cfx"}));
}

TEST_F(ReadDeviceFileTest, A237FolderBeyondTheListingsIndexShowsWhatCame) {
  // The numbers are padded to three digits, f000.dat to f299.dat, so the order by name is also the
  // order by number and row r must show number r - 1.
  for (int i = 0; i < 300; ++i) files.setFile(QString(), QStringLiteral("f%1.dat").arg(i, 3, 10, QLatin1Char('0')), {});
  connect("237");
  frmReadDeviceFile& f = open();
  // The listing ends once the next index would pass 255: every name that came shows, in order.
  const int shown = f.fileGrid().Rows() - 1;
  EXPECT_GT(shown, 255);
  EXPECT_LT(shown, 300);
  for (int row = 1; row <= shown; ++row)
    ASSERT_EQ(f.fileGrid().TextMatrix(row, 0), QStringLiteral("f%1.dat").arg(row - 1, 3, 10, QLatin1Char('0')));
  ASSERT_EQ(texts().size(), 1) << texts().join('|').toStdString();
  EXPECT_TRUE(texts().first().contains(QStringLiteral("more entries than the device's listing can index")))
      << texts().first().toStdString();
  // The message must give the number of rows really shown, so the user knows how far the list
  // goes. Read All stays enabled for those names.
  EXPECT_TRUE(texts().first().contains(QStringLiteral("first %1 names").arg(shown))) << texts().first().toStdString();
  EXPECT_TRUE(f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadAll).Enabled());
}

TEST_F(ReadDeviceFileTest, The237GridHighlightsNothingBeforeAPress) {
  files.setFile(QString(), QStringLiteral("net.cfg"), contents(30));
  files.setFile(QString(), QStringLiteral("z.cfg"), contents(30));
  connect("237");
  frmReadDeviceFile& f = open();
  QTableWidget* table = f.fileGrid().tableWidget();
  // Opening the browser must leave no row marked, as a marked row would look like a file chosen
  // for Read File or Delete File.
  EXPECT_TRUE(table->selectedItems().isEmpty());
  testui::clickCell(f.fileGrid(), 2, 0);
  // The two items are the cells of the one pressed row, name and size.
  EXPECT_EQ(table->selectedItems().size(), 2) << "the pressed row";
  EXPECT_EQ(f.fileGrid().Row(), 2);
}

TEST_F(ReadDeviceFileTest, TheListsGrowWithTheWindow) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(3));
  for (const char* persona : {"960", "237"}) {
    SCOPED_TRACE(persona);
    connect(persona);
    frmReadDeviceFile& f = open();
    // The window shows its files in one of two widgets, depending on the persona. The one that is
    // visible is measured.
    QWidget* list = f.fileGrid().Visible() ? f.fileGrid().widget() : f.fileTree().widget();
    // At 1000 by 700 the folder tree must be higher than 420 and both lists together wider than
    // 900. At 1600 by 1000 the limits are 600 and 1440. Lists of a fixed size would not pass both.
    for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
      f.resize(size);
      QCoreApplication::processEvents();
      EXPECT_GT(f.folderTree().widget()->height(), size.height() * 6 / 10) << size.height();
      EXPECT_GT(f.folderTree().widget()->width() + list->width(), size.width() * 9 / 10) << size.width();
    }
    f.Unload();
    QCoreApplication::processEvents();
    detachOnlineView();
  }
}

// One file is read three times: with a block that fails, with a disk that fills, and then without
// a fault. The copy on the PC must still say "kept" after each of the first two, which makes the
// third read the first to replace it.
TEST_F(ReadDeviceFileTest, AReadTakesTheDevicesBlocksAndReplacesTheFileOnlyWhenWhole) {
  const QByteArray file = contents(700);
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("day.log"), file);
  // 700 bytes in blocks of 230 take four reads, the last of them 10 bytes long.
  files.setBlockSize(230);
  connect("960");
  frmReadDeviceFile& f = open();
  click(f.fileTree(), f.fileTree().Nodes(1));
  const QString target = path(QStringLiteral("day.log"));

  // A failed second block: the file on the PC stays as it was, the device file is closed.
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept");
  }
  // Blocks are counted from 0, so the first one arrives and the second fails. The read thus breaks
  // off when part of the file has already come.
  files.failReadAt(1);
  messages->queueFileName(target);
  testui::press(f, frmReadDeviceFile::kReadFile);
  ASSERT_FALSE(texts().isEmpty());
  EXPECT_TRUE(texts().last().startsWith(QStringLiteral("Read Device File FAILED."))) << texts().last().toStdString();
  EXPECT_TRUE(texts().last().contains(QStringLiteral("flash/data/day.log")));
  EXPECT_TRUE(texts().last().contains(QStringLiteral("The device refused the request (error code"))) << "with the device's reason";
  EXPECT_EQ(files.openFiles(), 0) << "the device file was closed";
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("kept"));
  kept.close();
  // The filter matches any name that contains "day.log", so a temporary file with something added
  // to that name would appear in the list as well.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("day.log")), QStringList{"day.log"})
      << "no temporary file is left";

  files.failReadAt(-1);
  // A disk that fills while the file is written (the write fails only when
  // it is flushed): said, and the file on the PC stays as it was.
  messages->clear();
  messages->queueFileName(target);
  {
    // The limit holds for this block only. It is gone before the file is checked and before the
    // read that has to succeed.
    testdisk::DiskFull disk(64);
    ASSERT_TRUE(disk.set());
    testui::press(f, frmReadDeviceFile::kReadFile);
  }
  ASSERT_FALSE(texts().isEmpty());
  EXPECT_TRUE(texts().last().startsWith(QStringLiteral("Read Device File FAILED."))) << texts().last().toStdString();
  EXPECT_TRUE(texts().last().contains(QDir::toNativeSeparators(target))) << texts().last().toStdString();
  {
    QFile still(target);
    ASSERT_TRUE(still.open(QIODevice::ReadOnly));
    EXPECT_EQ(still.readAll(), QByteArray("kept"));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("day.log")), QStringList{"day.log"});

  // Clears the requests of the two failed reads, so the counts of opens and blocks below are those
  // of one complete read.
  sim->clearRequests();
  messages->clear();
  messages->queueFileName(target);
  testui::press(f, frmReadDeviceFile::kReadFile);
  EXPECT_EQ(texts(), QStringList{"Read Device File COMPLETED."});
  EXPECT_EQ(saveKinds.last(), QStringLiteral("DEVFILE:day.log"));
  QList<quint32> offsets;
  // The offset stands in bytes 5 to 7 of the request, lowest byte first. For the last block they
  // are 0xB2, 0x02 and 0x00, which is 178 + 2 * 256 = 690.
  for (const QByteArray& d : fileRequests(2))
    offsets << (quint32(std::uint8_t(d[5])) | quint32(std::uint8_t(d[6])) << 8 | quint32(std::uint8_t(d[7])) << 16);
  EXPECT_EQ(offsets, (QList<quint32>{0, 230, 460, 690}));
  EXPECT_EQ(fileRequests(1).size(), 1);
  // The path in the open request starts at byte 2 and has no slash in front, unlike the path shown
  // to the user.
  EXPECT_EQ(fileRequests(1).first().mid(2, 11), QByteArray("flash/data/"));
  EXPECT_EQ(fileRequests(4).size(), 1);
  QFile read(target);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(read.readAll(), file);

  // Cancelling the save dialog reads nothing.
  sim->clearRequests();
  messages->clear();
  // No file name is queued here, so the save dialog answers with an empty one.
  testui::press(f, frmReadDeviceFile::kReadFile);
  EXPECT_TRUE(requestsOf(203).isEmpty());
  EXPECT_TRUE(texts().isEmpty());
}

// A long read shows its device file and bytes read of the whole as it goes;
// Cancel pressed meanwhile stops it after the block under way: the file on
// the PC is as it was (a file there before, or none), the device file is
// closed, and the box says the read was cancelled. Read All keeps the files
// read before the cancel.
TEST_F(ReadDeviceFileTest, CancelStopsALongReadAndLeavesTheLocalFileAsItWas) {
  // 200 blocks of 230 bytes, 46,000 in all, so a read that ignored the cancel would send far more
  // requests than the limit checked below.
  const QByteArray big = contents(230 * 200);
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.log"), contents(100));
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("big.log"), big);
  files.setBlockSize(230);
  connect("960");
  frmReadDeviceFile& f = open();
  // Cancel is pressed once the third block has come, and the lines shown are kept.
  QStringList lines;
  bool pressed = false;
  // While the read runs only Cancel takes a click.
  std::vector<std::vector<bool>> buttonsWhileReading;
  // The progress bar changes inside the running read, so this handler runs in the middle of it and
  // can look at the buttons and press Cancel there. It catches the test's variables by reference
  // and serves all three cases, which is why they are reset in each pass.
  const QMetaObject::Connection watching =
      QObject::connect(f.progressBar().progressBar(), &QProgressBar::valueChanged, [&](int value) {
        lines << f.progressText();
        buttonsWhileReading.push_back(readButtons(f));
        // 3 * 230 is 690 bytes. In the Read All case a.log has 100 bytes and does not reach that,
        // so the press comes during big.log. `pressed` keeps it to one press per case.
        if (!pressed && value >= 3 * 230) {
          pressed = true;
          testui::press(f, frmReadDeviceFile::kCancel);
        }
      });
  const struct {
    const char* what;
    bool readAll;
    bool before;  // a file of the name on the PC already
  } cases[] = {{"Read File over a file", false, true}, {"Read File, no file before", false, false}, {"Read All", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, named after its text: "Read File, no file before" becomes
    // "Read_File_no_file_before". A file from one case can then not pass for a result of another.
    const QString folder = path(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(',')));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("big.log"));
    if (c.before) {
      QFile old(target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("kept");
    }
    pressed = false;
    lines.clear();
    buttonsWhileReading.clear();
    messages->clear();
    sim->clearRequests();
    if (c.readAll) {
      // Selects a.log so that Read File and Delete File are enabled before the read. The check
      // after the cancel expects all three buttons back.
      click(f.fileTree(), f.fileTree().Nodes(1));
      messages->queueAnswer(ui::Answer::Yes);
      pickFolder(folder);
      testui::press(f, frmReadDeviceFile::kReadAll);
    } else {
      // The file is looked up by its text and not by a fixed position, as the tree also holds
      // a.log.
      ui::Node node = f.fileTree().Nodes(1);
      while (node && node.Text() != QStringLiteral("big.log")) node = node.Next();
      click(f.fileTree(), node);
      messages->queueFileName(target);
      testui::press(f, frmReadDeviceFile::kReadFile);
    }
    ASSERT_TRUE(pressed) << "the read showed its progress";
    for (const std::vector<bool>& shown : buttonsWhileReading)
      EXPECT_EQ(shown, (std::vector<bool>{false, false, false})) << "Read All, Read File, Delete File";
    EXPECT_EQ(readButtons(f), (std::vector<bool>{true, true, true})) << "as before the read, after its Cancel";
    const QStringList big = lines.filter(QStringLiteral("big.log"));
    ASSERT_FALSE(big.isEmpty());
    // The program writes numbers with the group separator of the default locale, so the commas of
    // the expected text are replaced by that separator before comparing.
    const auto line = [](const char* text) {
      return QString::fromLatin1(text).replace(QStringLiteral(","), QLocale().groupSeparator());
    };
    EXPECT_EQ(big.first(), line("Reading /flash/data/big.log: 230 of 46,000 bytes")) << big.first().toStdString();
    EXPECT_TRUE(big.contains(line("Reading /flash/data/big.log: 690 of 46,000 bytes")));
    // A bound and not an exact count: three blocks had come when Cancel was pressed, Read All adds
    // one for a.log, and the block under way may still finish.
    EXPECT_LT(fileRequests(2).size(), 10) << "the read stopped soon after the press";
    EXPECT_EQ(files.openFiles(), 0) << "the device file was closed";
    EXPECT_FALSE(f.busy());
    EXPECT_FALSE(f.progressBar().Visible());
    ASSERT_FALSE(texts().isEmpty());
    const QString last = texts().last();
    EXPECT_FALSE(last.contains(QStringLiteral("FAILED"))) << last.toStdString();
    if (c.readAll) {
      EXPECT_TRUE(last.startsWith(QStringLiteral("Read Device Files CANCELLED."))) << last.toStdString();
      EXPECT_TRUE(last.contains(QStringLiteral("a.log: read")));
      EXPECT_TRUE(last.contains(QStringLiteral("big.log: not read")));
      EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("a.log"))));
    } else {
      EXPECT_TRUE(last.startsWith(QStringLiteral("Read Device File CANCELLED."))) << last.toStdString();
      EXPECT_TRUE(last.contains(QStringLiteral("Device file: /flash/data/big.log")));
    }
    if (c.before) {
      QFile kept(target);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    } else {
      EXPECT_FALSE(QFileInfo::exists(target));
    }
    // Nothing but the files themselves is left in the folder.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
      EXPECT_TRUE(name == QStringLiteral("a.log") || name == QStringLiteral("big.log")) << name.toStdString();
  }
  // The handler refers to this test's variables and to the form, so it is taken off before the
  // form closes.
  QObject::disconnect(watching);
  // Cancel pressed with nothing running closes the browser.
  testui::press(f, frmReadDeviceFile::kCancel);
  QCoreApplication::processEvents();
  EXPECT_EQ(screen().openForm(), nullptr);
}

// Read All over files of one block each on a slow device: Cancel, pressed
// by a person while the second file is on the wire, stops the batch there.
// The box says which files were read and which were not, the file under way
// and the ones after it keep what the PC held, and the buttons stay where
// they were while the progress row comes and goes.
TEST_F(ReadDeviceFileTest, CancelDuringAShortFileOfReadAllStopsTheBatch) {
  // All three files are smaller than a block of 230 bytes, so each takes a single block request.
  // The second request of function 2 therefore belongs to net.cfg.
  files.setFile(QString(), QStringLiteral("day01.log"), contents(200));
  files.setFile(QString(), QStringLiteral("net.cfg"), contents(45));
  files.setFile(QString(), QStringLiteral("zone.cfg"), contents(60));
  files.setBlockSize(230);
  connect("237");
  frmReadDeviceFile& f = open();
  ASSERT_EQ(f.fileGrid().TextMatrix(2, 0), QStringLiteral("net.cfg"));
  const QString target = path(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(target));
  // Older copies of the second and third file make the batch ask about replacing, and let the test
  // see that a cancel leaves both as they were. day01.log has none, so its content can only come
  // from this read.
  for (const char* name : {"net.cfg", "zone.cfg"}) {
    QFile old(QDir(target).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept");
  }
  QWidget* cancel = f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kCancel).widget();
  // The position of Cancel inside the form. It is measured before, during and after the read, so a
  // progress row that pushed the buttons away would show, and with it the risk of a click that
  // misses.
  const QPoint buttonsAt = cancel->mapTo(&f, QPoint());
  QPoint buttonsWhileReading;
  // Each reply takes 300 ms while the watcher looks every 10 ms, so the press falls while the
  // second file's block is still awaited.
  sim->setReplyDelay(300);
  sim->clearRequests();
  // The press comes from the event loop, as a person's click comes, once the
  // second file's block read has gone out.
  bool pressed = false;
  // Starts itself again until the second block request has gone out. It stops once it has pressed
  // Cancel or when the form is gone, and it is armed before the press of Read All, which does not
  // return until the batch ends.
  std::function<void()> watch = [&] {
    if (!screen().openForm() || pressed) return;
    if (fileRequests(2).size() >= 2) {
      pressed = true;
      buttonsWhileReading = cancel->mapTo(&f, QPoint());
      testui::press(f, frmReadDeviceFile::kCancel);
      return;
    }
    app::singleShot(10, watch);
  };
  app::singleShot(10, watch);
  // Answers are used in the order they are queued, which has to be the order of the program's
  // questions: first whether to read all, then whether to replace.
  messages->queueAnswer(ui::Answer::Yes);  // read all
  messages->queueAnswer(ui::Answer::Yes);  // replace
  pickFolder(target);
  testui::press(f, frmReadDeviceFile::kReadAll);
  sim->setReplyDelay(0);
  ASSERT_TRUE(pressed);
  ASSERT_FALSE(texts().isEmpty());
  const QString last = texts().last();
  EXPECT_TRUE(last.startsWith(QStringLiteral("Read Device Files CANCELLED."))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("day01.log: read"))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("net.cfg: not read"))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("zone.cfg: not read"))) << last.toStdString();
  EXPECT_EQ(fileRequests(2).size(), 2) << "the third file was not read";
  EXPECT_EQ(files.openFiles(), 0);
  QFile day(QDir(target).filePath(QStringLiteral("day01.log")));
  ASSERT_TRUE(day.open(QIODevice::ReadOnly));
  EXPECT_EQ(day.readAll(), contents(200));
  for (const char* name : {"net.cfg", "zone.cfg"}) {
    QFile kept(QDir(target).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept")) << name;
  }
  EXPECT_FALSE(f.busy());
  EXPECT_TRUE(f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadAll).Enabled());
  EXPECT_EQ(buttonsWhileReading, buttonsAt);
  EXPECT_EQ(cancel->mapTo(&f, QPoint()), buttonsAt);
}

// A failed read on the 237 names the file as the device names it, not by
// the tree's "root" caption.
TEST_F(ReadDeviceFileTest, AFailedReadNamesTheDevicePath) {
  files.setFile(QString(), QStringLiteral("ISPRES01.BIN"), contents(700));
  files.setBlockSize(230);
  files.failReadAt(1);
  connect("237");
  frmReadDeviceFile& f = open();
  ASSERT_EQ(f.fileGrid().TextMatrix(1, 0), QStringLiteral("ISPRES01.BIN"));
  testui::clickCell(f.fileGrid(), 1, 0);
  // Taken after the row is selected, so the comparison after the failure covers the buttons that
  // depend on a selection too.
  const std::vector<bool> before = readButtons(f);
  messages->queueFileName(path(QStringLiteral("ISPRES01.BIN")));
  testui::press(f, frmReadDeviceFile::kReadFile);
  ASSERT_FALSE(texts().isEmpty());
  const QString last = texts().last();
  EXPECT_EQ(readButtons(f), before) << "the buttons come back after a failed read";
  EXPECT_TRUE(last.startsWith(QStringLiteral("Read Device File FAILED."))) << last.toStdString();
  // The folder tree calls the base folder "root", a caption the device does not know. The message
  // must end with "/ISPRES01.BIN" and not with "root/ISPRES01.BIN".
  EXPECT_TRUE(last.endsWith(QStringLiteral("Device file: /ISPRES01.BIN"))) << last.toStdString();
  EXPECT_FALSE(last.contains(QStringLiteral("root/"))) << last.toStdString();
}

TEST_F(ReadDeviceFileTest, ReadAllKeepsEveryFileInTheChosenFolderAndSaysWhichFailed) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(300));
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("b.cfx"), contents(10));
  connect("960");
  frmReadDeviceFile& f = open();
  const QString target = path(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(target));
  messages->queueAnswer(ui::Answer::Yes);  // read all
  messages->queueAnswer(ui::Answer::No);  // the folder is not opened here
  pickFolder(target);
  testui::press(f, frmReadDeviceFile::kReadAll);
  ASSERT_FALSE(texts().isEmpty());
  EXPECT_TRUE(texts().last().startsWith(QStringLiteral("Read Device Files SUCCESS."))) << texts().join('|').toStdString();
  // The comparison is with the whole folder, so it shows both that each file arrived and that no
  // other visible file was left beside them.
  EXPECT_EQ(QDir(target).entryList(QDir::Files), (QStringList{"a.cfx", "b.cfx"}));
  EXPECT_TRUE(texts().last().endsWith(QStringLiteral("Do you want to open the directory?\r\n") + target));
  EXPECT_EQ(files.openFiles(), 0);
}

TEST_F(ReadDeviceFileTest, ReadAllAsksOnceBeforeReplacingFiles) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(30));
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("b.cfx"), contents(20));
  connect("960");
  frmReadDeviceFile& f = open();
  const QString target = path(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(target));
  // Both names exist beforehand, so a program that asked for each file would ask twice.
  for (const char* name : {"a.cfx", "b.cfx"}) {
    QFile old(QDir(target).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  struct Case {
    ui::Answer replace;
    QByteArray a;
  };
  // The No case has to come first, as it leaves the old files in place for the Yes case. In the
  // other order the files would already have been replaced when No is tried.
  for (const Case& c : {Case{ui::Answer::No, "old"}, Case{ui::Answer::Yes, contents(30)}}) {
    SCOPED_TRACE(int(c.replace));
    messages->clear();
    // After a No the batch ends early and the answer about opening the folder may stay in the
    // queue. Left there, it would be taken for the first question of the next pass.
    messages->answers.clear();
    sim->clearRequests();
    messages->queueAnswer(ui::Answer::Yes);  // read all
    messages->queueAnswer(c.replace);
    messages->queueAnswer(ui::Answer::No);  // the folder is not opened
    pickFolder(target);
    testui::press(f, frmReadDeviceFile::kReadAll);
    int replaceQuestions = 0;
    for (const ui::Message& m : messages->messages)
      if (m.text.startsWith(QStringLiteral("These files exist"))) {
        ++replaceQuestions;
        EXPECT_TRUE(m.destroysData);
        EXPECT_TRUE(m.text.contains(QStringLiteral("a.cfx")) && m.text.contains(QStringLiteral("b.cfx")));
      }
    EXPECT_EQ(replaceQuestions, 1);
    // Refusing stops the batch before a single device file is opened; accepting must open at least
    // one.
    EXPECT_EQ(fileRequests(1).isEmpty(), c.replace == ui::Answer::No);
    QFile a(QDir(target).filePath(QStringLiteral("a.cfx")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), c.a);
  }
}

// The device decides the names, so one of them could point outside the chosen folder or mean
// something special on the PC. The batch skips such names, reports each with its reason and still
// reads the plain one. The last name has 26 characters, one more than the name field holds.
TEST_F(ReadDeviceFileTest, ReadAllRefusesNamesThatWouldLeaveTheFolder) {
  for (const char* name : {"..", ".profile", "a:b", "sub\\x", "twenty-six-characters-abcd"})
    files.setFile(QStringLiteral("/flash/data/"), QString::fromLatin1(name), contents(5));
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("plain.txt"), contents(5));
  connect("960");
  frmReadDeviceFile& f = open();
  const QString target = path(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(target));
  messages->queueAnswer(ui::Answer::Yes);
  pickFolder(target);
  sim->clearRequests();
  testui::press(f, frmReadDeviceFile::kReadAll);
  ASSERT_FALSE(texts().isEmpty());
  const QString report = texts().last();
  EXPECT_TRUE(report.startsWith(QStringLiteral("Read Device Files FAILED."))) << report.toStdString();
  for (const char* name : {"..", ".profile", "a:b", "sub\\x", "twenty-six-characters-abcd"})
    EXPECT_TRUE(report.contains(QString::fromLatin1(name))) << name;
  EXPECT_TRUE(report.contains(QStringLiteral(
      "twenty-six-characters-abcd: not read, its name is longer than the 25 characters of the device's name field")))
      << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("..: not read, its name cannot be a file name of the PC's folder")));
  // Counts the open requests: a refused name is turned down before the device is asked for it.
  EXPECT_EQ(fileRequests(1).size(), 1) << "only the plain name is opened";
  // Hidden entries are included, or a file called ".profile" would go unnoticed.
  EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"plain.txt"});
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("profile")), QStringList());
}

TEST_F(ReadDeviceFileTest, ABlockFailureInReadAllClosesTheDeviceFileAndEndsTheBatch) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(600));
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("b.cfx"), contents(10));
  files.failReadAt(1);
  connect("960");
  frmReadDeviceFile& f = open();
  const QString target = path(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(target));
  messages->queueAnswer(ui::Answer::Yes);
  pickFolder(target);
  testui::press(f, frmReadDeviceFile::kReadAll);
  ASSERT_FALSE(texts().isEmpty());
  EXPECT_TRUE(texts().last().startsWith(QStringLiteral("Read Device Files FAILED."))) << texts().last().toStdString();
  // b.cfx had no fault of its own; it is reported as not read because the batch ended with the
  // failure of a.cfx.
  EXPECT_TRUE(texts().last().contains(QStringLiteral("b.cfx: not read")));
  EXPECT_EQ(files.openFiles(), 0) << "the file whose block failed is closed";
  // The blocks of a.cfx that did arrive must leave nothing behind, not even a hidden temporary
  // file.
  EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadAll).Enabled())
      << "Read All comes back after a failed batch";
}

TEST_F(ReadDeviceFileTest, The237ShowsSizesInTheirFolderAndTheSpace) {
  files.setFile(QString(), QStringLiteral("net.cfg"), contents(300));
  files.setFile(QString(), QStringLiteral("bad.txt"), contents(3));
  // The same name as in the base folder but with 45 bytes and not 300, so a size looked up by name
  // alone would show the wrong number here.
  files.setFile(QStringLiteral("root/logs/"), QStringLiteral("net.cfg"), contents(45));
  files.failSizeOf(QStringLiteral("bad.txt"));
  files.setSpace(std::array<quint32, 4>{4000000, 0, 1234567, 3});
  connect("237");
  frmReadDeviceFile& f = open();
  ui::Grid& grid = f.fileGrid();
  // The heading row and two files. "logs" is a folder and stands in the folder tree, not in the
  // grid.
  ASSERT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("bad.txt"));
  EXPECT_EQ(grid.TextMatrix(1, 1), QString()) << "a size that failed shows empty, not 0";
  // The file after the one whose size failed still gets its size, and the last check shows that
  // the failure brings up no message.
  EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("300"));
  EXPECT_EQ(f.usedSpace(), QStringLiteral("1,234,567"));
  EXPECT_EQ(f.freeSpace(), QString()) << "no free space shows empty";
  click(f.folderTree(), childNamed(topNamed(f.folderTree(), QStringLiteral("root")), QStringLiteral("logs")));
  ASSERT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("45")) << "the size of the folder's own file";
  EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(ReadDeviceFileTest, DeletesAskFirstAndRefuseWhatTheyMayNotDelete) {
  files.setFile(QString(), QStringLiteral("ispres01.bin"), contents(3));
  files.setFile(QString(), QStringLiteral("IDSTAGS.TXT"), contents(3));
  files.setFile(QString(), QStringLiteral("net.cfg"), contents(3));
  connect("237");
  frmReadDeviceFile& f = open();
  ui::Grid& grid = f.fileGrid();
  // The heading and three files. The two protected ones sort before net.cfg when case is ignored,
  // so rows 1 and 2 are the ones the loop tries.
  ASSERT_EQ(grid.Rows(), 4);
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    messages->clear();
    testui::clickCell(grid, row, 0);
    sim->clearRequests();
    testui::press(f, frmReadDeviceFile::kDeleteFile);
    EXPECT_EQ(texts(), QStringList{"This file can only be deleted using Zefra 'Clear Resources'."});
    // The refusal comes before any request, and no answer is queued because no question should be
    // asked either.
    EXPECT_TRUE(fileRequests(5).isEmpty());
  }
  const int netRow = grid.TextMatrix(3, 0) == QLatin1String("net.cfg") ? 3 : 1;
  testui::clickCell(grid, netRow, 0);
  EXPECT_EQ(grid.ColSel(), 1) << "a click selects the whole row";
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  testui::press(f, frmReadDeviceFile::kDeleteFile);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("Delete Device File 'net.cfg' ?"));
  EXPECT_EQ(messages->messages[0].defaultButton, 2) << "No is the default";
  // The question alone must send nothing; the delete request may go out only after a Yes.
  EXPECT_TRUE(fileRequests(5).isEmpty());
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(f, frmReadDeviceFile::kDeleteFile);
  EXPECT_EQ(texts().last(), QStringLiteral("Delete Device File 'net.cfg' COMPLETED."));
  EXPECT_FALSE(files.hasFile(QString(), QStringLiteral("net.cfg")));
  // The row of the deleted file is gone, and the heading and the two protected files remain.
  EXPECT_EQ(grid.Rows(), 3);
}

TEST_F(ReadDeviceFileTest, AReadOnlyUserDeletesNothing) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(3));
  connect("960");
  frmReadDeviceFile& f = open(true);
  click(f.fileTree(), f.fileTree().Nodes(1));
  EXPECT_TRUE(f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kReadFile).Enabled());
  EXPECT_FALSE(f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kDeleteFile).Enabled());
  // Even a press that reached the button would delete nothing.
  f.control(QStringLiteral("cmdButton"), frmReadDeviceFile::kDeleteFile).setEnabled(true);
  // With the button forced on and a Yes waiting, the one thing left to stop the delete is the
  // browser's own check of the read-only flag when the button is pressed.
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(f, frmReadDeviceFile::kDeleteFile);
  EXPECT_TRUE(fileRequests(5).isEmpty());
  EXPECT_TRUE(files.hasFile(QString(), QStringLiteral("a.cfx")));
}

TEST_F(ReadDeviceFileTest, AFolderClickDuringAnOperationStartsNoExchange) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("a.cfx"), contents(700));
  files.setFile(QStringLiteral("/flash/data/logs/"), QStringLiteral("b.cfx"), contents(3));
  // 700 bytes in blocks of 100 take seven reads, which gives the click time to arrive while the
  // file is still being read.
  files.setBlockSize(100);
  connect("960");
  frmReadDeviceFile& f = open();
  click(f.fileTree(), f.fileTree().Nodes(1));
  // Starts at -1 so that a click that did not happen cannot pass: the check for 0 below holds only
  // if the timer ran during the read and found no listing request.
  int listingsDuring = -1;
  ui::Node logs = childNamed(childNamed(topNamed(f.folderTree(), QStringLiteral("flash")), QStringLiteral("data")),
                             QStringLiteral("logs"));
  // The click comes while the read waits for the device.
  app::singleShot(1, [&] {
    click(f.folderTree(), logs);
    listingsDuring = static_cast<int>(fileRequests(6).size());
  });
  // The timer is already armed but can fire only in an event loop, and the next one runs inside
  // the press. Clearing here is therefore still ahead of the click.
  sim->clearRequests();
  messages->queueFileName(path(QStringLiteral("a.cfx")));
  testui::press(f, frmReadDeviceFile::kReadFile);
  EXPECT_EQ(texts().last(), QStringLiteral("Read Device File COMPLETED."));
  EXPECT_EQ(listingsDuring, 0);
  EXPECT_EQ(fileRequests(6).size(), 0);
  // The file list must still be that of "data". Showing "logs" without having listed it would
  // leave names and folder out of step.
  EXPECT_EQ(shownFiles(f), QStringList{"a.cfx"});
}

TEST_F(ReadDeviceFileTest, RendersOfBothPresentations) {
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("SAMPLE.CFX"), contents(490));
  files.setFile(QStringLiteral("/flash/data/"), QStringLiteral("Meter-01.cfx"), contents(1200));
  files.setFile(QStringLiteral("/flash/data/logs/"), QStringLiteral("day01.log"), contents(700));
  QList<QPixmap> pages;
  for (const char* persona : {"960", "237"}) {
    SCOPED_TRACE(persona);
    connect(persona);
    frmReadDeviceFile& f = open();
    // Selects a file in whichever list the persona shows, so the picture has the buttons as they
    // are with a file chosen.
    if (f.fileTree().Visible()) click(f.fileTree(), f.fileTree().Nodes(1));
    else testui::clickCell(f.fileGrid(), 1, 0);
    f.adjustSize();
    pages << testui::checkedGrab(f);
    f.Unload();
    QCoreApplication::processEvents();
    detachOnlineView();
  }
  // Saved after the loop, so the tree and the grid presentation stand side by side in one picture.
  testui::savePagesSideBySide(pages, QStringLiteral("frmReadDeviceFile.png"));
}

}  // namespace
