// arEfmReportCustom: the custom EFM report's design printed at the head of
// the report, and the meter-history columns it asks the history sections for.
//
// The design is loaded in a display window of the section's own, apart from
// the program's one display window, in report mode: every caption label whose
// caption holds "MH." names a column, ordered by its left position within its
// container (labels at one left keep their order in the design), and the
// caption label just above it, in the same container, is the column's heading.
// Once its detail has been laid out from the window's objects the window is
// closed, which takes the window's own files with it.
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

#include "displays/display_print.h"
#include "displays/frm_display_960.h"
#include "displays/user_display_canvas.h"
#include "report/build_report.h"
#include "reports/cls_efm_report.h"
#include "reports/efm_sections.h"
#include "runtime/error.h"
#include "ui/form.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace {

const QString kMeterHistoryMark = QStringLiteral("MH.");
constexpr int kCloseButton = 0;

// A caption label of the loaded design: where it stands in its container,
// in twips, and the caption it shows.
struct DesignLabel {
  QString container;
  double left = 0, top = 0, width = 0, height = 0;
  QString caption;
};

std::vector<DesignLabel> designLabels(const frmDisplay960& window) {
  std::vector<DesignLabel> labels;
  const UserDisplayDocument& doc = window.document();
  for (size_t k = 1; k < doc.mObjects.size(); ++k) {
    const DisplayObjectRecord& o = doc.mObjects[k];
    if (o.ControlName != QLatin1String("Label")) continue;
    // The caption as the window shows it: an expression's result (MeterHistory) included.
    const auto* shown = qobject_cast<const QLabel*>(window.canvas().control(o.key()));
    labels.push_back({o.ContainerKey, double(o.Left), double(o.Top), double(o.Width), double(o.Height),
                      shown ? shown->text() : o.Values.value(QStringLiteral("Caption"))});
  }
  return labels;
}

// The heading of a meter-history label: the caption of the first label in
// the same container that holds the point half a label's height above its
// top, at its middle; empty when there is none.
QString headingOf(const DesignLabel& mh, const std::vector<DesignLabel>& labels) {
  const double x = mh.left + mh.width / 2;
  const double y = mh.top - mh.height / 2;
  for (const DesignLabel& c : labels) {
    if (c.container != mh.container) continue;
    if (c.top <= y && y <= c.top + c.height && c.left <= x && x <= c.left + c.width) return c.caption;
  }
  return {};
}

class arEfmReportCustom final : public EfmSection {
 public:
  arEfmReportCustom()
      : EfmSection(QStringLiteral("arEfmReportCustom"), QStringLiteral("Label46"), QString()) {
    // The design is all the section prints: no title above it.
    design.singleGroup = false;
    design.groupHeader.controls.clear();
    design.groupHeader.height = 0;
    design.detail.height = 0;
  }
  ~arEfmReportCustom() override { dropDisplay(); }
  void Unload() override {
    dropDisplay();
    m_Report.reset();
  }

 protected:
  void ReportStart() override {
    try {
      m_Report = efmReport();
      if (!m_Report) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report has no model."));
      const QString file = m_Report->ReportFileName();
      if (!QFileInfo(file).isFile())
        throw rt::Error(rt::kFileNotFound, QStringLiteral("Could not find file '%1'.").arg(file));
      auto* window = new frmDisplay960(std::make_shared<DisplayWindowMembers>());
      m_Display = ui::FormRef<frmDisplay960>(window);
      window->mParentView = m_Report->mParentView;
      window->scriptFunctions().mParentView = window->mParentView;
      window->IsReport(true);
      window->ViewDisplayFromFile(file, m_Report->MeterPointNumber());
      if (!m_Display) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report design's window closed."));
      handColumnsToModel(*m_Display);
    } catch (const rt::Error& e) {
      ui::reportError(Name() + QStringLiteral(":ActiveReport_ReportStart Error "), e, ui::Icon::Warning);
    }
  }

  // The design's detail, laid out once from the window, which then closes.
  void FetchData(bool& eof) override {
    if (formatted_) return;
    formatted_ = true;
    if (frmDisplay960* window = m_Display.get()) {
      report::BuildReport(arPrintUserDisplay::canvasControls(*window), design);
      window->cmdButton_Click(kCloseButton);
    }
    eof = false;
  }

  void ReportEnd() override { Unload(); }

 private:
  // The archive points of the design, left to right, each with its heading.
  void handColumnsToModel(const frmDisplay960& window) {
    const std::vector<DesignLabel> labels = designLabels(window);
    std::vector<const DesignLabel*> history;
    for (const DesignLabel& l : labels)
      if (l.caption.contains(kMeterHistoryMark)) history.push_back(&l);
    std::stable_sort(history.begin(), history.end(),
                     [](const DesignLabel* a, const DesignLabel* b) { return a->left < b->left; });
    QVariantList points, headings;
    for (const DesignLabel* l : history) {
      points << l->caption;
      // A label without a heading gets an empty one, so that each heading
      // stays with its column.
      headings << headingOf(*l, labels);
    }
    m_Report->ColumnHeader() = headings;
    m_Report->ArchivePoint() = points;
  }

  void dropDisplay() {
    if (frmDisplay960* window = m_Display.get()) {
      window->mDisplayChanged() = false;
      window->Unload();
    }
    m_Display = {};
  }

  std::shared_ptr<clsEfmReport> m_Report;
  ui::FormRef<frmDisplay960> m_Display;
  bool formatted_ = false;
};

}  // namespace

std::shared_ptr<EfmSection> newEfmReportCustom() { return std::make_shared<arEfmReportCustom>(); }
