// Test doubles for the menu-state pass: a view's source object that answers
// point counts, a view's data object that keeps what a device's metadata
// keeps (protocol version, event counts, firmware-update mode, user
// displays), and one of an older binary file, which keeps none of those.
#pragma once

#include <QStringList>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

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

// The user displays of a device, by display number, as its metadata's
// display tables hold them: every change is stored into those tables, as
// identification stores what it read.
class DisplayList {
 public:
  explicit DisplayList(UserDisplayTables& tables) : tables_(tables) {}

  class Slot {
   public:
    Slot(DisplayList& list, int index) : list_(list), index_(index) {}
    Slot& operator=(const Display& d) {
      list_.displays_[index_] = d;
      list_.store();
      return *this;
    }

   private:
    DisplayList& list_;
    int index_;
  };

  Slot operator[](int index) { return Slot(*this, index); }
  void clear() {
    displays_.clear();
    store();
  }

 private:
  void store() {
    std::vector<std::uint8_t> types(UserDisplayTables::kDisplaySlots, 255);
    QStringList names(QList<QString>(UserDisplayTables::kDisplaySlots));
    QStringList menus = names;
    for (const auto& [index, d] : displays_) {
      if (index < 0 || index >= UserDisplayTables::kDisplaySlots) continue;
      types[static_cast<std::size_t>(index)] = d.type;
      names[index] = d.name;
      menus[index] = d.menuDefinition;
    }
    tables_.StoreKivDisplayType(types);
    tables_.StoreKivDisplayName(names);
    tables_.StoreKivDisplayMenuDef(menus);
  }

  UserDisplayTables& tables_;
  std::map<int, Display> displays_;
};

// What a device's metadata cache answers: its caches are the parts a
// device's metadata holds, filled as identification fills them.
// Without its link facts, a metadata object that cannot say whether the
// device waits for its firmware: that test of the pass fails (error 438).
class DeviceData : public ConfigDataStore {
 public:
  enum class Facts { Kept, Missing };
  explicit DeviceData(Facts facts = Facts::Kept)
      : logs(parts().make<LogSizes>()),
        link(facts == Facts::Kept ? &parts().make<DeviceLinkFacts>() : nullptr),
        displays(parts().make<UserDisplayTables>(UserDisplayTables::Outside::AnswersNoEntry)) {}

  LogSizes& logs;
  DeviceLinkFacts* link;
  DisplayList displays;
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
