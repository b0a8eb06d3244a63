// The FST text of an editor page, as configuration files keep it and as the
// configuration save and download exchange it with a hidden editor: one line
// per step row (every row, empty ones too), each ended by CR LF, holding the
// label, command, both arguments and comment as they stand in the cells,
// separated by one TAB each; the step number is not stored.
#pragma once

#include <QString>

namespace fst {

class FstEditorModel;

// The text of page `page`.
QString GetFstGridText(const FstEditorModel& model, int page);

// Writes `text` onto page `page`: line i fills step row i + 1, field j column
// j + 1; an empty line writes nothing, cells the text does not reach keep
// their contents, fields past the comment are dropped. Throws rt::Error 9
// (nothing written) when a line that writes cells lies past the page's last step.
void LoadFstText(FstEditorModel& model, int page, const QString& text);

}  // namespace fst
