// frmRtuNetwork: the exports and imports a device that is no access point
// keeps in its own radio module (point types 174 and 175), read into the
// design's records so that the Import-Export Values tab shows and reads
// them. Four list reads: the exports' data IDs, the tags and TLPs of those
// in use, the imports' data IDs, and the tags, source devices and forward
// TLPs of those in use.
#include "rtunet/frm_rtu_network.h"
#include "formkit/write_failure.h"

#include <QStringList>

#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/parameter_value.h"
#include "formkit/control_arrays.h"
#include "rtunet/rtu_net_commission.h"
#include "rtunet/rtu_network_state.h"
#include "runtime/error.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"
#include "views/views.h"
#include "runtime/line_break.h"

namespace {

constexpr qint16 kExportTable = 174;
constexpr qint16 kImportTable = 175;

// A TLP as the design keeps it: "T,L,P", the point as the device numbers it.
QString tlpTextOf(const ParameterValue& v, ViewAccess* view) {
  if (const TLPRecord* t = v.as<TLPRecord>())
    return QString::number(t->PointType) + QLatin1Char(',') + QString::number(t->Logical) + QLatin1Char(',') +
           QString::number(t->Parameter);
  return v.toText(view, true).trimmed();
}

// A data ID read: its whole number, none when the value is no number.
std::optional<qint64> dataIdOf(const ParameterValue& v) {
  const std::optional<double> n = rtunet::numericValueOf(v);
  if (!n || !(*n >= -2147483648.0 && *n <= 2147483647.0)) return std::nullopt;
  return std::llround(*n);
}

// The entries of a table: its point count, inside what a slot number holds.
qint16 entriesOf(ConfigSource& config, qint16 pointType) {
  return static_cast<qint16>(std::clamp<int>(config.NumPoints(pointType), 0, 32767));
}

}  // namespace

void frmRtuNetwork::ImpExpCfgRead(qint16 d) {
  ui::FormRef<frmRtuNetwork> self(this);
  const std::shared_ptr<clsView> view = parentClsView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config || !state_.hasDevice(d)) return;
  rtunet::RtuNetworkState& s = state_;
  const QString device = QString::number(d);
  const auto warn = [](const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); };
  const auto report = [this](const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":ImpExpCfgRead Error "), e, ui::Icon::Warning);
  };

  // The device is its own design's one device, its view the window's.
  s.mDevices[static_cast<size_t>(d)].Commissioned = 1;
  CreateRemoteView(d);
  auto& list = control<ui::ComboBox>(controlarray::kComboBox, 0);
  try {
    QString station;
    if (ConfigDataStore* data = view->ConfigData()) station = data->StationName().trimmed();
    fillingDevices_ = true;
    list.Clear();
    list.AddItem(station.isEmpty() ? device : station);
    list.setItemData(0, d);
    const bool enabled = list.Enabled();
    list.setEnabled(false);
    list.setListIndex(0);
    list.setEnabled(enabled);
    fillingDevices_ = false;
  } catch (const rt::Error& e) {
    fillingDevices_ = false;
    report(e);
  }

  // The exports in use: a data ID other than 0.
  struct Entry {
    qint16 slot;   // the record's index
    qint16 entry;  // the device's entry, from 0
  };
  QStringList bad;
  // The entries of a table whose data ID (parameter `parameter`) is in use,
  // each with its ID; an ID that is no number is noted in `bad`. False
  // (said) when the read failed or the window closed.
  struct InUse {
    qint16 entry;
    qint32 id;
  };
  const auto readDataIds = [&](qint16 table, qint16 parameter, const QString& kind, std::vector<InUse>& inUse) {
    const qint16 n = entriesOf(*config, table);
    if (n <= 0) return true;
    ParameterList ids;
    for (qint16 i = 0; i < n; ++i) ids.push_back({{table, static_cast<qint16>(i + 1), parameter}, {}});
    const qint16 rc = FormFuncs::tellReadFailure(config->ReadValues(ids));
    if (!self) return false;
    if (rc != 0 || ids.size() != static_cast<size_t>(n)) {
      warn(QStringLiteral("Read ") + kind + QStringLiteral(" DataIDs from device ") + device + QStringLiteral(" FAILED."));
      return false;
    }
    for (qint16 i = 0; i < n; ++i) {
      const std::optional<qint64> id = dataIdOf(ids[static_cast<size_t>(i)].value);
      if (!id) {
        bad << kind.toLower() + QStringLiteral(" entry ") + QString::number(i + 1) +
                   QStringLiteral(": its data ID is no number");
        continue;
      }
      if (*id != 0) inUse.push_back({i, static_cast<qint32>(*id)});
    }
    return true;
  };

  std::vector<Entry> exports;
  std::vector<InUse> exportIds;
  if (!readDataIds(kExportTable, 3, QStringLiteral("Export"), exportIds)) return;
  for (const InUse& x : exportIds) {
    rtunet::RtuNetExportRecord e;
    e.RtuSrc = d;
    e.ExpLogical = static_cast<qint16>(x.entry + 1);
    e.DataId = x.id;
    e.Downloaded = true;
    s.mExports.push_back(e);
    const qint16 slot = s.exportCount();
    // The row through which the values pass finds the export.
    rtunet::RtuNetImportRecord row;
    row.ExportId = slot;
    row.RtuSrc = d;
    row.ExpLogical = e.ExpLogical;
    row.Downloaded = true;
    s.mImports.push_back(row);
    exports.push_back({slot, x.entry});
  }
  if (!exports.empty()) {
    ParameterList texts;
    for (const Entry& x : exports) {
      texts.push_back({{kExportTable, static_cast<qint16>(x.entry + 1), 0}, {}});
      texts.push_back({{kExportTable, static_cast<qint16>(x.entry + 1), 1}, {}});
    }
    const qint16 rc = FormFuncs::tellReadFailure(config->ReadValues(texts));
    if (!self) return;
    if (rc != 0 || texts.size() != 2 * exports.size()) {
      // The exports stay, without their tags and points.
      warn(QStringLiteral("Read Export TLPs from device ") + device + QStringLiteral(" FAILED."));
      if (!self) return;
    } else {
      for (size_t k = 0; k < exports.size(); ++k) {
        rtunet::RtuNetExportRecord& e = s.mExports[static_cast<size_t>(exports[k].slot)];
        try {
          // The export grid names an export by its tag in this field.
          e.ImpTag = texts[2 * k].value.toText(view.get()).trimmed();
          e.IoTlp = tlpTextOf(texts[2 * k + 1].value, view.get());
        } catch (const rt::Error& err) {
          report(err);
          if (!self) return;
        }
      }
    }
  }

  // The imports in use.
  std::vector<Entry> imports;
  std::vector<InUse> importIds;
  if (!readDataIds(kImportTable, 2, QStringLiteral("Import"), importIds)) return;
  for (const InUse& x : importIds) {
    rtunet::RtuNetImportRecord r;
    r.RtuDst = d;
    r.ImpLogical = static_cast<qint16>(x.entry + 1);
    r.DataId = x.id;
    r.Downloaded = true;
    s.mImports.push_back(r);
    imports.push_back({s.importCount(), x.entry});
  }
  const auto sayBad = [&] {
    if (bad.isEmpty() || !self) return;
    warn(QStringLiteral("Device ") + device + QStringLiteral(" holds entries that are not shown:\r\n") +
         bad.join(rt::kCrLf));
  };
  if (imports.empty()) {
    sayBad();
    return;
  }
  ParameterList params;
  for (const Entry& x : imports)
    for (qint16 p : {qint16(0), qint16(8), qint16(9)}) params.push_back({{kImportTable, static_cast<qint16>(x.entry + 1), p}, {}});
  const qint16 rc = FormFuncs::tellReadFailure(config->ReadValues(params));
  if (!self) return;
  if (rc != 0 || params.size() != 3 * imports.size()) {
    warn(QStringLiteral("Read Import parameters from device ") + device + QStringLiteral(" FAILED."));
    return;
  }
  std::vector<Entry> shown;
  for (size_t k = 0; k < imports.size(); ++k) {
    rtunet::RtuNetImportRecord& r = s.mImports[static_cast<size_t>(imports[k].slot)];
    try {
      r.ImpTag = params[3 * k].value.toText(view.get()).trimmed();
      r.ForwardTlp = tlpTextOf(params[3 * k + 2].value, view.get());
    } catch (const rt::Error& err) {
      report(err);
      if (!self) return;
    }
    // The source device names a record of the design: one the network cannot hold is left out.
    const std::optional<double> source = rtunet::numericValueOf(params[3 * k + 1].value);
    if (!source || !(*source >= 1 && *source <= s.deviceCount()) || *source != std::floor(*source)) {
      const QString said = source ? QString::number(*source, 'g', 15) : params[3 * k + 1].value.toText(view.get());
      bad << QStringLiteral("import entry ") + QString::number(imports[k].entry + 1) +
                 QStringLiteral(": source device ") + said + QStringLiteral(" is not in the network");
      rtunet::ClearImport(r);
      continue;
    }
    r.RtuSrc = static_cast<qint16>(*source);
    shown.push_back(imports[k]);
  }
  try {
    if (!exports.empty()) {
      auto& grid = control<ui::Grid>(QStringLiteral("FlexGrid"), 0);
      grid.setRows(static_cast<int>(exports.size()) + 1);
      for (int r = 1; r <= static_cast<int>(exports.size()); ++r)
        for (int c = 0; c < 3 && c < grid.Cols(); ++c) grid.setTextMatrix(r, c, QString());
    }
    auto& grid = control<ui::Grid>(QStringLiteral("FlexGrid"), 1);
    grid.setRows(static_cast<int>(std::max<size_t>(shown.size(), 1)) + 1);
    int row = 1;
    for (const Entry& x : shown) {
      const rtunet::RtuNetImportRecord& r = s.mImports[static_cast<size_t>(x.slot)];
      grid.setTextMatrix(row, 1, QString::number(r.RtuSrc) + QStringLiteral(" - ") +
                                     s.mDevices[static_cast<size_t>(r.RtuSrc)].Tag);
      grid.setTextMatrix(row, 2, r.ImpTag);
      grid.setTextMatrix(row, 3, rtunet::forwardTlpText(r.ForwardTlp));
      ++row;
    }
  } catch (const rt::Error& e) {
    report(e);
  }
  sayBad();
}
