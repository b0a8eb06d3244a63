// The paged walk backwards through a device's circular log.
#include "device/paged_log.h"

#include <algorithm>

#include "app/clock.h"
#include "app/long_operation.h"
#include "device/cls_kiv_request_support.h"
#include "device/kiv_log_support.h"
#include "device/log_records_p.h"

namespace KivReadWriteSupport {
namespace {

// The viewer window's close ends the read; a cancelled collection stops it
// quietly, with what was read kept.
void watch(app::LongOperation& op, LogReadWindow* form) {
  op.setOwnerCheck([form] { return !form || !form->m_AskedToClose(); });
  op.setStopCheck([] { return gCancelCollection(); });
}

PagedLogResult closed(LogReadWindow* form) {
  if (form) form->m_BusyReading(false);
  return PagedLogResult::Closed;
}

}  // namespace

PagedLogResult readPagedLog(const PagedLog& log, int newest, LogReadWindow* form) {
  app::LongOperation op;
  watch(op, form);
  frame::Buffer rx{};
  int rxLen = 0;
  int start = newest;
  int remaining = log.capacity;
  const int pageSize = std::max(1, log.pageSize);
  while (remaining > 0) {
    op.yield();
    if (op.stopped()) break;
    if (!op.ownerOpen()) return closed(form);
    const int n = std::min(pageSize, remaining);
    start -= n;
    if (start < 0) start += log.capacity;
    if (log.read(static_cast<qint16>(n), static_cast<qint16>(start), rx, rxLen) != 0)
      return op.ownerOpen() ? PagedLogResult::Failed : closed(form);
    const int end = kivrequest::replyDataEnd(rx, rxLen);
    const int got = rx[frame::kPosData];
    // The reply's count must match what was asked for and what arrived.
    if (got > n || log.firstRecord + got * log.recordLength > end) return PagedLogResult::Failed;
    const std::span<const std::uint8_t> reply(rx.data(), static_cast<std::size_t>(end));
    for (int k = got - 1; k >= 0; --k) {
      if (!op.ownerOpen()) return closed(form);
      if (!log.take(reply, log.firstRecord + log.recordLength * k)) return PagedLogResult::Complete;
    }
    remaining -= n;
  }
  return PagedLogResult::Complete;
}

bool finishLogGrid(LogReadWindow* form, int count) {
  app::doEvents();
  if (!form) return true;
  if (form->m_AskedToClose()) {
    form->m_BusyReading(false);
    return false;
  }
  form->MSHFlexGrid().setRows(count == 0 ? 2 : count + 1);
  form->MSHFlexGrid().refresh();
  return true;
}

rt::Result<int> finishPagedLog(PagedLogResult result, LogReadWindow* form, int count, bool undecoded,
                               const std::optional<rt::Failure>& fault, const QString& own) {
  if (result == PagedLogResult::Closed) return std::nullopt;
  if (!finishLogGrid(form, count)) return std::nullopt;
  const rt::Failure* reason = fault ? &*fault : nullptr;
  if (result == PagedLogResult::Failed || undecoded)
    return logrecord::logReadFailure(own, rt::FailureKind::NoResponse, -1, reason);
  if (reason) return {count, logrecord::logReadFailure(own, reason->kind, reason->code, reason)};
  return count;
}

}  // namespace KivReadWriteSupport
