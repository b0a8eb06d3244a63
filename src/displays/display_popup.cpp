// The display editor's object pop-up menu, which the main window holds: which
// of its items a right click on an object offers, and the captions of the
// items that show or hide the toolbar and the property frame.
#include <QToolBar>

#include "displays/display_editor_mouse.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_document.h"
#include "shell/popup_item_caption.h"
#include "shell/registry.h"

namespace {

const QString kMenu = QStringLiteral("mnuDisplayPopup");
constexpr int kAddTabControl = 1, kFirstAdd = 2, kLastAdd = 13, kCut = 15, kCopy = 16, kPaste = 17, kDelete = 19,
              kToolbarItem = 21, kPropertiesItem = 22;

bool startsKey(const QString& key, const QString& name) { return key.startsWith(name + QLatin1Char('|')); }

}  // namespace

std::vector<PopupItemState> frmDisplay960::PrepareDisplayPopupMenu(const QString& objectKey) const {
  const DisplayEditorMouse& editor = *editor_;
  const QString tabKey = ObjectKey(QStringLiteral("TabControl"), 0);
  const bool hasTab = doc_->objectOfKey(tabKey) != nullptr;
  const bool clipboard = editor.clipboardCount() > 0;
  const bool tabSelected = editor.selectedControls().contains(tabKey);
  const bool several = editor.selectedControls().size() > 1;
  bool adds = false, paste = false, cutCopy = false, remove = true;
  bool addTab = !hasTab;
  if (startsKey(objectKey, displayctl::kCanvas)) {
    remove = false;
    paste = clipboard;
    adds = true;
  } else if (startsKey(objectKey, displayctl::kTabPage) || startsKey(objectKey, QStringLiteral("Frame"))) {
    cutCopy = startsKey(objectKey, QStringLiteral("Frame")) && !tabSelected;
    // Several selected: nothing is added or pasted into the container.
    if (several) addTab = false;
    else {
      paste = clipboard;
      adds = true;
    }
  } else {
    cutCopy = !tabSelected;
    addTab = false;
  }
  std::vector<PopupItemState> states;
  auto set = [&](int index, bool enabled) { states.push_back(PopupItemState{kMenu, index, enabled, true}); };
  set(kAddTabControl, addTab);
  for (int n = kFirstAdd; n <= kLastAdd; ++n) set(n, adds);
  set(kCut, cutCopy);
  set(kCopy, cutCopy);
  set(kPaste, paste);
  set(kDelete, remove);
  set(kToolbarItem, true);
  set(kPropertiesItem, true);
  return states;
}

std::vector<PopupItemCaption> frmDisplay960::DisplayPopupCaptions() const {
  return {{kMenu, kToolbarItem, toolbar_->isHidden() ? QStringLiteral("Show Toolbar") : QStringLiteral("Hide Toolbar")},
          {kMenu, kPropertiesItem,
           properties_->frProperties().widget()->isHidden() ? QStringLiteral("Show Properties")
                                                            : QStringLiteral("Hide Properties")}};
}

void frmDisplay960::ShowDisplayPopupMenu(const QString& objectKey) const {
  // The tab-order editor takes every click as a number.
  if (mSettingTabOrder) return;
  setPopupItemCaptions(DisplayPopupCaptions());
  programRegistry().showPopupMenu(kMenu, PrepareDisplayPopupMenu(objectKey));
}
