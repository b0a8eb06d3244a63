// The I/O setup forms of the 233 and the 237.
#include "forms/settings/frm_io_setup.h"
#include "formkit/control_arrays.h"

#include "device/kiv_utility_requests.h"
#include "formkit/form_utils.h"
#include "device/six_point_io.h"
#include "forms/settings/settings_actions.h"
#include "forms/window_ids.h"
#include "ui/interaction.h"

namespace {

// Frames of the forms.
enum : int {
  // Indexes into the Frame control array. The row frames lie inside the group frames and have
  // numbers of their own, so that a single row can be hidden.
  kFourPointBoard = 0,
  kSixPointBoard = 1,
  kResistorFrame = 2,
  kLevelFrame = 3,
  kChannelRowFrames = 10,  // 10 to 14
  kResistorRowFrames = 15,  // 15, 16
  kLevelRowFrames = 17,     // 17, 18
  kFixedRowFrames = 20,     // 20 to 23, the 4-point board's
};
// Options after the channel rows' 0 to 9.
constexpr int kResistorOptions = 10;  // Yes/No of AI-1, then of AI-2
// Follows the four resistor options 10 to 13: PI-1 takes 14 and 15, PI-2 takes 16 and 17.
constexpr int kLevelOptions = 14;     // High/Low of PI-1, then of PI-2
constexpr int kFixedOptions = 20;     // the 4-point board's display

}  // namespace

// wordBox is the index of the hidden text box that holds the I/O word: 2 on the 233's form, 0 on
// the other.
IoSetupForm::IoSetupForm(const QString& name, qint16 pointType, int wordBox, PointFormOptions options)
    : PointForm(name, QStringLiteral("I/O Setup"), pointType, std::move(options)), wordBox_(wordBox) {}

// Each channel bit becomes a row of two options, the even one for the bit clear and the odd one
// for the bit set. The first row has options 0 and 1 in `firstRowFrame`, the second 2 and 3 in the
// next frame. chosenWord relies on this numbering.
void IoSetupForm::channelRows(int frameIndex, int firstRowFrame, qint16 parameter) {
  beginFrame(controlarray::kFrame, frameIndex, QStringLiteral("I/O Type"));
  int option = 0;
  int row = firstRowFrame;
  for (const sixpointio::WordBit& b : sixpointio::kChannelBits) {
    borderless(options(row++, {},
                       {{option, b.clear, {parameter, b.mask, 0}}, {option + 1, b.set, {parameter, b.mask, b.mask}}}));
    option += 2;
  }
  end();
}

// Reads the odd option of each row and adds the bit's mask when it is selected. The resistor and
// level bits are not part of the result.
qint64 IoSetupForm::chosenWord() const {
  qint64 word = 0;
  for (size_t i = 0; i < sixpointio::kChannelBits.size(); ++i)
    if (OptionButton(static_cast<int>(2 * i + 1)).Value()) word |= sixpointio::kChannelBits[i].mask;
  return word;
}

void IoSetupForm::cmdButtonClick(int index) {
  if (busy()) return;
  // OK saves as Apply does, without a question, and closes when the save went through.
  if (index != kButtonOK) {
    PointForm::cmdButtonClick(index);
    return;
  }
  ui::FormRef<IoSetupForm> self(this);
  PointForm::cmdButtonClick(kButtonApply);
  // The save can restart the device and wait for it, during which the form may be closed; `self`
  // is tested before any member is used. After a failed save the form stays open.
  if (self && !lastSaveFailed()) Unload();
}

// Notes the word as it stands when the button is accepted, the value afterSaveStep compares with
// to see whether the word changed.
bool IoSetupForm::acceptButton(int index) {
  oldWord_ = settingsforms::numberIn(TextBox(wordBox_).Text());
  return PointForm::acceptButton(index);
}

// Makes one restart attempt and returns true only after a reconnect. The wait is stopped once the
// form is gone, and that case ends without a message. Otherwise a device that did not answer is
// reported as a failed warm start, and any other end as a failed reconnect.
bool IoSetupForm::RequestWarmStartAndReconnect() {
  ui::FormRef<IoSetupForm> self(this);
  const settingsforms::RestartEnd end = settingsforms::restartAndReconnect(
      parentView(),
      {.wait = settingsforms::RestartWait::kWarmStartRequest, .attempts = 1, .stop = [self] { return !self; }});
  if (!self) return false;
  if (end == settingsforms::RestartEnd::kNoAnswer) {
    ui::msgBox(QStringLiteral("Warm Start request FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  if (end != settingsforms::RestartEnd::kReconnected) {
    ui::msgBox(QStringLiteral("Reconnect to device FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}

void IoSetupForm::afterSaveStep(int button, bool saved) {
  PointForm::afterSaveStep(button, saved);
  // The device takes a new I/O word at its next start: a word this save
  // wrote to a device online restarts it at once.
  const qint64 newWord = settingsforms::numberIn(TextBox(wordBox_).Text());
  // A save that leaves the word as it was does not restart the device, nor does one in a view that
  // is not online.
  if (!saved || !isOnlineView() || newWord == oldWord_) return;
  ui::FormRef<IoSetupForm> self(this);
  RequestWarmStartAndReconnect();
  // The menus are refreshed whether or not the reconnect worked, but not when the form was closed
  // during the wait.
  if (!self) return;
  settingsforms::refreshMenus();
}

void IoSetupForm::optionClicked(int index) { PointForm::optionClicked(index); }

// --- the 233 ---------------------------------------------------------------------------

QString frmIoSetup_233::terminationText(int code) {
  switch (code) {
    case 1: return QStringLiteral("4-Point - I/O Installed");
    case 2: return QStringLiteral("4-Point - I/O NOT Installed");
    case 3: return QStringLiteral("6-Point - I/O Installed");
    case 4: return QStringLiteral("6-Point - I/O NOT Installed");
    default: return QStringLiteral("Invalid I/O Type");
  }
}

// Hidden box 0 holds the termination code and hidden box 2 the I/O word; box 1 shows the code as
// text. The opening point is 1 whatever point is asked for.
frmIoSetup_233::frmIoSetup_233()
    : IoSetupForm(win::frmIoSetup_233.toString(), 13, 2,
                  {.tagBoxIndex = -1,
                   .autoScan = false,
                   .copyPaste = false,
                   .pointList = false,
                   .openingPoint = [](qint16) -> qint16 { return 1; }}) {
  makeDisplayOnly(addTextBox(controlarray::kTextBox, 1, {}, QStringLiteral("Termination Type :")));
  box(0, 24, {}, kHidden);
  box(2, 26, {}, kHidden);
  beginRow();
  channelRows(kSixPointBoard, kChannelRowFrames, 26);
  // The 4-point board's channels are fixed: each shows selected, bound to nothing.
  beginFrame(controlarray::kFrame, kFourPointBoard, QStringLiteral("I/O Type"));
  int option = kFixedOptions;
  int row = kFixedRowFrames;
  for (const char* caption : {"AI-1", "AO-1", "DI-1", "DO-1"}) {
    // Each fixed option sits in a row frame of its own, 20 to 23, so selecting one does not
    // compete with the others.
    borderless(options(row++, {}, {{option, caption, {}}}));
    OptionButton(option++).setValue(true);
  }
  end();
  end();
  finish();
}

// Codes 1 and 3, the boards with I/O installed, bring up their channel frame. For any other code
// both frames are hidden and the text alone tells the state.
void frmIoSetup_233::updateDerivedControls() {
  PointForm::updateDerivedControls();
  const int code = settingsforms::numberIn(TextBox(0).Text());
  TextBox(1).setText(terminationText(code));
  Frame(kFourPointBoard).setVisible(code == 1);
  Frame(kSixPointBoard).setVisible(code == 3);
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
}

// --- the 237 ---------------------------------------------------------------------------

frmIoSetup_230::frmIoSetup_230()
    : IoSetupForm(win::frmIoSetup_230.toString(), 20, 0,
                  {.tagBoxIndex = -1,
                   .autoScan = false,
                   .copyPaste = false,
                   .pointList = false,
                   .openingPoint = [](qint16 given) { return shownPoint(given); }}) {
  addComboBox(QStringLiteral("cboSlot"), 0, {}, QStringLiteral("Slot :"));
  makeDisplayOnly(addTextBox(controlarray::kTextBox, 1, {}, QStringLiteral("Module :")));
  box(0, 11, {}, kHidden);
  beginRow();
  // The channel, resistor and level options all bind to bits of the same parameter, 11, which box
  // 0 also holds as a whole.
  channelRows(kSixPointBoard, kChannelRowFrames, 11);
  beginFrame(controlarray::kFrame, kResistorFrame, QStringLiteral("250 Ohm Resistor Installed"));
  const char* const resistorRows[] = {"AI-1", "AI-2"};
  for (int i = 0; i < 2; ++i) {
    const sixpointio::WordBit& b = sixpointio::kResistorBits[static_cast<size_t>(i)];
    // The second resistor row (i = 1) gets options 12 and 13 in frame 16.
    const int o = kResistorOptions + 2 * i;
    ui::Frame& r = options(kResistorRowFrames + i, {}, {{o, b.clear, {11, b.mask, 0}}, {o + 1, b.set, {11, b.mask, b.mask}}});
    borderless(r);
    setRowCaption(r, QString::fromLatin1(resistorRows[i]));
  }
  end();
  beginFrame(controlarray::kFrame, kLevelFrame, QStringLiteral("PI Level"));
  const char* const levelRows[] = {"PI-1", "PI-2"};
  for (int i = 0; i < 2; ++i) {
    const sixpointio::WordBit& b = sixpointio::kPulseLevelBits[static_cast<size_t>(i)];
    // The second level row (i = 1) gets options 16 and 17 in frame 18.
    const int o = kLevelOptions + 2 * i;
    ui::Frame& r = options(kLevelRowFrames + i, {}, {{o, b.clear, {11, b.mask, 0}}, {o + 1, b.set, {11, b.mask, b.mask}}});
    borderless(r);
    setRowCaption(r, QString::fromLatin1(levelRows[i]));
  }
  end();
  end();
  finish();
}

void frmIoSetup_230::afterLoad() {
  PointForm::afterLoad();
  const qint16 point = formDef.PointNumber;
  TextBox(1).setText(point == sixpointio::kOnBoardPoint ? QStringLiteral("On-board 6-point I/O")
                                                        : QStringLiteral("Auxiliary 6-point I/O"));
  // The slots of the six-point modules: the on-board I/O of slot 4 as "0",
  // an auxiliary module of slot 5 to 11 by its number from 1.
  ui::ComboBox& list = slotList();
  list.Clear();
  if (ViewAccess* view = parentView()) {
    for (qint16 slot = 4; slot <= 11; ++slot) {
      const qint16 type = KivReadWriteSupport::ModuleType(*view, slot);
      // Type 23 counts in slot 4 alone and type 25 in the slots after it; other modules are left
      // out of the list.
      if ((slot == 4 && type == 23) || (slot > 4 && type == 25)) {
        list.AddItem(QString::number(slot - 4));
        // The item data keeps the real slot, since the text shows it less 4: slot 7 reads "3".
        list.setItemData(list.ListCount() - 1, slot);
        // A slot's point is the slot number plus 1, so point 5 selects slot 4 and point 8 selects
        // slot 7.
        if (slot + 1 == point) list.setListIndex(list.ListCount() - 1);
      }
    }
  }
  list.setEnabled(list.ListCount() > 0);
  showQuestions();
}

// The read-only lock comes last, after the base class and showQuestions have changed the controls.
void frmIoSetup_230::updateDerivedControls() {
  PointForm::updateDerivedControls();
  showQuestions();
  if (mReadOnly) FormFuncs::SetReadOnlyControls(*this);
}

// The base class handles the click first; the rows are then shown for the channels now chosen.
void frmIoSetup_230::optionClicked(int index) {
  IoSetupForm::optionClicked(index);
  showQuestions();
}

// Works from the option buttons, not from the word in box 0, so the resistor and level rows follow
// a click before anything is saved. It runs after loading, after each update of the derived
// controls and after each option click.
void frmIoSetup_230::showQuestions() {
  const sixpointio::Questions q = sixpointio::questionsOf(chosenWord());
  Frame(kResistorRowFrames).setVisible(q.resistorAi1);
  Frame(kResistorRowFrames + 1).setVisible(q.resistorAi2);
  Frame(kResistorFrame).setVisible(q.resistorFrame());
  // Point 4 has no pulse inputs to set a level of.
  Frame(kLevelFrame).setVisible(formDef.PointNumber != 4 && q.levelFrame());
  Frame(kLevelRowFrames).setVisible(q.levelPi1);
  Frame(kLevelRowFrames + 1).setVisible(q.levelPi2);
}
