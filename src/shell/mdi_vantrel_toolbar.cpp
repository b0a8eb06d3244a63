// The main window's toolbar and status bar. The toolbar's 35 buttons sit at
// fixed indices (separators among them); each takes the menu path of the
// menu item it stands for as its Tag and does that item's command with one
// click. A busy flag drops a click that comes while another still runs.
// The status bar has four panels: an unused one kept out of sight, the
// device link's status text, the OFF-LINE/ON-LINE picture and the time of day.
#include "shell/mdi_vantrel.h"

#include <QApplication>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include "app/clock.h"
#include "runtime/error.h"
#include "shell/frm_about.h"
#include "shell/program_icons.h"
#include "shell/program_globals.h"
#include "shell/shell_services.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/status_bar.h"
#include "views/views.h"
#include "shell/registry.h"
#include "shell/window_ids.h"

namespace {

struct ButtonDef {
  int picture;          // 0: a separator
  const char* toolTip;
  const char* label;    // drawn on the picture when the icon is missing
  const char* tagMenu;  // the menu item whose Tag the button takes
  int tagIndex;
  int screenFunction;   // 0: the button has a command of its own, or none
  const char* icon;     // the button's icon in the program's resources
};

constexpr ButtonDef kSeparator{0, "", "", nullptr, 0, 0, ""};

// Buttons 1 to 35, in order.
constexpr ButtonDef kButtons[] = {
    {14, "New File", "N", "mnuFile", 1, 0, "document-new"},
    {15, "Open File", "O", "mnuFile", 2, 0, "document-open"},
    {16, "Save Configuration", "S", "mnuFile", 6, 0, "document-save"},
    kSeparator,
    {8, "Cut", "X", "mnuEdit", 3, 0, "edit-cut"},
    {7, "Copy", "C", "mnuEdit", 4, 0, "edit-copy"},
    {21, "Paste", "V", "mnuEdit", 5, 0, "edit-paste"},
    kSeparator,
    {25, "Print", "P", "mnuFile", 7, 0, "document-print"},
    kSeparator,
    {10, "Direct Connect", "DC", "mnuKiv", 1, 0, "network-wired"},
    {6, "Connect/Disconnect", "CD", "mnuKiv", 2, 0, "network-transmit-receive"},
    kSeparator,
    {11, "View Display 1 from Device", "D1", "mnuViewDisplay", 2, 0, "video-single-display"},
    {12, "View Display 2 from Device", "D2", "mnuViewDisplay", 3, 0, "video-joined-displays"},
    kSeparator,
    {2, "AI Points", "AI", "mnuConfigureIO", 1, 1, "network-cellular-signal-good"},
    {9, "DI Points", "DI", "mnuConfigureIO", 3, 7, "checkbox-checked"},
    {22, "PI Points", "PI", "mnuConfigureIO", 5, 19, "view-list-ordered"},
    kSeparator,
    {3, "AO Points", "AO", "mnuConfigureIO", 2, 2, "multimedia-volume-control"},
    {13, "DO Points", "DO", "mnuConfigureIO", 4, 8, "system-shutdown"},
    kSeparator,
    {5, "Comm Ports", "CP", "mnuKiv", 7, 4, "modem"},
    {17, "Flags", "F", "mnuKiv", 10, 23, "emoji-flags"},
    {4, "Clock", "CK", "mnuKiv", 5, 21, "preferences-system-time"},
    {26, "Linear Meter Setup", "LM", "mnuMeterSetup960", 2, 30, "power-profile-balanced"},
    {20, "Orifice Meter Setup", "OM", "mnuMeterSetup960", 1, 13, "power-profile-performance"},
    {24, "Plate Change", "PC", "mnuMeter", 7, 18, "object-rotate-right"},
    kSeparator,
    {23, "PID Loop", "PID", "mnuConfigureControl", 2, 17, "emblem-synchronizing"},
    {18, "FST Editor", "FST", "mnuConfigureControl", 1, 40, "utilities-terminal"},
    kSeparator,
    {1, "About", "?", nullptr, 0, 0, "help-about"},
    {19, "Help", "H", nullptr, 0, 0, "help-browser"},
};

}  // namespace

void mdiVantrel::buildToolbar() {
  toolbar_ = std::make_unique<ui::Toolbar>(QStringLiteral("Toolbar"), this);
  addToolBar(toolbar_->qtoolbar());
  for (const ButtonDef& d : kButtons) {
    ui::ToolbarButton& b = toolbar_->addButton(d.picture, QString::fromLatin1(d.toolTip),
                                               programicons::icon(QString::fromLatin1(d.icon)),
                                               QString::fromLatin1(d.label));
    if (d.tagMenu) {
      const ui::MenuItem* item = menu(QString::fromLatin1(d.tagMenu)).findItem(d.tagIndex);
      b.setTag(item ? item->Tag() : QString());
    }
  }
  for (int i = 1; i <= static_cast<int>(std::size(kButtons)); ++i)
    if (kButtons[i - 1].picture != 0) registry_.addCommand(cmd::toolbarButton(i), [this, i] { runToolbarButton(i); });
  toolbar_->Buttons(3).setEnabled(false);
  toolbar_->ButtonClick = [this](int Index) { Toolbar_ButtonClick(Index); };
}

void mdiVantrel::buildStatusBar() { statusBar(); }

std::shared_ptr<ui::StatusBar> mdiVantrel::programStatusBar() {
  if (programStatusBar_) return programStatusBar_;
  auto qtBar = std::make_shared<ui::QtStatusBar>(statusBar(), 4);
  const double t = twipsPerPixel();
  // Panel 1 is never used: it stays out of sight, keeping the others at their numbers.
  qtBar->setPanelText(1, QStringLiteral("      Cancel      "));
  qtBar->setPanelLayout(1, false, 0, true);
  qtBar->setPanelLayout(2, true, static_cast<int>(1440 / t), false);
  qtBar->setPanelLayout(3, true, static_cast<int>(1250 / t), true);
  qtBar->setPanelLayout(4, true, static_cast<int>(900 / t), true);
  qtBar->showTimeOfDay(4);
  programStatusBar_ = qtBar;
  return programStatusBar_;
}

void mdiVantrel::StatusBar_PanelClick(int) {}

std::optional<CommandId> mdiVantrel::toolbarCommand(int index) const {
  if (index < 1 || index > static_cast<int>(std::size(kButtons)) || kButtons[index - 1].picture == 0)
    return std::nullopt;
  return cmd::toolbarButton(index);
}

void mdiVantrel::runToolbarButton(int Index) {
  const ui::ToolbarButton& button = toolbar_->Buttons(Index);
  const ButtonDef& d = kButtons[Index - 1];
  switch (Index) {
    case 1: mnuFile_Click(1); break;
    case 2: {
      const QString f = SelectFileToOpen(QStringLiteral("Open"), QString());
      ui::setScreenMousePointer(ui::MousePointer::Hourglass);
      app::doEvents();
      ShowSelectedFile(f, QString());
      break;
    }
    case 3: SaveFile(); break;
    case 11: ConnectToKiv(-1, 0, 0); break;
    case 12:
      if (button.ToolTipText() == QLatin1String("Disconnect"))
        closeOnlineTreeWindow();
      else
        ConnectToSelectedKiv();
      break;
    case 14:
    case 15: {
      WindowOpenRequest request;
      request.view = gViews().ActiveView();
      request.member = QStringLiteral("ViewDisplayFromKiv");
      request.args = {Index - 14};
      registry_.openWindow(win::frmOldStyleDisplay, request);
      break;
    }
    case 34: (new frmAbout)->Show(true); break;
    case 35: mnuHelp_Click(1); break;
    default:
      if (d.screenFunction > 0) ShowTheForm(static_cast<qint16>(d.screenFunction), 1, 0, false);
      break;
  }
}

void mdiVantrel::Toolbar_ButtonClick(int Index) {
  if (mToolbarBusy) return;
  mToolbarBusy = true;
  // The window may close while a command runs; the last step needs it.
  QPointer<mdiVantrel> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  try {
    const ui::ToolbarButton& button = toolbar_->Buttons(Index);
    app::session().setMenuTag(button.Tag());
    registry_.runCommand(cmd::toolbarButton(Index));
  } catch (const rt::Error& e) {
    // A failure that reaches the click is reported; the toolbar is never left busy.
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":Toolbar_ButtonClick Error "), e),
               ui::Buttons::OK, ui::Icon::None);
  } catch (const std::exception& e) {
    ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(":Toolbar_ButtonClick Error "),
                                   rt::Error(51, QString::fromLocal8Bit(e.what()))),
               ui::Buttons::OK, ui::Icon::None);
  }
  ui::setScreenMousePointer(ui::MousePointer::Default);
  app::doEvents();
  if (self) mToolbarBusy = false;
}
