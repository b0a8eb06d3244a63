// The pulse interface module of a Marlix 234, read through the controller's
// module pass-through (opcode 190): the module request (data 0, 0, 1 and 64
// zeros), then status polls (data 1, 0, 0) until the module has its data
// ready. A poll's reply holds the status in data byte 0 (3 ready, 1 still
// working, any other value a failure) and, when ready, the module's data
// from data byte 3 on.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

class DeviceRequests;

namespace pim {

inline constexpr int kSwitchRows = 4;
inline constexpr int kSwitchColumns = 10;

// What the module reports.
struct ModuleData {
  std::uint8_t flags = 0;  // 128 counterclockwise, 32 P1 not installed, 16 P2 not installed, 8 P1 A/D error, 4 P2 A/D error
  std::uint8_t revisionMajor = 0, revisionMinor = 0;
  // The build date and time as the module keeps them: a two-digit year.
  std::uint8_t buildDay = 0, buildMonth = 0, buildYear = 0, buildHour = 0, buildMinute = 0, buildSecond = 0;
  quint32 rotationTime = 0;          // the last rotation, in hundredths of a second
  std::uint8_t rotationDeviation = 0;  // percent; 255 none
  std::array<std::array<std::uint8_t, kSwitchColumns>, kSwitchRows> switches{};
  quint16 unexpectedSwitchCounts = 0;
  std::uint8_t rotationPosition = 0;  // 0 to 39 as the module counts; a larger value is drawn as 39
};

// The module's data of a poll's reply data (from data byte 0, the status):
// nothing when the reply is too short to hold all of it.
std::optional<ModuleData> decodeModuleData(const QByteArray& replyData);

// How a read of the module ended.
enum class ReadOutcome {
  Ready,       // the data came
  NoReply,     // an exchange failed (no reply, an error reply, a refused request)
  Failed,      // the module reported a failure, or a reply too short for its data
  StillWorking,  // the module still worked when the polls' time was up
};

struct ModuleRead {
  ReadOutcome outcome = ReadOutcome::NoReply;
  ModuleData data;
};

// Sends the module request, waits a second, then polls every 500 ms for at
// most 5 s; the waits keep the program's events running.
ModuleRead readModule(DeviceRequests& device);

}  // namespace pim
