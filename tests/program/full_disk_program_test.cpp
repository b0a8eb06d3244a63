// Files saved onto a disk that fills while they are written (testdisk::DiskFull). Each writer is reached as a
// person saves (its window, its button or menu item, the file dialog) and
// must say in words what was not saved and where, with no routine's error
// number, and leave the file that was there as it was, or none.
#include "program_test_support.h"
#include "common/press.h"
#include "common/program_window_fixture.h"
#include "common/disk_full.h"
#include "common/raw_error_report.h"
#include "common/sim_session.h"

#include "displays/keypad_editor.h"
#include "fst/frm_fst_editor.h"
#include "link/cls_comm.h"
#include "link/link_services.h"
#include "linkmonitor/frm_diagnostics.h"
#include "sim_personas.h"
#include "sim_program_site.h"
#include "ui/form_registry.h"
#include "ui/menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTextEdit>

#include <functional>

namespace shelltest {
namespace {

using testwait::settle;
using testwait::settleUntil;

// The earlier file the save would replace: larger than the disk lets any
// new file grow, so a half-written new file never passes for it.
const QByteArray kEarlier = QByteArray(4096, 'E');

class FullDiskProgram : public ShellFixture, public testsim::SimSession {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(QStringLiteral("960"));
    ASSERT_TRUE(persona);
    startPersona(*persona, path(QStringLiteral("kiv.mdb")));
    // The whole device: its keypad display, its FSTs, its logs.
    site = std::make_unique<kivsim::ProgramSite>(*device, *store, *persona, QStringLiteral("960"));
    db::Connection c(path(QStringLiteral("kiv_user.mdb")));
    c.executeScript(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address,"
                                   " IP_PortNumber, Num_Retries, Timeout) VALUES (17, 'Entry 17', -1, 1, 17,"
                                   " '127.0.0.1', %1, 2, 1);")
                        .arg(sim->listenTcp()));
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment()));
    window->show();
    ASSERT_TRUE(window->ConnectToKiv(17, 0, 0)) << said().toStdString();
    settle(200);
    messages->clear();
  }
  void TearDown() override {
    endPolls();
    for (const char* name : {"frmKeypadDisplayEditor", "frmFstEditor", frmDiagnostics::kName}) {
      if (auto* e = frmKeypadDisplayEditor::loaded(); e && QLatin1String(name) == QLatin1String("frmKeypadDisplayEditor"))
        e->model().mDataChanged = false;
      ui::unloadForm(QString::fromLatin1(name));
    }
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    site.reset();
    endSession();
  }
  std::unique_ptr<kivsim::ProgramSite> site;
  QString said() const { return messages->texts().join(QLatin1Char('|')); }

 public:
  // What the writers' table reaches: the main window and the boxes shown.
  mdiVantrel& mainWindow() { return *window; }
  ui::ScriptedInteraction& boxes() { return *messages; }
  // The item of a menu of the main window whose caption (without its access key) is `caption`.
  int itemOf(const char* menu, const char* caption) {
    for (ui::MenuItem* item : window->menu(QString::fromLatin1(menu)).Items())
      if (ui::withoutAccessKeys(item->Caption()).trimmed() == QLatin1String(caption)) return item->Index();
    ADD_FAILURE() << menu << " has no item " << caption;
    return -1;
  }
};

struct Writer {
  const char* name;
  const char* file;
  // Opens the window as a person does; false when it did not open.
  std::function<bool(FullDiskProgram&)> open;
  // Saves into `file` as a person does, the dialog answered with it.
  std::function<void(FullDiskProgram&, const QString& file)> save;
  const char* what;  // how the message names what was not saved
};

const Writer kWriters[] = {
    {"CommunicationsMonitorExport", "capture.rtf",
     [](FullDiskProgram& t) {
       testui::choose(t.mainWindow().menu(QStringLiteral("mnuUtilities")),
                      t.itemOf("mnuUtilities", "Communications Monitor"));
       if (!settleUntil([] { return frmDiagnostics::loaded() != nullptr; }, 5000)) return false;
       // A few frames in the log, as the link passes them.
       const std::uint8_t sent[] = {0xF0, 0xF0, 0x03, 0x01};
       for (int i = 0; i < 20; ++i) gComm().UpdateCommDebug(kDebugSent, sent, 4, {});
       return frmDiagnostics::loaded()->TextLength() > 0;
     },
     [](FullDiskProgram& t, const QString& file) {
       frmDiagnostics* m = frmDiagnostics::loaded();
       t.boxes().queueFileName(file);
       // Export ... from the log's pop-up menu, after a right click on the log.
       QWidget* viewport = m->RichTextBox->viewport();
       QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
       QCoreApplication::sendEvent(viewport, &click);
       m->mnuDebugComm[5]->trigger();
       m->mnuDebugComm_->hide();
     },
     "The communications log could not be saved to "},
    {"KeypadDisplaySaveAs", "site.dcfg",
     [](FullDiskProgram& t) {
       testui::choose(t.mainWindow().menu(QStringLiteral("mnuUtilities")), 12);
       if (!settleUntil([] { return frmKeypadDisplayEditor::loaded() != nullptr; }, 5000)) return false;
       frmKeypadDisplayEditor* e = frmKeypadDisplayEditor::loaded();
       t.boxes().clear();
       testui::press(*e, 1);  // Read Device
       settle(300);
       return t.boxes().texts().contains(QStringLiteral("Read configuration from device COMPLETED."));
     },
     [](FullDiskProgram& t, const QString& file) {
       t.boxes().queueFileName(file);
       testui::press(*frmKeypadDisplayEditor::loaded(), 2);  // Save As
     },
     "The keypad display could not be saved to "},
    {"FstEditorSaveToFstFile", "fst1.fst",
     [](FullDiskProgram& t) {
       testui::choose(t.mainWindow().menu(QStringLiteral("mnuUtilities")), 11);
       return settleUntil([] { return frmFstEditor::loaded() != nullptr; }, 10000);
     },
     [](FullDiskProgram& t, const QString& file) {
       t.boxes().queueFileName(file);
       frmFstEditor::loaded()->menuItem(QStringLiteral("mnuFst"), 1)->trigger();  // Save To .FST File
     },
     "The FST could not be saved to "},
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

class FullDiskWriters : public FullDiskProgram, public ::testing::WithParamInterface<Writer> {};

TEST_P(FullDiskWriters, SayInWordsAndKeepTheEarlierFileOrNone) {
  const Writer& w = GetParam();
  ASSERT_TRUE(w.open(*this)) << said().toStdString();
  const QString full = path(QStringLiteral("full"));
  ASSERT_TRUE(QDir().mkpath(full));
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
    const QString file = QDir(full).filePath(QString::fromLatin1(w.file));
    if (earlier) {
      QFile old(file);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      ASSERT_EQ(old.write(kEarlier), kEarlier.size());
    }
    messages->clear();
    {
      testdisk::DiskFull disk(64);
      ASSERT_TRUE(disk.set());
      w.save(*this, file);
      settle(100);
    }
    ASSERT_EQ(messages->texts().size(), 1) << said().toStdString();
    const QString text = messages->texts().at(0);
    EXPECT_TRUE(text.startsWith(QString::fromLatin1(w.what) + QDir::toNativeSeparators(file))) << text.toStdString();
    EXPECT_FALSE(isRawErrorReport(text)) << text.toStdString();
    EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
    if (earlier) {
      QFile kept(file);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), kEarlier) << "the earlier file is kept whole";
      EXPECT_TRUE(text.contains(QStringLiteral("the file there is as it was"))) << text.toStdString();
      kept.close();
      QFile::remove(file);
    } else {
      EXPECT_TRUE(text.contains(QStringLiteral("no file was made"))) << text.toStdString();
    }
    EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing half written is left";
  }
  // With room again, the same save writes the file.
  messages->clear();
  const QString file = QDir(full).filePath(QString::fromLatin1(w.file));
  w.save(*this, file);
  settle(100);
  EXPECT_GT(QFileInfo(file).size(), 0) << said().toStdString();
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QLatin1String("could not"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDiskWriters, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
