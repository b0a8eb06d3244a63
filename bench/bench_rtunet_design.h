// The designs the RTU network benchmarks open, saved as the network file the
// PC keeps under the access point's station name, and the window opened on
// them: among them the busy design of 25 devices on the canvas, 4 exports
// each, 500 imports among them, of network 7.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_sandbox.h"
#include "dictionary/databases.h"
#include "rtunet/frm_rtu_network.h"
#include "rtunet/rtu_net_config_file.h"
#include "views/views.h"

namespace bench {

constexpr qint16 kBusyNetwork = 7;
constexpr int kBusyNetworkDevices = 25;
constexpr int kBusyNetworkImports = 500;

// Saves `design` with its pictures as the network file the PC keeps for the
// access point of station name `station`; the file's path.
inline QString saveNetworkDesign(const rtunet::RtuNetDesign& design, const rtunet::NetConfigSaveInput& input,
                              const QString& station) {
  const QString file = QDir(QFileInfo(gTemplateDbFile()).absolutePath())
                           .filePath(rtunet::newNetworkFileName(design.mNetworkId, station));
  rtunet::NetConfigFile work(file, gTemplateDbFile());
  rtunet::WriteNetConfig(work.connection(), design, input);
  work.copyToFile();
  return file;
}

// The RTU network window opened on the access point's view, on its Design
// tab; null, said on stderr with the sandbox's messages, when it does not open.
inline frmRtuNetwork* openNetworkWindow(const std::shared_ptr<clsView>& ap, const char* name, bench::Sandbox& sandbox) {
  auto* form = new frmRtuNetwork;
  ui::FormRef<frmRtuNetwork> f(form);
  form->mParentView = ap;
  if (!form->ShowTheForm() || !f || !form->netConfigFile()) {
    std::fprintf(stderr, "%s: the window did not open\n", name);
    sandbox.printMessages(stderr);
    return nullptr;
  }
  form->SSTab().setTab(frmRtuNetwork::kDesignTab);
  return form;
}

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
  saveNetworkDesign(d, input, station);
}

}  // namespace bench
