// The user program administrator of the Marlix 452 and the Kiv610 against
// the simulated devices with their programs, memory and flash, identified
// under an online view: the programs the allocation table lists with their
// segment map, the ".H00" file checks and the questions before a download,
// a download into flash and into memory with the restart wait, Download &&
// Start, the clear with its "clear" blocks, enable and disable with their
// warm start, a device that never answers after its restart, a read-only
// user, the screen slot and the form's layout.
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "app/settings.h"
#include "app/timer.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/small_screen_fit.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/firmware_windows.h"
#include "firmware/frm_user_programs_452.h"
#include "firmware/intel_hex_builder.h"
#include "shell/screen_forms.h"
#include "sim_memory.h"
#include "sim_segment_flash.h"
#include "sim_user_programs.h"
#include "ui/form_registry.h"
#include "device/device_opcodes.h"
#include "link/cls_comm.h"

namespace {

using Form452 = frmUserPrograms_452;
using Look = ui::SegmentMap::Look;

// A ".H00" user program: its header (marker, segment counts, slot, title)
// and some code after it, loaded at `segment`.
struct ProgramFile {
  int segment = 0xAC00;
  int codeSegments = 1, dataStart = 2, dataSegments = 1, slot = 5;
  QByteArray marker = "ALLOCATED LOAD  ";
  QByteArray title = "PUMP CONTROL";

  QByteArray image() const {
    QByteArray header(64, '\0');
    header.replace(0, 16, marker.leftJustified(16, ' ', true));
    header[16] = static_cast<char>(codeSegments);
    header[17] = static_cast<char>(dataStart);
    header[18] = static_cast<char>(dataSegments);
    header[19] = static_cast<char>(slot);
    header.replace(32, 32, title.leftJustified(32, ' ', true));
    return header + testfw::countingBytes(300, 5);
  }
  QByteArray text() const { return testfw::HexText().segment(segment).data({{0, image()}}).end().text(); }
};

QString padded(const char* name) { return QString::fromLatin1(name).leftJustified(32, QLatin1Char(' ')); }

class SingleBoxUserProgramsTest : public testfw::OnlineFormTest<Form452> {
 protected:
  // The persona with its programs in memory, as the simulator program serves it.
  void connect(const QString& persona) {
    if (form) form->Unload();
    if (view) releaseViews();
    memory = kivsim::MemoryImage{};
    startIdentified(persona);
    if (HasFatalFailure()) return;
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    ASSERT_TRUE(p.has_value());
    kivsim::setUserPrograms(memory, kivsim::kUserProgramPointerBlock, kivsim::kUserProgramStatusTable,
                            p->singleBoxPrograms);
    kivsim::installMemoryHandlers(*device, memory);
    flash = kivsim::segmentFlashOf(*device);
    ASSERT_TRUE(flash);
    flash->memory = &memory;
    sim->clearRequests();
    messages->clear();
  }
  void openForm(qint16 entry = 1, bool readOnly = false) { showForm(entry, readOnly); }
  void choose(const QByteArray& text, const QString& name = QStringLiteral("PROGRAM.H00")) {
    ASSERT_TRUE(testfw::writeText(path(name), text));
    messages->queueFileName(path(name));
    form->cmdButton_Click(Form452::kButtonBrowse);
  }
  void select(int entry) {
    form->ListBox().setListIndex(entry);
    form->ListBox_Click();
  }
  int enableFlag(int parameter) const { return static_cast<quint8>(store->value(13, 0, parameter).at(0)); }
  QStringList listed() const {
    QStringList out;
    for (int i = 0; i < form->ListBox().ListCount(); ++i) out << form->ListBox().List(i);
    return out;
  }
  QString map() const {
    QString out;
    for (int s = 0; s < 24; ++s) {
      const Look l = form->Shape1().look(Form452::kSegmentRow, s);
      const QString m = form->Shape1().mark(Form452::kSegmentRow, s);
      out += l == Look::Unused ? QStringLiteral(".") : m.isEmpty() ? QStringLiteral("?") : l == Look::Selected ? m.toUpper() : m;
    }
    return out;
  }
  QString visibleColumns() const {
    QString out;
    for (int s = 0; s < 24; ++s) out += form->Shape1().columnVisible(s) ? QLatin1Char('+') : QLatin1Char('-');
    return out;
  }
  QStringList events() const {
    QStringList out;
    for (const QByteArray& r : requestsOf(18)) out << QString::fromLatin1(r.mid(6 + 6, 10));
    return out;
  }

  kivsim::MemoryImage memory;
  std::shared_ptr<kivsim::SegmentFlash> flash;
};

// The allocation table's programs, their segments on the map and their
// slot's flag; the map shows each device type's own segments.
TEST_F(SingleBoxUserProgramsTest, ProgramsTheirSegmentsAndTheirSlotFlags) {
  struct Case {
    const char* persona;
    const char* map;      // upper case: the selected program's
    const char* visible;  // the columns shown
  };
  const Case cases[] = {
      {"flash-452", "Dd......CCc.............", "++++++++++++++++++++----"},
      {"flash-610", "........Dd......CCc.....", "--------++++++++++++++++"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(QString::fromLatin1(c.persona));
    openForm(1);
    ASSERT_TRUE(form) << texts().toStdString();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("User Program #1: ") + padded("GAS FLOW CALC") +
                                         QStringLiteral(", USER1, CRC 0x4A1F"),
                                     QStringLiteral("User Program #2: ") + padded("TANK LEVELS") +
                                         QStringLiteral(", LOI, CRC 0xBEE")}));
    EXPECT_EQ(form->ListBox().ListIndex(), 0);
    EXPECT_EQ(form->Label(Form452::kLabelStatus).Caption(), QStringLiteral("ON"));
    EXPECT_EQ(map(), QString::fromLatin1(c.map));
    EXPECT_EQ(visibleColumns(), QString::fromLatin1(c.visible));
    select(1);
    EXPECT_EQ(form->Label(Form452::kLabelStatus).Caption(), QStringLiteral("OFF"));
    for (int b : {Form452::kButtonEnable, Form452::kButtonDisable, Form452::kButtonClear})
      EXPECT_TRUE(form->cmdButton(b).Enabled()) << b;
    for (int b : {Form452::kButtonDownload, Form452::kButtonDownloadStart}) EXPECT_FALSE(form->cmdButton(b).Enabled()) << b;
    EXPECT_TRUE(texts().isEmpty()) << texts().toStdString();
    // Opened on no entry: nothing selected; beyond the list: the first.
    openForm(0);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->ListBox().ListIndex(), -1);
    EXPECT_TRUE(form->Label(Form452::kLabelStatus).Caption().isEmpty());
    openForm(7);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->ListBox().ListIndex(), 0);
    form->Unload();
  }
}

// The segment labels: the index over the high byte of each segment's number.
// On a 1000x700 screen the administrator fits with its commands in sight.
TEST_F(SingleBoxUserProgramsTest, TheFormFitsA1000By700Screen) {
  connect(QStringLiteral("flash-452"));
  openForm(1);
  ASSERT_TRUE(form);
  testui::expectFitsSmallScreen(*form, {&form->cmdButton(Form452::kButtonDownload), &form->cmdButton(Form452::kButtonClose)});
}

TEST_F(SingleBoxUserProgramsTest, SegmentMapLabels) {
  connect(QStringLiteral("flash-452"));
  openForm(1);
  ASSERT_TRUE(form);
  const std::vector<ui::SegmentMap::Header> headers = form->Shape1().headers();
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].caption, QStringLiteral("Segment :"));
  ASSERT_EQ(headers[0].labels.size(), 24u);
  ASSERT_EQ(headers[1].labels.size(), 24u);
  const std::pair<int, const char*> labels[] = {{0, "60"}, {7, "7C"}, {8, "A0"}, {19, "CC"}, {23, "DC"}};
  for (const auto& [s, hex] : labels) {
    EXPECT_EQ(headers[0].labels[static_cast<std::size_t>(s)], QString::number(s));
    EXPECT_EQ(headers[1].labels[static_cast<std::size_t>(s)], QString::fromLatin1(hex));
  }
}

// A read of the table or of a header that fails keeps the form from
// opening, said once with the reason the device or the reply gave (a
// refusal and a lost reply are the status line's: the FAILED line alone); a
// table whose chain ends short lists nothing. The memory reads (opcode 148)
// are the first pointer, the two hops of the chain, then the headers.
TEST_F(SingleBoxUserProgramsTest, WhatTheDeviceAnswersDecidesWhetherItOpens) {
  const QString failed = QStringLiteral("Read User Program data from device FAILED.");
  struct Case {
    const char* what;
    int blockSize;  // of every memory reply (0: the whole block)
    std::optional<kivsim::FaultKind> fault;
    int faultAt;  // the memory read (from 0) it meets
    bool opens;
    QString told;
    int headerBytes = 0;  // what the device answers at a segment's base (0: the whole block)
  };
  const Case cases[] = {
      {"too short for the first pointer", 2, {}, 0, false,
       failed + QStringLiteral("\r\nThe device answered the read of its memory at 10000000 (hex) with 2 bytes, fewer "
                               "than the 4 the user program table needs.")},
      {"chain ends short", 100, {}, 0, true, {}},
      {"the first read refused", 0, kivsim::FaultKind::ErrorReply, 0, false, failed},
      {"a hop of the chain lost", 0, kivsim::FaultKind::NoReply, 1, false, failed},
      {"a reply cut short", 0, kivsim::FaultKind::ShortReply, 0, false, failed},
      {"a header of 20 bytes", 0, {}, 0, false,
       failed + QStringLiteral("\r\nThe device answered the read of its memory at A0000000 (hex) with 20 bytes, fewer "
                               "than the 64 a user program's header needs."),
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect(QStringLiteral("flash-452"));
    if (c.blockSize > 0) memory.setBlockSize(c.blockSize);
    gComm().NumRetries(0);
    if (c.fault) {
      sim->setFaultChooser([&c, seen = std::make_shared<int>(0)](std::uint8_t opcode,
                                                                 const QByteArray&) -> std::optional<kivsim::Fault> {
        if (opcode != opcode::kReadMemory || (*seen)++ != c.faultAt) return std::nullopt;
        return kivsim::Fault{*c.fault, 3};
      });
    }
    if (c.headerBytes > 0) {
      // The segments' bases lie from 0x60000000 up.
      const auto read = device->handler(opcode::kReadMemory);
      device->setHandler(opcode::kReadMemory, [read, n = c.headerBytes](const QByteArray& data) {
        const QByteArray block = read(data);
        return data.size() == 4 && static_cast<std::uint8_t>(data[3]) >= 0x60 ? block.left(n) : block;
      });
    }
    openForm(1);
    sim->setFaultChooser(nullptr);
    EXPECT_EQ(static_cast<bool>(form), c.opens);
    if (!c.opens) {
      EXPECT_EQ(texts(), c.told) << texts().toStdString();
      continue;
    }
    ASSERT_TRUE(form);
    EXPECT_EQ(form->ListBox().ListCount(), 0);
    for (int b : {Form452::kButtonEnable, Form452::kButtonDisable, Form452::kButtonClear})
      EXPECT_FALSE(form->cmdButton(b).Enabled()) << b;
    EXPECT_TRUE(texts().isEmpty()) << texts().toStdString();
    form->Unload();
  }
}

// What the panel shows of a file and whether it may be downloaded.
TEST_F(SingleBoxUserProgramsTest, FileChoiceAndItsMessages) {
  struct Case {
    const char* what;
    const char* persona;
    ProgramFile file;
    const char* message;  // after the path and a line break; null: none
    const char* codeStart;
  };
  ProgramFile lower;
  lower.marker = "Allocated Load  ";
  ProgramFile blanks;
  blanks.marker = QByteArray(16, ' ');
  ProgramFile otherMarker;
  otherMarker.marker = "ALLOCATED LOADXX";
  ProgramFile dataTooHigh;
  dataTooHigh.dataStart = 9;
  ProgramFile on610;
  on610.segment = 0xC000;
  on610.dataStart = 9;
  ProgramFile codeLow610;
  codeLow610.segment = 0x7400;
  codeLow610.dataStart = 9;
  const Case cases[] = {
      {"upper-case marker", "flash-452", ProgramFile{}, nullptr, "11"},
      {"mixed-case marker", "flash-452", lower, nullptr, "11"},
      {"blank marker", "flash-452", blanks, nullptr, "11"},
      {"other marker", "flash-452", otherMarker, "is not a valid User Program file.", ""},
      {"data start 9 on a 452", "flash-452", dataTooHigh, "is not a valid User Program file for this device type.", "11"},
      {"code 16 data 9 on a 610", "flash-610", on610, nullptr, "16"},
      {"code 5 on a 610", "flash-610", codeLow610, "is not a valid User Program file for this device type.", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connect(QString::fromLatin1(c.persona));
    openForm(1);
    ASSERT_TRUE(form);
    choose(c.file.text());
    const QString file = path(QStringLiteral("PROGRAM.H00"));
    EXPECT_EQ(texts(), c.message ? file + QStringLiteral("\r\n") + QString::fromLatin1(c.message) : QString());
    EXPECT_EQ(form->TextBox(1).Text(), file);
    EXPECT_EQ(app::getSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms")), file);
    EXPECT_EQ(form->Label(Form452::kLabelCodeStart).Caption(), QString::fromLatin1(c.codeStart));
    const bool valid = c.message == nullptr;
    for (int b : {Form452::kButtonDownload, Form452::kButtonDownloadStart}) EXPECT_EQ(form->cmdButton(b).Enabled(), valid) << b;
    if (form->Label(Form452::kLabelFileTitle).Caption().isEmpty()) continue;
    EXPECT_EQ(form->Label(Form452::kLabelFileTitle).Caption(), padded("PUMP CONTROL"));
    EXPECT_EQ(form->Label(Form452::kLabelFileType).Caption(), QStringLiteral("USER2"));
    EXPECT_EQ(form->Label(Form452::kLabelFileSize).Caption(), QStringLiteral("0x16C"));
    EXPECT_EQ(form->Label(Form452::kLabelCodeSegments).Caption(), QStringLiteral("1"));
    EXPECT_EQ(form->Label(Form452::kLabelDataSegments).Caption(), QStringLiteral("1"));
    messages->clear();
    form->Unload();
  }
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

// A later file whose slot has no name shows no type of the file before it,
// and a cancelled dialog checks the file shown again.
TEST_F(SingleBoxUserProgramsTest, ANewFileLeavesNothingOfTheOneBefore) {
  connect(QStringLiteral("flash-452"));
  openForm(1);
  ASSERT_TRUE(form);
  choose(ProgramFile{}.text());
  ASSERT_EQ(form->Label(Form452::kLabelFileType).Caption(), QStringLiteral("USER2"));
  ProgramFile noSlot;
  noSlot.slot = 9;
  choose(noSlot.text(), QStringLiteral("NOSLOT.H00"));
  EXPECT_TRUE(form->Label(Form452::kLabelFileType).Caption().isEmpty());
  ProgramFile other;
  other.marker = "NOT A PROGRAM   ";
  ASSERT_TRUE(testfw::writeText(path(QStringLiteral("NOSLOT.H00")), other.text()));
  messages->clear();
  form->cmdButton_Click(Form452::kButtonBrowse);  // cancelled
  EXPECT_EQ(texts(), path(QStringLiteral("NOSLOT.H00")) + QStringLiteral("\r\nis not a valid User Program file."));
  EXPECT_FALSE(form->cmdButton(Form452::kButtonDownload).Enabled());
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

// The same program in the same segments is offered for overwrite; segments
// of another program refuse the file; a blank title is never refused.
TEST_F(SingleBoxUserProgramsTest, OverwriteAndConflictQuestions) {
  connect(QStringLiteral("flash-452"));
  openForm(1);
  ASSERT_TRUE(form);
  ProgramFile same;
  same.segment = 0xA000;
  same.codeSegments = 2;
  same.dataStart = 0;
  same.slot = 4;
  same.title = "GAS FLOW CALC   version 2";
  choose(same.text());
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  form->cmdButton_Click(Form452::kButtonDownload);
  EXPECT_EQ(texts(), QStringLiteral("Overwrite \"") + padded("GAS FLOW CALC") + QStringLiteral("\"\r\nwith \"") +
                         padded("GAS FLOW CALC   version 2") + QStringLiteral("\" ?"));
  EXPECT_EQ(messages->messages.back().title, QStringLiteral("Confirm Overwrite"));
  EXPECT_TRUE(requestsOf(149).isEmpty());
  EXPECT_EQ(enableFlag(7), 1);

  ProgramFile conflict;
  conflict.segment = 0xA400;  // segment 9
  conflict.dataStart = 1;
  choose(conflict.text());
  messages->clear();
  form->cmdButton_Click(Form452::kButtonDownload);
  EXPECT_EQ(texts(), QStringLiteral("Memory Conflict. \r\nCode Segment(s) 9 and Data Segment(s) 1 needed by \"") +
                         padded("PUMP CONTROL") + QStringLiteral("\"\r\nis(are) currently in use by another User Program."));
  EXPECT_TRUE(requestsOf(149).isEmpty());

  conflict.title = QByteArray(32, ' ');
  choose(conflict.text());
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  form->cmdButton_Click(Form452::kButtonDownloadStart);
  EXPECT_EQ(texts(), QStringLiteral("Download & Start \"") + QString(32, QLatin1Char(' ')) + QStringLiteral("\" ?"));
  EXPECT_EQ(messages->messages.back().title, QStringLiteral("Confirm Download"));
  EXPECT_TRUE(requestsOf(149).isEmpty());
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

// A download into a flash segment is prepared and programmed, one into
// memory is only written; after the restart wait the device lists the new
// program with the CRC the download wrote into its header.
TEST_F(SingleBoxUserProgramsTest, DownloadIntoFlashAndIntoMemory) {
  struct Case {
    const char* persona;
    int segment;
    int dataStart;
    bool flashSegment;
    int position;  // in the list, which runs in segment order
    const char* map;
  };
  const Case cases[] = {
      {"flash-452", 0xAC00, 2, true, 2, "ddD.....cccC............"},
      {"flash-610", 0xB000, 10, false, 0, "........ddD.C...ccc....."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(QString::fromLatin1(c.persona));
    openForm(1);
    ASSERT_TRUE(form);
    ProgramFile file;
    file.segment = c.segment;
    file.dataStart = c.dataStart;
    choose(file.text());
    ASSERT_TRUE(form->cmdButton(Form452::kButtonDownload).Enabled()) << texts().toStdString();
    messages->clear();
    const int restartsBefore = device->restartCount();
    form->cmdButton_Click(Form452::kButtonDownload);
    EXPECT_EQ(texts(), QStringLiteral("Download \"") + padded("PUMP CONTROL") + QStringLiteral("\" ?|Download User Program COMPLETED."));
    EXPECT_EQ(form->statusText(), QStringLiteral("Download User Program COMPLETED."));
    EXPECT_EQ(flash->prepared, c.flashSegment ? std::vector<qint32>{c.segment} : std::vector<qint32>{});
    EXPECT_EQ(flash->programmed, c.flashSegment ? std::vector<qint32>{c.segment} : std::vector<qint32>{});
    EXPECT_EQ(flash->restarts, c.flashSegment ? 1 : 0);
    // Blocks of 240 bytes at segment:offset.
    ASSERT_EQ(flash->writeAddresses.size(), 2u);
    EXPECT_EQ(flash->writeAddresses[0], static_cast<quint32>(c.segment) << 16);
    EXPECT_EQ(flash->writeAddresses[1], (static_cast<quint32>(c.segment) << 16) | 240u);
    EXPECT_EQ(flash->writeLengths, (std::vector<int>{240, 124}));
    // The warm start after the download.
    EXPECT_EQ(device->restartCount(), restartsBefore + 1);
    const QStringList logged = events();
    ASSERT_EQ(logged.size(), c.flashSegment ? 2 : 1);
    EXPECT_EQ(logged[0], QStringLiteral("PUMP CONTR"));
    ASSERT_EQ(form->ListBox().ListCount(), 3);
    const QByteArray header = memory.read(static_cast<quint32>(c.segment) << 16, 64);
    const QString crc = firmware::hexText(static_cast<quint8>(header[30]) | (static_cast<quint8>(header[31]) << 8));
    EXPECT_EQ(form->ListBox().List(c.position), QStringLiteral("User Program #%1: ").arg(c.position + 1) +
                                                    padded("PUMP CONTROL") + QStringLiteral(", USER2, CRC 0x") + crc);
    EXPECT_EQ(header.mid(24, 4), testfw::le32(static_cast<quint32>(c.segment) * 16));
    select(c.position);
    EXPECT_EQ(map(), QString::fromLatin1(c.map));
    EXPECT_TRUE(form->cmdButton(Form452::kButtonDownload).Enabled());
    EXPECT_EQ(form->cmdButton(Form452::kButtonClose).Caption(), QStringLiteral("Close"));
    EXPECT_EQ(form->ProgressBar().Value(), 0);
    form->Unload();
  }
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

// Download && Start enables the slot the file names; a file whose type
// names no slot starts nothing.
TEST_F(SingleBoxUserProgramsTest, DownloadAndStartEnablesTheFilesSlot) {
  connect(QStringLiteral("flash-452"));
  openForm(1);
  ASSERT_TRUE(form);
  ProgramFile com1;
  com1.slot = 0;
  choose(com1.text());
  messages->clear();
  form->cmdButton_Click(Form452::kButtonDownloadStart);
  EXPECT_EQ(texts(), QStringLiteral("Download & Start \"") + padded("PUMP CONTROL") +
                         QStringLiteral("\" ?|Download & Start User Program COMPLETED."));
  EXPECT_EQ(form->statusText(), QStringLiteral("Download && Start User Program COMPLETED."));
  EXPECT_EQ(enableFlag(5), 1);
  ASSERT_EQ(form->ListBox().ListCount(), 3);
  select(2);
  EXPECT_EQ(form->Label(Form452::kLabelStatus).Caption(), QStringLiteral("ON"));
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

// Clear stops the running program, writes a zero block under the "clear"
// header at the start of its code and of its data, and lists it no more.
TEST_F(SingleBoxUserProgramsTest, ClearStopsTheProgramAndFreesItsSegments) {
  connect(QStringLiteral("flash-452"));
  openForm(1);
  ASSERT_TRUE(form);
  messages->clear();
  form->cmdButton_Click(Form452::kButtonClear);
  EXPECT_EQ(texts(), QStringLiteral("Clear \"") + padded("GAS FLOW CALC") + QStringLiteral("\" ?"));
  EXPECT_EQ(messages->messages.front().title, QStringLiteral("Confirm Clear"));
  EXPECT_EQ(form->statusText(), QStringLiteral("Clear User Program COMPLETED."));
  EXPECT_EQ(enableFlag(7), 0);
  // The code area is flash (prepared and programmed), the data area memory.
  EXPECT_EQ(flash->prepared, (std::vector<qint32>{0xA000}));
  EXPECT_EQ(flash->programmed, (std::vector<qint32>{0xA000}));
  EXPECT_EQ(flash->writeAddresses, (std::vector<quint32>{0xA0000000u, 0x60000000u}));
  EXPECT_EQ(flash->writeLengths, (std::vector<int>{64, 64}));
  EXPECT_EQ(flash->flash[0xA000].mid(24, 4), testfw::le32(0xA0000));
  EXPECT_EQ(flash->flash[0xA000].left(16), QByteArray(16, '\0'));
  const QStringList logged = events();
  ASSERT_EQ(logged.size(), 3);
  EXPECT_TRUE(logged[0].startsWith(QStringLiteral("clear  "))) << logged[0].toStdString();
  EXPECT_TRUE(logged[2].startsWith(QStringLiteral("clear  "))) << logged[2].toStdString();
  ASSERT_EQ(form->ListBox().ListCount(), 1);
  EXPECT_EQ(form->ListBox().List(0), QStringLiteral("User Program #1: ") + padded("TANK LEVELS") + QStringLiteral(", LOI, CRC 0xBEE"));
  EXPECT_EQ(map(), QStringLiteral(".D........C............."));
  EXPECT_EQ(form->ProgressBar().Max(), 128);
}

// Enable and Disable write the slot's flag, warm-start the device, and show
// the flag read back.
TEST_F(SingleBoxUserProgramsTest, EnableAndDisableWithTheirWarmStart) {
  connect(QStringLiteral("flash-610"));
  openForm(2);
  ASSERT_TRUE(form);
  ASSERT_EQ(form->Label(Form452::kLabelStatus).Caption(), QStringLiteral("OFF"));
  const int restarts = device->restartCount();
  form->cmdButton_Click(Form452::kButtonEnable);
  EXPECT_EQ(enableFlag(3), 1);
  EXPECT_EQ(form->Label(Form452::kLabelStatus).Caption(), QStringLiteral("ON"));
  EXPECT_EQ(device->restartCount(), restarts + 1);
  EXPECT_FALSE(form->lblStatus().Visible());
  form->cmdButton_Click(Form452::kButtonDisable);
  EXPECT_EQ(enableFlag(3), 0);
  EXPECT_EQ(form->Label(Form452::kLabelStatus).Caption(), QStringLiteral("OFF"));
  EXPECT_EQ(device->restartCount(), restarts + 2);
  EXPECT_TRUE(texts().isEmpty()) << texts().toStdString();
  // The other program's slot keeps its own flag.
  select(0);
  EXPECT_EQ(form->Label(Form452::kLabelStatus).Caption(), QStringLiteral("ON"));
}

// A device that never answers after its restart, and a cancel in the wait:
// neither is a completed download.
TEST_F(SingleBoxUserProgramsTest, RestartWaitThatEndsWithoutTheDevice) {
  struct Case {
    const char* what;
    bool cancel;
    const char* status;
  };
  for (const Case& c : {Case{"never answers", false, "User Program Download FAILED."},
                        Case{"cancelled", true, "User Program Download CANCELLED."}}) {
    SCOPED_TRACE(c.what);
    connect(QStringLiteral("flash-452"));
    openForm(1);
    ASSERT_TRUE(form);
    choose(ProgramFile{}.text());
    flash->restartSilentMs = 3600000;
    QStringList seen;
    app::Timer watch;
    watch.onTimeout = [&] {
      if (!form) return;
      const QString s = form->statusText();
      if (seen.isEmpty() || seen.back() != s) seen << s;
      if (c.cancel && s.startsWith(QStringLiteral("Waiting for device to restart ....")))
        form->cmdButton_Click(Form452::kButtonClose);
    };
    watch.start(20);
    messages->clear();
    form->cmdButton_Click(Form452::kButtonDownload);
    watch.stop();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->statusText(), QString::fromLatin1(c.status));
    EXPECT_EQ(texts(), QStringLiteral("Download \"") + padded("PUMP CONTROL") + QStringLiteral("\" ?"));
    EXPECT_EQ(form->ListBox().ListCount(), 2);
    // Thirty polls, one dot each, unless the cancel ended them.
    EXPECT_EQ(seen.contains(QStringLiteral("Waiting for device to restart ...") + QString(30, QLatin1Char('.'))), !c.cancel)
        << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->cmdButton(Form452::kButtonClose).Caption(), QStringLiteral("Close"));
    form->Unload();
  }
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

// A user without write access sees the programs and may choose a file, but
// changes nothing, whatever reaches the commands.
TEST_F(SingleBoxUserProgramsTest, ReadOnlyUserChangesNothing) {
  connect(QStringLiteral("flash-452"));
  openForm(1, true);
  ASSERT_TRUE(form);
  ASSERT_EQ(form->ListBox().ListCount(), 2);
  const auto writesOff = [this] {
    for (int b : {Form452::kButtonEnable, Form452::kButtonDisable, Form452::kButtonClear, Form452::kButtonDownload,
                  Form452::kButtonDownloadStart})
      EXPECT_FALSE(form->cmdButton(b).Enabled()) << b;
  };
  writesOff();
  EXPECT_TRUE(form->cmdButton(Form452::kButtonBrowse).Enabled());
  choose(ProgramFile{}.text());
  writesOff();
  sim->clearRequests();
  for (int b : {Form452::kButtonEnable, Form452::kButtonDisable, Form452::kButtonClear, Form452::kButtonDownload,
                Form452::kButtonDownloadStart}) {
    messages->clear();
    form->cmdButton_Click(b);
    EXPECT_EQ(texts(), QStringLiteral("You do not have the access needed to change the user programs of this device.")) << b;
  }
  writesOff();
  EXPECT_TRUE(requestsOf(181).isEmpty());
  EXPECT_TRUE(requestsOf(149).isEmpty());
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

// Screen function 53 reaches the administrator's slot on each device type
// of the family, and the slot opens it on the view.
TEST_F(SingleBoxUserProgramsTest, ItsScreenSlotOpensItOnTheView) {
  connect(QStringLiteral("flash-610"));
  ScreenFormRegistry registry;
  registry.fill();
  registerFirmwareWindows(registry);
  for (qint16 type : {2, 16, 3, 18}) EXPECT_EQ(registry.slot(type, 53), 89) << type;
  ScreenForm* screen = registry.form(89);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->formName(), QStringLiteral("frmUserPrograms_452"));
  screen->mParentView = view;
  screen->ShowTheForm(1, 0);
  auto* opened = ui::loadedFormAs<Form452>(QStringLiteral("frmUserPrograms_452"));
  ASSERT_TRUE(opened) << texts().toStdString();
  form = opened;
  EXPECT_EQ(opened->ListBox().ListCount(), 2);
  EXPECT_EQ(opened->ListBox().ListIndex(), 0);
}

// The PNG of the administrator with a file chosen, on each device type.
TEST_F(SingleBoxUserProgramsTest, Layout) {
  for (const char* persona : {"flash-452", "flash-610"}) {
    SCOPED_TRACE(persona);
    connect(QString::fromLatin1(persona));
    openForm(1);
    ASSERT_TRUE(form);
    ProgramFile file;
    if (QByteArray(persona) == "flash-610") {
      file.segment = 0xC800;
      file.dataStart = 10;
    }
    choose(file.text());
    form->resize(form->sizeHint());
    QList<QPixmap> pages{testui::checkedGrab(*form)};
    if (!testui::rendersFolder().isEmpty()) {
      const QString name = QStringLiteral("user_programs_%1.png").arg(QString::fromLatin1(persona).mid(6));
      EXPECT_FALSE(testui::savePagesSideBySide(pages, name).isEmpty());
    }
    form->Unload();
  }
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

}  // namespace

namespace {

// A program file with a record whose checksum does not match is refused
// when it is chosen, naming the record's line; nothing of it can be sent.
TEST_F(SingleBoxUserProgramsTest, ABadRecordChecksumIsRefusedWhenChosenWithItsLine) {
  connect(QStringLiteral("flash-452"));
  openForm(1);
  ASSERT_TRUE(form);
  QList<QByteArray> lines = ProgramFile{}.text().split('\n');
  ASSERT_GT(lines.size(), 4);
  // The last record's checksum spoilt: every record before it converts.
  int last = static_cast<int>(lines.size()) - 1;
  while (last > 0 && !lines[last].trimmed().startsWith(":")) --last;
  --last;  // the data record before the end record
  QByteArray& record = lines[last];
  const bool cr = record.endsWith('\r');
  if (cr) record.chop(1);
  const char old = record.at(record.size() - 1);
  record[record.size() - 1] = old == '0' ? '1' : '0';
  if (cr) record.append('\r');
  choose(lines.join('\n'));
  const QString file = path(QStringLiteral("PROGRAM.H00"));
  EXPECT_TRUE(texts().startsWith(file + QStringLiteral("\r\nis not a valid User Program file.")))
      << texts().toStdString();
  EXPECT_TRUE(texts().contains(QStringLiteral("Line %1 has a bad record checksum").arg(last + 1)))
      << texts().toStdString();
  for (int b : {Form452::kButtonDownload, Form452::kButtonDownloadStart}) EXPECT_FALSE(form->cmdButton(b).Enabled()) << b;
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

// Files that are no program for this device are refused when chosen, with
// their path, and nothing is asked of the device: an empty file, one cut
// inside a record or before its end record, one without the program's
// header, another series' binary program, and one larger than the code
// segments its header names.
TEST_F(SingleBoxUserProgramsTest, BadFilesAreRefusedBeforeTheFirstRequest) {
  const QByteArray whole = ProgramFile{}.text();
  const qsizetype endRecord = whole.lastIndexOf(":00000001FF");
  ASSERT_GT(endRecord, 0);
  ProgramFile headerless;
  headerless.marker = "NOT A PROGRAM   ";
  struct Big : ProgramFile {
    QByteArray text() const {
      return testfw::HexText().segment(segment).data({{0, image() + testfw::countingBytes(0x4000, 3)}}).end().text();
    }
  };
  struct Case {
    const char* what;
    QByteArray text;
    const char* message;  // after the path and a line break
  };
  const Case cases[] = {
      {"empty", QByteArray(), "is not a valid User Program file."},
      {"cut inside a record", whole.left(whole.size() / 2), "is not a valid User Program file."},
      {"no end record", whole.left(endRecord), "is not a valid User Program file."},
      {"no program header", headerless.text(), "is not a valid User Program file."},
      {"another series' binary program", QByteArray(300, '\x5A'), "is not a valid User Program file."},
      {"larger than its code segment", Big{}.text(), "is larger than its code segments."},
  };
  connect(QStringLiteral("flash-452"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openForm(1);
    ASSERT_TRUE(form);
    messages->clear();
    sim->clearRequests();
    choose(c.text);
    const QString file = path(QStringLiteral("PROGRAM.H00"));
    EXPECT_TRUE(texts().contains(file + QStringLiteral("\r\n") + QString::fromLatin1(c.message))) << texts().toStdString();
    for (int b : {Form452::kButtonDownload, Form452::kButtonDownloadStart}) EXPECT_FALSE(form->cmdButton(b).Enabled()) << b;
    EXPECT_TRUE(requestOpcodes().isEmpty());
    form->Unload();
  }
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("UserPrograms"), QString());
}

}  // namespace
