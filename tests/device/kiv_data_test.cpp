// The device's metadata cache: the configuration reply copy, the I/O position
// table, the table reads and their defaults, the cached display files, the
// value conversions, and the null a class that keeps no such cache gives.
#include <gtest/gtest.h>

#include <QFile>

#include "device_fixture.h"
#include "db/scratch.h"
#include "dictionary/feature_support.h"
#include "runtime/error.h"

using devicetest::newKivData;

namespace {

// Every byte but the length byte at index 5 gets a value from 100 to 199, so a copied byte can
// never be mistaken for a cleared one, which reads 0. The pattern repeats every 100 positions:
// index 7 holds 107, and so does index 107.
frame::Buffer replyFrame(int dataLength) {
  frame::Buffer b{};
  for (int i = 0; i < frame::kFrameSize; ++i) b[i] = static_cast<std::uint8_t>(i == 5 ? dataLength : 100 + i % 100);
  return b;
}

// Returns 0 when f finishes without raising, so a test expecting a real error number also fails if
// nothing was thrown. Only rt::Error is caught; another exception type passes through and fails
// the running test.
int errorNumberOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Error& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(KivData, ANewCacheHoldsTheDefaults) {
  auto d = newKivData();
  EXPECT_EQ(d->KivAddress(), 240);
  EXPECT_EQ(d->KivGroup(), 240);
  EXPECT_EQ(d->as<RequestAddresses>()->AppAddress(), 3);
  EXPECT_EQ(d->as<RequestAddresses>()->AppGroup(), 1);
  EXPECT_EQ(d->LastPointType, -99);
  EXPECT_EQ(d->PointTypeBookmark.toInt(), 0);
  EXPECT_NE(d->UserDataPoints(), nullptr);
  ASSERT_NE(d->rsKivParameters, nullptr);
  EXPECT_TRUE(d->colParameters().isEmpty());
  // 0 and 245 are the two ends of the display index range, so both the first and the last entry
  // must hold the defaults.
  for (int i : {0, 245}) {
    EXPECT_EQ(d->as<UserDisplayTables>()->KivDisplayType(i), 255);
    EXPECT_EQ(d->as<UserDisplayTables>()->KivDisplayPointType(i), 255);
    EXPECT_EQ(d->as<UserDisplayTables>()->KivDisplayName(i), QString());
  }
  // One past the last entry the getters part ways: the point type answers -1, while the type
  // raises a subscript error. A caller probing for the end can rely on the first only.
  EXPECT_EQ(d->as<UserDisplayTables>()->KivDisplayPointType(246), -1);
  EXPECT_EQ(errorNumberOf([&] { d->as<UserDisplayTables>()->KivDisplayType(246); }), rt::kSubscriptOutOfRange);
  EXPECT_EQ(errorNumberOf([&] { d->as<UserDisplayTables>()->KivDisplayName(-1); }), rt::kSubscriptOutOfRange);
}

TEST(KivData, TheConfigurationReplyKeepsHeaderAndDataButNeverTheCrc) {
  struct Case {
    int dataLength;
    int last;  // the last entry kept
  };
  // The last index kept is 5 + dataLength, capped at 255: a length of 12 keeps 0 to 17, and a
  // length of 0 keeps just the six header bytes. 250 reaches 255 exactly; 251 and 255 would run
  // past the end and are cut there.
  for (const Case c : {Case{12, 17}, Case{0, 5}, Case{250, 255}, Case{251, 255}, Case{255, 255}}) {
    auto d = newKivData();
    // A previous, longer copy is replaced whole.
    d->StoreKivConfig(replyFrame(255));
    const frame::Buffer reply = replyFrame(c.dataLength);
    d->StoreKivConfig(reply);
    // The frame is filled beyond the data too, so a byte copied past c.last would show up as
    // nonzero. The same check catches leftovers of the longer reply stored before.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(d->KivConfig(i), i <= c.last ? reply[i] : 0) << c.dataLength << " at " << i;
    // Reading outside 0 to 255 answers 0 instead of raising, unlike the position table.
    EXPECT_EQ(d->KivConfig(-1), 0);
    EXPECT_EQ(d->KivConfig(256), 0);
  }
}

TEST(KivData, AReplyShorterThanItsLengthByteIsRefusedAfterWhatItHolds) {
  auto d = newKivData();
  // The length byte at index 5 says 20, which asks for indexes up to 25, but the reply ends at
  // index 7. The copy raises there, and the bytes already taken stay in the cache, so index 7
  // reads 8 afterwards.
  const std::vector<std::uint8_t> shortReply = {1, 2, 3, 4, 6, 20, 7, 8};
  EXPECT_EQ(errorNumberOf([&] { d->StoreKivConfig(shortReply); }), rt::kSubscriptOutOfRange);
  EXPECT_EQ(d->KivConfig(7), 8);
  // Two bytes do not even reach the length byte at index 5, so this is refused as well.
  EXPECT_EQ(errorNumberOf([&] { d->StoreKivConfig(std::vector<std::uint8_t>{1, 2}); }), rt::kSubscriptOutOfRange);
}

TEST(KivData, ThePositionTableKeeps240Entries) {
  auto d = newKivData();
  std::vector<std::uint8_t> table(256, 0);
  table[0] = 101;
  table[239] = 103;
  // Entry 240 is filled to show that a longer table is accepted and its tail left out: reading
  // index 240 raises instead of answering 104.
  table[240] = 104;
  d->StorePointTypePosition(table);
  EXPECT_EQ(d->PointTypePosition(0), 101);
  EXPECT_EQ(d->PointTypePosition(239), 103);
  EXPECT_EQ(errorNumberOf([&] { d->PointTypePosition(240); }), rt::kSubscriptOutOfRange);
  EXPECT_EQ(errorNumberOf([&] { d->PointTypePosition(-1); }), rt::kSubscriptOutOfRange);
  // One entry short of 240 is refused, so a caller must pass at least the full table.
  EXPECT_EQ(errorNumberOf([&] { d->StorePointTypePosition(std::vector<std::uint8_t>(239, 7)); }),
            rt::kSubscriptOutOfRange);
}

TEST(KivData, UserProgramAndPointTypeTablesAnswerTheirDefaultsOutside) {
  auto d = newKivData();
  EXPECT_EQ(d->as<UserDisplayTables>()->KivPointTypeType(22), -1);
  EXPECT_EQ(d->as<UserDisplayTables>()->KivPointTypePointType(22), -1);
  EXPECT_EQ(UserProgramTable::UserProgramPointTypes(*d->as<UserDisplayTables>(), 1), QString());
  EXPECT_EQ(d->as<UserProgramNames>()->UserProgramName(0), QString());
  EXPECT_EQ(d->as<UserProgramTable>()->UserProgramId(0), 0);
  d->as<UserProgramTable>()->SetUserProgramId(0, 5);  // no table yet: nothing happens
  EXPECT_EQ(d->as<UserProgramTable>()->UserProgramId(0), 0);

  std::vector<std::uint8_t> types(256, 0);
  types[22] = 1;
  types[23] = 1;
  types[24] = 2;
  d->as<UserDisplayTables>()->StoreKivPointTypeType(types);
  // The answer lists the indexes whose entry equals the asked type, in ascending order and
  // separated by a space: 22 and 23 hold 1, 24 holds 2.
  EXPECT_EQ(UserProgramTable::UserProgramPointTypes(*d->as<UserDisplayTables>(), 1), QStringLiteral("22 23"));
  EXPECT_EQ(UserProgramTable::UserProgramPointTypes(*d->as<UserDisplayTables>(), 2), QStringLiteral("24"));
  EXPECT_EQ(d->as<UserDisplayTables>()->KivPointTypeType(300), -1);

  d->as<UserProgramNames>()->StoreUserProgramName({QStringLiteral("Gas"), QStringLiteral("Tank")});
  d->as<UserProgramTable>()->StoreUserProgramId({11, 12});
  d->as<UserProgramTable>()->SetUserProgramId(1, 99);
  // The table has two entries, so index 2 is past its end: the write is dropped without an error
  // or a resize, and the read below gives 0.
  d->as<UserProgramTable>()->SetUserProgramId(2, 77);
  EXPECT_EQ(d->as<UserProgramNames>()->UserProgramName(1), QStringLiteral("Tank"));
  EXPECT_EQ(d->as<UserProgramNames>()->UserProgramName(2), QString());
  EXPECT_EQ(d->as<UserProgramTable>()->UserProgramId(1), 99);
  EXPECT_EQ(d->as<UserProgramTable>()->UserProgramId(2), 0);
}

TEST(KivData, TreeAndMenuDefinitionsAreWrittenApart) {
  auto d = newKivData();
  d->as<UserDisplayTables>()->KivDisplayTreeDef(1, QStringLiteral("lost"));  // no table: nothing happens
  EXPECT_EQ(d->as<UserDisplayTables>()->KivDisplayTreeDef(1), QString());
  d->as<UserDisplayTables>()->StoreKivDisplayMenuDef({QStringLiteral("m0"), QStringLiteral("m1")});
  d->as<UserDisplayTables>()->StoreKivDisplayTreeDef({QStringLiteral("t0"), QStringLiteral("t1")});
  // The two-argument form writes one entry and the one-argument form reads it. Menu entry 1 must
  // still read m1 afterwards.
  d->as<UserDisplayTables>()->KivDisplayTreeDef(1, QStringLiteral("tree"));
  EXPECT_EQ(d->as<UserDisplayTables>()->KivDisplayTreeDef(1), QStringLiteral("tree"));
  EXPECT_EQ(d->as<UserDisplayTables>()->KivDisplayMenuDef(1), QStringLiteral("m1"));
  EXPECT_EQ(d->as<UserDisplayTables>()->KivDisplayMenuDef(5), QString());
}

TEST(KivData, CachedDisplaysLieInTheScratchFolderAndGoAtClearAndTeardown) {
  auto d = newKivData();
  for (int n : {3, 17}) {
    QFile f(CachedDisplays::cachedDisplayFile(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("display");
    f.close();
    // The test writes the file itself and then registers its number; clearing deletes the files of
    // the registered numbers.
    d->as<CachedDisplays>()->CachedDisplayAdd(n);
  }
  EXPECT_TRUE(CachedDisplays::cachedDisplayFile(17).endsWith(QStringLiteral("/17.tmp")));
  EXPECT_TRUE(CachedDisplays::cachedDisplayFile(17).startsWith(db::scratchFolder()));
  EXPECT_TRUE(d->as<CachedDisplays>()->IsCachedDisplay(3));
  // Adding a number already in the set raises an error, so callers need to check IsCachedDisplay
  // first.
  EXPECT_EQ(errorNumberOf([&] { d->as<CachedDisplays>()->CachedDisplayAdd(3); }), 457);
  d->as<CachedDisplays>()->ClearCachedDisplays();
  EXPECT_FALSE(d->as<CachedDisplays>()->IsCachedDisplay(3));
  EXPECT_FALSE(QFile::exists(CachedDisplays::cachedDisplayFile(3)));
  EXPECT_FALSE(QFile::exists(CachedDisplays::cachedDisplayFile(17)));

  // Remove deletes the file even when the number is not in the set; teardown clears the rest.
  QFile f(CachedDisplays::cachedDisplayFile(5));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  d->as<CachedDisplays>()->CachedDisplayRemove(5);
  EXPECT_FALSE(QFile::exists(CachedDisplays::cachedDisplayFile(5)));
  d->as<CachedDisplays>()->CachedDisplayRemove(6);  // neither there: passed over
  QFile g(CachedDisplays::cachedDisplayFile(8));
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.close();
  d->as<CachedDisplays>()->CachedDisplayAdd(8);
  // Destroying the cache removes the files it still has registered. The path can be asked for
  // afterwards because cachedDisplayFile needs no instance.
  d.reset();
  EXPECT_FALSE(QFile::exists(CachedDisplays::cachedDisplayFile(8)));
}

TEST(KivData, SeriesIsAByteAndCommPortIsAnsweredIn16Bits) {
  auto d = newKivData();
  // 200 lies above the signed 8-bit range and is accepted, so the series is an unsigned byte. 256
  // and -1 raise an overflow and leave the stored 200 as it was.
  d->as<DeviceIdentity>()->KivSeries(200);
  EXPECT_EQ(errorNumberOf([&] { d->as<DeviceIdentity>()->KivSeries(256); }), rt::kOverflow);
  EXPECT_EQ(errorNumberOf([&] { d->as<DeviceIdentity>()->KivSeries(-1); }), rt::kOverflow);
  EXPECT_EQ(d->as<DeviceIdentity>()->KivSeries(), 200);
  d->as<DeviceLinkFacts>()->KivCommPort(-1);
  // The 16-bit answer is signed: -1 comes back as -1, not as 65535.
  EXPECT_EQ(d->as<DeviceLinkFacts>()->KivCommPort(), -1);
}

TEST(KivData, AMetadataClassWithoutAFeatureGivesNullAndACallerThatNeedsItNotSupported) {
  ConfigDataStore fileHolder;
  EXPECT_EQ(fileHolder.as<ConfigReplyCache>(), nullptr);
  EXPECT_EQ(fileHolder.as<RequestAddresses>(), nullptr);
  EXPECT_EQ(fileHolder.as<DeviceLinkFacts>(), nullptr);
  EXPECT_EQ(fileHolder.as<CachedDisplays>(), nullptr);
  // supported() turns the null from as<>() into an error with its own number, where using the
  // pointer directly would dereference null.
  EXPECT_EQ(errorNumberOf([&] { supported(fileHolder.as<ConfigReplyCache>()).KivConfig(0); }),
            rt::kObjectDoesNotSupport);
  EXPECT_EQ(errorNumberOf([&] { supported(fileHolder.as<RequestAddresses>()).AppAddress(4); }),
            rt::kObjectDoesNotSupport);
  EXPECT_EQ(errorNumberOf([&] { supported(fileHolder.as<DeviceLinkFacts>()).IsLongLogons(); }),
            rt::kObjectDoesNotSupport);
  EXPECT_EQ(errorNumberOf([&] { supported(fileHolder.as<CachedDisplays>()).ClearCachedDisplays(); }),
            rt::kObjectDoesNotSupport);
}
