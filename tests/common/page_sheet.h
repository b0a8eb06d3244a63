// Renders of windows for a person to look at: pictures side by side in one
// PNG, written only when a person asks for them (scripts/renders sets
// VANTREL_RENDERS to the folder they go to); a test never depends on them.
#pragma once

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <algorithm>

namespace testui {

// The folder the pictures go to; empty when none are asked for.
inline QString rendersFolder() { return qEnvironmentVariable("VANTREL_RENDERS"); }

// The pictures side by side in one PNG in the renders folder; its path, or
// an empty text when none are asked for or it could not be written.
inline QString savePagesSideBySide(const QList<QPixmap>& pages, const QString& fileName) {
  const QString folder = rendersFolder();
  if (folder.isEmpty()) return {};
  int width = 0;
  int height = 0;
  for (const QPixmap& p : pages) {
    width += p.width();
    height = std::max(height, p.height());
  }
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  int x = 0;
  for (const QPixmap& p : pages) {
    painter.drawPixmap(x, 0, p);
    x += p.width();
  }
  painter.end();
  const QString path = folder + QLatin1Char('/') + fileName;
  return sheet.save(path) ? path : QString();
}

}  // namespace testui
