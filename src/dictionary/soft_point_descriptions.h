// Soft point description files: the descriptions of a soft point's
// parameters 1 to 21, kept in a file named "d" + the point's number +
// ".sfp" in the device's default folder, or in the row of that name of a
// configuration file's tSoftPointDescriptionFiles. One reader serves every
// screen that shows them (the soft point form, the TLP selector, the opcode
// table), so that they read the same files the same way: through a private
// temporary file, with a read-only query of the table, a file the device or
// the configuration file does not hold remembered as one without
// descriptions, and a failed listing, open or read asked for and reported
// at most once in one session (an opening of a screen), never remembered as
// a file without descriptions.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "runtime/failure.h"

class QIODevice;
class ViewAccess;
namespace db {
class Connection;
}

// A description file: 21 descriptions joined by "," (field k describes
// parameter k + 1 of point type 17), one byte per character, no header and
// no line end.
namespace SoftPointDescriptionFile {
constexpr int kFields = 21;
// Typed descriptions are at most 12 characters long.
constexpr int kTypedLength = 12;
// No description file of the program's writers comes near this size: a
// device that names a larger one is not read for it.
constexpr qint64 kMaxBytes = 4096;
// "d", the point number (from 1) without leading zeros, ".sfp".
QString fileName(int pointNumber);
// The descriptions joined as the file holds them, each trimmed of outer blanks.
QByteArray join(const QStringList& descriptions);
// The descriptions of a file's content, in order; none when it holds more
// than kFields fields (the soft point form has no box for them).
std::optional<QStringList> split(const QByteArray& content);
// The description of parameter `parameter` in a file's text: field
// parameter - 1, untrimmed; empty where the text has no such field.
QString field(const QString& text, int parameter);
}  // namespace SoftPointDescriptionFile

// The two places a description file is kept, as the program reaches them
// (views::softPointFileAccess() gives the program's own).
struct SoftPointFileAccess {
  // The device's file requests: list a folder ("" the default folder; the
  // names, or the listing's failure), open a file (its handle, "" when it
  // cannot be opened), read an open file whole into `into` (at most
  // `maxBytes`), close it.
  std::function<rt::Result<QStringList>(ViewAccess* view, const QString& folder)> readDirectory;
  std::function<QString(ViewAccess* view, const QString& path, const QString& name, int mode)> openFile;
  std::function<bool(ViewAccess* view, const QString& handle, QIODevice& into, qint64 maxBytes)> readFile;
  std::function<bool(ViewAccess* view, const QString& handle)> closeFile;
  // The database of a configuration-file view (null when it has none).
  std::function<db::Connection*(ViewAccess* view)> configConnection;
};

// One read of one description file.
struct SoftPointFileRead {
  enum Outcome {
    kFound,          // `content` holds the file (empty for a row without data)
    kMissing,        // the device or the configuration file does not hold it
    kListingFailed,  // the device's folder could not be listed (`failure` says why)
    kFailed,         // it could not be opened or read, or a run-time error stopped the read (`failure`)
  };
  Outcome outcome = kMissing;
  QByteArray content;
  // Why a read stopped on a run-time error (kFailed), or why the listing
  // failed (kListingFailed); none otherwise.
  std::optional<rt::Failure> failure;
};

// Reads file `name` from the view's device (an online view) or from its
// configuration file. Shows nothing: a run-time error comes back in
// `failure`, named with `place` (the screen's name) before
// ":SoftPointFileRead_dev Error " or ":SoftPointFileRead_file Error " when it
// is a programming fault.
SoftPointFileRead readSoftPointFile(ViewAccess* view, const SoftPointFileAccess& access, const QString& name,
                                    const QString& place);

// The descriptions of soft point parameters over one session: each file is
// read at most once, what was read (a missing file as "") goes into the
// kept texts, and a failed file (or, after a failed listing, every file) is
// not asked for again until the next session.
class SoftPointDescriptions {
 public:
  SoftPointDescriptions(SoftPointFileAccess access, QString place);

  // Starts a session over the texts kept in `kept` (by file name; null: the
  // reader's own, emptied). The session's failures are forgotten.
  void beginSession(QHash<QString, QString>* kept = nullptr);

  // The description of parameter `parameter` of soft point `softPoint`
  // (from 1), "" where there is none.
  QString description(ViewAccess* view, int softPoint, int parameter);

  // The first failure of a read since the last call, once (none when every
  // read worked): the screen that asked tells it.
  std::optional<rt::Failure> takeFailure() { return std::exchange(failure_, std::nullopt); }

  // Description files read (or tried) since the reader was made: a listing
  // without the file, or a file the table has no row for, is no read.
  int fileReads() const { return reads_; }

 private:
  SoftPointFileAccess access_;
  QString place_;
  QHash<QString, QString> own_;
  QHash<QString, QString>* kept_ = &own_;
  bool listingFailed_ = false;
  QSet<QString> failed_;
  std::optional<rt::Failure> failure_;
  int reads_ = 0;
};
