// frmRtuNetwork: "&Download Changes" (the changed exports and imports of
// every commissioned device written into its network module, the design
// saved, then its image left in the access point's net.cfg), reading a device
// again from the design tree's popup, and the point tags of a device's I/O
// points (kept in the working copy once read).
#include "rtunet/frm_rtu_network.h"
#include "dictionary/point_type_numbers.h"
#include "rtunet/rtu_network_support.h"

#include <QLabel>
#include <QStringList>

#include "db/connection.h"
#include "device/device_file_support.h"
#include "db/statement.h"
#include "device/cls_kiv.h"
#include "device/kiv_support_230.h"
#include "device/kiv_support_960.h"
#include "dictionary/form_funcs_values.h"
#include "db/transaction.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/view_access.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_config_file.h"
#include "rtunet/rtu_net_download.h"
#include "rtunet/rtu_net_node_key.h"
#include "rtunet/rtu_net_remote_device.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "runtime/line_break.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/tree_view.h"
#include "views/views.h"

#include "dictionary/device_types.h"

namespace {

constexpr qint16 kMeterValues = 47;

void status(const QString& text) { KivReadWriteSupport::UpdateStatusBar(text); }

}  // namespace

bool frmRtuNetwork::DownloadNetConfig() {
  ui::FormRef<frmRtuNetwork> self(this);
  if (mReadOnly) {
    ui::msgBox(QStringLiteral("This window is read-only: the network configuration was not downloaded."),
               ui::Buttons::OK, ui::Icon::Warning);
    return false;
  }
  if (!netConfig_) {
    ui::msgBox(QStringLiteral("The network configuration file is not open: nothing was downloaded."), ui::Buttons::OK,
               ui::Icon::Warning);
    return false;
  }
  rtunet::RtuNetworkState& s = state_;
  downloadFailures_.clear();
  // What would leave net.cfg unwritten refuses the download before anything is
  // sent: the devices would hold tables the access point's file does not.
  if (RefuseUnwritableNetCfg(true)) {
    downloadRefused_ = true;
    return false;
  }
  if (!self) return false;
  bool ok = true;
  try {
    // Imports into an entry that is not commissioned leave the design first,
    // through the bookkeeping, so that their exports' counts fall and an
    // export no import takes any more is deleted in its source by this download.
    for (qint16 m = 1; m <= s.importCount(); ++m) {
      const rtunet::RtuNetImportRecord& imp = s.mImports[static_cast<std::size_t>(m)];
      if (imp.Status == -1) continue;
      const qint16 dst = imp.RtuDst;
      if (s.hasDevice(dst) && s.mDevices[static_cast<std::size_t>(dst)].Commissioned == 1) continue;
      RemoveImport(m, dst, true);
      if (!self) return false;
    }
  } catch (const rt::Error& e) {
    if (!self) return false;
    ui::reportError(Name() + QStringLiteral(":DownloadNetConfig Error "), e, ui::Icon::Warning);
    ok = false;
  }
  // The changes of each commissioned device.
  std::vector<int> changes(s.mDevices.size(), 0);
  int total = 0;
  const auto count = [&](qint16 d) {
    if (!s.hasDevice(d) || s.mDevices[static_cast<std::size_t>(d)].Commissioned != 1) return;
    ++changes[static_cast<std::size_t>(d)];
    ++total;
  };
  for (int e = 1; e <= s.exportCount(); ++e)
    if (s.mExports[static_cast<std::size_t>(e)].Modified) count(s.mExports[static_cast<std::size_t>(e)].RtuSrc);
  for (int m = 1; m <= s.importCount(); ++m)
    if (s.mImports[static_cast<std::size_t>(m)].Modified) count(s.mImports[static_cast<std::size_t>(m)].RtuDst);
  // A forced re-download clears its devices even where nothing of theirs changed.
  for (qint16 d : clearDevices_)
    if (s.hasDevice(d) && !s.mDevices[static_cast<std::size_t>(d)].Initialized && changes[static_cast<std::size_t>(d)] == 0)
      count(d);
  ShowProgressPanel();
  progressText(QStringLiteral("Downloading Network Configuration..."));
  if (progressBar_ && total > 0) progressBar_->setMax(total);
  operation().setTotal(total);
  status(QStringLiteral("Downloading Network Configuration..."));
  // The working database holds the design: its Modified flags are the arrays'.
  if (!SaveConfiguration(false, false) || !self) {
    if (self) status(QString());
    return false;
  }
  bool warmStartAccessPoint = false;
  for (qint16 d = 1; total > 0 && d <= s.deviceCount(); ++d) {
    const rtunet::RtuNetDeviceRecord& device = s.mDevices[static_cast<std::size_t>(d)];
    if (device.Commissioned != 1 || changes[static_cast<std::size_t>(d)] == 0) continue;
    const QString name = QString::number(d) + QStringLiteral(" - ") + device.Tag.trimmed();
    if (device.CommStatus != 0) {
      // Its changes wait for the next download; this one did not bring the network in line.
      ui::msgBox(QStringLiteral("Device ") + name + QStringLiteral(" was not downloaded: ") +
                     (device.CommStatus == 1 ? QStringLiteral("it is being commissioned.")
                                             : QStringLiteral("its communication has failed.")),
                 ui::Buttons::OK, ui::Icon::Warning);
      if (!self) return false;
      ok = false;
      downloadFailures_ << name;
      continue;
    }
    progressText(QStringLiteral("Downloading to device ") + name);
    if (!CRemoteView(d)) {
      // A device never read: its configuration is read through the access point first.
      status(QStringLiteral("Reading device ") + name);
      const bool read = d > 1 && s.mOnline && ReadNetworkDevice(d);
      if (!self) return false;
      if (!read || !CRemoteView(d)) {
        ok = false;
        downloadFailures_ << name;
        continue;
      }
    }
    // The module's tables are cleared once, the first time the device takes part.
    if (!s.mDevices[static_cast<std::size_t>(d)].Initialized) {
      const bool initialized = InitializeDevice(d, true);
      if (!self) return false;
      if (!initialized) {
        ok = false;
        downloadFailures_ << name;
        continue;
      }
      s.mDevices[static_cast<std::size_t>(d)].Initialized = true;
      // The access point takes its emptied tables at its warm start.
      if (d == 1) warmStartAccessPoint = true;
      // The device's tables are empty now: what it held goes again in this
      // batch, which takes its rows from the working copy.
      MarkDeviceEntriesForResend(d);
      if (!SaveConfiguration(false, false) || !self) {
        if (!self) return false;
        ok = false;
        downloadFailures_ << name;
        continue;
      }
    }
    status(QStringLiteral("Downloading to device ") + name);
    rtunet::DownloadContext context;
    context.design = &s;
    context.cn = &netConfig_->connection();
    context.remoteView = [this](qint16 n) { return CRemoteView(n); };
    context.sourceView = [this](qint16 n) {
      ViewAccess* view = CRemoteView(n);
      // The source of an import's value, never read: read now for its value's type.
      if (!view && n > 1 && state_.mOnline && state_.hasDevice(n) && ReadNetworkDevice(n)) view = CRemoteView(n);
      return view;
    };
    context.accessTo = [this](qint16 n) { return accessTo(n); };
    context.setValues = [this](const ::RtuNetAccessRecord& access, const ParameterList& list) {
      return rtunet::RtuSetParameterValues(route(), access, list);
    };
    context.progressStep = [this] {
      operation().step();
      StepProgressBar();
    };
    context.ownerOpen = [self] { return static_cast<bool>(self); };
    context.formName = Name();
    rtunet::DownloadBatch batch;
    batch.iDevice = d;
    const bool sent = rtunet::DownloadExports(context, batch) && self && rtunet::DownloadImports(context, batch);
    if (!self) return false;
    if (!sent) {
      ok = false;
      downloadFailures_ << name;
    } else if (d == 1 && batch.iNumWrites > 0) {
      // The access point takes its new tables at a warm start, once net.cfg is there too.
      warmStartAccessPoint = true;
    }
  }
  // Saved and copied to the file whatever the devices took.
  if (!SaveConfiguration(false, true)) ok = false;
  if (!self) return false;
  // The access point keeps the design's image; online only, as a device file.
  if (s.mOnline && s.mIsAccessPoint) {
    if (!NetCfgFileWrite()) {
      ok = false;
      downloadFailures_ << QStringLiteral("1 - network configuration file ") + DeviceFileSupport::kNetConfigFileName;
    }
    if (!self) return false;
    const QString apName = QStringLiteral("1 - ") + s.mDevices.at(1).Tag.trimmed();
    if (warmStartAccessPoint) {
      progressText(QStringLiteral("Waiting for Warm-Start to complete..."));
      std::shared_ptr<clsView> ap = parentClsView();
      const bool small = ap && devfamily::isMarlix237(ap->KivType());
      const bool warm = ap && (small ? KivSupport_230::WarmStart_230(*ap) : KivSupport_960::WarmStart_960(*ap));
      if (!self) return false;
      if (!warm) {
        ui::msgBox(QStringLiteral("Warm Start request to device 1 FAILED."), ui::Buttons::OK, ui::Icon::Warning);
        if (!self) return false;
        ok = false;
        downloadFailures_ << apName + QStringLiteral(": warm start");
      } else {
        progressText(QStringLiteral("Waiting for Reconnect to complete..."));
        // The view stays the one gViews holds: the window and device 1's entry
        // reach it anew after the reconnection.
        auto* kiv = dynamic_cast<clsKiv*>(ap->Config());
        const bool reconnected = kiv && kiv->Reconnect(*ap);
        if (!self) return false;
        if (!reconnected) {
          ui::msgBox(QStringLiteral("Reconnect to device 1 FAILED."), ui::Buttons::OK, ui::Icon::Warning);
          if (!self) return false;
          ok = false;
          downloadFailures_ << apName + QStringLiteral(": reconnect");
        }
      }
    } else {
      FormFuncs::Delay(3000);
      if (!self) return false;
    }
    // The network's clocks brought together once the access point holds the design.
    const std::shared_ptr<clsView> ap = parentClsView();
    if (nimPoint_ < 1) {
      ui::msgBox(QStringLiteral("No network interface module was found on the access point: the network's clocks "
                                "were not synchronised."),
                 ui::Buttons::OK, ui::Icon::Warning);
      if (!self) return false;
      ok = false;
      downloadFailures_ << apName + QStringLiteral(": time synchronisation");
    } else if (!ap || !RtuNetworkSupport::ForceTimeSync(*ap, nimPoint_)) {
      if (!self) return false;
      ok = false;
      downloadFailures_ << apName + QStringLiteral(": time synchronisation");
    }
    if (!self) return false;
  }
  status(QString());
  return ok;
}

bool frmRtuNetwork::DesignHasChanges() const {
  const rtunet::RtuNetworkState& s = state_;
  for (int e = 1; e <= s.exportCount(); ++e)
    if (s.mExports[static_cast<std::size_t>(e)].Modified) return true;
  for (int m = 1; m <= s.importCount(); ++m)
    if (s.mImports[static_cast<std::size_t>(m)].Modified) return true;
  return false;
}

void frmRtuNetwork::progressText(const QString& text) {
  if (QLabel* label = progress_ ? progress_->findChild<QLabel*>(QStringLiteral("lbProgress")) : nullptr)
    label->setText(text);
}

void frmRtuNetwork::DownloadChanges() {
  ui::FormRef<frmRtuNetwork> self(this);
  // Refused before the warm start is asked about, where the design tells it already.
  if (RefuseUnwritableNetCfg(false) || !self) return;
  if (mDownloadWarning && ConfirmWarmStart() != 6) return;
  if (!self) return;
  DownloadChangesClick();
}

void frmRtuNetwork::DownloadFromTreePopup() {
  ui::FormRef<frmRtuNetwork> self(this);
  mDownloadWarning = false;
  cmdButton(12).setEnabled(true);
  try {
    cmdButtonClick(12);
  } catch (...) {
    if (self) mDownloadWarning = true;
    throw;
  }
  if (self) mDownloadWarning = true;
}

bool frmRtuNetwork::DownloadChangesClick() {
  ui::FormRef<frmRtuNetwork> self(this);
  ui::setScreenMousePointer(ui::MousePointer::Hourglass);
  downloading_ = true;
  const bool wasEnabled = cmdButton(12).Enabled();
  // Pressed again while its batches go, it would start a second download under the first.
  cmdButton(12).setEnabled(false);
  downloadRefused_ = false;
  const bool ok = DownloadNetConfig();
  if (self) downloading_ = false;
  ui::setScreenMousePointer(ui::MousePointer::Default);
  if (!self) return false;
  if (downloadRefused_) {
    // Said in its one message: nothing was sent.
    if (progress_) progress_->hide();
    cmdButton(12).setEnabled(wasEnabled || DesignHasChanges());
    return false;
  }
  if (ok) {
    progressText(QStringLiteral("Download COMPLETED."));
    ui::msgBox(QStringLiteral("Download COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
  } else {
    progressText(QStringLiteral("Download to one or more devices FAILED."));
    ui::msgBox(QStringLiteral("Download to one or more devices FAILED.") +
                   (downloadFailures_.isEmpty() ? QString()
                                                : rt::kCrLf + QStringLiteral("Device ") +
                                                      downloadFailures_.join(rt::kCrLf + QStringLiteral("Device "))),
               ui::Buttons::OK, ui::Icon::Warning);
  }
  if (!self) return false;
  if (progress_) progress_->hide();
  SetModifiedDevices();
  // A change of a device without a picture waits as well.
  if (DesignHasChanges()) cmdButton(12).setEnabled(true);
  return ok;
}

bool frmRtuNetwork::GetPointTags(qint16 iPointType, qint16 iNumPoints, qint16 iDev, QStringList& sTags) {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    while (sTags.size() <= iNumPoints) sTags << QString();
    ViewAccess* view = CRemoteView(iDev);
    if (!view || !self) return false;
    // The working copy keeps the tags read before: asked again, they come from it.
    db::Connection* cn = netConfig_ ? &netConfig_->connection() : nullptr;
    bool stored = false;
    if (cn) {
      db::Statement st(*cn, QStringLiteral("SELECT PointNumber, Value FROM tConfigData WHERE ConfigHeaderID = ? AND "
                                           "PointType = ? AND Parameter = 0 ORDER BY PointNumber"));
      st.bind({db::Value(qint64(iDev)), db::Value(qint64(iPointType))});
      while (st.step()) {
        const qint64 n = st.column(0).type() == db::Value::Type::Integer ? st.column(0).toLongLong() : 0;
        stored = true;
        if (n >= 1 && n <= iNumPoints) sTags[static_cast<int>(n)] = st.column(1).toString();
      }
    }
    if (!stored && DbSupport::PointTypeHasTag(*view, iPointType)) {
      const QString text = QStringLiteral("Reading Point Tags for Point Type %1 from device %2").arg(iPointType).arg(iDev);
      status(text);
      ParameterList list;
      for (qint16 p = 1; p <= iNumPoints; ++p) list.push_back({{iPointType, p, 0}, {}});
      const qint16 r = rtunet::RtuGetParameterValues(route(), accessTo(iDev), list, text);
      if (!self) return false;
      status(QString());
      if (r != 0) return false;
      for (qint16 p = 1; p <= iNumPoints; ++p)
        sTags[p] = list[static_cast<std::size_t>(p - 1)].value.toText(view).trimmed();
      if (cn) {
        db::Transaction keep(*cn);
        for (qint16 p = 1; p <= iNumPoints; ++p)
          cn->execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                                     "VALUES (?, ?, ?, 0, ?)"),
                      {db::Value(qint64(iDev)), db::Value(qint64(iPointType)), db::Value(qint64(p)), db::Value(sTags[p])});
        keep.commit();
      }
    }
    // The point nodes show their tag after their comma; the meter value
    // points show those of the meter configuration points.
    const QList<qint16> types = iPointType == pointtype::kMeterRun ? QList<qint16>{pointtype::kMeterRun, kMeterValues}
                                                                  : QList<qint16>{iPointType};
    for (qint16 type : types)
      for (qint16 p = 1; p <= iNumPoints; ++p) {
        ui::Node point = TreeView().Nodes.find(rtunet::RtuNetNodeKey::forPoint(state_.mNetworkId, iDev, type, p).encode());
        if (!point) continue;
        QString text = point.Text();
        if (const qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0) text.truncate(comma);
        point.setText(text + QStringLiteral(", ") + sTags[p]);
      }
    return true;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":GetPointTags Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmRtuNetwork::GetIoTagsFromDevice(int nodeIndex) {
  ui::FormRef<frmRtuNetwork> self(this);
  try {
    const ui::Node node = TreeView().Nodes(nodeIndex);
    const QString key = node.Key();
    const qint16 d = rtunet::NodeDevice(key);
    qint16 pointType = rtunet::NodePointType(key);
    // The meter value points carry the tags of the meter configuration points.
    if (pointType == kMeterValues) pointType = pointtype::kMeterRun;
    ViewAccess* view = CRemoteView(d);
    ConfigSource* config = view ? view->Config() : nullptr;
    const qint16 count = config ? config->NumPoints(pointType) : qint16(0);
    if (count <= 0) return false;
    QStringList tags;
    const bool read = GetPointTags(pointType, count, d, tags);
    if (!self) return false;
    if (!read) ui::msgBox(QStringLiteral("Read I/O point tags FAILED."), ui::Buttons::OK, ui::Icon::Warning);
    return read;
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":GetIoTagsFromDevice Error "), e, ui::Icon::Warning);
    return false;
  }
}
