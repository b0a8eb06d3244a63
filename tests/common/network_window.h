// The RTU network window as a person opens it: Configure > I/O > "&Network
// Radio Module" chosen on the main window, for the tests of the window that
// run the whole program.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/press.h"
#include "common/settle.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_design.h"
#include "rtunet/rtu_net_node_key.h"
#include "shell/mdi_vantrel.h"
#include "ui/menu.h"
#include "views/views.h"

namespace testnet {

// The design the window tests save as the access point's network file:
// devices 1 to 3 commissioned (IDs 101 to 103, "RTU n"), an export of
// device 2 ("101,1,3", "FLOW") imported by device 3, both downloaded.
inline rtunet::RtuNetDesign designWithAnImport() {
  rtunet::RtuNetDesign design;
  design.mNetworkId = 7;
  design.mOffline = false;
  design.resetDesign(25, 25);
  for (int d = 1; d <= 3; ++d) {
    design.mDevices[static_cast<size_t>(d)].Commissioned = 1;
    design.mDevices[static_cast<size_t>(d)].DeviceId = 100 + d;
    design.mDevices[static_cast<size_t>(d)].Tag = QStringLiteral("RTU %1").arg(d);
  }
  rtunet::RtuNetExportRecord& exp = design.mExports.emplace_back();
  exp = {2, 1, 1, 1, 0, true, false, false, {}, QStringLiteral("101,1,3"), QStringLiteral("FLOW")};
  rtunet::RtuNetImportRecord& imp = design.mImports.emplace_back();
  imp.ExportId = 1;
  imp.RtuSrc = 2;
  imp.RtuDst = 3;
  imp.ImpLogical = 1;
  imp.ExpLogical = 1;
  imp.DataId = 1;
  imp.Downloaded = true;
  imp.IoTlp = QStringLiteral("101,1,3");
  return design;
}

// Devices 1 to 3 of network `network` commissioned, tagged by `tagFormat`
// ("RTU n"), without any export or import yet.
inline rtunet::RtuNetDesign designOfThreeDevices(qint16 network = 7,
                                                 const QString& tagFormat = QStringLiteral("RTU %1")) {
  rtunet::RtuNetDesign d;
  d.mNetworkId = network;
  d.resetDesign(25, 25);
  for (qint16 n : {1, 2, 3}) {
    d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    d.mDevices[static_cast<size_t>(n)].Tag = tagFormat.arg(n);
  }
  return d;
}

// An export of `source`'s point `tlp` under `tag` (its entry 1), waiting
// for its download; its number.
inline qint16 addExport(rtunet::RtuNetDesign& d, qint16 source, const char* tlp, const char* tag) {
  rtunet::RtuNetExportRecord e;
  e.RtuSrc = source;
  e.ExpLogical = 1;
  e.IoTlp = QString::fromLatin1(tlp);
  e.ImpTag = QString::fromLatin1(tag);
  e.Modified = true;
  d.mExports.push_back(e);
  return d.exportCount();
}

// An import of export `exportNumber` into `destination`'s entry `logical`,
// waiting for its download.
inline void addImport(rtunet::RtuNetDesign& d, qint16 exportNumber, qint16 destination, qint16 logical = 1) {
  rtunet::RtuNetExportRecord& e = d.mExports[static_cast<size_t>(exportNumber)];
  ++e.NumImports;
  rtunet::RtuNetImportRecord m;
  m.ExportId = exportNumber;
  m.RtuSrc = e.RtuSrc;
  m.RtuDst = destination;
  m.ImpLogical = logical;
  m.ExpLogical = e.ExpLogical;
  m.IoTlp = e.IoTlp;
  m.ImpTag = e.ImpTag;
  m.Modified = true;
  d.mImports.push_back(m);
}

// The design saved as the network file the PC keeps for the access point
// of station name `station`, device 2's picture on the canvas when
// `placeDevice2`; the file's path.
inline QString saveNetworkFile(const rtunet::RtuNetDesign& d, const QString& station, bool placeDevice2) {
  const QString file = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                           .filePath(rtunet::newNetworkFileName(d.mNetworkId, station));
  rtunet::NetConfigFile work(file, gTemplateDbFile());
  rtunet::NetConfigSaveInput input;
  if (placeDevice2) {
    input.pictures.resize(3);
    input.pictures[2] = {true, true, 1200, 6000};
  }
  rtunet::WriteNetConfig(work.connection(), d, input);
  work.copyToFile();
  return file;
}

// The item's number in Configure > I/O.
constexpr int kNetworkRadioItem = 18;

// Every network window open.
inline std::vector<frmRtuNetwork*> openNetworkWindows() {
  std::vector<frmRtuNetwork*> all;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = dynamic_cast<frmRtuNetwork*>(w); f && f->isLoaded()) all.push_back(f);
  return all;
}

// The item chosen: the window of the active view it opened, or null when
// the item is hidden or greyed or no window opened on the active view.
inline frmRtuNetwork* chooseNetworkRadioModule(mdiVantrel& window, int settleMs = 100) {
  ui::Menu& io = window.menu(QStringLiteral("mnuConfigureIO"));
  ui::MenuItem* item = io.findItem(kNetworkRadioItem);
  if (!item || !item->Visible() || !item->Enabled()) return nullptr;
  testui::choose(io, kNetworkRadioItem);
  testwait::settle(settleMs);
  for (frmRtuNetwork* f : openNetworkWindows())
    if (f->parentClsView() == gViews().ActiveView()) return f;
  return nullptr;
}

// A mouse event sent to `w` at `at`, as the person's hand makes it.
inline void mouseEvent(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Drags device n's node of the design tree of network `network` and lets it
// go over the canvas at (x, y) twips.
inline void dragDeviceToCanvas(frmRtuNetwork& f, qint16 network, qint16 n, int x, int y) {
  QTreeWidget* tree = f.TreeView().treeWidget();
  QWidget* viewport = tree->viewport();
  const ui::Node node = f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(network, n).encode());
  ASSERT_TRUE(node) << n;
  const QPoint from = tree->visualItemRect(node.item()).center();
  mouseEvent(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouseEvent(viewport, QEvent::MouseMove, from + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
  const QPoint over = viewport->mapFromGlobal(f.canvas()->mapToGlobal(QPoint(x / 15, y / 15)));
  mouseEvent(viewport, QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
  mouseEvent(viewport, QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
  testwait::settle(50);
}

// Device n's picture on the design's canvas pressed and dragged `dx` pixels
// to the right, as a person moves it; false when the device has no picture.
inline bool dragPicture(frmRtuNetwork& f, qint16 n, int dx) {
  QWidget* pic = f.designCanvas().picture(n);
  if (!pic) return false;
  const QPoint from(10, 10);
  mouseEvent(pic, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseMove, from + QPoint(3, 0), Qt::NoButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseMove, from + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
  testwait::settle(20);
  return true;
}

// Item `item` of the pop-up menu of device n's node in the Design tab's tree
// of network `network`, brought up by the right click on the node
// (5 "Refresh Device Tree", which reads the device through the access point).
inline void chooseOnDeviceNode(mdiVantrel& window, frmRtuNetwork& f, qint16 network, qint16 n, int item) {
  f.SSTab().setTab(frmRtuNetwork::kDesignTab);
  testwait::settle(10);
  const ui::Node node = f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(network, n).encode());
  ASSERT_TRUE(node) << "device " << n << " has no node in the design's tree";
  QTreeWidget* tree = f.TreeView().treeWidget();
  tree->scrollToItem(node.item());
  const QPoint at = tree->visualItemRect(node.item()).center();
  mouseEvent(tree->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  mouseEvent(tree->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
  testwait::settle(20);
  ui::Menu& popup = window.menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  testui::choose(popup, item);
  popup.qmenu()->hide();
  testwait::settle(20);
}

// The window's close box pressed, as a person closes it.
inline void closeBox(frmRtuNetwork& f) {
  if (QWidget* frame = f.parentWidget()) frame->close();
  else f.close();
  testwait::settle(20);
}

// The window's close box pressed: success when the window has closed.
inline ::testing::AssertionResult closes(frmRtuNetwork& f) {
  QPointer<frmRtuNetwork> window(&f);
  closeBox(f);
  if (!window || !window->isLoaded()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the window stayed open";
}

// The window chosen from Configure > I/O on its Design tab, its frame
// 1200x800; null when none opened.
inline frmRtuNetwork* openOnDesignTab(mdiVantrel& window) {
  frmRtuNetwork* f = chooseNetworkRadioModule(window);
  if (!f) return nullptr;
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  if (QWidget* sub = f->parentWidget()) sub->resize(1200, 800);
  f->resize(1180, 760);
  testwait::settle(50);
  return f;
}

}  // namespace testnet
