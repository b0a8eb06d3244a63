// The simulated device's user program and user display data and its answers
// to opcodes 100 (kinds 2, 6, 7, 11), 123 and 124.
//
// Request data as the device sees it (frame position 6 onward):
//   100 kind 7: 7                                   reply: 7, one kind byte per display slot
//   100 kind 6: 6, slot, offset (4 bytes)           reply: 6, slot, total (4), offset (4), n, n bytes
//   100 kind 2: 2, point type, offset (4 bytes)     reply: 2, point type, total (4), offset (4), n, n bytes
//   100 kind 11: 11, first point type, count        reply: 11, first, m, m kind bytes
//   100 kind 5: 5, slot, total (4), offset (4), n (1 to 220), n bytes  reply: 5, slot
//   100 kind 12: 12, slot, total (4), offset (4), n (1 to 218), owner, n bytes  reply: 12, slot
//               (chunks in order from offset 0; the last one completes the
//               display, and the slot becomes a display of the user's own);
//               total, offset and n all 0 remove the slot's display
//   100 kind 13: 13                                 reply: 13, 0, total flash (4), free flash (4)
//   123: template index, first parameter, count     reply: index, then 34 bytes per parameter
//   124: slot                                       reply: in use, code base (4), code segment size (4),
//        an unused byte, first code segment, code segments, data base (4),
//        data segment size (4), an unused byte, first data segment, data
//        segments, 32 bytes of name
#include "sim_user_data.h"

#include "kiv_sim.h"
#include "sim_bytes.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

#include <algorithm>

namespace kivsim {

namespace {

constexpr int kDisplaySlots = 246;
constexpr int kPointTypes = 240;
constexpr int kErrorInvalidRequest = 4;
constexpr int kRecordSize = 34;
constexpr int kMaxDisplayChunk = 220;
constexpr int kMaxProgramDisplayChunk = 218;

[[noreturn]] void refuse(int code) { throw ErrorAnswer{code}; }

std::uint8_t at(const QByteArray& data, int i) {
  if (i >= data.size()) refuse(kErrorInvalidRequest);
  return static_cast<std::uint8_t>(data[i]);
}

quint32 le32(const QByteArray& data, int i) {
  return at(data, i) | (at(data, i + 1) << 8) | (at(data, i + 2) << 16) | (quint32(at(data, i + 3)) << 24);
}

QByteArray chunkReply(std::uint8_t kind, std::uint8_t what, const QByteArray& whole, quint32 offset, int chunk) {
  QByteArray out;
  out.append(static_cast<char>(kind));
  out.append(static_cast<char>(what));
  append32(out, static_cast<quint32>(whole.size()));
  append32(out, offset);
  const QByteArray part = offset < static_cast<quint32>(whole.size()) ? whole.mid(offset, chunk) : QByteArray();
  out.append(static_cast<char>(part.size()));
  out.append(part);
  return out;
}

}  // namespace

QByteArray TemplateParameter::bytes() const {
  QByteArray out;
  for (std::uint8_t b : {pointType, byteOffset, helpPointer, access, dataType, row, column, parameter})
    out.append(static_cast<char>(b));
  out.append(abbreviation.left(6).leftJustified(6, '\0'));
  out.append(name.left(20).leftJustified(20, '\0'));
  return out;
}

UserData::UserData() : displayKinds_(kDisplaySlots, 255), pointTypeKinds_(kPointTypes, 255) {}

QByteArray UserData::answer100(const QByteArray& request) {
  const std::uint8_t kind = at(request, 0);
  switch (kind) {
    case 5:
    case 12: {
      const int slot = at(request, 1);
      const quint32 total = le32(request, 2);
      const quint32 offset = le32(request, 6);
      const int n = at(request, 10);
      // Kind 12 names the owning program's slot before the bytes.
      const int header = kind == 12 ? 12 : 11;
      const int owner = kind == 12 ? at(request, 11) : -1;
      const int index = static_cast<int>(displayWrites_.size());
      displayWrites_.push_back({slot, total, offset, static_cast<quint32>(n), kind, owner});
      if (index == failDisplayWriteAt_) refuse(kErrorInvalidRequest);
      if (kind == 5 && total == 0 && offset == 0 && n == 0 && slot < kDisplaySlots) {
        // A removal: the slot holds no display any more.
        pendingDisplays_.erase(slot);
        heads_.erase(slot);
        displayKinds_.at(slot) = 255;
        QByteArray out;
        out.append(static_cast<char>(kind));
        out.append(static_cast<char>(slot));
        return out;
      }
      QByteArray& pending = pendingDisplays_[slot];
      if (offset == 0) pending.clear();
      // A chunk out of order, empty, too long, past its total or beyond the request refuses the write.
      if (n < 1 || n > (kind == 12 ? kMaxProgramDisplayChunk : kMaxDisplayChunk) || request.size() < header + n ||
          offset != static_cast<quint32>(pending.size()) || quint64(offset) + n > total || slot >= kDisplaySlots) {
        pendingDisplays_.erase(slot);
        refuse(kErrorInvalidRequest);
      }
      pending.append(request.mid(header, n));
      if (static_cast<quint32>(pending.size()) == total) {
        heads_[slot] = pending;
        pendingDisplays_.erase(slot);
        displayKinds_.at(slot) = kind == 12 ? static_cast<std::uint8_t>(owner) : 254;
      }
      QByteArray out;
      out.append(static_cast<char>(kind));
      out.append(static_cast<char>(slot));
      return out;
    }
    case 13: {
      if (failFlashRead_) refuse(kErrorInvalidRequest);
      QByteArray out;
      out.append(static_cast<char>(kind));
      out.append('\0');
      append32(out, flashTotal_);
      append32(out, flashFree_);
      return out;
    }
    case 7: {
      QByteArray out(1, static_cast<char>(kind));
      for (std::uint8_t k : displayKinds_) out.append(static_cast<char>(k));
      return out;
    }
    case 6: {
      const int slot = at(request, 1);
      const auto it = heads_.find(slot);
      return chunkReply(kind, static_cast<std::uint8_t>(slot), it == heads_.end() ? QByteArray() : it->second,
                        le32(request, 2), chunk_);
    }
    case 2: {
      const int pointType = at(request, 1);
      const auto it = definitions_.find(pointType);
      if (it == definitions_.end()) refuse(kErrorInvalidRequest);
      const quint32 offset = le32(request, 2);
      if (pieceFault_ != PieceFault::None && piecesAsked_++ == pieceFaultAt_) {
        if (pieceFault_ == PieceFault::Refused) refuse(kErrorInvalidRequest);
        QByteArray out = chunkReply(kind, static_cast<std::uint8_t>(pointType), it->second, offset, chunk_);
        if (pieceFault_ == PieceFault::Empty) {
          out.truncate(10);
          out.append('\0');
        } else {
          // Every byte from the offset on, and more: past what the total announced.
          const QByteArray past = it->second.mid(offset) + QByteArray(8, '\x5A');
          out.truncate(10);
          out.append(static_cast<char>(past.size()));
          out.append(past);
        }
        return out;
      }
      return chunkReply(kind, static_cast<std::uint8_t>(pointType), it->second, offset, chunk_);
    }
    case 11: {
      const int first = at(request, 1);
      const int count = std::min<int>(at(request, 2), kPointTypes - first);
      QByteArray out;
      out.append(static_cast<char>(kind));
      out.append(static_cast<char>(first));
      out.append(static_cast<char>(kindCount_ >= 0 ? kindCount_ : std::max(count, 0)));
      for (int i = 0; i < count; ++i) out.append(static_cast<char>(pointTypeKinds_[first + i]));
      for (int i = std::max(count, 0); i < kindCount_; ++i) out.append('\xFF');
      return out;
    }
    default:
      refuse(kErrorInvalidRequest);
  }
}

QByteArray UserData::answer123(const QByteArray& request) const {
  const int index = at(request, 0);
  const int first = at(request, 1);
  const int count = at(request, 2);
  const auto it = templates_.find(index);
  if (it == templates_.end() || count > 7 || first + count > static_cast<int>(it->second.size()))
    refuse(kErrorInvalidRequest);
  QByteArray out(1, static_cast<char>(index));
  for (int i = 0; i < count; ++i) out.append(it->second[first + i].bytes());
  return out;
}

QByteArray UserData::answer124(const QByteArray& request) const {
  if (refuseProgramSlots_) refuse(kErrorInvalidRequest);
  const int slot = at(request, 0);
  QByteArray out(55, '\0');
  const auto it = programs_.find(slot);
  if (it == programs_.end()) return out;
  const ProgramSlot& p = it->second;
  out[0] = static_cast<char>(p.inUse);
  out.replace(1, 4, numberBytes(p.codeBase, 4));
  out.replace(5, 4, numberBytes(p.codeSegmentSize, 4));
  out[10] = static_cast<char>(p.firstCodeSegment);
  out[11] = static_cast<char>(p.codeSegments);
  out.replace(12, 4, numberBytes(p.dataBase, 4));
  out.replace(16, 4, numberBytes(p.dataSegmentSize, 4));
  out[21] = static_cast<char>(p.firstDataSegment);
  out[22] = static_cast<char>(p.dataSegments);
  out.replace(23, 32, p.name.left(32).leftJustified(32, ' '));
  return out;
}

QByteArray UserData::entry(int type, const QByteArray& value) {
  QByteArray out;
  out.append(static_cast<char>((type >> 8) & 0xFF));
  out.append(static_cast<char>(type & 0xFF));
  const quint32 length = static_cast<quint32>(value.size());
  for (int b = 3; b >= 0; --b) out.append(static_cast<char>((length >> (8 * b)) & 0xFF));
  out.append(value);
  return out;
}

QByteArray UserData::textEntries(const std::vector<QByteArray>& texts) {
  QByteArray out;
  for (const QByteArray& t : texts) {
    out.append(static_cast<char>(t.size()));
    out.append(t);
    out.append('\0');
  }
  return out;
}

void installUserDataHandlers(Device& device, UserData& userData) {
  device.setHandler(opcode::kUserData, [&userData](const QByteArray& data) { return userData.answer100(data); });
  device.setHandler(opcode::kTemplateData, [&userData](const QByteArray& data) { return userData.answer123(data); });
  device.setHandler(opcode::kProgramSlot, [&userData](const QByteArray& data) { return userData.answer124(data); });
}

}  // namespace kivsim
