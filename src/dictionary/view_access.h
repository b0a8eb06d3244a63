// What the dictionary and the form engine see of a view, and of the view
// list: the view's kind, device type, protocol version, Config object and
// metadata, and the active view. The view model installs the active-view
// look-up when it exists.
#pragma once

#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"

#include <QString>
#include <functional>
#include <memory>

// ViewTypeCode
enum ViewTypeCode : qint16 {
  kViewOnline = 1,
  kViewOldConfigFile = 2,
  kViewConfigFile960 = 3,
  kViewAlarmFile = 6,
  kViewEventFile = 7,
  kViewHistoryFile = 8,
  kViewReport = 9,
};

class ViewAccess {
 public:
  virtual ~ViewAccess() = default;
  virtual qint16 ViewType() const = 0;
  // Device type code, -1 until known.
  virtual qint16 KivType() const = 0;
  // Protocol version text, "0.00" until set.
  virtual QString KivProtocolVersion() const = 0;
  virtual ConfigSource* Config() const = 0;
  virtual ConfigDataStore* ConfigData() const = 0;

  // A feature interface of the view: of its Config object, else of its
  // metadata; null when the view does not answer it (an older file has no
  // displays, a file no device session).
  template <class T>
  T* as() const {
    if (ConfigSource* config = Config())
      if (T* feature = config->as<T>()) return feature;
    if (ConfigDataStore* data = ConfigData()) return data->as<T>();
    return nullptr;
  }
};

// The active view (none: nullptr) and the number of open views.
ViewAccess* activeView();
int viewCount();

// The view list as the folders below it see it; installed by the view list.
class ViewListAccess {
 public:
  virtual ~ViewListAccess() = default;
  virtual ViewAccess* activeView() = 0;
  virtual int viewCount() = 0;
};
void setViewListAccess(std::shared_ptr<ViewListAccess> access);
