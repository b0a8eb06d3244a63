// User data points: the point types that user programs define in a device,
// which the dictionary kiv.mdb does not hold. Every view's metadata owns one
// clsUserDataPoints; it keeps one clsUserDataPoint per user point type and
// stores the point types and their parameter definitions in a private scratch
// database, a copy of the template db960.mdb with kiv.mdb attached, so that
// the dictionary's queries see dictionary rows and user rows side by side.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "runtime/failure.h"

namespace db { class Recordset; }
class ViewAccess;

// One user point type.
class clsUserDataPoint {
 public:
  QString Description;
  QString Key;  // the key it is kept under in its collection
  qint16 NumberOfParameters = 0;
  qint16 PointType = -1;
  qint16 PointTypeType = 255;       // point-type kind byte reported by the device
  qint16 PointTypePointType = 255;  // point-type point-type byte reported by the device
  qint16 KivDisplayNumber = -1;
};

// One parameter definition as the device readers fill it, positions 0 to 9
// (point type, byte offset or length, help pointer, access, data type,
// display row, display column, parameter number, abbreviation, name).
using UserParameterDef = std::array<QVariant, 10>;

class clsUserDataPoints {
 public:
  // Makes the scratch database and opens its two tables. A failure is shown
  // ("Error ", number, line break, description); the object then exists
  // without a working scratch database (its queries fail).
  clsUserDataPoints();
  // Closes the scratch database and deletes its file.
  ~clsUserDataPoints();
  clsUserDataPoints(const clsUserDataPoints&) = delete;
  clsUserDataPoints& operator=(const clsUserDataPoints&) = delete;

  // Nothing ever assigns the parent view: always empty.
  ViewAccess* ParentView() const { return nullptr; }

  // tPointTypesUserData and tParametersUserData of the scratch database,
  // open for appending; replacing rsParameters sends later definitions to
  // the given recordset.
  db::Recordset& rsPointTypes() const { return *rsPointTypes_; }
  std::shared_ptr<db::Recordset> rsParameters() const { return rsParameters_; }
  void setRsParameters(std::shared_ptr<db::Recordset> recordset) { rsParameters_ = std::move(recordset); }

  // The open connection to the scratch database (kiv.mdb attached as "kiv").
  db::Connection& cnUdpDb() { return connection_; }
  // Full path of the scratch database.
  QString scratchPath() const { return path_; }
  // Why the scratch database could not be made (its recordsets then stay
  // closed); none when it was.
  const std::optional<rt::Failure>& startFailure() const { return startFailure_; }

  // Adds a user point type under `sKey` and appends its row to
  // tPointTypesUserData. A failure (a key already in use among them, a row
  // the scratch database did not take) gives nullptr, shows nothing and is
  // put in `failure` when one is given.
  std::shared_ptr<clsUserDataPoint> Add(const QString& sKey, qint16 iPointType, const QString& sDesc,
                                        qint16 iNumParameters, rt::Failure* failure = nullptr);
  // By 1-based position (outside 1 .. Count: rt::Error 9) or by key, case
  // ignored (no such key: rt::Error 5).
  std::shared_ptr<clsUserDataPoint> Item(int position) const;
  std::shared_ptr<clsUserDataPoint> Item(const QString& key) const;
  int Count() const { return static_cast<int>(items_.size()); }
  // Removes the entry from the collection only; its database rows stay.
  void Remove(int position);
  void Remove(const QString& key);

  // Iteration over the collection (NewEnum), in order of addition.
  using Entries = std::vector<std::shared_ptr<clsUserDataPoint>>;
  Entries::const_iterator begin() const { return items_.begin(); }
  Entries::const_iterator end() const { return items_.end(); }

  // Appends one parameter definition of the older device families (data type
  // given as a code) to tParametersUserData. Errors reach the caller, and the
  // row is then not stored.
  void StoreParameterDef(qint16 UserDataPointIndex, const UserParameterDef& vData);
  // Appends one parameter definition of the 960 family (data type and access
  // as the device reports them). A field that cannot be set is skipped.
  void StoreParameterDef_960(qint16 UserDataPointIndex, const UserParameterDef& vData);

  // Data type name and byte length of an older-family data type code
  // ("" and 0 for an unknown code).
  static std::pair<QString, qint16> olderDataType(int code);

 private:
  int positionOfKey(const QString& key) const;

  Entries items_;
  QString path_;
  std::optional<rt::Failure> startFailure_;
  db::Connection connection_;
  std::shared_ptr<db::Recordset> rsPointTypes_;
  std::shared_ptr<db::Recordset> rsParameters_;
};

// The scratch databases of this instance's user data point collections that
// still exist; removeUserDataPointScratchFiles deletes them (at shut-down:
// never another instance's files).
QStringList userDataPointScratchFiles();
void removeUserDataPointScratchFiles();
