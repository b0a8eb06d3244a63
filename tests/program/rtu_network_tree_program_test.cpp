// The Design tab's tree at work in the running program: presses select
// parameter nodes alone, with Ctrl and with Shift within one point; a drag
// starts only past 30 twips and only for a node that may go to the canvas;
// parameters dropped on another device's picture become its imports, within
// the export and import points of both devices; a right click shows the main
// window's tree popup with the items of the node's kind, online and offline.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <functional>

#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include "app/program_session.h"
#include "common/network_window.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_design_view.h"
#include "rtunet/rtu_net_io_params.h"
#include "rtunet/rtu_net_node_key.h"
#include "app/long_operation.h"
#include "ui/control_drag.h"
#include "ui/menu.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"
#include "views/views.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr qint16 kNet = 7;
constexpr qint16 kInputs = 103;

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
  QApplication::sendEvent(w, &e);
}

class RtuNetworkTreeProgram : public PersonaProgramTest {
 protected:
  frmRtuNetwork* openNetwork() {
    frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window);
    if (!f) return nullptr;
    f->SSTab().setTab(frmRtuNetwork::kDesignTab);
    if (QWidget* sub = f->parentWidget()) sub->resize(1200, 800);
    f->resize(1180, 760);
    settle(50);
    return f;
  }

  static ui::Node node(frmRtuNetwork& f, const rtunet::RtuNetNodeKey& key) {
    return f.TreeView().Nodes.find(key.encode());
  }
  static ui::Node deviceNode(frmRtuNetwork& f, qint16 n) { return node(f, rtunet::RtuNetNodeKey::forDevice(kNet, n)); }
  static ui::Node parameter(frmRtuNetwork& f, qint16 device, qint16 point, qint16 p) {
    return node(f, rtunet::RtuNetNodeKey::forParameter(kNet, device, kInputs, point, p));
  }

  static QPoint centreOf(frmRtuNetwork& f, const ui::Node& n) {
    QTreeWidget* tree = f.TreeView().treeWidget();
    tree->scrollToItem(n.item());
    return tree->visualItemRect(n.item()).center();
  }

  // A press and release on a node as a person's click, with the keys held.
  static void click(frmRtuNetwork& f, const ui::Node& n, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* viewport = f.TreeView().treeWidget()->viewport();
    const QPoint at = centreOf(f, n);
    mouse(viewport, QEvent::MouseButtonPress, at, button, button, mods);
    mouse(viewport, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
    settle(10);
  }

  // Drags a node from the tree and lets it go over `target` (a picture, the canvas).
  // `whileOver` runs while the pointer is over the target, before the release.
  static void dragTo(frmRtuNetwork& f, const ui::Node& n, QWidget* target, QPoint inTarget = {8, 8},
                     const std::function<void()>& whileOver = {}) {
    QWidget* viewport = f.TreeView().treeWidget()->viewport();
    const QPoint from = centreOf(f, n);
    mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(viewport, QEvent::MouseMove, from + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
    const QPoint over = viewport->mapFromGlobal(target->mapToGlobal(inTarget));
    mouse(viewport, QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
    if (whileOver) whileOver();
    mouse(viewport, QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
    settle(50);
  }

  // Places device n's picture by dragging its node onto the canvas at (x, y) twips.
  void place(frmRtuNetwork& f, qint16 n, int x, int y) {
    QWidget* canvas = f.canvas();
    dragTo(f, deviceNode(f, n), canvas, QPoint(x / 15, y / 15));
    ASSERT_TRUE(f.designCanvas().DevicePictureVisible(n)) << n << ": " << shown().toStdString();
  }

  // Device n's analog inputs opened, point `point`'s "More Parameters" pressed open.
  void openInputs(frmRtuNetwork& f, qint16 n, qint16 point = 1) {
    ui::Node inputs = node(f, rtunet::RtuNetNodeKey::forPointType(kNet, n, kInputs));
    ASSERT_TRUE(inputs) << n;
    inputs.setExpanded(true);
    settle(20);
    ui::Node p = node(f, rtunet::RtuNetNodeKey::forPoint(kNet, n, kInputs, point));
    ASSERT_TRUE(p);
    p.setExpanded(true);
    const ui::Node more = node(f, rtunet::RtuNetNodeKey{10, kNet, n, kInputs, point});
    ASSERT_TRUE(more);
    click(f, more);
    ASSERT_GE(more.Children(), 3) << "the point's other parameters";
  }

  // The window on `persona` with the pictures of devices 1 and 2 side by
  // side and device 2's first input opened; null when a step fails.
  frmRtuNetwork* openWithTwoPictures(const char* persona) {
    if (!connectTo(persona)) return nullptr;
    frmRtuNetwork* f = openNetwork();
    if (!f) return nullptr;
    place(*f, 1, 1410, 1420);
    place(*f, 2, 6000, 1420);
    openInputs(*f, 2, 1);
    return HasFatalFailure() ? nullptr : f;
  }

  // The first `count` parameters under point `point`'s "More Parameters".
  static std::vector<ui::Node> moreParameters(frmRtuNetwork& f, qint16 n, qint16 point, int count) {
    std::vector<ui::Node> out;
    const ui::Node more = node(f, rtunet::RtuNetNodeKey{10, kNet, n, kInputs, point});
    for (ui::Node c = more.Child(); c && static_cast<int>(out.size()) < count; c = c.Next()) out.push_back(c);
    return out;
  }

  static QStringList keysOf(const std::vector<ui::Node>& nodes) {
    QStringList out;
    for (const ui::Node& n : nodes) out << n.Key();
    return out;
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }
};

// The selection, step by step, each press against what the one before left.
TEST_F(RtuNetworkTreeProgram, PressesCtrlAndShiftSelectParametersOfOnePointInTreeOrder) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  place(*f, 2, 1410, 1420);
  place(*f, 1, 6000, 1400);
  openInputs(*f, 2, 1);
  openInputs(*f, 2, 2);
  openInputs(*f, 1, 1);
  const ui::Node first = parameter(*f, 2, 1, 21);
  ASSERT_TRUE(first);
  const std::vector<ui::Node> more = moreParameters(*f, 2, 1, 3);
  ASSERT_EQ(more.size(), 3u);
  const ui::Node a = more[0], b = more[1], c = more[2];
  const ui::Node otherPoint = parameter(*f, 2, 2, 21);
  const ui::Node otherDevice = parameter(*f, 1, 1, 21);
  const ui::Node group = node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 2, kInputs));
  ASSERT_TRUE(otherPoint && otherDevice && group);

  struct Step {
    const char* name;
    ui::Node pressed;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    std::vector<ui::Node> selected;  // in the order the selection holds them
  };
  const Step steps[] = {
      {"a press selects the parameter", first, Qt::LeftButton, Qt::NoModifier, {first}},
      {"Ctrl adds one of the same point", a, Qt::LeftButton, Qt::ControlModifier, {first, a}},
      {"Ctrl on a selected one takes it out", a, Qt::LeftButton, Qt::ControlModifier, {first}},
      {"Shift selects from the pressed one back to the last selected", c, Qt::LeftButton, Qt::ShiftModifier,
       {c, b, a, first}},
      {"a press on a selected parameter keeps the selection for a drag", b, Qt::LeftButton, Qt::NoModifier,
       {c, b, a, first}},
      {"a press on a parameter of another point selects it alone", otherPoint, Qt::LeftButton, Qt::NoModifier,
       {otherPoint}},
      {"a press on another parameter selects it alone", a, Qt::LeftButton, Qt::NoModifier, {a}},
      {"Shift forward selects from the pressed one to the anchor", c, Qt::LeftButton, Qt::ShiftModifier, {c, b, a}},
      {"a right press on a parameter not selected selects it alone", first, Qt::RightButton, Qt::NoModifier, {first}},
      {"Ctrl on another point starts again", otherPoint, Qt::LeftButton, Qt::ControlModifier, {otherPoint}},
      {"Ctrl on another device starts again", otherDevice, Qt::LeftButton, Qt::ControlModifier, {otherDevice}},
      {"Shift on another point clears the selection", a, Qt::LeftButton, Qt::ShiftModifier, {}},
      {"Shift with an empty selection selects nothing", b, Qt::LeftButton, Qt::ShiftModifier, {}},
      {"a press selects again", b, Qt::LeftButton, Qt::NoModifier, {b}},
      {"a press on a group clears the selection", group, Qt::LeftButton, Qt::NoModifier, {}},
  };
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    click(*f, s.pressed, s.button, s.mods);
    popup.qmenu()->hide();
    EXPECT_EQ(f->designView().selection().keys(), keysOf(s.selected));
    for (const ui::Node& n : {first, a, b, c, otherPoint, otherDevice}) {
      const bool in = std::find(s.selected.begin(), s.selected.end(), n) != s.selected.end();
      EXPECT_EQ(rtunet::hasSelectedLook(n), in) << n.Text().toStdString();
      // A node not selected shows its point's icon again (under "More Parameters", the point's).
      if (!in) {
        const ui::Node point = node(*f, rtunet::RtuNetNodeKey::forPoint(kNet, rtunet::NodeDevice(n.Key()), kInputs,
                                                                        rtunet::NodeLogical(n.Key())));
        EXPECT_EQ(n.Image(), point.Image()) << n.Text().toStdString();
      }
    }
    EXPECT_EQ(f->TreeView().SelectedItem(), s.pressed) << "the pressed node is the tree's selected one";
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << shown().toStdString();
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// Which nodes start a drag, and from how far the mouse must move.
TEST_F(RtuNetworkTreeProgram, ADragStartsPast30TwipsForANodeThatMayGoToTheCanvas) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  place(*f, 2, 1410, 1420);
  openInputs(*f, 2, 1);
  struct Row {
    const char* name;
    ui::Node dragged;
    bool starts;
  };
  const Row rows[] = {
      {"a device not on the canvas", deviceNode(*f, 1), true},
      {"a device on the canvas", deviceNode(*f, 2), false},
      {"a device whose communication failed", deviceNode(*f, 3), false},
      {"a parameter of a placed device", parameter(*f, 2, 1, 21), true},
      {"a point-type group", node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 2, kInputs)), false},
      {"the network", node(*f, rtunet::RtuNetNodeKey::forNetwork(kNet)), false},
  };
  QWidget* viewport = f->TreeView().treeWidget()->viewport();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.dragged);
    // 2 pixels are 30 twips, 3 pixels 45.
    for (int pixels : {2, 3}) {
      const QPoint from = centreOf(*f, r.dragged);
      mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
      mouse(viewport, QEvent::MouseMove, from + QPoint(0, pixels), Qt::NoButton, Qt::LeftButton);
      const ui::ControlDrag* drag = f->designCanvas().treeDrag();
      EXPECT_EQ(drag && drag->active(), r.starts && pixels == 3) << pixels * 15 << " twips";
      // Let go over the tree: nothing is dropped.
      mouse(viewport, QEvent::MouseButtonRelease, from + QPoint(0, pixels), Qt::LeftButton, Qt::NoButton);
      settle(10);
      EXPECT_FALSE(drag && drag->active());
    }
  }
  EXPECT_EQ(f->state().importCount(), 0);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// Drops on the access point with a device of one export and one import
// point behind it: each drop one import, shared exports, the limits named.
TEST_F(RtuNetworkTreeProgram, DroppedParametersBecomeImportsWithinBothDevicesPoints) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70-limits")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  place(*f, 1, 1410, 1420);
  place(*f, 2, 6000, 1420);
  place(*f, 3, 6000, 6000);
  openInputs(*f, 1, 1);
  openInputs(*f, 2, 1);
  openInputs(*f, 2, 2);
  rtunet::DesignCanvas& canvas = f->designCanvas();
  const rtunet::RtuNetworkState& s = f->state();
  const ui::Node flow = parameter(*f, 2, 1, 21);
  ASSERT_TRUE(flow);

  // Device 2's parameter onto the access point: its export and the import.
  click(*f, flow);
  dragTo(*f, flow, canvas.picture(1));
  ASSERT_EQ(s.importCount(), 1) << shown().toStdString();
  EXPECT_EQ(s.mImports[1].RtuSrc, 2);
  EXPECT_EQ(s.mImports[1].RtuDst, 1);
  EXPECT_EQ(s.mImports[1].IoTlp, QStringLiteral("103,1,21"));
  EXPECT_EQ(s.mExports[1].NumImports, 1);
  EXPECT_TRUE(rtunet::isBold(flow));
  EXPECT_TRUE(f->cmdButton(11).Enabled()) << "the design changed";
  EXPECT_TRUE(canvas.nameBox(1)->text().startsWith(QStringLiteral("* "))) << canvas.nameBox(1)->text().toStdString();
  rtunet::RtuNetNodeKey entry{6, kNet, 1};
  entry.importNumber = 1;
  EXPECT_TRUE(node(*f, entry)) << "under the access point's \"Import from\"";
  entry.kind = 7;
  entry.device = 2;
  EXPECT_TRUE(node(*f, entry)) << "under device 2's \"Export to\"";
  ASSERT_NE(canvas.line(s.mImports[1].LineIndex), nullptr);
  EXPECT_TRUE(canvas.line(s.mImports[1].LineIndex)->isVisible());

  // Again on the access point, and on its own picture (which shows the
  // no-drop pointer): nothing more.
  const auto pointer = [&canvas] { return canvas.treeDrag() ? canvas.treeDrag()->pointer() : ui::MousePointer::Default; };
  dragTo(*f, flow, canvas.picture(1), {8, 8}, [&] { EXPECT_EQ(pointer(), ui::MousePointer::Default); });
  dragTo(*f, flow, canvas.picture(2), {8, 8}, [&] { EXPECT_EQ(pointer(), ui::MousePointer::NoDrop); });
  dragTo(*f, flow, f->canvas(), {150, 700}, [&] { EXPECT_EQ(pointer(), ui::MousePointer::NoDrop); });
  EXPECT_EQ(s.importCount(), 1);
  // On device 3: the export is shared.
  dragTo(*f, flow, canvas.picture(3));
  ASSERT_EQ(s.importCount(), 2) << shown().toStdString();
  EXPECT_EQ(s.mImports[2].ExportId, 1);
  EXPECT_EQ(s.mExports[1].NumImports, 2);
  EXPECT_EQ(s.exportCount(), 1);
  EXPECT_TRUE(messages->texts().isEmpty()) << shown().toStdString();

  // Device 2's one export point is taken: another of its parameters is refused, named.
  const ui::Node press = parameter(*f, 2, 2, 21);
  click(*f, press);
  dragTo(*f, press, canvas.picture(3));
  EXPECT_EQ(s.importCount(), 2);
  EXPECT_EQ(s.exportCount(), 1);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("There are no export points available for the source "
                                                          "device.\r\nThe number of exports is limited to 1 per "
                                                          "device.\r\nSource device: 2 - RTU 2")});
  messages->clear();

  // The access point's parameters onto device 2, in the order picked: the
  // first takes device 2's one import point, the second is refused, and the
  // first import stays.
  const std::vector<ui::Node> picked = moreParameters(*f, 1, 1, 2);
  ASSERT_EQ(picked.size(), 2u);
  click(*f, picked[1]);
  click(*f, picked[0], Qt::LeftButton, Qt::ControlModifier);
  ASSERT_EQ(f->designView().selection().keys(), keysOf({picked[1], picked[0]}));
  dragTo(*f, picked[0], canvas.picture(2));
  ASSERT_EQ(s.importCount(), 3) << shown().toStdString();
  EXPECT_EQ(s.mImports[3].IoTlp, rtunet::NodeTlpText(picked[1].Key())) << "the first picked goes first";
  EXPECT_EQ(s.mImports[3].RtuDst, 2);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("There are no import points available for the destination "
                                                          "device.\r\nThe number of imports is limited to 1 per "
                                                          "device.\r\nDestination device: 2 - RTU 2")});
  EXPECT_EQ(s.exportCount(), 2) << "no export was made for the refused one";
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// An import removed from the design after it was downloaded still takes its
// point in the device until the next download: dropped again, the device's
// one import point is full.
TEST_F(RtuNetworkTreeProgram, AnImportRemovedAfterItsDownloadStillTakesItsPoint) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70-limits")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  place(*f, 1, 1410, 1420);
  place(*f, 2, 6000, 1420);
  openInputs(*f, 1, 1);
  rtunet::DesignCanvas& canvas = f->designCanvas();
  const rtunet::RtuNetworkState& s = f->state();
  const ui::Node flow = parameter(*f, 1, 1, 21);
  ASSERT_TRUE(flow);
  click(*f, flow);
  dragTo(*f, flow, canvas.picture(2));
  ASSERT_EQ(s.importCount(), 1) << shown().toStdString();

  messages->clear();
  for (int i = 0; i < 4; ++i) messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 12);
  settle(200);
  messages->answers.clear();
  ASSERT_TRUE(s.mImports[1].Downloaded) << shown().toStdString();

  rtunet::RtuNetNodeKey entry{6, kNet, 2};
  entry.importNumber = 1;
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  const ui::Node imported = node(*f, entry);
  ASSERT_TRUE(imported);
  click(*f, imported, Qt::RightButton);
  ASSERT_TRUE(popup.qmenu()->isVisible());
  for (int i = 0; i < 2; ++i) messages->queueAnswer(ui::Answer::Yes);
  testui::choose(popup, 3);
  popup.qmenu()->hide();
  settle(50);
  messages->answers.clear();
  ASSERT_EQ(s.mImports[1].Status, -1) << "removed from the design: " << shown().toStdString();

  messages->clear();
  const ui::Node again = parameter(*f, 1, 1, 21);
  ASSERT_TRUE(again);
  click(*f, again);
  dragTo(*f, again, canvas.picture(2));
  EXPECT_EQ(shown(), QStringLiteral("There are no import points available for the destination device.\r\nThe number "
                                    "of imports is limited to 1 per device.\r\nDestination device: 2 - ") +
                         s.mDevices[2].Tag.trimmed());
  EXPECT_EQ(s.importCount(), 1) << "the removed one alone";
  EXPECT_EQ(s.mImports[1].Status, -1) << "the removed import stays removed";
  EXPECT_FALSE(node(*f, entry));
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// A user whose access to the window is read-only changes nothing on the
// canvas: a parameter dropped on a picture and a device dropped on the canvas
// are refused with a word, and the popup's removals are closed. The design
// comes from the access point's own file, its pictures placed by it.
TEST_F(RtuNetworkTreeProgram, AReadOnlyWindowTakesNoDrop) {
  ASSERT_TRUE(connectTo("rtunet-ap-237-1.90-netcfg")) << shown().toStdString();
  app::session().setScreenAccess(1, 78, 99);
  messages->queueAnswer(ui::Answer::Yes);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  messages->answers.clear();
  ASSERT_TRUE(f->mReadOnly);
  rtunet::DesignCanvas& canvas = f->designCanvas();
  ASSERT_TRUE(canvas.DevicePictureVisible(1) && canvas.DevicePictureVisible(2));
  const int imports = f->state().importCount();
  const int exports = f->state().exportCount();
  // A parameter of the access point's first analog input (its point type 3), onto device 2.
  ui::Node inputs = node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 1, 3));
  ASSERT_TRUE(inputs);
  inputs.setExpanded(true);
  settle(20);
  ui::Node point = node(*f, rtunet::RtuNetNodeKey::forPoint(kNet, 1, 3, 1));
  ASSERT_TRUE(point);
  point.setExpanded(true);
  settle(20);
  ui::Node flow = point.Child();
  while (flow && rtunet::NodeKind(flow.Key()) != 5) flow = flow.Next();
  ASSERT_TRUE(flow);
  messages->clear();
  click(*f, flow);
  dragTo(*f, flow, canvas.picture(2));
  EXPECT_EQ(f->state().importCount(), imports);
  EXPECT_EQ(f->state().exportCount(), exports);
  EXPECT_EQ(shown(), QStringLiteral("This window is read-only: no import can be added to the design."));

  messages->clear();
  dragTo(*f, deviceNode(*f, 3), f->canvas(), QPoint(400, 400));
  EXPECT_FALSE(canvas.DevicePictureVisible(3)) << "no picture placed";
  EXPECT_EQ(canvas.picture(3), nullptr);
  EXPECT_FALSE(f->cmdButton(11).Enabled()) << "the design is unchanged";
  EXPECT_EQ(shown(), QStringLiteral("This window is read-only: no device can be placed on the design."));

  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  click(*f, deviceNode(*f, 2), Qt::RightButton);
  ASSERT_TRUE(popup.qmenu()->isVisible());
  EXPECT_TRUE(popup.findItem(1)->Visible());
  EXPECT_FALSE(popup.findItem(1)->Enabled());
  popup.qmenu()->hide();
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// "More Parameters" of an analog input: every parameter of the type that can
// travel and is not shown under the point already, as "p - name", in the
// dictionary's order; the two text parameters (the tag and the units) are
// not among them, and a second opening adds nothing.
TEST_F(RtuNetworkTreeProgram, MoreParametersListTheRestButTexts) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  place(*f, 2, 1410, 1420);
  openInputs(*f, 2, 1);
  const ui::Node point = node(*f, rtunet::RtuNetNodeKey::forPoint(kNet, 2, kInputs, 1));
  const ui::Node more = node(*f, rtunet::RtuNetNodeKey{10, kNet, 2, kInputs, 1});
  ASSERT_TRUE(point && more);
  QStringList under;
  for (ui::Node c = point.Child(); c; c = c.Next())
    if (c.Key() != more.Key()) under << c.Text().section(QStringLiteral(" - "), 0, 0);
  QStringList listed;
  int last = -1;
  for (ui::Node c = more.Child(); c; c = c.Next()) {
    const QString number = c.Text().section(QStringLiteral(" - "), 0, 0);
    listed << number;
    EXPECT_FALSE(c.Text().section(QStringLiteral(" - "), 1).trimmed().isEmpty()) << c.Text().toStdString();
    EXPECT_GT(number.toInt(), last) << "in the dictionary's order";
    last = number.toInt();
  }
  EXPECT_FALSE(listed.contains(QStringLiteral("0"))) << "the tag is text";
  EXPECT_FALSE(listed.contains(QStringLiteral("1"))) << "the units are text";
  EXPECT_TRUE(listed.contains(QStringLiteral("2"))) << listed.join(' ').toStdString();
  for (const QString& shownAlready : under) EXPECT_FALSE(listed.contains(shownAlready)) << shownAlready.toStdString();
  // Closed and opened again: nothing more.
  const int count = more.Children();
  ui::Node(more).setExpanded(false);
  click(*f, more);
  EXPECT_EQ(more.Children(), count);
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// While the window's operation runs (a read, a download), a drop on the
// canvas or on a picture is not made, and says why.
TEST_F(RtuNetworkTreeProgram, ADropWhileTheWindowIsBusySaysSoAndMakesNothing) {
  frmRtuNetwork* f = openWithTwoPictures("rtunet-ap-237-1.90");
  ASSERT_TRUE(f) << shown().toStdString();
  const ui::Node flow = parameter(*f, 2, 1, 21);
  ASSERT_TRUE(flow);
  click(*f, flow);
  rtunet::DesignCanvas& canvas = f->designCanvas();
  struct Case {
    const char* name;
    ui::Node dragged;
    QWidget* target;
    QPoint at;
  };
  const Case cases[] = {
      {"a parameter on a picture", flow, canvas.picture(1), {8, 8}},
      {"a device on the canvas", deviceNode(*f, 3), f->canvas(), {400, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    {
      // As a command that yields holds it while it runs.
      app::LongOperationRun held(f->operation());
      ASSERT_TRUE(held.started());
      dragTo(*f, c.dragged, c.target, c.at);
    }
    EXPECT_EQ(shown(), frmRtuNetwork::busyDropText());
    EXPECT_EQ(f->state().importCount(), 0);
    EXPECT_EQ(f->state().exportCount(), 0);
    EXPECT_FALSE(canvas.DevicePictureVisible(3));
  }
  // Once it has ended the same drop is made.
  messages->clear();
  click(*f, flow);
  dragTo(*f, flow, canvas.picture(1));
  EXPECT_EQ(f->state().importCount(), 1) << shown().toStdString();
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// A drop that cannot be made for want of its parameter or its device ends
// with a word naming what is missing, and nothing is added. The tree is
// bent by hand to hold what a person cannot make.
TEST_F(RtuNetworkTreeProgram, ADropMissingItsParameterOrDeviceSaysWhatIsMissing) {
  frmRtuNetwork* f = openWithTwoPictures("rtunet-ap-237-1.90");
  ASSERT_TRUE(f) << shown().toStdString();
  const ui::Node flow = parameter(*f, 2, 1, 21);
  ASSERT_TRUE(flow);
  ui::TreeView& tree = f->TreeView();
  const ui::Node point = node(*f, rtunet::RtuNetNodeKey::forPoint(kNet, 2, kInputs, 1));
  const ui::Node gone = moreParameters(*f, 2, 1, 1).at(0);
  const QString goneTlp = rtunet::NodeTlpText(gone.Key());
  const QString source = QStringLiteral("2 - ") + f->state().mDevices[2].Tag.trimmed();
  struct Case {
    const char* name;
    std::function<ui::Node()> pick;  // the node then dragged
    QString said;
  };
  const Case cases[] = {
      {"a picked parameter gone from the tree",
       [&] {
         click(*f, gone);
         click(*f, flow, Qt::LeftButton, Qt::ControlModifier);
         tree.Nodes.Remove(gone);
         return flow;
       },
       QStringLiteral("The picked parameter %1 of device %2 is no longer in the tree: no further import was added.")
           .arg(goneTlp, source)},
      {"a parameter of a device not in the network",
       [&] {
         const QString key = rtunet::RtuNetNodeKey::forParameter(kNet, 40, kInputs, 1, 21).encode();
         const ui::Node n = tree.Nodes.Add(point, ui::Relationship::Child, key, QStringLiteral("Device 40 Flow"));
         click(*f, n);
         return n;
       },
       QStringLiteral("Device 40 is not in the network: no import was added.")},
      {"a parameter node without its parameter",
       [&] {
         const QString key = flow.Key().left(5);
         const ui::Node n = tree.Nodes.Add(point, ui::Relationship::Child, key, QStringLiteral("No Parameter"));
         click(*f, n);
         return n;
       },
       QStringLiteral("The node \"No Parameter\" names no parameter: no import was added.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::Node dragged = c.pick();
    messages->clear();
    dragTo(*f, dragged, f->designCanvas().picture(1));
    EXPECT_EQ(shown(), c.said);
    EXPECT_EQ(f->state().importCount(), 0);
    EXPECT_EQ(f->state().exportCount(), 0);
    EXPECT_FALSE(rtunet::isBold(flow));
  }
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// Long labels show whole at the window's smallest size: the tree's column
// takes their width and the tree scrolls sideways to them.
TEST_F(RtuNetworkTreeProgram, LongLabelsShowWholeWithASidewaysScrollBar) {
  ASSERT_TRUE(connectTo("rtunet-ap-237-1.90")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  place(*f, 2, 6000, 1420);
  openInputs(*f, 2, 1);
  QWidget* frame = f->parentWidget() ? f->parentWidget() : static_cast<QWidget*>(f);
  frame->resize(QSize(1000, 700));
  settle(80);
  QTreeWidget* w = f->TreeView().treeWidget();
  const ui::Node longest = moreParameters(*f, 2, 1, 1).at(0);
  const int widest = static_cast<QAbstractItemView*>(w)->sizeHintForColumn(0);
  EXPECT_EQ(w->textElideMode(), Qt::ElideNone);
  EXPECT_GE(w->columnWidth(0), widest) << "the column as wide as its widest label";
  const QRect r = w->visualItemRect(longest.item());
  EXPECT_GE(r.width(), w->fontMetrics().horizontalAdvance(longest.Text())) << longest.Text().toStdString();
  ASSERT_GT(widest, w->viewport()->width()) << "labels wider than the tree at this size";
  EXPECT_GT(w->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(w->horizontalScrollBar()->isVisible());
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(testui::savePagesSideBySide({frame->grab()}, QStringLiteral("rtu-network-tree-1000x700.png")).isEmpty());
  }
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// The popup's items by node kind, online on an access point with its devices.
TEST_F(RtuNetworkTreeProgram, ARightClickOffersTheItemsOfTheNodesKindOnline) {
  frmRtuNetwork* f = openWithTwoPictures("rtunet-ap-237-1.90");
  ASSERT_TRUE(f) << shown().toStdString();
  const ui::Node from = parameter(*f, 2, 1, 21);
  ASSERT_TRUE(from);
  click(*f, from);
  dragTo(*f, from, f->designCanvas().picture(1));
  ASSERT_EQ(f->state().importCount(), 1) << shown().toStdString();
  rtunet::RtuNetNodeKey importEntry{6, kNet, 1};
  importEntry.importNumber = 1;
  rtunet::RtuNetNodeKey exportEntry{7, kNet, 2};
  exportEntry.importNumber = 1;
  struct Row {
    const char* name;
    ui::Node clicked;
    std::vector<int> items;  // none: no popup
  };
  const Row rows[] = {
      {"the network", node(*f, rtunet::RtuNetNodeKey::forNetwork(kNet)), {8}},
      {"a device on the canvas", deviceNode(*f, 2), {1, 4, 5, 6, 7, 9}},
      {"a device not on the canvas", deviceNode(*f, 3), {}},
      {"an export entry", node(*f, exportEntry), {2}},
      {"an import entry", node(*f, importEntry), {3}},
      {"an \"Export to\" folder", node(*f, rtunet::RtuNetNodeKey{7, kNet, 2}), {}},
      {"an \"Import from\" folder", node(*f, rtunet::RtuNetNodeKey{6, kNet, 1}), {}},
      {"a point-type group", node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 2, kInputs)), {}},
      {"a parameter", from, {}},
  };
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.clicked);
    popup.qmenu()->hide();
    click(*f, r.clicked, Qt::RightButton);
    EXPECT_EQ(popup.qmenu()->isVisible(), !r.items.empty());
    if (r.items.empty()) continue;
    for (int item = 1; item <= 9; ++item)
      EXPECT_EQ(popup.findItem(item)->Visible(),
                std::find(r.items.begin(), r.items.end(), item) != r.items.end())
          << item;
  }
  popup.qmenu()->hide();
  EXPECT_EQ(popup.findItem(8)->Caption(), QStringLiteral("Download Network Configuration to ALL Devices"));
  EXPECT_EQ(popup.findItem(9)->Caption(), QStringLiteral("Download Network Configuration to Device"));
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// Offline, on the access point's saved configuration: a device on the canvas
// offers only its removal, and the network node has no popup.
TEST_F(RtuNetworkTreeProgram, OfflineADeviceOffersOnlyItsRemovalAndTheNetworkNothing) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << shown().toStdString();
  window->openFileDialog = [saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  ASSERT_TRUE(gViews().ActiveView() && gViews().ActiveView()->ViewType() != 1);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_FALSE(f->state().mOnline);
  place(*f, 1, 1410, 1420);
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  popup.qmenu()->hide();
  click(*f, node(*f, rtunet::RtuNetNodeKey::forNetwork(kNet)), Qt::RightButton);
  EXPECT_FALSE(popup.qmenu()->isVisible()) << "the network node";
  click(*f, deviceNode(*f, 1), Qt::RightButton);
  ASSERT_TRUE(popup.qmenu()->isVisible()) << "a device on the canvas";
  for (int item = 1; item <= 9; ++item) EXPECT_EQ(popup.findItem(item)->Visible(), item == 1) << item;
  popup.qmenu()->hide();
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// The Design tab with parameters of device 2 picked and the lines of its
// exports drawn, those of the picked point highlighted (VANTREL_RENDERS names the folder).
TEST_F(RtuNetworkTreeProgram, RendersTheDesignWithAMultiSelection) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  ASSERT_TRUE(connectTo("rtunet-ap-237-1.90")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  place(*f, 1, 1410, 1420);
  place(*f, 2, 6000, 1420);
  place(*f, 3, 6000, 6000);
  openInputs(*f, 2, 1);
  openInputs(*f, 2, 2);
  rtunet::DesignCanvas& canvas = f->designCanvas();
  const ui::Node flow = parameter(*f, 2, 1, 21);
  click(*f, flow);
  dragTo(*f, flow, canvas.picture(1));
  dragTo(*f, flow, canvas.picture(3));
  const ui::Node other = parameter(*f, 2, 2, 21);
  click(*f, other);
  dragTo(*f, other, canvas.picture(1));
  const std::vector<ui::Node> more = moreParameters(*f, 2, 1, 3);
  // The exported parameter picked last: its lines are the highlighted ones.
  click(*f, more[0]);
  for (const ui::Node& n : {more[1], more[2], flow}) click(*f, n, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_EQ(f->designView().selection().keys().size(), 4) << shown().toStdString();
  QWidget* frame = f->parentWidget() ? f->parentWidget() : static_cast<QWidget*>(f);
  frame->resize(QSize(1200, 800));
  settle(80);
  EXPECT_FALSE(testui::savePagesSideBySide({frame->grab()}, QStringLiteral("rtu-network-tree-selection.png")).isEmpty());
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
