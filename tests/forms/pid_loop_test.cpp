// The PID loop forms on the simulated device: the rows, captions and locks
// each form shows for its loop type, output type and mode, after a read and
// after the user's clicks; the "<"/">" lists writing "L"/"G"; the pickers'
// TLP lists and target boxes through a scripted TLP selector; the Tuning
// panel at the screen's edges; the 520 loop status and setpoint lock; on the
// 960 form the digital valve and threshold rows by device type and version,
// the Status page texts, the mode check and the manual output limits; and
// the live trend on the test clock.
#include "common/form_service_fakes.h"
#include "forms_fixture.h"

#include <cmath>
#include <QKeyEvent>
#include <QChart>
#include <QLineSeries>

#include "common/config_file_builder.h"
#include "common/file_view.h"

#include "chart/trend_chart.h"
#include "forms/points/frm_pid_loop.h"
#include "forms/points/frm_pid_loop_960.h"
#include "link/frame.h"
#include "sim_pid.h"
#include "common/press.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>

using namespace formstest;

namespace {

// Packs a definition as the three raw bytes the tests store on the device. The point byte counts
// from 0 while the forms' text counts from 1: picking "SPT 1, DATVAL2" further down is expected to
// store tlp(17, 0, 3).
QByteArray tlp(int type, int point, int parameter) {
  QByteArray b(3, '\0');
  b[0] = static_cast<char>(type);
  b[1] = static_cast<char>(point);
  b[2] = static_cast<char>(parameter);
  return b;
}
// Three zero bytes are what define960 stores for a definition that is to read as undefined.
const QByteArray kUndefinedTlp(3, '\0');

// The TLP selector answers from a script and records what it was asked.
class ScriptedTlpSelector {
 public:
  // Installs a callback that captures this, so the selector object has to stay alive, and in
  // place, for as long as a form may open a picker. The two expectations run on each request: no
  // form here is meant to pass either flag as true.
  ScriptedTlpSelector() {
    FormServices::setTlpSelector(testsvc::tlpPrompt([this](ViewAccess*, const QString& current, int list, bool fst, bool hide) {
      lists.push_back(list);
      asked.push_back(current);
      EXPECT_FALSE(fst);
      EXPECT_FALSE(hide);
      // A null answer hands the box's own text back, which plays a user who closes the picker
      // without changing anything. A non-null answer is returned as the picked text.
      return answer.isNull() ? current : answer;
    }));
  }
  // Takes the callback out again, because it points into this object and would dangle in the next
  // test.
  ~ScriptedTlpSelector() { FormServices::setTlpSelector(nullptr); }
  QString answer;
  // The list number of each request, in call order. Tests with several cases clear it before each
  // click, so a size of 1 proves that one click asked once.
  std::vector<int> lists;
  QStringList asked;
};

// Both signs are needed: a box that is locked but keeps an editable background fails this check,
// and so does a grey box that still takes input.
bool displayOnly(const ui::TextBox& b) { return b.Locked() && b.BackColor() == ui::kColorButtonFace; }

class PidLoop : public FormsTest {
 protected:
  // The older series' loop 1 with the mode byte given, its definitions soft points.
  frmPIDLoop* openOlder(int modeByte, const char* toOverride = "L", const char* toPrimary = "G") {
    // The device is set up first and the form opened last, so the form's first read already finds
    // the values stored in between.
    connect({2, QStringLiteral("1.20")}, {{6, 2}, {17, 2}});
    setValue(6, 1, 0, textBytes("LOOP ONE"));
    setValue(6, 2, 0, textBytes("LOOP TWO"));
    // The second loop gets a name but no definitions; the tests that use this helper stay on loop
    // 1.
    setValue(6, 1, 1, intBytes(modeByte, 1));
    // All six definitions hold the same soft point. A test that wants to see a write must
    // therefore pick something other than tlp(17, 0, 2).
    for (int p : {4, 5, 7, 9, 10, 12}) setValue(6, 1, static_cast<qint16>(p), tlp(17, 0, 2));
    setValue(6, 1, 8, QByteArray(toOverride));
    setValue(6, 1, 13, QByteArray(toPrimary));
    return open<frmPIDLoop>();
  }
  // In the mode byte, 0x01 selects Auto, 0x02 override control, 0x04 a discrete output and 0x40
  // setpoint tracking. So 0x41 is Auto with tracking, and 0x06 is Manual with override control and
  // a discrete output. The status goes to its own parameter and is shown as text in TextBox(1).
  frmPIDLoop_520* open520(int modeByte, int status = 1) {
    connect({4, QStringLiteral("1.10")}, {{48, 2}, {17, 2}});
    setValue(48, 1, 0, textBytes("LOOP ONE"));
    setValue(48, 2, 0, textBytes("LOOP TWO"));
    setValue(48, 1, 1, intBytes(modeByte, 1));
    setValue(48, 1, 2, intBytes(status, 1));
    return open<frmPIDLoop_520>();
  }

  // A 960-series loop: mode, control type, output device type; every definition a soft point
  // unless named in `undefined`.
  struct Loop960 {
    // 0 is Disabled, 1 Manual, 2 Auto and 3 Remote SP. The option buttons are numbered
    // differently; the mode check test maps one to the other.
    int mode = 2;
    // 0 runs the primary loop only, 1 both loops with override control, 2 the override loop only.
    int controlType = 0;
    // 0 is an analog output, 1 a discrete one with an open and a close point, 2 a digital valve
    // with an upstream and a downstream point.
    int deviceType = 0;
    // Parameter numbers, not text box numbers. A number outside the nine that define960 writes has
    // no effect.
    std::vector<int> undefined;
  };
  // Writes the loop's settings without opening a form, so a test can define a second point or add
  // more values before the first read.
  void define960(const Loop960& l, qint16 point = 1) {
    setValue(110, point, 1, intBytes(l.mode, 1));
    setValue(110, point, 21, intBytes(l.controlType, 1));
    setValue(110, point, 5, intBytes(l.deviceType, 1));
    for (int p : {8, 10, 23, 25, 38, 39, 40, 55, 56}) {
      const bool undefined = std::find(l.undefined.begin(), l.undefined.end(), p) != l.undefined.end();
      // The parameter is derived so that the nine definitions differ from each other: 8 gives 9,
      // 38 gives 19, 40 gives 1 and 56 gives 17. A form that mixed up two definitions would then
      // show different texts.
      setValue(110, point, static_cast<qint16>(p), undefined ? kUndefinedTlp : tlp(98, 0, static_cast<int>(p % 20) + 1));
    }
  }
  // Connects and opens in one step. A test that needs further values in the form's first read has
  // to call connect, define960 and open itself.
  frmPIDLoop_960* open960(const Loop960& l, qint16 kivType = 6, const char* version = "3.30", bool readOnly = false) {
    connect({kivType, QString::fromLatin1(version)}, {{110, 2}, {98, 2}});
    setValue(110, 1, 0, textBytes("LOOP ONE"));
    setValue(110, 2, 0, textBytes("LOOP TWO"));
    // Only point 1 is defined here; point 2 has just its name.
    define960(l);
    setValue(110, 1, 41, floatBytes(0));
    setValue(110, 1, 42, floatBytes(100));
    return open<frmPIDLoop_960>(1, readOnly);
  }
};

// --- frmPIDLoop ---------------------------------------------------------------------

TEST_F(PidLoop, TheOlderFormShowsTheRowsOfItsLoopTypeAndOutputType) {
  struct Case {
    int modeByte;
    bool overrideShown;
    const char* firstOutput;
    bool secondRow;
    const char* secondOutput;
    bool closeBox;        // TextBox(24), parameter 7
    bool overrideOutput;  // TextBox(38) and its value
    bool discreteEnabled;
    bool warning;
  };
  for (const Case& c : {
           Case{0x00, false, "Primary Output :", false, "", false, false, true, false},
           Case{0x04, false, "DO Open Pt :", true, "DO Close Pt :", true, false, true, false},
           Case{0x02, true, "Primary Output :", true, "Override Output :", false, true, false, false},
           // An override loop read with a discrete output is shown as the device holds it.
           Case{0x06, true, "Primary Output :", true, "Override Output :", false, true, false, true},
       }) {
    SCOPED_TRACE(c.modeByte);
    frmPIDLoop* f = openOlder(c.modeByte);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), QStringLiteral("PID Loop"));
    // The discrete button must stay selected even where it is disabled, as with 0x06: opening the
    // form may not alter what the device holds.
    EXPECT_EQ(f->OptionButton(11).Value(), (c.modeByte & 4) != 0) << "the output type stays as read";
    EXPECT_EQ(f->Frame(7).Visible(), c.overrideShown);
    for (ui::Control* row : std::initializer_list<ui::Control*>{&f->Label(18), &f->TextBox(17), &f->cmdButton(103),
                                                                 &f->Label(17), &f->ComboBox(3), &f->TextBox(16)})
      EXPECT_EQ(row->Visible(), c.overrideShown) << row->Name().toStdString() << row->Index();
    for (int i = 26; i <= 33; ++i) EXPECT_EQ(f->TextBox(i).Visible(), c.overrideShown) << i;
    EXPECT_EQ(f->Label(25).Visible(), c.overrideShown);
    EXPECT_EQ(f->Label(7).Caption(), QString::fromLatin1(c.firstOutput));
    EXPECT_EQ(f->Label(21).Visible(), c.secondRow);
    // The second caption is compared only when its row is shown; what a hidden label holds is left
    // open.
    if (c.secondRow) { EXPECT_EQ(f->Label(21).Caption(), QString::fromLatin1(c.secondOutput)); }
    EXPECT_EQ(f->TextBox(24).Visible(), c.closeBox);
    EXPECT_EQ(f->TextBox(38).Visible(), c.overrideOutput);
    EXPECT_EQ(f->TextBox(20).Visible(), c.overrideOutput);
    EXPECT_EQ(f->cmdButton(105).Visible(), c.secondRow);
    // Override control goes with an analog output, so the discrete choice is open only while the
    // 0x02 bit is clear.
    EXPECT_EQ(f->OptionButton(11).Enabled(), c.discreteEnabled);
    // The warning belongs to one combination, override control read together with a discrete
    // output (0x06). Either bit alone shows none.
    EXPECT_EQ(f->Label(40).Visible(), c.warning);
    // Filling the boxes from a read must not count as an edit, or Apply would be enabled on a form
    // nobody has touched.
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    // Each case connects a device of its own, so the form of the previous case is closed first.
    closeForms();
  }
}

TEST_F(PidLoop, ChoosingOverrideControlTakesTheOutputAnalogAndPrimaryOnlyFreesDiscrete) {
  // Starts as a primary-only loop with a discrete output, so the click on override control has an
  // output type to change.
  frmPIDLoop* f = openOlder(0x04);
  ASSERT_TRUE(f);
  f->OptionButton(9).setValue(true);
  EXPECT_TRUE(f->OptionButton(10).Value());
  EXPECT_FALSE(f->OptionButton(11).Enabled());
  EXPECT_TRUE(f->mDataChanged);
  // The warning is for a conflict that came from the device. A click resolves the conflict at once
  // by moving the output to analog, so there is nothing to warn about.
  EXPECT_FALSE(f->Label(40).Visible());
  EXPECT_EQ(f->Label(21).Caption(), QStringLiteral("Override Output :"));

  f->OptionButton(8).setValue(true);
  EXPECT_TRUE(f->OptionButton(11).Enabled());
  // Going back to primary only makes the discrete output available again but does not restore the
  // earlier choice; the user has to select it anew.
  EXPECT_FALSE(f->OptionButton(11).Value());
  EXPECT_FALSE(f->Label(21).Visible());

  f->cmdButtonClick(kButtonApply);
  // Masks the two bits the clicks touched. The byte started as 0x04, so a result of 0 shows that
  // the output type was written and that no override bit was left behind.
  EXPECT_EQ(static_cast<std::uint8_t>(value(6, 1, 1)[0]) & 0x06, 0);
}

TEST_F(PidLoop, TheComparisonListsShowAndWriteTheLetters) {
  struct Case {
    const char* toOverride;
    const char* toPrimary;
    int overrideItem;
    int primaryItem;
  };
  // Item 0 stands for "L" and item 1 for "G", in both lists. A letter that is neither, such as "X"
  // or a blank, leaves nothing selected (-1) when the form is opened.
  for (const Case& c : {Case{"L", "G", 0, 1}, Case{"G", "L", 1, 0}, Case{"X", " ", -1, -1}}) {
    frmPIDLoop* f = openOlder(0x02, c.toOverride, c.toPrimary);
    ASSERT_TRUE(f) << c.toOverride;
    EXPECT_EQ(f->ComboBox(3).ListIndex(), c.overrideItem) << c.toOverride;
    EXPECT_EQ(f->ComboBox(4).ListIndex(), c.primaryItem) << c.toPrimary;
    closeForms();
  }
  // Both letters start as "L" so that choosing item 1 is a real change in each list. With the
  // helper's default "G", the second list would already stand on item 1.
  frmPIDLoop* f = openOlder(0x02, "L", "L");
  ASSERT_TRUE(f);
  f->ComboBox(3).setListIndex(1);
  // The list passes its choice on through this text box, which receives the letter rather than the
  // "<" or ">" the user sees.
  EXPECT_EQ(f->TextBox(34).Text(), QStringLiteral("G"));
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
  f->ComboBox(4).setListIndex(1);
  f->cmdButtonClick(kButtonApply);
  EXPECT_EQ(value(6, 1, 8), QByteArray("G"));
  EXPECT_EQ(value(6, 1, 13), QByteArray("G"));
  // A re-read that brings a letter neither list knows leaves the lists as they are.
  setValue(6, 1, 8, QByteArray("?"));
  // Here the lists already show something, so the unknown letter leaves the selection at 1, unlike
  // the -1 after a first read. Apply must stay disabled as well: a re-read is no edit.
  f->cmdButtonClick(kButtonUpdate);
  EXPECT_EQ(f->ComboBox(3).ListIndex(), 1);
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
}

TEST_F(PidLoop, TheLoopPeriodsTakeOnlyUnsignedDecimals) {
  frmPIDLoop* f = openOlder(0x02);
  ASSERT_TRUE(f);
  for (int box : {8, 26, 33}) {
    // Gives the box a number first, so that the refused keys are refused as part of an ordinary
    // value.
    f->TextBox(box).setText(QStringLiteral("1"));
    for (int key : {'-', 'E', 'e'}) {
      // The handler takes the key by reference and sets it to 0 to swallow it. The copy keeps the
      // original key for the failure message.
      int k = key;
      f->TextBox(box).raiseKeyPress(k);
      EXPECT_EQ(k, 0) << box << " " << char(key);
    }
    int digit = '5';
    // The counterpart to the refused keys: a digit has to come through unchanged, or a handler
    // that swallowed everything would pass.
    f->TextBox(box).raiseKeyPress(digit);
    EXPECT_EQ(digit, '5') << box;
  }
}

// --- the pickers -------------------------------------------------------------------------

TEST_F(PidLoop, EachPickerOffersItsListAndFillsItsBox) {
  struct Case {
    int modeByte;
    int button;
    int list;
    int target;
  };
  // One selector serves all cases; its record and its answer are set again for each form.
  ScriptedTlpSelector selector;
  // The same button can lead to a different list or box. Button 102 offers list 32 for an analog
  // output and 33 for a discrete one. Button 105 fills the close point, box 24, with mode byte
  // 0x04, but the override output, box 38, with 0x02.
  for (const Case& c : {Case{0x00, 101, 31, 6}, Case{0x00, 102, 32, 7}, Case{0x04, 102, 33, 7},
                        Case{0x04, 105, 33, 24}, Case{0x02, 105, 32, 38}, Case{0x02, 103, 31, 17},
                        Case{0x02, 104, 31, 23}, Case{0x02, 106, 31, 25}}) {
    SCOPED_TRACE(testing::Message() << c.modeByte << " button " << c.button);
    frmPIDLoop* f = openOlder(c.modeByte);
    ASSERT_TRUE(f);
    selector.lists.clear();
    selector.answer = QStringLiteral("SFT 2, DATVAL2");
    f->cmdButtonClick(c.button);
    ASSERT_EQ(selector.lists.size(), 1u);
    EXPECT_EQ(selector.lists[0], c.list);
    // The answer differs from the text of the point stored by openOlder, so the box can show it
    // only if the pick arrived.
    EXPECT_EQ(f->TextBox(c.target).Text(), selector.answer);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    EXPECT_TRUE(f->isVisible()) << "a picker keeps the form open";
    closeForms();
  }
}

TEST_F(PidLoop, APickedClosePointIsWrittenThoughTwoBoxesShowItsParameter) {
  ScriptedTlpSelector selector;
  frmPIDLoop* f = openOlder(0x04);
  ASSERT_TRUE(f);
  selector.answer = QStringLiteral("SPT 1, DATVAL2");
  // With a discrete output, button 105 picks the close point. Boxes 24 and 17 both stand for
  // parameter 7, so the pick has to reach both; a box left with the old text could otherwise bring
  // the old value into the write.
  f->cmdButtonClick(105);
  EXPECT_EQ(f->TextBox(24).Text(), selector.answer);
  EXPECT_EQ(f->TextBox(17).Text(), selector.answer);
  f->cmdButtonClick(kButtonApply);
  // No message may appear: the two boxes agree, so the write has no conflict to report.
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QString());
  // The stored parameter moves from 2 to 3, which proves a write, since openOlder had put tlp(17,
  // 0, 2) there.
  EXPECT_EQ(value(6, 1, 7), tlp(17, 0, 3));
}

TEST_F(PidLoop, AReadOnly960FormRefusesPicksButShowsItsTrend) {
  ScriptedTlpSelector selector;
  frmPIDLoop_960* f = open960({2, 0, 0, {}}, 6, "3.30", true);
  ASSERT_TRUE(f);
  for (int b = 101; b <= 106; ++b) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  // Calls the click handler directly, past the disabled button, so the refusal has to come from
  // the handler. A form relying on the button state alone would ask the selector here.
  f->cmdButtonClick(101);
  EXPECT_TRUE(selector.lists.empty()) << "the form itself refuses the pick";
  for (int o : {0, 2, 3}) EXPECT_FALSE(f->OptionButton(o).Enabled()) << o;
  // The trend only reads, so it stays available on a read-only form.
  EXPECT_TRUE(f->cmdButton(frmPIDLoop_960::kButtonTrend).Enabled());
  f->cmdButtonClick(frmPIDLoop_960::kButtonTrend);
  EXPECT_TRUE(f->trendShown());
  EXPECT_TRUE(f->cmdButton(frmPIDLoop_960::kButtonPause).Enabled());
  // Marks the primary loop as the one in control. A loop whose status is Disabled plots nothing,
  // and the count below would stay 0.
  setValue(110, 1, 36, intBytes(1, 1));
  // The first sample is due one second after Show Trend; the extra 50 ms keep the check clear of
  // the exact moment.
  runFor(1050);
  EXPECT_EQ(f->trendChart().count(1), 1);
  // Covers the whole test: neither the refused pick nor the sampling may have sent a write.
  EXPECT_FALSE(wroteSomething());
}

TEST_F(PidLoop, The520PickersOfferTheirListsAndAnUnchangedPickChangesNothing) {
  struct Case {
    int modeByte;
    int button;
    int list;
  };
  ScriptedTlpSelector selector;
  // Buttons 101 and 102 ask for an input from list 19. The output buttons depend on the 0x04 bit:
  // 103 offers list 20 without it and 21 with it.
  for (const Case& c : {Case{0x00, 101, 19}, Case{0x02, 102, 19}, Case{0x00, 103, 20}, Case{0x04, 103, 21},
                        Case{0x04, 104, 21}}) {
    frmPIDLoop_520* f = open520(c.modeByte);
    ASSERT_TRUE(f);
    selector.lists.clear();
    selector.answer = QString();  // the box's own text comes back
    f->cmdButtonClick(c.button);
    ASSERT_EQ(selector.lists.size(), 1u) << c.button;
    EXPECT_EQ(selector.lists[0], c.list) << c.button;
    // Getting the same text back is no change, so neither Apply nor the change flag may react,
    // although the picker was opened and answered.
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled()) << c.button;
    EXPECT_FALSE(f->mDataChanged) << c.button;
    closeForms();
  }
}

// --- the Tuning panel ---------------------------------------------------------------

TEST_F(PidLoop, TheTuningPanelStaysWithinTheScreen) {
  struct Case {
    bool showing;
    int left, width, delta, screen;
    int expectLeft, expectWidth;
  };
  // Half of the added width goes to each side, then the result is pushed back onto the screen. In
  // the second case 1000 - 100 = 900, but 900 + 600 passes 1400, so the left edge becomes 800. In
  // the third, 50 - 100 is negative and becomes 0.
  for (const Case& c : {Case{true, 300, 400, 200, 1400, 200, 600},   // widens about its middle
                        Case{true, 1000, 400, 200, 1400, 800, 600},  // ends at the right edge
                        Case{true, 50, 400, 200, 1400, 0, 600},      // starts at the left edge
                        Case{true, 0, 1300, 300, 1400, 0, 1600},     // wider than the screen: from 0
                        Case{false, 200, 600, 200, 1400, 300, 400}}) {
    // Called without a form, so the arithmetic is checked with fixed screen widths, whatever
    // screen the test runs on.
    const TuningPlacement p = tuningPlacement(c.showing, c.left, c.width, c.delta, c.screen);
    EXPECT_EQ(p.left, c.expectLeft) << c.left << " " << c.width;
    EXPECT_EQ(p.width, c.expectWidth) << c.left << " " << c.width;
  }

  frmPIDLoop* f = openOlder(0x02);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->tuningShown());
  EXPECT_EQ(f->cmdButton(107).Caption(), QStringLiteral("&Tuning >>"));
  const int screenWidth = f->screen()->availableGeometry().width();
  // Puts the form against the right edge, so that widening it about its middle would run off the
  // screen and the correction has to act.
  f->move(screenWidth - f->width(), f->y());
  const int narrow = f->width();
  f->cmdButtonClick(107);
  EXPECT_TRUE(f->tuningShown());
  EXPECT_EQ(f->cmdButton(107).Caption(), QStringLiteral("<< Tuning"));
  EXPECT_GT(f->width(), narrow);
  EXPECT_GE(f->x(), 0);
  // The widened form ends at the screen's edge (or starts at 0 when it is wider than the screen).
  if (f->width() <= screenWidth) EXPECT_EQ(f->x() + f->width(), screenWidth);
  else EXPECT_EQ(f->x(), 0);
  EXPECT_TRUE(f->isVisible());
  // The panel survives a re-read.
  f->cmdButtonClick(kButtonUpdate);
  // The re-read fills the form anew and must not fall back to the narrow layout the form opens
  // with.
  EXPECT_TRUE(f->tuningShown());
  f->cmdButtonClick(107);
  EXPECT_FALSE(f->tuningShown());
  EXPECT_EQ(f->cmdButton(107).Caption(), QStringLiteral("Tuning >>"));
}

// --- frmPIDLoop_520 ------------------------------------------------------------------

TEST_F(PidLoop, The520LoopStatusText) {
  struct Case {
    const char* number;
    const char* text;
  };
  for (const Case& c : {Case{"0", "Disabled"}, Case{"1", "Primary"}, Case{"2", "Override"}, Case{"2.5", "??"},
                        Case{"7", "??"}, Case{"", "Disabled"}, Case{"abc", "Disabled"}})
    EXPECT_EQ(frmPIDLoop_520::loopStatusText(QString::fromLatin1(c.number)), QString::fromLatin1(c.text)) << c.number;

  // Checks the same decoding through the form: status 2 on the device has to arrive as text in the
  // status box.
  frmPIDLoop_520* f = open520(0x03, 2);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("Override"));
  EXPECT_EQ(f->cmdButton(kButtonApply).Caption(), QStringLiteral("  &Apply"));
}

TEST_F(PidLoop, The520FormShowsItsRowsAndLocksBySelection) {
  struct Case {
    int modeByte;
    bool overrideShown;
    bool closeRow;
    const char* firstOutput;
    bool setpointLocked;
    bool outputLocked;
  };
  // Tracking locks the setpoint only in Manual: 0x40 locks it and 0x41 does not. The output is
  // locked in Auto, as in 0x41 and 0x03, whatever the other bits are.
  for (const Case& c : {
           Case{0x00, false, false, "Output Point :", false, false},           // Manual, no tracking
           Case{0x40, false, false, "Output Point :", true, false},            // Manual with tracking
           Case{0x41, false, false, "Output Point :", false, true},            // Auto with tracking
           Case{0x06, true, true, "DO Open Point :", false, false},            // override with a discrete output
           Case{0x03, true, false, "Output Point :", false, true},
       }) {
    SCOPED_TRACE(c.modeByte);
    frmPIDLoop_520* f = open520(c.modeByte);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Frame(7).Visible(), c.overrideShown);
    EXPECT_EQ(f->Frame(9).Visible(), c.overrideShown);
    for (int i = 19; i <= 24; ++i) EXPECT_EQ(f->TextBox(i).Visible(), c.overrideShown) << i;
    // The primary loop's frame stays visible in each case; only the override parts come and go.
    EXPECT_TRUE(f->Frame(6).Visible());
    EXPECT_EQ(f->Label(18).Visible(), c.closeRow);
    EXPECT_EQ(f->TextBox(7).Visible(), c.closeRow);
    EXPECT_EQ(f->Label(7).Caption(), QString::fromLatin1(c.firstOutput));
    EXPECT_EQ(displayOnly(f->TextBox(8)), c.setpointLocked);
    EXPECT_EQ(displayOnly(f->TextBox(12)), c.outputLocked);
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    closeForms();
  }

  // Clicks: Manual with tracking locks the setpoint and frees the output; Auto the other way.
  frmPIDLoop_520* f = open520(0x01);
  ASSERT_TRUE(f);
  f->OptionButton(3).setValue(true);  // tracking enabled
  f->OptionButton(0).setValue(true);  // Manual
  EXPECT_TRUE(displayOnly(f->TextBox(8)));
  EXPECT_FALSE(displayOnly(f->TextBox(12)));
  f->OptionButton(1).setValue(true);  // Auto
  EXPECT_FALSE(displayOnly(f->TextBox(8)));
  EXPECT_TRUE(displayOnly(f->TextBox(12)));
  f->OptionButton(9).setValue(true);  // Discrete
  EXPECT_TRUE(f->TextBox(7).Visible());
  EXPECT_TRUE(f->mDataChanged);
}

// --- frmPIDLoop_960: layout by device ------------------------------------------------------

TEST_F(PidLoop, TheDigitalValveAndThresholdRowsFollowTheDeviceTypeAndVersion) {
  struct Case {
    qint16 kivType;
    const char* version;
    bool valve;
    bool threshold;  // with Override Control
  };
  // The versions stand on both sides of each limit. Device type 6 gets the threshold from 2.02 and
  // the valve from 3.01, so 2.01 and 3.00 must still lack them. Type 11 has the valve at 1.10 but
  // not at 1.00, and type 15 has both at 1.00.
  for (const Case& c : {Case{6, "2.01", false, false}, Case{6, "2.02", false, true}, Case{6, "3.00", false, true},
                        Case{6, "3.01", true, true}, Case{11, "1.00", false, true}, Case{11, "1.10", true, true},
                        Case{15, "1.00", true, true}}) {
    SCOPED_TRACE(testing::Message() << c.kivType << " " << c.version);
    // Control type 1 is needed here: the threshold belongs to override control and would be hidden
    // on any version otherwise.
    frmPIDLoop_960* f = open960({2, 1, 0, {}}, c.kivType, c.version);
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->digitalValveSupported(), c.valve);
    EXPECT_EQ(f->OptionButton(15).Visible(), c.valve);
    EXPECT_EQ(f->TextBox(59).Visible(), c.valve);
    EXPECT_EQ(f->TextBox(58).Visible(), c.valve);
    EXPECT_EQ(f->TextBox(57).Visible(), c.threshold);
    EXPECT_EQ(f->Label(38).Visible(), c.threshold);
    // Device support alone does not show the threshold; without override control the row goes even
    // where the version allows it.
    f->OptionButton(8).setValue(true);  // Primary Only: no threshold anywhere
    EXPECT_FALSE(f->TextBox(57).Visible());
    closeForms();
  }
}

TEST_F(PidLoop, The960OutputRowsFollowTheDeviceType) {
  struct Case {
    int deviceType;
    const char* first;
    bool second;
    const char* secondCaption;
    int firstBox;
    int secondBox;
    bool gainLocked;
    const char* algorithm;
  };
  // Each output type has boxes of its own instead of sharing one pair, so a change of type
  // switches boxes as well as captions. A secondBox of -1 matches no box and means there is no
  // second row.
  for (const Case& c : {Case{0, "Output Point :", false, "", 8, -1, false, "Standard"},
                        Case{1, "DO Open Point :", true, "DO Close Point :", 35, 9, false, "Standard"},
                        Case{2, "Upstream Point :", true, "Downstream Point :", 60, 61, true, "Digital"}}) {
    SCOPED_TRACE(c.deviceType);
    frmPIDLoop_960* f = open960({2, 0, c.deviceType, {}});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Label(7).Caption(), QString::fromLatin1(c.first));
    EXPECT_EQ(f->Label(18).Visible(), c.second);
    if (c.second) { EXPECT_EQ(f->Label(18).Caption(), QString::fromLatin1(c.secondCaption)); }
    // Goes through all five output boxes, so a box left visible from another output type fails as
    // well as a missing one.
    for (int box : {8, 35, 60, 9, 61})
      EXPECT_EQ(f->TextBox(box).Visible(), box == c.firstBox || box == c.secondBox) << box;
    EXPECT_EQ(f->Frame(1).Visible(), c.deviceType == 2);
    // With a digital valve these boxes are locked, and the algorithm text changes from "Standard"
    // to "Digital" along with them.
    for (int box : {15, 24, 17, 26}) EXPECT_EQ(f->TextBox(box).Locked(), c.gainLocked) << box;
    EXPECT_EQ(f->TextBox(65).Text(), QString::fromLatin1(c.algorithm));
    closeForms();
  }
}

TEST_F(PidLoop, The960ControlTypeShowsItsColumns) {
  struct Case {
    int controlType;
    bool primary;
    bool override_;
    bool overrideType;
  };
  // Each loop has its own column. Override only (2) hides the primary column, and the frame for
  // the override type appears only when both loops run (1), since there is nothing to choose
  // between with one loop.
  for (const Case& c : {Case{0, true, false, false}, Case{1, true, true, true}, Case{2, false, true, false}}) {
    frmPIDLoop_960* f = open960({2, c.controlType, 0, {}});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Frame(6).Visible(), c.primary) << c.controlType;
    EXPECT_EQ(f->TextBox(15).Visible(), c.primary) << c.controlType;
    EXPECT_EQ(f->Frame(7).Visible(), c.override_) << c.controlType;
    EXPECT_EQ(f->TextBox(24).Visible(), c.override_) << c.controlType;
    EXPECT_EQ(f->Frame(9).Visible(), c.overrideType) << c.controlType;
    closeForms();
  }
}

// --- frmPIDLoop_960: status and mode ------------------------------------------------------

TEST_F(PidLoop, TheStatusPageDecodesEachStatus) {
  struct Case {
    int row;
    const char* value;
    const char* text;
  };
  for (const Case& c : {Case{0, "0", "Not Limited"}, Case{0, "1", "Low Output Limited"}, Case{0, "2", "??"},
                        Case{1, "1", "High Output Limited"}, Case{2, "0", "OK"}, Case{2, "1", "Questionable Data"},
                        Case{2, "2", "Invalid TLP"}, Case{2, "3", "??"}, Case{5, "1", "SP Rate Limited"},
                        Case{6, "2", "Invalid TLP"}, Case{8, "1", "High SP Limited"}, Case{7, "1", "Low SP Limited"}})
    EXPECT_EQ(frmPIDLoop_960::statusText(c.row, QString::fromLatin1(c.value)), QString::fromLatin1(c.text))
        << c.row << " " << c.value;
  // Whatever the input, some text has to come back; only for 3 is the exact text fixed, on the
  // next line.
  for (const char* v : {"3", "0.5", "x"}) EXPECT_NE(frmPIDLoop_960::loopStatusText(QString::fromLatin1(v)), QString());
  EXPECT_EQ(frmPIDLoop_960::loopStatusText(QStringLiteral("3")), QStringLiteral("??"));

  // Done step by step rather than with open960, so that the status values are on the device before
  // the form's first read.
  connect({6, QStringLiteral("3.30")}, {{110, 2}, {98, 2}});
  define960({2, 0, 0, {}});
  setValue(110, 1, 45, intBytes(2, 1));  // primary PV status: invalid TLP
  setValue(110, 1, 49, intBytes(0, 1));
  setValue(110, 1, 36, intBytes(3, 1));
  frmPIDLoop_960* f = open<frmPIDLoop_960>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("??"));
  EXPECT_EQ(f->TextBox(42).Text(), QStringLiteral("Invalid TLP"));
  // A bad status is set off in red, while a good one keeps the grey of a display box.
  EXPECT_EQ(f->TextBox(42).BackColor(), ui::kColorRed);
  EXPECT_EQ(f->TextBox(50).Text(), QStringLiteral("OK"));
  EXPECT_EQ(f->TextBox(50).BackColor(), ui::kColorButtonFace);
}

TEST_F(PidLoop, TheModeCheckRefusesTheRunningModesWhileANeededDefinitionIsUndefined) {
  struct Case {
    int deviceType;
    int controlType;
    int mode;  // 0 Disabled, 1 Manual, 2 Auto, 3 Remote SP
    std::vector<int> undefined;
    bool readOnly;
    bool refused;          // the running modes disabled, with the warning
    bool remoteSpEnabled;  // when not refused
  };
  // The definitions a loop needs depend on its output type and on which loops run. The pairs show
  // this: 38 missing refuses an analog loop but not a discrete one, and 23 missing refuses
  // override control but not a primary-only loop. A missing setpoint input (10) costs only Remote
  // SP, not Manual or Auto.
  const Case cases[] = {
      {0, 0, 2, {}, false, false, true},
      {0, 0, 2, {38}, false, true, false},        // analog output point
      {0, 0, 2, {23}, false, false, true},        // an override input a primary-only loop does not need
      {0, 1, 1, {23}, false, true, false},        // override control needs it
      {0, 2, 2, {8}, false, false, true},         // override only needs no primary PV...
      {0, 0, 2, {10}, false, false, false},       // a local setpoint: no Remote SP
      {0, 0, 3, {10}, false, false, false},       // ...also while Remote SP is the mode (Local is defined)
      {0, 1, 3, {25}, false, false, true},        // Remote SP needs the override setpoint input: Local will do
      {1, 0, 2, {40}, false, true, false},        // discrete close point
      {1, 0, 2, {38}, false, false, true},        // a discrete loop needs no analog output
      {2, 2, 1, {56}, false, true, false},        // valve downstream point
      {0, 0, 2, {}, true, true, false},           // read-only: nothing is enabled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "device type " << c.deviceType << " control " << c.controlType << " mode "
                                    << c.mode << (c.readOnly ? " read-only" : ""));
    frmPIDLoop_960* f = open960({c.mode, c.controlType, c.deviceType, c.undefined}, 6, "3.30", c.readOnly);
    ASSERT_TRUE(f);
    // Translates a mode number into its option button: Disabled is button 1, Manual 2, Auto 3 and
    // Remote SP 0. Mode 2, for example, has to find button 3 selected.
    const int modeButton[] = {1, 2, 3, 0};
    // A read never changes the mode.
    EXPECT_TRUE(f->OptionButton(modeButton[c.mode]).Value());
    EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
    EXPECT_EQ(f->OptionButton(3).Enabled(), !c.refused);
    EXPECT_EQ(f->OptionButton(2).Enabled(), !c.refused);
    if (!c.refused) EXPECT_EQ(f->OptionButton(0).Enabled(), c.remoteSpEnabled);
    else EXPECT_FALSE(f->OptionButton(0).Enabled());
    // The read-only case has all its definitions, so its modes are disabled without a warning. The
    // warning is about undefined definitions, not about write access.
    EXPECT_EQ(f->Label(39).Visible(), c.refused && !c.readOnly);
    closeForms();
  }
}

// Activated again, the form checks the mode once more: a definition that
// became undefined meanwhile refuses the running modes, with the warning,
// without changing the mode; read-only, activation enables nothing.
TEST_F(PidLoop, ActivationChecksTheModeAgain) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    frmPIDLoop_960* f = open960({2, 0, 0, {}}, 6, "3.30", readOnly);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->OptionButton(3).Enabled(), !readOnly);
    // Changes the box only, not the device, so the refusal that follows has to come from a check
    // of the form's own text.
    f->TextBox(8).setText(QStringLiteral("undefined"));  // the analog output point
    QEvent activate(QEvent::WindowActivate);
    // Sends the event straight to the form, so the test does not depend on the window system
    // really activating a window.
    QCoreApplication::sendEvent(f, &activate);
    EXPECT_FALSE(f->OptionButton(3).Enabled());
    EXPECT_FALSE(f->OptionButton(2).Enabled());
    EXPECT_TRUE(f->OptionButton(3).Value()) << "activation never changes the mode";
    EXPECT_TRUE(f->Label(39).Visible()) << "the warning names the undefined definition";
    closeForms();
  }
}

TEST_F(PidLoop, ADefinitionThatReadsZeroZeroZeroCountsAsUndefined) {
  struct Case {
    int box;
    const char* text;
    bool refused;
    bool remoteSp;
  };
  // The comparison goes by the text: "0, 0, 0" with its blanks is undefined, "0,0,0" without them
  // is not. Box 8 is the output point and refuses the running modes. Box 4 is the setpoint input,
  // where an undefined text or "Local" in any case only rules out Remote SP.
  for (const Case& c : {Case{8, "0, 0, 0", true, false}, Case{8, "undefined", true, false},
                        Case{8, "0,0,0", false, true}, Case{4, "0, 0, 0", false, false}, Case{4, "LOCAL", false, false},
                        Case{4, "local", false, false}}) {
    frmPIDLoop_960* f = open960({2, 0, 0, {}});
    ASSERT_TRUE(f);
    f->TextBox(c.box).setText(QString::fromLatin1(c.text));
    // Runs the check directly after setting the text, without a click, a pick or an activation in
    // between.
    f->CheckMode(false);
    EXPECT_EQ(f->OptionButton(3).Enabled(), !c.refused) << c.box << " " << c.text;
    EXPECT_EQ(f->OptionButton(0).Enabled(), c.remoteSp) << c.box << " " << c.text;
    EXPECT_TRUE(f->OptionButton(3).Value()) << "a check of its own never changes the mode";
    closeForms();
  }
}

TEST_F(PidLoop, TheUsersOwnEditStopsALoopWithAnUndefinedDefinitionAndApplyOfAnotherFieldDoesNot) {
  ScriptedTlpSelector selector;
  // Auto on the device, but with the analog output point undefined: the form opens with its mode
  // refused and still selected.
  frmPIDLoop_960* f = open960({2, 0, 0, {38}});
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->OptionButton(3).Value());
  EXPECT_TRUE(f->Label(39).Visible());
  // Another field's Apply writes the mode as the device holds it.
  f->TextBox(15).setText(QStringLiteral("2.5"));
  f->cmdButtonClick(kButtonApply);
  // The loop must go on running as before. Had the check moved the form to Disabled, changing one
  // tuning value would have stopped the loop.
  EXPECT_EQ(value(110, 1, 1), intBytes(2, 1));
  EXPECT_FLOAT_EQ(floatOf(value(110, 1, 15)), 2.5f);

  // A pick that leaves the output undefined is the user's edit: the loop is disabled.
  selector.answer = QStringLiteral("Undefined");
  f->cmdButtonClick(105);
  ASSERT_EQ(selector.lists.size(), 1u);
  EXPECT_EQ(selector.lists[0], 2);
  // Button 1 is Disabled. After the user's own pick the form does change the mode, and it marks
  // the data as changed so that Apply can write it.
  EXPECT_TRUE(f->OptionButton(1).Value());
  EXPECT_FALSE(f->OptionButton(3).Enabled());
  EXPECT_TRUE(f->mDataChanged);
}

TEST_F(PidLoop, The960PickersOfferTheirLists) {
  struct Case {
    qint16 kivType;
    const char* version;
    int deviceType;
    int button;
    int list;
    int target;
  };
  ScriptedTlpSelector selector;
  // Buttons 101 to 104 pick inputs from list 1 into boxes 4 to 7. Buttons 105 and 106 follow the
  // output type: list 2 for analog, 3 for discrete, 40 for a valve. On device type 11 the valve
  // list also depends on the version, 38 at 1.10 and 40 at 1.13.
  for (const Case& c : {Case{6, "3.30", 0, 101, 1, 4}, Case{6, "3.30", 0, 102, 1, 5}, Case{6, "3.30", 0, 103, 1, 6},
                        Case{6, "3.30", 0, 104, 1, 7}, Case{6, "3.30", 0, 105, 2, 8}, Case{6, "3.30", 1, 105, 3, 35},
                        Case{6, "3.30", 1, 106, 3, 9}, Case{6, "3.30", 2, 105, 40, 60}, Case{6, "3.30", 2, 106, 40, 61},
                        Case{11, "1.10", 2, 105, 38, 60}, Case{11, "1.13", 2, 106, 40, 61},
                        Case{15, "1.20", 2, 105, 40, 60}}) {
    SCOPED_TRACE(testing::Message() << c.kivType << " " << c.version << " device type " << c.deviceType << " button "
                                    << c.button);
    // Opened with control type 1, so that the pickers of both the primary and the override loop
    // belong to the layout.
    frmPIDLoop_960* f = open960({1, 1, c.deviceType, {}}, c.kivType, c.version);
    ASSERT_TRUE(f);
    selector.lists.clear();
    selector.answer = QStringLiteral("SFP 2, FLOVAL2");
    f->cmdButtonClick(c.button);
    ASSERT_EQ(selector.lists.size(), 1u);
    EXPECT_EQ(selector.lists[0], c.list);
    EXPECT_EQ(f->TextBox(c.target).Text(), selector.answer);
    EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
    closeForms();
  }
}

TEST_F(PidLoop, TheSetpointsLockWithRemoteSpAfterAReadAndAClick) {
  // Opens in Remote SP with both loops running, so both setpoints, boxes 10 and 12, have to be
  // locked by the read alone, before any click.
  frmPIDLoop_960* f = open960({3, 1, 0, {}});
  ASSERT_TRUE(f);
  EXPECT_TRUE(displayOnly(f->TextBox(10)));
  EXPECT_TRUE(displayOnly(f->TextBox(12)));
  f->OptionButton(3).setValue(true);  // Auto
  EXPECT_FALSE(displayOnly(f->TextBox(10)));
  EXPECT_FALSE(displayOnly(f->TextBox(12)));
  EXPECT_TRUE(displayOnly(f->TextBox(14))) << "the output value is the loop's in Auto";
  f->OptionButton(2).setValue(true);  // Manual
  // Only Manual leaves the output value, box 14, to the user.
  EXPECT_FALSE(displayOnly(f->TextBox(14)));
  f->OptionButton(0).setValue(true);  // Remote SP
  EXPECT_TRUE(displayOnly(f->TextBox(10)));
  EXPECT_TRUE(displayOnly(f->TextBox(12)));
}

TEST_F(PidLoop, TheManualOutputMustLieWithinTheLimits) {
  struct Case {
    const char* low;
    const char* high;
    const char* value;
    bool kept;  // the focus stays in the box
    const char* message;
  };
  // Both limits are allowed values: 0 and 100 pass, -5 and 100.5 do not. Text that is no number is
  // refused with the same message, and the limits are printed as short as they are, 20.5 and not
  // 20.5000.
  for (const Case& c : {Case{"0", "100", "-5", true, "Manual output value must be between 0 and 100"},
                        Case{"0", "100", "100.5", true, "Manual output value must be between 0 and 100"},
                        Case{"0", "100", "100", false, ""}, Case{"0", "100", "0", false, ""},
                        Case{"10", "20.5", "abc", true, "Manual output value must be between 10 and 20.5"},
                        // Limits the wrong way round: said so, and the user may leave to mend them.
                        Case{"100", "0", "50", false, "Output low limit 100 lies above output high limit 0"}}) {
    SCOPED_TRACE(c.value);
    frmPIDLoop_960* f = open960({1, 0, 0, {}});
    ASSERT_TRUE(f);
    f->TextBox(33).setText(QString::fromLatin1(c.low));
    f->TextBox(34).setText(QString::fromLatin1(c.high));
    f->TextBox(14).setText(QString::fromLatin1(c.value));
    // Drops whatever setting the boxes may have produced, so that only the validation's own
    // message is compared.
    messages->clear();
    bool cancel = false;
    // Calls the validation directly; cancel coming back true is what holds the focus in the box.
    f->TextBox(14).Validate(cancel);
    EXPECT_EQ(cancel, c.kept);
    if (*c.message) EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
    else EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    closeForms();
  }
}

// Leaving the box holds the manual output to the output limits alone, never
// to the engine's range of its parameter.
TEST_F(PidLoop, LeavingTheManualOutputChecksTheOutputLimitsOnly) {
  // An engine range that would refuse what the limits allow shows which rule ran.
  gcnKivDB().execute(QStringLiteral("INSERT INTO tRange (RangeCheckID, LowType, LowLimit, HighType, HighLimit) "
                                    "VALUES (99001, 1, 0, 1, 10)"));
  gcnKivDB().execute(QStringLiteral("UPDATE tParameters SET RangeCheckID = 99001 WHERE PointType = 110 AND "
                                    "Parameter = 37"));
  frmPIDLoop_960* f = open960({1, 0, 0, {}});  // Manual: the box is open to the user
  ASSERT_TRUE(f);
  // Focus changes need an active window, and the pending events have to be handled before the box
  // can really gain and lose the focus.
  f->activateWindow();
  QCoreApplication::processEvents();
  f->TextBox(33).setText(QStringLiteral("0"));
  f->TextBox(34).setText(QStringLiteral("100"));
  // 60 has to let the focus go without a message, and 120 has to keep it with the limits' message.
  for (const auto& [text, kept] : {std::pair{"60", false}, std::pair{"120", true}}) {
    SCOPED_TRACE(text);
    ui::TextBox& box = f->TextBox(14);
    box.SetFocus();
    box.setText(QString::fromLatin1(text));
    messages->clear();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // A real Tab key drives the focus out of the box, so this covers the whole path a user takes
    // and not just the validation routine.
    QCoreApplication::sendEvent(box.widget(), &tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(box.widget()->hasFocus(), kept);
    EXPECT_EQ(messages->texts().join(QLatin1Char('|')),
              kept ? QStringLiteral("Manual output value must be between 0 and 100") : QString());
  }
}

// --- on a configuration file ---------------------------------------------------------------

TEST_F(PidLoop, The960FormWorksOnAConfigurationFile) {
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  // Declares one loop in the file, to match the single point written below.
  b.configByte(cfgtest::flagshipCountIndex(110), 1);
  // The index is the parameter number, so the 58 entries stand for parameters 0 to 57.
  std::vector<QString> values(58, QStringLiteral("0"));
  values[0] = QStringLiteral("FILE LOOP");
  values[1] = QStringLiteral("2");  // Auto
  // The same nine definitions that define960 writes on a device, here all undefined and in the
  // file's text form.
  for (int p : {8, 10, 23, 25, 38, 39, 40, 55, 56}) values[static_cast<size_t>(p)] = QStringLiteral("0, 0, 0");
  values[15] = QStringLiteral("1.5");
  b.point(110, 1, values);
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("loops.960")));
  {
    cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
    ASSERT_TRUE(file.view);
    auto* f = new frmPIDLoop_960();
    // The view has to be set before ShowTheForm, since that is where the form gets its data from.
    f->mParentView = file.view;
    forms.emplace_back(f);
    // This reference turns false once the form is gone, which is how the test sees below that OK
    // closed it. The bare pointer must not be used after that.
    ui::FormRef<PointForm> ref(f);
    f->ShowTheForm(1, 0);
    ASSERT_TRUE(ref && f->isVisible()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->tagBox().Text(), QStringLiteral("FILE LOOP"));
    // The file's undefined definitions: the mode as the file holds it, the running modes refused.
    EXPECT_TRUE(f->OptionButton(3).Value());
    EXPECT_FALSE(f->OptionButton(3).Enabled());
    EXPECT_TRUE(f->Label(39).Visible());
    f->TextBox(15).setText(QStringLiteral("2.75"));
    // The answer has to be waiting before the button is pressed, because the question comes up
    // while the press is being handled.
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(*f, kButtonOK);
    EXPECT_FALSE(ref);
    closeForms();
    // Releases the first view before the file is opened again, so that the values checked below
    // come from the file and not from a view still holding them.
    releaseView(file.view);
  }
  cfgtest::OpenedFile again = cfgtest::openFileView(path, true);
  ASSERT_TRUE(again.view);
  TLP_List rows{{110, 1, 15, {}}, {110, 1, 1, {}}};
  ASSERT_EQ(again.view->Config()->GetParameterValues(rows), 0);
  // 2.75 has an exact binary form, so the comparison needs no tolerance after the way through text
  // and file.
  EXPECT_DOUBLE_EQ(rows[0].Value.toDouble(), 2.75);
  EXPECT_EQ(rows[1].Value.trimmed(), QStringLiteral("2")) << "the mode stays as the file held it";
  releaseView(again.view);
}

// --- the trend ---------------------------------------------------------------------------------

class PidTrend : public PidLoop {
 protected:
  // Opens a form on two running loops, both with override control, so a test can move control to
  // the override loop or switch points. The period is in seconds. The setpoints, PVs and output
  // all have different values, so a curve fed from the wrong parameter shows up.
  frmPIDLoop_960* openRunning(float period = 1) {
    connect({6, QStringLiteral("3.30")}, {{110, 2}, {98, 2}});
    setValue(110, 1, 0, textBytes("LOOP ONE"));
    setValue(110, 2, 0, textBytes("LOOP TWO"));
    define960({2, 1, 0, {}});
    // The second loop gets the same values; only its name tells it apart, so a test on a point
    // change looks at the header and the request.
    define960({2, 1, 0, {}}, 2);
    for (qint16 point : {1, 2}) {
      setValue(110, point, 36, intBytes(1, 1));
      setValue(110, point, 2, floatBytes(period));
      setValue(110, point, 11, floatBytes(50));
      setValue(110, point, 9, floatBytes(48.5f));
      setValue(110, point, 26, floatBytes(30));
      setValue(110, point, 24, floatBytes(31.25f));
      setValue(110, point, 37, floatBytes(12.5f));
    }
    return open<frmPIDLoop_960>();
  }
  // Counts the first plot, which holds the setpoint and the PV; the output is in the second plot.
  static int samples(frmPIDLoop_960& f) { return f.trendChart().count(1); }
  // The data of a request frame, and whether it is the trend's request: seven parameters of point type 110.
  static QByteArray dataOf(const QByteArray& frame) {
    // Leaves out the header before the data and the two bytes that end the frame.
    return frame.mid(frame::kPosData, frame.size() - frame::kPosData - 2);
  }
  // Recognises the request by its shape: one count byte and seven definitions of three bytes make
  // 22 bytes, the first definition being parameter 36 of point type 110. Byte 2, the point, is
  // left out, so a request for either loop matches.
  static bool isTrendRequest(const QByteArray& frame) {
    const QByteArray d = dataOf(frame);
    return d.size() == 1 + 3 * 7 && d[0] == 7 && static_cast<std::uint8_t>(d[1]) == 110 &&
           static_cast<std::uint8_t>(d[3]) == 36;
  }
};

TEST_F(PidTrend, ShowTrendSamplesAfterOneSecondThenAtTheLoopPeriod) {
  frmPIDLoop_960* f = openRunning(0.5f);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->trendShown());
  EXPECT_EQ(f->cmdButton(107).Caption(), QStringLiteral("&Show Trend"));
  EXPECT_FALSE(f->cmdButton(108).Visible());
  // Taken before the trend opens, to check later that hiding it restores this exact size.
  const QSize shortForm = f->size();
  f->cmdButtonClick(107);
  EXPECT_TRUE(f->trendShown());
  EXPECT_GT(f->height(), shortForm.height()) << "the strip below the buttons";
  // The strip lies below the button row, as wide as the form's rows.
  const QRect strip(f->trendChart().mapTo(f, QPoint(0, 0)), f->trendChart().size());
  EXPECT_GT(strip.top(), f->cmdButton(107).widget()->mapTo(f, QPoint(0, 0)).y()) << "below the buttons";
  EXPECT_LE(f->width(), shortForm.width() + 2) << "no wider than the form";
  EXPECT_EQ(f->cmdButton(107).Caption(), QStringLiteral("&Hide Trend"));
  EXPECT_EQ(f->cmdButton(108).Caption(), QStringLiteral("Pause"));
  EXPECT_TRUE(f->cmdButton(108).Visible());
  // The axis covers its full 240 samples from the start instead of growing with the data.
  EXPECT_EQ(f->trendChart().xMin(), 1);
  EXPECT_EQ(f->trendChart().xMax(), 240);
  // A plot tall enough to read, its three lines told apart on the plot's white.
  QCoreApplication::processEvents();
  EXPECT_GE(f->trendChart().chart()->plotArea().height(), 80);
  QList<QColor> lines;
  for (QAbstractSeries* series : f->trendChart().chart()->series())
    if (auto* line = qobject_cast<QLineSeries*>(series)) lines << line->pen().color();
  ASSERT_EQ(lines.size(), 3);
  for (int i = 0; i < lines.size(); ++i) {
    EXPECT_LT(lines[i].lightnessF(), 0.45) << "line " << i << " on white";
    // Compares each pair of the three lines by hue, since two lines that differ only in brightness
    // would be hard to tell apart.
    for (int j = i + 1; j < lines.size(); ++j) EXPECT_NE(lines[i].hue(), lines[j].hue()) << i << " " << j;
  }

  // The first sample comes after one second whatever the loop period, so even at half a second
  // nothing may be there after 900 ms.
  runFor(900);
  EXPECT_EQ(samples(*f), 0);
  runFor(200);
  ASSERT_EQ(samples(*f), 1);
  EXPECT_EQ(f->trendChart().header(), QStringLiteral("LOOP ONE - Primary Loop"));
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 1, 1)), 50);
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 2, 1)), 48.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(2, 1, 1)), 12.5f);
  // From the first sample on, the timer runs at the loop period: 0.5 s gives 500 ms.
  EXPECT_EQ(f->chartTimer().interval(), 500);
  // The clock now goes from 1100 to 2100 ms, past the samples due at 1500 and 2000, so the count
  // rises from one to three.
  runFor(1000);
  EXPECT_EQ(samples(*f), 3);

  // The override loop in control: its setpoint and PV, the samples so far kept.
  setValue(110, 1, 36, intBytes(2, 1));
  runFor(500);
  ASSERT_EQ(samples(*f), 4);
  EXPECT_EQ(f->trendChart().header(), QStringLiteral("LOOP ONE - Override Loop"));
  // The override values start at sample 4, in the same lines as the primary values before it.
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 1, 4)), 30);
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 2, 4)), 31.25f);

  // Pause keeps the samples and takes no more; Continue goes on.
  f->cmdButtonClick(108);
  EXPECT_EQ(f->cmdButton(108).Caption(), QStringLiteral("Continue"));
  EXPECT_FALSE(f->trendRunning());
  // Four samples would fall due in this time at half a second each; the count has to stay where it
  // was.
  runFor(2000);
  EXPECT_EQ(samples(*f), 4);
  f->cmdButtonClick(108);
  EXPECT_EQ(f->cmdButton(108).Caption(), QStringLiteral("Pause"));
  // Continue waits one loop period before its first sample, so 550 ms bring exactly one.
  runFor(550);
  EXPECT_EQ(samples(*f), 5);

  // Hide, then Show again: an empty trend.
  f->cmdButtonClick(107);
  EXPECT_FALSE(f->trendShown());
  EXPECT_FALSE(f->cmdButton(108).Visible());
  EXPECT_EQ(f->size(), shortForm) << "the window gives the strip's height back";
  runFor(2000);
  f->cmdButtonClick(107);
  // The trend was hidden for two seconds and then shown again: the five old samples are gone, and
  // none was taken while it was hidden.
  EXPECT_EQ(samples(*f), 0);
  EXPECT_EQ(f->trendChart().xMin(), 1);
}

TEST_F(PidTrend, APeriodTheTimerCannotTakeKeepsAOneSecondPace) {
  // A negative period cannot be an interval, and 3.0e9 seconds is far beyond what a 32-bit count
  // of milliseconds can hold. Both keep the one-second pace the trend starts with.
  for (float period : {-2.0f, 3.0e9f}) {
    frmPIDLoop_960* f = openRunning(period);
    ASSERT_TRUE(f);
    f->cmdButtonClick(107);
    runFor(1050);
    ASSERT_EQ(samples(*f), 1) << period;
    EXPECT_EQ(f->chartTimer().interval(), 1000) << period;
    runFor(1000);
    EXPECT_EQ(samples(*f), 2) << period;
    closeForms();
  }
}

// A loop period of 0 (or one under half a millisecond) leaves the sample
// timer without an interval: the first sample is the last, Continue takes no
// more, and only a new Show Trend samples again.
TEST_F(PidTrend, APeriodOfZeroStopsSamplingAfterTheFirstSample) {
  // 0.0004 s is 0.4 ms, which rounds to an interval of 0 and so has to behave like a period of 0.
  for (float period : {0.0f, 0.0004f}) {
    SCOPED_TRACE(period);
    frmPIDLoop_960* f = openRunning(period);
    ASSERT_TRUE(f);
    testui::press(*f, 107);
    runFor(1050);
    ASSERT_EQ(samples(*f), 1);
    runFor(5000);
    EXPECT_EQ(samples(*f), 1) << "no sample after the first";
    // The two presses are Pause and Continue. Continue goes on with the loop's interval, and there
    // is none.
    testui::press(*f, 108);
    testui::press(*f, 108);
    runFor(3000);
    EXPECT_EQ(samples(*f), 1) << "Continue takes none either";
    // Hide and Show: the old sample is dropped and the one-second wait for the first sample starts
    // over, so the 1 below is a new sample.
    testui::press(*f, 107);
    testui::press(*f, 107);
    runFor(1050);
    EXPECT_EQ(samples(*f), 1) << "shown again: a new trend with its first sample";
    closeForms();
  }
}

TEST_F(PidTrend, AFullTrendMovesItsWindowAndTheNewestSampleIsTheLast) {
  frmPIDLoop_960* f = openRunning();
  ASSERT_TRUE(f);
  f->cmdButtonClick(107);
  f->cmdButtonClick(108);  // paused: the samples come from the test alone
  // Fills the trend to its capacity without the clock; since the timer is paused, the number of
  // samples is exactly the number of calls.
  for (int i = 0; i < frmPIDLoop_960::kTrendSamples; ++i) f->UpdateChartData();
  chart::TrendChart& chart = f->trendChart();
  ASSERT_EQ(samples(*f), 240);
  EXPECT_EQ(chart.xMin(), 1);
  EXPECT_EQ(chart.xOf(1, 240), 240);
  // A new output value marks the next sample, so the last slot can be told from the 240 samples of
  // 12.5 before it.
  setValue(110, 1, 37, floatBytes(77));
  f->UpdateChartData();
  // Sample 241 pushes out the oldest one: the count stays at 240 and the window moves from 1..240
  // to 2..241. Index 240 now lies at x 241 and index 1 at x 2.
  EXPECT_EQ(samples(*f), 240);
  EXPECT_EQ(chart.xMin(), 2);
  EXPECT_EQ(chart.xMax(), 241);
  EXPECT_EQ(chart.xOf(1, 240), 241);
  EXPECT_EQ(chart.xOf(2, 240), 241);
  EXPECT_FLOAT_EQ(static_cast<float>(chart.value(2, 1, 240)), 77);
  EXPECT_EQ(chart.xOf(1, 1), 2);
}

TEST_F(PidTrend, ADisabledLoopPlotsNothing) {
  frmPIDLoop_960* f = openRunning();
  ASSERT_TRUE(f);
  // Set after the form was opened and before the trend starts, so the trend has to notice the
  // status in its own read.
  setValue(110, 1, 36, intBytes(0, 1));
  f->cmdButtonClick(107);
  // Three samples fall due in this time, and each has to be read without being plotted.
  runFor(3100);
  EXPECT_EQ(samples(*f), 0);
  EXPECT_EQ(f->trendChart().header(), QStringLiteral("LOOP ONE - Disabled"));
  EXPECT_EQ(f->trendChart().xMin(), 1);
  // The timer goes on while the loop is disabled, so the status is still being read and the trend
  // has not ended.
  EXPECT_TRUE(f->trendRunning());
}

TEST_F(PidTrend, APointChangeStartsANewTrend) {
  frmPIDLoop_960* f = openRunning();
  ASSERT_TRUE(f);
  f->cmdButtonClick(107);
  runFor(2100);
  ASSERT_EQ(samples(*f), 2);
  f->ComboBox(0).setListIndex(1);
  EXPECT_EQ(f->tagBox().Text(), QStringLiteral("LOOP TWO"));
  EXPECT_EQ(samples(*f), 0);
  // Until the first sample arrives it is not known which loop is in control, so the header ends
  // after the dash.
  EXPECT_EQ(f->trendChart().header(), QStringLiteral("LOOP TWO - "));
  // Forgets the earlier requests, so that only those made after the point change are counted.
  sim->clearRequests();
  runFor(1000);
  ASSERT_EQ(samples(*f), 1);
  EXPECT_EQ(f->trendChart().header(), QStringLiteral("LOOP TWO - Primary Loop"));
  // The sample came from the new point.
  QList<QByteArray> samplesAsked;
  for (const QByteArray& read : requestsOf(180))
    if (isTrendRequest(read)) samplesAsked << dataOf(read);
  // Exactly one trend request in one second also shows that the old point's sampling did not go on
  // beside the new one.
  ASSERT_EQ(samplesAsked.size(), 1);
  EXPECT_EQ(static_cast<std::uint8_t>(samplesAsked[0][2]), 1) << "point 2, as the device counts from 0";
}

TEST_F(PidTrend, AFailedSampleIsAGapToldOnceAndTheTrendGoesOn) {
  frmPIDLoop_960* f = openRunning();
  ASSERT_TRUE(f);
  f->cmdButtonClick(107);
  runFor(1050);
  ASSERT_EQ(samples(*f), 1);
  sim->injectFault({kivsim::FaultKind::ErrorReply, 3}, 1000);
  messages->clear();
  runFor(5000);
  // One good sample plus five failed ones, at one a second. A failed read still takes its slot, so
  // the time axis stays true.
  EXPECT_EQ(samples(*f), 6) << "one slot a period, each a gap";
  // A gap is stored as NaN, which is the missing value of the PV here and must not be a 0 or a
  // repeat of the last reading.
  EXPECT_TRUE(std::isnan(f->trendChart().value(1, 2, 6)));
  EXPECT_TRUE(f->trendRunning());
  EXPECT_EQ(f->cmdButton(108).Caption(), QStringLiteral("Pause"));
  // Five reads failed but the user is told once; a message each second would make the form
  // unusable.
  EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
  sim->clearFaults();
  runFor(1000);
  ASSERT_EQ(samples(*f), 7);
  EXPECT_FLOAT_EQ(static_cast<float>(f->trendChart().value(1, 2, 7)), 48.5f);
  // The return to good samples brings no message of its own.
  EXPECT_EQ(messages->texts().size(), 1);
}

TEST_F(PidTrend, ASampleDueWhileTheFormsOwnExchangeRunsIsSkipped) {
  frmPIDLoop_960* f = openRunning();
  ASSERT_TRUE(f);
  f->cmdButtonClick(107);
  runFor(1050);
  ASSERT_EQ(samples(*f), 1);
  f->TextBox(15).setText(QStringLiteral("3.5"));
  // The reply is held back for 1500 ms, longer than the one-second period, so a sample is certain
  // to fall due while the Apply still waits.
  sim->injectFault({kivsim::FaultKind::LateReply, 0, 1500}, 1);
  sim->clearRequests();
  f->cmdButtonClick(kButtonApply);  // the write waits 1.5 s for its reply; a sample falls due meanwhile
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')), QString());
  EXPECT_FLOAT_EQ(floatOf(value(110, 1, 15)), 3.5f);
  EXPECT_EQ(samples(*f), 1) << "no sample was taken during the Apply";
  // The trend's request (seven parameters) never went out beside the Apply's.
  for (const QByteArray& read : requestsOf(180)) EXPECT_FALSE(isTrendRequest(read));
  // The skipped sample is not made up for: one period later there is one more sample, not two.
  runFor(1050);
  EXPECT_EQ(samples(*f), 2);
}

TEST_F(PidTrend, TheReadoutsShowTheSampleNearestThePointer) {
  frmPIDLoop_960* f = openRunning();
  ASSERT_TRUE(f);
  f->cmdButtonClick(107);
  f->cmdButtonClick(108);
  // Six samples with values that follow from their index, so a readout tells which sample it
  // belongs to. Sample 4 is i = 3: setpoint 50 + 3 = 53, PV 40.125 + 3 = 43.125 and output 10.5 *
  // 3 = 31.5.
  for (int i = 0; i < 6; ++i) {
    setValue(110, 1, 11, floatBytes(50 + i));
    setValue(110, 1, 9, floatBytes(40.125f + i));
    setValue(110, 1, 37, floatBytes(10.5f * i));
    f->UpdateChartData();
  }
  // The plots have to be laid out before a sample can be turned into a pixel position.
  QCoreApplication::processEvents();
  chart::TrendChart& chart = f->trendChart();
  // Sends a mouse move to the chart's viewport, in viewport coordinates, without moving the real
  // pointer.
  auto moveTo = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart.viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart.viewport(), &move);
  };
  moveTo(chart.pixelOf(1, 4));
  EXPECT_TRUE(f->TextBox(62).Visible());
  EXPECT_EQ(f->TextBox(62).Text(), QStringLiteral("53.0000"));
  EXPECT_EQ(f->TextBox(63).Text(), QStringLiteral("43.1250"));
  EXPECT_EQ(f->TextBox(64).Text(), QStringLiteral("31.5000"));
  // The readouts are text boxes like the editable ones, so filling them must not mark the form as
  // changed or enable Apply.
  EXPECT_FALSE(f->mDataChanged) << "readouts are no edits";
  EXPECT_FALSE(f->cmdButton(kButtonApply).Enabled());
  // The corner lies outside the plots, where no sample is near, so the readouts have to disappear.
  moveTo(QPoint(1, 1));
  for (int i : {62, 63, 64}) EXPECT_FALSE(f->TextBox(i).Visible()) << i;
}

TEST_F(PidTrend, TheSimulatedLoopMovesWhileItRuns) {
  // Uses the simulator's ready-made device instead of values set by the test, because the loop has
  // to change by itself.
  connectPersona(*kivsim::namedPersona(QStringLiteral("960")), {});
  frmPIDLoop_960* f = open<frmPIDLoop_960>();
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(f->OptionButton(3).Value());
  EXPECT_FALSE(f->Label(39).Visible());
  f->cmdButtonClick(107);
  runFor(3100);
  ASSERT_EQ(samples(*f), 3);
  // Compares the PV of the first and the third sample; equal values would mean that the simulated
  // loop stands still.
  EXPECT_NE(f->trendChart().value(1, 2, 1), f->trendChart().value(1, 2, 3));
  // The second loop has no output: shown as it is, its running modes refused.
  f->ComboBox(0).setListIndex(1);
  EXPECT_TRUE(f->Label(39).Visible());
  EXPECT_EQ(f->TextBox(4).Text(), QStringLiteral("Local"));
}

}  // namespace
