// The tree window of a benchmark's online view, built and shown as the
// program opens it after a connect, the active child window of its area.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

#include "tree/frm_config_tree.h"
#include "views/views.h"

namespace bench {

inline std::shared_ptr<frmConfigTree> openTreeWindow(QMdiArea& area, const std::shared_ptr<clsView>& view) {
  area.resize(1200, 900);
  area.show();
  auto tree = std::make_shared<frmConfigTree>(&area);
  view->ConfigTree(tree);
  tree->mView(view);
  tree->Caption(QStringLiteral("On Line - Serial"));
  tree->BuildTree();
  tree->Show();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(tree->window())) area.setActiveSubWindow(sub);
  return tree;
}

}  // namespace bench
