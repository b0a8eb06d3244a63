// The directory entry editor: what it shows of a row and of the link choice,
// the direct-connect lock-down, the key filters and range checks, the COM
// port list (a port the PC no longer has included), saving (a failed save
// keeps the window and its edits), and the program-wide Host CRC choice.
#include "directory_fixture.h"
#include "common/press.h"
#include "common/user_input.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QWindow>

namespace {

using namespace dirtest;

class CommSetupTest : public DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    ui::setAppTitle(QStringLiteral("Vantrel"));
    addPort(1, QStringLiteral("/dev/ttyTest1"), QStringLiteral("Onboard"));
    addPort(3, QStringLiteral("/dev/ttyTest3"), QStringLiteral("USB ECM adapter"));
    sql(QStringLiteral(
        "INSERT INTO tCommDef (KivID, Tag, Kiv_Addr, Kiv_Group, App_Addr, App_Group, Comm_Port, Baud_Rate,"
        "  LongerPhoneNumber, Use_Override_Init_String, Init_String, Modem_Name, Num_Retries, Tx_Delay, Timeout,"
        "  Key_Off_Delay, IP_Address, IP_PortNumber, GroupID, Sequence) VALUES "
        "  (10, ' Meter 10 ', 12, 34, 5, 6, 1, 9600, NULL, 0, NULL, NULL, 2, 0.5, 4, 1.25, NULL, NULL, 1, 1),"
        "  (11, 'Dial-up', 240, 240, 3, 1, 0, 14400, ' 555/123 ', 1, 'ATZ', 'Modem B', 3, 0, 3, 0, NULL, NULL, 1, 2),"
        "  (12, 'Network', 240, 240, 3, 1, -1, 19200, NULL, 0, NULL, NULL, 3, 0, 3, 0, '10.1.2.3', NULL, 1, 3),"
        "  (13, 'Far port', 240, 240, 3, 1, 7, 19200, NULL, 0, NULL, NULL, 3, 0, 3, 0, NULL, NULL, 1, 4);"));
    commForm();
    app::linkState().setModems(QStringList{QStringLiteral("Modem A"), QStringLiteral("Modem B")});
  }
  void TearDown() override {
    app::linkState().setModems({});
    DirectoryTest::TearDown();
  }

  frmKivDirectoryCommSetup& openEditor(qint32 kivId) {
    db::Recordset& rs = commDefRecordset();
    rs.Filter(QStringLiteral("[KivID] = ") + QString::number(kivId));
    auto* e = new frmKivDirectoryCommSetup;
    e->SetDataSource(&rs, kivId);
    e->Show();
    e->activateWindow();
    QCoreApplication::processEvents();
    return *e;
  }
  static bool applyEnabled(frmKivDirectoryCommSetup& e) { return e.cmdButton[2]->Enabled(); }
  static bool connectEnabled(frmKivDirectoryCommSetup& e) { return e.cmdButton[3]->Enabled(); }
  static QStringList items(ui::ComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.ListCount(); ++i) out << c.List(i);
    return out;
  }
  void click(ui::CommandButton& b) { b.pushButton()->click(); }
};

TEST_F(CommSetupTest, ASerialEntryAsLoaded) {
  frmKivDirectoryCommSetup& e = openEditor(10);
  EXPECT_EQ(e.Caption(), "Vantrel Communication Parameters");
  QStringList texts;
  for (ui::TextBox* t : e.txtData) texts << t->Text();
  EXPECT_EQ(texts, (QStringList{"Meter 10", "12", "34", "5", "6", "", "2", "0.5", "4", "1.25", "", "", "0"}));
  EXPECT_TRUE(e.OptionButton[2]->Value());
  EXPECT_EQ(items(*e.cboCommPort), (QStringList{"1 - Onboard (/dev/ttyTest1)", "3 - USB ECM adapter (/dev/ttyTest3)"}));
  EXPECT_EQ(e.cboCommPort->ItemData(1), 3);
  EXPECT_EQ(e.cboCommPort->ListIndex(), 0);
  EXPECT_EQ(e.cboBaudRate->Text(), "9600");
  EXPECT_EQ(e.cboBaudRate->ListCount(), 10);
  EXPECT_EQ(items(*e.cboSelectModem), (QStringList{"Modem A", "Modem B"}));
  EXPECT_EQ(e.cboSelectModem->ListIndex(), -1);
  // The link's controls only.
  EXPECT_TRUE(e.cboCommPort->Enabled());
  EXPECT_TRUE(e.cboBaudRate->Enabled());
  EXPECT_TRUE(e.cmdButton[4]->Visible());
  EXPECT_FALSE(e.cboSelectModem->Enabled());
  EXPECT_FALSE(e.txtData[5]->Enabled());
  EXPECT_TRUE(e.txtData[5]->Locked());
  EXPECT_FALSE(e.txtData[11]->Enabled());
  EXPECT_EQ(e.SSTab1->Tab(), 0);
  // Nothing unsaved: Apply off, Connect on.
  EXPECT_FALSE(applyEnabled(e));
  EXPECT_TRUE(connectEnabled(e));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(CommSetupTest, AModemEntryAndTheInitStringCheckBox) {
  frmKivDirectoryCommSetup& e = openEditor(11);
  EXPECT_TRUE(e.OptionButton[3]->Value());
  EXPECT_EQ(e.txtData[5]->Text(), "555/123");
  EXPECT_EQ(e.txtData[10]->Text(), "ATZ");
  EXPECT_EQ(e.cboSelectModem->Text(), "Modem B");
  EXPECT_EQ(e.chkInitStringOverride->Value(), 1);
  EXPECT_TRUE(e.txtData[10]->Enabled());
  // A port list without a selection, both lists off; a rate none of the list's.
  EXPECT_EQ(e.cboCommPort->ListIndex(), -1);
  EXPECT_FALSE(e.cboCommPort->Enabled());
  EXPECT_FALSE(e.cboBaudRate->Enabled());
  EXPECT_EQ(e.cboBaudRate->ListIndex(), -1);
  EXPECT_FALSE(e.cmdButton[4]->Visible());

  e.chkInitStringOverride->setValue(0);
  EXPECT_FALSE(e.txtData[10]->Enabled());
  EXPECT_TRUE(applyEnabled(e));
  EXPECT_FALSE(connectEnabled(e));

  // Saved: the rate not in the list stays as it was.
  click(*e.cmdButton[2]);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Baud_Rate FROM tCommDef WHERE KivID = 11")).toLongLong(), 14400);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Use_Override_Init_String FROM tCommDef WHERE KivID = 11")).toLongLong(), 0);
  EXPECT_EQ(scalar(QStringLiteral("SELECT LongerPhoneNumber FROM tCommDef WHERE KivID = 11")).text(), "555/123");
  EXPECT_FALSE(applyEnabled(e));
  EXPECT_TRUE(connectEnabled(e));
}

TEST_F(CommSetupTest, ATcpIpEntryWithoutAPortShowsZero) {
  frmKivDirectoryCommSetup& e = openEditor(12);
  EXPECT_TRUE(e.OptionButton[4]->Value());
  EXPECT_EQ(e.txtData[11]->Text(), "10.1.2.3");
  EXPECT_EQ(e.txtData[12]->Text(), "0");
  EXPECT_TRUE(e.txtData[11]->Enabled());
  EXPECT_FALSE(e.cboCommPort->Enabled());
  EXPECT_FALSE(e.cboSelectModem->Enabled());
}

TEST_F(CommSetupTest, APortThePcNoLongerHasIsShownAsSuch) {
  frmKivDirectoryCommSetup& e = openEditor(13);
  EXPECT_EQ(e.cboCommPort->Text(), "7 - (not present on this PC)");
  EXPECT_EQ(e.cboCommPort->ItemData(e.cboCommPort->ListIndex()), 7);
  EXPECT_FALSE(applyEnabled(e));
  // Saving keeps the port.
  e.txtData[0]->setText(QStringLiteral("Far away"));
  click(*e.cmdButton[2]);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Comm_Port FROM tCommDef WHERE KivID = 13")).toLongLong(), 7);
  // Refreshing the list keeps it too, and shows the ports the PC has now.
  addPort(2, QStringLiteral("/dev/ttyTest2"), QStringLiteral("Second"));
  click(*e.cmdButton[4]);
  EXPECT_EQ(items(*e.cboCommPort), (QStringList{"1 - Onboard (/dev/ttyTest1)", "2 - Second (/dev/ttyTest2)",
                                                "3 - USB ECM adapter (/dev/ttyTest3)", "7 - (not present on this PC)"}));
  EXPECT_EQ(e.cboCommPort->Text(), "7 - (not present on this PC)");
  EXPECT_TRUE(e.cboCommPort->Enabled());
  EXPECT_FALSE(applyEnabled(e));
}

TEST_F(CommSetupTest, RefreshingThePortListShowsAPortThatWentAway) {
  frmKivDirectoryCommSetup& e = openEditor(10);
  e.cboCommPort->setListIndex(1);  // COM3
  click(*e.cmdButton[2]);
  ports.erase(ports.begin() + 1);
  click(*e.cmdButton[4]);
  EXPECT_EQ(items(*e.cboCommPort), (QStringList{"1 - Onboard (/dev/ttyTest1)", "3 - (not present on this PC)"}));
  EXPECT_EQ(e.cboCommPort->ListIndex(), 1);
  EXPECT_FALSE(applyEnabled(e));
  // Refresh does nothing while another link is chosen.
  e.OptionButton[4]->setValue(true);
  ports.clear();
  click(*e.cmdButton[4]);
  EXPECT_EQ(e.cboCommPort->ListCount(), 2);
}

TEST_F(CommSetupTest, WithoutPcPortsTheCommPortChoiceStoresZero) {
  ports.clear();
  frmKivDirectoryCommSetup& e = openEditor(12);
  e.OptionButton[2]->setValue(true);
  EXPECT_EQ(e.cboCommPort->ListCount(), 0);
  click(*e.cmdButton[2]);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Comm_Port FROM tCommDef WHERE KivID = 12")).toLongLong(), 0);
}

TEST_F(CommSetupTest, AnEcmPortTakesNoBaudRate) {
  frmKivDirectoryCommSetup& e = openEditor(10);
  e.cboCommPort->setListIndex(1);
  EXPECT_FALSE(e.cboBaudRate->Enabled());
  EXPECT_TRUE(applyEnabled(e));
  e.cboCommPort->setListIndex(0);
  EXPECT_TRUE(e.cboBaudRate->Enabled());
}

TEST_F(CommSetupTest, TheDirectConnectRowIsLockedDown) {
  frmKivDirectoryCommSetup& e = openEditor(1);
  EXPECT_EQ(e.txtData[0]->Text(), "Direct Connect");
  for (int i : {0, 1, 2, 3, 4, 5, 10}) EXPECT_FALSE(e.txtData[static_cast<std::size_t>(i)]->Enabled()) << i;
  for (int i : {6, 7, 8, 9}) EXPECT_TRUE(e.txtData[static_cast<std::size_t>(i)]->Enabled()) << i;
  for (int i : {2, 3, 4}) EXPECT_FALSE(e.OptionButton[static_cast<std::size_t>(i)]->Enabled()) << i;
  EXPECT_FALSE(e.cboCommPort->Enabled());
  EXPECT_FALSE(e.cboBaudRate->Enabled());
  EXPECT_FALSE(applyEnabled(e));
  e.SSTab1->setTab(1);
  EXPECT_TRUE(e.OptionButton[0]->Enabled());
  EXPECT_TRUE(e.OptionButton[1]->Enabled());
}

TEST_F(CommSetupTest, RangeChecksWhenTheFocusLeavesABox) {
  struct Case {
    int box;
    const char* text;
    int refusedWithMaximum;  // 0: accepted
  } cases[] = {
      {1, "", 255},   {1, "256", 255}, {1, "255", 0},   {1, "0", 0},  {4, "300", 255},
      {6, "25", 0},   {6, "26", 25},   {7, "30", 0},    {7, "31", 30}, {8, "60", 0},
      {8, "60.5", 60}, {9, "30.5", 30}, {8, "", 60},
  };
  frmKivDirectoryCommSetup& e = openEditor(10);
  for (const Case& c : cases) {
    messages->clear();
    ui::TextBox& box = *e.txtData[static_cast<std::size_t>(c.box)];
    e.SSTab1->setTab(c.box >= 6 ? 1 : 0);
    QCoreApplication::processEvents();
    box.SetFocus();
    box.setText(QString::fromLatin1(c.text));
    // To the other box of the same frame.
    ui::TextBox& other = *e.txtData[static_cast<std::size_t>(c.box == 1 || c.box == 6 ? c.box + 1 : c.box - 1)];
    other.SetFocus();
    if (c.refusedWithMaximum == 0) {
      EXPECT_TRUE(messages->messages.empty()) << c.box << " " << c.text;
      EXPECT_TRUE(other.widget()->hasFocus()) << c.box << " " << c.text;
      continue;
    }
    ASSERT_EQ(messages->messages.size(), 1u) << c.box << " " << c.text;
    EXPECT_EQ(messages->messages[0].text, QStringLiteral("Value must be between 0 and %1.").arg(c.refusedWithMaximum));
    EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
    EXPECT_EQ(messages->messages[0].title, "Vantrel");
    EXPECT_TRUE(box.widget()->hasFocus()) << c.box << " " << c.text;
    EXPECT_EQ(box.SelLength(), box.Text().size());
    box.setText(QStringLiteral("1"));
  }
}

TEST_F(CommSetupTest, KeyFilters) {
  struct Case {
    int box;
    const char* typed;
    const char* shown;
  } cases[] = {
      {0, "Ab 1/x", "Ab 1/x"},       // the tag takes anything
      {1, "1a2-3", "123"},           // addresses: digits
      {6, "2.5", "25"},              // retries: digits
      {7, "1.5.2", "1.52"},          // delays: one decimal point
      {8, "x.5", ".5"},
      {5, "555/12#*,.abc", "555/12#*,."},  // phone keys
      {10, "AT&F", "AT&F"},
  };
  frmKivDirectoryCommSetup& e = openEditor(11);  // a modem entry: its phone and init boxes are open
  for (const Case& c : cases) {
    ui::TextBox& box = *e.txtData[static_cast<std::size_t>(c.box)];
    e.SSTab1->setTab(c.box >= 6 && c.box <= 9 ? 1 : 0);
    QCoreApplication::processEvents();
    box.setText(QString());
    box.SetFocus();
    typeText(box.widget(), QString::fromLatin1(c.typed));
    EXPECT_EQ(box.Text(), QString::fromLatin1(c.shown)) << c.box;
  }
  // A box of a link not chosen takes no keys.
  ui::TextBox& ip = *e.txtData[11];
  EXPECT_TRUE(ip.Locked());
}

TEST_F(CommSetupTest, OkAsksOnceWithUnsavedChangesAndNoWritesNothing) {
  {
    frmKivDirectoryCommSetup& e = openEditor(10);
    ui::FormRef<> ref(&e);
    click(*e.cmdButton[0]);  // nothing changed: no question
    EXPECT_FALSE(ref);
    EXPECT_TRUE(messages->messages.empty());
  }
  frmKivDirectoryCommSetup& e = openEditor(10);
  ui::FormRef<> ref(&e);
  e.txtData[1]->setText(QStringLiteral("99"));
  EXPECT_FALSE(connectEnabled(e));
  messages->queueAnswer(ui::Answer::No);
  click(*e.cmdButton[0]);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, "Do you want to save changes?");
  EXPECT_EQ(messages->messages[0].title, "Confirm Save");
  EXPECT_EQ(messages->messages[0].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Question);
  EXPECT_FALSE(ref);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Kiv_Addr FROM tCommDef WHERE KivID = 10")).toLongLong(), 12);
}

TEST_F(CommSetupTest, AFailedSaveKeepsTheWindowAndItsEdits) {
  frmKivDirectoryCommSetup& e = openEditor(12);
  ui::FormRef<> ref(&e);
  e.txtData[0]->setText(QStringLiteral("Renamed"));
  e.txtData[12]->setText(QString());  // not a number: refused at its box
  click(*e.cmdButton[2]);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("Port Number: Value must be between 0 and 65535."));
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
  EXPECT_EQ(messages->messages[0].title, "Vantrel");
  EXPECT_TRUE(applyEnabled(e));
  EXPECT_FALSE(connectEnabled(e));
  EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE KivID = 12")).text(), "Network");

  // OK, Yes: the save fails again and the window stays with the edits.
  messages->queueAnswer(ui::Answer::Yes);
  click(*e.cmdButton[0]);
  ASSERT_TRUE(ref);
  EXPECT_EQ(e.txtData[0]->Text(), "Renamed");
  EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE KivID = 12")).text(), "Network");

  // Mended, it saves and closes.
  e.txtData[12]->setText(QStringLiteral("4000"));
  messages->queueAnswer(ui::Answer::Yes);
  click(*e.cmdButton[0]);
  EXPECT_FALSE(ref);
  EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE KivID = 12")).text(), "Renamed");
  EXPECT_EQ(scalar(QStringLiteral("SELECT IP_PortNumber FROM tCommDef WHERE KivID = 12")).toLongLong(), 4000);
  // The recordset holds no half-made change.
  EXPECT_EQ(commDefRecordset().Fields(QStringLiteral("Tag")).Value().text(), "Renamed");
}

// A text the port's column cannot hold (a letter, another script's digits,
// past the largest port, none) is refused at its box by Apply and OK; the
// row keeps what it had and the window its edits.
TEST_F(CommSetupTest, APortNumberItsColumnCannotHoldIsRefusedAtTheBox) {
  frmKivDirectoryCommSetup& e = openEditor(12);
  ui::FormRef<> ref(&e);
  const QString refused[] = {QStringLiteral("47a1x"), QString::fromUtf8("\u0664\u0667"), QStringLiteral("65536"),
                             QString(), QStringLiteral("-1"), QStringLiteral("1e3")};
  for (const QString& text : refused) {
    SCOPED_TRACE(text.toStdString());
    messages->clear();
    e.txtData[12]->setText(text);
    testui::press(e, 2);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text, QStringLiteral("Port Number: Value must be between 0 and 65535."));
    EXPECT_TRUE(applyEnabled(e));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT IP_PortNumber FROM tCommDef WHERE KivID = 12")).isNull());
    // OK, Yes: refused the same, the window stays.
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    testui::press(e, 0);
    ASSERT_TRUE(ref);
    EXPECT_EQ(messages->texts().filter(QStringLiteral("Value must be between 0 and 65535.")).size(), 1);
    EXPECT_EQ(e.txtData[12]->Text(), text);
  }
  // Arabic-Indic digits in an address are refused too.
  messages->clear();
  e.txtData[12]->setText(QStringLiteral("4000"));
  e.txtData[1]->setText(QString::fromUtf8("\u0661\u0662"));
  testui::press(e, 2);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("Device Address: Value must be between 0 and 255."));
  e.txtData[1]->setText(QStringLiteral("12"));
  messages->clear();
  testui::press(e, 2);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(scalar(QStringLiteral("SELECT IP_PortNumber FROM tCommDef WHERE KivID = 12")).toLongLong(), 4000);
}

// A box the entry's link greys is not in use: a value stored there that the
// box could not take (a port past the largest on a serial entry) neither
// blocks the save nor is changed by it; once the link uses the box, it is
// checked, and the refusal names it.
TEST_F(CommSetupTest, ABoxTheLinkDoesNotUseIsNeitherCheckedNorWritten) {
  sql(QStringLiteral("UPDATE tCommDef SET IP_PortNumber = 70000, IP_Address = 'old' WHERE KivID = 10"));
  frmKivDirectoryCommSetup& e = openEditor(10);
  ui::FormRef<> ref(&e);
  ASSERT_FALSE(e.txtData[12]->Enabled());
  e.txtData[0]->setText(QStringLiteral("Renamed"));
  testui::press(e, 2);
  EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(scalar(QStringLiteral("SELECT Tag FROM tCommDef WHERE KivID = 10")).text(), "Renamed");
  EXPECT_EQ(scalar(QStringLiteral("SELECT IP_PortNumber FROM tCommDef WHERE KivID = 10")).toLongLong(), 70000);
  EXPECT_EQ(scalar(QStringLiteral("SELECT IP_Address FROM tCommDef WHERE KivID = 10")).text(), "old");
  // The person switches the entry to TCP/IP: the port is in use now.
  testui::pick(e, 4);
  testui::press(e, 2);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("Port Number: Value must be between 0 and 65535."));
  EXPECT_EQ(scalar(QStringLiteral("SELECT Comm_Port FROM tCommDef WHERE KivID = 10")).toLongLong(), 1);
  // A box of the other tab is shown where it is refused.
  messages->clear();
  e.txtData[12]->setText(QStringLiteral("4000"));
  e.txtData[8]->setText(QStringLiteral("61"));
  testui::press(e, 2);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("Time Out: Value must be between 0 and 60."));
  EXPECT_EQ(e.SSTab1->Tab(), 1);
}

// Cancel and Esc leave without saving, whatever a box holds, and without a
// word: Esc as a person presses it, in the box that has the focus (a number
// box of each key filter, and the phone number's).
TEST_F(CommSetupTest, CancelAndEscapeAlwaysLeaveWithoutSaving) {
  const struct {
    const char* how;
    qint32 entry;
    int box;
    bool escape;
  } cases[] = {
      {"Cancel", 10, 3, false},
      {"Esc in the Host Address box", 10, 3, true},
      {"Esc in the Tx Delay box", 10, 7, true},
      {"Esc in the Phone Number box", 11, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    frmKivDirectoryCommSetup& e = openEditor(c.entry);
    ui::FormRef<> ref(&e);
    messages->clear();
    if (c.box == 7) e.SSTab1->setTab(1);
    ui::TextBox& box = *e.txtData[static_cast<std::size_t>(c.box)];
    box.SetFocus();
    QCoreApplication::processEvents();
    box.setText(QString());
    if (c.escape) {
      ASSERT_EQ(QApplication::focusWidget(), box.lineEdit());
      userinput::press(QApplication::focusWidget(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    } else {
      // The person's click takes the focus to the button first.
      e.cmdButton[1]->pushButton()->setFocus(Qt::MouseFocusReason);
      QCoreApplication::processEvents();
      testui::press(e, 1);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(messages->messages.empty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT App_Addr FROM tCommDef WHERE KivID = 10")).toLongLong(), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LongerPhoneNumber FROM tCommDef WHERE KivID = 11")).text(), " 555/123 ");
    if (ref) ref->Unload();
    flushDeletes();
  }
}

TEST_F(CommSetupTest, TheHostCrcChoiceIsTheSameForEveryEntry) {
  gComm().CrcCheck(true);
  {
    frmKivDirectoryCommSetup& e = openEditor(10);
    EXPECT_TRUE(e.OptionButton[0]->Value());
    e.SSTab1->setTab(1);
    e.OptionButton[1]->setValue(true);
    EXPECT_TRUE(applyEnabled(e));
    messages->queueAnswer(ui::Answer::Yes);
    click(*e.cmdButton[0]);
  }
  EXPECT_FALSE(gComm().CrcCheck());
  flushDeletes();
  frmKivDirectoryCommSetup& other = openEditor(12);
  EXPECT_TRUE(other.OptionButton[1]->Value());
  EXPECT_FALSE(other.OptionButton[0]->Value());
}

TEST_F(CommSetupTest, TheDirectConnectRowConnectsAsADirectConnect) {
  frmKivDirectoryCommSetup& e = openEditor(1);
  ui::FormRef<> ref(&e);
  host->answer = false;
  click(*e.cmdButton[3]);
  EXPECT_EQ(host->connects, std::vector<qint32>{-1});
  EXPECT_EQ(kivDirectoryLink().ConnectedKivId(), -99);
  // The search ended on a COM port: the window is back, on top.
  ASSERT_TRUE(ref);
  EXPECT_TRUE(e.isVisible());
  EXPECT_TRUE(e.windowFlags() & Qt::WindowStaysOnTopHint);

  // A failed connect over TCP/IP leaves it hidden.
  gComm().CommPort(-1);
  click(*e.cmdButton[3]);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(e.isVisible());
}

TEST_F(CommSetupTest, TheLinkReachesTheEditorByItsName) {
  LinkDialogs& dialogs = linkDialogs();
  EXPECT_FALSE(dialogs.entryEditorLoaded());
  frmKivDirectoryCommSetup& e = openEditor(10);
  ui::FormRef<> ref(&e);
  EXPECT_TRUE(dialogs.entryEditorLoaded());
  dialogs.hideEntryEditor();
  EXPECT_FALSE(e.isVisible());
  dialogs.showEntryEditorOnTop();
  EXPECT_TRUE(e.isVisible());
  EXPECT_TRUE(e.windowFlags() & Qt::WindowStaysOnTopHint);
  dialogs.unloadEntryEditor();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(dialogs.entryEditorLoaded());
}

TEST_F(CommSetupTest, TheCloseBoxWaitsForAButton) {
  frmKivDirectoryCommSetup& e = openEditor(10);
  ui::FormRef<> ref(&e);
  e.mButtonBusy = 1;
  QCloseEvent close;
  QApplication::sendEvent(e.windowHandle(), &close);
  EXPECT_TRUE(ref);
  e.mButtonBusy = 0;
  QCloseEvent again;
  QApplication::sendEvent(e.windowHandle(), &again);
  EXPECT_FALSE(ref);
}

}  // namespace
