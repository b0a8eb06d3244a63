// The display editor's toolbar: New, Open and Save with the save question
// before a display is replaced, and the question while the view's tree
// closes, answered through scripted dialogs.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_file.h"
#include "runtime/error.h"
#include "shell/shell_services.h"
#include "ui/toolbar.h"
#include "views/views.h"

namespace {

const QString kQuestion = QStringLiteral("Do you want to save Display changes?");

class DisplayToolbar : public displaytest::DisplayWindowFixture {
 protected:
  // A display file of one caption, `caption`.
  QString captionFile(const QString& name, const QString& caption) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = name;
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285, {{QStringLiteral("Caption"), caption}});
    return displayFile(name + QStringLiteral(".dsp"), doc);
  }
  // A new display in the editor.
  frmDisplay960* newDisplay() {
    programRegistry().openUserDisplay(0, gViews().ActiveView(), 0, 1);
    frmDisplay960* f = shown();
    if (f) messages->clear();
    return f;
  }
  static void click(frmDisplay960& f, const char* key) { f.toolbarButton(QString::fromLatin1(key))->trigger(); }
  static QString firstCaption(const frmDisplay960& f) {
    const DisplayObjectRecord* o = f.document().objectOfKey(QStringLiteral("Label|1"));
    return o ? o->ObjectText : QString();
  }
};

// Open asks for the file after the save question; the file dialog's answer decides.
TEST_F(DisplayToolbar, OpenReadsTheChosenFileAndACancelKeepsTheDisplay) {
  const QString first = captionFile(QStringLiteral("First"), QStringLiteral("One"));
  const QString second = captionFile(QStringLiteral("Second"), QStringLiteral("Two"));
  frmDisplay960* f = newDisplay();
  ASSERT_NE(f, nullptr);
  messages->queueFileName(first);
  click(*f, "Open");
  EXPECT_TRUE(messages->texts().isEmpty()) << "an unchanged display is not asked about";
  EXPECT_EQ(firstCaption(*f), QStringLiteral("One"));
  EXPECT_EQ(f->mDisplayFileName(), first);
  EXPECT_EQ(f->DisplayMode(), 2);
  EXPECT_FALSE(f->mDisplayChanged());

  // Changed, No to the question, and the dialog cancelled: the display shown stays.
  f->SetDisplayChanged();
  messages->queueAnswer(ui::Answer::No);
  click(*f, "Open");
  EXPECT_EQ(messages->texts(), QStringList{kQuestion});
  EXPECT_EQ(firstCaption(*f), QStringLiteral("One"));
  EXPECT_EQ(f->mDisplayFileName(), first);

  // Cancel at the question opens nothing.
  messages->clear();
  f->SetDisplayChanged();
  const size_t dialogs = messages->fileDialogs.size();
  messages->queueAnswer(ui::Answer::Cancel);
  click(*f, "Open");
  EXPECT_EQ(messages->fileDialogs.size(), dialogs) << "no file is asked for after Cancel";
  EXPECT_TRUE(f->mDisplayChanged());

  messages->queueAnswer(ui::Answer::No);
  messages->queueFileName(second);
  click(*f, "Open");
  EXPECT_EQ(firstCaption(*f), QStringLiteral("Two"));
  EXPECT_EQ(f->mDisplayFileName(), second);
  closeWithoutSaving(f);
}

// A save whose folder cannot be written says so in words, keeps the
// window's file and the changed mark; a save elsewhere then works.
TEST_F(DisplayToolbar, ASaveWhoseFolderCannotBeWrittenSaysWhy) {
  const QString first = captionFile(QStringLiteral("First"), QStringLiteral("One"));
  ASSERT_TRUE(openFile(first));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  f->cmdButton(11).pushButton()->click();
  ASSERT_EQ(f->DisplayMode(), 2);
  const struct {
    const char* what;
    QString target;
    QString reason;
  } cases[] = {
      {"a path through a file", first + QStringLiteral("/inside.dsp"), first + QStringLiteral(" is a file, not a folder")},
      {"a folder that does not exist", path(QStringLiteral("none/deeper/x.dsp")),
       QStringLiteral("the folder ") + path(QStringLiteral("none")) + QStringLiteral(" does not exist")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f->SetDisplayChanged();
    messages->clear();
    messages->queueFileName(c.target);
    click(*f, "Save");
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
    const QString told = messages->texts().first();
    EXPECT_TRUE(told.startsWith(QStringLiteral("The Display was not saved: ") + c.reason + QLatin1Char('.')))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Save it in a folder you can write to"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Error"))) << told.toStdString();
    EXPECT_TRUE(f->mDisplayChanged());
    EXPECT_EQ(f->mDisplayFileName(), first);
    EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("First.dsp"))) << f->windowTitle().toStdString();
  }
  const QString other = path(QStringLiteral("other.dsp"));
  messages->clear();
  messages->queueFileName(other);
  click(*f, "Save");
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(QFileInfo::exists(other));
  EXPECT_FALSE(f->mDisplayChanged());
  closeWithoutSaving(f);
}

// A text display refused at an object beyond the range shows what was read
// before it, without the refused object, and a save keeps it out.
TEST_F(DisplayToolbar, ADisplayReadUpToARefusedObjectSavesWithoutIt) {
  const QString text = path(QStringLiteral("partial.dsp"));
  QFile f0(text);
  ASSERT_TRUE(f0.open(QIODevice::WriteOnly));
  f0.write("BEGIN Label\r\nLeft 300\r\nTop 300\r\nCaption Before\r\nEND\r\n"
           "BEGIN TextBox\r\nLeft 40000\r\nTop 600\r\nEND\r\nBEGIN Label\r\nCaption After\r\nEND\r\n");
  f0.close();
  openFile(text);
  ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(messages->texts().first().contains(QStringLiteral("has Left 40000"))) << messages->texts().first().toStdString();
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->canvas().control(QStringLiteral("Label|1")), nullptr);
  EXPECT_EQ(f->canvas().control(QStringLiteral("TextBox|1")), nullptr);
  EXPECT_EQ(f->document().objectOfKey(QStringLiteral("TextBox|1")), nullptr);
  f->cmdButton(11).pushButton()->click();
  ASSERT_EQ(f->DisplayMode(), 2);
  const QString saved = path(QStringLiteral("partial-saved.dsp"));
  f->SetDisplayChanged();
  messages->clear();
  messages->queueFileName(saved);
  click(*f, "Save");
  ASSERT_TRUE(QFileInfo::exists(saved)) << messages->texts().join('|').toStdString();
  auto back = std::make_unique<UserDisplayDocument>(displaytest::catalogue());
  ASSERT_TRUE(ReadDisplayFromFile(*back, saved, DisplayDeviceFacts{})) << messages->texts().join('|').toStdString();
  EXPECT_EQ(back->mObjectCount, 2);
  ASSERT_NE(back->objectOfKey(QStringLiteral("Label|1")), nullptr);
  EXPECT_EQ(back->objectOfKey(QStringLiteral("Label|1"))->ObjectText, QStringLiteral("Before"));
  EXPECT_EQ(back->objectOfKey(QStringLiteral("TextBox|1")), nullptr);
  closeWithoutSaving(f);
}

// Save proposes the window's file; a save to another file makes that the
// window's file: its caption names it and the next Save proposes it. A
// cancelled dialog leaves the changed mark.
TEST_F(DisplayToolbar, ASaveToAnotherFileMakesItTheWindowsFile) {
  const QString first = captionFile(QStringLiteral("First"), QStringLiteral("One"));
  ASSERT_TRUE(openFile(first));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("First.dsp"))) << f->windowTitle().toStdString();
  f->cmdButton(11).pushButton()->click();
  ASSERT_EQ(f->DisplayMode(), 2);
  f->SetDisplayChanged();
  click(*f, "Save");  // cancelled
  EXPECT_TRUE(f->mDisplayChanged());
  const QString other = path(QStringLiteral("other.dsp"));
  messages->queueFileName(other);
  click(*f, "Save");
  EXPECT_FALSE(f->mDisplayChanged());
  EXPECT_TRUE(QFileInfo::exists(other));
  EXPECT_EQ(f->mDisplayFileName(), other);
  EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("other.dsp"))) << f->windowTitle().toStdString();
  EXPECT_FALSE(f->windowTitle().contains(QStringLiteral("First"))) << f->windowTitle().toStdString();
  click(*f, "Save");
  ASSERT_GE(messages->fileDialogs.size(), 3u);
  const size_t n = messages->fileDialogs.size();
  EXPECT_EQ(QFileInfo(messages->fileDialogs[n - 3].defaultName).fileName(), QFileInfo(first).fileName());
  EXPECT_EQ(QFileInfo(messages->fileDialogs[n - 2].defaultName).fileName(), QFileInfo(first).fileName());
  EXPECT_EQ(QFileInfo(messages->fileDialogs[n - 1].defaultName).fileName(), QStringLiteral("other.dsp"));

  // The save question's Yes does the same (Open's own dialog then cancelled).
  const QString third = path(QStringLiteral("third.dsp"));
  f->SetDisplayChanged();
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueFileName(third);
  click(*f, "Open");
  EXPECT_TRUE(QFileInfo::exists(third));
  EXPECT_EQ(f->mDisplayFileName(), third);
  EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("third.dsp"))) << f->windowTitle().toStdString();
  closeWithoutSaving(f);
}

// New empties the display after the question; Cancel keeps it.
TEST_F(DisplayToolbar, NewAfterTheQuestion) {
  struct Case {
    const char* what;
    bool changed;
    std::vector<ui::Answer> answers;
    bool emptied;
    int questions;
  } cases[] = {
      {"unchanged: no question", false, {}, true, 0},
      {"No: emptied", true, {ui::Answer::No}, true, 1},
      {"Cancel: kept", true, {ui::Answer::Cancel}, false, 1},
      {"Yes, dialog cancelled: kept", true, {ui::Answer::Yes}, false, 1},
  };
  const QString first = captionFile(QStringLiteral("First"), QStringLiteral("One"));
  for (const Case& c : cases) {
    frmDisplay960* f = newDisplay();
    ASSERT_NE(f, nullptr) << c.what;
    messages->queueFileName(first);
    click(*f, "Open");
    messages->clear();
    f->mDisplayChanged() = c.changed;
    for (ui::Answer a : c.answers) messages->queueAnswer(a);
    click(*f, "New");
    EXPECT_EQ(messages->texts().size(), c.questions) << c.what;
    EXPECT_EQ(firstCaption(*f).isEmpty(), c.emptied) << c.what;
    EXPECT_EQ(f->mDisplayFileName().isEmpty(), c.emptied) << c.what;
    closeWithoutSaving(f);
  }
}

// While the view's tree closes, the question has no Cancel, and Yes with a
// cancelled dialog asks again until a file is chosen.
TEST_F(DisplayToolbar, TheQuestionWhileTheTreeClosesCannotBeCancelled) {
  frmDisplay960* f = newDisplay();
  ASSERT_NE(f, nullptr);
  f->SetDisplayChanged();
  const QString saved = path(QStringLiteral("kept.dsp"));
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueFileName(QString());
  messages->queueAnswer(ui::Answer::Yes);
  messages->queueFileName(saved);
  shellServices().closeTreeWindow(gViews().ActiveView());
  shelltest::flushDeletes();
  ASSERT_EQ(messages->messages.size(), 2u) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  for (const ui::Message& m : messages->messages) {
    EXPECT_EQ(m.text, kQuestion);
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
  }
  EXPECT_TRUE(QFileInfo::exists(saved));
  EXPECT_EQ(shown(), nullptr);
}

// The toolbar's buttons are found by key in the design's order (separators
// at 4 and 6); two Lock clicks return the button, its tool tip and the lock
// to where they began; the drop-downs hold their menus' items by key.
TEST_F(DisplayToolbar, ButtonsByKeyTheLockAndTheDropDowns) {
  frmDisplay960* f = newDisplay();
  ASSERT_NE(f, nullptr);
  ui::Toolbar& bar = f->editorToolbar();
  ASSERT_EQ(bar.Count(), 12);
  const char* keys[] = {"New", "Open", "Save", nullptr, "Test", nullptr,
                        "Align", "Size", "Vspace", "Hspace", "OtherTools", "Lock"};
  for (int i = 1; i <= 12; ++i) {
    const char* key = keys[i - 1];
    EXPECT_EQ(bar.Buttons(i).isSeparator(), key == nullptr) << i;
    if (key) {
      EXPECT_EQ(bar.Buttons(QString::fromLatin1(key)).Index(), i) << key;
    }
  }
  EXPECT_THROW(bar.Buttons(QStringLiteral("Print")), rt::Error);
  for (const char* key : {"Align", "Size", "Vspace", "Hspace", "OtherTools"})
    EXPECT_NE(bar.Buttons(QString::fromLatin1(key)).ButtonMenus(), nullptr) << key;
  EXPECT_EQ(bar.Buttons(QStringLiteral("New")).ButtonMenus(), nullptr);
  EXPECT_NE(bar.Buttons(QStringLiteral("Hspace")).buttonMenu(QStringLiteral("Hremove")), nullptr);

  ui::ToolbarButton& lock = bar.Buttons(QStringLiteral("Lock"));
  const bool first = f->mControlsLocked();
  const QString firstTip = lock.ToolTipText();
  bar.click(lock.Index());
  EXPECT_NE(f->mControlsLocked(), first);
  EXPECT_EQ(lock.Value(), f->mControlsLocked());
  EXPECT_EQ(lock.ToolTipText(), f->mControlsLocked() ? QStringLiteral("Unlock Controls") : QStringLiteral("Lock Controls"));
  bar.click(lock.Index());
  EXPECT_EQ(f->mControlsLocked(), first);
  EXPECT_EQ(lock.Value(), first);
  EXPECT_EQ(lock.ToolTipText(), firstTip);
  closeWithoutSaving(f);
}

}  // namespace
