#include "converters/core/line_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "converters/core/failure.h"
#include "converters/core/text1252.h"

namespace conv {

void LineFile::write(const QString& line) {
  bytes_.reserve(bytes_.size() + line.size() + 2);
  for (QChar c : line) bytes_.append(static_cast<char>(toWindows1252(c)));
  bytes_.append("\r\n", 2);
  ++lines_;
}

void LineFile::clear() {
  bytes_.clear();
  lines_ = 0;
}

void FileSet::add(const QString& path, const QByteArray& bytes) { entries_.push_back({path, bytes}); }

void FileSet::commit() {
  std::vector<std::unique_ptr<QTemporaryFile>> staged;
  const auto discard = [&staged] {
    for (auto& f : staged) f->remove();
  };
  for (const Entry& e : entries_) {
    const QFileInfo target(e.path);
    if (!target.absoluteDir().exists()) {
      discard();
      throw Failure(kPathNotFound, QStringLiteral("Path not found: ") + target.absolutePath());
    }
    if (target.isDir() || (target.exists() && !target.isWritable())) {
      discard();
      throw Failure(kPermissionDenied, QStringLiteral("Permission denied: ") + e.path);
    }
    auto file = std::make_unique<QTemporaryFile>(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    file->setAutoRemove(false);
    if (!file->open()) {
      discard();
      throw Failure(kPermissionDenied, QStringLiteral("Permission denied: ") + e.path + QStringLiteral(" (") +
                                           file->errorString() + QLatin1Char(')'));
    }
    staged.push_back(std::move(file));
    if (staged.back()->write(e.bytes) != e.bytes.size() || !staged.back()->flush()) {
      const QString why = staged.back()->errorString();
      discard();
      throw Failure(kPermissionDenied, QStringLiteral("Cannot write ") + e.path + QStringLiteral(": ") + why);
    }
    staged.back()->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
    staged.back()->close();
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    const QByteArray from = QFile::encodeName(staged[i]->fileName());
    const QByteArray to = QFile::encodeName(QFileInfo(entries_.at(static_cast<qsizetype>(i)).path).absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0) {
      for (size_t j = i; j < staged.size(); ++j) staged[j]->remove();
      throw Failure(kPermissionDenied, QStringLiteral("Permission denied: ") + entries_.at(static_cast<qsizetype>(i)).path);
    }
  }
  entries_.clear();
}

QString numberText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  if (value == 0) return QStringLiteral("0");
  char buffer[64];
  std::to_chars_result r;
  const float single = static_cast<float>(value);
  if (static_cast<double>(single) == value)
    r = std::to_chars(buffer, buffer + sizeof buffer, single, std::chars_format::scientific);
  else
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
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
