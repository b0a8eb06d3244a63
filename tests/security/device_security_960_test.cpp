// The flagship series' device security screen against simulated devices:
// what each firmware gives (users, pages, columns, the opt-in), the grid's
// masks, the matrix, the user editor's entries and the rows it writes, the
// level-5 guard, the group slots, Apply, the enhanced security opt-in with
// each fault and a long login with its credentials, and a read-only user.
#include "device_security_fixture.h"

#include "crypto/sha256_text.h"
#include "formkit/common_handlers.h"
#include "device/cls_kiv.h"
#include "runtime/ansi.h"
#include "ui/grid.h"
#include "ui/tab_strip.h"
#include "common/press.h"

#include <QFontMetrics>
#include <QTableWidget>

using namespace securitytest;

namespace {

class DeviceSecurity960 : public DeviceSecurityTest {};

TEST_F(DeviceSecurity960, EachFirmwareShowsItsUsersPagesAndColumns) {
  struct Case {
    const char* persona;
    int users;
    bool levels, groups, optIn, longLogons, timeout;
  };
  const Case cases[] = {
      {"security-960-1.20", 16, false, false, false, false, false},
      {"security-960-1.21", 16, true, false, false, false, false},
      {"security-960-1.50", 16, true, true, false, false, false},
      {"security-960-3.89", 32, true, true, false, false, true},
      {"security-960-3.90", 64, true, true, true, false, true},
      {"security-960-3.90-long", 64, true, true, false, true, true},
      {"security-pv4400-2.60", 64, true, true, true, false, true},
      {"security-960l-1.70-long", 64, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    frmKivSecurity_960* f = open(QString::fromLatin1(c.persona));
    ASSERT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->mNumUsers, c.users);
    EXPECT_EQ(f->users(), c.users);
    EXPECT_EQ(f->MSHFlexGrid().Rows(), 1 + c.users);
    EXPECT_EQ(f->mAccessLevelSupported, c.levels);
    EXPECT_EQ(f->mGroupSecuritySupported, c.groups);
    EXPECT_EQ(f->mLongLogons, c.longLogons);
    EXPECT_EQ(f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).Visible(), c.optIn);
    ui::TabStrip& tabs = f->control<ui::TabStrip>(QStringLiteral("SSTab"), 0);
    EXPECT_EQ(tabs.TabEnabled(frmKivSecurity_960::kPortsPage), c.levels);
    EXPECT_EQ(tabs.TabEnabled(frmKivSecurity_960::kGroupsPage), c.groups);
    EXPECT_EQ(tabs.TabEnabled(frmKivSecurity_960::kSummaryPage), c.groups);
    EXPECT_EQ(f->MSHFlexGrid().ColWidth(3) > 0, c.levels) << "the Access column";
    EXPECT_EQ(f->MSHFlexGrid().ColWidth(4) > 0, c.longLogons) << "the Keypad PIN column";
    EXPECT_EQ(f->TextBox(frmKivSecurity_960::kFirstTimeout).Visible(), c.timeout);
    // The rows show IDs and masks only; a free slot shows nothing.
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 1), c.longLogons ? QStringLiteral("administrator") : QStringLiteral("LOI"));
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 2), QString(c.longLogons ? 32 : 4, QLatin1Char('*')));
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 3), c.levels ? QStringLiteral("5") : QString());
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(4, 1), QString());
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(4, 2), QString());
    if (c.longLogons) {
      EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 4), QStringLiteral("********"));
      EXPECT_EQ(f->MSHFlexGrid().TextMatrix(2, 4), QStringLiteral("None"));
      EXPECT_EQ(f->MSHFlexGrid().TextMatrix(4, 4), QString());
    }
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
}

TEST_F(DeviceSecurity960, TheMatrixShowsTheGroupSlotsTheGroupNamesAndThePorts) {
  frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90"));
  ASSERT_NE(f, nullptr);
  // User 1: slots 0 and 3; user 2: 1, 300 (no group) and 4; user 3: none.
  for (int g = 0; g < 20; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(f->CheckBox(g).Value(), g == 0 || g == 3 ? 1 : 0);
    EXPECT_EQ(f->CheckBox(20 + g).Value(), g == 1 || g == 4 ? 1 : 0);
    EXPECT_EQ(f->CheckBox(40 + g).Value(), 0);
  }
  EXPECT_EQ(f->userLabel(1).Caption(), QStringLiteral("TEC"));
  EXPECT_EQ(f->TextBox(0).Text(), QStringLiteral("Operators"));
  EXPECT_EQ(f->TextBox(19).Text(), QStringLiteral("Group 20"));
  EXPECT_TRUE(f->control<ui::OptionButton>(QStringLiteral("OptionButton"), 2).Value()) << "LOI: user access level";
  EXPECT_TRUE(f->control<ui::OptionButton>(QStringLiteral("OptionButton"), 4).Value()) << "COM1: user ID";
  EXPECT_EQ(f->TextBox(21).Text(), QStringLiteral("360"));
  f->matrixHover(20 + 4);
  EXPECT_EQ(f->hintLabel(0).Caption(), QStringLiteral("Group 5 Name :"));
  EXPECT_EQ(f->hintLabel(1).Caption(), QStringLiteral("Metering"));
  EXPECT_FALSE(f->mDataChanged) << "filling is no edit";
}

TEST_F(DeviceSecurity960, MatrixEditsAreWrittenAfterTheSaveOfApply) {
  frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90"));
  ASSERT_NE(f, nullptr);
  f->CheckBox(40 + 7).setValue(1);  // user 3 joins group 8
  f->CheckBox(0).setValue(0);       // user 1 leaves group 1
  EXPECT_TRUE(f->mDataChanged);
  f->cmdButtonClick(kButtonApply);
  EXPECT_EQ(deviceNumber(92, 3, 6), 7);
  for (int s = 7; s <= 25; ++s) EXPECT_EQ(deviceNumber(92, 3, s), 255) << s;
  EXPECT_EQ(deviceNumber(92, 1, 6), 3);
  EXPECT_EQ(deviceNumber(92, 1, 7), 255);
  // User 2 did not change: nothing is written to it.
  for (const QString& r : writtenRows()) EXPECT_FALSE(r.startsWith(QLatin1String("92.2."))) << r.toStdString();
  EXPECT_EQ(f->CheckBox(47).Value(), 1) << "read back";
  EXPECT_FALSE(f->mDataChanged);

  // A refused group write is said.
  kivsim::refuseSecurityWrite(*device, *store, kivsim::SecurityWrite::GroupSlots);
  f->CheckBox(60 + 2).setValue(1);
  messages->clear();
  f->cmdButtonClick(kButtonApply);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Save group membership FAILED."))) << messages->texts().join('|').toStdString();
}

struct EditorCase {
  const char* name;
  const char* persona;
  int row;
  std::function<void(frmUserIdPswd&)> type;
  bool okEnabled;
  QStringList rows;  // written, "type.point.parameter"
};

TEST_F(DeviceSecurity960, TheEditorsEntriesDecideOkAndTheRowsWritten) {
  const EditorCase cases[] = {
      {"short password of two digits", "security-960-3.90", 2,
       [](frmUserIdPswd& e) {
         retype(e.TextBox(frmUserIdPswd::kPassword), QStringLiteral("4x2"));
         retype(e.TextBox(frmUserIdPswd::kConfirm), QStringLiteral("42"));
       },
       true, {QStringLiteral("92.2.4")}},
      {"short ID of a free slot without a password", "security-960-3.90", 5,
       [](frmUserIdPswd& e) { typeInto(e.TextBox(frmUserIdPswd::kId), QStringLiteral("NEW")); }, false, {}},
      {"long ID of two characters", "security-960-3.90-long", 2,
       [](frmUserIdPswd& e) { retype(e.TextBox(frmUserIdPswd::kId), QStringLiteral("ab")); }, false, {}},
      {"long ID of three characters", "security-960-3.90-long", 2,
       [](frmUserIdPswd& e) { retype(e.TextBox(frmUserIdPswd::kId), QStringLiteral("abc")); }, true,
       {QStringLiteral("92.2.26")}},
      {"long password of seven characters", "security-960-3.90-long", 2,
       [](frmUserIdPswd& e) {
         retype(e.TextBox(frmUserIdPswd::kPassword), QStringLiteral("Seven77"));
         retype(e.TextBox(frmUserIdPswd::kConfirm), QStringLiteral("Seven77"));
       },
       false, {}},
      {"PIN of seven digits", "security-960-3.90-long", 2,
       [](frmUserIdPswd& e) { retype(e.TextBox(frmUserIdPswd::kPin), QStringLiteral("1234567")); }, false, {}},
      {"PIN of eight digits", "security-960-3.90-long", 2,
       [](frmUserIdPswd& e) { retype(e.TextBox(frmUserIdPswd::kPin), QStringLiteral("87654321")); }, true,
       {QStringLiteral("92.2.28")}},
      {"PIN emptied", "security-960-3.90-long", 1,
       [](frmUserIdPswd& e) { e.TextBox(frmUserIdPswd::kPin).setText({}); }, true, {QStringLiteral("92.1.28")}},
      {"group change alone", "security-960-3.90", 3, [](frmUserIdPswd& e) { e.CheckBox(5).setValue(1); }, true,
       {QStringLiteral("92.3.6")}},
  };
  for (const EditorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open(QString::fromLatin1(c.persona)), nullptr);
    bool okEnabled = false;
    editRow(c.row, [&c, &okEnabled](frmUserIdPswd& e) {
      c.type(e);
      okEnabled = e.cmdButton(frmUserIdPswd::kOK).Enabled();
      testui::press(e, okEnabled ? frmUserIdPswd::kOK : frmUserIdPswd::kCancel);
    });
    EXPECT_EQ(okEnabled, c.okEnabled);
    QStringList rows = writtenRows();
    // The group write follows the editor's own; only its first slot is named here.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const QString& r) {
                                const int p = r.section(QLatin1Char('.'), 2, 2).toInt();
                                return r.startsWith(QLatin1String("92.")) && p > 6 && p <= 25;
                              }),
               rows.end());
    EXPECT_EQ(rows, c.rows) << rows.join(' ').toStdString();
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
}

TEST_F(DeviceSecurity960, ALongIdAndPasswordAreWrittenPaddedAndEncipheredAndLogIn) {
  ASSERT_NE(open(QStringLiteral("security-960-3.90-long")), nullptr);
  editRow(2, [](frmUserIdPswd& e) {
    retype(e.TextBox(frmUserIdPswd::kId), QStringLiteral("abc"));
    retype(e.TextBox(frmUserIdPswd::kPassword), QStringLiteral("Eight888"));
    retype(e.TextBox(frmUserIdPswd::kConfirm), QStringLiteral("Eight888"));
    testui::press(e, frmUserIdPswd::kOK);
  });
  EXPECT_EQ(deviceValue(92, 2, 26), QByteArray("abc") + QByteArray(27, ' '));
  const QByteArray password = deviceValue(92, 2, 27);
  ASSERT_EQ(password.size(), 40);
  EXPECT_EQ(password.right(8), QByteArray(8, ' '));
  EXPECT_NE(password.left(32), modSha256::HexToAnsiString(modSha256::Sha256Hex("Eight888"))) << "never the digest in clear";
  EXPECT_EQ(requestsOf(17).size(), 1) << "one session key";
  // The device takes the new credentials at a long login.
  EXPECT_EQ(kiv->KivLoginLong(QStringLiteral("abc"),
                              rt::fromAnsi(modSha256::HexToAnsiString(modSha256::Sha256Hex("Eight888")))),
            0);
}

TEST_F(DeviceSecurity960, WithoutASessionKeyNothingIsWrittenAndTheResultIsFive) {
  ASSERT_NE(open(QStringLiteral("security-960-3.90-long")), nullptr);
  device->setHandler(17, [](const QByteArray&) -> QByteArray { throw kivsim::ErrorAnswer{21}; });
  editRow(2, [](frmUserIdPswd& e) {
    retype(e.TextBox(frmUserIdPswd::kPassword), QStringLiteral("Eight888"));
    retype(e.TextBox(frmUserIdPswd::kConfirm), QStringLiteral("Eight888"));
    testui::press(e, frmUserIdPswd::kOK);
  });
  EXPECT_TRUE(writtenRows().isEmpty()) << writtenRows().join(' ').toStdString();
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Save security parameters FAILED.")));
}

TEST_F(DeviceSecurity960, TheOnlyLevel5UserKeepsItsIdAndLevel) {
  ASSERT_NE(open(QStringLiteral("security-960-3.90")), nullptr);
  bool removeEnabled = true;
  QString idAfter, levelAfter;
  editRow(1, [&](frmUserIdPswd& e) {
    removeEnabled = e.cmdButton(frmUserIdPswd::kRemove).Enabled();
    e.TextBox(frmUserIdPswd::kId).setText({});
    e.TextBox(frmUserIdPswd::kId).LostFocus();
    idAfter = e.TextBox(frmUserIdPswd::kId).Text();
    e.LevelList().setListIndex(3);
    levelAfter = e.TextBox(frmUserIdPswd::kLevel).Text();
    testui::press(e, frmUserIdPswd::kCancel);
  });
  EXPECT_FALSE(removeEnabled);
  EXPECT_EQ(idAfter, QStringLiteral("LOI"));
  EXPECT_EQ(levelAfter, QStringLiteral("5"));
  EXPECT_EQ(messages->texts().count(QStringLiteral("There must be at least one user with Access Level 5 defined.")), 2);
  EXPECT_TRUE(writtenRows().isEmpty());
}

TEST_F(DeviceSecurity960, TheEditorsGroupsAreWrittenAscendingWith255InTheRest) {
  ASSERT_NE(open(QStringLiteral("security-960-3.90")), nullptr);
  editRow(3, [](frmUserIdPswd& e) {
    e.CheckBox(2).setValue(1);
    e.CheckBox(7).setValue(1);
    retype(e.TextBox(frmUserIdPswd::kLevel), QStringLiteral("2"));
    testui::press(e, frmUserIdPswd::kOK);
  });
  EXPECT_EQ(deviceNumber(92, 3, 5), 2);
  EXPECT_EQ(deviceNumber(92, 3, 6), 2);
  EXPECT_EQ(deviceNumber(92, 3, 7), 7);
  for (int s = 8; s <= 25; ++s) EXPECT_EQ(deviceNumber(92, 3, s), 255) << s;
  EXPECT_EQ(form->CheckBox(40 + 2).Value(), 1) << "the matrix reads them back";
}

TEST_F(DeviceSecurity960, RemoveClearsTheUserAndItsGroups) {
  ASSERT_NE(open(QStringLiteral("security-960-3.90")), nullptr);
  messages->queueAnswer(ui::Answer::Yes);
  editRow(2, [](frmUserIdPswd& e) { testui::press(e, frmUserIdPswd::kRemove); });
  EXPECT_EQ(messages->messages.front().text, QStringLiteral("Do you want to remove User TEC?"));
  EXPECT_EQ(deviceValue(92, 2, 0).trimmed(), QByteArray());
  EXPECT_EQ(deviceNumber(92, 2, 5), 0);
  for (int s = 6; s <= 25; ++s) EXPECT_EQ(deviceNumber(92, 2, s), 255) << s;
  EXPECT_EQ(form->MSHFlexGrid().TextMatrix(2, 1), QString());
}

// --- the enhanced security opt-in -------------------------------------------------------

TEST_F(DeviceSecurity960, TheOptInWritesTheAdministratorThenTheSwitchAndEndsTheProgram) {
  frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90"));
  ASSERT_NE(f, nullptr);
  const QStringList before = programUsers();
  f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).setValue(1);
  messages->queueAnswer(ui::Answer::OK);
  newAdministrator(QStringLiteral("Admin's"), QStringLiteral("Secret 123"), true);
  f->cmdButtonClick(kButtonOK);
  EXPECT_EQ(writtenRows(), (QStringList{"92.1.26", "92.1.27", "92.1.28", "91.1.81"}));
  EXPECT_EQ(deviceValue(92, 1, 26), QByteArray("Admin's") + QByteArray(23, ' ')) << "the ID as typed";
  EXPECT_EQ(deviceNumber(91, 1, 81), 1);
  ASSERT_GE(messages->messages.size(), 2u);
  EXPECT_EQ(messages->messages.front().title, QStringLiteral("WARNING"));
  EXPECT_EQ(messages->messages.front().defaultButton, 2) << "Cancel is the default";
  EXPECT_TRUE(messages->messages.back().text.startsWith(QStringLiteral("   Enhanced Security has been enabled.")));
  EXPECT_EQ(programEnds, 1);
  EXPECT_FALSE(form) << "the form closed";
  // The program user with the digest; the device takes a long login with the new credentials.
  const QString digest = modSha256::Sha256Hex(rt::toAnsi(QStringLiteral("Secret 123")));
  EXPECT_EQ(programUsers(), before + QStringList{QStringLiteral("Admin's/") + digest + QStringLiteral("/5/0")});
  EXPECT_EQ(kiv->KivLoginLong(QStringLiteral("Admin's"), rt::fromAnsi(modSha256::HexToAnsiString(digest))), 0);
}

TEST_F(DeviceSecurity960, AProgramUserOfTheSameNameIsUpdatedNotAddedTwice) {
  frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90"));
  ASSERT_NE(f, nullptr);
  f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).setValue(1);
  messages->queueAnswer(ui::Answer::OK);
  newAdministrator(QStringLiteral("loi"), QStringLiteral("Secret 123"), true);
  f->cmdButtonClick(kButtonApply);
  const QString digest = modSha256::Sha256Hex(rt::toAnsi(QStringLiteral("Secret 123")));
  EXPECT_EQ(programUsers(), QStringList{QStringLiteral("loi/") + digest + QStringLiteral("/5/0")});
}

TEST_F(DeviceSecurity960, AFailedOrRefusedOptInStopsBeforeTheSwitchAndKeepsTheForm) {
  struct Case {
    const char* name;
    std::optional<kivsim::SecurityWrite> refused;
    bool mayWriteAccounts;
    bool administratorTaken, switched;
    int programUsers;
  };
  const Case cases[] = {
      // The program user is added before the device is written, and stays.
      {"the administrator refused", kivsim::SecurityWrite::LongUserId, true, false, false, 2},
      {"the switch refused", kivsim::SecurityWrite::EnhancedSwitch, true, true, false, 2},
      // A device switched to a user the program was asked to know, but does not, would lock the program out.
      {"a user who may not add program users", std::nullopt, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    allowAccounts(c.mayWriteAccounts);
    frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90"));
    ASSERT_NE(f, nullptr);
    if (c.refused) kivsim::refuseSecurityWrite(*device, *store, *c.refused);
    f->TextBox(1).setText(QStringLiteral("Renamed"));
    f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).setValue(1);
    messages->queueAnswer(ui::Answer::OK);
    newAdministrator(QStringLiteral("administrator"), QStringLiteral("Secret 123"), true);
    f->cmdButtonClick(kButtonOK);
    EXPECT_EQ(deviceValue(92, 1, 26).startsWith("administrator"), c.administratorTaken);
    EXPECT_EQ(deviceNumber(91, 1, 81), c.switched ? 1 : 0);
    EXPECT_EQ(programUsers().size(), c.programUsers);
    if (!c.mayWriteAccounts) {
      EXPECT_TRUE(writtenRows().isEmpty()) << writtenRows().join(' ').toStdString();
      EXPECT_TRUE(messages->texts().join('|').contains(QStringLiteral("Enhanced security was not enabled")))
          << messages->texts().join('|').toStdString();
    }
    if (c.refused || !c.mayWriteAccounts) {
      if (c.refused) {
        EXPECT_TRUE(messages->texts().contains(QStringLiteral("Error Opting-In")));
      }
      EXPECT_EQ(programEnds, 0);
      ASSERT_TRUE(form);
      EXPECT_EQ(f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).Value(), 0);
      EXPECT_EQ(f->TextBox(1).Text(), QStringLiteral("Renamed")) << "the edits stay";
      EXPECT_TRUE(f->mDataChanged);
      f->mDataChanged = false;
      form->Unload();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
    programEnds = 0;
    gcnKivTypesDB().execute(QStringLiteral("DELETE FROM tTypeLookup WHERE User_Name <> 'LOI'"));
  }
}

TEST_F(DeviceSecurity960, TheWarningOrTheDialogCancelledChangesNothing) {
  for (const bool atWarning : {true, false}) {
    SCOPED_TRACE(atWarning);
    frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90"));
    ASSERT_NE(f, nullptr);
    f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).setValue(1);
    messages->queueAnswer(atWarning ? ui::Answer::Cancel : ui::Answer::OK);
    if (!atWarning)
      testui::whenShown<frmNewLongPass>([](frmNewLongPass& d) {
        typeInto(d.TextBox(0), QStringLiteral("someone"));
        testui::press(d, 1);
      });
    f->cmdButtonClick(kButtonOK);
    EXPECT_TRUE(writtenRows().isEmpty());
    ASSERT_TRUE(form);
    EXPECT_EQ(f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).Value(), 0);
    f->mDataChanged = false;
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
}

TEST_F(DeviceSecurity960, TheNewLogonDialogChecksInOrder) {
  struct Case {
    const char* id;
    const char* password;
    const char* confirm;
    const char* refusal;  // null: accepted
  };
  const Case cases[] = {
      {"ab", "short", "short", "User IDs must be at least 3 characters long"},
      {"abc", "Seven77", "Seven77", "Passwords must be at least 8 characters long"},
      {"abc", "Password", "password", "Passwords do not match. Note that the passwords are case-sensitive."},
      // An ID no one could type back at a logon.
      {"   ", "Password", "Password", "User IDs must have at least 3 characters that are not blanks"},
      {"a b", "Password", "Password", "User IDs must have at least 3 characters that are not blanks"},
      {" abc", "Password", "Password", "User IDs may not begin or end with a blank"},
      {"abc ", "Password", "Password", "User IDs may not begin or end with a blank"},
      {"a bc", "Password", "Password", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    messages->clear();
    auto* d = new frmNewLongPass;
    testui::whenShown<frmNewLongPass>([&c](frmNewLongPass& shown) {
      typeInto(shown.TextBox(0), QString::fromLatin1(c.id));
      typeInto(shown.TextBox(1), QString::fromLatin1(c.password));
      typeInto(shown.TextBox(2), QString::fromLatin1(c.confirm));
      press(shown.cmdButton(0));
      if (shown.isVisible()) press(shown.cmdButton(1));
    });
    d->ShowTheForm();
    if (c.refusal) {
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.refusal)});
      EXPECT_EQ(messages->messages.front().title, QStringLiteral("ERROR"));
      EXPECT_FALSE(d->m_valid);
      EXPECT_TRUE(d->m_pw.isEmpty());
    } else {
      EXPECT_TRUE(d->m_valid);
      EXPECT_EQ(d->m_userId, QString::fromLatin1(c.id));
    }
    d->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// An opt-in whose new administrator no one could type back writes nothing:
// the device keeps its short logons and the program can still log in.
TEST_F(DeviceSecurity960, AnOptInWithABlankIdWritesNothingAndKeepsTheLogins) {
  for (const char* id : {"   ", " Admin", "Admin ", "a b"}) {
    SCOPED_TRACE(id);
    frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90"));
    ASSERT_NE(f, nullptr);
    const QStringList before = programUsers();
    const QByteArray firstId = deviceValue(92, 1, 26);
    f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).setValue(1);
    messages->queueAnswer(ui::Answer::OK);
    newAdministrator(QString::fromLatin1(id), QStringLiteral("Secret 123"), true);
    f->cmdButtonClick(kButtonApply);
    EXPECT_TRUE(writtenRows().filter(QStringLiteral("92.1.")).isEmpty()) << writtenRows().join(' ').toStdString();
    EXPECT_FALSE(writtenRows().contains(QStringLiteral("91.1.81")));
    EXPECT_EQ(deviceNumber(91, 1, 81), 0);
    EXPECT_EQ(deviceValue(92, 1, 26), firstId);
    EXPECT_EQ(programUsers(), before);
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(messages->texts().join('|').contains(QStringLiteral("User IDs "))) << messages->texts().join('|').toStdString();
    ASSERT_TRUE(form);
    EXPECT_EQ(f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).Value(), 0);
    f->mDataChanged = false;
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
}

// The device user editor refuses, with a message, a changed ID no one could
// type back at a logon, and writes nothing for it.
TEST_F(DeviceSecurity960, TheEditorRefusesAnIdOfBlanksOrWithOuterBlanks) {
  struct Case {
    const char* persona;
    const char* id;
    const char* refusal;
  };
  const Case cases[] = {
      {"security-960-3.90-long", "   ", "User IDs must have at least 3 characters that are not blanks"},
      {"security-960-3.90-long", "ab  ", "User IDs must have at least 3 characters that are not blanks"},
      {"security-960-3.90-long", " abc", "User IDs may not begin or end with a blank"},
      {"security-960-3.90-long", "abc ", "User IDs may not begin or end with a blank"},
      {"security-960-3.90", "  ", "User IDs must be at least 3 characters long"},
      {"security-960-3.90", " AB", "User IDs must have at least 3 characters that are not blanks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " '" + c.id + "'");
    ASSERT_NE(open(QString::fromLatin1(c.persona)), nullptr);
    const QByteArray before = deviceValue(92, 2, 0);
    bool okEnabled = false, stayedOpen = false;
    editRow(2, [&](frmUserIdPswd& e) {
      retype(e.TextBox(frmUserIdPswd::kId), QString::fromLatin1(c.id));
      okEnabled = e.cmdButton(frmUserIdPswd::kOK).Enabled();
      if (okEnabled) press(e.cmdButton(frmUserIdPswd::kOK));
      stayedOpen = e.isVisible();
      if (stayedOpen) press(e.cmdButton(frmUserIdPswd::kCancel));
    });
    EXPECT_TRUE(stayedOpen);
    if (okEnabled) {
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.refusal)});
    }
    EXPECT_TRUE(writtenRows().isEmpty()) << writtenRows().join(' ').toStdString();
    EXPECT_EQ(deviceValue(92, 2, 0), before);
    messages->clear();
    form->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
}

TEST_F(DeviceSecurity960, AReadOnlyFormOpensNoEditorAndWritesNothing) {
  frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90"), true);
  ASSERT_NE(f, nullptr);
  f->MSHFlexGrid().setRow(2);
  f->MSHFlexGrid_Click(2);
  int enter = 13;
  f->MSHFlexGrid_KeyPress(enter);
  EXPECT_FALSE(ui::isFormLoaded(QString::fromLatin1(frmUserIdPswd::kName)));
  f->CheckBox(frmKivSecurity_960::kEnhancedSecurity).setValue(1);
  f->cmdButtonClick(kButtonApply);
  EXPECT_TRUE(writtenRows().isEmpty());
  EXPECT_EQ(programEnds, 0);
}

TEST_F(DeviceSecurity960, ADeviceWithoutUsersOrGroupNamesShowsAnEmptyGrid) {
  frmKivSecurity_960* f = open(QStringLiteral("960"));
  ASSERT_NE(f, nullptr) << messages->texts().join('|').toStdString();
  EXPECT_EQ(f->users(), 0);
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 2);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 1), QString());
  EXPECT_FALSE(f->control<ui::Frame>(QStringLiteral("Frame"), 5).Visible()) << "a comm port the device lacks";
  testui::clickCell(f->MSHFlexGrid(), 1);
  EXPECT_FALSE(ui::isFormLoaded(QString::fromLatin1(frmUserIdPswd::kName)));
}

}  // namespace

namespace {

// The long logons' password mask stands whole in its column.
TEST_F(DeviceSecurity960, TheLongPasswordMaskIsNotCut) {
  frmKivSecurity_960* f = open(QStringLiteral("security-960-3.90-long"));
  ASSERT_NE(f, nullptr);
  ui::Grid& grid = f->MSHFlexGrid();
  const QString mask = grid.TextMatrix(1, 2);
  ASSERT_EQ(mask, QString(32, QLatin1Char('*')));
  QTableWidget* table = grid.tableWidget();
  EXPECT_GE(table->columnWidth(2), table->fontMetrics().horizontalAdvance(mask) + 4)
      << table->columnWidth(2) << " pixels for the mask";
}

}  // namespace
