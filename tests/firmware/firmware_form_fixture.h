// The firmware form's tests: copies of the program's databases in a
// folder of the test's own, the scripted messages, a simulated flagship
// device identified under an online view, and the form opened on it as the
// screen slot opens it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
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

class FirmwareFormTest : public ::testing::Test,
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
    if (frmUpdateFirmware_960* f = form.get()) f->Unload();
    detachOnlineView();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endDataEnvironments();
    closeProgramDatabases();
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QString texts() const { return messages->texts().join(QLatin1Char('|')); }

  void connect(const QString& persona) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    ASSERT_TRUE(p.has_value()) << persona.toStdString();
    connect(*p);
  }
  void connect(const kivsim::Persona& persona) {
    startPersona(persona, path(QStringLiteral("kiv.mdb")));
    ASSERT_TRUE(attachIdentifiedView({})) << texts().toStdString();
    update = kivsim::firmwareUpdateOf(*device);
    images = kivsim::deviceImagesOf(*device);
    ASSERT_TRUE(update && images);
    sim->clearRequests();
    messages->clear();
  }
  void openForm(bool readOnly = false) {
    auto* f = new frmUpdateFirmware_960();
    f->mParentView = view;
    f->mReadOnly = readOnly;
    form = f;
    f->ShowTheForm(0, 0);
  }

  QTemporaryDir dir;
  std::shared_ptr<kivsim::FirmwareUpdate> update;
  std::shared_ptr<kivsim::DeviceImages> images;
  ui::FormRef<frmUpdateFirmware_960> form;
};

}  // namespace testfw
