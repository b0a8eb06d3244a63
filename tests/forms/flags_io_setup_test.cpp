// The flags form of the families other than the flagship and the I/O setup
// of the 233 and the 237, on simulated devices identified from their
// personas: the pages by device, the 237's pass-through coding, each device
// action with its waits, reconnects and messages on the test clock, the
// refusals of a read-only user, a file and a close while busy, and the warm
// start after a changed I/O word.
#include "forms_fixture.h"

#include "app/clock.h"
#include "app/settings.h"
#include "common/press.h"
#include "forms/settings/frm_io_setup.h"
#include "forms/settings/frm_kiv_flags_520.h"
#include <QRadioButton>

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "common/layout_check.h"
#include "common/view_tree.h"
#include "sim_device.h"

using namespace formstest;

namespace {

class Flags : public FormsTest {
 protected:
  void connectTo(const char* persona) { connectPersona(QString::fromLatin1(persona), QString(), {}); }
  // The rows the device was asked to write (point type, parameter, value), in order.
  QList<std::tuple<int, int, int>> written() const {
    QList<std::tuple<int, int, int>> rows;
    for (const WrittenRow& r : writtenParameterRows())
      rows << std::make_tuple(r.pointType, r.parameter, r.bytes.isEmpty() ? -1 : static_cast<std::uint8_t>(r.bytes[0]));
    return rows;
  }
  int requests(int opcode) const {
    int n = 0;
    for (int op : requestOpcodes()) n += op == opcode;
    return n;
  }
  // A reconnect identifies the device again: it reads the configuration.
  bool reconnected() const { return requests(6) > 0; }
  static void click(ui::OptionButton& option) { option.radioButton()->click(); }
  // Presses action `index` and answers its question Yes.
  void act(frmKivFlags_520& f, int index) {
    sim->clearRequests();
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(f, index, QStringLiteral("cmdAction"));
  }
};

// The 237 with its view's tree, which holds the module types of its slots.
class IoSlots : public Flags {
 protected:
  void connectWithTree() {
    connectTo("flags-237-1.31");
    ASSERT_TRUE(tree.build(view, QStringLiteral("On Line - Ethernet")));
  }
  void TearDown() override {
    closeForms();
    tree.release();
    Flags::TearDown();
  }
  testtree::ViewTree tree;
};

}  // namespace

// --- the pass-through coding ---------------------------------------------------------------

TEST(PassThrough, EveryValueFrom0To12CodesOneSourceAndDestination) {
  struct Case {
    int value, source, destination;
  };
  const Case cases[] = {{1, 0, 1},  {2, 0, 2},  {3, 0, 3},  {4, 1, 0},  {5, 1, 2},  {6, 1, 3},
                        {7, 2, 0},  {8, 2, 1},  {9, 2, 3},  {10, 3, 0}, {11, 3, 1}, {12, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(frmKivFlags_520::passThroughValue(c.source, c.destination), c.value);
    const auto ports = frmKivFlags_520::passThroughPorts(c.value);
    ASSERT_TRUE(ports);
    EXPECT_EQ(ports->first, c.source);
    EXPECT_EQ(ports->second, c.destination);
  }
  for (int none : {0, 13, -1, 255}) EXPECT_FALSE(frmKivFlags_520::passThroughPorts(none)) << none;
  EXPECT_EQ(frmKivFlags_520::passThroughValue(-1, 2), 0);
  EXPECT_EQ(frmKivFlags_520::passThroughValue(2, -1), 0);
  EXPECT_EQ(frmKivFlags_520::passThroughValue(2, 2), 0);
}

TEST_F(Flags, The237ShowsItsPassThroughAsSourceAndDestinationAndStoresTheChoice) {
  connectTo("flags-237-1.31");
  auto* f = open<frmKivFlags_520>();
  ASSERT_TRUE(f);
  const int src = frmKivFlags_520::kSourceNone, dst = frmKivFlags_520::kDestinationNone;
  // 11: COM3 to COM1; COM3 itself is no destination.
  EXPECT_TRUE(f->OptionButton(src + 4).Value());
  EXPECT_TRUE(f->OptionButton(dst + 2).Value());
  EXPECT_FALSE(f->OptionButton(dst + 4).Enabled());
  EXPECT_FALSE(f->Frame(4).Visible());  // the 233's list
  EXPECT_FALSE(f->SSTab().TabVisible(2));  // no user programs on the 237

  f->SSTab().setTab(1);
  click(f->OptionButton(src + 3));  // COM2: its destination COM1 stays, COM2 is none
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("8"));
  EXPECT_FALSE(f->OptionButton(dst + 3).Enabled());
  click(f->OptionButton(dst));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("0"));
  click(f->OptionButton(dst + 1));
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("7"));
  sim->clearRequests();
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(written().contains(std::make_tuple(13, 25, 7)));
  EXPECT_EQ(value(13, 1, 25), QByteArray(1, 7));

  // A value outside the table changes nothing on the form: it shows as read.
  setValue(13, 1, 25, QByteArray(1, 13));
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("13"));
  EXPECT_TRUE(f->OptionButton(src + 3).Value());
  EXPECT_TRUE(f->OptionButton(dst + 1).Value());
}

TEST_F(Flags, ThePagesAndFramesFollowTheDeviceTypeSubTypeAndVersion) {
  struct Case {
    const char* persona;
    bool userPrograms, calc2, passList, passPorts, powerSaving, readIo, transmitter, com2, a4a5;
    const char* calc2Caption;
  };
  const Case cases[] = {
      {"452", true, false, false, false, false, true, true, true, false, "Calc2 User Program"},
      {"610", true, true, false, false, false, true, false, false, true, "LCD User Program"},
      {"flags-610-654", true, true, false, false, false, true, false, true, false, "LCD User Program"},
      {"523", false, false, false, false, false, false, false, false, false, "Calc2 User Program"},
      {"233-setup-1.19", true, true, true, false, false, false, false, true, false, "Calc2 User Program"},
      {"233-io", true, true, true, false, true, false, false, true, false, "Calc2 User Program"},
      {"237", false, false, false, true, false, false, false, true, false, "Calc2 User Program"},
      {"lattor", false, false, false, false, false, false, false, false, false, "Calc2 User Program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectTo(c.persona);
    auto* f = open<frmKivFlags_520>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->SSTab().TabVisible(2), c.userPrograms);
    EXPECT_EQ(f->Frame(16).Visible(), c.calc2);
    EXPECT_EQ(f->Frame(16).Caption(), QString::fromLatin1(c.calc2Caption));
    EXPECT_EQ(f->Frame(4).Visible(), c.passList);
    EXPECT_EQ(f->Frame(5).Visible(), c.passPorts);
    EXPECT_EQ(f->Frame(8).Visible(), c.powerSaving);
    EXPECT_EQ(f->Frame(9).Visible(), c.readIo);
    EXPECT_EQ(f->Frame(9).Visible() && f->CheckBox(1).Visible(), c.transmitter);
    EXPECT_EQ(f->CheckBox(4).Visible(), c.com2);
    EXPECT_EQ(f->Frame(11).Visible(), c.a4a5);
    closeForms();
  }
}

TEST_F(Flags, AConfigurationFileShowsOnlyTheAdvancedPageAndRefusesTheActions) {
  connectTo("237");
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver1.31"));
  b.value(13, 1, 25, QStringLiteral("5"));
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("flags.960")));
  const cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();
  auto* f = open<frmKivFlags_520>(1, false, file.view);
  ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(f->SSTab().TabVisible(0));
  EXPECT_TRUE(f->SSTab().TabVisible(1));
  EXPECT_FALSE(f->SSTab().TabVisible(2));
  EXPECT_FALSE(f->Frame(10).Visible());
  // 5: COM1 to COM2.
  EXPECT_TRUE(f->OptionButton(frmKivFlags_520::kSourceNone + 2).Value());
  EXPECT_TRUE(f->OptionButton(frmKivFlags_520::kDestinationNone + 3).Value());
  // On a file no action can be pressed: the actions' buttons do not show.
  for (int i = 0; i < frmKivFlags_520::kActions; ++i)
    EXPECT_FALSE(f->cmdAction(i).pushButton()->isVisibleTo(f)) << i;
}

// The free flash bytes and the pressure unit codes (20.23) are floats; a
// configuration file saved when the parameter was a byte keeps it as the
// text of a whole number, which reads as before.
TEST_F(Flags, AFileSavedWithTheUnitCodeAsAByteReadsItAsBefore) {
  connectTo("237");
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver1.31"));
  b.configByte(94, 2);
  b.value(20, 2, 23, QStringLiteral("4"));
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("units.960")));
  const cfgtest::OpenedFile file = cfgtest::openFileView(path, true);
  ASSERT_EQ(file.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();
  ParameterList rows = parameterList({{20, 2, 23}});
  ASSERT_EQ(file.view->Config()->ReadValues(rows), 0);
  EXPECT_EQ(leadingNumberOf(rows[0].value), 4.0);
  EXPECT_EQ(file.view->Config()->ValueText(rows[0]).trimmed(), QStringLiteral("4"));
}

// --- the actions ------------------------------------------------------------------------

TEST_F(Flags, EachRestartWritesItsRowWaitsReconnectsAndReports) {
  struct Case {
    int index, parameter, value;
    const char* question;
    const char* result;
  };
  const Case cases[] = {
      {0, 16, 1, "Perform Warm Start?", "Warm Start - COMPLETED."},
      {6, 15, 1, "Perform Cold Start?", "Cold Start - COMPLETED."},
      {1, 15, 2, "Perform Cold Start & Clear Alarms/Events?", "Cold Start & Clear Alarms/Events - COMPLETED."},
      {2, 15, 3, "Perform Cold Start & Clear Displays?", "Cold Start & Clear Displays - COMPLETED."},
      {3, 15, 4, "Perform Cold Start & Clear FSTs?", "Cold Start & Clear FSTs - COMPLETED."},
      {4, 15, 5, "Perform Cold Start & Clear History?", "Cold Start & Clear History - COMPLETED."},
      {5, 15, 6, "Perform Cold Start & Clear ALL?", "Cold Start & Clear ALL - COMPLETED."},
  };
  connectTo("flags-237-1.31");
  auto* f = open<frmKivFlags_520>();
  ASSERT_TRUE(f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const qint64 start = app::msecs();
    act(*f, c.index);
    const QStringList texts = messages->texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.first(), QString::fromLatin1(c.question));
    EXPECT_EQ(written().value(0), std::make_tuple(13, c.parameter, c.value));
    // The 3-second wait and the first attempt a second later.
    EXPECT_GE(app::msecs() - start, 4000);
    EXPECT_TRUE(reconnected());
    EXPECT_EQ(texts.last(), QString::fromLatin1(c.result));
    EXPECT_FALSE(f->busy());
  }
  // Answered No: nothing is written.
  sim->clearRequests();
  messages->clear();
  messages->queueAnswer(ui::Answer::No);
  testui::press(*f, 5, QStringLiteral("cmdAction"));
  EXPECT_TRUE(written().isEmpty());
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Perform Cold Start & Clear ALL?")});
}

TEST_F(Flags, ASilentDeviceFailsTheReconnectAfterThirtyAttemptsAndTheActionFails) {
  connectTo("flags-237-1.31");
  auto* f = open<frmKivFlags_520>();
  ASSERT_TRUE(f);
  device->setRestartSilence(100000);
  const qint64 start = app::msecs();
  act(*f, 0);
  EXPECT_GE(app::msecs() - start, 3000 + 30 * 1000);
  const QStringList texts = messages->texts();
  ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(texts[1], QStringLiteral("Reconnect FAILED."));
  // The request went out, but the device never came back: not done.
  EXPECT_EQ(texts[2], QStringLiteral("Warm Start - FAILED."));
  EXPECT_FALSE(f->busy());
}

TEST_F(Flags, AColdStartedDeviceBackAt9600IsFoundByAlternatingTheLinkRate) {
  struct Case {
    int linkRate;
    bool answers;
  };
  // At 19200 the attempts alternate and one at 9600 finds the device; a link
  // at 9600 already never changes its rate.
  for (const Case& c : {Case{19200, true}, Case{9600, true}}) {
    SCOPED_TRACE(c.linkRate);
    connectTo("flags-237-back-at-9600");
    const QString path = sim->openPty();
    ASSERT_FALSE(path.isEmpty());
    sim->answerOnlyAtLineRate(c.linkRate);
    unloadCommForm();
    app::saveSetting(QStringLiteral("CommPorts"), QStringLiteral("COM2"), path);
    gComm().CommPort(2);
    gComm().BaudRate(c.linkRate);
    ASSERT_TRUE(commForm().OpenCommPort(1, false));
    auto* f = open<frmKivFlags_520>();
    ASSERT_TRUE(f);
    act(*f, 6);
    const QStringList texts = messages->texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("Cold Start - COMPLETED.")) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gComm().BaudRate(), 9600);
    closeForms();
    commForm().ClosePort();
  }
}

TEST_F(Flags, CancelEndsTheReconnectAttemptsAndACloseIsRefusedMeanwhile) {
  connectTo("flags-237-1.31");
  auto* f = open<frmKivFlags_520>();
  ASSERT_TRUE(f);
  device->setRestartSilence(100000);
  bool closed = true;
  // Eight seconds in, the attempts run: the window will not close, Cancel stops them.
  app::singleShot(8000, [&] {
    closed = f->Unload();
    testui::press(*f, kButtonCancel);
  });
  const qint64 start = app::msecs();
  act(*f, 6);
  EXPECT_FALSE(closed);
  // Far fewer than the 30 attempts of a second each after the restart's wait.
  EXPECT_LT(app::msecs() - start, 3000 + 10000 + 30000);
  const QStringList texts = messages->texts();
  ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(texts[1], QStringLiteral("Reconnect FAILED."));
  EXPECT_EQ(texts[2], QStringLiteral("Cold Start - FAILED."));
  EXPECT_FALSE(f->busy());
  EXPECT_TRUE(f->isVisible());
}

TEST_F(Flags, TheFlashSaveAndClearWatchTheirStatusAndReportTheFreeBytesFrom132) {
  struct Case {
    const char* persona;
    int index;
    const char* result;
    const char* status;
  };
  const Case cases[] = {
      {"flags-237-1.31", 7, "Flash Memory Save Configuration - COMPLETED.", "Completed"},
      {"flags-237-1.32", 7, "Flash Memory Save Configuration - COMPLETED.\r\n\r\nFlash Configuration bytes free = 5000",
       "Completed"},
      {"flags-237-1.32-exceeded", 7, "Flash Memory Save Configuration - ERROR.\r\n\r\nFlash Configuration bytes exceeded.",
       "Completed"},
      {"flags-237-1.32", 8, "Flash Memory Clear - COMPLETED.", "Completed"},
      // Never done: the status stays in progress and the action is not reported done.
      {"237-setup-flash-never", 7, "Flash Memory Save Configuration - FAILED.", "In Progress"},
      {"237-setup-flash-never", 8, "Flash Memory Clear - FAILED.", "In Progress"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + std::to_string(c.index));
    connectTo(c.persona);
    auto* f = open<frmKivFlags_520>();
    ASSERT_TRUE(f);
    const qint64 start = app::msecs();
    act(*f, c.index);
    const QStringList texts = messages->texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.first(), c.index == 7 ? QStringLiteral("Perform Flash Memory Save Configuration?")
                                          : QStringLiteral("Perform Flash Memory Clear?"));
    EXPECT_EQ(texts.last(), QString::fromLatin1(c.result));
    EXPECT_EQ(f->TextBox(2).Text(), QString::fromLatin1(c.status));
    EXPECT_FALSE(reconnected());
    if (QLatin1String(c.status) == QLatin1String("In Progress")) {
      EXPECT_GE(app::msecs() - start, 20000);
    }
    closeForms();
  }
}

// A device at rest reports its last save done: no family shows it in
// progress on opening, and the LCD series, whose saves are only sent, show
// "Completed" until the next action, refreshes included.
TEST_F(Flags, TheStatusOnOpeningIsThatOfADeviceAtRest) {
  const std::pair<const char*, const char*> cases[] = {
      {"452", ""}, {"452-mc", ""}, {"523", ""}, {"233-io", ""}, {"237", ""}, {"lattor", ""},
      {"610", "Completed"}, {"610-mc", "Completed"},
  };
  for (const auto& [persona, status] : cases) {
    SCOPED_TRACE(persona);
    connectTo(persona);
    auto* f = open<frmKivFlags_520>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TextBox(2).Text(), QString::fromLatin1(status));
    testui::press(*f, kButtonUpdate);
    EXPECT_EQ(f->TextBox(2).Text(), QString::fromLatin1(status)) << "after Update";
    closeForms();
  }
}

TEST_F(Flags, TheLcdSeriesShowsTheSaveSentUntilTheDeviceReportsItDone) {
  connectTo("610");
  auto* f = open<frmKivFlags_520>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("Completed"));
  act(*f, 7);
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("In Progress"));
  // The device reports the save running at the first read and done at the next.
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("In Progress"));
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("Completed"));
  testui::press(*f, kButtonUpdate);
  EXPECT_EQ(f->TextBox(2).Text(), QString()) << "the save's end is shown once";
}

TEST_F(Flags, TheSaveOnTheLcdSeriesIsOnlySent) {
  connectTo("610");
  auto* f = open<frmKivFlags_520>();
  ASSERT_TRUE(f);
  act(*f, 7);
  EXPECT_EQ(messages->texts().value(1), QStringLiteral("Flash Memory Save Configuration\r\n request sent to device."));
  EXPECT_EQ(requests(180), 0);
  EXPECT_EQ(f->TextBox(2).Text(), QStringLiteral("In Progress"));
}

TEST_F(Flags, AReadOnlyUserHasNoActionsAndNoSave) {
  connectTo("flags-237-1.31");
  auto* f = open<frmKivFlags_520>(1, true);
  ASSERT_TRUE(f);
  for (int i = 0; i < frmKivFlags_520::kActions; ++i) EXPECT_FALSE(f->cmdAction(i).Enabled()) << i;
  // The person's presses of an action and of Apply do nothing.
  messages->queueAnswer(ui::Answer::Yes);
  testui::press(*f, 0, QStringLiteral("cmdAction"));
  testui::press(*f, kButtonApply);
  EXPECT_TRUE(written().isEmpty());
  EXPECT_EQ(device->restartCount(), 0);
}

TEST_F(Flags, ACloseDuringTheReconnectOfASavedUserProgramIsRefused) {
  connectTo("452");
  auto* f = open<frmKivFlags_520>();
  ASSERT_TRUE(f);
  f->SSTab().setTab(2);
  click(f->OptionButton(f->OptionButton(13).Value() ? 14 : 13));
  EXPECT_TRUE(f->mUserProgramChanged);
  bool closed = true;
  app::singleShot(1500, [&] { closed = f->Unload(); });
  sim->clearRequests();
  testui::press(*f, kButtonApply);
  EXPECT_FALSE(closed);
  // The save, then the warm start request and the reconnect.
  const auto rows = written();
  ASSERT_GE(rows.size(), 2);
  EXPECT_EQ(std::get<1>(rows.value(0)), 3);
  EXPECT_EQ(rows.value(1), std::make_tuple(13, 16, 1));
  EXPECT_TRUE(reconnected());
  EXPECT_FALSE(f->mUserProgramChanged);
}

// --- the I/O setup ---------------------------------------------------------------------

TEST_F(Flags, The233ShowsItsTerminationBoard) {
  struct Case {
    const char* persona;
    const char* text;
    bool four, six;
  };
  const Case cases[] = {
      {"io-233-4pt", "4-Point - I/O Installed", true, false},
      {"io-233-6pt", "6-Point - I/O Installed", false, true},
      {"233-io", "Invalid I/O Type", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connectTo(c.persona);
    auto* f = open<frmIoSetup_233>(7);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TextBox(1).Text(), QString::fromLatin1(c.text));
    EXPECT_EQ(f->Frame(0).Visible(), c.four);
    EXPECT_EQ(f->Frame(1).Visible(), c.six);
    closeForms();
  }
}

TEST_F(Flags, AChangedIoWordWarmStartsAndReconnectsTheDeviceAndAnUnchangedOneDoesNot) {
  connectTo("io-233-6pt");
  auto* f = open<frmIoSetup_233>();
  ASSERT_TRUE(f);
  // 0x11: DI-1 and DI-3.
  EXPECT_TRUE(f->OptionButton(1).Value());
  EXPECT_TRUE(f->OptionButton(2).Value());
  EXPECT_TRUE(f->OptionButton(7).Value());
  testui::press(*f, kButtonApply);
  EXPECT_EQ(device->restartCount(), 0);
  EXPECT_FALSE(reconnected());

  click(f->OptionButton(3));  // DI-2
  bool closed = true;
  app::singleShot(2000, [&] { closed = f->Unload(); });
  sim->clearRequests();
  const qint64 start = app::msecs();
  testui::press(*f, kButtonApply);
  EXPECT_FALSE(closed);
  EXPECT_EQ(written().value(0), std::make_tuple(13, 26, 0x13));
  EXPECT_EQ(written().value(1), std::make_tuple(13, 16, 1));
  EXPECT_GE(app::msecs() - start, 3000);
  EXPECT_TRUE(reconnected());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(f->isVisible());

  // OK without a change closes without a restart.
  sim->clearRequests();
  ui::FormRef<frmIoSetup_233> ref(f);
  testui::press(*f, kButtonOK);
  EXPECT_FALSE(reconnected());
  EXPECT_FALSE(ref);
}

TEST_F(Flags, ASilentDeviceAfterTheIoChangeSaysTheWarmStartFailed) {
  connectTo("io-233-6pt");
  auto* f = open<frmIoSetup_233>();
  ASSERT_TRUE(f);
  device->setRestartSilence(100000);
  click(f->OptionButton(0));  // AI-1
  testui::press(*f, kButtonApply);
  EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Warm Start request FAILED.")});
  EXPECT_FALSE(f->busy());
}

TEST_F(IoSlots, The237ListsItsSixPointSlotsAndShowsTheModulesQuestions) {
  connectWithTree();
  struct Case {
    int opened, shown;
    const char* module;
    bool resistor1, resistor2, levels;
  };
  // Point 5 (slot 4): all analog; point 8 (slot 7): AI-1 and PI-1 digital.
  const Case cases[] = {
      {1, 5, "On-board 6-point I/O", true, true, true},
      {5, 5, "On-board 6-point I/O", true, true, true},
      {8, 8, "Auxiliary 6-point I/O", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    auto* f = open<frmIoSetup_230>(static_cast<qint16>(c.opened));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->formDef.PointNumber, c.shown);
    EXPECT_EQ(f->TextBox(1).Text(), QString::fromLatin1(c.module));
    ASSERT_EQ(f->slotList().ListCount(), 2);
    EXPECT_EQ(f->slotList().List(0), QStringLiteral("0"));
    EXPECT_EQ(f->slotList().ItemData(0), 4);
    EXPECT_EQ(f->slotList().List(1), QStringLiteral("3"));
    EXPECT_EQ(f->slotList().ItemData(1), 7);
    EXPECT_TRUE(f->slotList().Enabled());
    EXPECT_EQ(f->Frame(15).Visible(), c.resistor1);
    EXPECT_EQ(f->Frame(16).Visible(), c.resistor2);
    EXPECT_EQ(f->Frame(3).Visible(), c.levels);
    closeForms();
  }
  // Choosing DI-2 takes the question of AI-2's resistor away.
  auto* f = open<frmIoSetup_230>(5);
  ASSERT_TRUE(f);
  click(f->OptionButton(3));
  EXPECT_FALSE(f->Frame(16).Visible());
  sim->clearRequests();
  testui::press(*f, kButtonApply);
  EXPECT_EQ(written().value(0), std::make_tuple(20, 11, 0x82));
  EXPECT_TRUE(written().contains(std::make_tuple(13, 16, 1)));
  EXPECT_TRUE(reconnected());
}

// --- pictures for review ------------------------------------------------------------------

namespace {

// Every page of the form, each page's layout checked, side by side in one picture.
void renderPages(PointForm& f, const QString& name) {
  f.adjustSize();
  QList<QPixmap> pages;
  if (!f.hasTabs()) {
    QCoreApplication::processEvents();
    pages << testui::checkedGrab(f);
  }
  for (int tab = 0; f.hasTabs() && tab < f.SSTab().Tabs(); ++tab) {
    if (!f.SSTab().TabVisible(tab)) continue;
    f.SSTab().setTab(tab);
    QCoreApplication::processEvents();
    pages << testui::checkedGrab(f);
  }
  savePagesSideBySide(pages, name + QStringLiteral(".png"));
}

}  // namespace

TEST_F(Flags, TheFlagsFormOfEachFamilyIsDrawnToAPicture) {
  for (const char* persona : {"452", "610", "523", "233-io", "flags-237-1.32", "lattor"}) {
    SCOPED_TRACE(persona);
    connectTo(persona);
    auto* f = open<frmKivFlags_520>();
    ASSERT_TRUE(f);
    renderPages(*f, QStringLiteral("frmKivFlags_520_") + QString::fromLatin1(persona));
    closeForms();
  }
}

TEST_F(IoSlots, BothIoSetupFormsAreDrawnToPictures) {
  connectWithTree();
  auto* module = open<frmIoSetup_230>(5);
  ASSERT_TRUE(module);
  renderPages(*module, QStringLiteral("frmIoSetup_230"));
  closeForms();
  for (const char* persona : {"io-233-4pt", "io-233-6pt"}) {
    SCOPED_TRACE(persona);
    connectTo(persona);
    auto* f = open<frmIoSetup_233>();
    ASSERT_TRUE(f);
    renderPages(*f, QStringLiteral("frmIoSetup_233_") + QString::fromLatin1(persona));
    closeForms();
  }
}
