// clsKivData: the metadata cache of one online device connection (its
// ConfigData). It does no device traffic: the device object fills it while it
// connects, reads the configuration reply and the I/O position table and
// identifies the device; forms, the dictionary and the tree read it. It
// answers every member of ConfigDataStore.
#pragma once

#include "dictionary/config_data_store.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class ViewAccess;

class clsKivData : public ConfigDataStore {
 public:
  clsKivData();
  ~clsKivData() override;

  // Number of entries of the display tables of a new cache (0 to 245).
  static constexpr int kInitialDisplayCount = 246;

  // Station of each orifice (parameter 11 of point type 113) and turbine
  // meter run (parameter 10 of point type 115), as identification read them:
  // the device's own, so a view never lists another device's runs.
  std::vector<qint16> OrificeMeterStation;
  std::vector<qint16> TurbineMeterStation;

  // --- addresses ----------------------------------------------------------------------
  qint16 AppAddress() const override { return appAddress_; }
  void AppAddress(qint16 address) override { appAddress_ = address; }
  qint16 AppGroup() const override { return appGroup_; }
  void AppGroup(qint16 group) override { appGroup_ = group; }
  qint16 KivAddress() const override { return kivAddress_; }
  void KivAddress(qint16 address) override { kivAddress_ = address; }
  qint16 KivGroup() const override { return kivGroup_; }
  void KivGroup(qint16 group) override { kivGroup_ = group; }
  qint32 KivID() const override { return kivId_; }
  void KivID(qint32 id) override { kivId_ = id; }
  ViewAccess* mParentView() const override { return parentView_; }
  void mParentView(ViewAccess* view) override { parentView_ = view; }

  // --- configuration reply and I/O position table -------------------------------------
  // Entry 0 to 255 of the kept reply frame; 0 for any other index.
  std::uint8_t KivConfig(int index) const override;
  // Keeps entries 0 to (data length + 5) of the reply frame (0 to 255 when the
  // data length is 251 or more): the CRC is never kept, the rest becomes 0.
  // A frame shorter than that is error 9, after the entries it holds were kept.
  void StoreKivConfig(std::span<const std::uint8_t> reply) override;
  // Point type at I/O position 0 to 239; any other index is error 9.
  std::uint8_t PointTypePosition(int index) const override;
  // Keeps entries 0 to 239; a shorter table is error 9 after the entries it holds.
  void StorePointTypePosition(std::span<const std::uint8_t> table) override;
  const QMap<QString, QVariant>& colParameters() const override { return colParameters_; }

  // --- log sizes ---------------------------------------------------------------------------
  qint16 NumAlarms() const override { return numAlarms_; }
  void NumAlarms(qint16 n) override { numAlarms_ = n; }
  qint16 NumEvents() const override { return numEvents_; }
  void NumEvents(qint16 n) override { numEvents_ = n; }
  qint16 NumEvents_WM() const override { return numEventsWm_; }
  void NumEvents_WM(qint16 n) override { numEventsWm_ = n; }
  qint16 NumEvents_MC() const override { return numEventsMc_; }
  void NumEvents_MC(qint16 n) override { numEventsMc_ = n; }

  // --- user programs, by slot (outside a table: empty text or 0) --------------------------
  QString UserProgramName(int iPgm) const override;
  QString UserProgramVersion(int iPgm) const override;
  QString UserProgramDate(int iPgm) const override;
  qint32 UserProgramId(int iPgm) const override;
  void SetUserProgramId(int iPgm, qint32 lUserProgramId) override;
  // The point types (0 to 255, ascending) that user program iPgm defines, separated by blanks.
  QString UserProgramPointTypes(int iPgm) const override;
  void StoreUserProgramName(const QStringList& sUserProgramName) override;
  void StoreUserProgramVersion(const QStringList& sUserProgramVersion) override;
  void StoreUserProgramDate(const QStringList& sUserProgramDate) override;
  void StoreUserProgramId(const QList<qint32>& lUserProgramId) override;

  // --- user displays and user point types ------------------------------------------------
  // Outside the table: error 9.
  std::uint8_t KivDisplayType(int index) const override;
  void StoreKivDisplayType(const std::vector<std::uint8_t>& bDisplayType) override;
  QString KivDisplayName(int index) const override;
  void StoreKivDisplayName(const QStringList& sDisplayName) override;
  // Outside the table (or before the point-type tables are stored): -1.
  qint16 KivDisplayPointType(int index) const override;
  void StoreKivDisplayPointType(const std::vector<std::uint8_t>& bDisplayPointType) override;
  qint16 KivPointTypeType(int index) const override;
  void StoreKivPointTypeType(const std::vector<std::uint8_t>& bPointTypeType) override;
  qint16 KivPointTypePointType(int index) const override;
  void StoreKivPointTypePointType(const std::vector<std::uint8_t>& bPointTypePointType) override;
  // Outside the table: empty text; a write outside it does nothing.
  QString KivDisplayMenuDef(int index) const override;
  void KivDisplayMenuDef(int index, const QString& sText) override;
  void StoreKivDisplayMenuDef(const QStringList& sDisplayMenuDef) override;
  QString KivDisplayTreeDef(int index) const override;
  void KivDisplayTreeDef(int index, const QString& sText) override;
  void StoreKivDisplayTreeDef(const QStringList& sDisplayTreeDef) override;

  // --- displays whose bytes lie in a temporary file during this connection ---------------
  bool IsCachedDisplay(int iDisplayNumber) const override;
  // Adding a number already present is error 457 (the key is already in the list).
  void CachedDisplayAdd(int iDisplayNumber) override;
  // Takes the number out of the set and deletes its file (both passed over when missing).
  void CachedDisplayRemove(int iDisplayNumber) override;
  // Deletes the file of every cached display, in the order they were added, and empties the set.
  void ClearCachedDisplays() override;
  // The temporary file of a cached display: n + ".tmp" in the private per-user scratch folder.
  static QString cachedDisplayFile(int iDisplayNumber);

  // --- what identification fills ---------------------------------------------------------
  qint16 RealKivAddress() const override { return realKivAddress_; }
  void RealKivAddress(qint16 address) override { realKivAddress_ = address; }
  qint16 RealKivGroup() const override { return realKivGroup_; }
  void RealKivGroup(qint16 group) override { realKivGroup_ = group; }
  bool InFirmwareUpdateMode() const override { return inFirmwareUpdateMode_; }
  void InFirmwareUpdateMode(bool on) override { inFirmwareUpdateMode_ = on; }
  // Kept as a byte: a value outside 0 to 255 is error 6 and keeps the old value.
  qint16 KivSeries() const override { return kivSeries_; }
  void KivSeries(qint16 series) override;
  QString StationName() const override { return stationName_; }
  void StationName(const QString& name) override { stationName_ = name; }
  // Kept in 32 bits, answered as 16-bit.
  qint16 KivCommPort() const override { return static_cast<qint16>(kivCommPort_); }
  void KivCommPort(qint16 port) override { kivCommPort_ = port; }
  QString KivPartNumber() const override { return kivPartNumber_; }
  void KivPartNumber(const QString& partNumber) override { kivPartNumber_ = partNumber; }
  bool IsLongLogons() const override { return isLongLogons_; }
  void IsLongLogons(bool on) override { isLongLogons_ = on; }

 private:
  qint16 appAddress_ = 3;
  qint16 appGroup_ = 1;
  qint16 kivAddress_ = 240;
  qint16 kivGroup_ = 240;
  qint32 kivId_ = 0;
  ViewAccess* parentView_ = nullptr;  // back reference, not owned
  std::array<std::uint8_t, 256> mKivConfig_{};
  std::array<std::uint8_t, 240> mPointTypePosition_{};
  QMap<QString, QVariant> colParameters_;
  qint16 numAlarms_ = 0, numEvents_ = 0, numEventsWm_ = 0, numEventsMc_ = 0;
  QStringList userProgramNames_, userProgramVersions_, userProgramDates_;
  QList<qint32> userProgramIds_;
  std::vector<std::uint8_t> displayTypes_, displayPointTypes_;
  QStringList displayNames_;
  std::vector<std::uint8_t> pointTypeTypes_, pointTypePointTypes_;
  QStringList menuDefs_, treeDefs_;
  QList<int> cachedDisplays_;  // in the order they were added
  qint16 realKivAddress_ = 0, realKivGroup_ = 0;
  bool inFirmwareUpdateMode_ = false;
  std::uint8_t kivSeries_ = 0;
  QString stationName_;
  qint32 kivCommPort_ = 0;
  QString kivPartNumber_;
  bool isLongLogons_ = false;
};
