// KivHistoryTagRequests: the tags and current history periods of the history points of one
// history memory area, asked for with one opcode 107 request, as the history
// selection and display forms of the mid and single-box series show them.
#include "device/kiv_history_tag_requests.h"

#include "device/cls_kiv_request_support.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <span>
#include "device/device_opcodes.h"
#include "runtime/line_break.h"

namespace {

constexpr int kTagBytes = 10;
constexpr int kRecordBytes = 12;
// The bytes before the records: the area, the count and the point list echoed.
constexpr int kRecordsStart = frame::kPosData + 2;

// A history tag: its bytes of code 32 and above, trimmed of blanks at both ends.
QString tagText(const frame::Buffer& reply, int position) {
  QByteArray printable;
  for (int i = 0; i < kTagBytes; ++i) {
    const std::uint8_t b = reply[static_cast<std::size_t>(position + i)];
    if (b >= 32) printable.append(static_cast<char>(b));
  }
  return rt::fromAnsi(printable).trimmed();
}

}  // namespace

bool KivHistoryTagRequests::GetHistoryTagAndLocation(qint16 iRamArea, const std::vector<qint16>& iPointList,
                                                     QStringList& sHistoryTag, std::vector<qint16>& iHistoryPeriod) {
  try {
    // An empty list stands for one that was never dimensioned.
    if (iPointList.empty())
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The list of history points is empty."));
    const int n = static_cast<int>(iPointList.size());
    // The request must fit one frame: 8 bytes before the point list.
    if (frame::kPosData + 2 + n > frame::kFrameSize - 2)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("Too many history points for one request: ") +
                                                    QString::number(n));

    frame::Buffer tx{}, rx{};
    int rxLen = 0;
    tx[frame::kPosOpcode] = opcode::kHistoryTags;
    kivrequest::putByte(tx, frame::kPosData, iRamArea, "History area");
    tx[frame::kPosData + 1] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) kivrequest::putByte(tx, frame::kPosData + 2 + i, iPointList[i], "History point");
    if (send(tx, n + 2, rx, rxLen) != 0) return false;

    // Every record must lie within the reply's data before any is taken.
    const int end = kivrequest::replyDataEnd(rx, rxLen);
    const int recordsAt = kRecordsStart + n;
    if (recordsAt + kRecordBytes * n > end) {
      throw rt::Error(rt::kSubscriptOutOfRange,
                      QStringLiteral("The reply holds %1 data bytes, too few for %2 history points.")
                          .arg(end - frame::kPosData)
                          .arg(n));
    }

    for (int i = 0; i < n; ++i) {
      const int record = recordsAt + kRecordBytes * i;
      if (i >= sHistoryTag.size()) throw rt::Error(rt::kSubscriptOutOfRange);
      sHistoryTag[i] = tagText(rx, record);
      if (static_cast<std::size_t>(i) >= iHistoryPeriod.size()) throw rt::Error(rt::kSubscriptOutOfRange);
      iHistoryPeriod[static_cast<std::size_t>(i)] =
          rt::cInt(HexConversion::HexToUINT16(std::span<const std::uint8_t>(rx), record + kTagBytes));
    }
    return true;
  } catch (const rt::Error& e) {
    ui::msgBox(QStringLiteral("GetHistoryTagAndLocation: Error ") + QString::number(e.number()) +
                   rt::kCrLf + e.description(),
               ui::Buttons::OK, ui::Icon::None);
    return false;
  }
}
