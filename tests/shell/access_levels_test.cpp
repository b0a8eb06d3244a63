// Screen access levels: the table of read and write levels loaded from the
// security database's tMenu (fixture rows with odd parents, repeated and
// out-of-range screen functions), dispatch refusing a screen or opening it
// read-only by those levels, and the menu security pass that disables what
// the user's level does not reach, fails closed, holds a feature's item
// without a row to its declared level, and applies the fixed rules of the
// district regulator device types.
#include "common/program_window_fixture.h"

#include "device/program_user.h"

namespace shelltest {
namespace {

// Checks how the levels in tMenu reach the user along two paths. LoadVantrelSecurityDef copies
// them into the gScreenAccess table, which ShowTheForm consults when a screen is asked for, while
// ApplyMenuSecurity works from the database rows and switches menu items and toolbar buttons off.
// Tests therefore insert rows first, then load or run the pass, with the user's level set in the
// session beforehand. The device type rules need an open view as well, since the type comes from
// it.
constexpr const char* kColumns =
    "INSERT INTO tMenu (id, ParentID, Name, \"Index\", ScreenFunction, Description, ToolbarButton, ReadLevel, "
    "WriteLevel) VALUES ";

// Starts each test with a dispatching window and with tMenu and tMenuTop emptied, so the rows a
// test adds are the only ones there. Tests of the menu pass that depend on rows taking part must
// also call topRows.
class AccessLevels : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeDispatchingWindow();
    gcnSecurityDB().open(path(QStringLiteral("vantrel_security.mdb")), db::OpenMode::ReadWrite);
    gcnSecurityDB().execute(QStringLiteral("DELETE FROM tMenu"));
    gcnSecurityDB().execute(QStringLiteral("DELETE FROM tMenuTop"));
  }
  void TearDown() override {
    // Only some tests open a view; it is released while the base fixture is still in place.
    if (view) releaseView(view);
    ShellFixture::TearDown();
  }
  // Values follow the order of kColumns and go into the SQL as they stand, so text needs its own
  // quotes. For example (1, 10, 'AI', 1, 1, '', 17, 4, 5) is item 1 of menu 10, screen function 1,
  // toolbar button 17, read level 4 and write level 5.
  static void menuRows(const QString& values) {
    gcnSecurityDB().executeScript(QString::fromLatin1(kColumns) + values + QLatin1Char(';'));
  }
  // A tMenuTop row for each menu number, all but `missing`.
  static void topRows(int missing = -1) {
    // Numbers 0 and 22 get a row too, so the cases with those parents are skipped for the parent
    // number itself and not for want of a tMenuTop row. The default of -1 leaves out none.
    for (int id = 0; id <= 22; ++id)
      if (id != missing)
        gcnSecurityDB().execute(QStringLiteral("INSERT INTO tMenuTop (id, ParentName) VALUES (?, ?)"),
                                {id, QStringLiteral("Menu %1").arg(id)});
  }
  std::shared_ptr<clsView> view;
};

TEST_F(AccessLevels, TheTableTakesEachScreenFunctionsLastRowAndSkipsTheOthers) {
  // Rows 1 and 2 both name screen function 1, and the later one wins. Parent 57 does not matter to
  // this table. Functions 0, -3, 100 and NULL fall outside the usable 1 to 99.
  menuRows(QStringLiteral("(1, 10, 'AI', 1, 1, '', 17, 2, 3),"
                          "(2, 10, 'AI again', 1, 1, '', 0, 4, 5),"
                          "(3, 57, 'Odd parent', 1, 7, '', 0, 1, 2),"
                          "(4, 1, 'Zero', 1, 0, '', 0, 0, 0),"
                          "(5, 1, 'Negative', 2, -3, '', 0, 0, 0),"
                          "(6, 1, 'Too big', 3, 100, '', 0, 0, 0),"
                          "(7, 1, 'None', 4, NULL, '', 0, 0, 0),"
                          "(8, 1, 'Last', 5, 99, '', 0, 1, 1)"));
  // Sets the starting state in which a screen without a row is closed: functions 2 and 98 below
  // still read 99, a level above that of any user here.
  closeEveryScreen();
  LoadVantrelSecurityDef();
  struct Cell {
    int screenFunction;
    qint16 read, write;
  };
  // Function 0 has a row with levels 0 and 0, so its 99 shows that the row was skipped and did not
  // open the screen to everyone.
  for (const Cell& c : {Cell{1, 4, 5}, Cell{7, 1, 2}, Cell{99, 1, 1}, Cell{0, 99, 99}, Cell{2, 99, 99}, Cell{98, 99, 99}}) {
    // The first index picks the read level (0) or the write level (1), the second is the screen
    // function.
    EXPECT_EQ(gScreenAccess()[0][static_cast<size_t>(c.screenFunction)], c.read) << c.screenFunction;
    EXPECT_EQ(gScreenAccess()[1][static_cast<size_t>(c.screenFunction)], c.write) << c.screenFunction;
  }
  EXPECT_TRUE(messages->texts().isEmpty());

  // A reload keeps what no row names; a load that fails is reported and changes nothing.
  app::session().setScreenAccess(0, 2, 3);
  // No row names function 2, so the 3 set by hand has to survive; the load does not reset the
  // table before filling it.
  LoadVantrelSecurityDef();
  EXPECT_EQ(gScreenAccess()[0][2], 3);
  // Without the table the query fails. Function 1 must then still hold the 4 from the earlier
  // load, not a cleared or half-filled entry.
  gcnSecurityDB().execute(QStringLiteral("DROP TABLE tMenu"));
  LoadVantrelSecurityDef();
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("mdiVantrel:LoadVantrelSecurityDef Error ")));
  EXPECT_EQ(gScreenAccess()[0][1], 4);
}

// One row set, one user level and the expected outcome. The readOnly field is compared only when
// opened is true.
struct DispatchLevels {
  const char* name;
  const char* rows;  // tMenu rows for screen function 1
  qint16 userLevel;
  bool opened;
  bool readOnly;
};

// GoogleTest prints the case by its name through this function instead of dumping the struct's
// bytes.
void PrintTo(const DispatchLevels& c, std::ostream* os) { *os << c.name; }

// A level equal to the one required is enough. User level 3 is refused at read level 4, opens
// read-only at 3/4 and opens fully at 0/3. In the last case the row belongs to screen function 2,
// so function 1 stays at 99 and even level 5 is refused.
const DispatchLevels kDispatch[] = {
    {"Refused", "(1, 10, 'AI', 1, 1, '', 17, 4, 5)", 3, false, false},
    {"ReadOnly", "(1, 10, 'AI', 1, 1, '', 17, 3, 4)", 3, true, true},
    {"Full", "(1, 10, 'AI', 1, 1, '', 17, 0, 3)", 3, true, false},
    {"NoRowLocksEveryone", "(1, 10, 'AI', 1, 2, '', 17, 0, 0)", 5, false, false},
};

class DispatchByLevels : public AccessLevels, public ::testing::WithParamInterface<DispatchLevels> {};

TEST_P(DispatchByLevels, RefusesOrOpensReadOnlyOrFully) {
  const DispatchLevels& c = GetParam();
  menuRows(QString::fromLatin1(c.rows));
  // Closing comes before loading because a load keeps the levels of functions that no row names,
  // and those left by an earlier test could otherwise let a screen open.
  closeEveryScreen();
  LoadVantrelSecurityDef();
  app::session().setAccessLevel(c.userLevel);
  view = openOnlineView(6);
  window->ShowTheForm(1, 2);
  // Form 28 is the one screen function 1 leads to here. The cast to a reference throws if the form
  // is of another class, so a wrong form cannot pass unnoticed.
  auto& form = dynamic_cast<shelltest::RecordingScreenForm&>(*window->screenForms().form(28));
  EXPECT_EQ(form.showCount, c.opened ? 1 : 0);
  if (c.opened) { EXPECT_EQ(form.mReadOnly, c.readOnly); }
  // A refused screen says nothing.
  if (!c.opened) { EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString(); }
}

INSTANTIATE_TEST_SUITE_P(Levels, DispatchByLevels, ::testing::ValuesIn(kDispatch),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the menu security pass ----------------------------------------------------------------

struct SecurityCase {
  const char* name;
  const char* row;  // one tMenu row
  int missingTop;   // the menu number without a tMenuTop row (-1: none)
  qint16 userLevel;
  bool itemShown, itemOn;  // Configure > I/O > AI Points before the pass
  bool itemOnAfter;
  bool button17OnAfter;  // "AI Points"
  bool button21OnAfter;  // "AO Points"
  // How many messages the pass must report; every case below expects 0.
  int failures;
};

void PrintTo(const SecurityCase& c, std::ostream* os) { *os << c.name; }

// The pass compares the user's level with the read level alone: at 3/5 a level 3 user keeps the
// item. It only takes away, so an item that was off stays off at level 0. A NULL read level
// disables the item and its button even for level 5.
const SecurityCase kSecurity[] = {
    {"BelowTheReadLevel", "(1, 10, 'AI', 1, 1, '', 17, 4, 5)", -1, 3, true, true, false, false, true, 0},
    {"AtTheReadLevel", "(1, 10, 'AI', 1, 1, '', 17, 3, 5)", -1, 3, true, true, true, true, true, 0},
    {"NeverEnables", "(1, 10, 'AI', 1, 1, '', 17, 0, 0)", -1, 3, true, false, false, true, true, 0},
    {"ToolbarButtonZeroTouchesNone", "(1, 10, 'AO', 2, 2, '', 0, 4, 5)", -1, 3, true, true, true, true, true, 0},
    {"ParentOfNoMenuIsSkippedWithItsButton", "(1, 22, 'X', 1, 1, '', 17, 4, 5)", -1, 3, true, true, true, true, true, 0},
    {"ParentZeroIsSkipped", "(1, 0, 'X', 1, 1, '', 21, 4, 5)", -1, 3, true, true, true, true, true, 0},
    {"MenuWithoutTopRowTakesNoPart", "(1, 10, 'AI', 1, 1, '', 17, 4, 5)", 10, 3, true, true, true, true, true, 0},
    // A row naming an item or a button the window lacks is passed over quietly (the pass runs at every activation).
    {"IndexOfNoItemStillReachesTheButton", "(1, 10, 'X', 99, 1, '', 17, 4, 5)", -1, 3, true, true, true, false, true, 0},
    {"ButtonBeyondTheToolbar", "(1, 10, 'AI', 1, 1, '', 40, 4, 5)", -1, 3, true, true, false, true, true, 0},
    {"UnreadableLevelFailsClosed", "(1, 10, 'AI', 1, 1, '', 17, NULL, 5)", -1, 5, true, true, false, false, true, 0},
};

class MenuSecurity : public AccessLevels, public ::testing::WithParamInterface<SecurityCase> {};

TEST_P(MenuSecurity, DisablesWhatTheUsersLevelDoesNotReach) {
  const SecurityCase& c = GetParam();
  topRows(c.missingTop);
  menuRows(QString::fromLatin1(c.row));
  app::session().setAccessLevel(c.userLevel);
  ui::MenuItem& ai = window->menu(QStringLiteral("mnuConfigureIO")).item(1);
  ai.setEnabled(c.itemOn);
  ai.setVisible(c.itemShown);
  // Both buttons start enabled, so a disabled one afterwards is the work of the pass. Button 21 is
  // the control that must stay on in every case.
  for (int b : {17, 21}) window->Toolbar().Buttons(b).setEnabled(true);
  // A null view runs the pass with no device.
  window->ApplyMenuSecurity(nullptr);
  EXPECT_EQ(ai.Enabled(), c.itemOnAfter);
  EXPECT_EQ(window->Toolbar().Buttons(17).Enabled(), c.button17OnAfter);
  EXPECT_EQ(window->Toolbar().Buttons(21).Enabled(), c.button21OnAfter);
  ASSERT_EQ(messages->texts().size(), c.failures) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  for (const QString& text : messages->texts())
    EXPECT_TRUE(text.startsWith(QStringLiteral("mdiVantrel:ApplyMenuSecurity Error "))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuSecurity, ::testing::ValuesIn(kSecurity),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessLevels, AHiddenItemIsLeftAsItWas) {
  topRows();
  // At level 3 against read level 4 a visible item would be disabled, as BelowTheReadLevel shows.
  // Toolbar button 0 keeps the buttons out of it.
  menuRows(QStringLiteral("(1, 10, 'AI', 1, 1, '', 0, 4, 5)"));
  app::session().setAccessLevel(3);
  ui::MenuItem& ai = window->menu(QStringLiteral("mnuConfigureIO")).item(1);
  ai.setEnabled(true);
  ai.setVisible(false);
  window->ApplyMenuSecurity(nullptr);
  // Shown again before its state is read, so the result is not that of a hidden item.
  ai.setVisible(true);
  EXPECT_TRUE(ai.Enabled());
}

TEST_F(AccessLevels, WithoutTheLevelsTheScreensPastTheDispatcherAreClosed) {
  gcnSecurityDB().execute(QStringLiteral("DROP TABLE tMenu"));
  // Level 5 would reach the levels used in this file, so what is closed below is closed because
  // the levels could not be read.
  app::session().setAccessLevel(5);
  for (const char* name : {"mnuKivDisplay", "mnuM1", "mnuM2"})
    for (ui::MenuItem* item : window->menu(QString::fromLatin1(name)).Items()) {
      item->setVisible(true);
      item->setEnabled(true);
    }
  window->ApplyMenuSecurity(nullptr);
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("mdiVantrel:ApplyMenuSecurity Error ")));
  for (const char* name : {"mnuKivDisplay", "mnuM1", "mnuM2"})
    for (ui::MenuItem* item : window->menu(QString::fromLatin1(name)).Items())
      EXPECT_FALSE(item->Enabled()) << name << " " << item->Index();
  EXPECT_FALSE(window->menu(QStringLiteral("mnuUtilities")).item(7).Enabled());
  // Utilities item 8 stays on, so a failed pass closes chosen items and not the whole menu.
  EXPECT_TRUE(window->menu(QStringLiteral("mnuUtilities")).item(8).Enabled());
}

// A feature folder's item that tMenu has no row for keeps the read level its
// declaration gives; a row, where there is one, holds over the declaration.
TEST_F(AccessLevels, AFeatureItemWithoutARowKeepsItsDeclaredReadLevel) {
  topRows();
  // With no row in tMenu, level 2 is below the read level the item declares, so the pass turns it
  // off.
  app::session().setAccessLevel(2);
  ui::MenuItem& accounts = window->menu(QStringLiteral("mnuUtilities")).item(7);
  accounts.setVisible(true);
  accounts.setEnabled(true);
  window->ApplyMenuSecurity(nullptr);
  EXPECT_FALSE(accounts.Enabled());
  menuRows(QStringLiteral("(1907, 19, 'VANTREL Security', 7, 58, '', 0, 0, 1)"));
  // Enabled again by hand because the pass does not turn items on. The new row's read level of 0
  // is within reach of level 2, so the item must now stay on.
  accounts.setEnabled(true);
  window->ApplyMenuSecurity(nullptr);
  EXPECT_TRUE(accounts.Enabled());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

struct RegulatorCase {
  const char* name;
  qint16 kivType;
  qint16 userLevel;
  std::vector<int> meterOff;  // Meter items (9 to 13) disabled after the pass
  bool fixedHidden;           // EFM Report, the Modbus submenu item, PID Loop, Convert EFM File hidden
};

void PrintTo(const RegulatorCase& c, std::ostream* os) { *os << c.name; }

// At level 4, type 12 loses Meter items 9 to 11 and type 13 loses 12 and 13; level 5 keeps them
// all, while the other items are hidden at both levels. Type 6 keeps everything even at level 0,
// so these rules depend on the device type first.
const RegulatorCase kRegulators[] = {
    {"RegulatorTopLevel", 12, 5, {}, true},
    {"RegulatorLevel4", 12, 4, {9, 10, 11}, true},
    {"LowPressureTopLevel", 13, 5, {}, true},
    {"LowPressureLevel4", 13, 4, {12, 13}, true},
    {"Flagship", 6, 0, {}, false},
};

class RegulatorRules : public AccessLevels, public ::testing::WithParamInterface<RegulatorCase> {};

TEST_P(RegulatorRules, ByDeviceTypeAndLevel) {
  const RegulatorCase& c = GetParam();
  topRows();
  app::session().setAccessLevel(c.userLevel);
  // No tMenu rows are added, so the Meter results come from the fixed rules and not from stored
  // levels.
  view = openOnlineView(c.kivType);
  ui::Menu& meter = window->menu(QStringLiteral("mnuMeter"));
  // Opening the view may have changed these items, so all five are put in a known state before the
  // pass.
  for (int i = 9; i <= 13; ++i) {
    meter.item(i).setVisible(true);
    meter.item(i).setEnabled(true);
  }
  window->ApplyMenuSecurity(view);
  // An item must be enabled exactly when meterOff does not list it: for type 12 at level 4, item 9
  // is off and item 12 is on.
  for (int i = 9; i <= 13; ++i)
    EXPECT_EQ(meter.item(i).Enabled(), std::find(c.meterOff.begin(), c.meterOff.end(), i) == c.meterOff.end()) << i;
  EXPECT_EQ(window->menu(QStringLiteral("mnuView")).item(2).Visible(), !c.fixedHidden);
  EXPECT_EQ(window->menu(QStringLiteral("mnuConfigure")).item(7).Visible(), !c.fixedHidden);
  EXPECT_EQ(window->menu(QStringLiteral("mnuConfigureControl")).item(2).Visible(), !c.fixedHidden);
  EXPECT_EQ(window->menu(QStringLiteral("mnuUtilities")).item(5).Visible(), !c.fixedHidden);
}

INSTANTIATE_TEST_SUITE_P(Devices, RegulatorRules, ::testing::ValuesIn(kRegulators),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
