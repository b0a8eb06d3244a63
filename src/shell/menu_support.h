// MenuSupport: what the menu-state pass does to the menus on behalf of the
// user displays of a device or configuration file. Every pass first puts back
// what display menu definitions may have changed (Meter captions, a few
// hidden items, the two custom menus), and ends by applying the definitions of
// the active view's displays: "H:" hides items, "N:" renames Meter items,
// "A:" fills the custom menus M1 and M2 ("R:" is screen dispatch's own).
// Menu items are named by their dotted menu paths (their Tags).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class clsView;
class mdiVantrel;

namespace MenuSupport {

// The property of a menu's or item's action that keeps the caption it was
// built with: the command line's menu paths name it by that caption too.
inline constexpr char kBuiltCaption[] = "builtCaption";

// The text with every "&" removed ("W&&M Lock/Unlock" gives "WM Lock/Unlock").
QString RemoveAmpersand(const QString& text);

// The first step of every menu-state pass: the default Meter captions, View >
// EFM Report and Device > Collect Data shown again, the custom menus' items
// without display numbers and disabled. A failing step is reported and the
// next one runs.
void RestoreDefaultMenuDef(mdiVantrel& w);

// The last step of every menu-state pass: the menu definitions of the view's
// user displays, then the clean-up of the custom menus (items no display
// fills are hidden, a menu without one is hidden), which runs whatever came
// before it.
void ApplyUserDisplayMenuDef(mdiVantrel& w, const std::shared_ptr<clsView>& view);

// Hides every visible item of the Meter, View or Device menu whose path is
// exactly `path`; silent on any failure.
void HideMenuItem(mdiVantrel& w, const QString& path);

// Gives the first visible Meter item whose path is exactly pair[0] the
// caption pair[1]; silent on any failure.
void RenameMenuItem(mdiVantrel& w, const QStringList& pair);

// How many displays' menu definitions a device type has: 246 on the flagship
// family, 40 on type 8, on type 10 40 (78 from version "1.20", 12 more with
// 7 or more points of point type 94); none on the others.
int menuDefinitionCount(qint16 kivType, const QString& protocolVersion, qint16 pointType94Count);

// The caption and visibility of a top-level menu of the bar ("mnuM1_").
void setTopMenu(mdiVantrel& w, const QString& name, const QString* caption, bool visible);
bool topMenuVisible(const mdiVantrel& w, const QString& name);
QString topMenuCaption(const mdiVantrel& w, const QString& name);

}  // namespace MenuSupport
