// RTU network download benchmark: the simulated access point
// "rtunet-ap-960-3.70" over a real pseudo-terminal at a serial line rate,
// device 2 (a Kiv960) behind it reached through opcode 205. It downloads 30
// exports and 128 imports into device 2 (one device's batch, then its warm
// start), reads a point of 60 or more parameters whole and a list of 40
// rows through the access point, and prints for each the opcode 205
// requests made against the fewest the bounds allow (the download's
// requests of at most 229 bytes of entries, each sent in frames of at most
// 230 bytes; a whole-point read's values up to 230 bytes; a list read's
// estimate from 11 below 230), the time taken against the wire time of the
// frames (10 bits a byte) and the program's processor share.
// Goals: requests at the minimum, time within 1.05 of the wire, processor at most 5 %.
//
//   bench_rtunet_download [--baud RATE]
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "bench_cpu.h"
#include "bench_databases.h"
#include "bench_persona.h"
#include "bench_sandbox.h"
#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_def_cache.h"
#include "link/frame.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_download.h"
#include "rtunet/rtu_net_remote_device.h"
#include "rtunet/rtu_net_routing.h"
#include "views/views.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kNetworkOpcode = 205;
constexpr qint16 kNetwork = 7;

int lengthOf(ViewAccess& view, qint16 pointType, qint16 parameter) {
  ConfigDataStore& data = *view.ConfigData();
  return data.parameterDefs().find(data, pointType, parameter).length;
}

// The requests of a download of `lengths` (value sizes, in order): batches
// of entries up to 229 bytes, each sent in frames of 219 bytes of entries.
int fewestDownloadRequests(const std::vector<int>& lengths, int warmStarts) {
  int requests = 0;
  const auto frames = [](const std::vector<int>& batch) {
    int n = 0, frame = 11;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (i == 0 || frame + batch[i] + 3 > 230) {
        ++n;
        frame = 11;
      }
      frame += batch[i] + 3;
    }
    return n;
  };
  std::vector<int> batch;
  int index = 1;
  for (int length : lengths) {
    if (index + length + 3 > 230 && !batch.empty()) {
      requests += frames(batch);
      batch.clear();
      index = 1;
    }
    index += length + 3;
    batch.push_back(length);
  }
  if (!batch.empty()) requests += frames(batch);
  return requests + warmStarts;
}

int fewestPointReads(const std::vector<int>& lengths) {
  int reads = 0, sum = 231;
  for (int length : lengths) {
    if (sum + length > 230) {
      ++reads;
      sum = 0;
    }
    sum += length;
  }
  return reads;
}

int fewestListReads(const std::vector<int>& lengths) {
  int reads = 0, estimate = 230;
  for (int length : lengths) {
    if (estimate + length + 3 >= 230) {
      ++reads;
      estimate = 11;
    }
    estimate += 2 * length + 3;
  }
  return reads;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_rtunet_download");
  int baud = 9600;
  const QStringList args = qapp.arguments();
  for (int i = 1; i < args.size(); ++i)
    if (args[i] == QLatin1String("--baud") && i + 1 < args.size()) baud = args[++i].toInt();
  if (baud <= 0) {
    std::fprintf(stderr, "usage: bench_rtunet_download [--baud RATE]\n");
    return 2;
  }
  if (!sandbox.copyDeviceDatabases()) return 1;
  bench::PersonaDevice device;
  if (!device.start("bench_rtunet_download", sandbox.databases, baud, QStringLiteral("rtunet-ap-960-3.70"))) return 1;
  const std::shared_ptr<clsView> ap = device.online.view;

  // Device 2 read and its view made, as a drop on the design does.
  rtunet::RtuNetDesign design;
  design.mNetworkId = kNetwork;
  design.resetDesign(25, 25);
  for (qint16 n : {1, 2}) {
    design.mDevices[static_cast<size_t>(n)].Commissioned = 1;
    design.mDevices[static_cast<size_t>(n)].KivType = 6;
  }
  rtunet::DeviceReadSource source;
  source.device = 2;
  source.parentView = ap.get();
  source.viewType = 1;
  source.access = rtunet::accessTo(2, kNetwork, ap, nullptr);
  if (!rtunet::DoOpcode6(source, design.mDevices[2])) {
    std::fprintf(stderr, "bench_rtunet_download: device 2 could not be read\n");
    return 1;
  }
  const std::shared_ptr<clsView> remote = rtunet::CreateRemoteView(2, design.mDevices[2]);
  const RtuNetAccessRecord access = rtunet::accessTo(2, kNetwork, ap, remote);
  const rtunet::RtuNetRoute route{ap.get(), true, {}};

  // 30 exports of device 2 and 128 imports into it of device 1's exports.
  std::vector<int> lengths;
  const auto exportRows = [&] {
    for (qint16 p : {0, 1, 2, 3}) lengths.push_back(lengthOf(*remote, 174, p));
  };
  for (qint16 l = 1; l <= 30; ++l) {
    rtunet::RtuNetExportRecord e;
    e.RtuSrc = 2;
    e.ExpLogical = l;
    e.IoTlp = QStringLiteral("98,%1,1").arg(l);
    e.ImpTag = QStringLiteral("EXP %1").arg(l);
    e.Modified = true;
    design.mExports.push_back(e);
    exportRows();
  }
  for (qint16 l = 1; l <= 128; ++l) {
    rtunet::RtuNetExportRecord e;
    e.RtuSrc = 1;
    e.ExpLogical = l;
    e.DataId = l;
    e.IoTlp = QStringLiteral("98,1,1");
    e.Downloaded = true;
    design.mExports.push_back(e);
    rtunet::RtuNetImportRecord m;
    m.ExportId = design.exportCount();
    m.RtuSrc = 1;
    m.RtuDst = 2;
    m.ImpLogical = l;
    m.ExpLogical = l;
    m.ImpTag = QStringLiteral("IMP %1").arg(l);
    m.Modified = true;
    design.mImports.push_back(m);
    for (qint16 p : {0, 1, 2, 5, 6, 8, 9}) lengths.push_back(lengthOf(*remote, 175, p));
  }
  const QString ncf = QDir(sandbox.databases).filePath(QStringLiteral("N7D-V-BENCH.ncf"));
  auto work = std::make_unique<rtunet::NetConfigFile>(ncf, gTemplateDbFile());
  rtunet::WriteNetConfig(work->connection(), design, {});
  rtunet::DownloadContext context;
  context.design = &design;
  context.cn = &work->connection();
  context.remoteView = [&](qint16 n) -> ViewAccess* { return n == 1 ? ap.get() : remote.get(); };
  context.accessTo = [&](qint16) { return access; };
  context.setValues = [&](const RtuNetAccessRecord& a, const ParameterList& list) {
    return rtunet::RtuSetParameterValues(route, a, list);
  };

  bool ok = true;
  const auto run = [&](const char* what, int fewest, const std::function<bool()>& work) {
    ok = device.timedRun(what, kNetworkOpcode, fewest, kBitsPerByte, work) && ok;
  };

  run("download of 30 exports and 128 imports to device 2", fewestDownloadRequests(lengths, 1), [&] {
    rtunet::DownloadBatch batch;
    batch.iDevice = 2;
    return rtunet::DownloadExports(context, batch) && rtunet::DownloadImports(context, batch);
  });

  // The first point type of device 2 with 60 parameters or more.
  qint16 wide = 0;
  for (qint16 t = 80; t < 255 && !wide; ++t)
    if (DbSupport::NumParameters(*remote, t) >= 60) wide = t;
  std::vector<int> pointLengths;
  for (qint16 p = 0; wide && p < DbSupport::NumParameters(*remote, wide); ++p)
    pointLengths.push_back(lengthOf(*remote, wide, p));
  const QString pointName = QStringLiteral("whole-point read of point type %1 (%2 parameters)").arg(wide).arg(pointLengths.size());
  run(pointName.toLatin1().constData(), fewestPointReads(pointLengths), [&] {
    return wide && rtunetaccess::Net_GetPointData(access, wide, 0).has_value();
  });

  ParameterList list;
  std::vector<int> listLengths;
  for (qint16 p = 0; p < DbSupport::NumParameters(*remote, 98) && list.size() < 40; ++p) {
    list.push_back({{98, 1, p}, {}});
    listLengths.push_back(lengthOf(*remote, 98, p));
  }
  for (qint16 p = 0; list.size() < 40; ++p) {
    list.push_back({{98, 2, p}, {}});
    listLengths.push_back(lengthOf(*remote, 98, p));
  }
  run("list read of 40 rows of point type 98", fewestListReads(listLengths),
      [&] { return rtunetaccess::Net_GetParameterValues(access, list) == 0; });

  std::printf("goals: requests at the minimum, ratio within 1.05, processor at most 5 %%\n");
  sandbox.printMessages();
  work.reset();
  device.stop();
  return ok ? 0 : 1;
}
