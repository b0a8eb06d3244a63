// Bytes written through the whole-file writer, and its failure in words.
#include "db/whole_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "db/file_lock.h"
#include "db/whole_file.h"
#include "runtime/error.h"

namespace db {

namespace {

// Bytes go to a temporary file beside the target, which takes the target's name only after the
// write, flush and close have succeeded. A throw before that leaves the temporary to WholeFile's
// destructor. The caller can pass the caught error to wholeFileFailure, which picks its wording
// from the error's type and the system text in its description, since different write failures
// share one number.
constexpr int kPathFileAccessError = 75;

// The system's reason as the middle of a sentence: "no space left on device".
QString reasonText(const QString& description) {
  QString reason = description.trimmed();
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  // Only a capital followed by a small letter is lowered: "No space" becomes "no space", while
  // "I/O error" keeps its capital.
  if (reason.size() > 1 && reason[0].isUpper() && reason[1].isLower()) reason[0] = reason[0].toLower();
  return reason;
}

bool says(const QString& description, int number) {
  // The error carries no errno, so the cause is recognised by the system's own wording, which
  // matches only if both texts are in the same language.
  return description.contains(QString::fromLocal8Bit(std::strerror(number)), Qt::CaseInsensitive);
}

}  // namespace

void writeWholeFile(const QString& target, const QByteArray& bytes) {
  WholeFile whole(target);
  QFile file(whole.path());
  // The flush is checked on its own: a buffered write fails only there.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
    throw rt::Error(kPathFileAccessError, file.errorString());
  file.close();
  // A failure that shows only at closing must stop here, while the target still has its earlier
  // content.
  if (file.error() != QFileDevice::NoError) throw rt::Error(kPathFileAccessError, file.errorString());
  whole.commit();
}

QString wholeFileFailure(const QString& what, const QString& target, const rt::Error& error) {
  const QString path = QDir::toNativeSeparators(target);
  // Tested first, because a held target needs no advice about disk space; its description is used
  // as it stands.
  if (dynamic_cast<const FileInUse*>(&error))
    return QStringLiteral("%1 was not saved to %2: %3").arg(what, path, error.description().trimmed());
  const QString description = error.description();
  QString why;
  QString help;
  if (says(description, ENOSPC)) {
    why = QStringLiteral("the disk is full");
    help = QStringLiteral("Free some space on the disk, or choose a folder on another disk, and save again.");
  } else if (says(description, EDQUOT)) {
    why = QStringLiteral("the disk quota is used up");
    help = QStringLiteral("Free some space within the quota, or choose a folder on another disk, and save again.");
  } else {
    why = reasonText(description);
    // A description of only blanks or full stops is empty by now and would leave a gap after the
    // colon.
    if (why.isEmpty()) why = QStringLiteral("the folder did not take the file");
    help = QStringLiteral("Check the folder's rights and the free space on its disk, or choose another folder, and "
                          "save again.");
  }
  const QString kept = QFileInfo::exists(target) ? QStringLiteral("Nothing was written: the file there is as it was.")
                                                 : QStringLiteral("Nothing was written: no file was made.");
  return QStringLiteral("%1 could not be saved to %2: %3.\n%4 %5").arg(what, path, why, kept, help);
}

}  // namespace db
