// The screen access table: the read and write level of each screen function,
// loaded from the security database's tMenu at start-up, and the access tests
// that compare the logged-in user's level with it.
#pragma once

#include <QtGlobal>
#include <array>

#include "app/program_session.h"

// The level no user reaches: a screen function without a row in tMenu.
inline constexpr qint16 AccessLevelNone = app::kAccessLevelNone;
// The highest screen function of the table (the remap table's upper bound).
inline constexpr int kMaxScreenFunction = app::kScreenFunctionCount - 1;

// (0, screen function) read level, (1, screen function) write level; held by
// the program session.
const app::ScreenAccessTable& gScreenAccess();

// The read level of View > Display > From Device, loaded with the table: the
// listed user displays and the custom menus open displays without the
// dispatcher, and follow it. AccessLevelNone when it cannot be read.
qint16 gUserDisplayReadLevel();

// Closes every screen function, and the display list, to every user
// (AccessLevelNone): the start-up does it before the table is loaded, so a
// screen without a row in tMenu stays closed.
void closeEveryScreen();

// Puts the read and write levels of tMenu (security database) into the table
// for the screen functions 1 to 99; a later row of the same screen function
// overwrites an earlier one; then the display list's read level. A failure
// is reported and ends the load.
void LoadVantrelSecurityDef();

namespace FormFuncs {

// True when the user's access level reaches the read (write) level of the
// screen function; false, without a message, outside the table.
bool HasReadAccess(qint16 iScreenFunction);
bool HasWriteAccess(qint16 iScreenFunction);
// True when the user's access level reaches the write level of a menu item
// that carries no screen function (menu as tMenuDefaults.ParentID numbers it,
// the item's Index): the menu levels' row of it, else its factory default;
// false when neither can be read.
bool HasMenuItemWriteAccess(int menu, int index);

}  // namespace FormFuncs
