// The calibration notice before a sensor calibration.
#include "forms/calibration/calibration_notice.h"

#include "app/settings.h"

namespace calibrationnotice {

namespace {

// The person ticked "do not show again": the setting holds "True".
bool noticeHidden() {
  return app::getSetting(QStringLiteral("CalFormInfo"), QStringLiteral("ShowState")) == QLatin1String("True");
}

}  // namespace

bool showBeforeSensorCalibration(QWidget* parent) {
  (void)parent;
  if (noticeHidden()) return true;
  // The notice window is not built yet: there is nothing to show, and the
  // calibration goes on as it does once the person has read the notice.
  return true;
}

}  // namespace calibrationnotice
