// The RTU network window's Design tree and Import-Export Values tab in the
// running program, on "rtunet-ap-960-3.70" with a design kept on the PC:
// the values of device 3, behind the access point, read through it and
// moving on each read and on each tick of the auto scan; a device's point
// types expanded show their parameters, "More Parameters" and the exports in
// bold, the point tags read from the device behind the access point; a click
// on a node shows and highlights its lines; parameters picked on one device
// follow to another device's picture; the layout built twice keeps its
// lines; the busy lock holds until its outermost holder lets go; the other
// layout of the grids on a device that is no access point.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QComboBox>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTreeWidget>

#include "app/clock.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "ui/menu.h"
#include "common/settle.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "formkit/control_arrays.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_design_view.h"
#include "rtunet/rtu_net_io_params.h"
#include "rtunet/rtu_net_node_key.h"
#include "ui/grid.h"
#include "ui/list_controls.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kNetworkRadioItem = 18;
constexpr int kRefreshDeviceTree = 5;
constexpr qint16 kNet = 7;

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class RtuNetworkValuesProgram : public PersonaProgramTest {
 protected:
  frmRtuNetwork* openNetwork() {
    ui::Menu& io = window->menu(QStringLiteral("mnuConfigureIO"));
    testui::choose(io, kNetworkRadioItem);
    settle(100);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded() && f->parentClsView() == gViews().ActiveView()) {
        if (QWidget* sub = f->parentWidget()) sub->resize(1200, 800);
        f->resize(1180, 760);
        settle(50);
        return f;
      }
    return nullptr;
  }

  // Device 2 exports its first analog input's value to devices 1 and 3;
  // device 1 one to device 3; device 3 one to device 1. Pictures of devices
  // 1 and 2 on the canvas.
  static QString saveDesign(const QString& station, std::initializer_list<qint16> placed = {1, 2, 3}) {
    rtunet::RtuNetDesign d;
    d.mNetworkId = kNet;
    d.resetDesign(25, 25);
    for (qint16 n : {1, 2, 3}) {
      d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
      d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
    }
    const auto exportOf = [&d](qint16 source, qint16 logical, const char* tlp) {
      rtunet::RtuNetExportRecord e;
      e.RtuSrc = source;
      e.ExpLogical = logical;
      e.IoTlp = QString::fromLatin1(tlp);
      e.ImpTag = QStringLiteral("TAG %1").arg(source);
      e.Downloaded = true;
      d.mExports.push_back(e);
      return d.exportCount();
    };
    const auto importOf = [&d](qint16 exportNumber, qint16 destination, qint16 logical, bool downloaded,
                               const char* forward) {
      rtunet::RtuNetExportRecord& e = d.mExports[static_cast<size_t>(exportNumber)];
      ++e.NumImports;
      rtunet::RtuNetImportRecord m;
      m.ExportId = exportNumber;
      m.RtuSrc = e.RtuSrc;
      m.RtuDst = destination;
      m.ImpLogical = logical;
      m.ExpLogical = e.ExpLogical;
      m.IoTlp = e.IoTlp;
      m.ImpTag = QStringLiteral("IMP %1").arg(logical);
      m.ForwardTlp = QString::fromLatin1(forward);
      m.Downloaded = downloaded;
      d.mImports.push_back(m);
    };
    const qint16 fromTwo = exportOf(2, 1, "103,1,21");
    const qint16 fromOne = exportOf(1, 2, "103,2,21");
    const qint16 fromThree = exportOf(3, 3, "3,1,14");
    importOf(fromTwo, 1, 1, true, "");
    importOf(fromTwo, 3, 2, false, "Undefined");
    importOf(fromOne, 3, 3, true, "0,0,0");
    importOf(fromThree, 1, 4, true, "");
    rtunet::NetConfigSaveInput input;
    input.pictures.resize(26);
    const rtunet::DevicePicture at[] = {{}, {true, true, 1200, 1200}, {true, true, 1200, 6000}, {true, true, 6000, 3600}};
    for (qint16 n : placed) input.pictures[static_cast<size_t>(n)] = at[n];
    const QString file =
        QDir(QFileInfo(gTemplateDbFile()).absolutePath()).filePath(rtunet::newNetworkFileName(kNet, station));
    rtunet::NetConfigFile work(file, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, input);
    work.copyToFile();
    return file;
  }

  // Connects to `persona`, saves the design above as its network file and
  // opens the window on it; null when the connection fails (said in shown()).
  frmRtuNetwork* openSavedDesign(const char* persona, std::initializer_list<qint16> placed = {1, 2, 3},
                                 const QStringList& more = {}) {
    const std::shared_ptr<clsView> online = connectTo(persona, more);
    if (!online) return nullptr;
    saveDesign(online->ConfigData()->StationName().trimmed(), placed);
    return openNetwork();
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

  static ui::Grid& grid(frmRtuNetwork& f, int index) { return f.control<ui::Grid>(QStringLiteral("FlexGrid"), index); }

  // Chooses device `device` in the values tab's "Device :" list, as a person picks it.
  static bool chooseDevice(frmRtuNetwork& f, qint16 device) {
    auto& list = f.control<ui::ComboBox>(controlarray::kComboBox, 0);
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.ItemData(i) == device) {
        QComboBox* combo = list.comboBox();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        settle(50);
        return true;
      }
    return false;
  }

  static QStringList column(ui::Grid& g, int col) {
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, col);
    return out;
  }

  static ui::Node node(frmRtuNetwork& f, const rtunet::RtuNetNodeKey& key) { return f.TreeView().Nodes.find(key.encode()); }

  // A left press and release on a tree node, as a person's click.
  static void click(frmRtuNetwork& f, const ui::Node& n, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTreeWidget* widget = f.TreeView().treeWidget();
    ui::Node(n).EnsureVisible();
    settle(20);
    widget->scrollToItem(n.item());
    const QPoint at = widget->visualItemRect(n.item()).center();
    const QPoint global = widget->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(widget->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(widget->viewport(), &release);
    settle(20);
  }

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

  static QStringList children(const ui::Node& n) {
    QStringList out;
    for (ui::Node c = n.Child(); c; c = c.Next()) out << c.Text();
    return out;
  }

  static QStringList entries(frmRtuNetwork& f, int kind, qint16 device) {
    return children(node(f, rtunet::RtuNetNodeKey{static_cast<qint16>(kind), kNet, device}));
  }
  static bool hasEntry(frmRtuNetwork& f, int kind, qint16 device, qint16 importNumber) {
    rtunet::RtuNetNodeKey key{static_cast<qint16>(kind), kNet, device};
    key.importNumber = importNumber;
    return static_cast<bool>(node(f, key));
  }
};

TEST_F(RtuNetworkValuesProgram, DeviceThreesValuesAreReadThroughTheAccessPointAndMoveOnEachRead) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->SSTab().TabVisible(frmRtuNetwork::kValuesTab));
  f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  settle(50);
  messages->clear();
  ASSERT_TRUE(chooseDevice(*f, 3));
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  ui::Grid& exports = grid(*f, 0);
  ui::Grid& imports = grid(*f, 1);
  // Device 3 exports one value to device 1 and takes two imports.
  EXPECT_EQ(exports.TextMatrix(0, 0).trimmed(), QStringLiteral("Export To Device"));
  EXPECT_EQ(column(exports, 0), QStringList{QStringLiteral("1 - RTU 1")});
  EXPECT_EQ(column(imports, 0), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
  EXPECT_EQ(column(imports, 1), (QStringList{QStringLiteral("* 2 - RTU 2"), QStringLiteral("1 - RTU 1")}))
      << "the import not yet downloaded is marked";
  EXPECT_EQ(column(imports, 3), (QStringList{QString(), QString()})) << "Undefined and 0,0,0 show nothing";
  const QStringList statuses{QStringLiteral("Good"), QStringLiteral("No Update"), QStringLiteral("Point Fail"),
                             QStringLiteral("Point Alarm")};
  const QStringList first = column(imports, 4) + column(exports, 2);
  for (const QString& v : first) EXPECT_FALSE(v.isEmpty());
  for (const QString& s : column(imports, 5)) EXPECT_TRUE(statuses.contains(s)) << s.toStdString();
  EXPECT_TRUE(f->cmdButton(4).Enabled()) << "the tab's controls are open again";

  // Update reads again: the values have moved.
  testui::press(*f, 4);
  settle(50);
  EXPECT_NE(column(imports, 4) + column(exports, 2), first);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();

  // Auto scan: a read a second on the program's clock, the controls left open to stop it.
  const QStringList before = column(imports, 4);
  testui::press(*f, 13);
  EXPECT_EQ(f->cmdButton(13).Caption(), QStringLiteral("Stop Scan"));
  EXPECT_TRUE(app::waitUntil([&] { return column(imports, 4) != before; }, 5000)) << "a tick on the program clock";
  testui::press(*f, 13);
  settle(50);
  EXPECT_EQ(f->cmdButton(13).Caption(), QStringLiteral("Aut&o Scan"));
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkValuesProgram, AFailedReadEmptiesTheValuesItCouldNotRead) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70", {1, 2, 3},
                                     {QStringLiteral("--silent-network-device"), QStringLiteral("3")});
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  settle(50);
  messages->clear();
  ASSERT_TRUE(chooseDevice(*f, 3));
  EXPECT_TRUE(shown().contains(QStringLiteral("Read import/export values from device 3 FAILED."))) << shown().toStdString();
  ui::Grid& imports = grid(*f, 1);
  ASSERT_EQ(imports.Rows(), 3) << "the rows are shown";
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(imports.TextMatrix(r, 4), QString()) << r;
    EXPECT_EQ(imports.TextMatrix(r, 5), QString()) << r;
  }
  EXPECT_TRUE(f->cmdButton(4).Enabled());
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

TEST_F(RtuNetworkValuesProgram, TheTreeShowsParametersTagsAndExportsAndItsLinesFollowTheNodes) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  rtunet::DesignCanvas& canvas = f->designCanvas();
  ASSERT_TRUE(canvas.DevicePictureLoaded(1));
  ASSERT_TRUE(canvas.DevicePictureLoaded(2)) << shown().toStdString();
  messages->clear();
  // Device 2 read through the access point from the design tree's popup; the design view is built again.
  rightClick(*f, node(*f, rtunet::RtuNetNodeKey::forDevice(kNet, 2)));
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  ASSERT_TRUE(popup.qmenu()->isVisible());
  testui::choose(popup, kRefreshDeviceTree);
  popup.qmenu()->hide();
  settle(50);
  ASSERT_TRUE(canvas.DevicePictureLoaded(2)) << shown().toStdString();

  // Device 2's analog inputs, expanded: their tags read from device 2 through the access point.
  ui::Node inputs = node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 2, 103));
  ASSERT_TRUE(inputs) << children(node(*f, rtunet::RtuNetNodeKey::forDevice(kNet, 2))).join('|').toStdString();
  EXPECT_TRUE(rtunet::NeedsIoTags(inputs));
  inputs.setExpanded(true);
  settle(50);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_FALSE(rtunet::NeedsIoTags(inputs)) << children(inputs).join('|').toStdString();
  const ui::Node point1 = node(*f, rtunet::RtuNetNodeKey::forPoint(kNet, 2, 103, 1));
  QStringList under = children(point1);
  ASSERT_EQ(under.size(), 2) << under.join('|').toStdString();
  EXPECT_TRUE(under[0].startsWith(QStringLiteral("21 - "))) << under[0].toStdString();
  EXPECT_EQ(under[1], QStringLiteral("More Parameters"));
  // The export of 103,1,21: its parameter, point and point type in bold.
  const ui::Node exported = node(*f, rtunet::RtuNetNodeKey::forParameter(kNet, 2, 103, 1, 21));
  EXPECT_TRUE(rtunet::isBold(exported));
  EXPECT_TRUE(rtunet::isBold(point1));
  EXPECT_TRUE(rtunet::isBold(inputs));
  EXPECT_FALSE(rtunet::isBold(node(*f, rtunet::RtuNetNodeKey::forParameter(kNet, 2, 103, 2, 21))));

  // A press on "More Parameters" brings point 1's others.
  const ui::Node more = node(*f, rtunet::RtuNetNodeKey{10, kNet, 2, 103, 1});
  click(*f, more);
  EXPECT_GT(more.Children(), 3);
  EXPECT_TRUE(more.Expanded());
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();

  // A click on the exported parameter: its lines (to devices 1 and 3) shown, the one drawn highlighted.
  const rtunet::ImportLines& lines = f->designView().lines();
  click(*f, exported);
  const rtunet::RtuNetworkState& s = f->state();
  EXPECT_TRUE(lines.look(1).highlighted()) << "2 to 1";
  EXPECT_TRUE(lines.look(2).highlighted()) << "2 to 3";
  EXPECT_FALSE(lines.look(3).visible) << "1 to 3 is not device 2's";
  EXPECT_FALSE(lines.look(4).visible) << "3 to 1 is not device 2's";
  EXPECT_TRUE(canvas.line(s.mImports[1].LineIndex)->isVisible());
  EXPECT_FALSE(canvas.line(s.mImports[3].LineIndex)->isVisible());
  // A click on device 1's "Import from" folder: its two incoming lines, plain.
  const ui::Node folder = node(*f, rtunet::RtuNetNodeKey{6, kNet, 1});
  ASSERT_TRUE(folder);
  click(*f, folder);
  EXPECT_TRUE(lines.look(1).visible);
  EXPECT_TRUE(lines.look(4).visible);
  EXPECT_FALSE(lines.look(1).highlighted());
  EXPECT_FALSE(lines.look(2).visible);
  // The network node shows every line plain again.
  click(*f, f->TreeView().Nodes(1));
  EXPECT_TRUE(lines.look(1).visible);
  EXPECT_FALSE(lines.look(1).highlighted());

  // Parameter 21 of device 2's input 1 picked; a release on device 1's picture takes it to device 1.
  click(*f, exported);
  ASSERT_EQ(f->designView().selection().keys(), QStringList{exported.Key()});
  EXPECT_TRUE(rtunet::hasSelectedLook(exported));
  QWidget* ap = canvas.picture(1);
  mouse(ap, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  mouse(ap, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
  settle(50);
  const QString target = rtunet::RtuNetNodeKey::forParameter(kNet, 1, 103, 1, 21).encode();
  EXPECT_EQ(f->designView().selection().keys(), QStringList{target}) << shown().toStdString();
  EXPECT_TRUE(rtunet::hasSelectedLook(f->TreeView().Nodes.find(target)));
  EXPECT_FALSE(rtunet::hasSelectedLook(exported));
  EXPECT_TRUE(f->designArea()->isEnabled()) << "the lock is let go";
  // A press on the canvas drops the selection.
  mouse(f->canvas(), QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
  mouse(f->canvas(), QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(f->designView().selection().keys().isEmpty());

  // The busy lock is counted: an inner holder's end leaves the window locked.
  // Called directly: every road through the window takes and lets go of the
  // lock within one event, so no person can hold an outer lock while an
  // inner holder lets go.
  rtunet::DesignView& view = f->designView();
  EXPECT_TRUE(view.BusyLockSet());
  EXPECT_FALSE(view.BusyLockSet());
  view.BusyLockClear();
  EXPECT_FALSE(f->designArea()->isEnabled());
  EXPECT_FALSE(f->SSTab().Enabled());
  view.BusyLockClear();
  EXPECT_TRUE(f->designArea()->isEnabled());
  EXPECT_TRUE(f->SSTab().Enabled());

  // The layout built again: the lines keep their index, none is added; the marks come back.
  // Called directly: the window's own roads ("Refresh Device Tree") unload the
  // lines first, so only a second build over the loaded lines shows their reuse.
  const qint16 line1 = s.mImports[1].LineIndex;
  const qint16 line4 = s.mImports[4].LineIndex;
  f->designCanvas().BuildLayout(f->netConfigFile()->connection());
  EXPECT_EQ(s.mImports[1].LineIndex, line1);
  EXPECT_EQ(s.mImports[4].LineIndex, line4);
  EXPECT_FALSE(view.boldedDevice(2));
  f->RebuildDesignView();
  settle(20);
  ui::Node again = node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 2, 103));
  ASSERT_TRUE(again);
  again.setExpanded(true);
  settle(20);
  EXPECT_TRUE(rtunet::isBold(again)) << "the marks come back after the tree is built again";
  EXPECT_TRUE(rtunet::isBold(node(*f, rtunet::RtuNetNodeKey::forParameter(kNet, 2, 103, 1, 21))));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// Each import's entries stand under the folders that exist: a source never
// read (no view, no I/O tree) hides neither its destination's "Import from"
// entry nor the other way round.
TEST_F(RtuNetworkValuesProgram, ImportEntriesStandWhereEachSidesFolderIs) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  ASSERT_TRUE(node(*f, rtunet::RtuNetNodeKey{6, kNet, 1})) << "the access point's I/O tree";
  EXPECT_FALSE(node(*f, rtunet::RtuNetNodeKey{6, kNet, 2})) << "device 2 was never read";
  EXPECT_TRUE(hasEntry(*f, 6, 1, 1)) << "2 to 1 under device 1's Import from";
  EXPECT_TRUE(hasEntry(*f, 6, 1, 4)) << "3 to 1 under device 1's Import from";
  EXPECT_TRUE(hasEntry(*f, 7, 1, 3)) << "1 to 3 under device 1's Export to";
  EXPECT_EQ(entries(*f, 6, 1).size(), 2) << entries(*f, 6, 1).join('|').toStdString();
  EXPECT_EQ(entries(*f, 7, 1).size(), 1) << entries(*f, 7, 1).join('|').toStdString();

  // Device 2 read: its own entries join, device 1's stay.
  rightClick(*f, node(*f, rtunet::RtuNetNodeKey::forDevice(kNet, 2)));
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  ASSERT_TRUE(popup.qmenu()->isVisible());
  testui::choose(popup, kRefreshDeviceTree);
  popup.qmenu()->hide();
  settle(50);
  EXPECT_TRUE(hasEntry(*f, 7, 2, 1)) << entries(*f, 7, 2).join('|').toStdString();
  EXPECT_TRUE(hasEntry(*f, 7, 2, 2));
  EXPECT_TRUE(hasEntry(*f, 6, 1, 1));
  EXPECT_TRUE(hasEntry(*f, 6, 1, 4)) << "3 to 1 is still shown after device 2 is read";
  EXPECT_TRUE(hasEntry(*f, 7, 1, 3));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// A source whose dictionary lacks the exported point type names the point by its numbers.
TEST_F(RtuNetworkValuesProgram, AnExportOfAPointTypeTheSourceDoesNotKnowIsNamedByItsNumbers) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-237-1.90");
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  rtunet::RtuNetNodeKey key{7, kNet, 1};
  key.importNumber = 3;
  const ui::Node entry = node(*f, key);
  ASSERT_TRUE(entry) << entries(*f, 7, 1).join('|').toStdString();
  EXPECT_EQ(entry.Text(), QStringLiteral("3 - RTU 3 - 103,2,21"));
  EXPECT_EQ(f->state().mImports[3].IoTag, QStringLiteral("103,2,21"));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// The layout's steps: the I/O tree of a device with a view even when its
// picture has no place on the canvas, and the network node selected at the end.
TEST_F(RtuNetworkValuesProgram, ADeviceWithAViewButNoPictureGetsItsIoTree) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70", {2, 3});
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  EXPECT_FALSE(f->designCanvas().DevicePictureLoaded(1));
  EXPECT_TRUE(node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 1, 103)))
      << children(node(*f, rtunet::RtuNetNodeKey::forDevice(kNet, 1))).join('|').toStdString();
  EXPECT_TRUE(node(*f, rtunet::RtuNetNodeKey{6, kNet, 1}));
  EXPECT_TRUE(node(*f, rtunet::RtuNetNodeKey{7, kNet, 1}));
  EXPECT_EQ(f->TreeView().SelectedItem().Key(), f->TreeView().Nodes(1).Key()) << "the network node";
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// The values tab's frame and grids follow the window.
TEST_F(RtuNetworkValuesProgram, TheValuesGridsFollowTheWindow) {
  frmRtuNetwork* f = openSavedDesign("rtunet-ap-960-3.70");
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
  const auto widths = [&](QSize size) {
    frame->resize(size);
    settle(50);
    return std::pair<int, int>{grid(*f, 0).widget()->width(), grid(*f, 1).widget()->width()};
  };
  const auto [small0, small1] = widths(QSize(1000, 700));
  const auto [large0, large1] = widths(QSize(1600, 1000));
  EXPECT_GE(large0 - small0, 500) << small0 << " " << large0;
  EXPECT_GE(large1 - small1, 500) << small1 << " " << large1;
  EXPECT_GE(large1, 1300);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// A device that is no access point shows its own export points and the tags that travel.
TEST_F(RtuNetworkValuesProgram, ANodesGridsHaveTheOtherLayout) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-node-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->SSTab().TabVisible(frmRtuNetwork::kValuesTab));
  f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  settle(50);
  EXPECT_EQ(grid(*f, 0).TextMatrix(0, 0).trimmed(), QStringLiteral("Export Point"));
  EXPECT_EQ(grid(*f, 0).TextMatrix(0, 1).trimmed(), QStringLiteral("Export Tag"));
  EXPECT_EQ(grid(*f, 1).TextMatrix(0, 2).trimmed(), QStringLiteral("Import Tag"));
  EXPECT_EQ(grid(*f, 1).Cols(), 6);
  // Its "Device :" list holds the device itself, and Update reads it.
  auto& list = f->control<ui::ComboBox>(controlarray::kComboBox, 0);
  ASSERT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.ItemData(0), 1);
  EXPECT_FALSE(list.List(0).isEmpty());
  EXPECT_EQ(list.ListIndex(), 0);
  messages->clear();
  testui::press(*f, 4);
  settle(50);
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  EXPECT_TRUE(f->cmdButton(4).Enabled());
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// --- renders for review ------------------------------------------------------------------------

class RtuNetworkValuesRender : public RtuNetworkValuesProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(RtuNetworkValuesRender, TheDesignTabAndTheValuesTab) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  const std::shared_ptr<clsView> online = connectTo(GetParam());
  ASSERT_TRUE(online);
  const bool ap = QString::fromLatin1(GetParam()).contains(QLatin1String("-ap-"));
  if (ap) saveDesign(online->ConfigData()->StationName().trimmed());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f);
  QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
  frame->resize(1400, 900);
  QList<QPixmap> pages;
  if (ap) {
    f->SSTab().setTab(frmRtuNetwork::kDesignTab);
    settle(80);
    rightClick(*f, node(*f, rtunet::RtuNetNodeKey::forDevice(kNet, 2)));
    ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
    testui::choose(popup, kRefreshDeviceTree);
    popup.qmenu()->hide();
    settle(80);
    if (ui::Node inputs = node(*f, rtunet::RtuNetNodeKey::forPointType(kNet, 2, 103))) inputs.setExpanded(true);
    if (ui::Node p = node(*f, rtunet::RtuNetNodeKey::forParameter(kNet, 2, 103, 1, 21))) click(*f, p);
    settle(80);
    pages << frame->grab();
    f->SSTab().setTab(frmRtuNetwork::kValuesTab);
    settle(80);
    chooseDevice(*f, 3);
  } else {
    f->SSTab().setTab(frmRtuNetwork::kValuesTab);
  }
  settle(80);
  pages << frame->grab();
  const QString name = QStringLiteral("rtu-network-design-values-%1.png").arg(QString::fromLatin1(GetParam()));
  EXPECT_FALSE(testui::savePagesSideBySide(pages, name).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Devices, RtuNetworkValuesRender,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-237-1.90", "rtunet-node-960-3.70"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           QString n = QString::fromLatin1(i.param);
                           n.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return n.toStdString();
                         });

}  // namespace
}  // namespace shelltest
