#include "forms/points/shown_values_form.h"

#include "ui/controls.h"

void ShownValuesForm::keepPageEnabled() {
  if (ui::Frame* page = currentPageFrame()) page->setEnabled(true);
}

void ShownValuesForm::scanLock(bool scanning) {
  (void)scanning;
  keepPageEnabled();
}

void ShownValuesForm::tabClicked() {
  PointForm::tabClicked();
  keepPageEnabled();
}

void ShownValuesForm::activateStep() {
  PointForm::activateStep();
  keepPageEnabled();
}
