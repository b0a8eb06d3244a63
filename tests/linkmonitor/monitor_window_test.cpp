// The communications monitor on the offscreen platform: line texts and
// colours, the size bound, its pop-up menu and commands, the rich-text
// export, and the monitor filled by real exchanges with the device.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFontMetrics>
#include "link/link_fixture.h"
#include "common/raw_error_report.h"
#include "ui/file_dialog_folder.h"

#include "app/clock.h"
#include "app/settings.h"
#include "app/timer.h"
#include "linkmonitor/frm_diagnostics.h"
#include "ui/form_registry.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Expected line colours: black for sent bytes, red for received, blue for text, cyan for flushed
// bytes and unknown kinds. The export's colour table lists them in this same order.
const QColor kBlack(0, 0, 0), kRed(255, 0, 0), kCyan(0, 255, 255), kBlue(0, 0, 255);

// Destroys the windows that were closed (they go at the next turn of the event loop).
void flushClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Accepts digits of either case, so input such as "7f" also proves that the log writes capitals.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Passes a line the way the link does.
void logLine(int kind, const QByteArray& bytes, const QString& text = {}) {
  // The span only borrows the bytes, which stay alive in the caller's array for the length of the
  // call.
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  gComm().UpdateCommDebug(kind, std::span<const std::uint8_t>(data, std::size_t(bytes.size())),
                          int(bytes.size()), text);
}

// Each line of the log (without its break) with the colours of its runs.
struct ShownLine {
  QString text;
  // One entry for each run of equal format: a line in a single colour has exactly one, an empty
  // line has none.
  std::vector<QRgb> colours;
};

// Reads the document block by block instead of splitting Text(), because only the fragments carry
// the colours.
std::vector<ShownLine> shownLines(const frmDiagnostics& m) {
  std::vector<ShownLine> lines;
  const QTextDocument* doc = m.RichTextBox->document();
  // The loop stops before the last block. A log ending in a line break has an empty block after
  // it, so "55 \r\n" makes two blocks but one shown line. Text after the last break would be left
  // out.
  for (QTextBlock b = doc->begin(); b.isValid() && b.next().isValid(); b = b.next()) {
    ShownLine line{b.text(), {}};
    for (auto it = b.begin(); !it.atEnd(); ++it)
      line.colours.push_back(it.fragment().charFormat().foreground().color().rgb());
    lines.push_back(line);
  }
  return lines;
}

// Positions are those of the document, where a line break takes one place, although Text() gives
// it two characters. The first call sets the anchor and the second moves only the other end. The
// cursor is a copy, so it has to be set back on the widget.
void select(frmDiagnostics& m, int from, int to) {
  QTextCursor c = m.RichTextBox->textCursor();
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  m.RichTextBox->setTextCursor(c);
}

// The event goes to the viewport, where the text widget receives its mouse input. sendEvent
// returns after the event is handled, so callers can check the menu straight away.
void rightClick(frmDiagnostics& m) {
  QWidget* viewport = m.RichTextBox->viewport();
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(viewport, &e);
}

// Unloading alone leaves the deletion pending. Flushing it here lets the next open start with a
// new window and an empty log.
void closeMonitor() {
  ui::unloadForm(QString::fromLatin1(frmDiagnostics::kName));
  flushClosedWindows();
}

class MonitorTest : public ::testing::Test {
  // The test's own program context, released after everything the test holds.
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override {
    // Takes the place of real message boxes and file dialogs and records them, so a test can give
    // answers and count what was said.
    messages = ui::installScriptedInteraction();
    // The link's monitor as the program installs it.
    setCommMonitor(monitorWindowLink());
    openCommunicationsMonitor();
    monitor = frmDiagnostics::loaded();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointer
    // without a check of their own.
    ASSERT_NE(monitor, nullptr);
  }
  // Closing here rather than in a destructor destroys the window while the fixture's context still
  // exists.
  void TearDown() override { closeMonitor(); }

  // Chooses an item of the log's pop-up menu as a person does: a right click
  // on the log, then the item (a disabled item does nothing).
  void choose(int index) {
    // The right click must come first: it sets which items are enabled from the present log and
    // selection, and trigger() obeys that state.
    rightClick(*monitor);
    monitor->mnuDebugComm[index]->trigger();
    // Triggering an item from code does not close the pop-up, so it is hidden before the next
    // step.
    monitor->mnuDebugComm_->hide();
  }

  std::shared_ptr<ui::ScriptedInteraction> messages;
  // Not owned. Closing the window ends in its deletion, so a test that opens the monitor again
  // must fetch this pointer anew.
  frmDiagnostics* monitor = nullptr;
};

}  // namespace

// --- the monitor's lines -------------------------------------------------------

TEST_F(MonitorTest, OpeningShowsTheWindowAndStartsRecording) {
  EXPECT_TRUE(monitor->isVisible());
  EXPECT_EQ(monitor->windowTitle(), QStringLiteral("Communications Monitor"));
  EXPECT_TRUE(gCommMonitorOpen());
  EXPECT_NE(commMonitor(), nullptr);
  EXPECT_TRUE(monitor->RichTextBox->isReadOnly());
  EXPECT_EQ(monitor->RichTextBox->font().family(), QStringLiteral("Courier New"));
  // Opening it again only brings it to the front.
  openCommunicationsMonitor();
  // The same pointer shows that no second window was built in place of the first.
  EXPECT_EQ(frmDiagnostics::loaded(), monitor);
}

// It opens at a size that shows whole frames, within the main window's area.
TEST_F(MonitorTest, OpensAtAUsableSizeWithinTheArea) {
  // The fixture's window has to go first, because opening while one is loaded only raises it and
  // would place nothing in the new area.
  closeMonitor();
  for (const QSize area : {QSize(1000, 600), QSize(400, 250)}) {
    SCOPED_TRACE(area.width());
    QMdiArea mdi;
    mdi.resize(area);
    mdi.show();
    openCommunicationsMonitor(&mdi);
    frmDiagnostics* f = frmDiagnostics::loaded();
    ASSERT_NE(f, nullptr);
    const QMdiSubWindow* sub = mdi.subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    const QFontMetrics metrics(f->RichTextBox->font());
    // Room for 24 byte groups across and 18 lines down. If a character were 7 pixels wide, that
    // would be 21 * 24 = 504 pixels, more than the 400 wide area offers, and the viewport would
    // then set the lower limit below.
    const QSize wanted(metrics.horizontalAdvance(QStringLiteral("00 ")) * 24, metrics.lineSpacing() * 18);
    // boundedTo takes the smaller value of each side, so this equality holds exactly when neither
    // side is larger than the viewport.
    EXPECT_EQ(sub->size(), sub->size().boundedTo(mdi.viewport()->size()));
    EXPECT_GE(sub->width(), std::min(wanted.width(), mdi.viewport()->width()));
    EXPECT_GE(sub->height(), std::min(wanted.height(), mdi.viewport()->height()));
    // Closed inside the loop, while its area still exists, so that the next size also gets a new
    // window.
    closeMonitor();
  }
}

struct LineCase {
  const char* name;
  int kind;
  QByteArray bytes;
  QString text;
  // The whole expected log as Text() returns it, with the line break.
  QString shown;
  QColor colour;
};

// Keeps the fixture's SetUp and TearDown, so each case starts with a new window and an empty log.
class MonitorLineTest : public MonitorTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MonitorLineTest, ShowsTheLineInItsColour) {
  const LineCase& c = GetParam();
  logLine(c.kind, c.bytes, c.text);
  EXPECT_EQ(monitor->Text(), c.shown);
  // The length counts the break as two characters: "7F \r\n" is 5.
  EXPECT_EQ(monitor->TextLength(), c.shown.size());
  const auto lines = shownLines(*monitor);
  ASSERT_EQ(lines.size(), 1u);
  // A single entry also proves that the colour does not change within the line.
  EXPECT_EQ(lines[0].colours, std::vector<QRgb>{c.colour.rgb()});
  EXPECT_TRUE(messages->messages.empty());
}

// Each byte becomes two capital digits and a space, the last byte included, and 0A keeps its
// leading zero. The text kind shows only its text and the other kinds only their bytes. Kind 7
// shows that an unknown kind still gives a line.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MonitorLineTest,
    ::testing::Values(
        LineCase{"SentFrame", kDebugSent, hex("F0F00301060006C1"), {},
                 QStringLiteral("F0 F0 03 01 06 00 06 C1 \r\n"), kBlack},
        LineCase{"ReceivedWithLowBytes", kDebugReceived, hex("0A00FF"), {}, QStringLiteral("0A 00 FF \r\n"), kRed},
        LineCase{"Flushed", kDebugFlushed, hex("7f"), {}, QStringLiteral("7F \r\n"), kCyan},
        LineCase{"ErrorTextIgnoresBytes", kDebugText, hex("01"), QStringLiteral("Opcode 180, Error 6"),
                 QStringLiteral("Opcode 180, Error 6\r\n"), kBlue},
        LineCase{"UnknownKindAsFlushed", 7, hex("ab"), QStringLiteral("not shown"), QStringLiteral("AB \r\n"), kCyan}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// characterCount() includes the separator that ends the last block, so the last cursor position is
// one less.
TEST_F(MonitorTest, LinesFollowOneAnotherEachWithItsColour) {
  logLine(kDebugFlushed, hex("55"));
  logLine(kDebugSent, hex("F0F0"));
  logLine(kDebugReceived, hex("0301"));
  logLine(kDebugText, {}, QStringLiteral("Opcode 7, Error 3"));
  EXPECT_EQ(monitor->Text(), QStringLiteral("55 \r\nF0 F0 \r\n03 01 \r\nOpcode 7, Error 3\r\n"));
  const auto lines = shownLines(*monitor);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].colours, std::vector<QRgb>{kCyan.rgb()});
  EXPECT_EQ(lines[1].colours, std::vector<QRgb>{kBlack.rgb()});
  EXPECT_EQ(lines[2].colours, std::vector<QRgb>{kRed.rgb()});
  EXPECT_EQ(lines[3].colours, std::vector<QRgb>{kBlue.rgb()});
  // The insertion point follows the newest line.
  EXPECT_EQ(monitor->RichTextBox->textCursor().position(), monitor->RichTextBox->document()->characterCount() - 1);
}

TEST_F(MonitorTest, LinesWhileClosedAreDroppedAndClosingDiscardsTheLog) {
  logLine(kDebugSent, hex("01"));
  // Turns null when the window is deleted, which tells a real deletion from mere hiding. The plain
  // pointer in the fixture dangles from the flush until it is fetched again.
  QPointer<frmDiagnostics> closed = monitor;
  monitor->close();
  EXPECT_FALSE(gCommMonitorOpen());
  // What still reaches the link's monitor reaches no window.
  ASSERT_NE(commMonitor(), nullptr);
  // Calls the installed monitor directly, not through gComm(), so the line arrives even with the
  // flag down. It must not load the form again.
  commMonitor()->UpdateDebug(kDebugSent, {}, QStringLiteral("late"));
  EXPECT_FALSE(ui::isFormLoaded(QStringLiteral("frmDiagnostics")));
  EXPECT_EQ(frmDiagnostics::loaded(), nullptr);
  logLine(kDebugSent, hex("02"));
  flushClosedWindows();
  EXPECT_TRUE(closed.isNull());

  openCommunicationsMonitor();
  monitor = frmDiagnostics::loaded();
  ASSERT_NE(monitor, nullptr);
  // The line from before the close is gone, since the log lives in the window and is not kept
  // elsewhere.
  EXPECT_EQ(monitor->Text(), QString());
  logLine(kDebugSent, hex("03"));
  EXPECT_EQ(monitor->Text(), QStringLiteral("03 \r\n"));
}

TEST_F(MonitorTest, NothingIsRecordedWhileTheFlagIsDown) {
  // The window stays open, so it is the flag alone that stops both the direct call and the one
  // through the link.
  app::linkState().setCommMonitorOpen(false);
  monitor->UpdateDebug(kDebugSent, {}, {});
  logLine(kDebugSent, hex("01"));
  EXPECT_EQ(monitor->Text(), QString());
}

// --- the size bound ------------------------------------------------------------

namespace {

// The break adds two characters to the given length: lineOf(1048, ...) is 1050 long.
QString lineOf(int length, QChar fill) { return QString(length, fill) + QStringLiteral("\r\n"); }

// A log of exactly `total` characters that begins with `head`, then lines of
// 100 characters, then a last line without a break that fills it up.
QString logOf(const QString& head, int total) {
  QString text = head;
  text.reserve(total);
  while (text.size() + 100 <= total - 10) text += lineOf(98, QLatin1Char('b'));
  // The loop leaves 10 to 109 characters for this last piece. With a head of 1050 and a total of
  // 1048577, 10475 lines fit and 27 characters remain.
  text += QString(total - text.size(), QLatin1Char('c'));
  return text;
}

}  // namespace

struct TrimCase {
  const char* name;
  QString log;
  int removed;  // characters removed from the beginning
};

class MonitorTrimTest : public MonitorTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(MonitorTrimTest, RemovesWholeLinesFromTheFront) {
  const TrimCase& c = GetParam();
  // Fills the log in one step; the single logged line that follows is what sets off the trimming.
  monitor->RichTextBox->setPlainText(c.log);
  // Makes sure the stored text has the intended length, as one character decides whether a case
  // lies above the bound.
  ASSERT_EQ(monitor->TextLength(), c.log.size());
  logLine(kDebugSent, hex("F0"));
  // The length is judged before the new line is added. In the AtTheBound case nothing goes, and
  // the log ends at 1048576 + 5 characters.
  const QString expected = c.log.mid(c.removed) + QStringLiteral("F0 \r\n");
  EXPECT_EQ(monitor->TextLength(), expected.size());
  // Compared as a plain condition so that a failure does not print two texts of a million
  // characters.
  EXPECT_TRUE(monitor->Text() == expected);
}

// A total of 1048577 is one above the bound. Counting from 1, 999 letters put the carriage return
// at 1000, and its line feed makes 1001 removed. With 998 letters it falls at 999, so the next
// line of 5 goes too: 1000 + 5 = 1005. The short lines add up to 2 + 502 + 602 = 1106. In
// NoLineBreakAfter1000 the only break ends at 12, and 12 + 2 * 524282 + 1 again gives 1048577.
INSTANTIATE_TEST_SUITE_P(
    Bound, MonitorTrimTest,
    ::testing::Values(
        // The first line break ends at character 1050: exactly those 1050 go.
        TrimCase{"LineBreakEndingAt1050", logOf(lineOf(1048, QLatin1Char('a')), 1048577), 1050},
        // A carriage return at character 1000 counts.
        TrimCase{"CarriageReturnAt1000", logOf(lineOf(999, QLatin1Char('a')), 1048577), 1001},
        // One at character 999 is too early: the next line break is taken.
        TrimCase{"CarriageReturnAt999",
                 logOf(lineOf(998, QLatin1Char('a')) + lineOf(3, QLatin1Char('d')), 1048577), 1005},
        // Short lines before character 1000 all go with the first one past it.
        TrimCase{"ShortLinesFirst",
                 logOf(lineOf(0, QLatin1Char('a')) + lineOf(500, QLatin1Char('a')) + lineOf(600, QLatin1Char('a')),
                       1048577),
                 1106},
        // No line break after the first 1000 characters: nothing is trimmed.
        TrimCase{"NoLineBreakAfter1000", lineOf(10, QLatin1Char('a')) + QStringLiteral("c ").repeated(524282) + 'c', 0},
        // At the bound itself nothing is trimmed.
        TrimCase{"AtTheBound", logOf(lineOf(1048, QLatin1Char('a')), 1048576), 0}),
    [](const ::testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

// --- the pop-up menu -----------------------------------------------------------

struct MenuCase {
  const char* name;
  bool withText;
  bool withSelection;
  // Expected state of items 1 and 3, which depend on a selection.
  bool copyAndUnselect;
  // Expected state of items 2 and 5, which need only some text in the log.
  bool clearAndExport;
};

class MonitorMenuTest : public MonitorTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MonitorMenuTest, RightClickEnablesTheItemsAndPopsUpTheMenu) {
  const MenuCase& c = GetParam();
  // The text has to come before the selection, which covers its first two characters.
  if (c.withText) logLine(kDebugSent, hex("F0F0"));
  if (c.withSelection) select(*monitor, 0, 2);
  rightClick(*monitor);
  EXPECT_TRUE(monitor->mnuDebugComm_->isVisible());
  EXPECT_EQ(monitor->mnuDebugComm[1]->isEnabled(), c.copyAndUnselect);
  EXPECT_EQ(monitor->mnuDebugComm[3]->isEnabled(), c.copyAndUnselect);
  EXPECT_EQ(monitor->mnuDebugComm[2]->isEnabled(), c.clearAndExport);
  EXPECT_EQ(monitor->mnuDebugComm[5]->isEnabled(), c.clearAndExport);
  EXPECT_TRUE(monitor->mnuDebugComm[4]->isSeparator());
  // The separator stays enabled whatever the log holds.
  EXPECT_TRUE(monitor->mnuDebugComm[4]->isEnabled());
  monitor->mnuDebugComm_->hide();
}

INSTANTIATE_TEST_SUITE_P(States, MonitorMenuTest,
                         ::testing::Values(MenuCase{"EmptyLog", false, false, false, false},
                                           MenuCase{"NoSelection", true, false, false, true},
                                           MenuCase{"Selection", true, true, true, true}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(MonitorTest, MenuItemsAndTheirCaptions) {
  const QStringList captions = {QStringLiteral("&Copy"), QStringLiteral("Clear &All"), QStringLiteral("&Unselect"),
                                QString(), QStringLiteral("&Export ...")};
  // The menu array is used from 1 while the list starts at 0; the empty caption belongs to the
  // separator.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(monitor->mnuDebugComm[i]->text(), captions[i - 1]) << i;
}

TEST_F(MonitorTest, CopyPutsTheSelectionOnTheClipboardWithItsLineBreaks) {
  logLine(kDebugSent, hex("F0F0"));
  logLine(kDebugReceived, hex("0301"));
  // A known earlier content makes a Copy that does nothing fail the test.
  QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
  // The first line fills positions 0 to 5, its break is position 6 and the second line starts at
  // 7. Six positions therefore give seven characters on the clipboard.
  select(*monitor, 3, 9);  // "F0 " of the first line, its break, "03"
  // Triggered without a right click, so Copy must also work when the menu has not been opened.
  monitor->mnuDebugComm[1]->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("F0 \r\n03"));
}

TEST_F(MonitorTest, UnselectKeepsTheTextAndClearAllEmptiesIt) {
  logLine(kDebugSent, hex("F0F0"));
  // Without a selection, Unselect would be disabled and choose(3) would do nothing.
  select(*monitor, 0, 4);
  choose(3);
  EXPECT_FALSE(monitor->RichTextBox->textCursor().hasSelection());
  EXPECT_EQ(monitor->Text(), QStringLiteral("F0 F0 \r\n"));
  choose(2);
  EXPECT_EQ(monitor->Text(), QString());
  EXPECT_EQ(monitor->TextLength(), 0);
  // The log goes on after it was cleared.
  logLine(kDebugReceived, hex("01"));
  EXPECT_EQ(monitor->Text(), QStringLiteral("01 \r\n"));
  EXPECT_EQ(shownLines(*monitor)[0].colours, std::vector<QRgb>{kRed.rgb()});
}

TEST_F(MonitorTest, ExportWritesTheLogAsRichText) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("capture.rtf"));
  {
    // The inner block closes the file, so its bytes are on disk before the export begins.
    QFile old(path);  // an earlier export is replaced whole
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
  }
  app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("CONFIG"), dir.path());
  logLine(kDebugSent, hex("F0F00301"));
  logLine(kDebugReceived, hex("0301F0F0"));
  logLine(kDebugText, {}, QStringLiteral("Opcode 6, Error {3}\\"));
  // The answer must be queued before the item is chosen, because the dialog takes it during that
  // call.
  messages->queueFileName(path);
  choose(5);
  // Removed before the first assertion, as a failed ASSERT leaves the test at once and would skip
  // it.
  app::deleteSetting(QStringLiteral("InitDir"), QStringLiteral("CONFIG"));

  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  const ui::FileDialogCall& d = messages->fileDialogs[0];
  EXPECT_EQ(d.title, QStringLiteral("Export Communication Monitor"));
  EXPECT_EQ(d.folder, dir.path());
  EXPECT_EQ(d.filter, QStringLiteral("RTF Files (*.rtf)"));
  EXPECT_EQ(d.defaultName, QStringLiteral("VANTREL960Capture"));
  EXPECT_EQ(d.defaultExt, QStringLiteral("RTF"));
  EXPECT_TRUE(messages->messages.empty());

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray rtf = f.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  EXPECT_TRUE(rtf.trimmed().endsWith('}'));
  // Braces from the log text are written with a backslash and are subtracted, so only those that
  // form groups have to balance.
  EXPECT_EQ(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
  EXPECT_TRUE(rtf.contains("Courier New"));
  // The empty first entry of the table is colour 0, which makes black \cf1 and blue \cf4. Cyan is
  // listed although no line here uses it.
  EXPECT_TRUE(rtf.contains(
      "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green255\\blue255;\\red0\\green0\\blue255;}"));
  // Braces and backslashes have a meaning in RTF, so each one from the log gets a backslash in
  // front. The colour is switched once at the start of each line.
  EXPECT_TRUE(rtf.contains("\\cf1 F0 F0 03 01 \\par\n\\cf2 03 01 F0 F0 \\par\n\\cf4 Opcode 6, Error \\{3\\}\\\\\\par"));
  EXPECT_FALSE(rtf.contains("xxxxx"));
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("capture.rtf")});
}

TEST_F(MonitorTest, ExportStartsInTheDocumentsFolderWithoutASetting) {
  logLine(kDebugSent, hex("01"));
  choose(5);  // cancelled: nothing is written and nothing is said
  ASSERT_EQ(messages->fileDialogs.size(), 1u);
  EXPECT_EQ(messages->fileDialogs[0].folder, ui::documentsFolder());
  // Guards against the program's own folder being offered when no folder is set.
  EXPECT_NE(messages->fileDialogs[0].folder, app::programFolder());
  EXPECT_TRUE(messages->messages.empty());
}

// A file the disk will not take is said in words, with its name: nothing is
// written and the log stays.
TEST_F(MonitorTest, AnExportThatCannotBeWrittenIsSaidInWords) {
  QTemporaryDir dir;
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const QString path = dir.filePath(QStringLiteral("missing/capture.rtf"));
  logLine(kDebugSent, hex("01"));
  messages->queueFileName(path);
  choose(5);
  ASSERT_EQ(messages->messages.size(), 1u);
  const QString said = messages->messages[0].text;
  EXPECT_FALSE(isRawErrorReport(said)) << said.toStdString();
  EXPECT_TRUE(said.contains(QDir::toNativeSeparators(path))) << said.toStdString();
  EXPECT_EQ(messages->messages[0].icon, ui::Icon::Warning);
  // Directories are listed too, so this also shows that the export did not create the missing
  // folder.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(monitor->Text(), QStringLiteral("01 \r\n"));
}

// Uses no fixture, so no window is loaded. The handler is called directly for every item, the
// separator included, and must return without asking or saying anything.
TEST(MonitorMenuWithoutWindow, DoesNothing) {
  auto messages = ui::installScriptedInteraction();
  ASSERT_EQ(frmDiagnostics::loaded(), nullptr);
  for (int i = 1; i <= 5; ++i) mnuDebugComm_Click(i);
  EXPECT_TRUE(messages->fileDialogs.empty());
  EXPECT_TRUE(messages->messages.empty());
}

// --- with the device link ------------------------------------------------------

namespace {

class MonitorLinkTest : public LinkTest {
 protected:
  void SetUp() override {
    // The base has to run first, or it would put its recording monitor over the one set below.
    LinkTest::SetUp();
    // The link's monitor as the program installs it, in place of the recording one.
    setCommMonitor(monitorWindowLink());
  }
  void TearDown() override {
    // The window goes before the base takes the link down, the reverse of the order of setting up.
    closeMonitor();
    LinkTest::TearDown();
  }
};

}  // namespace

TEST_F(MonitorLinkTest, AnExchangeShowsItsRequestInBlackAndItsReplyInRed) {
  // Opened before the link, so that no line of the exchange can be missed.
  openCommunicationsMonitor();
  frmDiagnostics* m = frmDiagnostics::loaded();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(openTcp());
  sim->setReply(7, hex("02"));
  ASSERT_EQ(exchange(7), 0);

  auto hexText = [](const QByteArray& b) {
    QString s;
    // The cast matters where char is signed: F0 would otherwise be -16 and not give two digits.
    for (const char c : b) s += QStringLiteral("%1 ").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
    return s;
  };
  const QByteArray request = frame::build(240, 240, 3, 1, 7, {});
  // The reply carries the same two address pairs as the request, with their places exchanged.
  const QByteArray reply = frame::build(3, 1, 240, 240, 7, hex("02"));
  EXPECT_EQ(m->Text(), hexText(request) + QStringLiteral("\r\n") + hexText(reply) + QStringLiteral("\r\n"));
  const auto lines = shownLines(*m);
  // Exactly two lines, so opening the connection adds none of its own.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].colours, std::vector<QRgb>{kBlack.rgb()});
  EXPECT_EQ(lines[1].colours, std::vector<QRgb>{kRed.rgb()});
}

TEST_F(MonitorLinkTest, AnErrorReplyIsShownInBlueButRetriesAndNoResponseAreNot) {
  openCommunicationsMonitor();
  frmDiagnostics* m = frmDiagnostics::loaded();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(openTcp());
  sim->setErrorReply(180, 6);
  EXPECT_EQ(exchange(180), 255);
  gComm().NumRetries(1);
  // One retry means two sends, and the fault is set for both, so neither gets a reply.
  sim->injectFault(kivsim::Fault{}, 2);  // no reply
  EXPECT_EQ(exchange(6), -2);

  const auto lines = shownLines(*m);
  QStringList texts;
  std::vector<QRgb> colours;
  for (const auto& l : lines) {
    texts << l.text;
    // A line without text has no runs; 0 stands in for its colour instead of reading past the end.
    colours.push_back(l.colours.empty() ? 0 : l.colours[0]);
  }
  // Request, reply and error text of the first exchange, then the two unanswered requests of the
  // second.
  ASSERT_EQ(texts.size(), 5) << texts.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(texts[2], QStringLiteral("Opcode 180, Error 6"));
  // The outer parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ(colours, (std::vector<QRgb>{kBlack.rgb(), kRed.rgb(), kBlue.rgb(), kBlack.rgb(), kBlack.rgb()}));
  EXPECT_FALSE(m->Text().contains(QStringLiteral("Retry")));
  EXPECT_FALSE(m->Text().contains(QStringLiteral("No Response")));
}
