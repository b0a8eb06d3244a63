// frmRtuNetwork: a network designed offline from configuration files. The
// access point is the window's own ".960" file; every other device is a
// ".960" file on the PC, added to the "Network Devices" list, commissioned
// into a row of the commissioned list (its device number) and opened as a
// file view of its own while it is the current device. A save writes each
// commissioned file's export and import tables and its module's network ID,
// one transaction per file. The rules are rtu_net_offline_design.h's.
#include "rtunet/frm_rtu_network.h"
#include "formkit/write_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "db/connection.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_value.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_commission.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_offline_design.h"
#include "rtunet/rtu_net_tree.h"
#include "runtime/error.h"
#include "ui/grid.h"
#include "ui/interaction.h"
#include "views/config_file_960.h"
#include "views/file_data_960.h"
#include "views/views.h"
#include "runtime/line_break.h"

namespace {

constexpr int kCommissionButton = 6;
constexpr int kDecommissionButton = 7;
constexpr int kRemoveDeviceButton = 18;
constexpr quint32 kDesignedDeviceColour = 0x00FFFF00;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

std::vector<int> markedRows(const ui::Grid& grid, int first) {
  std::vector<int> rows;
  for (int r = first; r < grid.Rows(); ++r)
    if (rtunet::isHighlighted(grid.CellBackColorAt(r, 1))) rows.push_back(r);
  return rows;
}

// The value's whole number; none when the read failed or holds no number.
std::optional<qint64> wholeValue(const ParameterValue& value) {
  const std::optional<double> v = rtunet::numericValueOf(value);
  if (!v) return std::nullopt;
  return std::llround(*v);
}

}  // namespace

// --- the files of the design -------------------------------------------------------------------

QString frmRtuNetwork::designFilePath(const QString& stored) const {
  if (stored.isEmpty()) return {};
  QString path = stored;
  // A path another machine stored (C:\Sites\North.960, \\server\...)
  // stays as it is: this machine has no such file, and says so by that name.
  static const QRegularExpression windowsPath(QStringLiteral("^([A-Za-z]:[\\\\/]|\\\\\\\\)"));
  if (windowsPath.match(path).hasMatch()) return path;
  // A relative path is the design's folder's: the access point's file's,
  // the folder the save's check takes as the design's own.
  if (QFileInfo(path).isRelative()) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString apFile = state_.hasDevice(1) ? state_.mDevices[1].FileName : QString();
    if (!apFile.isEmpty()) path = QDir::cleanPath(QFileInfo(apFile).absoluteDir().filePath(path));
    else if (netConfig_) path = QFileInfo(netConfig_->filePath()).absoluteDir().filePath(path);
  }
  return path;
}

bool frmRtuNetwork::OpenConfigFile(qint16 device) {
  rtunet::RtuNetworkState& s = state_;
  if (device < 2 || !s.hasDevice(device) || device >= static_cast<int>(s.mRemoteViews.size())) return false;
  try {
    const QString path = designFilePath(s.mDevices[static_cast<size_t>(device)].FileName);
    if (path.isEmpty()) return false;
    if (!QFileInfo(path).isFile()) {
      ui::msgBox(QStringLiteral("The configuration file of device ") + QString::number(device) + QStringLiteral(", ") +
                     shown(path) + QStringLiteral(", cannot be found."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    // Read as the design's view, never written through it: a save opens
    // each file for its own writes.
    auto reader = std::make_shared<clsConfigFile_960>();
    reader->setReadOnly(true);
    if (reader->OpenFile(path, QFileInfo(path).fileName(), true) != 0) {
      if (const std::optional<rt::Error>& refused = reader->openRefusal())
        ui::msgBox(refused->description(), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    std::shared_ptr<ConfigDataStore> data = reader->ConfigData();
    if (!data) return false;
    auto view = std::make_shared<clsView>();
    view->Key(path);
    view->ViewType(3);
    view->IsRemoteDeviceView(true);
    view->Config(reader);
    view->ConfigData(data);
    data->mParentView(view.get());
    view->KivType(data->KivType);
    view->KivProtocolVersion(data->KivProtocolVersion);
    s.mRemoteViews[static_cast<size_t>(device)] = view;
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":OpenConfigFile Error "), e, ui::Icon::Warning);
  }
  return false;
}

// --- the Network Devices list --------------------------------------------------------------------

bool frmRtuNetwork::GetUncomList_Offline() {
  rtunet::RtuNetworkState& s = state_;
  ui::Grid& uncom = UncomList();
  try {
    cmdButton(kCommissionButton).setEnabled(false);
    cmdButton(kRemoveDeviceButton).setEnabled(false);
    ClearGridHighlight(uncom);
    s.mUncomEntries.clear();
    for (int k = 1; k <= s.uncomCount(); ++k)
      if (s.mUncomList[static_cast<size_t>(k)].InUse == 1) s.mUncomEntries.push_back(static_cast<qint16>(k));
    uncom.setRedraw(false);
    uncom.setRows(2);
    for (int c = 0; c < std::min(3, uncom.Cols()); ++c) uncom.setTextMatrix(1, c, QString());
    for (size_t i = 1; i <= s.mUncomEntries.size(); ++i) {
      const int row = static_cast<int>(i);
      const rtunet::RtuNetUncomRecord& u = s.mUncomList[static_cast<size_t>(s.mUncomEntries[i - 1])];
      uncom.setRows(row + 1);
      uncom.setTextMatrix(row, 0, QString::number(row));
      uncom.setTextMatrix(row, 1, u.Tag);
      uncom.setTextMatrix(row, 2, u.FileName);
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":GetUncomList_Offline Error "), e, ui::Icon::Warning);
  }
  uncom.setRedraw(true);
  return true;
}

void frmRtuNetwork::AddDevice_Offline() {
  if (refusedReadOnly()) return;
  rtunet::RtuNetworkState& s = state_;
  const rtunet::RtuNetDeviceRecord& ap = s.mDevices.at(1);
  const QString folder = ap.FileName.isEmpty() ? QString() : QFileInfo(ap.FileName).absolutePath();
  const QStringList files = ui::interaction().openFileNames(QStringLiteral("Select Device Configuration File(s)"), folder,
                                                            QStringLiteral("Device Configuration File (*.960)"));
  ui::FormRef<frmRtuNetwork> self(this);
  for (int f = 0; f < files.size(); ++f) {
    const QString path = QDir::cleanPath(QFileInfo(files.at(f)).absoluteFilePath());
    try {
      const rtunet::DeviceFileCheck check = rtunet::checkDeviceFile(path, gKivTypeNames());
      if (!self) return;
      if (!check.valid) {
        ui::msgBox(check.message, ui::Buttons::OK, ui::Icon::Warning);
        continue;
      }
      // Two entries never stand for one file: a save would write it twice.
      if (const QString place = rtunet::placeOfFile(s, path, [this](const QString& stored) { return designFilePath(stored); }); !place.isEmpty()) {
        ui::msgBox(QStringLiteral("File ") + shown(path) + QStringLiteral(" is already in the design as ") + place +
                       QStringLiteral(".\r\nIt was not added again."),
                   ui::Buttons::OK, ui::Icon::Warning);
        continue;
      }
      const qint16 k = rtunet::firstFreeFileEntry(s);
      if (k == 0) {
        QStringList left;
        for (int g = f; g < files.size(); ++g) left << shown(files.at(g));
        ui::msgBox(QStringLiteral("The Network Devices list is full (") + QString::number(s.uncomCount()) +
                       QStringLiteral(" files): these files were not added:\r\n") + left.join(rt::kCrLf),
                   ui::Buttons::OK, ui::Icon::Warning);
        break;
      }
      rtunet::RtuNetUncomRecord& u = s.mUncomList[static_cast<size_t>(k)];
      u.Tag = check.tag;
      u.InUse = 1;
      u.FileName = path;
      confirmedFiles_ << path;
      // The first empty row takes it, else a new row at the end; the row's
      // item of the index is the entry.
      ui::Grid& uncom = UncomList();
      int r = 0;
      for (int row = 1; row < uncom.Rows() && r == 0; ++row)
        if (uncom.TextMatrix(row, 2).isEmpty()) r = row;
      if (r == 0) {
        uncom.setRows(uncom.Rows() + 1);
        r = uncom.Rows() - 1;
      }
      uncom.setTextMatrix(r, 0, QString::number(r));
      uncom.setTextMatrix(r, 1, check.tag);
      uncom.setTextMatrix(r, 2, path);
      const size_t at = std::min(s.mUncomEntries.size(), static_cast<size_t>(r - 1));
      s.mUncomEntries.insert(s.mUncomEntries.begin() + static_cast<std::ptrdiff_t>(at), k);
      MarkDesignChanged();
    } catch (const rt::Error& e) {
      if (!self) return;
      ui::reportError(Name() + QStringLiteral(":AddDevice_Offline Error "), e, ui::Icon::Warning);
    }
  }
}

void frmRtuNetwork::RemoveDevice_Offline() {
  if (refusedReadOnly()) return;
  rtunet::RtuNetworkState& s = state_;
  bool removed = false;
  for (int row : markedRows(UncomList(), 1)) {
    if (row < 1 || row > static_cast<int>(s.mUncomEntries.size())) continue;
    const qint16 k = s.mUncomEntries[static_cast<size_t>(row - 1)];
    if (k < 1 || k > s.uncomCount()) continue;
    s.mUncomList[static_cast<size_t>(k)] = rtunet::RtuNetUncomRecord{};
    s.mUncomList[static_cast<size_t>(k)].InUse = 0;
    removed = true;
  }
  GetUncomList_Offline();
  if (removed) MarkDesignChanged();
}

// --- commissioning ----------------------------------------------------------------------------

bool frmRtuNetwork::CommissionDevice_Offline(qint16 entry, qint16 device) {
  rtunet::RtuNetworkState& s = state_;
  if (entry < 1 || entry > s.uncomCount() || !s.hasDevice(device)) {
    ui::reportError(Name() + QStringLiteral(":CommissionDevice_Offline Error "), rt::Error(9), ui::Icon::Warning);
    return false;
  }
  rtunet::RtuNetUncomRecord& u = s.mUncomList[static_cast<size_t>(entry)];
  rtunet::RtuNetDeviceRecord& d = s.mDevices[static_cast<size_t>(device)];
  d.Commissioned = 1;
  d.Tag = u.Tag;
  d.FileName = u.FileName;
  u = rtunet::RtuNetUncomRecord{};
  u.InUse = 0;
  return true;
}

void frmRtuNetwork::Commission_Offline() { commissionOffline(ComList().Row()); }

void frmRtuNetwork::commissionOffline(int currentRow) {
  if (refusedReadOnly()) return;
  rtunet::RtuNetworkState& s = state_;
  ui::FormRef<frmRtuNetwork> self(this);
  QString message;
  cmdButton(kCommissionButton).setEnabled(false);
  cmdButton(kRemoveDeviceButton).setEnabled(false);
  ui::Grid& uncom = UncomList();
  ui::Grid& com = ComList();
  try {
    std::vector<int> rows;
    std::vector<qint16> entries;
    for (int row : markedRows(uncom, 1)) {
      if (row > static_cast<int>(s.mUncomEntries.size())) continue;
      rows.push_back(row);
      entries.push_back(static_cast<qint16>(s.mUncomEntries[static_cast<size_t>(row - 1)] - 1));
    }
    const int last = std::min<int>(com.Rows() - 1, s.deviceCount());
    std::vector<bool> taken(static_cast<size_t>(last) + 1, false);
    for (int r = 1; r <= last; ++r)
      taken[static_cast<size_t>(r)] = !com.TextMatrix(r, 1).isEmpty() || s.mDevices[static_cast<size_t>(r)].Commissioned == 1;
    const rtunet::CommissionPlan plan =
        rtunet::planCommission(entries, taken, currentRow >= 1 && currentRow <= last ? currentRow : 0);
    for (size_t i = 0; i < plan.choices.size(); ++i) {
      const int row = rows[i];
      const qint16 k = plan.choices[i].uncomPoint;
      const qint16 n = static_cast<qint16>(plan.choices[i].entry + 1);
      com.setTextMatrix(n, 1, uncom.TextMatrix(row, 1));
      com.setTextMatrix(n, 2, uncom.TextMatrix(row, 2));
      uncom.setTextMatrix(row, 1, QString());
      uncom.setTextMatrix(row, 2, QString());
      if (!CommissionDevice_Offline(k, n)) continue;
      com.setRow(n);
      com.setCol(1);
      com.setCellBackColor(kDesignedDeviceColour);
      // The file opened as the device's view tells its type.
      ViewAccess* view = CRemoteView(n);
      if (!self) return;
      rtunet::RtuNetDeviceRecord& d = s.mDevices[static_cast<size_t>(n)];
      if (view) d.KivType = view->KivType();
      d.NetworkId = s.mNetworkId;
      MarkDesignChanged();
    }
    if (plan.full) message = QStringLiteral("Commissioned List is full.");
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(Name() + QStringLiteral(":Commission_Offline Error "), e, ui::Icon::Warning);
  }
  com.setRow(0);
  com.setCol(0);
  rtunet::AddDevicesToTree(TreeView(), s);
  GetUncomList_Offline();
  ClearGridHighlight(uncom);
  if (!message.isEmpty()) ui::msgBox(message, ui::Buttons::OK, ui::Icon::Information);
}

void frmRtuNetwork::Decommission_Offline() {
  if (refusedReadOnly()) return;
  rtunet::RtuNetworkState& s = state_;
  ui::FormRef<frmRtuNetwork> self(this);
  ui::Grid& com = ComList();
  try {
    for (int i : markedRows(com, 2)) {
      if (!s.hasDevice(i)) continue;
      const QString tag = com.TextMatrix(i, 1);
      if (s.DeviceHasImports(static_cast<qint16>(i))) {
        const ui::Answer a = ui::askBeforeDestroying(rtunet::decommissionQuestion(static_cast<qint16>(i), tag), ui::Buttons::YesNo,
                                        ui::Icon::Question, QStringLiteral("Confirm Decommission"));
        if (!self) return;
        if (a != ui::Answer::Yes) continue;
      }
      // The file goes back to the Network Devices list; with no entry free
      // there the device stays as it is.
      const qint16 k = rtunet::firstFreeFileEntry(s);
      if (k == 0) {
        ui::msgBox(QStringLiteral("The Network Devices list is full: Device ") + QString::number(i) +
                       QStringLiteral(", ") + tag + QStringLiteral(", was not decommissioned."),
                   ui::Buttons::OK, ui::Icon::Warning);
        continue;
      }
      rtunet::RtuNetDeviceRecord& d = s.mDevices[static_cast<size_t>(i)];
      rtunet::RtuNetUncomRecord& u = s.mUncomList[static_cast<size_t>(k)];
      u.InUse = 1;
      u.Tag = d.Tag;
      u.FileName = d.FileName;
      const qint16 device = static_cast<qint16>(i);
      RemoveDevice(device, true);
      if (!self) return;
      // The record is emptied after its imports and exports went.
      rtunet::RtuNetDeviceRecord empty;
      s.mDevices[static_cast<size_t>(i)] = empty;
      com.setTextMatrix(i, 1, QString());
      com.setTextMatrix(i, 2, QString());
      ClearGridRowHighlight(com, i);
      CloseRemoteView(device);
      if (mRemoteDevice_ == device) mRemoteDevice_ = -1;
      MarkDesignChanged();
    }
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(Name() + QStringLiteral(":Decommission_Offline Error "), e, ui::Icon::Warning);
  }
  cmdButton(kDecommissionButton).setEnabled(false);
  ClearGridHighlight(com);
  rtunet::AddDevicesToTree(TreeView(), s);
  GetUncomList_Offline();
  s.mComSelection.clear();
}

// --- the save into the files -------------------------------------------------------------------

bool frmRtuNetwork::checkDeviceFilesWritable() {
  rtunet::RtuNetworkState& s = state_;
  QStringList missing;
  QStringList unwritable;
  QStringList outside;
  const rtunet::RtuNetDeviceRecord& ap = s.mDevices.at(1);
  const QString designFolder = ap.FileName.isEmpty() ? QString() : QFileInfo(ap.FileName).absoluteDir().absolutePath();
  for (qint16 n = 1; n <= s.deviceCount(); ++n) {
    const rtunet::RtuNetDeviceRecord& d = s.mDevices[static_cast<size_t>(n)];
    if (d.Commissioned != 1 || d.FileName.isEmpty()) continue;
    const QString path = n == 1 ? d.FileName : designFilePath(d.FileName);
    const QFileInfo info(path);
    if (!info.isFile()) missing << QStringLiteral("Device %1: ").arg(n) + shown(path);
    // A file marked read-only stays unwritten, whoever the user is.
    else if (!info.isWritable() ||
             !(info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
      unwritable << QStringLiteral("Device %1: ").arg(n) + shown(path);
    else if (n > 1 && !confirmedFiles_.contains(QDir::cleanPath(info.absoluteFilePath())) &&
             info.absoluteDir().absolutePath() != designFolder)
      outside << shown(info.absoluteFilePath());
  }
  if (!missing.isEmpty() || !unwritable.isEmpty()) {
    QString text = QStringLiteral("The network configuration was not saved: nothing was written.");
    if (!missing.isEmpty())
      text += QStringLiteral("\r\nThese configuration files cannot be found:\r\n") + missing.join(rt::kCrLf);
    if (!unwritable.isEmpty())
      text += QStringLiteral("\r\nThese configuration files cannot be written:\r\n") + unwritable.join(rt::kCrLf);
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  if (!outside.isEmpty()) {
    // Paths the network file named, outside the access point's folder: the
    // person says whether the save may write into them.
    const ui::Answer a = ui::askBeforeDestroying(
        QStringLiteral("The network configuration file names configuration files outside the folder of ") +
            shown(ap.FileName) + QStringLiteral(":\r\n") + outside.join(rt::kCrLf) +
            QStringLiteral("\r\nDo you want the save to write the imports and exports into them?"),
        ui::Buttons::YesNo, ui::Icon::Question);
    if (a != ui::Answer::Yes) return false;
    for (const QString& o : outside) confirmedFiles_ << QDir::cleanPath(QDir::fromNativeSeparators(o));
  }
  return true;
}

bool frmRtuNetwork::SaveDeviceExpImp(qint16 device, QString& failure) {
  rtunet::RtuNetworkState& s = state_;
  const rtunet::RtuNetDeviceRecord& d = s.mDevices[static_cast<size_t>(device)];
  // The access point is the window's own file; every other device's file is
  // opened for the save alone.
  std::shared_ptr<clsConfigFile_960> own;
  clsConfigFile_960* file = nullptr;
  if (device == 1) {
    const std::shared_ptr<clsView> view = parentClsView();
    file = view ? dynamic_cast<clsConfigFile_960*>(view->Config()) : nullptr;
  } else {
    const QString path = designFilePath(d.FileName);
    own = std::make_shared<clsConfigFile_960>();
    if (own->OpenFile(path, QFileInfo(path).fileName(), true) != 0) {
      const std::optional<rt::Error>& refused = own->openRefusal();
      failure = refused ? refused->description() : QStringLiteral("the file could not be opened");
      return false;
    }
    file = own.get();
  }
  if (!file) {
    failure = QStringLiteral("the file is not open");
    return false;
  }
  std::optional<qint64> networkId;
  if (device != 1) {
    // The access point's network ID, read from its own file.
    const std::shared_ptr<clsView> apView = parentClsView();
    ConfigSource* apConfig = apView ? apView->Config() : nullptr;
    const rtunet::ModulePoints apModule = rtunet::modulePoints(apView ? apView->KivType() : qint16(0));
    ParameterList id{{{apModule.pointType, static_cast<qint16>(s.mModuleLogical + 1), apModule.networkIdParameter},
                      ParameterValue::readFailed()}};
    if (apConfig && FormFuncs::tellReadFailure(apConfig->ReadValues(id)) == 0) networkId = wholeValue(id[0].value);
    if (!networkId) {
      failure = QStringLiteral("the access point's network ID could not be read");
      return false;
    }
  }
  return rtunet::saveDeviceFile(*file, s, device, networkId, failure);
}

bool frmRtuNetwork::SaveDeviceFiles(QStringList& failed) {
  rtunet::RtuNetworkState& s = state_;
  ui::FormRef<frmRtuNetwork> self(this);
  // The view open for browsing would not show what the save wrote: it is
  // opened again when next needed.
  if (mRemoteDevice_ > 1) CloseRemoteView(mRemoteDevice_);
  mRemoteDevice_ = -1;
  for (qint16 n = 1; n <= s.deviceCount(); ++n) {
    const rtunet::RtuNetDeviceRecord& d = s.mDevices[static_cast<size_t>(n)];
    if (d.Commissioned != 1 || d.FileName.isEmpty()) continue;
    QString failure;
    try {
      if (SaveDeviceExpImp(n, failure)) continue;
    } catch (const rt::Error& e) {
      failure = e.description();
    }
    if (!self) return false;
    failed << QStringLiteral("Device %1 (%2): %3").arg(n).arg(shown(designFilePath(d.FileName)), failure);
  }
  return failed.isEmpty();
}
