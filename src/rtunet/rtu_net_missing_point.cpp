// A TLP of the design that names a point its device no longer holds.
#include "rtunet/rtu_net_missing_point.h"

#include "dictionary/config_source.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"

namespace rtunet {

bool namesMissingPoint(ViewAccess* view, const TLPRecord& tlp) {
  ConfigSource* config = view ? view->Config() : nullptr;
  if (!config || tlp == TLPRecord{}) return false;
  if (tlp.PointType < 0 || tlp.Logical < 0 || tlp.Parameter < 0) return true;
  try {
    const qint16 points = tlp.PointType > 0 ? config->NumPoints(tlp.PointType) : qint16(0);
    return points > 0 && tlp.Logical >= points;
  } catch (const rt::Error&) {
    return false;
  }
}

QString missingPointText(const QString& shown) { return shown + QStringLiteral(" (no such point)"); }

}  // namespace rtunet
