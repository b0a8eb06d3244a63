// The total of a meter run's gas composition as the meter setups show it.
#pragma once

#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "formkit/point_form.h"
#include "runtime/convert.h"
#include "runtime/number_text.h"
#include "ui/controls.h"

#include <QString>

namespace meterruns {

// Adds the composition boxes `first` to `last` of `form` in single
// precision, rounds the sum half to even at four decimals and shows it in
// box `totalBox`: white on red above 100, in the user's decimal separator.
inline void showMoleTotal(PointForm& form, int first, int last, int totalBox) {
  float total = 0.0F;
  for (int i = first; i <= last; ++i) total = static_cast<float>(total + FormFuncs::StringToDouble(form.TextBox(i).Text()));
  total = static_cast<float>(rt::roundHalfEven(static_cast<double>(total) * 10000.0) / 10000.0);
  ui::TextBox& shown = form.TextBox(totalBox);
  const bool over = total > 100.0F;
  shown.setForeColor(over ? ui::kColorWhite : ui::kColorWindowText);
  shown.setBackColor(over ? ui::kColorRed : ui::kColorButtonFace);
  QString text = rt::singleText(total);
  text.replace(QLatin1Char('.'), FormFuncs::GetDecimalSeparator());
  shown.setText(text);
}

}  // namespace meterruns
