// The checks identification ends with: the warnings about firmware that is
// older than the program fully supports, and the device types it supports.
#include "device/identify_steps_p.h"
#include "device/kiv_identify.h"

#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/feature_support.h"
#include "runtime/line_break.h"
#include "runtime/version_text.h"

namespace kividentify {

namespace {

using rt::kCrLf;

}  // namespace

DeviceNotes firmwareWarnings(const ConfigDataStore& d) {
  DeviceNotes notes;
  const auto firmwareWarning = [&notes](const QString& text) { addNote(notes, text, QStringLiteral("WARNING")); };
  const QString fw = d.FirmwareVersion;
  auto below = [&fw](const char* threshold) { return !rt::versionAtLeast(fw, QString::fromLatin1(threshold)); };
  auto oldFirmware = [&fw, &firmwareWarning](const QString& device, const char* threshold) {
    firmwareWarning(QStringLiteral("Connected to ") + device + QStringLiteral(" with Firmware Version ") + fw +
                    QStringLiteral(".") + kCrLf + QStringLiteral("Versions prior to ") + QString::fromLatin1(threshold) +
                    QStringLiteral(" are not fully supported."));
  };
  auto kiv971 = [&fw, &firmwareWarning](const char* threshold, const char* modules) {
    firmwareWarning(QStringLiteral("Connected to Kiv971 with Firmware Version ") + fw + QStringLiteral(".") + kCrLf +
                    QStringLiteral("Versions prior to ") + QString::fromLatin1(threshold) +
                    QStringLiteral(" do not fully support ") + QString::fromLatin1(modules) + QStringLiteral(" Modules.") +
                    kCrLf + QStringLiteral("A firmware update is recommended."));
  };
  auto measurementCanada = [&fw, &firmwareWarning](const QString& device) {
    firmwareWarning(QStringLiteral("Connected to ") + device + QStringLiteral(" with Measurement Canada Firmware Version ") +
                    fw + QStringLiteral(".") + kCrLf + QStringLiteral("Version ") + fw +
                    QStringLiteral(" is not fully supported."));
  };
  // A version that could not be read is said as such, never compared.
  const auto unread = [&firmwareWarning](const QString& device) {
    firmwareWarning(QStringLiteral("Connected to ") + device + QStringLiteral(".") + kCrLf +
                    QStringLiteral("Its firmware version could not be read, so whether the program fully supports it "
                                   "is not known."));
  };
  if (fw.trimmed().isEmpty()) {
    switch (d.KivType) {
      case 2: case 16: unread(QStringLiteral("Marlix 452")); break;
      case 4: unread(QStringLiteral("Marlix 523")); break;
      case 5: unread(QStringLiteral("Marlix 524")); break;
      case 6:
        // Its firmware matters only for the modules older versions lack.
        if (supported(d.as<ConfigReplyCache>()).KivConfig(71) != 0 ||
            supported(d.as<ConfigReplyCache>()).KivConfig(73) != 0)
          unread(QStringLiteral("Kiv971"));
        break;
      case 18: unread(QStringLiteral("Kiv610-Series Velbrin")); break;
      default: break;
    }
    return notes;
  }
  switch (d.KivType) {
    case 2:
      if (below("1.04")) oldFirmware(QStringLiteral("Marlix 452"), "1.04");
      break;
    case 4:
      if (below("2.30")) oldFirmware(QStringLiteral("Marlix 523"), "2.30");
      break;
    case 5:
      if (below("2.30")) oldFirmware(QStringLiteral("Marlix 524"), "2.30");
      break;
    case 6:
      if (below("1.21") && supported(d.as<ConfigReplyCache>()).KivConfig(71) != 0) kiv971("1.21", "RTD");
      if (below("1.41") && supported(d.as<ConfigReplyCache>()).KivConfig(73) != 0) kiv971("1.41", "MVS");
      break;
    case 16:
      if (below("1.05")) measurementCanada(QStringLiteral("Marlix 452"));
      break;
    case 18:
      if (below("2.12")) measurementCanada(QStringLiteral("Kiv610-Series Velbrin"));
      break;
    default:
      break;
  }
  return notes;
}

bool supportedType(qint16 kivType) {
  switch (kivType) {
    case 2: case 3: case 4: case 5: case 6: case 8: case 10: case 11: case 12: case 13: case 15: case 16: case 18:
      return true;
    default:
      return false;
  }
}

}  // namespace kividentify
