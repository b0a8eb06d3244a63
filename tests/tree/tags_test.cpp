// Point tags: one read per point type per build, the cache that serves every
// later request, tags without their outer blanks, point types without tags,
// a device that does not answer, tags written to the device, and the
// expansion of a group that fills its points' captions.
#include "tree_fixture.h"

#include "formkit/form_services.h"

namespace treetest {
namespace {

// Entry 0 is the tag of AI1, so kAiTags.at(2) belongs to point 3.
const QStringList kAiTags{"FT-101 DP", "PT-101", "TT-101", "LT-201", "PT-301", "Battery V", "Charge In", "Board Temp"};

// Node keys count from 1: for prefix "AI" and n = 2 this reads the captions of AI1 and AI2.
QStringList captions(const frmConfigTree& tree, const QString& prefix, int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << tree.TreeView1().Nodes(prefix + QString::number(i)).Text();
  return out;
}

// Builds the caption a node has once its tag is known: index 2 with "TT-101" gives "#3, TT-101".
// Before that the caption is just "#3".
QStringList numbered(const QStringList& tags) {
  QStringList out;
  for (int i = 0; i < tags.size(); ++i) out << QStringLiteral("#%1, %2").arg(i + 1).arg(tags.at(i));
  return out;
}

// Each test starts with a built tree and an empty request record, so a counted request was caused
// by the test itself and not by connecting or building.
class Tags : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    connect("960");
    tree->BuildTree();
    sim->clearRequests();
  }
};

// The first call has to fetch all eight tags with a single request of code 180 and fill the
// captions of the AI nodes as a side effect.
TEST_F(Tags, AreReadOncePerPointTypeAndThenServedFromTheCache) {
  QStringList tags;
  ASSERT_TRUE(tree->GetPointTags(103, 8, tags));
  EXPECT_EQ(tags, kAiTags);
  EXPECT_EQ(requestsOf(180).size(), 1);
  EXPECT_EQ(captions(*tree, QStringLiteral("AI"), 8), numbered(kAiTags));
  // The view holds what was read; its tree window asks it.
  ASSERT_EQ(view->PointTags().size(), 8u);
  EXPECT_EQ(view->PointTags().at(2).tag, kAiTags.at(2));

  // With the record emptied, the check at the end covers both later calls: neither the tree nor
  // the form engine may send anything.
  sim->clearRequests();
  QStringList again;
  ASSERT_TRUE(tree->GetPointTags(103, 8, again));
  EXPECT_EQ(again, kAiTags);
  // Every window that lists points asks the same cache through the form engine.
  QStringList fromEngine;
  ASSERT_TRUE(FormServices::GetPointTags(view.get(), 103, 8, fromEngine));
  EXPECT_EQ(fromEngine, kAiTags);
  EXPECT_TRUE(sim->requests().isEmpty());
}

// Building again drops the cache along with the nodes, so captions fall back to the bare number
// and the next call must go to the device once more.
TEST_F(Tags, ARebuildForgetsEveryTag) {
  QStringList tags;
  ASSERT_TRUE(tree->GetPointTags(103, 8, tags));
  tree->BuildTree();
  EXPECT_EQ(captions(*tree, QStringLiteral("AI"), 2), (QStringList{"#1", "#2"}));
  sim->clearRequests();
  ASSERT_TRUE(tree->GetPointTags(103, 8, tags));
  EXPECT_EQ(requestsOf(180).size(), 1);
}

TEST_F(Tags, LoseTheirOuterBlanks) {
  // The simulated device stores the point under its I/O number, so logical point 3 is converted
  // first. The ten characters written carry two blanks before the tag and four after it; both the
  // returned tag and the caption must lose them.
  store->setValue(103, kiv->IoPointNumber(103, 3), 0, QByteArray("  TT-2    "));
  QStringList tags;
  ASSERT_TRUE(tree->GetPointTags(103, 8, tags));
  EXPECT_EQ(tags.at(2), QStringLiteral("TT-2"));
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("AI3")).Text(), QStringLiteral("#3, TT-2"));
}

// The expected list is what the caller's list {"keep"} holds after the call.
struct UntaggedCase {
  const char* what;
  qint16 pointType;
  QStringList expected;
};

std::ostream& operator<<(std::ostream& os, const UntaggedCase& c) { return os << c.what; }

class Untagged : public Tags, public ::testing::WithParamInterface<UntaggedCase> {};

// Having no tags is a success, not a failure. Types 99 and -1 leave the caller's list alone, while
// type 12 replaces it with the one fixed entry "Clock"; none of them sends a request.
TEST_P(Untagged, PointTypesWithoutATagReadNothing) {
  const UntaggedCase& c = GetParam();
  QStringList tags{"keep"};
  EXPECT_TRUE(tree->GetPointTags(c.pointType, 1, tags));
  EXPECT_EQ(tags, c.expected);
  EXPECT_TRUE(sim->requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Types, Untagged,
                         ::testing::Values(UntaggedCase{"OpcodeTable", 99, {"keep"}},
                                           UntaggedCase{"Clock", 12, {"Clock"}},
                                           UntaggedCase{"Negative", -1, {"keep"}}),
                         [](const auto& info) { return std::string(info.param.what); });

// If a failed read were cached, the points would stay without tags until the next build. The call
// therefore reports false, the captions keep their bare numbers, and the next call reads afresh.
TEST_F(Tags, AReadWithoutReplyFailsCachesNothingAndIsTriedAgain) {
  sim->injectFault(kivsim::Fault{kivsim::FaultKind::NoReply}, 100);
  QStringList tags;
  EXPECT_FALSE(tree->GetPointTags(103, 8, tags));
  EXPECT_EQ(captions(*tree, QStringLiteral("AI"), 2), (QStringList{"#1", "#2"}));
  // The fault goes first and the record after it, so that the single request counted below is the
  // retry.
  sim->clearFaults();
  sim->clearRequests();
  messages->clear();
  ASSERT_TRUE(tree->GetPointTags(103, 8, tags));
  EXPECT_EQ(tags, kAiTags);
  EXPECT_EQ(requestsOf(180).size(), 1);
}

// Two states are covered in turn: a write before the type's tags were read, which touches the
// caption only, and a write after that, which must update the cached row as well.
TEST_F(Tags, WrittenToTheDeviceShowInTheTreeAndInTheCacheOfATypeRead) {
  // Not read yet: the caption follows, the cache gets no row.
  TLP_List write{{103, 3, 0, QStringLiteral("TT-2")}};
  ASSERT_EQ(kiv->SetParameterValues(write), 0);
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("AI3")).Text(), QStringLiteral("#3, TT-2"));

  QStringList tags;
  ASSERT_TRUE(tree->GetPointTags(103, 8, tags));
  // The cache had no row for the point, so this tag comes from the device and shows that the first
  // write arrived there.
  EXPECT_EQ(tags.at(2), QStringLiteral("TT-2"));
  // Read already: the cached tag follows the write, and the caption keeps one tag.
  TLP_List second{{103, 3, 0, QStringLiteral("TT-3")}};
  ASSERT_EQ(kiv->SetParameterValues(second), 0);
  // The old tag is replaced and not added to: the caption must not become "#3, TT-2, TT-3".
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("AI3")).Text(), QStringLiteral("#3, TT-3"));
  sim->clearRequests();
  ASSERT_TRUE(tree->GetPointTags(103, 8, tags));
  EXPECT_EQ(tags.at(2), QStringLiteral("TT-3"));
  EXPECT_TRUE(sim->requests().isEmpty());
}

// Neither row names a node of the tree. Such rows are passed over without a message, and the
// outline stays the same.
TEST_F(Tags, RowsOfAPointTypeWithoutNodesChangeNothing) {
  const QString before = outline();
  tree->UpdatePointTag({{{12, 1, 0}, ParameterValue::text(QStringLiteral("Clock"))},
                        {{103, 40, 0}, ParameterValue::text(QStringLiteral("none"))}});
  EXPECT_EQ(outline(), before);
  EXPECT_TRUE(messages->texts().isEmpty());
}

// The count is that of tag requests at the first expansion; 0 is for groups whose children have no
// tags to fetch.
struct ExpandCase {
  const char* key;
  int reads;
};

std::ostream& operator<<(std::ostream& os, const ExpandCase& c) { return os << c.key; }

class Expanding : public Tags, public ::testing::WithParamInterface<ExpandCase> {};

// The second expansion must find the captions filled and send no tag request, whatever the first
// one needed.
TEST_P(Expanding, AGroupReadsTheTagsOfItsPointsOnce) {
  const ExpandCase& c = GetParam();
  const ui::Node node = tree->TreeView1().Nodes(QString::fromLatin1(c.key));
  tree->TreeView1_Expand(node);
  EXPECT_EQ(requestsOf(180).size(), c.reads);
  sim->clearRequests();
  tree->TreeView1_Expand(node);
  EXPECT_TRUE(requestsOf(180).isEmpty()) << "the captions hold their tags now";
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, Expanding,
                         ::testing::Values(ExpandCase{"AI", 1}, ExpandCase{"PID", 1}, ExpandCase{"History", 1},
                                           ExpandCase{"root", 0}, ExpandCase{"Flags", 0}, ExpandCase{"Opcode", 0},
                                           ExpandCase{"I/O", 0}),
                         [](const auto& info) {
                           // Test names may not contain a slash, so the key "I/O" becomes "IO".
                           std::string name = info.param.key;
                           std::erase(name, '/');
                           return name;
                         });

TEST_F(Tags, ExpandingFillsTheCaptions) {
  tree->TreeView1_Expand(tree->TreeView1().Nodes(QStringLiteral("AI")));
  EXPECT_EQ(captions(*tree, QStringLiteral("AI"), 8), numbered(kAiTags));
}

// This uses the plain tree fixture because the Tags fixture connects a "960". Expanding History
// reads tags on that device but none here, while the AI group of the same tree still needs its one
// read, so it is the group that is left out and not tag reading as a whole.
TEST_F(TreeTest, HistoryOfTheOlderSeriesIsNeverFilled) {
  connect("452");
  tree->BuildTree();
  sim->clearRequests();
  tree->TreeView1_Expand(tree->TreeView1().Nodes(QStringLiteral("History")));
  EXPECT_TRUE(requestsOf(180).isEmpty());
  tree->TreeView1_Expand(tree->TreeView1().Nodes(QStringLiteral("AI")));
  EXPECT_EQ(requestsOf(180).size(), 1);
  EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("AI1")).Text(), QStringLiteral("#1, FT-101 DP"));
}

}  // namespace
}  // namespace treetest
