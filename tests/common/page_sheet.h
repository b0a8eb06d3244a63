// Renders of windows for a person to look at: pictures side by side in one
// PNG written beside the test program.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <algorithm>

namespace testui {

// The pictures side by side in one PNG beside the test program; its path, or
// an empty text when it could not be written.
inline QString savePagesSideBySide(const QList<QPixmap>& pages, const QString& fileName) {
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
  const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
  return sheet.save(path) ? path : QString();
}

}  // namespace testui
