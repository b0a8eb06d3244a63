// The stations of the flagship meter run forms and the tree move after a change of station.
#include "formkit/meter_stations.h"
#include "formkit/write_failure.h"

#include "dictionary/device_families.h"
#include "formkit/form_services.h"
#include "dictionary/parameter_values.h"
#include "runtime/convert.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "runtime/error.h"
#include "views/views.h"

namespace meterruns {

// Builds the read list station by station in the order tag, units, maintenance, leaving out fields
// not asked for. take() finds values by position alone, so both must keep this order and agree
// with rowsPerStation(). With all three fields, station 2 starts at row 3.
ParameterList MeterStations::rows(qint16 count) const {
  ParameterList list;
  list.reserve(static_cast<size_t>(std::max<qint16>(count, 0)) * rowsPerStation());
  for (qint16 s = 1; s <= count; ++s) {
    if (fields_.tags) list.push_back({{kStationPointType, s, kStationTag}, {}});
    list.push_back({{kStationPointType, s, kStationUnits}, {}});
    if (fields_.maintenance) list.push_back({{kStationPointType, s, kStationMaintenance}, {}});
  }
  return list;
}

// Fills the three vectors in step, one entry each per station, from the rows that start at `at`.
void MeterStations::take(const ParameterList& list, size_t at, qint16 count) {
  clear();
  const size_t per = rowsPerStation();
  // A value not read counts 0 (US units, no maintenance).
  const auto number = [](const ParameterValue& value) {
    try {
      return leadingNumberOf(value);
    } catch (const rt::Error&) {
      return 0.0;
    }
  };
  for (qint16 s = 0; s < count; ++s) {
    size_t row = at + static_cast<size_t>(s) * per;
    // A list that ends early drops the stations it does not fully cover.
    if (row + per > list.size()) break;
    if (fields_.tags) {
      const ParameterValue& tag = list[row++].value;
      tags_.push_back(tag.toText(nullptr, true).trimmed());
    } else {
      // An empty tag keeps the tags aligned with the units.
      tags_.push_back(QString());
    }
    units_.push_back(static_cast<qint16>(number(list[row++].value)));
    // The flag is tested first because without the field `row` already points past this station,
    // for the last one possibly past the list.
    maintenance_.push_back(fields_.maintenance && number(list[row].value) != 0.0);
  }
}

// On a failed read the stations and the list box stay as they were, while count already holds the
// number of stations.
bool readStationList(ConfigSource& config, MeterStations& stations, ui::ComboBox& list, qint16& count) {
  count = std::max<qint16>(config.NumPoints(kStationPointType, true), 0);
  ParameterList rows = stations.rows(count);
  // A failed read is said before the form closes: the form cannot caption its values.
  if (count > 0 && FormFuncs::tellReadFailure(config.ReadValues(rows)) != 0) {
    ui::msgBox(QStringLiteral("Read Station List - FAILED."), ui::Buttons::OK);
    return false;
  }
  stations.take(rows, 0, count);
  list.Clear();
  for (int i = 0; i < stations.count(); ++i) {
    list.AddItem(stations.tag(i), i);
    // Each item carries its station's place, counted from 0.
    list.setItemData(list.NewIndex(), i);
  }
  return true;
}

bool openMeterRuns(ConfigSource* config, qint16 meterPointType, const QString& runs, qint16 kivType,
                   MeterStations& stations, ui::ComboBox& list, qint16& count) {
  count = 0;
  if (!config || config->NumPoints(meterPointType, true) <= 0) {
    ui::msgBox(QStringLiteral("There are no ") + runs + QStringLiteral(" on this device."), ui::Buttons::OK,
               ui::Icon::Information);
    return false;
  }
  // The fields must be chosen before the read, since they decide which rows are asked for.
  stations = MeterStations({.tags = true, .maintenance = devfamily::isKiv960L(kivType)});
  return readStationList(*config, stations, list, count);
}

// Meter and station count from 1; a 0, from a list with nothing selected, moves nothing. A view
// that is no clsView or has no tree is passed over.
void moveMeterNode(const std::shared_ptr<ViewAccess>& access, qint16 meterPointType, int meter, int station) {
  if (meter <= 0 || station <= 0) return;
  const std::shared_ptr<clsView> view = std::dynamic_pointer_cast<clsView>(access);
  if (!view || !view->ConfigTree()) return;
  try {
    view->ConfigTree()->MoveMeterNode(static_cast<qint16>(meter), static_cast<qint16>(station), meterPointType);
  } catch (const rt::Error&) {
  }
}

// Adding 1 turns list positions into point numbers, and an index of -1 into 0.
void StationChange::noteShown(const ui::ComboBox& runs, const ui::ComboBox& stations) {
  run_ = runs.ListIndex() + 1;
  shown_ = stations.ListIndex() + 1;
}

void StationChange::noteChosen(const ui::ComboBox& stations) { chosen_ = stations.ListIndex() + 1; }

// If run 3 was shown at station 1 and station 2 was chosen, node 3 moves to 2. The shown station
// is not updated here, so noteShown must follow before the next comparison.
void StationChange::saved(const std::shared_ptr<ViewAccess>& view, qint16 meterPointType) const {
  if (chosen_ != shown_) moveMeterNode(view, meterPointType, run_, chosen_);
}

}  // namespace meterruns
