// A tag-bound point form on a file view: the form engine loads the point's
// values from the file and Apply writes them back into it, exactly as on a
// device.
#include "config_file_fixture.h"

#include "db/connection.h"
#include "formkit/bound_form.h"
#include "formkit/common_handlers.h"
#include "views/config_file_960.h"
#include "views/views.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

using namespace cfgtest;

// Runs a small bound form against a configuration file: the form loads one point of type 101, two
// boxes are edited, and Apply writes them back. The result is read from tConfigData over a
// separate connection, so it shows what reached the file and not what the view holds. A recording
// tree window attached to the view catches the tag refresh that follows the write.
class frmFileDiscreteInput : public BoundForm {
 public:
  frmFileDiscreteInput() : BoundForm(QStringLiteral("frmFileDiscreteInput")) {
    addComboBox(QStringLiteral("ComboBox"), 0, ControlBinding::pointList(101), QStringLiteral("Point :"));
    addTextBox(QStringLiteral("TextBox"), 0, ControlBinding::parameter(101, 0), QStringLiteral("Tag :"));
    // The box index is not the parameter number: box 1 is bound to parameter 2, and parameter 1
    // has no box.
    addTextBox(QStringLiteral("TextBox"), 1, ControlBinding::parameter(101, 2), QStringLiteral("Filter :"));
    addPointFormButtons();
    wireStandardEvents();
  }
};

class TreeRecorder : public ConfigTreeWindow {
 public:
  void UpdatePointTag(const ParameterList& tags) override { refreshed.push_back(tags); }
  std::vector<ParameterList> refreshed;
};

class FileForm : public ViewsTest {
 protected:
  void TearDown() override {
    // A form that refuses to unload is still there and is deleted by hand. Deletions that were
    // only posted are delivered by the next line, before the base class tears down what the form
    // may use.
    if (form && !form->Unload()) delete form;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ViewsTest::TearDown();
  }
  frmFileDiscreteInput* form = nullptr;
};

TEST_F(FileForm, LoadsFromTheFileAndAppliesIntoIt) {
  ConfigFileBuilder b = flagshipFile(6);
  std::vector<std::uint8_t> positions(240, 0);
  // Two positions name type 101, its count byte says 2 and two points follow, so the file agrees
  // with itself.
  positions[0] = 101;
  positions[1] = 101;
  b.position(positions).configByte(flagshipCountIndex(101), 2);
  // The texts are stored by parameter, from 0: for point 2, DI-B is parameter 0 and 2.5 is
  // parameter 2.
  b.point(101, 1, {"DI-A", "0", "1.5"}).point(101, 2, {"DI-B", "0", "2.5"});
  const QString file = b.write(path(QStringLiteral("form.960")));
  OpenedFile opened = openFileView(file);
  ASSERT_EQ(opened.result, 0);
  auto tree = std::make_shared<TreeRecorder>();
  opened.view->ConfigTree(tree);

  form = new frmFileDiscreteInput;
  form->mParentView = opened.view;
  // Point 2 is shown, not the first, so values taken from the wrong point would read DI-A and 1.5.
  ASSERT_TRUE(form->ShowBound(101, 2, 0)) << messageTexts().join(" | ").toStdString();
  auto& tag = form->control<ui::TextBox>(QStringLiteral("TextBox"), 0);
  auto& filter = form->control<ui::TextBox>(QStringLiteral("TextBox"), 1);
  EXPECT_EQ(tag.Text(), QStringLiteral("DI-B"));
  EXPECT_EQ(filter.Text(), QStringLiteral("2.5"));

  tag.setText(QStringLiteral("WELLHEAD"));
  filter.setText(QStringLiteral("4.25"));
  form->cmdButtonClick(kButtonApply);
  EXPECT_FALSE(form->mDataChanged) << messageTexts().join(" | ").toStdString();
  db::Connection cn(file, db::OpenMode::ReadOnly);
  auto stored = [&cn](int parameter) {
    return cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 101 AND PointNumber = 2 AND "
                                    "Parameter = ?"),
                     {parameter})
        .text();
  };
  EXPECT_EQ(stored(0), QStringLiteral("WELLHEAD"));
  // Compared as a number, because the text written for 4.25 may be spelled in more than one way.
  EXPECT_EQ(stored(2).toDouble(), 4.25);
  ASSERT_FALSE(tree->refreshed.empty());
  EXPECT_EQ(tree->refreshed.back().front().value.toText(nullptr), QStringLiteral("WELLHEAD"));
}

}  // namespace
