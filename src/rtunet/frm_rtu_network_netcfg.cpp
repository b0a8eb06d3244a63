// frmRtuNetwork: the access point's net.cfg. "&Download Changes" ends by
// writing the design's image into it (opcode 203, "/flash/data/net.cfg", the
// root folder on the small series); the window's opening reads it back when
// its network ID is the design's and its time stamp differs from the PC's,
// and then rebuilds the working copy from it. The bytes never pass through a
// file of their own: they are built and parsed in memory (rtu_net_cfg_file.h).
#include "rtunet/frm_rtu_network.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <algorithm>

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "device/device_file_support.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/databases.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/point_type_numbers.h"
#include "dictionary/tlp_text.h"
#include "dictionary/user_data_points.h"
#include "dictionary/user_programs.h"
#include "dictionary/view_access.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_cfg_file.h"
#include "rtunet/rtu_net_config_file.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/views.h"
#include "runtime/line_break.h"

namespace {

constexpr qint16 kUserPointTypePointType = 21;
constexpr int kFaultLines = 12;
// No design's file comes near this: a larger size named by the device is not read.
constexpr qint64 kLargestNetCfg = 8 * 1024 * 1024;

QString fileName() { return DeviceFileSupport::kNetConfigFileName; }

void warn(const QString& text) { ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning); }

rtunet::NetCfgTlp tlpOf(const TLPRecord& r) { return {r.PointType, r.Logical, r.Parameter}; }

// A TLP text of the design as three numbers; a named one through the device's dictionary.
rtunet::NetCfgTlp parsedTlp(const QString& text, const std::function<ViewAccess*()>& view) {
  const QString t = text.trimmed();
  if (t.isEmpty() || !t[0].isDigit()) {
    if (t.isEmpty() || t == QLatin1String("Undefined") || t == QLatin1String("Manual") || t == QLatin1String("Local"))
      return {0, 0, 0};
    return tlpOf(FormFuncs::ParseTLP(view(), t));
  }
  return tlpOf(FormFuncs::ParseTLP(nullptr, t));
}

}  // namespace

void frmRtuNetwork::buildNetCfgImage(rtunet::NetCfgImage& image, QStringList& faults) {
  rtunet::RtuNetworkState& s = state_;
  ui::FormRef<frmRtuNetwork> self(this);
  image = {};
  image.header.NetworkId = s.mNetworkId;
  if (netConfig_) {
    const db::Value next = netConfig_->connection().scalar(QStringLiteral("SELECT NextDataId FROM tRtuNetInf"));
    image.header.NextDataId = next.isNull() ? 0 : next.toLongLong();
  }
  // One block per device whose picture the design shows (the model's visibility).
  const std::vector<rtunet::DevicePicture> pictures = designCanvas_->pictures();
  for (qint16 d = 1; d <= s.deviceCount() && d < static_cast<qint16>(pictures.size()); ++d) {
    const rtunet::DevicePicture& picture = pictures[static_cast<std::size_t>(d)];
    if (!picture.loaded || !picture.visible) continue;
    const rtunet::RtuNetDeviceRecord& record = s.mDevices[static_cast<std::size_t>(d)];
    rtunet::NetCfgDevice device;
    device.DeviceId = d;
    device.Config = record.ConfigBytes;
    device.Position = record.PositionBytes;
    device.FirmwareVersion = record.FirmwareVersion;
    device.Initialized = record.Initialized;
    device.Left = picture.left;
    device.Top = picture.top;
    // Its user programs, each with the user point types it adds.
    ViewAccess* view = CRemoteView(d);
    if (!self) return;
    ConfigSource* config = view ? view->Config() : nullptr;
    ConfigDataStore* data = view ? view->ConfigData() : nullptr;
    const UserProgramNames* names = data ? data->as<UserProgramNames>() : nullptr;
    const UserProgramTable* table = data ? data->as<UserProgramTable>() : nullptr;
    const qint16 slotCount = config && names ? config->NumPoints(pointtype::kUserProgram) : qint16(0);
    for (qint16 slot = 0; slot < slotCount; ++slot) {
      const QString name = names->UserProgramName(slot);
      if (name.isEmpty()) continue;
      rtunet::NetCfgProgram program;
      program.ProgramNumber = slot;
      program.ProgramName = name;
      program.ProgramVersion = table ? table->UserProgramVersion(slot) : QString();
      const QString date = table ? table->UserProgramDate(slot) : QString();
      if (const std::optional<qint64> seconds = rtunet::netCfgDateSeconds(date)) {
        program.ProgramDate = *seconds;
      } else if (!date.trimmed().isEmpty()) {
        // Never the date of the program before it.
        faults << QStringLiteral("Device %1 program %2: its date \"%3\" is no date; it is written as 0.")
                      .arg(d)
                      .arg(slot)
                      .arg(date);
      }
      if (clsUserDataPoints* points = data->UserDataPoints())
        for (int i = 1; i <= points->Count(); ++i) {
          const std::shared_ptr<clsUserDataPoint> point = points->Item(i);
          if (!point || point->PointTypeType != slot) continue;
          program.Points.push_back({point->PointType, point->Description, 0, point->NumberOfParameters});
        }
      device.Programs.push_back(std::move(program));
    }
    image.devices.push_back(std::move(device));
  }
  for (qint16 e = 1; e <= s.exportCount(); ++e) {
    const rtunet::RtuNetExportRecord& x = s.mExports[static_cast<std::size_t>(e)];
    rtunet::NetCfgExport out;
    out.RtuSrc = x.RtuSrc;
    out.ExpLogical = x.ExpLogical;
    out.DataId = x.DataId;
    out.TagText = x.ImpTag;
    out.IoTlp = parsedTlp(x.IoTlp, [this, &x] { return CRemoteView(x.RtuSrc); });
    if (!self) return;
    out.Removed = x.Status != 0;
    out.Downloaded = x.Downloaded;
    out.Modified = x.Modified;
    image.exports.push_back(out);
  }
  for (qint16 m = 1; m <= s.importCount(); ++m) {
    const rtunet::RtuNetImportRecord& x = s.mImports[static_cast<std::size_t>(m)];
    rtunet::NetCfgImport out;
    out.ExportId = x.ExportId;
    out.RtuDst = x.RtuDst;
    out.ImpLogical = x.ImpLogical;
    out.DataId = x.DataId;
    out.FaultValue = x.FaultValue;
    out.ForwardTlp = parsedTlp(x.ForwardTlp, [this, &x] { return CRemoteView(x.RtuDst); });
    if (!self) return;
    out.Removed = x.Status != 0;
    out.Downloaded = x.Downloaded;
    out.Modified = x.Modified;
    out.FaultEnabled = x.FaultEnable == 1;
    image.imports.push_back(out);
  }
}

QStringList frmRtuNetwork::NetCfgBlockers(bool read) {
  ui::FormRef<frmRtuNetwork> self(this);
  QStringList out;
  if (!state_.mOnline || !state_.mIsAccessPoint || !designCanvas_) return out;
  const std::vector<rtunet::DevicePicture> pictures = designCanvas_->pictures();
  for (qint16 d = 1; d <= state_.deviceCount() && d < static_cast<qint16>(pictures.size()); ++d) {
    const rtunet::DevicePicture& picture = pictures[static_cast<std::size_t>(d)];
    if (!picture.loaded || !picture.visible) continue;
    const auto known = [this, d] {
      const rtunet::RtuNetDeviceRecord& r = state_.mDevices[static_cast<std::size_t>(d)];
      return !r.ConfigBytes.isEmpty() && !r.PositionBytes.isEmpty();
    };
    if (known()) continue;
    const rtunet::RtuNetDeviceRecord& record = state_.mDevices[static_cast<std::size_t>(d)];
    const QString name = QStringLiteral("Device ") + QString::number(d) + QStringLiteral(" - ") + record.Tag.trimmed();
    // Why a device cannot be read, and what the person can do about it.
    QString why;
    if (d > 1 && record.Commissioned != 1) {
      why = QStringLiteral("it is not commissioned on this access point; commission it on the Commission tab, or "
                           "delete its picture from the design.");
    } else if (d > 1 && record.DeviceId <= 0) {
      why = QStringLiteral("it has no radio in this network; commission it on the Commission tab, or delete its "
                           "picture from the design.");
    } else if (d > 1 && record.CommStatus == 1) {
      why = QStringLiteral("it is being commissioned; download again once its commissioning has ended.");
    } else if (d > 1 && record.CommStatus != 0) {
      why = QStringLiteral("its communication has failed; download again once the access point reaches it.");
    } else if (d > 1 && std::find(unanswered_.begin(), unanswered_.end(), d) != unanswered_.end()) {
      why = QStringLiteral("it did not answer while the window opened; identify it to ask it again, then download.");
    } else if (read) {
      const QString text = QStringLiteral("Reading device ") + QString::number(d) + QStringLiteral(" - ") + record.Tag.trimmed();
      if (!progress_ || !progress_->isVisible()) ShowProgressPanel();
      progressText(text);
      KivReadWriteSupport::UpdateStatusBar(text);
      ReadNetworkDevice(d);
      if (!self) return {};
      if (known()) continue;
      why = d == 1 ? QStringLiteral("the access point's own configuration could not be read; connect to it again, "
                                    "then download.")
                   : QStringLiteral("it did not answer; check that it is powered and within reach of the access point, "
                                    "then download again.");
    } else {
      // Read when the download starts.
      continue;
    }
    out << name + QStringLiteral(": ") + why;
  }
  return out;
}

bool frmRtuNetwork::RefuseUnwritableNetCfg(bool read) {
  ui::FormRef<frmRtuNetwork> self(this);
  const QStringList blockers = NetCfgBlockers(read);
  if (!self) return true;
  if (blockers.isEmpty()) return false;
  if (progress_) progress_->hide();
  KivReadWriteSupport::UpdateStatusBar(QString());
  warn(QStringLiteral("Nothing was downloaded: the network configuration file ") + fileName() +
       QStringLiteral(" holds the configuration of every device on the design, and these could not be read:\r\n") +
       blockers.join(rt::kCrLf));
  return true;
}

bool frmRtuNetwork::NetCfgFileWrite() {
  ui::FormRef<frmRtuNetwork> self(this);
  const std::shared_ptr<clsView> ap = parentClsView();
  if (mReadOnly || !ap || !netConfig_) return false;
  const auto progress = [this](const QString& text) {
    if (QLabel* label = progress_ ? progress_->findChild<QLabel*>(QStringLiteral("lbProgress")) : nullptr)
      label->setText(text);
    KivReadWriteSupport::UpdateStatusBar(text);
  };
  // Each device's block carries its configuration and point-type positions
  // as read: a device still without them leaves the file unwritten, zeros
  // would come back as a real configuration. The download refuses before
  // anything is sent (NetCfgBlockers); this is the last guard.
  const QStringList unknown = NetCfgBlockers(true);
  if (!self) return false;
  if (!unknown.isEmpty()) {
    progress(QString());
    warn(QStringLiteral("The configuration of these devices could not be read: the network configuration file ") +
         fileName() + QStringLiteral(" was not written.\r\n") + unknown.join(rt::kCrLf));
    return false;
  }
  QByteArray bytes;
  qint64 stamp = 0;
  try {
    progress(QStringLiteral("Processing Device Data..."));
    rtunet::NetCfgImage image;
    QStringList faults;
    buildNetCfgImage(image, faults);
    if (!self) return false;
    progress(QStringLiteral("Processing User Program Data..."));
    stamp = FormFuncs::ConvertDateToSecondsSince1970(QDateTime::currentDateTime());
    bytes = rtunet::encodeNetCfg(image, stamp, &faults);
    if (!faults.isEmpty()) {
      QStringList shown = faults.mid(0, kFaultLines);
      if (faults.size() > kFaultLines) shown << QStringLiteral("... and %1 more.").arg(faults.size() - kFaultLines);
      warn(Name() + QStringLiteral(":NetCfgFileWrite: some values do not fit the network configuration file:\r\n") +
           shown.join(rt::kCrLf));
      if (!self) return false;
    }
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":NetCfgFileWrite Error "), e, ui::Icon::Warning);
    return false;
  }
  progress(QStringLiteral("Writing NCF to Access Point..."));
  const QString folder = DeviceFileSupport::netConfigFolder(ap->KivType());
  const QString handle = DeviceFileSupport::DeviceOpenFile(ap.get(), folder, fileName(), 4);
  if (!self) return false;
  if (handle.isEmpty()) {
    progress(QString());
    warn(QStringLiteral("Open network configuration device file ") + fileName() + QStringLiteral(" FAILED."));
    return false;
  }
  const bool written = DeviceFileSupport::DeviceWriteFile(ap.get(), handle, bytes, progressBar_.get());
  if (!self) return false;
  // The handle is given back whatever the write did.
  DeviceFileSupport::DeviceCloseFile(ap.get(), handle);
  if (!self) return false;
  progress(QString());
  if (!written) {
    warn(QStringLiteral("Write network configuration to device file ") + fileName() + QStringLiteral(" FAILED."));
    return false;
  }
  // The PC's file carries the time stamp of what the access point now holds.
  try {
    db::Connection& cn = netConfig_->connection();
    if (db::Value(cn.scalar(QStringLiteral("SELECT count(*) FROM tRtuNetInf"))).toLongLong() == 0)
      cn.execute(QStringLiteral("INSERT INTO tRtuNetInf (NextDataId, TimeStamp) VALUES (1, ?)"), {db::Value(stamp)});
    else
      cn.execute(QStringLiteral("UPDATE tRtuNetInf SET TimeStamp = ?"), {db::Value(stamp)});
  } catch (const rt::Error& e) {
    // The PC's file would name an older image than the access point's: the next opening would ask to replace it.
    if (self) ui::reportError(Name() + QStringLiteral(":NetCfgFileWrite Error "), e, ui::Icon::Warning);
    return false;
  }
  if (!self) return false;
  return SaveConfiguration(false, true) && self;
}

qint64 frmRtuNetwork::netCfgTimeStampOfPc() {
  if (!netConfig_ || !netConfig_->fileFound()) return 0;
  try {
    const db::Value v = netConfig_->connection().scalar(QStringLiteral("SELECT TimeStamp FROM tRtuNetInf"));
    return v.isNull() ? 0 : static_cast<qint64>(v.toDouble());
  } catch (const rt::Error&) {
    return 0;
  }
}

namespace {

// The whole of the access point's net.cfg; false when it cannot be opened or
// read (each said when `say`). The handle is closed whatever the read did.
bool readApFile(ViewAccess* ap, qint16 kivType, QByteArray& bytes, bool say, ui::ProgressBar* bar) {
  const QString folder = DeviceFileSupport::netConfigFolder(kivType);
  const QString name = DeviceFileSupport::kNetConfigFileName;
  const QString handle = DeviceFileSupport::DeviceOpenFile(ap, folder, name, 0);
  if (handle.isEmpty()) {
    if (say) warn(QStringLiteral("Open device file ") + name + QStringLiteral(" FAILED."));
    return false;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const bool read = DeviceFileSupport::DeviceReadFile(ap, handle, buffer, bar, kLargestNetCfg);
  DeviceFileSupport::DeviceCloseFile(ap, handle);
  if (!read) {
    if (say) warn(QStringLiteral("Read data from device file ") + name + QStringLiteral(" FAILED."));
    return false;
  }
  bytes = buffer.data();
  return true;
}

}  // namespace

bool frmRtuNetwork::NetCfgFileDiffers(bool* matchesPc) {
  ui::FormRef<frmRtuNetwork> self(this);
  if (matchesPc) *matchesPc = false;
  const std::shared_ptr<clsView> ap = parentClsView();
  if (!state_.mOnline || !ap || !netConfig_) return false;
  // Only the file's first block, for its header: the whole is read when it differs.
  // An access point without the file is no fault here: it has never been given a design.
  const QString handle = DeviceFileSupport::DeviceOpenFile(ap.get(), DeviceFileSupport::netConfigFolder(ap->KivType()),
                                                           fileName(), 0);
  if (!self || handle.isEmpty()) return false;
  QByteArray bytes;
  qint64 size = 0;
  const bool read = DeviceFileSupport::DeviceReadFileStart(ap.get(), handle, bytes, size);
  if (!self) return false;
  // The handle is given back whatever the read did.
  DeviceFileSupport::DeviceCloseFile(ap.get(), handle);
  if (!self) return false;
  // A header shorter than its fields is no header: the file is not the access point's design.
  const std::optional<rtunet::NetCfgHeader> header = read ? rtunet::netCfgHeader(bytes) : std::nullopt;
  if (!header) {
    warn(QStringLiteral("Read data from device file ") + fileName() + QStringLiteral(" FAILED."));
    return false;
  }
  // A file of another network says nothing of this one's design.
  if (header->NetworkId != state_.mNetworkId) return false;
  // The stamps are unsigned seconds: one past 2038 compares as it is.
  if (header->TimeStamp == netCfgTimeStampOfPc()) {
    if (matchesPc) *matchesPc = true;
    return false;
  }
  // A read-only window replaces nothing on the PC: it shows what the access
  // point holds without asking.
  if (netConfig_->fileFound() && !mReadOnly) {
    const QString question =
        QStringLiteral("The network configuration in the access point differs from the one kept on this PC in ") +
        QDir::toNativeSeparators(netConfig_->filePath()) +
        QStringLiteral(".\r\nReplace the PC's network configuration with the access point's?");
    if (ui::askBeforeDestroying(question, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes || !self)
      return false;
  }
  return true;
}

bool frmRtuNetwork::NetCfgFileRead() {
  ui::FormRef<frmRtuNetwork> self(this);
  const std::shared_ptr<clsView> ap = parentClsView();
  if (!ap || !netConfig_) return false;
  QByteArray bytes;
  KivReadWriteSupport::UpdateStatusBar(QStringLiteral("Reading NCF from Access Point..."));
  // The whole file takes many blocks on a slow line: the panel's bar follows them.
  const bool panelShown = progress_ && progress_->isVisible();
  if (!panelShown) ShowProgressPanel();
  const bool read = readApFile(ap.get(), ap->KivType(), bytes, true, progressBar_.get());
  if (!self) return false;
  if (!panelShown && progress_) progress_->hide();
  if (!read) {
    KivReadWriteSupport::UpdateStatusBar(QString());
    return false;
  }
  KivReadWriteSupport::UpdateStatusBar(QString());
  // Nothing of the design or the working copy changes before the whole file is known good.
  rtunet::NetCfgImage image;
  QString error;
  rtunet::RtuNetDesign design = state_;
  if (!rtunet::decodeNetCfg(bytes, image, &error) || !rtunet::applyNetCfg(image, design, &error)) {
    warn(error);
    return false;
  }
  // A PC file the window read was replaced on the person's word (the
  // question before this read): the save over it asks nothing more.
  const bool replaceAgreed = netConfig_->fileFound() && !mReadOnly;
  std::unique_ptr<rtunet::NetConfigFile> fresh;
  try {
    fresh = std::make_unique<rtunet::NetConfigFile>(netConfig_->filePath(), gTemplateDbFile(), true);
    if (replaceAgreed) fresh->replaceAgreed();
    db::Connection& cn = fresh->connection();
    db::Transaction transaction(cn);
    rtunet::NetConfigSaveInput input;
    input.pictures.resize(static_cast<std::size_t>(design.deviceCount()) + 1);
    for (const rtunet::NetCfgDevice& d : image.devices)
      input.pictures[static_cast<std::size_t>(d.DeviceId)] = {true, true, d.Top, d.Left};
    rtunet::WriteNetConfig(cn, design, input);
    cn.execute(QStringLiteral("UPDATE tRtuNetInf SET NextDataId = ?, TimeStamp = ?"),
               {db::Value(image.header.NextDataId), db::Value(image.header.TimeStamp)});
    // The user programs and the user point types they add, by device.
    const QString row = QStringLiteral(
        "INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES (?, ?, ?, ?, ?)");
    const auto put = [&](int device, int pointType, int point, int parameter, const QString& value) {
      cn.execute(row, {db::Value(qint64(device)), db::Value(qint64(pointType)), db::Value(qint64(point)),
                       db::Value(qint64(parameter)), db::Value(value)});
    };
    std::vector<const rtunet::NetCfgDevice*> ordered;
    for (const rtunet::NetCfgDevice& d : image.devices) ordered.push_back(&d);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->DeviceId < b->DeviceId; });
    for (const rtunet::NetCfgDevice* d : ordered)
      for (const rtunet::NetCfgProgram& p : d->Programs) {
        put(d->DeviceId, pointtype::kUserProgram, p.ProgramNumber, 0, p.ProgramName);
        put(d->DeviceId, pointtype::kUserProgram, p.ProgramNumber, 1, p.ProgramVersion);
        put(d->DeviceId, pointtype::kUserProgram, p.ProgramNumber, 2, rtunet::netCfgDateText(p.ProgramDate));
        for (const rtunet::NetCfgUserPoint& u : p.Points) {
          put(d->DeviceId, kUserPointTypePointType, u.PointType, 0, u.Description);
          put(d->DeviceId, kUserPointTypePointType, u.PointType, 1, QString::number(u.Reserved));
          put(d->DeviceId, kUserPointTypePointType, u.PointType, 2, QString::number(u.NumberOfParameters));
          put(d->DeviceId, kUserPointTypePointType, u.PointType, 3, QString::number(p.ProgramNumber));
        }
      }
    transaction.commit();
  } catch (const rt::Error& e) {
    // The working copy the window had stays, and with it the design.
    if (self) ui::reportError(Name() + QStringLiteral(":NetCfgFileRead Error "), e, ui::Icon::Warning);
    return false;
  }
  if (!self) return false;
  // The views made from what the design held before go with it.
  CloseAllRemoteViews();
  static_cast<rtunet::RtuNetDesign&>(state_) = design;
  netConfig_ = std::move(fresh);
  state_.mNcfDb = netConfig_->filePath();
  state_.mNcfWorkFile = netConfig_->workPath();
  // The opening keeps the rebuilt design on the PC once the access point's lists are read too.
  return true;
}
