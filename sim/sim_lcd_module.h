// The LCD/touchscreen module (module type 21) of a simulated Marlix 237,
// behind the controller's module pass-through (opcode 190) in slot 3. A
// command is data 0, 3, 0, 1, the command code and its parameters; the
// module answers it at once and then works on it, answering status polls
// (data 1, 3, 0) with its state in byte 0 (1 busy, 3 done, 2 refused) and,
// once done, the command code in byte 4 and its boot-mode flags in byte 5
// (bit 7 set in boot mode). Commands: 2 Read-Boot-Mode; 46 Enter-Boot-Mode;
// 48 Erase-Flash (0, 4 and the flash guard value), in boot mode; 49 an image
// block (n + 6, the 32-bit flash address, n, the n bytes and one byte more;
// 1 to 220 bytes, each block right after the one before) after an erase;
// 47 Exit-Boot-Mode, after which a module with an image runs it (one without
// stays in boot mode). The erase keeps the module busy for a second.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace kivsim {

class Device;
class PointStore;

struct LcdModule {
  bool bootMode = false;
  bool erased = false;
  quint32 startAddress = 0;
  QByteArray flash;  // the image bytes from the first block's address

  // What the module saw: each command's code and request length (the
  // frame's bytes before its check value), the blocks' addresses and sizes,
  // and the number of polls.
  std::vector<int> commands;
  std::vector<int> requestLengths;
  std::vector<std::pair<quint32, int>> blocks;
  int polls = 0;

  // Faults: commands whose polls never report done, commands refused,
  // a module that stays out of boot mode, one that stays in it after its
  // way out.
  std::set<int> neverDone;
  std::set<int> refused;
  bool neverEntersBoot = false;
  bool staysInBoot = false;

  int count(int command) const;
};

// Makes the LCD module in slot 3 of `device` (parameter 1 of its module
// point 21) answer its messages; the opcode-190 handler installed before
// answers every other request.
std::shared_ptr<LcdModule> installLcdModule(Device& device, PointStore& store);
std::shared_ptr<LcdModule> lcdModuleOf(const Device& device);

}  // namespace kivsim
