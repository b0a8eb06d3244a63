// Building the controls of a user display on its canvas.
#include "displays/user_display_canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>

#include "chart/trend_chart.h"
#include "displays/display_picture.h"
#include "displays/user_display_document.h"
#include "ui/control.h"
#include "ui/twip_canvas.h"

namespace {

// Twips taken off the tab control's stored size to get the minimum size of its pages, so that a
// page keeps its room inside the tab frame and below the tab row.
constexpr int kTabPageWidthLess = 60;
constexpr int kTabPageHeightLess = 360;
constexpr int kChartSeries = 4;
// Extents are in twips, the unit of the records: at 15 twips to the pixel, 9600 by 7200 is 640 by
// 480 pixels. A display with few or no objects still gets this much.
constexpr int kMinCanvasWidth = 9600;
constexpr int kMinCanvasHeight = 7200;
constexpr int kCanvasMargin = 240;

// The caption the record holds, with a mnemonic's ampersand kept as the
// controls show it.
QString captionOf(const DisplayObjectRecord& o) { return o.Values.value(QStringLiteral("Caption")); }

}  // namespace

UserDisplayCanvas::UserDisplayCanvas(QWidget* parent) : canvas_(new ui::TwipCanvas(parent)) {
  canvas_->setObjectName(QStringLiteral("pbCanvas"));
}

// A canvas with a parent widget belongs to that parent, which deletes it; only one without a
// parent is deleted here.
UserDisplayCanvas::~UserDisplayCanvas() {
  if (!canvas_->parentWidget()) delete canvas_;
}

void UserDisplayCanvas::clear() {
  // Direct children only: deleting a container deletes what it holds, so a recursive list would go
  // on to delete widgets already gone.
  for (QWidget* w : canvas_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  controls_.clear();
  tlpButtons_.clear();
  tab_ = nullptr;
  canvas_->setBackgroundPicture(QImage());
}

// Rebuilds the canvas from nothing, so widget pointers taken before the call no longer hold. The
// document needs at least one record: the first is the canvas's own, and both passes over the
// objects start after it.
void UserDisplayCanvas::show(const UserDisplayDocument& doc) {
  clear();
  // The canvas is entered under its own key, so an object naming it as its container finds it like
  // any other control.
  controls_.insert(ObjectKey(displayctl::kCanvas, 0), canvas_);
  const QString background = doc.mObjects[0].Values.value(QStringLiteral("PictureFile"));
  canvas_->setBackgroundPicture(displaypicture::load(doc, background));

  // Every control first, so that a container exists when its objects are placed.
  for (size_t k = 1; k < doc.mObjects.size(); ++k) {
    const DisplayObjectRecord& o = doc.mObjects[k];
    QWidget* w = nullptr;
    const QString& name = o.ControlName;
    if (name == QLatin1String("Frame")) {
      w = new QGroupBox(captionOf(o));
    } else if (name == QLatin1String("Label")) {
      auto* label = new QLabel(o.ObjectText);
      label->setAlignment((o.Alignment == 1 ? Qt::AlignRight : o.Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                          Qt::AlignTop);
      // An AutoSize label must not wrap, or the size adjustment after placing would fold its text
      // instead of giving it one line's full width.
      label->setWordWrap(!o.AutoSize);
      w = label;
    } else if (name == QLatin1String("TextBox")) {
      auto* text = new QLineEdit(o.Values.value(QStringLiteral("Text")));
      if (o.HasTlpButton) {
        // The TLP is chosen with the picker, never typed.
        text->setReadOnly(true);
        text->setFocusPolicy(Qt::NoFocus);
        QPalette pal = text->palette();
        pal.setColor(QPalette::Base, ui::colourOfValue(static_cast<qint32>(0x8000000F)));
        text->setPalette(pal);
      }
      w = text;
    } else if (name == QLatin1String("CheckBox")) {
      w = new QCheckBox(captionOf(o));
    } else if (name == QLatin1String("OptionButton")) {
      w = new QRadioButton(captionOf(o));
    } else if (name == QLatin1String("imComboBox")) {
      w = new QComboBox;
    } else if (name == QLatin1String("TabControl")) {
      tab_ = new QTabWidget;
      for (int i = 0; i < kTabPages; ++i) {
        auto* page = new QWidget;
        // Pages are entered under their own keys because objects name a page, not the tab control,
        // as their container.
        page->setObjectName(ObjectKey(displayctl::kTabPage, i));
        tab_->addTab(page, doc.mTabs.captions[i]);
        tab_->setTabVisible(i, doc.mTabs.visible[i]);
        controls_.insert(ObjectKey(displayctl::kTabPage, i), page);
      }
      tab_->setCurrentIndex(doc.mTabs.selected);
      w = tab_;
    } else if (name == QLatin1String("Image")) {
      auto* image = new ui::TwipImage;
      image->setPicture(displaypicture::load(doc, o.PicturePath));
      w = image;
    } else if (name == QLatin1String("Rectangle") || name == QLatin1String("Oval")) {
      auto* shape = new ui::TwipShape(name == QLatin1String("Oval") ? ui::TwipShape::Kind::Oval
                                                                   : ui::TwipShape::Kind::Rectangle);
      shape->setBorder(ui::colourOfValue(o.Colour));
      // A shape in the window text colour stays an unfilled outline; any other colour paints
      // border and inside alike.
      if (o.Colour != kWindowTextColour) shape->setFill(ui::colourOfValue(o.Colour));
      w = shape;
    } else if (name == QLatin1String("Line")) {
      auto* line = new ui::TwipShape(ui::TwipShape::Kind::Line);
      line->setBorder(ui::colourOfValue(o.Colour), std::max(1, o.BorderWidth));
      w = line;
    } else if (name == QLatin1String("Chart")) {
      auto* chart = new chart::TrendChart;
      chart->setHeader(o.Values.value(QStringLiteral("Header")));
      static const QColor colours[kChartSeries] = {QColor(0, 0, 192), QColor(192, 0, 0), QColor(0, 128, 0),
                                                   QColor(192, 128, 0)};
      QVector<QPair<QString, QColor>> series;
      for (int i = 0; i < kChartSeries; ++i) {
        // The four values are TLP1 to TLP4; an empty one still takes a series, named by its
        // number, such as "TLP 3".
        const QString tlp = o.Values.value(QStringLiteral("TLP") + QString::number(i + 1));
        series.append({tlp.isEmpty() ? QStringLiteral("TLP ") + QString::number(i + 1) : tlp, colours[i]});
      }
      chart->setSeries(1, series);
      w = chart;
    } else if (name == QLatin1String("CommandButton")) {
      w = new QPushButton(captionOf(o));
    }
    // A control name not handled above gets no widget, and the placing pass then skips its record.
    if (!w) continue;
    w->setObjectName(o.key());
    controls_.insert(o.key(), w);
  }

  int right = kMinCanvasWidth, bottom = kMinCanvasHeight;
  for (size_t k = 1; k < doc.mObjects.size(); ++k) {
    const DisplayObjectRecord& o = doc.mObjects[k];
    QWidget* w = controls_.value(o.key());
    if (!w) continue;
    // An object whose container key is empty or was not built goes on the canvas itself.
    QWidget* container = controls_.value(o.ContainerKey, canvas_);
    if (o.ControlName == QLatin1String("Line")) {
      auto* line = static_cast<ui::TwipShape*>(w);
      // Changing the parent hides a widget, so the line has to be shown again afterwards.
      line->setParent(container);
      line->setLineTwips(o.X1, o.Y1, o.X2, o.Y2);
      line->show();
      line->raise();
    } else {
      canvas_->place(w, container, o.Left, o.Top, o.Width, o.Height);
      // Placing gives the stored size, so fitting the label to its text has to come after it.
      if (o.ControlName == QLatin1String("Label") && o.AutoSize) w->adjustSize();
    }
    if (const int slot = o.HasTlpButton ? doc.tlpButtonOf(o.ControlIndex) : 0; slot > 0) {
      auto* button = new QPushButton(QStringLiteral("..."));
      button->setObjectName(QStringLiteral("cmdTlpButton|") + QString::number(slot));
      canvas_->place(button, container, o.Left + o.Width + kTlpButtonGap, o.Top, kTlpButtonSize, kTlpButtonSize);
      button->setEnabled(o.TlpButtonEnabled);
      tlpButtons_.insert(o.key(), button);
    }
    if (container == canvas_) {
      // Only objects directly on the canvas widen it. Boxes and line ends are both measured: Left
      // 9000 with Width 1200 reaches 10200, and the margin makes it 10440, beyond the minimum of
      // 9600.
      right = std::max(right, std::max(o.Left + o.Width, std::max(o.X1, o.X2)) + kCanvasMargin);
      bottom = std::max(bottom, std::max(o.Top + o.Height, std::max(o.Y1, o.Y2)) + kCanvasMargin);
    }
  }
  if (tab_) {
    const DisplayObjectRecord* t = doc.objectOfKey(ObjectKey(QStringLiteral("TabControl"), 0));
    // A tab control 6000 by 4000 twips gives pages of at least 5940 by 3640; one smaller than the
    // deductions gives 0, not a negative size.
    for (int i = 0; t && i < kTabPages; ++i)
      controls_.value(ObjectKey(displayctl::kTabPage, i))
          ->setMinimumSize(ui::twipsToPixels(std::max(0, t->Width - kTabPageWidthLess)),
                           ui::twipsToPixels(std::max(0, t->Height - kTabPageHeightLess)));
  }
  const QImage& bg = canvas_->backgroundPicture();
  right = std::max(right, ui::pixelsToTwips(bg.width()));
  bottom = std::max(bottom, ui::pixelsToTwips(bg.height()));
  // The display's own extent; a window larger than that shows the canvas larger still.
  canvas_->setMinimumSize(ui::twipsToPixels(right), ui::twipsToPixels(bottom));
  // The minimum alone would leave the canvas at the size of a larger display shown before; the
  // resize brings it back down.
  canvas_->resize(ui::twipsToPixels(right), ui::twipsToPixels(bottom));
}

QImage UserDisplayCanvas::render() { return canvas_->grab().toImage(); }
