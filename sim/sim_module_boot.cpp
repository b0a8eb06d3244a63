// The plug-in modules' boot loaders of a simulated flagship device.
#include "sim_module_boot.h"

#include <algorithm>
#include <span>

#include "device/module_flash_guard.h"
#include "link/crc16.h"
#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kToModule = 2;
constexpr int kAccepted = 3;
constexpr int kRefused = 2;
constexpr int kModulePointType = 139;
constexpr int kSystemMode = 1;
constexpr int kSubType = 12;
constexpr int kAppModule = 27;
constexpr int kRadioModule = 43;
constexpr int kEnhancedComm = 45;
constexpr int kHart = 33;
constexpr int kInformation = 164;
constexpr int kDisplayBlock = 128;
constexpr int kErrInvalidRequest = 4;

struct Refusal {};

// The 237's module points (point type 20, the slot's own number from 0):
// the module the device detects (parameter 1, else the one configured) and
// its sub-type (15).
constexpr int kSmallModulePointType = 20;
constexpr int kSmallActualType = 1;
constexpr int kSmallSubType = 15;
// What the module reports of the firmware it runs: its revision text (a head
// of five characters, then the version) and its build date.
constexpr int kSmallRevision = 3;
constexpr int kSmallBuildDate = 5;
constexpr int kRevisionBytes = 10;
constexpr int kBuildDateBytes = 20;

int moduleType(const PointStore& store, int slot, bool small) {
  if (small) {
    const int actual = static_cast<int>(numberOf(store.value(kSmallModulePointType, slot, kSmallActualType).left(1)));
    return actual != 0 ? actual : static_cast<int>(numberOf(store.value(kSmallModulePointType, slot, 0).left(1)));
  }
  return slot >= 1 ? static_cast<int>(numberOf(store.value(kModulePointType, slot - 1, 0).left(1))) : 0;
}

void setSystemMode(PointStore& store, int slot, int mode) {
  store.setValue(kModulePointType, slot - 1, kSystemMode, numberBytes(static_cast<quint64>(mode), 1));
}

// The modules of the 237 that carry a boot loader of these (the pulse input,
// LCD and IEC 62591 modules and the comm ports' own modules update otherwise).
bool smallBootModule(int type) {
  return type != 0 && type != 18 && type != 19 && type != 21 && type != 36 && type != 40 && type != 41 && type != 42 &&
         type != 44;
}

// The boot loader's commands (the byte after the leading 0).
bool bootCommand(int command) {
  return command == 13 || command == 14 || command == 15 || command == 16 || (command >= 50 && command <= 54) ||
         command == 60;
}

class Loaders {
 public:
  Loaders(std::shared_ptr<ModuleBootLoaders> state, Device& device, PointStore& store)
      : s_(std::move(state)), device_(device), store_(store), small_(!device.isFlagship()) {}

  ModuleBootLoaders::Module& module(int slot) {
    auto [it, made] = s_->modules.try_emplace(slot);
    // A flagship module first seen takes its boot state from its system mode.
    if (made && !small_ && numberOf(store_.value(kModulePointType, slot - 1, kSystemMode).left(1)) == 1)
      it->second.bootState = 1;
    if (made && small_ && s_->startInBoot.count(slot)) it->second.bootState = 1;
    return it->second;
  }

  // The ways in and out of boot mode that a restart since has carried out.
  void settle() {
    const int restarts = device_.restartCount();
    for (auto& [slot, m] : s_->modules) {
      if (m.enterAskedAt >= 0 && restarts > m.enterAskedAt) {
        m.enterAskedAt = -1;
        if (!s_->neverEnterBoot.count(slot)) {
          m.bootState = 1;
          m.erased = false;
          setSystemMode(store_, slot, 1);
        }
      }
      if (m.exitAskedAt >= 0 && restarts > m.exitAskedAt) {
        m.exitAskedAt = -1;
        leaveBoot(slot, m);
      }
    }
  }

  void leaveBoot(int slot, ModuleBootLoaders::Module& m) {
    const int type = moduleType(store_, slot, small_);
    const bool closes = type == kRadioModule || (small_ && type == kEnhancedComm);
    const bool whole = !m.flash.isEmpty() && (!closes || m.imageClosed) && imageChecks(m.flash, type);
    m.bootState = s_->stayInBoot.count(slot) ? 1 : (whole && !s_->failAfterExit.count(slot)) ? 0 : 2;
    if (const auto odd = s_->bootStateAfterExit.find(slot); odd != s_->bootStateAfterExit.end()) m.bootState = odd->second;
    if (!small_) setSystemMode(store_, slot, m.bootState == 1 ? 1 : m.bootState == 2 ? 2 : 0);
    if (small_ && m.bootState == 0 && whole) reportNewFirmware(slot, imageOf(m.flash, type));
  }

  // A 237 module that took an image runs it: it reports the revision and
  // build date the image names. The simulator's images name them in their
  // first 30 bytes, as text; an image without such a text leaves what the
  // module reported before.
  void reportNewFirmware(int slot, const QByteArray& image) {
    if (image.size() < kRevisionBytes + kBuildDateBytes) return;
    const QByteArray revision = image.left(kRevisionBytes);
    const QByteArray built = image.mid(kRevisionBytes, kBuildDateBytes);
    const auto printable = [](const QByteArray& text) {
      return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    };
    if (!printable(revision) || !printable(built) || revision.mid(5).trimmed().isEmpty()) return;
    const auto put = [this, slot](int parameter, const QByteArray& bytes) {
      if (const ParameterDef* def = store_.parameter(kSmallModulePointType, parameter))
        store_.setValue(kSmallModulePointType, slot, parameter, bytes.left(def->length).leftJustified(def->length, '\0'));
    };
    put(kSmallRevision, revision);
    put(kSmallBuildDate, built);
  }

  // The image within what the flash took, after its size and check words.
  static QByteArray imageOf(const QByteArray& flash, int type) {
    const bool wide = type == kRadioModule || type == kEnhancedComm;
    const int words = wide ? 8 : 4;
    if (flash.size() < words) return {};
    const quint32 size = wide ? word32At(flash, 0) : static_cast<quint32>(word16At(flash, 0));
    return flash.mid(words, static_cast<qsizetype>(size));
  }

  // The image a module's flash took holds, as its size and check words say,
  // an image whose byte-exchanged CRC-16 is the check word: the words are
  // 32-bit on the network radio and Enhanced Comm modules, 16-bit elsewhere.
  static bool imageChecks(const QByteArray& flash, int type) {
    const bool wide = type == kRadioModule || type == kEnhancedComm;
    const int words = wide ? 8 : 4;
    if (flash.size() < words) return false;
    const quint32 size = wide ? word32At(flash, 0) : static_cast<quint32>(word16At(flash, 0));
    const quint32 check = wide ? word32At(flash, 4) : static_cast<quint32>(word16At(flash, 2));
    if (size == 0 || size > static_cast<quint32>(flash.size() - words)) return false;
    const QByteArray image = flash.mid(words, static_cast<qsizetype>(size));
    const auto* b = reinterpret_cast<const std::uint8_t*>(image.constData());
    const auto crc = static_cast<quint16>(KivReadWriteSupport::CalcCRC16(
        std::span<const std::uint8_t>(b, static_cast<std::size_t>(image.size())), image.size(), 0));
    return check == static_cast<quint32>(((crc & 0xFF) << 8) | (crc >> 8));
  }

  // Whether the module of the request's slot has a boot loader of these.
  bool serves(const QByteArray& data) const {
    const int type = moduleType(store_, byteAt(data, 1), small_);
    if (!small_) return type == kAppModule || type == kRadioModule;
    const bool command = byteAt(data, 2) == kInformation || (byteAt(data, 2) == 0 && data.size() >= 4 && bootCommand(byteAt(data, 3)));
    return smallBootModule(type) && command;
  }

  QByteArray answer(const QByteArray& data) {
    const int slot = byteAt(data, 1);
    const int type = moduleType(store_, slot, small_);
    settle();
    ModuleBootLoaders::Module& m = module(slot);
    if (byteAt(data, 2) == kInformation) {
      s_->commands.emplace_back(slot, kInformation);
      refuseIfAsked(slot, kInformation);
      return information(slot, m);
    }
    if (byteAt(data, 2) != 0 || data.size() < 4) throw Refusal{};
    const int command = byteAt(data, 3);
    s_->commands.emplace_back(slot, command);
    refuseIfAsked(slot, command);
    const QByteArray args = data.mid(4);
    switch (command) {
      // A 237's module takes the way in or out at once; a flagship's at the controller's next restart.
      case 13:
        if (m.bootState == 1) throw Refusal{};
        if (!small_) m.enterAskedAt = device_.restartCount();
        else if (!s_->neverEnterBoot.count(slot)) {
          m.bootState = 1;
          m.erased = false;
        }
        break;
      case 14:
        if (m.bootState != 1) throw Refusal{};
        if (!small_) m.exitAskedAt = device_.restartCount();
        else leaveBoot(slot, m);
        break;
      case 15:
        if (m.bootState != 1 || args != moduleflash::guardBytes()) throw Refusal{};
        m.erased = true;
        clearErasedPoints();
        m.flash.clear();
        m.imageClosed = false;
        ++m.eraseCount;
        break;
      case 16: imageBlock(m, type, args); break;
      case 50:
        if (m.bootState != 0) throw Refusal{};
        m.displaysOpen = true;
        m.displays.clear();
        m.displaySize = -1;
        break;
      case 51:
        if (!m.displaysOpen || args.size() != 2) throw Refusal{};
        m.displaySize = word16At(args, 0);
        m.display.clear();
        break;
      case 52: {
        if (m.displaySize < 0 || args.size() < 3) throw Refusal{};
        const int offset = word16At(args, 0);
        const int n = byteAt(args, 2);
        const QByteArray bytes = args.mid(3);
        if (n < 1 || n > kDisplayBlock || bytes.size() != n || offset != m.display.size() ||
            m.display.size() + n > m.displaySize)
          throw Refusal{};
        m.display += bytes;
        break;
      }
      case 53:
        if (m.displaySize < 0 || m.display.size() != m.displaySize) throw Refusal{};
        m.displays.push_back(m.display);
        m.displaySize = -1;
        break;
      case 54:
        if (m.displays.empty()) throw Refusal{};
        ++m.verified;
        break;
      case 60:
        if (m.bootState != 0 || args.size() != 1) throw Refusal{};
        if (small_) store_.setValue(kSmallModulePointType, slot, kSmallSubType, numberBytes(static_cast<quint64>(byteAt(args, 0)), 1));
        else store_.setValue(kModulePointType, slot - 1, kSubType, numberBytes(static_cast<quint64>(byteAt(args, 0)), 4));
        ++m.subTypeWrites;
        break;
      default: throw Refusal{};
    }
    return QByteArray(1, static_cast<char>(kAccepted));
  }

  Device::Handler before;

 private:
  void clearErasedPoints() {
    for (int pointType : s_->erasedPointTypes)
      for (int point = 0; point < device_.numPoints(pointType); ++point)
        for (int parameter = 0; parameter < store_.parameterCount(pointType); ++parameter)
          if (const ParameterDef* def = store_.parameter(pointType, parameter))
            store_.setValue(pointType, point, parameter, QByteArray(def->length, '\0'));
  }

  void refuseIfAsked(int slot, int command) const {
    if (s_->refused.count({slot, command}) || s_->refused.count({0, command})) throw Refusal{};
  }

  void imageBlock(ModuleBootLoaders::Module& m, int type, const QByteArray& args) {
    if (m.bootState != 1 || !m.erased || args.size() < 6) throw Refusal{};
    const quint32 address = word32At(args, 0);
    const int n = word16At(args, 4);
    const QByteArray bytes = args.mid(6);
    const int most = type == kRadioModule || (small_ && (type == kEnhancedComm || type == kHart)) ? 128 : 220;
    if (bytes.size() != n || n > most) throw Refusal{};
    if (n == 0) {
      // The empty block closes the image: its address is the last block's.
      if (m.flash.isEmpty() || address != m.lastBlockAddress) throw Refusal{};
      m.imageClosed = true;
      return;
    }
    if (m.flash.isEmpty()) m.startAddress = address;
    else if (m.imageClosed || address != m.startAddress + static_cast<quint32>(m.flash.size())) throw Refusal{};
    m.flash += bytes;
    m.lastBlockAddress = address;
    s_->blockSizes.push_back(n);
  }

  QByteArray information(int slot, const ModuleBootLoaders::Module& m) {
    QByteArray r;
    if (before) {
      try {
        r = before(QByteArray::fromRawData("\2", 1) + QByteArray(1, static_cast<char>(slot)) + QByteArray("\xA4\1\0", 3));
      } catch (const ErrorAnswer&) {
        r.clear();
      }
    }
    if (r.size() < 7) {
      r = QByteArray(1, static_cast<char>(kAccepted)) + QByteArray(6, '\0');
      QByteArray text = type(slot) == kRadioModule ? QByteArray("Rtu Network Module") : QByteArray("Application Module");
      r += text.leftJustified(20, ' ') + QByteArray("1.00").leftJustified(10, ' ');
    }
    r[1] = static_cast<char>(small_ ? numberOf(store_.value(kSmallModulePointType, slot, kSmallSubType).left(1))
                                    : numberOf(store_.value(kModulePointType, slot - 1, kSubType).left(1)));
    r[6] = static_cast<char>(s_->reportedBootState.count(slot) ? s_->reportedBootState.at(slot) : m.bootState);
    return r;
  }
  int type(int slot) const { return moduleType(store_, slot, small_); }

  std::shared_ptr<ModuleBootLoaders> s_;
  Device& device_;
  PointStore& store_;
  bool small_;
};

}  // namespace

int ModuleBootLoaders::count(int slot, int command) const {
  return static_cast<int>(std::count(commands.begin(), commands.end(), std::make_pair(slot, command)));
}

std::shared_ptr<ModuleBootLoaders> installModuleBootLoaders(Device& device, PointStore& store) {
  auto s = std::make_shared<ModuleBootLoaders>();
  device.keep(s);
  auto loaders = std::make_shared<Loaders>(s, device, store);
  loaders->before = device.handler(opcode::kModuleMessage);
  device.setHandler(
      opcode::kModuleMessage,
      [loaders](const QByteArray& data) -> QByteArray {
        if (data.size() >= 3 && byteAt(data, 0) == kToModule && loaders->serves(data)) {
          try {
            return loaders->answer(data);
          } catch (const Refusal&) {
            return QByteArray(1, static_cast<char>(kRefused));
          }
        }
        if (loaders->before) return loaders->before(data);
        throw ErrorAnswer{kErrInvalidRequest};
      });
  return s;
}

std::shared_ptr<ModuleBootLoaders> moduleBootLoadersOf(const Device& device) {
  return device.kept<ModuleBootLoaders>();
}

}  // namespace kivsim
