// What the device object asks of the view that holds its metadata beyond
// what every view offers: a reconnect to a device that has turned from a
// Kiv960 into a Kiv960L (or back) changes the view's device type. The online
// view implements this next to ViewAccess.
#pragma once

#include <QtGlobal>

class KivTypeWritableView {
 public:
  virtual ~KivTypeWritableView() = default;
  virtual void setKivType(qint16 kivType) = 0;
};
