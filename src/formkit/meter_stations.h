// The stations as the flagship meter run forms see them: each station's tag,
// units (0 US, 1 metric with kPa, 2 metric with bar) and, on the Kiv960L,
// whether it allows maintenance mode, read for every station of the view in
// one request; and the move of a meter run's tree node under its new station
// after a saved change of station.
#pragma once

#include "dictionary/config_source.h"

#include <QString>
#include <memory>
#include <vector>

class ViewAccess;
namespace ui {
class ComboBox;
class TextBox;
}

namespace meterruns {

constexpr qint16 kStationPointType = 112;
constexpr qint16 kStationTag = 0;
constexpr qint16 kStationUnits = 4;
constexpr qint16 kStationZb = 60;
constexpr qint16 kStationMaintenance = 66;

class MeterStations {
 public:
  struct Fields {
    bool tags = true;
    bool maintenance = false;
  };
  MeterStations() = default;
  explicit MeterStations(Fields fields) : fields_(fields) {}

  // The request rows of `count` stations (from 1), station after station.
  ParameterList rows(qint16 count) const;
  // Takes `count` stations from rows made by rows(), starting at `at`.
  void take(const ParameterList& list, size_t at, qint16 count);
  void clear() { *this = MeterStations(fields_); }

  int count() const { return static_cast<int>(units_.size()); }
  bool has(int index) const { return index >= 0 && index < count(); }
  QString tag(int index) const { return has(index) ? tags_[static_cast<size_t>(index)] : QString(); }
  // A station outside the list reads as US units.
  qint16 units(int index) const { return has(index) ? units_[static_cast<size_t>(index)] : 0; }
  bool allowsMaintenance(int index) const { return has(index) && maintenance_[static_cast<size_t>(index)]; }

 private:
  size_t rowsPerStation() const { return 1 + (fields_.tags ? 1 : 0) + (fields_.maintenance ? 1 : 0); }

  Fields fields_;
  std::vector<QString> tags_;
  std::vector<qint16> units_;
  std::vector<bool> maintenance_;
};

// Reads every station `config` counts into `stations` (its fields as made)
// and fills `list` with their tags, each item's ItemData its station index
// from 0. A failed read is said ("Read Station List - FAILED.") and gives
// false. `count` takes the number of stations counted.
bool readStationList(ConfigSource& config, MeterStations& stations, ui::ComboBox& list, qint16& count);

// The opening of a meter run form of `meterPointType`: False when `config`
// (null: none) counts no such runs, said as "There are no <runs> on this
// device." (every box would read "#TLP#"), or when the station list cannot
// be read; otherwise `stations` made anew (with the maintenance field on a
// Kiv960L) and read with `list` as readStationList reads them, `count`
// taking the number of stations.
bool openMeterRuns(ConfigSource* config, qint16 meterPointType, const QString& runs, qint16 kivType,
                   MeterStations& stations, ui::ComboBox& list, qint16& count);

// The characters a meter run's tag may not hold (it names files of its history).
inline const QString kRefusedTagCharacters = QStringLiteral("\\/:*?\"<>|");
// What a meter run form says of a tag holding one of them at Apply or OK.
inline const QString kRefusedTagMessage =
    QStringLiteral("A meter tag may not hold any of the characters \\ / : * ? \" < > |.");

// Asks the tree of `view` to move the node of meter run `meter` (from 1) of
// `meterPointType` under station `station` (from 1). A view without a tree,
// or a tree that cannot move the node, leaves the tree as it is: the saved
// configuration stands.
void moveMeterNode(const std::shared_ptr<ViewAccess>& view, qint16 meterPointType, int meter, int station);

// A meter run's station across a save: the run and station a form showed
// after its last read, and the station chosen when a save began or the
// form left the point (each from 1; 0 none). A saved change of station
// moves the run's node in the tree.
class StationChange {
 public:
  // After a read: the run (the point list) and station (the station list) shown.
  void noteShown(const ui::ComboBox& runs, const ui::ComboBox& stations);
  void noteChosen(const ui::ComboBox& stations);
  int shownStation() const { return shown_; }
  int shownRun() const { return run_; }
  // After a save of the run of `meterPointType` in `view` that succeeded.
  void saved(const std::shared_ptr<ViewAccess>& view, qint16 meterPointType) const;

 private:
  int run_ = 0;
  int shown_ = 0;
  int chosen_ = 0;
};

}  // namespace meterruns
