// The display window against what a file or a person gives it: display files
// whose expressions nest past the evaluator's limits or ask for gigabytes of
// text, a display of thousands of nested frames, the same expressions typed
// into the Expression Builder; and the window's state after Stop Scan, the
// toolbar's New and Open, a non-number typed for a number property, a paste
// on a scrolled canvas and File > Open over an edited display.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QToolBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

#include "app/settings.h"
#include "app/timer.h"
#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/frm_expression_builder.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_file.h"
#include "dictionary/tlp_text.h"
#include "views/views.h"
#include "script/script_engine.h"
#include "shell/registry.h"
#include "ui/percent_scroll_area.h"
#include "ui/twip_canvas.h"

namespace displaytest {
namespace {

// A null-terminated piece is widened once and then repeated, so repeated("a,", 32) gives 64
// characters.
QString repeated(const char* piece, int times) { return QString::fromLatin1(piece).repeated(times); }

// A key pressed and let go on a widget, with its text.
void keyClick(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  // The events go straight to the widget with sendEvent, which returns after they are handled.
  // They can therefore live on the stack, and the widget needs no keyboard focus. What the key
  // caused can be checked on the next line of a test.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}
// Each character typed in turn.
void keyClicks(QWidget* w, const QString& text) {
  // The key code is worked out from the character: '6' gives Key_0 + 6 and 'a' gives Key_A + 0.
  // Only digits and the letters A to Z map to their real keys this way. The text sent along is the
  // character itself, so its case is kept.
  for (QChar c : text) keyClick(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'), {}, QString(c));
}

// One case of the table below: a script and the error it must end in. Both parameterized tests
// read the same cases, so an expected number or position has to hold for the display's own pass
// and for the Expression Builder alike.
struct HostileExpression {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* what;
  // A function rather than a text: the long scripts are built when a test calls it, not when the
  // table is initialised.
  std::function<QString()> code;
  int number;
  int line = 0;  // where the error is told to stand (0: not looked at), as the display writes it
  // Read only when line is above 0. With a line and a column of 0, any column on that line is
  // accepted.
  int column = 0;
};

// The first cases are deep in syntax and trivial in value: 50,000 times "+1" is a flat line to
// read but a chain of 50,000 additions to evaluate. The Replace case asks for 65,535 x 65,535
// characters, about 4.29 billion, from a script of one short line.
const HostileExpression kHostileExpressions[] = {
    {"NestedParentheses", [] { return repeated("(", 3000) + QStringLiteral("1") + repeated(")", 3000); },
     script::kOutOfStackSpace},
    {"ChainedAdditions", [] { return QStringLiteral("1") + repeated("+1", 50000); }, script::kOutOfStackSpace},
    {"UnaryMinusSigns", [] { return repeated("-", 50000) + QStringLiteral("1"); }, script::kOutOfStackSpace},
    {"NestedCalls", [] { return repeated("Abs(", 3000) + QStringLiteral("1") + repeated(")", 3000); },
     script::kOutOfStackSpace},
    {"ReplaceAskingForGigabytes", [] { return QStringLiteral("Replace(Space(65535), \" \", Space(65535))"); },
     script::kOutOfStringSpace},
    {"FunctionDoublingAText",
     [] {
       // The loop has no exit, so only the limit on a text's size can end it. The text starts at 2
       // characters and doubles: 4, 8, 16, and after 20 passes about 2.1 million. The assignment
       // to F is not reached.
       return QStringLiteral("Function F()\r\n  s = \"ab\"\r\n  Do\r\n    s = s & s\r\n  Loop\r\n  F = s\r\nEnd Function");
     },
     script::kOutOfStringSpace},
    // The work of one step may be megabytes: the work is counted, not the steps.
    {"ReplaceAMillionTimesOnADoubledText",
     [] {
       // Six doublings make 60,000 x 64 = 3,840,000 characters. A million Replace calls over that
       // text would go through 3.84 trillion characters in only a few million script steps, so a
       // limit on steps alone would let it run on.
       return QStringLiteral("Function F()\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n  Next\r\n"
                             "  For i = 1 To 1000000\r\n    F = Replace(s, \" \", \"x\")\r\n  Next\r\nEnd Function");
     },
     script::kWorkLimitReached},
    {"FourMillionCharacterTextsInCells",
     [] {
       // No single text is too long here: each has 3,840,000 characters and a few digits. The
       // array has 100,001 cells, 0 to 100000, and together they would hold about 384 billion
       // characters. The error expected is therefore the one for memory, not the one for string
       // space.
       return QStringLiteral("Function F()\r\n  Dim a(100000)\r\n  s = Space(60000)\r\n  For i = 1 To 6\r\n    s = s & s\r\n"
                             "  Next\r\n  For i = 0 To 100000\r\n    a(i) = s & i\r\n  Next\r\nEnd Function");
     },
     script::kOutOfMemory},
    // A search for a long text in a long text that repeats pays what it reads.
    {"InStrForALongTextInARepeatingLongText",
     [] {
       // The text is 2,000 x 2,000 = 4,000,000 spaces. The text sought starts with an "x" that
       // does not occur there, so the search fails on every pass and the loop goes on until the
       // work limit stops it.
       return QStringLiteral("Function F()\r\n  s = Replace(Space(2000), \" \", Space(2000))\r\n  Do\r\n"
                             "    F = InStr(s, \"x\" & Space(20000))\r\n  Loop\r\nEnd Function");
     },
     script::kWorkLimitReached},
    // Two long texts of their own data: every Case compares them whole.
    {"SelectCaseOverTwoDistinctLongTexts",
     [] {
       // s is 4,000,000 spaces and t is the same with an "x" at the end, so they agree over the
       // whole length of s and are still not equal. No Case matches, so all ten are tried on each
       // pass and F = 1 does not run.
       return QStringLiteral("Function F()\r\n  s = Replace(Space(2000), \" \", Space(2000))\r\n"
                             "  t = Replace(Space(2000), \" \", Space(2000)) & \"x\"\r\n  Do\r\n    Select Case s\r\n"
                             "      Case t, t, t, t, t, t, t, t, t, t\r\n        F = 1\r\n    End Select\r\n  Loop\r\nEnd Function");
     },
     script::kWorkLimitReached},
    {"DeepExpressionsInDeepRecursion",
     [] {
       // Additions group from the left, so the call G(n - 1) is the innermost operand and 200
       // additions wait on it at each level. At 150 levels that makes 30,000 waiting additions:
       // the depth of the expression and the depth of the calls have to count against the stack
       // together.
       return QStringLiteral("Function F()\r\n  F = G(150)\r\nEnd Function\r\nFunction G(n)\r\n  If n > 0 Then G = G(n - 1)") +
              repeated(" + 1", 200) + QStringLiteral("\r\nEnd Function");
     },
     script::kOutOfStackSpace},
    // The display's own functions pay for what they do, and their errors
    // stand at the display's call, not inside the function behind it.
    {"ChooseOverAFourMillionCharacterList",
     [] {
       return QStringLiteral("Function F()\r\n  s = Replace(Space(65535), \" \", \"") + repeated("a,", 32) +
              QStringLiteral("\")\r\n  Do\r\n    F = Choose(0, s)\r\n  Loop\r\nEnd Function");
     },
     script::kWorkLimitReached, 4, 9},
    {"ChooseOfTheLastEntryOfALongList",
     [] {
       // Entry 2,000,000 of 2,097,120 lies near the end, so finding it means passing about 4
       // million characters. The case before it asks for entry 0 of the same list.
       return QStringLiteral("Function F()\r\n  s = Replace(Space(65535), \" \", \"") + repeated("a,", 32) +
              QStringLiteral("\")\r\n  Do\r\n    F = Choose(2000000, s)\r\n  Loop\r\nEnd Function");
     },
     script::kWorkLimitReached, 4, 9},
    // A hundred thousand dictionary queries are more than any display asks.
    {"ActiveAlarmsAHundredThousandTimes",
     [] {
       // The loop is finite and its script steps are cheap; the cost lies in the queries behind
       // ActiveAlarms. This case ends in the work limit only if the display function itself is
       // charged for them.
       return QStringLiteral("Function F()\r\n  For i = 1 To 100000\r\n    F = ActiveAlarms(113, 5, 255)\r\n  Next\r\n"
                             "End Function");
     },
     script::kWorkLimitReached, 3, 9},
    {"MeterHistoryInAnEndlessLoop",
     [] { return QStringLiteral("Function F()\r\n  Do\r\n    F = MeterHistory(\"113.3L1\")\r\n  Loop\r\nEnd Function"); },
     script::kWorkLimitReached, 3, 9},
    {"BitAndIIFInAnEndlessLoop",
     [] {
       // The line expected is 4, but no column is given: three calls of display functions stand on
       // that line.
       return QStringLiteral("Function F()\r\n  s = Space(65535)\r\n  Do\r\n    F = IIF(Bit(3, 8), s, \"\") & Bit(1, 2)\r\n"
                             "  Loop\r\nEnd Function");
     },
     script::kWorkLimitReached, 4},
    {"TLPOverManyPointsInAnEndlessLoop",
     [] {
       // The arguments change on every pass, so one remembered answer cannot serve the loop. The
       // pair repeats after 300 passes, because i Mod 2 follows from i Mod 300; that makes 300
       // different points, not 600.
       return QStringLiteral("Function F()\r\n  Do\r\n    i = i + 1\r\n    F = TLP(113, i Mod 2, i Mod 300)\r\n  Loop\r\n"
                             "End Function");
     },
     script::kWorkLimitReached},
};

// Joins the window fixture with the table's parameter, so SetUp opens a new main window and
// configuration file for each case of each test.
class HostileDisplays : public DisplayWindowFixture, public ::testing::WithParamInterface<HostileExpression> {};

// The display opens and shows its other objects; the expression's error is
// told with its number, line and column.
TEST_P(HostileDisplays, OpenWithTheExpressionsErrorTold) {
  // The hostile label is added second, after a harmless one. Its failure must cost neither the
  // file's opening nor the object beside it.
  const HostileExpression& c = GetParam();
  UserDisplayDocument doc(catalogue());
  doc.mDisplayName = QStringLiteral("Hostile");
  addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285, {{QStringLiteral("Caption"), QStringLiteral("Kept")}});
  DisplayObjectRecord& hostile = addObject(doc, QStringLiteral("Label"), {}, 300, 700, 2400, 285);
  hostile.Values.set(QStringLiteral("Expression"), c.code());
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("hostile.dsp"), doc))) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  // Exactly one message: a second would mean that the error was told twice or that opening the
  // file raised a complaint of its own.
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  const QString told = messages->texts().first();
  EXPECT_TRUE(told.contains(QStringLiteral("VBScript Error Number: ") + QString::number(c.number))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral(" at line "))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral(" at line 0,"))) << told.toStdString();
  if (c.line > 0) {
    const QString at = QStringLiteral(" at line %1, ").arg(c.line) + (c.column > 0 ? QStringLiteral("column %1 ").arg(c.column) : QString());
    EXPECT_TRUE(told.contains(at)) << told.toStdString();
  }
  // A key is the kind and its number within that kind, so the label added first is "Label|1" and
  // the hostile one is "Label|2".
  auto* kept = f->canvas().control(QStringLiteral("Label|1"));
  ASSERT_NE(kept, nullptr);
  // isVisibleTo asks whether the control would show if the window did. The plain isVisible would
  // fail here, as this test does not put the main window on screen.
  EXPECT_TRUE(kept->isVisibleTo(f));
}

// Typed into the Expression Builder, Evaluate tells the same error.
TEST_P(HostileDisplays, EvaluateInTheExpressionBuilderTellsTheError) {
  // The file is opened with an empty text box, so opening it tells no error. The hostile script
  // first enters through the builder.
  const HostileExpression& c = GetParam();
  UserDisplayDocument doc(catalogue());
  doc.mDisplayName = QStringLiteral("Builder");
  addObject(doc, QStringLiteral("TextBox"), {}, 300, 300, 2400, 285);
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("builder.dsp"), doc)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  // Button 11 is Edit and mode 2 is the editor. The property grid and its builder are reached from
  // there.
  f->cmdButton(11).pushButton()->click();
  ASSERT_EQ(f->DisplayMode(), 2);
  QWidget* box = f->canvas().control(QStringLiteral("TextBox|1"));
  // The click selects the text box, which fills the property grid with its properties. The
  // position is in twips, just inside the control's corner.
  clickAt(box, Qt::LeftButton, 30, 30);
  DisplayPropertyGrid& grid = f->propertyGrid();
  // Row 0 is skipped in the search, so 0 can stand for "not found" and the assertion after the
  // loop catches a missing property.
  int row = 0;
  for (int r = 1; r < grid.MSHFlexGrid().Rows(); ++r)
    if (grid.MSHFlexGrid().TextMatrix(r, 0) == QLatin1String("Expression")) row = r;
  ASSERT_GT(row, 0);
  // Choosing the row has to come first: the button that opens the builder is expected to show only
  // once the Expression row is current.
  grid.MSHFlexGrid().setRow(row);
  ASSERT_TRUE(grid.cmdCommon().widget()->isVisibleTo(f));
  QStringList told;
  bool ran = false;
  // The builder has to be worked from a timer set beforehand, because the click that opens it is
  // expected to return only after the builder is closed. The callback uses this test's locals by
  // reference, so it must run before the test ends; the check of ran after the click confirms that
  // it did.
  app::singleShot(100, [&] {
    frmExpressionBuilder* b = grid.expressionBuilder();
    // Leaving here keeps ran false, so a builder that did not open fails the test and is not
    // mistaken for one without messages.
    if (!b || !b->isVisible()) return;
    ran = true;
    b->txtExpression().setText(c.code());
    // Cleared after the script is typed in, so that only what Evaluate tells is counted.
    messages->clear();
    for (QPushButton* button : b->findChildren<QPushButton*>())
      if (button->text() == QLatin1String("&Evaluate")) button->click();
    // Copied before Cancel is pressed, so a message told while closing cannot enter the count.
    told = messages->texts();
    // The builder must be closed from inside the callback, or the click that opened it would go on
    // waiting.
    for (QPushButton* button : b->findChildren<QPushButton*>())
      if (button->text() == QLatin1String("Cancel") || button->text() == QLatin1String("&Cancel")) button->click();
  });
  grid.cmdCommon().pushButton()->click();
  ASSERT_TRUE(ran);
  ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
  EXPECT_TRUE(told.first().contains(QStringLiteral("VBScript Error Number: ") + QString::number(c.number)))
      << told.first().toStdString();
  EXPECT_FALSE(told.first().contains(QStringLiteral(" at line 0,"))) << told.first().toStdString();
  if (c.line > 0) {
    const QString at = QStringLiteral(" at line %1, ").arg(c.line) + (c.column > 0 ? QStringLiteral("column %1 ").arg(c.column) : QString());
    EXPECT_TRUE(told.first().contains(at)) << told.first().toStdString();
  }
  // A limit reached names the object and the display, as the display's pass does.
  if (c.number == script::kWorkLimitReached || c.number == script::kOutOfMemory || c.number == script::kOutOfStackSpace) {
    // The object is written here as kind and number in parentheses, "TextBox(1)", where its key is
    // "TextBox|1". The check covers three of the limits; an error for string space is not held to
    // this wording.
    EXPECT_TRUE(told.first().contains(QStringLiteral("TextBox(1) Expression property."))) << told.first().toStdString();
    // The file is named without its folder.
    EXPECT_TRUE(told.first().contains(QStringLiteral(" of display \"Builder\" (builder.dsp)."))) << told.first().toStdString();
  }
}

// Each test runs once for each entry of the table, and the entry's own name replaces the index, so
// a failure reads as HostileDisplays.<test>/NestedCalls and can be picked out with a filter.
INSTANTIATE_TEST_SUITE_P(DisplayWindow, HostileDisplays, ::testing::ValuesIn(kHostileExpressions),
                         [](const auto& info) { return std::string(info.param.what); });

// A display of many hostile expressions: they share the pass's one budget,
// so the display opens at once with one message naming the display, the
// object and the line; the objects before it show their values, and the
// window answers its buttons (an Update meets the same limit and says so once).
TEST_F(DisplayWindow, ManyHostileExpressionsShareOnePassAndTheWindowStaysUsable) {
  UserDisplayDocument doc(catalogue());
  doc.mDisplayName = QStringLiteral("Spinners");
  // Placed first because the objects are evaluated in order: its value must be there although the
  // budget runs out on the next label.
  addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285, {{QStringLiteral("Expression"), QStringLiteral("\"before\"")}});
  // Forty endless loops, each searching 65,535 spaces for an "x" that is not there. With a budget
  // for each expression the pass would run to the limit forty times and tell forty errors.
  for (int k = 0; k < 40; ++k)
    addObject(doc, QStringLiteral("Label"), {}, 300, 700 + 300 * k, 2400, 285,
              {{QStringLiteral("Expression"),
                QStringLiteral("Function S()\r\n  s = Space(65535)\r\n  Do\r\n    n = InStr(s, \"x\")\r\n  Loop\r\nEnd Function")}});
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("spinners.dsp"), doc))) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  const QString told = messages->texts().first();
  // Label(2) is the first of the spinning labels, since Label(1) holds the harmless expression.
  // The pass must stop there and blame that one, not the last.
  EXPECT_TRUE(told.startsWith(QStringLiteral("Expression Compiler Error.  VBScript Error Number: 1700 in \r\nLabel(2) Expression property.")))
      << told.toStdString();
  // The InStr call is on the fourth line of the script, after the Function, Space and Do lines.
  EXPECT_TRUE(told.contains(QStringLiteral(" at line 4, column "))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral(" of display \"Spinners\" (spinners.dsp)."))) << told.toStdString();
  auto* before = qobject_cast<QLabel*>(f->canvas().control(QStringLiteral("Label|1")));
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->text(), QStringLiteral("before"));
  // Without this the message from the opening would be counted with that of the Update.
  messages->clear();
  // Button 3 is Update, which evaluates the whole display again. It has to end in one message as
  // the opening did, with the same window still shown.
  f->cmdButton(3).pushButton()->click();
  ASSERT_EQ(shown(), f);
  EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  f->cmdButton(11).pushButton()->click();
  EXPECT_EQ(f->DisplayMode(), 2) << "the editor opens to correct the expressions";
}

// A limit set below its default in the "Display Scripts" settings is named
// with the setting and its default, not blamed on the expression alone.
TEST_F(DisplayWindow, ALimitSetBelowItsDefaultNamesTheSetting) {
  const QString section = QStringLiteral("Display Scripts");
  // Saved before the file is opened, because the limit has to be in place when the opening
  // evaluates the expression. 100,000 is one part in 4,000 of the default of 400,000,000 that the
  // message quotes.
  app::saveSetting(section, QStringLiteral("Work"), QStringLiteral("100000"));
  // Removes the setting when the test ends, also when an ASSERT leaves it early. A setting left
  // behind would hold later tests to the low limit.
  struct Forget {
    QString section;
    ~Forget() { app::deleteSetting(section, QStringLiteral("Work")); }
  } forget{section};
  UserDisplayDocument doc(catalogue());
  doc.mDisplayName = QStringLiteral("Counting");
  // This script is finite and modest, 10,000 additions, unlike the endless loops above. It fails
  // because of the lowered setting, which is why the message has to point there.
  addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285,
            {{QStringLiteral("Expression"),
              QStringLiteral("Function C()\r\n  For i = 1 To 10000\r\n    t = t + i\r\n  Next\r\n  C = t\r\nEnd Function")}});
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("counting.dsp"), doc))) << messages->texts().join('|').toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  const QString told = messages->texts().first();
  EXPECT_TRUE(told.contains(QStringLiteral("VBScript Error Number: 1700"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("It reached the limit of the setting \"Work\" of the \"Display Scripts\" settings, "
                                           "now 100000, below its default of 400000000: raise the setting")))
      << told.toStdString();
}

// Frames each inside the one before: as deep as the readers take, the
// display opens with the innermost frame in its place; 3,000 deep, the file
// is refused at once with the reason, the window left with no display.
TEST_F(DisplayWindow, NestedFramesOpenToTheLimitAndThousandsAreRefused) {
  // One round exactly at the limit and one far past it, in the same window. The first proves that
  // the limit itself is still allowed.
  for (const int levels : {kMaxContainerNesting, 3000}) {
    SCOPED_TRACE(levels);
    UserDisplayDocument doc(catalogue());
    doc.mDisplayName = QStringLiteral("Nested");
    // Empty for the first frame, which puts it on the display itself. Each round then stores the
    // key of the frame just added as the container of the next, so after the loop it holds the
    // innermost frame's key.
    QString container;
    for (int k = 0; k < levels; ++k)
      container = addObject(doc, QStringLiteral("Frame"), container, 15, 15, 9000, 6000,
                            {{QStringLiteral("Caption"), QStringLiteral("F")}})
                      .key();
    // The messages are shared by both rounds, so each round starts its own count.
    messages->clear();
    const bool opened = openFile(displayFile(QStringLiteral("nested%1.dsp").arg(levels), doc));
    if (levels == kMaxContainerNesting) {
      ASSERT_TRUE(opened) << messages->texts().join('|').toStdString();
      ASSERT_NE(shown(), nullptr);
      // Looked up by the innermost key: if any frame on the way were dropped, this control could
      // not be in its place.
      EXPECT_NE(shown()->canvas().control(container), nullptr);
      EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
      // The second round must start without a display, and the helper clears the changed mark so
      // that no save question interrupts it.
      closeWithoutSaving(shown());
    } else {
      EXPECT_FALSE(opened);
      ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
      EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("nests its frames deeper than 100 levels")))
          << messages->texts().first().toStdString();
    }
  }
}

// ---------------------------------------------------------------- state --

using DisplayWindowState = DisplayWindowFixture;

// Button 12 both starts and stops the scan: the mode goes from 0 to 1 and back to 0. Edit is
// disabled while scanning, and a stop that restored only the mode would leave the person without a
// way into the editor.
TEST_F(DisplayWindowState, StopScanGivesEditAndUpdateBack) {
  ASSERT_TRUE(openFile(runDisplay()));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->cmdButton(11).widget()->isEnabled());
  f->cmdButton(12).pushButton()->click();
  ASSERT_EQ(f->DisplayMode(), 1);
  EXPECT_FALSE(f->cmdButton(11).widget()->isEnabled());
  f->cmdButton(12).pushButton()->click();
  ASSERT_EQ(f->DisplayMode(), 0);
  EXPECT_TRUE(f->cmdButton(11).widget()->isEnabled()) << "Edit";
  EXPECT_TRUE(f->cmdButton(3).widget()->isEnabled()) << "Update";
  // An enabled button is not enough; the click has to reach mode 2 as it would have before the
  // scan.
  f->cmdButton(11).pushButton()->click();
  EXPECT_EQ(f->DisplayMode(), 2);
}

// The toolbox's Tab Control tool, by the name of its action.
QAction* tabControlTool(const frmDisplay960& f) {
  // The editor's own toolbar is left out, so an action of the same name there cannot be taken for
  // the tool. The result is null when no other toolbar has it.
  for (QToolBar* bar : f.findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->objectName() == QLatin1String("TabControl") && bar != f.Toolbar()) return a;
  return nullptr;
}

// A display takes one tab control, so the tool's enabled state must follow what the display holds
// now. The test goes through four states: loaded with one, emptied by New, loaded again, and
// emptied by a failed Open.
TEST_F(DisplayWindowState, TheToolbarsNewAndOpenOfferTheTabControlAgainAndForgetTheOldFile) {
  UserDisplayDocument doc(catalogue());
  addObject(doc, QStringLiteral("TabControl"), {}, 300, 300, 4920, 3000);
  const QString tabbed = displayFile(QStringLiteral("tabbed.dsp"), doc);
  ASSERT_TRUE(openFile(tabbed));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  f->cmdButton(11).pushButton()->click();
  // Fetched once and checked after each step, so New and Open are expected to update this same
  // action.
  QAction* tool = tabControlTool(*f);
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->isEnabled()) << "the display holds its tab control";
  f->toolbarButton(QStringLiteral("New"))->trigger();
  EXPECT_TRUE(tool->isEnabled()) << "a new display may have a tab control";
  // A name kept after New would tie the empty display to the tabbed file.
  EXPECT_TRUE(f->mDisplayFileName().isEmpty());

  // Open of the tabbed file takes the tool; Open of a file that cannot be
  // read leaves no file name behind.
  messages->queueFileName(tabbed);
  // The name queued just before answers the file question that this raises, so it has to be queued
  // first.
  f->toolbarButton(QStringLiteral("Open"))->trigger();
  EXPECT_FALSE(tool->isEnabled());
  EXPECT_EQ(f->mDisplayFileName(), tabbed);
  QFile broken(path(QStringLiteral("broken.dsp")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("no display at all");
  // Closing writes the text out to disk before the window reads the file.
  broken.close();
  messages->queueFileName(broken.fileName());
  messages->clear();
  f->toolbarButton(QStringLiteral("Open"))->trigger();
  EXPECT_FALSE(messages->texts().isEmpty());
  // The failed Open comes after a good one, so the name it must clear is a real one, that of the
  // tabbed file. The tool is free again because that file's tab control is gone with it.
  EXPECT_TRUE(f->mDisplayFileName().isEmpty()) << f->mDisplayFileName().toStdString();
  EXPECT_TRUE(tool->isEnabled());
}

// The cases here build on each other through the value of Left: 300 from the file, then 6, 60 and
// 1000. A step moved or removed changes what the later ones expect.
TEST_F(DisplayWindowState, ThePropertyGridRefusesANonNumberForANumberProperty) {
  UserDisplayDocument doc(catalogue());
  addObject(doc, QStringLiteral("TextBox"), {}, 300, 300, 2400, 285);
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("grid.dsp"), doc)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  f->cmdButton(11).pushButton()->click();
  clickAt(f->canvas().control(QStringLiteral("TextBox|1")), Qt::LeftButton, 30, 30);
  DisplayPropertyGrid& grid = f->propertyGrid();
  int row = 0;
  for (int r = 1; r < grid.MSHFlexGrid().Rows(); ++r)
    if (grid.MSHFlexGrid().TextMatrix(r, 0) == QLatin1String("Left")) row = r;
  ASSERT_GT(row, 0);
  // Making the row current places the edit box on it; the box belongs to the grid and serves the
  // row chosen last.
  grid.MSHFlexGrid().setRow(row);
  ASSERT_TRUE(grid.EditBox().widget()->isVisibleTo(f));
  auto* edit = qobject_cast<QLineEdit*>(grid.EditBox().widget());
  ASSERT_NE(edit, nullptr);
  // With everything selected, the first key replaces the 300 and does not add to it.
  edit->selectAll();
  messages->clear();
  keyClicks(edit, QStringLiteral("6a"));
  // The "6" is accepted and reaches the object at once; the "a" would make "6a" and is refused.
  // The box goes back to the last good text and only one message is told.
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("The value of Left must be a number.")});
  EXPECT_EQ(edit->text(), QStringLiteral("6"));
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Left, 6);
  // Past what the file's field keeps: refused whole, with the range; the
  // object keeps the value it had before the typing, not the four digits
  // typed on the way.
  grid.MSHFlexGrid().setRow(row == 1 ? 2 : 1);
  // Leaving the row and coming back starts a new edit, with 6 as the value to return to.
  grid.MSHFlexGrid().setRow(row);
  ASSERT_EQ(edit->text(), QStringLiteral("6"));
  messages->clear();
  edit->selectAll();
  // 4, 40, 400 and 4000 are each in range and taken on the way; only the fifth digit passes 32767.
  // Falling back to the last good text would leave 4000 in the object, so the refusal has to
  // restore the 6.
  keyClicks(edit, QStringLiteral("40000"));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("The value of Left must be from -32768 to 32767.")});
  EXPECT_EQ(edit->text(), QStringLiteral("6"));
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Left, 6);
  EXPECT_EQ(grid.MSHFlexGrid().TextMatrix(row, 1), QStringLiteral("6"));
  // One typed digit at a time inside the range is taken as it comes.
  messages->clear();
  // Nothing is selected after the refusal, so the digit joins the 6 and makes 60.
  keyClicks(edit, QStringLiteral("0"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Left, 60);
  // Enter keeps what was typed: a refusal after it goes back to that value,
  // not to the one the editing began with.
  edit->selectAll();
  keyClicks(edit, QStringLiteral("1000"));
  keyClick(edit, Qt::Key_Return);
  // End drops any selection and puts the cursor behind the last digit, so the zeros that follow
  // are added to 1000 and do not replace it.
  keyClick(edit, Qt::Key_End);
  messages->clear();
  // The first zero makes 10000, which is in range; the second makes 100000, which is refused. The
  // value restored is the 1000 kept by Enter, neither 10000 nor the earlier 6.
  keyClicks(edit, QStringLiteral("00"));
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("The value of Left must be from -32768 to 32767.")});
  EXPECT_EQ(edit->text(), QStringLiteral("1000"));
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1"))->Left, 1000);
  EXPECT_EQ(grid.MSHFlexGrid().TextMatrix(row, 1), QStringLiteral("1000"));
  f->mDisplayChanged() = false;
}

// A paste that used the original's place would land near the top left corner, out of sight once
// the canvas is scrolled to its far end.
TEST_F(DisplayWindowState, PasteOnAScrolledCanvasPlacesTheCopyInView) {
  UserDisplayDocument doc(catalogue());
  doc.mDisplayName = QStringLiteral("Wide");
  addObject(doc, QStringLiteral("Label"), {}, 300, 300, 1200, 285, {{QStringLiteral("Caption"), QStringLiteral("Copied")}});
  // Far right and low, so that the canvas scrolls.
  addObject(doc, QStringLiteral("Label"), {}, 30000, 20000, 1200, 285, {{QStringLiteral("Caption"), QStringLiteral("Far")}});
  ASSERT_TRUE(openFile(displayFile(QStringLiteral("wide.dsp"), doc)));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  window->show();
  // The parent is the window's frame in the main area. At 96 dots per inch the far label stands
  // about 2,000 pixels right and 1,333 down, well outside 700 by 500.
  if (QWidget* sub = f->parentWidget()) sub->resize(700, 500);
  QApplication::processEvents();
  f->cmdButton(11).pushButton()->click();
  QApplication::processEvents();
  QWidget* canvas = f->canvas().canvas();
  clickAt(f->canvas().control(QStringLiteral("Label|1")), Qt::LeftButton, 30, 30);
  keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
  auto* area = f->findChild<ui::PercentScrollArea*>(QStringLiteral("pbCanvasArea"));
  ASSERT_NE(area, nullptr);
  // The range of the scroll bars exists only after the layout done by processEvents above; before
  // that the maximum could still be 0.
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  QApplication::processEvents();
  // Guards the test itself: on a canvas that did not scroll, any paste would be in view and the
  // last check would prove nothing.
  ASSERT_GT(area->horizontalScrollBar()->value(), 0);
  // A press on the canvas's grey part makes it the target.
  const QPoint seen = canvas->mapFrom(area->viewport(), QPoint(20, 20));
  // The point is 20 pixels inside the visible part, mapped to the canvas and then turned into
  // twips, because clickAt takes twips and converts them back.
  clickAt(canvas, Qt::LeftButton, ui::pixelsToTwips(seen.x()), ui::pixelsToTwips(seen.y()));
  keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
  // The paste leaves its copy as the only selection, which is how the test learns the new
  // control's key.
  ASSERT_EQ(f->editorMouse().selectedControls().size(), 1);
  QWidget* copy = f->canvas().control(f->editorMouse().selectedControls().first());
  ASSERT_NE(copy, nullptr);
  const QRect inView = QRect(QPoint(0, 0), area->viewport()->size());
  // Taken relative to the viewport, so a control scrolled out to the left or top has negative
  // coordinates. The whole rectangle must be inside, not just a corner.
  const QRect at(copy->mapTo(area->viewport(), QPoint(0, 0)), copy->size());
  EXPECT_TRUE(inView.contains(at)) << at.x() << "," << at.y() << " in " << inView.width() << "x" << inView.height();
  f->mDisplayChanged() = false;
}

TEST_F(DisplayWindowState, FileOpenOverAnEditedDisplayAsksToSaveItFirst) {
  ASSERT_TRUE(openFile(runDisplay()));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  const QString first = f->mDisplayFileName();
  f->cmdButton(11).pushButton()->click();
  // An edit a person makes: the caption's Delete.
  clickAt(f->canvas().control(QStringLiteral("Label|1")), Qt::LeftButton, 30, 30);
  // Answers are queued before the action that asks, because the question is asked and answered
  // while the key event is handled.
  messages->answers.push_back(ui::Answer::Yes);
  keyClick(f->canvas().canvas(), Qt::Key_Delete);
  ASSERT_TRUE(f->mDisplayChanged());
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Delete selected object(s)?")});
  // The Yes must be used up by the Delete; left over, it would answer the save question below.
  EXPECT_TRUE(messages->answers.empty());
  UserDisplayDocument other(catalogue());
  addObject(other, QStringLiteral("TextBox"), {}, 300, 300, 2400, 285);
  const QString second = displayFile(QStringLiteral("other.dsp"), other);
  messages->clear();
  // Cancel must stop the opening as a whole: the file name stays the first one and the display
  // still counts as changed, so the next attempt asks again.
  messages->answers.push_back(ui::Answer::Cancel);
  window->ShowSelectedFile(second, QString());
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save Display changes?")});
  EXPECT_EQ(f->mDisplayFileName(), first) << "Cancel keeps the edited display";
  EXPECT_TRUE(f->mDisplayChanged());
  messages->clear();
  // No gives up the edit and lets the second file open. The window is then looked up again through
  // shown(), so the check does not depend on the old pointer.
  messages->answers.push_back(ui::Answer::No);
  window->ShowSelectedFile(second, QString());
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save Display changes?")});
  EXPECT_EQ(shown()->mDisplayFileName(), second);
}

}  // namespace
}  // namespace displaytest

namespace displaytest {
namespace {

// A display holding every object kind, saved on the file's view (the
// program's own dictionary: TLPs in the picker's named form) and read back
// as the window reads it: every property of every object comes back.
TEST_F(DisplayWindow, EveryObjectKindIsSavedAndReadBackOnAView) {
  const std::shared_ptr<clsView> view = gViews().ActiveView();
  // The named form comes from the view's own dictionary, so the same view has to supply the facts
  // for saving and reading below.
  const QString runTlp = FormFuncs::TLPtoStringOrThrow(view.get(), {113, 0, 0});
  const QString limitTlp = FormFuncs::TLPtoStringOrThrow(view.get(), {113, 1, 8});
  UserDisplayDocument doc(catalogue());
  doc.mDisplayName = QStringLiteral("Every kind");
  addObject(doc, QStringLiteral("TabControl"), {}, 100, 4000, 6000, 3000);
  // The first two tabs are switched on because the frame goes on "frTab|0" and the oval on
  // "frTab|1".
  doc.mTabs.visible[0] = doc.mTabs.visible[1] = true;
  // The frame's key is kept as the container for the label and the image, which puts them two
  // levels deep: tab, frame, object.
  const QString frame = addObject(doc, QStringLiteral("Frame"), QStringLiteral("frTab|0"), 120, 120, 3000, 2000,
                                  {{QStringLiteral("Caption"), QStringLiteral("Run")}})
                            .key();
  addObject(doc, QStringLiteral("Label"), frame, 100, 100, 1200, 300,
            {{QStringLiteral("Caption"), QStringLiteral("Flow")}, {QStringLiteral("Expression"), QStringLiteral("\"A\" & 1")}});
  // The Tag the editor makes of the TLP picked.
  addObject(doc, QStringLiteral("TextBox"), {}, 100, 100, 1200, 285,
            {{QStringLiteral("TLP"), runTlp}, {QStringLiteral("Expression"), QStringLiteral("TLP(113, 0, 0) & \"!\"")}})
      .Tag = QStringLiteral("113.0L1");
  addObject(doc, QStringLiteral("OptionButton"), {}, 100, 500, 1200, 195, {{QStringLiteral("Caption"), QStringLiteral("On")}});
  addObject(doc, QStringLiteral("CheckBox"), {}, 100, 800, 1200, 195, {{QStringLiteral("Caption"), QStringLiteral("Set")}});
  addObject(doc, QStringLiteral("imComboBox"), {}, 100, 1100, 1200, 315, {{QStringLiteral("ItemList"), QStringLiteral("0;Off|1;On")}});
  DisplayObjectRecord& line = addObject(doc, QStringLiteral("Line"), {}, 0, 0, 0, 0);
  // A line is described by its two ends, so the four position arguments above stay 0 and the
  // comparison below reads X1 to Y2 for it.
  line.X1 = 30, line.Y1 = 1500, line.X2 = 900, line.Y2 = 1500;
  addObject(doc, QStringLiteral("Rectangle"), {}, 100, 1600, 500, 500, {{QStringLiteral("Color"), QStringLiteral("255")}});
  addObject(doc, QStringLiteral("Oval"), QStringLiteral("frTab|1"), 100, 100, 500, 500);
  addObject(doc, QStringLiteral("Chart"), {}, 2000, 100, 4000, 3000,
            {{QStringLiteral("Header"), QStringLiteral("Limit")}, {QStringLiteral("TLP1"), limitTlp}});
  addObject(doc, QStringLiteral("CommandButton"), {}, 100, 2200, 1200, 375,
            {{QStringLiteral("Caption"), QStringLiteral("&Reset")}, {QStringLiteral("Action"), QStringLiteral("3")},
             {QStringLiteral("Expression"), QStringLiteral("1 + 1")}});
  // A picture the user chose, twice as wide as high, on an image of the same shape.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const QString pictureFile = path(QStringLiteral("tank.png"));
  ASSERT_TRUE(picture.save(pictureFile, "PNG"));
  QFile pictureIn(pictureFile);
  ASSERT_TRUE(pictureIn.open(QIODevice::ReadOnly));
  // The file's bytes are kept, not the pixels: the check at the end asks for the same PNG, byte
  // for byte, not merely the same picture.
  const QByteArray pictureBytes = pictureIn.readAll();
  pictureIn.close();
  addObject(doc, QStringLiteral("Image"), frame, 1500, 300, 1200, 600,
            {{QStringLiteral("PictureFile"), pictureFile}, {QStringLiteral("Visible"), QStringLiteral("0")}});
  doc.pictureChosen(pictureFile);
  const DisplayDeviceFacts facts = deviceFactsOf(view.get());
  const QString file = path(QStringLiteral("every.dsp"));
  ASSERT_TRUE(SaveDisplayToFile(doc, file, facts)) << messages->texts().join('|').toStdString();
  UserDisplayDocument back(catalogue());
  ASSERT_TRUE(ReadDisplayFromFile(back, file, facts)) << messages->texts().join('|').toStdString();
  // Asserted, since the loop below uses one count to index both documents.
  ASSERT_EQ(back.mObjectCount, doc.mObjectCount);
  // Objects are paired by slot, so the order has to survive the file as well as the contents.
  for (int k = 1; k < doc.mObjectCount; ++k) {
    const DisplayObjectRecord& a = doc.mObjects[static_cast<size_t>(k)];
    const DisplayObjectRecord& b = back.mObjects[static_cast<size_t>(k)];
    SCOPED_TRACE(a.key().toStdString());
    EXPECT_EQ(b.key(), a.key());
    EXPECT_EQ(b.ContainerKey, a.ContainerKey);
    if (a.ControlName == QStringLiteral("Line"))
      EXPECT_EQ(QList<int>({b.X1, b.Y1, b.X2, b.Y2}), QList<int>({a.X1, a.Y1, a.X2, a.Y2}));
    else
      EXPECT_EQ(QList<int>({b.Left, b.Top, b.Width, b.Height}), QList<int>({a.Left, a.Top, a.Width, a.Height}));
    if (a.ControlName == QStringLiteral("Image")) {
      // The picture travelled inside the file: read back into a file of the document's own.
      const QString kept = b.Values.value(QStringLiteral("PictureFile"));
      // The path read back cannot equal the original's, which is why PictureFile is missing from
      // the list of properties compared below.
      EXPECT_TRUE(back.pictureFiles().contains(kept)) << kept.toStdString();
      QFile in(kept);
      EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << kept.toStdString();
      EXPECT_EQ(in.readAll(), pictureBytes);
    }
    // Only the listed properties that were set on the original are compared; one that the reader
    // adds to an object is not looked at.
    for (const QString& code : {QStringLiteral("Caption"), QStringLiteral("Text"), QStringLiteral("Expression"),
                                QStringLiteral("ItemList"), QStringLiteral("Action"), QStringLiteral("Header"),
                                QStringLiteral("TLP"), QStringLiteral("TLP1"), QStringLiteral("Visible"), QStringLiteral("Enabled")})
      if (a.Values.contains(code)) {
        EXPECT_EQ(b.Values.value(code), a.Values.value(code)) << code.toStdString();
      }
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
}

}  // namespace
}  // namespace displaytest

namespace displaytest {
namespace {

// The older text displays as File > Open shows them.
class TextDisplays : public DisplayWindowFixture {
 protected:
  // The file is opened without text translation, so the \r\n endings are written as given on every
  // platform. It is closed when f goes out of scope, before the caller can open it.
  QString textFile(const QString& name, const QByteArray& text) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
  }
};

TEST_F(TextDisplays, AnObjectWithoutASizeIsShownInFrontAndTheCaptionNamesTheFile) {
  // The label gives a place but no Width or Height, and at 120, 240 it lies within the 4000 by
  // 3000 frame that comes before it. It has no Index either and still must get the key "Label|1".
  const QString file = textFile(QStringLiteral("older.dsp"),
                                "BEGIN Frame\r\nIndex 1\r\nLeft 0\r\nTop 0\r\nWidth 4000\r\nHeight 3000\r\nEND\r\n"
                                "BEGIN Label\r\n  Left 120\r\n  Top 240\r\n  Caption Flow Rate\r\n  Tag 91.41L1\r\nEND\r\n");
  window->ShowSelectedFile(file, QString());
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  // Needed before childAt below, which finds only widgets that are visible and laid out.
  onScreen(f);
  QWidget* label = f->canvas().control(QStringLiteral("Label|1"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisibleTo(f));
  EXPECT_GT(label->width(), 0);
  EXPECT_GT(label->height(), 0);
  // In front of the frame it lies over.
  QWidget* canvas = f->canvas().canvas();
  const QPoint middle = label->mapTo(canvas, label->rect().center());
  // childAt gives the frontmost widget at the point. If the frame covered the label, the frame
  // would be found here although the label still counts as visible.
  QWidget* top = canvas->childAt(middle);
  // The label may have child widgets of its own, so a hit on one of them counts too. With nothing
  // at the point, top is null and both comparisons are false.
  EXPECT_TRUE(top == label || label->isAncestorOf(top)) << (top ? top->objectName().toStdString() : "none");
  EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("older.dsp"))) << f->windowTitle().toStdString();
}

TEST_F(TextDisplays, AnUnknownKindKeepsTheObjectsBeforeItAndSaysSo) {
  // A good display is opened first, so the checks on the title and file name below show that the
  // second file replaced them and that they were not simply empty.
  window->ShowSelectedFile(textFile(QStringLiteral("first.dsp"), "BEGIN Label\r\nCaption One\r\nEND\r\n"), QString());
  ASSERT_NE(shown(), nullptr);
  messages->clear();
  const QString file = textFile(QStringLiteral("unknown.dsp"),
                                "BEGIN Label\r\nCaption Before\r\nEND\r\nBEGIN Shape\r\nLeft 10\r\nEND\r\n"
                                "BEGIN Label\r\nCaption After\r\nEND\r\n");
  window->ShowSelectedFile(file, QString());
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("Line 5 of the display file (\"Left 10\") cannot be read.")))
      << messages->texts().first().toStdString();
  EXPECT_FALSE(messages->texts().first().contains(QStringLiteral("Error"))) << messages->texts().first().toStdString();
  QWidget* before = f->canvas().control(QStringLiteral("Label|1"));
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(before->isVisibleTo(f));
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("Label|1"))->ObjectText, QStringLiteral("Before"));
  // Reading stops at the unknown kind: the label "After" is well formed and would have become
  // "Label|2", but it is not loaded.
  EXPECT_EQ(f->canvas().control(QStringLiteral("Label|2")), nullptr);
  EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("unknown.dsp"))) << f->windowTitle().toStdString();
  // The title still tells the person which file is shown, while the empty name keeps a partly read
  // display from being tied to the full file.
  EXPECT_TRUE(f->mDisplayFileName().isEmpty()) << "the part read is not taken for the whole file";
}

}  // namespace
}  // namespace displaytest
