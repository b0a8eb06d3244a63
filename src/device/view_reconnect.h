// The reconnect of a view's device after it restarted.
#pragma once

#include "device/cls_kiv.h"
#include "dictionary/view_access.h"
#include "runtime/error.h"

// The device of `view` reconnected (the device object renews the view in
// place); false when there is none or it did not answer, a run-time error
// included.
inline bool reconnectViewDevice(ViewAccess* view) {
  clsKiv* kiv = view ? view->as<clsKiv>() : nullptr;
  if (!kiv) return false;
  try {
    return kiv->Reconnect(*view);
  } catch (const rt::Error&) {
    return false;
  }
}
