// LogSizes: the sizes of a device's alarm, event, weights-and-measures and
// audit logs, as identification read them or a ".960" file records them.
// One class serves a device's metadata and a file's data holder alike.
#pragma once

#include <QtGlobal>

class LogSizes {
 public:
  virtual ~LogSizes() = default;
  virtual qint16 NumAlarms() const { return numAlarms_; }
  virtual void NumAlarms(qint16 n) { numAlarms_ = n; }
  virtual qint16 NumEvents() const { return numEvents_; }
  virtual void NumEvents(qint16 n) { numEvents_ = n; }
  virtual qint16 NumEvents_WM() const { return numEventsWm_; }
  virtual void NumEvents_WM(qint16 n) { numEventsWm_ = n; }
  virtual qint16 NumEvents_MC() const { return numEventsMc_; }
  virtual void NumEvents_MC(qint16 n) { numEventsMc_ = n; }

 private:
  qint16 numAlarms_ = 0, numEvents_ = 0, numEventsWm_ = 0, numEventsMc_ = 0;
};
