// The EFM conversion window with stand-ins of the converter components as
// plug-ins of the test's own plug-in folder: what is offered, the rules of
// the output names (prefix, cleaned meter names, unique names), single- and
// multi-file runs with a refused file, a cancel between meters and a
// refusing start, a period that ends before it starts, and the opening
// after a collection.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <elf.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "app/settings.h"
#include "common/layout_check.h"
#include "app/timer.h"
#include "collect/collect_windows.h"
#include "collect/efm_conversion.h"
#include "collect/efm_converter.h"
#include "collect/frm_convert_efm_file.h"
#include "collect/frm_dialog.h"
#include "common/page_sheet.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "dictionary/databases.h"
#include "plugin/component.h"
#include "plugin/library_file.h"
#include "shell/screen_forms.h"
#include "collect/window_ids.h"
#include "shell/window_ids.h"
#include "ui/form_registry.h"
#include "common/press.h"

namespace {

// Settings section in which chooseFiles stores the folder that the file picker starts from.
const QString kSection = QStringLiteral("InitDir");
// File names for installPlugins when a test wants the complete set. With just Dorvex.so installed,
// Flow-Cal stays hidden, so tests that run Flow-Cal need this list.
const QStringList kAllPlugins{QStringLiteral("Brennic.so"), QStringLiteral("Dorvex.so"), QStringLiteral("DodaRodUvuvuv.so")};

// Answers a window from inside the event loop. A single shot looks after 50 ms, and if the form is
// not loaded and visible yet it arms the same check again, with no limit on the tries. It has to
// be called before the press that opens the window, because that press leaves it to this callback
// to work the window. The name and the action are copied into the timer, so the caller's locals
// need not live on.
template <class F>
void whenShown(const QString& name, std::function<void(F&)> act) {
  app::singleShot(50, [name, act] {
    if (auto* f = ui::loadedFormAs<F>(name); f && f->isVisible())
      act(*f);
    else
      whenShown<F>(name, act);
  });
}

// Gives each test its own temporary folder with program databases, an efm folder for the input and
// an out folder for the results. The scripted services record message boxes in messages, which the
// tests read back instead of a user answering them.
class ConvertTest : public ::testing::Test, protected testctx::ScopedTestContext, public testui::ScriptedServices<> {
 public:
  // The databases are copied before they are opened, and a failed assertion here ends the test
  // before its body runs.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    installScriptedServices();
    // Just the input and output folders are made here. The plugins folder is left out, so a test
    // that installs nothing runs with no converters at all.
    QDir(dir.path()).mkpath(QStringLiteral("efm"));
    QDir(dir.path()).mkpath(QStringLiteral("out"));
  }
  // The window is unloaded while the databases are still open. The two variables belong to the
  // process and not to the fixture, so leaving them set would slow down or refuse the runs of
  // later tests.
  void TearDown() override {
    if (form) form->Unload();
    qunsetenv("TEST_CONVERTER_SLOW_MS");
    qunsetenv("TEST_CONVERTER_REFUSE");
    closeProgramDatabases();
  }

  // The plug-ins the program's folder holds.
  void installPlugins(const QStringList& names) {
    // Making the folder again does no harm, but QFile::copy does not overwrite, so installing the
    // same plug-in twice in one test fails. An assertion that fails here leaves just this helper;
    // the calling test runs on.
    QDir(dir.path()).mkpath(QStringLiteral("plugins"));
    for (const QString& n : names)
      ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_TEST_PLUGINS "/") + n, QDir(plugin::pluginFolder()).filePath(n)));
  }
  // An EFM file as a collection leaves it: its kind, device header,
  // collection time and the tags of its meter points (point type 113).
  QString efm(const QString& name, int kivType, const QStringList& meters, int address = 1, int group = 2) {
    // Builds the file from the empty template database plus rows. The kind decides which
    // conversions accept the file, and address and group feed the name prefix. The returned path
    // lets a test add rows of its own before it opens the window.
    const QString file = QDir(dir.path()).filePath(QStringLiteral("efm/") + name);
    EXPECT_TRUE(QFile::copy(gTemplateDbFile(), file));
    // QFile::copy carries the source's permissions over, so a read-only template would otherwise
    // give a copy that the inserts below cannot write.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("INSERT INTO tFileInformation (FileType) VALUES ('efm')"));
    cn.execute(QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup, StationName) VALUES (?, ?, ?, 'Site')"),
               {kivType, address, group});
    // The literal 1 refers to the device header inserted just above, as the 1 in the meter rows
    // below refers to this row. The time is the one that appears in prefixed output names as
    // 05Mar2024_1430_.
    cn.execute(QStringLiteral("INSERT INTO tConfigHeader (KivHeaderID, Operator, TimeUploaded) VALUES (1, 'LOI', ?)"),
               {QStringLiteral("2024-03-05 14:30:00")});
    // Point numbers count from 1, so the meters A and B become points 1 and 2. Parameter 0 carries
    // the tag that the window lists as the meter's name. An empty list writes no meter rows.
    for (int i = 0; i < meters.size(); ++i)
      cn.execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) "
                                "VALUES (1, 113, ?, 0, ?)"),
                 {i + 1, meters.at(i)});
    return file;
  }
  // Leaves an empty file in the output folder, to occupy a name before a run. An existing file of
  // that name would be truncated.
  void touchOut(const QString& name) {
    QFile f(out(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Without a name this gives the output folder itself, with a slash at the end.
  QString out(const QString& name = {}) const { return QDir(dir.path()).filePath(QStringLiteral("out/") + name); }
  // Sorted by name, so expected lists must be in that order too: first.DET comes before
  // first_1.DET because the dot sorts before the underscore.
  QStringList outputs() const { return QDir(out()).entryList(QDir::Files, QDir::Name); }

  // Loads the window and hands it back for the test to drive directly. The reference stays good
  // while form holds the window, which TearDown unloads. Plug-ins have to be installed before this
  // call, since loading decides which conversions are offered.
  frmConvertEfmFile& open() {
    form = new frmConvertEfmFile;
    form->Load();
    return *form.get();
  }
  // The files chosen in the picker (all of the folder's, less `unchosen`).
  void chooseFiles(frmConvertEfmFile& f, const QStringList& unchosen = {}) {
    // Written before the browse button is pressed, because the picker takes its starting folder
    // from this setting.
    app::saveSetting(kSection, QStringLiteral("EfmFilesToConvert"), QDir(dir.path()).filePath(QStringLiteral("efm")));
    whenShown<frmDialog>(QStringLiteral("frmDialog"), [unchosen](frmDialog& d) {
      // The loop just takes selections away; it relies on the picker opening with the folder's
      // files selected. Names that are not in the list have no effect.
      for (int i = 0; i < d.FileList().ListCount(); ++i)
        if (unchosen.contains(d.FileList().List(i))) d.FileList().setSelected(i, false);
      testui::press(d, frmDialog::kOk);
    });
    // The waiter above is armed first, since it is what presses OK in the dialog that this opens.
    testui::press(f, frmConvertEfmFile::kBrowseFiles);
  }
  // Types the output folder into the folder dialog and accepts it. The path is made beforehand and
  // copied into the callback, which runs later from a timer.
  void chooseTarget(frmConvertEfmFile& f) {
    const QString target = out();
    whenShown<frmDialog>(QStringLiteral("frmDialog"), [target](frmDialog& d) {
      d.TextBox1().setText(target);
      // The change handler is called by hand so that the dialog has dealt with the new text before
      // OK is pressed.
      d.TextBox1_Change();
      testui::press(d, frmDialog::kOk);
    });
    testui::press(f, frmConvertEfmFile::kBrowseFolder);
  }
  // Puts the recorded messages into one string. Comparing it with a single text therefore also
  // proves that no second message came up, as that would add a bar and more text.
  QString joined() const { return messages->texts().join(QLatin1Char('|')); }

  // Declared before form, so it is destroyed after it and the files outlast the window that uses
  // them.
  QTemporaryDir dir;
  ui::FormRef<frmConvertEfmFile> form;
};

TEST_F(ConvertTest, WithoutConvertersNothingIsOfferedAndStartStaysDisabled) {
  frmConvertEfmFile& f = open();
  for (int i : {0, 1, 2}) EXPECT_FALSE(f.OptionButton(i).Visible());
  EXPECT_EQ(f.mFilter(), nullptr);
  EXPECT_EQ(f.statusText(), QStringLiteral("No EFM file converter is installed: there is nothing to convert with."));
  // Working the button's state out afresh must not enable it either, so the disabled state is no
  // mere leftover from loading.
  f.UpdateStartButton();
  EXPECT_FALSE(f.cmdButton(frmConvertEfmFile::kStart).Enabled());
  // Asking for Flow-Cal with nothing installed yields -1, the answer for no conversion at all, and
  // not the index that was asked for.
  EXPECT_EQ(efmconv::initialConversion(efmconv::kFlowCal), -1);
}

TEST_F(ConvertTest, OnlyThePluginsOfTheProgramsFolderLoad) {
  installPlugins({QStringLiteral("Dorvex.so")});
  // The results of create are just compared with null here; what matters is which pairs of file
  // name and identifier produce a component.
  EXPECT_NE(plugin::create<EfmConverter>(QStringLiteral("Dorvex.so"), QStringLiteral("Dorvex.ctlDorvex")), nullptr);
  EXPECT_EQ(plugin::create<EfmConverter>(QStringLiteral("Dorvex.so"), QStringLiteral("Brennic.ROZO")), nullptr)
      << "an identifier the library does not make";
  EXPECT_EQ(plugin::create<EfmConverter>(QStringLiteral("../plugins/Dorvex.so"), QStringLiteral("Dorvex.ctlDorvex")),
            nullptr)
      << "a path is no plug-in name";
  // Brennic.so exists among the test plug-ins but was not copied into this program's folder, so
  // the lookup must not find it elsewhere.
  EXPECT_EQ(plugin::create<EfmConverter>(QStringLiteral("Brennic.so"), QStringLiteral("Brennic.ROZO")), nullptr);
  frmConvertEfmFile& f = open();
  EXPECT_FALSE(f.OptionButton(0).Visible());
  EXPECT_FALSE(f.OptionButton(1).Visible()) << "without the outside CFX plug-in Flow-Cal stays hidden";
  EXPECT_TRUE(f.OptionButton(2).Value()) << "the first choice is a converter that is there";
  EXPECT_EQ(f.mFilterType(), efmconv::kAgaDet);
}

// --- damaged plug-ins -----------------------------------------------------------------------

// A copy of the real Dorvex.so, damaged.
QByteArray builtDorvex() {
  // Reads the shipped library as it is; the damage is done by the functions below and by the
  // test's own edits.
  QFile f(QStringLiteral(VANTREL_BUILT_PLUGINS "/Dorvex.so"));
  // A file that cannot be opened gives an empty array, which the size assertion of the damage test
  // turns into a plain failure.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Views the start of the image as its ELF header. Calling data() detaches the array from copies
// sharing its bytes, so edits stay in this image. The image must hold at least the 64 header
// bytes, and the reference is void once the array is resized.
Elf64_Ehdr& headerOf(QByteArray& image) { return *reinterpret_cast<Elf64_Ehdr*>(image.data()); }

// Without its section header table, which the loader never reads.
QByteArray withoutSections(QByteArray image) {
  // The image came in by value, so the caller's bytes stay whole. Offset, count and name index are
  // cleared together, so the header consistently claims no section table. A cut file can then be
  // judged by its segments alone.
  headerOf(image).e_shoff = 0;
  headerOf(image).e_shnum = 0;
  headerOf(image).e_shstrndx = 0;
  return image;
}

// Its last loadable segment says it holds more of the file than there is.
QByteArray withALongLastSegment(QByteArray image) {
  // headerOf has already detached the copy, so the data() calls below return the same buffer and
  // this reference stays valid.
  const Elf64_Ehdr& header = headerOf(image);
  Elf64_Phdr* last = nullptr;
  for (int i = 0; i < header.e_phnum; ++i) {
    // Entry i lies at the table's offset plus i times the entry size of 56 bytes: with a table at
    // byte 64, entry 2 starts at byte 176.
    auto* segment = reinterpret_cast<Elf64_Phdr*>(image.data() + header.e_phoff + i * sizeof(Elf64_Phdr));
    // Overwritten at each match, so the last loadable entry in table order remains.
    if (segment->p_type == PT_LOAD) last = segment;
  }
  // Adding the complete file size pushes the segment's end past the end of the file however small
  // the segment was. An image without a loadable segment is returned unchanged.
  if (last) last->p_filesz += static_cast<Elf64_Xword>(image.size());
  return image;
}

// The outcome of one load in a child process. The defaults describe an attempt that could not be
// made, so a failed pipe, fork or wait shows up as not ended and fails the test.
struct LoadAttempt {
  bool ended = false;  // by itself, not by a signal
  int status = -1;     // 0 no component, 1 a component
  int signal = 0;
  // The text of plugin::loadFailure as the child saw it, sent back through the pipe because the
  // child's memory is out of the parent's reach.
  QString failure;
};

// Makes the Dorvex component in a child process, so that a library that
// kills the process on loading cannot take the test program with it.
LoadAttempt loadInAChild() {
  int pipeEnds[2];
  // Without a pipe there is no way to get the reason back, so the default attempt is returned and
  // no child is started.
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  // The child closes the reading end, makes one attempt, reports and leaves through _exit. That
  // skips the exit handlers and the buffered output it inherited from the test program, which
  // would otherwise run or print twice.
  if (child == 0) {
    ::close(pipeEnds[0]);
    // The raw pointer is just tested for null. The component is not released, as the process ends
    // right after.
    void* made = plugin::createComponent(QStringLiteral("Dorvex.so"), QStringLiteral("Dorvex.ctlDorvex"),
                                         EfmConverter::kInterface);
    // Asked for after the attempt, because the attempt is what records the reason. It is empty
    // when the library loaded.
    const QByteArray failure = plugin::loadFailure(QStringLiteral("Dorvex.so")).toUtf8();
    qsizetype written = 0;
    // One write may take just part of the text, so the loop goes on from what was written. An
    // error or a zero ends it, and the parent then sees a shortened reason.
    while (written < failure.size()) {
      const ssize_t n = ::write(pipeEnds[1], failure.constData() + written, static_cast<size_t>(failure.size() - written));
      if (n <= 0) break;
      written += n;
    }
    ::_exit(made ? 1 : 0);
  }
  ::close(pipeEnds[1]);
  QByteArray failure;
  char buffer[512];
  // Reads until the writing end is closed everywhere, which is why the parent closed its own copy
  // first; otherwise this would wait forever. It also has to come before waitpid, since a child
  // blocked on a full pipe would not exit.
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
  ::close(pipeEnds[0]);
  LoadAttempt attempt;
  int status = 0;
  // A failed fork gets this far harmlessly: with both writing ends closed, the read loop ended at
  // once.
  if (child < 0 || ::waitpid(child, &status, 0) != child) return attempt;
  // The exit code means something just for a child that exited, and the signal number just for one
  // that was killed. A crash while loading thus gives status -1 and the signal, for instance 11
  // for a segmentation fault on Linux.
  attempt.ended = WIFEXITED(status);
  attempt.status = attempt.ended ? WEXITSTATUS(status) : -1;
  attempt.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  attempt.failure = QString::fromUtf8(failure);
  return attempt;
}

// A plug-in file that is no whole library of this machine is refused before
// the loader maps it, with the reason; the whole one loads.
TEST_F(ConvertTest, ADamagedPlugInIsRefusedBeforeItIsLoadedSayingWhy) {
  const QByteArray whole = builtDorvex();
  // Two cases keep the first 100,000 bytes, which is a cut just when the library is longer than
  // that.
  ASSERT_GT(whole.size(), 100000);
  // The common beginning of the cut-short messages, up to and including the opening bracket; each
  // case adds which part ends where.
  const QString cutShort = QStringLiteral(R"(The plug-in Dorvex\.so cannot be loaded: the file is cut short \()");
  struct Case {
    const char* name;
    QByteArray file;
    QString failure;  // a pattern of the whole sentence; empty: it loads
  };
  // Each variant changes a single property of an otherwise whole file, so just the check for that
  // property can be the one that refuses it.
  QByteArray otherClass = whole;
  otherClass[EI_CLASS] = ELFCLASS32;
  QByteArray otherOrder = whole;
  otherOrder[EI_DATA] = ELFDATA2MSB;
  // Another processor: the header's machine (bytes 18 and 19, little-endian here).
  QByteArray otherProcessor = whole;
  // Picks a processor that this machine is not: on ARM 64-bit the x86-64 number, otherwise the ARM
  // one. The cast matters because EM_AARCH64 is 183, which a signed char would give back as -73
  // and which would then not compare equal.
  const int foreign = static_cast<quint8>(whole[18]) == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
  // The number is split into low and high byte: 183 becomes 0xB7 and 0, while x86-64, 62, becomes
  // 0x3E and 0.
  otherProcessor[18] = static_cast<char>(foreign & 0xff);
  otherProcessor[19] = static_cast<char>(foreign >> 8);
  const QString foreignName = foreign == EM_AARCH64 ? QStringLiteral(R"(ARM 64-bit \(aarch64\))") : QStringLiteral("x86-64");
  // The cuts are placed so that a different part is the first one missing: 40 bytes end inside the
  // 64-byte header, and 64 bytes leave the header but no program table. With one byte missing, the
  // section table must be named as ending at exactly the full size, so this expects that table to
  // be the last thing in the file. The last case is the counter-check that an undamaged library
  // loads.
  const Case cases[] = {
      {"empty", QByteArray(), QStringLiteral(R"(The plug-in Dorvex\.so cannot be loaded: the file is empty)")},
      {"a text", QByteArray("not a library\n"),
       QStringLiteral(R"(The plug-in Dorvex\.so cannot be loaded: the file is no shared library)")},
      {"another word size", otherClass,
       QStringLiteral(R"(The plug-in Dorvex\.so cannot be loaded: the library is built for another word size \(32-bit; this program is 64-bit\))")},
      {"another byte order", otherOrder,
       QStringLiteral(R"(The plug-in Dorvex\.so cannot be loaded: the library is built for another byte order \(big-endian; this machine is little-endian\))")},
      {"another processor", otherProcessor,
       QStringLiteral(R"(The plug-in Dorvex\.so cannot be loaded: the library is built for another processor \()") + foreignName +
           QStringLiteral(R"(; this machine is .+\))")},
      {"cut inside its header", whole.left(40), cutShort + QStringLiteral(R"(its header ends at byte 64, the file at byte 40\))")},
      {"its header alone", whole.left(64),
       cutShort + QStringLiteral(R"(its program header table ends at byte \d+, the file at byte 64\))")},
      {"its first 100,000 bytes", whole.left(100000),
       cutShort + QStringLiteral(R"(its section header table ends at byte \d+, the file at byte 100000\))")},
      {"its last byte missing", whole.left(whole.size() - 1),
       cutShort + QStringLiteral(R"(its section header table ends at byte %1, the file at byte %2\))")
                      .arg(whole.size())
                      .arg(whole.size() - 1)},
      {"its first 100,000 bytes, without section headers", withoutSections(whole).left(100000),
       cutShort + QStringLiteral(R"(its loadable segment \d+ ends at byte \d+, the file at byte 100000\))")},
      {"a segment reaching past its end", withALongLastSegment(whole),
       cutShort + QStringLiteral(R"(its loadable segment \d+ ends at byte \d+, the file at byte %1\))").arg(whole.size())},
      {"whole", whole, QString()},
  };
  QDir(dir.path()).mkpath(QStringLiteral("plugins"));
  const QString file = QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"));
  for (const Case& c : cases) {
    // Names the case in the output of a failure, since the assertions below are shared by the
    // whole table.
    SCOPED_TRACE(c.name);
    // Each case replaces the file of the one before. The parent process makes no component here,
    // so no earlier load can answer for the new bytes.
    QFile::remove(file);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(c.file), c.file.size());
    // Closed before the child starts, so that buffered bytes are on disk when the library is
    // examined.
    out.close();
    const LoadAttempt attempt = loadInAChild();
    // Checked before the status, which would be -1 for a killed child and would hide the actual
    // cause.
    ASSERT_TRUE(attempt.ended) << "killed by signal " << attempt.signal;
    EXPECT_EQ(attempt.status, c.failure.isEmpty() ? 1 : 0);
    if (c.failure.isEmpty()) {
      EXPECT_TRUE(attempt.failure.isEmpty()) << attempt.failure.toStdString();
    } else {
      // Anchored at both ends, so the complete sentence has to match; words added before or after
      // the expected reason fail the case.
      const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.failure));
      EXPECT_TRUE(pattern.match(attempt.failure).hasMatch()) << attempt.failure.toStdString();
    }
  }
}

// The window offers what loads and its log says why a plug-in it found did not.
TEST_F(ConvertTest, TheWindowLeavesOutADamagedPlugInAndLogsWhy) {
  // One plug-in is whole and the other cut, to show that the damaged one does not take the good
  // one's choice away.
  installPlugins({QStringLiteral("Brennic.so")});
  const QString file = QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"));
  {
    // The inner block closes the file, so the cut library is complete on disk before it is
    // examined.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(builtDorvex().left(100000));
  }
  // Refused before the loader sees it: safe to open the window here.
  ASSERT_FALSE(plugin::libraryFileProblem(file).isEmpty());
  frmConvertEfmFile& f = open();
  EXPECT_TRUE(f.OptionButton(frmConvertEfmFile::kRozo).Visible());
  EXPECT_FALSE(f.OptionButton(frmConvertEfmFile::kAgaDet).Visible());
  EXPECT_TRUE(f.logText().contains(
      QStringLiteral("The plug-in Dorvex.so cannot be loaded: the file is cut short (its section header table ends at byte ")))
      << f.logText().toStdString();
  // The missing CFX plug-in adds no entry: a plug-in that is absent counts as not installed, and
  // just one that was found and refused counts as a failure.
  EXPECT_EQ(efmconv::loadFailures().size(), 1);
}

// What --list-conversions prints for each plug-in: the file the loader
// holds, never one that merely lies in the folder.
TEST_F(ConvertTest, ThePathOfAPlugInIsKnownOnceItIsLoadedFromThePlugInFolder) {
  installPlugins({QStringLiteral("Dorvex.so"), QStringLiteral("Brennic.so")});
  const QString dorvex = QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"));
  EXPECT_TRUE(plugin::loadedPath(QStringLiteral("Dorvex.so")).isEmpty()) << "in the folder, not loaded yet";
  ASSERT_NE(plugin::create<EfmConverter>(QStringLiteral("Dorvex.so"), QStringLiteral("Dorvex.ctlDorvex")), nullptr);
  // Both sides are resolved to canonical paths, so a temporary folder reached through a symbolic
  // link does not make equal files look different.
  EXPECT_EQ(QFileInfo(plugin::loadedPath(QStringLiteral("Dorvex.so"))).canonicalFilePath(),
            QFileInfo(dorvex).canonicalFilePath());
  EXPECT_TRUE(plugin::loadedPath(QStringLiteral("Brennic.so")).isEmpty()) << "never created, so never loaded";
  EXPECT_TRUE(plugin::loadedPath(QStringLiteral("../plugins/Dorvex.so")).isEmpty()) << "a path is no plug-in name";
  EXPECT_TRUE(plugin::loadedPath(QStringLiteral("Missing.so")).isEmpty());
}

TEST_F(ConvertTest, TheOptionsFollowDeviceTypeAndCfxVersion) {
  installPlugins(kAllPlugins);
  frmConvertEfmFile& f = open();
  // With the complete set installed, Flow-Cal is the conversion chosen at the start.
  EXPECT_TRUE(f.OptionButton(frmConvertEfmFile::kFlowCal).Value());
  // The value is set first and the click handler called afterwards, so that the handler finds the
  // new choice in place. Other tests that set a button directly follow the same order.
  f.OptionButton(frmConvertEfmFile::kCfx8).setValue(true);
  f.OptionButton_Click(frmConvertEfmFile::kCfx8);
  EXPECT_EQ(f.OptionButton(frmConvertEfmFile::kOlderDevices).Caption(), QStringLiteral("VU237"));
  f.OptionButton(frmConvertEfmFile::kRozo).setValue(true);
  f.OptionButton_Click(frmConvertEfmFile::kRozo);
  EXPECT_EQ(f.OptionButton(frmConvertEfmFile::kOlderDevices).Caption(),
            QStringLiteral("Kiv613/618/654, MX233,234,237,452,523/524"));
  // A list with one file in it is needed for the next step, which must empty it.
  efm(QStringLiteral("one.efm"), 6, {QStringLiteral("M1")});
  chooseFiles(f);
  ASSERT_EQ(f.EfmFileList1().ListCount(), 1);
  // The older devices: no ROZO, and a ROZO choice moves to AGA/DET; the lists start again.
  f.OptionButton(frmConvertEfmFile::kOlderDevices).setValue(true);
  f.OptionButton_Click(frmConvertEfmFile::kOlderDevices);
  // ROZO was the current choice until the device type changed, so disabling it alone would leave
  // an unavailable conversion chosen; the next line checks that the choice moved.
  EXPECT_FALSE(f.OptionButton(frmConvertEfmFile::kRozo).Enabled());
  EXPECT_TRUE(f.OptionButton(frmConvertEfmFile::kAgaDet).Value());
  EXPECT_EQ(f.EfmFileList1().ListCount(), 0);
  EXPECT_TRUE(f.TextBox(0).Text().isEmpty());
  EXPECT_FALSE(f.cmdButton(frmConvertEfmFile::kStart).Enabled());
}

// The files and the folder chosen stay when another conversion is chosen.
// Another device type starts the choice again: the files, which are of the
// other series, go, and both folders with them. After a run, whose source
// box is empty, the run's list goes with another conversion, and so does
// the run's outcome on the status line.
TEST_F(ConvertTest, TheChosenFilesAndFolderStayAcrossAnotherConversion) {
  installPlugins(kAllPlugins);
  frmConvertEfmFile& f = open();
  testui::pick(f, frmConvertEfmFile::kRozo);
  // The file has to be one that the three conversions tried below accept, and its two meters make
  // a kept meter list recognisable by its count.
  efm(QStringLiteral("one.efm"), 6, {QStringLiteral("M1"), QStringLiteral("M2")});
  chooseFiles(f);
  chooseTarget(f);
  const QString source = f.TextBox(0).Text();
  const QString target = f.TextBox(1).Text();
  ASSERT_FALSE(source.isEmpty());
  ASSERT_FALSE(target.isEmpty());
  ASSERT_EQ(f.MeterList().ListCount(), 2);
  // The round ends on ROZO again, so the run that follows uses the conversion the files were first
  // chosen for.
  for (const int conversion : {frmConvertEfmFile::kAgaDet, frmConvertEfmFile::kFlowCal, frmConvertEfmFile::kRozo}) {
    SCOPED_TRACE(conversion);
    testui::pick(f, conversion);
    EXPECT_EQ(f.TextBox(0).Text(), source);
    EXPECT_EQ(f.TextBox(1).Text().toStdString(), target.toStdString());
    ASSERT_EQ(f.EfmFileList1().ListCount(), 1);
    EXPECT_EQ(f.EfmFileList1().List(0), QStringLiteral("one.efm"));
    EXPECT_TRUE(f.EfmFileList1().Visible());
    // The meter count is left open for AGA/DET, whose outputs are named after the file and not
    // after its meters. Coming back to a conversion by meter must show both meters again.
    if (conversion != frmConvertEfmFile::kAgaDet) {
      EXPECT_EQ(f.MeterList().ListCount(), 2);
    }
    f.UpdateStartButton();
    EXPECT_TRUE(f.cmdButton(frmConvertEfmFile::kStart).Enabled());
  }
  testui::press(f, frmConvertEfmFile::kStart);
  // During and after a run the second list stands for the files, with a selected entry for each
  // one done; the checks below show it being taken away again.
  EXPECT_TRUE(f.EfmFileList2().Visible());
  EXPECT_FALSE(f.statusText().isEmpty());
  testui::pick(f, frmConvertEfmFile::kAgaDet);
  EXPECT_TRUE(f.statusText().isEmpty()) << "the last run's outcome is not the new conversion's";
  EXPECT_FALSE(f.EfmFileList2().Visible()) << "the run's list goes";
  EXPECT_EQ(f.EfmFileList2().ListCount(), 0);
  EXPECT_EQ(f.EfmFileList1().ListCount(), 0);
  // The target folder outlives both the run and the change of conversion; just the source has to
  // be chosen anew.
  EXPECT_EQ(f.TextBox(1).Text().toStdString(), target.toStdString());
  // Chosen again so that the device type change has something to clear.
  chooseFiles(f);
  ASSERT_EQ(f.EfmFileList1().ListCount(), 1);
  testui::pick(f, frmConvertEfmFile::kOlderDevices);
  EXPECT_EQ(f.EfmFileList1().ListCount(), 0);
  EXPECT_TRUE(f.TextBox(0).Text().isEmpty());
  EXPECT_TRUE(f.TextBox(1).Text().isEmpty()) << "another device type clears both folder boxes";
  EXPECT_FALSE(f.cmdButton(frmConvertEfmFile::kStart).Enabled());
}

// A ROZO run whose meter's segment logs none of the values the volume items
// take, for every hour or for some, writes its files, but is reported as
// such, never as completed.
struct EmptyVolumes {
  const char* name;
  int hoursWithARunValue;  // of the three logged hours, the first ones log the run's differential pressure
  const char* said;        // in the log after "NO VALUES: run.efm (Run A): "
};
// GoogleTest calls this to print the parameter in its messages; without it the struct would appear
// as raw bytes.
void PrintTo(const EmptyVolumes& c, std::ostream* os) { *os << c.name; }

// Combines the window fixture with a parameter, so each row of the table runs in a fresh folder
// with its own databases.
class RozoEmptyVolumes : public ConvertTest, public ::testing::WithParamInterface<EmptyVolumes> {};

TEST_P(RozoEmptyVolumes, TheShippedConverterReportsTheMeter) {
  const EmptyVolumes& c = GetParam();
  QDir(dir.path()).mkpath(QStringLiteral("plugins"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Brennic.so"),
                          QDir(plugin::pluginFolder()).filePath(QStringLiteral("Brennic.so"))));
  const QString file = efm(QStringLiteral("run.efm"), 6, {QStringLiteral("Run A")});
  // The test leaves the period as the window proposes it, so the logged hours have to lie inside
  // that period. Yesterday does, where a fixed date would drop out of it as time passes.
  const QDate day = QDate::currentDate().addDays(-1);
  {
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("UPDATE tFileInformation SET FirmwareVersionAtCreate = 'W68001X    Ver3.30'"));
    // These rows tie the meter to its two analog inputs and to station 1. The last one gives that
    // station history segment 2, the number the segment row below and the expected message both
    // carry.
    cn.execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES "
                              "(1, 113, 1, 11, '0'), (1, 113, 1, 21, '0'), (1, 113, 1, 25, '103,0,0'), (1, 113, 1, 27, '103,1,0'), "
                              "(1, 113, 1, 29, '106,0,0'), (1, 112, 1, 12, '2')"));
    // Segment 2 logs two analog inputs, hourly, and the run's differential
    // pressure in the first hours only.
    cn.execute(QStringLiteral("INSERT INTO tHistorySegmentParameters (HistorySegmentID, SegmentNumber, NumConfiguredPoints, "
                              "PeriodicEntries, DailyEntries) VALUES (1, 2, 3, 840, 35)"));
    cn.execute(QStringLiteral("INSERT INTO tHistoryDataHeader (HistoryDataHeaderID, HistoryHeaderID, HistorySegmentID, "
                              "HistoryTypeID) VALUES (1, 1, 1, 1)"));
    // Points 1 and 2 are the analog inputs; point 3 belongs to the meter itself, which its leading
    // 113 shows. Just point 3 gives the volume file something to print.
    cn.execute(QStringLiteral("INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, "
                              "ArchiveType, AvgRateType) VALUES (1, 1, 0, '103, 0, 21', 128, 0), (2, 1, 1, '103, 1, 21', 128, 0), "
                              "(3, 1, 2, '113, 0, 26', 128, 3)"));
    // The hour doubles as the time stamp's key, so hour 2 is row 2 and stands for 02:00.
    for (int hour = 1; hour <= 3; ++hour) {
      cn.execute(QStringLiteral("INSERT INTO tTimeStamps (TimeStampID, TimeStamp) VALUES (?, ?)"),
                 {hour, QDateTime(day, QTime(hour, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
      cn.execute(QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) "
                                "VALUES (1, 1, ?, 12.5), (1, 2, ?, 13.5)"),
                 {hour, hour});
      // With a count of 1, just 01:00 gets a value; 02:00 and 03:00 go without, hence 2 of 3 lines
      // and 02:00 as the first. With a count of 0, no hour gets one.
      if (hour <= c.hoursWithARunValue)
        cn.execute(QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) "
                                  "VALUES (1, 3, ?, 42.25)"),
                   {hour});
    }
  }
  frmConvertEfmFile& f = open();
  testui::pick(f, frmConvertEfmFile::kRozo);
  chooseFiles(f);
  ASSERT_EQ(f.MeterList().ListCount(), 1);
  testui::press(f, frmConvertEfmFile::kSelectAll);
  chooseTarget(f);
  testui::press(f, frmConvertEfmFile::kStart);
  // The four files are written even though values are missing, so their presence alone says
  // nothing about success.
  EXPECT_EQ(outputs(), (QStringList{QStringLiteral("Run A.ana"), QStringLiteral("Run A.arm"), QStringLiteral("Run A.evt"),
                                    QStringLiteral("Run A.vol")}));
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion INCOMPLETE: files without values."));
  // Fills the day in for %1. The text for no values at all has no such mark; arg then returns it
  // unchanged, with a warning from Qt on the console.
  const QString said = QString::fromLatin1(c.said).arg(day.toString(QStringLiteral("MM/dd/yyyy")));
  EXPECT_TRUE(f.logText().contains(QStringLiteral("NO VALUES: run.efm (Run A): ") + said)) << f.logText().toStdString();
  EXPECT_TRUE(joined().contains(QStringLiteral("Conversion INCOMPLETE: files without values.\r\n\r\nrun.efm (Run A): ")))
      << joined().toStdString();
}

// The last argument turns the name field into part of the test's name, so the names must be
// distinct and made of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Hours, RozoEmptyVolumes,
    ::testing::Values(
        EmptyVolumes{"NoHourHasAValue", 0,
                     "the volume file's 3 line(s) hold no value: the history segment 2 logs none of the meter's values"},
        EmptyVolumes{"TheLastTwoHoursHaveNone", 1,
                     "2 of the volume file's 3 line(s) hold no value, the first the hour ending %1 02:00: for those hours "
                     "the history segment 2 logs none of the meter's values"}),
    [](const ::testing::TestParamInfo<EmptyVolumes>& info) { return std::string(info.param.name); });

// The base name made unique among the target folder's files.
struct Unique {
  // One row: the files already in the output folder, the base name wanted and the name expected
  // back.
  const char* name;
  QStringList present;
  const char* base;
  const char* expected;
};

class UniqueNames : public ConvertTest, public ::testing::WithParamInterface<Unique> {};

TEST_P(UniqueNames, NeverReplaceAnEarlierOutput) {
  const Unique& c = GetParam();
  for (const QString& p : c.present) touchOut(p);
  // Just files matching the given patterns count as taken, and the answer is a base name without
  // an extension.
  EXPECT_EQ(efmconv::uniqueBaseName(out(), QString::fromLatin1(c.base), {QStringLiteral("*.cfx")}),
            QString::fromLatin1(c.expected));
}

// A taken Meter1 becomes Meter1_1, and with that taken too, Meter1_2. A name that itself ends in a
// number counts on from it but keeps its full text, so Run_5 gives Run_5_6 and neither Run_6 nor
// Run_5_1. METER1.CFX blocks Meter1 although a case-sensitive file system would hold both.
INSTANTIATE_TEST_SUITE_P(
    Folders, UniqueNames,
    ::testing::Values(Unique{"Free", {QStringLiteral("Other.cfx")}, "Meter1", "Meter1"},
                      Unique{"OneBefore", {QStringLiteral("Meter1.cfx")}, "Meter1", "Meter1_1"},
                      Unique{"TwoBefore", {QStringLiteral("Meter1.cfx"), QStringLiteral("Meter1_1.cfx")}, "Meter1", "Meter1_2"},
                      Unique{"NumberInTheName", {QStringLiteral("Run_5.cfx")}, "Run_5", "Run_5_6"},
                      Unique{"LetterCaseIgnored", {QStringLiteral("METER1.CFX")}, "Meter1", "Meter1_1"},
                      Unique{"OtherKindsDoNotCount", {QStringLiteral("Meter1.evt")}, "Meter1", "Meter1"}),
    [](const ::testing::TestParamInfo<Unique>& info) { return std::string(info.param.name); });

// Needs neither window nor databases, so it runs without the fixture.
TEST(ConversionNames, PrefixesAndCleanedMeterNames) {
  // The 59 seconds show that the time is cut to the minute and not rounded: the prefix reads 1430,
  // not 1431.
  const QDateTime collected(QDate(2024, 3, 5), QTime(14, 30, 59));
  struct Prefix {
    bool address, date;
    qint16 a, g;
    const char* expected;
  };
  // Address and group are written without padding, 12 and 0 giving A12G0_. Each part that is
  // switched on brings its own closing underscore, so with both off the prefix is empty and adds
  // nothing to the name.
  for (const Prefix& p : {Prefix{true, true, 1, 2, "A1G2_05Mar2024_1430_"}, Prefix{false, true, 1, 2, "05Mar2024_1430_"},
                          Prefix{true, false, 12, 0, "A12G0_"}, Prefix{false, false, 1, 2, ""}})
    EXPECT_EQ(efmconv::namePrefix(p.address, p.a, p.g, p.date, collected), QString::fromLatin1(p.expected));
  struct Clean {
    QString name, expected;
  };
  // Forbidden characters and the tab are replaced one for one by spaces, so the length stays the
  // same. The names of one or two dots stand for folders and turn into underscores, and an empty
  // name still yields one character. The name of 150 letters is cut to the limit.
  for (const Clean& c : {Clean{QStringLiteral("A/B"), QStringLiteral("A B")},
                         Clean{QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("a b c d e f g h i")},
                         Clean{QStringLiteral("tab\there"), QStringLiteral("tab here")},
                         Clean{QStringLiteral("."), QStringLiteral("_")}, Clean{QStringLiteral(".."), QStringLiteral("__")},
                         Clean{QString(), QStringLiteral("_")},
                         Clean{QString(150, QLatin1Char('x')), QString(efmconv::kMaxNameLength, QLatin1Char('x'))},
                         Clean{QStringLiteral("Meter 1"), QStringLiteral("Meter 1")}})
    EXPECT_EQ(efmconv::cleanMeterName(c.name), c.expected) << c.name.toStdString();
}

TEST_F(ConvertTest, ASingleFileRunConvertsTheChosenMetersUnderCleanUniqueNames) {
  installPlugins(kAllPlugins);
  // One name needs cleaning, one is already taken in the output folder and one will be deselected,
  // so a single run covers the three cases.
  efm(QStringLiteral("site.efm"), 6, {QStringLiteral("A/B"), QStringLiteral("Meter1"), QStringLiteral("Skip me")});
  touchOut(QStringLiteral("Meter1.cfx"));
  frmConvertEfmFile& f = open();
  chooseFiles(f);
  ASSERT_EQ(f.EfmFileList1().ListCount(), 1);
  // The notice about characters comes up as soon as the files are chosen, before a run is started.
  EXPECT_EQ(joined(), QStringLiteral("Meter names cannot contain any of the following characters:\r\n"
                                     "\\ / : * ? \" < > |\r\nThese characters will be replaced with a SPACE."));
  ASSERT_EQ(f.MeterList().ListCount(), 3);
  EXPECT_TRUE(f.MeterList().Selected(2));
  EXPECT_FALSE(f.cmdButton(frmConvertEfmFile::kStart).Enabled()) << "no target folder yet";
  chooseTarget(f);
  f.MeterList().setSelected(2, false);
  // Changing the list by code is followed by a refresh of the button, so that Start reflects the
  // present selection.
  f.UpdateStartButton();
  ASSERT_TRUE(f.cmdButton(frmConvertEfmFile::kStart).Enabled());
  // Drops the notice about characters, so the comparison after the run sees just what the run
  // itself said.
  messages->clear();
  testui::press(f, frmConvertEfmFile::kStart);
  // The Meter1.cfx in this list is the empty file made beforehand; the run's own output for that
  // meter is Meter1_1.cfx.
  EXPECT_EQ(outputs(), (QStringList{QStringLiteral("A B.cfx"), QStringLiteral("Meter1.cfx"), QStringLiteral("Meter1_1.cfx")}));
  EXPECT_TRUE(f.logText().contains(QStringLiteral("Meter file name 'A/B' changed to 'A B'.")));
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion COMPLETED."));
  EXPECT_EQ(joined(), QStringLiteral("Conversion COMPLETED."));
  EXPECT_TRUE(f.EfmFileList2().Visible());
  EXPECT_TRUE(f.EfmFileList2().Selected(0));
  EXPECT_TRUE(f.TextBox(0).Text().isEmpty());
  // The run empties the source box, so Start stays off until files are chosen again.
  EXPECT_FALSE(f.cmdButton(frmConvertEfmFile::kStart).Enabled());
  // The window was loaded but not laid out for the screen, so it is given its natural size before
  // the picture is taken.
  f.adjustSize();
  testui::savePagesSideBySide({testui::checkedGrab(f)}, QStringLiteral("frmConvertEfmFile.png"));
}

TEST_F(ConvertTest, PrefixesNameTheOutputsOfEveryMeterOfEveryFile) {
  installPlugins(kAllPlugins);
  efm(QStringLiteral("a.efm"), 6, {QStringLiteral("M1"), QStringLiteral("M2")});
  // A different kind, address and group, so the prefix has to come from each file's own header and
  // cannot be carried over from the first.
  efm(QStringLiteral("b.efm"), 15, {QStringLiteral("L1")}, 7, 3);
  frmConvertEfmFile& f = open();
  testui::pick(f, frmConvertEfmFile::kRozo);
  chooseFiles(f);
  EXPECT_FALSE(f.MeterList().Visible()) << "two files: every meter is converted";
  // The two boxes together switch on the address and date parts; both appear in the names expected
  // below.
  f.CheckBox(0).setValue(1);
  f.CheckBox(1).setValue(1);
  chooseTarget(f);
  ASSERT_TRUE(f.cmdButton(frmConvertEfmFile::kStart).Enabled());
  testui::press(f, frmConvertEfmFile::kStart);
  QStringList expected;
  // Three meters times four extensions give twelve files.
  for (const char* base : {"A1G2_05Mar2024_1430_M1", "A1G2_05Mar2024_1430_M2", "A7G3_05Mar2024_1430_L1"})
    for (const char* ext : {".ana", ".arm", ".evt", ".vol"}) expected << QString::fromLatin1(base) + QString::fromLatin1(ext);
  expected.sort();
  EXPECT_EQ(outputs(), expected);
}

TEST_F(ConvertTest, AFileTheNewConverterRefusesFailsAndTheRunGoesOn) {
  installPlugins(kAllPlugins);
  efm(QStringLiteral("1.efm"), 6, {QStringLiteral("First")});
  efm(QStringLiteral("2.efm"), 2, {QStringLiteral("Older")});  // no Flow-Cal file
  efm(QStringLiteral("3.efm"), 15, {QStringLiteral("Third")});
  frmConvertEfmFile& f = open();
  // Chosen for AGA/DET, which takes all three; Flow-Cal is chosen after.
  f.OptionButton(frmConvertEfmFile::kAgaDet).setValue(true);
  f.OptionButton_Click(frmConvertEfmFile::kAgaDet);
  chooseFiles(f);
  ASSERT_EQ(f.EfmFileList1().ListCount(), 3);
  f.OptionButton(frmConvertEfmFile::kFlowCal).setValue(true);
  f.OptionButton_Click(frmConvertEfmFile::kFlowCal);
  chooseTarget(f);
  testui::press(f, frmConvertEfmFile::kStart);
  EXPECT_EQ(outputs(), (QStringList{QStringLiteral("First.cfx"), QStringLiteral("Third.cfx")}));
  QString log = f.logText();
  // The log ends its lines with a carriage return and a line feed; with the former removed, two
  // neighbouring lines can be matched by one plain text.
  log.remove(QLatin1Char('\r'));
  EXPECT_TRUE(log.contains(QStringLiteral("FAILED: 2.efm\nNO METERS SELECTED: 2.efm\n"))) << log.toStdString();
  // A selected entry marks a file done. The third one shows that the run went on past the refused
  // file.
  EXPECT_TRUE(f.EfmFileList2().Selected(0));
  EXPECT_FALSE(f.EfmFileList2().Selected(1));
  EXPECT_TRUE(f.EfmFileList2().Selected(2));
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion FAILED."));
  EXPECT_EQ(messages->messages.back().text, QStringLiteral("Conversion FAILED.\r\n\r\n2.efm"));
  // Choosing again for Flow-Cal removes the refused file from the list.
  messages->clear();
  // This time Flow-Cal is already the choice when the files are picked, so the check happens at
  // picking and the refused file does not get into the list.
  chooseFiles(f);
  EXPECT_EQ(f.EfmFileList1().ListCount(), 2);
  EXPECT_TRUE(f.logText().contains(QStringLiteral("REMOVED  2.efm")));
  EXPECT_EQ(joined(), QStringLiteral("One or more of the selected EFM files is not valid for the selected conversion "
                                     "type.\r\nInvalid files will be removed from the list."));
}

TEST_F(ConvertTest, CancelDuringASlowStartStopsBeforeTheNextMeter) {
  installPlugins(kAllPlugins);
  efm(QStringLiteral("a.efm"), 6, {QStringLiteral("M1"), QStringLiteral("M2")});
  efm(QStringLiteral("b.efm"), 6, {QStringLiteral("M3")});
  frmConvertEfmFile& f = open();
  chooseFiles(f);
  chooseTarget(f);
  qputenv("TEST_CONVERTER_SLOW_MS", "300");
  frmConvertEfmFile* window = &f;
  // Cancel is pressed, and the close box tried, while the first meter's start is still at work.
  const QString first = out(QStringLiteral("M1.cfx"));
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [window, first, &poll] {
    if (!QFile::exists(first)) return;
    // Stopped before the press, so that events handled during the press or the close cannot bring
    // the callback in a second time.
    poll.stop();
    testui::press(*window, frmConvertEfmFile::kCancel);
    window->close();
  });
  poll.start(5);
  // Returns when the run is over; the poll fires within it because events are handled while the
  // conversion works.
  testui::press(f, frmConvertEfmFile::kStart);
  // The attempt to close during the run has to be turned down: the window is still loaded
  // afterwards.
  EXPECT_TRUE(f.isLoaded());
  // M2 belongs to the same file as M1, so the cancel takes effect between meters and not just
  // between files.
  EXPECT_EQ(outputs(), QStringList{QStringLiteral("M1.cfx")}) << "the start under way runs to its end";
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion CANCELLED."));
  EXPECT_EQ(messages->messages.back().icon, ui::Icon::Warning);
  EXPECT_TRUE(f.EfmFileList2().Selected(0)) << "the file being worked on is marked done";
  EXPECT_FALSE(f.EfmFileList2().Selected(1));
}

// A start that answers False, by conversion: the file is failed; AGA/DET stops there.
struct FalseStart {
  const char* name;
  int conversion;
  QStringList outputs;
  bool thirdDone;
};

class FalseStarts : public ConvertTest, public ::testing::WithParamInterface<FalseStart> {};

TEST_P(FalseStarts, MarkTheFileFailed) {
  const FalseStart& c = GetParam();
  installPlugins(kAllPlugins);
  efm(QStringLiteral("first.efm"), 6, {QStringLiteral("M1")});
  efm(QStringLiteral("second.efm"), 15, {QStringLiteral("M2")});
  efm(QStringLiteral("third.efm"), 6, {QStringLiteral("M3")});
  frmConvertEfmFile& f = open();
  f.OptionButton(c.conversion).setValue(true);
  f.OptionButton_Click(c.conversion);
  chooseFiles(f);
  chooseTarget(f);
  // The value names the input that refuses, here second.efm. It is set after choosing, so the file
  // passes the check at picking and fails at its start.
  qputenv("TEST_CONVERTER_REFUSE", "second");
  testui::press(f, frmConvertEfmFile::kStart);
  EXPECT_EQ(outputs(), c.outputs);
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion FAILED."));
  EXPECT_EQ(messages->messages.back().text, QStringLiteral("Conversion FAILED.\r\n\r\nsecond.efm"));
  EXPECT_TRUE(f.EfmFileList2().Selected(0));
  EXPECT_FALSE(f.EfmFileList2().Selected(1));
  EXPECT_EQ(f.EfmFileList2().Selected(2), c.thirdDone);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, FalseStarts,
    ::testing::Values(FalseStart{"FlowCal", frmConvertEfmFile::kFlowCal, {QStringLiteral("M1.cfx"), QStringLiteral("M3.cfx")}, true},
                      FalseStart{"AgaDet", frmConvertEfmFile::kAgaDet, {QStringLiteral("first.DET")}, false}),
    [](const ::testing::TestParamInfo<FalseStart>& info) { return std::string(info.param.name); });

TEST_F(ConvertTest, AgaDetOutputsAreNamedAfterTheirFileAndNeverReplaced) {
  installPlugins(kAllPlugins);
  // The meter lists are empty because AGA/DET works on whole files; having no meters does not keep
  // Start from running.
  efm(QStringLiteral("first.efm"), 6, {});
  efm(QStringLiteral("second.efm"), 3, {});
  efm(QStringLiteral("third.efm"), 4, {});
  touchOut(QStringLiteral("first.DET"));
  frmConvertEfmFile& f = open();
  f.OptionButton(frmConvertEfmFile::kAgaDet).setValue(true);
  f.OptionButton_Click(frmConvertEfmFile::kAgaDet);
  chooseFiles(f);
  chooseTarget(f);
  testui::press(f, frmConvertEfmFile::kStart);
  EXPECT_EQ(outputs(), (QStringList{QStringLiteral("first.DET"), QStringLiteral("first_1.DET"),
                                    QStringLiteral("second.DET"), QStringLiteral("third.AGA")}))
      << "DET for types 3 and 6, AGA for type 4";
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion COMPLETED."));
}

TEST_F(ConvertTest, AfterACollectionTheFileAndItsMetersAreListed) {
  installPlugins(kAllPlugins);
  const QString file = efm(QStringLiteral("site.efm"), 15, {QStringLiteral("LACT 1"), QStringLiteral("LACT 2")});
  ScreenFormRegistry registry;
  registerCollectWindows(registry);
  QStringList seen;
  // Armed before openWindow, which waits for the window to be closed. Everything of interest is
  // read inside the callback, while the window still exists.
  whenShown<frmConvertEfmFile>(win::frmConvertEfmFile.toString(), [&seen](frmConvertEfmFile& f) {
    seen << f.TextBox(0).Text() << QString::number(f.EfmFileList1().ListCount()) << QString::number(f.MeterList().ListCount());
    seen << (f.OptionButton(frmConvertEfmFile::kKiv960).Value() ? QStringLiteral("960") : QStringLiteral("older"));
    seen << (f.OptionButton(frmConvertEfmFile::kRozo).Value() ? QStringLiteral("ROZO") : QStringLiteral("other"));
    // Closes the window, which lets openWindow return; without it the test would hang.
    testui::press(f, frmConvertEfmFile::kCancel);
  });
  WindowOpenRequest r;
  r.file = file;
  // The first argument repeats the kind that the file was written with, 15, for which the window
  // is expected to choose the 960 series and ROZO.
  r.args = {15, 0};
  EXPECT_TRUE(registry.openWindow(win::frmConvertEfmFile, r));
  EXPECT_EQ(seen, (QStringList{QDir(dir.path()).filePath(QStringLiteral("efm")), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("960"), QStringLiteral("ROZO")}));
}

}  // namespace

// The converter that ships, in place of its stand-in: the AGA/DET choice is
// offered, the window is its host, and a file it cannot convert is logged
// with the converter's own error while the output folder stays as it was.
TEST_F(ConvertTest, TheShippedDorvexConverterIsOfferedAndAFailedFileIsLoggedWithItsError) {
  QDir(dir.path()).mkpath(QStringLiteral("plugins"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Dorvex.so"),
                          QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"))));
  const QString file = efm(QStringLiteral("run.efm"), 3, {});
  {
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("UPDATE tFileInformation SET FirmwareVersionAtCreate = 'W68001X    Ver1.10'"));
    // The configuration record lets the file pass the check at picking. Its contents are zero
    // bytes, as just its presence is needed to get as far as the start.
    cn.execute(QStringLiteral("INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, zeroblob(64), zeroblob(160))"));
    // An upload without its operator: the export's header cannot be written.
    cn.execute(QStringLiteral("UPDATE tConfigHeader SET Operator = NULL"));
  }
  efm(QStringLiteral("short.efm"), 3, {});  // no configuration record: the check refuses it
  frmConvertEfmFile& f = open();
  EXPECT_TRUE(f.OptionButton(frmConvertEfmFile::kAgaDet).Visible());
  EXPECT_FALSE(f.OptionButton(frmConvertEfmFile::kRozo).Visible());
  EXPECT_EQ(f.mFilterType(), efmconv::kAgaDet);
  chooseFiles(f);
  // Of the two files just run.efm is left, so the error further down comes from the run and not
  // from the check.
  ASSERT_EQ(f.EfmFileList1().ListCount(), 1);
  EXPECT_TRUE(f.logText().contains(QStringLiteral("REMOVED  short.efm"))) << f.logText().toStdString();
  chooseTarget(f);
  testui::press(f, frmConvertEfmFile::kStart);
  // The text is matched up to the colon, leaving the wording of the error open while its number is
  // fixed.
  EXPECT_TRUE(f.logText().contains(QStringLiteral("FAILED: run.efm (Error 94: "))) << f.logText().toStdString();
  // The failed export leaves no partial file behind.
  EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(',')).toStdString();
  // The converter reports the same number that the log shows, so the window passed the error on
  // without changing it.
  EXPECT_EQ(f.mFilter()->lastErrorNumber(), 94);
}

// The ROZO converter that ships: offered for the flagship series, and each
// meter it cannot convert is logged with the meter and the converter's own
// error while the other meters' files are written.
TEST_F(ConvertTest, TheShippedRozoConverterLogsAFailedMeterWithItsError) {
  QDir(dir.path()).mkpath(QStringLiteral("plugins"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Brennic.so"),
                          QDir(plugin::pluginFolder()).filePath(QStringLiteral("Brennic.so"))));
  const QString file =
      efm(QStringLiteral("run.efm"), 6, {QStringLiteral("Run A"), QStringLiteral("Run B"), QStringLiteral("Run C")});
  {
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("UPDATE tFileInformation SET FirmwareVersionAtCreate = 'W68001X    Ver3.30'"));
    // Run A on station 1, which logs to segment 2; Runs B and C name no station.
    cn.execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES "
                              "(1, 113, 1, 11, '0'), (1, 113, 1, 21, '0'), (1, 113, 1, 25, '103,0,0'), (1, 113, 1, 27, '103,1,0'), "
                              "(1, 113, 1, 29, '106,0,0'), (1, 112, 1, 12, '2')"));
  }
  frmConvertEfmFile& f = open();
  EXPECT_TRUE(f.OptionButton(frmConvertEfmFile::kRozo).Visible());
  f.OptionButton(frmConvertEfmFile::kRozo).setValue(true);
  f.OptionButton_Click(frmConvertEfmFile::kRozo);
  chooseFiles(f);
  ASSERT_EQ(f.EfmFileList1().ListCount(), 1);
  ASSERT_EQ(f.MeterList().ListCount(), 3);
  testui::press(f, frmConvertEfmFile::kSelectAll);
  chooseTarget(f);
  testui::press(f, frmConvertEfmFile::kStart);
  // The single arg call fills both places marked %1, so the meter has to be named by the log line
  // and again by the converter's message.
  for (const char* meter : {"Run B", "Run C"})
    EXPECT_TRUE(f.logText().contains(QStringLiteral("FAILED: run.efm (%1) (Error 13: Type mismatch: the station of meter '%1'")
                                         .arg(QString::fromLatin1(meter))))
        << meter << "\n" << f.logText().toStdString();
  EXPECT_EQ(outputs(), (QStringList{QStringLiteral("Run A.ana"), QStringLiteral("Run A.arm"), QStringLiteral("Run A.evt"),
                                    QStringLiteral("Run A.vol")}));
  // One failed meter is enough to make the whole run count as failed, even though Run A's files
  // are complete.
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion FAILED."));
}

// A period whose start lies after its end is refused when Start is pressed,
// with a message that says so, before any file is opened or written; the
// same period the right way round converts.
TEST_F(ConvertTest, AStartDateAfterTheEndDateIsRefusedBeforeAnyFileIsWritten) {
  QDir(dir.path()).mkpath(QStringLiteral("plugins"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Brennic.so"),
                          QDir(plugin::pluginFolder()).filePath(QStringLiteral("Brennic.so"))));
  const QString file = efm(QStringLiteral("run.efm"), 6, {QStringLiteral("Run A")});
  {
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("UPDATE tFileInformation SET FirmwareVersionAtCreate = 'W68001X    Ver3.30'"));
    cn.execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES "
                              "(1, 113, 1, 11, '0'), (1, 113, 1, 21, '0'), (1, 113, 1, 25, '103,0,0'), (1, 113, 1, 27, '103,1,0'), "
                              "(1, 113, 1, 29, '106,0,0'), (1, 112, 1, 12, '2')"));
  }
  frmConvertEfmFile& f = open();
  // Clicks the actual radio button instead of setting the value and calling the handler, so the
  // wiring between the two is exercised as well.
  f.OptionButton(frmConvertEfmFile::kRozo).radioButton()->click();
  chooseFiles(f);
  ASSERT_EQ(f.MeterList().ListCount(), 1);
  testui::press(f, frmConvertEfmFile::kSelectAll);
  chooseTarget(f);
  // Picker 0 is the start and picker 1 the end. One day the wrong way round is the smallest
  // reversal that dates can express.
  f.DTPicker(0).dateTimeEdit()->setDate(QDate(2024, 3, 16));
  f.DTPicker(1).dateTimeEdit()->setDate(QDate(2024, 3, 15));
  // Clears the messages from choosing, so that the refusal must be the only one recorded.
  messages->clear();
  testui::press(f, frmConvertEfmFile::kStart);
  EXPECT_EQ(joined(), QStringLiteral("The start date 03/16/2024 is after the end date 03/15/2024: choose a period that ends on "
                                     "or after the day it starts."));
  EXPECT_EQ(messages->messages.back().icon, ui::Icon::Warning);
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion not started."));
  EXPECT_FALSE(f.logText().contains(QStringLiteral("COMPLETED"))) << f.logText().toStdString();
  EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(f.cmdButton(frmConvertEfmFile::kStart).Enabled()) << "the period can be mended and started again";

  // The same two days exchanged, in the same window and with the same files: the refusal must have
  // left the choices untouched.
  f.DTPicker(0).dateTimeEdit()->setDate(QDate(2024, 3, 15));
  f.DTPicker(1).dateTimeEdit()->setDate(QDate(2024, 3, 16));
  messages->clear();
  testui::press(f, frmConvertEfmFile::kStart);
  // The file holds a meter but no history rows, and the run still counts as completed here.
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion COMPLETED.")) << f.logText().toStdString();
  EXPECT_EQ(outputs(), (QStringList{QStringLiteral("Run A.ana"), QStringLiteral("Run A.arm"), QStringLiteral("Run A.evt"),
                                    QStringLiteral("Run A.vol")}));
}

// The shipped converter converts a whole batch from the window: a DET file
// of an older device with a meter run and its history, the window's status
// line showing the percentage while it runs.
TEST_F(ConvertTest, TheShippedDorvexConverterConvertsABatchWithItsProgressShown) {
  QDir(dir.path()).mkpath(QStringLiteral("plugins"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Dorvex.so"),
                          QDir(plugin::pluginFolder()).filePath(QStringLiteral("Dorvex.so"))));
  for (const char* name : {"first.efm", "second.efm"}) {
    const QString file = efm(QString::fromLatin1(name), 2, {});
    // Opened anew for each file and closed at the end of the round, so both databases are finished
    // before the window reads them.
    db::Connection cn(file, db::OpenMode::ReadWrite);
    cn.execute(QStringLiteral("UPDATE tFileInformation SET FirmwareVersionAtCreate = 'W39001X    Ver1.20'"));
    cn.execute(QStringLiteral("INSERT INTO tConfig (ConfigHeaderID, Config, Position) VALUES (1, zeroblob(64), zeroblob(160))"));
    // Each text is point type, point number, parameter and value, pasted into the statement as it
    // stands. The values bring their own quotes, so a new row has to follow the same form.
    const QStringList rows{QStringLiteral("15, 1, 4, '1'"),       QStringLiteral("7, 1, 0, 'Meter 1'"),
                           QStringLiteral("7, 1, 3, '0'"),        QStringLiteral("7, 1, 45, '0, 0, 0'"),
                           QStringLiteral("7, 1, 46, '0, 0, 0'"), QStringLiteral("7, 1, 47, '0, 0, 0'"),
                           QStringLiteral("7, 1, 48, '0, 0, 0'")};
    for (const QString& r : rows)
      cn.execute(QStringLiteral("INSERT INTO tConfigData (ConfigHeaderID, PointType, PointNumber, Parameter, Value) VALUES (1, ") +
                 r + QLatin1Char(')'));
    cn.execute(QStringLiteral("INSERT INTO tHistoryPointParameters (HistoryPointID, HistorySegmentID, PointNumber, TLP, "
                              "ArchiveType) VALUES (1, 0, 1, '7, 0, 31', 128)"));
    // Two history headers are made, but just the first gets data rows below.
    cn.execute(QStringLiteral("INSERT INTO tHistoryDataHeader (HistoryDataHeaderID, HistorySegmentID, HistoryTypeID) "
                              "VALUES (1, 0, 1), (2, 0, 2)"));
    // The 840 entries share one time and one value; each has its own time stamp row, whose key is
    // the loop counter.
    for (int i = 1; i <= 840; ++i) {
      cn.execute(QStringLiteral("INSERT INTO tTimeStamps (TimeStampID, TimeStamp) VALUES (?, '2024-03-05 14:00:00')"), {i});
      cn.execute(QStringLiteral("INSERT INTO tHistoryData (HistoryDataHeaderID, HistoryPointID, TimeStampID, Value) "
                                "VALUES (1, 1, ?, 2.5)"),
                 {i});
    }
  }
  frmConvertEfmFile& f = open();
  ASSERT_TRUE(f.OptionButton(frmConvertEfmFile::kAgaDet).Visible());
  chooseFiles(f);
  ASSERT_EQ(f.EfmFileList1().ListCount(), 2);
  chooseTarget(f);
  // The status line as the window's events see it while the batch runs.
  QStringList statuses;
  QTimer watch;
  // An interval of zero fires on each pass of the event loop, so the status is sampled as often as
  // the converter lets events through.
  watch.setInterval(0);
  // The list and the window are captured by reference; both outlive the timer, which is stopped
  // after the run and destroyed before them.
  QObject::connect(&watch, &QTimer::timeout, [&] { statuses << f.statusText(); });
  watch.start();
  testui::press(f, frmConvertEfmFile::kStart);
  watch.stop();
  EXPECT_EQ(outputs(), (QStringList{QStringLiteral("first.DET"), QStringLiteral("second.DET")})) << f.logText().toStdString();
  // Comes to 122,972 bytes for each file. Checking the exact length catches a file that was cut
  // off or padded although its name is right.
  for (const QString& name : outputs()) EXPECT_EQ(QFileInfo(out(name)).size(), 12160 + 110814 - 2) << name.toStdString();
  EXPECT_EQ(f.statusText(), QStringLiteral("Conversion COMPLETED."));
  // The first digit must be 1 to 9, so a line that stays at 0 % does not count as progress. One
  // matching sample is enough, as the number seen depends on timing.
  EXPECT_TRUE(statuses.filter(QRegularExpression(QStringLiteral("^Converting: [1-9][0-9]* %$"))).size() > 0)
      << statuses.join(QLatin1Char('|')).toStdString();
  f.adjustSize();
  testui::savePagesSideBySide({testui::checkedGrab(f)}, QStringLiteral("frmConvertEfmFile_Dorvex.png"));
}
