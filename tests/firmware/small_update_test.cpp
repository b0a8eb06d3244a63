// The main-unit firmware update of the small and mid series against
// simulated devices identified under an online view: the image headers and
// their texts, the image and configuration file checks, the "1.40" gate of
// the Marlix 237 with its Ethernet refusal, each family's whole update on
// the test clock (warm start, flag, download, flash wait, reconnect, event
// log), the device's failure statuses, a cancel, a reconnect that fails, the
// USB port of an Enhanced Comm module followed by its serial number, the
// unattended run and a read-only user.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <map>
#include <set>

#include "app/program_session.h"
#include "app/clock.h"
#include "app/timer.h"
#include "common/config_file_builder.h"
#include "common/page_sheet.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/service_fakes.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "common/view_tree.h"
#include "firmware/firmware_form_fixture.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "firmware/frm_update_firmware_233.h"
#include "firmware/small_image.h"
#include "firmware/small_image_builder.h"
#include "firmware/update_host.h"
#include "comm/transport.h"
#include "device/connect_services.h"
#include "device/kiv_utility_requests.h"
#include "link/cls_comm.h"
#include "link/pc_com_ports.h"
#include "sim_firmware_small.h"
#include "sim_personas.h"
#include "views/views.h"

namespace {

using testfw::Image230;
using testfw::Image233;

TEST(SmallImage, StatusTexts) {
  const std::pair<int, const char*> cases[] = {{0, "No Status Yet."},   {-1, "Flash Failure."},  {-2, "Host Failure."},
                                               {-3, "Undefined Error."}, {-4, "Size Limit Exceeded."}, {-5, "CRC Error."},
                                               {-6, "EEPROM Failure."},  {1, "Undefined Error."}, {7, "Undefined Error."}};
  for (const auto& [status, text] : cases) EXPECT_EQ(firmware::operationStatusText(status).toStdString(), text) << status;
}

TEST(SmallImage, HeadersAndTheirTexts) {
  QTemporaryDir dir;
  const QString p = QDir(dir.path()).filePath(QStringLiteral("a.bin"));
  Image230 app;
  app.revision = QByteArray("Rev. 1.40\0", 10);
  app.product = 231;
  ASSERT_TRUE(testfw::writeFile(p, app.bytes()));
  auto h = firmware::readImageHeader230(p);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->size, 1000);
  EXPECT_EQ(firmware::revisionVersion(h->revision), QStringLiteral("1.40"));
  const QString text = firmware::imageInfoText230(*h);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Product Id:     VU237MC\r\nImage Type:     Application Code\r\n"
                                             "Revision:       Rev. 1.40 \r\nBuild Date:     Dec 28 2026         \r\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Start Address:  0x10000\r\nSize:           1000\r\n")));
  // A module image's size and checksum are the 16-bit words.
  Image230 module;
  module.type = 28;
  QByteArray b = module.bytes();
  testfw::putLe(b, 128, 0x00050200, 4);
  ASSERT_TRUE(testfw::writeFile(p, b));
  h = firmware::readImageHeader230(p);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->size, 0x200);
  EXPECT_EQ(h->checksum, 5);
  // A file of another product, or shorter than its header, is no image of this family.
  for (const QByteArray& bad : {Image230{.product = 232}.bytes(), Image230{}.bytes().left(100)}) {
    ASSERT_TRUE(testfw::writeFile(p, bad));
    EXPECT_FALSE(firmware::readImageHeader230(p));
  }
  // No version without "Rev. " and a digit after it.
  for (const char* rev : {"1.40", "Rev. x", "Rev."}) EXPECT_TRUE(firmware::revisionVersion(rev).isEmpty()) << rev;
  // The 233's image type follows its start address.
  const std::pair<qint32, const char*> starts[] = {
      {0, "Boot Code"}, {firmware::kApplicationStart233, "Application Code"}, {6, ""}, {0x100000, "UNKNOWN"}};
  for (const auto& [start, type] : starts) {
    ASSERT_TRUE(testfw::writeFile(p, Image233{.start = start}.bytes()));
    const auto h233 = firmware::readImageHeader233(p);
    ASSERT_TRUE(h233);
    EXPECT_TRUE(firmware::imageInfoText233(*h233).startsWith(QStringLiteral("Image Type:       ") + QLatin1String(type) +
                                                             QStringLiteral("\r\n")))
        << start;
    EXPECT_TRUE(firmware::imageInfoText233(*h233).contains(QStringLiteral("Size:             1000\r\n")));
  }
  EXPECT_EQ(firmware::CleanText(QByteArray("Rev\0 1.2", 8)), QStringLiteral("Rev  1.2"));
}

class SmallUpdateTest : public testfw::OnlineFormTest<frmUpdateFirmware_233> {
 protected:
  void connect(const QString& persona) {
    startIdentified(persona);
    if (HasFatalFailure()) return;
    // The tree the connect opens reads the device's modules into the view:
    // the form finds an Enhanced Comm module where the device reports it.
    ASSERT_TRUE(tree.build(view, QStringLiteral("On Line")));
    update = kivsim::smallFirmwareUpdateOf(*device);
    ASSERT_TRUE(update);
    sim->clearRequests();
    messages->clear();
  }
  void openForm(bool readOnly = false) { showForm(0, readOnly); }
  void chooseImage(const QByteArray& bytes) {
    const QString p = path(QStringLiteral("image.bin"));
    ASSERT_TRUE(testfw::writeFile(p, bytes));
    form->TextBox(frmUpdateFirmware_233::kImageBox).setText(p);
    form->TextBox_LostFocus(frmUpdateFirmware_233::kImageBox);
  }
  // Start with the confirmation answered.
  // The texts of the entries the program wrote into the device's event log (opcode 18).
  QStringList events() const {
    QStringList out;
    for (const QByteArray& r : requestsOf(18)) out << QString::fromLatin1(r.mid(6 + 6, 10)).trimmed();
    return out;
  }

  void TearDown() override {
    if (form) form->Unload();
    tree.release();
    OnlineFormTest::TearDown();
    KivReadWriteSupport::setModuleTypeLookup(nullptr);
    setPcSerialPortSource(nullptr);
  }

  testtree::ViewTree tree;
  std::shared_ptr<kivsim::SmallFirmwareUpdate> update;
};

// Images the connected device refuses before anything is asked or sent.
TEST_F(SmallUpdateTest, ImagesTheDeviceCannotTakeAreRefused) {
  struct Case {
    const char* persona;
    QByteArray image;
    const char* message;
  };
  const char* notValid = "is not a valid image file for the connected device.";
  const Case cases[] = {
      {"fw-233-1.20", Image233{.family = 9}.bytes(), notValid},
      {"fw-233-1.20", Image233{.product = 2570}.bytes(), notValid},
      {"fw-233-1.20", Image233{.start = 0x100000}.bytes(), notValid},
      {"523-as-237-mc", Image230{}.bytes(), notValid},
      {"237-update", Image230{.type = 17}.bytes(), "Only Application Firmware can be updated."},
      {"fw-523-1.10", testfw::midImage(262143), notValid},
      {"fw-523-1.10", testfw::midImage(262145), notValid},
  };
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    openForm();
    chooseImage(c.image);
    sim->clearRequests();
    clickStart();
    EXPECT_TRUE(texts().contains(QLatin1String(c.message))) << c.persona << ": " << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("Confirm"))) << c.persona;
    EXPECT_EQ(requestOpcodes().size(), 0) << c.persona;
    EXPECT_TRUE(form->cmdStart().Enabled());
    form->Unload();
    detachOnlineView();
  }
}

// The confirmation by the two versions: a crossing of "1.40" warns that the whole configuration goes.
TEST_F(SmallUpdateTest, TheWarningFollowsTheFirmwareVersions) {
  struct Case {
    const char* persona;
    const char* revision;
    bool save;
    const char* expected;  // in the question
    bool recommends;
  };
  const Case cases[] = {
      {"fw-237-1.30", "Rev. 1.40", false, "ALL CONFIGURATION DATA", true},
      {"fw-237-1.30", "Rev. 1.40", true, "ALL CONFIGURATION DATA", false},
      {"fw-237-1.40", "Rev. 1.39", false, "ALL CONFIGURATION DATA", true},
      {"fw-237-1.40", "Rev. 1.41", false, "History, Events, and Alarms will be cleared", false},
      {"fw-237-1.30", "Rev. 1.31", false, "History, Events, and Alarms will be cleared", false},
      // Through the Enhanced Comm module a crossing is refused before any question.
      {"fw-523-as-237-ecm-1.30", "Rev. 1.40", false,
       "A Firmware Update is not allowed using an Ethernet connection.\r\n\r\nPlease disconnect and trying again using a "
       "local connection.",
       false},
  };
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    openForm();
    if (c.save) {
      form->CheckBox(frmUpdateFirmware_233::kSaveBox).setValue(1);
      form->CheckBox_Click();
      form->TextBox(frmUpdateFirmware_233::kConfigBox).setText(path(QStringLiteral("before.960")));
    }
    chooseImage(Image230{.product = 231, .revision = c.revision}.bytes());
    pressStart(ui::Answer::No);
    EXPECT_TRUE(texts().contains(QLatin1String(c.expected))) << c.persona << " " << c.revision << ": " << texts().toStdString();
    EXPECT_EQ(texts().contains(QStringLiteral("It is recommended to save")), c.recommends) << c.persona << " " << c.revision;
    EXPECT_EQ(form->result(), 1) << c.persona;
    EXPECT_EQ(texts().contains(QStringLiteral("Do you want to start")), !QByteArray(c.expected).startsWith("A Firmware"))
        << c.persona;
    EXPECT_TRUE(update->requests.empty());
    EXPECT_EQ(update->warmStarts, 0);
    EXPECT_TRUE(form->cmdStart().Enabled());
    form->Unload();
    detachOnlineView();
  }
  // A revision without a version ends the run without a word.
  connect(QStringLiteral("fw-237-1.30"));
  openForm();
  chooseImage(Image230{.revision = "Release"}.bytes());
  clickStart();
  EXPECT_TRUE(messages->texts().isEmpty()) << texts().toStdString();
  EXPECT_EQ(form->result(), 1);
}

// Each family's whole update on the test clock.
TEST_F(SmallUpdateTest, EachFamilyRunsTheWholeUpdate) {
  struct Case {
    const char* persona;
    QByteArray image;
    std::vector<int> requests;
    int writes;
  };
  const Case cases[] = {
      // 1000 bytes and the 8 of size and checksum: 5 pieces.
      {"fw-237-1.30", Image230{}.bytes(), {1, 2, 3, 6}, 5},
      {"fw-237-1.30", Image230{.type = 17, .size = 235 * 4 - 8}.bytes(), {1, 2, 3, 5}, 4},
      {"fw-233-1.20", Image233{}.bytes(), {1, 2, 3, 6}, 5},
      {"fw-233-1.20", Image233{.start = 0, .size = 235 * 3}.bytes(), {1, 2, 3, 5}, 3},
      {"fw-523-1.10", testfw::midImage(), {10, 20, 30, 20, 30, 20, 30, 20, 30}, 274 * 4},
      {"fw-524-2.00", testfw::midImage(), {10, 20, 30, 20, 30, 20, 30, 20, 30}, 274 * 4},
  };
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    openForm();
    chooseImage(c.image);
    bool refusedWhileBusy = false;
    app::Timer probe;
    probe.setSingleShot(true);
    probe.onTimeout = [&] {
      if (form && form->mBusy()) refusedWhileBusy = !form->Unload();
    };
    probe.start(2000);
    pressStart();
    EXPECT_TRUE(refusedWhileBusy) << c.persona;
    EXPECT_EQ(form->result(), 0) << c.persona << ": " << texts().toStdString() << " / " << form->statusText().toStdString();
    EXPECT_EQ(update->requests, c.requests) << c.persona;
    EXPECT_EQ(update->writes, c.writes) << c.persona;
    EXPECT_EQ(form->downloadWrites(), c.writes) << c.persona;
    EXPECT_EQ(update->warmStarts, 1) << c.persona;
    EXPECT_EQ(update->measurementCanadaFlags, 1) << c.persona;
    EXPECT_EQ(update->restarts, 1) << c.persona;
    EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware Update COMPLETED."))) << texts().toStdString();
    ASSERT_EQ(events().size(), 2) << c.persona;
    EXPECT_EQ(events()[0], QStringLiteral("FW Update"));
    EXPECT_FALSE(events()[1].isEmpty());
    EXPECT_EQ(form->ProgressBar().Value(), form->ProgressBar().Max()) << c.persona;
    EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));
    EXPECT_TRUE(form->cmdStart().Enabled());
    form->Unload();
    detachOnlineView();
  }
}

// An image that is not whole is refused at Start before the device is
// touched: no warm start, no Measurement Canada flag, no request.
TEST_F(SmallUpdateTest, ABadImageIsRefusedBeforeTheWarmStart) {
  struct Case {
    const char* persona;
    QByteArray image;
    const char* message;
  };
  const Case cases[] = {
      {"fw-233-1.20", Image233{.crcOffset = 1}.bytes(), "Calculated Checksum does not match Image Checksum."},
      {"fw-233-1.20", Image233{.size = 0}.bytes(), "holds no image"},
      {"fw-237-1.30", Image230{.crcOffset = 1}.bytes(), "Calculated Checksum does not match Image Checksum."},
      {"fw-237-1.30", Image230{.sizeOffset = 1}.bytes(), "is shorter than its header says"},
      {"fw-237-1.30", Image230{.size = 0}.bytes(), "holds no image"},
      {"fw-237-1.30", Image230{}.bytes().left(100), "is not a valid image file for the connected device."},
      {"fw-523-1.10", testfw::midImage(1000), "is not a valid image file for the connected device."},
      {"fw-237-1.30", QByteArray(), "is not a valid image file for the connected device."},
      {"fw-233-1.20", QByteArray(), "It is 0 bytes long, shorter than the 64-byte header an image starts with."},
      {"fw-233-1.20", QByteArray(10, '\x01'), "It is 10 bytes long, shorter than the 64-byte header"},
      {"fw-523-1.10", QByteArray(), "is not a valid image file for the connected device."},
      {"fw-233-1.20", Image233{}.bytes().chopped(10), "Calculated Checksum does not match Image Checksum."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    connect(QString::fromLatin1(c.persona));
    openForm();
    chooseImage(c.image);
    pressStart();
    EXPECT_TRUE(texts().contains(QLatin1String(c.message))) << c.persona << ": " << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("Do you want to start"))) << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
    EXPECT_TRUE(update->requests.empty()) << c.persona;
    EXPECT_EQ(update->warmStarts, 0) << c.persona;
    EXPECT_EQ(update->measurementCanadaFlags, 0) << c.persona;
    EXPECT_EQ(update->restarts, 0);
    form->Unload();
    detachOnlineView();
  }
}

// A device that answers with a failure status, a wrong check value, and a request never carried out.
TEST_F(SmallUpdateTest, TheDevicesFailuresEndTheDownload) {
  struct Case {
    const char* persona;
    QByteArray image;
    int failRequest, failStatus, stuckRequest;
    const char* message;
    int requestsSent;
  };
  const Case cases[] = {
      {"fw-237-1.30", Image230{}.bytes(), 1, -5, 0, "Operation Request Error: CRC Error.", 1},
      {"fw-237-1.30", Image230{}.bytes(), 3, -3, 0, "Operation Request Error: Undefined Error.", 3},
      {"fw-237-1.30", Image230{}.bytes(), 0, 0, 2, "Send Update-In-Progress request FAILED.", 2},
      {"fw-523-1.10", testfw::midImage(), 20, -2, 0, "Operation Request Error: -2", 2},
      {"fw-523-1.10", testfw::midImage(), 0, 0, 10, "Send Prepare-For-Update request FAILED.", 1},
  };
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    update->failRequest = c.failRequest;
    update->failStatus = c.failStatus;
    update->stuckRequest = c.stuckRequest;
    openForm();
    chooseImage(c.image);
    pressStart();
    EXPECT_TRUE(texts().contains(QLatin1String(c.message))) << c.persona << ": " << texts().toStdString();
    EXPECT_EQ(static_cast<int>(update->requests.size()), c.requestsSent) << c.persona << " " << c.message;
    EXPECT_EQ(form->result(), 2) << c.persona << " " << c.message;
    EXPECT_EQ(form->statusText(), QStringLiteral("Firmware Update Terminated.")) << c.message;
    EXPECT_EQ(update->restarts, 0);
    EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
    form->Unload();
    detachOnlineView();
  }
}

// Cancel during the download: the 237 is warm-started, the 233 and the mid series get their abort request.
TEST_F(SmallUpdateTest, CancelDuringTheDownload) {
  struct Case {
    const char* persona;
    QByteArray image;
    int abortRequest;  // 0: a warm start instead
  };
  const Case cases[] = {
      {"fw-237-1.30", Image230{.size = 235 * 40}.bytes(), 0},
      {"fw-233-1.20", Image233{.size = 235 * 40}.bytes(), 4},
      {"fw-523-1.10", testfw::midImage(), 40},
  };
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    openForm();
    chooseImage(c.image);
    app::Timer cancel;
    cancel.onTimeout = [&] {
      if (form && form->mDownloading && form->ProgressBar().Value() >= 1) {
        form->cmdCancel_Click();
        cancel.stop();
      }
    };
    cancel.start(1);
    pressStart();
    EXPECT_EQ(form->result(), 1) << c.persona << ": " << texts().toStdString();
    EXPECT_TRUE(texts().contains(QStringLiteral("Update Firmware CANCELLED."))) << c.persona;
    EXPECT_LT(update->writes, 40) << c.persona;
    if (c.abortRequest) {
      EXPECT_EQ(update->requests.back(), c.abortRequest) << c.persona;
    } else {
      EXPECT_EQ(update->warmStarts, 2) << c.persona;
    }
    EXPECT_EQ(update->restarts, 0);
    EXPECT_TRUE(events().isEmpty());
    form->Unload();
    detachOnlineView();
  }
}

// Cancel during the flash wait ends it within a second, without a reconnect.
TEST_F(SmallUpdateTest, CancelDuringTheFlashWait) {
  connect(QStringLiteral("fw-233-1.20"));
  openForm();
  chooseImage(Image233{}.bytes());
  qint64 cancelledAt = -1, endedAt = -1;
  app::Timer cancel;
  cancel.onTimeout = [&] {
    if (form && form->mWaitingForDevice && form->statusText() == QStringLiteral("Waiting for device to program Flash.") &&
        cancelledAt < 0) {
      cancelledAt = app::msecs();
      form->cmdCancel_Click();
    }
  };
  cancel.start(100);
  pressStart();
  endedAt = app::msecs();
  ASSERT_GE(cancelledAt, 0);
  EXPECT_LE(endedAt - cancelledAt, 1100);
  EXPECT_EQ(form->result(), 1);
  EXPECT_TRUE(events().isEmpty());
  EXPECT_FALSE(form->statusText().contains(QStringLiteral("reconnect")));
}

TEST_F(SmallUpdateTest, ADeviceThatNeverReturnsFailsTheReconnect) {
  connect(QStringLiteral("fw-237-1.30"));
  update->silentMs = 10LL * 60 * 1000;
  openForm();
  form->reconnectAttempts = 3;
  // A TCP/IP link has no rate to alternate: three tries leave it as it was.
  gComm().BaudRate(9600);
  chooseImage(Image230{}.bytes());
  pressStart();
  EXPECT_EQ(gComm().BaudRate(), 9600);
  EXPECT_EQ(form->result(), 2);
  EXPECT_EQ(form->statusText(), QStringLiteral("Reconnect to device FAILED."));
  EXPECT_TRUE(events().isEmpty());
  EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
}

// A 237 linked through its Enhanced Comm module's USB port: while the device
// programs its flash the port leaves the PC and comes back as another
// terminal, found again by its serial number; the link takes its new number,
// and the reconnect alternates the line's rate with 19200. A port that never
// comes back fails the update with a status text.
TEST_F(SmallUpdateTest, TheUsbPortIsFollowedByItsSerialNumber) {
  struct Case {
    bool comesBack;
    int result;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 2}}) {
    connect(QStringLiteral("fw-237-ecm-1.30"));
    // The link goes over the module's USB port instead of TCP.
    const int endedBefore = sim->connectionsEnded();
    gComm().ClosePort();
    ASSERT_TRUE(app::waitUntil([&] { return sim->connectionsEnded() > endedBefore; }, 2000));
    gComm().BaudRate(9600);
    ASSERT_TRUE(openSerialLink(3));
    ASSERT_TRUE(KivReadWriteSupport::IsEnhancedCommPort(*view, gComm().CommPort()));
    update->usbSerialNumber = QStringLiteral("ECM0237A");
    update->usbPortPath = serialPath;
    update->usbNeverBack = !c.comesBack;
    // The device stays away long enough for the reconnect to try both rates.
    update->silentMs = 30000;
    setPcSerialPortSource(testsvc::listedPorts([u = update] {
      if (u->usbPortPath.isEmpty()) return std::vector<PcSerialPort>{};
      return std::vector<PcSerialPort>{PcSerialPort{u->usbPortPath, QStringLiteral("Enhanced Comm"),
                                                    QFileInfo(u->usbPortPath).fileName(), u->usbSerialNumber}};
    }));
    openForm();
    chooseImage(Image230{}.bytes());
    std::set<qint32> rates;
    app::Timer watch;
    watch.onTimeout = [&] {
      if (form && form->statusText().startsWith(QStringLiteral("Trying to reconnect"))) rates.insert(gComm().BaudRate());
    };
    watch.start(200);
    pressStart();
    watch.stop();
    EXPECT_EQ(form->result(), c.result) << texts().toStdString() << " / " << form->statusText().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("DEBUG"))) << texts().toStdString();
    EXPECT_EQ(update->restarts, 1);
    if (c.comesBack) {
      ASSERT_FALSE(update->usbPortPath.isEmpty());
      EXPECT_NE(update->usbPortPath, serialPath);
      EXPECT_NE(gComm().CommPort(), 3);
      EXPECT_EQ(comm::serialDevicePath(gComm().CommPort()), update->usbPortPath);
      EXPECT_EQ(rates, (std::set<qint32>{9600, 19200}));
      EXPECT_EQ(events().size(), 2);
    } else {
      EXPECT_TRUE(texts().contains(QStringLiteral("The device's USB port did not come back."))) << texts().toStdString();
      EXPECT_TRUE(events().isEmpty());
    }
    form->Unload();
    detachOnlineView();
  }
}

// Driven unattended: the form asks for the image itself (a refused file asks
// again), runs the update without the closing box and unloads itself; a
// dialog cancelled ends it as cancelled.
TEST_F(SmallUpdateTest, UpgradingHardwareRunsUnattended) {
  connect(QStringLiteral("fw-233-1.20"));
  const QString bad = path(QStringLiteral("other.bin"));
  const QString good = path(QStringLiteral("image.bin"));
  ASSERT_TRUE(testfw::writeFile(bad, Image233{.family = 9}.bytes()));
  ASSERT_TRUE(testfw::writeFile(good, Image233{}.bytes()));
  messages->queueFileName(bad);
  messages->queueFileName(good);
  auto* f = new frmUpdateFirmware_233();
  f->mParentView = view;
  f->UpgradingHardware(true);
  form = f;
  f->ShowTheForm(0, 0);
  ASSERT_TRUE(app::waitUntil([&] { return !form; }, 200000));
  EXPECT_TRUE(texts().contains(QStringLiteral("is not a valid image file for the connected device."))) << texts().toStdString();
  EXPECT_FALSE(texts().contains(QStringLiteral("Firmware Update COMPLETED."))) << texts().toStdString();
  EXPECT_EQ(update->restarts, 1);
  EXPECT_EQ(events().size(), 2);
  detachOnlineView();
  // The dialog cancelled: nothing reaches the device.
  connect(QStringLiteral("fw-233-1.20"));
  f = new frmUpdateFirmware_233();
  f->mParentView = view;
  f->UpgradingHardware(true);
  form = f;
  f->ShowTheForm(0, 0);
  ASSERT_TRUE(app::waitUntil([&] { return !form; }, 5000));
  EXPECT_TRUE(update->requests.empty());
  EXPECT_EQ(update->warmStarts, 0);
}

// A 237 waiting for its firmware: no save or restore, no reconnect, no event, then the reminder.
TEST_F(SmallUpdateTest, ADeviceInUpdateModeIsNotReconnected) {
  connect(QStringLiteral("237-update"));
  openForm();
  EXPECT_FALSE(form->CheckBox(frmUpdateFirmware_233::kSaveBox).Enabled());
  EXPECT_FALSE(form->CheckBox(frmUpdateFirmware_233::kRestoreBox).Enabled());
  chooseImage(Image230{.revision = "Rev. 1.20"}.bytes());
  pressStart();
  EXPECT_EQ(form->result(), 0) << texts().toStdString();
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware Update COMPLETED.|Please reconnect to device.")))
      << texts().toStdString();
  EXPECT_TRUE(events().isEmpty());
}

// The configuration file checks, and a read-only user, before anything reaches the device.
TEST_F(SmallUpdateTest, RefusalsBeforeTheDeviceIsChanged) {
  connect(QStringLiteral("fw-233-1.20"));
  openForm(true);
  chooseImage(Image233{}.bytes());
  clickStart();
  EXPECT_TRUE(texts().contains(QStringLiteral("access"))) << texts().toStdString();
  EXPECT_EQ(requestOpcodes().size(), 0);
  EXPECT_EQ(form->result(), 1);
  form->Unload();
  messages->clear();
  openForm();
  chooseImage(Image233{}.bytes());
  // A save into a folder that takes no file.
  QDir(dir.path()).mkdir(QStringLiteral("locked"));
  const QString locked = path(QStringLiteral("locked"));
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  form->CheckBox(frmUpdateFirmware_233::kSaveBox).setValue(1);
  form->CheckBox_Click();
  form->TextBox(frmUpdateFirmware_233::kConfigBox).setText(QDir(locked).filePath(QStringLiteral("a.960")));
  // (A user who may write anywhere finds no such folder.)
  if (!QFileInfo(locked).isWritable()) {
    clickStart();
    EXPECT_TRUE(texts().contains(QStringLiteral(" is not a valid configuration file."))) << texts().toStdString();
  }
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
  messages->clear();
  // Restore only, from a file that is no configuration file; then with no name at all.
  form->CheckBox(frmUpdateFirmware_233::kSaveBox).setValue(0);
  form->CheckBox(frmUpdateFirmware_233::kRestoreBox).setValue(1);
  form->CheckBox_Click();
  EXPECT_TRUE(form->TextBox(frmUpdateFirmware_233::kConfigBox).Text().isEmpty());
  ASSERT_TRUE(testfw::writeFile(path(QStringLiteral("junk.960")), "not a database"));
  form->TextBox(frmUpdateFirmware_233::kConfigBox).setText(path(QStringLiteral("junk.960")));
  clickStart();
  EXPECT_TRUE(texts().contains(QStringLiteral(" is not a valid configuration file."))) << texts().toStdString();
  form->TextBox(frmUpdateFirmware_233::kConfigBox).setText(QString());
  clickStart();
  EXPECT_TRUE(texts().contains(QStringLiteral("Please select a configuration file.")));
  EXPECT_EQ(update->warmStarts, 0);
  EXPECT_TRUE(update->requests.empty());
}

// The restore file is checked for the connected device's type, opened for
// reading only: a file of the device's type reaches the confirmation, one of
// another type is refused.
TEST_F(SmallUpdateTest, TheRestoreFileMustBeOfTheDevicesType) {
  struct Case {
    const char* persona;
    std::uint8_t fileType;
    bool accepted;
  };
  const Case cases[] = {{"fw-233-1.20", 8, true}, {"fw-233-1.20", 4, false}, {"fw-233-1.20", 10, false},
                        {"fw-237-1.30", 10, true}, {"fw-523-1.10", 4, true},  {"fw-523-1.10", 8, false}};
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    openForm();
    const QString file = cfgtest::ConfigFileBuilder(c.fileType).write(path(QStringLiteral("restore.960")));
    ASSERT_FALSE(file.isEmpty());
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    form->CheckBox(frmUpdateFirmware_233::kRestoreBox).setValue(1);
    form->CheckBox_Click();
    form->TextBox(frmUpdateFirmware_233::kConfigBox).setText(file);
    chooseImage(QByteArray(c.persona).startsWith("fw-523") ? testfw::midImage()
                : QByteArray(c.persona).startsWith("fw-233") ? Image233{}.bytes()
                                                               : Image230{}.bytes());
    pressStart(ui::Answer::No);
    EXPECT_EQ(texts().contains(QStringLiteral("Do you want to start")), c.accepted) << c.persona << " " << int(c.fileType)
                                                                                   << ": " << texts().toStdString();
    EXPECT_EQ(texts().contains(QStringLiteral("Configuration file is not valid for this device.")), !c.accepted)
        << c.persona << " " << int(c.fileType);
    EXPECT_TRUE(update->requests.empty());
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes) << c.persona;
    form->Unload();
    detachOnlineView();
    QFile::remove(file);
  }
}

// Pictures for review only: the form with an image of each layout chosen.
TEST_F(SmallUpdateTest, RendersForReview) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  QList<QPixmap> pages;
  const std::pair<const char*, QByteArray> layouts[] = {
      {"fw-237-1.30", Image230{}.bytes()}, {"fw-233-1.20", Image233{}.bytes()}, {"fw-523-1.10", testfw::midImage()}};
  for (const auto& [persona, image] : layouts) {
    connect(QString::fromLatin1(persona));
    openForm();
    chooseImage(image);
    pages << form->grab();
    form->Unload();
    detachOnlineView();
  }
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("update_firmware_233.png")).isEmpty());
}

}  // namespace
