// Menu path names: every item of the twelve path-named menus carries its
// menu's prefix and its design caption without "&" as its Tag, each toolbar
// button the path of the item it stands for, and the paths stay those of
// the design captions when the menu state changes a caption.
#include "common/program_window_fixture.h"

#include "device/cls_kiv.h"
#include "shell/menu_support.h"

namespace shelltest {
namespace {

// One expected Tag, looked up by menu name and item index. The index goes to item() unchanged, and
// index 0 is valid for menus such as mnuMeter and mnuUtilities, so a new row must use the number
// the menu itself uses.
struct PathCase {
  const char* menu;
  int index;
  const char* path;
};

// The paths are spelled out here so that they do not depend on RemoveAmpersand, which the prefix
// loop below uses to build its expected values. A path need not be unique: items 6 and 7 of
// mnuConfigure share "Configure.MODBUS", and items 0 and 1 of mnuMeter share "Meter.Setup", so a
// Tag alone cannot identify an item.
const PathCase kPaths[] = {
    {"mnuFile", 1, "File.New"},
    {"mnuFile", 2, "File.Open..."},
    {"mnuFile", 4, "File.-"},
    {"mnuFile", 7, "File.Print Configuration"},
    {"mnuFile", 12, "File.1"},
    {"mnuFile", 19, "File.Exit"},
    {"mnuView", 2, "View.EFM Report"},
    {"mnuView", 9, "View.Display"},
    {"mnuView", 14, "View.Refresh User Program Tree"},
    {"mnuKiv", 2, "Device.Connect"},
    {"mnuKiv", 4, "Device.Collect Data"},
    {"mnuKiv", 10, "Device.Flags"},
    {"mnuConfigure", 6, "Configure.MODBUS"},
    {"mnuConfigure", 7, "Configure.MODBUS"},
    {"mnuConfigure", 10, "Configure.LCD User List"},
    {"mnuConfigureControl", 1, "Configure.Control.FST Registers"},
    {"mnuConfigureIO", 1, "Configure.I/O.AI Points"},
    {"mnuConfigureIO", 17, "Configure.I/O.IEC62591 Module"},
    {"mnuConfigureModbus", 4, "Configure.Modbus.Master Table"},
    {"mnuMeter", 0, "Meter.Setup"},
    {"mnuMeter", 1, "Meter.Setup"},
    {"mnuMeter", 2, "Meter.-"},
    {"mnuMeter", 7, "Meter.Plate Change"},
    {"mnuMeter", 13, "Meter.Low Press Control"},
    {"mnuMeterCalibration960", 1, "Meter.Calibration.Orifice Meter"},
    {"mnuMeterSetup960", 0, "Meter.Setup.Station"},
    {"mnuMeterSetup960", 2, "Meter.Setup.Turbine Meter"},
    {"mnuMeterValues960", 2, "Meter.Values.Turbine Meter"},
    {"mnuUtilities", 0, "Utilities.Update Firmware"},
    {"mnuUtilities", 7, "Utilities.VANTREL Security"},
    {"mnuUtilities", 16, "Utilities.WM Lock/Unlock"},
};

TEST_F(ShellFixture, MenuItemsCarryTheirMenuPaths) {
  // No menu-state pass is requested here, because the prefix loop derives its expected Tags from
  // the current captions. After a pass that turned "Connect" into "Dis&connect", it would expect
  // "Device.Disconnect" and fail.
  makeWindow();
  for (const PathCase& c : kPaths)
    EXPECT_EQ(window->menu(QString::fromLatin1(c.menu)).item(c.index).Tag(), QString::fromLatin1(c.path))
        << c.menu << " " << c.index;
  // Every item of the twelve menus, separators included.
  const std::pair<const char*, const char*> prefixes[] = {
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
  // The expected Tag is the prefix plus the caption without ampersands, so a separator with the
  // caption "-" in mnuFile must carry "File.-".
  for (const auto& [name, prefix] : prefixes)
    for (const ui::MenuItem* item : window->menu(QString::fromLatin1(name)).Items())
      EXPECT_EQ(item->Tag(), QString::fromLatin1(prefix) + MenuSupport::RemoveAmpersand(item->Caption()))
          << name << " " << item->Index();
  // The other menus keep empty Tags until the display menus fill some.
  for (const char* name : {"mnuEdit", "mnuViewHistory", "mnuViewDisplay", "mnuKivDisplay", "mnuM1", "mnuM2", "mnuTools"})
    for (const ui::MenuItem* item : window->menu(QString::fromLatin1(name)).Items())
      EXPECT_TRUE(item->Tag().isEmpty()) << name << " " << item->Index();
}

// A doubled ampersand is dropped whole and does not become a literal one, as it would in a Qt menu
// text: "W&&M" gives "WM", not "W&M". QString compares null and empty as equal, so the cases with
// an empty result accept either.
TEST(RemoveAmpersand, DropsEveryAmpersand) {
  EXPECT_EQ(MenuSupport::RemoveAmpersand(QStringLiteral("W&&M Lock/Unlock")), QStringLiteral("WM Lock/Unlock"));
  EXPECT_EQ(MenuSupport::RemoveAmpersand(QStringLiteral("&&&")), QString());
  EXPECT_EQ(MenuSupport::RemoveAmpersand(QStringLiteral("Dis&play")), QStringLiteral("Display"));
  EXPECT_EQ(MenuSupport::RemoveAmpersand(QString()), QString());
}

TEST_F(ShellFixture, ToolbarButtonsCarryThePathsOfTheirItems) {
  makeWindow();
  // An empty path means that the button must have an empty Tag. Buttons left out of the list, such
  // as 10 and 13, are not checked.
  const std::pair<int, const char*> buttons[] = {
      {1, "File.New"},
      {2, "File.Open..."},
      {3, "File.Save Configuration"},
      {4, ""},
      {5, ""},  // the Edit menu's items carry no path
      {9, "File.Print Configuration"},
      {11, "Device.Direct Connect"},
      {12, "Device.Connect"},
      {14, ""},
      {17, "Configure.I/O.AI Points"},
      {18, "Configure.I/O.DI Points"},
      {19, "Configure.I/O.PI Points"},
      {21, "Configure.I/O.AO Points"},
      {22, "Configure.I/O.DO Points"},
      {24, "Device.Comm Ports"},
      {25, "Device.Flags"},
      {26, "Device.Clock"},
      {27, "Meter.Setup.Turbine Meter"},
      {28, "Meter.Setup.Orifice Meter"},
      {29, "Meter.Plate Change"},
      {31, "Configure.Control.PID Loop"},
      {32, "Configure.Control.FST Registers"},
      {34, ""},
      {35, ""},
  };
  for (const auto& [index, path] : buttons)
    EXPECT_EQ(window->Toolbar().Buttons(index).Tag(), QString::fromLatin1(path)) << index;
}

TEST_F(ShellFixture, PathsStayThoseOfTheDesignCaptions) {
  ASSERT_TRUE(startUp());
  std::shared_ptr<clsView> v = openOnlineView(6);
  // The captions change only in this pass, which needs the online view opened just before it.
  window->EnableMenuItems();
  const ui::MenuItem& connect = window->menu(QStringLiteral("mnuKiv")).item(2);
  // This has to hold before the Tag is worth checking: if the caption had stayed "Connect", an
  // unchanged Tag would prove nothing about captions that change.
  ASSERT_EQ(connect.Caption(), QStringLiteral("Dis&connect"));
  EXPECT_EQ(connect.Tag(), QStringLiteral("Device.Connect"));
  // The second example is in a submenu: the caption now speaks of a linear meter, while the path
  // keeps the turbine meter of the design caption. Code that looks items up by path must therefore
  // use the design wording.
  EXPECT_EQ(window->menu(QStringLiteral("mnuMeterSetup960")).item(2).Caption(), QStringLiteral("&Linear Meter"));
  EXPECT_EQ(window->menu(QStringLiteral("mnuMeterSetup960")).item(2).Tag(), QStringLiteral("Meter.Setup.Turbine Meter"));
  releaseView(v);
}

}  // namespace
}  // namespace shelltest
