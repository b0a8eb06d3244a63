// The station branch of a flagship device whose meter runs' stations were not
// read when it was identified: they are asked for when the tree is built; a
// device that no longer answers is reported as any unanswered request is,
// and the stations are listed without their runs.
#include "tree_fixture.h"

#include "kiv_sim.h"

namespace treetest {
namespace {

class Stations : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960"));
    ASSERT_TRUE(p);
    p->numPoints[112] = 2;
    connect(*p);
    if (HasFatalFailure()) return;
    // Orifice run 2 and the turbine run belong to the second station.
    ASSERT_TRUE(store->setValue(113, 1, 11, QByteArray(1, '\1')));
    ASSERT_TRUE(store->setValue(115, 0, 10, QByteArray(1, '\1')));
    data->OrificeMeterStation.clear();
    data->TurbineMeterStation.clear();
    messages->clear();
  }
  QString stations() const { return outline(tree->TreeView1().Nodes(QStringLiteral("STN"))); }
};

TEST_F(Stations, NotReadAtIdentificationAreAskedForByTheBuild) {
  tree->BuildTree();
  EXPECT_EQ(stations(), QStringLiteral("STN1=#1{STNCFG1=Station Configuration, OM1=#1}, "
                                       "STN2=#2{STNCFG2=Station Configuration, OM2=#2, TM1=#1}"));
  // Kept with the view's own device, for the next build.
  EXPECT_EQ(data->OrificeMeterStation, (std::vector<qint16>{0, 1}));
  EXPECT_EQ(data->TurbineMeterStation, (std::vector<qint16>{1}));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Stations, OfADeviceThatNoLongerAnswersAreListedWithoutTheirRuns) {
  sim->dropLineAfter(0);
  tree->BuildTree();
  EXPECT_EQ(stations(), QStringLiteral("STN1=#1{STNCFG1=Station Configuration}, STN2=#2{STNCFG2=Station Configuration}"));
  // No error number: the status line says what happened.
  for (const QString& text : messages->texts()) EXPECT_FALSE(text.contains(QLatin1String("Error 9"))) << text.toStdString();
  EXPECT_TRUE(statusTexts().contains(QStringLiteral("No Response From Device")))
      << statusTexts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(tree->buildingTree());
}

}  // namespace
}  // namespace treetest
