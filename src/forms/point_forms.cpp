// The point forms' registry entries and their registration.
#include "forms/point_forms.h"

#include "forms/frm_analog_input.h"
#include "forms/frm_analog_output.h"
#include "views/views.h"

PointScreen::PointScreen(QString name, Factory make) : name_(std::move(name)), make_(std::move(make)) {}

void PointScreen::ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab) {
  (void)tab;
  // One form of a kind at a time: a form still open from an earlier opening closes first.
  if (PointForm* open = form_.get()) {
    if (!open->Unload()) return;
  }
  PointForm* form = make_();
  form->mParentView = mParentView;
  form->mReadOnly = mReadOnly;
  form_ = form;
  form->ShowTheForm(iPointNumber, Mode);
}

namespace {

template <class F>
std::shared_ptr<PointScreen> screenOf(const char* name) {
  return std::make_shared<PointScreen>(QString::fromLatin1(name), [] { return new F(); });
}

}  // namespace

void registerPointForms(ScreenFormRegistry& registry) {
  registry.setForm(kSlotAnalogInput, screenOf<frmAnalogInput>("frmAnalogInput"));
  registry.setForm(kSlotAnalogOutput, screenOf<frmAnalogOutput>("frmAnalogOutput"));
  registry.setForm(kSlotAnalogInput960, screenOf<frmAnalogInput_960>("frmAnalogInput_960"));
  registry.setForm(kSlotAnalogOutput960, screenOf<frmAnalogOutput_960>("frmAnalogOutput_960"));
}
