// The single-box sensor calibration dialog against the simulated device,
// whose calibration modes are confirmed and whose commands are carried out a
// few reads late: the writes and the event log entries of each step by
// request type and input kind, Cancel stepping back and restoring, the close
// box, each device fault, the live reading and the calibration report's
// entry rows and snapshot read back from the file.
#include "calibration_fixture.h"
#include "common/layout_check.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QWindow>

#include "db/connection.h"
#include "db/statement.h"
#include "forms/calibration/calibration_report.h"
#include "forms/calibration/frm_calibrate_452.h"
#include "common/press.h"
#include "forms/window_ids.h"
#include "link/cls_comm.h"
#include "link/link_turn.h"
#include "link/status_line.h"
#include "ui/status_bar.h"
#include "runtime/convert.h"
#include "runtime/number_text.h"
#include "sim_calibration.h"
#include "sim_event_entries.h"

using namespace formstest;

namespace {

// The AI calibration point of analog input 1: its I/O place 4 plus one.
constexpr int kIoPlace = 4;
constexpr qint16 kAiCalPoint = kIoPlace + 1;

// A button press of the script; kCloseBox presses the window's close box.
constexpr int kCloseBox = -1;
struct Press {
  int button;
  const char* reference = nullptr;  // typed into the reference box first, when given
};
// The three buttons, used both as the argument of cmdButton_Click and as the index of the
// cmdButton control on the dialog's form.
constexpr int A = frmCalibrate_452::kAction;
constexpr int C = frmCalibrate_452::kCancel;
constexpr int D = frmCalibrate_452::kDone;

// The event goes to the native window, not to the widget, and sendEvent handles it before it
// returns. windowHandle() is null for a widget without a native window, so the dialog must have
// been shown first.
void closeBox(QWidget* window) {
  QCloseEvent close;
  QApplication::sendEvent(window->windowHandle(), &close);
}

// A test connects a device, opens and freezes the input form, queues a script and then clicks the
// button that opens the dialog. That click returns once the dialog has ended, so the script's
// presses run from timers inside it and the checks after the click see the finished run.
class SensorCalibrationTest : public CalibrationFormsTest {
 protected:
  SensorCalibrationTest() { recordDialogs = false; }

  // Raising the generation first makes a poll still in the queue return at once. The calibration
  // was built on the device and the store, so it goes before the base class's own TearDown.
  void TearDown() override {
    ++scriptGeneration;
    calibration.reset();
    CalibrationFormsTest::TearDown();
  }

  // A device of `kivType` with two analog inputs on I/O places 4 and 5, the
  // first on scan and tagged "INLET", and a multivariable sensor point on
  // the types that have one.
  void connectTo(qint16 kivType = 2, const char* version = "1.20", std::vector<std::pair<int, int>> counts = {}) {
    // The two analog inputs are added to whatever the caller asks for, so a test names just its
    // extra points, such as {7, 1} for a meter run or {40, 1} for a sensor.
    counts.push_back({3, 2});
    connect({kivType, QString::fromLatin1(version)}, counts);
    device->setIoPosition(kIoPlace, 3);
    device->setIoPosition(kIoPlace + 1, 3);
    frame::Buffer rx{};
    int rxLen = 0;
    // A failed read leaves connectTo here, before the log handlers and the calibration simulation
    // are set up. It does not end the calling test.
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    // Places in the store count from zero, so place 4 here is the point that GetAnalogInputNumber
    // and the dialog know as 5. Parameter 0 holds the tag that the dialog shows in its box 2.
    store->setValue(3, kIoPlace, 0, textBytes("INLET"));
    store->setValue(3, kIoPlace, 15, intBytes(16, 1));
    // Emptied on every connect, because the table-driven tests call connectTo once for each case
    // and compare the whole log.
    events.clear();
    kivsim::installEventEntryHandlers(*device, events);
    calibration = std::make_unique<kivsim::SensorCalibration>(*device, *store);
    // Drops the requests made while connecting, so that later counts start with what the test
    // itself causes.
    sim->clearRequests();
  }

  // The dialog object can be had while its form is not loaded: form() is null before the first run
  // and after the input form closes. Callers test form() before they touch a control. The cast to
  // a reference throws when the registry holds another type.
  frmCalibrate_452& dialog() const {
    return dynamic_cast<frmCalibrate_452&>(*calibrationDialogOf(window->registry(), win::frmCalibrate_452));
  }
  // Needs a loaded form. The tests use box 0 for the reference, 1 for the live reading, 2 for the
  // tag and 5 for the offset.
  ui::TextBox& dialogBox(int index) const { return dialog().form()->control<ui::TextBox>(QStringLiteral("TextBox"), index); }

  // Runs the presses once the dialog is up (after its first live readings),
  // a live reading between each; whatever is still open at the end is ended
  // with Done. `seen` runs at each press with the dialog's state before it.
  // A script whose dialog never comes up ends with the next script or the test.
  void script(std::vector<Press> presses, std::function<void(int)> seen = {}) {
    // Taking a new number retires the poll of an earlier script, which compares its own copy with
    // the counter before it does anything else.
    const int generation = ++scriptGeneration;
    dialogSeen = false;
    // Held through a shared pointer so that the function can put itself back in the queue after
    // script() has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, presses, seen, generation, poll, tries = 0]() mutable {
      if (generation != scriptGeneration) return;
      frmCalibrate_452& d = dialog();
      if (!d.form() || !d.form()->isVisible()) {
        if (++tries < 600) after(100, *poll);
        return;
      }
      // Tells a run whose dialog came up from one that failed before it; the fault test compares
      // this flag with what the case expects.
      dialogSeen = true;
      app::delay(1500);
      for (std::size_t i = 0; i < presses.size(); ++i) {
        // Done, the close box or a Cancel at the first step may have ended the dialog, and then
        // the remaining presses are dropped.
        if (!d.form() || !d.form()->isVisible()) return;
        // Runs before the reference is typed, so the callback reads the value the dialog itself
        // put in the box. In the step test it sees 100 at Set Span although the script has not
        // typed its own "100" yet.
        if (seen) seen(static_cast<int>(i));
        // Without a reference the press uses the value that the dialog already shows.
        if (presses[i].reference) dialogBox(0).setText(QString::fromLatin1(presses[i].reference));
        // kCloseBox is -1 and no button index, so it has to be caught before the number reaches
        // cmdButton_Click.
        if (presses[i].button == kCloseBox) closeBox(d.form());
        else d.cmdButton_Click(presses[i].button);
        app::delay(1200);
      }
      // A dialog left open would keep the click that opened it from returning, and the test would
      // hang there.
      if (d.form() && d.form()->isVisible()) d.cmdButton_Click(D);
    };
    // This just queues the first poll, so script() has to be called before the click or the
    // ShowTheForm call that opens the dialog; neither returns while the dialog is up.
    after(100, *poll);
  }
  // Static: a poll still queued when its test ends compares against this,
  // never against the freed fixture, and the count never repeats across tests.
  static inline int scriptGeneration = 0;
  bool dialogSeen = false;

  // The analog input form on its calibration page, frozen, with a report file or none.
  frmAnalogInput* frozenForm(const QString& report = QString()) {
    frmAnalogInput* f = open<frmAnalogInput>(1);
    if (!f) return nullptr;
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    // The answers are queued before the freeze button is clicked, because the click asks for them:
    // No for a run without a report, or Yes followed by the file name.
    if (report.isEmpty()) {
      messages->queueAnswer(ui::Answer::No);
    } else {
      messages->queueAnswer(ui::Answer::Yes);
      messages->queueFileName(report);
    }
    f->cmdButton_Click(AiCalibrationPage::kButtonFreeze);
    runFor(1100);
    // The freeze sends requests and may log events and show messages of its own. They are cleared
    // so that the test compares the calibration's alone.
    sim->clearRequests();
    events.clear();
    messages->clear();
    return f;
  }

  // The calibration writes the device received, as "type.parameter=value".
  QStringList calibrationWrites() const {
    QStringList out;
    // Byte 5 of a write request is the length of its data, which starts at byte 6. The data is a
    // count and then items of type, point, parameter and value, so a count of 1 and an item 56, 4,
    // 15 with the value 1 come out as "56.15=1". The point is left out of the text.
    for (const QByteArray& request : requestsOf(181)) {
      const QByteArray data = request.mid(6, static_cast<quint8>(request[5]));
      qsizetype at = 1;
      // Ends at the count given in the data or at the last place where a whole three-byte item
      // head still fits, whichever comes first.
      for (int i = 0; !data.isEmpty() && i < static_cast<quint8>(data[0]) && at + 3 <= data.size(); ++i) {
        const int type = static_cast<quint8>(data[at]), parameter = static_cast<quint8>(data[at + 2]);
        // The request does not carry the length of a value; it comes from the store's definition.
        // Without one the start of the next item is unknown, so reading stops.
        const kivsim::ParameterDef* def = store->parameter(type, parameter);
        if (!def) break;
        const QByteArray bytes = data.mid(at + 3, def->length);
        at += 3 + def->length;
        // Only the types that take calibration commands are listed. The position has already moved
        // past the value here, so a skipped item does not upset the ones behind it.
        if (type != 56 && type != 40) continue;
        qint64 n = 0;
        // Values arrive with the low byte first, so the bytes are taken from the last to the
        // first. The bytes 144 and 1 give 1, then 1 * 256 + 144 = 400.
        for (int b = static_cast<int>(bytes.size()) - 1; b >= 0; --b) n = (n << 8) | static_cast<quint8>(bytes[b]);
        // An "FL" parameter is shown as a single-precision number, all others as the whole number
        // built above.
        const QString value = def->dataType == QStringLiteral("FL") ? rt::singleText(floatOf(bytes)) : QString::number(n);
        out << QStringLiteral("%1.%2=%3").arg(type).arg(parameter).arg(value);
      }
    }
    return out;
  }

  // The calibration entries of the device's event log: "action@ioPoint found/left pt.cp".
  QStringList calibrationEvents() const {
    QStringList out;
    // Log entries that calibrationEntryOf does not take for calibration entries are passed over,
    // so other events in the log do not disturb a comparison.
    for (const kivsim::EventEntry& e : events.entries())
      if (const auto c = kivsim::calibrationEntryOf(e))
        out << QStringLiteral("%1@%2 %3/%4 %5.%6")
                   .arg(c->action)
                   .arg(c->ioPoint)
                   .arg(rt::singleText(c->found))
                   .arg(rt::singleText(c->left))
                   .arg(c->pointType)
                   .arg(c->calibrationPoint);
    return out;
  }

  // Every calibration entry row of a report file: "point type ID/entry type ID left".
  static QStringList entryRows(const QString& path) {
    // A connection of its own, read-only, because the dialog may still hold the report open when
    // the rows are read.
    db::Connection cn(path, db::OpenMode::ReadOnly);
    QStringList out;
    // Ordered by ID so that the rows can be compared with the order of the steps. The header ID is
    // added behind an h, so a Set Zero row reads "5/2 0 h1".
    db::Statement st(cn, QStringLiteral("SELECT MeterCalPointTypeID, MeterCalEntryTypeID, ValueAsLeft, MeterCalHeaderID "
                                        "FROM tMeterCalibrationEntry ORDER BY MeterCalEntryID"));
    while (st.step())
      out << QStringLiteral("%1/%2 %3 h%4")
                 .arg(st.column(0).toLongLong())
                 .arg(st.column(1).toLongLong())
                 .arg(rt::doubleText(st.column(2).toDouble()))
                 .arg(st.column(3).toLongLong());
    return out;
  }

  QString reportPath(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }

  bool shown(const QString& text) const { return asked(text); }

  kivsim::EventEntries events;
  std::unique_ptr<kivsim::SensorCalibration> calibration;
};

// --- an analog input, by request from its form ---------------------------------------------

TEST_F(SensorCalibrationTest, AnAnalogInputsStepsSendTheirValuesModesAndEvents) {
  struct Case {
    const char* name;
    int button;  // the form's Calibrate or Verify
    std::vector<Press> presses;
    // Parameter 15 is the calibration mode, 12 the value to apply and 16 the command. A run begins
    // with modes 1 and 2 and ends with 5, and a cancelled one sends 4 before the 5. The commands 1
    // to 5 set zero, span and mid points 1 to 3, so Set Span at 100 is "56.12=100" and then
    // "56.16=2".
    QStringList writes;
    QStringList events;  // the device's calibration entries, values left only
    // The entry types run parallel to the events: 2 to 6 for zero, span and the three mid points,
    // 8 for a verification, 1 for a cancelled run. The cancel row holds the reference shown at the
    // step where the run was given up, which is why closing at Set Mid 2 leaves 50.
    QStringList entries;
    QString message;  // an information message the run shows
  };
  // The end of each expected event: point type 3 and calibration point 0.
  const QString ai = QStringLiteral(" 3.0");
  const std::vector<Case> cases = {
      {"zero, span and done",
       AiCalibrationPage::kButtonCalibrate,
       {{A, "0"}, {A, "100"}, {D}},
       {"56.15=1", "56.15=2", "56.12=0", "56.16=1", "56.12=100", "56.16=2", "56.15=5"},
       {"0@4 0" + ai, "1@4 100" + ai},
       {"5/2 0 h1", "5/3 100 h1"},
       {}},
      {"Cancel at Set Span steps back, Cancel at Set Zero restores",
       AiCalibrationPage::kButtonCalibrate,
       {{A, "0"}, {C}, {C}},
       {"56.15=1", "56.15=2", "56.12=0", "56.16=1", "56.15=4", "56.15=5"},
       {"0@4 0" + ai, "29@4 0" + ai},
       {"5/2 0 h1", "5/1 0 h1"},
       QStringLiteral("Calibration cancelled.  Previous values restored.")},
      {"the close box at Set Mid 2 cancels the whole calibration",
       AiCalibrationPage::kButtonCalibrate,
       {{A, "0"}, {A, "100"}, {A, "25"}, {kCloseBox}},
       {"56.15=1", "56.15=2", "56.12=0", "56.16=1", "56.12=100", "56.16=2", "56.12=25", "56.16=3", "56.15=4",
        "56.15=5"},
       {"0@4 0" + ai, "1@4 100" + ai, "2@4 25" + ai, "29@4 50" + ai},
       {"5/2 0 h1", "5/3 100 h1", "5/4 25 h1", "5/1 50 h1"},
       QStringLiteral("Calibration cancelled.  Previous values restored.")},
      {"after Set Mid 3 the step stays and sends Mid 3 again",
       AiCalibrationPage::kButtonCalibrate,
       {{A, "0"}, {A, "100"}, {A, "25"}, {A, "50"}, {A, "75"}, {A, "75"}, {D}},
       {"56.15=1", "56.15=2", "56.12=0", "56.16=1", "56.12=100", "56.16=2", "56.12=25", "56.16=3", "56.12=50",
        "56.16=4", "56.12=75", "56.16=5", "56.12=75", "56.16=5", "56.15=5"},
       {"0@4 0" + ai, "1@4 100" + ai, "2@4 25" + ai, "3@4 50" + ai, "4@4 75" + ai, "4@4 75" + ai},
       {"5/2 0 h1", "5/3 100 h1", "5/4 25 h1", "5/5 50 h1", "5/6 75 h1", "5/6 75 h1"},
       {}},
      {"a verification logs its event and sends no mode",
       AiCalibrationPage::kButtonVerify,
       {{A, "50"}, {D}},
       {},
       {"5@4 50" + ai},
       {"5/8 50 h1"},
       {}},
      {"the close box in verify mode acts as Done",
       AiCalibrationPage::kButtonVerify,
       {{A, "40"}, {kCloseBox}},
       {},
       {"5@4 40" + ai},
       {"5/8 40 h1"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo();
    const QString report = reportPath("run.960");
    frmAnalogInput* f = frozenForm(report);
    ASSERT_TRUE(f);
    script(c.presses);
    f->cmdButton_Click(c.button);
    // The found values move with the input; the event's left values are the references.
    QStringList events;
    for (QString e : calibrationEvents()) {
      // Cuts out the part between the space and the slash. An entry "0@4 1.5/0 3.0" becomes "0@4 0
      // 3.0", with the found value 1.5 gone and the left value 0 kept.
      const qsizetype space = e.indexOf(QLatin1Char(' ')), slash = e.indexOf(QLatin1Char('/'));
      events << e.left(space + 1) + e.mid(slash + 1);
    }
    EXPECT_EQ(calibrationWrites(), c.writes);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(entryRows(report), c.entries);
    if (!c.message.isEmpty()) {
      EXPECT_TRUE(shown(c.message));
    }
    // The dialog is hidden, kept for the next run of this freeze, the report still open in it.
    ASSERT_TRUE(dialog().form());
    EXPECT_FALSE(dialog().form()->isVisible());
    EXPECT_TRUE(dialog().m_cnCalReport && dialog().m_cnCalReport->isOpen());
    closeForms();
    // Closing the form unloads the dialog, which closes the report.
    EXPECT_FALSE(dialog().form());
    EXPECT_FALSE(dialog().m_cnCalReport);
  }
}

// The callback records the dialog before each of the five presses, so the list holds the state
// each press met and its last entry shows what Cancel left behind.
TEST_F(SensorCalibrationTest, TheDialogShowsEachStepAndTheGridRows) {
  connectTo();
  frmAnalogInput* f = frozenForm();
  ASSERT_TRUE(f);
  struct Seen {
    QString caption, action, reference;
    bool cancel, done;
  };
  std::vector<Seen> seen;
  script({{A, "0"}, {A, "100"}, {A, "25"}, {C}, {D}}, [&](int) {
    frmCalibrate_452& d = dialog();
    ui::Form& w = *d.form();
    auto button = [&](int i) -> ui::CommandButton& { return w.control<ui::CommandButton>(QStringLiteral("cmdButton"), i); };
    seen.push_back({w.Caption(), button(A).Caption(), dialogBox(0).Text(), button(C).Visible(), button(D).Visible()});
  });
  f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
  const std::vector<Seen> expected = {
      {"   Set Zero", "   Set Zero", "0", true, false},      // the device's low value
      {"   Set Span", "   Set Span", "100", true, false},    // its high value
      {"   Set Mid 1", "   Set Mid 1", "25", true, true},    // its mid point 1; Done from here on
      {"   Set Mid 2", "   Set Mid 2", "50", true, true},
      {"   Set Mid 1", "   Set Mid 1", "25", true, true},    // Cancel stepped back to the reference used
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].caption, expected[i].caption);
    EXPECT_EQ(seen[i].action, expected[i].action);
    EXPECT_EQ(seen[i].reference, expected[i].reference);
    EXPECT_EQ(seen[i].cancel, expected[i].cancel);
    EXPECT_EQ(seen[i].done, expected[i].done);
  }
  const ui::Grid& g = dialog().form()->control<ui::Grid>(QStringLiteral("MSHFlexGrid"));
  // Three action presses give three rows. The Cancel that stepped back to Set Mid 1 took none of
  // them away, and the rows are still there after Done because the form is hidden and not
  // unloaded.
  ASSERT_EQ(dialog().resultRows(), 3);
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Set Zero"));
  EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("Set Span"));
  EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("Set Mid 1"));
  EXPECT_EQ(g.TextMatrix(2, 3), QStringLiteral("100.000"));
  // The difference and its share of the span (0 to 100) agree.
  EXPECT_EQ(rt::val(g.TextMatrix(2, 4)), rt::val(g.TextMatrix(2, 5)));
}

TEST_F(SensorCalibrationTest, TheLiveReadingIsTheScaledRawCountWhileCalibratingAndTheLiveParameterOtherwise) {
  connectTo();
  frmAnalogInput* f = frozenForm();
  ASSERT_TRUE(f);
  struct Reading {
    QString live, offset;
  };
  for (int button : {AiCalibrationPage::kButtonCalibrate, AiCalibrationPage::kButtonVerify}) {
    SCOPED_TRACE(button);
    Reading r;
    // Done is the one press, so the callback runs once, after the first live readings. With a
    // table from 800 to 4000, a count of 2400 gives (2400 - 800) / 3200 * 100 = 50, and the
    // tolerance of 1 allows 32 counts to either side.
    script({{D}}, [&](int) { r = {dialogBox(1).Text(), dialogBox(5).Text()}; });
    sim->clearRequests();
    f->cmdButton_Click(button);
    // The simulated raw count moves around 2400, half way up the 800 to 4000 table of 0 to 100.
    EXPECT_NEAR(rt::val(r.live), 50.0, 1.0) << r.live.toStdString();
    EXPECT_EQ(r.offset.size(), 5);  // "0.000"-shaped
    bool readRaw = false, readLive = false;
    for (const QByteArray& q : requestsOf(180)) {
      const QByteArray data = q.mid(6);
      // A read request lists items of exactly three bytes, type, point and parameter, behind the
      // count byte. Type 3 with parameter 17 is the raw count, type 56 with parameter 13 the live
      // value.
      for (qsizetype at = 1; at + 3 <= data.size(); at += 3) {
        if (static_cast<quint8>(data[at]) == 3 && static_cast<quint8>(data[at + 2]) == 17) readRaw = true;
        if (static_cast<quint8>(data[at]) == 56 && static_cast<quint8>(data[at + 2]) == 13) readLive = true;
      }
    }
    // Both flags are compared in both modes, so a mode that reads the other one's source as well
    // as its own fails too.
    EXPECT_EQ(readRaw, button == AiCalibrationPage::kButtonCalibrate);
    EXPECT_EQ(readLive, button == AiCalibrationPage::kButtonVerify);
  }
}

// --- faults --------------------------------------------------------------------------------

TEST_F(SensorCalibrationTest, DeviceFaultsAreToldAndLeaveNoRows) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::vector<Press> presses;
    QStringList messages;  // shown, in this order among the others
    bool dialogShown;
    // A step that fails leaves no entry row. Where the script then presses Cancel, the cancel row
    // 5/1 is the only one in the file.
    QStringList entries;
  };
  // Gives back a function that sets the fault when it is called, not at once. The table is built
  // before connectTo has run for its cases, so sim must be looked up at the time of the call.
  auto refuse = [this](int type, int parameter, std::uint8_t opcode) {
    return [this, type, parameter, opcode] {
      sim->setFaultChooser([=](std::uint8_t op, const QByteArray& data) -> std::optional<kivsim::Fault> {
        if (op != opcode) return std::nullopt;
        // Steps of three bytes fit a read request, whose items carry no values. In a write request
        // the first item lines up, and later ones are shifted by the length of the values before
        // them.
        for (qsizetype at = 1; at + 3 <= data.size(); at += 3)
          if (static_cast<quint8>(data[at]) == type && static_cast<quint8>(data[at + 2]) == parameter)
            return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
        return std::nullopt;
      });
    };
  };
  const std::vector<Case> cases = {
      {"the mode is never confirmed",
       [this] { calibration->setModesConfirmed(false); },
       {},
       {"Send 'Set Calibration Mode' 1 FAILED.", "Unable to put device in Calibrate Mode."},
       false,
       {}},
      {"the mode confirmation's read fails",
       refuse(56, 15, 180),
       {},
       {"Send 'Set Calibration Mode' 1 FAILED.", "Unable to put device in Calibrate Mode."},
       false,
       {}},
      {"the command is never cleared",
       [this] { calibration->setCommandsCleared(false); },
       {{A, "0"}, {C}},
       {"Send calibration command FAILED.", "Calibration cancelled.  Previous values restored."},
       true,
       {"5/1 0 h1"}},
      {"the value to apply is refused",
       refuse(56, 12, 181),
       {{A, "0"}, {C}},
       {"Send calibration 'SetValue' 0 FAILED."},
       true,
       {"5/1 0 h1"}},
      {"the calibration event is refused",
       [this] {
         // Refuses just the request that writes the log entry. The calibration's own reads and
         // writes, 180 and 181, still go through, so the device takes the value while the event is
         // lost.
         sim->setFaultChooser([](std::uint8_t op, const QByteArray&) -> std::optional<kivsim::Fault> {
           if (op == 18) return kivsim::Fault{kivsim::FaultKind::ErrorReply, 3};
           return std::nullopt;
         });
       },
       {{A, "0"}, {D}},
       {"Log 'Calibration Set Value' event - FAILED"},
       true,
       // The device took the value: the step counts all the same.
       {"5/2 0 h1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo();
    const QString report = reportPath("fault.960");
    frmAnalogInput* f = frozenForm(report);
    ASSERT_TRUE(f);
    // Set after the freeze, which needs a working device, so that the calibration is the first to
    // meet the fault.
    c.fault();
    script(c.presses);
    const qint64 start = app::msecs();
    f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
    // Where the dialog never came up, the poll is still waiting. Retiring it here keeps it from
    // pressing buttons in the next case.
    ++scriptGeneration;
    EXPECT_EQ(dialogSeen, c.dialogShown);
    // Looks for the expected texts in order. The search for the next one starts behind the last
    // match, so other messages may stand between them, and a text listed twice would need two
    // messages.
    qsizetype from = 0;
    for (const QString& text : c.messages) {
      qsizetype at = -1;
      for (qsizetype i = from; i < static_cast<qsizetype>(messages->messages.size()); ++i)
        if (messages->messages[i].text == text) {
          at = i;
          break;
        }
      EXPECT_GE(at, 0) << text.toStdString();
      if (at >= 0) from = at + 1;
    }
    EXPECT_EQ(entryRows(report), c.entries);
    // Without a shown dialog no snapshot is written.
    db::Connection cn(report, db::OpenMode::ReadOnly);
    EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData")).toLongLong() > 0, c.dialogShown);
    // The time check is tied to the wording of the case's name, so renaming that case has to keep
    // "read fails" in it.
    if (QString::fromLatin1(c.name).contains(QStringLiteral("read fails"))) {
      EXPECT_LT(app::msecs() - start, 10000);  // the wait ended at once
    }
    // The fault chooser is taken out before the forms close, so that neither the closing nor the
    // next connect runs into it. The two switches on the calibration object need no reset, as
    // connectTo makes a new object.
    sim->setFaultChooser({});
    closeForms();
  }
}

TEST_F(SensorCalibrationTest, AnOffsetRunLeftByTheCloseBoxTakesTheDeviceOutOfCalibrateMode) {
  connectTo();
  // The dialog is opened directly here and not from an input form, so the view and the tag have to
  // be filled in by hand.
  dialog().m_ParentView = view;
  dialog().mTextBox2 = QStringLiteral("INLET");
  // A zero shift: the reference stays 0, the value sent brings the live
  // reading to the offset-applied one.
  store->setValue(56, kIoPlace, 11, floatBytes(5.0f));
  float live = 0;
  // The live reading is taken just before the shift is applied, since it is what the value sent is
  // reckoned from.
  script({{A}, {kCloseBox}}, [&](int i) {
    if (i == 0) live = static_cast<float>(rt::val(dialogBox(1).Text()));
  });
  // The arguments are the request type (1, the offset run), the point type, the number of the
  // input and the calibration point, which is I/O place 4 plus one.
  dialog().ShowTheForm(1, 3, 1, 5);
  const QStringList writes = calibrationWrites();
  ASSERT_EQ(writes.size(), 4);
  EXPECT_EQ(writes[0], QStringLiteral("56.15=2"));
  // mid(6) skips "56.12=". With an offset-applied reading of 5 and a live reading of 50 the value
  // sent is about -45. The tolerance covers the rounding of the reading in the text box.
  EXPECT_NEAR(rt::val(writes[1].mid(6)), 5.0 - live, 0.01);
  EXPECT_EQ(writes[2], QStringLiteral("56.16=6"));
  EXPECT_EQ(writes[3], QStringLiteral("56.15=5"));
  const QStringList logged = calibrationEvents();
  ASSERT_EQ(logged.size(), 1);
  // Action 10 is the zero shift. Its found and left values follow the moving input, so only the
  // start of the entry is compared.
  EXPECT_TRUE(logged[0].startsWith(QStringLiteral("10@4 "))) << logged[0].toStdString();
}

TEST_F(SensorCalibrationTest, TheCloseBoxIsRefusedWhileAnActionRuns) {
  connectTo();
  frmAnalogInput* f = frozenForm();
  ASSERT_TRUE(f);
  bool stillShown = false;
  int stepAfter = 0;
  // The close box falls due 300 ms after the callback, inside the Set Zero press that follows it.
  // The second callback then finds the dialog still up and on the next step.
  script({{A, "0"}, {D}}, [&](int i) {
    if (i == 0) {
      // The close box is pressed while Set Zero waits for the device.
      after(300, [&] { closeBox(dialog().form()); });
    } else {
      stillShown = dialog().form()->isVisible();
      stepAfter = dialog().mCalStep;
    }
  });
  f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
  EXPECT_TRUE(stillShown);
  // Step 2 is Set Span, so the refused close neither cancelled the running Set Zero nor kept the
  // dialog from moving on. The writes agree: there is no mode 4, which a cancel would have sent.
  EXPECT_EQ(stepAfter, 2);
  EXPECT_EQ(calibrationWrites(), (QStringList{"56.15=1", "56.15=2", "56.12=0", "56.16=1", "56.15=5"}));
}

// A device that answers 2.5 s late (under the 3 s time-out): each press,
// made as a person makes it once the dialog is idle, waits for the live
// reading that holds the link and then goes through; a Cancel pressed while
// a step waits runs after it.
TEST_F(SensorCalibrationTest, EachPressWaitsItsTurnOnASlowLink) {
  struct Case {
    const char* name;
    std::vector<Press> presses;
    int atOnce;  // the press (from 0) that comes half a second after the one before; -1: none
    QStringList writes;
  };
  const std::vector<Case> cases = {
      {"zero, span and done", {{A, "0"}, {A, "100"}, {D}}, -1,
       {"56.15=1", "56.15=2", "56.12=0", "56.16=1", "56.12=100", "56.16=2", "56.15=5"}},
      {"Cancel during Set Zero steps back after it, the next Cancel restores", {{A, "0"}, {C}, {C}}, 1,
       {"56.15=1", "56.15=2", "56.12=0", "56.16=1", "56.15=4", "56.15=5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo();
    // The time-out has to stay above the reply delay of 2500 ms set below. With a shorter one the
    // late replies would count as failures and the presses would not be tested at all.
    gComm().TotalTimeoutConstant(3.0f);
    frmAnalogInput* f = frozenForm();
    ASSERT_TRUE(f);
    // Turned on after the freeze, so that connecting and opening the form run at full speed.
    sim->setReplyDelay(2500);
    const int generation = ++scriptGeneration;
    // The state is shared and not local because the poll is copied into the timer queue, and all
    // its copies have to see the same press index and times.
    auto next = std::make_shared<std::size_t>(0);
    auto idleSince = std::make_shared<qint64>(-1);
    auto lastPress = std::make_shared<qint64>(-1);
    auto busyAtAPress = std::make_shared<bool>(false);
    auto statusWhileBusy = std::make_shared<QStringList>();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, c, generation, next, idleSince, lastPress, busyAtAPress, statusWhileBusy, poll] {
      if (generation != scriptGeneration) return;
      frmCalibrate_452& d = dialog();
      // Collects each different text of the status panel while an action runs or waits; the check
      // after the run searches them for the wait message.
      if (d.busy()) {
        const QString shown = ui::statusBar().panelText(KivReadWriteSupport::kStatusPanel);
        if (!statusWhileBusy->contains(shown)) statusWhileBusy->append(shown);
      }
      if (!d.form() || !d.form()->isVisible()) {
        // Before the first press a missing dialog is still on its way up and the poll goes on.
        // After it, a missing dialog means that the run has ended.
        if (*next == 0) after(100, *poll);
        return;
      }
      if (*next >= c.presses.size()) {
        // Every press was made: a run still open a minute later did not end.
        if (app::msecs() - *lastPress < 60000) after(100, *poll);
        else d.form()->Hide();
        return;
      }
      const bool atOnce = static_cast<int>(*next) == c.atOnce;
      if (atOnce) {
        // This press does not wait for the dialog to be idle. With replies 2.5 s late, half a
        // second after the last press the step is still waiting for the device.
        if (app::msecs() - *lastPress < 500) return after(100, *poll);
      } else {
        // Measures an unbroken idle time: any busy moment sets the clock back to -1, and the press
        // comes after 1.5 s without one.
        if (d.busy()) *idleSince = -1;
        else if (*idleSince < 0) *idleSince = app::msecs();
        if (*idleSince < 0 || app::msecs() - *idleSince < 1500) return after(100, *poll);
      }
      const Press& p = c.presses[(*next)++];
      *idleSince = -1;
      *lastPress = app::msecs();
      *busyAtAPress = *busyAtAPress || LinkTurn::busy();
      if (p.reference) dialogBox(0).setText(QString::fromLatin1(p.reference));
      // Presses the button on the form, where script() calls the click handler directly.
      testui::press(*d.form(), p.button);
      after(100, *poll);
    };
    after(100, *poll);
    testui::press(*f, AiCalibrationPage::kButtonCalibrate);
    ++scriptGeneration;
    // The delay is lifted before closeForms, so that whatever closing sends is answered at once.
    sim->setReplyDelay(0);
    EXPECT_EQ(calibrationWrites(), c.writes) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    // Guards the test itself: if no press met a busy link, the writes above would be right without
    // any waiting having been tried.
    EXPECT_TRUE(*busyAtAPress) << "no press landed on a live reading";
    // The status line said what the presses waited for.
    bool waitShown = false;
    for (const QString& shown : *statusWhileBusy)
      waitShown = waitShown || (shown.contains(QStringLiteral("INLET")) && shown.contains(QStringLiteral("waiting for the")));
    EXPECT_TRUE(waitShown) << statusWhileBusy->join(QStringLiteral(" | ")).toStdString();
    // Late replies must not turn into failures, so no message may report one even when the writes
    // came out right.
    for (const QString& m : messages->texts()) EXPECT_FALSE(m.contains(QStringLiteral("FAILED"))) << m.toStdString();
    closeForms();
  }
}

// --- a multivariable sensor ----------------------------------------------------------------

TEST_F(SensorCalibrationTest, ASensorsModesAndValuesUseItsSelectorAndCommand) {
  struct Case {
    const char* name;
    qint16 requestType, calPoint;
    std::vector<Press> presses;
    QStringList writes;
  };
  // For a sensor, 28 is the selector, 29 the command and 30 the value. The calibrate runs select
  // the sensor with command 6, send the value with command 1 and finish with selector 6 and
  // command 1. A cancel sends command 7 instead. The bias and offset runs send just their value,
  // selector and command 1.
  const std::vector<Case> cases = {
      {"differential pressure", 0, 1, {{A, "0"}, {D}},
       {"40.28=1", "40.29=6", "40.30=0", "40.28=1", "40.29=1", "40.28=6", "40.29=1"}},
      {"low differential pressure: selector 1 in the modes, 4 with a value", 0, 4, {{A, "0"}, {D}},
       {"40.28=1", "40.29=6", "40.30=0", "40.28=4", "40.29=1", "40.28=6", "40.29=1"}},
      {"temperature cancelled at Set Zero restores", 0, 3, {{C}}, {"40.28=3", "40.29=6", "40.28=3", "40.29=7"}},
      {"an RTD bias sends selector 5 and no mode", 1, 3, {{A, "20"}, {D}}, {"40.30=20", "40.28=5", "40.29=1"}},
      {"a static pressure offset sends selector 8", 1, 2, {{A, "100"}, {D}}, {"40.30=100", "40.28=8", "40.29=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo(8, "1.20", {{40, 1}});
    dialog().m_ParentView = view;
    script(c.presses);
    dialog().ShowTheForm(c.requestType, 40, 1, c.calPoint);
    // The live sensor reads 0: the values applied are the references as typed.
    EXPECT_EQ(calibrationWrites(), c.writes);
    for (const QString& e : calibrationEvents()) EXPECT_TRUE(e.endsWith(QStringLiteral(" 40.") + QString::number(c.calPoint)));
  }
}

TEST_F(SensorCalibrationTest, EachModeRendersWithItsCaptionsAndLabels) {
  struct Case {
    const char* name;
    qint16 requestType, pointType, calPoint;
    QString caption, label1, label3, label4;
    bool referenceShown;
  };
  const std::vector<Case> cases = {
      {"calibrate", 0, 3, 5, "   Set Zero", "Dead Weight/Tester Value :", "Deviation :", "%", true},
      {"zero shift", 1, 3, 5, "   Set Zero Shift", "Dead Weight/Tester Value :", "Deviation :", "%", false},
      {"verify", 2, 3, 5, "   Verify", "Dead Weight/Tester Value :", "Deviation :", "%", true},
      {"RTD bias", 1, 40, 3, "   Set RTD Bias", "Temperature Standard Reading :", "Temperature Bias :", "", true},
      {"static pressure offset", 1, 40, 2, "   Set Static Pressure Offset", "Measured Pressure Reading :",
       "Pressure Offset :", "", true},
  };
  QList<QPixmap> pages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo(8, "1.20", {{40, 1}});
    dialog().m_ParentView = view;
    dialog().mTextBox2 = QStringLiteral("INLET");
    // The checks run inside the callback, while the dialog is up and before Done hides it.
    script({{D}}, [&](int) {
      ui::Form& w = *dialog().form();
      auto label = [&](int i) { return w.control<ui::Label>(QStringLiteral("Label"), i).Caption(); };
      EXPECT_EQ(w.Caption(), c.caption);
      EXPECT_EQ(label(1), c.label1);
      EXPECT_EQ(label(3), c.label3);
      EXPECT_EQ(label(4), c.label4);
      EXPECT_EQ(dialogBox(0).Visible(), c.referenceShown);
      EXPECT_EQ(dialogBox(2).Text(), QStringLiteral("INLET"));
      pages << testui::checkedGrab(w);
    });
    dialog().ShowTheForm(c.requestType, c.pointType, 1, c.calPoint);
  }
  // A callback that did not run would check nothing and pass, so the number of grabbed pages
  // proves that each case's dialog came up.
  ASSERT_EQ(pages.size(), static_cast<qsizetype>(cases.size()));
  savePagesSideBySide(pages, QStringLiteral("calibrate_452_modes.png"));
}

// --- scaling ---------------------------------------------------------------------------------

TEST_F(SensorCalibrationTest, CalScaleFollowsTheDevicesCalibrationTable) {
  struct Case {
    const char* name;
    qint16 kivType;
    const char* version;
    std::array<qint16, 5> raw;
    std::array<float, 5> eu;
    qint16 count;
    float expected;
  };
  const std::array<float, 5> rising{0, 25, 50, 75, 100};
  // Each result is a straight line through two table points. For 2000 between 1600 and 2400 it is
  // 25 + 400 / 800 * 25 = 37.5, and for 400 the first segment carried on gives 0 - 400 / 800 * 25
  // = -12.5. With unused points behind 2400 the last real segment counts: 100 + 600 / 1200 * 50 =
  // 125.
  const std::vector<Case> cases = {
      {"rising, between two points", 2, "1.20", {800, 1600, 2400, 3200, 4000}, rising, 2000, 37.5f},
      {"rising, below the first point extends the first segment", 2, "1.20", {800, 1600, 2400, 3200, 4000}, rising, 400,
       -12.5f},
      {"rising, above the last point extends the last segment", 2, "1.20", {800, 1600, 2400, 3200, 4000}, rising, 4400,
       112.5f},
      {"falling", 2, "1.20", {4000, 3200, 2400, 1600, 800}, rising, 2000, 62.5f},
      {"32767 marks unused points on type 2", 2, "1.20", {0, 1200, 2400, 32767, 32767}, {0, 50, 100, 0, 0}, 3000,
       125.0f},
      {"equal points are stepped over on type 4", 4, "1.10", {0, 1200, 2400, 2400, 2400}, {0, 50, 100, 100, 100},
       3000, 125.0f},
      {"all points equal give the low value on type 4", 4, "1.10", {1000, 1000, 1000, 1000, 1000}, rising, 3000,
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connectTo(c.kivType, c.version);
    const qint16 point = FormFuncs::GetAnalogInputNumber(*view, 1);
    for (int i = 0; i < 5; ++i) {
      // Parameters 1 to 5 take the raw counts as two-byte integers and 6 to 10 the matching values
      // as floats. The store counts places from zero, hence point - 1.
      store->setValue(56, point - 1, 1 + i, intBytes(c.raw[static_cast<std::size_t>(i)], 2));
      store->setValue(56, point - 1, 6 + i, floatBytes(c.eu[static_cast<std::size_t>(i)]));
    }
    frmCalibrate_452& d = dialog();
    d.m_ParentView = view;
    d.mPointType = 56;
    d.mPointNumber = point;
    // Has to come before CalScale, which works on the table this call reads from the device. No
    // form is needed for either.
    ASSERT_TRUE(d.ReadCalibrationValues());
    EXPECT_FLOAT_EQ(d.CalScale(c.count), c.expected);
  }
}

// --- the report file -----------------------------------------------------------------------

TEST_F(SensorCalibrationTest, TheReportKeepsTheMeterRunAtTheFirstRunAndTheInputAtLaterOnes) {
  connectTo(2, "1.20", {{7, 1}});
  const QString report = reportPath("meter.960");
  frmAnalogInput* f = frozenForm(report);
  ASSERT_TRUE(f);
  // A missing lookup row (an older template) gives ID 0; the row is written all the same.
  {
    // A run without any step, made so that the file exists before its tables are changed.
    script({{D}});
    f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
    db::Connection cn(report);
    // SetHigh is the entry type of Set Span, so the later span row is expected as "5/0 100 h1",
    // with 0 in place of its usual 3.
    cn.execute(QStringLiteral("DELETE FROM tMeterCalibrationEntryType WHERE MeterCalEntryTypeName = 'SetHigh'"));
    // Removes the snapshot of that first run, so that the next run finds none and stores the
    // meter's points as a first run does.
    cn.execute(QStringLiteral("DELETE FROM tConfigData"));
    cn.execute(QStringLiteral("DELETE FROM tConfig"));
    cn.execute(QStringLiteral("DELETE FROM tConfigHeader"));
  }
  auto pointsIn = [&] {
    db::Connection cn(report, db::OpenMode::ReadOnly);
    QStringList out;
    db::Statement st(cn, QStringLiteral("SELECT PointType, PointNumber, count(*) FROM tConfigData "
                                        "GROUP BY PointType, PointNumber ORDER BY PointType, PointNumber"));
    while (st.step())
      out << QStringLiteral("%1,%2").arg(st.column(0).toLongLong()).arg(st.column(1).toLongLong());
    return out;
  };
  // The first run of a meter's calibration: the meter run, its companion, its device point and the input.
  dialog().MeterPointType = 7;
  // Type and number of the meter are set anew before each run, because the dialog clears the type
  // when a run ends.
  dialog().MeterPointNumber = 1;
  script({{A, "0"}, {A, "100"}, {D}});
  f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
  EXPECT_EQ(pointsIn(), (QStringList{"3,1", "7,1", "10,1", "15,1"}));
  EXPECT_EQ(dialog().MeterPointType, 0);  // cleared at the end of the run
  // Stays open across the later run; every query is a new statement and so sees the rows written
  // in between.
  db::Connection cn(report, db::OpenMode::ReadOnly);
  const qint64 inputRows = cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 3")).toLongLong();
  EXPECT_GT(inputRows, 10);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigHeader")).toLongLong(), 1);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT length(Config) || ',' || length(Position) FROM tConfig")).toString(),
            QStringLiteral("255,240"));
  // A later run writes the input over its rows, and nothing of the meter again.
  store->setValue(3, kIoPlace, 0, textBytes("INLET 2"));
  dialog().MeterPointType = 7;
  dialog().MeterPointNumber = 1;
  script({{A, "10"}, {D}});
  f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
  EXPECT_EQ(pointsIn(), (QStringList{"3,1", "7,1", "10,1", "15,1"}));
  // The same number of rows with a changed tag shows that the values were replaced and not added a
  // second time.
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData WHERE PointType = 3")).toLongLong(), inputRows);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 3 AND Parameter = 0")).toString().trimmed(),
            QStringLiteral("INLET 2"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigHeader")).toLongLong(), 1);
  // The run that was ended with Done alone left no row. The other rows, from both later runs,
  // belong to the one header.
  EXPECT_EQ(entryRows(report), (QStringList{"5/2 0 h1", "5/0 100 h1", "5/8 10 h1"}));
  cn.close();
  closeForms();
  // The report opens as a configuration file.
  file = cfgtest::openFileView(report, true, false);
  EXPECT_EQ(file.result, 0);
}

TEST_F(SensorCalibrationTest, TheReportMakerTakesTheCallersHeaderColumnsAndRefusesOthers) {
  connectTo();
  struct Case {
    const char* name;
    std::vector<std::pair<QString, db::Value>> columns;
    bool made;
  };
  // The last two names must fail as a whole. The third holds quotes and a comma that would read as
  // two columns if it were put into the statement as it is, so it must not match any column.
  const std::vector<Case> cases = {
      {"a meter's columns", {{"MeterPoint", "Meter 1"}, {"MeterCalPoint", "7,1"}, {"DiffCalPoint", "3,1"},
                             {"BLM", "True"}, {"specGrav", 0.6}}, true},
      {"a column the table lacks", {{"MeterPoint", "Meter 1"}, {"NoSuchColumn", "x"}}, false},
      {"a name that is no column name", {{"MeterPoint\", \"Operator", "x"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = reportPath("maker.960");
    // All cases use one path, and a file left by the case before would spoil the check that a
    // refused header leaves none behind.
    QFile::remove(path);
    messages->clear();
    CalibrationHeaderColumns header;
    header.columns = c.columns;
    header.copyUserData = true;
    std::optional<CalibrationReport> report = createCalibrationReport(*view, path, header, [] { return true; });
    EXPECT_EQ(report.has_value(), c.made);
    EXPECT_EQ(QFile::exists(path), c.made);
    if (!report) {
      EXPECT_TRUE(asked(QStringLiteral("writing the calibration header row FAILED.")));
      continue;
    }
    report->connection->close();
    db::Connection cn(path, db::OpenMode::ReadOnly);
    db::Statement st(cn, QStringLiteral("SELECT MeterPoint, MeterCalPoint, DiffCalPoint, BLM, specGrav, Operator "
                                        "FROM tMeterCalibrationHeader"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column(0).toString(), QStringLiteral("Meter 1"));
    EXPECT_EQ(st.column(1).toString(), QStringLiteral("7,1"));
    EXPECT_EQ(st.column(2).toString(), QStringLiteral("3,1"));
    EXPECT_EQ(st.column(3).toString(), QStringLiteral("True"));
    EXPECT_DOUBLE_EQ(st.column(4).toDouble(), 0.6);
    // The caller's columns give no Operator, so this value has to be filled in by the report
    // maker.
    EXPECT_EQ(st.column(5).toString(), QStringLiteral("LOI"));
  }
}

TEST_F(SensorCalibrationTest, AFailingReportWriteLeavesNoPartOfItsRowsAndIsToldOnce) {
  connectTo();
  const QString report = reportPath("broken.960");
  frmAnalogInput* f = frozenForm(report);
  ASSERT_TRUE(f);
  // Makes the report file with one plain run, so that the triggers below have tables to be
  // attached to.
  script({{D}});
  f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
  {
    // The file refuses the entry rows and the snapshot's last value of the input.
    db::Connection cn(report);
    // The snapshot tables start out empty, so any row found in them at the end must come from the
    // failed write.
    cn.execute(QStringLiteral("DELETE FROM tConfigData"));
    cn.execute(QStringLiteral("DELETE FROM tConfig"));
    cn.execute(QStringLiteral("DELETE FROM tConfigHeader"));
    cn.execute(QStringLiteral("CREATE TRIGGER refuseEntry BEFORE INSERT ON tMeterCalibrationEntry "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Refuses a single parameter, so other rows may already be in when the write fails. The counts
    // of zero below hold only if those are taken back as well.
    cn.execute(QStringLiteral("CREATE TRIGGER refuseValue BEFORE INSERT ON tConfigData WHEN NEW.Parameter = 10 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  messages->clear();
  script({{A, "0"}, {D}});
  f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
  int entryErrors = 0, snapshotErrors = 0;
  for (const ui::Message& m : messages->messages) {
    if (m.text.startsWith(QStringLiteral("MakeCalibrationReportEntry Error "))) ++entryErrors;
    if (m.text.startsWith(QStringLiteral("frmCalibrate_452:SaveMeterConfiguration Error "))) ++snapshotErrors;
  }
  // One step was set and one snapshot tried, so one message for each shows that a failure is not
  // told again further up.
  EXPECT_EQ(entryErrors, 1);
  EXPECT_EQ(snapshotErrors, 1);
  db::Connection cn(report, db::OpenMode::ReadOnly);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData")).toLongLong(), 0);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfig")).toLongLong(), 0);
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigHeader")).toLongLong(), 0);
  // The device's calibration went on all the same.
  EXPECT_EQ(calibrationWrites().size(), 5);
}

}  // namespace
