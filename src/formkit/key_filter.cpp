// Common: the key filter of the bound text boxes and the check of a typed
// value against its parameter's limits (the dictionary's limits, else the
// flagship series' range table, else the data type's natural range).
#include "formkit/common_handlers.h"
#include "formkit/form_utils.h"

#include "db/recordset.h"
#include "dictionary/data_environments.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "dictionary/parameter_values.h"
#include "runtime/error.h"
#include "ui/controls.h"
#include "ui/interaction.h"

#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace Common {

namespace {

using FormFuncs::LocaleNumberText;

constexpr int kBackspace = 8;

// The whole text, outer blanks aside, must parse in the current locale. Parsed infinities and NaN
// are turned away, so a limit text that passes here can be used in comparisons.
bool numericInLocale(const QString& text) {
  bool ok = false;
  const double v = QLocale().toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(v);
}

void selectAll(ui::TextBox& box) {
  if (box.lineEdit()) FormFuncs::SelectAllText(*box.lineEdit());
  else {
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.Text().size()));
  }
}

// Gives the inclusive range of an integer data type. For other codes it returns false and leaves
// low and high as they were. A double holds each of these bounds exactly, the 32-bit ones
// included.
bool naturalRange(qint16 code, double& low, double& high) {
  switch (code) {
    case kDataTypeUINT8:
    case kDataTypeBIN: low = 0; high = 255; return true;
    case kDataTypeUINT16: low = 0; high = 65535; return true;
    case kDataTypeUINT32: low = 0; high = 4294967295.0; return true;
    case kDataTypeINT8: low = -128; high = 127; return true;
    case kDataTypeINT16: low = -32768; high = 32767; return true;
    case kDataTypeINT32: low = -2147483648.0; high = 2147483647.0; return true;
    default: return false;
  }
}

}  // namespace

// Returns the key to let it through, or 0 to swallow it. Keys are judged one at a time, so an
// unfinished text such as "1e" or "-" can stand in the box; CheckTypedValue judges the value as a
// whole.
int FilterNumericKey(const ui::TextBox& box, int keyAscii, qint16 mode) {
  if (box.Locked()) return keyAscii;
  // A mode outside the known span filters nothing. The test relies on the filter constants lying
  // between these two.
  if (mode < kKeyFilterFloat || mode > kKeyFilterSignedInteger) return keyAscii;
  const QString text = box.Text();
  const int len = static_cast<int>(text.size());
  const int start = box.SelStart();
  const int sel = box.SelLength();
  const bool digit = keyAscii >= '0' && keyAscii <= '9';
  if (keyAscii == kBackspace) return keyAscii;

  if (mode == kKeyFilterFloat || mode == kKeyFilterUnsignedDecimal) {
    if (keyAscii == '.' || keyAscii == ',') {
      const QString key(QChar(static_cast<char16_t>(keyAscii)));
      // Of the two characters only the locale's own separator passes, and only once. With a comma
      // locale, "1,5" takes no second comma unless the whole text is selected and so replaced; a
      // partial selection that covers the old comma makes no difference.
      const bool keep = FormFuncs::GetDecimalSeparator() == key && (len == 0 || sel == len || !text.contains(key));
      return keep ? keyAscii : 0;
    }
  }
  switch (mode) {
    case kKeyFilterFloat:
      if (keyAscii == 'E' || keyAscii == 'e')
        return len >= 1 && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive) ? keyAscii : 0;
      // The digit is tried at the end of the present text, wherever the cursor stands: "1e" passes
      // with 5 because "1e5" is a number.
      if (digit)
        return text == QLatin1String("NaN") || numericInLocale(text + QChar(static_cast<char16_t>(keyAscii))) ? keyAscii : 0;
      if (keyAscii == '-') {
        // A minus may also follow the exponent letter, as in "1e-5", where the cursor is at 2 and
        // text[1] is the "e". The tests on start come first to keep the index within the text.
        const bool afterExponent = start > 0 && start <= len && (text[start - 1] == QLatin1Char('E') || text[start - 1] == QLatin1Char('e'));
        return len == 0 || start == 0 || afterExponent ? keyAscii : 0;
      }
      return 0;
    case kKeyFilterUnsignedDecimal:
    case kKeyFilterUnsignedInteger: return digit ? keyAscii : 0;
    case kKeyFilterSignedInteger:
      if (digit) return keyAscii;
      if (keyAscii == '-') return len == 0 || start == 0 ? keyAscii : 0;
      return 0;
    default: return keyAscii;
  }
}

// Finds the definition by control kind and index, the first match winning. A box with a negative
// index has no definition, and -1 tells the caller so.
qint16 FindTextBoxDef(const ui::TextBox& box, const FormDef& formDef) {
  if (box.Index() < 0) return -1;
  for (size_t k = 0; k < formDef.Controls.size(); ++k) {
    const ControlDef& d = formDef.Controls[k];
    if (d.ControlKind == kControlTextBox && d.ControlIndex == box.Index()) return static_cast<qint16>(k);
  }
  return -1;
}

bool RangeCheck_960(ui::TextBox& box, const ControlDef& controlDef, bool& valid) {
  return RangeCheckText_960(box.Text(), controlDef, valid);
}

// The return value says whether the range table has a row for the parameter, and `valid` says
// whether the value passed. The two are separate because without a row CheckTypedValue must fall
// back to the data type's range. Refusals are told to the user here, so the caller shows no range
// message of its own.
bool RangeCheckText_960(const QString& text, const ControlDef& controlDef, bool& valid) {
  valid = true;
  bool found = false;
  try {
    db::Recordset& range = DataEnv1().rsRange_960;
    // The recordset is shared and keeps its filter, so each call sets its own before reading.
    range.Filter(QStringLiteral("[PointType]=%1 AND [Parameter]=%2").arg(controlDef.PointType).arg(controlDef.Parameter));
    if (range.Eof()) return false;
    found = true;
    const double value = FormFuncs::StringToDouble(text);
    const QString lowText = range.Fields(QStringLiteral("Low")).Value().text();
    const QString highText = range.Fields(QStringLiteral("High")).Value().text();

    // None is a low text that is neither a number nor begins with ">". Nothing is then compared,
    // but the row still counts as found and keeps the natural range from being applied.
    enum class Kind { None, Numeric, Exclusive };
    Kind lowKind = Kind::None;
    double low = 0;
    if (numericInLocale(lowText)) {
      lowKind = Kind::Numeric;
      low = FormFuncs::StringToDouble(lowText);
    } else if (lowText.startsWith(QLatin1Char('>'))) {
      // A low text of ">0" means that 0 itself is refused.
      lowKind = Kind::Exclusive;
      low = FormFuncs::StringToDouble(lowText.mid(1));
    }
    const bool highNumeric = numericInLocale(highText);
    const double high = highNumeric ? FormFuncs::StringToDouble(highText) : 0;
    const bool shortText = text.contains(QLatin1Char('.')) && text.size() + 1 < lowText.size();
    const bool requestDelay = controlDef.PointType == 117 && controlDef.Parameter == 8;
    const QString between =
        QStringLiteral("Value must be between ") + LocaleNumberText(low) + QStringLiteral(" and ") + LocaleNumberText(high);

    if (lowKind == Kind::Numeric && highNumeric) {
      if (!shortText) {
        if (value > high || (value < low && !requestDelay)) {
          // A value outside the range is refused, for every parameter.
          ui::msgBox(between, ui::Buttons::OK, requestDelay ? ui::Icon::Critical : ui::Icon::Warning);
          valid = false;
        }
      } else if (requestDelay) {
        if (value < low) {
          ui::msgBox(between, ui::Buttons::OK, ui::Icon::Critical);
          valid = false;
        } else {
          ui::msgBox(QStringLiteral("Reducing 'Request Delay' below 1 second can result in higher MPU loading. Please "
                                    "monitor your MPU loading under KIV/Information after this change and ensure "
                                    "reasonable loading level."),
                     ui::Buttons::OK, ui::Icon::Warning);
        }
      }
    } else if (lowKind == Kind::Exclusive && highNumeric) {
      if (!shortText && (value <= low || value > high)) {
        ui::msgBox(QStringLiteral("Value must be greater than ") + LocaleNumberText(low) +
                       QStringLiteral(" and less than or equal to ") + LocaleNumberText(high),
                   ui::Buttons::OK, ui::Icon::Warning);
        valid = false;
      }
    } else if (lowKind == Kind::Numeric) {
      // The high text is no number here, so the low bound alone decides.
      if (!shortText && value < low) {
        ui::msgBox(QStringLiteral("Value must be greater than or equal to ") + LocaleNumberText(low), ui::Buttons::OK,
                   ui::Icon::Warning);
        valid = false;
      }
    } else if (lowKind == Kind::Exclusive) {
      if (value <= low) {
        ui::msgBox(QStringLiteral("Value must be greater than ") + LocaleNumberText(low), ui::Buttons::OK,
                   ui::Icon::Information);
        valid = false;
      }
    }
  } catch (const rt::Error& e) {
    // An error before the row is found returns false, and the caller goes on to the natural range;
    // one after it returns true with `valid` as it stood.
    ui::reportError(QStringLiteral("RangeCheck_960 Error "), e, ui::Icon::Warning);
  }
  return found;
}

FieldLimits LimitsOf(const ControlDef& d) {
  // Limits of another kind than inclusive are left unchecked, as at the box.
  FieldLimits limits;
  // Two zeros mean that no limits were given, as in CheckTypedValue, not a range that holds 0
  // alone.
  if ((d.LowLimit != 0 || d.HighLimit != 0) && d.LowType == 0 && d.HighType == 0) {
    limits.low = FieldBound{d.LowLimit, false};
    limits.high = FieldBound{d.HighLimit, false};
  }
  return limits;
}

Field FieldOf(const ControlDef& d) {
  FieldFacts facts;
  facts.type = ValueType::ofCode(d.DataTypeCode, d.DataLength);
  facts.scaling = FieldScaling{d.Method, d.Value1, d.Value2};
  // Limits go with text boxes alone; the field of any other control kind carries none.
  if (d.ControlKind == kControlTextBox) facts.limits = LimitsOf(d);
  facts.readOnly = d.ReadOnly;
  return Field({d.PointType, d.PointNumber, d.Parameter}, std::move(facts));
}

// Returns true only for a refused value, whose text is left selected for retyping. An emptied box
// gets its current value back, and a box without a definition is not checked.
bool ValidateTextBox(ui::TextBox& box, const FormDef& formDef) {
  const qint16 idx = FindTextBoxDef(box, formDef);
  if (idx < 0) return false;
  const ControlDef& d = formDef.Controls[static_cast<size_t>(idx)];
  switch (CheckTypedValue(box.Text(), d)) {
    case TypedValue::Empty: box.setText(d.CurrentValue); return false;
    case TypedValue::Refused: selectAll(box); return true;
    default: return false;
  }
}

// Works in two steps: first the limits, then whether the data type can hold the text at all. Each
// step shows its own message, and a value refused by the first does not reach the second.
TypedValue CheckTypedValue(const QString& text, const ControlDef& d) {
  bool valid = true;
  try {
    switch (d.DataTypeCode) {
      case kDataTypeUINT8:
      case kDataTypeUINT16:
      case kDataTypeUINT32:
      case kDataTypeFL:
      case kDataTypeINT16:
      case kDataTypeBIN:
      case kDataTypeINT8:
      case kDataTypeDOUBLE:
      case kDataTypeINT32: break;
      // Other data types have no numeric check, so their text passes even when empty.
      default: return TypedValue::Valid;
    }
    if (text.isEmpty()) return TypedValue::Empty;
    const double value = FormFuncs::StringToDouble(text);
    double low = d.LowLimit;
    double high = d.HighLimit;
    bool check = true;
    // Without limits the range table is asked first. If it has no row, floating types go unchecked
    // and integers get their natural range: 300 in a UINT8 is refused against 0 to 255.
    if (low == 0 && high == 0) {
      if (RangeCheckText_960(text, d, valid)) check = false;
      else if (d.DataTypeCode == kDataTypeFL || d.DataTypeCode == kDataTypeDOUBLE) check = false;
      else naturalRange(d.DataTypeCode, low, high);
    }
    if (check && d.LowType == 0 && d.HighType == 0 && (value < low || value > high)) {
      ui::msgBox(
          QStringLiteral("Value must be between ") + LocaleNumberText(low) + QStringLiteral(" and ") + LocaleNumberText(high),
          ui::Buttons::OK, ui::Icon::Warning);
      valid = false;
    }
  } catch (...) {
  }
  // Text equal to the current value skips this step, as does a value already refused, which spares
  // the user a second message.
  if (valid && text != d.CurrentValue) {
    // What the limits let pass must still be a number, in ASCII digits, that
    // the data type holds: never a text written as 0. The value as it was
    // read ("NaN", the read-failure mark) is no edit and is left alone.
    Field field = FieldOf(d);
    // Copies only the type and scaling, so that the limits judged above are not applied again.
    Field typeOnly(field.key(), FieldFacts{field.type(), field.facts().scaling, {}, {}, false});
    try {
      // The converted number is dropped; the call is made for the FieldRefused it throws.
      if (typeOnly.takesNumber()) static_cast<void>(typeOnly.valueOfText(nullptr, text));
    } catch (const FieldRefused& refused) {
      ui::msgBox(QStringLiteral("\"%1\" cannot be taken: %2.").arg(text, refused.reason), ui::Buttons::OK,
                 ui::Icon::Warning);
      valid = false;
    }
  }
  return valid ? TypedValue::Valid : TypedValue::Refused;
}

}  // namespace Common
