#include "fst/fst_code.h"

#include "dictionary/device_families.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"

#include <QStringList>
#include <array>

namespace fst {

namespace {

namespace hc = HexConversion;

const std::array<QString, kHighestArgKind + 1>& prompts() {
  static const std::array<QString, kHighestArgKind + 1> texts = {
      QString(),
      QStringLiteral("< DB Point or Constant >"),
      QStringLiteral("< Label >"),
      QStringLiteral("< FST Point >"),
      QStringLiteral("< AO Point >"),
      QStringLiteral("< DO Point >"),
      QStringLiteral("< DB Point >"),
      QStringLiteral("< Message >"),
      QStringLiteral("< History Segment, History Point >"),
      QStringLiteral("< History Index >"),
      QStringLiteral("< Month/Day >"),
      QStringLiteral("< Time Element >"),
  };
  return texts;
}

const QStringList& dataTypeWords() {
  static const QStringList words = {QStringLiteral("AC"), QStringLiteral("SC"), QStringLiteral("UC"),
                                    QStringLiteral("SI"), QStringLiteral("UI"), QStringLiteral("SL"),
                                    QStringLiteral("UL"), QStringLiteral("FL")};
  return words;
}

const QStringList& timeElements() {
  static const QStringList names = {QStringLiteral("Month"), QStringLiteral("Day"),    QStringLiteral("Year"),
                                    QStringLiteral("Hour"),  QStringLiteral("Minute"), QStringLiteral("Second")};
  return names;
}

bool lowByteFirst(qint16 kivType) { return CodeByteOrder(kivType) == 0; }

// Puts a value at `index` in the byte order of the device's code.
template <class T, class LowFirst, class HighFirst>
void putCode(qint16 kivType, QByteArray& codes, int index, T value, LowFirst lowFirst, HighFirst highFirst) {
  if (lowByteFirst(kivType))
    lowFirst(hc::byteSpan(codes), index, value);
  else
    highFirst(hc::byteSpan(codes), index, value);
}

using CodeText = QString (*)(std::span<const std::uint8_t>, int);

// The text of the value at `index`, read in the byte order of the device's code.
QString codeText(qint16 kivType, const QByteArray& codes, int index, CodeText lowFirst, CodeText highFirst) {
  return (lowByteFirst(kivType) ? lowFirst : highFirst)(hc::byteSpan(codes), index);
}

}  // namespace

qint16 MaxFstSteps(qint16 kivType) {
  if (devfamily::isFlagship(kivType)) return 500;
  if (devfamily::isSmallSeries(kivType)) return 400;
  return 300;
}

QString ArgKindPrompt(qint16 kind) { return IsDefinedArgKind(kind) ? prompts()[kind] : QString(); }

std::optional<qint16> ArgKindOfPrompt(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (qint16 kind = kArgDbPointOrConstant; kind <= kHighestArgKind; ++kind)
    if (prompts()[kind] == text) return kind;
  return std::nullopt;
}

QString DataTypeWord(int code) { return code >= 0 && code < dataTypeWords().size() ? dataTypeWords()[code] : QString(); }

std::optional<std::uint8_t> DataTypeOfWord(const QString& word) {
  const auto at = dataTypeWords().indexOf(word);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint8_t>(at);
}

int DataTypeValueSize(int code) {
  switch (code) {
    case kTypeInt8:
    case kTypeUInt8: return 1;
    case kTypeInt16:
    case kTypeUInt16: return 2;
    case kTypeInt32:
    case kTypeUInt32:
    case kTypeFloat: return 4;
    default: return 0;
  }
}

QByteArray LabelNameBytes(const QString& label) {
  QByteArray name = rt::toAnsi(label.left(kLabelNameLength));
  name.append(QByteArray(kLabelNameLength - name.size(), ' '));
  return name;
}

bool ReversesArguments(qint16 kivType, int commandIndex) {
  if (!devfamily::isFlagship(kivType)) return false;
  return commandIndex == 31 || commandIndex == 34 || commandIndex == 35 || commandIndex == 43;
}

std::optional<int> HistorySegmentOfPointType(int pointType) {
  if (pointType >= 125 && pointType <= 135) return pointType - 125;
  if (pointType == 142) return 11;
  if (pointType == 143) return 12;
  return std::nullopt;
}

std::optional<int> PointTypeOfHistorySegment(int segment) {
  if (segment >= 0 && segment <= 10) return segment + 125;
  if (segment == 11) return 142;
  if (segment == 12) return 143;
  return std::nullopt;
}

bool IsHistoryCommand(const QString& mnemonic) {
  static const QStringList commands = {QStringLiteral("DHV"), QStringLiteral("DHT"), QStringLiteral("PHV"),
                                       QStringLiteral("PHT"), QStringLiteral("MHV"), QStringLiteral("DIS"),
                                       QStringLiteral("DIN"), QStringLiteral("PIS"), QStringLiteral("PIN"),
                                       QStringLiteral("GTE")};
  return commands.contains(mnemonic);
}

std::optional<int> TimeElementValue(const QString& text) {
  const auto at = timeElements().indexOf(text);
  if (at < 0) return std::nullopt;
  return static_cast<int>(at);
}

QString TimeElementName(int value) {
  return value >= 0 && value < timeElements().size() ? timeElements()[value] : QString();
}

int CodeByteOrder(qint16 kivType) {
  switch (kivType) {
    case 2:
    case 3:
    case 16:
    case 18: return 0;
    default: return 1;
  }
}

void PutCodeI2(qint16 kivType, QByteArray& codes, int index, qint16 value) {
  putCode(kivType, codes, index, value, hc::put_I2, hc::mot_put_I2);
}

void PutCodeI4(qint16 kivType, QByteArray& codes, int index, qint32 value) {
  putCode(kivType, codes, index, value, hc::put_I4, hc::mot_put_I4);
}

void PutCodeF4(qint16 kivType, QByteArray& codes, int index, float value) {
  putCode(kivType, codes, index, value, hc::put_F4, hc::mot_put_F4);
}

QString CodeToINT16(qint16 kivType, const QByteArray& codes, int index) {
  return codeText(kivType, codes, index, hc::HexToINT16, hc::mot_HexToINT16);
}

QString CodeToUINT16(qint16 kivType, const QByteArray& codes, int index) {
  return codeText(kivType, codes, index, hc::HexToUINT16, hc::mot_HexToUINT16);
}

QString CodeToINT32(qint16 kivType, const QByteArray& codes, int index) {
  return codeText(kivType, codes, index, hc::HexToINT32, hc::mot_HexToINT32);
}

QString CodeToUINT32(qint16 kivType, const QByteArray& codes, int index) {
  return codeText(kivType, codes, index, hc::HexToUINT32, hc::mot_HexToUINT32);
}

QString CodeToFLOAT(qint16 kivType, const QByteArray& codes, int index) {
  return codeText(kivType, codes, index, hc::HexToFLOAT, hc::mot_HexToFLOAT);
}

}  // namespace fst
