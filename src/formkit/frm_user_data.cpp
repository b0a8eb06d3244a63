// frmUserData: the point form of a user-defined point type, built at run time.
#include "formkit/frm_user_data.h"
#include "formkit/control_arrays.h"

#include "db/recordset.h"
#include "formkit/common_handlers.h"
#include "formkit/form_services.h"
#include "dictionary/user_data_points.h"
#include "app/clock.h"
#include "runtime/error.h"
#include "ui/mouse_pointer.h"
#include "formkit/window_ids.h"

#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace {

using namespace controlarray;
const QString kTlpButton = QStringLiteral("cmdTlpButton");
constexpr int kTlpButtonWidth = 285;  // twips

// A null field reads as 0, so a parameter without a stored row or column lands at row 0, column 0.
qint16 int16Of(const db::Value& v) { return v.isNull() ? 0 : static_cast<qint16>(v.toInt()); }

// The width in twips a button needs to show its caption whole: the text, the
// button's margins and its frame (the "..." would lose a dot at the classic width in some styles).
int captionWidth(ui::CommandButton& button) {
  QPushButton* push = button.pushButton();
  QStyle* style = push->style();
  // TextShowMnemonic measures the caption as drawn, without the ampersand of an access key. The
  // frame counts twice, for the left and right edges. Everything is summed in pixels and converted
  // once.
  const int pixels = push->fontMetrics().size(Qt::TextShowMnemonic, push->text()).width() +
                     style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
  return ui::pixelsToTwips(pixels);
}

}  // namespace

// One parameter of the point type as the layout needs it. `row` and `col` are grid steps, which
// addParameterElements turns into twips; `dataType` picks the box width and whether a selector
// button is added.
struct frmUserData::ParameterRow {
  qint16 pointType = 0;
  qint16 parameter = 0;
  qint16 row = 0;
  qint16 col = 0;
  QString name;
  QString access;
  QString dataType;
  qint16 length = 0;
  int order = 0;  // position in the recordset
};

// Lays out only what is the same for every user-defined type. The title, the point list's binding
// and the parameter boxes wait for BuildParameterControls, as they depend on mUserDataPointIndex.
frmUserData::frmUserData() : BoundForm(win::frmUserData) {
  setCaption(QStringLiteral("User Data"));
  beginRow();
  addLabel(kLabel, 0, controlarray::kLabel);
  addComboBox(controlarray::kComboBox, 0);
  end();

  // Templates of the elements made at run time; never shown.
  beginRow();
  addLabel(kLabel, 1, controlarray::kLabel).setVisible(false);
  addTextBox(kTextBox, 0).setVisible(false);
  control<ui::TextBox>(kTextBox, 0).setText(QStringLiteral("TextBox"));
  addCommandButton(kTlpButton, 0, QStringLiteral("...")).setVisible(false);
  end();

  // The parameter rows go in this frame.
  beginFrame(QStringLiteral("fraParameters"), -1);
  end();

  addPointFormButtons(false);
  wireStandardEvents();
}

// Replaces each character outside 32 to 126 by a space, then trims the ends: "Flow\r\nRate"
// becomes "Flow  Rate" with both spaces kept, and trailing zero characters vanish. Null gives an
// empty string.
QString frmUserData::PrintableText(const QVariant& value) {
  QString text = value.isNull() ? QString() : value.toString();
  for (QChar& c : text)
    if (c.unicode() < 32 || c.unicode() > 126) c = QLatin1Char(' ');
  return text.trimmed();
}

// Fills the form for the type at mUserDataPointIndex. It reads the parameter rows, sorts them by
// place, adds a label and a box for each inside the frame, then chains the form's buttons into the
// tab order.
void frmUserData::BuildParameterControls() {
  control<ui::Label>(kLabel, 0).setCaption(QStringLiteral("Point Number :"));
  if (!mUserDataPoints) throw rt::Error(91);
  const std::shared_ptr<clsUserDataPoint> point = mUserDataPoints->Item(mUserDataPointIndex);
  setCaption(point->Description);
  bindControl(control<ui::ComboBox>(controlarray::kComboBox, 0), ControlBinding::pointList(point->PointType));
  const std::vector<ParameterRow> defs = readParameterRows();

  // Elements are numbered in the recordset's order; the layout puts each
  // display row on a row of its own, its parameters by column.
  std::vector<size_t> byPlace(defs.size());
  for (size_t i = 0; i < defs.size(); ++i) byPlace[i] = i;
  // The sort is stable, so parameters sharing a row and column keep the recordset's order. For
  // places (1,5), (0,20), (0,3) byPlace becomes 2, 1, 0: box 3 and box 2 share the first display
  // row and box 1 follows on the next.
  std::stable_sort(byPlace.begin(), byPlace.end(), [&](size_t a, size_t b) {
    return std::pair(defs[a].row, defs[a].col) < std::pair(defs[b].row, defs[b].col);
  });
  std::vector<int> elementOf(defs.size());
  for (size_t i = 0; i < defs.size(); ++i) elementOf[i] = static_cast<int>(i) + 1;

  const int templateWidth = control<ui::TextBox>(kTextBox, 0).Width();
  beginIn(findControl(QStringLiteral("fraParameters")));
  int t = 0;
  ui::Control* lastBox = nullptr;
  qint16 openRow = -1;
  bool rowOpen = false;
  // Indexed by element number; slot 0 stands for the template and stays null, hence the null test
  // further down.
  std::vector<ui::TextBox*> boxes(defs.size() + 1, nullptr);
  for (size_t k : byPlace) {
    const ParameterRow& r = defs[k];
    const int n = elementOf[k];
    // rowOpen makes the first parameter open a row whatever its number; comparing with openRow
    // alone would skip that if the number were -1.
    if (!rowOpen || r.row != openRow) {
      if (rowOpen) end();
      beginRow();
      rowOpen = true;
      openRow = r.row;
    }
    boxes[static_cast<size_t>(n)] = &addParameterElements(r, n, templateWidth);
    if (r.dataType == QLatin1String("TLP")) addTlpButton(*boxes[static_cast<size_t>(n)], n, ++t);
  }
  if (rowOpen) end();
  end();

  // The buttons follow every parameter box in the tab order.
  for (size_t n = 1; n < boxes.size(); ++n)
    if (boxes[n]) lastBox = boxes[n];
  QWidget* previous = lastBox ? lastBox->widget() : nullptr;
  for (int index : {kButtonUpdate, kButtonOK, kButtonCancel, kButtonApply}) {
    ui::Control* b = findControl(kCommandButton, index);
    if (!b) continue;
    if (previous) QWidget::setTabOrder(previous, b->widget());
    previous = b->widget();
  }
}

// The caller must have checked mUserDataPoints; only a missing recordset is caught here. No
// matching rows gives an empty list, and the frame then stays empty.
std::vector<frmUserData::ParameterRow> frmUserData::readParameterRows() const {
  std::shared_ptr<db::Recordset> parameters = mUserDataPoints->rsParameters();
  if (!parameters) throw rt::Error(91);
  // The filter and the walk to the end happen on a clone, leaving the shared recordset's own
  // filter and position alone.
  db::Recordset rows = parameters->Clone();
  rows.Filter(QStringLiteral("[UdpIndex]=%1").arg(mUserDataPointIndex));

  std::vector<ParameterRow> defs;
  for (int order = 0; !rows.Eof(); rows.MoveNext(), ++order) {
    ParameterRow r;
    r.pointType = int16Of(rows.Fields(QStringLiteral("PointType")).Value());
    r.parameter = int16Of(rows.Fields(QStringLiteral("Parameter")).Value());
    r.row = int16Of(rows.Fields(QStringLiteral("row")).Value());
    r.col = int16Of(rows.Fields(QStringLiteral("col")).Value());
    r.name = PrintableText(rows.Fields(QStringLiteral("Name")).Value().toVariant());
    r.access = rows.Fields(QStringLiteral("Access")).Value().text();
    r.dataType = rows.Fields(QStringLiteral("DataType")).Value().text();
    r.length = int16Of(rows.Fields(QStringLiteral("Length")).Value());
    r.order = order;
    defs.push_back(r);
  }
  return defs;
}

// Widths come from sample texts in the form's font: the longest value of the type plus spaces as
// spare room. Text (AC) gets one "M" per character, and a type not listed keeps the template's
// width.
int frmUserData::parameterBoxWidth(const ParameterRow& r, int templateWidth) const {
  const QString& t = r.dataType;
  if (t == QLatin1String("TLP")) return 1200;
  if (t == QLatin1String("AC")) return r.length == 1 ? TextWidth(QStringLiteral("W")) + 165 : TextWidth(QString(r.length, QLatin1Char('M')));
  if (t == QLatin1String("FL")) return TextWidth(QStringLiteral("-123456.12345  "));
  if (t == QLatin1String("INT8")) return TextWidth(QStringLiteral("-128    "));
  if (t == QLatin1String("INT16")) return TextWidth(QStringLiteral("-32768  "));
  if (t == QLatin1String("INT32")) return TextWidth(QStringLiteral("-2147483648  "));
  if (t == QLatin1String("UINT8")) return TextWidth(QStringLiteral("255    "));
  if (t == QLatin1String("UINT16")) return TextWidth(QStringLiteral("65535  "));
  if (t == QLatin1String("UINT32")) return TextWidth(QStringLiteral("4294967295  "));
  return templateWidth;
}

ui::TextBox& frmUserData::addParameterElements(const ParameterRow& r, int n, int templateWidth) {
  // Row 2, column 12 gives top 2 * 315 + 450 = 1080 and left 12 * 100 + 120 = 1320; the label then
  // starts at 220 and the box sits at 1020, 60 twips higher than its label.
  const int top = r.row * 315 + 450;
  const int left = r.col * 100 + 120;

  // Labels run one ahead of boxes, because label 0 is the point number's caption and label 1 the
  // template: box 1 goes with label 2.
  auto& label = static_cast<ui::Label&>(loadControlHere(kLabel, n + 1));
  label.setLeft(left - 1100);
  label.setTop(top);
  label.setCaption(r.name);
  label.setVisible(true);

  auto& box = static_cast<ui::TextBox&>(loadControlHere(kTextBox, n));
  box.setLeft(left);
  box.setTop(top - 60);
  box.setWidth(parameterBoxWidth(r, templateWidth));
  box.setText(QString());
  bindControl(box, ControlBinding::parameter(r.pointType, r.parameter));
  if (r.access == QLatin1String("R/O")) {
    box.setLocked(true);
    box.setBackColor(ui::kColorButtonFace);
    box.setTabStop(false);
  }
  box.setVisible(true);
  return box;
}

// Needs the box already placed and sized, since the button is set 30 twips from its right edge.
void frmUserData::addTlpButton(ui::TextBox& box, int n, int t) {
  tlpButtons_.resize(static_cast<size_t>(t) + 1);
  // Buttons are numbered in display order and boxes in recordset order, so this table links them.
  // If boxes 3 and 1 hold TLPs and box 3 is shown first, button 1 leads to box 3 and button 2 to
  // box 1.
  tlpButtons_[static_cast<size_t>(t)] = static_cast<qint16>(n);
  auto& button = static_cast<ui::CommandButton&>(loadControlHere(kTlpButton, t));
  button.setWidth(std::max(kTlpButtonWidth, captionWidth(button)));
  button.setLeft(box.Left() + box.Width() + 30);
  button.setTop(box.Top());
  button.setVisible(true);
  button.Click = [this, t] { tlpButtonClick(t); };
  // A TLP is entered only through the selector.
  box.setLocked(true);
  box.setBackColor(ui::kColorButtonFace);
  box.setTabStop(false);
}

void frmUserData::ShowTheForm(qint16 iPointNumber, qint32 Mode) { ShowBound(-1, iPointNumber, Mode); }

void frmUserData::tlpButtonClick(int index) {
  // Ignores clicks that arrive while the selector is open or while doEvents below is running.
  if (busy_) return;
  // The form can be destroyed during the selector call or doEvents. `self` tells, and must be
  // tested after both before `box` or a member is touched.
  ui::FormRef<frmUserData> self(this);
  busy_ = true;
  auto& box = control<ui::TextBox>(kTextBox, tlpButtons_.at(static_cast<size_t>(index)));
  const QString chosen = FormServices::PromptForTLP(parentView(), box.Text(), -1, false, false);
  if (!self) return;
  // Cancel returns the text passed in, so the form isn't marked as changed then.
  if (chosen != box.Text()) {
    SetDataChanged();
    box.setText(chosen);
  }
  app::doEvents();
  if (!self) return;
  busy_ = false;
}
