// CPU image files (".dli"): the 56-byte header before the firmware body,
// its display in the firmware form's information box, and the rule that
// tells whether an image suits the series of the connected device's
// hardware. Nothing here unpacks the body: the device does that itself.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace firmware {

// Header layout (little-endian numbers, fixed-length single-byte texts).
constexpr int kCpuHeaderSize = 56;
// The largest image whose block count fits the download's 16-bit counts.
constexpr qint64 kLargestCpuImage = 7864079;

struct CpuImageHeader {
  QString magic;      // cleaned
  quint32 imageType = 0;
  quint32 startAddress = 0;
  quint32 size = 0;
  QString version;    // cleaned
  QString timeStamp;  // cleaned
  QString dateStamp;  // cleaned
  quint16 crc = 0;
  qint64 fileSize = 0;

  bool magicMatches() const { return magic == QLatin1String("KIVIMAGE"); }
  // 1 zlib, 2 bzip2, 0 and 3 none.
  int compression() const { return static_cast<int>(imageType & 3U); }
  bool compressed() const { return compression() == 1 || compression() == 2; }
  int family() const { return static_cast<int>((imageType >> 24) & 0xFFU); }
  // The file holds the whole body the header announces.
  bool bodyInFile() const { return fileSize - kCpuHeaderSize >= static_cast<qint64>(size); }
};

// The header of the file at `path`; none when it cannot be opened or is
// shorter than a header.
std::optional<CpuImageHeader> readCpuImageHeader(const QString& path);

// Why the file at `path` is no whole CPU image, or empty when it is one: it
// opens, holds a header with the magic, a body of at least one byte that
// the file holds whole, no larger than a download can count, and the CRC
// of that body matches the header's. Everything is checked here, before
// the first request, because the download's first request clears the
// device's configuration memory.
QString cpuImageProblem(const QString& path);

// The eight lines of the information box, each ended by CR LF.
QString cpuImageInfoText(const CpuImageHeader& header);

// The version from which an image of `family` is series 2 firmware:
// "3.00" (0x80), "2.00" (0x90), else none (empty).
QString seriesBoundary(int family);

// Why an image of `version` and `family` does not suit hardware of series
// code `series` (0: series 1, any other: series 2); empty when it does.
QString seriesRefusal(qint16 series, const QString& version, int family);

}  // namespace firmware
