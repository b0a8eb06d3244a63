// A view over a configuration source whose metadata has no view of its own
// yet (a device asked during identification, before its view exists): it
// answers from the source's metadata, so its dictionary still names TLPs.
#pragma once

#include <QString>

#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/view_access.h"

class SourceOwnView : public ViewAccess {
 public:
  explicit SourceOwnView(ConfigSource& source) : source_(source) {}
  qint16 ViewType() const override { return kViewOnline; }
  qint16 KivType() const override {
    const auto data = source_.ConfigData();
    return data ? data->KivType : qint16(-1);
  }
  QString KivProtocolVersion() const override {
    const auto data = source_.ConfigData();
    return data && !data->KivProtocolVersion.isEmpty() ? data->KivProtocolVersion : QStringLiteral("0.00");
  }
  ConfigSource* Config() const override { return &source_; }
  ConfigDataStore* ConfigData() const override { return source_.ConfigData().get(); }

 private:
  ConfigSource& source_;
};
