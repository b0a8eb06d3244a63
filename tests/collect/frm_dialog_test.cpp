// The EFM file and folder picker as a person uses it: the files of a folder
// marked, chosen or not, a remembered folder that is gone, the folder mode
// creating missing levels one question each, and Cancel and the close box.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/clock.h"
#include "common/layout_check.h"
#include "app/settings.h"
#include <QTreeView>
#include "app/timer.h"
#include "collect/frm_dialog.h"
#include "dictionary/databases.h"
#include "common/page_sheet.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "ui/form_registry.h"
#include "ui/interaction.h"
#include "common/press.h"

namespace {

const QString kSection = QStringLiteral("InitDir");

class PickerTest : public ::testing::Test, protected testctx::ScopedTestContext, public testui::ScriptedServices<> {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    installScriptedServices();
    for (const char* name : {"b.efm", "a.EFM", "notes.txt"}) touch(path(QString::fromLatin1(name)));
  }
  static void touch(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  // Acts on the picker once it is up, as a person would.
  static void whenShown(std::function<void(frmDialog&)> act) {
    app::singleShot(50, [act] {
      if (auto* f = ui::loadedFormAs<frmDialog>(QStringLiteral("frmDialog")); f && f->isVisible())
        act(*f);
      else
        whenShown(act);
    });
  }
  QTemporaryDir dir;
};

TEST_F(PickerTest, EveryEfmFileOfTheFolderIsMarkedAndTheChosenOnesReturn) {
  app::saveSetting(kSection, QStringLiteral("EfmFilesToConvert"), dir.path());
  QStringList offered;
  whenShown([&offered](frmDialog& f) {
    EXPECT_EQ(f.Caption(), QStringLiteral("Select EFM Files to Convert"));
    for (int i = 0; i < f.FileList().ListCount(); ++i) {
      offered << f.FileList().List(i);
      EXPECT_TRUE(f.FileList().Selected(i));
    }
    f.FileList().setSelected(0, false);
    testui::press(f, frmDialog::kOk);
  });
  QStringList chosen;
  EXPECT_EQ(frmDialog::GetEfmFilesToConvert(chosen), 2);
  EXPECT_EQ(offered, (QStringList{QStringLiteral("a.EFM"), QStringLiteral("b.efm")})) << "EFM files alone, by name";
  EXPECT_EQ(chosen, (QStringList{dir.path(), QStringLiteral("b.efm")}));
}

// What the file mode returns, by what the person does.
struct FileCase {
  const char* name;
  const char* folder;  // below the test folder; "" the folder itself
  std::function<void(frmDialog&)> act;
  int result;
  bool settingWritten;
};

class FileModes : public PickerTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileModes, ReturnWhatWasChosen) {
  const FileCase& c = GetParam();
  QDir(dir.path()).mkpath(QStringLiteral("empty"));
  const QString start = QDir(dir.path()).filePath(QString::fromLatin1(c.folder));
  app::saveSetting(kSection, QStringLiteral("EfmFilesToConvert"), start);
  app::saveSetting(kSection, QStringLiteral("EfmConvertedFiles"), QStringLiteral("/untouched"));
  whenShown(c.act);
  QStringList chosen{QStringLiteral("before")};
  EXPECT_EQ(frmDialog::GetEfmFilesToConvert(chosen), c.result);
  if (c.result <= 0) {
    EXPECT_EQ(chosen, QStringList{QStringLiteral("before")}) << "left untouched";
  }
  // A picker that is not cancelled remembers where it ended.
  const QString stored = app::getSetting(kSection, QStringLiteral("EfmFilesToConvert"), QString());
  if (c.settingWritten)
    EXPECT_EQ(stored, c.folder[0] == 'g' ? dir.path() : QDir::cleanPath(start));
  else
    EXPECT_EQ(stored, start);
  EXPECT_EQ(app::getSetting(kSection, QStringLiteral("EfmConvertedFiles"), QString()), QStringLiteral("/untouched"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FileModes,
    ::testing::Values(
        FileCase{"NoneChosenGivesTheFolderAlone", "",
                 [](frmDialog& f) {
                   testui::press(f, frmDialog::kDeselectAll);
                   testui::press(f, frmDialog::kOk);
                 },
                 1, true},
        FileCase{"AFolderWithoutEfmFiles", "empty", [](frmDialog& f) { testui::press(f, frmDialog::kOk); }, 0, true},
        FileCase{"CancelKeepsTheSettings", "", [](frmDialog& f) { testui::press(f, frmDialog::kCancel); }, -1, false},
        FileCase{"TheCloseBoxIsCancel", "", [](frmDialog& f) { f.close(); }, -1, false},
        // A remembered folder that is gone opens where its nearest folder is.
        FileCase{"GoneFolder", "gone/deeper",
                 [](frmDialog& f) {
                   EXPECT_EQ(f.FileList().ListCount(), 2) << "the files of the folder above";
                   testui::press(f, frmDialog::kOk);
                 },
                 3, true}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The folder mode asks once per missing level, from the outermost.
struct FolderCase {
  const char* name;
  std::vector<ui::Answer> answers;
  int questions;
  bool created;  // both levels
};

class MissingLevels : public PickerTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(MissingLevels, AreCreatedOneQuestionEach) {
  const FolderCase& c = GetParam();
  app::saveSetting(kSection, QStringLiteral("EfmConvertedFiles"), dir.path());
  for (ui::Answer a : c.answers) messages->queueAnswer(a);
  const QString typed = path(QStringLiteral("out/2026"));
  bool stayedOpen = false;
  whenShown([&](frmDialog& f) {
    EXPECT_EQ(f.Caption(), QStringLiteral("Select Folder for Converted Files"));
    EXPECT_FALSE(f.FileList().Visible());
    f.TextBox1().setText(typed);
    f.TextBox1_Change();
    EXPECT_EQ(f.currentFolder(), dir.path()) << "the tree follows the typed path as far as it exists";
    testui::press(f, frmDialog::kOk);
    stayedOpen = f.isLoaded();
    if (stayedOpen) testui::press(f, frmDialog::kCancel);
  });
  const QString result = frmDialog::GetFolderForConvertedFiles(QStringLiteral("Select Folder for Converted Files"));
  ASSERT_EQ(static_cast<int>(messages->messages.size()), c.questions);
  EXPECT_EQ(messages->messages[0].text, QStringLiteral("'") + path(QStringLiteral("out")) +
                                            QStringLiteral("' does not exist.\r\nDo want to create it?"));
  EXPECT_EQ(QFileInfo(typed).isDir(), c.created);
  EXPECT_EQ(stayedOpen, !c.created);
  EXPECT_EQ(result, c.created ? typed : QString());
  EXPECT_EQ(app::getSetting(kSection, QStringLiteral("EfmConvertedFiles"), QString()), c.created ? typed : dir.path());
}

INSTANTIATE_TEST_SUITE_P(Answers, MissingLevels,
                         ::testing::Values(FolderCase{"YesAndYes", {ui::Answer::Yes, ui::Answer::Yes}, 2, true},
                                           FolderCase{"No", {ui::Answer::No}, 1, false},
                                           FolderCase{"YesThenNo", {ui::Answer::Yes, ui::Answer::No}, 2, false}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST_F(PickerTest, RendersOfBothModes) {
  app::saveSetting(kSection, QStringLiteral("EfmFilesToConvert"), dir.path());
  app::saveSetting(kSection, QStringLiteral("EfmConvertedFiles"), dir.path());
  QList<QPixmap> pages;
  const auto grab = [&pages](frmDialog& f) {
    f.adjustSize();
    // The folder tree reads its folders in the background.
    app::waitUntil([&f] { return f.folderTree()->currentIndex().isValid(); }, 3000);
    pages << testui::checkedGrab(f);
    testui::press(f, frmDialog::kCancel);
  };
  whenShown(grab);
  QStringList chosen;
  EXPECT_EQ(frmDialog::GetEfmFilesToConvert(chosen), -1);
  whenShown(grab);
  EXPECT_TRUE(frmDialog::GetFolderForConvertedFiles(QStringLiteral("Select Folder for Converted Files")).isEmpty());
  ASSERT_EQ(pages.size(), 2);
  testui::savePagesSideBySide(pages, QStringLiteral("frmDialog.png"));
}

// A remembered folder far down the tree is in sight when the picker opens,
// in both modes: the tree reads its folders before the picker has its size.
TEST_F(PickerTest, TheRememberedFolderIsInSightWhenThePickerOpens) {
  QString deep = dir.path();
  for (int level = 1; level <= 14; ++level) deep = QDir(deep).filePath(QStringLiteral("level%1").arg(level));
  ASSERT_TRUE(QDir().mkpath(deep));
  app::saveSetting(kSection, QStringLiteral("EfmFilesToConvert"), deep);
  app::saveSetting(kSection, QStringLiteral("EfmConvertedFiles"), deep);
  QStringList seen;
  const auto look = [&seen](frmDialog& f) {
    QTreeView* tree = f.folderTree();
    app::waitUntil([tree] { return tree->currentIndex().isValid(); }, 3000);
    app::waitForEvents(50);
    const QRect row = tree->visualRect(tree->currentIndex());
    // Down the tree, that is: a deep folder may lie right of a narrow tree.
    if (row.top() < 0 || row.bottom() >= tree->viewport()->height())
      seen << QStringLiteral("%1 at %2 of %3").arg(f.currentFolder()).arg(row.top()).arg(tree->viewport()->height());
    testui::press(f, frmDialog::kCancel);
  };
  whenShown(look);
  QStringList chosen;
  EXPECT_EQ(frmDialog::GetEfmFilesToConvert(chosen), -1);
  whenShown(look);
  EXPECT_TRUE(frmDialog::GetFolderForConvertedFiles(QStringLiteral("Select Folder for Converted Files")).isEmpty());
  EXPECT_TRUE(seen.isEmpty()) << "out of sight: " << seen.join(QStringLiteral(", ")).toStdString();
}

TEST_F(PickerTest, AFileInTheWayOfAFolderFailsAndKeepsThePickerOpen) {
  touch(path(QStringLiteral("blocked")));
  app::saveSetting(kSection, QStringLiteral("EfmConvertedFiles"), dir.path());
  whenShown([this](frmDialog& f) {
    f.TextBox1().setText(path(QStringLiteral("blocked/inner")));
    testui::press(f, frmDialog::kOk);
    EXPECT_TRUE(f.isLoaded());
    f.close();  // as the close box closes it
  });
  // The close box cancels: no folder, and the remembered one stays.
  EXPECT_TRUE(frmDialog::GetFolderForConvertedFiles(QStringLiteral("Select Folder for Files")).isEmpty());
  EXPECT_EQ(app::getSetting(kSection, QStringLiteral("EfmConvertedFiles"), QString()), dir.path());
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_TRUE(messages->messages[0].text.startsWith(QStringLiteral("Path: ") + path(QStringLiteral("blocked"))));
  EXPECT_TRUE(messages->messages[0].text.endsWith(QStringLiteral("Create new folder FAILED.")));
}

// With no folder remembered, both pickers start in the folder the program's
// databases are used in, which the user can write (an installed program's
// per-user data folder), never in the program's own folder (an installed
// program's data folder, the package's).
TEST_F(PickerTest, WithNothingRememberedBothStartInTheFolderOfTheDatabases) {
  const QString databases = path(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(databases));
  setProgramDatabaseFolder(databases);
  ASSERT_NE(QDir(databases).canonicalPath(), QDir(app::programFolder()).canonicalPath());
  QStringList started;
  const auto look = [&started](frmDialog& f) {
    started << f.currentFolder();
    testui::press(f, frmDialog::kCancel);
  };
  whenShown(look);
  QStringList chosen;
  EXPECT_EQ(frmDialog::GetEfmFilesToConvert(chosen), -1);
  whenShown(look);
  EXPECT_TRUE(frmDialog::GetFolderForConvertedFiles(QStringLiteral("Select Folder for Converted Files")).isEmpty());
  EXPECT_EQ(started, (QStringList{databases, databases}));
  closeProgramDatabases();
}

}  // namespace
