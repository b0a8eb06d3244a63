// The Marlix 233's own modules behind the controller's module pass-through
// (opcode 190, byte 0 of the data 0 a message, 1 a status poll; byte 1 the
// module number: 0 the pulse input module, 1 the I/O termination board;
// byte 2 27 a command, 28 an image block). A message is answered at once;
// the module then works on it and answers polls with its state in byte 0
// (1 busy, 3 done, 2 failed) and the command's result in byte 4. The pulse
// input module is busy for 1250 ms after each message. Prepare-For-Update
// (command 0, with the flash guard value) starts an update; image blocks of
// 1 to 100 bytes follow each other from the boot (0xFC00), vector (0xFE00)
// and main (0x1100) addresses; Verify-CRC (1) checks the images' sizes and
// CRC-16s; Read CRC (2) reports that check (result 0 passed, 1 not);
// Program-Flash (3) after a passed check programs the module. The same
// module answers on a Marlix 237 for its pulse input module.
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

struct SmallModules233 {
  struct Module {
    bool prepared = false;
    std::map<int, QByteArray> images;  // by kind: 0 boot, 1 vector, 2 main
    std::map<int, std::vector<quint16>> blockAddresses;
    bool crcPassed = false;
    bool programmed = false;
    // The outcome of the message being worked on.
    int state = 3;
    int result = 0;
    qint64 busyUntil = 0;
  };
  std::map<int, Module> modules;  // by module number

  // What the controller passed on: (module, command 0 to 3, or 100 + kind of
  // an image block), and each message's request length.
  std::vector<std::pair<int, int>> messages;
  std::vector<int> messageLengths;
  std::vector<int> blockSizes;
  int polls = 0;

  // Faults: modules that stay busy; commands failed (module, command);
  // a Read CRC result reported whatever the check found (below 0: none).
  std::set<int> alwaysBusy;
  std::set<std::pair<int, int>> failed;
  int readCrcResult = -1;

  int count(int module, int message) const;
};

std::shared_ptr<SmallModules233> installSmallModules233(Device& device);
std::shared_ptr<SmallModules233> smallModules233Of(const Device& device);

}  // namespace kivsim
