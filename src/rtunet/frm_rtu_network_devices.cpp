// frmRtuNetwork: reading a network device and the routing of its reads and
// writes, by device number.
#include "rtunet/frm_rtu_network.h"

#include "ui/interaction.h"

#include "rtunet/rtu_net_remote_device.h"
#include "views/views.h"

#include <algorithm>

bool frmRtuNetwork::ReadNetworkDevice(qint16 device) {
  if (!state_.hasDevice(device)) return false;
  rtunet::RtuNetDeviceRecord& record = state_.mDevices[static_cast<std::size_t>(device)];
  rtunet::DeviceReadSource source;
  source.device = device;
  source.parentView = parentClsView().get();
  source.viewType = state_.mViewType;
  source.buildingLayout = state_.mBuildingLayout;
  // Offline the device's configuration file is its view.
  if (device > 1 && !state_.mOnline) source.fileView = CRemoteView(device);
  source.access = rtunet::accessTo(device, state_.mNetworkId, parentClsView(), nullptr);
  source.send = [this, access = source.access](int opcode, const QByteArray& data, QByteArray& reply) {
    return RtuSendMessage(access, opcode, data, reply);
  };
  if (!rtunet::DoOpcode6(source, record)) return false;
  // Online the device's view is made again from what was read.
  if (device > 1 && state_.mOnline) {
    CloseRemoteView(device);
    CreateRemoteView(device);
  }
  return true;
}

::RtuNetAccessRecord frmRtuNetwork::accessTo(qint16 device) const {
  std::shared_ptr<clsView> view;
  if (device > 1 && device < static_cast<int>(state_.mRemoteViews.size()))
    view = state_.mRemoteViews[static_cast<std::size_t>(device)];
  return rtunet::accessTo(device, state_.mNetworkId, parentClsView(), view);
}

qint16 frmRtuNetwork::RtuSendMessage(const ::RtuNetAccessRecord& access, int opcode, const QByteArray& data,
                                     QByteArray& reply) {
  if (!mayAsk(access.DeviceNumber)) return -1;
  // Every frame through the access point first claims its pass-through.
  PassthruLockCheck();
  const qint16 r = rtunetaccess::exchange(access, opcode, data, reply);
  deviceAnswered(access.DeviceNumber, r == 0);
  return r;
}

rtunet::RtuNetRoute frmRtuNetwork::route() const {
  // Each access to a device behind the access point first claims its pass-through.
  frmRtuNetwork* self = const_cast<frmRtuNetwork*>(this);
  rtunet::RtuNetRoute r{parentClsView().get(), state_.mOnline, [self] { self->PassthruLockCheck(); }, {}, {}};
  r.mayAsk = [self](qint16 device) { return self->mayAsk(device); };
  r.answered = [self](qint16 device, bool ok) { self->deviceAnswered(device, ok); };
  return r;
}

bool frmRtuNetwork::mayAsk(qint16 device) {
  if (device < 2 || !state_.mOnline) return true;
  // One that did not answer while the window opened is not waited for by
  // the window's later requests (Update, a scan's ticks) either, until the
  // person asks for it by name; the first request skipped says so.
  if (!opening_ && std::find(unanswered_.begin(), unanswered_.end(), device) != unanswered_.end()) {
    if (std::find(unansweredTold_.begin(), unansweredTold_.end(), device) == unansweredTold_.end()) {
      unansweredTold_.push_back(device);
      const QString name = state_.hasDevice(device)
                               ? QString::number(device) + QStringLiteral(" - ") +
                                     state_.mDevices[static_cast<std::size_t>(device)].Tag.trimmed()
                               : QString::number(device);
      ui::msgBox(QStringLiteral("Device ") + name +
                     QStringLiteral(" did not answer while the window opened and is not asked again: its values are "
                                    "not read. Identify it, or discover the devices again, to ask it once more."),
                 ui::Buttons::OK, ui::Icon::Information);
    }
    return false;
  }
  // Outside the opening and the layout's build every other device is asked.
  if (!(opening_ || state_.mBuildingLayout)) return true;
  if (opening_ && openingCancelled_) return false;
  if (!state_.hasDevice(device)) return true;
  const rtunet::RtuNetDeviceRecord& record = state_.mDevices[static_cast<std::size_t>(device)];
  // A device without a radio in the network cannot answer; one that did not
  // answer once in this opening is not waited for again.
  if (record.DeviceId <= 0) return false;
  if (!opening_) return true;
  if (std::find(silentDevices_.begin(), silentDevices_.end(), device) != silentDevices_.end()) return false;
  waitingFor(device);
  return true;
}

void frmRtuNetwork::askedForByName(qint16 device) {
  // 0: every device (a discovery).
  const auto drop = [device](std::vector<qint16>& marks) {
    std::erase_if(marks, [device](qint16 d) { return device == 0 || d == device; });
  };
  drop(unanswered_);
  drop(unansweredTold_);
}

void frmRtuNetwork::deviceAnswered(qint16 device, bool answered) {
  if (device < 2 || !opening_) return;
  if (!answered && std::find(silentDevices_.begin(), silentDevices_.end(), device) == silentDevices_.end())
    silentDevices_.push_back(device);
}
