// The screen slot of a form made afresh at each opening: the opening hands
// the new form its view and read-only flag, holds it as a window of its view
// (closing the view closes it) and shows it on the point. One form of a kind
// at a time: a form still open from an earlier opening closes first, and
// stays when it refuses. The calibration and history forms open this way.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "formkit/form_bindings.h"
#include "shell/registry.h"
#include "shell/tree_window.h"

template <class F>
class FormScreen : public ScreenForm {
 public:
  using Factory = std::function<F*()>;
  FormScreen(QString name, Factory make) : name_(std::move(name)), make_(std::move(make)) {}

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
  Factory make_;
  ui::FormRef<F> form_;
  std::shared_ptr<ViewWindow> viewWindow_;
};
