// The Intel hex converter, the image list and the segment list lines.
#include "firmware/intel_hex.h"
#include "runtime/line_break.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace firmware {

namespace {

constexpr int kRecordData = 0;
constexpr int kRecordEnd = 1;
constexpr int kRecordSegment = 2;
constexpr int kRecordStart = 3;
// ':', count (2), address (4), type (2) and checksum (2).
constexpr int kRecordFrame = 11;

// Thrown from inside the parsing helpers and caught only in convertIntelHexText, which copies it
// into errorNumber and errorDescription. Refusals worded for one record take the other way out,
// through the refuse lambda.
struct Refusal {
  int number = 0;
  QString description;
};

// -1 marks a character that is no hexadecimal digit, so that it cannot be mistaken for the value
// 0.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of `digits` hexadecimal characters from `at` (0-based); a field
// that is cut or not hexadecimal is the system's type mismatch.
int hexField(const QByteArray& line, int at, int digits) {
  if (at + digits > line.size()) throw Refusal{13, QStringLiteral("Type mismatch")};
  int value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = hexDigit(line[at + i]);
    if (d < 0) throw Refusal{13, QStringLiteral("Type mismatch")};
    value = value * 16 + d;
  }
  return value;
}

// Adds up the bytes after the colon: count, two address bytes, type, data and checksum, hence 4 +
// count + 1. The low byte of the sum must be 0: ":0100000041BE" gives 01 + 41 + BE = 0x100, which
// passes. A line cut short throws the type mismatch instead of returning false.
bool checksumMatches(const QByteArray& line, int count) {
  int sum = 0;
  for (int i = 0; i < 4 + count + 1; ++i) sum += hexField(line, 1 + 2 * i, 2);
  return (sum & 0xFF) == 0;
}

// Blank lines in the middle stay in the list, which keeps the line numbers right; the converter
// refuses them, while readImageList skips them.
QList<QByteArray> linesOf(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  // The text after the last line break is a line only when it holds something.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

HexRules firmwareHexRules() { return {}; }

HexRules userProgramHexRules() {
  HexRules r;
  r.exactLength = false;
  // 43 characters are the frame of 11 plus 16 data bytes of two digits each.
  r.maxLineLength = 43;
  // Segment records then no longer move the data, but the first one is still reported in the
  // result.
  r.segmentBase = false;
  return r;
}

QByteArray blankSegmentImage() { return QByteArray(kSegmentBytes, static_cast<char>(0xFF)); }

// Writes the data records into the image in place as it reads them. A refusal halfway leaves the
// earlier records written, so the image counts only when the result carries neither a refusal nor
// an error.
HexConversion convertIntelHexText(const QByteArray& text, QByteArray& image, const HexRules& rules) {
  HexConversion result;
  // Padding to the full segment keeps every write below within the array; a longer image is not
  // cut.
  if (image.size() < kSegmentBytes) image.append(QByteArray(kSegmentBytes - image.size(), static_cast<char>(0xFF)));
  bool haveFirst = false, ended = false;
  qint32 first = 0, base = 0, end = 0;
  int lineNumber = 0;
  // A plain refusal names the record's line, as the file holds it.
  const auto refuse = [&result, &lineNumber](const QByteArray& line, const char* why) {
    result.line = lineNumber;
    result.refusal = QStringLiteral("Line %1 %2: %3").arg(lineNumber).arg(QString::fromLatin1(why), QString::fromLatin1(line.left(80)));
    return result;
  };
  try {
    for (const QByteArray& line : linesOf(text)) {
      ++lineNumber;
      if (line.isEmpty() || line[0] != ':') return refuse(line, "is no Intel hex record");
      if (rules.maxLineLength > 0 && line.size() > rules.maxLineLength) return refuse(line, "is too long");
      const int count = hexField(line, 1, 2);
      if (rules.exactLength && line.size() != kRecordFrame + 2 * count) return refuse(line, "does not hold its byte count");
      const int address = hexField(line, 3, 4);
      const int type = hexField(line, 7, 2);
      // Checked before the type is looked at, so end, start and segment records must pass it too.
      if (rules.verifyChecksum && !checksumMatches(line, count)) return refuse(line, "has a bad record checksum");
      if (type == kRecordEnd) {
        ended = true;
        break;
      }
      if (type == kRecordStart) continue;
      if (type == kRecordSegment) {
        const int segment = hexField(line, 9, 4);
        // The first segment record sets the origin and later ones count from it in units of 16
        // bytes: 0x8000 followed by 0x8100 gives a base of 0x100 * 16 = 4096.
        if (!haveFirst) {
          haveFirst = true;
          first = segment;
          base = 0;
        } else if (rules.segmentBase) {
          base = (segment - first) * 16;
        }
        continue;
      }
      if (type != kRecordData) return refuse(line, "has a record type no image takes");
      const qint32 at = address + (rules.segmentBase ? base : 0);
      // A record starting outside the segment is skipped, whereas one that starts inside and runs
      // over the end stops the conversion before any of its bytes is written.
      if (at < 0 || at > kSegmentBytes - 1) continue;
      if (at + count > kSegmentBytes) throw Refusal{9, QStringLiteral("Subscript out of range")};
      for (int j = 0; j < count; ++j) image[at + j] = static_cast<char>(hexField(line, 9 + 2 * j, 2));
      // Records may come in any order, so the size is the highest end reached, gaps included: 16
      // bytes at 0x20 give 48, and a later record at 0 leaves it so.
      end = std::max(end, at + count);
    }
    // Reached without an end record, also for an empty text, where no line number is set.
    if (!ended) throw Refusal{62, QStringLiteral("Input past end of file")};
  } catch (const Refusal& r) {
    result.errorNumber = r.number;
    result.errorDescription = r.description;
    if (lineNumber > 0) result.line = lineNumber;
    return result;
  }
  result.size = end;
  result.segment = haveFirst ? first : 0;
  return result;
}

HexConversion convertIntelHex(const QString& path, QByteArray& image, const HexRules& rules) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    HexConversion result;
    result.errorNumber = 53;
    result.errorDescription = QStringLiteral("File not found");
    return result;
  }
  return convertIntelHexText(file.readAll(), image, rules);
}

// None means the list could not be opened; an empty list means it held only blank lines.
std::optional<QList<ImageListEntry>> readImageList(const QString& listPath) {
  QFile file(listPath);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QDir folder = QFileInfo(listPath).absoluteDir();
  const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
  QList<ImageListEntry> entries;
  for (const QByteArray& raw : linesOf(file.readAll())) {
    const QString line = QString::fromLatin1(raw).trimmed();
    if (line.isEmpty()) continue;
    // Without a separator both searches give -1, and the whole line is the name.
    const qsizetype cut = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
    ImageListEntry e;
    e.name = line.mid(cut + 1).trimmed();
    // Only a file of the list's own folder is taken.
    if (!e.name.isEmpty() && e.name != QLatin1String(".") && e.name != QLatin1String("..")) {
      // The exact spelling wins over one that differs only in case, which matters where the file
      // system tells them apart.
      QString found = files.contains(e.name) ? e.name : QString();
      for (qsizetype i = 0; found.isEmpty() && i < files.size(); ++i)
        if (files.at(i).compare(e.name, Qt::CaseInsensitive) == 0) found = files.at(i);
      // A name not found in the folder still gets a path, and converting it then reports error 53.
      e.path = folder.filePath(found.isEmpty() ? e.name : found);
    }
    entries << e;
  }
  return entries;
}

// Keeps the low 32 bits, so -1 reads FFFFFFFF.
QString hexText(qint64 value) { return QString::number(static_cast<quint32>(value), 16).toUpper(); }

QString segmentListLine(const QString& name, qint32 segment, qint32 size) {
  return name.rightJustified(16, QLatin1Char(' ')) + QStringLiteral("   Segment: 0x") + hexText(segment) +
         QStringLiteral("   Size: 0x") + hexText(size) + rt::kCrLf;
}

// Tries every listed file in turn and returns the text for the first that fails; an empty result
// means the whole list converts.
QString imageListRefusal(const QString& listPath) {
  const std::optional<QList<ImageListEntry>> names = readImageList(listPath);
  if (!names) return listPath + QStringLiteral("\r\ncannot be read.");
  if (names->isEmpty()) return listPath + QStringLiteral("\r\nnames no image file.");
  for (const ImageListEntry& e : *names) {
    if (e.path.isEmpty()) return listPath + QStringLiteral("\r\nnames ") + e.name + QStringLiteral(", which is not there.");
    QByteArray image = blankSegmentImage();
    const HexConversion c = convertIntelHex(e.path, image, firmwareHexRules());
    if (c.ok()) continue;
    QString why = c.refusal;
    // A worded refusal already names its line, so the number is added only to the numbered errors.
    if (why.isEmpty()) {
      why = QStringLiteral("Error ") + QString::number(c.errorNumber) + QLatin1Char(' ') + c.errorDescription;
      if (c.line > 0) why += QStringLiteral(" on line ") + QString::number(c.line);
    }
    return e.path + QStringLiteral("\r\nis not a valid image file: ") + why + QLatin1Char('.');
  }
  return {};
}

}  // namespace firmware
