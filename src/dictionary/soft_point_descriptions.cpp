// The soft point description files: their format, the read of one file
// from a device or a configuration file, and the session cache the screens
// that show descriptions share.
#include "dictionary/soft_point_descriptions.h"

#include "db/catalog.h"
#include "db/connection.h"
#include "db/scratch.h"
#include "db/statement.h"
#include "dictionary/view_access.h"
#include "runtime/ansi.h"
#include "runtime/error.h"

#include <QDir>
#include <QTemporaryFile>

namespace SoftPointDescriptionFile {

QString fileName(int pointNumber) { return QStringLiteral("d%1.sfp").arg(pointNumber); }

QByteArray join(const QStringList& descriptions) {
  QStringList fields;
  for (const QString& d : descriptions) fields << d.trimmed();
  return rt::toAnsi(fields.join(QLatin1Char(',')));
}

std::optional<QStringList> split(const QByteArray& content) {
  const QStringList fields = rt::fromAnsi(content).split(QLatin1Char(','));
  if (fields.size() > kFields) return std::nullopt;
  return fields;
}

QString field(const QString& text, int parameter) {
  if (text.isEmpty()) return {};
  const QStringList pieces = text.split(QLatin1Char(','));
  const int index = parameter - 1;
  return index >= 0 && index < pieces.size() ? pieces.at(index) : QString();
}

}  // namespace SoftPointDescriptionFile

namespace {

const QString kTable = QStringLiteral("tSoftPointDescriptionFiles");

SoftPointFileRead fromDevice(ViewAccess* view, const SoftPointFileAccess& access, const QString& name) {
  SoftPointFileRead r;
  rt::Result<QStringList> listing =
      access.readDirectory ? access.readDirectory(view, QString()) : rt::Result<QStringList>(std::nullopt);
  if (!listing) {
    r.outcome = SoftPointFileRead::kListingFailed;
    if (listing.failure()) r.failure = *listing.failure();
    return r;
  }
  const QStringList& names = *listing;
  if (!names.contains(name, Qt::CaseSensitive)) return r;  // listed, and not there
  r.outcome = SoftPointFileRead::kFailed;
  const QString handle = access.openFile ? access.openFile(view, QString(), name, 0) : QString();
  if (handle.isEmpty()) return r;
  bool read = false;
  try {
    // The work file: private to this program run, made exclusively under a unique name.
    QTemporaryFile work(QDir(db::scratchFolder()).filePath(QStringLiteral("sfp-XXXXXX.tmp")));
    if (!work.open()) {
      throw rt::Error(rt::kFileNotFound,
                      QStringLiteral("The work file for %1 cannot be made: %2").arg(name, work.errorString()));
    }
    read = access.readFile && access.readFile(view, handle, work, SoftPointDescriptionFile::kMaxBytes);
    if (read) {
      work.flush();
      work.seek(0);
      r.content = work.readAll();
    }
  } catch (...) {
    if (access.closeFile) access.closeFile(view, handle);
    throw;
  }
  if (access.closeFile) access.closeFile(view, handle);
  if (read) r.outcome = SoftPointFileRead::kFound;
  else r.content.clear();
  return r;
}

SoftPointFileRead fromFile(ViewAccess* view, const SoftPointFileAccess& access, const QString& name) {
  SoftPointFileRead r;
  db::Connection* cn = access.configConnection ? access.configConnection(view) : nullptr;
  // A file without the table (or a view without a file) holds no descriptions.
  if (!cn || !cn->isOpen() || !db::tableExists(*cn, kTable)) return r;
  // The rows in the order they were stored; the first of the name (compared exactly) counts.
  db::Statement rows(*cn, QStringLiteral("SELECT FileName, Data FROM tSoftPointDescriptionFiles ORDER BY rowid"));
  while (rows.step()) {
    if (rows.column(0).text() != name) continue;
    const db::Value data = rows.column(1);
    r.outcome = SoftPointFileRead::kFound;
    r.content = data.isNull()                             ? QByteArray()
                : data.type() == db::Value::Type::Blob ? data.toByteArray()
                                                        : rt::toAnsi(data.toString());
    break;
  }
  return r;
}

}  // namespace

SoftPointFileRead readSoftPointFile(ViewAccess* view, const SoftPointFileAccess& access, const QString& name,
                                    const QString& place) {
  const bool device = view && view->ViewType() == kViewOnline;
  try {
    return device ? fromDevice(view, access, name) : fromFile(view, access, name);
  } catch (const rt::Error& e) {
    const QString routine = place + (device ? QStringLiteral(":SoftPointFileRead_dev Error ")
                                            : QStringLiteral(":SoftPointFileRead_file Error "));
    return {SoftPointFileRead::kFailed, {},
            rt::failureOfReadError(e, routine, QStringLiteral("The description file \"%1\"").arg(name))};
  }
}

SoftPointDescriptions::SoftPointDescriptions(SoftPointFileAccess access, QString place)
    : access_(std::move(access)), place_(std::move(place)) {}

void SoftPointDescriptions::beginSession(QHash<QString, QString>* kept) {
  own_.clear();
  kept_ = kept ? kept : &own_;
  listingFailed_ = false;
  failed_.clear();
}

QString SoftPointDescriptions::description(ViewAccess* view, int softPoint, int parameter) {
  const QString name = SoftPointDescriptionFile::fileName(softPoint);
  if (!kept_->contains(name)) {
    if (!view || failed_.contains(name)) return {};
    const bool device = view->ViewType() == kViewOnline;
    if (device && listingFailed_) return {};
    const SoftPointFileRead r = readSoftPointFile(view, access_, name, place_);
    if (r.outcome == SoftPointFileRead::kFound || r.outcome == SoftPointFileRead::kFailed) ++reads_;
    switch (r.outcome) {
      case SoftPointFileRead::kFound: kept_->insert(name, rt::fromAnsi(r.content)); break;
      case SoftPointFileRead::kMissing: kept_->insert(name, QString()); break;
      case SoftPointFileRead::kListingFailed:
        listingFailed_ = true;
        if (!failure_) failure_ = r.failure;
        return {};
      case SoftPointFileRead::kFailed:
        failed_.insert(name);
        if (!failure_) failure_ = r.failure;
        return {};
    }
  }
  return SoftPointDescriptionFile::field(kept_->value(name), parameter);
}
