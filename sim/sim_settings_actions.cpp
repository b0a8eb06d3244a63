// The device's side of the settings screens' actions.
#include "sim_settings_actions.h"

#include <limits>

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"
#include "device/device_opcodes.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

namespace kivsim {

namespace {

constexpr int kSystem = 91;
constexpr int kFlashSave = 21;
constexpr int kFlashStatus = 22;
constexpr int kColdStart = 27;
constexpr int kClearHistory = 40;
constexpr int kEthernet = 137;
constexpr int kSegments = 124;
constexpr int kFlags = 13;
constexpr int kFlagsFlashClear = 11;
constexpr int kFlagsColdStart = 15;
constexpr int kFlagsFlashSave = 18;
constexpr int kFlagsFlashStatus = 19;
constexpr int kEcm = 80;
// Reads of the flash write status that see the save still running.
constexpr int kFlashReadsWhileSaving = 2;

bool nonZero(const QByteArray& value) { return value.count('\0') != value.size(); }

// The clear of the history: the segments lose their layout (their sizes,
// entries and sample rates), not the space the device has for them.
void clearSegments(Device& device, PointStore& store) {
  if (!store.hasPointType(kSegments)) return;
  for (int point = 0; point < device.numPoints(kSegments); ++point)
    for (int parameter : {1, 3, 4, 7}) {
      const ParameterDef* def = store.parameter(kSegments, parameter);
      if (def) store.setValue(kSegments, point, parameter, QByteArray(def->length, '\0'));
    }
}

// The clear of the flash memory of the older families: the configuration
// goes (every value reads zero, 13.11 with it: the clear is done); what the
// device is stays, its version name and sub type (15.11, 15.24).
void wipeConfiguration(PointStore& store) {
  constexpr int kSystemVariables = 15;
  const int kept[] = {11, 24};
  std::vector<std::pair<int, QByteArray>> identity;
  for (int parameter : kept) identity.emplace_back(parameter, store.value(kSystemVariables, 0, parameter));
  store.clearValues();
  for (const auto& [parameter, bytes] : identity)
    if (!bytes.isEmpty()) store.setValue(kSystemVariables, 0, parameter, bytes);
}

}  // namespace

void installSettingsActionHandlers(Device& device, PointStore& store, int flagsFlashSaveReads,
                                   SettingsActionQuirks quirks) {
  const Device::Handler write = device.handler(opcode::kWriteList);
  const Device::Handler read = device.handler(opcode::kReadList);
  if (!write || !read) return;
  auto flashReads = std::make_shared<int>(0);  // reads of 91.22 left before the save is done
  auto flagsFlashReads = std::make_shared<int>(0);  // the same of 13.19 on the older families
  // The links close after the reply has gone; a handler replaced or gone takes the drop with it.
  auto dropContext = std::make_shared<QObject>();
  device.setHandler(
      opcode::kWriteList,
      [&device, &store, write, flashReads, flagsFlashReads, dropContext, flagsFlashSaveReads, quirks](const QByteArray& data) {
        const QByteArray reply = write(data);
        bool restart = false, dropTcp = false, wipe = false;
        for (const WrittenValue& w : writtenValues(data, store)) {
          if (!nonZero(w.value)) continue;
          if (device.isFlagship() && w.pointType == kSystem) {
            if (w.parameter == kColdStart || w.parameter == kClearHistory) restart = true;
            if (w.parameter == kFlashSave) {
              store.setValue(kSystem, 0, kFlashStatus, QByteArray(1, '\0'));
              *flashReads = kFlashReadsWhileSaving;
            }
          }
          if (!device.isFlagship() && w.pointType == kFlags) {
            if (w.parameter == kFlagsColdStart) restart = true;
            if (w.parameter == kFlagsFlashClear) wipe = !quirks.flashClearNever;
            if (w.parameter == kFlagsFlashSave) {
              store.setValue(kFlags, 0, kFlagsFlashStatus, QByteArray(1, '\0'));
              // A save that never ends keeps counting down for good.
              *flagsFlashReads = flagsFlashSaveReads == 0  ? kFlashReadsWhileSaving
                                 : flagsFlashSaveReads < 0 ? std::numeric_limits<int>::max()
                                                           : flagsFlashSaveReads;
            }
          }
          if (device.isFlagship() && w.pointType == kSystem && w.parameter == kClearHistory) clearSegments(device, store);
          if ((w.pointType == kEthernet || w.pointType == kEcm) && (w.parameter == 7 || w.parameter == 12)) dropTcp = true;
        }
        if (wipe) wipeConfiguration(store);
        if (restart) device.restart();
        if (restart && quirks.backAt9600) {
          Simulator* sim = &device.simulator();
          QTimer::singleShot(0, dropContext.get(), [sim] { sim->answerOnlyAtLineRate(9600); });
        }
        if (dropTcp) {
          Simulator* sim = &device.simulator();
          QTimer::singleShot(0, dropContext.get(), [sim] { sim->disconnectTcpClients(); });
        }
        return reply;
      },
      Access::Write);
  device.setHandler(
      opcode::kReadList,
      [&store, read, flashReads, flagsFlashReads](const QByteArray& data) {
        // A read of the flash write status while a save runs counts down to its end.
        const auto countDown = [&](int& left, int pointType, int parameter) {
          for (qsizetype at = 1; left > 0 && at + 3 <= data.size(); at += 3) {
            if (static_cast<std::uint8_t>(data[at]) != pointType || static_cast<std::uint8_t>(data[at + 2]) != parameter)
              continue;
            if (--left == 0) store.setValue(pointType, 0, parameter, QByteArray(1, '\1'));
            break;
          }
        };
        countDown(*flashReads, kSystem, kFlashStatus);
        countDown(*flagsFlashReads, kFlags, kFlagsFlashStatus);
        return read(data);
      },
      Access::Read);
  if (device.isFlagship()) return;
  // So does a whole-point read of the flags point that holds the status
  // (point type, point number, number of parameters, first parameter).
  if (const Device::Handler readPoint = device.handler(opcode::kReadPoint))
    device.setHandler(
        opcode::kReadPoint,
        [&store, readPoint, flagsFlashReads](const QByteArray& data) {
          if (*flagsFlashReads > 0 && data.size() >= 4 && static_cast<std::uint8_t>(data[0]) == kFlags) {
            const int first = static_cast<std::uint8_t>(data[3]);
            const int count = static_cast<std::uint8_t>(data[2]);
            if (first <= kFlagsFlashStatus && kFlagsFlashStatus < first + count && --*flagsFlashReads == 0)
              store.setValue(kFlags, 0, kFlagsFlashStatus, QByteArray(1, '\1'));
          }
          return readPoint(data);
        },
        Access::Read);
  device.setHandler(
      opcode::kPointCounts,
      [&store](const QByteArray& data) {
        // The point's first parameters from parameter 0: the address and
        // group stay the device's own; the name and the two counts are taken.
        if (data.size() < 30) throw ErrorAnswer{2};
        store.setValue(15, 0, 2, data.mid(2, 20));
        store.setValue(15, 0, 3, data.mid(22, 1));
        store.setValue(15, 0, 4, data.mid(23, 1));
        return QByteArray();
      },
      Access::Write);
}

}  // namespace kivsim
