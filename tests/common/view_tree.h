// The tree window the program gives an online view when it connects, for the
// tests of forms that read what the tree found (header only: the test
// programs that include it link the tree and the composition). The tree's
// services are the composition's, the window is made by them, attached to
// the view and built as the main window's connect does, so that a 237's
// "Modules" branch fills the view's module slot table from the device's own
// replies, and the module-type lookup the composition installs answers from
// that table.
#pragma once

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QString>
#include <memory>

#include "composition/composition.h"
#include "shell/shell_services.h"
#include "shell/tree_window.h"
#include "views/views.h"

namespace testtree {

class ViewTree {
 public:
  ViewTree() = default;
  ~ViewTree() { release(); }
  ViewTree(const ViewTree&) = delete;
  ViewTree& operator=(const ViewTree&) = delete;

  // The tree window of `view`, made and built as a connect makes it; a tree
  // this object built before is let go first.
  ::testing::AssertionResult build(const std::shared_ptr<clsView>& view, const QString& caption) {
    release();
    if (!view) return ::testing::AssertionFailure() << "no view to build a tree for";
    composition::installTreeServices();
    if (!area_) area_ = std::make_unique<QMdiArea>();
    tree_ = shellServices().newTreeWindow(area_.get());
    if (!tree_) return ::testing::AssertionFailure() << "the shell made no tree window";
    view->ConfigTree(tree_);
    tree_->mView(view);
    tree_->Tag(caption);
    tree_->Caption(caption);
    tree_->BuildTree();
    view_ = view;
    return ::testing::AssertionSuccess();
  }

  // The view lets its tree go, and the window goes (the view itself stays).
  void release() {
    if (const std::shared_ptr<clsView> view = view_.lock())
      if (view->ConfigTree() == tree_) view->ConfigTree(nullptr);
    view_.reset();
    tree_.reset();
  }

 private:
  std::unique_ptr<QMdiArea> area_;
  std::shared_ptr<ShellTreeWindow> tree_;
  std::weak_ptr<clsView> view_;
};

}  // namespace testtree
