// clsConfigFile_960: the Config object of a ".960" configuration file view
// (and of the report views on EFM and calibration files, which carry the
// same tables). It answers the device object's members from the file: values
// are rows of tConfigData, point counts come from the stored configuration
// reply and I/O numbering from the file's own position table; displays, the
// keypad display and the HART cross-references are read from their tables.
#pragma once

#include "db/recordset.h"
#include "device/flagship_points.h"
#include "device/fst_version_source.h"
#include "device/history_requests.h"
#include "device/user_display_source.h"
#include "dictionary/config_source.h"
#include "runtime/error.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class clsFileData_960;
namespace db {
class FileLock;
}

class clsConfigFile_960 : public ConfigSource,
                          public FlagshipPointMap,
                          public UserDisplaySource,
                          public FstVersionSource,
                          public HistorySegmentCounts,
                          public std::enable_shared_from_this<clsConfigFile_960> {
 public:
  // Creates its data object.
  clsConfigFile_960();
  ~clsConfigFile_960() override;

  // Opens a configuration file and fills the data object; shows nothing. 0:
  // opened; -1: not a configuration file, or refused for what it is (held by
  // another copy of the program, not a plain file, a schema that is not data
  // only, damaged rows); 1: the file opened but a step failed, so it is not
  // used. openRefusal() then holds the sentence that the caller says.
  // bSuppressMessage only stops the firmware-support warning, which is one
  // of the openNotices().
  qint32 OpenFile(const QString& sFile, const QString& sTitle, bool bSuppressMessage = false);
  // Why the last OpenFile refused its file without saying so (number and sentence); none otherwise.
  const std::optional<rt::Error>& openRefusal() const { return refusal_; }
  // A sentence for the caller to say after an open that succeeded: the
  // file's lock was left by a copy that ended and was taken over.
  QString lockTakenOver() const;
  // Sentences for the caller to say after an open that succeeded: a
  // firmware not officially supported, a user-data table the file could not
  // be given, a dictionary that could not be brought up to date.
  const QStringList& openNotices() const { return notices_; }
  // Nothing to do: the data object closes the file when it is released.
  void CloseFile() {}
  // A report reads its file without changing it: set before OpenFile, the
  // file is opened read-only and the user-data tables it lacks are not added.
  void setReadOnly(bool on) { readOnly_ = on; }
  // The file's parameter rows read again, after they were written through
  // the file's connection rather than through this reader.
  void reloadRows();

  // --- values ----------------------------------------------------------------------
  // Every parameter of the n-th point (from 1), keyed "type.parameter" by the
  // rows' own parameter numbers; none outside the type's count or for a point
  // without rows. bDownloadingConfig keeps TLP values as stored.
  rt::Result<PointValues> GetPointData(qint16 iPointType, qint16 iPointNumber,
                                          bool bDownloadingConfig = false) override;
  // Entries the file cannot answer keep their value. 0, or -1 after a reported failure.
  rt::Outcome ReadValues(ParameterList& list) override;
  // Writes every entry that the file holds, all or none (a failure rolls the
  // list back and reaches the caller); a file is never extended. A value
  // given as text is kept as written, a TLP as its numbers. Tag writes
  // refresh the tree of this file's own view. 0.
  rt::Outcome WriteValues(const ParameterList& list) override;

  // --- point counts and numbering --------------------------------------------------
  qint16 NumPoints(qint16 iPointType, bool bConvertKivToKivPlusPointType = false) override;
  qint16 IoPointNumber(qint16 iPointType, qint16 iLogicalPoint) override;
  qint16 LogicalPointNumber(qint16 iPointType, qint16 iPhysicalPoint) override;
  QString PhysicalLocation(qint16 iKivType, qint16 iPointType, qint16 iLogical) override;
  // One transaction for all segments; the stored counts change only when it
  // commits, and a failure rolls everything back before it reaches the caller.
  // A file whose view closes while this yields is left unchanged (rt::Error 91).
  void UpdateSegmentNumPoints(const std::vector<qint16>& iNumPoints) override;
  // Always 0; the texts stay empty when the file has no such FST.
  rt::Outcome GetFstVersionInfo(ViewAccess* CView, qint16 iFstNumber, QString& sVersion, QString& sDescription) override;

  // --- data object -----------------------------------------------------------------
  std::shared_ptr<ConfigDataStore> ConfigData() const override;
  // A data object of another class is rt::Error 13; none releases it.
  void ConfigData(std::shared_ptr<ConfigDataStore> data) override;
  // The data object as its own class (none when released).
  clsFileData_960* fileData() const { return data_.get(); }

  // --- displays, keypad display, HART and module tables ---------------------------
  // The read with a progress bar and label falls back on this one.
  using UserDisplaySource::ReadKivDisplay_960;
  using UserDisplaySource::ReadKivKeypadDisplay_960;
  using UserDisplaySource::WriteKivKeypadDisplay_960;
  rt::Outcome ReadKivDisplay_960(qint16 iDisplayNumber, QByteArray& image) override;
  bool ReadKivKeypadDisplay_960(QByteArray& image) override;
  bool WriteKivKeypadDisplay_960(const QByteArray& image) override;
  // Why the last keypad display read or write gave false (a file that could
  // not be read or changed); none when it found no display or worked.
  const rt::Failure* keypadFailure() const override { return keypadFailure_ ? &*keypadFailure_ : nullptr; }
  qint16 Logical84to85(qint16 iLogical84) override;
  qint16 Logical85to84(qint16 iLogical85) override;
  qint16 PT84LogicalXref(qint16 index) override { return Logical84to85(index); }
  bool IsSmartHartPoint960(qint16 iPointNumber) override;
  qint16 SmartModuleType960(qint16 iSlot) override;

  // The tables behind the HART members (entry 0 of the cross-reference unused).
  const std::vector<qint16>& smartHartModules() const { return mSmartHartModule; }
  const std::vector<qint16>& pt84Xref() const { return mPT84LogicalXref; }

 private:
  using RowKey = std::tuple<qint16, qint16, qint16>;  // point type, point number, parameter

  clsFileData_960& data() const;
  // The open's steps (in config_file_960_open.cpp).
  class Opening;
  friend class Opening;
  // Rebuilds the index of rsConfigData's rows after it was (re)loaded.
  void rebuildRowIndex();
  // The bookmark of the row of (type, number, parameter), none when absent.
  std::optional<db::Bookmark> rowOf(qint16 pointType, qint16 pointNumber, qint16 parameter) const;
  std::optional<QString> storedValue(qint16 pointType, qint16 pointNumber, qint16 parameter) const;
  // The first row of (type, parameter) whatever its point number.
  std::optional<QString> firstValue(qint16 pointType, qint16 parameter) const;
  // The text a TLP-typed value is shown as.
  QString displayValue(qint16 pointType, qint16 parameter, const QString& stored) const;
  // The number under which a point of point type 84 is stored; none outside the table.
  std::optional<qint16> storedPointNumber(qint16 pointType, qint16 pointNumber) const;
  qint16 numPointsOrThrow(qint16 iPointType, bool bConvert) const;
  // Index of the `logical`-th entry of `pointType` in the file's position
  // table of `length` entries; none when it does not occur that often. A
  // HART smart point (84) stands where the HART point (85) that the cross
  // reference names for it stands.
  std::optional<int> positionOf(qint16 pointType, int logical, int length) const;
  void writeRows(const ParameterList& list, ParameterList& tags);
  // WriteValues's work in one transaction, undone when it throws.
  void writeValuesOrThrow(const ParameterList& list);
  // The value type of a parameter (an unlisted type of no size when the
  // dictionary lacks it), with its dictionary type name.
  ValueType parameterType(qint16 pointType, qint16 parameter, QString& dataType) const;
  void LoadSmartModuleTypes();
  void loadHartModuleInfo();

  std::shared_ptr<clsFileData_960> data_;
  std::vector<qint16> mSmartHartModule;
  std::vector<qint16> mPT84LogicalXref;
  std::vector<qint16> mSmartModuleType;
  std::map<RowKey, db::Bookmark> rowIndex_;
  bool readOnly_ = false;
  std::optional<rt::Error> refusal_;
  QStringList notices_;
  std::optional<rt::Failure> keypadFailure_;
  // "The configuration file \"<name>\"", the subject of a failure it gives.
  QString fileNamed() const;
  // The file's lock against the other copies of the program while it is
  // open for editing (none for a file only read).
  std::shared_ptr<db::FileLock> lock_;
};
