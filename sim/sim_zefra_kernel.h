// The programming-suite kernel of a simulated Marlix 237 (point type 122,
// point 1): its state in parameter 24 (0 none, 1 loaded and stopped, 4
// running), the start and stop by parameter 0, the clear of the kernel by
// parameter 25 and of the resources by parameter 7, and the download of a
// new kernel through the firmware update point: Prepare-For-Update (24)
// takes memory writes (opcode 149) in order from address 0, Update-In-
// Progress (25) marks the transfer, Update-Completed (26) checks the CRC the
// image carries in its second word against the one written to 59.3 (-5 when
// they differ), Program-Flash (27) keeps the image as the loaded, stopped
// kernel, whose name, version and build date the device shows from the
// image's body (the name at body offset 36, 20 characters, then the version,
// 10, and the build date, 20), and once its outcome is read the device is
// silent for `flashSilentMs` while it programs its flash. A resource's
// program written into the root folder ("ISP..." files) becomes a stored
// resource of the file's name (122.8 and 9, or 122.12 and 13).
#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

namespace kivsim {

class Device;
class PointStore;

struct ZefraKernel {
  // What the device saw.
  std::vector<int> commands;        // 122.0, 122.25 and 122.7 writes as "parameter * 10 + value"
  std::vector<quint32> writeAddresses;
  std::vector<int> writeSizes;
  QByteArray image;                 // the kernel image as written from address 0
  QByteArray installed;             // the image Program-Flash kept
  int downloads = 0;
  int resourceWrites = 0;
  qint64 flashSilentMs = 1500;
};

// Makes the device's kernel follow the requests above; its update point must
// be installed first (installSmallFirmwareUpdate). Returns its state.
std::shared_ptr<ZefraKernel> installZefraKernel(Device& device, PointStore& store);
std::shared_ptr<ZefraKernel> zefraKernelOf(const Device& device);

}  // namespace kivsim
