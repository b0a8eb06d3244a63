// The Lattor data collection as a person reaches it: KIV > Collect Data on
// the district regulator and the low-pressure point that the simulator
// program serves, Browse through the program's save dialog of the kind
// "LATTOR", and the files the collection leaves.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/dialog_shown_wait.h"
#include "common/press.h"
#include "db/connection.h"
#include "devfiles/frm_collect_lattor_data.h"

namespace shelltest {
namespace {

using programtest::settle;

// Drives the collect window from the main menu against a simulated device, then opens the files
// left on disk and checks their contents. Each test connects first, then hands its steps to a
// helper that runs them while the modal window is up and closes it afterwards. The save dialog
// takes its answer from a queue, so a name must be queued before Browse is pressed. The files are
// read only once the window has closed.
class LattorCollectionProgram : public PersonaProgramTest {
 protected:
  static void tick(frmCollectLattorData& f, int box) {
    QCheckBox* b = f.CheckBox(box).checkBox();
    ASSERT_TRUE(b->isVisibleTo(&f) && b->isEnabled()) << "check box " << box;
    // A click toggles, so this ticks the box only if it starts clear.
    b->click();
  }
  // Opens the window by its menu, runs `step` in it, and closes it with its Cancel (or Close) button.
  void collectFrom(const std::function<void(frmCollectLattorData&)>& step) {
    // Stays false if the window never appears; without the check at the end, a test whose steps
    // never ran would pass.
    bool seen = false;
    // Registered before the menu item is chosen, because the window is modal and must be handled
    // while it is open.
    testui::whenShown<frmCollectLattorData>([&](frmCollectLattorData& f) {
      seen = true;
      EXPECT_TRUE(f.isModal());
      // A failed ASSERT inside the step returns from the step alone, so the Cancel press below
      // still closes the window.
      step(f);
      testui::press(f, frmCollectLattorData::kCancel);
    });
    testui::choose(window->menu(QStringLiteral("mnuKiv")), 4);
    settle(100);
    EXPECT_TRUE(seen) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  }

  // Removed with its contents when the fixture is destroyed, so each test starts with an empty
  // folder.
  QTemporaryDir dir;
};

TEST_F(LattorCollectionProgram, TheDeviceMenuCollectsADistrictRegulatorsDataIntoFilesOfTheChosenName) {
  ASSERT_TRUE(connectTo("lattor-collect")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Both the folder and the file name hold a dot: only the final ".dat" may be cut, giving
  // "site.old/A240G240".
  const QString chosen = QDir(dir.path()).filePath(QStringLiteral("site.old/A240G240.dat"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("site.old")));
  collectFrom([&](frmCollectLattorData& f) {
    EXPECT_TRUE(f.CheckBox(frmCollectLattorData::kTodProfiles).Visible());
    for (int b = 0; b < 5; ++b) tick(f, b);
    messages->queueFileName(chosen);
    testui::press(f, frmCollectLattorData::kBrowse);
    // Stops here when no dialog was recorded, since back() on an empty container is undefined.
    ASSERT_FALSE(messages->fileDialogs.empty());
    EXPECT_EQ(messages->fileDialogs.back().filter, QStringLiteral("Lattor Data (*.*)"));
    EXPECT_EQ(messages->fileDialogs.back().defaultName, QStringLiteral("A240G240"));
    EXPECT_EQ(f.pathBox().Text(), QDir(dir.path()).filePath(QStringLiteral("site.old/A240G240")));
    testui::press(f, frmCollectLattorData::kOK);
    EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f.cmdButton(frmCollectLattorData::kCancel).Caption(), QStringLiteral("&Close"));
  });
  const QString base = QDir(dir.path()).filePath(QStringLiteral("site.old/A240G240"));
  EXPECT_EQ(QFileInfo(base + QStringLiteral(".tod")).size(), 11647);
  QFile csv(base + QStringLiteral(".csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll().count("\r\n"), 2887);
  db::Connection pdb(base + QStringLiteral(".pdb"), db::OpenMode::ReadOnly);
  // 840 is 24 times the 35 rows expected in the .day file.
  EXPECT_EQ(pdb.scalar(QStringLiteral("SELECT count(*) FROM tTimeStamps")).toLongLong(), 840);
  db::Connection day(base + QStringLiteral(".day"), db::OpenMode::ReadOnly);
  EXPECT_EQ(day.scalar(QStringLiteral("SELECT count(*) FROM tTimeStamps")).toLongLong(), 35);
  db::Connection alm(base + QStringLiteral(".alm"), db::OpenMode::ReadOnly);
  EXPECT_EQ(alm.scalar(QStringLiteral("SELECT FileType FROM tFileInformation")).toString(), QStringLiteral("alm"));
}

TEST_F(LattorCollectionProgram, TheLowPressurePointOffersNoProfiles) {
  ASSERT_TRUE(connectTo("lattor-lpp-collect")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  collectFrom([&](frmCollectLattorData& f) {
    EXPECT_FALSE(f.CheckBox(frmCollectLattorData::kTodProfiles).Visible());
    tick(f, frmCollectLattorData::kEvents);
    messages->queueFileName(QDir(dir.path()).filePath(QStringLiteral("lpp")));
    testui::press(f, frmCollectLattorData::kBrowse);
    testui::press(f, frmCollectLattorData::kOK);
    EXPECT_EQ(f.statusText(), QStringLiteral("Collect Device Data - COMPLETED."))
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
  });
  EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("lpp.evt"))));
  // Only the events box was ticked, so no .tod file may appear beside lpp.evt.
  EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("lpp.tod"))));
}

}  // namespace
}  // namespace shelltest
