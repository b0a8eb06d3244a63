// clsFileData_960: the data object of a ".960" configuration file view (and
// of the report views on EFM and calibration files). Its reader fills it
// while it opens the file; afterwards the tree, the forms and the dictionary
// read it as they read a connected device's metadata. It owns the file's
// open connection and its configuration data recordset.
#pragma once

#include "dictionary/config_data_store.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Recordset;
}  // namespace db

class clsFileData_960 : public ConfigDataStore {
 public:
  // Display numbers 0 to 245 with no display; a new, empty set of user data points.
  clsFileData_960();
  // Closes the recordsets and the file's connection.
  ~clsFileData_960() override;

  // --- fields --------------------------------------------------------------------
  QString FileName;   // full path of the open file
  QString FileTitle;  // as passed to the reader
  std::vector<std::uint8_t> vConfig;    // the stored configuration reply (255 bytes)
  std::vector<std::uint8_t> vPosition;  // the file's I/O position table
  // The file's open connection and its tConfigData rows, ordered by header,
  // point type, point number and parameter.
  std::shared_ptr<db::Connection> cnConfigDB;
  std::shared_ptr<db::Recordset> rsConfigData;
  bool FstHasTextField = false;
  QString ConfigFileVersion;
  // The station of each orifice and turbine meter run of the file (flagship
  // family): kept with the file, so a file never replaces another view's lists.
  std::vector<qint16> OrificeMeterStation;
  std::vector<qint16> TurbineMeterStation;

  // --- addresses (a file is never addressed: 0) -------------------------------------
  qint16 KivAddress() const override { return kivAddress_; }
  void KivAddress(qint16 address) override { kivAddress_ = address; }
  qint16 KivGroup() const override { return kivGroup_; }
  void KivGroup(qint16 group) override { kivGroup_ = group; }
  ViewAccess* mParentView() const override { return parentView_; }
  void mParentView(ViewAccess* view) override { parentView_ = view; }

  // --- configuration bytes and position table --------------------------------------
  // Byte `index` of vConfig; outside it rt::Error 9.
  std::uint8_t KivConfig(int index) const override;
  // Stores a value into byte `index`: outside vConfig rt::Error 9, a value
  // outside 0 to 255 rt::Error 6 (the byte is unchanged).
  void KivConfig(int index, int value);
  void StoreKivConfig(std::span<const std::uint8_t> reply) override;
  // Entry `index` of vPosition; 0 above the table, rt::Error 9 below 0.
  std::uint8_t PointTypePosition(int index) const override;
  void StorePointTypePosition(std::span<const std::uint8_t> table) override;

  // --- log sizes ----------------------------------------------------------------------
  qint16 NumAlarms() const override { return numAlarms_; }
  void NumAlarms(qint16 n) override { numAlarms_ = n; }
  qint16 NumEvents() const override { return numEvents_; }
  void NumEvents(qint16 n) override { numEvents_ = n; }
  qint16 NumEvents_WM() const override { return numEventsWm_; }
  void NumEvents_WM(qint16 n) override { numEventsWm_ = n; }
  qint16 NumEvents_MC() const override { return numEventsMc_; }
  void NumEvents_MC(qint16 n) override { numEventsMc_ = n; }

  // --- user programs -----------------------------------------------------------------
  // "" outside the list or before one was stored.
  QString UserProgramName(int iPgm) const override;
  // An empty list keeps the names stored before.
  void StoreUserProgramName(const QStringList& sUserProgramName) override;

  // --- user displays and user point types ---------------------------------------------
  // Outside the kept list (or before one was stored): rt::Error 9. A store
  // procedure given an empty list: rt::Error 9, the kept list unchanged.
  std::uint8_t KivDisplayType(int index) const override;
  void StoreKivDisplayType(const std::vector<std::uint8_t>& bDisplayType) override;
  QString KivDisplayName(int index) const override;
  void StoreKivDisplayName(const QStringList& sDisplayName) override;
  qint16 KivDisplayPointType(int index) const override;
  void StoreKivDisplayPointType(const std::vector<std::uint8_t>& bDisplayPointType) override;
  qint16 KivPointTypeType(int index) const override;
  void StoreKivPointTypeType(const std::vector<std::uint8_t>& bPointTypeType) override;
  qint16 KivPointTypePointType(int index) const override;
  void StoreKivPointTypePointType(const std::vector<std::uint8_t>& bPointTypePointType) override;
  // Menu and tree definitions never fail: "" outside the list, and a write
  // outside it stores nothing.
  QString KivDisplayMenuDef(int index) const override;
  void KivDisplayMenuDef(int index, const QString& sText) override;
  void StoreKivDisplayMenuDef(const QStringList& sDisplayMenuDef) override;
  QString KivDisplayTreeDef(int index) const override;
  void KivDisplayTreeDef(int index, const QString& sText) override;
  void StoreKivDisplayTreeDef(const QStringList& sDisplayTreeDef) override;

  // A file has no cached displays.
  bool IsCachedDisplay(int) const override { return false; }
  void CachedDisplayAdd(int) override {}
  void CachedDisplayRemove(int) override {}
  void ClearCachedDisplays() override {}

  // --- what the open fills -----------------------------------------------------------
  qint16 RealKivAddress() const override { return realKivAddress_; }
  void RealKivAddress(qint16 address) override { realKivAddress_ = address; }
  qint16 RealKivGroup() const override { return realKivGroup_; }
  void RealKivGroup(qint16 group) override { realKivGroup_ = group; }
  // Kept as a byte: a value outside 0 to 255 is rt::Error 6 (unchanged).
  qint16 KivSeries() const override { return kivSeries_; }
  void KivSeries(qint16 series) override;
  QString StationName() const override { return stationName_; }
  void StationName(const QString& name) override { stationName_ = name; }
  QString KivPartNumber() const override { return partNumber_; }
  void KivPartNumber(const QString& partNumber) override { partNumber_ = partNumber; }

 private:
  qint16 kivAddress_ = 0;
  qint16 kivGroup_ = 0;
  ViewAccess* parentView_ = nullptr;
  qint16 numAlarms_ = 0;
  qint16 numEvents_ = 0;
  qint16 numEventsWm_ = 0;
  qint16 numEventsMc_ = 0;
  qint16 realKivAddress_ = 0;
  qint16 realKivGroup_ = 0;
  std::uint8_t kivSeries_ = 0;
  QString stationName_;
  QString partNumber_;
  // The kept lists; none until stored where the table says so.
  std::optional<QStringList> userProgramNames_;
  std::optional<std::vector<std::uint8_t>> displayTypes_;
  std::optional<QStringList> displayNames_;
  std::optional<std::vector<std::uint8_t>> displayPointTypes_;
  std::optional<std::vector<std::uint8_t>> pointTypeTypes_;
  std::optional<std::vector<std::uint8_t>> pointTypePointTypes_;
  std::optional<QStringList> menuDefs_;
  std::optional<QStringList> treeDefs_;
};
