// EFM report benchmark: the save benchmark's flagship device (a simulated
// Kiv960 of realistic size) is saved into a data file, which is opened as
// the EFM report dialog opens it; then the configuration sections of an
// orifice run's report (system, meter, station, gas composition, calculated
// factors, input points) are built and every page is painted, as the
// preview shows them. It prints the pages and the time taken. Goal: within
// a second.
//
//   bench_efm_report [--baud RATE] [--points N]
//
// The program's databases are taken from the folder of this executable
// (copies in a temporary folder are used).
#include <QApplication>
#include <cstdio>

#include "bench_cpu.h"
#include "bench_flagship.h"
#include "bench_sandbox.h"
#include "collect/efm_file.h"
#include "runtime/date_time.h"
#include "db/connection.h"
#include "report/render.h"
#include "reports/ar_efm_report.h"
#include "reports/cls_efm_report.h"
#include "reports/report_view.h"
#include "views/views.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::Sandbox sandbox("bench_efm_report");
  const std::optional<bench::FlagshipArgs> parsed = bench::readFlagshipArgs(qapp.arguments(), "bench_efm_report");
  if (!parsed) return 2;
  if (!sandbox.copyDeviceDatabases()) return 1;
  app::session().setAccessLevel(5);
  bench::FlagshipSession session("bench_efm_report");
  // The report reads a file; the line's rate only slows the save before it.
  if (!session.start(sandbox.databases, std::max(parsed->baud, 115200), parsed->pointsPerType)) return 1;
  const QString file = sandbox.file(QStringLiteral("bench.efm"));
  if (!session.saveAll(file)) {
    std::fprintf(stderr, "bench_efm_report: the configuration was not saved\n");
    session.stop();
    return 1;
  }
  {
    // The device header the collection writes at the head of every EFM file.
    db::Connection cn(file);
    cn.execute(QStringLiteral("DELETE FROM tKivHeader"));
    cn.execute(QStringLiteral("INSERT INTO tKivHeader (KivType, KivAddress, KivGroup, StationName) "
                              "VALUES (6, 240, 240, 'Bench Station')"));
  }

  bench::CpuClock clock;
  clock.start();
  std::shared_ptr<clsView> view = efmreport::openReportView(file);
  if (!view) {
    sandbox.printMessages(stderr);
    session.stop();
    return 1;
  }
  const double opened = clock.wallSeconds();
  auto model = std::make_shared<clsEfmReport>();
  model->mParentView = view;
  gViews().ActiveView(view);
  model->DataFileName(file);
  model->MeterPointType(efmreport::kOrificeRun);
  model->MeterPointNumber(1);
  model->SectionSelected(efmreport::kConfigurationSection, true);
  model->ReportPeriodStart(QDate::currentDate());
  model->ReportPeriodEnd(QDate::currentDate());
  if (!model->OpenEfmDataFile()) {
    sandbox.printMessages(stderr);
    session.stop();
    return 1;
  }
  arEfmReport report;
  report.EfmReport(model);
  report.mParentView = view;
  const report::Document pages = report::run(report);
  int lines = 0;
  for (int i = 0; i < pages.pageCount(); ++i) {
    const QImage page = report::pageImage(pages, i, 96);
    for (const report::Band& b : pages.pages[static_cast<size_t>(i)].bands) lines += b.section == QLatin1String("Detail");
    if (page.isNull()) return 1;
  }
  const double seconds = clock.wallSeconds();
  const double cpuPercent = clock.cpuPercent();

  // A month of the run's hourly records, as a collection stores them.
  const QDate first(2026, 3, 1), last(2026, 3, 31);
  {
    db::Connection cn = efm::openFile(file);
    efm::DeviceHistory device;
    device.segments.resize(1);
    device.segments[0].NumConfiguredPoints = 8;
    device.points.resize(1);
    const char* tlps[] = {"114, 0, 28", "113, 0, 26", "113, 0, 28", "113, 0, 30",
                          "114, 0, 12", "114, 0, 4",  "114, 0, 23", "114, 0, 33"};
    for (qint16 k = 0; k < 8; ++k) {
      HistoryPointRecord r;
      r.PointNumber = k;
      r.TLP = QString::fromLatin1(tlps[k]);
      r.ArchiveType = k == 0 || k >= 6 ? 134 : 128;
      device.points[0].push_back(r);
    }
    device.selected = {true};
    cn.execute(QStringLiteral("BEGIN"));
    const qint32 header = efm::saveHistoryConfiguration(cn, 1, QStringLiteral("LOI"), QDateTime::currentDateTime(),
                                                        device, [](const QString& t) { return t; });
    efm::HistoryBlock block;
    block.pointNumbers = {0, 1, 2, 3, 4, 5, 6, 7};
    for (QDateTime t = rt::naiveDateTime(first); t <= rt::naiveDateTime(last.addDays(1), QTime(8, 0)); t = t.addSecs(3600)) {
      const double h = t.time().hour();
      block.timeStamps.push_back(efm::deviceSeconds(t));
      block.values.push_back({60, 38.5 + h / 4, 512.75, 61.5, 1.0214, 31.625, 520.125 + h, 4.875});
    }
    efm::saveHistoryData(cn, header, device, 0, 1, block, std::vector<quint32>(8, 0));
    cn.execute(QStringLiteral("COMMIT"));
  }
  model->SectionSelected(efmreport::kConfigurationSection, false);
  model->SectionSelected(efmreport::kHourlySection, true);
  model->ReportPeriodStart(first);
  model->ReportPeriodEnd(last);
  // The bench device's run belongs to no station: the month is its first segment's.
  model->HistorySegment(1);
  clock.start();
  arEfmReport hourly;
  hourly.EfmReport(model);
  hourly.mParentView = view;
  const report::Document month = report::run(hourly);
  int hours = 0;
  for (int i = 0; i < month.pageCount(); ++i) {
    if (report::pageImage(month, i, 96).isNull()) return 1;
    for (const report::Band& b : month.pages[static_cast<size_t>(i)].bands) hours += b.section == QLatin1String("Detail");
  }
  const double monthSeconds = clock.wallSeconds();
  const double monthCpu = clock.cpuPercent();
  releaseView(view);
  session.stop();
  sandbox.printMessages();
  std::printf("pages %d, lines %d; file opened in %.3f s\n", pages.pageCount(), lines, opened);
  std::printf("opened, built and painted in %.3f s, processor %.1f %% of the time taken\n", seconds, cpuPercent);
  std::printf("a month of hourly records: pages %d, lines %d, built and painted in %.3f s, processor %.1f %% of the "
              "time taken\n",
              month.pageCount(), hours, monthSeconds, monthCpu);
  std::printf("goal: each within 1 s\n");
  return seconds <= 1.0 && monthSeconds <= 1.0 ? 0 : 1;
}
