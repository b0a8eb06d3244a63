// The liquid history wizard on a simulated Kiv960L running its liquid
// application, reached from the history point form's "&Liquid Wizard": the
// pages and their buttons, the meters' densitometers, the scan for the first
// undefined history point, Create over segments of 13 and 14 points with and
// without a densitometer, a write the device refuses mid-run, the look-ups
// that fail, and Undefine.
#include "history/history_fixture.h"

#include "app/clock.h"
#include "history/frm_history_segment_point.h"
#include "history/frm_liquid_history_wizard.h"
#include "history/window_ids.h"
#include "common/press.h"
#include "history/screen_slots.h"
#include "sim_refusals.h"
#include "ui/form_registry.h"

#include <QRadioButton>
#include <QTreeWidget>

using namespace historytest;

namespace {

using W = frmLiquidHistoryWizard;

class LiquidWizard : public HistoryTest {
 protected:
  void SetUp() override {
    HistoryTest::SetUp();
    connectTo("960l-liquid-history-1.30");
    points = openSlot<frmHistorySegmentPoint>(kSlotHistorySegmentPoint);
    ASSERT_TRUE(points);
    // The program's windows, as the composition installs them.
    setProgramRegistry(registry.get());
    messages->clear();
  }
  void TearDown() override {
    setProgramRegistry(nullptr);
    HistoryTest::TearDown();
  }
  // Presses "&Liquid Wizard" and runs `act` on the wizard once it shows;
  // returns whether the wizard was seen.
  bool runWizard(std::function<void(W&)> act) {
    bool seen = false;
    lookFor(act, seen, 200);
    sim->clearRequests();
    testui::press(*points, frmHistorySegmentPoint::kButtonLiquidWizard);
    app::doEvents();
    return seen;
  }
  static void lookFor(std::function<void(W&)> act, bool& seen, int looks) {
    app::singleShot(20, [act, &seen, looks] {
      auto* w = ui::loadedFormAs<W>(win::frmLiquidHistoryWizard.toString());
      if (w && w->isVisible()) {
        seen = true;
        act(*w);
      } else if (looks > 1) {
        lookFor(act, seen, looks - 1);
      }
    });
  }
  static void click(ui::OptionButton& o) {
    ASSERT_TRUE(o.radioButton()->isEnabled());
    o.radioButton()->click();
    app::doEvents();
  }
  static void pressButton(W& w, int index) { testui::press(w, index, QStringLiteral("CommandButton")); }
  // Clicks list item `point` (from 1) with the mouse.
  static void clickPoint(W& w, int point) {
    QTreeWidget* t = w.ListView().treeWidget();
    QTreeWidgetItem* item = t->topLevelItem(point - 1);
    ASSERT_TRUE(item);
    t->scrollToItem(item);
    const QPoint at = t->visualItemRect(item).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, t->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, t->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &up);
    app::doEvents();
  }
  // Pages 0 to 2: meter (from 0), basic history, and the starting point:
  // "First Available" (0) or the list's point `start`.
  static void upToFlowWeighting(W& w, int meter, int start) {
    click(w.OptionButton_MeterNum(meter));
    pressButton(w, W::kButtonNext);
    click(w.OptionButton_HistoryType(0));
    pressButton(w, W::kButtonNext);
    if (start == 0) {
      click(w.OptionButton_StartingHistoryPoint(0));
    } else {
      click(w.OptionButton_StartingHistoryPoint(1));
      clickPoint(w, start);
    }
    pressButton(w, W::kButtonNext);
  }
  QList<Written> rowsOf(int pointType, int parameter) const {
    QList<Written> out;
    for (const Written& r : writtenRows())
      if (r.pointType == pointType && r.parameter == parameter) out << r;
    return out;
  }
  static QByteArray tlp(int t, int l, int p) {
    QByteArray b;
    b.append(char(t)).append(char(l)).append(char(p));
    return b;
  }
  frmHistorySegmentPoint* points = nullptr;
};

TEST_F(LiquidWizard, PagesFollowTheChoicesAndTheScanSkipsDefinedPoints) {
  QStringList captions, titles;
  QString found, notFound, start, againAfterPrevious;
  bool nextOnTypePage = true, modalOnItsView = false;
  ASSERT_TRUE(runWizard([&](W& w) {
    modalOnItsView = w.isModal() && w.ParentView == points->mParentView;
    for (int k = 0; k < W::kMeterOptions; ++k) captions << w.OptionButton_MeterNum(k).Caption();
    titles << w.Label(0).Caption();
    EXPECT_EQ(w.CommandButton(W::kButtonCancel).Caption(), QStringLiteral("Close"));
    EXPECT_FALSE(w.CommandButton(W::kButtonNext).Enabled());
    click(w.OptionButton_MeterNum(2));  // station 0 has no densitometer
    notFound = w.Label(2).Caption();
    click(w.OptionButton_MeterNum(1));  // station 1's densitometer
    found = w.Label(2).Caption();
    EXPECT_TRUE(w.DensitometerFound());
    pressButton(w, W::kButtonNext);
    titles << w.Label(0).Caption();
    nextOnTypePage = w.CommandButton(W::kButtonNext).Enabled();
    click(w.OptionButton_HistoryType(1));
    pressButton(w, W::kButtonNext);
    titles << w.Label(0).Caption();
    // Segment 2's point 1 logs 10,0,0: a defined point, so the scan goes on to point 2.
    click(w.OptionButton_StartingHistoryPoint(0));
    start = w.TextBox_StartingHistoryPoint().Text();
    EXPECT_EQ(w.WizardSelections().at(QStringLiteral("StartingHistoryPoint")), QStringLiteral("0_StartAt_2"));
    EXPECT_EQ(w.ListView().ListItems.Count(), 20);
    pressButton(w, W::kButtonNext);
    titles << w.Label(0).Caption();
    // Station 1 weights by gross volume.
    EXPECT_TRUE(w.OptionButton_FlowWeighter(1).Value());
    EXPECT_EQ(w.CommandButton(W::kButtonNext).Caption(), QStringLiteral("Create"));
    pressButton(w, W::kButtonPrevious);
    againAfterPrevious = w.TextBox_StartingHistoryPoint().Text();
    EXPECT_TRUE(w.CommandButton(W::kButtonNext).Enabled());
    pressButton(w, W::kButtonPrevious);
    // Back on the history type page: the choice is kept, Next waits for a click.
    EXPECT_TRUE(w.OptionButton_HistoryType(1).Value());
    EXPECT_FALSE(w.CommandButton(W::kButtonNext).Enabled());
    // A cancel asked there and declined keeps the wizard; then back to page 0 and Close.
    messages->queueAnswer(ui::Answer::Cancel);
    pressButton(w, W::kButtonCancel);
    EXPECT_TRUE(w.isVisible());
    pressButton(w, W::kButtonPrevious);
    EXPECT_TRUE(w.OptionButton_MeterNum(1).Value());
    EXPECT_TRUE(w.CommandButton(W::kButtonUndefine).Enabled());
    pressButton(w, W::kButtonCancel);
  }));
  EXPECT_TRUE(modalOnItsView);
  EXPECT_EQ(captions, (QStringList{"LACT 1 - History Segment: 1", "LACT 2 - History Segment: 2",
                                   "Truck Bay - History Segment: 3", "Rail Rack - History Segment: 4",
                                   "Spare - History Segment: 5", "Liquid Meter #6"}));
  EXPECT_EQ(titles, (QStringList{"LIQUID METER RUN", "HISTORY TYPE", "STARTING HISTORY POINT", "FLOW-WEIGHTED AVERAGE"}));
  EXPECT_EQ(notFound, QStringLiteral("Densitometer history points will NOT be configured."));
  EXPECT_EQ(found, QStringLiteral("Densitometer history points will be configured."));
  EXPECT_FALSE(nextOnTypePage);
  EXPECT_EQ(start, QStringLiteral("Starting History Point: 2"));
  EXPECT_EQ(againAfterPrevious, start);
  // Closed on page 0: nothing done, the form's rows are not read again.
  EXPECT_TRUE(requestsOf(167).isEmpty());
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(LiquidWizard, CreateFillsTheSegmentFromTheStartAndNeverPastItsEnd) {
  struct Case {
    int meter;  // from 0
    bool densitometer;
    int segmentPoints;
    bool asks;
    int written;  // history points written from point 5
    int densityLogical;
  } cases[] = {
      // Meter 3: segment 3 of 14 points, no densitometer: 9 definitions, points 5 to 13.
      {2, false, 14, false, 9, -1},
      // Meter 4: segment 4 of 13 points, its own densitometer 1: 10 definitions need 5 to 14.
      {3, true, 13, true, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    sim->clearRequests();
    messages->clear();
    QString status;
    int page = -1;
    if (c.asks) messages->queueAnswer(ui::Answer::OK);
    ASSERT_TRUE(runWizard([&](W& w) {
      upToFlowWeighting(w, c.meter, 5);
      click(w.OptionButton_FlowWeighter(4));
      pressButton(w, W::kButtonNext);
      status = w.Label(3).Caption();
      page = w.CurrentPage();
      pressButton(w, W::kButtonCancel);
    }));
    const int historyType = 125 + c.meter + 1;  // the point type of segment meter + 1
    const QList<Written> tlps = rowsOf(historyType, 2);
    ASSERT_EQ(tlps.size(), c.written);
    EXPECT_EQ(tlps.first().point, 5);
    EXPECT_EQ(tlps.last().point, 5 + c.written - 1);
    EXPECT_LE(tlps.last().point, c.segmentPoints);
    EXPECT_EQ(tlps.first().bytes, tlp(204, c.meter, 30));
    // The tag is cut to 10 characters.
    const QList<Written> tags = rowsOf(historyType, 1);
    ASSERT_GE(tags.size(), 4);
    EXPECT_EQ(tags[3].bytes.left(10), QByteArray("Indicated "));
    bool densityRow = false;
    for (const Written& r : tlps)
      if (r.bytes == tlp(202, c.densityLogical, 10)) densityRow = true;
    EXPECT_EQ(densityRow, c.densitometer);
    EXPECT_EQ(rowsOf(historyType, 3).first().bytes, QByteArray("\x81", 1));
    // The question only where the segment is short.
    bool asked = false;
    for (const QString& t : messages->texts()) asked |= t.startsWith(QStringLiteral("Not enough history"));
    EXPECT_EQ(asked, c.asks);
    // The segment's flow weighting names the meter's own logical; the station's weighter the choice.
    const QList<Written> weighting = rowsOf(124, 13);
    ASSERT_EQ(weighting.size(), 1);
    EXPECT_EQ(weighting[0].point, c.meter + 2);
    EXPECT_EQ(weighting[0].bytes, tlp(204, c.meter, 252));
    const QList<Written> weighter = rowsOf(203, 99);
    ASSERT_EQ(weighter.size(), 1);
    EXPECT_EQ(weighter[0].bytes, QByteArray("\x04", 1));
    EXPECT_EQ(status, QStringLiteral("Liquid meter #%1 history point configuration SUCCESS").arg(c.meter + 1));
    EXPECT_EQ(page, W::kPageComplete);
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("The history points for this meter were successfully configured.")));
  }
}

TEST_F(LiquidWizard, AWriteRefusedMidRunEndsTheCreateAndSaysWhichPoint) {
  // The device refuses the third history point's write.
  int writes = 0;
  sim->setFaultChooser([&writes](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (opcode != 181 || ++writes != 3) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  });
  QString status;
  ASSERT_TRUE(runWizard([&](W& w) {
    upToFlowWeighting(w, 2, 5);
    pressButton(w, W::kButtonNext);
    status = w.Label(3).Caption();
    pressButton(w, W::kButtonCancel);
  }));
  EXPECT_EQ(status, QStringLiteral("Create Liquid Meter History FAILED."));
  bool named = false;
  for (const QString& t : messages->texts()) named |= t.contains(QStringLiteral("History point #7 of segment 3"));
  EXPECT_TRUE(named) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->texts().last().startsWith(QStringLiteral("The history points for this meter were not")));
  // Nothing after the refused row (point 7): no further points, no flow weighting.
  ASSERT_EQ(rowsOf(128, 2).size(), 3);
  EXPECT_EQ(rowsOf(128, 2).last().point, 7);
  EXPECT_TRUE(rowsOf(124, 13).isEmpty());
  EXPECT_TRUE(rowsOf(203, 99).isEmpty());
}

TEST_F(LiquidWizard, LookUpsThatFailSayWhichAndWriteNothing) {
  struct Case {
    int pointType, parameter;
    QStringList messages;
  } cases[] = {
      {204, 19,
       {"GetMeterDensitometerOption FAILED.\r\n\r\nLost connection.", "Reading the density logical FAILED."}},
      {203, 11, {"GetStationDensitometerOption FAILED.\r\n\r\nLost connection."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    messages->clear();
    sim->setFaultChooser(kivsim::refuseParameterReads(c.pointType, c.parameter));
    bool found = true;
    ASSERT_TRUE(runWizard([&](W& w) {
      click(w.OptionButton_MeterNum(1));
      found = w.DensitometerFound();
      pressButton(w, W::kButtonCancel);
    }));
    EXPECT_FALSE(found);
    EXPECT_EQ(messages->texts(), c.messages);
  }
  // The station read of page 3 fails: no weighter is chosen and Create waits for one.
  messages->clear();
  sim->setFaultChooser({});
  bool createEnabled = true;
  ASSERT_TRUE(runWizard([&](W& w) {
    click(w.OptionButton_MeterNum(0));
    pressButton(w, W::kButtonNext);
    click(w.OptionButton_HistoryType(0));
    pressButton(w, W::kButtonNext);
    click(w.OptionButton_StartingHistoryPoint(0));
    sim->setFaultChooser(kivsim::refuseParameterReads(204, 5));
    pressButton(w, W::kButtonNext);
    createEnabled = w.CommandButton(W::kButtonNext).Enabled();
    sim->setFaultChooser({});
    messages->queueAnswer(ui::Answer::OK);
    pressButton(w, W::kButtonCancel);
  }));
  EXPECT_FALSE(createEnabled);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("GetStationLogical FAILED")));
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(LiquidWizard, UndefineClearsTheWholeSegmentAndTheFormReadsAgain) {
  bool undefined = false;
  messages->queueAnswer(ui::Answer::OK);
  ASSERT_TRUE(runWizard([&](W& w) {
    click(w.OptionButton_MeterNum(2));
    pressButton(w, W::kButtonUndefine);
    undefined = w.SegmentWasUndefined;
    EXPECT_EQ(w.CurrentPage(), W::kPageMeter);
    pressButton(w, W::kButtonCancel);
  }));
  EXPECT_TRUE(undefined);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("The history points for meter 3 were successfully undefined.")));
  for (int parameter = 1; parameter <= 4; ++parameter) EXPECT_EQ(rowsOf(128, parameter).size(), 14) << parameter;
  EXPECT_EQ(rowsOf(128, 2).last().bytes, tlp(0, 0, 0));
  const QList<Written> weighting = rowsOf(124, 13);
  ASSERT_EQ(weighting.size(), 1);
  EXPECT_EQ(weighting[0].point, 4);
  EXPECT_EQ(weighting[0].bytes, tlp(0, 0, 0));
  // Undefined though the user closed it: the form reads its rows again.
  EXPECT_FALSE(requestsOf(167).isEmpty());

  // A meter whose segment has no history points: success, nothing written.
  messages->clear();
  messages->queueAnswer(ui::Answer::OK);
  ASSERT_TRUE(runWizard([&](W& w) {
    click(w.OptionButton_MeterNum(4));
    pressButton(w, W::kButtonUndefine);
    pressButton(w, W::kButtonCancel);
  }));
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("The history points for meter 5 were successfully undefined.")));
  EXPECT_TRUE(writtenRows().isEmpty());
}

}  // namespace
