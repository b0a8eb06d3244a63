// The flagship device with whole user display images.
#include "sim_display_personas.h"

#include "sim_bytes.h"

#include <algorithm>

namespace kivsim {

QByteArray inputsDisplayImage() {
  return QByteArray::fromHex(
      "03e80000001e03020000496e707574730001031e2006000000000000000003e900000011030002670100000367010103ea0000004a03020000012c012c011d09600000416e616c6f6720696e7075740c310c00030000012c02bc011d09600000010c310c3100030000012c044c011d09600000010c310c3100");
}

QByteArray inputPointDisplayImage() {
  return QByteArray::fromHex(
      "03e80000002603020000496e70757420706f696e740002016700031e2006000000000000000003e900000011030002670000000367000103ea0000004a03020000012c012c011d09600000416e616c6f6720696e7075740c310c00030000012c02bc011d09600000010c310c3100030000012c044c011d09600000010c310c3100");
}

namespace {

// The length a section of a display image gives itself (its head included).
quint32 sectionLength(const QByteArray& image, quint32 at) {
  quint32 length = 0;
  for (int i = 0; i < 4 && at + 2 + i < static_cast<quint32>(image.size()); ++i)
    length = (length << 8) | static_cast<std::uint8_t>(image[at + 2 + i]);
  return length;
}

// The display slots the display administrator lists: displays of the user's
// own, one of a user program, and empty slots between them.
Persona withAdministeredDisplays(Persona p) {
  p.displays[0] = {254, QStringLiteral("Station Overview"), QString(), QByteArray()};
  p.displays[1] = {254, QStringLiteral("Tank Levels"), QString(), QByteArray()};
  p.displays[3] = {3, QStringLiteral("Program Display"), QString(), QByteArray()};
  p.displays[4] = {254, QStringLiteral("Old Trend"), QString(), QByteArray()};
  p.displays[5] = {254, QString(), QString(), QByteArray()};
  return p;
}

// The flagship types report their display flash as two parameters of the system point.
Persona withFlashParameters(Persona p, float used, float free) {
  p.values.push_back({91, 1, 41, floatBytes(used)});
  p.values.push_back({91, 1, 42, floatBytes(free)});
  return p;
}

std::vector<std::pair<QString, Persona>> administratorPersonas() {
  std::vector<std::pair<QString, Persona>> out;
  out.emplace_back(QStringLiteral("admin-960"),
                   withFlashParameters(withAdministeredDisplays(*namedPersona(QStringLiteral("960"))), 131072, 393216));
  out.emplace_back(QStringLiteral("admin-pv4400"),
                   withFlashParameters(withAdministeredDisplays(*namedPersona(QStringLiteral("960-as-pv4400"))), 65536, 196608));
  out.emplace_back(QStringLiteral("admin-960l"),
                   withFlashParameters(withAdministeredDisplays(*namedPersona(QStringLiteral("960l"))), 65536, 458752));
  // A Marlix 233 on the firmware that keeps user displays.
  Persona marlix233 = withAdministeredDisplays(*namedPersona(QStringLiteral("523-as-233")));
  marlix233.dictionaryVersion = QStringLiteral("2.12");
  marlix233.versionText = QStringLiteral("W40003X    Ver2.12");
  out.emplace_back(QStringLiteral("admin-233"), marlix233);
  // A Marlix 237 of 78 display slots, with one in use past the first 40.
  Persona marlix237 = withAdministeredDisplays(*namedPersona(QStringLiteral("237")));
  marlix237.displays[60] = {254, QStringLiteral("Well Test"), QString(), QByteArray()};
  out.emplace_back(QStringLiteral("admin-237"), marlix237);
  return out;
}

// The display a user program owns, named `name`: the first analog input's
// display made over for a device of `kivType` and the program's own point
// type, its two text boxes on the first point's tag (parameter 0) and
// speed (parameter 1), its caption "Pump station".
QByteArray programDisplayImage(const QByteArray& name, int kivType, int pointType) {
  QByteArray image = inputsDisplayImage();
  constexpr int kNameAt = 10;
  const qsizetype nameEnd = image.indexOf('\0', kNameAt);
  image.replace(kNameAt, nameEnd - kNameAt, name);
  const quint32 header = static_cast<quint32>(sectionLength(image, 0) + name.size() - (nameEnd - kNameAt));
  for (int i = 0; i < 4; ++i) image[2 + i] = static_cast<char>((header >> (8 * (3 - i))) & 0xFF);
  // The head's form type and version follow the name, then the device type.
  image[kNameAt + name.size() + 5] = static_cast<char>(kivType);
  // The TLP entries (object number, point type, point, parameter) after the section's own head.
  const quint32 tlps = sectionLength(image, header);
  for (quint32 at = header + 7; at + 5 <= header + tlps; at += 5) image[at + 2] = static_cast<char>(pointType);
  const qsizetype caption = image.indexOf(QByteArrayLiteral("Analog input"));
  if (caption >= 0) image.replace(caption, 12, QByteArrayLiteral("Pump station"));
  return image;
}

// A device running a user program in slot 0 ("Pump Control" 1.00, running)
// that defines `pointType` ("Pump Data", one point: its tag and speed) and
// owns display 1 ("Pump Status"), a whole display image of that point: the
// display whose copy the user-program database keeps.
Persona withProgramDisplay(Persona p, int pointType) {
  p.numPoints[94] = std::max(p.numPoints[94], 1);
  p.values.push_back({94, 1, 0, QByteArrayLiteral("Pump Control")});
  p.values.push_back({94, 1, 1, QByteArrayLiteral("1.00")});
  p.values.push_back({94, 1, 2, QByteArrayLiteral("01/05/2026")});
  p.values.push_back({94, 1, 6, numberBytes(1, 1)});
  p.userPointTypes[pointType] = {0, "Pump Data", "PUMP",
                                 {{10, 0, "Point tag", "TAG"}, {7, 0, "Pump speed", "SPEED"}}};
  // A 237 defines each user point type in a template point of its own
  // (point type 21), whose address (parameter 1) lies in the memory of the
  // program that added the type: slot 0's from 5898240.
  if (p.dictionaryType == 10) {
    const int templatePoint = pointType - 22 + 1;
    p.numPoints[21] = std::max(p.numPoints[21], templatePoint);
    p.values.push_back({21, templatePoint, 1, numberBytes(5898240 + 0x100, 4)});
  }
  p.numPoints[pointType] = 1;
  p.values.push_back({pointType, 1, 0, QByteArrayLiteral("Pump 1")});
  p.values.push_back({pointType, 1, 1, floatBytes(1450.0F)});
  const int kivType = p.dictionaryType == 10 ? 10 : p.reportedType;
  p.displays[0] = {0, QStringLiteral("Pump Status"), QString(),
                   programDisplayImage(QByteArrayLiteral("Pump Status"), kivType, pointType)};
  return p;
}

std::vector<std::pair<QString, Persona>> programDisplayPersonas() {
  return {
      {QStringLiteral("960-program-displays"), withProgramDisplay(*namedPersona(QStringLiteral("960")), 200)},
      {QStringLiteral("pv4400-program-displays"), withProgramDisplay(*namedPersona(QStringLiteral("960-as-pv4400")), 200)},
      {QStringLiteral("960l-program-displays"), withProgramDisplay(*namedPersona(QStringLiteral("960l")), 200)},
      // The 237 keeps user programs from firmware 1.40; its user point types start at 22.
      {QStringLiteral("237-program-displays"),
       withProgramDisplay(withFirmware(*namedPersona(QStringLiteral("237")), QStringLiteral("1.40")), 22)},
  };
}

}  // namespace

std::vector<std::pair<QString, Persona>> userDisplayPersonas() {
  Persona p = *namedPersona(QStringLiteral("960"));
  Persona::UserDisplay inputs;
  inputs.type = 254;
  inputs.name = QStringLiteral("Inputs");
  inputs.image = inputsDisplayImage();
  // Display n lies in slot n - 1.
  p.displays[0] = inputs;
  Persona::UserDisplay point;
  point.type = 254;
  point.name = QStringLiteral("Input point");
  point.image = inputPointDisplayImage();
  p.displays[1] = point;
  std::vector<std::pair<QString, Persona>> out{{QStringLiteral("960-user-displays"), p}};
  // The same device whose analog inputs' live values move on every read; its
  // display 2 shows the chosen input's live value (parameter 21) in place of
  // its units.
  Persona stepping = p;
  stepping.polledInputValues = true;
  QByteArray live = inputPointDisplayImage();
  const QByteArray unitsTlp = QByteArray::fromHex("03670001");
  const qsizetype at = live.indexOf(unitsTlp);
  if (at >= 0) live[at + 3] = 21;
  stepping.displays[1].image = live;
  out.emplace_back(QStringLiteral("960-stepping-displays"), stepping);
  for (auto& admin : administratorPersonas()) out.push_back(std::move(admin));
  for (auto& program : programDisplayPersonas()) out.push_back(std::move(program));
  return out;
}

}  // namespace kivsim
