// The menu-state pass over a device the simulator plays: a flagship device
// whose user displays list themselves and change the menus, one that refuses
// to give some of its displays, and one that waits for its firmware.
#include "common/program_window_fixture.h"
#include "common/sim_session.h"

#include "device/cls_kiv.h"
#include "device/program_user.h"
#include "kiv_sim.h"
#include "shell/menu_support.h"
#include "shell/tree_window.h"
#include "sim_personas.h"
#include "sim_refusals.h"

namespace shelltest {
namespace {

class DeviceMenus : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    ShellFixture::TearDown();
    endSession();
  }

  // Start-up with a directory entry for the simulated persona, connected;
  // the device refuses what `refusals` chooses.
  ::testing::AssertionResult connectTo(const char* persona, kivsim::Simulator::FaultChooser refusals = {},
                                       const char* firmware = nullptr) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    if (!p) return ::testing::AssertionFailure() << "no persona " << persona;
    if (firmware) p = kivsim::withFirmware(*p, QString::fromLatin1(firmware));
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    if (refusals) sim->setFaultChooser(std::move(refusals));
    db::Connection users(path(QStringLiteral("kiv_user.mdb")));
    users.executeScript(QStringLiteral("INSERT INTO tCommDef (KivID, Tag, Comm_Port, GroupID, Sequence, IP_Address, "
                                       "IP_PortNumber, Num_Retries, Timeout) VALUES (17, 'Entry 17', -1, 1, 17, "
                                       "'127.0.0.1', %1, 1, 1);")
                            .arg(sim->listenTcp()));
    if (!startUp()) return ::testing::AssertionFailure() << "start-up ended";
    if (!window->ConnectToKiv(17, 0, 0))
      return ::testing::AssertionFailure() << messages->texts().join(QLatin1Char('|')).toStdString();
    return ::testing::AssertionSuccess();
  }

  ui::Menu& menu(const char* name) const { return window->menu(QString::fromLatin1(name)); }
};

TEST_F(DeviceMenus, TheDevicesDisplaysListThemselvesAndChangeTheMenus) {
  ASSERT_TRUE(connectTo("960-displays"));
  app::session().setAccessLevel(5);
  window->EnableMenuItems();
  ui::Menu& list = menu("mnuKivDisplay");
  EXPECT_TRUE(list.item(0).Enabled());
  const QStringList expected{QStringLiteral("1 - Station Overview"), QStringLiteral("3 - Tank Levels"),
                             QStringLiteral("4 - Pump Status"), QStringLiteral("6 - Tank 4")};
  QStringList listed;
  for (int slot = 1; slot <= 40; ++slot)
    if (list.item(slot).Visible()) listed << list.item(slot).Caption();
  EXPECT_EQ(listed, expected);
  EXPECT_FALSE(menu("mnuView").item(2).Visible());
  EXPECT_EQ(menu("mnuMeter").item(7).Caption(), QStringLiteral("Orifice Plate"));
  EXPECT_TRUE(MenuSupport::topMenuVisible(*window, QStringLiteral("mnuM1_")));
  EXPECT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuM1_")), QStringLiteral("Site"));
  EXPECT_EQ(menu("mnuM1").item(1).Caption(), QStringLiteral("Pumps"));
  EXPECT_EQ(menu("mnuM1").item(2).Tag(), QStringLiteral("6"));
  EXPECT_EQ(MenuSupport::topMenuCaption(*window, QStringLiteral("mnuM2_")), QStringLiteral("Tanks"));
  EXPECT_TRUE(menu("mnuM2").item(12).Visible());
}

// The device refuses the displays from the one that names Tanks (display 6):
// the definitions before it still apply, none after it; identified again
// with every display refused, the next pass leaves no custom menu of the
// earlier read.
// The programming suite's item is a 237's from firmware 1.10 on, as the device tells at identification.
TEST_F(DeviceMenus, TheZefraItemIsA237sFromFirmware110) {
  ASSERT_TRUE(connectTo("zefra-237", {}, "1.09"));
  app::session().setAccessLevel(5);
  window->EnableMenuItems();
  EXPECT_FALSE(menu("mnuConfigureControl").item(5).Visible());
}

TEST_F(DeviceMenus, TheZefraItemOpensOnA237OfFirmware120) {
  ASSERT_TRUE(connectTo("zefra-237"));
  app::session().setAccessLevel(5);
  window->EnableMenuItems();
  EXPECT_TRUE(menu("mnuConfigureControl").item(5).Visible());
  EXPECT_TRUE(menu("mnuConfigureControl").item(5).Enabled());
}

TEST_F(DeviceMenus, ADefinitionThatCannotBeReadStopsTheReadingButNotTheCleanUp) {
  ASSERT_TRUE(connectTo("960-displays", kivsim::refuseDisplayHeads(5)));
  app::session().setAccessLevel(5);
  messages->clear();
  window->EnableMenuItems();
  EXPECT_TRUE(MenuSupport::topMenuVisible(*window, QStringLiteral("mnuM1_")));
  EXPECT_EQ(menu("mnuM1").item(1).Caption(), QStringLiteral("Pumps"));
  EXPECT_FALSE(MenuSupport::topMenuVisible(*window, QStringLiteral("mnuM2_")));
  EXPECT_FALSE(menu("mnuM1").item(2).Visible());

  sim->setFaultChooser(kivsim::refuseDisplayHeads(0));
  const std::shared_ptr<clsView> online = gViews().ActiveView();
  ASSERT_TRUE(online);
  auto* kiv = dynamic_cast<clsKiv*>(online->Config());
  ASSERT_TRUE(kiv);
  ASSERT_TRUE(kiv->Reconnect(*online));
  messages->clear();
  window->EnableMenuItems();
  EXPECT_FALSE(MenuSupport::topMenuVisible(*window, QStringLiteral("mnuM1_")));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(DeviceMenus, ADeviceWaitingForFirmwareOffersNoConfigurationWork) {
  ASSERT_TRUE(connectTo("960-update"));
  window->EnableMenuItems();
  EXPECT_EQ(menu("mnuKiv").item(2).Caption(), QStringLiteral("Dis&connect"));
  EXPECT_TRUE(menu("mnuKiv").item(2).Enabled());
  for (int i : {1, 2, 6}) EXPECT_FALSE(menu("mnuFile").item(i).Enabled()) << i;
  for (int i : {5, 7, 9, 10}) EXPECT_FALSE(menu("mnuKiv").item(i).Enabled()) << i;
  EXPECT_FALSE(menu("mnuViewHistory").item(1).Enabled());
  EXPECT_FALSE(window->Toolbar().Buttons(3).Enabled());
}

}  // namespace
}  // namespace shelltest
