// The calibration values forms of analog and RTD inputs.
#include "forms/calibration/frm_calibration_values.h"
#include "formkit/control_arrays.h"

#include "formkit/form_utils.h"
#include "shell/form_screen.h"
#include "ui/interaction.h"
#include "forms/window_ids.h"

#include "dictionary/device_types.h"

namespace {

using controlarray::kTextBox;
using controlarray::kComboBox;
// Boxes are numbered 1 to 16, and box 0 is the tag. Loops over the boxes and the caption table
// therefore cover 17 entries.
constexpr int kValueBoxes = 16;
// An analog input whose I/O point number is this or above cannot be calibrated.
constexpr qint16 kFirstUncalibratedIoPoint = 64;

// The slots of the screen-form registry the forms fill.
constexpr int kSlotAnalog = 3;
constexpr int kSlotAnalog960 = 59;
constexpr int kSlotRtd960 = 68;

// Indexed by box number, so the order here must agree with parameterFor and with the column table
// of the constructor.
const char* const kCaptions[kValueBoxes + 1] = {
    "Tag :",         "Raw Value 1 :", "Raw Value 2 :", "Raw Value 3 :",  "Raw Value 4 :",  "Raw Value 5 :",
    "EU Value 1 :",  "EU Value 2 :",  "EU Value 3 :",  "EU Value 4 :",   "EU Value 5 :",   "Offset :",
    "Set EU Value :", "Manual EU :",  "Timer :",       "Mode :",         "Type :"};

// The older kind leaves the switch by break and takes the value after it, as in the two functions
// below.
ui::WindowId windowOf(CalibrationValuesForm::Kind kind) {
  switch (kind) {
    case CalibrationValuesForm::Kind::Analog960: return win::frmCalibrationValues_960;
    case CalibrationValuesForm::Kind::Rtd960: return win::frmCalibrationValuesRTD_960;
    case CalibrationValuesForm::Kind::Analog: break;
  }
  return win::frmCalibrationValues;
}

// The type without regard to the device; pointTypeFor puts the VU237's type in its place where
// that applies.
qint16 basePointType(CalibrationValuesForm::Kind kind) {
  switch (kind) {
    case CalibrationValuesForm::Kind::Analog960: return 103;
    case CalibrationValuesForm::Kind::Rtd960: return 106;
    case CalibrationValuesForm::Kind::Analog: break;
  }
  return 56;
}

ControlBinding tag(qint16 pointType, int parameter) { return ControlBinding::parameter(pointType, parameter); }

}  // namespace

qint16 CalibrationValuesForm::pointTypeFor(Kind kind, qint16 kivType) {
  if (kind == Kind::Analog960 && devfamily::isMarlix237(kivType)) return 3;
  return basePointType(kind);
}

// Box 0 is parameter 0, the tag, for each kind. The flagship parameters have a gap after box 13:
// for Analog960, box 13 gives 20 and box 14 gives 33; for Rtd960 they give 21 and 34. On the VU237
// the boxes run on without a gap, box 1 giving 20 and box 16 giving 35. The older form uses the
// box number itself.
qint16 CalibrationValuesForm::parameterFor(Kind kind, qint16 kivType, int box) {
  if (box <= 0) return 0;
  switch (kind) {
    case Kind::Analog960:
      if (devfamily::isMarlix237(kivType)) return static_cast<qint16>(box + 19);
      return static_cast<qint16>(box <= 13 ? box + 7 : box + 19);
    case Kind::Rtd960: return static_cast<qint16>(box <= 13 ? box + 8 : box + 20);
    case Kind::Analog: break;
  }
  return static_cast<qint16>(box);
}

CalibrationValuesForm::CalibrationValuesForm(Kind kind)
    : BoundForm(windowOf(kind).toString(), -1, {.takesPointFromList = [this] { return takesPointFromList(); }}),
      kind_(kind) {
  // The older form gets an unbound list, which fillInputList fills; in the other two, bind()
  // replaces the list's binding when a view is present.
  const bool older = kind == Kind::Analog;
  setCaption(kind == Kind::Rtd960 ? QStringLiteral("RTD Calibration Values") : QStringLiteral("AI Calibration Values"));
  const qint16 type = basePointType(kind);
  // The header: the point list and the point's tag (shown by the older form only).
  ui::Frame& header = beginFrame(controlarray::kFrame, 0);
  borderless(header);
  beginRow();
  addComboBox(kComboBox, 0, older ? ControlBinding::none() : tag(type, 999), QStringLiteral("&Point :"));
  ui::TextBox& tagBox = addTextBox(kTextBox, 0, tag(type, 0), QStringLiteral("Tag :"));
  setRowCaption(tagBox, QStringLiteral("Tag :"));
  makeDisplayOnly(tagBox);
  tagBox.setVisible(older);
  end();
  end();
  // Two columns: raw values, offset, set and manual EU on the left; EU values, timer, mode and type on the right.
  beginRow();
  // Box numbers in display order, which also fixes the creation order. They are not consecutive
  // within a column, since offset, set and manual EU (11 to 13) stand below the raw values.
  const int columns[2][8] = {{1, 2, 3, 4, 5, 11, 12, 13}, {6, 7, 8, 9, 10, 14, 15, 16}};
  for (int c = 0; c < 2; ++c) {
    ui::Frame& column = beginFrame(QStringLiteral("fraColumn"), c);
    borderless(column);
    for (int b : columns[c]) {
      QString caption = QString::fromLatin1(kCaptions[b]);
      if (b == 11 && kind == Kind::Rtd960) caption = QStringLiteral("RTD Bias :");
      // No view is at hand during construction, so device type 0 is passed; beforeLoad binds the
      // flagship forms again for the real device.
      ui::TextBox& box = addTextBox(kTextBox, b, tag(type, parameterFor(kind, 0, b)), caption);
      setRowCaption(box, caption);
      makeDisplayOnly(box);
    }
    end();
  }
  end();
  addPointFormButtons();
  // Apply is kept for the shared button handling; these forms never change a value.
  ui::CommandButton& apply = control<ui::CommandButton>(controlarray::kCommandButton, 2);
  apply.setTag(QStringLiteral("Needed for COMMON CODE"));
  apply.setVisible(false);
  apply.setEnabled(false);
  wireStandardEvents();
}

// The older form keeps its constructor bindings, because its point type and parameters do not
// depend on the device. For the others, list and boxes must move to the same point type together,
// or the list would offer points the boxes do not show.
void CalibrationValuesForm::bind(qint16 kivType) {
  if (kind_ == Kind::Analog) return;
  const qint16 type = pointTypeFor(kind_, kivType);
  bindControl(control<ui::ComboBox>(kComboBox, 0), ControlBinding::pointList(type));
  for (int b = 0; b <= kValueBoxes; ++b) bindControl(valueBox(b), tag(type, parameterFor(kind_, kivType, b)));
}

void CalibrationValuesForm::beforeLoad() {
  // The bindings follow the view of this opening: the VU237's own points, the flagship's otherwise.
  if (mParentView) bind(mParentView->KivType());
}

void CalibrationValuesForm::ShowTheForm(qint16 iPointNumber, qint16 Mode) {
  // The flagship forms take the input number as the point number. The older form first has to
  // translate it, as its calibration points are numbered by analog input number.
  if (kind_ != Kind::Analog) {
    ShowBound(-1, iPointNumber, Mode);
    return;
  }
  qint16 calibrationPoint = 0;
  try {
    // Thrown inside the try so that a missing view ends like a failed lookup: the error is
    // reported and the form unloaded.
    if (!mParentView) throw rt::Error(rt::kObjectNotSet);
    calibrationPoint = FormFuncs::GetAnalogInputNumber(*mParentView, iPointNumber);
  } catch (const rt::Error& e) {
    ui::reportError(windowOf(kind_).toString() + QStringLiteral(":ShowTheForm Error "), e);
    Unload();
    return;
  }
  // Stored ahead of ShowBound, so that fillInputList, reached through afterLoad, can select this
  // input.
  opened_ = iPointNumber;
  ShowBound(56, calibrationPoint, Mode, false);
}

void CalibrationValuesForm::afterLoad() {
  if (kind_ == Kind::Analog) fillInputList();
}

void CalibrationValuesForm::fillInputList() {
  auto& list = control<ui::ComboBox>(kComboBox, 0);
  ConfigSource* config = mParentView ? mParentView->Config() : nullptr;
  list.setEnabled(false);
  list.Clear();
  // listed_ is cleared and filled in step with the list: entry i holds the logical number shown at
  // position i, and takesPointFromList relies on that.
  listed_.clear();
  if (config) {
    const qint16 inputs = config->NumPoints(3);
    for (qint16 l = 1; l <= inputs; ++l) {
      // Skipped inputs make positions and numbers differ. If inputs 1, 2 and 3 have I/O points 10,
      // 64 and 20, the list holds 1 and 3, and opening on input 3 selects position 1.
      if (config->IoPointNumber(3, l) >= kFirstUncalibratedIoPoint) continue;
      list.AddItem(QString::number(l));
      listed_.push_back(l);
    }
  }
  // The input the form was opened on is the one selected (the first listed when it is not listed).
  int selected = listed_.empty() ? -1 : 0;
  for (size_t i = 0; i < listed_.size(); ++i)
    if (listed_[i] == opened_) selected = static_cast<int>(i);
  list.setListIndex(selected);
  list.setEnabled(true);
}

// True leaves the point number to the base class; false says it has been dealt with here. With
// inputs 1 and 3 listed, position 1 stands for input 3, whose analog input number becomes the
// point number. Without a selection or a view the point number stays as it was.
bool CalibrationValuesForm::takesPointFromList() {
  if (kind_ != Kind::Analog) return true;
  const int i = control<ui::ComboBox>(kComboBox, 0).ListIndex();
  if (i >= 0 && i < static_cast<int>(listed_.size()) && mParentView)
    formDef.PointNumber = FormFuncs::GetAnalogInputNumber(*mParentView, listed_[static_cast<size_t>(i)]);
  return false;
}

void registerCalibrationValuesForms(WindowRegistry& registry) {
  using Kind = CalibrationValuesForm::Kind;
  const std::pair<int, Kind> forms[] = {{kSlotAnalog, Kind::Analog}, {kSlotAnalog960, Kind::Analog960}, {kSlotRtd960, Kind::Rtd960}};
  for (const auto& [slot, kind] : forms) {
    const ui::WindowId id = windowOf(kind);
    // The factory holds its own copy of the kind, as it may run after this loop has ended.
    registry.setForm(slot, std::make_shared<FormScreen<CalibrationValuesForm>>(
                               id.toString(), [kind] { return new CalibrationValuesForm(kind); }));
    // The window entry must carry the slot its form was put into above, because the slot is the
    // link between the two.
    registry.addWindow({id, WindowKind::ScreenForm, kOpensForView | kOpensReadOnly | kOpensPointNumber, slot});
  }
}
