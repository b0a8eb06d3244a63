// The installed reader of user display image heads.
#include "views/display_header_reader.h"

#include <cstdint>

#include "app/service_slot.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "ui/interaction.h"

namespace {
std::shared_ptr<UserDisplayHeaderReader>& installed() {
  return app::serviceWithStandIn<UserDisplayHeaderReader, "UserDisplayHeaderReader">();
}
}  // namespace

UserDisplayHeaderReader& userDisplayHeaderReader() { return *installed(); }

void setUserDisplayHeaderReader(std::shared_ptr<UserDisplayHeaderReader> reader) {
  installed() = reader ? std::move(reader) : std::make_shared<UserDisplayHeaderReader>();
}

namespace {

// Positions within a head are kept as the display format keeps them: at most 32767.
constexpr qsizetype kLastPosition = 32767;

std::uint8_t byteAt(const QByteArray& head, qsizetype i) {
  if (i > kLastPosition) throw rt::Error(rt::kOverflow);
  if (i < 0 || i >= head.size()) throw rt::Error(rt::kSubscriptOutOfRange);
  return static_cast<std::uint8_t>(head[i]);
}

// The text from `start` up to a zero byte or the head's last byte (which is
// not taken); `end` receives the position where the walk stopped.
QString textFrom(const QByteArray& head, qsizetype start, qsizetype& end) {
  QByteArray bytes;
  qsizetype i = start;
  while (byteAt(head, i) != 0 && i < head.size() - 1) {
    bytes.append(static_cast<char>(head[i]));
    ++i;
  }
  end = i;
  return rt::fromAnsi(bytes);
}

}  // namespace

bool DisplayImageHeaderReader::GetMenuAndTreeDefinition(const QByteArray& head, QString& menuDef, QString& treeDef) {
  menuDef.clear();
  treeDef.clear();
  try {
    qsizetype i = 10;
    while (i < head.size() - 1 && byteAt(head, i) != 0) ++i;
    const std::uint8_t formType = byteAt(head, i + 1);
    qsizetype j = i + 2;
    if (formType == 2) j = i + 4 + byteAt(head, i + 2);
    qsizetype end = 0;
    menuDef = textFrom(head, j + 9, end);
    treeDef = textFrom(head, end + 2, end);
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("GetMenuAndTreeDefinition Error "), e, ui::Icon::Warning);
    return false;
  }
}
