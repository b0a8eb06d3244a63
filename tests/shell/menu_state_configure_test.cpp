// The Configure menu as the menu-state pass leaves it, as a table of fake
// views (kind, device type, version, the point types the view has) against
// the Configure menu, its I/O, Control, LCD User List and MODBUS submenus and
// the I/O and PID toolbar buttons; and the User Data submenu, which lists the
// view's own user point types.
#include "menu_state_table.h"

#include "dictionary/user_data_points.h"

namespace {

using namespace menutest;

// These short names keep the rows below readable. Each one is the menu name that a row's item
// index belongs to, so index 1 means a different item under each of them.
const char* const C = "mnuConfigure";
const char* const IO = "mnuConfigureIO";
const char* const CTL = "mnuConfigureControl";
const char* const LIST = "mnuConfigureUserList";
const char* const MB = "mnuConfigureModbus";
const char* const UD = "mnuConfigureUserData";

// Each row gives its name, the facts of the view, the expected menu items and the expected toolbar
// buttons. In the facts, the names of the rows show view type 1 as online and 3 as a file. In
// Online960AnalogInputsOnly the view has point type 3 alone, so I/O item 1 and button 17 are
// enabled, while I/O items 2 to 5 stay visible but disabled. Version limits are tested from both
// sides, as with "1.29" and "1.30" for item 14 of the Configure menu.
const Case kCases[] = {
    {"NoView",
     {},
     {{C, 1, 1, 1},   {C, 2, 1, 1},   {C, 7, 1, 1},   {C, 6, 0, X},   {C, 11, 1, 0},  {C, 4, 1, 0},
      {C, 5, 1, 0},   {C, 3, 0, X},   {C, 8, 0, X},   {C, 9, 0, X},   {C, 10, 0, X},  {C, 12, 0, X},
      {C, 14, 0, X},  {C, 13, 0, X},  {MB, 1, X, 0},  {MB, 2, X, 0},  {MB, 3, X, 0},  {MB, 4, X, 0},
      {MB, 5, X, 0},  {IO, 1, 1, 0},  {IO, 2, 1, 0},  {IO, 3, 1, 0},  {IO, 4, 1, 0},  {IO, 5, 1, 0},
      {IO, 9, 1, 0},  {IO, 10, X, 0}, {IO, 11, 0, X}, {IO, 6, 0, X},  {IO, 7, 0, X},  {IO, 8, 0, X},
      {IO, 12, 0, X}, {IO, 13, 0, X}, {IO, 14, 0, X}, {IO, 15, 0, X}, {IO, 16, 0, X}, {IO, 17, 0, X},
      {IO, 18, 0, X}, {CTL, 1, 1, 0}, {CTL, 2, 1, 0}, {CTL, 3, 1, 0}, {CTL, 4, 0, X}, {CTL, 5, 0, X},
      {UD, 1, 1, 0, "UD1"}, {UD, 2, 0, X}},
     {{17, X, 0}, {18, X, 0}, {19, X, 0}, {21, X, 0}, {22, X, 0}, {31, X, 0}}},
    {"Online960WithPidLoopsWithoutSamplers",
     {1, 6, "3.30", {6}},
     {{CTL, 2, 1, 1}, {CTL, 4, 0, X}, {CTL, 5, 0, X}, {C, 6, 1, 0}, {C, 7, 0, X}, {C, 3, 1, 1},
      {C, 4, 1, 1}, {C, 11, 0, X}, {C, 5, 1, 0}},
     {{31, X, 1}}},
    {"Online960ModbusAsTheSingleItem", {1, 6, "3.30", {117}}, {{C, 6, 1, 1}, {C, 7, 0, X}}, {}},
    // The older point numbers stand for the I/O points of every series.
    {"Online960IoPoints",
     {1, 6, "3.30", {1, 2, 3, 4, 5}},
     {{IO, 1, 1, 1}, {IO, 2, 1, 1}, {IO, 3, 1, 1}, {IO, 4, 1, 1}, {IO, 5, 1, 1}},
     {{17, X, 1}, {18, X, 1}, {19, X, 1}, {21, X, 1}, {22, X, 1}}},
    {"Online960AnalogInputsOnly",
     {1, 6, "3.30", {3}},
     {{IO, 1, 1, 1}, {IO, 2, 1, 0}, {IO, 3, 1, 0}, {IO, 4, 1, 0}, {IO, 5, 1, 0}},
     {{17, X, 1}, {18, X, 0}, {19, X, 0}, {21, X, 0}, {22, X, 0}}},
    {"Online960EveryModuleAndExtra",
     {1, 6, "3.30", {107, 106, 109, 85, 141, 140, 82, 173, 111, 122, 16, 44, 40, 17, 0, 156, 176, 177}},
     {{IO, 6, 1, 1},  {IO, 7, 1, 1},  {IO, 8, 1, 1},  {IO, 12, 1, 1}, {IO, 14, 1, 1}, {IO, 15, 1, 1},
      {IO, 16, 1, 1}, {IO, 17, 1, 1}, {IO, 18, 1, 1}, {IO, 11, 1, 1}, {IO, 9, 1, 1},  {IO, 10, 0, X},
      {IO, 13, 0, X}, {CTL, 1, 1, 1}, {CTL, 3, 1, 1}, {CTL, 4, 1, 1}, {CTL, 5, 1, 1}, {C, 5, 1, 1},
      {C, 12, 1, 1}},
     {}},
    {"Online960NoModules",
     {1, 6, "3.30", {}},
     {{IO, 6, 1, 0},  {IO, 7, 1, 0},  {IO, 8, 0, X},  {IO, 12, 1, 0}, {IO, 14, 1, 0}, {IO, 15, 1, 0},
      {IO, 16, 1, 0}, {IO, 17, 1, 0}, {IO, 18, 1, 0}, {IO, 11, 1, 0}, {CTL, 1, 1, 0}, {CTL, 2, 1, 0},
      {CTL, 3, 1, 0}, {CTL, 4, 0, X}, {CTL, 5, 0, X}, {C, 12, 0, X},  {C, 5, 1, 0}},
     {{31, X, 0}}},
    {"OnlinePv4400", {1, 11, "1.10", {117}}, {{C, 3, 1, 1}, {C, 6, 1, 1}, {C, 11, 0, X}, {IO, 11, 1, 0}}, {}},
    {"File960LVersion129TransactionHistoryOff", {3, 15, "1.29"}, {{C, 14, 1, 0}}, {}},
    {"File960LVersion130TransactionHistoryOn", {3, 15, "1.30"}, {{C, 14, 1, 1}}, {}},
    {"Online960HasNoTransactionHistory", {1, 6, "3.30"}, {{C, 14, 0, X}}, {}},
    // The Marlix 237: LCD user lists as a submenu, HART, IEC 62591, radio module, extended soft points.
    {"Online237With176Without177",
     {1, 10, "1.20", {176}},
     {{IO, 17, 1, 0}, {IO, 12, 1, 0}, {IO, 18, 1, 0}, {C, 10, 1, 1}, {C, 7, 0, X}, {C, 6, 1, 0}, {C, 11, 1, 1},
      {C, 8, 0, X}, {IO, 10, 1, 0}, {IO, 6, 0, X}, {IO, 11, 1, 0}},
     {}},
    {"Online237WithModules",
     {1, 10, "1.20", {176, 177, 85, 173, 98, 117}},
     {{IO, 17, 1, 1}, {IO, 12, 1, 1}, {IO, 18, 1, 1}, {IO, 10, 1, 1}, {C, 6, 1, 1}},
     {}},
    {"File237Version100BlmAndChartOff",
     {3, 10, "1.00", {43, 88, 89}},
     {{LIST, 1, 1, 1}, {LIST, 2, 1, 0}, {LIST, 3, 1, 0}},
     {}},
    {"File237Version101BlmAndChartOn",
     {3, 10, "1.01", {88, 89}},
     {{LIST, 1, 1, 0}, {LIST, 2, 1, 1}, {LIST, 3, 1, 1}},
     {}},
    {"Online237Version110Zefra", {1, 10, "1.10", {122}}, {{CTL, 5, 1, 1}}, {}},
    {"Online237Version110WithoutZefraPoints", {1, 10, "1.10"}, {{CTL, 5, 1, 0}}, {}},
    {"Online237Version109NoZefra", {1, 10, "1.09", {122}}, {{CTL, 5, 0, X}}, {}},
    // The Marlix 233: I/O setup from version 2.00, online only.
    {"Online233Version200Setup", {1, 8, "2.00"}, {{IO, 13, 1, 1}, {IO, 11, 0, X}}, {}},
    {"File233Version200Setup", {3, 8, "2.00"}, {{IO, 13, 1, 0}}, {}},
    {"Online233Version199NoSetup", {1, 8, "1.99"}, {{IO, 13, 0, X}}, {}},
    {"Online233Modbus",
     {1, 8, "1.20", {53, 54}},
     {{MB, 1, 1, 1}, {MB, 2, 1, 1}, {MB, 3, 0, X}, {MB, 4, 0, X}, {MB, 5, 0, X}, {C, 7, 1, 1}, {C, 6, 0, X},
      {C, 11, 1, 1}},
     {}},
    {"Online523ModbusWithoutPoints",
     {1, 4, "1.10"},
     {{MB, 1, 1, 0}, {MB, 3, 0, X}, {MB, 4, 0, X}, {MB, 5, 0, X}, {C, 7, 1, 1}, {C, 11, 0, X}},
     {}},
    {"File452LcdUserList",
     {3, 2, "1.20", {43}},
     {{C, 7, 0, X}, {C, 6, 0, X}, {C, 8, 1, 1}, {C, 10, 0, X}, {C, 11, 1, 1}, {IO, 11, 1, 0}, {MB, 1, X, 0}},
     {}},
    {"File452WithoutLcdUserList", {3, 2, "1.20"}, {{C, 8, 0, X}}, {}},
    {"File610Lcd", {3, 3, "1.20", {9}}, {{C, 9, 1, 1}, {C, 7, 0, X}}, {}},
    {"Online610McWithoutLcd", {1, 18, "1.10"}, {{C, 9, 1, 0}}, {}},
    {"FileLattor", {3, 12, "1.00", {43}}, {{C, 7, 0, X}, {C, 11, 0, X}, {C, 8, 1, 1}, {IO, 11, 0, X}}, {}},
    // Not a device or configuration file: a report view, a device waiting for its firmware.
    {"Report960",
     {9, 6, "3.30", {3, 6, 16, 0, 17}},
     {{IO, 1, 1, 0}, {CTL, 2, 1, 0}, {CTL, 1, 1, 0}, {C, 3, 0, X}, {C, 5, 1, 0}, {C, 11, 0, X}, {C, 4, 1, 0},
      {IO, 9, 1, 0}},
     {{17, X, 0}, {31, X, 0}}},
    {"Online960InFirmwareUpdate",
     {1, 6, "3.30", {3, 6}, 0, false, true},
     {{IO, 1, 1, 0}, {CTL, 2, 1, 0}, {C, 3, 0, X}, {C, 6, 0, X}, {C, 7, 1, 1}},
     {{17, X, 0}, {31, X, 0}}},
    // A view without a device type: no points, nothing listed.
    {"OnlineWithoutDeviceType", {1, -1, "", {3}}, {{IO, 1, 1, 0}, {C, 7, 1, 1}, {IO, 11, 0, X}}, {{17, X, 0}}},
};

// The fixture supplies the window, the fake view and the comparison, and the parameter supplies
// one row. A new case therefore needs a new row in the table and no new test code.
class ConfigureMenu : public MenuStateTable, public ::testing::WithParamInterface<Case> {};

TEST_P(ConfigureMenu, FollowsThePointsOfTheView) {
  const Case& c = GetParam();
  startWith(c.facts);
  // Messages from starting up or from building the view are dropped here, so the check at the end
  // sees what the pass itself reported.
  messages->clear();
  window->EnableMenuItems();
  expectStates(c.items, c.buttons);
  // The states alone are not enough: a failure inside the pass is reported as a message while the
  // pass carries on, so the menus could look right after an error.
  EXPECT_TRUE(messages->texts().isEmpty()) << messageTexts();
}

// The row name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there and rejects duplicates within a suite, so each row of the table needs its own
// plain name.
INSTANTIATE_TEST_SUITE_P(ByView, ConfigureMenu, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pass-through pass over the same views.
class ConfigurePassThrough : public MenuStateTable, public ::testing::WithParamInterface<Case> {};

// Only the facts of the row are used. The expected items and buttons describe the direct pass, and
// here the two passes are compared with each other, so a new row is covered without any further
// entry.
TEST_P(ConfigurePassThrough, DiffersFromTheDirectPassOnlyInUpdateFirmware) {
  expectPassThroughDiffersOnlyInUpdateFirmware(GetParam().facts);
}

INSTANTIATE_TEST_SUITE_P(ByView, ConfigurePassThrough, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- User Data ------------------------------------------------------------------------

struct UserPoint {
  // This pointer does not own its text, so whatever it points to must outlive the table of cases.
  // String literals do; names that are built at run time need static storage.
  const char* description;
  // Decides whether the point is listed: in the rows below, points with 255 appear in the menu and
  // those with 7 do not.
  qint16 pointTypePointType;
};

struct UserDataCase {
  const char* name;
  // The rows use 1 and 3 for views that list their user points, and 2 for an older file that lists
  // none even though it has one with 255.
  qint16 viewType;
  std::vector<UserPoint> points;
  // The items shown with their captions, in index order; every other item hidden.
  std::vector<std::pair<int, const char*>> shown;
  // Kept apart from the shown items because item 1 can be visible and still disabled, as it is
  // when no point is listed and it shows "UD1". It has no effect when item 1 is hidden.
  bool firstEnabled;
};

// GoogleTest finds this function through the namespace of its argument and uses it to print the
// parameter. Without it, a failing case would be printed as the raw bytes of the struct.
void PrintTo(const UserDataCase& c, std::ostream* os) { *os << c.name; }

std::vector<UserPoint> twentyListed() {
  // The points returned below hold bare pointers into these byte arrays, so the arrays are static
  // and are filled once, before any pointer is taken. With a local vector the pointers would
  // dangle as soon as the function returned.
  static std::vector<QByteArray> names;
  if (names.empty())
    for (int i = 1; i <= 20; ++i) names.push_back("Program " + QByteArray::number(i));
  std::vector<UserPoint> points;
  for (const QByteArray& n : names) points.push_back({n.constData(), 255});
  return points;
}

std::vector<std::pair<int, const char*>> firstEighteen() {
  // Static for the same reason as the names in twentyListed: the table keeps pointers to the text
  // long after this call.
  static std::vector<QByteArray> names;
  if (names.empty())
    for (int i = 1; i <= 18; ++i) names.push_back("Program " + QByteArray::number(i));
  std::vector<std::pair<int, const char*>> shown;
  // Menu items count from 1 and the vector from 0, so item 1 takes names[0], "Program 1", and item
  // 18 takes names[17], "Program 18". The points "Program 19" and "Program 20" have no item to
  // appear in.
  for (int i = 1; i <= 18; ++i) shown.push_back({i, names[static_cast<size_t>(i - 1)].constData()});
  return shown;
}

// A point keeps its position among all the user points, whether or not those before it are listed.
// In the first row "Meter Log" takes position 1 without being listed, so item 1 is hidden and
// "Tank Gauge" appears at item 2, not item 1. In the second row the gap is at item 2.
const UserDataCase kUserData[] = {
    {"FirstSkippedLeavesAHiddenGap", 1, {{"Meter Log", 7}, {"Tank Gauge", 255}, {"Pump Run", 255}},
     {{2, "Tank Gauge"}, {3, "Pump Run"}}, false},
    {"FirstListed", 3, {{"Tank Gauge", 255}, {"Meter Log", 7}, {"Pump Run", 255}},
     {{1, "Tank Gauge"}, {3, "Pump Run"}}, true},
    {"NoneListedKeepsTheFirstItem", 1, {{"Meter Log", 7}}, {{1, "UD1"}}, false},
    {"NoUserPointTypes", 1, {}, {{1, "UD1"}}, false},
    {"EighteenAtMost", 1, twentyListed(), firstEighteen(), true},
    // Only a device or a configuration file of the present kind lists them.
    {"OlderFileListsNone", 2, {{"Tank Gauge", 255}}, {{1, "UD1"}}, false},
};

class UserDataMenu : public MenuStateTable, public ::testing::WithParamInterface<UserDataCase> {};

TEST_P(UserDataMenu, ListsTheUserPointTypesAtTheirPositions) {
  const UserDataCase& c = GetParam();
  // Device type and version are the same for each case, so differences between the cases come from
  // the view type and the points alone.
  startWith({c.viewType, 10, "1.20"});
  auto points = std::make_shared<clsUserDataPoints>();
  // Each point gets a type and a key of its own, counting up from here: the first is 60 with key
  // "K60", the second 61 with "K61".
  qint16 type = 60;
  for (const UserPoint& p : c.points) {
    const std::shared_ptr<clsUserDataPoint> added =
        points->Add(QStringLiteral("K%1").arg(type), type, QString::fromLatin1(p.description), 1);
    // Stops the test before the pointer is used if the point could not be added.
    ASSERT_TRUE(added);
    // The readers of a device or file fill in what the device reports.
    added->Description = QString::fromLatin1(p.description);
    added->PointType = type;
    added->PointTypePointType = p.pointTypePointType;
    ++type;
  }
  // The points must be in the data object before the pass runs, since the pass builds the submenu
  // from them.
  data->setUserDataPoints(points);
  // A caption left from an earlier view is not kept.
  menu(UD).item(1).setCaption(QStringLiteral("Old"));
  messages->clear();
  window->EnableMenuItems();
  for (int i = 1; i <= 18; ++i) {
    const ui::MenuItem& item = menu(UD).item(i);
    // Stays null when the case does not list item i, which means that the item must be hidden. The
    // loop covers items 1 to 18, so an item shown by mistake is found as well as a missing one.
    const char* caption = nullptr;
    for (const auto& [index, text] : c.shown)
      if (index == i) caption = text;
    EXPECT_EQ(item.Visible(), caption != nullptr) << i;
    if (caption) { EXPECT_EQ(item.Caption(), QString::fromLatin1(caption)) << i; }
    // Shown items after the first must be enabled. Item 1 is left to the check after the loop,
    // because it may be visible only as the disabled "UD1" entry.
    if (caption && i > 1) { EXPECT_TRUE(item.Enabled()) << i; }
  }
  if (menu(UD).item(1).Visible()) { EXPECT_EQ(menu(UD).item(1).Enabled(), c.firstEnabled); }
  EXPECT_TRUE(messages->texts().isEmpty()) << messageTexts();
  data->setUserDataPoints(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ByUserPointTypes, UserDataMenu, ::testing::ValuesIn(kUserData),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
