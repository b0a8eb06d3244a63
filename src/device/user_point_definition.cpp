// The user point types' definitions taken apart: the flagship block, the
// small series' records and the Marlix 237's program slot windows.
#include "device/user_point_definition.h"

#include "runtime/ansi.h"
#include "runtime/error.h"

#include <array>

namespace userpoints {

namespace {

rt::Error cutShort() {
  return rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The user point definition from the device is cut short."));
}

quint32 bigEndian(const QByteArray& b, qint64 at, int width) {
  if (at < 0 || at + width > b.size()) throw cutShort();
  quint32 v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

// N + 1 text entries: a length byte, the characters, one byte more.
QStringList textEntries(const QByteArray& value, int count) {
  QStringList out;
  qint64 pos = 0;
  for (int k = 0; k <= count; ++k) {
    if (pos >= value.size()) throw cutShort();
    const int length = static_cast<std::uint8_t>(value[pos]);
    if (pos + 1 + length > value.size()) throw cutShort();
    out << rt::fromAnsi(value.mid(pos + 1, length));
    pos += length + 2;
  }
  return out;
}

// Memory windows of the user program slots of device type 10 (two per slot, inclusive).
struct Range {
  qint64 low, high;
};
constexpr std::array<std::array<Range, 2>, kAddressWindowSlots> kProgramRanges{{
    {{{0x5A0000, 0x5AFFFF}, {0x3E8000, 0x3EBFFF}}},
    {{{0x5B0000, 0x5BFFFF}, {0x3EC000, 0x3EFFFF}}},
    {{{0x5C0000, 0x5CFFFF}, {0x3F0000, 0x3F3FFF}}},
    {{{0x5D0000, 0x5DFFFF}, {0x3F4000, 0x3F7FFF}}},
    {{{0x5E0000, 0x5EFFFF}, {0x3F8000, 0x3FBFFF}}},
    {{{0x5F0000, 0x5FFFFF}, {0x3FC000, 0x3FFFFF}}},
    {{{0x480000, 0x4FFFFF}, {0x300000, 0x38FFFF}}},
}};

}  // namespace

Definition960 parseDefinition960(const QByteArray& buffer) {
  Definition960 d;
  qint64 pos = 0;
  while (pos < buffer.size()) {
    const quint32 type = bigEndian(buffer, pos, 2);
    const quint32 length = bigEndian(buffer, pos + 2, 4);
    const qint64 start = pos + 6;
    if (start + static_cast<qint64>(length) > buffer.size()) throw cutShort();
    const QByteArray value = buffer.mid(start, length);
    auto perParameter = [&]() {
      if (!d.hasHeader || value.size() < d.count) throw cutShort();
      std::vector<std::uint8_t> out(value.begin(), value.begin() + d.count);
      return out;
    };
    switch (type) {
      case kRecordHeader:
        if (value.size() < 10) throw cutShort();
        d = Definition960{};
        d.hasHeader = true;
        d.pointType = static_cast<std::uint8_t>(value[8]);
        d.count = static_cast<std::uint8_t>(value[9]);
        break;
      case kRecordDataTypes: d.dataTypes = perParameter(); break;
      case kRecordAccess: d.access = perParameter(); break;
      case kRecordNames:
        if (!d.hasHeader) throw cutShort();
        d.descriptions = textEntries(value, d.count);
        break;
      case kRecordAbbreviations:
        if (!d.hasHeader) throw cutShort();
        d.abbreviations = textEntries(value, d.count);
        break;
      default: break;  // an entry of another kind is passed over by its length
    }
    pos = start + length;
  }
  if (!d.hasHeader) throw cutShort();
  return d;
}

std::pair<QString, int> dataType960(int code) {
  static const std::pair<const char*, int> kTypes[] = {
      {"BIN", 1}, {"INT8", 1}, {"INT16", 2}, {"INT32", 4}, {"UINT8", 1}, {"UINT16", 2},
      {"UINT32", 4}, {"FL", 4}, {"TLP", 3}, {"AC", 3}, {"AC", 7}, {"AC", 10},
      {"AC", 12}, {"AC", 20}, {"AC", 30}, {"AC", 40}, {"DOUBLE", 8}, {"TIME", 4}};
  if (code < 0 || code > 17) return {QString(), 0};
  return {QString::fromLatin1(kTypes[code].first), kTypes[code].second};
}

QString access960(int code) {
  switch (code) {
    case 1: return QStringLiteral("R/O");
    case 2: return QStringLiteral("R/W_CNDL");
    case 3: return QStringLiteral("R/W_LOG");
    default: return QStringLiteral("R/W");
  }
}

UserParameterDef parameterDef960(const Definition960& d, int k, int pointType, int row) {
  const auto [typeText, length] = dataType960(k < static_cast<int>(d.dataTypes.size()) ? d.dataTypes[k] : -1);
  UserParameterDef p;
  p[0] = pointType;
  p[1] = length;
  p[2] = 0;
  p[3] = access960(k < static_cast<int>(d.access.size()) ? d.access[k] : 0);
  p[4] = typeText;
  p[5] = row;
  p[6] = 0;
  p[7] = k;
  p[8] = d.abbreviations.value(k + 1);
  p[9] = d.descriptions.value(k + 1);
  return p;
}

UserParameterDef templateRecordDef(const char* record) {
  UserParameterDef def;
  for (int f = 0; f < 8; ++f) def[f] = static_cast<int>(static_cast<std::uint8_t>(record[f]));
  def[8] = rt::fromAnsi(QByteArray(record + 8, 6));
  def[9] = rt::fromAnsi(QByteArray(record + 14, 20));
  return def;
}

std::optional<int> programSlotOfAddress_237(qint64 address, int slotCount) {
  if (address == 0) return std::nullopt;
  const int held = std::min(slotCount, kAddressWindowSlots);
  for (int s = 0; s < held; ++s) {
    const auto& r = kProgramRanges[static_cast<std::size_t>(s)];
    if ((address >= r[0].low && address <= r[0].high) || (address >= r[1].low && address <= r[1].high)) return s;
  }
  return std::nullopt;
}

}  // namespace userpoints
