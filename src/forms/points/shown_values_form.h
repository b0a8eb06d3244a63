// A point form whose pages only show values (the meter values of every
// series): auto scan, a tab click and the form's activation leave the page
// shown enabled, so that its values stay lit while they refresh.
#pragma once

#include "formkit/point_form.h"

class ShownValuesForm : public PointForm {
 protected:
  using PointForm::PointForm;

  void scanLock(bool scanning) override;
  void tabClicked() override;
  void activateStep() override;

 private:
  void keepPageEnabled();
};
