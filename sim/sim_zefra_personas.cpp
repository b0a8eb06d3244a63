// The programming-suite resource status personas.
#include "sim_zefra_personas.h"

namespace kivsim {

namespace {

QByteArray byte(int v) { return QByteArray(1, static_cast<char>(v)); }

// A kernel switched on with its RSI task running and two resources.
Persona withKernel(Persona p) {
  p.numPoints[122] = std::max(p.numPoints[122], 1);
  p.values.push_back({122, 1, 0, byte(1)});
  p.values.push_back({122, 1, 1, byte(1)});
  p.values.push_back({122, 1, 4, byte(1)});
  p.values.push_back({122, 1, 8, QByteArray("Pump Ctl  ")});
  p.values.push_back({122, 1, 9, byte(3)});
  p.values.push_back({122, 1, 10, byte(100)});
  p.values.push_back({122, 1, 11, byte(97)});
  p.values.push_back({122, 1, 12, QByteArray("Valve Seq ")});
  p.values.push_back({122, 1, 13, byte(-1)});
  return p;
}

}  // namespace

std::vector<std::pair<QString, Persona>> zefraPersonas() {
  std::vector<std::pair<QString, Persona>> all;
  struct Made {
    const char* name;
    const char* base;
    const char* firmware;
  };
  for (const Made& m : {Made{"zefra-960-2.05", "960-download", "2.05"}, Made{"zefra-960-2.10", "960-download", "2.10"},
                        Made{"zefra-pv4400-1.90", "pv4400-download", "1.90"},
                        Made{"zefra-pv4400-2.00", "pv4400-download", "2.00"},
                        Made{"zefra-960l", "960l-download", ""}}) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    Persona p = *m.firmware ? withFirmware(*base, QString::fromLatin1(m.firmware)) : *base;
    all.emplace_back(QString::fromLatin1(m.name), withKernel(std::move(p)));
  }
  return all;
}

}  // namespace kivsim
