// A view's dictionary rows read again (its parameters and point types, with
// the user point types it holds now), for the windows that change what the
// view's device defines; a dictionary that could not be read is told once.
#pragma once

class ConfigDataStore;

namespace FormFuncs {

void reloadDictionaryRows(ConfigDataStore& data);

}  // namespace FormFuncs
