// The build identity of the running program, read from the ELF note the
// linker wrote into the program's loaded image.
#include "app/program_identity.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace app {
namespace {

constexpr char kGnuOwner[] = "GNU";

std::size_t alignedTo(std::size_t size, std::size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

// The build identity among the notes of one note segment, or empty. The
// notes' names and contents are padded to 4 bytes, as Linux's linkers write
// them (the one note padded to 8, the program's properties, has sizes that
// are whole multiples of 8, and linkers put it in the same segment).
QByteArray buildIdIn(const char* notes, std::size_t size) {
  constexpr std::size_t alignment = 4;
  while (size >= sizeof(ElfW(Nhdr))) {
    ElfW(Nhdr) header;
    std::memcpy(&header, notes, sizeof header);
    const std::size_t body = size - sizeof header;
    const std::size_t nameSize = alignedTo(header.n_namesz, alignment);
    const std::size_t descSize = alignedTo(header.n_descsz, alignment);
    if (nameSize > body || descSize > body - nameSize) return {};
    const char* name = notes + sizeof header;
    if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == sizeof kGnuOwner &&
        std::memcmp(name, kGnuOwner, sizeof kGnuOwner) == 0 && header.n_descsz > 0)
      return QByteArray(name + nameSize, static_cast<qsizetype>(header.n_descsz)).toHex();
    notes += sizeof header + nameSize + descSize;
    size = body - nameSize - descSize;
  }
  return {};
}

// The first object the loader lists is the program itself.
int readProgramBuildId(dl_phdr_info* info, std::size_t, void* data) {
  auto* id = static_cast<QByteArray*>(data);
  for (ElfW(Half) i = 0; i < info->dlpi_phnum && id->isEmpty(); ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    *id = buildIdIn(reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr), segment.p_memsz);
  }
  return 1;
}

}  // namespace

QByteArray programBuildId() {
  QByteArray id;
  dl_iterate_phdr(readProgramBuildId, &id);
  return id;
}

}  // namespace app
