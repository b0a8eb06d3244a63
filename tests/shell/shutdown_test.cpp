// Shut-down: the tree windows of the open views are closed in list order and
// a busy one keeps the program open; the window's state and last normal place
// are written for the next start; only this instance's scratch files go.
#include "common/program_window_fixture.h"

#include <QFileInfo>

#include "db/scratch.h"

namespace shelltest {
namespace {

// The views' tree windows, recorded: which are busy closing, which were closed.
class TreeWindows : public ShellServices {
 public:
  bool treeWindowUnloading(clsView& view) override { return busy.contains(view.Key()); }
  void closeTreeWindow(const std::shared_ptr<clsView>& view) override {
    closed << view->Key();
    releaseView(view);
  }
  QStringList busy;
  QStringList closed;
};

class Shutdown : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    trees = std::make_shared<TreeWindows>();
    setShellServices(trees);
    makeWindow();
  }

  std::shared_ptr<clsView> openView(const QString& key, bool withTree = true) {
    std::shared_ptr<clsView> view = gViews().Add(key, 3, key);
    if (withTree) view->ConfigTree(std::make_shared<ConfigTreeWindow>());
    return view;
  }

  QString setting(const char* key) const {
    return app::getSetting(QStringLiteral("MdiFormInfo"), QString::fromLatin1(key));
  }

  std::shared_ptr<TreeWindows> trees;
};

TEST_F(Shutdown, ClosingWithTwoViewsClosesBothTreeWindowsThenSaves) {
  const QString first = openView(QStringLiteral("A.960"))->Key();
  openView(QStringLiteral("No tree"), false);
  const QString second = openView(QStringLiteral("B.960"))->Key();
  window->show();
  EXPECT_TRUE(window->close());
  EXPECT_EQ(trees->closed, (QStringList{first, second}));
  EXPECT_EQ(gViews().Count(), 1);  // the view without a tree window
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(setting("WindowState"), QStringLiteral("0"));
}

TEST_F(Shutdown, ABusyTreeWindowKeepsTheProgramOpenAndWritesNothing) {
  const QString first = openView(QStringLiteral("A.960"))->Key();
  const QString second = openView(QStringLiteral("B.960"))->Key();
  openView(QStringLiteral("C.960"));
  trees->busy << second;
  window->show();
  EXPECT_FALSE(window->close());
  EXPECT_EQ(trees->closed, QStringList{first});  // closed before the busy one stays closed
  EXPECT_EQ(gViews().Count(), 2);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(setting("WindowState").isEmpty());
  EXPECT_TRUE(setting("WindowPosition").isEmpty());
}

struct PlaceCase {
  const char* name;
  std::vector<Qt::WindowState> states;  // applied in order after the normal place is set
  const char* windowState;
};

std::ostream& operator<<(std::ostream& os, const PlaceCase& c) { return os << c.name; }

class ShutdownPlace : public Shutdown, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ShutdownPlace, TheLastNormalPlaceAndTheLastStateOtherThanMinimizedAreWritten) {
  const PlaceCase& c = GetParam();
  const double t = window->twipsPerPixel();
  window->show();
  window->move(static_cast<int>(1200 / t), static_cast<int>(900 / t));
  window->resize(static_cast<int>(14400 / t), static_cast<int>(9600 / t));
  for (Qt::WindowState state : c.states) window->setWindowState(state);
  window->close();
  EXPECT_EQ(setting("WindowState"), QString::fromLatin1(c.windowState));
  EXPECT_EQ(setting("WindowPosition"), QStringLiteral("1200,900,14400,9600"));
}

INSTANTIATE_TEST_SUITE_P(
    States, ShutdownPlace,
    ::testing::Values(PlaceCase{"Normal", {}, "0"}, PlaceCase{"Maximized", {Qt::WindowMaximized}, "2"},
                      PlaceCase{"MaximizedThenMinimized", {Qt::WindowMaximized, Qt::WindowMinimized}, "2"},
                      PlaceCase{"NormalThenMinimized", {Qt::WindowMinimized}, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shutdown, OnlyThisInstancesScratchFilesAreDeleted) {
  const QString ours = db::createScratchDatabase();
  const QString others = QDir(db::scratchFolder()).filePath(QStringLiteral("udp-other-instance.tmp"));
  {
    QFile f(others);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  window->close();
  EXPECT_FALSE(QFileInfo::exists(ours));
  EXPECT_TRUE(QFileInfo::exists(others));
  QFile::remove(others);
}

}  // namespace
}  // namespace shelltest
