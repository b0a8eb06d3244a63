// The lock and unlock request of the Kiv960L's weights-and-measures configuration.
#include "device/configuration_lock_requests.h"

#include "device/device_exchange.h"
#include "dictionary/feature_support.h"
#include "dictionary/view_access.h"
#include "device/wm_lock_guard.h"
#include "link/link_services.h"

#include <QRandomGenerator>

namespace wmlock {

qint16 sendLockRequest(ViewAccess& view, quint8 minutes, quint8 clockValue, int action) {
  QByteArray data;
  data.append(char(1));
  data += guardBytes(minutes, clockValue, action);
  // Four bytes that make no two requests alike, each 0 to 254.
  for (int i = 0; i < 4; ++i) data.append(static_cast<char>(QRandomGenerator::global()->bounded(255)));
  const SecretExchange secret;
  return exchange(supported(view.Config()->as<DeviceRequests>()), opcode::kConfigurationLock, data).result();
}

}  // namespace wmlock
