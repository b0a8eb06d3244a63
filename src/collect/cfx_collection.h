// The liquid variant's CFX collection: per checked liquid meter (point type
// 204) the device is asked to generate the meter's CFX file over a range,
// the generation is followed through its status parameter (with the
// window's Cancel asking the device to abort), and the file is copied from
// the device's "/flash/data" folder into a PC file the user names, then
// deleted on the device.
//
// The run talks to the device only through its own view; what it shows and
// asks goes through the window's hooks, so that the collection window keeps
// its controls and the run its rules.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dictionary/parameter_value.h"

class clsView;
namespace rt {
class Error;
}

namespace CfxCollectionStatus {
// The text of a generation status code (-1: no status read).
QString CfxStatusText(qint32 code);
}  // namespace CfxCollectionStatus

namespace collect {

// Parameters of point type 204 the run uses.
inline constexpr qint16 kLiquidMeterPointType = 204;
inline constexpr qint16 kCfxCommand = 246;
inline constexpr qint16 kCfxStatus = 247;
inline constexpr qint16 kCfxRangeStart = 248;
inline constexpr qint16 kCfxRangeEnd = 249;
// The status a device shows after an abort.
inline constexpr qint32 kCfxAborted = 247;
// How long a generation and an abort may take before the run gives the
// device up as lost: a generation of a year of history takes minutes.
inline constexpr qint64 kCfxGenerationLimitMs = 15 * 60 * 1000;
inline constexpr qint64 kCfxAbortLimitMs = 60 * 1000;

// "Meter-0" n ".cfx": the device's name of meter n's file, in "/flash/data".
QString cfxDeviceFileName(int meter);

// A node of the liquid meter list: key "mtr" i, text " Liquid Meter " i + 1, " - " tag.
struct LiquidMeterNode {
  QString key;
  QString text;
};
// The liquid meters of the view's device (none when it has none).
std::vector<LiquidMeterNode> liquidMeterNodes(clsView& view);

// What the run needs of its window.
struct CfxHost {
  std::function<void(const QString&)> setStatus;  // the status label
  std::function<QString()> status;
  std::function<bool()> cancelRequested;
  std::function<void()> clearCancel;
  std::function<void(bool)> enableCancel;
  std::function<void(int)> selectMeter;      // by position, from 1
  std::function<bool()> stillOpen;           // false once the window is gone
  // The save dialog of the file kind ("CFXFILE") with a proposed name; "" when cancelled.
  std::function<QString(const QString& kind, const QString& proposed)> chooseFile;
};

class CfxCollection {
 public:
  CfxCollection(std::shared_ptr<clsView> view, CfxHost host);

  // The range of the files; none: all archived data (01/01/2000 to now).
  std::optional<std::pair<QDateTime, QDateTime>> range;
  // Set by a window opened read-only (or for a user without write access):
  // every write is refused.
  bool readOnly = false;

  // The whole run over the meters given by position (from 1); the outcome
  // of the last step for the last meter.
  bool CollectCfxFiles(const std::vector<qint16>& meters);
  // Requests and follows the generation of meter n; true when the device reported success.
  bool GenerateCfxFile(qint16& meter);
  // Asks the device to abort and waits for the abort code.
  bool CancelCfxGeneration(qint16& meter);
  // Copies meter n's file whole into `target` and deletes it on the device:
  // true when all four steps did. An existing PC file stays until the copy
  // is whole; a failed step leaves no partial file.
  bool copyCfxFile(qint16 meter, const QString& target);

 private:
  bool read(qint16 meter, qint16 parameter, qint32& value);
  bool write(std::vector<std::pair<qint16, ParameterValue>> values, qint16 meter);
  bool writesAllowed();
  void lostCommunications();
  void reportError(const char* procedure, const rt::Error& e);

  std::shared_ptr<clsView> view_;
  CfxHost host_;
};

}  // namespace collect
