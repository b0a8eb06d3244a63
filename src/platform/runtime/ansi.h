// The ANSI code page (Windows-1252) in which devices hold their texts: every
// byte of device text passes through these two conversions.
#pragma once

#include <QByteArray>
#include <QString>

namespace rt {

// Bytes to text, one character per byte. 0x80 to 0x9F follow Windows-1252
// (0x80 is the euro sign, 0x9F is Y with diaeresis); the five bytes that code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters of the same value, so every byte converts and converts back.
QString fromAnsi(const QByteArray& bytes);

// Text to bytes, one byte per character; a character the code page cannot
// hold becomes '?' (one '?' for a character written as a surrogate pair).
QByteArray toAnsi(const QString& text);

// The first character of `text` the code page cannot hold (a surrogate pair
// whole), which toAnsi would write as '?'; empty when it holds them all.
QString firstCharacterNotInAnsi(const QString& text);

}  // namespace rt
