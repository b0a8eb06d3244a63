// A feature interface where the caller has no answer of its own for a view
// without it: such a request fails with run-time error 438 (the object does
// not support the member), which the caller's error handling reports as it
// reports any other run-time failure.
#pragma once

#include "runtime/error.h"

template <class T>
T& supported(T* feature) {
  if (!feature) throw rt::Error(rt::kObjectDoesNotSupport);
  return *feature;
}
