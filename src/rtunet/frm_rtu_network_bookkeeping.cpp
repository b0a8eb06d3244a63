// frmRtuNetwork: the design's bookkeeping as the window shows it: a device
// or an import removed from the design (its tree nodes, picture and lines
// with it), export and import slots handed out, the "* " marks of the
// devices that hold changes for the next download, and the name of the
// point behind an import.
#include "rtunet/frm_rtu_network.h"

#include <QFont>
#include <QLabel>
#include <QTreeWidgetItem>

#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_node_key.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/tree_view.h"
#include "ui/twip_canvas.h"

namespace {

// Removes the node with `key` when the tree holds it; a key no number fits names none.
void removeNode(ui::TreeView& tree, const rtunet::RtuNetNodeKey& key) {
  try {
    const QString k = key.encode();
    if (tree.Nodes.find(k)) tree.Nodes.Remove(k);
  } catch (const rt::Error&) {
  }
}

}  // namespace

void frmRtuNetwork::RemoveImport(qint16 importNumber, qint16 device, bool decommission) {
  rtunet::RtuNetworkState& s = state_;
  if (importNumber < 1 || importNumber > s.importCount() ||
      s.mImports[static_cast<size_t>(importNumber)].Status == -1) {
    ui::msgBox(QStringLiteral("Import ") + QString::number(importNumber) + QStringLiteral(" is not in the design."),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  const rtunet::RtuNetDesign::RemovedImport r = s.RemoveImportRecords(importNumber, device, decommission);
  if (!r.removed) return;
  // Its entries under both devices leave the tree; the exported parameter is
  // no longer shown in bold once no import takes it.
  ui::TreeView& tree = TreeView();
  rtunet::RtuNetNodeKey under{6, s.mNetworkId, r.destination};
  under.importNumber = importNumber;
  removeNode(tree, under);
  rtunet::RtuNetNodeKey from{7, s.mNetworkId, r.source};
  from.importNumber = importNumber;
  removeNode(tree, from);
  if (r.lastOfExport) {
    const QStringList tlp = r.ioTlp.split(QLatin1Char(','));
    bool ok[3] = {false, false, false};
    const int t = tlp.value(0).trimmed().toInt(&ok[0]);
    const int l = tlp.value(1).trimmed().toInt(&ok[1]);
    const int p = tlp.value(2).trimmed().toInt(&ok[2]);
    if (tlp.size() == 3 && ok[0] && ok[1] && ok[2]) {
      try {
        const ui::Node node = tree.Nodes.find(rtunet::RtuNetNodeKey::forParameter(
            s.mNetworkId, r.source, static_cast<qint16>(t), static_cast<qint16>(l), static_cast<qint16>(p)).encode());
        if (node && node.item()) {
          QFont f = node.item()->font(0);
          f.setBold(false);
          node.item()->setFont(0, f);
        }
      } catch (const rt::Error&) {
        // A number no key can hold names no node.
      }
    }
  }
  designCanvas_->ResetImportLines();
  SetModifiedDevices();
  MarkDesignChanged();
}

void frmRtuNetwork::RemoveDevice(qint16 device, bool decommission) {
  rtunet::RtuNetworkState& s = state_;
  if (!s.hasDevice(device)) {
    ui::msgBox(QStringLiteral("Device ") + QString::number(device) + QStringLiteral(" is not in the design."),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  if (ui::TwipShape* frame = designCanvas_->selector()) frame->hide();
  // Removed from the design, the picture is hidden, not unloaded: the device's
  // waiting changes still count. A decommissioned device leaves the network.
  if (decommission) designCanvas_->removePicture(device);
  else designCanvas_->hidePicture(device);
  // Exports are reached through their imports.
  // Counted in int: the last import number a slot holds is 32767.
  for (int i = 1; i <= s.importCount(); ++i) {
    const rtunet::RtuNetImportRecord& imp = s.mImports[static_cast<size_t>(i)];
    if (imp.Status != -1 && (imp.RtuDst == device || imp.RtuSrc == device))
      RemoveImport(static_cast<qint16>(i), device, decommission);
  }
  // What was read of the device goes; its entry in the network stays until the list says otherwise.
  rtunet::RtuNetDeviceRecord& record = s.mDevices[static_cast<size_t>(device)];
  record.PositionBytes.clear();
  record.ConfigBytes.clear();
  ui::TreeView& tree = TreeView();
  try {
    const QString key = rtunet::RtuNetNodeKey::forDevice(s.mNetworkId, device).encode();
    if (ui::Node node = tree.Nodes.find(key)) {
      if (decommission) {
        tree.Nodes.Remove(key);
      } else {
        // The device stays in the tree, emptied: it can be placed again.
        while (ui::Node child = node.Child()) tree.Nodes.Remove(child);
      }
    }
  } catch (const rt::Error&) {
    // A device number no key can hold has no node.
  }
  if (tree.Nodes.Count() > 0) {
    tree.setSelectedItem(tree.Nodes(1));
    if (tree.widget()->isVisible()) tree.widget()->setFocus();
  }
  designCanvas_->ResetImportLines();
  SetModifiedDevices();
  MarkDesignChanged();
}

qint16 frmRtuNetwork::NextImportIndex() {
  try {
    return state_.NextImportIndex();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":NextImportIndex Error "), e, ui::Icon::Warning);
    return 0;
  }
}

qint16 frmRtuNetwork::NextExportIndex() {
  try {
    return state_.NextExportIndex();
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":NextExportIndex Error "), e, ui::Icon::Warning);
    return 0;
  }
}

void frmRtuNetwork::SetModifiedDevices() {
  const rtunet::RtuNetworkState& s = state_;
  int count = 0;
  for (int n = 1; n <= s.deviceCount(); ++n) {
    const auto d = static_cast<qint16>(n);
    const rtunet::RtuNetDeviceRecord& r = s.mDevices[static_cast<size_t>(d)];
    if (r.Commissioned != 1 || !designCanvas_->DevicePictureLoaded(d)) continue;
    const bool modified = s.DeviceModified(d);
    QString text = QString::number(d) + QStringLiteral(" - ") + r.Tag.trimmed();
    if (modified) {
      text = QStringLiteral("* ") + text;
      ++count;
    }
    // A hidden picture's box keeps what it showed.
    if (designCanvas_->DevicePictureVisible(d)) designCanvas_->setNameBoxText(d, text);
  }
  cmdButton(12).setEnabled(count >= 1 && !downloading_);
}

QString frmRtuNetwork::IoPointName(qint16 importNumber) {
  if (importNumber < 1 || importNumber > state_.importCount()) return {};
  const rtunet::RtuNetImportRecord imp = state_.mImports[static_cast<size_t>(importNumber)];
  ViewAccess* view = CRemoteView(imp.RtuSrc);
  if (!view) return imp.ImpTag;
  QString name;
  try {
    const TLPRecord tlp = FormFuncs::ParseTLP(view, imp.IoTlp);
    const PointParameterNameRecord names = DbSupport::PointTypeParameterName(*view, tlp.PointType, tlp.Parameter);
    name = names.PointTypeAbbrev + QLatin1Char(' ') + QString::number(tlp.Logical) + QStringLiteral(", ") +
           names.ParameterName;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":IoPointName Error "), e, ui::Icon::Warning);
  }
  return name;
}
