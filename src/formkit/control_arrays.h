// The names of the control arrays the program's forms are built of: a form
// finds a control by its array's name and index, and the form engine binds
// it by the same pair. Most arrays are named as the kind of their controls;
// code that asks for a control's kind compares ui::ControlKind, never a name.
#pragma once

#include <QString>

namespace controlarray {

inline const QString kTextBox = QStringLiteral("TextBox");
inline const QString kComboBox = QStringLiteral("ComboBox");
inline const QString kCheckBox = QStringLiteral("CheckBox");
inline const QString kOptionButton = QStringLiteral("OptionButton");
inline const QString kLabel = QStringLiteral("Label");
inline const QString kFrame = QStringLiteral("Frame");
inline const QString kListBox = QStringLiteral("ListBox");
// The tab control of a form.
inline const QString kTabControl = QStringLiteral("SSTab");
// The forms' buttons.
inline const QString kCommandButton = QStringLiteral("cmdButton");

}  // namespace controlarray
