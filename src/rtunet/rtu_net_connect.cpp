/*
 * Answers from the values passed in and changes no design record. The checks return a bare bool
 * and the text builders test nothing, so a caller has to pair each refusal with its text itself.
 * The view key built here and the test that recognises it share the wording "Remote Device " and
 * must change together.
 */
#include "rtunet/rtu_net_connect.h"

#include <QRegularExpression>

#include "rtunet/rtu_net_design.h"
#include "runtime/line_break.h"

namespace rtunet {

bool deviceAddressUnique(const std::vector<RtuNetDeviceRecord>& devices, qint16 device) {
  if (device < 1 || static_cast<size_t>(device) >= devices.size()) return true;
  const RtuNetDeviceRecord& own = devices[static_cast<size_t>(device)];
  for (size_t i = 1; i < devices.size(); ++i) {
    if (i == static_cast<size_t>(device)) continue;
    const RtuNetDeviceRecord& other = devices[i];
    // Unit and group must both match to clash: unit 5 in group 2 and unit 5 in group 3 can
    // coexist. Entries not in use keep old addresses without blocking anyone.
    if (other.Commissioned == 1 && other.KivAddress == own.KivAddress && other.KivGroup == own.KivGroup) return false;
  }
  return true;
}

QString connectedViewKey(qint16 device) { return QStringLiteral("On Line - Remote Device ") + QString::number(device); }

bool isConnectedViewKey(const QString& key, qint16 device) {
  // The view list puts " - " and the seconds of the opening after the key it is given.
  static const QRegularExpression opened(QStringLiteral(" - \\d+$"));
  // "On Line - Remote Device 4 - 37" becomes "On Line - Remote Device 4"; a key without seconds
  // stays whole, because its own " - " is followed by text, not digits.
  QString base = key;
  base.remove(opened);
  // The blank before the number keeps device 4 from matching the view of device 24.
  return base.endsWith(QStringLiteral("Remote Device ") + QString::number(device));
}

namespace {

// An empty or blank tag leaves "3 - ".
QString deviceName(qint16 device, const RtuNetDeviceRecord& record) {
  return QString::number(device) + QStringLiteral(" - ") + record.Tag.trimmed();
}

}  // namespace

QString addressNotUniqueText(qint16 device, const RtuNetDeviceRecord& record) {
  return QStringLiteral("Unable to connect to device ") + deviceName(device, record) + QStringLiteral(".") + rt::kCrLf +
         QStringLiteral("Device unit ") + QString::number(record.KivAddress) + QStringLiteral(", group ") +
         QString::number(record.KivGroup) + QStringLiteral(" address is not unique.");
}

QString connectFailedText(qint16 device, const RtuNetDeviceRecord& record) {
  return QStringLiteral("Connect to device ") + deviceName(device, record) + QStringLiteral(" FAILED.") + rt::kCrLf +
         QStringLiteral("The device did not answer at unit ") + QString::number(record.KivAddress) +
         QStringLiteral(", group ") + QString::number(record.KivGroup) + QStringLiteral(" through the access point.");
}

QString noRadioText(qint16 device, const RtuNetDeviceRecord& record) {
  return QStringLiteral("Unable to identify device ") + deviceName(device, record) + QStringLiteral(".") + rt::kCrLf +
         QStringLiteral("The device has no radio in the network.");
}

// The upper bound is the largest unsigned 32-bit number; the -1 of an unknown identity, 0 and NaN
// all give false.
bool hasRadio(double radioId) { return radioId >= 1 && radioId <= 4294967295.0; }

}  // namespace rtunet
