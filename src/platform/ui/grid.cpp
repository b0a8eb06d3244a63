// The flex grid on a QTableWidget: cells by row and column, fixed cells shown
// as headers, and the current cell and selection kept as the classic grid does.
#include "ui/grid.h"

#include "runtime/error.h"
#include "ui/controls.h"
#include "runtime/line_break.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace ui {
namespace {

rt::Error badValue() { return rt::Error(380, QStringLiteral("Invalid property value")); }

// Row and RowSel take a row of the grid, Col and ColSel a column.
void checkRow(int row, int rows) {
  if (row < 0 || row >= rows) throw rt::Error(30009, QStringLiteral("Invalid Row value"));
}

void checkCol(int col, int cols) {
  if (col < 0 || col >= cols) throw rt::Error(30010, QStringLiteral("Invalid Col value"));
}

// A disabled grid keeps its cells' own colours; the text on a coloured cell
// stays in the normal text colour, as grey would vanish on the colour.
class CellColourDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state.testFlag(QStyle::State_Enabled)) return;
    const QVariant back = index.data(Qt::BackgroundRole);
    if (!back.canConvert<QBrush>() || back.value<QBrush>().style() == Qt::NoBrush) return;
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
      option->palette.setBrush(QPalette::Disabled, role, option->palette.brush(QPalette::Active, role));
  }
};

// The grid's table. Qt may delete it before its control (a container of
// the form's goes first and takes it along): the control's hooks leave it
// while it is still whole, so no event of its tear-down (the focus leaving
// it, its children going) reaches the control on a half-destroyed table.
class GridTable : public QTableWidget {
 public:
  GridTable(int rows, int cols, QWidget* parent) : QTableWidget(rows, cols, parent) {}
  ~GridTable() override {
    if (!hooks) return;
    removeEventFilter(hooks);
    if (QWidget* port = viewport()) port->removeEventFilter(hooks);
    QObject::disconnect(this, nullptr, hooks, nullptr);
    QObject::disconnect(verticalScrollBar(), nullptr, hooks, nullptr);
  }
  // The control's event filter and the context of its connections; null once the control is gone.
  QPointer<QObject> hooks;
};

}  // namespace

Grid::Grid(QWidget* parent) : Control(ControlKind::Grid, new GridTable(2, 2, parent)) {
  table_ = static_cast<QTableWidget*>(widget());
  static_cast<GridTable*>(table_)->hooks = connections();
  // The fixed rows and columns are cells of the grid, not Qt's headers.
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table_->setItemDelegate(new CellColourDelegate(table_));
  watch(table_->viewport());
  styleCells();
  showSelection();
  // A click or key moves Qt's current cell and then its selection: the two
  // are taken together, once the event that moved them is done.
  const auto later = [this] {
    if (showing_ || syncQueued_) return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(
        connections(),
        [this, table = QPointer<QTableWidget>(table_)] {
          syncQueued_ = false;
          if (table) takeSelectionFromView();
        },
        Qt::QueuedConnection);
  };
  QObject::connect(table_, &QTableWidget::currentCellChanged, connections(), later);
  QObject::connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, connections(),
                   [this] { raise("Scroll", Scroll); });
  QObject::connect(table_, &QTableWidget::itemSelectionChanged, connections(), later);
}

int Grid::Rows() const { return table_->rowCount(); }
int Grid::Cols() const { return table_->columnCount(); }

void Grid::setRows(int rows) {
  if (rows < fixedRows_ || rows < 0) throw badValue();
  showing_ = true;
  table_->setRowCount(rows);
  showing_ = false;
  styleCells();
  const int last = std::max(rows - 1, 0);
  if (row_ > last || rowSel_ > last) moveTo(std::min(row_, last), col_, std::min(rowSel_, last), colSel_);
  showSelection();
}

void Grid::setCols(int cols) {
  if (cols < fixedCols_ || cols < 0) throw badValue();
  showing_ = true;
  table_->setColumnCount(cols);
  showing_ = false;
  styleCells();
  const int last = std::max(cols - 1, 0);
  if (col_ > last || colSel_ > last) moveTo(row_, std::min(col_, last), rowSel_, std::min(colSel_, last));
  showSelection();
}

void Grid::setFixedRows(int rows) {
  if (rows < 0 || (rows >= Rows() && rows > 0)) throw badValue();
  fixedRows_ = rows;
  styleCells();
}

void Grid::setFixedCols(int cols) {
  if (cols < 0 || (cols >= Cols() && cols > 0)) throw badValue();
  fixedCols_ = cols;
  styleCells();
}

void Grid::checkCell(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
    throw rt::Error(381, QStringLiteral("Subscript out of range"));
}

QTableWidgetItem* Grid::cell(int row, int col) {
  QTableWidgetItem* item = table_->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (const auto align = columnAlignment_.find(col); align != columnAlignment_.end())
      item->setTextAlignment(Qt::Alignment(align->second));
    showing_ = true;
    table_->setItem(row, col, item);
    showing_ = false;
  }
  return item;
}

// Fixed cells look like headers and cannot be selected; the others can.
void Grid::styleCells() {
  const QBrush header = table_->palette().brush(QPalette::Button);
  for (int r = 0; r < Rows(); ++r) {
    for (int c = 0; c < Cols(); ++c) {
      const bool fixed = r < fixedRows_ || c < fixedCols_;
      QTableWidgetItem* item = table_->item(r, c);
      if (!item && !fixed) continue;
      item = cell(r, c);
      item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      const auto own = backColors_.find({r, c});
      item->setBackground(fixed ? header : own != backColors_.end() ? QBrush(qtColor(own->second)) : QBrush());
    }
  }
}

QString Grid::TextMatrix(int row, int col) const {
  checkCell(row, col);
  const QTableWidgetItem* item = table_->item(row, col);
  if (!item) return QString();
  const QVariant lines = item->data(kLinesTextRole);
  return lines.isValid() ? lines.toString() : item->text();
}

void Grid::setTextMatrix(int row, int col, const QString& text) {
  checkCell(row, col);
  QTableWidgetItem* item = cell(row, col);
  // A carriage return parts the lines of a cell: shown as line breaks, read back as written.
  if (text.contains(QLatin1Char('\r'))) {
    QString shown = text;
    shown.replace(rt::kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    item->setText(shown);
    item->setData(kLinesTextRole, text);
  } else {
    item->setData(kLinesTextRole, QVariant());
    item->setText(text);
  }
}

void Grid::setCellCheckable(int row, int col, bool checked) {
  checkCell(row, col);
  QTableWidgetItem* item = cell(row, col);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool Grid::CellChecked(int row, int col) const {
  checkCell(row, col);
  const QTableWidgetItem* item = table_->item(row, col);
  return item && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
}

void Grid::Clear() {
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Cols(); ++c)
      if (QTableWidgetItem* item = table_->item(r, c)) item->setText(QString());
}

int Grid::ColWidth(int col) const {
  checkCell(0, col);
  return pixelsToTwips(table_->columnWidth(col));
}

void Grid::setColWidth(int col, int twips) {
  checkCell(0, col);
  table_->setColumnWidth(col, twipsToPixels(std::max(twips, 0)));
}

void Grid::setRow(int row) {
  checkRow(row, Rows());
  moveAndShow(row, col_, row, col_);
}

void Grid::setCol(int col) {
  checkCol(col, Cols());
  moveAndShow(row_, col, row_, col);
}

void Grid::setRowSel(int row) {
  checkRow(row, Rows());
  moveAndShow(row_, col_, row, colSel_);
}

void Grid::setColSel(int col) {
  checkCol(col, Cols());
  moveAndShow(row_, col_, rowSel_, col);
}

void Grid::moveAndShow(int row, int col, int rowSel, int colSel) {
  moveTo(row, col, rowSel, colSel);
  showSelection();
}

void Grid::moveTo(int row, int col, int rowSel, int colSel) {
  const bool cellMoves = row != row_ || col != col_;
  const bool selectionMoves = cellMoves || rowSel != rowSel_ || colSel != colSel_;
  if (cellMoves) raise("LeaveCell", LeaveCell);
  row_ = row;
  col_ = col;
  rowSel_ = rowSel;
  colSel_ = colSel;
  if (cellMoves) {
    raise("EnterCell", EnterCell);
    raise("RowColChange", RowColChange);
  }
  if (selectionMoves) raise("SelChange", SelChange);
}

void Grid::showSelection() {
  if (Rows() == 0 || Cols() == 0) return;
  showing_ = true;
  table_->setCurrentCell(row_, col_, QItemSelectionModel::NoUpdate);
  table_->clearSelection();
  if (highlight_)
    table_->setRangeSelected(QTableWidgetSelectionRange(std::min(row_, rowSel_), std::min(col_, colSel_),
                                                      std::max(row_, rowSel_), std::max(col_, colSel_)),
                           true);
  showing_ = false;
}

// The user moved the current cell or the selection: Qt's current cell is the
// corner that moves (RowSel, ColSel), the opposite corner of the selected
// range is where the selection started (Row, Col).
void Grid::takeSelectionFromView() {
  if (showing_) return;
  const int r = table_->currentRow();
  const int c = table_->currentColumn();
  if (r < 0 || c < 0) return;
  int row = r, col = c;
  const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
  if (ranges.size() == 1) {
    const QTableWidgetSelectionRange& g = ranges.first();
    if (g.topRow() <= r && r <= g.bottomRow() && g.leftColumn() <= c && c <= g.rightColumn()) {
      row = r == g.topRow() ? g.bottomRow() : g.topRow();
      col = c == g.leftColumn() ? g.rightColumn() : g.leftColumn();
    }
  }
  if (byRow_ && Cols() > 0) {
    // The whole row: from its first column to its last, the current cell in column 0.
    moveAndShow(row, 0, r, Cols() - 1);
    return;
  }
  moveTo(row, col, r, c);
}

void Grid::setSelectionByRow(bool on) {
  byRow_ = on;
  table_->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void Grid::setHighLight(bool on) {
  highlight_ = on;
  table_->setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::NoSelection);
  showSelection();
}

void Grid::showHeader(const QStringList& labels) {
  table_->setHorizontalHeaderLabels(labels);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->horizontalHeader()->show();
}

void Grid::setHeaderAlignment(int col, int alignment) {
  checkCell(0, col);
  if (QTableWidgetItem* title = table_->horizontalHeaderItem(col)) title->setTextAlignment(Qt::Alignment(alignment));
}

int Grid::widthForColumns() const {
  int width = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < table_->columnCount(); ++c) width += table_->columnWidth(c);
  return width;
}

// --- styled cell ranges ------------------------------------------------------------------------

void Grid::forEachFilled(const std::function<void(QTableWidgetItem&)>& apply) {
  if (Rows() == 0 || Cols() == 0) return;
  int r0 = row_, r1 = row_, c0 = col_, c1 = col_;
  if (fillStyle_ == kFillRepeat) {
    r0 = std::min(row_, rowSel_);
    r1 = std::max(row_, rowSel_);
    c0 = std::min(col_, colSel_);
    c1 = std::max(col_, colSel_);
  }
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) apply(*cell(r, c));
}

void Grid::setCellBackColor(quint32 color) {
  forEachFilled([this, color](QTableWidgetItem& item) {
    backColors_[{item.row(), item.column()}] = color;
    item.setBackground(QBrush(qtColor(color)));
  });
}

void Grid::setCellAlignment(int alignment) {
  forEachFilled([alignment](QTableWidgetItem& item) { item.setTextAlignment(Qt::Alignment(alignment)); });
}

quint32 Grid::CellBackColorAt(int row, int col) const {
  checkCell(row, col);
  const auto own = backColors_.find({row, col});
  return own == backColors_.end() ? kColorWindow : own->second;
}

int Grid::CellAlignmentAt(int row, int col) const {
  checkCell(row, col);
  const QTableWidgetItem* item = table_->item(row, col);
  return item ? static_cast<int>(item->textAlignment()) : 0;
}

void Grid::setRedraw(bool on) { table_->setUpdatesEnabled(on); }

// --- grouped rows ------------------------------------------------------------------------------

namespace {

// The cells of a grouped column: a group's heading stands in the part of its
// span that is in sight, so a group scrolled part-way keeps its name shown.
class GroupHeadingDelegate : public CellColourDelegate {
 public:
  using CellColourDelegate::CellColourDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem inSight(option);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) {
      const QRect area = view->viewport()->rect();
      inSight.rect.setTop(std::max(option.rect.top(), area.top()));
      inSight.rect.setBottom(std::min(option.rect.bottom(), area.bottom()));
      if (inSight.rect.height() <= 0) inSight.rect = option.rect;
    }
    CellColourDelegate::paint(painter, inSight, index);
  }
};

}  // namespace

void Grid::setGroupedColumn(int col) {
  if (col >= Cols()) throw badValue();
  if (groupedCol_ >= 0 && groupedCol_ < Cols())
    for (int r = 0; r < Rows(); ++r)
      if (table_->rowSpan(r, groupedCol_) > 1) table_->setSpan(r, groupedCol_, 1, 1);
  if (groupedCol_ >= 0) table_->setItemDelegateForColumn(groupedCol_, nullptr);
  groupedCol_ = std::max(col, -1);
  if (groupedCol_ < 0) return;
  if (!groupHeadings_) {
    groupHeadings_ = new GroupHeadingDelegate(table_);
    // A scroll moves the part of a span in sight: its heading is drawn again.
    QObject::connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, table_->viewport(),
                     [viewport = table_->viewport()] { viewport->update(); });
  }
  table_->setItemDelegateForColumn(groupedCol_, groupHeadings_);
  for (int r = fixedRows_; r < Rows();) {
    const int count = GroupRowCount(r);
    if (count > 1) table_->setSpan(r, groupedCol_, count, 1);
    r += count;
  }
}

int Grid::GroupRowCount(int row) const {
  checkRow(row, Rows());
  if (groupedCol_ < 0 || row < fixedRows_ || TextMatrix(row, groupedCol_).isEmpty()) return 1;
  int next = row + 1;
  while (next < Rows() && TextMatrix(next, groupedCol_).isEmpty()) ++next;
  return next - row;
}

int Grid::GroupFirstRow(int row) const {
  checkRow(row, Rows());
  if (groupedCol_ < 0 || row < fixedRows_) return row;
  for (int r = row; r >= fixedRows_; --r)
    if (!TextMatrix(r, groupedCol_).isEmpty()) return r;
  return row;
}

// --- scrolling and geometry -------------------------------------------------------------------

int Grid::TopRow() const {
  const int top = table_->rowAt(0);
  if (top < 0) return std::min(fixedRows_, std::max(Rows() - 1, 0));
  return std::max(top, fixedRows_);
}

void Grid::setTopRow(int row) {
  checkRow(row, Rows());
  // The fixed rows scroll with the others: the first scrollable row at the
  // top shows them above it.
  if (row <= fixedRows_) {
    table_->scrollToTop();
    return;
  }
  QTableWidgetItem* item = cell(row, std::min(fixedCols_, Cols() - 1));
  table_->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void Grid::setFollowsCurrentCell(bool on) { table_->setAutoScroll(on); }

QRect Grid::cellRect() const {
  if (Rows() == 0 || Cols() == 0) return {};
  // The whole cell, its grid line included, as the column width and row height give it.
  const QRect r(table_->columnViewportPosition(col_), table_->rowViewportPosition(row_), table_->columnWidth(col_),
                table_->rowHeight(row_));
  return r.translated(table_->viewport()->pos());
}

int Grid::CellLeft() const { return pixelsToTwips(cellRect().left()); }
int Grid::CellTop() const { return pixelsToTwips(cellRect().top()); }
int Grid::CellWidth() const { return pixelsToTwips(cellRect().width()); }
int Grid::CellHeight() const { return pixelsToTwips(cellRect().height()); }

void Grid::placeOverCurrentCell(QWidget& editor, int leftDelta, int topDelta, int widthDelta, int height) const {
  if (editor.parentWidget() != table_) editor.setParent(table_);
  const int h = height > 0 ? twipsToPixels(height) : editor.height();
  editor.setGeometry(twipsToPixels(CellLeft() + leftDelta), twipsToPixels(CellTop() + topDelta),
                     std::max(twipsToPixels(CellWidth() + widthDelta), 1), std::max(h, 1));
}

void Grid::movePage(bool down) {
  const int first = fixedRows_;
  const int last = Rows() - 1;
  if (last < first) return;
  // A page is the rows wholly in sight, at least one.
  const int room = table_->viewport()->height();
  int page = 0;
  int used = 0;
  for (int r = TopRow(); r <= last; ++r) {
    if (table_->isRowHidden(r)) continue;
    used += table_->rowHeight(r);
    if (used > room) break;
    ++page;
  }
  page = std::max(page, 1);
  const int step = down ? page : -page;
  const int row = std::clamp(row_ + step, first, last);
  if (row == row_) return;
  setTopRow(std::clamp(TopRow() + step, first, last));
  setRow(row);
}

int Grid::RowHeight(int row) const {
  checkRow(row, Rows());
  return pixelsToTwips(table_->rowHeight(row));
}

void Grid::setRowHeight(int row, int twips) {
  checkRow(row, Rows());
  table_->setRowHeight(row, twipsToPixels(std::max(twips, 0)));
}

int Grid::RowAreaHeight() const { return pixelsToTwips(table_->viewport()->height()); }

// --- format string and sorting -----------------------------------------------------

void Grid::setFormatString(const QString& format) {
  const QStringList entries = format.split(QLatin1Char('|'));
  setCols(std::max(static_cast<int>(entries.size()), fixedCols_ + 1));
  const QFontMetrics metrics(table_->font());
  for (int c = 0; c < static_cast<int>(entries.size()); ++c) {
    QString heading = entries[c];
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (!heading.isEmpty() && QStringLiteral("<^>").contains(heading[0])) {
      if (heading[0] == QLatin1Char('^')) alignment = Qt::AlignCenter;
      if (heading[0] == QLatin1Char('>')) alignment = Qt::AlignRight | Qt::AlignVCenter;
      heading.remove(0, 1);
    }
    columnAlignment_[c] = alignment;
    for (int r = 0; r < Rows(); ++r)
      if (QTableWidgetItem* item = table_->item(r, c)) item->setTextAlignment(Qt::Alignment(alignment));
    if (Rows() > 0) setTextMatrix(0, c, heading.trimmed());
    // The blanks of the heading are its column's room; a little more for the cell's margins.
    table_->setColumnWidth(c, metrics.horizontalAdvance(heading) + metrics.averageCharWidth());
  }
}

namespace {

// The generic sort's order of two cells: numbers as numbers, anything else as text.
int compareCells(const QString& a, const QString& b) {
  bool aNumber = false, bNumber = false;
  const double x = a.trimmed().toDouble(&aNumber);
  const double y = b.trimmed().toDouble(&bNumber);
  if (aNumber && bNumber) return x < y ? -1 : (x > y ? 1 : 0);
  return QString::compare(a, b, Qt::CaseInsensitive);
}

}  // namespace

void Grid::Sort(int order) {
  if (order < kSortGenericAscending || order > kSortStringDescending) throw badValue();
  const int key = col_;
  // Numeric sorts take a cell that is no number as 0; string sorts compare texts only.
  const auto compare = [order](const QString& a, const QString& b) {
    if (order == kSortNumericAscending || order == kSortNumericDescending) {
      const double x = a.trimmed().toDouble(), y = b.trimmed().toDouble();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (order == kSortStringAscending || order == kSortStringDescending) return QString::compare(a, b, Qt::CaseInsensitive);
    return compareCells(a, b);
  };
  const bool ascending = order == kSortGenericAscending || order == kSortNumericAscending || order == kSortStringAscending;
  std::vector<QStringList> rows;
  for (int r = fixedRows_; r < Rows(); ++r) {
    QStringList cells;
    for (int c = 0; c < Cols(); ++c) cells << TextMatrix(r, c);
    rows.push_back(std::move(cells));
  }
  std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
    const int k = compare(a[key], b[key]);
    return ascending ? k < 0 : k > 0;
  });
  const bool updates = table_->updatesEnabled();
  table_->setUpdatesEnabled(false);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    for (int c = 0; c < Cols(); ++c)
      if (table_->item(fixedRows_ + i, c) || !rows[i][c].isEmpty()) setTextMatrix(fixedRows_ + i, c, rows[i][c]);
  table_->setUpdatesEnabled(updates);
}

bool Grid::filterEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // No event of the table's tear-down comes here (GridTable lets go of the
  // filter first); only a mouse event asks where the cell under it is.
  const bool mouse =
      type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
  if (mouse && watched == table_->viewport()) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    mouseRow_ = table_->rowAt(at.y());
    mouseCol_ = table_->columnAt(at.x());
    // The press moved Qt's current cell; a release that comes in with it,
    // before the queued take has run, must not raise its Click on the cell
    // the grid held before the press.
    if (type != QEvent::MouseButtonPress && syncQueued_) {
      syncQueued_ = false;
      takeSelectionFromView();
    }
  }
  return Control::filterEvent(watched, event);
}

// --- columns and filling in bulk --------------------------------------------------------------

void Grid::setColAlignment(int col, int alignment) {
  checkCell(0, col);
  columnAlignment_[col] = alignment;
  for (int r = 0; r < Rows(); ++r)
    if (QTableWidgetItem* item = table_->item(r, col)) item->setTextAlignment(Qt::Alignment(alignment));
}

}  // namespace ui
