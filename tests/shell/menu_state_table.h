// Tables of the menu-state pass: a fake active view made from its facts
// (kind, device type, protocol version, the point types it has, subtype,
// Measurement Canada firmware, firmware-update mode, the editors open, the
// remote-device flag) and the states of menu items and toolbar buttons the
// pass must leave.
#pragma once

#include "common/menu_state_expect.h"
#include "common/program_window_fixture.h"

#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "device/cls_kiv.h"
#include "device/program_user.h"
#include "menu_state_doubles.h"
#include "shell/menu_support.h"
#include "ui/form_registry.h"

namespace menutest {

struct Facts {
  qint16 viewType = 0;  // 0: no view
  qint16 kivType = 0;
  const char* version = "";
  std::vector<qint16> points;  // the point types the view has (one point each)
  qint16 subType = 0;
  bool measurementCanada = false;
  bool updateMode = false;
  std::vector<const char*> openForms;
  bool remote = false;
};

using menustate::Button;
using menustate::Item;
using menustate::X;

struct Case {
  const char* name;
  Facts facts;
  std::vector<Item> items;
  std::vector<Button> buttons;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every state the passes set: the items of the main window's menus with their
// captions, the toolbar's buttons, and the Meter menu on the bar.
inline QStringList menuState(mdiVantrel& w) {
  QStringList out;
  for (const QString& name : w.menuNames()) {
    for (const ui::MenuItem* item : w.menu(name).Items())
      out << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(name)
                 .arg(item->Index())
                 .arg(item->Visible())
                 .arg(item->action()->isEnabled())
                 .arg(item->Caption());
  }
  for (int b = 1; b <= w.Toolbar().Count(); ++b) {
    const ui::ToolbarButton& button = w.Toolbar().Buttons(b);
    out << QStringLiteral("button %1 %2 %3 %4 %5")
               .arg(b)
               .arg(button.Visible())
               .arg(button.action()->isEnabled())
               .arg(button.ToolTipText(), button.Tag());
  }
  for (const char* top : {"mnuMeter_", "mnuM1_", "mnuM2_"})
    out << QStringLiteral("%1 %2 %3")
               .arg(QString::fromLatin1(top))
               .arg(MenuSupport::topMenuVisible(w, QString::fromLatin1(top)))
               .arg(MenuSupport::topMenuCaption(w, QString::fromLatin1(top)));
  return out;
}

inline QStringList differences(const QStringList& a, const QStringList& b) {
  QStringList out;
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QString x = i < a.size() ? a[i] : QString();
    const QString y = i < b.size() ? b[i] : QString();
    if (x != y) out << x + QStringLiteral(" / ") + y;
  }
  return out;
}

class MenuStateTable : public shelltest::ShellFixture {
 protected:
  void TearDown() override {
    forms.clear();
    if (view) releaseView(view);
    shelltest::ShellFixture::TearDown();
  }

  // Start-up, every access level reached (the tables show the pass alone),
  // and the view of the facts made the active one.
  void startWith(const Facts& facts) {
    ASSERT_TRUE(startUp());
    app::session().setAccessLevel(5);
    makeView(facts);
  }

  void makeView(const Facts& facts) {
    for (const char* name : facts.openForms) {
      auto form = std::make_unique<QWidget>();
      ui::markFormLoaded(QString::fromLatin1(name), form.get());
      forms.push_back(std::move(form));
    }
    if (facts.viewType == 0) return;
    data = std::make_shared<DeviceData>();
    data->KivProtocolVersion = QString::fromLatin1(facts.version);
    data->KivSubType = facts.subType;
    data->IsMeasurementCanada = facts.measurementCanada;
    data->link->InFirmwareUpdateMode(facts.updateMode);
    source = std::make_shared<CountingSource>();
    for (qint16 p : facts.points) source->numPoints[p] = 1;
    view = activeView(facts.viewType, facts.kivType, data, source);
    view->IsRemoteDeviceView(facts.remote);
  }

  ui::Menu& menu(const char* name) const { return window->menu(QString::fromLatin1(name)); }

  void expectStates(const std::vector<Item>& items, const std::vector<Button>& buttons) const {
    menustate::expectMenuStates(*window, items, buttons);
  }

  // The pass-through pass on the view of the facts, as a remote network
  // device's: the same states as the direct pass but for Update Firmware,
  // which it never offers; and the direct pass again puts them all back.
  void expectPassThroughDiffersOnlyInUpdateFirmware(Facts facts) {
    facts.remote = true;
    startWith(facts);
    window->EnableMenuItems();
    const QStringList direct = menuState(*window);
    const bool offered = menu("mnuUtilities").item(0).Enabled();
    window->EnablePassThroughMenuItems();
    const QStringList passThrough = menuState(*window);
    EXPECT_FALSE(menu("mnuUtilities").item(0).Enabled());
    EXPECT_TRUE(menu("mnuUtilities").item(0).Visible());
    const QStringList changed = differences(direct, passThrough);
    if (offered)
      EXPECT_EQ(changed, QStringList{QStringLiteral(
                             "mnuUtilities 0 1 1 Update &Firmware / mnuUtilities 0 1 0 Update &Firmware")});
    else
      EXPECT_TRUE(changed.isEmpty()) << changed.join(QStringLiteral(" | ")).toStdString();
    window->EnableMenuItems();
    EXPECT_EQ(menuState(*window), direct);
  }

  std::string messageTexts() const { return messages->texts().join(QStringLiteral(" | ")).toStdString(); }

  std::shared_ptr<clsView> view;
  std::shared_ptr<DeviceData> data;
  std::shared_ptr<CountingSource> source;
  std::vector<std::unique_ptr<QWidget>> forms;
};

}  // namespace menutest
