// Whether a flagship user program file (".elf", ".elf.gz", ".tar") is a
// program the device can run, looked at before anything is sent: the device
// takes the file unchanged and replaces the slot's program with whatever it
// is given, so a file that is not such a program is refused here, in words
// that say what is wrong with it.
#pragma once

#include <QByteArray>
#include <QString>

namespace firmware {

// The device's programs are 32-bit little-endian ARM executables.
constexpr int kFlagshipElfMachine = 40;

// Empty when the bytes are a program the device can run: an ELF executable
// of the device's form whose header and program and section tables lie
// within the file, a gzip stream of one, or a ".tar" archive whose members
// lie within it and one of which is such an executable. Otherwise the
// sentence that says why not.
QString flagshipProgramProblem(const QByteArray& file);

}  // namespace firmware
