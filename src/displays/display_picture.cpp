// Reading the pictures of a user display.
#include "displays/display_picture.h"

#include <QImageReader>

#include "displays/user_display_document.h"

namespace displaypicture {

QImage load(const UserDisplayDocument& doc, const QString& path) {
  if (path.isEmpty() || !doc.isOwnPicture(path)) return {};
  QImageReader reader(path);
  reader.setAllocationLimit(kAllocationLimitMb);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide)) return {};
  return reader.read();
}

}  // namespace displaypicture
