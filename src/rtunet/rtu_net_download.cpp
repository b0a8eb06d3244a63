// The download of a device's exports and imports: the queue of writes with
// its byte bound, the data IDs and the marks of what each send carried.
#include "rtunet/rtu_net_download.h"

#include <cmath>
#include <optional>
#include <vector>

#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_def_cache.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"

#include "dictionary/device_types.h"

namespace rtunet {

namespace {

using rt::kCrLf;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

QString deviceText(qint16 device) { return QString::number(device); }

// Ends a procedure that cannot go on; the message has been shown.
struct Stop {};

// A value of the parameter's own type.
ParameterValue numberValue(ValueType type, double v) {
  switch (type.code) {
    case kDataTypeFL: return ParameterValue(type, static_cast<float>(v));
    case kDataTypeDOUBLE: return ParameterValue(type, v);
    default: break;
  }
  if (type.isText()) return ParameterValue(type, QString::number(v, 'g', 15));
  if (type.isTlp()) throw rt::Error(rt::kTypeMismatch, QStringLiteral("A number cannot be written to a TLP parameter."));
  return ParameterValue(type, static_cast<qint64>(std::llround(v)));
}

ParameterValue textValue(ValueType type, const QString& text) {
  if (type.isText()) return ParameterValue(type, text);
  return ParameterValue::text(text, type);
}

ParameterValue tlpValue(ValueType type, const TLPRecord& tlp) {
  if (type.isTlp()) return ParameterValue(type, tlp);
  return ParameterValue::text(QStringLiteral("%1,%2,%3").arg(tlp.PointType).arg(tlp.Logical).arg(tlp.Parameter), type);
}

// One procedure's work on the batch.
class Download {
 public:
  Download(DownloadContext& context, DownloadBatch& batch, const QString& procedure)
      : c_(context), b_(batch), procedure_(procedure) {}

  bool start() {
    view_ = c_.remoteView ? c_.remoteView(b_.iDevice) : nullptr;
    if (!view_) return false;
    access_ = c_.accessTo ? c_.accessTo(b_.iDevice) : ::RtuNetAccessRecord{};
    return true;
  }
  ViewAccess* view() const { return view_; }

  // Queues one write; a send of the rows queued before it goes first when
  // the write would take the request past its bound.
  template <class Make>
  void queue(qint16 pointType, qint16 point, qint16 parameter, Make make) {
    ConfigDataStore* data = view_->ConfigData();
    ParameterRequestDef def;
    if (data) def = data->parameterDefs().find(*data, pointType, parameter);
    if (!def.found) {
      warn(QStringLiteral("GetParameterDataDef PtType %1, Parameter %2 FAILED.").arg(pointType).arg(parameter) + kCrLf +
           QStringLiteral("Download configuration to device ") + deviceText(b_.iDevice) + QStringLiteral(" FAILED."));
      throw Stop{};
    }
    // A value no request can carry ends the download rather than sending a request without it.
    if (1 + def.length + 3 > kDownloadBound) {
      warn(QStringLiteral("Point Type %1, Parameter %2 is %3 bytes long: no request can carry it.")
               .arg(pointType)
               .arg(parameter)
               .arg(def.length) +
           kCrLf + QStringLiteral("Download configuration to device ") + deviceText(b_.iDevice) +
           QStringLiteral(" FAILED."));
      throw Stop{};
    }
    if (b_.iMsgIndex + def.length + 3 > kDownloadBound && b_.iNumRows > 0) sendQueued();
    b_.iMsgIndex = static_cast<qint16>(b_.iMsgIndex + def.length + 3);
    c_.mTlpList.push_back({{pointType, point, parameter}, make(def.type)});
    b_.iNumRows = static_cast<qint16>(c_.mTlpList.size());
    ++b_.iNumWrites;
  }

  // Sends the queued rows and marks what they carried.
  void sendQueued() {
    const qint16 r = c_.setValues ? c_.setValues(access_, c_.mTlpList) : qint16(-1);
    if (c_.ownerOpen && !c_.ownerOpen()) throw Stop{};
    if (r != 0) {
      warn(QStringLiteral("Send network configuration to device ") + deviceText(b_.iDevice) + QStringLiteral(" FAILED."));
      throw Stop{};
    }
    SetDownloadOk(c_, b_.iDevice, b_.colDone);
    b_.colDone.clear();
    b_.iMsgIndex = 1;
    b_.iNumRows = 0;
    c_.mTlpList.clear();
  }

  // A new data ID for the item whose row is `idColumn` = `number` of
  // `table`, of the value `ioTlp` names in `source`'s dictionary.
  qint32 allocateDataId(const QString& table, const QString& idColumn, qint16 number, const QString& ioTlp,
                        ViewAccess* source) {
    db::Connection& cn = *c_.cn;
    const db::Value next = cn.scalar(QStringLiteral("SELECT NextDataId FROM tRtuNetInf"));
    const qint64 sequence = next.isNull() ? 1 : std::max<qint64>(1, next.toLongLong());
    // Beyond it the IDs of one type would run into those of the next.
    if (sequence >= kDataIdTypeStep) {
      warn(QStringLiteral("The network's data IDs are used up: sequence number %1 would reach into the data IDs "
                          "of another value type.")
               .arg(sequence) +
           kCrLf + QStringLiteral("Download configuration to device ") + deviceText(b_.iDevice) +
           QStringLiteral(" FAILED."));
      throw Stop{};
    }
    QString typeName = QStringLiteral("?");
    qint16 size = 0;
    if (source && source->ConfigData()) {
      const TLPRecord tlp = FormFuncs::ParseTLP(source, ioTlp);
      DbSupport::GetParameterDataDef(source->ConfigData(), tlp.PointType, tlp.Parameter, typeName, size);
    } else {
      // The ID carries the value's type: without the source's dictionary it would name the wrong one.
      warn(QStringLiteral("The data type of ") + ioTlp + QStringLiteral(" is not known: its device was not read.") + kCrLf +
           QStringLiteral("Download configuration to device ") + deviceText(b_.iDevice) + QStringLiteral(" FAILED."));
      throw Stop{};
    }
    if (db::Value(cn.scalar(QStringLiteral("SELECT count(*) FROM tRtuNetInf"))).toLongLong() == 0)
      cn.execute(QStringLiteral("INSERT INTO tRtuNetInf (NextDataId) VALUES (?)"), {db::Value(sequence + 1)});
    else
      cn.execute(QStringLiteral("UPDATE tRtuNetInf SET NextDataId = ?"), {db::Value(sequence + 1)});
    // The table and column names are this program's own.
    cn.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET DataId = ? WHERE ") + idColumn +
                   QStringLiteral(" = ?"),
               {db::Value(sequence), db::Value(static_cast<qint64>(number))});
    return static_cast<qint32>(sequence + kDataIdTypeStep * dataIdTypeCode(typeName));
  }

  // The device's download cannot go on without its view.
  void noView() {
    warn(QStringLiteral("Device ") + deviceText(b_.iDevice) + QStringLiteral(" has not been read: its configuration is not known.") +
         kCrLf + QStringLiteral("Download configuration to device ") + deviceText(b_.iDevice) + QStringLiteral(" FAILED."));
    c_.mTlpList.clear();
    b_.iNumRows = 0;
    b_.iMsgIndex = 1;
    b_.colDone.clear();
  }

  void report(const rt::Error& e) { ui::reportError(c_.formName + QStringLiteral(":") + procedure_ + QStringLiteral(" Error "), e); }

  DownloadContext& c_;
  DownloadBatch& b_;

 private:
  QString procedure_;
  ViewAccess* view_ = nullptr;
  ::RtuNetAccessRecord access_;
};

std::vector<qint16> changedItems(db::Connection& cn, const QString& sql, qint16 device) {
  db::Recordset rs;
  rs.Open(cn, sql, {db::Value(static_cast<qint64>(device))});
  std::vector<qint16> out;
  for (; !rs.Eof(); rs.MoveNext()) {
    const db::Value id = rs.Fields(0).Value();
    if (!id.isNull()) out.push_back(static_cast<qint16>(id.toInt()));
  }
  return out;
}

bool refusedReadOnly(const DownloadContext& c) {
  if (!c.readOnly) return false;
  warn(QStringLiteral("This window is read-only: the network configuration was not downloaded."));
  return true;
}

// An export's TLP in its source device's own point numbering.
TLPRecord devicePointTlp(ViewAccess* view, const QString& ioTlp) {
  TLPRecord tlp = FormFuncs::ParseTLP(view, ioTlp);
  // The undefined TLP stays undefined: it names no point to renumber.
  if (tlp == TLPRecord{}) return tlp;
  ConfigSource* config = view ? view->Config() : nullptr;
  if (config) tlp.Logical = config->IoPointNumber(tlp.PointType, tlp.Logical);
  if (tlp.Logical < 0 || tlp.Logical > 255)
    throw rt::Error(rt::kOverflow, QStringLiteral("The exported point ") + ioTlp + QStringLiteral(" has no point on the device."));
  return tlp;
}

}  // namespace

int dataIdTypeCode(const QString& dataTypeName) {
  const QString name = dataTypeName.trimmed().toUpper();
  if (name == QStringLiteral("FL") || name == QStringLiteral("FLP")) return 0;
  if (name == QStringLiteral("DOUBLE")) return 2;
  return 1;
}

bool DownloadExports(DownloadContext& context, DownloadBatch& batch) {
  if (refusedReadOnly(context)) return false;
  Download d(context, batch, QStringLiteral("DownloadExports"));
  RtuNetDesign& design = *context.design;
  try {
    const std::vector<qint16> rows = changedItems(
        *context.cn,
        QStringLiteral("SELECT ExportId FROM tRtuNetExport WHERE RtuSrc = ? AND Modified <> 0 ORDER BY ExpLogical, ExportId"),
        batch.iDevice);
    if (!d.start()) {
      if (rows.empty()) return true;
      d.noView();
      return false;
    }
    for (qint16 n : rows) {
      if (n < 1 || n > design.exportCount()) continue;
      // Values come from the design; the rows only choose the exports.
      try {
        RtuNetExportRecord& e = design.mExports[static_cast<size_t>(n)];
        if (e.Status == -1 && e.Downloaded && !e.Deleted) {
          d.queue(kExportTable, e.ExpLogical, 3, [](ValueType t) { return numberValue(t, 0); });
          batch.colDone << QStringLiteral("1,%1,1").arg(n);
          continue;
        }
        if (e.DataId == 0)
          e.DataId = d.allocateDataId(QStringLiteral("tRtuNetExport"), QStringLiteral("ExportId"), n, e.IoTlp, d.view());
        const TLPRecord tlp = devicePointTlp(d.view(), e.IoTlp);
        const QString tag = e.ImpTag;
        const qint16 net = design.mNetworkId;
        const qint32 dataId = e.DataId;
        d.queue(kExportTable, e.ExpLogical, 0, [&](ValueType t) { return textValue(t, tag); });
        d.queue(kExportTable, e.ExpLogical, 1, [&](ValueType t) { return tlpValue(t, tlp); });
        d.queue(kExportTable, e.ExpLogical, 2, [&](ValueType t) { return numberValue(t, net); });
        d.queue(kExportTable, e.ExpLogical, 3, [&](ValueType t) { return numberValue(t, dataId); });
        batch.colDone << QStringLiteral("1,%1,2").arg(n);
      } catch (const rt::Error& e) {
        // An export half queued is never sent: the device's download ends here.
        d.report(e);
        return false;
      }
    }
  } catch (const Stop&) {
    return false;
  } catch (const rt::Error& e) {
    d.report(e);
    return false;
  }
  return true;
}

bool DownloadImports(DownloadContext& context, DownloadBatch& batch) {
  if (refusedReadOnly(context)) return false;
  Download d(context, batch, QStringLiteral("DownloadImports"));
  RtuNetDesign& design = *context.design;
  try {
    const std::vector<qint16> rows = changedItems(
        *context.cn,
        QStringLiteral("SELECT ImportId FROM tRtuNetImport WHERE RtuDst = ? AND Modified <> 0 ORDER BY ImpLogical, ImportId"),
        batch.iDevice);
    if (!d.start()) {
      if (rows.empty() && batch.iNumRows == 0) return true;
      d.noView();
      return false;
    }
    for (qint16 n : rows) {
      if (n < 1 || n > design.importCount()) continue;
      try {
        RtuNetImportRecord& m = design.mImports[static_cast<size_t>(n)];
        if (m.Status == -1 && m.Downloaded && !m.Deleted) {
          d.queue(kImportTable, m.ImpLogical, 2, [](ValueType t) { return numberValue(t, 0); });
          batch.colDone << QStringLiteral("2,%1,1").arg(n);
          continue;
        }
        RtuNetExportRecord* exp =
            m.ExportId >= 1 && m.ExportId <= design.exportCount() ? &design.mExports[static_cast<size_t>(m.ExportId)] : nullptr;
        if (m.DataId == 0 && exp) m.DataId = exp->DataId;
        if (m.DataId == 0) {
          const auto& viewOf = context.sourceView ? context.sourceView : context.remoteView;
          ViewAccess* source = viewOf ? viewOf(m.RtuSrc) : nullptr;
          if (context.ownerOpen && !context.ownerOpen()) throw Stop{};
          // The source's view may have been switched: this device's is taken again below.
          m.DataId = d.allocateDataId(QStringLiteral("tRtuNetImport"), QStringLiteral("ImportId"), n, m.IoTlp, source);
          if (exp) exp->DataId = m.DataId;
          // Rows queued are sent or the download fails: never success with rows left.
          if (!d.start()) {
            d.noView();
            return false;
          }
        }
        const TLPRecord forward = FormFuncs::ParseTLP(d.view(), m.ForwardTlp);
        const QString tag = m.ImpTag;
        const qint16 net = design.mNetworkId;
        const qint32 dataId = m.DataId;
        const float fault = m.FaultValue;
        const qint16 enable = m.FaultEnable;
        const qint16 source = m.RtuSrc;
        d.queue(kImportTable, m.ImpLogical, 0, [&](ValueType t) { return textValue(t, tag); });
        d.queue(kImportTable, m.ImpLogical, 1, [&](ValueType t) { return numberValue(t, net); });
        d.queue(kImportTable, m.ImpLogical, 2, [&](ValueType t) { return numberValue(t, dataId); });
        d.queue(kImportTable, m.ImpLogical, 5, [&](ValueType t) { return numberValue(t, fault); });
        d.queue(kImportTable, m.ImpLogical, 6, [&](ValueType t) { return numberValue(t, enable); });
        d.queue(kImportTable, m.ImpLogical, 8, [&](ValueType t) { return numberValue(t, source); });
        d.queue(kImportTable, m.ImpLogical, 9, [&](ValueType t) { return tlpValue(t, forward); });
        batch.colDone << QStringLiteral("2,%1,2").arg(n);
      } catch (const rt::Error& e) {
        d.report(e);
        return false;
      }
    }
    if (batch.iNumRows > 0) d.sendQueued();
  } catch (const Stop&) {
    return false;
  } catch (const rt::Error& e) {
    d.report(e);
    return false;
  }
  // A device behind the access point takes its new tables at a warm start;
  // the access point is warm-started by the network download itself.
  if (batch.iDevice != 1 && batch.iNumWrites > 0) {
    const qint16 type = design.hasDevice(batch.iDevice) ? design.mDevices[static_cast<size_t>(batch.iDevice)].KivType : 0;
    context.mTlpList = warmStartRequest(type);
    qint16 r = -1;
    try {
      r = context.setValues ? context.setValues(context.accessTo(batch.iDevice), context.mTlpList) : qint16(-1);
    } catch (const rt::Error& e) {
      d.report(e);
    }
    context.mTlpList.clear();
    if (context.ownerOpen && !context.ownerOpen()) return false;
    // The tables are written but not in use until the device restarts: the download did not succeed.
    if (r != 0) {
      warn(QStringLiteral("Send Warm Start request to device ") + deviceText(batch.iDevice) + QStringLiteral(" FAILED."));
      return false;
    }
  }
  return true;
}

void SetDownloadOk(DownloadContext& context, qint16, QStringList& colDone) {
  RtuNetDesign& design = *context.design;
  for (const QString& marker : colDone) {
    const QStringList part = marker.split(QLatin1Char(','));
    bool ok[3] = {false, false, false};
    const int kind = part.value(0).toInt(&ok[0]);
    const int number = part.value(1).toInt(&ok[1]);
    const int action = part.value(2).toInt(&ok[2]);
    if (part.size() != 3 || !ok[0] || !ok[1] || !ok[2]) {
      ui::reportError(context.formName + QStringLiteral(":SetDownloadOk Error "),
                      rt::Error(rt::kInvalidArgument, QStringLiteral("The mark \"") + marker + QStringLiteral("\" names nothing.")));
      return;
    }
    if (kind == 1 && number >= 1 && number <= design.exportCount()) {
      RtuNetExportRecord& e = design.mExports[static_cast<size_t>(number)];
      if (action == 1) {
        ClearExport(e);
      } else {
        e.Downloaded = true;
        e.Modified = false;
      }
    } else if (kind == 2 && number >= 1 && number <= design.importCount()) {
      RtuNetImportRecord& m = design.mImports[static_cast<size_t>(number)];
      if (action == 1) {
        ClearImport(m);
      } else {
        m.Downloaded = true;
        m.Modified = false;
      }
    }
    if (context.progressStep) context.progressStep();
  }
}

ParameterList warmStartRequest(qint16 kivType) {
  const ParameterKey key = devfamily::isMarlix237(kivType) ? ParameterKey{13, 1, 16} : ParameterKey{91, 1, 26};
  return {{key, ParameterValue::text(QStringLiteral("1"))}};
}

}  // namespace rtunet
