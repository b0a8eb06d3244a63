// The menu security pass: at the end of every menu-state pass each menu item
// and toolbar button whose read level (tMenu of the security database) the
// logged-in user does not reach is disabled, and the district regulator
// device types get their fixed rules. The pass only disables and hides; it
// fails closed: a level that cannot be read counts as no user's level, and
// when the levels cannot be read at all the items that open screens without
// the dispatcher's own check (the display list, the custom menus, the
// accounts editor) are disabled.
#include <QAction>
#include <set>
#include <utility>

#include "db/recordset.h"
#include "device/program_user.h"
#include "runtime/error.h"
#include "shell/mdi_vantrel.h"
#include "shell/program_globals.h"
#include "shell/screen_access.h"
#include "ui/interaction.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

// The menu (tMenu.ParentID) whose control array each number addresses.
const char* menuOfParent(qint64 parentId) {
  static constexpr const char* kMenus[] = {
      nullptr,          "mnuFile",          "mnuEdit",          "mnuView",
      "mnuViewHistory", "mnuViewAlarms",    "mnuViewEvents",    "mnuViewAuditLog",
      "mnuViewDisplay", "mnuKiv",           "mnuConfigureIO",   "mnuConfigureControl",
      "mnuConfigure",   "mnuConfigureModbus", "mnuConfigureUserData", "mnuMeterSetup960",
      "mnuMeter",       "mnuMeterCalibration960", "mnuMeterValues960", "mnuUtilities",
      "mnuTools",       "mnuKivDisplay"};
  if (parentId < 1 || parentId >= static_cast<qint64>(std::size(kMenus))) return nullptr;
  return kMenus[parentId];
}

// A level as a 16-bit number; one that cannot be read is no user's level.
qint16 levelOf(const db::Value& v) {
  try {
    if (v.isNull()) return AccessLevelNone;
    const qint64 n = v.toLongLong();
    if (n < -32768 || n > 32767) return AccessLevelNone;
    return static_cast<qint16>(n);
  } catch (const rt::Error&) {
    return AccessLevelNone;
  }
}

void reportRow(const rt::Error& e) {
  ui::msgBox(rt::errorReportText(QString::fromLatin1(mdiVantrel::kName) + QStringLiteral(":ApplyMenuSecurity Error "), e),
             ui::Buttons::OK, ui::Icon::None);
}

void disableIfBelow(ui::MenuItem& item, qint16 level) {
  if (item.Visible() && item.Enabled() && gAccessLevel() < level) item.setEnabled(false);
}

}  // namespace

bool mdiVantrel::reachesUserDisplays() const { return gAccessLevel() >= gUserDisplayReadLevel(); }

void mdiVantrel::ApplyMenuSecurity(const std::shared_ptr<clsView>& view) {
  bool levelsRead = false;
  std::set<std::pair<QString, int>> rowsRead;
  try {
    db::Recordset rs;
    rs.Open(gcnSecurityDB(),
            QStringLiteral("SELECT tMenu.ParentID, tMenu.\"Index\", tMenu.ToolbarButton, tMenu.ReadLevel, "
                           "tMenu.WriteLevel FROM tMenuTop INNER JOIN tMenu ON tMenuTop.ID = tMenu.ParentID "
                           "ORDER BY tMenu.ParentID, tMenu.\"Index\";"));
    for (; !rs.Eof(); rs.MoveNext()) {
      const char* menuName = nullptr;
      qint64 index = 0, button = 0;
      qint16 readLevel = AccessLevelNone;
      try {
        const db::Value parent = rs.Fields(0).Value();
        menuName = parent.isNull() ? nullptr : menuOfParent(parent.toLongLong());
        if (!menuName) continue;  // a row of no menu is skipped, its button too
        readLevel = levelOf(rs.Fields(3).Value());
        const db::Value b = rs.Fields(2).Value();
        button = b.isNull() ? 0 : b.toLongLong();
        const db::Value i = rs.Fields(1).Value();
        if (i.isNull()) throw rt::Error(94);  // invalid use of Null
        index = i.toLongLong();
      } catch (const rt::Error& e) {
        reportRow(e);
        if (!menuName) continue;
      }
      // A row that names an item or a button the window does not have is
      // passed over quietly: the pass runs at every window activation, and
      // a row of another version of the menus must not bring a message each time.
      try {
        ui::MenuItem* item =
            index < 0 || index > 0x7fff ? nullptr : menu(QString::fromLatin1(menuName)).findItem(static_cast<int>(index));
        if (item) {
          disableIfBelow(*item, readLevel);
          rowsRead.insert({QString::fromLatin1(menuName), item->Index()});
        }
      } catch (const rt::Error& e) {
        reportRow(e);
      }
      if (button > 0 && button <= toolbar_->Count()) {
        try {
          ui::ToolbarButton& b = toolbar_->Buttons(static_cast<int>(button));
          if (b.Visible() && b.Enabled() && gAccessLevel() < readLevel) b.setEnabled(false);
        } catch (const rt::Error& e) {
          reportRow(e);
        }
      }
    }
    levelsRead = true;
  } catch (const rt::Error& e) {
    reportRow(e);
  }

  // A feature's item that the table has no row for keeps its declared read level.
  try {
    applyFeatureAccessRows(rowsRead);
  } catch (const rt::Error& e) {
    reportRow(e);
  }

  // Without the levels nothing that opens a screen past the dispatcher's
  // check stays open.
  if (!levelsRead) {
    try {
      for (ui::MenuItem* item : menu(QStringLiteral("mnuKivDisplay")).Items()) item->setEnabled(false);
      for (ui::MenuItem* item : menu(QStringLiteral("mnuM1")).Items()) item->setEnabled(false);
      for (ui::MenuItem* item : menu(QStringLiteral("mnuM2")).Items()) item->setEnabled(false);
      if (ui::MenuItem* accounts = menu(QStringLiteral("mnuUtilities")).findItem(7)) accounts->setEnabled(false);
    } catch (const rt::Error& e) {
      reportRow(e);
    }
  }
  // The LCD user list submenu's items carry no option of their own: each
  // follows the read level of the screen it opens, so that an item the user
  // may choose opens its list (the dispatcher refuses a screen without a word).
  try {
    static constexpr std::pair<int, qint16> kUserLists[] = {{1, 37}, {2, 70}, {3, 71}};
    ui::Menu& lists = menu(QStringLiteral("mnuConfigureUserList"));
    for (const auto& [index, screenFunction] : kUserLists) {
      ui::MenuItem* item = lists.findItem(index);
      if (item && item->Enabled() && !FormFuncs::HasReadAccess(screenFunction)) item->setEnabled(false);
    }
  } catch (const rt::Error& e) {
    reportRow(e);
  }
  // The listed displays open without the dispatcher: they follow View >
  // Display > From Device's read level.
  if (levelsRead && !reachesUserDisplays()) {
    try {
      for (ui::MenuItem* item : menu(QStringLiteral("mnuKivDisplay")).Items())
        if (item->Index() > 0) item->setEnabled(false);
    } catch (const rt::Error& e) {
      reportRow(e);
    }
  }

  if (!view) return;
  const qint16 kivType = view->KivType();
  if (!devfamily::isDistrictRegulator(kivType)) return;
  struct Fixed {
    const char* menu;
    int index;
  };
  static constexpr Fixed kRegulator[] = {{"mnuMeter", 9}, {"mnuMeter", 10}, {"mnuMeter", 11}};
  static constexpr Fixed kLowPressure[] = {{"mnuMeter", 12}, {"mnuMeter", 13}};
  static constexpr Fixed kHidden[] = {
      {"mnuView", 2}, {"mnuConfigure", 7}, {"mnuConfigureControl", 2}, {"mnuUtilities", 5}};
  try {
    // The Lattor items are the device files' (a window without them has none to disable).
    auto disable = [this](const Fixed& f) {
      if (ui::MenuItem* item = menu(QString::fromLatin1(f.menu)).findItem(f.index)) item->setEnabled(false);
    };
    if (gAccessLevel() < 5) {
      if (devfamily::isLattorRegulator(kivType))
        for (const Fixed& f : kRegulator) disable(f);
      else
        for (const Fixed& f : kLowPressure) disable(f);
    }
    for (const Fixed& f : kHidden)
      if (ui::MenuItem* item = menu(QString::fromLatin1(f.menu)).findItem(f.index)) item->setVisible(false);
  } catch (const rt::Error& e) {
    reportRow(e);
  }
}
