// The EFM report dialog as View > EFM Report opens it in the composed
// program: the file's station and meters by device type, its messages for
// files it cannot use (a calibration file among them), the enable rule of
// "&Print Preview" scripted, a preview that shows the report on a view of
// its own, and the device's view and menus given back when it closes.
#include "common/program_window_fixture.h"

#include <QTimer>

#include "efm_fixture.h"
#include "reports/frm_efm_report_960.h"
#include "shell/feature_context.h"
#include "ui/form_registry.h"
#include "ui/mouse_pointer.h"
#include "common/press.h"
#include "common/sim_session.h"
#include "common/settle.h"
#include "shell/mdi_vantrel.h"
#include "shell/shell_services.h"
#include "sim_personas.h"
#include "views/views.h"

namespace efmtest {
namespace {

// Control arrays are addressed by index throughout: cmdButton 0 is the preview, 2 browses for a
// custom layout and 3 picks another data file; TextBox 0 holds the data file's name, 1 and 2 the
// station, 3 the layout; OptionButton 0 is the standard report and 1 the custom one.
class EfmDialog : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeComposedWindowOnDatabases();
  }
  // A test may end with its dialog still open, so the dialog is unloaded while the window it was
  // opened from still exists. The remaining views are released before the base takes the window
  // down.
  void TearDown() override {
    if (frmEfmReport_960* d = dialog()) d->Unload();
    for (const std::shared_ptr<clsView>& v : gViews().NewEnum()) releaseView(v);
    ShellFixture::TearDown();
  }
  // Looks the form up by name among the loaded ones instead of keeping a pointer. Null therefore
  // means that the dialog is not loaded, which is what the refusal tests check.
  static frmEfmReport_960* dialog() { return ui::loadedFormAs<frmEfmReport_960>(QStringLiteral("frmEfmReport_960")); }

  // View > EFM Report, answered with the file.
  frmEfmReport_960* openFromTheMenu(const QString& file) {
    // The answer has to be queued before the menu entry is chosen, because the handler asks for
    // its file during that call. With nothing queued the file choice counts as cancelled, which
    // ACancelledFileChoiceOpensNoDialog relies on.
    messages->queueFileName(file);
    testui::choose(window->menu(QStringLiteral("mnuView")), 2);
    return dialog();
  }

  // A Kiv960 file with two orifice runs and a turbine run, the turbine stored first.
  QString flagshipFile(const QString& name) {
    cfgtest::ConfigFileBuilder b = efmFile(6, QStringLiteral("3.30"));
    // The number of runs of a point type is set at the type's number less 35: two orifice runs at
    // 113 - 35 = 78, one turbine run at 115 - 35 = 80.
    b.configByte(113 - 35, 2).configByte(115 - 35, 1);
    // The rows go in as turbine, run B, run A, so the list order the tests expect (A, B, turbine)
    // cannot come from the order of storage.
    b.value(115, 1, 0, "Turbine A").value(113, 2, 0, "Orifice B").value(113, 1, 0, "Orifice A");
    return b.write(path(name));
  }

  static ui::ComboBox& meters(frmEfmReport_960& d) { return d.control<ui::ComboBox>(QStringLiteral("ComboBox")); }
  // Reads the button's present state and does not run the enable rule, so a test sees what the
  // dialog itself has set so far.
  static bool previewEnabled(frmEfmReport_960& d) {
    return d.control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).Enabled();
  }
  static ui::ListBox& sections(frmEfmReport_960& d) { return d.control<ui::ListBox>(QStringLiteral("ListBox")); }
};

TEST_F(EfmDialog, OpensOnAFlagshipFileWithItsStationAndOrificeRunsBeforeTurbineRuns) {
  frmEfmReport_960* d = openFromTheMenu(flagshipFile(QStringLiteral("a.efm")));
  // Stops here on null, since the following lines dereference the dialog. The scripted messages
  // are printed because a refusal gives its reason there.
  ASSERT_NE(d, nullptr) << messages->texts().join('\n').toStdString();
  EXPECT_EQ(d->Caption(), QStringLiteral("View EFM Report"));
  EXPECT_EQ(messages->fileDialogs.back().title, QStringLiteral("Open"));
  EXPECT_TRUE(messages->fileDialogs.back().filter.contains(QStringLiteral("*.efm")));
  // Built from the header row that efmFile writes: address 3 and group 2 give "A3G2".
  EXPECT_EQ(d->control<ui::TextBox>(QStringLiteral("TextBox"), 1).Text(), QStringLiteral("A3G2"));
  EXPECT_EQ(d->control<ui::TextBox>(QStringLiteral("TextBox"), 2).Text(), QStringLiteral("North Well"));
  ui::ComboBox& list = meters(*d);
  ASSERT_EQ(list.ListCount(), 3);
  EXPECT_EQ(QStringList({list.List(0), list.List(1), list.List(2)}),
            QStringList({"Orifice A", "Orifice B", "Turbine A"}));
  // The item data packs the point type and the run number as type * 100 + number: 113 * 100 + 1 =
  // 11301 for the first orifice run, 115 * 100 + 1 = 11501 for the turbine.
  EXPECT_EQ(std::vector<int>({list.ItemData(0), list.ItemData(1), list.ItemData(2)}),
            std::vector<int>({11301, 11302, 11501}));
  EXPECT_EQ(list.ListIndex(), 0);
  // The preview is available at once because the dialog opens with the first meter chosen, the
  // five sections selected and the standard report set.
  EXPECT_TRUE(previewEnabled(*d));
  ASSERT_EQ(sections(*d).ListCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(sections(*d).Selected(i)) << i;
  EXPECT_EQ(sections(*d).List(0), QStringLiteral("Characteristic/Configuration Data"));
  const auto& start = d->control<ui::DatePicker>(QStringLiteral("DTPicker"), 0);
  EXPECT_EQ(start.Value().date(), QDate::currentDate());
  EXPECT_EQ(start.CustomFormat(), QStringLiteral("M/dd/yyyy"));
  // The Browse button for a custom layout stays disabled as long as the standard report is chosen.
  EXPECT_FALSE(d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 2).Enabled());
  EXPECT_TRUE(d->control<ui::OptionButton>(QStringLiteral("OptionButton"), 0).Value());

  // The menu again brings the open dialog forward without asking for a file.
  const size_t asked = messages->fileDialogs.size();
  testui::choose(window->menu(QStringLiteral("mnuView")), 2);
  EXPECT_EQ(messages->fileDialogs.size(), asked);
  EXPECT_EQ(dialog(), d);
}

// No file name is queued, so the file choice comes back empty. A cancel is not an error, hence the
// check that no message appears either.
TEST_F(EfmDialog, ACancelledFileChoiceOpensNoDialog) {
  testui::choose(window->menu(QStringLiteral("mnuView")), 2);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(EfmDialog, AMidSeriesMeterCarriesItsTypeAndPointAsItemData) {
  cfgtest::ConfigFileBuilder b = efmFile(5, QStringLiteral("1.10"));
  // Runs of point type 46 are counted at 46 + 24 = 70, not at the type less 35 as on the flagship.
  // The count says three, but run 2 gets no rows and the list is expected to hold two entries.
  b.configByte(46 + 24, 3);
  b.value(46, 3, 0, "Run three").value(46, 1, 0, "Run one");
  frmEfmReport_960* d = openFromTheMenu(b.write(path(QStringLiteral("m.efm"))));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(meters(*d).ListCount(), 2);
  EXPECT_EQ(meters(*d).List(1), QStringLiteral("Run three"));
  // Run 3 sits at list position 1, yet its item data is 46 * 100 + 3 = 4603. The number comes from
  // the point and not from the position, which would have given 4602.
  EXPECT_EQ(meters(*d).ItemData(1), 4603);
}

// Files the dialog cannot use: its message, and no dialog.
struct RefusedCase {
  // Becomes the suffix of the generated test's name, so it must consist of characters valid in an
  // identifier.
  const char* name;
  std::function<QString(const QString& path)> write;
  // A function of the path, because one of the messages quotes the file it refuses.
  std::function<QString(const QString& path)> message;
};

const RefusedCase kRefused[] = {
    {"ADeviceTypeWithoutReport",
     [](const QString& p) { return efmFile(12, QStringLiteral("1.10")).write(p); },
     [](const QString&) { return QStringLiteral("EFM Report has not been implemented yet for device type 12"); }},
    {"AFileWithoutDeviceHeader",
     [](const QString& p) {
       cfgtest::ConfigFileBuilder b = efmFile(6, QStringLiteral("3.30"));
       // Comes after the INSERT that efmFile adds, so the file keeps its template tables and
       // configuration but has no device row.
       b.sql(QStringLiteral("DELETE FROM tKivHeader"));
       return b.write(p);
     },
     [](const QString& p) { return p + QStringLiteral(" is not a valid EFM data file."); }},
};

class EfmDialogRefuses : public EfmDialog, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(EfmDialogRefuses, WithItsMessageAndDoesNotOpen) {
  const QString p = path(QStringLiteral("r.efm"));
  GetParam().write(p);
  // The file was written beforehand at the same path, so the dialog is refused for its content and
  // not because the file is absent.
  EXPECT_EQ(openFromTheMenu(p), nullptr);
  EXPECT_TRUE(messages->texts().contains(GetParam().message(p))) << messages->texts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Efm, EfmDialogRefuses, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The device header alone is enough to open the dialog. Without a run there is no meter to print,
// so the preview stays disabled.
TEST_F(EfmDialog, AFileWithoutMetersOpensWithAnEmptyListAndNoPreview) {
  frmEfmReport_960* d = openFromTheMenu(efmFile(6, QStringLiteral("3.30")).write(path(QStringLiteral("e.efm"))));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(meters(*d).ListCount(), 0);
  EXPECT_FALSE(previewEnabled(*d));
}

TEST_F(EfmDialog, PrintPreviewFollowsTheSectionsAndTheReportType) {
  frmEfmReport_960* d = openFromTheMenu(flagshipFile(QStringLiteral("a.efm")));
  ASSERT_NE(d, nullptr);
  ui::ListBox& list = sections(*d);
  for (int i = 0; i < 5; ++i) list.setSelected(i, false);
  // After selections made from code the test runs the enable rule itself. The option buttons
  // further down are expected to update the preview button without such a call.
  d->EnablePrintPreview();
  EXPECT_FALSE(previewEnabled(*d));
  // One selected section is enough to enable the preview.
  list.setSelected(3, true);
  d->EnablePrintPreview();
  EXPECT_TRUE(previewEnabled(*d));

  auto& custom = d->control<ui::OptionButton>(QStringLiteral("OptionButton"), 1);
  auto& fileText = d->control<ui::TextBox>(QStringLiteral("TextBox"), 3);
  custom.setValue(true);
  // Section 3 is still selected, so the missing layout name alone accounts for the disabled
  // preview.
  EXPECT_FALSE(previewEnabled(*d));
  EXPECT_TRUE(d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 2).Enabled());
  // The custom layout's Browse.
  messages->queueFileName(path(QStringLiteral("mine.rpt")));
  d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 2).pushButton()->click();
  EXPECT_EQ(messages->fileDialogs.back().title, QStringLiteral("Select Custom Report"));
  EXPECT_EQ(fileText.Text(), path(QStringLiteral("mine.rpt")));
  // No file mine.rpt was written, so the enable rule goes by the layout's name and does not ask
  // whether the file exists.
  EXPECT_TRUE(previewEnabled(*d));

  d->control<ui::OptionButton>(QStringLiteral("OptionButton"), 0).setValue(true);
  EXPECT_EQ(fileText.Text(), QString());
  EXPECT_TRUE(previewEnabled(*d));
  EXPECT_FALSE(d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 2).Enabled());
  // Going back to the standard report emptied the text box, but the dialog remembered the layout:
  // choosing the custom report again brings the name back without another Browse.
  custom.setValue(true);
  EXPECT_EQ(fileText.Text(), path(QStringLiteral("mine.rpt")));
}

TEST_F(EfmDialog, AnInvalidNewDataFileLeavesTheDialogOpenWithAnEmptyList) {
  frmEfmReport_960* d = openFromTheMenu(flagshipFile(QStringLiteral("a.efm")));
  ASSERT_NE(d, nullptr);
  const QString bad = efmFile(12, QStringLiteral("1.10")).write(path(QStringLiteral("b.efm")));
  messages->queueFileName(bad);
  d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 3).pushButton()->click();
  EXPECT_EQ(dialog(), d);
  // The first file's three meters must be gone. If they stayed, the preview could be started for
  // meters that the newly named file does not have.
  EXPECT_EQ(meters(*d).ListCount(), 0);
  EXPECT_FALSE(previewEnabled(*d));
  // The refused file's name stays in the box, so the name shown matches the file the message was
  // about.
  EXPECT_EQ(d->control<ui::TextBox>(QStringLiteral("TextBox"), 0).Text(), bad);
}

// A calibration file shares the EFM file's layout: the dialog refuses it
// and names the report it has, rather than print a report of placeholders.
// The single-box series' calibration file is no configuration file of the
// flagship either: it is named as what it is, not as a damaged file.
TEST_F(EfmDialog, ACalibrationFileIsRefusedWithTheReportItHas) {
  for (const int kivType : {6, 2}) {
    SCOPED_TRACE(kivType);
    cfgtest::ConfigFileBuilder b = efmFile(kivType, kivType == 6 ? QStringLiteral("3.30") : QStringLiteral("1.12"));
    // With a run the flagship file would be an ordinary usable one, which leaves the calibration
    // header row as the reason for the refusal.
    if (kivType == 6) {
      b.configByte(113 - 35, 1);
      b.value(113, 1, 0, "Orifice A");
    }
    b.sql(QStringLiteral("INSERT INTO tMeterCalibrationHeader (MeterCalibrationHeaderID, KivHeaderID) VALUES (1, 1)"));
    const QString file = b.write(path(QStringLiteral("cal%1.960").arg(kivType)));
    EXPECT_EQ(openFromTheMenu(file), nullptr);
    // Compares the whole list, so a second message, such as the one for an invalid data file,
    // would fail the test too.
    EXPECT_EQ(messages->texts(), QStringList({file + QStringLiteral(" is a calibration file, not an EFM data file: its "
                                                                     "report is View > Calibration Report.")}));
    // Cleared so that the second pass, which compares the whole list again, sees its own message
    // alone.
    messages->clear();
  }
}

TEST_F(EfmDialog, PrintPreviewShowsTheReportOnAViewOfItsOwnAndStaysOpen) {
  frmEfmReport_960* d = openFromTheMenu(flagshipFile(QStringLiteral("a.efm")));
  ASSERT_NE(d, nullptr);
  const int views = gViews().Count();
  // Shows that the timer found a loaded preview. Without this flag a preview that did not open
  // would skip the checks inside the loop and the test would pass.
  bool shown = false;
  // The preview is modal, so the click below does not return until it closes. The checks are
  // therefore posted beforehand and run inside the preview's own event loop, where Unload then
  // lets the click return.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible() && p->isLoaded()) {
        shown = true;
        ASSERT_NE(gViews().ActiveView(), nullptr);
        EXPECT_EQ(gViews().ActiveView()->ViewType(), kViewReport);
        EXPECT_EQ(gViews().Count(), views + 1);
        EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Default);
        p->Unload();
      }
  });
  d->control<ui::CommandButton>(QStringLiteral("cmdButton"), 0).pushButton()->click();
  EXPECT_TRUE(shown);
  // The report's view lives as long as its preview: the count goes up by one while it shows and is
  // back at its earlier value afterwards.
  EXPECT_EQ(gViews().Count(), views);
  EXPECT_EQ(ui::screenMousePointer(), ui::MousePointer::Default);
  EXPECT_EQ(dialog(), d);
  EXPECT_EQ(messages->texts(), QStringList());
}

// The dialog over a connected device: whichever way it closes, the device's
// view is active again and every menu entry is as enabled as before.
class EfmDialogOnline : public shelltest::ShellFixture, public testsim::SimSession {
 protected:
  static frmEfmReport_960* dialogOf() {
    return ui::loadedFormAs<frmEfmReport_960>(QStringLiteral("frmEfmReport_960"));
  }
  // Takes things down from the outside in: dialog, tree windows of the views, pending deletions,
  // main window. The simulated session ends last, so it outlives the windows opened on it.
  void TearDown() override {
    if (frmEfmReport_960* d = dialogOf()) d->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    shelltest::flushDeletes();
    ShellFixture::TearDown();
    endSession();
  }

  // Every entry of every menu as "menu.index=enabled".
  QStringList menuStates() const {
    // The states are kept as text, so a failed comparison names the entry that differs, for
    // example mnuMeter.2=1 against mnuMeter.2=0.
    QStringList out;
    for (const QString& name : window->menuNames()) {
      const ui::Menu& m = window->menu(name);
      for (const ui::MenuItem* item : m.Items())
        out << QStringLiteral("%1.%2=%3").arg(name).arg(item->Index()).arg(item->Enabled() ? 1 : 0);
    }
    return out;
  }
};


TEST_F(EfmDialogOnline, ClosingTheDialogGivesBackTheDevicesViewAndItsMenus) {
  std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("metercal-960-3.20"));
  ASSERT_TRUE(p);
  startPersona(*p, path(QStringLiteral("kiv.mdb")));
  const quint16 port = sim->listenTcp();
  ASSERT_NE(port, 0);
  startOnlineAt(port);
  // Held for the whole test, so the later comparison is with this very view and not with another
  // view of the same device.
  const std::shared_ptr<clsView> device = gViews().ActiveView();
  ASSERT_TRUE(device);
  // Brings the menus up to date for the active device before the baseline is taken.
  window->EnableMenuItems();
  const QStringList before = menuStates();
  // Makes sure the baseline holds an enabled meter entry. With the menus disabled from the start,
  // equal states before and after would prove little.
  ASSERT_TRUE(before.contains(QStringLiteral("mnuMeter.2=1"))) << before.join(' ').toStdString();

  cfgtest::ConfigFileBuilder b = efmFile(6, QStringLiteral("3.30"));
  b.configByte(113 - 35, 1);
  b.value(113, 1, 0, "Orifice A");
  const QString file = b.write(path(QStringLiteral("a.efm")));
  struct Case {
    const char* name;
    std::function<void(frmEfmReport_960&)> close;
  };
  // Button 1 of the dialog is Cancel. The two ways of closing are tried in turn on one session, so
  // the second pass also shows that the dialog opens again after the first.
  const std::vector<Case> cases = {
      {"Cancel", [](frmEfmReport_960& d) { testui::press(d, 1); }},
      {"the close box", [](frmEfmReport_960& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->queueFileName(file);
    testui::choose(window->menu(QStringLiteral("mnuView")), 2);
    frmEfmReport_960* d = dialogOf();
    ASSERT_NE(d, nullptr) << messages->texts().join('\n').toStdString();
    // While the dialog is in front no view is active.
    d->activateWindow();
    // Window activation arrives through the event loop, so events must be processed before the
    // active view is read.
    testwait::settle(50);
    // Establishes that the device's view had really lost its place, so the check after closing
    // proves that it was given back.
    EXPECT_EQ(gViews().ActiveView(), nullptr);
    c.close(*d);
    testwait::settle(50);
    EXPECT_EQ(dialogOf(), nullptr);
    EXPECT_EQ(gViews().ActiveView(), device);
    EXPECT_EQ(menuStates(), before);
  }
}

}  // namespace
}  // namespace efmtest
