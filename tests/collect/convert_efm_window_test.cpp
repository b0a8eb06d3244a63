// The EFM conversion window as a person reaches it, Utilities > Convert EFM
// File in the running program, with the converter that ships in the
// program's plug-in folder: its lists and folder boxes follow the window,
// and a file the converter will not take is removed from the list saying why.
#include "common/program_window_fixture.h"
#include "common/press.h"
#include "common/settle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <functional>

#include "app/settings.h"
#include "app/timer.h"
#include "collect/frm_convert_efm_file.h"
#include "collect/frm_dialog.h"
#include "plugin/component.h"

namespace {

class ConvertWindow : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeComposedWindow();
    ASSERT_TRUE(window->MDIForm_Load(environment())) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    window->show();
    testwait::settle(100);
    messages->clear();
    // The converter as the build ships it, in the program's plug-in folder.
    ASSERT_TRUE(QDir().mkpath(plugin::pluginFolder()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Dorvex.so"),
                            QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"))));
    // Its lookup database beside the program's others, as the build ships it.
    ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("Dorvex.mdb")), path(QStringLiteral("Dorvex.mdb"))));
    QFile::setPermissions(path(QStringLiteral("Dorvex.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("efm")));
  }
  void TearDown() override {
    if (auto* f = convertWindow()) f->Unload();
    shelltest::flushDeletes();
    ShellFixture::TearDown();
  }

  // An EFM file over the program's template as a collection of an older
  // device leaves it; `extra` runs after.
  QString efm(const QString& name, const QString& extra = {}) {
    const QString file = QDir(folder).filePath(QStringLiteral("efm/") + name);
    EXPECT_TRUE(QFile::copy(path(QStringLiteral("db960.mdb")), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.executeScript(QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup) VALUES (3, 21, 4);"
                                    "INSERT INTO tFileInformation (FirmwareVersionAtCreate, FileType) "
                                    "VALUES ('W68001X    Ver1.10', 'efm');"
                                    "INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) "
                                    "VALUES (1, 'LOI', '2026-01-02 03:04:05');"
                                    "INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, zeroblob(64), zeroblob(160));") +
                     extra);
    return file;
  }

  static frmConvertEfmFile* convertWindow() {
    return ui::loadedFormAs<frmConvertEfmFile>(QStringLiteral("frmConvertEfmFile"));
  }
  // Utilities > Convert EFM File: the window is modal, so `act` runs while
  // it is up, and Cancel closes it then.
  void whileOpenFromTheMenu(std::function<void(frmConvertEfmFile&)> act) {
    bool acted = false;
    whenShown([&acted, act](frmConvertEfmFile& f) {
      act(f);
      acted = true;
      testui::press(f, frmConvertEfmFile::kCancel);
    });
    testui::choose(window->menu(QStringLiteral("mnuUtilities")), 5);
    testwait::settleUntil([&acted] { return acted; });
    EXPECT_TRUE(acted) << "the window came up";
  }
  static void whenShown(std::function<void(frmConvertEfmFile&)> act) {
    app::singleShot(50, [act] {
      if (auto* f = convertWindow(); f && f->isVisible())
        act(*f);
      else
        whenShown(act);
    });
  }
  // Every file of the efm folder, chosen in the picker.
  void chooseAllFiles(frmConvertEfmFile& f) {
    app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("EfmFilesToConvert"), QDir(folder).filePath(QStringLiteral("efm")));
    pickWhenShown();
    testui::press(f, frmConvertEfmFile::kBrowseFiles);
  }
  static void pickWhenShown() {
    app::singleShot(50, [] {
      if (auto* d = ui::loadedFormAs<frmDialog>(QStringLiteral("frmDialog")); d && d->isVisible())
        testui::press(*d, frmDialog::kOk);
      else
        pickWhenShown();
    });
  }
};

TEST_F(ConvertWindow, ItsListsAndFolderBoxesFollowTheWindow) {
  efm(QStringLiteral("run.efm"));
  whileOpenFromTheMenu([this](frmConvertEfmFile& form) {
  frmConvertEfmFile* f = &form;
  chooseAllFiles(*f);
  ASSERT_EQ(f->EfmFileList1().ListCount(), 1);
  int listWidth = 0, boxWidth = 0, logWidth = 0, listHeight = 0;
  for (const QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
    SCOPED_TRACE(size.width());
    f->resize(size);
    testwait::settle();
    const QWidget* list = f->EfmFileList1().widget();
    const QWidget* source = f->TextBox(0).widget();
    const QWidget* target = f->TextBox(1).widget();
    const QWidget* log = f->control<ui::RichTextBox>(QStringLiteral("RichTextBox1")).widget();
    EXPECT_GT(list->width(), listWidth);
    EXPECT_GT(list->height(), listHeight);
    EXPECT_GT(source->width(), boxWidth);
    EXPECT_GT(log->width(), logWidth);
    EXPECT_GT(log->width(), f->width() * 8 / 10);
    EXPECT_GT(source->width() + target->width(), f->width() / 2);
    // The buttons stay in the window.
    const QWidget* start = f->cmdButton(frmConvertEfmFile::kStart).widget();
    EXPECT_LE(start->mapTo(f, QPoint(0, start->height())).y(), f->height());
    listWidth = list->width();
    listHeight = list->height();
    boxWidth = source->width();
    logWidth = log->width();
  }
  EXPECT_GT(listWidth, 400) << "at 1600 wide";
  });
}

TEST_F(ConvertWindow, AFileTheConverterRefusesIsRemovedSayingWhy) {
  efm(QStringLiteral("good.efm"));
  efm(QStringLiteral("undated.efm"), QStringLiteral("UPDATE tConfigHeader SET TimeUploaded = 'last Tuesday';"));
  efm(QStringLiteral("nine.efm"), QStringLiteral("UPDATE tKivHeader SET KivType = 9;"));
  whileOpenFromTheMenu([this](frmConvertEfmFile& form) {
  frmConvertEfmFile* f = &form;
  chooseAllFiles(*f);
  ASSERT_EQ(f->EfmFileList1().ListCount(), 1);
  EXPECT_EQ(f->EfmFileList1().List(0), QStringLiteral("good.efm"));
  QString log = f->logText();
  log.remove(QLatin1Char('\r'));
  EXPECT_TRUE(log.contains(QStringLiteral("REMOVED  undated.efm (Error 13: Type mismatch: the collection date 'last Tuesday' "
                                          "of the EFM file is no date.)\n")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("REMOVED  nine.efm (Error 1003: Kiv Type 9 Not Supported)\n"))) << log.toStdString();
  });
}

}  // namespace
