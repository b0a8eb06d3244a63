// The keypad display editor's entries in the program's window registry.
#pragma once

class WindowRegistry;

// The editor as the form of its screen slot (screen function 64 on the
// flagship family) and the window that the main window's keypad pop-up
// forwards its clicks to.
void registerKeypadEditorWindows(WindowRegistry& registry);
