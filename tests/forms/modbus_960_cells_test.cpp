// Editing the flagship group's Modbus tables cell by cell against the
// simulator's Modbus personas: the editor each cell opens, the moves of keys
// and Tab at a table's ends, read-only, each column's keys and range checks,
// Esc, copy and paste, the user's scrolling, the Test Connection state, the
// tag boxes, and the open editors drawn; a real message box that gives the
// focus back, moves that stay inside the rows in sight, the heading in
// sight, and a tab strip that stays put.
#include "modbus_960_fixture.h"

#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "ui/clipboard.h"
#include "ui/controls.h"
#include "ui/interaction.h"

#include <memory>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

namespace {

using namespace modbustest;

// A key pressed and released on a widget, as the keyboard delivers it.
void keyClick(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {}) {
  // sendEvent delivers at once, so whatever the press starts, a message box included, has ended
  // when this returns. The release goes to the same widget even if the press moved the focus
  // elsewhere.
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// Characters typed one by one into the widget with the focus.
void type(const QString& text) {
  // The focus is looked up anew for each character, because a key may move it. Qt's letter keys
  // have the codes of the capitals, so "a" is sent as Key_A while the event's text stays "a".
  for (QChar ch : text) {
    const Qt::Key key = ch == QLatin1Char('.') ? Qt::Key_Period
                        : ch.isDigit()         ? Qt::Key(Qt::Key_0 + ch.digitValue())
                                               : Qt::Key(ch.toUpper().unicode());
    keyClick(QApplication::focusWidget(), key, Qt::NoModifier, QString(ch));
  }
}

class ModbusCells : public ModbusScreen {
 protected:
  Screen* openOn(const char* persona, const char* firmware, qint16 port, bool readOnly = false) {
    // The persona is compared as a QByteArray because == on two char pointers would compare
    // addresses, not text.
    connectTo(persona, firmware, QByteArray(persona) == "modbus-237");
    // A fatal failure inside connectTo ends only connectTo itself. Without this check the screen
    // would be opened on a device that never connected.
    if (HasFatalFailure()) return nullptr;
    Screen* f = openScreen(port, readOnly);
    EXPECT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
    if (f) {
      // Qt gives the keyboard focus only within an active window. Without the activation
      // QApplication::focusWidget() could be null and no key would reach a cell.
      f->activateWindow();
      QApplication::setActiveWindow(f);
    }
    return f;
  }
  static int tabOf(int grid) {
    return grid == Screen::kMasterGrid ? Screen::kTabMasterTable
           : grid == Screen::kRegistersGrid ? Screen::kTabRegisters
                                            : Screen::kTabHistory;
  }
  // Makes a cell current as a click on it does: its editor opens.
  static void goTo(Screen& f, int grid, int row, int col) {
    // The page comes to the front first, since an editor on a page behind could not take the
    // focus. The strip is left alone when the page is already there.
    if (f.SSTab().Tab() != tabOf(grid)) f.SSTab().setTab(tabOf(grid));
    // Row and column are both set before the editor is asked for, as it opens on whatever cell is
    // current at that moment.
    f.MSHFlexGrid(grid).setRow(row);
    f.MSHFlexGrid(grid).setCol(col);
    f.EditCurrentCell(grid);
  }
  static QPair<int, int> cell(const Screen& f, int grid) { return {f.MSHFlexGrid(grid).Row(), f.MSHFlexGrid(grid).Col()}; }
  // What has the focus: a grid, its text editor, a list editor, the picker, or a box by its index.
  static QString focusOf(const Screen& f) {
    // The answer tells the kind of editor and not which grid it belongs to; tests that need the
    // grid ask openEditors. A box may hold the focus in an inner widget, so descendants count as
    // the box itself.
    QWidget* w = QApplication::focusWidget();
    if (!w) return QStringLiteral("none");
    for (int g = 0; g < 3; ++g) {
      if (w == f.MSHFlexGrid(g).tableWidget()) return QStringLiteral("grid");
      if (w == f.TextBox(Screen::cellTextEditor(g)).widget() || f.TextBox(Screen::cellTextEditor(g)).widget()->isAncestorOf(w))
        return QStringLiteral("text");
    }
    for (int list : {2, 3, 4, 5, 7, 8})
      if (w == f.ComboBox(list).widget() || f.ComboBox(list).widget()->isAncestorOf(w)) return QStringLiteral("list");
    if (w == f.cmdButton(Screen::kButtonTlpPicker).widget()) return QStringLiteral("picker");
    if (w == f.cmdButton(3).widget()) return QStringLiteral("update");
    for (int box : {25, 28, 31})
      if (w == f.TextBox(box).widget() || f.TextBox(box).widget()->isAncestorOf(w)) return QStringLiteral("box%1").arg(box);
    for (int option = 80; option < 94; ++option)
      if (w == f.OptionButton(option).widget()) return QStringLiteral("option%1").arg(option);
    return QStringLiteral("other");
  }
  static ui::TextBox& editor(Screen& f, int grid) { return f.TextBox(Screen::cellTextEditor(grid)); }
  // The editors of the screen in sight.
  static QStringList openEditors(const Screen& f) {
    // isHidden() tells a widget's own state and not that of its parents. An editor left open on a
    // page behind the front one is therefore listed too.
    QStringList open;
    for (int g = 0; g < 3; ++g)
      if (!f.TextBox(Screen::cellTextEditor(g)).widget()->isHidden()) open << QStringLiteral("text%1").arg(g);
    for (int list : {2, 3, 4, 5, 7, 8})
      if (!f.ComboBox(list).widget()->isHidden()) open << QStringLiteral("list%1").arg(list);
    if (!f.cmdButton(Screen::kButtonTlpPicker).widget()->isHidden()) open << QStringLiteral("picker");
    return open;
  }
};

// --- moves ------------------------------------------------------------------------------------------

TEST_F(ModbusCells, KeysMoveTheCellAndTheEditorFollows) {
  struct Case {
    const char* persona;
    const char* firmware;
    qint16 port;
    int grid, row, col;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int toRow, toCol;
    const char* focus;
  };
  // Row 0 is the heading, so cells count from 1. Where "grid" is expected the cell takes no
  // editor, as in column 9 of the master table. Left and Right leave a list or the picker at once,
  // but in a text editor they first serve the caret or the selection. At the last cell Enter
  // stays, while Tab leaves the table for the Update button.
  const Case cases[] = {
      // The master table of a serial port: its target columns hidden.
      {"modbus-960", "3.10", 3, 0, 1, 3, Qt::Key_Return, Qt::NoModifier, 1, 4, "list"},
      {"modbus-960", "3.10", 3, 0, 1, 3, Qt::Key_Tab, Qt::NoModifier, 1, 4, "list"},
      {"modbus-960", "3.10", 3, 0, 1, 3, Qt::Key_Backtab, Qt::ShiftModifier, 1, 3, "box25"},
      {"modbus-960", "3.10", 3, 0, 1, 4, Qt::Key_Right, Qt::NoModifier, 1, 5, "text"},
      {"modbus-960", "3.10", 3, 0, 2, 4, Qt::Key_Left, Qt::NoModifier, 2, 3, "text"},
      {"modbus-960", "3.10", 3, 0, 2, 3, Qt::Key_Backtab, Qt::ShiftModifier, 1, 8, "text"},  // over the hidden columns
      {"modbus-960", "3.10", 3, 0, 1, 9, Qt::Key_Tab, Qt::NoModifier, 2, 3, "text"},
      {"modbus-960", "3.10", 3, 0, 1, 5, Qt::Key_Left, Qt::NoModifier, 1, 5, "text"},  // the whole text is selected
      {"modbus-960", "3.10", 3, 0, 25, 8, Qt::Key_Return, Qt::NoModifier, 25, 9, "grid"},
      {"modbus-960", "3.10", 3, 0, 25, 9, Qt::Key_Return, Qt::NoModifier, 25, 9, "grid"},
      {"modbus-960", "3.10", 3, 0, 25, 9, Qt::Key_Tab, Qt::NoModifier, 25, 9, "update"},
      {"modbus-960", "3.10", 3, 0, 25, 4, Qt::Key_Right, Qt::NoModifier, 25, 5, "text"},
      // The comm status column by device and firmware.
      {"modbus-960", "2.01", 3, 0, 1, 7, Qt::Key_Return, Qt::NoModifier, 1, 8, "grid"},
      {"modbus-960", "2.02", 3, 0, 1, 7, Qt::Key_Return, Qt::NoModifier, 1, 8, "text"},
      {"modbus-237", "1.30", 3, 0, 1, 7, Qt::Key_Return, Qt::NoModifier, 1, 8, "grid"},
      // The network port: the targets edited, Shift+Tab at the first cell to the table's format.
      {"modbus-960", "3.10", 2, 0, 1, 1, Qt::Key_Tab, Qt::NoModifier, 1, 2, "text"},
      {"modbus-960", "3.10", 2, 0, 1, 1, Qt::Key_Backtab, Qt::ShiftModifier, 1, 1, "option88"},
      {"modbus-960", "3.10", 2, 0, 2, 1, Qt::Key_Backtab, Qt::ShiftModifier, 1, 9, "grid"},
      // The register table.
      {"modbus-960", "3.10", 1, 1, 1, 1, Qt::Key_Backtab, Qt::ShiftModifier, 1, 1, "box28"},
      {"modbus-960", "3.10", 1, 1, 1, 2, Qt::Key_Tab, Qt::NoModifier, 1, 3, "picker"},
      {"modbus-960", "3.10", 1, 1, 1, 3, Qt::Key_Right, Qt::NoModifier, 1, 4, "list"},
      {"modbus-960", "3.10", 1, 1, 1, 4, Qt::Key_Left, Qt::NoModifier, 1, 3, "picker"},
      {"modbus-960", "3.10", 1, 1, 2, 3, Qt::Key_Up, Qt::NoModifier, 1, 3, "picker"},
      {"modbus-960", "3.10", 1, 1, 1, 6, Qt::Key_Right, Qt::NoModifier, 2, 1, "text"},
      {"modbus-960", "3.10", 1, 1, 15, 6, Qt::Key_Right, Qt::NoModifier, 15, 6, "list"},
      // The history table: Up on the first row and Down on the last stay; a page moves.
      {"modbus-960", "3.10", 1, 2, 1, 1, Qt::Key_Backtab, Qt::ShiftModifier, 1, 1, "box31"},
      {"modbus-960", "3.10", 1, 2, 1, 2, Qt::Key_Tab, Qt::NoModifier, 1, 3, "list"},
      {"modbus-960", "3.10", 1, 2, 2, 1, Qt::Key_Up, Qt::NoModifier, 1, 1, "text"},
      {"modbus-960", "3.10", 1, 2, 1, 1, Qt::Key_Up, Qt::NoModifier, 1, 1, "text"},
      {"modbus-960", "3.10", 1, 2, 20, 1, Qt::Key_Down, Qt::NoModifier, 20, 1, "text"},
      {"modbus-960", "3.10", 1, 2, 1, 4, Qt::Key_PageUp, Qt::NoModifier, 1, 4, "text"},
      {"modbus-960", "3.10", 1, 2, 20, 4, Qt::Key_PageDown, Qt::NoModifier, 20, 4, "text"},
      {"modbus-960", "3.10", 1, 2, 20, 4, Qt::Key_Right, Qt::NoModifier, 20, 4, "text"},  // the caret moves
  };
  QString opened;
  Screen* f = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 port %3 grid %4 (%5, %6) key %7")
                     .arg(c.persona, c.firmware)
                     .arg(c.port)
                     .arg(c.grid)
                     .arg(c.row)
                     .arg(c.col)
                     .arg(c.key)
                     .toStdString());
    const QString which = QStringLiteral("%1 %2 %3").arg(c.persona, c.firmware).arg(c.port);
    // Neighbouring cases with the same persona, firmware and port share one open form, which saves
    // a connection for each. goTo sets the starting cell every time, so a case does not depend on
    // where the one before it ended.
    if (which != opened) {
      closeForms();
      tree.release();
      f = openOn(c.persona, c.firmware, c.port);
      ASSERT_NE(f, nullptr);
      opened = which;
    }
    goTo(*f, c.grid, c.row, c.col);
    // After goTo the focus is in the cell's editor, or in the grid where the cell has none. The
    // key goes there, as it would for a user.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    keyClick(focus, c.key, c.modifiers);
    EXPECT_EQ(cell(*f, c.grid), qMakePair(c.toRow, c.toCol));
    EXPECT_EQ(focusOf(*f), QString::fromLatin1(c.focus));
    // A move has to close the editor it leaves; two open at once would mean the old one still
    // covers its cell.
    EXPECT_LE(openEditors(*f).size(), 1) << openEditors(*f).join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(ModbusCells, APageDownMovesTheEditorAPageOfRowsAndScrollsWithoutClosingIt) {
  Screen* f = openOn("modbus-960", "3.10", 1);
  ASSERT_NE(f, nullptr);
  goTo(*f, Screen::kHistoryGrid, 1, 2);
  keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
  // How many rows make a page depends on the height of the table, so only the direction of the
  // move is checked.
  const int row = f->MSHFlexGrid(Screen::kHistoryGrid).Row();
  EXPECT_GT(row, 1);
  EXPECT_EQ(f->MSHFlexGrid(Screen::kHistoryGrid).Col(), 2);
  EXPECT_EQ(focusOf(*f), QStringLiteral("text"));
  // The same text box serves every row, so it must take the new row's text and not carry the old
  // one along.
  EXPECT_EQ(editor(*f, Screen::kHistoryGrid).Text(), f->MSHFlexGrid(Screen::kHistoryGrid).TextMatrix(row, 2));
  keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
  EXPECT_LT(f->MSHFlexGrid(Screen::kHistoryGrid).Row(), row);
  EXPECT_EQ(openEditors(*f), QStringList{"text2"});
}

TEST_F(ModbusCells, NoEditorOpensOnAReadOnlyScreenAndShiftTabSkipsTheLockedBoxes) {
  Screen* f = openOn("modbus-960", "3.10", 2, true);
  ASSERT_NE(f, nullptr);
  goTo(*f, Screen::kMasterGrid, 1, 1);
  EXPECT_TRUE(openEditors(*f).isEmpty());
  // No editor opens to take the keys here, so the grid itself is given the focus.
  f->MSHFlexGrid(Screen::kMasterGrid).SetFocus();
  keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(cell(*f, Screen::kMasterGrid), qMakePair(1, 2)) << "the keys still move the current cell";
  EXPECT_TRUE(openEditors(*f).isEmpty());
  // The Tab above left the current cell at column 2. Shift+Tab leaves the table only from its
  // first cell, so the test returns there.
  goTo(*f, Screen::kMasterGrid, 1, 1);
  f->MSHFlexGrid(Screen::kMasterGrid).SetFocus();
  keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus);
  // On an editable form this move goes to an option button of the table's format. That one is
  // locked here, so the focus must pass on to something enabled outside the grid.
  EXPECT_TRUE(focus->isEnabled());
  EXPECT_NE(focusOf(*f), QStringLiteral("grid"));
  // The current cell is a target column, which lights this button on an editable form; read-only
  // wins.
  EXPECT_FALSE(f->cmdButton(Screen::kButtonTestConnection).Enabled());
}

// --- checks ----------------------------------------------------------------------------------------

TEST_F(ModbusCells, EachColumnAcceptsItsRangeAndRefusesTheRestWithItsMessage) {
  struct Case {
    int grid, col;
    const char* text;
    const char* cell;     // what the cell holds afterwards
    const char* message;  // "" when accepted
  };
  const char* format = "Value is not a valid IP address.\r\nFormat is NNN.NNN.NNN.NNN";
  // The limits are tried on both sides: 65535 and 65536, 120 and 121. An empty number becomes the
  // lowest value, 0 for the port and 1 in column 7, while an empty address stays empty. The
  // 23-digit text must be refused, not wrapped into range. For refused texts the expected cell is
  // not read from this table; the cell is compared with what it held before.
  const Case cases[] = {
      {0, 2, "", "0", ""},
      {0, 2, "65535", "65535", ""},
      {0, 2, "65536", "502", "Value must be between 0 and 65535."},
      {0, 2, "99999999999999999999999", "502", "Value must be between 0 and 65535."},
      {0, 3, "255", "255", ""},
      {0, 3, "256", "", "Value must be between 0 and 255."},
      {0, 7, "", "1", ""},
      {0, 7, "0", "", "Value must be between 1 and 120."},
      {0, 7, "120", "120", ""},
      {0, 7, "121", "", "Value must be between 1 and 120."},
      {0, 8, "256", "", "Value must be between 0 and 255."},
      {0, 1, "192.168.1", "10.0.0.5", format},
      {0, 1, "192.168.1.256", "10.0.0.5", "Value must be between 0 and 255."},
      {0, 1, "192.168..1", "10.0.0.5", format},
      {0, 1, "1.2.3.4.5", "10.0.0.5", format},
      {0, 1, "1.2.3.4", "1.2.3.4", ""},
      {0, 1, "", "", ""},
      {1, 1, "0", "0", ""},
      {1, 2, "65536", "", "Value must be between 0 and 65535."},
      {2, 4, "199", "199", ""},
      {2, 5, "200", "", "Value must be between 0 and 199."},
  };
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("grid %1 column %2 \"%3\"").arg(c.grid).arg(c.col).arg(QString::fromLatin1(c.text)).toStdString());
    ui::Grid& grid = f->MSHFlexGrid(c.grid);
    const QString before = grid.TextMatrix(1, c.col);
    goTo(*f, c.grid, 1, c.col);
    ASSERT_EQ(focusOf(*f), QStringLiteral("text"));
    // The messages are emptied for each case, so an accepted value has to leave the list empty.
    messages->clear();
    editor(*f, c.grid).setText(QString::fromLatin1(c.text));
    keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QString message = QString::fromLatin1(c.message);
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')), message);
    if (message.isEmpty()) {
      EXPECT_EQ(grid.TextMatrix(1, c.col), QString::fromLatin1(c.cell));
      // Enter takes the value and moves one column to the right; a refusal keeps the current cell
      // where it was.
      EXPECT_EQ(cell(*f, c.grid).second, c.col + 1) << "Enter moved on";
    } else {
      EXPECT_EQ(grid.TextMatrix(1, c.col), before) << "a refused value never reaches the cell";
      EXPECT_EQ(cell(*f, c.grid), qMakePair(1, c.col));
      EXPECT_EQ(focusOf(*f), QStringLiteral("text"));
      // Esc drops the refused text, so the next case does not start by leaving an editor whose
      // value cannot be taken.
      keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // The cell gets its first text back, because later cases on the same column expect it, such as
    // 502 after 65535 was accepted.
    grid.setTextMatrix(1, c.col, before);
  }
  // The bad group of an address is selected.
  goTo(*f, 0, 1, 1);
  editor(*f, 0).setText(QStringLiteral("192.168.1.256"));
  keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The message about the range concerns one group only, so just "256" is selected and the next
  // key typed replaces it.
  EXPECT_EQ(editor(*f, 0).SelText(), QStringLiteral("256"));
  // An arrow key with a refused value shows the message and stays.
  messages->clear();
  // Down leaves the cell just as Enter does, so it has to run the same check before it may move.
  keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(messages->texts(), QStringList{"Value must be between 0 and 255."});
  EXPECT_EQ(cell(*f, 0), qMakePair(1, 1));
  // Esc puts the cell's text back; the cell was never changed.
  keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(editor(*f, 0).Text(), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(f->MSHFlexGrid(0).TextMatrix(1, 1), QStringLiteral("10.0.0.5"));
}

TEST_F(ModbusCells, TypedKeysFollowTheColumn) {
  struct Case {
    int grid, col;
    const char* typed;
    const char* shown;
  };
  // Keys are judged one at a time: "5.0a2" loses the point and the letter and becomes 502. In
  // "1.2.3.4.5" only the fourth point is dropped, so the 5 joins the last group as 45.
  const Case cases[] = {
      {0, 2, "1234567", "12345"},           // five digits, not six
      {0, 2, "5.0a2", "502"},               // no "." outside the address
      {0, 3, "2555", "255"},
      {0, 1, "1.2.3.4.5", "1.2.3.45"},      // a fourth "." is dropped
      {0, 1, "192.168.100.2001", "192.168.100.200"},
      {0, 4, "", ""},
      {2, 4, "1999", "199"},
  };
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("grid %1 column %2 \"%3\"").arg(c.grid).arg(c.col).arg(QString::fromLatin1(c.typed)).toStdString());
    goTo(*f, c.grid, 2, c.col);
    if (c.grid == 0 && c.col == 4) {
      EXPECT_EQ(focusOf(*f), QStringLiteral("list")) << "the function code is chosen, not typed";
      continue;
    }
    ASSERT_EQ(focusOf(*f), QStringLiteral("text"));
    // The box is emptied first, so the length limit counts only the characters typed.
    editor(*f, c.grid).setText({});
    type(QString::fromLatin1(c.typed));
    EXPECT_EQ(editor(*f, c.grid).Text(), QString::fromLatin1(c.shown));
    keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
  goTo(*f, 0, 2, 2);
  // The five-digit limit of the port comes from the handling of keys, not from MaxLength. One text
  // box serves all columns of the grid, so the address's limit of 15, four groups of three digits
  // and three points, must not stay behind in the others.
  EXPECT_EQ(editor(*f, 0).MaxLength(), 0);
  goTo(*f, 0, 2, 1);
  EXPECT_EQ(editor(*f, 0).MaxLength(), 15);
}

TEST_F(ModbusCells, APasteLandsOnlyInTheColumnItWasCopiedFromAndOnlyAsTyping) {
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  ui::Grid& grid = f->MSHFlexGrid(Screen::kMasterGrid);
  goTo(*f, 0, 1, 2);
  ASSERT_EQ(editor(*f, 0).Text(), QStringLiteral("502"));
  // The copy remembers its column: the text on the clipboard starts with a character whose code is
  // the column number, as the hand-made ones below do.
  keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
  // Into the slave register column: nothing.
  goTo(*f, 0, 1, 5);
  const QString slave = editor(*f, 0).Text();
  keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  // Column 5 would accept the digits as typing, so only the mark of column 2 keeps them out.
  EXPECT_EQ(editor(*f, 0).Text(), slave);
  // Into the port of another row: the selection replaced.
  goTo(*f, 0, 3, 2);
  keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor(*f, 0).Text(), QStringLiteral("502"));
  keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(grid.TextMatrix(3, 2), QStringLiteral("502"));
  // A text no typing could give is not taken, and never reaches the device.
  goTo(*f, 0, 1, 1);
  ui::clipboardSetText(QString(QChar(char16_t(1))) + QStringLiteral("1a.2.3.4"));
  keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  // The mark is right for column 1, but the letter makes the whole text fail. It is refused
  // entirely and not reduced to 1.2.3.4.
  EXPECT_EQ(editor(*f, 0).Text(), QStringLiteral("10.0.0.5"));
  ui::clipboardSetText(QString(QChar(char16_t(1))) + QStringLiteral("10.1.2.3"));
  keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor(*f, 0).Text(), QStringLiteral("10.1.2.3"));
  // The clipboard is shared with the tests that follow, so nothing is left on it.
  ui::clipboardClear();
}

// --- scrolling, Test Connection and the tag boxes ----------------------------------------------------------------

TEST_F(ModbusCells, TheUsersScrollClosesTheEditorAMovesScrollDoesNot) {
  Screen* f = openOn("modbus-960", "3.10", 1);
  ASSERT_NE(f, nullptr);
  ui::Grid& history = f->MSHFlexGrid(Screen::kHistoryGrid);
  goTo(*f, Screen::kHistoryGrid, 11, 1);
  // Four steps down from row 11 end at row 15, past the rows first in sight. The table has to
  // scroll by itself, and that scroll must not be taken for the user's.
  for (int k = 0; k < 4; ++k) keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(history.Row(), 15);
  EXPECT_GT(history.TopRow(), 1) << "the move scrolled";
  EXPECT_EQ(openEditors(*f), QStringList{"text2"});
  // Moving the bar directly is what a user's drag amounts to. The editor has to close, since the
  // cell under it has moved away.
  history.tableWidget()->verticalScrollBar()->setValue(0);
  EXPECT_TRUE(openEditors(*f).isEmpty());
  // The register table takes the focus when it is scrolled under its editor.
  goTo(*f, Screen::kRegistersGrid, 15, 4);
  ASSERT_EQ(openEditors(*f), QStringList{"list3"});
  // The register table shows all its rows: its scroll bar's move is raised as the grid raises it.
  ui::Grid& registers = f->MSHFlexGrid(Screen::kRegistersGrid);
  // A Qt scroll bar with no range stays at 0 and signals nothing when set to 0, so in that case
  // the grid's own Scroll is called instead.
  if (registers.tableWidget()->verticalScrollBar()->maximum() > 0) registers.tableWidget()->verticalScrollBar()->setValue(0);
  else registers.Scroll();
  EXPECT_TRUE(openEditors(*f).isEmpty());
  EXPECT_EQ(focusOf(*f), QStringLiteral("grid"));
}

TEST_F(ModbusCells, TestConnectionIsEnabledWhileATargetIsEdited) {
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  const ui::CommandButton& test = f->cmdButton(Screen::kButtonTestConnection);
  struct Case {
    int col;
    bool enabled;
  };
  // Columns 1 and 2 hold the target's address and port. Target and other columns alternate, so the
  // button is seen to go off as well as on.
  for (const Case& c : {Case{1, true}, Case{3, false}, Case{2, true}, Case{4, false}, Case{9, false}}) {
    SCOPED_TRACE(c.col);
    goTo(*f, 0, 2, c.col);
    EXPECT_EQ(test.Enabled(), c.enabled);
  }
}

TEST_F(ModbusCells, TheTagBoxesAreSavedWithTheirTablesTheCommPortBoxMarksNothing) {
  Screen* f = openOn("modbus-960", "3.10", 4);
  ASSERT_NE(f, nullptr);
  f->SSTab().setTab(Screen::kTabMasterModem);
  f->TextBox(33).setText(QStringLiteral("Other"));
  // This has to be checked before the tags are edited, because they set the same flag.
  EXPECT_FALSE(f->mDataChanged);
  f->SSTab().setTab(Screen::kTabRegisters);
  f->TextBox(28).SetFocus();
  f->TextBox(28).setText({});
  // The tag is typed key by key and not set, so the change arrives the way a user makes it.
  type(QStringLiteral("MAP2"));
  EXPECT_TRUE(f->mDataChanged);
  f->SSTab().setTab(Screen::kTabMasterTable);
  f->TextBox(25).SetFocus();
  f->TextBox(25).setText({});
  type(QStringLiteral("POLL"));
  // One save has to write both tables: the register table's tag goes to point type 118 and the
  // master table's to 121, though only one of their pages is in front.
  f->cmdButtonClick(2);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  const QStringList registers = writtenTo(118);
  const QStringList master = writtenTo(121);
  ASSERT_FALSE(registers.isEmpty());
  ASSERT_FALSE(master.isEmpty());
  EXPECT_TRUE(registers.first().startsWith(QStringLiteral("1.0="))) << registers.join(QLatin1Char(' ')).toStdString();
  // The written data is listed as hex text, so the tag is looked for in that form: "MAP2" is
  // 4d415032.
  EXPECT_TRUE(registers.first().contains(QString::fromLatin1(QByteArray("MAP2").toHex())));
  EXPECT_TRUE(master.first().contains(QString::fromLatin1(QByteArray("POLL").toHex()))) << master.join(QLatin1Char(' ')).toStdString();
}

// --- the editors drawn ------------------------------------------------------------------------------------

TEST_F(ModbusCells, EachEditorKindIsDrawnOverItsCell) {
  struct Case {
    int grid, row, col;
    const char* open;
    const char* file;
  };
  // Each kind of editor appears once: typed text, a list and the picker, with every grid taking
  // part. The last field only names the picture saved.
  const Case cases[] = {{0, 2, 1, "text0", "address"},
                        {0, 2, 4, "list2", "function_code"},
                        {1, 2, 3, "picker", "picker"},
                        {1, 2, 6, "list5", "comm_port"},
                        {2, 3, 4, "text2", "history_point"}};
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    goTo(*f, c.grid, c.row, c.col);
    ASSERT_EQ(openEditors(*f), QStringList{QString::fromLatin1(c.open)});
    ui::Grid& grid = f->MSHFlexGrid(c.grid);
    QWidget* open = QApplication::focusWidget();
    ASSERT_TRUE(open);
    // The editor lies within its cell's row and inside the grid.
    const QRect cellRect(ui::twipsToPixels(grid.CellLeft()), ui::twipsToPixels(grid.CellTop()),
                         ui::twipsToPixels(grid.CellWidth()), ui::twipsToPixels(grid.CellHeight()));
    // The focus may sit in an inner widget of the editor. Its parent is then the one laid on the
    // grid, and only that one has a geometry in the grid's coordinates, which the two checks below
    // rely on.
    QWidget* shown = open->parentWidget() == grid.tableWidget() ? open : open->parentWidget();
    EXPECT_TRUE(grid.tableWidget()->rect().contains(shown->geometry().center()));
    // Only the editor's centre is tested, with 4 pixels to spare, because its frame and the
    // rounding from twips may carry its edges past the cell.
    EXPECT_TRUE(cellRect.adjusted(-4, -4, 4, 4).contains(shown->geometry().center()));
    // Pending layout and paint events run first, so the picture shows the editor in its place.
    QCoreApplication::processEvents();
    savePagesSideBySide({testui::checkedGrab(*f)},
                        QStringLiteral("frmModbusConfiguration_960_editor_%1.png").arg(QString::fromLatin1(c.file)));
  }
}

}  // namespace

// --- real boxes, the rows in sight, the comm port's room ---------------------------------------------

namespace {

// Answers the next message box the program shows, a real one, with Enter as
// a person answers it, and keeps its text.
void answerNextBoxWithEnter(std::shared_ptr<QString> shown) {
  // This runs later, from the event loop of the box itself, so the text is kept in a shared
  // pointer copied into the lambda. While no box is ready, the function arms itself again every 10
  // ms.
  QTimer::singleShot(10, [shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A person answers a box once it is in front with the focus in it.
    QWidget* focus = QApplication::focusWidget();
    // A box that is open but does not hold the focus yet is waited for, since Enter sent too early
    // would not test what a person sees.
    if (!box || !focus || focus->window() != box) {
      answerNextBoxWithEnter(shown);
      return;
    }
    *shown = box->text();
    // The text was taken before this key, because the box may be gone once it has been answered.
    keyClick(box, Qt::Key_Return);
  });
}

// Lets the window system's events arrive: until no box stands open (the box
// answered by a timer may come late on a loaded machine), then a few turns more.
void settleEvents() {
  // The wait has a limit of ten seconds, so a box nobody answers fails the test instead of hanging
  // it.
  QElapsedTimer waited;
  waited.start();
  while (QApplication::activeModalWidget() && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A box has closed: the window system gives the activation back to the
// window the box stood over, as a desktop's window manager does (the
// offscreen platform leaves no window active). False when the window is gone.
[[nodiscard]] bool activationComesBackTo(QWidget* window) {
  // The pointer turns null if the window is destroyed while events are handled, so it is checked
  // after each wait before it is used.
  const QPointer<QWidget> w(window);
  settleEvents();
  if (!w) return false;
  w->activateWindow();
  QElapsedTimer waited;
  waited.start();
  while (w && !w->isActiveWindow() && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  settleEvents();
  return !w.isNull();
}

// The data rows of a grid wholly in sight now.
QList<int> rowsWhollyInSight(const ui::Grid& grid) {
  QTableWidget* table = grid.tableWidget();
  // Both rectangles are in the viewport's coordinates. A row cut off at the bottom edge is not
  // contained and so does not count. Column 1 stands for its row, so it must be a column that is
  // shown.
  const QRect area = table->viewport()->rect();
  QList<int> rows;
  for (int r = 1; r < grid.Rows(); ++r)
    if (area.contains(table->visualRect(table->model()->index(r, 1)))) rows << r;
  return rows;
}

}  // namespace

TEST_F(ModbusCells, ARealMessageBoxGivesTheFocusBackToTheCellItInterrupted) {
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  const auto qt = ui::newQtInteraction();
  // The fixture's recorder answers without opening a window, so it could never take the focus
  // away. Real boxes are used for this test only.
  ui::setInteraction(qt);
  goTo(*f, Screen::kMasterGrid, 1, 2);
  ASSERT_EQ(focusOf(*f), QStringLiteral("text"));
  ASSERT_TRUE(f->ComboBox(0).Visible()) << "the comm port list stands above the master table";
  // The index is kept because the list stands close by: if it received the focus by mistake, a
  // typed digit could change the port.
  const int port = f->ComboBox(0).ListIndex();
  // The second round shows that the focus comes back again, and not only after the first box.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto shown = std::make_shared<QString>();
    editor(*f, Screen::kMasterGrid).setText(QStringLiteral("65536"));
    // The answer has to be arranged first, since the key below does not return until the box is
    // closed.
    answerNextBoxWithEnter(shown);
    keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(activationComesBackTo(f)) << "the form is still open";
    EXPECT_EQ(*shown, QStringLiteral("Value must be between 0 and 65535."));
    EXPECT_EQ(focusOf(*f), QStringLiteral("text")) << "the focus is back in the cell's editor";
    // The next key typed goes into the cell, not to the comm port list.
    editor(*f, Screen::kMasterGrid).setText(QString());
    // type() writes to whatever has the focus, so a focus gone astray shows twice: the list's
    // index changes and the editor stays empty.
    type(QStringLiteral("2"));
    EXPECT_EQ(f->ComboBox(0).ListIndex(), port);
    EXPECT_EQ(editor(*f, Screen::kMasterGrid).Text(), QStringLiteral("2"));
  }
  // 2 lies within 0 to 65535, so no further box opens and the value reaches the cell.
  keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(f->MSHFlexGrid(Screen::kMasterGrid).TextMatrix(1, 2), QStringLiteral("2"));
  EXPECT_EQ(f->ComboBox(0).ListIndex(), port);
  // The recorder goes back in, so later messages are collected again and do not open boxes that
  // wait for an answer.
  ui::setInteraction(messages);
}

TEST_F(ModbusCells, AMoveInsideTheRowsInSightNeverScrollsWhateverTheWindowsSize) {
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  const QSize opened = f->size();
  for (const int extra : {0, 160, -120}) {
    SCOPED_TRACE(extra);
    // The change is counted from the size at opening, so the three rounds give the first height,
    // 160 pixels more and 120 less, not a running sum.
    f->resize(opened.width(), opened.height() + extra);
    settleEvents();
    for (int g : {Screen::kMasterGrid, Screen::kRegistersGrid, Screen::kHistoryGrid}) {
      SCOPED_TRACE(g);
      ui::Grid& grid = f->MSHFlexGrid(g);
      QScrollBar* bar = grid.tableWidget()->verticalScrollBar();
      goTo(*f, g, 1, 1);
      // Setting the bar counts as the user's scroll and may close the editor just opened. That is
      // why goTo is called again once the rows have been measured.
      bar->setValue(0);
      settleEvents();
      const QList<int> inSight = rowsWhollyInSight(grid);
      ASSERT_FALSE(inSight.isEmpty());
      goTo(*f, g, 1, 1);
      // The last press moves from the row before the last one in sight to that row itself. With
      // rows 1 to 8 in sight, seven presses end on row 8, and the bar must still stand at 0.
      for (int r = 1; r < inSight.last(); ++r) {
        ASSERT_EQ(grid.Row(), r);
        keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(bar->value(), 0) << "a move to row " << r + 1 << " of the rows in sight scrolled";
      }
      keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
  }
}

TEST_F(ModbusCells, TheHeadingRowStaysInSightWhenATableScrolls) {
  Screen* f = openOn("modbus-960", "3.10", 2);
  ASSERT_NE(f, nullptr);
  // The register table is left out because it shows all its rows and has nothing to scroll.
  for (int g : {Screen::kMasterGrid, Screen::kHistoryGrid}) {
    SCOPED_TRACE(g);
    ui::Grid& grid = f->MSHFlexGrid(g);
    const int col = g == Screen::kMasterGrid ? 3 : 1;
    QString heading = grid.TextMatrix(0, col);
    // The cell's text breaks its lines with CR LF and the header's with LF alone, so they are made
    // alike before the comparison.
    heading.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    goTo(*f, g, grid.Rows() - 1, col);
    settleEvents();
    ASSERT_GT(grid.tableWidget()->verticalScrollBar()->value(), 0) << "the table scrolled to its last row";
    QTableWidget* table = grid.tableWidget();
    // The heading may be kept in sight in two ways: as row 0 held in the viewport or as the
    // table's own header. Either will do, but the header must also carry the same text.
    const bool rowInSight = !table->isRowHidden(0) &&
                            table->viewport()->rect().contains(table->visualRect(table->model()->index(0, col)));
    const bool headerInSight = table->horizontalHeader()->isVisible() &&
                               table->horizontalHeader()->model()->headerData(col, Qt::Horizontal).toString() == heading;
    EXPECT_TRUE(rowInSight || headerInSight) << heading.toStdString();
    keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
}

TEST_F(ModbusCells, TheCommPortRowKeepsItsRoomOnEveryPage) {
  Screen* f = openOn("modbus-960", "3.10", 3);
  ASSERT_NE(f, nullptr);
  ui::TabStrip& tabs = f->SSTab();
  QWidget* strip = tabs.widget();
  // The first page visited sets the height that the others are measured against, whichever page
  // that is, since hidden and disabled ones are skipped.
  std::optional<int> top;
  for (int t = 0; t < tabs.Tabs(); ++t) {
    if (!tabs.TabVisible(t) || !tabs.TabEnabled(t)) continue;
    SCOPED_TRACE(t);
    tabs.setTab(t);
    settleEvents();
    // The position is taken relative to the form. The strip's own y counts from its parent and
    // would not change if the parent moved.
    const int y = strip->mapTo(f, QPoint(0, 0)).y();
    if (!top) top = y;
    EXPECT_EQ(y, *top) << "the tab strip moved";
  }
  // Without this the test would pass with no page visited at all.
  EXPECT_TRUE(top.has_value());
}
