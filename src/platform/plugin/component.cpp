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
#include "plugin/library_file.h"

namespace plugin {

namespace {

bool plainName(const QString& fileName) {
  return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
         fileName != QLatin1String(".") && fileName != QLatin1String("..");
}

// Why the last attempt to make a component of each plug-in made none.
std::map<QString, QString>& failures() {
  static std::map<QString, QString> byFile;
  return byFile;
}

void* failed(const QString& fileName, const QString& reason) {
  failures()[fileName] = QStringLiteral("The plug-in ") + fileName + QStringLiteral(" cannot be loaded: ") + reason;
  return nullptr;
}

}  // namespace

QString pluginFolder() { return app::files().pluginFolder(); }

bool libraryExists(const QString& fileName) {
  const QString folder = pluginFolder();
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
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) mapped = QFile::decodeName(map->l_name);
  ::dlclose(handle);
  return mapped;
}

QString loadFailure(const QString& fileName) {
  const auto it = failures().find(fileName);
  return it == failures().end() ? QString() : it->second;
}

void* createComponent(const QString& fileName, const QString& identifier, const char* interfaceName) {
  failures().erase(fileName);
  if (!libraryExists(fileName)) return nullptr;
  const QString path = QDir(pluginFolder()).filePath(fileName);
  // A damaged file is never handed to the loader: mapping a file cut short
  // ends the program with SIGBUS instead of failing the load.
  if (const QString problem = libraryFileProblem(path); !problem.isEmpty()) return failed(fileName, problem);
  // The library stays loaded: QLibrary never unloads it on destruction.
  QLibrary library(path);
  if (!library.load()) return failed(fileName, library.errorString());
  auto factory = reinterpret_cast<Factory>(library.resolve(kFactorySymbol));
  if (!factory) return failed(fileName, QStringLiteral("it has no component factory"));
  const QByteArray id = identifier.toUtf8();
  return factory(id.constData(), interfaceName);
}

}  // namespace plugin
