// The factory a converter plug-in exports: a new component when it is asked
// for the converter interface under the component's own identifier, none
// for any other request.
#pragma once

#include <cstring>

#include "collect/efm_converter.h"

namespace conv {

template <typename Component>
void* createComponent(const char* identifier, const char* interfaceName) {
  if (!identifier || !interfaceName || std::strcmp(interfaceName, EfmConverter::kInterface) != 0) return nullptr;
  if (std::strcmp(identifier, Component::kIdentifier) != 0) return nullptr;
  return static_cast<EfmConverter*>(new Component());
}

}  // namespace conv
