// The Intel hex converter against the rules of firmware segments and of
// user programs, the image list's names, and the single-box series' user
// program files: the header's marker, the file panel, the device type's
// areas, the flash segments and the checks before a download.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "firmware/intel_hex.h"
#include "firmware/intel_hex_builder.h"
#include "firmware/user_program_hex.h"

namespace {

using testfw::hexRecord;
using testfw::HexText;

struct Converted {
  firmware::HexConversion result;
  QByteArray image;
};

Converted convert(const QByteArray& text, const firmware::HexRules& rules) {
  Converted c{{}, firmware::blankSegmentImage()};
  c.result = firmware::convertIntelHexText(text, c.image, rules);
  return c;
}

QByteArray withEnd(const QByteArray& line) { return line + "\r\n" + testfw::endRecord() + "\r\n"; }

// One line against both variants: whether each takes it, and the error
// number of a refusal the program reports as a run-time error.
TEST(IntelHex, LinesAgainstBothVariants) {
  const QByteArray good = hexRecord(0, 0x0010, "\x01\x02\x03\x04");
  struct Case {
    const char* what;
    QByteArray text;
    bool firmware, userProgram;
    int errorNumber;  // of a refusal; the firmware's length check refuses plainly first
  };
  const Case cases[] = {
      {"a data record", withEnd(good), true, true, 0},
      {"one character too many", withEnd(good + "0"), false, true, 0},
      // The checksum field is cut: the user program's reading of it fails too.
      {"one character too few", withEnd(good.left(good.size() - 1)), false, false, 13},
      {"seventeen bytes: 45 characters", withEnd(hexRecord(0, 0, QByteArray(17, 'a'))), true, false, 0},
      {"sixteen bytes: 43 characters", withEnd(hexRecord(0, 0, QByteArray(16, 'a'))), true, true, 0},
      {"an extended linear address record", withEnd(hexRecord(4, 0, "\x00\x01")), false, false, 0},
      {"a start linear address record", withEnd(hexRecord(5, 0, "\x00\x00\x00\x00")), false, false, 0},
      {"a start segment address record", withEnd(hexRecord(3, 0, "\x00\x00\x00\x00")), true, true, 0},
      {"a wrong checksum", withEnd(hexRecord(0, 0x10, "\x01\x02", 1)), false, false, 0},
      {"no colon", withEnd(good.mid(1).prepend(';')), false, false, 0},
      {"a blank line", withEnd(good).prepend("\r\n"), false, false, 0},
      {"no end record", good + "\r\n", false, false, 62},
      {"a digit that is not hexadecimal", withEnd(QByteArray(good).replace(9, 1, "G")), false, false, 13},
      {"data past the window", withEnd(hexRecord(0, 0xFFF8, QByteArray(16, 'b'))), false, false, 9},
  };
  for (const Case& c : cases) {
    const Converted f = convert(c.text, firmware::firmwareHexRules());
    const Converted u = convert(c.text, firmware::userProgramHexRules());
    EXPECT_EQ(f.result.ok(), c.firmware) << c.what;
    EXPECT_EQ(u.result.ok(), c.userProgram) << c.what;
    const bool lengthFirst = c.text.startsWith(good.left(good.size() - 1) + "\r\n");
    if (!c.firmware) {
      EXPECT_EQ(f.result.errorNumber, lengthFirst ? 0 : c.errorNumber) << c.what;
    }
    if (!c.userProgram) {
      EXPECT_EQ(u.result.errorNumber, c.errorNumber) << c.what;
    }
  }
  const Converted f = convert(withEnd(good), firmware::firmwareHexRules());
  EXPECT_EQ(f.result.segment, 0);
  EXPECT_EQ(f.result.size, 0x14);
  EXPECT_EQ(f.image.mid(0x10, 4), QByteArray("\x01\x02\x03\x04"));
  EXPECT_EQ(static_cast<quint8>(f.image[0x0F]), 0xFF);
  EXPECT_EQ(static_cast<quint8>(f.image[0x14]), 0xFF);
}

// A later extended segment address record moves the firmware's records after
// it by its distance from the first one, up or down (those below the window
// are passed over); a user program takes every record at its own address.
TEST(IntelHex, SegmentRecordsMoveOnlyFirmwareData) {
  const QByteArray text = HexText()
                              .segment(0xF000)
                              .add(hexRecord(0, 0x0000, "\x11"))
                              .segment(0xF010)
                              .add(hexRecord(0, 0x0002, "\x22"))
                              .segment(0xEFF0)
                              .add(hexRecord(0, 0x0080, "\x33"))
                              .add(hexRecord(0, 0x0204, "\x44"))
                              .segment(0xF800)
                              .add(hexRecord(0, 0x8001, "\x55"))
                              .end()
                              .text();
  const Converted f = convert(text, firmware::firmwareHexRules());
  ASSERT_TRUE(f.result.ok());
  EXPECT_EQ(f.result.segment, 0xF000);
  EXPECT_EQ(f.image[0x0000], '\x11');
  EXPECT_EQ(f.image[0x0102], '\x22');
  EXPECT_EQ(f.image[0x0104], '\x44');
  // Segment 0xF800 moves the last record past the window: passed over.
  EXPECT_EQ(f.image.count('\x33') + f.image.count('\x55'), 0);
  EXPECT_EQ(f.result.size, 0x0105);
  const Converted u = convert(text, firmware::userProgramHexRules());
  ASSERT_TRUE(u.result.ok());
  EXPECT_EQ(u.result.segment, 0xF000);
  EXPECT_EQ(u.image[0x0002], '\x22');
  EXPECT_EQ(u.image[0x0080], '\x33');
  EXPECT_EQ(u.image[0x0204], '\x44');
  EXPECT_EQ(u.result.size, 0x8002);
}

// The size is the largest end of any record, also when the records come out
// of order; a file without data records has size 0.
TEST(IntelHex, SizeIsTheLargestEnd) {
  const QByteArray outOfOrder =
      HexText().segment(0xA000).data({{0x1000, testfw::countingBytes(32)}}).add(hexRecord(0, 0, "\x01\x02")).end().text();
  for (const firmware::HexRules& rules : {firmware::firmwareHexRules(), firmware::userProgramHexRules()}) {
    const Converted c = convert(outOfOrder, rules);
    ASSERT_TRUE(c.result.ok());
    EXPECT_EQ(c.result.size, 0x1020);
    EXPECT_EQ(c.result.segment, 0xA000);
    const Converted empty = convert(HexText().end().text(), rules);
    EXPECT_TRUE(empty.result.ok());
    EXPECT_EQ(empty.result.size, 0);
    EXPECT_EQ(empty.result.segment, 0);
  }
  QByteArray image = firmware::blankSegmentImage();
  EXPECT_EQ(firmware::convertIntelHex(QStringLiteral("/nonexistent/x.hex"), image, firmware::firmwareHexRules()).errorNumber, 53);
}

// The names of an image list: the part after the last "\" or "/", found in
// the list's folder whatever its case; a name that would leave the folder
// has no file.
TEST(IntelHex, ImageListNames) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  for (const char* f : {"MAIN.HEX", "boot.hex", "Io.Hex"}) ASSERT_TRUE(testfw::writeText(d.filePath(QLatin1String(f)), "x"));
  const QString list = d.filePath(QStringLiteral("image.lst"));
  ASSERT_TRUE(testfw::writeText(list, "C:\\build\\out\\main.hex\r\n\r\n   \r\n/home/x/BOOT.HEX\r\nio.hex\r\n..\r\n"
                                      "sub\\..\r\nmissing.hex"));
  const auto entries = firmware::readImageList(list);
  ASSERT_TRUE(entries.has_value());
  const std::pair<const char*, const char*> expected[] = {{"main.hex", "MAIN.HEX"}, {"BOOT.HEX", "boot.hex"},
                                                          {"io.hex", "Io.Hex"},     {"..", ""},
                                                          {"..", ""},               {"missing.hex", "missing.hex"}};
  ASSERT_EQ(entries->size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(entries->at(i).name, QLatin1String(expected[i].first)) << i;
    const QString want = *expected[i].second ? d.filePath(QLatin1String(expected[i].second)) : QString();
    EXPECT_EQ(entries->at(i).path, want) << i;
  }
  EXPECT_FALSE(firmware::readImageList(d.filePath(QStringLiteral("none.lst"))).has_value());
  EXPECT_EQ(firmware::segmentListLine(QStringLiteral("MAIN.HEX"), 0xF000, 0x1A2B),
            QStringLiteral("        MAIN.HEX   Segment: 0xF000   Size: 0x1A2B\r\n"));
  EXPECT_EQ(firmware::segmentListLine(QStringLiteral("A_VERY_LONG_NAME.HEX"), -1, 0),
            QStringLiteral("A_VERY_LONG_NAME.HEX   Segment: 0xFFFFFFFF   Size: 0x0\r\n"));
}

// --- user program files ------------------------------------------------------------------------

QByteArray programHeader(const QByteArray& marker, int codeSegments, int dataStart, int dataSegments, int slot,
                         const QByteArray& title) {
  QByteArray h(64, '\0');
  h.replace(0, 16, marker.leftJustified(16, ' ', true));
  h[16] = static_cast<char>(codeSegments);
  h[17] = static_cast<char>(dataStart);
  h[18] = static_cast<char>(dataSegments);
  h[19] = static_cast<char>(slot);
  h.replace(32, 32, title.leftJustified(32, ' ', true));
  return h;
}

QString writeProgram(const QTemporaryDir& dir, const QByteArray& header, int loadSegment, int bodyBytes = 100) {
  const QString p = QDir(dir.path()).filePath(QStringLiteral("prog.H00"));
  const QByteArray text =
      HexText().segment(loadSegment).data({{0, header}, {64, testfw::countingBytes(bodyBytes)}}).end().text();
  return testfw::writeText(p, text) ? p : QString();
}

TEST(UserProgramFile, MarkerPanelAndDeviceType) {
  QTemporaryDir dir;
  struct Marker {
    QByteArray marker;
    bool accepted;
  };
  const Marker markers[] = {{"ALLOCATED LOAD  ", true}, {"allocated Load  ", true},       {QByteArray(16, ' '), true},
                            {"ALLOCATED LOADXX", false}, {"ALLOCATED LOAD", true /* padded with blanks */},
                            {"NOT A PROGRAM   ", false}};
  for (const Marker& m : markers) {
    const QString p = writeProgram(dir, programHeader(m.marker, 2, 5, 1, 4, "PUMP CONTROL"), 0xA400);
    EXPECT_EQ(firmware::readUserProgramFile(p).userProgram, m.accepted) << m.marker.constData();
  }
  const firmware::UserProgramFile f = firmware::readUserProgramFile(writeProgram(dir, programHeader("ALLOCATED LOAD  ", 2, 5, 1, 4, "PUMP CONTROL"), 0xA400));
  ASSERT_TRUE(f.userProgram);
  EXPECT_EQ(f.panel.title, QStringLiteral("PUMP CONTROL").leftJustified(32, QLatin1Char(' ')));
  EXPECT_EQ(f.panel.type, QStringLiteral("USER1"));
  EXPECT_EQ(f.panel.size, QStringLiteral("0xA4"));
  EXPECT_EQ(f.panel.codeStart, QStringLiteral("9"));
  EXPECT_EQ(f.panel.codeSegments, QStringLiteral("2"));
  EXPECT_EQ(f.panel.dataStart, QStringLiteral("5"));
  EXPECT_EQ(f.panel.dataSegments, QStringLiteral("1"));
  // A load segment that is no segment of the map leaves the code start empty; a slot above 7 has no name.
  const firmware::UserProgramFile odd = firmware::readUserProgramFile(writeProgram(dir, programHeader("ALLOCATED LOAD  ", 1, 5, 1, 9, "X"), 0xA100));
  EXPECT_TRUE(odd.panel.codeStart.isEmpty());
  EXPECT_TRUE(odd.panel.type.isEmpty());
  // An unreadable file leaves the image erased: no user program file.
  EXPECT_FALSE(firmware::readUserProgramFile(QDir(dir.path()).filePath(QStringLiteral("none.H00"))).userProgram);

  struct Area {
    qint16 type;
    const char* code;
    const char* data;
    bool valid;
  };
  const Area areas[] = {{2, "3", "5", true},   {2, "3", "9", false},  {2, "19", "0", true}, {2, "20", "7", false},
                        {16, "", "7", true},   {3, "20", "9", true},  {3, "5", "9", false}, {18, "23", "15", true},
                        {18, "8", "16", false}, {3, "", "8", false}};
  for (const Area& a : areas) {
    firmware::UserProgramPanel panel;
    panel.codeStart = QLatin1String(a.code);
    panel.dataStart = QLatin1String(a.data);
    EXPECT_EQ(firmware::IsValidForDeviceType(a.type, panel), a.valid) << a.type << " " << a.code << " " << a.data;
  }
  const std::tuple<qint16, qint64, bool> flash[] = {{2, 0x9FFF, false}, {2, 0xA000, true},  {16, 0xCFFF, true},
                                                    {2, 0xD000, false}, {3, 0xBFFF, false}, {3, 0xC000, true},
                                                    {18, 0xDFFF, true}, {18, 0xE000, false}};
  for (const auto& [type, segment, expected] : flash) EXPECT_EQ(firmware::IsFlashSegment(type, segment), expected) << type << " " << segment;
  const std::pair<int, int> slotCases[] = {{0, 5}, {1, 6}, {2, 3}, {3, 2}, {4, 7}, {7, 7}, {9, 7}};
  for (const auto& [slot, parameter] : slotCases) EXPECT_EQ(firmware::userProgramSlotParameter(slot), parameter) << slot;
}

userprog::UserProgramEntry installed(int start, int code, int dataStart, int data, const QByteArray& name) {
  userprog::UserProgramEntry e;
  e.startSegment = static_cast<std::uint8_t>(start);
  e.codeSegments = static_cast<std::uint8_t>(code);
  e.dataStart = static_cast<std::uint8_t>(dataStart);
  e.dataSegments = static_cast<std::uint8_t>(data);
  e.name = name.leftJustified(32, ' ');
  return e;
}

TEST(UserProgramFile, ChecksBeforeADownload) {
  const QString title = QStringLiteral("PUMP CONTROL").leftJustified(32, QLatin1Char(' '));
  auto panel = [](const QString& t, const char* code, const char* codeCount, const char* data, const char* dataCount) {
    return firmware::UserProgramPanel{t, QStringLiteral("USER1"), QStringLiteral("0x100"), QLatin1String(code),
                                      QLatin1String(codeCount), QLatin1String(data), QLatin1String(dataCount)};
  };
  // Code segments 8 and 9 and data segment 2 in use by another program.
  const std::vector<userprog::UserProgramEntry> others = {installed(8, 2, 2, 1, "TANK LEVELS")};
  const auto inUse = userprog::segmentsInUse(others);
  const QString crlf = QStringLiteral("\r\n");
  struct Case {
    const char* what;
    firmware::UserProgramPanel panel;
    firmware::DownloadCheck::Kind kind;
    QString text;
  };
  const Case cases[] = {
      {"both areas taken", panel(title, "8", "3", "1", "2"), firmware::DownloadCheck::Conflict,
       QStringLiteral("Memory Conflict. ") + crlf + QStringLiteral("Code Segment(s) 8, 9 and Data Segment(s) 2 needed by \"") +
           title + QStringLiteral("\"") + crlf + QStringLiteral("is(are) currently in use by another User Program.")},
      {"code only", panel(title, "9", "1", "0", "1"), firmware::DownloadCheck::Conflict,
       QStringLiteral("Memory Conflict. ") + crlf + QStringLiteral("Code Segment(s) 9  needed by \"") + title +
           QStringLiteral("\"") + crlf + QStringLiteral("is(are) currently in use by another User Program.")},
      {"data only", panel(title, "12", "1", "2", "1"), firmware::DownloadCheck::Conflict,
       QStringLiteral("Memory Conflict. ") + crlf + QStringLiteral("Data Segment(s) 2  needed by \"") + title +
           QStringLiteral("\"") + crlf + QStringLiteral("is(are) currently in use by another User Program.")},
      {"no segments counted", panel(title, "8", "0", "2", "0"), firmware::DownloadCheck::Confirm,
       QStringLiteral("Download \"") + title + QStringLiteral("\" ?")},
      {"a blank title", panel(QString(32, QLatin1Char(' ')), "8", "2", "2", "1"), firmware::DownloadCheck::Confirm,
       QStringLiteral("Download \"") + QString(32, QLatin1Char(' ')) + QStringLiteral("\" ?")},
      {"no code start", panel(title, "", "1", "2", "1"), firmware::DownloadCheck::Error, QStringLiteral("Type mismatch")},
      {"the same program", panel(QStringLiteral("TANK LEVELS").leftJustified(32, QLatin1Char(' ')), "8", "2", "2", "1"),
       firmware::DownloadCheck::Overwrite,
       QStringLiteral("Overwrite \"") + QStringLiteral("TANK LEVELS").leftJustified(32, QLatin1Char(' ')) + QStringLiteral("\"") +
           crlf + QStringLiteral("with \"") + QStringLiteral("TANK LEVELS").leftJustified(32, QLatin1Char(' ')) +
           QStringLiteral("\" ?")},
      // The same name in other segments is another program: its segments conflict.
      {"the same name elsewhere", panel(QStringLiteral("TANK LEVELS").leftJustified(32, QLatin1Char(' ')), "9", "1", "3", "1"),
       firmware::DownloadCheck::Conflict,
       QStringLiteral("Memory Conflict. ") + crlf + QStringLiteral("Code Segment(s) 9  needed by \"") +
           QStringLiteral("TANK LEVELS").leftJustified(32, QLatin1Char(' ')) + QStringLiteral("\"") + crlf +
           QStringLiteral("is(are) currently in use by another User Program.")},
      // Segments past the 24 are not looked up.
      {"past the map", panel(title, "22", "5", "3", "1"), firmware::DownloadCheck::Confirm,
       QStringLiteral("Download \"") + title + QStringLiteral("\" ?")},
  };
  for (const Case& c : cases) {
    const firmware::DownloadCheck check = firmware::checkDownload(c.panel, others, inUse, false);
    EXPECT_EQ(check.kind, c.kind) << c.what;
    EXPECT_EQ(check.text, c.text) << c.what << ": " << check.text.toStdString();
  }
  EXPECT_EQ(firmware::checkDownload(panel(title, "12", "1", "3", "1"), others, inUse, true).text,
            QStringLiteral("Download & Start \"") + title + QStringLiteral("\" ?"));
  // Of two matching programs the first in list order is offered.
  const std::vector<userprog::UserProgramEntry> twins = {installed(10, 1, 3, 1, "A"), installed(10, 1, 3, 1, "A")};
  const firmware::DownloadCheck twin =
      firmware::checkDownload(panel(QStringLiteral("A").leftJustified(32, QLatin1Char(' ')), "10", "1", "3", "1"), twins,
                              userprog::segmentsInUse(twins), false);
  EXPECT_EQ(twin.kind, firmware::DownloadCheck::Overwrite);
  EXPECT_EQ(twin.entry, 0);
}

// The owner bytes' walk: a new owner byte with a non-zero low nibble and bit
// 0x20 clear starts a program; neighbours with the same byte belong to it.
TEST(UserProgramAllocation, OwnerBytesStartPrograms) {
  std::array<std::uint8_t, userprog::kSegments> owners{};
  owners[0] = 0x31;  // data (bit 0x20)
  owners[8] = owners[9] = 0x11;
  owners[10] = 0x12;
  owners[11] = 0x10;  // low nibble 0
  owners[12] = 0x12;  // the same byte again after another: a new start
  owners[23] = 0x05;
  EXPECT_EQ(userprog::programStarts(owners), (std::vector<int>{8, 10, 12, 23}));
  // Counts past the 24 segments are cut at the map's end.
  userprog::UserProgramEntry e = installed(22, 5, 23, 4, "X");
  EXPECT_EQ(e.codeSegmentList(), (std::vector<int>{22, 23}));
  EXPECT_EQ(e.dataSegmentList(), (std::vector<int>{23}));
  const std::pair<int, quint16> numbers[] = {{0, 0x6000}, {7, 0x7C00}, {8, 0xA000}, {23, 0xDC00}};
  for (const auto& [segment, number] : numbers) {
    EXPECT_EQ(userprog::segmentNumber(segment), number);
    EXPECT_EQ(userprog::segmentOfNumber(number), segment);
  }
  EXPECT_EQ(userprog::segmentOfNumber(0x6100), -1);
}

}  // namespace
