// Expected states of the main window's menu items and toolbar buttons, as
// table rows, and the check of a window against them. "mnuMeter_" (index 0)
// stands for the Meter menu on the bar. A hidden item reads as disabled on
// this toolkit: enabling is seen only where the item is shown.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "shell/mdi_vantrel.h"
#include "shell/menu_support.h"

namespace menustate {

constexpr int X = -1;  // not looked at

struct Item {
  const char* menu;
  int index;
  int visible;
  int enabled;
  const char* caption = nullptr;
};

struct Button {
  int index;
  int visible;
  int enabled;
};

// Each row against the window; `where` goes before every failure's place.
inline void expectMenuStates(mdiVantrel& window, const std::vector<Item>& items, const std::vector<Button>& buttons,
                             const std::string& where = {}) {
  const std::string prefix = where.empty() ? std::string() : where + " ";
  for (const Item& i : items) {
    const std::string at = prefix + i.menu + " " + std::to_string(i.index);
    const QString name = QString::fromLatin1(i.menu);
    if (name.endsWith(QLatin1Char('_'))) {
      if (i.visible != X) { EXPECT_EQ(MenuSupport::topMenuVisible(window, name), i.visible == 1) << at; }
      if (i.caption) { EXPECT_EQ(MenuSupport::topMenuCaption(window, name), QString::fromLatin1(i.caption)) << at; }
      continue;
    }
    const ui::MenuItem& item = window.menu(name).item(i.index);
    if (i.visible != X) { EXPECT_EQ(item.Visible(), i.visible == 1) << at << " visible"; }
    if (i.enabled != X) { EXPECT_EQ(item.action()->isEnabled(), i.enabled == 1) << at << " enabled"; }
    if (i.caption) { EXPECT_EQ(item.Caption(), QString::fromLatin1(i.caption)) << at; }
  }
  for (const Button& b : buttons) {
    const ui::ToolbarButton& button = window.Toolbar().Buttons(b.index);
    if (b.visible != X) { EXPECT_EQ(button.Visible(), b.visible == 1) << prefix << "button " << b.index << " visible"; }
    if (b.enabled != X) { EXPECT_EQ(button.action()->isEnabled(), b.enabled == 1) << prefix << "button " << b.index; }
  }
}

}  // namespace menustate
