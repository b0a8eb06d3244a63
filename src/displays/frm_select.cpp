// The item list picker: its rows, the rows that appear while typing, the
// scrolling by whole rows and the list text built on OK.
#include "displays/frm_select.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <cstdlib>

#include "runtime/error.h"
#include "ui/control.h"
#include "displays/window_ids.h"
#include "ui/interaction.h"

namespace {

// Row geometry on the sheet, in twips.
constexpr int kPitch = 330;
constexpr int kFirstRowTop = 60;
constexpr int kNumberLeft = 60, kNumberWidth = 330;
constexpr int kValueLeft = 450, kValueWidth = 855;
constexpr int kTextLeft = 1440, kTextWidth = 2055;
constexpr int kRowHeight = 285;
constexpr int kSheetWidth = 3600;
// The sheet's top when the bar stands at 0. scrolled() adds this offset and firstRowInSight()
// takes it off again, so both must use the same constant.
constexpr int kTopScrolled = -30;
// The range is 25 pitches (25 x 330 = 8250), the 30 rows less the five in sight, so the end of the
// bar puts rows 25 to 29 in the viewport. A small change is one row and a large change five; all
// three follow kPitch and must change with it.
constexpr int kScrollMax = 8250, kSmallChange = 330, kLargeChange = 1650;

void placeTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(ui::twipsToPixels(left), ui::twipsToPixels(top), ui::twipsToPixels(width), ui::twipsToPixels(height));
}

}  // namespace

// Builds all 30 rows at once and hides most of them, so that showing a row later needs no layout
// work and rows_ holds valid pointers for every index.
frmSelect::frmSelect() : ui::Form(win::frmSelect.toString()) {
  setCaption(QStringLiteral("Item List"));
  addLabel(QStringLiteral("Label2"), -1, QStringLiteral("Associate a TLP value with a list item (string)."));
  ui::Frame& frame = beginFrame(QStringLiteral("Frame"), -1, QStringLiteral("Item List"));
  beginRow();
  ui::Label& valueHead = addLabel(QStringLiteral("Label"), 1, QStringLiteral("Item Value"));
  valueHead.label()->setFixedWidth(ui::twipsToPixels(kTextLeft - kNumberLeft));
  valueHead.label()->setIndent(ui::twipsToPixels(kValueLeft - kNumberLeft));
  addLabel(QStringLiteral("Label"), 0, QStringLiteral("List Item"));
  end();
  end();
  // The viewport shows five rows of the sheet, which moves under it.
  auto* band = new QWidget;
  auto* bandLayout = new QHBoxLayout(band);
  bandLayout->setContentsMargins(0, 0, 0, 0);
  viewport_ = new QWidget;
  viewport_->setObjectName(QStringLiteral("PicViewPort"));
  // The height is 60 + 5 x 330 = 1710 twips. The sheet is a child of the viewport, so Qt clips
  // whatever part of it lies outside.
  viewport_->setFixedSize(ui::twipsToPixels(kSheetWidth), ui::twipsToPixels(kFirstRowTop + kRowsInSight * kPitch));
  sheet_ = new QWidget(viewport_);
  sheet_->setObjectName(QStringLiteral("picList"));
  // The extra pitch keeps the sheet under the whole viewport at full scroll: with its top at -8280
  // the viewport reaches down to 9990, past the 9960 that the rows alone would give.
  placeTwips(sheet_, 0, sheetTop_, kSheetWidth, kFirstRowTop + kRows * kPitch + kPitch);
  for (int k = 0; k < kRows; ++k) {
    Row& r = rows_[k];
    const int top = kFirstRowTop + k * kPitch;
    auto* number = new QLabel(QString::number(k + 1), sheet_);
    number->setObjectName(QStringLiteral("lblItem|") + QString::number(k));
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(number, kNumberLeft, top, kNumberWidth, kRowHeight);
    r.number = number;
    r.value = new QLineEdit(sheet_);
    r.value->setObjectName(QStringLiteral("txtItemValue|") + QString::number(k));
    placeTwips(r.value, kValueLeft, top, kValueWidth, kRowHeight);
    r.text = new QLineEdit(sheet_);
    r.text->setObjectName(QStringLiteral("txtListItem|") + QString::number(k));
    placeTwips(r.text, kTextLeft, top, kTextWidth, kRowHeight);
    // Focus entering either cell of a row is what reveals further rows and scrolls; see
    // eventFilter.
    r.value->installEventFilter(this);
    r.text->installEventFilter(this);
    // Two rows are shown at the start because focus on row 0 reveals nothing; row 1 must be there
    // for the chain in rowFocused to begin.
    const bool shown = k < 2;
    r.shown = shown;
    number->setVisible(shown);
    r.value->setVisible(shown);
    r.text->setVisible(shown);
  }
  scroll_ = new QScrollBar(Qt::Vertical);
  scroll_->setObjectName(QStringLiteral("VScroll1"));
  scroll_->setRange(0, kScrollMax);
  scroll_->setSingleStep(kSmallChange);
  scroll_->setPageStep(kLargeChange);
  scroll_->setFixedHeight(viewport_->height());
  scroll_->setVisible(false);
  // Every change of the bar's value, by the user or by rowFocused, moves the sheet through this
  // one connection.
  QObject::connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { scrolled(v); });
  bandLayout->addWidget(viewport_);
  bandLayout->addWidget(scroll_);
  bandLayout->addStretch(1);
  // The band is put below the grid rows the headings already take, and the span of -1 stretches it
  // to the last column.
  if (auto* rows = qobject_cast<QGridLayout*>(frame.groupBox()->layout())) rows->addWidget(band, rows->rowCount(), 0, 1, -1);
  beginRow(true);
  ui::CommandButton& ok = addCommandButton(QStringLiteral("cmdButton"), 0, QStringLiteral("    OK"));
  ok.setDefault(true);
  ok.Click = [this] { cmdButton_Click(0); };
  ui::CommandButton& cancel = addCommandButton(QStringLiteral("cmdButton"), 1, QStringLiteral("    Cancel"));
  cancel.setCancel(true);
  cancel.Click = [this] { cmdButton_Click(1); };
  end();
}

// Derived from the sheet's position, not the bar's value. A top of -690 gives 660 / 330 = row 2;
// the initial -45 gives 15 / 330 = row 0.
int frmSelect::firstRowInSight() const { return std::abs(sheetTop_ - kTopScrolled) / kPitch; }

// The flag is kept apart from the widgets because Qt reports a child as not visible while its
// window is hidden.
void frmSelect::showRow(int row) {
  Row& r = rows_[row];
  r.shown = true;
  r.number->setVisible(true);
  r.value->setVisible(true);
  r.text->setVisible(true);
}

// The result starts as the given list, so a dialog closed without either button returns it
// unchanged. The row count is checked before any cell is filled.
QString frmSelect::ShowTheForm(const QString& sList) {
  mGivenList = mListResult = sList;
  const QStringList rows = sList.isEmpty() ? QStringList() : sList.split(QLatin1Char('|'));
  if (rows.size() > kRows)
    throw rt::Error(rt::kSubscriptOutOfRange, QStringLiteral("The item list holds more than 30 rows."));
  for (int k = 0; k < rows.size(); ++k) {
    showRow(k);
    const QStringList parts = rows[k].split(QLatin1Char(','));
    rows_[k].value->setText(parts.value(0));
    // Without a comma the text cell is left as it is, and parts after the second are dropped:
    // "5,a,b" fills 5 and a.
    if (parts.size() > 1) rows_[k].text->setText(parts[1]);
  }
  // From five rows on, the table opens fully, as rowFocused would do on reaching row 4. A shorter
  // list grows row by row from its last one.
  if (rows.size() >= kRowsInSight) {
    for (int k = rows.size(); k < kRows; ++k) showRow(k);
    scroll_->setVisible(true);
  }
  Show(true);
  return mListResult;
}

// Scrolls one row per focus change, which follows the Tab key. With rows 0 to 4 in sight, focus on
// row 5 moves the bar from 0 to 330 and rows 1 to 5 come into sight.
void frmSelect::rowFocused(int row) {
  const int f = firstRowInSight();
  if (row < f) scroll_->setValue(std::max(scroll_->minimum(), scroll_->value() - scroll_->singleStep()));
  else if (row > f + kRowsInSight - 1) scroll_->setValue(std::min(scroll_->maximum(), scroll_->value() + scroll_->singleStep()));
  if (row >= 1 && row <= 3) {
    showRow(row + 1);
  } else if (row == 4) {
    for (int k = 5; k < kRows; ++k) showRow(k);
    scroll_->setVisible(true);
  }
}

// Value 0 gives a top of -30; value 1 already rounds up to one whole row, -360.
void frmSelect::scrolled(int value) {
  // The sheet moves by whole rows, rounded up.
  sheetTop_ = -(kPitch * ((value + kPitch - 1) / kPitch)) + kTopScrolled;
  sheet_->move(0, ui::twipsToPixels(sheetTop_));
}

bool frmSelect::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (int k = 0; k < kRows; ++k)
      if (watched == rows_[k].value || watched == rows_[k].text) rowFocused(k);
  }
  // The event is passed on after the row is handled, so the edit box still receives its focus.
  return ui::Form::eventFilter(watched, event);
}

// The cells are checked before anything is stored, so a refused OK leaves the dialog open with its
// contents untouched.
void frmSelect::cmdButton_Click(int index) {
  if (index == 0) {
    // A "," or "|" in a cell would split the row or the list when it is read.
    for (const Row& r : rows_) {
      for (const QLineEdit* box : {r.value, r.text}) {
        if (box->text().contains(QLatin1Char(',')) || box->text().contains(QLatin1Char('|'))) {
          ui::msgBox(QStringLiteral("An item value or list item cannot hold \",\" or \"|\"."), ui::Buttons::OK,
                     ui::Icon::Warning);
          return;
        }
      }
    }
    // Trailing empty rows are cut, but empty rows between filled ones stay as ",", for example
    // "0,Closed|,|2,Open". With all cells empty, row 0 is still written and the list becomes ",".
    int last = 0;
    for (int k = kRows - 1; k >= 0; --k) {
      if (!rows_[k].value->text().isEmpty() || !rows_[k].text->text().isEmpty()) {
        last = k;
        break;
      }
    }
    QStringList out;
    for (int k = 0; k <= last; ++k) out << rows_[k].value->text() + QLatin1Char(',') + rows_[k].text->text();
    mListResult = out.join(QLatin1Char('|'));
  } else {
    mListResult = mGivenList;
  }
  Unload();
}

// The reference is tested before each use because the form may be gone by the time the modal call
// returns. On an error, a form that was not loaded has nothing to unload and is deleted directly.
QString SelectItemList(const QString& sList) {
  auto* dialog = new frmSelect;
  ui::FormRef<frmSelect> self(dialog);
  try {
    const QString result = dialog->ShowTheForm(sList);
    if (self && self->isLoaded()) self->Unload();
    return result;
  } catch (...) {
    if (self) {
      if (self->isLoaded()) self->Unload();
      else self->deleteLater();
    }
    throw;
  }
}
