// frmRtuNetwork: an import edited in "Import Point Configuration". The
// window hands the dialog the import's tag, forward TLP (in the form the
// program shows TLPs in), fault enable and fault value, and takes back what
// differs: the design keeps the forward TLP as numbers ("T,L,P", the point
// as the importing device numbers it), whatever the display.
#include "rtunet/frm_rtu_network.h"

#include "dictionary/options.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "rtunet/frm_rtu_network_import.h"
#include "rtunet/rtu_net_io_tree.h"
#include "rtunet/rtu_net_node_key.h"
#include "ui/interaction.h"
#include "ui/tree_view.h"
#include "views/views.h"

namespace {

const QString kUndefined = QStringLiteral("Undefined");

// The forward TLP as the dialogs show it.
QString shownTlp(ViewAccess* view, const QString& forward) {
  if (forward.isEmpty()) return {};
  if (!view) return forward;
  const TLPRecord tlp = FormFuncs::ParseTLP(view, forward);
  if (gDisplayTLP() == 1) return FormFuncs::TLPtoString(view, tlp);
  return QStringLiteral("%1, %2, %3").arg(tlp.PointType).arg(tlp.Logical).arg(tlp.Parameter);
}

}  // namespace

void frmRtuNetwork::TreeView_DblClick() {
  if (operation().busy()) return;
  const ui::Node node = TreeView().SelectedItem();
  if (!node) return;
  const std::optional<rtunet::RtuNetNodeKey> key = rtunet::RtuNetNodeKey::decode(node.Key());
  if (!key || key->kind != rtunet::nodekind::ImportDetail) return;
  // The edit is a design change: it runs as the window's operation.
  std::shared_ptr<app::LongOperation> operation = operation_;
  app::LongOperationRun run(*operation);
  if (!run.started()) return;
  EditImport(key->importNumber);
}

bool frmRtuNetwork::EditImport(qint16 importNumber) {
  ui::FormRef<frmRtuNetwork> self(this);
  rtunet::RtuNetworkState& s = state_;
  const auto live = [&s, importNumber] {
    return importNumber >= 1 && importNumber <= s.importCount() &&
           s.mImports[static_cast<size_t>(importNumber)].Status != -1;
  };
  if (!live()) {
    ui::msgBox(QStringLiteral("Import %1 is not in the design.").arg(importNumber), ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  frmRtuNetworkImport* dialog = rtuNetworkImportOf(programRegistry());
  if (!dialog) return false;
  const rtunet::RtuNetImportRecord before = s.mImports[static_cast<size_t>(importNumber)];
  const qint16 device = before.RtuDst;
  ViewAccess* remote = CRemoteView(device);
  if (!self) return false;
  std::shared_ptr<clsView> remoteView =
      device == 1 ? parentClsView()
                  : (device >= 1 && device < static_cast<int>(s.mRemoteViews.size())
                         ? s.mRemoteViews[static_cast<size_t>(device)]
                         : nullptr);
  const QString tlpShown = shownTlp(remote, before.ForwardTlp);
  const QString faultShown = QString::number(static_cast<double>(before.FaultValue), 'g', 7);
  QVariantList vData{before.ImpTag, tlpShown, static_cast<int>(before.FaultEnable),
                     static_cast<double>(before.FaultValue)};
  dialog->ParentView(parentClsView());
  dialog->RemoteView(remoteView);
  dialog->RtuNetworkForm(this);
  dialog->ShowTheForm(device, vData);
  if (!self) return false;
  // The import may have left the design while the dialog was up.
  if (!live()) return false;

  rtunet::RtuNetImportRecord& imp = s.mImports[static_cast<size_t>(importNumber)];
  bool changed = false;
  rtunet::RtuNetImportRecord after = imp;
  const QString tag = vData.value(frmRtuNetworkImport::kTag).toString();
  // A longer tag shows in the box as far as the box (and the device) takes
  // it: given back so, it is no edit.
  const bool sameTag = tag == before.ImpTag ||
                       (before.ImpTag.size() > frmRtuNetworkImport::kTagLength &&
                        tag == before.ImpTag.left(frmRtuNetworkImport::kTagLength));
  if (!sameTag) {
    after.ImpTag = tag;
    changed = true;
  }
  const QString tlp = vData.value(frmRtuNetworkImport::kForwardTlp).toString();
  const bool sameTlp = tlp == tlpShown || (tlpShown.isEmpty() && (tlp == kUndefined || tlp.isEmpty()));
  if (!sameTlp) {
    if (tlp == kUndefined || tlp.isEmpty()) {
      after.ForwardTlp.clear();
      changed = true;
    } else {
      const TLPRecord t = FormFuncs::ParseTLP(remote, tlp);
      // A text that names nothing keeps the import's TLP (ParseTLP said why).
      if (t.PointType > 0 || t.Logical > 0 || t.Parameter > 0) {
        after.ForwardTlp = QStringLiteral("%1,%2,%3").arg(t.PointType).arg(t.Logical).arg(t.Parameter);
        changed = changed || after.ForwardTlp != before.ForwardTlp;
      }
    }
  }
  const qint16 enable = vData.value(frmRtuNetworkImport::kFaultEnable).toInt() == 1 ? qint16(1) : qint16(0);
  if (enable != before.FaultEnable) {
    after.FaultEnable = enable;
    changed = true;
  }
  const QString faultText = vData.value(frmRtuNetworkImport::kFaultValue).toString();
  // The dialog lets only a plain decimal a float holds through; anything
  // else keeps the import's value.
  if (faultText != faultShown) {
    const std::optional<float> fault = frmRtuNetworkImport::faultValueOf(faultText);
    if (fault && *fault != before.FaultValue) {
      after.FaultValue = *fault;
      changed = true;
    }
  }
  if (!changed) return false;
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("The network window is open read-only: the changes to import %1 were not kept.")
                   .arg(importNumber),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  imp.ImpTag = after.ImpTag;
  imp.ForwardTlp = after.ForwardTlp;
  imp.FaultEnable = after.FaultEnable;
  imp.FaultValue = after.FaultValue;
  imp.Modified = true;
  // The export shows the tag of the import that set it last.
  if (imp.ExportId >= 1 && imp.ExportId <= s.exportCount() && imp.ImpTag != before.ImpTag)
    s.mExports[static_cast<size_t>(imp.ExportId)].ImpTag = imp.ImpTag;
  SetModifiedDevices();
  MarkDesignChanged();

  // The import's detail lines in the tree.
  rtunet::RtuNetNodeKey entryKey{rtunet::nodekind::ImportFolder, s.mNetworkId, device};
  entryKey.importNumber = importNumber;
  const ui::Node entry = TreeView().Nodes.find(entryKey.encode());
  if (entry) {
    const QStringList lines = rtunet::importDetailLines(imp);
    int line = 0;
    for (ui::Node d = entry.Child(); d && line < lines.size(); d = d.Next()) d.setText(lines.at(line++));
    rtunet::showForwardTlp(entry, s, [this](qint16 n) { return CRemoteView(n); });
  }
  return true;
}
