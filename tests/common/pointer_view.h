// A view of the tests over a Config object and a metadata object that the
// test owns: an online view whose device type and dictionary version are
// those of the metadata (-1 and "" without one).
#pragma once

#include "dictionary/config_data_store.h"
#include "dictionary/view_access.h"

namespace testview {

class PointerView : public ViewAccess {
 public:
  PointerView(ConfigSource* config, ConfigDataStore* data) : config_(config), data_(data) {}
  qint16 ViewType() const override { return kViewOnline; }
  qint16 KivType() const override { return data_ ? data_->KivType : -1; }
  QString KivProtocolVersion() const override { return data_ ? data_->KivProtocolVersion : QString(); }
  ConfigSource* Config() const override { return config_; }
  ConfigDataStore* ConfigData() const override { return data_; }

 private:
  ConfigSource* config_;
  ConfigDataStore* data_;
};

}  // namespace testview
