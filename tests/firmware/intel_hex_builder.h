// Intel hex fixtures made in the test: records of every type with their
// checksum (or a wrong one), lines cut or padded, data records from a byte
// map in any order, and image lists naming such files.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <map>

namespace testfw {

// One record line: ":", count, address, type, data and checksum, upper-case.
inline QByteArray hexRecord(int type, int address, const QByteArray& data, int checksumDelta = 0) {
  QByteArray bytes;
  bytes.append(static_cast<char>(data.size()));
  bytes.append(static_cast<char>((address >> 8) & 0xFF));
  bytes.append(static_cast<char>(address & 0xFF));
  bytes.append(static_cast<char>(type));
  bytes.append(data);
  int sum = 0;
  for (char c : bytes) sum += static_cast<quint8>(c);
  bytes.append(static_cast<char>((0x100 - (sum & 0xFF) + checksumDelta) & 0xFF));
  return ':' + bytes.toHex().toUpper();
}

inline QByteArray segmentRecord(int segment) {
  QByteArray s;
  s.append(static_cast<char>((segment >> 8) & 0xFF));
  s.append(static_cast<char>(segment & 0xFF));
  return hexRecord(2, 0, s);
}

inline QByteArray endRecord() { return hexRecord(1, 0, {}); }

// A file's lines; text() joins them with CR LF.
struct HexText {
  QList<QByteArray> lines;
  HexText& add(const QByteArray& line) {
    lines << line;
    return *this;
  }
  HexText& segment(int s) { return add(segmentRecord(s)); }
  // Data records of at most `perLine` bytes for each run of the map, in the map's order.
  HexText& data(const std::map<int, QByteArray>& runs, int perLine = 16) {
    for (const auto& [address, bytes] : runs)
      for (int at = 0; at < bytes.size(); at += perLine) add(hexRecord(0, address + at, bytes.mid(at, perLine)));
    return *this;
  }
  HexText& end() { return add(endRecord()); }
  QByteArray text() const { return lines.join("\r\n") + "\r\n"; }
};

// `n` bytes counting up from `first` (never 0xFF runs of a whole block).
inline QByteArray countingBytes(int n, int first = 0) {
  QByteArray b;
  for (int i = 0; i < n; ++i) b.append(static_cast<char>((first + i) % 255));
  return b;
}

inline QByteArray le32(quint32 v) {
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  return b;
}

inline bool writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

}  // namespace testfw
