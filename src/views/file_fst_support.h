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
  QString text;  // empty when the file keeps none
};

// The first row of FST `fstNumber` (from 1) in the file; none when the file
// has no row for it. Throws rt::Error when the file cannot be read.
std::optional<StoredFst> ReadStoredFst(const clsFileData_960& file, qint16 fstNumber);

}  // namespace FileFstSupport
