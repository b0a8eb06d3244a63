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

rt::Result<ParameterList> ConfigSource::ReadPoint(qint16 pointType, qint16 pointNumber, bool keepTlpNumbers) {
  rt::Result<PointValues> texts = GetPointData(pointType, pointNumber, keepTlpNumbers);
  if (!texts) {
    if (const rt::Failure* failure = texts.failure()) return *failure;
    return std::nullopt;
  }
  ParameterList list;
  list.reserve(static_cast<std::size_t>(texts->size()));
  for (const auto& [key, text] : *texts) {
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    const qint16 parameter = static_cast<qint16>(key.mid(dot + 1).toInt());
    list.push_back({{pointType, pointNumber, parameter}, ParameterValue::text(text)});
  }
  std::optional<rt::Failure> fault;
  if (const rt::Failure* failure = texts.failure()) fault = *failure;
  return {std::move(list), std::move(fault)};
}

rt::Outcome ConfigSource::GetParameterValues(TLP_List& list) {
  ParameterList entries = entriesOf(list);
  rt::Outcome result = ReadValues(entries);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!entries[i].value.isEmpty()) list[i].Value = ValueText(entries[i]);
  }
  return result;
}

QString ConfigSource::ValueText(const ParameterEntry& entry) {
  if (entry.value.isEmpty()) return QString();
  // Only a TLP shown by name needs the view that names it, asked after the
  // read: the metadata, and so its view, may have changed during it.
  if (gDisplayTLP() != 1 || !entry.value.type().isTlp()) return displayText(nullptr, entry);
  const std::shared_ptr<ConfigDataStore> data = ConfigData();
  if (data && data->mParentView()) return displayText(data->mParentView(), entry);
  SourceOwnView fallback(*this);
  return displayText(&fallback, entry);
}

rt::Outcome ConfigSource::SetParameterValues(const TLP_List& list) {
  ParameterList entries = entriesOf(list);
  for (std::size_t i = 0; i < list.size(); ++i) entries[i].value = ParameterValue::text(list[i].Value);
  return WriteValues(entries);
}
