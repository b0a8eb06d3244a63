// The single-box devices with flash and user programs.
#include "sim_flash_personas.h"

#include <optional>

#include "sim_bytes.h"

namespace kivsim {

namespace {

// Owner bytes: a program's code segments share one byte; its data
// segments carry the same program number with bit 0x20 set, so that they
// start no program of their own.
std::vector<UserProgramSlot> programs(int codeFirst, int dataFirst) {
  const auto data = static_cast<std::uint8_t>(dataFirst);
  return {
      {codeFirst, 0x11, 4, "GAS FLOW CALC", 2, data, 1, 0x4A1F},
      {codeFirst + 1, 0x11, 0, {}, 0, 0, 0, 0},
      {dataFirst, 0x31, 0, {}, 0, 0, 0, 0},
      {codeFirst + 2, 0x12, 2, "TANK LEVELS", 1, static_cast<std::uint8_t>(data + 1), 1, 0x0BEE},
      {dataFirst + 1, 0x32, 0, {}, 0, 0, 0, 0},
  };
}

}  // namespace

std::vector<std::pair<QString, Persona>> singleBoxFlashPersonas() {
  struct Made {
    const char* name;
    const char* base;
    int codeFirst;
    int dataFirst;
  };
  static const Made kMade[] = {{"flash-452", "452", 8, 0}, {"flash-610", "610", 16, 8}};
  std::vector<std::pair<QString, Persona>> all;
  for (const Made& m : kMade) {
    std::optional<Persona> base = namedPersona(QString::fromLatin1(m.base));
    if (!base) continue;
    Persona p = *base;
    p.singleBoxPrograms = programs(m.codeFirst, m.dataFirst);
    // The first program's slot (USER1, parameter 7) runs; LOI's (3) does not.
    p.values.push_back({13, 1, 7, numberBytes(1, 1)});
    p.values.push_back({13, 1, 3, numberBytes(0, 1)});
    all.emplace_back(QString::fromLatin1(m.name), std::move(p));
  }
  return all;
}

}  // namespace kivsim
