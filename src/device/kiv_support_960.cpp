// The flagship family's warm start, HART module survey, application checks
// and code tables.
#include "device/kiv_support_960.h"
#include "device/module_types.h"
#include "device/restart_outcome.h"

#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "app/clock.h"
#include "link/status_line.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "dictionary/device_families.h"
#include "runtime/version_text.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/feature_support.h"
#include "dictionary/point_type_numbers.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qint16 kWarmStartParameter = 26;
constexpr qint16 kApplicationVersion = 1;
constexpr qint16 kApplicationRunState = 6;
constexpr int kRunning = 2;
constexpr int kChannelsPerModule = 4;
constexpr int kIoPositions = 240;

// The device restarts within this time; after it, it must answer again
// within kAnswerWithinMs for the warm start to count as completed.
constexpr qint32 kRestartWaitMs = 10000;
constexpr qint64 kAnswerWithinMs = 10000;
constexpr qint32 kRetryMs = 1000;

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

bool hartFirmwareIdentifies(qint16 kivType, const QString& version) {
  if (devfamily::isKiv960(kivType)) return devfamily::atLeast(version, devfamily::version::kHartIdentifies960);
  if (devfamily::isPv4400(kivType)) return devfamily::atLeast(version, devfamily::version::kHartIdentifiesPv4400);
  return devfamily::isKiv960L(kivType);
}

ConfigSource& activeConfig() {
  ViewAccess* view = activeView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) throw rt::Error(91, QStringLiteral("There is no active view."));
  return *config;
}

// The first application point (from 1) whose trimmed name is `appName`
// (exact comparison); 0 when none, -1 when the names could not be read.
int findApplication(ConfigSource& config, const QString& appName, bool ownCount) {
  const int n = ownCount ? config.NumPoints(pointtype::kUserProgram, true)
                         : FormFuncs::GetNumPoints(pointtype::kUserProgram, true);
  if (n <= 0) return 0;
  ParameterList list;
  for (int i = 1; i <= n; ++i) list.push_back({{pointtype::kUserProgram, static_cast<qint16>(i), 0}, {}});
  if (config.ReadValues(list) != 0) return -1;
  for (int i = 0; i < n; ++i) {
    if (config.ValueText(list[static_cast<std::size_t>(i)]).trimmed() == appName) return i + 1;
  }
  return 0;
}

// One parameter of the named application's point in `on` (none: the active
// view); none when no point runs that application or the read fails. Without
// a view to read, rt::Error 91 goes to the caller's own handler.
std::optional<QString> applicationParameter(ConfigSource* on, const QString& appName, qint16 parameter) {
  ConfigSource& config = on ? *on : activeConfig();
  const int point = findApplication(config, appName, on != nullptr);
  if (point <= 0) return std::nullopt;
  ParameterList list = parameterList({{pointtype::kUserProgram, static_cast<qint16>(point), parameter}});
  if (config.ReadValues(list) != 0) return std::nullopt;
  return config.ValueText(list[0]);
}

}  // namespace

namespace KivSupport_960 {

RestartOutcome WarmStartOutcome_960(ViewAccess& view) {
  if (view.ViewType() != kViewOnline) return {};
  ConfigSource* config = view.Config();
  if (!config) throw rt::Error(91, QStringLiteral("The view has no device."));
  const ParameterKey warmStart{pointtype::kDevice960, 1, kWarmStartParameter};
  const qint16 written = config->WriteValues({{warmStart, ParameterValue::text(QStringLiteral("1"))}});
  status(QStringLiteral("Performing Warm Start..."));
  if (written != 0) {
    status(QStringLiteral("Warm Start FAILED."));
    return restart::refused(written);
  }
  FormFuncs::Delay(kRestartWaitMs);
  // Completed only once the restarted device answers again.
  ParameterList probe = parameterList({warmStart});
  qint16 result = config->ReadValues(probe);
  const qint64 began = app::msecs();
  while (result != 0 && app::msecs() - began < kAnswerWithinMs) {
    FormFuncs::Delay(kRetryMs);
    status(QStringLiteral("Performing Warm Start..."));
    result = config->ReadValues(probe);
  }
  if (result != 0) {
    status(QStringLiteral("Warm Start FAILED."));
    return restart::silent(result, static_cast<int>((kRestartWaitMs + kAnswerWithinMs) / 1000));
  }
  status(QStringLiteral("Warm Start COMPLETED."));
  return {};
}

bool WarmStart_960(ViewAccess& view) { return WarmStartOutcome_960(view).ok(); }

bool IsUserPointType_960(qint16 pointType) {
  return (pointType >= 60 && pointType <= 77) || (pointType >= 196 && pointType <= 255);
}

qint16 GetHistorySegmentPointType(qint16 segment) {
  if (segment >= 0 && segment <= 10) return static_cast<qint16>(125 + segment);
  if (segment == 11) return 142;
  if (segment == 12) return 143;
  return 0;
}

rt::Outcome GetHartModuleInfo_960(ConfigSource& config, std::vector<qint16>& moduleFlags,
                                  std::vector<qint16>& channelMap) {
  try {
    const std::shared_ptr<ConfigDataStore> data = config.ConfigData();
    if (!data) throw rt::Error(91, QStringLiteral("The device has no metadata."));
    const qint16 kivType = data->KivType;
    const QString version = data->KivProtocolVersion;
    const int n = config.NumPoints(pointtype::kHart);
    const int e = config.NumPoints(pointtype::kHartSmart);
    const int perModule = FormFuncs::GetPointsPerModule(data.get());
    if (n < 1) return 0;

    const int modules = n / kChannelsPerModule;
    moduleFlags.assign(static_cast<std::size_t>(modules), 0);
    channelMap.assign(static_cast<std::size_t>(n) + 1, 0);
    if (e <= 0) return 0;
    if (e == n) {
      std::fill(moduleFlags.begin(), moduleFlags.end(), 1);
      for (int i = 1; i <= n; ++i) channelMap[static_cast<std::size_t>(i)] = static_cast<qint16>(i);
      return 0;
    }
    if (!hartFirmwareIdentifies(kivType, version)) return 0;

    // The modules that hold HART channels, in the order of the I/O positions:
    // a module's four channels take the position found and the next four.
    std::vector<int> recorded;
    const ConfigReplyCache& positions = supported(data->as<ConfigReplyCache>());
    for (int position = 0; position < kIoPositions;) {
      if (positions.PointTypePosition(position) == pointtype::kHart) {
        recorded.push_back(position / perModule);
        position += 5;
      } else {
        ++position;
      }
    }
    if (recorded.empty()) return 0;

    // The module type of each: point type 139 holds one point per module
    // slot, slot m being logical point m + 1.
    ParameterList list;
    for (int m : recorded) list.push_back({{pointtype::kSlotModule960, static_cast<qint16>(m + 1), 0}, {}});
    // A survey that read nothing is no survey.
    if (rt::Outcome read = config.ReadValues(list); !read.ok()) return read;

    int c = 0;
    for (std::size_t w = 0; w < recorded.size(); ++w) {
      if (rt::cInt(leadingNumberOf(list[w].value)) != moduletype::kHartInterface) continue;
      // More smart modules than flags or channels (a table out of step with
      // the counts) name no channel outside the two tables.
      if (w >= moduleFlags.size() || c + kChannelsPerModule > n) continue;
      moduleFlags[w] = 1;
      for (int k = 1; k <= kChannelsPerModule; ++k)
        channelMap[static_cast<std::size_t>(c + k)] = static_cast<qint16>(int(w) * kChannelsPerModule + k);
      c += kChannelsPerModule;
    }
    return 0;
  } catch (const rt::Error& err) {
    return {-1, rt::Failure{rt::FailureKind::Program, err.number(),
                            rt::errorReportText(QStringLiteral("GetHartModuleInfo_960 Error "), err)}};
  }
}

int GetDataTypeLength(int code) {
  switch (code) {
    case 1: case 2: case 17: return 1;
    case 3: case 4: return 2;
    case 9: case 18: return 3;
    case 5: case 6: case 7: case 20: return 4;
    case 10: case 19: return 7;
    case 8: return 8;
    case 11: return 10;
    case 12: return 12;
    case 13: return 20;
    case 14: return 30;
    case 15: return 40;
    default: return -1;
  }
}

bool CheckAppversion(const QString& appName, const QString& requiredVersion) {
  const std::optional<QString> version = applicationParameter(nullptr, appName, kApplicationVersion);
  return version && rt::versionAtLeast(version->trimmed(), requiredVersion);
}

bool CheckAppversion(ConfigSource& config, const QString& appName, const QString& requiredVersion) {
  const std::optional<QString> version = applicationParameter(&config, appName, kApplicationVersion);
  return version && rt::versionAtLeast(version->trimmed(), requiredVersion);
}

bool CheckAppRunningStatus(const QString& appName) {
  const std::optional<QString> state =
      applicationParameter(nullptr, appName, kApplicationRunState);
  return state && rt::val(*state) == kRunning;
}

bool CheckAppRunningStatus(ConfigSource& config, const QString& appName) {
  const std::optional<QString> state =
      applicationParameter(&config, appName, kApplicationRunState);
  return state && rt::val(*state) == kRunning;
}

}  // namespace KivSupport_960
