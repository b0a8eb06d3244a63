// The new configuration file form: what each device type shows and allows,
// the count checks, the points per module modes and backplanes, the 960
// module lists, and Start with its outcomes (created, declined, failed,
// cancelled, opened).
#include "new_config_form_fixture.h"

#include "device/kiv_identify.h"
#include "ui/interaction.h"
#include "views/file_data_960.h"
#include "formkit/frm_new_config_file.h"
#include "views/views.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>

#include <functional>
#include <tuple>
#include <vector>

namespace {

using namespace cfgtest;

// Drives frmNewConfigFile through its controls and compares what it shows, allows, stores and
// reports. A scripted interaction takes the place of dialogs and message boxes: file names and
// answers are queued before Start, and messages are read afterwards. Most tests walk a table of
// cases over one form, so choosing the device type again is what resets it between rows. The 960
// slots are checked through the choice the form hands over, the 230 slots through their stored
// channel masks. Start is followed to its end for created, declined, failed, cancelled and opened
// files.
class NewConfigForm : public NewConfigFormTest {
 protected:
  // An index of -1 asks for a control that is not part of an array. The control has to exist,
  // since the pointer from findControl is used unchecked.
  bool shown(const char* name, int index = -1) const { return form->findControl(QLatin1String(name), index)->Visible(); }
  ui::TextBox& box(int i) const { return form->control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  // Slots count from 1 and the control array from 0, so slot 27 is ComboBox 26.
  ui::ComboBox& slot(int s) const { return form->control<ui::ComboBox>(QStringLiteral("ComboBox"), s - 1); }
  QStringList items(int s) const {
    QStringList list;
    for (int j = 0; j < slot(s).ListCount(); ++j) list << slot(s).List(j);
    return list;
  }
  // Chooses by text, because the position of a module in the list changes with device type and
  // slot. FAIL leaves only this helper; the calling test goes on.
  void pick(int s, const QString& text) {
    for (int j = 0; j < slot(s).ListCount(); ++j)
      if (slot(s).List(j) == text) return slot(s).setListIndex(j);
    FAIL() << "no item " << text.toStdString();
  }
};

struct DeviceCase {
  int option;
  bool modules960, backplanes, history, modules230, ioType, virtualDo;
  int maxPids, maxFsts;
  bool fstsLocked;
  const char* stationsCaption;
};

TEST_F(NewConfigForm, DeviceTypeShowsItsFramesAndLimits) {
  // The rows run on the same form, so each must also hide what the row before it showed: the
  // virtual DO box appears with option 7 and has to be gone again for option 3.
  const DeviceCase cases[] = {
      {2, true, false, false, false, false, false, 16, 6, false, "Number of &Stations :"},
      {6, true, true, false, false, false, false, 16, 6, false, "Number of &Stations :"},
      {7, true, true, false, false, false, true, 24, 6, false, "Number of &Stations :"},
      {3, false, false, true, false, true, false, 1, 2, true, "Number of &Stations :"},
      {4, false, false, true, false, true, false, 1, 2, true, "Number of &Stations :"},
      {5, false, false, true, true, false, false, 8, 4, true, "Number of Meter &Runs :"},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.option);
    form->chooseDeviceType(c.option);
    EXPECT_EQ(form->selectedDeviceType(), c.option);
    EXPECT_EQ(shown("frModules_960"), c.modules960);
    EXPECT_EQ(shown("frPointsBackplanes960"), c.backplanes);
    EXPECT_EQ(shown("fra233HistorySizing"), c.history);
    EXPECT_EQ(shown("frModules_230"), c.modules230);
    EXPECT_EQ(shown("fraIOType"), c.ioType);
    EXPECT_EQ(shown("TextBox", 6), c.virtualDo);
    EXPECT_EQ(shown("Label1", 42), c.virtualDo);
    EXPECT_EQ(shown("TextBox", 3), c.option != 5);
    EXPECT_EQ(form->mMaxValue[0], c.maxPids);
    EXPECT_EQ(form->mMaxValue[1], c.maxFsts);
    EXPECT_EQ(box(1).Locked(), c.fstsLocked);
    EXPECT_FALSE(box(0).Locked());
    EXPECT_EQ(form->control<ui::Label>(QStringLiteral("Label1"), 1).Caption(), QLatin1String(c.stationsCaption));
  }
  form->chooseDeviceType(5);
  // A locked box cannot be typed into, so the form fills in the fixed count itself, here equal to
  // the maximum of 4.
  EXPECT_EQ(box(1).Text(), QStringLiteral("4"));
}

TEST_F(NewConfigForm, CountChecks) {
  struct Case {
    int option;
    int boxIndex;
    const char* text;
    const char* other;  // the other meter-run box for boxes 3 and 4
    const char* message;
  };
  // Boxes 3 and 4 are checked by their sum: 7 + 6 = 13 is refused, 6 + 6 = 12 just passes. The
  // other boxes have a limit by device type, so 24 in box 0 passes for option 7 and fails for
  // option 6, which ends at 16.
  const Case cases[] = {
      {7, 3, "7", "6", "Number of Orifice Meter Runs + Number of Linear Meter Runs\nmust be between 0 and 12"},
      {7, 4, "6", "6", ""},
      {7, 0, "24", "", ""},
      {6, 0, "24", "", "Value must be between 0 and 16"},
      {6, 1, "7", "", "Value must be between 0 and 6"},
      {5, 2, "5", "", "Value must be between 0 and 4"},
      {3, 0, "2", "", "Value must be between 0 and 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + "/" + std::to_string(c.boxIndex) + "=" + c.text);
    form->chooseDeviceType(c.option);
    messages->clear();
    box(c.boxIndex).setText(QLatin1String(c.text));
    // The other box must be filled before Validate runs, because the sum is taken from both.
    if (*c.other) box(c.boxIndex == 3 ? 4 : 3).setText(QLatin1String(c.other));
    bool cancel = false;
    box(c.boxIndex).Validate(cancel);
    // Validate reports through its argument: cancel becomes true exactly when a message is
    // expected, and an empty message text stands for a value that is accepted.
    EXPECT_EQ(cancel, *c.message != 0);
    EXPECT_EQ(messageTexts().join(QLatin1Char('|')), QLatin1String(c.message));
  }
}

TEST_F(NewConfigForm, CountBoxesTakeDigitsOnlyAndShowTheirNumber) {
  // KeyPress changes the key in place, and 0 means the key is dropped. 8 is the backspace and has
  // to pass, or a typed digit could not be removed.
  const std::pair<int, int> keys[] = {{'5', '5'}, {'0', '0'}, {8, 8}, {'a', 0}, {'-', 0}, {' ', 0}, {'.', 0}};
  for (const auto& [typed, passed] : keys) {
    int key = typed;
    box(0).KeyPress(key);
    EXPECT_EQ(key, passed) << typed;
  }
  const std::pair<const char*, const char*> shownText[] = {{"", "0"}, {"07", "7"}, {"12", "12"}};
  // Leaving the box rewrites its text as a number, so an empty box becomes 0 and a leading zero
  // goes.
  for (const auto& [text, after] : shownText) {
    box(2).setText(QLatin1String(text));
    box(2).LostFocus();
    EXPECT_EQ(box(2).Text(), QLatin1String(after)) << text;
  }
}

TEST_F(NewConfigForm, PointsPerModuleModesAndBackplanes) {
  form->chooseDeviceType(6);
  form->chooseBackplanes(0, 2);
  // With 2 chosen, frames 0, 1 and 2 are shown: one more than the number picked.
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(shown("frExpanded", k), k <= 2) << k;
  box(0).setText(QStringLiteral("5"));
  form->choosePointsPerModule(1);
  EXPECT_EQ(box(0).Text(), QStringLiteral("0"));  // the mode re-applies the device type
  EXPECT_FALSE(slot(15).Enabled());
  EXPECT_TRUE(slot(14).Enabled());
  EXPECT_FALSE(form->control<ui::ComboBox>(QStringLiteral("ComboBox2"), 0).Enabled());
  form->choosePointsPerModule(3);
  // Under mode 3 one frame fewer is shown, yet the 2 picked before is kept in backplanes[0], as
  // the choice read below confirms.
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(shown("frExpanded", k), k <= 1) << k;
  const NewConfig960Choice c = form->choice960();
  EXPECT_EQ(c.deviceType, 6);
  EXPECT_EQ(c.pointsPerModuleMode, 3);
  EXPECT_EQ(c.backplanes[0], 2);
}

TEST_F(NewConfigForm, ModuleListsByDeviceType) {
  form->chooseDeviceType(2);
  // Slot 1 also offers MVS and the communication modules, which slot 4 does not. The list
  // therefore depends on the slot as well as on the device type.
  EXPECT_EQ(items(1), QStringList({"None", "DI", "DO", "AI", "AO", "PI", "RTD", "TC", "HART", "MVS", "RS-232", "RS-485",
                                   "Modem-14.4"}));
  EXPECT_EQ(items(4), QStringList({"None", "DI", "DO", "AI", "AO", "PI", "RTD", "TC", "HART"}));
  form->chooseDeviceType(6);
  EXPECT_EQ(items(3), QStringList({"None", "DI", "DO", "AI", "AO", "PI", "RTD", "TC", "ACIO", "APM", "HART", "MVS",
                                   "MVS-IO", "RS-232", "RS-485", "Modem-14.4"}));
  // For option 6 MVS-IO is offered in slot 3 but not in slot 27; option 7 offers it in slot 27
  // too.
  EXPECT_FALSE(items(27).contains(QStringLiteral("MVS-IO")));
  form->chooseDeviceType(7);
  EXPECT_EQ(items(27).last(), QStringLiteral("MVS-IO"));
  EXPECT_EQ(items(1).count(QStringLiteral("MVS-IO")), 1);
  form->choosePointsPerModule(2);  // running the update again adds nothing twice
  EXPECT_EQ(items(1).count(QStringLiteral("MVS-IO")), 1);
  EXPECT_EQ(items(27).count(QStringLiteral("MVS-IO")), 1);
  pick(27, QStringLiteral("MVS-IO"));
  // The choice carries the item data of the entry and not its list position, which differs between
  // slots. Slot 27 is found at index 26.
  EXPECT_EQ(form->choice960().moduleSlots[26].itemData, 108);
}

TEST_F(NewConfigForm, StartOutcomes) {
  struct Case {
    const char* name;
    int option;          // -1: none chosen
    bool cancelDuringRun;
    ui::Answer answer;
    const char* message;  // the last message
    bool fileMade;
    bool opened;
  };
  // The row without a device type has to stay first: the rows share a form, and a type chosen by
  // an earlier row would still be selected.
  const Case cases[] = {
      {"NoDeviceType", -1, false, ui::Answer::No, "Create new configuration file - FAILED.", false, false},
      {"Series2Declined", 7, false, ui::Answer::No, "Do you want to open the new configuration file?", true, false},
      {"Series1Opened", 6, false, ui::Answer::Yes, "Do you want to open the new configuration file?", true, true},
      {"Cancelled", 7, true, ui::Answer::No, "Create new configuration file - CANCELLED.", false, false},
      {"MX233Declined", 3, false, ui::Answer::No, "Do you want to open the new configuration file?", true, false},
      {"VU237Declined", 5, false, ui::Answer::No, "Do you want to open the new configuration file?", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row that answers Yes closes the form and ref turns empty, so the next row needs a new
    // form before it can go on.
    if (!ref) {
      form = new frmNewConfigFile();
      form->Load();
      ref = form;
    }
    const QString file = path(QStringLiteral("%1.960").arg(QLatin1String(c.name)));
    QString openedFile;
    // Writes the path into the row's own string; a string still empty after Start tells that
    // nothing was asked to open.
    struct RecordingOpener : NewConfigFileOpener {
      explicit RecordingOpener(QString& opened) : opened(opened) {}
      void openNewConfigFile(const QString& f) override { opened = f; }
      QString& opened;
    };
    setNewConfigFileOpener(std::make_shared<RecordingOpener>(openedFile));
    if (c.option >= 0) form->chooseDeviceType(c.option);
    if (c.cancelDuringRun) {
      // Closing from the status callback puts the cancel in the middle of a run. Close only asks a
      // busy form to stop, so the form is still there when Start comes back.
      form->state.setStatus = [this](const QString& text) {
        if (text.startsWith(QLatin1String("Saving point type 110"))) form->Close();
      };
      box(0).setText(QStringLiteral("2"));
    }
    messages->clear();
    // Both are queued before Start, which takes the file name for the save dialog and the answer
    // for the question at the end without returning in between.
    messages->queueFileName(file);
    messages->queueAnswer(c.answer);
    form->Start();
    ASSERT_FALSE(messages->messages.empty());
    EXPECT_TRUE(messages->messages.back().text.endsWith(QLatin1String(c.message)))
        << messages->messages.back().text.toStdString();
    // A run that failed or was cancelled must leave no file behind.
    EXPECT_EQ(QFile::exists(file), c.fileMade);
    EXPECT_EQ(openedFile, c.opened ? file : QString());
    EXPECT_EQ(static_cast<bool>(ref), !c.opened);  // the form closes after Yes
    if (ref) {
      // However the run ended, a form that stays open must be ready for another one: not busy,
      // with button 0 enabled again.
      EXPECT_FALSE(form->state.mBusy);
      EXPECT_TRUE(form->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled());
      EXPECT_EQ(form->control<ui::CommandButton>(QStringLiteral("cmdButton"), 1).Caption(), QStringLiteral("&Close"));
    }
    // This holds for the row without a device type too, so the file name is asked for even when
    // the run then fails.
    ASSERT_FALSE(messages->fileDialogs.empty());
    EXPECT_EQ(messages->fileDialogs.back().title, QStringLiteral("Save As"));
  }
}

TEST_F(NewConfigForm, CancelledSaveDialogChangesNothing) {
  form->chooseDeviceType(7);
  form->Start();  // no file name queued: the dialog is cancelled
  EXPECT_TRUE(messageTexts().isEmpty());
  EXPECT_TRUE(form->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled());
}

TEST_F(NewConfigForm, CloseWhileBusyOnlyAsksToCancel) {
  // Set by hand to put the form in the state it has during a run. Close may then do no more than
  // set mCancel, and Unload must refuse.
  form->state.mBusy = true;
  form->Close();
  EXPECT_TRUE(form->state.mCancel);
  EXPECT_TRUE(static_cast<bool>(ref));
  EXPECT_FALSE(form->Unload());
  // Cleared again because a busy form refuses to unload, which would leave it standing when the
  // fixture cleans up.
  form->state.mBusy = false;
}

TEST_F(NewConfigForm, Identity1OpensWith2570Selected) {
  // The application type has to be set before the form is built and loaded, so the form made by
  // the fixture is replaced by a new one.
  ref->Unload();
  app::options().setAppTypeId(1);
  form = new frmNewConfigFile();
  form->Load();
  ref = form;
  EXPECT_EQ(form->selectedDeviceType(), 3);
  EXPECT_EQ(form->control<ui::OptionButton>(QStringLiteral("optDeviceType"), 3).Caption(), QStringLiteral("2570FC"));
  EXPECT_FALSE(shown("fraControlConfig"));
  const std::pair<int, bool> visible[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, false}, {5, true}, {6, true}, {7, true}};
  for (const auto& [i, on] : visible) EXPECT_EQ(shown("optDeviceType", i), on) << i;
}

// Adds access to the 230 slots. Their controls and the arrays mSlotIoConfig and mModuleType share
// one index, and the slot number in captions and messages is that index less 4: index 4 is slot 0,
// index 5 slot 1 and index 11 slot 7.
class NewConfigSlots : public NewConfigForm {
 protected:
  ui::OptionButton& option(int k) const { return form->control<ui::OptionButton>(QStringLiteral("OptionButton"), k); }
  ui::ComboBox& slot230(int i) const { return form->control<ui::ComboBox>(QStringLiteral("ComboBox_230"), i); }
  std::vector<int> selected(int from, int to) const {
    std::vector<int> on;
    for (int k = from; k <= to; ++k)
      if (form->findControl(QStringLiteral("OptionButton"), k) && option(k).Value()) on.push_back(k);
    return on;
  }
  void pick230(int i, const QString& text) {
    // The focus makes this the current slot, the one whose mask and option frame the choice then
    // works on, just as when a user enters the list.
    slot230(i).GotFocus();
    for (int j = 0; j < slot230(i).ListCount(); ++j)
      if (slot230(i).List(j) == text) return slot230(i).setListIndex(j);
    FAIL() << "no item " << text.toStdString();
  }
};

TEST_F(NewConfigSlots, OptionFramesShowTheStoredMask) {
  struct Case {
    const char* name;
    std::function<void(frmNewConfigFile&)> show;
    const char* frame;
    const char* captionFrame;
    int captionIndex;
    const char* caption;
    int from, to;
    std::vector<int> selected;
    std::vector<std::pair<const char*, int>> visible, hidden;
  };
  // Channels are pairs of buttons, one for a clear and one for a set bit. In the six-point frame
  // bit b selects 2b or 2b + 1, so mask 3 gives 1, 3, 4, 6, 8, 10. In the AO/DO frame the pair is
  // 20 + 2b and 21 + 2b. In the eight-point frame it is 49 + 2b and 50 + 2b: bit 0 selects 50 and
  // bit 10 selects 70. There a set bit b among the first eight also hides frGroup 14 + b.
  const Case cases[] = {
      {"SixPointSlot1Clear",
       [](frmNewConfigFile& f) { f.mSlotIoConfig[5] = 0, f.ShowConfigurableIo(5); },
       "fr6PtCfgIo_230", "Frame", 1, "Slot 1 - IO Configuration", 0, 15, {0, 2, 4, 6, 8, 10, 12, 14},
       {{"Frame", 7}, {"Frame", 8}, {"Frame", 9}}, {{"Frame", 10}}},
      {"SixPointCpuTwoDi",
       [](frmNewConfigFile& f) { f.mSlotIoConfig[4] = 3, f.ShowConfigurableIo(4); },
       "fr6PtCfgIo_230", "Frame", 1, "Slot 0 - IO Configuration", 0, 11, {1, 3, 4, 6, 8, 10},
       {}, {{"Frame", 7}, {"Frame", 8}, {"Frame", 9}}},
      {"EightPointBits0And10",
       [](frmNewConfigFile& f) { f.mSlotIoConfig[6] = (1 << 0) | (1 << 10), f.ShowAiDiIo(6); },
       "fr8PtAiDi_230", "Frame", 16, "Slot 2 - IO Configuration", 49, 80,
       {50, 51, 53, 55, 57, 59, 61, 63, 65, 67, 70, 71, 73, 75, 77, 79},
       {{"Frame", 17}, {"frGroup", 15}, {"frGroup", 21}}, {{"frGroup", 14}}},
      {"AoDoAllDo", [](frmNewConfigFile& f) { f.mSlotIoConfig[7] = 63, f.ShowAoDoIo(7); }, "fr6PtAoDo_230",
       "fr6PtAoDo_230", -1, "Slot 3 - IO Configuration", 20, 31, {21, 23, 25, 27, 29, 31}, {}, {}},
      {"AoDoAllAo", [](frmNewConfigFile& f) { f.mSlotIoConfig[7] = 0, f.ShowAoDoIo(7); }, "fr6PtAoDo_230",
       "fr6PtAoDo_230", -1, "Slot 3 - IO Configuration", 20, 31, {20, 22, 24, 26, 28, 30}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A click on an option button changes the mask of the current slot, so this is the mask that
    // would be spoiled if filling the buttons counted as clicks.
    const qint32 before = form->mSlotIoConfig[static_cast<std::size_t>(form->mCurrentSlot)];
    c.show(*form);
    EXPECT_TRUE(shown(c.frame));
    EXPECT_EQ(form->control<ui::Frame>(QLatin1String(c.captionFrame), c.captionIndex).Caption(), QLatin1String(c.caption));
    EXPECT_EQ(selected(c.from, c.to), c.selected);
    for (const auto& [name, index] : c.visible) EXPECT_TRUE(shown(name, index)) << name << index;
    for (const auto& [name, index] : c.hidden) EXPECT_FALSE(shown(name, index)) << name << index;
    // Loading a frame changes no stored mask.
    EXPECT_EQ(form->mSlotIoConfig[static_cast<std::size_t>(form->mCurrentSlot)], before);
    // The loading flags must be down again once the frame is filled.
    EXPECT_FALSE(form->mLoading6Pt || form->mLoading8Pt || form->mLoadingAoDo);
  }
}

TEST_F(NewConfigSlots, ModuleFacts) {
  const std::pair<int, bool> io[] = {{29, true}, {31, true}, {25, true}, {30, true}, {28, true},
                                     {33, false}, {23, false}, {0, false}};
  for (const auto& [code, isIo] : io) EXPECT_EQ(frmNewConfigFile::IsIoModule(code), isIo) << code;
  // Only some pairs of parameter and code have a default; the rest give an empty text. This does
  // not follow IsIoModule: code 23 is no IO module yet has 3220 for parameter 5, while code 30 is
  // one and has nothing for parameter 4.
  const std::tuple<int, int, const char*> defaults[] = {{4, 29, "800"}, {5, 29, "4000"}, {4, 25, "643"},
                                                        {5, 23, "3220"}, {4, 28, "9250"}, {5, 28, "26850"},
                                                        {4, 30, ""},     {6, 29, ""}};
  for (const auto& [parameter, code, text] : defaults)
    EXPECT_EQ(frmNewConfigFile::GetModuleAiDefault(parameter, code), QLatin1String(text)) << parameter << "/" << code;
}

TEST_F(NewConfigSlots, DropDownIsAsWideAsTheWidestEntry) {
  auto& list = slot230(5);
  QComboBox* combo = list.comboBox();
  // Measured with the font of the combo box itself, since the expected width depends on it.
  const QFontMetrics metrics(combo->font());
  int widest = 0;
  for (int j = 0; j < list.ListCount(); ++j) widest = std::max(widest, metrics.horizontalAdvance(list.List(j)));
  EXPECT_EQ(combo->view()->minimumWidth(), widest + 25);
  list.Clear();
  // With no entries the widest text counts as 0, which leaves the fixed 25.
  form->SetDropDownWidth(list);
  EXPECT_EQ(combo->view()->minimumWidth(), 25);
}

TEST_F(NewConfigSlots, SlotRulesOf230) {
  struct Pick {
    int index;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Pick> picks;
    const char* message;  // "" for none
    int lastIndex;
    const char* lastText;  // the text the last pick ends on
    const char* frame;     // the option frame shown afterwards ("" none)
  };
  // The order of the picks decides which one is refused: the later pick falls back to None and the
  // earlier module stays. RTD at index 11 is refused because AI/DI sits at index 5, slots 7 and 1.
  // HART in slot 1 does not count as an IO module, so AI/DI in slot 7 is then accepted.
  const Case cases[] = {
      {"IoInSlots1And7", {{5, "AI/DI"}, {11, "RTD"}}, "An IO module in slot 7 is valid only if\nno IO module is installed in slot 1.",
       11, "None", ""},
      {"IoInSlots7And1", {{11, "DO Relay"}, {5, "AO/DO"}}, "An IO module in slot 1 is valid only if\nno IO module is installed in slot 7.",
       5, "None", ""},
      {"HartIsNoIoModule", {{5, "HART"}, {11, "AI/DI"}}, "", 11, "AI/DI", "fr8PtAiDi_230"},
      {"SecondHart", {{6, "HART"}, {8, "HART"}}, "Only one HART module is supported.\nA HART module is already installed in slot 2.",
       8, "None", ""},
      {"SecondMvs", {{7, "MVS"}, {9, "MVS"}}, "Only one MVS module is supported.\nAn MVS module is already installed in slot 3.",
       9, "None", ""},
      {"SecondNrm", {{5, "NRM"}, {6, "NRM"}}, "Only one Network Radio module is supported.\nA Network Radio module is already installed in slot 1.",
       6, "None", ""},
      {"SecondIec", {{5, "IEC62591"}, {6, "IEC62591"}}, "Only one IEC62591 module is supported.\nAn IEC62591 module is already installed in slot 1.",
       6, "None", ""},
      {"OnBoardIo", {{4, "On-Board 6-Pt IO"}}, "", 4, "On-Board 6-Pt IO", "fr6PtCfgIo_230"},
      {"AoDo", {{6, "AO/DO"}}, "", 6, "AO/DO", "fr6PtAoDo_230"},
      {"AuxIo", {{7, "Aux IO"}}, "", 7, "Aux IO", "fr6PtCfgIo_230"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Choosing the type again empties all slots, so a module left by the last case cannot set off
    // a rule in this one.
    form->chooseDeviceType(5);
    messages->clear();
    for (const Pick& p : c.picks) pick230(p.index, QLatin1String(p.text));
    EXPECT_EQ(messageTexts().join(QLatin1Char('|')), QLatin1String(c.message));
    EXPECT_EQ(slot230(c.lastIndex).Text(), QLatin1String(c.lastText));
    // At most one option frame is shown, and it belongs to the slot picked last. After a refused
    // pick that slot holds None, so no frame is left even if the other slot has channels to set.
    for (const char* frame : {"fr6PtCfgIo_230", "fr8PtAiDi_230", "fr6PtAoDo_230"})
      EXPECT_EQ(shown(frame), QLatin1String(frame) == QLatin1String(c.frame)) << frame;
    // The marked slot follows the frame: -1 whenever no option frame is shown.
    EXPECT_EQ(form->mMarkedSlot, *c.frame ? c.lastIndex : -1);
  }
  EXPECT_EQ(form->control<ui::Frame>(QStringLiteral("Frame"), 1).Caption(), QStringLiteral("Slot 3 - IO Configuration"));
}

TEST_F(NewConfigSlots, ChannelOptionsBecomeTheSlotMask) {
  form->chooseDeviceType(5);
  pick230(5, QStringLiteral("Aux IO"));
  option(1).setValue(true);  // DI-1
  EXPECT_FALSE(shown("Frame", 8));
  EXPECT_TRUE(shown("Frame", 7));
  option(3).setValue(true);  // DI-2
  EXPECT_FALSE(shown("Frame", 7));
  // DI-1 is bit 0 and DI-2 is bit 1, so the mask is 1 + 2 = 3.
  EXPECT_EQ(form->mSlotIoConfig[5], 3);

  pick230(6, QStringLiteral("AI/DI"));
  option(54).setValue(true);  // DI-3
  option(66).setValue(true);  // AI-1 resistor "No"
  // Button 54 is 50 + 2 * 2 and sets bit 2; button 66 is the first of the upper eight and sets bit
  // 8. The mask is 4 + 256 = 260.
  EXPECT_EQ(form->mSlotIoConfig[6], (1 << 2) | (1 << 8));
  // frGroup 16 is 14 + 2, the group of the channel that has just become a DI.
  EXPECT_FALSE(shown("frGroup", 16));

  pick230(7, QStringLiteral("AO/DO"));
  option(23).setValue(true);  // DO-2
  // Button 23 is 21 + 2 * 1, so bit 1 is set and the mask is 2.
  EXPECT_EQ(form->mSlotIoConfig[7], 2);

  // Moving the focus back loads that slot's buttons and changes no mask.
  slot230(6).GotFocus();
  EXPECT_EQ(form->mCurrentSlot, 6);
  EXPECT_TRUE(option(54).Value());
  EXPECT_TRUE(option(66).Value());
  EXPECT_EQ(form->mSlotIoConfig[6], (1 << 2) | (1 << 8));
  EXPECT_EQ(form->mSlotIoConfig[7], 2);

  // Pointing at a slot's label does what a focus on its list does.
  form->control<ui::Label>(QStringLiteral("lblSlot230"), 7).MouseMove(0, 0, 0, 0);
  EXPECT_EQ(form->mCurrentSlot, 7);
  EXPECT_TRUE(shown("fr6PtAoDo_230"));
  EXPECT_TRUE(option(23).Value());
  form->control<ui::Label>(QStringLiteral("lblSlot230"), 4).MouseMove(0, 0, 0, 0);
  EXPECT_EQ(form->mCurrentSlot, 4);
  // Slot 0 holds no module here, so moving to it has to hide the frame of the slot that was
  // current before.
  EXPECT_FALSE(shown("fr6PtAoDo_230"));

  // Another module in the slot starts with clear channel choices.
  slot230(5).GotFocus();
  pick230(5, QStringLiteral("AO/DO"));
  // Aux IO had left the mask at 3. Kept for AO/DO, the same bits would turn the first two channels
  // into DO, so the mask has to start at 0.
  EXPECT_EQ(form->mSlotIoConfig[5], 0);
  EXPECT_EQ(selected(20, 31), (std::vector<int>{20, 22, 24, 26, 28, 30}));

  // Choosing the device type again clears every slot.
  form->chooseDeviceType(5);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(form->mSlotIoConfig[static_cast<std::size_t>(i)], 0) << i;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(form->mModuleType[static_cast<std::size_t>(i)], 0) << i;
}

TEST_F(NewConfigSlots, OneNetworkRadioAndOneIec62591On960) {
  struct Case {
    int first, second;
    const char* text;
    const char* message;
  };
  // The message names the slot that already holds the module, wherever it lies: in the second row
  // slot 12 is found although the refused pick is in slot 3.
  const Case cases[] = {
      {2, 3, "NRM", "Only one Network Radio module is supported.\nA Network Radio module is already installed in slot 2."},
      {12, 3, "IEC62591", "Only one IEC62591 module is supported.\nAn IEC62591 module is already installed in slot 12."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form->chooseDeviceType(7);
    messages->clear();
    pick(c.first, QLatin1String(c.text));
    pick(c.second, QLatin1String(c.text));
    EXPECT_EQ(messageTexts().join(QLatin1Char('|')), QLatin1String(c.message));
    // The refused slot goes back to entry 0, which is None, and the first slot keeps its module.
    EXPECT_EQ(slot(c.second).ListIndex(), 0);
    EXPECT_EQ(slot(c.first).Text(), QLatin1String(c.text));
  }
}

}  // namespace

namespace {

// File > New onto a file that a view has open, for the writer of each
// series: refused with the save's message, the open file left as it was.
TEST_F(NewConfigForm, NeverReplacesAFileOpenInAView) {
  struct Writer { const char* name; int option; };
  // Each option leads to a different writer, and each of them has to make the check for an open
  // file.
  for (const Writer w : {Writer{"960", 7}, Writer{"233", 3}, Writer{"230", 5}}) {
    // A view can have the file open in two ways: under the path as its key, or under another key
    // with data whose FileName is the path. Both must be found.
    for (const bool byData : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (byData ? " data" : " key"));
      const QString file = path(QStringLiteral("open-%1.960").arg(QLatin1String(w.name)));
      {
        // The content is only a marker to compare later. The block closes the file before the form
        // gets to work on its path.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the open file");
      }
      std::shared_ptr<clsView> v;
      if (byData) {
        auto data = std::make_shared<clsFileData_960>();
        data->FileName = file;
        v = gViews().Add(QStringLiteral("Another key"), 2, QStringLiteral("Another key"));
        v->ConfigData(data);
      } else {
        v = gViews().Add(file, 2, file);
      }
      form->chooseDeviceType(w.option);
      messages->clear();
      messages->queueFileName(file);
      form->Start();
      // The whole list is compared, so the refusal must be the only message, with no question
      // about opening the file after it.
      EXPECT_EQ(messageTexts(),
                QStringList{QStringLiteral("Can't overwrite ") + file + QStringLiteral("\nbecause the file is currently open.")});
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), QByteArray("the open file"));
      EXPECT_TRUE(form->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled());
      // The view has to be released before the second Start, or the same refusal would come again.
      releaseView(v);

      // Once no view has it open, the file is replaced.
      messages->clear();
      messages->queueFileName(file);
      // No keeps the form open for the next round of the loop; Yes would close it.
      messages->queueAnswer(ui::Answer::No);
      form->Start();
      ASSERT_FALSE(messages->messages.empty());
      EXPECT_TRUE(messages->messages.back().text.endsWith(QLatin1String("Do you want to open the new configuration file?")))
          << messages->messages.back().text.toStdString();
    }
  }
}

}  // namespace
