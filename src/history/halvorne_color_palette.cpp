// The maker's palette.
#include "history/halvorne_color_palette.h"

#include <array>

namespace HalvorneColorPalette {

namespace {

// Holds seven fixed RGB triples and packs the one asked for into a single integer, with a range
// check in front of the table access.
struct Rgb {
  int red, green, blue;
};

constexpr std::array<Rgb, 7> kPalette{{{27, 60, 121},
                                       {196, 192, 178},
                                       {142, 177, 95},
                                       {81, 162, 203},
                                       {240, 190, 79},
                                       {204, 51, 51},
                                       {129, 126, 119}}};

}  // namespace

qint32 GetPaletteColor(const qint32& index) {
  if (index < 0 || index >= static_cast<qint32>(kPalette.size())) return 0;
  const Rgb& c = kPalette[static_cast<std::size_t>(index)];
  // Entry 0 gives 27 + 256 * 60 + 65536 * 121 = 7945243.
  return c.red + 256 * c.green + 65536 * c.blue;
}

}  // namespace HalvorneColorPalette
