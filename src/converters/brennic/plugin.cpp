// The plug-in's one exported symbol: the factory of its components.
#include <QtGlobal>

#include "converters/core/component_factory.h"
#include "converters/brennic/rozo.h"

extern "C" Q_DECL_EXPORT void* vantrel_create_component(const char* identifier, const char* interfaceName) {
  return conv::createComponent<brennic::ROZO>(identifier, interfaceName);
}
