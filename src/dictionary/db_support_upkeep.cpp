// Upkeep of the program's databases: the user database's later columns and
// tables, the user-data tables of files made from the template, and the copy
// of a view's user data points into a saved file.
#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include "db/catalog.h"
#include "db/connection.h"
#include "db/errors.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dictionary/config_data_store.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "runtime/failure.h"
#include "runtime/line_break.h"

#include <QFileInfo>
#include <optional>

namespace DbSupport {

namespace {

// ---- the text of a CREATE TABLE statement ------------------------------------

struct Token {
  qsizetype start = 0;
  qsizetype end = 0;  // one past the last character
  QString text;
};

// Splits SQL text into tokens (words, quoted names, string literals, single
// punctuation characters), leaving out white space and comments.
std::vector<Token> tokenize(const QString& sql) {
  std::vector<Token> tokens;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.'); };
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
      while (i < n && sql[i] != QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
      const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
      i = close < 0 ? n : close + 2;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
      const QChar closeChar = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      qsizetype j = i + 1;
      while (j < n) {
        if (sql[j] == closeChar) {
          if (closeChar != QLatin1Char(']') && j + 1 < n && sql[j + 1] == closeChar) {
            j += 2;  // a doubled quote inside
            continue;
          }
          break;
        }
        ++j;
      }
      const qsizetype end = j < n ? j + 1 : n;
      tokens.push_back({i, end, sql.mid(i, end - i)});
      i = end;
    } else if (isWordChar(c)) {
      qsizetype j = i;
      while (j < n && isWordChar(sql[j])) ++j;
      tokens.push_back({i, j, sql.mid(i, j - i)});
      i = j;
    } else {
      tokens.push_back({i, i + 1, QString(c)});
      ++i;
    }
  }
  return tokens;
}

// The name a token stands for: unquoted when quoted.
QString nameOf(const Token& token) {
  const QString& t = token.text;
  if (t.size() >= 2 && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('`') || t.front() == QLatin1Char('['))) {
    QString inner = t.mid(1, t.size() - 2);
    if (t.front() == QLatin1Char('"')) inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    if (t.front() == QLatin1Char('`')) inner.replace(QLatin1String("``"), QLatin1String("`"));
    return inner;
  }
  return t;
}

bool isKeyword(const Token& token, const char* word) {
  return token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The CREATE TABLE text with the DEFAULT clause of `column` replaced by (or,
// when it has none, given) "DEFAULT <defaultSql>". An empty text when the
// column is not found.
QString withColumnDefault(const QString& createSql, const QString& column, const QString& defaultSql) {
  const std::vector<Token> tokens = tokenize(createSql);
  size_t i = 0;
  while (i < tokens.size() && tokens[i].text != QLatin1String("(")) ++i;
  if (i == tokens.size()) return {};
  ++i;
  // Each definition of the list: tokens [first, last) at depth 1.
  while (i < tokens.size()) {
    const size_t first = i;
    int depth = 0;
    while (i < tokens.size()) {
      const QString& t = tokens[i].text;
      if (t == QLatin1String("(")) ++depth;
      else if (t == QLatin1String(")")) {
        if (depth == 0) break;
        --depth;
      } else if (t == QLatin1String(",") && depth == 0) break;
      ++i;
    }
    const size_t last = i;
    if (last > first && nameOf(tokens[first]).compare(column, Qt::CaseInsensitive) == 0) {
      const QString replacement = QStringLiteral("DEFAULT ") + defaultSql;
      for (size_t k = first + 1; k < last; ++k) {
        if (!isKeyword(tokens[k], "DEFAULT")) continue;
        // The default's value: a parenthesised expression, a signed number or one token.
        size_t v = k + 1;
        if (v < last && (tokens[v].text == QLatin1String("+") || tokens[v].text == QLatin1String("-"))) ++v;
        if (v >= last) return {};
        size_t end = v;
        if (tokens[v].text == QLatin1String("(")) {
          int nested = 0;
          for (; end < last; ++end) {
            if (tokens[end].text == QLatin1String("(")) ++nested;
            else if (tokens[end].text == QLatin1String(")") && --nested == 0) break;
          }
          if (end >= last) return {};
        }
        return createSql.left(tokens[k].start) + replacement + createSql.mid(tokens[end].end);
      }
      return createSql.left(tokens[last - 1].end) + QLatin1Char(' ') + replacement +
             createSql.mid(tokens[last - 1].end);
    }
    if (i >= tokens.size() || tokens[i].text == QLatin1String(")")) break;
    ++i;  // past the comma
  }
  return {};
}

// Sets a column's default in the table's stored definition, the way the
// database documents for changing a default without rebuilding the table.
void setColumnDefault(db::Connection& connection, const QString& table, const QString& column,
                      const QString& defaultSql) {
  const std::vector<db::ColumnInfo> columns = db::tableColumns(connection, table);
  for (const db::ColumnInfo& c : columns) {
    if (c.name.compare(column, Qt::CaseInsensitive) != 0) continue;
    if (c.defaultExpression == defaultSql) return;  // already so
    const QString createSql =
        connection
            .scalar(QStringLiteral("SELECT sql FROM main.sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                    {table})
            .text();
    const QString changed = withColumnDefault(createSql, column, defaultSql);
    if (changed.isEmpty())
      throw rt::Error(db::kErrInvalidArgument,
                      QStringLiteral("The definition of the column %1 of %2 cannot be read.").arg(column, table));
    db::Transaction transaction(connection);
    const int version = connection.scalar(QStringLiteral("PRAGMA main.schema_version")).toInt();
    connection.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    try {
      connection.execute(QStringLiteral("UPDATE main.sqlite_schema SET sql = ? WHERE type = 'table' AND name = ? "
                                        "COLLATE NOCASE"),
                         {changed, table});
      connection.execute(QStringLiteral("PRAGMA main.schema_version = %1").arg(version + 1));
    } catch (...) {
      connection.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
      throw;
    }
    connection.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
    // Reading the schema anew proves the changed definition before it is kept.
    connection.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_schema"));
    transaction.commit();
    return;
  }
  throw rt::Error(db::kErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding "
                                                       "to the requested name or ordinal: %1.%2")
                                            .arg(table, column));
}

bool isStrictTable(const db::Connection& connection, const QString& table) {
  return connection
             .scalar(QStringLiteral("SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = ? "
                                    "COLLATE NOCASE AND type = 'table'"),
                     {table})
             .toInt() != 0;
}

// A declared column type as the template holds it, checked before it goes
// into SQL text: a type name with an optional size.
QString checkedType(const QString& declaredType) {
  static const QRegularExpression kType(
      QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ]*(\\(\\s*[+-]?[0-9]+\\s*(,\\s*[+-]?[0-9]+\\s*)?\\))?$|^$"));
  if (!kType.match(declaredType).hasMatch())
    throw rt::Error(db::kErrInvalidArgument, QStringLiteral("Invalid column type: \"%1\".").arg(declaredType));
  return declaredType;
}

// ---- the user database -------------------------------------------------------

// The column for the longer phone numbers: Phone_Number's type, 50 characters.
void addLongerPhoneNumber(db::Connection& connection) {
  if (db::columnExists(connection, QStringLiteral("tCommDef"), QStringLiteral("LongerPhoneNumber"))) return;
  QString baseType;
  bool found = false;
  for (const db::ColumnInfo& c : db::tableColumns(connection, QStringLiteral("tCommDef"))) {
    if (c.name.compare(QLatin1String("Phone_Number"), Qt::CaseInsensitive) != 0) continue;
    baseType = checkedType(c.declaredType);
    found = true;
  }
  if (!found)
    throw rt::Error(db::kErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                         "the requested name or ordinal: tCommDef.Phone_Number"));
  // The size becomes a check on the length, which a STRICT table also accepts.
  baseType = baseType.section(QLatin1Char('('), 0, 0).trimmed();
  if (baseType.isEmpty()) baseType = QStringLiteral("TEXT");
  db::Transaction transaction(connection);
  db::addColumn(connection, QStringLiteral("tCommDef"), QStringLiteral("LongerPhoneNumber"),
                baseType + QStringLiteral(" CHECK (length(\"LongerPhoneNumber\") <= 50)"));
  connection.execute(QStringLiteral("UPDATE tCommDef SET LongerPhoneNumber = Phone_Number"));
  transaction.commit();
}

// The user groups 1 to 15; true when the table was made now.
bool addUserGroups(db::Connection& connection) {
  if (db::tableExists(connection, QStringLiteral("tUsrGrp"))) return false;
  db::Transaction transaction(connection);
  connection.execute(QStringLiteral("CREATE TABLE tUsrGrp (GrpId INTEGER NOT NULL, "
                                    "GrpName TEXT CHECK (length(GrpName) <= 16), "
                                    "CONSTRAINT PrimaryKey PRIMARY KEY (GrpId)) STRICT"));
  for (int i = 1; i <= 15; ++i)
    connection.execute(QStringLiteral("INSERT INTO tUsrGrp (GrpId, GrpName) VALUES (?, ?)"),
                       {i, QStringLiteral("Group ") + QString::number(i)});
  transaction.commit();
  return true;
}

// Every account starts in no group.
void addPasswordGroups(db::Connection& connection) {
  db::Transaction transaction(connection);
  if (!db::columnExists(connection, QStringLiteral("tPassword"), QStringLiteral("UsrGrp")))
    db::addColumn(connection, QStringLiteral("tPassword"), QStringLiteral("UsrGrp"),
                  QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
  connection.execute(QStringLiteral("UPDATE tPassword SET UsrGrp = 0"));
  transaction.commit();
}

// ---- files made from the template ------------------------------------------

const QStringList& dictionaryTables() {
  static const QStringList tables{
      QStringLiteral("tPointTypes"), QStringLiteral("tParameters"),  QStringLiteral("tRange"),
      QStringLiteral("tConversion"), QStringLiteral("tKivTypes"),    QStringLiteral("tKivVersion"),
      QStringLiteral("tKivVersionAll"), QStringLiteral("tLinkParameterKivTypeVersion")};
  return tables;
}

const QStringList& userDataTables() {
  static const QStringList tables{QStringLiteral("tPointTypesUserData"), QStringLiteral("tParametersUserData"),
                                  QStringLiteral("tSoftPointDescriptionFiles")};
  return tables;
}

// A table or view of the file's own under a dictionary table's name would
// hide the attached dictionary's table from every unqualified query.
void checkNotHidden(const db::Connection& file, const QString& table) {
  const db::Value kind = file.scalar(
      QStringLiteral("SELECT type FROM main.sqlite_schema WHERE name = ? COLLATE NOCASE AND type IN ('table', 'view')"),
      {table});
  if (!kind.isNull())
    throw rt::Error(db::kErrIllegalOperation,
                    QStringLiteral("The file has a %1 of its own named %2, which hides the dictionary's table of "
                                   "that name.")
                        .arg(kind.text(), table));
}

// A new empty table with the template table's columns (names and types, no
// keys, indexes or rows).
void createLikeTemplate(db::Connection& file, const db::Connection& templateDb, const QString& table) {
  const std::vector<db::ColumnInfo> columns = db::tableColumns(templateDb, table);
  if (columns.empty())
    throw rt::Error(db::kErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                         "the requested name or ordinal: %1")
                                              .arg(table));
  QStringList definitions;
  for (const db::ColumnInfo& c : columns) {
    const QString type = checkedType(c.declaredType);
    definitions << (type.isEmpty() ? db::quoteIdentifier(c.name) : db::quoteIdentifier(c.name) + QLatin1Char(' ') + type);
  }
  file.execute(QStringLiteral("CREATE TABLE main.%1 (%2)%3")
                   .arg(db::quoteIdentifier(table), definitions.join(QStringLiteral(", ")),
                        isStrictTable(templateDb, table) ? QStringLiteral(" STRICT") : QString()));
}

// The file's column that stands for its rowid (an INTEGER PRIMARY KEY): the
// file numbers its own rows, so a copied row never takes another's number.
int rowidColumn(const std::vector<db::ColumnInfo>& columns) {
  int index = -1, keyColumns = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].primaryKeyPosition == 0) continue;
    ++keyColumns;
    if (columns[i].declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) index = static_cast<int>(i);
  }
  return keyColumns == 1 ? index : -1;
}

// Appends every row of the scratch table to the file's table of that name,
// field by field by position.
void appendRows(db::Connection& file, const db::Connection& scratch, const QString& table) {
  const std::vector<db::ColumnInfo> fileColumns = db::tableColumns(file, table);
  db::Statement select(scratch, QStringLiteral("SELECT * FROM main.%1").arg(db::quoteIdentifier(table)));
  const int fields = select.columnCount();
  if (fields > static_cast<int>(fileColumns.size()))
    throw rt::Error(db::kErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                         "the requested name or ordinal: %1 field %2")
                                              .arg(table)
                                              .arg(fileColumns.size()));
  const int skip = rowidColumn(fileColumns);
  QStringList names, marks;
  std::vector<int> copied;
  for (int i = 0; i < fields; ++i) {
    if (i == skip) continue;
    names << db::quoteIdentifier(fileColumns[static_cast<size_t>(i)].name);
    marks << QStringLiteral("?");
    copied.push_back(i);
  }
  if (copied.empty()) return;
  db::Statement insert(file, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                 .arg(db::quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                      marks.join(QStringLiteral(", "))));
  while (select.step()) {
    db::Values row;
    for (int i : copied) row.push_back(select.column(i));
    insert.bind(row);
    while (insert.step()) {
    }
    insert.reset();
  }
}

// The steps of an upkeep run: a step's failure ends that step alone, and the
// run's failures are kept for the caller to tell in one (under the run's
// place, the file named `what`; the first's kind and code, every sentence).
class UpkeepSteps {
 public:
  UpkeepSteps(QString place, QString what) : place_(std::move(place)), what_(std::move(what)) {}
  // True when `step` ran without a failure.
  template <class Step>
  bool run(Step&& step) {
    try {
      step();
      return true;
    } catch (const rt::Error& e) {
      const rt::Failure failure = rt::failureOfError(e, place_, what_);
      if (!first_)
        first_ = failure;
      else if (!first_->sentence.contains(failure.sentence))
        first_->sentence += rt::kCrLf + failure.sentence;
      return false;
    }
  }
  // Puts the run's first failure in `failure`, when there was one and the caller asked.
  void keep(rt::Failure* failure) const {
    if (failure && first_) *failure = *first_;
  }

 private:
  QString place_;
  QString what_;
  std::optional<rt::Failure> first_;
};

QString fileNamed(const QString& path) { return QStringLiteral("The file \"%1\"").arg(QFileInfo(path).fileName()); }

}  // namespace

void SetUserDbPermissions(const QString& userDbPath) {
  // The user database is a file of the user's own: there are no workgroup
  // accounts whose rights on tSecurity could be revoked.
  Q_UNUSED(userDbPath);
}

bool CheckKivUserDatabase(const QString& userDbPath, rt::Failure* failure) {
  UpkeepSteps steps(QStringLiteral("CheckKivUserDatabase Error "), fileNamed(userDbPath));
  db::Connection connection;
  if (!steps.run([&] { connection.open(userDbPath, db::OpenMode::ReadWrite); })) {
    steps.keep(failure);
    return false;
  }
  const bool ran = steps.run([&] {
    // Each change is its own step: one that fails is undone alone, and the
    // others are kept together when the whole run ends.
    db::Transaction transaction(connection);
    steps.run([&] { addLongerPhoneNumber(connection); });
    steps.run([&] {
      setColumnDefault(connection, QStringLiteral("tCommDef"), QStringLiteral("Timeout"), QStringLiteral("3"));
    });
    bool groupsMade = false;
    steps.run([&] { groupsMade = addUserGroups(connection); });
    if (groupsMade) steps.run([&] { addPasswordGroups(connection); });
    transaction.commit();
  });
  steps.keep(failure);
  return ran;
}

bool UpdateDB960Links(const QString& path, rt::Failure* failure) {
  db::Connection file;
  try {
    file.open(path, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
  } catch (const rt::Error&) {
    return false;
  }
  return UpdateDB960Links(file, failure);
}

bool UpdateDB960Links(db::Connection& file, rt::Failure* failure) {
  UpkeepSteps steps(QStringLiteral("UpdateDB960Links Error "), fileNamed(file.path()));

  // The dictionary's tables are reached through the attached kiv.mdb, so the
  // file must hold none of its own under their names.
  for (const QString& table : dictionaryTables()) steps.run([&] { checkNotHidden(file, table); });

  QStringList missing;
  for (const QString& table : userDataTables())
    steps.run([&] {
      if (!db::tableExists(file, table)) missing << table;
    });
  // The template is opened only for a table to make: most files have them all.
  if (!missing.isEmpty()) {
    steps.run([&] {
      const db::Connection templateDb(gTemplateDbFile(), db::OpenMode::ReadOnly);
      db::Transaction transaction(file);
      for (const QString& table : missing) steps.run([&] { createLikeTemplate(file, templateDb, table); });
      transaction.commit();
    });
  }
  steps.keep(failure);
  return true;
}

rt::Outcome CopyUserDataInfo(ViewAccess& view, const QString& filePath) {
  try {
    ConfigDataStore* configData = view.ConfigData();
    if (!configData || !configData->UserDataPoints()) throw rt::Error(91);
    clsUserDataPoints& points = *configData->UserDataPoints();
    if (points.Count() == 0) return 0;
    db::Connection file(filePath, db::OpenMode::ReadWrite, db::ConnectionOptions{true});
    db::Transaction transaction(file);
    appendRows(file, points.cnUdpDb(), QStringLiteral("tPointTypesUserData"));
    appendRows(file, points.cnUdpDb(), QStringLiteral("tParametersUserData"));
    transaction.commit();
    return 0;
  } catch (const rt::Error& e) {
    return {-1, rt::failureOfError(e, QStringLiteral("CopyUserDataInfo Error "), fileNamed(filePath))};
  }
}

}  // namespace DbSupport
