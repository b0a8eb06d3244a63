// The collection of a Lattor device's data (device type 12, the district
// regulator, or 13, the low-pressure point) into files named after one base
// name: the time-of-day profiles (".tod" and its ".csv" listing, district
// regulator only), the alarm log (".alm"), the event log (".evt"), the
// periodic history (".pdb") and the daily history (".day"). The steps run
// one after another with their status texts; Cancel is looked at between
// the steps and inside every device read.
//
// Every file is written whole under a temporary name beside it and takes
// the place of the file of its name only when its step succeeded: a failed
// or cancelled profile read leaves the profile files as they were, a
// cancelled log or history read keeps what was read. A data file is made
// from the template in one piece, header rows included.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collect/outcome_colours.h"
#include "device/history_records.h"
#include "device/kiv_header.h"
#include "runtime/failure.h"

class clsView;
namespace db {
class WholeFile;
}

namespace lattor {

// What the user ticked.
struct Choice {
  bool todProfiles = false;
  bool events = false;
  bool alarms = false;
  bool dailyHistory = false;
  bool periodicHistory = false;
};

enum class Outcome { Completed, Failed, Cancelled };

// The files a collection of `choice` writes for the base name, in the
// order the steps write them.
QStringList filesOf(const QString& base, const Choice& choice);

// Why one of `files` cannot be written, naming it (a folder of its name,
// a folder that takes no new file); empty when all can.
QString unwritableTarget(const QStringList& files);

// The base name of a chosen file: the text from the last point of its last
// component on dropped (".lattor" in a folder leaves the folder and its
// separator), a point in a folder's name kept.
QString baseNameOf(const QString& chosen);

// The history a walk read, newest first: per row its time stamp (seconds
// since 1970, 0 where the stamp was no valid date) and one value per
// configured point (none where the device sent no number).
struct HistoryRows {
  std::vector<quint32> stamps;
  std::vector<std::vector<std::optional<double>>> values;
};

// The value a history row stores for an entry of a point of `archiveType`:
// an FST time (64, 66) as the history files keep it, the whole number of its
// four parts; otherwise the single rounded to four decimals, at its seven
// significant digits, and none for a single that is no number.
std::optional<double> storedHistoryValue(const std::array<std::uint8_t, 4>& entry, int archiveType);

class LattorCollection {
 public:
  explicit LattorCollection(std::shared_ptr<clsView> view);

  // The status label: a text and its background (invalid: the button face).
  std::function<void(const QString& text, const QColor& colour)> onStatus;
  // The form's name, for the error reports.
  QString formName = QStringLiteral("frmCollectLattorData");

  // Runs the steps of `choice` into files of `base`.
  Outcome CollectLattorData(const QString& base, const Choice& choice);

  // Asks the running collection to stop at its next look.
  void cancel();
  bool cancelRequested() const { return cancel_; }

  // What the last collection read.
  KivReadWriteSupport::KivHeaderRecord header;
  HistorySegmentRecord segment;
  std::vector<HistoryPointRecord> points;

 private:
  enum class Step { Done, Failed, Cancelled };
  void status(const QString& text, const QColor& colour = QColor());
  Step ReadTODprofiles(const QString& todFile, const QString& csvFile);
  Step collectAlarms(const QString& file);
  Step collectEvents(const QString& file);
  // One log into a new file: `read` takes the device's records (the ones it
  // does not reach stay empty), `save` writes them to the file's working
  // path under the header given.
  Step collectLog(const QString& file, const std::function<rt::Result<int>()>& read,
                  const std::function<rt::Outcome(const QString& path, qint32 kivHeaderId, const QString& target)>& save);
  bool GetHistoryConfiguration_233();
  Step GetHistoryFromKiv_520(const QString& file, qint16 historyType);
  Step ReadPointHistory_520(qint16 historyType, HistoryRows& rows);
  void SaveHistory(const QString& file, qint32 kivHeaderId, qint16 historyType, const HistoryRows& rows);

  // Puts every file of the collection in place as one set: each earlier file
  // goes aside first, and any failure brings them all back. Throws the
  // failure, naming the file that could not be replaced.
  void landSet();

  std::shared_ptr<clsView> view_;
  bool cancel_ = false;
  // The finished files of the running collection, put in place together at its end.
  std::vector<std::shared_ptr<db::WholeFile>> pending_;
};

}  // namespace lattor
