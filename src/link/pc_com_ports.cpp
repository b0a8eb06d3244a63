// The PC's COM port list: numbering by the settings' port map, names from the
// serial port information.
#include "link/pc_com_ports.h"
#include "app/link_state.h"

#include "app/settings.h"
#include "runtime/error.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>
#include <limits>
#include <map>
#include <set>

qint16 gNumCommPorts() { return app::linkState().numCommPorts(); }
const QList<qint16>& gCommPortNumbers() { return app::linkState().commPortNumbers(); }
const QStringList& gCommPortNames() { return app::linkState().commPortNames(); }

namespace {

const QString kCommPortsSection = QStringLiteral("CommPorts");

// Two names of one device (a link under /dev/serial/by-id and the tty it
// points at) are the same port.
QString samePortKey(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

// The numbers the settings give, by device; a device named under two numbers
// takes the lower. Only keys that comm::serialDevicePath reads ("COM" and the
// number without leading zeros) count.
struct PortMap {
  std::set<int> reserved;              // every number the settings use
  std::map<QString, int> numberOfPort;  // same-port key -> number
};

PortMap readPortMap() {
  static const QRegularExpression kKey(QStringLiteral("^COM([1-9][0-9]{0,4})$"));
  PortMap map;
  for (const auto& [key, value] : app::getAllSettings(kCommPortsSection)) {
    const QRegularExpressionMatch m = kKey.match(key);
    if (!m.hasMatch()) continue;
    const int number = m.captured(1).toInt();
    const QString path = value.trimmed();
    if (number > std::numeric_limits<qint16>::max() || path.isEmpty()) continue;
    map.reserved.insert(number);
    const QString k = samePortKey(path);
    auto it = map.numberOfPort.find(k);
    if (it == map.numberOfPort.end() || number < it->second) map.numberOfPort[k] = number;
  }
  return map;
}

// The number serialDevicePath gives /dev/ttyS<k> without a setting: k + 1.
int unmappedNumber(const QString& devicePath) {
  static const QRegularExpression kTtyS(QStringLiteral("^/dev/ttyS([0-9]{1,4})$"));
  const QRegularExpressionMatch m = kTtyS.match(devicePath);
  return m.hasMatch() ? m.captured(1).toInt() + 1 : 0;
}

QString deviceName(const PcSerialPort& port) {
  const QString name = port.description.trimmed().isEmpty() ? port.portName : port.description.trimmed();
  return name + QStringLiteral(" (") + port.devicePath + QLatin1Char(')');
}

void clearList() {
  app::linkState().setCommPorts({}, {});
}

}  // namespace

rt::Outcome RefreshCommPortList(const std::vector<PcSerialPort>& ports) {
  clearList();
  try {
    // A stable order, whatever order the system lists the ports in.
    std::vector<PcSerialPort> present;
    std::set<QString> seen;
    for (const PcSerialPort& p : ports)
      if (!p.devicePath.isEmpty() && seen.insert(samePortKey(p.devicePath)).second) present.push_back(p);
    std::sort(present.begin(), present.end(),
              [](const PcSerialPort& a, const PcSerialPort& b) { return a.devicePath < b.devicePath; });

    PortMap map = readPortMap();
    std::map<int, const PcSerialPort*> byNumber;
    std::vector<const PcSerialPort*> unmapped;
    for (const PcSerialPort& p : present) {
      const auto it = map.numberOfPort.find(samePortKey(p.devicePath));
      if (it != map.numberOfPort.end())
        byNumber[it->second] = &p;
      else
        unmapped.push_back(&p);
    }

    // New ports: a /dev/ttyS<k> keeps the number k + 1 it already answers to
    // when that is free; the others take the lowest free numbers in order.
    auto assign = [&](const PcSerialPort* p, int number) {
      map.reserved.insert(number);
      byNumber[number] = p;
      app::saveSetting(kCommPortsSection, QStringLiteral("COM%1").arg(number), p->devicePath);
    };
    std::vector<const PcSerialPort*> rest;
    for (const PcSerialPort* p : unmapped) {
      const int n = unmappedNumber(p->devicePath);
      if (n > 0 && !map.reserved.contains(n))
        assign(p, n);
      else
        rest.push_back(p);
    }
    int next = 1;
    for (const PcSerialPort* p : rest) {
      while (map.reserved.contains(next)) ++next;
      if (next > std::numeric_limits<qint16>::max()) throw rt::Error(rt::kOverflow);
      assign(p, next);
    }

    QList<qint16> numbers;
    QStringList names;
    for (const auto& [number, port] : byNumber) {
      numbers.append(static_cast<qint16>(number));
      names.append(QString::number(number) + QStringLiteral(" - ") + deviceName(*port));
    }
    app::linkState().setCommPorts(numbers, names);
  } catch (const rt::Error& e) {
    clearList();
    return {-1, rt::Failure{rt::FailureKind::Program, e.number(),
                            QStringLiteral("RefreshCommPortList Error ") + QStringLiteral(" 0x") +
                                QString::number(static_cast<uint>(e.number()), 16).toUpper() + QLatin1Char('\n') +
                                e.description(),
                            0, 0}};
  }
  return 0;
}

std::vector<PcSerialPort> pcSerialPorts() {
  std::vector<PcSerialPort> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    ports.push_back(PcSerialPort{info.systemLocation(), info.description(), info.portName(), info.serialNumber()});
  return ports;
}

rt::Outcome RefreshCommPortList() { return RefreshCommPortList(pcSerialPorts()); }
