// The menu items the feature folders declare, as the main window composes
// them: each stands in its menu at its index among the shell's own items,
// a person's click on it reaches its menu, and each access row it declares
// is the row the program ships in kiv.mdb's tMenuDefaults (the level editor
// lists that table), caption included.
#include "common/program_window_fixture.h"

#include <QAction>
#include <QMenu>

#include "common/press.h"
#include "common/test_databases.h"
#include "db/recordset.h"
#include "ui/menu.h"

namespace shelltest {
namespace {

struct MenuOrder {
  const char* menu;
  std::vector<const char*> captions;  // every item, in the order it stands
};

const MenuOrder kOrders[] = {
    {"mnuUtilities",
     {"Update &Firmware", "Upgrade &Hardware", "&Pulse Input Module Diagnostic", "&Convert EFM File",
      "&User Program Administrator", "VANTREL &Security", "&AI Calibration Values", "&RTD Calibration Values",
      "&MVS Calibration Values", "FST &Editor", "&Keypad Display Editor", "Cus&tom Display Editor",
      "Custom EFM Report Ed&itor", "Read File From &Device", "&W&&M Lock/Unlock", "C&ommunications Monitor"}},
    {"mnuMeter",
     {"&Setup", "&Setup", "-", "&Calibration", "&Calibration", "&Values", "&Values", "&Plate Change", "&History",
      "&Comm with LPP", "&Regulator Control", "&Holiday Dates", "&Comm with DRs", "&Low Press Control"}},
    {"mnuViewHistory", {"From &Device", "From &File", "&Between Dates"}},
    {"mnuViewTransactionHistory", {"From &Device", "From &File"}},
};

TEST_F(ShellFixture, FeatureItemsStandAtTheirIndexAmongTheShellsItems) {
  makeWindow();
  for (const MenuOrder& o : kOrders) {
    ui::Menu& m = window->menu(QString::fromLatin1(o.menu));
    QStringList expected, shown;
    for (const char* c : o.captions) expected << QString::fromLatin1(c);
    int last = -1;
    for (QAction* a : m.qmenu()->actions()) {
      shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
      for (const ui::MenuItem* item : m.Items())
        if (item->action() == a) {
          EXPECT_LT(last, item->Index()) << o.menu;
          last = item->Index();
        }
    }
    EXPECT_EQ(shown, expected) << o.menu;
  }
  // A person's click on a declared item reaches its menu, as on any other item.
  for (const menus::Item& declared : window->featureMenuItems()) {
    ui::Menu& m = window->menu(QString::fromLatin1(declared.menu));
    QList<int> clicked;
    m.Click = [&clicked](int index) { clicked << index; };
    ui::MenuItem& item = m.item(declared.index);
    item.setVisible(true);
    item.setEnabled(true);
    testui::choose(m, declared.index);
    EXPECT_EQ(clicked, QList<int>{declared.index}) << declared.menu << " " << declared.index;
  }
}

// The menus of the declared items, by the number tMenuDefaults.ParentID gives them.
int parentOf(const QString& menu) {
  static const std::pair<const char*, int> kParents[] = {
      {"mnuViewHistory", 4}, {"mnuKiv", 9}, {"mnuConfigure", 12}, {"mnuMeter", 16}, {"mnuUtilities", 19}};
  for (const auto& [name, id] : kParents)
    if (menu == QLatin1String(name)) return id;
  return -1;
}

TEST_F(ShellFixture, DeclaredAccessRowsAreTheShippedRows) {
  makeWindow();
  ASSERT_FALSE(window->featureMenuItems().empty());
  db::Connection kiv(testdb::builtDatabase(QStringLiteral("kiv.mdb")), db::OpenMode::ReadOnly);
  for (const menus::Item& item : window->featureMenuItems()) {
    const QString where = QStringLiteral("%1 %2").arg(QString::fromLatin1(item.menu)).arg(item.index);
    if (item.access.id == 0) continue;  // a submenu whose items follow their parent's row
    db::Recordset rs;
    rs.Open(kiv, QStringLiteral("SELECT ParentID, \"Index\", ScreenFunction, ReadLevel, WriteLevel, Name "
                                "FROM tMenuDefaults WHERE id = %1")
                     .arg(item.access.id));
    ASSERT_FALSE(rs.Eof()) << where.toStdString() << ": no row " << item.access.id;
    EXPECT_EQ(rs.Fields(0).Value().toLongLong(), parentOf(QString::fromLatin1(item.menu))) << where.toStdString();
    EXPECT_EQ(rs.Fields(1).Value().toLongLong(), item.index) << where.toStdString();
    const db::Value sf = rs.Fields(2).Value();
    EXPECT_EQ(sf.isNull() ? 0 : sf.toLongLong(), item.access.screenFunction) << where.toStdString();
    EXPECT_EQ(rs.Fields(3).Value().toLongLong(), item.access.readLevel) << where.toStdString();
    EXPECT_EQ(rs.Fields(4).Value().toLongLong(), item.access.writeLevel) << where.toStdString();
    EXPECT_EQ(rs.Fields(5).Value().toString(), ui::withoutAccessKeys(QString::fromLatin1(item.caption)))
        << where.toStdString();
  }
}

}  // namespace
}  // namespace shelltest
