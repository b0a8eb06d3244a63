// The screen slot of a firmware form: one form at a time, a new opening
// closing the form still open first; the form is given the view and the
// read-only flag and shown as the slot asks.
#pragma once

#include <memory>
#include <optional>

#include "shell/registry.h"
#include "shell/tree_window.h"

namespace firmware {

template <class Form>
class FirmwareScreen : public ScreenForm {
 public:
  explicit FirmwareScreen(QString name) : name_(std::move(name)) {}
  QString formName() const override { return name_; }
  bool isMdiChild() const override { return false; }
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> = std::nullopt) override {
    if (Form* open = form_.get())
      if (!open->Unload()) return;
    auto* form = new Form();
    form->mParentView = mParentView;
    form->mReadOnly = mReadOnly;
    form_ = form;
    viewWindow_ = std::make_shared<FormViewWindow<Form>>(form, formName(), mParentView);
    registerViewWindow(viewWindow_);
    form->ShowTheForm(iPointNumber, Mode);
  }

 private:
  QString name_;
  ui::FormRef<Form> form_;
  std::shared_ptr<ViewWindow> viewWindow_;
};

}  // namespace firmware
