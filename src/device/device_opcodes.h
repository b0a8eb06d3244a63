// The opcodes of the requests the program sends to a device, each named once.
// Every request the program builds takes its opcode from here: the device
// object's requests and its request modules alike, so that an opcode's
// number is written in one place and a reader finds every request of one
// kind by its name. The reply of a request comes back with the same opcode,
// or with the error opcode (frame::kErrorOpcode) and an error code.
#pragma once

#include <cstdint>

#include "link/frame.h"

namespace opcode {

// --- the configuration and the clock ---
inline constexpr std::uint8_t kConfig = 6;          // the device's configuration block
inline constexpr std::uint8_t kReadClock = 7;       // the clock, as seconds to year
inline constexpr std::uint8_t kSetClock = 8;        // the clock set
inline constexpr std::uint8_t kConfigurationLock = 9;  // the Kiv960L's weights-and-measures lock and unlock
inline constexpr std::uint8_t kLogin = frame::kLoginOpcode;  // 17: the session's user and password
inline constexpr std::uint8_t kIoPositions = 50;    // the I/O positions of the older series

// --- the logs: events, alarms and their pointers ---
inline constexpr std::uint8_t kEventEntry = 18;     // one event entry
inline constexpr std::uint8_t kEventEntry960 = 20;  // one event entry of the flagship series
inline constexpr std::uint8_t kWeightsMeasuresEvents = 117;
inline constexpr std::uint8_t kAlarms960 = 118;
inline constexpr std::uint8_t kEvents960 = 119;
inline constexpr std::uint8_t kLogPointers = 120;
inline constexpr std::uint8_t kAlarms = 121;
inline constexpr std::uint8_t kEvents = 122;
inline constexpr std::uint8_t kMeasurementCanadaEvents = 131;
inline constexpr std::uint8_t kClearAuditLog = 132;
inline constexpr std::uint8_t kMeasurementCanadaPointer = 133;
inline constexpr std::uint8_t kEvents960L = 204;

// --- the history ---
inline constexpr std::uint8_t kMinMaxHistory = 105;
inline constexpr std::uint8_t kHistoryTags = 107;
inline constexpr std::uint8_t kMinuteHistory = 126;
inline constexpr std::uint8_t kHistoryEntries = 130;
inline constexpr std::uint8_t kHistoryEntries960 = 135;  // the flagship series' history records
inline constexpr std::uint8_t kHistory = 139;            // history points and their blocks
inline constexpr std::uint8_t kHistoryPoint = 165;       // a history point's setup, written or read

// --- points and parameters ---
inline constexpr std::uint8_t kPointCounts = 102;   // the counts of PID loops and gas calculations
inline constexpr std::uint8_t kWritePoint = 166;    // consecutive parameters of one point written
inline constexpr std::uint8_t kReadPoint = 167;     // consecutive parameters of one point read
inline constexpr std::uint8_t kReadList = 180;      // a parameter list read
inline constexpr std::uint8_t kWriteList = 181;     // a parameter list written

// --- user data, memory and the FST ---
inline constexpr std::uint8_t kFst = 80;            // the FST's code and texts
inline constexpr std::uint8_t kTodProfile = 88;     // an hour of a district regulator's time-of-day profile
// The user data of a device: display heads and slots, point-type kinds, user
// point-type definitions, the flash space of the displays, program transfers.
inline constexpr std::uint8_t kUserData = 100;
inline constexpr std::uint8_t kTemplateData = 123;  // the user point types' template data
inline constexpr std::uint8_t kProgramSlot = 124;   // a user program's slot
inline constexpr std::uint8_t kReadMemory = 148;
inline constexpr std::uint8_t kWriteMemory = 149;   // bytes written to device memory or flash
inline constexpr std::uint8_t kOldStyleDisplay = 150;
inline constexpr std::uint8_t kWriteFstSizeOlder = 162;
inline constexpr std::uint8_t kReadFstMemory = 163;
inline constexpr std::uint8_t kWriteFstMemory = 164;

// --- modules, images, displays and files ---
// A message to or through an I/O module or a communication port: module
// firmware, the boot loader, module information, Modbus pass-through.
inline constexpr std::uint8_t kModuleMessage = 190;
inline constexpr std::uint8_t kKeypadDisplay = 201;
inline constexpr std::uint8_t kDeviceImage = 202;   // the device's firmware image and the display module's version
inline constexpr std::uint8_t kFiles = 203;         // the device's file system
// The data logger module's files (listing, reading and deleting them), and
// on an access point of the radio network a request passed on to one of its
// devices: one opcode, told apart by the module that answers it.
inline constexpr std::uint8_t kDataLogger = 205;
inline constexpr std::uint8_t kNetworkDevice = 205;
inline constexpr std::uint8_t kTransactions = 206;

}  // namespace opcode
