#include "forms/modules/apm_form_rules.h"

#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"

namespace apm {

namespace {

// The Kiv960 has these only on its series 1 from "3.10"; the PV4400 from "2.20".
constexpr devfamily::FlagshipFeature kLevelAGate{"3.10", "2.20", devfamily::kFromFirst};
constexpr devfamily::FlagshipFeature kMarkerGate{"3.10", "2.20", "1.00"};
constexpr devfamily::FlagshipFeature kExtraBitsGate{"3.10", "2.20", devfamily::kFromFirst};
// The EU data does not depend on the series.
constexpr devfamily::FlagshipFeature kEuDataGate{"3.50", "2.40", "1.30"};
// The detector filter time leaves its 0 to 1500 ms range to the dictionary
// from the Kiv960's "3.70"; every firmware of the others lies below it.
constexpr devfamily::FlagshipFeature kOpenMaxTime{"3.70", devfamily::kNever, devfamily::kNever};

double numberOf(const QString& raw) { return FormFuncs::StringToDouble(raw); }

bool numeric(const QString& text) {
  bool ok = false;
  text.trimmed().toDouble(&ok);
  return ok;
}

QString rangeMessage(const QString& low, const QString& high) {
  return QStringLiteral("Value must be between ") + low + QStringLiteral(" and ") + high;
}

}  // namespace

Gates gatesOf(qint16 kivType, qint16 series, const QString& version) {
  const bool seriesGate = !devfamily::isKiv960(kivType) || series == 1;
  const bool flagship =
      devfamily::isKiv960(kivType) || devfamily::isPv4400(kivType) || devfamily::isKiv960L(kivType);
  Gates g;
  g.levelA = flagship ? seriesGate && devfamily::hasFeature(kLevelAGate, kivType, version) : series == 1;
  g.markerPulse = seriesGate && devfamily::hasFeature(kMarkerGate, kivType, version);
  g.extraBits = seriesGate && devfamily::hasFeature(kExtraBitsGate, kivType, version);
  g.euData = devfamily::hasFeature(kEuDataGate, kivType, version);
  return g;
}

bool pi4IsOutput(const QString& raw) { return numberOf(raw) != 0; }

QString pi4ConfigurationText(const QString& raw) {
  return pi4IsOutput(raw) ? QStringLiteral("PULSE OUTPUT") : QStringLiteral("PULSE INPUT");
}

QString flowDirectionText(const QString& raw) {
  return numberOf(raw) == 0 ? QStringLiteral("FORWARD") : QStringLiteral("REVERSE");
}

QString detectorSwitchText(const QString& raw) {
  return numberOf(raw) == 0 ? QStringLiteral("CONTACT OPEN") : QStringLiteral("CONTACT CLOSED");
}

QString detectorStateText(const QString& raw) {
  const double v = numberOf(raw);
  if (v == 0) return QStringLiteral("Reset Received, Waiting for 1st Detector");
  if (v == 1) return QStringLiteral("1st Detector Tripped, Counting Pulses");
  if (v == 2) return QStringLiteral("2nd Detector Tripped, Pulse Counts Complete");
  if (v == 3) return QStringLiteral("Invalid Data");
  return QStringLiteral("Undefined State");
}

QString interpolatedCountText(const QString& raw) {
  const float single = static_cast<float>(numberOf(raw));
  return QString::number(static_cast<double>(single), 'f', 3);
}

std::optional<Refusal> checkPoScanPeriod(const QString& text) {
  if (!numeric(text)) return Refusal{};
  const double v = text.trimmed().toDouble();
  if (v == 0 || (v >= 0.5 && v <= 43200)) return std::nullopt;
  return Refusal{rangeMessage(QStringLiteral("0.5"), QStringLiteral("43200"))};
}

std::optional<Refusal> checkMaxTime(const QString& text, qint16 kivType, const QString& version) {
  if (devfamily::hasFeature(kOpenMaxTime, kivType, version) || !numeric(text)) return std::nullopt;
  const double v = text.trimmed().toDouble();
  if (v >= 0 && v <= 1500) return std::nullopt;
  return Refusal{rangeMessage(QStringLiteral("0"), QStringLiteral("1500"))};
}

std::optional<Refusal> checkBufferWarning(const QString& warning, const QString& maximum) {
  if (!numeric(warning) || !numeric(maximum)) return Refusal{};
  if (warning.trimmed().toDouble() < maximum.trimmed().toDouble()) return std::nullopt;
  return Refusal{QStringLiteral("Buffer Warning Set Point must be less than Maximum Buffered Pulses.")};
}

Pair1Layout pair1Layout(int level, bool seriesOne) {
  Pair1Layout l;
  l.totals = level == kLevelA || level == kLevelB || level == kLevelC;
  l.markerFrame = level == kMarker;
  l.flowFrame = level == kLevelB;
  l.badPulseFrame = level == kLevelA || level == kLevelB;
  l.badPulseRows = seriesOne && level != kLevelB;
  l.inhibitRows = seriesOne;
  return l;
}

Pair2Layout pair2Layout(int level, bool pi4Output) {
  Pair2Layout l;
  l.totals = !pi4Output && (level == kLevelA || level == kLevelB || level == kLevelC);
  l.markerFrame = level == kMarker;
  l.flowFrame = level == kLevelB;
  return l;
}

}  // namespace apm
