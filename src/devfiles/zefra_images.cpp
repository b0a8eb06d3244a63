// The kernel image and resource file layouts.
#include "devfiles/zefra_images.h"

#include <QSet>

#include "device/cls_kiv.h"
#include "runtime/ansi.h"

namespace zefra {

namespace {

qint32 int32At(const QByteArray& b, qsizetype at) {
  if (at + 4 > b.size()) return 0;
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b[at + i]);
  return static_cast<qint32>(v);
}

// A fixed-width text of the file, without the zero bytes and blanks that fill it.
QString textAt(const QByteArray& b, qsizetype at, qsizetype width) {
  if (at >= b.size()) return {};
  QByteArray t = b.mid(at, width);
  const qsizetype zero = t.indexOf('\0');
  if (zero >= 0) t.truncate(zero);
  return rt::fromAnsi(t).trimmed();
}

}  // namespace

std::optional<KernelImageHeader> readKernelFields(const QByteArray& file) {
  if (file.size() < 8) return std::nullopt;
  KernelImageHeader h;
  h.fileKind = int32At(file, 0);
  h.imageKind = int32At(file, 4);
  h.flashAddress = int32At(file, 8);
  h.version = textAt(file, 12, 10);
  h.buildDate = textAt(file, 22, 20);
  h.size = static_cast<quint32>(int32At(file, 128));
  h.crc = static_cast<quint32>(int32At(file, 132));
  h.name = textAt(file, 172, 20);
  return h;
}

std::optional<KernelImageHeader> readKernelHeader(const QByteArray& file) {
  if (file.size() < kKernelHeaderBytes || int32At(file, 0) != kFileKind) return std::nullopt;
  return readKernelFields(file);
}

QString kernelSizeProblem(const KernelImageHeader& header) {
  if (static_cast<qint64>(header.size) <= kLargestKernelImage) return {};
  return QStringLiteral("The kernel image is too large for this device: its header names %1 bytes, a Marlix 237 holds at most %2.")
      .arg(header.size)
      .arg(kLargestKernelImage);
}

QString crcText(quint32 crc) { return QStringLiteral("0x") + QString::number(crc, 16).toUpper(); }

std::optional<ResourceFileHeader> readResourceHeader(const QByteArray& file) {
  if (file.size() < 8) return std::nullopt;
  ResourceFileHeader h;
  h.fileKind = int32At(file, 0);
  h.imageKind = int32At(file, 4);
  h.version = textAt(file, 12, 10);
  h.buildDate = textAt(file, 22, 20);
  for (int i = 0; i < kResourceEntries; ++i) {
    h.lengths[static_cast<size_t>(i)] = int32At(file, 44 + 4 * i);
    QByteArray name = file.mid(128 + 128 * i, 128);
    const qsizetype zero = name.indexOf('\0');
    if (zero >= 0) name.truncate(zero);
    h.names[static_cast<size_t>(i)] = rt::fromAnsi(name);
  }
  return h;
}

std::vector<ResourceEntry> ResourceFileHeader::entries() const {
  std::vector<ResourceEntry> out;
  qint64 at = kResourceHeaderBytes;
  for (int i = 0; i < kResourceEntries; ++i) {
    const qint32 length = lengths[static_cast<size_t>(i)];
    if (length <= 0) continue;
    out.push_back({names[static_cast<size_t>(i)], length, at});
    at += length;
  }
  return out;
}

QString resourceEntriesProblem(const ResourceFileHeader& header) {
  QSet<QString> names;
  for (int i = 0; i < kResourceEntries; ++i) {
    const qint32 length = header.lengths[static_cast<size_t>(i)];
    if (length <= 0) continue;
    const QString& name = header.names[static_cast<size_t>(i)];
    const QString entry = QStringLiteral("Entry %1 of the resource file").arg(i + 1);
    if (name.trimmed().isEmpty()) return entry + QStringLiteral(" has no name.");
    const QString named = entry + QStringLiteral(" (\"") + name + QStringLiteral("\")");
    if (name.size() > kDeviceFileNameChars)
      return named + QStringLiteral(" has a name longer than the %1 characters of a device file name.").arg(kDeviceFileNameChars);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
      return named + QStringLiteral(" names a folder: resource parts go into the device's root folder by name alone.");
    if (length > clsKiv::kMaxDeviceFileSize)
      return named + QStringLiteral(" is larger than a device file can be.");
    const QString key = name.left(kDeviceFileNameChars);
    if (names.contains(key)) return named + QStringLiteral(" has the name of an entry before it.");
    names.insert(key);
  }
  return {};
}

qint64 ResourceFileHeader::totalBytes() const {
  qint64 total = 0;
  for (qint32 l : lengths)
    if (l > 0) total += l;
  return total;
}

}  // namespace zefra
