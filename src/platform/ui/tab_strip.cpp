// The tab control on a QTabWidget.
#include "ui/tab_strip.h"

#include "runtime/error.h"

#include <algorithm>

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace ui {

namespace {

// The tab bar greys its right scroll arrow by where its last tab ends, and a
// hidden last tab ends nowhere: tabs that do not fit could then no longer be
// scrolled to. The arrow is set again by the last tab shown, each time the
// bar is painted, resized or turned to another tab, or the arrow changes.
class ScrollArrowFix : public QObject {
 public:
  explicit ScrollArrowFix(QTabBar* bar) : QObject(bar), bar_(bar) {
    // The bar's two scroll arrows, by the names the bar gives them.
    right_ = bar->findChild<QToolButton*>(QStringLiteral("ScrollRightButton"), Qt::FindDirectChildrenOnly);
    left_ = bar->findChild<QToolButton*>(QStringLiteral("ScrollLeftButton"), Qt::FindDirectChildrenOnly);
    bar->installEventFilter(this);
    if (right_) right_->installEventFilter(this);
    // A change of tab scrolls the bar to it and sets the arrows anew.
    QObject::connect(bar, &QTabBar::currentChanged, this, [this] { fix(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((watched == bar_ && (event->type() == QEvent::Paint || event->type() == QEvent::Resize)) ||
        (watched == right_ && event->type() == QEvent::EnabledChange)) {
      fix();
    }
    return false;
  }

 private:
  void fix() {
    if (!right_ || !right_->isVisible() || fixing_) return;
    int last = bar_->count() - 1;
    while (last >= 0 && !bar_->isTabVisible(last)) --last;
    if (last < 0) return;
    // What the arrows cover is out of sight.
    int edge = right_->x();
    if (left_ && left_->isVisible()) edge = std::min(edge, left_->x());
    const bool more = bar_->tabRect(last).right() > edge;
    if (right_->isEnabled() == more) return;
    fixing_ = true;
    right_->setEnabled(more);
    fixing_ = false;
  }

  QTabBar* bar_;
  QToolButton* right_ = nullptr;
  QToolButton* left_ = nullptr;
  bool fixing_ = false;
};

}  // namespace

TabStrip::TabStrip(QWidget* parent) : Control(ControlKind::TabStrip, new QTabWidget(parent)) {
  tabs_ = static_cast<QTabWidget*>(widget());
  new ScrollArrowFix(tabs_->tabBar());
  QObject::connect(tabs_, &QTabWidget::currentChanged, connections(), [this](int tab) {
    if (tab == shown_) return;
    previousTab_ = shown_;
    shown_ = tab;
    // The first page added becomes the one shown; that is no change of tab.
    if (!adding_) raiseClick();
  });
}

int TabStrip::Tabs() const { return tabs_->count(); }
int TabStrip::Tab() const { return tabs_->currentIndex(); }

void TabStrip::check(int tab) const {
  if (tab < 0 || tab >= tabs_->count()) throw rt::Error(380, QStringLiteral("Invalid property value"));
}

void TabStrip::setTab(int tab) {
  check(tab);
  tabs_->setCurrentIndex(tab);
}

QString TabStrip::TabCaption(int tab) const {
  check(tab);
  return tabs_->tabText(tab);
}

void TabStrip::setTabCaption(int tab, const QString& caption) {
  check(tab);
  tabs_->setTabText(tab, caption);
}

bool TabStrip::TabVisible(int tab) const {
  check(tab);
  return tabs_->isTabVisible(tab);
}

void TabStrip::setTabVisible(int tab, bool visible) {
  check(tab);
  tabs_->setTabVisible(tab, visible);
  // The pages share one stack that is as large as its largest page; a page
  // whose tab is hidden is never shown, so its size counts for nothing.
  const QSizePolicy::Policy policy = visible ? QSizePolicy::Preferred : QSizePolicy::Ignored;
  tabs_->widget(tab)->setSizePolicy(policy, policy);
  tabs_->updateGeometry();
}

bool TabStrip::TabEnabled(int tab) const {
  check(tab);
  return tabs_->isTabEnabled(tab);
}

void TabStrip::setTabEnabled(int tab, bool enabled) {
  check(tab);
  tabs_->setTabEnabled(tab, enabled);
}

int TabStrip::addTab(const QString& caption) {
  adding_ = true;
  const int tab = tabs_->addTab(new QWidget, caption);
  adding_ = false;
  return tab;
}

QWidget* TabStrip::page(int tab) const {
  check(tab);
  return tabs_->widget(tab);
}

}  // namespace ui
