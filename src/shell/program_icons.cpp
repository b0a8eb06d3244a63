// The program's pictures, read from its resources.
#include "shell/program_icons.h"

#include <QFile>

namespace programicons {

QString path(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

QIcon icon(const QString& name) {
  const QString file = path(name);
  if (!QFile::exists(file)) return QIcon();
  // Without Qt's SVG support an icon of the resources draws nothing: the
  // caller's own picture is better than an empty button.
  QIcon icon(file);
  return icon.pixmap(QSize(16, 16)).isNull() ? QIcon() : icon;
}

QIcon windowIcon() { return icon(QStringLiteral("vantrel")); }

}  // namespace programicons
