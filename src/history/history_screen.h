// The history configuration forms as the dispatcher opens them: a bound form
// with the buttons, frames and save question the history forms share, in a
// screen slot that makes a fresh form at each opening (FormScreen).
#pragma once

#include "formkit/bound_form.h"
#include "shell/form_screen.h"
#include "ui/form.h"

// A history form: a bound form with the screen-form entry of its own.
class HistoryForm : public BoundForm {
 public:
  using BoundForm::BoundForm;
  // Loads the form's values from its parent view and shows it, modal when Mode is 1.
  virtual void ShowTheForm(qint16 iPointNumber, qint16 Mode) = 0;

 protected:
  // The buttons Update, OK, Cancel and Apply (cmdButton 3, 0, 1, 2), their
  // captions with the room the pictures beside them take.
  void addHistoryButtons();
  // Makes `frame` borderless and gives it one widget over the whole of its
  // area, for a layout of the form's own.
  QWidget* fillFrame(ui::Frame& frame);
  // Whether the edits are to be saved first: there are some and the user says Yes.
  bool savingChangesFirst();
};

// The history forms' screen slots: a fresh form at each opening.
using HistoryScreen = FormScreen<HistoryForm>;
