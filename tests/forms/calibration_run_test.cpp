// Runs of the flagship and 237 calibration dialog on the simulated device,
// without a window: the parameter tables by point type, input, device and
// version; the scale of raw counts; the writes, waits and event log entries
// of calibrate, zero-shift and verify runs on analog, RTD and HART inputs;
// Cancel stepping back, the close box, a failed step and each device fault.
#include "forms_fixture.h"

#include "common/file_view.h"

#include "device/program_user.h"
#include "dictionary/form_funcs_values.h"
#include "forms/calibration/calibration_parameters.h"
#include "forms/calibration/calibration_report.h"
#include "db/connection.h"
#include "db/statement.h"
#include "forms/calibration/calibration_run.h"
#include "runtime/number_text.h"
#include "sim_event_entries.h"
#include "sim_input_calibration.h"
#include "sim_refusals.h"

using namespace formstest;

namespace {

// --- tables ------------------------------------------------------------------------------------

TEST(CalibrationParameters, ListsFollowThePointTypeTheInputTheDeviceAndItsVersion) {
  using V = std::vector<qint16>;
  struct Case {
    qint16 pointType, calPoint, kivType;
    const char* version;
    V current;          // the current values read
    qint16 zeroShift;   // ZeroShiftParameter
    qint16 liveCal;     // LiveValueParameter of a calibrate run
    qint16 liveOther;   // of the other runs
  };
  // Where a row compares versions as text, "10.00" sorts before "2.02" because '1' is less than
  // '2', so that Kiv960 row has no static pressure zero shift. The value list and the zero shift
  // are decided apart: the 108 row on device type 11 reads five values without 64, yet names 64 as
  // its zero shift.
  const std::vector<Case> cases = {
      {3, 5, 10, "1.20", {25, 26, 27, 28, 29, 30, 20, 21, 22, 23, 24}, 30, 17, 32},
      {103, 5, 6, "3.30", {13, 14, 15, 16, 17, 18, 8, 9, 10, 11, 12}, 18, 7, 20},
      {106, 5, 6, "3.30", {14, 15, 16, 17, 18, 19, 9, 10, 11, 12, 13}, 19, 8, 21},
      {106, 3, 15, "1.30", {14, 15, 16, 17, 18, 19, 9, 10, 11, 12, 13}, 19, 8, 21},
      {85, 0, 6, "3.30", {16, 17}, calparams::kNone, 0, 0},
      {40, 1, 10, "1.20", {13, 14, 15, 16, 17, 12}, 12, 31, 31},
      {40, 2, 10, "1.20", {18, 19, 20, 21, 22, 53}, 53, 32, 32},
      {40, 3, 10, "1.20", {23, 24, 25, 26, 27, 52}, 52, 33, 33},
      {108, 4, 6, "3.30", {13, 14, 15, 16, 17, 12}, 12, 18, 18},
      // The static pressure's zero shift: from 2.02 on a Kiv960 (as text), always on the 960L.
      {108, 2, 6, "2.01", {29, 30, 31, 32, 33}, calparams::kNone, 34, 34},
      {108, 2, 6, "2.02", {29, 30, 31, 32, 33, 64}, 64, 34, 34},
      {108, 2, 6, "10.00", {29, 30, 31, 32, 33}, calparams::kNone, 34, 34},
      {108, 2, 15, "1.00", {29, 30, 31, 32, 33, 64}, 64, 34, 34},
      {108, 2, 11, "1.10", {29, 30, 31, 32, 33}, 64, 34, 34},
      // The temperature reads five values; its zero shift by the device's version.
      {108, 3, 6, "3.19", {44, 45, 46, 47, 48}, calparams::kNone, 49, 49},
      {108, 3, 6, "3.20", {44, 45, 46, 47, 48}, 66, 49, 49},
      {108, 3, 11, "2.20", {44, 45, 46, 47, 48}, 66, 49, 49},
      {108, 3, 15, "1.09", {44, 45, 46, 47, 48}, calparams::kNone, 49, 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointType << " cal point " << c.calPoint << " on " << c.kivType << " "
                                    << c.version);
    const QString version = QString::fromLatin1(c.version);
    EXPECT_EQ(calparams::CurrentValueParameters(c.pointType, c.calPoint, c.kivType, version), c.current);
    EXPECT_EQ(calparams::ZeroShiftParameter(c.pointType, c.calPoint, c.kivType, version), c.zeroShift);
    // The last argument is the run type. Run type 0 reads another live parameter than run type 2
    // on the plain analog and RTD inputs, such as 7 against 20 for 103; for the sensors both are
    // the same.
    EXPECT_EQ(calparams::LiveValueParameter(c.pointType, c.calPoint, 0), c.liveCal);
    EXPECT_EQ(calparams::LiveValueParameter(c.pointType, c.calPoint, 2), c.liveOther);
  }
}

TEST(CalibrationParameters, EventsNameTheParameterOfTheStepOrTheVerifiedQuantity) {
  using A = std::array<qint16, 5>;
  // The array is in the order of the steps, zero, span, mid 1, mid 2, mid 3, not in that of the
  // parameters. The span's 29 is the last of the five parameters but comes second, since the run
  // asks for it second.
  EXPECT_EQ(calparams::CalPointParameters(3, 5), (A{25, 29, 26, 27, 28}));
  EXPECT_EQ(calparams::CalPointParameters(103, 5), (A{13, 17, 14, 15, 16}));
  EXPECT_EQ(calparams::CalPointParameters(106, 5), (A{14, 18, 15, 16, 17}));
  EXPECT_EQ(calparams::CalPointParameters(108, 4), (A{13, 17, 14, 15, 16}));
  EXPECT_EQ(calparams::CalPointParameters(108, 2), (A{29, 33, 30, 31, 32}));
  EXPECT_EQ(calparams::CalPointParameters(108, 3), (A{44, 48, 45, 46, 47}));
  // A combination without such a table gives five zeros rather than failing.
  EXPECT_EQ(calparams::CalPointParameters(108, 5), (A{}));
  EXPECT_EQ(calparams::CalPointParameters(85, 0), (A{}));
  EXPECT_EQ(calparams::VerifyEventParameter(108, 2), 35);
  EXPECT_EQ(calparams::VerifyEventParameter(108, 3), 50);
  EXPECT_EQ(calparams::VerifyEventParameter(108, 1), 19);
  // Only the sensors have a parameter for the verified quantity here; the analog input gives 0.
  EXPECT_EQ(calparams::VerifyEventParameter(103, 5), 0);
}

TEST(CalibrationScale, RawCountsAreInterpolatedOnTheSegmentThatHoldsThem) {
  struct Case {
    const char* name;
    std::array<qint32, 5> raw;
    std::array<float, 5> eu;
    qint32 count;
    float expected;
  };
  // Evenly spaced values make the results easy to follow. The count 900 lies halfway between 600
  // and 1200, so it gives 20 + 300 / 600 * 20 = 30.
  const std::array<float, 5> rising{0, 20, 40, 60, 80};
  // Counts outside the table extend its nearest segment: 2460 gives 60 + 660 / 600 * 20 = 82, and
  // 400 on the falling table gives 75 + 1200 / 800 * 25 = 112.5. Equal neighbours must not lead to
  // a division by zero. The last row has counts so far apart that a difference such as 1000000000
  // - (-2000000000) no longer fits 32 bits.
  const std::vector<Case> cases = {
      {"between two points", {0, 600, 1200, 1800, 2400}, rising, 900, 30},
      {"below the first point", {0, 600, 1200, 1800, 2400}, rising, -120, -4},
      {"above the last point", {0, 600, 1200, 1800, 2400}, rising, 2460, 82},
      {"on a point", {0, 600, 1200, 1800, 2400}, rising, 1800, 60},
      {"equal first points", {600, 600, 1200, 1800, 2400}, rising, 300, 0},
      {"equal middle points", {0, 600, 600, 1800, 2400}, rising, 900, 45},
      {"a falling table, first segment", {4000, 3200, 2400, 1600, 800}, {0, 25, 50, 75, 100}, 3600, 12.5},
      {"a falling table, third segment", {4000, 3200, 2400, 1600, 800}, {0, 25, 50, 75, 100}, 2000, 62.5},
      {"a falling table, beyond its end", {4000, 3200, 2400, 1600, 800}, {0, 25, 50, 75, 100}, 400, 112.5},
      {"counts far apart", {-2000000000, 0, 1, 2, 2000000000}, {0, 50, 51, 52, 100}, 1000000000, 76},
  };
  for (const Case& c : cases) {
    // The scaling needs only the two tables set below, so the run gets an empty hand-over and no
    // device.
    CalibrationRun run({});
    run.mScaleRawValues = c.raw;
    run.mScaleEuValues = c.eu;
    EXPECT_NEAR(run.CalScale(c.count), c.expected, 1e-4) << c.name;
  }
}

// --- runs on the device --------------------------------------------------------------------------

constexpr int A = CalibrationRun::kAction;
constexpr int C = CalibrationRun::kCancel;
constexpr int D = CalibrationRun::kDone;
// Not a button of the run: play() recognises it and calls closeBox() instead of click().
constexpr int kCloseBox = -1;

// A press: the reference typed first (when given), then the button.
struct Press {
  // A null reference leaves the one the run proposed in place, which is not the same as typing an
  // empty text.
  int button;
  const char* reference = nullptr;
};

class CalibrationRunTest : public FormsTest {
 protected:
  void TearDown() override {
    // The simulated calibration was built on references to the device and its store, so it is
    // released before the base fixture takes those down.
    calibration.reset();
    FormsTest::TearDown();
  }

  // A flagship device with two analog inputs, an RTD and a HART channel on
  // I/O places 0 to 3, all on scan; or a 237 with two analog inputs.
  void connect960(qint16 kivType = 6, const char* version = "3.30") {
    // Two analog inputs, one RTD and one HART channel; the places given next must match these
    // counts.
    connect({kivType, QString::fromLatin1(version)}, {{103, 2}, {106, 1}, {85, 1}});
    place({{0, 103}, {1, 103}, {2, 106}, {3, 85}});
    // setValue counts the inputs of a type from 1, while store->setValue takes the device's own
    // number, which is the I/O place. The RTD is therefore point 2 in the line below. Parameter 2
    // is the scan mode, and the runs are expected to bring it back to the 1 set here.
    for (qint16 n = 1; n <= 2; ++n) setValue(103, n, 2, intBytes(1, 1));
    store->setValue(106, 2, 2, intBytes(1, 1));
    // The device numbers its I/O points by their places: the HART channel is point 3.
    store->setValue(85, 3, 5, intBytes(1, 1));
    // The HART channel's current zero and span, 4 and 20.
    store->setValue(85, 3, 16, floatBytes(4));
    store->setValue(85, 3, 17, floatBytes(20));
    // Comes last, so that the traffic of the set-up is not counted as the run's.
    begin();
  }
  void connect237() {
    connect({10, QStringLiteral("1.20")}, {{3, 2}});
    // Places 4 and 5 hold the two inputs, which is why the 237's events name I/O point 4 for its
    // first input.
    place({{4, 3}, {5, 3}});
    // The first analog input is the device's point 4, its place.
    store->setValue(3, 4, 15, intBytes(16, 1));
    begin();
  }
  void place(const std::vector<std::pair<int, int>>& places) {
    // The types are changed on the simulated device only. The program learns of them through the
    // read below, and without it would go on with the places it read before.
    for (const auto& [at, type] : places) device->setIoPosition(at, static_cast<std::uint8_t>(type));
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
  }
  void begin() {
    // The entries object is emptied and not replaced, because the handlers installed next are
    // given this very object to fill.
    events.clear();
    kivsim::installEventEntryHandlers(*device, events);
    // A new object for each connection, so delays and failing modes set by an earlier case do not
    // carry over. Cases must therefore set their faults after connecting.
    calibration = std::make_unique<kivsim::InputCalibration>(*device, *store);
    // From here on the request log holds only what the run itself sends.
    sim->clearRequests();
    messages->clear();
  }

  CalibrationRun::HandOver handOver(bool readOnly = false) const {
    CalibrationRun::HandOver h;
    h.view = view;
    h.readOnly = readOnly;
    h.point = QStringLiteral("AI-1");
    return h;
  }

  // Starts the run and, when it started, plays the presses as a person
  // would: a live reading a second before each; what is still open at the
  // end is ended with Done. Gives whether the run started.
  bool play(CalibrationRun& run, qint16 calType, qint16 pointType, qint16 point, qint16 calPoint,
            const std::vector<Press>& presses, std::function<void(int)> before = {}) {
    // A run that did not start has nothing to press, and the presses are left out.
    if (!run.start(calType, pointType, point, calPoint)) return false;
    run.beginShowing();
    run.tick();
    bool ended = false;
    for (std::size_t i = 0; i < presses.size() && !ended; ++i) {
      // Called ahead of the reading for this press, so it sees the screen as the previous press
      // left it.
      if (before) before(static_cast<int>(i));
      // Each press needs a fresh live reading: a second passes on the simulated clock and tick()
      // then takes the reading into the screen.
      runFor(1000);
      run.tick();
      if (presses[i].reference) run.screen.reference = QString::fromLatin1(presses[i].reference);
      // The close box counts as the end only when the run has also gone back to step 0; for the
      // buttons the result of click() decides.
      ended = presses[i].button == kCloseBox ? run.closeBox() && run.calStep() == 0 : run.click(presses[i].button);
    }
    // A run still open gets Done, so the expected writes of such cases include the ones that end
    // calibrate mode and put the input back on scan.
    if (!ended && run.calStep() != 0) run.click(D);
    return true;
  }

  // The calibration rows written, as "type.parameter=value", in order.
  QStringList writes() const {
    // Built from the requests the device received, whether it accepted them or not: a refused
    // write is listed as well.
    QStringList out;
    for (const WrittenRow& r : writtenParameterRows()) {
      const kivsim::ParameterDef* def = store->parameter(r.pointType, r.parameter);
      QString value;
      if (def && def->dataType == QStringLiteral("FL")) {
        value = rt::singleText(floatOf(r.bytes));
      } else {
        qint64 n = 0;
        // The bytes come lowest first, so they are joined from the last one down: 01 02 gives 513.
        // The cast to unsigned keeps a byte like 0x90 at 144 instead of a negative number.
        for (int b = static_cast<int>(r.bytes.size()) - 1; b >= 0; --b) n = (n << 8) | static_cast<quint8>(r.bytes[b]);
        value = QString::number(n);
      }
      out << QStringLiteral("%1.%2=%3").arg(r.pointType).arg(r.parameter).arg(value);
    }
    return out;
  }

  // The flagship calibration entries: "kind@io type.parameter first second".
  QStringList events960() const {
    // Entries that do not decode as a flagship calibration entry are skipped, so an empty list
    // does not mean that no event at all was logged.
    QStringList out;
    for (const kivsim::EventEntry& e : events.entries())
      if (const auto c = kivsim::calibrationEntry960Of(e))
        out << QStringLiteral("%1@%2 %3.%4 %5 %6")
                   .arg(c->kind)
                   .arg(c->ioPoint)
                   .arg(c->pointType)
                   .arg(c->parameter)
                   .arg(rt::singleText(c->first))
                   .arg(rt::singleText(c->second));
    return out;
  }
  // The 237's calibration entries: "action@io type.calpoint left".
  QStringList events237() const {
    // Filters in the same way, by the 237's own entry layout.
    QStringList out;
    for (const kivsim::EventEntry& e : events.entries())
      if (const auto c = kivsim::calibrationEntryOf(e))
        out << QStringLiteral("%1@%2 %3.%4 %5")
                   .arg(c->action)
                   .arg(c->ioPoint)
                   .arg(c->pointType)
                   .arg(c->calibrationPoint)
                   .arg(rt::singleText(c->left));
    return out;
  }

  // A message that says `text` (a failed step's message goes on to name the
  // step and the input after a blank line).
  bool shown(const QString& text) const {
    // The blank line has to follow directly, so a message that merely begins with the same words
    // does not count.
    for (const ui::Message& m : messages->messages)
      if (m.text == text || m.text.startsWith(text + QStringLiteral("\r\n\r\n"))) return true;
    return false;
  }
  // A text without a blank line comes back whole.
  static QString firstParagraph(const QString& text) { return text.section(QStringLiteral("\r\n\r\n"), 0, 0); }

  // Filled by the handlers that begin() installs on the simulated device.
  kivsim::EventEntries events;
  // Plays the input's side of a calibration and is where the tests set its delays and failures.
  std::unique_ptr<kivsim::InputCalibration> calibration;
};

TEST_F(CalibrationRunTest, AFlagshipAnalogInputsCalibrationWritesEachStepWaitsAndLogsIt) {
  connect960();
  CalibrationRun run(handOver());
  // The steps run zero, span, mid 1, mid 2, mid 3, so the references are typed as 0, 100, 25, 50,
  // 75 and not in rising order.
  ASSERT_TRUE(play(run, kCalCalibrate, 103, 1, 5, {{A, "0"}, {A, "100"}, {A, "25"}, {A, "50"}, {A, "75"}}));
  // Off scan, calibrate mode, five steps (value, then type), end and back on scan.
  EXPECT_EQ(writes(), QStringList({"103.2=0", "103.34=1", "103.19=0", "103.35=1", "103.19=100", "103.35=2",
                                   "103.19=25", "103.35=3", "103.19=50", "103.35=4", "103.19=75", "103.35=5",
                                   "103.34=4", "103.2=1"}));
  // Each step logged with its parameter, the value left then the value found.
  const QStringList logged = events960();
  // Checked with an assertion because the loop below indexes five entries.
  ASSERT_EQ(logged.size(), 5);
  const QStringList parameters{"103.13", "103.17", "103.14", "103.15", "103.16"};
  const QStringList left{"0", "100", "25", "50", "75"};
  // The value found depends on the simulated reading, so the entry is compared only up to the
  // value left and the blank after it.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(logged[i].startsWith("1@0 " + parameters[i] + " " + left[i] + " ")) << logged[i].toStdString();
  // Counts the steps on the device's side, which shows that the writes took effect and were not
  // just sent.
  EXPECT_EQ(calibration->stepsDone(103, 0), 5);
  // The grid: a row a step, named by the step.
  ASSERT_EQ(run.screen.rows.size(), 5u);
  EXPECT_EQ(run.screen.rows[0][0], "1");
  EXPECT_EQ(run.screen.rows[0][1], "Set Zero");
  EXPECT_EQ(run.screen.rows[4][1], "Set Mid 3");
  EXPECT_EQ(run.screen.rows[4][3], "75.000");
  // The streamed part is evaluated only when the check fails, that is, when there is a first
  // message to take.
  EXPECT_TRUE(messages->messages.empty()) << messages->messages.front().text.toStdString();
}

TEST_F(CalibrationRunTest, AfterTheLastStepOnlyDoneIsLeft) {
  connect960();
  CalibrationRun run(handOver());
  // Driven by hand and not by play(), which would press Done itself before the screen could be
  // looked at.
  ASSERT_TRUE(run.start(kCalCalibrate, 103, 1, 5));
  run.beginShowing();
  for (const char* value : {"0", "100", "25", "50", "75"}) {
    runFor(1000);
    run.tick();
    run.screen.reference = QString::fromLatin1(value);
    // click() gives true only when the run has ended; an accepted step, even the last, keeps it
    // open.
    EXPECT_FALSE(run.click(A));
  }
  // The step number stays at 5 after the fifth value, as there is no sixth step to go to.
  EXPECT_EQ(run.calStep(), 5);
  EXPECT_TRUE(run.screen.doneVisible);
  EXPECT_FALSE(run.screen.actionEnabled);
  EXPECT_FALSE(run.screen.cancelEnabled);
  EXPECT_TRUE(run.click(D));
}

TEST_F(CalibrationRunTest, CancelStepsBackAndOnTheFirstStepRestoresTheDevice) {
  struct Case {
    const char* name;
    std::vector<Press> presses;
    QStringList writes;
    QString message;
    QString referenceAfterFirstCancel;  // the reference proposed after the first Cancel
  };
  // In the first case two accepted steps lead to step 3. The first two Cancels go back to steps 2
  // and 1 and send nothing; the third sends mode 3 and the scan mode. The close box does this in a
  // single act from step 4, without passing through the earlier steps.
  const std::vector<Case> cases = {
      {"Cancel at Set Mid 1 goes back to Set Span with the value sent there, then to Set Zero, then cancels",
       {{A, "0"}, {A, "100"}, {C}, {C}, {C}},
       {"103.2=0", "103.34=1", "103.19=0", "103.35=1", "103.19=100", "103.35=2", "103.34=3", "103.2=1"},
       "Calibration CANCELLED.  Previous values restored.",
       "100"},
      {"the close box at Set Mid 2 cancels the whole calibration",
       {{A, "0"}, {A, "100"}, {A, "25"}, {kCloseBox}},
       {"103.2=0", "103.34=1", "103.19=0", "103.35=1", "103.19=100", "103.35=2", "103.19=25", "103.35=3",
        "103.34=3", "103.2=1"},
       "Calibration CANCELLED.  Previous values restored.",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect960();
    CalibrationRun run(handOver());
    QString afterFirstCancel;
    bool cancelled = false;
    ASSERT_TRUE(play(run, kCalCalibrate, 103, 1, 5, c.presses, [&](int i) {
      // The first time the press before this one was a Cancel, its effect on the proposed
      // reference is kept. In the first case this happens ahead of press 3 and gives the 100 sent
      // as span.
      if (i > 0 && c.presses[static_cast<std::size_t>(i - 1)].button == C && !cancelled) {
        cancelled = true;
        afterFirstCancel = run.screen.reference;
      }
    }));
    EXPECT_EQ(writes(), c.writes);
    EXPECT_TRUE(shown(c.message));
    // An empty text means that the case does not check the reference, not that the reference
    // should be empty.
    if (!c.referenceAfterFirstCancel.isEmpty()) {
      EXPECT_EQ(afterFirstCancel, c.referenceAfterFirstCancel);
    }
    EXPECT_EQ(run.calStep(), 0);
  }
}

TEST_F(CalibrationRunTest, AStepTheDeviceDoesNotTakeStaysOnScreenWithItsOwnCurrentValue) {
  connect960();
  // The input's current mid 2 value.
  setValue(103, 1, 15, floatBytes(60));
  CalibrationRun run(handOver());
  ASSERT_TRUE(run.start(kCalCalibrate, 103, 1, 5));
  run.beginShowing();
  // Three accepted steps bring the run to step 4, Set Mid 2.
  for (const char* value : {"0", "100", "25"}) {
    runFor(1000);
    run.tick();
    run.screen.reference = QString::fromLatin1(value);
    run.click(A);
  }
  ASSERT_EQ(run.calStep(), 4);
  // Parameter 19 takes the reference of each step. Refusing it only from here on lets the first
  // three steps pass and stops this one at its first write.
  sim->setFaultChooser(kivsim::refuseParameterWrites(103, 19));
  runFor(1000);
  run.tick();
  run.screen.reference = QStringLiteral("52");
  EXPECT_FALSE(run.click(A));
  EXPECT_EQ(run.calStep(), 4);
  // The typed 52 is replaced by the input's own current value, so a plain retry does not offer the
  // value the device did not take.
  EXPECT_EQ(run.screen.reference, "60");
  EXPECT_TRUE(shown("Send Set Value 52 FAILED."));
  // Three rows for the three accepted steps: the failed one adds none.
  EXPECT_EQ(run.screen.rows.size(), 3u);
  // The device must accept writes again before the Cancels, so that the run can end.
  sim->setFaultChooser({});
  // Four Cancels from step 4: three step back to 3, 2 and 1, and the fourth cancels the
  // calibration.
  run.click(C);
  run.click(C);
  run.click(C);
  run.click(C);
}

TEST_F(CalibrationRunTest, DeviceFaultsEndTheStepOrTheStartWithTheirMessage) {
  struct Case {
    const char* name;
    std::function<void(kivsim::InputCalibration&, kivsim::Simulator&)> fault;
    bool starts;
    QStringList messages;
    QStringList writes;  // all the run wrote
  };
  // What gets undone depends on how far the run came. A mode the device accepted but never reached
  // is left with mode 3, a refused mode needs only the scan mode back, and failing reads come
  // before any write. The slow type clears too late, so play() finds the run still open and its
  // Done adds the last two writes.
  const std::vector<Case> cases = {
      {"calibrate mode never reached: the device is asked to leave it and the input goes back on scan",
       [](kivsim::InputCalibration& cal, kivsim::Simulator&) { cal.setModesReached(false); },
       false,
       {"Send calibrate mode 1 FAILED.", "Unable to put device in Calibrate Mode."},
       {"103.2=0", "103.34=1", "103.34=3", "103.2=1"}},
      {"calibrate mode refused",
       [](kivsim::InputCalibration&, kivsim::Simulator& s) { s.setFaultChooser(kivsim::refuseParameterWrites(103, 34)); },
       false,
       {"Send calibrate mode 1 FAILED.", "Unable to put device in Calibrate Mode."},
       {"103.2=0", "103.34=1", "103.2=1"}},
      {"the current values cannot be read",
       [](kivsim::InputCalibration&, kivsim::Simulator& s) {
         // Opcode 180 is the parameter read. Returning no fault lets the other requests be
         // answered as usual.
         s.setFaultChooser([](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
           if (opcode == 180) return kivsim::Fault{kivsim::FaultKind::ErrorReply, 5};
           return std::nullopt;
         });
       },
       false,
       {"Read current calibration values FAILED."},
       {}},
      {"the type cleared only after six seconds fails the step",
       [](kivsim::InputCalibration& cal, kivsim::Simulator&) { cal.setTypeDelay(6000); },
       true,
       {"Send Calibration Type 1 FAILED."},
       {"103.2=0", "103.34=1", "103.19=0", "103.35=1", "103.34=4", "103.2=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect960();
    // Must follow connect960(), whose begin() has just replaced the simulated calibration.
    c.fault(*calibration, *sim);
    CalibrationRun run(handOver());
    EXPECT_EQ(play(run, kCalCalibrate, 103, 1, 5, {{A, "0"}}), c.starts);
    QStringList texts;
    // The rest of a message names the step and the input, which the table leaves out.
    for (const ui::Message& m : messages->messages) texts << firstParagraph(m.text);
    EXPECT_EQ(texts, c.messages);
    sim->setFaultChooser({});
    EXPECT_EQ(writes(), c.writes);
    // A failed step sends no event.
    EXPECT_TRUE(events960().isEmpty());
  }
}

TEST_F(CalibrationRunTest, AReadingThatIsNoNumberSendsNothing) {
  connect960();
  // The simulated reading is then no number. Pressing the button must add no row and log no event,
  // and say so.
  calibration->setValuesNumeric(false);
  CalibrationRun run(handOver());
  ASSERT_TRUE(play(run, kCalVerify, 103, 1, 5, {{A, "50"}}));
  EXPECT_TRUE(run.screen.rows.empty());
  EXPECT_TRUE(events960().isEmpty());
  EXPECT_TRUE(shown("The live reading is not updating: nothing was sent to the device."));
}

TEST_F(CalibrationRunTest, ZeroShiftsAndVerificationsOfFlagshipInputs) {
  struct Case {
    const char* name;
    qint16 calType, pointType, point, calPoint;
    std::vector<Press> presses;
    QStringList writes;  // beside the zero shift's own value
    qint16 shiftParameter;  // 0: none written
    int events;
    QString caption;
    int rows;
  };
  // The zero shifts are done outside calibrate mode and without taking the input off scan, so
  // after their one value nothing else is written. The verification holds the input off scan from
  // the start until Done and logs each press.
  const std::vector<Case> cases = {
      {"an analog input's zero shift: one write, no wait, no event", kCalZeroShift, 103, 1, 5, {{A}},
       {}, 18, 0, "   Set Zero Shift", 1},
      {"an RTD bias", kCalZeroShift, 106, 1, 3, {{A, "21.5"}}, {}, 19, 0, "   Set RTD Bias", 1},
      {"a verification logged twice, back on scan at Done", kCalVerify, 103, 2, 5, {{A, "40"}, {A, "60"}},
       {"103.2=0", "103.2=1"}, 0, 2, "   Verify", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect960();
    CalibrationRun run(handOver());
    ASSERT_TRUE(play(run, c.calType, c.pointType, c.point, c.calPoint, c.presses));
    QStringList rest = writes();
    if (c.shiftParameter) {
      // The shift is worked out from a live reading, so its row is checked by type and parameter
      // and then removed; what remains must match the case exactly.
      ASSERT_FALSE(rest.isEmpty());
      EXPECT_TRUE(rest.first().startsWith(QStringLiteral("%1.%2=").arg(c.pointType).arg(c.shiftParameter)))
          << rest.first().toStdString();
      rest.removeFirst();
    }
    EXPECT_EQ(rest, c.writes);
    EXPECT_EQ(events960().size(), c.events);
    EXPECT_EQ(run.screen.caption, c.caption);
    EXPECT_EQ(static_cast<int>(run.screen.rows.size()), c.rows);
    EXPECT_TRUE(messages->messages.empty());
  }
}

TEST_F(CalibrationRunTest, AZeroShiftIsTheReferenceLessTheLiveValuePlusTheCurrentShift) {
  connect960();
  // Parameter 18 is the zero shift the input already has. It has to be there before the start,
  // which reads it.
  setValue(103, 1, 18, floatBytes(0.5f));
  CalibrationRun run(handOver());
  ASSERT_TRUE(run.start(kCalZeroShift, 103, 1, 5));
  run.beginShowing();
  runFor(1000);
  run.tick();
  ASSERT_EQ(run.screen.offset, "0.500");
  // Taken from the screen before the press, as the run works with the reading shown at that
  // moment.
  const double live = run.screen.live.toDouble();
  run.click(A);
  const QList<WrittenRow> rows = writtenParameterRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].parameter, 18);
  // The proposed reference is 0. With a live value of 10 and the shift of 0.5 the new shift would
  // be 0 - 10 + 0.5 = -9.5. The tolerance allows for the rounding of the displayed text.
  EXPECT_NEAR(floatOf(rows[0].bytes), 0 - live + 0.5, 1e-3);
  run.click(D);
}

TEST_F(CalibrationRunTest, AHartChannelCalibratesZeroAndSpanWithItsRawValue) {
  connect960();
  CalibrationRun run(handOver());
  ASSERT_TRUE(play(run, kCalCalibrate, 85, 1, 0, {{A, "4"}, {A, "20"}}));
  // Parameter 5 carries both the scan mode and the calibrate mode of a HART channel: 0 is off
  // scan, 3 calibrates and 1 is back on scan. There is no separate end of calibration as on the
  // analog inputs.
  const QStringList w = writes();
  // Scan off, calibrate mode, the two steps each with the raw value, back on scan.
  ASSERT_EQ(w.size(), 7) << w.join(", ").toStdString();
  EXPECT_EQ(w[0], "85.5=0");
  EXPECT_EQ(w[1], "85.5=3");
  EXPECT_EQ(w[2], "85.16=4");
  // Only the first digit of the raw value is fixed, since the simulated reading is not an exact
  // number here.
  EXPECT_TRUE(w[3].startsWith("85.19=2")) << w[3].toStdString();
  EXPECT_EQ(w[4], "85.17=20");
  EXPECT_TRUE(w[5].startsWith("85.20=2")) << w[5].toStdString();
  EXPECT_EQ(w[6], "85.5=1");
  // Looks at all entries and not only the decodable ones: a HART calibration logs nothing
  // whatsoever.
  EXPECT_TRUE(events.entries().isEmpty());
  EXPECT_EQ(run.screen.rows.size(), 2u);
}

TEST_F(CalibrationRunTest, AHartCancelAsksForTheRestoreThenPutsTheScanModeBack) {
  connect960();
  CalibrationRun run(handOver());
  ASSERT_TRUE(play(run, kCalCalibrate, 85, 1, 0, {{C}}));
  // A Cancel on the first step asks for the restore with mode 4, and the scan mode may only follow
  // after that.
  EXPECT_EQ(writes(), QStringList({"85.5=0", "85.5=3", "85.5=4", "85.5=1"}));
  EXPECT_TRUE(shown("Calibration CANCELLED.  Previous values restored."));
}

TEST_F(CalibrationRunTest, RunsThatCannotStartSayWhyAndSendNothing) {
  struct Case {
    const char* name;
    qint16 calType, pointType;
    bool readOnly;
    QString message;  // empty: none
  };
  // The unknown run type fails without a message; the other two explain themselves with exactly
  // one.
  const std::vector<Case> cases = {
      {"an unknown run type", 3, 103, false, {}},
      {"a read-only user", kCalCalibrate, 103, true, "Calibration needs a connected device and write access to it."},
      {"a HART zero shift", kCalZeroShift, 85, false, "A HART input has no zero shift."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect960();
    CalibrationRun run(handOver(c.readOnly));
    // The HART case is asked for with calibration point 0, the others with 5.
    EXPECT_FALSE(run.start(c.calType, c.pointType, 1, c.calType == kCalZeroShift ? 0 : 5));
    // Not even a read may go out, so the refusal has to come before the current values are asked
    // for.
    EXPECT_TRUE(requestOpcodes().isEmpty());
    EXPECT_EQ(messages->messages.size(), c.message.isEmpty() ? 0u : 1u);
    if (!c.message.isEmpty()) {
      EXPECT_TRUE(shown(c.message));
    }
  }
}

TEST_F(CalibrationRunTest, AnEqualZeroAndSpanMakeThePlainDeviation) {
  connect960();
  // Zero and span both at 10 make a span of 0, which cannot serve as the divisor of a deviation in
  // percent. Columns 4 and 5 of the row are then expected to show the same number.
  setValue(103, 1, 13, floatBytes(10));
  setValue(103, 1, 17, floatBytes(10));
  CalibrationRun run(handOver());
  ASSERT_TRUE(play(run, kCalVerify, 103, 1, 5, {{A, "3"}}));
  ASSERT_EQ(run.screen.rows.size(), 1u);
  EXPECT_EQ(run.screen.rows[0][4].toDouble(), run.screen.rows[0][5].toDouble());
}

// --- the events, byte for byte -----------------------------------------------------------------

// The event requests the device received, without their CRC.
QList<QByteArray> eventFrames(const testsim::SimSession& s, int opcode) {
  QList<QByteArray> out;
  // The last two bytes of a request are its CRC and are cut off, so the expected frames need none.
  for (const QByteArray& f : s.requestsOf(opcode)) out << f.left(f.size() - 2);
  return out;
}

QByteArray single(float v) {
  QByteArray b(4, '\0');
  // Copies the bytes as the machine holds them, so the expected frames have the byte order of the
  // machine that runs the test.
  std::memcpy(b.data(), &v, 4);
  return b;
}

// Gives the six bytes ahead of the data: receiver, sender, opcode and data length. The total
// without CRC is therefore length + 6, which is 18 for the flagship event and 22 for the 237's.
QByteArray header(std::uint8_t opcode, std::uint8_t length) {
  QByteArray h;
  h.append(static_cast<char>(testsim::kDevice)).append(static_cast<char>(testsim::kDeviceGroup));
  h.append(static_cast<char>(testsim::kProgram)).append(static_cast<char>(testsim::kProgramGroup));
  h.append(static_cast<char>(opcode)).append(static_cast<char>(length));
  return h;
}

TEST_F(CalibrationRunTest, TheFlagshipEventIsEighteenBytes) {
  connect960();
  CalibrationRun run(handOver());
  // The second analog input is the one used, so that the I/O point in the frame is 1 and cannot be
  // mistaken for a field left at zero.
  ASSERT_TRUE(run.start(kCalCalibrate, 103, 2, 5));
  run.beginShowing();
  for (const char* value : {"0", "100"}) {
    runFor(1000);
    run.tick();
    run.screen.reference = QString::fromLatin1(value);
    run.click(A);
  }
  const QList<QByteArray> frames = eventFrames(*this, 20);
  ASSERT_EQ(frames.size(), 2);
  // Set Span of the second analog input (I/O point 1): kind 1, parameter 17, as left then as found.
  const float found = run.stepValue(0, 2);
  // The bytes after the header read 1 for the kind, 0x67 = 103 for the point type, 1 for the I/O
  // point and 0x11 = 17 for the span's parameter. With two singles of four bytes this makes the 12
  // announced in the header.
  QByteArray expected = header(20, 12);
  expected.append('\x01').append('\x67').append('\x01').append('\x11').append(single(100)).append(single(found));
  EXPECT_EQ(frames[1].toHex(' '), expected.toHex(' '));
  EXPECT_EQ(frames[1].size(), 18);
  // The run stands at step 3, so two Cancels step back and the third ends it.
  for (int i = 0; i < 3; ++i) run.click(C);
}

TEST_F(CalibrationRunTest, TheEventsOfThe237AreTwentyTwoBytesWithTheOperator) {
  connect237();
  // Two letters on purpose: the event has room for three, and the expected frame shows the name
  // filled up with a blank.
  app::session().setUserName(QStringLiteral("JO"));
  CalibrationRun run(handOver());
  // Only four of the five steps are played; Done is accepted before the last one and ends the
  // calibration with mode 4.
  ASSERT_TRUE(play(run, kCalCalibrate, 3, 1, 5, {{A, "0"}, {A, "100"}, {A, "25"}, {A, "50"}}));
  // Off scan (bit 7), calibrate mode, steps through the value and type, end, back on scan.
  EXPECT_EQ(writes(), QStringList({"3.15=144", "3.34=1", "3.31=0", "3.35=1", "3.31=100", "3.35=2", "3.31=25",
                                   "3.35=3", "3.31=50", "3.35=4", "3.34=4", "3.15=16"}));
  // The action is the step number less one, and the four references appear as the values left.
  EXPECT_EQ(events237(), QStringList({"0@4 3.0 0", "1@4 3.0 100", "2@4 3.0 25", "3@4 3.0 50"}));
  const QList<QByteArray> frames = eventFrames(*this, 18);
  ASSERT_EQ(frames.size(), 4);
  // Set Mid 2: action 3, the input's I/O point, "JO ", found and left, point type 3, byte 21 0.
  QByteArray expected = header(18, 16);
  // The 237 puts the value found ahead of the value left, the reverse of the flagship event.
  expected.append('\x4f').append('\x03').append('\x04').append("JO ").append(single(run.stepValue(0, 4)));
  expected.append(single(50)).append('\x03').append('\x00');
  EXPECT_EQ(frames[3].toHex(' '), expected.toHex(' '));
  EXPECT_EQ(frames[3].size(), 22);
}

TEST_F(CalibrationRunTest, AZeroShiftOnThe237GoesThroughTheValueAndTypeAndIsLogged) {
  connect237();
  CalibrationRun run(handOver());
  ASSERT_TRUE(play(run, kCalZeroShift, 3, 1, 5, {{A}}));
  const QStringList w = writes();
  ASSERT_EQ(w.size(), 4) << w.join(", ").toStdString();
  EXPECT_EQ(w[0], "3.34=2");
  EXPECT_TRUE(w[1].startsWith("3.31=")) << w[1].toStdString();
  // Type 6 marks the zero shift, where the calibration steps use types 1 to 5.
  EXPECT_EQ(w[2], "3.35=6");
  // Done ends calibrate mode; the scan mode was never read, so it is not written.
  EXPECT_EQ(w[3], "3.34=4");
  const QStringList logged = events237();
  ASSERT_EQ(logged.size(), 1);
  // The 237 logs its zero shift, with action 10, while the flagship inputs log none.
  EXPECT_TRUE(logged[0].startsWith("10@4 3.0 ")) << logged[0].toStdString();
}

}  // namespace

// --- multivariable sensors ---------------------------------------------------------------------

class SensorCalibrationRunTest : public CalibrationRunTest {
 protected:
  // A Kiv960 with a sensor (108) on I/O place 4, or a 237 with one (40) on place 6.
  void connectSensor960() {
    connect({6, QStringLiteral("3.30")}, {{103, 1}, {108, 1}});
    place({{0, 103}, {4, 108}});
    // The values the sensor runs start from: 18 and 34 are live values, of the differential and
    // the static pressure, and 12 is a zero shift. They differ from one another, so a run that
    // reads the wrong parameter gives a different result.
    store->setValue(108, 4, 18, floatBytes(0.2f));
    store->setValue(108, 4, 12, floatBytes(0.5f));
    store->setValue(108, 4, 34, floatBytes(101.3f));
    begin();
  }
  void connectSensor237() {
    connect({10, QStringLiteral("1.20")}, {{3, 1}, {40, 1}});
    place({{4, 3}, {6, 40}});
    // The static pressure's live value is 300 and its zero shift 1.5, which the offset cases
    // further down depend on.
    store->setValue(40, 6, 32, floatBytes(300));
    store->setValue(40, 6, 53, floatBytes(1.5f));
    begin();
  }

  // Starts a sensor run with its variant and firmware, then plays the presses.
  bool playSensor(CalibrationRun& run, qint16 calType, qint16 pointType, qint16 calPoint, qint16 sensorType,
                  const char* version, const std::vector<Press>& presses) {
    // Passes the sensor variant and firmware to start(), which play() leaves at their defaults.
    // Otherwise it follows the same course, without the close box.
    if (!run.start(calType, pointType, 1, calPoint, sensorType, QString::fromLatin1(version))) return false;
    run.beginShowing();
    bool ended = false;
    for (std::size_t i = 0; i < presses.size() && !ended; ++i) {
      runFor(1000);
      run.tick();
      if (presses[i].reference) run.screen.reference = QString::fromLatin1(presses[i].reference);
      ended = run.click(presses[i].button);
    }
    if (!ended && run.calStep() != 0) run.click(D);
    return true;
  }

  // The write requests' rows, one request a line: "type.p=v type.p=v".
  QStringList writeRequests() const {
    QStringList out;
    // Unlike writes(), this keeps the rows of one request together, as it matters for a sensor
    // whether value, code and command arrive at once.
    for (const QByteArray& frame : requestsOf(181)) {
      // The data begins after the six header bytes, and its length stands in the last of them.
      const QByteArray r = frame.mid(6, static_cast<std::uint8_t>(frame[5]));
      qsizetype at = 1;
      QStringList rows;
      // The data is a row count followed by rows of type, point, parameter and value. The value's
      // length is not sent, so it comes from the parameter's definition; one without a definition
      // is taken as a single byte. The second condition stops at a row that is cut short.
      for (int i = 0; i < static_cast<std::uint8_t>(r[0]) && at + 3 <= r.size(); ++i) {
        const int type = static_cast<std::uint8_t>(r[at]), parameter = static_cast<std::uint8_t>(r[at + 2]);
        const kivsim::ParameterDef* def = store->parameter(type, parameter);
        const int length = def ? def->length : 1;
        const QByteArray bytes = r.mid(at + 3, length);
        QString value;
        if (def && def->dataType == QStringLiteral("FL")) {
          value = rt::singleText(floatOf(bytes));
        } else {
          qint64 n = 0;
          for (int b = static_cast<int>(bytes.size()) - 1; b >= 0; --b) n = (n << 8) | static_cast<quint8>(bytes[b]);
          value = QString::number(n);
        }
        rows << QStringLiteral("%1.%2=%3").arg(type).arg(parameter).arg(value);
        // Skips the three leading bytes of the row and its value to reach the next one.
        at += 3 + length;
      }
      out << rows.join(QStringLiteral(" "));
    }
    return out;
  }
};

TEST_F(SensorCalibrationRunTest, AFlagshipSensorsStepsGoAsValueCodeAndCommandInOneRequest) {
  connectSensor960();
  CalibrationRun run(handOver());
  // Only zero and span are given; the Done that playSensor() adds then sends the last request, the
  // save.
  ASSERT_TRUE(playSensor(run, kCalCalibrate, 108, 2, 0, "1.12", {{A, "0"}, {A, "500"}}));
  // Sensor Setup, the two steps, then Save Calibration at Done.
  EXPECT_EQ(writeRequests(), QStringList({"108.59=2 108.60=6", "108.61=0 108.59=2 108.60=1",
                                          "108.61=500 108.59=2 108.60=2", "108.59=6 108.60=1"}));
  // Each step logged with the static pressure's parameters.
  const QStringList logged = events960();
  ASSERT_EQ(logged.size(), 2);
  // 29 and 33 are the first two static pressure parameters that CalPointParameters lists for 108,
  // zero and span.
  EXPECT_TRUE(logged[0].startsWith("1@4 108.29 0 ")) << logged[0].toStdString();
  EXPECT_TRUE(logged[1].startsWith("1@4 108.33 500 ")) << logged[1].toStdString();
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(SensorCalibrationRunTest, OffsetsGoByTheSensorVariantAndItsFirmware) {
  struct Case {
    const char* name;
    qint16 pointType, calPoint, sensorType;
    const char* version;
    const char* reference;
    // The offset's write as "type.p=v ..." given the live value shown and the offset box.
    std::function<QString(double live, double offset, double reference)> expected;
    int events;
  };
  // The formula depends on the variant, the quantity and the firmware. With a live value of 300,
  // an offset of 1.5 and a reference of 301, the 237 sensor's static pressure gets 301 - 300 = 1
  // on 1.10, but 301 - 300 + 1.5 = 2.5 on 1.12.
  const std::vector<Case> cases = {
      {"a 6192A differential pressure offset: offset less live, code 4, command 1, logged", 108, 1, 1, "1.10", nullptr,
       [](double live, double offset, double) {
         return QStringLiteral("108.61=%1 108.59=4 108.60=1").arg(rt::singleText(static_cast<float>(offset - live)));
       },
       1},
      {"another sensor's offset: one write into its zero shift", 108, 1, 0, "1.12", nullptr,
       [](double live, double offset, double reference) {
         return QStringLiteral("108.12=%1").arg(rt::singleText(static_cast<float>(reference - live + offset)));
       },
       0},
      {"a 237 sensor's static pressure offset on 1.10: reference less live", 40, 2, 0, "1.10", "301",
       [](double live, double, double reference) {
         return QStringLiteral("40.30=%1|40.28=8 40.29=1").arg(rt::singleText(static_cast<float>(reference - live)));
       },
       1},
      {"on 1.12 the offset is added", 40, 2, 0, "1.12", "301",
       [](double live, double offset, double reference) {
         return QStringLiteral("40.30=%1|40.28=8 40.29=1")
             .arg(rt::singleText(static_cast<float>(reference - live + offset)));
       },
       1},
      {"a 237 sensor's RTD bias: reference less live with the offset, code 5", 40, 3, 0, "1.12", "21.5",
       [](double live, double offset, double reference) {
         return QStringLiteral("40.30=%1|40.28=5 40.29=1")
             .arg(rt::singleText(static_cast<float>(reference - live + offset)));
       },
       1},
      {"a 237 sensor's zero shift: offset less live, code 4", 40, 1, 0, "1.12", nullptr,
       [](double live, double offset, double) {
         return QStringLiteral("40.30=%1|40.28=4 40.29=1").arg(rt::singleText(static_cast<float>(offset - live)));
       },
       1},
      {"a 6192A static pressure offset: reference less live with the offset, code 8", 108, 2, 1, "1.12", "301",
       [](double live, double offset, double reference) {
         return QStringLiteral("108.61=%1 108.59=8 108.60=1")
             .arg(rt::singleText(static_cast<float>(reference - live + offset)));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pointType == 108) connectSensor960();
    else connectSensor237();
    CalibrationRun run(handOver());
    ASSERT_TRUE(run.start(kCalZeroShift, c.pointType, 1, c.calPoint, c.sensorType, QString::fromLatin1(c.version)));
    run.beginShowing();
    runFor(1000);
    run.tick();
    if (c.reference) run.screen.reference = QString::fromLatin1(c.reference);
    // All three are read from the screen before the press, so the expected value is built from the
    // very numbers the person would see.
    const double live = FormFuncs::StringToDouble(run.screen.live);
    const double offset = FormFuncs::StringToDouble(run.screen.offset);
    const double reference = FormFuncs::StringToDouble(run.screen.reference);
    EXPECT_FALSE(run.click(A));
    // The bar separates requests. A 237 sensor gets its value in one request and code with command
    // in a second, while the 108 takes all three together.
    EXPECT_EQ(writeRequests().join(QStringLiteral("|")), c.expected(live, offset, reference));
    EXPECT_EQ(events.entries().size(), static_cast<qsizetype>(c.events));
    EXPECT_EQ(run.screen.rows.size(), 1u);
    // An offset leaves the run open after its one step, and Done ends it.
    EXPECT_TRUE(run.click(D));
  }
}

TEST_F(SensorCalibrationRunTest, TheSensorsWaitsAndTheirFaults) {
  struct Case {
    const char* name;
    qint16 pointType;
    std::function<void(kivsim::InputCalibration&, kivsim::Simulator&)> setUp;
    bool stepDone;
    QString message;      // empty: none
    QString lastWrite;    // the last write request of the step
  };
  // The two sensor families wait differently: the 237's sensor is asked again after a failed read,
  // while one failed read ends the flagship's wait. A step that fails ends with a write that sets
  // code and command back to 0, for the flagship the value too.
  const std::vector<Case> cases = {
      {"a 237 sensor clearing after 15 seconds is waited for", 40,
       [](kivsim::InputCalibration& cal, kivsim::Simulator&) { cal.setSensorDelay(15000); }, true, {}, "40.28=2 40.29=1"},
      {"a 237 sensor's failing read is asked again", 40,
       [](kivsim::InputCalibration&, kivsim::Simulator& s) {
         // The flag has to outlive this set-up function and be shared by later calls of the
         // chooser, hence the shared pointer. It makes exactly one read fail.
         auto failed = std::make_shared<bool>(false);
         s.setFaultChooser([failed](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
           // The first read of the code and command after the step's write.
           if (opcode == 180 && !*failed && data.size() > 4 && static_cast<quint8>(data[1]) == 40 &&
               static_cast<quint8>(data[3]) == 28) {
             *failed = true;
             return kivsim::Fault{kivsim::FaultKind::ErrorReply, 5};
           }
           return std::nullopt;
         });
       },
       true, {}, "40.28=2 40.29=1"},
      {"a 237 sensor that never clears: the step fails and the codes are reset", 40,
       [](kivsim::InputCalibration& cal, kivsim::Simulator&) { cal.setSensorDelay(60000); }, false, "Set calibration value FAILED.",
       "40.28=0 40.29=0"},
      {"a flagship sensor's failing read ends the wait at once", 108,
       [](kivsim::InputCalibration&, kivsim::Simulator& s) {
         // Fails each read that begins with parameter 61 of the sensor, so only the step's own
         // wait is hit.
         s.setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
           if (opcode == 180 && data.size() > 4 && static_cast<quint8>(data[1]) == 108 &&
               static_cast<quint8>(data[3]) == 61)
             return kivsim::Fault{kivsim::FaultKind::ErrorReply, 5};
           return std::nullopt;
         });
       },
       false, "Send Calibration 'SetZero' value - FAILED.", "108.61=0 108.59=0 108.60=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pointType == 108) connectSensor960();
    else connectSensor237();
    CalibrationRun run(handOver());
    ASSERT_TRUE(run.start(kCalCalibrate, c.pointType, 1, 2));
    run.beginShowing();
    runFor(1000);
    run.tick();
    // Set after the start, so that the delay or fault meets the step and not the preparation of
    // the sensor.
    c.setUp(*calibration, *sim);
    // Leaves only the step's own requests in the log, of which the last one is compared.
    sim->clearRequests();
    run.screen.reference = QStringLiteral("0");
    run.click(A);
    sim->setFaultChooser({});
    // A finished step moves on to step 2, a failed one stays on step 1.
    EXPECT_EQ(run.calStep(), c.stepDone ? 2 : 1);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages->messages.empty()) << messages->messages.front().text.toStdString();
    } else {
      EXPECT_TRUE(shown(c.message));
    }
    const QStringList w = writeRequests();
    ASSERT_FALSE(w.isEmpty());
    EXPECT_EQ(w.last(), c.lastWrite);
    // The Cancels below should not wait on the long delay of the case.
    calibration->setSensorDelay(100);
    // One Cancel is enough from step 1; from step 2 the first only steps back and a second is
    // needed.
    run.click(C);
    if (run.calStep() != 0) run.click(C);
  }
}

TEST_F(SensorCalibrationRunTest, TheSensorOf237LogsItsStepWithTheSensorCodeAndARefusedEventFailsTheStep) {
  connectSensor237();
  CalibrationRun run(handOver());
  // Calibration point 4 is the low differential pressure, yet the event names it by the sensor
  // code 1.
  ASSERT_TRUE(run.start(kCalCalibrate, 40, 1, 4));
  run.beginShowing();
  runFor(1000);
  run.tick();
  run.screen.reference = QStringLiteral("0");
  EXPECT_FALSE(run.click(A));
  EXPECT_EQ(run.calStep(), 2);
  // Set Zero of the low DP: action 0, the sensor's point, the DP's sensor code 1.
  EXPECT_EQ(events237(), QStringList({"0@0 40.1 0"}));
  // A refused event: the sensor took the value, the step counts as failed.
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    // Refuses only opcode 18, the event, so the sensor's own writes and reads go through before
    // it.
    if (opcode == 18) return kivsim::Fault{kivsim::FaultKind::ErrorReply, 5};
    return std::nullopt;
  });
  runFor(1000);
  run.tick();
  run.screen.reference = QStringLiteral("250");
  run.click(A);
  sim->setFaultChooser({});
  // Still step 2: the value is in the sensor, but a step without its log entry is not counted as
  // done.
  EXPECT_EQ(run.calStep(), 2);
  EXPECT_TRUE(shown("Log 'Calibration Set Value' Event - FAILED"));
  // From step 2 the first Cancel steps back and the second ends the run, which the step number 0
  // confirms.
  run.click(C);
  run.click(C);
  EXPECT_EQ(run.calStep(), 0);
}

// --- the report file ---------------------------------------------------------------------------

class CalibrationRecordsTest : public CalibrationRunTest {
 protected:
  // A Kiv960 with an orifice and a linear meter run, an analog input, an
  // RTD and a sensor, on two modules.
  void connectSite() {
    // The meter runs stand in pairs, 113 with 114 and 115 with 116, and 139 gives the two modules.
    connect({6, QStringLiteral("3.30")},
            {{103, 1}, {106, 1}, {108, 1}, {113, 1}, {114, 1}, {115, 1}, {116, 1}, {139, 2}});
    place({{0, 103}, {2, 106}, {4, 108}});
    // Zero 0 and span 250 are the range against which the entries express their difference in
    // percent.
    store->setValue(103, 0, 13, floatBytes(0));
    store->setValue(103, 0, 17, floatBytes(250));
    begin();
    app::session().setUserName(QStringLiteral("LOI"));
  }

  // A report file made as the calling forms make it, handed to a run.
  CalibrationRun::HandOver withReport(const QString& path, qint16 meterType = 0, qint16 meterNumber = 0) {
    CalibrationRun::HandOver h = handOver();
    std::optional<CalibrationReport> report =
        createCalibrationReport(*view, path, QStringLiteral("FT-101"), QStringLiteral("Analog Input"), [] { return true; });
    EXPECT_TRUE(report.has_value());
    if (report) {
      // The run writes into the connection that created the file, under the header made with it.
      h.report = report->connection;
      h.headerId = report->headerId;
      h.createReport = true;
    }
    // Type 0 stands for an input calibrated on its own, without a meter.
    h.meterPointType = meterType;
    h.meterPointNumber = meterNumber;
    return h;
  }

  // One run shown to its end, as the dialog runs it: start, the presses, then the snapshot.
  void runOnce(CalibrationRun::HandOver h, qint16 calType, qint16 pointType, qint16 calPoint,
               const std::vector<Press>& presses) {
    CalibrationRun run(std::move(h));
    ASSERT_TRUE(run.start(calType, pointType, 1, calPoint));
    run.beginShowing();
    bool ended = false;
    for (std::size_t i = 0; i < presses.size() && !ended; ++i) {
      runFor(1000);
      run.tick();
      if (presses[i].reference) run.screen.reference = QString::fromLatin1(presses[i].reference);
      ended = run.click(presses[i].button);
    }
    if (!ended && run.calStep() != 0) run.click(D);
    // The steps have written their entries by now; the snapshot of the configuration is taken by
    // this call, after the run has ended.
    run.finish();
  }

  // Entry rows: "point type name/entry type name found left difference".
  static QStringList entries(const QString& path) {
    db::Connection cn(path, db::OpenMode::ReadOnly);
    QStringList out;
    // The names come through left joins with the id as a fallback, so an entry whose type is
    // missing from the file is still listed, with its bare number.
    db::Statement st(cn, QStringLiteral(
                             "SELECT coalesce(p.MeterCalPointTypeName, e.MeterCalPointTypeID), "
                             "coalesce(t.MeterCalEntryTypeName, e.MeterCalEntryTypeID), e.ValueAsFound, e.ValueAsLeft, "
                             "e.ValueDifference FROM tMeterCalibrationEntry e "
                             "LEFT JOIN tMeterCalibrationPointType p ON p.MeterCalPointTypeID = e.MeterCalPointTypeID "
                             "LEFT JOIN tMeterCalibrationEntryType t ON t.MeterCalEntryTypeID = e.MeterCalEntryTypeID "
                             "ORDER BY e.MeterCalEntryID"));
    while (st.step())
      out << QStringLiteral("%1/%2 %3 %4 %5")
                 .arg(st.column(0).toString(), st.column(1).toString(), rt::doubleText(st.column(2).toDouble()),
                      rt::doubleText(st.column(3).toDouble()),
                      QString::number(st.column(4).toDouble(), 'f', 4));
    return out;
  }
  static QStringList snapshotPoints(const QString& path) {
    db::Connection cn(path, db::OpenMode::ReadOnly);
    QStringList out;
    // Grouping reduces the many parameter rows of a point to one line per point.
    db::Statement st(cn, QStringLiteral("SELECT PointType, PointNumber FROM tConfigData GROUP BY PointType, PointNumber "
                                        "ORDER BY PointType, PointNumber"));
    while (st.step()) out << QStringLiteral("%1,%2").arg(st.column(0).toLongLong()).arg(st.column(1).toLongLong());
    return out;
  }

  QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

TEST_F(CalibrationRecordsTest, EachAcceptedStepAndACancelAddAnEntryWithItsDifferenceInPercentOfTheSpan) {
  connectSite();
  const QString file = path("ai.960");
  // The input's table runs from raw 800 (0) to 4000 (its span, 250): a raw
  // count of 1456 reads 51.25, 0.5 % of the span above a reference of 50.
  calibration->holdRawCount(103, 0, 1456);
  runOnce(withReport(file), kCalVerify, 103, 5, {{A, "50"}});
  // The difference is (51.25 - 50) / 250 * 100 = 0.5.
  EXPECT_EQ(entries(file), QStringList({"AI/Verify 51.25 50 0.5000"}));
  // A calibration cancelled at its first step: one Cancel entry with the values shown then.
  CalibrationRun::HandOver h = handOver();
  {
    db::Connection cn(file);
    // The second run reopens the file that exists instead of creating one, as a later calibration
    // of the same report would.
    h.report = std::make_shared<db::Connection>(file);
  }
  h.createReport = true;
  // The header made with the new file is its first, so its id is 1.
  h.headerId = 1;
  // The calibration reads the raw count and scales it by the table itself.
  runOnce(h, kCalCalibrate, 103, 5, {{C, "12"}});
  const QStringList rows = entries(file);
  ASSERT_EQ(rows.size(), 2);
  // The reference typed ahead of the Cancel counts as the value left: (51.25 - 12) / 250 * 100 =
  // 15.7.
  EXPECT_EQ(rows[1], "AI/Cancel 51.25 12 15.7000");
}

TEST_F(CalibrationRecordsTest, AnEntryWhoseKindTheFileLacksIsWrittenWithIdZero) {
  connectSite();
  const QString file = path("old.960");
  CalibrationRun::HandOver h = withReport(file);
  // Takes away the name a verification is looked up by. The entry must still be written, so that
  // the reading is not lost.
  h.report->execute(QStringLiteral("DELETE FROM tMeterCalibrationEntryType WHERE MeterCalEntryTypeName = 'Verify'"));
  // Raw 928 reads 10 through the table.
  calibration->holdRawCount(103, 0, 928);
  runOnce(h, kCalVerify, 103, 5, {{A, "10"}});
  EXPECT_EQ(entries(file), QStringList({"AI/0 10 10 0.0000"}));
}

TEST_F(CalibrationRecordsTest, TheSnapshotHoldsTheMeterAtTheFirstCloseAndTheInputAtEach) {
  struct Case {
    const char* name;
    qint16 meterType, inputType, calPoint;
    QStringList points;
  };
  // A meter brings its companion, 114 or 116, and the device's own point 91 along. The input alone
  // and the sensor, which is its own meter, bring nothing else.
  const std::vector<Case> cases = {
      {"an analog input alone", 0, 103, 5, {"103,1"}},
      {"an orifice meter's input", 113, 103, 1, {"91,1", "103,1", "113,1", "114,1"}},
      {"a linear meter's temperature", 115, 106, 3, {"91,1", "106,1", "115,1", "116,1"}},
      {"a sensor is its own meter", 108, 108, 2, {"108,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectSite();
    const QString file = path("snap.960");
    // All cases use one file name, so the file of the case before is removed first.
    QFile::remove(file);
    runOnce(withReport(file, c.meterType, 1), kCalVerify, c.inputType, c.calPoint, {{A, "1"}});
    EXPECT_EQ(snapshotPoints(file), c.points);
    db::Connection cn(file, db::OpenMode::ReadOnly);
    // The snapshot is made as one configuration, with a single header however many points it
    // holds.
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigHeader")).toLongLong(), 1);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT length(Config) || ',' || length(Position) FROM tConfig")).toString(), "255,240");
  }
}

TEST_F(CalibrationRecordsTest, ALaterCloseRefreshesTheInputOnlyAndTlpsAreStoredAsNumbers) {
  connectSite();
  const QString file = path("meter.960");
  // The orifice meter's inputs are TLPs; the view shows TLPs by name.
  store->setValue(113, 0, 24, QByteArray::fromHex("670015"));
  runOnce(withReport(file, 113, 1), kCalVerify, 103, 1, {{A, "1"}});
  db::Connection cn(file, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 113 AND Parameter = 24")).toString(),
            "103, 0, 21");
  // Kept to show after the second run that the meter's rows were neither doubled nor dropped.
  const qint64 meterRows = cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 113")).toLongLong();
  // Closed before the second run writes to the same file.
  cn.close();
  // The second close: the input's new tag is written over its rows, the meter stays as it was.
  store->setValue(103, 0, 0, textBytes("FT-102"));
  // Changed on the device as well, so that a refresh of the meter by mistake would show in the
  // file.
  store->setValue(113, 0, 0, textBytes("CHANGED"));
  CalibrationRun::HandOver h = handOver();
  h.report = std::make_shared<db::Connection>(file);
  h.createReport = true;
  h.headerId = 1;
  h.meterPointType = 113;
  h.meterPointNumber = 1;
  runOnce(h, kCalVerify, 103, 1, {{A, "2"}});
  db::Connection again(file, db::OpenMode::ReadOnly);
  // Texts may be stored with filling blanks up to their field length, hence the trimming.
  EXPECT_EQ(again.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 103 AND Parameter = 0")).toString().trimmed(),
            "FT-102");
  EXPECT_NE(again.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 113 AND Parameter = 0")).toString().trimmed(),
            "CHANGED");
  EXPECT_EQ(again.scalar(QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 113")).toLongLong(), meterRows);
  // The second close adds to the snapshot that is there and does not start another.
  EXPECT_EQ(again.scalar(QStringLiteral("SELECT count(*) FROM tConfigHeader")).toLongLong(), 1);
}

// The snapshot keeps a few of the device's points: the file still opens,
// the points it lacks (the modules) left empty.
TEST_F(CalibrationRecordsTest, TheFileOpensAsAConfigurationFile) {
  struct Case {
    const char* name;
    qint16 meterType, inputType, calPoint;
  };
  // One snapshot without a meter and one with, as the number of absent points differs between
  // them.
  const std::vector<Case> cases = {
      {"an analog input alone", 0, 103, 5},
      {"an orifice meter's input", 113, 103, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectSite();
    const QString file = path("open.960");
    QFile::remove(file);
    runOnce(withReport(file, c.meterType, 1), kCalVerify, c.inputType, c.calPoint, {{A, "1"}});
    // Clears what the run has shown, so that a message found below comes from opening the file.
    messages->clear();
    cfgtest::OpenedFile opened = cfgtest::openFileView(file, true, false);
    EXPECT_EQ(opened.result, 0);
    // Reports each message as a failure with its own text, which tells more than a count.
    for (const ui::Message& m : messages->messages) ADD_FAILURE() << m.text.toStdString();
    // Each case opens a view of its own, and it is released before the next case connects again.
    if (opened.view) releaseView(opened.view);
  }
}

TEST_F(CalibrationRecordsTest, AMidSeriesMeterOnASensorKeepsItsRunItsCompanionAndTheDevicePoint) {
  // The sensor has no I/O place in this set-up, only its point; the snapshot has to find it
  // without one.
  connect({10, QStringLiteral("1.20")}, {{3, 1}, {40, 1}, {46, 1}, {47, 1}});
  place({{4, 3}});
  begin();
  app::session().setUserName(QStringLiteral("LOI"));
  const QString file = path("mid.960");
  runOnce(withReport(file, 46, 1), kCalVerify, 40, 2, {{A, "1"}});
  // On the 237 the device's own point is 15, where the Kiv960 has 91. The run 46 keeps its
  // companion 47 and the verified sensor 40 with it, while the analog input stays out.
  EXPECT_EQ(snapshotPoints(file), QStringList({"15,1", "40,1", "46,1", "47,1"}));
}
