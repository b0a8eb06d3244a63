// What the download configuration window and its run share: the device's
// view, the open configuration file, the device type and version, the
// family shown, the outcome flags and the long operation (running, Cancel,
// progress). Seen only by the window's own sources.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

#include "app/long_operation.h"
#include "transfer/download_items.h"

class clsConfigFile_960;
class clsView;
class FstTextSource;

struct DownloadState {
  std::shared_ptr<clsView> view;
  std::shared_ptr<clsConfigFile_960> file;
  qint16 kivType = 0;
  QString version;   // the device's protocol version
  QString fileName;  // the configuration file's path
  download::Family family = download::Family::Marlix520;
  bool ready = false;  // the family is set up: its items' changes run their rules
  bool firmwareUpdate = false;
  bool upgrading233 = false;
  bool cancelled = false;
  bool downloadFailed = false;
  bool downloadCompleted = false;
  // Running (busy), the Cancel button (cancel) and the progress of a run.
  app::LongOperation op;
  std::shared_ptr<FstTextSource> fstEditor;
  QColor statusColour;
  int highlighted = -1;

  // Points of a point type on the window's own device (never the active view's).
  qint16 deviceCount(qint16 pointType, bool convert) const;
  // True unless the item's writes need a download step the program does not have yet.
  bool offers(int index, const QString& tag) const;
  // The highest index of the family's own items.
  int lastFamilyIndex() const;
};

// What a run lends the steps that write a point by rules of their own.
struct DownloadRunHooks {
  // The continue warning after a refused write of (point type, point), or
  // one not sent for a value of the file its parameter cannot hold (true):
  // true to go on.
  std::function<bool(qint16, int, bool)> goOnAfterRefusal;
  // A point written whole: it counts and the device was written.
  std::function<void()> counted;
  // A point that failed without the warning: the run goes on and ends failed.
  std::function<void(qint16, int)> passedOver;
};
