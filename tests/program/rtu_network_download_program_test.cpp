// The RTU network window's download in the running program: on
// "rtunet-ap-960-3.70" with a design kept on the PC, the design tree's
// "Refresh Device Tree" reads device 2 through the access point after the
// pass-through lock, and "&Download Changes" writes the changed exports and
// imports of every device (one never read is read first; one that does not
// answer is named in the failure), and saves what was sent into the file;
// a close asked for meanwhile waits for the download's end, which goes on
// while the box that says so is up.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

#include "common/network_window.h"
#include "common/press.h"
#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_routing.h"
#include "ui/form_registry.h"
#include "ui/tab_strip.h"
#include "ui/tree_view.h"

namespace shelltest {
namespace {

using programtest::settle;

constexpr int kRefreshDeviceTree = 5;

class RtuNetworkDownloadProgram : public PersonaProgramTest {
 protected:
  frmRtuNetwork* openNetwork() { return testnet::chooseNetworkRadioModule(*window); }

  // The station's design as the program saves one: device 1 exports a value
  // that device 2 imports, device 2 one that device 1 and device 3 import.
  // With `placed`, device 2's picture is on the canvas (its tree popup needs it).
  static QString saveDesign(const QString& station, const QString& tagFormat = QStringLiteral("RTU %1"),
                            bool placed = false) {
    rtunet::RtuNetDesign d = testnet::designOfThreeDevices(7, tagFormat);
    const qint16 fromAp = testnet::addExport(d, 1, "98,1,1", "AP FLOW");
    const qint16 fromTwo = testnet::addExport(d, 2, "98,1,43", "RTU2 TOTAL");
    testnet::addImport(d, fromAp, 2);
    testnet::addImport(d, fromTwo, 1);
    testnet::addImport(d, fromTwo, 3);
    return testnet::saveNetworkFile(d, station, placed);
  }

  QString shown() const { return messages->texts().join(QStringLiteral(" | ")); }

  // A right-button press and release on the node, as a person's right-click.
  static void rightClick(ui::TreeView& tree, const ui::Node& node) {
    QTreeWidget* widget = tree.treeWidget();
    widget->scrollToItem(node.item());
    const QPoint at = widget->visualItemRect(node.item()).center();
    const QPoint global = widget->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &release);
    settle(20);
  }

  // The simulator's log lines so far.
  QStringList simulatorSaid() {
    said += QString::fromLocal8Bit(simulator.readAllStandardOutput());
    return said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // The value of `key` on network device `device`, read back through the window's own road.
  QString heldBy(frmRtuNetwork* f, qint16 device, ParameterKey key) {
    ParameterList list{{key, {}}};
    if (rtunet::RtuGetParameterValues(f->route(), f->accessTo(device), list) != 0) return QStringLiteral("(not read)");
    return list[0].value.toText(nullptr);
  }

  static qint64 downloadedImports(const QString& file) {
    db::Connection saved;
    saved.open(file, db::OpenMode::ReadOnly);
    return saved.scalar(QStringLiteral("SELECT count(*) FROM tRtuNetImport WHERE Downloaded <> 0 AND Modified = 0")).toLongLong();
  }

  QString said;
  // The warm-start warning comes first; its Yes runs the download.
  const QStringList deviceThreeFailed{
      QStringLiteral("Output values may change due to a Warm Start after the configuration is downloaded.\r\nTake "
                     "appropriate action to prevent impact to field devices.\r\n\r\nDo you want to continue?"),
      QStringLiteral("Device 3 - RTU 3 was not downloaded: its communication has failed."),
      QStringLiteral("Download to one or more devices FAILED.\r\nDevice 3 - RTU 3")};
};

TEST_F(RtuNetworkDownloadProgram, DownloadChangesWritesTheDevicesAndSavesWhatWasSent) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70", {QStringLiteral("--log-writes")});
  ASSERT_TRUE(online) << shown().toStdString();
  const QString file = saveDesign(online->ConfigData()->StationName().trimmed(), QStringLiteral("RTU %1"), true);
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  EXPECT_TRUE(f->cmdButton(12).Enabled()) << "a design kept on the PC may differ from the devices";

  // Device 2 is read through the access point from the design tree's popup,
  // the pass-through claimed before the first request goes through.
  const ui::Node two = f->TreeView().Nodes.find(rtunet::RtuNetNodeKey::forDevice(7, 2).encode());
  ASSERT_TRUE(two);
  simulatorSaid();
  said.clear();
  rightClick(f->TreeView(), two);
  ui::Menu& popup = window->menu(QStringLiteral("mnuPopupMenuRtuNetTree"));
  ASSERT_TRUE(popup.qmenu()->isVisible()) << "a right-click on a device node shows the tree's popup";
  for (int item : {2, 3, 8}) EXPECT_FALSE(popup.findItem(item)->Visible()) << item;
  for (int item : {1, 4, 5, 6, 7, 9}) EXPECT_TRUE(popup.findItem(item)->Visible()) << item;
  // The device's download entry runs the network's download online.
  EXPECT_TRUE(popup.findItem(9)->Enabled());
  testui::choose(popup, kRefreshDeviceTree);
  popup.qmenu()->hide();
  settle(50);
  EXPECT_EQ(f->state().mDevices[2].FirmwareVersion, QStringLiteral("3.70"));
  ASSERT_NE(f->CRemoteView(2), nullptr);
  const QStringList log = simulatorSaid();
  const qsizetype firstPassed = log.indexOf(QRegularExpression(QStringLiteral("^kivsim: network device 2 opcode.*")));
  const qsizetype lockWritten = log.indexOf(QRegularExpression(QStringLiteral("^kivsim: list \\d+\\.\\d+\\.26")));
  ASSERT_GE(firstPassed, 0) << log.join(QLatin1Char('\n')).toStdString();
  ASSERT_GE(lockWritten, 0) << log.join(QLatin1Char('\n')).toStdString();
  EXPECT_LT(lockWritten, firstPassed) << log.join(QLatin1Char('\n')).toStdString();

  messages->clear();
  said.clear();
  testui::press(*f, 12);
  settle(100);
  // Device 3's communication has failed (the access point's list says so):
  // its import waits, and the download says it did not bring it in line.
  EXPECT_EQ(messages->texts(), deviceThreeFailed) << shown().toStdString();
  // The access point was told to bring the network's clocks together, at its radio module.
  const QStringList downloadLog = simulatorSaid();
  const QString sync = QStringLiteral("^kivsim: list 139\\.%1\\.24").arg(f->state().mModuleLogical + 1);
  EXPECT_GE(downloadLog.indexOf(QRegularExpression(sync)), 0) << downloadLog.join(QLatin1Char('\n')).toStdString();
  const rtunet::RtuNetworkState& s = f->state();
  for (qint16 e : {1, 2}) {
    EXPECT_TRUE(s.mExports[static_cast<size_t>(e)].Downloaded) << e;
    EXPECT_NE(s.mExports[static_cast<size_t>(e)].DataId, 0) << e;
  }
  EXPECT_EQ(s.mExports[2].DataId, s.mImports[2].DataId);
  EXPECT_TRUE(s.mImports[1].Downloaded);
  EXPECT_TRUE(s.mImports[2].Downloaded);
  EXPECT_TRUE(s.mImports[3].Modified);
  EXPECT_FALSE(s.mImports[3].Downloaded);
  EXPECT_TRUE(f->cmdButton(12).Enabled()) << "device 3's change is still to go";
  // What the devices hold.
  EXPECT_EQ(heldBy(f, 2, {174, 1, 3}), QString::number(s.mExports[2].DataId));
  EXPECT_EQ(heldBy(f, 2, {175, 1, 2}), QString::number(s.mExports[1].DataId));
  EXPECT_EQ(heldBy(f, 1, {174, 1, 3}), QString::number(s.mExports[1].DataId));
  EXPECT_EQ(heldBy(f, 1, {175, 1, 2}), QString::number(s.mExports[2].DataId));

  // The file holds what was sent.
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  EXPECT_EQ(downloadedImports(file), 2);
  db::Connection saved;
  saved.open(file, db::OpenMode::ReadOnly);
  EXPECT_EQ(saved.scalar(QStringLiteral("SELECT Modified FROM tRtuNetImport WHERE ImportId = 3")).toLongLong(), 1);
  EXPECT_GE(saved.scalar(QStringLiteral("SELECT NextDataId FROM tRtuNetInf")).toLongLong(), 3);
}

// Device 2 never read (the file keeps no configuration of it): the download
// reads it first, and the DOUBLE it exports takes a data ID of its own type
// even though device 1's import asks for it first.
TEST_F(RtuNetworkDownloadProgram, DevicesNeverReadAreReadAndDownloaded) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  const QString file = saveDesign(online->ConfigData()->StationName().trimmed());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  messages->clear();
  testui::press(*f, 12);
  settle(100);
  EXPECT_EQ(messages->texts(), deviceThreeFailed) << shown().toStdString();
  const rtunet::RtuNetworkState& s = f->state();
  EXPECT_EQ(s.mDevices[2].FirmwareVersion, QStringLiteral("3.70"));
  EXPECT_EQ(s.mExports[2].DataId, 2 + 2 * 16384) << "98,1,43 of a Kiv960 is a DOUBLE";
  EXPECT_EQ(heldBy(f, 2, {174, 1, 3}), QString::number(s.mExports[2].DataId));
  EXPECT_EQ(heldBy(f, 2, {175, 1, 2}), QString::number(s.mExports[1].DataId));
  EXPECT_EQ(heldBy(f, 1, {175, 1, 2}), QString::number(s.mExports[2].DataId));
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  EXPECT_EQ(downloadedImports(file), 2);
}

// Device 2 does not answer: the download says so, naming the devices by
// their tags as a device keeps them (padded); device 1, whose import takes
// device 2's value, gets no data ID of a type nobody could read, and every
// change waits for the next download.
TEST_F(RtuNetworkDownloadProgram, ADeviceThatDoesNotAnswerIsNamedInTheFailure) {
  const std::shared_ptr<clsView> online =
      connectTo("rtunet-ap-960-3.70", {QStringLiteral("--silent-network-device"), QStringLiteral("2")});
  ASSERT_TRUE(online) << shown().toStdString();
  const QString file = saveDesign(online->ConfigData()->StationName().trimmed(), QStringLiteral("RTU %1      "));
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  messages->clear();
  testui::press(*f, 12);
  settle(100);
  ASSERT_FALSE(messages->texts().isEmpty());
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Download to one or more devices FAILED.\r\nDevice 1 - RTU 1"
                                                     "\r\nDevice 2 - RTU 2\r\nDevice 3 - RTU 3"))
      << shown().toStdString();
  EXPECT_TRUE(shown().contains(QStringLiteral("The data type of 98,1,43 is not known"))) << shown().toStdString();
  EXPECT_FALSE(shown().contains(QStringLiteral("COMPLETED")));
  const rtunet::RtuNetworkState& s = f->state();
  for (qint16 m : {1, 2, 3}) {
    EXPECT_TRUE(s.mImports[static_cast<size_t>(m)].Modified) << m;
    EXPECT_EQ(s.mImports[static_cast<size_t>(m)].DataId, 0) << m;
  }
  EXPECT_EQ(s.mExports[2].DataId, 0);
  EXPECT_TRUE(f->cmdButton(12).Enabled()) << "the changes are still to go";
  EXPECT_TRUE(f->Unload());
  flushDeletes();
  EXPECT_EQ(downloadedImports(file), 0);
}

// The close box pressed while the download runs: the window says it is
// busy, the download goes on to its end, and then the window closes.
TEST_F(RtuNetworkDownloadProgram, AClosePressedDuringTheDownloadWaitsForItsEnd) {
  const std::shared_ptr<clsView> online = connectTo("rtunet-ap-960-3.70");
  ASSERT_TRUE(online) << shown().toStdString();
  const QString file = saveDesign(online->ConfigData()->StationName().trimmed());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
  ASSERT_TRUE(frame);
  // The close box is pressed from the event loop the download's waits run,
  // as soon as the download has begun.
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
  watch.start();
  messages->clear();
  testui::press(*f, 12);
  settle(100);
  watch.stop();
  EXPECT_TRUE(closePressed) << "the download ran without the event loop";
  EXPECT_TRUE(openAfterClose) << "the download is never cut off midway";
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("The network configuration is being downloaded: the window closes when the download has ended.")))
      << shown().toStdString();
  EXPECT_TRUE(messages->texts().contains(deviceThreeFailed.last())) << shown().toStdString();
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmRtuNetwork")));
  flushDeletes();
  EXPECT_EQ(downloadedImports(file), 2);
}

// The close box pressed as the download begins, on an access point slow to
// answer: the box that says the window waits is left open, unanswered, for
// longer than a reply may take, and the download goes on under it to its
// end, its progress moving and its button disabled the while; then the
// window closes.
TEST_F(RtuNetworkDownloadProgram, TheCloseBoxLeftOpenHoldsNoDownload) {
  const std::shared_ptr<clsView> online =
      connectTo("rtunet-ap-960-3.70", {QStringLiteral("--reply-delay"), QStringLiteral("60")});
  ASSERT_TRUE(online) << shown().toStdString();
  const QString file = saveDesign(online->ConfigData()->StationName().trimmed());
  frmRtuNetwork* f = openNetwork();
  ASSERT_TRUE(f) << shown().toStdString();
  f->SSTab().setTab(frmRtuNetwork::kDesignTab);
  settle(50);
  auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
  ASSERT_TRUE(frame);
  ui::FormRef<frmRtuNetwork> held(f);
  bool closePressed = false;
  bool buttonEnabledMeanwhile = false;
  QPointer<QMessageBox> notice;
  int progressAtNotice = -1;
  int progressUnderNotice = -1;
  QElapsedTimer noticeUp;
  qint64 noticeUpFor = 0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, frame, [&] {
    if (!held || !held->downloadRunning()) return;
    if (held->cmdButton(12).Enabled()) buttonEnabledMeanwhile = true;
    auto* bar = held->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    if (!bar || !bar->isVisible()) return;
    if (!closePressed) {
      closePressed = true;
      frame->close();
      notice = held->findChild<QMessageBox*>(QStringLiteral("noticeBox"));
      if (notice && notice->isVisible()) progressAtNotice = bar->value();
      noticeUp.start();
      return;
    }
    if (notice && notice->isVisible()) {
      progressUnderNotice = bar->value();
      noticeUpFor = noticeUp.elapsed();
    }
  });
  watch.start();
  messages->clear();
  testui::press(*f, 12);
  watch.stop();
  settle(100);
  ASSERT_TRUE(closePressed) << "the download ran without the event loop";
  ASSERT_GE(progressAtNotice, 0) << "the close showed its box while the download ran";
  EXPECT_GT(progressUnderNotice, progressAtNotice) << "the download moved while the box was up";
  EXPECT_GT(noticeUpFor, 2000) << "the box stayed up past a reply's time-out: " << noticeUpFor;
  EXPECT_FALSE(buttonEnabledMeanwhile) << "Download Changes is disabled while the download runs";
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("The network configuration is being downloaded: the window closes when the download has ended.")))
      << shown().toStdString();
  EXPECT_TRUE(messages->texts().contains(deviceThreeFailed.last())) << shown().toStdString();
  EXPECT_FALSE(held) << "the window closed at the download's end";
  flushDeletes();
  EXPECT_EQ(downloadedImports(file), 2);
}

}  // namespace
}  // namespace shelltest
