// The fixture of the RTU network window tests that run the whole program:
// the program composed in full against a simulator playing a persona over
// TCP loopback; the network file a test saves is removed afterwards, and
// every view's tree window closed.
#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

#include "common/network_window.h"
#include "common/program_window_fixture.h"
#include "common/sim_session.h"
#include "shell/shell_services.h"
#include "sim_bytes.h"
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
    simulate(*p, QString::fromLatin1(persona), withSite);
    goOnline();
  }

  // The simulator as `p`, the persona called `name`, with its program site
  // (its files, net.cfg among them) when `withSite`; the program not yet on it.
  void simulate(const kivsim::Persona& p, const QString& name, bool withSite = false) {
    startPersona(p, path(QStringLiteral("kiv.mdb")));
    if (withSite) site = std::make_unique<kivsim::ProgramSite>(*device, *store, p, name);
  }

  // The program started online on the simulator, over TCP loopback.
  void goOnline() {
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
  }

  // The simulated device's network radio module point (module type 43), -1 without one.
  int networkModulePoint() const {
    for (int point = 0; point < 16; ++point)
      if (kivsim::numberOf(store->value(139, point, 0)) == 43) return point;
    return -1;
  }

  // The key size bits (16 and 17) of the module's network word set to `keySize`.
  void setKeySize(int module, int keySize) {
    const qint64 word = kivsim::numberOf(store->value(139, module, 12));
    store->setValue(139, module, 12, kivsim::numberBytes((word & ~0x30000) | (keySize << 16), 4));
  }

  // Configure > I/O > "&Network Radio Module", on tab `tab`; null when no window opened.
  frmRtuNetwork* openNetworkOn(int tab) {
    frmRtuNetwork* f = testnet::chooseNetworkRadioModule(*window, 50);
    if (!f) return nullptr;
    f->SSTab().setTab(tab);
    testwait::settle(10);
    return f;
  }

  QString networkFile;  // the network file the test saved, removed at the end
  std::unique_ptr<kivsim::ProgramSite> site;
};

}  // namespace shelltest
