// The keypad display tests' base: fresh copies of the program's databases
// (the working tables are a scratch copy of their display.mdb), the scripted
// messages, and a simulated flagship device identified under an online view
// whose dictionary names the fields' parameters.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "app/program_files.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "displays/keypad_model.h"
#include "shell/program_globals.h"
#include "sim_personas.h"
#include "views/views.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace keypadtest {

class KeypadTest : public ::testing::Test,
                   protected testctx::ScopedTestContext,
                   public testui::ScriptedServices<>,
                   protected testsim::OnlineSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    // The program's folder names display.mdb, as start-up does.
    ProgramFiles::setPaths(dir.path());
    DbSupport::LoadKivTypeNames();
  }
  void TearDown() override {
    model.reset();
    detachOnlineView();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endDataEnvironments();
    closeProgramDatabases();
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // The persona's device identified under the online view, as a connect does.
  void connect(const QString& persona) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(persona);
    ASSERT_TRUE(p.has_value()) << persona.toStdString();
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    ASSERT_TRUE(attachIdentifiedView({})) << messages->texts().join(QLatin1Char('|')).toStdString();
    messages->clear();
  }
  // The editor's model on the online view (none: no view).
  keypad::KeypadDisplayModel& newModel(bool onView = true) {
    model = std::make_unique<keypad::KeypadDisplayModel>(onView ? view.get() : nullptr);
    return *model;
  }

  QTemporaryDir dir;
  std::unique_ptr<keypad::KeypadDisplayModel> model;
};

}  // namespace keypadtest
