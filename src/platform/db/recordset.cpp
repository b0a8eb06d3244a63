// db::Recordset: rows held in memory, navigation, Find/Filter/Sort, bookmarks,
// and AddNew/Update/Delete written back to the keyed table.
#include "db/recordset.h"

#include <QHash>
#include <algorithm>

#include "db/connection.h"
#include "db/connection_p.h"
#include "db/errors.h"
#include "db/statement.h"
#include "runtime/error.h"

namespace db {

namespace detail {

struct Row {
  Values values;
  Values key;  // the row's key in its table, as last read
  db::Bookmark bookmark = 0;
  bool deleted = false;
};

// Where writes go: the one table all fields come from, and how a row is found in it.
struct TableKey {
  bool writable = false;
  QString reason;  // why not, when not
  QString schema;
  QString table;
  bool rowid = false;          // keyed by the rowid, selected as a hidden last column
  std::vector<int> keyFields;  // otherwise by these fields (the primary key)
};

struct RowStore {
  QStringList names;
  QStringList origins;  // each field's column in the table; empty for an expression
  TableKey key;
  std::vector<Row> rows;
  QHash<db::Bookmark, int> rowOf;
  quint64 deletions = 0;  // counts Delete calls, so cursors know when to drop deleted rows
};

}  // namespace detail

namespace {

// Bookmarks are unique in the whole program, so a bookmark kept from another
// recordset, or from before an Open, is refused instead of finding some other row.
db::Bookmark newBookmark() {
  static db::Bookmark last = 0;
  return ++last;
}

const QString kNoKey = QStringLiteral("Insufficient key column information for updating or refreshing.");

// A text that is equal for equal keys, to find a row's bookmark again after Requery.
QString keyText(const Values& key) {
  QStringList parts;
  for (const Value& v : key) {
    const QString value = v.type() == Value::Type::Blob ? QString::fromLatin1(v.toByteArray().toHex()) : v.text();
    parts << QString::number(static_cast<int>(v.type())) + QLatin1Char(':') + value;
  }
  return parts.join(QChar(0x1f));
}

// Finds the table the statement's fields come from, and the key that finds a row in it.
detail::TableKey tableKey(const std::shared_ptr<detail::Handle>& handle, const Statement& statement, int fieldCount,
                          bool hiddenRowid) {
  detail::TableKey key;
  key.reason = kNoKey;
  for (int i = 0; i < fieldCount; ++i) {
    const QString table = statement.columnTable(i);
    if (table.isEmpty()) continue;
    const QString schema = statement.columnSchema(i);
    if (key.table.isEmpty()) {
      key.table = table;
      key.schema = schema;
    } else if (key.table != table || key.schema != schema) {
      key.table.clear();  // fields of several tables
      return key;
    }
  }
  if (key.table.isEmpty()) return key;
  if (hiddenRowid) {
    key.rowid = true;
    key.writable = true;
    return key;
  }
  Statement info(handle, QStringLiteral("SELECT name FROM pragma_table_info(?, ?) WHERE pk > 0 ORDER BY pk"));
  info.bind({key.table, key.schema});
  while (info.step()) {
    const QString column = info.column(0).toString();
    int field = -1;
    for (int i = 0; i < fieldCount && field < 0; ++i)
      if (statement.columnTable(i) == key.table && statement.columnOrigin(i).compare(column, Qt::CaseInsensitive) == 0)
        field = i;
    if (field < 0) {
      key.keyFields.clear();
      return key;  // a key column is not selected
    }
    key.keyFields.push_back(field);
  }
  key.writable = !key.keyFields.empty();
  return key;
}

QString keyCondition(const detail::TableKey& key, const detail::RowStore& store) {
  if (key.rowid) return QStringLiteral("_rowid_ = ?");
  QStringList parts;
  for (int field : key.keyFields) parts << detail::quoted(store.origins[field]) + QStringLiteral(" IS ?");
  return parts.join(QStringLiteral(" AND "));
}

// The RETURNING list that reads a written row back: every field with a column, then the rowid.
QString returningList(const detail::RowStore& store) {
  QStringList columns;
  for (const QString& origin : store.origins)
    if (!origin.isEmpty()) columns << detail::quoted(origin);
  if (store.key.rowid) columns << QStringLiteral("_rowid_");
  return columns.join(QStringLiteral(", "));
}

// Takes the row read back by RETURNING into `row` and sets its key.
void takeReturned(const Statement& statement, const detail::RowStore& store, detail::Row& row) {
  int column = 0;
  for (int i = 0; i < store.origins.size(); ++i)
    if (!store.origins[i].isEmpty()) row.values[static_cast<size_t>(i)] = statement.column(column++);
  row.key.clear();
  if (store.key.rowid) {
    row.key.push_back(statement.column(column));
  } else {
    for (int field : store.key.keyFields) row.key.push_back(row.values[static_cast<size_t>(field)]);
  }
}

QString tableName(const detail::TableKey& key) { return detail::quoted(key.schema) + QLatin1Char('.') + detail::quoted(key.table); }

}  // namespace

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

void Recordset::Open(const Connection& connection, const QString& sql, const Values& params, CursorKind cursor,
                     LockKind lock) {
  Close();
  handle_ = connection.handle();
  cursor_ = cursor;
  lock_ = lock;
  try {
    load(sql, params, false);
  } catch (...) {
    Close();
    throw;
  }
}

void Recordset::openTable(const Connection& connection, const QString& table, CursorKind cursor, LockKind lock) {
  // A rowid table is keyed by its rowid, so any table of the program's can be
  // written, primary key or not. A table without rowid is keyed by its primary
  // key. The table is looked up in the order SQLite resolves a bare name.
  Values params{table};
  const QString list = detail::tableList(table, params);
  const Value withoutRowid = connection.scalar(
      QStringLiteral("SELECT wr FROM %1 WHERE name = ? COLLATE NOCASE AND type = 'table' "
                     "ORDER BY CASE schema WHEN 'temp' THEN 0 WHEN 'main' THEN 1 ELSE 2 END")
          .arg(list),
      params);
  const bool rowid = !withoutRowid.isNull() && withoutRowid.toInt() == 0;
  const QString sql = QStringLiteral("SELECT *%1 FROM %2")
                          .arg(rowid ? QStringLiteral(", _rowid_") : QString(), detail::quoted(table));
  Close();
  handle_ = connection.handle();
  cursor_ = cursor;
  lock_ = lock;
  try {
    load(sql, {}, rowid);
  } catch (...) {
    Close();
    throw;
  }
}

void Recordset::load(const QString& sql, const Values& params, bool hiddenRowid) {
  Statement statement(handle_, sql);
  statement.bind(params);
  const int columns = statement.columnCount();
  const int fields = hiddenRowid ? columns - 1 : columns;
  if (fields <= 0) throwError(kErrInvalidArgument, QStringLiteral("The statement returns no rows."));

  auto store = std::make_shared<detail::RowStore>();
  for (int i = 0; i < fields; ++i) {
    store->names << statement.columnName(i);
    store->origins << statement.columnOrigin(i);
  }
  if (lock_ == LockKind::Optimistic) store->key = tableKey(handle_, statement, fields, hiddenRowid);

  // A writable recordset's rows keep their bookmarks through Requery: found again by key.
  QHash<QString, db::Bookmark> previous;
  if (store_ && store_->key.writable && store->key.writable) {
    for (const detail::Row& row : store_->rows)
      if (!row.deleted) previous.insert(keyText(row.key), row.bookmark);
  }

  while (statement.step()) {
    detail::Row row;
    row.values.reserve(static_cast<size_t>(fields));
    for (int i = 0; i < fields; ++i) row.values.push_back(statement.column(i));
    if (store->key.writable) {
      if (store->key.rowid)
        row.key.push_back(statement.column(fields));
      else
        for (int field : store->key.keyFields) row.key.push_back(row.values[static_cast<size_t>(field)]);
    }
    if (!previous.isEmpty()) row.bookmark = previous.take(keyText(row.key));
    if (row.bookmark == 0) row.bookmark = newBookmark();
    store->rowOf.insert(row.bookmark, static_cast<int>(store->rows.size()));
    store->rows.push_back(std::move(row));
  }

  // The new rows replace the old only when the filter and sort still apply to them.
  std::optional<Criterion> filter;
  if (!filterText_.isEmpty()) filter = Criterion::parse(filterText_, store->names);
  SortOrder sort = SortOrder::parse(sortText_, store->names);

  store_ = std::move(store);
  sql_ = sql;
  params_ = params;
  hiddenRowid_ = hiddenRowid;
  filter_ = std::move(filter);
  sort_ = std::move(sort);
  edit_ = EditMode::None;
  pending_.clear();
  rebuildView();
  pos_ = 0;
}

void Recordset::Close() {
  store_.reset();
  handle_.reset();
  view_.clear();
  pos_ = -1;
  filterText_.clear();
  filter_.reset();
  sortText_.clear();
  sort_ = SortOrder();
  edit_ = EditMode::None;
  pending_.clear();
}

ObjectState Recordset::State() const { return store_ ? ObjectState::Open : ObjectState::Closed; }

void Recordset::requireOpen() const {
  if (!store_) throwError(kErrObjectClosed);
}

Recordset Recordset::Clone() const {
  requireOpen();
  Recordset copy;
  copy.handle_ = handle_;
  copy.store_ = store_;
  copy.sql_ = sql_;
  copy.params_ = params_;
  copy.hiddenRowid_ = hiddenRowid_;
  copy.cursor_ = cursor_;
  copy.lock_ = lock_;
  copy.rebuildView();
  copy.pos_ = 0;
  return copy;
}

Recordset Recordset::Clone(const Connection& connection) const {
  requireOpen();
  if (store_->key.writable)
    throwError(kErrNotUpdatable, QStringLiteral("Only a read-only recordset can be shared with another connection."));
  Recordset copy = Clone();
  copy.handle_ = connection.handle();
  return copy;
}

void Recordset::Requery() {
  requireOpen();
  if (edit_ != EditMode::None) Update();
  load(sql_, params_, hiddenRowid_);
}

// ---- position ----

void Recordset::rebuildView() {
  view_.clear();
  seenDeletions_ = store_->deletions;
  const auto& rows = store_->rows;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (!rows[static_cast<size_t>(i)].deleted) view_.push_back(i);
  if (!sort_.isEmpty())
    std::stable_sort(view_.begin(), view_.end(), [&rows, this](int a, int b) {
      return sort_.before(rows[static_cast<size_t>(a)].values, rows[static_cast<size_t>(b)].values);
    });
  if (filter_)
    view_.erase(std::remove_if(view_.begin(), view_.end(),
                               [&rows, this](int i) { return !filter_->matches(rows[static_cast<size_t>(i)].values); }),
                view_.end());
}

bool Recordset::currentDeleted() const {
  return pos_ >= 0 && pos_ < static_cast<long>(view_.size()) && store_->rows[static_cast<size_t>(view_[static_cast<size_t>(pos_)])].deleted;
}

bool Recordset::anyVisible() const {
  return std::any_of(view_.begin(), view_.end(), [this](int i) { return !store_->rows[static_cast<size_t>(i)].deleted; });
}

long Recordset::visibleCount() const {
  long n = 0;
  for (int i : view_)
    if (!store_->rows[static_cast<size_t>(i)].deleted) ++n;
  return n;
}

// Before a move: writes pending changes and drops deleted rows (this
// recordset's or a clone's) from the view. Returns true when the current row
// was deleted; the position then stands on the row that followed it.
bool Recordset::leaveCurrent() {
  if (edit_ != EditMode::None) Update();
  if (seenDeletions_ == store_->deletions) return false;  // nothing deleted: a move costs no scan
  seenDeletions_ = store_->deletions;
  const bool wasDeleted = currentDeleted();
  long newPos = pos_;
  std::vector<int> kept;
  kept.reserve(view_.size());
  for (long i = 0; i < static_cast<long>(view_.size()); ++i) {
    const int row = view_[static_cast<size_t>(i)];
    if (store_->rows[static_cast<size_t>(row)].deleted) {
      if (i < pos_) --newPos;
    } else {
      kept.push_back(row);
    }
  }
  if (pos_ >= static_cast<long>(view_.size())) newPos = static_cast<long>(kept.size());
  view_ = std::move(kept);
  pos_ = std::clamp(newPos, -1L, static_cast<long>(view_.size()));
  return wasDeleted;
}

// On a row (even a deleted one, or one begun by AddNew) neither BOF nor EOF
// holds; past one end, the other end holds too when no row is visible at all.
// Only the ends look for visible rows, so a loop to EOF stays linear.
bool Recordset::Bof() const {
  requireOpen();
  if (edit_ == EditMode::Adding) return false;
  if (pos_ < 0) return true;
  return pos_ >= static_cast<long>(view_.size()) && !anyVisible();
}

bool Recordset::Eof() const {
  requireOpen();
  if (edit_ == EditMode::Adding) return false;
  if (pos_ >= static_cast<long>(view_.size())) return true;
  return pos_ < 0 && !anyVisible();
}

void Recordset::MoveFirst() {
  requireOpen();
  leaveCurrent();
  pos_ = 0;
}

void Recordset::MoveLast() {
  requireOpen();
  leaveCurrent();
  pos_ = static_cast<long>(view_.size()) - 1;
  if (view_.empty()) pos_ = 0;
}

void Recordset::MoveNext() { Move(1); }

void Recordset::MovePrevious() { Move(-1); }

void Recordset::Move(long rows) {
  requireOpen();
  if (rows == 0) return;
  if ((rows > 0 && Eof()) || (rows < 0 && Bof())) throwError(kErrNoCurrentRecord);
  const bool wasDeleted = leaveCurrent();
  // From a deleted row the position already stands on the row after it.
  long target = pos_ + rows - (wasDeleted && rows > 0 ? 1 : 0);
  pos_ = std::clamp(target, -1L, static_cast<long>(view_.size()));
}

long Recordset::RecordCount() const {
  requireOpen();
  return visibleCount();
}

long Recordset::AbsolutePosition() const {
  requireOpen();
  if (edit_ == EditMode::Adding || currentDeleted()) return kPosUnknown;
  if (Bof()) return kPosBOF;
  if (Eof()) return kPosEOF;
  long position = 1;
  for (long i = 0; i < pos_; ++i)
    if (!store_->rows[static_cast<size_t>(view_[static_cast<size_t>(i)])].deleted) ++position;
  return position;
}

void Recordset::AbsolutePosition(long position) {
  requireOpen();
  if (position < 1 || position > visibleCount())
    throwError(kErrInvalidArgument, QStringLiteral("Position %1 is outside the rows.").arg(position));
  leaveCurrent();
  pos_ = position - 1;
}

db::Bookmark Recordset::Bookmark() const {
  requireOpen();
  if (edit_ == EditMode::Adding || Bof() || Eof() || currentDeleted()) throwError(kErrNoCurrentRecord);
  return store_->rows[static_cast<size_t>(view_[static_cast<size_t>(pos_)])].bookmark;
}

void Recordset::Bookmark(db::Bookmark bookmark) {
  requireOpen();
  const int row = store_->rowOf.value(bookmark, -1);
  if (row < 0 || store_->rows[static_cast<size_t>(row)].deleted)
    throwError(kErrInvalidArgument, QStringLiteral("The bookmark is not a row of this recordset."));
  leaveCurrent();
  const auto it = std::find(view_.begin(), view_.end(), row);
  if (it == view_.end())
    throwError(kErrInvalidArgument, QStringLiteral("The bookmark's row is not visible through the filter."));
  pos_ = static_cast<long>(it - view_.begin());
}

// ---- fields ----

int Recordset::FieldCount() const {
  requireOpen();
  return static_cast<int>(store_->names.size());
}

QString Recordset::FieldName(int index) const {
  requireOpen();
  if (index < 0 || index >= store_->names.size()) throwError(kErrItemNotFound, QStringLiteral("(%1)").arg(index));
  return store_->names[index];
}

QStringList Recordset::FieldNames() const {
  requireOpen();
  return store_->names;
}

Field Recordset::Fields(const QString& name) {
  requireOpen();
  return Field(this, fieldIndex(store_->names, name));
}

Field Recordset::Fields(int index) {
  FieldName(index);  // checks the index
  return Field(this, index);
}

db::Value Recordset::fieldValue(int index) const {
  requireOpen();
  if (edit_ != EditMode::None && pending_[static_cast<size_t>(index)]) return *pending_[static_cast<size_t>(index)];
  if (edit_ == EditMode::Adding) return {};
  if (Bof() || Eof() || currentDeleted()) throwError(kErrNoCurrentRecord);
  return store_->rows[static_cast<size_t>(view_[static_cast<size_t>(pos_)])].values[static_cast<size_t>(index)];
}

void Recordset::requireWritable() const {
  requireOpen();
  if (lock_ != LockKind::Optimistic) throwError(kErrNotUpdatable);
  if (!store_->key.writable) throw rt::Error(kErrNotUpdatable, store_->key.reason);
}

void Recordset::setFieldValue(int index, const db::Value& value) {
  requireWritable();
  if (store_->origins[index].isEmpty())
    throw rt::Error(kErrNotUpdatable,
                    QStringLiteral("Field '%1' is not a column of the table and cannot be updated.").arg(store_->names[index]));
  if (edit_ == EditMode::None) {
    if (Bof() || Eof() || currentDeleted()) throwError(kErrNoCurrentRecord);
    pending_.assign(store_->names.size(), std::nullopt);
    edit_ = EditMode::Changed;
  }
  pending_[static_cast<size_t>(index)] = value;
}

// ---- Find, Filter, Sort ----

void Recordset::Find(const QString& criterion, long skipRows, SearchDirection direction,
                     std::optional<db::Bookmark> start) {
  requireOpen();
  const Criterion c = Criterion::parse(criterion, store_->names);
  const bool forward = direction == SearchDirection::Forward;
  long from;
  if (start) {
    Bookmark(*start);
    from = pos_;
  } else {
    const bool wasDeleted = leaveCurrent();
    if (forward)
      from = std::max(pos_, 0L);
    else
      from = std::min(wasDeleted ? pos_ - 1 : pos_, static_cast<long>(view_.size()) - 1);
  }
  const long size = static_cast<long>(view_.size());
  if (forward) {
    for (long i = std::max(from + skipRows, 0L); i < size; ++i)
      if (c.matches(store_->rows[static_cast<size_t>(view_[static_cast<size_t>(i)])].values)) {
        pos_ = i;
        return;
      }
    pos_ = size;
  } else {
    for (long i = std::min(from - skipRows, size - 1); i >= 0; --i)
      if (c.matches(store_->rows[static_cast<size_t>(view_[static_cast<size_t>(i)])].values)) {
        pos_ = i;
        return;
      }
    pos_ = -1;
  }
}

QString Recordset::Filter() const {
  requireOpen();
  return filterText_;
}

void Recordset::Filter(const QString& criterion) {
  requireOpen();
  std::optional<Criterion> filter;
  if (!criterion.trimmed().isEmpty()) filter = Criterion::parse(criterion, store_->names);
  leaveCurrent();
  filterText_ = filter ? criterion : QString();
  filter_ = std::move(filter);
  rebuildView();
  pos_ = 0;
}

QString Recordset::Sort() const {
  requireOpen();
  return sortText_;
}

void Recordset::Sort(const QString& order) {
  requireOpen();
  SortOrder sort = SortOrder::parse(order, store_->names);
  leaveCurrent();
  sortText_ = sort.isEmpty() ? QString() : order;
  sort_ = std::move(sort);
  rebuildView();
  pos_ = 0;
}

// ---- changes ----

void Recordset::AddNew() {
  requireWritable();
  if (edit_ != EditMode::None) Update();
  pending_.assign(store_->names.size(), std::nullopt);
  edit_ = EditMode::Adding;
}

void Recordset::CancelUpdate() {
  requireOpen();
  edit_ = EditMode::None;
  pending_.clear();
}

void Recordset::Update() {
  requireOpen();
  if (edit_ == EditMode::None) return;
  requireWritable();
  if (edit_ == EditMode::Adding)
    insertRow();
  else
    updateRow();
  edit_ = EditMode::None;
  pending_.clear();
}

void Recordset::insertRow() {
  const detail::RowStore& store = *store_;
  QStringList columns, marks;
  Values params;
  detail::Row row;
  row.values.resize(static_cast<size_t>(store.names.size()));
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (!pending_[i]) continue;
    row.values[i] = *pending_[i];
    columns << detail::quoted(store.origins[static_cast<int>(i)]);
    marks << QStringLiteral("?");
    params.push_back(*pending_[i]);
  }
  const QString sql = columns.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(tableName(store.key), returningList(store))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                .arg(tableName(store.key), columns.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")), returningList(store));
  Statement statement(handle_, sql);
  statement.bind(params);
  if (!statement.step()) throwError(kErrWriteConflict);
  takeReturned(statement, store, row);
  while (statement.step()) {
  }
  row.bookmark = newBookmark();
  const int index = static_cast<int>(store_->rows.size());
  store_->rowOf.insert(row.bookmark, index);
  store_->rows.push_back(std::move(row));
  // Drop rows deleted meanwhile, so the new row's position is its place among the visible rows.
  edit_ = EditMode::None;
  leaveCurrent();
  view_.push_back(index);
  pos_ = static_cast<long>(view_.size()) - 1;
}

void Recordset::updateRow() {
  if (Bof() || Eof() || currentDeleted()) throwError(kErrNoCurrentRecord);
  detail::Row& row = store_->rows[static_cast<size_t>(view_[static_cast<size_t>(pos_)])];
  QStringList assignments;
  Values params;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (!pending_[i] || *pending_[i] == row.values[i]) continue;
    assignments << detail::quoted(store_->origins[static_cast<int>(i)]) + QStringLiteral(" = ?");
    params.push_back(*pending_[i]);
  }
  if (assignments.isEmpty()) return;
  for (const Value& k : row.key) params.push_back(k);
  const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                          .arg(tableName(store_->key), assignments.join(QStringLiteral(", ")),
                               keyCondition(store_->key, *store_), returningList(*store_));
  Statement statement(handle_, sql);
  statement.bind(params);
  if (!statement.step()) throwError(kErrWriteConflict);
  takeReturned(statement, *store_, row);
  while (statement.step()) {
  }
}

void Recordset::Delete() {
  requireWritable();
  if (edit_ == EditMode::Adding) {
    CancelUpdate();  // the row begun was never written
    return;
  }
  CancelUpdate();
  if (Bof() || Eof() || currentDeleted()) throwError(kErrNoCurrentRecord);
  detail::Row& row = store_->rows[static_cast<size_t>(view_[static_cast<size_t>(pos_)])];
  Statement statement(handle_, QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableName(store_->key),
                                                                              keyCondition(store_->key, *store_)));
  statement.bind(row.key);
  statement.step();
  if (sqlite3_changes(handle_->get()) == 0) throwError(kErrWriteConflict);
  row.deleted = true;
  ++store_->deletions;
}

}  // namespace db
