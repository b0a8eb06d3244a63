// Offline network save benchmark: a design of 24 device configuration files
// (devices 2 to 25), each with 32 exports and 64 imports, written into the
// files as "&Save Changes" writes them: each file opened by the reader, its
// export and import tables and its module's network ID written in one
// transaction. It prints the time of the whole save (goal: at most 2 s) and
// the write transactions each file took, read from the file's change
// counter (goal: one a file).
//
//   bench_rtunet_offline_save [--files N]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench_databases.h"
#include "bench_online_view.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "rtunet/rtu_net_offline_design.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"

namespace {

constexpr int kExports = 32;
constexpr int kImports = 64;

// SQLite's file change counter (header bytes 24 to 27): one more for every
// write transaction committed in the file.
quint32 changeCounter(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray h = f.read(28);
  if (h.size() < 28) return 0;
  return (quint32(quint8(h[24])) << 24) | (quint32(quint8(h[25])) << 16) | (quint32(quint8(h[26])) << 8) |
         quint32(quint8(h[27]));
}

// A Kiv960's file of a network device as a device's save leaves it: its
// module at point 2, its 32 export and 64 import entries in the file.
bool deviceFile(const QString& templatePath, const QString& path, int n) {
  try {
    db::Connection::copyDatabase(templatePath, path);
    db::Connection cn(path);
    db::Transaction t(cn);
    QByteArray config(255, '\0');
    config[5] = char(230);
    config[12] = 3;
    config[24] = 6;
    config[91 - 35] = 1;
    config[139 - 35] = 3;
    config[173 - 35] = 25;  // the module code the design asks for
    config[174 - 35] = kExports;
    config[175 - 35] = kImports;
    cn.execute(QStringLiteral("INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, ?, ?)"),
               {db::Value(config), db::Value(QByteArray(240, '\0'))});
    cn.execute(QStringLiteral("INSERT INTO tKivHeader (KivType, StationName) VALUES (6, ?)"),
               {db::Value(QStringLiteral("RTU %1").arg(n))});
    const auto row = [&cn](int type, int point, int parameter, const QString& value) {
      cn.execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                                "VALUES (1, ?, ?, ?, ?)"),
                 {type, point, parameter, value});
    };
    row(91, 1, 0, QStringLiteral("240"));
    row(91, 1, 1, QStringLiteral("3"));
    row(91, 1, 2, QStringLiteral("RTU %1").arg(n));
    row(91, 1, 3, QStringLiteral("W68123      Ver 3.70"));
    for (int p = 1; p <= 3; ++p) {
      row(139, p, 0, p == 2 ? QStringLiteral("43") : QStringLiteral("0"));
      row(139, p, 12, QStringLiteral("0"));
    }
    for (int e = 1; e <= kExports; ++e)
      for (int k = 0; k < 5; ++k) row(174, e, k, k == 0 ? QStringLiteral("No Tag") : QStringLiteral("0"));
    for (int m = 1; m <= kImports; ++m)
      for (int k = 0; k < 10; ++k) row(175, m, k, k == 0 ? QStringLiteral("No Tag") : QStringLiteral("0"));
    t.commit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_rtunet_offline_save: %s: %s\n", qPrintable(path), e.what());
    return false;
  }
  return true;
}

rtunet::RtuNetDesign design(int files) {
  rtunet::RtuNetDesign d;
  d.mNetworkId = 7;
  d.mOffline = true;
  d.resetDesign(25, 25);
  for (qint16 n = 2; n <= files + 1; ++n) {
    for (int e = 1; e <= kExports; ++e) {
      rtunet::RtuNetExportRecord x;
      x.RtuSrc = n;
      x.ExpLogical = static_cast<qint16>(e);
      x.DataId = 100000 + n * 100 + e;
      x.IoTlp = QStringLiteral("103,%1,2").arg(e);
      x.IoTag = QStringLiteral("AIN %1").arg(e);
      d.mExports.push_back(x);
    }
    for (int i = 1; i <= kImports; ++i) {
      rtunet::RtuNetImportRecord m;
      m.RtuSrc = static_cast<qint16>(n == 2 ? 3 : 2);
      m.RtuDst = n;
      m.ImpLogical = static_cast<qint16>(i);
      m.DataId = 200000 + n * 100 + i;
      m.FaultValue = 1.5F;
      m.FaultEnable = 1;
      m.ImpTag = QStringLiteral("IMP %1").arg(i);
      m.ForwardTlp = i % 2 ? QStringLiteral("98,%1,3").arg(i) : QString();
      d.mImports.push_back(m);
    }
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int files = 24;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--files") == 0) files = std::atoi(argv[i + 1]);
  if (files < 1 || files > 24) {
    std::fprintf(stderr, "usage: bench_rtunet_offline_save [--files N, 1 to 24]\n");
    return 2;
  }
  auto messages = ui::installScriptedInteraction();
  QTemporaryDir dir;
  if (!bench::copyDatabases("bench_rtunet_offline_save", dir.path(), bench::kDeviceDatabases)) return 1;
  if (!bench::openDatabases("bench_rtunet_offline_save", dir.path())) return 1;
  const QString templatePath = dir.filePath(QStringLiteral("db960.mdb"));
  QStringList paths;
  for (int n = 2; n <= files + 1; ++n) {
    paths << dir.filePath(QStringLiteral("RTU %1.960").arg(n));
    if (!deviceFile(templatePath, paths.back(), n)) return 1;
  }
  const rtunet::RtuNetDesign d = design(files);
  int failed = 0;
  int transactions = 0;
  int mostInOneFile = 0;
  int opening = 0;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < files; ++i) {
    const QString& path = paths[i];
    const quint32 unopened = changeCounter(path);
    clsConfigFile_960 reader;
    if (reader.OpenFile(path, QFileInfo(path).fileName(), true) != 0) {
      ++failed;
      continue;
    }
    const quint32 before = changeCounter(path);
    opening += static_cast<int>(before - unopened);
    QString failure;
    if (!rtunet::saveDeviceFile(reader, d, static_cast<qint16>(i + 2), 7, failure)) {
      std::fprintf(stderr, "device %d: %s\n", i + 2, qPrintable(failure));
      ++failed;
    }
    const int taken = static_cast<int>(changeCounter(path) - before);
    transactions += taken;
    mostInOneFile = std::max(mostInOneFile, taken);
  }
  const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
  std::printf("bench_rtunet_offline_save: %d files of %d exports and %d imports saved in %.3f s (goal: at most 2 s)\n",
              files, kExports, kImports, seconds);
  std::printf("  write transactions: %d in all, at most %d in one file (goal: one a file)\n", transactions,
              mostInOneFile);
  std::printf("  the reader's openings wrote %d transactions more (the dictionary links of a file opened for writing)\n",
              opening);
  for (const QString& text : messages->texts()) std::printf("message: %s\n", qPrintable(text));
  return failed == 0 ? 0 : 1;
}
