// What the firmware update forms share of their file choices: the
// configuration file box that only a save or restore option opens, the
// dialogs that choose a configuration or image file (starting where the
// box's path or the setting points), and the check that a save target's
// folder takes a new file.
#pragma once

#include <QString>

namespace ui {
class CheckBox;
class CommandButton;
class TextBox;
}

namespace firmware {

// The configuration box and its browse button locked (emptied) or open.
void lockConfigBox(ui::TextBox& box, ui::CommandButton& browse, bool locked);

// The save and restore options as one number: 2 save, 1 restore, 3 both, 0
// neither.
int configOptionOf(const ui::CheckBox& save, const ui::CheckBox& restore);

// A click on the save or restore option, `option` the options now and
// `lastOption` those before (updated): the box locks with neither, and a
// save target's name leaves it when only restore is left (a file chosen for
// saving need not exist, so it is not taken for restoring).
void configOptionClicked(ui::TextBox& box, ui::CommandButton& browse, int option, int& lastOption);

// The file chosen for `box` (empty when the dialog was cancelled): a
// configuration file to save to (`saveTarget`) or to restore from, or an
// image of `imageFilter`; the folder is remembered under its "InitDir" key.
QString chooseConfigFile(const ui::TextBox& box, bool saveTarget);
QString chooseImageFile(const ui::TextBox& box, const QString& imageFilter);

// Where a user program file dialog starts: in the folder of the file last
// chosen (setting "InitDir", key "UserPrograms"), on that file when it is
// still there; the user's documents folder before any choice, never the
// program's own folder.
QString userProgramDialogStart();

// True when `path` names a file, or a file can be made there: a unique file
// of our own proves the folder writable, and only that file is removed.
bool configFileWritable(const QString& path);

}  // namespace firmware
