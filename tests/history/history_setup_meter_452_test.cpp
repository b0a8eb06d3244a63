// The single-box meters' history setup on simulated single-box and Kiv610
// devices: the rows a meter shows, the parameters a save writes for each
// kind of edit, the meter list, a refused write and a read-only form.
#include "history_fixture.h"
#include "common/layout_check.h"

#include "history/frm_history_setup_meter_452.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/list_controls.h"

#include <QComboBox>

using namespace historytest;

namespace {

// Drives the meter history form against a simulated device and checks both what it shows and which
// parameters it sends. A test opens the form through the fixture, moves the grid's current cell so
// that an overlay editor appears, changes the editor, then presses a form button. The fixture's
// message recorder answers the questions asked, and its simulator logs the requests, which
// written() turns into short strings to compare. Because both logs accumulate, tests clear them
// just before the action under test.
class HistorySetupMeter452 : public HistoryTest {
 protected:
  // Opening messages are dropped only when the form opened, so later checks see just what the test
  // caused. On failure the result is null and the messages stay, for the caller to print.
  frmHistorySetupMeter_452* open(const char* persona, bool readOnly = false) {
    connectTo(persona);
    frmHistorySetupMeter_452* f = openSlot<frmHistorySetupMeter_452>(kSlotHistorySetupMeter452, readOnly);
    if (f) messages->clear();
    return f;
  }
  // Row and column are both set before the refresh, because RefreshCellEditor works from the
  // grid's current cell. Row 0 is the heading, so data rows start at 1.
  static void goTo(frmHistorySetupMeter_452& f, int row, int col) {
    f.MSHFlexGrid().setRow(row);
    f.MSHFlexGrid().setCol(col);
    f.RefreshCellEditor();
  }
  // Changes the text through the overlay editor rather than the grid cell, so the form's own edit
  // handling runs. No key press or move to another cell follows.
  static void typeNumber(frmHistorySetupMeter_452& f, int row, const QString& text) {
    goTo(f, row, frmHistorySetupMeter_452::kColHistoryPoint);
    f.TextOverlay().setText(text);
  }
  static void chooseType(frmHistorySetupMeter_452& f, int row, const QString& text) {
    goTo(f, row, frmHistorySetupMeter_452::kColArchiveType);
    chooseListEntry(f, text);
  }
  // The rows written, as (parameter, value) with numbers read from their bytes.
  QStringList written() const {
    // The byte count picks the reading: four bytes are a float, three a point reference, otherwise
    // the first byte is an unsigned number. Bytes 3, 1, 17 for parameter 25 of meter 1 give
    // "41.1.25=3,1,17". Rows keep the order in which they were written.
    QStringList out;
    for (const Written& w : writtenRows()) {
      QString value;
      if (w.bytes.size() == 4) value = QString::number(floatOf(w.bytes));
      else if (w.bytes.size() == 3) value = QStringLiteral("%1,%2,%3").arg(int(quint8(w.bytes[0]))).arg(int(quint8(w.bytes[1]))).arg(int(quint8(w.bytes[2])));
      else value = QString::number(quint8(w.bytes[0]));
      out << QStringLiteral("%1.%2.%3=%4").arg(w.pointType).arg(w.point).arg(w.parameter).arg(value);
    }
    return out;
  }
};

TEST_F(HistorySetupMeter452, RowsAndParametersByDeviceType) {
  struct Case {
    const char* persona;
    int rows;
  };
  // The row count is what differs between the two device types. The grid has one row more, for the
  // headings: 11 and 17.
  for (const Case& c : {Case{"452-meter-history", 10}, Case{"610-meter-history", 16}}) {
    SCOPED_TRACE(c.persona);
    frmHistorySetupMeter_452* f = open(c.persona);
    ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    const ui::Grid& g = f->MSHFlexGrid();
    EXPECT_EQ(g.Rows(), c.rows + 1);
    EXPECT_EQ(g.Cols(), 5);
    EXPECT_EQ(g.TextMatrix(0, 3), QStringLiteral("History Point"));
    EXPECT_EQ(g.TextMatrix(0, 4), QStringLiteral("Exponent"));
    EXPECT_EQ(f->MeterTag().Text(), QStringLiteral("Sales Mtr"));
    EXPECT_EQ(f->MeterList().ListCount(), 2);
    // Code 1 shows its exponent; code 4 is told apart by the rate it carries.
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Average, Flow Weighted (SQRT)"));
    // Rows 1 and 2 differ in exponent, 0.5 against 1, which the save test below relies on.
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("0.5"));
    EXPECT_EQ(g.TextMatrix(2, 4), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("Accumulate per Minute"));
    EXPECT_EQ(g.TextMatrix(4, 1), QStringLiteral("Accumulate per Hour"));
    EXPECT_EQ(g.TextMatrix(3, 4), QString());
    // Row 5 holds a code that matches no archive type, so its type cell is blank.
    EXPECT_EQ(g.TextMatrix(5, 1), QString());
    EXPECT_EQ(g.TextMatrix(3, 3), QStringLiteral("3"));
    EXPECT_EQ(g.CellBackColorAt(1, 4), ui::kColorButtonFace);
    // The highest history point of the device type was read.
    EXPECT_EQ(f->mMeterHistoryPoints.size(), static_cast<size_t>(c.rows));
    // The Exponent column offers no editor.
    goTo(*f, 1, frmHistorySetupMeter_452::kColExponent);
    EXPECT_FALSE(f->ListOverlay().widget()->isVisible());
    EXPECT_FALSE(f->TextOverlay().widget()->isVisible());
    // Closes this device's form before the next pass connects to another device.
    closeForms();
  }
}

TEST_F(HistorySetupMeter452, ASaveWritesWhatEachEditChanges) {
  struct Case {
    const char* what;
    std::function<void(frmHistorySetupMeter_452&)> edit;
    // Expected writes in written() form, in order; an empty list means that Apply must send
    // nothing.
    QStringList rows;
  };
  // Each grid row owns four consecutive parameters, starting at 15 for row 1: history point, type
  // code, archive point, then rate or exponent. Row r starts at 15 + 4 * (r - 1), so row 2's
  // number is 19 and its exponent 22. That exponent was 1, so saving the row also writes 0.5,
  // though only the number was edited.
  const Case cases[] = {
      {"a number on a square-root row whose exponent is 0.5",
       [](frmHistorySetupMeter_452& f) { typeNumber(f, 1, QStringLiteral("7")); },
       {QStringLiteral("41.1.15=7")}},
      {"a number on a square-root row whose exponent is 1.0",
       [](frmHistorySetupMeter_452& f) { typeNumber(f, 2, QStringLiteral("8")); },
       {QStringLiteral("41.1.19=8"), QStringLiteral("41.1.22=0.5")}},
      {"another archive type: its code, then the rate it carries",
       [](frmHistorySetupMeter_452& f) { chooseType(f, 1, QStringLiteral("Accumulate per Hour")); },
       {QStringLiteral("41.1.16=4"), QStringLiteral("41.1.18=3")}},
      {"a row edited and set back",
       [](frmHistorySetupMeter_452& f) {
         // Row 3 starts at 3, so the second entry restores the value read from the device and
         // leaves no difference to write.
         typeNumber(f, 3, QStringLiteral("9"));
         typeNumber(f, 3, QStringLiteral("3"));
       },
       {}},
      {"a number with letters after it",
       [](frmHistorySetupMeter_452& f) { typeNumber(f, 4, QStringLiteral("12abc")); },
       {QStringLiteral("41.1.27=12")}},
      {"an empty number", [](frmHistorySetupMeter_452& f) { typeNumber(f, 4, QString()); }, {QStringLiteral("41.1.27=0")}},
      {"a row whose code has no archive type keeps its code and exponent",
       [](frmHistorySetupMeter_452& f) { typeNumber(f, 5, QStringLiteral("6")); },
       {QStringLiteral("41.1.31=6")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh connection and form for each case keep one case's writes out of the next one's
    // starting values.
    frmHistorySetupMeter_452* f = open("452-meter-history");
    ASSERT_TRUE(f);
    c.edit(*f);
    // Cleared after the edit, so the list holds only what Apply sends.
    sim->clearRequests();
    f->cmdButtonClick(kButtonApply);
    EXPECT_EQ(written(), c.rows);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    closeForms();
  }
}

TEST_F(HistorySetupMeter452, AnArchivePointPickedIsWrittenAsItsTlp) {
  frmHistorySetupMeter_452* f = open("452-meter-history");
  ASSERT_TRUE(f);
  goTo(*f, 3, frmHistorySetupMeter_452::kColArchivePoint);
  // Replaces the point picker with one that returns a fixed choice, so no dialog waits for a
  // person. It must be in place before the picker button is clicked.
  FormServices::setTlpSelector(
      testsvc::tlpPrompt([](ViewAccess*, const QString&, int, bool, bool) { return QStringLiteral("3, 1, 17"); }));
  f->cmdButtonClick(HistoryPointGrid::kPickerButton);
  f->cmdButtonClick(kButtonApply);
  // Parameter 25 is the third of row 3's four (23 to 26). The row's number and type are unchanged,
  // so they are not written.
  EXPECT_EQ(written(), QStringList{QStringLiteral("41.1.25=3,1,17")});
}

TEST_F(HistorySetupMeter452, TheListShowsTheMeterReadAndAsksBeforeEditsAreLeft) {
  connectTo("452-meter-history");
  registry = std::make_unique<ScreenFormRegistry>();
  registerHistoryWindows(*registry);
  auto* screen = dynamic_cast<HistoryScreen*>(registry->form(kSlotHistorySetupMeter452));
  ASSERT_TRUE(screen);
  screen->mParentView = view;
  // Opens on meter 2 directly, which open() has no argument for. Meter numbers start at 1 and list
  // indexes at 0, hence the index 1 expected below.
  screen->ShowTheForm(2, 0);
  auto* f = dynamic_cast<frmHistorySetupMeter_452*>(screen->openForm());
  ASSERT_TRUE(f);
  forms.emplace_back(f);
  EXPECT_EQ(f->MeterList().ListIndex(), 1);
  EXPECT_EQ(f->MeterTag().Text(), QStringLiteral("Check Mtr"));
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 3), QStringLiteral("11"));

  struct Case {
    ui::Answer answer;
    QStringList rows;
  };
  // No has to come first. It leaves 11 on the device, so typing 12 is a change again in the second
  // pass. After Yes the device would already hold 12, and the same entry would change nothing.
  for (const Case& c : {Case{ui::Answer::No, {}}, Case{ui::Answer::Yes, {QStringLiteral("41.2.15=12")}}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    f->MeterList().setListIndex(1);
    f->meterListClick();
    typeNumber(*f, 1, QStringLiteral("12"));
    sim->clearRequests();
    messages->clear();
    // Queued before the meter is switched, since the question is asked during the switch.
    messages->queueAnswer(c.answer);
    f->MeterList().setListIndex(0);
    f->meterListClick();
    // Comparing the whole list also proves that the question is asked once and that no other
    // message appears.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Do you want to save changes?")});
    EXPECT_EQ(written(), c.rows);
    EXPECT_EQ(f->mMeterNumber, 1);
    EXPECT_EQ(f->MeterTag().Text(), QStringLiteral("Sales Mtr"));
    EXPECT_FALSE(f->mDataChanged);
  }
}

TEST_F(HistorySetupMeter452, ARefusedWriteIsReportedAndOkKeepsTheEdits) {
  frmHistorySetupMeter_452* f = open("452-meter-history");
  ASSERT_TRUE(f);
  typeNumber(*f, 1, QStringLiteral("7"));
  // Set after the form has opened and been edited, so the refusal meets only the save.
  sim->setFaultChooser(refuseWrites());
  messages->queueAnswer(ui::Answer::Yes);
  f->cmdButtonClick(kButtonOK);
  EXPECT_TRUE(messages->texts().contains(QStringLiteral("Write Meter history point configuration FAILED.")))
      << messages->texts().join(QStringLiteral(" | ")).toStdString();
  // OK must not close the form after a failed save, or the typed 7 would be lost. The change flag
  // stays set too, so the row still counts as unsaved.
  ASSERT_TRUE(f->isVisible());
  EXPECT_TRUE(f->mDataChanged);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 3), QStringLiteral("7"));
}

TEST_F(HistorySetupMeter452, AReadOnlyFormOffersNoEditorAndWritesNothing) {
  frmHistorySetupMeter_452* f = open("452-meter-history", true);
  ASSERT_TRUE(f);
  // This is the cell that typeNumber edits on a writable form, so a hidden editor here comes from
  // the read-only state and not from the column.
  goTo(*f, 1, frmHistorySetupMeter_452::kColHistoryPoint);
  EXPECT_FALSE(f->TextOverlay().widget()->isVisible());
  // Another meter can still be looked at.
  EXPECT_TRUE(f->MeterList().Enabled());
  f->MeterList().setListIndex(1);
  f->meterListClick();
  EXPECT_EQ(f->MeterTag().Text(), QStringLiteral("Check Mtr"));
  // Covers the whole test, opening and meter switch included, as the request log is not cleared
  // here.
  EXPECT_FALSE(wroteSomething());
}

}  // namespace

namespace {

// A render for a person to look at: the first meter of a Kiv610.
TEST_F(HistorySetupMeter452, Renders) {
  // The Kiv610 has the longer grid, 16 rows against 10, and so is the tighter fit for the layout.
  frmHistorySetupMeter_452* f = open("610-meter-history");
  ASSERT_TRUE(f);
  savePagesSideBySide({testui::checkedGrab(*f)}, QStringLiteral("frmHistorySetupMeter_452.png"));
}

}  // namespace
