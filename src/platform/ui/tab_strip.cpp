// The tab control on a QTabWidget.
#include "ui/tab_strip.h"

#include "runtime/error.h"

#include <QTabWidget>

namespace ui {

TabStrip::TabStrip(QWidget* parent) : Control(ControlKind::TabStrip, new QTabWidget(parent)) {
  tabs_ = static_cast<QTabWidget*>(widget());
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
