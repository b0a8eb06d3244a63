// The time-of-day profile file (".tod") of a Lattor district regulator and
// its text listing (".csv"). The profile file holds a 31-byte header (the
// device's address and group, its station name, the upload time with a
// two-digit year and the operator) and the 48 hour blocks of the weekday and
// then the weekend profile exactly as the device's opcode 88 replies gave
// them: two bytes the device sends first, then the hour's 60 setpoint
// changes, minute 0 first, each an IEEE single low byte first. The
// collection writes it; the profile download reads it back.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace todfile {

inline constexpr int kHeaderSize = 31;
inline constexpr int kHourBlockSize = 242;
inline constexpr int kHours = 24;
inline constexpr int kProfiles = 2;
inline constexpr int kMinutesPerHour = 60;
inline constexpr int kFileSize = kHeaderSize + kProfiles * kHours * kHourBlockSize;  // 11,647
inline constexpr int kStationNameBytes = 20;
inline constexpr int kOperatorBytes = 3;

// The header as the file keeps it.
struct TodFileHeader {
  std::uint8_t address = 0;
  std::uint8_t group = 0;
  QString stationName;
  QDateTime uploaded;
  QString operatorId;
};

// One hour block as the device answered it.
using HourBlock = std::array<std::uint8_t, kHourBlockSize>;

struct TodFile {
  TodFileHeader header;
  // Weekday hours 0 to 23, then weekend hours 0 to 23.
  std::array<HourBlock, kProfiles * kHours> blocks{};
  // Setpoint change `minute` (0 to 59) of hour block `block`.
  float value(int block, int minute) const;
};

// The header's 31 bytes: station name and operator in the ANSI code page,
// left-aligned, filled with blanks and cut to their widths; the year its
// last two digits.
QByteArray headerBytes(const TodFileHeader& header);
// The whole file's bytes.
QByteArray fileBytes(const TodFile& file);
// A profile file's bytes read back; a file of any other size than
// kFileSize is rt::Error 5 naming `fileName`.
TodFile parse(const QByteArray& bytes, const QString& fileName);
// Reads a profile file; rt::Error 53 when it cannot be opened.
TodFile read(const QString& fileName);

// What the listing's first two lines name.
struct ListingHeader {
  qint16 address = 0;
  qint16 group = 0;
  QDateTime uploaded;
  QString operatorId;
};
// The listing's 2,887 lines (without their line ends): numbers and the
// upload time in the user's separators.
QStringList listingLines(const ListingHeader& header, const TodFile& file);
// The listing's text: every line ended by CR LF, in the ANSI code page.
QByteArray listingBytes(const ListingHeader& header, const TodFile& file);

}  // namespace todfile
