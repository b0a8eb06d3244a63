// The field writer: each data type name against the bytes it writes, the
// zero field of a value that does not convert, positions and gaps, and the
// export committed whole beside its target.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "converters/core/failure.h"
#include "converters/core/field_writer.h"

namespace {

// fromHex skips any character that is not a hex digit, so a mistyped table row gives shorter
// expected bytes and fails in the comparison instead of stopping here.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// The width asked for and the distance moved are kept apart because they can differ: "x" as UINT8
// with length 4 leaves four zero bytes, yet the position moves by 1, the size of the type.
struct FieldCase {
  const char* value;
  const char* type;
  qint32 length;
  const char* bytes;  // hexadecimal, from position 1
  qint32 advance;
};

class WriteFieldTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(WriteFieldTable, WritesTheTypesBytes) {
  const FieldCase& c = GetParam();
  conv::ExportFile file;
  qint32 position = 1;
  // The position counts from 1 and goes in by reference; the call moves it to where the next field
  // starts, which is checked below along with the bytes.
  conv::WriteField(file, QString::fromUtf8(c.value), QString::fromLatin1(c.type), position, c.length);
  EXPECT_EQ(file.bytes().toHex(' '), hex(c.bytes).toHex(' ')) << c.type << " " << c.value;
  EXPECT_EQ(position, 1 + c.advance);
}

// Numbers are stored low byte first: 1200 is 0x04B0 and becomes b0 04. Halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4. Values just past a range (65536, -1, 1e40) turn into
// zero and are not wrapped or clamped. In a TLP each part stands alone: 300 does not fit its byte,
// so only the middle of 7,300,16 is zeroed.
INSTANTIATE_TEST_SUITE_P(
    Types, WriteFieldTable,
    ::testing::Values(FieldCase{"ABC", "AC", 6, "414243202020", 6}, FieldCase{"ABC", "AC", 2, "4142", 2},
                      FieldCase{"", "AC", 3, "202020", 3},
                      // Windows-1252: the euro sign is 0x80, e acute 0xE9, a character it lacks '?'.
                      FieldCase{"\xE2\x82\xAC\xC3\xA9\xE2\x88\x9A", "AC", 3, "80e93f", 3},
                      FieldCase{"1200", "UINT16", 2, "b004", 2}, FieldCase{"-2", "INT16", 2, "feff", 2},
                      FieldCase{"40000", "UINT16", 2, "409c", 2}, FieldCase{"65535", "UINT16", 2, "ffff", 2},
                      FieldCase{"65536", "UINT16", 2, "0000", 2}, FieldCase{"-1", "UINT16", 2, "0000", 2},
                      FieldCase{"40000", "INT16", 2, "0000", 2}, FieldCase{"1", "FL", 4, "0000803f", 4},
                      FieldCase{"-2.5", "FL", 4, "000020c0", 4}, FieldCase{"1e40", "FL", 4, "00000000", 4},
                      FieldCase{"3.4028235e38", "FL", 4, "ffff7f7f", 4}, FieldCase{"-3.4028235e38", "FL", 4, "ffff7fff", 4},
                      FieldCase{"66000", "UINT32", 4, "d0010100", 4}, FieldCase{"2.5", "UINT8", 1, "02", 1},
                      FieldCase{"3.5", "UINT8", 1, "04", 1}, FieldCase{"300", "UINT8", 1, "00", 1},
                      FieldCase{"255", "BIN", 1, "ff", 1}, FieldCase{"abc", "UINT8", 1, "00", 1},
                      FieldCase{"", "UINT16", 2, "0000", 2},
                      // A failed value writes `length` zeros first: a wider field stays zero too.
                      FieldCase{"x", "UINT8", 4, "00000000", 1}, FieldCase{"7,2,16", "TLP", 3, "070210", 3},
                      FieldCase{"7,300,16", "TLP", 3, "070010", 3}));

// Names are matched with their case, so "uint8" is refused although "UINT8" is known. The position
// must stay put too, or the fields behind would shift.
TEST(WriteField, ATypeNameItDoesNotKnowWritesNothing) {
  for (const char* type : {"INT32", "DOUBLE", "uint8", "TIME", ""}) {
    conv::ExportFile file;
    qint32 position = 5;
    conv::WriteField(file, QStringLiteral("12"), QString::fromLatin1(type), position, 4);
    EXPECT_TRUE(file.bytes().isEmpty()) << type;
    EXPECT_EQ(position, 5) << type;
  }
}

TEST(WriteField, TlpGoesThroughTheNumericFormOfTheRun) {
  conv::ExportFile file;
  qint32 position = 1;
  // The callable gets the text as it was given, and what it returns is split into the bytes:
  // 7,2,16 becomes 07 02 10.
  conv::WriteField(file, QStringLiteral("MTR 3,FLOW"), QStringLiteral("TLP"), position, 3, [](QString& tlp) {
    EXPECT_EQ(tlp, QStringLiteral("MTR 3,FLOW"));
    return QStringLiteral("7,2,16");
  });
  EXPECT_EQ(file.bytes(), hex("070210"));
}

TEST(ExportFile, GapsAreZeroAndALaterWriteMayFillBytesBeforeEarlierOnes) {
  conv::ExportFile file;
  qint32 position = 2 * 33352 + 500;  // a section of offset 500 of meter run index 2 (AGA)
  EXPECT_EQ(position, 67204);
  conv::WriteField(file, QStringLiteral("1"), QStringLiteral("UINT8"), position, 1);
  position = 3;
  conv::WriteField(file, QStringLiteral("AB"), QStringLiteral("AC"), position, 2);
  // The size is the highest position written, 67204; the later write at position 3 neither
  // shortens nor extends it.
  ASSERT_EQ(file.bytes().size(), 67204);
  EXPECT_EQ(file.bytes().at(67203), '\x01');
  EXPECT_EQ(file.bytes().mid(2, 2), QByteArray("AB"));
  EXPECT_EQ(file.bytes().count('\0'), 67204 - 3);
  // Positions start at 1, so 0 lies before the file and must throw.
  EXPECT_THROW(file.write(0, "x", 1), conv::Failure);
}

// The run bounds the export by its blocks: a write past them fails before
// any room is made for it.
TEST(ExportFile, AWriteBeyondItsBoundFailsAndMakesNoRoom) {
  conv::ExportFile file;
  // The bound is itself a valid position: one byte at 554070 fits and fills the file exactly.
  file.setLimit(5 * 110814);
  qint32 position = 5 * 110814;
  conv::WriteField(file, QStringLiteral("7"), QStringLiteral("UINT8"), position, 1);
  EXPECT_EQ(file.bytes().size(), 5 * 110814);
  qint32 beyond = 2000000000;
  EXPECT_THROW(conv::WriteField(file, QStringLiteral("7"), QStringLiteral("UINT8"), beyond, 1), conv::Failure);
  // The first write moved the position on to 554071, so it is set back; the two-byte field then
  // starts inside the bound and ends one byte past it.
  position = 5 * 110814;
  EXPECT_THROW(conv::WriteField(file, QStringLiteral("7"), QStringLiteral("UINT16"), position, 2), conv::Failure)
      << "a field may not straddle the bound";
  EXPECT_EQ(file.bytes().size(), 5 * 110814);
  EXPECT_EQ(file.bytes().back(), '\x07');
}

TEST(ExportFile, CommitsWholeOrLeavesTheTargetAsItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = QDir(dir.path()).filePath(QStringLiteral("RUN1.DET"));
  {
    // The block closes the old file, and so flushes it, before the commit replaces it. Its 100
    // bytes are longer than the new three, so writing over it in place would leave a tail of x.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100, 'x'));
  }
  conv::ExportFile file;
  file.write(1, "abc", 3);
  file.commit(target);
  QFile done(target);
  ASSERT_TRUE(done.open(QIODevice::ReadOnly));
  EXPECT_EQ(done.readAll(), QByteArray("abc"));  // no byte of the earlier file survives
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("RUN1.DET")});

  // The commit does not create a folder that is absent; it throws.
  EXPECT_THROW(file.commit(QDir(dir.path()).filePath(QStringLiteral("missing/RUN2.DET"))), conv::Failure);
}

}  // namespace
