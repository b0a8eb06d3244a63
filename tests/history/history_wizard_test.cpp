// The meter history wizard on simulated devices: the meters, the tree and
// the segment of the meter's station; a run created from a click at its
// starting point, confirmed by the device on the test clock (at once, after
// some reads, never); the room a run needs; an undefine dragged upwards; a
// read-only wizard; the small series' standard history points; and the
// segment point form's wizard buttons.
#include "history_fixture.h"
#include "common/layout_check.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "db/connection.h"

#include "app/clock.h"
#include "app/timer.h"
#include "history/frm_history_segment_point.h"
#include "history/frm_history_wizard.h"
#include "history/window_ids.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "history/frm_liquid_history_wizard.h"
#include "common/press.h"
#include "ui/grid.h"
#include "ui/tree_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>

using namespace historytest;

namespace {

class HistoryWizard : public HistoryTest {
 protected:
  frmHistoryWizard* openWizard(const char* persona, bool readOnly = false) {
    connectTo(persona);
    frmHistoryWizard* f = openSlot<frmHistoryWizard>(kSlotHistoryWizard, readOnly);
    if (f) messages->clear();
    return f;
  }
  frmHistoryWizard* openWizard(const kivsim::Persona& persona) {
    connectPersona(persona, {});
    frmHistoryWizard* f = openSlot<frmHistoryWizard>(kSlotHistoryWizard);
    if (f) messages->clear();
    return f;
  }
  // A press and release of the left button on grid row `row`, as a person clicks it.
  static void clickRow(frmHistoryWizard& f, int row) {
    QTableWidget* t = f.MSHFlexGrid().tableWidget();
    t->scrollToItem(t->item(row, 1) ? t->item(row, 1) : t->item(row, 0));
    const QPoint at = t->visualRect(t->model()->index(row, 1)).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, t->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, t->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &up);
    app::doEvents();
  }
  // Runs `act` once the wizard is up (it reads the device before it shows).
  static void whenWizardShown(std::function<void(frmHistoryWizard&)> act, int looks = 200) {
    app::singleShot(50, [act = std::move(act), looks] {
      auto* w = ui::loadedFormAs<frmHistoryWizard>(win::frmHistoryWizard.toString());
      if (w && w->isVisible()) act(*w);
      else if (looks > 1) whenWizardShown(act, looks - 1);
    });
  }
  static QStringList meterList(frmHistoryWizard& f) {
    QStringList items;
    for (int k = 0; k < f.ComboBox(0).ListCount(); ++k) items << f.ComboBox(0).List(k);
    return items;
  }
  // The archive types written, one per history point of the run.
  QList<Written> archiveTypesWritten(int pointType) const {
    QList<Written> out;
    for (const Written& w : writtenRows())
      if (w.pointType == pointType && w.parameter == 3) out << w;
    return out;
  }
};

TEST_F(HistoryWizard, MetersTreeAndTheSegmentOfTheMetersStation) {
  frmHistoryWizard* f = openWizard("960l-history-points-1.30");
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->Caption(), QStringLiteral("Gas Meter History Configuration Wizard"));
  EXPECT_EQ(meterList(*f), (QStringList{QStringLiteral("Orifice Meter 1 - Orifice 1"), QStringLiteral("Orifice Meter 2 - Orifice 2"),
                                        QStringLiteral("Linear Meter 1 - Turbine 1")}));
  // The station logs to segment 1: its meters stand under it.
  ui::TreeView& tree = f->TreeView();
  EXPECT_EQ(tree.Nodes(QStringLiteral("root")).Text(), QStringLiteral("History Segments"));
  EXPECT_EQ(tree.Nodes(QStringLiteral("seg1")).Text(), QStringLiteral("Segment 1 - Segment 01"));
  EXPECT_EQ(tree.Nodes(QStringLiteral("stn0")).Parent().Key(), QStringLiteral("seg1"));
  EXPECT_EQ(tree.Nodes(QStringLiteral("mtr2")).Parent().Key(), QStringLiteral("stn0"));
  EXPECT_EQ(tree.SelectedItem().Key(), QStringLiteral("mtr0"));
  // Segment 1's twenty history points (point type 126).
  const ui::Grid& g = f->MSHFlexGrid();
  EXPECT_EQ(g.Rows(), 21);
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Accumulate per Hour"));
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("OMV 1, VOLFLORAT"));
  EXPECT_FALSE(f->cmdButton(frmHistoryWizard::kButtonCreate).Enabled());
  EXPECT_FALSE(f->cmdButton(frmHistoryWizard::kButtonUndefine).Enabled());

  // Another meter of the same station: the segment shown is not read again.
  sim->clearRequests();
  tree.setSelectedItem(tree.Nodes(QStringLiteral("mtr2")));
  tree.NodeClick(tree.SelectedItem());
  EXPECT_EQ(f->ComboBox(0).ListIndex(), 2);
  EXPECT_TRUE(requestOpcodes().isEmpty());

  clickRow(*f, 3);
  EXPECT_EQ(g.Row(), 3);
  EXPECT_TRUE(f->cmdButton(frmHistoryWizard::kButtonCreate).Enabled());
  EXPECT_TRUE(f->cmdButton(frmHistoryWizard::kButtonUndefine).Enabled());
}

TEST_F(HistoryWizard, AMeterOfAStationTheDeviceLacksIsReportedAndOfferedWithoutASegment) {
  connectTo("960-history-points-3.59");
  // Orifice run 2 names station 6 of a device with one station; the turbine run is a mass meter.
  store->setValue(113, 1, 11, QByteArray(1, char(5)));
  store->setValue(115, 0, 49, QByteArray(1, char(1)));
  frmHistoryWizard* f = openSlot<frmHistoryWizard>(kSlotHistoryWizard);
  ASSERT_TRUE(f);
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().first().startsWith(QStringLiteral("frmHistoryWizard:GetMeterData_960 Error 9\r\n")));
  EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("Orifice Meter 2: station 6")));
  // The other meters' flags are still read: the turbine run is offered as a mass meter.
  EXPECT_EQ(meterList(*f).value(2), QStringLiteral("Mass Meter 1 - Turbine 1"));
  EXPECT_FALSE(f->TreeView().Nodes.find(QStringLiteral("mtr1")).isValid());
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 2);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 1), QString());
  clickRow(*f, 1);
  messages->clear();
  sim->clearRequests();
  f->cmdButtonClick(frmHistoryWizard::kButtonCreate);
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(HistoryWizard, CreateWritesTheRunInOneListAndReloads) {
  frmHistoryWizard* f = openWizard("960l-history-points-1.30");
  ASSERT_TRUE(f);
  f->ComboBox(0).setListIndex(2);  // the turbine run: AGA7 on the Kiv960L, its K factors aside
  clickRow(*f, 3);
  messages->queueAnswer(ui::Answer::Yes);
  sim->clearRequests();
  f->cmdButtonClick(frmHistoryWizard::kButtonCreate);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Create history points for Linear Meter 1 - Turbine 1\r\n"
                                                        "starting at history index 3?")));
  const QList<Written> rows = writtenRows();
  ASSERT_EQ(rows.size(), 27);  // nine history points, three rows each
  EXPECT_EQ(rows[0].pointType, 126);
  EXPECT_EQ(rows[0].point, 3);
  EXPECT_EQ(rows[0].parameter, 2);
  EXPECT_EQ(rows[0].bytes, QByteArray("\x74\x00\x15", 3));  // 116, 0, 21: the run's flow minutes
  EXPECT_EQ(rows[1].bytes, QByteArray(1, char(134)));
  EXPECT_EQ(rows[26].point, 11);
  // The device shows the run at once: no message, and the grid shows it from the starting row.
  EXPECT_EQ(messages->texts().size(), 1);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(3, 1), QStringLiteral("Totalize"));
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(3, 2), QStringLiteral("LMV 1, FLOTIMACC"));
  EXPECT_EQ(f->MSHFlexGrid().Row(), 3);
}

TEST_F(HistoryWizard, ThePollWaitsForTheDeviceOnTheTestClock) {
  struct Case {
    const char* what;
    int reads;  // reads before the device shows the run
    bool told;  // the wizard says the device does not show it yet
  } cases[] = {{"shown after two reads", 2, false}, {"never shown", 1000000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960l-slow-apply"));
    ASSERT_TRUE(p);
    p->slowApplyReads = c.reads;
    frmHistoryWizard* f = openWizard(*p);
    ASSERT_TRUE(f);
    clickRow(*f, 1);
    messages->queueAnswer(ui::Answer::Yes);
    sim->clearRequests();
    const qint64 began = app::msecs();
    f->cmdButtonClick(frmHistoryWizard::kButtonCreate);
    const qint64 took = app::msecs() - began;
    const bool told = messages->texts().contains(QStringLiteral("The device does not show the new history configuration yet."));
    EXPECT_EQ(told, c.told);
    // Reads of the run: one every 3 s after the first 3 s, until shown or a minute is up.
    const int polls = static_cast<int>(requestsOf(180).size());
    if (c.told) {
      EXPECT_GE(took, frmHistoryWizard::kPollTimeoutMs);
      EXPECT_GE(polls, 15);
      // The grid shows what the device holds then: not the new archive type.
      EXPECT_NE(f->MSHFlexGrid().TextMatrix(1, 1), QStringLiteral("Totalize"));
    } else {
      EXPECT_LT(took, 15000);
      EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 1), QStringLiteral("Totalize"));
    }
    closeForms();
  }
}

TEST_F(HistoryWizard, ARunThatDoesNotFitIsRefused) {
  frmHistoryWizard* f = openWizard("960l-history-points-1.30");
  ASSERT_TRUE(f);
  // The orifice template has ten history points; from row 15 of 20 six remain.
  clickRow(*f, 15);
  sim->clearRequests();
  f->cmdButtonClick(frmHistoryWizard::kButtonCreate);
  EXPECT_EQ(messages->texts(),
            QStringList{QStringLiteral("Only 6 of 10 contiguous points are available to create the required history.\r\n"
                                       "Please select another starting point.")});
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(HistoryWizard, UndefineWithTheSelectionDraggedUpwards) {
  frmHistoryWizard* f = openWizard("960-history-points-3.59");
  ASSERT_TRUE(f);
  clickRow(*f, 9);
  f->MSHFlexGrid().setRowSel(4);
  messages->queueAnswer(ui::Answer::Yes);
  sim->clearRequests();
  f->cmdButtonClick(frmHistoryWizard::kButtonUndefine);
  EXPECT_EQ(messages->texts().value(0), QStringLiteral("Undefine history points 9 - 4?"));
  QList<int> points;
  for (const Written& w : writtenRows()) {
    EXPECT_EQ(w.pointType, 126);
    if (w.parameter == 2) points << w.point;
    EXPECT_EQ(w.bytes, QByteArray(w.parameter == 2 ? 3 : 1, '\0'));
  }
  EXPECT_EQ(points, (QList<int>{4, 5, 6, 7, 8, 9}));
}

TEST_F(HistoryWizard, AReadOnlyWizardCanBeBrowsedOnly) {
  frmHistoryWizard* f = openWizard("960-history-points-3.59", true);
  ASSERT_TRUE(f);
  clickRow(*f, 2);
  EXPECT_FALSE(f->cmdButton(frmHistoryWizard::kButtonCreate).Enabled());
  EXPECT_FALSE(f->cmdButton(frmHistoryWizard::kButtonUndefine).Enabled());
  messages->queueAnswer(ui::Answer::Yes);
  sim->clearRequests();
  f->cmdButtonClick(frmHistoryWizard::kButtonCreate);
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(HistoryWizard, TheSmallSeriesRunLiesInTheStandardHistoryPoints) {
  frmHistoryWizard* f = openWizard("237-history");
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(meterList(*f), (QStringList{QStringLiteral("Orifice Meter 1 - Sales Mtr"), QStringLiteral("Linear Meter 2 - Check Mtr")}));
  EXPECT_FALSE(f->picLeft().Visible());
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("V-CONE"));
  const ui::Grid& g = f->MSHFlexGrid();
  EXPECT_EQ(g.Rows(), 36);
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Totalize"));
  EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("Average, Flow Weighted"));

  // The turbine meter selects K factors: its run from history point 15 crosses into point 2 of point type 8.
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("LINEAR VOLUME"));
  clickRow(*f, 15);
  messages->queueAnswer(ui::Answer::Yes);
  sim->clearRequests();
  f->cmdButtonClick(frmHistoryWizard::kButtonCreate);
  const QList<Written> rows = writtenRows();
  ASSERT_EQ(rows.size(), 24);
  EXPECT_EQ(rows[0].pointType, 8);
  EXPECT_EQ(rows[0].point, 1);
  EXPECT_EQ(rows[0].parameter, 57);
  EXPECT_EQ(rows[0].bytes, QByteArray("\x2f\x01\x29", 3));  // 47, 1, 41: meter 2's flow minutes
  EXPECT_EQ(rows[3].point, 2);
  EXPECT_EQ(rows[3].parameter, 1);
  EXPECT_EQ(rows[3].bytes, QByteArray("\x05\x00\x10", 3));  // the pulse input's raw pulses
  EXPECT_EQ(rows[12].bytes, QByteArray("\x2e\x01\x2b", 3));  // 46, 1, 43: the K factor
  EXPECT_EQ(g.TextMatrix(15, 1), QStringLiteral("Totalize"));
}

TEST_F(HistoryWizard, TheSegmentPointFormOpensTheWizardsAndReadsItsRowsAgain) {
  connectTo("960l-history-points-1.30");
  auto* points = openSlot<frmHistorySegmentPoint>(kSlotHistorySegmentPoint);
  ASSERT_TRUE(points);
  EXPECT_TRUE(points->cmdButton(frmHistorySegmentPoint::kButtonGasWizard).widget()->isVisibleTo(points));
  // The Kiv960L at 1.30 runs the liquid application.
  EXPECT_TRUE(points->cmdButton(frmHistorySegmentPoint::kButtonLiquidWizard).widget()->isVisibleTo(points));

  // A pending edit is left when the wizard opens; the rows are read again after it.
  points->MSHFlexGrid().setRow(1);
  points->MSHFlexGrid().setCol(4);
  points->RefreshCellEditor();
  points->TextOverlay().setText(QStringLiteral("Pending"));
  bool wizardShown = false;
  whenWizardShown([&](frmHistoryWizard& w) {
    wizardShown = w.mParentView == points->mParentView && w.isModal();
    w.cmdButtonClick(frmHistoryWizard::kButtonClose);
  });
  sim->clearRequests();
  points->cmdButtonClick(frmHistorySegmentPoint::kButtonGasWizard);
  EXPECT_TRUE(wizardShown);
  EXPECT_EQ(points->pendingCount(), 0);
  EXPECT_EQ(points->MSHFlexGrid().TextMatrix(1, 4), QStringLiteral("Line DP"));
  // Forced: every row from the window's top to the last point, read already or not.
  EXPECT_EQ(requestsOf(167).size(), 200);

  // The liquid wizard opens modally on the form's view; closed on its first
  // page it did nothing, and the rows are not read again.
  messages->clear();
  sim->clearRequests();
  bool liquidShown = false;
  std::function<void(int)> whenLiquidShown = [&](int looks) {
    app::singleShot(20, [&, looks] {
      auto* w = ui::loadedFormAs<frmLiquidHistoryWizard>(win::frmLiquidHistoryWizard.toString());
      if (w && w->isVisible()) {
        liquidShown = w->ParentView == points->mParentView && w->isModal();
        testui::press(*w, frmLiquidHistoryWizard::kButtonCancel, QStringLiteral("CommandButton"));
      } else if (looks > 1) {
        whenLiquidShown(looks - 1);
      }
    });
  };
  whenLiquidShown(200);
  setProgramRegistry(registry.get());
  points->cmdButtonClick(frmHistorySegmentPoint::kButtonLiquidWizard);
  setProgramRegistry(nullptr);
  EXPECT_TRUE(liquidShown);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(requestsOf(167).isEmpty());
}

TEST_F(HistoryWizard, TheLiquidWizardNeedsTheKiv960LAndItsApplication) {
  struct Case {
    const char* persona;
    bool readOnly;
    bool liquid;
  } cases[] = {
      {"960l-history-points-1.30", false, true},
      {"960l-history-points-1.30", true, false},
      {"960-history-points-3.59", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectTo(c.persona);
    auto* points = openSlot<frmHistorySegmentPoint>(kSlotHistorySegmentPoint, c.readOnly);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->cmdButton(frmHistorySegmentPoint::kButtonLiquidWizard).widget()->isVisibleTo(points), c.liquid);
    EXPECT_TRUE(points->cmdButton(frmHistorySegmentPoint::kButtonGasWizard).widget()->isVisibleTo(points));
    closeForms();
  }
}

TEST_F(HistoryWizard, OnAConfigurationFileTheRunGoesIntoTheFilesRows) {
  // A Kiv960 file: two segments, the station logging to General History's twelve points, one orifice run.
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(cfgtest::flagshipCountIndex(124), 2).configByte(cfgtest::flagshipCountIndex(125), 12);
  b.configByte(cfgtest::flagshipCountIndex(112), 1).configByte(cfgtest::flagshipCountIndex(113), 1);
  for (int s = 1; s <= 2; ++s) b.value(124, s, 0, s == 1 ? QStringLiteral("General") : QStringLiteral("Seg 1"));
  for (int p = 1; p <= 12; ++p) b.point(125, p, {"T", "U", "0,0,0", "0", "0", "0", "0"});
  b.value(112, 1, 0, QStringLiteral("Sales")).value(112, 1, 12, QStringLiteral("0"));
  b.value(113, 1, 0, QStringLiteral("Run 1")).value(113, 1, 11, QStringLiteral("0"));
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("wizard.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0);
  frmHistoryWizard* f = openSlot<frmHistoryWizard>(kSlotHistoryWizard, false, opened.view);
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(meterList(*f), QStringList{QStringLiteral("Orifice Meter 1 - Run 1")});
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 13);
  clickRow(*f, 2);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButtonClick(frmHistoryWizard::kButtonCreate);
  EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(2, 1), QStringLiteral("Totalize"));
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(11, 1), QStringLiteral("Totalize"));
  db::Connection cn(path, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 125 AND PointNumber = 2 AND "
                                     "Parameter = 3"))
                .toString()
                .trimmed(),
            QStringLiteral("134"));
}

// Renders for a person to look at: the wizard with its tree (Kiv960L) and
// without (237), and the segment point form with its wizard buttons.
TEST_F(HistoryWizard, Renders) {
  frmHistoryWizard* flagship = openWizard("960l-history-points-1.30");
  ASSERT_TRUE(flagship);
  clickRow(*flagship, 2);
  const QPixmap tree = testui::checkedGrab(*flagship);
  closeForms();
  frmHistoryWizard* small = openWizard("237-history");
  ASSERT_TRUE(small);
  const QPixmap standard = testui::checkedGrab(*small);
  closeForms();
  connectTo("960l-history-points-1.30");
  auto* points = openSlot<frmHistorySegmentPoint>(kSlotHistorySegmentPoint);
  ASSERT_TRUE(points);
  const QPixmap form = testui::checkedGrab(*points);
  savePagesSideBySide({tree}, QStringLiteral("frmHistoryWizard_960L.png"));
  savePagesSideBySide({standard}, QStringLiteral("frmHistoryWizard_237.png"));
  savePagesSideBySide({form}, QStringLiteral("frmHistorySegmentPoint.png"));
}

}  // namespace
