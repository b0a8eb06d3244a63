// Finish of the Add New Module dialog in the composed program: a ".960" file
// opened by File > Open, a right click on an empty slot of its device picture,
// the offline popup's entry, Start and Finish. Finish closes every view and
// opens the file again, with the module the run added.
#include "common/program_window_fixture.h"

#include "common/config_file_builder.h"
#include "dictionary/config_reply_cache.h"
#include "forms/modules/frm_new_module.h"
#include "tree/frm_config_tree.h"
#include "ui/form_registry.h"
#include "ui/menu.h"
#include "views/views.h"
#include "common/press.h"

#include <QAction>
#include <QMenu>
#include <memory>

namespace {

class NewModuleFinish : public shelltest::ShellFixture {
 protected:
  void TearDown() override {
    ui::unloadForm(QStringLiteral("frmNewModule"));
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
  }

  // Acts on the modal dialog once it shows.
  static void whenDialogShows(std::function<void(frmNewModule&)> step, int tries = 200) {
    app::singleShot(10, [step, tries] {
      auto* d = ui::loadedFormAs<frmNewModule>(QStringLiteral("frmNewModule"));
      if (d && d->isVisible()) step(*d);
      else if (tries > 0) whenDialogShows(step, tries - 1);
    });
  }
};

TEST_F(NewModuleFinish, FinishClosesTheViewsAndReopensTheFileWithTheModule) {
  makeComposedWindow();
  ASSERT_TRUE(window->MDIForm_Load(environment())) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  window->show();
  messages->clear();

  // A Kiv960 series 1 file: module records in slots 1 to 9, slot 2 empty.
  cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
  b.configByte(12, 1);
  b.configByte(10, 0);
  for (int s = 1; s <= 9; ++s) b.value(139, s, 0, QStringLiteral("0"));
  const QString file = b.write(path(QStringLiteral("site.960")));
  window->openFileDialog = [&file](const QString&, const QString&, const QString&) { return file; };
  testui::choose(window->menu(QStringLiteral("mnuFile")), 2);
  testwait::settle(100);
  const std::shared_ptr<clsView> before = gViews().ActiveView();
  ASSERT_TRUE(before && before->ViewType() == kViewConfigFile960) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  auto* tree = dynamic_cast<frmConfigTree*>(before->ConfigTree().get());
  ASSERT_TRUE(tree);
  // The old tree is watched, not compared by address: the new one may be made where it was.
  const std::weak_ptr oldTree = before->ConfigTree();
  const int aiBefore = before->ConfigData()->as<ConfigReplyCache>()->KivConfig(68);

  // The right click on the empty slot offers the flagship popup; its analog input entry opens the dialog.
  constexpr int kSlot = 2;
  tree->picModule_MouseDown(kSlot, 2);
  tree->picModule_MouseUp(kSlot, 2);
  ui::MenuItem* entry = window->menu(QStringLiteral("mnuOfflinePopup960")).findItem(8);
  ASSERT_TRUE(entry && entry->Enabled());
  window->menu(QStringLiteral("mnuOfflinePopup960")).qmenu()->hide();

  bool added = false;
  QString progress;
  whenDialogShows([&](frmNewModule& d) {
    d.m_ctrlButton_Click(1);  // Start
    added = d.moduleAdded();
    progress = d.control<ui::RichTextBox>(QStringLiteral("m_ctrlRichTextBox")).Text();
    d.m_ctrlButton_Click(0);  // Finish
  });
  entry->action()->trigger();
  testwait::settle(100);
  shelltest::flushDeletes();

  ASSERT_TRUE(added) << progress.toStdString() << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(progress.endsWith(QStringLiteral("Add Module: SUCCESS\r\n"))) << progress.toStdString();
  EXPECT_FALSE(ui::loadedFormAs<frmNewModule>(QStringLiteral("frmNewModule")));
  // The old view is gone; the file is open again, read anew.
  const std::vector<std::shared_ptr<clsView>> views = gViews().NewEnum();
  ASSERT_EQ(views.size(), 1U);
  const std::shared_ptr<clsView> after = views.front();
  EXPECT_NE(after, before);
  EXPECT_TRUE(oldTree.expired() || oldTree.lock() != after->ConfigTree());
  ASSERT_EQ(after->ViewType(), kViewConfigFile960);
  EXPECT_EQ(after->ConfigData()->as<ConfigReplyCache>()->KivConfig(68), aiBefore + 4);
  EXPECT_TRUE(dynamic_cast<frmConfigTree*>(after->ConfigTree().get()));
}

}  // namespace
