// Device personas applied to a simulated device: dictionary, identification
// values (subtype, Measurement Canada flag, version text), update mode, point
// counts and the request handlers.
#include "sim_personas.h"

#include "sim_device.h"
#include "sim_points.h"
#include "sim_user_data.h"

#include "runtime/ansi.h"

namespace kivsim {

namespace {

bool flagship(int type) { return type == 6 || type == 11 || type == 15; }

// Sets a parameter of point 0 from bytes cut or zero filled to its size (nothing when undefined).
void setPadded(PointStore& store, int pointType, int parameter, QByteArray bytes) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  if (!def) return;
  bytes = bytes.left(def->length).leftJustified(def->length, '\0');
  store.setValue(pointType, 0, parameter, bytes);
}

Persona make(std::uint8_t reported, int dictType, const char* dictVersion, const char* versionText, int subType = -1,
             bool mc = false, bool updateMode = false) {
  Persona p;
  p.reportedType = reported;
  p.dictionaryType = dictType;
  p.dictionaryVersion = QString::fromLatin1(dictVersion);
  p.versionText = QString::fromLatin1(versionText);
  p.subType = subType;
  p.measurementCanada = mc;
  p.firmwareUpdateMode = updateMode;
  return p;
}

const std::map<QString, Persona>& personas() {
  static const std::map<QString, Persona> all = {
      {QStringLiteral("452"), make(2, 2, "1.20", "W38001X    Ver1.20", 1)},
      {QStringLiteral("452-mc"), make(2, 16, "1.10", "W38002X    Ver1.05", 1, true)},
      {QStringLiteral("610"), make(3, 3, "1.20", "W39001X    Ver1.20", 1)},
      {QStringLiteral("610-mc"), make(3, 18, "1.10", "W39002X    Ver2.12", 1, true)},
      {QStringLiteral("523"), make(4, 4, "1.10", "W40001X    Ver2.30", 0)},
      {QStringLiteral("523-as-237-mc"), make(4, 4, "1.10", "W40002X    Ver1.20", 1000, true)},
      {QStringLiteral("523-as-233"), make(4, 4, "1.10", "W40003X    Ver1.20", 233)},
      {QStringLiteral("960"), make(6, 6, "3.30", "W68001X    Ver3.30")},
      {QStringLiteral("960-update"), make(6, 6, "3.30", "W68001X    Ver3.30", -1, false, true)},
      {QStringLiteral("960-as-pv4400"), make(6, 11, "1.00", "W68003X    Ver1.00")},
      {QStringLiteral("960l"), make(15, 15, "1.20", "W69001X    Ver1.20")},
      {QStringLiteral("237"), make(10, 10, "1.20", "W41001X    Ver1.20")},
      {QStringLiteral("237-update"), make(10, 10, "1.20", "W41001X    Ver1.20", -1, false, true)},
      {QStringLiteral("type7"), make(7, 7, "1.00", "")},
      {QStringLiteral("type9"), make(9, 8, "1.20", "W42001X    Ver1.20")},
  };
  return all;
}

}  // namespace

QStringList personaNames() {
  QStringList names;
  for (const auto& [name, persona] : personas()) names << name;
  return names;
}

std::optional<Persona> namedPersona(const QString& name) {
  const auto it = personas().find(name);
  if (it == personas().end()) return std::nullopt;
  return it->second;
}

void applyPersona(Device& device, PointStore& store, UserData& userData, const Persona& persona,
                  const QString& dictionaryPath) {
  store.loadDictionary(dictionaryPath, persona.dictionaryType, persona.dictionaryVersion);
  installPointHandlers(device, store);
  installUserDataHandlers(device, userData);
  device.setProtocolVersion(persona.dictionaryVersion);
  device.setFirmwareVersion(persona.versionText);

  const int reported = device.kivType();
  if (flagship(reported)) {
    device.setConfigByte(6, persona.firmwareUpdateMode ? 0 : 1);
    setPadded(store, 91, 3, rt::toAnsi(persona.versionText));
  } else {
    if (reported == 10) device.setConfigByte(86, persona.firmwareUpdateMode ? 1 : 0);
    setPadded(store, 15, 11, rt::toAnsi(persona.versionText));
  }
  if (persona.subType >= 0) {
    QByteArray sub;
    sub.append(static_cast<char>(persona.subType & 0xFF));
    sub.append(static_cast<char>((persona.subType >> 8) & 0xFF));
    setPadded(store, 15, 24, sub);
  }
  if (persona.measurementCanada) setPadded(store, 15, 23, QByteArray(1, static_cast<char>(0x80)));
  for (const auto& [pointType, count] : persona.numPoints) device.setNumPoints(pointType, count);
  for (const auto& [position, value] : persona.configBytes) device.setConfigByte(position, value);
}

}  // namespace kivsim
