// frmRtuNetwork: the operations that throw away the data exchange of a
// network as a whole, and the warnings before them: "Clear Imports and
// Exports" (the window's own device's tables back to factory defaults),
// "New Template" (every commissioned remote device decommissioned, or
// offline every commissioned file taken out of the design, and the design
// replaced by another network file's), the template a new network may start
// from, the devices the network file lists flagged until the access point
// confirms them, and the warm-start warning before every download of changes.
#include "rtunet/frm_rtu_network.h"

#include <QDir>
#include <QFileInfo>

#include "dictionary/databases.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/parameter_values.h"
#include "dictionary/view_access.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_commission.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_io_tree.h"
#include "rtunet/rtu_net_template.h"
#include "rtunet/rtu_net_tree.h"
#include "runtime/error.h"
#include "runtime/line_break.h"
#include "shell/registry.h"
#include "rtunet/shared_windows.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "ui/tree_view.h"

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;
// The module's request to clear its imports and exports (value 1).
constexpr qint16 kInitializeParameter = 22;
// The information box that follows a new template.
constexpr qint16 kTemplateNotice = 78;
// The "Comm Status" cell of the commissioned list.
constexpr int kCommStatusColumn = 7;

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }


}  // namespace

int frmRtuNetwork::ConfirmWarmStart() {
  const ui::Answer a = ui::msgBox(
      QStringLiteral("Output values may change due to a Warm Start after the configuration is downloaded.\r\n"
                     "Take appropriate action to prevent impact to field devices.\r\n\r\nDo you want to continue?"),
      ui::Buttons::YesNo, ui::Icon::Critical, QStringLiteral("WARNING"), 2);
  return a == ui::Answer::Yes ? kYes : kNo;
}

int frmRtuNetwork::ConfirmNewTemplate() {
  const ui::Answer a = ui::askBeforeDestroying(
      QStringLiteral("Downloading a new template will change the complete structure of the RTU netowrk. "
                     "You will have to recommision devices appropriately and download all changes. "
                     "Take appropriate action to prevent impact to field devices. \r\n\r\nDo you want to continue?"),
      ui::Buttons::YesNo, ui::Icon::Critical, QStringLiteral("WARNING"), 2);
  return a == ui::Answer::Yes ? kYes : kNo;
}

// --- Clear Imports and Exports ---------------------------------------------------------------------

bool frmRtuNetwork::ClearImportsAndExports() {
  ui::FormRef<frmRtuNetwork> self(this);
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("This window is read-only: the devices' imports and exports were not changed."),
               ui::Buttons::OK, ui::Icon::Information);
    return false;
  }
  // Without the network module there is no point to clear: point 0 is not written.
  if (nimPoint_ < 1) {
    warn(QStringLiteral("No network interface module was found on this device: its imports and exports were not "
                        "cleared."));
    return false;
  }
  bool cleared = false;
  try {
    const ParameterList list{{{modulePointType(), nimPoint_, kInitializeParameter},
                              ParameterValue(ValueType::ofCode(kDataTypeINT32, 4), qint64{1})}};
    const ui::Answer answer = ui::askBeforeDestroying(
        QStringLiteral("This returns all imports & exports to for this device to factory default values.\r\n\r\n"
                       "Caution: This action cancels all imports & exports for this device. This will affect "
                       "imports to other units on the RTU network until you define new imports & exports for this "
                       "device.\r\n\r\nDo you want to continue?"),
        ui::Buttons::YesNo, ui::Icon::Warning);
    if (!self || answer != ui::Answer::Yes) return false;
    const qint16 rc = rtunet::RtuSetParameterValues(route(), accessTo(1), list);
    if (!self) return false;
    if (rc != 0) {
      warn(QStringLiteral("Clearing imports and exports FAILED."));
      return false;
    }
    cleared = true;
    // The device holds none of the design's entries now: the next download sends every one again.
    MarkDeviceEntriesForResend(1);
    if (netConfig_) {
      MarkDesignChanged();
      SaveConfiguration(false, false);
      if (!self) return true;
      SetModifiedDevices();
      if (DesignHasChanges()) cmdButton(12).setEnabled(!downloading_);
    }
    ui::msgBox(QStringLiteral("Clearing imports and exports successfuly."), ui::Buttons::OK, ui::Icon::Information);
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":Clear Imports and Exports Error "), e, ui::Icon::Warning);
  }
  return cleared;
}

void frmRtuNetwork::MarkDeviceEntriesForResend(qint16 device) {
  rtunet::RtuNetworkState& s = state_;
  for (qint16 e = 1; e <= s.exportCount(); ++e) {
    rtunet::RtuNetExportRecord& x = s.mExports[static_cast<size_t>(e)];
    if (x.RtuSrc != device) continue;
    // One waiting to be deleted there is gone already.
    if (x.Status == -1) {
      if (x.Downloaded) s.ClearExport(e);
      continue;
    }
    x.Downloaded = false;
    x.Deleted = false;
    x.Modified = true;
  }
  for (qint16 m = 1; m <= s.importCount(); ++m) {
    rtunet::RtuNetImportRecord& x = s.mImports[static_cast<size_t>(m)];
    if (x.RtuDst != device) continue;
    if (x.Status == -1) {
      if (x.Downloaded) s.ClearImport(m);
      continue;
    }
    x.Downloaded = false;
    x.Deleted = false;
    x.Modified = true;
  }
}

// --- New Template ----------------------------------------------------------------------------------

QString frmRtuNetwork::AskNetworkTemplate() {
  const QString id = QString::number(state_.mNetworkId);
  const ui::Answer answer = ui::msgBox(QStringLiteral("Do you want to use an existing Network Configuration File\r\n"
                                                      "as a template for the design of new Network ") +
                                           id + QStringLiteral("?"),
                                       ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("New Network ") + id, 2);
  if (answer != ui::Answer::Yes) return {};
  return ui::interaction().openFileName(QStringLiteral("Select Template File"), networkFilesFolder(),
                                        QStringLiteral("Network Configuration File (*.ncf)"));
}

QString frmRtuNetwork::networkFilesFolder() const {
  // The network's own file lies there, made or not yet.
  if (netConfig_) return QFileInfo(netConfig_->filePath()).absolutePath();
  return QFileInfo(gTemplateDbFile()).absolutePath();
}

void frmRtuNetwork::FlagComDevicesInNcf() {
  // Offline the design's devices are files: there is no radio to confirm.
  if (!state_.mOnline || !netConfig_) return;
  try {
    const rtunet::FlaggedDevices done = rtunet::FlagComDevicesInNcf(netConfig_->connection(), state_);
    if (!done.problems.isEmpty()) warn(done.problems.join(rt::kCrLf));
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":FlagComDevicesInNcf Error "), e, ui::Icon::Warning);
  }
}

void frmRtuNetwork::loadTemplateDesign() {
  ui::FormRef<frmRtuNetwork> self(this);
  // Device 1 is the window's own device, whatever the template's access point was.
  const rtunet::RtuNetDeviceRecord accessPoint = state_.mDevices.at(1);
  if (state_.mOnline) {
    FlagComDevicesInNcf();
    GetNetConfigData();
    state_.mDevices[1] = accessPoint;
    // Nothing of it is in any device yet: the first download sends it all.
    // The reset comes before the lists, so that the devices the file flagged
    // keep their -1 and those the access point confirms their radio IDs.
    rtunet::ResetTemplateDesign(state_);
    GetComListFromNcf();
    if (!self) return;
    GetComList();
    return;
  }
  GetNetConfigData();
  GetUncomList_Offline();
  GetComListFromNcf();
  if (!self) return;
  state_.mDevices[1] = accessPoint;
  ui::Grid& com = ComList();
  if (com.Rows() > 1 && com.Cols() > 2) {
    com.setTextMatrix(1, 1, accessPoint.Tag);
    com.setTextMatrix(1, 2, accessPoint.FileName);
  }
  // After the list, which brings the template's radio and network IDs with it.
  rtunet::ResetTemplateDesign(state_);
}

// The working copy for the network's file made from `chosen`: null, said, when it cannot serve.
std::unique_ptr<rtunet::NetConfigFile> frmRtuNetwork::templateCopy(const QString& chosen) {
  QString why;
  if (!rtunet::isNetworkFile(chosen, &why)) {
    warn(QStringLiteral("The file ") + QDir::toNativeSeparators(chosen) +
         QStringLiteral(" cannot serve as a template:\r\n") + why + QStringLiteral("\r\nThe design was not changed."));
    return nullptr;
  }
  try {
    return rtunet::NetConfigFile::fromTemplateFile(netConfig_->filePath(), chosen, gTemplateDbFile());
  } catch (const rt::Error& e) {
    warn(QStringLiteral("The template ") + QDir::toNativeSeparators(chosen) +
         QStringLiteral(" could not be copied:\r\n") + e.description() + QStringLiteral("\r\nThe design was not changed."));
    return nullptr;
  }
}

bool frmRtuNetwork::LoadTemplateAtOpening(const QString& chosen) {
  if (chosen.isEmpty() || !netConfig_) return false;
  std::unique_ptr<rtunet::NetConfigFile> made = templateCopy(chosen);
  if (!made) return false;
  netConfig_ = std::move(made);
  state_.mNcfWorkFile = netConfig_->workPath();
  ui::FormRef<frmRtuNetwork> self(this);
  loadTemplateDesign();
  if (!self) return false;
  // Online too the template's design is in the working copy only: closing
  // asks to download it rather than let it go without a word.
  if (state_.mOnline) MarkDesignChanged();
  return true;
}

bool frmRtuNetwork::NewTemplate() {
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("This window is read-only: the devices' imports and exports were not changed."), ui::Buttons::OK,
               ui::Icon::Information);
    return false;
  }
  // A template replaces what the access point's network holds, or the design offline.
  if (!state_.mIsAccessPoint) return false;
  ui::FormRef<frmRtuNetwork> self(this);
  if (ConfirmNewTemplate() != kYes || !self) return false;
  return ApplyTemplate();
}

bool frmRtuNetwork::ApplyTemplate() {
  ui::FormRef<frmRtuNetwork> self(this);
  if (!netConfig_) {
    warn(QStringLiteral("No network configuration file is open: the template was not applied."));
    return false;
  }
  // Cancel ends the command before any device is touched.
  const QString chosen = ui::interaction().openFileName(
      QStringLiteral("Select Template File"), networkFilesFolder(), QStringLiteral("Network Configuration File (*.ncf)"));
  if (!self || chosen.isEmpty()) return false;
  // The new working copy is made first: a template that cannot be copied changes nothing.
  std::unique_ptr<rtunet::NetConfigFile> made = templateCopy(chosen);
  if (!made) return false;
  if (state_.mOffline) {
    Decommission_Offline_Template();
    if (!self) return false;
  } else if (!decommissionForTemplate()) {
    return false;
  }
  // The access point stays, without any import or export of the old design.
  RemoveDevice(1, false);
  CloseAllRemoteViews();
  const rtunet::RtuNetDeviceRecord accessPoint = state_.mDevices.at(1);
  state_.resetDesign(state_.deviceCount(), state_.uncomCount());
  state_.mDevices[1] = accessPoint;
  netConfig_ = std::move(made);
  state_.mNcfWorkFile = netConfig_->workPath();
  // The template's design, then (online) the access point's lists as they are now.
  designCanvas_->UnloadDesignObjects();
  TreeView().Nodes.Clear();
  loadTemplateDesign();
  if (!self) return false;
  rtunet::AddDevicesToTree(TreeView(), state_);
  rtunet::SetupTreeViewImages(TreeView());
  designCanvas_->BuildLayout(netConfig_->connection());
  if (state_.mOffline) {
    // The design waits for a save into the network file and the devices' files.
    SetModifiedDevices();
    MarkDesignChanged();
    return static_cast<bool>(self);
  }
  SaveConfiguration(false, false);
  if (!self) return false;
  SetModifiedDevices();
  // The template's items wait for the download, placed on the canvas or not;
  // until then closing asks to download them.
  MarkDesignChanged();
  WindowOpenRequest notice;
  notice.pointNumber = kTemplateNotice;
  programRegistry().openWindowIfBuilt(rtunetwin::frmInformationBox(), notice);
  return static_cast<bool>(self);
}

bool frmRtuNetwork::decommissionForTemplate() {
  ui::FormRef<frmRtuNetwork> self(this);
  // Every commissioned remote device leaves the network, in one pass.
  ui::Grid& com = ComList();
  ClearGridHighlight(com);
  bool any = false;
  for (qint16 d = 2; d <= state_.deviceCount(); ++d) {
    // A device designed without a radio yet holds no entry of the access point.
    const rtunet::RtuNetDeviceRecord& r = state_.mDevices[static_cast<size_t>(d)];
    if (r.Commissioned != 1 || r.DeviceId == -1 || d >= com.Rows()) continue;
    HighlightGridRow(com, d);
    any = true;
  }
  std::vector<qint16> refused;
  decommissioned_.clear();
  if (any) {
    Decommission_Template(refused);
    if (!self) return false;
  }
  if (!refused.empty()) {
    QStringList named;
    for (qint16 d : refused) named << QString::number(d);
    QString text = QStringLiteral("The template was not applied: device ") + named.join(QStringLiteral(", ")) +
                   QStringLiteral(" could not be decommissioned and keeps its imports and exports.");
    // Those taken are out of the network and the design already: the message says so.
    if (!decommissioned_.empty()) {
      QStringList left;
      for (qint16 d : decommissioned_) left << QString::number(d);
      text += QStringLiteral("\r\nDevice ") + left.join(QStringLiteral(", ")) +
              QStringLiteral(" was decommissioned and left the design.");
    }
    warn(text + QStringLiteral("\r\nDecommission it, then choose New Template again."));
    return false;
  }
  return static_cast<bool>(self);
}

int frmRtuNetwork::Decommission_Template(std::vector<qint16>& refused) {
  ui::FormRef<frmRtuNetwork> self(this);
  ui::Grid& com = ComList();
  std::vector<int> done;
  try {
    for (int r = 1; r < com.Rows(); ++r) {
      if (!rtunet::isHighlighted(com.CellBackColorAt(r, 1))) continue;
      const qint16 d = static_cast<qint16>(r);
      // The access point itself never leaves its own network.
      if (d == 1) continue;
      if (com.Cols() > kCommStatusColumn) com.setTextMatrix(r, kCommStatusColumn, QStringLiteral("Decommission"));
      // Its module's tables are emptied while the network still reaches it;
      // what the design holds of it then waits to be sent again.
      if (state_.hasDevice(d) && static_cast<size_t>(d) < state_.mRemoteViews.size() &&
          state_.mRemoteViews[static_cast<size_t>(d)]) {
        const bool initialized = InitializeDevice(d, false);
        if (!self) return 0;
        if (initialized) {
          MarkDeviceEntriesForResend(d);
          SaveConfiguration(false, false);
          if (!self) return 0;
        }
      }
      // The device leaves the design only once the access point took the request.
      if (!DecommissionDevice(d)) {
        if (!self) return 0;
        refused.push_back(d);
        continue;
      }
      if (!self) return 0;
      done.push_back(r);
      decommissioned_.push_back(d);
      if (!state_.hasDevice(d)) continue;
      RemoveDevice(d, true);
      rtunet::RtuNetDeviceRecord& device = state_.mDevices[static_cast<size_t>(d)];
      device.Commissioned = 0;
      device.DevStatus = 0;
      device.CommStatus = 0;
      device.PositionBytes.clear();
      device.ConfigBytes.clear();
      CloseRemoteView(d);
      SaveConfiguration(false, false);
      if (!self) return 0;
    }
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":Decommission_Template Error "), e, ui::Icon::Warning);
    return 0;
  }
  FormFuncs::Delay(rtunet::kDecommissionWaitMs);
  if (!self) return 0;
  GetUncomList();
  if (!self) return 0;
  com.setRedraw(false);
  for (int r : done) {
    for (int c = 1; c < com.Cols(); ++c) com.setTextMatrix(r, c, QString());
    for (int c = 1; c < com.Cols(); ++c) SetComCellColour(r, c);
  }
  com.setRedraw(true);
  GetComList();
  if (!self) return 0;
  state_.mComSelection.clear();
  return 0;
}

int frmRtuNetwork::Decommission_Offline_Template() {
  ui::FormRef<frmRtuNetwork> self(this);
  rtunet::RtuNetworkState& s = state_;
  ui::Grid& com = ComList();
  try {
    for (qint16 d = 2; d <= s.deviceCount(); ++d) {
      if (s.mDevices[static_cast<size_t>(d)].Commissioned != 1) continue;
      RemoveDevice(d, true);
      if (!self) return 0;
      // A file holds no tables to clear: the save writes the new design into it.
      InitializeDevice(d, false);
      CloseRemoteView(d);
      if (mRemoteDevice_ == d) mRemoteDevice_ = -1;
      s.mDevices[static_cast<size_t>(d)] = rtunet::RtuNetDeviceRecord{};
      if (d < com.Rows())
        for (int c = 1; c < com.Cols(); ++c) com.setTextMatrix(d, c, QString());
    }
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":Decommission_Offline_Template Error "), e, ui::Icon::Warning);
    return 0;
  }
  ClearGridHighlight(com);
  s.mComSelection.clear();
  return 0;
}
