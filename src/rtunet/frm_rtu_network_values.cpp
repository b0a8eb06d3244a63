// The RTU network window's Import-Export Values tab: its two grids laid out
// for the window's device, and the read of one device's export and import
// values through the window's routing (the access point directly, a device
// behind it through the access point's pass-through).
#include "rtunet/frm_rtu_network.h"

#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/shown_cell.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_missing_point.h"
#include "rtunet/rtu_net_values_grid.h"
#include "runtime/error.h"
#include "ui/control.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/list_controls.h"

namespace {

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

// "ABBREV n, NAME" of a TLP held as numbers, on `view`; the number is the
// point's own, as the TLP holds it. The numbers themselves when the view
// cannot name them. A point that `holder` (the view of the device that holds
// the point, where it was read) no longer has is marked.
QString pointText(ViewAccess* view, ViewAccess* holder, const QString& tlpText, bool parameterAbbrev) {
  if (!view) return tlpText;
  const TLPRecord tlp = FormFuncs::ParseTLP(view, tlpText);
  const PointParameterNameRecord names = DbSupport::PointTypeParameterName(*view, tlp.PointType, tlp.Parameter);
  const QString text = names.PointTypeAbbrev.isEmpty()
                           ? tlpText
                           : names.PointTypeAbbrev + QLatin1Char(' ') + QString::number(tlp.Logical) +
                                 QStringLiteral(", ") + (parameterAbbrev ? names.ParameterAbbrev : names.ParameterName);
  return rtunet::namesMissingPoint(holder, tlp) ? rtunet::missingPointText(text) : text;
}

}  // namespace

void frmRtuNetwork::SetupImpExpValuesGrids() {
  auto& exports = control<ui::Grid>(QStringLiteral("FlexGrid"), 0);
  auto& imports = control<ui::Grid>(QStringLiteral("FlexGrid"), 1);
  const bool ap = state_.mIsAccessPoint;
  imports.Clear();
  imports.setCols(6);
  imports.setFormatString(rtunet::valuesImportsFormat(ap));
  imports.setRows(2);
  exports.Clear();
  exports.setCols(3);
  exports.setFormatString(rtunet::valuesExportsFormat(ap));
  exports.setRows(2);
  // Each grid as wide as its columns, so every column shows whole.
  for (ui::Grid* g : {&imports, &exports}) {
    int twips = 0;
    for (int c = 0; c < g->Cols(); ++c) twips += g->ColWidth(c);
    if (QWidget* w = g->widget()) w->setMinimumWidth(ui::twipsToPixels(twips) + 24);
  }
}

void frmRtuNetwork::ImpExpValuesRead() {
  // The values of the device chosen in "Device :"; nothing while none is chosen.
  auto& device = control<ui::ComboBox>(controlarray::kComboBox, 0);
  if (device.ListIndex() < 0) return;
  ImpExpValuesRead(static_cast<qint16>(device.ItemData(device.ListIndex())));
}

void frmRtuNetwork::ImpExpValuesRead(qint16 d) {
  ui::FormRef<frmRtuNetwork> self(this);
  const bool scanning = cmdButton(13).Caption().contains(QStringLiteral("Stop"));
  if (!scanning) DisableTabControls();
  bool failed = false;
  try {
    if (state_.hasDevice(d) && state_.mDevices[static_cast<size_t>(d)].Commissioned == 1) {
      auto& exports = control<ui::Grid>(QStringLiteral("FlexGrid"), 0);
      auto& imports = control<ui::Grid>(QStringLiteral("FlexGrid"), 1);
      rtunet::ValuesRows rows = rtunet::valuesRowsOf(state_, d);
      ViewAccess* parent = mParentView.get();
      ViewAccess* own = CRemoteView(d);

      rtunet::ValuesNames names;
      names.accessPoint = state_.mIsAccessPoint;
      // The source point as its device names it.
      names.ioPointName = [this](qint16 k) { return IoPointName(k); };
      // An export's TLP holds the point's own number, named as the design names its source points.
      names.exportPoint = [parent, own](const QString& tlp) { return pointText(parent, own, tlp, false); };
      // A forward TLP holds the point's own number too.
      const bool ap = state_.mIsAccessPoint;
      names.forwardPoint = [ap, parent, own](const QString& tlp) {
        return pointText(ap ? own : parent, ap ? own : parent, tlp, true);
      };
      // The dictionary that types the read (the device's own, else the
      // access point's) scales and lays out each value.
      ViewAccess* typing = own ? own : parent;
      names.valueText = [parent, typing](const ParameterEntry& e) {
        const QString text = e.value.toText(parent);
        return typing ? shown::cellText(*typing, e, text) : text;
      };
      bool read = true;
      if (!rows.list.empty()) {
        const QString text = d == 1 ? QString() : QStringLiteral("Reading Import-Export Values ");
        ::RtuNetAccessRecord access = accessTo(d);
        // A device never read has no dictionary of its own yet: the radio
        // module's export and import tables are typed alike on every device
        // of the network, so the access point's dictionary types the read.
        if (!access.DeviceView && d > 1) access.DeviceView = parent;
        const qint16 rc = rtunet::RtuGetParameterValues(route(), access, rows.list, text);
        if (!self) return;
        read = rc == 0;
        if (read) status(QString());
      }
      rtunet::fillValuesGrids(exports, imports, state_, rows, read ? &rows.list : nullptr, names);
      if (!read) {
        // A running scan stops before the message, so the failure is said once.
        if (state_.mAutoScan) StopAutoScan();
        ui::msgBox(QStringLiteral("Read import/export values from device ") + QString::number(d) +
                       QStringLiteral(" FAILED."),
                   ui::Buttons::OK, ui::Icon::Warning);
      }
    }
  } catch (const rt::Error& e) {
    failed = true;
    if (self)
      ui::msgBox(rt::errorReportText(Name() + QStringLiteral(":ImpExpValuesRead"), e), ui::Buttons::OK,
                 ui::Icon::Warning);
  }
  if (self && (!scanning || failed)) EnableTabControls();
}

void frmRtuNetwork::picRtu_Click(qint16 d) {
  SetupImpExpValuesGrids();
  auto& list = control<ui::ComboBox>(controlarray::kComboBox, 0);
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.ItemData(i) != d) continue;
    // Chosen here without a read: the tab reads when it is shown.
    const bool enabled = list.Enabled();
    list.setEnabled(false);
    list.setListIndex(i);
    list.setEnabled(enabled);
    break;
  }
}
