// clsFileData: the data object of a view on an older binary configuration
// file. Its reader fills it while it opens the file: the file's blocks, the
// record layout computed from them, the device type, versions and the
// dictionary. It keeps the file open (and locked) for as long as it lives.
#pragma once

#include "dictionary/config_data_store.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class clsFileData : public ConfigDataStore {
 public:
  // LastPointType -99, a zero bookmark, unopened dictionary recordsets and
  // an empty set of user data points.
  clsFileData();
  // Closes the file.
  ~clsFileData() override;

  QString FileName;   // full path of the open file
  QString FileTitle;  // the file name without its folder
  // The open file, locked against every other opener; none before opening.
  std::unique_ptr<QFile> hFile;
  // 1-based file positions of the two display blocks (0: none).
  std::vector<qint32> vDisplayOffset;
  // Per point type: the 1-based file position of its first record (0: no
  // records) and the record size in bytes (0 when absent).
  std::vector<qint32> vFileOffset;
  std::vector<qint32> vFileSize;
  std::vector<std::uint8_t> vHeader;     // the file header (31 bytes)
  std::vector<std::uint8_t> vNumPoints;  // points per point type
  std::vector<std::uint8_t> vPosition;   // the position table (140 bytes)
  std::vector<std::uint8_t> vSpare;      // the spare block (256 bytes; byte 0 the device type)

  // An older file has no Measurement Canada flag.
  bool hasMeasurementCanadaFlag() const override { return false; }

  // Never filled for an older file: 0 and "".
  qint16 KivAddress() const override { return kivAddress_; }
  void KivAddress(qint16 address) override { kivAddress_ = address; }
  qint16 KivGroup() const override { return kivGroup_; }
  void KivGroup(qint16 group) override { kivGroup_ = group; }
  QString StationName() const override { return stationName_; }
  void StationName(const QString& name) override { stationName_ = name; }
  QString KivPartNumber() const override { return partNumber_; }
  void KivPartNumber(const QString& partNumber) override { partNumber_ = partNumber; }
  ViewAccess* mParentView() const override { return parentView_; }
  void mParentView(ViewAccess* view) override { parentView_ = view; }

  // Entry `index` of vPosition; outside it rt::Error 9.
  std::uint8_t PointTypePosition(int index) const override;

 private:
  qint16 kivAddress_ = 0;
  qint16 kivGroup_ = 0;
  QString stationName_;
  QString partNumber_;
  ViewAccess* parentView_ = nullptr;
};
