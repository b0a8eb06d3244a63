// One device's data collection: the meters, stations and history segments
// its tree is built from, the device header and history pointers read when
// the window opens, and the collection sequence (CollectKivData) that fills
// an EFM file: header, history configuration, configuration passes, newer
// alarms and events, and the periodic and daily history of the chosen points.
//
// The sequence writes a temporary copy (the template for a new file, the
// existing file for an append) and puts it in place only once it completed:
// a failed or cancelled run leaves the target as it was. Everything reaches
// the device through the session's own view.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/long_operation.h"
#include "collect/efm_file.h"
#include "collect/history_520.h"
#include "collect/history_960.h"
#include "collect/meter_selection.h"
#include "collect/outcome_colours.h"
#include "device/kiv_header.h"

class clsView;
class ConfigSource;
class ConfigDataStore;
namespace db {
class Connection;
class WholeFile;
}

namespace collect {

// What the user chose for a run.
struct CollectChoice {
  bool append = false;
  bool collectUserData = true;
  std::optional<HistoryRange> range;  // none: all archived data
  std::set<QString> checkedKeys;      // the checked nodes of the meter tree
};

// The point types of the two configuration passes of a device type
// (before the view's user data point types are added to the first).
struct ConfigPasses {
  std::vector<qint16> first;   // mode 0: points the file does not hold yet
  std::vector<qint16> second;  // mode 1: every point, refreshed
};
ConfigPasses configPassesOf(qint16 kivType, bool linearMeterSetup);

// The default name of a new file: folder, the station name made a file name,
// "_A", address, "G", group, "_", the date as yyyy-mm-dd and ".efm".
QString defaultEfmFileName(const QString& folder, const QString& stationName, qint16 address, qint16 group,
                           const QDate& today);

class CollectSession {
 public:
  explicit CollectSession(std::shared_ptr<clsView> view);

  const std::shared_ptr<clsView>& view() const { return view_; }
  bool flagship() const;

  // --- opening ---------------------------------------------------------------
  // The device's meters and stations; false (a reported failure or no meter).
  bool GetMeterData();
  // The device header into kivHeader.
  bool GetKivHeader();
  // The history segments and their log pointers (flagship, mid and single-box series).
  bool GetHistoryPointers();
  // The tree of the gas collection.
  MeterTree BuildMeterTree();

  // --- the run ------------------------------------------------------------------
  // The sequence; true only when the collection completed and the file is in place.
  bool CollectKivData(const QString& file, const CollectChoice& choice);

  MeterData meters;
  History960 history;
  // The mid and single-box series' reader, on the same segment, point and pointer records.
  History520 history520;
  KivReadWriteSupport::KivHeaderRecord kivHeader;
  qint32 kivHeaderId = 0;
  // Busy, Cancel, one progress step per unit of work (the header, the
  // configuration passes, each log, each segment's periodic and daily history).
  app::LongOperation op;
  // The status line: a text and its back colour (invalid: the button face);
  // `onDot` adds "." after each block of history entries read.
  std::function<void(const QString&, const QColor&)> onStatus;
  std::function<void()> onDot;

 private:
  bool run(const QString& file, const CollectChoice& choice);
  // The run's steps; each false stops the run (a step that asks or warns
  // has shown why, the others' failure the run reports).
  // A new file from the template, or the file appended to checked against the device.
  bool startTarget(db::WholeFile& work, const CollectChoice& choice, std::optional<efm::StoredConfiguration>& stored);
  // History more than 35 days old goes, when the person agrees.
  bool removeOldHistory(db::WholeFile& work);
  bool saveHeaders(db::WholeFile& work, const QString& target, const efm::TlpTextOf& tlpTextOf,
                   qint32& historyHeaderId);
  bool saveMeterConfiguration(db::WholeFile& work, ConfigSource& config, const ConfigDataStore& data,
                              const MeterSelection& selection, const CollectChoice& choice);
  bool saveAlarms(db::WholeFile& work, const ConfigDataStore& data);
  bool saveHistory(db::WholeFile& work, qint32 historyHeaderId, qint16 historyType, const MeterSelection& selection,
                   const CollectChoice& choice);
  bool saveConfig(db::Connection& cn, const std::vector<qint16>& pointTypes, int mode, const MeterSelection& selection,
                  bool collectUserData);
  bool readHistoryConfiguration(const MeterSelection& selection);
  bool getHistoryFromKiv(db::Connection& cn, qint32 historyHeaderId, qint16 historyType,
                         const MeterSelection& selection, const CollectChoice& choice);
  bool readEvents(const QString& path, const QString& target, db::Connection& cn);
  void status(const QString& text, const QColor& colour = QColor());
  bool cancelled(bool& result);

  std::shared_ptr<clsView> view_;
};

}  // namespace collect
