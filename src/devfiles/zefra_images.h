// The programming suite's files as the administrator reads them: the kernel
// image (a 136-byte header of little-endian fields and fixed-width texts,
// then the image body, whose bytes 36 to 55 name the kernel) and the
// resource file (a 1664-byte header with the lengths and names of up to
// twelve device files, then their contents back to back). Plain functions
// of the file's bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace zefra {

inline constexpr qint32 kFileKind = 100;
inline constexpr qint32 kKernelImageKind = 65520;    // FFF0
inline constexpr qint32 kResourceImageKind = 65521;  // FFF1
inline constexpr int kKernelHeaderBytes = 136;
// The part of a kernel file the device takes: from the size field on.
inline constexpr int kKernelImageStart = 128;
// The largest image body a Marlix 237 holds: the small series' flash window
// its images address, from 0x600000 up to 0x800000 (2 MiB). A header that
// names more is no image for this device, whatever the file holds.
inline constexpr qint64 kLargestKernelImage = 0x200000;
// The longest name a device file takes (the file request's name field).
inline constexpr int kDeviceFileNameChars = 25;
inline constexpr int kResourceHeaderBytes = 1664;
inline constexpr int kResourceEntries = 12;

struct KernelImageHeader {
  qint32 fileKind = 0;
  qint32 imageKind = 0;
  qint32 flashAddress = 0;
  QString version;    // 10 characters
  QString buildDate;  // 20 characters
  quint32 size = 0;   // S, the body's bytes
  quint32 crc = 0;
  QString name;       // 20 characters at file offset 172, inside the body
  bool isKernel() const { return fileKind == kFileKind && imageKind == kKernelImageKind; }
  // What goes into the device's memory: the size and CRC fields and the body.
  qint64 transferBytes() const { return static_cast<qint64>(size) + 8; }
};

// The header of a kernel image file; none when the file is shorter than the
// header or its first field is not the file kind 100.
std::optional<KernelImageHeader> readKernelHeader(const QByteArray& file);
// The fields the kernel tab shows of a chosen file, as far as the file
// holds them (what it lacks reads as 0 or empty); none for a file shorter
// than its two kinds.
std::optional<KernelImageHeader> readKernelFields(const QByteArray& file);
// Why the image a kernel header names cannot go into a 237 (larger than its
// flash); empty when it can.
QString kernelSizeProblem(const KernelImageHeader& header);
// "0x" and the CRC in upper-case hexadecimal without leading zeros.
QString crcText(quint32 crc);

struct ResourceEntry {
  QString name;        // up to its first zero byte
  qint32 length = 0;
  qint64 offset = 0;   // in the file
};
struct ResourceFileHeader {
  qint32 fileKind = 0;
  qint32 imageKind = 0;
  QString version;
  QString buildDate;
  std::array<qint32, kResourceEntries> lengths{};
  std::array<QString, kResourceEntries> names;
  bool isResource() const { return fileKind == kFileKind && imageKind == kResourceImageKind; }
  // The entries whose length is above 0, in entry order, each with its
  // place behind the header.
  std::vector<ResourceEntry> entries() const;
  // The sum of the entries' lengths (negative lengths count as none).
  qint64 totalBytes() const;
};
// Why the entries of a resource file cannot go into device files of their
// names: an entry without a name, a name longer than a device file name
// holds, a name with a folder in it (the parts go into the device's root
// folder, by name alone), two entries of the same name, or an entry larger
// than a device file can be. Empty when every entry can; the text names the
// entry.
QString resourceEntriesProblem(const ResourceFileHeader& header);
// The resource file's header; none when the file is shorter than its two kinds.
std::optional<ResourceFileHeader> readResourceHeader(const QByteArray& file);

}  // namespace zefra
