/*
 * Turns the controls the display window shows into a report and previews it. PrintDisplay makes a
 * report object for one run, hands it the window through Form and calls Show. Show builds the
 * empty page header, fills it and the detail from the window, lays out the pages and opens the
 * preview. Each step needs what the step before left: the fill looks up the header labels by name
 * and reads the window and view that Form kept. An rt::Error raised on the way ends the run and is
 * reported by PrintDisplay.
 */
#include "displays/display_print.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "dictionary/config_data_store.h"
#include "dictionary/device_identity.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "displays/user_display_document.h"
#include "report/report_preview.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/twip_canvas.h"
#include "views/views.h"

namespace {

constexpr int kHeaderLineHeight = 270;
constexpr int kHeaderWidth = 10800;

// Mapping through the parents gives a control inside a frame or tab page its place on the canvas,
// not its place in that container. The widget must lie somewhere below the canvas.
QRect twipsOnCanvas(const QWidget* w, const QWidget* canvas) {
  const QPoint at = w->mapTo(canvas, QPoint(0, 0));
  return QRect(ui::pixelsToTwips(at.x()), ui::pixelsToTwips(at.y()), ui::pixelsToTwips(w->width()),
               ui::pixelsToTwips(w->height()));
}

report::Align alignOf(const QLabel& label) {
  if (label.alignment() & Qt::AlignHCenter) return report::Align::Center;
  if (label.alignment() & Qt::AlignRight) return report::Align::Right;
  return report::Align::Left;
}

}  // namespace

void arPrintUserDisplay::Form(frmDisplay960& window) {
  window_ = &window;
  view_ = window.parentClsView();
}

// The design starts from a new Report, so nothing of an earlier run stays in it.
// ActiveReport_ReportStart finds the two labels by the names given here.
void arPrintUserDisplay::ActiveReport_Initialize() {
  design_ = report::Report{};
  design_.title = QString::fromLatin1(kDocumentName);
  design_.pageHeader.label(QStringLiteral("lbPageHeader1"), QRect(0, 0, kHeaderWidth, kHeaderLineHeight), {});
  design_.pageHeader.label(QStringLiteral("lbPageHeader2"), QRect(0, kHeaderLineHeight, kHeaderWidth, kHeaderLineHeight),
                           {});
  // Two lines of 270 and a gap of 90 below them: 630.
  design_.pageHeader.height = 2 * kHeaderLineHeight + 90;
}

// A view without a data store, and a store that is no DeviceIdentity, both end in error 91.
QString arPrintUserDisplay::StationText(const clsView& view) {
  ConfigDataStore* data = view.ConfigData();
  const DeviceIdentity* identity = data ? data->as<DeviceIdentity>() : nullptr;
  if (!identity) throw rt::Error(91, QStringLiteral("Object variable or With block variable not set"));
  return QStringLiteral("A") + QString::number(identity->RealKivAddress()) + QStringLiteral("G") +
         QString::number(identity->RealKivGroup()) + QStringLiteral(" - ") + data->StationName();
}

// The station text is made first: if that throws, the caption and the labels are still untouched.
void arPrintUserDisplay::ActiveReport_ReportStart() {
  if (!window_ || !view_) throw rt::Error(91, QStringLiteral("Object variable or With block variable not set"));
  const QString station = StationText(*view_);
  caption_ = QStringLiteral("Print Preview - ") + window_->Caption();
  design_.pageHeader.find(QStringLiteral("lbPageHeader1"))->text = window_->Caption();
  design_.pageHeader.find(QStringLiteral("lbPageHeader2"))->text = station;
  report::BuildReport(canvasControls(*window_), design_);
}

std::vector<report::ScreenControl> arPrintUserDisplay::canvasControls(const frmDisplay960& window) {
  std::vector<report::ScreenControl> shown;
  const UserDisplayCanvas& canvas = window.canvas();
  QWidget* surface = canvas.canvas();
  // Record 0 is the display itself, so the objects start at 1. They print in the document's order.
  for (size_t k = 1; k < window.document().mObjects.size(); ++k) {
    const DisplayObjectRecord& o = window.document().mObjects[k];
    QWidget* w = canvas.control(o.key());
    // What a hidden object or a page not shown holds prints nothing.
    if (!w || !w->isVisibleTo(surface)) continue;
    report::ScreenControl c;
    c.name = o.key();
    c.box = twipsOnCanvas(w, surface);
    if (auto* frame = qobject_cast<QGroupBox*>(w)) {
      c.kind = ui::ControlKind::Frame;
      c.text = frame->title();
    } else if (auto* tab = qobject_cast<QTabWidget*>(w)) {
      c.kind = ui::ControlKind::TabStrip;
      // With no tab current the index is -1, for which Qt gives an empty text.
      c.text = tab->tabText(tab->currentIndex());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      c.kind = ui::ControlKind::Label;
      c.text = label->text();
      c.align = alignOf(*label);
    } else if (auto* text = qobject_cast<QLineEdit*>(w)) {
      c.kind = ui::ControlKind::TextBox;
      c.text = text->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      c.kind = ui::ControlKind::ComboBox;
      c.text = combo->currentText();
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      c.kind = ui::ControlKind::CheckBox;
      c.text = check->text();
      c.on = check->isChecked();
    } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
      c.kind = ui::ControlKind::OptionButton;
      c.text = option->text();
      c.on = option->isChecked();
    } else {
      continue;  // shapes, pictures, charts and buttons
    }
    shown.push_back(std::move(c));
  }
  return shown;
}

void arPrintUserDisplay::Show() {
  ActiveReport_Initialize();
  ActiveReport_ReportStart();
  // The pages are complete before the preview opens, and the caption was set while the window was
  // still held.
  report::Document pages = report::layout(design_);
  report::showPreview(std::move(pages), caption_);
  // The preview has closed: the window and its view are let go.
  window_ = nullptr;
  view_.reset();
}

void frmDisplay960::PrintDisplay() {
  try {
    arPrintUserDisplay printout;
    printout.Form(*this);
    printout.Show();
  } catch (const rt::Error& e) {
    ui::reportError(QString::fromLatin1(kName) + QStringLiteral(":cmdButton_Click Error "), e);
  }
}
