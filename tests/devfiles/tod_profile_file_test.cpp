// The time-of-day profile file's header and its listing against small
// golden texts: station names of 19, 20 and 21 characters, an operator of
// one, minute 0061, a setpoint change of -1.5, the user's separators, and a
// file of the wrong size.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstring>

#include "devfiles/tod_profile_file.h"
#include "runtime/error.h"

namespace {

// Builds one known profile file in memory and checks three things against it: the packed 31-byte
// header, the whole file written and parsed back, and the text listing. The tests all start from
// this sample, whose setpoints encode their own block and minute, so a misplaced value shows up as
// a wrong number. Blocks 0 to 23 hold the weekday hours and 24 to 47 the weekend ones.
todfile::TodFile sampleFile() {
  todfile::TodFile file;
  file.header = {3, 1, QStringLiteral("North Gate Station"), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)),
                 QStringLiteral("J")};
  for (std::size_t b = 0; b < file.blocks.size(); ++b) {
    file.blocks[b][0] = 0xA5;
    file.blocks[b][1] = static_cast<std::uint8_t>(b);
    for (int m = 0; m < 60; ++m) {
      // Block 23, minute 59 becomes 23.59; block 1, minute 1 would be 1.01 but holds -1.5, the one
      // negative value.
      const float v = b == 1 && m == 1 ? -1.5f : static_cast<float>(b) + m / 100.0f;
      // The floats start at offset 2, after the two lead bytes, so they are copied bytewise rather
      // than stored through a float pointer. Minute 59 ends at 2 + 4 * 60 = 242, the block's full
      // length.
      std::memcpy(file.blocks[b].data() + 2 + 4 * m, &v, 4);
    }
  }
  return file;
}

struct NameCase {
  const char* station;
  const char* stored;
};

class HeaderNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(HeaderNames, AreFilledWithBlanksAndCutToTheirWidth) {
  todfile::TodFile file = sampleFile();
  file.header.stationName = QString::fromLatin1(GetParam().station);
  const QByteArray header = todfile::headerBytes(file.header);
  ASSERT_EQ(header.size(), 31);
  // The name field is bytes 2 to 21, behind the address and group bytes.
  EXPECT_EQ(header.mid(2, 20), QByteArray(GetParam().stored));
  // Second, minute, hour, day, month, the year's last two digits.
  EXPECT_EQ(header.mid(22, 6), QByteArray("\x09\x07\x0e\x05\x03\x1a", 6));
  EXPECT_EQ(header.mid(28, 3), QByteArray("J  ")) << "an operator of one character and two blanks";
  EXPECT_EQ(header.left(2), QByteArray("\x03\x01", 2));
}

INSTANTIATE_TEST_SUITE_P(Stations, HeaderNames,
                         ::testing::Values(NameCase{"Nineteen characters", "Nineteen characters "},
                                           NameCase{"Twenty characters 20", "Twenty characters 20"},
                                           NameCase{"Twenty-one characters", "Twenty-one character"}));

TEST(TodProfileFile, HoldsTheHeaderAndTheFortyEightBlocksAsTheDeviceGaveThem) {
  const todfile::TodFile file = sampleFile();
  const QByteArray bytes = todfile::fileBytes(file);
  // 31 header bytes + 48 blocks * 242 = 11647.
  ASSERT_EQ(bytes.size(), 11647);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[31]), 0xA5);
  // 31 + 24 * 242 = 5839; the byte after it is the block's own number.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[5839 + 1]), 24) << "the weekend's first block at 5,839";
  const todfile::TodFile back = todfile::parse(bytes, QStringLiteral("x.tod"));
  EXPECT_EQ(back.value(1, 1), -1.5f);
  EXPECT_EQ(back.header.uploaded, file.header.uploaded);
  // The 18-character name comes back with its two padding blanks: parsing does not trim.
  EXPECT_EQ(back.header.stationName, QStringLiteral("North Gate Station  "));
  try {
    // 515 = 31 + 2 * 242, a header and two whole blocks, so ending on a block boundary does not
    // make a file acceptable.
    todfile::parse(bytes.left(515), QStringLiteral("x.tod"));
    ADD_FAILURE() << "a file of 515 bytes is no profile file";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.description(), QStringLiteral("x.tod is not a time-of-day profile file: it holds 515 bytes, not 11647."));
  }
}

TEST(TodProfileListing, ListsEveryMinuteOfBothProfiles) {
  const todfile::TodFile file = sampleFile();
  const todfile::ListingHeader header{3, 1, file.header.uploaded, QStringLiteral("J")};
  const QStringList lines = todfile::listingLines(header, file);
  // Three heading lines and 1440 minutes, two empty lines, two weekend heading lines and 1440
  // minutes: 2887.
  ASSERT_EQ(lines.size(), 2887);
  const QStringList golden{
      QStringLiteral("\"Weekday Profile    Lattor Address: 3  Group: 1   Lattor District Rg\""),
      QStringLiteral("\" Time Downloaded: 03/05/2026 14:07:09   Operator: J\""),
      QStringLiteral("\"Minute    \",\"Setpoint Change\","),
      QStringLiteral("0000,    0.000000"),
  };
  EXPECT_EQ(lines.mid(0, 4), golden);
  // Three heading lines come first, so minute n of the weekday is at index 3 + n; 0061 is hour 1,
  // minute 1.
  EXPECT_EQ(lines[3 + 61], QStringLiteral("0061,    -1.500000"));
  EXPECT_EQ(lines[1442], QStringLiteral("1439,    23.590000"));
  EXPECT_EQ(lines.mid(1443, 5), (QStringList{QString(), QString(), QStringLiteral("\"Weekend Profile   \","),
                                             QStringLiteral("\"Minute    \",\"Setpoint Change\","),
                                             QStringLiteral("0000,    24.000000")}));
  EXPECT_TRUE(lines[2886].startsWith(QStringLiteral("1439,    ")));
  EXPECT_TRUE(todfile::listingBytes(header, file).endsWith("\r\n"));
}

TEST(TodProfileListing, FollowsTheUsersSeparators) {
  // A default-constructed QLocale copies the current default, which is put back below because the
  // setting is process-wide.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const todfile::TodFile file = sampleFile();
  const QStringList lines = todfile::listingLines({3, 1, file.header.uploaded, QStringLiteral("J")}, file);
  QLocale::setDefault(before);
  EXPECT_EQ(lines[3 + 61], QStringLiteral("0061,    -1,500000"));
  // Only the separators change: the month still comes before the day.
  EXPECT_EQ(lines[1], QStringLiteral("\" Time Downloaded: 03.05.2026 14:07:09   Operator: J\""));
}

}  // namespace
