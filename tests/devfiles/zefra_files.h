// Programming-suite files for the tests: kernel images and resource files
// laid out as the suite's tools write them, written into a folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

namespace zefratest {

inline void putInt32(QByteArray& b, int at, qint64 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void putText(QByteArray& b, int at, const QByteArray& text, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = i < text.size() ? text[i] : '\0';
}

struct KernelImage {
  qint32 imageKind = 65520;
  qint32 flashAddress = 0x00600000;
  QByteArray version = "2.5.0";
  QByteArray buildDate = "2026-11-02 08:15";
  quint32 size = 212;
  quint32 crc = 0x0BEEF;
  QByteArray name = "ZEFRA RUNTIME NEXT";
  // Bytes of the body the file leaves out (a file shorter than its header says).
  int missing = 0;
  // Body bytes the file holds at most, whatever S says.
  quint32 bodyBytes = 0xFFFFFFFFu;
};

// The file: the 136-byte header, then S body bytes (the name at body
// offset 36, the version at 56 and the build date at 66, where the body
// reaches them).
inline QByteArray kernelImage(const KernelImage& k) {
  // A header may name more than the file holds: the file then ends where `bodyBytes` do.
  QByteArray b(136 + static_cast<int>(std::min<quint32>(k.size, k.bodyBytes)), '\0');
  putInt32(b, 0, 100);
  putInt32(b, 4, k.imageKind);
  putInt32(b, 8, k.flashAddress);
  putText(b, 12, k.version, 10);
  putText(b, 22, k.buildDate, 20);
  putInt32(b, 128, k.size);
  putInt32(b, 132, k.crc);
  for (int i = 136; i < b.size(); ++i) b[i] = static_cast<char>(((i - 136) * 7 + 3) & 0xFF);
  if (k.size >= 56 && b.size() >= 192) putText(b, 172, k.name, 20);
  // The body carries its own version and build date after the name, which the device shows.
  if (k.size >= 86 && b.size() >= 222) {
    putText(b, 192, k.version, 10);
    putText(b, 202, k.buildDate, 20);
  }
  b.chop(k.missing);
  return b;
}

// A resource file of the given entries (name, length; length 0 leaves the
// entry out), each entry's bytes a pattern of its own.
inline QByteArray resourceFile(const std::vector<std::pair<QByteArray, int>>& entries, int missing = 0,
                               qint32 imageKind = 65521) {
  QByteArray b(1664, '\0');
  putInt32(b, 0, 100);
  putInt32(b, 4, imageKind);
  putText(b, 12, "1.3", 10);
  putText(b, 22, "2026-10-01", 20);
  for (int i = 0; i < static_cast<int>(entries.size()) && i < 12; ++i) {
    putInt32(b, 44 + 4 * i, entries[static_cast<size_t>(i)].second);
    putText(b, 128 + 128 * i, entries[static_cast<size_t>(i)].first, 128);
  }
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    for (int k = 0; k < entries[static_cast<size_t>(i)].second; ++k) b.append(static_cast<char>((k + 31 * i) & 0xFF));
  b.chop(missing);
  return b;
}

inline QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  const QString path = QDir(folder).filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
  return path;
}

}  // namespace zefratest
