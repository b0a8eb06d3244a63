// Common: the shared handlers of every tag-bound point form. Loading a form
// (definition, values, key filters, maximum text lengths, point list, Paste
// button), the standard buttons (OK, Cancel, Apply, Update, Copy, Paste, TLP
// selector), the change to another point, refusing the close box while busy,
// copy and paste of a point's read/write parameters through the clipboard,
// and the key filter and the limit check of the bound text boxes.
#pragma once

#include "dictionary/field.h"
#include "formkit/form_def.h"

#include <QString>
#include <QtGlobal>
#include <vector>

class BoundForm;
namespace ui { class TextBox; }

// The keys a bound text box accepts.
enum KeyFilterMode : qint16 {
  kKeyFilterNone = 0,
  kKeyFilterFloat = 1,            // digits, one decimal separator, one exponent letter, minus signs
  kKeyFilterUnsignedDecimal = 2,  // digits, one decimal separator
  kKeyFilterUnsignedInteger = 3,  // digits
  kKeyFilterSignedInteger = 4,    // digits, a leading minus sign
};

// Indexes of the standard buttons in the cmdButton array.
enum PointFormButton : qint16 {
  kButtonOK = 0,
  kButtonCancel = 1,
  kButtonApply = 2,
  kButtonUpdate = 3,
  kButtonCopy = 4,
  kButtonPaste = 5,
  kButtonTlpSelector = 99,
};

// The first characters of copied point parameters on the clipboard.
inline const QString kPointParametersMarker = QStringLiteral("POINT PARAMETERS");

namespace Common {

// Builds the definition and reads the values; sets the key filters and
// maximum lengths of the text boxes, the Paste button and (when asked) the
// point list; clears the changed state. False when the definition could not
// be built or the values could not be read (the caller closes the form).
bool Common_Form_Load(BoundForm& form, FormDef& formDef, std::vector<qint16>& keyFilter, bool fillPointList);

// Carries out a standard button; true when the form is to close. On entry
// `saved` true saves pending edits without asking; on return it tells
// whether this call saved. `failed`, when given, tells whether a save or the
// re-read failed: the form then stays open and keeps its edits.
bool Common_cmdButton_Click(BoundForm& form, FormDef& formDef, qint16 index, bool& saved, bool ask,
                            bool* failed = nullptr);

// Changes the form to the point selected in its point list (saving or asking
// first as `saved` and `ask` say). False when the save of pending edits
// failed: the point is not changed and the edits stay.
bool Common_ComboBox_Click(BoundForm& form, FormDef& formDef, bool& saved, bool ask, bool takeNewPoint);

// True when the form shows a device whose line was lost: nothing it would
// send can reach the device, and Apply stays disabled.
bool LineLostUnder(BoundForm& form);

// Non-zero when the user closes the window from its close box while the form is busy.
qint16 CancelCloseWhileBusy(int closeReason, bool busy);

// Puts the form's read/write parameter values on the clipboard.
void CopyPointParameters(BoundForm& form, const FormDef& formDef);
// Puts copied values back into the same controls (only those whose parameter is writable).
void PastePointParameters(BoundForm& form);

// The key filter of a parameter's data type (a dictionary data type code).
qint16 KeyFilterModeOf(qint16 dataTypeCode);
// The key to keep (0: drop it) for a key typed into a bound text box.
int FilterNumericKey(const ui::TextBox& box, int keyAscii, qint16 mode);
// True when the box's value is refused (the focus stays, the text is selected).
bool ValidateTextBox(ui::TextBox& box, const FormDef& formDef);
// A typed value against its parameter's limits: an empty text takes the
// value read again; a refused one has been reported.
enum class TypedValue { Valid, Empty, Refused };
TypedValue CheckTypedValue(const QString& text, const ControlDef& controlDef);
bool RangeCheckText_960(const QString& text, const ControlDef& controlDef, bool& valid);
// True when the flagship series' range table has a row for the control's parameter; valid tells the outcome.
bool RangeCheck_960(ui::TextBox& box, const ControlDef& controlDef, bool& valid);
// The inclusive limits of a bound box's parameter row, in the units the box
// shows (a fact of its field). The box's check holds a typed value to them
// (where the row has none, to the flagship range table) unless a form's own
// rule for the box replaces it, as the focus leaves the box; the save holds
// every value to its data type, its digits and its field's value list.
FieldLimits LimitsOf(const ControlDef& controlDef);
// The field of a bound control: its parameter, data type, scaling and, for a
// text box, the limits of LimitsOf; its value the one the last load showed.
Field FieldOf(const ControlDef& controlDef);
// Index into formDef.Controls of the box's ControlDef, -1 when none.
qint16 FindTextBoxDef(const ui::TextBox& box, const FormDef& formDef);

}  // namespace Common
