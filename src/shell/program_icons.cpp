// The program's pictures, read from its resources.
#include "shell/program_icons.h"

#include <QFile>

namespace programicons {

QString path(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

QIcon icon(const QString& name) {
  const QString file = path(name);
  return QFile::exists(file) ? QIcon(file) : QIcon();
}

QIcon windowIcon() { return icon(QStringLiteral("vantrel")); }

}  // namespace programicons
