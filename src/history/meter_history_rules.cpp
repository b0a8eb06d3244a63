// The meter history wizard's rules: template choice, room, placement and the
// rows of a run.
#include "history/meter_history_rules.h"
#include "dictionary/point_type_numbers.h"

namespace meterhistory {

namespace {

constexpr int kSmallSeries = 10;
constexpr int kKiv960 = 6;
constexpr int kKiv960L = 15;
constexpr int kPointsPerGroup = 15;
constexpr qint16 kPulseInputPointType = 5;

bool flagship(int kivType) { return kivType == kKiv960 || kivType == kKiv960L; }

}  // namespace

Template templateFor(int kivType, const std::vector<MeterRecord>& meters, int index, int orificeCount,
                     const std::vector<qint16>& kFactorMeters) {
  if (index < 0 || index >= static_cast<int>(meters.size())) return Template::None;
  int kind = 0;
  if (flagship(kivType)) kind = index + 1 > orificeCount ? 1 : 0;
  else if (kivType == kSmallSeries) kind = meters[static_cast<size_t>(index)].Kind;
  else return Template::None;
  if (kind == 0) return Template::AGA3;
  if (meters[static_cast<size_t>(index)].Mass == 1) return Template::Mass;
  auto kFactor = [&](int entry) {
    return entry >= 0 && entry < static_cast<int>(kFactorMeters.size()) && kFactorMeters[static_cast<size_t>(entry)] != 0;
  };
  if (kivType == kKiv960) return kFactor(meters[static_cast<size_t>(index)].PointNumber - 1) ? Template::AGA7KFactor : Template::AGA7;
  if (kivType == kSmallSeries) return kFactor(index) ? Template::AGA7KFactor : Template::AGA7;
  return Template::AGA7;
}

QString templateTable(Template t, bool smallSeries) {
  QString name;
  switch (t) {
    case Template::AGA3: name = QStringLiteral("tHistoryDefAGA3"); break;
    case Template::AGA7: name = QStringLiteral("tHistoryDefAGA7"); break;
    case Template::AGA7KFactor: name = QStringLiteral("tHistoryDefAGA7_Kf"); break;
    case Template::Mass: name = QStringLiteral("tHistoryDefMass"); break;
    case Template::None: return {};
  }
  return name + (smallSeries ? QStringLiteral("_230") : QStringLiteral("_960"));
}

std::optional<QString> roomRefusal(int templateRows, int start, int gridRows) {
  const int available = gridRows - start;
  if (templateRows <= available) return std::nullopt;
  return QStringLiteral("Only ") + QString::number(available) + QStringLiteral(" of ") + QString::number(templateRows) +
         QStringLiteral(" contiguous points are available to create the required history.\r\n"
                        "Please select another starting point.");
}

Place placeOf(int kivType, int historyPoint) {
  if (kivType == kSmallSeries)
    return {static_cast<qint16>(historyPoint / kPointsPerGroup + 1),
            static_cast<qint16>(4 * (historyPoint % kPointsPerGroup) + 1)};
  return {static_cast<qint16>(historyPoint + 1), 2};
}

namespace {

const ValueType kTlpType = ValueType::ofCode(kDataTypeTLP, 3);

ParameterValue byteValue(qint16 number) { return ParameterValue(ValueType::ofCode(kDataTypeUINT8, 1), qint64{number}); }

}  // namespace

ParameterList runRows(int kivType, qint16 historyPointType, const std::vector<TemplateRow>& templateRows, int start,
                      int meterNumber, int station) {
  ParameterList list;
  int built = 0;
  const int n = static_cast<int>(templateRows.size());
  for (int id = 1; id <= n; ++id) {
    const TemplateRow* row = nullptr;
    for (const TemplateRow& r : templateRows)
      if (r.HistoryDefID == id) {
        row = &r;
        break;
      }
    if (!row) continue;
    const Place at = placeOf(kivType, start + built - 1);
    const int logical = row->PointType == kPulseInputPointType ? 0
                        : row->PointType == pointtype::kStation  ? station
                                                               : meterNumber - 1;
    const TLPRecord archivePoint{row->PointType, static_cast<qint16>(logical), row->Parameter};
    list.emplace_back(ParameterKey{historyPointType, at.point, at.firstParameter}, ParameterValue(kTlpType, archivePoint));
    list.emplace_back(ParameterKey{historyPointType, at.point, static_cast<qint16>(at.firstParameter + 1)},
                      byteValue(row->ArchiveType));
    list.emplace_back(ParameterKey{historyPointType, at.point, static_cast<qint16>(at.firstParameter + 2)},
                      byteValue(row->AvgRateType));
    ++built;
  }
  return list;
}

ParameterList undefineRows(int kivType, qint16 historyPointType, int historyPoint) {
  const Place at = placeOf(kivType, historyPoint - 1);
  ParameterList list;
  list.emplace_back(ParameterKey{historyPointType, at.point, at.firstParameter}, ParameterValue(kTlpType, TLPRecord{}));
  for (int k = 1; k < 3; ++k)
    list.emplace_back(ParameterKey{historyPointType, at.point, static_cast<qint16>(at.firstParameter + k)}, byteValue(0));
  return list;
}

QString meterText(const MeterRecord& m, int number, const QString& tag) {
  const QString kind = m.Kind == 0 ? QStringLiteral("Orifice") : m.Mass == 1 ? QStringLiteral("Mass") : QStringLiteral("Linear");
  return kind + QStringLiteral(" Meter ") + QString::number(number) + QStringLiteral(" - ") + tag;
}

}  // namespace meterhistory
