// Reading the FSTs a ".960" configuration file keeps (tFST): an FST's
// version and description texts, its code bytes and its source text, for
// the save of a file view's configuration and the FST editor.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class clsFileData_960;

namespace FileFstSupport {

struct StoredFst {
  QString version;
  QString description;
  QByteArray code;
  bool codeNull = false;  // the row keeps no code at all
  QString text;  // empty when the file keeps none
};

// The first row of FST `fstNumber` (from 1) in the file; none when the file
// has no row for it. Throws rt::Error when the file cannot be read.
std::optional<StoredFst> ReadStoredFst(const clsFileData_960& file, qint16 fstNumber);

// Stores an FST edited in the FST editor: its version, description and text
// into its row (the code, which only a device gives, stays as it is), or a
// new row of its own. One transaction on the file's connection: the file
// keeps its old row when a write fails. Throws rt::Error then; a file
// without a Text column is refused so.
void SaveFstText(const clsFileData_960& file, qint16 fstNumber, const QString& version, const QString& description,
                 const QString& text);

}  // namespace FileFstSupport
