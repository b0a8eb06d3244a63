// The FSTs kept in a ".960" configuration file.
#include "views/file_fst_support.h"

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "views/file_data_960.h"

namespace FileFstSupport {

// Reads and writes one FST row of tFST over the connection that the file's data object holds open.
// Both functions refuse a missing connection with error 91 before they build any SQL.
// FstHasTextField decides how they treat the Text column: reading selects NULL in its place, while
// saving refuses the file.
std::optional<StoredFst> ReadStoredFst(const clsFileData_960& file, qint16 fstNumber) {
  if (!file.cnConfigDB) throw rt::Error(91, QStringLiteral("The configuration file is not open."));
  // Files of the older layout have no Text column.
  const QString text = file.FstHasTextField ? QStringLiteral("Text") : QStringLiteral("NULL");
  // Either layout yields four columns, so the numbers used below hold for both.
  db::Statement st(*file.cnConfigDB, QStringLiteral("SELECT version, Description, Code, %1 FROM tFST "
                                                    "WHERE FstNumber = ? ORDER BY rowid LIMIT 1")
                                         .arg(text));
  st.bind({fstNumber});
  if (!st.step()) return std::nullopt;
  StoredFst fst;
  fst.version = st.column(0).text();
  fst.description = st.column(1).text();
  const db::Value code = st.column(2);
  // Bytes kept one character per byte in a text column go back through the ANSI code page.
  if (code.type() == db::Value::Type::Text)
    fst.code = rt::toAnsi(code.text());
  else if (!code.isNull())
    fst.code = code.toByteArray();
  // An empty byte array alone could not tell a row with empty code from one with none.
  fst.codeNull = code.isNull();
  fst.text = st.column(3).text();
  return fst;
}

void SaveFstText(const clsFileData_960& file, qint16 fstNumber, const QString& version, const QString& description,
                 const QString& text) {
  if (!file.cnConfigDB) throw rt::Error(91, QStringLiteral("The configuration file is not open."));
  if (!file.FstHasTextField)
    throw rt::Error(rt::kInvalidArgument, QStringLiteral("The configuration file keeps no FST text."));
  db::Connection& cn = *file.cnConfigDB;
  // An exception before commit() leaves the function with the transaction uncommitted.
  db::Transaction tx(cn);
  qint64 rowid = -1;
  {
    // With duplicate rows for a number, the same order and limit as in ReadStoredFst make the save
    // update the row that a read returns. The inner block ends this query before the write starts.
    db::Statement st(cn, QStringLiteral("SELECT rowid FROM tFST WHERE FstNumber = ? ORDER BY rowid LIMIT 1"));
    st.bind({fstNumber});
    if (st.step()) rowid = st.column(0).toLongLong();
  }
  if (rowid < 0)
    cn.execute(QStringLiteral("INSERT INTO tFST (FstNumber, version, Description, Text) VALUES (?, ?, ?, ?)"),
               {fstNumber, version, description, text});
  else
    cn.execute(QStringLiteral("UPDATE tFST SET version = ?, Description = ?, Text = ? WHERE rowid = ?"),
               {version, description, text, rowid});
  tx.commit();
}

}  // namespace FileFstSupport
