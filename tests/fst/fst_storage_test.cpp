// FSTs kept outside the device: the rows of a ".960" file's tFST read onto a
// page and saved from it, the FST text a hidden editor gives the
// configuration save and compiles again for the download, and ".fst" text
// files written and read back.
#include "fst_build_fixture.h"

#include "app/timer.h"
#include "common/dialog_shown_wait.h"
#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "db/connection.h"
#include "db/statement.h"
#include "dictionary/databases.h"
#include "composition/composition.h"
#include "fst/fst_text_source.h"
#include "fst/fst_dialogs.h"
#include "fst/fst_page_text.h"
#include "fst/fst_text_file.h"
#include "views/file_data_960.h"
#include "common/press.h"

#include <QDateTime>
#include <QAction>
#include <QFile>
#include <QTextEdit>

using namespace fsttest;

namespace {

using testui::whenShown;

void answerDetails(bool ok, const QString& version = {}, const QString& description = {}) {
  whenShown<frmFstDetails>([=](frmFstDetails& d) {
    if (!version.isNull()) d.TextBox(0).setText(version);
    if (!description.isNull()) d.TextBox(1).setText(description);
    testui::press(d, ok ? 0 : 1);
  });
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kEmptyLine = QStringLiteral("\t\t\t\t\r\n");

class FstStorage : public FstBuild {
 protected:
  // A ".960" file of device type `type` (6: two FST points) built by `b`, opened with the editor on it.
  void openFile(cfgtest::ConfigFileBuilder b, const char* name = "fst.960") {
    path = b.write(QDir(dir.path()).filePath(QString::fromLatin1(name)));
    opened = cfgtest::openFileView(path, true);
    ASSERT_EQ(opened.result, 0);
    openEditor(opened.view);
  }
  static cfgtest::ConfigFileBuilder flagship() {
    cfgtest::ConfigFileBuilder b = cfgtest::flagshipFile(6);
    b.configByte(cfgtest::flagshipCountIndex(96), 2);
    return b;
  }
  void TearDown() override {
    closeEditor();
    if (opened.view) releaseView(opened.view);
    FstBuild::TearDown();
  }
  struct Row {
    QString version, description, text;
    bool textNull = false;
  };
  std::optional<Row> row(int n) {
    db::Connection cn(path, db::OpenMode::ReadOnly);
    db::Statement st(cn, QStringLiteral("SELECT version, Description, Text FROM tFST WHERE FstNumber = ?"));
    st.bind({n});
    if (!st.step()) return std::nullopt;
    return Row{st.column(0).text(), st.column(1).text(), st.column(2).text(), st.column(2).isNull()};
  }
  QString path;
  cfgtest::OpenedFile opened;
};

// A file view's pages are read at set-up: a stored text as it stands, else
// (outside the older controllers) the decoded code; a row missing, or a
// file without the Text column of an older controller, leaves the page empty.
TEST_F(FstStorage, TheFileFstsAreReadOntoTheirPages) {
  cfgtest::ConfigFileBuilder b = flagship();
  b.fst(1, QStringLiteral("V1"), QStringLiteral("Pumps"), QByteArray(1, ' '), QStringLiteral("\tSQR\t\t\tsquare root\r\n"));
  b.fst(2, QStringLiteral("V2"), QStringLiteral("Tank"), QByteArray(1, ' '), QString());
  openFile(b);
  EXPECT_EQ(model().cell(0, 1, fst::kColCmd), QStringLiteral("SQR"));
  EXPECT_EQ(model().cell(0, 1, fst::kColComment), QStringLiteral("square root"));
  EXPECT_EQ(editor->FstVersion(1), QStringLiteral("V1"));
  EXPECT_EQ(editor->FstDescription(2), QStringLiteral("Tank"));
  // An empty text with the code 32: the one END step, through the decoder.
  EXPECT_EQ(model().cell(1, 1, fst::kColCmd), QStringLiteral("END"));
  EXPECT_TRUE(model().cell(1, 2, fst::kColCmd).isEmpty());
  EXPECT_FALSE(model().page(0).changed);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();

  // FST 3 has no row: an empty page and the code size 0.
  editor->txtOutput()->clear();
  EXPECT_TRUE(editor->ReadFstFromConfigFile(3));
  EXPECT_EQ(editor->txtOutput()->toPlainText(), QStringLiteral("FST from .960 Configuration File \nCode Size = 0\n"));
}

TEST_F(FstStorage, OlderControllersReadOnlyTheirTexts) {
  struct Case {
    bool olderLayout;  // no Text column
    const char* text;
    const char* command;  // step 0 after the read
  };
  for (const Case& c : {Case{false, "", ""}, Case{false, "\tVAL\t5\t\t\r\n", "VAL"}, Case{true, "", ""}}) {
    SCOPED_TRACE(c.text);
    closeEditor();
    if (opened.view) releaseView(opened.view);
    cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(2, QStringLiteral("W38001X    Ver1.20"));
    b.fst(1, QStringLiteral("V1"), QStringLiteral("Old"), QByteArray(1, ' '), QString::fromLatin1(c.text));
    if (c.olderLayout) b.olderLayout();
    openFile(b, c.olderLayout ? "older-layout.960" : "older.960");
    EXPECT_TRUE(editor->ReadFstFromConfigFile(1));
    EXPECT_EQ(model().cell(0, 1, fst::kColCmd), QString::fromLatin1(c.command));
    EXPECT_EQ(editor->FstDescription(1), QStringLiteral("Old"));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
  }
}

// A row that keeps neither a text nor code, or more code than an FST holds,
// is the read's failure, said in a sentence that names the FST and the limit.
TEST_F(FstStorage, ARowWithoutTextOrCodeOrWithTooMuchCodeFailsItsRead) {
  struct Case {
    const char* what;
    std::optional<QByteArray> code;
    const char* says;
  };
  const Case cases[] = {
      {"neither text nor code", std::nullopt, "FST 1 in the configuration file keeps neither a text nor code."},
      {"40000 code bytes", QByteArray(40000, '\x20'),
       "FST 1 in the configuration file keeps 40000 code bytes; an FST holds at most 32767.\r\n"
       "The file is damaged: read the FST from the device again."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cfgtest::ConfigFileBuilder b = flagship();
    b.fst(1, QStringLiteral("V1"), QStringLiteral("Pumps"), c.code);
    path = b.write(QDir(dir.path()).filePath(QStringLiteral("bad%1.960").arg(++n)));
    opened = cfgtest::openFileView(path, true);
    ASSERT_EQ(opened.result, 0);
    closeEditor();
    editor = new frmFstEditor;
    editor->mParentView = opened.view;
    // The set-up's read says so once.
    editor->Setup(false);
    EXPECT_EQ(messages->texts().size(), 1);
    messages->clear();
    EXPECT_FALSE(editor->ReadFstFromConfigFile(1));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts().front().toStdString(), c.says);
    messages->clear();
  }
}

// Saving FST 2: a new row without the question, then the overwrite
// question; No and Cancel in the details save nothing; the text is the page
// in FST text form, one line per step row.
TEST_F(FstStorage, SaveToTheFileAsksBeforeOverwriting) {
  openFile(flagship());
  editor->SSTab_Click(1);
  write({});
  model().setCell(1, 1, fst::kColCmd, QStringLiteral("SQR"));
  model().setCell(1, 1, fst::kColComment, QStringLiteral(" root "));
  answerDetails(true, QStringLiteral("V7"), QStringLiteral(" Square roots "));
  ASSERT_TRUE(editor->SaveFstToConfigFile(2));
  std::optional<Row> saved = row(2);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->version, QStringLiteral("V7"));
  EXPECT_EQ(saved->description, QStringLiteral("Square roots"));
  const QStringList lines = saved->text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 501);  // 500 steps and the empty piece after the last CR LF
  EXPECT_EQ(lines[0], QStringLiteral("\tSQR\t\t\t root "));
  EXPECT_EQ(lines[499], QStringLiteral("\t\t\t\t"));
  EXPECT_EQ(messages->texts().join(QLatin1Char('|')),
            QStringLiteral("FST 2 saved to .960 Configuration File.\r\n\r\nNote:\r\nFST will be recompiled before it is downloaded."));
  EXPECT_FALSE(model().page(1).changed);

  model().setCell(1, 1, fst::kColCmd, QStringLiteral("ABS"));
  const QString overwrite = QStringLiteral("Do you want to overwrite FST 2 in the .960 Configuration File?");
  struct Case {
    ui::Answer answer;
    bool detailsOk;
  };
  for (const Case& c : {Case{ui::Answer::No, true}, Case{ui::Answer::Yes, false}}) {
    messages->clear();
    messages->queueAnswer(c.answer);
    if (c.answer == ui::Answer::Yes) answerDetails(c.detailsOk);
    EXPECT_FALSE(editor->SaveFstToConfigFile(2));
    EXPECT_EQ(messages->texts().value(0), overwrite);
    EXPECT_TRUE(row(2)->text.startsWith(QStringLiteral("\tSQR\t"))) << "nothing saved";
  }
  messages->clear();
  messages->queueAnswer(ui::Answer::Yes);
  answerDetails(true);
  EXPECT_TRUE(editor->SaveFstToConfigFile(2));
  EXPECT_TRUE(row(2)->text.startsWith(QStringLiteral("\tABS\t")));
}

// A read-only editor refuses the save in the operation itself.
TEST_F(FstStorage, AReadOnlyEditorSavesNothingToTheFile) {
  path = flagship().write(QDir(dir.path()).filePath(QStringLiteral("ro.960")));
  opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0);
  closeEditor();
  editor = new frmFstEditor;
  editor->mParentView = opened.view;
  editor->mReadOnly = true;
  editor->Setup(false);
  model().setCell(0, 1, fst::kColCmd, QStringLiteral("SQR"));
  messages->clear();
  EXPECT_FALSE(editor->SaveFstToConfigFile(1));
  EXPECT_FALSE(row(1));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("This FST editor is read-only")));
}

// The hidden editor's text of code: every step row, decoded; code of size 0
// gives the empty page; code that does not decode gives no text at all.
TEST_F(FstStorage, GetFstTextDecodesWholeOrGivesNothing) {
  connect("960");
  const QString text = editor->GetFstText(1, hexBytes("17 24 07 D0 00 00 15 34 00 00 41 20 20 20 20 20 20"), 17);
  QStringList lines = text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 501);
  EXPECT_EQ(lines[0], QStringLiteral("A     \tVAL\t2000\t\t"));
  EXPECT_EQ(lines[1], QStringLiteral("\tGO\tA     \t\t"));
  EXPECT_EQ(lines[2], QStringLiteral("\tEND\t\t\t"));
  EXPECT_EQ(editor->GetFstText(2, QByteArray(), 0), kEmptyLine.repeated(500));
  messages->clear();
  EXPECT_TRUE(editor->GetFstText(1, hexBytes("17 24 07"), 3).isEmpty());
  EXPECT_FALSE(messages->texts().isEmpty());
}

// Recompiling a stored text: the END line alone is the one-byte code 32; a
// text that does not compile leaves the array as it was; a text of more
// lines than the page has steps is reported.
TEST_F(FstStorage, RecompileFstCompilesTheStoredText) {
  connect("960");
  QByteArray code = "untouched";
  EXPECT_TRUE(editor->RecompileFst(1, QStringLiteral("\tEND\t\t\t\r\n"), code));
  EXPECT_EQ(hexOf(code), QStringLiteral("20"));
  code = "untouched";
  EXPECT_FALSE(editor->RecompileFst(2, QStringLiteral("\tXYZ\t\t\t\r\n"), code));
  EXPECT_EQ(code, QByteArray("untouched"));
  messages->clear();
  EXPECT_FALSE(editor->RecompileFst(1, QStringLiteral("\tSQR\t\t\t\r\n").repeated(501), code));
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("frmFstEditor:RecompileFst Error 9")));
  // A text and the code it was decoded from agree.
  const QByteArray stored = hexBytes("17 24 07 D0 00 00 15 34 00 00 41 20 20 20 20 20 20");
  const QString text = editor->GetFstText(1, stored, static_cast<qint32>(stored.size()));
  ASSERT_TRUE(editor->RecompileFst(3, text, code));
  EXPECT_EQ(hexOf(code).toStdString(), hexOf(stored).toStdString());
}

// ".fst" files: the header's raw bytes (CR and LF among them), step lines of
// 119 characters up to the first END, and the read back through the
// cleaner and ConvertArg.
TEST_F(FstStorage, FstFilesRoundTrip) {
  connect("960");
  const QByteArray header =
      fst::FstFileHeader(13, 10, QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7)), QStringLiteral("LO"));
  ASSERT_EQ(header.size(), fst::kFstFileHeaderBytes);
  EXPECT_EQ(header.left(22), QByteArray("\r\nStation Name        "));
  EXPECT_EQ(header.mid(22), QByteArray("\x07\x05\x09\x03\x02\x1aLO \r\n", 11));

  write({{"START", "VAL", "2000", nullptr}, {nullptr, "ADD", "1", nullptr}, {nullptr, "SQR", nullptr, nullptr},
         {nullptr, "GO", "START", nullptr}, {nullptr, "END", nullptr, nullptr}, {nullptr, "SQR", nullptr, nullptr}});
  model().setCell(0, 2, fst::kColComment, QStringLiteral("one more"));
  const QByteArray bytes = fst::FstFileBytes(model(), 0, header);
  ASSERT_EQ(bytes.size(), 33 + 5 * 121);  // steps 0 to 4: the step after END is not written
  EXPECT_EQ(bytes.mid(33, 121), QByteArray("START VAL2000") + QByteArray(26, ' ') + QByteArray(80, ' ') + "\r\n");
  EXPECT_EQ(bytes.mid(33 + 121 + 69, 8), QByteArray("one more"));

  const QString file = QDir(dir.path()).filePath(QStringLiteral("pumps.fst"));
  messages->queueFileName(file);
  ASSERT_TRUE(editor->WriteFstToFile());
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_EQ(messages->fileDialogs[0].title, QStringLiteral("Save As"));
  EXPECT_EQ(messages->fileDialogs[0].filter, QStringLiteral("FST File (*.fst)"));
  EXPECT_EQ(messages->fileDialogs[0].folder, userDatabaseFolder());
  EXPECT_EQ(readAll(file).mid(33), bytes.mid(33));

  // Read From .FST File: the per-user data folder the first time, then where the user was.
  editor->SSTab_Click(1);
  for (int i = 0; i < 2; ++i) {
    messages->queueFileName(file);
    editor->button(2)->trigger();
    ASSERT_EQ(messages->fileDialogs.size(), 2u + i);
    EXPECT_EQ(messages->fileDialogs.back().title, QStringLiteral("Open"));
    EXPECT_EQ(messages->fileDialogs.back().folder, i == 0 ? userDatabaseFolder() : QString());
  }
  EXPECT_EQ(model().cell(1, 1, fst::kColLabel), QStringLiteral("START"));
  EXPECT_EQ(model().cell(1, 1, fst::kColArg1), QStringLiteral("2000"));
  EXPECT_EQ(model().cell(1, 2, fst::kColComment), QStringLiteral("one more"));
  EXPECT_EQ(model().cell(1, 5, fst::kColCmd), QStringLiteral("END"));
  EXPECT_TRUE(model().cell(1, 6, fst::kColCmd).isEmpty());
  EXPECT_FALSE(model().page(1).changed);
  EXPECT_TRUE(editor->Caption().endsWith(QStringLiteral("pumps.fst)"))) << editor->Caption().toStdString();
}

// In a .960 file that keeps the FST text, an .fst file read with the
// toolbar's button can be saved into the file at once; read through the
// F&ST > Read menu, and in a view of the device, it waits for a compile.
TEST_F(FstStorage, AnFstFileReadByTheToolbarIsReadyToSaveIntoTheFile) {
  const QString file = QDir(dir.path()).filePath(QStringLiteral("steps.fst"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(33, ' ') + "      SQR\r\n      END\r\n");
  }
  const struct {
    const char* way;
    bool fileView;
    bool toolbar;
    bool ready;  // Save To .960 Configuration File (button 15 and its menu item) enabled
  } cases[] = {
      {"toolbar, file view", true, true, true},
      {"menu, file view", true, false, false},
      {"toolbar, device view", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    closeEditor();
    if (opened.view) releaseView(opened.view);
    opened = {};
    if (c.fileView)
      openFile(flagship(), "ready.960");
    else
      connect("960");
    ASSERT_FALSE(editor->button(15)->isEnabled());
    messages->queueFileName(file);
    if (c.toolbar)
      editor->button(2)->trigger();
    else
      editor->menuItem(QStringLiteral("mnuRead"), 1)->trigger();
    ASSERT_EQ(model().cell(0, 1, fst::kColCmd), QStringLiteral("SQR"));
    EXPECT_EQ(editor->button(15)->isEnabled(), c.ready);
    EXPECT_EQ(editor->menuItem(QStringLiteral("mnuFst"), 2)->isEnabled(), c.ready);
  }
}

// A page without END writes every step; reading keeps to the page's steps.
TEST_F(FstStorage, FstFilesWithoutEndAndWithMoreLinesThanSteps) {
  connect("960");
  write({{nullptr, "SQR", nullptr, nullptr}});
  model().setCell(0, 500, fst::kColCmd, QStringLiteral("ABS"));
  const QByteArray bytes = fst::FstFileBytes(model(), 0, QByteArray(33, ' '));
  EXPECT_EQ(bytes.size(), 33 + 500 * 121);
  EXPECT_EQ(bytes.mid(33 + 121, 121), QByteArray(119, ' ') + "\r\n");

  const struct {
    const char* name;
    QByteArray bytes;
    QStringList commands;  // steps 0, 1, ...
  } cases[] = {
      {"more lines", QByteArray(33, 'H') + (QByteArray("      SQR") + "\r\n").repeated(520), {"SQR"}},
      {"short", QByteArray("\x01\x02Station"), {""}},
      {"no CR LF at its end", QByteArray(33, 'H') + "LAB(x)ABS@1,2  \r\n@LB   END", {"ABS", "END"}},
      {"header only", QByteArray(31, '\r') + "\r\n", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model().setCell(0, 1, fst::kColCmd, QStringLiteral("OLD"));
    model().page(0).changed = false;
    const QString file = QDir(dir.path()).filePath(QString::fromLatin1(c.name) + QStringLiteral(".fst"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    editor->ReadFstFromFile(file);
    for (int i = 0; i < c.commands.size(); ++i) EXPECT_EQ(model().cell(0, i + 1, fst::kColCmd), c.commands[i]) << i;
    if (QString::fromLatin1(c.name) == QLatin1String("more lines")) {
      EXPECT_EQ(model().cell(0, 500, fst::kColCmd), QStringLiteral("SQR"));
    }
    if (QString::fromLatin1(c.name) == QLatin1String("no CR LF at its end")) {
      EXPECT_EQ(model().cell(0, 1, fst::kColLabel), QStringLiteral("LAB"));
      EXPECT_EQ(model().cell(0, 2, fst::kColLabel), QStringLiteral("LB"));
    }
  }
  // A file that cannot be opened: one message and an empty page.
  messages->clear();
  editor->ReadFstFromFile(QDir(dir.path()).filePath(QStringLiteral("missing.fst")));
  EXPECT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(model().cell(0, 1, fst::kColCmd).isEmpty());
}

// An argument longer than its field is cut only after the question naming
// its step; a file that cannot be written keeps the old one and the page marked.
TEST_F(FstStorage, FstFileWritesAskBeforeCuttingAndKeepTheOldFileOnFailure) {
  connect("960");
  write({{nullptr, "VAL", nullptr, nullptr}, {nullptr, "VAL", nullptr, nullptr}});
  model().setCell(0, 2, fst::kColArg1, QString(31, QLatin1Char('7')));
  const QString file = QDir(dir.path()).filePath(QStringLiteral("long.fst"));
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  messages->queueFileName(file);
  messages->queueAnswer(ui::Answer::No);
  EXPECT_FALSE(editor->WriteFstToFile());
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().front().startsWith(QStringLiteral("An argument of step 1 is longer than 30 characters")));
  EXPECT_EQ(readAll(file), QByteArray("old"));
  EXPECT_TRUE(model().page(0).changed);

  messages->clear();
  messages->queueFileName(file);
  messages->queueAnswer(ui::Answer::Yes);
  EXPECT_TRUE(editor->WriteFstToFile());
  EXPECT_EQ(readAll(file).mid(33 + 121 + 9, 31), QByteArray(30, '7') + ' ');

  // A folder that takes no file.
  model().page(0).changed = true;
  messages->clear();
  messages->queueFileName(QDir(dir.path()).filePath(QStringLiteral("no-such-folder/x.fst")));
  messages->queueAnswer(ui::Answer::Yes);
  EXPECT_FALSE(editor->WriteFstToFile());
  const QString why = messages->texts().back();
  EXPECT_TRUE(why.startsWith(QStringLiteral("The FST could not be saved to ") +
                             QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("no-such-folder/x.fst")))))
      << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("no file was made"))) << why.toStdString();
  EXPECT_TRUE(model().page(0).changed);
}

}  // namespace

namespace {

// The composition's hidden editors: the text of a device's FST as the
// configuration save stores it, compiled back to the same code for the download.
TEST_F(FstStorage, TheCompositionsHiddenEditorsGiveTextsAndCode) {
  connect("960-fst");
  EXPECT_FALSE(makeHiddenFstEditor(view)) << "nothing installed yet";
  composition::installDeviceServices();
  std::shared_ptr<FstEditorService> hidden = makeHiddenFstEditor(view);
  ASSERT_TRUE(hidden);
  const QByteArray code = fsts.fsts().at(1).code;
  const QString text = hidden->GetFstText(1, code, static_cast<qint32>(code.size()));
  EXPECT_TRUE(text.startsWith(QStringLiteral("START \tVAL\t2000\t\t\r\n\tSQR\t"))) << text.left(60).toStdString();
  QByteArray compiled;
  ASSERT_TRUE(hidden->RecompileFst(1, text, compiled));
  EXPECT_EQ(hexOf(compiled).toStdString(), hexOf(code).toStdString());
  // Code the program compiled decodes to a text that compiles back to the
  // same bytes: each constant keeps the smallest type that holds it (100 is
  // one unsigned byte, not two), whatever its sign, size or fraction.
  struct Step {
    const char* text;
    const char* code;  // the step's bytes, in hex (END follows)
  };
  const Step steps[] = {
      {"\tVAL\t100\t\t\r\n", "1722640000 00"}, {"\tVAL\t255\t\t\r\n", "1722ff0000 00"},
      {"\tVAL\t256\t\t\r\n", "1724010000 00"}, {"\tVAL\t70000\t\t\r\n", "1726000111 70"},
      {"\tVAL\t-1\t\t\r\n", "1721ff0000 00"},  {"\tVAL\t-200\t\t\r\n", "1723ff3800 00"},
      {"\tVAL\t-70000\t\t\r\n", "1725fffeee 90"}, {"\tVAL\t1.5\t\t\r\n", "17273fc000 00"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    // A download's editor compiles each FST once: a fresh one for each text.
    std::shared_ptr<FstEditorService> editor = makeHiddenFstEditor(view);
    ASSERT_TRUE(editor);
    QByteArray first;
    ASSERT_TRUE(editor->RecompileFst(1, QString::fromLatin1(step.text), first));
    EXPECT_EQ(hexOf(first).toStdString(), hexOf(QByteArray::fromHex(step.code) + '\x20').toStdString());
    const QString decoded = editor->GetFstText(2, first, static_cast<qint32>(first.size()));
    QByteArray again;
    ASSERT_TRUE(editor->RecompileFst(3, decoded, again)) << decoded.toStdString();
    EXPECT_EQ(hexOf(again).toStdString(), hexOf(first).toStdString()) << decoded.toStdString();
  }
  hidden.reset();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

}  // namespace

namespace {

// A save the file refuses part-way keeps the row as it was and says why.
TEST_F(FstStorage, ASaveTheFileRefusesKeepsTheOldRow) {
  cfgtest::ConfigFileBuilder b = flagship();
  b.fst(1, QStringLiteral("V1"), QStringLiteral("Pumps"), QByteArray(1, ' '), QStringLiteral("\tSQR\t\t\t\r\n"));
  openFile(b);
  // A file that holds a trigger is refused at opening: the refusal comes from
  // one added to the open file, as another program might.
  opened.data().cnConfigDB->execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF Text ON tFST BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  model().setCell(0, 1, fst::kColCmd, QStringLiteral("ABS"));
  messages->queueAnswer(ui::Answer::Yes);
  answerDetails(true, QStringLiteral("V9"), QStringLiteral("Changed"));
  EXPECT_FALSE(editor->SaveFstToConfigFile(1));
  ASSERT_EQ(messages->texts().size(), 2);
  EXPECT_TRUE(messages->texts()[1].startsWith(QStringLiteral("frmFstEditor: Error "))) << messages->texts()[1].toStdString();
  const std::optional<Row> kept = row(1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->version, QStringLiteral("V1"));
  EXPECT_EQ(kept->text, QStringLiteral("\tSQR\t\t\t\r\n"));
  EXPECT_TRUE(model().page(0).changed);
}

}  // namespace
