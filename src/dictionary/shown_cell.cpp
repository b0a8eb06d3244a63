// A grid cell's shown text and typed-text check, from the view's dictionary.
#include "dictionary/shown_cell.h"

#include "dictionary/db_support.h"
#include "dictionary/shown_value.h"
#include "dictionary/view_access.h"

#include <QVariant>
#include <array>

namespace shown {

std::optional<FieldFacts> parameterFacts(ViewAccess& view, qint16 pointType, qint16 parameter) {
  QString dataType;
  qint16 length = 0;
  std::array<QVariant, 3> conversion;
  if (!DbSupport::GetParameterDataDef(view.ConfigData(), pointType, parameter, dataType, length, nullptr, nullptr,
                                      &conversion))
    return std::nullopt;
  FieldFacts facts;
  facts.type = ValueType::of(dataType, length);
  facts.scaling = FieldScaling{static_cast<qint16>(conversion[0].toInt()), conversion[1].toFloat(),
                               conversion[2].toFloat()};
  return facts;
}

QString cellText(ViewAccess& view, const ParameterEntry& entry, const QString& asRead) {
  if (entry.value.isEmpty() || entry.value.isReadFailed()) return asRead;
  std::optional<FieldFacts> facts = parameterFacts(view, entry.key.PointType, entry.key.Parameter);
  if (!facts) {
    facts.emplace();
    facts->type = entry.value.type();
  }
  if (const std::optional<ShownNumber> number = shownNumber(Field(entry.key, *facts, entry.value))) return number->text;
  return asRead;
}

QString cellText(ViewAccess& view, qint16 pointType, qint16 parameter, const QString& asRead) {
  const std::optional<FieldFacts> facts = parameterFacts(view, pointType, parameter);
  if (!facts || facts->type.code == kDataTypeTIME) return asRead;
  return shownNumberText(asRead, facts->scaling, facts->type.code);
}

ParameterValue valueOfTyped(ViewAccess& view, const ParameterKey& key, const QString& typed) {
  if (typed.trimmed().isEmpty()) return ParameterValue::text(typed);
  const std::optional<FieldFacts> facts = parameterFacts(view, key.PointType, key.Parameter);
  if (!facts) return ParameterValue::text(typed);
  const Field field(key, *facts);
  if (!field.takesNumber()) return ParameterValue::text(typed);
  return field.valueOfText(&view, typed);
}

}  // namespace shown
