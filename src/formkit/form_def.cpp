// FormFuncs, bindings: the typed bindings, the display files' Tag grammar, and building a form's
// definition from the bindings.
#include "formkit/form_def.h"

#include "db/recordset.h"
#include "formkit/bound_form.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/parameter_values.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <cmath>

namespace FormFuncs {

namespace {

qint16 toInt16(double v) { return rt::cInt(v); }

}  // namespace

TagProperty ParseTagPropertyOrThrow(const QString& tag) {
  TagProperty t;
  if (!tag.contains(QLatin1Char('.'))) {
    t.PointType = toInt16(rt::val(tag));
    return t;
  }
  const QStringList pieces = tag.split(QLatin1Char('.'));
  for (int i = 0; i < pieces.size(); ++i) {
    const double v = rt::val(pieces[i]);
    switch (i) {
      case 0: t.PointType = toInt16(v); break;
      case 1: t.Parameter = toInt16(v); break;
      case 2: t.Mask = rt::cLng(v); break;
      case 3: t.Value = rt::cLng(v); break;
      default: break;
    }
  }
  qint32 fields = static_cast<qint32>(pieces.size());
  const int l = tag.indexOf(QLatin1Char('L'));
  if (l >= 0 && l < tag.size() - 1) {
    t.PointNumber = toInt16(std::trunc(rt::val(tag.mid(l + 1))));
    ++fields;
  }
  t.NumFields = rt::cInt(static_cast<double>(fields));
  return t;
}

TagProperty ParseTagProperty(const QString& tag) {
  try {
    return ParseTagPropertyOrThrow(tag);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("ParseTagProperty Error "), e, ui::Icon::Warning);
    return TagProperty{};
  }
}

TagControlKind ControlKindOf(const ui::Control& control) {
  switch (control.Kind()) {
    case ui::ControlKind::CheckBox: return kControlCheckBox;
    case ui::ControlKind::ComboBox: return kControlComboBox;
    case ui::ControlKind::Frame: return kControlFrame;
    case ui::ControlKind::Label: return kControlLabel;
    case ui::ControlKind::CommandButton: return kControlCommandButton;
    case ui::ControlKind::TabStrip: return kControlSSTab;
    case ui::ControlKind::TextBox: return kControlTextBox;
    case ui::ControlKind::OptionButton: return kControlOptionButton;
    default: return kControlOther;
  }
}

qint16 GetControlType(const ui::Control& control) {
  const TagControlKind kind = ControlKindOf(control);
  if (kind == kControlOther) ui::msgBox(QStringLiteral("Need to handle ControlType ") + control.TypeName());
  return kind;
}

namespace {

void hideUnbound(ui::Control& control) {
  control.setVisible(false);
  if (auto* label = dynamic_cast<ui::Label*>(&control)) label->setCaption(kTlpReadFailed);
  if (auto* box = dynamic_cast<ui::TextBox*>(&control)) box->setText(kTlpReadFailed);
}

void readLimits(db::Recordset& rs, ControlDef& d) {
  // A limit whose type is null is left as it is.
  const auto limit = [&rs](const QString& typeField, const QString& limitField, qint16& type, double& value) {
    const db::Value typeValue = rs.Fields(typeField).Value();
    if (typeValue.isNull()) return;
    type = static_cast<qint16>(typeValue.toInt());
    const db::Value limitValue = rs.Fields(limitField).Value();
    value = limitValue.isNull() ? 0 : limitValue.toDouble();
  };
  limit(QStringLiteral("LowType"), QStringLiteral("LowLimit"), d.LowType, d.LowLimit);
  limit(QStringLiteral("HighType"), QStringLiteral("HighLimit"), d.HighType, d.HighLimit);
  d.ReadOnly = rs.Fields(QStringLiteral("Access")).Value().text().trimmed().compare(QLatin1String("R/O"), Qt::CaseInsensitive) == 0;
  const db::Value method = rs.Fields(QStringLiteral("Method")).Value();
  if (!method.isNull()) {
    d.Method = static_cast<qint16>(method.toInt());
    const db::Value v1 = rs.Fields(QStringLiteral("Value1")).Value();
    const db::Value v2 = rs.Fields(QStringLiteral("Value2")).Value();
    d.Value1 = v1.isNull() ? 0.0f : static_cast<float>(v1.toDouble());
    d.Value2 = v2.isNull() ? 0.0f : static_cast<float>(v2.toDouble());
  }
}

}  // namespace

void ReadParameterLimits(db::Recordset& rs, ControlDef& d) { readLimits(rs, d); }

bool GetFormDef(BoundForm& form, FormDef& formDef) {
  ViewAccess* view = form.parentView();
  ConfigDataStore* data = view ? view->ConfigData() : nullptr;
  if (!data || !data->rsKivParameters || data->rsKivParameters->State() != db::ObjectState::Open) return false;
  try {
    ConfigSource* config = view->Config();
    if (!config) throw rt::Error(91);
    formDef.RequestOpcode = kRequestWholePoint;
    formDef.ParameterCount = 0;
    formDef.HighestParameter = 0;
    qint16 lastPointType = -1;
    std::vector<ControlDef> defs;
    defs.reserve(static_cast<size_t>(form.ControlCount()));

    for (int c = 0; c < form.ControlCount(); ++c) {
      ui::Control& control = form.Controls(c);
      const ControlBinding* binding = form.binding(control);
      if (!binding) continue;

      ControlDef d;
      d.ControlKind = binding->Kind;
      if (d.ControlKind == kControlOther)
        ui::msgBox(QStringLiteral("Need to handle ControlType ") + control.TypeName());
      if (control.Index() < 0) throw rt::Error(343, QStringLiteral("Object not an array"));
      d.ControlIndex = static_cast<qint16>(control.Index());
      if (binding->Fault) throw *binding->Fault;
      const TagProperty& t = binding->Tag;

      if (lastPointType == -1) {
        lastPointType = t.PointType;
      } else if (lastPointType != t.PointType) {
        lastPointType = t.PointType;
        formDef.RequestOpcode = kRequestParameterList;
      }

      qint16 pointNumber = t.PointNumber;
      bool found = false;
      const qint16 count = config->NumPoints(t.PointType, false);
      if (count > 0) {
        if (pointNumber < 1) pointNumber = formDef.PointNumber;
        if (pointNumber != formDef.PointNumber) formDef.RequestOpcode = kRequestParameterList;
        if (pointNumber >= 1 && pointNumber <= count) {
          QString typeName;
          qint16 length = 0;
          if (DbSupport::GetParameterDataDef(data, t.PointType, t.Parameter, typeName, length)) {
            found = true;
            d.DataTypeCode = GetDataTypeCode(typeName, length);
            d.DataLength = length;
            readLimits(*data->rsKivParameters, d);
            if (binding->WritableAtPoint) d.ReadOnly = false;
          }
        }
      }

      if (!((count > 0 && found) || t.Parameter >= 256)) {
        hideUnbound(control);
        continue;
      }

      for (auto it = defs.rbegin(); it != defs.rend(); ++it) {
        if (it->PointType == t.PointType && it->Parameter == t.Parameter && it->PointNumber == pointNumber) {
          d.IsDuplicate = true;
          break;
        }
      }
      if (t.Parameter < 256 && !d.IsDuplicate) {
        ++formDef.ParameterCount;
        if (t.Parameter > formDef.HighestParameter) formDef.HighestParameter = t.Parameter;
      }
      d.ControlPosition = static_cast<qint16>(c);
      d.PointType = t.PointType;
      d.PointNumber = pointNumber;
      d.Parameter = t.Parameter;
      d.Mask = t.Mask;
      d.Value = t.Value;
      defs.push_back(d);
    }
    if (defs.empty()) defs.emplace_back();
    formDef.Controls = std::move(defs);
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("GetFormDef: Error "), e, ui::Icon::Warning);
    return false;
  }
}

}  // namespace FormFuncs

namespace {

// A binding of these numbers; a number its field cannot hold is the binding's fault.
ControlBinding bindingOf(qint16 fields, int pointType, int parameter, qint32 mask, qint32 value, int point) {
  ControlBinding b;
  b.FixedPoint = point > 0;
  b.Tag.NumFields = static_cast<qint16>(fields + (b.FixedPoint ? 1 : 0));
  try {
    b.Tag.PointType = rt::cInt(static_cast<double>(pointType));
    b.Tag.Parameter = rt::cInt(static_cast<double>(parameter));
    b.Tag.PointNumber = b.FixedPoint ? rt::cInt(static_cast<double>(point)) : qint16(0);
  } catch (const rt::Error& e) {
    b.Fault = e;
  }
  b.Tag.Mask = mask;
  b.Tag.Value = value;
  return b;
}

}  // namespace

ControlBinding ControlBinding::parameter(int pointType, int parameter, int point) {
  return bindingOf(2, pointType, parameter, 0, 0, point);
}

ControlBinding ControlBinding::bits(int pointType, int parameter, int mask, int bits, int point) {
  return bindingOf(4, pointType, parameter, mask, bits, point);
}

ControlBinding ControlBinding::pointList(int pointType) { return parameter(pointType, kParamPointSelector); }

ControlBinding ControlBinding::pointNumber(int pointType) { return parameter(pointType, kParamLocation); }

ControlBinding ControlBinding::activeAlarms(int pointType, int parameter) {
  return bindingOf(3, pointType, kParamBitNames, parameter, 0, 0);
}

ControlBinding ControlBinding::at(int point) const {
  if (!binds() || Fault) return *this;
  ControlBinding b = bindingOf(static_cast<qint16>(Tag.NumFields - (FixedPoint ? 1 : 0)), Tag.PointType, Tag.Parameter,
                               Tag.Mask, Tag.Value, point);
  b.Kind = Kind;
  return b;
}
