// The time-of-day profile file and its listing.
#include "devfiles/tod_profile_file.h"

#include <QFile>
#include <cstring>

#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/line_break.h"

namespace todfile {

namespace {

// Converts a profile between its fixed byte layout and a TodFile, and prints a TodFile as
// comma-separated text. Reading goes from read to parse, which settles the size before any offset
// is used; writing goes through fileBytes and headerBytes. Hour blocks are copied raw both ways,
// so their two leading bytes survive, and a setpoint is decoded only when value is called. The
// listing takes its title details from its own ListingHeader, not from the file's header.
QByteArray padded(const QString& text, int width) {
  // Cut after the conversion, because the width counts bytes of the file.
  QByteArray bytes = rt::toAnsi(text).left(width);
  if (bytes.size() < width) bytes.append(QByteArray(width - bytes.size(), ' '));
  return bytes;
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

}  // namespace

float TodFile::value(int block, int minute) const {
  const HourBlock& b = blocks.at(static_cast<std::size_t>(block));
  // Minute 59 starts at 2 + 236 = 238 and ends at 241, the block's last byte; minute 60 makes at()
  // throw.
  const std::size_t at = 2 + 4 * static_cast<std::size_t>(minute);
  std::uint32_t word = 0;
  // Starting from the highest byte makes the result independent of the host's byte order: 00 00 80
  // 3F becomes 0x3F800000, which is 1.0.
  for (int i = 3; i >= 0; --i) word = (word << 8) | b.at(at + static_cast<std::size_t>(i));
  float v = 0;
  std::memcpy(&v, &word, 4);
  return v;
}

QByteArray headerBytes(const TodFileHeader& header) {
  QByteArray out;
  out.append(static_cast<char>(header.address));
  out.append(static_cast<char>(header.group));
  out.append(padded(header.stationName, kStationNameBytes));
  const QDate d = header.uploaded.date();
  const QTime t = header.uploaded.time();
  // The order, seconds first and year last, must match the offsets parse reads. An invalid QTime
  // gives -1 for its parts, which is stored as 0.
  for (int v : {t.second(), t.minute(), t.hour(), d.day(), d.month(), d.year() % 100})
    out.append(static_cast<char>(v < 0 ? 0 : v));
  out.append(padded(header.operatorId, kOperatorBytes));
  return out;
}

QByteArray fileBytes(const TodFile& file) {
  QByteArray out = headerBytes(file.header);
  out.reserve(kFileSize);
  for (const HourBlock& b : file.blocks) out.append(reinterpret_cast<const char*>(b.data()), kHourBlockSize);
  return out;
}

TodFile parse(const QByteArray& bytes, const QString& fileName) {
  // The fixed offsets below rely on this exact size; nothing after it checks a range.
  if (bytes.size() != kFileSize)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("%1 is not a time-of-day profile file: it holds %2 bytes, not %3.")
                                              .arg(fileName)
                                              .arg(bytes.size())
                                              .arg(kFileSize));
  TodFile file;
  const auto byte = [&bytes](int i) { return static_cast<std::uint8_t>(bytes[i]); };
  file.header.address = byte(0);
  file.header.group = byte(1);
  file.header.stationName = rt::fromAnsi(bytes.mid(2, kStationNameBytes));
  // The century is not stored, so byte 24 reads as 2024 and a year outside 2000 to 2099 does not
  // survive a round trip.
  const int year = 2000 + byte(27);
  file.header.uploaded = QDateTime(QDate(year, byte(26), byte(25)), QTime(byte(24), byte(23), byte(22)));
  file.header.operatorId = rt::fromAnsi(bytes.mid(28, kOperatorBytes));
  // Block 24, the first weekend hour, starts at 31 + 24 * 242 = 5839.
  for (std::size_t k = 0; k < file.blocks.size(); ++k)
    std::memcpy(file.blocks[k].data(), bytes.constData() + kHeaderSize + static_cast<int>(k) * kHourBlockSize,
                kHourBlockSize);
  return file;
}

TodFile read(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) throw rt::Error(rt::kFileNotFound, fileName + QStringLiteral(": ") + f.errorString());
  // Asking for one byte more than a valid file lets parse reject a longer file without loading all
  // of it.
  return parse(f.read(kFileSize + 1), fileName);
}

QStringList listingLines(const ListingHeader& header, const TodFile& file) {
  QStringList lines;
  // Two title lines, three lines between the profiles, two heading lines and 2 * 1440 minutes make
  // 2887.
  lines.reserve(2887);
  lines << quoted(QStringLiteral("Weekday Profile    Lattor Address: ") + QString::number(header.address) +
                  QStringLiteral("  Group: ") + QString::number(header.group) + QStringLiteral("   Lattor District Rg"));
  lines << quoted(QStringLiteral(" Time Downloaded: ") + rt::formatDateTime(header.uploaded, QStringLiteral("mm/dd/yyyy hh:nn:ss")) +
                  QStringLiteral("   Operator: ") + header.operatorId);
  const QString heads = quoted(QStringLiteral("Minute    ")) + QLatin1Char(',') + quoted(QStringLiteral("Setpoint Change")) +
                        QLatin1Char(',');
  for (int p = 0; p < kProfiles; ++p) {
    if (p == 1) {
      lines << QString() << QString();
      lines << quoted(QStringLiteral("Weekend Profile   ")) + QLatin1Char(',');
    }
    lines << heads;
    // Minutes run from 0000 to 1439 and start over for the weekend, whose blocks follow the 24
    // weekday ones.
    for (int h = 0; h < kHours; ++h)
      for (int m = 0; m < kMinutesPerHour; ++m)
        lines << rt::formatNumber(h * kMinutesPerHour + m, QStringLiteral("0000")) + QStringLiteral(",    ") +
                     rt::formatNumber(file.value(p * kHours + h, m), QStringLiteral("0.000000"));
  }
  return lines;
}

QByteArray listingBytes(const ListingHeader& header, const TodFile& file) {
  QByteArray out;
  for (const QString& line : listingLines(header, file)) out.append(rt::toAnsi(line)).append(rt::kCrLf.toLatin1());
  return out;
}

}  // namespace todfile
