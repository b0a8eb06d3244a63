// FormFuncs, reading and saving form data through the parent view's Config object.
#include "formkit/form_data.h"
#include "formkit/field_caption.h"
#include "formkit/read_failure.h"
#include "formkit/write_failure.h"
#include "link/line_state.h"
#include "formkit/control_arrays.h"

#include "formkit/bound_form.h"
#include "formkit/form_utils.h"
#include "formkit/common_handlers.h"
#include "dictionary/shown_value.h"
#include "dictionary/field.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/form_funcs_values.h"
#include "dictionary/form_ops.h"
#include "dictionary/options.h"
#include "dictionary/parameter_values.h"
#include "dictionary/tlp_text.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "ui/interaction.h"
#include "device/kiv_utility_requests.h"
#include "link/cls_comm.h"
#include "dictionary/view_access.h"
#include "dictionary/feature_support.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace FormFuncs {

namespace {

constexpr int kValueMasks[] = {3, 7, 15, 31, 63, 127, 255, 65535};

// Reports the failure being handled as a warning under `place` and gives
// false: the device's or the dictionary's errors, and a view's Config that is
// not of the kind a form needs. Any other exception goes on to the caller.
bool reportFailure(const QString& place) {
  try {
    throw;
  } catch (const rt::Error& e) {
    ui::reportError(place, e, ui::Icon::Warning);
  } catch (const std::bad_cast&) {
    ui::reportError(place, rt::Error(rt::kTypeMismatch), ui::Icon::Warning);
  }
  return false;
}

// The number a value text holds: the locale's number, else its leading number.
double numberIn(const QString& text) {
  bool ok = false;
  const double v = QLocale().toDouble(text.trimmed(), &ok);
  if (ok) return v;
  try {
    return rt::val(text);
  } catch (const rt::Error&) {
    return 0;
  }
}

qint32 wholeNumberIn(const QString& text) { return rt::cLng(numberIn(text)); }

// A value text that holds a whole number, as that whole number; any other
// text (a fraction, no number at all) as it is.
QString wholeNumberText(const QString& text) {
  bool ok = false;
  const double v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) >= 1e15 || v != std::trunc(v)) return text;
  return QString::number(static_cast<qint64>(v));
}

QString selectionHint(const ControlDef& d) {
  if (d.ControlKind == kControlComboBox || (d.Mask == 0 && d.Value == 0)) return {};
  const bool valueMask = std::find(std::begin(kValueMasks), std::end(kValueMasks), d.Mask) != std::end(kValueMasks);
  if (d.DataTypeCode != kDataTypeBIN && valueMask)
    return QStringLiteral("   Selected when value=") + QString::number(d.Value);
  QStringList bits;
  for (int n = 31; n >= 0; --n) {
    if (!IsBitSet(static_cast<qint16>(n), static_cast<double>(d.Mask))) continue;
    const bool on = IsBitSet(static_cast<qint16>(n), static_cast<double>(d.Value));
    bits << QStringLiteral("Bit%1=%2").arg(n).arg(on ? 1 : 0);
  }
  return QStringLiteral("   Selected when ") + bits.join(QStringLiteral(", "));
}

void setToolTip(ViewAccess& view, ui::Control& control, const ControlDef& d) {
  try {
    const qint16 io = view.Config()->IoPointNumber(d.PointType, d.PointNumber);
    const QString tlp = QStringLiteral("TLP %1,%2,%3").arg(d.PointType).arg(io).arg(d.Parameter);
    control.setToolTipText(gShowTlpToolTip() ? tlp + selectionHint(d) : QString());
  } catch (const rt::Error&) {
    // A control without a tool tip is passed over.
  }
}

// The bits of a value as the device keeps them: a 32-bit word, also for an
// unsigned value at or above 2^31 (a word with its top bit set).
quint32 wordOf(double value) {
  return static_cast<quint32>(static_cast<quint64>(static_cast<qint64>(rt::roundHalfEven(value))) & 0xFFFFFFFFu);
}

// A combo box whose entries stand for numbers of its parameter (not texts,
// not the point list).
bool listsNumbers(const ControlDef& d) {
  return d.ControlKind == kControlComboBox && d.Value != 1 && d.Parameter != kParamPointSelector;
}

// The field of a bound control. The entries of a list box of numbers are the
// values of its enumerated parameter: the list shows the value's entry, and
// the save takes only a value among them.
Field fieldOf(BoundForm& form, const ControlDef& d) {
  Field field = Common::FieldOf(d);
  if (!listsNumbers(d)) return field;
  auto* combo = dynamic_cast<ui::ComboBox*>(&form.Controls(d.ControlPosition));
  if (!combo) return field;
  FieldFacts facts = field.facts();
  facts.values.clear();
  for (int n = 0; n < combo->ListCount(); ++n) facts.values.push_back(combo->ItemData(n));
  return Field(field.key(), std::move(facts), field.value());
}

// The entry of a list of numbers that stands for `number`; -1 for none.
int entryOf(const Field& field, double number) {
  const std::vector<qint64>& values = field.facts().values;
  const qint64 wanted = rt::cLng(number);
  const auto it = std::find(values.begin(), values.end(), wanted);
  return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

// The values of the last read and what a control shows of each.
struct ReadData {
  // The form's view: it names the TLPs its values show.
  ViewAccess& view;
  const std::optional<FormPointData>& data;
  bool keepTlpNumbers = false;

  // The value keyed `key` as read; null when it was not read.
  const ParameterValue* value(qint16 request, const ParameterKey& key) const {
    if (!data) return nullptr;
    auto it = data->find(pointDataKey(request, key.PointType, key.Parameter, key.PointNumber));
    return it == data->end() ? nullptr : &it.value();
  }

  // The text of `value`, of `key`, made here from the typed value: a file's
  // row text as it holds it; a TLP by number where the form keeps numbers,
  // by the form's view's names where the option asks; any other as its
  // type's text form lays it out.
  QString textOf(const ParameterKey& key, const ParameterValue& value) const {
    QString out;
    if (value.type().code == kDataTypeUnlisted && value.as<QString>()) out = *value.as<QString>();
    else if (keepTlpNumbers && value.type().isTlp() && value.as<TLPRecord>()) out = value.toText(nullptr, true);
    else out = displayText(value.type().isTlp() && gDisplayTLP() == 1 ? &view : nullptr, {key, value});
    return out.trimmed();
  }

  bool text(qint16 request, const ParameterKey& key, QString& out) const {
    const ParameterValue* read = value(request, key);
    if (!read) return false;
    out = textOf(key, *read);
    return true;
  }
};

void putIntoControl(BoundForm& form, const ControlDef& d, const FormValue& value) {
  ui::Control& control = form.Controls(d.ControlPosition);
  const QString& text = value.text;
  const bool failed = value.failed;
  switch (d.ControlKind) {
    case kControlCheckBox: {
      auto& box = dynamic_cast<ui::CheckBox&>(control);
      if (failed) {
        box.setValue(0);
      } else if (d.Mask == 0 && d.Value == 0) {
        box.setValue(value.number != 0 ? 1 : 0);
      } else {
        const qint32 v = rt::cLng(std::min(value.number, 255.0));
        box.setValue((v & d.Mask) == d.Value ? 1 : 0);
      }
      break;
    }
    case kControlComboBox: {
      auto& combo = dynamic_cast<ui::ComboBox&>(control);
      if (failed) {
        combo.setListIndex(-1);
      } else if (listsNumbers(d)) {
        combo.setListIndex(entryOf(fieldOf(form, d), value.number));
      } else if (d.Parameter != kParamPointSelector) {
        combo.setListIndex(FindComboIndex(d.Value, *combo.comboBox(), QVariant(value.number)));
      }
      break;
    }
    case kControlLabel: dynamic_cast<ui::Label&>(control).setCaption(text); break;
    case kControlCommandButton:
    case kControlOther: break;
    case kControlTextBox: {
      auto& box = dynamic_cast<ui::TextBox&>(control);
      if (d.Parameter == kParamBitNames) box.setBackColor(text.isEmpty() ? ui::kColorButtonFace : ui::kColorRed);
      box.setText(text);
      break;
    }
    case kControlOptionButton: {
      auto& button = dynamic_cast<ui::OptionButton&>(control);
      if (failed) {
        button.setValue(false);
      } else {
        // A value of 2^31 or more is a word with its top bit set, as any other.
        button.setValue((wordOf(value.number) & static_cast<quint32>(d.Mask)) == static_cast<quint32>(d.Value));
      }
      break;
    }
    default: ui::msgBox(QStringLiteral("Need to handle Control Type ") + QString::number(d.ControlKind)); break;
  }
}

// The parameters the working controls show, each once, of the point types the device has.
ParameterList parametersToRead(ConfigSource& config, const FormDef& formDef, const std::vector<qint16>& working,
                               bool refresh) {
  ParameterList list;
  for (size_t w = 0; w < working.size(); ++w) {
    const ControlDef& d = formDef.Controls[static_cast<size_t>(working[w])];
    if (d.PointType < 0 || d.Parameter >= 256) continue;
    bool duplicate = d.IsDuplicate;
    if (refresh) {
      duplicate = false;
      for (size_t e = 0; e < w && !duplicate; ++e) {
        const ControlDef& o = formDef.Controls[static_cast<size_t>(working[e])];
        duplicate = o.PointType == d.PointType && o.Parameter == d.Parameter && o.PointNumber == d.PointNumber;
      }
    }
    if (duplicate) continue;
    if (config.NumPoints(d.PointType, true) <= 0) continue;
    list.push_back({{d.PointType, d.PointNumber, d.Parameter}, {}});
  }
  return list;
}

// The values the working controls show: the whole point in one request, or
// the parameters one by one. False when the device refused the parameters.
// `failure` gets why, when the source said so.
bool readPointData(ConfigSource& config, const FormDef& formDef, const std::vector<qint16>& working, qint16 request,
                   bool refresh, bool keepTlpNumbers, bool marksFailure, std::optional<FormPointData>& data,
                   std::optional<rt::Failure>& failure) {
  if (request == kRequestWholePoint) {
    // A point read as a save reads it gives its TLPs as numbers.
    auto values = config.ReadPoint(formDef.PointType, formDef.PointNumber, keepTlpNumbers);
    if (values.failure()) failure = *values.failure();
    if (values) {
      // A value that would not decode is told; the point shows all the same.
      if (failure) FormFuncs::tellReadFailure(&*failure);
      data.emplace();
      for (ParameterEntry& entry : *values) {
        const QString key = pointDataKey(kRequestWholePoint, entry.key.PointType, entry.key.Parameter, 0);
        if (!data->contains(key)) data->insert(key, std::move(entry.value));
      }
      return true;
    }
    // A point that could not be read shows nothing in place of its values,
    // unless its window marks the boxes and says so itself (why it failed
    // is said here then).
    if (marksFailure && failure) FormFuncs::tellReadFailure(&*failure);
    return marksFailure;
  }
  ParameterList list = parametersToRead(config, formDef, working, refresh);
  if (list.empty()) return true;
  const rt::Outcome read = config.ReadValues(list);
  if (read.failure()) failure = *read.failure();
  if (!read.ok()) return false;
  data.emplace();
  for (ParameterEntry& r : list) {
    const QString key = pointDataKey(kRequestParameterList, r.key.PointType, r.key.Parameter, r.key.PointNumber);
    if (!data->contains(key)) data->insert(key, std::move(r.value));
  }
  return true;
}

// What a control shows of its field, in one step from the field's typed
// value: a number is scaled and laid out with its type's decimals once, by
// the dictionary's one place for it (shownNumber); a text, a TLP or a date
// shows its own text (a number kept as a file's row text is laid out the
// same way). A value not read shows the read-failure text.
FormValue shownOf(const ReadData& read, const ControlDef& d, const Field& field, bool wholeNumbers) {
  const ParameterValue& value = field.value();
  FormValue shown;
  if (value.isReadFailed()) {
    shown.text = kTlpReadFailed;
    shown.failed = true;
    return shown;
  }
  if (const std::optional<ShownNumber> number = shownNumber(field)) {
    shown.text = number->text;
    shown.number = number->number;
  } else {
    const QString text = read.textOf(field.key(), value);
    shown.text = shownNumberText(text, field.facts().scaling, field.type().code);
    shown.number = numberIn(scaledNumberText(text, field.facts().scaling));
  }
  if (d.ControlKind == kControlTextBox && wholeNumbers) shown.text = wholeNumberText(shown.text);
  return shown;
}

// The text a control shows in place of its value: the names of the bits set
// for a bit-names control, the physical place of an I/O point; the value
// itself for every other control.
QString specialText(ViewAccess& view, const ReadData& read, qint16 request, const ControlDef& d, QString text) {
  if (d.Parameter == kParamBitNames) {
    QString valueText;
    bool ok = read.text(request, {d.PointType, d.PointNumber, static_cast<qint16>(d.Mask)}, valueText);
    qint32 value = 0;
    if (ok) {
      try {
        value = wholeNumberIn(valueText);
      } catch (const rt::Error&) {
        ok = false;
      }
    }
    text = ok ? DbSupport::GetBitParameterNames(d.PointType, d.Mask, value) : kTlpReadFailed;
  } else if (d.Parameter == kParamLocation) {
    if (IsIoPointType(d.PointType, view.KivType())) text = GetPhysicalLocation(d.PointType, d.PointNumber, &view);
  }
  return text;
}

// Says once which point could not be read and why: the form opens on no
// point it could not read, and one open keeps the values it showed before.
// A lost line has been said by the link itself.
void sayReadFailed(BoundForm& form, ViewAccess& view, const FormDef& formDef, const std::optional<rt::Failure>& failure) {
  const bool opening = form.property(kReadOpening).toBool();
  if (form.property(kReadFailureSaid).toBool()) return;
  form.setProperty(kReadFailureSaid, true);
  const bool online = view.ViewType() == kViewOnline;
  if (online && linkstate::lineLost()) return;
  QString what;
  try {
    what = DbSupport::PointTypeParameterName(view, formDef.PointType, -1).PointTypeDescription.trimmed();
  } catch (const rt::Error&) {
  }
  QString text = QStringLiteral("Point Type %1").arg(formDef.PointType);
  if (!what.isEmpty()) text += QStringLiteral(" (") + what + QStringLiteral(")");
  text += QStringLiteral(", Logical %1 could not be read").arg(formDef.PointNumber);
  text += online ? QStringLiteral(" from the device.") : QStringLiteral(" from the file.");
  // Why: the source's own words (a reply that did not answer, a file that
  // could not be read), else what the link last said.
  QString why = FormFuncs::readFailureText(failure ? &*failure : nullptr);
  if (why.isEmpty() && online) why = linkstate::lastFailure();
  why = why.trimmed();
  // A reason is a sentence: it ends with its stop before the next one.
  if (!why.isEmpty() && !why.endsWith(QLatin1Char('.')) && !why.endsWith(QLatin1Char('?')) &&
      !why.endsWith(QLatin1Char('!')))
    why += QLatin1Char('.');
  if (!why.isEmpty()) text += QStringLiteral("\n\n") + why;
  text += opening ? QStringLiteral("\n\nThe form is not opened.")
                  : QStringLiteral("\n\nThe form keeps the values it showed before.");
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
  // A form asked for without a person (a command line's directive) that
  // does not open leaves its job undone: the run fails with this reason.
  if (opening)
    if (ui::UnattendedInteraction* unattended = ui::unattendedInteraction()) unattended->refuse(text);
}

}  // namespace

FormValue FormValueOf(const ControlDef& d, const QString& value, bool wholeNumbers) {
  FormValue shown;
  shown.text = value;
  if (value == kTlpReadFailed) {
    shown.failed = true;
    return shown;
  }
  // The selection controls compare the value itself, not the text a box lays out.
  shown.number = numberIn(value);
  shown.text = decimalsShown(value, d.DataTypeCode);
  if (d.ControlKind == kControlTextBox && wholeNumbers) shown.text = wholeNumberText(shown.text);
  return shown;
}

QString pointDataText(const ParameterValue& value) {
  if (const auto* text = value.as<QString>(); text && value.type().code == kDataTypeUnlisted) return *text;
  try {
    // A device text keeps the blanks that pad it to its length out.
    return rt::trimBlanks(value.fileRowText());
  } catch (const rt::Error&) {
    return QString();
  }
}

QString pointDataKey(qint16 request, qint16 pointType, qint16 parameter, qint16 pointNumber) {
  QString key = QStringLiteral("%1.%2").arg(pointType).arg(parameter);
  if (request == kRequestParameterList) key += QStringLiteral("L%1").arg(pointNumber);
  return key;
}

bool GetFormData(BoundForm& form, FormDef& formDef) {
  try {
    ViewAccess* view = form.parentView();
    if (!view || !view->Config()) throw rt::Error(91);
    ConfigSource& config = *view->Config();

    std::vector<qint16> working;
    qint16 request = formDef.RequestOpcode;
    const bool refresh = !formDef.RefreshList.empty();
    if (refresh) {
      working = formDef.RefreshList;
      request = kRequestParameterList;
    } else {
      for (size_t i = 0; i < formDef.Controls.size(); ++i) working.push_back(static_cast<qint16>(i));
    }
    for (qint16 i : working)
      if (i < 0 || i >= static_cast<qint16>(formDef.Controls.size())) throw rt::Error(rt::kSubscriptOutOfRange);

    // Tool tips; controls without their own point follow the form's point.
    for (qint16 i : working) {
      ControlDef& d = formDef.Controls[static_cast<size_t>(i)];
      ui::Control& control = form.Controls(d.ControlPosition);
      const ControlBinding* binding = form.binding(control);
      if (!binding || !binding->FixedPoint) d.PointNumber = formDef.PointNumber;
      if (d.Parameter > 255) continue;
      setToolTip(*view, control, d);
    }

    std::optional<FormPointData> data;
    std::optional<rt::Failure> failure;
    if (!readPointData(config, formDef, working, request, refresh, form.steps().keepTlpNumbers,
                       form.property(kShowsFailedRead).toBool(), data, failure)) {
      sayReadFailed(form, *view, formDef, failure);
      return false;
    }
    form.setProperty(kReadFailureSaid, false);

    // Fill the controls.
    const ReadData read{*view, data, form.steps().keepTlpNumbers};
    for (qint16 i : working) {
      ControlDef& d = formDef.Controls[static_cast<size_t>(i)];
      if (form.steps().pauseAsked && form.steps().pauseAsked()) return false;
      const bool wholeNumbers = form.showsWholeNumbers(d.ControlIndex);
      FormValue shown;
      if (d.Parameter <= 255) {
        Field field = fieldOf(form, d);
        if (const ParameterValue* value = read.value(request, field.key())) field.setValue(*value);
        else field.setValue(ParameterValue::readFailed());
        shown = shownOf(read, d, field, wholeNumbers);
      } else {
        shown = FormValueOf(d, specialText(*view, read, request, d, QString()), wholeNumbers);
      }
      putIntoControl(form, d, shown);
      d.CurrentValue = shown.text;
      d.CurrentNumber = shown.number;
    }
    formDef.PointData = std::move(data);
    return true;
  } catch (...) {
    return reportFailure(QStringLiteral("GetFormData: Error "));
  }
}

namespace {

bool showsReadFailure(ui::Control& control, const ControlDef& d) {
  switch (d.ControlKind) {
    case kControlCheckBox: return dynamic_cast<ui::CheckBox&>(control).Value() == 0;
    case kControlOptionButton: return !dynamic_cast<ui::OptionButton&>(control).Value();
    case kControlComboBox: return dynamic_cast<ui::ComboBox&>(control).ListIndex() < 0;
    case kControlTextBox: return dynamic_cast<ui::TextBox&>(control).Text() == kTlpReadFailed;
    default: return true;
  }
}

KivClockRecord clockFromLabels(BoundForm& form) {
  auto caption = [&](int i) { return static_cast<qint16>(rt::cInt(numberIn(form.control<ui::Label>(controlarray::kLabel, i).Caption()))); };
  KivClockRecord r;
  r.Seconds = caption(5);
  r.Minutes = caption(4);
  r.Hours = caption(3);
  r.Day = caption(1);
  r.Month = caption(0);
  r.Year = caption(2);
  return r;
}

// The clock goes out before any parameter. A clock the device did not take
// fails the save: the form keeps its edits, and the person reads why instead
// of a time that never changed.
bool saveClockFirst(BoundForm& form, ViewAccess& view, const FormDef& formDef) {
  const auto& clockEdited = form.steps().clockEdited;
  if (!(clockEdited && view.ViewType() == kViewOnline && (formDef.PointType == 12 || formDef.PointType == 136) &&
        clockEdited()))
    return true;
  qint16 deviceError = 0;
  const qint16 result = SetKivClock(view, clockFromLabels(form), &deviceError);
  if (result == 0) return true;
  ui::msgBox(QStringLiteral("The device clock was not set: ") +
                 (result == 255 ? QStringLiteral("the device answered error ") + QString::number(deviceError) +
                                      QStringLiteral(".")
                                : QStringLiteral("the device did not answer.")),
             ui::Buttons::OK, ui::Icon::Warning);
  return false;
}

// A parameter's value as the save builds it: the text it is written as, and
// the number the bits of a later control of the same parameter merge into.
struct SavedValue {
  QString text;
  double number = 0;
  // The value is a text to read (a box's, a list entry's), not a number.
  bool fromText = false;
};

SavedValue wholeValue(qint64 value) { return {QString::number(value), static_cast<double>(value), false}; }


// `word` written back as `base` was read: a negative value stays signed, any
// other as the unsigned word, so a merge never makes a value its type cannot hold.
SavedValue wordValue(quint32 word, double base) {
  return wholeValue(base < 0 ? static_cast<qint64>(static_cast<qint32>(word)) : static_cast<qint64>(word));
}

// The value a control now holds for its parameter, merged into `base` (the
// value as read, or as already changed by a control of the same parameter)
// where the control stands for some bits only; none when it has no change.
// A selection control's value is made of the numbers it was loaded with and
// stands for, never of the text it shows.
std::optional<SavedValue> controlValue(BoundForm& form, const ControlDef& d, const SavedValue& base) {
  const double cur = d.CurrentNumber;
  const auto changedText = [&](const QString& text) -> std::optional<SavedValue> {
    if (text == d.CurrentValue) return std::nullopt;
    return SavedValue{text, numberIn(text), true};
  };
  const auto changedNumber = [&](const SavedValue& value) -> std::optional<SavedValue> {
    if (value.number == cur) return std::nullopt;
    return value;
  };
  switch (d.ControlKind) {
    case kControlOther:
    case kControlLabel:
    case kControlCommandButton: break;
    case kControlCheckBox: {
      const int s = dynamic_cast<ui::CheckBox&>(form.Controls(d.ControlPosition)).Value();
      if (d.Mask == 0 && d.Value == 0) {
        // A box of the whole parameter shows any value but 0 checked: while it
        // still shows what was read, the value read stays as it is (a 2 is
        // never rewritten as 1).
        if ((s != 0) == (cur != 0)) return std::nullopt;
        return wholeValue(s);
      }
      const quint32 mask = static_cast<quint32>(d.Mask);
      const quint32 value = static_cast<quint32>(d.Value);
      const quint32 bits = wordOf(cur) & mask;
      if (s == 1 && bits != value) return changedNumber(wordValue(value | wordOf(base.number), base.number));
      if (s != 1 && bits == value) return changedNumber(wordValue(wordOf(base.number) & ~mask, base.number));
      break;
    }
    case kControlComboBox: {
      auto& combo = dynamic_cast<ui::ComboBox&>(form.Controls(d.ControlPosition));
      if (d.Parameter == kParamPointSelector || combo.ListIndex() < 0) break;
      // A combo box of texts writes the entry chosen; any other its entry's number.
      if (d.Value == 1) return changedText(combo.List(combo.ListIndex()));
      return changedNumber(wholeValue(combo.ItemData(combo.ListIndex())));
    }
    case kControlTextBox: {
      // A form that sets the clock by its own request never writes the clock's boxes as parameters.
      if (form.steps().clockEdited && (d.PointType == 136 || d.PointType == 12) &&
          (d.ControlIndex == 8 || d.ControlIndex == 9))
        break;
      return changedText(dynamic_cast<ui::TextBox&>(form.Controls(d.ControlPosition)).Text());
    }
    case kControlOptionButton: {
      if (!dynamic_cast<ui::OptionButton&>(form.Controls(d.ControlPosition)).Value()) break;
      const quint32 mask = static_cast<quint32>(d.Mask);
      const quint32 value = static_cast<quint32>(d.Value);
      if ((wordOf(cur) & mask) != value)
        return changedNumber(wordValue(value | (wordOf(base.number) & ~mask), base.number));
      break;
    }
    default:
      ui::msgBox(QStringLiteral("SaveFormData: Need to handle ControlType ") + QString::number(d.ControlKind));
      break;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// A selection control's value (a list entry's number, a check, bits merged)
// or a box's text, read into its field; refused with the field's message.
ParameterValue fieldValueOf(BoundForm& form, const ControlDef& d, const SavedValue& saved) {
  ViewAccess* view = form.parentView();
  // The range is the box's check's, which a form may replace by a rule of
  // its own (a scan period bounded only with expansion backplanes), checked
  // before the save; the save holds the value to what its type can hold.
  const Field full = fieldOf(form, d);
  const Field field(full.key(), FieldFacts{full.type(), full.facts().scaling, {}, full.facts().values, full.facts().readOnly});
  if (saved.fromText || !field.takesNumber()) return field.valueOfText(view, saved.text);
  return field.valueOfNumber(static_cast<qint64>(saved.number));
}

// The number a later control of the same parameter merges its bits into.
double mergedNumber(const ParameterValue& value) {
  if (const auto* n = value.as<qint64>()) return static_cast<double>(*n);
  if (const auto* f = value.as<float>()) return static_cast<double>(*f);
  if (const auto* d = value.as<double>()) return *d;
  return 0;
}

}  // namespace

namespace {

// Every changed control read back into its field, in the order of the
// form's controls; none, after the one message that says why, when the form
// is read-only, a value is refused by its field or a changed value could
// not be read before. Throws what the conversion throws otherwise.
std::optional<ParameterList> changedValues(BoundForm& form, FormDef& formDef, QStringList* typed = nullptr) {
  ViewAccess* view = form.parentView();
  if (!view || !view->Config()) throw rt::Error(91);
  if (form.mReadOnly) {
    ui::msgBox(QStringLiteral("This form is read-only: the changes cannot be saved."), ui::Buttons::OK,
               ui::Icon::Warning);
    return std::nullopt;
  }
  if (form.refusesTypedText()) return std::nullopt;

  // Every changed control is read back into its field before anything is
  // sent: a value its parameter's type cannot hold refuses the whole save,
  // with one message that names the parameter and the type's range.
  struct Row {
    ParameterKey key;
    SavedValue saved;  // as a later control of the same parameter merges into it
    ParameterValue value;
  };
  std::vector<Row> list;
  list.reserve(formDef.Controls.size());
  QStringList unreadable;
  try {
    for (const ControlDef& d : formDef.Controls) {
      // The device keeps a read-only parameter as it is: a box of one (a
      // measured value) is not written. A selection control stays a
      // command the device takes (an FST's run state is read-only as a
      // value and started and stopped so).
      if (d.ReadOnly && d.ControlKind == kControlTextBox) continue;
      int found = -1;
      SavedValue base{d.CurrentValue, d.CurrentNumber};
      if (d.IsDuplicate) {
        const ParameterKey key{d.PointType, d.PointNumber, d.Parameter};
        for (size_t k = 0; k < list.size(); ++k) {
          if (list[k].key == key) {
            found = static_cast<int>(k);
            base = list[k].saved;
            break;
          }
        }
      }
      const QString& cur = d.CurrentValue;
      // A control whose read failed and that still shows the failure has no change.
      if (cur == kTlpReadFailed && showsReadFailure(form.Controls(d.ControlPosition), d)) continue;
      std::optional<SavedValue> out = controlValue(form, d, base);
      if (!out) continue;
      // A value that could not be read would be merged as 0 and wipe the
      // parameter's other bits: it is not written.
      if (cur == kTlpReadFailed || (found >= 0 && base.text == kTlpReadFailed)) {
        unreadable << QStringLiteral("%1,%2,%3").arg(d.PointType).arg(d.PointNumber).arg(d.Parameter);
        continue;
      }
      ParameterValue value;
      try {
        value = fieldValueOf(form, d, *out);
      } catch (FieldRefused& refused) {
        refused.caption = fieldCaption(form, d);
        throw;
      }
      // Bits merge into the device's own number, the scaling undone.
      SavedValue merged{out->text, d.Method == 1 || d.Method == 2 ? mergedNumber(value) : out->number, false};
      if (found >= 0) list[static_cast<size_t>(found)] = Row{list[static_cast<size_t>(found)].key, merged, value};
      else list.push_back({{d.PointType, d.PointNumber, d.Parameter}, merged, value});
    }
  } catch (const FieldRefused& refused) {
    ui::msgBox(refused.message() + QStringLiteral(" Nothing of the changes was saved."), ui::Buttons::OK,
               ui::Icon::Warning);
    return std::nullopt;
  }
  if (!unreadable.isEmpty()) {
    unreadable.removeDuplicates();
    ui::msgBox(QStringLiteral("The changes were not saved: the value of TLP ") + unreadable.join(QStringLiteral("; ")) +
                   QStringLiteral(" could not be read. Update the form and make the change again."),
               ui::Buttons::OK, ui::Icon::Warning);
    return std::nullopt;
  }
  ParameterList values;
  values.reserve(list.size());
  for (Row& row : list) {
    if (typed) typed->push_back(row.saved.text);
    values.push_back({row.key, std::move(row.value)});
  }
  return values;
}

// The point's tag as the form holds it ("" when the form shows none).
QString tagOf(const FormDef& formDef, const ParameterKey& key) {
  for (const ControlDef& d : formDef.Controls)
    if (d.Parameter == 0 && d.PointType == key.PointType && d.PointNumber == key.PointNumber &&
        d.ControlKind == kControlTextBox)
      return d.CurrentValue.trimmed();
  return QString();
}

// One row a write concerns, as a person finds it: its name, its point's tag
// and its TLP with the point the device's requests carry, counted from 1 (an
// I/O point in a slot by its position, any other point by its number), and
// the value.
QString rowText(BoundForm& form, const FormDef& formDef, const ParameterKey& key, const QString& value) {
  QString name;
  qint16 devicePoint = key.PointNumber;
  if (ViewAccess* view = form.parentView()) {
    try {
      name = DbSupport::PointTypeParameterName(*view, key.PointType, key.Parameter).ParameterName.trimmed();
    } catch (const rt::Error&) {
    }
    try {
      if (ConfigSource* config = view->Config())
        devicePoint = static_cast<qint16>(config->IoPointNumber(key.PointType, key.PointNumber) + 1);
    } catch (const rt::Error&) {
    }
  }
  const QString tag = tagOf(formDef, key);
  QString where = name.isEmpty() ? QStringLiteral("Parameter %1").arg(key.Parameter) : name;
  if (!tag.isEmpty()) where += QStringLiteral(" of \"%1\"").arg(tag);
  return QStringLiteral("%1 (TLP %2,%3,%4) = \"%5\"")
      .arg(where)
      .arg(key.PointType)
      .arg(devicePoint)
      .arg(key.Parameter)
      .arg(value.trimmed());
}

// The one message of a save the device or the file did not take: which
// values, why, and what of the save was written. The edits stay.
void showWriteFailure(BoundForm& form, const FormDef& formDef, const ParameterList& values, const QStringList& typed,
                      const rt::Outcome& outcome) {
  const rt::Failure* failure = outcome.failure();
  if (!failure) {
    ui::msgBox(QStringLiteral("The changes could not be written (result %1). They are kept: press Apply to try again.")
                   .arg(outcome.code()),
               ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  if (!failure->causedOutside()) {
    ui::msgBox(failure->sentence, ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  const std::size_t first = std::min(failure->first, values.size());
  const std::size_t end = std::min(values.size(), first + std::max<std::size_t>(failure->count, 1));
  QString text;
  if (failure->kind == rt::FailureKind::DeviceRefused || failure->kind == rt::FailureKind::NoResponse) {
    QStringList rows;
    for (std::size_t i = first; i < end; ++i) rows << rowText(form, formDef, values[i].key, typed.value(static_cast<qsizetype>(i)));
    const QString verb = failure->kind == rt::FailureKind::DeviceRefused ? QStringLiteral("The device did not take ")
                                                                         : QStringLiteral("The write of ");
    text = verb + rows.join(QStringLiteral("; ")) +
           (failure->kind == rt::FailureKind::DeviceRefused ? QStringLiteral(": ") : QStringLiteral(" failed: ")) +
           failure->sentence + QStringLiteral(".");
  } else {
    text = failure->sentence;
  }
  if (failure->kind == rt::FailureKind::NoResponse) {
    // Without an answer nobody knows whether the device took the request.
    text += first == 0 ? QStringLiteral("\n\nWhether the device took these changes is not known.")
                       : QStringLiteral("\n\nThe changes before it were written; whether the device took it is not "
                                        "known, and the changes after it were not written.");
    text += QStringLiteral(" The changes are kept: press Update to read what the device holds, or Apply to write "
                           "them again.");
  } else if (failure->kind == rt::FailureKind::FileRefused) {
    // The file's own sentence says that nothing was changed and what helps
    // (a writable file, another name, free space): the values need no correction.
    if (first != 0)
      text += QStringLiteral("\n\nThe changes before it were written; it and the changes after it were not.");
    text += QStringLiteral("\n\nThe changes are kept in the form: press Apply again once the file can take them.");
  } else {
    text += first == 0 ? QStringLiteral("\n\nNothing of the changes was written.")
                       : QStringLiteral("\n\nThe changes before it were written; it and the changes after it were "
                                        "not.");
    text += QStringLiteral(" The changes are kept: correct them and press Apply again.");
  }
  ui::msgBox(text, ui::Buttons::OK, ui::Icon::Warning);
}

}  // namespace

bool SaveFormData(BoundForm& form, FormDef& formDef) {
  try {
    QStringList typed;
    std::optional<ParameterList> values = changedValues(form, formDef, &typed);
    if (!values) return false;
    ViewAccess* view = form.parentView();
    // Nothing can be sent over a lost line: said as it is, the edits kept.
    const auto& clockEdited = form.steps().clockEdited;
    const bool somethingToSend = !values->empty() || (clockEdited && clockEdited());
    if (somethingToSend && view->ViewType() == kViewOnline && linkstate::lineLost()) {
      ui::msgBox(QStringLiteral("The changes were not written: the connection to the device was lost, and nothing "
                                "was sent to it. Connect to the device again and make the changes there."),
                 ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    if (!saveClockFirst(form, *view, formDef)) return false;
    if (values->empty()) return true;
    ui::FormRef<BoundForm> self(&form);
    const rt::Outcome written = view->Config()->WriteValues(*values);
    if (written.ok()) return true;
    if (self) showWriteFailure(form, formDef, *values, typed, written);
    return false;
  } catch (...) {
    return reportFailure(QStringLiteral("SaveFormData: Error "));
  }
}

bool ChangesFitTheirFields(BoundForm& form, FormDef& formDef) {
  try {
    return changedValues(form, formDef).has_value();
  } catch (...) {
    return reportFailure(QStringLiteral("SaveFormData: Error "));
  }
}

qint16 SetKivClock(ViewAccess& view, const KivClockRecord& clock, qint16* deviceError) {
  const qint16 result = KivReadWriteSupport::SetKivClock(
      view, {clock.Seconds, clock.Minutes, clock.Hours, clock.Day, clock.Month, clock.Year}, deviceError);
  Delay(1000);
  return result;
}

int AskToSaveChanges() {
  return static_cast<int>(
      ui::msgBox(QStringLiteral("Do you want to save changes?"), ui::Buttons::YesNo, ui::Icon::Question));
}

}  // namespace FormFuncs
