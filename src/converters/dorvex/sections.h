// The sections of an AGA/DET export file, written in the file's order by
// the conversion run. Each section writer is a function of its own file in
// this folder and is listed in sections.cpp.
#pragma once

#include <QtGlobal>

namespace dorvex {

class ctlDorvex;

// A section of the file: its first byte and its last, from its row of the
// field offset table (1-based) within meter run m's block (0 outside the
// runs' blocks).
struct Frame {
  qint32 start = 0, end = 0;
};
Frame frameOf(ctlDorvex& c, int row, qint16 m = 0);

// Zero bytes from the position to the section's last byte, the position
// left after it; content that reached or passed the end gets none.
void fillZeros(ctlDorvex& c, qint32& position, qint32 end);

// Writes every section of the open file's export; false (with the
// component's error set) when the export cannot be written whole.
bool writeSections(ctlDorvex& component);

}  // namespace dorvex
