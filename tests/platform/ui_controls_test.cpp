// The controls' classic behaviour on their real widgets: keys that a
// KeyPress drops or changes, Validate keeping the focus, the events that code
// changes raise, option buttons per area, list selection and item data, tab
// changes, the grid's cells and selection, rich text in RTF, the clipboard and
// pop-up menus.
#include <cmath>
#include <QApplication>
#include <QPalette>
#include "ui_test_support.h"

#include "app/clock.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/grid.h"

#include <QAction>
#include <QCheckBox>
#include <QProgressBar>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QClipboard>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

using uitest::FormTest;
// Drives the controls both through their own interface and through the Qt widgets behind them, and
// checks that the two sides agree. A typical test builds a form, adds controls, hangs lambdas on
// their event members that record into local lists or counters, then acts by code or by simulated
// input and compares the record. The order of steps matters, since handlers see only what happens
// after they are attached and many checks build on the state left by earlier ones. Refused calls
// are compared by error number. The RTF reader and clipboard tests need no form and do without the
// fixture.
class ControlTest : public FormTest {};

// Returns the number of the rt::Error that the call throws, or 0 when it returns normally. A
// comparison with 380 therefore fails both when nothing is thrown and when another error comes.
// Exceptions of other types pass through to the test framework.
int errorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Error& e) {
    return e.number();
  }
  return 0;
}

// --- Keys ---------------------------------------------------------------------

TEST_F(ControlTest, KeyPressDropsOrChangesTheKeyTyped) {
  // An unsigned-integer filter that also turns small letters into capitals.
  struct Case {
    const char* typed;
    const char* text;
  };
  const Case cases[] = {
      {"12", "12"}, {"1a2", "1A2"}, {"-3.5", "35"}, {"x9", "9"}, {"", ""},
  };
  for (const Case& c : cases) {
    ui::Form* f = makeForm();
    ui::TextBox& box = f->addTextBox("TextBox", 0);
    QList<int> seen;
    box.KeyPress = [&](int& key) {
      seen << key;
      // What the handler writes to key is what the box receives: 'a' (97) becomes 97 - 97 + 65, an
      // 'A', and 0 drops the key. The range ends at w, so the x of "x9" goes on to the digit test
      // and is dropped. The letter test has to come first, because a small letter would fail the
      // digit test.
      if (key >= 'a' && key <= 'w') key = key - 'a' + 'A';
      else if (key < '0' || key > '9') key = 0;
    };
    uitest::typeText(box.widget(), QString::fromLatin1(c.typed));
    EXPECT_EQ(box.Text(), QString::fromLatin1(c.text)) << c.typed;
    // Dropped keys count as well: "-3.5" gives four calls although only two characters stay in the
    // box.
    EXPECT_EQ(seen.size(), static_cast<qsizetype>(qstrlen(c.typed))) << c.typed;
  }
}

TEST_F(ControlTest, ANumberFieldStillSelectsAllAndCopiesWithTheKeys) {
  ui::Form* f = makeForm();
  ui::TextBox& box = f->addTextBox("TextBox", 0);
  QList<int> seen;
  box.KeyPress = [&](int& key) {
    seen << key;
    // 8 is Backspace, which stays usable. Ctrl+A arrives as 1 and Ctrl+V as 22, so both are set to
    // 0 here like a letter.
    if ((key < '0' || key > '9') && key != 8) key = 0;
  };
  box.setText(QStringLiteral("1250"));
  // The caret stands behind the last digit, so a 7 typed without a selection would give 12507 and
  // not 7.
  box.lineEdit()->setCursorPosition(4);
  // The text carries the control character that goes with the key, 1 for Ctrl+A and 22 for Ctrl+V.
  // sendEvent delivers at once, so the effect can be checked straight after the call.
  auto press = [&](int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(box.widget(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(box.widget(), &up);
  };
  // Ctrl+A: the handler sees its control character and drops it, and the text is selected all the same.
  press(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  EXPECT_EQ(seen, QList<int>{1});
  EXPECT_EQ(box.lineEdit()->selectedText(), QStringLiteral("1250"));
  // Typing then replaces the number instead of adding to it.
  uitest::typeText(box.widget(), QStringLiteral("7"));
  EXPECT_EQ(box.Text(), QStringLiteral("7"));
  // Other control keys the field drops stay dropped: Ctrl+V pastes nothing past the filter.
  QApplication::clipboard()->setText(QStringLiteral("abc"));
  press(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(box.Text(), QStringLiteral("7"));
}

TEST_F(ControlTest, KeyDownAndKeyUpGiveKeyCodesAndShiftState) {
  ui::Form* f = makeForm();
  ui::TextBox& box = f->addTextBox("TextBox", 0);
  box.setText("abc");
  // With the caret between a and b, Delete would take the b and Backspace takes the a. The final
  // text thus tells which key got through: "bc" means Backspace alone, "c" would mean both.
  box.setSelStart(1);
  QStringList seen;
  box.KeyDown = [&](int& code, int shift) {
    seen << QStringLiteral("down %1/%2").arg(code).arg(shift);
    if (code == ui::key::Delete && shift == 0) code = 0;  // the box never sees Delete
  };
  box.KeyUp = [&](int& code, int shift) { seen << QStringLiteral("up %1/%2").arg(code).arg(shift); };
  QList<int> typed;
  // KeyPress reports characters, not keys: Return gives 13 and Backspace 8, while Delete, F2 and
  // Alt+P show up in KeyDown and KeyUp only.
  box.KeyPress = [&](int& key) { typed << key; };
  uitest::pressKey(box.widget(), Qt::Key_Delete);
  uitest::pressKey(box.widget(), Qt::Key_F2, {}, Qt::ShiftModifier);
  uitest::pressKey(box.widget(), Qt::Key_P, {}, Qt::AltModifier);
  uitest::pressKey(box.widget(), Qt::Key_Return, "\r");
  uitest::pressKey(box.widget(), Qt::Key_Backspace, "\b");
  EXPECT_EQ(box.Text(), "bc");  // Delete dropped, Backspace passed on
  // The codes are Windows virtual-key codes and not Qt's: 46 is Delete, 113 F2, 80 P, 13 Return
  // and 8 Backspace. The second figure is the shift state, 1 for Shift and 4 for Alt. Delete still
  // gets its KeyUp with code 46, although KeyDown set its code to 0.
  EXPECT_EQ(seen, (QStringList{"down 46/0", "up 46/0", "down 113/1", "up 113/1", "down 80/4", "up 80/4",
                               "down 13/0", "up 13/0", "down 8/0", "up 8/0"}));
  EXPECT_EQ(typed, (QList<int>{13, 8}));
}

// --- Focus and validation -------------------------------------------------------

TEST_F(ControlTest, ValidateKeepsTheFocusInTheControl) {
  ui::Form* f = makeForm();
  ui::TextBox& value = f->addTextBox("TextBox", 0, {}, "Value :");
  ui::TextBox& next = f->addTextBox("TextBox", 1, {}, "Next :");
  f->beginRow(true);
  ui::CommandButton& apply = f->addCommandButton("cmdButton", 2, "&Apply");
  ui::CommandButton& cancel = f->addCommandButton("cmdButton", 1, "Cancel");
  f->end();
  // Apply keeps the default and so makes the box it takes the focus from validate. Cancel opts
  // out, which lets the user leave while the box holds a value it would refuse.
  cancel.setCausesValidation(false);
  QStringList events;
  value.Validate = [&](bool& keep) {
    events << "Validate";
    // Setting keep to true holds the focus in the box: an empty text is refused, the later "5" is
    // accepted.
    keep = value.Text().isEmpty();
  };
  for (ui::Control* c : f->controls()) {
    // Both buttons are named cmdButton, so the index is needed to tell cmdButton2 from cmdButton1.
    // The handlers capture the name by value because they run long after this loop's variable is
    // gone.
    const QString name = c->Name() + QString::number(c->Index());
    c->GotFocus = [&events, name] { events << "GotFocus " + name; };
    c->LostFocus = [&events, name] { events << "LostFocus " + name; };
    c->Click = [&events, name] { events << "Click " + name; };
  }
  // A Qt widget reports hasFocus only in the active window, so the form has to be shown and active
  // before the focus is moved.
  showActive(f);
  value.SetFocus();
  ASSERT_TRUE(value.widget()->hasFocus());

  uitest::pressTab();
  EXPECT_TRUE(value.widget()->hasFocus());
  uitest::userClick(apply.widget());
  EXPECT_TRUE(value.widget()->hasFocus());
  // One Validate comes from Tab and one from the click on Apply. Neither is followed by a
  // LostFocus or a Click: a refused move ends there, and the button that was clicked does not act.
  EXPECT_EQ(events, (QStringList{"GotFocus TextBox0", "Validate", "Validate"}));

  // A button that causes no validation takes the focus and its click.
  events.clear();
  uitest::userClick(cancel.widget());
  EXPECT_EQ(events, (QStringList{"LostFocus TextBox0", "GotFocus cmdButton1", "Click cmdButton1"}));

  events.clear();
  value.SetFocus();
  value.setText("5");
  // Drops what coming back to the box recorded, so that the Tab alone is compared below.
  events.clear();
  uitest::pressTab();
  EXPECT_TRUE(next.widget()->hasFocus());
  // The order is part of the check: Validate runs while the box still has the focus, then comes
  // its LostFocus, then the GotFocus of the next control.
  EXPECT_EQ(events, (QStringList{"Validate", "LostFocus TextBox0", "GotFocus TextBox1"}));
}

// --- Events raised by code -----------------------------------------------------

TEST_F(ControlTest, CodeChangesRaiseTheEventsOfTheClassicControls) {
  ui::Form* f = makeForm();
  ui::TextBox& text = f->addTextBox("TextBox", 0);
  ui::ComboBox& combo = f->addComboBox("ComboBox", 0, {}, {}, ui::ComboStyle::DropdownCombo);
  ui::ComboBox& list = f->addComboBox("ComboBox", 1);
  ui::CheckBox& check = f->addCheckBox("CheckBox", 0);
  ui::OptionButton& option = f->addOptionButton("OptionButton", 0);
  ui::RichTextBox& rich = f->addRichTextBox("RichTextBox");
  ui::DatePicker& date = f->addDatePicker("DTPicker");
  for (ui::ComboBox* c : {&combo, &list}) {
    // The items go in before the handlers are attached, so filling the lists cannot add to the
    // counts.
    c->AddItem("one");
    c->AddItem("two");
  }
  int changes = 0, clicks = 0;
  // All controls share one pair of counters, so an event raised by a control other than the one
  // acted on is noticed too.
  for (ui::Control* c : f->controls()) {
    c->Change = [&] { ++changes; };
    c->Click = [&] { ++clicks; };
  }
  struct Case {
    const char* what;
    std::function<void()> act;
    int changes;
    int clicks;
  };
  // The rows run in order on the same controls and lean on what earlier rows left behind: the text
  // grows from "a" to "ab" to "abc", and a repeated value counts as no change because the row
  // before has set it. New text raises Change, while choosing an item raises Click even when code
  // does it. Switching an option on raises Click, switching it off raises nothing.
  const Case cases[] = {
      {"text set", [&] { text.setText("a"); }, 1, 0},
      {"same text set", [&] { text.setText("a"); }, 0, 0},
      {"text typed", [&] { uitest::typeText(text.widget(), "b"); }, 1, 0},
      {"selection replaced", [&] { text.setSelText("c"); }, 1, 0},
      {"combo text set", [&] { combo.setText("three"); }, 1, 0},
      {"combo text typed", [&] { uitest::typeText(combo.widget(), "x"); }, 1, 0},
      {"combo item chosen by code", [&] { combo.setListIndex(1); }, 0, 1},
      {"list item chosen by code", [&] { list.setListIndex(0); }, 0, 1},
      {"same item chosen again", [&] { list.setListIndex(0); }, 0, 0},
      {"list item chosen by key", [&] { uitest::pressKey(list.widget(), Qt::Key_Down); }, 0, 1},
      {"check box set", [&] { check.setValue(1); }, 0, 1},
      {"check box set the same", [&] { check.setValue(1); }, 0, 0},
      {"option set", [&] { option.setValue(true); }, 0, 1},
      {"option cleared", [&] { option.setValue(false); }, 0, 0},
      {"rich text set", [&] { rich.setText("log"); }, 1, 0},
      {"date set", [&] { date.setValue(QDateTime(QDate(2024, 2, 29), QTime(12, 0))); }, 0, 0},
  };
  for (const Case& c : cases) {
    changes = clicks = 0;
    c.act();
    EXPECT_EQ(changes, c.changes) << c.what;
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
  EXPECT_EQ(text.Text(), "abc");
  // Choosing the item replaced the text that was set and typed before it.
  EXPECT_EQ(combo.Text(), "two");
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(date.Value(), QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
}

TEST_F(ControlTest, TextBoxSelectionMaxLengthAndLock) {
  ui::Form* f = makeForm();
  ui::TextBox& box = f->addTextBox("TextBox", 0);
  box.setText("123456");
  box.setMaxLength(4);
  EXPECT_EQ(box.Text(), "123456");  // code's text is never cut
  // Offset 2 and length 3 cover "345". Typing 9 replaces them, so 12, 9 and 6 make "1296", just
  // the limit of four characters. The typed key fits although the text was longer than the limit,
  // because the selection it replaces goes first.
  box.setSelStart(2);
  box.setSelLength(3);
  EXPECT_EQ(box.SelText(), "345");
  uitest::typeText(box.widget(), "9");
  EXPECT_EQ(box.Text(), "1296");
  uitest::typeText(box.widget(), "78");
  EXPECT_EQ(box.Text(), "1296");  // at its limit: no more typing
  box.setLocked(true);
  // The caret goes in front of the 1 so that Delete would have something to remove; the lock alone
  // keeps the text whole.
  box.setSelStart(0);
  uitest::pressKey(box.widget(), Qt::Key_Delete);
  EXPECT_EQ(box.Text(), "1296");
  EXPECT_EQ(errorNumber([&] { box.setSelLength(-1); }), 380);
  // The password character changes only what is drawn. Text still returns the real characters.
  box.setPasswordChar("*");
  EXPECT_EQ(box.lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(box.Text(), "1296");
}

// The text of a box on an alarm colour stays readable in every state of the
// box; a box back on a system colour gets the style's colours again.
TEST_F(ControlTest, TextOnAColouredBoxStaysReadable) {
  // Relative luminance as WCAG defines it: each channel is made linear and then weighted. Pure red
  // gives 0.2126, and yellow, with red and green full, gives 0.2126 + 0.7152 = 0.9278.
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  // The lighter colour goes on top of the fraction, so the order of the arguments does not matter.
  // Equal colours give 1, and black on white gives 1.05 / 0.05 = 21. The 4.5 asked for below is
  // the WCAG minimum for text of normal size.
  auto contrast = [&](const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  ui::Form* f = makeForm();
  ui::TextBox& box = f->addTextBox("TextBox", 0);
  box.setText("Hi Alarm");
  // These values hold blue, green and red from the high byte down, so 0x0000FFFF is yellow and
  // 0x00800000 a dark blue. The first needs dark text and the second light text, so no single text
  // colour can pass for both.
  for (const quint32 colour : {ui::kColorRed, quint32(0x00800000), quint32(0x0000FFFF)}) {
    SCOPED_TRACE(colour);
    box.setBackColor(colour);
    for (const bool enabled : {true, false}) {
      box.widget()->setEnabled(enabled);
      const QPalette p = box.widget()->palette();
      // A Qt palette keeps separate colours for enabled and disabled widgets. Setting just one
      // group would leave the other with the style's colours, so each state is looked up in its
      // own group.
      const QPalette::ColorGroup g = enabled ? QPalette::Active : QPalette::Disabled;
      EXPECT_EQ(p.color(g, QPalette::Base), ui::qtColor(colour)) << enabled;
      EXPECT_GE(contrast(p.color(g, QPalette::Text), p.color(g, QPalette::Base)), 4.5) << enabled;
    }
  }
  box.widget()->setEnabled(true);
  box.setBackColor(ui::kColorButtonFace);
  const QPalette p = box.widget()->palette();
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), QApplication::palette().color(QPalette::Disabled, QPalette::Text));
  EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), ui::qtColor(ui::kColorButtonFace));
}

TEST_F(ControlTest, MultiLineTextCountsLineBreaksAsCrLf) {
  ui::Form* f = makeForm();
  ui::TextBox& box = f->addTextBox("TextBox", 0, {}, {}, true);
  ASSERT_TRUE(box.MultiLine());
  box.setText("ab\r\ncd");
  // The widget holds a line break as one character while Text counts two. The same content is thus
  // 5 characters long in Qt and 6 here, and positions behind a break have to be converted in both
  // directions.
  EXPECT_EQ(box.plainTextEdit()->toPlainText(), "ab\ncd");
  EXPECT_EQ(box.Text(), "ab\r\ncd");
  // Start 1 and length 4 take b, CR, LF and c, so the selection runs across the break and its end
  // needs converting as well.
  box.setSelStart(1);
  box.setSelLength(4);
  EXPECT_EQ(box.SelText(), "b\r\nc");
  box.setSelStart(static_cast<int>(box.Text().size()));
  EXPECT_EQ(box.SelStart(), 6);
  box.setSelText("\r\nef");
  EXPECT_EQ(box.Text(), "ab\r\ncd\r\nef");
}

// --- Option buttons, check boxes ------------------------------------------------

TEST_F(ControlTest, OptionButtonsAreExclusiveWithinTheirArea) {
  ui::Form* f = makeForm();
  // The six buttons share one name but lie in three areas: the two frames and the form itself.
  // Which buttons exclude one another must follow from the area and not from the shared name.
  f->beginFrame("Frame", 0, "Units");
  ui::OptionButton& english = f->addOptionButton("OptionButton", 0, "113.36.255.0", "English");
  ui::OptionButton& metric = f->addOptionButton("OptionButton", 1, "113.36.255.1", "Metric");
  f->end();
  f->beginFrame("Frame", 1, "Pressure");
  ui::OptionButton& gauge = f->addOptionButton("OptionButton", 2, {}, "Gauge");
  ui::OptionButton& absolute = f->addOptionButton("OptionButton", 3, {}, "Absolute");
  f->end();
  f->beginRow();
  ui::OptionButton& left = f->addOptionButton("OptionButton", 4, {}, "Left");
  ui::OptionButton& right = f->addOptionButton("OptionButton", 5, {}, "Right");
  f->end();
  f->Show();
  // A radio button takes clicks on its indicator and label only. The point near the left edge hits
  // the indicator, where the middle of a stretched widget could miss.
  const auto clickOn = [](ui::OptionButton& o) { uitest::userClick(o.widget(), QPoint(6, o.widget()->height() / 2)); };
  QStringList clicks;
  for (ui::OptionButton* o : f->controlArray<ui::OptionButton>("OptionButton"))
    o->Click = [&clicks, o] { clicks << o->Caption(); };

  english.setValue(true);
  gauge.setValue(true);
  left.setValue(true);
  metric.setValue(true);
  EXPECT_FALSE(english.Value());
  EXPECT_TRUE(metric.Value());
  EXPECT_TRUE(gauge.Value());
  EXPECT_TRUE(left.Value());

  clickOn(absolute);
  EXPECT_TRUE(absolute.Value());
  EXPECT_FALSE(gauge.Value());
  EXPECT_TRUE(metric.Value());
  // A click on the button that is on leaves it on, without a Click.
  clickOn(absolute);
  EXPECT_TRUE(absolute.Value());
  clickOn(right);
  EXPECT_FALSE(left.Value());
  // The first four entries come from code, the last two from the mouse. A button that goes off
  // because its neighbour goes on raises nothing, and the second click on Absolute adds no entry.
  EXPECT_EQ(clicks, (QStringList{"English", "Gauge", "Left", "Metric", "Absolute", "Right"}));

  // Code can leave an area with none on (a bit value no option shows).
  metric.setValue(false);
  EXPECT_FALSE(english.Value());
  EXPECT_FALSE(metric.Value());
  // Qt refuses to uncheck the checked button of an exclusive group, so this looks at the widget
  // itself: Value alone could say false while the button still shows its dot.
  EXPECT_FALSE(metric.radioButton()->isChecked());
}

TEST_F(ControlTest, CheckBoxValuesAndClicks) {
  ui::Form* f = makeForm();
  ui::CheckBox& box = f->addCheckBox("CheckBox", 0, "7.3.8.0", "Enabled");
  f->Show();
  int clicks = 0;
  box.Click = [&] { ++clicks; };
  struct Case {
    int before;
    int after;
  };
  // Value 2 is the partly checked state. Code can set it, but a click only goes between the other
  // two: 0 to 1, 1 to 0 and 2 to 1. A tristate QCheckBox left to itself would also step through
  // the partial state.
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{2, 1}}) {
    box.setValue(c.before);
    // setValue raises Click too when it changes the value, so the count has to start after it.
    clicks = 0;
    uitest::userClick(box.widget(), QPoint(6, box.widget()->height() / 2));
    EXPECT_EQ(box.Value(), c.after) << c.before;
    EXPECT_EQ(box.checkBox()->checkState(), c.after ? Qt::Checked : Qt::Unchecked) << c.before;
    EXPECT_EQ(clicks, 1) << c.before;
  }
  box.setValue(2);
  EXPECT_EQ(box.checkBox()->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(errorNumber([&] { box.setValue(3); }), 380);
}

// --- Lists ----------------------------------------------------------------------

TEST_F(ControlTest, ComboBoxListIndexFollowsItsItem) {
  ui::Form* f = makeForm();
  ui::ComboBox& combo = f->addComboBox("ComboBox", 0, "46.999", "Point Number :");
  int clicks = 0;
  combo.Click = [&] { ++clicks; };
  for (int i = 1; i <= 3; ++i) {
    combo.AddItem(QString::number(i) + " - FT10" + QString::number(i));
    // NewIndex is the place of the item added last, so each item gets its own number: 10, 20 and
    // 30.
    combo.setItemData(combo.NewIndex(), i * 10);
  }
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
  combo.setListIndex(1);
  EXPECT_EQ(combo.Text(), "2 - FT102");
  // An item put in front moves the chosen one from index 1 to 2. The choice and the number 20 go
  // along with it, and the new item starts with the number 0.
  combo.AddItem("0 - first", 0);
  EXPECT_EQ(combo.NewIndex(), 0);
  EXPECT_EQ(combo.ListIndex(), 2);
  EXPECT_EQ(combo.ItemData(2), 20);
  EXPECT_EQ(combo.ItemData(0), 0);
  EXPECT_EQ(combo.comboBox()->itemData(3, Qt::UserRole).toInt(), 30);  // for Qt-level code
  combo.RemoveItem(0);
  EXPECT_EQ(combo.ListIndex(), 1);
  // The chosen item is back at index 1 by now and is itself removed. The choice is then empty and
  // does not pass to a neighbour.
  combo.RemoveItem(1);
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
  EXPECT_EQ(combo.ListCount(), 2);
  // The items numbered 1 and 3 are left. The text finds "3 - FT103" whatever the case of its
  // letters, and that item becomes the choice.
  combo.setText("3 - ft103");
  EXPECT_EQ(combo.ListIndex(), 1);
  // One Click comes from setListIndex(1) and one from setText. The index moving or emptying
  // through AddItem and RemoveItem raises none.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(combo.List(7), "");

  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  };
  // Two items are left, so the valid indexes are 0 and 1, with -1 for no choice. A text that
  // matches no item is an error in this style, whereas a DropdownCombo accepts it. Reading List(7)
  // above gave an empty text, yet ItemData beyond the end raises an error.
  const Case cases[] = {
      {"ListIndex beyond", [&] { combo.setListIndex(2); }, 380},
      {"ListIndex below -1", [&] { combo.setListIndex(-2); }, 380},
      {"ItemData of no item", [&] { combo.ItemData(2); }, 381},
      {"RemoveItem of no item", [&] { combo.RemoveItem(5); }, 5},
      {"AddItem beyond the end", [&] { combo.AddItem("x", 4); }, 5},
      {"Text of no item", [&] { combo.setText("9 - none"); }, 383},
  };
  for (const Case& c : cases) EXPECT_EQ(errorNumber(c.call), c.number) << c.what;
  combo.Clear();
  EXPECT_EQ(combo.ListCount(), 0);
  EXPECT_EQ(combo.ListIndex(), -1);
}

TEST_F(ControlTest, DropdownComboTextAndListIndex) {
  ui::Form* f = makeForm();
  ui::ComboBox& combo = f->addComboBox("ComboBox", 0, {}, {}, ui::ComboStyle::DropdownCombo);
  combo.setText("typed first");
  // A QComboBox makes the first item added to an empty list the current one. Here the text set
  // before has to survive that, with no item chosen.
  combo.AddItem("alpha");
  EXPECT_EQ(combo.Text(), "typed first");
  EXPECT_EQ(combo.ListIndex(), -1);
  combo.setListIndex(0);
  EXPECT_EQ(combo.Text(), "alpha");
  uitest::typeText(combo.widget(), "x");
  EXPECT_EQ(combo.ListIndex(), -1);  // the text is no longer the item's
  EXPECT_EQ(combo.ListCount(), 1);
  // An editable QComboBox by default inserts the typed text as a new item on Enter, which would
  // raise the count to 2.
  uitest::pressKey(combo.widget(), Qt::Key_Return, "\r");
  EXPECT_EQ(combo.ListCount(), 1);  // Enter does not add the text to the list
}

TEST_F(ControlTest, CheckListReportsTheUsersChecks) {
  ui::Form* f = makeForm();
  ui::ListBox& list = f->addListBox("ListBox", 0, {}, ui::ListBoxStyle::Checkbox);
  for (const char* t : {"Meter 1", "Meter 2", "Meter 3"}) list.AddItem(t);
  QList<int> checked;
  list.ItemCheck = [&](int item) { checked << item; };
  // In a list with check boxes, Selected means checked. Set through the control it raises no
  // ItemCheck, while the same change made on the Qt item does, so the control has to keep its own
  // changes apart from the user's.
  list.setSelected(1, true);
  EXPECT_TRUE(list.Selected(1));
  EXPECT_TRUE(checked.isEmpty());
  list.listWidget()->item(2)->setCheckState(Qt::Checked);  // as a click on its box does
  EXPECT_EQ(checked, QList<int>{2});
  EXPECT_TRUE(list.Selected(2));
  int clicks = 0;
  list.Click = [&] { ++clicks; };
  list.setListIndex(0);
  EXPECT_EQ(list.Text(), "Meter 1");
  // The removed item is the chosen one. ListIndex falls to -1 without a further Click, so the
  // count stays at the one from setListIndex(0).
  list.RemoveItem(0);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(errorNumber([&] { list.Selected(5); }), 381);
}

// --- Tab control, progress bar ----------------------------------------------------

TEST_F(ControlTest, TabControlRaisesClickWithThePreviousTab) {
  ui::Form* f = makeForm();
  ui::TabStrip& tabs = f->beginTabs("SSTab");
  // Each end closes the area opened last: the one in the loop closes a tab, the one behind it the
  // tab control.
  for (const char* t : {"General", "Inputs", "Alarms"}) {
    f->beginTab(t);
    f->end();
  }
  f->end();
  QList<int> previous;
  tabs.Click = [&] { previous << tabs.PreviousTab(); };
  EXPECT_EQ(tabs.Tab(), 0);
  tabs.setTab(2);
  tabs.setTab(2);
  tabs.tabWidget()->setCurrentIndex(1);  // as a click on the tab does
  tabs.setTabVisible(1, false);          // the tab shown goes: another is shown
  // 0 comes from setTab(2), 2 from the change made on the Qt widget, and 1 from hiding the tab
  // that was shown. The repeated setTab(2) changes nothing and adds no entry.
  EXPECT_EQ(previous, (QList<int>{0, 2, 1}));
  EXPECT_NE(tabs.Tab(), 1);
  EXPECT_FALSE(tabs.TabVisible(1));
  // Hiding a tab does not renumber the others: Alarms is still 2 while tab 1 is hidden.
  EXPECT_EQ(tabs.TabCaption(2), "Alarms");
  EXPECT_EQ(errorNumber([&] { tabs.setTab(3); }), 380);
}

// A page whose tab is hidden is never shown: it leaves the tab control as
// narrow as the pages shown, and takes its room again when its tab returns.
TEST_F(ControlTest, AHiddenTabsPageTakesNoRoom) {
  ui::Form* f = makeForm();
  ui::TabStrip& tabs = f->beginTabs("SSTab");
  f->beginTab("General");
  f->end();
  f->beginTab("Wide");
  f->end();
  f->end();
  QWidget* page = tabs.page(1);
  // A widget can have only one layout, so one that the page already has is used, and a new one is
  // made only if there is none.
  QLayout* rows = page->layout() ? page->layout() : new QVBoxLayout(page);
  auto* wide = new QWidget(page);
  wide->setMinimumWidth(900);
  rows->addWidget(wide);
  // Kept so that the end of the test can ask for exactly this width again, not merely for a large
  // one.
  const int withWide = tabs.tabWidget()->sizeHint().width();
  ASSERT_GE(withWide, 900);
  tabs.setTabVisible(1, false);
  EXPECT_LT(tabs.tabWidget()->sizeHint().width(), 600);
  EXPECT_LT(tabs.tabWidget()->minimumSizeHint().width(), 600);
  tabs.setTabVisible(1, true);
  EXPECT_EQ(tabs.tabWidget()->sizeHint().width(), withWide);
}

// Tabs that do not fit scroll with the tab bar's arrows, also when the last
// tabs are hidden; the right arrow goes grey only once the last tab shown is
// in sight.
TEST_F(ControlTest, TabsThatDoNotFitScrollAlsoWithTheLastTabsHidden) {
  ui::Form* f = makeForm();
  ui::TabStrip& tabs = f->beginTabs("SSTab");
  for (int i = 0; i < 12; ++i) {
    f->beginTab(QStringLiteral("Module Number %1").arg(i + 1));
    f->end();
  }
  f->end();
  // Ten of the twelve tabs stay, so the last one shown has index 9, the one whose place is checked
  // below.
  tabs.setTabVisible(10, false);
  tabs.setTabVisible(11, false);
  QTabWidget* w = tabs.tabWidget();
  f->Show();
  // Ten such captions do not fit in 400 pixels, which makes the tab bar bring out its arrows. The
  // event loop turn lets the new layout take effect before they are looked for.
  w->setFixedWidth(400);
  QApplication::processEvents();
  QToolButton* right = nullptr;
  // QTabBar offers no access to its scroll buttons, so they are found among its child tool buttons
  // by the direction of their arrow.
  for (QToolButton* b : w->tabBar()->findChildren<QToolButton*>()) {
    if (b->arrowType() == Qt::RightArrow) right = b;
  }
  ASSERT_NE(right, nullptr);
  ASSERT_TRUE(right->isVisible());
  EXPECT_TRUE(right->isEnabled());
  // Clicking on until the arrow goes grey brings the last tab shown into sight.
  for (int i = 0; i < 20 && right->isEnabled(); ++i) {
    right->click();
    QApplication::processEvents();
  }
  EXPECT_FALSE(right->isEnabled());
  const QRect last = w->tabBar()->tabRect(9);
  EXPECT_LE(last.right(), w->tabBar()->width()) << "the last tab shown is out of sight";
  // And back to the first tab with the left arrow.
  QToolButton* left = nullptr;
  for (QToolButton* b : w->tabBar()->findChildren<QToolButton*>()) {
    if (b->arrowType() == Qt::LeftArrow) left = b;
  }
  ASSERT_NE(left, nullptr);
  // The limit of 20 ends the loop even if the arrow stayed enabled for good; the check behind it
  // would then fail instead of the test hanging.
  for (int i = 0; i < 20 && left->isEnabled(); ++i) {
    left->click();
    QApplication::processEvents();
  }
  EXPECT_GE(w->tabBar()->tabRect(0).left(), 0) << "the first tab is out of sight";
  EXPECT_TRUE(right->isEnabled());
}

// Blanks that open a caption made room for a picture the button does not
// carry: the button shows the text without them, the caption keeps them.
TEST_F(ControlTest, ACommandButtonShowsItsCaptionWithoutLeadingBlanks) {
  ui::Form* f = makeForm();
  struct Case {
    const char* caption;
    const char* shown;
  };
  int index = 0;
  // Only blanks at the front go: "Tuning >> " keeps its last one, and three blanks leave nothing
  // to show. The & stays in the text because it marks the shortcut letter.
  for (const Case& c : {Case{"    &Update", "&Update"}, Case{"  &Apply", "&Apply"}, Case{"OK", "OK"},
                        Case{"Tuning >> ", "Tuning >> "}, Case{"   ", ""}, Case{"", ""}}) {
    ui::CommandButton& b = f->addCommandButton("cmdButton", index++, QString::fromLatin1(c.caption));
    EXPECT_EQ(b.Caption(), QString::fromLatin1(c.caption));
    EXPECT_EQ(b.pushButton()->text(), QString::fromLatin1(c.shown)) << c.caption;
    // The rule has to hold for a caption set later as well as for the one given when the button is
    // made.
    b.setCaption(QStringLiteral("  <<"));
    EXPECT_EQ(b.Caption(), QStringLiteral("  <<"));
    EXPECT_EQ(b.pushButton()->text(), QStringLiteral("<<"));
  }
}

TEST_F(ControlTest, ProgressBarKeepsItsValueInRange) {
  ui::Form* f = makeForm();
  ui::ProgressBar& bar = f->addProgressBar("ProgressBar1");
  bar.setMax(500);
  bar.setValue(250);
  EXPECT_EQ(bar.progressBar()->value(), 250);
  // 501 lies just above Max. A Min of 500 is refused too, because it would equal Max and leave no
  // range.
  EXPECT_EQ(errorNumber([&] { bar.setValue(501); }), 380);
  EXPECT_EQ(errorNumber([&] { bar.setMin(500); }), 380);
  // Lowering Max below the value is no error: the value of 250 is pulled down to 100.
  bar.setMax(100);
  EXPECT_EQ(bar.Value(), 100);
}

// --- Grid -----------------------------------------------------------------------

// A disabled grid shows its coloured cells in their own colour with text as
// dark as when enabled.
TEST_F(ControlTest, ADisabledGridKeepsItsCellColoursAndReadableText) {
  ui::Form* f = makeForm();
  ui::Grid& grid = f->addGrid("MSHFlexGrid");
  grid.setRows(3);
  grid.setCols(2);
  grid.setColWidth(1, 3000);
  QTableWidget* table = grid.tableWidget();
  table->resize(400, 200);
  grid.setTextMatrix(1, 1, QStringLiteral("WWWWWWWW"));
  grid.setRow(1);
  grid.setCol(1);
  grid.setCellBackColor(0x0000FFFF);  // yellow
  // Moves the current cell away from the yellow one, so that no mark of the current cell lies over
  // the pixels measured.
  grid.setRow(2);
  grid.setCol(0);
  f->show();
  QApplication::processEvents();
  // How many of a cell's pixels are dark (its text), and the colour at its corner.
  const auto look = [table](int row) {
    // Asks for a repaint and lets it happen, so that the picture shows the latest state, such as
    // the grid just having been disabled.
    table->viewport()->update();
    QApplication::processEvents();
    const QImage image = table->viewport()->grab().toImage();
    // Two pixels less on each side leave out the grid lines, and the cut with the image's own
    // rectangle keeps pixel() within bounds.
    const QRect rect = table->visualItemRect(table->item(row, 1)).adjusted(2, 2, -2, -2) & image.rect();
    int dark = 0;
    // A grey value below 100 counts as dark. Yellow comes to about 215 and black to 0, so the
    // background never counts as text.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return std::pair{dark, QColor(image.pixel(rect.topLeft()))};
  };
  const auto [enabledText, enabledBack] = look(1);
  // Without this check a cell drawn with no text at all would pass the comparison below, as 0 is
  // at least half of 0.
  ASSERT_GT(enabledText, 20);  // some pixels of every letter
  ASSERT_EQ(enabledBack, QColor(Qt::yellow));
  grid.setEnabled(false);
  const auto [disabledText, disabledBack] = look(1);
  EXPECT_GE(disabledText, enabledText / 2) << "the text on the yellow cell stays dark";
  EXPECT_EQ(disabledBack, QColor(Qt::yellow)) << "the cell keeps its own colour";
}

TEST_F(ControlTest, GridStylesTheRangeOrTheCellByItsFillStyle) {
  ui::Form* f = makeForm();
  ui::Grid& grid = f->addGrid("MSHFlexGrid");
  grid.setRows(6);
  grid.setCols(3);
  struct Case {
    int fill;
    int row, col, rowSel, colSel;
    quint32 colour;
    std::vector<std::pair<int, int>> styled;  // the cells that take the colour
  };
  // The single style colours just the current cell, (2, 1), although a larger range is selected.
  // The repeat style fills the whole range, which here runs backwards from (4, 2) to (2, 1): the
  // corners have to be sorted to give rows 2 to 4 by columns 1 to 2, six cells.
  const Case cases[] = {
      {ui::Grid::kFillSingle, 2, 1, 4, 2, 0x000000FF, {{2, 1}}},
      {ui::Grid::kFillRepeat, 4, 2, 2, 1, 0x0000FF00, {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    for (int r = 1; r < 6; ++r) {
      // Paints the range from (1, 1) to (5, 2) in the window colour, so that nothing is left of
      // the case before. This needs the repeat style, as the single style would reset one cell
      // only.
      grid.setFillStyle(ui::Grid::kFillRepeat);
      grid.setRow(1);
      grid.setCol(1);
      grid.setRowSel(5);
      grid.setColSel(2);
      grid.setCellBackColor(ui::kColorWindow);
    }
    grid.setFillStyle(c.fill);
    grid.setRow(c.row);
    grid.setCol(c.col);
    grid.setRowSel(c.rowSel);
    grid.setColSel(c.colSel);
    grid.setCellBackColor(c.colour);
    grid.setCellAlignment(Qt::AlignCenter);
    for (int r = 1; r < 6; ++r)
      for (int col = 1; col < 3; ++col) {
        // Cells outside the expected list must still have the window colour, so a fill that
        // reaches too far fails as surely as one that stops short.
        const bool styled = std::find(c.styled.begin(), c.styled.end(), std::make_pair(r, col)) != c.styled.end();
        EXPECT_EQ(grid.CellBackColorAt(r, col), styled ? c.colour : ui::kColorWindow) << r << "," << col;
        // The colour the grid reports and the brush on the table's item are checked separately,
        // because either could be right without the other.
        EXPECT_EQ(grid.tableWidget()->item(r, col)->background().color(),
                  styled ? ui::qtColor(c.colour) : ui::qtColor(ui::kColorWindow))
            << r << "," << col;
        if (styled) {
          EXPECT_EQ(grid.CellAlignmentAt(r, col), static_cast<int>(Qt::AlignCenter));
        }
      }
  }
  // A styled cell keeps its colour when the grid grows.
  grid.setRows(8);
  EXPECT_EQ(grid.CellBackColorAt(3, 2), 0x0000FF00u);
}

TEST_F(ControlTest, GridTopRowAndTheCurrentCellsPlace) {
  ui::Form* f = makeForm();
  ui::Grid& grid = f->addGrid("MSHFlexGrid");
  grid.setRows(40);
  grid.setCols(3);
  grid.setColWidth(0, 600);
  grid.setColWidth(1, 1500);
  grid.tableWidget()->setFixedSize(300, 200);
  f->Show();
  int scrolls = 0;
  grid.Scroll = [&] { ++scrolls; };
  // Row 0 is the fixed heading, so a grid that has not been scrolled reports 1 as its top row.
  EXPECT_EQ(grid.TopRow(), 1);
  grid.setTopRow(10);
  EXPECT_EQ(grid.TopRow(), 10);
  EXPECT_GE(scrolls, 1);
  grid.setRow(11);
  grid.setCol(1);
  // Column 0 is 600 twips wide, so a cell in column 1 starts 600 twips to the right of the
  // viewport's edge. The viewport's own offset is in pixels and has to be converted before the two
  // are added.
  EXPECT_EQ(grid.CellLeft(), ui::pixelsToTwips(grid.tableWidget()->viewport()->pos().x()) + 600);
  EXPECT_EQ(grid.CellWidth(), 1500);
  // Row 10 stands at the top of the viewport, so row 11 begins one row height below its edge.
  EXPECT_EQ(grid.CellTop(), ui::pixelsToTwips(grid.tableWidget()->viewport()->pos().y()) + grid.RowHeight(10));
  // Forty rows run from 0 to 39, so 40 is the first one that does not exist.
  EXPECT_EQ(errorNumber([&] { grid.setTopRow(40); }), 30009);
  // Moving the current cell out of sight scrolls only while the grid follows it.
  grid.setFollowsCurrentCell(false);
  grid.setRow(30);
  EXPECT_EQ(grid.TopRow(), 10);
  grid.setFollowsCurrentCell(true);
  grid.setRow(31);
  EXPECT_GT(grid.TopRow(), 10);
}

// A press and its release that come in together (a quick click, or one sent
// by a tool) raise the Click on the cell pressed, not on the one before it.
TEST_F(ControlTest, AGridsClickSeesTheCellPressedEvenWithItsReleaseAtOnce) {
  ui::Form* f = makeForm();
  ui::Grid& grid = f->addGrid("MSHFlexGrid");
  grid.setRows(6);
  grid.setCols(4);
  grid.tableWidget()->setFixedSize(400, 200);
  f->Show();
  // The current cell starts at (1, 1), and each cell pressed differs from the one before. A Click
  // that still saw the former cell would therefore show in the list.
  grid.setRow(1);
  grid.setCol(1);
  QList<QPoint> clicks;
  grid.Click = [&] { clicks << QPoint(grid.Col(), grid.Row()); };
  QTableWidget* table = grid.tableWidget();
  for (const QPoint cell : {QPoint(2, 3), QPoint(3, 2), QPoint(1, 4)}) {
    // The points hold the column as x and the row as y, while the model takes the row first, hence
    // the swapped order.
    const QPoint at = table->visualRect(table->model()->index(cell.y(), cell.x())).center();
    // No event loop turn between the two.
    uitest::mouseEvent(table->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    uitest::mouseEvent(table->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  EXPECT_EQ(clicks, (QList<QPoint>{{2, 3}, {3, 2}, {1, 4}}));
}

// A grid whose table a frame of its form holds (as a panel's tab takes a grid
// its window keeps) goes with that frame, before the grid itself; with the
// focus on it, the focus leaves the table while Qt destroys it, and no
// handler of the grid may run on the half-destroyed table.
TEST_F(ControlTest, AGridWithTheFocusInAFormThatGoesRaisesNothingOnItsTableGoing) {
  ui::Form* f = makeForm();
  ui::Grid& grid = f->addGrid("MSHFlexGrid");
  grid.setRows(4);
  ui::Frame& frame = f->beginFrame("fraDevices", -1, "Devices");
  f->end();
  // As its Qt parent, the frame now deletes the table, while the grid object still refers to it.
  grid.widget()->setParent(frame.widget());
  grid.widget()->show();
  QStringList events;
  // Destructors run from the most derived class down, so once the QTableWidget part is gone the
  // object is only a base class and the cast gives null. That tells a handler run in time from one
  // run during the destruction.
  const auto whole = [&grid] { return qobject_cast<QTableWidget*>(grid.widget()) != nullptr; };
  grid.LostFocus = [&] { events << (whole() ? "LostFocus" : "LostFocus on a table being destroyed"); };
  grid.GotFocus = [&] { events << "GotFocus"; };
  showActive(f);
  grid.SetFocus();
  ASSERT_TRUE(grid.widget()->hasFocus());
  ASSERT_EQ(events, QStringList{"GotFocus"});
  events.clear();
  // The form goes as its owner deletes it, shown and with the focus in it.
  delete f;
  EXPECT_TRUE(events.isEmpty()) << events.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ControlTest, AGroupedColumnSpansEachHeadingOverItsGroup) {
  ui::Form* f = makeForm();
  ui::Grid& grid = f->addGrid("MSHFlexGrid");
  grid.setRows(7);
  grid.setCols(3);
  grid.setFixedCols(0);
  // Row 0 the headings; groups start at rows 1 (three rows), 4 (one) and 5 (to the end).
  const char* const heads[] = {"Category", "Arithmetic", "", "", "Logic", "Time", ""};
  for (int r = 0; r < 7; ++r) {
    grid.setTextMatrix(r, 0, QString::fromLatin1(heads[r]));
    grid.setTextMatrix(r, 1, QStringLiteral("C%1").arg(r));
  }
  grid.setRow(2);
  grid.setCol(1);
  grid.setGroupedColumn(0);
  // Each row names the first row of its group, but only that first row carries the count: row 1
  // gives 3, and rows 2 and 3 give 1. The span is compared on first rows only, since the rows
  // below are covered by it.
  const struct {
    int row, first, count, span;
  } cases[] = {{0, 0, 1, 1}, {1, 1, 3, 3}, {2, 1, 1, 1}, {3, 1, 1, 1}, {4, 4, 1, 1}, {5, 5, 2, 2}, {6, 5, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(grid.GroupFirstRow(c.row), c.first);
    EXPECT_EQ(grid.GroupRowCount(c.row), c.count);
    if (c.first == c.row) {
      EXPECT_EQ(grid.tableWidget()->rowSpan(c.row, 0), c.span);
    }
  }
  // Texts, the other columns and the current cell stay as they were.
  EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("C3"));
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.tableWidget()->rowSpan(1, 1), 1);
  // Regrouping follows changed texts; -1 undoes every span.
  grid.setTextMatrix(2, 0, QStringLiteral("Logic"));
  grid.setGroupedColumn(0);
  EXPECT_EQ(grid.tableWidget()->rowSpan(1, 0), 1);
  EXPECT_EQ(grid.tableWidget()->rowSpan(2, 0), 2);
  grid.setGroupedColumn(-1);
  EXPECT_EQ(grid.tableWidget()->rowSpan(2, 0), 1);
  EXPECT_EQ(grid.GroupRowCount(5), 1);
  EXPECT_EQ(errorNumber([&] { grid.setGroupedColumn(3); }), 380);
}

TEST_F(ControlTest, AFormMayWalkTabItsOwnWay) {
  class Walking : public ui::Form {
   public:
    Walking() : ui::Form(QStringLiteral("frmWalking")) {}
    int steps = 0;
    bool take = true;

   protected:
    // Returning true says that the step is dealt with, so the focus stays where it is; false hands
    // it to the standard order. Tab adds one and Shift+Tab takes one away, so one of each brings
    // steps back to 0.
    bool focusChainStep(bool next) override {
      if (!take) return false;
      steps += next ? 1 : -1;
      return true;
    }
  };
  auto* f = new Walking;
  ui::TextBox& a = f->addTextBox("TextBox", 0);
  ui::TextBox& b = f->addTextBox("TextBox", 1);
  showActive(f);
  a.widget()->setFocus();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(a.widget(), &tab);
  EXPECT_EQ(f->steps, 1);
  EXPECT_TRUE(a.widget()->hasFocus());
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, and not as Key_Tab with a modifier.
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::sendEvent(a.widget(), &back);
  EXPECT_EQ(f->steps, 0);
  // A form that leaves the step to the standard order moves the focus on.
  f->take = false;
  QApplication::sendEvent(a.widget(), &tab);
  EXPECT_TRUE(b.widget()->hasFocus());
  // This form was made with new and not by makeForm, so the test unloads it itself.
  f->Unload();
}

TEST_F(ControlTest, GridCellsAndSelectionAsTheFlexGrid) {
  ui::Form* f = makeForm();
  ui::Grid& grid = f->addGrid("MSHFlexGrid");
  grid.setRows(4);
  grid.setCols(3);
  grid.setTextMatrix(0, 1, "Tag");
  grid.setTextMatrix(2, 2, "12.5");
  EXPECT_EQ(grid.TextMatrix(0, 1), "Tag");
  EXPECT_EQ(grid.TextMatrix(3, 0), "");
  // Four rows run from 0 to 3, so row 4 cannot be read and row 9 cannot become the current one.
  // Fixing all four rows is refused too, as no row would be left to scroll.
  EXPECT_EQ(errorNumber([&] { grid.TextMatrix(4, 0); }), 381);
  EXPECT_EQ(errorNumber([&] { grid.setRow(9); }), 30009);
  EXPECT_EQ(errorNumber([&] { grid.setFixedRows(4); }), 380);
  EXPECT_FALSE(grid.tableWidget()->item(0, 2)->flags() & Qt::ItemIsSelectable);

  QStringList events;
  grid.RowColChange = [&] { events << "RowColChange"; };
  grid.SelChange = [&] { events << "SelChange"; };
  grid.EnterCell = [&] { events << "EnterCell"; };
  grid.LeaveCell = [&] { events << "LeaveCell"; };
  grid.setRow(3);
  grid.setCol(2);
  grid.setRowSel(1);
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.RowSel(), 1);
  EXPECT_EQ(grid.Text(), "");
  // setRow and setCol each raise the full set of four, with LeaveCell first and SelChange last.
  // setRowSel moves only the far end of the range, so it adds a single SelChange.
  EXPECT_EQ(events, (QStringList{"LeaveCell", "EnterCell", "RowColChange", "SelChange", "LeaveCell", "EnterCell",
                                 "RowColChange", "SelChange", "SelChange"}));

  // All cells, header included, as the grid's select-all sets them.
  grid.setRow(0);
  grid.setCol(0);
  grid.setRowSel(grid.Rows() - 1);
  grid.setColSel(grid.Cols() - 1);
  EXPECT_EQ(grid.tableWidget()->selectedRanges().size(), 1);

  // The user drags from cell (3, 2) up to (1, 1): Row and Col stay where it began.
  events.clear();
  QTableWidget* t = grid.tableWidget();
  // Replays on the table what a drag does to it. Qt's current cell follows the mouse and ends at
  // (1, 1), so the grid cannot simply copy it and has to remember the cell where the range began.
  t->setCurrentCell(3, 2);
  t->setCurrentCell(1, 1, QItemSelectionModel::NoUpdate);
  t->clearSelection();
  t->setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 2), true);
  // Gives queued events their turn before the grid's position is read.
  app::doEvents();
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(grid.RowSel(), 1);
  EXPECT_EQ(grid.ColSel(), 1);
  // Going to (3, 2) is a change of the current cell; the step on to (1, 1) only moves the end of
  // the range and must not count as a second one.
  EXPECT_EQ(events.count("RowColChange"), 1);

  grid.setColWidth(1, 1500);
  // 1500 twips at 15 to the pixel are 100 pixels.
  EXPECT_EQ(grid.tableWidget()->columnWidth(1), 100);
  EXPECT_EQ(grid.ColWidth(1), 1500);
  grid.Clear();
  EXPECT_EQ(grid.TextMatrix(0, 1), "");
  EXPECT_EQ(grid.Rows(), 4);
}

// --- List view --------------------------------------------------------------------

TEST_F(ControlTest, ListViewItemsWithSubItemsAndKeys) {
  ui::Form* f = makeForm();
  ui::ListView& view = f->addListView("ListView");
  EXPECT_EQ(view.ColumnHeaders.Add("Point #", 700), 1);
  // Add returns the column's number counted from 1, while Qt counts from 0, so the second heading
  // is column 1 of the tree widget.
  EXPECT_EQ(view.ColumnHeaders.Add("History Log Point", 2600), 2);
  EXPECT_EQ(view.treeWidget()->columnWidth(1), 2600 / ui::kTwipsPerPixel);
  ui::ListItem first = view.ListItems.Add("1", "h1");
  // Sub-items count from 1, since the item's own text fills the first column. With two columns
  // there is just sub-item 1, so asking for 2 below is an error.
  first.setSubItems(1, "FT101 Flow");
  ui::ListItem second = view.ListItems.Add("2");
  second.setSubItems(1, "PT101 Pressure");
  // ListItems takes either a key or a position counted from 1. A key must be unique, so the second
  // "h1" below is refused.
  EXPECT_EQ(view.ListItems("h1").SubItems(1), "FT101 Flow");
  EXPECT_EQ(view.ListItems(2).Text(), "2");
  EXPECT_EQ(errorNumber([&] { view.ListItems.Add("3", "h1"); }), 35602);
  EXPECT_EQ(errorNumber([&] { first.setSubItems(2, "x"); }), 35600);

  QStringList clicked;
  view.ItemClick = [&](ui::ListItem item) { clicked << item.Text(); };
  f->resize(400, 300);
  f->Show();
  // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
  // the tree widget around it.
  uitest::userClick(view.treeWidget()->viewport(), view.treeWidget()->visualItemRect(second.item()).center());
  EXPECT_EQ(clicked, QStringList{"2"});
  EXPECT_EQ(view.SelectedItem(), second);

  view.ListItems.Remove(1);
  // The handle outlives its item: it reports itself invalid, and using it raises error 91 instead
  // of reaching into a deleted item. The item behind moves up from 2 to 1.
  EXPECT_FALSE(first.isValid());
  EXPECT_EQ(second.Index(), 1);
  EXPECT_EQ(errorNumber([&] { first.Text(); }), 91);
}

// --- Rich text --------------------------------------------------------------------

TEST_F(ControlTest, RichTextKeepsItsColoursThroughRtfFiles) {
  ui::Form* f = makeForm();
  ui::RichTextBox& log = f->addRichTextBox("RichTextBox", 0);
  const QColor red(255, 0, 0), blue(0, 0, 255);
  for (const auto& [text, colour] : {std::pair{QStringLiteral("01 03 {00} \\ 0A"), QColor(0, 0, 0)},
                                     std::pair{QStringLiteral("Timeout: caf\u00e9 \u20ac"), blue},
                                     std::pair{QStringLiteral("02 83"), red}}) {
    // Start at the end, then colour, then text: the colour set on an empty selection applies to
    // what is inserted next, so swapping the last two steps would give each line the wrong colour.
    // The braces and the backslash in the first line are there because RTF gives them a meaning
    // and they must be escaped.
    log.setSelStart(static_cast<int>(log.Text().size()));
    log.setSelColor(colour);
    log.setSelText(text + "\r\n");
  }
  EXPECT_EQ(log.Text(), "01 03 {00} \\ 0A\r\nTimeout: caf\u00e9 \u20ac\r\n02 83\r\n");
  // The first line has 15 characters and its break 2, so the second line starts at 17.
  log.setSelStart(17);
  log.setSelLength(7);
  EXPECT_EQ(log.SelText(), "Timeout");
  EXPECT_EQ(log.SelColor(), blue);

  QTemporaryDir dir;
  const QString path = dir.filePath("capture.rtf");
  log.SaveFile(path);
  ui::RichTextBox& copy = f->addRichTextBox("RichTextBox", 1);
  copy.LoadFile(path);
  EXPECT_EQ(copy.Text(), log.Text());
  // One position in each line: 0 is black, 17 blue and 38 red. The third line starts at 34, so 38
  // is its last character.
  for (int at : {0, 17, 38}) {
    log.setSelStart(at);
    log.setSelLength(1);
    copy.setSelStart(at);
    copy.setSelLength(1);
    EXPECT_EQ(copy.SelColor(), log.SelColor()) << at;
  }
  EXPECT_TRUE(log.TextRTF().startsWith("{\\rtf1\\ansi\\ansicpg1252"));
  // 8364 is the decimal code of the euro sign, and the ? is what a reader without Unicode shows in
  // its place.
  EXPECT_TRUE(log.TextRTF().contains("\\u8364?"));

  const QString textPath = dir.filePath("capture.txt");
  log.SaveFile(textPath, ui::kTextFormat);
  QFile plain(textPath);
  ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
  // The plain file is in Windows-1252 and not UTF-8: the accented e is the single byte e9 and the
  // euro sign the byte 80. Line breaks stay CR LF.
  EXPECT_EQ(plain.readAll(), QByteArray("01 03 {00} \\ 0A\r\nTimeout: caf\xe9 \x80\r\n02 83\r\n"));
  EXPECT_EQ(errorNumber([&] { copy.LoadFile(dir.filePath("none.rtf")); }), 53);
  EXPECT_EQ(errorNumber([&] { copy.setTextRTF("plain words"); }), 5);
  EXPECT_EQ(errorNumber([&] { log.SaveFile(dir.filePath("no/such/folder/x.rtf")); }), 75);
}

TEST(RichText, ReadsRtfOfOtherWriters) {
  // Groups to skip, a \* destination, hex escapes, \uc, \line and \tab.
  const QByteArray rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green128\\blue0;}"
      "{\\*\\generator Other;}\\pard\\cf1 Caf\\'e9\\tab A\\line B\\par\\cf0\\uc2\\u8364 xxC}";
  QTextDocument doc;
  ASSERT_TRUE(ui::documentFromRtf(rtf, doc));
  EXPECT_EQ(doc.toPlainText(), QString("Caf\u00e9\tA\nB\n\u20acC"));
  QTextCursor c(&doc);
  // A cursor's format is that of the character before it, so position 1 reads the C of the first
  // word. The colour table opens with an empty entry 0, which makes the green \cf1.
  c.setPosition(1);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 128, 0));
  c.setPosition(doc.toPlainText().size());
  // \cf0 must leave the text with no colour of its own rather than with black, so that it takes
  // the colour of the widget showing it.
  EXPECT_FALSE(c.charFormat().hasProperty(QTextFormat::ForegroundBrush));
}

// --- Clipboard and menus ----------------------------------------------------------

TEST(Clipboard, HoldsPlainText) {
  ui::clipboardSetText("POINT PARAMETERS 046\r\n000 FT101\r\n");
  EXPECT_EQ(ui::clipboardGetText(), "POINT PARAMETERS 046\r\n000 FT101\r\n");
  ui::clipboardClear();
  EXPECT_EQ(ui::clipboardGetText(), "");
}

TEST_F(ControlTest, PopupMenuShowsItsItemsAndRaisesClick) {
  ui::Menu menu("mnuCommDirKiv", "CommDirKiv");
  const QStringList captions{"Properties", "Connect", "Disconnect", "-", "Rename", "Delete Device"};
  // The menu's indexes start at 1 and the list's at 0. The caption "-" turns the fourth item into
  // a separator, which still takes up an index.
  for (int i = 1; i <= 6; ++i) menu.addItem(i, captions[i - 1]);
  EXPECT_TRUE(menu.item(4).isSeparator());
  EXPECT_EQ(menu.item(4).Caption(), "-");
  // An index the menu does not have raises 340, and one already taken raises 360, so adding an
  // item cannot silently replace another.
  EXPECT_EQ(errorNumber([&] { menu.item(7); }), 340);
  EXPECT_EQ(errorNumber([&] { menu.addItem(2, "again"); }), 360);
  QList<int> clicked;
  menu.Click = [&](int index) { clicked << index; };
  menu.item(3).setEnabled(false);
  menu.item(5).setVisible(false);

  // The call returns while the menu is still open, which lets the test look at it and click in it.
  ui::PopupMenu(menu, QPoint(100, 100));
  QMenu* shown = menu.qmenu();
  ASSERT_TRUE(shown->isVisible());
  const auto clickItem = [&](int index) {
    // Menu entries are not widgets, so the mouse events go to the menu itself, at the middle of
    // the entry's rectangle. A hidden entry has an empty rectangle, as checked below.
    const QRect r = shown->actionGeometry(menu.item(index).action());
    uitest::mouseEvent(shown, QEvent::MouseButtonPress, r.center(), Qt::LeftButton, Qt::LeftButton);
    uitest::mouseEvent(shown, QEvent::MouseButtonRelease, r.center(), Qt::LeftButton, Qt::NoButton);
  };
  clickItem(3);  // disabled: nothing
  EXPECT_TRUE(clicked.isEmpty());
  EXPECT_TRUE(shown->actionGeometry(menu.item(5).action()).isEmpty());
  clickItem(2);
  EXPECT_EQ(clicked, QList<int>{2});
  EXPECT_FALSE(shown->isVisible());

  // A failing handler is reported with the menu's name.
  menu.Click = [](int) { throw rt::Error(rt::kOverflow); };
  // trigger() runs the action without opening the menu. The error thrown by the handler must not
  // travel back through Qt; it ends up as a message that names the menu, the event and the error's
  // number.
  menu.item(1).action()->trigger();
  EXPECT_EQ(messages->texts(), QStringList{"mnuCommDirKiv_Click Error 6\nOverflow"});
  menu.item(2).setChecked(true);
  EXPECT_TRUE(menu.item(2).Checked());
}

}  // namespace
