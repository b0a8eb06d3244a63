// The history forms' screen entry: a fresh form per opening, held as a
// window of its view.
#include "history/history_screen.h"
#include "formkit/control_arrays.h"

#include "formkit/common_handlers.h"
#include "formkit/form_bindings.h"
#include "formkit/form_data.h"
#include "ui/controls.h"
#include "ui/interaction.h"
#include "shell/tree_window.h"
#include "views/views.h"

#include <QGridLayout>
#include <QGroupBox>

void HistoryForm::addHistoryButtons() {
  addPointFormButtons();
  for (int i : {kButtonOK, kButtonCancel, kButtonApply, kButtonUpdate}) {
    auto& b = control<ui::CommandButton>(controlarray::kCommandButton, i);
    b.setCaption(QStringLiteral("    ") + b.Caption());
  }
}

QWidget* HistoryForm::fillFrame(ui::Frame& frame) {
  borderless(frame);
  QGroupBox* area = frame.groupBox();
  auto* holder = new QWidget(area);
  if (auto* rows = qobject_cast<QGridLayout*>(area->layout())) rows->addWidget(holder, 0, 0, 1, 2);
  else area->layout()->addWidget(holder);
  return holder;
}

bool HistoryForm::savingChangesFirst() {
  return mDataChanged && FormFuncs::AskToSaveChanges() == static_cast<int>(ui::Answer::Yes);
}

HistoryScreen::HistoryScreen(QString name, Factory make) : name_(std::move(name)), make_(std::move(make)) {}

void HistoryScreen::ShowTheForm(qint16 iPointNumber, qint16 Mode, std::optional<qint16>) {
  // One form of a kind at a time: a form still open from an earlier opening closes first.
  if (HistoryForm* open = form_.get()) {
    if (!open->Unload()) return;
  }
  HistoryForm* form = make_();
  form->mParentView = mParentView;
  form->mReadOnly = mReadOnly;
  form_ = form;
  viewWindow_ = std::make_shared<FormViewWindow<HistoryForm>>(form, name_, mParentView);
  registerViewWindow(viewWindow_);
  form->ShowTheForm(iPointNumber, Mode);
}

QStringList HistoryScreen::unknownBindings(db::Connection& kiv) const {
  return FormBindings::unknownParametersOfNew(make_, kiv);
}
