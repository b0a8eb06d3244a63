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
#include "common/layout_check.h"
#include "common/press.h"
#include "platform/ui_test_support.h"
#include "history/screen_slots.h"
#include "shell/registry.h"
#include "sim_refusals.h"
#include "ui/form_registry.h"

#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

using namespace historytest;

namespace {

using W = frmLiquidHistoryWizard;

class LiquidWizard : public HistoryTest {
 protected:
  virtual const char* persona() const { return "960l-liquid-history-1.30"; }
  void SetUp() override {
    HistoryTest::SetUp();
    connectTo(persona());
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
  // Whether a message the user saw starts with `text`.
  bool saw(const QString& text) const {
    for (const QString& t : messages->texts())
      if (t.startsWith(text)) return true;
    return false;
  }
  QString allMessages() const { return messages->texts().join(QStringLiteral(" | ")); }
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
  // Clicks the option as a person does (an option the person cannot click fails the case).
  static void click(ui::OptionButton& o) {
    ASSERT_TRUE(o.radioButton()->isEnabled());
    testui::pick(*o.parentForm(), o.Index(), o.Name());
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
    int start;
    bool asks;
    int written;  // history points written from `start`
    int densityLogical;
  } cases[] = {
      // Meter 3: segment 3 of 14 points, no densitometer: 9 definitions, points 5 to 13.
      {2, false, 14, 5, false, 9, -1},
      // From point 7 they need 7 to 15: asked, and only 7 to 14 are written.
      {2, false, 14, 7, true, 8, -1},
      // From the segment's last point: one written, eight that do not fit.
      {2, false, 14, 14, true, 1, -1},
      // Meter 4: segment 4 of 13 points, its own densitometer 1: 10 definitions need 5 to 14.
      {3, true, 13, 5, true, 9, 1},
      // From point 4 they fill 4 to 13 exactly: no question.
      {3, true, 13, 4, false, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "meter " << c.meter + 1 << " from point " << c.start);
    sim->clearRequests();
    messages->clear();
    QString status;
    int page = -1;
    if (c.asks) messages->queueAnswer(ui::Answer::OK);
    ASSERT_TRUE(runWizard([&](W& w) {
      upToFlowWeighting(w, c.meter, c.start);
      click(w.OptionButton_FlowWeighter(4));
      pressButton(w, W::kButtonNext);
      status = w.Label(3).Caption();
      page = w.CurrentPage();
      pressButton(w, W::kButtonCancel);
    }));
    const int historyType = 125 + c.meter + 1;  // the point type of segment meter + 1
    const QList<Written> tlps = rowsOf(historyType, 2);
    ASSERT_EQ(tlps.size(), c.written);
    EXPECT_EQ(tlps.first().point, c.start);
    EXPECT_EQ(tlps.last().point, c.start + c.written - 1);
    EXPECT_LE(tlps.last().point, c.segmentPoints);
    EXPECT_EQ(tlps.first().bytes, tlp(204, c.meter, 30));
    // The tag is cut to 10 characters.
    const QList<Written> tags = rowsOf(historyType, 1);
    ASSERT_EQ(tags.size(), c.written);
    if (c.written >= 4) {
      EXPECT_EQ(tags[3].bytes.left(10), QByteArray("Indicated "));
    }
    bool densityRow = false, otherDensitometer = false;
    for (const Written& r : tlps) {
      if (r.bytes == tlp(202, c.densityLogical, 10)) densityRow = true;
      else if (!r.bytes.isEmpty() && static_cast<quint8>(r.bytes[0]) == 202) otherDensitometer = true;
    }
    EXPECT_EQ(densityRow, c.densitometer);
    EXPECT_FALSE(otherDensitometer);
    EXPECT_EQ(rowsOf(historyType, 3).first().bytes, QByteArray("\x81", 1));
    // The question only where the segment is short.
    EXPECT_EQ(saw(QStringLiteral("Not enough history as been allocated after starting point %1 for segment %2.")
                      .arg(c.start)
                      .arg(c.meter + 1)),
              c.asks)
        << allMessages().toStdString();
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
    // Proceeding on a short segment is no plain success: it says how many did not fit.
    const int definitions = c.densitometer ? 10 : 9;
    if (c.written == definitions)
      EXPECT_TRUE(messages->texts().contains(QStringLiteral("The history points for this meter were successfully configured.")));
    else
      EXPECT_TRUE(messages->texts().contains(
          QStringLiteral("The history points for this meter were configured only in part.\r\n\r\n"
                         "%1 history point definitions were written; %2 did not fit in the segment.")
              .arg(c.written)
              .arg(definitions - c.written)))
          << allMessages().toStdString();
  }
}

TEST_F(LiquidWizard, AWriteRefusedMidRunEndsTheCreateAndSaysWhichPoint) {
  // The device refuses the write of segment 3's history point 7 (device point 6),
  // the third of a run from point 5.
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 181 || data.size() < 3 || static_cast<quint8>(data[1]) != 128 || static_cast<quint8>(data[2]) != 6)
      return std::nullopt;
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

// A logical the device has no point for (two stations, two densitometers)
// is refused by its look-up: no TLP or weighter write names it.
TEST_F(LiquidWizard, ALogicalBeyondTheDevicesPointsIsRefused) {
  struct Case {
    const char* what;
    int pointType, devicePoint, parameter, value;  // the value set on the device
    int meter;                                     // from 0
    QString message;
    bool writesNothing;
  } cases[] = {
      {"meter 3's station", 204, 2, 5, 2, 2, QStringLiteral("GetStationLogical FAILED"), true},
      {"meter 4's own densitometer", 204, 3, 20, 2, 3,
       QStringLiteral("GetMeterDensityLogical FAILED.\r\n\r\nLost connection."), false},
      {"station 2's densitometer", 203, 1, 12, 200, 1, QStringLiteral("GetDensityLogical FAILED.\r\n\r\nLost connection."),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    const QByteArray before = store->value(c.pointType, c.devicePoint, c.parameter);
    store->setValue(c.pointType, c.devicePoint, c.parameter, QByteArray(1, char(c.value)));
    bool found = true;
    ASSERT_TRUE(runWizard([&](W& w) {
      upToFlowWeighting(w, c.meter, 0);
      found = w.DensitometerFound();
      click(w.OptionButton_FlowWeighter(1));
      pressButton(w, W::kButtonNext);
      pressButton(w, W::kButtonCancel);
    }));
    store->setValue(c.pointType, c.devicePoint, c.parameter, before);
    EXPECT_FALSE(found);
    EXPECT_TRUE(messages->texts().contains(c.message)) << allMessages().toStdString();
    if (c.writesNothing) {
      EXPECT_TRUE(writtenRows().isEmpty());
    }
    for (const Written& r : writtenRows()) {
      if (r.parameter != 2 || r.bytes.size() != 3) continue;
      const int type = static_cast<quint8>(r.bytes[0]), logical = static_cast<quint8>(r.bytes[1]);
      if (type == 202 || type == 203) {
        EXPECT_LT(logical, 2) << "TLP " << type << "," << logical;
      }
    }
  }
}

// The densitometer a meter names itself, unread: the message names that
// look-up, not the station's.
TEST_F(LiquidWizard, AnUnreadMeterDensitometerNamesItsOwnLookUp) {
  bool found = true;
  sim->setFaultChooser(kivsim::refuseParameterReads(204, 20));
  ASSERT_TRUE(runWizard([&](W& w) {
    click(w.OptionButton_MeterNum(3));
    found = w.DensitometerFound();
    pressButton(w, W::kButtonCancel);
  }));
  sim->setFaultChooser({});
  EXPECT_FALSE(found);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("GetMeterDensityLogical FAILED.\r\n\r\nLost connection.")});
}

// The close box before the end is Cancel: with nothing written the history
// point form does not read its rows again.
TEST_F(LiquidWizard, TheCloseBoxBeforeTheEndIsCancel) {
  struct Case {
    int page;
    bool asks;
  } cases[] = {{W::kPageMeter, false}, {W::kPageHistoryType, true}, {W::kPageStart, true}, {W::kPageFlowWeight, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    messages->clear();
    bool closed = false;
    ASSERT_TRUE(runWizard([&](W& w) {
      ui::FormRef<W> alive(&w);
      click(w.OptionButton_MeterNum(2));
      if (c.page >= W::kPageHistoryType) pressButton(w, W::kButtonNext);
      if (c.page >= W::kPageStart) {
        click(w.OptionButton_HistoryType(0));
        pressButton(w, W::kButtonNext);
      }
      if (c.page >= W::kPageFlowWeight) {
        click(w.OptionButton_StartingHistoryPoint(0));
        pressButton(w, W::kButtonNext);
      }
      ASSERT_EQ(w.CurrentPage(), c.page);
      if (c.asks) messages->queueAnswer(ui::Answer::OK);
      sim->clearRequests();
      uitest::closeBox(&w);
      app::doEvents();
      closed = !alive || !alive->isVisible();
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(saw(QStringLiteral("Are you sure you want to cancel?")), c.asks);
    EXPECT_TRUE(writtenRows().isEmpty());
    EXPECT_TRUE(requestsOf(167).isEmpty());
  }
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

TEST_F(LiquidWizard, CancelOnTheShortSegmentQuestionWritesNothing) {
  // Meter 4's segment of 13 points from point 5: the question, answered Cancel.
  messages->queueAnswer(ui::Answer::Cancel);
  int page = -1;
  QString status;
  ASSERT_TRUE(runWizard([&](W& w) {
    upToFlowWeighting(w, 3, 5);
    pressButton(w, W::kButtonNext);
    page = w.CurrentPage();
    status = w.Label(3).Caption();
    pressButton(w, W::kButtonCancel);
  }));
  EXPECT_TRUE(saw(QStringLiteral("Not enough history as been allocated after starting point 5 for segment 4.")));
  EXPECT_TRUE(saw(QStringLiteral("The history points for this meter were not successfully configured.")));
  EXPECT_NE(status, QStringLiteral("Liquid meter #4 history point configuration SUCCESS"));
  EXPECT_EQ(page, W::kPageComplete);
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(LiquidWizard, CancelDuringARunStopsAfterTheWriteUnderWay) {
  struct Case {
    const char* what;
    bool undefine;
    int pointType, devicePoint;  // the write during which Cancel is pressed
  } cases[] = {
      // Create on meter 3 from point 5: Cancel while point 6 is written.
      {"create", false, 128, 5},
      // Undefine of meter 3: Cancel while the tags are cleared (the first of four lists).
      {"undefine", true, 128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->clear();
    W* wizard = nullptr;
    bool pressed = false;
    sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray& data) {
      if (pressed || !wizard || opcode != 181 || data.size() < 3) return;
      if (static_cast<quint8>(data[1]) != c.pointType || static_cast<quint8>(data[2]) != c.devicePoint) return;
      pressed = true;
      testui::press(*wizard, W::kButtonCancel, QStringLiteral("CommandButton"));
    }));
    if (c.undefine) messages->queueAnswer(ui::Answer::OK);
    bool closed = false;
    ASSERT_TRUE(runWizard([&](W& w) {
      ui::FormRef<W> alive(&w);
      if (c.undefine) {
        click(w.OptionButton_MeterNum(2));
        wizard = &w;
        pressButton(w, W::kButtonUndefine);
      } else {
        upToFlowWeighting(w, 2, 5);
        wizard = &w;
        pressButton(w, W::kButtonNext);
      }
      closed = !alive;
    }));
    sim->setFaultChooser({});
    EXPECT_TRUE(pressed);
    // The window closed by itself once the run had stopped.
    EXPECT_TRUE(closed);
    if (c.undefine) {
      // The tags' list went out whole; nothing after it.
      EXPECT_EQ(rowsOf(128, 1).size(), 14);
      EXPECT_TRUE(rowsOf(128, 2).isEmpty());
      EXPECT_TRUE(saw(QStringLiteral("The history points for meter 3 were NOT successfully undefined.")));
    } else {
      // Points 5 and 6 were written, 7 and later not; no flow weighting.
      ASSERT_EQ(rowsOf(128, 2).size(), 2);
      EXPECT_EQ(rowsOf(128, 2).last().point, 6);
      EXPECT_TRUE(saw(QStringLiteral("The history points for this meter were not successfully configured.")));
    }
    EXPECT_TRUE(rowsOf(124, 13).isEmpty());
    EXPECT_TRUE(rowsOf(203, 99).isEmpty());
    // Something was written: the history point form reads its rows again.
    EXPECT_FALSE(requestsOf(167).isEmpty());
  }
}

TEST_F(LiquidWizard, AReadOnlyUserIsRefusedInTheOperation) {
  // The wizard opened read-only through the registry, as the form opens it.
  bool seen = false;
  lookFor(
      [&](W& w) {
        click(w.OptionButton_MeterNum(2));
        messages->queueAnswer(ui::Answer::OK);
        pressButton(w, W::kButtonUndefine);
        upToFlowWeighting(w, 2, 5);
        pressButton(w, W::kButtonNext);
        pressButton(w, W::kButtonCancel);
      },
      seen, 200);
  sim->clearRequests();
  WindowOpenRequest request;
  request.view = std::dynamic_pointer_cast<clsView>(points->mParentView);
  request.readOnly = true;
  request.mode = 1;
  programRegistry().openWindow(win::frmLiquidHistoryWizard, request);
  ASSERT_TRUE(seen);
  EXPECT_EQ(messages->texts().count(QStringLiteral("A read-only user may not define or undefine history points.")), 2)
      << allMessages().toStdString();
  EXPECT_TRUE(saw(QStringLiteral("The history points for meter 3 were NOT successfully undefined.")));
  EXPECT_TRUE(saw(QStringLiteral("The history points for this meter were not successfully configured.")));
  EXPECT_TRUE(writtenRows().isEmpty());
}

// The band's title and description run across the band: at 1000x700 each
// page's title takes one line.
TEST_F(LiquidWizard, TheTitleFitsOnOneLineAcrossTheBand) {
  QStringList wrapped;
  ASSERT_TRUE(runWizard([&](W& w) {
    w.resize(1000, 700);
    app::doEvents();
    auto check = [&] {
      QLabel* title = w.Label(0).label();
      const int needed = title->fontMetrics().horizontalAdvance(title->text());
      if (title->width() < needed) wrapped << QStringLiteral("%1 (%2 < %3)").arg(title->text()).arg(title->width()).arg(needed);
      QLabel* description = w.Label(1).label();
      if (description->width() < w.width() / 2) wrapped << QStringLiteral("description %1").arg(description->width());
    };
    click(w.OptionButton_MeterNum(2));
    check();
    pressButton(w, W::kButtonNext);
    app::doEvents();
    check();
    click(w.OptionButton_HistoryType(0));
    pressButton(w, W::kButtonNext);
    app::doEvents();
    check();
    click(w.OptionButton_StartingHistoryPoint(0));
    pressButton(w, W::kButtonNext);
    app::doEvents();
    check();
    messages->queueAnswer(ui::Answer::OK);
    pressButton(w, W::kButtonCancel);
  }));
  EXPECT_TRUE(wrapped.isEmpty()) << wrapped.join(QStringLiteral(" | ")).toStdString();
}

// Renders for a person to look at, one a page: each page's texts must fit
// their boxes (the page under way while Create writes, the finished page).
TEST_F(LiquidWizard, Renders) {
  QList<QPixmap> pages;
  W* wizard = nullptr;
  sim->setFaultChooser(kivsim::watching([&](std::uint8_t opcode, const QByteArray&) {
    if (wizard && opcode == 181 && pages.size() == 4) pages << testui::checkedGrab(*wizard);
  }));
  ASSERT_TRUE(runWizard([&](W& w) {
    click(w.OptionButton_MeterNum(1));
    pages << testui::checkedGrab(w);
    pressButton(w, W::kButtonNext);
    click(w.OptionButton_HistoryType(1));
    pages << testui::checkedGrab(w);
    pressButton(w, W::kButtonNext);
    click(w.OptionButton_StartingHistoryPoint(0));
    pages << testui::checkedGrab(w);
    pressButton(w, W::kButtonNext);
    pages << testui::checkedGrab(w);
    wizard = &w;
    pressButton(w, W::kButtonNext);
    wizard = nullptr;
    pages << testui::checkedGrab(w);
    pressButton(w, W::kButtonCancel);
  }));
  sim->setFaultChooser({});
  ASSERT_EQ(pages.size(), 6);
  const char* names[] = {"meter", "history_type", "starting_point", "flow_weighting", "configuring", "complete"};
  for (int i = 0; i < pages.size(); ++i)
    savePagesSideBySide({pages[i]}, QStringLiteral("frmLiquidHistoryWizard_%1_%2.png").arg(i).arg(names[i]));
}

// A device whose application names each meter's station by the station's tag.
class LiquidWizardTaggedStations : public LiquidWizard {
 protected:
  const char* persona() const override { return "960l-liquid-history-tagged-stations-1.30"; }
};

TEST_F(LiquidWizardTaggedStations, AStationThatIsNoNumberIsReportedAndNothingIsWritten) {
  bool found = true, createEnabled = true;
  QStringList onMeterClick;
  ASSERT_TRUE(runWizard([&](W& w) {
    // Meter 2 takes its station's densitometer: the station look-up reports the text.
    click(w.OptionButton_MeterNum(1));
    found = w.DensitometerFound();
    onMeterClick = messages->texts();
    pressButton(w, W::kButtonNext);
    click(w.OptionButton_HistoryType(0));
    pressButton(w, W::kButtonNext);
    click(w.OptionButton_StartingHistoryPoint(0));
    pressButton(w, W::kButtonNext);
    // Page 3 cannot read the station's weighter: Create waits for a choice.
    createEnabled = w.CommandButton(W::kButtonNext).Enabled();
    click(w.OptionButton_FlowWeighter(2));
    pressButton(w, W::kButtonNext);
    pressButton(w, W::kButtonCancel);
  }));
  EXPECT_FALSE(found);
  ASSERT_EQ(onMeterClick.size(), 1) << onMeterClick.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(onMeterClick[0].contains(QStringLiteral("Error # 13")));
  EXPECT_TRUE(onMeterClick[0].contains(QStringLiteral("Generated by GetAssociatedStationNumber")));
  EXPECT_TRUE(onMeterClick[0].contains(QStringLiteral("\"Station B\"")));
  EXPECT_FALSE(createEnabled);
  bool stationReported = false;
  for (const QString& t : messages->texts())
    stationReported |= t.contains(QStringLiteral("Generated by GetStationLogical"));
  EXPECT_TRUE(stationReported) << allMessages().toStdString();
  EXPECT_TRUE(saw(QStringLiteral("The history points for this meter were not successfully configured.")));
  EXPECT_TRUE(writtenRows().isEmpty());
}

}  // namespace
