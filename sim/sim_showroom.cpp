// The showroom device, composed of the feature personas' parts.
#include "sim_showroom.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace kivsim {

namespace {

constexpr int kSlotModules = 139;
// The flagship family's I/O position table has 240 places.
constexpr int kPlaces = 240;

bool contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Places of a module: eight when configuration byte 10 says so, else sixteen.
int placesPerModule(const Persona& p) {
  const auto it = p.configBytes.find(10);
  return it != p.configBytes.end() && it->second == 2 ? 8 : 16;
}

// The I/O point types the flagship family numbers by their I/O place.
bool placedType(int pointType) {
  return (pointType >= 1 && pointType <= 5) || (pointType >= 101 && pointType <= 109) || pointType == 140 ||
         pointType == 141 || pointType == 85;
}

// The I/O places of a persona's points, as the device gives them: its own
// table, or else the next free place for each tagged I/O point in the order
// of its point types.
std::map<int, int> placesOf(const Persona& p) {
  std::map<int, int> places;
  if (!p.ioPositions.empty()) {
    for (const auto& [place, pointType] : p.ioPositions) places[place] = pointType;
    return places;
  }
  int next = 0;
  for (const auto& [pointType, tags] : p.tags)
    if (placedType(pointType))
      for (qsizetype i = 0; i < tags.size() && next < kPlaces; ++i) places[next++] = pointType;
  return places;
}

void dropValues(Persona& p, const std::function<bool(const Persona::Value&)>& drop) {
  p.values.erase(std::remove_if(p.values.begin(), p.values.end(), drop), p.values.end());
}

// Seats the part's points of its placed point types on the receiver's slots.
bool seat(Persona& out, const Persona& source, const PersonaPart& part) {
  const int fromPer = placesPerModule(source), toPer = placesPerModule(out);
  const std::map<int, int> sourcePlaces = placesOf(source);
  // The part's places of each placed type, and its modules in order with
  // their places: the slots of its own table, or, for a part that numbers
  // its I/O points in order (no table of its own), its points in order, a
  // module's worth at a time.
  const bool inOrder = source.ioPositions.empty();
  std::map<int, std::vector<int>> ofType;
  struct Module {
    std::set<int> ownSlots;  // the part's slots whose module records go with it
    std::vector<int> places;
  };
  std::vector<Module> modules;
  for (const auto& [place, pointType] : sourcePlaces) {
    if (!contains(part.placed, pointType)) continue;
    ofType[pointType].push_back(place);
    const int slot = place / fromPer;
    const bool next = modules.empty() || (inOrder ? static_cast<int>(modules.back().places.size()) == toPer
                                                  : !modules.back().ownSlots.count(slot));
    if (next) modules.push_back({});
    modules.back().ownSlots.insert(slot);
    modules.back().places.push_back(place);
  }
  if (modules.size() > part.onSlots.size()) return false;
  for (const Module& m : modules)
    if (static_cast<int>(m.places.size()) > toPer) return false;

  // The receiver's points of those types, and whatever sat on the target slots, make room.
  for (auto it = out.ioPositions.begin(); it != out.ioPositions.end();) {
    const bool onTarget = contains(part.onSlots, it->first / toPer);
    it = contains(part.placed, it->second) || onTarget ? out.ioPositions.erase(it) : std::next(it);
  }
  dropValues(out, [&](const Persona::Value& v) {
    return contains(part.placed, v.pointType) || contains(part.placedBeside, v.pointType) ||
           (v.pointType == kSlotModules && contains(part.onSlots, v.point - 1));
  });
  for (int pointType : part.placed) {
    out.tags.erase(pointType);
    out.numPoints.erase(pointType);
  }

  std::map<int, int> moved, slotMoved;
  for (std::size_t k = 0; k < modules.size(); ++k) {
    const int target = part.onSlots[k];
    for (int slot : modules[k].ownSlots) slotMoved.insert({slot, target});
    const std::vector<int>& places = modules[k].places;
    for (std::size_t c = 0; c < places.size(); ++c) {
      moved[places[c]] = target * toPer + static_cast<int>(c);
      out.ioPositions[moved[places[c]]] = static_cast<std::uint8_t>(sourcePlaces.at(places[c]));
    }
  }
  for (const auto& [pointType, places] : ofType) {
    out.numPoints[pointType] = static_cast<int>(places.size());
    const auto tags = source.tags.find(pointType);
    if (tags != source.tags.end()) out.tags[pointType] = tags->second.mid(0, static_cast<qsizetype>(places.size()));
  }
  // A point's values go with its place; a part that numbers its I/O points
  // in order names them by their order in the type.
  for (Persona::Value v : source.values) {
    if (v.pointType == kSlotModules) {
      const auto to = slotMoved.find(v.point - 1);
      if (to == slotMoved.end()) continue;
      v.point = to->second + 1;
      out.values.push_back(v);
      continue;
    }
    const bool beside = contains(part.placedBeside, v.pointType);
    if (!contains(part.placed, v.pointType) && !beside) continue;
    const int at = v.point - 1;
    auto to = moved.find(at);
    if (to == moved.end() && inOrder && !beside) {
      const std::vector<int>& places = ofType[v.pointType];
      if (at >= 0 && at < static_cast<int>(places.size())) to = moved.find(places[static_cast<std::size_t>(at)]);
    }
    if (to == moved.end()) continue;
    v.point = to->second + 1;
    out.values.push_back(v);
  }
  for (int pointType : part.placedBeside) {
    const auto n = source.numPoints.find(pointType);
    if (n != source.numPoints.end()) out.numPoints[pointType] = n->second;
  }
  return true;
}

}  // namespace

bool takePart(Persona& into, const PersonaPart& part) {
  const std::optional<Persona> found = namedPersona(part.persona);
  if (!found) return false;
  const Persona& source = *found;
  Persona out = into;
  if (!part.placed.empty() && !seat(out, source, part)) return false;
  for (const auto& [from, to] : part.moduleSlots) {
    dropValues(out, [to = to](const Persona::Value& v) { return v.pointType == kSlotModules && v.point == to + 1; });
    for (Persona::Value v : source.values)
      if (v.pointType == kSlotModules && v.point == from + 1) {
        v.point = to + 1;
        out.values.push_back(v);
      }
    out.numPoints[kSlotModules] = std::max(out.numPoints[kSlotModules], to + 1);
  }
  for (int pointType : part.whole) {
    dropValues(out, [pointType](const Persona::Value& v) { return v.pointType == pointType; });
    out.tags.erase(pointType);
    out.numPoints.erase(pointType);
    if (const auto n = source.numPoints.find(pointType); n != source.numPoints.end()) out.numPoints[pointType] = n->second;
    if (const auto t = source.tags.find(pointType); t != source.tags.end()) out.tags[pointType] = t->second;
    for (const Persona::Value& v : source.values)
      if (v.pointType == pointType) out.values.push_back(v);
  }
  for (int pointType : part.valuesOf) {
    for (const Persona::Value& v : source.values)
      if (v.pointType == pointType) out.values.push_back(v);
    if (const auto n = source.numPoints.find(pointType); n != source.numPoints.end())
      out.numPoints[pointType] = std::max(out.numPoints[pointType], n->second);
  }
  if (part.displays)
    for (const auto& [slot, display] : source.displays) out.displays.insert({slot, display});
  if (part.fsts) {
    out.fsts = source.fsts;
    out.fstSteps = source.fstSteps;
  }
  if (part.userPointTypes)
    for (const auto& [pointType, type] : source.userPointTypes) out.userPointTypes.insert({pointType, type});
  if (part.sensors) {
    out.mvsSensorReads = source.mvsSensorReads;
    out.mvsInputStep = source.mvsInputStep;
  }
  into = std::move(out);
  return true;
}

namespace {

// The slot (from 0) whose module record holds the module `code` in a
// persona, or -1 when none does.
int recordSlotOf(const QString& persona, int code) {
  const std::optional<Persona> p = namedPersona(persona);
  if (!p) return -1;
  for (const Persona::Value& v : p->values)
    if (v.pointType == kSlotModules && v.parameter == 0 && v.bytes.size() == 1 &&
        static_cast<std::uint8_t>(v.bytes[0]) == code)
      return v.point - 1;
  return -1;
}

constexpr int kIec62591Module = 36;

}  // namespace

const std::vector<PersonaPart>& showroomParts() {
  static const QString kIecPersona = QStringLiteral("wihart-960-3.83");
  static const std::vector<PersonaPart> parts = {
      // The site's FSTs, soft points, PID loops, opcode table and history segments.
      {QStringLiteral("960"), {}, {}, {}, {96, 97, 98, 99, 110, 124}, {}, {}},
      // The station with its orifice runs and the EFM report's turbine run, and their values.
      {QStringLiteral("960-efm-turbine"), {}, {}, {}, {112, 113, 114, 115, 116}, {91}, {}},
      // The download's point types the site has none of.
      {QStringLiteral("960-download"), {}, {}, {}, {82, 100, 122, 156}, {}, {}},
      // FSTs that run and stop.
      {QStringLiteral("960-fst"), {}, {}, {}, {}, {}, {}, false, true},
      // The Modbus configuration: ports, register tables, history table, master modems and tables.
      {QStringLiteral("modbus-960-s1"), {}, {}, {}, {117, 118, 119, 120, 121, 137}, {}, {}},
      // The multivariable sensors on the rack's MVS module, and the samplers.
      {QStringLiteral("mvs-960-3.60"), {108}, {9}, {}, {111}, {}, {}, false, false, false, true},
      // A smart and a legacy HART module with their channels' extended data.
      {QStringLiteral("hart-960-3.10"), {85}, {12, 13}, {84}, {}, {}, {}},
      // An AC I/O module.
      {QStringLiteral("acio-960-backplanes"), {140}, {14}, {}, {}, {}, {}},
      // An advanced pulse module.
      {QStringLiteral("apm-960s1-3.70"), {141}, {15}, {}, {}, {}, {}},
      // The system analog inputs on the CPU.
      {QStringLiteral("960-monitor"), {109}, {0}, {}, {}, {}, {}},
      // The RTU network module and its points.
      {QStringLiteral("960-network"), {}, {}, {}, {173, 174, 175}, {}, {{2, 17}}},
      // The IEC 62591 module with its commissioned and heard field devices.
      {kIecPersona, {177}, {16}, {}, {176, 177}, {}, {{recordSlotOf(kIecPersona, kIec62591Module), 16}}},
      // The keypad display's settings, defined by its user program, and the device's texts.
      {QStringLiteral("960-settings"), {}, {}, {}, {236}, {91}, {}, false, false, true},
      // Whole user displays.
      {QStringLiteral("960-user-displays"), {}, {}, {}, {}, {}, {}, true},
      // User programs, their environment and their displays.
      {QStringLiteral("up-960"), {}, {}, {}, {94, 138}, {91}, {}, true},
      // Device users, their groups and the comm ports' security.
      {QStringLiteral("security-960-3.90"), {}, {}, {}, {92, 123}, {95}, {}},
  };
  return parts;
}

namespace {

// The I/O rack on the current firmware, with every part taken in.
Persona showroom960() {
  std::optional<Persona> rack = namedPersona(QStringLiteral("960-s1-modules"));
  if (!rack) return {};
  Persona p = withFirmware(*rack, QStringLiteral("3.90"));
  for (const PersonaPart& part : showroomParts()) takePart(p, part);
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> showroomPersonas() {
  return {{QStringLiteral("showroom-960"), showroom960()}};
}

}  // namespace kivsim
