// An in-memory row set that belongs to no database: named columns, rows in
// the order they were appended, clones that share the rows, and filters by
// column values. A filter's values are bound values compared with the
// column's, never text parsed into a condition.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <utility>

namespace conv {

class RowSet {
 public:
  RowSet() : RowSet(QStringList{}) {}
  explicit RowSet(const QStringList& columns);

  const QStringList& columns() const { return data_->columns; }
  // The position of a column; throws "Item cannot be found" for a name the set lacks.
  int columnIndex(const QString& name) const;

  // Appends a row of one value per column; throws for another count.
  void append(QVector<QVariant> values);
  // Empties the set (and every clone of it).
  void clear();

  // A row set over the same rows, without a filter: rows appended to either
  // show in both.
  RowSet clone() const;
  // Keeps the rows whose columns equal the values: whole numbers and numbers
  // as numbers, anything else as text. The rows are chosen now; rows
  // appended later show after the next filter.
  void setFilter(const QVector<std::pair<QString, QVariant>>& equals);
  void clearFilter();
  bool isFiltered() const { return filtered_; }

  // The rows the filter keeps (all, unfiltered).
  int count() const;
  bool isEmpty() const { return count() == 0; }
  const QVariant& value(int row, int column) const;
  const QVariant& value(int row, const QString& column) const { return value(row, columnIndex(column)); }
  QString text(int row, const QString& column) const { return value(row, column).toString(); }

 private:
  struct Data {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    quint64 generation = 0;  // counts the clears: a filter chosen before one keeps no row
  };
  // Whether the filter's rows were chosen since the last clear.
  bool filterCurrent() const { return generation_ == data_->generation; }
  int storedRow(int row) const;

  std::shared_ptr<Data> data_;
  bool filtered_ = false;
  QVector<int> kept_;
  quint64 generation_ = 0;
};

}  // namespace conv
