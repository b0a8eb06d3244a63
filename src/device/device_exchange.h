// A request to a device built from its opcode and data bytes, and the reply
// read back as data bytes: the one way a feature folder asks a device for
// something the device object's named requests do not cover. The frame (the
// header, the data length, the check value) is laid out here and completed
// by the device object's request interface, which applies its reply policy
// (the login renewed, the audit log's warning); a feature names the opcode
// from device_opcodes.h and gives the data, never a frame.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <span>

#include "device/device_opcodes.h"
#include "device/device_requests.h"
#include "link/frame.h"

class DeviceReply {
 public:
  // The request interface's result: 0 when the device answered the request
  // with its own opcode, 255 for an error reply, another code when nothing
  // usable came.
  qint16 result() const { return result_; }
  bool answered() const { return result_ == 0; }

  // The reply's opcode: the request's, or frame::kErrorOpcode.
  std::uint8_t opcode() const { return frame_[frame::kPosOpcode]; }
  bool isErrorReply() const { return opcode() == frame::kErrorOpcode; }
  // The code of an error reply: its first data byte.
  std::uint8_t errorCode() const { return at(0); }

  // The data length the reply's header promises.
  int promisedLength() const { return frame_[frame::kPosDataLength]; }
  // The number of data bytes the reply holds: what its length promises, cut
  // to what came before the check value.
  int size() const;
  // Data byte `i` (from 0) as the reply buffer holds it, whatever the length
  // promises: past the data the check value, then 0 (the buffer starts
  // cleared); 0 outside the buffer.
  std::uint8_t at(int i) const;
  // The reply buffer from data byte 0 to its end, as at() reads it.
  std::span<const std::uint8_t> buffer() const {
    return std::span<const std::uint8_t>(frame_).subspan(frame::kPosData);
  }
  // The reply's data bytes (size() of them).
  QByteArray data() const;
  // The reply from its first header byte to the end of its data: for a
  // reader that names the reply's bytes by their place in the frame.
  QByteArray frameBytes() const;
  // Every byte received for the reply, its header and check value included.
  int received() const { return received_; }

 private:
  friend DeviceReply exchange(DeviceRequests& device, std::uint8_t opcode, const QByteArray& data);
  qint16 result_ = -1;
  int received_ = 0;
  frame::Buffer frame_{};
};

// Sends `data` (at most frame::kMaxDataLength bytes) with `opcode` and
// returns the reply. More data than a frame holds is refused before anything
// is sent (rt::Error 9).
DeviceReply exchange(DeviceRequests& device, std::uint8_t opcode, const QByteArray& data);
