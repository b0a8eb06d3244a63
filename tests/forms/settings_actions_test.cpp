// The settings forms that act on the device: the flagship device
// information's steps after a save, its resets, option rules, key filters and
// checks; the flags form's restart and memory actions on the test clock; the
// older comm port form on an Enhanced Comm module's port; the older types'
// device information with its counts written again; and the keypad display's
// user point type on the settings persona.
#include "forms_fixture.h"
#include "common/bound_control.h"

#include "app/clock.h"
#include "dictionary/user_data_points.h"
#include "forms/settings/frm_comm_port.h"
#include "forms/settings/frm_kiv_flags_960.h"
#include "forms/settings/frm_kiv_information.h"
#include "forms/settings/frm_kiv_information_960.h"
#include "device/kiv_utility_requests.h"
#include "sim_settings_actions.h"
#include "common/view_tree.h"

using namespace formstest;

namespace {

// Shared helpers for the tests below. They judge an action by the requests the simulated device
// received, so each count covers what has arrived since the last clearRequests(). A test must
// clear that log right before the step it checks.
class SettingsActions : public FormsTest {
 protected:
  // Each comparison adds 1 or 0, so this is the number of logged requests with that opcode, and 0
  // for an empty log.
  int requests(int opcode) const {
    int n = 0;
    for (int op : requestOpcodes()) n += op == opcode;
    return n;
  }
  // The rows the device was asked to write (point type, parameter), in order.
  QList<QPair<int, int>> writtenRows() const {
    // Only the type and the parameter are kept. The point number and the value written are
    // dropped, so a test that cares about the value reads it back with value().
    QList<QPair<int, int>> rows;
    for (const WrittenRow& r : writtenParameterRows()) rows << qMakePair(r.pointType, r.parameter);
    return rows;
  }
  // True if the row was written at least once, whatever the order and the number of other writes.
  // Tests that need the exact sequence compare writtenRows() instead.
  bool wrote(int pointType, int parameter) const { return writtenRows().contains(qMakePair(pointType, parameter)); }
  // A reconnect identifies the device again: it reads the configuration.
  bool reconnected() const { return requests(6) > 0; }
};

}  // namespace

// --- the keypad display's user point type ------------------------------------------

TEST_F(SettingsActions, TheSettingsPersonaDefinesTheKeypadDisplaysUserPointType) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("960-settings")), {});
  ASSERT_TRUE(kiv->ReadInitialKivInfo(true));
  EXPECT_EQ(messages->texts(), QStringList());
  clsUserDataPoints* points = data->UserDataPoints();
  ASSERT_TRUE(points);
  // The two checks on the type sit inside the loop and would not run if no point type 236 were
  // defined. This flag makes that case fail too.
  bool found = false;
  // Item() counts from 1, so the loop runs up to and including Count().
  for (int i = 1; i <= points->Count(); ++i) {
    if (points->Item(i)->PointType != 236) continue;
    found = true;
    EXPECT_EQ(points->Item(i)->Description, QStringLiteral("Keypad Display"));
    EXPECT_EQ(points->Item(i)->NumberOfParameters, 6);
  }
  EXPECT_TRUE(found);
  // The value must be in place before the form opens, because the form fills its boxes then. The
  // arguments are type, point, parameter, while ControlBinding::parameter() below takes type,
  // parameter, point: both name parameter 3 of point 1.
  setValue(236, 1, 3, intBytes(45, 1));  // backlight inactivity time
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->SSTab().TabVisible(5)) << "the keypad display page of the newer firmware";
  EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(38), ControlBinding::parameter(236, 3, 1)));
  EXPECT_EQ(f->TextBox(38).Text(), QStringLiteral("45"));
}

// --- the flagship device information after a save -------------------------------------

TEST_F(SettingsActions, TheFlagshipInformationWarmStartsAndReconnectsByWhatTheSaveChanged) {
  // One edit and the steps expected after it. A warm start goes with a reconnect in these cases,
  // but a reconnect can come without a warm start, as for the active PIDs.
  struct Case {
    const char* what;
    int button;
    std::function<void(frmKIVInformation_960&)> edit;
    bool warmStart, reconnect;
  };
  const Case cases[] = {
      {"station name only", kButtonApply, [](frmKIVInformation_960& f) { f.TextBox(0).setText(QStringLiteral("South Yard")); }, false, false},
      {"active PIDs", kButtonApply, [](frmKIVInformation_960& f) { f.TextBox(7).setText(QStringLiteral("3")); }, false, true},
      {"logical mode, Apply", kButtonApply, [](frmKIVInformation_960& f) { f.OptionButton(9).setValue(true); }, true, true},
      {"logical mode, OK", kButtonOK, [](frmKIVInformation_960& f) { f.OptionButton(9).setValue(true); }, true, true},
      {"virtual DO", kButtonApply, [](frmKIVInformation_960& f) { f.TextBox(81).setText(QStringLiteral("4")); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case connects again and opens a new form, so an edit saved by one case is not already
    // the value shown in the next.
    connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
    kivsim::installSettingsActionHandlers(*device, *store);
    auto* f = open<frmKIVInformation_960>();
    ASSERT_TRUE(f);
    // The restart count is compared as a difference, so restarts from before the edit do not
    // matter.
    const int restartsBefore = device->restartCount();
    c.edit(*f);
    // Lets the form handle the change events of the edit before the button is clicked, so that the
    // save sees the edit.
    QCoreApplication::processEvents();
    // Opening the connection also identifies the device. Without this clear its opcode 6 would
    // make reconnected() true in each case.
    sim->clearRequests();
    // OK asks before it saves and Apply does not. The answer must be queued before the click,
    // because the question comes up inside the click handler.
    if (c.button == kButtonOK) messages->queueAnswer(ui::Answer::Yes);
    f->cmdButton_Click(c.button);
    EXPECT_EQ(device->restartCount() - restartsBefore, c.warmStart ? 1 : 0);
    // Parameter 26 of point type 91 is the warm start row, the same one the flags form writes for
    // its action 0.
    EXPECT_EQ(wrote(91, 26), c.warmStart);
    EXPECT_EQ(reconnected(), c.reconnect);
    // Comparing the whole list also proves that neither the warm start nor the reconnect shows a
    // message of its own here.
    EXPECT_EQ(messages->texts(), c.button == kButtonOK ? QStringList{QStringLiteral("Do you want to save changes?")} : QStringList());
    if (QString::fromLatin1(c.what) == QLatin1String("station name only")) {
      EXPECT_EQ(data->StationName(), QStringLiteral("South Yard"));
    }
    closeForms();
  }
}

TEST_F(SettingsActions, TheFlagshipInformationOnAFileNeverRestartsOrReconnects) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  // A view that is not online: the steps after a save do nothing.
  view->ViewType(2);
  // An edit of the active PIDs, which on an online view leads to a reconnect after a save. So the
  // missing reconnect below is due to the view type.
  f->TextBox(7).setText(QStringLiteral("3"));
  sim->clearRequests();
  // Called directly, without a save, to test the step after the save by itself.
  f->ReconnectToKiv();
  EXPECT_FALSE(reconnected());
  EXPECT_FALSE(wrote(91, 26));
  // Puts the view back as connect() left it before the fixture takes the form and the connection
  // down.
  view->ViewType(kViewOnline);
}

TEST_F(SettingsActions, TheFlagshipInformationChecksItsBoxes) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  // Sets the upper limit that the run total and the station count are checked against. The 12 in
  // the expected messages comes from here.
  f->TextBox(19).setText(QStringLiteral("12"));  // maximum stations and meter runs
  // The three context boxes are 20 (orifice runs), 21 (linear runs) and 9 (stations). A null
  // message means the value passes with nothing shown.
  struct Case {
    int box;
    const char* text;
    const char* orifice;  // the other boxes the rule reads
    const char* linear;
    const char* stations;
    bool refused;
    const char* message;
  };
  // The run limit applies to the sum: 8 orifice and 5 linear runs make 13, over the 12 set above.
  // Zero stations are refused only while a run is active: with 1 orifice run the range starts at
  // 1, with none 0 is accepted.
  const Case cases[] = {
      {38, "300", "0", "0", "0", true, "Value must be between 0 and 255."},
      {38, "255", "0", "0", "0", false, nullptr},
      {81, "25", "0", "0", "0", true, "Value must be between 0 and 24."},
      {20, "8", "8", "5", "1", true, "Total number of active Meter Runs can not exceed 12."},
      {20, "1", "1", "0", "0", false, nullptr},
      {9, "0", "1", "0", "0", true, "Value must be between 1 and 12."},
      {9, "0", "0", "0", "0", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("box %1 text %2").arg(c.box).arg(QLatin1String(c.text)).toStdString());
    // The context boxes are written again for each case, since validating box 20 can itself change
    // box 9, as the end of this test shows.
    f->TextBox(20).setText(QString::fromLatin1(c.orifice));
    f->TextBox(21).setText(QString::fromLatin1(c.linear));
    f->TextBox(9).setText(QString::fromLatin1(c.stations));
    // Written last, so that the value under test stands even when its box is one of the three
    // context boxes.
    f->TextBox(c.box).setText(QString::fromLatin1(c.text));
    messages->clear();
    // TextBox_Validate returns true when it refuses the value, the sense of a Cancel flag, so the
    // expected value is c.refused.
    EXPECT_EQ(f->TextBox_Validate(c.box), c.refused);
    EXPECT_EQ(messages->texts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
  }
  // With no active stations, a first orifice run sets one.
  f->TextBox(9).setText(QStringLiteral("0"));
  f->TextBox(21).setText(QStringLiteral("0"));
  f->TextBox(20).setText(QStringLiteral("1"));
  f->TextBox_Validate(20);
  EXPECT_EQ(f->TextBox(9).Text(), QStringLiteral("1"));

  // A lower rollover value is questioned once until the next read.
  f->mOldRollover = QStringLiteral("1000000");
  f->mRolloverWarned = false;
  f->TextBox(83).setText(QStringLiteral("500"));
  messages->clear();
  messages->queueAnswer(ui::Answer::Cancel);
  EXPECT_TRUE(f->TextBox_Validate(83));
  // Cancel refuses the value and also puts the old one back, so 500 has to be typed again for the
  // next step.
  EXPECT_EQ(f->TextBox(83).Text(), QStringLiteral("1000000"));
  f->TextBox(83).setText(QStringLiteral("500"));
  // After this OK the lower value stands and the question counts as asked. The 400 below is lower
  // still and passes without a message.
  messages->queueAnswer(ui::Answer::OK);
  EXPECT_FALSE(f->TextBox_Validate(83));
  f->TextBox(83).setText(QStringLiteral("400"));
  messages->clear();
  EXPECT_FALSE(f->TextBox_Validate(83));
  EXPECT_TRUE(messages->texts().isEmpty()) << "asked once until the next read";
}

TEST_F(SettingsActions, TheStationNameAndTheCountsRefuseTheirKeysTypedOrPasted) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  // raiseKeyPress takes the key by reference and the form's filter may set it to 0. The key
  // returned is therefore the one that would reach the box, and 0 means refused.
  auto key = [f](int box, char c) {
    int k = c;
    f->TextBox(box).raiseKeyPress(k);
    return k;
  };
  EXPECT_EQ(key(0, 'a'), 'a');
  // The nine characters that Windows does not allow in a file name.
  for (char c : QByteArray("\\/:*?\"<>|")) EXPECT_EQ(key(0, c), 0) << c;
  EXPECT_EQ(key(7, 'a'), 0);
  EXPECT_EQ(key(7, '5'), '5');
  // 8 is Backspace. A filter that let only digits through would make the count impossible to
  // correct, so this key has to pass.
  EXPECT_EQ(key(7, 8), 8);
  // A paste is an edit of the user's: the refused characters stay out.
  QLineEdit* line = f->TextBox(0).lineEdit();
  line->setFocus();
  line->clear();
  // insert() acts on the line edit as user input does, where setText() would count as a change by
  // the program. Only the ? and the | are dropped; the rest of the pasted text stays.
  line->insert(QStringLiteral("North?Yard|2"));
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("NorthYard2"));
}

TEST_F(SettingsActions, TheFlagshipInformationsResetsWriteTheirRowsAndAReadOnlyUserHasNone) {
  connect({6, QStringLiteral("3.82")}, {{91, 1}, {137, 1}});
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  sim->clearRequests();
  f->resetButtonClick(4);
  f->resetButtonClick(7);
  f->cmdButton_Click(9);
  // One row for each of the three calls, in the order they were made. The exact list also shows
  // that none of them writes anything more.
  EXPECT_EQ(writtenRows(), (QList<QPair<int, int>>{{91, 72}, {91, 80}, {137, 178}}));
  EXPECT_EQ(value(91, 1, 80), intBytes(2, 1));
  sim->clearRequests();
  messages->queueAnswer(ui::Answer::Cancel);
  // The question is answered with Cancel, so the click must leave the device untouched.
  f->cmdButton_Click(101);
  EXPECT_TRUE(writtenRows().isEmpty());
  messages->clear();
  messages->queueAnswer(ui::Answer::OK);
  f->cmdButton_Click(102);
  EXPECT_EQ(writtenRows(), (QList<QPair<int, int>>{{137, 12}}));
  EXPECT_EQ(messages->texts().last(), QStringLiteral("Reset TCP/IP connections SUCCESS."));
  closeForms();

  // The second argument opens the form for a read-only user. The first is the point, 1 as by
  // default.
  f = open<frmKIVInformation_960>(1, true);
  ASSERT_TRUE(f);
  sim->clearRequests();
  for (int b : {9, 101, 102}) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  // The handlers are called directly, past the disabled buttons, so each must refuse a read-only
  // user by itself.
  f->resetButtonClick(4);
  // With an OK waiting, a missing write cannot be put down to a question that was answered with
  // Cancel.
  messages->queueAnswer(ui::Answer::OK);
  f->cmdButton_Click(101);
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(SettingsActions, TheLogicalModeWarningFollowsTheChoiceAgainstTheModeRead) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}});
  // Set before the form opens, because the warning compares the choice with the mode read then and
  // not with the option chosen before.
  setValue(91, 1, 50, intBytes(0, 1));  // 16 points per module
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  f->OptionButton(9).setValue(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->statusText(), QStringLiteral("WARNING: Some configuration parameters might be lost."));
  // Option 10 matches the mode value 0 that was read, so nothing would change on the device and
  // the warning goes away again.
  f->OptionButton(10).setValue(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->statusText(), QString());
}

// --- the flags --------------------------------------------------------------------------

TEST_F(SettingsActions, EachFlagActionWritesItsRowWaitsReconnectsAndReports) {
  // waitMs is the least time the action must take on the application clock. A reconnect may add to
  // it, so it is a lower bound.
  struct Case {
    int index;
    int parameter, value;
    qint64 waitMs;
    bool reconnects;
    const char* confirmation;  // its last line
    const char* result;        // the last message, empty for none
  };
  const Case cases[] = {
      {0, 26, 1, 10000, true, "Perform Warm Start?", "Warm Start - COMPLETED."},
      {1, 27, 2, 10000, true, "Perform Cold Start & Clear Alarms?", "Cold Start & Clear Alarms - COMPLETED."},
      {2, 27, 3, 10000, true, "Perform Cold Start & Clear Events?", "Cold Start & Clear Events - COMPLETED."},
      {3, 27, 4, 10000, true, "Perform Cold Start & Clear FSTs?", "Cold Start & Clear FSTs - COMPLETED."},
      {4, 27, 5, 10000, true, "Perform Cold Start & Clear History Data?", "Cold Start & Clear History Data - COMPLETED."},
      {5, 27, 6, 10000, true, "Perform Cold Start & Clear ALL?", "Cold Start & Clear ALL - COMPLETED."},
      {6, 27, 1, 10000, true, "Perform Cold Start?", "Cold Start - COMPLETED."},
      {7, 27, 7, 15000, true, "Perform Restore Configuration From Factory Defaults?",
       "Restore Configuration From Factory Defaults - COMPLETED."},
      {8, 21, 1, 0, false, "Perform Flash Memory Save Configuration?", ""},
      {9, 20, 1, 7000, false, "Perform Flash Memory Clear?", "Flash Memory Clear - COMPLETED."},
      {10, 40, 1, 10000, true, "Perform Clear History Configuration & Data?", "Clear History Configuration & Data - COMPLETED."},
  };
  connect({6, QStringLiteral("3.30")}, {{91, 1}});
  kivsim::installSettingsActionHandlers(*device, *store);
  setValue(91, 1, 22, intBytes(1, 1));
  auto* f = open<frmKivFlags_960>();
  ASSERT_TRUE(f);
  // The eleven actions run one after another on the same form, so it must stay usable after each
  // reconnect. The log and the messages are cleared for each, so that no result carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    sim->clearRequests();
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    // Read from the same clock as the one the waits run on, so the difference below includes the
    // form's own waiting.
    const qint64 start = app::msecs();
    f->cmdAction_Click(c.index);
    const QStringList texts = messages->texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().endsWith(QString::fromLatin1(c.confirmation))) << texts.first().toStdString();
    // The note comes before the question only for the plain cold start and for those that clear
    // alarms, events or FSTs. Clearing the history data, clearing all and the factory defaults do
    // without it.
    EXPECT_EQ(texts.first().startsWith(QStringLiteral("Note: This Cold Start option does NOT")),
              c.index == 1 || c.index == 2 || c.index == 3 || c.index == 6);
    // value(0) gives a default pair when nothing was written, so the check then fails where
    // first() on an empty list would be undefined.
    EXPECT_EQ(writtenRows().value(0), qMakePair(91, c.parameter));
    EXPECT_GE(app::msecs() - start, c.waitMs);
    EXPECT_EQ(reconnected(), c.reconnects);
    if (*c.result) {
      EXPECT_EQ(texts.last(), QString::fromLatin1(c.result));
    } else {
      // Saving to flash reports no completion message: the question is the only one, and its
      // outcome shows in box 2, checked after the loop.
      EXPECT_EQ(texts.size(), 1);
    }
    // The action must release the form before it returns, or the next case would start on a busy
    // form.
    EXPECT_FALSE(f->busy());
  }
  // The save to flash: "In Progress" while the device reports 0, "Completed" when it reports 1.
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("Completed"));
  EXPECT_FALSE(f->mFlashSavePending);
}

TEST_F(SettingsActions, AFlagActionAnsweredNoWritesNothingAndASilentDeviceFailsTheReconnect) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}});
  kivsim::installSettingsActionHandlers(*device, *store);
  auto* f = open<frmKivFlags_960>();
  ASSERT_TRUE(f);
  messages->queueAnswer(ui::Answer::No);
  f->cmdAction_Click(0);
  EXPECT_TRUE(writtenRows().isEmpty());
  // The one message is the question itself. After No there is no report of success or failure.
  EXPECT_EQ(messages->texts().size(), 1);

  // A device that stays silent after its warm start: the reconnect fails and
  // the action is not reported done.
  device->setRestartSilence(1000);
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  const qint64 start = app::msecs();
  f->cmdAction_Click(0);
  // Well beyond the 10000 ms that a warm start takes at least when the device answers. The rest
  // goes into the reconnect that fails.
  EXPECT_GE(app::msecs() - start, 40000);
  const QStringList texts = messages->texts();
  // The question, the failed reconnect and the failed action make three. The assertion also keeps
  // the index size() - 2 below in range.
  ASSERT_GE(texts.size(), 3);
  EXPECT_EQ(texts[texts.size() - 2], QStringLiteral("Reconnect to device - FAILED."));
  EXPECT_EQ(texts.last(), QStringLiteral("Warm Start - FAILED."));
}

TEST_F(SettingsActions, TheFlagActionsAreRefusedToAReadOnlyUserAndOnAFile) {
  connect({6, QStringLiteral("3.30")}, {{91, 1}});
  auto* f = open<frmKivFlags_960>(1, true);
  ASSERT_TRUE(f);
  for (int i = 0; i < frmKivFlags_960::kActions; ++i) EXPECT_FALSE(f->cmdAction(i).Enabled()) << i;
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdAction_Click(0);
  EXPECT_TRUE(writtenRows().isEmpty());
  // The handler refuses before it asks, so the queued Yes is never used.
  EXPECT_TRUE(messages->texts().isEmpty());
  closeForms();

  f = open<frmKivFlags_960>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->cmdAction(0).Enabled());
  view->ViewType(2);  // as a configuration file's view
  // The form looks at the view type again when it is updated, and that is what disables the
  // actions after the change above.
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_FALSE(f->cmdAction(0).Enabled());
  messages->queueAnswer(ui::Answer::Yes);
  sim->clearRequests();
  f->cmdAction_Click(0);
  EXPECT_TRUE(writtenRows().isEmpty());
  view->ViewType(kViewOnline);
}

// A plain TEST, since StripAccessKeys is static and needs neither a device nor a form.
TEST(FlagTexts, AccessKeysAreStripped) {
  EXPECT_EQ(frmKivFlags_960::StripAccessKeys(QStringLiteral("Cold Start && Clear Alar&ms")), QStringLiteral("Cold Start & Clear Alarms"));
  // Read from the left, the first two & give one literal &, the third marks the a as the access
  // key and goes, and the last one has no letter after it and goes too. That leaves "&a".
  EXPECT_EQ(frmKivFlags_960::StripAccessKeys(QStringLiteral("&&&a&")), QStringLiteral("&a"));
}

// --- the Enhanced Comm module's port ------------------------------------------------------

namespace {

// The 237's slot modules, as the view's tree reads them from the device.
class ModuleSlots : public SettingsActions {
 protected:
  ::testing::AssertionResult connectWithTree(const kivsim::Persona& persona) {
    connectPersona(persona, {});
    return tree.build(view, QStringLiteral("On Line - Ethernet"));
  }
  ::testing::AssertionResult connectWithTree(const char* persona) {
    return connectWithTree(*kivsim::namedPersona(QString::fromLatin1(persona)));
  }
  // The order matters: the forms close while the tree they use still exists, and the tree, built
  // on the fixture's view, is released before the base class takes the view down.
  void TearDown() override {
    closeForms();
    tree.release();
    SettingsActions::TearDown();
  }
  testtree::ViewTree tree;
};

// Opens the comm port form directly on the port of the Enhanced Comm module, with the firmware and
// module versions chosen by the test.
class EcmPort : public ModuleSlots {
 protected:
  // The 237 of persona "237-ecm" (firmware `version`), its slot-6 module at `moduleVersion`.
  frmCommPort* openOnModulePort(const char* moduleVersion, const char* version = "1.90", int listIndex = 2) {
    // p is the test's own copy, so changing its module version below does not touch the named
    // persona.
    kivsim::Persona p = kivsim::withFirmware(*kivsim::namedPersona(QStringLiteral("237-ecm")), QString::fromLatin1(version));
    p.modules[6].version = QStringLiteral("ECM  ") + QString::fromLatin1(moduleVersion);
    const ::testing::AssertionResult built = connectWithTree(p);
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here
    // and the null result stops the caller at its own ASSERT_TRUE(f).
    EXPECT_TRUE(built);
    // The form is opened by a number that counts from 1, while the port list counts from 0: list
    // index 2 is port 3.
    return built ? open<frmCommPort>(static_cast<qint16>(listIndex + 1)) : nullptr;
  }
};

}  // namespace

TEST_F(EcmPort, TheModulePagesFollowTheProtocolAndModuleVersions) {
  struct Case {
    const char* version;
    const char* moduleVersion;
    bool advanced, reinit;
  };
  // The advanced page needs module version 1.05 and reinitialization needs 1.06. Firmware 1.30
  // shows neither, even with a 1.06 module, so both versions have to be checked.
  const Case cases[] = {
      {"1.90", "1.06", true, true}, {"1.90", "1.05", true, false}, {"1.90", "1.04", false, false},
      {"1.30", "1.06", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QLatin1String(c.version), QLatin1String(c.moduleVersion)).toStdString());
    frmCommPort* f = openOnModulePort(c.moduleVersion, c.version);
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(f->mEcmPort);
    EXPECT_EQ(f->mEcmLogical, 2);
    EXPECT_EQ(f->SSTab().Tab(), 5);
    for (int tab = 0; tab <= 4; ++tab) EXPECT_FALSE(f->SSTab().TabVisible(tab)) << tab;
    EXPECT_TRUE(f->SSTab().TabVisible(5));
    EXPECT_EQ(f->SSTab().TabVisible(6), c.advanced);
    // Frame 26 is checked only while the advanced page is shown; without the page its own
    // visibility is not fixed.
    if (c.advanced) {
      EXPECT_EQ(f->Frame(26).Visible(), c.reinit);
    }
    if (c.advanced && QString::fromLatin1(c.version) == QLatin1String("1.90")) {
      // Every module control is at the module's point: point 2 for slot 6.
      EXPECT_TRUE(testui::bindsTo(*f, f->TextBox(43), ControlBinding::parameter(80, 1, 2)));
      EXPECT_EQ(f->TextBox(43).Text().trimmed(), QStringLiteral("10.1.20.37"));
    }
    closeForms();
  }
}

TEST_F(EcmPort, LeavingTheModulePortShowsTheGeneralPageAgain) {
  frmCommPort* f = openOnModulePort("1.06");
  ASSERT_TRUE(f);
  // List index 0 is another port than the module's. The form has to undo its module layout in
  // place, without being opened again.
  f->ComboBox(0).setListIndex(0);
  EXPECT_FALSE(f->mEcmPort);
  EXPECT_TRUE(f->SSTab().TabVisible(0));
  EXPECT_FALSE(f->SSTab().TabVisible(5));
  EXPECT_FALSE(f->SSTab().TabVisible(6));
  EXPECT_EQ(f->SSTab().Tab(), 0);
}

// A port on a network radio module has nothing to configure: the form shows
// the module's notice alone. Firmware 1.30 predates the module, whose slot
// its tree lists as empty, so the port shows its settings there.
TEST_F(ModuleSlots, APortOnANetworkRadioModuleShowsOnlyTheNotice) {
  struct Case {
    const char* persona;
    bool notice;
  };
  for (const Case& c : {Case{"237-radio-1.90", true}, Case{"237-radio", false}}) {
    SCOPED_TRACE(c.persona);
    ASSERT_TRUE(connectWithTree(c.persona));
    auto* f = open<frmCommPort>(4);  // "Slot 5", the radio module's port
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->Frame(24).Visible(), c.notice);
    // The caption is the same in both cases, so only the frame's visibility tells whether the
    // notice is shown.
    EXPECT_EQ(f->Label(49).Caption(), QStringLiteral("Network Interface Module has no configurable Comm Port parameters."));
    EXPECT_EQ(f->SSTab().Tab(), 0);
    EXPECT_TRUE(f->SSTab().TabVisible(0));
    // Without the notice, the other pages follow the port's own settings and are not checked here.
    if (c.notice) {
      for (int tab = 1; tab < f->SSTab().Tabs(); ++tab) EXPECT_FALSE(f->SSTab().TabVisible(tab)) << tab;
    }
    // The RS-232 module's port beside it has its settings.
    f->ComboBox(0).setListIndex(2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->Frame(24).Visible());
    closeForms();
  }
}

TEST_F(EcmPort, TheTimingCheckGuardsTheButtonsOnTheAdvancedPage) {
  frmCommPort* f = openOnModulePort("1.06");
  ASSERT_TRUE(f);
  struct Case {
    int box;
    const char* text;
    bool passes;
  };
  // Values on both sides of the limits: box 50 takes 5 but not 4 or 50401, box 51 takes 86400 but
  // not 86401, and box 52 refuses 9 and 65536. Text that is not a number is refused as well.
  const Case cases[] = {{50, "4", false},   {50, "5", true},     {50, "50401", false}, {51, "86401", false},
                        {51, "86400", true}, {52, "9", false},    {52, "65536", false}, {52, "abc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("box %1 = %2").arg(c.box).arg(QLatin1String(c.text)).toStdString());
    // All three boxes start from values in range, so a failure can only come from the one the case
    // changes.
    f->TextBox(50).setText(QStringLiteral("60"));
    f->TextBox(51).setText(QStringLiteral("300"));
    f->TextBox(52).setText(QStringLiteral("120"));
    f->TextBox(c.box).setText(QString::fromLatin1(c.text));
    EXPECT_EQ(f->timingValuesInRange(), c.passes);
  }
  // The check blocks the buttons only while this page is the selected one, so the tab is set
  // before the click.
  f->SSTab().setTab(6);
  f->TextBox(50).setText(QStringLiteral("4"));
  messages->clear();
  sim->clearRequests();
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Error : Cannot apply timing values until they are in range.")});
  EXPECT_TRUE(writtenRows().isEmpty()) << "nothing is written ahead of the check";
  messages->clear();
  f->cmdButton_Click(kButtonCopy);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Error : Cannot copy timing values until they are in range.")});
  // On another page the same values do not block.
  f->SSTab().setTab(5);
  messages->clear();
  // Update can ask about the edits still pending. The check below looks for the timing error
  // alone, so such a question does not fail it.
  messages->queueAnswer(ui::Answer::No);
  f->cmdButton_Click(kButtonUpdate);
  EXPECT_FALSE(messages->texts().contains(QStringLiteral("Error : Cannot apply timing values until they are in range.")));
}

TEST_F(EcmPort, ApplyWritesTheAutomaticResetBitsOnlyWhenTheyChanged) {
  frmCommPort* f = openOnModulePort("1.06");
  ASSERT_TRUE(f);
  // The value is a set of bits, one for each check box: 2 is binary 10, so box 0 is clear and box
  // 1 is set.
  EXPECT_EQ(f->mAutoResetProtocols, 2);
  EXPECT_EQ(f->CheckBox(0).Value(), 0);
  EXPECT_EQ(f->CheckBox(1).Value(), 1);
  // The first Apply changes nothing and must leave row 132 alone.
  sim->clearRequests();
  f->cmdButton_Click(kButtonApply);
  EXPECT_FALSE(wrote(80, 132));
  f->CheckBox(0).setValue(1);
  QCoreApplication::processEvents();
  sim->clearRequests();
  f->cmdButton_Click(kButtonApply);
  EXPECT_TRUE(wrote(80, 132));
  // Setting box 0 adds bit 0 to the 2 that was read, which gives 3. The bit of box 1 must be kept.
  EXPECT_EQ(value(80, 2, 132), intBytes(3, 1));
}

TEST_F(EcmPort, TheModuleResetsWriteTheirRowsAndAreRefusedToAReadOnlyUser) {
  frmCommPort* f = openOnModulePort("1.06");
  ASSERT_TRUE(f);
  sim->clearRequests();
  messages->queueAnswer(ui::Answer::No);
  f->cmdButton_Click(104);
  EXPECT_TRUE(writtenRows().isEmpty());
  f->cmdButton_Click(103);
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButton_Click(104);
  // Button 103 writes parameter 124 and button 104 writes 131. The 104 answered with No before
  // them leaves no row.
  EXPECT_EQ(writtenRows(), (QList<QPair<int, int>>{{80, 124}, {80, 131}}));
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Reset of GARP Init Timer Successful.")));
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Module Reinitialization Successful.")));
  closeForms();

  // 3 is the same module port that the helper opens, from list index 2, now for a read-only user.
  f = open<frmCommPort>(3, true);
  ASSERT_TRUE(f);
  for (int b : {101, 102, 103, 104}) EXPECT_FALSE(f->cmdButton(b).Enabled()) << b;
  sim->clearRequests();
  f->cmdButton_Click(103);
  EXPECT_TRUE(writtenRows().isEmpty());
}

// --- the older types' device information ----------------------------------------------------

TEST_F(SettingsActions, AChangedPidCountOnA452IsWrittenAgainByOpcode102AndTheDeviceReconnected) {
  connectPersona(*kivsim::namedPersona(QStringLiteral("452")), {});
  // These three values come back in the write checked below: the name in its 20 bytes, then the
  // two counts of one byte each.
  setValue(15, 1, 2, textBytes("North Yard", 20));
  setValue(15, 1, 3, intBytes(2, 1));
  setValue(15, 1, 4, intBytes(1, 1));
  auto* f = open<frmKIVInformation>();
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->mPidCountRead, 2);
  f->TextBox(8).setText(QStringLiteral("4"));
  QCoreApplication::processEvents();
  sim->clearRequests();
  f->cmdButton_Click(kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList());
  // The read of point type 15's first eleven parameters, then the write of their 30 bytes.
  int countReads = 0;
  // The six bytes start at the opcode: a7 is 167 and 04 is the number of data bytes that follow.
  // In those, 0f is point type 15 and 0b the eleven parameters.
  for (const QByteArray& r : requestsOf(167)) countReads += r.mid(4, 6) == QByteArray::fromHex("a7040f000b00");
  EXPECT_EQ(countReads, 1);
  const QList<QByteArray> writes = requestsOf(102);
  ASSERT_EQ(writes.size(), 1);
  const QByteArray w = writes.first();
  // Four bytes come before the opcode, then the opcode, the length and 30 data bytes: 4 + 2 + 30 =
  // 36. The fixed offsets below rely on this size.
  ASSERT_GE(w.size(), 36);
  EXPECT_EQ(static_cast<std::uint8_t>(w[4]), 102);
  EXPECT_EQ(static_cast<std::uint8_t>(w[5]), 30);
  EXPECT_EQ(w.mid(8, 10), QByteArray("North Yard"));
  // The name starts at byte 8 and fills 20 bytes, so the edited count is at 8 + 20 = 28. The count
  // after it keeps the 1 that was read.
  EXPECT_EQ(static_cast<std::uint8_t>(w[28]), 4);
  EXPECT_EQ(static_cast<std::uint8_t>(w[29]), 1);
  EXPECT_TRUE(reconnected());
  // The form takes over the new count after the save. Otherwise the next Apply would still see a
  // change from 2 and write and reconnect again.
  EXPECT_EQ(f->mPidCountRead, 4);
}

TEST_F(SettingsActions, TheOlderInformationWritesCountsAgainOnlyWhereTheTypeNeedsIt) {
  struct Case {
    const char* persona;
    bool opcode102;
  };
  for (const Case& c : {Case{"452", true}, Case{"610", true}, Case{"523", false}, Case{"523-as-233", false}}) {
    SCOPED_TRACE(c.persona);
    connectPersona(*kivsim::namedPersona(QString::fromLatin1(c.persona)), {});
    // Starts the count at 1, so that the 2 typed later is a real change for each persona.
    setValue(15, 1, 3, intBytes(1, 1));
    auto* f = open<frmKIVInformation>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    // Only the station name: neither the counts nor a reconnect.
    f->TextBox(0).setText(QStringLiteral("East"));
    QCoreApplication::processEvents();
    sim->clearRequests();
    f->cmdButton_Click(kButtonApply);
    EXPECT_FALSE(reconnected());
    EXPECT_EQ(data->StationName(), QStringLiteral("East"));
    f->TextBox(8).setText(QStringLiteral("2"));
    QCoreApplication::processEvents();
    sim->clearRequests();
    f->cmdButton_Click(kButtonApply);
    // A changed count leads to a reconnect for all four personas, but only the 452 and the 610
    // need the extra write by opcode 102.
    EXPECT_EQ(requestsOf(102).size(), c.opcode102 ? 1 : 0);
    EXPECT_TRUE(reconnected());
    closeForms();
  }
}

TEST_F(ModuleSlots, TheOlderInformationShowsTheMarlix237sSlotsAndTheLcdLine) {
  // A line per slot that holds a module: the base slots unnamed, the
  // expansion slots by number; a slot whose module the firmware predates is
  // empty.
  struct Case {
    const char* persona;
    QStringList heads;
  };
  // Each head is six characters wide. The lines of base slots start with six spaces where the
  // expansion slots have "Slot0 " and so on.
  const Case cases[] = {
      {"237-apps", {"      ", "      ", "      ", "Slot0 ", "Slot1 ", "Slot2 "}},
      {"237-radio-1.90", {"Slot1 ", "Slot2 "}},
      {"237-radio", {"Slot2 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    ASSERT_TRUE(connectWithTree(c.persona));
    auto* f = open<frmKIVInformation>();
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(f->SSTab().TabVisible(4));
    EXPECT_FALSE(f->SSTab().TabVisible(3));
    // The lines are separated by CR LF. Empty parts are skipped, so a break after the last line
    // does not count as a slot.
    const QStringList lines = f->TextBox(48).Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Has to stop the test on a mismatch, because the loop below indexes c.heads by the line
    // number.
    ASSERT_EQ(lines.size(), c.heads.size()) << f->TextBox(48).Text().toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].startsWith(c.heads[i])) << lines[i].toStdString();
    if (QLatin1String(c.persona) == QLatin1String("237-radio-1.90")) {
      // The modules' versions as the device reports them.
      EXPECT_TRUE(lines[0].contains(QStringLiteral("NIM  1.04"))) << lines[0].toStdString();
      EXPECT_TRUE(lines[1].contains(QStringLiteral("232  1.01"))) << lines[1].toStdString();
    }
    closeForms();
  }

  connectPersona(*kivsim::namedPersona(QStringLiteral("610")), {});
  // Set before the form opens, which shows this value in box 20 as the text "Yes" and not as a
  // number.
  setValue(15, 1, 23, intBytes(2, 1));
  auto* f = open<frmKIVInformation>();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->TextBox(20).Visible());
  EXPECT_EQ(f->TextBox(20).Text(), QStringLiteral("Yes"));
}

TEST_F(SettingsActions, AModuleChosenWithEditsPendingAsksAndReadsTheFormAgain) {
  // Two points of type 139 give the module list two entries, so the test can switch between them.
  connect({6, QStringLiteral("3.30")}, {{91, 1}, {137, 1}, {139, 2}});
  setValue(91, 1, 2, textBytes("North Yard", 20));
  auto* f = open<frmKIVInformation_960>();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->SSTab().TabVisible(7)) << "the module page";
  f->TextBox(0).setText(QStringLiteral("Typed"));
  QCoreApplication::processEvents();
  // The question depends on this flag. If the edit had not been noticed, the module would change
  // without asking.
  ASSERT_TRUE(f->mDataChanged);
  // No: the edit is dropped and the form shows the device's values again.
  messages->queueAnswer(ui::Answer::No);
  f->ComboBox(5).setListIndex(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
  EXPECT_EQ(f->TextBox(0).Text().trimmed(), QStringLiteral("North Yard"));
  EXPECT_FALSE(f->mDataChanged);
  // Yes: the edit is written first.
  f->TextBox(0).setText(QStringLiteral("Typed"));
  QCoreApplication::processEvents();
  messages->queueAnswer(ui::Answer::Yes);
  // The No above left the list at index 1, so going to 0 is again a change of module and asks
  // again.
  f->ComboBox(5).setListIndex(0);
  QCoreApplication::processEvents();
  // Read from the device's data and not from the form, so it proves that the edit was written. The
  // name is a fixed field of 20 bytes, hence the trimming.
  EXPECT_EQ(QString::fromLatin1(value(91, 1, 2)).trimmed(), QStringLiteral("Typed"));
}
