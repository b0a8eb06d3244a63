// The user programs of a device, by slot: their names (a device's metadata
// and a ".960" file keep them), and the versions, dates, identifiers and
// point types a device's metadata keeps besides. Plain structs the view's
// data holds as its parts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct UserDisplayTables;

struct UserProgramNames {
  enum class Store {
    // A device's metadata: a store takes any list, an empty one included.
    TakesAnyList,
    // A file's data holder: an empty list keeps the names stored before.
    KeepsNamesWhenGivenNone,
  };
  explicit UserProgramNames(Store store = Store::TakesAnyList) : store_(store) {}

  // "" outside the list or before one was stored.
  QString UserProgramName(int iPgm) const;
  void StoreUserProgramName(const QStringList& sUserProgramName);

 private:
  Store store_;
  std::optional<QStringList> names_;  // none until a list was stored
};

struct UserProgramTable {
  // Outside the tables: an empty text or 0; a write outside stores nothing.
  QString UserProgramVersion(int iPgm) const;
  QString UserProgramDate(int iPgm) const;
  qint32 UserProgramId(int iPgm) const;
  void SetUserProgramId(int iPgm, qint32 lUserProgramId);
  // The point types (0 to 255, ascending) that user program iPgm defines,
  // separated by blanks, by the user point types' kinds of `tables`.
  static QString UserProgramPointTypes(const UserDisplayTables& tables, int iPgm);
  void StoreUserProgramVersion(const QStringList& sUserProgramVersion) { versions_ = sUserProgramVersion; }
  void StoreUserProgramDate(const QStringList& sUserProgramDate) { dates_ = sUserProgramDate; }
  void StoreUserProgramId(const QList<qint32>& lUserProgramId) { ids_ = lUserProgramId; }

 private:
  QStringList versions_, dates_;
  QList<qint32> ids_;
};
