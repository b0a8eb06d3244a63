// The fixture of the RTU network window tests that run the whole program:
// the program composed in full against a simulator playing a persona over
// TCP loopback; the network file a test saves is removed afterwards, and
// every view's tree window closed.
#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

#include "common/program_window_fixture.h"
#include "common/sim_session.h"
#include "shell/shell_services.h"
#include "sim_personas.h"
#include "sim_program_site.h"
#include "views/views.h"

namespace shelltest {

class NetworkWindowFixture : public ShellFixture, public testsim::SimSession {
 protected:
  void TearDown() override {
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    if (!networkFile.isEmpty()) QFile::remove(networkFile);
    ShellFixture::TearDown();
    site.reset();
    endSession();
  }

  // The simulator as `persona`, with its program site when `withSite`, and
  // the program started online on it, the start's messages cleared.
  void connectPersona(const char* persona, bool withSite = false) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    ASSERT_TRUE(p) << persona;
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    if (withSite) site = std::make_unique<kivsim::ProgramSite>(*device, *store, p, QString::fromLatin1(persona));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
  }

  QString networkFile;  // the network file the test saved, removed at the end
  std::unique_ptr<kivsim::ProgramSite> site;
};

}  // namespace shelltest
