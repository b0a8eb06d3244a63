// The flagship device with whole user display images.
#include "sim_display_personas.h"

namespace kivsim {

QByteArray inputsDisplayImage() {
  return QByteArray::fromHex(
      "03e80000001e03020000496e707574730001031e2006000000000000000003e900000011030002670100000367010103ea0000004a03020000012c012c011d09600000416e616c6f6720696e7075740c310c00030000012c02bc011d09600000010c310c3100030000012c044c011d09600000010c310c3100");
}

QByteArray inputPointDisplayImage() {
  return QByteArray::fromHex(
      "03e80000002603020000496e70757420706f696e740002016700031e2006000000000000000003e900000011030002670000000367000103ea0000004a03020000012c012c011d09600000416e616c6f6720696e7075740c310c00030000012c02bc011d09600000010c310c3100030000012c044c011d09600000010c310c3100");
}

std::vector<std::pair<QString, Persona>> userDisplayPersonas() {
  Persona p = *namedPersona(QStringLiteral("960"));
  Persona::UserDisplay inputs;
  inputs.type = 254;
  inputs.name = QStringLiteral("Inputs");
  inputs.image = inputsDisplayImage();
  // The program reads display n from slot n and files its copy under the
  // table entry of slot n - 1: both hold the same display.
  p.displays[0] = inputs;
  p.displays[1] = inputs;
  Persona::UserDisplay point;
  point.type = 254;
  point.name = QStringLiteral("Input point");
  point.image = inputPointDisplayImage();
  p.displays[2] = point;
  return {{QStringLiteral("960-user-displays"), p}};
}

}  // namespace kivsim
