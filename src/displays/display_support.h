// DisplaySupport: the field routines of display images and display files,
// shared by the user displays and the keypad displays. Every number wider
// than a byte is stored high byte first. Each routine works on an image held
// in memory at a position (the number of bytes before the field) that it
// advances past the field. Writing past the end of the image extends it with
// zero bytes; reading past its end is an error that names the position,
// never a read of bytes that are not there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace DisplaySupport {

// The error number of a read past the end of an image (input past end of file).
inline constexpr int kInputPastEnd = 62;

// Writes one byte; a value outside 0 to 255 is an overflow error (6).
bool PutUINT8(QByteArray& image, double value, qint64& position);
// Rounds half to even; above 65535 writes 65535, 32768 to 65535 as unsigned,
// -32768 to -1 in two's complement; below -32768 an overflow error.
bool PutUINT16(QByteArray& image, double value, qint64& position);
// A value above 2147483647 has 4294967296 taken off; then rounded half to
// even and written in two's complement; outside the signed 32-bit range an
// overflow error.
bool PutUINT32(QByteArray& image, double value, qint64& position);
// The value rounded to single precision.
bool PutFLOAT(QByteArray& image, double value, qint64& position);

bool GetUINT8(const QByteArray& image, quint8& value, qint64& position);
// The unsigned reading of the bytes.
bool GetUINT16(const QByteArray& image, double& value, qint64& position);
bool GetUINT32(const QByteArray& image, double& value, qint64& position);
bool GetFLOAT(const QByteArray& image, double& value, qint64& position);

// Whether the file is a format-2 display: its first two bytes are the header
// section id 1000 and its eighth byte the format 2. A file that cannot be
// opened or is too short is none.
bool IsDisplayFile(const QString& path);
// The same test on the first bytes of an image.
bool IsDisplayImage(const QByteArray& head);

}  // namespace DisplaySupport
