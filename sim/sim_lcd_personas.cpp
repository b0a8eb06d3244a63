// The older series' devices with LCD display points.
#include "sim_lcd_personas.h"

namespace kivsim {

namespace {

// The device's eight display points; line 1's text (parameter 0) of the first
// three. The other lines and the value TLPs start empty, as a new device's do.
constexpr int kLcdPoints = 8;
const QStringList kFirstLines{"Flow", "Pressure", "Level"};

Persona withLcdPoints(Persona p) {
  p.numPoints[9] = kLcdPoints;
  p.tags[9] = kFirstLines;
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> lcdPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  for (const char* base : {"610", "610-mc"}) {
    std::optional<Persona> p = namedPersona(QString::fromLatin1(base));
    if (p) all.emplace_back(QString::fromLatin1(base) + QStringLiteral("-lcd"), withLcdPoints(*p));
  }
  return all;
}

}  // namespace kivsim
