// The view's dictionary rows read again, their failure told once.
#include "formkit/dictionary_rows.h"

#include "dictionary/config_data_store.h"
#include "dictionary/db_support.h"
#include "formkit/write_failure.h"

namespace FormFuncs {

void reloadDictionaryRows(ConfigDataStore& data) {
  rt::Failure pointTypes;
  rt::Failure parameters;
  data.rsKivPointTypes = DbSupport::GetKivPointTypes(data, &pointTypes);
  data.LastPointType = -99;
  data.rsKivParameters = DbSupport::GetKivParameterDef(data, &parameters);
  // Both read the same dictionary: its failure is said once.
  const rt::Failure& failure = parameters.sentence.isEmpty() ? pointTypes : parameters;
  if (!failure.sentence.isEmpty()) tellReadFailure(&failure);
}

}  // namespace FormFuncs
