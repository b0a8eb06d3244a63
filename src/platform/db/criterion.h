// db::Criterion: the condition of a recordset's Find and Filter, such as
// "[PointType] = 5 AND Parameter >= 3", parsed into a small expression tree and
// evaluated in memory against each row. Criteria never reach SQL.
//
// Syntax:
//   criterion  := and-term { OR and-term }        (AND binds tighter than OR)
//   and-term   := primary { AND primary }
//   primary    := "(" criterion ")" | comparison
//   comparison := field op value | field LIKE 'pattern' | field IS [NOT] NULL
//   op         := = | <> | < | <= | > | >=
//   value      := number | 'text' | NULL          (only = Null and <> Null)
// A field is a bare name (letters, digits, '_') or any name in [brackets];
// names are matched to the recordset's fields without regard to case.
// Keywords are not case-sensitive. A text is in single quotes, a quote inside
// it doubled ('Meter ''A'''). Numbers may carry a sign, a fraction and an exponent.
//
// Comparison follows the database's default rules: texts compare without
// regard to case; a number compares with a text field holding a number as
// numbers, otherwise both compare as texts. A Null field satisfies only
// "IS NULL" / "= Null". LIKE matches the whole value, also without regard to
// case, with '*' or '%' standing for any run of characters.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "db/value.h"

namespace db {

class Criterion {
 public:
  // Parses `text` against the field names of a row. A malformed criterion
  // throws rt::Error 3001 with the place of the fault; an unknown field
  // throws rt::Error 3265.
  static Criterion parse(const QString& text, const QStringList& fieldNames);

  // True when the row (values in field order) satisfies the criterion.
  bool matches(const Values& row) const;

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
};

// True when `text` matches the LIKE `pattern` ('*' and '%' for any run of
// characters; case ignored).
bool likeMatch(const QString& text, const QString& pattern);

// Index of the field called `name` (case ignored); throws rt::Error 3265 when there is none.
int fieldIndex(const QStringList& fieldNames, const QString& name);

}  // namespace db
