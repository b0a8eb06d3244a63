// The default point counts, the points per module and the text cleaner of
// the new configuration file form.
#include "views/new_config_state.h"

#include "runtime/convert.h"
#include "runtime/error.h"

void NewConfigState::SetupDefaultPoints() {
  mNumPoints.fill(0);
  static constexpr std::array<std::pair<int, qint16>, 30> kDefaults{{
      {2, 8},    {5, 1},    {7, 1},    {9, 15},   {10, 4},   {13, 2},   {17, 16},  {18, 3},
      {19, 8},   {20, 4},   {90, 1},   {91, 1},   {92, 16},  {93, 16},  {95, 6},   {98, 32},
      {99, 16},  {100, 6},  {109, 5},  {111, 10}, {117, 6},  {118, 24}, {119, 1},  {120, 5},
      {121, 15}, {122, 1},  {124, 11}, {125, 200}, {136, 1}, {137, 1},
  }};
  for (const auto& [type, count] : kDefaults)
    mNumPoints[type] = count;
}

qint16& NewConfigState::countOf(int pointType) {
  if (pointType < 0 || pointType >= static_cast<int>(mNumPoints.size())) throw rt::Error(rt::kSubscriptOutOfRange);
  return mNumPoints[static_cast<std::size_t>(pointType)];
}

void NewConfigState::addCount(int pointType, int points) {
  qint16& count = countOf(pointType);
  count = rt::cInt(static_cast<double>(count) + points);
}

void NewConfigState::SetupPointsPerModule() {
  mPointsPerModule.fill(0);
  static constexpr std::array<std::pair<int, qint16>, 12> kPerModule{{
      {84, 4}, {85, 4}, {101, 8}, {102, 5}, {103, 4}, {104, 4},
      {105, 2}, {106, 2}, {107, 5}, {108, 6}, {140, 6}, {141, 1},
  }};
  for (const auto& [type, count] : kPerModule) mPointsPerModule[type] = count;
}

QString CleanConfigText(const QString& text) {
  if (text.contains(QLatin1Char(':'))) return {};
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code < 32 || code > 126) continue;
    if (code == u'\'' || code == u'"' || code == u'{' || code == u'}') continue;
    kept.append(c);
  }
  return kept;
}
