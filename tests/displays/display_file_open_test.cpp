// A display file opened as the program opens it (File > Open on the active
// view): its canvas in a child window of the main window, captioned with the
// file and the station, or the reader's message and no window.
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "common/config_file_builder.h"
#include "common/program_window_fixture.h"
#include "display_fixture.h"
#include "displays/user_display_canvas.h"
#include "displays/frm_display_960.h"
#include "app/program_session.h"
#include "db/file_lock.h"
#include "ui/main_area.h"

#include <QDir>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DisplayFileOpen : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment()));
    window->ShowSelectedFile(cfgtest::flagshipFile(6).write(path(QStringLiteral("host.960"))), QString());
    ASSERT_TRUE(gViews().ActiveView());
    // The user may read and write display files.
    app::session().setScreenAccess(0, 56, 0);
    app::session().setScreenAccess(1, 56, 0);
    messages->clear();
  }
  void TearDown() override {
    if (QMdiArea* area = ui::mainArea())
      for (QMdiSubWindow* w : area->subWindowList()) delete w;
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
  }

  QString displayFile(const QString& name, const QByteArray& bytes) {
    const QString p = path(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return p;
  }

  frmDisplay960* viewer() const {
    QMdiArea* area = ui::mainArea();
    if (!area) return nullptr;
    for (QMdiSubWindow* w : area->subWindowList())
      if (auto* v = dynamic_cast<frmDisplay960*>(w->widget()); v && v->isLoaded()) return v;
    return nullptr;
  }
};

TEST_F(DisplayFileOpen, FileOpenShowsTheDisplaysCanvas) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Tank");
  displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285,
                         {{QStringLiteral("Caption"), QStringLiteral("Tank level")}});
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  const QString file = displayFile(QStringLiteral("tank.dsp"), WriteDisplay2(doc, 1, facts, QStringLiteral("3.20"), 0));
  window->ShowSelectedFile(file, QString());
  frmDisplay960* v = viewer();
  ASSERT_NE(v, nullptr) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(v->windowTitle().startsWith(QStringLiteral("Display - "))) << v->windowTitle().toStdString();
  auto* label = qobject_cast<QLabel*>(v->canvas().control(QStringLiteral("Label|1")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Tank level"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

TEST_F(DisplayFileOpen, AFileOfNoDisplayFormatGivesTheMessageAndNoWindow) {
  window->ShowSelectedFile(displayFile(QStringLiteral("junk.dsp"), QByteArray(400, 'x')), QString());
  EXPECT_EQ(viewer(), nullptr);
  EXPECT_EQ(messages->texts(),
            QStringList({QStringLiteral("The File is either corrupt, of the incorrect format, or the file is of a newer version.")}));
}

// A display file shown in the window is kept from the other copies of the
// program while it is shown: one another copy has open is refused with that
// said, and the window's own lock goes with the window.
TEST_F(DisplayFileOpen, ADisplayFileAnotherCopyHasOpenIsRefusedAndOneShownIsHeld) {
  UserDisplayDocument doc(displaytest::catalogue());
  doc.mDisplayName = QStringLiteral("Tank");
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  const QString file = displayFile(QStringLiteral("tank.dsp"), WriteDisplay2(doc, 1, facts, QStringLiteral("3.20"), 0));
  const QString lockFile = db::FileLock::lockFileOf(file);

  // Another copy: a second process that holds the file's lock until told.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    std::shared_ptr<db::FileLock> lock;
    try {
      lock = db::FileLock::take(file);
    } catch (...) {
      ::_exit(3);
    }
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(4);
    lock.reset();
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  window->ShowSelectedFile(file, QString());
  EXPECT_EQ(viewer(), nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(messages->texts()[0].contains(QDir::toNativeSeparators(file)) &&
              messages->texts()[0].contains(QLatin1String("open in another copy of the program")))
      << messages->texts()[0].toStdString();

  c = 'g';
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  ::close(go[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  messages->clear();
  window->ShowSelectedFile(file, QString());
  frmDisplay960* v = viewer();
  ASSERT_NE(v, nullptr) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(QFile::exists(lockFile)) << "the file shown is held";
  v->Unload();
  shelltest::flushDeletes();
  EXPECT_FALSE(QFile::exists(lockFile)) << "the window's lock goes with it";
}

}  // namespace
