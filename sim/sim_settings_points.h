// Values of the points the settings screens show on a simulated site: the
// first opcode table's entries (point type 99 on the flagship family, 0 on
// the others), the radio power control points (100, 44), the LCD user lists
// (43), the Marlix 237's comm port buffer addresses (14, parameters 38 and
// 39), and the bytes of the memory image at those buffers.
#pragma once

namespace kivsim {

class Device;
class MemoryImage;
class PointStore;

// Where the Marlix 237's comm ports keep their buffers: port k (from 0)
// receives at kReceiveBuffers + k * kBufferStep and transmits 0x400 higher.
constexpr unsigned kReceiveBuffers = 0x00401000;
constexpr unsigned kBufferStep = 0x1000;
constexpr unsigned kTransmitOffset = 0x400;

// Fills the values of those point types the device has; parameters the
// store does not define are left alone.
void fillSettingsSite(const Device& device, PointStore& store);

// Writes the memory a viewer of the device looks at: a frame in each comm
// port's receive and transmit buffer, and some text at 0x00002000.
void fillSettingsMemory(const Device& device, MemoryImage& memory);

}  // namespace kivsim
