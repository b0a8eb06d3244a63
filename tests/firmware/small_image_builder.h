// Image files of the small and mid series for the tests: a Marlix 237 image
// (136-byte header), a Marlix 233 image (64-byte header) and a mid series
// memory image, each with its check value right unless told otherwise.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "firmware/small_image.h"

namespace testfw {

inline void putLe(QByteArray& b, int at, quint32 v, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline QByteArray imageBytes(int size) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return b;
}

struct Image230 {
  qint32 product = 230;
  qint32 type = 16;
  qint32 start = 0x10000;
  QByteArray revision = "Rev. 1.30";
  QByteArray buildDate = "Dec 28 2026";
  int size = 1000;
  int crcOffset = 0;  // added to the right check value
  int sizeOffset = 0;  // added to the header's size

  QByteArray bytes() const {
    QByteArray h(firmware::kHeader230Bytes, '\0');
    putLe(h, 0, static_cast<quint32>(product), 4);
    putLe(h, 4, static_cast<quint32>(type), 4);
    putLe(h, 8, static_cast<quint32>(start), 4);
    h.replace(12, std::min<int>(10, revision.size()), revision.left(10));
    h.replace(22, std::min<int>(20, buildDate.size()), buildDate.left(20));
    const QByteArray image = imageBytes(size);
    putLe(h, 128, static_cast<quint32>(size + sizeOffset), 4);
    putLe(h, 132, static_cast<quint32>((firmware::swappedCrc(image) + crcOffset) & 0xFFFF), 4);
    return h + image;
  }
};

struct Image233 {
  qint32 product = 233;
  qint32 family = 4;
  qint32 start = firmware::kApplicationStart233;
  QByteArray revision = "1.20";
  int size = 1000;
  int crcOffset = 0;

  QByteArray bytes() const {
    QByteArray h(firmware::kHeader233Bytes, '\0');
    putLe(h, 0, static_cast<quint32>(product), 4);
    putLe(h, 4, static_cast<quint32>(family), 4);
    putLe(h, 8, static_cast<quint32>(start), 4);
    const QByteArray image = imageBytes(size);
    putLe(h, 12, static_cast<quint32>((firmware::swappedCrc(image) + crcOffset) & 0xFFFF), 4);
    h.replace(20, std::min<int>(8, revision.size()), revision.left(8));
    return h + image;
  }
};

inline QByteArray midImage(qint64 size = firmware::kMidImageBytes) { return imageBytes(static_cast<int>(size)); }

inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace testfw
