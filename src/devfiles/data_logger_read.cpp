#include "devfiles/data_logger_read.h"

#include "device/data_logger_requests.h"
#include "runtime/line_break.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace dlread {

using dlfiles::SegmentFiles;

QString readDirectoryFailed() { return QStringLiteral("Read Directory FAILED."); }
QString readDescriptionFailed() { return QStringLiteral("Read Description File FAILED."); }
QString readTimeFileFailed() { return QStringLiteral("Read Time File FAILED."); }
QString readStampFailed() { return QStringLiteral("Read Data File Time Stamp FAILED."); }
QString readDataFailed() { return QStringLiteral("Read Data FAILED."); }
QString noProgress() {
  return QStringLiteral("Read Data FAILED.") + rt::kCrLf +
         QStringLiteral("The module returned no whole record; the read is ended.");
}
QString malformedReply() {
  return QStringLiteral("The module's reply holds fewer bytes than it says; the read is ended.");
}

std::optional<QByteArray> ModuleSource::read(int segment, const QByteArray& name, int count, qint64 offset) {
  if (offset < 0 || offset > 0xFFFFFFFFll) return std::nullopt;
  const dataloggerreq::FileBytes b =
      dataloggerreq::readFileBytes(device_, segment, name, count, static_cast<quint32>(offset));
  if (b.outcome != dataloggerreq::Outcome::Done) return std::nullopt;
  return b.bytes;
}

int ModuleSource::mostPerRead() const { return dataloggerreq::kMostBytesPerRead; }

std::optional<QByteArray> LocalSource::read(int, const QByteArray& name, int count, qint64 offset) {
  const QString fileName = dlfiles::shownName(name);
  // Only a file of the folder listed: no folder part, no way out of it.
  if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
      fileName == QLatin1String("..") || fileName == QLatin1String("."))
    return std::nullopt;
  const QString path = QDir(folder_).filePath(fileName);
  if (file_.fileName() != path || !file_.isOpen()) {
    file_.close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return std::nullopt;
  }
  if (offset < 0 || !file_.seek(offset)) return std::nullopt;
  const QByteArray bytes = file_.read(count);
  if (bytes.isEmpty() && count > 0 && offset < file_.size()) return std::nullopt;
  return bytes;
}

int LocalSource::mostPerRead() const { return 4096; }

void LocalSource::close() { file_.close(); }

namespace {

void keepSpace(SegmentFiles& s, const dataloggerreq::DirectoryPage& page) {
  s.UsedSpace = page.usedSpace;
  s.FreeSpace = page.freeSpace;
}

QString pageError(const dataloggerreq::DirectoryPage& page) {
  return page.outcome == dataloggerreq::Outcome::Malformed ? readDirectoryFailed() + rt::kCrLf + malformedReply()
                                                           : readDirectoryFailed();
}

// A listing of more entries than any module keeps is a module that keeps saying "more".
constexpr int kMostEntries = 0xFFFF;

}  // namespace

namespace {

// Lists the segment's directory from position `from`, page by page, giving
// `visit` each entry with its position; false with `error` when a page
// fails or the listing never ends.
bool walkDirectory(DeviceRequests& device, int segment, int from, SegmentFiles& s, QString& error,
                   const std::function<void(const dataloggerreq::DirectoryEntry& e, int position)>& visit) {
  int p = from;
  for (;;) {
    const dataloggerreq::DirectoryPage page = dataloggerreq::readDirectory(device, segment, p);
    if (page.outcome != dataloggerreq::Outcome::Done) {
      error = pageError(page);
      return false;
    }
    keepSpace(s, page);
    for (const dataloggerreq::DirectoryEntry& e : page.entries) visit(e, p++);
    if (!page.more) return true;
    if (page.entries.empty() || p >= kMostEntries) {
      error = readDirectoryFailed() + rt::kCrLf + malformedReply();
      return false;
    }
  }
}

}  // namespace

bool readDirectory(DeviceRequests& device, int segment, SegmentFiles& s, QString& error) {
  dlfiles::ClearSegmentFiles(s);
  ModuleSource source(device);
  const bool listed = walkDirectory(device, segment, 0, s, error, [&](const dataloggerreq::DirectoryEntry& e, int p) {
    if (dlfiles::isDescriptionName(e.name)) {
      s.DescriptionFileName = e.name;
      s.DescriptionFileSize = e.size;
      s.DescriptionFileIndex = p;
      // A description that cannot be read is said, and the listing goes on.
      QString descriptionError;
      if (!readDescription(source, segment, s, descriptionError) && !descriptionError.isEmpty())
        error = descriptionError;
    } else {
      s.DataFiles.push_back({e.name, e.size, p});
    }
  });
  if (!listed) return false;
  s.DataFileCount = static_cast<int>(s.DataFiles.size());
  return true;
}

bool readDataFileInfo(DeviceRequests& device, int segment, int d, SegmentFiles& s, QString& error) {
  return walkDirectory(device, segment, std::max(d, 0), s, error, [&](const dataloggerreq::DirectoryEntry& e, int p) {
    if (dlfiles::isDescriptionName(e.name)) return;
    // The entry of the file at this directory position, wherever the description file is listed.
    for (int i = 0; i < s.DataFileCount; ++i) {
      dlfiles::DataFileEntry& f = s.DataFiles[static_cast<size_t>(i)];
      if (f.DirectoryIndex == p) {
        f.Name = e.name;
        f.Size = e.size;
        break;
      }
    }
  });
}

bool readDescription(FileSource& source, int segment, SegmentFiles& s, QString& error) {
  s.DescriptionRead = false;
  const qint64 z = s.DescriptionFileSize;
  if (s.DescriptionFileName.isEmpty() || z <= 0) return false;
  const std::optional<QByteArray> head = source.read(segment, s.DescriptionFileName, dlfiles::kDescriptionHead, 0);
  if (!head || head->size() < dlfiles::kDescriptionHead) {
    error = readDescriptionFailed();
    return false;
  }
  if (const QString refused = dlfiles::readDescriptionHead(s, *head); !refused.isEmpty()) {
    error = readDescriptionFailed() + rt::kCrLf + refused;
    return false;
  }
  if (s.PointCount > 0) {
    qint64 n = head->size();
    int next = 0;
    QByteArray pending;
    while (n < z) {
      const int count = static_cast<int>(std::min<qint64>(z - n, dlfiles::kDescriptionChunk));
      const std::optional<QByteArray> chunk = source.read(segment, s.DescriptionFileName, count, n);
      if (!chunk) {
        error = readTimeFileFailed();
        return false;
      }
      if (chunk->isEmpty()) break;  // the file ends before its listed size: the rest of the points stay 0
      pending += *chunk;
      const qsizetype whole = pending.size() / dlfiles::kPointEntry * dlfiles::kPointEntry;
      dlfiles::storePointEntries(s, pending.left(whole), next);
      pending.remove(0, whole);
      n += chunk->size();
    }
  }
  s.DescriptionRead = true;
  return true;
}

QString listLocalFolder(const QString& path, std::array<SegmentFiles, dlfiles::kSegments>& segments, QStringList& errors) {
  for (SegmentFiles& s : segments) dlfiles::ClearSegmentFiles(s);
  const QFileInfo info(path);
  QString folder;
  if (info.isDir())
    folder = info.absoluteFilePath();
  else if (info.isFile())
    folder = info.absolutePath();
  else
    return {};
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  LocalSource source(folder);
  for (int segment = 0; segment < dlfiles::kSegments; ++segment) {
    SegmentFiles& s = segments[static_cast<size_t>(segment)];
    int k = 0;
    for (const QFileInfo& f : files) {
      const QString name = f.fileName();
      const bool data = dlfiles::isLocalDataName(name);
      if (!data && !dlfiles::isLocalDescriptionName(name)) continue;
      if (dlfiles::localSegmentOf(name) != segment) continue;
      const QByteArray listed = name.toLocal8Bit();
      if (data) {
        s.DataFiles.push_back({listed, f.size(), k});
      } else {
        s.DescriptionFileName = listed;
        s.DescriptionFileSize = f.size();
        s.DescriptionFileIndex = k;
        QString error;
        if (!readDescription(source, segment, s, error) && !error.isEmpty()) errors << name + QStringLiteral(": ") + error;
        source.close();
      }
      ++k;
    }
    s.DataFileCount = static_cast<int>(s.DataFiles.size());
  }
  return folder;
}

std::optional<qint64> readStamp(FileSource& source, int segment, const SegmentFiles& s, const dlfiles::DataFileEntry& file,
                                qint64 r) {
  const int length = s.recordLength();
  if (file.Size <= 0 || length <= dlfiles::kStampBytes) return qint64{0};
  if (r < 0 || r >= dlfiles::recordCount(file.Size, length)) return qint64{0};
  const std::optional<QByteArray> b = source.read(segment, file.Name, dlfiles::kStampBytes, r * length);
  if (!b) return std::nullopt;
  if (b->size() < dlfiles::kStampBytes) return qint64{0};
  return static_cast<qint64>(dlfiles::be32(b->constData()));
}

ReadResult readData(FileSource& source, const DataRead& read) {
  ReadResult result;
  const SegmentFiles& s = *read.files;
  result.error = dlfiles::descriptionFault(s);
  if (!result.error.isEmpty()) {
    result.end = ReadEnd::Failed;
    return result;
  }
  const int length = s.recordLength();
  const qint64 size = read.file.Size;
  const qint64 n = dlfiles::recordCount(size, length);
  // The first record whose stamp is at or after the start: equal stamps are never passed over.
  qint64 lo = 0, hi = n - 1, first = n;
  while (lo <= hi) {
    const qint64 mid = lo + (hi - lo) / 2;
    const std::optional<qint64> t = readStamp(source, read.segment, s, read.file, mid);
    ++result.reads;
    if (!t) {
      result.end = ReadEnd::Failed;
      result.error = readStampFailed();
      return result;
    }
    if (*t <= 0) {  // no stamp there: read from this record on
      first = std::min(first, mid);
      break;
    }
    if (*t >= read.from) {
      first = mid;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  const int perChunk = std::min(dlfiles::kDataChunk, source.mostPerRead()) / length * length;
  std::vector<int> lengths;
  for (const dlfiles::LoggedPoint& p : s.LoggedPoints) lengths.push_back(dlfiles::dataLength(p.DataType));
  qint64 offset = first * length;
  QStringList values;
  while (offset < size) {
    if (read.goOn && !read.goOn()) {
      result.end = ReadEnd::Stopped;
      return result;
    }
    const int q = static_cast<int>(std::min<qint64>(perChunk, size - offset));
    const std::optional<QByteArray> chunk = source.read(read.segment, read.file.Name, q, offset);
    ++result.reads;
    if (!chunk) {
      result.end = ReadEnd::Failed;
      result.error = readDataFailed();
      return result;
    }
    const qsizetype whole = chunk->size() / length;
    if (whole == 0) {
      // A tail shorter than a record ends the file; a reply without a whole record where one was asked for is no progress.
      if (q < length) return result;
      result.end = ReadEnd::Failed;
      result.error = noProgress();
      return result;
    }
    const char* bytes = chunk->constData();
    for (qsizetype r = 0; r < whole; ++r) {
      const char* record = bytes + r * length;
      const qint64 t = dlfiles::be32(record);
      if (t > read.to) return result;
      if (t < read.from) continue;
      values.clear();
      int v = dlfiles::kStampBytes;
      for (size_t i = 0; i < lengths.size(); ++i) {
        if (i < read.shown.size() && read.shown[i])
          values << dlfiles::valueText(s.LoggedPoints[i].DataType, record + v, read.tlpName);
        v += lengths[i];
      }
      if (read.row) read.row(t, values);
    }
    offset += whole * length;
  }
  return result;
}

}  // namespace dlread
