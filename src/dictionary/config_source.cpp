// ConfigSource, the system's text form: parameter rows read and written as
// texts over the typed reads and writes every view's Config object answers.
#include "dictionary/config_source.h"

#include "dictionary/config_data_store.h"
#include "dictionary/options.h"
#include "dictionary/source_own_view.h"
#include "dictionary/view_access.h"

namespace {

ParameterList entriesOf(const TLP_List& list) {
  ParameterList entries;
  entries.reserve(list.size());
  for (const TLP_Row& row : list) entries.push_back({{row.PointType, row.PointNumber, row.Parameter}, {}});
  return entries;
}

}  // namespace

qint16 ConfigSource::GetParameterValues(TLP_List& list) {
  ParameterList entries = entriesOf(list);
  const qint16 result = ReadValues(entries);
  // Only a TLP shown by name needs the view that names it, asked after the
  // read: the metadata, and so its view, may have changed during it.
  const bool named = gDisplayTLP() == 1;
  SourceOwnView fallback(*this);
  const auto namingView = [&]() -> ViewAccess* {
    const std::shared_ptr<ConfigDataStore> data = ConfigData();
    return data && data->mParentView() ? data->mParentView() : &fallback;
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ParameterEntry& entry = entries[i];
    if (entry.value.isEmpty()) continue;
    list[i].Value = displayText(named && entry.value.type().isTlp() ? namingView() : nullptr, entry);
  }
  return result;
}

qint16 ConfigSource::SetParameterValues(TLP_List& list) {
  ParameterList entries = entriesOf(list);
  for (std::size_t i = 0; i < list.size(); ++i) entries[i].value = ParameterValue::text(list[i].Value);
  return WriteValues(entries);
}
