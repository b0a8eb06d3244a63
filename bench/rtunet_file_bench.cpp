// Network configuration file benchmark: a design of 25 devices (each with
// its configuration, position table and 18 list values), 500 exports and
// 500 imports is saved into a working copy made from the template and copied
// over the file, then loaded from a new working copy of that file. It prints
// the time of each (goal: at most 1 s each) and of a second save of the
// unchanged design, which writes nothing.
//
//   bench_rtunet_file [--imports N]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "bench_databases.h"
#include "rtunet/rtu_net_config_file.h"
#include "ui/interaction.h"

namespace {

rtunet::RtuNetDesign design(int imports) {
  rtunet::RtuNetDesign d;
  d.mNetworkId = 7;
  d.mOffline = true;
  d.resetDesign(25, 25);
  for (qint16 n = 1; n <= 25; ++n) {
    rtunet::RtuNetDeviceRecord& r = d.mDevices[static_cast<size_t>(n)];
    r.Tag = QStringLiteral("RTU %1").arg(n);
    r.Commissioned = 1;
    r.DeviceId = 100000 + n;
    r.Battery = 3.6f;
    r.ConfigBytes = QByteArray(255, char(n));
    r.PositionBytes = QByteArray(240, char(n + 1));
    r.FileName = QStringLiteral("/data/RTU %1.960").arg(n);
  }
  for (int i = 1; i <= imports; ++i) {
    rtunet::RtuNetExportRecord e;
    e.RtuSrc = static_cast<qint16>(1 + i % 25);
    e.ExpLogical = static_cast<qint16>(i);
    e.DataId = 16384 + i;
    e.NumImports = 1;
    e.IoTlp = QStringLiteral("3,%1,14").arg(1 + i % 16);
    e.IoTag = QStringLiteral("EXP %1").arg(i);
    d.mExports.push_back(e);
    rtunet::RtuNetImportRecord m;
    m.ExportId = static_cast<qint16>(i);
    m.RtuSrc = e.RtuSrc;
    m.RtuDst = static_cast<qint16>(1 + (i + 7) % 25);
    m.ImpLogical = static_cast<qint16>(i);
    m.ExpLogical = e.ExpLogical;
    m.DataId = e.DataId;
    m.FaultValue = 1.5f;
    m.ForwardTlp = QStringLiteral("3,1,8");
    m.ImpTag = QStringLiteral("IMP %1").arg(i);
    m.IoTlp = e.IoTlp;
    m.IoTag = e.IoTag;
    d.mImports.push_back(m);
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int imports = 500;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--imports") == 0) imports = std::atoi(argv[i + 1]);
  ui::installScriptedInteraction();
  QTemporaryDir dir;
  if (!bench::copyDatabases("bench_rtunet_file", dir.path(), {QStringLiteral("db960.mdb")})) return 1;
  const QString templatePath = dir.filePath(QStringLiteral("db960.mdb"));
  const QString file = dir.filePath(QStringLiteral("N7D-V-BENCH.ncf"));
  const rtunet::RtuNetDesign d = design(imports);
  double save = 0, again = 0, load = 0;
  int loaded = 0;
  {
    QElapsedTimer t;
    t.start();
    rtunet::NetConfigFile work(file, templatePath);
    rtunet::WriteNetConfig(work.connection(), d, {});
    work.copyToFile();
    save = t.nsecsElapsed() / 1e9;
    t.restart();
    rtunet::WriteNetConfig(work.connection(), d, {});
    work.copyToFile();
    again = t.nsecsElapsed() / 1e9;
  }
  {
    QElapsedTimer t;
    t.start();
    rtunet::RtuNetDesign back;
    back.mNetworkId = 7;
    back.mOffline = true;
    back.resetDesign(25, 25);
    rtunet::NetConfigFile work(file, templatePath);
    rtunet::ReadDeviceList(work.connection(), back);
    rtunet::ReadNetConfig(work.connection(), back);
    load = t.nsecsElapsed() / 1e9;
    loaded = back.importCount();
  }
  std::printf("25 devices, %d exports and %d imports: save %.3f s, unchanged save %.3f s, load %.3f s "
              "(%d imports back; goal at most 1 s each)\n",
              imports, imports, save, again, load, loaded);
  return loaded == imports && save <= 1.0 && load <= 1.0 ? 0 : 1;
}
