// The menu-state pass: after every change of the active view the main
// window's menus and toolbar are worked out again from that view alone (its
// kind, device type, protocol version, firmware-update mode, event counts and
// points); nothing is remembered between passes but what the items and
// buttons hold. The pass is a list of guarded steps: a step that fails is
// reported and the next one runs, and a test that fails counts as passed, so
// the steps it guards still run and the pass always reaches its end, where
// the user's access levels and the device's display menus apply.
#include <QAction>
#include <QMenu>
#include <functional>

#include "dictionary/config_data_store.h"
#include "link/line_state.h"
#include "dictionary/device_families.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "shell/mdi_vantrel.h"
#include "link/cls_comm.h"
#include "shell/menu_state_rules.h"
#include "shell/menu_support.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "device/device_link_facts.h"
#include "dictionary/feature_support.h"
#include "dictionary/log_sizes.h"

namespace {

using menustate::PassSteps;
using menustate::ViewFacts;

// The event counts: a data object that keeps no log sizes (an older binary
// file's) answers 0, as does a view without a data object.
qint16 numEventsWm(const ViewFacts& f) {
  ConfigDataStore* d = f.data();
  const LogSizes* sizes = d ? d->as<LogSizes>() : nullptr;
  return sizes ? sizes->NumEvents_WM() : qint16(0);
}

qint16 numEventsMc(const ViewFacts& f) {
  ConfigDataStore* d = f.data();
  const LogSizes* sizes = d ? d->as<LogSizes>() : nullptr;
  return sizes ? sizes->NumEvents_MC() : qint16(0);
}

bool isMeasurementCanada(const ViewFacts& f) {
  ConfigDataStore* d = f.data();
  return d && d->hasMeasurementCanadaFlag() && d->IsMeasurementCanada;
}

void set(ui::MenuItem& item, bool visible, bool enabled) {
  item.setVisible(visible);
  item.setEnabled(enabled);
}

ViewFacts readViewFacts(const PassSteps& steps, bool passThrough) {
  ViewFacts f;
  f.passThrough = passThrough;
  steps.step([&] {
    if (gViews().Count() > 0 && gViews().ActiveView()) {
      f.view = gViews().ActiveView();
      f.viewType = f.view->ViewType();
      f.kivType = f.view->KivType();
    }
  });
  if (f.kivType > 0)
    steps.step([&] {
      if (ConfigDataStore* d = f.data()) f.version = d->KivProtocolVersion;
    });
  return f;
}

void connectState(mdiVantrel& w, ViewFacts& f, const PassSteps& steps) {
  const bool online = f.online();
  steps.step([&] {
    ui::MenuItem& connect = w.menu(QStringLiteral("mnuKiv")).item(2);
    connect.setCaption(online ? QStringLiteral("Dis&connect") : QStringLiteral("&Connect"));
    connect.setEnabled(online);
  });
  steps.step([&] {
    ui::ToolbarButton& b = w.Toolbar().Buttons(12);
    b.setToolTipText(online ? QStringLiteral("Disconnect") : QStringLiteral("Connect/Disconnect"));
    b.setEnabled(online);
  });
  // A device that waits for its firmware counts as no usable view from here
  // on; the connect toggle keeps its online state.
  if (online && devfamily::isFlagshipOrMarlix237(f.kivType)) {
    const bool updating = steps.test([&] {
      ConfigDataStore* d = f.data();
      return d && supported(d->as<DeviceLinkFacts>()).InFirmwareUpdateMode();
    });
    if (updating) {
      f.firmwareUpdate = true;
      f.viewType = -1;
    }
  }
}

void meterSetupButton(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  steps.step([&] {
    ui::ToolbarButton& b = w.Toolbar().Buttons(28);
    if (devfamily::isFlagship(f.kivType)) {
      b.setToolTipText(QStringLiteral("Orifice Meter Setup"));
      b.setTag(QStringLiteral("Meter.Setup.Orifice Meter"));
    } else {
      b.setToolTipText(QStringLiteral("Meter Setup"));
      b.setTag(QStringLiteral("Meter.Setup"));
    }
  });
}

void viewSubmenus(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  const bool online = f.online();
  steps.step([&] {
    ui::Menu& history = w.menu(QStringLiteral("mnuViewHistory"));
    history.item(2).setEnabled(true);
    set(history.item(3), false, false);
  });
  steps.step([&] {
    ui::MenuItem& parent = w.menu(QStringLiteral("mnuView")).item(5);
    ui::Menu& transactions = w.menu(QStringLiteral("mnuViewTransactionHistory"));
    if (online) {
      const bool liquid = devfamily::isKiv960L(f.kivType);
      // The submenu opens while any of its items does: "From &File" before
      // From Device reads the device (logview's item, from 1.30).
      set(parent, liquid, liquid);
      transactions.item(2).setEnabled(liquid);
    } else {
      set(parent, true, true);
      transactions.item(2).setEnabled(true);
    }
  });
  for (const QString& name : {QStringLiteral("mnuViewAlarms"), QStringLiteral("mnuViewEvents")})
    steps.step([&] {
      ui::Menu& m = w.menu(name);
      m.item(2).setEnabled(true);
      m.item(1).setEnabled(online);
    });

  // Audit Log: the weights-and-measures log, or the Measurement Canada one.
  steps.step([&] {
    ui::Menu& audit = w.menu(QStringLiteral("mnuViewAuditLog"));
    audit.item(1).setEnabled(false);
    audit.item(2).setEnabled(true);
  });
  auto showAuditLog = [&](const QString& caption) {
    steps.step([&] {
      ui::MenuItem& parent = w.menu(QStringLiteral("mnuView")).item(8);
      set(parent, true, true);
      parent.setCaption(caption);
    });
    if (online) steps.step([&] { w.menu(QStringLiteral("mnuViewAuditLog")).item(1).setEnabled(true); });
  };
  if (devfamily::hasWmEventLog(f.kivType)) {
    if (steps.test([&] { return numEventsWm(f) > 0; })) showAuditLog(QStringLiteral("&Weights && Measures Events"));
  } else if (devfamily::isKiv960(f.kivType)) {
    steps.step([&] { w.menu(QStringLiteral("mnuView")).item(8).setVisible(false); });
  } else if (devfamily::isMarlix237(f.kivType) || devfamily::isMeasurementCanadaRange(f.kivType)) {
    if (steps.test([&] { return isMeasurementCanada(f) && numEventsMc(f) > 0; }))
      showAuditLog(QStringLiteral("Audit &Log"));
  } else {
    steps.step([&] {
      ui::MenuItem& parent = w.menu(QStringLiteral("mnuView")).item(8);
      parent.setCaption(QStringLiteral("Audit &Log"));
      parent.setVisible(false);
    });
  }

  // Display, with the buttons of the older series' two displays.
  steps.step([&] {
    ui::Menu& display = w.menu(QStringLiteral("mnuViewDisplay"));
    display.item(1).setEnabled(false);
    set(display.item(2), false, false);
    set(display.item(3), false, false);
    display.item(4).setEnabled(false);
    set(display.item(5), false, false);
    w.Toolbar().Buttons(14).setEnabled(false);
    w.Toolbar().Buttons(15).setEnabled(false);
    if (f.viewType == 1 || f.viewType == 3) {
      display.item(1).setEnabled(true);
      display.item(4).setEnabled(true);
    }
    if (!online) return;
    if ((devfamily::isKiv960(f.kivType) && f.atLeast("1.22")) ||
        (devfamily::isMarlix233(f.kivType) && f.atLeast("2.11")) || devfamily::isMarlix237(f.kivType) ||
        devfamily::hasWmEventLog(f.kivType))
      set(display.item(5), true, true);
    if (devfamily::isSingleBoxOrKiv610(f.kivType)) {
      set(display.item(2), true, true);
      set(display.item(3), true, true);
      w.Toolbar().Buttons(14).setEnabled(true);
      w.Toolbar().Buttons(15).setEnabled(true);
    }
  });
}

void deviceMenu(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  steps.step([&] {
    ui::Menu& kiv = w.menu(QStringLiteral("mnuKiv"));
    ui::Toolbar& bar = w.Toolbar();
    kiv.item(1).setEnabled(true);
    for (int i : {4, 5, 6, 7, 8, 9, 10}) kiv.item(i).setEnabled(false);
    kiv.item(8).setVisible(false);
    for (int b : {24, 25, 26}) bar.Buttons(b).setEnabled(false);
    if (f.online()) {
      const bool collects = !devfamily::isPv4400(f.kivType);
      set(kiv.item(4), collects, collects);
      for (int i : {5, 7, 9, 10}) kiv.item(i).setEnabled(true);
      // Every family with a security screen, the Measurement Canada 452 and 610 included.
      kiv.item(6).setEnabled(menustate::olderOrFlagshipSeries(f.kivType));
      for (int b : {24, 25, 26}) bar.Buttons(b).setEnabled(true);
      if (devfamily::isSingleBoxOrKiv610(f.kivType) || devfamily::isMidOrSmallSeries(f.kivType) ||
          devfamily::isDistrictRegulator(f.kivType))
        set(kiv.item(8), true, true);
    } else if (f.viewType == 2 || f.viewType == 3) {
      kiv.item(7).setEnabled(true);
      kiv.item(9).setEnabled(true);
      // The security screens of the small, older and single-box series read
      // and write a configuration file as they do a device; the flagship's
      // screen needs the device's session key and logon mode.
      kiv.item(6).setEnabled(menustate::olderSeries(f.kivType));
      bar.Buttons(24).setEnabled(true);
      const bool clock = !devfamily::isSingleBoxOrKiv610(f.kivType);
      kiv.item(5).setEnabled(clock);
      bar.Buttons(26).setEnabled(clock);
      if (devfamily::isSmallSeries(f.kivType)) {
        kiv.item(10).setEnabled(true);
        bar.Buttons(25).setEnabled(true);
      }
    }
  });
}

// While a device waits for its firmware, nothing that starts or changes a
// configuration is offered.
void firmwareUpdateLockDown(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  if (!f.firmwareUpdate) return;
  steps.step([&] {
    for (int i : {2, 3}) w.menu(QStringLiteral("mnuView")).item(i).setEnabled(false);
    for (int i : {1, 2, 6}) w.menu(QStringLiteral("mnuFile")).item(i).setEnabled(false);
    // The accounts editor and the EFM conversion, where the features declared them.
    for (int i : {7, 5})
      if (ui::MenuItem* item = w.menu(QStringLiteral("mnuUtilities")).findItem(i)) item->setEnabled(false);
    for (int b : {1, 2, 3}) w.Toolbar().Buttons(b).setEnabled(false);
  });
}

// A lost line takes no request until a new connect: nothing that reads or
// writes the device is offered; the connect and the files stay.
void lineLostLockDown(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  const bool lost = f.online() && linkstate::lineLost();
  // The two whole menus are offered again once the line is back (a new
  // connect, a reconnect) or another view is active.
  steps.step([&] {
    for (const char* name : {"mnuConfigure", "mnuMeter"})
      w.menu(QString::fromLatin1(name)).qmenu()->menuAction()->setEnabled(!lost);
  });
  if (!lost) return;
  steps.step([&] {
    ui::Menu& kiv = w.menu(QStringLiteral("mnuKiv"));
    for (int i : {4, 5, 6, 7, 8, 9, 10}) kiv.item(i).setEnabled(false);
    for (const char* name : {"mnuViewHistory", "mnuViewTransactionHistory", "mnuViewAlarms", "mnuViewEvents",
                             "mnuViewAuditLog"})
      w.menu(QString::fromLatin1(name)).item(1).setEnabled(false);
    w.menu(QStringLiteral("mnuFile")).item(6).setEnabled(false);
    for (int b : {3, 24, 25, 26}) w.Toolbar().Buttons(b).setEnabled(false);
  });
}

// Save Configuration saves the device's configuration: it follows whether the
// active view is online, never the tree window's caption, which holds the
// station name or a file's path as well.
void saveConfiguration(mdiVantrel& w, const ViewFacts& f, const PassSteps& steps) {
  steps.step([&] {
    const bool online = f.online();
    w.menu(QStringLiteral("mnuFile")).item(6).setEnabled(online);
    w.Toolbar().Buttons(3).setEnabled(online);
  });
}

}  // namespace

// One pass for both procedures; the pass-through one never offers Update
// Firmware and names itself in its messages.
void mdiVantrel::runMenuStatePass(bool passThrough) {
  const PassSteps steps(passThrough ? "EnablePassThroughMenuItems" : "EnableMenuItems");
  steps.step([this] { MenuSupport::RestoreDefaultMenuDef(*this); });
  ViewFacts f = readViewFacts(steps, passThrough);
  connectState(*this, f, steps);
  meterSetupButton(*this, f, steps);
  steps.step([&] { EnableFileMenuItems(f.viewType, f.kivType); });
  steps.step([&] { EnableEditMenuItems(f.viewType, f.kivType); });
  steps.step([&] { EnableViewMenuItems(f.viewType, f.kivType); });
  viewSubmenus(*this, f, steps);
  if (f.view && f.view->ConfigData()) steps.step([&] { BuildUserDisplayMenu(f.view); });
  deviceMenu(*this, f, steps);
  menustate::configureMenus(*this, f, steps);
  menustate::meterMenus(*this, f, steps);
  menustate::utilitiesMenu(*this, f, steps);
  // The feature folders' items, after the shell's rows of their menus.
  applyFeatureMenuRules({f.view, f.viewType, f.kivType, f.version, f.passThrough},
                        [&](const std::function<void()>& rule) { steps.step(rule); });
  saveConfiguration(*this, f, steps);
  firmwareUpdateLockDown(*this, f, steps);
  lineLostLockDown(*this, f, steps);
  // Last the user's access levels, then the device's own menu definitions.
  steps.step([&] { ApplyMenuSecurity(f.view); });
  steps.step([&] { MenuSupport::ApplyUserDisplayMenuDef(*this, f.view); });
}

void mdiVantrel::EnableMenuItems() { runMenuStatePass(false); }

void mdiVantrel::EnablePassThroughMenuItems() { runMenuStatePass(true); }
