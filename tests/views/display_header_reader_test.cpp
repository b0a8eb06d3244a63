// The menu and tree definitions read from the head of a user display image:
// where they lie behind the name and the form type, texts that run to the
// head's last byte, and heads too short to hold them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/interaction.h"
#include "views/display_header_reader.h"

namespace {

// A format-2 display head: ten fixed bytes, the name and its zero byte, the
// form type (for 2 the count, the point types and an empty text), nine bytes
// of version, device type, time stamp and update mode, then the menu
// definition, its zero byte, a reserved byte and the tree definition.
QByteArray displayHead(const QByteArray& name, int formType, const QByteArray& pointTypes, const QByteArray& menu,
                       const QByteArray& tree) {
  QByteArray head(10, '\x01');
  head += name + '\0';
  head += static_cast<char>(formType);
  if (formType == 2) head += static_cast<char>(pointTypes.size()) + pointTypes + '\0';
  head += QByteArray(9, '\x07');
  head += menu + '\0';
  head += '\x05';
  head += tree + '\0';
  return head;
}

struct HeadCase {
  const char* name;
  QByteArray head;
  bool result;
  QString menu;
  QString tree;
  bool reported;  // the error message was shown
};

class DisplayHead : public ::testing::TestWithParam<HeadCase> {
 protected:
  void SetUp() override { messages = ui::installScriptedInteraction(); }
  std::shared_ptr<ui::ScriptedInteraction> messages;
};

TEST_P(DisplayHead, GivesTheDefinitionsBehindTheNameAndTheFormType) {
  const HeadCase& c = GetParam();
  DisplayImageHeaderReader reader;
  QString menu = QStringLiteral("old"), tree = QStringLiteral("old");
  EXPECT_EQ(reader.GetMenuAndTreeDefinition(c.head, menu, tree), c.result);
  EXPECT_EQ(menu, c.menu);
  EXPECT_EQ(tree, c.tree);
  if (c.reported) {
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("GetMenuAndTreeDefinition Error ")))
        << messages->texts().first().toStdString();
  } else {
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  }
}

QByteArray withoutLast(QByteArray b, int n) {
  b.chop(n);
  return b;
}

const HeadCase kHeads[] = {
    {"FormTypeTwoSkipsItsPointTypes", displayHead("Main", 2, "\x2e", "R:mnuIO", "I/O|AI"), true, "R:mnuIO", "I/O|AI",
     false},
    {"FormTypeTwoWithSeveralPointTypes", displayHead("Station", 2, "\x2e\x2f\x30", "N:mnuMeter", "Meter"), true,
     "N:mnuMeter", "Meter", false},
    {"FormTypeOneHasNoList", displayHead("Main", 1, "", "R:mnuIO", "Tree"), true, "R:mnuIO", "Tree", false},
    {"AnEmptyName", displayHead("", 1, "", "Menu", "Tree"), true, "Menu", "Tree", false},
    {"EmptyDefinitions", displayHead("Main", 1, "", "", ""), true, "", "", false},
    // The tree definition runs to the head's last byte, which is not taken.
    {"ATreeThatRunsToTheEnd", withoutLast(displayHead("Main", 1, "", "Menu", "Tree"), 1), true, "Menu", "Tre",
     false},
    // The menu definition runs to the end: no tree definition can follow.
    {"AHeadCutInTheMenu", withoutLast(displayHead("Main", 1, "", "Menu", "Tree"), 7), false, "Men", "", true},
    {"AHeadCutBeforeTheMenu", withoutLast(displayHead("Main", 2, "\x2e", "Menu", "Tree"), 14), false, "", "", true},
    {"OnlyAName", QByteArray(10, '\x01') + "Main", false, "", "", true},
    {"AnEmptyHead", QByteArray(), false, "", "", true},
};

INSTANTIATE_TEST_SUITE_P(Heads, DisplayHead, ::testing::ValuesIn(kHeads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayHeadPositions, TheMenuStartsWhereTheFormTypeSaysItDoes) {
  // Name at 10 to 13, its zero at 14, form type at 15: the menu starts at 28
  // for form type 2 with one point type, at 25 for form type 1.
  const struct {
    int formType;
    int menuStart;
  } cases[] = {{2, 28}, {1, 25}};
  for (const auto& c : cases) {
    const QByteArray head = displayHead("Main", c.formType, "\x2e", "M", "T");
    EXPECT_EQ(head.indexOf("M\0", 15), c.menuStart) << c.formType;
    QString menu, tree;
    ASSERT_TRUE(DisplayImageHeaderReader().GetMenuAndTreeDefinition(head, menu, tree)) << c.formType;
    EXPECT_EQ(menu, QStringLiteral("M"));
    EXPECT_EQ(tree, QStringLiteral("T"));
  }
}

}  // namespace
