// Merging the menu tables of kiv.mdb into the security database.
#include "shell/menu_merge.h"

#include <QStringList>

#include "db/connection.h"
#include "db/recordset.h"
#include "db/transaction.h"
#include "runtime/error.h"

namespace MenuMerge {

namespace {

db::Value field(db::Recordset& rs, const QString& name) { return rs.Fields(name).Value(); }

// The target's row with that id as column values by name, or false when none.
bool targetRow(db::Connection& target, const QString& table, const QStringList& columns, qint64 id,
               std::vector<db::Value>& values) {
  QStringList quoted;
  for (const QString& c : columns) quoted << QLatin1Char('"') + c + QLatin1Char('"');
  db::Recordset rs;
  rs.Open(target, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(quoted.join(QStringLiteral(", ")), table), {id});
  if (rs.Eof()) return false;
  values.clear();
  for (int i = 0; i < columns.size(); ++i) values.push_back(rs.Fields(i).Value());
  return true;
}

void insertRow(db::Connection& target, const QString& table, const QStringList& columns, const db::Values& values) {
  QStringList quoted, marks;
  for (const QString& c : columns) {
    quoted << QLatin1Char('"') + c + QLatin1Char('"');
    marks << QStringLiteral("?");
  }
  target.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
}

void updateColumn(db::Connection& target, const QString& table, const QString& column, const db::Value& value,
                  qint64 id) {
  target.execute(QStringLiteral("UPDATE %1 SET \"%2\" = ? WHERE id = ?").arg(table, column), {value, id});
}

// Two values of the database that differ as the program compares them: both
// present and not equal (a number stored as text and as number counts equal).
bool differ(const db::Value& a, const db::Value& b) {
  if (a.isNull() || b.isNull()) return false;
  if (a == b) return false;
  return a.text() != b.text();
}

// The read and write levels of the option `sameAs` names in the target, put
// into `values` (laid out by `columns`); nothing when it names none there.
void followSavedLevels(db::Connection& target, const db::Value& sameAs, const QStringList& columns,
                       db::Values& values) {
  if (sameAs.isNull() || sameAs.toLongLong() == 0) return;
  const QStringList levels{QStringLiteral("ReadLevel"), QStringLiteral("WriteLevel")};
  std::vector<db::Value> followed;
  if (!targetRow(target, QStringLiteral("tMenu"), levels, sameAs.toLongLong(), followed)) return;
  for (int k = 0; k < levels.size(); ++k) {
    const qsizetype at = columns.indexOf(levels[k]);
    if (at >= 0 && !followed[static_cast<size_t>(k)].isNull()) values[static_cast<size_t>(at)] = followed[static_cast<size_t>(k)];
  }
}

}  // namespace

void mergeMenuTop(const db::Connection& source, db::Connection& target, const Report& report) {
  db::Recordset rs;
  rs.Open(source, QStringLiteral("SELECT * FROM tMenuTop ORDER BY ID;"));
  const QStringList columns{QStringLiteral("id"), QStringLiteral("ParentName")};
  db::Transaction tx(target);  // as the defaults' merge below
  for (; !rs.Eof(); rs.MoveNext()) {
    try {
      const qint64 id = field(rs, QStringLiteral("id")).toLongLong();
      const db::Value name = field(rs, QStringLiteral("ParentName"));
      std::vector<db::Value> current;
      if (!targetRow(target, QStringLiteral("tMenuTop"), columns, id, current)) {
        insertRow(target, QStringLiteral("tMenuTop"), columns, {id, name});
      } else if (differ(current[1], name)) {
        updateColumn(target, QStringLiteral("tMenuTop"), QStringLiteral("ParentName"), name, id);
      }
    } catch (const rt::Error& e) {
      report(e);
    }
  }
  tx.commit();
}

void mergeMenuDefaults(const db::Connection& source, db::Connection& target, const Report& report) {
  db::Recordset rs;
  rs.Open(source, QStringLiteral("SELECT * FROM tMenuDefaults ORDER BY ID;"));
  // The columns the merge keeps in line, and how: "ParentID"-like columns are
  // copied when both values are present and differ; "Name"-like ones also
  // when the target's value is Null.
  struct Column {
    const char* name;
    bool alsoWhenTargetNull;
  };
  static constexpr Column kFollowed[] = {{"ParentID", false},    {"Name", true},        {"Index", false},
                                         {"ScreenFunction", false}, {"Description", true}, {"ToolbarButton", false}};
  const QStringList all{QStringLiteral("id"),          QStringLiteral("ParentID"),       QStringLiteral("Name"),
                        QStringLiteral("Index"),       QStringLiteral("ScreenFunction"), QStringLiteral("Description"),
                        QStringLiteral("ToolbarButton"), QStringLiteral("ReadLevel"),    QStringLiteral("WriteLevel")};
  // The merge is one transaction: a row that cannot be merged is reported and
  // left out, the others are written together, not each with a sync of its own.
  db::Transaction tx(target);
  for (; !rs.Eof(); rs.MoveNext()) {
    try {
      const qint64 id = field(rs, QStringLiteral("id")).toLongLong();
      std::vector<db::Value> current;
      if (!targetRow(target, QStringLiteral("tMenu"), all, id, current)) {
        db::Values values;
        for (const QString& c : all) values.push_back(c == QLatin1String("id") ? db::Value(id) : field(rs, c));
        // A new option that follows another takes the levels that option has
        // here, not the factory's: an administrator's level is never undercut.
        db::Value sameAs;
        try {
          sameAs = field(rs, QStringLiteral("SameAs"));
        } catch (const rt::Error&) {
          // Menu tables of old have no options that follow others.
        }
        followSavedLevels(target, sameAs, all, values);
        insertRow(target, QStringLiteral("tMenu"), all, values);
        continue;
      }
      // A column that cannot be set is reported; the rest of the row still follows.
      for (const Column& c : kFollowed) {
        try {
          const QString name = QString::fromLatin1(c.name);
          const db::Value from = field(rs, name);
          const db::Value to = current[static_cast<size_t>(all.indexOf(name))];
          const bool copy = differ(from, to) || (c.alsoWhenTargetNull && to.isNull() && !from.isNull());
          if (copy) updateColumn(target, QStringLiteral("tMenu"), name, from, id);
        } catch (const rt::Error& e) {
          report(e);
        }
      }
    } catch (const rt::Error& e) {
      report(e);
    }
  }
  tx.commit();
}

}  // namespace MenuMerge
