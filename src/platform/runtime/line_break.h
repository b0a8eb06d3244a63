// The line break of every text the system shows in a message or writes to a
// text file: carriage return and line feed, as its readers expect.
//
// kCrLf is a constant of a literal type, initialised before anything of the
// program runs: a table of texts built at start-up from it (in any file, in
// any order) sees the whole line break, never an empty text. It reads as a
// QString wherever one is taken, and joins texts with +.
#pragma once

#include <QByteArray>
#include <QString>
#include <type_traits>

namespace rt {

struct LineBreak {
  operator QString() const { return QStringLiteral("\r\n"); }
  QString toString() const { return *this; }
  QByteArray toLatin1() const { return QByteArrayLiteral("\r\n"); }
};

inline constexpr LineBreak kCrLf{};

// A text joined to the line break, on either side: whatever reads as a QString.
template <typename T>
concept TextLike = !std::is_same_v<std::remove_cvref_t<T>, LineBreak> && std::is_convertible_v<const T&, QString>;

template <TextLike T>
QString operator+(const T& text, LineBreak) {
  QString joined(text);
  joined += QStringLiteral("\r\n");
  return joined;
}

template <TextLike T>
QString operator+(LineBreak, const T& text) {
  return QStringLiteral("\r\n") + QString(text);
}

inline QString operator+(LineBreak, LineBreak) { return QStringLiteral("\r\n\r\n"); }

}  // namespace rt
