// The device image requests of a flagship device (opcode 202): the list of
// installed units of an image type (function 7, paged), the header block
// (2), the image data in check-summed blocks (3), and per unit the update
// request (5) and its status poll (6). Also the application module's own
// information request (opcode 190). Multi-byte numbers in these frames are
// little-endian, unlike the image file's header.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ViewAccess;

namespace firmware {

// The most image bytes one data block carries.
constexpr int kImageDataBlock = 229;
// The unit byte of every device image request.
constexpr int kUnitByte = 1;
// How long a unit may go without answering its status polls before the
// update fails (the device's own update takes seconds).
constexpr int kUnitSilenceSeconds = 60;

// One installed unit of an image type.
struct InstalledUnit {
  quint32 id = 0;
  QString description;
  QString version;
};

// One reply of the installed image list.
struct InstalledPage {
  int total = 0;
  std::vector<InstalledUnit> units;
};

// Sums A and B of a data block: A from 0xA5 plus each byte, B from 0x5A
// plus A after each byte (modulo 256).
std::pair<quint8, quint8> blockSums(const QByteArray& block);

// The application module's information.
struct App485Info {
  QString subtype;  // the 20 characters as they are
  QString version;  // trimmed
};

// What the update shows and asks while it runs.
struct ImageUpdateHost {
  std::function<void(const QString& text)> status;
  std::function<void(int value, int maximum)> progress;
  std::function<bool()> cancelRequested;
};

class DeviceImageRequests {
 public:
  explicit DeviceImageRequests(std::shared_ptr<ViewAccess> view);

  // The installed units of `type` from entry `first`; none when the request
  // failed. A reply whose counts run past the frame throws rt::Error 9.
  std::optional<InstalledPage> installed(int type, int first);
  // The first `block.size()` bytes sent as the header block.
  bool SendImageHeader(int type, const QByteArray& block);
  // The image sent in blocks of at most 229 bytes; false when a block was
  // refused or the user cancelled (then "cancelled" is set).
  bool SendImageData(int type, const QByteArray& image, const ImageUpdateHost& host, bool& cancelled);
  // Asks unit `id` to take the image and polls it each second: true once
  // it reports 2; false on 0 or 3, on cancel, or after the unit has not
  // answered for kUnitSilenceSeconds (then "silent" is set).
  bool RequestDeviceUpdate(int type, quint32 id, const ImageUpdateHost& host, bool& silent);
  // The application module of `slot` (1-based); none when it did not answer.
  std::optional<App485Info> app485Info(int slot);

 private:
  qint16 send(std::uint8_t opcode, const QByteArray& request, QByteArray* reply = nullptr);
  std::shared_ptr<ViewAccess> view_;
};

}  // namespace firmware
