// Status line and connection indicator.
#include "link/status_line.h"
#include "link/cls_comm.h"
#include "link/link_services.h"
#include "ui/status_bar.h"

namespace KivReadWriteSupport {

void UpdateStatusBar(const QString& text) {
  ui::StatusBar& bar = ui::statusBar();
  bar.setPanelText(kStatusPanel, text);
  bar.refresh();
  const QString upper = text.toUpper();
  if (upper.contains(QLatin1String("OPCODE ")) && upper.contains(QLatin1String("ERROR ")))
    gComm().UpdateCommDebug(kDebugText, {}, 0, text);
}

void ShowOnLine() { ui::statusBar().setPanelPicture(kIndicatorPanel, ui::kPictureOnLine); }
void ShowOffLine() { ui::statusBar().setPanelPicture(kIndicatorPanel, ui::kPictureOffLine); }

}  // namespace KivReadWriteSupport
