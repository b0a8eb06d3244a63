#include "converters/core/tlp_lists.h"

#include "converters/core/lookups.h"

namespace conv {

namespace {

bool equals(const ListValue& v, const QString& part) { return !v.null && v.text == part; }
bool matches(const ListValue& v, const QString& part, bool trim = false) {
  if (v.null) return false;
  if (v.text == QLatin1String("*")) return true;
  return (trim ? v.text.trimmed() : v.text) == part;
}

struct Parts {
  QString t, l, p;
};
Parts partsOf(const QString& tlp) {
  return {GetTlpPart(tlp, QStringLiteral("T")), GetTlpPart(tlp, QStringLiteral("L")), GetTlpPart(tlp, QStringLiteral("P"))};
}

}  // namespace

QString GetTlpPart(const QString& tlp, const QString& part) {
  if (tlp == QLatin1String("?")) return {};
  return TlpPart(tlp, part);
}

std::optional<qsizetype> IsTlpInList(const QString& tlp, const TlpList& list) {
  if (tlp.isEmpty()) return std::nullopt;
  const Parts p = partsOf(tlp);
  for (qsizetype i = 0; i < list.size(); ++i) {
    const TlpListRow& r = list.at(i);
    if (matches(r.pointType, p.t, true) && matches(r.logical, p.l) && matches(r.parameter, p.p)) return i;
  }
  return std::nullopt;
}

std::optional<qsizetype> FindTlpRow(const QString& tlp, const TlpList& list) {
  if (tlp.isEmpty()) return std::nullopt;
  const Parts p = partsOf(tlp);
  for (qsizetype i = 0; i < list.size(); ++i) {
    const TlpListRow& r = list.at(i);
    if (equals(r.pointType, p.t) && equals(r.logical, p.l) && equals(r.parameter, p.p)) return i;
  }
  return std::nullopt;
}

std::optional<qsizetype> FindVolumeTlpRow(const QString& tlp, const QString& archiveType, const QString& averageType,
                                          const TlpList& list) {
  if (tlp.isEmpty()) return std::nullopt;
  const Parts p = partsOf(tlp);
  for (qsizetype i = 0; i < list.size(); ++i) {
    const TlpListRow& r = list.at(i);
    if (!(equals(r.pointType, p.t) && equals(r.logical, p.l) && equals(r.parameter, p.p) && equals(r.archiveType, archiveType)))
      continue;
    for (const ListValue& a : r.averageTypes)
      if (equals(a, averageType)) return i;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace conv
