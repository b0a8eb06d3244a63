// A template for a new design: the network configuration file test and the
// reset of a design loaded from one.
#include "rtunet/rtu_net_template.h"

#include <QFileInfo>
#include <cmath>

#include "db/catalog.h"
#include "db/connection.h"
#include "db/statement.h"
#include "rtunet/rtu_net_parameters.h"
#include "runtime/error.h"
#include "views/config_file_tables.h"

namespace rtunet {

namespace {

// The tables a design is read from, with the columns the reading takes.
struct NeededTable {
  const char* name;
  const char* columns;
};
constexpr NeededTable kNeeded[] = {
    {"tConfigData", "ConfigHeaderID, PointType, PointNumber, Parameter, Value"},
    {"tConfig", "ConfigHeaderID, Config, Position"},
    {"tRtuNetLayout", "DeviceId, NetworkId, Top, Left, Initialized, FirmwareVersion"},
    {"tRtuNetExport", "ExportId, RtuSrc, ExpLogical, DataId, NumImports, Status, Downloaded, Deleted, Modified, IoTlp, IoTag"},
    {"tRtuNetImport",
     "ImportId, ExportId, RtuDst, RtuSrc, ImpLogical, ExpLogical, DataId, FaultValue, FaultEnable, Status, ForwardTlp, "
     "ImpTag, Downloaded, Deleted, Modified, IoTlp, IoTag"},
};

}  // namespace

bool isNetworkFile(const QString& path, QString* why) {
  const auto refuse = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  if (!QFileInfo(path).isFile()) return refuse(QStringLiteral("The file does not exist."));
  try {
    db::Connection cn(path, db::OpenMode::ReadOnly, db::Connection::Options{true});
    if (cn.scalar(QStringLiteral("PRAGMA quick_check")).text() != QStringLiteral("ok"))
      return refuse(QStringLiteral("The file is damaged."));
    for (const NeededTable& t : kNeeded) {
      const QString table = QString::fromLatin1(t.name);
      if (!db::tableExists(cn, table))
        return refuse(QStringLiteral("The file holds no table ") + table + QStringLiteral(": it is no network configuration file."));
      // Every column the design is read from answers a query.
      db::Statement probe(cn, QStringLiteral("SELECT ") + QString::fromLatin1(t.columns) + QStringLiteral(" FROM ") +
                                  table + QStringLiteral(" LIMIT 0"));
      probe.step();
    }
  } catch (const rt::Error& e) {
    return refuse(e.description());
  }
  if (why) why->clear();
  return true;
}

void ResetTemplateDesign(RtuNetDesign& design) {
  for (size_t d = 1; d < design.mDevices.size(); ++d) {
    RtuNetDeviceRecord& device = design.mDevices[d];
    device.DeviceId = 0;
    device.Initialized = false;
    device.NetworkId = design.mNetworkId;
  }
  for (size_t e = 1; e < design.mExports.size(); ++e) {
    RtuNetExportRecord& x = design.mExports[e];
    if (x.Status == -1) continue;
    x.Downloaded = false;
    x.Deleted = false;
    x.Modified = true;
  }
  for (size_t m = 1; m < design.mImports.size(); ++m) {
    RtuNetImportRecord& x = design.mImports[m];
    if (x.Status == -1) continue;
    x.Downloaded = false;
    x.Deleted = false;
    x.Modified = true;
  }
}

FlaggedDevices FlagComDevicesInNcf(db::Connection& cn, RtuNetDesign& design) {
  constexpr qint32 kAccessPointHeader = 1;
  constexpr int kComList = 173;
  constexpr int kRadioIdParameter = 1;
  constexpr int kEntryStateParameter = 14;
  constexpr qint16 kCommFail = 2;
  FlaggedDevices out;
  ConfigFileTables tables(cn);
  // valuesUnder gives the rows by point number: the devices in ascending order.
  for (const ConfigFileTables::HeaderValue& v : tables.valuesUnder(kAccessPointHeader, kComList)) {
    if (v.parameter != kEntryStateParameter) continue;
    const int d = v.pointNumber;
    // The entry state read as a whole number, as the access point keeps it.
    const std::optional<double> state = numberOfText(v.value.text().trimmed());
    if (!state) {
      if (d > 1)
        out.problems << QStringLiteral("The entry state \"%1\" of device %2 in the network file is no number; the device "
                                       "is left as it is.")
                            .arg(v.value.text())
                            .arg(d);
      continue;
    }
    if (std::nearbyint(*state) != 1) continue;
    if (d <= 1) continue;
    if (!tables.setValueUnder(kAccessPointHeader, kComList, d, kRadioIdParameter, QStringLiteral("-1"))) continue;
    // No later row lies within the array either.
    if (d > design.deviceCount()) break;
    RtuNetDeviceRecord& r = design.mDevices[static_cast<size_t>(d)];
    r.DeviceId = -1;
    r.CommStatus = kCommFail;
    out.flagged.push_back(static_cast<qint16>(d));
  }
  return out;
}

}  // namespace rtunet
