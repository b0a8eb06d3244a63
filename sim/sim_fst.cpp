// The simulated device's FSTs and its answers to the opcode 80 reads.
#include "sim_fst.h"

#include <algorithm>

#include "kiv_sim.h"
#include "sim_device.h"
#include "sim_points.h"

namespace kivsim {

namespace {

constexpr int kCodeSizeParameter = 25;
constexpr int kDescriptionWidth = 40;

std::uint8_t byteAt(const QByteArray& data, int i) { return static_cast<std::uint8_t>(data[i]); }

QByteArray field(const QByteArray& text, int width) { return text.left(width).leftJustified(width, ' '); }

}  // namespace

void FstStore::setFst(int number, const Fst& fst) {
  fsts_[number] = fst;
  storeSize(number);
}

void FstStore::attach(PointStore& store, int pointType) {
  store_ = &store;
  pointType_ = pointType;
  for (const auto& [number, fst] : fsts_) storeSize(number);
}

void FstStore::storeSize(int number) const {
  if (!store_) return;
  const auto it = fsts_.find(number);
  const int size = it == fsts_.end() ? 0 : static_cast<int>(it->second.code.size());
  QByteArray bytes;
  bytes.append(static_cast<char>(size & 0xFF));
  bytes.append(static_cast<char>((size >> 8) & 0xFF));
  store_->setValue(pointType_, number - 1, kCodeSizeParameter, bytes);
}

QByteArray FstStore::answer80(const QByteArray& request, bool flagship) const {
  if (request.size() < 3 || byteAt(request, 0) != 0) throw ErrorAnswer{kErrorInvalidRequest};
  const int index = byteAt(request, 1);
  const auto it = fsts_.find(index + 1);
  const Fst empty;
  const Fst& fst = it == fsts_.end() ? empty : it->second;
  switch (byteAt(request, 2)) {
    case 3:
      if (request.size() != 3) throw ErrorAnswer{kErrorInvalidRequest};
      return field(fst.version, flagship ? 10 : 8) + field(fst.description, kDescriptionWidth);
    case 2: {
      if (request.size() != 6) throw ErrorAnswer{kErrorInvalidRequest};
      if (refused_ == index + 1) throw ErrorAnswer{kErrorInvalidRequest};
      const int offset =
          flagship ? byteAt(request, 3) | (byteAt(request, 4) << 8) : (byteAt(request, 3) << 8) | byteAt(request, 4);
      const int count = std::min(
          {static_cast<int>(byteAt(request, 5)), replyLimit_, std::max(0, static_cast<int>(fst.code.size()) - offset)});
      const QByteArray piece = fst.code.mid(offset, count);
      if (!flagship) return piece;
      QByteArray reply;
      reply.append(static_cast<char>(index));
      reply.append(static_cast<char>(2));
      reply.append(static_cast<char>(piece.size()));
      return reply + piece;
    }
    default:
      throw ErrorAnswer{kErrorInvalidRequest};
  }
}

void installFstHandlers(Device& device, PointStore& store, FstStore& fsts) {
  const bool flagship = device.isFlagship();
  fsts.attach(store, flagship ? 96 : 16);
  device.setHandler(80, [&fsts, flagship](const QByteArray& data) { return fsts.answer80(data, flagship); });
}

}  // namespace kivsim
