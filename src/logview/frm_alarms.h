// The alarm log window: the alarm log of the connected device, read into a
// sortable grid newest first and saved as an alarm file (".alm"), or an alarm
// file saved earlier; either one previewed, printed and exported.
#pragma once

#include "logview/log_view_window.h"

class frmAlarms : public LogViewWindow {
 public:
  frmAlarms();

  // Reads the alarm log of the device of mParentView. False when the device
  // header or the log could not be read.
  bool DisplayAlarmsFromKiv();
  // Loads the alarm file. False (the window neither set up nor shown) for a
  // path that names no file, and when the file cannot be read.
  bool DisplayAlarmsFromFile(const QString& sFile);

  // The buttons: "&Update" (hidden), "&Save", "&Print Preview", "&Close".
  enum Button { kUpdate = 0, kSave = 1, kPrintPreview = 2, kClose = 3 };

  // The log's capacity on a device: the reported alarm log size on the
  // flagship series, 240 on the others.
  static int capacity(qint16 kivType, int reportedAlarms);

  const std::vector<KivReadWriteSupport::KivAlarmRecord>& alarms() const { return mAlarms; }

 private:
  bool ReadAlarmsFromKiv();
  bool ReadAlarmsFromFile(const QString& sFile);
  void save();
  void printPreview();

  std::vector<KivReadWriteSupport::KivAlarmRecord> mAlarms;
};
