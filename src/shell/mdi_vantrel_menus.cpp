// The main window's menus: the menu bar (File, Edit, View, the device menu,
// Configure, Meter, the two hidden user-display menus, Utilities, Tools,
// Window, Help), the hidden top-level menus that other windows pop up as
// their context menus, the dotted menu paths the items carry as their Tags,
// and the click handler of each menu. Most handlers turn the item's index
// into a screen function for the dispatcher; the others open their window,
// or forward the click to the window that showed the popup.
#include "shell/mdi_vantrel.h"
#include "dictionary/databases.h"
#include "dictionary/device_families.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>

#include "app/clock.h"
#include "app/settings.h"
#include "dictionary/config_data_store.h"
#include "formkit/form_utils.h"
#include "formkit/frm_user_data.h"
#include "directory/frm_kiv_directory.h"
#include "link/link_services.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "shell/frm_about.h"
#include "shell/frm_vantrel_options.h"
#include "shell/main_window_services.h"
#include "shell/menu_support.h"
#include "shell/program_globals.h"
#include "shell/screen_access.h"
#include "shell/shell_services.h"
#include "shell/user_guide_place.h"
#include "shell/tree_window.h"
#include "ui/form.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/mouse_pointer.h"
#include "views/views.h"
#include "shell/registry.h"
#include "link/window_ids.h"
#include "shell/window_ids.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/feature_support.h"

namespace {

// One menu item as data. buildMenus makes the item from it, and the same index later picks the
// table entry or switch case that answers the click. The strings are not owned, so they must live
// as long as the static list in menuDefs.
struct ItemDef {
  // Unique within its menu but not a position: gaps are fine, as in Utilities, which goes 0, 6, 8.
  // Renumbering an item means changing its click handler, its screen table and the menu-state code
  // together.
  int index;
  // An "&" marks the mnemonic letter and "&&" shows a plain ampersand, so "&W&&M Lock/Unlock"
  // reads "W&M Lock/Unlock". A caption of exactly "-" stands for a separator and gets no command.
  const char* caption;
  unsigned state = 0;  // kHidden, kDisabled, kTicked
  const char* shortcut = nullptr;
  const char* submenu = nullptr;  // the menu this item opens
};

// These are bits to be combined: kHidden | kDisabled is 3, and buildMenus tests each bit by
// itself. A state of 0 leaves the item as it was added.
constexpr unsigned kHidden = 1;
constexpr unsigned kDisabled = 2;
constexpr unsigned kTicked = 4;

// The order of these records matters: a menu named in an item's submenu field must stand earlier
// in the list, since buildMenus looks it up with menu(), which throws for a name that is not built
// yet.
struct MenuDef {
  const char* name;
  const char* caption;
  bool onBar;    // a top-level menu of the menu bar
  bool visible;  // shown on the bar (hidden menus are popups or filled at run time)
  std::vector<ItemDef> items;
};

// The View menu's submenus: the logs by where they are read from, and the displays.
void addViewSubmenus(std::vector<MenuDef>& d) {
  // In the log menus 2 is the file entry and 1, where there is one, the device entry. The click
  // handlers compare with these numbers, so a menu without a device entry starts at 2.
  d.push_back({"mnuViewHistory", "", false, true, {{2, "From &File"}, {3, "&Between Dates"}}});
  d.push_back({"mnuViewTransactionHistory", "", false, true, {{2, "From &File"}}});
  d.push_back({"mnuViewAlarms", "", false, true, {{1, "From &Device"}, {2, "From &File"}}});
  d.push_back({"mnuViewEvents", "", false, true, {{1, "From &Device"}, {2, "From &File"}}});
  d.push_back({"mnuViewAuditLog", "", false, true, {{1, "From &Device"}, {2, "From &File"}}});
  {
    MenuDef kivDisplay{"mnuKivDisplay", "", false, true, {{0, "&Administrator"}}};
    // Placeholders that the menu state fills from the device's user displays.
    static const char* kFirst[] = {"Display #1", "Display #2", "Display #3", "Display #4"};
    // The items keep bare char pointers into these arrays, so the list must be static and
    // completely filled before constData() is taken. It is filled once, as menuDefs runs this
    // function once. numbers[0] is "5", so item 7 takes numbers[2], which is "7".
    static std::vector<QByteArray> numbers;
    for (int i = 5; i <= 40; ++i) numbers.push_back(QByteArray::number(i));
    for (int i = 1; i <= 40; ++i)
      kivDisplay.items.push_back({i, i <= 4 ? kFirst[i - 1] : numbers[static_cast<size_t>(i - 5)].constData(), kHidden});
    d.push_back(kivDisplay);
  }
  d.push_back({"mnuViewDisplay",
               "",
               false,
               true,
               {{1, "&New"},
                {2, "Display&1", kHidden | kDisabled},
                {3, "Display&2", kHidden | kDisabled},
                {4, "From &File"},
                {5, "From &Device", 0, nullptr, "mnuKivDisplay"}}});
}

// The Configure menu's submenus.
void addConfigureSubmenus(std::vector<MenuDef>& d) {
  d.push_back({"mnuConfigureIO",
               "",
               false,
               true,
               {{1, "&AI Points"},
                {2, "A&O Points"},
                {3, "D&I Points"},
                {4, "&DO Points"},
                {5, "&PI Points"},
                {6, "&TC Points"},
                {7, "&RTD Points"},
                {8, "&System AI Points"},
                {9, "So&ft Points"},
                {10, "&Extended Soft Points"},
                {11, "&MVS Sensor"},
                {12, "&HART Points"},
                {13, "&Setup"},
                {14, "Advanced Pu&lse Module"},
                {15, "A&CIO Module"},
                {16, "&Virtual DO Points"},
                {17, "IEC62591 Mod&ule"},
                {18, "&Network Radio Module"}}});
  d.push_back({"mnuConfigureControl",
               "",
               false,
               true,
               {{1, "&FST Registers"}, {2, "&PID Loop"}, {3, "&Radio Power Control"}, {4, "&Sampler/Odorizer"}, {5, "&Zefra"}}});
  d.push_back({"mnuConfigureModbus",
               "",
               false,
               true,
               {{1, "&Configuration"}, {2, "&Registers"}, {3, "&History"}, {4, "M&aster Table"}, {5, "Ma&ster Modem"}}});
  d.push_back({"mnuConfigureUserList", "", false, true, {{1, "&Standard"}, {2, "&BLM"}, {3, "&Chart"}}});
  {
    // UD1 starts visible and the other 17 items hidden. The caption strings are static because the
    // items only point at them, and mnuConfigureUserData_Click later uses an item's current
    // caption to look for a display file.
    MenuDef userData{"mnuConfigureUserData", "", false, true, {}};
    static std::vector<QByteArray> captions;
    for (int i = 1; i <= 18; ++i) captions.push_back("UD" + QByteArray::number(i));
    for (int i = 1; i <= 18; ++i)
      userData.items.push_back({i, captions[static_cast<size_t>(i - 1)].constData(), i == 1 ? 0u : kHidden});
    d.push_back(userData);
  }
}

// The Meter menu's submenus of the flagship family, and the keypad editor's screen kinds.
void addMeterSubmenus(std::vector<MenuDef>& d) {
  d.push_back({"mnuMeterSetup960", "", false, true, {{0, "&Station"}, {1, "&Orifice Meter"}, {2, "&Turbine Meter"}}});
  d.push_back({"mnuMeterCalibration960", "", false, true, {{1, "&Orifice Meter"}, {2, "&Turbine Meter"}}});
  d.push_back({"mnuMeterValues960", "", false, true, {{1, "&Orifice Meter"}, {2, "&Turbine Meter"}}});
  d.push_back({"mnuKeypadDisplayPopupAddScreen",
               "",
               false,
               true,
               {{1, "User Scrollable"}, {2, "Events"}, {3, "Alarms"}, {4, "Screen Saver"}, {5, "Calibration"}, {6, "History"}}});
}

// The menu bar's File, Edit and View menus.
void addFileEditViewMenus(std::vector<MenuDef>& d) {
  // EnableFileMenuItems works by these numbers: 12 to 17 are the recent-file entries and 11 is the
  // separator above them. The built captions "&1" to "&6" must stay two characters long, since a
  // longer caption counts as a filled entry.
  d.push_back({"mnuFile",
               "&File",
               true,
               true,
               {{1, "&New", 0, "Ctrl+N"},
                {2, "&Open...", 0, "Ctrl+O"},
                {3, "&Download..."},
                {4, "-"},
                {5, "&Close"},
                {6, "&Save Configuration", 0, "Ctrl+S"},
                {7, "Print Con&figuration"},
                {8, "-"},
                {9, "&Print", 0, "Ctrl+P"},
                {10, "P&rint Setup"},
                {11, "-"},
                {12, "&1"},
                {13, "&2"},
                {14, "&3"},
                {15, "&4"},
                {16, "&5"},
                {17, "&6"},
                {18, "-"},
                {19, "E&xit"}}});
  d.push_back({"mnuEdit",
               "&Edit",
               true,
               true,
               {{1, "&Undo", 0, "Ctrl+Z"}, {2, "-"}, {3, "Cu&t", 0, "Ctrl+X"}, {4, "&Copy", 0, "Ctrl+C"}, {5, "&Paste", 0, "Ctrl+V"}}});
  d.push_back({"mnuView",
               "&View",
               true,
               true,
               {{1, "&Directory"},
                {2, "EFM &Report"},
                {3, "&Calibration Report"},
                {4, "&History", 0, nullptr, "mnuViewHistory"},
                {5, "Transaction Hi&story", 0, nullptr, "mnuViewTransactionHistory"},
                {6, "&Alarms", 0, nullptr, "mnuViewAlarms"},
                {7, "&Events", 0, nullptr, "mnuViewEvents"},
                {8, "Audit &Log", 0, nullptr, "mnuViewAuditLog"},
                {9, "Dis&play", 0, nullptr, "mnuViewDisplay"},
                {10, "&I/O Monitor"},
                {11, "-"},
                {12, "&Toolbar", kTicked},
                {13, "-", kHidden},
                {14, "Re&fresh User Program Tree", kHidden, "F5"}}});
}

// The device menu, Configure and Meter, and the two hidden user-display menus.
void addDeviceMenus(std::vector<MenuDef>& d) {
  // Item 2 serves both ways: mnuKiv_Click reads its caption and disconnects when the upper-cased
  // text contains "DIS", otherwise it connects. A changed caption therefore changes what the click
  // does.
  d.push_back({"mnuKiv",
               "&KIV",
               true,
               true,
               {{1, "&Direct Connect"},
                {2, "&Connect"},
                {3, "-"},
                {4, "C&ollect Data"},
                {5, "C&lock"},
                {6, "&Security"},
                {7, "Comm &Ports"},
                {8, "&Memory"},
                {9, "&Information"},
                {10, "&Flags"}}});
  // MODBUS and the LCD user list each occur twice, as a plain item that opens one screen (6 and 8)
  // and as a submenu (7 and 10). Items 6 and 8 lead to screens 38 and 37, the same as the first
  // entry of the matching submenu.
  d.push_back({"mnuConfigure",
               "&Configure",
               true,
               true,
               {{1, "&I/O", 0, nullptr, "mnuConfigureIO"},
                {2, "Co&ntrol", 0, nullptr, "mnuConfigureControl"},
                {3, "History S&egments"},
                {4, "&History Points"},
                {5, "&Opcode Table"},
                {6, "&MODBUS"},
                {7, "&MODBUS", 0, nullptr, "mnuConfigureModbus"},
                {8, "LCD &User List"},
                {9, "&LCD"},
                {10, "&LCD User List", 0, nullptr, "mnuConfigureUserList"},
                {11, "User &Data", 0, nullptr, "mnuConfigureUserData"},
                {12, "Data Lo&gger"},
                {13, "Net&work Interface", kHidden | kDisabled},
                {14, "&Transaction History", kHidden | kDisabled}}});
  // Setup, Calibration and Values come in pairs: 0, 3 and 5 open a submenu, while 1, 4 and 6 go
  // straight to a screen through kMeterSF.
  d.push_back({"mnuMeter",
               "&Meter",
               true,
               true,
               {{0, "&Setup", 0, nullptr, "mnuMeterSetup960"},
                {1, "&Setup"},
                {2, "-"},
                {3, "&Calibration", 0, nullptr, "mnuMeterCalibration960"},
                {4, "&Calibration"},
                // Hidden until a device shows it: with no view the single Values item stands.
                {5, "&Values", kHidden, nullptr, "mnuMeterValues960"},
                {6, "&Values"},
                {7, "&Plate Change"},
                {8, "&History"}}});
  // name + 3 skips "mnu" and gives the captions "M1" and "M2". Both menus have a place on the bar
  // but are not shown yet. Their items start disabled and, like those of mnuKivDisplay, open the
  // display whose number is in their Tag.
  for (const char* name : {"mnuM1", "mnuM2"}) {
    MenuDef m{name, name + 3, true, false, {}};
    static std::vector<QByteArray> captions;
    // The loop body runs twice, and this test keeps the second pass from appending S1 to S12
    // again. Both menus point at the same caption strings.
    if (captions.empty())
      for (int i = 1; i <= 12; ++i) captions.push_back("S" + QByteArray::number(i));
    for (int i = 1; i <= 12; ++i) m.items.push_back({i, captions[static_cast<size_t>(i - 1)].constData(), kDisabled});
    d.push_back(m);
  }
}

// Utilities, Tools, Window and Help.
void addUtilityMenus(std::vector<MenuDef>& d) {
  // Indexes 0, 6, 13, 14 and 17 are answered by the switch in mnuUtilities_Click and the others by
  // kUtilitiesSF. An index placed in both would open two screens for one click.
  d.push_back({"mnuUtilities",
               "&Utilities",
               true,
               true,
               {{0, "Update &Firmware"},
                {6, "&User Program Administrator"},
                {8, "&AI Calibration Values"},
                {9, "&RTD Calibration Values"},
                {10, "&MVS Calibration Values"},
                {11, "FST &Editor"},
                {12, "&Keypad Display Editor"},
                {13, "Cus&tom Display Editor"},
                {14, "Custom EFM Report Ed&itor"},
                {15, "Read File From &Device"},
                {16, "&W&&M Lock/Unlock"},
                {17, "C&ommunications Monitor"}}});
  d.push_back({"mnuTools", "&Tools", true, true, {{1, "&Customize", kDisabled}, {2, "-"}, {3, "&Options"}}});
  d.push_back({"mnuWindow", "&Window", true, true, {{1, "&Cascade"}, {2, "&Tile"}}});
  d.push_back({"mnuHelp", "&Help", true, true, {{1, "&Help Topics"}, {2, "-"}, {3, "&About VANTREL 960"}}});
}

// The popups of the directory, the communications monitor, the grids and the display editors.
void addDirectoryAndEditorPopups(std::vector<MenuDef>& d) {
  d.push_back({"mnuCommDirGroup",
               "CommDirGroup",
               false,
               false,
               {{1, "Add a Device"}, {2, "Add a Group"}, {3, "Delete Group"}, {4, "Delete All Devices"}, {5, "Rename"}}});
  d.push_back({"mnuCommDirKiv",
               "CommDirKiv",
               false,
               false,
               {{1, "Properties"}, {2, "Connect"}, {3, "Disconnect"}, {4, "-"}, {5, "Rename"}, {6, "Delete Device"}}});
  d.push_back({"mnuDebugComm",
               "DebugComm",
               false,
               false,
               {{1, "&Copy"}, {2, "Clear &All"}, {3, "&Unselect"}, {4, "-"}, {5, "&Export ..."}}});
  d.push_back({"mnuGridPopup", "GridPopupMenu", false, false, {{1, "&Copy"}, {2, "Select &All"}}});
  d.push_back({"mnuDisplayPopup",
               "DisplayPopupMenu",
               false,
               false,
               {{1, "Add TabControl"}, {2, "Add Frame"},     {3, "Add Label"},   {4, "Add Text Box"},
                {5, "Add Option Button"}, {6, "Add Check Box"}, {7, "Add Combo Box"}, {8, "Add Line"},
                {9, "Add Rectangle"}, {10, "Add Oval"},     {11, "Add Image"},  {12, "Add Chart"},
                {13, "Add Button"},   {14, "-"},            {15, "Cut"},        {16, "Copy"},
                {17, "Paste"},        {18, "-"},            {19, "Delete"},     {20, "-"},
                {21, "Hide Toolbar"}, {22, "Hide Properties"}}});
  // Item 2 opens a submenu that addMeterSubmenus puts into the list, so that function has to run
  // before this one.
  d.push_back({"mnuKeypadDisplayPopup",
               "KeypadDisplayPopupMenu",
               false,
               false,
               {{1, "Add Menu"},
                {2, "Add Screen", 0, nullptr, "mnuKeypadDisplayPopupAddScreen"},
                {3, "-"},
                {4, "Move Up"},
                {5, "Move Down"},
                {6, "-"},
                {7, "Cut"},
                {8, "Copy"},
                {9, "Paste", kDisabled},
                {10, "-"},
                {11, "Delete"},
                {12, "Rename"}}});
}

// The popups of the configuration tree's offline modules and of the network design.
void addTreeAndNetworkPopups(std::vector<MenuDef>& d) {
  // The indexes are the keys of kOfflineModules. The separators at 5 and 11 and the hidden item 14
  // have no module there, and a click without a module opens nothing.
  d.push_back({"mnuOfflinePopup",
               "OfflinePopup",
               false,
               false,
               {{1, "Add RS232 Comm Module"},
                {2, "Add RS485 Comm Module"},
                {3, "Add Modem Module"},
                {4, "Add Enhanced Comm Module"},
                {5, "-"},
                {6, "Add 3 Point RTD Module"},
                {7, "Add 6 Point AO/DO Module"},
                {8, "Add 6 Point DO Relay Module"},
                {9, "Add 6 Point I/O Module"},
                {10, "Add 8 Point AI/DI Module"},
                {11, "-"},
                {12, "Add HART Module"},
                {13, "Add MVS Interface Module"},
                {14, "Add Application Module", kHidden}}});
  d.push_back({"mnuOfflinePopup960",
               "OfflinePopup960",
               false,
               false,
               {{1, "Add RS232 Comm Module"},
                {2, "Add RS485 Comm Module"},
                {3, "Add Dialup Modem"},
                {4, "Add Network Radio Module"},
                {5, "-"},
                {6, "Add AC/IO Module"},
                {7, "Add Advanced Pulse Module"},
                {8, "Add AI Module"},
                {9, "Add AO Module"},
                {10, "Add DI Module"},
                {11, "Add DO Relay Module"},
                {12, "Add DO Relay 6 Point"},
                {13, "Add DO Solid State Module"},
                {14, "Add HART Module"},
                {15, "Add HART 2 Module"},
                {16, "Add MVS I/O"},
                {17, "Add MVS Interface Module"},
                {18, "Add PI Module"},
                {19, "Add Pulse Input 4 Point", kHidden},
                {20, "Add RTD Module"},
                {21, "Add RTD 3 Point Module"},
                {22, "Add Thermocouple Module"},
                {23, "Add Thermocouple 4 Point Module"}}});
  d.push_back({"mnuPopupMenuEthProp", "PopupMenuEthProp", false, false, {{1, "Internet Properties"}}});
  d.push_back({"mnuPopupMenuRtuNetPic",
               "PopupMenuRtuNetPic",
               false,
               false,
               {{1, "Remove Device From Design"}, {2, "Identify Device"}, {3, "Connect To Device"}}});
  d.push_back({"mnuPopupMenuRtuNetTree",
               "PopupMenuRtuNetTree",
               false,
               false,
               {{1, "Remove Device from Design"},
                {2, "Remove Export from Design"},
                {3, "Remove Import from Design"},
                {4, "-"},
                {5, "Refresh Device Tree"},
                {6, "Refresh Tags"},
                {7, "-"},
                {8, "Download Network Configuration"},
                {9, "Download Device Configuration"}}});
}

// Submenus first: an item that opens a submenu needs it built already.
const std::vector<MenuDef>& menuDefs() {
  // The list is built on first use and kept until the program ends, so each add function runs once
  // and the pointers in the records stay valid. buildMenus goes through it first to build the
  // menus and again to attach the commands.
  static const std::vector<MenuDef> defs = [] {
    std::vector<MenuDef> d;
    addViewSubmenus(d);
    addConfigureSubmenus(d);
    addMeterSubmenus(d);
    addFileEditViewMenus(d);
    addDeviceMenus(d);
    addUtilityMenus(d);
    addDirectoryAndEditorPopups(d);
    addTreeAndNetworkPopups(d);
    return d;
  }();
  return defs;
}

// The menus whose items carry their dotted path, with the path's prefix, in the order they are named.
struct PathPrefix {
  const char* menu;
  const char* prefix;
};
// mnuKivDisplay, mnuM1 and mnuM2 must stay out of this table: their Tags hold a user display
// number, which a path would overwrite. The prefix need not match the caption on the bar, as
// "Device." for mnuKiv shows.
constexpr PathPrefix kPathPrefixes[] = {
    {"mnuFile", "File."},
    {"mnuView", "View."},
    {"mnuKiv", "Device."},
    {"mnuConfigure", "Configure."},
    {"mnuConfigureControl", "Configure.Control."},
    {"mnuConfigureIO", "Configure.I/O."},
    {"mnuConfigureModbus", "Configure.Modbus."},
    {"mnuMeter", "Meter."},
    {"mnuMeterCalibration960", "Meter.Calibration."},
    {"mnuMeterSetup960", "Meter.Setup."},
    {"mnuMeterValues960", "Meter.Values."},
    {"mnuUtilities", "Utilities."},
};

// The screen-function tables of the dispatching menus: item index to screen function.
const std::map<int, int> kConfigureSF{{3, 33}, {4, 11}, {5, 16}, {6, 38}, {8, 37}, {9, 64}, {14, 79}};
const std::map<int, int> kConfigureIOSF{{1, 1},   {2, 2},   {3, 7},   {4, 8},   {5, 19},  {6, 31},
                                        {7, 35},  {8, 32},  {9, 25},  {10, 74}, {11, 14}, {12, 63},
                                        {13, 62}, {14, 66}, {15, 67}, {16, 73}, {17, 77}, {18, 78}};
const std::map<int, int> kConfigureControlSF{{1, 9}, {2, 17}, {3, 20}, {4, 36}, {5, 45}};
const std::map<int, int> kConfigureModbusSF{{1, 38}, {2, 39}, {3, 46}, {4, 50}, {5, 51}};
const std::map<int, int> kConfigureUserListSF{{1, 37}, {2, 70}, {3, 71}};
const std::map<int, int> kMeterSF{{1, 13}, {4, 12}, {6, 52}, {7, 18}, {8, 55}};
const std::map<int, int> kMeterSetupSF{{0, 28}, {1, 29}, {2, 30}};
const std::map<int, int> kMeterCalibrationSF{{1, 41}, {2, 42}};
const std::map<int, int> kMeterValuesSF{{1, 43}, {2, 44}};
// Items 1, 2 and 4 are handled in mnuKiv_Click before this table is asked, and 3 is a separator.
const std::map<int, int> kDeviceSF{{5, 21}, {6, 34}, {7, 4}, {8, 60}, {9, 24}, {10, 23}};
const std::map<int, int> kUtilitiesSF{{8, 3}, {9, 47}, {10, 15}, {11, 40}, {12, 64}, {15, 72}, {16, 75}};

// The module each item of the module popups adds.
const std::map<int, int> kOfflineModules{{1, 40}, {2, 41}, {3, 42},  {4, 45},  {6, 28},  {7, 31},
                                         {8, 30}, {9, 25}, {10, 29}, {12, 33}, {13, 26}};
const std::map<int, int> kOffline960Modules{{1, 95},   {2, 95},   {3, 95},   {4, 173},  {6, 140},  {7, 141},
                                            {8, 103},  {9, 104},  {10, 101}, {11, 102}, {12, 102}, {13, 102},
                                            {14, 85},  {15, 85},  {16, 108}, {17, 108}, {18, 105}, {19, 105},
                                            {20, 106}, {21, 106}, {22, 107}, {23, 107}};

// The result may be null, so handlers test it or pass it on as a window's view. The shared pointer
// keeps the view alive while a handler works with it.
std::shared_ptr<clsView> currentView() { return gViews().ActiveView(); }

qint16 activeKivType() {
  const std::shared_ptr<clsView> v = currentView();
  return v ? v->KivType() : qint16(0);
}

// A user display number kept in an item's Tag; 0 for an empty Tag.
qint16 displayNumberOf(const ui::MenuItem& item) {
  // The empty Tag is caught before the conversion. Callers take 0 to mean an item with no display,
  // so such an item opens nothing.
  if (item.Tag().trimmed().isEmpty()) return 0;
  return rt::cInt(item.Tag());
}

}  // namespace

// --- building -----------------------------------------------------------------------------

ui::Menu& mdiVantrel::addMenu(const QString& name, const QString& caption, bool onBar, bool visible) {
  // The reference taken here stays good after the pointer moves into menus_, because moving a
  // unique_ptr does not move the menu it owns. A second menu under the same name would replace and
  // destroy the first.
  auto menu = std::make_unique<ui::Menu>(name, caption);
  ui::Menu& m = *menu;
  menus_[name] = std::move(menu);
  // Other menus are only stored, to be opened as a submenu or popup. A bar menu that is not
  // visible still takes its place on the bar, so showing its action later puts it at that spot,
  // and menuBarOrder_ lists it as well.
  if (onBar) {
    menuBar()->addMenu(m.qmenu());
    m.qmenu()->menuAction()->setVisible(visible);
    m.qmenu()->menuAction()->setProperty(MenuSupport::kBuiltCaption, caption);
    menuBarOrder_ << name;
  }
  return m;
}

QStringList mdiVantrel::menuNames() const {
  QStringList names;
  for (const auto& [name, m] : menus_) names << name;
  return names;
}

std::optional<CommandId> mdiVantrel::menuItemCommand(const QString& menuName, int index) const {
  // buildMenus enters no command for a separator or for an item that opens a submenu, so the
  // result is empty for those, as it is for an unknown menu or index.
  const CommandId id = cmd::menuItem(menuName, index);
  if (commandItems_.find(id) == commandItems_.end()) return std::nullopt;
  return id;
}

void mdiVantrel::setCommandVisible(const CommandId& id, bool visible) {
  // An id may stand for a command or for a separator, which are kept in two maps, so both are
  // tried. An id found in neither is ignored without an error.
  auto it = commandItems_.find(id);
  if (it != commandItems_.end() && it->second) it->second->setVisible(visible);
  auto separator = separatorItems_.find(id);
  if (separator != separatorItems_.end() && separator->second) separator->second->setVisible(visible);
}

void mdiVantrel::setCommandEnabled(const CommandId& id, bool enabled) {
  // A toolbar button by its command id ("toolbar.3").
  static const QString kButton = cmd::toolbarButton(0).name().chopped(1);
  // kButton is the id of button 0 without its last digit, so the text after it is the button's
  // number. An id with this prefix ends here even if the number is invalid, and the check for 1 to
  // Count keeps Buttons from being asked for a missing button.
  if (id.name().startsWith(kButton)) {
    bool ok = false;
    const int index = id.name().mid(kButton.size()).toInt(&ok);
    if (ok && index >= 1 && index <= Toolbar().Count()) Toolbar().Buttons(index).setEnabled(enabled);
    return;
  }
  auto it = commandItems_.find(id);
  if (it != commandItems_.end() && it->second) it->second->setEnabled(enabled);
}

ui::Menu& mdiVantrel::menu(const QString& name) const {
  // The top item of a menu ("mnuKiv_") names the menu too.
  QString key = name;
  if (key.endsWith(QLatin1Char('_'))) key.chop(1);
  auto it = menus_.find(key);
  // An unknown name is an error and not an empty result, so callers use the reference without a
  // test. The message shows the name as it was given, before any underscore was dropped.
  if (it == menus_.end()) throw rt::Error(rt::kObjectDoesNotSupport, QStringLiteral("No menu %1").arg(name));
  return *it->second;
}

void mdiVantrel::buildMenus() {
  for (const MenuDef& def : menuDefs()) {
    ui::Menu& m = addMenu(QString::fromLatin1(def.name), QString::fromLatin1(def.caption), def.onBar, def.visible);
    for (const ItemDef& d : def.items) {
      ui::MenuItem& item = d.submenu ? m.addSubmenu(d.index, QString::fromLatin1(d.caption),
                                                    menu(QString::fromLatin1(d.submenu)))
                                     : m.addItem(d.index, QString::fromLatin1(d.caption));
      item.action()->setProperty(MenuSupport::kBuiltCaption, item.Caption());
      if (d.state & kHidden) item.setVisible(false);
      if (d.state & kDisabled) item.setEnabled(false);
      if (d.state & kTicked) item.setChecked(true);
      if (d.shortcut) item.action()->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
    }
  }
  // Shortcuts work while the menus are closed: the window holds the actions too.
  for (const auto& [name, m] : menus_)
    for (ui::MenuItem* item : m->Items())
      if (!item->action()->shortcut().isEmpty()) addAction(item->action());

  struct Handler {
    const char* menu;
    void (mdiVantrel::*click)(int);
  };
  // A menu added to menuDefs needs a row here too: without one its items get no command and its
  // clicks reach no handler. The handlers share one signature, which lets a single member pointer
  // type hold them.
  static constexpr Handler kHandlers[] = {
      {"mnuFile", &mdiVantrel::mnuFile_Click},
      {"mnuEdit", &mdiVantrel::mnuEdit_Click},
      {"mnuView", &mdiVantrel::mnuView_Click},
      {"mnuViewHistory", &mdiVantrel::mnuViewHistory_Click},
      {"mnuViewTransactionHistory", &mdiVantrel::mnuViewTransactionHistory_Click},
      {"mnuViewAlarms", &mdiVantrel::mnuViewAlarms_Click},
      {"mnuViewEvents", &mdiVantrel::mnuViewEvents_Click},
      {"mnuViewAuditLog", &mdiVantrel::mnuViewAuditLog_Click},
      {"mnuViewDisplay", &mdiVantrel::mnuViewDisplay_Click},
      {"mnuKivDisplay", &mdiVantrel::mnuKivDisplay_Click},
      {"mnuKiv", &mdiVantrel::mnuKiv_Click},
      {"mnuConfigure", &mdiVantrel::mnuConfigure_Click},
      {"mnuConfigureIO", &mdiVantrel::mnuConfigureIO_Click},
      {"mnuConfigureControl", &mdiVantrel::mnuConfigureControl_Click},
      {"mnuConfigureModbus", &mdiVantrel::mnuConfigureModbus_Click},
      {"mnuConfigureUserList", &mdiVantrel::mnuConfigureUserList_Click},
      {"mnuConfigureUserData", &mdiVantrel::mnuConfigureUserData_Click},
      {"mnuMeter", &mdiVantrel::mnuMeter_Click},
      {"mnuMeterSetup960", &mdiVantrel::mnuMeterSetup960_Click},
      {"mnuMeterCalibration960", &mdiVantrel::mnuMeterCalibration960_Click},
      {"mnuMeterValues960", &mdiVantrel::mnuMeterValues960_Click},
      {"mnuM1", &mdiVantrel::mnuM1_Click},
      {"mnuM2", &mdiVantrel::mnuM2_Click},
      {"mnuUtilities", &mdiVantrel::mnuUtilities_Click},
      {"mnuTools", &mdiVantrel::mnuTools_Click},
      {"mnuWindow", &mdiVantrel::mnuWindow_Click},
      {"mnuHelp", &mdiVantrel::mnuHelp_Click},
      {"mnuCommDirGroup", &mdiVantrel::mnuCommDirGroup_Click},
      {"mnuCommDirKiv", &mdiVantrel::mnuCommDirKiv_Click},
      {"mnuDebugComm", &mdiVantrel::mnuDebugComm_Click},
      {"mnuGridPopup", &mdiVantrel::mnuGridPopup_Click},
      {"mnuDisplayPopup", &mdiVantrel::mnuDisplayPopup_Click},
      {"mnuKeypadDisplayPopup", &mdiVantrel::mnuKeypadDisplayPopup_Click},
      {"mnuKeypadDisplayPopupAddScreen", &mdiVantrel::mnuKeypadDisplayPopupAddScreen_Click},
      {"mnuOfflinePopup", &mdiVantrel::mnuOfflinePopup_Click},
      {"mnuOfflinePopup960", &mdiVantrel::mnuOfflinePopup960_Click},
      {"mnuPopupMenuEthProp", &mdiVantrel::mnuPopupMenuEthProp_Click},
      {"mnuPopupMenuRtuNetPic", &mdiVantrel::mnuPopupMenuRtuNetPic_Click},
      {"mnuPopupMenuRtuNetTree", &mdiVantrel::mnuPopupMenuRtuNetTree_Click},
  };
  // Every item reaches its command through its id; the shell's command for an
  // item is the menu's own handler, until a feature registers its own.
  for (const Handler& h : kHandlers) {
    auto click = h.click;
    const QString name = QString::fromLatin1(h.menu);
    for (const MenuDef& def : menuDefs()) {
      if (name != QLatin1String(def.name)) continue;
      for (const ItemDef& d : def.items) {
        // Choosing such an item opens its submenu, whose own items carry the commands, so it gets
        // no id of its own.
        if (d.submenu) continue;
        const int index = d.index;
        // The separator is filed by id so that setCommandVisible can reach it, but no command is
        // registered for it.
        if (qstrcmp(d.caption, "-") == 0) {
          // A separator that comes and goes with the items around it.
          separatorItems_[cmd::menuItem(name, index)] = menu(name).findItem(index);
          continue;
        }
        const CommandId id = cmd::menuItem(name, index);
        // click and index are captured by value because the command runs long after this loop's
        // variables are gone. It also captures this, so it must not be run once the window is
        // destroyed.
        registry_.addCommand(id, [this, click, index] { (this->*click)(index); });
        commandItems_[id] = menu(name).findItem(index);
      }
    }
    // A click asks the registry first, so a command registered by a feature takes effect in place
    // of the menu's handler. The handler is called directly only when runCommand returns false;
    // otherwise one click could be answered twice.
    menu(name).Click = [this, click, name](int Index) {
      // Items the menus add while they run (recent files, the window list) have no command.
      if (!registry_.runCommand(cmd::menuItem(name, Index))) (this->*click)(Index);
    };
  }

  // The window list: the open child windows below the Window menu's items.
  ui::listOpenWindows(menu(QStringLiteral("mnuWindow")).qmenu(), mdiArea_);

  // The command only starts the timer. The reload itself runs from the timer's event about a
  // second later, outside the call that asked for it.
  tmrReloadRtuNetworkForm.setInterval(1000);
  tmrReloadRtuNetworkForm.onTimeout = [this] { tmrReloadRtuNetworkForm_Timer(); };
  registry_.addCommand(cmd::reloadRtuNetworkForm(), [this] { tmrReloadRtuNetworkForm.start(); });
}

void mdiVantrel::BuildMenuPathNames() {
  for (const PathPrefix& p : kPathPrefixes)
    for (ui::MenuItem* item : menu(QString::fromLatin1(p.menu)).Items())
      item->setTag(QString::fromLatin1(p.prefix) + MenuSupport::RemoveAmpersand(item->Caption()));
}

bool mdiVantrel::buildMenuPathName(const QString& menuName, ui::MenuItem& item) {
  // The name is compared exactly, without the underscore rule of menu(). A result of false means
  // that the menu carries no paths, and the item's Tag is then left alone.
  for (const PathPrefix& p : kPathPrefixes)
    if (menuName == QLatin1String(p.menu)) {
      item.setTag(QString::fromLatin1(p.prefix) + MenuSupport::RemoveAmpersand(item.Caption()));
      return true;
    }
  return false;
}

// --- common steps -------------------------------------------------------------------------

void mdiVantrel::dispatchMenu(const QString& menuName, int Index, const std::map<int, int>& table, bool writesTag) {
  // The tag is set before the screen opens, so it is in place for code that runs during
  // ShowTheForm. An index with no item stores an empty tag, which keeps the path of an earlier
  // click from lingering.
  if (writesTag) {
    ui::MenuItem* item = menu(menuName).findItem(Index);
    app::session().setMenuTag(item ? item->Tag() : QString());
  }
  // An index that is not in the table opens nothing and raises no error, so a handler can pass an
  // empty table to record the tag alone. With kConfigureSF, item 4 becomes ShowTheForm(11, 1, 0,
  // false).
  auto it = table.find(Index);
  if (it != table.end()) ShowTheForm(static_cast<qint16>(it->second), 1, 0, false);
}

void mdiVantrel::openWindow(ui::WindowId window, const QString& member, const QVariantList& args, bool withView,
                            bool readOnly) {
  // The window is asked for by id, member name and arguments, so this code does not need the
  // window's class. With withView false the request has no view even if one is active, as for the
  // reports read from a file.
  WindowOpenRequest request;
  request.view = withView ? currentView() : nullptr;
  request.readOnly = readOnly;
  request.member = member;
  request.args = args;
  registry_.openWindow(window, request);
}

void mdiVantrel::displayEventsFromKiv(const std::shared_ptr<clsView>& view, bool bWeightsAndMeasures,
                                      bool bMeasurementCanada) {
  // The events window on the view's device: its audit log, and while a full
  // audit log is to be downloaded, saved and the window closed.
  WindowOpenRequest request;
  request.view = view;
  request.member = QStringLiteral("DisplayEventsFromKiv");
  // The order counts: weights and measures first, Measurement Canada second. The plain event log
  // passes false for both, and the audit log sets exactly one.
  request.args = {bWeightsAndMeasures, bMeasurementCanada};
  registry_.openWindow(win::frmEvents, request);
}

void mdiVantrel::bringToFront(const QString& formName) {
  QWidget* w = ui::loadedForm(formName);
  if (!w) return;
  // The form may be the MDI child itself or the widget inside it, so both are compared. A form
  // found in no child is treated as a window of its own and is shown, raised and activated below.
  for (QMdiSubWindow* sub : mdiArea_->subWindowList())
    if (sub == w || sub->widget() == w) {
      sub->show();
      mdiArea_->setActiveSubWindow(sub);
      return;
    }
  w->show();
  w->raise();
  w->activateWindow();
}

void mdiVantrel::openReadFrom(const QString& kind, const QString& type) {
  // kind goes to the file picker and type to ShowSelectedFile. With an empty file name nothing is
  // opened.
  const QString f = SelectFileToOpen(QStringLiteral("Open"), kind);
  if (f.isEmpty()) return;
  ShowSelectedFile(f, type);
}

void mdiVantrel::closeOnlineTreeWindow() {
  // The first loaded tree window whose caption names it ON LINE (or OFF-LINE); closing it is the disconnect.
  for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) {
    ShellTreeWindow* tree = treeWindowOf(*v);
    if (tree && tree->loaded() && namesOnlineView(tree->Caption())) {
      // Returning right after the close matters in two ways: at most one tree window is closed,
      // and the loop does not go on over a list of views that the close may have changed.
      shellServices().closeTreeWindow(v);
      return;
    }
  }
}

// --- File, Edit, Help ---------------------------------------------------------------------

void mdiVantrel::mnuEdit_Click(int) {}

bool mdiVantrel::ShowHelpDocument(const QString& topic) {
  // The help file is named with the page it opens at ("Vantrel960.chm::\\context.txt"):
  // the document is the part before "::".
  const QString h = gHelpFile();
  const qsizetype at = h.indexOf(QLatin1String("::"));
  // A name with no "::" is taken whole as the document. The file is checked before it is handed to
  // the desktop, so a missing one gives false and the caller can turn to other help.
  const QString document = at >= 0 ? h.left(at) : h;
  if (document.isEmpty() || !QFileInfo::exists(document)) return false;
  QUrl url = QUrl::fromLocalFile(document);
  // A page of the document is the place in it that the viewer opens at.
  if (!topic.isEmpty()) url.setFragment(topic);
  // True means that the desktop accepted the request, not that a viewer has shown the page.
  return QDesktopServices::openUrl(url);
}

void mdiVantrel::mnuHelp_Click(int Index) {
  if (Index == 1) {
    // A help file name with "::" whose document exists goes to the registry's help. If the
    // document is missing, the user guide is tried and then a message box says where to find it. A
    // name without "::" sends F1 to the focused widget, or to the active window if no widget has
    // the focus.
    if (gHelpFile().contains(QLatin1String("::"))) {
      const QString h = gHelpFile();
      const QString document = h.left(h.indexOf(QLatin1String("::")));
      if (!document.isEmpty() && QFileInfo::exists(document)) {
        registry_.showHelp(QString());
        return;
      }
      // No help file ships with the program: the user guide is its help,
      // opened where the install put it, else named.
      const QString guide = userguide::installedPath();
      if (!guide.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(guide))) return;
      QString where = QStringLiteral("The user guide is docs/user-guide.md of the program's source; its manual "
                                     "page is \"man vantrel\".");
      if (!guide.isEmpty())
        where = QStringLiteral("The user guide could not be opened: it is ") + QDir::toNativeSeparators(guide) +
                QLatin1Char('.');
      ui::msgBox(QStringLiteral("No help file is installed with this program.") + rt::kCrLf + rt::kCrLf + where,
                 ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Help Topics"));
    } else if (QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow()) {
      // The active window shows its own help.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      // sendEvent delivers the key before it returns, so the event can live on the stack.
      QCoreApplication::sendEvent(target, &press);
    }
  } else if (Index == 3) {
    (new frmAbout)->Show(true);
  }
}

// --- View ---------------------------------------------------------------------------------

void mdiVantrel::mnuView_Click(int Index) {
  // With an empty table this call only records the tag; the switch below does the work. Items 4 to
  // 9 have no case because they open submenus.
  dispatchMenu(QStringLiteral("mnuView"), Index, {}, true);
  switch (Index) {
    case 1: showDirectory(); break;
    case 2: {
      if (IsFormLoaded(win::frmEfmReport_960.toString())) {
        bringToFront(win::frmEfmReport_960.toString());
        break;
      }
      ui::WaitPointer wait;
      app::doEvents();
      const QString f = SelectFileToOpen(QStringLiteral("Open"), QStringLiteral("EFMDATA"));
      if (!f.isEmpty()) openWindow(win::frmEfmReport_960, QStringLiteral("ShowTheForm"), {f}, false);
      break;
    }
    case 3: {
      const QString f = SelectFileToOpen(QStringLiteral("Open"), QStringLiteral("CALDATA"));
      if (!f.isEmpty())
        openWindow(win::frmCalibrationReport_960, QStringLiteral("ShowTheForm"), {f}, false);
      break;
    }
    case 10:
      // The monitor is reached through a selection window, so that window opens when the monitor
      // is not loaded yet.
      if (IsFormLoaded(win::frmIoMonitor.toString()))
        bringToFront(win::frmIoMonitor.toString());
      else
        openWindow(win::frmIoMonitorSelect, QStringLiteral("ShowTheForm"));
      break;
    case 12: {
      ui::MenuItem& item = menu(QStringLiteral("mnuView")).item(12);
      item.setChecked(!item.Checked());
      toolbar_->setVisible(item.Checked());
      break;
    }
    case 14: openWindow(win::frmConfigTree, QStringLiteral("RefreshUserProgramTree")); break;
    default: break;
  }
}

void mdiVantrel::mnuViewHistory_Click(int Index) {
  if (Index == 2) {
    const QString f = SelectFileToOpen(QStringLiteral("Open"), QStringLiteral("History"));
    if (f.isEmpty()) return;
    // The name decides the window: one with ".dat" in it, in upper or lower case, such as LOG.DAT,
    // goes to the data logger, and any other goes to ShowSelectedFile.
    if (f.contains(QLatin1String(".dat"), Qt::CaseInsensitive))
      openWindow(win::frmDataLogger, QStringLiteral("ViewDataFromFile"), {f});
    else
      ShowSelectedFile(f, QStringLiteral("History"));
  } else if (Index == 3) {
    NotImplementedYetScreen().ShowTheForm(1, 1, std::nullopt);
  }
}

void mdiVantrel::mnuViewTransactionHistory_Click(int Index) {
  if (Index == 2) openReadFrom(QStringLiteral("TRANS_HISTORY"), QStringLiteral("TRANS_HISTORY"));
}

void mdiVantrel::mnuViewAlarms_Click(int Index) {
  if (Index == 1) openWindow(win::frmAlarms, QStringLiteral("DisplayAlarmsFromKiv"));
  if (Index == 2) openReadFrom(QStringLiteral("Alarms"), QStringLiteral("Alarms"));
}

void mdiVantrel::mnuViewEvents_Click(int Index) {
  if (Index == 1) displayEventsFromKiv(currentView(), false, false);
  if (Index == 2) openReadFrom(QStringLiteral("Events"), QStringLiteral("Events"));
}

void mdiVantrel::mnuViewAuditLog_Click(int Index) {
  const std::shared_ptr<clsView> v = currentView();
  if (!v) return;
  const qint16 t = v->KivType();
  // This test comes first and settles the matter for these types: they offer an audit log only if
  // the configuration data has IsMeasurementCanada set. Without the data or the flag the method
  // returns and does not go on to the W&M log.
  if (devfamily::isMarlix237(t) || devfamily::isMeasurementCanadaVariant(t)) {
    ConfigDataStore* d = v->ConfigData();
    if (!d || !d->IsMeasurementCanada) return;
    if (Index == 1) displayEventsFromKiv(v, false, true);
    if (Index == 2) openReadFrom(QStringLiteral("McEvents"), QStringLiteral("McEvents"));
  } else if (devfamily::hasWmEventLog(t)) {
    if (Index == 1) displayEventsFromKiv(v, true, false);
    if (Index == 2) openReadFrom(QStringLiteral("WmEvents"), QStringLiteral("WmEvents"));
  }
}

void mdiVantrel::mnuViewDisplay_Click(int Index) {
  switch (Index) {
    case 1: registry_.openUserDisplay(0, currentView(), 0, 1); break;
    case 2:
    // Items 2 and 3 pass the window 0 and 1.
    case 3: openWindow(win::frmOldStyleDisplay, QStringLiteral("ViewDisplayFromKiv"), {Index - 2}); break;
    case 4: {
      const QString f = SelectFileToOpen(QStringLiteral("Open"), QStringLiteral("Display"));
      if (!f.isEmpty()) ShowSelectedFile(f, QString());
      break;
    }
    default: break;
  }
}

void mdiVantrel::mnuKivDisplay_Click(int Index) {
  if (Index == 0) {
    ShowTheForm(61, 1, 0, false);
    return;
  }
  // The display number comes from the item's Tag and not from the index: item 1 with a Tag of 12
  // opens display 12. An index with no item ends the click.
  ui::MenuItem* item = menu(QStringLiteral("mnuKivDisplay")).findItem(Index);
  if (!item) return;
  // A placeholder the menu state has not filled opens nothing; the user's
  // level is checked again, as the level may have changed since the menus.
  const qint16 n = displayNumberOf(*item);
  if (n != 0 && reachesUserDisplays()) registry_.openUserDisplay(2, currentView(), n, 1);
}

void mdiVantrel::mnuM1_Click(int Index) {
  ui::MenuItem* item = menu(QStringLiteral("mnuM1")).findItem(Index);
  if (!item) return;
  // Works as mnuKivDisplay_Click does, though without an item 0: an empty or zero Tag opens
  // nothing, and the user's level is tested at the click.
  const qint16 n = displayNumberOf(*item);
  if (n != 0 && reachesUserDisplays()) registry_.openUserDisplay(2, currentView(), n, 1);
}

void mdiVantrel::mnuM2_Click(int Index) {
  ui::MenuItem* item = menu(QStringLiteral("mnuM2")).findItem(Index);
  if (!item) return;
  const qint16 n = displayNumberOf(*item);
  if (n != 0 && reachesUserDisplays()) registry_.openUserDisplay(2, currentView(), n, 1);
}

// --- Device -------------------------------------------------------------------------------

void mdiVantrel::mnuKiv_Click(int Index) {
  // Every step runs with errors suppressed: a failing step is skipped without a message.
  auto step = [](const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
    }
  };
  step([&] {
    // The tag is a step of its own, so a failure here does not stop the command. This is also why
    // dispatchMenu is called with writesTag false further down.
    ui::MenuItem* item = menu(QStringLiteral("mnuKiv")).findItem(Index);
    app::session().setMenuTag(item ? item->Tag() : QString());
  });
  switch (Index) {
    case 1: step([this] { ConnectToKiv(-1, 0, 0); }); break;
    case 2: {
      bool disconnect = false;
      // The caption is compared in upper case, so "&Disconnect" matches and "&Connect" does not.
      // An "&" between the first three letters would break the match. If the caption cannot be
      // read, disconnect stays false and the click connects.
      step([&] { disconnect = menu(QStringLiteral("mnuKiv")).item(2).Caption().toUpper().contains(QLatin1String("DIS")); });
      if (disconnect)
        step([this] { closeOnlineTreeWindow(); });
      else
        step([this] { ConnectToSelectedKiv(); });
      break;
    }
    case 4: {
      const qint16 t = activeKivType();
      if (devfamily::isDistrictRegulator(t))
        step([this] { openWindow(win::frmCollectLattorData, QStringLiteral("ShowTheForm"), {0, 1}); });
      else
        step([this] { ShowTheForm(48, 1, 0, false); });
      break;
    }
    default:
      step([&] { dispatchMenu(QStringLiteral("mnuKiv"), Index, kDeviceSF, false); });
      break;
  }
}

// --- Configure ----------------------------------------------------------------------------

void mdiVantrel::mnuConfigure_Click(int Index) {
  if (Index == 12) {
    // Item 12 has its own path because a data logger that is already loaded is brought forward and
    // not opened again. The empty table leaves only the tag writing of dispatchMenu.
    dispatchMenu(QStringLiteral("mnuConfigure"), Index, {}, true);
    if (IsFormLoaded(win::frmDataLogger.toString()))
      bringToFront(win::frmDataLogger.toString());
    else
      ShowTheForm(76, 1, 0, false);
    return;
  }
  dispatchMenu(QStringLiteral("mnuConfigure"), Index, kConfigureSF, true);
}

void mdiVantrel::mnuConfigureIO_Click(int Index) {
  // The submenu is named here and not its parent, because indexes and Tags belong to the menu the
  // item is in: item 1 leads to screen 1 here, while item 1 of mnuConfigureModbus leads to screen
  // 38.
  dispatchMenu(QStringLiteral("mnuConfigureIO"), Index, kConfigureIOSF, true);
}

void mdiVantrel::mnuConfigureControl_Click(int Index) {
  dispatchMenu(QStringLiteral("mnuConfigureControl"), Index, kConfigureControlSF, true);
}

void mdiVantrel::mnuConfigureModbus_Click(int Index) {
  dispatchMenu(QStringLiteral("mnuConfigureModbus"), Index, kConfigureModbusSF, true);
}

void mdiVantrel::mnuConfigureUserList_Click(int Index) {
  dispatchMenu(QStringLiteral("mnuConfigureUserList"), Index, kConfigureUserListSF, true);
}

void mdiVantrel::mnuConfigureUserData_Click(int Index) {
  ui::MenuItem& item = menu(QStringLiteral("mnuConfigureUserData")).item(Index);
  const std::shared_ptr<clsView> v = currentView();
  // The caption comes from the device: as a file name it never leads out of
  // the displays folder, the user's own as the tree lists it.
  const QDir displays(QDir(userDatabaseFolder()).filePath(QStringLiteral("displays")));
  // An empty name skips the file lookup and goes on to the standard form. A caption of UD3, if it
  // comes through unchanged, looks for UD3.dsp in the displays folder.
  const QString name = safeFileNamePart(item.Caption().trimmed());
  if (!name.isEmpty()) {
    const QString f = QDir::cleanPath(displays.absoluteFilePath(name + QStringLiteral(".dsp")));
    // Both paths are cleaned before they are compared, so the test asks whether the file sits
    // directly in the displays folder. A name that leads elsewhere, even into a subfolder, fails
    // it and the standard form is used.
    const bool inside = QFileInfo(f).absolutePath() == QDir::cleanPath(displays.absolutePath());
    if (inside && QFileInfo(f).isFile()) {
      registry_.openUserDisplayFile(v, f, 1);
      return;
    }
  }
  auto* form = new frmUserData;
  // The reference is tested before each use because the form may be deleted while it is shown or
  // unloaded, and the bare pointer would then dangle.
  ui::FormRef<frmUserData> ref(form);
  form->mParentView = v;
  form->mReadOnly = !FormFuncs::HasWriteAccess(54);
  form->mUserDataPointIndex = static_cast<qint16>(Index);
  ConfigDataStore* d = v ? v->ConfigData() : nullptr;
  form->mUserDataPoints = d ? d->UserDataPoints() : nullptr;
  try {
    form->ShowTheForm(1, 1);
  } catch (...) {
    // The form is unloaded first and freed only if it is no longer loaded, so one that stays
    // loaded is left alone. deleteLater waits for the event loop, which keeps the form from being
    // destroyed under code still running in it. The same two steps follow a normal return.
    if (ref && ref->isLoaded()) ref->Unload();
    if (ref && !ref->isLoaded()) ref->deleteLater();
    throw;
  }
  if (ref && ref->isLoaded()) ref->Unload();
  if (ref && !ref->isLoaded()) ref->deleteLater();
}

// --- Meter --------------------------------------------------------------------------------

void mdiVantrel::mnuMeter_Click(int Index) {
  dispatchMenu(QStringLiteral("mnuMeter"), Index, kMeterSF, true);
}

void mdiVantrel::mnuMeterSetup960_Click(int Index) {
  dispatchMenu(QStringLiteral("mnuMeterSetup960"), Index, kMeterSetupSF, true);
}

void mdiVantrel::mnuMeterCalibration960_Click(int Index) {
  dispatchMenu(QStringLiteral("mnuMeterCalibration960"), Index, kMeterCalibrationSF, true);
}

void mdiVantrel::mnuMeterValues960_Click(int Index) {
  dispatchMenu(QStringLiteral("mnuMeterValues960"), Index, kMeterValuesSF, true);
}

// --- Utilities, Tools, Window -------------------------------------------------------------

void mdiVantrel::mnuUtilities_Click(int Index) {
  // The table and the switch cover different indexes, so a click opens one screen at most. For the
  // items of the switch this call only records the tag.
  dispatchMenu(QStringLiteral("mnuUtilities"), Index, kUtilitiesSF, true);
  const qint16 t = activeKivType();
  switch (Index) {
    case 0:
      // The firmware update screen is modal; the menus follow what it changed.
      ShowTheForm(26, 1, 0, false);
      EnableMenuItems();
      break;
    case 6:
      if (devfamily::isLattorRegulator(t))
        openWindow(win::frmDownloadTodProfile, QStringLiteral("Show"), {1});
      else
        ShowTheForm(53, 1, 0, false);
      break;
    case 13: registry_.openUserDisplay(0, currentView(), 0, 1); break;
    case 14: registry_.openUserDisplay(3, currentView(), 0, 1); break;
    case 17:
      registry_.openWindow(win::frmDiagnostics, {});
      // Set after the window has been asked for, so the flag stays as it was if opening it throws.
      app::linkState().setCommMonitorOpen(true);
      break;
    default: break;
  }
}

void mdiVantrel::mnuTools_Click(int Index) {
  // Only Options does something here. Its form is made anew for each click, and mReadOnly is set
  // from the write access before the form is shown.
  if (Index != 3) return;
  auto* options = new frmVantrelOptions;
  options->mReadOnly = !FormFuncs::HasWriteAccess(57);
  options->ShowTheForm();
}

void mdiVantrel::mnuWindow_Click(int Index) {
  if (Index == 1) mdiArea_->cascadeSubWindows();
  if (Index == 2) mdiArea_->tileSubWindows();
}

// --- popups -------------------------------------------------------------------------------

void mdiVantrel::mnuCommDirGroup_Click(int Index) {
  // With no directory loaded the click is dropped; none is opened to answer it.
  if (frmKivDirectory* directory = frmKivDirectory::loaded()) directory->mnuCommDirGroup_Click(Index);
}

void mdiVantrel::mnuCommDirKiv_Click(int Index) {
  if (frmKivDirectory* directory = frmKivDirectory::loaded()) directory->mnuCommDirKiv_Click(Index, false);
}

void mdiVantrel::mnuDebugComm_Click(int Index) {
  try {
    // The monitor's own folder answers its menu's clicks.
    WindowOpenRequest click;
    click.member = QStringLiteral("mnuDebugComm_Click");
    click.args = {Index};
    registry_.openWindowIfBuilt(win::frmDiagnostics, click);
  } catch (const rt::Error& e) {
    // A number of zero or more gets a leading blank in place of a sign, so 5 is shown after two
    // blanks and -5 after one.
    const QString number = e.number() >= 0 ? QStringLiteral(" ") + QString::number(e.number()) : QString::number(e.number());
    ui::msgBox(QStringLiteral("Error Number ") + number + QStringLiteral("\n  Generated by ") +
                   QString::fromLatin1(kName) + QStringLiteral("\n  Description: ") + e.description(),
               ui::Buttons::OK, ui::Icon::None);
  }
}

void mdiVantrel::mnuGridPopup_Click(int Index) {
  if (Index == 1) FormFuncs::CopySelectedGridCells();
  if (Index == 2) FormFuncs::SelectAllGridCells();
}

void mdiVantrel::mnuDisplayPopup_Click(int Index) {
  openWindow(win::frmDisplay960, QStringLiteral("mnuDisplayAdd_Click"), {Index}, false);
}

void mdiVantrel::mnuKeypadDisplayPopup_Click(int Index) {
  // The editor takes clicks from both keypad menus, so the member name tells it which menu the
  // index belongs to: 1 is Add Menu here and User Scrollable in the submenu.
  openWindow(win::frmKeypadDisplayEditor, QStringLiteral("mnuKeypadDisplay"), {Index}, false);
}

void mdiVantrel::mnuKeypadDisplayPopupAddScreen_Click(int Index) {
  openWindow(win::frmKeypadDisplayEditor, QStringLiteral("mnuKeypadDisplayPopupAddScreen_Click"), {Index},
             false);
}

void mdiVantrel::mnuOfflinePopup_Click(int Index) {
  // Indexes without a module stop here. Item 4 gives the arguments 45, 1, 0 and 8; the last one is
  // fixed at 8, where the 960 popup works it out from the device.
  auto it = kOfflineModules.find(Index);
  if (it == kOfflineModules.end()) return;
  openWindow(win::frmNewModule, QStringLiteral("ShowTheForm"), {it->second, 1, 0, 8});
}

void mdiVantrel::mnuOfflinePopup960_Click(int Index) {
  const std::shared_ptr<clsView> v = currentView();
  ConfigDataStore* d = v ? v->ConfigData() : nullptr;
  if (!d) return;
  const int byte10 = supported(d->as<ConfigReplyCache>()).KivConfig(10);
  // Values 0 and 1 of the byte give 16 points per module and 2 gives 8. Any other value leaves 0,
  // which ends the click before a window opens.
  int pointsPerModule = 0;
  if (byte10 == 0 || byte10 == 1) pointsPerModule = 16;
  if (byte10 == 2) pointsPerModule = 8;
  if (pointsPerModule == 0) return;
  auto it = kOffline960Modules.find(Index);
  if (it == kOffline960Modules.end()) return;
  // Item 12 with a byte of 2 passes 102, 1, 12 and 8. The index goes along because the module
  // number alone does not identify the item: 11, 12 and 13 share 102.
  openWindow(win::frmNewModule, QStringLiteral("ShowTheForm"), {it->second, 1, Index, pointsPerModule});
}

void mdiVantrel::mnuPopupMenuEthProp_Click(int Index) {
  // The last argument is true here, unlike the false that dispatchMenu passes, so this item cannot
  // simply move into one of the screen tables.
  if (Index == 1) ShowTheForm(24, 1, 0, true);
}

// Shared by the two network popups, which differ only in the member name they send. Without an
// active view or a loaded network window the click is dropped, and no window is opened for it.
void mdiVantrel::forwardRtuNetworkPopup(const QString& member, int Index) {
  // Only the RTU network window that is open on the active view takes the click.
  if (!currentView() || !IsFormLoaded(win::frmRtuNetwork.toString())) return;
  openWindow(win::frmRtuNetwork, member, {Index});
}

void mdiVantrel::mnuPopupMenuRtuNetPic_Click(int Index) {
  forwardRtuNetworkPopup(QStringLiteral("mnuPopupMenuRtuNetPic_Click"), Index);
}

void mdiVantrel::mnuPopupMenuRtuNetTree_Click(int Index) {
  forwardRtuNetworkPopup(QStringLiteral("mnuPopupMenuRtuNetTree_Click"), Index);
}

// The timer is stopped before the work starts, so a reload that throws or takes longer than the
// one-second interval does not set off another.
void mdiVantrel::tmrReloadRtuNetworkForm_Timer() {
  // Fires once per enabling; every step runs with errors suppressed.
  tmrReloadRtuNetworkForm.stop();
  // Screen 78 is the one that the Network Radio Module item opens. The two steps have separate try
  // blocks, so the tab can still be selected when the first step fails but the window is already
  // loaded.
  try {
    ShowTheForm(78, 1, 0, false);
  } catch (...) {
  }
  try {
    if (currentView() && IsFormLoaded(win::frmRtuNetwork.toString()))
      openWindow(win::frmRtuNetwork, QStringLiteral("SelectTab"), {0});
  } catch (...) {
  }
}
