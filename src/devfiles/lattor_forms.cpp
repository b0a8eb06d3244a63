// The Lattor application forms: binding tables, the regulator's layout by
// output type and position feedback, the decoded link texts, and the holiday
// dates between the date pickers and their day, month and year parameters.
#include "devfiles/lattor_forms.h"
#include "formkit/read_failure.h"

#include "ui/interaction.h"

#include <QDate>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>
#include <vector>

#include "devfiles/beside_box.h"
#include "devfiles/lattor_texts.h"
#include "formkit/control_arrays.h"
#include "formkit/point_form.h"
#include "devfiles/window_ids.h"

namespace {

using controlarray::kCommandButton;
using controlarray::kFrame;
using controlarray::kLabel;
using controlarray::kTextBox;

constexpr int kValueWidth = 1300;
constexpr int kDefinitionWidth = 2200;
constexpr int kPickerWidth = 400;

// The tag box index is the one setting that differs between callers: frmLPP_CommWithDR passes true
// and gets box 0, the other forms in these files pass false and get -1. Scanning and copy and
// paste are off for both.
PointFormOptions lattorOptions(bool pointList) {
  PointFormOptions o;
  // The tag beside a point list follows the tag box; a form without a list has no tag box of the kit's.
  o.tagBoxIndex = pointList ? 0 : -1;
  o.autoScan = false;
  o.copyPaste = false;
  o.pointList = pointList;
  return o;
}

// The events of a watched object, handed to `handler` first (true: taken).
class EventHook : public QObject {
 public:
  // The hook takes a parent, so it dies with that object at the latest; hookEvents passes the
  // watched object itself. The handler is moved in, and whatever it captures must outlive the
  // hook.
  EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
      : QObject(parent), handler_(std::move(handler)) {}
  // Qt stops an event whose filter returns true before the watched object sees it, so the
  // handler's answer decides whether the widget still acts on the key, wheel or mouse event.
  bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> handler_;
};

// A set alarm bit the dictionary names no name for reads "Active Alarm", as the module panel shows it.
void nameUnnamedAlarms(ui::TextBox& names, const ui::TextBox& code) {
  // `code` is the box with the raw alarm bits, `names` the one with their decoded text. Code 0
  // means no alarm and leaves the names empty; a nonzero code with empty or blank names gets the
  // general text, and names that were found are left alone.
  if (lattor::codeOfText(code.Text()) != 0 && names.Text().trimmed().isEmpty())
    names.setText(QStringLiteral("Active Alarm"));
}

}  // namespace

// --- LattorForm ---------------------------------------------------------------------

LattorForm::LattorForm(const QString& name, const QString& caption, qint16 pointType, bool pointList)
    : PointForm(name, caption, pointType, lattorOptions(pointList)) {}

// Each constructor calls this last. The Cancel button is looked up after finish(), and controls
// added later would miss whatever finish() does for the form.
void LattorForm::finishForm() {
  finish();
  // Cancel closes whatever a box holds: the focus moving to it checks nothing.
  control<ui::CommandButton>(kCommandButton, kButtonCancel).setCausesValidation(false);
}

void LattorForm::pickInto(int box, int list) { pickPointFor(TextBox(box), list, false); }

// The flag is a dynamic property set on the form; where it was never set, toBool() gives false and
// the general message below appears.
void LattorForm::loadFailed() {
  // The form kit has named the point it could not read and why: one message.
  if (property(FormFuncs::kReadFailureSaid).toBool()) return;
  ui::msgBox(QStringLiteral("%1 could not be read.").arg(Caption()), ui::Buttons::OK, ui::Icon::Warning);
}

// --- frmDR_RegulatorControl -----------------------------------------------------------

frmDR_RegulatorControl::frmDR_RegulatorControl()
    : LattorForm(win::frmDR_RegulatorControl.toString(), QStringLiteral("Regulator Control"), 35, false) {
  // The form's own point type is 35, but the Temperature box and the Adaptive page bind to type
  // 36, so that type has to be shown along with it.
  showAlso(36);
  // Builds a text box bound to a parameter of point type 36 and hands it back so that the caller
  // can set its width. It looks at kDisplay alone among the style bits, and an empty caption adds
  // no row caption.
  const auto adaptive = [this](int index, int parameter, const QString& caption, int style = kEditable) {
    ui::TextBox& b = addTextBox(kTextBox, index, ControlBinding::parameter(36, parameter), caption);
    if (!caption.isEmpty()) setRowCaption(b, caption);
    if (style & kDisplay) makeDisplayOnly(b);
    return &b;
  };

  beginPage(QStringLiteral("General"));
  box(0, 0, QStringLiteral("Tag"));
  box(1, 7, QStringLiteral("Outlet Pressure")).setWidth(kValueWidth);
  box(2, 8, QStringLiteral("Setpoint")).setWidth(kValueWidth);
  box(3, 20, QStringLiteral("Control Output")).setWidth(kValueWidth);
  box(4, 25, QStringLiteral("Output Feedback")).setWidth(kValueWidth);
  box(5, 17, QStringLiteral("Change in Output"), kDisplay).setWidth(kValueWidth);
  box(6, 4, QStringLiteral("Loop Period")).setWidth(kValueWidth);
  devfiles::keepBeside(TextBox(6).widget(), unitText("Label", 20, "Secs").widget());
  box(7, 5, QStringLiteral("Calc Time"), kDisplay).setWidth(kValueWidth);
  devfiles::keepBeside(TextBox(7).widget(), unitText("Label", 21, "Secs").widget());
  // The 36 here is a text box index, not the point type: box 36 shows the alarm names and box 38
  // holds the code of parameter 3. updateDerivedControls reads both, so box 38 must exist although
  // it is hidden.
  activeAlarmsRow(36, 38, 3, QStringLiteral("Active Alarms"));
  TextBox(38).setVisible(false);
  beginRow();
  // Triples are parameter, mask and value. Five groups share parameter 1 with masks that do not
  // overlap: 4 output type, 131 mode, 32 feedback, 64 manual tracking and 16 halt on reset. A
  // value of 36 (32 + 4) thus reads as discrete, Manual, feedback enabled, tracking and halt
  // disabled. A value of 131 is Off, since bit 7 is set and no mode matches.
  optionColumn(0, QStringLiteral("Output Type"), {{0, "Analog", {1, 4, 0}}, {1, "Discrete", {1, 4, 4}}});
  // "Off" is bit 7 alone; a mode is shown only while bit 7 is clear.
  optionColumn(1, QStringLiteral("Mode"),
               {{2, "Off", {1, 128, 128}},
                {3, "Manual", {1, 131, 0}},
                {4, "Inner Loop", {1, 131, 1}},
                {5, "Outer Loop", {1, 131, 2}},
                {6, "Adaptive", {1, 131, 3}}});
  // Parameter 2 is shared too: bit 16 here, and bits 32 and 64 for the group on the Alarms page. A
  // new group on either parameter needs bits that no other group uses.
  optionColumn(2, QStringLiteral("Alarming"), {{7, "Enabled", {2, 16, 16}}, {8, "Disabled", {2, 16, 0}}});
  end();
  endPage();

  beginPage(QStringLiteral("I/O Definition"));
  // The button's distance from kFirstPickerButton equals the box's distance from kFirstPickerBox,
  // and ownButtonClicked turns the index back into the box by that rule. The buttons added by hand
  // below, at offsets 2, 3 and 4, must keep to it for boxes 33, 34 and 35.
  const auto picker = [this](int box) {
    sameRow();
    addCommandButton(kCommandButton, kFirstPickerButton + box - kFirstPickerBox, QStringLiteral("..."))
        .setWidth(kPickerWidth);
  };
  // Each point a row of its own, its caption in front: the captions are made
  // one width, so that every point box of the page starts in one column.
  std::vector<QWidget*> captions;
  beginRow();
  box(31, 6, QStringLiteral("Outlet Pressure"), kDisplay).setWidth(kDefinitionWidth);
  captions.push_back(TextBox(31).captionLabel());
  picker(31);
  end();
  beginRow();
  // This point belongs to type 36, so it is bound explicitly; box() is given a parameter number
  // and no point type.
  addTextBox(kTextBox, 32, ControlBinding::parameter(36, 0), QStringLiteral("Temperature"));
  setRowCaption(TextBox(32), QStringLiteral("Temperature"));
  captions.push_back(TextBox(32).captionLabel());
  makeDisplayOnly(TextBox(32));
  TextBox(32).setWidth(kDefinitionWidth);
  picker(32);
  end();
  // The output point's caption follows the output type; the close point is a discrete output's only.
  beginRow();
  // Labels 14 and 13 stand in the same row and layOutOutput shows one of them. Both go into the
  // width list, so changing the output type does not shift the column of boxes.
  captions.push_back(addLabel(kLabel, 14, QStringLiteral("Output")).widget());
  captions.push_back(addLabel(kLabel, 13, QStringLiteral("DO Open Point")).widget());
  Label(13).setVisible(false);
  // Parameter 18 serves both output types: it is the analog output point or the discrete open
  // point. The box therefore stays visible and just its caption and its pick list change.
  addTextBox(kTextBox, 33, bindingOf(Bind(18)));
  makeDisplayOnly(TextBox(33));
  TextBox(33).setWidth(kDefinitionWidth);
  addCommandButton(kCommandButton, kFirstPickerButton + 2, QStringLiteral("...")).setWidth(kPickerWidth);
  end();
  beginRow();
  captions.push_back(addLabel(kLabel, 15, QStringLiteral("DO Close Point")).widget());
  Label(15).setVisible(false);
  addTextBox(kTextBox, 34, bindingOf(Bind(19)));
  makeDisplayOnly(TextBox(34));
  TextBox(34).setWidth(kDefinitionWidth);
  // The close point's label, box and button start hidden and appear together in layOutOutput when
  // the output is discrete.
  TextBox(34).setVisible(false);
  addCommandButton(kCommandButton, kFirstPickerButton + 3, QStringLiteral("...")).setWidth(kPickerWidth);
  cmdButton(kFirstPickerButton + 3).setVisible(false);
  end();
  // Without position feedback an empty box stands in the point's place.
  beginRow();
  captions.push_back(addLabel(kLabel, 16, QStringLiteral("Position Feedback Point")).widget());
  addTextBox(kTextBox, 35, bindingOf(Bind(24)));
  makeDisplayOnly(TextBox(35));
  TextBox(35).setWidth(kDefinitionWidth);
  // Box 37 has no binding, so it carries no device value. It takes turns with box 35 in
  // layOutFeedback, and box 35 keeps its value while hidden.
  addTextBox(kTextBox, 37);
  makeDisplayOnly(TextBox(37));
  TextBox(37).setWidth(kDefinitionWidth);
  TextBox(37).setVisible(false);
  addCommandButton(kCommandButton, kFirstPickerButton + 4, QStringLiteral("...")).setWidth(kPickerWidth);
  // The button starts disabled to match feedback being off; layOutFeedback enables it.
  cmdButton(kFirstPickerButton + 4).setEnabled(false);
  end();
  // The widest size hint becomes the minimum width of all the captions: hints of 80, 140 and 110
  // give 140 for the three. This has to run after the last caption was added to the list, or that
  // one would be left out.
  int captionWidth = 0;
  for (QWidget* caption : captions) captionWidth = std::max(captionWidth, caption->sizeHint().width());
  for (QWidget* caption : captions) caption->setMinimumWidth(captionWidth);
  // Buttons 9 and 10 are the ones optionClicked watches for the feedback layout. Button numbers
  // run through the whole form, not through one group, so renumbering them means changing
  // optionClicked and layOutFeedback as well.
  options(3, QStringLiteral("Position Feedback"), {{9, "Enabled", {1, 32, 32}}, {10, "Disabled", {1, 32, 0}}});
  endPage();

  beginPage(QStringLiteral("Tuning"));
  beginRow();
  beginFrame(kFrame, 10);
  borderless(Frame(10));
  box(8, 12, QStringLiteral("Proportional Gain")).setWidth(kValueWidth);
  box(9, 13, QStringLiteral("Integral Gain")).setWidth(kValueWidth);
  box(10, 14, QStringLiteral("Derivative Gain")).setWidth(kValueWidth);
  box(11, 15, QStringLiteral("Scale Factor")).setWidth(kValueWidth);
  box(12, 16, QStringLiteral("Error Deadband")).setWidth(kValueWidth);
  box(13, 9, QStringLiteral("Default Setpoint")).setWidth(kValueWidth);
  box(14, 10, QStringLiteral("Minimum Setpoint")).setWidth(kValueWidth);
  box(15, 11, QStringLiteral("Maximum Setpoint")).setWidth(kValueWidth);
  end();
  beginFrame(kFrame, 11);
  borderless(Frame(11));
  box(16, 21, QStringLiteral("Default Output")).setWidth(kValueWidth);
  box(17, 22, QStringLiteral("Minimum Output")).setWidth(kValueWidth);
  box(18, 23, QStringLiteral("Maximum Output")).setWidth(kValueWidth);
  box(19, 27, QStringLiteral("Low Battery Voltage Limit")).setWidth(kValueWidth);
  devfiles::keepBeside(TextBox(19).widget(), unitText("Label", 22, "Volts").widget());
  box(20, 28, QStringLiteral("Outlet Press Point Fail Low Limit")).setWidth(kValueWidth);
  box(21, 29, QStringLiteral("Outlet Press Point Fail High Limit")).setWidth(kValueWidth);
  box(22, 26, QStringLiteral("Output Deviation Deadband")).setWidth(kValueWidth);
  end();
  end();
  beginRow();
  // These two groups use bits 64 and 16 of parameter 1, the parameter that also carries output
  // type, mode and position feedback.
  options(4, QStringLiteral("Manual Tracking"), {{11, "Disabled", {1, 64, 0}}, {12, "Enabled", {1, 64, 64}}});
  options(5, QStringLiteral("Halt PID on Reset"), {{13, "Disabled", {1, 16, 0}}, {14, "Enabled", {1, 16, 16}}});
  end();
  endPage();

  beginPage(QStringLiteral("Adaptive"));
  adaptive(23, 1, QStringLiteral("Ambient Temperature"))->setWidth(kValueWidth);
  adaptive(24, 2, QStringLiteral("Adaptive Gain"))->setWidth(kValueWidth);
  adaptive(25, 3, QStringLiteral("Temperature Coefficient"))->setWidth(kValueWidth);
  adaptive(26, 9, QStringLiteral("Temperature Point Fail Low Limit"))->setWidth(kValueWidth);
  adaptive(27, 10, QStringLiteral("Temperature Point Fail High Limit"))->setWidth(kValueWidth);
  adaptive(28, 6, QStringLiteral("Adaptive Error"), kDisplay)->setWidth(kValueWidth);
  adaptive(29, 7, QStringLiteral("Predicted Adaptive Value"), kDisplay)->setWidth(kValueWidth);
  adaptive(30, 8, QStringLiteral("Current TOD Value"), kDisplay)->setWidth(kValueWidth);
  beginRow();
  // The two frames are built by hand because their buttons bind to point type 36, while the
  // triples given to options() and optionColumn() name no point type.
  beginFrame(kFrame, 6, QStringLiteral("Clear Profiles"));
  beginRow();
  // Mask 255 compares the low eight bits as one number, so a value of 2 would match neither
  // Disabled nor Enabled.
  addOptionButton(controlarray::kOptionButton, 20, ControlBinding::bits(36, 4, 255, 0), QStringLiteral("Disabled"));
  addOptionButton(controlarray::kOptionButton, 19, ControlBinding::bits(36, 4, 255, 1), QStringLiteral("Enabled"));
  end();
  end();
  beginFrame(kFrame, 7, QStringLiteral("TOD Profiles"));
  beginRow();
  addOptionButton(controlarray::kOptionButton, 21, ControlBinding::bits(36, 5, 255, 0), QStringLiteral("Unlocked"));
  addOptionButton(controlarray::kOptionButton, 22, ControlBinding::bits(36, 5, 255, 1), QStringLiteral("Locked"));
  end();
  end();
  end();
  endPage();

  beginPage(QStringLiteral("Alarms"));
  // Bits 64 and 32 are independent, one for the alarm being set and one for it clearing, so both
  // together make 96. The mask covers the two at once, so that 96 does not also select one of the
  // single choices.
  optionColumn(8, QStringLiteral("RB&X Alarming on Output Deviation"),
               {{15, "Disabled", {2, 96, 0}},
                {16, "On Alarm Set", {2, 96, 64}},
                {17, "On Alarm Clear", {2, 96, 32}},
                {18, "On Alarm Set and Clear", {2, 96, 96}}});
  endPage();
  finishForm();
}

// Box 33 follows the output type as the buttons stand at the click, even if that choice has not
// been saved. Box 34 is always a discrete output, and the remaining boxes 31, 32 and 35 take an
// input.
int frmDR_RegulatorControl::pickListOf(int box) const {
  if (box == 34) return kDiscreteOutputList;
  if (box == 33) return OptionButton(0).Value() ? kAnalogOutputList : kDiscreteOutputList;
  return kInputList;
}

// Undoes the index rule of the picker buttons. The range check lets five boxes through, so a click
// on some other button of the form is ignored here and never opens a pick list.
void frmDR_RegulatorControl::ownButtonClicked(int index) {
  const int box = index - kFirstPickerButton + kFirstPickerBox;
  if (box < kFirstPickerBox || box > kFirstPickerBox + 4) return;
  pickInto(box, pickListOf(box));
}

// Sets both states of each control rather than just the change, so it can run any number of times
// and from any earlier layout. Box 33 is not touched because both output types use it.
void frmDR_RegulatorControl::layOutOutput() {
  const bool discrete = OptionButton(1).Value();
  // The labels stand for the captions of their boxes: they grey with them for a read-only user.
  for (int label : {13, 14, 15, 16}) Label(label).setEnabled(!mReadOnly);
  Label(14).setVisible(!discrete);
  Label(13).setVisible(discrete);
  Label(15).setVisible(discrete);
  TextBox(34).setVisible(discrete);
  cmdButton(kFirstPickerButton + 3).setVisible(discrete);
}

// One of boxes 35 and 37 is visible at a time, which keeps the row filled. The picker button stays
// visible and is greyed instead; the test of mReadOnly is needed, since enabling it for feedback
// alone would open it to a read-only user.
void frmDR_RegulatorControl::layOutFeedback() {
  const bool feedback = OptionButton(9).Value();
  cmdButton(kFirstPickerButton + 4).setEnabled(feedback && !mReadOnly);
  TextBox(35).setVisible(feedback);
  TextBox(37).setVisible(!feedback);
}

// Only the output type and the feedback choice change the layout; clicks on the other option
// buttons need nothing here.
void frmDR_RegulatorControl::optionClicked(int index) {
  if (index == 0 || index == 1) layOutOutput();
  if (index == 9 || index == 10) layOutFeedback();
}

// Brings the layout in line with the buttons without waiting for a click, then fills in the alarm
// text from the hidden code in box 38.
void frmDR_RegulatorControl::updateDerivedControls() {
  layOutOutput();
  layOutFeedback();
  nameUnnamedAlarms(TextBox(36), TextBox(38));
}

// --- frmDR_CommWithLPP -------------------------------------------------------------------

frmDR_CommWithLPP::frmDR_CommWithLPP()
    : LattorForm(win::frmDR_CommWithLPP.toString(), QStringLiteral("Communications with the LPP"), 34, false) {
  beginPage(QStringLiteral("General"));
  box(0, 0, QStringLiteral("LPP Tag"));
  box(1, 3, QStringLiteral("LPP Address")).setWidth(kValueWidth);
  box(2, 4, QStringLiteral("LPP Group")).setWidth(kValueWidth);
  beginRow();
  // The port bit set means the local operator interface.
  options(0, QStringLiteral("DR Port to LPP"), {{0, "LOI", {1, 8, 8}}, {1, "COM1", {1, 8, 0}}});
  // Parameter 1 is split among four groups on this form: mask 8 for the port, 16 for alarms, 96
  // for the comm alarm reports and 128 for the LPP alarm reports.
  options(1, QStringLiteral("Alarms"), {{2, "Enabled", {1, 16, 16}}, {3, "Disabled", {1, 16, 0}}});
  end();
  box(3, 5, QStringLiteral("Last LPP Comm Time"), kDisplay);
  box(4, 7, QStringLiteral("Last LPP Press Value"), kDisplay).setWidth(kValueWidth);
  box(5, 6, QStringLiteral("Last Setpoint Change"), kDisplay);
  // Unbound: its text is made in updateDerivedControls from the code in hidden box 8.
  addTextBox(kTextBox, 7, ControlBinding::none(), QStringLiteral("DR Setpoint at Last Comm Time"));
  setRowCaption(TextBox(7), QStringLiteral("DR Setpoint at Last Comm Time"));
  makeDisplayOnly(TextBox(7));
  TextBox(7).setWidth(kDefinitionWidth);
  // Takes parameter 1 as a number, next to the option buttons that bind to single bits of it. The
  // code passed to lattor::limitStateText therefore still includes the bits of those options.
  box(8, 1, QString(), kDisplay | kHidden);
  // Box 6 shows the names and hidden box 9 the code of parameter 2, the pair that
  // nameUnnamedAlarms is given below.
  activeAlarmsRow(6, 9, 2, QStringLiteral("Active LPP Alarms"));
  TextBox(9).setVisible(false);
  endPage();

  beginPage(QStringLiteral("Alarms"));
  optionColumn(2, QStringLiteral("RBX on LPP Comm Alarm"),
               {{4, "Disabled", {1, 96, 0}},
                {5, "On Alarm Set", {1, 96, 64}},
                {6, "On Alarm Clear", {1, 96, 32}},
                {7, "On Alarm Set and Clear", {1, 96, 96}}});
  options(3, QStringLiteral("RBX on LPP Alarms"), {{8, "Disabled", {1, 128, 0}}, {9, "Enabled", {1, 128, 128}}});
  endPage();
  finishForm();
}

// Both texts depend on hidden boxes 8 and 9, so this has to run again whenever those get new
// values.
void frmDR_CommWithLPP::updateDerivedControls() {
  TextBox(7).setText(lattor::limitStateText(lattor::codeOfText(TextBox(8).Text())));
  nameUnnamedAlarms(TextBox(6), TextBox(9));
}

// --- frmDR_HolidayDates --------------------------------------------------------------------

int frmDR_HolidayDates::nameBox(int holiday) {
  // Holidays count from 1 and come in two blocks of 15. A block takes 60 box numbers: 15 names,
  // then 15 months, 15 days and 15 years. Holiday 17 gives i = 1 and j = 1, so its name is box 61,
  // month 76, day 91 and year 106. The 30 holidays fill boxes 0 to 119 without overlap; a holiday
  // of 0 would give -1.
  const int i = (holiday - 1) / 15, j = (holiday - 1) % 15;
  return 60 * i + j;
}
int frmDR_HolidayDates::monthBox(int holiday) { return nameBox(holiday) + 15; }
int frmDR_HolidayDates::dayBox(int holiday) { return nameBox(holiday) + 30; }
int frmDR_HolidayDates::yearBox(int holiday) { return nameBox(holiday) + 45; }
// Pickers count from 0, holidays from 1; dtPickerChange adds the 1 back.
int frmDR_HolidayDates::pickerOf(int holiday) { return holiday - 1; }

frmDR_HolidayDates::frmDR_HolidayDates()
    : LattorForm(win::frmDR_HolidayDates.toString(), QStringLiteral("Holiday Dates"), 37, false) {
  beginRow();
  for (int block = 0; block < 2; ++block) {
    ui::Frame& column = beginFrame(kFrame, block);
    borderless(column);
    ui::Label& nameHead = add<ui::Label>(kLabel, 2 * block);
    nameHead.setCaption(QStringLiteral("Name of Holiday"));
    place(nameHead, QStringLiteral(" "));
    sameRow().addLabel(kLabel, 2 * block + 1, QStringLiteral("Date of Holiday"));
    for (int j = 0; j < 15; ++j) {
      const int holiday = 15 * block + j + 1;
      // Each block is one point of type 37, holding four parameters per holiday. Holiday 17 is in
      // point 2 with first = 4: name 4, day 5, month 6, year 7. The parameters run day, month,
      // year while the box numbers run month, day, year, so go through the box functions and never
      // count from one to the other.
      const int point = block + 1;
      const int first = 4 * j;
      const QString row = QString::number(holiday) + QLatin1Char('.');
      ui::TextBox& name =
          addTextBox(kTextBox, nameBox(holiday), ControlBinding::parameter(37, first).at(point), row);
      name.setWidth(kDefinitionWidth);
      sameRow();
      ui::DatePicker& picker = addDatePicker(QStringLiteral("DTPicker"), pickerOf(holiday));
      picker.setCustomFormat(QStringLiteral("MM/dd/yyyy"));
      // The day before the first date a holiday may take stands for none: it shows blank.
      picker.dateTimeEdit()->setDateTimeRange(QDateTime(blankDate(), QTime(0, 0)),
                                              QDateTime(lastDate(), QTime(0, 0)));
      // Qt shows this text in place of the minimum date. It is a space because Qt treats an empty
      // special text as none and would show the date itself.
      picker.dateTimeEdit()->setSpecialValueText(QStringLiteral(" "));
      // Starts the picker blank. This must follow setDateTimeRange, which fixes what the minimum
      // is.
      picker.setValue(picker.dateTimeEdit()->minimumDateTime());
      // The day, month and year are bound and never shown: the picker edits them.
      for (const auto& [boxIndex, parameter] :
           {std::pair{dayBox(holiday), first + 1}, {monthBox(holiday), first + 2}, {yearBox(holiday), first + 3}}) {
        ui::TextBox& hidden = add<ui::TextBox>(kTextBox, boxIndex);
        // The link to the device lies in these three boxes. The picker has no binding, so a change
        // in it reaches the device data only through dtPickerChange or clearHoliday.
        bindControl(hidden, ControlBinding::parameter(37, parameter).at(point));
        hidden.setVisible(false);
      }
    }
    end();
  }
  end();
  finishForm();
  for (int holiday = 1; holiday <= kHolidays; ++holiday) {
    const int index = pickerOf(holiday);
    // Attached after the pickers were built and set to blank, so that filling them in above cannot
    // be taken for an edit by the user.
    DTPicker(index).Change = [this, index] { dtPickerChange(index); };
    QDateTimeEdit* edit = DTPicker(index).dateTimeEdit();
    edit->setToolTip(QStringLiteral("Delete clears the date"));
    // The handler keeps the plain `edit` pointer; the hook is a child of that widget and so does
    // not outlive it.
    hookEvents(edit, [this, holiday, edit](QObject* watched, QEvent* event) {
      return pickerEvent(holiday, edit, watched, event);
    });
  }
}

// The handlers capture `this`, and the base classes take the controls down after this body has
// run. Deleting the hooks first keeps late events from calling into a form that is half gone. A
// hook that already went with its widget has a null QPointer, and deleting null does nothing.
frmDR_HolidayDates::~frmDR_HolidayDates() {
  for (const QPointer<QObject>& hook : hooks_) delete hook.data();
}

// The watched object owns the hook and hooks_ merely tracks it through a QPointer, so either the
// widget or the form may go first without a double delete.
void frmDR_HolidayDates::hookEvents(QObject* watched, std::function<bool(QObject*, QEvent*)> handler) {
  auto* hook = new EventHook(watched, std::move(handler));
  watched->installEventFilter(hook);
  hooks_.emplace_back(hook);
}

// Serves both the picker and its calendar, told apart by `watched`. True ends the event here,
// false passes it on to the widget.
bool frmDR_HolidayDates::pickerEvent(int holiday, QDateTimeEdit* edit, QObject* watched, QEvent* event) {
  // Only the picker's own widgets are looked at: the events of a form being
  // taken down come after its controls are gone.
  if (watched == edit && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // The key is taken even when clearHoliday declines, as for a read-only user, so Delete never
    // reaches the picker's own text editing.
    clearHoliday(holiday);
    return true;
  }
  // A blank picker has no date to step from or type into: the first step
  // (a key or the wheel) gives today's date, and the first digit typed
  // starts a date from today's in its first section, which the digits then
  // replace one section after another.
  if (watched == edit && pickerBlank(holiday) && !mReadOnly && edit->isEnabled()) {
    if (event->type() == QEvent::Wheel) {
      // Either wheel direction gives today and the event is taken; otherwise the picker would go
      // on to step away from the date just set.
      startFromToday(holiday, true);
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
          startFromToday(holiday, true);
          return true;
        default:
          // The digit is not taken: today's date is put in, then the event passes through the
          // block below, which returns false, and the picker types the digit into the selected
          // section. Nothing is written yet, since today's date is just the starting point for the
          // typing.
          if (key->text().size() == 1 && key->text().at(0).isDigit()) startFromToday(holiday, false);
          break;
      }
    }
  }
  if (watched == edit && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
    // The calendar is made at its first opening: it is watched from then on.
    QCalendarWidget* calendar = edit->calendarWidget();
    // The property marks a calendar that has its hook. Without it every click or key would add
    // another filter to the same calendar.
    if (calendar && !calendar->property("holidayWatched").toBool()) {
      calendar->setProperty("holidayWatched", true);
      // The calendar uses the same handler, but with `watched` no longer equal to `edit` it can
      // reach just the Show branch at the end.
      hookEvents(calendar, [this, holiday, edit](QObject* w, QEvent* e) { return pickerEvent(holiday, edit, w, e); });
    }
    return false;
  }
  // A blank picker's lowest date stands for none: its calendar opens on the
  // PC's month, with nothing picked until the user picks a day.
  // Today is its current day, picked only when the user picks it.
  if (event->type() == QEvent::Show && edit->dateTime() == edit->minimumDateTime()) {
    // The picker itself also gets a Show event while blank; the cast gives null for it, so nothing
    // but the calendar is set.
    if (auto* calendar = qobject_cast<QCalendarWidget*>(watched)) {
      const QDate today = todayInRange();
      // With its signals blocked, the calendar cannot report the preset day as one the user
      // picked, and the holiday stays blank until a real pick.
      const QSignalBlocker quiet(calendar);
      calendar->setSelectedDate(today);
      calendar->setCurrentPage(today.year(), today.month());
    }
  }
  return false;
}

QDate frmDR_HolidayDates::todayInRange() {
  // A PC clock set outside the allowed range still gives a date the picker can hold: the first
  // holiday date if it is too early, lastDate() if too late. One day is added because blankDate()
  // itself means no date.
  return std::clamp(QDate::currentDate(), blankDate().addDays(1), lastDate());
}

void frmDR_HolidayDates::startFromToday(int holiday, bool write) {
  ui::DatePicker& picker = DTPicker(pickerOf(holiday));
  picker.setValue(QDateTime(todayInRange(), QTime(0, 0)));
  // Position 0 lies in the leftmost section, the month in MM/dd/yyyy, so digits typed next fill
  // the month first.
  picker.dateTimeEdit()->setSelectedSection(picker.dateTimeEdit()->sectionAt(0));
  // With `write` the date goes into the hidden boxes at once, as for a key or wheel step; without
  // it the picker alone has changed.
  if (write) dtPickerChange(pickerOf(holiday));
}

void frmDR_HolidayDates::clearHoliday(int holiday) {
  if (showing_ || filling() || mReadOnly) return;
  ui::DatePicker& picker = DTPicker(pickerOf(holiday));
  if (!picker.Enabled()) return;
  // Has to be read before the picker is set to its minimum below, after which it would always be
  // true.
  const bool wasBlank = pickerBlank(holiday);
  // A blank picker does not prove that nothing is stored: day 31 of month 2 shows blank but has
  // nonzero codes. Delete must still write zeros then, so the hidden boxes are asked as well.
  const bool stored = lattor::codeOfText(TextBox(dayBox(holiday)).Text()) != 0 ||
                      lattor::codeOfText(TextBox(monthBox(holiday)).Text()) != 0 ||
                      lattor::codeOfText(TextBox(yearBox(holiday)).Text()) != 0;
  picker.setValue(picker.dateTimeEdit()->minimumDateTime());
  // What the device holds for no date: day, month and year 0.
  if (!stored && wasBlank) return;
  for (int box : {dayBox(holiday), monthBox(holiday), yearBox(holiday)})
    TextBox(box).setText(QStringLiteral("0"));
  // Reached only when there was a stored or a shown date, so Delete on a holiday that is already
  // empty does not mark the form as changed.
  SetDataChanged();
}

bool frmDR_HolidayDates::pickerBlank(int holiday) const {
  const ui::DatePicker& p = DTPicker(pickerOf(holiday));
  // Compares with the picker's own minimum, the same value that clearHoliday and showHolidayDates
  // set for no date.
  return p.Value() == p.dateTimeEdit()->minimumDateTime();
}

void frmDR_HolidayDates::showHolidayDates() {
  // While this is set, dtPickerChange and clearHoliday return at once. Without it, showing the
  // device's dates could write them back and mark the form changed before the user did anything.
  showing_ = true;
  for (int holiday = 1; holiday <= kHolidays; ++holiday) {
    ui::DatePicker& picker = DTPicker(pickerOf(holiday));
    // QDate takes year, month, day. Zeros, the stored form of no date, give an invalid QDate and
    // so a blank picker.
    const QDate date(lattor::codeOfText(TextBox(yearBox(holiday)).Text()),
                     lattor::codeOfText(TextBox(monthBox(holiday)).Text()),
                     lattor::codeOfText(TextBox(dayBox(holiday)).Text()));
    const QDateTime lowest = picker.dateTimeEdit()->minimumDateTime();
    // blankDate() itself is left out and lastDate() is included, the same limits that
    // dtPickerChange applies before it writes.
    const bool shown = date.isValid() && date > blankDate() && date <= lastDate();
    // A stored date no picker can show (day 0, 31 February) shows blank and is kept as it is.
    picker.setValue(shown ? QDateTime(date, QTime(0, 0)) : lowest);
    picker.setEnabled(!mReadOnly);
  }
  showing_ = false;
}

// Copies the picker's date into the three bound boxes. It does nothing while dates are being
// shown, while the form is filling or for a read-only user, so what gets through is an edit.
void frmDR_HolidayDates::dtPickerChange(int index) {
  if (showing_ || filling() || mReadOnly) return;
  ui::DatePicker& picker = DTPicker(index);
  const int holiday = index + 1;
  // A step down past the first date a holiday may take stays on it: the
  // blank is reached only by Delete.
  if (picker.Value().date() <= blankDate()) picker.setValue(QDateTime(blankDate().addDays(1), QTime(0, 0)));
  const QDate d = picker.Value().date();
  if (d <= blankDate() || d > lastDate()) return;
  // The numbers go in without leading zeros: the fourth of July gives month 7 and day 4. The three
  // boxes are set together, so the stored date never mixes parts of two dates.
  TextBox(monthBox(holiday)).setText(QString::number(d.month()));
  TextBox(dayBox(holiday)).setText(QString::number(d.day()));
  TextBox(yearBox(holiday)).setText(QString::number(d.year()));
  SetDataChanged();
}

void frmDR_HolidayDates::updateDerivedControls() { showHolidayDates(); }

// --- frmLPP_CommWithDR --------------------------------------------------------------------

frmLPP_CommWithDR::frmLPP_CommWithDR()
    : LattorForm(win::frmLPP_CommWithDR.toString(), QStringLiteral("Communications with the DR"), 32, true) {
  // The list chooses among the points of type 32; this form was created with a point list, so text
  // box 0 is its tag box.
  addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(32), QStringLiteral("DR Comm :"));
  beginPage(QStringLiteral("General"));
  beginRow();
  beginFrame(kFrame, 10);
  borderless(Frame(10));
  box(0, 0, QStringLiteral("DR Tag"));
  box(1, 3, QStringLiteral("DR Address")).setWidth(kValueWidth);
  box(2, 4, QStringLiteral("DR Group")).setWidth(kValueWidth);
  addCheckBox(controlarray::kCheckBox, 0, bindingOf(Bind(16)), QStringLiteral("Force Update"));
  end();
  beginFrame(kFrame, 11, QStringLiteral("Outer Loop Tuning"));
  box(3, 8, QStringLiteral("Proportional Gain")).setWidth(kValueWidth);
  box(4, 9, QStringLiteral("Integral Gain")).setWidth(kValueWidth);
  box(5, 10, QStringLiteral("Derivative Gain")).setWidth(kValueWidth);
  box(6, 11, QStringLiteral("Scale Factor")).setWidth(kValueWidth);
  end();
  end();
  beginRow();
  // Parameter 1 carries DR Comm in bit 128, Alarms in bit 16 and the comm alarm reports in mask
  // 96.
  options(0, QStringLiteral("DR Comm"), {{0, "Enabled", {1, 128, 128}}, {1, "Disabled", {1, 128, 0}}});
  options(1, QStringLiteral("Alarms"), {{2, "Enabled", {1, 16, 16}}, {3, "Disabled", {1, 16, 0}}});
  end();
  box(7, 5, QStringLiteral("DR Connect Command")).setWidth(2 * kDefinitionWidth);
  box(8, 7, QStringLiteral("DR Retry Time")).setWidth(kValueWidth);
  devfiles::keepBeside(TextBox(8).widget(), unitText("Label", 20, "Secs").widget());
  box(9, 6, QStringLiteral("DR Retry Count")).setWidth(kValueWidth);
  box(10, 15, QStringLiteral("Number of Completed Calls")).setWidth(kValueWidth);
  box(11, 13, QStringLiteral("Last DR Comm Time"), kDisplay);
  // Unbound, like boxes 16, 17 and 19 on the next page: updateDerivedControls writes their texts
  // from the hidden boxes 13, 15, 18 and 20.
  addTextBox(kTextBox, 12, ControlBinding::none(), QStringLiteral("DR Communication Status"));
  setRowCaption(TextBox(12), QStringLiteral("DR Communication Status"));
  makeDisplayOnly(TextBox(12));
  box(13, 2, QString(), kDisplay | kHidden);
  endPage();

  beginPage(QStringLiteral("DR Control Status"));
  box(14, 12, QStringLiteral("Last Setpoint Change"), kDisplay);
  for (const auto& [index, caption] : {std::pair{16, "DR Setpoint at Last Comm Time"},
                                       {19, "Last DR Control Mode"},
                                       {17, "Last DR PID Calc Status"}}) {
    addTextBox(kTextBox, index, ControlBinding::none(), QString::fromLatin1(caption));
    setRowCaption(TextBox(index), QString::fromLatin1(caption));
    makeDisplayOnly(TextBox(index));
    TextBox(index).setWidth(kDefinitionWidth);
  }
  box(15, 1, QString(), kDisplay | kHidden);
  // Boxes 20 and 18 both take parameter 14, because that one code is decoded twice: as the control
  // mode for box 19 and as the PID calculation status for box 17.
  box(20, 14, QString(), kDisplay | kHidden);
  box(18, 14, QString(), kDisplay | kHidden);
  endPage();

  beginPage(QStringLiteral("Alarms"));
  optionColumn(2, QStringLiteral("RBX on DR Comm Alarms"),
               {{4, "Disabled", {1, 96, 0}},
                {5, "On Alarm Set", {1, 96, 64}},
                {6, "On Alarm Clear", {1, 96, 32}},
                {7, "On Alarm Set Clear", {1, 96, 96}}});
  endPage();
  finishForm();
}

// Each visible status text has a hidden source box: 13 for 12, 15 for 16, 20 for 19 and 18 for 17.
// Keep these pairs together when renumbering.
void frmLPP_CommWithDR::updateDerivedControls() {
  const bool failed = lattor::commFailed(lattor::codeOfText(TextBox(13).Text()));
  TextBox(12).setText(failed ? QStringLiteral("Fail") : QStringLiteral("OK"));
  // The background is set in both cases, so the red of an earlier failure goes away once the
  // status reads OK.
  TextBox(12).setBackColor(failed ? ui::kColorRed : ui::kColorButtonFace);
  TextBox(16).setText(lattor::limitStateText(lattor::codeOfText(TextBox(15).Text())));
  TextBox(19).setText(lattor::controlModeText(lattor::codeOfText(TextBox(20).Text())));
  TextBox(17).setText(lattor::pidCalcStatusText(lattor::codeOfText(TextBox(18).Text())));
}

// --- frmLPP_LowPressureControl --------------------------------------------------------------

frmLPP_LowPressureControl::frmLPP_LowPressureControl()
    : LattorForm(win::frmLPP_LowPressureControl.toString(), QStringLiteral("Low Pressure Control"), 33, false) {
  beginRow();
  beginFrame(kFrame, 10);
  borderless(Frame(10));
  box(0, 0, QStringLiteral("Tag"));
  // Display only, so the point is changed through the button beside it, which ownButtonClicked
  // ties to box 1.
  box(1, 1, QStringLiteral("Low Pressure Input"), kDisplay).setWidth(kDefinitionWidth);
  sameRow();
  addCommandButton(kCommandButton, kPickerButton, QStringLiteral("...")).setWidth(kPickerWidth);
  box(2, 2, QStringLiteral("Low Pressure Value")).setWidth(kValueWidth);
  box(3, 3, QStringLiteral("Low Pressure Setpoint")).setWidth(kValueWidth);
  box(4, 4, QStringLiteral("Setpoint Deadband")).setWidth(kValueWidth);
  box(12, 5, QStringLiteral("Avg. Low Pressure Value"), kDisplay).setWidth(kValueWidth);
  // The first 11 is the box for the alarm names and the last 11 the parameter of the alarm code,
  // which hidden box 13 holds.
  activeAlarmsRow(11, 13, 11, QStringLiteral("Active Alarms"));
  TextBox(13).setVisible(false);
  end();
  beginFrame(kFrame, 11);
  borderless(Frame(11));
  box(5, 7, QStringLiteral("Check-in Time for DRs")).setWidth(kValueWidth);
  devfiles::keepBeside(TextBox(5).widget(), unitText("Label", 20, "Mins").widget());
  box(6, 8, QStringLiteral("Deadband Time Delay for DRs")).setWidth(kValueWidth);
  devfiles::keepBeside(TextBox(6).widget(), unitText("Label", 21, "Mins").widget());
  box(7, 9, QStringLiteral("Error Time Delay for DRs")).setWidth(kValueWidth);
  devfiles::keepBeside(TextBox(7).widget(), unitText("Label", 22, "Mins").widget());
  box(8, 10, QStringLiteral("Low Battery Voltage Limit")).setWidth(kValueWidth);
  devfiles::keepBeside(TextBox(8).widget(), unitText("Label", 23, "Volts").widget());
  box(9, 12, QStringLiteral("Low Pressure Point Fail Low Limit")).setWidth(kValueWidth);
  box(10, 13, QStringLiteral("Low Pressure Point Fail High Limit")).setWidth(kValueWidth);
  // Here the port bit set means COM1.
  options(0, QStringLiteral("Comm Port for DRs"), {{0, "LOI", {6, 1, 0}}, {1, "COM1", {6, 1, 1}}});
  end();
  end();
  finishForm();
}

void frmLPP_LowPressureControl::ownButtonClicked(int index) {
  // This form has one picker, so the box is fixed and no index rule is needed; other buttons are
  // ignored.
  if (index == kPickerButton) pickInto(1, kInputList);
}

// Box 13 supplies the code and box 11 gets the general text if no name was found for it.
void frmLPP_LowPressureControl::updateDerivedControls() { nameUnnamedAlarms(TextBox(11), TextBox(13)); }
