// The menu bar's commands as a person finds them: every shown and enabled
// item, by the live captions from the menu bar down, the way /MENU names it.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <vector>

#include "shell/mdi_vantrel.h"
#include "ui/menu.h"

namespace testmenu {

// A caption as a menu path names it.
inline QString pathNameOf(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  caption = caption.trimmed();
  if (caption.endsWith(QLatin1String("..."))) caption.chop(3);
  return caption.trimmed();
}

struct LiveItem {
  QStringList path;  // the live captions from the menu bar down
  QString menu;
  int index;
};

// Every shown and enabled command of the menu bar below `m`, by its live path;
// on the way, each menu's shown and enabled items must each have an access
// key of their own.
inline void collectCommands(mdiVantrel& w, ui::Menu& m, const QStringList& path, std::vector<LiveItem>& out) {
  std::map<QChar, QString> keys;
  for (ui::MenuItem* item : m.Items()) {
    if (item->isSeparator() || !item->Visible() || !item->Enabled()) continue;
    const QChar key = ui::accessKeyOf(item->Caption());
    const QString where = path.join(QStringLiteral(" > ")) + QStringLiteral(" > ") + item->Caption();
    // The device's displays under From Device (up to 40) are named by their
    // numbers and the device's names for them, as the user display menus are.
    const bool deviceDisplay = m.Name() == QLatin1String("mnuKivDisplay") && item->Index() >= 1;
    if (!deviceDisplay) { EXPECT_FALSE(key.isNull()) << where.toStdString() << " has no access key"; }
    if (!key.isNull()) {
      const auto [it, fresh] = keys.emplace(key, item->Caption());
      EXPECT_TRUE(fresh) << where.toStdString() << " shares its access key with " << it->second.toStdString();
    }
    const QStringList below = path + QStringList{pathNameOf(item->Caption())};
    if (ui::Menu* sub = item->submenu())
      collectCommands(w, *sub, below, out);
    else if (w.menuItemCommand(m.Name(), item->Index()))
      out.push_back({below, m.Name(), item->Index()});
  }
}

}  // namespace testmenu
