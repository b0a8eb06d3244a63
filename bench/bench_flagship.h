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

#include "dictionary/tlp_text.h"
#include "kiv_sim.h"
#include "link/frame.h"
#include "sim_device.h"
#include "sim_displays.h"
#include "sim_event_entries.h"
#include "sim_fst.h"
#include "sim_personas.h"
#include "sim_points.h"
#include "sim_user_data.h"

namespace bench {

constexpr int kFlagshipFstPointType = 96;
constexpr int kFlagshipFsts = 4;
constexpr int kFlagshipFstCodeBytes = 1500;
constexpr int kFlagshipDisplayBytes = 3000;
constexpr int kFlagshipKeypadBytes = 2000;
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

  void make(const QString& databases, int pointsPerType) {
    sim = std::make_unique<kivsim::Simulator>();
    const kivsim::Persona persona = *kivsim::namedPersona(QStringLiteral("960"));
    device = std::make_unique<kivsim::Device>(*sim, persona.reportedType);
    device->addOperator({QStringLiteral("LOI"), QStringLiteral("1000"), 5});
    const QString kivMdb = QDir(databases).filePath(QStringLiteral("kiv.mdb"));
    kivsim::applyPersona(*device, store, userData, persona, kivMdb);
    for (int pt = 60; pt < 256; ++pt) {
      if (!store.hasPointType(pt)) continue;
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
    keypad.setDefinition(pattern(kFlagshipKeypadBytes, 9));
  }

  void release() {
    device.reset();
    sim.reset();
  }
};

}  // namespace bench
