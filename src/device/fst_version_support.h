// The hook through which the device object asks the FST support for an FST's
// version and description texts. The FST support lies above the device
// object, so it installs the hook when it exists; until then the question
// empties both texts and fails without a device request.
#pragma once

#include "runtime/failure.h"

#include <QString>
#include <memory>

class ViewAccess;

class FstVersionReader {
 public:
  virtual ~FstVersionReader() = default;
  // Reads the version and description of FST `fstNumber` of `view`'s device
  // into the two texts; 0 on success, the exchange result and its failure
  // otherwise.
  virtual rt::Outcome readFstVersion(ViewAccess* view, qint16 fstNumber, QString& version, QString& description) = 0;
};

// Installs the service (null removes it).
void setFstVersionReader(std::shared_ptr<FstVersionReader> reader);
