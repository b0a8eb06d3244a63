// Building complete device frames.
#include "link/frame.h"
#include "link/crc16.h"

namespace frame {

QByteArray build(std::uint8_t destAddress, std::uint8_t destGroup, std::uint8_t srcAddress,
                 std::uint8_t srcGroup, std::uint8_t opcode, const QByteArray& data) {
  QByteArray f;
  f.reserve(data.size() + kOverhead);
  f.append(char(destAddress)).append(char(destGroup)).append(char(srcAddress)).append(char(srcGroup));
  f.append(char(opcode)).append(char(data.size() & 0xFF)).append(data);
  const quint16 crc = KivReadWriteSupport::crc16(f);
  f.append(char(crc & 0xFF)).append(char(crc >> 8));
  return f;
}

}  // namespace frame
