// The FST editor's pages without widgets: set-up by device and view, the
// typing rules of each column, clipboard blocks, inserting and deleting
// steps, erasing, and the small rules the editor shares (history commands,
// the field cleaner).
#include "fst/fst_code.h"
#include "fst/fst_commands.h"
#include "fst/fst_editor_model.h"

#include "common/test_databases.h"
#include "db/connection.h"

#include <gtest/gtest.h>

namespace {

using fst::FstEditorModel;
using fst::KeyResult;

class FstEditorModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db::Connection dictionary(testdb::builtDatabase(QStringLiteral("kiv.mdb")), db::OpenMode::ReadOnly);
    table = fst::FstCommandTable::load(dictionary);
    model = std::make_unique<FstEditorModel>(table);
  }
  void setup(qint16 type, qint16 viewType, qint16 count, QStringList tags = {}, bool text = false,
             bool readOnly = false) {
    model->Setup({type, viewType, text, count, tags, readOnly});
  }
  // Types `keys` one by one into a cell; the results joined as A (accepted), I, B.
  QString type(int row, int col, const QString& keys) {
    QString r;
    for (QChar k : keys) {
      const KeyResult res = model->keyPress(0, row, col, k);
      r += res == KeyResult::Accepted ? QLatin1Char('A') : res == KeyResult::Ignored ? QLatin1Char('I') : QLatin1Char('B');
    }
    return r;
  }
  fst::FstCommandTable table;
  std::unique_ptr<FstEditorModel> model;
};

TEST_F(FstEditorModelTest, SetupByDeviceAndView) {
  const QStringList four{"Pump", "Tank", "Flare", "Heater"};
  const struct {
    qint16 type, viewType, count;
    QStringList tags;
    bool text, readOnly;
    int steps;
    bool read, clear0, monitor0, fileCaptions, readAtSetup;
  } cases[] = {
      {6, 1, 4, four, false, false, 500, true, true, true, false, false},
      {8, 1, 4, four, false, false, 400, true, false, true, false, false},
      {2, 1, 2, {}, false, false, 300, true, true, true, false, false},
      {10, 1, 4, four, false, true, 400, true, false, true, false, false},  // read-only: no clear
      {15, 1, 0, {}, false, false, 500, false, false, false, true, false},  // no FST points
      {2, 3, 4, four, false, false, 300, false, false, false, true, false}, // older .960 without text
      {2, 3, 4, four, true, false, 300, true, false, false, true, true},
      {6, 3, 4, four, false, false, 500, true, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " view " << c.viewType << " count " << c.count);
    setup(c.type, c.viewType, c.count, c.tags, c.text, c.readOnly);
    const auto& s = model->states();
    EXPECT_EQ(model->MaxFstSteps(), c.steps);
    EXPECT_EQ(model->rowCount(), c.steps + 1);
    EXPECT_EQ(model->cell(0, c.steps, 0), QString::number(c.steps - 1));
    EXPECT_EQ(s.read, c.read);
    EXPECT_EQ(s.clear[0], c.clear0);
    EXPECT_EQ(s.monitor[0], c.monitor0);
    EXPECT_EQ(s.fileCaptions, c.fileCaptions);
    EXPECT_EQ(s.readFromFileAtSetup, c.readAtSetup);
    for (int i = 0; i < fst::kFstPageCount; ++i) {
      EXPECT_EQ(s.selectable[i], i < c.count) << i;
      EXPECT_FALSE(model->page(i).changed);
    }
  }
}

TEST_F(FstEditorModelTest, CaptionsWithAndWithoutTags) {
  setup(6, 1, 4, {"Pump", "Tank", "Flare", "Heater"});
  EXPECT_EQ(model->page(1).caption, QStringLiteral("Function Sequence Table 2 - Tank  (Workspace)"));
  EXPECT_EQ(model->page(4).caption, QStringLiteral("Function Sequence Table 5 - Workspace"));
  EXPECT_EQ(model->states().itemCaptions[0], QStringLiteral("1 - Pump"));
  EXPECT_EQ(model->states().itemCaptions[5], QStringLiteral("6 - "));
  // The tree gave no tags: plain workspace captions.
  setup(6, 1, 2, {});
  EXPECT_EQ(model->page(1).caption, QStringLiteral("Function Sequence Table 2 - Workspace"));
  EXPECT_EQ(model->states().itemCaptions[1], QStringLiteral("2 - "));
}

TEST_F(FstEditorModelTest, TypingRulesByColumn) {
  const struct {
    int col;
    const char* command;  // the row's command, typed first when not empty
    const char* start;    // the cell's text before the keys
    QString keys;
    QString results;
    const char* text;
  } cases[] = {
      {1, "", "", "loop1234", "AAAAAAII", "LOOP12"},
      {2, "", "", "val", "AAA", "VAL"},
      {2, "", "", "vx", "AI", "V"},            // no command begins with VX
      {2, "", "", "**", "AA", "**"},
      {2, "", "", "***", "AAI", "**"},
      {2, "", "", "*a", "AI", "*"},
      {2, "", "", " %'_", "IIII", ""},
      {2, "", "", "[#?\"", "IIII", ""},        // plain characters, no pattern
      {2, "", "", "ENDX", "AAAI", "END"},      // three characters at most
      {3, "VAL", "< DB Point or Constant >", "a", "A", "A"},  // the prompt goes, upper case
      {4, "VAL", "", "a", "I", ""},            // VAL has no second argument
      {3, "", "", "a", "I", ""},               // no command in the row
      // The message keeps its case and its 32 characters, wherever the table puts MSG.
      {3, "MSG", "", QString(33, QLatin1Char('a')), QString(32, QLatin1Char('A')) + "I", ""},
      {3, "MSG", "< Message >", "Tank Low", "AAAAAAAA", "Tank Low"},
      {3, "DHV", "", "pt", "AA", "PT"},        // a history reference: upper case
      {3, "PHV", "", "abcdefghijk", "AAAAAAAAAAI", "abcdefghij"},
      {3, "PHT", "", "x", "A", "x"},           // index 35 keeps the case
      {5, "", "", QString(51, QLatin1Char('c')), QString(50, QLatin1Char('A')) + "B", ""},
      {1, "", "AB", "\b\b\b", "AAI", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.col << " keys " << c.keys.toStdString());
    setup(6, 1, 1, {"FST"});
    if (*c.command) type(1, 2, QString::fromLatin1(c.command));
    if (*c.start) model->page(0).cells[1][static_cast<size_t>(c.col)] = QString::fromLatin1(c.start);
    model->page(0).changed = false;
    EXPECT_EQ(type(1, c.col, c.keys), c.results);
    const QString expected = QString::fromLatin1(c.text);
    if (c.col == 3 && c.keys.size() > 30) {
      EXPECT_EQ(model->cell(0, 1, c.col), QString(32, QLatin1Char('a')));
    } else if (c.col == 5) {
      EXPECT_EQ(model->cell(0, 1, c.col), QString(50, QLatin1Char('c')));
    } else {
      EXPECT_EQ(model->cell(0, 1, c.col), expected);
    }
    EXPECT_EQ(model->page(0).changed, c.results.contains(QLatin1Char('A')));
  }
}

TEST_F(FstEditorModelTest, CommandsFillTheirArgumentPrompts) {
  setup(6, 1, 1, {"FST"});
  type(1, 2, QStringLiteral("WD"));
  // A prefix is no command: the argument cells stay empty.
  EXPECT_EQ(model->cell(0, 1, 3), QString());
  type(1, 2, QStringLiteral("B"));
  EXPECT_EQ(model->cell(0, 1, 3), QStringLiteral("< DB Point >"));
  EXPECT_EQ(model->cell(0, 1, 4), QStringLiteral("< DB Point or Constant >"));
  // A typed argument keeps its text, without its blanks, when the command changes.
  model->page(0).cells[1][3] = QStringLiteral("  1,2,3 ");
  model->SetArgumentPrompts(0, QStringLiteral("TIM"), 1);
  EXPECT_EQ(model->cell(0, 1, 3), QStringLiteral("1,2,3"));
  EXPECT_EQ(model->cell(0, 1, 4), QString());
  model->SetArgumentPrompts(0, QString(), 1);
  EXPECT_EQ(model->cell(0, 1, 3), QString());
}

TEST_F(FstEditorModelTest, ACommandCellThatIsNoCommandTurnsRed) {
  setup(6, 1, 1, {"FST"});
  model->page(0).cells[1][2] = QStringLiteral("ABC");
  model->leaveCell(0, 1, 2);
  EXPECT_TRUE(model->isRed(0, 1, 2));
  model->page(0).cells[1][2] = QStringLiteral("ABS");
  model->leaveCell(0, 1, 2);
  EXPECT_FALSE(model->isRed(0, 1, 2));
}

TEST_F(FstEditorModelTest, CopyAndPasteBlocks) {
  setup(6, 1, 1, {"FST"});
  auto& cells = model->page(0).cells;
  cells[3][1] = "A";
  cells[3][2] = "VAL";
  cells[4][1] = "B";
  cells[4][2] = "END";
  const QString text = QStringLiteral("A\tVAL\r\nB\tEND\r\n");
  // Either corner first gives the same block.
  EXPECT_EQ(model->copyBlock(0, 3, 1, 4, 2), text);
  EXPECT_EQ(model->copyBlock(0, 4, 2, 3, 1), text);

  const struct {
    int row, col;
    std::vector<std::tuple<int, int, const char*>> expect;
  } pastes[] = {
      {10, 1, {{10, 1, "A"}, {10, 2, "VAL"}, {11, 1, "B"}, {11, 2, "END"}}},
      {10, 5, {{10, 5, "A"}, {11, 5, "B"}}},  // the second cells lie outside the grid
      {500, 1, {{500, 1, "A"}, {500, 2, "VAL"}}},  // the last row: the second line is skipped
  };
  for (const auto& p : pastes) {
    SCOPED_TRACE(testing::Message() << "paste at " << p.row << "," << p.col);
    setup(6, 1, 1, {"FST"});
    model->paste(0, p.row, p.col, text);
    for (const auto& [r, c, t] : p.expect) EXPECT_EQ(model->cell(0, r, c), QString::fromLatin1(t)) << r << "," << c;
    EXPECT_TRUE(model->page(0).changed);
  }
  // Characters after the last TAB or CR are not written.
  setup(6, 1, 1, {"FST"});
  model->paste(0, 1, 1, QStringLiteral("X\tY"));
  EXPECT_EQ(model->cell(0, 1, 1), QStringLiteral("X"));
  EXPECT_EQ(model->cell(0, 1, 2), QString());
}

TEST_F(FstEditorModelTest, ClearingABlockEitherWayRound) {
  for (bool backwards : {false, true}) {
    setup(6, 1, 1, {"FST"});
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 5; ++c) model->page(0).cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = "x";
    if (backwards)
      model->clearBlock(0, 3, 4, 2, 2);
    else
      model->clearBlock(0, 2, 2, 3, 4);
    EXPECT_EQ(model->copyBlock(0, 1, 1, 3, 5), QStringLiteral("x\tx\tx\tx\tx\r\nx\t\t\t\tx\r\nx\t\t\t\tx\r\n"));
    EXPECT_TRUE(model->page(0).changed);
  }
}

TEST_F(FstEditorModelTest, InsertAndDeleteAtTheEnds) {
  setup(2, 1, 1, {"FST"});
  auto& cells = model->page(0).cells;
  cells[1][2] = "VAL";
  cells[2][2] = "END";
  ASSERT_TRUE(model->insertStep(0, 1));
  EXPECT_EQ(model->cell(0, 1, 2), QString());
  EXPECT_EQ(model->cell(0, 2, 2), QStringLiteral("VAL"));
  EXPECT_EQ(model->cell(0, 3, 2), QStringLiteral("END"));
  EXPECT_EQ(model->cell(0, 3, 0), QStringLiteral("2"));  // step numbers stay
  EXPECT_TRUE(model->page(0).changed);
  model->deleteStep(0, 1);
  EXPECT_EQ(model->cell(0, 1, 2), QStringLiteral("VAL"));
  EXPECT_EQ(model->cell(0, 2, 2), QStringLiteral("END"));

  // A step on the last row would be lost: Insert refuses and nothing moves.
  cells[300][5] = "last";
  EXPECT_FALSE(model->insertStep(0, 1));
  EXPECT_EQ(model->cell(0, 1, 2), QStringLiteral("VAL"));
  // Deleting the last step empties it.
  model->deleteStep(0, 300);
  EXPECT_EQ(model->cell(0, 300, 5), QString());
  EXPECT_TRUE(model->insertStep(0, 300));
}

TEST_F(FstEditorModelTest, EraseKeepsCommentsOnlyWhenAsked) {
  setup(6, 1, 1, {"Pump"});
  auto& p = model->page(0);
  p.cells[1][2] = "END";
  p.cells[1][5] = "note";
  p.downloadReady = true;
  p.listing = "listing";
  model->erase(0, true);
  EXPECT_EQ(model->cell(0, 1, 2), QString());
  EXPECT_EQ(model->cell(0, 1, 5), QStringLiteral("note"));
  EXPECT_FALSE(p.downloadReady);
  EXPECT_EQ(p.listing, QString());
  EXPECT_EQ(p.caption, QStringLiteral("Function Sequence Table 1 - Pump  (Workspace)"));
  model->erase(0, false);
  EXPECT_EQ(model->cell(0, 1, 5), QString());
}

TEST(FstEditorRules, HistoryCommandsByTypeAndVersion) {
  const struct {
    qint16 type;
    const char* version;
    bool unavailable;
  } cases[] = {{6, "1.05", true},  {6, "1.10", false}, {6, "1.9", false}, {11, "1.05", false},
               {15, "0.00", false}, {8, "1.10", true},  {10, "2.00", true}};
  for (const auto& c : cases)
    EXPECT_EQ(fst::HistoryCommandsUnavailable(c.type, QString::fromLatin1(c.version)), c.unavailable)
        << c.type << " " << c.version;
  EXPECT_TRUE(fst::IsHistoryCommand(QStringLiteral("GTE")));
  EXPECT_FALSE(fst::IsHistoryCommand(QStringLiteral("gte")));
}

TEST(FstEditorRules, CleanStepField) {
  const std::pair<const char*, const char*> cases[] = {
      {"  LOOP@1 ", "LOOP 1"}, {"ADD", "ADD"}, {"(x)", ""}, {"AI 1,3 (Flow)", "AI 1,3"}, {"a@b@c", "a b@c"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(fst::CleanStepField(QString::fromLatin1(in)), QString::fromLatin1(out));
}

}  // namespace
