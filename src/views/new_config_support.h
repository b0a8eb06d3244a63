// What the writers of new configuration files of the 233 family and the 230
// series share: the part number setting of each family, the newest
// dictionary version of a device type, and the unfinished file that is
// built beside the target and put in its place only when it is complete.
#pragma once

#include <QString>

#include "views/new_config_960.h"

inline const QString kNewConfigPartNumber230 = QStringLiteral("NewConfigPartNumber_230");
inline const QString kNewConfigPartNumber233 = QStringLiteral("NewConfigPartNumber_233");
inline const QString kDefaultPartNumber230 = QStringLiteral("W68237");
inline const QString kDefaultPartNumber233 = QStringLiteral("W68233");

namespace newconfig {

// The family's part number setting: six characters beginning with W (the
// letter by which the reader finds it); any other setting gives the default.
QString partNumber(const QString& key, const QString& fallback);

// The newest dictionary version of a device type in text order, "" when the
// dictionary has none.
QString newestVersion(int kivType);

// The version text of a new file: part number, four spaces, "Ver ", version.
QString versionText(const QString& partNumber, const QString& version);

// A file being built beside its target. The constructor creates a unique
// file in the target's folder (exclusively); the destructor removes it
// unless it was put in place.
class UnfinishedFile {
 public:
  explicit UnfinishedFile(const QString& target);
  ~UnfinishedFile();
  UnfinishedFile(const UnfinishedFile&) = delete;
  UnfinishedFile& operator=(const UnfinishedFile&) = delete;

  const QString& path() const { return path_; }
  const QString& target() const { return target_; }
  // Renames the finished file over the target. False when the target cannot
  // be replaced (held open, not writable); another failure is rt::Error 75.
  bool putInPlace();

 private:
  QString target_;
  QString path_;
};

}  // namespace newconfig
