// The access point's net.cfg as bytes: the records at their offsets, the
// fields that do not fit, the round trip, the files that do not add up, and
// what a parsed file puts into a design.
#include <gtest/gtest.h>

#include "rtunet/rtu_net_cfg_file.h"

#include <functional>

namespace {

using rtunet::NetCfgImage;

// Encodes a small image into net.cfg bytes, compares them with hex literals, decodes them again
// and applies images to a design. sample() supplies the image most tests start from, and its
// records fix the offsets used throughout: header 0, export 20, import 38, device 52, program 565,
// user points 603 and 629. Numbers are little-endian, so 40000, which is 0x9C40, appears as 409c.
// The refusal tests spoil good bytes for decodeNetCfg or a good image for applyNetCfg, and check
// that the target of either call is left as it was.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A design's image with one device that runs one program of two user point types.
NetCfgImage sample() {
  NetCfgImage image;
  image.header.NetworkId = 7;
  image.header.NextDataId = 12;
  rtunet::NetCfgExport e;
  e.RtuSrc = 2;
  e.ExpLogical = 3;
  // Above 32767 on purpose: it fits the file's 16 bits only as an unsigned number and would come
  // back negative if read as signed.
  e.DataId = 40000;
  e.TagText = QStringLiteral("FLOW");
  e.IoTlp = {98, 1, 43};
  e.Downloaded = true;
  image.exports.push_back(e);
  rtunet::NetCfgImport m;
  // Counts from 1, so it names exports[0] of the image.
  m.ExportId = 1;
  m.RtuDst = 3;
  m.ImpLogical = 2;
  m.DataId = 40000;
  m.FaultValue = 1.5f;
  m.FaultEnabled = true;
  m.Modified = true;
  image.imports.push_back(m);
  rtunet::NetCfgDevice d;
  d.DeviceId = 2;
  // The configuration counts up and the position down, so a block written or read one byte off
  // differs at once, which a constant fill would hide.
  for (int i = 0; i < rtunet::kNetCfgConfigBytes; ++i) d.Config.append(static_cast<char>(i));
  for (int i = 0; i < rtunet::kNetCfgPositionBytes; ++i) d.Position.append(static_cast<char>(255 - i));
  d.FirmwareVersion = QStringLiteral("3.7");
  d.Initialized = true;
  // Has an exact float value, so the round trip can be compared with ==.
  d.Left = 1200.5f;
  d.Top = 300;
  rtunet::NetCfgProgram p;
  p.ProgramNumber = 1;
  p.ProgramName = QStringLiteral("GASFLOW");
  p.ProgramVersion = QStringLiteral("2.01");
  p.ProgramDate = 1000000000;
  // The last number is the count of parameters. The second description holds a letter beyond
  // ASCII, which must take one byte in the file for the 20-byte field to keep its width.
  p.Points = {{180, QStringLiteral("Gas Flow"), 0, 40}, {181, QStringLiteral("Tank Level Ü"), 0, 12}};
  d.Programs.push_back(p);
  image.devices.push_back(d);
  return image;
}

TEST(NetCfgFile, AnEmptyDesignIsItsHeaderAlone) {
  NetCfgImage image;
  image.header.NetworkId = 7;
  image.header.NextDataId = 300;
  const QByteArray bytes = rtunet::encodeNetCfg(image, 0x12345678);
  // Network ID, format 1, size 20, the time stamp at offset 6, the next data ID, three zero counts.
  EXPECT_EQ(bytes, hex("0701" "14000000" "78563412" "2c010000" "0000" "0000" "0000"));
  // Reads the header alone, without decoding the records that may follow it.
  const std::optional<rtunet::NetCfgHeader> h = rtunet::netCfgHeader(bytes);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->NetworkId, 7);
  EXPECT_EQ(h->TimeStamp, 0x12345678);
}

// The time stamp is unsigned: a stamp past 2038 is written and read as it is.
TEST(NetCfgFile, ATimeStampFrom2038OnKeepsItsValue) {
  NetCfgImage image;
  image.header.NetworkId = 7;
  // 0x80000000 is the first value a signed 32-bit number cannot hold and 0xFFFFFFFF the last that
  // an unsigned one can.
  for (const qint64 stamp : {qint64(0x80000000LL), qint64(0xFFFFFFFFLL)}) {
    QStringList faults;
    const QByteArray bytes = rtunet::encodeNetCfg(image, stamp, &faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(" | ")).toStdString();
    const std::optional<rtunet::NetCfgHeader> h = rtunet::netCfgHeader(bytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->TimeStamp, stamp);
  }
}

TEST(NetCfgFile, RecordsLieAtTheirOffsets) {
  const NetCfgImage image = sample();
  QStringList faults;
  const QByteArray bytes = rtunet::encodeNetCfg(image, 5, &faults);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  // Header, export, import, device, program and two user points: 655 bytes, which is the 0x28F
  // found in the size field.
  const qint64 size = 20 + 18 + 14 + 513 + 38 + 2 * 26;
  ASSERT_EQ(bytes.size(), size);
  EXPECT_EQ(rtunet::netCfgSize(image), size);
  EXPECT_EQ(bytes.mid(2, 4), hex("8f020000"));          // the size, written when the whole is known
  EXPECT_EQ(bytes.mid(14, 6), hex("0100" "0100" "0100"));  // one device, one export, one import
  // The export: device, entry, data ID 40000 as its 16 bits, the tag padded, the point, Downloaded.
  EXPECT_EQ(bytes.mid(20, 18), hex("0203" "409c") + QByteArray("FLOW      ") + hex("62012b" "02"));
  // The import: export 1, device 3, entry 2, the data ID, 1.5, no forward point, Modified and FaultEnable.
  EXPECT_EQ(bytes.mid(38, 14), hex("0100" "03" "02" "409c" "0000c03f" "000000" "0c"));
  const QByteArray device = bytes.mid(52, 513);
  EXPECT_EQ(static_cast<quint8>(device[0]), 2);
  EXPECT_EQ(device.mid(1, 255), image.devices[0].Config);
  EXPECT_EQ(device.mid(256, 240), image.devices[0].Position);
  // The tail: the firmware padded to 5, Initialized -1, Left, Top, one program.
  EXPECT_EQ(device.mid(496, 17), QByteArray("3.7  ") + hex("ffff" "00109644" "00009643" "0100"));
  const QByteArray program = bytes.mid(52 + 513, 38);
  // Number 1, the name padded to 20 and the version to 12, then the date 1000000000, which is
  // 0x3B9ACA00, in 4 bytes and the point count in 1: 38 bytes.
  EXPECT_EQ(program, hex("01") + QByteArray("GASFLOW             ") + QByteArray("2.01        ") + hex("00ca9a3b" "02"));
  // The second user point's description in the ANSI code page.
  EXPECT_EQ(bytes.mid(52 + 513 + 38 + 26, 26),
            hex("b5") + QByteArray("Tank Level ") + hex("dc") + QByteArray("        ") + hex("00000000" "0c"));
}

TEST(NetCfgFile, WhatWasWrittenReadsBack) {
  const NetCfgImage image = sample();
  NetCfgImage back;
  QString error;
  ASSERT_TRUE(rtunet::decodeNetCfg(rtunet::encodeNetCfg(image, 99), back, &error)) << error.toStdString();
  EXPECT_EQ(back.header.TimeStamp, 99);
  EXPECT_EQ(back.header.NextDataId, 12);
  ASSERT_EQ(back.exports.size(), 1u);
  EXPECT_EQ(back.exports[0].DataId, 40000) << "a data ID above 32767 is itself again";
  EXPECT_EQ(back.exports[0].TagText, QStringLiteral("FLOW"));
  EXPECT_TRUE(back.exports[0].Downloaded);
  EXPECT_FALSE(back.exports[0].Modified);
  ASSERT_EQ(back.imports.size(), 1u);
  EXPECT_EQ(back.imports[0].FaultValue, 1.5f);
  EXPECT_TRUE(back.imports[0].FaultEnabled);
  ASSERT_EQ(back.devices.size(), 1u);
  const rtunet::NetCfgDevice& d = back.devices[0];
  EXPECT_EQ(d.Config, image.devices[0].Config);
  EXPECT_EQ(d.Position, image.devices[0].Position);
  // Differs from the tag and the program name, which come back without their padding.
  EXPECT_EQ(d.FirmwareVersion, QStringLiteral("3.7  ")) << "the firmware keeps its spaces";
  EXPECT_TRUE(d.Initialized);
  EXPECT_EQ(d.Left, 1200.5f);
  ASSERT_EQ(d.Programs.size(), 1u);
  EXPECT_EQ(d.Programs[0].ProgramName, QStringLiteral("GASFLOW"));
  EXPECT_EQ(d.Programs[0].ProgramDate, 1000000000);
  ASSERT_EQ(d.Programs[0].Points.size(), 2u);
  EXPECT_EQ(d.Programs[0].Points[1].Description, QStringLiteral("Tank Level Ü"));
  EXPECT_EQ(d.Programs[0].Points[1].NumberOfParameters, 12);
}

TEST(NetCfgFile, AValueThatDoesNotFitIsWrittenAsZeroAndNamed) {
  NetCfgImage image = sample();
  image.exports[0].RtuSrc = 300;
  image.exports[0].DataId = 70000;
  image.exports[0].TagText = QStringLiteral("TWELVE CHARS");
  image.devices[0].Config.truncate(10);
  QStringList faults;
  const QByteArray bytes = rtunet::encodeNetCfg(image, 0, &faults);
  // The three are the device 300, too large for a byte, the data ID 70000, too large for 16 bits,
  // and the short configuration. The tag of 12 characters is cut to 10 without being named.
  EXPECT_EQ(faults.size(), 3) << faults.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(bytes.mid(20, 14), hex("0003" "0000") + QByteArray("TWELVE CHA"));
  // The configuration starts at 53, after the device number, and its 10 remaining bytes end at 62;
  // the other 255 - 10 = 245 must be filled so that the position block keeps its place.
  EXPECT_EQ(bytes.mid(52 + 11, 245), QByteArray(245, '\0')) << "the missing configuration bytes are 0";
  EXPECT_EQ(bytes.size(), rtunet::netCfgSize(image));
}

// A file that does not add up is refused whole, before anything is taken.
TEST(NetCfgFile, AFileThatDoesNotAddUpIsRefused) {
  const QByteArray good = rtunet::encodeNetCfg(sample(), 1);
  // Rewrites the size field at offset 2, so that a file with bytes added still passes the size
  // check and has to be caught by the walk through its records.
  const auto withSize = [](QByteArray b, qint32 size) {
    for (int i = 0; i < 4; ++i) b[2 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return b;
  };
  const auto withWord = [](QByteArray b, int at, quint16 v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
    return b;
  };
  struct Case {
    const char* what;
    QByteArray bytes;
    // True where the error must be the size mismatch text; the other cases only need some error
    // text.
    bool sizeMessage;
  };
  // The program count is the last 2 bytes of the device record, at 563, and the point count is the
  // last byte of the program record, at 602.
  const qint64 programCountAt = 20 + 18 + 14 + 496 + 15;
  const qint64 pointCountAt = 20 + 18 + 14 + 513 + 37;
  // The header's counts lie at 14 for devices, 16 for exports and 18 for imports. 0xFFFF as an
  // import count stands for -1, so it has to be refused as negative and not only as too large.
  const Case cases[] = {
      {"one byte short", good.left(good.size() - 1), true},
      {"one byte long", good + QByteArray(1, '\0'), true},
      {"shorter than a header", good.left(12), true},
      {"no bytes", QByteArray(), true},
      {"an export count beyond the bytes", withWord(good, 16, 2000), false},
      {"a device count beyond the bytes", withWord(good, 14, 3), false},
      {"a negative import count", withWord(good, 18, 0xFFFF), false},
      {"a program count beyond the bytes", withWord(good, programCountAt, 900), false},
      {"a point count beyond the bytes", [&] {
         QByteArray b = good;
         b[pointCountAt] = static_cast<char>(200);
         return b;
       }(), false},
      {"bytes after the last record", withSize(good + QByteArray(26, '\0'), static_cast<qint32>(good.size() + 26)),
       false},
  };
  for (const Case& c : cases) {
    // The target starts out filled, with network ID 99 where the bytes say 7, so a decoder that
    // stored the header before it found the fault would be noticed.
    NetCfgImage image = sample();
    image.header.NetworkId = 99;
    QString error;
    EXPECT_FALSE(rtunet::decodeNetCfg(c.bytes, image, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    if (c.sizeMessage) {
      EXPECT_EQ(error, rtunet::netCfgSizeMismatchText()) << c.what;
    }
    EXPECT_EQ(image.header.NetworkId, 99) << c.what << ": the image stays as it was";
    EXPECT_EQ(image.devices.size(), 1u) << c.what;
  }
}

class NetCfgApply : public ::testing::Test {
 protected:
  void SetUp() override {
    design.mNetworkId = 7;
    design.resetDesign(4, 4);
    // Every device starts with known bytes, so a test can tell one that was overwritten, one that
    // was cleared and one that was left alone.
    for (rtunet::RtuNetDeviceRecord& d : design.mDevices) {
      d.ConfigBytes = QByteArray(255, 'c');
      d.PositionBytes = QByteArray(240, 'p');
    }
    // Lands at index 1 after the unused element 0; "1,1,1" shows later whether the design's own
    // export survived.
    rtunet::RtuNetExportRecord e;
    e.RtuSrc = 1;
    e.IoTlp = QStringLiteral("1,1,1");
    design.mExports.push_back(e);
    design.mImports.push_back({});
  }
  rtunet::RtuNetDesign design;
};

TEST_F(NetCfgApply, TheFileRestoresExportsImportsAndDevices) {
  NetCfgImage image = sample();
  rtunet::NetCfgExport none;
  none.RtuSrc = 3;
  // Exports 1 and 2 of the file replace the design's single one, so the count becomes 2 and
  // "1,1,1" is gone.
  image.exports.push_back(none);  // an exported point of 0, 0, 0
  rtunet::NetCfgImport removed;
  removed.ExportId = 1;
  removed.Removed = true;
  image.imports.push_back(removed);
  QString error;
  ASSERT_TRUE(rtunet::applyNetCfg(image, design, &error)) << error.toStdString();
  ASSERT_EQ(design.exportCount(), 2);
  EXPECT_EQ(design.mExports[1].IoTlp, QStringLiteral("98,1,43"));
  EXPECT_EQ(design.mExports[2].IoTlp, QStringLiteral("0,0,0"));
  // Both imports name export 1, but the count is built from those not removed.
  EXPECT_EQ(design.mExports[1].NumImports, 1) << "the removed import does not count";
  ASSERT_EQ(design.importCount(), 2);
  const rtunet::RtuNetImportRecord& m = design.mImports[1];
  // The file's import record holds neither the source, the source's entry, the point nor the tag;
  // all four are taken from export 1, which ExportId names.
  EXPECT_EQ(m.RtuSrc, 2);
  EXPECT_EQ(m.ExpLogical, 3);
  EXPECT_EQ(m.IoTlp, QStringLiteral("98,1,43"));
  EXPECT_EQ(m.ImpTag, QStringLiteral("FLOW"));
  EXPECT_EQ(m.DataId, 40000);
  EXPECT_EQ(m.ForwardTlp, QString()) << "a forward point of 0, 0, 0 is none";
  EXPECT_EQ(m.FaultEnable, 1);
  // A removed import keeps its index with Status -1, so the imports after it would not change
  // their numbers.
  EXPECT_EQ(design.mImports[2].Status, -1);
  EXPECT_EQ(design.mDevices[2].ConfigBytes, image.devices[0].Config);
  EXPECT_EQ(design.mDevices[2].FirmwareVersion, QStringLiteral("3.7"));
  EXPECT_TRUE(design.mDevices[3].ConfigBytes.isEmpty()) << "a device the file does not hold was never read";
}

TEST_F(NetCfgApply, NoExportsInTheFileLeaveTheDesignsAsTheyWere) {
  NetCfgImage image;
  image.header.NetworkId = 7;
  // Succeeds, yet an image without exports does not empty the design's lists: both the export and
  // the import from SetUp stay.
  ASSERT_TRUE(rtunet::applyNetCfg(image, design));
  EXPECT_EQ(design.exportCount(), 1);
  EXPECT_EQ(design.mExports[1].IoTlp, QStringLiteral("1,1,1"));
  EXPECT_EQ(design.importCount(), 1);
}

TEST_F(NetCfgApply, ANumberOutsideTheNetworkChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(NetCfgImage&)> spoil;
  };
  const Case cases[] = {
      {"a device beyond the list", [](NetCfgImage& i) { i.devices[0].DeviceId = 9; }},
      {"device 0", [](NetCfgImage& i) { i.devices[0].DeviceId = 0; }},
      {"an export of a device beyond the list", [](NetCfgImage& i) { i.exports[0].RtuSrc = 200; }},
      {"an import of an export the file lacks", [](NetCfgImage& i) { i.imports[0].ExportId = 5; }},
      {"an import into a device beyond the list", [](NetCfgImage& i) { i.imports[0].RtuDst = 40; }},
  };
  for (const Case& c : cases) {
    NetCfgImage image = sample();
    // Each case breaks one number of an otherwise good image. The sample has a single export, so
    // ExportId 5 names nothing, and device numbers start at 1.
    c.spoil(image);
    rtunet::RtuNetDesign before = design;
    QString error;
    EXPECT_FALSE(rtunet::applyNetCfg(image, design, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    EXPECT_EQ(design.exportCount(), before.exportCount()) << c.what;
    EXPECT_EQ(design.mExports[1].IoTlp, QStringLiteral("1,1,1")) << c.what;
    // Device 3 is not in the file, so a successful apply would have emptied its bytes; finding
    // them intact shows that the check came before the first change.
    EXPECT_EQ(design.mDevices[3].ConfigBytes, before.mDevices[3].ConfigBytes) << c.what;
  }
}

TEST(NetCfgFile, ProgramDates) {
  // 1000000000 seconds is this moment in UTC, so the conversion must not shift by the local time
  // zone, or the result would vary between machines.
  EXPECT_EQ(rtunet::netCfgDateSeconds(QStringLiteral("09/09/2001 01:46:40")), 1000000000);
  EXPECT_EQ(rtunet::netCfgDateText(1000000000), QStringLiteral("09/09/2001 01:46:40"));
  EXPECT_EQ(rtunet::netCfgDateSeconds(QStringLiteral("not a date")), std::nullopt);
  // Month 13 and day 45 have the right shape but are no date; nullopt keeps them apart from a real
  // value of 0 seconds.
  EXPECT_EQ(rtunet::netCfgDateSeconds(QStringLiteral("13/45/2001 00:00:00")), std::nullopt);
}

}  // namespace
