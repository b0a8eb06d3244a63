// The routing of the RTU network window's reads and writes by device number.
#include "rtunet/rtu_net_routing.h"

#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"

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

bool mayAsk(const RtuNetRoute& route, qint16 device) { return !route.mayAsk || route.mayAsk(device); }

void answered(const RtuNetRoute& route, qint16 device, bool ok) {
  if (route.answered) route.answered(device, ok);
}

}  // namespace

std::optional<ParameterList> RtuGetPointData(const RtuNetRoute& route, const ::RtuNetAccessRecord& access,
                                             qint16 pointType, qint16 logicalPoint, const QString& status) {
  if (access.DeviceNumber == 1) return FormFuncs::tellReadFailure(configOf(route.parentView).ReadPoint(pointType, logicalPoint, false));
  if (!route.online) return FormFuncs::tellReadFailure(configOf(access.DeviceView).ReadPoint(pointType, logicalPoint, false));
  const int point = access.IoPointNumber ? access.IoPointNumber(pointType, logicalPoint) : logicalPoint - 1;
  if (!mayAsk(route, access.DeviceNumber)) return std::nullopt;
  lockCheck(route);
  rt::Result<std::vector<ParameterValue>> values =
      rtunetaccess::Net_GetPointData(access, pointType, static_cast<qint16>(point), status);
  answered(route, access.DeviceNumber, values.has_value());
  FormFuncs::tellFailure(values.failure());
  if (!values) return std::nullopt;
  ParameterList list;
  list.reserve(values->size());
  for (std::size_t i = 0; i < values->size(); ++i)
    list.push_back({{pointType, logicalPoint, static_cast<qint16>(i)}, std::move((*values)[i])});
  return list;
}

qint16 RtuGetParameterValues(const RtuNetRoute& route, const ::RtuNetAccessRecord& access, ParameterList& list,
                             const QString& status) {
  if (access.DeviceNumber == 1) return FormFuncs::tellReadFailure(configOf(route.parentView).ReadValues(list));
  if (!route.online) return FormFuncs::tellReadFailure(configOf(access.DeviceView).ReadValues(list));
  if (!mayAsk(route, access.DeviceNumber)) return -1;
  lockCheck(route);
  const rt::Outcome r = rtunetaccess::Net_GetParameterValues(access, list, status);
  answered(route, access.DeviceNumber, r.ok());
  FormFuncs::tellFailure(r);
  return r;
}

qint16 RtuSetParameterValues(const RtuNetRoute& route, const ::RtuNetAccessRecord& access, const ParameterList& list) {
  if (access.DeviceNumber == 1) return FormFuncs::tellWriteFailure(configOf(route.parentView).WriteValues(list));
  // An offline design's other devices are their files: a write changes nothing.
  if (!route.online) return 0;
  if (!mayAsk(route, access.DeviceNumber)) return -1;
  lockCheck(route);
  const rt::Outcome r = rtunetaccess::Net_SetParameterValues(access, list);
  answered(route, access.DeviceNumber, r.ok());
  FormFuncs::tellFailure(r);
  return r;
}

}  // namespace rtunet
