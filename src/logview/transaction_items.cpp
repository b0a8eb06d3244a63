// The transaction history's replies read by their counts, each checked against the bytes received.
#include "logview/transaction_items.h"

#include "device/kiv_log_support.h"
#include "device/kiv_support_960.h"
#include "dictionary/form_funcs_values.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"
#include "runtime/error.h"

#include <QByteArray>
#include <QStringList>

namespace transactionread {

namespace {

constexpr int kHeaderBytes = 6;  // frame bytes before the data
constexpr int kCountAt = 7;
constexpr int kMoreAt = 8;
constexpr int kFirstEntryAt = 21;
constexpr int kEntryBytes = 6;
constexpr int kFirstItemAt = 9;
constexpr int kUnsupported = 19;

// The frame bytes that hold data: what the header's length says, within
// what arrived and the buffer holds.
int dataEnd(std::span<const std::uint8_t> rx, int rxLen) {
  const int received = std::min<int>(rxLen, static_cast<int>(rx.size()));
  if (received <= kHeaderBytes) throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The reply holds no data."));
  return std::min(received, kHeaderBytes + static_cast<int>(rx[5]));
}

quint32 unsigned32(std::span<const std::uint8_t> b, int at) {
  return static_cast<quint32>(b[at]) | (static_cast<quint32>(b[at + 1]) << 8) | (static_cast<quint32>(b[at + 2]) << 16) |
         (static_cast<quint32>(b[at + 3]) << 24);
}

QString unsupported(int code) { return QStringLiteral("UNSUPPORTED DATA TYPE (") + QString::number(code) + QLatin1Char(')'); }

}  // namespace

ListReply listReply(std::span<const std::uint8_t> rx, int rxLen) {
  const int end = dataEnd(rx, rxLen);
  if (end <= kMoreAt)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The transaction list reply is too short for its count."));
  const int n = rx[kCountAt];
  ListReply out;
  out.more = rx[kMoreAt] == 1;
  if (n > 0 && kFirstEntryAt + kEntryBytes * n > end)
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The transaction list reply counts %1 transactions but holds %2.")
                        .arg(n)
                        .arg(std::max(0, (end - kFirstEntryAt) / kEntryBytes)));
  for (int i = 0; i < n; ++i) {
    const int at = kFirstEntryAt + kEntryBytes * i;
    out.entries.push_back({static_cast<quint16>(rx[at] | (rx[at + 1] << 8)), unsigned32(rx, at + 2)});
  }
  return out;
}

Block itemBlock(std::span<const std::uint8_t> rx, int rxLen) {
  const int end = dataEnd(rx, rxLen);
  if (end <= kCountAt)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The transaction block is too short for its length."));
  const int n = rx[kCountAt];
  if (kCountAt + 1 + n > end)
    throw rt::Error(rt::kSubscriptOutOfRange,
                    QStringLiteral("The transaction block says %1 bytes but holds %2.").arg(n).arg(end - kCountAt - 1));
  Block out;
  if (n < 1) return out;
  out.more = rx[kMoreAt] == 1;
  int position = kFirstItemAt;
  int used = 1;
  while (used < n) {
    const int code = rx[position];
    const int size = KivSupport_960::GetDataTypeLength(code);
    if (size < 0) {
      // Its length unknown, nothing after it can be found.
      out.items.push_back({code, unsupported(code), true});
      out.more = false;
      return out;
    }
    if (used + 1 + size > n) break;
    out.items.push_back({code, itemText(code, rx.subspan(static_cast<std::size_t>(position + 1),
                                                          static_cast<std::size_t>(size)))});
    position += size + 1;
    used += size + 1;
    out.consumed += size + 1;
  }
  return out;
}

QString itemText(int code, std::span<const std::uint8_t> value) {
  using namespace HexConversion;
  const int size = KivSupport_960::GetDataTypeLength(code);
  if (size < 0 || code == kUnsupported || static_cast<int>(value.size()) < size) return unsupported(code);
  switch (code) {
    case 1: return HexToUINT8(value, 0);
    case 2: return HexToINT8(value, 0);
    case 3: return HexToUINT16(value, 0);
    case 4: return HexToINT16(value, 0);
    case 5: return HexToUINT32(value, 0);
    case 6: return HexToINT32(value, 0);
    case 7: return HexToFLOAT(value, 0);
    case 8: return HexToDOUBLE(value, 0);
    case 17: return HexToBINARY(value, 0);
    case 18:
      return QLatin1Char('(') + QString::number(value[0]) + QStringLiteral(", ") + QString::number(value[1]) +
             QStringLiteral(", ") + QString::number(value[2]) + QLatin1Char(')');
    case 20: return timeText(unsigned32(value, 0));
    default: break;
  }
  // Codes 9 to 15: every byte a character, blanks and zero bytes included.
  QByteArray bytes(reinterpret_cast<const char*>(value.data()), size);
  QString text;
  for (char c : bytes) text += c == '\0' ? QString(QChar(0)) : rt::fromAnsi(QByteArray(1, c));
  return text;
}

QString timeText(quint32 seconds) {
  return KivReadWriteSupport::userDateTimeText(FormFuncs::ConvertUnsignedSecondsSince1970ToDate(seconds));
}

QString keyText(const Key& key) {
  return QString::number(key.set) + QLatin1Char('.') + QString::number(key.number) + QLatin1Char('.') +
         QString::number(key.time);
}

std::optional<Key> parseKey(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 3) return std::nullopt;
  bool ok[3] = {};
  const qulonglong set = parts[0].toULongLong(&ok[0]);
  const qulonglong number = parts[1].toULongLong(&ok[1]);
  const qulonglong time = parts[2].toULongLong(&ok[2]);
  if (!ok[0] || !ok[1] || !ok[2] || set > 255 || number > 65535 || time > 0xFFFFFFFFull) return std::nullopt;
  return Key{static_cast<int>(set), static_cast<quint16>(number), static_cast<quint32>(time)};
}

}  // namespace transactionread
