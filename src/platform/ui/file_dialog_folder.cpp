// The start folder of file dialogs, from the per-user settings store.
#include "ui/file_dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/settings.h"

namespace ui {
namespace {

const QString kSection = QStringLiteral("InitDir");

QString canonical(const QString& path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

}  // namespace

QString documentsFolder() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!docs.isEmpty() && QFileInfo(docs).isDir()) return docs;
  return QDir::homePath();
}

QString fileDialogFolder(const QString& kind) {
  // The setting holds the file last chosen (older settings may hold a folder).
  const QString last = app::getSetting(kSection, kind);
  if (!last.isEmpty()) {
    const QFileInfo info(last);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QFileInfo(folder).isDir() && canonical(folder) != canonical(app::programFolder())) return folder;
  }
  return documentsFolder();
}

void rememberFileDialogChoice(const QString& kind, const QString& chosen) {
  if (!chosen.isEmpty()) app::saveSetting(kSection, kind, chosen);
}

}  // namespace ui
