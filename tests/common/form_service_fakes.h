// The form engine's services a test installs in its own context, each
// answering from a function the test gives: the TLP selector, the point tags
// of a view's tree and the main window's active child form.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "formkit/form_services.h"

namespace testsvc {

class TlpPrompt : public FormServices::TlpSelector {
 public:
  using Fn = std::function<QString(ViewAccess*, const QString&, int, bool, bool)>;
  explicit TlpPrompt(Fn fn) : fn_(std::move(fn)) {}
  QString promptForTlp(ViewAccess* view, const QString& current, int listNumber, bool fst, bool hide) override {
    return fn_(view, current, listNumber, fst, hide);
  }
  void show() override {}

 private:
  Fn fn_;
};
inline std::shared_ptr<FormServices::TlpSelector> tlpPrompt(TlpPrompt::Fn fn) {
  return std::make_shared<TlpPrompt>(std::move(fn));
}

class PointTags : public FormServices::PointTagSource {
 public:
  using Fn = std::function<bool(ViewAccess*, qint16, qint16, QStringList&)>;
  explicit PointTags(Fn fn) : fn_(std::move(fn)) {}
  bool pointTags(ViewAccess* view, qint16 pointType, qint16 n, QStringList& tags) override {
    return fn_(view, pointType, n, tags);
  }

 private:
  Fn fn_;
};
inline std::shared_ptr<FormServices::PointTagSource> pointTags(PointTags::Fn fn) {
  return std::make_shared<PointTags>(std::move(fn));
}

class ActiveForm : public FormServices::ActiveChildForm {
 public:
  explicit ActiveForm(std::function<ui::Form*()> fn) : fn_(std::move(fn)) {}
  ui::Form* activeChildForm() override { return fn_(); }

 private:
  std::function<ui::Form*()> fn_;
};
inline std::shared_ptr<FormServices::ActiveChildForm> activeForm(std::function<ui::Form*()> fn) {
  return std::make_shared<ActiveForm>(std::move(fn));
}

}  // namespace testsvc
