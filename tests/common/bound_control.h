// What a bound form's control is bound to, as a test checks it: the typed
// binding the form holds for the control (point type, parameter, mask and
// value, its own point), compared with the one expected, never a Tag text.
#pragma once

#include "formkit/bound_form.h"

#include <gtest/gtest.h>

#include <string>

namespace testui {

inline std::string describeBinding(const ControlBinding* b) {
  if (!b || !b->binds()) return "no binding";
  if (b->Fault) return "a binding that does not fit";
  const TagProperty& t = b->Tag;
  std::string s = "point type " + std::to_string(t.PointType) + " parameter " + std::to_string(t.Parameter);
  if (t.NumFields - (b->FixedPoint ? 1 : 0) >= 3) s += " mask " + std::to_string(t.Mask);
  if (t.NumFields - (b->FixedPoint ? 1 : 0) >= 4) s += " value " + std::to_string(t.Value);
  if (b->FixedPoint) s += " at point " + std::to_string(t.PointNumber);
  return s;
}

// Success when `control` of `form` is bound to `expected` (ControlBinding::none(): unbound).
inline ::testing::AssertionResult bindsTo(const BoundForm& form, const ui::Control& control,
                                          const ControlBinding& expected) {
  const ControlBinding* bound = form.binding(control);
  const bool same = expected.binds() ? bound && bound->sameAs(expected) : bound == nullptr;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << control.Name().toStdString() << "(" << control.Index() << ") has "
                                       << describeBinding(bound) << ", expected " << describeBinding(&expected);
}

// True when `control` of `form` is bound to any parameter.
inline bool isBound(const BoundForm& form, const ui::Control& control) { return form.binding(control) != nullptr; }

}  // namespace testui
