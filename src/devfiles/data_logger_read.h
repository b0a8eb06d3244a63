// Reading the data logger's files: a segment's listing on the module, the
// description file and the records of a data file between two moments,
// from the module (opcode 205, through the device's request interface) or
// from local copies in one folder. Nothing here shows a message: each step
// says what failed, and the data logger window says it.
#pragma once

#include "devfiles/data_logger_files.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class DeviceRequests;

namespace dlread {

// Where a segment's files are read from.
class FileSource {
 public:
  virtual ~FileSource() = default;
  // `count` bytes of a file from `offset`: what came (perhaps fewer, at the
  // file's end), or nothing when the read failed.
  virtual std::optional<QByteArray> read(int segment, const QByteArray& name, int count, qint64 offset) = 0;
  // The bytes one read asks for at most.
  virtual int mostPerRead() const = 0;
};

// The module's files, by the read-file-bytes request.
class ModuleSource : public FileSource {
 public:
  explicit ModuleSource(DeviceRequests& device) : device_(device) {}
  std::optional<QByteArray> read(int segment, const QByteArray& name, int count, qint64 offset) override;
  int mostPerRead() const override;

 private:
  DeviceRequests& device_;
};

// Local copies in one folder: a name that is no plain file name of that
// folder is not read.
class LocalSource : public FileSource {
 public:
  explicit LocalSource(const QString& folder) : folder_(folder) {}
  std::optional<QByteArray> read(int segment, const QByteArray& name, int count, qint64 offset) override;
  int mostPerRead() const override;
  // Closes the file the last read left open.
  void close();
  const QString& folder() const { return folder_; }

 private:
  QString folder_;
  QFile file_;
};

// The messages of the readers.
QString readDirectoryFailed();
QString readDescriptionFailed();
QString readTimeFileFailed();
QString readStampFailed();
QString readDataFailed();
QString noProgress();
QString malformedReply();

// A segment's listing on the module into `s` (cleared first), the
// description file read as it is met. False, with `error` set, when a
// listing request failed; what was stored stays, but no data file is
// counted. A description that could not be read sets `error` and the
// listing goes on.
bool readDirectory(DeviceRequests& device, int segment, dlfiles::SegmentFiles& s, QString& error);
// A listing again from directory position `d` on: each data file's size
// stored in the entry of its own directory index. False (and `error`) when
// a request failed.
bool readDataFileInfo(DeviceRequests& device, int segment, int d, dlfiles::SegmentFiles& s, QString& error);

// The description file of `s` read from `source`: its head and point
// entries. False when there is none, or (with `error`) a read failed.
bool readDescription(FileSource& source, int segment, dlfiles::SegmentFiles& s, QString& error);

// The eight segments of local copies in a folder (or the folder of a file):
// each file by the segment its name gives, description files read. The
// folder listed, or empty when `path` names neither a folder nor a file.
QString listLocalFolder(const QString& path, std::array<dlfiles::SegmentFiles, dlfiles::kSegments>& segments,
                        QStringList& errors);

// The time stamp of record `r` of a data file; 0 when the file has no such
// record; nothing when the read failed.
std::optional<qint64> readStamp(FileSource& source, int segment, const dlfiles::SegmentFiles& s,
                                const dlfiles::DataFileEntry& file, qint64 r);

// One data file read between moments `from` and `to` (seconds since 1970).
struct DataRead {
  int segment = 0;
  const dlfiles::SegmentFiles* files = nullptr;
  dlfiles::DataFileEntry file;
  std::vector<bool> shown;  // by point of the description
  qint64 from = 0, to = 0;
  dlfiles::TlpNamer tlpName;
  // Each record shown: its stamp and the shown points' texts.
  std::function<void(qint64 stamp, const QStringList& values)> row;
  // Asked before each read: false stops the read (Stop pressed, the viewer gone).
  std::function<bool()> goOn;
};
enum class ReadEnd { Finished, Stopped, Failed };
struct ReadResult {
  ReadEnd end = ReadEnd::Finished;
  QString error;
  int reads = 0;  // requests or file reads made, the search's included
};
// The first record at or after `from` found by a binary search of the
// stamps, then chunks of whole records until the end of the file or a
// record after `to`.
ReadResult readData(FileSource& source, const DataRead& read);

}  // namespace dlread
