// Whether a shared library file is whole before the dynamic loader maps it.
//
// The loader maps a library's segments straight from the file: one cut
// short (a copy or a download that stopped half way) maps pages past the
// file's end, and the first touch of one of them kills the process with
// SIGBUS instead of failing the load. So a plug-in is read first and its ELF
// headers checked against the file's size.
#pragma once

#include <QString>

namespace plugin {

// Empty when the file at `path` is a whole ELF file of this machine's word
// size, byte order and processor: its header, its program header and section header tables,
// every loadable segment and every section with contents lie within the
// file. Otherwise what is wrong, in words for the person who installed it.
QString libraryFileProblem(const QString& path);

}  // namespace plugin
