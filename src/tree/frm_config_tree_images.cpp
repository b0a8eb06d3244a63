// The pictures of the tree's nodes: 36 small pictures of the program's own
// resources, each under the key "I" and its number, loaded into the tree's
// image list once per window before its first node is added.
#include "tree/frm_config_tree.h"

#include <QFile>
#include <QIcon>

#include "runtime/error.h"
#include "tree/tree_parts_p.h"
#include "ui/image_list.h"
#include "ui/interaction.h"

static void initTreeImageResources() { Q_INIT_RESOURCE(tree_images); }

namespace {

// In the order they are added to the image list.
constexpr int kTreeImages[] = {149, 150, 151, 152, 153, 154, 181, 182, 183, 158, 159, 180,
                               161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 173,
                               176, 185, 184, 178, 179, 186, 187, 188, 189, 190, 191, 192};
constexpr int kImageSize = 16;
constexpr int kInvalidPicture = 481;

}  // namespace

QStringList frmConfigTree::treeImageKeys() {
  QStringList keys;
  for (int number : kTreeImages) keys << configtree::imageKey(number);
  return keys;
}

QString frmConfigTree::treeImageResource(const QString& key) { return QStringLiteral(":/tree/") + key; }

void frmConfigTree::LoadTreeImages() {
  std::shared_ptr<ui::ImageList> images = tree_->imageList();
  if (images && images->Count() > 0) return;
  initTreeImageResources();
  images = std::make_shared<ui::ImageList>();
  for (const QString& key : treeImageKeys()) {
    // Each picture on its own: one that cannot be loaded is reported and left out.
    try {
      const QString path = treeImageResource(key);
      if (!QFile::exists(path)) throw rt::Error(rt::kFileNotFound, QStringLiteral("File not found: ") + path);
      QIcon picture;
      picture.addFile(path, QSize(kImageSize, kImageSize));
      if (picture.pixmap(kImageSize, kImageSize).isNull())
        throw rt::Error(kInvalidPicture, QStringLiteral("Invalid picture: ") + path);
      images->Add(picture, key);
    } catch (const rt::Error& e) {
      ui::msgBox(rt::errorReportText(QString::fromLatin1(kName) + QStringLiteral(": Error "), e), ui::Buttons::OK,
                 ui::Icon::Warning);
    }
  }
  tree_->setImageList(images);
}
