// FstVersionSource: an FST's version and description texts, of a device or
// of a configuration file.
#pragma once

#include <QString>

class ViewAccess;

class FstVersionSource {
 public:
  virtual ~FstVersionSource() = default;
  virtual qint16 GetFstVersionInfo(ViewAccess* view, qint16 iFstNumber, QString& sVersion,
                                   QString& sDescription) = 0;
};
