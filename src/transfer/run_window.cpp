// The shared steps of the transfer windows around their run.
#include "transfer/run_window.h"
#include "formkit/control_arrays.h"

#include <QLabel>
#include <QSizePolicy>

#include "app/long_operation.h"
#include "ui/form.h"

namespace transfer {

void steadyRunTexts(ui::Form& form, std::initializer_list<int> labels, int width) {
  for (int i : labels) {
    QLabel* text = form.control<ui::Label>(controlarray::kLabel, i).label();
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setMinimumWidth(width);
  }
}

void stayWhileRunning(ui::Form& form, const app::LongOperation& run) {
  form.Form_QueryUnload = [&run](bool& Cancel, int) {
    if (run.busy()) Cancel = true;
  };
}

}  // namespace transfer
