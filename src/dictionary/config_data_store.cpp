// ConfigDataStore: shared metadata members of every view.
#include "dictionary/config_data_store.h"
#include "db/recordset.h"

ConfigDataStore::ConfigDataStore() = default;
ConfigDataStore::~ConfigDataStore() = default;

std::uint8_t ConfigDataStore::KivConfig(int index) const {
  if (index < 0 || index >= kivConfig_.size()) return 0;
  return static_cast<std::uint8_t>(kivConfig_[index]);
}
