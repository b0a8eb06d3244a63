// The shapes in which a device describes its user point types, taken apart
// the same way whichever road the bytes came by (straight from the device
// or through a network's access point): the flagship family's definition
// block (records of a type, a length and a body, big-endian), the small
// series' 34-byte template records, and the address windows of the Marlix
// 237's user program slots that tell which program owns a point type.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "dictionary/user_data_points.h"

namespace userpoints {

// --- the flagship family's definition block ----------------------------------------------------

// The record types of a definition block.
inline constexpr int kRecordHeader = 1;
inline constexpr int kRecordDataTypes = 2;
inline constexpr int kRecordAccess = 3;
inline constexpr int kRecordNames = 4;
inline constexpr int kRecordAbbreviations = 5;
// The device keeps its read position in a 16-bit signed counter: no block is longer.
inline constexpr qint64 kMaxDefinitionLength = 32767;

struct Definition960 {
  bool hasHeader = false;
  int pointType = 0;
  int count = 0;
  std::vector<std::uint8_t> dataTypes, access;
  QStringList descriptions, abbreviations;  // entry 0 the point type's, entry k parameter k - 1's
};

// Takes a whole block apart. A record of another type is passed over by its
// length. A block that runs short anywhere (a record head or body past its
// end, texts fewer than the count promises, per-parameter records shorter
// than the count or before the header, no header at all) throws rt::Error 9.
Definition960 parseDefinition960(const QByteArray& block);

// The data type name and length of a data type code ("" and 0 past 17),
// and the access text of an access code.
std::pair<QString, int> dataType960(int code);
QString access960(int code);

// Parameter k of a parsed definition as the user data points store it,
// with `pointType` and `row` in their places.
UserParameterDef parameterDef960(const Definition960& d, int k, int pointType, int row);

// --- the small series' template records ----------------------------------------------------------

inline constexpr int kTemplateRecordSize = 34;
// One 34-byte record from `record` (which must hold 34 bytes): bytes 0 to 7
// as numbers, 8 to 13 the abbreviation and 14 to 33 the name, every
// character kept (fill included).
UserParameterDef templateRecordDef(const char* record);

// The index of a user point type among the template points (point type 21
// holds the point index + 1): 22 to 77 are 0 to 55, 78 and up from 56.
inline int templateIndexOf(int pointType) { return pointType <= 77 ? pointType - 22 : pointType - 122; }
// And back, from the template point's logical number (from 1).
inline int pointTypeOfTemplatePoint(int logical) { return logical <= 56 ? logical + 21 : logical + 121; }

// --- the Marlix 237's program slot windows ------------------------------------------------------

// The slot table covers slots 0 to 6.
inline constexpr int kAddressWindowSlots = 7;
// The first slot (of 0 to min(slotCount, 7) - 1) whose windows hold a
// definition address; none for 0 or an address in no window.
std::optional<int> programSlotOfAddress_237(qint64 address, int slotCount);
// The program that owns a point type whose definition lies in `slot`'s
// window: the slot itself, or the one before when the slot has no name
// (slot 0 then gives -1, which is no slot).
inline int addressOwner_237(int slot, bool slotNamed) { return slotNamed ? slot : slot - 1; }

}  // namespace userpoints
