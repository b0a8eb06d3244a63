// The device security tests' base: fresh copies of the program's databases
// (the login tables emptied but for one account), a program user of level 5
// who may write the accounts' screen function, the security windows in a
// registry of the test's own that records the program's end, and a
// simulated device identified under an online view as a connect does.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/program_session.h"
#include "common/dialog_shown_wait.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "security/frm_kiv_security_960.h"
#include "security/frm_new_long_pass.h"
#include "security/frm_user_id_pswd.h"
#include "security/security_windows.h"
#include "shell/feature_context.h"
#include "shell/form_screen.h"
#include "shell/screen_forms.h"
#include "sim_device_security.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "ui/form_registry.h"
#include "views/views.h"

namespace securitytest {

// Each character typed into the box, as the keyboard delivers it.
inline void typeInto(ui::TextBox& box, const QString& text) {
  QWidget* w = box.lineEdit();
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &release);
  }
}
// The box emptied and the text typed in.
inline void retype(ui::TextBox& box, const QString& text) {
  box.setText({});
  typeInto(box, text);
}

// The button pressed as a person presses it (a disabled one takes no press).
inline void press(ui::CommandButton& button) { button.pushButton()->click(); }

// The new administrator typed into the new-logon dialog, then OK pressed;
// a dialog that refused the entries is given up with Cancel.
inline void newAdministrator(const QString& id, const QString& password, bool addToProgram) {
  testui::whenShown<frmNewLongPass>([id, password, addToProgram](frmNewLongPass& d) {
    typeInto(d.TextBox(0), id);
    typeInto(d.TextBox(1), password);
    typeInto(d.TextBox(2), password);
    d.cbAddToZQ().setValue(addToProgram ? 1 : 0);
    press(d.cmdButton(0));
    if (d.isVisible()) press(d.cmdButton(1));
  });
}

class DeviceSecurityTest : public ::testing::Test,
                           protected testctx::ScopedTestContext,
                           public testui::ScriptedServices<>,
                           protected testsim::OnlineSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    DbSupport::LoadKivTypeNames();
    gcnKivTypesDB().open(QDir(dir.path()).filePath(QStringLiteral("Kiv_Types.mdb")));
    db::Connection& types = gcnKivTypesDB();
    types.execute(QStringLiteral("DELETE FROM tTypeLookup"));
    types.execute(QStringLiteral("DELETE FROM tTypeLookup2"));
    types.execute(QStringLiteral("INSERT INTO tTypeLookup2 (ID, Password, Access_Level, UsrGrp) VALUES (1, '1000', 5, 0)"));
    types.execute(QStringLiteral("INSERT INTO tTypeLookup (User_Name, PasswordID) VALUES ('LOI', 1)"));
    app::session().logIn(QStringLiteral("LOI"), QStringLiteral("1000"), 5, 0);
    allowAccounts(true);
    registerSecurityWindows(registry);
    registry.setProgramEnder([this] { ++programEnds; });
    setProgramRegistry(&registry);
  }
  void TearDown() override {
    for (const char* name : {frmUserIdPswd::kName, frmNewLongPass::kName}) ui::unloadForm(QString::fromLatin1(name));
    if (form) {
      form->mDataChanged = false;
      form->Unload();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setProgramRegistry(nullptr);
    detachOnlineView();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endDataEnvironments();
    gcnKivTypesDB().close();
    closeProgramDatabases();
  }

  // The logged-in user may (or may not) write the accounts' screen function.
  static void allowAccounts(bool allowed) {
    app::session().setScreenAccess(0, kSecurityScreenFunction, 0);
    app::session().setScreenAccess(1, kSecurityScreenFunction, allowed ? 5 : 6);
  }

  // The persona's device identified under the online view, as a connect does.
  void connect(const QString& persona) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    ASSERT_TRUE(p.has_value()) << persona.toStdString();
    startPersona(*p, QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    ASSERT_TRUE(attachIdentifiedView({})) << messages->texts().join(QLatin1Char('|')).toStdString();
    messages->clear();
  }
  // The security screen as KIV > Security's slot opens it on the view.
  frmKivSecurity_960* open(const QString& persona, bool readOnly = false) {
    connect(persona);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    auto* screen = dynamic_cast<FormScreen<frmKivSecurity_960>*>(registry.form(52));
    if (!screen) return nullptr;
    screen->setParentView(view);
    screen->setReadOnly(readOnly);
    screen->ShowTheForm(1, 0);
    form = screen->openForm();
    if (form) form->mEndProgram = false;
    sim->clearRequests();
    messages->clear();
    return form.get();
  }
  // The editor for grid row `row`, with `step` run on it while it is shown.
  void editRow(int row, std::function<void(frmUserIdPswd&)> step) {
    testui::whenShown<frmUserIdPswd>(std::move(step));
    form->MSHFlexGrid().setRow(row);
    form->MSHFlexGrid_Click(row);
  }

  // The device's value of a parameter (point from 1) as its bytes.
  QByteArray deviceValue(int pointType, int point, int parameter) const {
    return store->value(pointType, point - 1, parameter);
  }
  int deviceNumber(int pointType, int point, int parameter) const {
    const QByteArray b = deviceValue(pointType, point, parameter);
    int v = 0;
    for (int i = 0; i < b.size() && i < 4; ++i) v |= static_cast<std::uint8_t>(b[i]) << (8 * i);
    return v;
  }
  // The parameters each parameter write (opcode 181) carried, as "type.point.parameter", point from 1.
  QStringList writtenRows() const {
    QStringList out;
    for (const QByteArray& request : requestsOf(181))
      for (const kivsim::WrittenValue& w : kivsim::writtenValues(request.mid(6, static_cast<std::uint8_t>(request[5])), *store))
        out << QStringLiteral("%1.%2.%3").arg(w.pointType).arg(w.point + 1).arg(w.parameter);
    return out;
  }

  // The program users as "name/password/level/group", in row order.
  static QStringList programUsers() {
    QStringList out;
    db::Recordset rs;
    rs.Open(gcnKivTypesDB(), QStringLiteral("SELECT User_Name, Password, Access_Level, UsrGrp FROM tTypeLookup "
                                            "INNER JOIN tTypeLookup2 ON tTypeLookup2.ID = tTypeLookup.PasswordID "
                                            "ORDER BY tTypeLookup.rowid"));
    for (; !rs.Eof(); rs.MoveNext())
      out << QStringLiteral("%1/%2/%3/%4")
                 .arg(rs.Fields(0).Value().text(), rs.Fields(1).Value().text())
                 .arg(rs.Fields(2).Value().toInt())
                 .arg(rs.Fields(3).Value().toInt());
    return out;
  }

  QTemporaryDir dir;
  ScreenFormRegistry registry;
  ui::FormRef<frmKivSecurity_960> form;
  int programEnds = 0;
};

}  // namespace securitytest
