#include "report/report_preview.h"

#include "report/print_helper.h"
#include "report/render.h"
#include "runtime/error.h"
#include "ui/interaction.h"
#include "ui/main_area.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMdiArea>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr double kZoomStep = 1.25;
constexpr double kZoomMin = 0.25;
constexpr double kZoomMax = 4.0;

// The room a preview opens in: the main window's frame (less the frame the
// preview's own window takes) or, without a main window, 1000x700; never
// more than the screen offers.
QSize previewRoom() {
  constexpr int kFrameWidth = 16, kFrameHeight = 40;
  QSize room(1000, 700);
  if (QMdiArea* area = ui::mainArea()) room = area->window()->frameGeometry().size();
  room -= QSize(kFrameWidth, kFrameHeight);
  if (const QScreen* s = QGuiApplication::primaryScreen()) room = room.boundedTo(s->availableSize() * 9 / 10);
  return room.expandedTo(QSize(320, 240));
}

}  // namespace

ReportPreview::ReportPreview(Document pages, const QString& caption)
    : ui::Form(QStringLiteral("frmReportPreview")), pages_(std::move(pages)) {
  setCaption(caption);
  toolbar_ = std::make_unique<ui::Toolbar>(QStringLiteral("tbPreview"), this);
  QToolBar* bar = toolbar_->qtoolbar();
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->setMovable(false);
  const struct {
    const char* caption;
    const char* tip;
  } own[] = {{kPrint, "Print the report"},
             {kFirstPage, "Show the first page"},
             {kPreviousPage, "Show the previous page"},
             {kNextPage, "Show the next page"},
             {kLastPage, "Show the last page"},
             {kZoomIn, "Larger"},
             {kZoomOut, "Smaller"}};
  int image = 1;
  for (const auto& t : own) {
    ui::ToolbarButton& b = toolbar_->addButton(image++, QString::fromLatin1(t.tip), QString::fromLatin1(t.caption));
    b.setTag(QString::fromLatin1(t.caption));
    b.action()->setText(QString::fromLatin1(t.caption));
  }
  toolbar_->addButton(0, {});
  toolbar_->ButtonClick = [this](int index) { clicked(index); };
  // A page number typed goes to that page once it is entered (Enter or
  // leaving the box), not at each digit.
  pageBox_ = new QSpinBox(this);
  pageBox_->setObjectName(QStringLiteral("GoToPage"));
  pageBox_->setToolTip(QStringLiteral("Go to page"));
  pageBox_->setPrefix(QStringLiteral("Page "));
  pageBox_->setRange(1, std::max(1, pages_.pageCount()));
  pageBox_->setKeyboardTracking(false);
  pageBox_->setAccelerated(true);
  QObject::connect(pageBox_, &QSpinBox::valueChanged, this, [this](int number) {
    if (number - 1 != page_) showPage(number - 1);
  });
  // Before the separator that ends the preview's own tools.
  QList<QAction*> actions = bar->actions();
  bar->insertWidget(actions.isEmpty() ? nullptr : actions.last(), pageBox_);

  pageLabel_ = new QLabel(this);
  pageLabel_->setContentsMargins(8, 2, 8, 2);
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setMargin(12);
  scroll_->setWidget(picture_);

  // The toolbar, the page and the page's number, one above the other, across
  // the whole window: the form's own grid gives its spare width to a column
  // of its own, which stays empty here.
  auto* column = new QWidget(this);
  auto* stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  stack->addWidget(bar);
  stack->addWidget(scroll_, 1);
  stack->addWidget(pageLabel_);
  QGridLayout* grid = formLayout();
  grid->setContentsMargins(0, 0, 0, 0);
  for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnStretch(c, 0);
  grid->addWidget(column, 0, 0, 1, std::max(1, grid->columnCount()));
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(0, 1);

  // The whole width of a page and most of its height, within the main
  // window it opens over (without one, within the smallest main window the
  // program is laid out for) and the screen.
  const double dpi = logicalDpiX();
  const QSize paper(qRound(pages_.paper.width() * dpi / kTwipsPerInch),
                    qRound(pages_.paper.height() * dpi / kTwipsPerInch));
  QSize wanted(paper.width() + 60, paper.height() * 3 / 4);
  wanted = wanted.expandedTo(QSize(bar->sizeHint().width() + 200, 0));
  resize(wanted.boundedTo(previewRoom()));
  render();
}

ReportPreview::~ReportPreview() {
  if (!terminated_ && Terminate) {
    terminated_ = true;
    Terminate();
  }
}

void ReportPreview::formActivate() {
  if (Activate) Activate();
}

void ReportPreview::formUnload(bool& cancel) {
  (void)cancel;
  if (terminated_) return;
  terminated_ = true;
  if (Terminate) Terminate();
}

QString ReportPreview::pageText() const {
  return QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(pages_.pageCount());
}

void ReportPreview::showPage(int index) {
  page_ = std::clamp(index, 0, std::max(0, pages_.pageCount() - 1));
  render();
}

void ReportPreview::render() {
  if (pages_.pageCount() == 0) return;
  const double dpi = logicalDpiX() * zoom_;
  const qreal ratio = devicePixelRatioF();
  QImage image = pageImage(pages_, page_, dpi * ratio);
  image.setDevicePixelRatio(ratio);
  picture_->setPixmap(QPixmap::fromImage(image));
  picture_->resize(picture_->sizeHint());
  pageLabel_->setText(pageText());
  const int last = pages_.pageCount() - 1;
  toolbar_->Buttons(2).setEnabled(page_ > 0);
  toolbar_->Buttons(3).setEnabled(page_ > 0);
  toolbar_->Buttons(4).setEnabled(page_ < last);
  toolbar_->Buttons(5).setEnabled(page_ < last);
  toolbar_->Buttons(6).setEnabled(zoom_ < kZoomMax);
  toolbar_->Buttons(7).setEnabled(zoom_ > kZoomMin);
  if (pageBox_ && pageBox_->value() != page_ + 1) {
    const QSignalBlocker quiet(pageBox_);
    pageBox_->setValue(page_ + 1);
  }
}

void ReportPreview::print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, pages_.pageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    printDocument(pages_, printer);
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("ReportPreview:Print Error "), e);
  }
}

void ReportPreview::clicked(int index) {
  QPointer<ReportPreview> self(this);
  ui::ToolbarButton& tool = toolbar_->Buttons(index);
  const QString caption = tool.Tag();
  if (caption == QLatin1String(kPrint)) {
    print();
  } else if (caption == QLatin1String(kFirstPage)) {
    showPage(0);
  } else if (caption == QLatin1String(kPreviousPage)) {
    showPage(page_ - 1);
  } else if (caption == QLatin1String(kNextPage)) {
    showPage(page_ + 1);
  } else if (caption == QLatin1String(kLastPage)) {
    showPage(pages_.pageCount() - 1);
  } else if (caption == QLatin1String(kZoomIn)) {
    zoom_ = std::min(kZoomMax, zoom_ * kZoomStep);
    render();
  } else if (caption == QLatin1String(kZoomOut)) {
    zoom_ = std::max(kZoomMin, zoom_ / kZoomStep);
    render();
  }
  if (self && ToolbarClick) ToolbarClick(tool);
}

void showPreview(Document pages, const QString& caption, const std::function<void(ReportPreview&)>& setup) {
  auto* preview = new ReportPreview(std::move(pages), caption);
  QPointer<ReportPreview> guard(preview);
  PrintHelper::AddExportButtons(preview->toolbar());
  if (setup) setup(*preview);
  // The caller's handler, if its setup gave one, hears every click after the export.
  preview->ToolbarClick = [preview, callers = preview->ToolbarClick](ui::ToolbarButton& tool) {
    PrintHelper::ExportReportFormat(tool, preview->pages());
    if (callers) callers(tool);
  };
  preview->Show(true);
  if (guard && guard->isLoaded()) guard->Unload();
}

}  // namespace report
