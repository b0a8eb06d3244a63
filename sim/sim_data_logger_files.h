// kivsim: the data logger module's file store (opcode 205) and the one
// builder of its ".dsc" description files and ".dat" data files, which the
// simulator's personas, the tests and the benchmarks share. A description
// file is a head (point count, a header value, the record data length, all
// big-endian) and six bytes a logged point; a data file is records of a
// big-endian time stamp and the points' values, each as long as its data
// type code says.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kivsim {

class Device;

namespace dlfile {

struct Point {
  quint8 pointType = 0, logical = 0, parameter = 0, code = 7, kind = 1, spare = 0;
};

// The value length of a data type code (0 for one without).
int lengthOf(int code);
// The sum of the points' value lengths.
int recordDataLength(const std::vector<Point>& points);

// A description file: its head with `recordDataLength` (below 0: the sum
// of the points' lengths) and the points; `extra` bytes after them, or
// below 0 that many bytes fewer.
QByteArray description(const std::vector<Point>& points, int recordDataLength = -1, quint32 headerValue = 0x01020304,
                       int extra = 0);

// The values of a record, by type code.
QByteArray u8(quint32 v);
QByteArray be16(quint32 v);
QByteArray be32(quint32 v);
QByteArray f32(float v);
QByteArray f64(double v);
QByteArray tlp(quint8 type, quint8 logical, quint8 parameter);
// A text field of `code`'s length: the text, zero-filled (cut at the length).
QByteArray text(int code, const QByteArray& value);

// One record: the stamp and the values, laid one after the other.
QByteArray record(quint32 stamp, const std::vector<QByteArray>& values);
// A data file of `count` records from `firstStamp`, `step` seconds apart,
// the values of record r given by `values`.
QByteArray dataFile(int count, quint32 firstStamp, quint32 step,
                    const std::function<std::vector<QByteArray>(int r)>& values);

// The points and the values of a record of the set that logs every type
// code once: point k (0 to 17) logs code k, and record 1's float is NaN.
std::vector<Point> everyCodePoints();
std::vector<QByteArray> everyCodeValues(int r);

}  // namespace dlfile

// The files of the module's segments (0 to 7), in listing order.
class DataLoggerFiles {
 public:
  struct File {
    QByteArray name;  // up to 24 bytes
    QByteArray bytes;
  };
  std::vector<File>& segment(int s) { return segments_[s]; }
  const std::vector<File>* find(int s) const;
  void add(int s, const QByteArray& name, const QByteArray& bytes) { segments_[s].push_back({name, bytes}); }

  quint32 usedSpace() const;
  quint32 capacity = 8u * 1024 * 1024;

  // Faults: a read of more than a time stamp's 4 bytes from this offset on
  // is refused; such reads from this offset on return no bytes; each
  // listing reply counts one entry more than it holds; deleting this name
  // is refused.
  qint64 refuseReadsFrom = -1;
  qint64 emptyReadsFrom = -1;
  bool countPastReply = false;
  QByteArray refuseDelete;
  // The listing replies carry at most this many entries (the module's 8).
  int entriesPerReply = 8;

 private:
  std::map<int, std::vector<File>> segments_;
};

// Answers opcode 205 from `files` (kinds 1, 4 and 5), in place of any store installed before.
void installDataLoggerFiles(Device& device, std::shared_ptr<DataLoggerFiles> files);

// The file sets by name: "logger-960" (the persona's module).
std::shared_ptr<DataLoggerFiles> namedDataLoggerFiles(const QString& name);

// Local copies as the program saves them, by folder name: "logger-local"
// (segments 0 to 2 of "logger-960" with local names, a file of no segment
// and a text file beside them).
std::map<QString, QByteArray> namedLocalFolder(const QString& name);

}  // namespace kivsim
