// FstVersionSource: an FST's version and description texts, of a device or
// of a configuration file.
#pragma once

#include "runtime/failure.h"

#include <QString>

class ViewAccess;

class FstVersionSource {
 public:
  virtual ~FstVersionSource() = default;
  // 0 with both texts, or the read's result and its failure; shows nothing
  // (the form that asked tells it).
  virtual rt::Outcome GetFstVersionInfo(ViewAccess* view, qint16 iFstNumber, QString& sVersion,
                                        QString& sDescription) = 0;
};
