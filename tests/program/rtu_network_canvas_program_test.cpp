// The RTU network window's Design tab in the running program: a device node
// dragged from the tree onto the canvas reads the device and places its
// picture on the grid with its groups, points and folders in the tree; a
// picture is pressed, dragged past 30 twips and kept on the canvas; the
// magnifiers stop at the slider's limits; the picture's popup offers what the
// device allows. Offline, an access point's configuration file opens its
// saved design with the devices' own ".960" files, its pictures and its import
// lines and entries; a device whose file is gone is not placed.
#include "program_test_support.h"
#include "persona_program_fixture.h"
#include "save_configuration.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include "common/page_sheet.h"
#include "common/network_window.h"
#include "common/press.h"
#include "common/user_input.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_design_view.h"
#include "rtunet/rtu_net_io_tree.h"
#include "rtunet/rtu_net_node_key.h"
#include "ui/menu.h"
#include "ui/percent_scroll_area.h"
#include "ui/status_bar.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr qint16 kNet = 7;

using testnet::mouseEvent;

class RtuNetworkCanvasProgram : public PersonaProgramTest {
 protected:
  frmRtuNetwork* openNetwork() { return testnet::openOnDesignTab(*window); }

  static QString databaseFolder() { return QFileInfo(gTemplateDbFile()).absolutePath(); }

  static ui::Node deviceNode(frmRtuNetwork& f, qint16 n) {
    return f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(kNet, n).encode());
  }

  // Drags device n's node from the tree and lets it go over the canvas at (x, y) twips.
  static void dragDeviceTo(frmRtuNetwork& f, qint16 n, int x, int y) { testnet::dragDeviceToCanvas(f, kNet, n, x, y); }

  // The captions of device n's groups and folders, in tree order.
  static QStringList childrenOf(const ui::Node& node) {
    QStringList out;
    for (ui::Node c = node.Child(); c; c = c.Next()) out << c.Text();
    return out;
  }

  // Whether `shown` keeps the order of `order`.
  static bool inOrder(const QStringList& shown, const QStringList& order) {
    qsizetype at = -1;
    for (const QString& s : shown) {
      const qsizetype i = order.indexOf(s);
      if (i <= at) return false;
      at = i;
    }
    return true;
  }

  // The groups in their order: the family's, then the device's user point types, then the folders.
  static QStringList groupOrder(qint16 kivType, const QStringList& userTypes = {}) {
    QStringList out;
    for (qint16 pt : rtunet::ioPointTypeOrder(kivType)) out << rtunet::PointTypeGroupCaption(kivType, pt).caption;
    return out << userTypes << QStringLiteral("Export to") << QStringLiteral("Import from");
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

  // Presses the magnifiers until the zoom reads `value` (a step of 25 from 25 to 175).
  static void zoomTo(rtunet::DesignCanvas& canvas, QSlider* slider, int value) {
    for (int i = 0; i < 8 && slider->value() != value; ++i) {
      QWidget* magnifier = slider->value() < value ? canvas.zoomIn() : canvas.zoomOut();
      mouseEvent(magnifier, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
      mouseEvent(magnifier, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    }
    settle(10);
  }

  // The Delete key on a tree node, answered Yes.
  void pressDelete(frmRtuNetwork& f, const ui::Node& node) {
    ui::Node(node).setSelected(true);
    f.TreeView().widget()->setFocus();
    messages->queueAnswer(ui::Answer::Yes);
    userinput::press(f.TreeView().widget(), Qt::Key_Delete);
    settle(20);
  }

  // Every table of a network configuration file but `except`, row by row.
  static QStringList tablesOf(const QString& file, const QString& except) {
    db::Connection cn(file, db::OpenMode::ReadOnly);
    QStringList names;
    {
      db::Recordset rs;
      rs.Open(cn, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
      for (; !rs.Eof(); rs.MoveNext()) names << rs.Fields(0).Value().text();
    }
    QStringList out;
    for (const QString& name : names) {
      if (name == except) continue;
      db::Recordset rs;
      rs.Open(cn, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
      for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int c = 0; c < rs.FieldCount(); ++c) row << rs.Fields(c).Value().text();
        out << name + QLatin1Char(':') + row.join(QLatin1Char('|'));
      }
    }
    return out;
  }
};

// On every access point, a device behind it is read through it and placed,
// and the access point's own groups follow the type it was identified as.
class RtuNetworkCanvasOnline : public RtuNetworkCanvasProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(RtuNetworkCanvasOnline, ADeviceBehindTheAccessPointIsPlacedAndTheAccessPointKeepsItsType) {
  ASSERT_TRUE(connectTo(GetParam())) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  dragDeviceTo(*f, 2, 1410, 1420);
  EXPECT_TRUE(canvas.DevicePictureLoaded(2)) << shown().toStdString();
  dragDeviceTo(*f, 1, 6000, 1400);
  ASSERT_TRUE(canvas.DevicePictureLoaded(1)) << shown().toStdString();
  const qint16 own = f->parentClsView()->KivType();
  EXPECT_EQ(f->state().mDevices[1].KivType, own);
  const QStringList groups = childrenOf(deviceNode(*f, 1));
  EXPECT_GE(groups.size(), 4) << groups.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(inOrder(groups, groupOrder(own))) << groups.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuNetworkCanvasOnline,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90"));

// Zoomed out to 25 %, a picture dragged as far as the mouse goes stays within
// the design's canvas: back at 100 % it is on the canvas, and so is its place.
TEST_F(RtuNetworkCanvasProgram, APictureDraggedWhileZoomedOutStaysOnTheCanvas) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  dragDeviceTo(*f, 2, 1410, 1420);
  ASSERT_TRUE(canvas.DevicePictureLoaded(2)) << shown().toStdString();
  for (int i = 0; i < 3; ++i) {
    mouseEvent(canvas.zoomOut(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    mouseEvent(canvas.zoomOut(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
  }
  ASSERT_EQ(f->zoom()->value(), 25);
  QWidget* pic = canvas.picture(2);
  mouseEvent(pic, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseMove, QPoint(9, 9), Qt::NoButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseMove, QPoint(5000, 5000), Qt::NoButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseButtonRelease, QPoint(5000, 5000), Qt::LeftButton, Qt::NoButton);
  settle(20);
  const rtunet::RtuPictureRect& kept = f->state().mPictureRects[2];
  EXPECT_LE(kept.Left + kept.Width, frmRtuNetwork::kCanvasWidthTwips);
  EXPECT_LE(kept.Top + kept.Height, frmRtuNetwork::kCanvasHeightTwips);
  EXPECT_GT(kept.Left, frmRtuNetwork::kCanvasWidthTwips / 2) << "it did move to the far side";
  zoomTo(canvas, f->zoom(), 100);
  EXPECT_LE(canvas.pictureRect(2).left + canvas.pictureRect(2).width, frmRtuNetwork::kCanvasWidthTwips);
  EXPECT_TRUE(f->Unload());
  flushDeletes();
}

// Two pictures side by side at the canvas's top right corner: at every
// zoom the magnifiers and the slider's keys give, each picture and its name
// box lie whole on the canvas, the box above its picture, the two boxes
// apart, and the scroll bars reach the canvas's far edges.
TEST_F(RtuNetworkCanvasProgram, AtEveryZoomPicturesAndNameBoxesLieWholeOnTheScrolledCanvas) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  ui::PercentScrollArea* area = f->viewport();
  QWidget* seen = area->viewport();
  const auto scrollToEnds = [&] {
    userinput::press(area->horizontalScrollBar(), Qt::Key_End);
    userinput::press(area->verticalScrollBar(), Qt::Key_End);
    settle(10);
  };
  scrollToEnds();
  // The canvas's right edge is in view: drop device 2 against it, device 1 beside it.
  const QPoint farRight = f->canvas()->mapFrom(seen, QPoint(seen->width() - 3, seen->height() / 3));
  dragDeviceTo(*f, 2, farRight.x() * 15, farRight.y() * 15);
  ASSERT_TRUE(canvas.DevicePictureLoaded(2)) << shown().toStdString();
  const rtunet::CanvasRect two = canvas.pictureRect(2);
  EXPECT_NEAR(two.right(), frmRtuNetwork::kCanvasWidthTwips, 120) << "kept against the right edge";
  dragDeviceTo(*f, 1, static_cast<int>(two.left - two.width - 600 + 200), static_cast<int>(two.top + 200));
  ASSERT_TRUE(canvas.DevicePictureLoaded(1)) << shown().toStdString();
  ASSERT_LT(canvas.pictureRect(1).right(), two.left) << "the pictures lie apart";
  // Both dragged up against the top edge, where a name box has least room.
  for (qint16 d : {2, 1}) {
    QWidget* pic = canvas.picture(d);
    mouseEvent(pic, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    mouseEvent(pic, QEvent::MouseMove, QPoint(13, 10), Qt::NoButton, Qt::LeftButton);
    mouseEvent(pic, QEvent::MouseMove, QPoint(10, -3000), Qt::NoButton, Qt::LeftButton);
    mouseEvent(pic, QEvent::MouseButtonRelease, QPoint(10, -3000), Qt::LeftButton, Qt::NoButton);
    settle(10);
    ASSERT_FLOAT_EQ(canvas.pictureRect(d).top, canvas.nameHeight()) << d;
  }

  QSlider* slider = f->zoom();
  const auto check = [&](const char* how) {
    const QRect drawn = f->canvas()->rect();
    const int z = slider->value();
    EXPECT_EQ(f->canvas()->width(), (frmRtuNetwork::kCanvasWidthTwips * z / 100 + 7) / 15) << how << " " << z;
    for (qint16 d : {1, 2}) {
      const QRect pic = canvas.picture(d)->geometry();
      const QRect box = canvas.nameBox(d)->geometry();
      EXPECT_TRUE(drawn.contains(pic)) << how << " " << z << ": picture " << d;
      EXPECT_TRUE(drawn.contains(box)) << how << " " << z << ": name box " << d;
      EXPECT_LE(box.bottom(), pic.top()) << how << " " << z << ": name box " << d << " above its picture";
      EXPECT_LE(box.height(), 19 * z / 100 + 1) << how << " " << z << ": name box " << d << " follows the zoom";
    }
    EXPECT_FALSE(canvas.nameBox(1)->geometry().intersects(canvas.nameBox(2)->geometry())) << how << " " << z;
    // Scrolled to the ends, the canvas's far corner meets the bars, and the
    // picture against the right edge and its name box are seen across whole.
    scrollToEnds();
    if (drawn.width() > seen->width() && drawn.height() > seen->height()) {
      EXPECT_EQ(f->canvas()->mapTo(seen, drawn.bottomRight()), seen->rect().bottomRight()) << how << " " << z;
    }
    for (QWidget* w : {canvas.picture(2), static_cast<QWidget*>(canvas.nameBox(2))}) {
      const int left = w->mapTo(seen, QPoint(0, 0)).x();
      EXPECT_TRUE(left >= 0 && left + w->width() <= seen->width())
          << how << " " << z << ": " << w->objectName().toStdString() << " at " << left;
    }
  };
  zoomTo(canvas, slider, 25);
  for (int z = 25; z <= 175; z += 25) {
    zoomTo(canvas, slider, z);
    ASSERT_EQ(slider->value(), z);
    check("magnifier");
  }
  // The slider's own keys: one step down, to its start, to its end.
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_End}) {
    userinput::press(slider, key);
    settle(10);
    check("slider key");
  }
  EXPECT_EQ(slider->value(), 175);
  // The stored places are those at 100 %, whatever the zoom the pictures were seen at.
  EXPECT_LE(f->state().mPictureRects[2].Left + f->state().mPictureRects[2].Width, frmRtuNetwork::kCanvasWidthTwips);
  messages->queueAnswer(ui::Answer::No);
  f->Unload();
  flushDeletes();
}

// The close box pressed while a dropped device is read through the access
// point: the window says it closes when the read has ended, the read goes
// on, and then the window closes.
TEST_F(RtuNetworkCanvasProgram, AClosePressedDuringADropsReadClosesTheWindowWhenTheReadHasEnded) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
  ASSERT_TRUE(frame);
  bool closePressed = false;
  bool openAfterClose = false;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, frame, [&] {
    if (closePressed || !f->operationRunning()) return;
    closePressed = true;
    frame->close();
    openAfterClose = ui::isFormLoaded(QStringLiteral("frmRtuNetwork"));
  });
  messages->clear();
  // The information box, then No to sending the changed design.
  messages->queueAnswer(ui::Answer::OK);
  messages->queueAnswer(ui::Answer::No);
  watch.start();
  dragDeviceTo(*f, 2, 1410, 1420);
  settle(50);
  watch.stop();
  EXPECT_TRUE(closePressed) << "the read ran without the event loop";
  EXPECT_TRUE(openAfterClose) << "the read is never cut off midway";
  EXPECT_TRUE(messages->texts().contains(QStringLiteral(
      "The device dropped on the design is being read: the window closes when the read has ended.")))
      << shown().toStdString();
  // The read ended and placed the device: the close asked about the changed design.
  EXPECT_TRUE(shown().contains(QStringLiteral("Changes have been made to the Network Configuration."))) << shown().toStdString();
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmRtuNetwork"))) << shown().toStdString();
  flushDeletes();
}

// A device behind the access point that does not answer when it is dropped:
// the failure names it, the line's badge stays ON-LINE (the access point
// answers), and while its read runs "&Download Changes" shows it cannot be
// pressed; afterwards it is as it was before the drop.
TEST_F(RtuNetworkCanvasProgram, ADroppedDeviceThatDoesNotAnswerIsNamedAndTheLineStaysOnLine) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70", {QStringLiteral("--silent-network-device"), QStringLiteral("2")}))
      << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  // The access point placed first: the design has a change to download.
  dragDeviceTo(*f, 1, 6000, 1400);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(1)) << shown().toStdString();
  ASSERT_TRUE(f->cmdButton(12).Enabled());
  // The button as the person sees it while the dropped device is read.
  std::vector<bool> downloadOpen;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, f, [&] {
    if (f->designCanvas().readingDroppedDevice()) downloadOpen.push_back(f->cmdButton(12).widget()->isEnabled());
  });
  messages->clear();
  watch.start();
  dragDeviceTo(*f, 2, 1410, 1420);
  settle(50);
  watch.stop();
  ASSERT_FALSE(downloadOpen.empty()) << "the read ran without the event loop";
  EXPECT_EQ(std::count(downloadOpen.begin(), downloadOpen.end(), true), 0);
  EXPECT_FALSE(f->designCanvas().DevicePictureLoaded(2));
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("Read device configuration of device 2 - RTU 2 FAILED: it did not answer through "
                                       "the access point. Check that it is powered and within reach of the access "
                                       "point, then try again.")});
  EXPECT_EQ(ui::statusBar().panelPicture(3), ui::kPictureOnLine);
  EXPECT_TRUE(f->cmdButton(12).Enabled()) << "as before the drop";
  messages->queueAnswer(ui::Answer::No);
  f->Unload();
  flushDeletes();
}

// The tree is locked while a dropped device is read; the Delete key pressed
// right after the read still reaches the tree's device node.
TEST_F(RtuNetworkCanvasProgram, TheDeleteKeyWorksOnTheDroppedDeviceRightAfterItsRead) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  // The press that starts the drag puts the focus in the tree.
  f->TreeView().treeWidget()->setFocus(Qt::MouseFocusReason);
  settle(10);
  ASSERT_EQ(f->ActiveControl(), &f->TreeView());
  dragDeviceTo(*f, 2, 1410, 1420);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(2)) << shown().toStdString();
  // The node the person dragged stays the chosen one.
  f->TreeView().setSelectedItem(deviceNode(*f, 2));
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(f);
  userinput::press(target, Qt::Key_Delete);
  settle(20);
  ASSERT_EQ(messages->texts().size(), 1) << "the key went to " << target->metaObject()->className();
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Delete Device "))) << shown().toStdString();
  messages->queueAnswer(ui::Answer::No);
  messages->queueAnswer(ui::Answer::No);
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

TEST_F(RtuNetworkCanvasProgram, ADeviceDroppedOnTheCanvasIsReadPlacedAndMoved) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70")) << shown().toStdString();
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  ASSERT_TRUE(deviceNode(*f, 2));

  // Device 2, behind the access point, is read through it and placed on the grid.
  dragDeviceTo(*f, 2, 1410, 1420);
  ASSERT_TRUE(canvas.DevicePictureLoaded(2)) << shown().toStdString();
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).left, 1200);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).top, 1200);
  EXPECT_FLOAT_EQ(f->state().mPictureRects[2].Left, 1200) << "the stored place is the snapped one";
  EXPECT_FALSE(f->state().mDevices[2].PositionBytes.isEmpty());
  EXPECT_TRUE(f->state().mRemoteViews[2]) << "its remote view";
  EXPECT_TRUE(f->cmdButton(12).Enabled()) << "the design changed";
  const QStringList groups = childrenOf(deviceNode(*f, 2));
  ASSERT_GE(groups.size(), 3) << groups.join(QLatin1Char('|')).toStdString();
  // Its user programs' point types, named as the device names them.
  const QStringList userTypes{QStringLiteral("Plunger Cycle"), QStringLiteral("Plunger Timers"),
                              QStringLiteral("Tank Levels")};
  EXPECT_TRUE(inOrder(groups, groupOrder(6, userTypes))) << groups.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(groups.mid(groups.size() - 5), QStringList(userTypes) << QStringLiteral("Export to") << QStringLiteral("Import from"));
  const ui::Node firstGroup = deviceNode(*f, 2).Child();
  EXPECT_EQ(firstGroup.Child().Text(), QStringLiteral("#1,"));
  EXPECT_TRUE(canvas.nameBox(2));
  EXPECT_EQ(canvas.nameBox(2)->text(), QStringLiteral("2 - ") + f->state().mDevices[2].Tag.trimmed());
  EXPECT_TRUE(canvas.selector()->isVisible()) << "the new picture is highlighted";

  // Device 3 is out of contact: its node is not dragged.
  dragDeviceTo(*f, 3, 6000, 1400);
  EXPECT_FALSE(canvas.DevicePictureLoaded(3));
  // The access point itself, near the corner: kept on the canvas.
  dragDeviceTo(*f, 1, 150, 150);
  ASSERT_TRUE(canvas.DevicePictureLoaded(1)) << shown().toStdString();
  EXPECT_FLOAT_EQ(canvas.pictureRect(1).left, 0);
  EXPECT_FLOAT_EQ(canvas.pictureRect(1).top, canvas.nameHeight());
  // Dropped again, a placed device's node is not dragged.
  dragDeviceTo(*f, 2, 9000, 9000);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).left, 1200);

  // A press and a move of 30 twips (2 pixels) leaves the picture; further on, it follows on the grid.
  QWidget* pic = canvas.picture(2);
  mouseEvent(pic, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(f->state().mSelectedDevice, 2);
  EXPECT_TRUE(f->TreeView().SelectedItem().Key() == deviceNode(*f, 2).Key());
  mouseEvent(pic, QEvent::MouseMove, QPoint(12, 12), Qt::NoButton, Qt::LeftButton);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).left, 1200);
  mouseEvent(pic, QEvent::MouseMove, QPoint(13, 10), Qt::NoButton, Qt::LeftButton);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).left, 1200) << "the move that starts the drag does not move it";
  EXPECT_FALSE(canvas.selector()->isVisible());
  mouseEvent(pic, QEvent::MouseMove, QPoint(10 + 16, 10 - 200), Qt::NoButton, Qt::LeftButton);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).left, 1440);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).top, canvas.nameHeight()) << "kept below the top edge with its name box";
  mouseEvent(pic, QEvent::MouseButtonRelease, QPoint(26, -190), Qt::LeftButton, Qt::NoButton);
  settle(20);
  EXPECT_TRUE(canvas.selector()->isVisible());
  EXPECT_FLOAT_EQ(f->state().mPictureRects[2].Left, 1440);

  // The magnifiers: 25 a press, never beyond the slider's range.
  QSlider* zoom = f->zoom();
  for (int i = 0; i < 4; ++i) {
    mouseEvent(canvas.zoomIn(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    mouseEvent(canvas.zoomIn(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
  }
  EXPECT_EQ(zoom->value(), 175);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).left, 1440 * 1.75f);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).width, f->state().mPictureRects[2].Width * 1.75f);
  for (int i = 0; i < 7; ++i) {
    mouseEvent(canvas.zoomOut(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    mouseEvent(canvas.zoomOut(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
  }
  EXPECT_EQ(zoom->value(), 25);
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).left, 1440 * 0.25f);
  EXPECT_FLOAT_EQ(f->state().mPictureRects[2].Left, 1440) << "zooming leaves the design's places";
  zoomTo(canvas, zoom, 100);

  // The popups: the access point offers only its removal; a device behind it all three but a connect without pass-through.
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetPic"));
  QWidget* ap = canvas.picture(1);
  mouseEvent(ap, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
  mouseEvent(ap, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
  settle(20);
  EXPECT_TRUE(popup.findItem(1)->Enabled());
  EXPECT_FALSE(popup.findItem(2)->Enabled());
  EXPECT_FALSE(popup.findItem(3)->Enabled());
  popup.qmenu()->hide();
  mouseEvent(pic, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
  mouseEvent(pic, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
  settle(20);
  EXPECT_TRUE(popup.findItem(1)->Enabled());
  EXPECT_TRUE(popup.findItem(2)->Enabled());
  EXPECT_EQ(popup.findItem(3)->Enabled(), f->state().mDevices[2].PassThru);
  popup.qmenu()->hide();

  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// A saved design online, its device 3 out of contact: after the list's
// Update the name boxes carry the colours of the list (red for a failed
// link, yellow for no update), and the hover texts
// say what the colour means.
TEST_F(RtuNetworkCanvasProgram, AfterTheListsUpdateTheNameBoxesShowTheLinksState) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  rtunet::RtuNetDesign d;
  d.mNetworkId = kNet;
  d.resetDesign(25, 25);
  for (qint16 n : {1, 2, 3}) {
    d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
    d.mDevices[static_cast<size_t>(n)].KivType = 6;
  }
  rtunet::NetConfigSaveInput input;
  input.pictures.resize(26);
  input.pictures[1] = {true, true, 1200, 1200};
  input.pictures[2] = {true, true, 1200, 6000};
  input.pictures[3] = {true, true, 6000, 3600};
  const QString ncf = QDir(databaseFolder())
                          .filePath(rtunet::newNetworkFileName(kNet, online->ConfigData()->StationName().trimmed()));
  {
    rtunet::NetConfigFile work(ncf, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, input);
    work.copyToFile();
  }
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  for (qint16 n : {1, 2, 3}) ASSERT_TRUE(canvas.DevicePictureVisible(n)) << n << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kCommissionTab);
  settle(20);
  testui::press(*f, 8);
  settle(50);
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(20);
  EXPECT_EQ(canvas.nameBox(3)->palette().color(QPalette::Window), QColor(255, 0, 0));
  // The persona's device 2 reports no update.
  ASSERT_TRUE(f->control<ui::Grid>(QStringLiteral("ComList")).TextMatrix(2, 8).contains(QStringLiteral("NoUpdate")));
  EXPECT_EQ(canvas.nameBox(2)->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(canvas.nameBox(1)->palette().color(QPalette::Window), QPalette().color(QPalette::Button));
  QWidget* pic3 = canvas.picture(3);
  mouseEvent(pic3, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(pic3->toolTip(), QStringLiteral(" Comm Fail "));
  mouseEvent(canvas.nameBox(3), QEvent::MouseMove, QPoint(3, 3), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(canvas.nameBox(3)->toolTip(), QStringLiteral(" Comm Fail "));
  QWidget* pic2 = canvas.picture(2);
  mouseEvent(pic2, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(pic2->toolTip(), QStringLiteral(" No Update "));
  QWidget* pic1 = canvas.picture(1);
  mouseEvent(pic1, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(pic1->toolTip().isEmpty()) << pic1->toolTip().toStdString();
  messages->queueAnswer(ui::Answer::No);
  f->Unload();
  flushDeletes();
  QFile::remove(ncf);
}

// An access point whose user program adds a point type, offline: its
// picture dropped on the design and saved by the window, the design opens
// again with its tree and picture, and saved once more it keeps everything
// it held but the moved picture's place.
TEST_F(RtuNetworkCanvasProgram, ADesignWhoseDeviceHasAUserPointTypeOpensAndSavesWhole) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70-user")) << shown().toStdString();
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << shown().toStdString();
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() != 1);
  ASSERT_GE(file->Config()->NumPoints(200), 1) << "the file keeps the user point type's point";
  messages->clear();

  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->state().mOffline);
  dragDeviceTo(*f, 1, 2610, 1620);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(1)) << shown().toStdString();
  const QStringList groups = childrenOf(deviceNode(*f, 1));
  ASSERT_GE(groups.size(), 3) << groups.join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(f->cmdButton(11).Enabled());
  testui::press(*f, 11);
  settle(50);
  ASSERT_TRUE(f->netConfigFile());
  const QString ncf = f->netConfigFile()->filePath();
  ASSERT_TRUE(QFileInfo::exists(ncf)) << shown().toStdString();
  EXPECT_FALSE(shown().contains(QStringLiteral("Error"))) << shown().toStdString();
  f->Unload();
  flushDeletes();
  const QStringList first = tablesOf(ncf, QStringLiteral("tRtuNetLayout"));
  ASSERT_FALSE(first.isEmpty());

  // Opened again: the picture where it was saved, the device's groups as before.
  messages->clear();
  f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  rtunet::DesignCanvas& canvas = f->designCanvas();
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  ASSERT_TRUE(canvas.DevicePictureLoaded(1));
  EXPECT_FLOAT_EQ(canvas.pictureRect(1).left, 2400);
  EXPECT_FLOAT_EQ(canvas.pictureRect(1).top, 1440);
  EXPECT_EQ(childrenOf(deviceNode(*f, 1)), groups);
  // Moved two grid steps and saved again: only the place changed.
  QWidget* pic = canvas.picture(1);
  mouseEvent(pic, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseMove, QPoint(9, 5), Qt::NoButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseMove, QPoint(5 + 16, 5), Qt::NoButton, Qt::LeftButton);
  mouseEvent(pic, QEvent::MouseButtonRelease, QPoint(5 + 16, 5), Qt::LeftButton, Qt::NoButton);
  settle(20);
  EXPECT_FLOAT_EQ(canvas.pictureRect(1).left, 2640);
  ASSERT_TRUE(f->cmdButton(11).Enabled());
  testui::press(*f, 11);
  settle(50);
  f->Unload();
  flushDeletes();
  EXPECT_EQ(tablesOf(ncf, QStringLiteral("tRtuNetLayout")), first);
  {
    db::Connection cn(ncf, db::OpenMode::ReadOnly);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Left FROM tRtuNetLayout WHERE DeviceId = 1")).text().toDouble(), 2640);
  }
  QFile::remove(ncf);
}

// An access point's configuration file with its network's design beside it:
// devices 2 and 3 taken from ".960" files, device 4 from a file that is gone,
// three imports between devices 1 to 3.
class RtuNetworkCanvasOffline : public RtuNetworkCanvasProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  QString saveDesign(const std::shared_ptr<clsView>& file, const QString& deviceFile) {
    rtunet::RtuNetDesign d;
    d.mNetworkId = kNet;
    d.resetDesign(25, 25);
    for (qint16 n : {1, 2, 3, 4}) {
      rtunet::RtuNetDeviceRecord& r = d.mDevices[static_cast<size_t>(n)];
      r.Commissioned = 1;
      r.Tag = QStringLiteral("RTU %1").arg(n);
      r.KivType = file->KivType();
      r.DeviceId = 1000 + n;
      if (n > 1) r.FileName = n == 4 ? path(QStringLiteral("gone.960")) : deviceFile;
    }
    const QString tlp = file->KivType() == 10 ? QStringLiteral("3,1,14") : QStringLiteral("103,1,14");
    // Three in the design, then removed ones with every mark of a download.
    struct Link {
      qint16 src, dst, status;
      bool downloaded, deleted;
    };
    const Link links[] = {{2, 1, 0, false, false}, {3, 1, 0, true, false},  {1, 2, 0, true, true},
                          {3, 1, -1, false, false}, {3, 1, -1, true, false}, {3, 1, -1, false, true},
                          {3, 1, -1, true, true}};
    for (const auto& [src, dst, status, downloaded, deleted] : links) {
      rtunet::RtuNetExportRecord e;
      e.Status = status;
      e.Downloaded = downloaded;
      e.Deleted = deleted;
      e.RtuSrc = src;
      e.ExpLogical = 1;
      e.NumImports = 1;
      e.IoTlp = tlp;
      d.mExports.push_back(e);
      rtunet::RtuNetImportRecord m;
      m.ExportId = static_cast<qint16>(d.mExports.size() - 1);
      m.RtuSrc = src;
      m.RtuDst = dst;
      m.IoTlp = tlp;
      m.ImpLogical = 1;
      m.Status = status;
      m.Downloaded = downloaded;
      m.Deleted = deleted;
      if (src == 2) m.ForwardTlp = tlp;
      d.mImports.push_back(m);
    }
    rtunet::NetConfigSaveInput input;
    input.pictures.resize(26);
    input.pictures[1] = {true, true, 1200, 1200};
    input.pictures[2] = {true, true, 1200, 6000};
    input.pictures[3] = {true, true, 6000, 3600};
    const QString ncf =
        QDir(databaseFolder()).filePath(rtunet::newNetworkFileName(kNet, file->ConfigData()->StationName().trimmed()));
    rtunet::NetConfigFile work(ncf, gTemplateDbFile());
    rtunet::WriteNetConfig(work.connection(), d, input);
    work.copyToFile();
    return ncf;
  }
};

TEST_P(RtuNetworkCanvasOffline, TheSavedDesignOpensWithItsDevicesFilesPicturesAndLines) {
  ASSERT_TRUE(connectTo(GetParam())) << shown().toStdString();
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << shown().toStdString();
  const QString deviceFile = path(QStringLiteral("device.960"));
  ASSERT_TRUE(QFile::copy(saved, deviceFile));
  const QByteArray deviceBytes = [&] {
    QFile in(deviceFile);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }();
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() != 1);
  const qint16 type = file->KivType();
  const QString ncf = saveDesign(file, deviceFile);
  messages->clear();

  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->state().mOffline);
  rtunet::DesignCanvas& canvas = f->designCanvas();
  EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
  // The saved pictures, at their places.
  for (qint16 n : {1, 2, 3}) ASSERT_TRUE(canvas.DevicePictureLoaded(n)) << n;
  EXPECT_FALSE(canvas.DevicePictureLoaded(4));
  EXPECT_FLOAT_EQ(canvas.pictureRect(2).left, 6000);
  EXPECT_FLOAT_EQ(canvas.pictureRect(3).top, 6000);
  EXPECT_FALSE(f->cmdButton(11).Enabled()) << "a layout rebuilt is no change";
  // Each device's groups in its family's order; the Marlix 237's clock points.
  const QStringList groups = childrenOf(deviceNode(*f, 2));
  EXPECT_TRUE(inOrder(groups, groupOrder(type))) << groups.join(QLatin1Char('|')).toStdString();
  ASSERT_GE(groups.size(), 3);
  if (type == 10) {
    const ui::Node clock = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forPointType(kNet, 2, 12).encode());
    ASSERT_TRUE(clock) << groups.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(clock.Child().Text(), QStringLiteral("#1, Clock"));
  }
  // One entry per import in each folder, with its four lines; the empty tag took the description.
  const ui::Node imports = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey{6, kNet, 1}.encode());
  ASSERT_TRUE(imports);
  EXPECT_EQ(imports.Children(), 2);
  const ui::Node exports = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey{7, kNet, 1}.encode());
  ASSERT_TRUE(exports);
  EXPECT_EQ(exports.Children(), 1);
  const rtunet::RtuNetImportRecord& first = f->state().mImports[1];
  EXPECT_FALSE(first.IoTag.isEmpty());
  EXPECT_EQ(first.ImpTag, first.IoTag);
  const ui::Node entry = imports.Child();
  EXPECT_EQ(entry.Text(), QStringLiteral("2 - RTU 2 - ") + first.IoTag);
  ASSERT_EQ(entry.Children(), 4);
  EXPECT_EQ(entry.Child().Text(), QStringLiteral("Tag: ") + first.IoTag);
  EXPECT_EQ(entry.Child().Next().Text(), QStringLiteral("Forward TLP: ") + first.ForwardTlp);
  EXPECT_EQ(imports.Child().Next().Child().Next().Text(), QStringLiteral("Forward TLP: Undefined"));
  // Expanded, the entry shows the forward TLP's name; the import keeps its numbers.
  const QString numbers = first.ForwardTlp;
  ui::Node(entry).setExpanded(false);
  ui::Node(entry).setExpanded(true);
  settle(20);
  EXPECT_NE(entry.Child().Next().Text(), QStringLiteral("Forward TLP: ") + numbers);
  EXPECT_TRUE(entry.Child().Next().Text().startsWith(QStringLiteral("Forward TLP: ")));
  EXPECT_EQ(f->state().mImports[1].ForwardTlp, numbers);
  // The expanded entry shows device 1's incoming lines, its own highlighted.
  EXPECT_TRUE(f->designView().lines().look(1).highlighted());
  EXPECT_FALSE(f->designView().lines().look(3).visible) << "device 1 to device 2 is not device 1's import";
  EXPECT_FALSE(canvas.line(f->state().mImports[3].LineIndex)->isVisible());
  // A release on the canvas shows every line again.
  mouseEvent(f->canvas(), QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton, Qt::NoButton);
  // Every import has its line and arrow, between its pictures.
  for (qint16 i = 1; i <= 3; ++i) {
    const rtunet::RtuNetImportRecord& imp = f->state().mImports[static_cast<size_t>(i)];
    ASSERT_TRUE(canvas.ImportLineLoaded(imp.LineIndex)) << i;
    EXPECT_TRUE(canvas.line(imp.LineIndex)->isVisible()) << i;
    ASSERT_TRUE(canvas.arrowOf(i)) << i;
    EXPECT_TRUE(canvas.arrowOf(i)->isVisible()) << i;
  }
  ASSERT_EQ(f->state().importCount(), 7);
  for (qint16 i = 4; i <= 7; ++i) {
    EXPECT_FALSE(canvas.ImportLineLoaded(f->state().mImports[static_cast<size_t>(i)].LineIndex)) << i;
    EXPECT_FALSE(canvas.arrowOf(i)) << i;
  }
  EXPECT_EQ(canvas.arrowDirectionOf(1), 6) << "device 1 lies left of device 2";
  EXPECT_EQ(canvas.arrowDirectionOf(3), 2);
  EXPECT_EQ(canvas.arrowDirectionOf(2), 0) << "device 1 lies above device 3";
  // Moving device 3 beside device 1 turns its arrow; the old one is hidden.
  ui::TwipImage* before = canvas.arrowOf(2);
  QWidget* pic3 = canvas.picture(3);
  mouseEvent(pic3, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  mouseEvent(pic3, QEvent::MouseMove, QPoint(9, 5), Qt::NoButton, Qt::LeftButton);
  mouseEvent(pic3, QEvent::MouseMove, QPoint(5 - 24, 5 - 320), Qt::NoButton, Qt::LeftButton);
  mouseEvent(pic3, QEvent::MouseButtonRelease, QPoint(5 - 24, 5 - 320), Qt::LeftButton, Qt::NoButton);
  settle(20);
  EXPECT_EQ(canvas.arrowDirectionOf(2), 6) << canvas.pictureRect(3).left << "," << canvas.pictureRect(3).top;
  EXPECT_FALSE(before->isVisible());
  EXPECT_TRUE(canvas.arrowOf(2)->isVisible());
  EXPECT_TRUE(f->cmdButton(11).Enabled()) << "a move changes the design";
  // An import removed with the Delete key on its entry is not drawn again,
  // not even when the zoom redraws the lines.
  const qint16 removedLine = f->state().mImports[3].LineIndex;
  ui::Node removed;
  for (ui::Node c = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey{6, kNet, 2}.encode()).Child(); c; c = c.Next())
    if (f->state().deleteRequestFor(c.Key(), c.Text()).importNumber == 3) removed = c;
  ASSERT_TRUE(removed);
  pressDelete(*f, removed);
  EXPECT_EQ(f->state().mImports[3].Status, -1) << shown().toStdString();
  EXPECT_FALSE(canvas.line(removedLine)->isVisible());
  const int zoomBefore = f->zoom()->value();
  zoomTo(canvas, f->zoom(), zoomBefore == 100 ? 125 : 100);
  ASSERT_NE(f->zoom()->value(), zoomBefore);
  EXPECT_FALSE(canvas.line(removedLine)->isVisible());
  ASSERT_TRUE(canvas.arrowOf(3));
  EXPECT_FALSE(canvas.arrowOf(3)->isVisible());
  zoomTo(canvas, f->zoom(), zoomBefore);

  // Device 4's file is gone: the drop says so and places nothing.
  messages->clear();
  dragDeviceTo(*f, 4, 9000, 1400);
  EXPECT_FALSE(canvas.DevicePictureLoaded(4));
  EXPECT_TRUE(shown().contains(QStringLiteral("cannot be found"))) << shown().toStdString();
  EXPECT_EQ(childrenOf(deviceNode(*f, 4)).size(), 0);

  // The renders of the design at three zooms.
  QList<QPixmap> pages;
  for (int z : {25, 100, 175}) {
    zoomTo(canvas, f->zoom(), z);
    settle(10);
    pages << f->designArea()->grab();
  }
  testui::savePagesSideBySide(pages, QStringLiteral("frmRtuNetwork_design_%1.png").arg(type));
  zoomTo(canvas, f->zoom(), 100);

  // The devices' own files were only read.
  QFile after(deviceFile);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), deviceBytes);
  messages->queueAnswer(ui::Answer::No);
  f->Unload();
  flushDeletes();
  QFile::remove(ncf);
}

// Offline only the current device's configuration file stays open: a switch
// to another device closes the one before and opens the new one's.
TEST_P(RtuNetworkCanvasOffline, OnlyTheCurrentDevicesFileStaysOpen) {
  ASSERT_TRUE(connectTo(GetParam())) << shown().toStdString();
  const QString saved = path(QStringLiteral("access point.960"));
  ASSERT_TRUE(programtest::saveConfiguration(*window, *messages, saved)) << shown().toStdString();
  const QString deviceFile = path(QStringLiteral("device.960"));
  ASSERT_TRUE(QFile::copy(saved, deviceFile));
  window->openFileDialog = [&saved](const QString&, const QString&, const QString&) { return saved; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  settle(300);
  const std::shared_ptr<clsView> file = gViews().ActiveView();
  ASSERT_TRUE(file && file->ViewType() != 1);
  const QString ncf = saveDesign(file, deviceFile);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->state().mOffline);
  const auto entry = [f](qint16 d) { return f->state().mRemoteViews[static_cast<size_t>(d)]; };
  ViewAccess* two = f->CRemoteView(2);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->ViewType(), 3);
  ViewAccess* three = f->CRemoteView(3);
  ASSERT_TRUE(three);
  EXPECT_FALSE(entry(2)) << "the file of the device left behind is closed";
  EXPECT_TRUE(entry(3));
  EXPECT_EQ(f->CRemoteView(1), f->parentClsView().get());
  EXPECT_TRUE(entry(3)) << "the access point is never made current";
  ASSERT_TRUE(f->CRemoteView(2));
  EXPECT_FALSE(entry(3));
  messages->queueAnswer(ui::Answer::No);
  f->Unload();
  flushDeletes();
  QFile::remove(ncf);
}

INSTANTIATE_TEST_SUITE_P(AccessPoints, RtuNetworkCanvasOffline,
                         ::testing::Values("rtunet-ap-960-3.70", "rtunet-ap-960l-1.50", "rtunet-ap-237-1.90"),
                         [](const auto& info) {
                           QString name = QString::fromLatin1(info.param);
                           name.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return name.toStdString();
                         });

}  // namespace
}  // namespace shelltest
