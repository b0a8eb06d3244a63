// The device-defined user display menus: the display list under View >
// Display > From Device, and what the displays' menu definitions ("H:", "N:",
// "A:") do to the menus, as a table of definitions against menu states; the
// next pass putting back what a definition changed; and the read level that
// the listed displays and the custom menus follow.
#include "common/program_window_fixture.h"

#include "device/cls_kiv.h"
#include "device/program_user.h"
#include "menu_state_doubles.h"
#include "recording_openers.h"
#include "shell/menu_support.h"
#include "shell/window_ids.h"
#include "common/press.h"

namespace {

using namespace shelltest;
using namespace menutest;

// The user displays opened, as "mode number".
struct RecordingDisplays {
  QStringList opened;
};

// Fixture for the tests in this file. A test calls start(), fills the displays of the DeviceData
// it gets back, runs window->EnableMenuItems() as one pass over the menus, then reads the menus.
// The data is shared with the view, so displays changed between passes count at the next pass
// without a new view.
class DisplayMenus : public ShellFixture {
 protected:
  void TearDown() override {
    // The view goes before the base fixture takes the window down. It is null when start() never
    // ran or when the test released the view itself.
    if (view) releaseView(view);
    ShellFixture::TearDown();
  }

  // Start-up, every level reached, and an online device of type 6 with these displays.
  std::shared_ptr<DeviceData> start(qint16 viewType = 1, qint16 kivType = 6, const char* version = "3.30") {
    // EXPECT and not ASSERT: the fatal gtest macros return without a value, which a function
    // returning a pointer can't do.
    EXPECT_TRUE(startUp());
    app::session().setAccessLevel(5);
    services = std::make_shared<RecordingDisplays>();
    // The lambda holds its own shared_ptr to the record, so the record outlives a late open even
    // if the fixture's pointer is gone. Returning true without making a window leaves just the
    // "mode number" text to compare.
    giveOpener(window->registry(), win::frmDisplay960, [displays = services](const WindowOpenRequest& r) {
      displays->opened << QStringLiteral("%1 %2").arg(r.args.value(0).toInt()).arg(r.args.value(1).toInt());
      return true;
    });
    auto data = std::make_shared<DeviceData>();
    data->KivProtocolVersion = QString::fromLatin1(version);
    view = activeView(viewType, kivType, data);
    // Start-up messages are dropped here, so whatever a test finds in messages afterwards was
    // reported by its own passes.
    messages->clear();
    return data;
  }

  // Items are read through the plain name ("mnuM1"), while the two helpers below take the
  // top-level entry with a trailing underscore ("mnuM1_").
  ui::Menu& menu(const char* name) const { return window->menu(QString::fromLatin1(name)); }
  bool topVisible(const char* name) const { return MenuSupport::topMenuVisible(*window, QString::fromLatin1(name)); }
  QString topCaption(const char* name) const { return MenuSupport::topMenuCaption(*window, QString::fromLatin1(name)); }

  std::shared_ptr<clsView> view;
  std::shared_ptr<RecordingDisplays> services;
};

// --- menu definitions as a table -----------------------------------------------------------

struct ItemState {
  const char* menu;
  int index;
  int visible;            // -1: not looked at
  const char* caption;    // null: not looked at
  // Null: not looked at. An empty string is a real expectation: the item must carry no tag.
  const char* tag = nullptr;
};

struct DefinitionCase {
  const char* name;
  // The index counts from 0 while the tag of an added item counts from 1: a definition at index 3
  // gives tag "4".
  std::vector<std::pair<int, const char*>> definitions;  // display index, menu definition
  std::vector<ItemState> items;
  // 1: the custom menu shows; 0: it is hidden. Unlike an item's state, both are compared in every
  // case, so there is no "not looked at" value.
  int m1Visible, m2Visible;
  const char* m1Caption = nullptr;
  const char* m2Caption = nullptr;
  int failures = 0;  // reported failures of entries
};

// gtest finds this overload by argument lookup and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const DefinitionCase& c, std::ostream* os) { *os << c.name; }

// A definition is a comma-separated list of entries, each a code, a colon and its arguments. Paths
// use captions without their access keys. For example "A:M2.S12:Tanks.Tank 4" at index 3 shows
// item 12 of the second custom menu as "Tank 4" with tag "4" and captions that menu "Tanks". In
// AddRefusedEntries all seven entries are malformed or out of range (menu 3 or 0, item 13, a
// missing or empty menu caption, wrong letters); they must leave the items untouched and report
// nothing, since failures stays 0.
const DefinitionCase kDefinitions[] = {
    {"HideByPath", {{0, "H:View.EFM Report"}}, {{"mnuView", 2, 0, nullptr}}, 0, 0},
    {"CodeInAnyCase", {{0, "h:View.EFM Report"}}, {{"mnuView", 2, 0, nullptr}}, 0, 0},
    {"PathComparedExactly", {{0, "H:view.EFM Report"}}, {{"mnuView", 2, 1, nullptr}}, 0, 0},
    {"HideDeviceItem", {{0, "H:Device.Collect Data"}}, {{"mnuKiv", 4, 0, nullptr}, {"mnuKiv", 5, 1, nullptr}}, 0, 0},
    // Every item of the menu is looked at: the first and the last too.
    {"HideLastItems",
     {{0, "H:Device.Flags,H:View.Toolbar"}},
     {{"mnuKiv", 10, 0, nullptr}, {"mnuView", 12, 0, nullptr}},
     0,
     0},
    {"HideOtherMenusNothing", {{0, "H:Configure.I/O.AI Points"}}, {{"mnuConfigureIO", 1, 1, nullptr}}, 0, 0},
    {"RenameMeterItem",
     {{0, "N:Meter.Plate Change:Orifice Plate"}},
     {{"mnuMeter", 7, 1, "Orifice Plate"}},
     0,
     0},
    {"RenameOnlyOnTheMeterMenu", {{0, "N:View.Directory:X"}}, {{"mnuView", 1, 1, "&Directory"}}, 0, 0},
    {"RenameWithExtraPartIsReportedAndApplied",
     {{0, "N:Meter.Plate Change:Orifice Plate:More"}},
     {{"mnuMeter", 7, 1, "Orifice Plate"}},
     0,
     0,
     nullptr,
     nullptr,
     1},
    {"AddToSecondMenu",
     {{3, "A:M2.S12:Tanks.Tank 4"}},
     {{"mnuM2", 12, 1, "Tank 4", "4"}, {"mnuM2", 1, 0, nullptr, ""}},
     0,
     1,
     nullptr,
     "Tanks"},
    {"AddKeysInAnyCase", {{0, "a:m1.s2:Site.Pumps"}}, {{"mnuM1", 2, 1, "Pumps", "1"}}, 1, 0, "Site"},
    {"AddRefusedEntries",
     {{0, "A:M3.S1:X.Y,A:M1.S13:X.Y,A:M1.S1:X,A:M1.S1:.Y,A:Q1.S1:X.Y,A:M1.T1:X.Y,A:M0.S1:X.Y"}},
     {{"mnuM1", 1, -1, "S1", ""}, {"mnuM1", 13 - 1, -1, "S12", ""}},
     0,
     0},
    {"LaterDisplayWins",
     {{0, "A:M1.S1:First.One"}, {4, "A:M1.S1:Second.Two"}},
     {{"mnuM1", 1, 1, "Two", "5"}},
     1,
     0,
     "Second"},
    {"SeveralEntriesOfOneDisplay",
     {{2, "H:View.EFM Report,N:Meter.Plate Change:Orifice Plate,A:M1.S1:Site.Pumps,R:Meter.Plate Change"}},
     {{"mnuView", 2, 0, nullptr}, {"mnuMeter", 7, 1, "Orifice Plate"}, {"mnuM1", 1, 1, "Pumps", "3"}},
     1,
     0,
     "Site"},
    {"OtherCodesIgnored", {{0, "R:Meter.Plate Change,X:View.EFM Report,"}}, {{"mnuView", 2, 1, nullptr}}, 0, 0},
};

class MenuDefinitions : public DisplayMenus, public ::testing::WithParamInterface<DefinitionCase> {};

TEST_P(MenuDefinitions, ChangeTheMenus) {
  const DefinitionCase& c = GetParam();
  std::shared_ptr<DeviceData> data = start();
  // Set after start() has made the view; the pass below is the first to see these displays.
  for (const auto& [index, text] : c.definitions) data->displays[index] = {254, QStringLiteral("D"), QString::fromLatin1(text)};
  window->EnableMenuItems();
  for (const ItemState& s : c.items) {
    const ui::MenuItem& item = menu(s.menu).item(s.index);
    const std::string where = std::string(s.menu) + " " + std::to_string(s.index);
    // The guard keeps -1 from being compared as "hidden".
    if (s.visible >= 0) { EXPECT_EQ(item.Visible(), s.visible == 1) << where; }
    if (s.caption) { EXPECT_EQ(item.Caption(), QString::fromLatin1(s.caption)) << where; }
    if (s.tag) { EXPECT_EQ(item.Tag(), QString::fromLatin1(s.tag)) << where; }
  }
  EXPECT_EQ(topVisible("mnuM1_"), c.m1Visible == 1);
  EXPECT_EQ(topVisible("mnuM2_"), c.m2Visible == 1);
  if (c.m1Caption) { EXPECT_EQ(topCaption("mnuM1_"), QString::fromLatin1(c.m1Caption)); }
  if (c.m2Caption) { EXPECT_EQ(topCaption("mnuM2_"), QString::fromLatin1(c.m2Caption)); }
  // The count is exact, so an entry that is skipped quietly must stay quiet; just the rename with
  // an extra part expects a message. ASSERT prints the joined texts before the prefix check below.
  ASSERT_EQ(messages->texts().size(), c.failures) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  for (const QString& text : messages->texts())
    EXPECT_TRUE(text.startsWith(QStringLiteral("ApplyUserDisplayMenuDef Error 9"))) << text.toStdString();
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Entries, MenuDefinitions, ::testing::ValuesIn(kDefinitions),
                         [](const auto& info) { return std::string(info.param.name); });

// --- passes one after the other ------------------------------------------------------------

TEST_F(DisplayMenus, TheNextPassPutsBackWhatADefinitionChanged) {
  std::shared_ptr<DeviceData> data = start();
  data->displays[1] = {254, QStringLiteral("Tanks"),
                       QStringLiteral("N:Meter.Plate Change:Orifice Plate,H:View.EFM Report,H:Device.Collect Data,"
                                      "A:M1.S1:Site.Pumps")};
  window->EnableMenuItems();
  // These two are fatal because the second half proves nothing unless the first pass really
  // changed the menus.
  ASSERT_EQ(menu("mnuMeter").item(7).Caption(), QStringLiteral("Orifice Plate"));
  ASSERT_TRUE(topVisible("mnuM1_"));

  // The same view and data stay in place; just the definitions are gone, so the next pass has to
  // restore the menus by itself.
  data->displays.clear();
  window->EnableMenuItems();
  // The design caption returns with its access key, although the definition named the item without
  // the ampersand.
  EXPECT_EQ(menu("mnuMeter").item(7).Caption(), QStringLiteral("&Plate Change"));
  EXPECT_TRUE(menu("mnuView").item(2).Visible());
  EXPECT_TRUE(menu("mnuKiv").item(4).Visible());
  EXPECT_EQ(menu("mnuM1").item(1).Tag(), QString());
  EXPECT_FALSE(menu("mnuM1").item(1).Visible());
  EXPECT_FALSE(topVisible("mnuM1_"));
  // The flagship series' Meter submenus read as the program names them.
  EXPECT_EQ(menu("mnuMeterSetup960").item(2).Caption(), QStringLiteral("&Linear Meter"));
  // Paths stay those of the design captions.
  EXPECT_EQ(menu("mnuMeterSetup960").item(2).Tag(), QStringLiteral("Meter.Setup.Turbine Meter"));
}

TEST_F(DisplayMenus, AReportViewAndNoViewApplyNothingAndKeepNoCustomMenu) {
  std::shared_ptr<DeviceData> data = start();
  data->displays[0] = {254, QStringLiteral("A"), QStringLiteral("H:View.EFM Report,A:M1.S1:Site.Pumps")};
  window->EnableMenuItems();
  ASSERT_TRUE(topVisible("mnuM1_"));
  // The definition stays in the data. The view type alone must stop it from applying and undo what
  // the pass before did.
  view->ViewType(9);
  window->EnableMenuItems();
  EXPECT_TRUE(menu("mnuView").item(2).Visible());
  EXPECT_FALSE(topVisible("mnuM1_"));

  // Back to a view that applies definitions, so that the custom menu is showing again before the
  // view is released. Otherwise its absence below would say nothing about the no-view case.
  view->ViewType(1);
  window->EnableMenuItems();
  ASSERT_TRUE(topVisible("mnuM1_"));
  releaseView(view);
  // Emptied so that TearDown doesn't release the same view a second time.
  view.reset();
  window->EnableMenuItems();
  EXPECT_FALSE(topVisible("mnuM1_"));
  // No view: the list holds only the administrator, disabled.
  EXPECT_TRUE(menu("mnuKivDisplay").item(0).Visible());
}

struct CountCase {
  const char* name;
  qint16 kivType;
  const char* version;
  // Handed to the counting source as the device's number of points of type 94.
  qint16 points94;
  int lastApplied;  // the highest display index whose definition applies; -1: none
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// The limits are last indexes, counted from 0: 245 means 246 displays. For type 10, six points of
// type 94 change nothing, while seven raise the limit by 12 whichever the version: 77 becomes 89
// and 39 becomes 51.
const CountCase kCounts[] = {
    {"Flagship", 6, "3.30", 0, 245},
    {"Pv4400", 11, "1.00", 0, 245},
    {"Type8", 8, "2.20", 0, 39},
    {"Type10Older", 10, "1.10", 0, 39},
    {"Type10", 10, "1.20", 0, 77},
    {"Type10WithSixPoints94", 10, "1.20", 6, 77},
    {"Type10WithSevenPoints94", 10, "1.20", 7, 89},
    {"Type10OlderWithSevenPoints94", 10, "1.10", 7, 51},
    {"Type2", 2, "1.20", 0, -1},
};

class DefinitionCounts : public DisplayMenus, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DefinitionCounts, ByDeviceTypeVersionAndPoints) {
  const CountCase& c = GetParam();
  // start() isn't used because the view needs a source of its own that answers with the case's
  // point count.
  EXPECT_TRUE(startUp());
  app::session().setAccessLevel(5);
  auto data = std::make_shared<DeviceData>();
  data->KivProtocolVersion = QString::fromLatin1(c.version);
  auto source = std::make_shared<CountingSource>();
  source->numPoints[94] = c.points94;
  view = activeView(1, c.kivType, data, source);
  const int last = c.lastApplied;
  // The two definitions sit on either side of the limit and fill different custom menus. For
  // Type8, index 39 must show M1 and index 40 must not show M2. For Type2 there is no last index,
  // so just index 0 is filled, and it must not apply. Both displays are of type 7, not the 254
  // that the display list asks for: definitions apply whatever the display's type.
  if (last >= 0) data->displays[last] = {7, QStringLiteral("L"), QStringLiteral("A:M1.S1:Last.One")};
  data->displays[last + 1] = {7, QStringLiteral("N"), QStringLiteral("A:M2.S1:Next.One")};
  window->EnableMenuItems();
  EXPECT_EQ(topVisible("mnuM1_"), last >= 0);
  EXPECT_FALSE(topVisible("mnuM2_"));
}

INSTANTIATE_TEST_SUITE_P(Devices, DefinitionCounts, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the display list ----------------------------------------------------------------------

TEST_F(DisplayMenus, TheListShowsTheDisplaysOfTheUsersOwnTypeInOrder) {
  std::shared_ptr<DeviceData> data = start();
  data->displays[0] = {254, QStringLiteral("Overview"), {}};
  data->displays[5] = {254, QStringLiteral("Tank Levels"), {}};
  // Not of type 254, so it is left out and takes no slot: the display at index 7 follows directly
  // in slot 3.
  data->displays[6] = {3, QStringLiteral("Program Display"), {}};
  data->displays[7] = {254, QStringLiteral("Pumps"), {}};
  window->EnableMenuItems();
  ui::Menu& list = menu("mnuKivDisplay");
  EXPECT_TRUE(list.item(0).Visible());
  EXPECT_TRUE(list.item(0).Enabled());
  const char* captions[] = {"1 - Overview", "6 - Tank Levels", "8 - Pumps"};
  const char* tags[] = {"1", "6", "8"};
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_TRUE(list.item(slot).Visible()) << slot;
    EXPECT_TRUE(list.item(slot).Enabled()) << slot;
    EXPECT_EQ(list.item(slot).Caption(), QString::fromLatin1(captions[slot - 1]));
    EXPECT_EQ(list.item(slot).Tag(), QString::fromLatin1(tags[slot - 1]));
  }
  // Slot 0 is the administrator and 1 to 40 hold displays; the unused ones must be hidden.
  for (int slot = 4; slot <= 40; ++slot) EXPECT_FALSE(list.item(slot).Visible()) << slot;
  // Slot 2 holds display 6, so the opener must receive the display's number and not the slot's.
  list.raiseClick(2);
  EXPECT_EQ(services->opened, QStringList{QStringLiteral("2 6")});
}

struct ListCase {
  const char* name;
  qint16 viewType, kivType;
  const char* version;
  bool listed;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// Types 6 and 8 are tried just below and at the version where their list begins: 1.21 against
// 1.22, and 2.10 against 2.11. View type 3 gets no list even where the version would allow it.
const ListCase kLists[] = {
    {"Flagship121", 1, 6, "1.21", false}, {"Flagship122", 1, 6, "1.22", true},
    {"Type8At210", 1, 8, "2.10", false},  {"Type8At211", 1, 8, "2.11", true},
    {"Type10Any", 1, 10, "1.00", true},   {"Pv4400", 1, 11, "1.00", true},
    {"Pv4400File", 3, 11, "1.00", false}, {"Flagship960File", 3, 6, "3.30", false},
    {"Type2", 1, 2, "1.20", false},
};

class DisplayList : public DisplayMenus, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DisplayList, IsFilledForOnlineDevicesThatKeepDisplays) {
  const ListCase& c = GetParam();
  std::shared_ptr<DeviceData> data = start(c.viewType, c.kivType, c.version);
  // One display serves both checks: its name for the list, its definition for the menus, since a
  // view without a list may still apply definitions.
  data->displays[0] = {254, QStringLiteral("Overview"), QStringLiteral("H:View.EFM Report")};
  window->EnableMenuItems();
  ui::Menu& list = menu("mnuKivDisplay");
  EXPECT_TRUE(list.item(0).Visible());
  // Where there is no list, the administrator item stays visible and is merely disabled.
  EXPECT_EQ(list.item(0).Enabled(), c.listed);
  EXPECT_EQ(list.item(1).Visible(), c.listed);
  // A file's definitions still apply (a type 2 device keeps none).
  if (c.kivType != 2) { EXPECT_FALSE(menu("mnuView").item(2).Visible()); }
}

INSTANTIATE_TEST_SUITE_P(Views, DisplayList, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayMenus, MoreThanFortyDisplaysFillTheFortySlotsQuietly) {
  std::shared_ptr<DeviceData> data = start();
  // Displays 41 to 45 find no slot. The last slot must hold "40 - D40" (index 39), and the surplus
  // must raise no message.
  for (int d = 0; d < 45; ++d) data->displays[d] = {254, QStringLiteral("D%1").arg(d + 1), {}};
  window->EnableMenuItems();
  ui::Menu& list = menu("mnuKivDisplay");
  EXPECT_TRUE(list.item(40).Visible());
  EXPECT_EQ(list.item(40).Caption(), QStringLiteral("40 - D40"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

// --- the read level of the display list ----------------------------------------------------

TEST_F(DisplayMenus, BelowTheDisplayListsReadLevelDisplaysAreShownButNotOpened) {
  std::shared_ptr<DeviceData> data = start();
  data->displays[0] = {254, QStringLiteral("Overview"), QStringLiteral("A:M1.S1:Site.Pumps")};
  // Level 4 is put on the display list's own row. No custom menu row is touched, yet the M1 item
  // must follow the change as well.
  gcnSecurityDB().execute(QStringLiteral("UPDATE tMenu SET ReadLevel = 4 WHERE ParentID = 8 AND \"Index\" = 5"));
  LoadVantrelSecurityDef();  // as the level editor does after saving
  // One below the new read level; further down, level 4 itself must be enough.
  app::session().setAccessLevel(3);
  window->EnableMenuItems();
  EXPECT_TRUE(topVisible("mnuM1_"));
  EXPECT_TRUE(menu("mnuM1").item(1).Visible());
  EXPECT_FALSE(menu("mnuM1").item(1).Enabled());
  EXPECT_TRUE(menu("mnuKivDisplay").item(1).Visible());
  EXPECT_FALSE(menu("mnuKivDisplay").item(1).Enabled());
  // Chosen anyway (a shortcut, a script): the level is checked again.
  testui::choose(window->menu(QStringLiteral("mnuM1")), 1);
  // Both ways to the display are tried, the custom menu and the list, and neither may reach the
  // opener.
  testui::choose(window->menu(QStringLiteral("mnuKivDisplay")), 1);
  EXPECT_TRUE(services->opened.isEmpty());

  app::session().setAccessLevel(4);
  window->EnableMenuItems();
  EXPECT_TRUE(menu("mnuM1").item(1).Enabled());
  testui::choose(window->menu(QStringLiteral("mnuM1")), 1);
  // The earlier refused choices left nothing in the record, so this single entry is the one just
  // opened. A custom menu item opens its display with the same mode, 2, as the list does.
  EXPECT_EQ(services->opened, QStringList{QStringLiteral("2 1")});
}

}  // namespace
