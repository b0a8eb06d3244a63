#include "device/radio_module_firmware.h"

#include "runtime/version_text.h"

namespace radiomodule {

namespace {

// A radio module firmware above this one needs a controller firmware of at least the gate's.
const char kModuleNewer[] = "1.00";
struct Gate {
  qint16 kivType;
  const char* from;
  const char* controller;
};
const Gate kGates[] = {{6, "3.70", "Kiv960 Firmware: "}, {15, "1.50", "Kiv960L Firmware: "}};

}  // namespace

QString moduleVersionOf(const QString& flashRevision) { return flashRevision.mid(5, 4); }

QString incompatibleControllerLabel(qint16 kivType, const QString& controllerVersion, const QString& moduleVersion) {
  for (const Gate& gate : kGates)
    if (gate.kivType == kivType && rt::compareVersionText(controllerVersion, QString::fromLatin1(gate.from)) < 0 &&
        rt::compareVersionText(moduleVersion, QString::fromLatin1(kModuleNewer)) > 0)
      return QString::fromLatin1(gate.controller);
  return {};
}

QString incompatibilityWarningHead() {
  return QStringLiteral(
      "Warning there is incompatible firmware between the controller and the module. Please take action to correct "
      "this incompatiblity by upgrading the controller or the module.");
}

}  // namespace radiomodule
