// The screen slot of a calibration form: each opening makes a fresh form of
// its kind, hands it the view and the read-only flag, holds it as a window
// of its view (closing the view closes it) and shows it on the point. One
// form of a kind at a time: a form still open from an earlier opening closes
// first, and stays when it refuses.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "formkit/form_bindings.h"
#include "shell/registry.h"
#include "shell/tree_window.h"

template <class F>
class CalibrationScreen : public ScreenForm {
 public:
  using Make = std::function<F*()>;
  CalibrationScreen(QString name, Make make) : name_(std::move(name)), make_(std::move(make)) {}

  QString formName() const override { return name_; }
  bool isMdiChild() const override { return false; }
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> = std::nullopt) override {
    if (F* open = form_.get()) {
      if (!open->Unload()) return;
    }
    F* form = make_();
    form->mParentView = mParentView;
    form->mReadOnly = mReadOnly;
    form_ = form;
    viewWindow_ = std::make_shared<FormViewWindow<F>>(form, name_, mParentView);
    registerViewWindow(viewWindow_);
    form->ShowTheForm(iPointNumber, Mode);
  }
  QStringList unknownBindings(db::Connection& kiv) const override {
    return FormBindings::unknownParametersOfNew(make_, kiv);
  }

  // The form of the last opening while it is loaded, else null.
  F* openForm() const { return form_.get(); }

 private:
  QString name_;
  Make make_;
  ui::FormRef<F> form_;
  std::shared_ptr<ViewWindow> viewWindow_;
};
