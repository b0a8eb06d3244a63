// Module image files of the Marlix 237 for the tests: the 136-byte header
// (product, image type, start address, texts, the two application
// sub-types, the eight display sizes), from offset 128 the size and check
// words (16-bit, or 32-bit for the network radio and Enhanced Comm modules)
// and the image (its check word the byte-exchanged CRC of the image unless
// spoilt), then the displays one after another.
#pragma once

#include <QByteArray>
#include <array>

#include "firmware/small_image.h"
#include "firmware/small_image_builder.h"

namespace testfw {

struct ModuleImage237 {
  qint32 product = 230;
  qint32 type = 28;
  qint32 start = 0x20000;
  qint16 subType = 0;
  qint16 subType2 = 0;
  std::array<qint32, 8> displays{};
  int size = 436;
  int cutAt = -1;  // the file ends there (below 0: whole)
  bool badCheck = false;  // the check word does not match the image
  // The firmware's revision text and build date, which the simulated module
  // reports once it runs the image: in the image's first 30 bytes (none
  // when empty).
  QByteArray revision;
  QByteArray buildDate;

  QByteArray image() const {
    QByteArray b = imageBytes(size);
    if (!revision.isEmpty() && b.size() >= 30) {
      b.replace(0, 10, revision.leftJustified(10, ' ', true));
      b.replace(10, 20, buildDate.leftJustified(20, ' ', true));
    }
    return b;
  }

  bool wide() const { return type == 43 || type == 45; }
  // The bytes the module's flash must receive: the size and check words, then the image.
  QByteArray download() const {
    QByteArray words(wide() ? 8 : 4, '\0');
    putLe(words, 0, static_cast<quint32>(size), wide() ? 4 : 2);
    // The image's byte-exchanged CRC, spoilt when the case asks for it.
    const quint32 check = static_cast<quint32>(firmware::swappedCrc(image()) ^ (badCheck ? 0x5A5A : 0));
    putLe(words, wide() ? 4 : 2, check, wide() ? 4 : 2);
    return words + image();
  }
  QByteArray display(int k) const {
    QByteArray d(displays[static_cast<std::size_t>(k - 1)], '\0');
    for (int i = 0; i < d.size(); ++i) d[i] = static_cast<char>((i * 3 + k * 17) & 0xFF);
    return d;
  }
  QByteArray bytes() const {
    QByteArray h(128, '\0');
    putLe(h, 0, static_cast<quint32>(product), 4);
    putLe(h, 4, static_cast<quint32>(type), 4);
    putLe(h, 8, static_cast<quint32>(start), 4);
    h.replace(12, 9, QByteArray("Rev. 1.05"));
    h.replace(22, 11, QByteArray("Jan 12 2026"));
    putLe(h, 42, static_cast<quint16>(subType), 2);
    putLe(h, 44, static_cast<quint16>(subType2), 2);
    for (int k = 0; k < 8; ++k) putLe(h, 46 + 4 * k, static_cast<quint32>(displays[static_cast<std::size_t>(k)]), 4);
    QByteArray b = h + download();
    for (int k = 1; k <= 8; ++k) b += display(k);
    return cutAt >= 0 ? b.left(cutAt) : b;
  }
};

}  // namespace testfw
