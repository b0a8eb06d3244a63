// The busy network design the RTU network benchmarks open: 25 devices on
// the canvas, 4 exports each, 500 imports among them, saved as the network
// file of network 7 under the access point's station name.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <vector>

#include "dictionary/databases.h"
#include "rtunet/rtu_net_config_file.h"

namespace bench {

constexpr qint16 kBusyNetwork = 7;
constexpr int kBusyNetworkDevices = 25;
constexpr int kBusyNetworkImports = 500;

// 25 devices on the canvas, 4 exports each, 500 imports among them.
inline void saveBusyNetworkDesign(const QString& station) {
  rtunet::RtuNetDesign d;
  d.mNetworkId = kBusyNetwork;
  d.resetDesign(kBusyNetworkDevices, kBusyNetworkDevices);
  rtunet::NetConfigSaveInput input;
  input.pictures.resize(kBusyNetworkDevices + 1);
  for (int n = 1; n <= kBusyNetworkDevices; ++n) {
    d.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    d.mDevices[static_cast<size_t>(n)].Tag = QStringLiteral("RTU %1").arg(n);
    input.pictures[static_cast<size_t>(n)] = {true, true, static_cast<float>(1200 + 1800 * ((n - 1) / 5)),
                                              static_cast<float>(1200 + 2400 * ((n - 1) % 5))};
    for (int e = 1; e <= 4; ++e) {
      rtunet::RtuNetExportRecord x;
      x.RtuSrc = static_cast<qint16>(n);
      x.ExpLogical = static_cast<qint16>(e);
      x.IoTlp = QStringLiteral("103,%1,21").arg(e);
      x.Downloaded = true;
      d.mExports.push_back(x);
    }
  }
  std::vector<int> nextEntry(kBusyNetworkDevices + 1, 1);
  for (int k = 0; k < kBusyNetworkImports; ++k) {
    const int src = k % kBusyNetworkDevices + 1;
    const int dst = (src + k / kBusyNetworkDevices) % kBusyNetworkDevices + 1;
    const int exportId = (src - 1) * 4 + k % 4 + 1;
    rtunet::RtuNetImportRecord m;
    m.ExportId = static_cast<qint16>(exportId);
    m.RtuSrc = static_cast<qint16>(src);
    m.RtuDst = static_cast<qint16>(dst == src ? dst % kBusyNetworkDevices + 1 : dst);
    m.ImpLogical = static_cast<qint16>(nextEntry[static_cast<size_t>(m.RtuDst)]++);
    m.IoTlp = d.mExports[static_cast<size_t>(exportId)].IoTlp;
    m.ImpTag = QStringLiteral("IMP %1").arg(k + 1);
    m.Downloaded = true;
    ++d.mExports[static_cast<size_t>(exportId)].NumImports;
    d.mImports.push_back(m);
  }
  const QString file =
      QDir(QFileInfo(gTemplateDbFile()).absolutePath()).filePath(rtunet::newNetworkFileName(kBusyNetwork, station));
  rtunet::NetConfigFile work(file, gTemplateDbFile());
  rtunet::WriteNetConfig(work.connection(), d, input);
  work.copyToFile();
}

}  // namespace bench
