// The data object a configuration source keeps as its own class: the view
// hands every source the common store, and a source of a file takes only the
// data object of its own file's kind.
#pragma once

#include <memory>

#include "dictionary/config_data_store.h"
#include "runtime/error.h"

// The store as the source's class; none when the store is none (a release),
// rt::Error 13 for a data object of another class.
template <class Data>
std::shared_ptr<Data> ownDataObject(std::shared_ptr<ConfigDataStore> data) {
  if (!data) return nullptr;
  std::shared_ptr<Data> typed = std::dynamic_pointer_cast<Data>(std::move(data));
  if (!typed) throw rt::Error(rt::kTypeMismatch);
  return typed;
}
