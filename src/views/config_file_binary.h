// clsConfigFile: the Config object of a view on an older binary
// configuration file (view kind 2), read only. The file is a fixed run of
// blocks (header, points table, position table, spare block) followed by
// every point's raw record, one point type after another; values are
// decoded through the dictionary of the file's device type and version, as
// a device's reply is, so the forms show an older file like a device.
#pragma once

#include "device/fst_version_source.h"
#include "dictionary/config_source.h"
#include "runtime/failure.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class clsFileData;

class clsConfigFile : public ConfigSource, public FstVersionSource {
 public:
  // Size of the header block.
  static constexpr int kHeaderBytes = 31;
  // Size of the position table: 70 point types, then 70 logical numbers.
  static constexpr int kPositionBytes = 140;
  static constexpr int kIoPositions = 70;
  // Size of the spare block.
  static constexpr int kSpareBytes = 256;
  // Every record is read through a buffer of this size.
  static constexpr int kRecordBuffer = 256;
  // Size of one display block.
  static constexpr int kDisplayBytes = 1680;

  // Creates its data object.
  clsConfigFile();
  ~clsConfigFile() override;

  // Opens the file read only, locked against every other opener, indexes it
  // and fills the data object; shows nothing. A failure (missing, held by
  // another opener, shorter than its blocks and records say, a firmware the
  // dictionary holds no version of) gives false and openFailure() says it;
  // the data object keeps what was stored so far.
  bool OpenFile(const QString& sFile, const QString& sTitle);
  // Why the last OpenFile gave false; none after one that worked.
  const std::optional<rt::Failure>& openFailure() const { return failure_; }
  // Sentences for the caller to say after an open that worked (a firmware
  // not officially supported, a dictionary that could not be read whole).
  const QStringList& openNotices() const { return notices_; }
  // Nothing to do: the data object closes the file when it is released.
  void CloseFile() {}

  // The record layout of a points table and spare block: 1-based file
  // positions and sizes per point type, and the positions of the two display
  // blocks. Point types at or beyond the points table have no records. The
  // position after the last record is returned in `end` (1-based).
  struct Layout {
    std::vector<qint32> fileOffset;
    std::vector<qint32> fileSize;
    std::vector<qint32> displayOffset;
    qint64 end = 0;
  };
  static Layout GetPointTypeOffsets(const std::vector<std::uint8_t>& numPoints,
                                    const std::vector<std::uint8_t>& spare);

  // --- point counts and numbering, from the file's points and position tables ---
  qint16 NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType = false) override;
  // iLogicalPoint - 1: the record number within the type's group.
  qint16 IoPointNumber(qint16 iPointType, qint16 iLogicalPoint) override;
  // The logical number of the point at an I/O position, read from this
  // file's own position table; 0 when none.
  qint16 LogicalPointNumber(qint16 iPointType, qint16 iPhysicalPoint) override;
  // "A1" to "E6": the position of an I/O point; "" when it has none.
  QString PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical) override;

  // --- values, decoded from the points' records ---
  // Every parameter of one point, keyed "type.parameter"; an empty list
  // after a refusal (told to the user).
  rt::Result<PointValues> GetPointData(qint16 iPointType, qint16 iPointNumber,
                                          bool bSavingConfig = false) override;
  // Entries the file cannot answer get the read-failed mark. 0, or -1 after a reported failure.
  rt::Outcome ReadValues(ParameterList& list) override;
  // Refuses: an older file is never written. -1.
  rt::Outcome WriteValues(const ParameterList& list) override;
  // Always 0 with two empty texts.
  rt::Outcome GetFstVersionInfo(ViewAccess* CView, qint16 iFstNumber, QString& sVersion, QString& sDescription) override;

  std::shared_ptr<ConfigDataStore> ConfigData() const override;
  // A data object of another class is rt::Error 13; none releases it.
  void ConfigData(std::shared_ptr<ConfigDataStore> data) override;
  clsFileData* fileData() const { return data_.get(); }

 private:
  std::optional<rt::Failure> failure_;
  QStringList notices_;
  using Buffer = std::array<std::uint8_t, kRecordBuffer>;
  clsFileData& data() const;
  // "The configuration file \"<path>\"", the subject of a failure it gives.
  QString fileNamed() const;
  // The 256 bytes from a 0-based file offset; bytes past the end of the
  // file read as 0.
  Buffer readAt(qint64 offset) const;
  qint16 pointsOf(qint16 pointType) const;
  // The extent of one record within the file: its buffer and the number of
  // buffer bytes that belong to the record. None when the type has no
  // record d.
  struct Record {
    Buffer bytes;
    int limit = 0;      // bytes of the buffer that belong to the record
    int firstByte = 4;  // where parameter values begin
  };
  std::optional<Record> recordOf(qint16 pointType, qint16 d) const;

  std::shared_ptr<clsFileData> data_;
};
