// The new long logon's dialog and the program user it may add.
#include "security/frm_new_long_pass.h"

#include <QApplication>

#include "db/connection.h"
#include "db/recordset.h"
#include "db/transaction.h"
#include "runtime/error.h"
#include "security/device_operators.h"
#include "security/frm_vantrel_security.h"
#include "security/security_windows.h"
#include "shell/screen_access.h"
#include "shell/feature_context.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"

namespace {

// Takes a new administrator's ID and password in a modal dialog and, when wanted, enters that user
// in the program's login tables. askNewAdministrator shows the dialog, which hides itself on OK or
// Cancel and leaves its answers in public members; they are copied out before the dialog is
// unloaded, and the password goes on as digests. addAdministratorToProgram works from that copy
// and, once the access check passes, leaves the table work to AddUserToProgramLogins. Its false
// result must stop the caller's switch to enhanced security.
void refuse(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("ERROR")); }

}  // namespace

frmNewLongPass::frmNewLongPass() : ui::Form(QString::fromLatin1(kName)) {
  setWindowFlags(Qt::Dialog);
  setCaption(QStringLiteral("Update KIV Security Logon"));
  addLabel(QStringLiteral("Label"), 0, QStringLiteral("Please enter a new administrative user :"));
  addTextBox(QStringLiteral("TextBox"), 0, {}, QStringLiteral("User ID :")).setMaxLength(30);
  addTextBox(QStringLiteral("TextBox"), 1, {}, QStringLiteral("Password :")).setMaxLength(32);
  addTextBox(QStringLiteral("TextBox"), 2, {}, QStringLiteral("Confirm Password :")).setMaxLength(32);
  TextBox(1).setPasswordChar(QStringLiteral("*"));
  TextBox(2).setPasswordChar(QStringLiteral("*"));
  // The width is measured on 32 wide letters, the password limit; the ID box, which stops at 30,
  // gets the same.
  for (int i = 0; i < 3; ++i) TextBox(i).setMinimumTextWidth(TextWidth(QString(32, QLatin1Char('W'))) / 15);
  addCheckBox(QStringLiteral("cbAddToZQ"), -1, {}, QStringLiteral("Add User to VANTREL 960 Security"));
  beginRow(true);
  addCommandButton(QStringLiteral("cmdButton"), 0, QStringLiteral("    OK")).setDefault(true);
  addCommandButton(QStringLiteral("cmdButton"), 1, QStringLiteral("    Cancel")).setCancel(true);
  end();
  for (int b = 0; b < 2; ++b) cmdButton(b).Click = [this, b] { cmdButton_Click(b); };
}

frmNewLongPass* frmNewLongPass::shown() {
  frmNewLongPass* f = ui::loadedFormAs<frmNewLongPass>(QString::fromLatin1(kName));
  // A dialog that is loaded but hidden, as it is between OK and its unloading, counts as not shown
  // and gives null.
  return f && f->isVisible() ? f : nullptr;
}

void frmNewLongPass::ShowTheForm() {
  Load();
  // The results are emptied before each showing, so a dialog that was loaded earlier cannot hand
  // on an old answer.
  m_valid = false;
  m_addToVantrel960 = false;
  m_userId.clear();
  m_pw.clear();
  for (int i = 0; i < 3; ++i) TextBox(i).setText({});
  cbAddToZQ().setValue(0);
  adjustSize();
  // Centred on the main window (the screen when none is shown).
  if (QWidget* main = QApplication::activeWindow()) {
    const QRect r = main->frameGeometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
  }
  Show(true);
}

// The entries are checked in the order ID, length, match; the first failure shows its message and
// returns with the dialog still open. The results are set after the last check, so m_valid true
// means that all three passed.
void frmNewLongPass::cmdButton_Click(int index) {
  if (index == 1) {
    m_userId.clear();
    m_pw.clear();
    m_valid = false;
    Hide();
    return;
  }
  const QString id = TextBox(0).Text();
  const QString pw = TextBox(1).Text();
  // An ID the device could hold but no one could type back at a logon would lock the device out.
  if (const std::optional<QString> problem = devsecurity::userIdProblem(id)) {
    refuse(*problem);
    TextBox(0).SetFocus();
    return;
  }
  // Seven characters are refused and eight pass; the password is not trimmed, so blanks count.
  if (pw.size() < 8) return refuse(QStringLiteral("Passwords must be at least 8 characters long"));
  if (TextBox(2).Text() != pw)
    return refuse(QStringLiteral("Passwords do not match. Note that the passwords are case-sensitive."));
  m_valid = true;
  m_userId = id;
  m_pw = pw;
  m_addToVantrel960 = cbAddToZQ().Value() == 1;
  // The hidden dialog no longer holds the typed password in its controls; m_pw carries it until
  // askNewAdministrator clears it.
  for (int i = 0; i < 3; ++i) TextBox(i).setText({});
  Hide();
}

void frmNewLongPass::formQueryUnload(bool& cancel, int mode) {
  (void)cancel;
  // The close box gives up as Cancel does.
  if (mode == ui::kFormControlMenu) {
    m_userId.clear();
    m_pw.clear();
    m_valid = false;
  }
}

void AddUserToProgramLogins(const QString& userId, const QString& passwordDigestHex) {
  const QString name = userId.trimmed();
  if (name.isEmpty()) return;
  db::Connection& cn = gcnKivTypesDB();
  db::Transaction transaction(cn);
  db::Recordset rs;
  // The name is a bound value: quotes and the like are matched as they stand.
  rs.Open(cn,
          QStringLiteral("SELECT tTypeLookup.rowid, tTypeLookup2.ID FROM tTypeLookup INNER JOIN tTypeLookup2 ON "
                         "tTypeLookup2.ID = tTypeLookup.PasswordID WHERE tTypeLookup.User_Name = ? COLLATE NOCASE "
                         "ORDER BY tTypeLookup.rowid"),
          {name});
  if (rs.Eof()) {
    rs.Close();
    ProgramAccounts::insertAccount(cn, name, passwordDigestHex, 5, 0);
  } else {
    // Both keys are read before Close gives up the row. Should several rows match, the one with
    // the lowest rowid is taken.
    const qint64 lookupRow = rs.Fields(0).Value().toLongLong();
    const qint64 passwordId = rs.Fields(1).Value().toLongLong();
    rs.Close();
    // The stored name takes the letter case just typed: an account "ANN" matched by "Ann" becomes
    // "Ann".
    cn.execute(QStringLiteral("UPDATE tTypeLookup SET User_Name = ? WHERE rowid = ?"), {name, lookupRow});
    ProgramAccounts::updatePassword(cn, passwordId, passwordDigestHex, 5, 0);
  }
  transaction.commit();
}

std::optional<NewAdministrator> askNewAdministrator() {
  auto* dialog = new frmNewLongPass;
  ui::FormRef<frmNewLongPass> dialogRef(dialog);
  dialog->ShowTheForm();
  // The close box unloads the dialog while ShowTheForm runs; the guarded reference is then null
  // and the raw pointer must not be used.
  if (!dialogRef) return std::nullopt;
  if (!dialog->m_valid) {
    dialog->Unload();
    return std::nullopt;
  }
  NewAdministrator administrator;
  administrator.userId = dialog->m_userId;
  QString password = dialog->m_pw;
  administrator.addToProgram = dialog->m_addToVantrel960;
  // The local password shares its characters with m_pw under Qt's implicit sharing. Clearing m_pw
  // first lets the fill below overwrite them in place, where a shared string would detach and
  // leave the old characters.
  dialog->m_userId.clear();
  dialog->m_pw.clear();
  dialog->Unload();
  administrator.digest = devsecurity::passwordDigest(password);
  administrator.digestHex = devsecurity::passwordDigestHex(password);
  password.fill(QLatin1Char(' '));
  password.clear();
  return administrator;
}

// True means that the switch may go on, either because no program user was wanted or because it
// was added.
bool addAdministratorToProgram(const NewAdministrator& administrator, const QString& formName) {
  if (!administrator.addToProgram) return true;
  if (!FormFuncs::HasWriteAccess(kSecurityScreenFunction)) {
    ui::msgBox(QStringLiteral("Your access level does not allow adding program users, so ") +
                   administrator.userId.trimmed() +
                   QStringLiteral(" cannot be added to the program's logins.\r\n\r\n   Enhanced security was not "
                                  "enabled: nothing was changed on the device."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  try {
    AddUserToProgramLogins(administrator.userId, administrator.digestHex);
  } catch (const rt::Error& e) {
    // The first message carries the error itself, the second what it means for the switch.
    ui::reportError(formName + QStringLiteral(":AddUserToProgramLogins Error "), e, ui::Icon::Warning);
    ui::msgBox(QStringLiteral("The new user could not be added to the program's logins.\r\n\r\n   Enhanced security "
                              "was not enabled: nothing was changed on the device."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  return true;
}
