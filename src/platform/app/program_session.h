// The program session: who is logged in to the program (user, password,
// access level, group, the session key of the last session-key request), the
// access the user has to each screen function, and the menu path of the
// screen request being served. The login and the menu change it through its
// members; everything else reads it. The password and the session key are
// secrets: they are never logged or shown.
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

class Session {
 public:
  const QString& userName() const { return userName_; }
  const QString& password() const { return password_; }
  // 0 to 5; its low byte is the access level the device logins request.
  qint16 accessLevel() const { return accessLevel_; }
  qint16 userGroup() const { return userGroup_; }
  // 16 bytes, written by the device's session-key request.
  const QByteArray& sessionKey() const { return sessionKey_; }
  // (0, screen function) read level, (1, screen function) write level.
  const ScreenAccessTable& screenAccess() const { return screenAccess_; }
  // The read level of the display list's screen function.
  qint16 userDisplayReadLevel() const { return userDisplayReadLevel_; }
  // The dotted menu path of the menu item the current screen request stands for.
  const QString& menuTag() const { return menuTag_; }

  // The program login: the user, with the level and group the accounts give.
  void logIn(QString userName, QString password, qint16 accessLevel, qint16 userGroup);
  void setUserName(QString userName);
  void setPassword(QString password);
  void setAccessLevel(qint16 accessLevel);
  void setSessionKey(QByteArray key);
  // The levels of one screen function: `row` 0 its read level, 1 its write level.
  void setScreenAccess(int row, int screenFunction, qint16 level);
  // Every screen function back to no access, the display list's read level too.
  void clearScreenAccess();
  void setUserDisplayReadLevel(qint16 level);
  void setMenuTag(QString menuTag);

  static ScreenAccessTable noAccess() {
    ScreenAccessTable table{};
    for (auto& row : table) row.fill(kAccessLevelNone);
    return table;
  }

 private:
  QString userName_;
  QString password_;
  qint16 accessLevel_ = 0;
  qint16 userGroup_ = 0;
  QByteArray sessionKey_ = QByteArray(16, '\0');
  ScreenAccessTable screenAccess_ = noAccess();
  qint16 userDisplayReadLevel_ = kAccessLevelNone;
  QString menuTag_;
};

// The session of the program context in place now.
Session& session();

}  // namespace app
