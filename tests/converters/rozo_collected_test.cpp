// The ROZO converter on files the program collected itself: the simulated
// device connected from the command line, KIV > Collect Data into a new
// file, and its conversion through the conversion window, once straight
// after the collection and once from Utilities > Convert EFM File, with the
// shipped Brennic.so in the program's plug-in folder.
#include "common/program_window_fixture.h"
#include "common/settle.h"
#include "common/sim_session.h"

#include <QDir>
#include <algorithm>
#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>

#include "app/settings.h"
#include "collect/frm_collect_kiv_data.h"
#include "collect/frm_convert_efm_file.h"
#include "collect/frm_dialog.h"
#include "common/press.h"
#include "plugin/component.h"
#include "runtime/date_time.h"
#include "sim_clock.h"
#include "sim_history_520.h"
#include "sim_history_logs.h"
#include "sim_history_view.h"
#include "sim_program_site.h"
#include "sim_personas.h"
#include "ui/form_registry.h"
#include "views/views.h"

namespace shelltest {
namespace {

using testwait::settle;

// One run of the parametrised test. `name` becomes the end of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct CollectedCase {
  const char* name;
  const char* persona;
  bool straightAfter;  // converted from the collection window, else from the Utilities menu
};
// GoogleTest finds this by its argument type; without it a failure would show the parameter as raw
// bytes.
void PrintTo(const CollectedCase& c, std::ostream* os) { *os << c.name; }

// Runs `act` on the window of that name once it is shown.
template <class F>
void whenShown(const QString& name, std::function<void(F&)> act) {
  // Each shot checks once and arms the next, so `act` runs from the event loop, once, after the
  // caller has gone on. Callers therefore arm it before the press that opens the window, and `act`
  // must hold its values by copy.
  QTimer::singleShot(30, [name, act] {
    if (auto* f = ui::loadedFormAs<F>(name); f && f->isVisible())
      act(*f);
    else
      whenShown<F>(name, act);
  });
}

// connect() prepares the device and the program's folder, collect() drives the collection window,
// and convertWhenShown() leaves what it saw in `seenRozo`, `meters`, `log` and `status` for the
// test body to check after the windows have closed.
class RozoCollected : public ShellFixture, public testsim::SimSession, public ::testing::WithParamInterface<CollectedCase> {
 protected:
  void TearDown() override {
    for (const char* name : {"frmConvertEfmFile", "frmCollectKivData"})
      if (ui::Form* f = ui::loadedFormAs<ui::Form>(QString::fromLatin1(name))) f->Unload();
    for (const auto& v : gViews().NewEnum()) shellServices().closeTreeWindow(v);
    flushDeletes();
    ShellFixture::TearDown();
    // The clock was built on the session's device, so it goes before the session ends.
    clock.reset();
    endSession();
  }

  // A failed ASSERT only leaves this function, so the caller has to check HasFatalFailure() before
  // going on.
  void connect(const QString& name) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(name);
    ASSERT_TRUE(p);
    startPersona(*p, path(QStringLiteral("kiv.mdb")));
    // Clock, history and the conversion period all start from kNow, so the period covers the
    // logged hours whatever today's date is.
    clock = std::make_unique<kivsim::DeviceClock>(*device, kNow);
    clock->keepClockPoint(*store);
    kivsim::installHistoryArchive(*device, *store, archive);
    if (p->efmHistory)
      kivsim::fillEfmHistorySite(*device, *store, archive, kNow);
    else
      kivsim::fillHistorySite(*device, *store, archive, kNow);
    kivsim::applyPersonaValues(*store, *p);
    // The converter and its lookup database beside the program.
    ASSERT_TRUE(QFile::copy(testdb::builtDatabase(QStringLiteral("rozo.mdb")), path(QStringLiteral("rozo.mdb"))));
    // QFile::copy carries the source's permissions over, so a read-only source would otherwise
    // leave a read-only copy.
    QFile::setPermissions(path(QStringLiteral("rozo.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("plugins")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_BUILT_PLUGINS "/Brennic.so"), path(QStringLiteral("plugins/Brennic.so"))));
    const quint16 port = sim->listenTcp();
    ASSERT_NE(port, 0);
    startOnlineAt(port);
    // Makes sure the program looks for plug-ins in this test's folder, where the copy of
    // Brennic.so was just put.
    ASSERT_EQ(QDir(plugin::pluginFolder()).absolutePath(), QDir(path(QStringLiteral("plugins"))).absolutePath());
  }

  // In the conversion window: ROZO for the flagship series, the last forty
  // days, every meter, the output folder, Start, and Cancel to close.
  // `chooseFile`: the file is chosen in the window's file picker first.
  void convertWhenShown(bool chooseFile = false) {
    const QString target = path(QStringLiteral("out"));
    QDir(folder).mkpath(QStringLiteral("out"));
    whenShown<frmConvertEfmFile>(QStringLiteral("frmConvertEfmFile"), [this, target, chooseFile](frmConvertEfmFile& f) {
      if (chooseFile) {
        // The picker starts in the folder that holds the collected file, and its OK is armed
        // before Browse opens it.
        app::saveSetting(QStringLiteral("InitDir"), QStringLiteral("EfmFilesToConvert"), folder);
        whenShown<frmDialog>(QStringLiteral("frmDialog"), [](frmDialog& d) { testui::press(d, frmDialog::kOk); });
        testui::press(f, frmConvertEfmFile::kBrowseFiles);
      }
      // Read before ROZO is clicked, because the check also wants kKiv960 to be the current
      // choice.
      seenRozo = f.OptionButton(frmConvertEfmFile::kRozo).Visible() && f.OptionButton(frmConvertEfmFile::kKiv960).Value();
      f.OptionButton(frmConvertEfmFile::kRozo).radioButton()->click();
      // With kNow on 10 March 2026 the period runs from 29 January to 10 March.
      f.DTPicker(0).setValue(rt::naiveDateTime(kNow.date().addDays(-40)));
      f.DTPicker(1).setValue(rt::naiveDateTime(kNow.date()));
      meters.clear();
      for (int i = 0; i < f.MeterList().ListCount(); ++i) meters << f.MeterList().List(i);
      testui::press(f, frmConvertEfmFile::kSelectAll);
      whenShown<frmDialog>(QStringLiteral("frmDialog"), [target](frmDialog& d) {
        d.TextBox1().setText(target);
        d.TextBox1_Change();
        testui::press(d, frmDialog::kOk);
      });
      testui::press(f, frmConvertEfmFile::kBrowseFolder);
      testui::press(f, frmConvertEfmFile::kStart);
      // Read after the Start press has returned and before Cancel closes the window.
      log = f.logText();
      status = f.statusText();
      testui::press(f, frmConvertEfmFile::kCancel);
    });
  }

  bool collect(const QString& file, bool convert) {
    bool collected = false, seen = false;
    QTimer poll;
    poll.setInterval(20);
    // Qualified, because the fixture's own connect() hides the plain name. The lambda may capture
    // locals by reference since the timer dies with this function.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* f = ui::loadedFormAs<frmCollectKivData>(QStringLiteral("frmCollectKivData"));
      if (!f || !f->isVisible()) return;
      // Stopped first: the presses below can run the event loop, and another tick would start the
      // whole sequence again.
      poll.stop();
      seen = true;
      testui::press(*f, frmCollectKivData::kSelectAll);
      f->OptionButton(frmCollectKivData::kSaveNew).radioButton()->click();
      if (convert) {
        f->control<ui::CheckBox>(QStringLiteral("CheckBoxConvert")).checkBox()->click();
        f->OptionButton(0).radioButton()->click();
        // Armed before Collect is pressed, since the conversion window follows from that press.
        convertWhenShown();
      }
      // The name must be waiting before Browse asks for it.
      messages->queueFileName(file);
      testui::press(*f, frmCollectKivData::kBrowse);
      testui::press(*f, frmCollectKivData::kCollect);
      // The button's caption turning to "Close" marks the end of the collection; only then is the
      // result read.
      testwait::settleUntil([f] { return f->cmdButton(frmCollectKivData::kClose).Caption() == QLatin1String("Close"); });
      collected = f->lastResult();
      testui::press(*f, frmCollectKivData::kClose);
    });
    poll.start();
    window->menu(QStringLiteral("mnuKiv")).raiseClick(4);
    settle();
    EXPECT_TRUE(seen) << "KIV > Collect Data showed no window";
    EXPECT_TRUE(collected) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    return collected;
  }

  QStringList outputs() const { return QDir(path(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name); }

  const QDateTime kNow = rt::naiveDateTime(QDate(2026, 3, 10), QTime(14, 30, 0));
  std::unique_ptr<kivsim::DeviceClock> clock;
  kivsim::HistoryArchive archive;
  bool seenRozo = false;
  QStringList meters;
  QString log, status;
};

TEST_P(RozoCollected, EveryMeterOfTheCollectedFileGetsItsFourFiles) {
  connect(QString::fromLatin1(GetParam().persona));
  if (HasFatalFailure()) return;
  const QString file = path(QStringLiteral("site.efm"));
  ASSERT_TRUE(collect(file, GetParam().straightAfter));
  if (!GetParam().straightAfter) {
    // Armed before the menu opens the window; `true` because here the file still has to be picked.
    convertWhenShown(true);
    testui::choose(window->menu(QStringLiteral("mnuUtilities")), 5);
    settle();
  }
  EXPECT_TRUE(seenRozo) << "ROZO is offered for the flagship series";
  ASSERT_FALSE(meters.isEmpty()) << log.toStdString();
  EXPECT_EQ(status, QStringLiteral("Conversion COMPLETED.")) << log.toStdString();
  QStringList expected;
  for (const QString& m : meters)
    for (const char* e : {".ana", ".arm", ".evt", ".vol"}) expected << m + QString::fromLatin1(e);
  // outputs() is sorted by name and the lists are compared in order. Meter order alone is not
  // enough: "M 1.ana" sorts before "M.ana", as a space comes before a dot.
  expected.sort();
  EXPECT_EQ(outputs(), expected) << log.toStdString();
  // Every line names its meter first; the volumes hold a line per logged
  // hour, each with the values the meter's history gives its items.
  for (const QString& m : meters) {
    QFile vol(path(QStringLiteral("out/") + m + QStringLiteral(".vol")));
    ASSERT_TRUE(vol.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = vol.readAll().split('\n');
    // Splitting leaves an empty piece after the last line break, so 24 ended lines give 25 pieces
    // and pass.
    EXPECT_GT(lines.size(), 24) << "a day of hours at least: " << m.toStdString();
    int withoutValue = 0;
    for (const QByteArray& l : lines)
      if (!l.isEmpty()) {
        EXPECT_TRUE(l.startsWith(m.toLatin1() + ',')) << l.toStdString();
        // mid(3) drops the meter and the period's start and end, leaving positions 4 to 74, which
        // are 71 items. trimmed() takes off the carriage return, which would otherwise make the
        // last item look filled and hide a line without values.
        const QList<QByteArray> items = l.trimmed().split(',').mid(3);
        EXPECT_EQ(items.size(), 71) << l.toStdString();
        if (std::all_of(items.begin(), items.end(), [](const QByteArray& i) { return i.isEmpty(); })) ++withoutValue;
      }
    EXPECT_EQ(withoutValue, 0) << m.toStdString();
  }
}

// Between them the two cases take both ways into the conversion window.
const CollectedCase kCases[] = {
    {"FlagshipTurbineAndOrificeRunsStraightAfterTheCollection", "960-efm-turbine", true},
    {"TheLiquidVariantFromTheUtilitiesMenu", "960l-meter-1.30", false},
};
INSTANTIATE_TEST_SUITE_P(Personas, RozoCollected, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CollectedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
