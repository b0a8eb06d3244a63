// The fixture of the security windows: the program's databases copied into a
// temporary folder (the shell fixture), the account tables filled with a
// small set of accounts (short and digest passwords), kiv.mdb's menu defaults and the security database's tMenu filled
// with a small set of options (Sequence order unlike ID order, a hidden
// follower and its own follower, an option whose menu is unknown, levels in
// force whose ReadLevel and WriteLevel differ), and the three connections the
// forms use opened on them.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <tuple>
#include <vector>

#include "common/program_window_fixture.h"
#include "crypto/sha256_text.h"
#include "runtime/ansi.h"
#include "security/frm_vantrel_security.h"
#include "security/frm_vantrel_security2.h"

namespace securitytest {

using namespace shelltest;

inline const QString kBobPassword = QStringLiteral("Long Password 1");

// A key pressed and released on the widget, as the keyboard delivers it.
inline void keyClick(QWidget* widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(widget, &release);
}
// Each character typed on the widget.
inline void keyClicks(QWidget* widget, const QString& text) {
  for (QChar ch : text) keyClick(widget, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
}

inline QString digestOf(const QString& password) { return modSha256::Sha256Hex(rt::toAnsi(password)); }

// One account as the tables hold it.
struct StoredAccount {
  QString userName;
  QString password;
  int level;
  int group;
  friend bool operator==(const StoredAccount&, const StoredAccount&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const StoredAccount& a) {
  return os << a.userName.toStdString() << "/" << a.password.toStdString() << "/" << a.level << "/" << a.group;
}

// The levels in force of one option.
struct StoredLevels {
  qint64 id;
  int readLevel;
  int writeLevel;
  friend bool operator==(const StoredLevels&, const StoredLevels&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const StoredLevels& l) {
  return os << l.id << ":" << l.readLevel << "/" << l.writeLevel;
}

class SecurityFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    openProgramDatabases(folder);
    gcnKivTypesDB().open(path(QStringLiteral("Kiv_Types.mdb")));
    gcnSecurityDB().open(path(QStringLiteral("vantrel_security.mdb")));
    db::Connection& types = gcnKivTypesDB();
    types.execute(QStringLiteral("DELETE FROM tTypeLookup"));
    types.execute(QStringLiteral("DELETE FROM tTypeLookup2"));
    types.execute(QStringLiteral("INSERT INTO tTypeLookup2 (ID, Password, Access_Level, UsrGrp, Last_Logon) VALUES "
                                 "(1, 'Ab1c', 3, 2, NULL), (2, ?, 4, 1, '01/02/2026 10:00:00'), "
                                 "(3, '12', 1, 0, NULL), (4, 'xyz', 2, 3, NULL)"),
                  {digestOf(kBobPassword)});
    types.execute(QStringLiteral("INSERT INTO tTypeLookup (User_Name, PasswordID) VALUES ('Ann', 1), ('Bob', 2), "
                                 "('Eve', 3), ('Ivy', 4)"));

    gcnKivDB().execute(QStringLiteral("DELETE FROM tMenuDefaults"));
    gcnKivDB().execute(QStringLiteral("DELETE FROM tMenuTop"));
    gcnKivDB().execute(QStringLiteral("INSERT INTO tMenuTop (id, ParentName) VALUES (1, 'File'), (9, 'Device'), "
                                      "(19, 'Utilities')"));
    // id, menu, name, screen function, default read and write level, Sequence, SameAs, Hide.
    gcnKivDB().execute(QStringLiteral(
        "INSERT INTO tMenuDefaults (id, ParentID, Name, \"Index\", ScreenFunction, Description, ToolbarButton, "
        "ReadLevel, WriteLevel, Sequence, SameAs, Hide) VALUES "
        "(101, 1, 'New', 1, NULL, 'New', 1, 0, 1, 10, 0, 0), "
        "(102, 1, 'Open...', 2, 21, 'Open...', 2, 0, 2, 20, 0, 0), "
        "(112, 1, '1', 12, 22, '1', 0, 0, 1, 25, 102, 1), "
        "(113, 1, '2', 13, 23, '2', 0, 0, 1, 26, 112, 1), "
        "(902, 9, 'Connect', 2, 5, 'Connect', 12, 1, 3, 5, 0, 0), "
        "(1907, 19, 'VANTREL Security', 7, 58, 'Security', 0, 4, 5, 40, 0, 0), "
        "(2201, 22, 'Nowhere', 1, 24, 'Nowhere', 0, 0, 0, 1, 0, 0)"));
    gcnSecurityDB().execute(QStringLiteral("DELETE FROM tMenu"));
    gcnSecurityDB().execute(QStringLiteral(
        "INSERT INTO tMenu (id, ParentID, Name, \"Index\", ScreenFunction, Description, ToolbarButton, ReadLevel, "
        "WriteLevel) VALUES "
        "(101, 1, 'New', 1, NULL, 'New', 1, 2, 2), "
        "(102, 1, 'Open...', 2, 21, 'Open...', 2, 1, 2), "
        "(112, 1, '1', 12, 22, '1', 0, 2, 2), "
        "(113, 1, '2', 13, 23, '2', 0, 3, 3), "
        "(902, 9, 'Connect', 2, 5, 'Connect', 12, 1, 4), "
        "(1907, 19, 'VANTREL Security', 7, 58, 'Security', 0, 4, 5), "
        "(2201, 22, 'Nowhere', 1, 24, 'Nowhere', 0, 0, 0)"));
    closeEveryScreen();
  }

  void TearDown() override {
    for (const char* name : {frmVantrelSecurity2::kName, frmVantrelSecurity::kName})
      ui::unloadForm(QString::fromLatin1(name));
    flushDeletes();
    ShellFixture::TearDown();
  }

  // Every account, in the order the tables hold them.
  static std::vector<StoredAccount> storedAccounts() {
    std::vector<StoredAccount> out;
    db::Recordset rs;
    rs.Open(gcnKivTypesDB(), QStringLiteral("SELECT User_Name, Password, Access_Level, UsrGrp FROM tTypeLookup "
                                            "INNER JOIN tTypeLookup2 ON tTypeLookup2.ID = tTypeLookup.PasswordID "
                                            "ORDER BY tTypeLookup.rowid"));
    for (; !rs.Eof(); rs.MoveNext())
      out.push_back({rs.Fields(0).Value().text(), rs.Fields(1).Value().text(), rs.Fields(2).Value().toInt(),
                     rs.Fields(3).Value().toInt()});
    return out;
  }
  static int rowsOf(const char* table) {
    return gcnKivTypesDB().scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).toInt();
  }

  static std::vector<StoredLevels> storedLevels() {
    std::vector<StoredLevels> out;
    db::Recordset rs;
    rs.Open(gcnSecurityDB(), QStringLiteral("SELECT id, ReadLevel, WriteLevel FROM tMenu ORDER BY id"));
    for (; !rs.Eof(); rs.MoveNext())
      out.push_back({rs.Fields(0).Value().toLongLong(), rs.Fields(1).Value().toInt(), rs.Fields(2).Value().toInt()});
    return out;
  }

  // The accounts editor, filled and shown (not modally).
  frmVantrelSecurity& openAccounts(bool readOnly = false) {
    auto* f = new frmVantrelSecurity;
    f->mReadOnly = readOnly;
    f->Load();
    EXPECT_TRUE(f->loadAccounts());
    f->Show();
    QCoreApplication::processEvents();
    return *f;
  }

  frmVantrelSecurity2& openLevels() {
    auto* f = new frmVantrelSecurity2;
    f->Load();
    EXPECT_TRUE(f->loadLevels());
    f->Show();
    QCoreApplication::processEvents();
    return *f;
  }


 public:
  // Makes the cell current as a click would, then types the text into it.
  static void typeInto(frmVantrelSecurity& f, int row, int col, const QString& text) {
    f.MSHFlexGrid().setRow(row);
    f.MSHFlexGrid().setCol(col);
    for (QChar ch : text) {
      int key = ch.unicode();
      f.MSHFlexGrid_KeyPress(key);
    }
  }
  // Empties the cells from (row, col) to (row, lastCol) with Delete.
  static void deleteCells(frmVantrelSecurity& f, int row, int col, int lastCol) {
    f.MSHFlexGrid().setRow(row);
    f.MSHFlexGrid().setCol(col);
    f.MSHFlexGrid().setColSel(lastCol);
    int key = ui::key::Delete;
    f.MSHFlexGrid_KeyDown(key, 0);
  }
  static void pressKey(frmVantrelSecurity& f, int keyCode, int shift = 0) { f.MSHFlexGrid_KeyDown(keyCode, shift); }

};

}  // namespace securitytest
