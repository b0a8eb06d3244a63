// The device-defined user display menus: the list of a device's user displays
// under View > Display > From Device, and what the displays' menu definitions
// do to the main window's menus at the start and at the end of every
// menu-state pass.
#include "shell/menu_support.h"

#include <QAction>
#include <QMenu>
#include <cmath>
#include <functional>

#include "dictionary/config_data_store.h"
#include "dictionary/form_ops.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/mdi_vantrel.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "dictionary/feature_support.h"
#include "dictionary/user_display_tables.h"

#include "dictionary/device_types.h"

namespace {

// View > Display > From Device: element 0 is the display administrator, 1 to
// 40 are the slots of the listed displays.
constexpr int kDisplaySlots = 40;
// A display of this type is listed.
constexpr std::uint8_t kListedDisplay = 254;
// The custom menus' items.
constexpr int kCustomItems = 12;

const QString kKivDisplay = QStringLiteral("mnuKivDisplay");

void reportStep(const QString& place, const rt::Error& e) {
  ui::msgBox(rt::errorReportText(place, e), ui::Buttons::OK, ui::Icon::Warning);
}

// Runs one step; a failure is reported with `place` and the caller goes on.
void guarded(const QString& place, const std::function<void()>& step) {
  try {
    step();
  } catch (const rt::Error& e) {
    reportStep(place, e);
  }
}

// The leading number of a text (blanks ignored, 0 when none), rounded.
int leadingWholeNumber(const QString& text) {
  const double v = rt::val(text);
  if (!std::isfinite(v) || std::fabs(v) > 32767.0) return 0;
  return rt::cInt(v);
}

// One entry's body split at `separator`: the first two parts (missing ones
// empty); every part beyond them is reported as a failure of the entry.
QStringList firstTwoParts(const QString& body, QChar separator, const QString& place) {
  QStringList parts = body.split(separator);
  for (qsizetype extra = 2; extra < parts.size(); ++extra)
    reportStep(place, rt::Error(rt::kSubscriptOutOfRange));
  while (parts.size() < 2) parts << QString();
  return parts.mid(0, 2);
}

void applyEntry(mdiVantrel& w, const QString& entry, int displayNumber) {
  const QString place = QStringLiteral("ApplyUserDisplayMenuDef Error ");
  const QString code = entry.left(2).toUpper();
  const QString body = entry.mid(2);
  if (code == QLatin1String("H:")) {
    MenuSupport::HideMenuItem(w, body);
  } else if (code == QLatin1String("N:")) {
    MenuSupport::RenameMenuItem(w, firstTwoParts(body, QLatin1Char(':'), place));
  } else if (code == QLatin1String("A:")) {
    const QStringList parts = firstTwoParts(body, QLatin1Char(':'), place);
    auto pieces = [](const QString& part) {
      QStringList p = part.split(QLatin1Char('.'));
      while (p.size() < 2) p << QString();
      return p;
    };
    const QStringList keys = pieces(parts[0]);
    const QStringList captions = pieces(parts[1]);
    const QString menuKey = keys[0], itemKey = keys[1];
    const QString menuCaption = captions[0], itemCaption = captions[1];
    if (!menuKey.startsWith(QLatin1Char('M'), Qt::CaseInsensitive)) return;
    if (!itemKey.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) return;
    const int menuNumber = leadingWholeNumber(menuKey.mid(1));
    const int itemNumber = leadingWholeNumber(itemKey.mid(1));
    if (menuNumber != 1 && menuNumber != 2) return;
    if (itemNumber < 1 || itemNumber > kCustomItems) return;
    if (menuCaption.isEmpty() || itemCaption.isEmpty()) return;
    const QString name = menuNumber == 1 ? QStringLiteral("mnuM1") : QStringLiteral("mnuM2");
    MenuSupport::setTopMenu(w, name + QLatin1Char('_'), &menuCaption, true);
    ui::MenuItem& item = w.menu(name).item(itemNumber);
    item.setCaption(itemCaption);
    item.setVisible(true);
    // A user below the display list's read level sees the entry but cannot choose it.
    item.setEnabled(w.reachesUserDisplays());
    item.setTag(QString::number(displayNumber));
  }
}

// Items no display fills are hidden; a menu with none left is hidden too.
void cleanUpCustomMenu(mdiVantrel& w, const QString& name) {
  if (!MenuSupport::topMenuVisible(w, name + QLatin1Char('_'))) return;
  int inUse = 0;
  for (ui::MenuItem* item : w.menu(name).Items()) {
    if (!item->Visible()) continue;
    if (item->Tag().isEmpty())
      item->setVisible(false);
    else
      ++inUse;
  }
  if (inUse == 0) MenuSupport::setTopMenu(w, name + QLatin1Char('_'), nullptr, false);
}

// The menu a path's first piece names, or null.
ui::Menu* menuOfPath(mdiVantrel& w, const QString& path, bool meterOnly) {
  const QString first = path.section(QLatin1Char('.'), 0, 0);
  if (first == QLatin1String("Meter")) return &w.menu(QStringLiteral("mnuMeter"));
  if (meterOnly) return nullptr;
  if (first == QLatin1String("View")) return &w.menu(QStringLiteral("mnuView"));
  if (first == QLatin1String("Device")) return &w.menu(QStringLiteral("mnuKiv"));
  return nullptr;
}

}  // namespace

namespace MenuSupport {

QString RemoveAmpersand(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if (c != QLatin1Char('&')) out += c;
  return out;
}

void setTopMenu(mdiVantrel& w, const QString& name, const QString* caption, bool visible) {
  QMenu* m = w.menu(name).qmenu();
  if (caption) m->setTitle(*caption);
  m->menuAction()->setVisible(visible);
}

bool topMenuVisible(const mdiVantrel& w, const QString& name) {
  return w.menu(name).qmenu()->menuAction()->isVisible();
}

QString topMenuCaption(const mdiVantrel& w, const QString& name) { return w.menu(name).qmenu()->title(); }

int menuDefinitionCount(qint16 kivType, const QString& protocolVersion, qint16 pointType94Count) {
  switch (kivType) {
    case 6:
    case 11:
    case 15: return 246;
    case 8: return 40;
    case 10: {
      int n = rt::versionAtLeast(protocolVersion, QStringLiteral("1.20")) ? 78 : 40;
      if (pointType94Count >= 7) n += 12;
      return n;
    }
    default: return 0;
  }
}

void RestoreDefaultMenuDef(mdiVantrel& w) {
  const QString place = QStringLiteral("RestoreDefaultMenuDef Error ");
  struct Caption {
    const char* menu;
    int index;
    const char* caption;
  };
  static constexpr Caption kDefaults[] = {
      {"mnuMeter", 0, "&Setup"},           {"mnuMeter", 1, "&Setup"},
      {"mnuMeter", 2, "-"},                {"mnuMeter", 3, "&Calibration"},
      {"mnuMeter", 4, "&Calibration"},     {"mnuMeter", 5, "&Values"},
      {"mnuMeter", 6, "&Values"},          {"mnuMeter", 7, "&Plate Change"},
      {"mnuMeter", 8, "&History"},         {"mnuMeterSetup960", 0, "&Station"},
      {"mnuMeterSetup960", 1, "&Orifice Meter"}, {"mnuMeterSetup960", 2, "&Linear Meter"},
      {"mnuMeterCalibration960", 1, "&Orifice Meter"}, {"mnuMeterCalibration960", 2, "&Linear Meter"},
      {"mnuMeterValues960", 1, "&Orifice Meter"},      {"mnuMeterValues960", 2, "&Linear Meter"},
  };
  for (const Caption& c : kDefaults) {
    guarded(place, [&] {
      ui::MenuItem& item = w.menu(QString::fromLatin1(c.menu)).item(c.index);
      item.setCaption(QString::fromLatin1(c.caption));
      // The separator comes back with its caption.
      if (c.index == 2 && qstrcmp(c.menu, "mnuMeter") == 0) item.setVisible(true);
    });
  }
  guarded(place, [&] { w.menu(QStringLiteral("mnuView")).item(2).setVisible(true); });
  guarded(place, [&] { w.menu(QStringLiteral("mnuKiv")).item(4).setVisible(true); });
  for (const QString& name : {QStringLiteral("mnuM1"), QStringLiteral("mnuM2")}) {
    guarded(place, [&] {
      for (ui::MenuItem* item : w.menu(name).Items()) {
        item->setTag(QString());
        if (item->Index() == 1) item->setVisible(true);
        item->setEnabled(false);
      }
    });
  }
}

void ApplyUserDisplayMenuDef(mdiVantrel& w, const std::shared_ptr<clsView>& view) {
  const QString place = QStringLiteral("ApplyUserDisplayMenuDef Error ");
  int count = 0;
  ConfigDataStore* data = nullptr;
  if (view && view->ViewType() != 9) {
    guarded(place, [&] {
      data = view->ConfigData();
      if (!data) return;
      const qint16 kivType = view->KivType();
      qint16 points94 = 0;
      if (devfamily::isMarlix237(kivType)) points94 = FormFuncs::GetNumPoints(94, true);
      count = menuDefinitionCount(kivType, data->KivProtocolVersion, points94);
    });
  }
  const UserDisplayTables* tables = data ? data->as<UserDisplayTables>() : nullptr;
  for (int i = 0; tables && i < count; ++i) {
    QString definition;
    try {
      definition = tables->KivDisplayMenuDef(i);
    } catch (const rt::Error&) {
      break;  // a definition that cannot be read ends the reading quietly
    }
    if (definition.isEmpty()) continue;
    for (const QString& entry : definition.split(QLatin1Char(',')))
      guarded(place, [&] { applyEntry(w, entry, i + 1); });
  }
  // The clean-up runs however the reading ended, and without a view too: a
  // custom menu never keeps items of displays that no pass filled.
  guarded(place, [&] { cleanUpCustomMenu(w, QStringLiteral("mnuM1")); });
  guarded(place, [&] { cleanUpCustomMenu(w, QStringLiteral("mnuM2")); });
}

void HideMenuItem(mdiVantrel& w, const QString& path) {
  try {
    ui::Menu* m = menuOfPath(w, path, false);
    if (!m) return;
    // Every item of the menu is looked at: two items can share a path.
    for (ui::MenuItem* item : m->Items())
      if (item->Tag() == path && item->Visible()) item->setVisible(false);
  } catch (...) {
  }
}

void RenameMenuItem(mdiVantrel& w, const QStringList& pair) {
  try {
    if (pair.size() < 2) return;
    ui::Menu* m = menuOfPath(w, pair[0], true);
    if (!m) return;
    for (ui::MenuItem* item : m->Items()) {
      if (item->Tag() == pair[0] && item->Visible()) {
        item->setCaption(pair[1]);
        return;
      }
    }
  } catch (...) {
  }
}

}  // namespace MenuSupport

void mdiVantrel::BuildUserDisplayMenu(const std::shared_ptr<clsView>& CView) {
  try {
    ui::Menu& list = menu(kKivDisplay);
    list.item(0).setVisible(true);
    list.item(0).setEnabled(false);
    for (int slot = 1; slot <= kDisplaySlots; ++slot) {
      ui::MenuItem& item = list.item(slot);
      item.setEnabled(false);
      item.setVisible(false);
    }
    if (!CView) return;
    const qint16 kivType = CView->KivType();
    const bool online = CView->ViewType() == 1;
    ConfigDataStore* data = CView->ConfigData();
    if (!data) return;
    const QString version = data->KivProtocolVersion;
    int scanned = 0;
    if (devfamily::isKiv960(kivType)) {
      if (rt::versionAtLeast(version, QStringLiteral("1.22")) && online) scanned = 246;
    } else if (devfamily::isSmallSeries(kivType)) {
      if ((devfamily::isMarlix237(kivType) || rt::versionAtLeast(version, QStringLiteral("2.11"))) && online) scanned = 40;
    } else if (devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType)) {
      if (online) scanned = 246;
    }
    if (scanned == 0) return;
    list.item(0).setEnabled(true);
    list.item(0).setVisible(true);
    const UserDisplayTables& tables = supported(data->as<UserDisplayTables>());
    int slot = 0;
    for (int d = 0; d < scanned; ++d) {
      if (tables.KivDisplayType(d) != kListedDisplay) continue;
      // Slots for 40 displays: the ones after them are not listed.
      if (slot == kDisplaySlots) break;
      ++slot;
      ui::MenuItem& item = list.item(slot);
      item.setVisible(true);
      item.setEnabled(true);
      item.setCaption(QString::number(d + 1) + QStringLiteral(" - ") + tables.KivDisplayName(d));
      item.setTag(QString::number(d + 1));
    }
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":BuildUserDisplayMenu_960 Error "), e),
               ui::Buttons::OK, ui::Icon::Warning);
  }
}
