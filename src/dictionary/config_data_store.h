// ConfigDataStore: a view's metadata as the dictionary, the form engine and
// the device object see it: device type and versions, the view's parameter
// dictionary recordsets with their look-up cache, the user-defined point
// types, the device's address, station and part number. The device's
// metadata cache and the configuration files' data holders derive from it.
// The caches only some views keep are small classes of their own: plain
// structs the view's data holds as its parts, one of each type (user
// programs, identification, request addresses, cached displays), or classes
// the data classes derive from (the configuration reply and I/O position
// table, log sizes, user displays, the device link's facts). Both are reached
// with `as<T>()` here or on the view, which gives null where the view keeps none.
#pragma once

#include "app/part_map.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db { class Recordset; }
class clsUserDataPoints;
class ParameterDefCache;
class ViewAccess;

class ConfigDataStore {
 public:
  ConfigDataStore();
  virtual ~ConfigDataStore();
  ConfigDataStore(const ConfigDataStore&) = delete;
  ConfigDataStore& operator=(const ConfigDataStore&) = delete;

  // --- what every view's metadata answers -----------------------------------------
  // Device type code (KivTypeCode) and subtype.
  qint16 KivType = 0;
  qint16 KivSubType = 0;
  // Firmware version text as the device reports it or the file records it.
  QString FirmwareVersion;
  // The dictionary version the view's parameters are looked up under.
  QString KivProtocolVersion;
  // Measurement Canada firmware. Data holders of older binary files have no
  // such flag: they answer false from hasMeasurementCanadaFlag().
  bool IsMeasurementCanada = false;
  virtual bool hasMeasurementCanadaFlag() const { return true; }

  // The view's dictionary: whole-numbered parameters of the device type and
  // version plus the user-defined ones, ordered by point type and parameter;
  // the point types; the extra FST parameters (none when the family has none).
  std::shared_ptr<db::Recordset> rsKivParameters;
  std::shared_ptr<db::Recordset> rsKivPointTypes;
  std::shared_ptr<db::Recordset> rsExtraFstParameters;

  // Look-up cache of rsKivParameters: the point type of the last successful
  // point-type search (-99: none) and the bookmark of its first row.
  qint16 LastPointType = -99;
  QVariant PointTypeBookmark = QVariant::fromValue<qint16>(0);
  // The definitions requests take from rsKivParameters, kept per parameter.
  ParameterDefCache& parameterDefs();

  // The view's user-defined point types and their private scratch database.
  clsUserDataPoints* UserDataPoints() const { return userDataPoints_.get(); }
  void setUserDataPoints(std::shared_ptr<clsUserDataPoints> points) { userDataPoints_ = std::move(points); }

  // Device (destination) address and group of every request; a file is
  // never addressed (0).
  qint16 KivAddress() const { return kivAddress_; }
  void KivAddress(qint16 address) { kivAddress_ = address; }
  qint16 KivGroup() const { return kivGroup_; }
  void KivGroup(qint16 group) { kivGroup_ = group; }
  // The station name and part number the device reports or the file records.
  QString StationName() const { return stationName_; }
  void StationName(const QString& name) { stationName_ = name; }
  QString KivPartNumber() const { return kivPartNumber_; }
  void KivPartNumber(const QString& partNumber) { kivPartNumber_ = partNumber; }
  // The view that holds this object: a back reference, not owned.
  ViewAccess* mParentView() const { return parentView_; }
  void mParentView(ViewAccess* view) { parentView_ = view; }

  // The feature cache T of this object (a part it holds, or an interface it
  // implements), or null when it keeps no such cache.
  template <class T>
  T* as() {
    if (T* part = parts_.find<T>()) return part;
    return dynamic_cast<T*>(this);
  }
  template <class T>
  const T* as() const {
    if (const T* part = parts_.find<T>()) return part;
    return dynamic_cast<const T*>(this);
  }

 protected:
  // The caches this object keeps as parts; its class makes them at construction.
  app::PartMap& parts() { return parts_; }

 private:
  app::PartMap parts_;
  std::unique_ptr<ParameterDefCache> parameterDefs_;
  std::shared_ptr<clsUserDataPoints> userDataPoints_;
  qint16 kivAddress_ = 0;
  qint16 kivGroup_ = 0;
  QString stationName_;
  QString kivPartNumber_;
  ViewAccess* parentView_ = nullptr;
};
