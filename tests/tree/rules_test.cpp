// The tree's fixed rules as tables: key splitting, the point type of a node
// key by device type and version, the key prefix of a point type, the screen
// request of each node kind and the display-file names.
#include <gtest/gtest.h>

#include "runtime/error.h"
#include "tree/tree_rules.h"

namespace {

using namespace treerules;

// A number of -1 marks a key in which no digit follows a prefix, as in "root" or "I/O".
struct SplitCase {
  const char* key;
  const char* prefix;
  qint16 number;
};

// The prefix runs to the first digit, and only the digits that follow at once make the number, so
// "AI3M2" gives "AI" and 3 and drops "M2". A key that starts with a digit has an empty prefix: "7"
// gives "" and 7.
TEST(TreeRules, SplitNodeKeyTakesThePrefixAndTheLeadingNumber) {
  const SplitCase cases[] = {
      {"AI3", "AI", 3},         {"UDPA5|3", "UDPA", 5}, {"AI3M2", "AI", 3}, {"M_INFO2", "M_INFO", 2},
      {"UserDisplay4M3", "UserDisplay", 4}, {"root", "root", -1}, {"I/O", "I/O", -1}, {"", "", -1},
      {"History10", "History", 10}, {"AI32767", "AI", 32767}, {"7", "", 7},
  };
  for (const SplitCase& c : cases) {
    // Both outputs start with values that no case expects, so a call that leaves one of them unset
    // fails here.
    QString prefix = QStringLiteral("x");
    qint16 number = 99;
    SplitNodeKey(QString::fromLatin1(c.key), prefix, number);
    EXPECT_EQ(prefix, QString::fromLatin1(c.prefix)) << c.key;
    EXPECT_EQ(number, c.number) << c.key;
  }
  QString prefix;
  qint16 number = 0;
  try {
    // 32767, the largest number a qint16 holds, is in the table above; 32768 is the first that
    // does not fit and has to raise an overflow error instead of wrapping to a negative number.
    SplitNodeKey(QStringLiteral("AI32768"), prefix, number);
    ADD_FAILURE() << "a number beyond 16 bits";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), rt::kOverflow);
  }
}

// A pointType of -1 means that the key has no point type on that device and version.
struct PointTypeCase {
  qint16 kivType;
  const char* key;
  const char* version;
  qint16 pointType;
};

// The same key gives different numbers by device: "AI" is 103 on type 6 and 3 on type 2. The key
// must match whole and in its case, so "ai" and "AI1" both give -1. The version matters for "ZE"
// on type 10: 1.05 is too early, 1.10 and 1.100 give 122, while type 2 has none even at 2.00.
TEST(TreeRules, GetNodePointTypeByDeviceTypeAndVersion) {
  const PointTypeCase cases[] = {
      {6, "AI", "3.30", 103},  {2, "AI", "1.20", 3},     {15, "DI", "1.20", 101}, {3, "DO", "1.20", 2},
      {6, "RTD", "3.30", 106}, {2, "RTD", "1.20", -1},   {11, "SAI", "1.00", 109}, {6, "MVS", "3.30", 108},
      {2, "MVS", "1.20", 40},  {2, "HART", "1.20", 85},  {6, "APM", "3.30", 141}, {6, "ACIO", "3.30", 140},
      {6, "SP", "3.30", 98},   {2, "SP", "1.20", 17},    {10, "ESP", "1.20", 98}, {6, "VDO", "3.30", 82},
      {10, "WIHART", "1.20", 177}, {6, "FST", "3.30", 96}, {2, "FST", "1.20", 16}, {6, "PID", "3.30", 110},
      {4, "PID", "1.20", 48},  {8, "PID", "1.20", 48},   {10, "PID", "1.20", 48}, {2, "PID", "1.20", 6},
      {6, "Radio", "3.30", 100}, {2, "Radio", "1.20", 44}, {6, "SO", "3.30", 111}, {2, "SO", "1.20", -1},
      {6, "ZE", "3.30", 122},  {10, "ZE", "1.05", -1},   {10, "ZE", "1.10", 122}, {10, "ZE", "1.20", 122},
      {10, "ZE", "1.100", 122}, {2, "ZE", "2.00", -1},   {6, "Meter", "3.30", -1}, {5, "Meter", "1.20", 46},
      {3, "Meter", "1.20", 7}, {6, "Comm", "3.30", 95},  {2, "Comm", "1.20", 14}, {6, "Opcode", "3.30", 99},
      {2, "Opcode", "1.20", 0}, {6, "History", "3.30", 124}, {2, "History", "1.20", 19}, {6, "STN", "3.30", 112},
      {6, "STNCFG", "3.30", 112}, {6, "OM", "3.30", 113}, {6, "TM", "3.30", 115}, {6, "UL", "3.30", 123},
      {6, "SEG", "3.30", 124}, {2, "STN", "1.20", -1},   {2, "LCD", "1.20", 43},  {6, "LCD", "3.30", -1},
      {6, "Flags", "3.30", -1}, {6, "ai", "3.30", -1},   {6, "AI1", "3.30", -1},  {2, "UDPA", "1.20", -1},
      {6, "UserDisplay3", "3.30", -1},
  };
  for (const PointTypeCase& c : cases)
    EXPECT_EQ(GetNodePointType(c.kivType, QString::fromLatin1(c.key), QString::fromLatin1(c.version), nullptr),
              c.pointType)
        << c.kivType << " " << c.key << " " << c.version;
}

// An empty prefix means that the point type has no node key.
struct PrefixCase {
  qint16 kivType;
  qint16 pointType;
  const char* prefix;
};

// This is not a strict inverse of the point type lookup. 98 is "ESP" on type 10 but "SP" on type
// 6, 112 gives "STN" although "STNCFG" leads to 112 too, and 124 gives "History" although "SEG"
// leads there as well.
TEST(TreeRules, GetNodeKeyPrefixOfEachPointType) {
  const PrefixCase cases[] = {
      {2, 0, "Opcode"},  {6, 99, "Opcode"}, {2, 1, "DI"},      {6, 101, "DI"},   {6, 103, "AI"},  {2, 3, "AI"},
      {2, 6, "PID"},     {8, 48, "PID"},    {6, 110, "PID"},   {2, 7, "Meter"},  {8, 46, "Meter"},
      {6, 95, "Comm"},   {2, 16, "FST"},    {2, 17, "SP"},     {10, 98, "ESP"},  {6, 98, "SP"},   {2, 40, "MVS"},
      {6, 100, "Radio"}, {6, 82, "VDO"},    {6, 85, "HART"},   {6, 106, "RTD"},  {6, 107, "TC"},  {6, 109, "SAI"},
      {6, 111, "SO"},    {6, 112, "STN"},   {6, 113, "OM"},    {6, 115, "TM"},   {6, 122, "ZE"},
      {6, 124, "History"}, {6, 140, "ACIO"}, {6, 141, "APM"},  {10, 177, "WIHART"}, {6, 12, ""},  {2, 12, ""},
      {6, 60, ""},       {2, 22, ""},
  };
  for (const PrefixCase& c : cases)
    EXPECT_EQ(GetNodeKeyPrefix(c.kivType, c.pointType, nullptr), QString::fromLatin1(c.prefix))
        << c.kivType << " " << c.pointType;
}

TEST(TreeRules, DisplayNamesStayInsideTheDisplaysFolder) {
  for (const char* name : {"Tank", "Prog 1", "Main.v2", "a"}) EXPECT_TRUE(isSafeDisplayName(QString::fromLatin1(name)));
  // Either kind of slash, a colon, a bare dot and the empty name are refused. Two dots in a row
  // are refused even inside a name, as in "x..y", while the single dot of "Main.v2" above passes.
  for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "x..y", "/abs"})
    EXPECT_FALSE(isSafeDisplayName(QString::fromLatin1(name))) << name;
}

// The result is empty for a prefix without a screen, so it has to be tested before it is
// dereferenced. Case counts here too: "ai" has none.
TEST(TreeRules, ActivationOfNodeKindsWithoutAScreen) {
  EXPECT_FALSE(activationFor(QStringLiteral("STN"), 1));
  EXPECT_FALSE(activationFor(QStringLiteral("UserC"), 5));
  EXPECT_FALSE(activationFor(QStringLiteral("ai"), 1));
  const auto meter = activationFor(QStringLiteral("Meter"), 2);
  ASSERT_TRUE(meter);
  EXPECT_EQ(meter->screenFunction, 13);
  EXPECT_EQ(meter->menuTag, QStringLiteral("Meter.Setup"));
  // All four history prefixes have to lead to the same screen, 11.
  for (const char* prefix : {"History", "SETHIS", "STDHIS", "EXTHIS"}) {
    const auto history = activationFor(QString::fromLatin1(prefix), 1);
    ASSERT_TRUE(history) << prefix;
    EXPECT_EQ(history->screenFunction, 11) << prefix;
  }
}

}  // namespace
