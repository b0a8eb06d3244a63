// The single-box series' user program files and the checks before their download.
#include "firmware/user_program_hex.h"

#include <QStringList>

#include "dictionary/device_families.h"
#include "firmware/flash_download.h"
#include "runtime/ansi.h"
#include "runtime/line_break.h"

namespace firmware {

namespace {

using rt::kCrLf;
const QByteArray kMarker("ALLOCATED LOAD  ");
constexpr int kMarkerBytes = 16;

constexpr auto& isTwoOrSixteen = devfamily::isSingleBox;

std::optional<int> number(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// The segments from `first` on, `count` of them, that are set in `inUse`.
QStringList conflicts(int first, int count, const std::array<bool, userprog::kSegments>& inUse) {
  QStringList out;
  for (int s = first; s < first + count; ++s)
    if (s >= 0 && s < userprog::kSegments && inUse[static_cast<std::size_t>(s)]) out << QString::number(s);
  return out;
}

}  // namespace

QString userProgramSlotName(int slot) {
  static const char* const kNames[] = {"COM1", "COM2", "LOI", "LCD", "USER1", "USER2", "USER3", "USER4"};
  return slot >= 0 && slot < 8 ? QString::fromLatin1(kNames[slot]) : QString();
}

int userProgramSlotParameter(int slot) {
  switch (slot) {
    case 0: return 5;
    case 1: return 6;
    case 2: return 3;
    case 3: return 2;
    default: return 7;
  }
}

bool IsFlashSegment(qint16 kivType, qint64 segment) {
  return isTwoOrSixteen(kivType) ? segment >= 0xA000 && segment <= 0xCFFF : segment >= 0xC000 && segment <= 0xDFFF;
}

bool isUserProgramMarker(const QByteArray& image) {
  const QByteArray marker = image.left(kMarkerBytes);
  return marker.size() == kMarkerBytes && (marker.toUpper() == kMarker || marker == QByteArray(kMarkerBytes, ' '));
}

UserProgramFile readUserProgramFile(const QString& path) {
  UserProgramFile f;
  f.image = blankSegmentImage();
  f.conversion = convertIntelHex(path, f.image, userProgramHexRules());
  // A file the conversion refused is no program, whatever its first records held: nothing half converted is sent.
  f.userProgram = f.conversion.ok() && isUserProgramMarker(f.image);
  if (!f.userProgram) return f;
  const auto byte = [&f](int at) { return static_cast<quint8>(f.image.at(at)); };
  UserProgramPanel& p = f.panel;
  p.title = rt::fromAnsi(f.image.mid(32, userprog::kTitleBytes));
  p.type = userProgramSlotName(byte(19));
  p.size = QStringLiteral("0x") + hexText(f.conversion.size);
  const int code = userprog::segmentOfNumber(f.conversion.segment);
  p.codeStart = code < 0 ? QString() : QString::number(code);
  p.codeSegments = QString::number(byte(16));
  p.dataStart = QString::number(byte(17));
  p.dataSegments = QString::number(byte(18));
  return f;
}

bool fitsItsCodeSegments(const UserProgramFile& file) {
  if (!file.userProgram) return false;
  const qint64 segments = static_cast<quint8>(file.image.at(16));
  return qint64(file.conversion.size) <= segments * kUserProgramSegmentBytes;
}

bool IsValidForDeviceType(qint16 kivType, const UserProgramPanel& panel) {
  const int code = number(panel.codeStart).value_or(0);
  const std::optional<int> data = number(panel.dataStart);
  if (!data) return false;
  if (isTwoOrSixteen(kivType)) return *data >= 0 && *data <= 7 && code >= 0 && code <= 19;
  return *data >= 8 && *data <= 15 && code >= 8 && code <= 23;
}

DownloadCheck checkDownload(const UserProgramPanel& panel, const std::vector<userprog::UserProgramEntry>& installed,
                            const std::array<bool, userprog::kSegments>& inUse, bool start) {
  DownloadCheck check;
  const QString& title = panel.title;
  const std::optional<int> codeStart = number(panel.codeStart), codeCount = number(panel.codeSegments);
  const std::optional<int> dataStart = number(panel.dataStart), dataCount = number(panel.dataSegments);
  // A file whose load segment is no segment of the map has no code start to compare.
  if (!codeStart || !codeCount || !dataStart || !dataCount) {
    check.kind = DownloadCheck::Error;
    check.text = QStringLiteral("Type mismatch");
    return check;
  }
  for (std::size_t i = 0; i < installed.size(); ++i) {
    const userprog::UserProgramEntry& e = installed[i];
    const QString name = rt::fromAnsi(e.name);
    if (name.left(16) != title.left(16) || *codeStart != e.startSegment || *codeCount != e.codeSegments ||
        *dataStart != e.dataStart || *dataCount != e.dataSegments)
      continue;
    check.kind = DownloadCheck::Overwrite;
    check.entry = static_cast<int>(i);
    check.text = QStringLiteral("Overwrite \"") + name + QStringLiteral("\"") + kCrLf + QStringLiteral("with \"") + title +
                 QStringLiteral("\" ?");
    return check;
  }
  const QStringList code = conflicts(*codeStart, *codeCount, inUse);
  const QStringList data = conflicts(*dataStart, *dataCount, inUse);
  QString codeList = code.isEmpty() ? QString() : QStringLiteral("Code Segment(s) ") + code.join(QStringLiteral(", "));
  QString dataList = data.isEmpty() ? QString() : QStringLiteral("Data Segment(s) ") + data.join(QStringLiteral(", "));
  if (!codeList.isEmpty() && !dataList.isEmpty()) {
    codeList += QStringLiteral(" and ");
  } else {
    if (!codeList.isEmpty()) codeList += QLatin1Char(' ');
    if (!dataList.isEmpty()) dataList += QLatin1Char(' ');
  }
  if (title != QString(userprog::kTitleBytes, QLatin1Char(' ')) && (!code.isEmpty() || !data.isEmpty())) {
    check.kind = DownloadCheck::Conflict;
    check.text = QStringLiteral("Memory Conflict. ") + kCrLf + codeList + dataList + QStringLiteral(" needed by \"") + title +
                 QStringLiteral("\"") + kCrLf + QStringLiteral("is(are) currently in use by another User Program.");
    return check;
  }
  check.text = (start ? QStringLiteral("Download & Start \"") : QStringLiteral("Download \"")) + title + QStringLiteral("\" ?");
  return check;
}

bool programUserProgramFile(UpdateHost& host, qint16 kivType, const QString& path, HexConversion* conversion) {
  QByteArray image = blankSegmentImage();
  const HexConversion c = convertIntelHex(path, image, userProgramHexRules());
  if (conversion) *conversion = c;
  if (!c.ok()) return false;
  FlashDownload download(host, userProgramFlashVariant(kivType));
  download.startProgress(c.size);
  // The program's header carries its load address; no header is made up.
  const quint32 linear = static_cast<quint32>(c.segment) * 16;
  for (int b = 0; b < 4; ++b) image[24 + b] = static_cast<char>((linear >> (8 * b)) & 0xFF);
  const bool sent = download.downloadImage(image, c.size, QByteArray(kImageHeaderBytes, '\0'));
  return sent && !host.cancelled();
}

}  // namespace firmware
