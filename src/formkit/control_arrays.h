// The names of the control arrays the program's forms are built of: a form
// finds a control by its array's name and index, and the form engine binds
// it by the same pair.
#pragma once

#include <QString>

namespace controlarray {

inline const QString kTextBox = QStringLiteral("TextBox");
inline const QString kOptionButton = QStringLiteral("OptionButton");
inline const QString kLabel = QStringLiteral("Label");
inline const QString kCommandButton = QStringLiteral("cmdButton");
inline const QString kComboBox = QStringLiteral("ComboBox");

}  // namespace controlarray
