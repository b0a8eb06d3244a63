// Numbered and named pictures for the item views.
#include "ui/image_list.h"

namespace ui {

int ImageList::Add(const QIcon& picture, const QString& key) {
  pictures_.push_back(picture);
  keys_.push_back(key);
  return Count();
}

QIcon ImageList::Picture(int index) const {
  return index >= 1 && index <= Count() ? pictures_[static_cast<std::size_t>(index - 1)] : QIcon();
}

int ImageList::indexOf(const QString& key) const {
  if (key.isEmpty()) return 0;
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return static_cast<int>(i) + 1;
  return 0;
}

void ImageList::Clear() {
  pictures_.clear();
  keys_.clear();
}

}  // namespace ui
