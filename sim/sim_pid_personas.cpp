// The PID loop and pulse interface module personas.
#include "sim_pid_personas.h"

namespace kivsim {

std::vector<std::pair<QString, Persona>> pidAndPimPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  if (std::optional<Persona> p237 = namedPersona(QStringLiteral("237"))) {
    // The same four loops on each side of the EU range's firmware.
    const auto withEveryLoop = [](Persona p) {
      p.tags[48] = QStringList{"Flow Ctrl", "Press Ctrl", "Level Ctrl", "Temp Ctrl"};
      p.numPoints[48] = 4;
      return p;
    };
    all.emplace_back(QStringLiteral("pid-237-1.09"), withEveryLoop(withFirmware(*p237, QStringLiteral("1.09"))));
    all.emplace_back(QStringLiteral("pid-237-1.20"), withEveryLoop(*p237));
  }
  if (std::optional<Persona> p234 = namedPersona(QStringLiteral("523-as-234")))
    all.emplace_back(QStringLiteral("pim-234-2.00"), withFirmware(*p234, QStringLiteral("2.00")));
  return all;
}

}  // namespace kivsim
