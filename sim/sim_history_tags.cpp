// The simulated device's history point tags and periods, and its answer to
// opcode 107.
#include "sim_history_tags.h"

#include "kiv_sim.h"
#include "sim_device.h"
#include "device/device_opcodes.h"

namespace kivsim {

namespace {

constexpr int kErrorInvalidRequest = 4;
constexpr int kTagBytes = 10;
constexpr int kMaxReplyData = 248;

}  // namespace

void HistoryTags::setPoint(int area, int point, const QByteArray& tag, quint16 period) {
  points_[{area, point}] = Entry{tag.left(kTagBytes).leftJustified(kTagBytes, ' '), period};
}

void HistoryTags::setRawTag(int area, int point, const QByteArray& tenBytes) {
  points_[{area, point}].tag = tenBytes.left(kTagBytes).leftJustified(kTagBytes, '\0');
}

QByteArray HistoryTags::answer107(const QByteArray& request) const {
  if (request.size() < 2) throw ErrorAnswer{kErrorInvalidRequest};
  const int area = static_cast<std::uint8_t>(request[0]);
  const int n = static_cast<std::uint8_t>(request[1]);
  if (request.size() != 2 + n || 2 + n + 12 * n > kMaxReplyData) throw ErrorAnswer{kErrorInvalidRequest};
  QByteArray out = request;
  for (int i = 0; i < n; ++i) {
    const int point = static_cast<std::uint8_t>(request[2 + i]);
    const auto it = points_.find({area, point});
    const Entry entry = it == points_.end() ? Entry{} : it->second;
    out.append(entry.tag);
    out.append(static_cast<char>(entry.period & 0xFF));
    out.append(static_cast<char>(entry.period >> 8));
  }
  return out;
}

void installHistoryTagHandlers(Device& device, HistoryTags& tags) {
  device.setHandler(opcode::kHistoryTags, [&tags](const QByteArray& data) { return tags.answer107(data); });
}

}  // namespace kivsim
