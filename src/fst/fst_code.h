// The FST byte code as a device stores it: steps one after the other, each a
// command byte and its encoded arguments, ending with the END byte. This
// header holds what the compiler, the decoder and the editor share about it:
// the argument kinds and their prompts, the data types, the kind bytes, the
// byte order of each device type and the typed readers and writers of code
// bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace fst {

// FSTs per device (numbered 1 to 6 in every operation and message).
constexpr int kFstCount = 6;
// The command index of END, which ends every FST's code.
constexpr int kEndCommandIndex = 32;
// Code offsets are 16-bit signed values.
constexpr int kMaxCodeOffset = 32767;

// Steps per FST of the device type.
qint16 MaxFstSteps(qint16 kivType);

// The argument kinds of the command table (Arg1Type, Arg2Type).
enum ArgKind : qint16 {
  kArgNone = 0,
  kArgDbPointOrConstant = 1,
  kArgLabel = 2,
  kArgFstPoint = 3,
  kArgAoPoint = 4,
  kArgDoPoint = 5,
  kArgDbPoint = 6,
  kArgMessage = 7,
  kArgHistoryPoint = 8,
  kArgHistoryIndex = 9,
  kArgMonthDay = 10,
  kArgTimeElement = 11,
};
constexpr qint16 kHighestArgKind = kArgTimeElement;
constexpr bool IsDefinedArgKind(qint16 kind) { return kind >= kArgNone && kind <= kHighestArgKind; }
// The prompt an empty argument cell of the kind shows; "" for kind 0 and for
// kinds that are not defined.
QString ArgKindPrompt(qint16 kind);
// The kind whose prompt the text is exactly, if any (kind 0 has none).
std::optional<qint16> ArgKindOfPrompt(const QString& text);

// Data types: the low four bits of an argument's kind byte.
enum DataType : std::uint8_t {
  kTypeText = 0,     // AC
  kTypeInt8 = 1,     // SC
  kTypeUInt8 = 2,    // UC
  kTypeInt16 = 3,    // SI
  kTypeUInt16 = 4,   // UI
  kTypeInt32 = 5,    // SL
  kTypeUInt32 = 6,   // UL
  kTypeFloat = 7,    // FL
  kTypeExtraBit = 13,  // bit of an extra FST parameter of the Marlix 237 (point references only)
};
// The editor's word for a data type ("AC" .. "FL"); "" for every other code.
QString DataTypeWord(int code);
// The code of a data type word, exactly as DataTypeWord gives it.
std::optional<std::uint8_t> DataTypeOfWord(const QString& word);
// Bytes of a value of the type in a constant or point reference (0 for text, whose size is its own).
int DataTypeValueSize(int code);

// Argument classes: the high four bits of the kind byte.
enum ArgClass : std::uint8_t {
  kClassMemoryAddress = 0x10,
  kClassConstant = 0x20,
  kClassLabel = 0x30,
  kClassPointReference = 0x40,
};
constexpr std::uint8_t KindByte(ArgClass argClass, int dataType) {
  return static_cast<std::uint8_t>(argClass | (dataType & 0x0F));
}
constexpr std::uint8_t kLabelKindByte = 0x34;
constexpr std::uint8_t kTextKindByte = 0x20;
// A byte where a kind byte stands belongs to the format only from 0x10 to 0x4F.
constexpr bool IsKindByte(std::uint8_t byte) { return byte >= 0x10 && byte <= 0x4F; }
// Sizes of the arguments: every class but text and label takes five bytes.
constexpr int kArgumentSize = 5;
constexpr int kLabelNameLength = 6;
constexpr int kLabelArgumentSize = 3 + kLabelNameLength;
constexpr int kMaxTextLength = 255;
// The label name as the code stores it: the first six characters, left-justified and padded with blanks.
QByteArray LabelNameBytes(const QString& label);

// Whether the command of this index takes its arguments last first on the device type.
bool ReversesArguments(qint16 kivType, int commandIndex);

// History segments of the flagship series' history arguments: point types
// 125 to 135 are segments 0 to 10, 142 is 11 and 143 is 12.
std::optional<int> HistorySegmentOfPointType(int pointType);
std::optional<int> PointTypeOfHistorySegment(int segment);
// The ten history commands, which only some devices run.
bool IsHistoryCommand(const QString& mnemonic);

// Time elements of kind 11, valued 0 to 5 in this order.
std::optional<int> TimeElementValue(const QString& text);
QString TimeElementName(int value);

// 0 on the older controllers (2, 3, 16, 18): multi-byte values low byte
// first; 1 on every other device type: high byte first. Memory addresses are
// low byte first on every device type.
int CodeByteOrder(qint16 kivType);

// Typed writers and readers of code bytes in the device type's byte order.
// The index is the place of the value's first byte; a value that does not
// fit the array is refused with the conversions' standard report (writers
// store nothing, readers give "").
void PutCodeI2(qint16 kivType, QByteArray& codes, int index, qint16 value);
void PutCodeI4(qint16 kivType, QByteArray& codes, int index, qint32 value);
void PutCodeF4(qint16 kivType, QByteArray& codes, int index, float value);
QString CodeToINT16(qint16 kivType, const QByteArray& codes, int index);
QString CodeToUINT16(qint16 kivType, const QByteArray& codes, int index);
QString CodeToINT32(qint16 kivType, const QByteArray& codes, int index);
QString CodeToUINT32(qint16 kivType, const QByteArray& codes, int index);
QString CodeToFLOAT(qint16 kivType, const QByteArray& codes, int index);

}  // namespace fst
