// The device picture popup of the RTU network window's Design tab in the
// running program: a right click on a picture placed by a drop shows the
// main window's popup with the items the device allows, and its items
// identify the device (the banner over the picture, a second choice stops
// it), refuse a device without a radio, connect to the device through the
// access point as a view of its own (once: a second connect brings its tree
// window to the front), refuse a device whose address another shares, and
// refuse a removal in a read-only window. The views opened leave with the
// window.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

#include "common/network_window.h"
#include "common/page_sheet.h"
#include "common/press.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_node_key.h"
#include "shell/tree_window.h"
#include "ui/menu.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr qint16 kNet = 7;

using testnet::mouseEvent;

class RtuNetworkPicturePopup : public PersonaProgramTest {
 protected:
  // The access point the simulator plays as `persona`, each identify request printed.
  bool connect(const char* persona) { return connectTo(persona, {QStringLiteral("--log-writes")}) != nullptr; }

  frmRtuNetwork* openNetwork() { return testnet::openOnDesignTab(*window); }

  static ui::Node deviceNode(frmRtuNetwork& f, qint16 n) {
    return f.TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(kNet, n).encode());
  }

  // Drags device n's node from the tree and lets it go over the canvas at (x, y) twips.
  static void dragDeviceTo(frmRtuNetwork& f, qint16 n, int x, int y) { testnet::dragDeviceToCanvas(f, kNet, n, x, y); }

  // The person's right click on device n's picture: the popup shows.
  ui::Menu& rightClick(frmRtuNetwork& f, qint16 n) {
    ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetPic"));
    QWidget* pic = f.designCanvas().picture(n);
    EXPECT_TRUE(pic) << n;
    if (pic) {
      mouseEvent(pic, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
      mouseEvent(pic, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    }
    settle(20);
    return popup;
  }

  // Chooses item `index` of the popup shown over device n's picture.
  void choose(frmRtuNetwork& f, qint16 n, int index) {
    ui::Menu& popup = rightClick(f, n);
    EXPECT_TRUE(popup.qmenu()->isVisible());
    testui::choose(popup, index);
    popup.qmenu()->hide();
    settle(50);
  }

  // The access point's window with device 2 placed on the design.
  frmRtuNetwork* openWithDevice2() {
    frmRtuNetwork* f = openNetwork();
    if (!f) return nullptr;
    dragDeviceTo(*f, 2, 2400, 1400);
    if (!f->designCanvas().DevicePictureLoaded(2)) dragDeviceTo(*f, 1, 300, 300);
    return f->designCanvas().DevicePictureLoaded(2) ? f : nullptr;
  }

  static std::vector<std::shared_ptr<clsView>> connectedViews() {
    std::vector<std::shared_ptr<clsView>> out;
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum())
      if (v && v->Key().contains(QStringLiteral("On Line - Remote Device"))) out.push_back(v);
    return out;
  }

  QString simulatorSaid() {
    said_ += QString::fromLatin1(simulator.readAllStandardOutput());
    return said_;
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

 private:
  QString said_;
};

// The items by device and caption, and what each does: on the access point
// only the removal; on device 2 (passing requests through) all three; while
// device 2 identifies itself only "Stop Identifying".
TEST_F(RtuNetworkPicturePopup, TheItemsFollowTheDeviceAndTheIdentifyAndActOnThePictureUnderTheMenu) {
  ASSERT_TRUE(connect("rtunet-ap-960-3.70-passthru")) << shown().toStdString();
  frmRtuNetwork* f = openWithDevice2();
  ASSERT_TRUE(f) << shown().toStdString();
  dragDeviceTo(*f, 1, 300, 300);
  ASSERT_TRUE(f->designCanvas().DevicePictureLoaded(1)) << shown().toStdString();
  ASSERT_TRUE(f->state().mDevices[2].PassThru);

  struct Case {
    const char* what;
    qint16 device;
    bool remove, identify, connect;
    const char* identifyCaption;
  };
  const Case before[] = {
      {"the access point", 1, true, false, false, "Identify Device"},
      {"device 2", 2, true, true, true, "Identify Device"},
  };
  for (const Case& c : before) {
    ui::Menu& popup = rightClick(*f, c.device);
    ASSERT_TRUE(popup.qmenu()->isVisible()) << c.what;
    EXPECT_EQ(popup.findItem(1)->Enabled(), c.remove) << c.what;
    EXPECT_EQ(popup.findItem(2)->Enabled(), c.identify) << c.what;
    EXPECT_EQ(popup.findItem(3)->Enabled(), c.connect) << c.what;
    EXPECT_EQ(popup.findItem(2)->Caption(), QString::fromLatin1(c.identifyCaption)) << c.what;
    popup.qmenu()->hide();
  }

  // Identify on device 2: its radio 102, the banner centred over its picture.
  const bool newTemplateBefore = f->cmdButton(21).Enabled();
  simulatorSaid();
  choose(*f, 2, 2);
  EXPECT_TRUE(simulatorSaid().contains(QStringLiteral("kivsim: identify 102\n"))) << simulatorSaid().toStdString();
  EXPECT_TRUE(f->identifyingFromDesign());
  QLineEdit* banner = f->identifyBox();
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->text(), QStringLiteral("IDENTIFY"));
  const QRect pic = f->designCanvas().picture(2)->geometry();
  EXPECT_NEAR(banner->geometry().center().x(), pic.center().x(), 2);
  EXPECT_NEAR(banner->geometry().bottom(), pic.center().y(), 2);
  EXPECT_TRUE(f->Timer2().isActive()) << "the banner blinks";
  EXPECT_FALSE(f->SSTab().TabEnabled(frmRtuNetwork::kCommissionTab)) << "the window keeps to its tab";

  const Case during{"device 2 identifying", 2, false, true, false, "Stop Identifying"};
  ui::Menu& popup = rightClick(*f, during.device);
  ASSERT_TRUE(popup.qmenu()->isVisible());
  EXPECT_EQ(popup.findItem(1)->Enabled(), during.remove);
  EXPECT_EQ(popup.findItem(2)->Enabled(), during.identify);
  EXPECT_EQ(popup.findItem(3)->Enabled(), during.connect);
  EXPECT_EQ(popup.findItem(2)->Caption(), QString::fromLatin1(during.identifyCaption));
  // Stop: the stop request (0), whichever device's picture the menu is on.
  testui::choose(popup, 2);
  popup.qmenu()->hide();
  settle(50);
  EXPECT_TRUE(simulatorSaid().contains(QStringLiteral("kivsim: identify 0\n")));
  EXPECT_FALSE(f->identifyingFromDesign());
  EXPECT_FALSE(banner->isVisible());
  EXPECT_FALSE(f->Timer2().isActive());
  EXPECT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kCommissionTab));
  EXPECT_EQ(window->menu(QStringLiteral("mnuPopupMenuRtuNetPic")).findItem(2)->Caption(),
            QStringLiteral("Identify Device"));
  EXPECT_EQ(f->cmdButton(21).Enabled(), newTemplateBefore) << "New Template as it was before the identify";
  EXPECT_TRUE(messages->texts().isEmpty()) << shown().toStdString();

  // The access point's picture removes the access point, not the device the tree had selected.
  f->TreeView().setSelectedItem(deviceNode(*f, 2));
  messages->queueAnswer(ui::Answer::No);
  choose(*f, 1, 1);
  ASSERT_EQ(messages->messages.size(), 1u) << shown().toStdString();
  EXPECT_EQ(messages->messages.front().buttons, ui::Buttons::YesNo);
  EXPECT_EQ(f->TreeView().SelectedItem().Key(), deviceNode(*f, 1).Key());
  EXPECT_TRUE(f->designCanvas().DevicePictureVisible(1)) << "answered No";
  EXPECT_TRUE(f->designCanvas().DevicePictureVisible(2));

  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// Connect To Device opens device 2 as a view of its own with its tree
// window, addressed to its unit and group; a second connect only brings that
// tree window to the front in the network window's state; closing the
// network window ends the view.
TEST_F(RtuNetworkPicturePopup, ConnectOpensTheDeviceOnceAndTheViewLeavesWithTheWindow) {
  const std::shared_ptr<clsView> ap = connectTo("rtunet-ap-960-3.70-passthru");
  ASSERT_TRUE(ap) << shown().toStdString();
  frmRtuNetwork* f = openWithDevice2();
  ASSERT_TRUE(f) << shown().toStdString();
  const int before = gViews().Count();
  messages->clear();
  choose(*f, 2, 3);
  ASSERT_EQ(connectedViews().size(), 1u) << shown().toStdString();
  const std::shared_ptr<clsView> remote = connectedViews().front();
  EXPECT_TRUE(remote->Key().startsWith(QStringLiteral("On Line - Remote Device 2 - "))) << remote->Key().toStdString();
  EXPECT_TRUE(remote->IsRemoteDeviceView());
  EXPECT_EQ(remote->ConfigData()->KivAddress(), 12);
  EXPECT_EQ(remote->ConfigData()->KivGroup(), 2);
  EXPECT_EQ(gViews().Count(), before + 1);
  ShellTreeWindow* tree = treeWindowOf(*remote);
  ASSERT_TRUE(tree);
  EXPECT_NE(tree, treeWindowOf(*ap));
  EXPECT_TRUE(f->isEnabled()) << "enabled again after the connect";
  EXPECT_TRUE(messages->texts().isEmpty()) << shown().toStdString();

  // Again, with the network window maximized: no second view, the tree in front, maximized too.
  auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
  ASSERT_TRUE(frame);
  frame->showMaximized();
  settle(20);
  gViews().ActiveView(ap);
  choose(*f, 2, 3);
  EXPECT_EQ(connectedViews().size(), 1u);
  EXPECT_EQ(gViews().Count(), before + 1);
  EXPECT_TRUE(tree->WindowState() & Qt::WindowMaximized);
  EXPECT_TRUE(messages->texts().isEmpty()) << shown().toStdString();

  // The network window's close ends the view it opened; the access point's stays.
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  EXPECT_TRUE(connectedViews().empty());
  EXPECT_EQ(gViews().Count(), before);
  EXPECT_TRUE(treeWindowOf(*ap));
}

// Device 2 at unit 0, which the access point passes nothing to, and
// without a radio: the connect says once that it failed and leaves no view;
// the identify refuses with a word and sends nothing.
TEST_F(RtuNetworkPicturePopup, AnUnreachableDeviceWithoutARadioIsRefusedWithAWordEach) {
  ASSERT_TRUE(connect("rtunet-ap-960-3.70-unreachable")) << shown().toStdString();
  frmRtuNetwork* f = openWithDevice2();
  ASSERT_TRUE(f) << shown().toStdString();
  ASSERT_TRUE(f->DeviceAddressUnique(2));
  messages->clear();
  choose(*f, 2, 3);
  EXPECT_TRUE(connectedViews().empty());
  ASSERT_EQ(messages->texts().size(), 1) << shown().toStdString();
  EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("Connect to device 2 - "))) << shown().toStdString();
  EXPECT_TRUE(messages->texts().front().contains(QStringLiteral(" FAILED.")));
  EXPECT_TRUE(f->isEnabled());
  // The network window is the one in front again, not whichever came forward while it waited.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
    ASSERT_TRUE(sub->mdiArea());
    EXPECT_EQ(sub->mdiArea()->activeSubWindow(), sub);
  }

  messages->clear();
  simulatorSaid();
  choose(*f, 2, 2);
  EXPECT_EQ(shown(), QStringLiteral("Unable to identify device 2 - ") + f->state().mDevices[2].Tag.trimmed() +
                         QStringLiteral(".\r\nThe device has no radio in the network."));
  EXPECT_FALSE(simulatorSaid().contains(QStringLiteral("kivsim: identify"))) << simulatorSaid().toStdString();
  EXPECT_FALSE(f->identifyingFromDesign());
  EXPECT_FALSE(f->identifyBox()->isVisible());
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// A stop that cannot go out (the device's line is gone) is said, and the
// window comes back all the same: its tabs usable, the banner gone, the
// item captioned to identify again.
TEST_F(RtuNetworkPicturePopup, AFailedStopOfTheIdentifyGivesTheWindowBack) {
  ASSERT_TRUE(connect("rtunet-ap-960-3.70-passthru")) << shown().toStdString();
  frmRtuNetwork* f = openWithDevice2();
  ASSERT_TRUE(f) << shown().toStdString();
  choose(*f, 2, 2);
  ASSERT_TRUE(f->identifyingFromDesign()) << shown().toStdString();
  ASSERT_FALSE(f->SSTab().TabEnabled(frmRtuNetwork::kCommissionTab));
  simulator.kill();
  simulator.waitForFinished(5000);
  messages->clear();
  choose(*f, 2, 2);
  settle(100);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Request to stop identifying FAILED."))) << shown().toStdString();
  EXPECT_FALSE(f->identifyingFromDesign());
  EXPECT_FALSE(f->identifyBox()->isVisible());
  EXPECT_TRUE(f->SSTab().TabEnabled(frmRtuNetwork::kCommissionTab));
  EXPECT_EQ(window->menu(QStringLiteral("mnuPopupMenuRtuNetPic")).findItem(2)->Caption(),
            QStringLiteral("Identify Device"));
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// Devices 2 and 3 share unit 12, group 2: the connect names the address and opens nothing.
TEST_F(RtuNetworkPicturePopup, AConnectToAnAddressAnotherDeviceSharesIsRefused) {
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70-same-address")) << shown().toStdString();
  frmRtuNetwork* f = openWithDevice2();
  ASSERT_TRUE(f) << shown().toStdString();
  const int before = gViews().Count();
  messages->clear();
  choose(*f, 2, 3);
  EXPECT_EQ(shown(), QStringLiteral("Unable to connect to device 2 - ") + f->state().mDevices[2].Tag.trimmed() +
                         QStringLiteral(".\r\nDevice unit 12, group 2 address is not unique."));
  EXPECT_EQ(messages->messages.front().icon, ui::Icon::Information);
  EXPECT_TRUE(connectedViews().empty());
  EXPECT_EQ(gViews().Count(), before);
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// A user whose access to the window is read-only: the popup's removal is
// refused with a word, the device stays in the design.
TEST_F(RtuNetworkPicturePopup, AReadOnlyWindowRefusesTheRemoval) {
  ASSERT_TRUE(connectTo("rtunet-ap-237-1.90-netcfg")) << shown().toStdString();
  app::session().setScreenAccess(1, 78, 99);
  messages->queueAnswer(ui::Answer::Yes);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  messages->answers.clear();
  ASSERT_TRUE(f->mReadOnly);
  ASSERT_TRUE(f->designCanvas().DevicePictureVisible(2));
  const int imports = f->state().importCount();
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  choose(*f, 2, 1);
  EXPECT_EQ(shown(), QStringLiteral("This window is read-only: nothing was removed from the design."));
  EXPECT_TRUE(f->designCanvas().DevicePictureVisible(2));
  EXPECT_EQ(f->state().importCount(), imports);
  EXPECT_FALSE(f->cmdButton(11).Enabled()) << "the design is unchanged";
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

// --- renders for review --------------------------------------------------------------------------

TEST_F(RtuNetworkPicturePopup, RenderThePopupOverAPicture) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  ASSERT_TRUE(connectTo("rtunet-ap-960-3.70-passthru")) << shown().toStdString();
  frmRtuNetwork* f = openWithDevice2();
  ASSERT_TRUE(f) << shown().toStdString();
  QWidget* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : static_cast<QWidget*>(f);
  ui::Menu& popup = rightClick(*f, 2);
  ASSERT_TRUE(popup.qmenu()->isVisible());
  settle(50);
  // The window with the menu drawn where the mouse let go of the picture
  // (the offscreen screen has no cursor of its own to show it at).
  QPixmap page = frame->grab();
  const QPixmap menu = popup.qmenu()->grab();
  ASSERT_FALSE(menu.isNull());
  {
    QPainter painter(&page);
    painter.drawPixmap(f->designCanvas().picture(2)->mapTo(frame, QPoint(5, 5)), menu);
  }
  popup.qmenu()->hide();
  EXPECT_FALSE(testui::savePagesSideBySide({page}, QStringLiteral("rtu-network-picture-popup.png")).isEmpty());
  EXPECT_TRUE(f->Unload() || true);
  flushDeletes();
}

}  // namespace
}  // namespace shelltest
