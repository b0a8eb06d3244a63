// The Design tab's pieces without the window: the parameters a point-type
// node's points get and their export marks, the tags the network file keeps,
// the selection following to another device, the lines' looks by node kind,
// and the Import-Export Values grids' rows and texts.
#include <gtest/gtest.h>

#include <QTreeWidgetItem>

#include "common/scripted_services.h"
#include "db/connection.h"
#include "db/scratch.h"
#include "rtunet/rtu_net_io_params.h"
#include "rtunet/rtu_net_lines.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_parameters.h"
#include "rtunet/rtu_net_values_grid.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/tree_view.h"

// It sits in the global namespace beside QString because gtest finds PrintTo by argument-dependent
// lookup. Inside the unnamed namespace below it would not be found, and a failed comparison of two
// texts would not print them readably.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace rtunet;

// Part of the key of each node the helpers make and, in the line and grid tests, the design's
// network. A key built with another number would not be found in the tree.
constexpr qint16 kNet = 7;
// The one point type that source() reports as user-defined. Its parameter list comes from userList
// instead of FixedParameterList.
constexpr qint16 kUserType = 201;

// A tree with the network node, devices 1 and 2 and, under each, point-type
// nodes with `points` points ("#n," texts, as before their tags are read).
class IoTree : public ::testing::Test, public testui::ScriptedServices<> {
 protected:
  void SetUp() override { installScriptedServices(); }

  // Appends one device, with its point types and their points numbered from 1. No parameter nodes
  // are made here: those come from AddIoParameters, so a test can see exactly what an expansion
  // adds.
  void addDevice(qint16 dev, const std::vector<std::pair<qint16, int>>& types) {
    // Only the first call on an empty tree makes the network node. Later calls hang their devices
    // under the same one, and a tree that was emptied gets a new one.
    if (tree.Nodes.Count() == 0) tree.Nodes.Add(QString(), ui::Relationship::Child, RtuNetNodeKey::forNetwork(kNet).encode(), QStringLiteral("Network 7"));
    // Nodes counts from 1 and the network node was added first, so Nodes(1) is the parent of every
    // device.
    const ui::Node d = tree.Nodes.Add(tree.Nodes(1), ui::Relationship::Child, RtuNetNodeKey::forDevice(kNet, dev).encode(),
                                      QStringLiteral("%1 - RTU").arg(dev));
    for (const auto& [pt, points] : types) {
      const ui::Node t = tree.Nodes.Add(d, ui::Relationship::Child, RtuNetNodeKey::forPointType(kNet, dev, pt).encode(),
                                        QStringLiteral("type %1").arg(pt));
      for (int p = 1; p <= points; ++p)
        tree.Nodes.Add(t, ui::Relationship::Child,
                       RtuNetNodeKey::forPoint(kNet, dev, pt, static_cast<qint16>(p)).encode(),
                       QStringLiteral("#%1,").arg(p));
    }
  }

  // Like the lookups below, this goes by encoded key and not by position. A key that is not in the
  // tree gives a node that tests false, which pickOnDevice1 relies on.
  ui::Node typeNode(qint16 dev, qint16 pt) const { return tree.Nodes.find(RtuNetNodeKey::forPointType(kNet, dev, pt).encode()); }
  ui::Node pointNode(qint16 dev, qint16 pt, qint16 l) const {
    return tree.Nodes.find(RtuNetNodeKey::forPoint(kNet, dev, pt, l).encode());
  }
  ui::Node parameterNode(qint16 dev, qint16 pt, qint16 l, qint16 p) const {
    return tree.Nodes.find(RtuNetNodeKey::forParameter(kNet, dev, pt, l, p).encode());
  }
  // Kind 10 is the "More Parameters" node of one point. Its key names the point but no parameter,
  // so each point has its own.
  ui::Node moreNode(qint16 dev, qint16 pt, qint16 l) const {
    return tree.Nodes.find(RtuNetNodeKey{10, kNet, dev, pt, l}.encode());
  }
  // The texts of the direct children in sibling order. Comparing the whole list therefore checks
  // the order and that nothing extra was added, but not what hangs deeper.
  static QStringList children(const ui::Node& n) {
    QStringList out;
    for (ui::Node c = n.Child(); c; c = c.Next()) out << c.Text();
    return out;
  }

  // The lambdas read exports and userList through `this` when they are called, so a test may
  // change either after making the source. The source must not outlive the fixture.
  IoTreeSource source() {
    IoTreeSource s;
    s.network = kNet;
    s.parameterList = [this](qint16, qint16 pt) {
      if (pt == kUserType) return userList;
      // A list holding only -1 stands for "no parameters". A point type without a fixed list gets
      // it here, and a test can put it in userList.
      return FixedParameterList(pt).value_or(std::vector<qint16>{-1});
    };
    // The blanks around the name are deliberate: the expected node texts, such as "13 - Name 13",
    // have none, so the code under test has to trim them.
    s.parameterName = [](qint16, qint16, qint16 p) { return QStringLiteral("  Name %1 ").arg(p); };
    s.userDefined = [](qint16, qint16 pt) { return pt == kUserType; };
    s.activeExports = [this](qint16 dev) {
      // Counts the reads per device, so that a test can tell marks that were made once from marks
      // made again with the same result.
      ++exportQueries[dev];
      return exports.value(dev);
    };
    s.allParameters = [](qint16, qint16 pt) {
      // For 103 this holds 21, which also gets a node directly under the point, and 0, 1, 40 and
      // 41, which do not. Both the skipping of a parameter already there and the adding of the
      // rest depend on that mix.
      return pt == 103 ? std::vector<qint16>{0, 1, 21, 40, 41} : std::vector<qint16>{0, 6, 13, 20};
    };
    return s;
  }

  ui::TreeView tree{nullptr};
  QMap<qint16, QStringList> exports;
  QMap<qint16, int> exportQueries;
  // Although this list is not empty, points of the user type are expected to show "More
  // Parameters" alone, without nodes for 3 and 4.
  std::vector<qint16> userList{3, 4};
};

TEST_F(IoTree, APointTypesPointsGetTheirListsParametersMoreParametersAndTheirExportMarks) {
  addDevice(2, {{48, 2}, {12, 1}, {136, 2}, {103, 3}, {kUserType, 3}});
  // Each text is point type, point, parameter. Point 2 of 103 exports one parameter with a node of
  // its own and one without; parameter 5 of the user type has no node either, so only "More
  // Parameters" can carry its mark.
  exports[2] = {QStringLiteral("103,2,40"), QStringLiteral("103,2,21"), QStringLiteral("201,2,5")};
  const IoTreeSource s = source();
  for (qint16 pt : {qint16(48), qint16(12), qint16(136), qint16(103), kUserType}) AddIoParameters(tree, typeNode(2, pt), s);

  struct Case {
    qint16 pt, point;
    QStringList shown;
  };
  const Case cases[] = {
      // The list's order, then "More Parameters".
      {48, 1, {QStringLiteral("13 - Name 13"), QStringLiteral("6 - Name 6"), QStringLiteral("More Parameters")}},
      {48, 2, {QStringLiteral("13 - Name 13"), QStringLiteral("6 - Name 6"), QStringLiteral("More Parameters")}},
      // The clock: its one parameter and no "More Parameters".
      {12, 1, {QStringLiteral("0 - Name 0")}},
      // A caption without a list: nothing under its points.
      {136, 1, {}},
      {103, 2, {QStringLiteral("21 - Name 21"), QStringLiteral("More Parameters")}},
      // A user point type: "More Parameters" alone.
      {kUserType, 1, {QStringLiteral("More Parameters")}},
      {kUserType, 3, {QStringLiteral("More Parameters")}},
  };
  for (const Case& c : cases) EXPECT_EQ(children(pointNode(2, c.pt, c.point)), c.shown) << c.pt << "." << c.point;

  // 21 has its own node; 40, not in the list, marks the point's "More Parameters".
  EXPECT_TRUE(isBold(parameterNode(2, 103, 2, 21)));
  // Same parameter, other point: the mark must compare the point number and not just type and
  // parameter.
  EXPECT_FALSE(isBold(parameterNode(2, 103, 1, 21)));
  EXPECT_TRUE(isBold(moreNode(2, 103, 2)));
  EXPECT_FALSE(isBold(moreNode(2, 103, 3)));
  EXPECT_TRUE(isBold(moreNode(2, kUserType, 2)));
  EXPECT_FALSE(isBold(moreNode(2, kUserType, 1)));
  // The parameters show the point type's picture.
  EXPECT_EQ(parameterNode(2, 48, 1, 13).Image(), typeNode(2, 48).Image());

  // A second expansion adds nothing; neither does any node of another kind.
  const int count = tree.Nodes.Count();
  // One node of each kind in the tree: a point type already filled, a point, the network, the
  // device, a "More Parameters" node and a parameter. The total count shows an addition anywhere,
  // not only under the node passed in.
  for (const ui::Node& n : {typeNode(2, 48), pointNode(2, 48, 1), tree.Nodes(1), tree.Nodes(2), moreNode(2, 48, 1),
                            parameterNode(2, 48, 1, 13)})
    AddIoParameters(tree, n, s);
  EXPECT_EQ(tree.Nodes.Count(), count);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(IoTree, AUserPointTypeWithoutParametersThatTravelGetsNoNodes) {
  addDevice(2, {{kUserType, 3}});
  // With the lone -1 the points stay without children altogether, so not even "More Parameters" is
  // made. With the default {3, 4} they would get that node.
  userList = {-1};
  AddIoParameters(tree, typeNode(2, kUserType), source());
  for (qint16 l = 1; l <= 3; ++l) EXPECT_EQ(pointNode(2, kUserType, l).Children(), 0);
}

TEST_F(IoTree, MoreParametersBringsThePointsOthersAndMarksTheExportedOnes) {
  addDevice(2, {{103, 2}});
  // Only the first entry names a parameter that ends up under point 2's "More Parameters". The
  // second belongs to point 1, and the third has two parts only and so names no parameter.
  exports[2] = {QStringLiteral("103,2,40"), QStringLiteral("103,1,41"), QStringLiteral("103,2")};
  const IoTreeSource s = source();
  AddIoParameters(tree, typeNode(2, 103), s);
  const ui::Node more = moreNode(2, 103, 2);
  // With true as the last argument the node is also left expanded, which is checked below.
  AddMoreParameters(tree, more, s, true);
  // 21 hangs under the point already: its key is not made twice.
  EXPECT_EQ(children(more), (QStringList{QStringLiteral("0 - Name 0"), QStringLiteral("1 - Name 1"),
                                         QStringLiteral("40 - Name 40"), QStringLiteral("41 - Name 41")}));
  EXPECT_TRUE(more.Expanded());
  BoldMoreParameters(tree, more, s);
  EXPECT_TRUE(isBold(parameterNode(2, 103, 2, 40)));
  EXPECT_FALSE(isBold(parameterNode(2, 103, 2, 41))) << "41 is exported from point 1";
  // Filled once: a second press adds nothing.
  const int count = tree.Nodes.Count();
  AddMoreParameters(tree, more, s, true);
  EXPECT_EQ(tree.Nodes.Count(), count);
}

TEST_F(IoTree, TheExportMarksOfADeviceAreMadeOnceUntilTheTreeIsBuiltAgain) {
  addDevice(2, {{103, 2}, {101, 1}});
  exports[2] = {QStringLiteral("103,2,21")};
  const IoTreeSource s = source();
  // One flag per device number, 0 to 25, with 0 serving the network node. The caller keeps the
  // flags, so the same vector has to be passed to every call for the marks to be made only once.
  std::vector<bool> bolded(26, false);
  // The node passed in only tells which device is meant. The call is made with type 101, yet the
  // exported 103 and its point 2 become bold while 101 itself does not.
  BoldRtuIoNodes(tree, typeNode(2, 101), s, bolded);
  BoldRtuIoNodes(tree, pointNode(2, 103, 1), s, bolded);
  // Two calls with different nodes of device 2, one read of its exports.
  EXPECT_EQ(exportQueries[2], 1);
  EXPECT_TRUE(isBold(typeNode(2, 103)));
  EXPECT_TRUE(isBold(pointNode(2, 103, 2)));
  EXPECT_FALSE(isBold(pointNode(2, 103, 1)));
  EXPECT_FALSE(isBold(typeNode(2, 101)));
  // The network node asks for device 0, once.
  BoldRtuIoNodes(tree, tree.Nodes(1), s, bolded);
  BoldRtuIoNodes(tree, tree.Nodes(1), s, bolded);
  EXPECT_EQ(exportQueries[0], 1);
}

TEST_F(IoTree, TheFilesTagsGoToThePointsTheyNameAndAPointWithoutOneKeepsItsText) {
  addDevice(2, {{103, 3}});
  const QString path = db::createScratchDatabase();
  {
    // The inner block closes the connection before the tree is checked, so the texts must have
    // been taken over by then.
    db::Connection cn(path, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("CREATE TABLE tConfigData (ConfigHeaderID INTEGER, PointType INTEGER, PointNumber "
                              "INTEGER, Parameter INTEGER, Value TEXT)"));
    // The header number plays the part of the device number: rows with 2 belong to device 2.
    // Parameter is fixed at 0 in each row.
    const auto row = [&](int header, int pt, int point, const QString& tag) {
      cn.execute(QStringLiteral("INSERT INTO tConfigData VALUES (?, ?, ?, 0, ?)"), {header, pt, point, tag});
    };
    // The trailing blank must go: the point is expected to read "#1, FLOW IN".
    row(2, 103, 1, QStringLiteral("FLOW IN "));
    row(2, 103, 3, QStringLiteral("PRESS"));
    row(2, 103, 9, QStringLiteral("nowhere"));       // no such point: passed over
    row(2, 103, -1, QStringLiteral("before"));       // no point number: said, and not shown
    row(3, 103, 2, QStringLiteral("other device"));  // another device's
    // This row and the one before both name point 2, but with the wrong device or the wrong type.
    // If either filter were missing, point 2 would not keep its bare "#2,".
    row(2, 101, 2, QStringLiteral("other type"));
    ASSERT_TRUE(NeedsIoTags(typeNode(2, 103)));
    GetIoTagsFromNcf(typeNode(2, 103), cn);
  }
  EXPECT_EQ(children(typeNode(2, 103)),
            (QStringList{QStringLiteral("#1, FLOW IN"), QStringLiteral("#2,"), QStringLiteral("#3, PRESS")}));
  // No second read is asked for, even though point 2 still has its bare text. A point without a
  // tag in the file must not make the node look unread.
  EXPECT_FALSE(NeedsIoTags(typeNode(2, 103)));
  // Exactly one message, for the row with point number -1. Point 9, which the tree does not have,
  // is passed over silently.
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("(-1)"))) << messages->texts().first().toStdString();
}

// Device 1's parameters 21 of analog inputs 1 and 2 picked, then the person turns to another device.
class Selection : public IoTree {
 protected:
  // Picks each (point, parameter) pair on device 1. The first pick is made with add false and the
  // others with true, so the selection holds just these pairs, in this order.
  void pickOnDevice1(std::vector<std::pair<qint16, qint16>> params) {
    bool add = false;
    for (const auto& [l, p] : params) {
      // 21 has its node directly under the point once the type is filled. Any other parameter gets
      // its node only when "More Parameters" is filled, so that is done first.
      const ui::Node n = p == 21 ? parameterNode(1, 103, l, p) : ui::Node();
      ui::Node node = n;
      if (!node) {
        AddMoreParameters(tree, moreNode(1, 103, l), source(), false);
        node = parameterNode(1, 103, l, p);
      }
      // A failed ASSERT leaves only this helper and not the test that called it. The caller's
      // check that two keys are picked stops the test in that case.
      ASSERT_TRUE(node) << l << "," << p;
      picked.pick(tree, node, add);
      add = true;
    }
  }
  ParameterSelection picked;
};

TEST_F(Selection, ThePickedParametersFollowToTheSameParametersOfAnotherDevice) {
  addDevice(1, {{103, 2}});
  AddIoParameters(tree, typeNode(1, 103), source());
  // The cases differ in what device 2 offers: the same points, the same points with one parameter
  // still hidden under "More Parameters", only point 1, or another point type altogether.
  struct Case {
    const char* what;
    std::vector<std::pair<qint16, int>> device2;  // its point types
    std::vector<std::pair<qint16, qint16>> picked;
    int followed;  // how many of the picked ones device 2 takes
  };
  const Case cases[] = {
      {"all", {{103, 2}}, {{1, 21}, {2, 21}}, 2},
      {"one under More Parameters", {{103, 2}}, {{1, 21}, {2, 40}}, 2},
      {"some", {{103, 1}}, {{1, 21}, {2, 21}}, 1},
      {"none", {{101, 2}}, {{1, 21}, {2, 21}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (tree.Nodes.Count() > 0) tree.Nodes.Remove(1);
    // Each case starts from an emptied tree, so looks and expansions of the case before cannot
    // leak in. Device 2 is added but not filled.
    addDevice(1, {{103, 2}});
    AddIoParameters(tree, typeNode(1, 103), source());
    addDevice(2, c.device2);
    // The old keys name nodes of the tree that was just emptied.
    picked = {};
    pickOnDevice1(c.picked);
    const QStringList before = picked.keys();
    ASSERT_EQ(before.size(), 2);
    // Expanding a point-type node fills it, as the window's expand handler does.
    const auto expand = [this](const ui::Node& n) {
      AddIoParameters(tree, n, source());
      // n is const, so the call goes through a copy, which refers to the same tree node.
      ui::Node(n).setExpanded(true);
    };
    // Device 2's points have no parameter nodes yet, so the counterparts can be found only if this
    // calls expand on the point-type node first.
    picked.SelectedNodesSet(tree, 2, source(), expand);
    // With no counterpart at all, the whole selection stays on device 1 with its look, instead of
    // becoming empty.
    if (c.followed == 0) {
      EXPECT_EQ(picked.keys(), before) << "the selection stays on device 1";
      for (const QString& k : before) EXPECT_TRUE(hasSelectedLook(tree.Nodes.find(k)));
      continue;
    }
    ASSERT_EQ(picked.keys().size(), c.followed);
    for (const QString& k : picked.keys()) {
      EXPECT_EQ(NodeDevice(k), 2);
      EXPECT_TRUE(hasSelectedLook(tree.Nodes.find(k)));
      // The followed node must be in view through an expanded parent. A parent of kind 10, "More
      // Parameters", is accepted without being expanded.
      EXPECT_TRUE(tree.Nodes.find(k).Parent().Expanded() || NodeKind(tree.Nodes.find(k).Parent().Key()) == 10);
    }
    // Those that found a counterpart look normal again; one without keeps its look.
    EXPECT_FALSE(hasSelectedLook(tree.Nodes.find(before[0])));
    // In the case "some" device 2 has no point 2, so 2,21 of device 1 is out of the selection but
    // still looks selected. In the cases where both follow, it looks normal.
    EXPECT_EQ(hasSelectedLook(tree.Nodes.find(before[1])), c.followed == 1);
    // The normal look takes the point's picture back, also under "More Parameters".
    EXPECT_EQ(tree.Nodes.find(before[0]).Image(), pointNode(1, 103, 1).Image());
    // Turning to the device the selection belongs to changes nothing.
    const QStringList now = picked.keys();
    picked.SelectedNodesSet(tree, 2, source(), expand);
    EXPECT_EQ(picked.keys(), now);
    picked.SelectedNodesClear(tree);
    EXPECT_TRUE(picked.keys().isEmpty());
    for (const QString& k : now) EXPECT_FALSE(hasSelectedLook(tree.Nodes.find(k)));
  }
}

// --- the lines' looks ----------------------------------------------------------------------------

// Five imports among devices 1 to 3: 1 (2 to 1, "103,1,21"), 2 (2 to 3,
// "103,1,21"), 3 (1 to 2, "103,2,21"), 4 removed, 5 without a line (3 to 1).
RtuNetDesign lineDesign() {
  RtuNetDesign d;
  d.mNetworkId = kNet;
  d.resetDesign(5, 5);
  struct I {
    qint16 src, dst, status, line;
    const char* tlp;
  };
  // Source, destination, status, line and TLP. Imports are numbered from 1 in this order. 1 and 2
  // carry the same TLP from device 2 to different devices, so a click on that parameter has two
  // lines to highlight.
  const I is[] = {{2, 1, 0, 1, "103,1,21"},
                  {2, 3, 0, 2, "103,1,21"},
                  {1, 2, 0, 3, "103,2,21"},
                  {2, 1, -1, 4, "103,1,21"},
                  {3, 1, 0, 0, "101,1,0"}};
  for (const I& i : is) {
    RtuNetImportRecord m;
    m.RtuSrc = i.src;
    m.RtuDst = i.dst;
    m.Status = i.status;
    m.LineIndex = i.line;
    m.IoTlp = QString::fromLatin1(i.tlp);
    d.mImports.push_back(m);
  }
  return d;
}

TEST(ImportLineLooks, AClickedNodeShowsTheLinesThatConcernItAndHighlightsItsOwn) {
  const RtuNetDesign d = lineDesign();
  // Without an import number the key is the "Import from" heading of device 1; with one it is a
  // single entry beneath it. The cases use both, and kind 7 works likewise for "Export to".
  RtuNetNodeKey importEntry{6, kNet, 1};
  importEntry.importNumber = 1;
  RtuNetNodeKey exportEntry{7, kNet, 2};
  exportEntry.importNumber = 2;
  RtuNetNodeKey detail{9, kNet, 1};
  detail.importNumber = 1;
  detail.detail = 2;
  struct Case {
    const char* what;
    QString key;
    const char* shown;    // per import 1 to 5: '+' shown, '-' hidden
    const char* highlighted;  // per import: '*' highlighted
    // What DrawTheLines returns: the device number when a device node was clicked, otherwise 0.
    qint16 pictureClick;
  };
  // A device node shows imports it takes part in on either side: device 3 gets 2 and 5. Nodes of
  // its points, parameters and exports show only those it is the source of: device 2 gets 1 and 2,
  // not 3. "Import from" shows those it is the destination of: device 1 gets 1 and 5. The removed
  // import 4 stays hidden throughout.
  const Case cases[] = {
      {"network", RtuNetNodeKey::forNetwork(kNet).encode(), "+++-+", ".....", 0},
      {"device 3", RtuNetNodeKey::forDevice(kNet, 3).encode(), "-+--+", ".....", 3},
      {"point type of 2", RtuNetNodeKey::forPointType(kNet, 2, 103).encode(), "++---", ".....", 0},
      {"point of 2", RtuNetNodeKey::forPoint(kNet, 2, 103, 1).encode(), "++---", ".....", 0},
      {"parameter 103,1,21 of 2", RtuNetNodeKey::forParameter(kNet, 2, 103, 1, 21).encode(), "++---", "**...", 0},
      {"parameter of 2 nobody imports", RtuNetNodeKey::forParameter(kNet, 2, 103, 2, 21).encode(), "++---", ".....", 0},
      {"More Parameters of 2", RtuNetNodeKey{10, kNet, 2, 103, 1}.encode(), "++---", ".....", 0},
      {"Import from of 1", RtuNetNodeKey{6, kNet, 1}.encode(), "+---+", ".....", 0},
      {"import entry 1 of 1", importEntry.encode(), "+---+", "*....", 0},
      {"import detail of 1", detail.encode(), "+---+", "*....", 0},
      {"export entry 2 of 2", exportEntry.encode(), "++---", ".*...", 0},
      {"Export to of 2", RtuNetNodeKey{7, kNet, 2}.encode(), "++---", ".....", 0},
      {"a picture's kind", QString(QChar(char16_t(8))) + QChar(char16_t(kNet)) + QChar(char16_t(2)), "-----", ".....", 0},
  };
  for (const Case& c : cases) {
    ImportLines lines;
    lines.ResetImportLines(d);
    // Whatever was shown before, a highlighted line among it.
    lines.DrawTheLines(d, RtuNetNodeKey::forParameter(kNet, 1, 103, 2, 21).encode());
    // The draw before highlighted import 3, which no case expects highlighted. A highlight left
    // over from the earlier click would therefore fail every case.
    EXPECT_EQ(lines.DrawTheLines(d, c.key), c.pictureClick) << c.what;
    QString shown, high;
    // look() goes by import number and not by line index: import 5 has line index 0 and is still
    // reported as shown.
    for (qint16 i = 1; i <= 5; ++i) {
      const LineLook l = lines.look(i);
      shown += l.visible ? QLatin1Char('+') : QLatin1Char('-');
      high += l.highlighted() ? QLatin1Char('*') : QLatin1Char('.');
      if (!l.highlighted()) {
        EXPECT_EQ(l.width, 1) << c.what << " " << i;
      }
      // A highlighted line lies on top and a normal one does not, so taking the highlight away
      // must also take the line off the top.
      EXPECT_EQ(l.onTop, l.highlighted()) << c.what << " " << i;
    }
    EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.what;
    EXPECT_EQ(high, QString::fromLatin1(c.highlighted)) << c.what;
  }
}

TEST(ImportLineLooks, OneDevicesLinesLeaveARemovedImportAsItIs) {
  const RtuNetDesign d = lineDesign();
  ImportLines lines;
  lines.ResetImportLines(d);
  EXPECT_FALSE(lines.look(4).visible);
  lines.ShowImpExpLines(d, 4);  // no import of its own
  for (qint16 i : {1, 2, 3, 5}) EXPECT_FALSE(lines.look(i).visible) << i;
  EXPECT_FALSE(lines.look(4).visible);
  // Device 3 is the destination of import 2 and the source of import 5; both count as its own.
  lines.ShowImpExpLines(d, 3);
  EXPECT_TRUE(lines.look(2).visible);
  EXPECT_TRUE(lines.look(5).visible);
  EXPECT_FALSE(lines.look(1).visible);
}

// --- the values grids -------------------------------------------------------------------------------

class ValuesGrids : public ::testing::Test, public testui::ScriptedServices<> {
 protected:
  void SetUp() override {
    installScriptedServices();
    d.mNetworkId = kNet;
    d.resetDesign(5, 5);
    // The device number is the index into mDevices, and the tag set here is the one expected in
    // texts such as "3 - RTU 3".
    for (qint16 n = 1; n <= 3; ++n) d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
    exports.setCols(3);
    imports.setCols(6);
  }
  // An export's number is its position in mExports, counted from 1, and addImport's exportId
  // refers to it. The exports therefore have to be added in the order the test numbers them.
  void addExport(qint16 src, qint16 logical, const QString& tlp) {
    RtuNetExportRecord e;
    e.RtuSrc = src;
    e.ExpLogical = logical;
    e.IoTlp = tlp;
    e.ImpTag = QStringLiteral("TAG %1").arg(logical);
    d.mExports.push_back(e);
  }
  void addImport(qint16 exportId, qint16 src, qint16 dst, qint16 logical, const QString& forward, bool downloaded) {
    RtuNetImportRecord m;
    m.ExportId = exportId;
    m.RtuSrc = src;
    m.RtuDst = dst;
    m.ImpLogical = logical;
    m.ForwardTlp = forward;
    m.Downloaded = downloaded;
    // The two tags differ on purpose, so that a cell shows which of them a layout uses: "AIN n"
    // for the access point, "IMP n" for the other.
    m.ImpTag = QStringLiteral("IMP %1").arg(logical);
    m.IoTag = QStringLiteral("AIN %1").arg(logical);
    d.mImports.push_back(m);
  }
  // Sets the values by position, as if a read had answered. The order must match rows.list: one
  // value per export row, then value and status for each import row.
  static void answer(ValuesRows& rows, const std::vector<double>& values) {
    for (size_t i = 0; i < values.size() && i < rows.list.size(); ++i) rows.list[i].value = ParameterValue({}, values[i]);
  }
  static ValuesNames names(bool ap) {
    ValuesNames n;
    n.accessPoint = ap;
    // The prefixes "own " and "fwd " show in a cell whether its text came through the callback or
    // was copied as it is.
    n.exportPoint = [](const QString& tlp) { return QStringLiteral("own ") + tlp; };
    n.forwardPoint = [](const QString& tlp) { return QStringLiteral("fwd ") + tlp; };
    n.valueText = [](const ParameterEntry& e) { return QString::number(leadingNumberOf(e.value)); };
    return n;
  }
  RtuNetDesign d;
  ui::Grid exports{nullptr};
  ui::Grid imports{nullptr};
};

TEST_F(ValuesGrids, ADeviceWithoutRowsKeepsTheHeaderAndOneEmptyRowAndReadsNothing) {
  addExport(2, 1, QStringLiteral("103,1,21"));
  addImport(1, 2, 3, 1, {}, true);
  // Leftover rows and a text, to show that filling clears an earlier device's content.
  exports.setRows(4);
  exports.setTextMatrix(1, 0, QStringLiteral("old"));
  const ValuesRows rows = valuesRowsOf(d, 1);
  // The list holds what would be read from the device, so an empty one means nothing is requested.
  EXPECT_TRUE(rows.list.empty());
  fillValuesGrids(exports, imports, d, rows, &rows.list, names(true));
  EXPECT_EQ(exports.Rows(), 2);
  EXPECT_EQ(imports.Rows(), 2);
  EXPECT_EQ(exports.TextMatrix(1, 0), QString());
}

TEST_F(ValuesGrids, RowsTextsMarksAndStatusesOfBothLayouts) {
  // Export 1 of device 2 taken by devices 1 and 3; device 2 takes three imports.
  addExport(2, 4, QStringLiteral("103,1,21"));
  addExport(1, 2, QStringLiteral("101,1,0"));
  addExport(3, 1, QStringLiteral("103,2,21"));
  addImport(1, 2, 1, 5, QStringLiteral("0,0,0"), true);
  addImport(1, 2, 3, 6, QStringLiteral("Undefined"), false);
  addImport(2, 1, 2, 1, QStringLiteral("104,2,3"), false);
  addImport(3, 3, 2, 2, QStringLiteral("Manual"), true);
  addImport(3, 3, 2, 3, {}, true);
  d.mImports[5].Status = -1;  // removed: no row
  addImport(3, 3, 2, 4, {}, true);
  addImport(3, 3, 2, 0, {}, true);  // no entry: no row
  ValuesRows rows = valuesRowsOf(d, 2);
  // These are import numbers, not export numbers: device 2's single export is taken by imports 1
  // and 2 and so gets two rows.
  ASSERT_EQ(rows.exportRows, (std::vector<qint16>{1, 2}));
  ASSERT_EQ(rows.importRows, (std::vector<qint16>{3, 4, 6}));
  // One entry for each of the two export rows and two for each of the three import rows, 8 in all.
  ASSERT_EQ(rows.list.size(), 2u + 2 * 3);
  EXPECT_EQ(rows.list[0].key.PointType, 174);
  EXPECT_EQ(rows.list[0].key.PointNumber, 4);
  EXPECT_EQ(rows.list[0].key.Parameter, 4);
  // Import rows ask for parameter 3 and then 4. The answers below fill them in that order: 3 gives
  // the value column, 4 the status column.
  EXPECT_EQ(rows.list[2].key.PointType, 175);
  EXPECT_EQ(rows.list[2].key.PointNumber, 1);
  EXPECT_EQ(rows.list[2].key.Parameter, 3);
  EXPECT_EQ(rows.list[3].key.Parameter, 4);
  // Values 11 and 11 for the two export rows; imports 1.5 / status 2, 2.5 / 7, 3.5 / 3.
  answer(rows, {11, 11, 1.5, 2, 2.5, 7, 3.5, 3});

  fillValuesGrids(exports, imports, d, rows, &rows.list, names(true));
  ASSERT_EQ(exports.Rows(), 3);
  EXPECT_EQ(exports.TextMatrix(1, 0), QStringLiteral("1 - RTU 1"));
  EXPECT_EQ(exports.TextMatrix(2, 0), QStringLiteral("* 3 - RTU 3")) << "not yet downloaded";
  EXPECT_EQ(exports.TextMatrix(1, 1), QStringLiteral("AIN 5"));
  EXPECT_EQ(exports.TextMatrix(1, 2), QStringLiteral("11"));
  EXPECT_EQ(exports.TextMatrix(2, 2), QStringLiteral("11"));
  ASSERT_EQ(imports.Rows(), 4);
  struct Row {
    QString entry, from, point, forward, value, status;
    quint32 colour;
  };
  // Status 7 is not among the named codes and reads "Good". The three forward TLPs show a real one
  // going through the callback, "Manual" kept as it stands and an empty one left empty.
  const Row ap[] = {
      {"1", "* 1 - RTU 1", "AIN 1", "fwd 104,2,3", "1.5", "Point Fail", 0x000000FF},
      {"2", "3 - RTU 3", "AIN 2", "Manual", "2.5", "Good", ui::kColorWindow},
      {"4", "3 - RTU 3", "AIN 4", "", "3.5", "Point Alarm", 0x0000FFFF},
  };
  for (int r = 1; r <= 3; ++r) {
    // Grid row 0 is the header, so grid row r matches entry r - 1.
    const Row& want = ap[r - 1];
    EXPECT_EQ(imports.TextMatrix(r, 0), want.entry) << r;
    EXPECT_EQ(imports.TextMatrix(r, 1), want.from) << r;
    EXPECT_EQ(imports.TextMatrix(r, 2), want.point) << r;
    EXPECT_EQ(imports.TextMatrix(r, 3), want.forward) << r;
    EXPECT_EQ(imports.TextMatrix(r, 4), want.value) << r;
    EXPECT_EQ(imports.TextMatrix(r, 5), want.status) << r;
    EXPECT_EQ(imports.CellBackColorAt(r, 5), want.colour) << r;
  }

  // The other layout: the device's own export point and the tag that travels.
  fillValuesGrids(exports, imports, d, rows, &rows.list, names(false));
  EXPECT_EQ(exports.TextMatrix(1, 0), QStringLiteral("own 103,1,21"));
  EXPECT_EQ(exports.TextMatrix(1, 1), QStringLiteral("TAG 4"));
  EXPECT_EQ(imports.TextMatrix(1, 1), QStringLiteral("1"));
  EXPECT_EQ(imports.TextMatrix(1, 2), QStringLiteral("IMP 1"));

  // The empty forward TLPs of the other rows.
  for (const char* none : {"0,0,0", "Undefined", " 0,0,0 ", ""})
    EXPECT_EQ(forwardTlpCell(QString::fromLatin1(none), names(true)), QString()) << none;
  // Every status code.
  const std::pair<int, const char*> codes[] = {{0, "Good"}, {1, "No Update"}, {2, "Point Fail"}, {3, "Point Alarm"}, {7, "Good"}};
  for (const auto& [code, text] : codes) {
    // Position 3 in the list is the status of the first import row, after two export values and
    // that row's own value.
    answer(rows, {0, 0, 0, static_cast<double>(code), 0, 0, 0, 0});
    fillValuesGrids(exports, imports, d, rows, &rows.list, names(true));
    EXPECT_EQ(imports.TextMatrix(1, 5), QString::fromLatin1(text)) << code;
    EXPECT_EQ(imports.CellBackColorAt(1, 5), valuesStatusColour(code)) << code;
  }
  // Fixed colours, because the loop above compares the cell only with what valuesStatusColour
  // itself returns.
  EXPECT_EQ(valuesStatusColour(1), 0x0000FFFFu);
  EXPECT_EQ(valuesStatusColour(0), ui::kColorWindow);

  // A failed read: the rows stay, no value or status is left from before.
  fillValuesGrids(exports, imports, d, rows, nullptr, names(true));
  // The header and three import rows remain: the rows come from the design, and only the value and
  // status cells depend on the read.
  EXPECT_EQ(imports.Rows(), 4);
  EXPECT_EQ(exports.TextMatrix(1, 0), QStringLiteral("1 - RTU 1"));
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(imports.TextMatrix(r, 4), QString()) << r;
    EXPECT_EQ(imports.TextMatrix(r, 5), QString()) << r;
    // The first and third rows were coloured by earlier fills, so the background has to be reset
    // along with the text.
    EXPECT_EQ(imports.CellBackColorAt(r, 5), ui::kColorWindow) << r;
  }
  EXPECT_EQ(exports.TextMatrix(1, 2), QString());
}

}  // namespace
