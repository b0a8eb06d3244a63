// What the flagship I/O module forms (ACIO, advanced pulse) share over
// PointForm: the range check of a box as the focus leaves it, and the same
// check again at a write for the boxes a value may reach typed or pasted
// without leaving them.
#pragma once

#include "formkit/point_form.h"

#include <vector>

class ModulePointForm : public PointForm {
 public:
  // The check of text box `index` as the focus leaves it: true refuses its text.
  bool TextBox_Validate(int index) { return validateTextBox(TextBox(index)); }

 protected:
  // `rangeBoxes`: the boxes a write holds to their range again.
  ModulePointForm(const QString& name, const QString& caption, qint16 pointType, PointFormOptions options,
                  std::vector<int> rangeBoxes)
      : PointForm(name, caption, pointType, std::move(options)), rangeBoxes_(std::move(rangeBoxes)) {}

  // True when a write is refused for the text of range box `box` (said
  // already): by default a text the focus check refuses; an empty box is
  // left to the device.
  virtual bool refusedAtWrite(ui::TextBox& box) { return !box.Text().trimmed().isEmpty() && validateTextBox(box); }
  bool acceptButton(int index) override {
    if (!writesEdits(index)) return true;
    for (int b : rangeBoxes_)
      if (refusedAtWrite(TextBox(b))) return false;
    return true;
  }

 private:
  std::vector<int> rangeBoxes_;
};
