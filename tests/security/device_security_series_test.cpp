// The device security screens of the small, older and single-box series
// against simulated devices and configuration files: what each firmware
// gives (columns, rows per operator, port frames, the switch), the cells
// of the rights bytes and masks, the editor's texts and its writes, the
// port options' buttons with hidden ports left alone, the 237's switch to
// enhanced security with each write failing, and a read-only form.
#include "device_security_fixture.h"

#include <QGroupBox>
#include <QPixmap>
#include <QRadioButton>

#include "common/config_file_builder.h"
#include "common/layout_check.h"
#include "common/page_sheet.h"
#include "common/file_view.h"
#include "app/timer.h"
#include "crypto/sha256_text.h"
#include "device/cls_kiv.h"
#include "formkit/common_handlers.h"
#include "runtime/ansi.h"
#include "security/frm_kiv_security.h"
#include "common/press.h"

using namespace securitytest;

namespace {

// Opens the three operator screens by registry slot, on a simulated device or on a configuration
// file's view, and checks what they show, what they send to the device and what they leave alone.
// A test goes through openDevice, or connect and then openOn, which empties the recorded requests
// and messages, so readRows, writtenRows and the message texts tell only what happened after the
// opening. The open form is held in screen_, whose emptiness later proves that the form closed.
// Tables of cases run on one fixture object, so each round ends with closeScreen and undoes
// whatever else it changed.
constexpr int kSlotOlder = 47;
constexpr int kSlotSingleBox = 90;
constexpr int kSlotSmall = 108;
using Layout = frmKivSecurity_230::Layout;

// Adds to the base fixture the opening and closing of these series' forms and the readers that
// turn grids, frames and requests into comparable lists. The base's own form member stays unused
// here, because it is typed for the flagship screen.
class DeviceSecuritySeries : public DeviceSecurityTest {
 protected:
  // The base unloads only its own form member, so the screen held here must be closed first, while
  // the views and databases are still open.
  void TearDown() override {
    closeScreen();
    DeviceSecurityTest::TearDown();
  }
  // The screen as KIV > Security's slot opens it on `on` (the online view when null).
  template <class F>
  F* openOn(int slot, std::shared_ptr<clsView> on, bool readOnly = false) {
    // A slot that holds another form type gives null here rather than a wrong pointer, and the
    // caller's ASSERT_NE reports it.
    auto* screen = dynamic_cast<FormScreen<F>*>(registry.form(slot));
    if (!screen) return nullptr;
    screen->setParentView(on ? on : view);
    screen->setReadOnly(readOnly);
    screen->ShowTheForm(1, 0);
    F* f = screen->openForm();
    // The raw pointer returned is good only while the form lives. Tests that may have closed the
    // form ask screen_ first and then open again for a new pointer.
    screen_ = f;
    // A file view is opened without any simulated device, so sim may be null. With a device, the
    // reads done while opening are dropped here and do not show up in readRows.
    if (sim) sim->clearRequests();
    messages->clear();
    return f;
  }
  template <class F>
  F* openDevice(int slot, const QString& persona, bool readOnly = false) {
    connect(persona);
    // An ASSERT inside connect returns from connect alone, not from the test. This check turns
    // such a failure into a null pointer, so no screen is opened on a view that was never
    // attached.
    if (::testing::Test::HasFatalFailure()) return nullptr;
    return openOn<F>(slot, nullptr, readOnly);
  }
  // Used between cases and again by TearDown, so it must cope with a form that is already closed.
  // Clearing the changed flag drops the edits a case left behind; the deferred deletes are then
  // delivered before the view is detached.
  void closeScreen() {
    if (screen_) {
      screen_->mDataChanged = false;
      screen_->Unload();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    detachOnlineView();
  }
  // The parameters each parameter read (opcode 180) asked for, as "type.point.parameter".
  QStringList readRows() const {
    QStringList out;
    for (const QByteArray& request : requestsOf(180)) {
      // Byte 6 holds the number of rows, and from byte 7 each row takes three bytes: type, point
      // from 0, parameter. Two rows thus start at 7 and 10, and the bytes 13, 0, 22 come out as
      // "13.1.22". The casts keep bytes above 127 from turning negative.
      const int n = static_cast<std::uint8_t>(request[6]);
      for (int i = 0; i < n; ++i) {
        const int at = 7 + 3 * i;
        // A count larger than the bytes that follow ends the list instead of reading past the
        // request.
        if (at + 2 >= request.size()) break;
        out << QStringLiteral("%1.%2.%3")
                   .arg(static_cast<std::uint8_t>(request[at]))
                   .arg(static_cast<std::uint8_t>(request[at + 1]) + 1)
                   .arg(static_cast<std::uint8_t>(request[at + 2]));
      }
    }
    return out;
  }
  // Column 0 is left out, so a grid of 9 columns gives 8 texts. Hidden columns are included,
  // because the text is read whatever the column's width.
  static QStringList row(const ui::Grid& g, int r) {
    QStringList out;
    for (int c = 1; c < g.Cols(); ++c) out << g.TextMatrix(r, c);
    return out;
  }
  static QStringList headers(const ui::Grid& g) {
    QStringList out;
    for (int c = 1; c < g.Cols(); ++c) out << g.TextMatrix(0, c).trimmed();
    return out;
  }
  // Bit i stands for frame i: 0x07 means frames 0 to 2 are shown, 0x1F all five, and 0 none.
  static int visibleFrames(const KivOperatorsForm& f) {
    int mask = 0;
    for (int i = 0; i < KivOperatorsForm::kPortFrames; ++i)
      if (f.Frame(i).Visible()) mask |= 1 << i;
    return mask;
  }
  // Held as the common base so that one member serves all three form types. It tests false once
  // the form has unloaded, which is how the tests tell a closed form from an open one.
  ui::FormRef<KivOperatorsForm> screen_;
};

// --- what each firmware gives ---------------------------------------------------------------------

TEST_F(DeviceSecuritySeries, The237sLayoutsFollowItsFirmwareAndLogonMode) {
  struct Case {
    const char* persona;
    Layout layout;
    int cols, rowsPerOperator;
    bool switchOffered;
    QStringList row1, row4;  // operator 1 (LOI, level 5), operator 4 (an ID of blanks)
  };
  // Standard adds two texts to the early layout, the time-out and the enabled state, so 8 texts
  // become 10. In row 4 the blank ID empties the operator's own cells, yet the rights cells still
  // show what the device holds.
  const QStringList early1{"LOI", "****", "5", "View+Edit", "", "", "", "View+Edit"};
  const QStringList early4{"", "", "", "View+Edit", "", "", "", "View+Edit"};
  const QStringList standard1{"LOI", "****", "5", "1200", "Enabled", "View+Edit", "", "", "", "View+Edit"};
  const QStringList standard4{"", "", "", "", "", "View+Edit", "", "", "", "View+Edit"};
  // The cases stand on both sides of each boundary: 1.39 is still early and 1.40 already standard.
  // On 1.90 the logon mode decides: short logons offer the switch, while long ones have their own
  // layout and no switch.
  const Case cases[] = {
      {"security-237-1.00", Layout::Early, 9, 5, false, early1, early4},
      {"security-237-mc", Layout::Early, 9, 5, false, early1, early4},
      {"security-237-1.39", Layout::Early, 9, 5, false, early1, early4},
      {"security-237-1.40", Layout::Standard, 11, 6, false, standard1, standard4},
      {"security-237-1.90", Layout::Standard, 11, 6, true, standard1, standard4},
      {"security-237-1.90-long",
       Layout::LongLogon,
       12,
       7,
       false,
       {"administrator", "********", "****", "5", "1200", "Enabled", "View+Edit", "", "", "", "View+Edit"},
       {"", "", "None", "", "", "", "View+Edit", "", "", "", "View+Edit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    auto* f = openDevice<frmKivSecurity_230>(kSlotSmall, QString::fromLatin1(c.persona));
    ASSERT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->layout(), c.layout);
    EXPECT_EQ(f->MSHFlexGrid().Cols(), c.cols);
    EXPECT_EQ(f->rowsPerOperator(), c.rowsPerOperator);
    EXPECT_EQ(f->operators(), 16);
    // One row for each of the 16 operators and one for the headers.
    EXPECT_EQ(f->MSHFlexGrid().Rows(), 17);
    EXPECT_EQ(visibleFrames(*f), 0x1F) << "five port frames";
    EXPECT_EQ(f->CheckBox(frmKivSecurity_230::kEnhancedSecurity).Visible(), c.switchOffered);
    EXPECT_EQ(row(f->MSHFlexGrid(), 1), c.row1);
    EXPECT_EQ(row(f->MSHFlexGrid(), 4), c.row4);
    EXPECT_TRUE(f->portOption(0, 2).Value()) << "LOI: user access level";
    EXPECT_TRUE(f->portOption(1, 1).Value()) << "COM1: user ID";
    EXPECT_TRUE(f->portOption(4, 1).Value()) << "LCD: user ID";
    if (c.layout == Layout::LongLogon) {
      EXPECT_EQ(f->MSHFlexGrid().TextMatrix(3, 3), QStringLiteral("None")) << "a PIN value other than 1";
      // With 7 rows per operator, entries 0 to 6 belong to the first one. They are not in
      // parameter order: the long ID, parameter 7, comes first and parameter 4 last.
      EXPECT_EQ(f->operatorList()[0].key.Parameter, 7);
      EXPECT_EQ(f->operatorList()[6].key.Parameter, 4);
    }
    // Filling the grid and setting the port options while loading must not count as an edit.
    EXPECT_FALSE(f->mDataChanged);
    closeScreen();
  }
}

TEST_F(DeviceSecuritySeries, TheOlderTypesGateAccessLevelsTimeoutsAndPorts) {
  struct Case {
    const char* persona;
    bool levels, timeout;
    int frames;
    QStringList row2;  // operator 2: " TE", level 3, time-out 60
  };
  // Levels and ports are gated separately: 523 has access levels with three port frames, 524 has
  // five frames without levels. Between 2.20 and 2.21 the 610 gains both, while its time-outs are
  // there in either.
  const Case cases[] = {
      {"security-610-2.20", false, true, 0x07, {"TE", "****", "3", "60"}},
      {"security-610-2.21", true, true, 0x1F, {"TE", "****", "3", "60"}},
      {"security-610-mc", true, true, 0x1F, {"TE", "****", "3", "60"}},
      {"security-523", true, false, 0x07, {"TE", "****", "3", ""}},
      {"security-524", false, false, 0x1F, {"TE", "****", "3", ""}},
      {"security-233", true, false, 0x07, {"TE", "****", "3", ""}},
      {"security-lattor-dr", false, false, 0x07, {"TE", "****", "3", ""}},
      {"security-lattor-lpp", false, false, 0x07, {"TE", "****", "3", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    auto* f = openDevice<frmKivSecurity>(kSlotOlder, QString::fromLatin1(c.persona));
    ASSERT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
    const ui::Grid& g = f->MSHFlexGrid();
    EXPECT_EQ(f->mAccessLevelSupported, c.levels);
    EXPECT_EQ(g.Cols(), 5);
    // The grid keeps its 5 columns and hides one by giving it width 0, so column numbers hold for
    // every type. A hidden Access column still carries its text ("3" in row 2 on 2.20), whereas an
    // unsupported time-out is left empty.
    EXPECT_EQ(g.ColWidth(3) > 0, c.levels) << "the Access column";
    EXPECT_EQ(g.ColWidth(4) > 0, c.timeout) << "the Timeout column";
    EXPECT_EQ(f->rowsPerOperator(), 4);
    EXPECT_EQ(g.Rows(), f->operators() + 1);
    EXPECT_EQ(visibleFrames(*f), c.frames);
    // Option 2 is the user access level, which makes sense only where levels exist. Visible here
    // is the option's own state and not its frame's: on 523 frame 3 is hidden, yet its option 2 is
    // still expected to be visible.
    for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(f->portOption(frame, 2).Visible(), c.levels) << frame;
    EXPECT_EQ(row(g, 2), c.row2);
    EXPECT_EQ(row(g, 4), (QStringList{"", "", "", ""})) << "an ID of blanks is no operator";
    closeScreen();
  }
}

TEST_F(DeviceSecuritySeries, The452ShowsRightsBytesAsListsAndGatesItsPorts) {
  struct Case {
    const char* persona;
    bool levels;
  };
  const Case cases[] = {{"security-452-1.09", false},
                        {"security-452-1.10", true},
                        {"security-452-mc-1.09", false},
                        {"security-452-mc-1.10", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    auto* f = openDevice<frmKivSecurity_452>(kSlotSingleBox, QString::fromLatin1(c.persona));
    ASSERT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
    const ui::Grid& g = f->MSHFlexGrid();
    EXPECT_EQ(headers(g), (QStringList{"Operator ID", "Password", "Access", "LCD ON", "User List 1", "User List 2",
                                       "User List 3", "Std Lists"}));
    // The access level is one of the operator's rows, so firmware without levels has 5 rows per
    // operator instead of 6.
    EXPECT_EQ(f->rowsPerOperator(), c.levels ? 6 : 5);
    EXPECT_EQ(g.Rows(), 33) << "sized by the device's 32 operators";
    EXPECT_EQ(g.ColWidth(3) > 0, c.levels);
    // Here the ports depend on the same firmware step as the levels: 1.09 shows no port frame at
    // all, 1.10 shows three.
    EXPECT_EQ(visibleFrames(*f), c.levels ? 0x07 : 0);
    const QString level = c.levels ? QStringLiteral("5") : QString();
    // Lists 129 with standard lists 131 and an LCD value of 2; 0x06 with 1; 0x81 on an ID of blanks.
    EXPECT_EQ(row(g, 1), (QStringList{"LOI", "****", level, "Enabled", "View+Edit", "", "", "View+Edit"}));
    // 0x06 sets bits 1 and 2, which are user lists 2 and 3; without bit 7 they are View Only. The
    // 129 of row 1 is 0x81, bit 0 with bit 7, so list 1 reads View+Edit. Unlike the older types,
    // an unsupported level leaves its cell empty.
    EXPECT_EQ(row(g, 2), (QStringList{"TE", "****", c.levels ? "3" : "", "", "", "View Only", "View Only", "View Only"}));
    EXPECT_EQ(row(g, 4), (QStringList{"", "", "", "Enabled", "View+Edit", "", "", "View+Edit"}));
    closeScreen();
  }
}

TEST_F(DeviceSecuritySeries, HiddenPortsAreNeitherReadNorWritten) {
  struct Case {
    const char* persona;
    int slot;
    QStringList absent;
  };
  // The absent rows are the hidden frames' parameters. Frames 0 to 4 stand for parameters 21, 22,
  // 23, 27 and 24 of 13.1, so the 610 on 2.20 with frames 0 to 2 must leave 27 and 24 alone, and
  // the 452 on 1.09 all five.
  const Case cases[] = {
      {"security-610-2.20", kSlotOlder, {"13.1.27", "13.1.24"}},
      {"security-452-1.09", kSlotSingleBox, {"13.1.21", "13.1.22", "13.1.23", "13.1.27", "13.1.24"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(QString::fromLatin1(c.persona));
    sim->clearRequests();
    // The two branches give pointers to different form classes, which have no common type by
    // themselves. Casting one to the base lets the other convert to it.
    KivOperatorsForm* f = c.slot == kSlotOlder ? static_cast<KivOperatorsForm*>(openOn<frmKivSecurity>(c.slot, nullptr))
                                               : openOn<frmKivSecurity_452>(c.slot, nullptr);
    ASSERT_NE(f, nullptr);
    // Gives Apply a port edit to save where a port is shown. On the 452 with 1.09 frame 0 is
    // hidden, so Apply runs with nothing changed.
    if (f->Frame(0).Visible()) f->portOption(0, 0).setValue(true);
    f->cmdButtonClick(kButtonApply);
    const QStringList touched = readRows() + writtenRows();
    for (const QString& absent : c.absent) EXPECT_FALSE(touched.contains(absent)) << absent.toStdString();
    closeScreen();
  }
}

// --- the port options' buttons -----------------------------------------------------------------------

TEST_F(DeviceSecuritySeries, ApplyWritesTheChosenModeCancelLeavesItAndOkAsks) {
  auto* f = openDevice<frmKivSecurity>(kSlotOlder, QStringLiteral("security-610-2.21"));
  ASSERT_NE(f, nullptr);
  f->portOption(2, 2).setValue(true);  // COM2: user access level
  EXPECT_TRUE(f->mDataChanged);
  f->cmdButtonClick(kButtonApply);
  // The index of the chosen option is the value stored: option 2 of frame 2 puts 2 into 13.1.23.
  EXPECT_EQ(deviceNumber(13, 1, 23), 2);
  EXPECT_FALSE(f->mDataChanged);
  EXPECT_TRUE(screen_) << "Apply keeps the form open";
  EXPECT_FALSE(requestsOf(180).isEmpty()) << "the operators read again";

  f->portOption(3, 1).setValue(true);  // COM3: user ID
  f->cmdButtonClick(kButtonCancel);
  EXPECT_EQ(deviceNumber(13, 1, 27), 0) << "Cancel saves nothing";
  EXPECT_FALSE(screen_);

  // Cancel unloaded the form, so f no longer points to anything. The connection is still there,
  // and a null view opens the screen on it again.
  f = openOn<frmKivSecurity>(kSlotOlder, nullptr);
  ASSERT_NE(f, nullptr);
  f->portOption(4, 0).setValue(true);  // LCD: disabled
  // Queued ahead of the click, because the question is asked and answered while OK is being
  // handled.
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButtonClick(kButtonOK);
  EXPECT_EQ(deviceNumber(13, 1, 24), 0);
  EXPECT_FALSE(messages->texts().isEmpty()) << "OK asked before saving";
  EXPECT_FALSE(screen_);
}

// --- the editor ----------------------------------------------------------------------------------------

TEST_F(DeviceSecuritySeries, TheEditorGetsTheRowsTextsAndTheRawBytes) {
  struct Case {
    const char* persona;
    int slot;
    int row;
    QStringList shown;  // the editor's ID, password, confirmation and level boxes
  };
  const Case cases[] = {
      {"security-610-2.21", kSlotOlder, 2, {"TE", "****", "****", "3"}},
      {"security-610-2.21", kSlotOlder, 4, {"", "", "", ""}},
      {"security-452-1.10", kSlotSingleBox, 1, {"LOI", "****", "****", "5"}},
      {"security-237-1.40", kSlotSmall, 1, {"LOI", "****", "****", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " row " + std::to_string(c.row));
    connect(QString::fromLatin1(c.persona));
    KivOperatorsForm* f = nullptr;
    if (c.slot == kSlotOlder) f = openOn<frmKivSecurity>(c.slot, nullptr);
    else if (c.slot == kSlotSingleBox) f = openOn<frmKivSecurity_452>(c.slot, nullptr);
    else f = openOn<frmKivSecurity_230>(c.slot, nullptr);
    ASSERT_NE(f, nullptr);
    QStringList shown;
    bool lcdOn = false;
    // Registered before the click that shows the editor. Its captures are this round's locals, and
    // the texts are compared straight after the click, so the editor must have come and gone by
    // then.
    testui::whenShown<frmUserIdPswd>([&](frmUserIdPswd& e) {
      // Runs over the ID, password, confirmation and level boxes, which relies on their numbers
      // being consecutive and in that order. The password boxes get the grid's asterisks, not the
      // password itself.
      for (int b = frmUserIdPswd::kId; b <= frmUserIdPswd::kLevel; ++b) shown << e.TextBox(b).Text();
      lcdOn = e.OptionButton(1).Value();
      testui::press(e, frmUserIdPswd::kOK);  // nothing changed: nothing is written
      // An OK that was refused leaves the editor up; Cancel then closes it so that the test can go
      // on to its checks.
      if (e.isVisible()) testui::press(e, frmUserIdPswd::kCancel);
    });
    f->MSHFlexGrid().setRow(c.row);
    f->MSHFlexGrid_Click(c.row);
    EXPECT_EQ(shown, c.shown);
    // The older series is left out, as its operators have no LCD setting.
    if (c.slot != kSlotOlder) {
      EXPECT_TRUE(lcdOn) << "an LCD value of 2 and the LCD bit show as on";
    }
    // Type 57 holds the operators' rows. An OK without changes must not send any of them, not even
    // the asterisks standing in the password boxes.
    for (const QString& w : writtenRows()) EXPECT_FALSE(w.startsWith(QLatin1String("57."))) << w.toStdString();
    if (c.slot == kSlotSingleBox) {
      // The LCD value 2 is shown simply as on. Writing the option back as 1 would change the
      // device although nobody edited anything, so the 2 has to survive OK.
      EXPECT_EQ(deviceNumber(57, 1, 3), 2) << "the LCD value stays";
    }
    closeScreen();
  }
}

TEST_F(DeviceSecuritySeries, AnEditWritesTheOperatorAndTheGridReadsItBack) {
  auto* f = openDevice<frmKivSecurity>(kSlotOlder, QStringLiteral("security-610-2.21"));
  ASSERT_NE(f, nullptr);
  testui::whenShown<frmUserIdPswd>([](frmUserIdPswd& e) {
    typeInto(e.TextBox(frmUserIdPswd::kId), QStringLiteral("NEW"));
    typeInto(e.TextBox(frmUserIdPswd::kPassword), QStringLiteral("4321"));
    typeInto(e.TextBox(frmUserIdPswd::kConfirm), QStringLiteral("4321"));
    // In this list the index equals the level: index 2 comes back as "2" in the Access column.
    e.LevelList().setListIndex(2);
    testui::press(e, frmUserIdPswd::kOK);
    if (e.isVisible()) testui::press(e, frmUserIdPswd::kCancel);
  });
  // Row 0 holds the headers, so grid row 5 is operator 5 and its writes go to point 5. The Enter
  // key, code 13, opens the editor just as a click does.
  f->MSHFlexGrid().setRow(5);
  int enter = 13;
  f->MSHFlexGrid_KeyPress(enter);
  EXPECT_EQ(deviceValue(57, 5, 0), QByteArray("NEW"));
  EXPECT_EQ(row(f->MSHFlexGrid(), 5), (QStringList{"NEW", "****", "2", "0"}));
  // The device now takes a login under the new operator.
  EXPECT_EQ(kiv->KivLogin(QStringLiteral("NEW"), QStringLiteral("4321")), 0);
}

TEST_F(DeviceSecuritySeries, AReadOnlyFormOpensNoEditorAndItsOptionsAreDisabled) {
  auto* f = openDevice<frmKivSecurity_452>(kSlotSingleBox, QStringLiteral("security-452-1.10"), true);
  ASSERT_NE(f, nullptr);
  // An editor that opened all the same is closed, and said.
  auto opened = std::make_shared<bool>(false);
  // The flag is shared rather than captured by reference, because the timer may fire after the
  // test body has returned. Closing the editor from a timer lets the test end with a failure
  // instead of waiting on an open dialog.
  app::singleShot(50, [opened] {
    if (frmUserIdPswd* e = frmUserIdPswd::shown()) {
      *opened = true;
      testui::press(*e, frmUserIdPswd::kCancel);
    }
  });
  // Both ways into the editor are tried, the click and then the Enter key.
  testui::clickCell(f->MSHFlexGrid(), 1);
  int enter = 13;
  f->MSHFlexGrid_KeyPress(enter);
  EXPECT_FALSE(*opened);
  EXPECT_FALSE(f->portOption(0, 0).Enabled());
  // Apply is pressed as well, since a form without edits or rights must send no parameter write
  // through its buttons either.
  f->cmdButtonClick(kButtonApply);
  EXPECT_TRUE(writtenRows().isEmpty());
}

// --- the 237's switch to enhanced security -----------------------------------------------------------

TEST_F(DeviceSecuritySeries, TheSwitchWritesTheAdministratorThenTheSwitchAndEndsTheProgram) {
  // The refusals count how many times the named write fails before the device takes it again;
  // written lists the rows of all attempts in the order sent.
  struct Case {
    const char* name;
    std::optional<kivsim::SecurityWrite> refused;
    int refusals;
    QStringList written;
    bool switched;
  };
  // These four rows form one write, which is tried at most twice, as is the switch after it. The
  // administrator refused once gives 4 + 4 + 1 rows; refused twice, it gives 8 and the switch is
  // never sent, so the device is not left demanding a logon it lacks. A refused switch is repeated
  // alone, without the administrator's rows.
  const QStringList administrator{"57.1.7", "57.1.8", "57.1.1", "57.1.4"};
  const Case cases[] = {
      {"every write taken", std::nullopt, 0, administrator + QStringList{"15.1.34"}, true},
      {"the administrator refused once", kivsim::SecurityWrite::LongUserId, 1,
       administrator + administrator + QStringList{"15.1.34"}, true},
      {"the administrator refused twice", kivsim::SecurityWrite::LongUserId, 2, administrator + administrator, false},
      {"the switch refused once", kivsim::SecurityWrite::EnhancedSwitch, 1,
       administrator + QStringList{"15.1.34", "15.1.34"}, true},
      {"the switch refused twice", kivsim::SecurityWrite::EnhancedSwitch, 2,
       administrator + QStringList{"15.1.34", "15.1.34"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* f = openDevice<frmKivSecurity_230>(kSlotSmall, QStringLiteral("security-237-1.90"));
    ASSERT_NE(f, nullptr);
    // Set only once the screen is open, so the refusals are spent on the switch-over itself. Each
    // round connects anew and starts with a device that still has short logons.
    if (c.refused) kivsim::refuseSecurityWrite(*device, *store, *c.refused, c.refusals);
    f->CheckBox(frmKivSecurity_230::kEnhancedSecurity).setValue(1);
    // The answer to the warning and the entries for the new-logon dialog are both prepared before
    // OK, since both windows come up while the click is being handled.
    messages->queueAnswer(ui::Answer::OK);
    newAdministrator(QStringLiteral("boss"), QStringLiteral("Secret 123"), true);
    f->cmdButtonClick(kButtonOK);
    // A refused write carries its rows too: the device saw each attempt.
    EXPECT_EQ(writtenRows(), c.written);
    EXPECT_EQ(deviceNumber(15, 1, 34), c.switched ? 1 : 0);
    EXPECT_EQ(programEnds, c.switched ? 1 : 0);
    const QStringList texts = messages->texts();
    EXPECT_EQ(texts.contains(QStringLiteral("   Enhanced Security has been enabled.\r\n\r\n   VANTREL 960 will now close. "
                                            "To reconnect, please use your\r\n   new credentials.")),
              c.switched);
    if (c.switched) {
      // The ID is filled with blanks to 30 bytes, here 4 + 26. The password's field takes 40, of
      // which the last 8 are blanks.
      EXPECT_EQ(deviceValue(57, 1, 7), QByteArray("boss") + QByteArray(26, ' '));
      EXPECT_EQ(deviceValue(57, 1, 8).size(), 40);
      EXPECT_EQ(deviceValue(57, 1, 8).right(8), QByteArray(8, ' '));
      EXPECT_FALSE(screen_) << "the form closed";
    } else {
      // This must stop the test and not merely record a failure: the check box below is read
      // through f, which would be dangling if the form had closed.
      ASSERT_TRUE(screen_) << "a failed switch keeps the form open";
      EXPECT_TRUE(texts.last().startsWith(QStringLiteral("   There was a communications issue with the VU237.")));
      EXPECT_EQ(f->CheckBox(frmKivSecurity_230::kEnhancedSecurity).Value(), 0);
    }
    // The program login is added before the device is written, and stays.
    EXPECT_EQ(programUsers().size(), 2);
    closeScreen();
    // The counter and the program's logins outlast a round, so both are put back; otherwise the
    // next round would find more than two users. Only tTypeLookup needs clearing, as programUsers
    // counts its rows and joins the passwords to them.
    programEnds = 0;
    gcnKivTypesDB().execute(QStringLiteral("DELETE FROM tTypeLookup WHERE User_Name <> 'LOI'"));
  }
}

// The 237's switch with a new administrator no one could type back, or one
// the program may not add to its logins, writes nothing: the device keeps its
// short logons and the program can still log in.
TEST_F(DeviceSecuritySeries, TheSwitchWithABlankIdOrWithoutTheProgramLoginWritesNothing) {
  struct Case {
    const char* id;
    bool mayWriteAccounts;
    const char* said;
  };
  // Three blanks reach the length of 3 but hold no character that counts. "boss " would be stored
  // as the same 30 bytes as "boss", because the ID is filled up with blanks. The third ID is fine,
  // but the user may not write the accounts, so the program login fails before the device is
  // touched.
  const Case cases[] = {
      {"   ", true, "User IDs must have at least 3 characters that are not blanks"},
      {"boss ", true, "User IDs may not begin or end with a blank"},
      {"boss", false, "Enhanced security was not enabled: nothing was changed on the device."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Set in every round, because the session's rights carry over from one case to the next.
    // Refusing means the function asks for level 6 while the user has 5.
    allowAccounts(c.mayWriteAccounts);
    auto* f = openDevice<frmKivSecurity_230>(kSlotSmall, QStringLiteral("security-237-1.90"));
    ASSERT_NE(f, nullptr);
    const QStringList before = programUsers();
    f->CheckBox(frmKivSecurity_230::kEnhancedSecurity).setValue(1);
    messages->queueAnswer(ui::Answer::OK);
    // When the dialog refuses the ID, it stays open after OK and this helper presses Cancel, so
    // the switch ends as one given up.
    newAdministrator(QString::fromLatin1(c.id), QStringLiteral("Secret 123"), true);
    f->cmdButtonClick(kButtonApply);
    EXPECT_TRUE(writtenRows().filter(QStringLiteral("57.1.")).isEmpty()) << writtenRows().join(' ').toStdString();
    EXPECT_FALSE(writtenRows().contains(QStringLiteral("15.1.34")));
    EXPECT_EQ(deviceNumber(15, 1, 34), 0);
    EXPECT_EQ(programUsers(), before);
    EXPECT_EQ(programEnds, 0);
    // Searched within all the texts joined, since other messages may stand beside the expected
    // one.
    EXPECT_TRUE(messages->texts().join('|').contains(QString::fromLatin1(c.said))) << messages->texts().join('|').toStdString();
    ASSERT_TRUE(screen_);
    EXPECT_EQ(f->CheckBox(frmKivSecurity_230::kEnhancedSecurity).Value(), 0);
    closeScreen();
  }
}

TEST_F(DeviceSecuritySeries, TheSwitchRefusesWithoutTheSecurityProgramOrWhenCancelled) {
  struct Case {
    const char* name;
    QByteArray program;  // slot 8's user program name
    ui::Answer warning;
    const char* message;
  };
  // The program's name must match with its blanks: 14 characters and 6 blanks make the 20 of the
  // second case. The first case has the same words without the blanks and is taken for a different
  // program.
  const Case cases[] = {
      {"no trailing blanks", QByteArray("VU237 Security"), ui::Answer::OK,
       "Prior to enabling Enhanced Security, please download the VU237 Enhanced Security User Program to Slot 8"},
      {"the warning cancelled", QByteArray("VU237 Security      "), ui::Answer::Cancel, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* f = openDevice<frmKivSecurity_230>(kSlotSmall, QStringLiteral("security-237-1.90"));
    ASSERT_NE(f, nullptr);
    // Points count from 0 in the store, so 7 is slot 8. The shorter name is filled to 20 bytes
    // with zeros, not blanks, which is exactly what makes it differ. It is set after the screen
    // has opened, so the name has to be read when the switch is attempted.
    store->setValue(94, 7, 0, c.program.leftJustified(20, '\0'));
    // A port edit made along with the switch shows that giving up the switch holds back the whole
    // OK, not just its own part.
    f->portOption(2, 1).setValue(true);
    f->CheckBox(frmKivSecurity_230::kEnhancedSecurity).setValue(1);
    messages->queueAnswer(c.warning);
    f->cmdButtonClick(kButtonOK);
    EXPECT_TRUE(writtenRows().isEmpty()) << "neither the switch nor the port options";
    ASSERT_TRUE(screen_);
    EXPECT_EQ(f->CheckBox(frmKivSecurity_230::kEnhancedSecurity).Value(), 0);
    if (c.message) {
      // Compared as the whole list: the program is checked before the warning, so this is the only
      // message.
      EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
    }
    EXPECT_TRUE(f->mDataChanged) << "the option edit stays";
    closeScreen();
  }
}

// --- configuration files --------------------------------------------------------------------------------

TEST_F(DeviceSecuritySeries, AFileViewShowsItsRowsAndNoSwitch) {
  // A 610 on 2.21 with two operators, the second's rows missing, and three comm ports.
  cfgtest::ConfigFileBuilder older = cfgtest::olderSeriesFile(3, QStringLiteral("W39001X    Ver2.21"));
  // Configuration byte 81 gives the number of operators, hence 3 grid rows with the header, and
  // byte 23 the number of comm ports.
  older.configByte(81, 2).configByte(23, 3);
  // Operator parameters 0, 4, 1 and 3 are the ID, password, level and time-out, so the row reads
  // ABC, asterisks, 4 and 300. Nothing is written for point 2.
  older.value(57, 1, 0, QStringLiteral("ABC")).value(57, 1, 4, QStringLiteral("1234"));
  older.value(57, 1, 1, QStringLiteral("4")).value(57, 1, 3, QStringLiteral("300"));
  older.value(13, 1, 21, QStringLiteral("1")).value(13, 1, 22, QStringLiteral("2")).value(13, 1, 23, QStringLiteral("0"));
  cfgtest::OpenedFile file = cfgtest::openFileView(older.write(QDir(dir.path()).filePath(QStringLiteral("610.960"))), true);
  ASSERT_EQ(file.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();
  // Passing the file's view keeps openOn from falling back on the online view, which does not
  // exist in this test.
  auto* f = openOn<frmKivSecurity>(kSlotOlder, file.view);
  ASSERT_NE(f, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(f->mAccessLevelSupported);
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 3);
  EXPECT_EQ(row(f->MSHFlexGrid(), 1), (QStringList{"ABC", "****", "4", "300"}));
  EXPECT_EQ(row(f->MSHFlexGrid(), 2), (QStringList{"", "", "", ""})) << "rows the file lacks: a free operator";
  // A simulated 610 on the same 2.21 shows all five frames; this file, with its three comm ports,
  // shows only the first three.
  EXPECT_EQ(visibleFrames(*f), 0x07);
  // Frame 1 takes its option from 13.1.22, stored above as 2.
  EXPECT_TRUE(f->portOption(1, 2).Value());
  closeScreen();

  // A 237 on 1.90: the standard layout, and the switch is the device's alone.
  cfgtest::ConfigFileBuilder small = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver1.90"));
  small.configByte(81, 1);
  // Parameters 0 to 5 are the six rows the standard layout has for each operator. A rights value
  // of 3 has just its two lowest bits set, so below the first two lists read View Only and the
  // other two stay empty.
  for (int p = 0; p <= 5; ++p) small.value(57, 1, p, p == 0 ? QStringLiteral("LOI") : QStringLiteral("3"));
  for (int p : {21, 22, 23, 27, 24}) small.value(13, 1, p, QStringLiteral("0"));
  cfgtest::OpenedFile file237 = cfgtest::openFileView(small.write(QDir(dir.path()).filePath(QStringLiteral("237.960"))), true);
  ASSERT_EQ(file237.result, 0) << messages->texts().join(QLatin1Char('|')).toStdString();
  auto* g = openOn<frmKivSecurity_230>(kSlotSmall, file237.view);
  ASSERT_NE(g, nullptr) << messages->texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(g->layout(), Layout::Standard);
  EXPECT_FALSE(g->mLongLogons);
  // The firmware alone decides that the box is shown; being on a file is what disables it.
  EXPECT_TRUE(g->CheckBox(frmKivSecurity_230::kEnhancedSecurity).Visible());
  EXPECT_FALSE(g->CheckBox(frmKivSecurity_230::kEnhancedSecurity).Enabled());
  EXPECT_EQ(row(g->MSHFlexGrid(), 1),
            (QStringList{"LOI", "****", "3", "3", "Enabled", "View Only", "View Only", "", "", "View Only"}));
}

}  // namespace

namespace {

// The user editor of each series laid out with its option frames: every
// option's caption stands beside its own button, never nearer the next one;
// the pictures when a person asks for them (VANTREL_RENDERS).
TEST_F(DeviceSecuritySeries, TheUserEditorOfEachSeriesIsDrawnWithItsOptions) {
  struct Case {
    const char* persona;
    int slot;
    bool options;  // the series' operators have option lists
  };
  const Case cases[] = {{"security-237-1.90", kSlotSmall, true},
                        {"security-610-2.21", kSlotOlder, false},
                        {"security-452-1.10", kSlotSingleBox, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(QString::fromLatin1(c.persona));
    KivOperatorsForm* f = nullptr;
    if (c.slot == kSlotOlder) f = openOn<frmKivSecurity>(c.slot, nullptr);
    else if (c.slot == kSlotSingleBox) f = openOn<frmKivSecurity_452>(c.slot, nullptr);
    else f = openOn<frmKivSecurity_230>(c.slot, nullptr);
    ASSERT_NE(f, nullptr);
    QPixmap editor;
    int options = 0;
    testui::whenShown<frmUserIdPswd>([&](frmUserIdPswd& e) {
      QCoreApplication::processEvents();
      // The pending events are handled first so that the layout has settled before the picture is
      // taken and the buttons are measured.
      editor = testui::checkedGrab(e);
      for (QRadioButton* b : e.findChildren<QRadioButton*>()) {
        // Asked relative to the editor, so that buttons inside a frame hidden for this series are
        // neither measured nor counted.
        if (!b->isVisibleTo(&e)) continue;
        ++options;
        // A button no wider than its button and caption need: the caption
        // ends where the button does.
        EXPECT_LE(b->width(), b->sizeHint().width() + 4) << b->text().toStdString();
        // Below its frame's caption, not across it.
        QWidget* up = b->parentWidget();
        while (up && !qobject_cast<QGroupBox*>(up)) up = up->parentWidget();
        // The search above climbs through containers between the button and its group box. The
        // button's position is then mapped into that box, where the caption takes about one line
        // of text at the top.
        if (auto* frame = qobject_cast<QGroupBox*>(up); frame && !frame->title().isEmpty()) {
          EXPECT_GE(b->mapTo(frame, QPoint(0, 0)).y(), frame->fontMetrics().height())
              << frame->title().toStdString() << ": " << b->text().toStdString();
        }
      }
      testui::press(e, frmUserIdPswd::kCancel);
    });
    testui::clickCell(f->MSHFlexGrid(), 1);
    EXPECT_GT(editor.width(), 200);
    // The older series must show no option button at all, the other two at least one.
    EXPECT_EQ(options > 0, c.options);
    testui::savePagesSideBySide({editor}, QStringLiteral("frmUserIdPswd-%1.png").arg(QString::fromLatin1(c.persona)));
    closeScreen();
  }
}

}  // namespace
