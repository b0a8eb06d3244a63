// The system call by which the converters write the bytes of their output
// files. A test puts in a write that stops part-way with the system's
// error, as a full disk does; nothing else replaces it.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace conv {

using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t length);

// The write in use: the system's `write` unless one was put in.
WriteCall writeCall();
// Puts `call` in its place; nullptr puts the system's back.
void setWriteCall(WriteCall call);

}  // namespace conv
