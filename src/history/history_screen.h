// The history configuration forms as the dispatcher opens them: each opening
// of a screen slot makes a fresh form, hands it the view and the read-only
// flag, registers it as a window of its view (closing the view closes it)
// and shows it on the point.
#pragma once

#include "formkit/bound_form.h"
#include "shell/registry.h"
#include "ui/form.h"

#include <functional>
#include <memory>

class ViewWindow;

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

class HistoryScreen : public ScreenForm {
 public:
  using Factory = std::function<HistoryForm*()>;
  HistoryScreen(QString name, Factory make);

  QString formName() const override { return name_; }
  bool isMdiChild() const override { return false; }
  void ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16> tab = std::nullopt) override;
  QStringList unknownBindings(db::Connection& kiv) const override;

  // The form of the last opening while it is loaded, else null.
  HistoryForm* openForm() const { return form_.get(); }

 private:
  QString name_;
  Factory make_;
  ui::FormRef<HistoryForm> form_;
  std::shared_ptr<ViewWindow> viewWindow_;
};
