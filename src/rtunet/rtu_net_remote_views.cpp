// frmRtuNetwork: the views of the network's devices. Device 1 is the
// window's own view; every other device gets a view of its own (online one
// addressed to it through the access point, keyed "RemoteView" and its
// number; offline its configuration file), of which one at a time is
// current: online only the current one carries its user data points,
// offline only the current one's file stays open. Also the network
// interface module of the access point and of another device.
#include "rtunet/frm_rtu_network.h"
#include "device/module_types.h"
#include "formkit/failure_sentence.h"
#include "formkit/dictionary_rows.h"
#include "formkit/write_failure.h"

#include "device/kiv_user_program_db.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_value.h"
#include "dictionary/user_data_points.h"
#include "dictionary/view_access.h"
#include "link/status_line.h"
#include "rtunet/rtu_net_canvas.h"
#include "rtunet/rtu_net_remote_device.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "views/views.h"

#include "dictionary/device_types.h"
#include <cmath>

namespace {

bool remoteKind(const clsView& view) { return view.Key().contains(QStringLiteral("RemoteView")) || view.ViewType() == 3; }

}  // namespace

void frmRtuNetwork::CreateRemoteView(qint16 device) {
  rtunet::RtuNetworkState& s = state_;
  if (device < 1 || device >= static_cast<int>(s.mRemoteViews.size()) || !s.hasDevice(device)) return;
  std::shared_ptr<clsView>& entry = s.mRemoteViews[static_cast<std::size_t>(device)];
  if (entry) return;
  if (device == 1) {
    entry = parentClsView();
    return;
  }
  try {
    const rtunet::RtuNetDeviceRecord& record = s.mDevices[static_cast<std::size_t>(device)];
    // Offline the device is its configuration file; online a view made from
    // what was read of it (none while it was never read).
    if (s.mOnline) entry = rtunet::CreateRemoteView(device, record);
    else OpenConfigFile(device);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":CreateRemoteView Error "), e, ui::Icon::Warning);
  }
  // A device's new view learns its user programs and their point types.
  if (s.mOnline && entry) learnUserPrograms(device);
}

void frmRtuNetwork::CloseRemoteView(qint16 device) {
  rtunet::RtuNetworkState& s = state_;
  if (device < 2 || device >= static_cast<int>(s.mRemoteViews.size())) return;
  std::shared_ptr<clsView>& entry = s.mRemoteViews[static_cast<std::size_t>(device)];
  if (!entry || !remoteKind(*entry)) return;
  // A view made again learns its owners afresh.
  setOwnersKnown(device, true);
  try {
    if (ConfigDataStore* data = entry->ConfigData()) data->setUserDataPoints(nullptr);
    entry->ConfigData(nullptr);
    entry->Config(nullptr);
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":CloseRemoteView Error "), e, ui::Icon::Warning);
  }
  entry = nullptr;
}

void frmRtuNetwork::CloseAllRemoteViews() {
  rtunet::RtuNetworkState& s = state_;
  // Only the views this window made: other windows' and the program's stay.
  for (qint16 d = 2; d < static_cast<qint16>(s.mRemoteViews.size()); ++d) CloseRemoteView(d);
  if (!s.mRemoteViews.empty()) s.mRemoteViews[1] = nullptr;
  s.mRemoteViews.assign(s.mRemoteViews.size(), nullptr);
  ownersUnknown_.clear();
  mRemoteDevice_ = -1;
}

ViewAccess* frmRtuNetwork::CRemoteView(qint16 device) {
  rtunet::RtuNetworkState& s = state_;
  if (device == 1) {
    CreateRemoteView(1);
    return parentClsView().get();
  }
  if (device < 2 || device >= static_cast<int>(s.mRemoteViews.size()) || !s.hasDevice(device)) return nullptr;
  const auto entry = [&s](qint16 d) -> std::shared_ptr<clsView>& { return s.mRemoteViews[static_cast<std::size_t>(d)]; };
  if (mRemoteDevice_ == device) {
    CreateRemoteView(device);
    return entry(device).get();
  }
  const qint16 previous = mRemoteDevice_;
  mRemoteDevice_ = device;
  if (!s.mOnline) {
    // Offline only the current device's configuration file stays open.
    if (previous > 1) CloseRemoteView(previous);
    CreateRemoteView(device);
    return entry(device).get();
  }
  // Online the previous device's user data points are let go.
  if (previous > 1 && previous < static_cast<int>(s.mRemoteViews.size()) && entry(previous) &&
      entry(previous)->Key().contains(QStringLiteral("RemoteView")))
    if (ConfigDataStore* data = entry(previous)->ConfigData()) data->setUserDataPoints(nullptr);
  CreateRemoteView(device);
  const std::shared_ptr<clsView> view = entry(device);
  if (!view) return nullptr;
  try {
    ConfigSource* config = view->Config();
    ConfigDataStore* data = view->ConfigData();
    if (config && data) {
      // A fresh set of user data points from what the user program database
      // keeps of the device's programs, and a dictionary that holds them.
      data->setUserDataPoints(std::make_shared<clsUserDataPoints>());
      if (const std::optional<rt::Failure> failure = UserProgramDbSupport::UserProgramDbDataGet(*config))
        FormFuncs::tellFailure(&*failure);
      FormFuncs::reloadDictionaryRows(*data);
      KivReadWriteSupport::UpdateStatusBar(QString());
    }
  } catch (const rt::Error& e) {
    ui::reportError(Name() + QStringLiteral(":CRemoteView Error "), e, ui::Icon::Warning);
  }
  return view.get();
}

qint16 frmRtuNetwork::ModuleLogical(qint16 device, bool showMessages) {
  ui::FormRef<frmRtuNetwork> self(this);
  if (!state_.hasDevice(device)) return 0;
  if (const qint16 known = state_.mDevices[static_cast<std::size_t>(device)].ModuleLogical; known != 0) return known;
  try {
    ViewAccess* view = CRemoteView(device);
    if (!self) return 0;
    const bool small = view ? devfamily::isMarlix237(view->KivType()) : devfamily::isMarlix237(state_.mDevices[static_cast<std::size_t>(device)].KivType);
    // Parameter 0 of these points is the module type.
    ParameterList list;
    if (small) list = {{{20, 6, 0}, {}}, {{20, 7, 0}, {}}};
    else list = {{{139, 1, 0}, {}}, {{139, 2, 0}, {}}, {{139, 3, 0}, {}}};
    const qint16 r = rtunet::RtuGetParameterValues(route(), accessTo(device), list, QString());
    if (!self) return 0;
    if (r != 0) {
      // Rows of a failed read hold nothing to go by.
      if (showMessages)
        ui::msgBox(QStringLiteral("Request to read module types FAILED."), ui::Buttons::OK, ui::Icon::Warning);
      return 0;
    }
    for (const ParameterEntry& row : list)
      if (std::llround(leadingNumberOf(row.value)) == moduletype::kNetwork) return row.key.PointNumber;
    if (showMessages)
      ui::msgBox(QStringLiteral("Get Network Interface Module logical FAILED."), ui::Buttons::OK, ui::Icon::Warning);
  } catch (const rt::Error& e) {
    if (self) ui::reportError(Name() + QStringLiteral(":ModuleLogical Error "), e, ui::Icon::Warning);
  }
  return 0;
}

qint16 frmRtuNetwork::FindAccessPointNim() {
  const std::shared_ptr<clsView> view = parentClsView();
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config) return 0;
  const bool small = devfamily::isMarlix237(view->KivType());
  if (small) {
    // The small series: the module table its tree read, when it has one.
    const ModuleSlotTable& table = view->ModuleSlots();
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].moduleType == moduletype::kNetwork) return static_cast<qint16>(i + 1);
  }
  // Otherwise the module type of each point of the module point type, read in one list.
  const qint16 type = small ? qint16(20) : qint16(139);
  const qint16 n = config->NumPoints(type);
  if (n < 1) return 0;
  ParameterList types;
  for (qint16 i = 1; i <= n; ++i) types.push_back({{type, i, small ? qint16(1) : qint16(0)}, {}});
  if (FormFuncs::tellReadFailure(config->ReadValues(types)) != 0) return 0;
  for (const ParameterEntry& row : types)
    if (std::llround(leadingNumberOf(row.value)) == moduletype::kNetwork) return row.key.PointNumber;
  return 0;
}
