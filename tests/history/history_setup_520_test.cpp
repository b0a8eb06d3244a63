// The mid-series history setup on simulated mid-series and Lattor devices:
// the archive types shown for the codes a device holds, the locked rows, the
// editors over the cells, the keyboard walk, the writes of only the cells
// changed, and the buttons' questions.
#include "history_fixture.h"

#include "history/frm_history_setup_520.h"
#include "sim_refusals.h"
#include "ui/grid.h"
#include "ui/list_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QKeyEvent>

using namespace historytest;

namespace {

// A key pressed and released on the widget with the focus, as the keyboard delivers it.
void keyClick(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(widget, &release);
}

class HistorySetup520 : public HistoryTest {
 protected:
  frmHistorySetup_520* openSetup(const char* persona, bool readOnly = false) {
    connectTo(persona);
    frmHistorySetup_520* f = openSlot<frmHistorySetup_520>(kSlotHistorySetup520, readOnly);
    if (f) {
      f->activateWindow();
      QApplication::setActiveWindow(f);
      messages->clear();
    }
    return f;
  }
  // Makes the cell current as a click on it does: its editor is placed, also on the cell already current.
  static void goTo(frmHistorySetup_520& f, int row, int col) {
    f.MSHFlexGrid().setRow(row);
    f.MSHFlexGrid().setCol(col);
    f.RefreshCellEditor();
  }
  static QPair<int, int> cell(const frmHistorySetup_520& f) { return {f.MSHFlexGrid().Row(), f.MSHFlexGrid().Col()}; }
  // What has the focus: the grid, one of its editors, or something else.
  static QString focusOf(const frmHistorySetup_520& f) {
    QWidget* w = QApplication::focusWidget();
    if (!w) return QStringLiteral("none");
    if (w == f.MSHFlexGrid().tableWidget()) return QStringLiteral("grid");
    if (w == f.ListOverlay().widget() || f.ListOverlay().widget()->isAncestorOf(w)) return QStringLiteral("list");
    if (w == f.PickerButton().widget()) return QStringLiteral("picker");
    if (w == f.TextOverlay().widget() || f.TextOverlay().widget()->isAncestorOf(w)) return QStringLiteral("text");
    return QStringLiteral("other");
  }
  // Chooses list entry `text` as a person would, on the current cell.
  static void choose(frmHistorySetup_520& f, const QString& text) { chooseListEntry(f, text); }
};

TEST_F(HistorySetup520, ArchiveTypesShownForTheCodesHeld) {
  frmHistorySetup_520* f = openSetup("523");
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  struct Case {
    int point;
    const char* shown;
  };
  const Case cases[] = {
      {1, "Current Value"},          // code 130 with rate 5: the first point's rate counts as 0
      {9, "Average"},                // 128, 0
      {10, "Accumulate per Hour"},   // 129, 3
      {11, ""},                      // 200, 9: no archive type has them
      {2, "Undefined"},              // 0, 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(c.point, 1), QString::fromLatin1(c.shown)) << c.point;
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(c.point, 0), QString::number(c.point));
  }
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 16);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(0, 2), QStringLiteral("Archive Point"));
  // Opened unchanged: (1, 1) current, no editor, Apply disabled.
  EXPECT_EQ(cell(*f), qMakePair(1, 1));
  EXPECT_FALSE(f->ListOverlay().widget()->isVisible());
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
}

TEST_F(HistorySetup520, RowsOneToEightAreLockedOutsideTheLattorTypes) {
  struct Case {
    const char* persona;
    bool locked;
  };
  for (const Case& c : {Case{"523", true}, Case{"lattor-history", false}, Case{"lattor-lpp-history", false}}) {
    SCOPED_TRACE(c.persona);
    frmHistorySetup_520* f = openSetup(c.persona);
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    for (int row : {1, 8, 9, 15}) {
      const bool locked = c.locked && row <= 8;
      for (int col : {1, 2})
        EXPECT_EQ(f->MSHFlexGrid().CellBackColorAt(row, col) == ui::kColorButtonFace, locked) << row << "," << col;
      goTo(*f, row, 1);
      EXPECT_EQ(cell(*f), qMakePair(row, 1));
      EXPECT_EQ(f->ListOverlay().widget()->isVisible(), !locked) << row << " geom " << f->ListOverlay().widget()->geometry().top() << " hidden " << f->ListOverlay().widget()->isHidden();
      EXPECT_EQ(focusOf(*f), locked ? QStringLiteral("grid") : QStringLiteral("list")) << row;
      goTo(*f, row, 2);
      EXPECT_EQ(f->PickerButton().widget()->isVisible(), !locked) << row;
      EXPECT_FALSE(f->ListOverlay().widget()->isVisible());
    }
    // The editor lies over its cell.
    goTo(*f, 9, 1);
    const QRect over = f->ListOverlay().widget()->geometry();
    const QTableWidget* table = f->MSHFlexGrid().tableWidget();
    const QRect cellRect = table->visualRect(table->model()->index(9, 1)).translated(table->viewport()->pos());
    EXPECT_TRUE(over.intersects(cellRect));
    EXPECT_LE(std::abs(over.top() - cellRect.top()), 2);
    closeForms();
  }
}

TEST_F(HistorySetup520, TheKeyboardWalksTheEditableCells) {
  frmHistorySetup_520* f = openSetup("lattor-history");
  ASSERT_TRUE(f);
  struct Case {
    int row, col;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int toRow, toCol;
    const char* focus;
  };
  const Case cases[] = {
      {1, 1, Qt::Key_Return, Qt::NoModifier, 1, 2, "picker"},
      {1, 2, Qt::Key_Return, Qt::NoModifier, 2, 1, "list"},
      {4, 2, Qt::Key_Return, Qt::NoModifier, 5, 1, "list"},
      {2, 1, Qt::Key_Return, Qt::ShiftModifier, 1, 2, "picker"},
      {1, 1, Qt::Key_Return, Qt::ShiftModifier, 1, 1, "list"},      // nothing before the first cell
      {15, 2, Qt::Key_Return, Qt::NoModifier, 15, 2, "picker"},      // nothing after the last
      {3, 1, Qt::Key_Tab, Qt::NoModifier, 3, 2, "picker"},
      {3, 2, Qt::Key_Tab, Qt::NoModifier, 4, 1, "list"},
      {3, 1, Qt::Key_Backtab, Qt::ShiftModifier, 2, 2, "picker"},
      {3, 2, Qt::Key_Left, Qt::NoModifier, 3, 1, "list"},
      {3, 2, Qt::Key_Right, Qt::NoModifier, 4, 1, "list"},
      {3, 1, Qt::Key_Right, Qt::NoModifier, 3, 2, "picker"},        // the list does not take the arrow
      {6, 2, Qt::Key_Up, Qt::NoModifier, 5, 2, "picker"},
      {6, 2, Qt::Key_Down, Qt::NoModifier, 7, 2, "picker"},
      {6, 1, Qt::Key_Down, Qt::NoModifier, 6, 1, "list"},            // the list's own: it chooses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("(%1, %2) key %3").arg(c.row).arg(c.col).arg(c.key).toStdString());
    goTo(*f, c.row, c.col);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    keyClick(focus, c.key, c.modifiers);
    EXPECT_EQ(cell(*f), qMakePair(c.toRow, c.toCol));
    EXPECT_EQ(focusOf(*f), QString::fromLatin1(c.focus));
  }
  // Tab past the last cell leaves the grid for the buttons.
  goTo(*f, 15, 2);
  keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(cell(*f), qMakePair(15, 2));
  EXPECT_EQ(focusOf(*f), QStringLiteral("other"));
}

TEST_F(HistorySetup520, MovingPastTheLastRowInSightScrollsByOneRow) {
  frmHistorySetup_520* f = openSetup("lattor-history");
  ASSERT_TRUE(f);
  const int inSight = f->visibleRows();
  ASSERT_LT(inSight, 15) << "the grid shows fewer rows than it has";
  goTo(*f, inSight, 2);
  const int top = f->MSHFlexGrid().TopRow();
  EXPECT_TRUE(f->MoveToNextCell());
  EXPECT_EQ(cell(*f), qMakePair(inSight + 1, 1));
  EXPECT_EQ(f->MSHFlexGrid().TopRow(), top + 1);
  EXPECT_TRUE(f->ListOverlay().widget()->isVisible()) << "scrolling by the walk keeps the editor";
  // The scroll bar hides every editor and makes (0, 0) current.
  f->MSHFlexGrid().tableWidget()->verticalScrollBar()->setValue(0);
  EXPECT_FALSE(f->ListOverlay().widget()->isVisible());
  EXPECT_FALSE(f->PickerButton().widget()->isVisible());
  EXPECT_EQ(cell(*f), qMakePair(0, 0));
}

TEST_F(HistorySetup520, OnlyTheCellsChangedAreWrittenInPointOrder) {
  struct Edit {
    int point;
    int col;
    QString text;
  };
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    std::vector<std::pair<int, QByteArray>> rows;  // parameter and bytes written, in order
    // The TLP of this parameter names no point of the device: nothing is
    // written (never a TLP of zeros), the save says so and the edit stays.
    int refusedParameter = 0;
  };
  const QByteArray totalize(1, char(134)), none(1, '\0'), average(1, char(128));
  const Case cases[] = {
      {"an archive point that names no point of the device", {{3, 2, QStringLiteral("AIN 1, EU")}}, {}, 9},
      {"the archive type of point 3 only", {{3, 1, QStringLiteral("Totalize")}}, {{10, totalize}, {11, none}}},
      {"the same cell twice: the last text", {{12, 1, QStringLiteral("Average")}, {12, 1, QStringLiteral("Totalize")}},
       {{46, totalize}, {47, none}}},
      {"two points, type before point", {{5, 2, QStringLiteral("3, 1, 14")}, {4, 1, QStringLiteral("Average")},
        {5, 1, QStringLiteral("Average")}},
       {{14, average}, {15, none}, {18, average}, {19, none}, {17, QByteArray("\x03\x01\x0e", 3)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmHistorySetup_520* f = openSetup("lattor-history");
    ASSERT_TRUE(f);
    for (const Edit& e : c.edits) {
      goTo(*f, e.point, e.col);
      if (e.col == 1) {
        choose(*f, e.text);
      } else {
        FormServices::setTlpSelector(testsvc::tlpPrompt(
            [text = e.text](ViewAccess*, const QString&, int, bool, bool) { return text; }));
        f->cmdButtonClick(HistoryPointGrid::kPickerButton);
      }
      EXPECT_EQ(f->MSHFlexGrid().TextMatrix(e.point, e.col), e.text);
    }
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    sim->clearRequests();
    messages->clear();
    f->cmdButtonClick(kButtonApply);
    const QList<Written> rows = writtenRows();
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(c.rows.size()));
    if (c.refusedParameter) {
      const QString said = messages->texts().join(QStringLiteral(" | "));
      EXPECT_TRUE(said.contains(QStringLiteral("TLP 8,1,%1").arg(c.refusedParameter))) << said.toStdString();
      EXPECT_TRUE(said.contains(QStringLiteral("FAILED"))) << said.toStdString();
      EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled()) << "the edit stays for another try";
      EXPECT_EQ(f->changedCellCount(), 1);
      closeForms();
      continue;
    }
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(rows[static_cast<qsizetype>(i)].pointType, 8);
      EXPECT_EQ(rows[static_cast<qsizetype>(i)].parameter, c.rows[i].first) << i;
      if (!c.rows[i].second.isEmpty()) {
        EXPECT_EQ(rows[static_cast<qsizetype>(i)].bytes, c.rows[i].second) << i;
      }
    }
    // Re-read: unchanged again.
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    EXPECT_EQ(f->changedCellCount(), 0);
    closeForms();
  }
}

TEST_F(HistorySetup520, APickerClosedWithoutChoosingChangesNothing) {
  frmHistorySetup_520* f = openSetup("lattor-history");
  ASSERT_TRUE(f);
  FormServices::setTlpSelector(
      testsvc::tlpPrompt([](ViewAccess*, const QString& current, int, bool, bool) { return current; }));
  goTo(*f, 9, 2);
  f->cmdButtonClick(HistoryPointGrid::kPickerButton);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  EXPECT_EQ(f->changedCellCount(), 0);
}

TEST_F(HistorySetup520, TheButtonsAskAsTheyShould) {
  struct Case {
    const char* what;
    bool edit;
    int button;
    ui::Answer answer;
    bool asked;
    bool closes;
    bool writes;
  };
  const Case cases[] = {
      {"OK without changes closes at once", false, kButtonOK, ui::Answer::Yes, false, true, false},
      {"OK with changes asks, Yes writes", true, kButtonOK, ui::Answer::Yes, true, true, true},
      {"OK with changes asks, No closes", true, kButtonOK, ui::Answer::No, true, true, false},
      {"Cancel never asks", true, kButtonCancel, ui::Answer::Yes, false, true, false},
      {"Update answered No forgets the edits", true, kButtonUpdate, ui::Answer::No, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmHistorySetup_520* f = openSetup("lattor-history");
    ASSERT_TRUE(f);
    ui::FormRef<frmHistorySetup_520> ref(f);
    if (c.edit) {
      goTo(*f, 10, 1);
      choose(*f, QStringLiteral("Totalize"));
    }
    messages->clear();
    if (c.asked) messages->queueAnswer(c.answer);
    sim->clearRequests();
    f->cmdButtonClick(c.button);
    EXPECT_EQ(!messages->messages.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(messages->messages.front().text, QStringLiteral("Do you want to save changes?"));
    }
    EXPECT_EQ(!ref, c.closes);
    EXPECT_EQ(!writtenRows().isEmpty(), c.writes);
    if (ref && c.button == kButtonUpdate) {
      // The edit is forgotten: a later Apply writes nothing of it.
      EXPECT_EQ(f->MSHFlexGrid().TextMatrix(10, 1), QStringLiteral("Accumulate per Hour"));
      EXPECT_EQ(f->changedCellCount(), 0);
    }
    closeForms();
  }
}

TEST_F(HistorySetup520, ARefusedWriteIsReportedAndOkKeepsTheEdits) {
  frmHistorySetup_520* f = openSetup("lattor-history");
  ASSERT_TRUE(f);
  ui::FormRef<frmHistorySetup_520> ref(f);
  sim->setFaultChooser(refuseWrites());
  goTo(*f, 10, 1);
  choose(*f, QStringLiteral("Totalize"));
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButtonClick(kButtonOK);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Write history point configuration FAILED.")));
  EXPECT_EQ(f->changedCell(10, 1), std::optional<QString>(QStringLiteral("Totalize")));
  EXPECT_TRUE(f->mDataChanged);
}

TEST_F(HistorySetup520, AFailedReadAfterApplyIsReportedAndTheGridKeepsItsContent) {
  frmHistorySetup_520* f = openSetup("lattor-history");
  ASSERT_TRUE(f);
  ui::FormRef<frmHistorySetup_520> ref(f);
  goTo(*f, 10, 1);
  choose(*f, QStringLiteral("Totalize"));
  // The write goes through; every read after it is refused.
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode == 181) return std::nullopt;
    kivsim::Fault fault;
    fault.kind = kivsim::FaultKind::ErrorReply;
    fault.errorCode = 3;
    return fault;
  });
  f->cmdButtonClick(kButtonApply);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Read history point configuration FAILED.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(10, 1), QStringLiteral("Totalize"));
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(9, 1), QStringLiteral("Average"));
  EXPECT_EQ(f->changedCellCount(), 0) << "the written cell is no longer pending";
  // The form still answers its buttons.
  sim->setFaultChooser({});
  f->cmdButtonClick(kButtonUpdate);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(10, 1), QStringLiteral("Totalize"));
}

TEST_F(HistorySetup520, AReadOnlyFormShowsNoEditorAndWritesNothing) {
  frmHistorySetup_520* f = openSetup("lattor-history", true);
  ASSERT_TRUE(f);
  goTo(*f, 10, 1);
  EXPECT_FALSE(f->ListOverlay().widget()->isVisible());
  goTo(*f, 10, 2);
  EXPECT_FALSE(f->PickerButton().widget()->isVisible());
  f->cmdButtonClick(kButtonApply);
  EXPECT_TRUE(writtenRows().isEmpty());
}

}  // namespace

