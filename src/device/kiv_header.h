// The device header of every data file: the record that says which device the
// data came from (filled from a connected device by GetKivHeader), the header
// rows that SaveKivHeader writes into a file made from the template, and the
// reading of a configuration data file's header. Data files are made whole
// from the template by CreateDataFile.
#pragma once

#include <QDateTime>
#include <QString>
#include "app/program_files.h"
#include "runtime/failure.h"

class ViewAccess;

// The program version and the version of the dictionary kiv.mdb, written into
// every data file's header; the start-up sets them.
const QString& gAppVersion();
const QString& gKivDbVersion();

namespace KivReadWriteSupport {

struct KivHeaderRecord {
  qint16 KivType = 0;
  qint16 KivAddress = 0;
  qint16 KivGroup = 0;
  QString StationName;
  QString Operator;
  QString FirmwareVersion;
  QDateTime TimeUploaded;
};

// Fills the record from the view's device: address, group and station name of
// the identification point, the device clock, the operator and the firmware
// version. These show nothing: a failure (a read the device refused or did
// not answer, a clock that holds no date, a file that would not change) is
// the outcome's, for the caller to tell.
rt::Outcome GetKivHeader(ViewAccess& view, KivHeaderRecord& header);

// Writes the file's three header rows when they are missing (one row each,
// never changed once there) in one transaction, and gives the key of its
// tKivHeader row. The file must exist. A failure leaves the file as it was. The file's kind (FileType) is the extension of
// `kindOf`, the file's own name when empty: a file written under a temporary
// name records the kind of the name it will take.
rt::Outcome SaveKivHeader(ViewAccess& view, const QString& fileName, const KivHeaderRecord& header, qint32& kivHeaderId,
                   const QString& kindOf = QString());

// Reads a configuration data file's device header and its upload (operator,
// time). FirmwareVersion is left as it was.
rt::Outcome GetKivHeaderFromFile(const QString& fileName, KivHeaderRecord& header);

// Makes a new data file at `fileName`, a whole copy of the template
// (replacing what was there); throws rt::Error when it cannot.
void CreateDataFile(const QString& fileName);

// The file's extension as its header records it: the text after the last
// "." of the path, "?" when there is none.
QString FileTypeOf(const QString& fileName);

}  // namespace KivReadWriteSupport
