// modSha256: the SHA-256 digest of a password as the program's accounts keep
// it (64 lower-case hexadecimal characters), and the 32 digest bytes as a text
// of 32 characters (one character per byte in the ANSI code page), the form
// the device logins take.
#pragma once

#include <QByteArray>
#include <QString>

namespace modSha256 {

// The digest of the bytes as 64 lower-case hexadecimal characters.
QString Sha256Hex(const QByteArray& bytes);

// The 32 bytes that 64 hexadecimal digits stand for, as 32 characters of the
// ANSI code page. A text shorter than 64 characters throws rt::Error 5;
// characters after the 64th are ignored.
QString HexToAnsiString(const QString& hex);

}  // namespace modSha256

namespace ProgramPasswords {

// The form in which an account keeps a typed password: as typed up to 4
// characters, the hexadecimal digest of its ANSI bytes from 8 characters on;
// an empty text for 5 to 7 characters, which no account can hold.
QString storedForm(const QString& password);

// True for the lengths an account can hold: 1 to 4, or 8 to 32 characters.
bool isStorableLength(const QString& password);

}  // namespace ProgramPasswords
