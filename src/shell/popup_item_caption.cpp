#include "shell/popup_item_caption.h"

#include "shell/mdi_vantrel.h"
#include "ui/menu.h"

void setPopupItemCaptions(const std::vector<PopupItemCaption>& captions) {
  mdiVantrel* window = mainWindow();
  if (!window) return;
  for (const PopupItemCaption& c : captions)
    if (ui::MenuItem* item = window->menu(c.menu).findItem(c.index)) item->setCaption(c.caption);
}
