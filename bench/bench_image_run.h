// What the image download benchmarks share before they time anything: the
// line rate and image size from the command line, a persona's device on the
// line and the image written to a file of the run, as a person picks one.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "bench_persona.h"
#include "bench_sandbox.h"

namespace bench {

struct ImageRun {
  int baud = 19200;
  int kbytes = 64;
  QString path;  // the image file the download is given

  // Reads --baud and --kbytes; false, with the usage on stderr, when either is out of range.
  bool readArguments(const char* name, const QStringList& args) {
    for (int i = 1; i + 1 < args.size(); ++i) {
      if (args[i] == QLatin1String("--baud")) baud = args[++i].toInt();
      else if (args[i] == QLatin1String("--kbytes")) kbytes = args[++i].toInt();
    }
    if (baud >= 300 && kbytes >= 1) return true;
    std::fprintf(stderr, "usage: %s [--baud RATE] [--kbytes N]\n", name);
    return false;
  }

  // Starts `persona` on the line and writes `image` to `fileName` in the run's databases folder.
  bool start(const char* name, const Sandbox& sandbox, PersonaDevice& device, const QString& persona,
             const QString& fileName, const QByteArray& image) {
    if (!sandbox.copyDeviceDatabases()) return false;
    if (!device.start(name, sandbox.databases, baud, persona)) return false;
    path = QDir(sandbox.databases).filePath(fileName);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size()) {
      std::fprintf(stderr, "%s: cannot write %s\n", name, qPrintable(path));
      return false;
    }
    return true;
  }
};

}  // namespace bench
