#include "forms/modules/acio_form_rules.h"

#include "dictionary/device_families.h"
#include "dictionary/form_funcs_values.h"

namespace acio {

namespace {

constexpr devfamily::FlagshipFeature kFailureAction{"2.10", devfamily::kFromFirst, devfamily::kFromFirst};
constexpr int kMomParameter = 25;
constexpr int kTogParameter = 27;
constexpr int kTdoParameter = 28;

// A raw value as the number it starts with (a text without one reads 0).
double numberOf(const QString& raw) { return FormFuncs::StringToDouble(raw); }

}  // namespace

QString channelModeText(const QString& raw) {
  const double v = numberOf(raw);
  if (v == 0) return QStringLiteral("INPUT");
  if (v == 1) return QStringLiteral("OUTPUT");
  return raw.trimmed();
}

QString powerInText(const QString& raw) {
  const double v = numberOf(raw);
  if (v == 0) return QStringLiteral("AC Power Off");
  if (v == 1) return QStringLiteral("AC Power Detected");
  return raw.trimmed();
}

RelayStatus relayStatus(const QString& raw) {
  const double v = numberOf(raw);
  if (v == 0) return {QStringLiteral("Normal"), false};
  if (v == 1) return {QStringLiteral("Over-Current Fault"), true};
  return {QStringLiteral("Relay Failure"), true};
}

bool showsOutputPages(const QString& rawMode) { return numberOf(rawMode) == 1; }

int pageFor(bool outputPages, int chosen) {
  if (outputPages) {
    switch (chosen) {
      case kDiGeneral: return kDoGeneral;
      case kDiAdvanced: return kDoAdvanced;
      case kDiAlarms: return kDoAlarms;
      default: return chosen;
    }
  }
  switch (chosen) {
    case kDoGeneral: return kDiGeneral;
    case kDoAdvanced: return kDiAdvanced;
    case kTdoParameters: return kDiGeneral;
    case kDoAlarms: return kDiAlarms;
    default: return chosen;
  }
}

int codeOf(const Flags& f) { return f.tdo + 2 * f.tog + 4 * f.mom; }

OutputType outputTypeOf(int code) {
  return code >= 0 && code <= 4 ? static_cast<OutputType>(code) : OutputType::Latched;
}

Flags flagsOf(OutputType type) {
  switch (type) {
    case OutputType::Tdo: return {0, 0, 1};
    case OutputType::Toggle: return {0, 1, 0};
    case OutputType::TdoToggle: return {0, 1, 1};
    case OutputType::Momentary: return {1, 0, 0};
    case OutputType::Latched: break;
  }
  return {};
}

bool timeOnEditable(OutputType type) { return type == OutputType::Toggle || type == OutputType::Momentary; }

std::vector<int> staleFlagParameters(const Flags& was, const Flags& now) {
  const int oldCode = codeOf(was);
  const int newCode = codeOf(now);
  if (newCode == oldCode || newCode < 1) return {};
  if (newCode <= 3) return was.mom == 1 ? std::vector<int>{kMomParameter} : std::vector<int>{};
  if (newCode != 4) return {};
  std::vector<int> rows;
  if (was.tdo == 1) rows.push_back(kTdoParameter);
  if (was.tog == 1) rows.push_back(kTogParameter);
  return rows;
}

bool showsFailureAction(qint16 kivType, const QString& protocolVersion) {
  return devfamily::hasFeature(kFailureAction, kivType, protocolVersion);
}

}  // namespace acio
