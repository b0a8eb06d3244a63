// The main window's screen dispatcher: a screen function becomes its screen
// for the active view, after the user's read level is checked and a user
// display of the device that replaces the menu item has had its turn.
#include "shell/mdi_vantrel.h"
#include "dictionary/device_families.h"

#include "dictionary/config_data_store.h"
#include "runtime/error.h"
#include "shell/program_globals.h"
#include "shell/screen_access.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "dictionary/feature_support.h"
#include "dictionary/user_display_tables.h"

namespace {

// Menu definitions are searched up to this many user displays: a data object
// that answers every index (an empty text past its list) would otherwise keep
// the search going for ever.
constexpr int kMaxUserDisplays = 256;

std::shared_ptr<clsView> requireView(const std::shared_ptr<clsView>& view) {
  if (!view) throw rt::Error(rt::kObjectNotSet);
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
    const UserDisplayTables* tables = D ? D->as<UserDisplayTables>() : nullptr;
    for (int i = 0; tables && i < kMaxUserDisplays; ++i) {
      QString definition;
      try {
        definition = tables->KivDisplayMenuDef(i);
      } catch (...) {
        break;
      }
      const bool kind = definition.startsWith(QLatin1String("R:")) || definition.startsWith(QLatin1String("N:"));
      if (kind && definition.contains(gMenuTag(), Qt::CaseInsensitive)) {
        registry_.openUserDisplay(2, V, i + 1, 1);
        return;
      }
    }
  }

  const qint16 T = requireView(V)->KivType();
  const int S = registry_.slot(T, iScreenFunction);
  ScreenForm* F = registry_.form(S);

  // A screen function with a window of its own: the tree window's module
  // view, the WirelessHART form, the RTU network window of the view.
  if (const ScreenRoute* route = registry_.screenRoute(T, iScreenFunction)) {
    openRoute(*route, V, iPointNumber, iTabIndex);
    return;
  }

  if (!F) return;  // an empty slot opens nothing
  const bool readOnly = !FormFuncs::HasWriteAccess(iScreenFunction);
  // A window that opens through its own command, where the request's intent is plain.
  if (const WindowEntry* own = registry_.windowOfSlot(S); own && (own->opens & kOpensFromSlot)) {
    WindowOpenRequest request;
    if (own->opens & kOpensForView) request.view = V;
    if (own->opens & kOpensReadOnly) request.readOnly = readOnly;
    registry_.openWindow(own->id, request);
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

void mdiVantrel::openRoute(const ScreenRoute& route, const std::shared_ptr<clsView>& V, qint16 iPointNumber,
                           qint16 iTabIndex) {
  if (route.onTreeWindow && !V->ConfigTree())
    throw rt::Error(rt::kObjectNotSet);
  WindowOpenRequest request;
  request.view = V;
  request.readOnly = !FormFuncs::HasWriteAccess(route.screenFunction);
  request.pointNumber = iPointNumber;
  request.tab = iTabIndex;
  request.mode = route.mode;
  request.member = QStringLiteral("ShowTheForm");
  auto open = [&] {
    registry_.openWindow(route.window, request);
    if (route.thenWindow) {
      WindowOpenRequest then;
      then.view = V;
      then.member = route.thenMember;
      registry_.openWindowIfBuilt(*route.thenWindow, then);
    }
  };
  if (!route.errorsIgnored) {
    open();
    return;
  }
  try {
    open();
  } catch (...) {
    // The window's own failures are its to show.
  }
}
