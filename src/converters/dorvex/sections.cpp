#include "converters/dorvex/sections.h"

#include "converters/dorvex/ctl_dorvex.h"
#include "converters/dorvex/sections_device.h"

namespace dorvex {

bool writeSections(ctlDorvex& component) {
  // The device-wide sections first; the meter run blocks follow them in
  // the file (their writers come after the event section), and the header,
  // which carries what the others leave, is written last.
  WritePointConfigSection(component);
  WriteAlarmSection(component);
  WriteEventSection(component);
  WriteHeaderSection(component);
  return true;
}

}  // namespace dorvex
