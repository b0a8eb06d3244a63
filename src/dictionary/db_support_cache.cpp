// The program's cache of dictionary rows (see db_support_cache.h).
#include "dictionary/db_support_cache.h"

#include <vector>

#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/databases.h"

namespace DbSupport {

namespace {

// A view's dictionary of a flagship is some 2,400 rows; a few kept queries
// serve the device types a person works with at a time and bound the memory.
constexpr std::size_t kKeptQueries = 8;

struct Kept {
  QString sql;
  db::Values params;
  db::Recordset rows;
  quint64 lastUse = 0;
};

struct Cache {
  // The kiv.mdb the rows were read from, and its data version then.
  std::weak_ptr<void> kivHandle;
  QString kivFile;
  quint32 kivVersion = 0;
  std::vector<Kept> kept;
  quint64 uses = 0;
};

Cache& cache() {
  static Cache c;
  return c;
}

bool sameHandle(const std::weak_ptr<void>& kept, const std::shared_ptr<void>& now) {
  return !kept.expired() && !kept.owner_before(now) && !now.owner_before(kept);
}

bool isEmpty(const db::Connection& scratch, const QString& table) {
  return scratch.scalar(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM main.%1)").arg(table)).toInt() != 0;
}

// Drops the kept rows unless kiv.mdb is the same file, unchanged since they
// were read. False when there is no open kiv.mdb to compare with.
bool keepOnlyCurrent(Cache& c) {
  db::Connection& kiv = gcnKivDB();
  if (!kiv.isOpen()) {
    c.kept.clear();
    return false;
  }
  const std::shared_ptr<void> handle = kiv.handle();
  const quint32 version = kiv.dataVersion();
  if (!sameHandle(c.kivHandle, handle) || c.kivFile != gKivDbFile() || c.kivVersion != version) {
    c.kept.clear();
    c.kivHandle = handle;
    c.kivFile = gKivDbFile();
    c.kivVersion = version;
  }
  return true;
}

}  // namespace

std::shared_ptr<db::Recordset> dictionaryRows(const db::Connection& scratch, const QString& sql,
                                              const db::Values& params, const QString& userTable) {
  auto rows = std::make_shared<db::Recordset>();
  Cache& c = cache();
  if (!isEmpty(scratch, userTable) || !keepOnlyCurrent(c)) {
    rows->Open(scratch, sql, params);
    return rows;
  }
  for (Kept& k : c.kept) {
    if (k.sql == sql && k.params == params) {
      k.lastUse = ++c.uses;
      *rows = k.rows.Clone(scratch);
      return rows;
    }
  }
  rows->Open(scratch, sql, params);
  if (c.kept.size() >= kKeptQueries) {
    auto oldest = c.kept.begin();
    for (auto it = c.kept.begin(); it != c.kept.end(); ++it)
      if (it->lastUse < oldest->lastUse) oldest = it;
    c.kept.erase(oldest);
  }
  c.kept.push_back({sql, params, rows->Clone(), ++c.uses});
  return rows;
}

}  // namespace DbSupport
