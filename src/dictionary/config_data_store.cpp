// ConfigDataStore: what every view's metadata answers.
#include "dictionary/config_data_store.h"
#include "db/recordset.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/user_data_points.h"

ConfigDataStore::ConfigDataStore() = default;
ConfigDataStore::~ConfigDataStore() = default;

ParameterDefCache& ConfigDataStore::parameterDefs() {
  if (!parameterDefs_) parameterDefs_ = std::make_unique<ParameterDefCache>();
  return *parameterDefs_;
}
