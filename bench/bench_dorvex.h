// What the AGA/DET export benchmarks share: a temporary folder with copies
// of the program's databases, an EFM file made from the empty EFM database,
// SQL run on either, a host that counts progress and event turns, and one
// timed conversion run.
#pragma once

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

#include "converters/dorvex/ctl_dorvex.h"

namespace bench {

inline bool execSql(const QString &file, const QString &sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) std::fprintf(stderr, "%s\n", message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

class QuietEfmHost : public EfmConverterHost {
 public:
  Answer messageBox(const QString &text, Buttons, Icon) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return Answer::OK;
  }
  QString openFileName(const QString &, const QString &) override { return {}; }
  QString saveFileName(const QString &, const QString &) override { return {}; }
  void progress(int) override { ++reports; }
  void processEvents() override {
    ++turns;
    QCoreApplication::processEvents();
  }
  int reports = 0, turns = 0;
};

// Copies kiv.mdb, db960.mdb and Dorvex.mdb from beside the benchmark into
// dir, writable, and makes dir/SITE.EFM from db960.mdb; the EFM file's
// path, or nothing when a database is missing.
inline std::optional<QString> prepareDorvexFolder(const QTemporaryDir &dir) {
  const QDir from(QCoreApplication::applicationDirPath());
  for (const char* name : {"kiv.mdb", "db960.mdb", "Dorvex.mdb"}) {
    const QString to = QDir(dir.path()).filePath(QString::fromLatin1(name));
    if (!QFile::copy(from.filePath(QString::fromLatin1(name)), to)) {
      std::fprintf(stderr, "%s is missing beside the benchmark\n", name);
      return std::nullopt;
    }
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  }
  const QString efm = QDir(dir.path()).filePath(QStringLiteral("SITE.EFM"));
  QFile::copy(from.filePath(QStringLiteral("db960.mdb")), efm);
  QFile::setPermissions(efm, QFile::ReadOwner | QFile::WriteOwner);
  return efm;
}

// Opens efm in component and converts it to dir/SITE.*, timed; the seconds
// the conversion took, or nothing (said on stderr) when the file was refused
// or the run failed.
inline std::optional<double> timeDorvexRun(dorvex::ctlDorvex &component, EfmConverterHost &host,
                                           const QTemporaryDir &dir, const QString &efm) {
  component.setHost(&host);
  component.setAppPath(dir.path());
  component.setEfmFileName(efm);
  QStringList meters;
  bool valid = false;
  component.EfmFileOpen(meters, valid);
  if (!valid) {
    std::fprintf(stderr, "the file was refused: %s\n", qPrintable(component.lastErrorText()));
    return std::nullopt;
  }
  component.setSaveFileName(QDir(dir.path()).filePath(QStringLiteral("SITE")));
  QElapsedTimer timer;
  timer.start();
  const QVariant result = component.startConv();
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (!result.toBool()) {
    std::fprintf(stderr, "the run failed: %d %s\n", component.lastErrorNumber(), qPrintable(component.lastErrorText()));
    return std::nullopt;
  }
  return seconds;
}

}  // namespace bench
