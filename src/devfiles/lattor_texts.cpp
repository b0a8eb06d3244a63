// The Lattor forms' decoded status texts.
#include "devfiles/lattor_texts.h"

#include <cmath>
#include <limits>

#include "runtime/convert.h"
#include "runtime/error.h"

namespace lattor {

// Turns a box's text into a 32-bit code and picks status wording from one or two bits of such a
// code, ignoring the bits around them.
int codeOfText(const QString& text) {
  const double d = rt::val(text);
  // Tested before rounding, so 2147483647.4 already counts as 0.
  if (!std::isfinite(d) || d > std::numeric_limits<qint32>::max() || d < std::numeric_limits<qint32>::min()) return 0;
  try {
    return rt::cLng(d);
  } catch (const rt::Error&) {
    return 0;
  }
}

// Code 6 masks to 2, "At Maximum Limit"; code 7 masks to 3 and gives a null string.
QString limitStateText(int code) {
  switch (code & 3) {
    case 0: return QStringLiteral("Within Limits");
    case 1: return QStringLiteral("At Minimum Limit");
    case 2: return QStringLiteral("At Maximum Limit");
    default: return QString();
  }
}

QString controlModeText(int code) {
  switch (code & 3) {
    case 0: return QStringLiteral("Manual");
    case 1: return QStringLiteral("Inner");
    case 2: return QStringLiteral("Outer");
    default: return QStringLiteral("Adaptive");
  }
}

QString pidCalcStatusText(int code) { return (code & 128) ? QStringLiteral("Disabled") : QStringLiteral("Enabled"); }

}  // namespace lattor
