// Configure > LCD User List > Standard, BLM and Chart open the Marlix 237's
// lists in the running program against the simulated device, the menu and
// the lists' units gate deciding alike; a security database made before the
// BLM and chart lists had their screens gains them at the start, at the
// level the LCD User List has there.
#include "program_test_support.h"
#include "persona_program_fixture.h"

#include <QProcess>
#include <functional>

#include "app/timer.h"
#include "common/press.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "forms/points/point_forms.h"
#include "forms/settings/frm_user_list_230.h"
#include "forms/settings/frm_user_list_chart_230.h"
#include "forms/settings/settings_forms.h"

namespace shelltest {
namespace {

using programtest::settle;

class UserListsProgram : public PersonaProgramTest {
 protected:
  // Chooses Configure > LCD User List > item `index` and waits for the form of
  // slot `slot` to show; the form's units gate is handed to `shown`.
  bool opensList(int index, int slot, std::function<void(PointForm&)> shown = {}) {
    ui::Menu& lists = window->menu(QStringLiteral("mnuConfigureUserList"));
    ui::MenuItem* item = lists.findItem(index);
    if (!item || !item->Visible() || !item->Enabled()) return false;
    bool seen = false;
    std::function<void()> step = [&] {
      auto* screen = dynamic_cast<PointScreen*>(window->screenForms().form(slot));
      auto* f = screen ? screen->openForm() : nullptr;
      if (!f || !f->isVisible() || f->busy()) {
        app::singleShot(50, step);
        return;
      }
      seen = true;
      if (shown) shown(*f);
      testui::press(*f, kButtonCancel);
    };
    app::singleShot(0, step);
    testui::choose(lists, index);
    settle(100);
    return seen;
  }
  void menuAndUnitsAgreeOn(const char* persona);
  void eachListOpensOn(const char* persona);
};

// Past the gate each list opens from the menu and the standard list looks its units up.
void UserListsProgram::eachListOpensOn(const char* persona) {
  ASSERT_TRUE(connectTo(persona)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  bool units = false;
  EXPECT_TRUE(opensList(1, kSlotUserList230, [&units](PointForm& f) {
    units = dynamic_cast<frmUserList_230&>(f).looksUpUnits();
  }));
  EXPECT_TRUE(units);
  EXPECT_TRUE(opensList(2, kSlotUserListBLM230));
  EXPECT_TRUE(opensList(3, kSlotUserListChart230, [](PointForm& f) {
    EXPECT_EQ(f.Caption(), QStringLiteral("LCD User List - Chart"));
  }));
  EXPECT_EQ(messages->texts().filter(QStringLiteral("Error")), QStringList());
}

TEST_F(UserListsProgram, EachListOpensFromTheMenuPastTheGate) { eachListOpensOn("userlist-237-1.10"); }

TEST_F(UserListsProgram, OnFirmware101EachListOpensFromTheMenu) { eachListOpensOn("userlist-237-1.01"); }

// The Measurement Canada 1.00m takes the rows of protocol 1.00: the menu
// offers no BLM or chart list and the standard list looks no units up.
void UserListsProgram::menuAndUnitsAgreeOn(const char* persona) {
  ASSERT_TRUE(connectTo(persona)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  bool units = true;
  EXPECT_TRUE(opensList(1, kSlotUserList230, [&units](PointForm& f) {
    units = dynamic_cast<frmUserList_230&>(f).looksUpUnits();
  }));
  EXPECT_FALSE(units);
  ui::Menu& lists = window->menu(QStringLiteral("mnuConfigureUserList"));
  for (int index : {2, 3}) {
    ui::MenuItem* item = lists.findItem(index);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->Visible() && item->Enabled()) << index;
  }
}

TEST_F(UserListsProgram, OnMeasurementCanadaFirmwareTheMenuAndTheUnitsAgree) {
  menuAndUnitsAgreeOn("userlist-237-1.00m");
}

TEST_F(UserListsProgram, ASecurityDatabaseWithoutTheListsScreensGainsThemAtTheLevelOfTheLcdUserList) {
  {
    db::Connection security(path(QStringLiteral("vantrel_security.mdb")));
    // The LCD User List at the write level an administrator set, and no row of the BLM or chart screens.
    security.execute(QStringLiteral("DELETE FROM tMenu WHERE ScreenFunction IN (70, 71)"));
    security.execute(QStringLiteral("INSERT OR REPLACE INTO tMenu (id, ParentID, Name, \"Index\", ScreenFunction, "
                                    "Description, ToolbarButton, ReadLevel, WriteLevel) "
                                    "VALUES (1208, 12, 'LCD User List', 8, 37, 'LCD User List', 0, 0, 4)"));
  }
  ASSERT_TRUE(connectTo("userlist-237-1.10")) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(opensList(2, kSlotUserListBLM230));
  EXPECT_TRUE(opensList(3, kSlotUserListChart230));
  db::Recordset lcd;
  lcd.Open(gcnSecurityDB(), QStringLiteral("SELECT WriteLevel FROM tMenu WHERE id = 1208"));
  ASSERT_FALSE(lcd.Eof());
  EXPECT_EQ(lcd.Fields(0).Value().toInt(), 4);
  db::Recordset rs;
  rs.Open(gcnSecurityDB(), QStringLiteral("SELECT ScreenFunction, ReadLevel, WriteLevel FROM tMenu "
                                          "WHERE ScreenFunction IN (70, 71) ORDER BY ScreenFunction"));
  int rows = 0;
  for (; !rs.Eof(); rs.MoveNext(), ++rows) {
    EXPECT_EQ(rs.Fields(1).Value().toInt(), 0);
    EXPECT_EQ(rs.Fields(2).Value().toInt(), 4);
  }
  EXPECT_EQ(rows, 2);
}

}  // namespace
}  // namespace shelltest
