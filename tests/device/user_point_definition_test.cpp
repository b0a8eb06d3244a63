// How a device's description of its user point types is taken apart: the
// flagship definition block record by record (each record kind, and each way
// a block can fail to add up), and the Marlix 237's program slot windows
// against the slots that own a point type.
#include <gtest/gtest.h>

#include "device/user_point_definition.h"
#include "runtime/error.h"

#include <functional>

namespace {

QByteArray record(int type, const QByteArray& body) {
  QByteArray out;
  out.append(static_cast<char>(type >> 8));
  out.append(static_cast<char>(type & 0xFF));
  const quint32 n = static_cast<quint32>(body.size());
  for (int b = 3; b >= 0; --b) out.append(static_cast<char>((n >> (8 * b)) & 0xFF));
  return out + body;
}

QByteArray header(int pointType, int count) {
  QByteArray body(13, '\0');
  body[8] = static_cast<char>(pointType);
  body[9] = static_cast<char>(count);
  return record(1, body);
}

QByteArray texts(const QList<QByteArray>& all) {
  QByteArray out;
  for (const QByteArray& t : all) out += static_cast<char>(t.size()) + t + '\0';
  return out;
}

// A whole block of point type 60 with two parameters.
QByteArray wholeBlock() {
  return header(60, 2) + record(2, QByteArray("\x07\x12", 2)) + record(3, QByteArray("\x01\x00", 2)) +
         record(4, texts({"Plunger", "Cycle time", "Mode"})) + record(5, texts({"PLG", "CYCT", "MODE"}));
}

TEST(UserPointDefinition, ABlockIsTakenApartRecordByRecord) {
  struct Case {
    const char* what;
    QByteArray block;
    int pointType, count;
    QStringList descriptions, abbreviations;
    std::vector<std::uint8_t> dataTypes, access;
  };
  const Case cases[] = {
      {"the five records", wholeBlock(), 60, 2, {"Plunger", "Cycle time", "Mode"}, {"PLG", "CYCT", "MODE"}, {7, 18}, {1, 0}},
      {"a record of another kind is passed over by its length",
       header(61, 1) + record(9, "zzzz") + record(2, "\x04") + record(4, texts({"Tank", "Level"})),
       61, 1, {"Tank", "Level"}, {}, {4}, {}},
      {"a second header starts the definition again", header(62, 1) + record(2, "\x04") + header(63, 0) +
       record(4, texts({"Last"})), 63, 0, {"Last"}, {}, {}, {}},
      {"a header of 10 bytes is enough", record(1, QByteArray(8, '\0') + QByteArray("\x40\x00", 2)), 64, 0, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const userpoints::Definition960 d = userpoints::parseDefinition960(c.block);
    EXPECT_EQ(d.pointType, c.pointType) << c.what;
    EXPECT_EQ(d.count, c.count) << c.what;
    EXPECT_EQ(d.descriptions, c.descriptions) << c.what;
    EXPECT_EQ(d.abbreviations, c.abbreviations) << c.what;
    EXPECT_EQ(d.dataTypes, c.dataTypes) << c.what;
    EXPECT_EQ(d.access, c.access) << c.what;
  }
}

TEST(UserPointDefinition, ABlockThatDoesNotAddUpIsRefusedInsteadOfReadPastItsEnd) {
  const QByteArray whole = wholeBlock();
  struct Case {
    const char* what;
    QByteArray block;
  };
  const Case cases[] = {
      {"empty", {}},
      {"no header", record(4, texts({"Tank"}))},
      {"data types before the header", record(2, "\x04") + header(60, 1)},
      {"names before the header", record(4, texts({"Tank", "Level"})) + header(60, 1)},
      {"a record head cut short", whole + QByteArray("\x00\x02\x00", 3)},
      {"a body past the block's end", whole.left(whole.size() - 1)},
      {"a body length past the block", header(60, 0) + QByteArray("\x00\x02\xff\xff\xff\xff", 6)},
      {"fewer data types than parameters", header(60, 3) + record(2, "\x04\x04")},
      {"fewer texts than parameters and one", header(60, 2) + record(4, texts({"Tank", "Level"}))},
      {"a text longer than its record", header(60, 0) + record(4, QByteArray("\x09Tank", 5))},
      {"a header of 9 bytes", record(1, QByteArray(9, '\0'))},
  };
  for (const Case& c : cases) {
    try {
      userpoints::parseDefinition960(c.block);
      ADD_FAILURE() << c.what << ": taken as a definition";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), rt::kSubscriptOutOfRange) << c.what;
    }
  }
}

TEST(UserPointDefinition, CodesGiveTheirTypeLengthAndAccess) {
  const struct {
    int code;
    const char* type;
    int length;
  } types[] = {{0, "BIN", 1}, {3, "INT32", 4}, {8, "TLP", 3}, {9, "AC", 3}, {15, "AC", 40}, {16, "DOUBLE", 8},
               {17, "TIME", 4}, {18, "", 0}, {255, "", 0}, {-1, "", 0}};
  for (const auto& t : types) {
    EXPECT_EQ(userpoints::dataType960(t.code).first, QString::fromLatin1(t.type)) << t.code;
    EXPECT_EQ(userpoints::dataType960(t.code).second, t.length) << t.code;
  }
  const struct {
    int code;
    const char* access;
  } access[] = {{0, "R/W"}, {1, "R/O"}, {2, "R/W_CNDL"}, {3, "R/W_LOG"}, {4, "R/W"}, {255, "R/W"}};
  for (const auto& a : access) EXPECT_EQ(userpoints::access960(a.code), QString::fromLatin1(a.access)) << a.code;
  // A parameter beyond the data type and access records takes the empty type and read-write.
  const userpoints::Definition960 d = userpoints::parseDefinition960(header(60, 2) + record(2, "\x07\x07"));
  const UserParameterDef beyond = userpoints::parameterDef960(d, 1, 60, 5);
  EXPECT_EQ(beyond[4].toString(), QStringLiteral("FL"));
  EXPECT_EQ(beyond[3].toString(), QStringLiteral("R/W"));
  EXPECT_EQ(beyond[5].toInt(), 5) << "the row holds what the caller gives";
  EXPECT_EQ(beyond[7].toInt(), 1);
}

TEST(UserPointDefinition, ATemplateRecordKeepsEveryCharacterOfItsTexts) {
  QByteArray r;
  for (int b : {25, 3, 0, 1, 7, 9, 2, 4}) r.append(static_cast<char>(b));
  r += QByteArray("LVL\0\0\0", 6) + QByteArray("Tank level", 10) + QByteArray(10, ' ');
  ASSERT_EQ(r.size(), userpoints::kTemplateRecordSize);
  const UserParameterDef def = userpoints::templateRecordDef(r.constData());
  const int numbers[] = {25, 3, 0, 1, 7, 9, 2, 4};
  for (int f = 0; f < 8; ++f) EXPECT_EQ(def[f].toInt(), numbers[f]) << f;
  EXPECT_EQ(def[8].toString(), QString::fromLatin1("LVL\0\0\0", 6));
  EXPECT_EQ(def[9].toString(), QStringLiteral("Tank level          "));
}

TEST(UserPointDefinition, TemplatePointsNumberTheUserPointTypes) {
  const struct {
    int pointType, index;
  } cases[] = {{22, 0}, {25, 3}, {30, 8}, {77, 55}, {178, 56}, {180, 58}, {189, 67}};
  for (const auto& c : cases) {
    EXPECT_EQ(userpoints::templateIndexOf(c.pointType), c.index) << c.pointType;
    EXPECT_EQ(userpoints::pointTypeOfTemplatePoint(c.index + 1), c.pointType) << c.pointType;
  }
}

TEST(UserPointDefinition, AnAddressBelongsToTheSlotWhoseWindowHoldsIt) {
  struct Case {
    qint64 address;
    int slotCount;
    std::optional<int> slot;
  };
  const Case cases[] = {
      {0x5B1234, 4, 1},    {0x3F8000, 7, 4},       {0x5A0000, 1, 0},       {0x5AFFFF, 1, 0},
      {0x3EBFFF, 1, 0},    {0x3EC000, 2, 1},       {0x480000, 7, 6},       {0x38FFFF, 7, 6},
      {0x390000, 7, {}},   {0x600000, 7, {}},      {0, 7, {}},             {0x5C0000, 2, {}},
      {0x480000, 10, 6},   {0x5B1234, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(userpoints::programSlotOfAddress_237(c.address, c.slotCount), c.slot)
        << std::hex << c.address << " of " << std::dec << c.slotCount << " slots";
  // The owner is the slot, or the one before it when the slot has no name.
  EXPECT_EQ(userpoints::addressOwner_237(1, true), 1);
  EXPECT_EQ(userpoints::addressOwner_237(1, false), 0);
  EXPECT_EQ(userpoints::addressOwner_237(0, false), -1);
}

}  // namespace
