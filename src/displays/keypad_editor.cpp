// The keypad display editor window: its controls, the property panel, the
// line grid and field group, the access grids, the node commands and the
// transfers of the display image.
#include "displays/keypad_editor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QVariant>
#include <QPointer>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "device/user_display_source.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "displays/keypad_image.h"
#include "formkit/form_services.h"
#include "formkit/failure_sentence.h"
#include "formkit/write_failure.h"
#include "formkit/frm_select_point_types.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "shell/registry.h"
#include "shell/tree_window.h"
#include "displays/shared_windows.h"
#include "ui/form_growth.h"
#include "ui/interaction.h"
#include "ui/main_area.h"
#include "ui/splitter_bar.h"
#include "views/config_file_960.h"
#include "views/views.h"

using keypad::FieldRow;
using keypad::KeypadDisplayModel;
using keypad::Node;
using keypad::ScreenRow;

namespace {

// The bare window title. Setup, readFromFile and ReadDisplayFromDevice append where the display
// came from, and a failed read puts the bare title back, so the title tells which source the shown
// display belongs to.
const QString kCaption = QStringLiteral("Keypad Display Editor");
// The file kind given to the registry's open and save-as choosers. Opening, Save As and the save
// prompt pass the same one, so what one writes another can find.
const QString kKind = QStringLiteral("KEYPADDIS");
// A drag starts once the pointer has moved this far from where the button went down.
constexpr int kDragPixels = 3;
// The tree's narrowest and first widths beside the property area, and the progress bar's width.
constexpr int kTreeMinTwips = 1000;
constexpr int kTreeStartTwips = 3300;
constexpr int kProgressTwips = 2400;
constexpr int kChooserButtonTwips = 500;
// Frames of the property panel.
constexpr int kColumnFrame = 8;
// Frames 1 to 5 must stay consecutive: styleControls and ShowNodeProperties hide them with one
// loop from kScreenFrame to kUserFrame. The format frame is outside that range because it sits
// inside the field frame and ShowFieldProperties shows or hides it by the field's data type.
constexpr int kScreenFrame = 1, kLinesFrame = 2, kFieldFrame = 3, kGroupFrame = 4, kUserFrame = 5, kFormatFrame = 6;
// The access levels by code (0 read only, 1 read and write, 2 none): their
// column captions and hints; the columns stand "r/w", "r/o", "none".
const char* const kLevelCaptions[] = {"r/o", "r/w", "none"};
const char* const kLevelHints[] = {"Read Only", "Read/Write", "No Access"};
// This sets the order on screen only; a check box's index is still 3 * row + level code. In the
// first group the leftmost box ("r/w") is therefore index 1 and the middle one ("r/o") index 0.
constexpr int kColumnLevels[] = {1, 0, 2};

// The pointer turns null by itself when the form is destroyed, so loaded() needs no notice from
// the destructor.
QPointer<frmKeypadDisplayEditor> gShared;

// A name row painted selected or normal.
void paintRow(ui::Label& label, bool selected) {
  // The palette is copied, changed and set back. The automatic background fill is needed because a
  // label otherwise leaves the Window colour unpainted, and the highlight would show in the text
  // alone.
  QPalette p = label.label()->palette();
  p.setColor(QPalette::Window, ui::qtColor(selected ? ui::kColorHighlight : ui::kColorWindow));
  p.setColor(QPalette::WindowText, ui::qtColor(selected ? ui::kColorHighlightText : ui::kColorWindowText));
  label.label()->setAutoFillBackground(true);
  label.label()->setPalette(p);
}

// The pop-up's separators (items 3, 6 and 10) are never greyed.
bool isSeparator(int item) { return item == 3 || item == 6 || item == 10; }

// The row layout, at any depth under `layout`, that holds `widget`.
QBoxLayout* rowHolding(QLayout* layout, QWidget* widget) {
  // A layout item that holds a widget has no inner layout, so the recursion below arrives here
  // with null and ends.
  if (!layout) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    // The cast gives null when the layout holding the widget is not a box layout. The caller then
    // gets no row, just as when the widget is not found at all.
    if (item->widget() == widget) return qobject_cast<QBoxLayout*>(layout);
    if (QBoxLayout* inner = rowHolding(item->layout(), widget)) return inner;
  }
  return nullptr;
}

// Reads a box as a number of zero or more. The leading "0" turns an empty box into 0 and makes a
// minus sign unreadable: "12" becomes "012" and gives 12, while "-5" becomes "0-5", fails to parse
// and gives 0. The parse is decimal, so the leading zero does not mean octal.
int toNumber(const QString& text) {
  bool ok = false;
  const int n = (QStringLiteral("0") + text.trimmed()).toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

// An editor that exists but is not loaded counts as none, so a caller does not get a window that
// was closed or has not been through Setup yet.
frmKeypadDisplayEditor* frmKeypadDisplayEditor::loaded() {
  frmKeypadDisplayEditor* f = gShared.data();
  return f && f->isLoaded() ? f : nullptr;
}

// Creates the form without loading or showing it; that is Setup's work. Until Setup has loaded it,
// loaded() answers null and another call here would create another form, so Setup should follow at
// once.
frmKeypadDisplayEditor* frmKeypadDisplayEditor::shared() {
  if (frmKeypadDisplayEditor* f = loaded()) return f;
  auto* f = new frmKeypadDisplayEditor;
  gShared = f;
  return f;
}

// The controls must be built before the events are connected, because connectEvents looks each one
// up by name and index to attach its handler. It also means the texts set while building reach no
// handler.
frmKeypadDisplayEditor::frmKeypadDisplayEditor() : ui::Form(QStringLiteral("frmKeypadDisplayEditor")) {
  setCaption(kCaption);
  buildControls();
  connectEvents();
}

frmKeypadDisplayEditor::~frmKeypadDisplayEditor() = default;

// Builds the window as nested rows and frames, where each beginRow or beginFrame needs its own
// end(). The position of a build call between them decides where its controls land: the access
// frames come after the left column is closed and so stand beside it. Styling and the splitter
// come last, since they work on finished controls.
void frmKeypadDisplayEditor::buildControls() {
  beginRow();
  buildTree();
  beginFrame(QStringLiteral("Frame"), 0);
  // The screen, its lines and field on the left, the access grids beside them.
  beginRow();
  beginFrame(QStringLiteral("Frame"), kColumnFrame);
  buildScreenFrames();
  buildFieldFrame();
  end();  // the left column
  buildAccessFrames();
  end();  // the row
  end();  // Frame 0
  end();  // tree and panel
  buildButtons();
  styleControls();
  placeSplitter();
  // The tree and the line grid follow the window; the buttons stay along its
  // bottom, and in a small window the property area scrolls.
  ui::scrollWhenShort(*this, control(QStringLiteral("Frame"), 0));
  ui::growWithWindow(*this, control(QStringLiteral("TreeView")));
  ui::growWithWindow(*this, control(QStringLiteral("MSHFlexGrid")));
}

void frmKeypadDisplayEditor::styleControls() {
  // Display-only boxes have the button face.
  for (int i : {1, 2, 3, 6}) {
    // These four boxes are filled by the chooser buttons and have no Change handler, so text typed
    // into them would not reach the model. Locking them keeps box and model the same.
    auto& box = control<ui::TextBox>(QStringLiteral("TextBox"), i);
    box.setLocked(true);
    box.setBackColor(ui::kColorButtonFace);
    box.setTabStop(false);
  }
  // The buttons that open a chooser are as narrow as their "...".
  for (int i = 0; i <= 3; ++i) control(QStringLiteral("cmdTLP"), i).setWidth(kChooserButtonTwips);
  for (int f = kScreenFrame; f <= kUserFrame; ++f) control(QStringLiteral("Frame"), f).setVisible(false);
  // The property area and its left column have no border of their own.
  for (int f : {0, kColumnFrame})
    if (auto* box = qobject_cast<QGroupBox*>(control(QStringLiteral("Frame"), f).widget())) {
      // The style rule names the box by its object name because a style sheet also applies to
      // child widgets; a plain QGroupBox rule would strip the borders from the Screen, Field and
      // access frames inside. Frame 8, for example, is addressed as keypadArea8.
      box->setFlat(true);
      box->setObjectName(QStringLiteral("keypadArea%1").arg(f));
      box->setStyleSheet(QStringLiteral("QGroupBox#keypadArea%1 { border: 0; margin: 0; padding: 0; }").arg(f));
      // Nor margins: the frames inside line up with the tree and the buttons.
      if (QLayout* rows = box->layout()) rows->setContentsMargins(0, 0, 0, 0);
    }
}

void frmKeypadDisplayEditor::buildTree() {
  ui::TreeView& tree = addTreeView(QStringLiteral("TreeView"));
  // With manual editing a click does not open a label. An edit starts from startLabelEdit, which
  // first rebuilds the tree from the model.
  tree.setLabelEdit(ui::TreeView::LabelEditMode::Manual);
    auto images = std::make_shared<ui::ImageList>();
  QStyle* st = QApplication::style();
  // The keys of these pictures must match the image names the model's nodes carry, since
  // addTreeNodes looks each picture up by that name.
  images->Add(st->standardIcon(QStyle::SP_DirIcon), QStringLiteral("menu"));
  images->Add(st->standardIcon(QStyle::SP_FileIcon), QStringLiteral("screen"));
  images->Add(st->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("events"));
  images->Add(st->standardIcon(QStyle::SP_MessageBoxWarning), QStringLiteral("alarms"));
  images->Add(st->standardIcon(QStyle::SP_DesktopIcon), QStringLiteral("screensaver"));
  images->Add(st->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("calibration"));
  images->Add(st->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("history"));
  tree.setImageList(images);
}

// Builds the screen's properties and its line grid. The text box numbers are a contract with
// ShowNodeProperties, which fills boxes 0 to 5 from an array in the same order: title, open TLP,
// close TLP, point types, open value, close value.
void frmKeypadDisplayEditor::buildScreenFrames() {
  // Screen properties.
  beginFrame(QStringLiteral("Frame"), kScreenFrame, QStringLiteral("Screen "));
  addTextBox(QStringLiteral("TextBox"), 0, {}, QStringLiteral("Title :"));
  addLabel(QStringLiteral("lblValue"), -1, QStringLiteral("Value"));
  addTextBox(QStringLiteral("TextBox"), 1, {}, QStringLiteral("On Open TLP :"));
  sameRow().addCommandButton(QStringLiteral("cmdTLP"), 0, QStringLiteral("..."));
  sameRow().addTextBox(QStringLiteral("TextBox"), 4);
  addTextBox(QStringLiteral("TextBox"), 2, {}, QStringLiteral("On Close TLP :"));
  sameRow().addCommandButton(QStringLiteral("cmdTLP"), 1, QStringLiteral("..."));
  sameRow().addTextBox(QStringLiteral("TextBox"), 5);
  addTextBox(QStringLiteral("TextBox"), 3, {}, QStringLiteral("Point Types :"));
  sameRow().addCommandButton(QStringLiteral("cmdTLP"), 2, QStringLiteral("..."));
  end();
  // Lines.
  beginFrame(QStringLiteral("Frame"), kLinesFrame, QStringLiteral("Line Entries"));
  ui::Grid& grid = addGrid(QStringLiteral("MSHFlexGrid"));
  // Column 0 is the fixed column with the line number and columns 1 and 2 are the line's two
  // fields. The grid's column can therefore be used directly as a field number, as
  // GetCurrentFieldNumber does.
  grid.setCols(3);
  grid.setFixedRows(0);
  grid.setFixedCols(1);
  grid.setRows(1);
  grid.setColWidth(0, 330);
  grid.setColWidth(1, 1900);
  grid.setColWidth(2, 1900);
  grid.setRows(0);
  grid.widget()->setMinimumHeight(150);
  beginRow();
  addCommandButton(QStringLiteral("cmdButton"), 11, QStringLiteral("Add Entry"));
  addCommandButton(QStringLiteral("cmdButton"), 12, QStringLiteral("Delete Entry"));
  addCommandButton(QStringLiteral("cmdButton"), 13, QStringLiteral("Move Up"));
  addCommandButton(QStringLiteral("cmdButton"), 14, QStringLiteral("Move Down"));
  end();
  end();
}

void frmKeypadDisplayEditor::buildFieldFrame() {
  // The selected field.
  beginFrame(QStringLiteral("Frame"), kFieldFrame, QStringLiteral("Field"));
  // Each entry's item data is the code stored in the field row's Type, 0 to 3. ShowFieldProperties
  // finds the entry by that data; it treats 0 as text typed by hand and 3 as a value that may have
  // a format. Reordering the list is harmless only while the data moves with the entry.
  ui::ComboBox& type = addComboBox(QStringLiteral("ComboBox"), 0, {}, QStringLiteral("Value :"));
  const char* const types[] = {"Manual Value", "Parameter Name", "Parameter Abbreviation", "Parameter Value"};
  for (int i = 0; i < 4; ++i) {
    type.AddItem(QString::fromLatin1(types[i]));
    type.setItemData(type.NewIndex(), i);
  }
  // The item data is the Justify code that paintCell reads: 1 centres the text, 2 puts it right,
  // and 0 falls to the left.
  ui::ComboBox& justify = addComboBox(QStringLiteral("ComboBox"), 1, {}, QStringLiteral("Justify :"));
  const char* const justifies[] = {"Left", "Center", "Right"};
  for (int i = 0; i < 3; ++i) {
    justify.AddItem(QString::fromLatin1(justifies[i]));
    justify.setItemData(justify.NewIndex(), i);
  }
  addTextBox(QStringLiteral("TextBox"), 7, {}, QStringLiteral("Text :"));
  ui::TextBox& length = addTextBox(QStringLiteral("TextBox"), 8, {}, QStringLiteral("Length :"));
  length.setText(QStringLiteral("10"));
  // Two digits still allow up to 99, more than the 21 characters of a line, so fieldTextChanged
  // limits the number and lengthValidate refuses to leave the box with more.
  length.setMaxLength(2);
  addTextBox(QStringLiteral("TextBox"), 6, {}, QStringLiteral("TLP :"));
  sameRow().addCommandButton(QStringLiteral("cmdTLP"), 3, QStringLiteral("..."));
  addCheckBox(QStringLiteral("CheckBox"), 0, {}, QStringLiteral("Read Only :"));
  beginFrame(QStringLiteral("Frame"), kFormatFrame, QStringLiteral("Format"));
  addTextBox(QStringLiteral("TextBox"), 9, {}, QStringLiteral(" Leading Text"));
  addTextBox(QStringLiteral("TextBox"), 10, {}, QStringLiteral("Trailing Text"));
  beginFrame(QStringLiteral("Frame"), 7, QStringLiteral("Data"));
  addCheckBox(QStringLiteral("CheckBox"), 1, {}, QStringLiteral("Use Default Format"));
  ui::TextBox& precision = addTextBox(QStringLiteral("TextBox"), 11, {}, QStringLiteral("Precision :"));
  precision.setMaxLength(1);
  // The two buttons stand for DataJustify 0 (left) and 2 (right); the button's own index is not
  // the stored code.
  addOptionButton(QStringLiteral("OptionButton"), 0, {}, QStringLiteral("Left Justify"));
  sameRow().addOptionButton(QStringLiteral("OptionButton"), 1, {}, QStringLiteral("Right Justify"));
  end();
  end();
  end();
}

// Builds both access grids with one numbering: box 3 * row + level. In the third group (row 2)
// read only is box 6, read and write box 7 and none box 8. showAccess fills the boxes by this rule
// and accessClick hands the same index to the access model, so all of them must change together.
void frmKeypadDisplayEditor::buildAccessFrames() {
  beginFrame(QStringLiteral("Frame"), kGroupFrame, QStringLiteral("Group Access"));
  addLabel(QStringLiteral("lblGroupLevels"), 0, QStringLiteral("Group"));
  for (int l : kColumnLevels)
    sameRow().addLabel(QStringLiteral("lblGroupLevels"), l + 1, QString::fromLatin1(kLevelCaptions[l]));
  for (int g = 0; g < keypad::kGroupRows; ++g) {
    // A first caption that Setup replaces with the name from the access model.
    addLabel(QStringLiteral("Label1"), g, QStringLiteral("Group %1").arg(g + 1));
    for (int l : kColumnLevels)
      sameRow().addCheckBox(QStringLiteral("Check1"), 3 * g + l).setToolTipText(QString::fromLatin1(kLevelHints[l]));
  }
  end();
  beginFrame(QStringLiteral("Frame"), kUserFrame, QStringLiteral("User Access"));
  addLabel(QStringLiteral("lblUserLevels"), 0, QStringLiteral("User"));
  for (int l : kColumnLevels)
    sameRow().addLabel(QStringLiteral("lblUserLevels"), l + 1, QString::fromLatin1(kLevelCaptions[l]));
  for (int u = 0; u < keypad::kUserRows; ++u) {
    addLabel(QStringLiteral("Label2"), u, QStringLiteral("User %1").arg(u + 1));
    for (int l : kColumnLevels)
      sameRow().addCheckBox(QStringLiteral("Check2"), 3 * u + l).setToolTipText(QString::fromLatin1(kLevelHints[l]));
  }
  end();
}

void frmKeypadDisplayEditor::buildButtons() {
  beginRow(true);
  // A transfer's progress, shown while it runs.
  progress_ = &addProgressBar(QStringLiteral("ProgressBar1"));
  progress_->widget()->setMinimumWidth(ui::twipsToPixels(kProgressTwips));
  progress_->setVisible(false);
  addCommandButton(QStringLiteral("cmdButton"), 0, QStringLiteral("Open File"));
  addCommandButton(QStringLiteral("cmdButton"), 1, QStringLiteral("Read Device"));
  addCommandButton(QStringLiteral("cmdButton"), 2, QStringLiteral("Save As"));
  addCommandButton(QStringLiteral("cmdButton"), 3, QStringLiteral("Download"));
  addCommandButton(QStringLiteral("cmdButton"), 4, QStringLiteral("    Cancel"));
  end();
}

// Divides the tree and the property area with a bar the user can drag. When the row that holds the
// tree cannot be found, the window is left without the bar and the tree keeps the width the layout
// gives it.
void frmKeypadDisplayEditor::placeSplitter() {
  QWidget* tree = control(QStringLiteral("TreeView")).widget();
  QWidget* area = control(QStringLiteral("Frame"), 0).widget();
  QBoxLayout* row = tree->parentWidget() ? rowHolding(tree->parentWidget()->layout(), tree) : nullptr;
  if (!row) return;
  tree->setFixedWidth(ui::twipsToPixels(kTreeStartTwips));
  // The splitter: a narrow bar between the tree and the property area that
  // the user drags with the left button to divide the two.
  splitter_ = new ui::SplitterBar(tree->parentWidget());
  // The width is taken at the press and each drag distance is added to that width, not to the
  // current one, so successive drag reports do not add up on top of each other.
  splitter_->pressed = [this, tree] { treeWidthAtPress_ = tree->width(); };
  splitter_->dragged = [this, tree](int dx) {
    // At least 1000 twips, at most half the window.
    const int most = std::max(ui::twipsToPixels(kTreeMinTwips), width() / 2);
    // In a very narrow window half the width can be less than the 1000 twips minimum. The upper
    // limit was raised to that minimum above, because std::clamp requires a lower limit no greater
    // than the upper one.
    tree->setFixedWidth(std::clamp(treeWidthAtPress_ + dx, ui::twipsToPixels(kTreeMinTwips), most));
  };
  // Inserting at the property area's own index pushes the area one place on, which leaves the bar
  // between it and the tree.
  row->insertWidget(row->indexOf(area), splitter_);
}

QWidget* frmKeypadDisplayEditor::splitter() const { return splitter_; }

// Attaches the handlers. Many of them serve several controls and receive the control's index
// through the lambda, so a number here, the one in the build methods and the one the handler
// switches on must agree.
void frmKeypadDisplayEditor::connectEvents() {
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  tree.NodeClick = [this](ui::Node node) { treeNodeClick(node.Key()); };
  // The open or closed state is kept in the model's node because refreshTree throws the tree's
  // items away and addTreeNodes restores the state from there.
  tree.Expand = [this](ui::Node node) {
    if (Node* n = model_ ? model_->findNode(node.Key()) : nullptr) n->expanded = true;
  };
  // The widget's signal brings only its own item, so the tree's nodes, counted from 1, are
  // searched for the one that wraps it, and its key then leads to the model's node.
  QObject::connect(tree.treeWidget(), &QTreeWidget::itemCollapsed, this, [this, &tree](QTreeWidgetItem* item) {
    for (int i = 1; i <= tree.Nodes.Count(); ++i) {
      ui::Node n = tree.Nodes(i);
      if (n.item() == item)
        if (Node* m = model_ ? model_->findNode(n.Key()) : nullptr) m->expanded = false;
    }
  });
  tree.BeforeLabelEdit = [this](bool& cancel) {
    // The root has no name to change. Without a model no edit is allowed either.
    if (!model_ || model_->IsRootNode(model_->selected())) cancel = true;
  };
  tree.AfterLabelEdit = [this](bool& cancel, const QString& text) {
    // The tree is redrawn from the model with the name the rename settled on.
    cancel = true;
    // The rename runs from a zero timer, once the tree has finished its edit event, because
    // afterLabelEdit rebuilds the tree and would otherwise remove the item still being edited. The
    // guarded pointer covers a form destroyed before the timer fires.
    QPointer<frmKeypadDisplayEditor> me(this);
    QTimer::singleShot(0, this, [me, text] {
      if (me) me->afterLabelEdit(text);
    });
  };
  tree.KeyDown = [this](int& keyCode, int shift) { treeKeyDown(keyCode, shift); };
  tree.MouseDown = [this](int button, int, int x, int y) { treeMouseDown(button, x, y); };
  tree.MouseMove = [this](int button, int, int x, int y) { treeMouseMove(button, x, y); };
  tree.MouseUp = [this](int button, int, int x, int y) { treeMouseUp(button, x, y); };
  tree.DragOver = [this](ui::Control&, int x, int y, int) { treeDragOver(x, y); };
  tree.DragDrop = [this](ui::Control&, int, int) { treeDragDrop(); };

  for (int i : {0, 1, 2, 3, 4, 11, 12, 13, 14})
    control(QStringLiteral("cmdButton"), i).Click = [this, i] { cmdButton_Click(i); };
  // Each change of the title goes into the model at once, but uniqueness is checked when the box
  // is left, so underscores are not added to a name that is still being typed.
  control(QStringLiteral("TextBox"), 0).Change = [this] { titleChanged(); };
  control(QStringLiteral("TextBox"), 0).Validate = [this](bool&) { titleValidate(); };
  control(QStringLiteral("TextBox"), 4).Change = [this] { valueChanged(4); };
  control(QStringLiteral("TextBox"), 5).Change = [this] { valueChanged(5); };
  for (int i : {0, 1}) control(QStringLiteral("cmdTLP"), i).Click = [this, i] { chooseTlp(i); };
  control(QStringLiteral("cmdTLP"), 2).Click = [this] { choosePointTypes(); };
  control(QStringLiteral("cmdTLP"), 3).Click = [this] { fieldTlpClicked(); };
  for (int i : {0, 4, 5, 7, 8, 11})
    control(QStringLiteral("TextBox"), i).GotFocus = [this, i] {
      // Entering one of these boxes selects its whole text, so that typing replaces it.
      auto& box = control<ui::TextBox>(QStringLiteral("TextBox"), i);
      box.setSelStart(0);
      box.setSelLength(static_cast<int>(box.Text().size()));
    };
  for (int i : {7, 8, 9, 10, 11}) control(QStringLiteral("TextBox"), i).Change = [this, i] { fieldTextChanged(i); };
  // Setting the key to 0 drops it; 8 is the backspace. Text that arrives without a key press is
  // still covered, since toNumber reads anything that is not a number as 0.
  const auto digitsOnly = [](int& key) {
    if (key != 8 && (key < '0' || key > '9')) key = 0;
  };
  control(QStringLiteral("TextBox"), 8).KeyPress = digitsOnly;
  control(QStringLiteral("TextBox"), 11).KeyPress = digitsOnly;
  control(QStringLiteral("TextBox"), 8).Validate = [this](bool& cancel) { lengthValidate(cancel); };
  control(QStringLiteral("ComboBox"), 0).Click = [this] { fieldTypeClicked(); };
  control(QStringLiteral("ComboBox"), 1).Click = [this] { fieldJustifyClicked(); };
  // formatChecks takes a code of its own: 0 and 1 are the check boxes, 2 and 3 the two option
  // buttons, which it handles as one pair.
  control(QStringLiteral("CheckBox"), 0).Click = [this] { formatChecks(0); };
  control(QStringLiteral("CheckBox"), 1).Click = [this] { formatChecks(1); };
  control(QStringLiteral("OptionButton"), 0).Click = [this] { formatChecks(2); };
  control(QStringLiteral("OptionButton"), 1).Click = [this] { formatChecks(3); };
  auto& grid = control<ui::Grid>(QStringLiteral("MSHFlexGrid"));
  // Filling and painting the grid moves its current cell about. The flag keeps those moves from
  // reloading the field panel for each cell on the way.
  grid.RowColChange = [this] {
    if (mLoading) return;
    ShowFieldProperties();
    setButtonStates();
  };
  for (int i = 0; i < 3 * keypad::kGroupRows; ++i)
    control(QStringLiteral("Check1"), i).Click = [this, i] { accessClick(true, i); };
  for (int i = 0; i < 3 * keypad::kUserRows; ++i)
    control(QStringLiteral("Check2"), i).Click = [this, i] { accessClick(false, i); };
  for (int g = 0; g < keypad::kGroupRows; ++g)
    control(QStringLiteral("Label1"), g).MouseDown = [this, g](int button, int, int, int) {
      if (button == 1) highlightGroupUsers(g);
    };
  for (int u = 0; u < keypad::kUserRows; ++u)
    control(QStringLiteral("Label2"), u).MouseDown = [this, u](int button, int, int, int) {
      if (button == 1) highlightUserGroups(u);
    };

  // While an operation runs, closing is refused outright, because the code further up the stack
  // still uses the model and the progress bar. Otherwise unsaved changes are asked about, and the
  // answer 2 (Cancel) keeps the window open.
  Form_QueryUnload = [this](bool& cancel, int) {
    if (mBusy) {
      cancel = true;
      return;
    }
    if (PromptSaveChanges() == 2) cancel = true;
  };
  Form_Unload = [this](bool&) {
    // Releases the editor's hold on its view and forgets a half-started drag.
    mParentView.reset();
    dragKey_.clear();
    downKey_.clear();
  };
  Form_Activate = [this] {
    if (mParentView) gViews().ActiveView(mParentView);
    programRegistry().EnableMenuItems();
  };
}

// --- set-up ------------------------------------------------------------------

void frmKeypadDisplayEditor::newModels() {
  // Both models are bound to the view that mParentView holds at this moment, so it must be set
  // before. The view and the write permission are remembered beside them: when Setup is later
  // called for another view, it can still tell whose display the model holds.
  model_ = std::make_unique<KeypadDisplayModel>(mParentView.get());
  access_ = std::make_unique<keypad::KeypadAccessModel>(mParentView.get());
  modelView_ = mParentView;
  modelReadOnly_ = mReadOnly;
}

// Opens or brings back the editor for the view and write permission that mParentView and mReadOnly
// hold on entry. It shows the window, settles unsaved changes of a previous view, fills the access
// names, and for a view of type 3 reads the display from the configuration file. The guarded
// pointer is checked after Load, after showing and after the prompt, because events handled there
// may destroy the form.
void frmKeypadDisplayEditor::Setup() {
  QPointer<frmKeypadDisplayEditor> me(this);
  if (!isLoaded()) {
    Load();
    if (!me) return;
    if (!ui::showInMainArea(this, [me] {
          if (me && me->Form_Activate) me->Form_Activate();
        }))
      Show();
  } else if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    // An editor that is already open inside the main area is brought forward in its subwindow
    // instead of being placed there again.
    sub->show();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  if (!me) return;
  show();
  // The editor is registered as a view window once; later calls for the same form keep that
  // registration.
  if (!viewWindow_) {
    viewWindow_ = std::make_shared<FormOwnViewWindow<frmKeypadDisplayEditor>>(this, displayswin::frmKeypadDisplayEditor().toString());
    registerViewWindow(viewWindow_);
  }
  try {
    // Another view's editor asks about its unsaved display first, so that no
    // display goes to the wrong device; Cancel keeps the editor on its view.
    const std::shared_ptr<clsView> before = modelView_.lock();
    if (model_ && before != mParentView) {
      // The old view and its permission are put back for the time of the question, so that
      // whatever the prompt does concerns the display still held. The new pair waits in next and
      // nextReadOnly.
      std::shared_ptr<clsView> next = mParentView;
      const bool nextReadOnly = mReadOnly;
      mParentView = before;
      mReadOnly = modelReadOnly_;
      // Marked busy so that a close or a button click that arrives while the question is open is
      // refused.
      mBusy = true;
      const int answer = PromptSaveChanges();
      if (!me) return;
      mBusy = false;
      // With Cancel the old view and permission are already back in place, so returning is enough.
      // If the old view no longer exists there is nothing to stay with, and the editor goes on to
      // the new one.
      if (answer == 2 && before) return;
      mParentView = next;
      mReadOnly = nextReadOnly;
      // Dropping the model makes the step below build both models anew for the new view.
      model_.reset();
    }
    mBusy = true;
    if (!model_) newModels();
    // From here to the end of the fill the Change and Click handlers ignore what the code sets.
    mLoading = true;
    access_->GetGroupNames();
    access_->GetGroupDef();
    for (int g = 0; g < keypad::kGroupRows; ++g)
      control<ui::Label>(QStringLiteral("Label1"), g).setCaption(access_->groupName(g));
    for (int u = 0; u < keypad::kUserRows; ++u) {
      control<ui::Label>(QStringLiteral("Label2"), u).setCaption(access_->userName(u));
      // The grid is built with the greatest number of user rows; rows beyond those the access
      // model reports are hidden together with their three boxes.
      control(QStringLiteral("Label2"), u).setVisible(u < access_->userRows());
      for (int l = 0; l < keypad::kAccessLevels; ++l)
        control(QStringLiteral("Check2"), 3 * u + l).setVisible(u < access_->userRows());
    }
    auto& button3 = control<ui::CommandButton>(QStringLiteral("cmdButton"), 3);
    button3.setCaption(QStringLiteral("Download"));
    setCaption(kCaption);
    control(QStringLiteral("cmdButton"), 2).setEnabled(false);
    control(QStringLiteral("cmdButton"), 3).setEnabled(false);
    // View type 1 is handled as a device here and in downloadOrStore, and type 3 as a
    // configuration file. Reading from the device is offered for type 1 alone.
    control(QStringLiteral("cmdButton"), 1).setEnabled(mParentView && mParentView->ViewType() == 1);
    if (mParentView && mParentView->ViewType() == 3) {
      // A failed read is reported. A read that succeeds with fewer than two bytes is not handed to
      // the image reader, so the editor then opens empty without a message.
      QByteArray bytes;
      auto* source = mParentView->as<UserDisplaySource>();
      const bool read = source && source->ReadKivKeypadDisplay_960(bytes);
      // A file whose definition cannot be read opens the editor empty, and says why.
      if (source && !read) FormFuncs::tellReadFailure(source->keypadFailure());
      if (read && bytes.size() >= 2 && keypad::ReadDisplayImage(*model_, bytes, QStringLiteral("Configuration File"))) {
        setCaption(kCaption + QStringLiteral(" - from Configuration File"));
        control(QStringLiteral("cmdButton"), 2).setEnabled(true);
        button3.setCaption(QStringLiteral("Save"));
      }
    }
    mFileName.clear();
    model_->mDataChanged = false;
    mLoading = false;
    mBusy = false;
    keyBusy_ = false;
    // The tree and panel are drawn last, after the flags are cleared, from whatever the model now
    // holds.
    refreshTree();
    ShowNodeProperties();
  } catch (const rt::Error& e) {
    // Both flags must be cleared on failure too: a busy flag left on would make the window refuse
    // its buttons and its own closing, and a loading flag would make it ignore edits.
    mLoading = false;
    mBusy = false;
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:Setup Error "), e, ui::Icon::Warning);
  }
}

// --- the tree ------------------------------------------------------------------

void frmKeypadDisplayEditor::refreshTree() {
  // Rebuilds the whole tree from the model and restores the selection by key. Tree nodes taken
  // before this call are gone after it, so callers hold on to keys and not to tree nodes. Without
  // a model the tree stays empty.
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  tree.Nodes.Clear();
  if (!model_) return;
  addTreeNodes(model_->root());
  if (Node* s = model_->selected())
    if (ui::Node n = tree.Nodes.find(s->key); n.isValid()) {
      tree.setSelectedItem(n);
      n.EnsureVisible();
    }
}

void frmKeypadDisplayEditor::addTreeNodes(const Node& node) {
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  // A node is added before its children, because each child is attached by its parent's key. The
  // root has no parent and goes in at the top level. The open state is applied after the children,
  // when there is something to open.
  const int image = tree.imageList()->indexOf(node.image);
  ui::Node added = node.parent ? tree.Nodes.Add(node.parent->key, ui::Relationship::Child, node.key, node.text, image)
                               : tree.Nodes.Add(QString(), ui::Relationship::Last, node.key, node.text, image);
  for (const auto& child : node.children) addTreeNodes(*child);
  added.setExpanded(node.expanded);
}

void frmKeypadDisplayEditor::selectNode(const QString& key) { treeNodeClick(key); }

// Makes the node with this key the selected one in model, tree and panel. The pop-up and the drag
// also come through here, since the commands work on the model's selection. An unknown key changes
// nothing.
void frmKeypadDisplayEditor::treeNodeClick(const QString& key) {
  if (!model_) return;
  Node* n = model_->findNode(key);
  if (!n) return;
  model_->select(n);
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  // The tree's selection is set only when it differs, so a real click, where the tree has already
  // moved it, does not set it again.
  if (ui::Node t = tree.Nodes.find(key); t.isValid() && tree.SelectedItem().Key() != key) tree.setSelectedItem(t);
  ShowNodeProperties();
}

keypad::PopupStates frmKeypadDisplayEditor::popupStatesFor(const QString& key) const {
  const Node* n = model_ ? model_->findNode(key) : nullptr;
  // A key that is not in the model gives states with every item disabled.
  if (!n) return {};
  return keypad::popupStates(*model_, *n, clipboard_.holdsNodes());
}

void frmKeypadDisplayEditor::treeMouseUp(int button, int x, int y) {
  // Button 2 is the right one; a press on empty space opens no menu.
  if (button != 2 || !model_) return;
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  const ui::Node hit = tree.HitTest(x, y);
  if (!hit.isValid()) return;
  try {
    // The commands act on the selected node: the node under the pointer.
    treeNodeClick(hit.Key());
    // The state arrays are indexed by the items' own numbers, which start at 1, so element 0 stays
    // unused. Separators are passed as enabled whatever the array says.
    const keypad::PopupStates s = popupStatesFor(hit.Key());
    std::vector<PopupItemState> states;
    for (int i = 1; i <= keypad::kPopupItems; ++i)
      states.push_back({QStringLiteral("mnuKeypadDisplayPopup"), i, s.enabled[static_cast<size_t>(i)] || isSeparator(i), true});
    // Every screen kind is shown, greyed or not, except item 6, which appears only when the
    // model's states make it visible.
    for (int i = 1; i <= keypad::kAddScreenItems; ++i)
      states.push_back({QStringLiteral("mnuKeypadDisplayPopupAddScreen"), i, s.addScreen[static_cast<size_t>(i)],
                        i != 6 || s.historyVisible});
    programRegistry().showPopupMenu(QStringLiteral("mnuKeypadDisplayPopup"), states);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:TreeView_MouseUp Error "), e, ui::Icon::Warning);
  }
}

void frmKeypadDisplayEditor::showRenamedMessage() const {
  ui::msgBox(QString::fromLatin1(keypad::kUnderscoresAppended), ui::Buttons::OK, ui::Icon::Information);
}

void frmKeypadDisplayEditor::startLabelEdit() {
  // The rebuild comes first: a node just added to the model has no item in the tree before it, and
  // the edit needs that item selected.
  refreshTree();
  control<ui::TreeView>(QStringLiteral("TreeView")).StartLabelEdit();
}

// Runs from a timer after the tree's edit has ended, so the model and its selection are checked
// again. RenameNode may settle on another name than the one typed, and that name is what the tree
// and the title box then show.
void frmKeypadDisplayEditor::afterLabelEdit(const QString& text) {
  if (!model_ || !model_->selected()) return;
  try {
    bool renamed = false;
    const QString name = keypad::RenameNode(*model_, *model_->selected(), text, renamed);
    if (renamed) showRenamedMessage();
    refreshTree();
    // Keys that begin with M are menus, which have no title box. For the others the box is set
    // under the loading flag, so titleChanged does not store the name a second time.
    if (!model_->selected()->key.startsWith(u'M')) {
      mLoading = true;
      control<ui::TextBox>(QStringLiteral("TextBox"), 0).setText(name);
      mLoading = false;
    }
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:TreeView_AfterLabelEdit Error "), e, ui::Icon::Warning);
  }
}

// Carries out a pop-up item by its number on the selected node. Cases that end with break have
// changed the tree and share the refresh at the bottom; those that return either changed nothing
// or have drawn the result themselves. Item 2 is the Add Screen submenu and arrives through its
// own handler.
void frmKeypadDisplayEditor::mnuKeypadDisplay(int index) {
  if (!model_ || !model_->selected()) return;
  Node* n = model_->selected();
  const bool root = model_->IsRootNode(n);
  try {
    switch (index) {
      case 1:
        keypad::AddMenu(*model_);
        enableSaveButtons();
        ShowNodeProperties();
        startLabelEdit();
        return;
      case 4: keypad::MoveNodeUp(*model_); break;
      case 5: keypad::MoveNodeDown(*model_); break;
      case 7:
        if (root) return;
        // A cut must copy first, since the delete takes the subtree and its screens' rows with it.
        // After the delete n points to a removed node and must not be used; the parent is then
        // selected.
        keypad::CopyNode(*model_, clipboard_, *n);
        keypad::DeleteNode(*model_, *n);
        break;
      case 8:
        if (!root && KeypadDisplayModel::IsMenuOrScreenNode(*n)) keypad::CopyNode(*model_, clipboard_, *n);
        return;
      case 9: {
        // Paste puts the clipboard's tree below the selected node, so that node has to be of a
        // kind that passes the menu or screen test, and there must be something to paste.
        if (!clipboard_.holdsNodes() || !KeypadDisplayModel::IsMenuOrScreenNode(*n)) return;
        bool renamed = false;
        keypad::PasteNode(*model_, clipboard_, *n, renamed);
        if (renamed) showRenamedMessage();
        break;
      }
      case 11:
        if (root) return;
        if (ui::askBeforeDestroying(QStringLiteral("Do you want to delete the selected node\r\nand all of its children?"),
                       ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirm Delete")) != ui::Answer::Yes)
          return;
        keypad::DeleteNode(*model_, *n);
        break;
      case 12:
        if (!root) startLabelEdit();
        return;
      default: return;
    }
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:mnuKeypadDisplay Error "), e, ui::Icon::Warning);
  }
  refreshTree();
  ShowNodeProperties();
}

void frmKeypadDisplayEditor::mnuKeypadDisplayPopupAddScreen_Click(int index) {
  // The range is checked first because index is used below to read an array that ends at 6.
  if (!model_ || !model_->selected() || index < 1 || index > 6) return;
  // The states are worked out afresh for the selected node, so a choice that does not fit it is
  // refused here too. enabled[2] is the Add Screen item itself. Index 6 skips the test of its own
  // entry and is left to AddScreen, whose null ends the method without a refresh.
  const keypad::PopupStates s = keypad::popupStates(*model_, *model_->selected(), clipboard_.holdsNodes());
  // A single-instance kind that is there already is not added again.
  if (!s.enabled[2] || (index != 6 && !s.addScreen[static_cast<size_t>(index)])) return;
  try {
    if (!keypad::AddScreen(*model_, index)) return;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:AddScreen Error "), e, ui::Icon::Warning);
    return;
  }
  enableSaveButtons();
  refreshTree();
  ShowNodeProperties();
  startLabelEdit();
}

void frmKeypadDisplayEditor::treeKeyDown(int& keyCode, int shift) {
  // The delete command opens a question, and further key presses can arrive while it is on screen.
  // The flag drops them, so a held Delete key does not stack up questions.
  if (keyBusy_) return;
  keyBusy_ = true;
  // A shift value of 2 means Ctrl alone. The codes 67, 86 and 46 are C, V and Delete, and they run
  // the pop-up's copy (8), paste (9) and delete (11), so the keys follow the same rules as the
  // menu.
  const bool ctrl = shift == 2;
  if (ctrl && keyCode == 67) mnuKeypadDisplay(8);
  else if (ctrl && keyCode == 86) mnuKeypadDisplay(9);
  else if (keyCode == 46 && shift == 0) mnuKeypadDisplay(11);
  keyBusy_ = false;
}

// --- drag and drop -----------------------------------------------------------

void frmKeypadDisplayEditor::treeMouseDown(int button, int x, int y) {
  if (button != 1) return;
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  // A press only records where it began and on which node; the drag itself starts in
  // treeMouseMove. A press on empty space leaves the key empty, which keeps any drag from
  // starting.
  mDragging = false;
  const ui::Node hit = tree.HitTest(x, y);
  downKey_ = hit.isValid() ? hit.Key() : QString();
  downX_ = x;
  downY_ = y;
  highlightKey_.clear();
  tree.setDropHighlight(ui::Node());
}

void frmKeypadDisplayEditor::treeMouseMove(int button, int x, int y) {
  if (button != 1 || mDragging || !model_ || downKey_.isEmpty()) return;
  // The pointer's coordinates are in twips, so the limit is converted. It has to be passed in one
  // direction: at 15 twips to a pixel, a move of 45 twips starts nothing and one of 46 does.
  const int threshold = ui::pixelsToTwips(kDragPixels);
  if (std::abs(x - downX_) <= threshold && std::abs(y - downY_) <= threshold) return;
  Node* n = model_->findNode(downKey_);
  // The root cannot be dragged, as there is no place above it to take it from.
  if (!n || model_->IsRootNode(n)) return;
  treeNodeClick(downKey_);
  // Set before the drag begins, so that further moves with the button down do not start another
  // one.
  mDragging = true;
  dragKey_ = downKey_;
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  tree.setDragIcon(ui::DragIcon::Drop);
  tree.Drag(ui::kBeginDrag);
}

void frmKeypadDisplayEditor::treeDragOver(int x, int y) {
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  const ui::Node hit = tree.HitTest(x, y);
  const Node* source = model_ ? model_->findNode(dragKey_) : nullptr;
  const Node* target = hit.isValid() && model_ ? model_->findNode(hit.Key()) : nullptr;
  tree.setDropHighlight(hit);
  // The key under the pointer is kept for the drop: treeDragDrop gets no use from its own
  // coordinates and takes the target from here.
  highlightKey_ = hit.isValid() ? hit.Key() : QString();
  // The test of source comes first for two reasons: a null source cannot be dropped, and a found
  // one proves that the model exists before it is dereferenced. A null target is passed on for
  // dropAllowed to judge.
  const bool allowed = source && keypad::dropAllowed(*model_, *source, target);
  tree.setDragIcon(allowed ? ui::DragIcon::Drop : ui::DragIcon::NoDrop);
}

// Ends a drag. DropNode itself checks whether the drop is allowed, so a forbidden target leaves
// the tree as it was, and the name message follows a drop that took place. The source keeps its
// identity through the move and can be selected again afterwards. The drag state is cleared on
// every path.
void frmKeypadDisplayEditor::treeDragDrop() {
  auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
  Node* source = model_ ? model_->findNode(dragKey_) : nullptr;
  Node* target = model_ && !highlightKey_.isEmpty() ? model_->findNode(highlightKey_) : nullptr;
  if (source && target) {
    bool renamed = false;
    if (keypad::DropNode(*model_, *source, *target, renamed) && renamed) showRenamedMessage();
    model_->select(source);
  }
  tree.setDropHighlight(ui::Node());
  highlightKey_.clear();
  mDragging = false;
  dragKey_.clear();
  refreshTree();
  ShowNodeProperties();
}

// --- the property panel ------------------------------------------------------

std::optional<ScreenRow> frmKeypadDisplayEditor::shownScreen() const {
  // An id of 0 means no screen is shown. The result is a copy of the row, so a caller that changes
  // it must hand it back with updateScreenRow.
  if (!model_ || shownId_ == 0) return std::nullopt;
  return model_->screenRow(shownId_);
}

// Fills the panel for the selected node by the first letter of its key. M shows nothing; S shows
// properties, lines and access; V shows properties and lines without access; any other letter
// shows access alone. All frames are hidden first, so one that does not apply cannot stay from the
// node before.
void frmKeypadDisplayEditor::ShowNodeProperties() {
  mLoading = true;
  for (int f = kScreenFrame; f <= kUserFrame; ++f) control(QStringLiteral("Frame"), f).setVisible(false);
  // Cleared before the look-up, so for a menu or a node without a screen row the edit handlers
  // find no screen to write to.
  shownId_ = 0;
  Node* n = model_ ? model_->selected() : nullptr;
  const QChar letter = n && !n->key.isEmpty() ? n->key.at(0) : QChar();
  if (n && letter != u'M') {
    const qint32 id = KeypadDisplayModel::keyNumber(n->key);
    if (std::optional<ScreenRow> row = model_->screenRow(id)) {
      shownId_ = id;
      const bool lines = letter == u'S' || letter == u'V';
      const bool accessShown = letter != u'V';
      if (lines) {
        const QString texts[] = {row->title, row->OnOpenTLP, row->OnCloseTLP, row->PointTypes, row->OnOpenValue,
                                 row->OnCloseValue};
        for (int i = 0; i < 6; ++i) control<ui::TextBox>(QStringLiteral("TextBox"), i).setText(texts[i]);
        control(QStringLiteral("Frame"), kScreenFrame).setVisible(true);
        control(QStringLiteral("Frame"), kLinesFrame).setVisible(true);
      }
      if (accessShown) {
        showAccess(row->AccessControl);
        control(QStringLiteral("Frame"), kGroupFrame).setVisible(true);
        control(QStringLiteral("Frame"), kUserFrame).setVisible(true);
      }
      if (lines) {
        control(QStringLiteral("Frame"), kFieldFrame).setVisible(row->LineCount > 0);
        // ShowLineEntries puts the flag back to what it found, so it is cleared before the call.
        // The fill starts at the first line and first field without keeping the scroll position,
        // which belonged to another screen.
        mLoading = false;
        ShowLineEntries(0, 1, false);
      }
    }
  }
  mLoading = false;
}

void frmKeypadDisplayEditor::showAccess(const QString& text) {
  // The text is first taken apart by the access model, then its boxes are copied to the screen.
  // The former loading flag is put back, not simply cleared, because ShowNodeProperties calls this
  // in the middle of its own fill.
  access_->ShowAccessControl(text);
  const bool was = mLoading;
  mLoading = true;
  for (int g = 0; g < keypad::kGroupRows; ++g)
    for (int l = 0; l < keypad::kAccessLevels; ++l)
      control<ui::CheckBox>(QStringLiteral("Check1"), 3 * g + l).setValue(access_->groupBox(g, l));
  for (int u = 0; u < keypad::kUserRows; ++u)
    for (int l = 0; l < keypad::kAccessLevels; ++l)
      control<ui::CheckBox>(QStringLiteral("Check2"), 3 * u + l).setValue(access_->userBox(u, l));
  mLoading = was;
}

// A click goes to the access model, which returns the complete new access text. That text is
// stored and then shown again in full, because one click can change other boxes as well.
void frmKeypadDisplayEditor::accessClick(bool group, int index) {
  if (mLoading || shownId_ == 0) return;
  const QString text = group ? access_->Check1_Click(index) : access_->Check2_Click(index);
  // The row is found by the shown screen's ScreenID.
  model_->setAccessControl(shownId_, text);
  showAccess(text);
}

// Marks the clicked group and the users that belong to it. Every row is repainted as normal first,
// which removes the marks of an earlier click in either grid. Users beyond the visible rows are
// skipped.
void frmKeypadDisplayEditor::highlightGroupUsers(int group) {
  for (int g = 0; g < keypad::kGroupRows; ++g)
    paintRow(control<ui::Label>(QStringLiteral("Label1"), g), g == group);
  for (int u = 0; u < access_->userRows(); ++u)
    paintRow(control<ui::Label>(QStringLiteral("Label2"), u), false);
  for (int u : access_->GetGroupUsers(group))
    if (u < access_->userRows()) paintRow(control<ui::Label>(QStringLiteral("Label2"), u), true);
}

// The reverse of highlightGroupUsers: the clicked user and the groups that user is in.
void frmKeypadDisplayEditor::highlightUserGroups(int user) {
  for (int u = 0; u < access_->userRows(); ++u)
    paintRow(control<ui::Label>(QStringLiteral("Label2"), u), u == user);
  for (int g = 0; g < keypad::kGroupRows; ++g)
    paintRow(control<ui::Label>(QStringLiteral("Label1"), g), false);
  for (int g : access_->GetUserGroups(user))
    if (g < keypad::kGroupRows) paintRow(control<ui::Label>(QStringLiteral("Label1"), g), true);
}

// The title lives in three places: the node's text, the screen's row and the tree's item, and all
// three are changed together. Only the item's text is set, without a rebuild of the tree, since
// this runs for each change while the user types.
void frmKeypadDisplayEditor::titleChanged() {
  if (mLoading || !model_ || !model_->selected()) return;
  try {
    const QString text = control<ui::TextBox>(QStringLiteral("TextBox"), 0).Text();
    Node* n = model_->selected();
    n->text = text;
    if (std::optional<ScreenRow> row = shownScreen()) {
      row->title = text;
      model_->updateScreenRow(*row);
    }
    model_->MarkDataChanged();
    auto& tree = control<ui::TreeView>(QStringLiteral("TreeView"));
    if (ui::Node t = tree.Nodes.find(n->key); t.isValid()) t.setText(text);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:TextBox_Change Error "), e, ui::Icon::Warning);
  }
}

void frmKeypadDisplayEditor::titleValidate() {
  if (!model_ || !model_->selected() || shownId_ == 0) return;
  Node* n = model_->selected();
  bool changed = false;
  const QString name = keypad::uniqueName(*n, n->text, changed);
  if (!changed) return;
  showRenamedMessage();
  // Set without the loading flag on purpose of the flow: the change runs titleChanged, which
  // carries the unique name into the node, the row and the tree.
  control<ui::TextBox>(QStringLiteral("TextBox"), 0).setText(name);
}

void frmKeypadDisplayEditor::valueChanged(int element) {
  if (mLoading) return;
  std::optional<ScreenRow> row = shownScreen();
  if (!row) return;
  const QString text = control<ui::TextBox>(QStringLiteral("TextBox"), element).Text();
  (element == 4 ? row->OnOpenValue : row->OnCloseValue) = text;
  model_->updateScreenRow(*row);
  model_->MarkDataChanged();
}

void frmKeypadDisplayEditor::chooseTlp(int element) {
  std::optional<ScreenRow> row = shownScreen();
  if (!row) return;
  // A reference into the local copy of the row, so assigning to it below changes the copy, and
  // updateScreenRow then stores it.
  QString& stored = element == 0 ? row->OnOpenTLP : row->OnCloseTLP;
  QString chosen = FormServices::PromptForTLP(mParentView.get(), stored, -1, false, false);
  if (chosen == QLatin1String("Undefined")) chosen.clear();
  // An unchanged choice leaves before the display is marked as changed, so just looking at the
  // chooser does not lead to a save question.
  if (chosen == stored) return;
  stored = chosen;
  model_->updateScreenRow(*row);
  mLoading = true;
  // The TLP boxes are numbered one higher than their buttons: button 0 fills box 1 and button 1
  // fills box 2.
  control<ui::TextBox>(QStringLiteral("TextBox"), element == 0 ? 1 : 2).setText(chosen);
  mLoading = false;
  model_->MarkDataChanged();
}

// Point types are stored as numbers joined by commas, and an empty text stands for the chooser's
// undefined entry. "1,3" opens the chooser with 1 and 3 selected; a part that is not a number is
// left out.
void frmKeypadDisplayEditor::choosePointTypes() {
  std::optional<ScreenRow> row = shownScreen();
  if (!row) return;
  QList<qint16> current;
  if (row->PointTypes.isEmpty()) {
    current << frmSelectPointTypes::kUndefined;
  } else {
    for (const QString& part : row->PointTypes.split(QLatin1Char(','))) {
      bool ok = false;
      const int n = part.trimmed().toInt(&ok);
      if (ok) current << static_cast<qint16>(n);
    }
  }
  const QList<qint16> chosen = SelectPointTypes(mParentView.get(), current);
  QStringList parts;
  for (qint16 t : chosen) {
    // The undefined entry outweighs the rest: found anywhere in the choice, it empties the list,
    // which is stored as an empty text.
    if (t == frmSelectPointTypes::kUndefined) {
      parts.clear();
      break;
    }
    parts << QString::number(t);
  }
  const QString text = parts.join(QLatin1Char(','));
  if (text == row->PointTypes) return;
  row->PointTypes = text;
  model_->updateScreenRow(*row);
  mLoading = true;
  control<ui::TextBox>(QStringLiteral("TextBox"), 3).setText(text);
  mLoading = false;
  model_->MarkDataChanged();
}

// --- the line grid -----------------------------------------------------------

int frmKeypadDisplayEditor::GetCurrentLineNumber() const {
  // The grid counts rows from 0 and the model counts lines from 1.
  return control<ui::Grid>(QStringLiteral("MSHFlexGrid")).Row() + 1;
}
int frmKeypadDisplayEditor::GetCurrentFieldNumber() const {
  return control<ui::Grid>(QStringLiteral("MSHFlexGrid")).Col();
}

void frmKeypadDisplayEditor::selectCell(int row, int col) {
  auto& grid = control<ui::Grid>(QStringLiteral("MSHFlexGrid"));
  grid.setRow(row);
  grid.setCol(col);
}

// Writes one field into its cell. The grid sets text and alignment on its current cell, so the
// method moves there and back under the loading flag, and the user's selection is unchanged
// afterwards. A row that lies outside the grid or names a field other than 1 or 2 is ignored.
void frmKeypadDisplayEditor::paintCell(const FieldRow& row) {
  auto& grid = control<ui::Grid>(QStringLiteral("MSHFlexGrid"));
  const int r = static_cast<int>(row.LineNumber) - 1;
  if (r < 0 || r >= grid.Rows() || row.FieldNumber < 1 || row.FieldNumber > 2) return;
  const int keepRow = grid.Row(), keepCol = grid.Col();
  const bool was = mLoading;
  mLoading = true;
  grid.setRow(r);
  grid.setCol(row.FieldNumber);
  const int align = row.Justify == 1 ? Qt::AlignHCenter : row.Justify == 2 ? Qt::AlignRight : Qt::AlignLeft;
  grid.setCellAlignment(align | Qt::AlignVCenter);
  // A length below zero is raised to 0, because QString::left returns the whole text for a
  // negative count.
  grid.setText(row.Text.left(std::max(0, row.length)));
  grid.setRow(keepRow);
  grid.setCol(keepCol);
  mLoading = was;
}

// Refills the grid and selects the given cell, row counted from 0 and column from 1. Both are
// limited to what exists, so a caller may pass a row that has just gone. With keepScroll the old
// top row is used again as far as the selected row allows.
void frmKeypadDisplayEditor::ShowLineEntries(int row, int col, bool keepScroll) {
  auto& grid = control<ui::Grid>(QStringLiteral("MSHFlexGrid"));
  const bool was = mLoading;
  mLoading = true;
  try {
    // Read before the row count changes, since the refill can move the scroll position.
    const int top = grid.TopRow();
    grid.setRedraw(false);
    const std::vector<FieldRow> rows = shownId_ ? model_->fieldRows(shownId_) : std::vector<FieldRow>{};
    int lines = 0;
    for (const FieldRow& r : rows) lines = std::max(lines, static_cast<int>(r.LineNumber));
    grid.setRows(lines);
    for (int l = 0; l < lines; ++l) {
      grid.setRow(l);
      grid.setCol(0);
      grid.setCellAlignment(Qt::AlignCenter);
      grid.setText(QString::number(l + 1));
    }
    for (const FieldRow& r : rows) paintCell(r);
    auto& del = control(QStringLiteral("cmdButton"), 12);
    // Without lines there is no field to show, so the field frame goes and the three commands that
    // need a line are switched off.
    if (lines == 0) {
      del.setEnabled(false);
      control(QStringLiteral("cmdButton"), 13).setEnabled(false);
      control(QStringLiteral("cmdButton"), 14).setEnabled(false);
      control(QStringLiteral("Frame"), kFieldFrame).setVisible(false);
    } else {
      row = std::clamp(row, 0, lines - 1);
      selectCell(row, std::clamp(col, 1, 2));
      mLoading = was;
      ShowFieldProperties();
      mLoading = true;
      del.setEnabled(true);
      control(QStringLiteral("Frame"), kFieldFrame).setVisible(true);
      setButtonStates();
      if (keepScroll) grid.setTopRow(keypad::keptTopRow(top, row));
    }
    grid.setRedraw(true);
  } catch (const rt::Error& e) {
    // Drawing must be switched on again after a failure as well, or the grid would stay frozen.
    grid.setRedraw(true);
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:ShowLineEntries Error "), e, ui::Icon::Warning);
  }
  mLoading = was;
}

// With three rows, the first can only move down, the last only up and the middle one both ways; a
// single row can do neither.
void frmKeypadDisplayEditor::setButtonStates() {
  auto& grid = control<ui::Grid>(QStringLiteral("MSHFlexGrid"));
  const int rows = grid.Rows(), r = grid.Row();
  control(QStringLiteral("cmdButton"), 13).setEnabled(rows > 1 && r > 0);
  control(QStringLiteral("cmdButton"), 14).setEnabled(rows > 1 && r < rows - 1);
}

std::optional<FieldRow> frmKeypadDisplayEditor::currentField() const {
  if (!model_ || shownId_ == 0) return std::nullopt;
  // The field is found by the grid's current cell, so the selection must be right before this is
  // called. The result is a copy that storeField writes back.
  return keypad::fieldRow(*model_, shownId_, GetCurrentLineNumber(), GetCurrentFieldNumber());
}

void frmKeypadDisplayEditor::ShowFieldProperties() {
  const bool was = mLoading;
  mLoading = true;
  try {
    const std::optional<FieldRow> f = currentField();
    if (f) {
      auto box = [this](int i) -> ui::TextBox& { return control<ui::TextBox>(QStringLiteral("TextBox"), i); };
      box(6).setText(f->TLP);
      // The limit is set before the text, so that the box applies this field's length and not that
      // of the field shown before.
      box(7).setMaxLength(f->length);
      box(7).setText(f->Text);
      box(8).setText(QString::number(f->length));
      box(9).setText(f->LeadingText);
      box(10).setText(f->TrailingText);
      control<ui::CheckBox>(QStringLiteral("CheckBox"), 0).setValue(f->Access ? 1 : 0);
      control<ui::CheckBox>(QStringLiteral("CheckBox"), 1).setValue(f->UseDefaultFormat ? 1 : 0);
      if (f->DataJustify == 0) control<ui::OptionButton>(QStringLiteral("OptionButton"), 0).setValue(true);
      if (f->DataJustify == 2) control<ui::OptionButton>(QStringLiteral("OptionButton"), 1).setValue(true);
      const bool useDefault = f->UseDefaultFormat != 0;
      // With the default format the precision box is emptied and locked, but the stored precision
      // stays in the row and appears again when the default is switched off.
      box(11).setText(useDefault ? QString() : QString::number(f->DataPrecision));
      box(11).setLocked(useDefault);
      box(11).setBackColor(useDefault ? ui::kColorButtonFace : ui::kColorWindow);
      auto& type = control<ui::ComboBox>(QStringLiteral("ComboBox"), 0);
      for (int i = 0; i < type.ListCount(); ++i)
        if (type.ItemData(i) == f->Type) type.setListIndex(i);
      auto& justify = control<ui::ComboBox>(QStringLiteral("ComboBox"), 1);
      for (int i = 0; i < justify.ListCount(); ++i)
        if (justify.ItemData(i) == f->Justify) justify.setListIndex(i);
      // Text can be typed for a manual field alone. For the other types it is derived from the
      // TLP, so the box is locked and the TLP box with its chooser is shown instead.
      const bool manual = f->Type == 0;
      box(7).setLocked(!manual);
      box(7).setBackColor(manual ? ui::kColorWindow : ui::kColorButtonFace);
      box(7).setTabStop(manual);
      box(6).setVisible(!manual);
      control(QStringLiteral("cmdTLP"), 3).setVisible(!manual);
      auto& readOnly = control<ui::CheckBox>(QStringLiteral("CheckBox"), 0);
      readOnly.setVisible(f->Type == 3);
      readOnly.setEnabled(true);
      bool format = false;
      // The parameter's definition is looked up for a parameter value with a TLP. It decides two
      // things: the format frame appears for the floating-point types FL, FLP and DOUBLE, and a
      // parameter the dictionary marks R/O has its Read Only box ticked and disabled. If the
      // look-up fails, the frame stays hidden.
      if (f->Type == 3 && !f->TLP.isEmpty() && mParentView) {
        const TLPRecord tlp = FormFuncs::ParseTLP(mParentView.get(), f->TLP);
        QString dataType;
        QVariant accessValue;
        qint16 len = 0;
        if (DbSupport::GetParameterDataDef(mParentView->ConfigData(), tlp.PointType, tlp.Parameter, dataType, len,
                                           nullptr, &accessValue)) {
          const QString accessText = accessValue.toString();
          format = dataType == QLatin1String("FL") || dataType == QLatin1String("FLP") ||
                   dataType == QLatin1String("DOUBLE");
          if (accessText == QLatin1String("R/O")) {
            readOnly.setValue(1);
            readOnly.setEnabled(false);
          }
        }
      }
      control(QStringLiteral("Frame"), kFormatFrame).setVisible(format);
    }
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:ShowFieldProperties Error "), e, ui::Icon::Warning);
  }
  mLoading = was;
}

void frmKeypadDisplayEditor::storeField(const FieldRow& row) {
  keypad::updateFieldRow(*model_, row);
  model_->MarkDataChanged();
}

// Stores a change of a field's text boxes. Each change reads the current field anew, alters one
// member and writes the row back, then repaints its cell.
void frmKeypadDisplayEditor::fieldTextChanged(int element) {
  if (mLoading) return;
  try {
    std::optional<FieldRow> f = currentField();
    if (!f) return;
    const QString text = control<ui::TextBox>(QStringLiteral("TextBox"), element).Text();
    switch (element) {
      case 7: f->Text = text; break;
      case 8: {
        // Typing "25" counts as 21, and SetFieldLength gives the other field the rest of the line:
        // a length of 8 leaves 13, and 21 leaves 0. Both cells are therefore repainted.
        const int n = std::min(toNumber(text), keypad::kLineWidth);
        keypad::SetFieldLength(*model_, shownId_, GetCurrentLineNumber(), GetCurrentFieldNumber(), n);
        control<ui::TextBox>(QStringLiteral("TextBox"), 7).setMaxLength(n);
        for (int field : {1, 2})
          if (auto r = keypad::fieldRow(*model_, shownId_, GetCurrentLineNumber(), field)) paintCell(*r);
        // Leaves without storeField, because f is a copy taken before the new length was set and
        // would write the old one back.
        return;
      }
      case 9: f->LeadingText = text; break;
      case 10: f->TrailingText = text; break;
      case 11: f->DataPrecision = toNumber(text); break;
      default: return;
    }
    storeField(*f);
    paintCell(*f);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:TextBox_Change Error "), e, ui::Icon::Warning);
  }
}

void frmKeypadDisplayEditor::lengthValidate(bool& cancel) {
  const QString text = control<ui::TextBox>(QStringLiteral("TextBox"), 8).Text();
  const int n = toNumber(text);
  // Refuses to leave the box with a number such as 22. While it was typed the model already
  // received 21, but the box still shows what the user entered, and this makes the two agree
  // again.
  if (n < 0 || n > keypad::kLineWidth) {
    ui::msgBox(QStringLiteral("Value must be between 0 and 21."), ui::Buttons::OK, ui::Icon::Warning);
    cancel = true;
  }
}

void frmKeypadDisplayEditor::fieldTypeClicked() {
  if (mLoading) return;
  std::optional<FieldRow> f = currentField();
  if (!f) return;
  auto& type = control<ui::ComboBox>(QStringLiteral("ComboBox"), 0);
  f->Type = type.ListIndex() >= 0 ? type.ItemData(type.ListIndex()) : 0;
  // The text follows the type, so it is worked out again before the row is stored. The panel is
  // then refilled, since the type decides which of its controls are shown.
  f->Text = model_->FieldCaption(*f);
  storeField(*f);
  paintCell(*f);
  ShowFieldProperties();
}

void frmKeypadDisplayEditor::fieldJustifyClicked() {
  if (mLoading) return;
  std::optional<FieldRow> f = currentField();
  if (!f) return;
  auto& justify = control<ui::ComboBox>(QStringLiteral("ComboBox"), 1);
  f->Justify = justify.ListIndex() >= 0 ? justify.ItemData(justify.ListIndex()) : 0;
  storeField(*f);
  paintCell(*f);
  ShowFieldProperties();
}

void frmKeypadDisplayEditor::fieldTlpClicked() {
  std::optional<FieldRow> f = currentField();
  if (!f) return;
  QString chosen = FormServices::PromptForTLP(mParentView.get(), f->TLP, -1, false, false);
  if (chosen == QLatin1String("Undefined")) chosen.clear();
  if (chosen == f->TLP) return;
  f->TLP = chosen;
  f->Text = model_->FieldCaption(*f);
  storeField(*f);
  paintCell(*f);
  ShowFieldProperties();
}

void frmKeypadDisplayEditor::formatChecks(int which) {
  if (mLoading) return;
  std::optional<FieldRow> f = currentField();
  if (!f) return;
  switch (which) {
    case 0: f->Access = control<ui::CheckBox>(QStringLiteral("CheckBox"), 0).Value() == 1 ? 1 : 0; break;
    case 1: {
      const bool on = control<ui::CheckBox>(QStringLiteral("CheckBox"), 1).Value() == 1;
      f->UseDefaultFormat = on ? 1 : 0;
      auto& precision = control<ui::TextBox>(QStringLiteral("TextBox"), 11);
      // Without the flag, emptying the box would run fieldTextChanged, which reads an empty box as
      // 0 and stores that as the precision. This way a precision of 2 survives switching the
      // default format on and off.
      mLoading = true;
      precision.setText(on ? QString() : QString::number(f->DataPrecision));
      mLoading = false;
      precision.setLocked(on);
      precision.setBackColor(on ? ui::kColorButtonFace : ui::kColorWindow);
      break;
    }
    default:
      // Both option buttons lead here. Right gives 2; left, or neither button, gives 0.
      f->DataJustify = control<ui::OptionButton>(QStringLiteral("OptionButton"), 1).Value()   ? 2
                       : control<ui::OptionButton>(QStringLiteral("OptionButton"), 0).Value() ? 0
                                                                                               : 0;
      break;
  }
  storeField(*f);
}

void frmKeypadDisplayEditor::addEntry() {
  if (!model_ || shownId_ == 0) return;
  model_->AddLine();
  model_->MarkDataChanged();
  const std::optional<ScreenRow> row = shownScreen();
  // The new line is the last one, so the updated line count is its number: a screen with four
  // lines now has five, and grid row 4 is selected.
  const int line = row ? static_cast<int>(row->LineCount) : 1;
  ShowLineEntries(line - 1, 1, true);
}

void frmKeypadDisplayEditor::lineCommand(int index) {
  if (!model_ || shownId_ == 0) return;
  const int line = GetCurrentLineNumber(), col = GetCurrentFieldNumber();
  switch (index) {
    case 12: ShowLineEntries(keypad::DeleteLine(*model_, shownId_, line), col, true); break;
    case 13:
      if (line <= 1) return;
      keypad::MoveLine(*model_, shownId_, line, true);
      ShowLineEntries(line - 2, col, true);
      break;
    case 14: {
      const std::optional<ScreenRow> row = shownScreen();
      if (!row || line >= row->LineCount) return;
      keypad::MoveLine(*model_, shownId_, line, false);
      ShowLineEntries(line, col, true);
      break;
    }
    default: break;
  }
}

// --- the command buttons and transfers ---------------------------------------

void frmKeypadDisplayEditor::enableSaveButtons() {
  // Called once there is a display worth keeping: after a node is added or a display has been
  // read. Save As needs no write permission, as it goes to a file of the user's choice.
  control(QStringLiteral("cmdButton"), 2).setEnabled(true);
  // Nothing goes to the device or the configuration file without write access.
  control(QStringLiteral("cmdButton"), 3).setEnabled(!mReadOnly);
}

// Runs a button's command with the busy flag set, so a second click is ignored while a prompt or a
// transfer handles events. An error is reported here and the flag is cleared all the same. The
// form may be gone after the command, so it is checked before any member is touched.
void frmKeypadDisplayEditor::cmdButton_Click(int index) {
  if (mBusy || !model_) return;
  mBusy = true;
  QPointer<frmKeypadDisplayEditor> me(this);
  try {
    switch (index) {
      case 0: openFile(); break;
      case 1: readDevice(); break;
      case 2: saveAs(); break;
      case 3: downloadOrStore(); break;
      case 11: addEntry(); break;
      case 12:
      case 13:
      case 14: lineCommand(index); break;
      default: break;
    }
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:cmdButton_Click Error "), e, ui::Icon::Warning);
  }
  if (!me) return;
  mBusy = false;
  // Cancel closes the window after the busy flag is cleared, because the unload query refuses to
  // close while it is set.
  if (index == 4) Unload();
}

bool frmKeypadDisplayEditor::readFromFile(const QString& path) {
  const bool ok = keypad::ReadDisplayFromFile(*model_, path);
  if (ok) setCaption(kCaption + QStringLiteral(" - from File ") + rt::abbreviatePath(path));
  else setCaption(kCaption);
  // Redrawn whether or not the read succeeded, so that the tree shows what the model holds now.
  refreshTree();
  ShowNodeProperties();
  return ok;
}

void frmKeypadDisplayEditor::openFile() {
  // Opening replaces the display, so unsaved changes are settled first. An answer of No goes on,
  // and a Cancel leaves everything as it is.
  if (PromptSaveChanges() == 2) return;
  const QString path = programRegistry().selectFileToOpen(QStringLiteral("Open"), kKind);
  if (path.isEmpty()) return;
  if (readFromFile(path)) {
    mFileName = path;
    model_->mDataChanged = false;
    enableSaveButtons();
  } else {
    control(QStringLiteral("cmdButton"), 2).setEnabled(false);
    control(QStringLiteral("cmdButton"), 3).setEnabled(false);
  }
}

void frmKeypadDisplayEditor::readDevice() {
  if (PromptSaveChanges() == 2) return;
  if (ReadDisplayFromDevice()) {
    mFileName.clear();
    model_->mDataChanged = false;
    enableSaveButtons();
  } else if (model_->root().children.empty()) {
    // A bad image left the editor empty: nothing to save or download. A read
    // that got no reply changed nothing, and the display the editor still
    // holds can still be saved and downloaded.
    control(QStringLiteral("cmdButton"), 2).setEnabled(false);
    control(QStringLiteral("cmdButton"), 3).setEnabled(false);
  }
}

void frmKeypadDisplayEditor::saveAs() {
  qint16 kind = 0;
  const QString path = programRegistry().selectSaveAsFile(kKind, kind, QString());
  // An empty path or a negative kind means that no file was chosen.
  if (path.isEmpty() || kind < 0) return;
  model_->select(&model_->root());
  refreshTree();
  ShowNodeProperties();
  // The changed mark is removed only after a successful write; after a failed one the editor still
  // asks before the changes are lost.
  if (keypad::WriteDisplayToFile(*model_, path)) {
    mFileName = path;
    model_->mDataChanged = false;
  }
}

// One button serves both kinds of view: it downloads to a device and stores into a configuration
// file. Without write permission or a view it does nothing, even if the button could be clicked.
void frmKeypadDisplayEditor::downloadOrStore() {
  if (mReadOnly || !mParentView) return;
  if (mParentView->ViewType() == 1) {
    // The question offers to save the changes to a file before the download. No still downloads;
    // Cancel stops it.
    if (PromptSaveChanges() == 2) return;
    model_->select(&model_->root());
    refreshTree();
    ShowNodeProperties();
    Download();
  } else if (mParentView->ViewType() == 3) {
    if (ui::askBeforeDestroying(QStringLiteral("Do you want to replace the existing display in the Configuration File? "),
                   ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
      return;
    model_->select(&model_->root());
    refreshTree();
    ShowNodeProperties();
    if (WriteDisplayToConfigFile()) {
      model_->mDataChanged = false;
      // What the editor holds is now in the file, so the button stays off until enableSaveButtons
      // is called again.
      control(QStringLiteral("cmdButton"), 3).setEnabled(false);
    }
  }
}

bool frmKeypadDisplayEditor::Download() {
  try {
    // When no image can be made from the model, nothing is sent and the view is not touched.
    const std::optional<QByteArray> bytes = keypad::DisplayImageBytes(*model_);
    if (!bytes) return false;
    auto* target = mParentView ? mParentView->as<UserDisplaySource>() : nullptr;
    if (!target) throw rt::Error(rt::kObjectDoesNotSupport, QStringLiteral("The view cannot take a keypad display."));
    KeypadTransfer transfer = startTransfer();
    const bool written = target->WriteKivKeypadDisplay_960(*bytes, transfer);
    // The bar is hidden before any message is shown. The handler below hides it too, for an error
    // raised during the transfer; hiding it twice does no harm.
    endTransfer();
    if (!written) {
      // The device keeps the pieces it took: say how far the write got, and why it stopped.
      const QString own = QStringLiteral("Write configuration to device FAILED.\n%1 of %2 bytes were written.")
                              .arg(transfer.done)
                              .arg(transfer.total);
      ui::msgBox(FormFuncs::withReadReason(own, target->keypadFailure()), ui::Buttons::OK, ui::Icon::Warning);
      return false;
    }
    ui::msgBox(QStringLiteral("Write configuration to device COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
    return true;
  } catch (const rt::Error& e) {
    endTransfer();
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:Download Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmKeypadDisplayEditor::ReadDisplayFromDevice() {
  try {
    auto* source = mParentView ? mParentView->as<UserDisplaySource>() : nullptr;
    if (!source) throw rt::Error(rt::kObjectDoesNotSupport, QStringLiteral("The view has no keypad display."));
    QByteArray bytes;
    KeypadTransfer transfer = startTransfer();
    const bool read = source->ReadKivKeypadDisplay_960(bytes, transfer);
    endTransfer();
    if (!read) {
      ui::msgBox(FormFuncs::withReadReason(QStringLiteral("Read configuration from device FAILED."),
                                           source->keypadFailure()),
                 ui::Buttons::OK, ui::Icon::Warning);
      // Returns before the model is touched, so a display already in the editor is kept when the
      // device read fails.
      return false;
    }
    // A bad image is reported by the reader and leaves the editor empty.
    const bool ok = keypad::ReadDisplayImage(*model_, bytes, QStringLiteral("Device"));
    refreshTree();
    ShowNodeProperties();
    if (!ok) {
      setCaption(kCaption);
      return false;
    }
    setCaption(kCaption + QStringLiteral(" - from Device"));
    ui::msgBox(QStringLiteral("Read configuration from device COMPLETED."), ui::Buttons::OK, ui::Icon::Information);
    return true;
  } catch (const rt::Error& e) {
    endTransfer();
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:ReadDisplayFromDevice Error "), e, ui::Icon::Warning);
    return false;
  }
}

bool frmKeypadDisplayEditor::WriteDisplayToConfigFile() {
  try {
    const std::optional<QByteArray> bytes = keypad::DisplayImageBytes(*model_);
    if (!bytes) return false;
    auto* target = mParentView ? mParentView->as<UserDisplaySource>() : nullptr;
    if (!target) return false;
    if (!target->WriteKivKeypadDisplay_960(*bytes)) {
      // The file says why it did not take the display; the editor tells it.
      if (const rt::Failure* failure = target->keypadFailure()) FormFuncs::tellWriteFailure(rt::Outcome(-1, *failure));
      return false;
    }
    ui::msgBox(QStringLiteral("Display saved to Configuration File."), ui::Buttons::OK, ui::Icon::Information);
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("frmKeypadDisplayEditor:WriteDisplayToConfigFile Error "), e, ui::Icon::Warning);
    return false;
  }
}

// Starts the bar from zero and hands it to the transfer. Each start needs an endTransfer on every
// way out, errors included, or the bar stays on screen.
KeypadTransfer frmKeypadDisplayEditor::startTransfer() {
  progress_->setValue(0);
  progress_->setVisible(true);
  return KeypadTransfer{progress_};
}

void frmKeypadDisplayEditor::endTransfer() { progress_->setVisible(false); }

bool frmKeypadDisplayEditor::treeWindowClosing() const {
  if (!mParentView) return false;
  const ShellTreeWindow* tree = treeWindowOf(*mParentView);
  return tree && tree->unloading();
}

// Asks about unsaved changes and returns 6 when they were saved, 7 when there are none or the user
// gives them up, and 2 for Cancel. Callers test for 2 and go on with anything else. A file that
// could not be written brings the question back, so 6 is returned only after a successful save.
int frmKeypadDisplayEditor::PromptSaveChanges() {
  if (!model_ || !model_->mDataChanged) return 7;
  if (QApplication::activeWindow() != window()) ui::bringToFront(this);
  for (;;) {
    // Asked again on each pass, since the tree window's state can change while a question is open.
    // When it is closing, Cancel is not offered.
    const bool closing = treeWindowClosing();
    const ui::Answer a = ui::msgBox(QStringLiteral("Do you want to save Keypad Display changes?"),
                                    closing ? ui::Buttons::YesNo : ui::Buttons::YesNoCancel, ui::Icon::Question);
    if (a == ui::Answer::No) return 7;
    if (a == ui::Answer::Cancel) return 2;
    qint16 kind = 0;
    const QString path = programRegistry().selectSaveAsFile(kKind, kind, QString());
    if (!path.isEmpty() && kind >= 0) {
      if (keypad::WriteDisplayToFile(*model_, path)) {
        mFileName = path;
        model_->mDataChanged = false;
        return 6;
      }
      continue;
    }
    // Leaving the file chooser without a file counts as Cancel. While the tree window is closing
    // there is no cancelling, so the question is put again until the user saves or answers No.
    if (!treeWindowClosing()) return 2;
  }
}
