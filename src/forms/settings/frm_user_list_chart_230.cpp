// The chart user list of the Marlix 237.
#include "forms/settings/frm_user_list_chart_230.h"

#include "dictionary/view_access.h"
#include "formkit/control_arrays.h"
#include "formkit/form_services.h"
#include "forms/settings/frm_history_select_chart_230.h"
#include "forms/window_ids.h"
#include "runtime/error.h"
#include "ui/interaction.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

namespace {

using namespace controlarray;

constexpr qint16 kChartPointType = 89;
// TLP list of the selector: numeric parameters only.
constexpr int kNumericParameters = -5;

constexpr int kNumberWidth = 400;
constexpr int kSourceWidth = 2000;
constexpr int kHistoryWidth = 1100;
constexpr int kDataPointWidth = 2400;
constexpr int kButtonWidth = 300;
constexpr int kTextWidth = 1700;
constexpr int kUnitsWidth = 1350;
constexpr int kAutoWidth = 850;
constexpr int kManualWidth = 1050;
constexpr int kScaleWidth = 1100;
// How the width beyond the least is shared: the data point, the text and
// the units take it, in these parts; the rest stays right of the rows.
constexpr int kDataPointStretch = 4;
constexpr int kTextStretch = 3;
constexpr int kUnitsStretch = 2;

// The row layout that holds `widget` (the rows of a form are box layouts
// in its area's grid).
QBoxLayout* rowOf(QWidget* widget) {
  QWidget* area = widget->parentWidget();
  QLayout* grid = area ? area->layout() : nullptr;
  if (!grid) return nullptr;
  for (int i = 0; i < grid->count(); ++i) {
    auto* row = qobject_cast<QBoxLayout*>(grid->itemAt(i)->layout());
    if (row && row->indexOf(widget) >= 0) return row;
  }
  return nullptr;
}

// A column that takes a share of the spare width: at least `twips` wide, its
// own size wish ignored, so that a heading and the boxes under it, which wish
// for different widths, come out equally wide at every size.
void stretchColumn(ui::Control& control, int twips, int stretch) {
  QWidget* w = control.widget();
  control.setWidth(0);
  w->setMinimumWidth(ui::twipsToPixels(twips));
  w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
  if (QBoxLayout* row = rowOf(w)) row->setStretchFactor(w, stretch);
}

// The scaling frame of a row is as high as its buttons: it sits on its row
// as the boxes beside it do, however high the window grows.
void keepToRow(ui::Frame& frame) {
  frame.groupBox()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace

frmUserListChart_230::frmUserListChart_230()
    : PointForm(win::frmUserListChart_230.toString(), QStringLiteral("LCD User List - Chart"), kChartPointType,
                {.tagBoxIndex = -1, .autoScan = false, .copyPaste = false, .pointList = false}) {
  beginRow();
  addLabel(kLabel, 100, {}).setWidth(kNumberWidth);
  addLabel(kLabel, 16, QStringLiteral("Data Source")).setWidth(kSourceWidth);
  addLabel(kLabel, 17, QStringLiteral("History Pt #")).setWidth(kHistoryWidth);
  ui::Label& dataPointHeading = addLabel(kLabel, 18, QStringLiteral("Data Point"));
  addLabel(kLabel, 24, {}).setWidth(kButtonWidth);  // over the "..." buttons
  ui::Label& textHeading = addLabel(kLabel, 19, QStringLiteral("Text"));
  ui::Label& unitsHeading = addLabel(kLabel, 20, QStringLiteral("Units"));
  // "Scaling" over the pair, "Auto" and "Manual" over the captions of the
  // buttons beneath, in a frame laid out as the rows' frames are.
  ui::Frame& scalingHeading = beginFrame(kFrame, kEntries, {});
  beginRow();
  addLabel(kLabel, 21, QStringLiteral("Scaling"));
  end();
  beginRow();
  ui::Label& autoHeading = addLabel(kLabel, 25, QStringLiteral("Auto"));
  autoHeading.setWidth(kAutoWidth);
  ui::Label& manualHeading = addLabel(kLabel, 26, QStringLiteral("Manual"));
  manualHeading.setWidth(kManualWidth);
  end();
  end();
  borderless(scalingHeading);
  keepToRow(scalingHeading);
  addLabel(kLabel, 22, QStringLiteral("High Scale")).setWidth(kScaleWidth);
  addLabel(kLabel, 23, QStringLiteral("Low Scale")).setWidth(kScaleWidth);
  end();
  stretchColumn(dataPointHeading, kDataPointWidth, kDataPointStretch);
  stretchColumn(textHeading, kTextWidth, kTextStretch);
  stretchColumn(unitsHeading, kUnitsWidth, kUnitsStretch);
  for (int i = 0; i < kEntries; ++i) {
    const int n = i + 1;
    const auto at = [n](int parameter) { return ControlBinding::parameter(kChartPointType, parameter, n); };
    beginRow();
    addLabel(kLabel, 101 + i, QString::number(n)).setWidth(kNumberWidth);
    ui::ComboBox& source = addComboBox(kComboBox, i, ControlBinding::bits(kChartPointType, 0, 255, 2, n));
    source.setWidth(kSourceWidth);
    const char* sources[] = {"Standard History", "Extended History", "Dynamic"};
    for (int s = 0; s < 3; ++s) {
      source.AddItem(QString::fromLatin1(sources[s]));
      source.setItemData(source.NewIndex(), s);
    }
    source.Click = [this] { SetDataChanged(); };
    addTextBox(kTextBox, 80 + i, at(1)).setWidth(kHistoryWidth);
    ui::TextBox& dataPoint = addTextBox(kTextBox, 16 + i, at(2));
    addCommandButton(kCommandButton, kFirstPicker + i, QStringLiteral("...")).setWidth(kButtonWidth);
    ui::TextBox& text = addTextBox(kTextBox, i, at(3));
    ui::TextBox& units = addTextBox(kTextBox, 32 + i, at(4));
    ui::Frame& frame = beginFrame(kFrame, i, {});
    beginRow();
    ui::OptionButton& automatic = addOptionButton(kOptionButton, 2 * i, ControlBinding::bits(kChartPointType, 5, 255, 0, n),
                                                  QStringLiteral("Auto"));
    automatic.setWidth(kAutoWidth);
    ui::OptionButton& manual = addOptionButton(kOptionButton, 2 * i + 1,
                                               ControlBinding::bits(kChartPointType, 5, 255, 1, n), QStringLiteral("Manual"));
    manual.setWidth(kManualWidth);
    end();
    end();
    borderless(frame);
    keepToRow(frame);
    // The focused button of a pair shows it in the highlight colour.
    for (ui::OptionButton* button : {&automatic, &manual}) {
      button->GotFocus = [button] { button->setBackColor(ui::kColorHighlight); };
      button->LostFocus = [button] { button->setBackColor(ui::kColorButtonFace); };
    }
    addTextBox(kTextBox, 48 + i, at(6)).setWidth(kScaleWidth);
    addTextBox(kTextBox, 64 + i, at(7)).setWidth(kScaleWidth);
    end();
    stretchColumn(dataPoint, kDataPointWidth, kDataPointStretch);
    stretchColumn(text, kTextWidth, kTextStretch);
    stretchColumn(units, kUnitsWidth, kUnitsStretch);
  }
  // The headings of the pairs stand over the buttons' captions, right of
  // their round marks.
  if (QRadioButton* model = OptionButton(0).radioButton()) {
    QStyle* style = model->style();
    const int indent = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, model) +
                       style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, model);
    autoHeading.label()->setIndent(indent);
    manualHeading.label()->setIndent(indent);
  }
  finish();
}

frmUserListChart_230::~frmUserListChart_230() {
  if (picker_) picker_->Unload();
}

frmHistorySelectChart_230* frmUserListChart_230::historyPicker() const { return picker_.data(); }

void frmUserListChart_230::beforeLoad() {
  unitsRead_ = false;
  if (!parentView() || !parentView()->Config()) throw rt::Error(91);
  // The unit system and the meters' kinds, read once an opening; the chart
  // looks units up on every firmware.
  units_ = userlists::readMeterUnits(*parentView()->Config());
  unitsRead_ = true;
}

void frmUserListChart_230::updateDerivedControls() {
  // The scale boxes follow the stored scaling; the units are not looked up at a read.
  for (int i = 0; i < kEntries; ++i) {
    if (OptionButton(2 * i + 1).Value()) SetScalingControls(2 * i + 1);
    else SetScalingControls(2 * i);
  }
}

void frmUserListChart_230::optionClicked(int index) {
  if (index >= 0 && index < 2 * kEntries && OptionButton(index).Value()) SetScalingControls(index);
}

void frmUserListChart_230::SetScalingControls(int index) {
  const int entry = index / 2;
  const bool manual = index % 2 == 1;
  for (ui::TextBox* box : {&highBox(entry), &lowBox(entry)}) {
    box->setLocked(!manual);
    box->setTabStop(manual);
    box->setBackColor(manual ? ui::kColorWindow : ui::kColorButtonFace);
    box->setForeColor(manual ? ui::kColorWindowText : ui::kColorButtonFace);
  }
}

void frmUserListChart_230::UpdateUnits(int entry, const QString& tlpText) {
  if (!unitsRead_) return;
  const int code = userlists::unitCodeOf(FormFuncs::ParseTLP(parentView(), tlpText), units_);
  if (code != 0) {
    QString text = userlists::unitText(code, units_.unitsType);
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) text = text.left(slash);
    unitsBox(entry).setText(text.trimmed());
  }
  const QString name = userlists::lineTextOf(parentView(), tlpText);
  if (!name.isEmpty()) textBox(entry).setText(name);
}

void frmUserListChart_230::markChanged() {
  mDataChanged = true;
  cmdButton(kButtonApply).setEnabled(true);
}

void frmUserListChart_230::ownButtonClicked(int index) {
  const int entry = index - kFirstPicker;
  if (entry < 0 || entry >= kEntries) return;
  chooseDataPoint(entry);
}

void frmUserListChart_230::chooseDataPoint(int entry) {
  // A read-only form changes nothing, so it offers no picker either.
  if (mReadOnly) return;
  ui::ComboBox& source = sourceList(entry);
  if (source.ListIndex() < 0) return;
  const int kind = source.ItemData(source.ListIndex());
  const QString current = dataPointBox(entry).Text();
  if (kind == kStandardHistory || kind == kExtendedHistory) {
    bool whole = false;
    const QString typed = historyBox(entry).Text().trimmed();
    int historyPoint = typed.toInt(&whole);
    if (!whole) {
      ui::msgBox(QStringLiteral("The History Pt # of entry %1 is not a whole number: \"%2\".").arg(entry + 1).arg(typed),
                 ui::Buttons::OK, ui::Icon::Warning);
      return;
    }
    const int before = historyPoint;
    if (!picker_) picker_ = new frmHistorySelectChart_230;
    ui::FormRef<frmUserListChart_230> self(this);
    const QString chosen = picker_->SelectChartHistoryPoint(parentView(), kind, current, historyPoint);
    if (!self) return;
    if (chosen == current && historyPoint == before) return;
    dataPointBox(entry).setText(chosen);
    historyBox(entry).setText(QString::number(historyPoint));
    UpdateUnits(entry, chosen);
    markChanged();
    return;
  }
  if (kind == kLiveValue) {
    const QString chosen = FormServices::PromptForTLP(parentView(), current, kNumericParameters, false, false);
    if (chosen == current) return;
    dataPointBox(entry).setText(chosen);
    historyBox(entry).setText(QStringLiteral("0"));
    UpdateUnits(entry, chosen);
    markChanged();
  }
}

void frmUserListChart_230::unloadStep() {
  PointForm::unloadStep();
  unitsRead_ = false;
  // The picker goes with the form: the next chart form reads the lists anew.
  if (picker_) {
    frmHistorySelectChart_230* picker = picker_.data();
    picker_.clear();
    picker->Unload();
  }
}
