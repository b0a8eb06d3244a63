// The pictures of the tree's nodes: the 36 pictures load once per window
// under their keys, every node a build adds shows one, each kind of node its
// own; a picture of a built tree (config_tree_<persona>.png) goes to the
// renders folder when a person asks for it.
#include "tree_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTreeWidget>

#include "app/clock.h"
#include "ui/image_list.h"
#include "common/page_sheet.h"

namespace treetest {
namespace {

// The image key of every node below `node` that has no picture, or whose
// picture is not the one `expected` names for its key.
QStringList wrongPictures(const ui::TreeView& view, const ui::Node& node,
                          const std::map<QString, QString>& expected) {
  QStringList wrong;
  for (ui::Node child = node.Child(); child; child = child.Next()) {
    const auto it = expected.find(child.Key());
    if (child.Image() <= 0)
      wrong << child.Key() + QStringLiteral(" has no picture");
    else if (it != expected.end() && child.Image() != view.imageList()->indexOf(it->second))
      wrong << child.Key() + QStringLiteral(" is not ") + it->second;
    wrong << wrongPictures(view, child, expected);
  }
  return wrong;
}

struct PictureCase {
  const char* persona;
  std::map<QString, QString> pictures;  // node key -> image key, for the kinds the device has
};

std::ostream& operator<<(std::ostream& os, const PictureCase& c) { return os << c.persona; }

const PictureCase kPictures[] = {
    {"960",
     {{"I/O", "I150"}, {"AI", "I151"}, {"AI1", "I151"}, {"AO", "I152"}, {"DI", "I153"}, {"DO", "I154"},
      {"PI", "I181"}, {"SP", "I159"}, {"Control", "I161"}, {"FST", "I162"}, {"PID", "I163"},
      {"STN", "I171"}, {"STN1", "I168"}, {"STNCFG1", "I168"}, {"OM1", "I171"}, {"TM1", "I173"},
      {"System", "I165"}, {"Comm", "I166"}, {"Flags", "I167"}, {"Opcode", "I168"}, {"History", "I169"},
      {"SEG1", "I168"}, {"DSP", "I178"}, {"DSP9999", "I168"}}},
    {"237",
     {{"ESP", "I159"}, {"Meter", "I171"}, {"History", "I169"}, {"SETHIS3", "I168"}, {"STDHIS1", "I169"},
      {"EXTHIS2", "I169"}, {"DSP", "I178"}}},
    {"452", {{"Meter", "I171"}, {"History", "I169"}, {"UserC", "I185"}, {"UserC9999", "I184"}}},
};

class Pictures : public TreeTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, EveryNodeShowsThePictureOfItsKind) {
  const PictureCase& c = GetParam();
  connect(c.persona);
  tree->BuildTree();
  ui::TreeView& view = tree->TreeView1();
  const ui::Node root = view.Nodes(QStringLiteral("root"));
  EXPECT_EQ(root.Image(), view.imageList()->indexOf(QStringLiteral("I149")));
  EXPECT_EQ(wrongPictures(view, root, c.pictures), QStringList());
  for (const auto& [key, image] : c.pictures) EXPECT_TRUE(view.Nodes.find(key)) << key.toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();

  // A picture of the whole tree, every branch open.
  QTreeWidget* widget = view.treeWidget();
  widget->expandAll();
  const int height = 60 + widget->sizeHintForRow(0) * view.Nodes.Count();
  area->resize(900, height + 40);
  area->show();
  tree->window()->setGeometry(0, 0, 880, height);
  tree->Show();
  app::doEvents();
  const QPixmap whole = tree->window()->grab();
  const QPixmap shot = widget->grab();
  testui::savePagesSideBySide({whole}, QStringLiteral("config_tree_%1.png").arg(QString::fromLatin1(c.persona)));
  // The pictures are drawn: the picture column is not all one colour.
  const QImage image = shot.toImage();
  const QModelIndex first = widget->model()->index(0, 0);
  const QRect icon = widget->visualRect(first).adjusted(0, 0, 0, 0);
  QSet<QRgb> colours;
  for (int y = icon.top(); y <= icon.bottom(); ++y)
    for (int x = icon.left(); x < icon.left() + 40 && x <= icon.right(); ++x) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Personas, Pictures, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.persona); });

TEST(TreePictures, EachKeyIsAProgramResourceOfSixteenPixels) {
  const QStringList keys = frmConfigTree::treeImageKeys();
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
  for (const char* number : {"155", "156", "157", "160", "172", "174", "175", "177"})
    EXPECT_FALSE(keys.contains(QStringLiteral("I") + QString::fromLatin1(number))) << number;
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    QIcon icon(frmConfigTree::treeImageResource(key));
    const QImage picture = icon.pixmap(16, 16).toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(16, 16));
  }
}

TEST_F(TreeTest, PicturesLoadOnceAndStayForLaterBuilds) {
  connect("237");
  tree->BuildTree();
  const std::shared_ptr<ui::ImageList> images = tree->TreeView1().imageList();
  ASSERT_TRUE(images);
  EXPECT_EQ(images->Count(), frmConfigTree::treeImageKeys().size());
  for (const QString& key : frmConfigTree::treeImageKeys()) EXPECT_GT(images->indexOf(key), 0) << key.toStdString();
  EXPECT_EQ(images->indexOf(QStringLiteral("I155")), 0);
  EXPECT_EQ(images->indexOf(QStringLiteral("I177")), 0);
  tree->BuildTree();
  EXPECT_EQ(tree->TreeView1().imageList(), images);
  EXPECT_EQ(images->Count(), frmConfigTree::treeImageKeys().size());
}

}  // namespace
}  // namespace treetest
