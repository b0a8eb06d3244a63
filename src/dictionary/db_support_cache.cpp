// The program's cache of dictionary rows (see db_support_cache.h).
#include "dictionary/db_support_cache.h"

#include "app/program_files.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/databases.h"

namespace DbSupport {

namespace {

bool isEmpty(const db::Connection& scratch, const QString& table) {
  // The main. prefix keeps the test to the scratch's own table, never one of an attached database.
  // SQLite yields 1 for no rows, 0 otherwise.
  return scratch.scalar(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM main.%1)").arg(table)).toInt() != 0;
}

}  // namespace

std::shared_ptr<db::Recordset> dictionaryRows(const db::Connection& scratch, const QString& sql,
                                              const db::Values& params, const QString& userTable) {
  auto rows = std::make_shared<db::Recordset>();
  db::KeptRows& kept = app::files().kivRows();
  // With even one user row the result belongs to this view alone, so it is queried afresh and not
  // kept.
  if (!isEmpty(scratch, userTable) || !kept.keepOnlyCurrent(gcnKivDB())) {
    rows->Open(scratch, sql, params);
    return rows;
  }
  if (const db::Recordset* found = kept.find(sql, params)) {
    *rows = found->Clone(scratch);
    return rows;
  }
  rows->Open(scratch, sql, params);
  // Reached only when Open did not throw, so a failed query leaves nothing kept.
  kept.keep(sql, params, rows->Clone());
  return rows;
}

}  // namespace DbSupport
