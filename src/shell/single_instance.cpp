// The lock file that tells instances of the program apart.
#include "shell/single_instance.h"

#include <QDir>
#include <QLockFile>

#include "db/scratch.h"

SingleInstance::SingleInstance(const QString& appName, const QString& folder) {
  const QString dir = folder.isEmpty() ? db::scratchFolder() : folder;
  lock_ = std::make_unique<QLockFile>(QDir(dir).filePath(appName + QStringLiteral(".instance.lock")));
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::anotherInstanceRuns() {
  if (lock_->isLocked()) return false;
  if (lock_->tryLock(0)) return false;
  return lock_->error() == QLockFile::LockFailedError;
}
