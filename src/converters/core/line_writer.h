// Text output of the per-meter converter: lines in Windows-1252 ended by
// CR LF, numbers in their general form with a point as the decimal
// separator whatever the locale, the stored dates read as instants, and a
// set of files that replace their targets together or not at all.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace conv {

// The lines of one text file, built in memory.
class LineFile {
 public:
  // Appends the line and CR LF; a character the code page lacks becomes '?'.
  void write(const QString& line);
  const QByteArray& bytes() const { return bytes_; }
  int lineCount() const { return lines_; }
  void clear();

 private:
  QByteArray bytes_;
  int lines_ = 0;
};

// Files written whole together: each is written beside its target and, once
// every one is, all are renamed over their targets. The targets replaced
// keep a second name until the last rename has succeeded, so a failure at
// any step leaves every target as it was. New files take the permissions
// the umask leaves of rw-rw-rw-.
class FileSet {
 public:
  void add(const QString& path, const QByteArray& bytes);
  // Throws Failure (kPathNotFound, kPermissionDenied) when a file cannot be
  // written or a target cannot be replaced.
  void commit();

 private:
  struct Entry {
    QString path;
    QByteArray bytes;
  };
  QVector<Entry> entries_;
};

// A number as text: the fewest digits that read back as the same
// single-precision number (the devices' precision; 1/3 gives 0.33333334),
// a whole number below 1E+15 whole; fixed below 1E+15 and from 1E-5, else
// with an exponent; always a point as the decimal separator.
QString numberText(double value);

// Whole seconds from 1 January 1970 00:00:00 to the date and time on the
// device's clock (no time zone involved).
qint64 secondsSince1970(const QDateTime& value);
// A date and time as the collection stores it: "yyyy-MM-dd HH:mm:ss" (a
// 'T' allowed); invalid when the text is none.
QDateTime storedDateTime(const QString& text);

}  // namespace conv
