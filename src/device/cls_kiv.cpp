// clsKiv: construction, the global device object, the metadata accessors and
// the HART channel map and module tables filled while the device is identified.
#include "device/cls_kiv.h"
#include "app/program_context.h"

#include "device/cls_kiv_data.h"
#include "device/program_user.h"
#include "link/cls_comm.h"
#include "runtime/error.h"

namespace {

constexpr int kSmartModuleSlots = 27;

std::unique_ptr<clsKiv>& globalKiv() {
  // Held by the program context.
  struct Slot {
    using Value = std::unique_ptr<clsKiv>;
  };
  return app::slot<Slot>();
}

}  // namespace

clsKiv::clsKiv() = default;
clsKiv::~clsKiv() = default;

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

// --- HART channel map and module tables -------------------------------------------

qint16 clsKiv::PT84LogicalXref(qint16 index) {
  if (index < 0 || index >= static_cast<int>(pt84Xref_.size())) throw rt::Error(rt::kSubscriptOutOfRange);
  return pt84Xref_[index];
}

qint16 clsKiv::Logical84to85(qint16 iLogical84) { return PT84LogicalXref(iLogical84); }

qint16 clsKiv::Logical85to84(qint16 iLogical85) {
  for (size_t i = 1; i < pt84Xref_.size(); ++i) {
    if (pt84Xref_[i] == iLogical85) return static_cast<qint16>(i);
  }
  return 0;
}

bool clsKiv::IsSmartHartPoint960(qint16 iPointNumber) {
  // Four HART channels to a module; the division rounds down, also below zero.
  const int module = iPointNumber >= 1 ? (iPointNumber - 1) / 4 : -((4 - iPointNumber) / 4);
  if (module < 0 || module >= static_cast<int>(hartModuleFlags_.size())) throw rt::Error(rt::kSubscriptOutOfRange);
  return hartModuleFlags_[module] == 1;
}

qint16 clsKiv::SmartModuleType960(qint16 iSlot) {
  if (iSlot < 1 || iSlot > kSmartModuleSlots || iSlot >= static_cast<int>(smartModuleTypes_.size())) return 0;
  return smartModuleTypes_[iSlot];
}
