// The big-endian field routines of display images.
#include "displays/display_support.h"

#include <QFile>
#include <bit>
#include <cmath>
#include <cstdint>

#include "runtime/convert.h"
#include "runtime/error.h"

namespace DisplaySupport {

namespace {

constexpr int kHeaderSectionId = 1000;
constexpr int kDisplayFormat = 2;
constexpr int kFormatOffset = 7;

void putBytes(QByteArray& image, quint32 bits, int size, qint64& position) {
  if (position < 0) throw rt::Error(rt::kSubscriptOutOfRange);
  if (image.size() < position + size) image.resize(position + size, '\0');
  for (int i = 0; i < size; ++i)
    image[position + i] = static_cast<char>((bits >> (8 * (size - 1 - i))) & 0xFF);
  position += size;
}

quint32 getBytes(const QByteArray& image, int size, qint64& position) {
  if (position < 0 || position + size > image.size())
    throw rt::Error(kInputPastEnd,
                    QStringLiteral("The display ends inside a field at byte %1.").arg(position < 0 ? 0 : position));
  quint32 bits = 0;
  for (int i = 0; i < size; ++i) bits = (bits << 8) | static_cast<std::uint8_t>(image[position + i]);
  position += size;
  return bits;
}

}  // namespace

bool PutUINT8(QByteArray& image, double value, qint64& position) {
  const double r = rt::roundHalfEven(value);
  if (!(r >= 0 && r <= 255)) throw rt::Error(rt::kOverflow);
  putBytes(image, static_cast<quint32>(r), 1, position);
  return true;
}

bool PutUINT16(QByteArray& image, double value, qint64& position) {
  double r = rt::roundHalfEven(value);
  if (std::isnan(r) || r < -32768) throw rt::Error(rt::kOverflow);
  if (r > 65535) r = 65535;
  const quint32 bits = r < 0 ? static_cast<quint32>(65536 + r) : static_cast<quint32>(r);
  putBytes(image, bits, 2, position);
  return true;
}

bool PutUINT32(QByteArray& image, double value, qint64& position) {
  double v = value;
  if (v > 2147483647.0) v -= 4294967296.0;
  const qint32 n = rt::cLng(v);
  putBytes(image, static_cast<quint32>(n), 4, position);
  return true;
}

bool PutFLOAT(QByteArray& image, double value, qint64& position) {
  const float f = rt::cSng(value);
  putBytes(image, std::bit_cast<quint32>(f), 4, position);
  return true;
}

bool GetUINT8(const QByteArray& image, quint8& value, qint64& position) {
  value = static_cast<quint8>(getBytes(image, 1, position));
  return true;
}

bool GetUINT16(const QByteArray& image, double& value, qint64& position) {
  value = getBytes(image, 2, position);
  return true;
}

bool GetUINT32(const QByteArray& image, double& value, qint64& position) {
  value = getBytes(image, 4, position);
  return true;
}

bool GetFLOAT(const QByteArray& image, double& value, qint64& position) {
  value = std::bit_cast<float>(getBytes(image, 4, position));
  return true;
}

bool IsDisplayImage(const QByteArray& head) {
  if (head.size() < kFormatOffset + 1) return false;
  const int id = (static_cast<std::uint8_t>(head[0]) << 8) | static_cast<std::uint8_t>(head[1]);
  return id == kHeaderSectionId && static_cast<std::uint8_t>(head[kFormatOffset]) == kDisplayFormat;
}

bool IsDisplayFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return IsDisplayImage(file.read(kFormatOffset + 1));
}

}  // namespace DisplaySupport
