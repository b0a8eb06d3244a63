// The older series' multivariable sensor gates and shared steps.
#include "forms/calibration/multi_variable_sensor_gates.h"
#include "formkit/write_failure.h"

#include "device/kiv_utility_requests.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "runtime/version_text.h"
#include "views/views.h"

namespace mvsgates {

namespace {

// Decides which optional fields the older series' sensor forms show, by comparing a device type
// and version texts with fixed thresholds, and reads the module versions that some of those
// answers need. The predicates keep no state and send nothing. readSensorModules() makes a single
// request for all the sensor modules it finds, and its lastVersion has the form showsSensorType()
// takes.
constexpr qint16 kSingleBox = 2;
constexpr qint16 kMarlix237 = 10;
constexpr qint16 kModulePointType = pointtype::kModule;
constexpr qint16 kModuleVersionParameter = 3;
constexpr qint16 kSensorModule = 26;

const QString kRtdBiasFrom = QStringLiteral("1.10");
const QString kPressureOffsetFrom = QStringLiteral("1.12");
const QString kSensorTypeProtocolFrom = QStringLiteral("1.61");
const QString kSensorTypeModuleFrom = QStringLiteral("1.14");
const QString kVariant2TrimFrom = QStringLiteral("2.00");

// The text from its first digit on; "" when it holds none.
QString fromFirstDigit(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].isDigit()) return text.mid(i);
  return {};
}

}  // namespace

bool showsRtdBias(qint16 kivType, const QString& version) {
  if (kivType == kMarlix237) return true;
  return kivType == kSingleBox && rt::versionAtLeast(version, kRtdBiasFrom);
}

bool showsPressureOffset(qint16 kivType, const QString& version) {
  if (kivType == kMarlix237) return true;
  return kivType == kSingleBox && rt::versionAtLeast(version, kPressureOffsetFrom);
}

// Both versions must reach their thresholds: protocol "1.61" with module "1.13" gives false.
bool showsSensorType(qint16 kivType, const QString& protocolVersion, const QString& lastModuleVersion) {
  return kivType == kMarlix237 && rt::versionAtLeast(protocolVersion, kSensorTypeProtocolFrom) &&
         rt::versionAtLeast(lastModuleVersion, kSensorTypeModuleFrom);
}

bool trimsSensorVariant2(const QString& moduleVersion) { return rt::versionAtLeast(moduleVersion, kVariant2TrimFrom); }

SensorModules readSensorModules(ViewAccess& view) {
  SensorModules found;
  ConfigSource* config = view.Config();
  if (!config || view.KivType() != kMarlix237) return found;
  // The module counts and types are the form's own view's.
  const int modules = config->NumPoints(kModulePointType, true);
  ParameterList rows;
  // ModuleType() takes the module counted from 0 while points count from 1, so a match at m = 0
  // asks for point 1.
  for (int m = 0; m < modules; ++m)
    if (KivReadWriteSupport::ModuleType(view, static_cast<qint16>(m)) == kSensorModule)
      rows.push_back({{kModulePointType, static_cast<qint16>(m + 1), kModuleVersionParameter}, {}});
  if (rows.empty()) return found;
  try {
    // A status other than 0 and an rt::Error end alike, before any version is recorded, so a
    // caller sees either no versions or one per requested module.
    if (FormFuncs::tellReadFailure(config->ReadValues(rows)) != 0) return found;
  } catch (const rt::Error&) {
    return found;
  }
  for (const ParameterEntry& row : rows) {
    // A text "V 1.20 " gives "1.20" in versions and "1.20 " in lastVersion. A text without a digit
    // still adds an empty entry, which keeps versions in step with the module order, and
    // lastVersion keeps the earlier module's text.
    const QString text = fromFirstDigit(config->ValueText(row));
    found.versions.push_back(text.trimmed());
    if (!text.isEmpty()) found.lastVersion = text;
  }
  return found;
}

void showTagInTree(const std::shared_ptr<ViewAccess>& access, qint16 pointType, qint16 point, const QString& tag) {
  const std::shared_ptr<clsView> view = std::dynamic_pointer_cast<clsView>(access);
  if (!view || !view->ConfigTree()) return;
  // An rt::Error from the tree update ends here, so the caller's own work goes on.
  try {
    view->ConfigTree()->UpdatePointTag({{{pointType, point, 0}, ParameterValue::text(tag)}});
  } catch (const rt::Error&) {
  }
}

}  // namespace mvsgates
