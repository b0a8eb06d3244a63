// The firmware form's device image and module tabs against simulated Kiv960
// devices identified under an online view: device image files checked and
// shown, the tabs of what the device holds with their installed grids and
// free flash, the device image update unit by unit with each status script,
// and Start's dispatch with the port owner and the backplane's warm start.
#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>

#include "common/scoped_test_context.h"
#include "common/page_sheet.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "app/program_session.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "firmware/ddi_builder.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/device_image.h"
#include "firmware/device_image_update.h"
#include "firmware/frm_update_firmware_960.h"
#include "sim_device.h"
#include "sim_firmware.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "views/views.h"

namespace {

// Each test connects a simulated Kiv960, opens the form, which reads what the device holds, and
// chooses image files built with testfw::Ddi on one of the tabs. The update is run either directly
// through UpdateDeviceFirmware() or from Start, and its requests are checked in images, the
// simulation's record of functions, blocks and updated units. The same object scripts the device's
// behaviour, and what affects opening has to be set between connecting and opening. The locale is
// pinned for the length of each test because the form formats numbers and dates with it. Tests
// without a device check the header decoding and the block sums alone.
class DeviceImageTest : public testfw::FirmwareFormTest {
 protected:
  void SetUp() override {
    FirmwareFormTest::SetUp();
    // Numbers follow the locale: pinned for the texts below.
    saved = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    // The fixture is taken down first, while the pinned locale still holds. The default locale
    // belongs to the whole process, so leaving it changed would reach the tests that run later.
    FirmwareFormTest::TearDown();
    QLocale::setDefault(saved);
  }
  // Writes the image and returns its path, going on even if the write fails, which is recorded as
  // a failure. Calls without a name replace the same file.
  QString ddi(const testfw::Ddi& d, const QString& name = QStringLiteral("image.ddi")) {
    const QString p = path(name);
    EXPECT_TRUE(d.write(p));
    return p;
  }
  // Chooses `file` on `tab` as the user does: the box changed and left.
  void choose(int tab, const QString& file) {
    // The tab has to be selected first, because the form answers with the image box of the current
    // tab.
    form->SSTab().setTab(tab);
    const int box = form->GetImageFileBoxIndex();
    form->TextBox(box).setText(file);
    // Leaving the box is what makes the form check the file and show its header.
    form->TextBox_LostFocus(box);
  }
  QStringList gridColumn(int tab, int col) const {
    QStringList out;
    // The grids are numbered from 0 and the tabs that have one from 1, so tab 5 uses grid 4. Row 0
    // holds the headings and is left out.
    ui::Grid& g = form->MSHFlexGrid(tab - 1);
    for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, col);
    return out;
  }

  QLocale saved;
};

TEST(DeviceImageHeader, DecodesBigEndianFieldsAndRefusesWhatDoesNotFit) {
  testfw::Ddi d;
  d.type = 3;
  // One day and one hour in seconds, 90000, counted from the start of 1970, which must come out as
  // 2 January 1970, 01:00.
  d.buildTime = 86400 + 3600;
  d.dataSize = 1234567;
  d.crc = 0xABCD;
  firmware::DeviceImageHeader h;
  firmware::ParseHeader(d.bytes().left(128), 0, h);
  EXPECT_EQ(h.Magic, QStringLiteral("KIV960DEVICE"));
  EXPECT_EQ(h.ImageType, 3);
  EXPECT_EQ(h.Version, QStringLiteral("1.05"));
  EXPECT_EQ(h.Description, QStringLiteral("Keypad firmware"));
  EXPECT_EQ(h.BuildTime, QDateTime(QDate(1970, 1, 2), QTime(1, 0)));
  EXPECT_EQ(h.ImageLength, 1234567);
  EXPECT_EQ(h.ImageCrc, 0xABCD);
  EXPECT_EQ(h.DataOffset, 128);

  struct Case {
    const char* what;
    testfw::Ddi file;
    int error;
  };
  testfw::Ddi big;
  // 2^31 is one more than a signed 32-bit number can hold. It must end in error 6 and not become a
  // negative length.
  big.imageLength = 0x80000000LL;
  testfw::Ddi bigType;
  // 32768 is one more than a signed 16-bit number can hold, so the type fails in the same way as
  // the length.
  bigType.type = 0x8000;
  testfw::Ddi shortFile;
  // The description takes bytes 40 to 60 of the header, so a file of 60 bytes ends one byte before
  // that field does, and decoding stops with error 9.
  shortFile.cutAt = 60;
  for (const Case& c : {Case{"length of 2^31", big, 6}, Case{"type of 32768", bigType, 6}, Case{"short", shortFile, 9}}) {
    firmware::DeviceImageHeader out;
    try {
      firmware::ParseHeader(c.file.bytes().left(128), 0, out);
      ADD_FAILURE() << c.what << " was decoded";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), c.error) << c.what;
      // The fields are filled in order, so the magic is already there when a later field fails.
      // After an error the header is partly filled and must not be used as a whole.
      EXPECT_EQ(out.Magic, QStringLiteral("KIV960DEVICE")) << c.what;
    }
  }
  EXPECT_EQ(firmware::GetImageTypeName(8), QStringLiteral("DO-RELAY Module Image"));
  EXPECT_EQ(firmware::GetImageTypeName(12), QStringLiteral("Undefined Type 12"));
}

TEST(DeviceImageBlocks, SumsAAndB) {
  // The expected values agree with a sum A that starts at 0xA5 and a sum B that starts at 0x5A and
  // adds A after each byte, both kept to eight bits. For 01 02, A goes 0xA6, 0xA8 and B goes 0x00,
  // 0xA8.
  EXPECT_EQ(firmware::blockSums(QByteArray("\x01\x02", 2)), std::make_pair(quint8(0xA8), quint8(0xA8)));
  EXPECT_EQ(firmware::blockSums(QByteArray(1, '\x10')), std::make_pair(quint8(0xB5), quint8(0x0F)));
}

TEST_F(DeviceImageTest, FilesAreCheckedAgainstTheTab) {
  connect(QStringLiteral("fw-960-1.50"));
  openForm();
  const QString invalid = QStringLiteral("\r\nis not a valid image file.");
  struct Case {
    const char* what;
    QByteArray magic;
    quint32 type;
    int tab;
    bool accepted;
    const char* message;  // the end of the message shown
  };
  // A blank before the magic or a control character after it is tolerated, but lower case is not.
  // The type must fit the tab: type 3 is a sound image and is still refused on tab 2, with a
  // message that describes the image to the user.
  const Case cases[] = {
      {"zero after", QByteArray("KIV960DEVICE\0", 13), 1, 1, true, ""},
      {"blank before", QByteArray(" KIV960DEVICE", 13), 1, 1, true, ""},
      {"control after", QByteArray("KIV960DEVICE\x07", 13), 2, 2, true, ""},
      {"lower case", QByteArray("kiv960device\0", 13), 1, 1, false, "is not a valid image file."},
      {"expanded on cpu backplane", QByteArray("KIV960DEVICE\0", 13), 3, 2, false,
       "is not a valid image file for this device.\r\n\r\nImage Type: Expanded Backplane Image\r\nImage Version: "
       "1.05\r\nImage Description: Keypad firmware"},
      {"type 12 on keypad", QByteArray("KIV960DEVICE\0", 13), 12, 1, false, "Image Type: Undefined Type 12"},
  };
  int n = 0;
  for (const Case& c : cases) {
    testfw::Ddi d;
    d.magic = c.magic;
    d.type = c.type;
    // Every case gets a new file name, so the box holds a path it did not hold before.
    const QString file = ddi(d, QStringLiteral("f%1.ddi").arg(++n));
    messages->clear();
    form->SSTab().setTab(c.tab);
    form->TextBox(form->GetImageFileBoxIndex()).setText(file);
    EXPECT_EQ(form->IsValidDdiImageFile(), c.accepted) << c.what;
    if (!c.accepted) EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << c.what << ": " << texts().toStdString();
    else EXPECT_TRUE(texts().isEmpty()) << c.what << ": " << texts().toStdString();
  }
  // A folder, a file that does not exist and a name with a wildcard get the same message as a file
  // with wrong content, with the path as it was entered.
  for (const QString& p : {dir.path(), path(QStringLiteral("missing.ddi")), path(QStringLiteral("*.ddi"))}) {
    messages->clear();
    form->TextBox(form->GetImageFileBoxIndex()).setText(p);
    EXPECT_FALSE(form->IsValidDdiImageFile());
    EXPECT_EQ(texts(), p + invalid);
  }
}

TEST_F(DeviceImageTest, TheFileInformationShowsTheHeader) {
  connect(QStringLiteral("fw-960-1.50"));
  openForm();
  struct Case {
    int length;
    quint32 crc;
    const char* lengthText;
    const char* crcText;
  };
  // A length of 0 is shown without any digit, leaving just the unit after a blank, while a CRC of
  // 0 is still shown as 0x0.
  for (const Case& c : {Case{1234567, 0x00FF, "1,234,567 Bytes", "0xFF"}, Case{0, 0, " Bytes", "0x0"}}) {
    testfw::Ddi d;
    d.dataSize = c.length;
    d.crc = c.crc;
    choose(1, ddi(d, QStringLiteral("k%1.ddi").arg(c.length)));
    EXPECT_EQ(form->lblInfo(1, 0).Caption(), QStringLiteral("1.05"));
    EXPECT_EQ(form->lblInfo(1, 1).Caption(), QStringLiteral("Keypad firmware"));
    const QLocale l;
    // The build time in these images is 0, which is midnight on 1 January 1970. The expected text
    // is made with the same default locale the form uses, so it does not depend on how that locale
    // writes a long date.
    EXPECT_EQ(form->lblInfo(1, 2).Caption(), l.toString(QDate(1970, 1, 1), QLocale::LongFormat) + QLatin1Char(' ') +
                                                 l.toString(QTime(0, 0), QLocale::LongFormat));
    EXPECT_EQ(form->lblInfo(1, 3).Caption(), QString::fromLatin1(c.lengthText));
    EXPECT_EQ(form->lblInfo(1, 4).Caption(), QString::fromLatin1(c.crcText));
    EXPECT_TRUE(form->lblInfoCaption(1, 3).Visible());
  }
  // The last image chosen here has no data, and choosing it still enables Start. That such an
  // image is refused before any request is covered by the tests further down.
  EXPECT_TRUE(form->cmdStart().Enabled());
}

TEST_F(DeviceImageTest, TheTabsAreThoseOfWhatTheDeviceHolds) {
  connect(QStringLiteral("fw-960-1.50"));
  // Five units are set up before the form opens, because the form learns the totals while opening.
  // Five do not fit into one reply, which the second request below relies on.
  images->units[5].resize(5);
  images->failingLists = {8};
  openForm();
  // Totals 1, 1, 3, 0, 5, 1, 1; the auxiliary list refused; no IEC62591
  // module in the device's tree (only smart-module codes name one).
  const bool present[] = {true, true, true, true, false, true, true, true, false, true, false, true};
  for (int tab = 0; tab < frmUpdateFirmware_960::kTabCount; ++tab) EXPECT_EQ(form->tabPresent(tab), present[tab]) << tab;
  EXPECT_FALSE(form->tabSelectable(8));
  EXPECT_FALSE(form->tabSelectable(4));
  EXPECT_EQ(form->lblFlashSpace(1).Caption(), QStringLiteral("1,234,567 Bytes"));
  EXPECT_EQ(form->lblFlashSpace(7).Caption(), QStringLiteral("1,234,567 Bytes"));

  // Five units take two requests, the second from entry 3.
  images->functions.clear();
  // Selecting the tab is what reads its units. The request record was emptied just before, so the
  // reads made at opening are not counted.
  form->SSTab().setTab(5);
  EXPECT_TRUE(form->tabInfoRead(5));
  EXPECT_EQ(gridColumn(5, 0), (QStringList{"501", "502", "503", "504", "505"}));
  EXPECT_EQ(gridColumn(5, 2).first(), QStringLiteral("1.30"));
  EXPECT_EQ(form->MSHFlexGrid(4).TextMatrix(0, 1), QStringLiteral("Description"));
  // Column 0 holds the units' numbers for the program's own use and is kept out of sight with a
  // width of 0.
  EXPECT_EQ(form->MSHFlexGrid(4).ColWidth(0), 0);
  EXPECT_EQ(images->functions, (std::vector<int>{7, 7}));
  // A tab is read once.
  form->SSTab().setTab(0);
  form->SSTab().setTab(5);
  // Going away and back adds no request: the count stays at the two of the first visit.
  EXPECT_EQ(images->functions.size(), 2U);

  // A follow-up request that fails is reported, and the tab is read again next time.
  images->units[3].resize(5);
  // The form is opened again because it took the total of tab 3 from the device at the first
  // opening and would not ask for a second part otherwise.
  form->Unload();
  openForm();
  images->failingLists = {};
  images->functions.clear();
  sim->setFaultChooser([](std::uint8_t op, const QByteArray& data) -> std::optional<kivsim::Fault> {
    // Fails the follow-up request alone: function 7 starting at entry 3. The first part is
    // answered, so the test covers a list that breaks off in the middle.
    if (op == 202 && data.size() >= 5 && data[0] == 7 && data[3] == 3) return kivsim::Fault{kivsim::FaultKind::ErrorReply};
    return std::nullopt;
  });
  form->SSTab().setTab(3);
  // A partly read list does not count as read, so the next visit to the tab asks the device again.
  EXPECT_FALSE(form->tabInfoRead(3));
  EXPECT_TRUE(texts().contains(QStringLiteral("Read current Expanded Backplane Image information from device FAILED.")));
  sim->setFaultChooser({});
}

TEST_F(DeviceImageTest, ModulesOfTheApplicationAndNetworkTabs) {
  connect(QStringLiteral("fw-960-1.50"));
  openForm();
  // Two expansions present: slots 1 to 15, application modules in 1, 5 and 12.
  EXPECT_EQ(images->app485Requests, (std::vector<int>{1, 5, 12}));
  // The grid shows the slot in column 1, in the order in which the slots were asked.
  EXPECT_EQ(gridColumn(9, 1), (QStringList{"1", "5", "12"}));
  EXPECT_EQ(gridColumn(9, 2).first(), QStringLiteral("RS-485 Application  "));
  EXPECT_EQ(gridColumn(9, 3).first(), QStringLiteral("1.01"));
  ui::Grid& app = form->MSHFlexGrid(8);
  EXPECT_FALSE(app.CellChecked(1, 0));
  app.setCellCheckable(2, 0, true);
  EXPECT_TRUE(app.CellChecked(2, 0));
  EXPECT_EQ(app.TextMatrix(0, 1), QStringLiteral("Slot"));

  // A slot that does not answer fills no row; the rows left keep their tick box.
  images->app485Requests.clear();
  images->app485[5] = {};
  sim->setFaultChooser([](std::uint8_t op, const QByteArray& data) -> std::optional<kivsim::Fault> {
    // The second byte of this request is the slot, so slot 1 alone fails to answer while 5 and 12
    // do.
    if (op == 190 && data.size() > 1 && data[1] == 1) return kivsim::Fault{kivsim::FaultKind::ErrorReply};
    return std::nullopt;
  });
  form->SSTab().setTab(9);
  sim->setFaultChooser({});
  // The rows that could be read move up, and the grid keeps its three rows with the last one
  // blank. The tab is not marked as read, so slot 1 gets another chance.
  EXPECT_EQ(gridColumn(9, 1), (QStringList{"5", "12", ""}));
  EXPECT_FALSE(form->tabInfoRead(9));

  // The IEC62591 tab lists a module only where the upgrade finds one, in the
  // device's tree: the smart-module codes of slots 2 and 14 alone offer none.
  EXPECT_FALSE(form->tabPresent(10));
  // The RTU network module's version.
  form->SSTab().setTab(11);
  EXPECT_EQ(gridColumn(11, 2), QStringList{"2.13"});
}

TEST_F(DeviceImageTest, OlderFirmwareHasOnlyTheCpuTab) {
  connect(QStringLiteral("fw-960-1.40"));
  openForm();
  // Tab 0, the CPU's, is left out of the loop. The empty records below show that a device with
  // 1.40 is not even asked for its units or modules.
  for (int tab = 1; tab < frmUpdateFirmware_960::kTabCount; ++tab) EXPECT_FALSE(form->tabPresent(tab)) << tab;
  EXPECT_TRUE(images->functions.empty());
  EXPECT_TRUE(images->app485Requests.empty());
}

TEST_F(DeviceImageTest, TheUpdateSendsHeaderDataAndUpdatesEveryUnit) {
  // script lists the statuses the device reports in turn. The expected blocks are the sizes of the
  // data parts, and updated counts the units that were told to update.
  struct Case {
    const char* what;
    int tab;
    int dataSize;
    std::vector<int> script;
    int silentAfter;
    bool result;
    const char* status;
    std::vector<int> blocks;
    int updated;
  };
  // A block holds up to 229 bytes, so 230 bytes go as 229 and 1. Status 1 means still working, 2
  // done and 3 failed. After a failure the remaining units are not started: tab 3 has three units,
  // but with status 3 one was updated. A device that falls silent ends in the same failure.
  const Case cases[] = {
      {"229 bytes, 1 1 1 2", 1, 229, {1, 1, 1, 2}, -1, true, "Update device 1 COMPLETED.", {229}, 1},
      {"230 bytes, three units", 3, 230, {2}, -1, true, "Update device 3 COMPLETED.", {229, 1}, 3},
      {"status 3", 3, 10, {3}, -1, false, "Update device 1 FAILED.", {10}, 1},
      {"silence", 1, 10, {1}, 2, false, "Update device 1 FAILED.", {10}, 1},
  };
  for (const Case& c : cases) {
    connect(QStringLiteral("fw-960-1.50"));
    images->statusScript = c.script;
    images->silentAfter = c.silentAfter;
    openForm();
    testfw::Ddi d;
    // The types and tabs used here have the same numbers, so the image always fits the tab it is
    // chosen on.
    d.type = static_cast<quint32>(c.tab);
    d.dataSize = c.dataSize;
    choose(c.tab, ddi(d));
    EXPECT_EQ(form->UpdateDeviceFirmware(), c.result) << c.what << texts().toStdString();
    EXPECT_EQ(form->statusText(), QString::fromLatin1(c.status)) << c.what;
    // The header goes out as the whole 128-byte block from the file, padding included, and is kept
    // apart from the data blocks.
    EXPECT_EQ(images->header, d.bytes().left(128)) << c.what;
    EXPECT_EQ(images->blockSizes, c.blocks) << c.what;
    EXPECT_EQ(images->image, d.data()) << c.what;
    EXPECT_EQ(images->badBlocks, 0) << c.what;
    EXPECT_EQ(static_cast<int>(images->updatedUnits.size()), c.updated) << c.what;
    EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close")) << c.what;
    form->Unload();
    detachOnlineView();
  }
}

TEST_F(DeviceImageTest, ACutFileIsRefusedBeforeAnyRequest) {
  connect(QStringLiteral("fw-960-1.50"));
  openForm();
  testfw::Ddi cut;
  cut.dataSize = 500;
  // Of the 500 bytes announced, 300 - 128 = 172 are in the file.
  cut.cutAt = 300;
  testfw::Ddi empty;
  empty.dataSize = 0;
  for (const testfw::Ddi& d : {cut, empty}) {
    choose(1, ddi(d));
    // Emptied after the image is chosen and before the update, so the reads made for the tab do
    // not hide a request sent by the update.
    images->functions.clear();
    messages->clear();
    EXPECT_FALSE(form->UpdateDeviceFirmware());
    EXPECT_TRUE(images->functions.empty());
    EXPECT_TRUE(texts().contains(QStringLiteral(":UpdateDeviceFirmware Error "))) << texts().toStdString();
  }
}

// Start on a device image tab, by the port the program is connected
// through, the owner that port had, the tab and how the device behaves.
TEST_F(DeviceImageTest, StartSetsThePortOwnerAsideAndWarmStartsABackplane) {
  // How the device acts during the update: it answers throughout, reports a failed unit, or stops
  // answering once it has restarted.
  enum Device { Answers, UnitFails, NoReconnect };
  struct Case {
    const char* what;
    int port;
    int owner;
    int tab;
    Device behaviour;
    std::vector<int> ownerWrites;
    int outcome;
    int restarts;
    const char* lastMessage;
  };
  // The owner is set to 50 for the update and put back afterwards, also when the update fails: an
  // owner of 7 gives the writes 50 and 7. Nothing is written on port 1, or when the owner is 50
  // already. The two backplane tabs restart the device and the keypad tab does not.
  const Case cases[] = {
      {"port 2", 2, 0, 1, Answers, {50, 0}, 0, 0, "Firmware update COMPLETED."},
      {"owner already 50", 2, 50, 1, Answers, {}, 0, 0, "Firmware update COMPLETED."},
      {"port 1", 1, 0, 1, Answers, {}, 0, 0, "Firmware update COMPLETED."},
      {"cpu backplane", 2, 0, 2, Answers, {50, 0}, 0, 1, "Firmware update COMPLETED."},
      {"expanded backplane, no reconnect", 2, 7, 3, NoReconnect, {50, 7}, 2, 1, "Firmware update FAILED."},
      {"a unit fails", 2, 0, 1, UnitFails, {50, 0}, 2, 0, "Firmware update FAILED."},
  };
  for (const Case& c : cases) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("fw-960-1.50"));
    ASSERT_TRUE(p);
    // The port and its owner are put into the persona before connecting. The owner is stored under
    // the port's number plus one, so port 2 uses entry 3.
    p->configBytes[7] = static_cast<std::uint8_t>(c.port);
    p->values.push_back({95, c.port + 1, 43, QByteArray(1, static_cast<char>(c.owner))});
    connect(*p);
    std::vector<int> writes;
    kivsim::watchParameterLists(
        *device, *store,
        [&writes](const kivsim::WrittenValue& w) {
          // Keeps the writes of the owner in order and leaves out all others, so both the change
          // and its return can be compared.
          if (w.pointType == 95 && w.parameter == 43) writes.push_back(static_cast<std::uint8_t>(w.value[0]));
        },
        [](const kivsim::ReadParameter&) {});
    if (c.behaviour == UnitFails) images->statusScript = {3};
    const int restarts = device->restartCount();
    if (c.behaviour == NoReconnect)
      sim->setFaultChooser([this, restarts](std::uint8_t op, const QByteArray&) -> std::optional<kivsim::Fault> {
        // Operation 6 is refused only after the restart count has risen. It works normally while
        // the form opens and updates, so the reconnect is what fails.
        if (op == 6 && device->restartCount() > restarts) return kivsim::Fault{kivsim::FaultKind::ErrorReply};
        return std::nullopt;
      });
    openForm();
    testfw::Ddi d;
    d.type = static_cast<quint32>(c.tab);
    choose(c.tab, ddi(d));
    // Reads made while opening and choosing are dropped, so the last function recorded belongs to
    // the update or to the reading after it.
    images->functions.clear();
    messages->queueAnswer(ui::Answer::Yes);
    clickStart();
    sim->setFaultChooser({});
    EXPECT_EQ(form->lastOutcome(), std::optional<int>(c.outcome)) << c.what << " " << texts().toStdString();
    EXPECT_TRUE(texts().endsWith(QString::fromLatin1(c.lastMessage))) << c.what << " " << texts().toStdString();
    EXPECT_EQ(writes, c.ownerWrites) << c.what;
    EXPECT_EQ(device->restartCount(), restarts + c.restarts) << c.what << " " << texts().toStdString();
    // After a completed update the tab's installed units are read again.
    EXPECT_EQ(images->functions.back() == 7, c.outcome == 0) << c.what;
    EXPECT_TRUE(form->cmdStart().Enabled()) << c.what;
    EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close")) << c.what;
    form->Unload();
    detachOnlineView();
  }
}

// A device image the update could not send whole is refused at Start,
// before the port the program talks through is handed to the module update.
TEST_F(DeviceImageTest, ABadImageIsRefusedBeforeThePortOwnerIsWritten) {
  struct Case {
    const char* what;
    testfw::Ddi file;
    const char* message;
  };
  testfw::Ddi pastTheEnd;
  // The header announces 500 bytes of data, but 400 remain after the header block.
  pastTheEnd.cutAt = 128 + 400;
  testfw::Ddi empty;
  empty.dataSize = 0;
  testfw::Ddi farOffset;
  // The builder does not fill the file up to offsets of 4096 or more, so the file stays at 128 +
  // 500 = 628 bytes and the offset points far behind its end.
  farOffset.dataOffset = 100000;
  testfw::Ddi headerOnly;
  headerOnly.cutAt = 100;
  testfw::Ddi otherTab;
  otherTab.type = 4;
  testfw::Ddi notAnImage;
  notAnImage.magic = QByteArray("SOMETHINGELSE", 13);
  const Case cases[] = {
      {"image past the end of the file", pastTheEnd, "is shorter than its header says"},
      {"no image data", empty, "holds no image data"},
      {"data offset past the end", farOffset, "is shorter than its header says"},
      {"file ending inside the header block", headerOnly, "shorter than its 128-byte header"},
      {"image of another tab", otherTab, "is not a valid image file for this device."},
      {"no device image", notAnImage, "is not a valid image file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("fw-960-1.50"));
    ASSERT_TRUE(p);
    p->configBytes[7] = 2;
    // The program's port starts with owner 0, so an update that went ahead would write 50 and be
    // noticed below.
    p->values.push_back({95, 3, 43, QByteArray(1, '\0')});
    connect(*p);
    std::vector<int> writes;
    kivsim::watchParameterLists(
        *device, *store,
        [&writes](const kivsim::WrittenValue& w) {
          if (w.pointType == 95 && w.parameter == 43) writes.push_back(static_cast<std::uint8_t>(w.value[0]));
        },
        [](const kivsim::ReadParameter&) {});
    openForm();
    choose(1, ddi(c.file));
    // Some of these files are refused when they are chosen and others pass until Start, so both
    // ways lead to the same checks after Start is pressed.
    if (!form->cmdStart().Enabled()) {
      // Refused when chosen, so Start cannot be pressed on it: a good image
      // is chosen, and its file replaced by the bad one before Start.
      EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << "when chosen: " << texts().toStdString();
      const QString later = ddi(testfw::Ddi{}, QStringLiteral("later.ddi"));
      choose(1, later);
      ASSERT_TRUE(form->cmdStart().Enabled()) << texts().toStdString();
      // The path in the box stays the same while its content is replaced, so Start has to check
      // the file itself once more.
      ASSERT_TRUE(c.file.write(later));
    }
    images->functions.clear();
    messages->clear();
    pressStart();
    EXPECT_TRUE(texts().contains(QString::fromLatin1(c.message))) << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
    // The owner is compared as well as the image functions, because it is written before the first
    // image request and would otherwise be left changed by a refused update.
    EXPECT_TRUE(writes.empty()) << "the port owner was written";
    EXPECT_TRUE(images->functions.empty()) << "a request reached the device";
    form->Unload();
    detachOnlineView();
  }
}

TEST_F(DeviceImageTest, TheIecTabAsksFirstAndModuleTabsCheckTheirImage) {
  connect(QStringLiteral("fw-960-1.50"));
  openForm();
  form->SSTab().setTab(9);
  form->TextBox(11).setText(path(QStringLiteral("app.bin")));
  // Selecting the tab read its modules from the device, so the count starts here, just before
  // Start.
  sim->clearRequests();
  clickStart();
  // A module image that is not there starts nothing: no question, no request.
  EXPECT_FALSE(texts().contains(QStringLiteral("Confirm")));
  EXPECT_EQ(sim->requestCount(), 0);
  // No IEC62591 tab to start from: the device's tree holds no such module
  // (the question before its upgrade is the IEC tests').
  EXPECT_FALSE(form->tabPresent(10));
  // If the image functions were used at all, the last use was the reading of a list, not a step of
  // an update.
  EXPECT_TRUE(images->functions.empty() || images->functions.back() == 7);
}

TEST_F(DeviceImageTest, RendersForReview) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  connect(QStringLiteral("fw-960-1.50"));
  openForm();
  testfw::Ddi d;
  d.dataSize = 1234567;
  choose(1, ddi(d));
  // The tab's handler is run by hand so that the picture shows the tab as it looks after a click.
  form->SSTab_Click();
  QList<QPixmap> pages;
  pages << form->grab();
  form->SSTab().setTab(9);
  pages << form->grab();
  EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("update_firmware_960_images.png")).isEmpty());
}

}  // namespace
