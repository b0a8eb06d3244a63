// View > Refresh User Program Tree on a type 10 device whose user program
// changes the number of points of its point type: the points under the
// program's display follow the count the device reports now, captioned by
// their number and the tag read again.
#include "tree_fixture.h"

#include "dictionary/config_data_store.h"
#include "dictionary/user_data_points.h"
#include "kiv_sim.h"
#include "shell/registry.h"
#include "shell/mdi_vantrel.h"
#include "tree/tree_services.h"

namespace treetest {
namespace {

// The user program's point type (its tag is parameter 0) and the display of
// program 0 in display slot 3 that shows it.
constexpr int kUserType = 41;
constexpr int kDisplaySlot = 3;
constexpr int kUserProgramPointType = 94;
const QStringList kTags{"Tank A", "Tank B", "Tank C", "Tank D"};

class Refresh : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("237"));
    ASSERT_TRUE(p);
    p->numPoints[kUserType] = 2;
    p->numPoints[kUserProgramPointType] = 1;
    p->tags[kUserType] = kTags.mid(0, 2);
    app::options().setAppTypeId(0);
    connect(*p);
    if (HasFatalFailure()) return;
    // The program and its display, as the device's tables hold them.
    data->as<UserProgramNames>()->StoreUserProgramName({QStringLiteral("Tanks")});
    std::vector<std::uint8_t> types(246, 255), pointTypes(246, 255);
    types[kDisplaySlot] = 0;
    pointTypes[kDisplaySlot] = kUserType;
    data->as<UserDisplayTables>()->StoreKivDisplayType(types);
    data->as<UserDisplayTables>()->StoreKivDisplayPointType(pointTypes);
    QStringList names;
    for (int i = 0; i < 246; ++i) names << (i == kDisplaySlot ? QStringLiteral("Levels") : QString());
    data->as<UserDisplayTables>()->StoreKivDisplayName(names);
    data->as<UserDisplayTables>()->StoreKivDisplayMenuDef(QStringList(246, QString()));
    auto points = std::make_shared<clsUserDataPoints>();
    const auto item = points->Add(QStringLiteral("A"), kUserType, QStringLiteral("Tank Levels"), 2);
    ASSERT_TRUE(item);
    item->PointType = kUserType;
    data->setUserDataPoints(points);
    tree->BuildTree();
    ASSERT_TRUE(tree->hasUserDataPoints());
  }

  // The device's count of the point type changes, and its tags with it.
  void deviceCount(int n) {
    ASSERT_TRUE(device->setNumPoints(kUserType, n));
    for (int z = 1; z <= std::min<int>(n, kTags.size()); ++z)
      ASSERT_TRUE(store->setValue(kUserType, z - 1, 0, kTags.at(z - 1).toLatin1().leftJustified(10, ' ')));
  }

  QString points() const { return outline(tree->TreeView1().Nodes(QStringLiteral("UserDisplay4"))); }
};

TEST_F(Refresh, FollowsARaisedAndALoweredCountAndReadsTheTagsAgain) {
  EXPECT_EQ(points(), QStringLiteral("UDPA1|3=#1, UDPA2|3=#2"));
  struct Step {
    int count;
    const char* points;
  };
  const Step steps[] = {
      {4, "UDPA1|3=#1, Tank A, UDPA2|3=#2, Tank B, UDPA3|3=#3, Tank C, UDPA4|3=#4, Tank D"},
      // Points above a lowered count go; the one left keeps its place.
      {1, "UDPA1|3=#1, Tank A"},
      {3, "UDPA1|3=#1, Tank A, UDPA2|3=#2, Tank B, UDPA3|3=#3, Tank C"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.count);
    deviceCount(s.count);
    tree->RefreshUserProgramTree();
    EXPECT_EQ(points(), QString::fromLatin1(s.points));
    // The view's copy of the count follows, so every window counts the new points.
    EXPECT_EQ(view->Config()->NumPoints(kUserType, true), s.count);
    for (ui::Node point = tree->TreeView1().Nodes(QStringLiteral("UserDisplay4")).Child(); point; point = point.Next())
      EXPECT_EQ(point.Image(), tree->TreeView1().imageList()->indexOf(QStringLiteral("I176")));
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Refresh, ChangesNothingWhenTheConfigurationCannotBeRead) {
  deviceCount(4);
  sim->injectFault({kivsim::FaultKind::NoReply}, 100);
  tree->RefreshUserProgramTree();
  sim->clearFaults();
  EXPECT_EQ(points(), QStringLiteral("UDPA1|3=#1, UDPA2|3=#2"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Refresh, ATreeWithoutItsProgramBranchSaysSo) {
  tree->TreeView1().Nodes.Remove(QStringLiteral("UserC"));
  tree->RefreshUserProgramTree();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().at(0).startsWith(QStringLiteral("frmConfigTree:RefreshUserProgramTree Error 35601")))
      << messages->texts().at(0).toStdString();
}

// The View menu's item reaches the refresh through the registry of the program's composition.
TEST_F(Refresh, IsReachedFromTheViewMenu) {
  mdiVantrel main;
  registerTreeWindows(main.registry());
  gViews().ActiveView(view);
  deviceCount(4);
  ASSERT_TRUE(main.registry().runCommand(cmd::refreshUserProgramTree()));
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("UserDisplay4")).Children(), 4);
}

}  // namespace
}  // namespace treetest
