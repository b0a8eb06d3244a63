// The small series' warm start, history point count, user point types and
// module slot reads.
#include "device/kiv_support_230.h"
#include "device/restart_outcome.h"

#include "dictionary/config_source.h"
#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/view_access.h"
#include "app/clock.h"
#include "link/cls_comm.h"
#include "link/status_line.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/version_text.h"

namespace {

constexpr qint16 kDevicePointType = 13;
constexpr qint16 kWarmStartParameter = 16;
constexpr qint16 kInstalledType = 0;
constexpr qint16 kActualType = 1;
constexpr qint16 kConfiguration = 11;
constexpr qint32 kFirstWaitMs = 3000;
constexpr qint32 kRetryMs = 1000;
constexpr qint64 kAnswerWithinMs = 10000;

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

ConfigSource& configOf(ViewAccess& view) {
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(91, QStringLiteral("The view has no device or file."));
  return *config;
}

// Parameter `parameter` of every slot point, as value texts; false when the read failed.
bool readSlots(ViewAccess& view, qint16 parameter, std::vector<QString>& values) {
  ConfigSource& config = configOf(view);
  // The slots of the view the values are read from, not of whichever view is active.
  const int n = config.NumPoints(pointtype::kModule, true);
  if (n <= 0) return false;
  TLP_List list;
  for (int i = 0; i < n; ++i) list.push_back({pointtype::kModule, static_cast<qint16>(i + 1), parameter, {}});
  if (config.GetParameterValues(list) != 0) return false;
  values.clear();
  for (const TLP_Row& row : list) values.push_back(row.Value);
  return true;
}

template <typename T, typename Convert>
std::vector<T> slotValues(ViewAccess& view, qint16 parameter, const char* place, rt::Failure* failure, Convert convert) {
  try {
    std::vector<QString> texts;
    if (!readSlots(view, parameter, texts)) return {};
    std::vector<T> out;
    for (const QString& t : texts) out.push_back(convert(t));
    return out;
  } catch (const rt::Error& e) {
    if (!failure) return {};
    // A slot value that is no number of its type is the device's reply's fault.
    if (e.number() == rt::kOverflow || e.number() == rt::kTypeMismatch)
      *failure = rt::Failure{rt::FailureKind::BadReply, e.number(),
                             QStringLiteral("The device's module slots could not be read: a value of parameter %1 is "
                                            "not a number of its type.")
                                 .arg(parameter)};
    else
      *failure = rt::Failure{rt::FailureKind::Program, e.number(), rt::errorReportText(QString::fromLatin1(place), e)};
    return {};
  }
}

}  // namespace

namespace KivSupport_230 {

RestartOutcome WarmStartOutcome_230(ViewAccess& view) {
  if (view.ViewType() != kViewOnline) return {};
  ConfigSource& config = configOf(view);
  TLP_List list{{kDevicePointType, 1, kWarmStartParameter, QStringLiteral("1")}};
  // The device may restart before it answers the write: only a write it
  // refused fails here, a missing reply is judged by the poll below.
  const qint16 written = config.SetParameterValues(list);
  status(QStringLiteral("Performing Warm Start..."));
  if (written == kExchangeErrorReply || written == kExchangeBusy) {
    status(QStringLiteral("Warm Start FAILED."));
    return written == kExchangeBusy ? restart::notSent(written) : restart::refused(written);
  }
  FormFuncs::Delay(kFirstWaitMs);
  const qint64 t0 = app::msecs();
  qint16 result = config.GetParameterValues(list);
  while (result != 0) {
    if (app::msecs() - t0 >= kAnswerWithinMs) {
      status(QStringLiteral("Warm Start FAILED."));
      return restart::silent(result, static_cast<int>((kFirstWaitMs + kAnswerWithinMs) / 1000));
    }
    FormFuncs::Delay(kRetryMs);
    result = config.GetParameterValues(list);
    status(QStringLiteral("Performing Warm Start..."));
  }
  status(QStringLiteral("Warm Start COMPLETED."));
  return {};
}

bool WarmStart_230(ViewAccess& view) { return WarmStartOutcome_230(view).ok(); }

int NumHistoryPoints(const QString& protocolVersion) {
  return devfamily::atLeast(protocolVersion, devfamily::version::kHistoryPoints237) ? 50 : 25;
}

bool IsUserPointType_230(qint16 pointType) {
  return (pointType >= 22 && pointType <= 39) || (pointType >= 60 && pointType <= 77) ||
         (pointType >= 178 && pointType <= 189);
}

std::vector<qint16> GetInstalledModules_230(ViewAccess& view, rt::Failure* failure) {
  return slotValues<qint16>(view, kInstalledType, "GetInstalledModules_230 Error ", failure,
                            [](const QString& t) { return rt::cInt(t); });
}

std::vector<qint16> GetActualModules_230(ViewAccess& view, rt::Failure* failure) {
  return slotValues<qint16>(view, kActualType, "GetActualModules_230 Error ", failure,
                            [](const QString& t) { return rt::cInt(t); });
}

std::vector<qint32> GetModuleConfiguration_230(ViewAccess& view, rt::Failure* failure) {
  return slotValues<qint32>(view, kConfiguration, "GetModuleConfiguration_230 Error ", failure,
                            [](const QString& t) {
                              // An unsigned 32-bit value keeps its bit pattern.
                              double v = rt::val(t);
                              if (v > 2147483647.0 && v <= 4294967295.0) v -= 4294967296.0;
                              return rt::cLng(v);
                            });
}

bool GetModuleInfo_230(ViewAccess& view, const ModuleInfoRequest& request, std::vector<std::vector<QString>>& result,
                       rt::Failure* failure) {
  try {
    const std::size_t p = request.PointNumbers.size();
    const std::size_t d = request.Parameters.size();
    if (p == 0 || d == 0) {  // nothing to read
      result.assign(p, std::vector<QString>(d));
      return true;
    }
    TLP_List list;
    for (int point : request.PointNumbers) {
      for (int parameter : request.Parameters) {
        const int number = point + 1;
        if (number < 1 || number > 32767 || parameter < 0 || parameter > 32767) throw rt::Error(rt::kOverflow);
        list.push_back({request.PointType, static_cast<qint16>(number), static_cast<qint16>(parameter), {}});
      }
    }
    if (configOf(view).GetParameterValues(list) != 0) return false;
    std::vector<std::vector<QString>> table(p, std::vector<QString>(d));
    for (std::size_t i = 0; i < p; ++i)
      for (std::size_t j = 0; j < d; ++j) table[i][j] = list[i * d + j].Value;
    result = std::move(table);
    return true;
  } catch (const rt::Error& e) {
    // A point or parameter number beyond the request's fields, or a view
    // without its device: the caller's fault.
    if (failure)
      *failure = rt::Failure{rt::FailureKind::Program, e.number(),
                             rt::errorReportText(QStringLiteral("GetModuleInfo_230 Error "), e)};
    return false;
  }
}

}  // namespace KivSupport_230
