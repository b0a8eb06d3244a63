// The command set as the program reads it from the built dictionary.
#include "fst/fst_code.h"
#include "fst/fst_commands.h"

#include "db/connection.h"
#include "common/test_databases.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// Loads the command table anew for each test from the built dictionary and checks both the
// look-ups and the rows themselves. The look-ups go by mnemonic, by index and by mnemonic with a
// device type, where the type can change the kind of the first argument. The row checks guard what
// the compiler and decoder build on: unique names and indexes, argument counts that agree with the
// kinds, and the commands the program names directly.
class FstCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The connection closes when SetUp ends, so the table has to hold its own rows by then.
    db::Connection dictionary(testdb::builtDatabase(QStringLiteral("kiv.mdb")), db::OpenMode::ReadOnly);
    table = fst::FstCommandTable::load(dictionary);
  }
  fst::FstCommandTable table;
};

TEST_F(FstCommands, EndIsIndex32WithoutArguments) {
  const auto info = table.GetFstCommandInfo(QStringLiteral("END"), 6);
  EXPECT_TRUE(info.Found);
  EXPECT_EQ(info.Index, fst::kEndCommandIndex);
  EXPECT_EQ(info.NumArgs, 0);
  ASSERT_NE(table.byIndex(fst::kEndCommandIndex), nullptr);
  EXPECT_EQ(table.byIndex(fst::kEndCommandIndex)->CMD, QStringLiteral("END"));
}

TEST_F(FstCommands, TextsThatAreNoMnemonicFindNothing) {
  // The mnemonic has to match exactly: neither case, a trailing blank nor quotes are forgiven. A
  // miss gives index -1 and zeroed arguments, not values left from an earlier look-up.
  for (const char* text : {"end", "END ", "\"END\"", "", "ZZZ"}) {
    const auto info = table.GetFstCommandInfo(QString::fromLatin1(text), 6);
    EXPECT_FALSE(info.Found) << text;
    EXPECT_EQ(info.Index, -1) << text;
    EXPECT_EQ(info.NumArgs, 0) << text;
    EXPECT_EQ(info.ArgType, (std::array<qint16, 3>{0, 0, 0})) << text;
    EXPECT_TRUE(info.Description.isEmpty()) << text;
  }
}

TEST_F(FstCommands, DatabaseCommandsTakeAnyFirstArgumentOutsideTheFlagshipSeries) {
  for (const char* command : {"WDB", "RDB", "WTM"}) {
    const auto* row = table.byMnemonic(QString::fromLatin1(command));
    ASSERT_NE(row, nullptr) << command;
    // The row's own kind has to differ from the replacement, as otherwise both loops below would
    // pass without the rule.
    ASSERT_NE(row->Arg1Type, fst::kArgDbPointOrConstant) << command << ": the rule would show nothing";
    for (qint16 type : {6, 11, 15})
      EXPECT_EQ(table.GetFstCommandInfo(QString::fromLatin1(command), type).ArgType[0], row->Arg1Type) << type;
    for (qint16 type : {2, 3, 8, 10, 12, 16, 18})
      EXPECT_EQ(table.GetFstCommandInfo(QString::fromLatin1(command), type).ArgType[0], fst::kArgDbPointOrConstant)
          << type;
    // The device type changes the first argument alone; the second stays as the row has it.
    EXPECT_EQ(table.GetFstCommandInfo(QString::fromLatin1(command), 2).ArgType[1], row->Arg2Type) << command;
  }
}

TEST_F(FstCommands, TheRowsTheProgramNamesAreThere) {
  for (const char* command : {"AO", "DO", "TDO", "SAV", "DHV", "DHT", "PHV", "PHT", "MHV", "DIS", "DIN", "PIS",
                              "PIN", "GTE"})
    EXPECT_NE(table.byMnemonic(QString::fromLatin1(command)), nullptr) << command;
  for (int index : {23, 24, 31, 34, 35, 43}) EXPECT_NE(table.byIndex(index), nullptr) << index;
  // The reversed commands have two arguments, or reversing would not show.
  for (int index : {31, 34, 35, 43}) EXPECT_EQ(table.byIndex(index)->NumArgs, 2) << index;
}

TEST_F(FstCommands, RowsAreWellFormedAndCoverEveryKind) {
  std::set<qint16> kinds;
  // Starts as a null text, which sorts before any name but not before an empty one. The strict
  // comparison thus also refuses an empty first mnemonic and the same mnemonic twice.
  QString previous;
  for (const auto& row : table.rows()) {
    EXPECT_LT(previous, row.CMD) << "rows ordered by mnemonic";
    previous = row.CMD;
    EXPECT_LE(row.CMD.size(), 3) << row.CMD.toStdString();
    EXPECT_TRUE(fst::IsDefinedArgKind(row.Arg1Type)) << row.CMD.toStdString();
    EXPECT_TRUE(fst::IsDefinedArgKind(row.Arg2Type)) << row.CMD.toStdString();
    // The count and the kinds have to agree both ways: with NumArgs 1, Arg1Type is set and
    // Arg2Type is 0.
    EXPECT_EQ(row.NumArgs >= 1, row.Arg1Type != 0) << row.CMD.toStdString();
    EXPECT_EQ(row.NumArgs >= 2, row.Arg2Type != 0) << row.CMD.toStdString();
    // An ASSERT, because the search below dereferences the optional.
    ASSERT_TRUE(row.CategoryID.has_value()) << row.CMD.toStdString();
    EXPECT_TRUE(std::any_of(table.categories().begin(), table.categories().end(),
                            [&](const auto& c) { return c.CategoryID == *row.CategoryID; }));
    // Compares addresses, so two rows with the same idx would fail at one of them; the loop has to
    // take rows by reference for this.
    EXPECT_EQ(table.byIndex(row.idx), &row);
    kinds.insert(row.Arg1Type);
    kinds.insert(row.Arg2Type);
  }
  // Kind 0 counts too and comes from commands with fewer than two arguments, such as END.
  for (qint16 kind = 0; kind <= fst::kHighestArgKind; ++kind) EXPECT_TRUE(kinds.count(kind)) << "kind " << kind;
}

TEST(FstCommandTable, AnEmptyTableFindsNothing) {
  // A table that was never loaded has to answer with a miss and a null pointer, even for END.
  const fst::FstCommandTable empty;
  EXPECT_FALSE(empty.GetFstCommandInfo(QStringLiteral("END"), 6).Found);
  EXPECT_EQ(empty.byIndex(32), nullptr);
}

}  // namespace
