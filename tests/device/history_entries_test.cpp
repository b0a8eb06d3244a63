// History entries of the mid and single-box series (opcode 130): where a
// history point is asked for, how stamps without a year get one as a walk
// goes backwards, and blocks read from the simulated device, hourly and daily.
#include "device_fixture.h"

#include "device/kiv_history_entries.h"
#include "runtime/error.h"
#include "sim_history_520.h"

#include <cstring>

using namespace devicetest;
using namespace KivReadWriteSupport;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }
// The 32-bit unsigned form is what the stamp walk returns, so expected values can be compared
// without conversion.
quint32 seconds(int y, int mo, int d, int h = 0, int mi = 0) { return static_cast<quint32>(utc(y, mo, d, h, mi).toSecsSinceEpoch()); }
// The order of arguments is the order of the bytes in an entry: minute, hour, day, month.
HistoryStamp stamp(int mi, int h, int d, int mo) {
  return {static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(mo)};
}

}  // namespace

// On types 2, 3, 16 and 18 points from 30 fall in area 1 and points from 60 in area 2, counted
// from the area's start: 45 becomes point 15 of area 1, and 86 becomes 26 of area 2. Point 254 is
// the exception and stays in area 0 under its own number. The other types keep area 0 throughout.
TEST(HistoryLocation, RamAreasOnlyOnTheSingleBoxSeries) {
  struct Case { qint16 type; int point, area, within; };
  for (const Case c : {Case{2, 0, 0, 0}, Case{2, 29, 0, 29}, Case{2, 30, 1, 0}, Case{3, 45, 1, 15}, Case{16, 59, 1, 29},
                       Case{18, 60, 2, 0}, Case{3, 70, 2, 10}, Case{18, 86, 2, 26}, Case{2, 254, 0, 254},
                       Case{8, 45, 0, 45}, Case{10, 70, 0, 70}, Case{4, 14, 0, 14}}) {
    const HistoryLocation at = historyLocationOf(c.type, c.point);
    EXPECT_EQ(at.area, c.area) << c.type << " point " << c.point;
    EXPECT_EQ(at.point, c.within) << c.type << " point " << c.point;
  }
}

TEST(HistoryStampWalk, YearsInferredBackwards) {
  struct Case {
    const char* name;
    QDateTime clock;
    std::vector<HistoryStamp> newestFirst;
    std::vector<quint32> expected;
  };
  // A month later than that of the newer entry means the year before: after 1 January 2026, a
  // stamp of 31 December belongs to 2025. Day 0 is the day before the first, so 0 January 2026 is
  // also 31 December 2025. An invalid stamp gives 0, as does one that would fall before 1970. The
  // unwritten entry must give 0 without changing the year, or the 1 January after it would land in
  // 2025.
  const std::vector<Case> cases = {
      {"same month", utc(2026, 3, 5, 10), {stamp(0, 9, 5, 3), stamp(0, 8, 5, 3)}, {seconds(2026, 3, 5, 9), seconds(2026, 3, 5, 8)}},
      {"across New Year", utc(2026, 1, 1, 2),
       {stamp(0, 1, 1, 1), stamp(0, 23, 31, 12), stamp(0, 22, 31, 12)},
       {seconds(2026, 1, 1, 1), seconds(2025, 12, 31, 23), seconds(2025, 12, 31, 22)}},
      {"day 0 of January is 31 December", utc(2026, 1, 1, 2), {stamp(0, 1, 1, 1), stamp(0, 23, 0, 1)},
       {seconds(2026, 1, 1, 1), seconds(2025, 12, 31, 23)}},
      {"a stamp of 2030 stays valid", utc(2031, 2, 1), {stamp(30, 12, 15, 1), stamp(0, 0, 20, 11)},
       {seconds(2031, 1, 15, 12, 30), seconds(2030, 11, 20)}},
      {"fields out of range", utc(2026, 6, 1), {stamp(60, 1, 1, 6), stamp(0, 24, 1, 6), stamp(0, 1, 32, 6), stamp(0, 1, 1, 13)},
       {0, 0, 0, 0}},
      {"no 31 June", utc(2026, 7, 1), {stamp(0, 0, 31, 6)}, {0}},
      {"unwritten entries do not move the year", utc(2026, 1, 2), {stamp(0, 0, 0, 0), stamp(0, 0, 1, 1)}, {0, seconds(2026, 1, 1)}},
      {"before 1970 not valid", utc(1970, 1, 2), {stamp(0, 0, 31, 12)}, {0}},
  };
  for (const Case& c : cases) {
    // The walk remembers where it has got to, so each case needs its own, and the entries must be
    // passed newest first.
    HistoryStampWalk walk(c.clock);
    for (std::size_t i = 0; i < c.newestFirst.size(); ++i)
      EXPECT_EQ(walk.next(c.newestFirst[i]), c.expected[i]) << c.name << " entry " << i;
  }
}

TEST(HistoryEntryBytes, ValuesAndStamps) {
  const float v = 12.5f;
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &v, 4);
  EXPECT_DOUBLE_EQ(valueOf(bytes), 12.5);
  // The bytes are low first and make 0x7FC00000, a quiet NaN.
  EXPECT_DOUBLE_EQ(valueOf({0x00, 0x00, 0xC0, 0x7F}), 0.0);  // NaN holds no number
  const HistoryStamp s = stampOf({5, 6, 7, 8});
  EXPECT_EQ(s.minute, 5);
  EXPECT_EQ(s.month, 8);
  // Day and month decide: with both zero the entry is unwritten, whatever the minute and hour
  // hold.
  EXPECT_TRUE(stampOf({9, 9, 0, 0}).unwritten());
}

class HistoryEntriesTest : public DeviceTest {
 protected:
  // The history is filled up to 23:00 on 10 March 2026 with 48 hourly entries, then installed on
  // the device that setUpDevice() has just made. A test may call this again for another type.
  void start(std::uint8_t type) {
    setUpDevice(type);
    history.fill(utc(2026, 3, 10, 23), 48, 90);
    history.install(*device, type);
  }
  kivsim::MidHistory history;
};

TEST_F(HistoryEntriesTest, PointsByAreaAndTheirRequestBytes) {
  struct Case { std::uint8_t type; int point; std::uint8_t area, within; };
  for (const Case c : {Case{3, 45, 1, 15}, Case{3, 70, 2, 10}, Case{10, 70, 0, 70}}) {
    start(c.type);
    // Each stored value is the point number plus the run hour, so a wrong point or a wrong slot
    // changes the number read.
    const auto entries = ReadHistoryEntries(*view, c.point, 2, 46);
    ASSERT_TRUE(entries) << int(c.type);
    // Slots 46 and 47 are the last two hours written: run hours 46 and 47.
    EXPECT_DOUBLE_EQ(valueOf((*entries)[0]), c.point + 46.0);
    EXPECT_DOUBLE_EQ(valueOf((*entries)[1]), c.point + 47.0);
    const QByteArray r = requests().last();
    EXPECT_EQ(static_cast<std::uint8_t>(r[frame::kPosOpcode]), 130);
    // The request holds area, point within the area, count, and the first index in two bytes, low
    // byte first. Type 10 sends point 70 unchanged where type 3 sends area 2, point 10.
    const char raw[5] = {char(c.area), char(c.within), 2, 46, 0};
    const QByteArray expected(raw, 5);
    EXPECT_EQ(r.mid(frame::kPosData, 5), expected) << int(c.type) << " point " << c.point;
  }
}

TEST_F(HistoryEntriesTest, DailyStampsFromIndex840AndUnwrittenSlots) {
  start(8);
  const auto entries = ReadHistoryEntries(*view, kHistoryStampPoint, 3, kDailyHistoryBase);
  ASSERT_TRUE(entries);
  HistoryStampWalk walk(utc(2026, 3, 10, 23));
  // The newer day is in the second entry, so it is passed to the walk first; the walk only goes
  // backwards.
  EXPECT_EQ(walk.next(stampOf((*entries)[1])), seconds(2026, 3, 10));
  EXPECT_EQ(walk.next(stampOf((*entries)[0])), seconds(2026, 3, 9));
  EXPECT_TRUE(stampOf((*entries)[2]).unwritten());
}

TEST_F(HistoryEntriesTest, RefusedAndMalformedRequests) {
  start(8);
  // Ten entries from 835 would run to 844, across the start of the daily log at 840. The refusal
  // comes back as an empty result, while counts of 61 and 0 throw.
  EXPECT_FALSE(ReadHistoryEntries(*view, 3, 10, 835));  // past the hourly log's end: the device refuses
  EXPECT_THROW(ReadHistoryEntries(*view, 3, 61, 0), rt::Error);
  EXPECT_THROW(ReadHistoryEntries(*view, 3, 0, 0), rt::Error);
}

TEST(HistoryEntryBytes, GridTextsByArchiveType) {
  const auto bytesOf = [](float v) {
    std::array<std::uint8_t, 4> b{};
    std::memcpy(b.data(), &v, 4);
    return b;
  };
  struct Case {
    const char* name;
    int archiveType;
    std::array<std::uint8_t, 4> entry;
    const char* text;
  };
  // The first byte is the lowest unit: {25, 14, 7, 3} is minute 25, hour 14, day 7, month 3, and
  // {30, 20, 10, 5} is second 30, minute 20, hour 10, 5 days. All zeros give no text in these two
  // types. Numbers are rounded to four decimals and a negative zero loses its sign. NaN is shown
  // as such, although valueOf() turns it into 0.
  const std::vector<Case> cases = {
      {"FST minute: month, day, hour, minute", 64, {25, 14, 7, 3}, "3/07 14:25:00"},
      {"FST minute, all zero", 64, {0, 0, 0, 0}, ""},
      {"FST second: days, hour, minute, second", 66, {30, 20, 10, 5}, "5, 10:20:30"},
      {"FST second, all zero", 66, {0, 0, 0, 0}, ""},
      {"FST data is a float", 65, bytesOf(2.25f), "2.2500"},
      {"an average", 128, bytesOf(-1234.56789f), "-1234.5679"},
      {"a negative zero", 128, bytesOf(-0.0f), "0.0000"},
      {"no number", 128, {0x00, 0x00, 0xC0, 0x7F}, "NaN"},
      {"infinity", 129, {0x00, 0x00, 0x80, 0x7F}, "inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(entryText(c.archiveType, c.entry), QString::fromLatin1(c.text)) << c.name;
}

TEST(HistoryStampWalk, SecondsStampsStandAsTheyAreAndEmptyEntriesEndTheLog) {
  // Low byte first, as the device's entries are, so a seconds stamp and a packed stamp can be
  // compared as the same kind of word.
  const auto word = [](quint32 w) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                       static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)};
  };
  HistoryStampWalk walk(utc(2026, 1, 2, 5));
  // Newest first: a packed January stamp, a seconds stamp of December (which moves no year), a packed December stamp.
  EXPECT_EQ(entrySeconds(walk, {0, 4, 2, 1}), seconds(2026, 1, 2, 4));
  EXPECT_EQ(entrySeconds(walk, word(seconds(2025, 12, 31, 23))), seconds(2025, 12, 31, 23));
  EXPECT_EQ(entrySeconds(walk, {0, 22, 31, 12}), seconds(2025, 12, 31, 22));
  // The first value read as seconds, and the packed 12/31 23:59 just below it.
  EXPECT_EQ(entrySeconds(walk, word(kFirstSecondsStamp)), kFirstSecondsStamp);
  // A new walk starts from January again, so the packed December stamp has to step back a year by
  // itself. That stamp is {59, 23, 31, 12}, the word 0x0C1F173B, the highest a valid packed stamp
  // can reach; every larger word is therefore read as seconds.
  HistoryStampWalk fresh(utc(2026, 1, 2, 5));
  EXPECT_EQ(entrySeconds(fresh, word(kFirstSecondsStamp - 1)), seconds(2025, 12, 31, 23, 59));
  // With day and month zero there is no time at all: the result is empty rather than 0, whatever
  // the other two bytes hold.
  EXPECT_FALSE(entrySeconds(fresh, {7, 7, 0, 0}));
}

TEST_F(HistoryEntriesTest, TheExtendedLogIsAskedBySelectorOneWhereThereAreNoRamAreas) {
  start(10);
  history.setExtendedEntries(100);
  // Filled again with 10 hours, so slots 8 and 9 are the newest and the second entry read is 7 + 9
  // = 16.
  history.fill(utc(2026, 3, 10, 23), 10, 90);
  const auto entries = ReadHistoryEntries(*view, 7, 2, 8, kExtendedLogSelector);
  ASSERT_TRUE(entries);
  EXPECT_DOUBLE_EQ(valueOf((*entries)[1]), 7 + 9.0);
  // The selector takes the place of the area byte, and the point goes out as it was given.
  const char raw[5] = {1, 7, 2, 8, 0};
  EXPECT_EQ(requests().last().mid(frame::kPosData, 5), QByteArray(raw, 5));
  // A refusal is told apart from a silence.
  qint16 result = 0;
  // Ten entries from 95 would pass the 100 set above, so the device refuses. The empty return
  // value does not say why; the code stored through the last argument does.
  EXPECT_FALSE(ReadHistoryEntries(*view, 7, 10, 95, kExtendedLogSelector, &result));
  EXPECT_TRUE(isDeviceRefusal(result));
}
