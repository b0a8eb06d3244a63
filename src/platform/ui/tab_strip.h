// ui::TabStrip: the tab control ("SSTab"). Each tab is a page on which the
// form's builder lays out controls as on a frame; controls on a page have the
// tab control as their Container and the page as their ContainerTab.
#pragma once

#include "ui/control.h"

#include <QString>

class QTabWidget;

namespace ui {

// Click is raised whenever the tab shown changes: by the user, by code setting
// Tab, or by hiding the tab shown. PreviousTab tells the tab shown before.
class TabStrip : public Control {
 public:
  explicit TabStrip(QWidget* parent);

  // The number of tabs.
  int Tabs() const;
  // The tab shown (from 0); -1 while there is none.
  int Tab() const;
  // rt::Error 380 for a number that is no tab.
  void setTab(int tab);
  // The tab shown before the last change of Tab.
  int PreviousTab() const { return previousTab_; }
  QString TabCaption(int tab) const;
  void setTabCaption(int tab, const QString& caption);
  bool TabVisible(int tab) const;
  void setTabVisible(int tab, bool visible);
  bool TabEnabled(int tab) const;
  void setTabEnabled(int tab, bool enabled);

  // Adds a tab with an empty page; returns its number.
  int addTab(const QString& caption);
  // The page of a tab (rt::Error 380 for a number that is no tab).
  QWidget* page(int tab) const;

  QTabWidget* tabWidget() const { return tabs_; }

 protected:
  int currentPage() const override { return Tab(); }

 private:
  void check(int tab) const;
  QTabWidget* tabs_;
  int shown_ = -1;
  int previousTab_ = -1;
  bool adding_ = false;
};

}  // namespace ui
