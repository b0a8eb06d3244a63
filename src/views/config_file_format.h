// The ".960" configuration file's value encodings: device byte strings kept
// as BLOBs (older text-kept images read back one character per byte), the
// split of a display image over two columns, the text of a TLP value, and
// the whole-number and leading-number readings of value texts.
#pragma once

#include "db/value.h"

#include <QByteArray>
#include <QString>

struct TLPRecord;
class ConfigReplyCache;
class ParameterValue;

namespace ConfigFileFormat {

// Bytes of a user display image kept in Data; the rest goes to Data2.
inline constexpr int kDisplayDataBytes = 65536;
// Length of the stored configuration reply and of the stored I/O position table.
inline constexpr int kConfigBytes = 255;
inline constexpr int kPositionBytes = 240;

// The configuration row's two byte strings as a view's metadata keeps them:
// the configuration reply (bytes 0 to 254) and the I/O position table (0 to 239).
QByteArray storedConfig(const ConfigReplyCache& reply);
QByteArray storedPosition(const ConfigReplyCache& reply);

// `bytes` at exactly `size` bytes: cut, or filled with zero bytes.
QByteArray fixedBytes(const QByteArray& bytes, int size);

// The bytes of a stored byte string: a BLOB as it is, a text one byte per
// character by the ANSI code page, Null as no bytes.
QByteArray bytesOf(const db::Value& value);
// The value to store for a byte string.
db::Value valueOf(const QByteArray& bytes);

// A display image from its two stored parts (bytes 0 to 65535, and the rest). Data2 without a full Data is a damaged
// row: rt::Error 5.
QByteArray joinDisplayImage(const QByteArray& data, const QByteArray& data2);

// The parameter a value's key ("pointtype.parameter") names; a key of
// another point type, or without a number, is refused (rt::Error 5), never guessed.
qint16 parameterOfKey(const QString& key, qint16 pointType);

// "5, 4, 13": point type, logical number and parameter joined by ", ".
QString tlpValueText(const TLPRecord& tlp);

// The whole number of a value text (16-bit, rounding half to even); a text
// that is no number is rt::Error 13, one beyond 16 bits rt::Error 6.
qint16 wholeNumber(const QString& text);
// The leading number of a value text, 0 when it starts with none.
double leadingNumber(const QString& text);
// The same of a value read from the file: a whole number as it is held, any
// other value by the text the file keeps of it.
qint16 wholeNumber(const ParameterValue& value);
double leadingNumber(const ParameterValue& value);

}  // namespace ConfigFileFormat
