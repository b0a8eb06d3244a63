// Reading the header of a module image file.
#include "firmware/module_image.h"
#include "firmware/image_bytes.h"

#include <QFile>

#include "runtime/ansi.h"
#include "runtime/error.h"

namespace firmware {

namespace {

constexpr int kInputPastEndOfFile = 62;
// The header's fields end with the SOS word at offset 130.
constexpr int kHeaderBytes = 132;
constexpr int kSectionsAt = 46;
// The largest display and sub-type the module's requests can carry.
constexpr qint64 kMaxDisplay = 65535;
constexpr int kMaxSubType = 255;

quint32 le(const QByteArray& b, int at, int width) {
  if (const std::optional<quint32> v = firmware::littleEndianAt(b, at, width)) return *v;
  throw rt::Error(kInputPastEndOfFile, QStringLiteral("Input past end of file"));
}

QString textAt(const QByteArray& b, int at, int width) {
  if (at + width > b.size()) throw rt::Error(kInputPastEndOfFile, QStringLiteral("Input past end of file"));
  return rt::fromAnsi(b.mid(at, width));
}

}  // namespace

qint32 GetModuleImageId(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  return static_cast<qint32>(le(file.read(4), 0, 4));
}

void ParseModuleImageHeader(const QByteArray& bytes, ModuleImageHeader& h) {
  h.ImageType = static_cast<qint32>(le(bytes, 4, 4));
  h.StartingAddress = le(bytes, 8, 4);
  h.Revision = textAt(bytes, 12, 10);
  h.BuildDate = textAt(bytes, 22, 20);
  h.SubType = static_cast<qint16>(le(bytes, 42, 2));
  h.Reserved = static_cast<qint16>(le(bytes, 44, 2));
  h.ImageLength = static_cast<qint32>(le(bytes, 128, 2));
  h.ImageSos = static_cast<qint32>(le(bytes, 130, 2));
  h.ImageId = static_cast<qint32>(le(bytes, 0, 4));
  h.SkipSize = 0;
  h.DisplaySize = 0;
  for (int i = 0; i < kModuleSections; ++i) {
    const qint32 size = static_cast<qint32>(le(bytes, kSectionsAt + 4 * i, 4));
    h.SectionSize[static_cast<std::size_t>(i)] = size;
    qint32& sum = i < kModuleDisplays ? h.SkipSize : h.DisplaySize;
    if (__builtin_add_overflow(sum, size, &sum)) throw rt::Error(rt::kOverflow, QStringLiteral("Overflow"));
  }
}

bool ReadModuleImageHeader(ModuleImageHeader& header, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  ParseModuleImageHeader(file.read(kHeaderBytes), header);
  return true;
}

qint64 moduleRecordLength(const ModuleImageHeader& header, int recordExtra) {
  return static_cast<qint64>(header.ImageLength) + recordExtra;
}

QString moduleImageRefusal(const ModuleImageHeader& h, int recordExtra, qint64 fileSize) {
  qint64 total = kModuleRecordOffset + moduleRecordLength(h, recordExtra);
  for (int i = 0; i < kModuleSections; ++i) {
    const qint64 size = h.SectionSize[static_cast<std::size_t>(i)];
    if (size < 0) return QStringLiteral("Section %1 of the image has a negative size.").arg(i);
    if (i >= kModuleDisplays && size > kMaxDisplay)
      return QStringLiteral("Display %1 of the image is larger than %2 bytes.").arg(i - 7).arg(kMaxDisplay);
    total += size;
  }
  if (h.SubType < 0 || h.SubType > kMaxSubType)
    return QStringLiteral("The image sub-type %1 is outside 0 to %2.").arg(h.SubType).arg(kMaxSubType);
  if (total > fileSize)
    return QStringLiteral("The image file holds %1 bytes; its header describes %2.").arg(fileSize).arg(total);
  return {};
}

QString CleanImageText(const QString& text) {
  QString t = text.trimmed();
  for (QChar& c : t)
    if (c.unicode() < 32) c = QLatin1Char(' ');
  return t.trimmed();
}

}  // namespace firmware
