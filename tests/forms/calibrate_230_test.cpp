// The calibration dialog of the flagship series and the 237 as a person
// reaches it: from the analog input form's calibration page and the RTD
// form's calibration tab, the real dialog in its window, its buttons, its
// values grid and its close box; a person's presses over a device that
// answers at once, late, past the time-out or not at all; and pictures of a
// calibrate run, an RTD bias and a verification with their grid rows.
#include "calibration_fixture.h"
#include "common/layout_check.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

#include "forms/calibration/ai_calibration.h"
#include "forms/calibration/calibration_dialog.h"
#include "forms/calibration/frm_calibrate_230.h"
#include "forms/points/frm_rtd_960.h"
#include "common/press.h"
#include "forms/window_ids.h"
#include "link/cls_comm.h"
#include "link/link_turn.h"
#include "link/status_line.h"
#include "ui/status_bar.h"
#include "runtime/number_text.h"
#include "dictionary/field.h"
#include "sim_input_calibration.h"
#include "ui/grid.h"

using namespace formstest;

namespace {

constexpr int A = CalibrationRun::kAction;
constexpr int C = CalibrationRun::kCancel;
constexpr int D = CalibrationRun::kDone;
constexpr int kCloseBox = -1;

struct Press {
  int button;
  const char* reference = nullptr;
};

class Calibrate230Test : public CalibrationFormsTest {
 protected:
  Calibrate230Test() { recordDialogs = false; }

  void TearDown() override {
    ++generation;
    calibration.reset();
    CalibrationFormsTest::TearDown();
  }

  void connect960() {
    connect({6, QStringLiteral("3.30")}, {{103, 2}, {106, 1}});
    for (int place : {0, 1}) device->setIoPosition(place, 103);
    device->setIoPosition(2, 106);
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
    setValue(103, 1, 0, textBytes("FT-101"));
    store->setValue(106, 2, 0, textBytes("TT-101"));
    for (qint16 n : {1, 2}) setValue(103, n, 2, intBytes(1, 1));
    store->setValue(106, 2, 2, intBytes(1, 1));
    calibration = std::make_unique<kivsim::InputCalibration>(*device, *store);
    sim->clearRequests();
  }

  frmCalibrate_230& dialog() const {
    return dynamic_cast<frmCalibrate_230&>(*calibrationDialogOf(window->registry(), win::frmCalibrate_230));
  }
  ui::TextBox& box(int index) const { return dialog().form()->control<ui::TextBox>(QStringLiteral("TextBox"), index); }
  ui::Grid& grid() const { return dialog().form()->control<ui::Grid>(QStringLiteral("MSHFlexGrid")); }

  // Once the dialog is up (and `firstPressMs` later), types and presses as a
  // person does, a live reading between each; `seen` runs before each press;
  // whatever is still open at the end is ended with Done.
  void script(std::vector<Press> presses, std::function<void(int)> seen = {}, int firstPressMs = 1500) {
    const int g = ++generation;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, presses, seen, g, poll, firstPressMs, tries = 0]() mutable {
      if (g != generation) return;
      frmCalibrate_230& d = dialog();
      if (!d.form() || !d.form()->isVisible()) {
        if (++tries < 600) after(100, *poll);
        return;
      }
      dialogSeen = true;
      if (firstPressMs > 0) app::delay(firstPressMs);
      for (std::size_t i = 0; i < presses.size(); ++i) {
        if (!d.form() || !d.form()->isVisible()) return;
        if (seen) seen(static_cast<int>(i));
        if (presses[i].reference) box(0).setText(QString::fromLatin1(presses[i].reference));
        if (presses[i].button == kCloseBox) {
          QCloseEvent close;
          QApplication::sendEvent(d.form()->windowHandle(), &close);
        } else {
          d.cmdButton_Click(presses[i].button);
        }
        app::delay(1200);
      }
      if (d.form() && d.form()->isVisible()) {
        if (seen) seen(static_cast<int>(presses.size()));
        d.cmdButton_Click(D);
      }
    };
    after(100, *poll);
  }

  // The analog input form on its calibration page, frozen, without a report.
  PointForm* frozenAnalogInput() {
    auto* f = open<frmAnalogInput_960>(1);
    if (!f) return nullptr;
    f->SSTab().setTab(AiCalibrationPage::kCalibrationTab);
    messages->queueAnswer(ui::Answer::No);
    f->cmdButton_Click(AiCalibrationPage::kButtonFreeze);
    runFor(1100);
    sim->clearRequests();
    messages->clear();
    return f;
  }

  QStringList gridRows() const {
    QStringList out;
    const ui::Grid& g = grid();
    for (int r = 1; r < g.Rows(); ++r) {
      QStringList cells;
      for (int c = 0; c < 2; ++c) cells << g.TextMatrix(r, c);
      if (!cells.join(QString()).isEmpty()) out << cells.join(QStringLiteral(" "));
    }
    return out;
  }

  // Static: a poll still queued when its test ends compares against this,
  // never against the freed fixture, and the count never repeats across tests.
  static inline int generation = 0;
  bool dialogSeen = false;
  std::unique_ptr<kivsim::InputCalibration> calibration;
};

// The dialog's Point box shows the whole name of the point it calibrates,
// a sensor input's long one too ("MVS 1 - Diff Pressure", not "VS 1 - ...").
TEST(CalibrationWindow, ThePointBoxShowsTheWholeNameOfThePoint) {
  for (const char* name : {"INLET", "MVS 1 - Diff Pressure", "Orifice Meter 12 - Differential Pressure"}) {
    ui::Form* f = buildCalibrationWindow(QStringLiteral("frmCalibrate_452"), 3, -1);
    f->control<ui::TextBox>(QStringLiteral("TextBox"), 2).setText(QString::fromLatin1(name));
    f->show();
    f->adjustSize();
    QCoreApplication::processEvents();
    EXPECT_EQ(testui::layoutFaults(*f).join(QLatin1Char('\n')), QString()) << name;
    f->Unload();
  }
}

TEST_F(Calibrate230Test, TheAnalogInputPageCalibratesThroughTheDialogAndItsGrid) {
  connect960();
  PointForm* f = frozenAnalogInput();
  ASSERT_TRUE(f);
  QStringList captions;
  QStringList rowsAtEnd;
  bool doneVisibleAtTheEnd = false, actionEnabledAtTheEnd = true;
  const std::vector<Press> presses{{A, "0"}, {A, "100"}, {A, "25"}, {A, "50"}, {A, "75"}};
  script(presses, [&](int i) {
    captions << dialog().form()->Caption();
    if (i == static_cast<int>(presses.size())) {
      rowsAtEnd = gridRows();
      doneVisibleAtTheEnd = dialog().form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), D).Visible();
      actionEnabledAtTheEnd = dialog().form()->control<ui::CommandButton>(QStringLiteral("cmdButton"), A).Enabled();
    }
  });
  f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
  ASSERT_TRUE(dialogSeen);
  EXPECT_EQ(captions, QStringList({"   Set Zero", "   Set Span", "   Set Mid 1", "   Set Mid 2", "   Set Mid 3",
                                   "   Set Mid 3"}));
  EXPECT_EQ(rowsAtEnd, QStringList({"1 Set Zero", "2 Set Span", "3 Set Mid 1", "4 Set Mid 2", "5 Set Mid 3"}));
  EXPECT_TRUE(doneVisibleAtTheEnd);
  EXPECT_FALSE(actionEnabledAtTheEnd);
  EXPECT_EQ(calibration->stepsDone(103, 0), 5);
  EXPECT_FALSE(dialog().form()->isVisible());
  EXPECT_EQ(box(2).Text(), "FT-101");
}

// A press before the dialog's first live reading (it comes a second after
// the dialog opens) takes that reading itself: the step goes to the device.
TEST_F(Calibrate230Test, AFirstPressAsTheDialogOpensSetsItsStep) {
  connect960();
  PointForm* f = frozenAnalogInput();
  ASSERT_TRUE(f);
  QString liveBeforeThePress = QStringLiteral("unseen");
  QStringList rowsAfter;
  script({{A, "0"}}, [&](int i) {
    if (i == 0) liveBeforeThePress = box(1).Text();
    else rowsAfter = gridRows();
  }, 0);
  f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
  ASSERT_TRUE(dialogSeen);
  EXPECT_EQ(liveBeforeThePress, QString()) << "no reading had come in yet";
  EXPECT_FALSE(asked("The live reading is not updating: nothing was sent to the device."));
  EXPECT_EQ(calibration->stepsDone(103, 0), 1);
  EXPECT_EQ(rowsAfter, QStringList({"1 Set Zero"}));
}

TEST_F(Calibrate230Test, TheCloseBoxCancelsTheWholeCalibrationAndHidesTheDialog) {
  connect960();
  PointForm* f = frozenAnalogInput();
  ASSERT_TRUE(f);
  script({{A, "0"}, {A, "100"}, {A, "25"}, {kCloseBox}});
  f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
  ASSERT_TRUE(dialogSeen);
  EXPECT_TRUE(asked("Calibration CANCELLED.  Previous values restored."));
  ASSERT_TRUE(dialog().form());
  EXPECT_FALSE(dialog().form()->isVisible());
  EXPECT_EQ(dialog().run()->calStep(), 0);
  // The device was asked to restore its calibration.
  bool restore = false;
  for (const WrittenRow& r : writtenParameterRows())
    if (r.pointType == 103 && r.parameter == 34 && r.bytes == intBytes(3, 1)) restore = true;
  EXPECT_TRUE(restore);
}

// A person at the dialog over a device that answers late, too late or not
// at all: each press goes in when the person sees the dialog idle again (no
// hourglass), a second and a half after the last, typed reference first.
struct PersonStep {
  int button;  // A, C, D or kCloseBox
  const char* reference = nullptr;
  // Pressed half a second after the press before, while that one may still
  // be waiting for the device.
  bool atOnce = false;
  // From this press on the device answers nothing.
  bool deviceStops = false;
};

class SlowDeviceCalibration : public Calibrate230Test {
 protected:
  // Plays the steps once the dialog is up; `delay` is the device's reply
  // delay from the first press on (the start ran at `startDelay`); `stopped`:
  // from then on the device answers nothing.
  void person(std::vector<PersonStep> steps, int delay, bool stopped) {
    const int g = ++generation;
    auto next = std::make_shared<std::size_t>(0);
    auto idleSince = std::make_shared<qint64>(-1);
    auto lastPress = std::make_shared<qint64>(-1);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, steps, delay, stopped, g, next, idleSince, lastPress, poll] {
      if (g != generation) return;
      frmCalibrate_230& d = dialog();
      if (!d.form() || !d.form()->isVisible()) {
        if (!dialogSeen) after(100, *poll);
        return;
      }
      dialogSeen = true;
      if (*next >= steps.size()) {
        // Every step was pressed and the dialog is still up: the run did not end.
        if (*idleSince < 0) *idleSince = app::msecs();
        if (app::msecs() - *idleSince < 120000) {
          after(100, *poll);
          return;
        }
        ADD_FAILURE() << "the dialog stayed open after the last press; its caption " << d.form()->Caption().toStdString()
                      << ", messages: " << told().join(QStringLiteral(" | ")).toStdString();
        generation++;
        d.unloadDialog();
        return;
      }
      if (steps[*next].atOnce && *lastPress >= 0) {
        if (app::msecs() - *lastPress < 500) {
          after(100, *poll);
          return;
        }
      } else {
        if (d.run()->busy()) {
          const QString shown = ui::statusBar().panelText(KivReadWriteSupport::kStatusPanel);
          if (!statusWhileBusy.contains(shown)) statusWhileBusy << shown;
          *idleSince = -1;
          after(100, *poll);
          return;
        }
        if (*idleSince < 0) *idleSince = app::msecs();
        if (app::msecs() - *idleSince < 1500) {
          after(100, *poll);
          return;
        }
      }
      if (*next == 0) {
        sim->setReplyDelay(delay);
        if (stopped)
          sim->setFaultChooser([](std::uint8_t, const QByteArray&) -> std::optional<kivsim::Fault> {
            return kivsim::Fault{kivsim::FaultKind::NoReply};
          });
      }
      const PersonStep& step = steps[(*next)++];
      if (step.deviceStops)
        sim->setFaultChooser([](std::uint8_t, const QByteArray&) -> std::optional<kivsim::Fault> {
          return kivsim::Fault{kivsim::FaultKind::NoReply};
        });
      *idleSince = -1;
      *lastPress = app::msecs();
      pressedWhileTheLinkWasBusy = pressedWhileTheLinkWasBusy || LinkTurn::busy();
      if (step.reference) box(0).setText(QString::fromLatin1(step.reference));
      if (step.button == kCloseBox) {
        QCloseEvent close;
        QApplication::sendEvent(d.form()->windowHandle(), &close);
      } else {
        testui::press(*d.form(), step.button);
      }
      after(100, *poll);
    };
    after(100, *poll);
  }

  // What the person was told, each box's first paragraph.
  QStringList told() const {
    QStringList out;
    for (const ui::Message& m : messages->messages) out << m.text;
    return out;
  }

  bool pressedWhileTheLinkWasBusy = false;
  // The status line's texts seen while a press was under way.
  QStringList statusWhileBusy;
};

TEST_F(SlowDeviceCalibration, EveryStepWaitsItsTurnAndFailsOrRestoresSayingWhatIsLeft) {
  struct Case {
    const char* name;
    int delay;       // the device's reply delay, ms
    bool stopped;    // the device answers nothing from the first press on
    bool startSlow;  // the start already ran at that delay
    std::vector<PersonStep> steps;
    QStringList writes;    // every row the device received, in order
    int stepsDone;         // steps the input took
    QStringList messages;  // each message's first line, in order
    bool linkBusyAtAPress;
    bool unreachable = false;  // the device took no step and could not be given back its calibration
  };
  const QString refused = QStringLiteral("The Dead Weight/Tester Value must be a number between ");
  // Any value a single holds.
  const QString refusedRange = QStringLiteral("The Dead Weight/Tester Value must be a number ") +
                               typeLimits(ValueType::ofCode(kDataTypeFL, 4)).text() + QStringLiteral(":");
  const QStringList fullRun{"103.34=1", "103.19=0",  "103.35=1", "103.19=100", "103.35=2", "103.19=25",
                            "103.35=3", "103.19=50", "103.35=4", "103.19=75",  "103.35=5", "103.34=4"};
  const std::vector<PersonStep> fiveStepsThenDone{{A, "0"}, {A, "100"}, {A, "25"}, {A, "50"}, {A, "75"}, {D}};
  const QString leftInCalibrateMode =
      QStringLiteral("The device did not confirm that it gave back what the calibration of FT-101 changed: FT-101 "
                     "may be left in calibrate mode.");
  const QString savedUnconfirmed =
      QStringLiteral("The device did not confirm that it saved the new calibration of FT-101: it may not be kept, "
                     "and FT-101 may be left in calibrate mode.");
  const std::vector<Case> cases = {
      {"replies at once", 0, false, true, fiveStepsThenDone, fullRun, 5, {}, false},
      {"replies 400 ms late", 400, false, true, fiveStepsThenDone, fullRun, 5, {}, false},
      {"replies 2.5 s late, under the 3 s time-out", 2500, false, true, fiveStepsThenDone, fullRun, 5, {}, true},
      {"Set Span, then Cancel back and Cancel at 2.5 s", 2500, false, true,
       {{A, "0"}, {A, "100"}, {C}, {C}, {C}},
       {"103.34=1", "103.19=0", "103.35=1", "103.19=100", "103.35=2", "103.34=3"},
       2, {"Calibration CANCELLED.  Previous values restored."}, false},
      {"the close box at 2.5 s cancels the whole calibration", 2500, false, true,
       {{A, "0"}, {A, "100"}, {kCloseBox}},
       {"103.34=1", "103.19=0", "103.35=1", "103.19=100", "103.35=2", "103.34=3"},
       2, {"Calibration CANCELLED.  Previous values restored."}, false},
      {"replies beyond the time-out: the step fails, Cancel cannot restore", 4000, false, false,
       {{A, "0"}, {C}},
       {"103.34=1", "103.19=0", "103.34=3"},
       0, {"Send Set Value 0 FAILED.", "Send calibrate mode 3 FAILED.", leftInCalibrateMode}, false, true},
      {"a device that stopped: the step fails, the close box cannot restore", 0, true, false,
       {{A, "0"}, {kCloseBox}},
       {"103.34=1", "103.19=0", "103.34=3"},
       0, {"Send Set Value 0 FAILED.", "Send calibrate mode 3 FAILED.", leftInCalibrateMode}, false, true},
      {"a Cancel pressed while the step waits for a device that stopped runs after the step", 0, true, false,
       {{A, "0"}, {C, nullptr, true}},
       {"103.34=1", "103.19=0", "103.34=3"},
       0, {"Send Set Value 0 FAILED.", "Send calibrate mode 3 FAILED.", leftInCalibrateMode}, false, true},
      {"a blank, a word and a value no single holds are refused at the box", 0, false,
       true, {{A, ""}, {A, "abc"}, {A, "1e39"}, {C}},
       {"103.34=1", "103.34=3"},
       0, {refusedRange, refusedRange, refusedRange, "Calibration CANCELLED.  Previous values restored."},
       false},
      // Done asked the device to keep the new calibration: that is what may not have happened.
      {"a Done the device does not answer says the new calibration may not be kept", 0, false, true,
       {{A, "0"}, {A, "100"}, {A, "25"}, {A, "50"}, {A, "75"}, {D, nullptr, false, true}},
       fullRun, 5, {"Send calibrate mode 4 FAILED.", savedUnconfirmed}, false},
      // The calibration widens the input's range beyond the zero and span it had.
      {"a zero below and a span past the earlier ones are taken", 0, false, true,
       {{A, "-0.5"}, {A, "150"}, {A, "25"}, {A, "50"}, {A, "75"}, {D}},
       {"103.34=1", "103.19=-0.5", "103.35=1", "103.19=150", "103.35=2", "103.19=25", "103.35=3", "103.19=50",
        "103.35=4", "103.19=75", "103.35=5", "103.34=4"},
       5, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect960();
    gComm().TotalTimeoutConstant(3.0f);
    PointForm* f = frozenAnalogInput();
    ASSERT_TRUE(f);
    dialogSeen = false;
    pressedWhileTheLinkWasBusy = false;
    if (c.startSlow) sim->setReplyDelay(c.delay);
    person(c.steps, c.delay, c.stopped);
    testui::press(*f, AiCalibrationPage::kButtonCalibrate);
    ASSERT_TRUE(dialogSeen);
    ASSERT_TRUE(dialog().form());
    EXPECT_FALSE(dialog().form()->isVisible()) << "the run ended and hid the dialog";
    EXPECT_EQ(dialog().run()->calStep(), 0);
    sim->setFaultChooser({});
    sim->setReplyDelay(0);
    QStringList firstLines;
    for (const QString& m : told())
      firstLines << (m.startsWith(refusedRange) ? refusedRange
                     : m.startsWith(refused)    ? refused
                                                : m.section(QStringLiteral("\r\n"), 0, 0));
    EXPECT_EQ(firstLines, c.messages) << told().join(QStringLiteral(" | ")).toStdString();
    // No message says the calibration was cancelled while it was not given back.
    if (c.unreachable) {
      for (const QString& m : told()) EXPECT_FALSE(m.startsWith(QStringLiteral("Calibration CANCELLED"))) << m.toStdString();
      // The failed step named itself and the input.
      EXPECT_TRUE(told().front().contains(QStringLiteral("Set Zero of FT-101 did not complete")))
          << told().front().toStdString();
      EXPECT_TRUE(told().back().contains(QStringLiteral("calibrate FT-101 again"))) << told().back().toStdString();
    }
    QStringList written;
    for (const WrittenRow& r : writtenParameterRows())
      if (r.pointType == 103 && r.point == 1)
        written << QStringLiteral("%1.%2=%3")
                       .arg(r.pointType)
                       .arg(r.parameter)
                       .arg(r.bytes.size() == 4 && r.parameter == 19 ? rt::singleText(floatOf(r.bytes))
                                                                      : QString::number(static_cast<quint8>(r.bytes[0])));
    EXPECT_EQ(written, c.writes);
    EXPECT_EQ(calibration->stepsDone(103, 0), c.stepsDone);
    if (c.linkBusyAtAPress) {
      EXPECT_TRUE(pressedWhileTheLinkWasBusy) << "a press landed on a live reading";
      // The slow device's waits were on the status line, the step and the input named.
      bool waitShown = false;
      for (const QString& shown : statusWhileBusy)
        waitShown = waitShown ||
                    (shown.contains(QStringLiteral(" - FT-101: ")) && shown.contains(QStringLiteral("waiting for the")));
      EXPECT_TRUE(waitShown) << statusWhileBusy.join(QStringLiteral(" | ")).toStdString();
    }
    statusWhileBusy.clear();
    messages->clear();
  }
}

TEST_F(Calibrate230Test, PicturesOfACalibrationAnRtdBiasAndAVerification) {
  connect960();
  QList<QPixmap> pages;
  auto grab = [&] {
    QCoreApplication::processEvents();
    dialog().form()->adjustSize();
    pages << testui::checkedGrab(*dialog().form());
  };
  // A calibration after two steps.
  PointForm* f = frozenAnalogInput();
  ASSERT_TRUE(f);
  script({{A, "0"}, {A, "100"}, {C}}, [&](int i) {
    if (i == 2) grab();
  });
  f->cmdButton_Click(AiCalibrationPage::kButtonCalibrate);
  ASSERT_TRUE(dialogSeen);
  // A verification with two logged points.
  dialogSeen = false;
  script({{A, "40"}, {A, "60"}}, [&](int i) {
    if (i == 2) grab();
  });
  f->cmdButton_Click(AiCalibrationPage::kButtonVerify);
  ASSERT_TRUE(dialogSeen);
  // An RTD bias, shown straight from the dialog as a meter calibration opens it.
  dialogSeen = false;
  frmCalibrate_230& d = dialog();
  d.m_ParentView = view;
  d.mTextBox2 = QStringLiteral("TT-101");
  script({{A, "21.5"}}, [&](int i) {
    if (i == 1) grab();
  });
  d.ShowTheForm(kCalZeroShift, 106, 1, 3);
  ASSERT_TRUE(dialogSeen);
  ASSERT_EQ(pages.size(), 3);
  savePagesSideBySide(pages, QStringLiteral("frmCalibrate_230.png"));
}

}  // namespace
