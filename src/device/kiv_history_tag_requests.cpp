// KivHistoryTagRequests: the tags and current history periods of the history points of one
// history memory area, asked for with one opcode 107 request, as the history
// selection and display forms of the mid and single-box series show them.
#include "device/kiv_history_tag_requests.h"

#include "device/cls_kiv_request_support.h"
#include "link/cls_comm.h"
#include "runtime/ansi.h"
#include "runtime/error.h"
#include "runtime/failure.h"

#include <limits>
#include "device/device_opcodes.h"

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

rt::Outcome KivHistoryTagRequests::GetHistoryTagAndLocation(qint16 iRamArea, const std::vector<qint16>& iPointList,
                                                            QStringList& sHistoryTag,
                                                            std::vector<qint16>& iHistoryPeriod) {
  try {
    // An empty list stands for one that was never dimensioned.
    if (iPointList.empty())
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The list of history points is empty."));
    const int n = static_cast<int>(iPointList.size());
    // The request must fit one frame: 8 bytes before the point list.
    if (frame::kPosData + 2 + n > frame::kFrameSize - 2)
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("Too many history points for one request: ") +
                                                    QString::number(n));
    // The caller's lists take one entry a point.
    if (sHistoryTag.size() < n || iHistoryPeriod.size() < iPointList.size())
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The lists for the tags hold fewer places than points."));

    frame::Buffer tx{}, rx{};
    int rxLen = 0;
    tx[frame::kPosOpcode] = opcode::kHistoryTags;
    kivrequest::putByte(tx, frame::kPosData, iRamArea, "History area");
    tx[frame::kPosData + 1] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) kivrequest::putByte(tx, frame::kPosData + 2 + i, iPointList[i], "History point");
    // A refused or lost exchange the link has said on the status line.
    if (const qint16 result = send(tx, n + 2, rx, rxLen); result != 0)
      return rt::Outcome(result, rt::Failure{result == kExchangeErrorReply ? rt::FailureKind::DeviceRefused
                                                                            : rt::FailureKind::NoResponse,
                                             result, QString(), 0, 0});

    // Every record must lie within the reply's data before any is taken.
    const int end = kivrequest::replyDataEnd(rx, rxLen);
    const int recordsAt = kRecordsStart + n;
    if (recordsAt + kRecordBytes * n > end) {
      return rt::Outcome(kExchangeInvalid,
                         rt::Failure{rt::FailureKind::BadReply, kExchangeInvalid,
                                     QStringLiteral("The device's reply holds %1 data bytes, too few for the tags "
                                                    "of %2 history points.")
                                         .arg(end - frame::kPosData)
                                         .arg(n),
                                     0, 0});
    }

    // Every period is checked before any entry is written: a reply is taken whole or not at all.
    QStringList tags;
    std::vector<qint16> periods;
    for (int i = 0; i < n; ++i) {
      const int record = recordsAt + kRecordBytes * i;
      tags << tagText(rx, record);
      // Two bytes, low byte first.
      const auto at = static_cast<std::size_t>(record + kTagBytes);
      const quint16 period = static_cast<quint16>(rx[at] | (rx[at + 1] << 8));
      if (period > std::numeric_limits<qint16>::max()) {
        return rt::Outcome(kExchangeInvalid,
                           rt::Failure{rt::FailureKind::BadReply, rt::kOverflow,
                                       QStringLiteral("The device names a history period of %1 for history point "
                                                      "%2, more than a period can be (32767).")
                                           .arg(period)
                                           .arg(iPointList[static_cast<std::size_t>(i)]),
                                       0, 0});
      }
      periods.push_back(static_cast<qint16>(period));
    }
    for (int i = 0; i < n; ++i) {
      sHistoryTag[i] = tags[i];
      iHistoryPeriod[static_cast<std::size_t>(i)] = periods[static_cast<std::size_t>(i)];
    }
    return 0;
  } catch (const rt::Error& e) {
    return rt::Outcome(-1, rt::Failure{rt::FailureKind::Program, e.number(),
                                       rt::errorReportText(QStringLiteral("GetHistoryTagAndLocation: Error "), e), 0, 0});
  }
}
