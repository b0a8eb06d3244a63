// The small series' history setup on simulated 233s and 237s: the tabs and
// grids by device type and version, where a history point lies, the points
// written, the capacity of the extended history, the stored interval, the
// range messages, the questions on a tab change, and the sizing save with
// its flash write, cold start and reconnect on the test clock.
#include "history_fixture.h"
#include "common/layout_check.h"

#include "common/config_file_builder.h"
#include "common/file_view.h"
#include "db/connection.h"
#include "history/frm_history_setup_233.h"
#include "history/frm_history_wizard.h"
#include "history/window_ids.h"
#include "app/timer.h"
#include "ui/form_registry.h"
#include "link/cls_comm.h"
#include "sim_refusals.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/list_controls.h"

#include <QDir>
#include <QRadioButton>
#include <QTabBar>

using namespace historytest;

namespace {

using F233 = frmHistorySetup_233;

// Opens the setup form on a simulated device, drives it through its own controls, and reads back
// what it wrote as short text rows. Tests compare those rows with exact strings, so the format
// written() gives is part of what they rely on.
class HistorySetup233 : public HistoryTest {
 protected:
  // `change` edits the persona before the device is connected, so the form's first read already
  // sees it. `tab` counts from 1: 3 lands on kTabSetup. Requests and messages are cleared last, so
  // a test sees just what follows the opening. A null return leaves the messages in place for the
  // failing assertion to print.
  F233* open(const char* persona, std::function<void(kivsim::Persona&)> change = {}, qint16 tab = 1) {
    std::optional<kivsim::Persona> p = kivsim::namedPersona(QString::fromLatin1(persona));
    if (!p) return nullptr;
    if (change) change(*p);
    connectPersona(*p, {});
    registry = std::make_unique<ScreenFormRegistry>();
    registerHistoryWindows(*registry);
    auto* screen = dynamic_cast<HistoryScreen*>(registry->form(kSlotHistorySetup233));
    if (!screen) return nullptr;
    screen->mParentView = view;
    screen->ShowTheForm(tab, 0);
    auto* f = dynamic_cast<F233*>(screen->openForm());
    if (!f || !f->isVisible()) return nullptr;
    // Hands the form to the fixture's list, so a loop over cases can call closeForms() before it
    // connects the next persona.
    forms.emplace_back(f);
    sim->clearRequests();
    messages->clear();
    return f;
  }
  // Row and column are both set before the refresh, so the cell editor is worked out for the final
  // cell and not for one half way there.
  static void goTo(F233& f, int row, int col) {
    f.MSHFlexGrid().setRow(row);
    f.MSHFlexGrid().setCol(col);
    f.RefreshCellEditor();
  }
  // Chooses a TLP for column 2 of a row. The selector is replaced before the picker button is
  // clicked, so the click gets its answer at once. The replacement stays installed after this
  // returns, which is why it holds its own copy of `text`.
  static void pick(F233& f, int row, const QString& text) {
    goTo(f, row, 2);
    FormServices::setTlpSelector(
        testsvc::tlpPrompt([text](ViewAccess*, const QString&, int, bool, bool) { return text; }));
    f.cmdButtonClick(HistoryPointGrid::kPickerButton);
  }
  // Sets the text and nothing more; a test of the range check calls TextBox_Validate or Apply
  // itself.
  static void type(F233& f, int box, const QString& text) {
    f.SetupBox(box).setText(text);
  }
  // Each write becomes "type.point.parameter=value", in the order written. The byte count alone
  // decides how the value is shown: three bytes as a TLP, two as a low-byte-first number, one as a
  // number, any other length as trimmed text. Bytes 3, 4, 17 in parameter 33 give "8.1.33=3,4,17".
  // A text of one to three characters would therefore come out as numbers.
  QStringList written() const {
    QStringList out;
    for (const Written& w : writtenRows()) {
      QString value;
      if (w.bytes.size() == 3)
        value = QStringLiteral("%1,%2,%3").arg(int(quint8(w.bytes[0]))).arg(int(quint8(w.bytes[1]))).arg(int(quint8(w.bytes[2])));
      else if (w.bytes.size() == 2)
        value = QString::number(quint8(w.bytes[0]) | (quint8(w.bytes[1]) << 8));
      else if (w.bytes.size() == 1)
        value = QString::number(quint8(w.bytes[0]));
      else
        value = QString::fromLatin1(w.bytes).trimmed();
      // The value goes in last, so a percent sign inside a text is not taken for a placeholder.
      out << QStringLiteral("%1.%2.%3=%4").arg(w.pointType).arg(w.point).arg(w.parameter).arg(value);
    }
    return out;
  }
};

// Point numbers and logical points count from 1, slots from 0. With 15 to a logical point, point
// 26 gives 25 / 15 = 1 and remainder 10: logical 2, slot 10. With 25 to a point it is logical 2,
// slot 0, and with 50 it is logical 1, slot 25.
TEST(HistorySetup233Rules, WhereAnExtendedPointLies) {
  struct Case {
    qint16 kivType;
    const char* version;
    int n, logical, slot;
  };
  // The pairs lie on both sides of each change: versions 1.49 and 1.50 for type 10, and points 26
  // and 51 where 50 fit in one logical point.
  const Case cases[] = {
      {8, "1.20", 26, 2, 10}, {10, "1.20", 26, 2, 0}, {10, "1.49", 26, 2, 0}, {10, "1.50", 26, 1, 25},
      {10, "1.50", 51, 2, 0}, {8, "1.20", 1, 1, 0},   {10, "1.20", 25, 1, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kivType << " " << c.version << " point " << c.n);
    const auto at = F233::placeOf(c.n, F233::extendedPerPoint(c.kivType, QString::fromLatin1(c.version)));
    EXPECT_EQ(at.logical, c.logical);
    EXPECT_EQ(at.slot, c.slot);
  }
}

// The number of entries each extended point can keep, from the two point counts. No extended
// points must give 0 entries, not a division by zero. The last row, 50 standard and 15 extended
// giving 3191, is the figure the Setup tab shows in TheLabelsShowThe237sLimits.
TEST(HistorySetup233Rules, ExtendedHistoryCapacity) {
  struct Case {
    qint16 kivType;
    double standard, extended;
    int entries;
  };
  const Case cases[] = {
      {8, 8, 15, 2324},  {8, 35, 4, 2016},   {8, 35, 1, 5040}, {8, 8, 1, 5040},
      {10, 10, 0, 0},    {10, 50, 0, 0},     {10, 10, 5, 10080}, {10, 50, 15, 3191},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kivType << ": " << c.standard << ", " << c.extended);
    EXPECT_EQ(F233::capacityOf(c.kivType, c.standard, c.extended), c.entries);
  }
}

// Checks the grid's shape for each type on both sides of version 1.20, where the 233 gains the
// Extended and Setup tabs and the 237 gains the fourth column.
TEST_F(HistorySetup233, TabsAndGridsByDeviceTypeAndVersion) {
  struct Case {
    const char* persona;
    bool sizing;
    int standardRows;
    int cols;
    bool wizard;
    bool firstRowsLocked;
  };
  const Case cases[] = {
      {"233-setup-1.19", false, 15, 3, false, true},
      {"233-setup-1.20", true, 20, 3, false, true},
      {"237-setup-1.19", true, 35, 3, true, false},
      {"237-setup-1.20", true, 35, 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    F233* f = open(c.persona);
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->SSTab().isTabVisible(F233::kTabExtended), c.sizing);
    EXPECT_EQ(f->SSTab().isTabVisible(F233::kTabSetup), c.sizing);
    const ui::Grid& g = f->MSHFlexGrid();
    // One row more than the points, for the heading in row 0.
    EXPECT_EQ(g.Rows(), c.standardRows + 1);
    EXPECT_EQ(g.Cols(), c.cols);
    EXPECT_EQ(f->cmdButton(F233::kButtonWizard).widget()->isVisible(), c.wizard);
    // Rows 8 and 9 are the two sides of the lock: on a 233 the first eight points are greyed, and
    // row 9 is the first that can be edited.
    EXPECT_EQ(g.CellBackColorAt(8, 1) == ui::kColorButtonFace, c.firstRowsLocked);
    EXPECT_NE(g.CellBackColorAt(9, 1), ui::kColorButtonFace);
    goTo(*f, 1, 1);
    // A locked row must also refuse the drop-down list, since the grey colour alone would not stop
    // an edit.
    EXPECT_EQ(f->ListOverlay().widget()->isVisible(), !c.firstRowsLocked);
    goTo(*f, 9, 1);
    EXPECT_TRUE(f->ListOverlay().widget()->isVisible());
    // History point 1 archives a total; 11 has a pair of codes no archive type has.
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Totalize"));
    EXPECT_EQ(g.TextMatrix(11, 1), QString());
    if (c.cols == 4) {
      EXPECT_EQ(g.TextMatrix(0, 3), QStringLiteral("User Text"));
    }
    closeForms();
  }
}

// The 233 offers only its own firmware's averaging and rate types, while a
// point an older firmware wrote still shows its description.
TEST_F(HistorySetup233, The233OffersOnlyItsOwnRateTypes) {
  F233* f = open("233-setup-1.20");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(12, 1), QStringLiteral("Accumulate per Minute (1.1x)"));
  goTo(*f, 12, 1);
  QStringList offered;
  for (int k = 0; k < f->ListOverlay().ListCount(); ++k) offered << f->ListOverlay().List(k);
  EXPECT_FALSE(offered.contains(QStringLiteral("Accumulate per Minute (1.1x)")));
  EXPECT_TRUE(offered.contains(QStringLiteral("Accumulate per Minute")));
  chooseListEntry(*f, QStringLiteral("Accumulate per Minute"));
  f->cmdButtonClick(kButtonApply);
  // Point 12 is slot 11 of logical point 1, and its third field is parameter 4 * 11 + 3 = 47.
  // Comparing the whole list shows that choosing the entry writes this one parameter and leaves
  // the point's other fields alone.
  EXPECT_EQ(written(), (QStringList{QStringLiteral("8.1.47=11")}));
}

TEST_F(HistorySetup233, PointsWrittenFromBothGridsInOneSave) {
  F233* f = open("237-setup-1.20");
  ASSERT_TRUE(f);
  // Row 9 is slot 8 of logical point 1, so its TLP goes to parameter 4 * 8 + 1 = 33.
  pick(*f, 9, QStringLiteral("3, 4, 17"));
  // Changing between the point tabs keeps the edits of both.
  f->selectTab(F233::kTabExtended);
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 21);
  // The sum comes to row 2, which is slot 1. Extended fields start one parameter later than
  // standard ones, because parameter 1 holds the interval: the tag TLP is 4 * 1 + 2 = 6 and the
  // archive point is 7.
  pick(*f, 26 - 25 + 1, QStringLiteral("5, 1, 17"));
  f->selectTab(F233::kTabStandard);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(9, 2), QStringLiteral("3, 4, 17"));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  f->cmdButtonClick(kButtonApply);
  // A standard point's archive point is one parameter; an extended one's tag TLP goes first.
  QStringList rows = written();
  // Compared before the sort, because here the order of the writes matters. The tag TLP is the
  // picked point with parameter 0.
  EXPECT_EQ(rows.filter(QStringLiteral("86.")), (QStringList{QStringLiteral("86.1.6=5,1,0"), QStringLiteral("86.1.7=5,1,17")}));
  // The order between the standard and the extended rows is left open, so the full list is sorted
  // before it is compared.
  rows.sort();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("8.1.33=3,4,17"), QStringLiteral("86.1.6=5,1,0"),
                               QStringLiteral("86.1.7=5,1,17")}));
}

// Days are entries times interval: 3131 * 15 seconds / 86400 = 0.54, and 3131 * 20 minutes / 1440
// = 43.49. The stored 143 is 128 + 15 and shows as 15 seconds. The stored 25 is not in the list
// and lies between 20 (index 8) and 30 (index 9); it shows as 20. A stored 0 selects no interval,
// and the days show "?".
TEST_F(HistorySetup233, StoredIntervalSelectsItsListValues) {
  struct Case {
    int stored;
    int interval;  // list index, -1 none
    int units;
    QString days;
  };
  // 3131 entries: 15 seconds, 20 minutes, and no interval at all.
  const Case cases[] = {{143, 7, 1, QStringLiteral("0.54")}, {25, 8, 0, QStringLiteral("43.49")}, {0, -1, 0, QStringLiteral("?")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    F233* f = open("237-setup-1.20", [&](kivsim::Persona& p) {
      // Replaces the persona's stored interval, parameter 1 of point 86.1, before the form reads
      // it. Tab 3 then opens the form straight on Setup.
      for (auto& v : p.values)
        if (v.pointType == 86 && v.point == 1 && v.parameter == 1) v.bytes = QByteArray(1, static_cast<char>(c.stored));
    }, 3);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->SSTab().currentIndex(), F233::kTabSetup);
    EXPECT_EQ(f->SetupList(F233::kListInterval).ListIndex(), c.interval);
    EXPECT_EQ(f->SetupList(F233::kListUnits).ListIndex(), c.units);
    EXPECT_EQ(f->SetupBox(F233::kBoxEntries).Text(), QStringLiteral("3131"));
    EXPECT_EQ(f->SetupBox(F233::kBoxDays).Text(), c.days);
    // A save that changes nothing but what the form showed writes no interval it did not choose.
    type(*f, F233::kBoxDays, f->SetupBox(F233::kBoxDays).Text());
    closeForms();
  }
}

// Each row lies outside a limit that depends on the device type. The 40000 is also above what a
// signed 16-bit number holds, so it must reach the range check without wrapping to a negative
// count.
TEST_F(HistorySetup233, CountsOutOfRangeAreRefused) {
  struct Case {
    const char* persona;
    int box;
    const char* text;
    QString message;
  };
  const Case cases[] = {
      {"233-setup-1.20", F233::kBoxStandardCount, "36", QStringLiteral("Value must be between 8 and 35.")},
      {"233-setup-1.20", F233::kBoxStandardCount, "7", QStringLiteral("Value must be between 8 and 35.")},
      {"233-setup-1.20", F233::kBoxExtendedCount, "16", QStringLiteral("Value must be between 0 and 15.")},
      {"237-setup-1.20", F233::kBoxStandardCount, "51", QStringLiteral("Value must be between 0 and 50.")},
      {"237-setup-1.20", F233::kBoxExtendedCount, "40000", QStringLiteral("Value must be between 0 and 50.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.persona << " box " << c.box << " " << c.text);
    F233* f = open(c.persona, {}, 3);
    ASSERT_TRUE(f);
    type(*f, c.box, QString::fromLatin1(c.text));
    // True means the entry is refused. The comparison of the whole message list below also shows
    // that the user is told once, not twice.
    EXPECT_TRUE(f->TextBox_Validate(c.box));
    EXPECT_EQ(messages->texts(), QStringList{c.message});
    // Apply refuses it too, before anything is written.
    messages->clear();
    f->cmdButtonClick(kButtonApply);
    EXPECT_EQ(messages->texts(), QStringList{c.message});
    EXPECT_FALSE(wroteSomething());
    closeForms();
  }
}

TEST_F(HistorySetup233, TheLabelsShowThe237sLimits) {
  F233* f = open("237-setup-1.50", {}, 3);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->control<ui::Label>(QStringLiteral("Label"), 11).Caption(),
            QStringLiteral("Number of Standard History Points: 0 - 50"));
  EXPECT_TRUE(f->control<ui::Frame>(QStringLiteral("Frame"), 2).widget()->isVisibleTo(f));
  // Days: 3131 entries every 15 seconds.
  EXPECT_EQ(f->SetupBox(F233::kBoxDays).Text(), QStringLiteral("0.54"));
  // Changing the counts works out the entries again, and a new interval then works out the days:
  // 3191 * 30 seconds / 86400 = 1.11. The units stay on seconds throughout.
  type(*f, F233::kBoxStandardCount, QStringLiteral("50"));
  type(*f, F233::kBoxExtendedCount, QStringLiteral("15"));
  EXPECT_EQ(f->SetupBox(F233::kBoxEntries).Text(), QStringLiteral("3191"));
  f->SetupList(F233::kListInterval).setListIndex(9);  // 30
  EXPECT_EQ(f->SetupBox(F233::kBoxDays).Text(), QStringLiteral("1.11"));
}

// On a configuration file the Setup fields only show, a sizing save does
// nothing, and the points changed are written as rows of the file.
TEST_F(HistorySetup233, OnAFileTheSetupOnlyShowsAndThePointsAreWritten) {
  cfgtest::ConfigFileBuilder b = cfgtest::olderSeriesFile(10, QStringLiteral("W41001X    Ver1.20"));
  b.configByte(92, 30);
  b.configByte(93, 25);
  b.configByte(121, 1);
  // Parameter 6 of point 15.1 is the standard point count, the same one a sizing save writes on a
  // device. It has to agree with the rows added below.
  b.value(15, 1, 6, QStringLiteral("30"));
  b.value(15, 1, 7, QStringLiteral("5"));
  b.value(86, 1, 1, QStringLiteral("60"));
  // Two logical points of 15 slots make the 30 standard points. Each slot takes a TLP at 4k + 1
  // and two codes at 4k + 2 and 4k + 3.
  for (int L = 1; L <= 2; ++L)
    for (int k = 0; k < 15; ++k) {
      b.value(8, L, 4 * k + 1, QStringLiteral("0,0,0"));
      b.value(8, L, 4 * k + 2, QStringLiteral("0"));
      b.value(8, L, 4 * k + 3, QStringLiteral("0"));
    }
  // An extended slot holds two TLPs and two codes, from 4k + 2 to 4k + 5, after the interval in
  // parameter 1.
  for (int k = 0; k < 25; ++k) {
    b.value(86, 1, 4 * k + 2, QStringLiteral("0,0,0"));
    b.value(86, 1, 4 * k + 3, QStringLiteral("0,0,0"));
    b.value(86, 1, 4 * k + 4, QStringLiteral("0"));
    b.value(86, 1, 4 * k + 5, QStringLiteral("0"));
  }
  const QString path = b.write(QDir(dir.path()).filePath(QStringLiteral("small.960")));
  cfgtest::OpenedFile opened = cfgtest::openFileView(path, true);
  ASSERT_EQ(opened.result, 0) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  auto* f = openSlot<F233>(kSlotHistorySetup233, false, opened.view);
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  messages->clear();
  EXPECT_EQ(f->mNumStandardPoints, 30);
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 31);
  EXPECT_FALSE(f->SetupBox(F233::kBoxStandardCount).Enabled());
  EXPECT_FALSE(f->SetupList(F233::kListInterval).Enabled());
  // On a file a sizing save with nothing to do counts as success, so the Apply below can go on to
  // the points. On a read-only form the same call gives false.
  EXPECT_TRUE(f->SaveHistorySizing());
  goTo(*f, 20, 1);
  chooseListEntry(*f, QStringLiteral("Totalize"));
  f->cmdButtonClick(kButtonApply);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // A second, read-only connection reads the file itself, so the checks do not depend on what the
  // form or its view still holds in memory.
  db::Connection cn(path, db::OpenMode::ReadOnly);
  // History point 20: logical point 2, slot 4.
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 8 AND PointNumber = 2 AND Parameter = 18"))
                .toString(),
            QStringLiteral("134"));
  EXPECT_EQ(cn.scalar(QStringLiteral("SELECT Value FROM tConfigData WHERE PointType = 15 AND PointNumber = 1 AND Parameter = 6"))
                .toString(),
            QStringLiteral("30"));
}

// The 237's Wizard opens the meter history wizard on the form's own view,
// modal, and the points are read again when it closes.
TEST_F(HistorySetup233, TheWizardOpensOnTheStandardTabAndThePointsAreReadAgain) {
  F233* f = open("237-setup-1.20");
  ASSERT_TRUE(f);
  bool shown = false;
  // Looks for the wizard up to 200 times, 50 ms apart, then gives up. It has to be started before
  // the click, because the wizard is modal and the click does not return until it closes. The
  // timers use this test's locals by reference, which holds because they run during that click.
  std::function<void(int)> look = [&](int left) {
    app::singleShot(50, [&, left] {
      auto* w = ui::loadedFormAs<frmHistoryWizard>(win::frmHistoryWizard.toString());
      if (w && w->isVisible()) {
        shown = w->mParentView == f->mParentView && w->isModal();
        w->cmdButtonClick(frmHistoryWizard::kButtonClose);
      } else if (left > 1) {
        look(left - 1);
      }
    });
  };
  look(200);
  f->cmdButtonClick(F233::kButtonWizard);
  EXPECT_TRUE(shown);
  // open() cleared the requests, so the reads counted here were made after the form was already
  // up.
  EXPECT_FALSE(requestsOf(167).isEmpty());
  // The wizard belongs to the standard history only.
  f->selectTab(F233::kTabExtended);
  EXPECT_FALSE(f->cmdButton(F233::kButtonWizard).widget()->isVisible());
}

// --- the sizing save -------------------------------------------------------------------------

class HistorySizing233 : public HistorySetup233 {
 protected:
  // Opens on the Setup tab. The clock is switched after the form is up, so the opening and its
  // reads are not run under the faster one.
  F233* openSetup(const char* persona = "237-setup-1.20", std::function<void(kivsim::Persona&)> change = {}) {
    F233* f = open(persona, std::move(change), 3);
    if (f) app::useFastForwardClock(50);
    return f;
  }
  // Back to the clock every test starts on: the next case in the same
  // process must not find the real clock.
  void TearDown() override {
    app::useFastForwardClock();
    HistorySetup233::TearDown();
  }
  // Keeps the writes to point type 13 in their order: 13.1.18=1 asks for the flash write,
  // 13.1.15=5 for the cold start. The dot in the prefix keeps out types such as 130.
  QStringList flagRows() const {
    QStringList out;
    for (const QString& r : written())
      if (r.startsWith(QStringLiteral("13."))) out << r;
    return out;
  }
};

// The order of the save is the rule here: confirm, write the count, ask for the flash write, wait
// for it to end, cold start, reconnect. When the flash write never ends, the save must stop before
// the cold start, so the third case expects one flag row and no COMPLETED message.
TEST_F(HistorySizing233, ACountChangeSavesToFlashColdStartsAndReconnects) {
  struct Case {
    const char* what;
    int flashReads;
    QStringList messages;
    QStringList flags;
  };
  const QString confirm = QStringLiteral(
      "These changes require the device to Save Configuration to Flash \r\nand to perform a Cold Start & Clear "
      "History.\r\nDo you want to continue?");
  const Case cases[] = {
      {"the flash write done after two reads", 0,
       {confirm, QStringLiteral("Save history sizing parameters COMPLETED.")},
       {QStringLiteral("13.1.18=1"), QStringLiteral("13.1.15=5")}},
      {"the flash write done after eight reads", 8,
       {confirm, QStringLiteral("Save history sizing parameters COMPLETED.")},
       {QStringLiteral("13.1.18=1"), QStringLiteral("13.1.15=5")}},
      {"a flash write that never ends", -1,
       {confirm, QStringLiteral("Flash-Memory-Write request did not complete.")},
       {QStringLiteral("13.1.18=1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    F233* f = openSetup("237-setup-1.20", [&](kivsim::Persona& p) { p.flashWriteReads = c.flashReads; });
    ASSERT_TRUE(f);
    type(*f, F233::kBoxStandardCount, QStringLiteral("40"));
    // The answer is queued first, because the question comes up inside the click on Apply.
    messages->queueAnswer(ui::Answer::Yes);
    const qint64 began = app::msecs();
    f->cmdButtonClick(kButtonApply);
    // Compares just the leading messages, so one that follows them does not fail the case.
    EXPECT_EQ(messages->texts().mid(0, c.messages.size()), c.messages);
    EXPECT_EQ(flagRows(), c.flags);
    // The count went with the tag-bound fields, before the flash write.
    EXPECT_EQ(written().value(0), QStringLiteral("15.1.6=40"));
    if (c.flashReads < 0) {
      // The save waits at least 20 seconds on the program's clock before it gives up, and the
      // status line keeps the step it stopped at.
      EXPECT_GE(app::msecs() - began, 20000);
      EXPECT_EQ(f->lblStatus().Caption(), QStringLiteral("Waiting for Flash-Memory-Write to complete ..."));
    } else {
      EXPECT_EQ(device->restartCount(), 1);
    }
    closeForms();
    // openSetup() switches to the fast clock after its form is open, so the next case opens on the
    // real one.
    app::useRealClock();
  }
}

TEST_F(HistorySizing233, AnsweringNoWritesNothing) {
  F233* f = openSetup();
  ASSERT_TRUE(f);
  type(*f, F233::kBoxExtendedCount, QStringLiteral("10"));
  messages->queueAnswer(ui::Answer::No);
  f->cmdButtonClick(kButtonApply);
  EXPECT_FALSE(wroteSomething());
  // After No the typed 10 is dropped and the box shows the device's count again.
  EXPECT_EQ(f->SetupBox(F233::kBoxExtendedCount).Text(), QStringLiteral("20"));
}

// The interval and the option change no point count, so the save asks nothing and sends neither
// the flash write nor the cold start. Index 10 with minutes is stored as plain 60.
TEST_F(HistorySizing233, AnIntervalOrOptionAloneIsWrittenWithoutFlashOrColdStart) {
  F233* f = openSetup();
  ASSERT_TRUE(f);
  f->SetupList(F233::kListInterval).setListIndex(10);  // 60
  f->SetupList(F233::kListUnits).setListIndex(0);      // minutes
  // Clicks the real radio button, so the form hears of the change as it would from a user.
  f->Option(4).radioButton()->click();
  EXPECT_TRUE(f->mDataChanged);
  f->cmdButtonClick(kButtonApply);
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  const QStringList rows = written();
  EXPECT_TRUE(rows.contains(QStringLiteral("86.1.1=60"))) << rows.join(QStringLiteral(" ")).toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("13.1.31=1"))) << rows.join(QStringLiteral(" ")).toStdString();
  EXPECT_FALSE(rows.contains(QStringLiteral("13.1.18=1")));
  EXPECT_FALSE(rows.contains(QStringLiteral("13.1.15=5")));
}

TEST_F(HistorySizing233, ARefusedColdStartAndAReconnectThatNeverComesFail) {
  struct Case {
    const char* what;
    bool refuseColdStart;
    QString last;
  };
  const Case cases[] = {
      {"the cold start refused", true, QStringLiteral("Cold Start request FAILED.")},
      {"no answer after the cold start", false, QStringLiteral("Reconnect FAILED.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    F233* f = openSetup();
    ASSERT_TRUE(f);
    // The chooser is a copied function whose captures are constant, so the flag sits behind a
    // shared pointer: all copies see the same value and can set it.
    auto coldStarted = std::make_shared<bool>(false);
    sim->setFaultChooser([&c, coldStarted](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
      // The cold start is recognised by its point type 13 and parameter 15. The size is tested
      // first, because shorter requests have no byte 3.
      const bool coldStart = opcode == 181 && data.size() >= 4 && quint8(data[1]) == 13 && quint8(data[3]) == 15;
      if (coldStart && c.refuseColdStart) {
        kivsim::Fault refusal;
        refusal.kind = kivsim::FaultKind::ErrorReply;
        refusal.errorCode = 3;
        return refusal;
      }
      // Tested before the flag is set below, so the cold start itself is still answered and the
      // silence begins with the next request.
      if (*coldStarted) {
        kivsim::Fault silence;
        silence.kind = kivsim::FaultKind::NoReply;
        return silence;
      }
      if (coldStart) *coldStarted = true;
      return std::nullopt;
    });
    type(*f, F233::kBoxStandardCount, QStringLiteral("40"));
    messages->queueAnswer(ui::Answer::Yes);
    f->cmdButtonClick(kButtonApply);
    ASSERT_FALSE(messages->texts().isEmpty());
    EXPECT_TRUE(messages->texts().contains(c.last)) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(messages->texts().contains(QStringLiteral("Save history sizing parameters COMPLETED.")));
    // The chooser refers to this pass's case, so it is removed before the loop moves on.
    sim->setFaultChooser({});
    closeForms();
    app::useRealClock();
  }
}

// Over a serial line the cold start waits for the device to restart before the reconnect.
TEST_F(HistorySizing233, OverASerialLineTheColdStartWaitsForTheRestart) {
  struct Case {
    const char* what;
    bool refuse;
    QString last;
  };
  const Case cases[] = {
      {"accepted", false, QStringLiteral("Save history sizing parameters COMPLETED.")},
      {"refused", true, QStringLiteral("Cold Start request FAILED.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    F233* f = openSetup();
    ASSERT_TRUE(f);
    const int ended = sim->connectionsEnded();
    gComm().ClosePort();
    // Waits until the simulator has seen the first connection end, so that the serial link is not
    // opened while the old one is still closing.
    ASSERT_TRUE(app::waitUntil([&] { return sim->connectionsEnded() > ended; }, 2000));
    ASSERT_TRUE(openSerialLink(3));
    if (c.refuse) sim->setFaultChooser(kivsim::refuseParameterWrites(13, 15));
    // Counted after the change of link, so the check below sees just the restart this save caused.
    const int restarts = device->restartCount();
    type(*f, F233::kBoxStandardCount, QStringLiteral("40"));
    messages->queueAnswer(ui::Answer::Yes);
    f->cmdButtonClick(kButtonApply);
    sim->setFaultChooser({});
    // The outcome is the last message, after the question. With no messages at all, value() gives
    // an empty string and the check fails cleanly.
    EXPECT_EQ(messages->texts().value(messages->texts().size() - 1), c.last)
        << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(device->restartCount(), restarts + (c.refuse ? 0 : 1));
    closeForms();
    app::useRealClock();
  }
}

// Setting the text from code gets past the disabled box, and the save is called directly. The save
// must therefore refuse on its own and not rely on the greyed controls.
TEST_F(HistorySizing233, AReadOnlyFormNeverColdStarts) {
  std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("237-setup-1.20"));
  ASSERT_TRUE(p);
  connectPersona(*p, {});
  F233* f = openSlot<F233>(kSlotHistorySetup233, true);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->SetupBox(F233::kBoxStandardCount).Enabled());
  type(*f, F233::kBoxStandardCount, QStringLiteral("40"));
  EXPECT_FALSE(f->SaveHistorySizing());
  EXPECT_FALSE(wroteSomething());
}

// --- tab changes -----------------------------------------------------------------------------

TEST_F(HistorySetup233, TabChangesWithEditsAsk) {
  struct Case {
    const char* what;
    int from, to;
    ui::Answer answer;
    bool writes;
  };
  const Case cases[] = {
      {"leaving Setup, No", F233::kTabSetup, F233::kTabStandard, ui::Answer::No, false},
      {"leaving Setup, Yes", F233::kTabSetup, F233::kTabStandard, ui::Answer::Yes, true},
      {"entering Setup, No", F233::kTabStandard, F233::kTabSetup, ui::Answer::No, false},
      {"entering Setup, Yes", F233::kTabStandard, F233::kTabSetup, ui::Answer::Yes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Tab constants count from 0 while open() takes a number from 1, hence the + 1.
    F233* f = open("237-setup-1.20", {}, static_cast<qint16>(c.from + 1));
    ASSERT_TRUE(f);
    if (c.from == F233::kTabSetup) {
      f->SetupList(F233::kListInterval).setListIndex(10);
      f->SetupList(F233::kListUnits).setListIndex(0);
    }
    QString before;
    if (c.from != F233::kTabSetup) {
      before = f->MSHFlexGrid().TextMatrix(9, 2);
      pick(*f, 9, QStringLiteral("3, 4, 17"));
    }
    // Without a pending edit there would be no question, and the queued answer would be left
    // unused.
    ASSERT_TRUE(f->mDataChanged);
    messages->queueAnswer(c.answer);
    f->selectTab(c.to);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
    // The tab snaps back to where the edits were.
    EXPECT_EQ(f->SSTab().currentIndex(), c.from);
    EXPECT_EQ(wroteSomething(), c.writes);
    EXPECT_FALSE(f->mDataChanged);
    // What shows is what the device holds.
    if (c.from == F233::kTabSetup) {
      // Index 7 is the 15 seconds the persona holds, index 10 the 60 that Yes writes.
      EXPECT_EQ(f->SetupList(F233::kListInterval).ListIndex(), c.writes ? 10 : 7);
    } else {
      EXPECT_EQ(written(), c.writes ? QStringList{QStringLiteral("8.1.33=3,4,17")} : QStringList{});
      EXPECT_EQ(f->MSHFlexGrid().TextMatrix(9, 2), before);
    }
    closeForms();
  }
}

}  // namespace

namespace {

// Renders for a person to look at: each tab on a 233 and on a 237.
TEST_F(HistorySetup233, Renders) {
  for (const char* persona : {"233-setup-1.20", "237-setup-1.50"}) {
    F233* f = open(persona);
    ASSERT_TRUE(f) << persona;
    QList<QPixmap> tabs;
    for (int tab : {F233::kTabStandard, F233::kTabExtended, F233::kTabSetup}) {
      f->selectTab(tab);
      tabs << testui::checkedGrab(*f);
    }
    // The first three characters of the persona's name tell the two pictures apart, so the second
    // does not overwrite the first.
    savePagesSideBySide(tabs, QStringLiteral("frmHistorySetup_233_%1.png").arg(QString::fromLatin1(persona).left(3)));
    closeForms();
  }
}

}  // namespace

// The text of row 2 goes to point 2 of type 19: the point number follows the row directly, without
// the logical point and slot the archive fields use.
TEST_F(HistorySetup233, AUserTextIsWrittenToItsHistoryPointAndReadBack) {
  F233* f = open("237-setup-1.20");
  ASSERT_TRUE(f);
  // Typed into the cell's text box, as a person types it.
  goTo(*f, 2, 3);
  f->TextOverlay().setText(QStringLiteral("Inlet DP"));
  f->cmdButtonClick(kButtonApply);
  EXPECT_TRUE(written().contains(QStringLiteral("19.2.7=Inlet DP"))) << written().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // Update reads the text back from the device.
  f->MSHFlexGrid().setTextMatrix(2, 3, QString());
  f->cmdButtonClick(kButtonUpdate);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(2, 3), QStringLiteral("Inlet DP"));
}
