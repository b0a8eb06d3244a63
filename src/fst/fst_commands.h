// The FST command set of the dictionary (tFstCommands with its categories),
// read once into rows found by mnemonic and by command index, and the
// lookup the compiler, the decoder and the step grid make of a mnemonic.
#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace fst {

struct FstCommandInfo {
  bool Found = false;
  qint16 Index = -1;
  qint16 NumArgs = 0;
  std::array<qint16, 3> ArgType{};  // argument 1, argument 2, and 0
  QString Description;
};

// One row of tFstCommands.
struct FstCommandRow {
  QString CMD;
  qint16 idx = 0;
  qint16 NumArgs = 0;
  qint16 Arg1Type = 0;
  qint16 Arg2Type = 0;
  QString DESC;
  std::optional<qint16> CategoryID;
};

struct FstCommandCategory {
  qint16 CategoryID = 0;
  QString Description;
};

class FstCommandTable {
 public:
  FstCommandTable() = default;
  // Reads every row of the dictionary on `dictionary` (ordered by mnemonic)
  // and the categories (ordered by their number). Throws rt::Error when the
  // tables cannot be read.
  static FstCommandTable load(const db::Connection& dictionary);

  // The row of the mnemonic, compared exactly; nullptr when none.
  const FstCommandRow* byMnemonic(const QString& mnemonic) const;
  // The row of the command index; nullptr when none.
  const FstCommandRow* byIndex(int index) const;
  const std::vector<FstCommandRow>& rows() const { return rows_; }
  const std::vector<FstCommandCategory>& categories() const { return categories_; }

  // The lookup of a step's command for a device of type `kivType`: WDB, RDB
  // and WTM take any point or constant as their first argument outside the
  // flagship series, whatever their row says.
  FstCommandInfo GetFstCommandInfo(const QString& command, qint16 kivType) const;

 private:
  std::vector<FstCommandRow> rows_;
  std::vector<FstCommandCategory> categories_;
  QHash<QString, int> byMnemonic_;
  QHash<int, int> byIndex_;
};

}  // namespace fst
