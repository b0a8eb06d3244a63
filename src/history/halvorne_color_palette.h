// The seven colours of the maker's palette by index, as the liquid history
// wizard colours its header band and its status label with them.
#pragma once

#include <QtGlobal>

namespace HalvorneColorPalette {

// The colour of palette entry `index` (0 to 6) as red + 256 * green + 65536
// * blue; 0 (black) for any other index.
qint32 GetPaletteColor(const qint32& index);

}  // namespace HalvorneColorPalette
