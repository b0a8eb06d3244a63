// FormFuncs, shared form operations: matching a value to a combo box item,
// selecting a text box's text, the locale's decimal separator, the one-number
// form of a point, and point counts and device point numbers of the active view.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class QComboBox;
class QLineEdit;

namespace FormFuncs {

// Index (from 0) of the first item that matches the value, -1 when none does.
// Mode 1: the item's text equals the value as text (exactly, case counts).
// Any other mode: the item's ItemData (Qt::UserRole; 0 when it has none)
// equals the value rounded to a 32-bit whole number. A Null value throws
// rt::Error 94, a value that is no number (other modes) rt::Error 13, a
// number beyond 32 bits rt::Error 6; an empty combo box gives -1 without
// looking at the value.
qint16 FindComboIndex(qint32 mode, const QComboBox& combo, const QVariant& value);

// Selects the box's whole text.
void SelectAllText(QLineEdit& textBox);

// The decimal separator of the user's locale ("." or ",").
QString GetDecimalSeparator();

// One number per point, T.L, for lists that forms compare for sameness:
// point type 110 with logical number 3 gives 110.3 in any locale. Logical
// numbers 1 and 10 give the same number.
float TLtoSingle(const QVariant& pointType, const QVariant& logicalPoint);

// True when a view is open, one is active and its device type is known (above 0).
bool HasActiveView();

// The active view's Config.NumPoints, 0 without a usable active view.
qint16 GetNumPoints(qint16 pointType, bool convertKivToKivPlusPointType = false);

// The active view's Config.IoPointNumber, -1 without a usable active view.
qint16 GetIoPointNumber(qint16 pointType, qint16 logicalPoint);

}  // namespace FormFuncs
