// The FST editor's entries in the program's window registry: the editor in
// its screen slot (Utilities > FST Editor, the toolbar's FST button) and its
// small dialogs.
#pragma once

class WindowRegistry;

void registerFstWindows(WindowRegistry& registry);
