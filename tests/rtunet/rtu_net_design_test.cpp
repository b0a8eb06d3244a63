// The RTU network's design without its window: the parameter lists of the
// I/O points, the store of the device lists, the tree's node keys and device
// nodes, the canvas's grid and zoom.
#include <gtest/gtest.h>

#include <QBrush>
#include <QTreeWidgetItem>

#include "common/scripted_services.h"
#include "db/connection.h"
#include "db/scratch.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_parameters.h"
#include "rtunet/rtu_net_tree.h"
#include "ui/tree_view.h"

// Lets a failed comparison print the text itself. It stands in the global namespace, where QString
// lives, because GoogleTest finds PrintTo through the namespace of the argument's type.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace rtunet;

// Gives each test a fresh design for network 7. That number comes back in the node keys and in the
// text "Network 7" of the tree tests, and the messages of the scripted services show whether a
// call reported an error.
class RtuNetDesignTest : public ::testing::Test, public testui::ScriptedServices<> {
 protected:
  void SetUp() override {
    installScriptedServices();
    design.mNetworkId = 7;
    // After this reset the device list takes points up to 25; the store test relies on point 26
    // being refused.
    design.resetDesign(25, 25);
  }
  RtuNetDesign design;
};

// --- parameter lists ------------------------------------------------------------------

// A device's user data points: a scratch database made from the template.
class UserDefinitions {
 public:
  // The connection opens the file named by path_, so path_ has to be initialised first. Members
  // are initialised in the order they are declared, not in the order written here.
  UserDefinitions() : path_(db::createScratchDatabase()), cn_(path_, db::OpenMode::ReadWrite) {
    cn_.execute(QStringLiteral("CREATE TABLE tParametersUserData (PointType INTEGER, Parameter INTEGER, "
                               "DataType TEXT)"));
  }
  // The connection is closed by hand because cn_ itself is destroyed only after this body has run,
  // which would leave the file open while it is being removed.
  ~UserDefinitions() {
    cn_.close();
    db::removeScratchDatabase(path_);
  }
  // Can also be called while a list is being read, as the layout test does from inside its device
  // callback.
  void add(qint16 pointType, qint16 parameter, const char* type) {
    cn_.execute(QStringLiteral("INSERT INTO tParametersUserData (PointType, Parameter, DataType) VALUES (?, ?, ?)"),
                {pointType, parameter, QString::fromLatin1(type)});
  }
  // The reference stays owned by this object, so the object must outlive each UserParameterSource
  // that points to it.
  db::Connection& cn() { return cn_; }

 private:
  // Keep path_ above cn_; the constructor depends on this order.
  QString path_;
  db::Connection cn_;
};

TEST_F(RtuNetDesignTest, ParameterListsAreTheFixedTableOrTheUserDefinitions) {
  design.mDevices[2].KivType = 6;  // a flagship: point types 60 to 77 and 196 and up are user-defined
  UserDefinitions defs;
  // Written out of order: the list follows the parameter numbers.
  defs.add(200, 4, "INT16");
  defs.add(200, 1, "TLP");
  defs.add(200, 0, "UINT8");
  defs.add(200, 3, "FL");
  defs.add(200, 2, "AC");
  defs.add(201, 0, "AC10");
  int reads = 0;
  UserParameterSource source;
  source.definitions = &defs.cn();
  // A read that always fails: it counts the requests and adds no definitions, so a point type
  // without any ends with the list {-1}.
  source.readFromDevice = [&](qint16, qint16) {
    ++reads;
    return false;
  };
  struct Case {
    qint16 pointType;
    std::vector<qint16> list;
  };
  // The comparison is sensitive to order, so {13, 6} for point type 48 has to come back in just
  // that order. A list holding only -1 stands for no parameters.
  const Case cases[] = {
      {48, {13, 6}}, {12, {0}}, {136, {-1}}, {0, {-1}}, {85, {32, 35, 38, 41, 79, 82, 85, 88, 126, 129, 132, 135,
                                                            173, 176, 179, 182, 220, 223, 226, 229}},
      {16, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {200, {0, 3, 4}},  // UINT8, FL and INT16 kept; TLP and AC left out
      {201, {-1}},       // every definition left out
      {202, {-1}},       // no definition and a failed read
  };
  for (const Case& c : cases) EXPECT_EQ(GetParameterList(design, 2, c.pointType, source), c.list) << c.pointType;
  // Point type 202 causes the one read. 201 does not, although its list is empty too, because it
  // has a definition that was merely left out; 136 and 0 give {-1} without a read as well.
  EXPECT_EQ(reads, 1) << "only the point type without definitions asks the device";
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(RtuNetDesignTest, TheLayoutAsksTheDeviceOnlyForAPointTypeItExports) {
  design.mDevices[2].KivType = 6;
  UserDefinitions defs;
  QList<qint16> asked;
  UserParameterSource source;
  source.definitions = &defs.cn();
  source.buildingLayout = true;
  // Plays a device that answers: the definition is in the table before the callback returns true,
  // so the list can be taken from the table afterwards.
  source.readFromDevice = [&](qint16, qint16 pointType) {
    asked << pointType;
    defs.add(pointType, 5, "FLP");
    return true;
  };
  int refreshed = 0;
  source.definitionsRead = [&](qint16) { ++refreshed; };
  design.mExports.push_back({});
  design.mExports[1].RtuSrc = 2;
  // The export's source is device 2 and its text begins with 210, which makes 210 the point type
  // the layout may ask for; 211 appears in no export.
  design.mExports[1].IoTlp = QStringLiteral("210,1,5");
  // Point type 211 is tried first, so that the list of requests is still empty when it is checked.
  EXPECT_EQ(GetParameterList(design, 2, 211, source), std::vector<qint16>{-1});
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(GetParameterList(design, 2, 210, source), std::vector<qint16>{5});
  EXPECT_EQ(asked, QList<qint16>{210});
  // The notice that definitions were read comes once, for the successful read of 210, and not for
  // 211, which was never asked for.
  EXPECT_EQ(refreshed, 1);
}

// --- the store ----------------------------------------------------------------------------------

TEST_F(RtuNetDesignTest, StoreParameterPutsEachValueIntoItsField) {
  // Point type 173 addresses the device list and 172 the uncommissioned list; then come the point,
  // the field's index and the value. Index 6 is the device type, where a stored 4 turns into 10
  // and a 6 stays 6.
  EXPECT_TRUE(StoreParameter(design, 173, 3, 6, 4));
  EXPECT_EQ(design.mDevices[3].KivType, 10) << "the access point reports the 237 as type 4";
  EXPECT_TRUE(StoreParameter(design, 173, 4, 6, QStringLiteral("6")));
  EXPECT_EQ(design.mDevices[4].KivType, 6);
  EXPECT_TRUE(StoreParameter(design, 172, 2, 1, QStringLiteral("RTU 9")));
  EXPECT_EQ(design.mUncomList[2].Tag, QStringLiteral("RTU 9"));
  EXPECT_TRUE(StoreParameter(design, 173, 2, 10, QStringLiteral("3,5")));  // an older file's comma
  EXPECT_FLOAT_EQ(design.mDevices[2].Battery, 3.5f);
  EXPECT_TRUE(StoreParameter(design, 173, 2, 17, QStringLiteral("True")));
  EXPECT_TRUE(design.mDevices[2].PassThru);
  // The value is 2 to the power 32, one more than an unsigned 32-bit integer holds; the field is a
  // double and keeps it exactly.
  EXPECT_TRUE(StoreParameter(design, 173, 2, 2, QStringLiteral("4294967296")));
  EXPECT_DOUBLE_EQ(design.mDevices[2].DeviceId, 4294967296.0);
  // A full copy, taken before the refused calls, to show afterwards that they left the fields of
  // device 2 alone.
  const RtuNetDesign before = design;
  // Nothing is stored: no field, another point type, a value of the wrong
  // kind, one out of range, a point beyond the list.
  struct Refused {
    qint16 pointType, point, index;
    QVariant value;
    bool message;
  };
  // Two kinds of refusal. An index without a field (0, 5 or 19 here) or another point type is
  // passed over silently. A value that cannot be converted, such as "abc", 40000 for a 16-bit
  // field that ends at 32767, or an empty variant, raises a message, and so does a point outside
  // the list, such as 26 or -1.
  const Refused refused[] = {
      {172, 2, 5, QStringLiteral("x"), false},   {173, 2, 19, 1, false},
      {174, 2, 1, QStringLiteral("x"), false},   {173, 2, 0, 1, false},
      {173, 2, 9, QStringLiteral("abc"), true},  {173, 2, 8, 40000, true},
      {173, 26, 1, QStringLiteral("RTU"), true}, {172, -1, 1, QStringLiteral("RTU"), true},
      {173, 2, 1, QVariant(), true},
  };
  for (const Refused& r : refused) {
    // Cleared for each case, so that the count below belongs to this call alone.
    messages->clear();
    EXPECT_FALSE(StoreParameter(design, r.pointType, r.point, r.index, r.value)) << r.pointType << "/" << r.index;
    EXPECT_EQ(messages->texts().size(), r.message ? 1 : 0) << r.pointType << "/" << r.index;
    if (r.message) {
      EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("frmRtuNetwork:StoreParameter Error ")));
    }
  }
  EXPECT_EQ(design.mDevices[2].CommStatus, before.mDevices[2].CommStatus);
  EXPECT_EQ(design.mDevices[2].Tag, before.mDevices[2].Tag);
}

TEST_F(RtuNetDesignTest, TheReadersGiveInvariantTextThatStoresBackTheSameValue) {
  RtuNetDeviceRecord& d = design.mDevices[5];
  d.Battery = 3.6f;
  d.Parameter15 = -0.1f;
  d.DeviceId = 1234567890123.0;
  // The sum is not exactly the double 0.3, so it survives the trip through text only if the reader
  // writes enough digits; the copy is compared for exact equality.
  d.MsgCount = 0.1 + 0.2;
  d.PassThru = true;
  d.KivType = 10;
  // The shortest text for the float, with a point as decimal sign, and not the longer digits it
  // would show when widened to a double.
  EXPECT_EQ(GetDeviceParameter(design, 5, 9), QStringLiteral("3.6"));
  EXPECT_EQ(GetDeviceParameter(design, 5, 16), QStringLiteral("True"));
  EXPECT_EQ(GetDeviceParameter(design, 6, 16), QStringLiteral("False"));
  // The readers count fields from 0, so 17 is the last one of a device; an index past the end
  // gives an empty text and no error.
  EXPECT_EQ(GetDeviceParameter(design, 5, 18), QString());
  EXPECT_EQ(GetNetworkParameter(design, 5, 4), QString());
  EXPECT_EQ(GetNetworkParameter(design, 5, 1), QStringLiteral("-1"));
  RtuNetDesign copy;
  copy.resetDesign(25, 25);
  // The store's indexes are one higher than the reader's: the battery is read at 9 and stored at
  // 10. Passing p on both sides would put each value into its neighbour's field.
  for (qint16 p = 0; p <= 17; ++p) ASSERT_TRUE(StoreParameter(copy, 173, 5, p + 1, GetDeviceParameter(design, 5, p)));
  EXPECT_FLOAT_EQ(copy.mDevices[5].Battery, 3.6f);
  EXPECT_EQ(copy.mDevices[5].Parameter15, -0.1f);
  EXPECT_EQ(copy.mDevices[5].DeviceId, 1234567890123.0);
  EXPECT_EQ(copy.mDevices[5].MsgCount, 0.1 + 0.2);
  // A type of 10 is stored as it is; only the 4 reported by an access point is changed on the way
  // in.
  EXPECT_EQ(copy.mDevices[5].KivType, 10);
  EXPECT_TRUE(copy.mDevices[5].PassThru);
  EXPECT_TRUE(messages->texts().isEmpty());
}

// --- node keys ------------------------------------------------------------------------------

TEST(RtuNetNodeKey, KeysHoldZeroesAndDecodeToTheirNumbers) {
  // The braced keys give kind, network, device, point type, logical and parameter in that order,
  // followed by numbers that are not bound to one character. That is why 300 can stand there,
  // while 255 is the highest value tried in the character positions.
  const RtuNetNodeKey keys[] = {
      RtuNetNodeKey::forNetwork(0),
      RtuNetNodeKey::forDevice(0, 1),
      RtuNetNodeKey::forPointType(7, 2, 0),
      RtuNetNodeKey::forPoint(7, 2, 3, 0),
      RtuNetNodeKey::forParameter(0, 25, 255, 1, 0),
      {10, 7, 2, 3, 4},
      {6, 7, 3},
      {7, 7, 3, 0, 0, 0, 12},
      {9, 7, 3, 0, 0, 0, 300, 4},
  };
  for (const RtuNetNodeKey& k : keys) {
    const QString text = k.encode();
    const std::optional<RtuNetNodeKey> back = RtuNetNodeKey::decode(text);
    ASSERT_TRUE(back) << k.kind;
    EXPECT_EQ(*back, k) << k.kind;
  }
  // A 0 in the middle and at the end is a character of its own.
  EXPECT_EQ(RtuNetNodeKey::forParameter(0, 2, 3, 0, 0).encode().size(), 6);
  // Kind 2 is a device key and needs a third character for the device; with the network alone it
  // does not decode.
  EXPECT_EQ(RtuNetNodeKey::decode(QString(QChar(2)) + QChar(7)), std::nullopt);
  // Kind 7 carries a number between bars, and "x" is not one, so the whole key is rejected.
  EXPECT_EQ(RtuNetNodeKey::decode(QString(QChar(7)) + QChar(7) + QChar(3) + QStringLiteral("|x|")), std::nullopt);
  // A device number of 256 does not fit its character; encoding throws instead of cutting it down
  // to another device's key.
  EXPECT_THROW(RtuNetNodeKey::forDevice(7, 256).encode(), rt::Error);
  // Kind, network and device take the first three characters, so the text from position 3 on is
  // the number between its bars.
  EXPECT_EQ((RtuNetNodeKey{7, 7, 3, 0, 0, 0, 12}.encode().mid(3)), QStringLiteral("|12|"));
}

TEST(RtuNetNodeKey, TheReadersTakeTheirCharacter) {
  const QString network = RtuNetNodeKey::forNetwork(7).encode();
  const QString pointType = RtuNetNodeKey::forPointType(7, 2, 3).encode();
  const QString point = RtuNetNodeKey::forPoint(7, 2, 3, 4).encode();
  const QString parameter = RtuNetNodeKey::forParameter(7, 2, 3, 2, 14).encode();
  EXPECT_EQ(NodeKind(network), 1);
  EXPECT_EQ(NodeDevice(network), 0) << "a key of two characters names no device";
  // A key made by forNetwork(7) still reads as network 0 here; the longer point key below gives
  // the 7.
  EXPECT_EQ(NodeNetworkId(network), 0);
  EXPECT_EQ(NodeNetworkId(point), 7);
  EXPECT_EQ(NodeDevice(parameter), 2);
  EXPECT_EQ(NodePointType(pointType), 3);
  EXPECT_EQ(NodeLogical(pointType), 0) << "a point-type key has four characters";
  EXPECT_EQ(NodeLogical(RtuNetNodeKey::forParameter(7, 2, 3, 3, 0).encode()), 3);
  EXPECT_EQ(NodeLogical(point), 4);
  // The text joins point type, logical and parameter, taken from the last three of the key's six
  // characters. A point key has no parameter and gives an empty text.
  EXPECT_EQ(NodeTlpText(parameter), QStringLiteral("3,2,14"));
  EXPECT_EQ(NodeTlpText(point), QString());
  // The tag is what follows the comma in the node's text, without its trailing blank. It is read
  // for a point key; the same text under a parameter key gives nothing.
  EXPECT_EQ(NodeTag(point, QStringLiteral("#3, FT-7 ")), QStringLiteral("FT-7"));
  EXPECT_EQ(NodeTag(point, QStringLiteral("#3")), QString());
  EXPECT_EQ(NodeTag(parameter, QStringLiteral("#3, FT-7")), QString());
  EXPECT_EQ(NodeKind(QString()), 0);
}

// --- the canvas -----------------------------------------------------------------------------

TEST(RtuNetCanvas, SnapToGridRoundsToTheGridOf120) {
  // From 0 upwards a value goes to the nearest multiple of 120, and a half goes up: 180 / 120 =
  // 1.5 gives 240, and 60 gives 120. The values below 0 go to the next lower multiple: -10 gives
  // -120 and -130 gives -240.
  const std::pair<float, float> cases[] = {{179, 120}, {180, 240}, {0, 0}, {-10, -120}, {60, 120},
                                           {59, 0},    {240, 240}, {-130, -240}};
  for (const auto& [v, snapped] : cases) {
    float x = v, y = v;
    // Both coordinates are changed in place, which is why each case starts from fresh copies.
    SnapToGrid(x, y);
    EXPECT_EQ(x, snapped) << v;
    EXPECT_EQ(y, snapped) << v;
  }
}

TEST(RtuNetCanvas, TheZoomScalesThePictureAndCentresItsNameBoxAbove) {
  // The members are top, left, height and width, in that order; the top comes before the left.
  const RtuPictureRect r{1200, 2400, 600, 800};
  const ZoomedPicture same = zoomedPicture(r, 100, 1000, 300);
  EXPECT_EQ(same.Top, 1200);
  EXPECT_EQ(same.Left, 2400);
  EXPECT_EQ(same.Height, 600);
  EXPECT_EQ(same.Width, 800);
  // The name box, 1000 wide, is centred on the picture: left 2400 plus half the width 400 minus
  // half the box 500 gives 2300. Its top is the picture's 1200 minus the box height 300.
  EXPECT_EQ(same.NameLeft, 2400 + 400 - 500);
  EXPECT_EQ(same.NameTop, 900);
  const ZoomedPicture half = zoomedPicture(r, 50, 1000, 300);
  EXPECT_EQ(half.Top, 600);
  EXPECT_EQ(half.Left, 1200);
  EXPECT_EQ(half.Height, 300);
  EXPECT_EQ(half.Width, 400);
  // At 50 percent the picture is halved but the box is not: 1200 + 200 - 500 = 900, and the top is
  // 600 - 300 = 300.
  EXPECT_EQ(half.NameLeft, 1200 + 200 - 500) << "the name box keeps its size";
  EXPECT_EQ(half.NameTop, 300);
  // Undoing the zoom leads from the shown 1200 back to the stored 2400, so a position on the
  // zoomed canvas can be turned into a design position.
  EXPECT_EQ(unzoomed(half.Left, 50), r.Left);
}

// --- device nodes -------------------------------------------------------------------------------

TEST_F(RtuNetDesignTest, DeviceNodesShowTheCommissioningStateAndAreNeverDoubled) {
  ui::TreeView tree(nullptr);
  for (qint16 n : {1, 2, 3, 4}) {
    design.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    design.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
  }
  design.mDevices[1].CommStatus = 2;  // the access point shows no state
  design.mDevices[2].CommStatus = 2;
  design.mDevices[3].CommStatus = 1;
  // Has a tag but is not commissioned, so it must get no node; the count of 5 below is the network
  // node and devices 1 to 4.
  design.mDevices[5].Tag = QStringLiteral("not commissioned");
  AddDevicesToTree(tree, design);
  // Repeated on purpose: the second call has to find the existing nodes by their keys instead of
  // adding them again.
  AddDevicesToTree(tree, design);
  ASSERT_EQ(tree.Nodes.Count(), 5);
  const ui::Node network = tree.Nodes(1);
  EXPECT_EQ(network.Text(), QStringLiteral("Network 7"));
  EXPECT_TRUE(network.Expanded());
  EXPECT_EQ(network.Children(), 4);
  // Looks the node up by its key on each call, so the checks after a refresh see the tree as it is
  // then.
  const auto node = [&](qint16 n) { return tree.Nodes(RtuNetNodeKey::forDevice(7, n).encode()); };
  EXPECT_EQ(node(1).Text(), QStringLiteral("1 - RTU 1"));
  // Device 1 has the same failed state as device 2, yet it keeps its plain text and gets no
  // colour.
  EXPECT_EQ(node(1).item()->background(0).style(), Qt::NoBrush);
  EXPECT_EQ(node(2).Text(), QStringLiteral("2 - RTU 2  [Comm Fail]"));
  EXPECT_EQ(node(2).item()->background(0).color(), QColor(176, 0, 0));
  EXPECT_EQ(node(2).item()->foreground(0).color(), QColor(Qt::white));
  EXPECT_EQ(node(3).Text(), QStringLiteral("3 - RTU 3  [Commissioning]"));
  EXPECT_EQ(node(3).item()->background(0).color(), QColor(Qt::yellow));
  EXPECT_EQ(node(4).Text(), QStringLiteral("4 - RTU 4"));
  // Back in contact: the plain text and the window's background again.
  design.mDevices[2].CommStatus = 0;
  // The refresh has to take away the suffix and both colours from the existing node, not just set
  // new ones; the node count stays at 5.
  AddDevicesToTree(tree, design);
  EXPECT_EQ(node(2).Text(), QStringLiteral("2 - RTU 2"));
  EXPECT_EQ(node(2).item()->background(0).style(), Qt::NoBrush);
  EXPECT_EQ(node(2).item()->foreground(0).style(), Qt::NoBrush);
  EXPECT_EQ(tree.Nodes.Count(), 5);
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(RtuNetDesignTest, PointTagsComeFromThePointNodesInTreeOrder) {
  ui::TreeView tree(nullptr);
  design.mDevices[2].Commissioned = 1;
  // Makes the network and device nodes first, since the nodes added below name the device as their
  // parent.
  AddDevicesToTree(tree, design);
  const QString device = RtuNetNodeKey::forDevice(7, 2).encode();
  const QString ai = RtuNetNodeKey::forPointType(7, 2, 3).encode();
  tree.Nodes.Add(device, ui::Relationship::Child, ai, QStringLiteral("Analog Inputs"));
  tree.Nodes.Add(ai, ui::Relationship::Child, RtuNetNodeKey::forPoint(7, 2, 3, 1).encode(), QStringLiteral("#1, FT-1"));
  tree.Nodes.Add(ai, ui::Relationship::Child, RtuNetNodeKey::forPoint(7, 2, 3, 2).encode(), QStringLiteral("#2"));
  tree.Nodes.Add(ai, ui::Relationship::Child, RtuNetNodeKey::forPoint(7, 2, 3, 3).encode(), QStringLiteral("#3, PT-3"));
  // An export node, of kind 7, is also a child of the device; it must not be taken for a point
  // type, so the result keeps a single entry.
  tree.Nodes.Add(device, ui::Relationship::Child, RtuNetNodeKey{7, 7, 2}.encode(), QStringLiteral("Export to"));
  const PointTags tags = pointTagsOf(tree, 7, 2);
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].first, 3);
  // The point without a tag keeps its place as an empty text. Leaving it out would move PT-3 from
  // the third position to the second.
  EXPECT_EQ(tags[0].second, (QStringList{QStringLiteral("FT-1"), QString(), QStringLiteral("PT-3")}));
  EXPECT_TRUE(pointTagsOf(tree, 7, 3).empty());
}

}  // namespace
