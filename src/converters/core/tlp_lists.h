// The TLP lists of the per-meter converter: a TLP text split into its
// parts, and the tests that decide whether a TLP belongs to a list of
// (point type, logical, parameter) rows, with "*" as a wildcard where the
// list allows one. Values are compared as texts; a Null row value matches
// nothing, not even through "*".
#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace conv {

// A value of a list row: a text, or Null.
struct ListValue {
  QString text;
  bool null = true;
  ListValue() = default;
  ListValue(const QString& t) : text(t), null(false) {}  // NOLINT: a text is a value
  ListValue(const char* t) : text(QString::fromLatin1(t)), null(false) {}  // NOLINT
};

struct TlpListRow {
  ListValue pointType, logical, parameter;
  ListValue columnName;  // the priority list's ROZO column
  ListValue rozoIndex;   // the gas-quality and volume lists' item position
  ListValue archiveType;
  ListValue averageTypes[5];
};
using TlpList = QVector<TlpListRow>;

// Part "T", "L" or "P" of a TLP text (name in any case, blanks around it
// allowed): "" for the not-found text "?", "0" for an empty text, "" for
// another part name. Throws kInvalidArgument for T without a comma or L
// with fewer than two.
QString GetTlpPart(const QString& tlp, const QString& part);

// The first row that matches the TLP in all three columns, "*" matching
// any value and the row's point type taken without surrounding blanks;
// nullopt for an empty TLP text or when no row matches.
std::optional<qsizetype> IsTlpInList(const QString& tlp, const TlpList& list);
// The first row whose three columns equal the TLP's parts exactly.
std::optional<qsizetype> FindTlpRow(const QString& tlp, const TlpList& list);
// The first row whose three columns equal the TLP's parts and whose archive
// type equals `archiveType`; that row only, when one of its average types
// equals `averageType`.
std::optional<qsizetype> FindVolumeTlpRow(const QString& tlp, const QString& archiveType, const QString& averageType,
                                          const TlpList& list);

}  // namespace conv
