// EFM data file access: the check that decides whether a file is an EFM
// file the converter takes, the loading of its identity, and the
// dictionary it reads through.
//
// The file is opened read-only and defensively and never written. The
// dictionary is the program's kiv.mdb, attached read-only as schema `kiv`;
// every dictionary table is named with that schema, so a table of the same
// name planted in the file cannot stand in for it. User data tables the
// file lacks become empty TEMP tables of the connection with the columns of
// the template db960.mdb. No workgroup, account or password is involved.
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include "converters/core/failure.h"
#include "converters/core/lookups.h"
#include "converters/core/sql.h"

namespace conv {

// What a converter shows the person: the check's messages go through it.
class MessageSink {
 public:
  enum class Icon { None, Critical, Exclamation };
  virtual ~MessageSink() = default;
  virtual void show(const QString& text, Icon icon) = 0;
};

struct EfmIdentity {
  qint16 kivType = 0;
  qint16 kivAddress = 0;
  qint16 kivGroup = 0;
  QDateTime collectionDate;
};

class EfmAccess {
 public:
  // The device types the converter takes and whether it reads the I/O
  // position table (the whole-file converter does).
  EfmAccess(QSet<int> acceptedTypes, bool readsPositions);

  // The folder of kiv.mdb and db960.mdb.
  void setAppPath(const QString& folder) { appPath_ = folder; }
  const QString& appPath() const { return appPath_; }

  // The file check. True when `fileName` is an EFM file of an accepted
  // device type; the connection stays open on it. On failure the file is
  // closed, the identity cleared, the failure kept (lastFailure) and, unless
  // `quiet`, its message shown.
  bool check(const QString& fileName, bool quiet, MessageSink* sink);
  // The loading step after a passed check: attaches the dictionary, makes
  // the missing user data tables, and reads the identity. Throws on failure
  // (the file is closed then).
  void load();
  void close();

  bool isOpen() const { return db_.isOpen(); }
  const QString& fileInUse() const { return fileInUse_; }
  sql::Database& database() { return db_; }
  const EfmIdentity& identity() const { return identity_; }
  DeviceContext& device() { return device_; }
  const DeviceContext& device() const { return device_; }
  // "main", or "temp" when the file lacked its user data tables.
  const QString& userDataSchema() const { return userDataSchema_; }
  const Failure& lastFailure() const { return lastFailure_; }

  // The firmware version the look-ups use: from one character before the
  // first "." to the end; empty when there is no "." or it comes first.
  static QString versionOf(const QString& firmwareText);

 private:
  void runCheck(const QString& fileName);
  void makeUserDataTables();

  QSet<int> accepted_;
  bool readsPositions_;
  QString appPath_;
  QString fileInUse_;
  sql::Database db_;
  EfmIdentity identity_;
  DeviceContext device_;
  QString userDataSchema_ = QStringLiteral("main");
  Failure lastFailure_{0, QString()};
};

}  // namespace conv
