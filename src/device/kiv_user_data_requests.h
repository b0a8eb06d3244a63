// KivUserDataRequests: the user data of a device that identification reads
// into its metadata: the user display information (which display slots are
// in use, each display's name, point type, menu and tree definitions), the
// two kind bytes of every point type, and the definitions of the user point
// types that user programs add. A request module over the device's request
// interface; identification makes one when it reads them.
#pragma once

#include "device/device_request_module.h"
#include "runtime/failure.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The display slots a device of the type keeps: 246 on the flagship types;
// 40 on type 8 from the protocol version that reads them (none below); 40
// on type 10, 78 from protocol 1.20, 12 more with at least seven user
// programs; 0 on the small series; none known for any other type.
std::optional<int> userDisplaySlots(qint16 kivType, const QString& protocolVersion, int userPrograms);

class KivUserDataRequests : private DeviceRequestModule {
 public:
  using DeviceRequestModule::DeviceRequestModule;

  // These show nothing. A read of theirs that fails on the way is noted (the
  // sentence a person is told, as `notes()` gives them) and the next one
  // runs; a run-time error is noted too and ends the routine.

  // Reads the user display slots, names, menu and tree definitions and the
  // point-type kinds into the metadata; false only after a run-time error.
  bool ReadUserDisplayInfo(qint16 iKivType);
  // User point definitions of the older families and of the flagship family.
  void ReadUserPointDef_230_452(ConfigDataStore& configData);
  bool ReadUserPointDef_960(ConfigDataStore& configData);

  // What failed so far, one sentence each, in order and once each.
  const QStringList& notes() const { return notes_; }

 private:
  void note(const QString& sentence) {
    if (!notes_.contains(sentence)) notes_ << sentence;
  }
  void note(const QString& place, const rt::Error& e) { note(rt::errorReportText(place, e)); }

  QStringList notes_;
  struct DisplayTables;
  // The kind byte of each display slot (a user program's number, a display
  // of the user's own, or none); the 237's program slots move up past the
  // extra user programs.
  void ReadDisplayKinds(qint16 iKivType, int slotCount, int userPrograms, DisplayTables& tables);
  // Name, point type, menu and tree definition of each slot in use, from its head.
  void ReadDisplayHeads(int slotCount, DisplayTables& tables);
  // The flagship's point-type kinds, in one request.
  void ReadPointTypeKinds_960(std::vector<std::uint8_t>& table);
  // Point-type kind tables of the small series, from the user template points.
  bool ReadPointTypePointType(qint16 iKivType, std::vector<std::uint8_t>& table);
  bool ReadPointTypeType(qint16 iKivType, std::vector<std::uint8_t>& table);
};
