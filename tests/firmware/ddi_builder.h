// Device image files for the tests: the 77-byte big-endian header padded to
// the 128-byte header block, then the image data at the header's data
// offset; any magic, type, texts and numbers (values of 2^31 and more
// included), a file cut short and a body cut short.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testfw {

struct Ddi {
  QByteArray magic = QByteArray("KIV960DEVICE\0", 13);
  quint32 type = 1;
  QByteArray version = "1.05";
  QByteArray description = "Keypad firmware";
  quint32 buildTime = 0;
  int dataSize = 500;
  quint32 crc = 0x00FF;
  quint32 dataOffset = 128;
  // Overrides of the header's numbers (below 0: as the data say).
  qint64 imageLength = -1;
  // The file ends after this many bytes (below 0: whole).
  int cutAt = -1;

  QByteArray data() const {
    QByteArray d;
    for (int i = 0; i < dataSize; ++i) d.append(static_cast<char>((i * 13 + 1) & 0xFF));
    return d;
  }
  static QByteArray be(quint64 v, int width) {
    QByteArray b;
    for (int i = width - 1; i >= 0; --i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  }
  static QByteArray field(const QByteArray& text, int width) {
    QByteArray b = text.left(width);
    return b + QByteArray(width - b.size(), '\0');
  }
  QByteArray bytes() const {
    QByteArray h = field(magic, 13) + be(0, 4) + be(type, 2) + field(version, 21) + field(description, 21) +
                   be(buildTime, 4) + be(imageLength >= 0 ? static_cast<quint64>(imageLength) : static_cast<quint64>(dataSize), 4) +
                   be(crc, 2) + be(dataOffset, 4) + be(0, 2);
    h += QByteArray(128 - h.size(), '\x55');
    QByteArray file = h;
    if (dataOffset > static_cast<quint32>(file.size()) && dataOffset < 4096) file += QByteArray(static_cast<int>(dataOffset) - file.size(), '\0');
    file += data();
    return cutAt >= 0 ? file.left(cutAt) : file;
  }
  bool write(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes()) >= 0;
  }
};

}  // namespace testfw
