// The old-style displays of the older devices (display numbers 0 and 1): a
// grid of 21 lines of 80 characters in which plain text stands beside value
// fields. A field begins with "#"; the character after it always belongs to
// it, and it runs up to the next "*" (a read-only field) or "#" (an editable
// one), which ends it. Inside a field "." only fills width; what remains is
// a TLP text. The same grid is kept in display files of 1711 bytes: a header
// of 31 bytes, then the grid line by line.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace olddisplay {

constexpr int kLines = 21;
constexpr int kColumns = 80;
constexpr int kHeaderBytes = 31;
constexpr qint64 kFileSize = kHeaderBytes + kLines * kColumns;

using Lines = std::array<QString, kLines>;

// A run of a line: a label of plain text, or a field.
struct Piece {
  bool field = false;
  int column = 0;     // the first column of the label, or the field's "#"
  QString text;       // the label's characters; the field's TLP text without its "."
  int run = 0;        // the characters of the label, or of the field between "#" and its end
  bool readOnly = false;
  bool operator==(const Piece&) const = default;
};

// The pieces of one line, or the column of a field that reaches the end of
// the line without its ending "*" or "#" (the scan never reads past column 79).
struct ParsedLine {
  std::vector<Piece> pieces;
  int unterminatedAt = -1;
};
ParsedLine parseLine(const QString& line);

// The grid of a display file's bytes; none unless they are exactly 1711.
std::optional<Lines> linesOfFile(const QByteArray& bytes);
// The grid of 21 lines of 80 bytes each, in the Windows ANSI code page.
Lines linesOfBytes(const std::array<std::array<std::uint8_t, kColumns>, kLines>& grid);

}  // namespace olddisplay
