// The PC's link following a baud rate change of its device port.
#include "forms/settings/pc_link_rate.h"

#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "link/link_dialogs.h"
#include "ui/interaction.h"

namespace settingsforms {

void followConnectedPortRate(qint32 oldRate, qint32 newRate) {
  gComm().BaudRate(newRate);
  commForm().setBaudRate(newRate);
  frmBaudRateChange::load().ShowTheForm(oldRate, newRate);
}

void reportRateRefused(qint32 oldRate) {
  ui::msgBox(QStringLiteral("The device did not take the new baud rate. The PC Comm Port stays at %1.").arg(oldRate),
             ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace settingsforms
