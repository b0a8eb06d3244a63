// Status bar service: recording and Qt implementations; the two link badges
// are drawn here so they need no image files.
#include "ui/status_bar.h"

#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimer>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>

namespace ui {
namespace {

// Holds the one status bar the program writes to and offers two kinds of it. The holder starts
// with a recording bar, so statusBar() works before anything is installed, and setStatusBar swaps
// the shared pointer. The recording bar keeps current values and their history in maps; the Qt bar
// passes them to labels numbered from 1 and ignores text for a panel it does not have.
std::shared_ptr<StatusBar>& service() {
  static std::shared_ptr<StatusBar> s = std::make_shared<RecordingStatusBar>();
  return s;
}

QPixmap badge(int picture) {
  QPixmap pm(80, 20);
  // Any number other than kPictureOnLine gives the red badge; setPanelPicture handles kPictureNone
  // before coming here.
  const bool online = picture == kPictureOnLine;
  pm.fill(online ? QColor(0, 200, 0) : QColor(220, 0, 0));
  QPainter p(&pm);
  p.setPen(Qt::black);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(12);
  p.setFont(f);
  p.drawText(pm.rect(), Qt::AlignCenter, online ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE"));
  return pm;
}

}  // namespace

StatusBar& statusBar() { return *service(); }
// The pointer must not be null, since statusBar() dereferences it. A reference obtained earlier
// may dangle once the old bar is replaced.
void setStatusBar(std::shared_ptr<StatusBar> bar) { service() = std::move(bar); }

void RecordingStatusBar::setPanelText(int panel, const QString& text) {
  texts_[panel] = text;
  textHistory[panel].append(text);
}

void RecordingStatusBar::setPanelPicture(int panel, int picture) {
  pictures_[panel] = picture;
  pictureHistory[panel].append(picture);
}

QString RecordingStatusBar::panelText(int panel) const {
  auto it = texts_.find(panel);
  return it == texts_.end() ? QString() : it->second;
}

int RecordingStatusBar::panelPicture(int panel) const {
  auto it = pictures_.find(panel);
  return it == pictures_.end() ? kPictureNone : it->second;
}

// The caller shares ownership and can still read the histories after another bar is installed.
std::shared_ptr<RecordingStatusBar> installRecordingStatusBar() {
  auto s = std::make_shared<RecordingStatusBar>();
  setStatusBar(s);
  return s;
}

QtStatusBar::QtStatusBar(QStatusBar* bar, int panelCount) : bar_(bar) {
  for (int i = 1; i <= panelCount; ++i) {
    auto* l = new QLabel(bar_);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Panel 2 alone has a stretch factor, so it takes the spare width.
    bar_->addPermanentWidget(l, i == 2 ? 1 : 0);
    labels_[i] = l;
  }
}

QLabel* QtStatusBar::label(int panel) const {
  auto it = labels_.find(panel);
  return it == labels_.end() ? nullptr : it->second;
}

void QtStatusBar::setPanelText(int panel, const QString& text) {
  if (QLabel* l = label(panel)) l->setText(text);
}

void QtStatusBar::setPanelPicture(int panel, int picture) {
  // The number is kept apart from the label, which holds only the drawn pixmap, so that
  // panelPicture can return it, even for a panel without a label.
  pictures_[panel] = picture;
  if (QLabel* l = label(panel)) {
    if (picture == kPictureNone)
      l->clear();
    else
      l->setPixmap(badge(picture));
  }
}

// repaint() draws immediately, without waiting for the event loop as update() would.
void QtStatusBar::refresh() { bar_->repaint(); }

void QtStatusBar::setPanelLayout(int panel, bool visible, int minimumWidth, bool centred) {
  QLabel* l = label(panel);
  if (!l) return;
  l->setVisible(visible);
  l->setMinimumWidth(minimumWidth);
  l->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void QtStatusBar::showTimeOfDay(int panel) {
  QLabel* l = label(panel);
  if (!l) return;
  auto update = [l] { l->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat)); };
  update();
  // One timer serves every panel showing the time. The label is the connection's context, so its
  // update stops when the label is destroyed.
  if (!clock_) clock_ = new QTimer(bar_);
  clock_->setInterval(1000);
  QObject::connect(clock_, &QTimer::timeout, l, update);
  clock_->start();
}

QString QtStatusBar::panelText(int panel) const {
  QLabel* l = label(panel);
  return l ? l->text() : QString();
}

int QtStatusBar::panelPicture(int panel) const {
  auto it = pictures_.find(panel);
  return it == pictures_.end() ? kPictureNone : it->second;
}

}  // namespace ui
