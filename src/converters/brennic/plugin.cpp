// The plug-in's one exported symbol: the factory of its components.
#include <QtGlobal>
#include <cstring>

#include "collect/efm_converter.h"
#include "converters/brennic/rozo.h"

extern "C" Q_DECL_EXPORT void* vantrel_create_component(const char* identifier, const char* interfaceName) {
  if (!identifier || !interfaceName || std::strcmp(interfaceName, EfmConverter::kInterface) != 0) return nullptr;
  if (std::strcmp(identifier, brennic::ROZO::kIdentifier) != 0) return nullptr;
  return static_cast<EfmConverter*>(new brennic::ROZO());
}
