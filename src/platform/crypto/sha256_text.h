// modSha256: the program's one SHA-256 digest of a password, as the program's
// accounts keep it and the login compares it (64 lower-case hexadecimal
// characters), and the 32 digest bytes behind that text, the form the device
// logins (the short one and the long, encrypted one) take.
#pragma once

#include <QByteArray>
#include <QString>

namespace modSha256 {

// The digest of the bytes as 64 lower-case hexadecimal characters.
QString Sha256Hex(const QByteArray& bytes);

// The 32 bytes that the first 64 characters stand for, two lower-case
// hexadecimal digits a byte. A text shorter than 64 characters, or one whose
// first 64 characters hold anything but '0'-'9' and 'a'-'f', throws
// rt::Error 5; characters after the 64th are ignored. A byte 0 may stand
// anywhere: the result is bytes, not a terminated text.
QByteArray HexToAnsiString(const QString& hex);

}  // namespace modSha256

namespace ProgramPasswords {

// The form in which an account keeps a typed password: as typed up to 4
// characters, the hexadecimal digest of its ANSI bytes from 8 characters on;
// an empty text for 5 to 7 characters, which no account can hold.
QString storedForm(const QString& password);

// True for the lengths an account can hold: 1 to 4, or 8 to 32 characters.
bool isStorableLength(const QString& password);

}  // namespace ProgramPasswords
