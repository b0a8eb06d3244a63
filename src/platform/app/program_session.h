// The program session: who is logged in to the program (user, password,
// access level, group, the session key of the last session-key request), the
// access the user has to each screen function, and the menu path of the
// screen request being served. The login and the menu fill it; everything
// else reads it. The password and the session key are secrets: they are
// never logged or shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

namespace app {

// The level no user reaches: a screen function without a row in the menu table.
inline constexpr qint16 kAccessLevelNone = 99;
// Screen functions 0 to 99.
inline constexpr int kScreenFunctionCount = 100;

using ScreenAccessTable = std::array<std::array<qint16, kScreenFunctionCount>, 2>;

struct Session {
  QString userName;
  QString password;
  // 0 to 5; its low byte is the access level the device logins request.
  qint16 accessLevel = 0;
  qint16 userGroup = 0;
  // 16 bytes, written by the device's session-key request.
  QByteArray sessionKey = QByteArray(16, '\0');

  // (0, screen function) read level, (1, screen function) write level.
  ScreenAccessTable screenAccess = noAccess();
  // The read level of the display list's screen function.
  qint16 userDisplayReadLevel = kAccessLevelNone;

  // The dotted menu path of the menu item the current screen request stands for.
  QString menuTag;

  static ScreenAccessTable noAccess() {
    ScreenAccessTable table{};
    for (auto& row : table) row.fill(kAccessLevelNone);
    return table;
  }
};

// The session of the program context in place now.
Session& session();

}  // namespace app
