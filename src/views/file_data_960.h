// clsFileData_960: the data object of a ".960" configuration file view (and
// of the report views on EFM and calibration files). Its reader fills it
// while it opens the file; afterwards the tree, the forms and the dictionary
// read it as they read a connected device's metadata. It owns the file's
// open connection and its configuration data recordset.
#pragma once

#include "dictionary/config_data_store.h"
#include "dictionary/config_reply_cache.h"
#include "dictionary/device_identity.h"
#include "dictionary/log_sizes.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/user_programs.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace db {
class Connection;
class Recordset;
}  // namespace db

// The log sizes, user display tables, user program names and identity it
// keeps are its parts (as<T>()); the stored configuration reply is its base.
class clsFileData_960 : public ConfigDataStore, public ConfigReplyCache {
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

};
