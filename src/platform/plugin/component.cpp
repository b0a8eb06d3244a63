// Plug-in libraries of the program's plug-in folder.
#include "plugin/component.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <dlfcn.h>
#include <link.h>
#include <map>

#include "app/program_files.h"

namespace plugin {

namespace {

// Finds a plug-in library by its plain file name, loads it and asks its factory for a component.
// Both loadedPath and createComponent pass through libraryExists first, so a name such as
// "../x.so" is turned away before the loader is called. The first only asks about a library
// already in the process, while the second loads it.
bool plainName(const QString& fileName) {
  return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
         fileName != QLatin1String(".") && fileName != QLatin1String("..");
}

}  // namespace

QString pluginFolder() { return app::files().pluginFolder(); }

bool libraryExists(const QString& fileName) {
  const QString folder = pluginFolder();
  // The empty folder is ruled out first, because QDir takes an empty path as the current
  // directory.
  return !folder.isEmpty() && plainName(fileName) && QFileInfo(QDir(folder).filePath(fileName)).isFile();
}

QString loadedPath(const QString& fileName) {
  if (!libraryExists(fileName)) return {};
  const QByteArray path = QFile::encodeName(QDir(pluginFolder()).filePath(fileName));
  // Asked without loading: a library not loaded yet stays so.
  void* handle = ::dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return {};
  QString mapped;
  struct link_map* map = nullptr;
  // The name belongs to the loader's own record, so it is copied before dlclose gives back the
  // reference that dlopen took.
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) mapped = QFile::decodeName(map->l_name);
  ::dlclose(handle);
  return mapped;
}

void* createComponent(const QString& fileName, const QString& identifier, const char* interfaceName) {
  if (!libraryExists(fileName)) return nullptr;
  // The library stays loaded: QLibrary never unloads it on destruction.
  QLibrary library(QDir(pluginFolder()).filePath(fileName));
  if (!library.load()) return nullptr;
  auto factory = reinterpret_cast<Factory>(library.resolve(kFactorySymbol));
  if (!factory) return nullptr;
  // Held in a variable so that the UTF-8 bytes outlive the factory call; a factory that keeps the
  // pointer would be left with freed memory.
  const QByteArray id = identifier.toUtf8();
  return factory(id.constData(), interfaceName);
}

}  // namespace plugin
