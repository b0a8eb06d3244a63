// The user programs of a device, by slot: their names (a device's metadata
// and a ".960" file keep them), and the versions, dates, identifiers and
// point types a device's metadata keeps besides.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class UserProgramNames {
 public:
  virtual ~UserProgramNames() = default;
  virtual QString UserProgramName(int iPgm) const = 0;
  virtual void StoreUserProgramName(const QStringList& sUserProgramName) = 0;
};

class UserProgramTable {
 public:
  virtual ~UserProgramTable() = default;
  virtual QString UserProgramVersion(int iPgm) const = 0;
  virtual QString UserProgramDate(int iPgm) const = 0;
  virtual qint32 UserProgramId(int iPgm) const = 0;
  virtual void SetUserProgramId(int iPgm, qint32 lUserProgramId) = 0;
  virtual QString UserProgramPointTypes(int iPgm) const = 0;
  virtual void StoreUserProgramVersion(const QStringList& sUserProgramVersion) = 0;
  virtual void StoreUserProgramDate(const QStringList& sUserProgramDate) = 0;
  virtual void StoreUserProgramId(const QList<qint32>& lUserProgramId) = 0;
};
