// The simulated device's answers to the parameter-list requests (opcode 180
// reads, 181 writes a list of TLPs) and the whole-point requests (167 reads,
// 166 writes parameters of one point from a first parameter on), with the
// layouts the program builds and reads, and the queued read-reply faults.
//
// Request data as the device sees it (frame position 6 onward):
//   180: k, then k times point type, point number, parameter
//   181: k, then k times point type, point number, parameter, value
//   167: point type, point number, number of parameters, first parameter
//   166: the same four bytes, then the values in parameter order
// Replies: 180 echoes k and every TLP followed by its value; 167 echoes its
// four bytes followed by the values; the writes answer no data.
#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"

#include "link/frame.h"
#include "device/device_opcodes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kivsim {

namespace {


// The older series reads its I/O position table as a whole-point read of this point type.
constexpr int kIoPositionPointType = 24;

constexpr int kEchoLength = 4;

std::uint8_t byteAt(const QByteArray& data, qsizetype i) { return static_cast<std::uint8_t>(data[i]); }

// The device refuses a request with an error reply carrying `code`.
[[noreturn]] void refuse(int code) { throw ErrorAnswer{code}; }

// A reply beyond the frame's 248 data bytes is never cut short: the device refuses the request.
QByteArray checkedReply(const QByteArray& reply) {
  if (reply.size() > frame::kMaxDataLength) refuse(kErrorInvalidRequest);
  return reply;
}

class PointRequests {
 public:
  PointRequests(Device& device, PointStore& store) : device_(device), store_(store) {}

  QByteArray readList(const QByteArray& data) const {
    if (data.isEmpty()) refuse(kErrorInvalidRequest);
    const int k = byteAt(data, 0);
    if (data.size() != 1 + 3 * k) refuse(kErrorInvalidRequest);
    PointFault fault;
    const bool spoiled = store_.takeFault(fault);

    QByteArray reply;
    reply.append(static_cast<char>(spoiled && fault.kind == PointFaultKind::WrongCount ? k + 1 : k));
    for (int i = 0; i < k; ++i) {
      const int pointType = byteAt(data, 1 + 3 * i);
      const int point = byteAt(data, 2 + 3 * i);
      const int parameter = byteAt(data, 3 + 3 * i);
      if (!store_.parameter(pointType, parameter)) refuse(kErrorInvalidParameter);
      QByteArray tlp;
      tlp.append(static_cast<char>(pointType));
      tlp.append(static_cast<char>(point));
      tlp.append(static_cast<char>(parameter));
      if (spoiled && fault.index == i) {
        if (fault.kind == PointFaultKind::WrongPointType) tlp[0] = static_cast<char>(pointType + 1);
        if (fault.kind == PointFaultKind::WrongPointNumber) tlp[1] = static_cast<char>(point + 1);
        if (fault.kind == PointFaultKind::WrongParameter) tlp[2] = static_cast<char>(parameter + 1);
      }
      const QByteArray value = store_.value(pointType, point, parameter);
      if (spoiled && fault.kind == PointFaultKind::PartialReply && i >= fault.values) {
        reply.append((tlp + value).left(fault.extraBytes));
        break;
      }
      reply.append(tlp);
      reply.append(value);
    }
    return checkedReply(reply);
  }

  QByteArray writeList(const QByteArray& data) {
    if (data.isEmpty()) refuse(kErrorInvalidRequest);
    const int k = byteAt(data, 0);
    struct Write {
      int pointType, point, parameter;
      QByteArray bytes;
    };
    std::vector<Write> writes;
    qsizetype at = 1;
    for (int i = 0; i < k; ++i) {
      if (at + 3 > data.size()) refuse(kErrorInvalidRequest);
      Write w{byteAt(data, at), byteAt(data, at + 1), byteAt(data, at + 2), {}};
      const ParameterDef* def = store_.parameter(w.pointType, w.parameter);
      if (!def) refuse(kErrorInvalidParameter);
      at += 3;
      if (at + def->length > data.size()) refuse(kErrorInvalidRequest);
      w.bytes = data.mid(at, def->length);
      at += def->length;
      writes.push_back(w);
    }
    if (at != data.size()) refuse(kErrorInvalidRequest);
    // All or nothing: a request the device refuses changes no value.
    for (const Write& w : writes) store_.setValue(w.pointType, w.point, w.parameter, w.bytes);
    for (const Write& w : writes) device_.noteWrite(w.pointType, w.parameter, w.bytes);
    for (const Write& w : writes) store_.noteWritten(w.pointType, w.point, w.parameter, w.bytes);
    return {};
  }

  QByteArray readPoint(const QByteArray& data) const {
    if (data.size() != kEchoLength) refuse(kErrorInvalidRequest);
    const int pointType = byteAt(data, 0);
    const int point = byteAt(data, 1);
    const int count = byteAt(data, 2);
    const int first = byteAt(data, 3);
    // A read of no parameters asks for the whole table.
    if (!device_.isFlagship() && pointType == kIoPositionPointType && (count == 0 || !store_.hasPointType(pointType))) {
      return ioPositionTable(data);
    }
    if (!store_.hasPointType(pointType)) refuse(kErrorInvalidParameter);
    QByteArray values;
    for (int p = first; p < first + count; ++p) {
      if (!store_.parameter(pointType, p)) refuse(kErrorInvalidParameter);
      values.append(store_.value(pointType, point, p));
    }
    QByteArray echo = data;
    PointFault fault;
    if (store_.takeFault(fault)) {
      switch (fault.kind) {
        case PointFaultKind::WrongPointType: echo[0] = static_cast<char>(pointType + 1); break;
        case PointFaultKind::WrongPointNumber: echo[1] = static_cast<char>(point + 1); break;
        case PointFaultKind::WrongCount: echo[2] = static_cast<char>(count + 1); break;
        case PointFaultKind::WrongParameter: echo[3] = static_cast<char>(first + 1); break;
        case PointFaultKind::PartialReply: {
          int whole = 0;
          for (int p = first; p < first + std::min(count, fault.values); ++p)
            whole += store_.parameter(pointType, p)->length;
          values = values.left(whole + fault.extraBytes);
          break;
        }
      }
    }
    return checkedReply(echo + values);
  }

  QByteArray writePoint(const QByteArray& data) {
    if (data.size() < kEchoLength) refuse(kErrorInvalidRequest);
    const int pointType = byteAt(data, 0);
    const int point = byteAt(data, 1);
    const int count = byteAt(data, 2);
    const int first = byteAt(data, 3);
    std::vector<QByteArray> values;
    qsizetype at = kEchoLength;
    for (int p = first; p < first + count; ++p) {
      const ParameterDef* def = store_.parameter(pointType, p);
      if (!def) refuse(kErrorInvalidParameter);
      if (at + def->length > data.size()) refuse(kErrorInvalidRequest);
      values.push_back(data.mid(at, def->length));
      at += def->length;
    }
    if (at != data.size()) refuse(kErrorInvalidRequest);
    for (int i = 0; i < count; ++i) store_.setValue(pointType, point, first + i, values[static_cast<std::size_t>(i)]);
    for (int i = 0; i < count; ++i) device_.noteWrite(pointType, first + i, values[static_cast<std::size_t>(i)]);
    for (int i = 0; i < count; ++i) store_.noteWritten(pointType, point, first + i, values[static_cast<std::size_t>(i)]);
    return {};
  }

 private:
  // The older series' I/O position table: the request echoed, then the point
  // type at each position.
  QByteArray ioPositionTable(const QByteArray& request) const {
    QByteArray reply = request;
    for (int i = 0; i < device_.ioPositionCount(); ++i) reply.append(static_cast<char>(device_.ioPosition(i)));
    return reply;
  }

  Device& device_;
  PointStore& store_;
};

}  // namespace

void installPointHandlers(Device& device, PointStore& store) {
  auto requests = std::make_shared<PointRequests>(device, store);
  device.setHandler(opcode::kReadList, [requests](const QByteArray& data) { return requests->readList(data); }, Access::Read);
  device.setHandler(opcode::kWriteList, [requests](const QByteArray& data) { return requests->writeList(data); },
                    Access::Write);
  device.setHandler(opcode::kReadPoint, [requests](const QByteArray& data) { return requests->readPoint(data); },
                    Access::Read);
  device.setHandler(opcode::kWritePoint, [requests](const QByteArray& data) { return requests->writePoint(data); },
                    Access::Write);
}

void watchParameterLists(Device& device, const PointStore& store, std::function<void(const WrittenValue&)> written,
                         std::function<void(const ReadParameter&)> read) {
  const Device::Handler writeList = device.handler(opcode::kWriteList);
  const Device::Handler readList = device.handler(opcode::kReadList);
  if (!writeList || !readList) return;
  device.setHandler(
      opcode::kWriteList,
      [&store, writeList, written](const QByteArray& data) {
        const QByteArray reply = writeList(data);
        if (written)
          for (const WrittenValue& w : writtenValues(data, store)) written(w);
        return reply;
      },
      Access::Write);
  device.setHandler(
      opcode::kReadList,
      [readList, read](const QByteArray& data) {
        // The count, then three bytes (type, point, parameter) for each.
        for (qsizetype at = 1; read && !data.isEmpty() && at + 3 <= data.size() &&
                               (at - 1) / 3 < static_cast<std::uint8_t>(data[0]);
             at += 3)
          read({static_cast<std::uint8_t>(data[at]), static_cast<std::uint8_t>(data[at + 1]),
                static_cast<std::uint8_t>(data[at + 2])});
        return readList(data);
      },
      Access::Read);
}

}  // namespace kivsim
