// Tree windows of a test's own, as the shell's services would hand them to
// the main window: the shell's stand-in, which also counts how often the
// main window asked it to build its tree and to take the focus.
#pragma once

#include <QMdiArea>
#include <memory>

#include "shell/shell_services.h"
#include "shell/tree_window.h"

namespace shelltest {

class RecordingTreeWindow : public StandInTreeWindow {
 public:
  using StandInTreeWindow::StandInTreeWindow;
  void BuildTree() override {
    ++builds;
    StandInTreeWindow::BuildTree();
  }
  void SetFocus() override {
    ++focuses;
    StandInTreeWindow::SetFocus();
  }
  int builds = 0;
  int focuses = 0;
};

// The shell's services with recording tree windows in the stand-ins' place.
class RecordingTreeServices : public ShellServices {
 public:
  std::shared_ptr<ShellTreeWindow> newTreeWindow(QMdiArea* area) override {
    return std::make_shared<RecordingTreeWindow>(area);
  }
};

}  // namespace shelltest
