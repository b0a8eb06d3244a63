// The firmware folder's form tests: copies of the program's databases in a
// folder of the test's own, the scripted messages, a simulated device
// identified under an online view, and the form opened on it as its screen
// slot opens it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "app/program_session.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "firmware/frm_update_firmware_960.h"
#include "sim_firmware.h"
#include "sim_personas.h"
#include "views/views.h"

namespace testfw {

// What every firmware folder form's test stands on, `FormT` the form.
template <class FormT>
class OnlineFormTest : public ::testing::Test,
                       protected testctx::ScopedTestContext,
                       public testui::ScriptedServices<>,
                       protected testsim::OnlineSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    // The program's user is logged in at a level that may download.
    app::session().setAccessLevel(3);
  }
  void TearDown() override {
    if (FormT* f = form.get()) f->Unload();
    releaseViews();
    endDataEnvironments();
    closeProgramDatabases();
  }
  void releaseViews() {
    detachOnlineView();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QString texts() const { return messages->texts().join(QLatin1Char('|')); }

  // The Start button clicked as a person clicks it.
  void clickStart() { form->cmdStart().pushButton()->click(); }
  // Start pressed, `answer` queued for its question; the form stays open.
  void pressStart(ui::Answer answer = ui::Answer::Yes) {
    messages->queueAnswer(answer);
    clickStart();
    ASSERT_TRUE(form);
  }
  // `bytes` written as the file `name` and typed into module tab `tab`'s
  // file box, which then loses the focus, as a person chooses an image.
  void chooseTabFile(int tab, const QByteArray& bytes, const QString& name) {
    const QString p = path(name);
    QFile file(p);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << p.toStdString();
    file.close();
    form->SSTab().setTab(tab);
    form->TextBox(tab + 1).setText(p);
    form->TextBox_LostFocus(tab + 1);
  }

  // The persona started and identified under an online view.
  void startIdentified(const QString& persona) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    ASSERT_TRUE(p.has_value()) << persona.toStdString();
    startIdentified(*p);
  }
  void startIdentified(const kivsim::Persona& persona) {
    startPersona(persona, path(QStringLiteral("kiv.mdb")));
    ASSERT_TRUE(attachIdentifiedView({})) << texts().toStdString();
  }
  // The form shown on the view as its screen slot shows it.
  void showForm(qint16 index, bool readOnly) {
    auto* f = new FormT();
    f->mParentView = view;
    f->mReadOnly = readOnly;
    form = f;
    f->ShowTheForm(index, 0);
  }

  QTemporaryDir dir;
  ui::FormRef<FormT> form;
};

// The flagship firmware form on a flagship device.
class FirmwareFormTest : public OnlineFormTest<frmUpdateFirmware_960> {
 protected:
  void connect(const QString& persona) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    ASSERT_TRUE(p.has_value()) << persona.toStdString();
    connect(*p);
  }
  void connect(const kivsim::Persona& persona) {
    startIdentified(persona);
    if (HasFatalFailure()) return;
    update = kivsim::firmwareUpdateOf(*device);
    images = kivsim::deviceImagesOf(*device);
    ASSERT_TRUE(update && images);
    sim->clearRequests();
    messages->clear();
  }
  void openForm(bool readOnly = false) { showForm(0, readOnly); }

  std::shared_ptr<kivsim::FirmwareUpdate> update;
  std::shared_ptr<kivsim::DeviceImages> images;
};

}  // namespace testfw
