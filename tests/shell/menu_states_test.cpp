// The File, Edit and View menu states for the active view, as a table of
// view kind by device type, with the recent-file entries and the audit-log
// entry that depends on the connected device's firmware.
#include "common/program_window_fixture.h"

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"

namespace {

using namespace shelltest;

struct StateCase {
  const char* name;
  qint16 viewType;  // 0: no view
  qint16 kivType;
  bool measurementCanada;
  // File: Download, Close, Print Configuration, Save Configuration (0 off, 1 on, 2 unchanged)
  bool download, close, printConfig;
  int save;
  // View: EFM Report shown, Audit Log shown (2 unchanged), I/O Monitor enabled
  bool efmReport;
  int auditLog;
  bool ioMonitor;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

const StateCase kCases[] = {
    {"NoView", 0, 0, false, false, false, false, 0, true, 0, false},
    {"ConfigFileType11", 3, 11, false, false, true, true, 2, false, 0, false},
    {"OlderConfigFileType6", 2, 6, false, false, true, true, 2, true, 0, false},
    {"OnlineType6", 1, 6, false, true, true, true, 2, true, 0, true},
    {"OnlineType10Canada", 1, 10, true, true, true, true, 2, true, 1, true},
    {"OnlineType10", 1, 10, false, true, true, true, 2, true, 0, true},
    {"ConfigFileType10", 3, 10, false, false, true, true, 2, true, 2, false},
    {"OnlineType15", 1, 15, false, true, true, true, 2, true, 0, true},
    {"OnlineType16", 1, 16, false, true, true, true, 2, true, 0, true},
    {"OnlineType1", 1, 1, false, true, true, true, 2, true, 0, false},
    {"OnlineType17", 1, 17, false, true, true, true, 2, true, 0, false},
    {"OnlineType7", 1, 7, false, true, true, true, 2, true, 0, false},
    {"EventFile", 7, 6, false, false, false, false, 0, true, 0, false},
    {"HistoryFile", 8, 6, false, false, false, false, 0, true, 0, false},
};

class MenuStates : public ShellFixture, public ::testing::WithParamInterface<StateCase> {
 protected:
  void TearDown() override {
    if (view) releaseView(view);
    ShellFixture::TearDown();
  }
  std::shared_ptr<clsView> view;
};

TEST_P(MenuStates, FollowTheActiveView) {
  const StateCase& c = GetParam();
  ASSERT_TRUE(startUp());
  auto data = std::make_shared<clsKivData>();
  data->IsMeasurementCanada = c.measurementCanada;
  gKiv().ConfigData(data);
  if (c.viewType != 0) {
    view = gViews().Add(QStringLiteral("v"), c.viewType, QStringLiteral("v"));
    view->KivType(c.kivType);
    gViews().ActiveView(view);
  }
  ui::Menu& file = window->menu(QStringLiteral("mnuFile"));
  ui::Menu& edit = window->menu(QStringLiteral("mnuEdit"));
  ui::Menu& viewMenu = window->menu(QStringLiteral("mnuView"));
  // Marks that show whether a rule left an item alone.
  file.item(6).setEnabled(true);
  viewMenu.item(5).setEnabled(false);
  viewMenu.item(5).setVisible(false);
  viewMenu.item(8).setVisible(true);
  viewMenu.item(14).setEnabled(false);
  // The File, Edit and View routines of the menu-state pass (the pass sets
  // Transaction History itself afterwards, with the View submenus).
  window->EnableFileMenuItems(c.viewType, c.kivType);
  window->EnableEditMenuItems(c.viewType, c.kivType);
  window->EnableViewMenuItems(c.viewType, c.kivType);

  for (int i : {1, 2, 19}) EXPECT_TRUE(file.item(i).Enabled()) << i;
  for (int i : {9, 10}) EXPECT_FALSE(file.item(i).Enabled()) << i;
  EXPECT_EQ(file.item(3).Enabled(), c.download);
  EXPECT_EQ(file.item(5).Enabled(), c.close);
  EXPECT_EQ(file.item(7).Enabled(), c.printConfig);
  EXPECT_EQ(file.item(6).Enabled(), c.save != 0);  // unchanged means still the mark (on)
  for (int i : {1, 3, 4, 5}) EXPECT_FALSE(edit.item(i).Enabled()) << i;
  for (int i : {1, 3, 4, 6, 7, 9, 12}) {
    EXPECT_TRUE(viewMenu.item(i).Visible()) << i;
    EXPECT_TRUE(viewMenu.item(i).Enabled()) << i;
  }
  EXPECT_EQ(viewMenu.item(2).Visible(), c.efmReport);
  EXPECT_EQ(viewMenu.item(2).Enabled(), c.efmReport);
  EXPECT_EQ(viewMenu.item(8).Visible(), c.auditLog != 0);  // unchanged: still the shown mark
  // (A hidden item reads as disabled on this toolkit, so enabling is seen only when shown.)
  if (c.auditLog != 0) {
    EXPECT_TRUE(viewMenu.item(8).Enabled());
  }
  EXPECT_EQ(viewMenu.item(10).Enabled(), c.ioMonitor);
  EXPECT_FALSE(viewMenu.item(5).Enabled());  // Transaction History keeps its state
  EXPECT_FALSE(viewMenu.item(5).Visible());
  EXPECT_FALSE(viewMenu.item(14).Enabled());
}

INSTANTIATE_TEST_SUITE_P(ByViewAndDevice, MenuStates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, RecentEntriesAreShownByWhetherTheyAreFilled) {
  ASSERT_TRUE(startUp());
  for (const char* p : {"/d/1.960", "/d/2.960", "/d/3.960"}) window->UpdateRecentFiles(QString::fromLatin1(p));
  ui::Menu& file = window->menu(QStringLiteral("mnuFile"));
  for (int i = 12; i <= 17; ++i) file.item(i).setVisible(true);
  window->EnableMenuItems();
  for (int i = 12; i <= 17; ++i) {
    EXPECT_EQ(file.item(i).Visible(), i <= 14) << i;
    EXPECT_EQ(file.item(i).Enabled(), i <= 14) << i;
  }
  EXPECT_TRUE(file.item(11).Visible());
}

// The visible captions of a menu that stand more than once (the access-key "&" and "..." aside).
QStringList repeatedCaptions(const ui::Menu& menu) {
  QStringList seen, repeated;
  for (const ui::MenuItem* item : menu.Items()) {
    if (!item->Visible() || item->isSeparator()) continue;
    QString caption = item->Caption();
    caption.remove(QLatin1Char('&')).remove(QStringLiteral("..."));
    if (seen.contains(caption)) repeated << caption;
    seen << caption;
  }
  return repeated;
}

TEST_F(ShellFixture, RightAfterStartUpTheMenusAreThoseOfNoView) {
  ASSERT_TRUE(startUp());
  ui::Menu& file = window->menu(QStringLiteral("mnuFile"));
  ui::Menu& edit = window->menu(QStringLiteral("mnuEdit"));
  ui::Menu& viewMenu = window->menu(QStringLiteral("mnuView"));
  for (int i : {1, 2, 19}) EXPECT_TRUE(file.item(i).Enabled()) << i;
  for (int i : {3, 5, 6, 7, 9, 10}) EXPECT_FALSE(file.item(i).Enabled()) << i;
  // No recent file yet: the six entries and the separator above them are hidden.
  for (int i = 11; i <= 17; ++i) EXPECT_FALSE(file.item(i).Visible()) << i;
  EXPECT_FALSE(window->Toolbar().Buttons(3).Enabled());
  for (int i : {1, 3, 4, 5}) EXPECT_FALSE(edit.item(i).Enabled()) << i;
  for (int i : {1, 2, 3, 4, 6, 7, 9, 12}) {
    EXPECT_TRUE(viewMenu.item(i).Visible()) << i;
    EXPECT_TRUE(viewMenu.item(i).Enabled()) << i;
  }
  EXPECT_FALSE(viewMenu.item(8).Visible());
  EXPECT_FALSE(viewMenu.item(10).Enabled());
  for (const char* name : {"mnuFile", "mnuEdit", "mnuView", "mnuKiv", "mnuConfigure", "mnuMeter", "mnuUtilities"})
    EXPECT_TRUE(repeatedCaptions(window->menu(QString::fromLatin1(name))).isEmpty())
        << name << ": " << repeatedCaptions(window->menu(QString::fromLatin1(name))).join(", ").toStdString();
  // The directory is active with no entry chosen: the connect toggle waits for one.
  EXPECT_EQ(window->menu(QStringLiteral("mnuKiv")).item(2).Caption(), QStringLiteral("&Connect"));
  EXPECT_FALSE(window->menu(QStringLiteral("mnuKiv")).item(2).Enabled());
  EXPECT_EQ(window->Toolbar().Buttons(12).ToolTipText(), QStringLiteral("Connect/Disconnect"));
  EXPECT_FALSE(window->Toolbar().Buttons(12).Enabled());
  // The single items stand, disabled, for the Meter commands of no device.
  ui::Menu& meter = window->menu(QStringLiteral("mnuMeter"));
  for (int i : {1, 4, 6}) EXPECT_TRUE(meter.item(i).Visible()) << i;
  for (int i : {0, 3, 5}) EXPECT_FALSE(meter.item(i).Visible()) << i;
}

struct PairCase {
  qint16 viewType;
  qint16 kivType;
  int modbusShown;   // the Configure item that carries MODBUS: 6 single, 7 submenu, 0 none
  bool meterSubmenus;  // Meter's Setup, Calibration and Values as the flagship series' submenus
};

TEST_F(ShellFixture, EachCommandHasOneMenuEntryOnEveryDeviceType) {
  ASSERT_TRUE(startUp());
  for (const PairCase& c : {PairCase{1, 6, 6, true}, PairCase{3, 15, 6, true}, PairCase{1, 10, 6, false},
                            PairCase{2, 2, 0, false}, PairCase{1, 4, 7, false}, PairCase{3, 8, 7, false},
                            PairCase{1, 12, 0, false}, PairCase{1, -1, 7, false}}) {
    std::shared_ptr<clsView> v = gViews().Add(QStringLiteral("v"), c.viewType, QStringLiteral("v"));
    v->KivType(c.kivType);
    gViews().ActiveView(v);
    window->EnableMenuItems();
    for (const char* name : {"mnuConfigure", "mnuMeter"})
      EXPECT_TRUE(repeatedCaptions(window->menu(QString::fromLatin1(name))).isEmpty())
          << c.kivType << " " << name << ": "
          << repeatedCaptions(window->menu(QString::fromLatin1(name))).join(", ").toStdString();
    ui::Menu& configure = window->menu(QStringLiteral("mnuConfigure"));
    EXPECT_EQ(configure.item(6).Visible(), c.modbusShown == 6) << c.kivType;
    EXPECT_EQ(configure.item(7).Visible(), c.modbusShown == 7) << c.kivType;
    if (c.kivType != 12) {
      ui::Menu& meter = window->menu(QStringLiteral("mnuMeter"));
      EXPECT_EQ(meter.item(0).Visible(), c.meterSubmenus) << c.kivType;
      EXPECT_EQ(meter.item(1).Visible(), !c.meterSubmenus) << c.kivType;
    }
    releaseView(v);
  }
}

}  // namespace
