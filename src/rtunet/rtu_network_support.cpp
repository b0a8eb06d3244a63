// The radio power conversion and the commissioned-device list of the RTU network.
#include "rtunet/rtu_network_support.h"
#include "rtunet/frm_rtu_network.h"

#include <cmath>

#include "dictionary/config_source.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

// The access point's list of network devices and an entry's commissioned state.
constexpr qint16 kDeviceListPointType = 173;
constexpr qint16 kCommissionedParameter = 14;

}  // namespace

namespace RtuNetworkSupport {

QString DbmToMilliwatts(qint16 iDbm) {
  // The difference is a 16-bit number, as the device's power is.
  const int difference = int(iDbm) - 30;
  if (difference < -32768) throw rt::Error(rt::kOverflow);
  const double milliwatts = std::pow(10.0, difference / 10.0) * 1000.0;
  if (milliwatts > 500.0) return QStringLiteral("500");
  return QString::number(static_cast<qint64>(std::round(milliwatts)));
}

QList<qint16> GetCommissionedDevices(clsView& view) {
  QList<qint16> commissioned;
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(rt::kObjectNotSet);
  const qint16 n = config->NumPoints(kDeviceListPointType);
  if (n < 1) return commissioned;
  ParameterList list;
  for (qint16 i = 0; i < n; ++i) list.push_back({{kDeviceListPointType, static_cast<qint16>(i + 1), kCommissionedParameter}, {}});
  if (config->ReadValues(list) != 0) {
    ui::msgBox(QStringLiteral("Read Commissioned Device List - FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return commissioned;
  }
  for (qint16 i = 0; i < n; ++i) {
    const ParameterValue& flag = list[static_cast<size_t>(i)].value;
    bool ok = false;
    const qint64* whole = flag.as<qint64>();
    const double v = whole ? static_cast<double>(*whole) : flag.fileRowText().trimmed().toDouble(&ok);
    if ((whole || ok) && std::llround(v) == 1) commissioned.push_back(i);
  }
  return commissioned;
}

}  // namespace RtuNetworkSupport

void registerRtuNetworkWindows(WindowRegistry& registry) {
  // The network's window: its screen function's route, the tree's radio
  // module slot and the main window's popup menus reach it.
  registerRtuNetworkForm(registry);
}
