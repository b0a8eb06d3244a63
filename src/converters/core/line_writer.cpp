#include "converters/core/line_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimeZone>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "converters/core/failure.h"
#include "converters/core/text1252.h"
#include "converters/core/write_call.h"
#include "runtime/line_break.h"

namespace conv {

namespace {
// The line end of every exported line, as bytes.
const QByteArray kLineEnd = rt::kCrLf.toLatin1();
}  // namespace

void LineFile::write(const QString& line) {
  bytes_.reserve(bytes_.size() + line.size() + 2);
  for (QChar c : line) bytes_.append(static_cast<char>(toWindows1252(c)));
  bytes_.append(kLineEnd);
  ++lines_;
}

void LineFile::clear() {
  bytes_.clear();
  lines_ = 0;
}

void FileSet::add(const QString& path, const QByteArray& bytes) { entries_.push_back({path, bytes}); }

namespace {

WriteCall& currentWrite() {
  static WriteCall call = nullptr;
  return call;
}

}  // namespace

WriteCall writeCall() { return currentWrite() ? currentWrite() : &::write; }
void setWriteCall(WriteCall call) { currentWrite() = call; }

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A new file beside `base` under a name no file has (O_EXCL, never through a
// link), created with the permissions the umask leaves of rw-rw-rw-.
int createExclusive(const QByteArray& base, QByteArray& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = base + '.' + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Every byte written and on the disk; false with errno set otherwise (a
// write that takes nothing counts as a full disk).
bool writeWhole(int fd, const QByteArray& bytes) {
  const WriteCall write = writeCall();
  const char* at = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, at, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    at += n;
    left -= n;
  }
  return ::fsync(fd) == 0;
}

// A second name for an existing target, so that it can be put back: a hard
// link where the file system has them, else a copy.
bool keepBackup(const QByteArray& target, QByteArray& backup) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    backup = target + ".keep." + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
    if (::link(target.constData(), backup.constData()) == 0) return true;
    if (errno == EEXIST) continue;
    break;
  }
  QByteArray copy;
  const int fd = createExclusive(target + ".keep", copy);
  if (fd < 0) return false;
  QFile source(QFile::decodeName(target));
  const bool copied = source.open(QIODevice::ReadOnly) && writeWhole(fd, source.readAll());
  ::close(fd);
  if (!copied) {
    ::unlink(copy.constData());
    return false;
  }
  backup = copy;
  return true;
}

}  // namespace

void FileSet::commit() {
  struct Staged {
    QByteArray temp, target, backup;
  };
  std::vector<Staged> staged;
  const auto discard = [&staged] {
    for (const Staged& s : staged) {
      if (!s.temp.isEmpty()) ::unlink(s.temp.constData());
      if (!s.backup.isEmpty()) ::unlink(s.backup.constData());
    }
  };
  // Every file is written whole beside its target first.
  for (const Entry& e : entries_) {
    const QFileInfo target(e.path);
    if (!target.absoluteDir().exists()) {
      discard();
      throw Failure(kPathNotFound, QStringLiteral("Path not found: ") + target.absolutePath());
    }
    if (target.exists() && !target.isDir() && !target.isWritable()) {
      discard();
      throw Failure(kPermissionDenied, QStringLiteral("Permission denied: ") + e.path);
    }
    Staged s;
    s.target = QFile::encodeName(target.absoluteFilePath());
    const int fd = createExclusive(s.target, s.temp);
    if (fd < 0) {
      const int error = errno;
      discard();
      throw Failure(kPermissionDenied, QStringLiteral("Permission denied: ") + e.path + QStringLiteral(" (") +
                                           systemError(error) + QLatin1Char(')'));
    }
    staged.push_back(s);
    const bool written = writeWhole(fd, e.bytes);
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!closed || !written) {
      discard();
      throw Failure(kPathAccess, QStringLiteral("Cannot write ") + e.path + QStringLiteral(": ") +
                                     systemError(written ? closeError : error));
    }
  }
  // The targets that exist keep a second name until every one is replaced.
  for (Staged& s : staged) {
    struct stat info;
    if (::lstat(s.target.constData(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (!keepBackup(s.target, s.backup)) {
      const int error = errno;
      s.backup.clear();
      discard();
      throw Failure(kPermissionDenied, QStringLiteral("Cannot keep a copy of ") + QFile::decodeName(s.target) +
                                           QStringLiteral(": ") + systemError(error));
    }
  }
  // Then all are renamed over their targets, or none: a rename that fails
  // puts the targets replaced before it back.
  for (size_t i = 0; i < staged.size(); ++i) {
    if (::rename(staged[i].temp.constData(), staged[i].target.constData()) == 0) {
      staged[i].temp.clear();
      continue;
    }
    const int error = errno;
    for (size_t j = 0; j < i; ++j) {
      if (staged[j].backup.isEmpty()) {
        ::unlink(staged[j].target.constData());
      } else {
        // Put back; where even that fails, the earlier file stays under
        // its kept name rather than being lost.
        ::rename(staged[j].backup.constData(), staged[j].target.constData());
        staged[j].backup.clear();
      }
    }
    discard();
    throw Failure(kPermissionDenied, QStringLiteral("Cannot replace ") + QFile::decodeName(staged[i].target) +
                                         QStringLiteral(": ") + systemError(error));
  }
  for (const Staged& s : staged)
    if (!s.backup.isEmpty()) ::unlink(s.backup.constData());
  entries_.clear();
}

QString numberText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  if (value == 0) return QStringLiteral("0");
  char buffer[64];
  std::to_chars_result r;
  // The devices keep single-precision values: the fewest digits that read
  // back as the same single-precision number, save for a whole number,
  // which is written whole while it is written without an exponent, and a
  // value beyond the single-precision range, written in double precision.
  const float single = static_cast<float>(value);
  if ((std::abs(value) < 1e15 && value == std::trunc(value)) || single == 0 || std::isinf(single))
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, single, std::chars_format::scientific);
  const std::string text(buffer, r.ptr);
  // d.dddde±xx
  const size_t e = text.find('e');
  const bool negative = text.front() == '-';
  std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  const int exponent = std::stoi(text.substr(e + 1));
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  std::string out;
  if (exponent >= 15 || exponent < -5) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += '.' + digits.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += ex;
  } else if (exponent < 0) {
    out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out = digits + std::string(whole - digits.size(), '0');
    } else {
      out = digits.substr(0, whole) + '.' + digits.substr(whole);
    }
  }
  if (negative) out.insert(out.begin(), '-');
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

qint64 secondsSince1970(const QDateTime& value) {
  return QDate(1970, 1, 1).daysTo(value.date()) * 86400 + value.time().msecsSinceStartOfDay() / 1000;
}

QDateTime storedDateTime(const QString& text) {
  // Wall-clock time of the device: no time zone, so no hour is missing or doubled.
  const QString t = text.trimmed();
  if (t.size() != 19 || (t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T'))) return {};
  const QDate day = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
  if (!day.isValid() || !time.isValid()) return {};
  return QDateTime(day, time, Qt::UTC);
}

}  // namespace conv
