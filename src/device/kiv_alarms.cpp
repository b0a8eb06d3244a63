// Alarm records of both device families: decoding, display texts, and the
// read of the alarm log from a connected device.
#include "device/kiv_alarms.h"
#include "device/device_logs.h"
#include "dictionary/feature_support.h"
#include "dictionary/device_families.h"

#include "app/clock.h"
#include "device/cls_kiv_request_support.h"
#include "device/log_records_p.h"
#include "device/paged_log.h"
#include "dictionary/config_source.h"
#include "dictionary/data_environments.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "link/frame.h"
#include "link/hex_conversion.h"
#include "runtime/error.h"
#include "link/cls_comm.h"

#include <array>
#include <algorithm>
#include <cmath>

namespace KivReadWriteSupport {

namespace {

using Bytes = std::span<const std::uint8_t>;
using logrecord::singleText;

// A single-precision value of the record; 0 when it is no finite number.
float valueAt(Bytes rec, int position) {
  const double v = FormFuncs::StringToDouble(HexConversion::HexToFLOAT(rec, position));
  return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

}  // namespace

int alarmRecordLength(qint16 kivType) { return devfamily::isFlagship(kivType) ? 23 : 22; }

rt::Result<KivAlarmRecord> GetAlarmData(Bytes buffer, int s) {
  KivAlarmRecord r;
  try {
    const Bytes rec = logrecord::recordOf(buffer, s, 22, "alarm");
    const auto b = [&](int i) { return int(rec[static_cast<std::size_t>(s + i)]); };
    r.AlarmType = static_cast<qint16>(b(0));
    r.AlarmCode = static_cast<qint16>(b(1));
    const QDateTime when = deviceDateTime(b(7), b(6), b(5), b(4), b(3), b(2));
    r.AlarmTimeRaw = when.isValid() ? FormFuncs::ConvertDateToSecondsSince1970(when) : 0;
    if (r.AlarmType / 16 == 7) {
      r.AlarmText = GetText(rec, s + 8, s + 21);
    } else {
      r.AlarmText = GetText(rec, s + 8, s + 17);
      r.AlarmValue = valueAt(rec, s + 18);
    }
    return r;
  } catch (const rt::Error& e) {
    return {KivAlarmRecord{}, logrecord::recordFailure("GetAlarmData Error ", e)};
  }
}

rt::Result<KivAlarmRecord> GetAlarmData_960(Bytes buffer, int s) {
  KivAlarmRecord r;
  try {
    const Bytes rec = logrecord::recordOf(buffer, s, 23, "alarm");
    const auto b = [&](int i) { return int(rec[static_cast<std::size_t>(s + i)]); };
    r.AlarmType = static_cast<qint16>(b(0));
    const quint32 time = quint32(b(1)) | (quint32(b(2)) << 8) | (quint32(b(3)) << 16) | (quint32(b(4)) << 24);
    if (time > 0x7FFFFFFFu) throw rt::Error(rt::kOverflow, QStringLiteral("The alarm time %1 does not fit.").arg(time));
    r.AlarmTimeRaw = static_cast<qint32>(time);
    switch (r.AlarmType & 0x3F) {
      case 1:
        r.AlarmCode = static_cast<qint16>(b(5));
        r.AlarmTLP = GetTlpText(rec, s + 6);
        r.AlarmText = GetText(rec, s + 9, s + 18);
        r.AlarmValue = valueAt(rec, s + 19);
        break;
      case 2:
        r.FstNumber = static_cast<qint16>(b(5));
        r.AlarmText = GetText(rec, s + 6, s + 18);
        r.AlarmValue = valueAt(rec, s + 19);
        break;
      case 3:
        r.AlarmText = GetText(rec, s + 5, s + 22);
        break;
      case 4:
        r.AlarmText = GetText(rec, s + 5, s + 18);
        r.AlarmValue = valueAt(rec, s + 19);
        break;
      default:
        break;
    }
    return r;
  } catch (const rt::Error& e) {
    return {KivAlarmRecord{}, logrecord::recordFailure("GetAlarmData_960 Error ", e)};
  }
}

void GetAlarmText(KivAlarmRecord& r) {
  r.GridText = {};
  const int category = r.AlarmType / 16;
  const int state = r.AlarmType % 16;
  const int kind = r.AlarmCode % 16;
  r.GridText[0] = r.AlarmText;
  if (category != 15) {
    static const char* const states[] = {"Alarm Clear", "Alarm Set", "Alarm Clear", "Alarm Set", "RBX Alm Clear",
                                         "RBX Alm Set"};
    if (state >= 0 && state <= 5) r.GridText[1] = QLatin1String(states[state]);
  }
  if (category != 7) r.GridText[2] = FormFuncs::FormatSingle(singleText(r.AlarmValue));
  // The description of each kind (0 to 7) of a category's alarm; none for a gap.
  using KindTexts = std::array<const char*, 8>;
  static constexpr KindTexts kMeasured = {"Low Alarm",  "Lo Lo Alarm",   "High Alarm",    "Hi Hi Alarm",
                                          "Rate Alarm", "Status Change", "Point Failure", "Manual Mode"};
  static constexpr KindTexts kFlow = {
      "Low Alarm", nullptr, "High Alarm", nullptr, "Rdnt Total Count Alarm", "Rdnt Flow Alarm", "No Flow Alarm",
      "Manual Mode"};
  static constexpr KindTexts kSensor = {
      nullptr, nullptr, nullptr, nullptr, "Input Freeze Mode", "485 Fail Alarm", "Sensor Comm Fail Alarm",
      "Off Scan Mode"};
  const KindTexts* texts = nullptr;
  const char* prefix = "";
  switch (category) {
    case 1: prefix = "DP "; texts = &kMeasured; break;
    case 2: prefix = "AP "; texts = &kMeasured; break;
    case 3: prefix = "PT "; texts = &kMeasured; break;
    case 5: texts = &kMeasured; break;
    case 6: texts = &kFlow; break;
    case 9: texts = &kSensor; break;
    default: break;
  }
  QString description;
  if (texts && kind >= 0 && kind <= 7 && (*texts)[static_cast<std::size_t>(kind)])
    description = QLatin1String(prefix) + QLatin1String((*texts)[static_cast<std::size_t>(kind)]);
  r.GridText[3] = description;
}

rt::Outcome GetAlarmText_960(ViewAccess& view, KivAlarmRecord& r) {
  r.GridText = {};
  rt::Outcome named;
  const QString state = QLatin1String((r.AlarmType & 0x80) ? "RBX Alm " : "Alarm ") +
                        QLatin1String((r.AlarmType & 0x40) ? "Set" : "Clear");
  switch (r.AlarmType & 0x3F) {
    case 1: {
      QString name = r.AlarmText.trimmed();
      try {
        if (r.AlarmTLP != QLatin1String("0,0,0") && !r.AlarmTLP.isEmpty()) {
          const TLPRecord tlp = FormFuncs::ParseTLP(&view, r.AlarmTLP, false);
          const PointParameterNameRecord names = DbSupport::PointTypeParameterName(view, tlp.PointType, tlp.Parameter);
          name = (name.isEmpty() ? names.PointTypeDescription : name) + QStringLiteral(", ") + names.ParameterName;
        }
      } catch (const rt::Error& e) {
        named = {-1, logrecord::recordFailure("GetAlarmText_960 Error ", e)};
      }
      r.GridText = {name, state, singleText(r.AlarmValue), DataEnv1().AlarmDescription960(r.AlarmCode)};
      break;
    }
    case 2:
      r.GridText = {QStringLiteral("FST #%1 %2").arg(r.FstNumber).arg(r.AlarmText), state, singleText(r.AlarmValue), {}};
      break;
    case 3: r.GridText = {r.AlarmText, state, {}, {}}; break;
    case 4: r.GridText = {r.AlarmText, state, singleText(r.AlarmValue), {}}; break;
    default: break;
  }
  return named;
}

rt::Outcome UpdateAlarmGrid(LogGrid& grid, int row, const KivAlarmRecord& record) {
  try {
    grid.setTextMatrix(row, 0, QString::number(row));
    grid.setTextMatrix(row, 1, QString::number(record.AlarmTimeRaw));
    grid.setTextMatrix(row, 2, gridTimeText(record.AlarmTimeRaw));
    for (int i = 0; i < 4; ++i) grid.setTextMatrix(row, 3 + i, record.GridText[static_cast<std::size_t>(i)]);
    grid.refresh();
    return 0;
  } catch (const rt::Error& e) {
    return {-1, rt::Failure{rt::FailureKind::Program, e.number(),
                            rt::errorReportText(QStringLiteral("UpdateAlarmGrid Error "), e)}};
  }
}

rt::Result<int> GetKivAlarms(ViewAccess& view, std::vector<KivAlarmRecord>& alarms, LogReadWindow* form,
                             qint32 lastAlarmTime) {
  const QString kFailed = QStringLiteral("Read Alarms from device FAILED.");
  try {
    ConfigSource* config = view.Config();
    if (!config) throw rt::Error(91, QStringLiteral("The view has no device."));
    const qint16 kivType = view.KivType();
    const bool flagship = devfamily::isFlagship(kivType);
    const int capacity = static_cast<int>(alarms.size());
    if (capacity > kMostLogRecords) throw rt::Error(rt::kOverflow, QStringLiteral("The alarm array is larger than a log."));
    // A record that could not be decoded ends the read, one whose name could not be found is kept.
    FirstFault fault;

    DeviceLogs& logs = supported(config->as<DeviceLogs>());
    frame::Buffer rx{};
    int rxLen = 0;
    int count = 0;
    int newest = -1;
    const qint16 first = logs.ReadAlarms(0, 0, rx, rxLen);
    if (first == 0) {
      const int end = kivrequest::replyDataEnd(rx, rxLen);
      newest = frame::kPosData + 5 <= end ? rx[9] | (rx[10] << 8) : -1;
    }
    // No reply, or one too short to hold the current index.
    if (newest < 0) {
      if (!finishLogGrid(form, 0)) return std::nullopt;
      return logrecord::logReadFailure(kFailed,
                                       first == kExchangeErrorReply ? rt::FailureKind::DeviceRefused
                                       : first == 0                 ? rt::FailureKind::BadReply
                                                                    : rt::FailureKind::NoResponse,
                                       first, nullptr);
    }
    PagedLog log;
    log.capacity = capacity;
    log.recordLength = alarmRecordLength(kivType);
    log.read = [&logs](qint16 n, qint16 start, frame::Buffer& reply, int& length) {
      return logs.ReadAlarms(n, start, reply, length);
    };
    bool undecoded = false;
    log.take = [&](std::span<const std::uint8_t> reply, int offset) {
      const rt::Result<KivAlarmRecord> decoded = flagship ? GetAlarmData_960(reply, offset) : GetAlarmData(reply, offset);
      if (decoded.failure()) undecoded = true;
      fault.note(decoded.failure());
      KivAlarmRecord record = *decoded;
      if (record.AlarmTimeRaw <= lastAlarmTime || record.AlarmType == 0) return false;
      if (flagship) fault.note(GetAlarmText_960(view, record).failure());
      else GetAlarmText(record);
      alarms[static_cast<std::size_t>(count)] = record;
      ++count;
      if (form) fault.note(UpdateAlarmGrid(form->MSHFlexGrid(), count, record).failure());
      return true;
    };
    // The read runs first: it fills the count, the flag and the fault.
    const PagedLogResult result = readPagedLog(log, newest, form);
    return finishPagedLog(result, form, count, undecoded, fault.first(), kFailed);
  } catch (const rt::Error& e) {
    return rt::Failure{rt::FailureKind::Program, e.number(), rt::errorReportText(QStringLiteral("GetKivAlarms Error "), e)};
  }
}

}  // namespace KivReadWriteSupport
