// A file written whole or not at all: it is built under an exclusive
// temporary name beside its target (same folder, so one rename puts it in
// place), `commit()` gives it the target's name, and the destructor removes
// an uncommitted temporary together with its SQLite journals. A program
// stopped by SIGINT or SIGTERM meanwhile removes it too: the target then holds
// its older file, or none. While it is written the target is locked against
// the other copies of the program (db::FileLock): a copy that has the target
// open, or is writing it too, makes the constructor throw db::FileInUse.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class FileLock;

class WholeFile {
 public:
  // Takes the target's lock and creates the temporary file (empty) beside
  // it. Throws db::FileInUse when another copy of the program holds the
  // target, rt::Error 75 when the folder takes no new file.
  explicit WholeFile(const QString& target);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // The temporary file to write; empty once committed.
  const QString& path() const { return path_; }
  const QString& target() const { return target_; }
  bool committed() const { return path_.isEmpty(); }
  // A sentence when the target's lock was left by a copy that ended and was
  // taken over (the caller says it); empty otherwise.
  QString takenOver() const;

  // Fills the temporary file with a copy of the database `from` (SQLite's
  // backup). Throws rt::Error 53 for a missing source, the engine's error
  // for an unreadable one.
  void copyDatabase(const QString& from);

  // Renames the finished file over the target. A failure keeps the
  // temporary for the destructor and throws rt::Error 70 when the target
  // cannot be replaced (permission denied, busy, a folder there), rt::Error 75
  // otherwise; its description is the reason alone (ownerOnlyReason where
  // that is why, else the system's), so that each caller words its own message. The target's lock goes once it is in place.
  void commit();

  // Why this user may not replace `target` though the file itself may be
  // written: its folder is a shared one (sticky) that lets only a file's
  // owner replace it, and the file is another user's. A reason to follow
  // "because" ("its folder /x lets only a file's owner replace it, and the
  // file belongs to user root"); empty when nothing says so.
  static QString ownerOnlyReason(const QString& target);

 private:
  QString target_;
  QString path_;
  std::shared_ptr<FileLock> lock_;
};

// The earlier file of a target while a set of new files lands over it
// (each earlier file kept aside, then each new one committed): the set
// stays a set when a step fails or a signal stops the program midway. The
// constructor gives the earlier file a second, hidden name beside it (the
// target keeps its own); until the object ends, SIGINT and SIGTERM put it
// back over the target. putBack() does so now; the destructor lets the
// earlier file go (the new one has landed), or leaves the put-back one.
class EarlierFile {
 public:
  // Throws rt::Error 75 when the folder takes no second name. Of a set
  // (`set` from 0), a signal after the set is marked landed leaves it aside.
  explicit EarlierFile(const QString& target, int set = -1);
  ~EarlierFile();
  EarlierFile(const EarlierFile&) = delete;
  EarlierFile& operator=(const EarlierFile&) = delete;

  const QString& target() const { return target_; }
  // The earlier file back under the target's name; false when it could not be.
  bool putBack();

 private:
  QString target_;
  QString aside_;
};

// Puts a set of finished files in place as one set: each target's earlier
// file is kept aside (EarlierFile), every file is committed, and then one
// step marks the set landed. A failure puts every earlier file back and
// removes the new files that had none, then throws the failure naming the
// file that could not be replaced; a signal before the mark does the same
// (the earlier set, whole), a signal after it leaves the new set whole.
// `afterStep`, when given, runs after each step (kept aside, committed,
// marked), numbered from 0.
void landAsSet(const std::vector<std::shared_ptr<WholeFile>>& files,
               const std::function<void(int step)>& afterStep = {});

// SIGINT and SIGTERM remove every uncommitted temporary file (and its
// journals), write "vantrel: stopped by signal N" to the error stream and end
// the program with status 128 + N. The program installs it once at start.
void installSignalCleanup();

}  // namespace db
