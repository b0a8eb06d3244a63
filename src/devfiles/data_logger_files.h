// The data logger module's files as the program holds them: a segment's
// description file (".dsc": the logged points) and data files (".dat":
// fixed-length records, each a time stamp and the points' values), listed on
// the module or in a folder of local copies. Numbers inside the files are
// big-endian, time stamps seconds since 1970 with no time zone; sizes and
// stamps are held in 64 bits, so that files and stamps past 2^31 read right.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace dlfiles {

inline constexpr int kSegments = 8;
// The bytes of the description file's head, and of each point entry after it.
inline constexpr int kDescriptionHead = 8, kPointEntry = 6;
// The bytes of one read at most: whole point entries of the description
// file, whole records of a data file.
inline constexpr int kDescriptionChunk = 234, kDataChunk = 231;
// The time stamp that begins each record.
inline constexpr int kStampBytes = 4;

struct DataFileEntry {
  QByteArray Name;  // the name as listed: the module's 24-byte field, or the local file's name
  qint64 Size = 0;
  int DirectoryIndex = 0;  // position in the listing, the description file counted
};

struct LoggedPoint {
  quint8 PointType = 0, PointNumber = 0, Parameter = 0, DataType = 0, ValueKind = 0, Spare = 0;
};

struct SegmentFiles {
  double UsedSpace = 0;
  double FreeSpace = 0;
  qint64 DescriptionFileSize = 0;
  QByteArray DescriptionFileName;
  int DescriptionFileIndex = 0;
  int DataFileCount = 0;  // the data files shown: 0 until a listing is complete
  int PointCount = 0;
  int RecordDataLength = 0;
  qint64 DescriptionHeaderValue = 0;
  bool DescriptionRead = false;  // the description file was read and agrees with itself
  std::vector<DataFileEntry> DataFiles;
  std::vector<LoggedPoint> LoggedPoints;

  int recordLength() const { return RecordDataLength + kStampBytes; }
};

void ClearSegmentFiles(SegmentFiles& s);

// A listed name is the description file when "dsc" is anywhere in it, in any case.
bool isDescriptionName(const QByteArray& name);
// A listed name as shown: its characters up to the first zero byte.
QString shownName(const QByteArray& name);

// The value length of a data type code; 0 for a code with none.
int dataLength(int code);
// The record count of a data file: its size over the record length, rounded
// to the nearest whole number, halves to the even one; 0 without records.
qint64 recordCount(qint64 size, int recordLength);

// Point counts and record lengths stay below this.
inline constexpr int kMostPoints = 32768;
// The head of a description file (its first 8 bytes) into the record, whose
// DescriptionFileSize is the file's listed size. Why it is refused (a point
// count or record length of kMostPoints or more, more points than the file
// has entries for), the record then without points; empty when it is taken.
QString readDescriptionHead(SegmentFiles& s, const QByteArray& head);
// Point entries of a description file from entry `next` on: whole entries
// of `bytes` go to the points there are room for; `next` moves past every
// entry seen.
void storePointEntries(SegmentFiles& s, const QByteArray& bytes, int& next);
// Why the description cannot be read as records: a point of a code with no
// length, or a record length that is not the sum of the points' lengths, or
// a record too long for one read. Empty when it can.
QString descriptionFault(const SegmentFiles& s);

// The text of a value of `code` at `p` (its length from the table), as the
// viewer shows it. `tlpName` names a TLP's three numbers when given.
using TlpNamer = std::function<QString(int pointType, int logical, int parameter)>;
QString valueText(int code, const char* p, const TlpNamer& tlpName = {});

// A time stamp as a date and time (no time zone), and the moment's stamp
// (0 before 1970).
QDateTime stampDate(qint64 seconds);
qint64 stampOf(const QDateTime& moment);
// A stamp shown: the user's short date, a blank, hh:mm:ss.
QString stampText(qint64 seconds);
quint32 be32(const char* p);

// The segment a local copy's name belongs to: the number from the fifth
// character on when that is a digit, else the number the last five
// characters begin with; -1 when neither gives one.
int localSegmentOf(const QString& fileName);
// A local name is a data file (".dat" in any case) or a description file (".dsc").
bool isLocalDataName(const QString& fileName);
bool isLocalDescriptionName(const QString& fileName);

}  // namespace dlfiles
