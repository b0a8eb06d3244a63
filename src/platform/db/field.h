// db::Field: one field of a recordset's current row, as Fields(name) gives it:
// its name, and its value to read or to set (a set is written by Update).
#pragma once

#include <QString>

#include "db/value.h"

namespace db {

class Recordset;

class Field {
 public:
  QString Name() const;
  // The current row's value, or the value set since (before Update). No
  // current row throws rt::Error 3021.
  db::Value Value() const;
  // Sets the value for the next Update. A read-only recordset, or a field
  // that is no column of the recordset's table, throws rt::Error 3251.
  void Value(const db::Value& value);
  Field& operator=(const db::Value& value) {
    Value(value);
    return *this;
  }

 private:
  friend class Recordset;
  Field(Recordset* recordset, int index) : recordset_(recordset), index_(index) {}

  // A Field is a view of its recordset and is used while the recordset lives.
  Recordset* recordset_;
  int index_;
};

}  // namespace db
