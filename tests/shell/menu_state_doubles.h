// Test doubles for the menu-state pass: a view's source object that answers
// point counts, a view's data object that answers what a device or a .960
// file answers (protocol version, event counts, firmware-update mode, user
// displays), and one of an older binary file, which answers none of those.
#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "common/config_source_double.h"
#include "device/device_link_facts.h"
#include "dictionary/config_data_store.h"
#include "dictionary/log_sizes.h"
#include "dictionary/user_display_tables.h"
#include "dictionary/config_source.h"
#include "runtime/error.h"
#include "views/views.h"

namespace menutest {

class CountingSource : public testsupport::ConfigSourceDouble {
 public:
  std::map<qint16, qint16> numPoints;
  qint16 NumPoints(qint16 iPointType, bool) override {
    const auto it = numPoints.find(iPointType);
    return it == numPoints.end() ? qint16(0) : it->second;
  }
  std::shared_ptr<ConfigDataStore> ConfigData() const override { return data; }
  void ConfigData(std::shared_ptr<ConfigDataStore> d) override { data = std::move(d); }
  std::shared_ptr<ConfigDataStore> data;
};

struct Display {
  std::uint8_t type = 254;
  QString name;
  QString menuDefinition;
};

// What a device's metadata cache or a .960 file's data holder answers.
class DeviceData : public ConfigDataStore,
                   public LogSizes,
                   public DeviceLinkFacts,
                   public UserDisplayTables {
 public:
  DeviceData() : UserDisplayTables(UserDisplayTables::Outside::AnswersNoEntry) {}

  qint16 wmEvents = 0;
  qint16 mcEvents = 0;
  bool updateMode = false;
  // The firmware-update flag cannot be read (a run-time error of that number).
  int updateModeError = 0;
  std::map<int, Display> displays;
  // Menu definitions from this index on cannot be read (-1: all can).
  int unreadableFrom = -1;

  qint16 NumEvents_WM() const override { return wmEvents; }
  qint16 NumEvents_MC() const override { return mcEvents; }
  bool InFirmwareUpdateMode() const override {
    if (updateModeError != 0) throw rt::Error(updateModeError);
    return updateMode;
  }
  std::uint8_t KivDisplayType(int index) const override {
    const auto it = displays.find(index);
    return it == displays.end() ? std::uint8_t(255) : it->second.type;
  }
  QString KivDisplayName(int index) const override {
    const auto it = displays.find(index);
    return it == displays.end() ? QString() : it->second.name;
  }
  QString KivDisplayMenuDef(int index) const override {
    ++menuDefinitionReads;
    if (unreadableFrom >= 0 && index >= unreadableFrom) throw rt::Error(rt::kSubscriptOutOfRange);
    const auto it = displays.find(index);
    return it == displays.end() ? QString() : it->second.menuDefinition;
  }
  mutable int menuDefinitionReads = 0;
};

// An older binary configuration file's data holder: no event counts, no
// Measurement Canada flag, no firmware-update mode, no displays.
class OlderFileData : public ConfigDataStore {
 public:
  bool hasMeasurementCanadaFlag() const override { return false; }
};

// A view of that kind and device type on `data`, made the active view.
inline std::shared_ptr<clsView> activeView(qint16 viewType, qint16 kivType, std::shared_ptr<ConfigDataStore> data,
                                           std::shared_ptr<CountingSource> source = nullptr) {
  std::shared_ptr<clsView> view = gViews().Add(QStringLiteral("v"), viewType, QStringLiteral("v"));
  view->KivType(kivType);
  if (!source) source = std::make_shared<CountingSource>();
  source->data = data;
  view->Config(source);
  view->ConfigData(std::move(data));
  gViews().ActiveView(view);
  return view;
}

}  // namespace menutest
