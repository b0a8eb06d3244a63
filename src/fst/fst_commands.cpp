/*
 * Loads the dictionary's command and category tables into vectors and answers lookups from memory
 * afterwards. Loading fills the rows together with two hashes that map a mnemonic and a command
 * index to a row's position, which byMnemonic and byIndex turn into a pointer. GetFstCommandInfo
 * builds on byMnemonic and adjusts the first argument's kind to the device type.
 */
#include "fst/fst_commands.h"

#include "db/recordset.h"
#include "dictionary/device_families.h"
#include "fst/fst_code.h"

namespace fst {

namespace {

// A null column reads as 0, which for an argument type means no argument.
qint16 numberOf(db::Recordset& rs, const char* name) {
  const db::Value value = rs.Fields(QString::fromLatin1(name)).Value();
  return value.isNull() ? qint16{0} : static_cast<qint16>(value.toInt());
}

}  // namespace

FstCommandTable FstCommandTable::load(const db::Connection& dictionary) {
  FstCommandTable table;
  db::Recordset rs;
  rs.Open(dictionary,
          QStringLiteral("SELECT CMD, idx, NumArgs, Arg1Type, Arg2Type, DESC, CategoryID FROM tFstCommands ORDER BY CMD"));
  while (!rs.Eof()) {
    FstCommandRow row;
    row.CMD = rs.Fields(QStringLiteral("CMD")).Value().text();
    row.idx = numberOf(rs, "idx");
    row.NumArgs = numberOf(rs, "NumArgs");
    row.Arg1Type = numberOf(rs, "Arg1Type");
    row.Arg2Type = numberOf(rs, "Arg2Type");
    row.DESC = rs.Fields(QStringLiteral("DESC")).Value().text();
    const db::Value category = rs.Fields(QStringLiteral("CategoryID")).Value();
    // Unlike the other numbers, a null category stays empty instead of becoming 0.
    if (!category.isNull()) row.CategoryID = static_cast<qint16>(category.toInt());
    // Taken before push_back, the size is the position this row will get. Positions stay right
    // while the vector grows, where pointers would not; for a repeated key the later row wins.
    table.byMnemonic_.insert(row.CMD, static_cast<int>(table.rows_.size()));
    table.byIndex_.insert(row.idx, static_cast<int>(table.rows_.size()));
    table.rows_.push_back(std::move(row));
    rs.MoveNext();
  }
  db::Recordset categories;
  categories.Open(dictionary,
                  QStringLiteral("SELECT CategoryID, Description FROM tFstCommandCategories ORDER BY CategoryID"));
  while (!categories.Eof()) {
    table.categories_.push_back({numberOf(categories, "CategoryID"),
                                 categories.Fields(QStringLiteral("Description")).Value().text()});
    categories.MoveNext();
  }
  return table;
}

const FstCommandRow* FstCommandTable::byMnemonic(const QString& mnemonic) const {
  const auto at = byMnemonic_.constFind(mnemonic);
  return at == byMnemonic_.constEnd() ? nullptr : &rows_[static_cast<std::size_t>(*at)];
}

const FstCommandRow* FstCommandTable::byIndex(int index) const {
  const auto at = byIndex_.constFind(index);
  return at == byIndex_.constEnd() ? nullptr : &rows_[static_cast<std::size_t>(*at)];
}

FstCommandInfo FstCommandTable::GetFstCommandInfo(const QString& command, qint16 kivType) const {
  FstCommandInfo info;
  const FstCommandRow* row = byMnemonic(command);
  // An unknown mnemonic leaves Found false, Index -1 and no arguments.
  if (!row) return info;
  info.Found = true;
  info.Index = row->idx;
  info.NumArgs = row->NumArgs;
  info.ArgType = {row->Arg1Type, row->Arg2Type, 0};
  info.Description = row->DESC;
  if (!devfamily::isFlagship(kivType) &&
      (command == QLatin1String("WDB") || command == QLatin1String("RDB") || command == QLatin1String("WTM")))
    info.ArgType[0] = kArgDbPointOrConstant;
  return info;
}

}  // namespace fst
