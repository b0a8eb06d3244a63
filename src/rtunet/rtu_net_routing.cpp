// The routing of the RTU network window's reads and writes by device number.
#include "rtunet/rtu_net_routing.h"

#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"

namespace rtunet {

namespace {

ConfigSource& configOf(ViewAccess* view) {
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The network device has no view."));
  return *config;
}

void lockCheck(const RtuNetRoute& route) {
  if (route.passthruLockCheck) route.passthruLockCheck();
}

}  // namespace

std::optional<ParameterList> RtuGetPointData(const RtuNetRoute& route, const ::RtuNetAccessRecord& access,
                                             qint16 pointType, qint16 logicalPoint, const QString& status) {
  if (access.DeviceNumber == 1) return configOf(route.parentView).ReadPoint(pointType, logicalPoint, false);
  if (!route.online) return configOf(access.DeviceView).ReadPoint(pointType, logicalPoint, false);
  const int point = access.IoPointNumber ? access.IoPointNumber(pointType, logicalPoint) : logicalPoint - 1;
  lockCheck(route);
  std::optional<std::vector<ParameterValue>> values =
      rtunetaccess::Net_GetPointData(access, pointType, static_cast<qint16>(point), status);
  if (!values) return std::nullopt;
  ParameterList list;
  list.reserve(values->size());
  for (std::size_t i = 0; i < values->size(); ++i)
    list.push_back({{pointType, logicalPoint, static_cast<qint16>(i)}, std::move((*values)[i])});
  return list;
}

qint16 RtuGetParameterValues(const RtuNetRoute& route, const ::RtuNetAccessRecord& access, ParameterList& list,
                             const QString& status) {
  if (access.DeviceNumber == 1) return configOf(route.parentView).ReadValues(list);
  if (!route.online) return configOf(access.DeviceView).ReadValues(list);
  lockCheck(route);
  return rtunetaccess::Net_GetParameterValues(access, list, status);
}

qint16 RtuSetParameterValues(const RtuNetRoute& route, const ::RtuNetAccessRecord& access, const ParameterList& list) {
  if (access.DeviceNumber == 1) return configOf(route.parentView).WriteValues(list);
  // An offline design's other devices are their files: a write changes nothing.
  if (!route.online) return 0;
  lockCheck(route);
  return rtunetaccess::Net_SetParameterValues(access, list);
}

}  // namespace rtunet
