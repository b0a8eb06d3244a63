// The property grid of the display editor: filling it, the editor of each
// input type over the current cell, the six dialogs and the row moves.
#include "displays/display_property_grid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "app/clock.h"
#include "app/program_files.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dictionary/db_support.h"
#include "dictionary/tlp_text.h"
#include "dictionary/view_access.h"
#include "displays/display_catalogue.h"
#include "displays/display_editor_mouse.h"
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

constexpr qint16 kModeEditing = 2;
constexpr int kExpressionValue = 255;
const QString kPictureFilter = QStringLiteral(
    "All Picture Files (*.bmp *.cur *.ico *.gif *.jpg *.tif *.wmf *.png);;JPEG (*.jpg);;GIF (*.gif);;TIFF (*.tif);;"
    "Bitmap (*.bmp);;Cursor (*.cur);;Icon (*.ico);;Metafile (*.wmf)");

bool isVisibleOrEnabled(const QString& codeName) {
  return codeName == QLatin1String("Visible") || codeName == QLatin1String("Enabled");
}

// A property text the display file can keep: no code 0 or 12, no "|".
bool keepableText(const QString& text) {
  return !text.contains(QChar(0)) && !text.contains(QChar(12)) && !text.contains(QLatin1Char('|'));
}

}  // namespace

DisplayPropertyGrid::DisplayPropertyGrid(frmDisplay960& window) : window_(window) {
  frame_ = &window_.beginFrame(QStringLiteral("frProperties"), -1, QStringLiteral("Properties"));
  caption_ = &window_.addLabel(QStringLiteral("lbProperties"), -1);
  grid_ = &window_.addGrid(QStringLiteral("MSHFlexGrid"));
  window_.end();
  grid_->setCols(2);
  grid_->setRows(1);
  grid_->setFixedRows(0);
  grid_->setFixedCols(0);
  grid_->setRowHeight(0, 0);
  grid_->setFollowsCurrentCell(true);
  QTableWidget* table = grid_->tableWidget();
  table->setTabKeyNavigation(false);
  table->setMinimumWidth(ui::twipsToPixels(3600));
  table->setMinimumHeight(ui::twipsToPixels(3000));
  frame_->widget()->setMinimumWidth(ui::twipsToPixels(3900));
  edit_ = &window_.add<ui::TextBox>(QStringLiteral("EditBox"), -1);
  list_ = &window_.add<ui::ComboBox>(QStringLiteral("ListBox"), -1, ui::ComboStyle::DropdownList);
  common_ = &window_.add<ui::CommandButton>(QStringLiteral("cmdCommon"), -1);
  common_->setCaption(QStringLiteral("..."));
  for (ui::Control* c : std::initializer_list<ui::Control*>{edit_, list_, common_}) {
    c->widget()->setParent(table->viewport());
    c->widget()->hide();
  }
  common_->widget()->setFixedSize(ui::twipsToPixels(285), ui::twipsToPixels(285));
  grid_->RowColChange = [this] { MSHFlexGrid_RowColChange(); };
  grid_->MouseMove = [this](int, int, int x, int) { gridMouseMove(x); };
  grid_->KeyDown = [this](int& keyCode, int) { MSHFlexGrid_KeyDown(keyCode); };
  edit_->Change = [this] { EditBox_Change(); };
  edit_->GotFocus = [this] {
    edit_->setSelStart(0);
    edit_->setSelLength(static_cast<int>(edit_->Text().size()));
  };
  list_->Click = [this] { ListBox_Click(); };
  common_->Click = [this] { cmdCommon_Click(); };
}

DisplayPropertyGrid::~DisplayPropertyGrid() { unload(); }

void DisplayPropertyGrid::unload() {
  if (builder_) {
    ui::FormRef<frmExpressionBuilder> b(builder_);
    builder_ = nullptr;
    if (b && b->isLoaded()) b->Unload();
    else if (b) b->deleteLater();
  }
}

std::shared_ptr<db::Connection> DisplayPropertyGrid::displayDb() const {
  if (!db_) db_ = std::make_shared<db::Connection>(app::files().displayDbFile(), db::OpenMode::ReadOnly);
  return db_;
}

frmExpressionBuilder* DisplayPropertyGrid::expressionBuilder() const {
  if (!builder_) builder_ = new frmExpressionBuilder;
  return builder_;
}

DisplayObjectRecord* DisplayPropertyGrid::record() const {
  UserDisplayDocument& doc = window_.document();
  if (object_.isEmpty()) return doc.mObjects.empty() ? nullptr : &doc.mObjects[0];
  return doc.objectOfKey(object_);
}

void DisplayPropertyGrid::hideEditors() {
  for (ui::Control* c : std::initializer_list<ui::Control*>{edit_, list_, common_}) c->widget()->hide();
}

void DisplayPropertyGrid::ShowProperties(const QString& objectKey, bool force) {
  hideEditors();
  const QStringList& selected = window_.editorMouse().selectedControls();
  if (selected.size() > 1) {
    object_.clear();
    defs_.clear();
    grid_->setRows(1);
    grid_->setRowHeight(0, 0);
    caption_->setCaption(QString());
    return;
  }
  DisplayObjectRecord* o = objectKey.isEmpty() ? &window_.document().mObjects[0] : window_.document().objectOfKey(objectKey);
  if (!o) return;
  QString title;
  if (objectKey.isEmpty()) {
    title = window_.document().DisplayKindText();
  } else {
    QString name = o->ControlName;
    if (name == QLatin1String("imComboBox")) name = QStringLiteral("ComboBox");
    else if (name == QLatin1String("CommandButton")) name = QStringLiteral("Button");
    title = name + QLatin1Char('(') + QString::number(o->ControlIndex) + QLatin1Char(')');
  }
  if (!force && caption_->Caption() == title && object_ == objectKey && showing_) return;
  showing_ = true;
  object_ = objectKey;
  caption_->setCaption(title);
  const QVector<ObjectPropertyDef>& list = window_.document().GetObjectPropertyDefs(o->typeId());
  defs_.assign(list.begin(), list.end());
  const bool wasPlacing = placing_;
  placing_ = true;
  grid_->setRows(static_cast<int>(defs_.size()) + 1);
  grid_->setRowHeight(0, 0);
  QFontMetrics metrics(grid_->tableWidget()->font());
  int widest = 0;
  for (int i = 0; i < static_cast<int>(defs_.size()); ++i) {
    const ObjectPropertyDef& d = defs_[i];
    grid_->setTextMatrix(i + 1, 0, d.Name);
    grid_->setTextMatrix(i + 1, 1, GetPropertyDisplayValue(d, o->Values.value(d.CodeName)));
    const bool hidden = !d.Visible || (d.CodeName == QLatin1String("Enabled") && o->ReadOnly);
    grid_->setRowHeight(i + 1, hidden ? 0 : kRowHeight);
    widest = std::max(widest, ui::pixelsToTwips(metrics.horizontalAdvance(d.Name)));
  }
  // The names whole, with the cell's margins.
  grid_->setColWidth(0, widest + 90 + 180);
  const int width = std::max(ui::pixelsToTwips(grid_->tableWidget()->viewport()->width()),
                             ui::pixelsToTwips(grid_->tableWidget()->minimumWidth()));
  grid_->setColWidth(1, std::max(0, width - grid_->ColWidth(0) - 90));
  grid_->setRow(0);
  grid_->setCol(0);
  placing_ = wasPlacing;
}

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
      return value;
    }
    if (def.InputTypeId == 6 && def.PropertyTypeId == 29)
      return value.isEmpty() || value == QLatin1String("(None)") ? QStringLiteral("(None)") : QStringLiteral("(Bitmap)");
    return value;
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("GetPropertyDisplayValue Error "), e);
    return QStringLiteral("?");
  }
}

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

void DisplayPropertyGrid::gridMouseMove(int x) { mGridMouseX = grid_->MouseCol() == 1 ? x : 0; }

void DisplayPropertyGrid::placeButton(int left, int top, int width) {
  QWidget* b = common_->widget();
  const int bw = ui::pixelsToTwips(b->width());
  b->move(ui::twipsToPixels(left + width - bw), ui::twipsToPixels(std::max(0, top)));
  b->show();
  b->raise();
  b->setFocus(Qt::OtherFocusReason);
}

void DisplayPropertyGrid::MSHFlexGrid_RowColChange() {
  if (placing_) return;
  placing_ = true;
  struct Done {
    bool& a;
    bool& b;
    ~Done() { a = false, b = false; }
  } done{placing_, mUpdating};
  try {
    hideEditors();
    if (defs_.empty()) return;
    mUpdating = true;
    const bool atOnce = grid_->MouseCol() == 1 && mGridMouseX > grid_->ColWidth(0) + grid_->ColWidth(1) -
                                                                     ui::pixelsToTwips(common_->widget()->width());
    int r = grid_->Row();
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
        editText_ = cell;
        edit_->setSelStart(static_cast<int>(cell.size()));
        w->show();
        w->raise();
        w->setFocus(Qt::OtherFocusReason);
        break;
      }
      case 2: {
        list_->Clear();
        int selected = -1, i = 0;
        for (const auto& [text, value] : GetPropertyListItems(d.PropertyTypeId)) {
          list_->AddItem(text);
          list_->setItemData(list_->NewIndex(), value);
          if (text == cell) selected = i;
          ++i;
        }
        list_->setListIndex(selected);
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
        static const char* const tags[] = {"TLP", "POINTTYPES", "ITEMLIST", "PICTURE", "COLOR", "EXPR"};
        commonTag_ = QString::fromLatin1(tags[d.InputTypeId - 3]);
        placeButton(left, top - 30, width);
        break;
      }
      default: break;
    }
    mUpdating = false;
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

void DisplayPropertyGrid::storeShown(int row, const QString& shown, const QString& stored) {
  setCell(row, shown);
  SavePropertyValue(object_, row, stored);
  window_.mDisplayChanged() = true;
}

void DisplayPropertyGrid::EditBox_Change() {
  if (mUpdating) return;
  const QString text = edit_->Text();
  QString refusal;
  if (text.size() > kMaxText) refusal = QStringLiteral("A property holds at most 50 characters.");
  else if (!keepableText(text)) refusal = QStringLiteral("A property cannot hold the character \"|\" or a control code.");
  if (!refusal.isEmpty()) {
    // Refused, not cut: the text goes back to what it was.
    mUpdating = true;
    edit_->setText(editText_);
    edit_->setSelStart(static_cast<int>(editText_.size()));
    mUpdating = false;
    ui::msgBox(refusal, ui::Buttons::OK, ui::Icon::Warning);
    return;
  }
  editText_ = text;
  storeShown(grid_->Row(), text, text);
}

void DisplayPropertyGrid::ListBox_Click() {
  if (mUpdating || list_->ListIndex() < 0) return;
  const int r = grid_->Row();
  if (r < 1 || r > static_cast<int>(defs_.size())) return;
  const QString text = list_->Text();
  storeShown(r, text, QString::number(list_->ItemData(list_->ListIndex())));
  if (isVisibleOrEnabled(defs_[r - 1].CodeName) && text == QLatin1String("Expression")) {
    grid_->setCol(0);
    MSHFlexGrid_RowColChange();
  }
}

bool DisplayPropertyGrid::gridNav(bool next) {
  QWidget* frame = frame_->widget();
  const bool shown = edit_->widget()->isVisibleTo(frame) || list_->widget()->isVisibleTo(frame) ||
                     common_->widget()->isVisibleTo(frame);
  if (!shown || defs_.empty()) return false;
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

void DisplayPropertyGrid::MSHFlexGrid_KeyDown(int keyCode) {
  if (keyCode != 46) return;
  const int r = grid_->Row();
  if (r < 1 || r >= grid_->Rows() || grid_->TextMatrix(r, 1) != QLatin1String("(Bitmap)")) return;
  SavePropertyValue(object_, r, QString());
  window_.mDisplayChanged() = true;
  setCell(r, QStringLiteral("(None)"));
}

void DisplayPropertyGrid::cmdCommon_Click() {
  if (window_.DisplayMode() != kModeEditing || mBusy) return;
  mBusy = true;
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
    const ObjectPropertyDef def = defs_[r - 1];
    const QString key = object_;
    const QString v = rec->Values.value(def.CodeName);
    const std::shared_ptr<ViewAccess> view = window_.mParentView;
    if (commonTag_ == QLatin1String("TLP")) {
      QString t = FormServices::PromptForTLP(view.get(), v, -1, false, false);
      if (!self) return;
      const TLPRecord p = FormFuncs::ParseTLP(view.get(), t, false);
      if (p.PointType == 0 && p.Logical == 0 && p.Parameter == 0) t.clear();
      if (t != v) {
        storeShown(r, t, t);
        DisplayObjectRecord* o = window_.document().objectOfKey(key);
        if (o) window_.ManageCmdTlpButton(key);
        // A read-only parameter takes no entry: its Enabled row goes.
        const bool readOnly = view && !t.isEmpty() && DbSupport::IsReadOnlyParameter(*view, p.PointType, p.Parameter);
        if (o) {
          o->ReadOnly = readOnly;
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
      for (const QString& part : v.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        current << (p.isEmpty() || p == QLatin1String("Undefined") || p == QLatin1String("255") ? qint16(255)
                                                                                                 : static_cast<qint16>(rt::cInt(rt::val(p))));
      }
      const QList<qint16> chosen = SelectPointTypes(view.get(), current);
      if (!self) return;
      QStringList parts;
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
      QImage test(path);
      if (test.isNull()) {
        ui::msgBox(QStringLiteral("Selected file is not a valid image file."), ui::Buttons::OK, ui::Icon::Warning);
        return;
      }
      ui::WaitPointer wait;
      // Only the picture chosen here goes into the display when it is saved.
      window_.document().pictureChosen(path);
      storeShown(r, QStringLiteral("(Bitmap)"), path);
      window_.editorMouse().RefreshSelectionSizers();
    } else if (commonTag_ == QLatin1String("ITEMLIST")) {
      const QString n = SelectItemList(v);
      if (!self) return;
      if (n != v) storeShown(r, n, n);
    } else if (commonTag_ == QLatin1String("COLOR")) {
      QString text = v.trimmed();
      const qint32 initial = text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)
                                 ? static_cast<qint32>(text.mid(2).toUInt(nullptr, 16))
                                 : static_cast<qint32>(rt::cLng(rt::val(text)));
      quint32 chosen = 0;
      // A system colour starts the dialog on the colour it stands for.
      const QColor start = ui::colourOfValue(initial);
      const quint32 rgb = quint32(start.red()) | (quint32(start.green()) << 8) | (quint32(start.blue()) << 16);
      if (!ui::interaction().chooseColour(rgb, chosen) || !self) return;
      const QString n = QStringLiteral("&H") + QString::number(chosen, 16).toUpper();
      if (n != v) storeShown(r, n, n);
    } else if (commonTag_ == QLatin1String("EXPR")) {
      QString start = v;
      const bool flag = isVisibleOrEnabled(def.CodeName);
      if (flag && grid_->TextMatrix(r, 1) == QLatin1String("Expression") && v == QLatin1String("255")) start.clear();
      const QString tlp = rec->Values.contains(QStringLiteral("TLP")) ? rec->Values.value(QStringLiteral("TLP")) : QString();
      frmExpressionBuilder* b = expressionBuilder();
      b->mParentView = view;
      b->mScriptControl = &window_.ScriptControl();
      b->mDbConnection = displayDb();
      b->mCScript = std::shared_ptr<clsScriptFunctions>(window_.scriptFunctions().shared_from_this());
      const QString e = b->ShowTheForm(start, tlp, key, key.isEmpty() ? nullptr : window_.canvas().control(key));
      if (!self) return;
      if (e != start || e.isEmpty()) {
        QString s = e, d = e;
        if (flag) {
          const QString u = e.toUpper();
          if (e.isEmpty() || e == QLatin1String("1") || u == QLatin1String("TRUE") || u == QLatin1String("YES"))
            s = QStringLiteral("1"), d = QStringLiteral("Yes");
          else if (e == QLatin1String("0") || u == QLatin1String("FALSE") || u == QLatin1String("NO"))
            s = QStringLiteral("0"), d = QStringLiteral("No");
        }
        storeShown(r, d, s);
        if (flag) {
          grid_->setCol(0);
          MSHFlexGrid_RowColChange();
        }
      }
    }
    app::doEvents();
  } catch (const rt::Error& e) {
    if (!self) return;
    ui::reportError(QString::fromLatin1(frmDisplay960::kName) + QStringLiteral("cmdCommon_Click Error "), e);
    app::doEvents();
  }
}

void DisplayPropertyGrid::SavePropertyValue(const QString& objectKey, int row, const QString& value) {
  UserDisplayDocument& doc = window_.document();
  DisplayObjectRecord* o = objectKey.isEmpty() ? &doc.mObjects[0] : doc.objectOfKey(objectKey);
  if (!o) return;
  const QVector<ObjectPropertyDef>& list = doc.GetObjectPropertyDefs(o->typeId());
  if (row < 1 || row > list.size()) return;
  try {
    const ObjectPropertyDef& d = list[row - 1];
    if (!o->Values.set(d.CodeName, value)) o->Values.add(d.CodeName, value);
    const int n = static_cast<int>(rt::val(value));
    switch (d.PropertyTypeId) {
      case 1: o->Top = n; break;
      case 2: o->Left = n; break;
      case 3: o->Height = n; break;
      case 4: o->Width = n; break;
      case 46: o->X1 = n; break;
      case 47: o->Y1 = n; break;
      case 48: o->X2 = n; break;
      case 49: o->Y2 = n; break;
      case 33: o->BorderWidth = n; break;
      case 5: doc.mDisplayName = value; break;
      case 8: case 9: case 41: o->ObjectText = value; break;
      case 11: o->DataEntry = n != 0; break;
      case 12: case 32: case 36: o->MatchValue = static_cast<qint16>(n); break;
      case 13: case 35: o->MaskValue = static_cast<qint16>(n); break;
      case 28: o->Alignment = n; break;
      case 34: {
        const QString t = value.trimmed();
        o->Colour = t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ? static_cast<qint32>(t.mid(2).toUInt(nullptr, 16))
                                                                           : static_cast<qint32>(rt::cLng(rt::val(t)));
        break;
      }
      case 29: o->PicturePath = value; break;
      case 6: doc.mFormType = n == 2 ? 2 : 1; window_.AdjustObjectTagProperty(); break;
      case 7: {
        QByteArray types;
        for (const QString& p : value.split(QLatin1Char(',')))
          types.append(char(p.trimmed() == QLatin1String("Undefined") ? 255 : rt::cInt(rt::val(p))));
        doc.mPointTypes = types.isEmpty() ? QByteArray(1, char(255)) : types;
        window_.AdjustObjectTagProperty();
        break;
      }
      case 10: {
        // The Tag follows the TLP: point type, parameter and the point after "L".
        const TLPRecord t = FormFuncs::ParseTLP(window_.parentView(), value, false);
        o->Tag = t.PointType == 0 && t.Parameter == 0 ? QString() : value;
        o->Tag = window_.ConvertTLPtoTPL(o->key());
        break;
      }
      default:
        if (d.PropertyTypeId >= 51 && d.PropertyTypeId <= 62) doc.mTabs.captions[d.PropertyTypeId - 51] = value;
        if (d.PropertyTypeId == 14) {
          const int tabs = std::clamp(n, 1, kTabPages);
          for (int i = 0; i < kTabPages; ++i) doc.mTabs.visible[i] = i < tabs;
        }
        break;
    }
    window_.refreshCanvas();
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("SavePropertyValue Error "), e);
  }
}
