// arEfmReport: the sixteen slots filled by the model's choices, the page
// header from the file's headers, the preview and the report view's life.
#include "reports/ar_efm_report.h"

#include <QDateTime>

#include "db/connection.h"
#include "db/statement.h"
#include "device/kiv_log_support.h"
#include "report/report_preview.h"
#include "reports/cls_efm_report.h"
#include "reports/efm_report_show.h"
#include "reports/report_view.h"
#include "runtime/date_time.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/text.h"
#include "shell/registry.h"
#include "ui/interaction.h"
#include "ui/mouse_pointer.h"
#include "views/file_data_960.h"
#include "views/views.h"

namespace {

constexpr double kTextPoints = 8.5;

// These names are the keys by which place, slotSection and report end find a control, so a slot
// needs the same constant in slotNames and in kEndOrder. kEndOrder copies them while the program
// starts up and must stay below them, because objects in one source file are initialised from top
// to bottom.
const QString kCustom = QStringLiteral("srEfmReportCustom");
const QString kHeader = QStringLiteral("srEfmReportHeader");
const QString kSystem = QStringLiteral("srEfmSystemParameters");
const QString kMeter = QStringLiteral("srEfmMeterParameters");
const QString kStation = QStringLiteral("srEfmStationParameters");
const QString kGas = QStringLiteral("srEfmGasComposition");
const QString kFactors = QStringLiteral("srEfmCalculatedFactors");
const QString kInputs = QStringLiteral("srEfmInputPointDef");
const QString kLowDp = QStringLiteral("srInputCfg_LowDP");
const QString kDp = QStringLiteral("srInputCfg_DP");
const QString kSp = QStringLiteral("srInputCfg_SP");
const QString kTp = QStringLiteral("srInputCfg_TP");
const QString kHourly = QStringLiteral("srEfmHourlyHistory");
const QString kDaily = QStringLiteral("srEfmDailyHistory");
const QString kAlarms = QStringLiteral("srEfmReportAlarms");
const QString kEvents = QStringLiteral("srEfmReportEvents");

// The order in which report end empties the slots.
const QStringList kEndOrder{kCustom, kHeader, kSystem, kStation, kMeter, kGas, kFactors, kInputs,
                            kLowDp,  kDp,     kSp,     kTp,      kAlarms, kEvents, kHourly, kDaily};

// The cast gives null both for a view without data and for data of another type, so either case
// ends in the same error as a missing connection. The caller gets a reference to a connection held
// by the view's data and must not keep it beyond that.
db::Connection& fileConnection(const clsView& view) {
  auto* data = dynamic_cast<clsFileData_960*>(view.ConfigData());
  if (!data || !data->cnConfigDB) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report has no open file."));
  return *data->cnConfigDB;
}

}  // namespace

// The list order is the printing order, since the constructor stacks the slots from top to bottom
// as they come here. It differs from kEndOrder, which takes station before meter, and alarms and
// events before the two histories.
const QStringList& arEfmReport::slotNames() {
  static const QStringList names{kCustom, kHeader, kSystem, kMeter,  kStation, kGas,   kFactors, kInputs,
                                 kLowDp,  kDp,     kSp,     kTp,     kHourly,  kDaily, kAlarms,  kEvents};
  return names;
}

arEfmReport::arEfmReport() {
  const report::Font font{kTextPoints};
  design.title = QStringLiteral("EFM Report");
  design.paper = {12240, 15840};
  // A margin of 720 on each side leaves 12240 - 1440 = 10800, the width given to every slot below.
  // The page count field ends at 10350 + 360 = 10710, just inside it.
  design.margin = 720;
  report::Section& h = design.pageHeader;
  h.height = 675;
  h.label(QStringLiteral("Label1"), {0, 0, 5760, 270}, QString(), font);
  h.label(QStringLiteral("Label2"), {0, 270, 5760, 270}, QString(), font);
  h.label(QStringLiteral("Label9"), {9270, 0, 450, 270}, QStringLiteral("Page"), font);
  h.pageNumber(QStringLiteral("Field1"), {9720, 0, 360, 270}, font, report::Align::Center);
  h.label(QStringLiteral("Label10"), {10080, 0, 270, 270}, QStringLiteral("of"), font, report::Align::Center);
  h.pageCount(QStringLiteral("Field2"), {10350, 0, 360, 270}, font, report::Align::Center);
  // Sixteen slots of 270 take 4320, so the last one starts at 4050 and still fits in this height.
  // Another slot would need 4590 and a taller detail.
  design.detail.height = 4485;
  int top = 0;
  for (const QString& slot : slotNames()) {
    // A slot starts without an object. Report start fills the ones the model asks for, and the
    // others stay null.
    design.detail.subReport(slot, {0, top, 10800, 270});
    top += 270;
  }
  design.pageFooter.height = 0;
}

arEfmReport::~arEfmReport() = default;

// Null means that no slot has this name, that the slot is empty, or that its object is not an
// EfmSection. The pointer is borrowed: the slot owns the section, and report end drops it.
EfmSection* arEfmReport::slotSection(const QString& slot) const {
  for (const report::Control& c : design.detail.controls)
    if (c.kind == report::Kind::SubReport && c.name == slot) return dynamic_cast<EfmSection*>(c.object.get());
  return nullptr;
}

// A section already in the slot is replaced. With a name the detail does not have, nothing is
// placed and the section passed in is released on return.
void arEfmReport::place(const QString& slot, std::shared_ptr<EfmSection> section) {
  if (report::Control* c = design.detail.find(slot)) c->object = std::move(section);
}

// Decides from the model which slots get a section. An error is reported here and not passed on,
// so sections placed before it stay in their slots and the run goes on with them.
void arEfmReport::ActiveReport_ReportStart() {
  try {
    if (!efmReport_) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report has no model."));
    clsEfmReport& model = *efmReport_;
    // A custom report needs no view here: it skips the page header texts, the information block
    // and the configuration sections. The history, alarm and event sections below still follow the
    // model's selection.
    const bool custom = model.IsCustomReport();
    // Both labels are made by the constructor under these names, so the results are used without a
    // null test. Renaming one there means renaming it here.
    report::Control* station = design.pageHeader.find(QStringLiteral("Label1"));
    report::Control* upload = design.pageHeader.find(QStringLiteral("Label2"));
    // Clearing first means that a custom report, or a file whose header tables have no row, prints
    // blank lines and not the text of an earlier run.
    station->text.clear();
    upload->text.clear();
    if (!custom) {
      if (!mParentView) throw rt::Error(rt::kObjectNotSet, QStringLiteral("The report has no view."));
      db::Connection& cn = fileConnection(*mParentView);
      db::Statement kiv(cn, QStringLiteral(
                                "SELECT KivAddress, KivGroup, StationName FROM tKivHeader ORDER BY rowid LIMIT 1"));
      // Address 1, group 2 and station North give "EFM Report: A1G2 - North".
      if (kiv.step())
        station->text = QStringLiteral("EFM Report: A") + kiv.column(0).text() + QStringLiteral("G") +
                        kiv.column(1).text() + QStringLiteral(" - ") + kiv.column(2).text();
      db::Statement up(cn, QStringLiteral("SELECT TimeUploaded, Operator FROM tConfigHeader ORDER BY rowid LIMIT 1"));
      if (up.step()) {
        // An upload time the file does not hold (or holds damaged) is left blank.
        const QDateTime uploaded = KivReadWriteSupport::parseFileDateTime(up.column(0).text());
        // Only the time goes blank when it cannot be read; the caption and the operator still
        // print.
        upload->text = QStringLiteral("Uploaded: ") +
                       (uploaded.isValid() ? rt::formatDateTime(uploaded, QStringLiteral("mm/dd/yyyy hh:nn:ss"))
                                           : QString()) +
                       QStringLiteral("     Operator: ") + up.column(1).text();
      }
      place(kHeader, std::make_shared<arEfmReportHeader>());
    }
    if (custom) place(kCustom, newEfmReportCustom());

    // Counts what stands above the next optional section, leaving out the information block and
    // the custom section. With the configuration off and hourly and alarms selected, hourly finds
    // 0 and alarms finds 1; with the configuration printed, no section finds 0.
    int printed = 0;
    if (model.SectionSelected(efmreport::kConfigurationSection) && !custom) {
      place(kSystem, std::make_shared<arEfmSystemParameters>());
      // This tests the meter point type, while the low DP slot below depends on the separate meter
      // type. For any other point type the station slot stays empty.
      if (model.MeterPointType() == efmreport::kOrificeRun || model.MeterPointType() == efmreport::kTurbineRun)
        place(kStation, std::make_shared<arEfmStationParameters>());
      place(kMeter, newEfmMeterParameters());
      place(kGas, std::make_shared<arEfmGasComposition>());
      place(kFactors, newEfmCalculatedFactors());
      place(kInputs, std::make_shared<arEfmInputPointDef>());
      if (model.MeterType() == 0) place(kLowDp, newInputCfgLowDP());
      place(kDp, newInputCfgDP());
      place(kSp, newInputCfgSP());
      place(kTp, newInputCfgTP());
      printed = 1;
    }
    // The rows follow the slot order, so the first section made is also the topmost, which the
    // test on printed relies on. Holding a function and not a section means that an unselected
    // section is never built.
    const struct {
      int index;
      const QString& slot;
      std::shared_ptr<EfmSection> (*make)();
    } optional[] = {{efmreport::kHourlySection, kHourly, newEfmHourlyHistory},
                    {efmreport::kDailySection, kDaily, newEfmDailyHistory},
                    {efmreport::kAlarmSection, kAlarms, newEfmReportAlarms},
                    {efmreport::kEventSection, kEvents, newEfmReportEvents}};
    for (const auto& o : optional) {
      if (!model.SectionSelected(o.index)) continue;
      std::shared_ptr<EfmSection> section = o.make();
      // The first section after the information block starts right below it.
      if (printed == 0) section->GrpKeepTogether(0);
      place(o.slot, std::move(section));
      ++printed;
    }
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("arEfmReport:ActiveReport_ReportStart Error "), e, ui::Icon::Warning);
  }
}

// On the second call eof is left as the caller set it, so the run ends only if it comes in as
// true.
void arEfmReport::FetchData(bool& eof) {
  // The detail, which holds the slots, prints once.
  if (detailPrinted_) return;
  detailPrinted_ = true;
  eof = false;
}

// The try sits inside the loop so that an rt::Error from one slot does not keep the later slots
// from being emptied.
void arEfmReport::ActiveReport_ReportEnd() {
  for (const QString& slot : kEndOrder) {
    try {
      report::Control* c = design.detail.find(slot);
      if (!c || !c->object) continue;
      // Unload must come before the reset, which may destroy the section.
      if (auto* section = dynamic_cast<EfmSection*>(c->object.get())) section->Unload();
      c->object.reset();
    } catch (const rt::Error&) {
    }
  }
  ActiveReport_Activate();
}

void arEfmReport::ActiveReport_Activate() { efmreport::activateReportView(mParentView); }

// Reached both from the preview's Terminate and from the end of Show; the flag lets only the first
// call release the view.
void arEfmReport::ActiveReport_Terminate() {
  if (terminated_) return;
  terminated_ = true;
  efmreport::releaseReportView(mParentView);
}

void arEfmReport::Show(const QString& caption) {
  // Must be cleared before the run, otherwise a second Show would find the detail already printed
  // and fetch no row.
  detailPrinted_ = false;
  report::Document pages = report::run(*this);
  // The pages are built: the person works in the preview with the normal pointer.
  ui::setScreenMousePointer(ui::MousePointer::Default);
  // The preview is modal and ends (Terminate) before this returns, while the report lives.
  report::showPreview(std::move(pages), caption, [this](report::ReportPreview& preview) {
    preview.Activate = [this] { ActiveReport_Activate(); };
    preview.Terminate = [this] { ActiveReport_Terminate(); };
  });
  // A preview that could not show still ends the report's view.
  ActiveReport_Terminate();
}

// --- arEfmReportHeader ---------------------------------------------------------------

arEfmReportHeader::arEfmReportHeader()
    : EfmSection(QStringLiteral("arEfmReportHeader"), QStringLiteral("Label46"),
                 QStringLiteral("EFM Report Information")) {
  const report::Font font{kTextPoints};
  report::Section& d = design.detail;
  // Four rows of 270 make 1080. The file name has a row to itself, and its field ends at 2250 +
  // 7920 = 10170, level with the right-hand column at 8190 + 1980.
  d.height = 1080;
  d.label(QStringLiteral("Label4"), {0, 0, 2250, 270}, QStringLiteral("Report Data File"), font);
  d.field(QStringLiteral("ReportDataFile"), {2250, 0, 7920, 270}, QStringLiteral("ReportDataFile"), font);
  d.label(QStringLiteral("Label9"), {0, 270, 2250, 270}, QStringLiteral("Report Period"), font);
  d.field(QStringLiteral("ReportPeriod"), {2250, 270, 2700, 270}, QStringLiteral("ReportPeriod"), font);
  d.label(QStringLiteral("Label11"), {5400, 270, 2700, 270}, QStringLiteral("Run Selected"), font);
  d.field(QStringLiteral("RunSelected"), {8190, 270, 1980, 270}, QStringLiteral("RunSelected"), font);
  d.label(QStringLiteral("Label10"), {0, 540, 2250, 270}, QStringLiteral("Meter Description"), font);
  d.field(QStringLiteral("MeterDescription"), {2250, 540, 2700, 270}, QStringLiteral("MeterDescription"), font);
  d.label(QStringLiteral("Label12"), {5400, 540, 2700, 270}, QStringLiteral("Meter Tag"), font);
  d.field(QStringLiteral("MeterTag"), {8190, 540, 1980, 270}, QStringLiteral("MeterTag"), font);
  d.label(QStringLiteral("Label47"), {0, 810, 2250, 270}, QStringLiteral("Report Date"), font);
  d.field(QStringLiteral("ReportDate"), {2250, 810, 2700, 270}, QStringLiteral("ReportDate"), font);
  d.label(QStringLiteral("Label13"), {5400, 810, 2700, 270}, QStringLiteral("Contract Hour"), font);
  d.field(QStringLiteral("ContractHour"), {8190, 810, 1980, 270}, QStringLiteral("ContractHour"), font);
}

// The model is taken when the section starts and let go in ReportEnd, so the section holds it only
// while it runs.
void arEfmReportHeader::ReportStart() { model_ = efmReport(); }

// Yields one record. Without a model no field is set and eof keeps the caller's value. The field
// names must match those given in the constructor.
void arEfmReportHeader::FetchData(bool& eof) {
  if (printed_ || !model_) return;
  printed_ = true;
  const clsEfmReport& m = *model_;
  const QString date = QStringLiteral("mm/dd/yyyy");
  setField(QStringLiteral("ReportDataFile"), m.DataFileName());
  setField(QStringLiteral("ReportPeriod"), rt::formatDateTime(rt::naiveDateTime(m.ReportPeriodStart()), date) +
                                               QStringLiteral(" to ") +
                                               rt::formatDateTime(rt::naiveDateTime(m.ReportPeriodEnd()), date));
  setField(QStringLiteral("MeterDescription"), m.MeterDescription());
  // This is the clock at the moment of the fetch, not a time from the data file.
  setField(QStringLiteral("ReportDate"),
           rt::formatDateTime(QDateTime::currentDateTime(), QStringLiteral("mm/dd/yyyy hh:nn:ss")));
  setField(QStringLiteral("RunSelected"), efmRunSelectedText(m.MeterPointType(), m.MeterPointNumber()));
  setField(QStringLiteral("MeterTag"), m.MeterTag());
  setField(QStringLiteral("ContractHour"), QString::number(m.ContractHour()));
  eof = false;
}

void arEfmReportHeader::ReportEnd() { model_.reset(); }

// Orifice run 3 gives "Orifice #3" and turbine run 1 gives "Linear #1"; any other type is worded
// "Meter".
QString efmRunSelectedText(qint16 meterPointType, qint16 meterPointNumber) {
  const QString word = meterPointType == efmreport::kOrificeRun   ? QStringLiteral("Orifice")
                       : meterPointType == efmreport::kTurbineRun ? QStringLiteral("Linear")
                                                                  : QStringLiteral("Meter");
  return word + QStringLiteral(" #") + QString::number(meterPointNumber);
}

// The model must not be null, as it is used without a test. Model and view have to be set before
// Show, because report start reads both. The local pointer keeps the report alive until the modal
// preview has closed.
void efmreport::showEfmReport(const std::shared_ptr<clsEfmReport>& model) {
  try {
    auto report = std::make_shared<arEfmReport>();
    report->EfmReport(model);
    report->mParentView = model->mParentView;
    report->Show(report->designedCaption() + QStringLiteral(" - ") + rt::abbreviatePath(model->DataFileName()));
  } catch (const rt::Error& e) {
    ui::reportError(QStringLiteral("clsEfmReport:ShowTheReport Error"), e, ui::Icon::None);
  }
}
