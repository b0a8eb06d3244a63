// The flagship history point form on simulated devices: tabs and archive
// types by device type and version, the rows read around the visible
// window, the one save of every segment's edits, and declined edits.
#include "history_fixture.h"

#include "history/frm_history_segment_point.h"
#include "history/history_point_grid.h"
#include "ui/grid.h"
#include "ui/list_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>

using namespace historytest;

namespace {

class HistorySegmentPoint : public HistoryTest {
 protected:
  frmHistorySegmentPoint* openPoints(const char* persona) {
    connectTo(persona);
    frmHistorySegmentPoint* f = openSlot<frmHistorySegmentPoint>(kSlotHistorySegmentPoint);
    if (f) messages->clear();
    return f;
  }
  static void goTo(frmHistorySegmentPoint& f, int row, int col) {
    f.MSHFlexGrid().setRow(row);
    f.MSHFlexGrid().setCol(col);
    f.RefreshCellEditor();
  }
  static void choose(frmHistorySegmentPoint& f, const QString& text) {
    ui::ComboBox& list = f.ListOverlay();
    for (int k = 0; k < list.ListCount(); ++k)
      if (list.List(k) == text) {
        list.comboBox()->setCurrentIndex(k);
        emit list.comboBox()->activated(k);
        return;
      }
    ADD_FAILURE() << "no entry " << text.toStdString();
  }
  static void type(frmHistorySegmentPoint& f, int row, const QString& text) {
    goTo(f, row, 4);
    f.TextOverlay().setText(text);
  }
  // The last row read of the segment shown: the rows after it still say they are not read.
  static int lastRowRead(const frmHistorySegmentPoint& f) {
    const ui::Grid& g = f.MSHFlexGrid();
    int last = 0;
    for (int k = 1; k < g.Rows(); ++k)
      if (g.TextMatrix(k, 1) != frmHistorySegmentPoint::kNotReadYet) last = k;
    return last;
  }
};

TEST_F(HistorySegmentPoint, TabsAndArchiveTypesFollowTypeAndVersion) {
  struct Case {
    const char* persona;
    int tabs;
    int archiveTypes;  // the rows of the table the type and version use
    bool segmentsOneAndTwo;
  } cases[] = {
      {"960-history-points-3.59", 13, 13, true},
      {"960l-history-points-1.30", 13, 15, true},
      {"pv4400-history-points-1.10", 11, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    frmHistorySegmentPoint* f = openPoints(c.persona);
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    int visible = 0;
    for (int t = 0; t < f->SSTab().count(); ++t) visible += f->SSTab().isTabVisible(t) ? 1 : 0;
    EXPECT_EQ(visible, c.tabs);
    EXPECT_EQ(f->SSTab().tabText(0), QStringLiteral("General"));
    // "Segment 01" is longer than 7 characters.
    EXPECT_EQ(f->SSTab().tabText(1), QStringLiteral("Segm...01"));
    EXPECT_EQ(f->SSTab().isTabEnabled(1), c.segmentsOneAndTwo);
    EXPECT_EQ(f->SSTab().isTabEnabled(2), c.segmentsOneAndTwo);
    EXPECT_EQ(f->ListOverlay().ListCount(), c.archiveTypes);
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 1), QStringLiteral("Current Value"));
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(2, 1), QStringLiteral("Average"));
    closeForms();
  }
}

TEST_F(HistorySegmentPoint, OnlyTheRowsAroundTheVisibleWindowAreRead) {
  frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
  ASSERT_TRUE(f);
  // General History has 200 points: the window and 3 rows below it are read.
  const int opened = lastRowRead(*f);
  EXPECT_GT(opened, 3);
  EXPECT_LT(opened, 60);
  EXPECT_GE(opened, f->visibleRows() + 3);
  // The deferred read after a scroll reads from 3 rows above the new top.
  f->MSHFlexGrid().setTopRow(100);
  f->Timer1Timer();
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(96, 1), frmHistorySegmentPoint::kNotReadYet);
  EXPECT_NE(f->MSHFlexGrid().TextMatrix(97, 1), frmHistorySegmentPoint::kNotReadYet);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(opened + 1, 1), frmHistorySegmentPoint::kNotReadYet);
}

TEST_F(HistorySegmentPoint, OneSaveWritesTheEditsOfEverySegment) {
  frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
  ASSERT_TRUE(f);
  goTo(*f, 4, 1);
  choose(*f, QStringLiteral("Totalize"));
  // Moving to segment 1 with the edit saved later: answered Yes writes it then.
  messages->queueAnswer(ui::Answer::Yes);
  sim->clearRequests();
  f->selectSegment(1);
  QList<Written> rows = writtenRows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].pointType, 125);
  EXPECT_EQ(rows[0].point, 4);
  EXPECT_EQ(rows[0].parameter, 3);
  EXPECT_EQ(rows[0].bytes, QByteArray(1, char(134)));
  EXPECT_EQ(rows[1].parameter, 4);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 1), QStringLiteral("Accumulate per Hour"));

  // Descriptions keep 10 characters; Apply writes the segment's point type.
  type(*f, 2, QStringLiteral("Orifice flow 1"));
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(2, 4), QStringLiteral("Orifice fl"));
  sim->clearRequests();
  f->cmdButtonClick(kButtonApply);
  rows = writtenRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].pointType, 126);
  EXPECT_EQ(rows[0].point, 2);
  EXPECT_EQ(rows[0].parameter, 1);
  EXPECT_TRUE(rows[0].bytes.startsWith("Orifice fl"));
  EXPECT_EQ(f->pendingCount(), 0);
}

TEST_F(HistorySegmentPoint, DeclinedEditsAreNotWrittenByTheNextSave) {
  struct Case {
    const char* what;
    bool byTab;  // declined at a tab change, else at Update
  } cases[] = {{"declined at a tab change", true}, {"declined at Update", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
    ASSERT_TRUE(f);
    goTo(*f, 1, 1);
    choose(*f, QStringLiteral("Totalize"));
    messages->queueAnswer(ui::Answer::No);
    sim->clearRequests();
    if (c.byTab) f->selectSegment(1);
    else f->cmdButtonClick(kButtonUpdate);
    EXPECT_TRUE(writtenRows().isEmpty());
    EXPECT_EQ(f->pendingCount(), 0);
    if (c.byTab) f->selectSegment(0);
    // The row is read again, and a later save of another edit writes only that one.
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 1), QStringLiteral("Current Value"));
    type(*f, 3, QStringLiteral("Press"));
    sim->clearRequests();
    f->cmdButtonClick(kButtonApply);
    const QList<Written> rows = writtenRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].point, 3);
    EXPECT_EQ(rows[0].parameter, 1);
    closeForms();
  }
}

TEST_F(HistorySegmentPoint, ARefusedWriteKeepsTheEditsAndTheFormOpen) {
  frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
  ASSERT_TRUE(f);
  ui::FormRef<frmHistorySegmentPoint> ref(f);
  type(*f, 2, QStringLiteral("Temp"));
  sim->setFaultChooser(refuseWrites());
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButtonClick(kButtonOK);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Write history point configuration FAILED.")));
  EXPECT_EQ(f->pendingCount(), 1);
}

}  // namespace
