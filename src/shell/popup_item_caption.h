// The caption an item of a main-window pop-up menu shows from its next
// showing on (a feature's Show/Hide items), set by menu name and index.
#pragma once

#include <QString>
#include <vector>

struct PopupItemCaption {
  QString menu;  // "mnuDisplayPopup"
  int index = 0;
  QString caption;
};

// Nothing happens while no main window runs, or for an item it lacks.
void setPopupItemCaptions(const std::vector<PopupItemCaption>& captions);
