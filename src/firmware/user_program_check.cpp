// The check of a flagship user program file before its download: the ELF
// header's form (magic, 32-bit, little-endian, the device's machine, a
// loadable or relocatable type) and every table and segment it names held
// by the file; a gzip stream's own header and trailer; a ".tar" archive's
// headers, each member within the archive, and an executable among them.
#include "firmware/user_program_check.h"

#include <algorithm>
#include <optional>

#include "firmware/image_bytes.h"

namespace firmware {

namespace {

constexpr int kElfHeaderBytes = 52;
constexpr int kProgramHeaderBytes = 32;
constexpr int kSectionHeaderBytes = 40;
constexpr quint32 kSectionNoBits = 8;  // a section that takes no bytes of the file
constexpr int kTarBlock = 512;

QString elfProblem(const QByteArray& f) {
  if (f.size() < 4 || !f.startsWith("\x7f" "ELF")) return QStringLiteral("it is not an ELF program file.");
  if (f.size() < kElfHeaderBytes) return QStringLiteral("it is shorter than an ELF program header.");
  if (f[4] != 1) return QStringLiteral("it is not a 32-bit program.");
  if (f[5] != 1) return QStringLiteral("it is not a little-endian program.");
  if (f[6] != 1) return QStringLiteral("its ELF version is unknown.");
  const quint32 type = littleEndianOr0(f, 16, 2);
  if (type < 1 || type > 3) return QStringLiteral("it is not an executable program.");
  if (littleEndianOr0(f, 18, 2) != kFlagshipElfMachine) return QStringLiteral("it is built for another processor.");
  const quint64 size = static_cast<quint64>(f.size());
  const quint64 phoff = littleEndianOr0(f, 28, 4);
  const quint64 shoff = littleEndianOr0(f, 32, 4);
  const quint64 phentsize = littleEndianOr0(f, 42, 2);
  const quint64 phnum = littleEndianOr0(f, 44, 2);
  const quint64 shentsize = littleEndianOr0(f, 46, 2);
  const quint64 shnum = littleEndianOr0(f, 48, 2);
  if (littleEndianOr0(f, 40, 2) < kElfHeaderBytes) return QStringLiteral("its ELF header is damaged.");
  if (phnum == 0 && shnum == 0) return QStringLiteral("it holds no program.");
  const QString past = QStringLiteral("it is shorter than its header says (the file is cut or damaged).");
  quint64 loaded = 0;
  if (phnum > 0) {
    if (phentsize < kProgramHeaderBytes || phoff + phnum * phentsize > size) return past;
    for (quint64 i = 0; i < phnum; ++i) {
      const qsizetype at = static_cast<qsizetype>(phoff + i * phentsize);
      const quint64 offset = littleEndianOr0(f, at + 4, 4);
      const quint64 filesz = littleEndianOr0(f, at + 16, 4);
      const quint64 memsz = littleEndianOr0(f, at + 20, 4);
      if (offset + filesz > size) return past;
      if (filesz > memsz) return QStringLiteral("its program header is damaged.");
      loaded += filesz;
    }
  }
  if (shnum > 0) {
    if (shentsize < kSectionHeaderBytes || shoff + shnum * shentsize > size) return past;
    for (quint64 i = 0; i < shnum; ++i) {
      const qsizetype at = static_cast<qsizetype>(shoff + i * shentsize);
      if (littleEndianOr0(f, at + 4, 4) == kSectionNoBits) continue;
      const quint64 offset = littleEndianOr0(f, at + 16, 4);
      const quint64 bytes = littleEndianOr0(f, at + 20, 4);
      if (offset + bytes > size) return past;
      loaded += bytes;
    }
  }
  if (loaded == 0) return QStringLiteral("it holds no program.");
  return {};
}

// A gzip stream is looked at from outside: its header (magic, deflate, no
// reserved flags) and the eight bytes of its trailer; what it unpacks to is
// the device's to judge.
QString gzipProblem(const QByteArray& f) {
  constexpr int kSmallest = 18 + 2;  // header, an empty deflate block, trailer
  if (f.size() < kSmallest) return QStringLiteral("it is shorter than a compressed program.");
  if (static_cast<quint8>(f[2]) != 8 || (static_cast<quint8>(f[3]) & 0xE0) != 0)
    return QStringLiteral("it is not a compressed program the device can unpack.");
  if (littleEndianOr0(f, f.size() - 4, 4) < kElfHeaderBytes) return QStringLiteral("it holds no program.");
  return {};
}

// A header's octal number field, up to its first zero byte; an empty field is 0.
std::optional<qulonglong> octalField(const QByteArray& f, qsizetype at, int width) {
  QByteArray field = f.mid(at, width);
  if (const qsizetype zero = field.indexOf('\0'); zero >= 0) field.truncate(zero);
  field = field.trimmed();
  if (field.isEmpty()) return 0;
  bool ok = false;
  const qulonglong value = field.toULongLong(&ok, 8);
  if (!ok) return std::nullopt;
  return value;
}

bool isTarHeader(const QByteArray& f, qsizetype at) {
  // The header's checksum: the sum of its bytes with the checksum field taken as spaces.
  const std::optional<qulonglong> stored = octalField(f, at + 148, 8);
  if (!stored || f.mid(at + 148, 8).trimmed().isEmpty()) return false;
  uint sum = 0;
  for (qsizetype i = 0; i < kTarBlock; ++i)
    sum += (i >= 148 && i < 156) ? quint8(' ') : static_cast<quint8>(f[at + i]);
  return sum == *stored;
}

QString tarProblem(const QByteArray& f) {
  const QString damaged = QStringLiteral("it is a damaged archive (a member runs past its end).");
  bool program = false;
  qsizetype at = 0;
  while (at + kTarBlock <= f.size()) {
    const QByteArray header = f.mid(at, kTarBlock);
    if (std::all_of(header.begin(), header.end(), [](char c) { return c == '\0'; })) break;  // the archive's end
    if (!isTarHeader(f, at)) return QStringLiteral("it is a damaged archive (a header's checksum is wrong).");
    const std::optional<qulonglong> size = octalField(f, at + 124, 12);
    if (!size) return damaged;
    const qulonglong bytes = *size;
    const qulonglong blocks = (bytes + kTarBlock - 1) / kTarBlock;
    if (blocks > static_cast<qulonglong>((f.size() - at - kTarBlock) / kTarBlock)) return damaged;
    const char kind = f[at + 156];
    if ((kind == '0' || kind == '\0') && bytes > 0 &&
        elfProblem(f.mid(at + kTarBlock, static_cast<qsizetype>(bytes))).isEmpty())
      program = true;
    at += kTarBlock * static_cast<qsizetype>(blocks + 1);
  }
  if (!program) return QStringLiteral("the archive holds no program the device can run.");
  return {};
}

}  // namespace

QString flagshipProgramProblem(const QByteArray& file) {
  QString why;
  if (file.isEmpty()) why = QStringLiteral("it is empty.");
  else if (file.startsWith("\x1f\x8b")) why = gzipProblem(file);
  else if (!file.startsWith("\x7f" "ELF") && file.size() >= kTarBlock && isTarHeader(file, 0)) why = tarProblem(file);
  else why = elfProblem(file);
  if (why.isEmpty()) return {};
  return QStringLiteral("The selected file is not a user program the device can run: ") + why;
}

}  // namespace firmware
