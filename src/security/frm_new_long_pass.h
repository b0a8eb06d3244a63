// frmNewLongPass ("Update KIV Security Logon"): the new administrative user
// that a device switched to enhanced security (long logons) gets, with its
// user ID, its password typed twice, and whether the same user also becomes
// a user of the program itself; and AddUserToProgramLogins, which adds that
// user to the program's own login tables, or updates the program user of
// the same name, with access level 5 and the password's digest.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "ui/controls.h"
#include "ui/form.h"

class frmNewLongPass : public ui::Form {
 public:
  static constexpr const char* kName = "frmNewLongPass";
  frmNewLongPass();

  // Shows the dialog modally with empty entries; the results below tell
  // how it closed. OK and Cancel hide it, for the caller to read and then
  // unload; its close box unloads it (nothing to read then).
  void ShowTheForm();
  static frmNewLongPass* shown();

  // True only when this showing closed with OK after every check passed.
  bool m_valid = false;
  // The user ID and password exactly as typed; the caller empties them as
  // soon as it has taken them.
  QString m_userId;
  QString m_pw;
  // "Add User to VANTREL 960 Security" was checked at OK.
  bool m_addToVantrel960 = false;

  ui::TextBox& TextBox(int i) const { return control<ui::TextBox>(QStringLiteral("TextBox"), i); }
  ui::CheckBox& cbAddToZQ() const { return control<ui::CheckBox>(QStringLiteral("cbAddToZQ")); }
  ui::CommandButton& cmdButton(int i) const { return control<ui::CommandButton>(QStringLiteral("cmdButton"), i); }
  void cmdButton_Click(int index);

 protected:
  void formQueryUnload(bool& cancel, int mode) override;
};

// Adds the program user `userId` (outer blanks removed; nothing for an ID
// of blanks only) with access level 5, user group 0 and the 64-character
// hexadecimal digest `passwordDigestHex`, or gives the program user of the
// same name (letter case ignored, as the accounts' unique index compares
// names) that level, group and digest. One transaction: a failure leaves
// the tables as they were and is thrown as rt::Error.
void AddUserToProgramLogins(const QString& userId, const QString& passwordDigestHex);

// The new administrator of a switch to enhanced security, as the dialog
// took it: the user ID as typed, the password only as its SHA-256 digest
// (32 bytes and 64 hexadecimal characters), and whether the program learns
// the user too.
struct NewAdministrator {
  QString userId;
  QByteArray digest;
  QString digestHex;
  bool addToProgram = false;
};
// Shows the new-logon dialog modally; none when it was cancelled, closed or
// not valid. The dialog's password is emptied and the dialog unloaded.
std::optional<NewAdministrator> askNewAdministrator();
// Before the device is written: the program user too, when the dialog
// asked for it. False when it was asked for and could not be added (the
// logged-in user may not add program users, or the login tables failed):
// the person has been told why, on behalf of `formName`, and nothing may be
// switched on, or the program could no longer log in to the device.
bool addAdministratorToProgram(const NewAdministrator& administrator, const QString& formName);
