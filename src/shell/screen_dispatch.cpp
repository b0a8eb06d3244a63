// The main window's screen dispatcher: a screen function becomes its screen
// for the active view, after the user's read level is checked and a user
// display of the device that replaces the menu item has had its turn.
#include "shell/mdi_vantrel.h"
#include "dictionary/device_families.h"

#include "dictionary/config_data_store.h"
#include "runtime/error.h"
#include "shell/program_globals.h"
#include "shell/screen_access.h"
#include "shell/shell_services.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

// Menu definitions are searched up to this many user displays: a data object
// that answers every index (an empty text past its list) would otherwise keep
// the search going for ever.
constexpr int kMaxUserDisplays = 256;

// Slots of windows that open through their own commands; the dispatcher opens
// them itself where the request's intent is plain.
constexpr int kSlotCommunicationsMonitor = 6;
constexpr int kSlotIoMonitor = 88;

std::shared_ptr<clsView> requireView(const std::shared_ptr<clsView>& view) {
  if (!view) throw rt::Error(91, QStringLiteral("Object variable or With block variable not set"));
  return view;
}

}  // namespace

void mdiVantrel::ShowTheForm(qint16 iScreenFunction, qint16 iPointNumber, qint16 iTabIndex, bool bFromPopup) {
  try {
    dispatch(iScreenFunction, iPointNumber, iTabIndex, bFromPopup);
  } catch (const rt::Error& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":ShowTheForm Error "), e));
  }
}

void mdiVantrel::dispatch(qint16 iScreenFunction, qint16 iPointNumber, qint16 iTabIndex, bool bFromPopup) {
  const std::shared_ptr<clsView> V = gViews().ActiveView();
  if (iScreenFunction < 1) return;
  if (!FormFuncs::HasReadAccess(iScreenFunction)) return;

  // A user display whose device menu definition names the chosen menu item takes its place.
  if (!gMenuTag().isEmpty()) {
    ConfigDataStore* D = V ? V->ConfigData() : nullptr;
    for (int i = 0; D && i < kMaxUserDisplays; ++i) {
      QString definition;
      try {
        definition = D->KivDisplayMenuDef(i);
      } catch (...) {
        break;
      }
      const bool kind = definition.startsWith(QLatin1String("R:")) || definition.startsWith(QLatin1String("N:"));
      if (kind && definition.contains(gMenuTag(), Qt::CaseInsensitive)) {
        shellServices().OpenUserDisplay(2, V, i + 1, 1);
        return;
      }
    }
  }

  const qint16 T = requireView(V)->KivType();
  const int S = registry_.slot(T, iScreenFunction);
  ScreenForm* F = registry_.form(S);

  if (iScreenFunction == 65 && T == 10) {
    // The tree window's module view.
    if (!V->ConfigTree()) throw rt::Error(91, QStringLiteral("Object variable or With block variable not set"));
    const bool readOnly = !FormFuncs::HasWriteAccess(65);
    try {
      shellServices().showModuleView(V, readOnly, iPointNumber, 0, iTabIndex);
    } catch (...) {
    }
    return;
  }
  if (iScreenFunction == 77) {
    const bool readOnly = !FormFuncs::HasWriteAccess(77);
    try {
      shellServices().showWirelessHart(V, readOnly, iPointNumber, iTabIndex);
      shellServices().UpdateWiHartTree(V);
    } catch (...) {
    }
    return;
  }
  if (iScreenFunction == 78) {
    // The RTU network window: the one open already is restored and brought
    // to the front; otherwise a new one opens.
    WindowOpenRequest rtu;
    rtu.view = V;
    rtu.readOnly = !FormFuncs::HasWriteAccess(78);
    registry_.openWindow(win::frmRtuNetwork, rtu);
    return;
  }

  if (!F) return;  // an empty slot opens nothing
  const bool readOnly = !FormFuncs::HasWriteAccess(iScreenFunction);
  if (S == kSlotCommunicationsMonitor) {
    shellServices().showCommunicationsMonitor();
    return;
  }
  if (S == kSlotIoMonitor) {
    WindowOpenRequest io;
    io.view = V;
    io.readOnly = readOnly;
    registry_.openWindow(win::frmIoMonitor, io);
    return;
  }
  F->setParentView(V);
  F->setReadOnly(readOnly);
  if (F->isMdiChild()) {
    F->Setup();
    return;
  }
  const qint16 P = mCommandLinePoint != 0 ? mCommandLinePoint : iPointNumber;
  try {
    if (iScreenFunction == 24 && devfamily::isFlagship(T) && bFromPopup) {
      F->ShowTheForm(1, 1, 1);
    } else {
      F->ShowTheForm(P, 1);
    }
  } catch (...) {
    // A dialog's own failures are its to show.
  }
}
