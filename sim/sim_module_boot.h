// The boot loaders of a simulated device's plug-in modules, behind the
// controller's module pass-through (opcode 190, byte 0 of the data 2, byte 1
// the slot: 1-based on the flagship series, the 237's slot from 0; the
// module command after them). Each module keeps its boot state: on the
// flagship series Enter-Boot-Mode and Exit-Boot-Mode take effect at the
// controller's next restart (a warm start), on the 237 at once (its
// module's detected type is parameter 1 of point type 20, its sub-type
// parameter 15, and its blocks are of 128 bytes on the network radio,
// Enhanced Comm and HART modules, 220 elsewhere); in boot mode the module
// takes an erase carrying the flash guard value and then image blocks whose
// addresses follow each other without a gap; out of boot mode it takes its
// displays (initialize, start with the size, data blocks in order, finalize,
// verify) and a new sub-type. A module that left boot mode without a whole
// image reports failure (boot state 2). The module's system mode (139.1) and
// sub-type (139.12) are the device's point values. A refused command is
// answered with byte 0 of the reply 2; an accepted one with 3.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace kivsim {

class Device;
class PointStore;

struct ModuleBootLoaders {
  struct Module {
    int bootState = 0;  // 0 running, 1 boot mode, 2 failure
    // A way in or out asked for, taken at the restart after `askedAt` restarts.
    int enterAskedAt = -1;
    int exitAskedAt = -1;
    bool erased = false;
    quint32 startAddress = 0;
    QByteArray flash;       // the image bytes from the first block's address
    quint32 lastBlockAddress = 0;
    bool imageClosed = false;  // the empty block after the last (network radio module)
    // Displays.
    bool displaysOpen = false;
    int displaySize = -1;
    QByteArray display;
    std::vector<QByteArray> displays;  // finalized, in order
    int verified = 0;
    int eraseCount = 0;
    int subTypeWrites = 0;
  };
  std::map<int, Module> modules;  // by 1-based slot

  // What the device saw: (slot, command) in order; the command is the byte
  // after the leading 0 (13 Enter-Boot-Mode ... 60 Write-Module-Subtype),
  // 164 for Read-Module-Information.
  std::vector<std::pair<int, int>> commands;
  std::vector<int> blockSizes;  // image data bytes of each block taken

  // Faults: commands refused by slot (a slot of 0 stands for every slot);
  // a module that stays in boot mode or reports failure after its way out;
  // a module that stays out of boot mode.
  std::set<std::pair<int, int>> refused;
  std::set<int> stayInBoot;
  std::set<int> failAfterExit;
  std::set<int> neverEnterBoot;
  // The boot state a module reports after its way out, whatever its image.
  std::map<int, int> bootStateAfterExit;
  // A 237's modules found in boot mode; boot states reported whatever the module's own.
  std::set<int> startInBoot;
  std::map<int, int> reportedBootState;
  // Point types whose points an erase of a module's flash leaves empty (an
  // application module's own points).
  std::set<int> erasedPointTypes;

  int count(int slot, int command) const;
};

// Makes the modules of `device` answer their boot loaders' commands; the
// opcode-190 handler installed before answers every other request. The
// modules are returned, and later found with moduleBootLoadersOf.
std::shared_ptr<ModuleBootLoaders> installModuleBootLoaders(Device& device, PointStore& store);
std::shared_ptr<ModuleBootLoaders> moduleBootLoadersOf(const Device& device);

}  // namespace kivsim
