// The flagship history point form on simulated devices: tabs and archive
// types by device type and version, the rows read around the visible
// window, the one save of every segment's edits, and declined edits.
#include "history_fixture.h"

#include "history/frm_history_segment_point.h"
#include "history/history_point_grid.h"
#include "ui/grid.h"
#include "ui/list_controls.h"

#include "app/clock.h"
#include "app/timer.h"
#include "platform/ui_test_support.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>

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

TEST_F(HistorySegmentPoint, TheRowsWrittenAreReadBack) {
  struct Case {
    const char* what;
    int button;
  } cases[] = {{"Apply", kButtonApply}, {"Update", kButtonUpdate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
    ASSERT_TRUE(f);
    type(*f, 3, QStringLiteral(" Press "));
    if (c.button == kButtonUpdate) messages->queueAnswer(ui::Answer::Yes);
    sim->clearRequests();
    f->cmdButtonClick(c.button);
    ASSERT_EQ(writtenRows().size(), 1);
    // Every row in sight was read already: the one read after the write is the row written.
    EXPECT_EQ(requestsOf(167).size(), 1);
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(3, 4).trimmed(), QStringLiteral("Press"));
    closeForms();
  }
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

// A write the device refuses, at OK, Apply or a tab change: the form stays
// open on the segment with its edit and the changed mark, and once the
// device takes writes again OK asks and writes the edit.
TEST_F(HistorySegmentPoint, ARefusedWriteKeepsTheEditsAndTheFormOpen) {
  struct Case {
    const char* what;
    std::function<void(frmHistorySegmentPoint&)> save;
    bool asks;
  } cases[] = {
      {"at OK", [](frmHistorySegmentPoint& f) { f.cmdButtonClick(kButtonOK); }, true},
      {"at Apply", [](frmHistorySegmentPoint& f) { f.cmdButtonClick(kButtonApply); }, false},
      {"at a tab change", [](frmHistorySegmentPoint& f) { f.selectSegment(1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
    ASSERT_TRUE(f);
    ui::FormRef<frmHistorySegmentPoint> ref(f);
    type(*f, 2, QStringLiteral("Temp"));
    sim->setFaultChooser(refuseWrites());
    if (c.asks) messages->queueAnswer(ui::Answer::Yes);
    c.save(*f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("Write history point configuration FAILED.")));
    EXPECT_EQ(f->pendingCount(), 1);
    EXPECT_EQ(f->SSTab().currentIndex(), 0) << "the segment of the edit stays in sight";
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(2, 4), QStringLiteral("Temp"));
    EXPECT_TRUE(f->mDataChanged);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());

    sim->setFaultChooser({});
    sim->clearRequests();
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    f->cmdButtonClick(kButtonOK);
    EXPECT_FALSE(ref) << "OK asked, wrote the edit and closed";
    const QList<Written> rows = writtenRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].pointType, 125);
    EXPECT_EQ(rows[0].point, 2);
    EXPECT_EQ(rows[0].parameter, 1);
    EXPECT_TRUE(rows[0].bytes.startsWith("Temp"));
    closeForms();
  }
}

TEST_F(HistorySegmentPoint, DeleteEmptiesADescriptionAndBackspaceLeavesAnEmptyOne) {
  frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
  ASSERT_TRUE(f);
  auto key = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(f->TextOverlay().widget(), &press);
    app::doEvents();
  };
  goTo(*f, 1, 4);
  ASSERT_EQ(f->TextOverlay().Text(), QStringLiteral("Line DP"));
  key(Qt::Key_Delete);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 4), QString());
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  key(Qt::Key_Backspace);
  key(Qt::Key_Delete);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 4), QString());
  sim->clearRequests();
  f->cmdButtonClick(kButtonApply);
  const QList<Written> rows = writtenRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].point, 1);
  EXPECT_EQ(rows[0].parameter, 1);
  EXPECT_EQ(rows[0].bytes.trimmed(), QByteArray());
}

TEST_F(HistorySegmentPoint, AScrollIsReadHalfASecondAfterTheLastOne) {
  frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
  ASSERT_TRUE(f);
  QScrollBar* bar = f->MSHFlexGrid().tableWidget()->verticalScrollBar();
  sim->clearRequests();
  // Three scrolls in quick succession: nothing is read until the pause after the last.
  for (int row : {40, 70, 100}) {
    bar->setValue(row - 1);
    app::advance(300);
    app::doEvents();
    EXPECT_TRUE(requestsOf(167).isEmpty()) << row;
  }
  app::advance(250);
  app::doEvents();
  app::doEvents();
  EXPECT_FALSE(requestsOf(167).isEmpty());
  const int top = f->MSHFlexGrid().TopRow();
  EXPECT_NE(f->MSHFlexGrid().TextMatrix(top, 1), frmHistorySegmentPoint::kNotReadYet);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(40, 1), frmHistorySegmentPoint::kNotReadYet);
}

TEST_F(HistorySegmentPoint, TheCloseBoxIsRefusedWhileAReadRuns) {
  frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
  ASSERT_TRUE(f);
  ui::FormRef<frmHistorySegmentPoint> ref(f);
  // Update reads the rows of a window not read yet, yielding between its requests.
  f->MSHFlexGrid().setTopRow(120);
  bool openAfterClose = false;
  app::singleShot(1, [&] {
    if (!ref) return;
    uitest::closeBox(ref.get());
    openAfterClose = static_cast<bool>(ref) && ref->isVisible();
  });
  f->cmdButtonClick(kButtonUpdate);
  EXPECT_TRUE(openAfterClose);
  ASSERT_TRUE(ref);
  // Idle, the close box closes it.
  uitest::closeBox(f);
  app::doEvents();
  EXPECT_FALSE(ref && ref->isVisible());
}

TEST_F(HistorySegmentPoint, ClosedByCodeDuringARead) {
  frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
  ASSERT_TRUE(f);
  ui::FormRef<frmHistorySegmentPoint> ref(f);
  f->MSHFlexGrid().setTopRow(120);
  app::singleShot(1, [&] {
    if (ref) ref->Unload();
  });
  f->cmdButtonClick(kButtonUpdate);
  app::doEvents();
  EXPECT_FALSE(ref);
}

TEST_F(HistorySegmentPoint, ACaptionReadThatFailsKeepsTheDesignCaptions) {
  connectTo("960-history-points-3.59");
  // The first parameter read (the captions) is refused; the point counts are read.
  auto refused = std::make_shared<int>(0);
  sim->setFaultChooser([refused](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || (*refused)++ > 0) return std::nullopt;
    kivsim::Fault fault;
    fault.kind = kivsim::FaultKind::ErrorReply;
    fault.errorCode = 3;
    return fault;
  });
  frmHistorySegmentPoint* f = openSlot<frmHistorySegmentPoint>(kSlotHistorySegmentPoint);
  sim->setFaultChooser({});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->SSTab().tabText(0), QStringLiteral("General"));
  EXPECT_EQ(f->SSTab().tabText(1), QStringLiteral("Seg 1"));
  EXPECT_EQ(f->SSTab().tabText(12), QStringLiteral("Seg 12"));
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 1), QStringLiteral("Current Value"));
}

}  // namespace

// A device that keeps no history segments has no history points: the
// person is told so in a sentence, never the routine's error, and no
// window opens.
TEST_F(HistorySegmentPoint, ADeviceWithoutSegmentsSaysSoInWords) {
  connectTo("960l-modules");
  messages->clear();
  frmHistorySegmentPoint* f = openSlot<frmHistorySegmentPoint>(kSlotHistorySegmentPoint);
  EXPECT_EQ(f, nullptr);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->texts().at(0).contains(QStringLiteral("has no history segments")));
  EXPECT_FALSE(messages->texts().at(0).contains(QStringLiteral("Error"))) << messages->texts().at(0).toStdString();
}


// The window opens within 1000x700 with its tabs scrolling on purpose, and
// follows its frame: at 1000x700 and at 1600x1000 no control lies outside
// it or cuts its text, and at 1600x1000, where the room is, every segment's
// tab shows its caption whole.
TEST_F(HistorySegmentPoint, TheWindowFitsASmallScreenAndShowsEveryTabInALargeOne) {
  frmHistorySegmentPoint* f = openPoints("960-history-points-3.59");
  ASSERT_TRUE(f);
  QCoreApplication::processEvents();
  EXPECT_LE(f->frameGeometry().width(), 1000);
  EXPECT_LE(f->frameGeometry().height(), 700);
  QTabBar& tabs = f->SSTab();
  QList<QPixmap> shots;
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    SCOPED_TRACE(size.width());
    f->resize(size);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->size(), size);
    EXPECT_EQ(testui::layoutFaults(*f).join(QStringLiteral(" | ")).toStdString(), std::string());
    const QRect bar(tabs.mapTo(f, QPoint(0, 0)), tabs.size());
    EXPECT_TRUE(f->rect().contains(bar));
    for (int b : {kButtonUpdate, kButtonOK, kButtonCancel, kButtonApply}) {
      const QRect at(f->cmdButton(b).widget()->mapTo(f, QPoint(0, 0)), f->cmdButton(b).widget()->size());
      EXPECT_TRUE(f->rect().contains(at)) << b;
    }
    // Each tab shows its caption as the segment's rule gives it, never cut further.
    int shown = 0, whole = 0;
    for (int t = 0; t < tabs.count(); ++t) {
      if (!tabs.isTabVisible(t)) continue;
      ++shown;
      const QRect r = tabs.tabRect(t);
      if (tabs.rect().contains(r) && r.width() >= tabs.fontMetrics().horizontalAdvance(tabs.tabText(t))) ++whole;
    }
    EXPECT_EQ(shown, 13);
    if (size.width() >= 1600) EXPECT_EQ(whole, shown);
    else EXPECT_GT(whole, 3);
    shots << f->grab();
  }
  testui::savePagesSideBySide(shots, QStringLiteral("history_segment_points.png"));
}
