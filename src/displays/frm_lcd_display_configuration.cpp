// The LCD display configuration form: the point list, then one row a display
// line with its value's TLP box and picker and the line's text.
#include "displays/frm_lcd_display_configuration.h"

#include "formkit/control_arrays.h"
#include "displays/window_ids.h"

namespace {

// TLP list of the selector: every point type and parameter.
constexpr int kEveryParameter = -1;
constexpr int kTlpWidth = 2200;
constexpr int kTextWidth = 2000;
constexpr int kPickerWidth = 400;

}  // namespace

frmLcdDisplayConfiguration::frmLcdDisplayConfiguration()
    : PointForm(win::frmLcdDisplayConfiguration.toString(), QStringLiteral("LCD Display Configuration"), kPointType,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false}) {
  beginRow();
  addComboBox(controlarray::kComboBox, 0, ControlBinding::pointList(9), QStringLiteral("Display Number :"));
  end();
  beginFrame(controlarray::kFrame, 0);
  for (int line = 0; line < kLines; ++line) {
    beginRow();
    box(line, Bind(kLines + line), QStringLiteral("Line %1 Value :").arg(line + 1), kDisplay).setWidth(kTlpWidth);
    addCommandButton(controlarray::kCommandButton, kFirstPicker + line, QStringLiteral("...")).setWidth(kPickerWidth);
    box(kLines + line, Bind(line), QStringLiteral("Text :")).setWidth(kTextWidth);
    end();
  }
  end();
  finish();
}

void frmLcdDisplayConfiguration::ownButtonClicked(int index) {
  if (index < kFirstPicker || index >= kFirstPicker + kLines) return;
  pickPointFor(TextBox(index - kFirstPicker), kEveryParameter, false);
}
