// The programming-suite resource status personas: the flagship series on
// each side of their gates, and a 237 whose kernel is loaded and running.
#include "sim_zefra_personas.h"

#include "sim_points.h"

namespace kivsim {

namespace {

// Builds each persona by copying a named base, changing its firmware where one is given, and
// appending point values for the kernel and its resources. The flagships go through withKernel,
// the 237s through kernel237, which also sets the zefraKernel flag. Separately, installZefraKernel
// adds the clear command to a store. Persona values number points from 1, while the store callback
// and its writes use 0 for that same point.
QByteArray byte(int v) { return QByteArray(1, static_cast<char>(v)); }

// A kernel switched on with its RSI task running and two resources.
Persona withKernel(Persona p) {
  // Raises the count to at least one point without lowering a base that has more.
  p.numPoints[122] = std::max(p.numPoints[122], 1);
  p.values.push_back({122, 1, 0, byte(1)});
  p.values.push_back({122, 1, 1, byte(1)});
  p.values.push_back({122, 1, 4, byte(1)});
  p.values.push_back({122, 1, 8, QByteArray("Pump Ctl  ")});
  p.values.push_back({122, 1, 9, byte(3)});
  p.values.push_back({122, 1, 10, byte(100)});
  p.values.push_back({122, 1, 11, byte(97)});
  p.values.push_back({122, 1, 12, QByteArray("Valve Seq ")});
  // Stored as the byte FF, which reads as -1 only when taken as signed; this is the resource with
  // the fatal error.
  p.values.push_back({122, 1, 13, byte(-1)});
  return p;
}

// A 237 whose kernel is in `state` (0 none, 1 stopped, 4 running), with the
// CPU speed and I/O scan settings of its first module point.
Persona kernel237(Persona p, int state, bool resources, int cpuSpeed, int ioScan) {
  p.zefraKernel = true;
  p.numPoints[122] = std::max(p.numPoints[122], 1);
  p.numPoints[20] = std::max(p.numPoints[20], 1);
  // The value goes in the lowest of four bytes, so a speed of 2 is stored as 02 00 00 00.
  p.values.push_back({20, 1, 12, QByteArray(1, static_cast<char>(cpuSpeed)).leftJustified(4, '\0')});
  p.values.push_back({20, 1, 13, QByteArray(1, static_cast<char>(ioScan)).leftJustified(4, '\0')});
  p.values.push_back({122, 1, 24, byte(state)});
  // Without a kernel only the state is written; the switch, name, version and build date stay as
  // the base has them.
  if (state != 0) {
    p.values.push_back({122, 1, 0, byte(state == 4 ? 1 : 0)});
    p.values.push_back({122, 1, 26, QByteArray("ZEFRA RUNTIME 237")});
    p.values.push_back({122, 1, 27, QByteArray("2.4.1")});
    p.values.push_back({122, 1, 28, QByteArray("2026-03-14 10:22")});
  }
  if (resources) {
    p.values.push_back({122, 1, 8, QByteArray("Pump Ctl  ")});
    p.values.push_back({122, 1, 9, byte(3)});
    p.values.push_back({122, 1, 10, byte(100)});
    p.values.push_back({122, 1, 11, byte(97)});
    p.values.push_back({122, 1, 12, QByteArray("Valve Seq ")});
    p.values.push_back({122, 1, 13, byte(-1)});
    // Fits one byte as FA, which must be read as unsigned to give 250, unlike the status before
    // it.
    p.values.push_back({122, 1, 14, byte(250)});
    p.values.push_back({122, 1, 15, byte(0)});
  }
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
    // A base that is not found drops its persona from the list without an error, so callers should
    // look personas up by name, not by position.
    if (!base) continue;
    // An empty firmware text keeps the base's own firmware, as for "zefra-960l".
    Persona p = *m.firmware ? withFirmware(*base, QString::fromLatin1(m.firmware)) : *base;
    p = withKernel(std::move(p));
    all.emplace_back(QString::fromLatin1(m.name), std::move(p));
  }
  if (std::optional<Persona> base = namedPersona(QStringLiteral("237"))) {
    all.emplace_back(QStringLiteral("zefra-237"), kernel237(*base, 4, true, 2, 0));
    all.emplace_back(QStringLiteral("zefra-237-stopped"), kernel237(*base, 1, false, 1, 1));
    all.emplace_back(QStringLiteral("zefra-237-empty"), kernel237(*base, 0, false, 2, 1));
  }
  return all;
}

void installZefraKernel(PointStore& store) {
  constexpr int kKernel = 122;
  constexpr int kClearCommand = 7;
  constexpr int kFirstResource = 8;
  constexpr int kResourceParameters = 4;
  store.addWriteBehaviour([&store](int pointType, int point, int parameter, const QByteArray& bytes) {
    // The command is the kernel's, on its first point; 0 asks for nothing.
    if (pointType != kKernel || parameter != kClearCommand || point != 0) return;
    // An empty value also stops here, since its count of zero bytes equals its size; one nonzero
    // byte anywhere is enough to clear.
    if (bytes.count('\0') == bytes.size()) return;
    // Covers up to four resources of four parameters, 8 to 23, and ends at the first one the store
    // does not define. Every fourth from 8 (8, 12, 16, 20) is a name and gets spaces, the rest
    // zeros.
    for (int p = kFirstResource; p < kFirstResource + 4 * kResourceParameters; ++p) {
      const ParameterDef* def = store.parameter(kKernel, p);
      if (!def) break;
      const bool name = (p - kFirstResource) % kResourceParameters == 0;
      store.setValue(kKernel, 0, p, QByteArray(def->length, name ? ' ' : '\0'));
    }
    const ParameterDef* command = store.parameter(kKernel, kClearCommand);
    // Written as zeros, so it would stop at the zero check above if it came back through this
    // behaviour.
    if (command) store.setValue(kKernel, 0, kClearCommand, QByteArray(command->length, '\0'));
  });
}

}  // namespace kivsim
