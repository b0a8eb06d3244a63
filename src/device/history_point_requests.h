// The setup of one history point of the older series (opcode 165), by its
// group and its index in the group. A write carries 1, the group, the index
// and the four setup bytes (archive code, point type, logical number,
// parameter); a read carries 0, the group, the index and a spare 0, and its
// reply holds the setup bytes at data bytes 3 to 6. A read at index 0 of a
// group gives the whole group: its count at data byte 2, its entries of
// four setup bytes each from data byte 3.
#pragma once

#include <array>
#include <cstdint>

#include "device/device_exchange.h"

namespace historypoint {

using Setup = std::array<std::uint8_t, 4>;

DeviceReply writeSetup(DeviceRequests& device, std::uint8_t group, std::uint8_t index, const Setup& setup);
DeviceReply readSetup(DeviceRequests& device, std::uint8_t group, std::uint8_t index);

}  // namespace historypoint
