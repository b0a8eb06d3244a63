// clsKiv: construction with its request modules, the global device object,
// the metadata accessors, and the configuration source's value and point
// requests, each a request module of its own.
#include "device/cls_kiv.h"
#include "device/device_notes.h"
#include "app/program_context.h"

#include "device/cls_kiv_data.h"
#include "device/kiv_display_requests.h"
#include "device/kiv_file_requests.h"
#include "device/kiv_hart_map.h"
#include "device/kiv_history_tag_requests.h"
#include "device/kiv_log_requests.h"
#include "device/kiv_parameter_list_requests.h"
#include "device/kiv_point_requests.h"
#include "device/kiv_user_data_requests.h"
#include "device/program_user.h"
#include "link/cls_comm.h"
#include "runtime/error.h"

namespace {

std::unique_ptr<clsKiv>& globalKiv() {
  // Held by the program context.
  struct Slot {
    using Value = std::unique_ptr<clsKiv>;
  };
  return app::slot<Slot>();
}

}  // namespace

clsKiv::clsKiv() {
  // The request groups only a device answers, each a module of its own over
  // this object's requests, found with as<T>().
  parts().hold<DeviceLogs>(std::make_shared<KivLogRequests>(*this));
  parts().hold<HistoryTagSource>(std::make_shared<KivHistoryTagRequests>(*this));
  parts().hold<FlagshipPointMap>(std::make_shared<KivHartMap>(*this));
  parts().make<KivFileRequests>(*this);
  parts().hold<UserDisplaySource>(std::make_shared<KivDisplayRequests>(*this));
  parts().hold<FstVersionSource>(std::make_shared<KivFstVersions>());
}
clsKiv::~clsKiv() { ForgetConnectNotes(*this); }

void clsKiv::takeSession() {
  link_ = gComm().shared_from_this();
  sessionUser_ = gUserName();
  sessionPassword_ = gPassword();
}

clsComm& clsKiv::link() {
  if (!link_) takeSession();
  return *link_;
}

clsKiv& gKiv() {
  auto& kiv = globalKiv();
  if (!kiv) kiv = std::make_unique<clsKiv>();
  return *kiv;
}

std::shared_ptr<ConfigDataStore> clsKiv::ConfigData() const { return configData_; }

void clsKiv::ConfigData(std::shared_ptr<ConfigDataStore> data) { configData_ = std::move(data); }

clsKivData* clsKiv::kivData() const { return dynamic_cast<clsKivData*>(configData_.get()); }

ConfigDataStore& clsKiv::data() const {
  if (!configData_) throw rt::Error(rt::kObjectNotSet);
  return *configData_;
}

KivHartMap& clsKiv::hartMap() { return static_cast<KivHartMap&>(*parts().find<FlagshipPointMap>()); }

std::vector<qint16>& clsKiv::hartChannelMap() { return hartMap().hartChannelMap(); }
std::vector<qint16>& clsKiv::hartModuleFlags() { return hartMap().hartModuleFlags(); }
std::vector<qint16>& clsKiv::smartModuleTypes() { return hartMap().smartModuleTypes(); }

bool clsKiv::ReadUserDisplayInfo(qint16 iKivType) { return KivUserDataRequests(*this).ReadUserDisplayInfo(iKivType); }

rt::Outcome clsKiv::ReadValues(ParameterList& list) { return KivParameterListRequests(*this).ReadValues(list); }

rt::Outcome clsKiv::WriteValues(const ParameterList& list) { return KivParameterListRequests(*this).WriteValues(list); }

rt::Result<PointValues> clsKiv::GetPointData(qint16 iPointType, qint16 iPointNumber, bool bSavingConfig) {
  return KivPointRequests(*this).GetPointData(iPointType, iPointNumber, bSavingConfig);
}

rt::Result<ParameterList> clsKiv::ReadPoint(qint16 pointType, qint16 pointNumber, bool) {
  return KivPointRequests(*this).ReadPoint(pointType, pointNumber);
}

rt::Outcome clsKiv::SetPointData(qint16 iPointType, qint16 iPointNumber, const PointValues& cParameters) {
  return KivPointRequests(*this).SetPointData(iPointType, iPointNumber, cParameters);
}
