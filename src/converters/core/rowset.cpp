/*
 * Holds a table of variant values that several RowSet objects can share, each with its own filter.
 * Rows and column names live in one Data block, while a filter is a list of stored row indexes
 * taken when setFilter runs. Clearing the rows raises a generation number in that block, by which
 * filters set earlier through other clones can be told to be out of date.
 */
#include "converters/core/rowset.h"

#include "converters/core/failure.h"

namespace conv {

namespace {

bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

bool same(const QVariant& stored, const QVariant& wanted) {
  if (stored.isNull() || wanted.isNull()) return false;  // Null equals nothing
  // Numbers compare by value whatever their type, so an Int 5 equals a Double 5.0; other pairs
  // compare as case-sensitive text.
  if (isNumber(stored) && isNumber(wanted)) return stored.toDouble() == wanted.toDouble();
  return stored.toString() == wanted.toString();
}

// Static, so that value can return a reference to it.
const QVariant& nullValue() {
  static const QVariant v;
  return v;
}

}  // namespace

RowSet::RowSet(const QStringList& columns) : data_(std::make_shared<Data>()) { data_->columns = columns; }

int RowSet::columnIndex(const QString& name) const {
  qsizetype i = -1;
  for (qsizetype c = 0; c < data_->columns.size() && i < 0; ++c)
    if (data_->columns.at(c).compare(name, Qt::CaseInsensitive) == 0) i = c;
  if (i < 0)
    throw Failure(kDatabaseError + 265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                       "requested name or ordinal: ") + name);
  return static_cast<int>(i);
}

// The row appears in all clones, but a filter already set does not pick it up until setFilter runs
// again.
void RowSet::append(QVector<QVariant> values) {
  if (values.size() != data_->columns.size())
    throw Failure(kInvalidArgument, QStringLiteral("A row of %1 values for %2 columns.")
                                        .arg(values.size())
                                        .arg(data_->columns.size()));
  data_->rows.push_back(std::move(values));
}

void RowSet::clear() {
  data_->rows.clear();
  ++data_->generation;
  kept_.clear();
  generation_ = data_->generation;
}

RowSet RowSet::clone() const {
  RowSet copy;
  copy.data_ = data_;
  return copy;
}

void RowSet::setFilter(const QVector<std::pair<QString, QVariant>>& equals) {
  QVector<std::pair<int, QVariant>> tests;
  // Names are resolved first, so an unknown column throws while the old filter is still intact.
  for (const auto& [name, value] : equals) tests.push_back({columnIndex(name), value});
  kept_.clear();
  for (int r = 0; r < data_->rows.size(); ++r) {
    bool keep = true;
    for (const auto& [column, value] : tests)
      if (!same(data_->rows.at(r).at(column), value)) {
        keep = false;
        break;
      }
    if (keep) kept_.push_back(r);
  }
  filtered_ = true;
  generation_ = data_->generation;
}

void RowSet::clearFilter() {
  filtered_ = false;
  kept_.clear();
}

int RowSet::count() const {
  if (!filtered_) return static_cast<int>(data_->rows.size());
  // An outdated filter counts as empty, which makes storedRow throw before it uses a stale index.
  return filterCurrent() ? static_cast<int>(kept_.size()) : 0;
}

int RowSet::storedRow(int row) const {
  if (row < 0 || row >= count())
    throw Failure(kDatabaseError + 21, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
  // With rows 1 and 4 kept, row 1 of the filter is stored row 4.
  return filtered_ ? kept_.at(row) : row;
}

const QVariant& RowSet::value(int row, int column) const {
  const int r = storedRow(row);
  // A bad column gives null, whereas a bad row has already thrown.
  if (column < 0 || column >= data_->columns.size()) return nullValue();
  return data_->rows.at(r).at(column);
}

}  // namespace conv
