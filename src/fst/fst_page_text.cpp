// The FST text form of an editor page.
#include "fst/fst_page_text.h"

#include "fst/fst_editor_model.h"
#include "runtime/error.h"
#include "runtime/line_break.h"

#include <QStringList>

namespace fst {

QString GetFstGridText(const FstEditorModel& model, int page) {
  QString out;
  const int rows = model.rowCount();
  out.reserve(rows * 8);
  for (int r = 1; r < rows; ++r)
    for (int c = kColLabel; c < kStepColumnCount; ++c) {
      out += model.cell(page, r, c);
      out += c == kColComment ? rt::kCrLf : QStringLiteral("\t");
    }
  return out;
}

void LoadFstText(FstEditorModel& model, int page, const QString& text) {
  const QStringList lines = text.split(rt::kCrLf);
  // The whole text is checked before a cell is written: a text too long for
  // the page changes nothing.
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (lines[i].isEmpty()) continue;
    if (i + 1 >= model.rowCount())
      throw rt::Error(rt::kSubscriptOutOfRange,
                      QStringLiteral("The text holds %1 steps; the FST has %2.").arg(i + 1).arg(model.MaxFstSteps()));
    break;
  }
  FstPage& pg = model.page(page);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    const QStringList fields = lines[i].split(QLatin1Char('\t'));
    auto& row = pg.cells[static_cast<size_t>(i + 1)];
    for (qsizetype j = 0; j < fields.size() && j + 1 < kStepColumnCount; ++j) row[static_cast<size_t>(j + 1)] = fields[j];
  }
}

}  // namespace fst
