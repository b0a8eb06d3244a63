// The sections of an AGA/DET export file, written in the file's order by
// the conversion run. Each section writer is a function of its own file in
// this folder and is listed in sections.cpp.
#pragma once

namespace dorvex {

class ctlDorvex;

// Writes every section of the open file's export; false (with the
// component's error set) when the export cannot be written whole.
bool writeSections(ctlDorvex& component);

}  // namespace dorvex
