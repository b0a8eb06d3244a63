/*
 * Turns the raw bytes of logger files into counts, point entries and shown texts, and matches
 * local file names to segments. For a description, readDescriptionHead sizes the point list,
 * storePointEntries fills it piece by piece, and descriptionFault then checks the entries against
 * the head. That order is needed, because entries that arrive before the list is sized are
 * dropped. The steps share nothing but the caller's SegmentFiles.
 */
#include "devfiles/data_logger_files.h"

#include "runtime/ansi.h"
#include "runtime/date_time.h"
#include "runtime/format.h"

#include <QLocale>
#include <bit>
#include <cmath>
#include <cstring>

namespace dlfiles {

void ClearSegmentFiles(SegmentFiles& s) { s = SegmentFiles{}; }

bool isDescriptionName(const QByteArray& name) { return name.toLower().contains("dsc"); }

QString shownName(const QByteArray& name) {
  const qsizetype end = name.indexOf('\0');
  return rt::fromAnsi(end < 0 ? name : name.left(end));
}

int dataLength(int code) {
  // The position is the type code: code 8 takes 3 bytes, code 16 takes 8. valueText reads as many
  // bytes as this table says, so the two must change together.
  static constexpr int kLengths[] = {1, 1, 2, 4, 1, 2, 4, 4, 3, 3, 7, 10, 12, 20, 30, 40, 8, 4};
  return code >= 0 && code < static_cast<int>(std::size(kLengths)) ? kLengths[code] : 0;
}

qint64 recordCount(qint64 size, int recordLength) {
  if (size <= 0 || recordLength <= 0) return 0;
  const qint64 whole = size / recordLength;
  // Doubling the remainder compares it with half a record without fractions. With records of 10
  // bytes, size 25 gives 2 (a half, 2 is even) and size 35 gives 4.
  const qint64 rest2 = 2 * (size % recordLength);
  if (rest2 > recordLength || (rest2 == recordLength && whole % 2 == 1)) return whole + 1;
  return whole;
}

quint32 be32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

namespace {

quint16 be16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<quint16>((u[0] << 8) | u[1]);
}

QString textOf(const char* p, int length) {
  QByteArray b(p, length);
  const qsizetype end = b.indexOf('\0');
  if (end >= 0) b.truncate(end);
  return rt::fromAnsi(b);
}

}  // namespace

QString readDescriptionHead(SegmentFiles& s, const QByteArray& head) {
  s.PointCount = 0;
  s.RecordDataLength = 0;
  s.LoggedPoints.clear();
  if (head.size() < kDescriptionHead) return QStringLiteral("The description file is shorter than its head.");
  // The head holds the point count in bytes 0 and 1, a 32-bit value in bytes 2 to 5, and the data
  // bytes of a record in bytes 6 and 7.
  const int count = be16(head.constData());
  const int length = be16(head.constData() + 6);
  if (count >= kMostPoints)
    return QStringLiteral("The description file gives %1 points; a description holds fewer than %2.").arg(count).arg(kMostPoints);
  if (length >= kMostPoints)
    return QStringLiteral("The description file gives records of %1 data bytes; a record holds fewer than %2.")
        .arg(length)
        .arg(kMostPoints);
  // Every point has its entry at least begun in the file: a file cut inside
  // its last entries leaves those points 0, one that ends before them is no description.
  const qint64 entries = (std::max<qint64>(s.DescriptionFileSize - kDescriptionHead, 0) + kPointEntry - 1) / kPointEntry;
  // Rounded up, so a begun entry counts: a listed size of 21 leaves 13 bytes after the head, which
  // is 3 entries, the last with one byte.
  if (count > entries)
    return QStringLiteral("The description file gives %1 points, but its %2 bytes hold %3.")
        .arg(count)
        .arg(s.DescriptionFileSize)
        .arg(entries);
  s.PointCount = count;
  s.DescriptionHeaderValue = be32(head.constData() + 2);
  s.RecordDataLength = length;
  s.LoggedPoints.assign(static_cast<size_t>(s.PointCount), LoggedPoint{});
  return {};
}

void storePointEntries(SegmentFiles& s, const QByteArray& bytes, int& next) {
  // An incomplete entry at the end of `bytes` is dropped and `next` stays before it, so the caller
  // has to pass pieces cut at whole entries.
  for (qsizetype at = 0; at + kPointEntry <= bytes.size(); at += kPointEntry, ++next) {
    if (next < 0 || next >= static_cast<int>(s.LoggedPoints.size())) continue;
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    s.LoggedPoints[static_cast<size_t>(next)] = {u[0], u[1], u[2], u[3], u[4], u[5]};
  }
}

QString descriptionFault(const SegmentFiles& s) {
  int sum = 0;
  for (int i = 0; i < static_cast<int>(s.LoggedPoints.size()); ++i) {
    const int length = dataLength(s.LoggedPoints[static_cast<size_t>(i)].DataType);
    if (length == 0)
      return QStringLiteral("Point #%1 has the data type %2, which has no length.")
          .arg(i + 1)
          .arg(s.LoggedPoints[static_cast<size_t>(i)].DataType);
    sum += length;
  }
  if (sum != s.RecordDataLength)
    return QStringLiteral("The description gives records of %1 data bytes, but its points take %2.")
        .arg(s.RecordDataLength)
        .arg(sum);
  // The limit includes the time stamp: of 231 bytes, 4 are the stamp, which leaves the points at
  // most 227.
  if (s.recordLength() > kDataChunk)
    return QStringLiteral("A record of %1 bytes is longer than one read of %2 bytes.").arg(s.recordLength()).arg(kDataChunk);
  return {};
}

QString valueText(int code, const char* p, const TlpNamer& tlpName) {
  // `p` must have dataLength(code) bytes behind it; no length is passed in to check against.
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  switch (code) {
    case 0:
    case 4: return QString::number(u[0]);
    case 1: return QString::number(static_cast<qint8>(u[0]));
    case 2: return QString::number(static_cast<qint16>(be16(p)));
    case 3: return QString::number(static_cast<qint32>(be32(p)));
    case 5: return QString::number(be16(p));
    case 6: return QString::number(be32(p));
    case 7: {
      // The bits are put together from big-endian bytes first, so the result does not depend on
      // the byte order of the machine.
      const float f = std::bit_cast<float>(be32(p));
      if (std::isinf(f)) return f > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
      if (std::isnan(f)) return QStringLiteral("NaN");
      // Rounding to 7 decimals drops the noise of single precision: a stored 0.1 is 0.10000000149
      // as a double and shows as 0.1.
      return rt::formatNumber(rt::roundToDecimals(static_cast<double>(f), 7), QStringLiteral("0.0######"));
    }
    case 8: {
      if (tlpName) return tlpName(u[0], u[1], u[2]);
      return QStringLiteral("%1, %2, %3").arg(u[0]).arg(u[1]).arg(u[2]);
    }
    case 16: {
      const quint64 bits = (quint64(be32(p)) << 32) | be32(p + 4);
      const double d = std::bit_cast<double>(bits);
      if (std::isinf(d)) return d > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
      if (std::isnan(d)) return QStringLiteral("NaN");
      return rt::formatNumber(rt::roundToDecimals(d, 15), QStringLiteral("0.0##############"));
    }
    case 17: return rt::formatDateTime(stampDate(be32(p)), QStringLiteral("mm/dd/yyyy hh:nn:ss"));
    // Codes 9 to 15 land here as text that ends at the first zero byte; a code outside the table
    // gives an empty text.
    default: {
      const int length = dataLength(code);
      return length > 0 ? textOf(p, length) : QString();
    }
  }
}

QDateTime stampDate(qint64 seconds) { return rt::dateFromSecondsSince1970(seconds); }

qint64 stampOf(const QDateTime& moment) { return std::max<qint64>(0, rt::secondsSince1970(moment)); }

QString stampText(qint64 seconds) {
  const QDateTime d = stampDate(seconds);
  return QLocale().toString(d.date(), QLocale::ShortFormat) + QLatin1Char(' ') + d.time().toString(QStringLiteral("HH:mm:ss"));
}

namespace {

// The whole number a text begins with (as far as its digits go, a decimal
// part rounded); -1 when it begins with none.
int leadingNumber(const QString& text) {
  int i = 0;
  // Digits are taken only while n is below 100000, so n stays under 1000000 and fits an int.
  qint64 n = 0;
  while (i < text.size() && text[i].isDigit() && n < 100000) n = n * 10 + text[i++].digitValue();
  if (i == 0) return -1;
  if (i + 1 < text.size() && text[i] == QLatin1Char('.') && text[i + 1].isDigit() && text[i + 1].digitValue() >= 5) ++n;
  return static_cast<int>(n);
}

}  // namespace

int localSegmentOf(const QString& fileName) {
  // "hist3_01.dat" gives 3 from its fifth character; "history2.dat" has a letter there, and its
  // last five characters, "2.dat", give 2.
  if (fileName.size() >= 5 && fileName[4].isDigit()) return leadingNumber(fileName.mid(4));
  if (fileName.size() < 5) return -1;
  return leadingNumber(fileName.right(5));
}

bool isLocalDataName(const QString& fileName) { return fileName.lastIndexOf(QLatin1String(".dat"), -1, Qt::CaseInsensitive) >= 0; }

bool isLocalDescriptionName(const QString& fileName) {
  // The data test wins: a name with both ".dat" and ".dsc" in it is a data file.
  return !isLocalDataName(fileName) && fileName.contains(QLatin1String(".dsc"), Qt::CaseInsensitive);
}

}  // namespace dlfiles
