// db::SortOrder: the order of a recordset's Sort, such as
// "GroupID ASC, [Sequence] DESC": fields by name (bare or in brackets), each
// optionally followed by ASC or DESC, separated by commas.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "db/value.h"

namespace db {

class SortOrder {
 public:
  // An empty text gives no order. A malformed text throws rt::Error 3001; an
  // unknown field throws rt::Error 3265.
  static SortOrder parse(const QString& text, const QStringList& fieldNames);

  bool isEmpty() const { return keys_.empty(); }
  // True when row `a` comes before row `b` (values by compareForSort).
  bool before(const Values& a, const Values& b) const;

 private:
  struct Key {
    int field;
    bool descending;
  };
  std::vector<Key> keys_;
};

}  // namespace db
