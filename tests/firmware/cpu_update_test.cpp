// The flagship CPU firmware update against simulated devices identified
// under an online view: the image file's checks and header, the sector
// download with each device status and a cancel, the form's opening checks
// (Ethernet port, locks), the configuration file checks, a read-only user,
// a close while busy, and a whole update with its flash wait and reconnect
// on the test clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "common/scoped_test_context.h"
#include "common/small_screen_fit.h"
#include "common/config_file_builder.h"
#include "common/page_sheet.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "app/program_session.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "firmware/cpu_download.h"
#include "firmware/cpu_image.h"
#include "firmware/frm_update_firmware_960.h"
#include "firmware/dli_builder.h"
#include "app/timer.h"
#include "link/status_line.h"
#include "ui/status_bar.h"
#include "firmware/firmware_form_fixture.h"
#include "sim_firmware.h"
#include "sim_personas.h"
#include "views/views.h"

namespace {

using firmware::CpuImageDownload;

// Each test connects a simulated device, writes an image built with testfw::Dli into the test's
// folder, and compares the messages and status texts with what the simulation recorded in update.
// Some tests run CpuImageDownload alone through download(). The rest drive the form as a user
// would: the image box is set and left, an answer is queued for the question, and Start is
// pressed. The form, the simulated session, the messages and the online view come from the fixture
// and are shared by all steps of a test. A device must be connected before the form opens, and a
// test that connects another one detaches the online view first.
class CpuUpdateTest : public testfw::FirmwareFormTest {
 protected:
  // Writes the image into the test's folder and returns its full path. A failed write is recorded
  // by EXPECT_TRUE, but the path is still returned and the test goes on. The default name is the
  // same for every call, so a second image in one test replaces the first unless it is given a
  // name of its own.
  QString image(const testfw::Dli& dli, const QString& name = QStringLiteral("cpu.dli")) {
    const QString p = path(name);
    EXPECT_TRUE(dli.write(p));
    return p;
  }
  // The download alone, as the form runs it, with its last status text.
  bool download(const QString& file, std::function<bool()> cancel = {}) {
    firmware::DownloadHost host;
    host.status = [this](const QString& text, const QColor&) { lastStatus = text; };
    // Without a cancel from the test an empty std::function goes into the host, which the download
    // has to accept as nobody asking to stop.
    host.cancelRequested = std::move(cancel);
    // The series reaches the download as a plain number taken from the view's identity, not
    // through the form. The host's status callback captures this test object, which outlives the
    // download made here.
    CpuImageDownload d(view, identitySeries(), host);
    return d.DownloadImage(file);
  }
  // Defined further down, after the header with DeviceIdentity has been included.
  qint16 identitySeries() const;

  // The last text the download reported through the host; its colour is dropped. It is not reset
  // between downloads, so a check reads what the latest run wrote last.
  QString lastStatus;
};

}  // namespace

#include "dictionary/device_identity.h"

// The unnamed namespace is closed for the include above, because an include inside it would put
// the header's declarations into that namespace. A member may still be defined here, since the
// global namespace encloses the one its class is in.
qint16 CpuUpdateTest::identitySeries() const {
  // Without a view, or with a view that has no identity, the result is 0, which cannot be told
  // from a device whose series code is 0.
  const DeviceIdentity* id = view ? view->as<DeviceIdentity>() : nullptr;
  return id ? id->KivSeries() : 0;
}

namespace {

// The series rule by family, version and series code, boundaries included.
TEST(CpuImageRule, SeriesAndFamilies) {
  // One row is a device's series code, the version and family of an image, and the refusal
  // expected for that pair.
  struct Case {
    qint16 series;
    const char* version;
    int family;
    const char* refusal;  // empty: accepted
  };
  // The two refusals name the firmware's series first and the hardware's second, and series codes
  // 1 and 2 both count as Series 2 hardware in the rows below.
  const char* s2on1 = "Series 2 firmware is not compatible with Series 1 hardware.";
  const char* s1on2 = "Series 1 firmware is not compatible with Series 2 hardware.";
  // Family 0x80 changes series between 2.99 and 3.00: a device of code 0 takes 2.99 and refuses
  // 3.00, while code 2 does the reverse. Family 0x90 changes between 1.99 and 2.00. Family 0x00 at
  // 1.00 already counts as Series 2 firmware, so code 0 refuses it and code 2 takes it.
  const Case cases[] = {
      {0, "2.99", 0x80, ""},   {0, "3.00", 0x80, s2on1}, {2, "2.99", 0x80, s1on2}, {1, "3.00", 0x80, ""},
      {2, "3.00", 0x80, ""},   {0, "1.99", 0x90, ""},    {0, "2.00", 0x90, s2on1}, {1, "1.99", 0x90, s1on2},
      {0, "1.00", 0x00, s2on1}, {2, "1.00", 0x00, ""},   {0, "10.00", 0x80, s2on1}, {2, "10.00", 0x80, s1on2},
  };
  // Both sides are turned into std::string so that a mismatch is printed as readable text, and the
  // streamed series, version and family tell which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(firmware::seriesRefusal(c.series, QString::fromLatin1(c.version), c.family).toStdString(),
              std::string(c.refusal))
        << c.series << " " << c.version << " " << c.family;
}

// Reads headers from files on disk without any device, so a plain TEST with its own temporary
// folder is enough.
TEST(CpuImageRule, HeaderLines) {
  QTemporaryDir dir;
  testfw::Dli dli;
  // A start address of 0 is printed as 0x00 below, so this field keeps at least two digits.
  dli.start = 0;
  // A CRC of 0x00FF must be printed as 0xFF, without its leading zeros.
  dli.crcOverride = 0x00FF;
  // Code 3 is none of the compressed kinds: compressed() is false and the text says No
  // Compression. Codes 1 and 2 follow in the loop below as zlib and bzip2.
  dli.compression = 3;
  // The length of 7 is given because a QByteArray made from the bare literal would end at the
  // first zero. The header must hand the version back as 3.10, with the zero bytes gone.
  dli.version = QByteArray("3.10\0\0\0", 7);
  const QString p = QDir(dir.path()).filePath(QStringLiteral("a.dli"));
  ASSERT_TRUE(dli.write(p));
  const std::optional<firmware::CpuImageHeader> h = firmware::readCpuImageHeader(p);
  ASSERT_TRUE(h);
  EXPECT_FALSE(h->compressed());
  EXPECT_EQ(h->version, QStringLiteral("3.10"));
  EXPECT_EQ(firmware::cpuImageInfoText(*h).toStdString(),
            "Image Header:     KIVIMAGE\r\nImage Type:       No Compression\r\nStarting Address: 0x00\r\n"
            "Size:             1000\r\nVersion:          3.10\r\nTime Stamp:       12:00:00\r\n"
            "Date Stamp:       12/28/2026\r\nCRC:              0xFF\r\n");
  // The same path is written again for each code, so the header has to be read from the disk at
  // every call; a header remembered by path would fail here.
  for (int code : {1, 2}) {
    dli.compression = code;
    ASSERT_TRUE(dli.write(p));
    EXPECT_TRUE(firmware::readCpuImageHeader(p)->compressed()) << code;
    EXPECT_TRUE(firmware::cpuImageInfoText(*firmware::readCpuImageHeader(p))
                    .contains(code == 1 ? QStringLiteral("zlib Compression") : QStringLiteral("bzip2 Compression")));
  }
}

// Through the form against devices of each series code.
// On a 1000x700 screen the form fits with Start and Close in sight.
TEST_F(CpuUpdateTest, TheFormFitsA1000By700Screen) {
  connect(QStringLiteral("fw-960-s1"));
  openForm();
  ASSERT_TRUE(form);
  testui::expectFitsSmallScreen(*form, {&form->cmdStart(), &form->cmdCancel()});
}

// Calls the form's check directly for each file, then goes through leaving the box once for the
// good image.
TEST_F(CpuUpdateTest, TheImageFileIsCheckedAgainstTheDevicesSeries) {
  connect(QStringLiteral("fw-960-s2"));
  openForm();
  struct Case {
    const char* name;
    testfw::Dli dli;
    bool accepted;
    const char* message;
  };
  testfw::Dli good;
  // The device is of series 2, so 3.10 is an image it takes. The other images are copies of this
  // one with a single field changed, so that a refusal can come from that field alone.
  good.version = "3.10";
  testfw::Dli lower = good;
  // The magic is compared with regard to case: the same letters in another case are refused with
  // the general message about an invalid file.
  lower.magic = "KivImage";
  testfw::Dli old = good;
  old.version = "2.50";
  testfw::Dli cut = good;
  // Ten bytes are missing at the end while the header still announces the whole body.
  cut.truncateBy = 10;
  const Case cases[] = {
      {"series 2 image", good, true, ""},
      {"magic in other case", lower, false, "is not a valid image file for this device."},
      {"series 1 image", old, false, "Series 1 firmware is not compatible with Series 2 hardware."},
      {"body shorter than the header says", cut, false, "is not a valid image file for this device."},
  };
  for (const Case& c : cases) {
    messages->clear();
    // Every case writes to the same path, so the box's text stays the same from the second case
    // on. The check is therefore called directly and must look at the file again.
    form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(c.dli));
    EXPECT_EQ(form->IsValidImageFile(), c.accepted) << c.name;
    // An empty message in the table means that no message at all may be shown, not just that its
    // text is unimportant.
    if (*c.message) {
      EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << c.name << ": " << texts().toStdString();
    } else {
      EXPECT_TRUE(texts().isEmpty()) << c.name << ": " << texts().toStdString();
    }
  }
  // Leaving the box shows the header of an accepted image, none of another.
  form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(good, QStringLiteral("b.dli")));
  // The image was given another file name first, because the box checks a path it did not hold
  // before, and cpu.dli was there until now.
  form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
  EXPECT_TRUE(form->txtInfo().Text().contains(QStringLiteral("Version:          3.10")));
  EXPECT_EQ(form->mImageVersion, QStringLiteral("3.10"));
  EXPECT_TRUE(form->cmdStart().Enabled());
}

// Sector sizes by series code, a last sector of its own or none, the
// addresses and the bytes that reach the flash.
TEST_F(CpuUpdateTest, TheImageGoesSectorBySector) {
  // A row gives the device, the size of the body and the address of every sector the device must
  // be told of, in order.
  struct Case {
    const char* persona;
    int size;
    std::vector<quint32> sectors;
  };
  // Series codes 0 and 2 use sectors of 65536 bytes and code 1 uses 131072. A body of 65536 + 1100
  // bytes on code 0 thus needs a second sector at 0x2000 + 65536 = 0x12000. A body that fills its
  // sectors exactly must not open an empty one after them: 65536 bytes take one sector, and 131072
  // bytes on code 2 take two.
  const Case cases[] = {
      {"fw-960-s0", 65536 + 1100, {0x2000, 0x2000 + 65536}},
      {"fw-960-s0", 65536, {0x2000}},
      {"fw-960-s0", 500, {0x2000}},
      {"fw-960-s1", 131072 + 17, {0x2000, 0x2000 + 131072}},
      {"fw-960-s2", 131072, {0x2000, 0x2000 + 65536}},
  };
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    testfw::Dli dli;
    dli.bodySize = c.size;
    // Version 3.10 goes to the devices of code 0 as well, though the form refuses it there. The
    // download by itself does not apply the series rule; that check belongs to the form.
    dli.version = "3.10";
    ASSERT_TRUE(download(image(dli))) << c.persona << " " << c.size << ": " << texts().toStdString();
    EXPECT_EQ(lastStatus, QStringLiteral("Firmware Update sent to device. "));
    // One download clears the configuration memory once, however many sectors follow.
    EXPECT_EQ(update->clears, 1);
    EXPECT_EQ(update->sectorAddresses, c.sectors) << c.persona << " " << c.size;
    EXPECT_EQ(update->bytesLoaded, static_cast<quint32>(c.size));
    // The blocks the device stored are joined again and compared with the body, so a block that
    // was lost, repeated or changed shows up even when the byte count above is right.
    QByteArray flashed;
    for (const auto& [address, bytes] : update->flash.blocks) flashed += bytes;
    EXPECT_EQ(flashed, dli.body()) << c.persona << " " << c.size;
    // A block carries at most 240 bytes of the image, so the body of 500 bytes needs at least
    // three.
    for (const auto& [address, bytes] : update->flash.blocks) EXPECT_LE(bytes.size(), 240);
    EXPECT_TRUE(texts().isEmpty()) << texts().toStdString();
    detachOnlineView();
  }
}

// Each status the device can report, a state that never comes, a failure
// reported in the wrong state, and a CRC that does not match.
TEST_F(CpuUpdateTest, FailuresEndTheDownload) {
  // failCommand is the command that gets the status, and failStatus is the number the message
  // repeats.
  struct Case {
    const char* name;
    int failCommand, failStatus;
    bool wrongState, never;
    const char* message;
  };
  // A status of 0 counts as a failure too, reported as a flash failure, and -4 is shown as
  // undefined. In the wrong state the status -5 must give the same text as in the right one, so a
  // failure is recognised before the state is compared.
  const Case cases[] = {
      {"flash failure", 30, 0, false, false, "Download Error 0\r\nFlash Failure\r\nFirmware Update Terminated"},
      {"host response", 10, -2, false, false, "Download Error -2\r\nHost Response Failure\r\nFirmware Update Terminated"},
      {"sector", 20, -3, false, false, "Download Error -3\r\nInvalid Sector Selected\r\nFirmware Update Terminated"},
      {"undefined", 30, -4, false, false, "Download Error -4\r\nUndefined Error\r\nFirmware Update Terminated"},
      {"crc", 30, -5, false, false, "Download Error -5\r\nCRC Error\r\nFirmware Update Terminated"},
      {"in the wrong state", 20, -5, true, false, "Download Error -5\r\nCRC Error\r\nFirmware Update Terminated"},
      {"never", 0, 0, false, true, "No Response from device."},
  };
  for (const Case& c : cases) {
    // The device is connected anew for each case, so the failure set for one case does not reach
    // the next.
    connect(QStringLiteral("fw-960-s0"));
    update->failCommand = c.failCommand;
    update->failStatus = c.failStatus;
    update->failInWrongState = c.wrongState;
    update->neverReachState = c.never;
    testfw::Dli dli;
    EXPECT_FALSE(download(image(dli))) << c.name;
    EXPECT_EQ(texts().toStdString(), std::string(c.message)) << c.name;
    EXPECT_EQ(lastStatus, QStringLiteral("Firmware Update Terminated.")) << c.name;
    detachOnlineView();
  }
  // An image too large for the download's block counts is refused before anything is sent.
  connect(QStringLiteral("fw-960-s0"));
  testfw::Dli large;
  // One byte more than the largest size is the smallest body that has to be refused.
  large.bodySize = static_cast<int>(firmware::kLargestCpuImage) + 1;
  EXPECT_FALSE(download(image(large, QStringLiteral("large.dli"))));
  // The start of the message is enough here, as the text goes on after these words.
  EXPECT_TRUE(texts().startsWith(QStringLiteral("The image is too large to download"))) << texts().toStdString();
  EXPECT_EQ(sim->requestCount(), 0);
  detachOnlineView();
  messages->clear();
  connect(QStringLiteral("fw-960-s0"));
  testfw::Dli bad;
  // The CRC in the header does not fit the body. It is worked out from the file before the first
  // request, because the download begins by clearing the configuration memory.
  bad.badCrc = true;
  EXPECT_FALSE(download(image(bad)));
  EXPECT_EQ(texts(), QStringLiteral("Calculated Image CRC does not match CRC in Image Header."));
  EXPECT_EQ(sim->requestCount(), 0) << "nothing reaches the device, its configuration memory stays";
}

// A cancel before a full block stops the download with command 40; one
// asked for after the last full block is not acted on.
TEST_F(CpuUpdateTest, CancelStopsBeforeTheNextFullBlock) {
  connect(QStringLiteral("fw-960-s0"));
  testfw::Dli dli;
  dli.bodySize = 2000;  // 8 full blocks and one of 80
  int blocks = 0;
  // The download asks once before each full block. The first three answers are false and the
  // fourth is true, so three blocks are in the flash when command 40 goes out as the last command.
  // A cancel is the user's wish and shows no message.
  EXPECT_FALSE(download(image(dli), [&] { return ++blocks > 3; }));
  EXPECT_TRUE(update->cancelled);
  EXPECT_EQ(update->commands.back(), 40);
  EXPECT_EQ(lastStatus, QStringLiteral("Firmware Update Cancelled."));
  EXPECT_EQ(update->flash.blocks.size(), 3u);
  EXPECT_TRUE(texts().isEmpty());
  detachOnlineView();
  connect(QStringLiteral("fw-960-s0"));
  // The counter is captured by reference and still holds the count of the first run, so it has to
  // start again at 0.
  blocks = 0;
  // The eight full blocks ask eight times and get false each time. A ninth question would get
  // true, but the block of 80 bytes is sent without asking, so the download completes.
  EXPECT_TRUE(download(image(dli), [&] { return ++blocks > 8; })) << "the ninth check never comes";
  EXPECT_FALSE(update->cancelled);
}

// The form decides at opening whether the update may be used: through the Ethernet port the notice
// takes the place of the first tab, and on a locked device the lock's text is shown.
TEST_F(CpuUpdateTest, OpeningChecksThePortAndTheLocks) {
  struct Case {
    const char* persona;
    bool ethernet;
    const char* lock;  // empty: not locked
    bool setLock = false;  // the device's lock set before the form opens
  };
  // The persona of version 1.00 opens unlocked in spite of its name, while the locked one of 1.10
  // is refused, so this lock counts from some version on. The two rows for fw-960l differ by the
  // stored lock value alone.
  const Case cases[] = {
      {"960", true, ""},
      {"fw-960-s0", false, ""},
      {"fw-pv4400-1.00-locked", false, ""},
      {"fw-pv4400-1.10", false, ""},
      {"fw-pv4400-1.10-locked", false, "Firmware Update NOT allowed - Weights and Measures Lock is Locked."},
      {"fw-960l", false, ""},
      {"fw-960l", false, "Firmware Update NOT allowed - Configuration is Locked.", true},
  };
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    // The value has to be in the device's store before the form opens, because the form reads the
    // lock while it opens.
    if (c.setLock) store->setValue(91, 0, 51, QByteArray(1, '\x01'));
    openForm();
    // The notice and the first tab's frame exclude each other: exactly one of them is visible for
    // every device here.
    EXPECT_EQ(form->lblCpuFirmwareUpdate().Visible(), c.ethernet) << c.persona;
    EXPECT_EQ(form->frTab(0).Visible(), !c.ethernet) << c.persona;
    EXPECT_EQ(form->mLocked(), *c.lock != 0) << c.persona;
    EXPECT_EQ(form->TextBox(frmUpdateFirmware_960::kLockBox).Visible(), *c.lock != 0) << c.persona;
    if (*c.lock) {
      EXPECT_EQ(form->TextBox(frmUpdateFirmware_960::kLockBox).Text().toStdString(), std::string(c.lock));
    }
    // A locked device takes no firmware on any tab: every tab's frame is disabled.
    for (int tab = 0; tab < frmUpdateFirmware_960::kTabCount; ++tab)
      EXPECT_EQ(form->frTab(tab).Enabled(), *c.lock == 0) << c.persona << " tab " << tab;
    // Start is disabled even on an unlocked device, since no image has been chosen yet.
    EXPECT_FALSE(form->cmdStart().Enabled()) << c.persona;
    // The form is closed before its online view is detached, and the view before the next device
    // is connected.
    form->Unload();
    detachOnlineView();
  }
}

// A lock that cannot be read is treated as locked, so that a communication error does not open the
// way to an update.
TEST_F(CpuUpdateTest, AFailedLockReadKeepsTheUpdateLocked) {
  connect(QStringLiteral("fw-960l"));
  // Operation 180 is answered with an error from here on. It is set before the form opens, because
  // the lock is read during opening.
  sim->setErrorReply(180, 21);
  openForm();
  EXPECT_TRUE(form->mLocked());
  EXPECT_TRUE(form->TextBox(frmUpdateFirmware_960::kLockBox).Text().contains(QStringLiteral("could not be read")));
}

// The configuration file box by option: empty, writable, another device's file.
TEST_F(CpuUpdateTest, TheConfigurationFileIsChecked) {
  connect(QStringLiteral("fw-960-s0"));
  openForm();
  // With neither saving nor restoring asked for, no file is needed and an empty box is valid.
  EXPECT_TRUE(form->IsValidConfigFile()) << "neither box ticked";
  form->CheckBox(frmUpdateFirmware_960::kSaveBox).setValue(1);
  // The handler is called by hand after the value is set, so that the form adapts the file box to
  // the new options.
  form->CheckBox_Click();
  EXPECT_FALSE(form->IsValidConfigFile());
  EXPECT_EQ(texts(), QStringLiteral("Please select a Configuration file."));
  messages->clear();
  const QString fresh = path(QStringLiteral("new.960"));
  form->TextBox(frmUpdateFirmware_960::kConfigBox).setText(fresh);
  EXPECT_TRUE(form->IsValidConfigFile());
  // A new file is acceptable for saving if it can be created. The check must leave nothing behind,
  // neither this file nor, as the next line verifies, a probe file beside it.
  EXPECT_FALSE(QFile::exists(fresh));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("probe")).size(), 0);
  // The folder does not exist, so no file could be written there, and the check refuses the path
  // before any save is tried.
  form->TextBox(frmUpdateFirmware_960::kConfigBox).setText(path(QStringLiteral("no/such/folder/x.960")));
  EXPECT_FALSE(form->IsValidConfigFile());
  EXPECT_TRUE(texts().endsWith(QStringLiteral(" is not a valid configuration file.")));
  // Restore only: the file must hold a configuration of this device type.
  form->CheckBox(frmUpdateFirmware_960::kSaveBox).setValue(0);
  form->CheckBox(frmUpdateFirmware_960::kRestoreBox).setValue(1);
  form->CheckBox_Click();
  // A path meant for saving need not hold a configuration, so the box is emptied when the option
  // changes to restoring.
  EXPECT_TRUE(form->TextBox(frmUpdateFirmware_960::kConfigBox).Text().isEmpty()) << "a save file is not taken for restoring";
  messages->clear();
  const QString notDb = path(QStringLiteral("text.960"));
  QFile f(notDb);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file exists and has the right ending, so this refusal has to come from its content.
  f.write("not a database");
  f.close();
  form->TextBox(frmUpdateFirmware_960::kConfigBox).setText(notDb);
  EXPECT_FALSE(form->IsValidConfigFile());
  EXPECT_TRUE(texts().endsWith(QStringLiteral(" is not a valid configuration file.")));
}

// Restore only: the ".960" must hold a configuration of this device's type.
TEST_F(CpuUpdateTest, TheRestoreFileMustBeOfThisDevice) {
  connect(QStringLiteral("fw-960-s0"));
  openForm();
  form->CheckBox(frmUpdateFirmware_960::kRestoreBox).setValue(1);
  form->CheckBox_Click();
  struct Case {
    const char* name;
    QString file;
    bool valid;
    const char* message;
  };
  // The files are written while this table is built, each under its own name, so all of them exist
  // before the first check. Type 6 is the one that matches the connected device.
  const Case cases[] = {
      {"this type", cfgtest::ConfigFileBuilder(6).write(path(QStringLiteral("six.960"))), true, ""},
      {"another type", cfgtest::ConfigFileBuilder(15).write(path(QStringLiteral("fifteen.960"))), false,
       "Configuration file is not valid for this device."},
      {"a Config of 24 bytes", cfgtest::ConfigFileBuilder(6).configLength(24).write(path(QStringLiteral("short.960"))),
       false, " is not a valid configuration file."},
  };
  for (const Case& c : cases) {
    messages->clear();
    form->TextBox(frmUpdateFirmware_960::kConfigBox).setText(c.file);
    EXPECT_EQ(form->IsValidConfigFile(), c.valid) << c.name;
    if (*c.message) {
      EXPECT_TRUE(texts().endsWith(QString::fromLatin1(c.message))) << c.name << ": " << texts().toStdString();
    } else {
      EXPECT_TRUE(texts().isEmpty()) << c.name << ": " << texts().toStdString();
    }
  }
}

// The notices about what new firmware changes, by image version and device
// type; the download then stops at its first request, which the device refuses.
TEST_F(CpuUpdateTest, NewFirmwareNoticesByVersionAndType) {
  struct Case {
    const char* persona;
    const char* version;
    int family;
    bool keypadNotice;
  };
  // On the same device 2.10 brings the keypad notice and 2.01 does not. An fw-960l with 2.50 gets
  // none, so the version alone does not decide it.
  const Case cases[] = {{"fw-960-s0", "2.10", 0x80, true},
                        {"fw-960-s0", "2.01", 0x80, false},
                        {"fw-960-s2", "10.00", 0x00, false},
                        {"fw-960l", "2.50", 0x80, false}};
  for (const Case& c : cases) {
    connect(QString::fromLatin1(c.persona));
    openForm();
    testfw::Dli dli;
    dli.family = c.family;
    dli.version = c.version;
    form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(dli));
    form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
    // Messages from choosing the image are dropped, so the checks below see what Start shows.
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    // Operation 166 is the request that clears the configuration memory. With it refused, the
    // update ends there and the device keeps what it holds.
    sim->setErrorReply(166, 21);
    clickStart();
    EXPECT_EQ(texts().contains(QStringLiteral("KIV Keypad Display now requires a user program")), c.keypadNotice)
        << c.persona << " " << c.version << ": " << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("user points in the range of 239-254"))) << c.persona;
    EXPECT_TRUE(texts().endsWith(QStringLiteral("Send Clear-Config-Memory request FAILED.")))
        << c.persona << ": " << texts().toStdString();
    // Outcome 1 stands for a download that did not complete. Other tests here expect 0 after a
    // completed update and 2 after a failed save or reconnect.
    EXPECT_EQ(form->lastOutcome(), std::optional<int>(1)) << "a failed download ends the update";
    EXPECT_EQ(update->clears, 0);
    form->Unload();
    detachOnlineView();
  }
}

// Saved before the update and restored after it, the two reported on the status.
TEST_F(CpuUpdateTest, TheConfigurationIsSavedAndRestoredAroundTheUpdate) {
  connect(QStringLiteral("fw-960-s0"));
  openForm();
  testfw::Dli dli;
  form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(dli));
  form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
  // Both options are ticked one after the other, with the handler run after each, so the same file
  // is first written and later read back.
  for (int box : {frmUpdateFirmware_960::kSaveBox, frmUpdateFirmware_960::kRestoreBox}) {
    form->CheckBox(box).setValue(1);
    form->CheckBox_Click();
  }
  const QString saved = path(QStringLiteral("before-update.960"));
  // The path is entered after the boxes are ticked, since a change of these options can empty the
  // box.
  form->TextBox(frmUpdateFirmware_960::kConfigBox).setText(saved);
  QStringList steps;
  app::Timer watch;
  watch.setInterval(50);
  // Notes the status text whenever it differs from the last one noted. A text that lasts less than
  // one interval of 50 ms can be missed, so the checks below look for the long steps.
  watch.onTimeout = [&] {
    if (form && (steps.isEmpty() || steps.last() != form->statusText())) steps << form->statusText();
  };
  watch.start();
  messages->queueAnswer(ui::Answer::Yes);
  clickStart();
  watch.stop();
  ASSERT_TRUE(form);
  EXPECT_TRUE(QFile::exists(saved));
  // value(0) gives an empty string when nothing was noted, so the check fails with a message
  // instead of reading past the end of the list.
  EXPECT_EQ(steps.value(0), QStringLiteral("Saving device configuration...")) << steps.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(steps.contains(QStringLiteral("Restoring device configuration...")));
  // Restoring is the last step, so its text is the one left standing once the update is over.
  EXPECT_EQ(form->statusText(), QStringLiteral("Restore device configuration COMPLETED.")) << texts().toStdString();
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(0)) << texts().toStdString();
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware Update COMPLETED.")));
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(0)) << texts().toStdString();
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware Update COMPLETED.")));
}

// A save that fails stops the update before the device is changed.
TEST_F(CpuUpdateTest, AFailedSaveChangesNothing) {
  connect(QStringLiteral("fw-960-s0"));
  openForm();
  testfw::Dli dli;
  form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(dli));
  form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
  form->CheckBox(frmUpdateFirmware_960::kSaveBox).setValue(1);
  form->CheckBox_Click();
  form->TextBox(frmUpdateFirmware_960::kConfigBox).setText(path(QStringLiteral("before.960")));
  messages->queueAnswer(ui::Answer::Yes);
  // The line is set to drop after the form has opened and read the device, so that opening does
  // not use up the count and the loss falls into the save.
  sim->dropLineAfter(3);
  clickStart();
  ASSERT_TRUE(form);
  // A failed save gives outcome 2, unlike the 1 of a failed download. The empty command list shows
  // that the download was not begun.
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(2)) << texts().toStdString();
  EXPECT_EQ(form->statusText(), QStringLiteral("Save device configuration FAILED."));
  EXPECT_EQ(update->clears, 0);
  EXPECT_TRUE(update->commands.empty());
  EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
}

TEST_F(CpuUpdateTest, AReadOnlyUserChangesNoFirmware) {
  connect(QStringLiteral("fw-960-s0"));
  // The argument opens the form for a user who may only read.
  openForm(true);
  testfw::Dli dli;
  form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(dli));
  form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
  // What the device holds is read at opening; Start itself sends nothing.
  sim->clearRequests();
  clickStart();
  EXPECT_TRUE(texts().contains(QStringLiteral("access")));
  EXPECT_EQ(sim->requestCount(), 0);
  // No outcome at all means that no update was begun, which is different from one that ran and
  // failed.
  EXPECT_FALSE(form->lastOutcome().has_value());
}

// A whole update on the test clock: the questions, the download, the flash
// wait, a device that first comes back in update mode, the reconnect and
// the report; every close is refused meanwhile.
TEST_F(CpuUpdateTest, StartRunsTheWholeUpdate) {
  connect(QStringLiteral("fw-960-s0"));
  openForm();
  testfw::Dli dli;
  form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(dli));
  form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
  messages->queueAnswer(ui::Answer::Yes);
  bool refusedWhileBusy = false;
  app::Timer probe;
  probe.setSingleShot(true);
  // Tries to close the form in the middle of the update. The flag becomes true only if the form
  // was busy and refused, so an update that had already ended at this moment fails the test as
  // well.
  probe.onTimeout = [&] {
    if (form && form->mBusy()) refusedWhileBusy = !form->Unload();
  };
  probe.start(20000);
  // The call returns when the update has ended; the probe fires while it is still running.
  clickStart();
  ASSERT_TRUE(form);
  EXPECT_TRUE(refusedWhileBusy);
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(0)) << texts().toStdString() << " / " << form->statusText().toStdString();
  EXPECT_TRUE(texts().contains(QStringLiteral("Update current firmware ")));
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware Update COMPLETED.")));
  EXPECT_EQ(form->statusText(), QStringLiteral("Reconnect to device COMPLETED."));
  // The device restarts once in the whole update, even though it first returns in update mode.
  EXPECT_EQ(update->restarts, 1);
  EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));
  EXPECT_TRUE(form->cmdStart().Enabled());
}

TEST_F(CpuUpdateTest, ADeviceThatNeverReturnsFailsTheReconnect) {
  connect(QStringLiteral("fw-960-s0"));
  // Ten minutes are 10 * 60 * 1000 = 600000 ms of silence, longer than the shortened reconnect
  // below keeps trying.
  update->silentMs = 10LL * 60 * 1000;
  openForm();
  // The number of attempts belongs to the form, so it can be lowered once the form is open and
  // before Start is pressed.
  form->restartPlan.attempts = 3;
  testfw::Dli dli;
  form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(dli));
  form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
  messages->queueAnswer(ui::Answer::Yes);
  clickStart();
  // The image was downloaded, but without a reconnect the update does not count as completed: the
  // outcome is 2 and no message may say COMPLETED.
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(2));
  EXPECT_EQ(form->statusText(), QStringLiteral("Reconnect to device FAILED."));
  EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
}

}  // namespace

namespace {

// Pictures for review only: idle with an image chosen, running, locked, and
// reached through the Ethernet port.
TEST_F(CpuUpdateTest, RendersForReview) {
  // Without a folder for the pictures the test is skipped, not failed.
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  QList<QPixmap> pages;
  connect(QStringLiteral("fw-960-s0"));
  openForm();
  testfw::Dli dli;
  dli.compression = 1;
  form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(dli));
  form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
  pages << form->grab();
  messages->queueAnswer(ui::Answer::Yes);
  app::Timer shot;
  shot.setSingleShot(true);
  // Takes the second picture from inside the running update, 40 seconds after the timer starts. It
  // fires during clickStart(), so the pages keep the order idle, running, locked, Ethernet.
  shot.onTimeout = [&] {
    if (form) pages << form->grab();
  };
  shot.start(40000);
  clickStart();
  form->Unload();
  detachOnlineView();
  connect(QStringLiteral("fw-pv4400-1.10-locked"));
  openForm();
  pages << form->grab();
  form->Unload();
  detachOnlineView();
  connect(QStringLiteral("960"));
  openForm();
  pages << form->grab();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("update_firmware_960.png")).isEmpty());
}

}  // namespace

namespace {

// Every image the download could not send whole is refused when it is
// chosen and again at Start, before the first request: the first request
// clears the device's configuration memory.
TEST_F(CpuUpdateTest, ABadImageIsRefusedBeforeTheConfigurationIsCleared) {
  struct Case {
    const char* name;
    // The bytes are made when they are asked for, so the very large image is not held in memory
    // while the other cases run. Each case asks twice, once for either way of refusal.
    std::function<QByteArray()> bytes;
    const char* message;
  };
  testfw::Dli good;
  // 2.50 is accepted by this device of series code 0, so each change below is the one reason for
  // its refusal.
  good.version = "2.50";
  // Applies one change to a copy of the good image and returns the file's bytes, leaving the good
  // image as it was for the next case.
  const auto with = [good](auto change) {
    testfw::Dli d = good;
    change(d);
    return d.bytes();
  };
  const Case cases[] = {
      {"an empty file", [] { return QByteArray(); }, "is not a valid image file for this device."},
      {"a header alone announcing no body", [&] { return with([](testfw::Dli& d) { d.bodySize = 0; }); },
       "holds no firmware"},
      {"a body cut short", [&] { return with([](testfw::Dli& d) { d.truncateBy = 1; }); }, "is shorter than its header says"},
      {"a body whose CRC is not the header's", [&] { return with([](testfw::Dli& d) { d.badCrc = true; }); },
       "Calculated Image CRC does not match CRC in Image Header."},
      {"a series 2 image", [&] { return with([](testfw::Dli& d) { d.version = "3.10"; }); },
       "Series 2 firmware is not compatible with Series 1 hardware."},
      {"no image file", [] { return QByteArray("not an image at all, just some text of more than 56 bytes......"); },
       "is not a valid image file for this device."},
      {"more than a download can count",
       [&] {
         QByteArray b = with([](testfw::Dli& d) { d.bodySize = 16; });
         const quint32 huge = static_cast<quint32>(firmware::kLargestCpuImage + 1);
         // Writes the size into bytes 16 to 19 of the header, lowest byte first. As many zero
         // bytes are then appended, so the file is not shorter than its header says and the
         // refusal is due to the size itself.
         for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<char>((huge >> (8 * i)) & 0xFF);
         return b + QByteArray(static_cast<qsizetype>(huge), '\0');
       },
       "The image is too large to download"},
  };
  connect(QStringLiteral("fw-960-s0"));
  openForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    sim->clearRequests();
    // Succeeds only if the file was opened, emptied and written in full. For the empty image
    // write() returns 0, which equals the size and counts as success.
    const auto write = [](const QString& file, const QByteArray& b) {
      QFile f(file);
      return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
    };
    // A file of its own: the box checks a path it did not hold before.
    const QString file = path(QStringLiteral("bad%1.dli").arg(&c - cases));
    ASSERT_TRUE(write(file, c.bytes()));
    // Chosen: the box is left, as a person leaves it.
    form->TextBox(frmUpdateFirmware_960::kImageBox).setText(file);
    form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
    EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << texts().toStdString();
    // After a refused choice Start stays disabled, so the second way below needs an image that was
    // accepted first.
    EXPECT_FALSE(form->cmdStart().Enabled());
    // Start refuses it too, before any question or request: a good image
    // chosen under another name, then that file replaced by the bad one
    // before Start is pressed.
    const QString later = path(QStringLiteral("later%1.dli").arg(&c - cases));
    ASSERT_TRUE(write(later, good.bytes()));
    form->TextBox(frmUpdateFirmware_960::kImageBox).setText(later);
    form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
    // Start has to be enabled here, otherwise pressing it would do nothing and the checks that no
    // request went out would pass without testing anything.
    ASSERT_TRUE(form->cmdStart().Enabled()) << texts().toStdString();
    // The file changes behind the form's back while the box keeps its path, so Start must read the
    // file again and not rely on the check made when it was chosen.
    ASSERT_TRUE(write(later, c.bytes()));
    messages->clear();
    // Connecting, opening and choosing have their own requests; they are dropped so that the
    // checks below count what Start sends.
    sim->clearRequests();
    pressStart();
    EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("Update current firmware ")));
    EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
    EXPECT_EQ(update->clears, 0) << "the configuration is untouched";
    EXPECT_TRUE(update->commands.empty());
    EXPECT_TRUE(requestsOf(166).isEmpty() && requestsOf(181).isEmpty()) << "no write reached the device";
  }
}

}  // namespace

namespace {

// Cancel pressed while the device flashes its memory: the update ends
// CANCELLED, and the main window shows the link the update closed.
TEST_F(CpuUpdateTest, CancelDuringTheFlashWaitEndsCancelledWithTheLinkShownClosed) {
  connect(QStringLiteral("fw-960-s0"));
  openForm();
  testfw::Dli dli;
  form->TextBox(frmUpdateFirmware_960::kImageBox).setText(image(dli));
  form->TextBox_LostFocus(frmUpdateFirmware_960::kImageBox);
  // Puts the link on the status bar as open, so that the picture checked at the end has to have
  // been changed by the update.
  KivReadWriteSupport::ShowOnLine();
  messages->queueAnswer(ui::Answer::Yes);
  bool pressed = false;
  app::Timer watch;
  // Looks every 500 ms for the flash wait and presses the real button once. The flag keeps a later
  // tick from pressing it again and proves afterwards that the wait was reached.
  watch.onTimeout = [&] {
    if (!pressed && form && form->statusText() == QStringLiteral("Waiting for device to flash memory.")) {
      pressed = true;
      form->cmdCancel().pushButton()->click();
    }
  };
  watch.start(500);
  clickStart();
  watch.stop();
  ASSERT_TRUE(form);
  EXPECT_TRUE(pressed);
  // A cancel in the flash wait gives the same outcome 1 as a failed download; the status text
  // tells the two apart.
  EXPECT_EQ(form->lastOutcome(), std::optional<int>(1)) << texts().toStdString();
  EXPECT_EQ(form->statusText(), QStringLiteral("Firmware Update CANCELLED."));
  EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED"))) << texts().toStdString();
  EXPECT_EQ(ui::statusBar().panelPicture(3), ui::kPictureOffLine);
}

}  // namespace
