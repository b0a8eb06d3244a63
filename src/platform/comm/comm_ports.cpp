// Where the links are on this PC: the device path of a numbered COM port and
// the AT-command modems named in the settings store.
#include "app/settings.h"
#include "comm/transport.h"

namespace comm {
namespace {

const QString kCommPortsSection = QStringLiteral("CommPorts");
const QString kModemsSection = QStringLiteral("Modems");
constexpr qint32 kDefaultModemBaud = 115200;

}  // namespace

// Port numbers below 1 name no port: the empty path, which open() refuses.
QString serialDevicePath(int portNumber) {
  if (portNumber < 1) return {};
  const QString configured =
      app::getSetting(kCommPortsSection, QStringLiteral("COM%1").arg(portNumber)).trimmed();
  if (!configured.isEmpty()) return configured;
  return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

QStringList modemNames() {
  QStringList names;
  for (const auto& [name, value] : app::getAllSettings(kModemsSection)) names.append(name);
  return names;
}

// "<device path>[,<baud rate>]". A baud rate that is not a number is kept as
// 0, so that opening the modem's port refuses it rather than guessing.
SerialSettings modemSettings(const QString& name) {
  SerialSettings s;
  if (name.isEmpty()) return s;
  for (const auto& [key, value] : app::getAllSettings(kModemsSection)) {
    if (key != name) continue;
    const qsizetype comma = value.lastIndexOf(QLatin1Char(','));
    s.devicePath = (comma < 0 ? value : value.left(comma)).trimmed();
    s.baudRate = kDefaultModemBaud;
    if (comma >= 0) {
      const QString baud = value.mid(comma + 1).trimmed();
      if (!baud.isEmpty()) {
        bool ok = false;
        const qint32 rate = baud.toInt(&ok);
        s.baudRate = ok ? rate : 0;
      }
    }
    break;
  }
  return s;
}

}  // namespace comm
