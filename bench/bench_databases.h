// The program's databases copied from beside the benchmark's executable into
// a folder of its own, so a run never changes the built ones.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace bench {

// The databases a whole program start opens.
inline const QStringList kProgramDatabases{
    "kiv.mdb",     "kiv_user.mdb",         "db960.mdb",     "vantrel.mdw", "vantrel_security.mdb",
    "display.mdb", "kiv_user_program.mdb", "Kiv_Types.mdb", "hart.mdb"};

// The databases a device object and the configuration files need.
inline const QStringList kDeviceDatabases{"kiv.mdb", "db960.mdb", "kiv_user.mdb"};

// Copies `names` into `folder` (replacing what is there), writable by the
// owner; false with a message naming `program` when one is missing.
inline bool copyDatabases(const char* program, const QString& folder, const QStringList& names) {
  const QDir from(QCoreApplication::applicationDirPath());
  for (const QString& name : names) {
    const QString to = QDir(folder).filePath(name);
    QFile::remove(to);
    if (!QFile::copy(from.filePath(name), to)) {
      std::fprintf(stderr, "%s: %s is missing beside the executable (build the databases)\n", program,
                   qPrintable(name));
      return false;
    }
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  }
  return true;
}

}  // namespace bench
