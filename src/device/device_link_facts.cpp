// CachedDisplays: the set of displays cached in temporary files, and their files.
#include "device/device_link_facts.h"

#include <QDir>
#include <QFile>

#include "db/scratch.h"
#include "runtime/error.h"

namespace {
constexpr int kDuplicateKey = 457;
}  // namespace

QString CachedDisplays::cachedDisplayFile(int iDisplayNumber) {
  return QDir(db::scratchFolder()).filePath(QString::number(iDisplayNumber) + QStringLiteral(".tmp"));
}

bool CachedDisplays::IsCachedDisplay(int iDisplayNumber) const { return cachedDisplays_.contains(iDisplayNumber); }

void CachedDisplays::CachedDisplayAdd(int iDisplayNumber) {
  if (cachedDisplays_.contains(iDisplayNumber))
    throw rt::Error(kDuplicateKey, QStringLiteral("This key is already associated with an element of this collection"));
  cachedDisplays_.append(iDisplayNumber);
}

void CachedDisplays::CachedDisplayRemove(int iDisplayNumber) {
  cachedDisplays_.removeAll(iDisplayNumber);
  QFile::remove(cachedDisplayFile(iDisplayNumber));
}

void CachedDisplays::ClearCachedDisplays() {
  const QList<int> displays = cachedDisplays_;
  cachedDisplays_.clear();
  for (int n : displays) QFile::remove(cachedDisplayFile(n));
}
