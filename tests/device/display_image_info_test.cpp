// The facts read from the head of a user display image: the name, the form
// type and point type, the menu and tree definitions behind them (texts that
// run to the head's last byte, heads too short to hold them), and a new
// display number written into the image.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/interaction.h"
#include "device/display_image_info.h"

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
  bool failed;  // the walk stopped before the definitions ended: its failure is given
};

class DisplayHead : public ::testing::TestWithParam<HeadCase> {
 protected:
  void SetUp() override { messages = ui::installScriptedInteraction(); }
  std::shared_ptr<ui::ScriptedInteraction> messages;
};

TEST_P(DisplayHead, GivesTheDefinitionsBehindTheNameAndTheFormType) {
  const HeadCase& c = GetParam();
  QString menu = QStringLiteral("old"), tree = QStringLiteral("old");
  rt::Failure failure;
  EXPECT_EQ(GetMenuAndTreeDefinition(c.head, menu, tree, &failure), c.result);
  EXPECT_EQ(menu, c.menu);
  EXPECT_EQ(tree, c.tree);
  if (c.failed) {
    // The image's fault, in words; the caller names the display.
    EXPECT_EQ(failure.kind, rt::FailureKind::BadReply);
    EXPECT_TRUE(failure.sentence.contains(QStringLiteral("menu and tree definitions do not end")))
        << failure.sentence.toStdString();
  } else {
    EXPECT_TRUE(failure.sentence.isEmpty()) << failure.sentence.toStdString();
  }
  // The walk shows nothing, whatever the head holds.
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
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
    ASSERT_TRUE(GetMenuAndTreeDefinition(head, menu, tree)) << c.formType;
    EXPECT_EQ(menu, QStringLiteral("M"));
    EXPECT_EQ(tree, QStringLiteral("T"));
    int formType = 0, pointType = 0, n = 0;
    EXPECT_EQ(GetDisplayFormNameInfo(head, n), QStringLiteral("Main"));
    EXPECT_EQ(n, 4);
    ASSERT_TRUE(GetDisplayFormType(head, formType, pointType));
    EXPECT_EQ(formType, c.formType);
    EXPECT_EQ(pointType, c.formType == 2 ? 46 : 255);
  }
}

TEST(DisplayHeadName, ShortAndEmptyNames) {
  const struct {
    const char* what;
    QByteArray image;
    QString name;
    int numBytes;
    QString shown;
    bool formTypeRead;
  } cases[] = {
      {"an empty name", displayHead("", 1, "", "M", "T"), "", 0, "No Name", true},
      {"a blank name", displayHead("  ", 1, "", "M", "T"), "  ", 2, "No Name", true},
      {"a name to the end", QByteArray(10, '\x01') + "Tank", "Tank", 4, "Tank", false},
      {"a head without a name", QByteArray(10, '\x01'), "", 0, "No Name", false},
      {"a head cut in the fixed bytes", QByteArray(4, '\x01'), "", 0, "No Name", false},
      {"form type 2 without its point type", QByteArray(10, '\x01') + "Ab" + '\0' + '\x02' + '\x01', "Ab", 2, "Ab",
       false},
      {"a name of ANSI bytes", displayHead(" Caf\xe9 ", 1, "", "", ""), QString::fromUtf8(" Caf\u00e9 "), 6,
       QString::fromUtf8("Caf\u00e9"), true},
  };
  for (const auto& c : cases) {
    int n = -1, formType = -1, pointType = -1;
    EXPECT_EQ(GetDisplayFormNameInfo(c.image, n), c.name) << c.what;
    EXPECT_EQ(n, c.numBytes) << c.what;
    EXPECT_EQ(displayNameShown(c.image), c.shown) << c.what;
    EXPECT_EQ(GetDisplayFormType(c.image, formType, pointType), c.formTypeRead) << c.what;
  }
}

TEST(DisplayNumber, IsWrittenHighByteFirstAndNothingElseChanges) {
  const struct {
    double number;
    char high, low;
  } cases[] = {{600, '\x02', '\x58'}, {70000, '\xff', '\xff'}, {2.5, 0, 2}, {3.5, 0, 4}, {-1, '\xff', '\xff'}};
  for (const auto& c : cases) {
    QByteArray image = displayHead("Main", 1, "", "M", "T");
    QByteArray expected = image;
    expected[8] = c.high;
    expected[9] = c.low;
    ASSERT_TRUE(ReplaceDisplayNumber(image, c.number)) << c.number;
    EXPECT_EQ(image, expected) << c.number;
  }
  QByteArray shortImage(9, '\0');
  EXPECT_FALSE(ReplaceDisplayNumber(shortImage, 5)) << "an image without the number's bytes";
  EXPECT_EQ(shortImage, QByteArray(9, '\0'));
}

}  // namespace
