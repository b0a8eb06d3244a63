// The flagship administrator's program files and slot status texts.
#include "firmware/user_program_files.h"
#include "firmware/image_bytes.h"

#include <cmath>

#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace firmware {

namespace {

constexpr int kBlock = 512;
constexpr int kDisplayNumberByte = 9;
constexpr int kHeaderLength = 192;

quint32 le32(const QByteArray& b, int at) { return firmware::littleEndianOr0(b, at, 4); }

}  // namespace

int userProgramStatusCode(const QString& text) {
  try {
    return rt::cInt(rt::val(text));
  } catch (const rt::Error&) {
    return 0;
  }
}

QString UserProgramStatusCode(int code) {
  if (code & 0x80) return QStringLiteral("Internal Error");
  switch (code) {
    case 0: return QStringLiteral("Empty");
    case 1: return QStringLiteral("Loaded");
    case 2: return QStringLiteral("Running");
    case 3: return QStringLiteral("Shutting Down");
    case 4: return QStringLiteral("Version Error");
    default: return QString::number(code);
  }
}

QString hexText32(quint32 value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper(); }

std::vector<int> ListFileDisplays(const QByteArray& file) {
  std::vector<int> numbers;
  // Whole blocks, a last part of more than half a block counting as one.
  const qint64 blocks = std::llrint(static_cast<double>(file.size()) / kBlock);
  for (qint64 i = 0; i < blocks;) {
    const QByteArray block = file.mid(i * kBlock, kBlock);
    if (!block.contains(".dsp") && !block.toLower().contains(".dsp")) {
      ++i;
      continue;
    }
    const qint64 at = (i + 1) * kBlock + kDisplayNumberByte;
    if (at < file.size()) numbers.push_back(static_cast<quint8>(file[at]));
    i += 2;
  }
  return numbers;
}

std::optional<UserProgramHeader230> readUserProgramHeader230(const QByteArray& file) {
  if (file.size() < kHeaderLength) return std::nullopt;
  UserProgramHeader230 h;
  h.productId = le32(file, 0);
  h.imageType = le32(file, 4);
  h.revision = file.mid(12, 10);
  h.slotIndex = static_cast<qint16>(static_cast<quint8>(file[42]) | (static_cast<quint8>(file[43]) << 8));
  h.imageSize = le32(file, 128);
  h.imageChecksum = le32(file, 132);
  h.buildTime = static_cast<qint32>(le32(file, 158));
  h.name = file.mid(172, 20);
  return h;
}

}  // namespace firmware
