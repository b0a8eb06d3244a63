// ui::ImageList: numbered (from 1) and optionally named pictures that tree
// and list views show beside their items.
#pragma once

#include <QIcon>
#include <QString>
#include <vector>

namespace ui {

class ImageList {
 public:
  // Adds a picture; returns its number (from 1). A key, when given, names it.
  int Add(const QIcon& picture, const QString& key = {});
  int Count() const { return static_cast<int>(pictures_.size()); }
  // The picture of that number; an empty icon for a number that is none.
  QIcon Picture(int index) const;
  // The number of the picture of that key (compared exactly), 0 when none.
  int indexOf(const QString& key) const;
  void Clear();

 private:
  std::vector<QIcon> pictures_;
  std::vector<QString> keys_;
};

}  // namespace ui
