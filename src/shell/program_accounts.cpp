// The first-run account of the user database.
#include "shell/program_accounts.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "runtime/error.h"
#include "shell/program_globals.h"
#include "crypto/sha256_text.h"

namespace ProgramAccounts {

void ensureFirstRunAccount(const QString& userDbPath) {
  db::Connection connection(userDbPath, db::OpenMode::ReadWrite);
  if (connection.scalar(QStringLiteral("SELECT count(*) FROM tSecurity")).toLongLong() > 0) return;
  const QString userId = BuiltInSettings::defaultOperatorId().trimmed();
  const QString password = BuiltInSettings::defaultOperatorPassword();
  if (userId.isEmpty() || userId.size() > 30 || !ProgramPasswords::isStorableLength(password))
    throw rt::Error(rt::kInvalidArgument,
                    QStringLiteral("The first-run account cannot be made from the default operator's settings: "
                                   "a user ID of 1 to 30 characters and a password of 1 to 4 or 8 to 32 "
                                   "characters are needed."));
  db::Transaction transaction(connection);
  connection.execute(QStringLiteral("INSERT INTO tPassword (Password, Access_Level, UsrGrp) VALUES (?, 5, 0)"),
                     {ProgramPasswords::storedForm(password)});
  const qint64 passwordId = connection.lastInsertRowId();
  connection.execute(QStringLiteral("INSERT INTO tSecurity (User_Name, PasswordID) VALUES (?, ?)"),
                     {userId, passwordId});
  transaction.commit();
}

}  // namespace ProgramAccounts
