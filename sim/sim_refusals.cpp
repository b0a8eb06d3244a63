// Refusals of one chosen point's writes, of a parameter's list writes and of
// the display heads from one display on, and a chooser that watches requests.
#include "sim_refusals.h"
#include "device/device_opcodes.h"

#include <memory>

namespace kivsim {

// Builds closures that compare a request's opcode and leading data bytes with captured arguments
// and return a fault, or nullopt when the request is not theirs. refuseListWritesAfterFirstRow
// also keeps a countdown and writes to a store. eitherOf and watching wrap other choosers, so the
// order of wrapping decides which of them sees a request.
Simulator::FaultChooser refusePointWrites(int pointType, int devicePoint, int code) {
  return [=](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    // A byte past the end reads as -1, so a short request fails the comparison instead of being
    // read out of bounds. The cast keeps high bytes positive: 0xAC compares as 172, not -84.
    const auto at = [&](qsizetype i) { return i < data.size() ? static_cast<std::uint8_t>(data[i]) : -1; };
    const bool chosen = opcode == opcode::kWritePoint && at(0) == pointType && at(1) == devicePoint;
    if (!chosen) return std::nullopt;
    Fault f;
    f.kind = FaultKind::ErrorReply;
    f.errorCode = code;
    return f;
  };
}

Simulator::FaultChooser refuseParameterWrites(int pointType, int parameter, int code) {
  return [=](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    const auto at = [&](qsizetype i) { return i < data.size() ? static_cast<std::uint8_t>(data[i]) : -1; };
    // A row starts with point type, point and parameter, after the row count in byte 0. The point
    // in byte 2 is not looked at, and a match in a second row lets the request through. Empty data
    // gives at(0) = -1 and is let through as well.
    if (opcode != opcode::kWriteList || at(0) < 1 || at(1) != pointType || at(3) != parameter) return std::nullopt;
    Fault f;
    f.kind = FaultKind::ErrorReply;
    f.errorCode = code;
    return f;
  };
}

Simulator::FaultChooser refuseParameterReads(int pointType, int parameter, int code) {
  return [=](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    const auto at = [&](qsizetype i) { return i < data.size() ? static_cast<std::uint8_t>(data[i]) : -1; };
    if (opcode != opcode::kReadList || at(0) < 1 || at(1) != pointType || at(3) != parameter) return std::nullopt;
    Fault f;
    f.kind = FaultKind::ErrorReply;
    f.errorCode = code;
    return f;
  };
}

Simulator::FaultChooser refusePointReads(int pointType, int devicePoint, int code) {
  return [=](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    const auto at = [&](qsizetype i) { return i < data.size() ? static_cast<std::uint8_t>(data[i]) : -1; };
    // With a negative devicePoint byte 1 is not examined, so the point type alone decides.
    if (opcode != opcode::kReadPoint || at(0) != pointType || (devicePoint >= 0 && at(1) != devicePoint)) return std::nullopt;
    Fault f;
    f.kind = FaultKind::ErrorReply;
    f.errorCode = code;
    return f;
  };
}

Simulator::FaultChooser dropLineAtLogout() {
  return [](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    if (opcode != opcode::kLogin || !data.contains("LOGOUT")) return std::nullopt;
    Fault f;
    f.kind = FaultKind::LineDrop;
    return f;
  };
}

Simulator::FaultChooser eitherOf(Simulator::FaultChooser first, Simulator::FaultChooser second) {
  return [first, second](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    // An empty std::function throws when called, hence the test here and on `second`. Once `first`
    // gives a fault, `second` is not called, so a countdown or a watcher inside it misses that
    // request.
    if (first)
      if (std::optional<Fault> f = first(opcode, data)) return f;
    return second ? second(opcode, data) : std::nullopt;
  };
}

Simulator::FaultChooser refuseListWritesAfterFirstRow(PointStore& store, int pointType, int parameter, int times,
                                                      int code) {
  // On the heap because the closure's call operator is const and std::function copies its target:
  // copies of the chooser count down together.
  auto left = std::make_shared<int>(times);
  return [&store, pointType, parameter, code, left](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    const auto at = [&](qsizetype i) { return i < data.size() ? static_cast<std::uint8_t>(data[i]) : -1; };
    if (*left <= 0 || opcode != opcode::kWriteList || at(0) < 2 || at(1) != pointType || at(3) != parameter) return std::nullopt;
    const ParameterDef* def = store.parameter(pointType, parameter);
    // The first row's value starts at byte 4, so a 4-byte parameter needs 8 bytes of data. A
    // shorter request, or an undefined parameter, passes without using up one of the `times`.
    if (!def || data.size() < 4 + def->length) return std::nullopt;
    --*left;
    // Stored directly, since the error reply stands in for the device's own handling of the write.
    // `store` is held by reference and must outlive the chooser.
    store.setValue(pointType, at(2), parameter, data.mid(4, def->length));
    Fault f;
    f.kind = FaultKind::ErrorReply;
    f.errorCode = code;
    return f;
  };
}

Simulator::FaultChooser refuseDisplayHeads(int fromDisplay, int code) {
  return [=](std::uint8_t opcode, const QByteArray& data) -> std::optional<Fault> {
    const auto at = [&](qsizetype i) { return i < data.size() ? static_cast<std::uint8_t>(data[i]) : -1; };
    // With fromDisplay 2, displays 0 and 1 pass and 2 onward are refused.
    if (opcode != opcode::kUserData || at(0) != 6 || at(1) < fromDisplay) return std::nullopt;
    Fault f;
    f.kind = FaultKind::ErrorReply;
    f.errorCode = code;
    return f;
  };
}

Simulator::FaultChooser watching(std::function<void(std::uint8_t, const QByteArray&)> seen,
                                 Simulator::FaultChooser chooser) {
  return [seen = std::move(seen), chooser = std::move(chooser)](std::uint8_t opcode,
                                                                const QByteArray& data) -> std::optional<Fault> {
    // Runs before the choice, so `seen` also gets the requests that are then refused.
    if (seen) seen(opcode, data);
    return chooser ? chooser(opcode, data) : std::nullopt;
  };
}

}  // namespace kivsim
