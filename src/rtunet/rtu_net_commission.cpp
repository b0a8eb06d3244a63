// The Commission tab's list logic.
#include "rtunet/rtu_net_commission.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

#include "db/catalog.h"
#include "db/connection.h"
#include "dictionary/tlp_text.h"
#include "rtunet/rtu_net_parameters.h"
#include "rtunet/rtu_network_state.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "views/config_file_tables.h"
#include "dictionary/view_access.h"

namespace rtunet {

namespace {

constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kYellow = 0x0000FFFF;
constexpr quint32 kCyan = 0x00FFFF00;
constexpr qint32 kListHeader = 1;

quint32 colourOf(CellMark mark, quint32 fallback) {
  switch (mark) {
    case CellMark::Cyan: return kCyan;
    case CellMark::Red: return kRed;
    case CellMark::Yellow: return kYellow;
    case CellMark::Default: break;
  }
  return fallback;
}

// The parameters of the commissioned list that hold numbers (all but the tag and PassThru).
bool numericParameter(int parameter) { return parameter >= 1 && parameter <= 17 && parameter != 16; }

}  // namespace

std::optional<double> numericValueOf(const ParameterValue& value) {
  if (const qint64* w = value.as<qint64>()) return static_cast<double>(*w);
  if (const float* f = value.as<float>()) return std::isfinite(*f) ? std::optional<double>(*f) : std::nullopt;
  if (const double* d = value.as<double>()) return std::isfinite(*d) ? std::optional<double>(*d) : std::nullopt;
  if (const QString* t = value.as<QString>()) return numberOfText(t->trimmed());
  return std::nullopt;
}

ComListStatuses takeComListEntry(const ParameterList& point, RtuNetDeviceRecord& r) {
  const auto number = [&point](int p) -> double {
    for (const ParameterEntry& e : point)
      if (e.key.Parameter == p) return leadingNumberOf(e.value);
    return 0;
  };
  // A status that is no number is no code either.
  const auto status = [&point](int p) -> double {
    for (const ParameterEntry& e : point)
      if (e.key.Parameter == p) return numericValueOf(e.value).value_or(std::nan(""));
    return std::nan("");
  };
  for (const ParameterEntry& e : point)
    if (e.key.Parameter == 0) r.Tag = e.value.toText(nullptr).trimmed();
  r.DeviceId = number(1);
  r.NetworkId = static_cast<qint16>(number(2));
  r.KivGroup = static_cast<qint16>(number(3));
  r.KivAddress = static_cast<qint16>(number(4));
  r.KivType = static_cast<qint16>(number(5)) == 4 ? qint16(10) : static_cast<qint16>(number(5));
  const ComListStatuses statuses{status(7), status(8)};
  r.DevStatus = statusCode(statuses.device);
  r.CommStatus = statusCode(statuses.comm);
  r.Battery = static_cast<float>(number(9));
  r.Signal = static_cast<qint16>(number(10));
  r.Noise = static_cast<qint16>(number(11));
  r.GoodPackets = static_cast<qint16>(number(12));
  r.Commissioned = static_cast<qint16>(number(14));
  r.PassThru = number(16) != 0;
  r.MsgCount = number(17);
  return statuses;
}

std::vector<qint16> heardEntries(const std::vector<ParameterValue>& states) {
  std::vector<qint16> heard;
  for (size_t i = 0; i < states.size(); ++i) {
    const std::optional<double> s = numericValueOf(states[i]);
    if (s && *s == 1) heard.push_back(static_cast<qint16>(i));
  }
  return heard;
}

CommissionPlan planCommission(const std::vector<qint16>& selectedEntries, std::vector<bool> taken, int currentRow) {
  CommissionPlan plan;
  const int rows = static_cast<int>(taken.size()) - 1;
  // Row 1 is the access point itself: never free.
  if (rows >= 1) taken[1] = true;
  bool first = true;
  for (qint16 entry : selectedEntries) {
    int row = 0;
    if (first && currentRow >= 2 && currentRow <= rows && !taken[static_cast<size_t>(currentRow)]) row = currentRow;
    for (int r = 2; row == 0 && r <= rows; ++r)
      if (!taken[static_cast<size_t>(r)]) row = r;
    first = false;
    if (row == 0) {
      plan.full = true;
      break;
    }
    taken[static_cast<size_t>(row)] = true;
    plan.choices.push_back({static_cast<qint16>(entry + 1), static_cast<qint16>(row - 1)});
  }
  return plan;
}

QString decommissionQuestion(qint16 device, const QString& tag) {
  return QStringLiteral("All imports and exports defined for this device will be deleted.\r\n"
                        "Are you sure you want to decommission Device ") +
         QString::number(device) + QStringLiteral(", ") + tag + QStringLiteral("?");
}

quint32 comCellColour(int row, int column, const QString& text, const RtuNetDeviceRecord& device) {
  const quint32 rowDefault = row == 1 ? ui::kColorButtonFace : ui::kColorWindow;
  switch (column) {
    case 1:
      // The access point's own row keeps its shade: it always has its radio;
      // an empty row is no designed device.
      return row == 1 || text.isEmpty() ? rowDefault : colourOf(comCellMark(1, device, false), rowDefault);
    case 4:
    case 5:
    case 6: return colourOf(comCellMark(column, device, text.isEmpty()), rowDefault);
    case 7: return text == QLatin1String("Comm Fail") ? kRed : rowDefault;
    case 8: return text.contains(QLatin1String("NoUpdate")) ? kYellow : rowDefault;
    default: return rowDefault;
  }
}

bool isHighlighted(quint32 colour) { return colour == ui::kColorHighlight; }

ParameterList passThruWrites(const RtuNetDesign& design, const std::function<QString(int row)>& cell, int rows,
                             ValueType type) {
  ParameterList writes;
  for (int r = 2; r < rows && r < static_cast<int>(design.mDevices.size()); ++r) {
    const RtuNetDeviceRecord& d = design.mDevices[static_cast<size_t>(r)];
    if (d.Commissioned != 1) continue;
    const qint64 v = cell(r) == QLatin1String("Disabled") ? 0 : 1;
    if (v == (d.PassThru ? 1 : 0)) continue;
    ParameterEntry& e = writes.emplace_back();
    e.key = {kComListType, static_cast<qint16>(r), 16};
    e.value = ParameterValue::fromText(nullptr, type, QString::number(v));
  }
  return writes;
}

void AddTimeStampField(db::Connection& cn) {
  if (!db::tableExists(cn, QStringLiteral("tRtuNetInf"))) return;
  // The column test ignores the letter case, as the name's comparison does.
  if (db::columnExists(cn, QStringLiteral("tRtuNetInf"), QStringLiteral("TimeStamp"))) return;
  // REAL, the double a strict table also takes.
  db::addColumn(cn, QStringLiteral("tRtuNetInf"), QStringLiteral("TimeStamp"), QStringLiteral("REAL"));
}

QStringList ComListFromNcf(db::Connection& cn, RtuNetDesign& design, bool online) {
  QStringList problems;
  ConfigFileTables tables(cn);
  std::vector<ConfigFileTables::HeaderValue> rows = tables.valuesUnder(kListHeader, kComListType);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.pointNumber != b.pointNumber ? a.pointNumber < b.pointNumber : a.parameter < b.parameter;
  });
  const auto rowName = [](const ConfigFileTables::HeaderValue& v) {
    return QStringLiteral("device %1, parameter %2").arg(v.pointNumber).arg(v.parameter);
  };
  QString tag;
  int tagOf = -1;
  int beyond = -1;
  for (const ConfigFileTables::HeaderValue& v : rows) {
    if (v.parameter < 0 || v.parameter > 17) continue;
    if (online && v.pointNumber == 1) continue;
    const QVariant value = v.value.toVariant();
    const QString text = v.value.isNull() ? QString() : v.value.toString();
    if (online) {
      const bool keep = v.parameter == 0 || v.parameter == 1 || v.parameter == 5 || v.parameter == 6 || v.parameter == 14;
      if (!keep) continue;
    }
    if (v.pointNumber < 1 || v.pointNumber > design.deviceCount()) {
      // One line for the device, not one for each of its parameters.
      if (beyond != v.pointNumber)
        problems << QStringLiteral("The network file's row of device %1 lies beyond the %2 entries of the list; it is left out.")
                        .arg(v.pointNumber)
                        .arg(design.deviceCount());
      beyond = v.pointNumber;
      continue;
    }
    const qint16 d = static_cast<qint16>(v.pointNumber);
    if (numericParameter(v.parameter) && !numberOfText(text.trimmed())) {
      problems << QStringLiteral("The network file's value \"%1\" of %2 is no number; it is left out.").arg(text, rowName(v));
      continue;
    }
    if (online && v.parameter == 0) {
      tag = text;
      tagOf = d;
      continue;
    }
    if (online && v.parameter == 1) {
      if (*numberOfText(text.trimmed()) != -1) continue;
      RtuNetDeviceRecord& r = design.mDevices[static_cast<size_t>(d)];
      if (r.DeviceId > 0) continue;  // the radio already read keeps its tag and ID
      StoreParameter(design, kComListType, d, 1, tagOf == d ? tag : QString());
      StoreParameter(design, kComListType, d, 2, -1.0);
      continue;
    }
    // A value its field cannot take is named with the others, never a box of its own.
    try {
      PutParameter(design, kComListType, d, static_cast<qint16>(v.parameter + 1), value);
    } catch (const rt::Error& e) {
      problems << QStringLiteral("The network file's value \"%1\" of %2 does not fit its field (%3); it is left out.")
                      .arg(text, rowName(v), e.description());
    }
  }
  return problems;
}

PointParameterNameRecord PointTypeParameterName(ViewAccess& view, qint16 pointType, qint16 parameter) {
  PointParameterNameRecord r = DbSupport::PointTypeParameterName(view, pointType, parameter);
  // A dictionary parameter without an abbreviation is named by its number;
  // a user program's parameter keeps what its definition gives.
  if (parameter >= 0 && r.ParameterAbbrev.isEmpty() && !r.ParameterName.isEmpty() &&
      !FormFuncs::IsUserDefinedPointType(view.KivType(), pointType))
    r.ParameterAbbrev = QStringLiteral("P") + QString::number(parameter);
  return r;
}

}  // namespace rtunet
