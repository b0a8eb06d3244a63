// clsKivMem: the memory map of one connected device of the single-box and
// older series, whose function sequence table byte code addresses parameters
// by device memory address. It reads the device's table-start definitions
// once and converts a TLP into a memory address and an address back into a
// TLP, using the parameter lengths of the view's dictionary.
#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/failure.h"

class ViewAccess;

// Where the points of one point type lie in device memory.
struct TableStartRecord {
  std::uint8_t PointCount = 0;  // 0: the point type is not present
  qint16 PointLength = 0;       // bytes of one point's record
  qint32 StartAddress = 0;      // address of the first point's record
};

class clsKivMem {
 public:
  static constexpr int kPointTypes = 60;

  clsKivMem() = default;
  ~clsKivMem();
  clsKivMem(const clsKivMem&) = delete;
  clsKivMem& operator=(const clsKivMem&) = delete;

  // These show nothing. One that fails on a fault (not on a point or
  // parameter the map lacks) leaves why in failure(): a number of the
  // device's definitions that leaves its arithmetic, a memory reply that
  // cannot be read, or a programming fault.

  // Reads the table-start definitions from the view's device. True when the
  // whole definition block was read and parsed; a failed memory read answers
  // false (a refusal or lost reply is the status line's), and so does a
  // length beyond 32767.
  bool ReadTableStartDef(ViewAccess* ParentView);
  // The address of a parameter (logical numbers from 1); false with lAddress 0
  // when the point type, point or parameter is not in the map or dictionary.
  bool ConvertTlpToAddress(qint16 iPointType, qint16 iLogical, qint16 iParameter, qint32& lAddress);
  // The TLP (logical numbers from 1) of the parameter that begins at lAddress;
  // false, with the out-values untouched, when no parameter begins there.
  bool ConvertAddressToTlp(qint32 lAddress, qint16& iPointType, qint16& iLogical, qint16& iParameter);
  // An address of point type 10's 4-byte slots back to the TLP (logical
  // numbers from 0): true when it is a parameter 21 to 67.
  bool PT10_452_AddressToTlp(qint32 lAddress, qint16& iType, qint16& iLogical, qint16& iParameter);

  // The entry of a point type 0 to 59 (all zero until the table was read).
  const TableStartRecord& tableStart(int pointType) const { return mTableStart.at(static_cast<std::size_t>(pointType)); }
  ViewAccess* parentView() const { return mParentView; }
  // Why the last of the routines above failed, when a fault stopped it.
  const rt::Failure* failure() const { return failure_ ? &*failure_ : nullptr; }

  // Where the table-start pointers lie in device memory.
  static constexpr qint32 kRootAddress = 268435456;  // 2 to the power 28
  static constexpr int kTablePointerOffset = 120;
  static constexpr int kBlockBytes = 240;
  static constexpr int kEntryBytes = 9;

 private:
  // The view's parameter count and a parameter's byte length (false: not in the dictionary).
  qint16 parameterCount(qint16 pointType) const;
  bool parameterLength(qint16 pointType, qint16 parameter, qint32& length) const;

  ViewAccess* mParentView = nullptr;  // the view whose device is mapped; not owned
  std::array<TableStartRecord, kPointTypes> mTableStart{};
  std::optional<rt::Failure> failure_;
};
