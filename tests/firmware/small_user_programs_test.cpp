// The small series' user programs: the display and slot frames, the Marlix
// 233 administrator against simulated 233s on each side of firmware 2.11
// (the slots and their memory map, the file checks, the conflict and
// overwrite questions, a download in passes of 64 KB with its displays, the
// clear, enable and disable, a read-only user, a device that never answers
// after its restart or never finishes a request), and the Marlix 237's
// ".bin" programs in the flagship administrator (the ordinary download with
// eight displays, the seventh slot's path, the displays removed on Clear).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <span>

#include "app/timer.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "device/user_program_frames.h"
#include "firmware/firmware_form_fixture.h"
#include "firmware/frm_user_programs_233.h"
#include "firmware/frm_user_programs_960.h"
#include "firmware/firmware_windows.h"
#include "firmware/small_image.h"
#include "shell/screen_forms.h"
#include "ui/form_registry.h"
#include "link/crc16.h"
#include "sim_firmware_small.h"
#include "sim_user_data.h"
#include "sim_user_programs_small.h"

namespace {

// Writes v low byte first over four bytes that are already there; it is not meant to lengthen the
// array, so callers size the header beforehand. For example 0x790000 written at 8 leaves 00 00 79
// 00 in bytes 8 to 11.
void putLe(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Byte i is i * 7 + seed, cut to 8 bits. As 7 is odd the run repeats only after 256 bytes, so data
// taken from a slightly wrong offset differs from what was expected. Byte 0 is the seed itself,
// which with the default 3 tells it from a zeroed buffer.
QByteArray pattern(int size, int seed = 3) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return b;
}

// A user display block: its number (from 0) in bytes 8 and 9, most significant first.
QByteArray displayBlock(int number, int size) {
  // The number also seeds the pattern, so two blocks differ in more than their number. The size
  // must be at least 10, as bytes 8 and 9 are overwritten next; block 40 gets 0 and 40 there.
  QByteArray d = pattern(size, number);
  d[8] = static_cast<char>(number >> 8);
  d[9] = static_cast<char>(number & 0xFF);
  return d;
}

// The plain CRC, as the program record holds it in bytes 22 and 23. The headers and the download
// passes use firmware::swappedCrc instead, and the two must not be mixed up in a test.
quint16 crcOf(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return static_cast<quint16>(KivReadWriteSupport::CalcCRC16(
      std::span<const std::uint8_t>(b, static_cast<std::size_t>(bytes.size())), bytes.size(), 0));
}

// A Marlix 233 program file: its record, image size and displays; the
// checksum the swapped CRC of the image, the start address the code's.
struct File233 {
  // Segments and slot count from 0. The defaults take code segments 4 and 5 and data segments 8
  // and 9, which the simulated device has free, and slot 1, which the form shows as User Pgm 2. A
  // test that changes these has to mind the programs already installed.
  int firstCode = 4, codeSegments = 2, firstData = 8, dataSegments = 2, slot = 1;
  int imageSize = 300;
  // An empty entry keeps its place with a length of 0 and adds no bytes. Entries past the fourth
  // are left out of the file.
  std::vector<QByteArray> displays;  // entries 1 to 4 in order; empty: none
  quint32 product = 233, family = 4;
  qint32 start = -1;  // -1: the code's
  // Flips the lowest bit of the header's checksum only; the image stays as it was, so no other
  // check is touched.
  bool badChecksum = false;
  const char* title = "Tank Farm";

  // Puts the file together as 64 bytes of header, the image and the displays end to end. The image
  // must be complete before the header is filled, since the checksum covers the record fields
  // written into it. An image of fewer than 56 bytes has no room for the record and its title.
  QByteArray bytes() const {
    QByteArray image = pattern(imageSize);
    image[16] = static_cast<char>(codeSegments);
    image[17] = static_cast<char>(firstCode);
    image[18] = static_cast<char>(dataSegments);
    image[19] = static_cast<char>(firstData);
    image[20] = static_cast<char>(slot);
    // The CRC field is zero in the file. The download works out the CRC with these two bytes at
    // zero and only then stores it here, as DownloadInPassesWithTheDisplaysFromFirmware211 checks.
    image[22] = image[23] = 0;
    // The title fills bytes 24 to 55, padded with spaces, which is why the questions show it 32
    // characters wide. leftJustified does not shorten, so a longer title would make the image grow
    // past the size given in the header.
    image.replace(24, 32, QByteArray(title).leftJustified(32, ' '));
    QByteArray header(64, '\0');
    putLe(header, 0, product);
    putLe(header, 4, family);
    // Without a start of its own the address follows from the first code segment, 0x10000 apart:
    // segment 4 gives 0x790000 + 0x40000 = 0x7D0000.
    putLe(header, 8, static_cast<quint32>(start >= 0 ? start : 0x790000 + firstCode * 0x10000));
    putLe(header, 12, firmware::swappedCrc(image) ^ (badChecksum ? 1u : 0u));
    putLe(header, 16, static_cast<quint32>(imageSize));
    QByteArray tail;
    for (std::size_t e = 0; e < displays.size() && e < 4; ++e) {
      // The four display lengths lie at 28, 32, 36 and 40. Nothing in the file marks where a
      // display begins; its place follows from the lengths before it.
      putLe(header, 28 + 4 * static_cast<int>(e), static_cast<quint32>(displays[e].size()));
      tail += displays[e];
    }
    return header + image + tail;
  }
};

// A Marlix 237 program file: the 136-byte header, the image (its name at 36
// to 55), the displays; the image address places it in slot `slot`.
QByteArray file237(int slot, quint32 imageType, int imageSize, const std::vector<QByteArray>& displays) {
  // An image of fewer than 56 bytes would not hold the name. The name is written before the
  // checksum is taken further down, so the header agrees with the finished image.
  QByteArray image = pattern(imageSize, 11);
  image.replace(36, 20, QByteArray("Compressor Ctl").leftJustified(20, ' '));
  QByteArray header(136, '\0');
  putLe(header, 0, 230);
  // The tests pass 0xFFFF for an ordinary program and 0xFFF8 for one of the seventh slot, which
  // goes through a download path of its own.
  putLe(header, 4, imageType);
  putLe(header, 8, 0x400000u + static_cast<quint32>(slot) * 0x10000u);
  // The slot is told twice, in this byte and in the address above: slot 1 goes with 0x410000, slot
  // 6 with 0x460000. Both come from the same argument so that they agree.
  header[42] = static_cast<char>(slot);
  QByteArray tail;
  for (std::size_t e = 0; e < displays.size() && e < 8; ++e) {
    // Eight lengths from 44 to 75. As in the 233 file an empty entry is a length of 0 without
    // bytes.
    putLe(header, 44 + 4 * static_cast<int>(e), static_cast<quint32>(displays[e].size()));
    tail += displays[e];
  }
  putLe(header, 128, static_cast<quint32>(imageSize));
  putLe(header, 132, firmware::swappedCrc(image));
  return header + image + tail;
}

TEST(SmallUserProgramFrames, DisplayPiecesRemovalsAndSlotReplies) {
  struct Case {
    std::uint8_t function;
    int count;
    std::optional<std::uint8_t> owner;
    // Without an owner the bytes start at 17, and 220 of them make a frame of 237; an owner takes
    // byte 17 and moves them to 18, so 218 make 236. The data length is 6 less than the frame in
    // each case: 237 gives 231 and 19 gives 13.
    int length, dataLength, bytesAt;
  };
  const QByteArray piece = pattern(220);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece.constData());
  for (const Case& c : {Case{5, 220, std::nullopt, 237, 231, 17}, Case{12, 218, 3, 236, 230, 18}, Case{12, 1, 0, 19, 13, 18},
                        Case{5, 0, std::nullopt, 17, 11, 17}}) {
    // A fresh zeroed buffer for each case, so that a byte the builder failed to write is not
    // hidden by the frame before it.
    frame::Buffer tx{};
    const int length = userprogram::buildDisplayFrame(tx, c.function, 41, 437, 218,
                                                      std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(c.count)), c.owner);
    EXPECT_EQ(length, c.length) << c.count;
    EXPECT_EQ(tx[4], 100);
    EXPECT_EQ(tx[5], c.dataLength);
    EXPECT_EQ(tx[6], c.function);
    EXPECT_EQ(tx[7], 41);
    // The display's whole size, low byte first, while the place where this piece starts stands in
    // bytes 12 and 13 and the piece's own count in byte 16. 437 is above 255, so a lost high byte
    // would show.
    EXPECT_EQ(tx[8] | (tx[9] << 8), 437);
    EXPECT_EQ(tx[12] | (tx[13] << 8), 218);
    EXPECT_EQ(tx[16], c.count);
    if (c.owner) {
      EXPECT_EQ(tx[17], *c.owner);
    }
    if (c.count > 0) {
      EXPECT_EQ(tx[c.bytesAt], bytes[0]);
    }
  }
  frame::Buffer tx{};
  // A removal is a function 5 frame that carries no bytes and no owner: the same 17 bytes, with a
  // data length of 11, as the last case above.
  EXPECT_EQ(userprogram::buildRemoveDisplayFrame(tx, 7), 17);
  EXPECT_EQ(tx[5], 11);
  EXPECT_EQ(tx[6], 5);
  EXPECT_EQ(tx[7], 7);
  // A piece that would run past the frame is refused.
  const QByteArray big(240, 'x');
  EXPECT_THROW(userprogram::buildDisplayFrame(tx, 12, 0, 240, 0,
                                              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(big.constData()), 240), 0),
               rt::Error);
  // A slot reply must hold every field, by its length byte and as it arrived.
  frame::Buffer rx{};
  // The length byte counts 8 less than the frame, so 55 goes with 63 bytes received. The two
  // refusals below each spoil one side only: 62 bytes with a good length byte, then 63 bytes with
  // a length byte of 54.
  rx[5] = 55;
  rx[6] = 1;
  // The code base takes four bytes from 7, low byte first: 00 00 79 and the zero left in byte 10
  // read as 0x790000.
  rx[7] = 0x00;
  rx[8] = 0x00;
  rx[9] = 0x79;
  rx[16] = 2;
  rx[17] = 3;
  const std::optional<userprogram::SlotInfo> info = userprogram::readSlotReply(rx, 63);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->present);
  EXPECT_EQ(info->codeBase, 0x790000u);
  EXPECT_EQ(info->firstCodeSegment, 2);
  EXPECT_EQ(info->codeSegments, 3);
  EXPECT_FALSE(userprogram::readSlotReply(rx, 62));
  rx[5] = 54;
  EXPECT_FALSE(userprogram::readSlotReply(rx, 63));
}

using Form233 = frmUserPrograms_233;

class SmallUserProgramsTest : public testfw::OnlineFormTest<Form233> {
 protected:
  // May be called again within a test to change the device. The old form is unloaded first, then
  // the views are released, and only then is the next device started.
  void connect(const QString& persona) {
    if (form) form->Unload();
    if (view) releaseViews();
    startIdentified(persona);
    // A fatal failure in a helper returns from that helper only. Without this line the code below
    // would go on to use a device that was not identified.
    if (HasFatalFailure()) return;
    // Both belong to the device just identified, so they are fetched again at each connect; a
    // pointer kept from before would show the previous device's commands.
    programs = kivsim::smallUserProgramsOf(*device);
    update = kivsim::smallFirmwareUpdateOf(*device);
    ASSERT_TRUE(programs && update);
    // Boxes put up while connecting are dropped, so that texts() holds only what the test itself
    // brings about.
    messages->clear();
  }
  // The slot counts from 1 while the list counts from 0: slot 2 opens with list entry 1 selected.
  void openForm(qint16 slot = 1, bool readOnly = false) { showForm(slot, readOnly); }
  QString file(const QString& name, const QByteArray& bytes) {
    QFile out(path(name));
    // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The file is closed, and its bytes written out, when out is destroyed on return.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
  }
  // The file name has to be queued before the click, which takes it in place of a dialog's answer.
  // Each call writes the same program.bin anew, so an earlier choice's bytes are gone.
  void choose(const QByteArray& bytes) {
    messages->queueFileName(file(QStringLiteral("program.bin"), bytes));
    form->cmdButton_Click(Form233::kButtonBrowse);
  }
  // Sets the index and then calls the click handler itself, so the form updates as it does for a
  // user's click.
  void select(int entry) {
    form->ListBox().setListIndex(entry);
    form->ListBox_Click();
  }
  // The parameter is not the list entry. The tests read 2 for User Pgm 2, 3 for User Comm Pgm 1
  // and 7 for User Pgm 1. The stored value must hold at least one byte.
  int enableFlag(int parameter) const { return static_cast<quint8>(store->value(13, 0, parameter).at(0)); }
  // Kind is the function of the display frame: 12 for a piece with its owner, 5 for a removal. The
  // order of sending is kept, so a test can compare the whole list.
  std::vector<kivsim::UserData::DisplayChunk> displayWritesOfKind(int kind) const {
    std::vector<kivsim::UserData::DisplayChunk> out;
    for (const auto& w : userData->displayWrites())
      if (w.kind == kind) out.push_back(w);
    return out;
  }

  std::shared_ptr<kivsim::SmallUserPrograms> programs;
  std::shared_ptr<kivsim::SmallFirmwareUpdate> update;
};

TEST_F(SmallUserProgramsTest, SlotsTheirAddressesAndTheMemoryMap) {
  using Look = ui::SegmentMap::Look;
  connect(QStringLiteral("up-233-2.11"));
  openForm(1);
  ASSERT_TRUE(form) << texts().toStdString();
  ASSERT_EQ(form->ListBox().ListCount(), 2);
  EXPECT_EQ(form->ListBox().List(0), QStringLiteral("User Pgm 1"));
  EXPECT_EQ(form->ListBox().List(1), QStringLiteral("User Comm Pgm 1  (LOI)"));
  // The CRC is the program record's, as the code memory holds it.
  const QByteArray code = programs->memory.read(0x790000, 24);
  // Bytes 22 and 23 hold the CRC, low byte first, which is why 24 bytes are read. The number has
  // no leading zeros: 0x0A3F would show as A3F.
  const QString crc = QString::number(static_cast<quint8>(code[22]) | (static_cast<quint8>(code[23]) << 8), 16).toUpper();
  EXPECT_EQ(form->TextBox(0).Text(), QStringLiteral("Gas Calc, CRC 0x") + crc);
  EXPECT_EQ(form->Label(8).Caption(), QStringLiteral("790000"));
  // One code segment of 0x10000 bytes ends at 79FFFF. The two data segments below run from 46C000
  // to 46DFFF, so a data segment is 0x1000 bytes.
  EXPECT_EQ(form->Label(9).Caption(), QStringLiteral("79FFFF"));
  EXPECT_EQ(form->Label(10).Caption(), QStringLiteral("46C000"));
  EXPECT_EQ(form->Label(11).Caption(), QStringLiteral("46DFFF"));
  EXPECT_EQ(form->Label(Form233::kLabelStatus).Caption(), QStringLiteral("ON"));
  EXPECT_EQ(form->enableStatusColour(), QColor(0, 255, 0));
  // Row 0 holds the code segments and row 1 the data segments, both from 0. The selected program
  // has code 0 and data 0 and 1; the other one has code 2 and 3 and data 4 and therefore shows as
  // used.
  const std::pair<std::pair<int, int>, Look> looks[] = {
      {{0, 0}, Look::Selected}, {{0, 1}, Look::Unused}, {{0, 2}, Look::Used},     {{0, 3}, Look::Used},
      {{0, 6}, Look::Unused},   {{1, 0}, Look::Selected}, {{1, 1}, Look::Selected}, {{1, 4}, Look::Used},
      {{1, 19}, Look::Unused}};
  for (const auto& [at, look] : looks) EXPECT_EQ(form->Shape1().look(at.first, at.second), look) << at.first << "/" << at.second;
  select(1);
  EXPECT_EQ(form->Label(Form233::kLabelStatus).Caption(), QStringLiteral("OFF"));
  EXPECT_EQ(form->enableStatusColour(), QColor(255, 0, 0));
  // Selecting the other entry swaps the two looks: the first program's segment falls back to used.
  // The addresses follow from code segments 2 and 3, 0x790000 + 2 * 0x10000 = 0x7B0000 up to
  // 0x7CFFFF.
  EXPECT_EQ(form->Shape1().look(0, 0), Look::Used);
  EXPECT_EQ(form->Shape1().look(0, 3), Look::Selected);
  EXPECT_EQ(form->Label(8).Caption(), QStringLiteral("7B0000"));
  EXPECT_EQ(form->Label(9).Caption(), QStringLiteral("7CFFFF"));
  EXPECT_TRUE(texts().isEmpty()) << texts().toStdString();
  // Opened on an entry beyond the list: nothing selected, no slot command on.
  openForm(5);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->ListBox().ListIndex(), -1);
  for (int b : {Form233::kButtonEnable, Form233::kButtonDisable, Form233::kButtonClear})
    EXPECT_FALSE(form->cmdButton(b).Enabled()) << b;
}

TEST_F(SmallUserProgramsTest, WhatTheDeviceReportsIsCheckedBeforeItIsShown) {
  struct Case {
    const char* what;
    std::function<void(kivsim::Simulator&, kivsim::UserData&)> fault;
    // The boxes in their order, joined by a bar. The text is compared whole, so one box too many
    // fails as well.
    const char* texts;
    bool opens;
  };
  const Case cases[] = {
      {"firmware without user programs", [](kivsim::Simulator&, kivsim::UserData& u) { u.refuseProgramSlots(true); },
       "User Programs are not supported by the version of firmware in this device.|Read User Program data FAILED.", false},
      {"segments outside the map",
       [](kivsim::Simulator&, kivsim::UserData& u) {
         // Changes a copy of the installed slot, so that only the segments are wrong. Segments 6
         // and 7 are asked for, and 7 lies past the last code segment, 6.
         kivsim::UserData::ProgramSlot s = *u.programSlot(0);
         s.firstCodeSegment = 6;
         s.codeSegments = 2;
         u.setProgramSlot(0, s);
       },
       "The device reports the program of User Pgm 1 outside its memory map.|Read User Program data FAILED.", false},
      {"a failed memory read", [](kivsim::Simulator& sim, kivsim::UserData&) { sim.setErrorReply(148, 4); }, "", true},
  };
  for (const Case& c : cases) {
    connect(QStringLiteral("up-233-2.11"));
    // The fault is set after connecting and before the form opens, so it meets the form's own
    // reading of the slots and not the identification.
    c.fault(*sim, *userData);
    openForm(1);
    EXPECT_EQ(static_cast<bool>(form), c.opens) << c.what;
    EXPECT_EQ(texts().toStdString(), std::string(c.texts)) << c.what;
    if (form) {
      // Reached only by the failed memory read. It costs the CRC, shown as a question mark, but
      // neither the program's name nor the form.
      EXPECT_EQ(form->TextBox(0).Text(), QStringLiteral("Gas Calc, CRC 0x?")) << c.what;
    }
  }
}

TEST(SmallUserProgramDownload, SeventhSlotFilesMustBeStandardPrograms) {
  QTemporaryDir dir;
  QFile out(QDir(dir.path()).filePath(QStringLiteral("c7.bin")));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  QByteArray bytes = file237(6, 0xFFF8, 300, {});
  // The product, 230, becomes 231. The checksum covers the image and not the header, so it still
  // agrees and the product is the only thing left to refuse.
  bytes[0] = static_cast<char>(231);
  out.write(bytes);
  // Closed by hand because out lives on to the end of the test; otherwise the bytes might still be
  // in its buffer when the download reads the file.
  out.close();
  firmware::SmallProgramHost host;
  QStringList warned;
  host.warn = [&warned](const QString& text) { warned << text; };
  firmware::SmallUserProgramDownload download(host, firmware::profile237());
  EXPECT_EQ(download.DownloadUserC7(out.fileName()), 2);
  EXPECT_EQ(warned, QStringList{QStringLiteral("Please select a valid image file.")});
  // A refusal has to come from the file alone, before the first write.
  EXPECT_EQ(download.writes(), 0);
}

TEST_F(SmallUserProgramsTest, FileChecksAndTheirTexts) {
  struct Case {
    const char* what;
    File233 f;
    const char* message;  // a part of the one box, empty: none
    const char* type;
    bool download;
    qsizetype keep = -1;  // the file cut to its first `keep` bytes; -1: whole
  };
  // Makes one change to a file that is otherwise valid, so a message can be put down to that
  // change.
  const auto with = [](auto change) {
    File233 f;
    change(f);
    return f;
  };
  const char* notValid = "The selected file is not a valid User Program.";
  const char* badChecksum = "Calculated Checksum does not match Image Checksum.";
  // Checks that fail on the header leave the type UNKNOWN; those that fail later already show the
  // slot. The file cut at 64 + 200 bytes still has the record in the image's first 56 bytes, so it
  // is named User Pgm 2 and fails on the checksum. Slot 7 has no name but may be downloaded.
  const Case cases[] = {
      {"valid", File233{}, "", "User Pgm 2", true},
      {"empty", File233{}, notValid, "UNKNOWN", false, 0},
      {"header only", File233{}, notValid, "UNKNOWN", false, 64},
      {"truncated image", File233{}, badChecksum, "User Pgm 2", false, 64 + 200},
      {"another series' program", with([](File233& f) { f.product = 230; }), notValid, "UNKNOWN", false},
      {"larger than its code segments", with([](File233& f) {
         f.codeSegments = 1;
         // One byte more than a code segment holds, 65537 against 65536. The case that fills the
         // segment exactly, further down, has to pass, so the pair pins the limit.
         f.imageSize = 0x10000 + 1;
       }),
       "larger than its code segments", "User Pgm 2", false},
      {"no code segment", with([](File233& f) { f.codeSegments = 0; }), "larger than its code segments", "User Pgm 2",
       false},
      {"filling its code segments", with([](File233& f) {
         f.codeSegments = 1;
         f.imageSize = 0x10000;
       }),
       "", "User Pgm 2", true},
      {"slot 7", with([](File233& f) { f.slot = 7; }), "", "Undefined", true},
      {"product", with([](File233& f) { f.product = 234; }), "The selected file is not a valid User Program.", "UNKNOWN", false},
      {"family", with([](File233& f) { f.family = 5; }), "The selected file is not a valid User Program.", "UNKNOWN", false},
      {"below the code", with([](File233& f) { f.start = 0x780000; }), "The selected file is not a valid User Program.",
       "UNKNOWN", false},
      {"start address", with([](File233& f) {
         f.firstCode = 0;
         // The header's address is valid in itself but is not the 0x790000 that follows from code
         // segment 0. The address 0x780000 in the case before lies below the first code segment
         // and is refused as no program at all.
         f.start = 0x7A0000;
       }),
       "Flash Image Start Address does not match User C Code Start Address.\r\nFlash Image Start = 0x7A0000, User C Code "
       "Start = 0x790000",
       "User Pgm 2", false},
      {"checksum", with([](File233& f) { f.badChecksum = true; }), "Calculated Checksum does not match Image Checksum.",
       "User Pgm 2", false},
      {"outside the map", with([](File233& f) { f.firstCode = 6; }), "segments outside the device's memory", "User Pgm 2",
       false},
  };
  connect(QStringLiteral("up-233-2.11"));
  for (const Case& c : cases) {
    openForm(1);
    ASSERT_TRUE(form) << c.what;
    messages->clear();
    // Opening the form reads the slots from the device. Those requests are cleared here, so that
    // what remains comes from choosing the file.
    sim->clearRequests();
    const QByteArray whole = c.f.bytes();
    choose(c.keep >= 0 ? whole.left(c.keep) : whole);
    if (!c.download) {
      EXPECT_TRUE(requestOpcodes().isEmpty()) << c.what << ": nothing asked of the device";
    }
    if (*c.message) EXPECT_TRUE(texts().contains(QLatin1String(c.message))) << c.what << ": " << texts().toStdString();
    else EXPECT_TRUE(texts().isEmpty()) << c.what << ": " << texts().toStdString();
    EXPECT_EQ(form->Label(Form233::kLabelFileType).Caption(), QLatin1String(c.type)) << c.what;
    EXPECT_EQ(form->cmdButton(Form233::kButtonDownload).Enabled(), c.download) << c.what;
    EXPECT_EQ(form->cmdButton(Form233::kButtonDownloadStart).Enabled(), c.download) << c.what;
    if (c.download) {
      EXPECT_EQ(form->Label(Form233::kLabelFileTitle).Caption().trimmed(), QStringLiteral("Tank Farm"));
    }
  }
  // A cancelled dialog checks the file shown again.
  messages->clear();
  // No file name is queued, so the dialog counts as cancelled and the file shown is the one of the
  // last case. The text below therefore depends on that case being outside the map; a case added
  // after it changes what is expected here.
  form->cmdButton_Click(Form233::kButtonBrowse);
  EXPECT_TRUE(texts().contains(QStringLiteral("segments outside the device's memory"))) << texts().toStdString();
}

TEST_F(SmallUserProgramsTest, ConflictAndOverwriteQuestions) {
  struct Case {
    File233 f;
    const char* text;
  };
  // The arguments count segments from 0 while the messages count from 1. Code 3 and 4 against the
  // installed 2 and 3 clash in 3, reported as 4. A program going into slot 0 does not clash with
  // the segments of the one it replaces, which brings the overwrite question. Code 5 and 6 are
  // free and reach just to the end of the map.
  const auto with = [](int firstCode, int codeSegments, int firstData, int dataSegments, int slot) {
    File233 f;
    f.firstCode = firstCode;
    f.codeSegments = codeSegments;
    f.firstData = firstData;
    f.dataSegments = dataSegments;
    f.slot = slot;
    return f;
  };
  // Installed: code segment 0 and data 0, 1 (User Pgm 1); code 2, 3 and data 4 (LOI), from 0.
  const Case cases[] = {
      {with(3, 2, 10, 1, 1), "Memory Conflict. \r\nCode Segment(s) 4  needed by \"Tank Farm                       \"\r\n"
                             "are currently in use by another User Program."},
      {with(5, 1, 0, 3, 1), "Memory Conflict. \r\nData Segment(s) 1, 2  needed by \"Tank Farm                       \"\r\n"
                            "are currently in use by another User Program."},
      {with(0, 1, 4, 1, 1), "Memory Conflict. \r\nCode Segment(s) 1 and Data Segment(s) 5 needed by \"Tank Farm                       \"\r\n"
                            "are currently in use by another User Program."},
      {with(0, 1, 0, 2, 0), "Overwrite \"Gas Calc                        \"\r\nwith \"Tank Farm                       \" ?"},
      {with(5, 2, 10, 2, 1), "Download \"Tank Farm                       \" ?"},
  };
  connect(QStringLiteral("up-233-2.11"));
  for (const Case& c : cases) {
    openForm(1);
    ASSERT_TRUE(form);
    choose(c.f.bytes());
    messages->clear();
    // With No nothing is sent, so the installed programs stay as they are and the cases can share
    // one connection.
    messages->queueAnswer(ui::Answer::No);
    form->cmdButton_Click(Form233::kButtonDownload);
    EXPECT_EQ(texts().toStdString(), QString(QLatin1String(c.text)).toStdString());
    EXPECT_TRUE(programs->commands.empty());
  }
}

TEST_F(SmallUserProgramsTest, DownloadInPassesWithTheDisplaysFromFirmware211) {
  struct Case {
    const char* persona;
    bool displays;
  };
  for (const Case& c : {Case{"up-233-2.11", true}, Case{"up-233-2.00", false}}) {
    connect(QLatin1String(c.persona));
    openForm(1);
    ASSERT_TRUE(form);
    File233 f;
    // One byte more than a pass of 65536 holds, so the second pass consists of a single byte.
    f.imageSize = 65537;
    // The empty entries 1 and 3 must be passed over without shifting the bytes of the others. 400
    // bytes go as 218 + 182 and 250 as 218 + 32.
    f.displays = {QByteArray(), displayBlock(20, 400), QByteArray(), displayBlock(21, 250)};
    choose(f.bytes());
    ASSERT_TRUE(form->cmdButton(Form233::kButtonDownload).Enabled()) << texts().toStdString();
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    userData->clearDisplayWrites();
    form->cmdButton_Click(Form233::kButtonDownload);
    EXPECT_EQ(texts().toStdString(), QString(QStringLiteral("Download \"Tank Farm                       \" ?|Download User Program COMPLETED.")).toStdString())
        << c.persona;
    // Two passes, each from address 0 and with the same checksum and address.
    EXPECT_EQ(programs->commands, (std::vector<int>{16, 17, 18, 19, 16, 17, 18, 19, 20})) << c.persona;
    ASSERT_EQ(programs->passes.size(), 2u);
    EXPECT_EQ(programs->passes[0].size(), 65536);
    EXPECT_EQ(programs->passes[1].size(), 1);
    // The second pass is one write, at address 0, so the first takes 279. That fits pieces of 235
    // bytes, as 278 of them cover only 65330. The progress bar's maximum below is one less than
    // the number of writes.
    EXPECT_EQ(programs->writeAddresses.size(), 280u);
    EXPECT_EQ(programs->writeAddresses.back(), 0u);
    EXPECT_EQ(programs->passChecksums[0], programs->passChecksums[1]);
    // The address is that of code segment 4 and does not move on with the second pass, just as the
    // checksum is that of the whole image in both.
    EXPECT_EQ(programs->passAddresses, (std::vector<quint32>{0x7D0000, 0x7D0000}));
    // The record holds the CRC of the image as read; the device was sent the swapped CRC of the image that holds it.
    const QByteArray sent = programs->installed.back();
    // Repeats the order of the download: the CRC is taken with its own field at zero, then stored
    // in bytes 22 and 23, and the swapped CRC is taken over the result. The checksum sent thus
    // differs from what the file's header holds for the image before the CRC went in.
    QByteArray asRead = sent;
    asRead[22] = asRead[23] = 0;
    const quint16 first = crcOf(asRead);
    EXPECT_EQ(static_cast<quint8>(sent[22]) | (static_cast<quint8>(sent[23]) << 8), first);
    EXPECT_EQ(programs->passChecksums[0], firmware::swappedCrc(sent));
    EXPECT_EQ(form->ProgressBar().Max(), 279);
    // The bar is set back once the download has ended.
    EXPECT_EQ(form->ProgressBar().Value(), 0);
    // The new program is listed and selected.
    EXPECT_EQ(form->ListBox().ListCount(), 3);
    EXPECT_EQ(form->GetSelectedProgramNumber(), 1);
    const std::vector<kivsim::UserData::DisplayChunk> pieces = displayWritesOfKind(12);
    if (c.displays) {
      // Each entry gives the display's number, its whole size, where the piece starts, its length,
      // the function and the owner. The owner is slot 1, where the program went.
      const std::vector<kivsim::UserData::DisplayChunk> expected = {
          {20, 400, 0, 218, 12, 1}, {20, 400, 218, 182, 12, 1}, {21, 250, 0, 218, 12, 1}, {21, 250, 218, 32, 12, 1}};
      EXPECT_EQ(pieces, expected);
      EXPECT_EQ(userData->displayKind(20), 1);
    } else {
      // Firmware 2.00 gets the same program without its displays, and the boxes checked above say
      // nothing about them.
      EXPECT_TRUE(pieces.empty());
    }
    // During a download this button cancels, as CancelInTheRestartWaitFails uses it; afterwards it
    // has to read Close again.
    EXPECT_EQ(form->cmdButton(Form233::kButtonClose).Caption(), QStringLiteral("Close"));
  }
}

TEST_F(SmallUserProgramsTest, DisplayInPiecesOf218) {
  connect(QStringLiteral("up-233-2.11"));
  openForm(1);
  ASSERT_TRUE(form);
  File233 f;
  // Sizes on both sides of the limit: 437 is 218 + 218 + 1 and leaves a last piece of one byte,
  // while 218 is exactly one piece and must not be followed by an empty one.
  f.displays = {displayBlock(30, 437), displayBlock(31, 218)};
  choose(f.bytes());
  messages->queueAnswer(ui::Answer::Yes);
  userData->clearDisplayWrites();
  form->cmdButton_Click(Form233::kButtonDownload);
  const std::vector<kivsim::UserData::DisplayChunk> expected = {
      {30, 437, 0, 218, 12, 1}, {30, 437, 218, 218, 12, 1}, {30, 437, 436, 1, 12, 1}, {31, 218, 0, 218, 12, 1}};
  EXPECT_EQ(displayWritesOfKind(12), expected) << texts().toStdString();
  EXPECT_EQ(programs->commands, (std::vector<int>{16, 17, 18, 19, 20}));
  // A file whose displays do not add up to its length sends nothing.
  programs->commands.clear();
  QByteArray cut = f.bytes();
  // The header still promises 64 + 300 + 437 + 218 = 1019 bytes and the file now has 1018. The
  // boxes are cleared after choosing, so the message below comes from the click on Download.
  cut.chop(1);
  choose(cut);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  form->cmdButton_Click(Form233::kButtonDownload);
  EXPECT_TRUE(texts().contains(QStringLiteral("File size does not match HEADER + IMAGE + DISPLAY(S)."))) << texts().toStdString();
  EXPECT_TRUE(programs->commands.empty());
}

TEST_F(SmallUserProgramsTest, DownloadAndStartEnablesTheNewProgram) {
  connect(QStringLiteral("up-233-2.11"));
  openForm(1);
  ASSERT_TRUE(form);
  choose(File233{}.bytes());
  messages->queueAnswer(ui::Answer::Yes);
  form->cmdButton_Click(Form233::kButtonDownloadStart);
  EXPECT_EQ(texts().toStdString(), QString(QStringLiteral("Download & Start \"Tank Farm                       \" ?|"
                                    "Download & Start User Program COMPLETED.")).toStdString());
  // Flag 2 belongs to User Pgm 2, the slot the default file names. One Yes covers both the
  // download and the start.
  EXPECT_EQ(enableFlag(2), 1);
  EXPECT_EQ(form->Label(Form233::kLabelStatus).Caption(), QStringLiteral("ON"));
}

TEST_F(SmallUserProgramsTest, ClearEmptiesTheSlotAndRemovesItsDisplays) {
  // The firmware whose display table the program reads.
  connect(QStringLiteral("up-233-2.12"));
  openForm(1);
  ASSERT_TRUE(form);
  messages->queueAnswer(ui::Answer::Yes);
  userData->clearDisplayWrites();
  form->cmdButton_Click(Form233::kButtonClear);
  EXPECT_EQ(texts().toStdString(), QString(QStringLiteral("Clear \"Gas Calc                        \" ?|Clear User Program COMPLETED.")).toStdString());
  // The enabled program was disabled first; one pass of 128 bytes to its code.
  EXPECT_EQ(enableFlag(7), 0);
  ASSERT_EQ(programs->passes.size(), 1u);
  // The program record lies in bytes 16 to 55 of the code, so 128 bytes from the start are enough
  // to overwrite it and leave the slot empty.
  EXPECT_EQ(programs->passes[0].size(), 128);
  EXPECT_EQ(programs->passAddresses[0], 0x790000u);
  // One removal for display 3: no size, no bytes, function 5 and -1 for no owner. The display then
  // reads as kind 255.
  EXPECT_EQ(userData->displayWrites(), (std::vector<kivsim::UserData::DisplayChunk>{{3, 0, 0, 0, 5, -1}}));
  EXPECT_EQ(userData->displayKind(3), 255);
  ASSERT_EQ(form->ListBox().ListCount(), 1);
  EXPECT_EQ(form->ListBox().List(0), QStringLiteral("User Comm Pgm 1  (LOI)"));
  EXPECT_EQ(form->Shape1().look(0, 0), ui::SegmentMap::Look::Unused);
}

TEST_F(SmallUserProgramsTest, EnableAndDisableWithTheirWarmStart) {
  connect(QStringLiteral("up-233-2.11"));
  openForm(2);
  ASSERT_TRUE(form);
  // Taken after the form is open, so that the two counted below are those of Enable and Disable,
  // one for each.
  const int warmStarts = update->warmStarts;
  form->cmdButton_Click(Form233::kButtonEnable);
  EXPECT_EQ(texts().toStdString(), QString(QStringLiteral("Enable User Program request COMPLETED.")).toStdString());
  EXPECT_EQ(enableFlag(3), 1);
  EXPECT_EQ(form->Label(Form233::kLabelStatus).Caption(), QStringLiteral("ON"));
  messages->clear();
  form->cmdButton_Click(Form233::kButtonDisable);
  EXPECT_EQ(texts().toStdString(), QString(QStringLiteral("Disable User Program request COMPLETED.")).toStdString());
  EXPECT_EQ(enableFlag(3), 0);
  EXPECT_EQ(update->warmStarts, warmStarts + 2);
}

TEST_F(SmallUserProgramsTest, ReadOnlyUserChangesNothing) {
  connect(QStringLiteral("up-233-2.11"));
  openForm(1, true);
  ASSERT_TRUE(form);
  // Asked again after opening, selecting and choosing a file, as each of these could switch a
  // button back on.
  const auto writesOff = [this] {
    for (int b : {Form233::kButtonEnable, Form233::kButtonDisable, Form233::kButtonClear, Form233::kButtonDownload,
                  Form233::kButtonDownloadStart})
      if (form->cmdButton(b).Enabled()) return false;
    return true;
  };
  EXPECT_TRUE(writesOff());
  select(1);
  EXPECT_TRUE(writesOff());
  choose(File233{}.bytes());
  EXPECT_TRUE(writesOff());
  messages->clear();
  sim->clearRequests();
  for (int b : {Form233::kButtonEnable, Form233::kButtonDisable, Form233::kButtonClear, Form233::kButtonDownload,
                Form233::kButtonDownloadStart}) {
    // The handlers are called directly, past the disabled buttons, and a Yes is ready for any
    // question. What stops the change must therefore be the handler itself.
    messages->queueAnswer(ui::Answer::Yes);
    form->cmdButton_Click(b);
  }
  EXPECT_FALSE(requestOpcodes().contains(181));
  EXPECT_TRUE(programs->commands.empty());
}

TEST_F(SmallUserProgramsTest, FailuresNeverReportCompletion) {
  struct Case {
    const char* what;
    std::function<void(kivsim::SmallFirmwareUpdate&, kivsim::SmallUserPrograms&)> fault;
    const char* texts;
  };
  const Case cases[] = {
      {"a request never done", [](kivsim::SmallFirmwareUpdate& u, kivsim::SmallUserPrograms&) { u.stuckRequest = 16; },
       "Download \"Tank Farm                       \" ?|Send Prepare-For-Update request FAILED."},
      {"a request refused", [](kivsim::SmallFirmwareUpdate&, kivsim::SmallUserPrograms& p) { p.failCommand = 18; },
       "Download \"Tank Farm                       \" ?|Operation Request Error: CRC Error.|"
       "Send Download-Complete request FAILED."},
      {"no answer after the restart", [](kivsim::SmallFirmwareUpdate& u, kivsim::SmallUserPrograms&) { u.silentMs = 3600000; },
       "Download \"Tank Farm                       \" ?|No response from device."},
  };
  // Each case connects anew, so a fault set on one device does not reach the next.
  for (const Case& c : cases) {
    connect(QStringLiteral("up-233-2.11"));
    openForm(1);
    ASSERT_TRUE(form);
    choose(File233{}.bytes());
    // Set only once the file is chosen, so the fault strikes in the download. Request 16 is the
    // prepare step and 18 the one that completes a pass, as the texts show. When the device
    // refuses a request its reason comes in a box before the one naming the step.
    c.fault(*update, *programs);
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    form->cmdButton_Click(Form233::kButtonDownload);
    EXPECT_EQ(texts().toStdString(), QString(QLatin1String(c.texts)).toStdString()) << c.what;
  }
}

TEST_F(SmallUserProgramsTest, CancelInTheRestartWaitFails) {
  connect(QStringLiteral("up-233-2.11"));
  openForm(1);
  ASSERT_TRUE(form);
  choose(File233{}.bytes());
  // An hour, so the device does not come back while the form waits and the wait can end only by
  // the cancel or by running out.
  update->silentMs = 3600000;
  // Cancel, pressed once the program waits for the restarted device.
  app::Timer press;
  // The click on Download returns only when the download is over, so the press has to come from a
  // timer running meanwhile. A tick that finds another status text does nothing.
  press.onTimeout = [this] {
    if (form && form->statusText().startsWith(QStringLiteral("Waiting for device to restart")))
      form->cmdButton_Click(Form233::kButtonClose);
  };
  press.start(50);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  form->cmdButton_Click(Form233::kButtonDownload);
  // Stopped before the checks, so no late tick presses the button on a form that is no longer
  // waiting, where it would not be a cancel.
  press.stop();
  // A wait that runs out ends with the same text as a cancelled one, so this flag is what shows
  // that the press took effect.
  EXPECT_TRUE(form->mCancelRequested);
  EXPECT_EQ(texts().toStdString(),
            QString(QStringLiteral("Download \"Tank Farm                       \" ?|No response from device.")).toStdString());
}

TEST_F(SmallUserProgramsTest, ItsScreenSlotOpensItOnTheView) {
  connect(QStringLiteral("up-233-2.11"));
  ScreenFormRegistry registry;
  registerFirmwareWindows(registry);
  ScreenForm* screen = registry.form(80);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->formName(), QStringLiteral("frmUserPrograms_233"));
  // The view has to be set before the form is shown; the registry's form knows of none by itself.
  screen->mParentView = view;
  screen->ShowTheForm(1, 0);
  auto* opened = ui::loadedFormAs<Form233>(QStringLiteral("frmUserPrograms_233"));
  ASSERT_TRUE(opened) << texts().toStdString();
  // The fixture looks for the open window in form, so one opened through the registry is put there
  // as well.
  form = opened;
  EXPECT_EQ(opened->ListBox().ListCount(), 2);
  EXPECT_EQ(opened->ListBox().ListIndex(), 0);
}

// The PNG of the administrator with three programs installed and a file chosen.
TEST_F(SmallUserProgramsTest, LayoutWithThreePrograms) {
  connect(QStringLiteral("up-233-2.11"));
  openForm(1);
  ASSERT_TRUE(form);
  choose(File233{}.bytes());
  messages->queueAnswer(ui::Answer::Yes);
  form->cmdButton_Click(Form233::kButtonDownload);
  ASSERT_EQ(form->ListBox().ListCount(), 3) << texts().toStdString();
  // The picture is taken at the form's own preferred size, so all of its layout is laid out as
  // intended.
  form->resize(form->sizeHint());
  QList<QPixmap> pages{testui::checkedGrab(*form)};
  // The file is written only where a folder for renders is given; the grab above is made in either
  // case.
  if (!testui::rendersFolder().isEmpty()) {
    EXPECT_FALSE(testui::savePagesSideBySide(pages, QStringLiteral("user_programs_233.png")).isEmpty());
  }
}

// --- the Marlix 237 in the flagship administrator ---------------------------------------------

class Marlix237ProgramsTest : public testfw::OnlineFormTest<frmUserPrograms_960> {
 protected:
  // Called once in each test, before a form is open, so unlike the 233 fixture it has no old form
  // or views to put away.
  void connect() {
    startIdentified(QStringLiteral("up-237"));
    if (HasFatalFailure()) return;
    programs = kivsim::smallUserProgramsOf(*device);
    update = kivsim::smallFirmwareUpdateOf(*device);
    ASSERT_TRUE(programs && update);
    messages->clear();
  }
  void choose(const QByteArray& bytes) {
    QFile out(path(QStringLiteral("program.bin")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closed before the click, since out is still alive when the form reads the file.
    out.close();
    messages->queueFileName(out.fileName());
    form->cmdButtonClick(frmUserPrograms_960::kButtonBrowse);
  }
  std::shared_ptr<kivsim::SmallUserPrograms> programs;
  std::shared_ptr<kivsim::SmallFirmwareUpdate> update;
};

TEST_F(Marlix237ProgramsTest, OrdinaryProgramWithEightDisplays) {
  connect();
  showForm(1, false);
  ASSERT_TRUE(form);
  std::vector<QByteArray> displays;
  // Seven displays fit one piece each and the last, 437 bytes, needs three, 218 + 218 + 1: the ten
  // pieces counted below. Display 47 is that last one.
  for (int d = 0; d < 8; ++d) displays.push_back(displayBlock(40 + d, d == 7 ? 437 : 30));
  choose(file237(1, 0xFFFF, 700, displays));
  ASSERT_TRUE(form->cmdButton(frmUserPrograms_960::kButtonDownload).Enabled()) << texts().toStdString();
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  userData->clearDisplayWrites();
  form->cmdButtonClick(frmUserPrograms_960::kButtonDownload);
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Download User Program COMPLETED."))) << texts().toStdString();
  EXPECT_EQ(update->measurementCanadaFlags, 1);
  EXPECT_EQ(programs->commands, (std::vector<int>{16, 17, 18, 19, 20}));
  // One pass: the size and CRC, then the image, from address 0.
  ASSERT_EQ(programs->passes.size(), 1u);
  // The 700 bytes of the image follow 8 bytes of size and CRC. Three writes of 235 bytes would
  // cover only 705 of the 708, hence four.
  EXPECT_EQ(programs->passes[0].size(), 708);
  EXPECT_EQ(programs->writeAddresses.size(), 4u);
  int pieces = 0;
  for (const auto& w : userData->displayWrites()) {
    EXPECT_EQ(w.kind, 12);
    EXPECT_EQ(w.owner, 1);
    ++pieces;
  }
  EXPECT_EQ(pieces, 10);
  EXPECT_EQ(userData->displayKind(47), 1);
  // The list counts slots from 1, so slot 1 is shown as 2. The name keeps the 20 characters it has
  // in the image.
  EXPECT_EQ(form->ListBox().List(1), QStringLiteral("2 - Compressor Ctl      "));
}

// Files that are no whole 237 program are refused when chosen, before
// anything is asked of the device.
TEST_F(Marlix237ProgramsTest, BadFilesAreRefusedBeforeTheFirstRequest) {
  const QByteArray whole = file237(1, 0xFFFF, 700, {displayBlock(40, 30)});
  QByteArray spoilt = whole;
  // Flips one bit in byte 100 of the image, past the name in bytes 36 to 55, so only the checksum
  // can give it away.
  spoilt[136 + 100] = static_cast<char>(spoilt[136 + 100] ^ 0x01);
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", QByteArray(), "The selected file is not a user program."},
      // The name and build time shown with a program lie in its image: a
      // file that ends with its header holds no program to show.
      {"header only", whole.left(136), "The selected file is not a user program."},
      {"truncated image", whole.left(136 + 300), "shorter than its header says"},
      {"bad checksum", spoilt, "Calculated Checksum does not match Image Checksum."},
      {"larger than its slot", file237(1, 0xFFFF, 0x10000 + 1, {}), "larger than its slot"},
      {"another series' program", File233{}.bytes(), "The selected file is not a user program."},
  };
  connect();
  for (const Case& c : cases) {
    // Names the case in failures raised inside choose and showForm as well, where the message
    // itself could not.
    SCOPED_TRACE(c.what);
    showForm(1, false);
    ASSERT_TRUE(form);
    messages->clear();
    sim->clearRequests();
    choose(c.bytes);
    EXPECT_TRUE(texts().contains(QLatin1String(c.message))) << texts().toStdString();
    for (int b : {frmUserPrograms_960::kButtonDownload, frmUserPrograms_960::kButtonDownloadStart})
      EXPECT_FALSE(form->cmdButton(b).Enabled()) << b;
    EXPECT_TRUE(requestOpcodes().isEmpty());
    form->Unload();
  }
  // A program that fills its slot is taken.
  showForm(1, false);
  ASSERT_TRUE(form);
  messages->clear();
  // Exactly 65536 bytes, one less than the refused case above, so the limit itself is allowed.
  choose(file237(1, 0xFFFF, 0x10000, {}));
  EXPECT_TRUE(form->cmdButton(frmUserPrograms_960::kButtonDownload).Enabled()) << texts().toStdString();
}

TEST_F(Marlix237ProgramsTest, SeventhSlotProgramTakesItsOwnPath) {
  connect();
  showForm(1, false);
  ASSERT_TRUE(form);
  choose(file237(6, 0xFFF8, 500, {displayBlock(60, 50)}));
  ASSERT_TRUE(form->cmdButton(frmUserPrograms_960::kButtonDownload).Enabled()) << texts().toStdString();
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  form->cmdButtonClick(frmUserPrograms_960::kButtonDownload);
  EXPECT_TRUE(texts().endsWith(QStringLiteral("Download User Program COMPLETED."))) << texts().toStdString();
  // The seventh slot has a sequence of its own, 24 to 27, and none of the commands 16 to 20 may
  // appear.
  EXPECT_EQ(programs->commands, (std::vector<int>{24, 25, 26, 27}));
  // Writes of 220 bytes over the size, the CRC and the image.
  EXPECT_EQ(programs->writeAddresses, (std::vector<quint32>{0, 220, 440}));
  EXPECT_EQ(form->ListBox().List(6), QStringLiteral("7 - Compressor Ctl      "));
  EXPECT_EQ(userData->displayKind(60), 6);
}

TEST_F(Marlix237ProgramsTest, ClearRemovesTheSlotsDisplays) {
  connect();
  showForm(1, false);
  ASSERT_TRUE(form);
  messages->queueAnswer(ui::Answer::Yes);
  userData->clearDisplayWrites();
  form->cmdButtonClick(frmUserPrograms_960::kButtonClear);
  EXPECT_TRUE(texts().endsWith(QStringLiteral("request COMPLETED."))) << texts().toStdString();
  // Displays 0 and 1, the ones the cleared slot owns, each go with one removal of function 5, in
  // the order of their numbers.
  const std::vector<kivsim::UserData::DisplayChunk> removed = {{0, 0, 0, 0, 5, -1}, {1, 0, 0, 0, 5, -1}};
  EXPECT_EQ(userData->displayWrites(), removed);
}

}  // namespace
