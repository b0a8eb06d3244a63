// The calibration report tests' base: fresh copies of the program's
// databases, the scripted messages, a simulated device on TCP loopback with
// an online view over it, and calibration files written by the program's
// own calibration file writer from that view (the header row, one entry per
// step, the configuration snapshot), then reported as the dialog reports
// them: over a report view of the file, in the layout the file asks for.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/settings.h"
#include "common/scoped_test_context.h"
#include "common/scripted_services.h"
#include "common/sim_session.h"
#include "common/test_databases.h"
#include "db/connection.h"
#include "device/cls_kiv.h"
#include "device/cls_kiv_data.h"
#include "device/program_user.h"
#include "dictionary/data_environments.h"
#include "dictionary/databases.h"
#include "dictionary/db_support.h"
#include "forms/calibration/calibration_report.h"
#include "link/cls_comm.h"
#include "link/frm_comm.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "reports/ar_calibration_report.h"
#include "reports/report_view.h"
#include "shell/program_globals.h"
#include "views/file_data_960.h"
#include "views/views.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace caltest {

inline QByteArray floatBytes(float value) {
  QByteArray b(4, '\0');
  std::memcpy(b.data(), &value, 4);
  return b;
}
inline QByteArray textBytes(const char* t, int length = 10) { return QByteArray(t).leftJustified(length, ' ', true); }

// One step of a run: the calibration point (1 DP, 2 SP, 3 temperature,
// 4 low DP, 5 analog input), the action (0 cancel, 1 to 5 set zero to set
// mid 3, 6 offset, 7 verify), the values found and left and the span.
struct Step {
  int calibrationPoint;
  int action;
  double found, left, span;
};

// A calibration run as a calibrating form writes it.
struct CalRun {
  std::vector<std::pair<QString, db::Value>> header;  // the header row's columns
  std::vector<Step> steps;
  qint16 meterType = 0, meterNumber = 0;          // the snapshot's meter (none: 0)
  std::vector<std::pair<qint16, qint16>> inputs;  // the snapshot's inputs (type, number from 1)
  bool snapshot = true;                           // whether the form saved the configuration
};

class CalReportTest : public ::testing::Test,
                      protected testctx::ScopedTestContext,
                      public testui::ScriptedServices<>,
                      protected testsim::OnlineSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testdb::openDatabaseCopies(dir));
    installScriptedServices();
    settingsBefore_ = app::settingsFile();
    app::setSettingsFile(path(QStringLiteral("settings.ini")));
    app::session().setUserName(QStringLiteral("LOI"));
    // The device type names, as the program's start-up reads them.
    DbSupport::LoadKivTypeNames();
  }
  void TearDown() override {
    disconnect();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    endDataEnvironments();
    closeProgramDatabases();
    app::setSettingsFile(settingsBefore_);
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // A device of the type running `version` as its firmware, identified under an online view.
  void connect(qint16 kivType, const QString& version, const std::vector<std::pair<int, int>>& pointCounts) {
    disconnect();
    startFirmware(static_cast<std::uint8_t>(kivType), version, 0, path(QStringLiteral("kiv.mdb")));
    ASSERT_TRUE(attachIdentifiedView(pointCounts)) << messages->texts().join(QLatin1Char('|')).toStdString();
    messages->clear();
  }
  void disconnect() { detachOnlineView(); }
  // The I/O points at their places in the device (place, point type).
  void place(const std::vector<std::pair<int, int>>& places) {
    for (const auto& [at, type] : places) device->setIoPosition(at, static_cast<std::uint8_t>(type));
    frame::Buffer rx{};
    int rxLen = 0;
    ASSERT_EQ(kiv->ReadPointTypePosition(rx, rxLen), 0);
  }
  // A value in the device (points from 1; an I/O point's number is its place + 1).
  void setValue(qint16 pointType, qint16 point, qint16 parameter, const QByteArray& bytes) {
    ASSERT_TRUE(store->setValue(pointType, point - 1, parameter, bytes)) << pointType << "." << parameter;
  }

  // A Kiv960 site: an orifice run on two analog inputs and an RTD, a linear
  // run, and a multivariable sensor, with the values the headings show.
  void connectFlagship() {
    connect(6, QStringLiteral("3.30"),
            {{103, 2}, {106, 1}, {108, 1}, {113, 1}, {114, 1}, {115, 1}, {116, 1}});
    place({{0, 103}, {1, 103}, {2, 106}, {3, 108}});
    setValue(103, 1, 0, textBytes("FT-101"));
    setValue(103, 1, 13, floatBytes(0));
    setValue(103, 1, 17, floatBytes(250));
    setValue(103, 2, 0, textBytes("PT-101"));
    setValue(103, 2, 13, floatBytes(0));
    setValue(103, 2, 17, floatBytes(1000));
    setValue(106, 3, 0, textBytes("TT-101"));
    setValue(106, 3, 14, floatBytes(-40));
    setValue(106, 3, 18, floatBytes(200));
    setValue(113, 1, 0, textBytes("Orifice 1"));
    setValue(113, 1, 15, floatBytes(2.5F));
    setValue(113, 1, 12, floatBytes(4.026F));
    setValue(113, 1, 2, QByteArray(1, '\1'));
    setValue(113, 1, 3, QByteArray(1, '\0'));
    setValue(115, 1, 0, textBytes("Turbine 1"));
    setValue(115, 1, 2, QByteArray(1, '\0'));
    setValue(108, 4, 0, textBytes("MVS-1"));
    setValue(108, 4, 13, floatBytes(0));
    setValue(108, 4, 17, floatBytes(250));
    setValue(108, 4, 29, floatBytes(0));
    setValue(108, 4, 33, floatBytes(1500));
    setValue(108, 4, 44, floatBytes(-40));
    setValue(108, 4, 48, floatBytes(300));
    messages->clear();
  }

  // Writes the run into a new calibration file at `name`, as the calibrating
  // forms do: the file with its header row, an entry per step, the snapshot.
  QString writeFile(const QString& name, const CalRun& run) {
    const QString p = path(name);
    CalibrationHeaderColumns header;
    header.columns = run.header;
    std::optional<CalibrationReport> report = createCalibrationReport(*view, p, header, [] { return true; });
    EXPECT_TRUE(report.has_value()) << messages->texts().join('\n').toStdString();
    if (!report) return p;
    addRun(*report->connection, report->headerId, run);
    return p;
  }
  // The run's entries and snapshot in an open file under its header row.
  void addRun(db::Connection& cn, qint32 headerId, const CalRun& run) {
    for (const Step& s : run.steps) {
      calreport::CalibrationEntry e;
      e.headerId = headerId;
      e.calibrationPoint = s.calibrationPoint;
      e.action = s.action;
      e.found = s.found;
      e.left = s.left;
      e.span = s.span;
      EXPECT_TRUE(calreport::MakeCalibrationReportEntry(cn, e));
    }
    if (run.snapshot) {
      for (const auto& [type, number] : run.inputs)
        EXPECT_TRUE(calreport::SaveMeterConfiguration(cn, *view, run.meterType, run.meterNumber, type, number));
    }
    // The steps a minute apart from a fixed start, so that the lines read the same at every run.
    cn.execute(QStringLiteral("UPDATE tMeterCalibrationEntry SET TimeStamp = "
                              "strftime('%Y-%m-%d %H:%M:%S', '2026-12-18 09:30:00', '+' || MeterCalEntryID || ' minutes')"));
  }

  // The report of a file's run as the dialog makes it: over a report view
  // when the file holds a snapshot, in the layout the file asks for.
  report::Document reportOf(const QString& file, qint32 headerId = 0, arCalibrationReport::Layout* layoutUsed = nullptr,
                            bool* blmHeader = nullptr) {
    std::shared_ptr<clsView> v;
    QString version;
    bool blm = false;
    bool snapshot = false;
    {
      db::Connection cn(file, db::OpenMode::ReadOnly);
      if (headerId == 0)
        headerId = static_cast<qint32>(
            cn.scalar(QStringLiteral("SELECT min(MeterCalibrationHeaderID) FROM tMeterCalibrationHeader")).toLongLong());
      blm = cn.scalar(QStringLiteral("SELECT BLM FROM tMeterCalibrationHeader WHERE MeterCalibrationHeaderID = ?"),
                      {headerId})
                .text() == QLatin1String("True");
      snapshot = cn.scalar(QStringLiteral("SELECT count(*) FROM tConfigData")).toLongLong() > 0;
    }
    if (snapshot) {
      v = efmreport::openReportView(file);
      EXPECT_TRUE(v);
      if (auto* d = v ? dynamic_cast<clsFileData_960*>(v->ConfigData()) : nullptr) version = d->ConfigFileVersion;
    }
    const auto layout = snapshot ? calreport::reportLayoutFor(version, blm)
                                 : (blm ? arCalibrationReport::Layout::Blm : arCalibrationReport::Layout::Standard);
    if (layoutUsed) *layoutUsed = layout;
    arCalibrationReport report(layout);
    report.mParentView = v;
    report.DataFileName(file);
    report.MeterHeaderID(headerId);
    report::Document d = report.pages();
    if (blmHeader) *blmHeader = report.isBlmHeader();
    report.ActiveReport_Terminate();
    return d;
  }

  // The texts of the bands of a section, page after page, each band's joined by " | ".
  static QStringList bandsOf(const report::Document& d, const QString& section) {
    QStringList out;
    for (const report::Page& p : d.pages)
      for (const report::Band& b : p.bands)
        if (b.section == section) {
          QStringList texts = report::bandTexts(b);
          while (!texts.isEmpty() && texts.back().isEmpty()) texts.removeLast();
          out << texts.join(QStringLiteral(" | "));
        }
    return out;
  }
  // "A", the address, "G", the group, " - " and the station name of the file's device header.
  static QString stationOf(const QString& file) {
    return db::Connection(file, db::OpenMode::ReadOnly)
        .scalar(QStringLiteral("SELECT 'A' || KivAddress || 'G' || KivGroup || ' - ' || coalesce(StationName, '') "
                               "FROM tKivHeader"))
        .text();
  }
  // The text of a control on the first page.
  static QString textOf(const report::Document& d, const QString& control) {
    if (d.pages.empty()) return QStringLiteral("<no page>");
    for (const report::Band& b : d.pages.front().bands)
      for (const report::Printed& p : b.items)
        if (p.name == control) return p.text;
    return QStringLiteral("<none>");
  }

  QTemporaryDir dir;
  QString settingsBefore_;
};

// The header columns of an orifice run of the meter calibration form.
inline std::vector<std::pair<QString, db::Value>> orificeHeader() {
  return {{QStringLiteral("MeterPoint"), QStringLiteral("Orifice 1")},
          {QStringLiteral("MeterDescription"), QStringLiteral("Sales Meter")},
          {QStringLiteral("DiffCalPoint"), QStringLiteral("103,0,21")},
          {QStringLiteral("StaticCalPoint"), QStringLiteral("103,1,21")},
          {QStringLiteral("TempCalPoint"), QStringLiteral("106,2,21")},
          {QStringLiteral("MeterCalPoint"), QStringLiteral("113,1,0")}};
}

}  // namespace caltest
