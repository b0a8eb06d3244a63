// The flagship device the configuration benchmarks move: a simulated Kiv960
// of realistic size (every point type it counts in its configuration reply
// with several points, with FSTs, user displays and a keypad display), made
// on the simulator's thread, and the fewest whole-point requests a point
// needs under a limit of value bytes a request.
#pragma once

#include <QByteArray>
#include <QDir>
#include <map>
#include <memory>

#include "bench_cpu.h"
#include "bench_link_setup.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/kiv_header.h"
#include "device/kiv_support_960.h"
#include "device/program_user.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "transfer/frm_save_config.h"
#include "views/views.h"

#include <QStringList>
#include <cstdio>
#include <optional>
#include <vector>
#include "kiv_sim.h"
#include "link/frame.h"
#include "sim_device.h"
#include "sim_displays.h"
#include "sim_event_entries.h"
#include "sim_fst.h"
#include "sim_keypad_personas.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_program_site.h"
#include "sim_user_data.h"

namespace bench {

constexpr int kFlagshipFstPointType = 96;
constexpr int kFlagshipFsts = 4;
constexpr int kFlagshipFstCodeBytes = 1500;
constexpr int kFlagshipDisplayBytes = 3000;
// The head of a display piece in a reply.
constexpr int kDisplayPieceHead = 11;

inline QByteArray pattern(int size, int seed) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 13 + seed) & 0x7F);
  return b;
}

// A value that every data type converts: texts, and small numbers elsewhere.
inline QByteArray valueOf(const kivsim::ParameterDef& def, int seed) {
  if (def.dataType == QLatin1String("AC"))
    return QByteArray("Tag ").append(QByteArray::number(seed)).left(def.length).leftJustified(def.length, ' ');
  if (def.dataType == QLatin1String("TLP") || def.dataType == QLatin1String("TIME") ||
      def.dataType == QLatin1String("DT6") || def.dataType == QLatin1String("HOURMINUTE") ||
      def.dataType.startsWith(QLatin1String("FL")) || def.dataType == QLatin1String("DOUBLE"))
    return QByteArray(def.length, '\0');
  QByteArray b(def.length, '\0');
  b[0] = static_cast<char>(seed % 100);
  return b;
}

inline void setNumber(kivsim::PointStore& store, int pointType, int point, int parameter, int value) {
  const kivsim::ParameterDef* def = store.parameter(pointType, parameter);
  if (!def) return;
  QByteArray b(def->length, '\0');
  for (int i = 0; i < def->length && i < 4; ++i) b[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  store.setValue(pointType, point, parameter, b);
}

// The fewest whole-point requests that carry every parameter of one point:
// parameters in order, none split between requests, at most `values` value
// bytes a request.
inline int pointMinimum(const kivsim::PointStore& store, int pointType, int values) {
  int requests = 0, room = 0;
  for (int p = 0; p < store.parameterCount(pointType); ++p) {
    const int length = store.parameter(pointType, p)->length;
    if (requests == 0 || length > room) {
      ++requests;
      room = values;
    }
    room -= length;
  }
  return requests;
}

// The device, its points and what it answers; made and released on the simulator's thread.
struct FlagshipDevice {
  std::unique_ptr<kivsim::Simulator> sim;
  std::unique_ptr<kivsim::Device> device;
  kivsim::PointStore store;
  kivsim::UserData userData;
  kivsim::KeypadDisplay keypad;
  kivsim::EventEntries events;
  kivsim::FstStore fsts;
  std::map<int, int> counts;  // points of each point type
  // A named persona's device as the simulator program holds it (makePersona); null on the bench device.
  std::unique_ptr<kivsim::ProgramSite> site;

  // The FSTs the device holds.
  const kivsim::FstStore& fstStore() const { return site ? site->fsts : fsts; }
  // The keypad display's definition.
  const QByteArray& keypadDefinition() const { return site ? site->keypad.definition() : keypad.definition(); }

  // The persona `name`'s device, whole, as `kivsim --persona NAME` serves it
  // (with the bench's operator); false when no persona has that name.
  bool makePersona(const QString& databases, const QString& name) {
    const std::optional<kivsim::Persona> persona = kivsim::namedPersona(name);
    if (!persona) return false;
    sim = std::make_unique<kivsim::Simulator>();
    device = std::make_unique<kivsim::Device>(*sim, persona->reportedType);
    device->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
    kivsim::prepareProgramDevice(*device, store, userData, persona, QDir(databases).filePath(QStringLiteral("kiv.mdb")),
                                 0);
    site = std::make_unique<kivsim::ProgramSite>(*device, store, persona, name);
    for (int pt = 0; pt < 256; ++pt)
      if (store.hasPointType(pt) && device->numPoints(pt) > 0) counts[pt] = device->numPoints(pt);
    return true;
  }

  void make(const QString& databases, int pointsPerType) {
    sim = std::make_unique<kivsim::Simulator>();
    const kivsim::Persona persona = *kivsim::namedPersona(QStringLiteral("960"));
    device = std::make_unique<kivsim::Device>(*sim, persona.reportedType);
    device->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
    const QString kivMdb = QDir(databases).filePath(QStringLiteral("kiv.mdb"));
    kivsim::applyPersona(*device, store, userData, persona, kivMdb);
    for (int pt = 60; pt < 256; ++pt) {
      if (!store.hasPointType(pt)) continue;
      // A user point type is defined on the device by its user program; the
      // persona's device defines only its own.
      if (KivSupport_960::IsUserPointType_960(static_cast<qint16>(pt)) && !persona.userPointTypes.count(pt)) continue;
      const bool io = FormFuncs::IsIoPointType(static_cast<qint16>(pt), persona.reportedType) || pt == 84 || pt == 85;
      const int n = io ? 0 : (pt == kFlagshipFstPointType ? kFlagshipFsts : pointsPerType);
      if (device->setNumPoints(pt, n)) counts[pt] = n;
    }
    for (int i = 0; i < device->ioPositionCount(); ++i) device->setIoPosition(i, 0);
    for (const auto& [pt, n] : counts)
      for (int point = 0; point < n; ++point)
        for (int p = 0; p < store.parameterCount(pt); ++p)
          store.setValue(pt, point, p, valueOf(*store.parameter(pt, p), pt + point + p));
    const int clock[] = {30, 15, 10, 17, 12, 26};
    for (int p = 0; p < 6; ++p) setNumber(store, 136, 0, p, clock[p]);
    kivsim::applyPersona(*device, store, userData, persona, kivMdb);
    kivsim::installDisplayHandlers(*device, keypad);
    kivsim::installEventEntryHandlers(*device, events);
    kivsim::installFstHandlers(*device, store, fsts);
    for (int f = 1; f <= kFlagshipFsts; ++f)
      fsts.setFst(f, {"V1.00", "Benchmark FST", pattern(kFlagshipFstCodeBytes, f)});
    for (int slot : {0, 1}) {
      userData.setDisplayKind(slot, 254);
      userData.setDisplayHead(slot, QByteArray(10, '\0') + "Display" + QByteArray("\0\1\0\0\0", 5) +
                                        pattern(kFlagshipDisplayBytes - 22, slot));
    }
    userData.setChunkSize(frame::kMaxDataLength - kDisplayPieceHead);
    // A keypad display as the device's own keypad editor writes it: the save reads it.
    keypad.setDefinition(kivsim::keypadSiteImage());
  }

  void release() {
    site.reset();
    device.reset();
    sim.reset();
  }
};

// The line rate and the points a point type of a benchmark's command line
// (`--baud RATE`, `--points N`); none, after the usage line, when they are wrong.
struct FlagshipArgs {
  int baud = 19200;
  int pointsPerType = 12;
  // A named persona's device instead of the bench device (`--persona NAME`).
  QString persona;
};
inline std::optional<FlagshipArgs> readFlagshipArgs(const QStringList& args, const char* benchName) {
  FlagshipArgs a;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) {
      a.baud = args[++i].toInt();
    } else if (args[i] == QLatin1String("--points") && i + 1 < args.size()) {
      a.pointsPerType = args[++i].toInt();
    } else if (args[i] == QLatin1String("--persona") && i + 1 < args.size()) {
      a.persona = args[++i];
    }
  }
  if (a.baud <= 0 || a.pointsPerType < 1 || a.pointsPerType > 50 ||
      (!a.persona.isEmpty() && !kivsim::namedPersona(a.persona))) {
    std::fprintf(stderr, "usage: %s [--baud RATE] [--points N (1 to 50 a point type)] [--persona NAME]\n", benchName);
    return std::nullopt;
  }
  return a;
}

// The flagship device on its simulator thread, the serial link to it and an
// identified online view of it, as the configuration benchmarks start.
class FlagshipSession {
 public:
  explicit FlagshipSession(const char* benchName) : name_(benchName) {}

  // The bench device of `pointsPerType` points a point type, or the persona
  // `persona`'s whole device when one is named.
  bool start(const QString& databases, int baud, int pointsPerType, const QString& persona = {}) {
    try {
      openProgramDatabases(databases);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: cannot open the databases in %s: %s\n", name_, qPrintable(databases), e.what());
      return false;
    }
    baud_ = baud;
    simThread.call([&] {
      if (persona.isEmpty()) dev.make(databases, pointsPerType);
      else dev.makePersona(databases, persona);
    });
    if (!openSimulatorLink(simThread, *dev.sim, baud, name_)) return false;
    app::session().setUserName(QStringLiteral("LOI"));
    app::session().setPassword(QStringLiteral("1000"));

    data = std::make_shared<clsKivData>();
    kiv = std::make_shared<clsKiv>();
    kiv->ConfigData(data);
    view = gViews().Add(QStringLiteral("Bench"), kViewOnline, QStringLiteral("Bench"));
    view->Config(kiv);
    view->ConfigData(data);
    data->mParentView(view.get());
    gViews().ActiveView(view);
    simThread.call([this] { dev.sim->clearRequests(); });
    if (!kiv->ReadInitialKivInfo(false)) {
      std::fprintf(stderr, "%s: the simulated device was not identified\n", name_);
      return false;
    }
    simThread.call([this] { identificationRequests = dev.sim->requestCount(); });
    view->KivType(data->KivType);
    view->KivProtocolVersion(data->KivProtocolVersion);
    return true;
  }

  void stop() {
    // The view closes as its window's closing closes it.
    releaseView(view);
    view.reset();
    kiv.reset();
    data.reset();
    unloadCommForm();
    closeProgramDatabases();
    simThread.call([this] { dev.release(); });
  }

  // Every point type the view's dictionary defines saved into the new file
  // `file` by the save configuration window's hidden run; false when it did not complete.
  bool saveAll(const QString& file, std::vector<qint16>* saved = nullptr) {
    KivReadWriteSupport::KivHeaderRecord header;
    if (!KivReadWriteSupport::GetKivHeader(*view, header).ok()) return false;
    KivReadWriteSupport::CreateDataFile(file);
    qint32 id = 0;
    if (!KivReadWriteSupport::SaveKivHeader(*view, file, header, id).ok()) return false;
    std::vector<qint16> list;
    for (int pt = 0; pt < 256; ++pt)
      if (DbSupport::NumParameters(*view, static_cast<qint16>(pt)) > 0) list.push_back(static_cast<qint16>(pt));
    if (saved) *saved = list;
    auto* form = new frmSaveConfig();
    form->ReportHeader(header);
    return form->GetConfiguration(view, file, id, list);
  }

  // The wire time of every frame the device received and sent since its requests were cleared.
  double wireSeconds(int bitsPerByte) {
    qint64 bytes = 0;
    simThread.call([&] {
      bytes = dev.sim->replyBytes();
      for (const QByteArray& r : dev.sim->requests()) bytes += r.size();
    });
    return static_cast<double>(bytes) * bitsPerByte / baud_;
  }

  SimulatorThread simThread;
  FlagshipDevice dev;
  std::shared_ptr<clsKivData> data;
  std::shared_ptr<clsKiv> kiv;
  std::shared_ptr<clsView> view;
  int identificationRequests = 0;

 private:
  const char* name_;
  int baud_ = 19200;
};

// The requests a run made of one kind, against the least that kind needs.
struct RequestSection {
  int requests = 0;
  int minimum = 0;
};
using RequestSections = std::map<QString, RequestSection>;

// Prints the table of the sections, kind by kind, and their sums ("all").
inline void printRequestSections(const RequestSections& sections) {
  std::printf("%-18s %9s %9s\n", "requests", "made", "minimum");
  int made = 0, minimum = 0;
  for (const auto& [name, s] : sections) {
    std::printf("%-18s %9d %9d\n", qPrintable(name), s.requests, s.minimum);
    made += s.requests;
    minimum += s.minimum;
  }
  std::printf("%-18s %9d %9d\n", "all", made, minimum);
}

}  // namespace bench
