// What the firmware update forms share of their file choices: the
// configuration file box that only a save or restore option opens, the
// dialogs that choose a configuration or image file (starting where the
// box's path or the setting points), and the check that a save target's
// folder takes a new file.
#pragma once

#include <QString>

namespace ui {
class CommandButton;
class TextBox;
}

namespace firmware {

// The configuration box and its browse button locked (emptied) or open.
void lockConfigBox(ui::TextBox& box, ui::CommandButton& browse, bool locked);

// The file chosen for `box` (empty when the dialog was cancelled): a
// configuration file to save to (`saveTarget`) or to restore from, or an
// image of `imageFilter`; the folder is remembered under its "InitDir" key.
QString chooseConfigFile(const ui::TextBox& box, bool saveTarget);
QString chooseImageFile(const ui::TextBox& box, const QString& imageFilter);

// True when `path` names a file, or a file can be made there: a unique file
// of our own proves the folder writable, and only that file is removed.
bool configFileWritable(const QString& path);

}  // namespace firmware
