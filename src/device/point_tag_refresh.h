// The hook through which the device object shows new point tags in a view's
// configuration tree. The tree lies above the device object, so it installs
// the hook when it exists; until then tag writes refresh nothing.
#pragma once

#include "dictionary/config_source.h"

#include <memory>

class ViewAccess;

class PointTagRefresh {
 public:
  virtual ~PointTagRefresh() = default;
  // Updates the tree nodes of `view` for the entries of `tags`: point type,
  // logical point number (from 1), parameter, and the new tag, a text, as value.
  virtual void refreshPointTags(ViewAccess* view, const ParameterList& tags) = 0;
};

// Installs the service (null removes it).
void setPointTagRefresh(std::shared_ptr<PointTagRefresh> refresh);
