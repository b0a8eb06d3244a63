// The lock of a file one copy of the program has open for editing or is
// writing: a small lock file beside it (".<name>.lock") that holds who took
// it (process, user, host) and stays locked with an advisory lock for as long
// as the copy keeps it. Another copy that wants the file is refused with
// that holder named; a lock file whose copy has ended (its advisory lock went
// with the process) is taken over, and the taker is told so. Within one
// process the lock of a file is shared: the program's own view of a file and
// its own save of it do not refuse each other (the program keeps them apart
// itself).
#pragma once

#include <QString>
#include <memory>

#include "runtime/error.h"

namespace db {

// The failure of a file that another copy of the program holds: number 70
// (Permission denied), the description a sentence naming the file and its holder.
class FileInUse : public rt::Error {
 public:
  FileInUse(const QString& path, const QString& holder);
  // A lock file of `path` that this user cannot read: whether a copy of the
  // program holds the file cannot be told, and the lock file is named so
  // that a person can have it deleted.
  static FileInUse unreadableLock(const QString& path, const QString& lockFile);
  const QString& path() const { return path_; }
  // "process 1234 of user eng on host pc1", or empty when the lock says nothing.
  const QString& holder() const { return holder_; }
  // Why the file is refused, to follow "because": "it is open in another
  // copy of the program (process ...)", or the unreadable lock file's words.
  const QString& reason() const { return reason_; }

 private:
  FileInUse(const QString& path, const QString& holder, const QString& description, const QString& reason);
  QString path_;
  QString holder_;
  QString reason_;
};

class FileLock {
 public:
  // Takes the lock of `path` (which need not exist yet). Throws FileInUse
  // when another running copy holds it, of whichever user: a lock file this
  // user may not write is still locked (one left by a copy that ended, and
  // that this user cannot remove either, is held as it is, with its owner
  // named to delete it), and one that cannot be read refuses the file,
  // naming the lock file. A folder that takes no new file gives a lock that holds
  // nothing: nobody can replace a file there either. A disk too full for
  // the holder's name still gives a lock that holds; a name too long for
  // ".<name>.lock" gets a shortened lock name. Throws rt::Error 75 naming
  // the file and what failed when no lock file can be made.
  static std::shared_ptr<FileLock> take(const QString& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  const QString& path() const { return path_; }
  // A sentence when the lock was left by a copy that has ended and was taken
  // over now; empty otherwise. The caller says it.
  const QString& takenOver() const { return takenOver_; }
  // The lock file's own path ("<folder>/.<name>.lock").
  static QString lockFileOf(const QString& path);

 private:
  FileLock() = default;
  QString path_;
  QString lockFile_;
  QString takenOver_;
  int fd_ = -1;
};

}  // namespace db
