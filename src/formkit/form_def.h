// FormFuncs, bindings: the typed binding of a bound control, the Tag grammar
// of the user display files (T.P, T.P.M, T.P.M.V, optionally followed by L
// and a fixed point number), the kinds of control the form engine knows, and
// the form definition that GetFormDef builds from a form's bindings against
// its view's parameter dictionary.
#pragma once

#include "dictionary/parameter_value.h"
#include "dictionary/read_failed_mark.h"
#include "runtime/error.h"

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace ui { class Control; }
class BoundForm;
namespace db {
class Recordset;
}

// A binding's numbers; also a user display file's Tag as ParseTagProperty reads it.
struct TagProperty {
  qint16 NumFields = 0;    // dot-separated fields, plus one for an L part; 0 without a dot
  qint16 PointType = 0;
  qint16 Parameter = 0;
  qint32 Mask = 0;
  qint32 Value = 0;
  qint16 PointNumber = 0;  // the number after L (from 1); 0 when absent
  bool operator==(const TagProperty&) const = default;
};

// The kinds of control the form engine binds (GetControlType).
enum TagControlKind : qint16 {
  kControlOther = 0,
  kControlCheckBox = 1,
  kControlComboBox = 2,
  kControlFrame = 3,
  kControlLabel = 4,
  kControlCommandButton = 5,
  kControlSSTab = 6,
  kControlTextBox = 7,
  kControlOptionButton = 8,
};

// A control's binding as its form defines it: the parameter it shows (point
// type, parameter, its own point where the binding fixes one), the bits an
// option button or check box stands for (mask and value) and the kind of
// control. It is made once, typed, when the form binds the control (the
// builder, or BoundForm::bindControl at run time), and every load of the form
// reads it as it is: no binding is made of or read from a Tag's text.
struct ControlBinding {
  TagControlKind Kind = kControlOther;
  TagProperty Tag;
  // The binding names the point itself: the form's point change leaves it.
  bool FixedPoint = false;
  // A number that does not fit its field: the load that reads it fails with this.
  std::optional<rt::Error> Fault;
  // The form writes the parameter at its fixed point though the dictionary
  // gives it read-only: a parameter that means another thing at this one
  // point of its type (a module point's parameter that holds a setting there).
  bool WritableAtPoint = false;

  // Parameter `parameter` of point type `pointType`, at the form's point, or
  // at point `point` (from 1) when one is given.
  static ControlBinding parameter(int pointType, int parameter, int point = 0);
  // The bits of a parameter an option button or check box stands for:
  // selected when (value & mask) == bits.
  static ControlBinding bits(int pointType, int parameter, int mask, int bits, int point = 0);
  // The form's point selector of point type `pointType`.
  static ControlBinding pointList(int pointType);
  // The point's number and location.
  static ControlBinding pointNumber(int pointType);
  // The active alarms spelled out from the alarm status parameter.
  static ControlBinding activeAlarms(int pointType, int parameter);
  // No binding: a control given it is unbound.
  static ControlBinding none() { return {}; }
  // The same binding, fixed at point `point` (from 1).
  ControlBinding at(int point) const;
  // The same binding, written at its fixed point whatever the dictionary's access.
  ControlBinding writableAtPoint() const {
    ControlBinding b = *this;
    b.WritableAtPoint = FixedPoint;
    return b;
  }
  // True unless this is none().
  bool binds() const { return Tag.NumFields > 0 || Fault.has_value(); }
  // The same parameter and bits (the kind of control aside).
  bool sameAs(const ControlBinding& other) const {
    return Tag == other.Tag && FixedPoint == other.FixedPoint && Fault.has_value() == other.Fault.has_value();
  }
};

// Parameter numbers above 255 are instructions to the form engine.
constexpr qint16 kParamBitNames = 997;       // names of the bit parameters set in parameter Mask
constexpr qint16 kParamLocation = 998;       // physical location of the point
constexpr qint16 kParamPointSelector = 999;  // the form's point-selector ComboBox

// The text shown (and kept as CurrentValue) for a value that could not be
// read is kTlpReadFailed (dictionary/read_failed_mark.h).

struct ControlDef {
  qint16 ControlPosition = 0;  // index in the form's controls (from 0)
  bool IsDuplicate = false;
  qint16 ControlKind = 0;
  qint16 ControlIndex = 0;
  qint16 PointType = 0;
  qint16 PointNumber = 0;  // from 1
  qint16 Parameter = 0;
  qint32 Mask = 0;
  qint32 Value = 0;
  qint16 DataTypeCode = 0;
  qint16 DataLength = 0;
  qint16 Method = 0;
  float Value1 = 0;
  float Value2 = 0;
  qint16 LowType = 0;
  double LowLimit = 0;
  qint16 HighType = 0;
  double HighLimit = 0;
  // The dictionary gives the parameter as read-only ("R/O").
  bool ReadOnly = false;
  // The value as the last load laid it out: the text the control shows, and
  // the number an option button, check box or combo box compares and merges
  // its bits into (FormValue), so that a save never reads a shown text back.
  QString CurrentValue;
  double CurrentNumber = 0;
};

// Values of the last read, typed as the source gave them (a device decodes
// every value of its reply; a file whose rows are texts gives them as such):
// keyed "T.P" after a whole-point read, "T.PLn"
// after a list read. A control's shown text is made of its value when the
// control is filled; FormFuncs::pointDataText gives a value's text.
using FormPointData = QHash<QString, ParameterValue>;

struct FormDef {
  qint16 PointType = 0;
  qint16 PointNumber = 0;     // from 1
  qint16 RequestOpcode = 0;   // 167 whole point, 180 list of parameters
  qint16 ParameterCount = 0;
  qint16 HighestParameter = 0;
  std::optional<FormPointData> PointData;
  // Indexes into Controls to read; empty: all.
  std::vector<qint16> RefreshList;
  std::vector<ControlDef> Controls;
};

constexpr qint16 kRequestWholePoint = 167;
constexpr qint16 kRequestParameterList = 180;

namespace FormFuncs {

// Reads a Tag. A number too large for its field is reported ("ParseTagProperty
// Error ...") and gives a record with every field 0.
TagProperty ParseTagProperty(const QString& tag);
// ParseTagProperty without the report: the failure is thrown.
TagProperty ParseTagPropertyOrThrow(const QString& tag);

// The form engine's kind of a control, without a report (kControlOther for a kind it does not bind).
TagControlKind ControlKindOf(const ui::Control& control);

// The form engine's kind of a control; any other kind is reported
// ("Need to handle ControlType ...") and gives 0.
qint16 GetControlType(const ui::Control& control);

// The limits and conversion of the dictionary row `rs` stands on into `d`.
void ReadParameterLimits(db::Recordset& rs, ControlDef& d);

// Builds the form definition from the form's bindings against its parent view's
// dictionary and point counts. Controls whose parameter the device lacks are
// hidden (a Label's Caption or TextBox's Text becomes "#TLP#"). False when
// the dictionary is not open, the form has no parent view, or after a
// reported failure ("GetFormDef: Error ...").
bool GetFormDef(BoundForm& form, FormDef& formDef);

}  // namespace FormFuncs
