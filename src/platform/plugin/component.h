// Components created by identifier: a component lives in a shared library
// of the program's plug-in folder, found by its fixed file name, and is made
// by the library's one factory function from its identifier and the
// interface the caller asks for.
//
// Only plain file names of the plug-in folder are loaded, never a path a
// file or a person gives; a library once loaded stays loaded for the rest of
// the program (its components may be anywhere in it).
#pragma once

#include <QString>
#include <memory>

namespace plugin {

// The factory every plug-in library exports under this name:
//   extern "C" void* vantrel_create_component(const char* identifier, const char* interfaceName);
// It answers a new component of that identifier as that interface, or null
// when it makes no such component. The caller owns it and deletes it through
// the interface's virtual destructor.
inline constexpr const char* kFactorySymbol = "vantrel_create_component";
using Factory = void* (*)(const char* identifier, const char* interfaceName);

// The program's plug-in folder ("plugins" beside the program's databases
// in a build, "lib/<triplet>/vantrel/plugins" of an installed program's
// prefix, never in the per-user data folder; empty before the databases'
// folder is known).
QString pluginFolder();
// Whether the library of that plain file name lies in the plug-in folder.
bool libraryExists(const QString& fileName);
// The file the dynamic loader holds for the library of that plain file name
// of the plug-in folder, when this process has loaded it; empty otherwise.
QString loadedPath(const QString& fileName);
// A new component, or null when the file is missing or no plain name, the
// file is damaged (checked before the loader sees it: `libraryFileProblem`),
// the library does not load or has no factory, or the factory makes none.
void* createComponent(const QString& fileName, const QString& identifier, const char* interfaceName);
// Why the last `createComponent` of the plug-in of that file name found it
// but could not load it, as a sentence naming the file ("The plug-in
// Dorvex.so cannot be loaded: the file is cut short (...)"); empty when it
// loaded (whether or not it made that component), lay not in the folder or
// was never asked for.
QString loadFailure(const QString& fileName);

// The same, typed: T names its interface in `T::kInterface`.
template <class T>
std::unique_ptr<T> create(const QString& fileName, const QString& identifier) {
  return std::unique_ptr<T>(static_cast<T*>(createComponent(fileName, identifier, T::kInterface)));
}

}  // namespace plugin
