// db::KeptRows: the rows of a few queries that depend on one database alone,
// kept while that database stays as it was. Whoever holds it keeps it beside
// the connection the rows depend on, so a new owner starts with none.
#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

#include "db/recordset.h"
#include "db/value.h"

namespace db {

class Connection;

class KeptRows {
 public:
  // The queries used last, `capacity` of them, are kept; an older one goes.
  explicit KeptRows(std::size_t capacity = 8) : capacity_(capacity) {}

  // Drops every kept query unless `source` is the same open connection to the
  // same file as when they were kept, and its data has not changed since (by
  // any connection or process). False when `source` is closed: nothing is
  // kept then, and nothing should be.
  bool keepOnlyCurrent(const Connection& source);

  // The kept rows of `sql` with `params`, or null; a hit counts as a use.
  const Recordset* find(const QString& sql, const Values& params);
  // Keeps `rows` for `sql` with `params`, dropping the query used longest ago
  // when the capacity is reached.
  void keep(const QString& sql, const Values& params, Recordset rows);

  std::size_t size() const { return kept_.size(); }
  void clear() { kept_.clear(); }

 private:
  struct Kept {
    QString sql;
    Values params;
    Recordset rows;
    quint64 lastUse = 0;
  };

  std::size_t capacity_;
  // The connection the rows were read from, its file and data version then.
  std::weak_ptr<void> sourceHandle_;
  QString sourceFile_;
  quint32 sourceVersion_ = 0;
  std::vector<Kept> kept_;
  quint64 uses_ = 0;
};

}  // namespace db
