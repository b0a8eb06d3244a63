// Services a test installs in its own context, each answering from a
// function the test gives: the PC's serial ports (a pseudo-terminal), the FST
// version reader, the module types of a view's slots, the point-tag refresh
// of a view's tree, and the view list.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "device/connect_services.h"
#include "device/fst_version_support.h"
#include "device/kiv_utility_requests.h"
#include "device/point_tag_refresh.h"
#include "dictionary/view_access.h"

namespace testsvc {

// Calls the test's function anew for every ports() request and keeps no list of its own, so a test
// can change what its function returns between two requests. The function must not be empty:
// calling an empty std::function throws std::bad_function_call. That holds for the other fakes
// here too.
class ListedPorts : public PcSerialPortSource {
 public:
  explicit ListedPorts(std::function<std::vector<PcSerialPort>()> list) : list_(std::move(list)) {}
  std::vector<PcSerialPort> ports() override { return list_(); }

 private:
  std::function<std::vector<PcSerialPort>()> list_;
};
// Returns the fake as the service interface. What the function captures by reference must live as
// long as the returned pointer or any copy of it.
inline std::shared_ptr<PcSerialPortSource> listedPorts(std::function<std::vector<PcSerialPort>()> list) {
  return std::make_shared<ListedPorts>(std::move(list));
}

class FstVersions : public FstVersionReader {
 public:
  using Fn = std::function<qint16(ViewAccess*, qint16, QString&, QString&)>;
  explicit FstVersions(Fn fn) : fn_(std::move(fn)) {}
  rt::Outcome readFstVersion(ViewAccess* view, qint16 fst, QString& version, QString& description) override {
    // The two strings go on as references, so the test's function fills the caller's own version
    // and description. Its qint16 result converts to the rt::Outcome returned here.
    return fn_(view, fst, version, description);
  }

 private:
  Fn fn_;
};
inline std::shared_ptr<FstVersionReader> fstVersions(FstVersions::Fn fn) {
  return std::make_shared<FstVersions>(std::move(fn));
}

class ModuleTypes : public KivReadWriteSupport::ModuleTypeLookup {
 public:
  using Fn = std::function<qint16(ViewAccess&, qint16)>;
  explicit ModuleTypes(Fn fn) : fn_(std::move(fn)) {}
  qint16 moduleType(ViewAccess& view, qint16 slot) override { return fn_(view, slot); }

 private:
  Fn fn_;
};
inline std::shared_ptr<KivReadWriteSupport::ModuleTypeLookup> moduleTypes(ModuleTypes::Fn fn) {
  return std::make_shared<ModuleTypes>(std::move(fn));
}

// Passes the view pointer on unchecked, so a function that dereferences it has to deal with null
// itself.
class TagRefresh : public PointTagRefresh {
 public:
  using Fn = std::function<void(ViewAccess*, const ParameterList&)>;
  explicit TagRefresh(Fn fn) : fn_(std::move(fn)) {}
  void refreshPointTags(ViewAccess* view, const ParameterList& tags) override { fn_(view, tags); }

 private:
  Fn fn_;
};
inline std::shared_ptr<PointTagRefresh> tagRefresh(TagRefresh::Fn fn) { return std::make_shared<TagRefresh>(std::move(fn)); }

// The active view and the count come from two independent functions. Nothing here reconciles them:
// a test that gives a view and a count of 0 gets exactly that.
class ViewListOf : public ViewListAccess {
 public:
  ViewListOf(std::function<ViewAccess*()> active, std::function<int()> count)
      : active_(std::move(active)), count_(std::move(count)) {}
  ViewAccess* activeView() override { return active_(); }
  int viewCount() override { return count_(); }

 private:
  std::function<ViewAccess*()> active_;
  std::function<int()> count_;
};
inline std::shared_ptr<ViewListAccess> viewList(std::function<ViewAccess*()> active, std::function<int()> count) {
  return std::make_shared<ViewListOf>(std::move(active), std::move(count));
}

}  // namespace testsvc
