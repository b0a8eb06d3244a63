// The check of a shared library's ELF headers against its file's size.
#include "plugin/library_file.h"

#include <QFile>
#include <elf.h>
#include <link.h>

#include <limits>

namespace plugin {

namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

// The class and byte order of this build. The class also fits what ElfW picks above, so a library
// that matches both is read straight into Ehdr, Phdr and Shdr.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// The processor a library's header names, in words ("x86-64", "ARM 64-bit").
QString machineName(quint16 machine) {
  switch (machine) {
    case EM_386: return QStringLiteral("x86 (32-bit)");
    case EM_X86_64: return QStringLiteral("x86-64");
    case EM_ARM: return QStringLiteral("ARM (32-bit)");
    case EM_AARCH64: return QStringLiteral("ARM 64-bit (aarch64)");
    case EM_PPC: return QStringLiteral("PowerPC (32-bit)");
    case EM_PPC64: return QStringLiteral("PowerPC 64-bit");
    case EM_S390: return QStringLiteral("IBM Z (s390)");
    case EM_MIPS: return QStringLiteral("MIPS");
    case EM_RISCV: return QStringLiteral("RISC-V");
    case EM_SPARCV9: return QStringLiteral("SPARC 64-bit");
    case EM_LOONGARCH: return QStringLiteral("LoongArch");
    default: return QStringLiteral("processor %1").arg(machine);
  }
}

// The processor this program runs on: what its own executable's header names.
quint16 thisMachine() {
  static const quint16 machine = [] {
    QFile self(QStringLiteral("/proc/self/exe"));
    Ehdr header{};
    if (self.open(QIODevice::ReadOnly) &&
        self.read(reinterpret_cast<char*>(&header), sizeof header) == static_cast<qint64>(sizeof header))
      return static_cast<quint16>(header.e_machine);
    // EM_NONE means that the header could not be read. libraryFileProblem then skips the processor
    // comparison instead of refusing libraries it cannot judge.
    return static_cast<quint16>(EM_NONE);
  }();
  return machine;
}

QString wordSize(unsigned char elfClass) {
  return elfClass == ELFCLASS32 ? QStringLiteral("32-bit") : elfClass == ELFCLASS64 ? QStringLiteral("64-bit")
                                                                                     : QStringLiteral("unknown");
}
QString byteOrder(unsigned char data) {
  return data == ELFDATA2LSB ? QStringLiteral("little-endian") : data == ELFDATA2MSB ? QStringLiteral("big-endian")
                                                                                      : QStringLiteral("unknown");
}

// The end of [offset, offset + length), the largest number when it overflows.
quint64 endOf(quint64 offset, quint64 length) {
  constexpr quint64 top = std::numeric_limits<quint64>::max();
  // Comparing with top - offset keeps the sum from wrapping: for offset top - 10 and length 20, 20
  // > 10 gives top, where the plain sum would wrap round to 9 and seem to fit.
  return length > top - offset ? top : offset + length;
}

class Image {
 public:
  // Keeps a reference, so the QFile must outlive the Image and be open for read(). The size is
  // taken once, and holds() measures against that one value.
  explicit Image(QFile& file) : file_(file), size_(static_cast<quint64>(file.size())) {}
  quint64 size() const { return size_; }
  bool holds(quint64 offset, quint64 length) const { return endOf(offset, length) <= size_; }
  template <class T>
  bool read(quint64 offset, T& out) {
    // The range is checked before the seek, so the cast never sees an offset beyond the file.
    // False means out of range or a failed read; callers that must tell these apart ask holds()
    // first.
    if (!holds(offset, sizeof(T)) || !file_.seek(static_cast<qint64>(offset))) return false;
    return file_.read(reinterpret_cast<char*>(&out), sizeof(T)) == static_cast<qint64>(sizeof(T));
  }
  // What a part that ends past the file says.
  QString cutShort(const QString& part, quint64 offset, quint64 length) const {
    return QStringLiteral("the file is cut short (%1 ends at byte %2, the file at byte %3)")
        .arg(part)
        .arg(endOf(offset, length))
        .arg(size_);
  }

 private:
  QFile& file_;
  quint64 size_;
};

QString unreadable() { return QStringLiteral("the file cannot be read"); }

}  // namespace

QString libraryFileProblem(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("the file cannot be opened: ") + file.errorString();
  Image image(file);
  if (image.size() == 0) return QStringLiteral("the file is empty");
  unsigned char ident[EI_NIDENT] = {};
  if (!image.holds(0, EI_NIDENT)) return QStringLiteral("the file is no shared library");
  if (!image.read(0, ident)) return unreadable();
  if (ident[EI_MAG0] != ELFMAG0 || ident[EI_MAG1] != ELFMAG1 || ident[EI_MAG2] != ELFMAG2 || ident[EI_MAG3] != ELFMAG3)
    return QStringLiteral("the file is no shared library");
  // The machine a library is built for: its word size, its byte order and
  // its processor, each named where it differs from this program's.
  if (ident[EI_CLASS] != kClass)
    return QStringLiteral("the library is built for another word size (%1; this program is %2)")
        .arg(wordSize(ident[EI_CLASS]), wordSize(kClass));
  if (ident[EI_DATA] != kByteOrder)
    return QStringLiteral("the library is built for another byte order (%1; this machine is %2)")
        .arg(byteOrder(ident[EI_DATA]), byteOrder(kByteOrder));
  // Fields beyond the ident bytes have a width and byte order set by the class and data encoding,
  // so they are read after both have matched.
  Ehdr header{};
  if (!image.holds(0, sizeof header)) return image.cutShort(QStringLiteral("its header"), 0, sizeof header);
  if (!image.read(0, header)) return unreadable();
  if (header.e_type != ET_DYN) return QStringLiteral("the file is no shared library");
  if (const quint16 own = thisMachine(); own != EM_NONE && header.e_machine != own)
    return QStringLiteral("the library is built for another processor (%1; this machine is %2)")
        .arg(machineName(header.e_machine), machineName(own));

  // Counts from the file may be anything: a table larger than the file is
  // cut short whatever its entries hold.
  const auto tableLength = [&image](quint64 count, quint64 entry) {
    // Dividing avoids an overflow in count * entry. With 64-byte entries in a 6400-byte file, a
    // count of 100 gives 6400, and 101 gives the largest number, which holds() then refuses.
    return count > image.size() / entry ? std::numeric_limits<quint64>::max() : count * entry;
  };
  quint64 segments = header.e_phnum;
  // Captures segments by reference, because it may run after the count has been replaced by the
  // one in the first section.
  const auto segmentTableProblem = [&]() -> QString {
    // The segment loop steps by sizeof(Phdr), so another entry size would misplace each header
    // after the first. Without segments the entry size does not matter.
    if (segments > 0 && header.e_phentsize != sizeof(Phdr)) return QStringLiteral("the file's program headers are damaged");
    const quint64 length = tableLength(segments, sizeof(Phdr));
    if (!image.holds(header.e_phoff, length))
      return image.cutShort(QStringLiteral("its program header table"), header.e_phoff, length);
    return {};
  };
  // The program header table first, as it comes first in the file, unless
  // its count is too large for the header and lies in the first section.
  if (segments != PN_XNUM)
    if (const QString problem = segmentTableProblem(); !problem.isEmpty()) return problem;
  quint64 sections = header.e_shnum;
  if (header.e_shoff != 0) {
    if (header.e_shentsize != sizeof(Shdr)) return QStringLiteral("the file's section headers are damaged");
    Shdr first{};
    // The first entry is checked alone, since the table's length may not be known until it has
    // been read.
    if (!image.holds(header.e_shoff, sizeof first))
      return image.cutShort(QStringLiteral("its section header table"), header.e_shoff, sizeof first);
    if (!image.read(header.e_shoff, first)) return unreadable();
    // ELF sets e_shnum to 0 when the count is too large for it and puts the count in sh_size of
    // section 0: for 70000 sections, e_shnum is 0 and sh_size is 70000.
    if (sections == 0) sections = first.sh_size;
    if (segments == PN_XNUM) {
      segments = first.sh_info;
      if (const QString problem = segmentTableProblem(); !problem.isEmpty()) return problem;
    }
    const quint64 sectionTable = tableLength(sections, sizeof(Shdr));
    if (!image.holds(header.e_shoff, sectionTable))
      return image.cutShort(QStringLiteral("its section header table"), header.e_shoff, sectionTable);
  } else if (segments == PN_XNUM) {
    // PN_XNUM says that the count is in section 0, and without a section table there is none to
    // take it from.
    return QStringLiteral("the file's program headers are damaged");
  }

  // What the loader maps: every segment's bytes in the file.
  for (quint64 i = 0; i < segments; ++i) {
    Phdr segment{};
    // The table was found to lie within the file, so this offset cannot overflow or pass the end;
    // a failure here is a read error.
    if (!image.read(header.e_phoff + i * sizeof(Phdr), segment)) return unreadable();
    // A segment with no bytes in the file, such as one of zeroed memory alone, passes whatever its
    // offset.
    if (segment.p_filesz == 0 || image.holds(segment.p_offset, segment.p_filesz)) continue;
    return image.cutShort((segment.p_type == PT_LOAD ? QStringLiteral("its loadable segment %1")
                                                     : QStringLiteral("its segment %1"))
                              .arg(i),
                          segment.p_offset, segment.p_filesz);
  }
  // An e_shoff of 0 means no section table, so e_shnum is then ignored.
  for (quint64 i = 0; header.e_shoff != 0 && i < sections; ++i) {
    Shdr section{};
    if (!image.read(header.e_shoff + i * sizeof(Shdr), section)) return unreadable();
    // SHT_NOBITS sections such as .bss have a size but take no room in the file, and the sh_size
    // of the null section may hold the section count, so neither is measured.
    if (section.sh_type == SHT_NULL || section.sh_type == SHT_NOBITS || section.sh_size == 0 ||
        image.holds(section.sh_offset, section.sh_size))
      continue;
    return image.cutShort(QStringLiteral("its section %1").arg(i), section.sh_offset, section.sh_size);
  }
  return {};
}

}  // namespace plugin
