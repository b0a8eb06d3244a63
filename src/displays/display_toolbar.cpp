// The display editor's toolbar: New, Open and Save of the display or report
// edited (each after the save question), the drop-down menus of Align,
// Size, Vspace and Hspace, whose faces run their menus' first commands, and
// Other Tools (tab order, import, export of the selection).
#include <QAction>

#include "displays/display_editor_mouse.h"
#include "db/file_lock.h"
#include "displays/display_property_grid.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_file.h"
#include "runtime/error.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/toolbar.h"

namespace {

struct Item {
  const char* text;
  const char* key;  // none: a separator ("-")
};

struct Menu {
  const char* button;
  std::initializer_list<Item> items;
};

// The texts end in a blank where the program has always shown one.
const Menu kMenus[] = {
    {"Align",
     {{"Align Lefts", "Left"},
      {"Align Centers", "Center"},
      {"Align Rights", "Right"},
      {"-", nullptr},
      {"Align Tops", "Top"},
      {"Align Middles", "Middle"},
      {"Align Bottoms", "Bottom"}}},
    {"Size",
     {{"Size to Widest", "Widest"},
      {"Size to Narrowest", "Narrowest"},
      {"Size to Tallest", "Tallest"},
      {"Size to Shortest", "Shortest"}}},
    {"Vspace",
     {{"Vertical Spacing Equal ", "Vequal"},
      {"Vertical Spacing Increase ", "Vincrease"},
      {"Vertical Spacing Decrease ", "Vdecrease"},
      {"Vertical Spacing Remove", "Vremove"}}},
    {"Hspace",
     {{"Horizontal Spacing Equal ", "Hequal"},
      {"Horizontal Spacing Increase ", "Hincrease"},
      {"Horizontal Spacing Decrease ", "Hdecrease"},
      {"Horizontal Spacing Remove", "Hremove"}}},
    {"OtherTools",
     {{"Set Tab-Key Order", "TabOrder"}, {"Import Display Objects", "Import"}, {"Export Selected Objects", "Export"}}},
};

}  // namespace

void frmDisplay960::attachEditorToolbar() {
  DisplayEditorMouse& editor = *editor_;
  for (const Menu& m : kMenus) {
    ui::ToolbarButton* button = editorBar_->findButton(QString::fromLatin1(m.button));
    if (!button) continue;
    for (const Item& item : m.items)
      button->addButtonMenu(QString::fromLatin1(item.text), item.key ? QString::fromLatin1(item.key) : QString());
  }
  editorBar_->ButtonMenuClick = [this, &editor](int, const QString& key) {
    // Import and export leave the handles hidden.
    if (key == QLatin1String("Import")) return ImportDisplayObjects();
    if (key == QLatin1String("Export")) return ExportDisplayObjects();
    if (key == QLatin1String("TabOrder")) StartTabOrderHelper();
    else editor.ArrangeSelection(key);
    editor.ShowSelectionSizers();
  };
  // Export only while objects are selected.
  editorBar_->ButtonDropDown = [this, &editor](int index) {
    if (QAction* item = editorBar_->Buttons(index).buttonMenu(QStringLiteral("Export")))
      item->setEnabled(!editor.selectedControls().isEmpty());
  };
  // Each selection while the tab-order editor runs numbers the object chosen.
  editor.selectionChanged = [this, shown = editor.selectionChanged] {
    if (mSettingTabOrder) numberTabOrder();
    if (shown) shown();
  };
  for (const char* key : {"New", "Open", "Save", "Align", "Size", "Vspace", "Hspace", "OtherTools"})
    if (ui::ToolbarButton* button = editorBar_->findButton(QString::fromLatin1(key))) button->setEnabled(true);
}

void frmDisplay960::Toolbar_ButtonClick(const QString& key) {
  static const QHash<QString, QString> faces = {{QStringLiteral("Align"), QStringLiteral("Left")},
                                                {QStringLiteral("Size"), QStringLiteral("Widest")},
                                                {QStringLiteral("Vspace"), QStringLiteral("Vequal")},
                                                {QStringLiteral("Hspace"), QStringLiteral("Hequal")}};
  if (key == QLatin1String("OtherTools")) return;  // its face does nothing: the menu holds its commands
  if (key == QLatin1String("Test")) return TestDisplay();
  if (key == QLatin1String("Lock")) return;  // the pressed state is the lock
  if (faces.contains(key)) {
    editor_->ArrangeSelection(faces.value(key));
    editor_->ShowSelectionSizers();
    return;
  }
  if (key == QLatin1String("New")) {
    editor_->HideSizers();
    if (AskToSaveDisplay() == 2) return;
    ClearDisplay(false);
    holdDisplayFile(QString());
    members_->mDisplayChanged = false;
    properties_->ShowProperties(QString(), true);
  } else if (key == QLatin1String("Open")) {
    ui::setScreenMousePointer(ui::MousePointer::Hourglass);
    OpenDisplayFile();
    ui::setScreenMousePointer(ui::MousePointer::Default);
  } else if (key == QLatin1String("Save")) {
    qint16 kind = 0;
    const QString path = programRegistry().selectSaveAsFile(
        doc_->mIsReport ? QStringLiteral("REPORT") : QStringLiteral("DISPLAY"), kind, members_->mDisplayFileName);
    // The window is the file saved now: its caption names it and the next Save proposes it.
    if (!path.isEmpty() && SaveDisplayToFile(*doc_, path, deviceFactsOf(parentView()))) {
      members_->mDisplayChanged = false;
      holdDisplayFile(path);
      setCaption(fileCaption(path));
    }
  }
}

void frmDisplay960::OpenDisplayFile() {
  editor_->HideSizers();
  if (AskToSaveDisplay() == 2) return;
  // The file is asked for before the display is emptied: a cancel leaves the
  // display and its file name as they were.
  const QString path = programRegistry().selectFileToOpen(QStringLiteral("Open"), DisplayKindText());
  if (path.isEmpty()) return;
  std::shared_ptr<db::FileLock> held;
  if (!lockDisplayFile(path, held)) return;
  ClearDisplay(false);
  // The display emptied is no longer the file it came from, whatever this read gives.
  holdDisplayFile(QString());
  const bool read = ReadDisplayFromFile(*doc_, path, deviceFactsOf(parentView()));
  SetPointListTag();
  refreshCanvas();
  // A tab control read from the file takes the toolbox's one.
  editor_->enableTools();
  if (read) holdDisplayFile(path);
  members_->mDisplayChanged = false;
  properties_->ShowProperties(QString(), true);
}
