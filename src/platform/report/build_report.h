// BuildReport: a form printed as it looks on the screen. Each visible frame,
// tab control and picture box becomes a box with its caption; each label,
// text box, combo box, list box, check box and option button a report
// control of the same text at the widget's place and size on the form (in
// twips), text boxes bordered, a selected option button marked " *   ";
// labels and check boxes are sized so that their text prints whole, and
// texts stand in the middle of their boxes.
// Buttons, bars, pictures and what sits in a hidden container are left out.
#pragma once

#include "report/report.h"
#include "ui/control.h"

#include <vector>

namespace ui { class Form; }

namespace report {

// Adds the form's controls to the report's Detail section, once per call,
// and makes the section as tall as the lowest of them; a report without
// records is given one empty record, so that its detail prints once. `viewType` 9 (a
// report view) leaves out the point selector ("ComboBox" 0, "lblPointNumber").
void BuildReport(int viewType, const ui::Form& form, Report& report);

// One control of a window drawn by its owner rather than held as a form
// control (a user display's objects): its kind, its place on the page in
// twips, its text (a label's caption, a text box's value, a frame's caption)
// and, for a check box or option button, whether it is set.
struct ScreenControl {
  ui::ControlKind kind = ui::ControlKind::Label;
  QString name;
  QRect box;
  QString text;
  Align align = Align::Left;
  bool on = false;
};

// The same for controls listed by their owner: containers (Frame, TabStrip,
// PictureBox) are boxes with their captions, the rest as above.
void BuildReport(const std::vector<ScreenControl>& controls, Report& report);

}  // namespace report
