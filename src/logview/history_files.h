// History files (".mdb" minute, ".pdb" periodic, ".day" daily, ".edb"
// extended): a data file made from the template whose history tables hold
// one view of a history display. One writer serves every history display:
// it takes the display's grid (column 2 the date and time, columns 3 onward
// the values of the saved points in order). The reader fills a grid the same
// way; it places time stamps and points by their order in the file, so files
// whose rows all name segment and data header 1 read as well.
#pragma once

#include "device/history_records.h"
#include "device/kiv_header.h"
#include "logview/history_handover.h"

#include <QString>
#include <array>
#include <functional>

namespace ui {
class Grid;
}

namespace historyfile {

// What a display writes besides its grid.
struct Content {
  qint16 historyType = 0;
  KivReadWriteSupport::KivHeaderRecord header;
  std::array<HistorySegmentRecord, kHistorySegments>* segments = nullptr;
  // Records by segment and place; the Selected ones are saved. Their
  // HistoryPointID (and the segments' HistorySegmentID) are set by the save.
  HistoryHandOver* points = nullptr;
};

// Fills the history tables of `file` (made from the template, its header row
// `kivHeaderId` written) in one transaction. `afterRow` runs after each grid
// row. Throws rt::Error.
void SaveHistoryToFile(const QString& file, qint32 kivHeaderId, Content& content, const ui::Grid& grid,
                       const std::function<void()>& afterRow = {});

// A value cell's stored number: a number as itself; for a point of archive
// type 64 or 66 its FST time stamp text ("M/DD hh:mm:ss", "D, hh:mm:ss") as
// the four bytes the device keeps (empty 0; a part that is no number from
// 0 to 255 throws rt::Error); otherwise a date as its seconds since 1970
// (0 before 1970), anything else 0.
double storedValue(const QString& cellText, int archiveType = 0);
// The text of a stored value of a point of `archiveType`.
QString cellText(int archiveType, double value);

// What the reader found besides the grid.
struct Header {
  KivReadWriteSupport::KivHeaderRecord header;
  qint16 historyType = 0;
};

// The most values (time stamps times points) a history of a device of
// `kivType` holds: what its archive keeps.
qint64 largestArchive(qint16 kivType);

// Reads `file` into `grid` (row 0 the headers of the value columns, a row
// per time stamp); `goOn` is asked before each row and stops the read
// (false) when it says no. Throws rt::Error with a clear description for a
// file that is not a history file, whose tables do not add up, or that holds
// more values than a device of its type archives (the file named); the grid
// is sized once, before it is filled. Running out of memory ends in an
// rt::Error too.
bool ReadHistoryFromFile(const QString& file, ui::Grid& grid, Header& out, const std::function<bool()>& goOn,
                         const std::function<void(int col, const QString& text)>& widen = {});

// Whether a file name's extension is one of the history files'.
bool isHistoryFileName(const QString& path);

}  // namespace historyfile
