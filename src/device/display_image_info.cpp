// The facts read from a user display image's head.
#include "device/display_image_info.h"

#include <cmath>
#include <cstdint>

#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace {

constexpr qsizetype kNameStart = 10;
constexpr qsizetype kNumberHigh = 8;
constexpr qsizetype kNumberLow = 9;
// Version bytes, device type, time stamp and update mode between the point
// type list and the menu definition.
constexpr qsizetype kFixedFields = 9;
// The menu and tree definitions are found by 16-bit positions.
constexpr qsizetype kLastPosition = 32767;

std::uint8_t byteAt(const QByteArray& image, qsizetype i) {
  if (i > kLastPosition) throw rt::Error(rt::kOverflow);
  if (i < 0 || i >= image.size()) throw rt::Error(rt::kSubscriptOutOfRange);
  return static_cast<std::uint8_t>(image[i]);
}

// The text from `start` up to a zero byte or the image's last byte (which
// is not taken); `end` receives the position where the walk stopped.
QString definitionFrom(const QByteArray& image, qsizetype start, qsizetype& end) {
  QByteArray bytes;
  qsizetype i = start;
  while (byteAt(image, i) != 0 && i < image.size() - 1) {
    bytes.append(static_cast<char>(image[i]));
    ++i;
  }
  end = i;
  return rt::fromAnsi(bytes);
}

}  // namespace

QString GetDisplayFormNameInfo(const QByteArray& fileContents, int& numBytes) {
  qsizetype i = kNameStart;
  while (i < fileContents.size() && fileContents[i] != '\0') ++i;
  if (i <= kNameStart) {
    numBytes = 0;
    return QString();
  }
  numBytes = static_cast<int>(i - kNameStart);
  return rt::fromAnsi(fileContents.mid(kNameStart, numBytes));
}

bool GetDisplayFormType(const QByteArray& fileContents, int& theFormType, int& thePointType) {
  int n = 0;
  GetDisplayFormNameInfo(fileContents, n);
  const qsizetype typeAt = kNameStart + n + 1;
  if (typeAt >= fileContents.size()) return false;
  const int formType = static_cast<std::uint8_t>(fileContents[typeAt]);
  int pointType = 255;
  if (formType == 2) {
    if (typeAt + 2 >= fileContents.size()) return false;
    pointType = static_cast<std::uint8_t>(fileContents[typeAt + 2]);
  }
  theFormType = formType;
  thePointType = pointType;
  return true;
}

bool GetMenuAndTreeDefinition(const QByteArray& fileContents, QString& sMenuDef, QString& sTreeDef,
                              rt::Failure* failure) {
  sMenuDef.clear();
  sTreeDef.clear();
  try {
    qsizetype i = kNameStart;
    while (i < fileContents.size() - 1 && byteAt(fileContents, i) != 0) ++i;
    const std::uint8_t formType = byteAt(fileContents, i + 1);
    qsizetype j = i + 2;
    if (formType == 2) j = i + 4 + byteAt(fileContents, i + 2);
    qsizetype end = 0;
    sMenuDef = definitionFrom(fileContents, j + kFixedFields, end);
    sTreeDef = definitionFrom(fileContents, end + 2, end);
    return true;
  } catch (const rt::Error& e) {
    // Only a head that ends before its definitions (or puts them past the
    // 16-bit positions) stops the walk: the image's fault.
    if (failure)
      *failure = rt::Failure{rt::FailureKind::BadReply, e.number(),
                             QStringLiteral("Its menu and tree definitions do not end within the display's head, so "
                                            "they are not shown.")};
    return false;
  }
}

bool ReplaceDisplayNumber(QByteArray& fileContents, double lNewDisplayNumber) {
  if (fileContents.size() <= kNumberLow) return false;
  // As the display file's 16-bit fields are written: above 65535 is 65535,
  // a negative number is kept as its two's complement down to -32768.
  double r = rt::roundHalfEven(lNewDisplayNumber);
  if (std::isnan(r) || r < -32768) throw rt::Error(rt::kOverflow);
  if (r > 65535) r = 65535;
  const auto number = static_cast<std::uint16_t>(r < 0 ? 65536 + r : r);
  fileContents[kNumberHigh] = static_cast<char>(number >> 8);
  fileContents[kNumberLow] = static_cast<char>(number & 0xFF);
  return true;
}

QString displayNameShown(const QByteArray& fileContents) {
  int n = 0;
  const QString name = GetDisplayFormNameInfo(fileContents, n).trimmed();
  return name.isEmpty() ? QStringLiteral("No Name") : name;
}
