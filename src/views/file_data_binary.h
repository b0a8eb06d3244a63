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

  // Entry `index` of vPosition; outside it rt::Error 9. The file's own
  // reader asks it; an older file keeps no configuration reply.
  std::uint8_t PointTypePosition(int index) const;
};
