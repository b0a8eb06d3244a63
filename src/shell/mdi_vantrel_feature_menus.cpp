// The menu items the feature folders declare (shell/menu_items.h), composed
// into the main window's menus: each shows in its menu before the first
// item of a higher index, its command answers it, its rule runs in every
// menu-state pass, and its access row holds where the security database has
// no row for it.
#include <QAction>
#include <QMenu>

#include "app/settings.h"
#include <algorithm>

#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/mdi_vantrel.h"
#include "shell/menu_support.h"
#include "device/program_user.h"
#include "shell/registry.h"
#include "views/views.h"

bool menus::ActiveView::atLeast(const char* threshold) const {
  return rt::versionAtLeast(version, QString::fromLatin1(threshold));
}

bool menus::openWindow(ui::WindowId window, const QString& member, const QVariantList& args, bool withView,
                       bool readOnly) {
  WindowOpenRequest request;
  request.view = withView ? gViews().ActiveView() : nullptr;
  request.readOnly = readOnly;
  request.member = member;
  request.args = args;
  return programRegistry().openWindow(window, request);
}

void mdiVantrel::addMenuItem(const menus::Item& declared) {
  if (!declared.menu || !declared.caption)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("A menu item needs its menu and caption"));
  const QString menuName = QString::fromLatin1(declared.menu);
  ui::Menu& m = menu(menuName);
  const int index = declared.index;
  auto earlier = std::find_if(featureItems_.begin(), featureItems_.end(), [&](const menus::Item& i) {
    return menuName == QLatin1String(i.menu) && i.index == index;
  });
  ui::MenuItem* item = m.findItem(index);
  if (earlier != featureItems_.end()) {
    *earlier = declared;
  } else {
    // An item of the shell's own stays the shell's: addItem refuses its index.
    item = &m.addItem(index, QString::fromLatin1(declared.caption));
    featureItems_.push_back(declared);
    // It shows before the first item of a higher index. (The menu lists it
    // last among its items; the command line's walk chooses by caption and
    // by access keys, which the menus keep unique.)
    QAction* before = nullptr;
    int beforeIndex = 0;
    for (ui::MenuItem* other : m.Items())
      if (other->Index() > index && (!before || other->Index() < beforeIndex)) {
        before = other->action();
        beforeIndex = other->Index();
      }
    m.qmenu()->removeAction(item->action());
    m.qmenu()->insertAction(before, item->action());
    // A menu drops every connection of an action taken out of it: the
    // item's click is connected again.
    QObject::connect(item->action(), &QAction::triggered, m.qmenu(), [&m, index] { m.raiseClick(index); });
  }
  item->setCaption(QString::fromLatin1(declared.caption));
  item->action()->setProperty(MenuSupport::kBuiltCaption, item->Caption());
  item->setVisible(!declared.hidden);
  item->setEnabled(!declared.disabled);
  const bool carriesPath = buildMenuPathName(menuName, *item);

  const CommandId id = cmd::menuItem(menuName, index);
  commandItems_[id] = item;
  std::function<void()> choose = declared.choose;
  registry_.addCommand(id, [this, menuName, index, choose, carriesPath] {
    // The item's menu path is the session's menu tag, as for every item of
    // the menus that carry paths.
    if (carriesPath) {
      ui::MenuItem* chosen = menu(menuName).findItem(index);
      app::session().setMenuTag(chosen ? chosen->Tag() : QString());
    }
    if (choose) choose();
  });
}

void mdiVantrel::applyFeatureMenuRules(const menus::ActiveView& view,
                                       const std::function<void(const std::function<void()>&)>& step) {
  for (const menus::Item& declared : featureItems_) {
    if (!declared.rule) continue;
    step([&] {
      ui::MenuItem& item = menu(QString::fromLatin1(declared.menu)).item(declared.index);
      menus::ItemState state{item.Visible(), item.Enabled()};
      declared.rule(state, view);
      item.setVisible(state.visible);
      item.setEnabled(state.enabled);
    });
  }
}

void mdiVantrel::applyFeatureAccessRows(const std::set<std::pair<QString, int>>& rowsRead) {
  for (const menus::Item& declared : featureItems_) {
    const QString menuName = QString::fromLatin1(declared.menu);
    if (rowsRead.count({menuName, declared.index})) continue;
    ui::MenuItem* item = menu(menuName).findItem(declared.index);
    if (item && item->Visible() && item->Enabled() && gAccessLevel() < declared.access.readLevel)
      item->setEnabled(false);
  }
}
