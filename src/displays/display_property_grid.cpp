// The property grid of the display editor: filling it, the editor of each
// input type over the current cell, the six dialogs and the row moves.
#include "displays/display_property_grid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include "ui/percent_scroll_area.h"
#include <QScrollBar>
#include <QToolBar>
#include <QPushButton>
#include <QLocale>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/clock.h"
#include "app/program_files.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/config_data_store.h"
#include "dictionary/config_source.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "displays/display_catalogue.h"
#include "displays/display_editor_mouse.h"
#include "displays/display_picture.h"
#include "displays/frm_display_960.h"
#include "displays/frm_expression_builder.h"
#include "displays/frm_select.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "formkit/frm_select_point_types.h"
#include "formkit/form_services.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "ui/twip_canvas.h"

namespace {

// The display mode in which the button's dialogs open and a changed property redraws the canvas.
constexpr qint16 kModeEditing = 2;
constexpr int kExpressionValue = 255;
const QString kPictureFilter = QStringLiteral(
    "All Picture Files (*.bmp *.cur *.ico *.gif *.jpg *.tif *.wmf *.png);;JPEG (*.jpg);;GIF (*.gif);;TIFF (*.tif);;"
    "Bitmap (*.bmp);;Cursor (*.cur);;Icon (*.ico);;Metafile (*.wmf)");

// These two properties take yes, no or an expression, so the editor placing, the list and the
// expression dialog each treat them apart from the rest.
bool isVisibleOrEnabled(const QString& codeName) {
  return codeName == QLatin1String("Visible") || codeName == QLatin1String("Enabled");
}

// A property text the display file can keep: no code 0 or 12, no "|".
// A colour text as files hold it: "&H" and the BGR digits (never a 16-bit
// negative: "&HFFFF" is yellow) or a decimal number, system colours negative.
qint32 colourNumber(const QString& value) {
  // The digits are read unsigned, so that all eight hexadecimal digits fit, and then cast:
  // "&HFF00" gives 65280, "&H8000000F" gives -2147483633. A text whose digits cannot be read falls
  // through to the decimal reading.
  const QString t = value.trimmed();
  if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
    bool ok = false;
    const quint32 v = t.mid(2).toUInt(&ok, 16);
    if (ok) return static_cast<qint32>(v);
  }
  return rt::cLng(rt::val(t));
}

// Why a typed value cannot be taken for a number property (empty: it can).
// A number property takes a number only, and the position and size only
// what the display file's 16-bit fields keep; `range` tells the second.
QString refusalOf(const ObjectPropertyDef& d, const QString& value, bool& range) {
  // Cleared before any return, so the caller sees true for a number past its limits and false for
  // every other outcome.
  range = false;
  const bool number = d.InputTypeId == 1 && (d.DataType == QLatin1String("Integer") || d.DataType == QLatin1String("Single") ||
                                             d.DataType == QLatin1String("Long"));
  if (!number) return {};
  const QString t = value.trimmed();
  // What a person types on the way to a number ("", "-", "1.") is let by.
  static const QRegularExpression typing(QStringLiteral("^[+-]?[0-9]*\\.?[0-9]*$"));
  // The pattern and the conversion answer different questions. "-" fits the pattern but is no
  // number yet, so it passes without a range test; "1e5" converts but does not fit the pattern, so
  // it is refused, as is "1,5".
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!typing.match(t).hasMatch() || (ok && !std::isfinite(v)))
    return QStringLiteral("The value of ") + d.Name + QStringLiteral(" must be a number.");
  if (!ok) return {};
  const bool position = d.CodeName == QLatin1String("Left") || d.CodeName == QLatin1String("Top");
  const bool size = d.CodeName == QLatin1String("Height") || d.CodeName == QLatin1String("Width");
  // Positions are kept signed and sizes unsigned: 40000 is past the range for Left but good for
  // Width, and -1 is good for Left but past the range for Width.
  range = (position && (v < -32768 || v > 32767)) || (size && (v < 0 || v > 65535));
  if (position && (v < -32768 || v > 32767))
    return QStringLiteral("The value of ") + d.Name + QStringLiteral(" must be from -32768 to 32767.");
  if (size && (v < 0 || v > 65535)) return QStringLiteral("The value of ") + d.Name + QStringLiteral(" must be from 0 to 65535.");
  return {};
}

// The captions of the tab control's shown tabs, joined with "|".
QString visibleTabCaptions(const UserDisplayDocument& doc) {
  // A hidden tab leaves no gap in the text: with captions A, B and C and the second tab hidden,
  // the result is "A|C". A position in this text is therefore not a tab's index.
  QStringList captions;
  for (int i = 0; i < kTabPages; ++i)
    if (doc.mTabs.visible[i]) captions << doc.mTabs.captions[i];
  return captions.join(QLatin1Char('|'));
}

// The whole text is searched, not the last character typed, so a pasted text holding one of the
// three is found too.
bool keepableText(const QString& text) {
  return !text.contains(QChar(0)) && !text.contains(QChar(12)) && !text.contains(QLatin1Char('|'));
}

}  // namespace

// The pane's frame and title hand their mouse to the grid, in twips.
class PaneMouse : public QObject {
 public:
  explicit PaneMouse(DisplayPropertyGrid& grid) : grid_(grid) {}

 protected:
  // One filter serves three widgets: the frame, the title and the grid's viewport. Returning false
  // lets the event go on to the widget; returning true ends it here.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    // Of the three, the viewport alone matters for a resize: its width decides what the value
    // column can take.
    if (t == QEvent::Resize) {
      if (watched == grid_.MSHFlexGrid().tableWidget()->viewport()) grid_.fitValueColumn();
      return false;
    }
    // This test must stand before the cast below, which holds for mouse events only.
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    // Gives 1 for the left button, 2 for another one and 0 for none. Both sets are needed: a
    // release has already left buttons() but is still named by button(), while a move has nothing
    // in button() and shows what is held in buttons().
    const int button = (e->buttons() | e->button()) & Qt::LeftButton ? 1 : (e->buttons() | e->button()) ? 2 : 0;
    const int x = ui::pixelsToTwips(static_cast<int>(e->position().x()));
    const int y = ui::pixelsToTwips(static_cast<int>(e->position().y()));
    // Coordinates are those of the watched widget, so the title needs its own handlers for press
    // and move. These are ended here, so the frame does not take the same drag for its own; the
    // release goes to the handler shared with the frame.
    if (watched == grid_.lbProperties().widget()) {
      if (t == QEvent::MouseButtonPress) grid_.lbProperties_MouseDown(button, x, y);
      else if (t == QEvent::MouseMove) grid_.lbProperties_MouseMove(button, x, y);
      else grid_.frProperties_MouseUp(button, x, y);
      return t != QEvent::MouseButtonRelease;
    }
    if (t == QEvent::MouseButtonPress) grid_.frProperties_MouseDown(button, x, y);
    else if (t == QEvent::MouseMove) grid_.frProperties_MouseMove(button, x, y);
    else grid_.frProperties_MouseUp(button, x, y);
    return false;
  }

 private:
  DisplayPropertyGrid& grid_;
};

// Builds the frame, title and grid within the window's begin and end, then the three cell editors,
// which are moved into the grid's viewport. The callbacks and the event filter hold this object by
// pointer or reference, so it must live as long as they can be called.
DisplayPropertyGrid::DisplayPropertyGrid(frmDisplay960& window) : window_(window) {
  frame_ = &window_.beginFrame(QStringLiteral("frProperties"), -1, QStringLiteral("Properties"));
  caption_ = &window_.addLabel(QStringLiteral("lbProperties"), -1);
  grid_ = &window_.addGrid(QStringLiteral("MSHFlexGrid"));
  window_.end();
  grid_->setCols(2);
  grid_->setRows(1);
  // Row 0 exists but has no height. Properties start at row 1, so grid row r belongs to defs_[r -
  // 1] throughout this class.
  grid_->setFixedRows(0);
  grid_->setFixedCols(0);
  grid_->setRowHeight(0, 0);
  grid_->setFollowsCurrentCell(true);
  QTableWidget* table = grid_->tableWidget();
  // Tab is not left to the table, which would step from cell to cell; gridNav does the moves
  // between rows.
  table->setTabKeyNavigation(false);
  table->setMinimumHeight(ui::twipsToPixels(3000));
  edit_ = &window_.add<ui::TextBox>(QStringLiteral("EditBox"), -1);
  list_ = &window_.add<ui::ComboBox>(QStringLiteral("ListBox"), -1, ui::ComboStyle::DropdownList);
  common_ = &window_.add<ui::CommandButton>(QStringLiteral("cmdCommon"), -1);
  common_->setCaption(QStringLiteral("..."));
  for (ui::Control* c : std::initializer_list<ui::Control*>{edit_, list_, common_}) {
    // As children of the viewport the editors can be placed with the grid's own cell coordinates,
    // and they are clipped to the grid.
    c->widget()->setParent(table->viewport());
    c->widget()->hide();
  }
  common_->widget()->setFixedSize(ui::twipsToPixels(285), ui::twipsToPixels(285));
  paneFilter_ = std::make_unique<PaneMouse>(*this);
  frame_->widget()->installEventFilter(paneFilter_.get());
  caption_->widget()->installEventFilter(paneFilter_.get());
  table->viewport()->installEventFilter(paneFilter_.get());
  // Without tracking, Qt sends moves only while a button is held, and the pointer could not change
  // over the pane's edge.
  frame_->widget()->setMouseTracking(true);
  caption_->widget()->setMouseTracking(true);
  grid_->RowColChange = [this] { MSHFlexGrid_RowColChange(); };
  grid_->MouseMove = [this](int, int, int x, int) { gridMouseMove(x); };
  grid_->KeyDown = [this](int& keyCode, int) { MSHFlexGrid_KeyDown(keyCode); };
  edit_->Change = [this] { EditBox_Change(); };
  // Keeps the text the typing starts from, which a refused range brings back, and selects it all
  // so that the first key replaces it.
  edit_->GotFocus = [this] {
    editStartText_ = edit_->Text();
    edit_->setSelStart(0);
    edit_->setSelLength(static_cast<int>(edit_->Text().size()));
  };
  // Enter ends a typing: the value it leaves is the one a later refusal keeps.
  edit_->KeyDown = [this](int& keyCode, int) {
    if (keyCode == ui::key::Return) editStartText_ = edit_->Text();
  };
  list_->Click = [this] { ListBox_Click(); };
  common_->Click = [this] { cmdCommon_Click(); };
}

DisplayPropertyGrid::~DisplayPropertyGrid() { unload(); }

// The member is cleared before the form goes, so a second call, such as the destructor's after an
// explicit one, finds nothing to do. A loaded form leaves through its own Unload; one that was
// made but not loaded is deleted later by the event loop.
void DisplayPropertyGrid::unload() {
  if (builder_) {
    ui::FormRef<frmExpressionBuilder> b(builder_);
    builder_ = nullptr;
    if (b && b->isLoaded()) b->Unload();
    else if (b) b->deleteLater();
  }
}

// Opened on first use and kept. The lists read from it here, and the expression builder is given
// the same connection.
std::shared_ptr<db::Connection> DisplayPropertyGrid::displayDb() const {
  if (!db_) db_ = std::make_shared<db::Connection>(app::files().displayDbFile(), db::OpenMode::ReadOnly);
  return db_;
}

frmExpressionBuilder* DisplayPropertyGrid::expressionBuilder() const {
  if (!builder_) builder_ = new frmExpressionBuilder;
  return builder_;
}

// An empty key stands for the display itself, which is record 0. The result is null when the
// document has no records or the key is no longer in it, so callers must test it.
DisplayObjectRecord* DisplayPropertyGrid::record() const {
  UserDisplayDocument& doc = window_.document();
  if (object_.isEmpty()) return doc.mObjects.empty() ? nullptr : &doc.mObjects[0];
  return doc.objectOfKey(object_);
}

void DisplayPropertyGrid::hideEditors() {
  for (ui::Control* c : std::initializer_list<ui::Control*>{edit_, list_, common_}) c->widget()->hide();
}

// Fills the grid for one object, or for the display when the key is empty. Editors are hidden
// first, on every path, because they belong to the cell shown until now.
void DisplayPropertyGrid::ShowProperties(const QString& objectKey, bool force) {
  hideEditors();
  const QStringList& selected = window_.editorMouse().selectedControls();
  // Several selected objects have no common properties here: the grid goes back to its row without
  // height. The blank title also makes the next selected object fill the grid again, since it
  // differs from any object's title.
  if (selected.size() > 1) {
    object_.clear();
    defs_.clear();
    grid_->setRows(1);
    grid_->setRowHeight(0, 0);
    caption_->setCaption(QString());
    return;
  }
  // The display's own record is taken without a test, so the document must hold at least one
  // record.
  DisplayObjectRecord* o = objectKey.isEmpty() ? &window_.document().mObjects[0] : window_.document().objectOfKey(objectKey);
  if (!o) return;
  QString title;
  if (objectKey.isEmpty()) {
    title = window_.document().DisplayKindText();
  } else {
    // Two control names are shown under other words: a CommandButton with index 3 is titled
    // "Button(3)", an imComboBox "ComboBox(3)".
    QString name = o->ControlName;
    if (name == QLatin1String("imComboBox")) name = QStringLiteral("ComboBox");
    else if (name == QLatin1String("CommandButton")) name = QStringLiteral("Button");
    title = name + QLatin1Char('(') + QString::number(o->ControlIndex) + QLatin1Char(')');
  }
  // The same object again is not refilled. A caller that knows the values have changed passes
  // force, since a changed value shows in neither the title nor the key.
  if (!force && caption_->Caption() == title && object_ == objectKey && showing_) return;
  showing_ = true;
  object_ = objectKey;
  caption_->setCaption(title);
  const QVector<ObjectPropertyDef>& list = window_.document().GetObjectPropertyDefs(o->typeId());
  // Copied in the document's order, which must stay: SavePropertyValue gets only a row number and
  // looks up the same position in the document's list.
  defs_.assign(list.begin(), list.end());
  const bool wasPlacing = placing_;
  // Setting rows and the current cell would otherwise call MSHFlexGrid_RowColChange and open an
  // editor in a half-filled grid. The former state is put back at the end, so a caller that
  // already held the flag keeps it.
  placing_ = true;
  grid_->setRows(static_cast<int>(defs_.size()) + 1);
  grid_->setRowHeight(0, 0);
  QFontMetrics metrics(grid_->tableWidget()->font());
  int widest = 0;
  for (int i = 0; i < static_cast<int>(defs_.size()); ++i) {
    const ObjectPropertyDef& d = defs_[i];
    // A report names its own kind.
    const QString label = d.Name == QLatin1String("Display Name")
                              ? window_.document().DisplayKindText() + QStringLiteral(" Name")
                              : d.Name;
    grid_->setTextMatrix(i + 1, 0, label);
    grid_->setTextMatrix(i + 1, 1, GetPropertyDisplayValue(d, o->Values.value(d.CodeName)));
    // A hidden property keeps its row at height 0 instead of being left out; dropping it would
    // shift the rows after it away from their definitions. Enabled is hidden as well for an object
    // marked read-only.
    const bool hidden = !d.Visible || (d.CodeName == QLatin1String("Enabled") && o->ReadOnly);
    grid_->setRowHeight(i + 1, hidden ? 0 : kRowHeight);
    widest = std::max(widest, ui::pixelsToTwips(metrics.horizontalAdvance(label)));
  }
  // The names whole, with the cell's margins.
  grid_->setColWidth(0, widest + 90 + 180);
  // The value column gets what the name column leaves, so the name column's width must be set
  // first.
  fitValueColumn();
  // Row 0 as the current row means that no property is chosen; the save and editor code turns away
  // rows below 1.
  grid_->setRow(0);
  grid_->setCol(0);
  placing_ = wasPlacing;
}

// Turns a stored text into the one the cell shows. With a list item "Yes" of value 1, a stored "1"
// shows as "Yes"; a stored text that matches no item, such as an expression, shows as it is.
QString DisplayPropertyGrid::GetPropertyDisplayValue(const ObjectPropertyDef& def, const QString& value) const {
  try {
    if (def.InputTypeId == 2) {
      for (const auto& [text, item] : GetPropertyListItems(def.PropertyTypeId))
        if (QString::number(item) == value.trimmed()) return text;
      return value;
    }
    if (def.InputTypeId == 4) {
      if (value.isEmpty() || value == QLatin1String("255") || value == QLatin1String("Undefined"))
        return QStringLiteral("Undefined");
      return pointTypeText(value);
    }
    if (def.InputTypeId == 6 && def.PropertyTypeId == 29)
      return value.isEmpty() || value == QLatin1String("(None)") ? QStringLiteral("(None)") : QStringLiteral("(Bitmap)");
    return value;
  } catch (const rt::Error& e) {
    // A failure is reported and costs one cell, which shows "?"; ShowProperties goes on with the
    // rows after it.
    ui::reportError(QStringLiteral("GetPropertyDisplayValue Error "), e);
    return QStringLiteral("?");
  }
}

// The whole value is compared with each point type, so one type shows with its description, while
// a list such as "3,7" matches no row and is shown as stored. The same happens when there is no
// view, configuration or table.
QString DisplayPropertyGrid::pointTypeText(const QString& value) const {
  const std::shared_ptr<ViewAccess> view = window_.mParentView;
  if (!view || !view->Config()) return value;
  const std::shared_ptr<ConfigDataStore> data = view->Config()->ConfigData();
  if (!data || !data->rsKivPointTypes) return value;
  // The search moves through a clone, not through the recordset that the data store shares out.
  db::Recordset rows = data->rsKivPointTypes->Clone();
  if (rows.RecordCount() == 0) return value;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    // Brought to an integer first, so a field holding 7.0 still compares equal to the text "7".
    const QString type = QString::number(rt::cInt(rows.Fields(QStringLiteral("PointType")).Value().toDouble()));
    if (type == value.trimmed())
      return type + QStringLiteral(" - ") + rows.Fields(QStringLiteral("Description")).Value().text();
  }
  return value;
}

// The items' order matters beyond looks: MSHFlexGrid_RowColChange tests the position of the chosen
// item, and this query's sorting decides it.
std::vector<std::pair<QString, int>> DisplayPropertyGrid::GetPropertyListItems(qint16 propertyTypeId) const {
  std::vector<std::pair<QString, int>> out;
  db::Recordset rs;
  rs.Open(*displayDb(),
          QStringLiteral("SELECT i.ItemText, i.ItemValue FROM tListItems i JOIN tList l ON i.ListItemId = l.ListItemId "
                         "WHERE l.PropertyTypeId = ? ORDER BY l.Sequence, i.rowid"),
          {static_cast<int>(propertyTypeId)});
  for (; !rs.Eof(); rs.MoveNext()) out.push_back({rs.Fields(0).Value().text(), rs.Fields(1).Value().toInt()});
  return out;
}

// Outside the value column the position is kept as 0, which cannot pass for a click on the
// button's place.
void DisplayPropertyGrid::gridMouseMove(int x) { mGridMouseX = grid_->MouseCol() == 1 ? x : 0; }

// Sets the button against the cell's right edge: a cell at 1500, 2000 wide, with a button of 285
// puts it at 3215. Callers pass a top slightly above the cell, which the first row would carry
// below zero, hence the limit.
void DisplayPropertyGrid::placeButton(int left, int top, int width) {
  QWidget* b = common_->widget();
  const int bw = ui::pixelsToTwips(b->width());
  b->move(ui::twipsToPixels(left + width - bw), ui::twipsToPixels(std::max(0, top)));
  b->show();
  b->raise();
  b->setFocus(Qt::OtherFocusReason);
}

// Puts the editor that fits the current row's input type over its value cell. The method moves the
// current cell itself, and placing_ turns away the calls those moves cause.
void DisplayPropertyGrid::MSHFlexGrid_RowColChange() {
  if (placing_) return;
  placing_ = true;
  // Both flags are cleared on every way out, the early return and a thrown error included; one
  // left set would silence later row changes or typing.
  struct Done {
    bool& a;
    bool& b;
    ~Done() { a = false, b = false; }
  } done{placing_, mUpdating};
  try {
    hideEditors();
    if (defs_.empty()) return;
    mUpdating = true;
    // True when the pointer was last over the strip at the value column's right end where the
    // button will stand. With columns of 1500 and 2000 and a button of 285 that is any x above
    // 3215. The click that chose the row then opens the dialog or list as well.
    const bool atOnce = grid_->MouseCol() == 1 && mGridMouseX > grid_->ColWidth(0) + grid_->ColWidth(1) -
                                                                     ui::pixelsToTwips(common_->widget()->width());
    int r = grid_->Row();
    // Row 0 becomes row 1, and a row without height passes the turn to the next one, or to row 1
    // after the last.
    if (r < 1) r = 1;
    if (grid_->RowHeight(r) == 0) r = r + 1 < grid_->Rows() ? r + 1 : 1;
    grid_->setRow(r);
    grid_->setCol(1);
    const ObjectPropertyDef& d = defs_[r - 1];
    const QString cell = grid_->TextMatrix(r, 1);
    const int left = grid_->CellLeft(), top = grid_->CellTop(), width = grid_->CellWidth();
    switch (d.InputTypeId) {
      case 1: {
        QWidget* w = edit_->widget();
        w->setGeometry(ui::twipsToPixels(left + 30), ui::twipsToPixels(top + 30),
                       ui::twipsToPixels(std::max(0, width - 40)), ui::twipsToPixels(kRowHeight - 30));
        edit_->setText(cell);
        // Both remembered texts start as the cell's own. mUpdating is set here, so EditBox_Change
        // does not take the filling for typing and store it.
        editText_ = editStartText_ = cell;
        edit_->setSelStart(static_cast<int>(cell.size()));
        w->show();
        w->raise();
        w->setFocus(Qt::OtherFocusReason);
        break;
      }
      case 2: {
        list_->Clear();
        // Stays -1 when the cell's text is none of the items, as with a typed expression.
        int selected = -1, i = 0;
        for (const auto& [text, value] : GetPropertyListItems(d.PropertyTypeId)) {
          list_->AddItem(text);
          list_->setItemData(list_->NewIndex(), value);
          if (text == cell) selected = i;
          ++i;
        }
        list_->setListIndex(selected);
        // Visible and Enabled get the expression button in place of the list when the third item
        // is chosen or the text matches no item. Every other list property gets its list in any
        // case.
        if (!isVisibleOrEnabled(d.CodeName) || (selected != 2 && selected != -1)) {
          QWidget* w = list_->widget();
          // The list as wide as its cell, whatever its items' widths.
          list_->comboBox()->setMinimumWidth(ui::twipsToPixels(width));
          w->setGeometry(ui::twipsToPixels(std::max(0, left - 20)), ui::twipsToPixels(std::max(0, top - 30)),
                         ui::twipsToPixels(width), std::max(ui::twipsToPixels(kRowHeight), w->sizeHint().height()));
          w->show();
          w->raise();
          w->setFocus(Qt::OtherFocusReason);
        } else {
          commonTag_ = QStringLiteral("EXPR");
          placeButton(left, top - 30, width);
        }
        break;
      }
      case 3: case 4: case 5: case 6: case 7: case 8: {
        // Indexed by the input type less 3, so type 3 gives "TLP" and type 8 "EXPR".
        // cmdCommon_Click picks its dialog by this text, so the spellings there and here must
        // agree.
        static const char* const tags[] = {"TLP", "POINTTYPES", "ITEMLIST", "PICTURE", "COLOR", "EXPR"};
        commonTag_ = QString::fromLatin1(tags[d.InputTypeId - 3]);
        placeButton(left, top - 30, width);
        break;
      }
      default: break;
    }
    mUpdating = false;
    // The opening waits for the event loop, so this handler has returned and cleared its flags
    // before a dialog runs. Each timer is tied to its widget and lapses if that is destroyed; the
    // list is also tested again, since it may have been hidden in between.
    if (atOnce) {
      if (common_->widget()->isVisibleTo(frame_->widget())) {
        QTimer::singleShot(0, common_->widget(), [this] { cmdCommon_Click(); });
      } else if (list_->widget()->isVisibleTo(frame_->widget())) {
        QComboBox* combo = list_->comboBox();
        QTimer::singleShot(0, combo, [combo] {
          if (combo->isVisible()) combo->showPopup();
        });
      }
    }
  } catch (const rt::Error& e) {
    ui::reportError(QString::fromLatin1(frmDisplay960::kName) + QStringLiteral(":MSHFlexGrid_RowColChange Error "), e);
  }
}

void DisplayPropertyGrid::setCell(int row, const QString& text) {
  const bool was = placing_;
  placing_ = true;
  grid_->setTextMatrix(row, 1, text);
  placing_ = was;
}

// Shown and stored text can differ: a picture shows "(Bitmap)" and stores its path, a flag shows
// "Yes" and stores "1". The value goes to the object whose properties the grid holds now.
void DisplayPropertyGrid::storeShown(int row, const QString& shown, const QString& stored) {
  setCell(row, shown);
  SavePropertyValue(object_, row, stored);
  window_.mDisplayChanged() = true;
}

// Runs at each change of the text, so an accepted value is stored and applied key by key, without
// waiting for Enter. Texts set by the code itself are passed over through mUpdating.
void DisplayPropertyGrid::EditBox_Change() {
  if (mUpdating) return;
  const QString text = edit_->Text();
  QString refusal;
  bool range = false;
  if (text.size() > kMaxText) refusal = QStringLiteral("A property holds at most 50 characters.");
  else if (!keepableText(text)) refusal = QStringLiteral("A property cannot hold the character \"|\" or a control code.");
  else if (const int r = grid_->Row(); r >= 1 && r <= static_cast<int>(defs_.size())) refusal = refusalOf(defs_[r - 1], text, range);
  if (!refusal.isEmpty()) {
    // Refused, not cut: a character that does not belong is taken back; a
    // number past the range is refused whole, the property keeping the
    // value it had before the typing (never the digits typed on the way).
    mUpdating = true;
    // Take Left at 100 and 40000 typed over it. 4, 40, 400 and 4000 are each accepted and stored;
    // the last 0 passes 32767, so the box goes back to 100. A wrong character takes back just that
    // one change.
    const QString back = range ? editStartText_ : editText_;
    edit_->setText(back);
    edit_->setSelStart(static_cast<int>(back.size()));
    mUpdating = false;
    // The digits typed on the way were already stored, so the old value must be stored again, not
    // merely shown.
    if (range && back != editText_) {
      editText_ = back;
      storeShown(grid_->Row(), back, back);
    }
    ui::msgBox(refusal, ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  editText_ = text;
  storeShown(grid_->Row(), text, text);
}

// The item's text goes into the cell and its number into the object. No chosen item, or a row
// without a property, stores nothing.
void DisplayPropertyGrid::ListBox_Click() {
  if (mUpdating || list_->ListIndex() < 0) return;
  const int r = grid_->Row();
  if (r < 1 || r > static_cast<int>(defs_.size())) return;
  const QString text = list_->Text();
  storeShown(r, text, QString::number(list_->ItemData(list_->ListIndex())));
  // The cell now reads "Expression", so the placing is run once more to let the button take the
  // list's place where that applies.
  if (isVisibleOrEnabled(defs_[r - 1].CodeName) && text == QLatin1String("Expression")) {
    grid_->setCol(0);
    MSHFlexGrid_RowColChange();
  }
}

// Moves to the next or previous row and wraps round: with four properties, next from row 4 goes to
// 1 and previous from 1 goes to 4. Returns false, with nothing moved, when no editor is shown.
bool DisplayPropertyGrid::gridNav(bool next) {
  QWidget* frame = frame_->widget();
  const bool shown = edit_->widget()->isVisibleTo(frame) || list_->widget()->isVisibleTo(frame) ||
                     common_->widget()->isVisibleTo(frame);
  if (!shown || defs_.empty()) return false;
  // Held while column and row are set, so the editor is placed once, by the explicit call below,
  // and not at each step.
  placing_ = true;
  grid_->setCol(0);
  int r = grid_->Row();
  if (next) r = r + 1 < grid_->Rows() ? r + 1 : 1;
  else r = r - 1 >= 1 ? r - 1 : grid_->Rows() - 1;
  grid_->setRow(r);
  placing_ = false;
  MSHFlexGrid_RowColChange();
  return true;
}

// Clears a picture. The cell's "(Bitmap)" is the test, so other properties and a picture already
// empty are left alone. An empty text is stored, which ApplyPropertyValue takes as no picture.
void DisplayPropertyGrid::MSHFlexGrid_KeyDown(int keyCode) {
  if (keyCode != 46) return;
  const int r = grid_->Row();
  if (r < 1 || r >= grid_->Rows() || grid_->TextMatrix(r, 1) != QLatin1String("(Bitmap)")) return;
  SavePropertyValue(object_, r, QString());
  window_.mDisplayChanged() = true;
  setCell(r, QStringLiteral("(None)"));
}

// Runs the dialog named by the current cell's tag and stores what it returns. Dialogs and doEvents
// let other events in, so mBusy keeps a second click from opening another dialog meanwhile.
void DisplayPropertyGrid::cmdCommon_Click() {
  if (window_.DisplayMode() != kModeEditing || mBusy) return;
  mBusy = true;
  // The window may be closed and destroyed while a dialog is open, and this object with it. After
  // each dialog self is tested before a member is touched, and the guard below tests it before it
  // clears the flag.
  ui::FormRef<frmDisplay960> self(&window_);
  struct Done {
    ui::FormRef<frmDisplay960>& self;
    bool& busy;
    ~Done() {
      if (self) busy = false;
    }
  } done{self, mBusy};
  try {
    const int r = grid_->Row();
    DisplayObjectRecord* rec = record();
    if (!rec || r < 1 || r > static_cast<int>(defs_.size())) return;
    // Definition and key are copied, not referenced: the grid may be filled for another object
    // while the dialog runs.
    const ObjectPropertyDef def = defs_[r - 1];
    const QString key = object_;
    const QString v = rec->Values.value(def.CodeName);
    const std::shared_ptr<ViewAccess> view = window_.mParentView;
    if (commonTag_ == QLatin1String("TLP")) {
      QString t = FormServices::PromptForTLP(view.get(), v, -1, false, false);
      if (!self) return;
      const TLPRecord p = FormFuncs::ParseTLP(view.get(), t, false);
      // A choice of 0, 0, 0 is stored as an empty text, meaning no binding.
      if (p.PointType == 0 && p.Logical == 0 && p.Parameter == 0) t.clear();
      if (t != v) {
        storeShown(r, t, t);
        DisplayObjectRecord* o = window_.document().objectOfKey(key);
        if (o) window_.ManageCmdTlpButton(key);
        // A read-only parameter takes no entry: its Enabled row goes.
        const bool readOnly = view && !t.isEmpty() && DbSupport::IsReadOnlyParameter(*view, p.PointType, p.Parameter);
        if (o) {
          o->ReadOnly = readOnly;
          // A read-only parameter hides the Enabled row and stores "0" for it. With another
          // parameter the row comes back, but its stored value stays as it was.
          for (int i = 0; i < static_cast<int>(defs_.size()); ++i) {
            if (defs_[i].CodeName != QLatin1String("Enabled")) continue;
            grid_->setRowHeight(i + 1, readOnly ? 0 : kRowHeight);
            if (readOnly) {
              SavePropertyValue(key, i + 1, QStringLiteral("0"));
              setCell(i + 1, GetPropertyDisplayValue(defs_[i], QStringLiteral("0")));
            }
            break;
          }
        }
      }
    } else if (commonTag_ == QLatin1String("POINTTYPES")) {
      QList<qint16> current;
      // Blank parts, "Undefined" and "255" all become 255: "3,,7" is handed on as 3, 255, 7.
      for (const QString& part : v.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        current << (p.isEmpty() || p == QLatin1String("Undefined") || p == QLatin1String("255") ? qint16(255)
                                                                                                 : static_cast<qint16>(rt::cInt(rt::val(p))));
      }
      const QList<qint16> chosen = SelectPointTypes(view.get(), current);
      if (!self) return;
      QStringList parts;
      // One 255 among the chosen types, or no type at all, makes the whole value "Undefined"; 3
      // and 7 give "3,7".
      bool undefined = chosen.isEmpty();
      for (qint16 c : chosen) {
        if (c == 255) undefined = true;
        parts << QString::number(c);
      }
      const QString text = undefined ? QStringLiteral("Undefined") : parts.join(QLatin1Char(','));
      if (text != v) storeShown(r, text, text);
    } else if (commonTag_ == QLatin1String("PICTURE")) {
      const QString path = ui::interaction().openFileName(QStringLiteral("Select Picture File"), QString(), kPictureFilter);
      if (!self || path.isEmpty()) return;
      ui::WaitPointer wait;
      // Only the picture chosen here goes into the display when it is saved.
      window_.document().pictureChosen(path);
      if (displaypicture::load(window_.document(), path).isNull()) {
        ui::msgBox(QStringLiteral("Invalid picture file."), ui::Buttons::OK, ui::Icon::Warning);
        return;
      }
      // Applying the picture can change the object's height, so the selection's sizers are placed
      // anew after the store.
      storeShown(r, QStringLiteral("(Bitmap)"), path);
      window_.editorMouse().RefreshSelectionSizers();
    } else if (commonTag_ == QLatin1String("ITEMLIST")) {
      const QString n = SelectItemList(v);
      if (!self) return;
      if (n != v) storeShown(r, n, n);
    } else if (commonTag_ == QLatin1String("COLOR")) {
      const qint32 initial = colourNumber(v);
      quint32 chosen = 0;
      // A system colour starts the dialog on the colour it stands for.
      const QColor start = ui::colourOfValue(initial);
      // Red lies in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023,
      // which would be stored as "&H80FF". colourNumber reads the same form back.
      const quint32 rgb = quint32(start.red()) | (quint32(start.green()) << 8) | (quint32(start.blue()) << 16);
      if (!ui::interaction().chooseColour(rgb, chosen) || !self) return;
      const QString n = QStringLiteral("&H") + QString::number(chosen, 16).toUpper();
      if (n != v) storeShown(r, n, n);
    } else if (commonTag_ == QLatin1String("EXPR")) {
      QString start = v;
      const bool flag = isVisibleOrEnabled(def.CodeName);
      // 255 here is what choosing Expression in the list stored, not an expression, so the builder
      // starts empty.
      if (flag && grid_->TextMatrix(r, 1) == QLatin1String("Expression") && v == QLatin1String("255")) start.clear();
      const QString tlp = rec->Values.contains(QStringLiteral("TLP")) ? rec->Values.value(QStringLiteral("TLP")) : QString();
      // One builder form is kept and used again, so all it knows of the object is set before each
      // showing; a value left out would be the last object's. The display itself goes in with no
      // object name and index 0.
      frmExpressionBuilder* b = expressionBuilder();
      b->mParentView = view;
      b->mScriptControl = &window_.ScriptControl();
      b->mDbConnection = displayDb();
      b->mCScript = std::shared_ptr<clsScriptFunctions>(window_.scriptFunctions().shared_from_this());
      b->mDisplayName = window_.scriptDisplayName();
      b->mObjectName = rec && !key.isEmpty() ? (rec->ControlName == QLatin1String("imComboBox") ? QStringLiteral("ComboBox")
                                                                                              : rec->ControlName)
                                             : QString();
      b->mObjectIndex = rec && !key.isEmpty() ? rec->ControlIndex : 0;
      b->mPropertyName = def.CodeName;
      const QString e = b->ShowTheForm(start, tlp, key, key.isEmpty() ? nullptr : window_.canvas().control(key));
      if (!self) return;
      // An unchanged text stores nothing, but an empty one goes on even if unchanged: for Visible
      // and Enabled it becomes "Yes", so the cell does not stay at "Expression" with nothing
      // behind it.
      if (e != start || e.isEmpty()) {
        QString s = e, d = e;
        // For the two flags a plain yes or no is stored as a number, whatever its case: "true" is
        // stored as "1" and shown as "Yes", "No" as "0". Other texts are kept as expressions.
        if (flag) {
          const QString u = e.toUpper();
          if (e.isEmpty() || e == QLatin1String("1") || u == QLatin1String("TRUE") || u == QLatin1String("YES"))
            s = QStringLiteral("1"), d = QStringLiteral("Yes");
          else if (e == QLatin1String("0") || u == QLatin1String("FALSE") || u == QLatin1String("NO"))
            s = QStringLiteral("0"), d = QStringLiteral("No");
        }
        storeShown(r, d, s);
        if (flag) {
          // The new text may call for the list where the button was, or the reverse, so the editor
          // is placed again.
          grid_->setCol(0);
          MSHFlexGrid_RowColChange();
        }
      }
    }
    // Waiting events are handled while mBusy is still set, so a click among them opens no second
    // dialog.
    app::doEvents();
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(QString::fromLatin1(frmDisplay960::kName) + QStringLiteral("cmdCommon_Click Error "), e);
    app::doEvents();
  }
}

// Keeps the text in the object's values, then the fields of the record or document that are
// derived from it, and last has ApplyPropertyValue carry it to tag, geometry and canvas. The
// derived fields must come first, since the apply step works from the record.
void DisplayPropertyGrid::SavePropertyValue(const QString& objectKey, int row, const QString& value) {
  UserDisplayDocument& doc = window_.document();
  DisplayObjectRecord* o = objectKey.isEmpty() ? &doc.mObjects[0] : doc.objectOfKey(objectKey);
  if (!o) return;
  const QVector<ObjectPropertyDef>& list = doc.GetObjectPropertyDefs(o->typeId());
  if (row < 1 || row > list.size()) return;
  try {
    const ObjectPropertyDef& d = list[row - 1];
    // Property texts are numbers in the C locale, so a display reads the
    // same on every desktop; "&H" texts are hexadecimal.
    const double number = rt::val(value);
    // The text first: it stays even when applying it fails.
    if (!o->Values.set(d.CodeName, value)) o->Values.add(d.CodeName, value);
    const QString& kind = o->ControlName;
    const bool bitObject = kind == QLatin1String("OptionButton") || kind == QLatin1String("CheckBox");
    switch (d.PropertyTypeId) {
      case 5: doc.mDisplayName = value; break;
      case 6: doc.mFormType = number == 2 ? 2 : 1; break;
      case 7: {
        // One byte for each type: "3,7" gives the bytes 3 and 7, while "Undefined" or an empty
        // value gives the single byte 255.
        QByteArray types;
        for (const QString& p : value.split(QLatin1Char(','))) {
          const QString t = p.trimmed();
          types.append(char(t.isEmpty() || t == QLatin1String("Undefined") ? 255 : rt::cInt(rt::val(t)) & 0xFF));
        }
        doc.mPointTypes = types.isEmpty() ? QByteArray(1, char(255)) : types;
        break;
      }
      case 8: case 9: case 41: o->ObjectText = value; break;
      case 10:
        // A bit object bound anew tests its whole mask.
        if (bitObject && o->MaskValue != 255 && o->MatchValue != 0) o->MatchValue = o->MaskValue;
        break;
      case 11: o->DataEntry = number != 0; break;
      case 12: case 32: case 36: o->MatchValue = rt::cInt(number); break;
      case 13: case 35: o->MaskValue = rt::cInt(number); break;
      default: break;
    }
  } catch (const rt::Error& e) {
    // The text is already kept at this point, but a value that could not be converted is not
    // applied.
    ui::reportError(QStringLiteral("SavePropertyValue Error "), e);
    return;
  }
  ApplyPropertyValue(objectKey, row, value);
}

// Carries one stored value into the record and the canvas. Returns false for an object or row that
// does not exist, a picture that cannot be loaded, and an error.
bool DisplayPropertyGrid::ApplyPropertyValue(const QString& objectKey, int row, const QString& value) {
  UserDisplayDocument& doc = window_.document();
  DisplayObjectRecord* o = objectKey.isEmpty() ? &doc.mObjects[0] : doc.objectOfKey(objectKey);
  if (!o) return false;
  const QVector<ObjectPropertyDef>& list = doc.GetObjectPropertyDefs(o->typeId());
  if (row < 1 || row > list.size()) return false;
  const bool editing = window_.DisplayMode() == kModeEditing;
  try {
    const qint16 id = list[row - 1].PropertyTypeId;
    const double number = rt::val(value);
    const QString& kind = o->ControlName;
    const bool option = kind == QLatin1String("OptionButton"), check = kind == QLatin1String("CheckBox");
    // Geometry and widths as the canvas places them, in whole twips.
    const auto twips = [number] { return static_cast<int>(rt::cLng(number)); };
    // The conversion is given just the object's key, so the plain TLP text is put into the
    // record's Tag first and then replaced by the result.
    const auto rebuildTag = [&] {
      const QString tlp = o->Values.value(QStringLiteral("TLP"));
      // A TLP of nothing (0, 0, 0) binds nothing.
      const TLPRecord t = FormFuncs::ParseTLP(window_.parentView(), tlp, false);
      o->Tag = t.PointType == 0 && t.Parameter == 0 ? QString() : tlp;
      o->Tag = window_.ConvertTLPtoTPL(o->key());
    };
    bool shown = true;  // whether the canvas shows the change
    switch (id) {
      case 1: o->Top = twips(); break;
      case 2: o->Left = twips(); break;
      case 3: o->Height = twips(); break;
      case 4: o->Width = twips(); break;
      case 46: o->X1 = twips(); break;
      case 47: o->Y1 = twips(); break;
      case 48: o->X2 = twips(); break;
      case 49: o->Y2 = twips(); break;
      case 6: case 7:
        window_.SetPointListTag();
        window_.AdjustObjectTagProperty();
        break;
      case 10: rebuildTag(); break;
      // Mask and match values are part of the binding for option buttons and check boxes, so for
      // these kinds a change makes the tag anew; for the rest it is left as it is.
      case 12: case 13: case 35: if (option || check) rebuildTag(); break;
      case 32: if (option) rebuildTag(); break;
      case 36: if (check) rebuildTag(); break;
      case 14: {
        // Never more tabs than the control has, nor fewer than none.
        const int tabs = std::clamp(static_cast<int>(rt::cInt(number)), 0, kTabPages);
        // The first tabs are shown and the others hidden: 3 shows indexes 0 to 2. Hidden tabs keep
        // their captions and have them again when the number is raised.
        for (int i = 0; i < kTabPages; ++i) doc.mTabs.visible[i] = i < tabs;
        o->ObjectText = visibleTabCaptions(doc);
        break;
      }
      case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27:
      case 52: case 53: case 54: case 55:
        // The property types come in two runs but the captions in one: 20 to 27 give indexes 0 to
        // 7, and 52 to 55 give 8 to 11.
        doc.mTabs.captions[id <= 27 ? id - 20 : id - 44] = value;
        o->ObjectText = visibleTabCaptions(doc);
        break;
      case 28: o->Alignment = twips(); break;
      case 29: {
        if (value.isEmpty() || value == QLatin1String("(None)")) {
          o->PicturePath.clear();
          break;
        }
        const QImage picture = displaypicture::load(doc, value);
        // The width is tested as well because it is the divisor in the height below.
        if (picture.isNull() || picture.width() <= 0) {
          ui::msgBox(QStringLiteral("Invalid picture file."), ui::Buttons::OK, ui::Icon::Warning);
          return false;
        }
        // An object 3000 wide given a picture of 200 by 100 pixels becomes 3000 * 100 / 200 = 1500
        // high. For the display itself the path alone is taken.
        o->PicturePath = value;
        // An image keeps its width and takes the picture's proportions.
        if (!objectKey.isEmpty())
          o->Height = static_cast<int>(rt::cLng(static_cast<double>(o->Width) * picture.height() / picture.width()));
        break;
      }
      case 30: case 31: {
        shown = false;
        // In edit mode only the stored text changes; an expression is the
        // run mode's to evaluate.
        if (editing || (number != 0 && number != 1)) break;
        if (QWidget* w = window_.canvas().control(o->key()))
          id == 30 ? w->setEnabled(number == 1) : w->setVisible(number == 1);
        break;
      }
      // Zero or a negative number gives a border of 1.
      case 33: o->BorderWidth = number > 0 ? twips() : 1; break;
      case 34:
        if (kind == QLatin1String("Rectangle") || kind == QLatin1String("Oval") || kind == QLatin1String("Line"))
          o->Colour = colourNumber(value);
        break;
      default: break;
    }
    // Redrawn in edit mode alone, and not for Visible and Enabled, which the editor does not act
    // on.
    if (shown && editing) window_.refreshCanvas();
    return true;
  } catch (const rt::Error& e) {
    ui::reportError(QString::fromLatin1(frmDisplay960::kName) + QStringLiteral(":ApplyPropertyValue Error "), e);
    return false;
  }
}

// ------------------------------------------------------------- the pane --

QRect DisplayPropertyGrid::paneTwips() const {
  const QRect g = frame_->widget()->geometry();
  return {ui::pixelsToTwips(g.x()), ui::pixelsToTwips(g.y()), ui::pixelsToTwips(g.width()), ui::pixelsToTwips(g.height())};
}

// The space the pane may take, in twips of the window. Its left is 0, so the right edge found here
// serves as the width as well.
QRect DisplayPropertyGrid::paneRoom() const {
  // The window's rows where they stand now, shown yet or not.
  if (QLayout* rows = window_.layout()) rows->activate();
  QWidget* area = window_.canvas().canvas()->parentWidget();
  // The canvas sits two parents below its scroll area. Where that does not hold, the whole window
  // below the tool bars is used.
  auto* scroll = area ? dynamic_cast<ui::PercentScrollArea*>(area->parentWidget()) : nullptr;
  // Below the editor's tool bars.
  int top = 0;
  // QRect::bottom() is the last pixel row inside, hence the 1: a bar at 0 with a height of 30 has
  // bottom 29 and gives 30. The lowest shown bar decides.
  for (QToolBar* bar : {window_.Toolbar(), window_.tbarTools()})
    if (bar && bar->isVisibleTo(&window_)) top = std::max(top, bar->geometry().bottom() + 1);
  if (!scroll) return {0, ui::pixelsToTwips(top), ui::pixelsToTwips(window_.width()), ui::pixelsToTwips(window_.height() - top)};
  const QRect g(scroll->mapTo(&window_, QPoint(0, 0)), scroll->size());
  // The scroll bars' room is taken off whether they show or not, so the pane does not cover them
  // when they appear.
  const int right = g.right() + 1 - scroll->verticalScrollBar()->width();
  const int bottom = g.bottom() + 1 - scroll->horizontalScrollBar()->height();
  return {0, ui::pixelsToTwips(top), ui::pixelsToTwips(right), ui::pixelsToTwips(std::max(top, bottom) - top)};
}

// Sets place and width and keeps the height. The order matters: the frame's layout runs first so
// the grid has its new width, then the value column is fitted to it, and last the open editor to
// the column. The width is remembered for placePane.
void DisplayPropertyGrid::setPaneTwips(int left, int top, int width) {
  QWidget* f = frame_->widget();
  paneWidth_ = width;
  // Both edges on their own pixels, so the edge that stays does not creep.
  const int x = ui::twipsToPixels(left);
  f->setGeometry(x, ui::twipsToPixels(top), ui::twipsToPixels(left + width) - x, f->height());
  if (QLayout* rows = f->layout()) rows->activate();
  fitValueColumn();
  PositionPropertyEditor();
}

void DisplayPropertyGrid::fitValueColumn() {
  // The values take what the names leave of the grid, without a sideways scroll bar.
  const int inner = ui::pixelsToTwips(grid_->tableWidget()->viewport()->width());
  // With 4000 inside the grid and names of 1500, the values get 2500; names wider than the grid
  // leave 0, not a negative width.
  grid_->setColWidth(1, std::max(0, inner - grid_->ColWidth(0)));
}

// Stands the pane at the right of its room with its remembered width. A frame that is no direct
// child of the window is left alone, since the room is measured in the window's coordinates.
void DisplayPropertyGrid::placePane() {
  QWidget* f = frame_->widget();
  if (f->parentWidget() != &window_) return;
  const QRect room = paneRoom();
  const int width = std::clamp(paneWidth_, kPaneMinWidth, kPaneMaxWidth);
  // A room of 6000 gives a pane 5880 high. In a room of 3000 the least height of 3600 is asked
  // for, but the next line cuts it to 2940. The height is set before setPaneTwips, which keeps it.
  const int height = std::max(3600, room.height() - 120);
  f->resize(f->width(), ui::twipsToPixels(std::min(height, std::max(0, room.height() - 60))));
  setPaneTwips(std::max(60, room.right() - width - 60), room.top(), width);
  f->raise();
}

void DisplayPropertyGrid::frProperties_MouseDown(int button, int x, int) {
  if (button != 1) return;
  if (!window_.settingTabOrder()) frame_->widget()->raise();
  // A press in the narrow strip at the frame's left edge starts a resize; elsewhere it merely
  // raises the pane.
  paneResizing_ = x < kPaneEdge;
}

void DisplayPropertyGrid::frProperties_MouseMove(int button, int x, int) {
  QWidget* f = frame_->widget();
  // No button held: the pointer shows where the edge can be dragged, and nothing moves.
  if (button == 0) {
    ui::setMousePointer(*f, x < kPaneEdge ? ui::MousePointer::SizeWE : ui::MousePointer::Default);
    return;
  }
  if (button != 1 || !paneResizing_) return;
  // The right edge stays; the left edge follows the pointer.
  const QRect pane = paneTwips();
  const int right = pane.left() + pane.width();
  // x counts from the pane's present left edge, so it is the change itself. With the pane at 2000,
  // 3000 wide, an x of -200 gives left 1800 and width 3200, and the right edge stays at 5000. At
  // either width limit the left edge is worked out back from the right one.
  int left = pane.left() + x, width = pane.width() - x;
  if (left <= 0) left = 0, width = right;
  if (width <= kPaneMinWidth) width = kPaneMinWidth, left = right - kPaneMinWidth;
  else if (width >= kPaneMaxWidth) width = kPaneMaxWidth, left = right - kPaneMaxWidth;
  setPaneTwips(left, pane.top(), width);
}

// Ends a drag begun on the frame or on the title, as the filter sends both releases here.
void DisplayPropertyGrid::frProperties_MouseUp(int, int, int) {
  paneResizing_ = false;
  ui::setMousePointer(*frame_->widget(), ui::MousePointer::Default);
}

void DisplayPropertyGrid::lbProperties_MouseDown(int button, int x, int y) {
  if (button != 1) return;
  if (!window_.settingTabOrder()) frame_->widget()->raise();
  // The point of the title that was gripped; the moves keep it under the pointer.
  mPaneDownX = static_cast<float>(x);
  mPaneDownY = static_cast<float>(y);
}

void DisplayPropertyGrid::lbProperties_MouseMove(int button, int x, int y) {
  if (button == 0) {
    ui::setMousePointer(*frame_->widget(), ui::MousePointer::Default);
    return;
  }
  if (button != 1) return;
  const QRect pane = paneTwips();
  const QRect room = paneRoom();
  // The title travels with the pane, so each move is measured against the same gripped point:
  // gripped at 300 and now at 350, the pane goes 50 to the right. The grip is therefore not
  // updated during the drag.
  int top = pane.top() + y - static_cast<int>(mPaneDownY);
  int left = pane.left() + x - static_cast<int>(mPaneDownX);
  if (top <= room.top()) top = room.top();
  // The bottom and right limits win in a window too small for the pane.
  if (top + pane.height() > room.top() + room.height() - 60) top = room.top() + room.height() - pane.height() - 60;
  if (left <= 60) left = 60;
  // QRect::right() lies one short of the true edge, hence the 1. The 60 is the gap kept to the
  // edge.
  if (left + pane.width() >= room.right() + 1 - 60) left = room.right() + 1 - pane.width() - 60;
  frame_->widget()->move(ui::twipsToPixels(left), ui::twipsToPixels(top));
}

// Fits the editor that is open to a changed value column, without rebuilding it, so a typing in
// progress is kept. With no property row chosen or no column width there is nothing to fit.
void DisplayPropertyGrid::PositionPropertyEditor() {
  const int w = grid_->ColWidth(1);
  if (w <= 0 || grid_->Row() < 1) return;
  QWidget* frame = frame_->widget();
  if (edit_->widget()->isVisibleTo(frame)) {
    if (w - 60 > 0) {
      QWidget* e = edit_->widget();
      e->resize(ui::twipsToPixels(w - 60), e->height());
      edit_->setSelStart(static_cast<int>(edit_->Text().size()));
    }
  } else if (list_->widget()->isVisibleTo(frame)) {
    QWidget* l = list_->widget();
    // The list was given its cell's former width as a minimum, which would keep it from becoming
    // narrower with the column.
    list_->comboBox()->setMinimumWidth(0);
    l->resize(ui::twipsToPixels(std::max(0, w - 15)), l->height());
  } else if (common_->widget()->isVisibleTo(frame)) {
    QWidget* b = common_->widget();
    // The button keeps its size and row and moves with the cell's right edge.
    b->move(ui::twipsToPixels(grid_->CellLeft() + w) - b->width(), b->y());
  }
}
