// The LCD module of a simulated Marlix 237.
#include "sim_lcd_module.h"

#include <algorithm>
#include <map>

#include "app/clock.h"
#include "device/module_flash_guard.h"
#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kCommand = 0;
constexpr int kPoll = 1;
constexpr int kLcdSlot = 3;
constexpr int kLcdModule = 21;
constexpr int kModulePointType = 20;
constexpr int kActualType = 1;
constexpr int kBusy = 1;
constexpr int kRefused = 2;
constexpr int kDone = 3;
constexpr int kBootFlag = 0x80;
constexpr int kErrInvalidRequest = 4;
// The request's frame head before the data.
constexpr int kHead = 6;
constexpr int kMostBlock = 220;
constexpr qint64 kEraseBusyMs = 1000;

enum Code { kReadBootMode = 2, kEnterBoot = 46, kExitBoot = 47, kErase = 48, kBlock = 49 };

// Holds one command at a time: command() settles the outcome and changes the module's state at
// once, and poll() only holds that outcome back until the busy time is over. A new command
// replaces the one before, even while that is still busy.
class Module {
 public:
  Module(std::shared_ptr<LcdModule> s, PointStore& store) : s_(std::move(s)), store_(store) {}

  // Whether the request is the LCD module's: its slot, a command or poll of
  // its layout, and an LCD module detected in the slot.
  bool ours(const QByteArray& data) const {
    if (data.size() < 3 || byteAt(data, 1) != kLcdSlot || byteAt(data, 2) != 0) return false;
    if (byteAt(data, 0) != kCommand && byteAt(data, 0) != kPoll) return false;
    // The module type is read from the point store on each request, so a changed value there takes
    // effect with the next message.
    return numberOf(store_.value(kModulePointType, kLcdSlot, kActualType).left(1)) == kLcdModule;
  }

  QByteArray command(const QByteArray& data) {
    if (data.size() < 5 || byteAt(data, 3) != 1) throw ErrorAnswer{kErrInvalidRequest};
    code_ = byteAt(data, 4);
    s_->commands.push_back(code_);
    // A full block of 220 bytes has 229 argument bytes after the 5 leading ones, so 234 + 6 = 240
    // is recorded.
    s_->requestLengths.push_back(static_cast<int>(data.size()) + kHead);
    busyUntil_ = app::msecs() + (code_ == kErase ? kEraseBusyMs : 0);
    // A code in `refused` never reaches carryOut(), so it leaves boot mode and flash as they were.
    done_ = !s_->refused.count(code_) && carryOut(data.mid(5));
    return QByteArray(1, static_cast<char>(kBusy));
  }

  QByteArray poll() {
    ++s_->polls;
    // Before the first command code_ is -1, which also answers busy. A code in `neverDone` has
    // still had its effect; only its polls hide it.
    if (code_ < 0 || s_->neverDone.count(code_) || app::msecs() < busyUntil_) return QByteArray(1, static_cast<char>(kBusy));
    QByteArray r(6, '\0');
    r[0] = static_cast<char>(done_ ? kDone : kRefused);
    r[1] = static_cast<char>(kLcdSlot);
    r[3] = 1;
    r[4] = static_cast<char>(code_);
    r[5] = static_cast<char>(s_->bootMode ? kBootFlag : 0);
    return r;
  }

 private:
  static bool noArguments(const QByteArray& args) { return args == QByteArray(2, '\0'); }

  bool carryOut(const QByteArray& args) {
    LcdModule& m = *s_;
    switch (code_) {
      case kReadBootMode: return noArguments(args);
      case kEnterBoot:
        if (!noArguments(args)) return false;
        if (!m.neverEntersBoot) m.bootMode = true;
        return true;
      case kErase:
        // The explicit length 2 is needed because the literal begins with a zero byte, which would
        // otherwise end the string.
        if (!m.bootMode || args != QByteArray("\0\4", 2) + moduleflash::guardBytes()) return false;
        m.erased = true;
        m.flash.clear();
        return true;
      case kBlock: return block(args);
      case kExitBoot:
        if (!noArguments(args) || !m.bootMode) return false;
        // A module with no image has nothing to run.
        m.bootMode = m.staysInBoot || m.flash.isEmpty();
        // Blocks are refused from here until another erase, even when the module has stayed in
        // boot mode.
        m.erased = false;
        return true;
      default: return false;
    }
  }

  bool block(const QByteArray& args) {
    LcdModule& m = *s_;
    // The size check comes first because the count is read from bytes 6 and 7.
    if (!m.bootMode || !m.erased || args.size() < 8) return false;
    const int n = word16At(args, 6);
    const quint32 address = word32At(args, 2);
    // The parameters' length, then the address, the count, the bytes and one byte more.
    if (n < 1 || n > kMostBlock || word16At(args, 0) != n + 6 || args.size() != n + 9) return false;
    // The first block after an erase sets the base address and later ones must continue it: after
    // 220 bytes at 0x1000 only 0x10DC is accepted, so a repeated block is refused.
    if (m.flash.isEmpty()) m.startAddress = address;
    else if (address != m.startAddress + static_cast<quint32>(m.flash.size())) return false;
    m.flash += args.mid(8, n);
    m.blocks.emplace_back(address, n);
    return true;
  }

  std::shared_ptr<LcdModule> s_;
  PointStore& store_;
  int code_ = -1;
  bool done_ = false;
  qint64 busyUntil_ = 0;
};

}  // namespace

// Refused commands count too, since they are recorded before they are carried out.
int LcdModule::count(int command) const {
  return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

std::shared_ptr<LcdModule> installLcdModule(Device& device, PointStore& store) {
  auto s = std::make_shared<LcdModule>();
  device.keep(s);
  auto module = std::make_shared<Module>(s, store);
  // Fetched before setHandler() replaces it, so that requests for other slots or modules can be
  // passed on.
  Device::Handler before = device.handler(opcode::kModuleMessage);
  device.setHandler(opcode::kModuleMessage, [module, before](const QByteArray& data) -> QByteArray {
    if (module->ours(data)) return byteAt(data, 0) == kCommand ? module->command(data) : module->poll();
    if (before) return before(data);
    throw ErrorAnswer{kErrInvalidRequest};
  });
  return s;
}

std::shared_ptr<LcdModule> lcdModuleOf(const Device& device) {
  return device.kept<LcdModule>();
}

}  // namespace kivsim
