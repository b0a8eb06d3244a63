// What the two fuzz targets of the link share: a simulated Kiv960 that the
// program identifies once, through the in-memory transport, and a second
// simulated device that answers every request with the input's bytes, framed
// as a device frames them or broken on the wire as the input chooses.
#pragma once

#include <QByteArray>
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/program_user.h"
#include "fuzz_support.h"
#include "kiv_sim.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "runtime/error.h"
#include "sim_device.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace fuzzlink {

struct Link {
  // The device the program identifies once, before the first input.
  kivsim::Simulator device{240, 240};
  std::unique_ptr<kivsim::Device> persona;
  kivsim::PointStore store;
  kivsim::UserData userData;
  // The device that answers every request with the input.
  kivsim::Simulator fuzzed{240, 240};
  QByteArray reply;
  std::shared_ptr<clsKivData> data;
  std::shared_ptr<clsKiv> kiv;
  std::shared_ptr<clsView> view;
};

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz link: %s\n", what);
  std::abort();
}

// The link to a simulated device runs in memory: no socket round trip per
// exchange, so an input costs what the program's own code costs.
inline bool connectTo(kivsim::Simulator& device) {
  gComm().ClosePort();
  gComm().CommPort(-1);
  return commForm().OpenTransport(device.connectInMemory());
}

// Identifies a device through `kiv`, held by a new online view that is the active view.
inline std::shared_ptr<clsView> identify(const std::shared_ptr<clsKiv>& kiv, const std::shared_ptr<clsKivData>& data,
                                  bool* identified) {
  kiv->ConfigData(data);
  std::shared_ptr<clsView> view = gViews().Add(QStringLiteral("Device"), kViewOnline, QStringLiteral("Device"));
  if (!view) fail("no view");
  view->Config(kiv);
  view->ConfigData(data);
  data->mParentView(view.get());
  gViews().ActiveView(view);
  *identified = kiv->ReadInitialKivInfo(false);
  return view;
}

inline Link& link() {
  static Link* l = [] {
    fuzzing::setUp();
    auto* l = new Link;
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("960"));
    if (!p) fail("no persona 960");
    l->persona = std::make_unique<kivsim::Device>(l->device, p->reportedType);
    l->persona->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
    kivsim::applyPersona(*l->persona, l->store, l->userData, *p,
                         QDir(fuzzing::folder()).filePath(QStringLiteral("kiv.mdb")));
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));
    app::session().setAccessLevel(3);
    if (!connectTo(l->device)) fail("cannot reach the simulated device");
    l->data = std::make_shared<clsKivData>();
    l->kiv = std::make_shared<clsKiv>();
    bool identified = false;
    l->view = identify(l->kiv, l->data, &identified);
    if (!identified) fail(qPrintable(fuzzing::messages().texts().join(QLatin1Char('|'))));

    for (int opcode = 0; opcode < 255; ++opcode)
      l->fuzzed.setHandler(static_cast<std::uint8_t>(opcode), [l](const QByteArray&) { return l->reply; });
    if (!connectTo(l->fuzzed)) fail("cannot reach the fuzzed device");
    // One attempt, a short wait: a reply that never completes costs little.
    gComm().NumRetries(0);
    gComm().TotalTimeoutConstant(0.05f);
    return l;
  }();
  return *l;
}

inline void injectDamage(Link& l, std::uint8_t choice, std::uint8_t code) {
  kivsim::Fault f;
  switch (choice % 10) {
    case 0: f.kind = kivsim::FaultKind::BadCrc; break;
    case 1: f.kind = kivsim::FaultKind::StrayBytes; break;
    case 2: f.kind = kivsim::FaultKind::ShortReply; break;
    case 3: f.kind = kivsim::FaultKind::OversizeReply; break;
    case 4: f.kind = kivsim::FaultKind::ErrorReply, f.errorCode = code; break;
    case 5: f.kind = kivsim::FaultKind::TrailingBytes; break;
    default: return;  // the reply as the device frames it
  }
  l.fuzzed.injectFault(f, 1);
}


// A whole identification from the damaged replies, by a device object of its
// own; the fuzzed device's view stays the active one.
inline void identifyAgain(Link& l) {
  auto kiv = std::make_shared<clsKiv>();
  auto kivData = std::make_shared<clsKivData>();
  bool identified = false;
  std::shared_ptr<clsView> view = identify(kiv, kivData, &identified);
  kivData->mParentView(nullptr);
  gViews().Remove(view->Key());
  gViews().ActiveView(l.view);
}

// Readies the fuzzed device for one input: no fault left from the last, the
// reply's data, and the damage bytes 1 and 2 choose.
inline void prepare(Link& l, const std::uint8_t* data, std::size_t size) {
  l.fuzzed.clearFaults();
  // What the device saw is of no use here: kept, it would grow with every input.
  l.fuzzed.clearRequests();
  l.reply = QByteArray(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));
  injectDamage(l, data[1], data[2]);
}

}  // namespace fuzzlink
