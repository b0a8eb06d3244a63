// What the history forms share: their buttons, a frame for a layout of their
// own and the question whether to save first.
#include "history/history_screen.h"
#include "formkit/control_arrays.h"

#include "formkit/common_handlers.h"
#include "formkit/form_data.h"
#include "ui/controls.h"
#include "ui/interaction.h"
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
