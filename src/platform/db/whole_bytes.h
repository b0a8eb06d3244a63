// Bytes saved as a whole file, and the words a person is told when that
// fails: through db::WholeFile, so the target keeps its earlier file (or
// stays absent) unless the new one was written whole, flushed and renamed in.
#pragma once

#include <QByteArray>
#include <QString>

namespace rt {
class Error;
}

namespace db {

// Writes `bytes` as the file `target`. Throws db::FileInUse when another copy
// of the program holds the target, rt::Error 75 when the folder takes no new
// file or a write or its flush fails (a full disk), rt::Error 70 or 75 when
// the rename fails; the description is the system's reason.
void writeWholeFile(const QString& target, const QByteArray& bytes);

// The sentence for `what` ("The keypad display") that could not be saved to
// `target`: the reason in words (a full disk, a used-up quota, the system's
// reason otherwise, or the other copy that holds the file), that the file
// there is as it was or that none was made, and what to do.
QString wholeFileFailure(const QString& what, const QString& target, const rt::Error& error);

}  // namespace db
