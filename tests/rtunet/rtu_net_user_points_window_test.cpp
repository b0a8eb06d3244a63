// The user programs and user point types of the network's devices as a
// person meets them in the RTU network window: a device node dropped on the
// Design tab makes the device's view, whose programs and owners are read
// through the access point and kept in the network file; its user point
// types are named in the tree and their definitions read when their group
// is expanded (in the pieces the device sends, or six records a request on
// the Marlix 237); the download keeps them in the file, from which the next
// opening takes them. The simulated network's faults end a read with a
// clear failure and keep nothing of it.
#include "rtunet/frm_rtu_network.h"

#include "common/press.h"
#include "common/network_window.h"
#include "common/network_window_fixture.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/feature_support.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/user_data_points.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_network_state.h"
#include "link/status_line.h"
#include "shell/mdi_vantrel.h"
#include "shell/shell_services.h"
#include "sim_bytes.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_program_site.h"
#include "sim_refusals.h"
#include "sim_rtunet_remotes.h"
#include "sim_user_data.h"
#include "ui/menu.h"
#include "ui/status_bar.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "views/views.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>
#include <QPushButton>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRegion>
#include <QLineEdit>
#include <QTreeWidget>

#include <tuple>

namespace shelltest {
namespace {

constexpr int kNetworkRadioItem = 18;
constexpr qint16 kNet = 7;

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class RtuNetUserPoints : public NetworkWindowFixture {
 protected:
  void connect(const char* persona) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    site = std::make_unique<kivsim::ProgramSite>(*device, *store, p, QString::fromLatin1(persona));
    net = kivsim::rtunetRemotes(*device);
    ASSERT_TRUE(net);
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment(QStringLiteral("/LOGIN:SUK:3846 /TCPIP:127.0.0.1:%1").arg(port))))
        << shown();
    window->show();
    testwait::settle(200);
    ASSERT_TRUE(gViews().ActiveView());
    networkFile = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                      .filePath(rtunet::newNetworkFileName(kNet, gViews().ActiveView()->ConfigData()->StationName().trimmed()));
    messages->clear();
  }

  frmRtuNetwork* openNetwork() {
    ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
    testui::choose(io, kNetworkRadioItem);
    testwait::settle(50);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded()) {
        f->SSTab().setTab(frmRtuNetwork::kDesignTab);
        if (QWidget* sub = f->parentWidget()) sub->resize(1200, 800);
        f->resize(1180, 760);
        testwait::settle(50);
        return f;
      }
    return nullptr;
  }

  static ui::Node deviceNode(frmRtuNetwork& f, qint16 n) {
    return f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(kNet, n).encode());
  }
  static ui::Node groupNode(frmRtuNetwork& f, qint16 n, qint16 pointType) {
    return f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forPointType(kNet, n, pointType).encode());
  }

  // Drags device n's node from the tree and lets it go over the canvas.
  void drop(frmRtuNetwork& f, qint16 n, int x = 1410, int y = 1420) {
    QTreeWidget* tree = f.TreeView().treeWidget();
    QWidget* viewport = tree->viewport();
    const ui::Node node = deviceNode(f, n);
    ASSERT_TRUE(node) << n;
    tree->scrollToItem(node.item());
    const QPoint from = tree->visualItemRect(node.item()).center();
    mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(viewport, QEvent::MouseMove, from + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
    const QPoint over = viewport->mapFromGlobal(f.canvas()->mapToGlobal(QPoint(x / 15, y / 15)));
    mouse(viewport, QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
    testwait::settle(50);
  }

  // The point-type node expanded again, as the person opens it.
  static void reopen(const ui::Node& group) {
    ui::Node(group).setExpanded(false);
    ui::Node(group).setExpanded(true);
    testwait::settle(20);
  }

  // A left press on a node, as the person presses "More Parameters".
  static void pressNode(ui::TreeView& tree, const ui::Node& node) {
    QTreeWidget* widget = tree.treeWidget();
    widget->scrollToItem(node.item());
    const QPoint at = widget->visualItemRect(node.item()).center();
    mouse(widget->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(widget->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    testwait::settle(20);
  }

  static QStringList childrenOf(const ui::Node& node) {
    QStringList out;
    for (ui::Node c = node.Child(); c; c = c.Next()) out << c.Text();
    return out;
  }

  // The inner requests to device n since the last clear, of one opcode.
  QList<kivsim::NetworkFrame> framesOf(int device, int opcode) const {
    QList<kivsim::NetworkFrame> out;
    for (const kivsim::NetworkFrame& fr : net->frames())
      if (fr.device == device && fr.opcode == opcode) out << fr;
    return out;
  }

  static ConfigDataStore* dataOf(frmRtuNetwork& f, qint16 n) {
    ViewAccess* view = f.CRemoteView(n);
    return view ? view->ConfigData() : nullptr;
  }
  // The parameter definitions the device's view holds of a point type.
  static qint64 definitionsOf(frmRtuNetwork& f, qint16 n, qint16 pointType) {
    ConfigDataStore* data = dataOf(f, n);
    clsUserDataPoints* points = data ? data->UserDataPoints() : nullptr;
    if (!points) return -1;
    return points->cnUdpDb()
        .scalar(QStringLiteral("SELECT count(*) FROM main.tParametersUserData WHERE PointType = ?"), {pointType})
        .toLongLong();
  }

  // Rows of the working copy of the network file: (point number, parameter) = value.
  static std::map<std::pair<int, int>, QString> rowsOf(frmRtuNetwork& f, qint16 n, int pointType) {
    std::map<std::pair<int, int>, QString> out;
    db::Statement st(f.netConfigFile()->connection(),
                     QStringLiteral("SELECT PointNumber, Parameter, Value FROM tConfigData WHERE ConfigHeaderID = ? "
                                    "AND PointType = ?"));
    st.bind({n, pointType});
    while (st.step()) out[{st.column(0).toInt(), st.column(1).toInt()}] = st.column(2).text();
    return out;
  }

  std::string shown() const { return messages->texts().join(QStringLiteral(" | ")).toStdString(); }

  // On the flagship access point: device 2 dropped on the design, the design
  // downloaded (kept in the network file) and the window closed; with
  // `forgetUserPointNames` the file then knows device 2's user point types
  // by number only, so the next opening names them from the device.
  void designWithDeviceTwo(bool forgetUserPointNames) {
    connect("rtunet-ap-960-3.70");
    frmRtuNetwork* f = openNetwork();
    ASSERT_TRUE(f) << shown();
    drop(*f, 2);
    ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << shown();
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(*f, 12);
    testwait::settle(50);
    ASSERT_TRUE(testnet::closes(*f));
    flushDeletes();
    if (!forgetUserPointNames) return;
    db::Connection cn(networkFile);
    cn.execute(QStringLiteral("DELETE FROM tConfigData WHERE ConfigHeaderID = 2 AND PointType = 21"));
  }

  kivsim::RtuNetRemotes* net = nullptr;
};

struct Reach {
  const char* persona;
  qint16 device;
  std::vector<std::pair<qint16, const char*>> groups;  // user point type, caption
  std::map<int, int> owners;                           // point type: program slot
  qint16 widest;                                       // the point type of the most parameters
  int widestCount;
  QList<QByteArray> widestRequests;  // the inner data of its definition requests
};

void PrintTo(const Reach& r, std::ostream* os) { *os << r.persona << ", device " << r.device; }

class RtuNetUserPointsReach : public RtuNetUserPoints, public ::testing::WithParamInterface<Reach> {};

// On each access point a device behind it is dropped: its programs and owners
// are read and kept in the file, its user point types named in the tree, the
// definitions of one read when its group opens ("More Parameters" then names
// its parameters), and the download keeps the user point types in the file.
TEST_P(RtuNetUserPointsReach, ADroppedDeviceLearnsItsProgramsAndUserPointTypes) {
  const Reach& c = GetParam();
  connect(c.persona);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  net->clearFrames();
  drop(*f, c.device);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(c.device)) << shown();
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();

  // The programs in use (slots 0 and 1 of four) and their names in one read each.
  const QList<kivsim::NetworkFrame> lists = framesOf(c.device, 180);
  const QByteArray inUse = QByteArray::fromHex("045e00065e01065e02065e0306");
  const QByteArray names = QByteArray::fromHex("065e00005e01005e00015e01015e00025e0102");
  const auto sent = [&lists](const QByteArray& data) {
    return std::any_of(lists.begin(), lists.end(), [&](const kivsim::NetworkFrame& fr) { return fr.data == data; });
  };
  EXPECT_TRUE(sent(inUse)) << "94.6 of every slot in one read";
  EXPECT_TRUE(sent(names)) << "94.0 to 94.2 of slots 0 and 1 in one read";
  ConfigDataStore* data = dataOf(*f, c.device);
  ASSERT_TRUE(data);
  EXPECT_EQ(supported(data->as<UserProgramNames>()).UserProgramName(0), QStringLiteral("Well Optimizer"));
  EXPECT_EQ(supported(data->as<UserProgramNames>()).UserProgramName(1), QStringLiteral("Tank Gauging"));
  EXPECT_EQ(supported(data->as<UserProgramNames>()).UserProgramName(2), QString());
  for (int pt = 0; pt < 256; ++pt)
    EXPECT_EQ(supported(data->as<UserDisplayTables>()).KivPointTypeType(pt), c.owners.count(pt) ? c.owners.at(pt) : 255)
        << pt;
  // Kept in the file: every slot, the in-use mark worked out for each.
  const auto programs = rowsOf(*f, c.device, 94);
  EXPECT_EQ(programs.size(), 16u);
  EXPECT_EQ(programs.at({0, 0}), QStringLiteral("Well Optimizer"));
  EXPECT_EQ(programs.at({1, 6}), QStringLiteral("1"));
  EXPECT_EQ(programs.at({2, 6}), QStringLiteral("0"));
  EXPECT_EQ(programs.at({3, 0}), QString());

  // The user point types named in the tree, before the folders.
  QStringList groups = childrenOf(deviceNode(*f, c.device));
  QStringList expected;
  for (const auto& [pt, caption] : c.groups) {
    expected << QString::fromLatin1(caption);
    EXPECT_TRUE(groupNode(*f, c.device, pt)) << pt;
  }
  expected << QStringLiteral("Export to") << QStringLiteral("Import from");
  EXPECT_EQ(groups.mid(groups.size() - expected.size()), expected);

  // Opening the widest one reads its definitions.
  net->clearFrames();
  const ui::Node group = groupNode(*f, c.device, c.widest);
  ASSERT_TRUE(group);
  reopen(group);
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  QList<QByteArray> asked;
  for (const kivsim::NetworkFrame& fr : framesOf(c.device, c.device == 3 ? 123 : 100)) asked << fr.data;
  EXPECT_EQ(asked, c.widestRequests);
  EXPECT_EQ(definitionsOf(*f, c.device, c.widest), c.widestCount);
  // Every stored definition's row holds the device number.
  {
    clsUserDataPoints* points = dataOf(*f, c.device)->UserDataPoints();
    EXPECT_EQ(points->cnUdpDb()
                  .scalar(QStringLiteral("SELECT count(*) FROM main.tParametersUserData WHERE PointType = ? AND row = ?"),
                          {c.widest, c.device})
                  .toLongLong(),
              c.widestCount);
  }
  const ui::Node point = group.Child();
  ASSERT_TRUE(point);
  const ui::Node more = point.Child();
  ASSERT_TRUE(more);
  EXPECT_EQ(more.Text(), QStringLiteral("More Parameters"));
  pressNode(f->TreeView(), more);
  const QStringList parameters = childrenOf(more);
  ASSERT_FALSE(parameters.isEmpty()) << shown();
  EXPECT_TRUE(parameters.join(QLatin1Char('|')).contains(QStringLiteral("Value 2"))) << parameters.join(QLatin1Char('|')).toStdString();

  // The download keeps the user point types the view holds in the file.
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 12);
  testwait::settle(50);
  const auto types = rowsOf(*f, c.device, 21);
  for (const auto& [pt, caption] : c.groups) {
    ASSERT_TRUE(types.count({pt, 0})) << pt << " " << shown();
    EXPECT_EQ(types.at({pt, 0}), QString::fromLatin1(caption));
    EXPECT_EQ(types.at({pt, 1}), QStringLiteral("0"));
    EXPECT_EQ(types.at({pt, 3}), QString::number(c.owners.at(pt)));
  }
  EXPECT_EQ(types.at({c.widest, 2}), QString::number(c.widestCount));
}

// A flagship definition of point type 60 (two parameters) shaped as a case needs.
QByteArray definition60(int headerPointType, bool unknownRecord) {
  QByteArray head(13, '\0');
  head[8] = static_cast<char>(headerPointType);
  head[9] = 2;
  QByteArray block = kivsim::UserData::entry(1, head) + kivsim::UserData::entry(2, QByteArray("\x07\x04", 2)) +
                     kivsim::UserData::entry(3, QByteArray(2, '\0'));
  if (unknownRecord) block += kivsim::UserData::entry(9, QByteArray("extra", 5));
  return block + kivsim::UserData::entry(4, kivsim::UserData::textEntries({"Plunger Cycle", "Speed", "Mode"})) +
         kivsim::UserData::entry(5, kivsim::UserData::textEntries({"PLCYC", "SPD", "MODE"}));
}

// Each fault of the network while a flagship group opens: the read ends
// with its failure, nothing of it kept, and the group can be opened again;
// a record of a kind the reader does not know is passed over.
TEST_F(RtuNetUserPoints, AFlagshipDefinitionThatFailsKeepsNothing) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  drop(*f, 2);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << shown();
  kivsim::UserData* user = net->userData(2);
  ASSERT_TRUE(user);
  const QString firstFailed = QStringLiteral("Read User Data parameter definition for Point Type 60 - FAILED.");
  const QString laterFailed = QStringLiteral("Read User Point Definition FAILED.");
  using Fault = kivsim::UserData::PieceFault;
  struct Case {
    const char* what;
    Fault fault;
    int at;
    QByteArray definition;  // empty: the device's own
    QStringList said;
    qint64 stored;
  };
  const Case cases[] = {
      {"the first piece refused", Fault::Refused, 0, {}, {firstFailed}, 0},
      {"a later piece refused", Fault::Refused, 2, {}, {laterFailed}, 0},
      {"a later piece without bytes", Fault::Empty, 1, {}, {laterFailed}, 0},
      {"a piece past the block's total", Fault::PastTotal, 3, {}, {laterFailed}, 0},
      {"a header of another point type", Fault::None, -1, definition60(61, false), {}, 0},
      {"a record of an unknown kind", Fault::None, -1, definition60(60, true), {}, 2},
  };
  const ui::Node group = groupNode(*f, 2, 60);
  ASSERT_TRUE(group);
  for (const Case& c : cases) {
    messages->clear();
    user->faultDefinitionPiece(c.at, c.fault);
    if (!c.definition.isEmpty()) user->setDefinition(60, c.definition);
    reopen(group);
    EXPECT_EQ(messages->texts(), c.said) << c.what;
    EXPECT_EQ(definitionsOf(*f, 2, 60), c.stored) << c.what;
    EXPECT_EQ(group.Child().Children() > 0, c.stored > 0) << c.what;
  }
  user->faultDefinitionPiece(-1, Fault::None);
}

// A Marlix 237 group whose second request fails keeps none of the first six
// definitions, and the next opening reads them all again.
TEST_F(RtuNetUserPoints, ASmallSeriesReadThatFailsPartWayKeepsNothing) {
  connect("rtunet-ap-237-1.90");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  drop(*f, 3);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(3)) << shown();
  const ui::Node group = groupNode(*f, 3, 25);
  ASSERT_TRUE(group);
  messages->clear();
  net->clearFrames();
  net->failRequest = 2;
  reopen(group);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Read User Data parameter definition for Point Type 25 - FAILED.")});
  EXPECT_EQ(framesOf(3, 123).size(), 2);
  EXPECT_EQ(definitionsOf(*f, 3, 25), 0);
  messages->clear();
  reopen(group);
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  EXPECT_EQ(definitionsOf(*f, 3, 25), 14);
}

// The owners of the flagship's point types in one request: a count that
// would run past point type 255 is said and sets no owner; the programs are
// still kept in the file.
TEST_F(RtuNetUserPoints, AnOwnerCountPastTheLastPointTypeSetsNoOwner) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  kivsim::UserData* user = net->userData(2);
  ASSERT_TRUE(user);
  user->setPointTypeKindCount(197);
  net->clearFrames();
  drop(*f, 2);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << shown();
  const QList<kivsim::NetworkFrame> asked = framesOf(2, 100);
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked.first().data, QByteArray::fromHex("0b3cc4")) << "kind 11 from 60, 196 point types";
  ASSERT_EQ(messages->texts().size(), 1) << shown();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("frmRtuNetwork:UserProgramParametersGet Error "))) << shown();
  ConfigDataStore* data = dataOf(*f, 2);
  ASSERT_TRUE(data);
  for (int pt = 60; pt < 256; ++pt) EXPECT_EQ(supported(data->as<UserDisplayTables>()).KivPointTypeType(pt), 255) << pt;
  EXPECT_EQ(rowsOf(*f, 2, 94).size(), 16u);
  // Without its owners a program's point types are unknown: its definitions
  // are still read, and nothing of it goes into the user program database.
  messages->clear();
  reopen(groupNode(*f, 2, 60));
  EXPECT_EQ(definitionsOf(*f, 2, 60), 40) << shown();
  db::Connection cn(QDir(folder).filePath(QStringLiteral("kiv_user_program.mdb")));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tUserProgram WHERE Name IN ('Well Optimizer', 'Tank Gauging')"))
                .toLongLong(),
            0);
}

// Kept in the file, the programs and owners come back from it when the
// window opens again: no program read goes to the device, and rows of the
// file that name no slot or no owner are named and passed over.
TEST_F(RtuNetUserPoints, TheNextOpeningTakesProgramsAndOwnersFromTheFile) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  drop(*f, 2);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << shown();
  reopen(groupNode(*f, 2, 60));
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 12);
  testwait::settle(50);
  ASSERT_TRUE(testnet::closes(*f));
  flushDeletes();
  {
    db::Connection cn(networkFile);
    ASSERT_GE(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData WHERE ConfigHeaderID = 2 AND PointType = 21"))
                  .toLongLong(),
              12);
    // Slot 9 of a device of four, an owner that is no byte, a point type past 255.
    for (const auto& [pt, point, parameter, value] :
         std::vector<std::tuple<int, int, int, const char*>>{{94, 9, 0, "Ghost"}, {21, 70, 3, "300"}, {21, 300, 3, "1"}})
      cn.execute(QStringLiteral("INSERT OR REPLACE INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, "
                                "Value) VALUES (2, ?, ?, ?, ?)"),
                 {pt, point, parameter, QString::fromLatin1(value)});
  }
  messages->clear();
  net->clearFrames();
  f = openNetwork();
  ASSERT_TRUE(f) << shown();
  for (const kivsim::NetworkFrame& fr : framesOf(2, 180))
    EXPECT_FALSE(fr.data.size() > 1 && static_cast<std::uint8_t>(fr.data[1]) == 94) << "no program read";
  const QString said = messages->texts().join(QLatin1Char('|'));
  EXPECT_TRUE(said.contains(QStringLiteral("Point Number 9, Parameter 0"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Point Type 70, Parameter 3 = \"300\""))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Point Type 300, Parameter 3 = \"1\""))) << said.toStdString();
  ConfigDataStore* data = dataOf(*f, 2);
  ASSERT_TRUE(data);
  EXPECT_EQ(supported(data->as<UserProgramNames>()).UserProgramName(1), QStringLiteral("Tank Gauging"));
  EXPECT_EQ(supported(data->as<UserProgramTable>()).UserProgramVersion(0), QStringLiteral("2.10"));
  const UserDisplayTables& owners = supported(data->as<UserDisplayTables>());
  EXPECT_EQ(owners.KivPointTypeType(60), 0);
  EXPECT_EQ(owners.KivPointTypeType(61), 0);
  EXPECT_EQ(owners.KivPointTypeType(70), 255) << "its row in the file names no owner";
  EXPECT_EQ(owners.KivPointTypeType(62), 1);
  // The definitions read before came back from the user program database.
  EXPECT_EQ(definitionsOf(*f, 2, 60), 40);
}

// An owner row of the file that is skipped leaves its point type's owner
// unknown, and with it the program's list of point types by which the user
// program database finds the program: nothing is kept there from that
// device (a row of the program with a wrong list would stay for good),
// while its user point types are still named and read from the device.
TEST_F(RtuNetUserPoints, AFileWithAnUnknownOwnerKeepsNothingInTheProgramDatabase) {
  designWithDeviceTwo(false);
  if (HasFatalFailure()) return;
  frmRtuNetwork* f = nullptr;
  const QString programDb = QDir(folder).filePath(QStringLiteral("kiv_user_program.mdb"));
  const auto programRows = [&programDb]() {
    db::Connection cn(programDb);
    return cn.scalar(QStringLiteral("SELECT count(*) FROM tUserProgram")).toLongLong();
  };
  const qint64 kept = programRows();
  ASSERT_GE(kept, 2) << "both programs were kept when the device was dropped";
  const struct {
    const char* value;
    const char* said;
  } cases[] = {{"abc", "Point Type 60, Parameter 3 = \"abc\""},
               {"300", "Point Type 60, Parameter 3 = \"300\""},
               {"-1", "Point Type 60, Parameter 3 = \"-1\""}};
  for (const auto& c : cases) {
    {
      db::Connection cn(networkFile);
      cn.execute(QStringLiteral("UPDATE tConfigData SET Value = ? WHERE ConfigHeaderID = 2 AND PointType = 21 AND "
                                "PointNumber = 60 AND Parameter = 3"),
                 {QString::fromLatin1(c.value)});
    }
    messages->clear();
    f = openNetwork();
    ASSERT_TRUE(f) << shown();
    EXPECT_TRUE(messages->texts().join(QLatin1Char('|')).contains(QString::fromLatin1(c.said))) << c.value << shown();
    messages->clear();
    const ui::Node group = groupNode(*f, 2, 61);
    ASSERT_TRUE(group) << c.value;
    reopen(group);
    EXPECT_TRUE(messages->texts().isEmpty()) << c.value << shown();
    EXPECT_EQ(definitionsOf(*f, 2, 61), 40) << c.value << ": read from the device";
    EXPECT_EQ(programRows(), kept) << c.value;
    messages->queueAnswer(ui::Answer::No);
    ASSERT_TRUE(testnet::closes(*f));
    flushDeletes();
  }
}

QList<QByteArray> piecesOf(int pointType, std::initializer_list<quint32> offsets) {
  QList<QByteArray> out;
  for (quint32 o : offsets) {
    QByteArray d;
    d.append('\x02');
    d.append(static_cast<char>(pointType));
    for (int b = 0; b < 4; ++b) d.append(static_cast<char>((o >> (8 * b)) & 0xFF));
    out << d;
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    AccessPoints, RtuNetUserPointsReach,
    ::testing::Values(
        // A block of 40 parameters (19 + 46 + 46 + 414 + 205 bytes) in pieces of 231.
        Reach{"rtunet-ap-960-3.70", 2, {{60, "Plunger Cycle"}, {61, "Plunger Timers"}, {62, "Tank Levels"}},
              {{60, 0}, {61, 0}, {62, 1}}, 60, 40, piecesOf(60, {0, 231, 462, 693})},
        // 14 parameters: 6, 6 and 2 records from parameters 0, 6 and 12.
        Reach{"rtunet-ap-237-1.90", 3, {{22, "Well Test"}, {25, "Tank Strapping"}, {180, "Well Alarms"}},
              {{22, 0}, {25, 1}, {180, 0}}, 25, 14,
              {QByteArray::fromHex("030006"), QByteArray::fromHex("030606"), QByteArray::fromHex("030c02")}}),
    [](const auto& info) { return std::string(info.param.device == 2 ? "Flagship" : "Marlix237"); });

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The pieces of a definition block are the device's to choose: at each size
// one request a piece, each at the offset the pieces before it reached.
TEST_F(RtuNetUserPoints, TheBlockIsAskedForInThePiecesTheDeviceSends) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  drop(*f, 2);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << shown();
  kivsim::UserData* user = net->userData(2);
  ASSERT_TRUE(user);
  // The three blocks are 730, 731 and 728 bytes (their descriptions differ in length).
  const struct {
    qint16 pointType;
    int piece;
    quint32 total;
  } cases[] = {{60, 231, 730}, {61, 100, 731}, {62, 17, 728}};
  for (const auto& c : cases) {
    user->setChunkSize(c.piece);
    net->clearFrames();
    reopen(groupNode(*f, 2, c.pointType));
    EXPECT_TRUE(messages->texts().isEmpty()) << shown();
    QList<quint32> offsets;
    for (const kivsim::NetworkFrame& fr : framesOf(2, 100)) {
      ASSERT_EQ(fr.data.size(), 6);
      offsets << (static_cast<std::uint8_t>(fr.data[2]) | (static_cast<std::uint8_t>(fr.data[3]) << 8));
    }
    QList<quint32> expected;
    for (quint32 o = 0; o < c.total; o += static_cast<quint32>(c.piece)) expected << o;
    EXPECT_EQ(offsets, expected) << c.pointType;
    EXPECT_EQ(definitionsOf(*f, 2, c.pointType), 40) << c.pointType;
  }
}

// What the user program database keeps of a program is taken only for the
// very program: the same type, name, version, date and point types, the
// list of point types as a whole text. Otherwise the device is asked.
struct Cached {
  const char* what;
  int kivType;
  const char* version;
  const char* date;
  const char* pointTypes;
  bool taken;
};

class RtuNetUserPointsCache : public RtuNetUserPoints, public ::testing::WithParamInterface<Cached> {};

void PrintTo(const Cached& c, std::ostream* os) { *os << c.what; }

TEST_P(RtuNetUserPointsCache, OnlyTheVeryProgramIsTakenFromTheDatabase) {
  const Cached& c = GetParam();
  connect("rtunet-ap-960-3.70");
  {
    db::Connection cn(QDir(folder).filePath(QStringLiteral("kiv_user_program.mdb")));
    cn.execute(QStringLiteral("INSERT INTO tUserProgram (UserProgramId, KivType, Name, Version, Date, PointType) "
                              "VALUES (41, ?, 'Well Optimizer', ?, ?, ?)"),
               {c.kivType, QString::fromLatin1(c.version), QString::fromLatin1(c.date), QString::fromLatin1(c.pointTypes)});
    cn.execute(QStringLiteral("INSERT INTO tPointTypesUserData (PointTypeId, UserProgramId, PointType, NumParameters, "
                              "Description) VALUES (7, 41, 60, 2, 'Cached Cycle')"));
    for (int p = 0; p < 2; ++p)
      cn.execute(QStringLiteral("INSERT INTO tParametersUserData (PointTypeId, Parameter, Name, Abbrev, Access, DataType, "
                                "Length) VALUES (7, ?, ?, 'C', 'R/W', 'FL', 4)"),
                 {p, QStringLiteral("Cached %1").arg(p)});
  }
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  net->clearFrames();
  drop(*f, 2);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << shown();
  const ui::Node group = groupNode(*f, 2, 60);
  ASSERT_TRUE(group);
  bool askedFor60 = false;
  for (const kivsim::NetworkFrame& fr : framesOf(2, 100))
    askedFor60 = askedFor60 || (fr.data.size() > 1 && fr.data[0] == 2 && fr.data[1] == 60);
  EXPECT_EQ(group.Text(), c.taken ? QStringLiteral("Cached Cycle") : QStringLiteral("Plunger Cycle"));
  EXPECT_EQ(askedFor60, !c.taken);
  EXPECT_EQ(definitionsOf(*f, 2, 60), c.taken ? 2 : 0);
  ConfigDataStore* data = dataOf(*f, 2);
  ASSERT_TRUE(data);
  // A program not found is kept as a row of its own when its point types are read from the device.
  EXPECT_EQ(supported(data->as<UserProgramTable>()).UserProgramId(0) == 41, c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RtuNetUserPointsCache,
    ::testing::Values(Cached{"the very program", 6, "2.10", "03/11/2026", "60 61", true},
                      Cached{"another device type", 15, "2.10", "03/11/2026", "60 61", false},
                      Cached{"another version", 6, "2.1", "03/11/2026", "60 61", false},
                      Cached{"another date", 6, "2.10", "03/11/2025", "60 61", false},
                      Cached{"its point types in another order", 6, "2.10", "03/11/2026", "61 60", false},
                      Cached{"one blank more", 6, "2.10", "03/11/2026", "60  61", false},
                      Cached{"one point type more", 6, "2.10", "03/11/2026", "60 61 62", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// Two devices dropped in turn: only the current one carries its user data
// points, and a group of the other opened afterwards reads its definitions
// into a set of its own again, its point type an entry of its own.
TEST_F(RtuNetUserPoints, EachDeviceReadsIntoItsOwnViewWhenItIsCurrent) {
  // (Device 3's communication has failed on the Kiv960 access point.)
  connect("rtunet-ap-960l-1.50");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  drop(*f, 2);
  drop(*f, 3, 6000, 1400);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << shown();
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(3)) << shown();
  EXPECT_EQ(f->remoteDevice(), 3);
  ASSERT_TRUE(f->state().mRemoteViews[2]);
  EXPECT_EQ(f->state().mRemoteViews[2]->ConfigData()->UserDataPoints(), nullptr) << "device 2's set was let go";
  EXPECT_TRUE(groupNode(*f, 3, 25)) << "device 3's user point types are in the tree";
  messages->clear();
  net->clearFrames();
  reopen(groupNode(*f, 2, 61));
  EXPECT_TRUE(messages->texts().isEmpty()) << shown();
  EXPECT_EQ(f->remoteDevice(), 2);
  EXPECT_EQ(framesOf(2, 100).size(), 4);
  EXPECT_EQ(framesOf(3, 123).size(), 0);
  EXPECT_EQ(definitionsOf(*f, 2, 61), 40);
  clsUserDataPoints* points = dataOf(*f, 2)->UserDataPoints();
  int entries = 0;
  for (const auto& p : *points) entries += p && p->PointType == 61 ? 1 : 0;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(points->cnUdpDb()
                .scalar(QStringLiteral("SELECT count(*) FROM main.tParametersUserData WHERE PointType = 61 AND UdpIndex = 0"))
                .toLongLong(),
            0)
      << "never stored under entry 0";
}

// The opening never waits on a device that cannot answer: one the access
// point lists without a radio is not asked at all, one that is silent is
// waited for once, named in one message, and not asked again; the window
// is up either way with the device's node and picture.
struct Unanswering {
  const char* name;
  bool radio;   // the access point lists device 2 in use
  bool silent;  // device 2 answers nothing
};
void PrintTo(const Unanswering& c, std::ostream* os) { *os << c.name; }

class RtuNetUserPointsOpening : public RtuNetUserPoints, public ::testing::WithParamInterface<Unanswering> {};

TEST_P(RtuNetUserPointsOpening, NeverWaitsOnADeviceThatCannotAnswer) {
  const Unanswering& c = GetParam();
  designWithDeviceTwo(true);
  if (HasFatalFailure()) return;
  store->setValue(173, 1, 14, kivsim::numberBytes(c.radio ? 1 : 0, 1));
  net->clearFaults();
  if (c.silent) net->silent.insert(2);
  net->clearFrames();
  messages->clear();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown();
  // The frames to device 2: one request's, its retries alike.
  int toTwo = 0;
  QSet<QByteArray> requests;
  for (const kivsim::NetworkFrame& fr : net->frames())
    if (fr.device == 2) {
      ++toTwo;
      requests.insert(QByteArray::number(fr.opcode) + ':' + fr.data);
    }
  const QString said = messages->texts().join(QLatin1Char('|'));
  if (!c.radio) {
    EXPECT_EQ(toTwo, 0) << "a device without a radio is not asked";
    EXPECT_FALSE(said.contains(QStringLiteral("2 - RTU 2"))) << said.toStdString();
  } else {
    EXPECT_GE(toTwo, 1);
    EXPECT_EQ(requests.size(), 1) << "a silent device is waited for once";
    EXPECT_EQ(messages->texts().filter(QStringLiteral("2 - RTU 2 did not answer while the window opened")).size(), 1)
        << said.toStdString();
    // The access point answers: the line stays ON-LINE, the status line
    // names no request any more, and the network window is in front.
    testwait::settle(20);
    EXPECT_EQ(ui::statusBar().panelPicture(KivReadWriteSupport::kIndicatorPanel), ui::kPictureOnLine);
    EXPECT_EQ(ui::statusBar().panelText(KivReadWriteSupport::kStatusPanel), QString());
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(sub && sub->mdiArea());
    EXPECT_EQ(sub->mdiArea()->activeSubWindow(), sub) << "the network window stays in front";
    // Afterwards Update and the scan's ticks pass it by, saying so once at most.
    f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
    testwait::settle(20);
    net->clearFrames();
    messages->clear();
    testui::press(*f, 8);
    testwait::settle(20);
    testui::press(*f, 9);
    testwait::settle(1500);
    testui::press(*f, 9);
    testwait::settle(50);
    int askedAfter = 0;
    for (const kivsim::NetworkFrame& fr : net->frames())
      if (fr.device == 2) ++askedAfter;
    EXPECT_EQ(askedAfter, 0) << "a device silent at the opening is not waited for again";
    EXPECT_LE(messages->texts().filter(QStringLiteral("Device 2 - RTU 2 did not answer while the window opened and is "
                                                      "not asked again")).size(),
              1)
        << messages->texts().join(QLatin1Char('|')).toStdString();
  }
  EXPECT_TRUE(deviceNode(*f, 2)) << "its node is there";
  EXPECT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << "its picture is placed";
  EXPECT_TRUE(testnet::closes(*f));
  flushDeletes();
  EXPECT_TRUE(testnet::openNetworkWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, RtuNetUserPointsOpening,
                         ::testing::Values(Unanswering{"WithoutARadio", false, false},
                                           Unanswering{"Silent", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The opening's waits show the device waited for, and its Cancel ends them:
// the device is not asked again after it, and the window opens.
TEST_F(RtuNetUserPoints, TheOpeningsCancelEndsItsWaits) {
  designWithDeviceTwo(true);
  if (HasFatalFailure()) return;
  frmRtuNetwork* f = nullptr;
  net->clearFrames();
  messages->clear();
  // The person presses the panel's Cancel while the first wait names its device.
  QString named;
  QStringList covered;
  bool cancelled = false;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray&) {
    if (opcode != 205 || cancelled) return;
    for (frmRtuNetwork* w : testnet::openNetworkWindows()) {
      QWidget* panel = w->progressPanel();
      auto* label = panel ? panel->findChild<QLabel*>(QStringLiteral("lbProgress")) : nullptr;
      auto* cancel = panel ? panel->findChild<QPushButton*>(QStringLiteral("cmdProgressCancel")) : nullptr;
      if (!label || !cancel || !cancel->isVisible()) continue;  // as the person sees it
      named = label->text();
      // The panel covers none of the fields and buttons of the tab it is on.
      QWidget* page = w->SSTab().page(w->SSTab().Tab());
      const QRect at(panel->mapTo(page, QPoint(0, 0)), panel->size());
      for (QWidget* field : page->findChildren<QWidget*>()) {
        if (!field->isVisible() || panel->isAncestorOf(field) || field == panel) continue;
        if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QAbstractButton*>(field) &&
            !qobject_cast<QComboBox*>(field) && !qobject_cast<QAbstractItemView*>(field))
          continue;
        // What of the field is in sight (a scrolled area clips the rest).
        const QRegion seen = field->visibleRegion().translated(field->mapTo(page, QPoint(0, 0)));
        if (seen.intersects(at))
          covered << field->objectName() + QLatin1Char(' ') + field->property("text").toString();
      }
      cancelled = true;
      QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
    }
  }));
  f = openNetwork();
  sim->setFaultChooser({});
  ASSERT_TRUE(f) << shown();
  ASSERT_TRUE(cancelled) << "no wait showed its Cancel";
  EXPECT_TRUE(named.startsWith(QStringLiteral("Waiting for device 2 - RTU 2"))) << named.toStdString();
  EXPECT_TRUE(covered.isEmpty()) << covered.join(QStringLiteral(" | ")).toStdString();
  QSet<QByteArray> requests;
  for (const kivsim::NetworkFrame& fr : net->frames())
    if (fr.device == 2) requests.insert(QByteArray::number(fr.opcode) + ':' + fr.data);
  EXPECT_EQ(requests.size(), 1) << "nothing is asked after the Cancel";
  EXPECT_FALSE(f->progressPanel() && f->progressPanel()->isVisible()) << "the panel goes with the opening";
  testnet::closeBox(*f);
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
