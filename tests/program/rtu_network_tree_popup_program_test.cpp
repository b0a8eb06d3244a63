// The design tree's popup at work in the running program, on
// "rtunet-ap-960-3.70" with a design kept on the PC: which items it offers
// and opens by node and access, the two re-downloads with their questions
// (refused while changes wait, nothing changed on a No, only the chosen
// device cleared and written again), "Refresh Tags" showing what the device
// holds now, "Refresh Device Tree" keeping the selection or, when the device
// does not answer, leaving the tree as it was; a read-only window removes
// nothing; a render of the popup over a device node.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTreeWidget>

#include "app/program_session.h"
#include "common/network_window.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "common/user_input.h"
#include "db/connection.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_routing.h"
#include "ui/menu.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr qint16 kNet = 7;
constexpr qint16 kInputs = 103;
constexpr int kFirstSeparator = 4;
constexpr int kRefreshDeviceTree = 5;
constexpr int kRefreshTags = 6;
constexpr int kSecondSeparator = 7;
constexpr int kDownloadAll = 8;
constexpr int kDownloadDevice = 9;

const QString kPending = QStringLiteral("You must first download pending changes then try again.");
const QString kAllQuestion = QStringLiteral(
    "ALL Imports and Exports defined in ALL devices will be cleared and re-downloaded.\r\n\r\nDo you want to continue?");
const QString kDeviceQuestion = QStringLiteral(
    "Imports and Exports defined in the selected device will be cleared and re-downloaded.\r\n\r\nDo you want to "
    "continue?");
const QString kWarmStart =
    QStringLiteral("Output values may change due to a Warm Start after the configuration is downloaded.\r\nTake "
                   "appropriate action to prevent impact to field devices.\r\n\r\nDo you want to continue?");

class RtuNetworkTreePopupProgram : public PersonaProgramTest {
 protected:
  frmRtuNetwork* openNetwork() {
    frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
    if (!f) return nullptr;
    f->SSTab().setTab(frmRtuNetwork::kDesignTab);
    settle(50);
    return f;
  }

  // The station's design as the program saves one: device 1 exports a value
  // device 2 imports and device 2 one that device 1 imports, nothing yet
  // downloaded; device 2's picture is on the canvas.
  static QString saveDesign(const QString& station, bool withEntries = true) {
    rtunet::RtuNetDesign d = testnet::designOfThreeDevices(kNet);
    if (withEntries) {
      testnet::addImport(d, testnet::addExport(d, 1, "98,1,1", "AP FLOW"), 2);
      testnet::addImport(d, testnet::addExport(d, 2, "98,1,43", "RTU2 TOTAL"), 1);
    }
    return testnet::saveNetworkFile(d, station, true);
  }

  // Connects to `persona`, saves the design above as its network file and
  // opens the window on it; null when the connection fails (said in shown()).
  frmRtuNetwork* openSavedDesign(const char* persona, bool withEntries = true, const QStringList& more = {}) {
    const std::shared_ptr<clsView> online = connectTo(persona, more);
    if (!online) return nullptr;
    saveDesign(online->ConfigData()->StationName().trimmed(), withEntries);
    return openNetwork();
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

  static ui::Node node(frmRtuNetwork& f, const rtunet::RtuNetNodeKey& key) {
    return f.TreeView().Nodes.find(key.encode());
  }
  static ui::Node deviceNode(frmRtuNetwork& f, qint16 n) { return node(f, rtunet::RtuNetNodeKey::forDevice(kNet, n)); }

  // A right-button press and release on the node, as a person's right-click.
  static void rightClick(frmRtuNetwork& f, const ui::Node& n) {
    QTreeWidget* widget = f.TreeView().treeWidget();
    widget->scrollToItem(n.item());
    const QPoint at = widget->visualItemRect(n.item()).center();
    const QPoint global = widget->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &release);
    settle(20);
  }

  ui::Menu& popup() { return window->menu(QStringLiteral("mnuPopupMenuRtuNetTree")); }

  // Right-clicks the node and chooses the popup's item, as a person does.
  void chooseOn(frmRtuNetwork& f, const ui::Node& n, int item) {
    rightClick(f, n);
    ASSERT_TRUE(popup().qmenu()->isVisible()) << "no popup over the node";
    testui::choose(popup(), item);
    popup().qmenu()->hide();
    settle(50);
  }

  // The simulator's log lines so far.
  QStringList simulatorSaid() {
    said += QString::fromLocal8Bit(simulator.readAllStandardOutput());
    return said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // The design downloaded once, so that no change waits.
  void downloadEverything(frmRtuNetwork& f) {
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, 12);
    settle(100);
    messages->answers.clear();
    ASSERT_EQ(messages->texts(), (QStringList{kWarmStart, QStringLiteral("Download COMPLETED.")})) << shown().toStdString();
    ASSERT_FALSE(f.cmdButton(12).Enabled());
  }

  // What marks the entries of the design carry, in one line per entry.
  static QStringList marks(const frmRtuNetwork& f) {
    const rtunet::RtuNetworkState& s = f.state();
    QStringList out;
    for (qint16 d = 1; d <= 3; ++d)
      out << QStringLiteral("device %1 initialized %2").arg(d).arg(s.mDevices[static_cast<size_t>(d)].Initialized);
    for (int e = 1; e <= s.exportCount(); ++e) {
      const rtunet::RtuNetExportRecord& x = s.mExports[static_cast<size_t>(e)];
      out << QStringLiteral("export %1 downloaded %2 modified %3").arg(e).arg(x.Downloaded).arg(x.Modified);
    }
    for (int m = 1; m <= s.importCount(); ++m) {
      const rtunet::RtuNetImportRecord& x = s.mImports[static_cast<size_t>(m)];
      out << QStringLiteral("import %1 downloaded %2 modified %3").arg(m).arg(x.Downloaded).arg(x.Modified);
    }
    return out;
  }

  // Tag of point `point` of the inputs of device `device`, written through the window's own road.
  bool writeTag(frmRtuNetwork& f, qint16 device, qint16 point, const QString& tag) {
    ParameterList list{{{kInputs, point, 0}, {}}};
    if (rtunet::RtuGetParameterValues(f.route(), f.accessTo(device), list) != 0) return false;
    list[0].value = ParameterValue::fromText(nullptr, list[0].value.type(), tag);
    return rtunet::RtuSetParameterValues(f.route(), f.accessTo(device), list) == 0;
  }

  struct ItemRow {
    const char* name;
    ui::Node clicked;
    std::vector<int> shownItems;
    std::vector<int> openItems;
  };
  // Each node right-clicked: the items the popup shows, and of them those a person can choose.
  void expectItems(frmRtuNetwork& f, const std::vector<ItemRow>& rows) {
    for (const ItemRow& r : rows) {
      SCOPED_TRACE(r.name);
      ASSERT_TRUE(r.clicked);
      rightClick(f, r.clicked);
      ASSERT_TRUE(popup().qmenu()->isVisible());
      for (int item = 1; item <= 9; ++item) {
        const bool on = std::find(r.shownItems.begin(), r.shownItems.end(), item) != r.shownItems.end();
        EXPECT_EQ(popup().findItem(item)->Visible(), on) << item;
        if (on) {
          EXPECT_EQ(popup().findItem(item)->Enabled(),
                    std::find(r.openItems.begin(), r.openItems.end(), item) != r.openItems.end())
              << item;
        }
      }
      popup().qmenu()->hide();
    }
  }

  QString said;
};

// Full access: what the popup offers and opens over a device and over the network.
TEST_F(RtuNetworkTreePopupProgram, ItemsOfferedAndOpenByNode) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  expectItems(*f, {{"a device", deviceNode(*f, 2), {1, 4, 5, 6, 7, 9}, {1, 4, 5, 6, 7, 9}},
                   {"the network", node(*f, rtunet::RtuNetNodeKey::forNetwork(kNet)), {8}, {8}}});
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// While changes wait for "&Download Changes", both re-downloads only say so.
TEST_F(RtuNetworkTreePopupProgram, ReDownloadsWaitForPendingChanges) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->cmdButton(12).Enabled()) << "the design's entries wait for their first download";
  const QStringList before = marks(*f);
  for (int item : {kDownloadAll, kDownloadDevice}) {
    SCOPED_TRACE(item);
    messages->clear();
    chooseOn(*f, item == kDownloadAll ? node(*f, rtunet::RtuNetNodeKey::forNetwork(kNet)) : deviceNode(*f, 2), item);
    EXPECT_EQ(messages->texts(), QStringList{kPending});
    EXPECT_EQ(marks(*f), before);
  }
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// The questions of both re-downloads: a No to either changes nothing and
// sends nothing; the warm-start question comes only after a Yes to the first
// and is not asked again by the download; the device's entry clears and
// writes only that device.
TEST_F(RtuNetworkTreePopupProgram, ReDownloadQuestionsAndWhatTheyClear) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70", true, {QStringLiteral("--log-writes")});
  ASSERT_TRUE(f) << shown().toStdString();
  downloadEverything(*f);
  const QStringList downloaded = marks(*f);
  const ui::Node network = node(*f, rtunet::RtuNetNodeKey::forNetwork(kNet));

  struct Row {
    const char* name;
    int item;
    std::vector<ui::Answer> answers;
    QStringList asked;
  };
  const Row refused[] = {
      {"all devices, No", kDownloadAll, {ui::Answer::No}, {kAllQuestion}},
      {"all devices, Yes then No to the warm start", kDownloadAll, {ui::Answer::Yes, ui::Answer::No},
       {kAllQuestion, kWarmStart}},
      {"one device, No", kDownloadDevice, {ui::Answer::No}, {kDeviceQuestion}},
      {"one device, Yes then No to the warm start", kDownloadDevice, {ui::Answer::Yes, ui::Answer::No},
       {kDeviceQuestion, kWarmStart}},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.name);
    messages->clear();
    for (ui::Answer a : r.answers) messages->queueAnswer(a);
    simulatorSaid();
    said.clear();
    chooseOn(*f, r.item == kDownloadAll ? network : deviceNode(*f, 2), r.item);
    messages->answers.clear();
    EXPECT_EQ(messages->texts(), r.asked);
    // Enter answers No for all devices, Yes for one; either question clears devices.
    ASSERT_FALSE(messages->messages.empty());
    EXPECT_EQ(messages->messages.front().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(messages->messages.front().icon, ui::Icon::Question);
    EXPECT_EQ(messages->messages.front().defaultButton, r.item == kDownloadAll ? 2 : 1);
    EXPECT_TRUE(messages->messages.front().destroysData);
    EXPECT_EQ(marks(*f), downloaded);
    EXPECT_TRUE(simulatorSaid().filter(QStringLiteral("network device")).isEmpty()) << said.toStdString();
    EXPECT_FALSE(f->cmdButton(12).Enabled());
  }

  // Device 2 alone: its tables cleared and written again, the access point's left alone.
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueAnswer(ui::Answer::Yes);
  simulatorSaid();
  said.clear();
  chooseOn(*f, deviceNode(*f, 2), kDownloadDevice);
  settle(100);
  messages->answers.clear();
  EXPECT_EQ(messages->texts(), (QStringList{kDeviceQuestion, kWarmStart, QStringLiteral("Download COMPLETED.")}))
      << shown().toStdString();
  const QStringList log = simulatorSaid();
  EXPECT_FALSE(log.filter(QRegularExpression(QStringLiteral("^kivsim: network device 2 opcode 181"))).isEmpty())
      << said.toStdString();
  EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral("^kivsim: list .*\\b17[45]\\."))).isEmpty())
      << "the access point's exports and imports are not written: " << said.toStdString();
  EXPECT_EQ(marks(*f), downloaded) << "everything in the devices again";

  // All devices: the access point's tables too, the warm start asked once.
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueAnswer(ui::Answer::Yes);
  said.clear();
  chooseOn(*f, network, kDownloadAll);
  settle(100);
  messages->answers.clear();
  // Device 3, commissioned without any entry, is to be cleared too: its
  // link has failed, so the download says so and does not end as done.
  EXPECT_EQ(messages->texts(),
            (QStringList{kAllQuestion, kWarmStart,
                         QStringLiteral("Device 3 - RTU 3 was not downloaded: its communication has failed."),
                         QStringLiteral("Download to one or more devices FAILED.\r\nDevice 3 - RTU 3")}))
      << shown().toStdString();
  const QStringList all = simulatorSaid();
  EXPECT_FALSE(all.filter(QRegularExpression(QStringLiteral("^kivsim: list .*\\b175\\."))).isEmpty()) << said.toStdString();
  EXPECT_FALSE(all.filter(QRegularExpression(QStringLiteral("^kivsim: network device 2 opcode 181"))).isEmpty());
  EXPECT_EQ(marks(*f), downloaded);
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// A device the design gives no entry is cleared all the same by its
// re-download: what it holds beyond the design goes.
TEST_F(RtuNetworkTreePopupProgram, ReDownloadClearsADeviceWithoutEntries) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70", false, {QStringLiteral("--log-writes")});
  ASSERT_TRUE(f) << shown().toStdString();
  downloadEverything(*f);
  ASSERT_FALSE(f->state().mDevices[2].Initialized) << "nothing of device 2 was downloaded";
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueAnswer(ui::Answer::Yes);
  simulatorSaid();
  said.clear();
  chooseOn(*f, deviceNode(*f, 2), kDownloadDevice);
  settle(100);
  messages->answers.clear();
  EXPECT_EQ(messages->texts(), (QStringList{kDeviceQuestion, kWarmStart, QStringLiteral("Download COMPLETED.")}))
      << shown().toStdString();
  EXPECT_FALSE(simulatorSaid().filter(QRegularExpression(QStringLiteral("^kivsim: network device 2 opcode 181"))).isEmpty())
      << said.toStdString();
  EXPECT_TRUE(f->state().mDevices[2].Initialized);
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// "Refresh Tags" on a device whose tags the tree shows: a tag changed in the
// device since shows after the refresh, the working copy keeps the new one,
// and the device stays selected.
TEST_F(RtuNetworkTreePopupProgram, RefreshTagsShowsTheTagsTheDeviceHoldsNow) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  chooseOn(*f, deviceNode(*f, 2), kRefreshDeviceTree);
  ui::Node inputs = node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 2, kInputs));
  ASSERT_TRUE(inputs) << "device 2 read: " << shown().toStdString();
  inputs.setExpanded(true);
  settle(50);
  const ui::Node first = node(*f, rtunet::RtuNetNodeKey::forPoint(kNet, 2, kInputs, 1));
  ASSERT_TRUE(first);
  const QString before = first.Text();
  ASSERT_TRUE(before.contains(QLatin1Char(','))) << before.toStdString();
  ASSERT_TRUE(writeTag(*f, 2, 1, QStringLiteral("NEW TAG"))) << shown().toStdString();
  messages->clear();

  chooseOn(*f, deviceNode(*f, 2), kRefreshTags);
  EXPECT_EQ(shown(), QString());
  const ui::Node after = node(*f, rtunet::RtuNetNodeKey::forPoint(kNet, 2, kInputs, 1));
  ASSERT_TRUE(after);
  EXPECT_EQ(after.Text(), before.left(before.indexOf(QLatin1Char(','))) + QStringLiteral(", NEW TAG"));
  EXPECT_EQ(f->TreeView().SelectedItem().Key(), deviceNode(*f, 2).Key()) << "the device stays selected";
  db::Connection& cn = f->netConfigFile()->connection();
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE ConfigHeaderID = 2 AND PointType = 103 AND "
                                     "PointNumber = 1 AND Parameter = 0"))
                .toString(),
            QStringLiteral("NEW TAG"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData WHERE ConfigHeaderID = 2 AND PointType = 103 AND "
                                     "PointNumber = 1 AND Parameter = 0"))
                .toLongLong(),
            1)
      << "the old tag is not kept beside it";
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// "Refresh Device Tree" keeps the selected device selected and opened; the
// separators do nothing.
TEST_F(RtuNetworkTreePopupProgram, RefreshDeviceTreeKeepsTheSelection) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  chooseOn(*f, deviceNode(*f, 2), kRefreshDeviceTree);
  const ui::Node two = deviceNode(*f, 2);
  ASSERT_TRUE(two);
  EXPECT_EQ(f->TreeView().SelectedItem().Key(), two.Key());
  EXPECT_TRUE(two.Expanded());
  EXPECT_TRUE(node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 2, kInputs))) << "its point types under it";
  EXPECT_FALSE(f->cmdButton(11).Enabled()) << "saved quietly";

  const QStringList before = marks(*f);
  const int nodes = f->TreeView().Nodes.Count();
  messages->clear();
  for (int item : {kFirstSeparator, kSecondSeparator}) chooseOn(*f, deviceNode(*f, 2), item);
  settle(20);
  EXPECT_EQ(shown(), QString());
  EXPECT_EQ(marks(*f), before);
  EXPECT_EQ(f->TreeView().Nodes.Count(), nodes);
  EXPECT_EQ(f->TreeView().SelectedItem().Key(), deviceNode(*f, 2).Key());
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// A device that does not answer: "Refresh Device Tree" says the read failed,
// leaves the tree as it was and the device's view closed; a later use of the
// device (its tags) makes nothing up and does not fail the window.
TEST_F(RtuNetworkTreePopupProgram, RefreshDeviceTreeOfASilentDeviceLeavesTheTree) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70", true,
                                     {QStringLiteral("--silent-network-device"), QStringLiteral("2")});
  ASSERT_TRUE(f) << shown().toStdString();
  QStringList keys;
  for (int i = 1; i <= f->TreeView().Nodes.Count(); ++i) keys << f->TreeView().Nodes(i).Key();
  messages->clear();
  chooseOn(*f, deviceNode(*f, 2), kRefreshDeviceTree);
  EXPECT_TRUE(shown().contains(QStringLiteral("Read device configuration of device 2 - RTU 2 FAILED"))) << shown().toStdString();
  QStringList after;
  for (int i = 1; i <= f->TreeView().Nodes.Count(); ++i) after << f->TreeView().Nodes(i).Key();
  EXPECT_EQ(after, keys);
  EXPECT_EQ(f->state().mRemoteViews[2], nullptr);
  messages->clear();
  chooseOn(*f, deviceNode(*f, 2), kRefreshTags);
  EXPECT_EQ(shown(), QStringLiteral("The tags of device 2 were not read: its configuration is not known."));
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// A read-only window: the popup's changes are closed, and the Delete key
// removes no device from the design.
TEST_F(RtuNetworkTreePopupProgram, AReadOnlyWindowRemovesNothing) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  saveDesign(online->ConfigData()->StationName().trimmed());
  app::session().setScreenAccess(1, 78, 99);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->mReadOnly);
  expectItems(*f, {{"a device", deviceNode(*f, 2), {1, 4, 5, 6, 7, 9}, {4, 7}},
                   {"the network", node(*f, rtunet::RtuNetNodeKey::forNetwork(kNet)), {8}, {}}});
  const QStringList before = marks(*f);
  const int children = deviceNode(*f, 1).Children();
  rightClick(*f, deviceNode(*f, 2));
  popup().qmenu()->hide();
  ASSERT_EQ(f->TreeView().SelectedItem().Key(), deviceNode(*f, 2).Key());
  f->TreeView().treeWidget()->setFocus();
  settle(10);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  userinput::press(f->TreeView().treeWidget(), Qt::Key_Delete);
  settle(20);
  messages->answers.clear();
  EXPECT_EQ(shown(), QStringLiteral("This window is read-only: nothing was removed from the design."));
  EXPECT_EQ(marks(*f), before);
  EXPECT_EQ(deviceNode(*f, 1).Children(), children);
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// The popup over device 2's node, beside the window.
TEST_F(RtuNetworkTreePopupProgram, RenderTreePopupOverADevice) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
  ASSERT_TRUE(frame);
  rightClick(*f, deviceNode(*f, 2));
  QMenu* menu = popup().qmenu();
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->actions().size(), 9);
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(testui::savePagesSideBySide({frame->grab(), menu->grab()}, QStringLiteral("rtu-network-tree-popup.png"))
                     .isEmpty());
  }
  menu->hide();
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
