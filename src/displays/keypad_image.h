// The keypad display image ("DISPLAY_CONFIG"): the one binary form in which a
// keypad display leaves the editor, byte for byte the content of a ".dcfg"
// file, of the device's opcode 201 and of a configuration file's
// tKivKeypadDisplay. Numbers are big-endian; a string is its length (2
// bytes), its ANSI characters and a zero byte; the CRC-16 of the whole image
// (taken with its own two bytes at 0) stands at offset 18.
//
// The image is parsed into records first, checking every count and length
// against the bytes left, and only a whole image reaches the working model.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace keypad {

class KeypadDisplayModel;

constexpr quint8 kImageFormat = 1;

using TlpBytes = std::array<quint8, 3>;

struct ImageAccess {
  quint16 word = 0;  // a group row with bit 15 set, else a user row
  quint8 code = 0;   // level code + 1
  bool operator==(const ImageAccess&) const = default;
};

struct ImageField {
  quint8 Type = 0, Xpos = 0, Ypos = 0;
  quint32 ReservedU32 = 0;
  QString Format;
  quint16 ReservedU16 = 0;
  quint8 length = 0, Height = 0, Justify = 0, Access = 0, TextSize = 0;
  QString Text;  // of a manual field, and of a name field in format 1
  TlpBytes tlp{};
  bool operator==(const ImageField&) const = default;
};

struct ImageRecord {
  quint16 objectType = 0;
  QString path;
  // Screens of every kind:
  std::vector<ImageAccess> access;
  // User screens and the screen saver:
  TlpBytes onOpen{}, onClose{};
  QString onOpenValue, onCloseValue;
  QByteArray pointTypes;
  quint32 lineCount = 0;
  std::vector<ImageField> fields;  // two a line
  bool operator==(const ImageRecord&) const = default;
};

struct DisplayImage {
  quint8 format = kImageFormat;
  std::vector<ImageRecord> records;
};

// What a parse found.
struct ParsedImage {
  enum Outcome { Ok, NotAnImage, Corrupt, UndefinedObjectType };
  Outcome outcome = Ok;
  DisplayImage image;
  bool crcMatches = true;
  quint16 undefinedType = 0;  // with UndefinedObjectType
  QString detail;             // what was wrong, for Corrupt
};

ParsedImage parseDisplayImage(const QByteArray& bytes);
// The bytes of an image; throws rt::Error 6 for a value that does not fit
// its field and 5 for a text the code page cannot hold.
QByteArray encodeDisplayImage(const DisplayImage& image);

// Splits a format text ("{format:" and a quoted lead, conversion and trail) into
// the three parts, the lead's and trail's escapes undone; the conversion is "%f"
// when the text holds none.
void ParseFormatText(const QString& format, QString& lead, QString& conversion, QString& trail);
// The format text of a value field from its parts; empty with no conversion.
QString formatText(const QString& lead, const QString& trail, bool useDefault, int dataJustify, int precision);

// The image of the model's whole tree. Throws rt::Error when a record cannot
// be written: a broken record fails the whole image.
QByteArray buildDisplayImage(const KeypadDisplayModel& model);
// The image for the device or a configuration file; none, after the
// standard report (":WriteNodeToFile Error "), when a record cannot be written.
std::optional<QByteArray> DisplayImageBytes(const KeypadDisplayModel& model);
// Save As: the image written whole to `path` (a failed write keeps the old
// file), then "Write configuration to file <path> COMPLETED.".
bool WriteDisplayToFile(const KeypadDisplayModel& model, const QString& path);

// Reads an image into the model, emptied first; `source` names it in the
// messages. A bad image leaves the model empty (the root alone), never part
// of a display; a CRC that does not match is warned about and read.
bool ReadDisplayImage(KeypadDisplayModel& model, const QByteArray& bytes, const QString& source);
// Reads a ".dcfg" file.
bool ReadDisplayFromFile(KeypadDisplayModel& model, const QString& path);

// Checks an image moved unread (a configuration save): the message that a
// person should see for a bad one, empty for a sound one.
QString imageProblem(const QByteArray& bytes, const QString& source);

}  // namespace keypad
