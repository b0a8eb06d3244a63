// The firmware update of the Marlix 452 and the Kiv610 against simulated
// devices with their flash, identified under an online view: an image list
// of Intel hex files programmed segment by segment (the "special" header of
// segment F000 on a type 2, erased blocks skipped, both event-log entries),
// the reconnect after the device restarts, save and restore around it, the
// device's refusals, a list with a bad file, cancels, the checks before the
// device is asked anything and a user without write access.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "app/clock.h"
#include "app/program_session.h"
#include "app/timer.h"
#include "common/config_file_builder.h"
#include "common/page_sheet.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/frm_update_firmware_452.h"
#include "firmware/intel_hex.h"
#include "firmware/intel_hex_builder.h"
#include "firmware/user_program_hex.h"
#include "sim_history_points.h"
#include "sim_segment_flash.h"
#include "views/views.h"

namespace {

using testfw::hexRecord;
using testfw::HexText;

constexpr int kImage = frmUpdateFirmware_452::kImageBox;
constexpr int kConfig = frmUpdateFirmware_452::kConfigBox;

// The main segment: a block, a block of nothing but 0xFF, and a short block;
// its name for the event log at bytes 32 to 39.
QByteArray mainCode() {
  QByteArray first = testfw::countingBytes(235, 1);
  first.replace(32, 8, "MAINCODE");
  return first;
}

QByteArray mainHex() {
  return HexText().segment(0xF000).data({{0, mainCode()}, {470, testfw::countingBytes(131, 7)}}).end().text();
}

QByteArray ioHex() {
  QByteArray io = testfw::countingBytes(100, 3);
  io.replace(32, 8, "IO CODE ");
  return HexText().segment(0xC000).data({{0, io}}).end().text();
}

class SingleBoxUpdateTest : public testfw::OnlineFormTest<frmUpdateFirmware_452> {
 protected:
  void connect(const QString& persona) {
    startIdentified(persona);
    if (HasFatalFailure()) return;
    flash = kivsim::segmentFlashOf(*device);
    ASSERT_TRUE(flash);
    sim->clearRequests();
    messages->clear();
  }
  // The form opened with neither save nor restore asked.
  void openForm(bool readOnly = false, bool keepConfigOptions = false) {
    showForm(0, readOnly);
    if (keepConfigOptions) return;
    for (int i : {frmUpdateFirmware_452::kSaveBox, frmUpdateFirmware_452::kRestoreBox}) form->CheckBox(i).setValue(0);
    form->CheckBox_Click();
  }
  // An image list in the test's folder naming `files` (name, text), the names as `listed`.
  QString writeList(const std::vector<std::pair<QString, QByteArray>>& files, const QByteArray& listed) {
    for (const auto& [name, text] : files) EXPECT_TRUE(testfw::writeText(path(name), text));
    const QString list = path(QStringLiteral("firmware.lst"));
    EXPECT_TRUE(testfw::writeText(list, listed));
    form->TextBox(kImage).setText(list);
    form->TextBox_LostFocus(kImage);
    return list;
  }
  void chooseStandardList() {
    writeList({{QStringLiteral("MAIN.HEX"), mainHex()}, {QStringLiteral("io.hex"), ioHex()}},
              "C:\\Firmware\\main.hex\r\n\r\nC:\\Firmware\\IO.HEX\r\n");
  }
  // The texts of the entries the program wrote into the device's event log (opcode 18).
  QStringList events() const {
    QStringList out;
    for (const QByteArray& r : requestsOf(18)) out << QString::fromLatin1(r.mid(6 + 6, 10));
    return out;
  }

  std::shared_ptr<kivsim::SegmentFlash> flash;
};

// Every segment of the list, in list order, on each device type of the family.
TEST_F(SingleBoxUpdateTest, EverySegmentIsProgrammedInListOrder) {
  struct Case {
    const char* persona;
    bool specialHeader;  // segment F000 on a type 2
  };
  for (const Case& c : {Case{"flash-452", true}, Case{"452-mc", false}, Case{"flash-610", false}}) {
    SCOPED_TRACE(c.persona);
    connect(QString::fromLatin1(c.persona));
    openForm();
    chooseStandardList();
    pressStart();
    EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware Update COMPLETED."))) << texts().toStdString();
    EXPECT_EQ(form->statusText(), QStringLiteral("Reconnect to device COMPLETED."));
    EXPECT_EQ(flash->commands, (std::vector<int>{1, 5, 1, 5}));
    EXPECT_EQ(flash->prepared, (std::vector<qint32>{0xF000, 0xC000}));
    EXPECT_EQ(flash->programmed, (std::vector<qint32>{0xF000, 0xC000}));
    // The erased block between is not sent; the next one goes at offset 470.
    EXPECT_EQ(flash->writeAddresses, (std::vector<quint32>{0xF0000000u, 0xF00001D6u, 0xC0000000u}));
    EXPECT_EQ(flash->writeLengths, (std::vector<int>{235, 131, 100}));
    EXPECT_EQ(form->flashWrites(), 3);
    const QByteArray main = flash->flash[0xF000];
    EXPECT_EQ(main.mid(470, 131), testfw::countingBytes(131, 7));
    EXPECT_EQ(static_cast<quint8>(main[300]), 0xFF);
    // The made-up header names the segment; otherwise the image's own header carries its address.
    const QByteArray address = main.mid(24, 4);
    EXPECT_EQ(address, c.specialHeader ? mainCode().mid(24, 4) : QByteArray("\x00\x00\x0F\x00", 4));
    EXPECT_EQ(flash->flash[0xC000].mid(24, 4), QByteArray("\x00\x00\x0C\x00", 4));
    const QStringList logged = events();
    ASSERT_EQ(logged.size(), 4) << logged.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("MAIN"))) << logged[0].toStdString();
    EXPECT_EQ(logged[0].startsWith(QStringLiteral("MAINCODE")), !c.specialHeader) << logged[0].toStdString();
    EXPECT_EQ(logged[2].left(8), QStringLiteral("IO CODE "));
    EXPECT_EQ(flash->restarts, 1);
    EXPECT_EQ(form->txtInfo().Text(), QStringLiteral("        main.hex   Segment: 0xF000   Size: 0x259\r\n"
                                                     "          IO.HEX   Segment: 0xC000   Size: 0x64\r\n"));
    EXPECT_EQ(form->ProgressBar().Value(), form->ProgressBar().Max());
    EXPECT_EQ(form->ProgressBar().Max(), 0x259 + 0x64);
    EXPECT_EQ(form->cmdCancel().Caption(), QStringLiteral("&Close"));
    EXPECT_TRUE(form->cmdStart().Enabled());
    EXPECT_FALSE(form->cmdButton(kConfig).Enabled());
    form->Unload();
    detachOnlineView();
  }
}

// The configuration saved before and restored after the update.
TEST_F(SingleBoxUpdateTest, SaveAndRestoreAroundTheUpdate) {
  connect(QStringLiteral("flash-452"));
  // The history points the save reads and the restore writes back, as kivsim serves them.
  kivsim::HistoryPoints historyPoints;
  kivsim::installHistoryPointHandlers(*device, *store, historyPoints);
  openForm(false, true);
  const QString file = path(QStringLiteral("before.960"));
  form->TextBox(kConfig).setText(file);
  chooseStandardList();
  pressStart();
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(flash->programmed.size(), 2u);
  EXPECT_EQ(form->statusText(), QStringLiteral("Restore device donfiguration COMPLETED.")) << texts().toStdString();
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware Update COMPLETED."))) << texts().toStdString();
}

// What the device refuses, and lists the program refuses, end the update
// where they happen; nothing after them is sent.
// A list whose files do not all convert is refused when it is chosen,
// naming the record's line, and again at Start before anything is asked or
// sent: the device's flash stays as it was.
TEST_F(SingleBoxUpdateTest, ABadListIsRefusedWhenChosenAndBeforeTheQuestion) {
  struct Case {
    const char* what;
    std::vector<std::pair<QString, QByteArray>> files;
    QByteArray listed;
    QString message;
  };
  const QByteArray badChecksum = QByteArray(ioHex()).replace(hexRecord(0, 0, testfw::countingBytes(16, 3)),
                                                           hexRecord(0, 0, testfw::countingBytes(16, 3), 1));
  const Case cases[] = {
      {"a bad record checksum after a good file", {{"MAIN.HEX", mainHex()}, {"IO.HEX", badChecksum}},
       "MAIN.HEX\r\nIO.HEX\r\n", QStringLiteral("IO.HEX\r\nis not a valid image file: Line 2 has a bad record checksum")},
      {"a name outside the folder", {{"MAIN.HEX", mainHex()}}, "MAIN.HEX\r\nfirmware\\..\r\n",
       QStringLiteral("which is not there.")},
      {"a missing file", {{"MAIN.HEX", mainHex()}}, "MAIN.HEX\r\nGONE.HEX\r\n", QStringLiteral("GONE.HEX\r\nis not a valid image file: Error 53 File not found.")},
      {"a list without names", {}, "\r\n  \r\n", QStringLiteral("names no image file.")},
      {"an empty file", {{"MAIN.HEX", mainHex()}, {"IO.HEX", QByteArray()}}, "MAIN.HEX\r\nIO.HEX\r\n",
       QStringLiteral("IO.HEX\r\nis not a valid image file: Error 62")},
      {"a file cut inside a record", {{"MAIN.HEX", mainHex()}, {"IO.HEX", ioHex().left(ioHex().size() / 2)}},
       "MAIN.HEX\r\nIO.HEX\r\n", QStringLiteral("IO.HEX\r\nis not a valid image file: ")},
      {"another series' binary image", {{"MAIN.HEX", mainHex()}, {"IO.HEX", QByteArray(300, '\x5A')}},
       "MAIN.HEX\r\nIO.HEX\r\n", QStringLiteral("IO.HEX\r\nis not a valid image file: ")},
      {"more than its segment holds",
       {{"MAIN.HEX", mainHex()},
        {"IO.HEX", HexText().segment(0xC000).data({{0xFFF8, testfw::countingBytes(16, 3)}}).end().text()}},
       "MAIN.HEX\r\nIO.HEX\r\n", QStringLiteral("IO.HEX\r\nis not a valid image file: Error 9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect(QStringLiteral("flash-452"));
    openForm();
    std::vector<std::pair<QString, QByteArray>> files;
    for (const auto& [name, text] : c.files) files.emplace_back(name, text);
    writeList(files, c.listed);
    EXPECT_TRUE(texts().contains(c.message)) << "when chosen: " << texts().toStdString();
    messages->clear();
    pressStart();
    EXPECT_TRUE(texts().contains(c.message)) << "at Start: " << texts().toStdString();
    EXPECT_FALSE(texts().contains(QStringLiteral("Do you want to start"))) << texts().toStdString();
    EXPECT_TRUE(flash->commands.empty());
    EXPECT_TRUE(flash->writeAddresses.empty());
    EXPECT_EQ(flash->restarts, 0);
    form->Unload();
    detachOnlineView();
  }
}

TEST_F(SingleBoxUpdateTest, FailuresEndTheUpdate) {
  struct Case {
    const char* what;
    std::vector<std::pair<QString, QByteArray>> files;
    QByteArray listed;
    int prepareFailStatus, stuckCommand;
    QString message;
    std::vector<int> commands;
  };
  const Case cases[] = {
      {"a refused prepare", {{"MAIN.HEX", mainHex()}}, "MAIN.HEX\r\n", -1, 0,
       QStringLiteral("Send Prepare-Flash-Memory request FAILED."), {1}},
      {"a prepare never done", {{"MAIN.HEX", mainHex()}}, "MAIN.HEX\r\n", 0, 1,
       QStringLiteral("Send Prepare-Flash-Memory request FAILED."), {1}},
      {"a flash never programmed", {{"MAIN.HEX", mainHex()}}, "MAIN.HEX\r\n", 0, 5,
       QStringLiteral("Send Program-Flash request FAILED."), {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect(QStringLiteral("flash-452"));
    flash->prepareFailStatus = c.prepareFailStatus;
    flash->stuckCommand = c.stuckCommand;
    openForm();
    std::vector<std::pair<QString, QByteArray>> files;
    for (const auto& [name, text] : c.files) files.emplace_back(name, text);
    writeList(files, c.listed);
    pressStart();
    EXPECT_TRUE(texts().contains(c.message)) << texts().toStdString();
    EXPECT_EQ(form->statusText(), QStringLiteral("Firmware Update Terminated."));
    EXPECT_EQ(flash->commands, c.commands);
    EXPECT_TRUE(flash->programmed.empty());
    if (c.commands.size() < 2) {
      EXPECT_TRUE(flash->writeAddresses.empty());
    }
    EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
    EXPECT_EQ(flash->restarts, 0);
    form->Unload();
    detachOnlineView();
  }
}

// A cancel in the blocks stops the update at the next block; one that comes
// while the last segment is programmed stops nothing more.
TEST_F(SingleBoxUpdateTest, CancelDuringTheFlash) {
  const QByteArray big = HexText().segment(0xC000).data({{0, testfw::countingBytes(235 * 20)}}).end().text();
  struct Case {
    const char* what;
    bool inBlocks;
  };
  for (const Case& c : {Case{"in the blocks", true}, Case{"in the last program-flash", false}}) {
    SCOPED_TRACE(c.what);
    connect(QStringLiteral("flash-610"));
    flash->readsUntilDone = 3;
    openForm();
    writeList({{QStringLiteral("big.hex"), big}}, "big.hex\r\n");
    app::Timer cancel;
    cancel.onTimeout = [&] {
      if (!form || !form->flashing()) return;
      const bool now = c.inBlocks ? form->ProgressBar().Value() >= 235 * 2
                                  : form->statusText() == QStringLiteral("Waiting for device to flash memory ...");
      if (now) {
        form->cmdCancel_Click();
        cancel.stop();
      }
    };
    cancel.start(1);
    pressStart();
    if (c.inBlocks) {
      EXPECT_TRUE(texts().contains(QStringLiteral("Update Firmware CANCELLED."))) << texts().toStdString();
      EXPECT_EQ(form->statusText(), QStringLiteral("Firmware Update Cancelled."));
      EXPECT_LT(flash->writeAddresses.size(), 20u);
      EXPECT_TRUE(flash->programmed.empty());
      EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
    } else {
      EXPECT_EQ(flash->programmed, (std::vector<qint32>{0xC000}));
      EXPECT_TRUE(texts().endsWith(QStringLiteral("Firmware Update COMPLETED."))) << texts().toStdString();
    }
    form->Unload();
    detachOnlineView();
  }
}

// Cancel while the program tries to reconnect ends the tries after the
// current one's pause: no restore and no completion.
TEST_F(SingleBoxUpdateTest, CancelDuringTheReconnect) {
  connect(QStringLiteral("flash-452"));
  flash->restartSilentMs = 10LL * 60 * 1000;
  openForm(false, true);
  form->CheckBox(frmUpdateFirmware_452::kSaveBox).setValue(0);
  form->CheckBox_Click();
  const QString file = cfgtest::ConfigFileBuilder(2).write(path(QStringLiteral("restore.960")));
  form->TextBox(kConfig).setText(file);
  chooseStandardList();
  qint64 cancelledAt = -1;
  app::Timer cancel;
  cancel.onTimeout = [&] {
    if (form && form->statusText().startsWith(QStringLiteral("Trying to reconnect to device ...")) && cancelledAt < 0) {
      cancelledAt = app::msecs();
      form->cmdCancel_Click();
    }
  };
  cancel.start(50);
  pressStart();
  ASSERT_GE(cancelledAt, 0);
  EXPECT_EQ(form->statusText(), QStringLiteral("Reconnect to device CANCELLED."));
  EXPECT_FALSE(texts().contains(QStringLiteral("COMPLETED")));
  EXPECT_EQ(flash->programmed.size(), 2u);
}

// The checks that end Start before the device is asked anything.
TEST_F(SingleBoxUpdateTest, RefusalsBeforeTheDeviceIsAsked) {
  connect(QStringLiteral("flash-452"));
  const QString otherType = cfgtest::ConfigFileBuilder(3).write(path(QStringLiteral("other.960")));
  const QString notAFile = path(QStringLiteral("plain.960"));
  ASSERT_TRUE(testfw::writeText(notAFile, "not a database"));
  struct Case {
    const char* what;
    int option;  // 2 save, 1 restore
    QString config;
    bool withList;
    ui::Answer answer;
    QString message;  // empty: none
    bool readOnly;
  };
  const QString crlf = QStringLiteral("\r\n");
  const QString missingFolder = path(QStringLiteral("no/such/folder/save.960"));
  const Case cases[] = {
      {"no image list", 0, {}, false, ui::Answer::Yes, QStringLiteral("Please select an Image file."), false},
      {"no configuration file", 1, {}, true, ui::Answer::Yes, QStringLiteral("Please select a Configuration file."), false},
      {"a restore file of another type", 1, otherType, true, ui::Answer::Yes,
       QStringLiteral("Configuration file is not valid for this device type."), false},
      {"a restore file that is no configuration", 1, notAFile, true, ui::Answer::Yes,
       notAFile + crlf + QStringLiteral(" is not a valid configuration file."), false},
      {"a save into a missing folder", 2, missingFolder, true, ui::Answer::Yes,
       missingFolder + crlf + QStringLiteral(" is not a valid configuration file."), false},
      {"the question answered No", 0, {}, true, ui::Answer::No,
       QStringLiteral("WARNING: History may be cleared during Firmware Update. \r\nDo you want to start the Firmware "
                      "Update process?"),
       false},
      {"a user without write access", 0, {}, true, ui::Answer::Yes,
       QStringLiteral("You do not have the access needed to update the firmware of this device."), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    sim->clearRequests();
    openForm(c.readOnly);
    if (c.option) {
      form->CheckBox(c.option == 2 ? frmUpdateFirmware_452::kSaveBox : frmUpdateFirmware_452::kRestoreBox).setValue(1);
      form->CheckBox_Click();
      form->TextBox(kConfig).setText(c.config);
    }
    if (c.withList) chooseStandardList();
    messages->queueAnswer(c.answer);
    clickStart();
    ASSERT_TRUE(form);
    EXPECT_EQ(texts(), c.message);
    EXPECT_TRUE(flash->commands.empty());
    EXPECT_TRUE(requestsOf(149).isEmpty());
    EXPECT_TRUE(form->statusText().isEmpty());
    EXPECT_FALSE(QFile::exists(missingFolder));
    form->Unload();
  }
  // A list that cannot be read ends Start without a word.
  messages->clear();
  openForm();
  form->TextBox(kImage).setText(path(QStringLiteral("missing.lst")));
  clickStart();
  EXPECT_TRUE(texts().isEmpty()) << texts().toStdString();
  EXPECT_TRUE(form->statusText().isEmpty());
}

// The configuration box follows the options; the boxes open checked, so
// the first change to restore only empties a path chosen for saving.
TEST_F(SingleBoxUpdateTest, TheConfigurationBoxFollowsTheOptions) {
  connect(QStringLiteral("flash-452"));
  openForm(false, true);
  EXPECT_EQ(form->GetConfigOption(), 3);
  EXPECT_TRUE(form->cmdButton(kConfig).Enabled());
  form->TextBox(kConfig).setText(path(QStringLiteral("save.960")));
  form->CheckBox(frmUpdateFirmware_452::kSaveBox).setValue(0);
  form->CheckBox_Click();
  EXPECT_EQ(form->GetConfigOption(), 1);
  EXPECT_TRUE(form->TextBox(kConfig).Text().isEmpty());
  form->TextBox(kConfig).setText(path(QStringLiteral("restore.960")));
  form->CheckBox(frmUpdateFirmware_452::kSaveBox).setValue(1);
  form->CheckBox_Click();
  EXPECT_EQ(form->TextBox(kConfig).Text(), path(QStringLiteral("restore.960")));
  for (int i : {frmUpdateFirmware_452::kSaveBox, frmUpdateFirmware_452::kRestoreBox}) form->CheckBox(i).setValue(0);
  form->CheckBox_Click();
  EXPECT_TRUE(form->TextBox(kConfig).Text().isEmpty());
  EXPECT_FALSE(form->cmdButton(kConfig).Enabled());
}

// Pictures for review only: the form with a converted list.
TEST_F(SingleBoxUpdateTest, RendersForReview) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  connect(QStringLiteral("flash-452"));
  openForm(false, true);
  chooseStandardList();
  form->txtInfo().setText(firmware::segmentListLine(QStringLiteral("main.hex"), 0xF000, 0x259) +
                          firmware::segmentListLine(QStringLiteral("IO.HEX"), 0xC000, 0x64));
  EXPECT_FALSE(testui::savePagesSideBySide({form->grab()}, QStringLiteral("update_firmware_452.png")).isEmpty());
}

}  // namespace

namespace {

// The user program variant of the download: blocks of 240 bytes, the CRC
// in the header's bytes 30 and 31, and the flash requests and the segment's
// event only for a segment in the device type's flash.
TEST_F(SingleBoxUpdateTest, AUserProgramIsWrittenIntoItsLoadSegment) {
  struct Case {
    const char* persona;
    int loadSegment;
    bool flashSegment;
  };
  const Case cases[] = {{"flash-452", 0xA800, true}, {"flash-452", 0x6400, false}, {"flash-610", 0xA800, false},
                        {"flash-610", 0xD000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.loadSegment));
    connect(QString::fromLatin1(c.persona));
    QByteArray program = testfw::countingBytes(600, 9);
    program.replace(0, 16, "ALLOCATED LOAD  ");
    program.replace(32, 10, "PUMP CTRL ");
    program.replace(30, 2, QByteArray(2, '\0'));
    const QString file = path(QStringLiteral("prog.H00"));
    ASSERT_TRUE(testfw::writeText(file, HexText().segment(c.loadSegment).data({{0, program}}).end().text()));
    firmware::UpdateHost host;
    host.view = view;
    host.warn = [](const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); };
    EXPECT_TRUE(firmware::programUserProgramFile(host, view->KivType(), file)) << texts().toStdString();
    const auto at = [&](int offset) { return (static_cast<quint32>(c.loadSegment) << 16) | static_cast<quint32>(offset); };
    EXPECT_EQ(flash->writeAddresses, (std::vector<quint32>{at(0), at(240), at(480)}));
    EXPECT_EQ(flash->writeLengths, (std::vector<int>{240, 240, 120}));
    EXPECT_EQ(flash->commands, (c.flashSegment ? std::vector<int>{1, 5} : std::vector<int>{}));
    EXPECT_EQ(events().size(), c.flashSegment ? 2 : 1);
    EXPECT_TRUE(events().value(0).startsWith(QStringLiteral("PUMP CTRL"))) << events().value(0).toStdString();
    if (c.flashSegment) {
      const QByteArray written = flash->flash[c.loadSegment];
      // The CRC of the image as it stood before the CRC went in.
      EXPECT_NE(written.mid(30, 2), QByteArray(2, '\0'));
      EXPECT_EQ(written.mid(24, 4), testfw::le32(static_cast<quint32>(c.loadSegment) * 16));
    }
    detachOnlineView();
  }
}

}  // namespace
