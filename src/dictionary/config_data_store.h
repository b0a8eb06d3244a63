// ConfigDataStore: a view's metadata as the dictionary, the form engine and
// the device object see it: device type and versions, the view's parameter
// dictionary recordsets with their look-up cache, the user-defined point
// types, and the members of the device's metadata cache (addresses, the
// stored configuration reply and I/O position table, log sizes, user programs
// and displays). The device's metadata cache and the configuration files'
// data holders derive from it; a member that a class does not answer fails
// with run-time error 438 (the object does not support the member).
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace db { class Recordset; }
class clsUserDataPoints;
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

  // The view's user-defined point types and their private scratch database.
  clsUserDataPoints* UserDataPoints() const { return userDataPoints_.get(); }
  void setUserDataPoints(std::shared_ptr<clsUserDataPoints> points) { userDataPoints_ = std::move(points); }

  // --- addresses of the requests ---------------------------------------------------
  // Host (source) address and group of every request.
  virtual qint16 AppAddress() const;
  virtual void AppAddress(qint16 address);
  virtual qint16 AppGroup() const;
  virtual void AppGroup(qint16 group);
  // Device (destination) address and group of every request.
  virtual qint16 KivAddress() const;
  virtual void KivAddress(qint16 address);
  virtual qint16 KivGroup() const;
  virtual void KivGroup(qint16 group);
  // Reserved directory-entry id; nothing writes or reads it.
  virtual qint32 KivID() const;
  virtual void KivID(qint32 id);
  // The view that holds this object: a back reference, not owned.
  virtual ViewAccess* mParentView() const;
  virtual void mParentView(ViewAccess* view);

  // --- configuration reply and I/O position table ---------------------------------
  // Byte `index` of the configuration reply frame (header included) kept at
  // identification.
  virtual std::uint8_t KivConfig(int index) const;
  // Keeps the configuration reply frame (header included).
  virtual void StoreKivConfig(std::span<const std::uint8_t> reply);
  // Point type installed at each I/O position.
  virtual std::uint8_t PointTypePosition(int index) const;
  virtual void StorePointTypePosition(std::span<const std::uint8_t> table);
  // Reserved keyed list; never filled.
  virtual const QMap<QString, QVariant>& colParameters() const;

  // --- log sizes --------------------------------------------------------------------
  virtual qint16 NumAlarms() const;
  virtual void NumAlarms(qint16 n);
  virtual qint16 NumEvents() const;
  virtual void NumEvents(qint16 n);
  virtual qint16 NumEvents_WM() const;
  virtual void NumEvents_WM(qint16 n);
  virtual qint16 NumEvents_MC() const;
  virtual void NumEvents_MC(qint16 n);

  // --- user programs, by slot --------------------------------------------------------
  virtual QString UserProgramName(int iPgm) const;
  virtual QString UserProgramVersion(int iPgm) const;
  virtual QString UserProgramDate(int iPgm) const;
  virtual qint32 UserProgramId(int iPgm) const;
  virtual void SetUserProgramId(int iPgm, qint32 lUserProgramId);
  virtual QString UserProgramPointTypes(int iPgm) const;
  virtual void StoreUserProgramName(const QStringList& sUserProgramName);
  virtual void StoreUserProgramVersion(const QStringList& sUserProgramVersion);
  virtual void StoreUserProgramDate(const QStringList& sUserProgramDate);
  virtual void StoreUserProgramId(const QList<qint32>& lUserProgramId);

  // --- user displays and user point types --------------------------------------------
  virtual std::uint8_t KivDisplayType(int index) const;
  virtual void StoreKivDisplayType(const std::vector<std::uint8_t>& bDisplayType);
  virtual QString KivDisplayName(int index) const;
  virtual void StoreKivDisplayName(const QStringList& sDisplayName);
  virtual qint16 KivDisplayPointType(int index) const;
  virtual void StoreKivDisplayPointType(const std::vector<std::uint8_t>& bDisplayPointType);
  virtual qint16 KivPointTypeType(int index) const;
  virtual void StoreKivPointTypeType(const std::vector<std::uint8_t>& bPointTypeType);
  virtual qint16 KivPointTypePointType(int index) const;
  virtual void StoreKivPointTypePointType(const std::vector<std::uint8_t>& bPointTypePointType);
  virtual QString KivDisplayMenuDef(int index) const;
  virtual void KivDisplayMenuDef(int index, const QString& sText);
  virtual void StoreKivDisplayMenuDef(const QStringList& sDisplayMenuDef);
  virtual QString KivDisplayTreeDef(int index) const;
  virtual void KivDisplayTreeDef(int index, const QString& sText);
  virtual void StoreKivDisplayTreeDef(const QStringList& sDisplayTreeDef);

  // --- displays cached in temporary files during a connection -----------------------
  virtual bool IsCachedDisplay(int iDisplayNumber) const;
  virtual void CachedDisplayAdd(int iDisplayNumber);
  virtual void CachedDisplayRemove(int iDisplayNumber);
  virtual void ClearCachedDisplays();

  // --- what identification fills --------------------------------------------------------
  virtual qint16 RealKivAddress() const;
  virtual void RealKivAddress(qint16 address);
  virtual qint16 RealKivGroup() const;
  virtual void RealKivGroup(qint16 group);
  virtual bool InFirmwareUpdateMode() const;
  virtual void InFirmwareUpdateMode(bool on);
  // Device series byte.
  virtual qint16 KivSeries() const;
  virtual void KivSeries(qint16 series);
  virtual QString StationName() const;
  virtual void StationName(const QString& name);
  // The device comm port the program is connected through.
  virtual qint16 KivCommPort() const;
  virtual void KivCommPort(qint16 port);
  virtual QString KivPartNumber() const;
  virtual void KivPartNumber(const QString& partNumber);
  // The device uses the long (enhanced security) logon.
  virtual bool IsLongLogons() const;
  virtual void IsLongLogons(bool on);

 private:
  std::shared_ptr<clsUserDataPoints> userDataPoints_;
};
