// report::ReportPreview: the window in which a report is looked at before it
// is printed or saved: its pages one at a time, the preview's own tools
// (Print, First, Previous, Next and Last page, Zoom In, Zoom Out, and a page
// number to go to) and whatever tools
// its caller adds (the export tools, print_helper.h). Every click on any tool
// reaches ToolbarClick after the preview's own work, with the tool, whose
// Tag is its caption.
//
//   report::ReportPreview preview(report::layout(r), "Print Preview - Configuration");
//   report::PrintHelper::AddExportButtons(preview.toolbar());
//   preview.ToolbarClick = [&](ui::ToolbarButton& tool) {
//     report::PrintHelper::ExportReportFormat(tool, preview.pages());
//   };
//   preview.Show(true);
#pragma once

#include "report/report.h"
#include "ui/form.h"
#include "ui/toolbar.h"

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;
class QSpinBox;

namespace report {

class ReportPreview : public ui::Form {
 public:
  ReportPreview(Document pages, const QString& caption);
  ~ReportPreview() override;

  ui::Toolbar& toolbar() { return *toolbar_; }
  // The box of the page number to go to (from 1), after the page tools.
  QSpinBox& pageBox() { return *pageBox_; }
  const Document& pages() const { return pages_; }

  // The page shown (from 0) and the zoom (1 is the paper's own size).
  int page() const { return page_; }
  void showPage(int index);
  double zoom() const { return zoom_; }
  // The text beside the tools: "Page n of m".
  QString pageText() const;

  // Every click on a tool, after the preview's own work for its own tools.
  std::function<void(ui::ToolbarButton& tool)> ToolbarClick;
  // Whenever the preview becomes the active window.
  std::function<void()> Activate;
  // Once, when the preview closes and the report it shows ends with it.
  std::function<void()> Terminate;

  // The preview's own tools, by caption.
  static constexpr const char* kPrint = "Print";
  static constexpr const char* kFirstPage = "First Page";
  static constexpr const char* kPreviousPage = "Previous Page";
  static constexpr const char* kNextPage = "Next Page";
  static constexpr const char* kLastPage = "Last Page";
  static constexpr const char* kZoomIn = "Zoom In";
  static constexpr const char* kZoomOut = "Zoom Out";

 protected:
  void formActivate() override;
  void formUnload(bool& cancel) override;

 private:
  void clicked(int index);
  void print();
  void render();

  Document pages_;
  std::unique_ptr<ui::Toolbar> toolbar_;
  QScrollArea* scroll_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  int page_ = 0;
  double zoom_ = 1.0;
  bool terminated_ = false;
};

// The preview every report opens with: the export tools in place, their
// clicks exported, shown modally until the user closes it. `setup` (when
// given) adds the caller's own tools before it shows; a ToolbarClick it sets
// hears every click after the export tools' own work.
void showPreview(Document pages, const QString& caption,
                 const std::function<void(ReportPreview&)>& setup = {});

}  // namespace report
