// A base for test doubles of a view's Config object: a double overrides what
// its test asks of it; any other member of what every view answers fails as
// a member the double does not model (run-time error 438), so a test that
// reaches one by mistake sees it.
#pragma once

#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "runtime/error.h"

namespace testsupport {

class ConfigSourceDouble : public ConfigSource {
 public:
  rt::Outcome ReadValues(ParameterList&) override { unmodelled(); }
  rt::Outcome WriteValues(const ParameterList&) override { unmodelled(); }
  rt::Result<PointValues> GetPointData(qint16, qint16, bool = false) override { unmodelled(); }
  qint16 NumPoints(qint16, bool = false) override { unmodelled(); }
  qint16 IoPointNumber(qint16, qint16) override { unmodelled(); }
  qint16 LogicalPointNumber(qint16, qint16) override { unmodelled(); }
  QString PhysicalLocation(qint16, qint16, qint16) override { unmodelled(); }
  std::shared_ptr<ConfigDataStore> ConfigData() const override { unmodelled(); }
  void ConfigData(std::shared_ptr<ConfigDataStore>) override { unmodelled(); }

 private:
  [[noreturn]] static void unmodelled() { throw rt::Error(rt::kObjectDoesNotSupport); }
};

}  // namespace testsupport
