// Rules of the download's user display, configurable I/O and network module
// steps, apart from any window or device.
#pragma once

#include <QtGlobal>
#include <array>
#include <vector>

namespace download {

// A user display goes in requests of at most this many bytes.
inline constexpr int kMaxDisplayChunk = 220;
struct DisplayChunk {
  quint32 offset;
  int length;
  bool operator==(const DisplayChunk&) const = default;
};
// The chunks of a display of `total` bytes, in order from offset 0.
std::vector<DisplayChunk> displayChunks(qsizetype total);
// A stored display is written when its type is 254 (the user's own) and its
// display point type is below 239 or 255 (none).
bool downloadsDisplay(int type, qint16 displayPointType);

// The configurable I/O byte of device type 8 the device gets: bits 0 to 5
// from the file, bits 6 and 7 as the device has them.
int configurableIoByte(int device, int file);

// The programming-suite kernel's point type and its clear-all-resources
// command, which the download never writes.
inline constexpr qint16 kZefraPointType = 122;
inline constexpr qint16 kZefraClearParameter = 7;

// The network module kinds whose settings follow their module into whatever
// slot the device holds it.
enum class NetworkModule { Iec62591, RtuNetwork };
struct NetworkModuleRule {
  qint16 pointType;   // the module points: 20 on device type 10, 139 elsewhere
  qint16 moduleType;  // parameter 0 of the module point: 36 or 43
  std::vector<qint16> parameters;
};
// A device without a module of the kind gets nothing: its settings (an IEC
// 62591 module's join key among them) never go into a point that holds
// another module.
NetworkModuleRule networkModuleRule(NetworkModule kind, qint16 kivType);

}  // namespace download
