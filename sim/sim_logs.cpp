// The simulated device's circular logs, clock, memory, displays, pointers
// and restarts.
#include "sim_logs.h"
#include "sim_bytes.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kErrInvalidRequest = 4;
constexpr int kMaxData = 248;

[[noreturn]] void refuse(int code) { throw ErrorAnswer{code}; }
int at(const QByteArray& data, int i) { return byteAt(data, i); }

// A log read reply: count, two unused bytes, the pointer, the records from `first` on.
QByteArray logReply(const CircularLog& log, int count, int first, int recordSize) {
  if (5 + count * recordSize > kMaxData || first >= log.capacity()) refuse(kErrInvalidRequest);
  QByteArray reply(1, static_cast<char>(count));
  reply.append(QByteArray(2, '\0'));
  append16(reply, log.pointer());
  for (int k = 0; k < count; ++k) {
    reply.append(log.slot((first + k) % log.capacity()).leftJustified(recordSize, '\0', true));
  }
  return reply;
}

}  // namespace

void CircularLog::append(const QByteArray& record) {
  slots_[pointer_] = record;
  pointer_ = (pointer_ + 1) % capacity();
}

void CircularLog::clear() {
  for (QByteArray& s : slots_) s.clear();
  pointer_ = 0;
}

QByteArray CircularLog::slot(int index) const {
  return index >= 0 && index < capacity() ? slots_.at(index) : QByteArray();
}

void installCircularLogs(Device& device, CircularLog& events, CircularLog& alarms) {
  const int eventSize = device.kivType() == 15 ? 92 : 22;
  const int alarmSize = device.isFlagship() ? 23 : 22;
  const auto reader = [](CircularLog* log, int size) {
    return [log, size](const QByteArray& data) {
      if (data.size() != 3) refuse(kErrInvalidRequest);
      return logReply(*log, at(data, 0), at(data, 1) | (at(data, 2) << 8), size);
    };
  };
  device.setHandler(opcode::kEvents960, reader(&events, eventSize));
  device.setHandler(opcode::kEvents, reader(&events, eventSize));
  device.setHandler(opcode::kAlarms960, reader(&alarms, alarmSize));
  device.setHandler(opcode::kAlarms, reader(&alarms, alarmSize));
  device.setHandler(opcode::kEvents960L, [&events, eventSize](const QByteArray& data) {
    if (data.size() != 4 || at(data, 0) != 0) refuse(kErrInvalidRequest);
    return logReply(events, at(data, 1), at(data, 2) | (at(data, 3) << 8), eventSize);
  });
}

DeviceExtras::DeviceExtras(Device& device) : clock(device), device_(device) {
  device.setHandler(opcode::kReadMemory, [this](const QByteArray& data) {
    if (data.size() != 4) refuse(kErrInvalidRequest);
    const int address = at(data, 0) | (at(data, 1) << 8) | (at(data, 2) << 16) | (at(data, 3) << 24);
    if (address < 0 || address + memoryReplyBytes > memory.size()) refuse(kErrInvalidRequest);
    return memory.mid(address, memoryReplyBytes);
  });
  device.setHandler(
      opcode::kWriteMemory,
      [this](const QByteArray& data) {
        if (data.size() < 4) refuse(kErrInvalidRequest);
        const int address = at(data, 0) | (at(data, 1) << 8) | (at(data, 2) << 16) | (at(data, 3) << 24);
        const QByteArray bytes = data.mid(4);
        if (address < 0 || address + bytes.size() > memory.size()) refuse(kErrInvalidRequest);
        memory.replace(address, bytes.size(), bytes);
        return QByteArray();
      },
      Access::Write);
  device.setHandler(opcode::kOldStyleDisplay, [this](const QByteArray& data) {
    oldStyleDisplays_.failFromLine = displayFailFromLine;
    return oldStyleDisplays_.answer150(data);
  });
  device.setHandler(opcode::kHistory, [this](const QByteArray& data) {
    if (data.size() != 2 || at(data, 0) != 0) refuse(kErrInvalidRequest);
    const auto it = historySegmentPoints.find(at(data, 1));
    if (it == historySegmentPoints.end()) refuse(kErrInvalidRequest);
    QByteArray reply = data;
    reply.append(static_cast<char>(it->second.size()));
    reply.append(it->second);
    return reply;
  });
  device.setHandler(opcode::kLogPointers, [this](const QByteArray&) {
    const LogPointers& p = pointers;
    QByteArray reply;
    for (int v : {p.alarmPtr, p.eventPtr, p.hourHistoryPtr, p.extendedHistoryPtr, p.extendedEntries, 0}) append16(reply, v);
    reply.append(static_cast<char>(p.dayHistoryPtr));
    reply.append(QByteArray(3, '\0'));
    append16(reply, p.maxAlarms);
    append16(reply, p.maxEvents);
    for (int v : {p.daysDaily, p.daysHourly, p.daysExtended, 0, p.minutesMinute}) reply.append(static_cast<char>(v));
    return reply;
  });
}

void DeviceExtras::setDisplayLine(int display, int line, const QByteArray& text) {
  oldStyleDisplays_.setLine(display, line, text);
}

void DeviceExtras::installRestartRequests(int silentRequests) {
  const auto isRestartParameter = [](int pointType, int parameter) {
    return pointType == 13 && (parameter == 0 || parameter == 15 || parameter == 16);
  };
  device_.setHandler(opcode::kReadList, [isRestartParameter](const QByteArray& data) {
    if (data.isEmpty() || data.size() != 1 + 3 * at(data, 0)) refuse(kErrInvalidRequest);
    QByteArray reply(1, data[0]);
    for (int i = 0; i < at(data, 0); ++i) {
      if (!isRestartParameter(at(data, 1 + 3 * i), at(data, 3 + 3 * i))) refuse(3);
      reply.append(data.mid(1 + 3 * i, 3));
      reply.append('\0');
    }
    return reply;
  });
  device_.setHandler(
      opcode::kWriteList,
      [this, isRestartParameter, silentRequests](const QByteArray& data) {
        if (data.size() != 5 || at(data, 0) != 1 || !isRestartParameter(at(data, 1), at(data, 3))) refuse(3);
        if (at(data, 3) == 15 || at(data, 3) == 16) {
          ++restarts_;
          if (silentRequests > 0) device_.simulator().injectFault({FaultKind::NoReply}, silentRequests);
        }
        return QByteArray();
      },
      Access::Write);
}

}  // namespace kivsim
