// The boot loader of a plug-in module, reached through the controller's
// module pass-through (opcode 190): request byte 6 is 2 (pass to a module),
// byte 7 the module's slot, the module command from byte 8. A reply is
// taken when the exchange succeeded and its byte 6 is 3; 2 is the module's
// refusal. Each kind of module the boot loader serves has its own row of
// parameters: the image bytes of one block, the bytes its image record
// carries beyond the image length, whether an empty block closes the image,
// whether its sub-type is checked and written, and the pause the module
// needs after each block.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ViewAccess;

namespace firmware {

struct ModuleKind {
  int blockSize = 0;
  int recordExtra = 0;
  bool endOfImage = false;
  bool subTypes = false;
  int blockWaitMs = 200;
};

// The application module (tab "App 485 Module") and the network radio
// module (tab "Rtu Network Module") of the flagship series.
inline constexpr ModuleKind kAppModuleKind{220, 4, false, true, 200};
inline constexpr ModuleKind kRadioModuleKind{128, 8, true, false, 200};
// The Marlix 237's modules: the network radio and Enhanced Comm modules
// (32-bit size and checksum words, an empty block after the image), the HART
// interface, and every other module (the application module among them,
// whose sub-type steps are its own).
inline constexpr ModuleKind kNetworkModuleKind237{128, 8, true, false, 50};
inline constexpr ModuleKind kHartModuleKind237{128, 4, false, false, 200};
inline constexpr ModuleKind kOtherModuleKind237{220, 4, false, false, 200};
// The row of a 237 module type.
const ModuleKind& moduleKind237(int moduleType);

// The most display bytes one display data block carries.
constexpr int kDisplayBlock = 128;

// Boot states of Read-Module-Information.
constexpr int kBootRunning = 0;
constexpr int kBootMode = 1;
constexpr int kBootFailure = 2;

struct ModuleInformation {
  int subType = 0;    // reply byte 7
  int bootState = 0;  // reply byte 12
};

class ModuleBootLoader {
 public:
  ModuleBootLoader(std::shared_ptr<ViewAccess> view, int slot);

  // Each is true when the module took the command. Enter-Boot-Mode counts
  // as sent when the exchange succeeded, whatever the module answered.
  bool EnterBootMode();
  bool ExitBootMode();
  bool EraseFlash();
  // Image bytes at `address` (at most the kind's block size); with no bytes
  // the end of the image, whose address is the last block's.
  bool SendImageBlock(quint32 address, const QByteArray& bytes);
  // What the caller does around an image's blocks: `check` after every
  // request (it throws when the caller's window closed), `blockSent` after
  // each block the module took, `pause` for the kind's wait between blocks.
  struct ImageHooks {
    std::function<void()> check;
    std::function<void()> blockSent;
    std::function<void(qint64)> pause;
  };
  // The whole image from `start` in the kind's blocks, then the kind's end of
  // the image; false at the first request the module refused.
  bool SendImage(const QByteArray& image, quint32 start, const ModuleKind& kind, const ImageHooks& hooks);
  // The flash of an image in boot mode: the erase, the image as SendImage
  // sends it and the way out of boot mode, each said through `status` first
  // (the erase and the way out followed by 2 s through `hooks.pause`); the
  // failure text of the step the module refused, empty when it took all.
  QString FlashImage(const QByteArray& image, quint32 start, const ModuleKind& kind, const ImageHooks& hooks,
                     const std::function<void(const QString&)>& status);
  bool InitializeDisplayWrite();
  // With `anyReply` the start counts as sent when the exchange succeeded (the 237's modules).
  bool StartDisplayWrite(int size, bool anyReply = false);
  bool SendDisplayBlock(int offset, const QByteArray& bytes);
  // A display's bytes in blocks of kDisplayBlock from offset 0, `sending`
  // called before each; after each `hooks.check`, then for a block taken
  // `hooks.blockSent` and a pause of 100 ms. False at the first block refused.
  bool SendDisplay(const QByteArray& display, const ImageHooks& hooks, const std::function<void()>& sending);
  bool FinalizeDisplayWrite();
  bool VerifyDisplayWrite();
  bool WriteModuleSubtype(int subType);
  // Read-Module-Information (also the boot mode's read); none when refused.
  std::optional<ModuleInformation> ReadModuleInformation();

  int slot() const { return slot_; }

 private:
  // Sends the module command; the exchange's result in `result`.
  bool send(const QByteArray& command, QByteArray* reply = nullptr, qint16* result = nullptr);

  std::shared_ptr<ViewAccess> view_;
  int slot_;
};

}  // namespace firmware
