// The device file browser with the whole program in place, connected from
// the command line to the simulator program: Utilities > Read File From
// Device opens it on the device's view, with the sorted file tree and the
// folders of a Kiv960 or the Name/Size grid and the space of a 237.
#include "program_test_support.h"
#include "connected_window_fixture.h"

#include <functional>
#include <memory>

#include "app/timer.h"
#include "devfiles/frm_read_device_file.h"
#include "shell/command_line.h"
#include "common/press.h"

namespace shelltest {
namespace {

using programtest::settle;

class ReadDeviceFileProgram : public ConnectedWindowFixture {
 protected:
  // Chooses the menu item and notes what the browser shows once it is up and free.
  QStringList shownByTheMenu() {
    struct Look {
      QStringList shown;
      bool done = false;
    };
    auto state = std::make_shared<Look>();
    auto look = std::make_shared<std::function<void()>>();
    *look = [state, weak = std::weak_ptr<std::function<void()>>(look)] {
      if (state->done) return;
      frmReadDeviceFile* f = frmReadDeviceFile::shown();
      if (!f || f->busy()) {
        if (auto again = weak.lock()) app::singleShot(50, *again);
        return;
      }
      state->done = true;
      for (int i = 1; i <= f->folderTree().Nodes.Count(); ++i)
        state->shown << QStringLiteral("folder ") + frmReadDeviceFile::fullPath(f->folderTree().Nodes(i));
      if (f->fileGrid().Visible()) {
        for (int r = 1; r < f->fileGrid().Rows(); ++r)
          state->shown << f->fileGrid().TextMatrix(r, 0) + QLatin1Char(' ') + f->fileGrid().TextMatrix(r, 1);
        state->shown << QStringLiteral("used ") + f->usedSpace();
      } else {
        ui::TreeView& files = f->fileTree();
        for (ui::Node n = files.Nodes.Count() ? files.Nodes(1).FirstSibling() : ui::Node(); n; n = n.Next())
          state->shown << n.Text();
      }
      testui::press(*f, frmReadDeviceFile::kCancel);
    };
    app::singleShot(50, *look);
    window->RunCommandLineDirectives(
        CommandLine::directives(QStringList{QStringLiteral("/MENU:Utilities:Read File From Device")}));
    for (int i = 0; i < 100 && !state->done; ++i) settle(50);
    state->done = true;
    return state->shown;
  }
};

TEST_F(ReadDeviceFileProgram, AKiv960ShowsItsFoldersAndSortedFiles) {
  ASSERT_TRUE(connectFromCommandLine("960"));
  const QStringList shown = shownByTheMenu();
  EXPECT_TRUE(shown.contains(QStringLiteral("folder flash/data/logs"))) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("SAMPLE.CFX"))) << shown.join('|').toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("/logs")));
  EXPECT_EQ(messages->texts().filter(QStringLiteral("FAILED")), QStringList());
}

TEST_F(ReadDeviceFileProgram, A237ShowsSizesAndItsUsedSpace) {
  ASSERT_TRUE(connectFromCommandLine("237"));
  const QStringList shown = shownByTheMenu();
  EXPECT_TRUE(shown.contains(QStringLiteral("ISPRES01.BIN 70000"))) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("folder root/logs"))) << shown.join('|').toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("used "))) << "the used space shows";
  EXPECT_EQ(messages->texts().filter(QStringLiteral("FAILED")), QStringList());
}

// The simulator program's own options play the file system's refusals: a
// size or the space the device will not tell shows empty, never as 0, and
// the browser says nothing has failed that a person could mend.
TEST_F(ReadDeviceFileProgram, A237WhoseSizeAndSpaceAreRefusedShowsThemEmpty) {
  ASSERT_TRUE(connectFromCommandLine(
      "237", {QStringLiteral("--refuse-file-size"), QStringLiteral("ISPRES01.BIN"), QStringLiteral("--refuse-file-space")}));
  const QStringList shown = shownByTheMenu();
  EXPECT_TRUE(shown.contains(QStringLiteral("ISPRES01.BIN "))) << shown.join('|').toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("ISPRES01.BIN 70000"))) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("used "))) << shown.join('|').toStdString();
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QStringLiteral("Routine Error"))) << text.toStdString();
}

}  // namespace
}  // namespace shelltest
