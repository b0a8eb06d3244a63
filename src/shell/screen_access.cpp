// The screen access table and the access tests.
#include "shell/screen_access.h"

#include "app/program_session.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/databases.h"
#include "device/program_user.h"
#include "runtime/error.h"
#include "shell/program_globals.h"
#include "ui/interaction.h"
#include "shell/window_ids.h"

const app::ScreenAccessTable& gScreenAccess() { return app::session().screenAccess(); }

qint16 gUserDisplayReadLevel() { return app::session().userDisplayReadLevel(); }

void closeEveryScreen() {
  app::session().clearScreenAccess();
}

namespace {

// View > Display > From Device: menu 8, item 5.
constexpr int kViewDisplayMenu = 8;
constexpr int kFromDeviceIndex = 5;

// A level that is missing or cannot be read as a 16-bit number is no user's level.
qint16 levelOrNone(const db::Value& v) {
  try {
    if (v.isNull()) return AccessLevelNone;
    const qint64 n = v.toLongLong();
    return n < -32768 || n > 32767 ? AccessLevelNone : static_cast<qint16>(n);
  } catch (const rt::Error&) {
    return AccessLevelNone;
  }
}

}  // namespace

void LoadVantrelSecurityDef() {
  try {
    db::Recordset rs;
    rs.Open(gcnSecurityDB(), QStringLiteral("SELECT tMenu.ScreenFunction, tMenu.ReadLevel, tMenu.WriteLevel FROM tMenu"));
    for (; !rs.Eof(); rs.MoveNext()) {
      const db::Value function = rs.Fields(0).Value();
      if (function.isNull()) continue;
      const qint64 sf = function.toLongLong();
      if (sf <= 0 || sf > kMaxScreenFunction) continue;
      app::session().setScreenAccess(0, static_cast<int>(sf), static_cast<qint16>(rs.Fields(1).Value().toInt()));
      app::session().setScreenAccess(1, static_cast<int>(sf), static_cast<qint16>(rs.Fields(2).Value().toInt()));
    }
    rs.Close();
    app::session().setUserDisplayReadLevel(AccessLevelNone);
    db::Recordset display;
    display.Open(gcnSecurityDB(),
                 QStringLiteral("SELECT tMenu.ReadLevel FROM tMenu WHERE tMenu.ParentID = ? AND tMenu.\"Index\" = ?"),
                 {kViewDisplayMenu, kFromDeviceIndex});
    if (!display.Eof()) app::session().setUserDisplayReadLevel(levelOrNone(display.Fields(0).Value()));
  } catch (const rt::Error& e) {
    ui::reportError(win::mdiVantrel.toString() + QStringLiteral(":LoadVantrelSecurityDef Error "), e, ui::Icon::Warning);
  }
}

namespace FormFuncs {

namespace {
bool reaches(int row, qint16 sf) {
  if (sf < 0 || sf > kMaxScreenFunction) return false;
  return gAccessLevel() >= gScreenAccess()[static_cast<size_t>(row)][static_cast<size_t>(sf)];
}
}  // namespace

bool HasReadAccess(qint16 iScreenFunction) { return reaches(0, iScreenFunction); }
bool HasWriteAccess(qint16 iScreenFunction) { return reaches(1, iScreenFunction); }

bool HasMenuItemWriteAccess(int menu, int index) {
  // The menu levels as the security database holds them; where it holds no
  // row for the item, the item's factory default.
  const QString menuLevel = QStringLiteral("SELECT WriteLevel FROM tMenu WHERE ParentID = ? AND \"Index\" = ?");
  const QString defaultLevel =
      QStringLiteral("SELECT WriteLevel FROM tMenuDefaults WHERE ParentID = ? AND \"Index\" = ?");
  db::Value level;
  try {
    level = gcnSecurityDB().scalar(menuLevel, {menu, index});
  } catch (const rt::Error&) {
  }
  try {
    if (level.isNull()) level = gcnKivDB().scalar(defaultLevel, {menu, index});
  } catch (const rt::Error&) {
  }
  return !level.isNull() && gAccessLevel() >= level.toLongLong();
}

}  // namespace FormFuncs
