// db::Recordset: the rows of a query held in memory, with a current row, the
// ADO-style members the program's code is written with (MoveFirst, Find,
// Filter, Sort, Bookmark, AddNew, Update, Delete, Requery, ...), and, when
// opened for writing on one table, changes written back to that table by key.
//
// Rows are read when the recordset opens and kept until Requery: changes made
// by others are not seen before then, whatever the cursor kind. A recordset is
// writable when opened with LockKind::Optimistic on the rows of one table whose
// key is known: the table's rowid (openTable), or its primary key columns among
// the selected columns (Open with SQL text); otherwise AddNew, a field set,
// Update and Delete throw rt::Error 3251.
//
// Changes set on the current row are written by Update, or, as ADO does, when
// the recordset moves to another row (Move..., Find, Filter, Sort, setting
// Bookmark or AbsolutePosition, Requery). Close and destruction drop them.
//
// Clones share the rows: a change or deletion made through one is seen by all;
// a row added through one shows in another after that one's Filter, Sort or
// Requery. Requery gives the recordset fresh rows of its own; its clones keep
// the old ones.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "db/criterion.h"
#include "db/field.h"
#include "db/sort_order.h"
#include "db/value.h"

namespace db {

class Connection;
namespace detail {
struct Handle;
struct RowStore;
}  // namespace detail

// Both hold the rows in memory; the kind is kept for the reader of the code.
enum class CursorKind { Static, Keyset };
enum class LockKind { ReadOnly, Optimistic };
enum class ObjectState { Closed = 0, Open = 1 };
enum class SearchDirection { Forward, Backward };

// Identifies a row of a recordset and its clones, whatever their Filter and
// Sort; on a writable recordset a row keeps its bookmark through Requery.
// Unique in the program (another recordset's bookmark is refused), and never
// 0, so 0 can stand for "no bookmark".
using Bookmark = qint64;

// AbsolutePosition when there is no current row.
constexpr long kPosUnknown = -1;  // on a deleted row, or on a row begun by AddNew
constexpr long kPosBOF = -2;
constexpr long kPosEOF = -3;

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Runs the query (its `?` bound to `params` in order) and holds its rows,
  // positioned on the first. A statement that returns no columns throws rt::Error 3001.
  void Open(const Connection& connection, const QString& sql, const Values& params = {},
            CursorKind cursor = CursorKind::Static, LockKind lock = LockKind::ReadOnly);
  // Every row of one table, in the table's stored order.
  void openTable(const Connection& connection, const QString& table, CursorKind cursor = CursorKind::Keyset,
                 LockKind lock = LockKind::Optimistic);
  void Close();
  ObjectState State() const;
  // A second cursor over the same rows, on its first row, with no Filter or Sort.
  Recordset Clone() const;
  // A clone whose Requery runs its query on `connection` instead: for
  // read-only rows that a cache shares among connections which would read the
  // same rows. A writable recordset throws rt::Error 3251.
  Recordset Clone(const Connection& connection) const;
  // Runs the query again; Filter and Sort stay; positioned on the first row.
  void Requery();

  // Moving forward at EOF or backward at BOF throws rt::Error 3021.
  // MoveFirst and MoveLast on no rows leave BOF and EOF both true.
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(long rows);
  bool Bof() const;  // before the first row (ADO's BOF)
  bool Eof() const;  // after the last row (ADO's EOF); with no rows both are true

  long RecordCount() const;  // rows visible through the Filter
  // 1-based position among the visible rows, or kPosBOF, kPosEOF, or
  // kPosUnknown (on a deleted row, or on a row begun by AddNew).
  long AbsolutePosition() const;
  // Moves to that row; outside 1 .. RecordCount throws rt::Error 3001.
  void AbsolutePosition(long position);

  int FieldCount() const;
  QString FieldName(int index) const;
  QStringList FieldNames() const;
  // An unknown name (case is ignored) or index throws rt::Error 3265.
  Field Fields(const QString& name);
  Field Fields(int index);

  // The current row's bookmark (no current row: rt::Error 3021); setting it
  // moves to that row (a row not visible, or no such row: rt::Error 3001).
  db::Bookmark Bookmark() const;
  void Bookmark(db::Bookmark bookmark);

  // Moves to the first row from the start (the current row, or the row of
  // `start`), passing over `skipRows` rows first, that satisfies the
  // criterion; none: EOF searching forward, BOF searching backward.
  void Find(const QString& criterion, long skipRows = 0, SearchDirection direction = SearchDirection::Forward,
            std::optional<db::Bookmark> start = std::nullopt);
  // Only rows that satisfy the criterion are visible; the empty text shows all
  // rows again. Positions on the first visible row.
  QString Filter() const;
  void Filter(const QString& criterion);
  // Orders the visible rows, e.g. "GroupID ASC, [Sequence] DESC"; the empty
  // text returns to the query's order. Positions on the first row.
  QString Sort() const;
  void Sort(const QString& order);

  // Starts a new row: set its fields, then Update inserts it into the table and
  // reads it back (the autonumber and the defaults the table gave it); the new
  // row is then the current row, last in this recordset.
  void AddNew();
  // Writes the fields set since the last Update (only those changed) to the
  // current row's table row. A row no longer in the table throws rt::Error 3197.
  void Update();
  // Drops the fields set since the last Update, and a row begun by AddNew.
  void CancelUpdate();
  // Deletes the current row from the table. The recordset stays on the deleted
  // row (its fields can no longer be read) until it moves.
  void Delete();

 private:
  friend class Field;
  enum class EditMode { None, Changed, Adding };

  void load(const QString& sql, const Values& params, bool hiddenRowid);
  void requireOpen() const;
  bool currentDeleted() const;
  bool anyVisible() const;
  long visibleCount() const;
  bool leaveCurrent();
  void rebuildView();
  void requireWritable() const;
  db::Value fieldValue(int index) const;
  void setFieldValue(int index, const db::Value& value);
  void insertRow();
  void updateRow();

  std::shared_ptr<detail::Handle> handle_;
  std::shared_ptr<detail::RowStore> store_;
  QString sql_;
  Values params_;
  bool hiddenRowid_ = false;
  CursorKind cursor_ = CursorKind::Static;
  LockKind lock_ = LockKind::ReadOnly;

  std::vector<int> view_;  // rows of the store in visible order
  long pos_ = -1;          // index in view_; -1 BOF, view_.size() EOF
  quint64 seenDeletions_ = 0;  // the store's deletions when view_ was last cleared of deleted rows
  QString filterText_;
  std::optional<Criterion> filter_;
  QString sortText_;
  SortOrder sort_;

  EditMode edit_ = EditMode::None;
  std::vector<std::optional<db::Value>> pending_;
};

}  // namespace db
