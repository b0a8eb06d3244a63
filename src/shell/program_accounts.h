// The program's first-run account: a user database without any account gets
// one, so that a fresh installation can log in. Its user ID and password are
// the default operator's settings (the login's shortcut logs in with them);
// the password is kept in the form the login compares.
#pragma once

#include <QString>

namespace ProgramAccounts {

// Adds the first-run account (access level 5, user group 0) to the user
// database when tSecurity holds no row; does nothing otherwise. Throws
// rt::Error when the database cannot be written or the password setting has
// a length no account can hold.
void ensureFirstRunAccount(const QString& userDbPath);

}  // namespace ProgramAccounts
