// The LCD user list form: 16 texts and their device parameters in two
// columns of eight, each parameter chosen with its "..." button.
#include "forms/settings/frm_user_list_520.h"
#include "formkit/control_arrays.h"

#include "forms/settings/settings_tlp_picker.h"
#include "forms/window_ids.h"

namespace {

constexpr qint16 kUserLists = 43;
// TLP list of the selector: every point type and parameter.
constexpr int kEveryParameter = -1;
// Two columns of this many rows must make up kEntries (2 x 8 = 16), since the button range is
// checked against kEntries.
constexpr int kRows = 8;

using namespace controlarray;

}  // namespace

frmUserList_520::frmUserList_520()
    : PointForm(win::frmUserList_520.toString(), QStringLiteral("LCD User List"), kUserLists,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false}) {
  beginRow();
  addComboBox(controlarray::kComboBox, 0, ControlBinding::pointList(43), QStringLiteral("&List No. :"));
  end();
  beginRow();
  // Numbering runs down the left column, then the right: half 1, row 2 is entry 11, with text box
  // 10, parameter box 26 and button 111. Each box index equals the number of the parameter it is
  // bound to, 0 to 15 for texts and 16 to 31 for device parameters.
  for (int half = 0; half < 2; ++half) {
    borderless(beginFrame(QStringLiteral("fraColumn"), half));
    beginRow();
    // Heading labels use 40 to 45, clear of the entry numbers' labels 1 to 16.
    addLabel(kLabel, 40 + 3 * half, {}).setWidth(300);
    addLabel(kLabel, 41 + 3 * half, QStringLiteral("Text")).setWidth(1755);
    addLabel(kLabel, 42 + 3 * half, QStringLiteral("Device Parameter")).setWidth(1935 + 300);
    end();
    for (int row = 0; row < kRows; ++row) {
      const int entry = half * kRows + row + 1;
      beginRow();
      addLabel(kLabel, entry, QString::number(entry)).setWidth(300);
      box(entry - 1, Bind(entry - 1), {}).setWidth(1755);
      box(entry + 15, Bind(entry + 15), {}, kDisplay).setWidth(1935);
      addCommandButton(controlarray::kCommandButton, kFirstPicker + entry - 1, QStringLiteral("...")).setWidth(300);
      end();
    }
    end();
  }
  end();
  finish();
}

void frmUserList_520::ownButtonClicked(int index) {
  if (index < kFirstPicker || index >= kFirstPicker + kEntries) return;
  // Button 101 maps to box 16 and button 116 to box 31. The 85 is kFirstPicker less 16, so it has
  // to change along with either numbering.
  settingsforms::pickTlp(*this, TextBox(index - 85), kEveryParameter);
}
