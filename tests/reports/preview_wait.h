// The report tests' wait for a modal preview: what a test does while the
// preview that a click or a call opens is up, and its close afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "report/report_preview.h"

namespace reporttest {

// Runs `inside` while the modal preview that `show` opens is up, then closes it.
inline void whilePreviewShows(const std::function<void(report::ReportPreview&)>& inside,
                              const std::function<void()>& show) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible() && p->isLoaded()) {
        seen = true;
        inside(*p);
        p->Unload();
        return;
      }
  });
  show();
  EXPECT_TRUE(seen) << "no preview was shown";
}

}  // namespace reporttest
