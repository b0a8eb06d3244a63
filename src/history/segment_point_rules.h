// The rules of the flagship series' history point form that depend on no
// window: a segment tab's caption, the archive-type table of a device type
// and version, and the rows a lazy read covers.
#pragma once

#include "dictionary/parameter_value.h"

#include <QString>

namespace segpoint {

// The tab caption of a segment description: the right-trimmed text when it
// has at most 7 characters, otherwise its first 4, "..." and its last 2.
QString tabCaption(const QString& description);

// The archive-type query of a device type and its protocol version text
// (compared as text): the 960 from "3.60" and the 960L from "1.30" use
// tArchiveType_960L, older ones tArchiveType, every other type the PV4400 table.
QString archiveTypeQuery(int kivType, const QString& protocolVersion);

// The rows (1-based, inclusive) a read of a segment covers: from 3 above the
// top visible row (at least 1) to 3 below the visible window, at most the
// segment's last point; forced, to the last point. Empty (first > last) for
// a segment without points.
struct RowRange {
  int first = 1;
  int last = 0;
};
RowRange readWindow(int topRow, int visibleRows, int pointCount, bool force);

// A segment's point count from the text of its parameter 1: the number it
// starts with, 0 when it does not start with one.
int pointCountOf(const QString& text);
// The same count of the parameter's value as read: a whole number as it is
// held (0 below 1), any other value by the text a file keeps of it.
int pointCountOf(const ParameterValue& value);

}  // namespace segpoint
