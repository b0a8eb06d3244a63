// The I/O monitor's point type table.
#include "forms/settings/io_monitor_table.h"

#include "dictionary/db_support.h"
#include "dictionary/device_families.h"
#include "runtime/convert.h"
#include "runtime/error.h"

#include <cmath>

namespace iomonitor {

namespace {

std::vector<Row> own(qint16 t, std::initializer_list<int> parameters) {
  std::vector<Row> rows;
  for (int p : parameters) rows.push_back({t, static_cast<qint16>(p)});
  return rows;
}

// Rows written "t.p" for a related point type, then the grid's own.
std::vector<Row> related(qint16 other, std::initializer_list<int> ofOther, qint16 t, std::initializer_list<int> parameters) {
  std::vector<Row> rows = own(other, ofOther);
  const std::vector<Row> mine = own(t, parameters);
  rows.insert(rows.end(), mine.begin(), mine.end());
  return rows;
}

}  // namespace

std::vector<qint16> offeredPointTypes(qint16 kivType, qint16 appTypeId) {
  if (devfamily::isFlagship(kivType)) return {103, 109, 104, 101, 102, 105, 106, 107, 108, 140, 141, 112, 114, 116, 110};
  switch (kivType) {
    case 10: return {3, 4, 1, 2, 5, 40, 47, 48};
    case 12: return {3, 4, 1, 2, 5, 35, 36};
    case 13: return {3, 4, 1, 2, 5, 33};
    default: break;
  }
  if (appTypeId == 3) return {3, 4, 1, 2, 5, 40};
  if (devfamily::isMidSeries(kivType) || devfamily::isMarlix233(kivType)) return {3, 4, 1, 2, 5, 47, 48};
  return {3, 4, 1, 2, 5, 40, 10, 6};
}

std::optional<std::vector<Row>> rowsOf(qint16 t, qint16 kivType) {
  switch (t) {
    case 1: return own(t, {0, 2, 5, 21});
    case 2: return own(t, {0, 3, 6, 13});
    case 3: return own(t, {0, 1, 14});
    case 4: return own(t, {0, 1, 6});
    case 5:
      if (devfamily::isMarlix237(kivType)) return own(t, {0, 1, 13, 16, 17, 18, 19, 21});
      return own(t, {0, 1, 13, 16, 17, 18, 19});
    case 6: return own(t, {0, 1, 2, 14, 22, 23, 24, 26, 34, 35, 36});
    case 10: return own(t, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    case 33: return own(t, {0, 3, 2, 5});
    case 35: return own(t, {0, 1, 8, 7, 17, 20, 25});
    case 36: return own(t, {5, 7, 8});
    case 40: return own(t, {0, 8, 11, 9, 10});
    case 47:
      if (devfamily::isMarlix237(kivType))
        return related(46, {51, 52, 53}, t, {2, 3, 62, 0, 1, 61, 36, 46, 63, 37, 47, 64, 40, 50, 67, 4, 16});
      return related(46, {51, 52, 53}, t, {2, 3, 0, 1, 36, 46, 37, 47, 40, 50, 4, 16});
    case 48: return own(t, {0, 1, 2, 6, 13, 16, 23, 25});
    case 101: return own(t, {0, 3, 6, 15});
    case 102: return own(t, {0, 1, 9, 20, 24});
    case 103: return own(t, {0, 1, 21});
    case 104: return own(t, {0, 1, 16});
    case 105: return own(t, {0, 1, 4, 6, 10, 13, 24, 25, 27});
    case 106: return own(t, {0, 1, 22});
    case 107: return own(t, {0, 1, 9});
    case 108: return own(t, {0, 19, 20, 35, 50});
    case 109: return own(t, {0, 1, 12});
    case 110: return own(t, {0, 1, 36, 11, 9, 26, 24, 37});
    case 112: return own(t, {53, 54, 55, 57, 56, 58, 63, 64, 65});
    case 114:
      return related(113, {26, 28, 30}, t, {2, 3, 35, 0, 1, 34, 19, 29, 36, 20, 30, 37, 23, 33, 40});
    case 116:
      return related(115, {14, 16, 18}, t, {2, 3, 35, 0, 1, 34, 12, 22, 36, 13, 23, 37, 16, 26, 40});
    case 140: return own(t, {0, 2, 5, 19, 11, 23, 6, 22});
    case 141: return own(t, {62, 5, 6, 63, 8, 9, 64, 11, 12, 65, 14, 15, 47});
    default: return std::nullopt;
  }
}

qint16 headerTagType(qint16 t) {
  switch (t) {
    case 10: return 7;
    case 47: return 46;
    case 112: return 112;
    case 114: return 113;
    case 116: return 115;
    default: return -1;
  }
}

qint16 selectionTagType(qint16 t) {
  if (t == 10) return 7;
  if (t == 47) return 46;
  return t;
}

QString rowLabel(ViewAccess& view, const Row& row) {
  const Row pidMode[] = {{6, 1}, {48, 1}, {110, 1}};
  const Row activeLoop[] = {{6, 2}, {48, 2}, {110, 36}};
  for (const Row& r : pidMode)
    if (r == row) return QStringLiteral("PID Mode");
  for (const Row& r : activeLoop)
    if (r == row) return QStringLiteral("Active Loop");
  return DbSupport::PointTypeParameterName(view, row.pointType, row.parameter).ParameterName;
}

namespace {

// The texts of a PID loop's mode and active-loop values, by value from 0.
struct ModeTexts {
  qint16 pointType;
  qint16 parameter;
  std::initializer_list<const char*> texts;
};
const ModeTexts kModeTexts[] = {
    {6, 2, {"PID Disabled", "Primary", "Override"}},
    {48, 2, {"PID Disabled", "Primary", "Override"}},
    {110, 1, {"PID Disabled", "Manual", "Automatic", "Remote Setpoint"}},
    {110, 36, {"PID Disabled", "Primary", "Override"}},
};

}  // namespace

QString PidModeText(qint16 t, qint16 parameter, qint32 value) {
  // The older loops' mode is bit 0 of the value.
  if ((t == 6 || t == 48) && parameter == 1) return (value & 1) ? QStringLiteral("Automatic") : QStringLiteral("Manual");
  for (const ModeTexts& m : kModeTexts) {
    if (m.pointType != t || m.parameter != parameter) continue;
    if (value < 0 || value >= static_cast<qint32>(m.texts.size())) return {};
    return QString::fromLatin1(*(m.texts.begin() + value));
  }
  return {};
}

QString PidModeText(qint16 t, qint16 parameter, const QString& value) {
  double v = 0;
  try {
    v = rt::val(value);
  } catch (const rt::Error&) {
    v = 0;
  }
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return {};
  return PidModeText(t, parameter, static_cast<qint32>(std::nearbyint(v)));
}

}  // namespace iomonitor
