// One paged read of a device's circular log (the alarm log, the event and
// audit logs): pages of records are asked for backwards from the newest, each
// reply's record count is checked against the page and the bytes that
// arrived, and the read stops at the first record the caller does not want,
// at the end of the log, at a cancelled collection, or when the viewer
// window that asked for the read closes.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "link/frame.h"
#include "runtime/failure.h"

class LogReadWindow;

namespace KivReadWriteSupport {

struct PagedLog {
  int capacity = 0;      // records the log holds
  int pageSize = 10;     // records asked for in one request
  int firstRecord = 11;  // where the first record of a reply begins
  int recordLength = 0;
  // Asks for `count` records from index `start`; 0 when a reply came.
  std::function<qint16(qint16 count, qint16 start, frame::Buffer& rx, int& rxLen)> read;
  // Takes the record at `offset` of a reply; false when it is older than
  // wanted, which ends the read.
  std::function<bool(std::span<const std::uint8_t> reply, int offset)> take;
};

enum class PagedLogResult { Complete, Failed, Closed };

// Reads `log` backwards from the device's index `newest`. Failed when a
// request failed or a reply's count does not add up; Closed when `form`
// asked to close (its busy-reading flag is then cleared).
PagedLogResult readPagedLog(const PagedLog& log, int newest, LogReadWindow* form);

// The end of a log read: the grid shows `count` rows (one empty row when
// none). False when `form` asked to close meanwhile.
bool finishLogGrid(LogReadWindow* form, int count);

// The first fault the records of a read gave on the way (a record that could
// not be decoded or named); the later ones are not kept.
class FirstFault {
 public:
  void note(const rt::Failure* failure) {
    if (failure && !first_) first_ = *failure;
  }
  const std::optional<rt::Failure>& first() const { return first_; }

 private:
  std::optional<rt::Failure> first_;
};

// The end of a paged read that took `count` records: the grid finished as
// above, and the read's result: `count`; or the log's failure, `own` ("Read
// Alarms from device FAILED.") with the reason `fault` (the first fault a
// record gave) on its next line: the read fails when a page failed or a
// record could not be decoded (`undecoded`), and a fault of any other
// record comes with the count. None when `form` closed.
rt::Result<int> finishPagedLog(PagedLogResult result, LogReadWindow* form, int count, bool undecoded,
                               const std::optional<rt::Failure>& fault, const QString& own);

}  // namespace KivReadWriteSupport
