// Reading an old-style display's lines into labels and fields, and its grid
// out of a display file or the device's reply bytes.
#include "displays/old_style_display.h"

#include "runtime/ansi.h"

namespace olddisplay {

ParsedLine parseLine(const QString& line) {
  ParsedLine parsed;
  const QString text = line.leftJustified(kColumns, QLatin1Char(' '), true);
  QString label;
  int run = 0;
  int c = 0;
  const auto closeLabel = [&] {
    if (label.isEmpty()) return;
    parsed.pieces.push_back(Piece{false, c - run, label, run, false});
    label.clear();
  };
  while (c < kColumns) {
    const QChar ch = text.at(c);
    if (ch != u'#') {
      label.append(ch);
      ++run;
      ++c;
      continue;
    }
    closeLabel();
    // The field: the character after the "#" always belongs to it; the next
    // "*" or "#" ends it.
    Piece field{true, c, QString(), 0, false};
    int at = c + 1;
    for (;;) {
      if (at >= kColumns) {
        parsed.unterminatedAt = c;
        return parsed;
      }
      const QChar f = text.at(at);
      if (f != u'.') field.text.append(f);
      ++field.run;
      ++at;
      if (at >= kColumns) {
        parsed.unterminatedAt = c;
        return parsed;
      }
      const QChar next = text.at(at);
      if (next == u'*' || next == u'#') {
        field.readOnly = next == u'*';
        break;
      }
    }
    parsed.pieces.push_back(field);
    c += field.run + 2;
    run = 0;
  }
  closeLabel();
  return parsed;
}

std::optional<Lines> linesOfFile(const QByteArray& bytes) {
  if (bytes.size() != kFileSize) return std::nullopt;
  Lines lines;
  for (int r = 0; r < kLines; ++r) lines[static_cast<size_t>(r)] = rt::fromAnsi(bytes.mid(kHeaderBytes + kColumns * r, kColumns));
  return lines;
}

Lines linesOfBytes(const std::array<std::array<std::uint8_t, kColumns>, kLines>& grid) {
  Lines lines;
  for (int r = 0; r < kLines; ++r) {
    const auto& row = grid[static_cast<size_t>(r)];
    lines[static_cast<size_t>(r)] = rt::fromAnsi(QByteArray(reinterpret_cast<const char*>(row.data()), kColumns));
  }
  return lines;
}

}  // namespace olddisplay
