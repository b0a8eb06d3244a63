// A TLP of the design that names a point its device no longer holds: how
// every list and grid of the network window tells it from a point that is
// there.
#pragma once

#include <QString>

#include "dictionary/tlp_text.h"

class ViewAccess;

namespace rtunet {

// True when the TLP (the point's own number, counted from 0) names a point
// beyond those of its point type on the view's device. False where the view
// has no device to ask, or the TLP names nothing.
bool namesMissingPoint(ViewAccess* view, const TLPRecord& tlp);

// What a cell shows of such a TLP: its text, marked.
QString missingPointText(const QString& shown);

}  // namespace rtunet
