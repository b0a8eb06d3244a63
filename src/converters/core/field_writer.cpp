#include "converters/core/field_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "converters/core/failure.h"
#include "converters/core/line_writer.h"
#include "converters/core/lookups.h"
#include "converters/core/text1252.h"

namespace conv {

void ExportFile::write(qint64 position, const char* data, qint64 n) {
  if (n <= 0) return;
  if (position < 1) throw Failure(kInvalidArgument, QStringLiteral("Bad record number"));
  const qint64 end = position - 1 + n;
  if (limit_ > 0 && end > limit_)
    throw Failure(kInvalidArgument, QStringLiteral("Bad record number: position %1 lies beyond the last block of the "
                                                   "export (%2 bytes).")
                                        .arg(end)
                                        .arg(limit_));
  if (end > bytes_.size()) bytes_.append(QByteArray(end - bytes_.size(), '\0'));
  std::memcpy(bytes_.data() + position - 1, data, static_cast<size_t>(n));
}

void ExportFile::commit(const QString& target) const {
  // Written whole beside the target, on the disk, and then renamed over it:
  // a write that fails part-way (a full disk) leaves the older file.
  FileSet file;
  file.add(target, bytes_);
  file.commit();
}

namespace {

bool number(const QString& valueText, double& out) {
  const QString t = valueText.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  out = QLocale::c().toDouble(t, &ok);
  return ok && std::isfinite(out);
}

void writeLittle(ExportFile& file, qint32& position, quint64 value, int width) {
  char b[8];
  for (int i = 0; i < width; ++i) b[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  file.write(position, b, width);
  position += width;
}

void writeZeros(ExportFile& file, qint32 position, qint32 n) {
  if (n <= 0) return;
  const QByteArray zeros(n, '\0');
  file.write(position, zeros.constData(), n);
}

}  // namespace

bool wholeNumber(const QString& valueText, double low, double high, qint64& out) {
  double v = 0;
  if (!number(valueText, v)) return false;
  const double r = std::nearbyint(v);  // the default rounding: halves to even
  if (r < low || r > high) return false;
  out = static_cast<qint64>(r);
  return true;
}

qint32 fieldWidth(const QString& dataType, qint32 length) {
  if (dataType == QLatin1String("UINT8") || dataType == QLatin1String("BIN")) return 1;
  if (dataType == QLatin1String("UINT16") || dataType == QLatin1String("INT16")) return 2;
  if (dataType == QLatin1String("UINT32") || dataType == QLatin1String("FL")) return 4;
  if (dataType == QLatin1String("TLP")) return 3;
  if (dataType == QLatin1String("AC")) return std::max<qint32>(length, 0);
  return 0;
}

void WriteField(ExportFile& file, const QString& valueText, const QString& dataType, qint32& position, qint32 length,
                const TlpToNumericFn& tlpToNumeric) {
  const auto whole = [&](double low, double high, int width) {
    qint64 v = 0;
    if (!wholeNumber(valueText, low, high, v)) {
      writeZeros(file, position, length);
      v = 0;
    }
    writeLittle(file, position, static_cast<quint64>(v), width);
  };
  if (dataType == QLatin1String("UINT8") || dataType == QLatin1String("BIN")) {
    whole(0, 255, 1);
  } else if (dataType == QLatin1String("UINT16")) {
    whole(0, 65535, 2);
  } else if (dataType == QLatin1String("INT16")) {
    whole(-32768, 32767, 2);
  } else if (dataType == QLatin1String("UINT32")) {
    whole(-2147483648.0, 2147483647.0, 4);
  } else if (dataType == QLatin1String("FL")) {
    double v = 0;
    float f = 0;
    // The largest value a float holds is written as printed, in 8 digits
    // ("3.4028235e38"), a little above it: what rounds to it is taken.
    const double roundsToFloat = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (number(valueText, v) && std::fabs(v) < roundsToFloat) {
      f = static_cast<float>(v);
    } else {
      writeZeros(file, position, length);
    }
    quint32 bits = 0;
    std::memcpy(&bits, &f, 4);
    writeLittle(file, position, bits, 4);
  } else if (dataType == QLatin1String("AC")) {
    if (length <= 0) return;
    QByteArray out(length, ' ');
    for (qint32 i = 0; i < length && i < valueText.size(); ++i) out[i] = static_cast<char>(toWindows1252(valueText.at(i)));
    file.write(position, out.constData(), length);
    position += length;
  } else if (dataType == QLatin1String("TLP")) {
    QString text = valueText;
    const QString numeric = tlpToNumeric ? tlpToNumeric(text) : text;
    bool failed = false;
    unsigned char parts[3] = {0, 0, 0};
    const char* names[3] = {"T", "L", "P"};
    for (int i = 0; i < 3; ++i) {
      qint64 v = 0;
      if (wholeNumber(TlpPart(numeric, QString::fromLatin1(names[i])), 0, 255, v))
        parts[i] = static_cast<unsigned char>(v);
      else
        failed = true;
    }
    if (failed) writeZeros(file, position, length);
    file.write(position, reinterpret_cast<const char*>(parts), 3);
    position += 3;
  }
  // Any other name writes nothing and leaves the position.
}

}  // namespace conv
