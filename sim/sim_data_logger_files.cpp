#include "sim_data_logger_files.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace kivsim {

namespace dlfile {

int lengthOf(int code) {
  static constexpr int kLengths[] = {1, 1, 2, 4, 1, 2, 4, 4, 3, 3, 7, 10, 12, 20, 30, 40, 8, 4};
  return code >= 0 && code < static_cast<int>(std::size(kLengths)) ? kLengths[code] : 0;
}

int recordDataLength(const std::vector<Point>& points) {
  int sum = 0;
  for (const Point& p : points) sum += lengthOf(p.code);
  return sum;
}

QByteArray u8(quint32 v) { return QByteArray(1, static_cast<char>(v & 0xFF)); }
QByteArray be16(quint32 v) {
  QByteArray b;
  b.append(static_cast<char>((v >> 8) & 0xFF));
  b.append(static_cast<char>(v & 0xFF));
  return b;
}
QByteArray be32(quint32 v) { return be16(v >> 16) + be16(v & 0xFFFF); }
QByteArray f32(float v) { return be32(std::bit_cast<quint32>(v)); }
QByteArray f64(double v) {
  const auto bits = std::bit_cast<quint64>(v);
  return be32(static_cast<quint32>(bits >> 32)) + be32(static_cast<quint32>(bits & 0xFFFFFFFFu));
}
QByteArray tlp(quint8 type, quint8 logical, quint8 parameter) { return u8(type) + u8(logical) + u8(parameter); }
QByteArray text(int code, const QByteArray& value) {
  const int length = lengthOf(code);
  QByteArray b = value.left(length);
  b.append(QByteArray(length - b.size(), '\0'));
  return b;
}

QByteArray description(const std::vector<Point>& points, int recordDataLength, quint32 headerValue, int extra) {
  QByteArray b = be16(static_cast<quint32>(points.size())) + be32(headerValue) +
                 be16(static_cast<quint32>(recordDataLength < 0 ? dlfile::recordDataLength(points) : recordDataLength));
  for (const Point& p : points) {
    b.append(static_cast<char>(p.pointType));
    b.append(static_cast<char>(p.logical));
    b.append(static_cast<char>(p.parameter));
    b.append(static_cast<char>(p.code));
    b.append(static_cast<char>(p.kind));
    b.append(static_cast<char>(p.spare));
  }
  if (extra > 0) b.append(QByteArray(extra, '\x5A'));
  if (extra < 0) b.chop(std::min<qsizetype>(-extra, b.size()));
  return b;
}

QByteArray record(quint32 stamp, const std::vector<QByteArray>& values) {
  QByteArray b = be32(stamp);
  for (const QByteArray& v : values) b += v;
  return b;
}

QByteArray dataFile(int count, quint32 firstStamp, quint32 step,
                    const std::function<std::vector<QByteArray>(int r)>& values) {
  QByteArray b;
  for (int r = 0; r < count; ++r) b += record(firstStamp + static_cast<quint32>(r) * step, values(r));
  return b;
}

std::vector<Point> everyCodePoints() {
  std::vector<Point> points;
  for (int k = 0; k <= 17; ++k)
    points.push_back({103, static_cast<quint8>(k), static_cast<quint8>(k % 20), static_cast<quint8>(k),
                      static_cast<quint8>(1 + k % 3), 0});
  return points;
}

std::vector<QByteArray> everyCodeValues(int r) {
  return {u8(static_cast<quint32>(r)),
          u8(static_cast<quint32>(0xFF - r)),
          be16(static_cast<quint16>(static_cast<qint16>(-300 + r))),
          be32(static_cast<quint32>(-70000 - r)),
          u8(200),
          be16(60000),
          be32(3000000000u),
          f32(r == 1 ? std::numeric_limits<float>::quiet_NaN() : 1.5f + static_cast<float>(r)),
          tlp(103, 2, 21),
          text(9, "AB"),
          text(10, "Seven77"),
          text(11, "Ten"),
          text(12, "Twelve chars"),
          text(13, "Twenty"),
          text(14, "Thirty"),
          text(15, "Forty"),
          f64(2.25 + r),
          be32(1767225600u + static_cast<quint32>(r))};
}

}  // namespace dlfile

const std::vector<DataLoggerFiles::File>* DataLoggerFiles::find(int s) const {
  const auto it = segments_.find(s);
  return it == segments_.end() ? nullptr : &it->second;
}

quint32 DataLoggerFiles::usedSpace() const {
  qint64 used = 0;
  for (const auto& [s, files] : segments_)
    for (const File& f : files) used += f.bytes.size();
  return static_cast<quint32>(std::min<qint64>(used, capacity));
}

namespace {

constexpr int kNameBytes = 24;

QByteArray nameField(const QByteArray& name) {
  QByteArray f = name.left(kNameBytes);
  f.append(QByteArray(kNameBytes - f.size(), '\0'));
  return f;
}

void putLe(QByteArray& d, quint64 v, int size) {
  for (int i = 0; i < size; ++i) d.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

quint32 le(const QByteArray& d, int at, int size) {
  quint32 v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(d.at(at + i));
  return v;
}

[[noreturn]] void refuse(int code = 3) { throw ErrorAnswer{code}; }

}  // namespace

void installDataLoggerFiles(Device& device, std::shared_ptr<DataLoggerFiles> files) {
  device.setHandler(opcode::kDataLogger, [files](const QByteArray& d) {
    if (d.size() < 2) refuse();
    const int kind = static_cast<std::uint8_t>(d[0]);
    const int segment = static_cast<std::uint8_t>(d[1]);
    if (segment > 7) refuse();
    std::vector<DataLoggerFiles::File>& list = files->segment(segment);
    const auto named = [&list](const QByteArray& field) {
      return std::find_if(list.begin(), list.end(),
                          [&field](const DataLoggerFiles::File& f) { return nameField(f.name) == field; });
    };
    QByteArray reply;
    if (kind == 4) {
      if (d.size() < 4) refuse();
      const int first = static_cast<int>(le(d, 2, 2));
      const int n = std::clamp(static_cast<int>(list.size()) - first, 0, files->entriesPerReply);
      reply.append(2, '\0');
      putLe(reply, files->usedSpace(), 4);
      putLe(reply, files->capacity - files->usedSpace(), 4);
      reply.append(first + n < static_cast<int>(list.size()) ? '\x01' : '\0');
      reply.append(static_cast<char>(files->countPastReply ? n + 1 : n));
      for (int i = 0; i < n; ++i) {
        const DataLoggerFiles::File& f = list[static_cast<size_t>(first + i)];
        reply += nameField(f.name);
        putLe(reply, static_cast<quint64>(f.bytes.size()), 4);
      }
      return reply;
    }
    if (kind == 1) {
      if (d.size() < 32) refuse();
      const auto it = named(d.mid(2, kNameBytes));
      if (it == list.end()) refuse();
      const int count = static_cast<int>(le(d, 26, 2));
      const qint64 offset = le(d, 28, 4);
      const bool chunk = count > 4;
      if (chunk && files->refuseReadsFrom >= 0 && offset >= files->refuseReadsFrom) refuse();
      QByteArray bytes = it->bytes.mid(offset, std::min(count, 234));
      if (chunk && files->emptyReadsFrom >= 0 && offset >= files->emptyReadsFrom) bytes.clear();
      reply.append('\0');
      putLe(reply, static_cast<quint64>(bytes.size()), 2);
      reply += bytes;
      return reply;
    }
    if (kind == 5) {
      if (d.size() < 27) refuse();
      const QByteArray field = d.mid(3, kNameBytes);
      const auto it = named(field);
      if (it == list.end()) refuse();
      if (!files->refuseDelete.isEmpty() && nameField(files->refuseDelete) == field) refuse();
      list.erase(it);
      return reply;
    }
    refuse();
  });
}

namespace {

using dlfile::Point;

// The first stamp of the persona's files: 1 December 2026, 00:00.
constexpr quint32 kDecember2026 = 1796083200u;

std::vector<Point> segment0Points() { return {{103, 0, 21, 7, 1, 0}, {103, 1, 21, 7, 2, 0}, {103, 0, 21, 3, 3, 0}}; }
std::vector<QByteArray> segment0Values(int file, int r) {
  return {dlfile::f32(10.5f + static_cast<float>(r)), dlfile::f32(100.25f + static_cast<float>(file)),
          dlfile::be32(static_cast<quint32>(-5 - r))};
}
std::vector<Point> segment1Points() { return {{103, 2, 21, 7, 1, 0}, {103, 2, 0, 11, 1, 0}, {103, 3, 5, 8, 0, 0}, {103, 3, 6, 0, 1, 0}}; }
std::vector<QByteArray> segment1Values(int r) {
  return {dlfile::f32(static_cast<float>(r) * 0.5f), dlfile::text(11, "Tank " + QByteArray::number(r)),
          dlfile::tlp(7, 0, 3), dlfile::u8(static_cast<quint32>(r))};
}

// Segment 2's first file: stamps either side of 2^31 (January 2038).
constexpr quint32 kBefore2038 = 2147483000u;

}  // namespace

std::shared_ptr<DataLoggerFiles> namedDataLoggerFiles(const QString& name) {
  if (name != QLatin1String("logger-960")) return nullptr;
  auto files = std::make_shared<DataLoggerFiles>();
  // Segment 1: the description first, then nineteen data files of 30 records a minute apart, a file a day.
  files->add(0, "DLOG0.dsc", dlfile::description(segment0Points()));
  for (int f = 0; f < 19; ++f)
    files->add(0, QStringLiteral("DLOG0_%1.dat").arg(f + 1, 4, 10, QLatin1Char('0')).toLatin1(),
               dlfile::dataFile(30, kDecember2026 + static_cast<quint32>(f) * 86400u, 60,
                                [f](int r) { return segment0Values(f, r); }));
  // Segment 2: the description listed third in capitals; its first file
  // holds two records of one stamp; the last file is being written.
  const auto seg1 = [](int r) { return segment1Values(r); };
  QByteArray first = dlfile::dataFile(3, kDecember2026, 60, seg1) + dlfile::record(kDecember2026 + 120, segment1Values(3)) +
                     dlfile::dataFile(4, kDecember2026 + 180, 60, [](int r) { return segment1Values(r + 4); });
  files->add(1, "DLOG1_0001.dat", first);
  files->add(1, "DLOG1_0002.dat", dlfile::dataFile(12, kDecember2026 + 86400u, 300, seg1));
  files->add(1, "DLOG1.DSC", dlfile::description(segment1Points()));
  files->add(1, "DLOG1_0003.dat", dlfile::dataFile(5, kDecember2026 + 2 * 86400u, 300, seg1));
  // Segment 3: every type code, stamps past 2^31 in its first file.
  files->add(2, "DLOG2.dsc", dlfile::description(dlfile::everyCodePoints()));
  files->add(2, "DLOG2_0001.dat", dlfile::dataFile(10, kBefore2038, 300, dlfile::everyCodeValues));
  files->add(2, "DLOG2_0002.dat", dlfile::dataFile(6, kDecember2026, 3600, dlfile::everyCodeValues));
  return files;
}

std::map<QString, QByteArray> namedLocalFolder(const QString& name) {
  std::map<QString, QByteArray> out;
  if (name != QLatin1String("logger-local")) return out;
  const std::shared_ptr<DataLoggerFiles> module = namedDataLoggerFiles(QStringLiteral("logger-960"));
  // Segment 1 (0): the module's names. Segment 3 (2) by the digit after four
  // letters; segment 2 (1) by the digit before the extension.
  for (const DataLoggerFiles::File& f : module->segment(0)) out[QString::fromLatin1(f.name)] = f.bytes;
  int k = 0;
  for (const DataLoggerFiles::File& f : module->segment(1)) {
    const bool description = f.name.toLower().contains("dsc");
    out[description ? QStringLiteral("tank_log1.dsc") : QStringLiteral("tank_%1_1.dat").arg(++k)] = f.bytes;
  }
  for (const DataLoggerFiles::File& f : module->segment(2)) {
    QString local = QString::fromLatin1(f.name);
    local.replace(QStringLiteral("DLOG2"), QStringLiteral("LOGS2"));
    out[local] = f.bytes;
  }
  out[QStringLiteral("readme.txt")] = "Copied from the module.";
  out[QStringLiteral("LOGS9_0001.dat")] = dlfile::dataFile(2, kDecember2026, 60, dlfile::everyCodeValues);
  return out;
}

}  // namespace kivsim
