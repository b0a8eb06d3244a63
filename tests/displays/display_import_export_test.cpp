// The display editor's Other Tools > Import Display Objects and Export
// Selected Objects, through the toolbar's menu of the window the program
// opens: the objects of another file added after the display's own with the
// display's settings kept, imports that add nothing, and the selection
// written to a file of its own.
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "display_window_fixture.h"
#include "displays/display_editor_mouse.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "shell/shell_services.h"
#include "views/views.h"

namespace {

class DisplayImportExport : public displaytest::DisplayWindowFixture {
 protected:
  // The host display: a form-type-2 display of the meter runs (point type
  // 113) holding one caption, opened into the editor.
  frmDisplay960* openHost(bool withTabControl = false) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Host");
    doc.mFormType = 2;
    doc.mPointTypes = QByteArray(1, static_cast<char>(113));
    displaytest::addObject(doc, QStringLiteral("Label"), {}, 300, 300, 2400, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Host caption")}});
    if (withTabControl) displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 300, 900, 6000, 3000);
    if (!openFile(displayFile(QStringLiteral("host.dsp"), doc))) return nullptr;
    frmDisplay960* f = shown();
    if (!f) return nullptr;
    f->EnterEditMode();
    f->mDisplayChanged() = false;
    messages->clear();
    return f;
  }
  // Another display, of form type 1 under another name: a frame holding a
  // caption, and a text box on the first run's tag beside it.
  QString otherFile(bool withTabControl = false) {
    UserDisplayDocument doc(displaytest::catalogue());
    doc.mDisplayName = QStringLiteral("Other");
    doc.mFormType = 1;
    DisplayObjectRecord& frame = displaytest::addObject(doc, QStringLiteral("Frame"), {}, 600, 1200, 3000, 1500,
                                                        {{QStringLiteral("Caption"), QStringLiteral("Group")}});
    displaytest::addObject(doc, QStringLiteral("Label"), frame.key(), 120, 240, 1500, 285,
                           {{QStringLiteral("Caption"), QStringLiteral("Inside")}});
    DisplayObjectRecord& text = displaytest::addObject(doc, QStringLiteral("TextBox"), {}, 4000, 1500, 2000, 285);
    text.Tag = QStringLiteral("113.0L1");
    if (withTabControl) displaytest::addObject(doc, QStringLiteral("TabControl"), {}, 300, 3000, 5000, 2500);
    return displayFile(withTabControl ? QStringLiteral("other-tab.dsp") : QStringLiteral("other.dsp"), doc);
  }
  static void pick(frmDisplay960& f, const char* key) {
    QAction* item = displaytest::toolbarMenuItem(f, QString::fromLatin1(key));
    ASSERT_NE(item, nullptr) << key;
    item->trigger();
  }
  static std::vector<const DisplayObjectRecord*> objectsOf(const frmDisplay960& f, const QString& kind) {
    std::vector<const DisplayObjectRecord*> out;
    for (size_t k = 1; k < f.document().mObjects.size(); ++k)
      if (f.document().mObjects[k].ControlName == kind) out.push_back(&f.document().mObjects[k]);
    return out;
  }
  static QString joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")); }
};

// Imported twice, the other file's objects come as two sets with their own
// numbers and controls, where the file put them, bound as the open
// display binds; the display's own settings stay and it counts as changed.
TEST_F(DisplayImportExport, ImportAddsTheFilesObjectsAndKeepsTheDisplaysSettings) {
  frmDisplay960* f = openHost();
  ASSERT_NE(f, nullptr);
  const QString other = otherFile();
  const DisplayObjectRecord canvasBefore = f->document().mObjects[0];
  for (int round = 0; round < 2; ++round) {
    messages->queueFileName(other);
    pick(*f, "Import");
  }
  EXPECT_TRUE(messages->texts().isEmpty()) << joined(messages->texts()).toStdString();
  ASSERT_GE(messages->fileDialogs.size(), 2u);
  EXPECT_EQ(messages->fileDialogs.back().title, QStringLiteral("Import"));

  const UserDisplayDocument& doc = f->document();
  EXPECT_EQ(doc.mObjectCount, 1 + 1 + 2 * 3);
  EXPECT_EQ(objectsOf(*f, QStringLiteral("Frame")).size(), 2u);
  EXPECT_EQ(objectsOf(*f, QStringLiteral("Label")).size(), 3u);
  const auto texts = objectsOf(*f, QStringLiteral("TextBox"));
  ASSERT_EQ(texts.size(), 2u);
  QSet<int> numbers;
  QSet<QString> keys;
  for (size_t k = 1; k < doc.mObjects.size(); ++k) {
    numbers.insert(doc.mObjects[k].ObjectNumber);
    keys.insert(doc.mObjects[k].key());
  }
  EXPECT_EQ(numbers.size(), 7) << "every object keeps a number of its own";
  EXPECT_EQ(keys.size(), 7) << "and a control of its own";
  for (const DisplayObjectRecord* t : texts) {
    // The canvas begins under the editor's tool bars: the file's place is kept.
    EXPECT_EQ(t->Left, 4000);
    EXPECT_EQ(t->Top, 1500);
    EXPECT_EQ(t->Tag, QStringLiteral("113.0")) << "a listed point type follows the display's point";
    EXPECT_NE(f->canvas().control(t->key()), nullptr) << "shown on the canvas";
  }
  for (const DisplayObjectRecord* inside : objectsOf(*f, QStringLiteral("Label")))
    if (inside->ObjectText == QLatin1String("Inside")) {
      EXPECT_TRUE(inside->ContainerKey.startsWith(QStringLiteral("Frame|")));
      EXPECT_EQ(inside->Top, 240) << "kept relative to its frame";
    }
  EXPECT_EQ(doc.mDisplayName, QStringLiteral("Host"));
  EXPECT_EQ(doc.mFormType, 2);
  EXPECT_EQ(doc.mPointTypes, QByteArray(1, static_cast<char>(113)));
  EXPECT_EQ(doc.mObjects[0], canvasBefore);
  EXPECT_TRUE(f->mDisplayChanged());
  EXPECT_EQ(QFileInfo(f->mDisplayFileName()).fileName(), QStringLiteral("host.dsp"));
  closeWithoutSaving(f);
}

// An import that cannot be carried out whole adds nothing and leaves the
// display unchanged.
TEST_F(DisplayImportExport, AnImportThatFailsAddsNothing) {
  struct Case {
    const char* what;
    bool hostTab;
    std::function<QString()> file;
    QString message;  // the start of the one message shown; empty: none
  } cases[] = {
      {"cancelled dialog", false, [] { return QString(); }, QString()},
      {"a second tab control", true, [this] { return otherFile(true); },
       QStringLiteral("frmDisplay960:ImportDisplayObjects Error ")},
      {"not a display", false,
       [this] {
         const QString p = path(QStringLiteral("junk.dsp"));
         QFile junk(p);
         EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
         junk.write(QByteArray(400, 'x'));
         return p;
       },
       QStringLiteral("The File is either corrupt")},
      {"cut short after its objects began", false,
       [this] {
         QFile whole(otherFile());
         EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
         const QByteArray bytes = whole.readAll();
         const QString p = path(QStringLiteral("short.dsp"));
         QFile cut(p);
         EXPECT_TRUE(cut.open(QIODevice::WriteOnly));
         cut.write(bytes.left(bytes.size() - 12));
         return p;
       },
       QStringLiteral("The file selected is either not a valid Display file or is corrupt.")},
  };
  for (const Case& c : cases) {
    frmDisplay960* f = openHost(c.hostTab);
    ASSERT_NE(f, nullptr) << c.what;
    const qint16 before = f->document().mObjectCount;
    messages->queueFileName(c.file());
    pick(*f, "Import");
    EXPECT_EQ(f->document().mObjectCount, before) << c.what;
    EXPECT_FALSE(f->mDisplayChanged()) << c.what;
    EXPECT_FALSE(f->document().mImporting) << c.what;
    EXPECT_EQ(f->document().mImportNumberOffset, 0) << c.what;
    EXPECT_EQ(f->document().mDisplayName, QStringLiteral("Host")) << c.what;
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages->texts().isEmpty()) << c.what;
    } else {
      ASSERT_EQ(messages->texts().size(), 1) << c.what << ": " << joined(messages->texts()).toStdString();
      EXPECT_TRUE(messages->texts()[0].startsWith(c.message)) << c.what << ": " << messages->texts()[0].toStdString();
    }
    closeWithoutSaving(f);
  }
}

// Export writes the selected frame with what it holds directly, under the
// display's own header; the display and its file stay as they were.
TEST_F(DisplayImportExport, ExportWritesTheSelectionAndWhatItsFrameHoldsDirectly) {
  frmDisplay960* f = openHost();
  ASSERT_NE(f, nullptr);
  // Nested frames: the outer one selected, a caption in each.
  DisplayEditorMouse& editor = f->editorMouse();
  const QString outer = editor.MyDragDrop(QStringLiteral("Frame|0"), QStringLiteral("pbCanvas|0"), 600, 1200);
  ASSERT_FALSE(outer.isEmpty());
  const QString inner = editor.MyDragDrop(QStringLiteral("Frame|0"), outer, 60, 300);
  ASSERT_FALSE(inner.isEmpty());
  const QString direct = editor.MyDragDrop(QStringLiteral("Label|0"), outer, 1500, 1200);
  const QString deeper = editor.MyDragDrop(QStringLiteral("Label|0"), inner, 60, 300);
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_FALSE(deeper.isEmpty());
  ASSERT_EQ(f->document().objectOfKey(deeper)->ContainerKey, inner);
  f->mDisplayChanged() = false;
  messages->clear();

  // Nothing selected: the menu offers no export.
  editor.ClearSelection();
  QAction* exportItem = displaytest::toolbarMenuItem(*f, QStringLiteral("Export"));
  ASSERT_NE(exportItem, nullptr);
  QMenu* menu = qobject_cast<QMenu*>(exportItem->parent());
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  EXPECT_FALSE(exportItem->isEnabled());
  editor.AddToSelectedControls(outer, 0, 0);
  emit menu->aboutToShow();
  EXPECT_TRUE(exportItem->isEnabled());

  // The dialog cancelled writes nothing.
  pick(*f, "Export");
  ASSERT_FALSE(messages->fileDialogs.empty());
  EXPECT_TRUE(messages->fileDialogs.back().defaultName.isEmpty()) << "no name is proposed";

  const QString exported = path(QStringLiteral("exported.dsp"));
  messages->queueFileName(exported);
  pick(*f, "Export");
  EXPECT_TRUE(messages->texts().isEmpty()) << joined(messages->texts()).toStdString();
  std::unique_ptr<UserDisplayDocument> back = std::make_unique<UserDisplayDocument>(displaytest::catalogue());
  DisplayDeviceFacts facts;
  facts.kivType = 6;
  ASSERT_TRUE(ReadDisplayFromFile(*back, exported, facts)) << joined(messages->texts()).toStdString();
  QStringList kinds;
  for (size_t k = 1; k < back->mObjects.size(); ++k) kinds << back->mObjects[k].ControlName;
  kinds.sort();
  EXPECT_EQ(kinds, (QStringList{QStringLiteral("Frame"), QStringLiteral("Frame"), QStringLiteral("Label")}))
      << "the outer frame, its caption and the inner frame, not the inner frame's caption";
  EXPECT_EQ(back->mDisplayName, QStringLiteral("Host"));
  EXPECT_EQ(back->mFormType, 2);
  EXPECT_FALSE(f->mDisplayChanged());
  EXPECT_EQ(QFileInfo(f->mDisplayFileName()).fileName(), QStringLiteral("host.dsp"));
  EXPECT_FALSE(f->document().mExportSelectedOnly);

  // The display's own file is never overwritten with a part of it.
  QFile own(f->mDisplayFileName());
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  const QByteArray ownBytes = own.readAll();
  own.close();
  messages->queueFileName(f->mDisplayFileName());
  pick(*f, "Export");
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("frmDisplay960:ExportDisplayObjects Error ")));
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  EXPECT_EQ(own.readAll(), ownBytes);
  closeWithoutSaving(f);
}

// Test with no view to read the values from stays in the editor, said so.
TEST_F(DisplayImportExport, TestWithoutAViewIsRefused) {
  for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
  shelltest::flushDeletes();
  ASSERT_EQ(gViews().ActiveView(), nullptr);
  ASSERT_TRUE(programRegistry().openUserDisplay(0, nullptr, 0, 1));
  frmDisplay960* f = shown();
  ASSERT_NE(f, nullptr);
  messages->clear();
  f->toolbarButton(QStringLiteral("Test"))->trigger();
  EXPECT_EQ(f->DisplayMode(), 2);
  ASSERT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Test needs a device or a configuration file")));
  messages->clear();
  EXPECT_TRUE(f->editorMouse().Form_KeyDown(116, 0));
  EXPECT_EQ(messages->texts().size(), 1);
  EXPECT_EQ(f->DisplayMode(), 2) << "F5 is refused the same way";
  closeWithoutSaving(f);
}

}  // namespace
