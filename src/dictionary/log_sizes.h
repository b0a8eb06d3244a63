// LogSizes: the sizes of a device's alarm, event, weights-and-measures and
// audit logs, as identification read them or a ".960" file records them.
// One plain struct serves a device's metadata and a file's data holder alike:
// each holds one as its part, found with as<LogSizes>().
#pragma once

#include <QtGlobal>

struct LogSizes {
  qint16 NumAlarms() const { return numAlarms_; }
  void NumAlarms(qint16 n) { numAlarms_ = n; }
  qint16 NumEvents() const { return numEvents_; }
  void NumEvents(qint16 n) { numEvents_ = n; }
  qint16 NumEvents_WM() const { return numEventsWm_; }
  void NumEvents_WM(qint16 n) { numEventsWm_ = n; }
  qint16 NumEvents_MC() const { return numEventsMc_; }
  void NumEvents_MC(qint16 n) { numEventsMc_ = n; }

 private:
  qint16 numAlarms_ = 0, numEvents_ = 0, numEventsWm_ = 0, numEventsMc_ = 0;
};
