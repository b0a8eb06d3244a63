// Helpers shared by the device object's requests: the view their values
// are converted for, range-checked request bytes, and the bounds of a reply's data.
#pragma once

#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "dictionary/config_data_store.h"
#include "dictionary/source_own_view.h"
#include "dictionary/view_access.h"
#include "link/frame.h"
#include "runtime/error.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <span>
#include "device/device_opcodes.h"

namespace kivrequest {

// The view that holds the device's metadata; null when it has none.
inline ViewAccess* parentView(const ConfigSource& device) {
  const clsKivData* data = dynamic_cast<const clsKivData*>(device.ConfigData().get());
  return data ? data->mParentView() : nullptr;
}

// The view a device request belongs to: the view that holds the device's
// metadata (never whichever view happens to be active), else `fallback`.
inline ViewAccess* ownView(const ConfigSource& device, ViewAccess& fallback) {
  ViewAccess* parent = parentView(device);
  return parent ? parent : &fallback;
}

// The device or file behind `view`, else behind the active view; rt::Error
// 91 when there is none.
inline ConfigSource& configOf(ViewAccess* view) {
  if (!view) view = activeView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) throw rt::Error(91, QStringLiteral("There is no device view."));
  return *config;
}

// A byte field of a request, from a 16-bit number: a value outside 0 to 255
// is an overflow.
inline std::uint8_t requestByte(int value, const char* what) {
  if (value < 0 || value > 255) {
    throw rt::Error(rt::kOverflow, QStringLiteral("%1 %2 does not fit in one byte of the request.")
                                       .arg(QLatin1String(what))
                                       .arg(value));
  }
  return static_cast<std::uint8_t>(value);
}

inline void putByte(frame::Buffer& buffer, int position, int value, const char* what) {
  buffer[static_cast<std::size_t>(position)] = requestByte(value, what);
}

// The end (one past the last data byte) of a reply's data: what its length
// byte promises, cut to what was received before the CRC.
inline int replyDataEnd(const frame::Buffer& reply, int received) {
  const int promised = frame::kPosData + reply[frame::kPosDataLength];
  const int arrived = std::min(received, frame::kFrameSize) - 2;
  return std::max(frame::kPosData, std::min(promised, arrived));
}


}  // namespace kivrequest
