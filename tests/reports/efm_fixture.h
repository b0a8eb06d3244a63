// The EFM report tests' base: fresh copies of the program's databases, the
// scripted messages and an empty view list; EFM data files built from the
// template (device header, upload header, configuration rows) for the device
// families the report knows; the report view opened as the dialog opens it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/settings.h"
#include "common/program_window_fixture.h"  // PrintTo of QString
#include "common/config_file_builder.h"
#include "common/scoped_test_context.h"
#include "common/test_databases.h"
#include "dictionary/databases.h"
#include "dictionary/options.h"
#include "report/render.h"
#include "report/report_preview.h"
#include "reports/cls_efm_report.h"
#include "reports/report_view.h"
#include "shell/program_globals.h"
#include "preview_wait.h"
#include "ui/interaction.h"
#include "views/views.h"

namespace efmtest {

// The version text as the device reports it: its part number, then the version.
inline QString versionText(int kivType, const QString& version, const QString& part = {}) {
  const bool flagship = kivType == 6 || kivType == 11 || kivType == 15;
  return (part.isEmpty() ? (flagship ? QStringLiteral("W68123") : QStringLiteral("W68040")) : part) +
         QStringLiteral("      Ver ") + version;
}

// An EFM data file of a device type at a firmware version: the device's
// header row (address 3, group 2, "North Well"), one upload row, and the
// configuration rows a test adds.
inline cfgtest::ConfigFileBuilder efmFile(int kivType, const QString& version,
                                          const QString& station = QStringLiteral("North Well"),
                                          const QString& part = {}) {
  const bool flagship = kivType == 6 || kivType == 11 || kivType == 15;
  std::uint8_t typeByte = static_cast<std::uint8_t>(kivType);
  std::optional<QString> flags;
  if (kivType == 16) typeByte = 2, flags = QStringLiteral("128");
  if (kivType == 18) typeByte = 3, flags = QStringLiteral("128");
  cfgtest::ConfigFileBuilder b = flagship ? cfgtest::flagshipFile(typeByte, versionText(kivType, version, part))
                                          : cfgtest::olderSeriesFile(typeByte, versionText(kivType, version, part), flags);
  b.sql(QStringLiteral("INSERT INTO tKivHeader (KivHeaderID, KivType, KivAddress, KivGroup, StationName) "
                       "VALUES (1, %1, 3, 2, '%2')")
            .arg(kivType)
            .arg(station));
  b.sql(QStringLiteral("INSERT INTO tConfigHeader (ConfigHeaderID, KivHeaderID, Operator, TimeUploaded) "
                       "VALUES (1, 1, 'LOI', '2026-12-18 07:30:05')"));
  return b;
}

// The texts of the lines printed under a section's title, up to the next title.
inline QList<QStringList> linesUnder(const report::Document& doc, const QString& title) {
  QList<QStringList> out;
  bool inside = false;
  for (const report::Page& p : doc.pages)
    for (const report::Band& b : p.bands) {
      if (b.section == QLatin1String("GroupHeader1")) {
        inside = !b.items.empty() && b.items.front().text == title;
        continue;
      }
      if (inside && b.section == QLatin1String("Detail")) out << report::bandTexts(b);
    }
  return out;
}

// Each name printed under a section's title with the value beside it.
inline QMap<QString, QString> printedUnder(const report::Document& doc, const QString& title) {
  QMap<QString, QString> seen;
  for (const QStringList& l : linesUnder(doc, title))
    for (int k = 0; k + 1 < l.size(); k += 2)
      if (!l[k].isEmpty()) seen.insert(l[k], l[k + 1]);
  return seen;
}

class EfmTest : public ::testing::Test {
  testctx::ScopedTestContext context_;

 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(testdb::copyBuiltDatabases(dir.path()));
    openProgramDatabases(dir.path());
    // The program's own files beside them, as the start-up names them (the
    // custom report's display window reads its property catalogue there).
    ProgramFiles::setPaths(dir.path());
    messages = ui::installScriptedInteraction();
    settingsBefore_ = app::settingsFile();
    app::setSettingsFile(path(QStringLiteral("settings.ini")));
  }
  void TearDown() override {
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    closeProgramDatabases();
    app::setSettingsFile(settingsBefore_);
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  // The model of a meter on a report view of the file, as the dialog makes
  // it, with its members from the file; null when the file does not open.
  std::shared_ptr<clsEfmReport> model(const cfgtest::ConfigFileBuilder& file, qint16 pointType, qint16 pointNumber,
                                      bool derived = true) {
    const QString p = file.write(path(QStringLiteral("m%1.efm").arg(++files_)));
    std::shared_ptr<clsView> view = efmreport::openReportView(p);
    if (!view) return nullptr;
    auto m = std::make_shared<clsEfmReport>();
    m->mParentView = view;
    gViews().ActiveView(view);
    m->DataFileName(p);
    m->MeterPointType(pointType);
    m->MeterPointNumber(pointNumber);
    for (int i = 0; i < efmreport::kSectionCount; ++i) m->SectionSelected(i, true);
    if (derived) m->OpenEfmDataFile();
    return m;
  }

  // Runs `inside` while the modal preview that `show` opens is up, then closes it.
  static void whilePreviewShows(const std::function<void(report::ReportPreview&)>& inside,
                                const std::function<void()>& show) {
    reporttest::whilePreviewShows(inside, show);
  }

  QTemporaryDir dir;
  std::shared_ptr<ui::ScriptedInteraction> messages;
  int files_ = 0;
  QString settingsBefore_;
};

}  // namespace efmtest
