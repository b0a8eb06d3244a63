// The entries of a file dialog's type list from the system's filter texts:
// description and patterns in pairs separated by "|" ("User Programs
// (*.bin)|*.bin|All Files (*.*)|*.*"), patterns of one entry separated by
// ";". A Qt name filter ("RTF Files (*.rtf)", entries joined by ";;") is
// taken as it stands.
#pragma once

#include <QString>

namespace ui {

// The Qt name filter of `filter`: one entry per pair, each the description
// (without its own pattern list) followed by the pair's patterns in
// parentheses, separated by blanks; "*.*" becomes "*", so that a name
// without an extension is listed too. Entries are joined by ";;".
QString dialogFilter(const QString& filter);

}  // namespace ui
