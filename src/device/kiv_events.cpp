// Event records of both device families: decoding, display texts, and the
// read of an event log from a connected device.
#include "device/kiv_events.h"
#include "device/device_logs.h"
#include "dictionary/feature_support.h"
#include "dictionary/device_families.h"

#include "app/clock.h"
#include "device/cls_kiv_request_support.h"
#include "device/log_records_p.h"
#include "device/paged_log.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/data_environments.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/options.h"
#include "dictionary/parameter_values.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "link/frame.h"
#include "link/hex_conversion.h"
#include "runtime/ansi.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "link/cls_comm.h"

#include <optional>

#include <algorithm>

namespace KivReadWriteSupport {

namespace {

using Bytes = std::span<const std::uint8_t>;
using logrecord::singleText;

bool hasSmallAuditLog(qint16 kivType) {
  return devfamily::isMarlix237(kivType) || devfamily::isMeasurementCanadaRange(kivType);
}

qint32 u32(Bytes b, int i) {
  const quint32 v = quint32(b[i]) | (quint32(b[i + 1]) << 8) | (quint32(b[i + 2]) << 16) | (quint32(b[i + 3]) << 24);
  if (v > 0x7FFFFFFFu) throw rt::Error(rt::kOverflow, QStringLiteral("The time %1 does not fit.").arg(v));
  return static_cast<qint32>(v);
}

bool isParameterChangeKind(int kind) {
  if (kind <= 48) return true;
  if ((kind >= 52 && kind <= 55) || kind == 57 || (kind >= 60 && kind <= 77)) return true;
  switch (kind) {
    case 80: case 85: case 86: case 88: case 89: case 93: case 94: case 98: case 117: case 118: case 149:
      return true;
    default:
      break;
  }
  return (kind >= 120 && kind <= 122) || (kind >= 172 && kind <= 189);
}

// Abbreviation, location and parameter name of an event's TLP.
struct TlpNames {
  TLPRecord tlp;
  QString abbrev;
  QString name;
  bool none = true;  // "0,0,0"
};

TlpNames namesOf(ViewAccess& view, const QString& tlpText) {
  TlpNames out;
  if (tlpText == QLatin1String("0,0,0") || tlpText.isEmpty()) return out;
  out.none = false;
  out.tlp = FormFuncs::ParseTLP(&view, tlpText, false);
  const PointParameterNameRecord names = DbSupport::PointTypeParameterName(view, out.tlp.PointType, out.tlp.Parameter);
  out.abbrev = names.PointTypeAbbrev;
  out.name = names.ParameterName;
  return out;
}

}  // namespace

int eventRecordLength(qint16 kivType, bool measurementCanada) {
  if (devfamily::isFlagship(kivType)) return devfamily::isKiv960L(kivType) ? 92 : 22;
  return measurementCanada && hasSmallAuditLog(kivType) ? 24 : 22;
}

// --- older families ---------------------------------------------------------------------

namespace {

// One older-family event record from `s` in `rec`, with its view and the
// fields every kind reads.
struct OlderEvent {
  ViewAccess& view;
  Bytes rec;
  int s;
  qint16 kivType;
  int kind;
  int parameter;
  int b(int i) const { return int(rec[static_cast<std::size_t>(s + i)]); }
};

// The value step of parameter changes and calibrations: the operator, and the
// old and new values as the parameter's data type reads them.
void readChangeValues(const OlderEvent& e, qint16 pointType, const QString& dataType, qint16 length,
                      KivEventRecord& r) {
  r.EventOperator = GetText(e.rec, e.s + 9, e.s + 11);
  if (dataType.contains(QLatin1String("AC"))) {
    r.NewValueRaw = rt::fromAnsi(QByteArray(reinterpret_cast<const char*>(e.rec.data() + e.s + 12), 10));
    return;
  }
  if (dataType == QLatin1String("?") || length <= 0) return;  // a parameter the dictionary lacks
  qint16 len = length;
  r.OldValueRaw = FormFuncs::GetParameterValue(&e.view, dataType, len, e.s + 12, e.rec, false);
  len = length;
  r.NewValueRaw = FormFuncs::GetParameterValue(&e.view, dataType, len, e.s + 16, e.rec, false);
  if (devfamily::isMarlix237(e.kivType) && pointType == 14 && e.parameter == 1) {
    if (FormFuncs::StringToDouble(r.OldValueRaw) == 0) r.OldValueRaw = QStringLiteral("115200");
    if (FormFuncs::StringToDouble(r.NewValueRaw) == 0) r.NewValueRaw = QStringLiteral("115200");
  }
}

// Operator entries and clock changes (kinds 49, 50, 200, 248): the text, or the new time.
void readOperatorEntry(const OlderEvent& e, int logical, const QDateTime& when, KivEventRecord& r) {
  r.EventTLP = QStringLiteral("%1,%2,%3").arg(e.kind).arg(logical).arg(e.parameter);
  r.EventOperator = GetText(e.rec, e.s + 9, e.s + 11);
  r.EventText = GetText(e.rec, e.s + 12, e.s + 21);
  if (e.kind == 200) {
    const QDateTime newTime = deviceDateTime(e.b(17), e.b(16), e.b(15), e.b(14), e.b(13), e.b(12));
    r.EventText = rt::formatDateTime(newTime.isValid() ? newTime : when, QStringLiteral("mm/dd/yyyy hh:nn:ss"));
  }
}

// A calibration (kind 79): the point type from byte 20, the input calibrated, the values.
void readCalibration(const OlderEvent& e, int logical, KivEventRecord& r) {
  const int pointType = e.b(20);
  r.EventTLP = QStringLiteral("%1,%2,%3").arg(pointType).arg(logical).arg(e.parameter);
  if (pointType == 40) {
    switch (e.b(21)) {
      case 1: r.EventText = QStringLiteral("DP"); break;
      case 2: r.EventText = QStringLiteral("SP"); break;
      case 3: r.EventText = QStringLiteral("TMP"); break;
      case 4: r.EventText = QStringLiteral("Low DP"); break;
      default: break;
    }
  }
  readChangeValues(e, static_cast<qint16>(pointType), QStringLiteral("FL"), 4, r);
}

// The device's own events (FST messages, power, initialisation, flash, logins, audit).
void readSystemEvent(const OlderEvent& e, KivEventRecord& r) {
  switch (e.kind) {
    case 240:
      r.FstNumber = static_cast<qint16>(e.parameter);
      r.EventText = GetText(e.rec, e.s + 8, e.s + 17);
      r.EventValue = static_cast<float>(FormFuncs::StringToDouble(HexConversion::HexToFLOAT(e.rec, e.s + 18)));
      break;
    case 145: {
      r.EventText = QStringLiteral("All Power Removed");
      const QDateTime lost = deviceDateTime(e.b(13), e.b(12), e.b(11), e.b(10), e.b(9), e.b(8));
      r.AuxTimeRaw = lost.isValid() ? FormFuncs::ConvertDateToSecondsSince1970(lost) : 0;
      break;
    }
    case 144: r.EventText = QStringLiteral("Initialization Sequence"); break;
    case 146: r.EventText = QStringLiteral("Device Initialized From Defaults"); break;
    case 147: r.EventText = QStringLiteral("ROM CRC Mismatch"); break;
    case 148: r.EventText = QStringLiteral("Database Initialized"); break;
    case 150: {
      r.EventText = QStringLiteral("Program Flash Memory");
      r.EventOperator = GetText(e.rec, e.s + 9, e.s + 11);
      const quint32 segment =
          quint32(e.b(12)) | (quint32(e.b(13)) << 8) | (quint32(e.b(14)) << 16) | (quint32(e.b(15)) << 24);
      r.EventValue = static_cast<float>(segment);
      break;
    }
    case 157:
      r.EventText = QStringLiteral("Three Failed Login Attempts");
      r.EventOperator = GetText(e.rec, e.s + 8, e.s + 10);
      break;
    case 151: r.EventText = QStringLiteral("Audit Log Download"); break;
    default: r.EventText = QStringLiteral("?"); break;
  }
}

}  // namespace

rt::Result<KivEventRecord> GetEventData(ViewAccess& view, Bytes buffer, int recordStart, bool measurementCanada) {
  KivEventRecord r;
  r.EventType = -1;
  try {
    const qint16 kivType = view.KivType();
    const Bytes rec = logrecord::recordOf(buffer, recordStart, eventRecordLength(kivType, measurementCanada), "event");
    const int s = recordStart;
    const auto b = [&](int i) { return int(rec[static_cast<std::size_t>(s + i)]); };

    const QDateTime when = deviceDateTime(b(7), b(6), b(5), b(4), b(3), b(2));
    if (!when.isValid()) return r;
    const OlderEvent e{view, rec, s, kivType, b(0), b(1)};
    int logical = b(8);

    if (measurementCanada) {
      if (devfamily::isMarlix237(kivType)) r.EventIndex = static_cast<qint16>(b(22) | (b(23) << 8));
      else if (devfamily::isMeasurementCanadaRange(kivType))
        r.EventIndex = static_cast<qint16>(e.kind == 151 ? b(22) : (b(21) << 8) | b(22));
    }
    r.EventType = static_cast<qint16>(e.kind);
    r.EventTimeRaw = FormFuncs::DateToSecondsSince1970OrThrow(when);

    if (e.kind == 49 || e.kind == 50 || e.kind == 200 || e.kind == 248) {
      readOperatorEntry(e, logical, when, r);
    } else if (isParameterChangeKind(e.kind)) {
      if (devfamily::isMarlix452(kivType) && e.kind == 19 && logical > 30) logical -= 34;
      r.EventTLP = QStringLiteral("%1,%2,%3").arg(e.kind).arg(logical).arg(e.parameter);
      QString dataType;
      qint16 length = 0;
      DbSupport::GetParameterDataDef(view.ConfigData(), static_cast<qint16>(e.kind), static_cast<qint16>(e.parameter),
                                     dataType, length);
      readChangeValues(e, static_cast<qint16>(e.kind), dataType, length, r);
    } else if (e.kind == 79) {
      readCalibration(e, logical, r);
    } else {
      readSystemEvent(e, r);
    }
    return r;
  } catch (const rt::Error& e) {
    return {KivEventRecord{}, logrecord::recordFailure("GetEventData Error ", e)};
  }
}

namespace {

// Type text, values and description of an older-family parameter change or calibration.
void parameterChangeTexts(ViewAccess& view, KivEventRecord& r, bool calibration) {
  const TlpNames names = namesOf(view, r.EventTLP);
  QString location;
  if (!names.none) {
    const qint16 pointType = names.tlp.PointType;
    if (FormFuncs::IsIoPointType(pointType, view.KivType())) {
      ConfigSource* config = view.Config();
      if (!config) throw rt::Error(91, QStringLiteral("The view has no Config object."));
      const qint16 logical = config->LogicalPointNumber(pointType, names.tlp.Logical);
      location = config->PhysicalLocation(view.KivType(), pointType, logical);
    } else {
      location = QString::number(names.tlp.Logical + 1);
    }
  }
  const qint16 pointType = names.tlp.PointType;
  const qint16 parameter = names.tlp.Parameter;
  const QString oldValue = names.none ? r.OldValueRaw : DecodeParameterValue(view, pointType, parameter, r.OldValueRaw);
  const QString newValue = names.none ? r.NewValueRaw : DecodeParameterValue(view, pointType, parameter, r.NewValueRaw);
  if (!calibration) {
    r.GridText = {names.abbrev + QLatin1Char(' ') + location, r.EventOperator, oldValue, newValue, names.name};
    return;
  }
  location += QStringLiteral("  ") + r.EventText;
  const QString type = names.abbrev + QLatin1Char(' ') + location;
  QString step;
  switch (parameter) {
    case 0: step = QStringLiteral("Set Zero"); break;
    case 1: step = QStringLiteral("Set Span"); break;
    case 2: step = QStringLiteral("Set Mid1"); break;
    case 3: step = QStringLiteral("Set Mid2"); break;
    case 4: step = QStringLiteral("Set Mid3"); break;
    case 5: step = QStringLiteral("Calibration Verified"); break;
    case 10: step = QStringLiteral("Set Zero Shift"); break;
    case 29:
      r.GridText = {pointType != 0 ? type : QString(), r.EventOperator, QString(), QString(),
                    QStringLiteral("Calibration Cancelled. Previous values restored.")};
      return;
    default:
      r.GridText = {QStringLiteral("Calibration ??"), {}, {}, {}, {}};
      return;
  }
  r.GridText = {type, r.EventOperator, oldValue, newValue, step};
}

}  // namespace

rt::Outcome GetEventText(ViewAccess& view, KivEventRecord& r) {
  try {
    r.GridText = {};
    const int kind = r.EventType;
    switch (kind) {
      case 49: r.GridText = {QStringLiteral("Cfg From Device to Disk"), r.EventOperator, {}, {}, r.EventText}; return 0;
      case 50: r.GridText = {QStringLiteral("Cfg From Disk to Device"), r.EventOperator, {}, {}, r.EventText}; return 0;
      case 200: r.GridText = {QStringLiteral("Clock Change"), r.EventOperator, {}, {}, r.EventText}; return 0;
      case 248: r.GridText = {QString(), r.EventOperator, {}, {}, r.EventText}; return 0;
      case 79: parameterChangeTexts(view, r, true); return 0;
      case 144: case 146: case 147: case 148: r.GridText[0] = r.EventText; return 0;
      case 145: r.GridText = {r.EventText, {}, {}, {}, gridTimeText(r.AuxTimeRaw)}; return 0;
      case 150:
        r.GridText = {r.EventText, r.EventOperator, {}, {},
                      QStringLiteral("Segment ") +
                          QString::number(static_cast<quint32>(r.EventValue), 16).toUpper()};
        return 0;
      case 151: r.GridText[4] = r.EventText; return 0;
      case 157: r.GridText = {r.EventText, r.EventOperator, {}, {}, {}}; return 0;
      case 240:
        r.GridText = {QStringLiteral("FST #%1").arg(r.FstNumber), {}, {}, singleText(r.EventValue), r.EventText};
        return 0;
      default:
        break;
    }
    if (kind >= 0 && isParameterChangeKind(kind)) parameterChangeTexts(view, r, false);
    else r.GridText[0] = QStringLiteral("?");
    return 0;
  } catch (const rt::Error& e) {
    return {-1, logrecord::recordFailure("GetEventText Error ", e)};
  }
}

// --- flagship family ----------------------------------------------------------------------

rt::Result<QString> GetValue(ViewAccess& view, Bytes buffer, int p, qint16 code) {
  try {
    int size = 0;
    switch (code) {
      case 0: case 1: case 4: size = 1; break;
      case 2: case 5: size = 2; break;
      case 3: case 6: case 7: case 17: size = 4; break;
      case 8: case 9: size = 3; break;
      case 10: size = 7; break;
      case 11: case 12: case 13: case 14: case 15: size = devfamily::isKiv960L(view.KivType()) ? 40 : 10; break;
      case 16: size = 8; break;
      default: return QString();
    }
    if (p < 0 || p + size > static_cast<int>(buffer.size())) {
      throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The value lies outside the record."));
    }
    switch (code) {
      case 0: case 4: return HexConversion::HexToUINT8(buffer, p);
      case 1: return HexConversion::HexToINT8(buffer, p);
      case 2: return HexConversion::HexToINT16(buffer, p);
      case 3: return HexConversion::HexToINT32(buffer, p);
      case 5: return HexConversion::HexToUINT16(buffer, p);
      case 6: return HexConversion::HexToUINT32(buffer, p);
      case 7: return FormFuncs::FormatSingle(HexConversion::HexToFLOAT(buffer, p));
      case 8: {
        const QString tlp = GetTlpText(buffer, p);
        if (gDisplayTLP() != 1) return tlp;
        return FormFuncs::TLPtoString(&view, FormFuncs::ParseTLP(&view, tlp, false), false);
      }
      case 9: return GetText(buffer, p, p + 2);
      case 10: return GetText(buffer, p, p + 6);
      case 16: return FormFuncs::FormatDouble(HexConversion::HexToDOUBLE(buffer, p));
      case 17: {
        const qint64 seconds = qint64(buffer[p]) | (qint64(buffer[p + 1]) << 8) | (qint64(buffer[p + 2]) << 16) |
                               (qint64(buffer[p + 3]) << 24);
        return rt::formatDateTime(rt::dateFromSecondsSince1970(seconds), QStringLiteral("mm/dd/yyyy hh:nn:ss"));
      }
      default: return GetText(buffer, p, p + size - 1);  // 11 to 15
    }
  } catch (const rt::Error& e) {
    return {QString(), logrecord::recordFailure("GetValue Error ", e)};
  }
}

rt::Result<KivEventRecord> GetEventData_960(ViewAccess& view, Bytes buffer, int recordStart) {
  KivEventRecord r;
  // A value that could not be read is left empty, the record read on; its failure goes with the record.
  std::optional<rt::Failure> fault;
  const auto value = [&](rt::Result<QString> v) {
    if (v.failure() && !fault) fault = *v.failure();
    return v.has_value() ? *v : QString();
  };
  try {
    const qint16 kivType = view.KivType();
    const Bytes rec = logrecord::recordOf(buffer, recordStart, eventRecordLength(kivType, false), "event");
    const int s = recordStart;
    const auto b = [&](int i) { return int(rec[static_cast<std::size_t>(s + i)]); };
    r.EventType = static_cast<qint16>(b(0));
    r.EventTimeRaw = u32(rec, s + 1);
    switch (r.EventType) {
      case 1: {
        r.EventOperator = GetText(rec, s + 5, s + 7);
        r.EventTLP = GetTlpText(rec, s + 8);
        const qint16 code = static_cast<qint16>(b(11));
        r.ValueDataType = code;
        r.NewValueRaw = value(GetValue(view, rec, s + 12, code));
        if (devfamily::isKiv960L(kivType)) r.OldValueRaw = value(GetValue(view, rec, s + 52, code));
        else if (code < 10 || code == 17) r.OldValueRaw = value(GetValue(view, rec, s + 16, code));
        break;
      }
      case 2:
        r.EventCode = static_cast<qint16>(b(5));
        r.EventText = GetText(rec, s + 6, s + 21);
        break;
      case 3:
        r.FstNumber = static_cast<qint16>(b(5));
        r.EventValue = static_cast<float>(FormFuncs::StringToDouble(value(GetValue(view, rec, s + 6, 7))));
        r.EventText = GetText(rec, s + 10, s + 19);
        break;
      case 4:
        r.EventOperator = GetText(rec, s + 5, s + 7);
        r.EventCode = static_cast<qint16>(b(8));
        r.EventText = GetText(rec, s + 9, s + 21);
        break;
      case 5:
      case 6:
        r.AuxTimeRaw = u32(rec, s + 5);
        break;
      case 7:
        r.EventOperator = GetText(rec, s + 5, s + 7);
        r.EventTLP = GetTlpText(rec, s + 8);
        r.ValueDataType = 7;
        r.NewValueRaw = value(GetValue(view, rec, s + 11, 7));
        r.OldValueRaw = value(GetValue(view, rec, s + 15, 7));
        break;
      default:
        break;
    }
    return {r, fault};
  } catch (const rt::Error& e) {
    return {KivEventRecord{}, logrecord::recordFailure("GetEventData_960 Error ", e)};
  }
}

rt::Outcome GetEventText_960(ViewAccess& view, KivEventRecord& r) {
  try {
    r.GridText = {};
    const auto typeText = [&](TlpNames& names) {
      QString location = QStringLiteral("0");
      if (!names.none) {
        const qint16 pointType = names.tlp.PointType;
        const int logical = names.tlp.Logical;
        if (FormFuncs::IsIoPointType(pointType, view.KivType())) {
          const int perModule = FormFuncs::GetPointsPerModule(view.ConfigData());
          location = QStringLiteral("%1-%2").arg(logical / perModule).arg(logical % perModule + 1);
        } else {
          location = QString::number(logical + 1);
        }
      }
      return names.abbrev + QLatin1Char(' ') + location;
    };
    switch (r.EventType) {
      case 1: {
        TlpNames names = namesOf(view, r.EventTLP);
        const QString oldValue = DecodeParameterValue(view, names.tlp.PointType, names.tlp.Parameter, r.OldValueRaw);
        const QString newValue = DecodeParameterValue(view, names.tlp.PointType, names.tlp.Parameter, r.NewValueRaw);
        r.GridText = {typeText(names), r.EventOperator, oldValue, newValue, names.name};
        break;
      }
      case 2: r.GridText = {DataEnv1().EventDescription960(r.EventCode), {}, {}, {}, r.EventText}; break;
      case 3: r.GridText = {QStringLiteral("FST #%1").arg(r.FstNumber), {}, {}, singleText(r.EventValue), r.EventText}; break;
      case 4: r.GridText = {r.EventText, r.EventOperator, {}, {}, DataEnv1().EventDescription960(r.EventCode)}; break;
      case 5: r.GridText = {QStringLiteral("Power Lost"), {}, {}, {}, gridTimeText(r.AuxTimeRaw)}; break;
      case 6: r.GridText = {QStringLiteral("Clock Set"), {}, {}, {}, gridTimeText(r.AuxTimeRaw)}; break;
      case 7: {
        TlpNames names = namesOf(view, r.EventTLP);
        r.GridText = {typeText(names), r.EventOperator, r.OldValueRaw, r.NewValueRaw, QStringLiteral("Calibration Verify")};
        break;
      }
      default: break;
    }
    return 0;
  } catch (const rt::Error& e) {
    return {-1, logrecord::recordFailure("GetEventText_960 Error ", e)};
  }
}

// --- the log read -----------------------------------------------------------------------------

rt::Outcome UpdateEventGrid(LogGrid& grid, int row, const KivEventRecord& record, bool measurementCanada) {
  try {
    grid.setTextMatrix(row, 0, QString::number(row));
    grid.setTextMatrix(row, 1, QString::number(record.EventTimeRaw));
    grid.setTextMatrix(row, 2, gridTimeText(record.EventTimeRaw));
    for (int i = 0; i < 5; ++i) grid.setTextMatrix(row, 3 + i, record.GridText[static_cast<std::size_t>(i)]);
    if (measurementCanada) grid.setTextMatrix(row, 0, QString::number(record.EventIndex));
    return 0;
  } catch (const rt::Error& e) {
    return {-1, rt::Failure{rt::FailureKind::Program, e.number(),
                            rt::errorReportText(QStringLiteral("UpdateEventGrid Error "), e)}};
  }
}

rt::Result<int> GetKivEvents(ViewAccess& view, std::vector<KivEventRecord>& events, LogReadWindow* form,
                             bool weightsAndMeasures, bool measurementCanada, qint32 lastTime) {
  const QString kFailed = measurementCanada ? QStringLiteral("Read Audits from device FAILED.")
                                            : QStringLiteral("Read Events from device FAILED.");
  try {
    ConfigSource* config = view.Config();
    if (!config) throw rt::Error(91, QStringLiteral("The view has no device."));
    const qint16 kivType = view.KivType();
    const bool flagship = devfamily::isFlagship(kivType);
    const bool smallAudit = measurementCanada && hasSmallAuditLog(kivType);
    const int capacity = static_cast<int>(events.size());
    if (capacity > kMostLogRecords) throw rt::Error(rt::kOverflow, QStringLiteral("The event array is larger than a log."));
    // A record that could not be decoded ends the read, one whose texts could not be made is kept.
    FirstFault fault;

    DeviceLogs& logs = supported(config->as<DeviceLogs>());
    frame::Buffer rx{};
    int rxLen = 0;
    // A failure before the first page leaves the grid one empty row, as an empty log does.
    const qint16 first = logs.ReadEvents(0, 0, rx, rxLen, weightsAndMeasures, measurementCanada);
    if (first != 0) {
      if (!finishLogGrid(form, 0)) return std::nullopt;
      return logrecord::logReadFailure(
          kFailed, first == kExchangeErrorReply ? rt::FailureKind::DeviceRefused : rt::FailureKind::NoResponse, first,
          nullptr);
    }
    const int pointerAt = measurementCanada ? 8 : 9;
    const int pointerEnd = kivrequest::replyDataEnd(rx, rxLen);
    // The pointer is only handed back to the device in the requests that
    // follow; it must be there, and the device judges its own indexes.
    const int pointer = pointerAt + 2 <= pointerEnd ? rx[pointerAt] | (rx[pointerAt + 1] << 8) : -1;
    // A reply too short to hold the pointer.
    if (pointer < 0) {
      if (!finishLogGrid(form, 0)) return std::nullopt;
      return logrecord::logReadFailure(kFailed, rt::FailureKind::BadReply, 0, nullptr);
    }

    int count = 0;
    PagedLog log;
    log.capacity = capacity;
    log.pageSize = flagship ? (devfamily::isKiv960L(kivType) ? 2 : 10) : (measurementCanada ? 9 : 10);
    log.firstRecord = smallAudit ? 9 : 11;
    log.recordLength = eventRecordLength(kivType, measurementCanada && !flagship);
    log.read = [&](qint16 n, qint16 start, frame::Buffer& reply, int& length) {
      return logs.ReadEvents(n, start, reply, length, weightsAndMeasures, measurementCanada);
    };
    bool undecoded = false;
    log.take = [&](Bytes reply, int offset) {
      const rt::Result<KivEventRecord> decoded =
          flagship ? GetEventData_960(view, reply, offset) : GetEventData(view, reply, offset, measurementCanada);
      fault.note(decoded.failure());
      KivEventRecord record = *decoded;
      // A record that could not be decoded comes back empty (type 0, time 0).
      if (decoded.failure() && record.EventType == 0 && record.EventTimeRaw == 0) undecoded = true;
      if (record.EventTimeRaw <= lastTime || record.EventType < 0) return false;
      fault.note((flagship ? GetEventText_960(view, record) : GetEventText(view, record)).failure());
      events[static_cast<std::size_t>(count)] = record;
      ++count;
      if (form) fault.note(UpdateEventGrid(form->MSHFlexGrid(), count, record, measurementCanada).failure());
      return true;
    };
    // The read runs first: it fills the count, the flag and the fault.
    const PagedLogResult result = readPagedLog(log, pointer, form);
    return finishPagedLog(result, form, count, undecoded, fault.first(), kFailed);
  } catch (const rt::Error& e) {
    return rt::Failure{rt::FailureKind::Program, e.number(), rt::errorReportText(QStringLiteral("GetKivEvents Error "), e)};
  }
}

}  // namespace KivReadWriteSupport
