// Status line and connection indicator.
#include "link/status_line.h"
#include "link/cls_comm.h"
#include "link/link_services.h"
#include "ui/status_bar.h"

namespace KivReadWriteSupport {

void UpdateStatusBar(const QString& text) {
  ui::StatusBar& bar = ui::statusBar();
  // Every exchange clears the line: the bar is painted again only when
  // what it shows changes.
  const bool changed = bar.panelText(kStatusPanel) != text;
  bar.setPanelText(kStatusPanel, text);
  if (changed) bar.refresh();
  const QString upper = text.toUpper();
  if (upper.contains(QLatin1String("OPCODE ")) && upper.contains(QLatin1String("ERROR ")))
    gComm().UpdateCommDebug(kDebugText, {}, 0, text);
}

namespace {

// The badge is drawn again only when the state it shows changes.
void showIndicator(int picture) {
  ui::StatusBar& bar = ui::statusBar();
  if (bar.panelPicture(kIndicatorPanel) != picture) bar.setPanelPicture(kIndicatorPanel, picture);
}

}  // namespace

void ShowOnLine() { showIndicator(ui::kPictureOnLine); }
void ShowOffLine() { showIndicator(ui::kPictureOffLine); }

}  // namespace KivReadWriteSupport
