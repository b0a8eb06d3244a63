// Building and reading ".fst" text files.
#include "fst/fst_text_file.h"

#include "fst/fst_editor_model.h"
#include "runtime/ansi.h"
#include "runtime/line_break.h"

namespace fst {

namespace {

// Turns an FST page into the fixed-width bytes of a text file and fills a page from such bytes
// again. Writing puts the header first, then the rows up to the one FstFileLastRow finds, each
// field padded or cut to its width. The check for long arguments walks the same rows, so it names
// the steps whose arguments a save would cut. Reading slices each line at the same column
// positions, so a changed width has to change on both sides.
constexpr int kHeaderWidth = 31;

// `text` left-aligned in a field of `width` characters: blank-filled, cut.
QByteArray field(const QString& text, int width) {
  // Converted first and cut afterwards, so the width counts bytes of the file; what is left to pad
  // is then 0 or more.
  QByteArray b = rt::toAnsi(text).left(width);
  b.append(QByteArray(width - b.size(), ' '));
  return b;
}

// `from` counts from 1: mid(line, 7, 3) takes offsets 6 to 8, the command. Past the end of a short
// line it gives an empty text.
QString mid(const QString& line, int from, int count) { return line.mid(from - 1, count); }

}  // namespace

QByteArray FstFileHeader(quint8 address, quint8 group, const QDateTime& savedAt, const QString& userName) {
  QByteArray h(kHeaderWidth, ' ');
  h[0] = static_cast<char>(address);
  h[1] = static_cast<char>(group);
  h.replace(2, 20, field(QStringLiteral("Station Name"), 20));
  const QDate d = savedAt.date();
  const QTime t = savedAt.time();
  const int values[] = {t.second(), t.minute(), t.hour(), d.day(), d.month(), d.year() % 100};
  // Raw byte values: minute 13 is stored as a CR byte, so a search for the header's line end could
  // stop here.
  for (int i = 0; i < 6; ++i) h[22 + i] = static_cast<char>(values[i]);
  h.replace(28, 3, field(userName, 3));
  return h + rt::kCrLf.toLatin1();
}

int FstFileLastRow(const FstEditorModel& model, int page) {
  const int rows = model.rowCount();
  for (int r = 1; r < rows; ++r)
    if (model.cell(page, r, kColCmd).left(3) == QLatin1String("END")) return r;
  return rows - 1;
}

std::vector<int> FstFileLongArguments(const FstEditorModel& model, int page) {
  std::vector<int> steps;
  const int last = FstFileLastRow(model, page);
  for (int r = 1; r <= last; ++r)
    if (model.cell(page, r, kColArg1).size() > kFstFileArgumentWidth ||
        model.cell(page, r, kColArg2).size() > kFstFileArgumentWidth)
      steps.push_back(r - 1);
  return steps;
}

QByteArray FstFileBytes(const FstEditorModel& model, int page, const QByteArray& header) {
  QByteArray out = header;
  const int last = FstFileLastRow(model, page);
  out.reserve(out.size() + last * (kFstFileLineWidth + 2));
  for (int r = 1; r <= last; ++r) {
    out += field(model.cell(page, r, kColLabel), kLabelLength);
    out += field(model.cell(page, r, kColCmd), kCommandLength);
    out += field(model.cell(page, r, kColArg1), kFstFileArgumentWidth);
    out += field(model.cell(page, r, kColArg2), kFstFileArgumentWidth);
    out += field(model.cell(page, r, kColComment), kCommentLength);
    out += rt::kCrLf.toLatin1();
  }
  return out;
}

void ReadFstFileBytes(const QByteArray& bytes, FstEditorModel& model, int page,
                      const std::function<QString(const QString&)>& convertArg) {
  FstPage& pg = model.page(page);
  qsizetype at = std::min<qsizetype>(kFstFileHeaderBytes, bytes.size());
  int row = 1;
  while (at < bytes.size() && row < model.rowCount()) {
    qsizetype cr = bytes.indexOf('\r', at);
    const qsizetype end = cr < 0 ? bytes.size() : cr;
    const QString line = rt::fromAnsi(bytes.mid(at, end - at));
    // The LF after the CR is dropped unseen.
    at = cr < 0 ? bytes.size() : cr + 2;
    auto& cells = pg.cells[static_cast<size_t>(row)];
    cells[kColLabel] = CleanStepField(mid(line, 1, 6));
    cells[kColCmd] = CleanStepField(mid(line, 7, 3));
    cells[kColArg1] = convertArg(mid(line, 10, 30));
    cells[kColArg2] = convertArg(mid(line, 40, 30));
    // Columns 70 to 119; a line of 69 characters or fewer has no comment and clears the cell.
    cells[kColComment] = line.size() > 69 ? mid(line, 70, 50).trimmed() : QString();
    ++row;
  }
}

}  // namespace fst
