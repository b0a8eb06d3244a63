// FormFuncs, shared form operations.
#include "dictionary/form_ops.h"

#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/number_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

namespace FormFuncs {
namespace {

// The value as a 32-bit whole number, rounded half to even.
qint32 variantLong(const QVariant& value) {
  if (!value.isValid() || value.isNull()) throw rt::Error(rt::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
  switch (value.typeId()) {
    case QMetaType::QString: return rt::cLng(value.toString());
    case QMetaType::Bool: return value.toBool() ? -1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: return rt::cLng(value.toDouble());
    default: break;
  }
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (!ok) throw rt::Error(rt::kTypeMismatch);
  return rt::cLng(d);
}

// The value as text the way the program's code turns a variant into text:
// numbers in the locale's general number text, True/False for Booleans.
QString variantText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) throw rt::Error(rt::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return rt::doubleText(value.toDouble());
    case QMetaType::Float: return rt::singleText(value.toFloat());
    default: return value.toString();
  }
}

ConfigSource& activeConfig() {
  ConfigSource* config = activeView()->Config();
  if (!config) throw rt::Error(91, QStringLiteral("The active view has no Config object"));
  return *config;
}

}  // namespace

qint16 FindComboIndex(qint32 mode, const QComboBox& combo, const QVariant& value) {
  const int count = combo.count();
  if (count == 0) return -1;
  if (mode == 1) {
    const QString text = variantText(value);
    for (int n = 0; n < count; ++n) {
      if (combo.itemText(n) == text) return static_cast<qint16>(n);
    }
    return -1;
  }
  const qint32 wanted = variantLong(value);
  for (int n = 0; n < count; ++n) {
    const QVariant data = combo.itemData(n, Qt::UserRole);
    const qint64 itemData = data.isValid() ? data.toLongLong() : 0;
    if (itemData == wanted) return static_cast<qint16>(n);
  }
  return -1;
}

void SelectAllText(QLineEdit& textBox) { textBox.setSelection(0, static_cast<int>(textBox.text().size())); }

QString GetDecimalSeparator() { return QLocale().toString(0.5).mid(1, 1); }

float TLtoSingle(const QVariant& pointType, const QVariant& logicalPoint) {
  return rt::cSng(variantText(pointType) + GetDecimalSeparator() + variantText(logicalPoint));
}

bool HasActiveView() {
  if (viewCount() < 1) return false;
  const ViewAccess* view = activeView();
  return view && view->KivType() > 0;
}

qint16 GetNumPoints(qint16 pointType, bool convertKivToKivPlusPointType) {
  if (!HasActiveView()) return 0;
  return activeConfig().NumPoints(pointType, convertKivToKivPlusPointType);
}

qint16 GetIoPointNumber(qint16 pointType, qint16 logicalPoint) {
  if (!HasActiveView()) return -1;
  return activeConfig().IoPointNumber(pointType, logicalPoint);
}

}  // namespace FormFuncs
