// db::Field: reads and sets go through the recordset's current row.
#include "db/field.h"

#include "db/recordset.h"

namespace db {

QString Field::Name() const { return recordset_->FieldName(index_); }

db::Value Field::Value() const { return recordset_->fieldValue(index_); }

void Field::Value(const db::Value& value) {
  recordset_->setFieldValue(index_, value);
}

}  // namespace db
