// The messages of the Marlix 233's own modules, passed through by the
// controller (opcode 190, request byte 6 0, byte 7 the module number): a
// command message of 32 bytes (byte 8 27, bytes 10-11 the command code, the
// Verify-CRC fields from byte 12, the flash guard value at 22) or an image
// block message of 113 bytes (byte 8 28, bytes 10-11 the block address,
// byte 12 the byte count, up to 100 image bytes from byte 13), each followed
// by status polls (the message's own bytes 7 and 8 behind byte 6 1, 9 bytes)
// until the module reports done (reply byte 6 3, its result in byte 10) or
// failed (2). Module 0 is given 1250 ms before the first poll; the polls go
// every 250 ms for at most 5 s.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "firmware/module_image_233.h"

class ViewAccess;

namespace firmware {

enum class ModuleCommand233 { PrepareForUpdate = 0, VerifyCrc = 1, ReadCrc = 2, ProgramFlash = 3 };

class ModuleMessages233 {
 public:
  ModuleMessages233(std::shared_ptr<ViewAccess> view, int module);

  // Between image blocks: true stops the image after the block sent.
  std::function<bool()> cancelled;
  // Each block's byte count once the module took it.
  std::function<void(int bytes)> progress;

  // True when the module reported done (and, for Read CRC, a result of 0).
  bool SendModuleCommand_233(ModuleCommand233 code, const ModuleImageHeader_233& h);
  // The image of kind 0 boot, 1 vector, 2 main in blocks of up to 100 bytes;
  // true also when `cancelled` stopped it. Another kind sends nothing.
  bool SendModuleImage_233(int kind, const QByteArray& image);
  // Sends the message (its data bytes) and polls; true when the module
  // reported done, its result byte in `result`.
  bool ExchangeModuleMessage_233(const QByteArray& message, int& result);

 private:
  std::shared_ptr<ViewAccess> view_;
  int module_;
};

}  // namespace firmware
