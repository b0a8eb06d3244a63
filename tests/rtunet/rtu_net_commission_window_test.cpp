// The RTU network window's Commission tab as a person reaches it:
// Configure > I/O > "&Network Radio Module" on a simulated access point,
// then the tab's lists, their selection, commissioning, decommissioning,
// the PassThru edits and the question at the close.
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_commission.h"

#include "common/page_sheet.h"
#include "common/network_window.h"
#include "common/press.h"
#include "common/network_window_fixture.h"
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"
#include "sim_bytes.h"
#include "common/user_input.h"

#include "app/clock.h"
#include "app/program_session.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_network_state.h"
#include "shell/mdi_vantrel.h"
#include "shell/shell_services.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_refusals.h"
#include "sim_rtunet.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"
#include "views/views.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>


namespace shelltest {
namespace {


class RtuCommission : public NetworkWindowFixture {
 protected:
  void connect(const char* persona) { connectPersona(persona); }

  // Configure > I/O > "&Network Radio Module", on the Commission tab.
  frmRtuNetwork* openNetwork() { return openNetworkOn(frmRtuNetwork::kCommissionTab); }

  static bool windowOpen() {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded()) return true;
    return false;
  }

  static QStringList column(const ui::Grid& grid, int col, int rows = -1) {
    QStringList out;
    for (int r = 1; r < grid.Rows() && (rows < 0 || r <= rows); ++r) out << grid.TextMatrix(r, col);
    return out;
  }
  static std::vector<int> marked(const ui::Grid& grid) {
    std::vector<int> rows;
    for (int r = 1; r < grid.Rows(); ++r)
      if (grid.CellBackColorAt(r, 1) == ui::kColorHighlight) rows.push_back(r);
    return rows;
  }
  // A press and release on a row with Ctrl held, which adds it to the marked rows.
  static void ctrlClick(ui::Grid& grid, int row) {
    QTableWidget* table = grid.tableWidget();
    const QPoint at = table->visualRect(table->model()->index(row, 1)).center();
    const QPoint global = table->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(table->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(table->viewport(), &release);
    QCoreApplication::processEvents();
  }
  int simByte(int pointType, int devicePoint, int parameter) const {
    const QByteArray v = store->value(pointType, devicePoint, parameter);
    return v.isEmpty() ? -1 : static_cast<std::uint8_t>(v[0]);
  }

  // A network file of the access point's network saved by the program, with
  // an import from device 2 into device 3, for the window to open; with
  // `pictures`, devices 2 and 3 placed on the design's canvas.
  void saveNetworkFileWithAnImport(bool pictures = false) {
    const std::shared_ptr<clsView> view = gViews().ActiveView();
    ASSERT_TRUE(view && view->ConfigData());
    const QString folder = QFileInfo(gTemplateDbFile()).absolutePath();
    networkFile = QDir(folder).filePath(rtunet::newNetworkFileName(7, view->ConfigData()->StationName().trimmed()));
    rtunet::RtuNetDesign design = testnet::designWithAnImport();
    // Device 4 designed, without a radio yet.
    design.mDevices[4].Commissioned = 1;
    design.mDevices[4].DeviceId = -1;
    design.mDevices[4].Tag = QStringLiteral("Planned");
    rtunet::NetConfigSaveInput input;
    if (pictures) {
      input.pictures.resize(4);
      input.pictures[2] = {true, true, 600, 900};
      input.pictures[3] = {true, true, 600, 4200};
    }
    rtunet::NetConfigFile file(networkFile, gTemplateDbFile());
    rtunet::WriteNetConfig(file.connection(), design, input);
    file.copyToFile();
  }

  ui::Node deviceNode(frmRtuNetwork& f, qint16 device) const {
    return f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, device).encode());
  }

};

// The lists as each access point keeps them: its three members, and the
// three devices it hears, read when the window opens.
class RtuCommissionPersona : public RtuCommission, public ::testing::WithParamInterface<const char*> {};

TEST_P(RtuCommissionPersona, ShowsItsMembersAndTheDevicesItHears) {
  connect(GetParam());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  EXPECT_EQ(column(f->UncomList(), 1), (QStringList{"Well 7", "Tank 3", "Meter 12"}));
  EXPECT_EQ(column(f->UncomList(), 2), (QStringList{"110", "111", "112"}));
  EXPECT_EQ(column(f->ComList(), 1, 4), (QStringList{"RTU 1", "RTU 2", "RTU 3", ""}));
  EXPECT_EQ(f->ComList().Cols(), 11);
  EXPECT_EQ(f->ComList().Rows(), 26);
  // Row 1 is the access point's: no pass-through of its own, its cells shaded.
  EXPECT_EQ(column(f->ComList(), 9, 3), (QStringList{"", "Enabled", "Disabled"}));
  EXPECT_EQ(f->ComList().CellBackColorAt(1, 10), ui::kColorButtonFace);
  EXPECT_EQ(f->ComList().TextMatrix(0, 9), QStringLiteral("PassThru"));
  EXPECT_FALSE(f->cmdButton(6).Enabled());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// Row 1 is the access point itself: a click on it marks nothing, so with a
// member added and Decommission pressed it stays (it could never be given
// entry 0 again), the member goes.
TEST_P(RtuCommissionPersona, TheAccessPointIsNeverDecommissioned) {
  connect(GetParam());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  testui::clickCell(f->ComList(), 1);
  EXPECT_FALSE(rtunet::isHighlighted(f->ComList().CellBackColorAt(1, 1)));
  ctrlClick(f->ComList(), 3);
  ASSERT_TRUE(f->cmdButton(7).Enabled());
  messages->clear();
  testui::press(*f, 7);
  EXPECT_EQ(messages->texts(), QStringList{});
  EXPECT_EQ(simByte(173, 0, 14), 1);
  EXPECT_EQ(simByte(173, 2, 14), 0);
  EXPECT_EQ(column(f->ComList(), 1, 3), (QStringList{"RTU 1", "RTU 2", ""}));
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuCommissionPersona,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90"));

// Two heard devices into the first free entries, then one of them out again.
TEST_F(RtuCommission, CommissionTwoIntoFreeEntriesAndDecommissionOne) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  testui::clickCell(f->UncomList(), 1);
  ctrlClick(f->UncomList(), 3);
  EXPECT_EQ(marked(f->UncomList()), (std::vector<int>{1, 3}));
  ASSERT_TRUE(f->cmdButton(6).Enabled());
  testui::press(*f, 6);
  EXPECT_EQ(column(f->ComList(), 1, 6), (QStringList{"RTU 1", "RTU 2", "RTU 3", "Well 7", "Meter 12", ""}));
  EXPECT_EQ(column(f->UncomList(), 1), (QStringList{"Tank 3"}));
  EXPECT_EQ(simByte(173, 3, 14), 1);
  EXPECT_EQ(simByte(173, 4, 14), 1);
  EXPECT_TRUE(marked(f->UncomList()).empty());
  // The new member has no imports or exports: nothing is asked.
  testui::clickCell(f->ComList(), 4);
  ASSERT_TRUE(f->cmdButton(7).Enabled());
  testui::press(*f, 7);
  EXPECT_EQ(column(f->ComList(), 1, 5), (QStringList{"RTU 1", "RTU 2", "RTU 3", "", "Meter 12"}));
  EXPECT_TRUE(column(f->UncomList(), 1).contains(QStringLiteral("Well 7")));
  EXPECT_EQ(simByte(173, 3, 14), 0);
  EXPECT_TRUE(f->state().mComSelection.empty());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// While the commissioning waits for the access point and reads its lists,
// the tab's other commands and lists show they cannot be used; afterwards
// they are open again as before.
TEST_F(RtuCommission, TheTabsOtherCommandsAreClosedWhileItRuns) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  const std::vector<int> buttons = {6, 7, 8, 9, 10, 16};
  const auto openButtons = [&] {
    QStringList out;
    for (int b : buttons)
      if (f->cmdButton(b).widget()->isEnabled()) out << QString::number(b);
    if (f->UncomList().widget()->isEnabled()) out << QStringLiteral("UncomList");
    if (f->ComList().widget()->isEnabled()) out << QStringLiteral("ComList");
    if (f->SSTab().TabEnabled(frmRtuNetwork::kDesignTab)) out << QStringLiteral("Design tab");
    return out;
  };
  testui::clickCell(f->UncomList(), 1);
  ASSERT_TRUE(f->cmdButton(6).Enabled());
  // What the person sees at each request of the commissioning.
  std::vector<QStringList> seen;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t, const QByteArray&) { seen.push_back(openButtons()); }));
  testui::press(*f, 6);
  sim->setFaultChooser({});
  ASSERT_FALSE(seen.empty());
  for (const QStringList& open : seen) EXPECT_TRUE(open.isEmpty()) << open.join(' ').toStdString();
  // Done: Update, Discover, Auto Scan, the lists and the other tabs are open again.
  const QStringList after = openButtons();
  for (const char* again : {"8", "9", "10", "UncomList", "ComList", "Design tab"})
    EXPECT_TRUE(after.contains(QString::fromLatin1(again))) << again << ": " << after.join(' ').toStdString();
  EXPECT_EQ(column(f->ComList(), 1, 4), (QStringList{"RTU 1", "RTU 2", "RTU 3", "Well 7"}));
}

// The design follows the lists: a device commissioned gets its node in the
// tree; one decommissioned takes its node, its picture and its import's
// line with it.
TEST_F(RtuCommission, TheTreeAndTheCanvasFollowCommissioningAndDecommissioning) {
  connect("rtunet-ap-960-3.70");
  saveNetworkFileWithAnImport(true);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  rtunet::DesignCanvas& canvas = f->designCanvas();
  ASSERT_TRUE(deviceNode(*f, 2));
  ASSERT_TRUE(canvas.picture(2));
  ASSERT_TRUE(canvas.picture(3));
  const qint16 line = f->state().mImports[1].LineIndex;
  ASSERT_TRUE(canvas.line(line) && canvas.line(line)->isVisibleTo(f->canvas()));
  ASSERT_FALSE(deviceNode(*f, 5));
  messages->clear();
  // "Well 7" into the first free entry, device 5.
  testui::clickCell(f->UncomList(), 1);
  testui::press(*f, 6);
  ASSERT_EQ(f->ComList().TextMatrix(5, 1), QStringLiteral("Well 7"));
  const ui::Node added = deviceNode(*f, 5);
  ASSERT_TRUE(added);
  EXPECT_EQ(added.Text(), QStringLiteral("5 - Well 7"));
  // Its picture is that of the nodes built at the opening, not a number of no picture.
  ASSERT_NE(deviceNode(*f, 3).Image(), 0);
  EXPECT_EQ(added.Image(), deviceNode(*f, 3).Image());
  // Device 2 out, with its import.
  messages->answers.push_back(ui::Answer::Yes);
  testui::clickCell(f->ComList(), 2);
  testui::press(*f, 7);
  testwait::settle(10);
  EXPECT_TRUE(f->ComList().TextMatrix(2, 1).isEmpty());
  EXPECT_FALSE(deviceNode(*f, 2));
  EXPECT_FALSE(canvas.picture(2));
  EXPECT_TRUE(canvas.picture(3));
  EXPECT_FALSE(canvas.line(line) && canvas.line(line)->isVisibleTo(f->canvas()));
  EXPECT_TRUE(deviceNode(*f, 3));
  EXPECT_TRUE(deviceNode(*f, 5));
  EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// The PC's network file is found by the network's number and the station's
// name; one saved for another access point (its device 1 another radio) is
// asked about before its design is used, naming both, Enter and nobody
// present meaning No: Yes uses its design, No starts the access point's
// own and leaves the file as it was. The access point's own is not asked about.
TEST_F(RtuCommission, AnotherAccessPointsFileIsAskedAboutBeforeItsDesignIsUsed) {
  connect("rtunet-ap-960-3.70");
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  ASSERT_TRUE(view && view->ConfigData());
  const QString station = view->ConfigData()->StationName().trimmed();
  const qint64 own = kivsim::numberOf(store->value(173, 0, 1));
  ASSERT_GT(own, 0);
  struct Case {
    const char* what;
    bool another;
    ui::Answer answer;
  } const cases[] = {{"another's, used", true, ui::Answer::Yes},
                     {"another's, declined", true, ui::Answer::No},
                     {"its own", false, ui::Answer::Yes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rtunet::RtuNetDesign design = testnet::designWithAnImport();
    design.mDevices[1].DeviceId = static_cast<double>(c.another ? own + 500 : own);
    networkFile = testnet::saveNetworkFile(design, station, false);
    QFile saved(networkFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    messages->clear();
    if (c.another) messages->queueAnswer(c.answer);
    // Declined, a save at the opening that would replace the file is refused too.
    if (c.answer == ui::Answer::No) messages->queueAnswer(ui::Answer::No);
    frmRtuNetwork* f = openNetwork();
    ASSERT_TRUE(f);
    std::vector<ui::Message> asked;
    for (const ui::Message& m : messages->messages)
      if (m.text.contains(QStringLiteral("was saved for another access point"))) asked.push_back(m);
    bool holdsFlow = false;
    for (int e = 1; e <= f->state().exportCount(); ++e)
      holdsFlow = holdsFlow || f->state().mExports[static_cast<size_t>(e)].IoTlp == QStringLiteral("101,1,3");
    if (c.another) {
      ASSERT_EQ(asked.size(), 1u) << messages->texts().join(QLatin1Char('|')).toStdString();
      EXPECT_TRUE(asked[0].text.contains(QStringLiteral("(device ID %1); this access point is device ID %2, Kiv960.")
                                             .arg(own + 500)
                                             .arg(own)))
          << asked[0].text.toStdString();
      EXPECT_EQ(asked[0].buttons, ui::Buttons::YesNo);
      EXPECT_TRUE(asked[0].destroysData) << "Enter and nobody present mean No";
      EXPECT_EQ(holdsFlow, c.answer == ui::Answer::Yes) << "the file's design is used only on Yes";
    } else {
      EXPECT_TRUE(asked.empty());
      EXPECT_TRUE(holdsFlow);
    }
    if (c.answer == ui::Answer::No) {
      // The close's questions: no save, no replace.
      messages->answers.clear();
      messages->queueAnswer(ui::Answer::No);
      messages->queueAnswer(ui::Answer::No);
    }
    testnet::closeBox(*f);
    flushDeletes();
    ASSERT_TRUE(testnet::openNetworkWindows().empty());
    if (c.answer == ui::Answer::No) {
      ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
      EXPECT_EQ(saved.readAll(), before) << "the other access point's file is kept as it was";
    }
    messages->answers.clear();
  }
}

// Identify acts on one device: it is open while exactly one row of the two lists is marked.
TEST_F(RtuCommission, IdentifyIsOpenWithOneMarkedRowOnly) {
  connect("rtunet-ap-960-3.70");
  // The radios the access point is asked to identify.
  std::vector<quint32> asked;
  const kivsim::Device::Handler module = device->handler(190);
  device->setHandler(190, [module, &asked](const QByteArray& data) {
    if (const std::optional<quint32> id = kivsim::identifyRequestRadio(data)) asked.push_back(*id);
    return module(data);
  });
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ui::CommandButton& identify = f->cmdButton(16);
  EXPECT_FALSE(identify.Enabled());
  testui::clickCell(f->UncomList(), 1);
  EXPECT_TRUE(identify.Enabled());
  ctrlClick(f->UncomList(), 2);
  ASSERT_EQ(marked(f->UncomList()), (std::vector<int>{1, 2}));
  EXPECT_FALSE(identify.Enabled());
  // One mark taken away again: the one left is the device.
  ctrlClick(f->UncomList(), 1);
  ASSERT_EQ(marked(f->UncomList()), (std::vector<int>{2}));
  EXPECT_TRUE(identify.Enabled());
  testui::press(*f, 16);
  EXPECT_EQ(identify.Caption(), QStringLiteral("Stop Identifying"));
  testui::press(*f, 16);
  EXPECT_EQ(identify.Caption(), QStringLiteral("&Identify"));
  EXPECT_EQ(asked, (std::vector<quint32>{111, 0}));
  // Two members marked: no identify; the lists read again: none marked, none.
  testui::clickCell(f->ComList(), 2);
  EXPECT_TRUE(identify.Enabled());
  ctrlClick(f->ComList(), 3);
  EXPECT_FALSE(identify.Enabled());
  testui::press(*f, 8);
  EXPECT_TRUE(marked(f->ComList()).empty());
  EXPECT_FALSE(identify.Enabled());
}

// Each refusal of the access point is said, and what it refused is left as it was.
struct RefusalCase {
  const char* name;
  kivsim::Simulator::FaultChooser (*fault)();
  int button;
  const char* said;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RtuCommissionRefusal : public RtuCommission, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RtuCommissionRefusal, IsSaidAndLeavesTheListsAsTheyWere) {
  const RefusalCase& c = GetParam();
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  if (c.button == 6) testui::clickCell(f->UncomList(), 1);
  if (c.button == 7) testui::clickCell(f->ComList(), 3);
  sim->setFaultChooser(c.fault());
  testui::press(*f, c.button);
  EXPECT_TRUE(messages->texts().contains(QString::fromLatin1(c.said)))
      << messages->texts().join(QLatin1Char('|')).toStdString();
  // Nothing was commissioned or decommissioned.
  EXPECT_EQ(simByte(172, 0, 3), 1);
  EXPECT_EQ(simByte(173, 2, 14), 1);
  EXPECT_EQ(f->ComList().TextMatrix(2, 1), QStringLiteral("RTU 2"));
  EXPECT_EQ(f->ComList().TextMatrix(3, 1), QStringLiteral("RTU 3"));
  sim->setFaultChooser({});
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RtuCommissionRefusal,
    ::testing::Values(
        RefusalCase{"HeardStates", [] { return kivsim::refuseParameterReads(172, 3); }, 8,
                    "Read Uncommissioned Device List - FAILED."},
        RefusalCase{"CommissionIndex", [] { return kivsim::refuseParameterWrites(172, 2); }, 6,
                    "Send Commission Device Index request - FAILED."},
        RefusalCase{"MembersWholePoint", [] { return kivsim::refusePointReads(173, 1); }, 8,
                    "Read Commissioned Device List - FAILED.\r\nNot read, shown as last read: device 2."},
        RefusalCase{"DecommissionRequest", [] { return kivsim::refuseParameterWrites(173, 14); }, 7,
                    "Send Decommission Device request - FAILED."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A device with an import: the question first; its imports leave the design
// only when the access point took the request.
TEST_F(RtuCommission, ADeviceWithImportsIsAskedForAndKeepsThemUntilTheAccessPointTookIt) {
  connect("rtunet-ap-960-3.70");
  saveNetworkFileWithAnImport();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->state().mImports.size(), 2u);
  // The designed device keeps its tag and "?" on cyan until its radio is commissioned.
  EXPECT_EQ(f->ComList().TextMatrix(4, 1), QStringLiteral("Planned"));
  EXPECT_EQ(f->ComList().TextMatrix(4, 2), QStringLiteral("?"));
  EXPECT_EQ(f->ComList().CellBackColorAt(4, 1), 0x00FFFF00u);
  EXPECT_TRUE(f->ComList().TextMatrix(4, 3).isEmpty());
  ASSERT_TRUE(f->DeviceHasImports(2));
  // No: nothing is sent.
  messages->answers.push_back(ui::Answer::No);
  testui::clickCell(f->ComList(), 2);
  testui::press(*f, 7);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].title, QStringLiteral("Confirm Decommission"));
  EXPECT_EQ(messages->messages[0].text,
            QStringLiteral("All imports and exports defined for this device will be deleted.\r\nAre you sure you want to "
                           "decommission Device 2, RTU 2?"));
  EXPECT_EQ(simByte(173, 1, 14), 1);
  EXPECT_TRUE(f->DeviceHasImports(2));
  // Yes, and the access point refuses: the design keeps the import.
  messages->clear();
  sim->setFaultChooser(kivsim::refuseParameterWrites(173, 14));
  messages->answers.push_back(ui::Answer::Yes);
  testui::clickCell(f->ComList(), 2);
  testui::press(*f, 7);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Send Decommission Device request - FAILED.")));
  EXPECT_TRUE(f->DeviceHasImports(2));
  // Yes, taken: the import goes and the design is saved.
  messages->clear();
  sim->setFaultChooser({});
  messages->answers.push_back(ui::Answer::Yes);
  testui::clickCell(f->ComList(), 2);
  testui::press(*f, 7);
  EXPECT_FALSE(f->DeviceHasImports(2));
  EXPECT_EQ(simByte(173, 1, 14), 0);
  EXPECT_TRUE(f->ComList().TextMatrix(2, 1).isEmpty());
  EXPECT_FALSE(f->state().mDesignChanged);
}

// The PassThru cell's editor, the Apply button's one write, and a No at the question.
TEST_F(RtuCommission, PassThruEditsAreWrittenOnApplyAndDroppedOnNo) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->ComList().TextMatrix(2, 9), QStringLiteral("Enabled"));
  testui::clickCell(f->ComList(), 2, 9);
  ui::ComboBox& editor = f->control<ui::ComboBox>(QStringLiteral("Combo2"));
  ASSERT_TRUE(editor.Visible());
  userinput::press(editor.comboBox(), Qt::Key_Down);
  testwait::settle(10);
  EXPECT_EQ(f->ComList().TextMatrix(2, 9), QStringLiteral("Disabled"));
  ASSERT_TRUE(f->cmdButton(19).Enabled());
  testui::press(*f, 19);
  EXPECT_EQ(simByte(173, 1, 16), 0);
  EXPECT_EQ(f->ComList().TextMatrix(2, 9), QStringLiteral("Disabled"));
  EXPECT_FALSE(f->cmdButton(19).Enabled());
  // Edited again, then No when the tab changes: nothing written, the list read back.
  testui::clickCell(f->ComList(), 2, 9);
  userinput::press(editor.comboBox(), Qt::Key_Up);
  testwait::settle(10);
  ASSERT_EQ(f->ComList().TextMatrix(2, 9), QStringLiteral("Enabled"));
  messages->answers.push_back(ui::Answer::No);
  f->SSTab().setTab(frmRtuNetwork::kModuleTab);
  testwait::settle(10);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Do you want to save Commissioned List data changes?")));
  EXPECT_EQ(simByte(173, 1, 16), 0);
  EXPECT_EQ(f->ComList().TextMatrix(2, 9), QStringLiteral("Disabled"));
  EXPECT_FALSE(f->state().mComListChanged);
}

// A user whose access to the screen is read-only changes nothing on the access point.
TEST_F(RtuCommission, AReadOnlyWindowRefusesEveryWrite) {
  connect("rtunet-ap-960-3.70");
  app::session().setScreenAccess(1, 78, 99);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  testui::clickCell(f->UncomList(), 1);
  testui::press(*f, 6);
  testui::clickCell(f->ComList(), 2);
  testui::press(*f, 7);
  EXPECT_EQ(simByte(172, 0, 2), 0);
  EXPECT_EQ(simByte(172, 0, 3), 1);
  EXPECT_EQ(simByte(173, 1, 14), 1);
  EXPECT_EQ(messages->texts().count(
                QStringLiteral("This window is read-only: the access point's device lists cannot be changed.")),
            2);
}

// The question at the close of a changed design, by answer, and with the tree closing.
struct CloseCase {
  const char* name;
  std::vector<ui::Answer> answers;  // the question's, then the warm start's
  bool treeCloses;
  bool stays;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class RtuCommissionClose : public RtuCommission, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(RtuCommissionClose, AsksByAnswer) {
  const CloseCase& c = GetParam();
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  // The person places device 2 on the design: the window counts the change itself.
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  testwait::settle(10);
  testnet::dragDeviceToCanvas(*f, 7, 2, 1410, 1420);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(f->state().mDesignChanged) << "the drop is a change of the design";
  messages->clear();
  for (ui::Answer a : c.answers) messages->answers.push_back(a);
  if (c.treeCloses) shellServices().closeTreeWindow(gViews().ActiveView());
  else testnet::closeBox(*f);
  testwait::settle(10);
  ASSERT_FALSE(messages->messages.empty());
  const ui::Message& q = messages->messages[0];
  EXPECT_EQ(q.title, QStringLiteral("WARNING"));
  EXPECT_TRUE(q.text.endsWith(QStringLiteral("Do you want to Download Changes?")));
  EXPECT_EQ(q.buttons, c.treeCloses ? ui::Buttons::YesNo : ui::Buttons::YesNoCancel);
  EXPECT_EQ(windowOpen(), c.stays);
  if (c.stays) {
    EXPECT_TRUE(f->state().mDesignChanged);
    EXPECT_EQ(messages->messages.size(), c.answers.size());
    f->state().mDesignChanged = false;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RtuCommissionClose,
    ::testing::Values(CloseCase{"No", {ui::Answer::No}, false, false},
                      CloseCase{"Cancel", {ui::Answer::Cancel}, false, true},
                      CloseCase{"YesThenNoToTheWarmStart", {ui::Answer::Yes, ui::Answer::No}, false, true},
                      CloseCase{"NoWhileTheTreeCloses", {ui::Answer::No}, true, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The lists take the tab's room at every size: the heard devices' list whole,
// the members' list whole in a large window, every heading uncut, the
// buttons below them in sight; the PassThru editor lies on its cell.
TEST_F(RtuCommission, TheListsTakeTheTabsRoomAndTheEditorLiesOnItsCell) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  struct Size {
    int width, height;
    bool membersWhole;
  };
  // From 1000x700 on, the members' list shows its last column (Dev Status,
  // PassThru, MsgCnt) without a sideways scroll.
  for (const Size& size : {Size{1000, 700, true}, Size{1024, 720, true}, Size{1600, 1000, true}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    if (QWidget* sub = f->parentWidget()) sub->resize(size.width + 20, size.height + 40);
    f->resize(size.width, size.height);
    testwait::settle(30);
    QWidget* page = f->SSTab().page(frmRtuNetwork::kCommissionTab);
    const QRect room = page->rect();
    for (ui::Grid* grid : {&f->UncomList(), &f->ComList()}) {
      QTableWidget* table = grid->tableWidget();
      const QRect at(table->mapTo(page, QPoint(0, 0)), table->size());
      EXPECT_TRUE(room.contains(at)) << grid->Name().toStdString();
      // The lists go down to the buttons: most of the tab's height.
      EXPECT_GT(at.height(), room.height() * 3 / 4) << grid->Name().toStdString();
      const QFontMetrics metrics(table->font());
      for (int c = 0; c < grid->Cols(); ++c)
        EXPECT_GT(table->columnWidth(c), metrics.horizontalAdvance(grid->TextMatrix(0, c)) + 4)
            << grid->Name().toStdString() << " column " << c;
    }
    EXPECT_EQ(f->UncomList().tableWidget()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(f->ComList().tableWidget()->horizontalScrollBar()->maximum() == 0, size.membersWhole);
    // The two lists side by side, the members' the wider.
    EXPECT_GT(f->ComList().widget()->width(), f->UncomList().widget()->width());
    QWidget* update = f->cmdButton(8).widget();
    EXPECT_TRUE(room.contains(QRect(update->mapTo(page, QPoint(0, 0)), update->size())));
    EXPECT_GE(update->mapTo(page, QPoint(0, 0)).y(), f->ComList().widget()->mapTo(page, QPoint(0, 0)).y() +
                                                         f->ComList().widget()->height());
  }
  // The editor over row 2's PassThru: the cell's place and size, its text whole.
  testui::clickCell(f->ComList(), 2, 9);
  QWidget* editor = f->control<ui::ComboBox>(QStringLiteral("Combo2")).widget();
  ASSERT_TRUE(editor->isVisible());
  QTableWidget* table = f->ComList().tableWidget();
  const QRect cell = table->visualRect(table->model()->index(2, 9)).translated(table->viewport()->pos());
  // The cell and its grid line.
  EXPECT_EQ(editor->geometry(), cell.adjusted(0, 0, 1, 1));
  EXPECT_GE(editor->width(), editor->sizeHint().width());
}

// Pictures of the tab for review (written only when asked for).
TEST_F(RtuCommission, RenderOfTheCommissionTab) {
  connect("rtunet-ap-960-3.70");
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  testui::clickCell(f->UncomList(), 2);
  f->resize(1500, 700);
  testwait::settle(20);
  testui::savePagesSideBySide({f->grab()}, QStringLiteral("rtu-network-commission-online.png"));
  if (QWidget* sub = f->parentWidget()) sub->resize(1620, 1040);
  f->resize(1600, 1000);
  testwait::settle(20);
  testui::clickCell(f->ComList(), 2, 9);
  testwait::settle(20);
  testui::savePagesSideBySide({f->grab()}, QStringLiteral("rtu-network-commission-1600.png"));
  if (QWidget* sub = f->parentWidget()) sub->resize(1020, 740);
  f->resize(1000, 700);
  testwait::settle(20);
  testui::savePagesSideBySide({f->grab()}, QStringLiteral("rtu-network-commission-1000.png"));
}

}  // namespace
}  // namespace shelltest
