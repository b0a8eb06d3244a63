// Module image files for the tests: the little-endian 128-byte header, the
// image record from offset 128 (its length word, its SOS word, its bytes:
// the image length plus 4 more on the network radio module), the sections
// passed over and displays 1 to 8; any numbers, a check word right or
// spoilt, and a file cut short.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <array>

#include "firmware/small_image.h"

namespace testfw {

struct ModuleImage {
  qint32 id = 100;
  qint32 type = 27;
  quint32 start = 0x00080000;
  QByteArray revision = "1.05";
  QByteArray buildDate = "Jan 12 2026";
  qint32 subType = 100;
  // Sizes of sections 0 to 7 (passed over) and 8 to 15 (displays 1 to 8).
  std::array<qint32, 16> sections{};
  int length = 500;
  quint8 sos[2] = {0x0A, 0x05};
  // Bytes of the record beyond the length: 4 (application module), 8 (network radio module).
  int recordExtra = 4;
  int cutAt = -1;
  // The check word is the image's CRC (spoilt when `badCheck`); without
  // `checked` the record carries the `sos` bytes as they are.
  bool checked = true;
  bool badCheck = false;

  static QByteArray le(quint64 v, int width) {
    QByteArray b;
    for (int i = 0; i < width; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  }
  // Data of a section, at most 1 MB of it (a file may announce more than it holds).
  static QByteArray pattern(int size, int seed) {
    QByteArray d;
    for (int i = 0; i < std::min(size, 1 << 20); ++i) d.append(static_cast<char>((i * 7 + seed) & 0xFF));
    return d;
  }
  // The image record as the module's flash must receive it.
  QByteArray record() const {
    if (!checked)
      return le(static_cast<quint64>(length), 2) + QByteArray(reinterpret_cast<const char*>(sos), 2) +
             pattern(length + recordExtra - 4, 3);
    // The length and check words (32-bit on the network radio module) and
    // the image, whose byte-exchanged CRC the check word is.
    const int width = recordExtra / 2;
    const QByteArray image = pattern(length, 3);
    const quint32 check = static_cast<quint32>(firmware::swappedCrc(image) ^ (badCheck ? 0x5A5A : 0));
    return le(static_cast<quint64>(length), width) + le(check, width) + image;
  }
  QByteArray display(int k) const { return pattern(sections[static_cast<std::size_t>(k + 7)], 40 + k); }
  QByteArray bytes() const {
    QByteArray h = le(static_cast<quint32>(id), 4) + le(static_cast<quint32>(type), 4) + le(start, 4);
    QByteArray r = revision.left(10);
    h += r + QByteArray(10 - r.size(), '\0');
    QByteArray d = buildDate.left(20);
    h += d + QByteArray(20 - d.size(), '\0');
    h += le(static_cast<quint16>(subType), 2) + le(0, 2);
    for (qint32 s : sections) h += le(static_cast<quint32>(s), 4);
    h += QByteArray(128 - h.size(), '\0');
    QByteArray file = h + record();
    for (int i = 0; i < 8; ++i) file += pattern(std::max(0, sections[static_cast<std::size_t>(i)]), 90 + i);
    for (int k = 1; k <= 8; ++k) file += display(k);
    return cutAt >= 0 ? file.left(cutAt) : file;
  }
  bool write(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes()) >= 0;
  }
};

}  // namespace testfw
