// ConfigDataStore: a view's metadata as the dictionary, the form engine and
// the device object see it: device type and versions, the view's parameter
// dictionary recordsets with their look-up cache, the user-defined point
// types, and the stored configuration reply. The device's metadata cache and
// the configuration files' data holders derive from it and add their own members.
#pragma once

#include <QString>
#include <QVariant>
#include <QByteArray>
#include <cstdint>
#include <memory>

namespace db { class Recordset; }
class clsUserDataPoints;

class ConfigDataStore {
 public:
  ConfigDataStore();
  virtual ~ConfigDataStore();
  ConfigDataStore(const ConfigDataStore&) = delete;
  ConfigDataStore& operator=(const ConfigDataStore&) = delete;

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

  // The view's user-defined point types and their private scratch database.
  clsUserDataPoints* UserDataPoints() const { return userDataPoints_.get(); }
  void setUserDataPoints(std::shared_ptr<clsUserDataPoints> points) { userDataPoints_ = std::move(points); }

  // Byte `index` of the configuration reply kept at identification; 0 outside it.
  virtual std::uint8_t KivConfig(int index) const;
  void StoreKivConfig(const QByteArray& reply) { kivConfig_ = reply; }

 private:
  std::shared_ptr<clsUserDataPoints> userDataPoints_;
  QByteArray kivConfig_;
};
