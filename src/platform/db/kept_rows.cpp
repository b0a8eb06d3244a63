// The rows of a few queries, kept while their database stays as it was.
#include "db/kept_rows.h"

#include <algorithm>

#include "db/connection.h"

namespace db {

namespace {

bool sameHandle(const std::weak_ptr<void>& kept, const std::shared_ptr<void>& now) {
  // Compares ownership, not addresses: a new handle that happens to reuse a freed address does not
  // match, and an expired one never does.
  return !kept.expired() && !kept.owner_before(now) && !now.owner_before(kept);
}

}  // namespace

bool KeptRows::keepOnlyCurrent(const Connection& source) {
  if (!source.isOpen()) {
    kept_.clear();
    return false;
  }
  const std::shared_ptr<void> handle = source.handle();
  const QString file = source.path();
  const quint32 version = source.dataVersion();
  // A single difference drops all the kept rows.
  if (!sameHandle(sourceHandle_, handle) || sourceFile_ != file || sourceVersion_ != version) {
    kept_.clear();
    sourceHandle_ = handle;
    sourceFile_ = file;
    sourceVersion_ = version;
  }
  return true;
}

const Recordset* KeptRows::find(const QString& sql, const Values& params) {
  for (Kept& k : kept_) {
    if (k.sql == sql && k.params == params) {
      k.lastUse = ++uses_;
      // Points into kept_, so it is good only until keep, clear or a dropping keepOnlyCurrent
      // changes the vector.
      return &k.rows;
    }
  }
  return nullptr;
}

void KeptRows::keep(const QString& sql, const Values& params, Recordset rows) {
  if (capacity_ == 0) return;
  // With capacity 2 and lastUse values 5 and 3, the entry with 3 goes before the new one is added.
  if (kept_.size() >= capacity_)
    kept_.erase(std::min_element(kept_.begin(), kept_.end(),
                                 [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; }));
  kept_.push_back({sql, params, std::move(rows), ++uses_});
}

}  // namespace db
