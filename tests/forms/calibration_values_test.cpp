// The calibration values forms against the simulated device: the bindings of
// the flagship analog input form on the VU237 and on a flagship view opened
// after it, the RTD form, the older series' point type 56 numbered by analog
// input number and its list of the inputs that can be calibrated, several
// list clicks during one read, OK and Cancel without a write, and the close
// box refused while a read runs.
#include "calibration_fixture.h"
#include "common/bound_control.h"
#include "common/layout_check.h"

#include <QCloseEvent>
#include <QWindow>

#include "formkit/common_handlers.h"
#include "shell/form_screen.h"
#include "forms/calibration/frm_calibration_values.h"
#include "sim_meter_calibration.h"

using namespace formstest;

namespace {

using Kind = CalibrationValuesForm::Kind;

class CalibrationValues : public CalibrationFormsTest {
 protected:
  void SetUp() override {
    CalibrationFormsTest::SetUp();
    registerCalibrationValuesForms(window->registry());
  }

  CalibrationValuesForm* openSlot(int slot, qint16 point) {
    auto* screen = dynamic_cast<FormScreen<CalibrationValuesForm>*>(window->registry().form(slot));
    if (!screen) return nullptr;
    screen->setParentView(view);
    screen->ShowTheForm(point, 0);
    CalibrationValuesForm* f = screen->openForm();
    if (!f || !f->isVisible()) return nullptr;
    forms.emplace_back(f);
    return f;
  }

  // The points of type 103 read whole (opcode 167) since the requests were
  // cleared, as "type.point.first parameter" (points from 1).
  QStringList readRows() const {
    QStringList out;
    for (const QByteArray& frame : requestsOf(167)) {
      const auto at = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(frame[6 + i])); };
      if (frame.size() >= 10 && at(0) == 103) out << QStringLiteral("%1.%2.%3").arg(at(0)).arg(at(1) + 1).arg(at(3));
    }
    return out;
  }
};

// The parameters of point type `type` in the spans, in order, as (type, parameter).
std::vector<std::pair<int, int>> parameters(int type, std::initializer_list<std::pair<int, int>> spans) {
  std::vector<std::pair<int, int>> out;
  for (const auto& [from, to] : spans)
    for (int p = from; p <= to; ++p) out.emplace_back(type, p);
  return out;
}

TEST_F(CalibrationValues, TheFlagshipFormsReadTheirInputsPointTypeAndTheVu237ItsOwn) {
  struct Case {
    const char* name;
    bool vu237;
    int slot;
    std::vector<std::pair<int, int>> tags;  // the bindings of boxes 0 to 16
    int box;           // a box and the value it shows
    const char* shown;
  };
  const Case cases[] = {
      {"VU237 analog input", true, 59, parameters(3, {{0, 0}, {20, 35}}), 10, "100.0"},
      // A flagship view after the VU237: its own point type again.
      {"flagship analog input", false, 59, parameters(103, {{0, 0}, {8, 20}, {33, 35}}), 10, "250.0"},
      {"flagship RTD", false, 68, parameters(106, {{0, 0}, {9, 21}, {34, 36}}), 1, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.vu237) connectPersona(kivsim::calibrationValuesPersona(10), {});
    else connectPersona(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")), {});
    sim->clearRequests();
    CalibrationValuesForm* f = openSlot(c.slot, 1);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(c.tags.size(), 17u);
    for (int b = 0; b <= 16; ++b) {
      const auto [type, parameter] = c.tags[static_cast<size_t>(b)];
      EXPECT_TRUE(testui::bindsTo(*f, f->valueBox(b), ControlBinding::parameter(type, parameter))) << b;
    }
    EXPECT_EQ(f->valueBox(c.box).Text(), QString::fromLatin1(c.shown));
    if (c.vu237) {
      EXPECT_EQ(f->valueBox(1).Text(), QStringLiteral("100"));
      EXPECT_EQ(f->valueBox(15).Text(), QStringLiteral("1"));
    }
    // Every box is a locked display; the tag is not shown; Apply never is.
    for (int b = 1; b <= 16; ++b) EXPECT_TRUE(f->valueBox(b).Locked()) << b;
    EXPECT_FALSE(f->valueBox(0).Visible());
    EXPECT_FALSE(f->control<ui::CommandButton>(QStringLiteral("cmdButton"), kButtonApply).Visible());
    // OK closes without a write.
    sim->clearRequests();
    ui::FormRef<CalibrationValuesForm> ref(f);
    f->cmdButtonClick(kButtonOK);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(wroteSomething());
    closeForms();
  }
}

TEST_F(CalibrationValues, OlderSeriesInputsAreNumberedByTheirAnalogInputNumber) {
  struct Case {
    int type;
    qint16 opened;       // the logical input the form opens on
    qint16 pointShown;   // the point of type 56 read for it
    qint16 pickedItem;   // then the list's item picked
    qint16 pointPicked;  // and the point read for it
  };
  // Inputs 1 to 4 at I/O points 0, 1, 3 and 64: input 4 is never listed.
  for (const Case& c : {Case{2, 3, 4, 1, 2}, Case{3, 4, 65, 2, 4}, Case{4, 3, 3, 2, 3}, Case{8, 1, 1, 1, 2},
                        Case{12, 2, 2, 0, 1}}) {
    SCOPED_TRACE(c.type);
    connectPersona(kivsim::calibrationValuesPersona(c.type), {});
    sim->clearRequests();
    CalibrationValuesForm* f = openSlot(3, c.opened);
    ASSERT_TRUE(f) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->valueBox(1).Text(), QString::number(c.pointShown * 100));
    EXPECT_TRUE(f->valueBox(0).Visible());
    EXPECT_EQ(f->listedInputs(), (std::vector<qint16>{1, 2, 3}));
    auto& list = f->control<ui::ComboBox>(QStringLiteral("ComboBox"), 0);
    // The input opened on is the one selected, unless it cannot be listed.
    EXPECT_EQ(list.ListIndex(), c.opened <= 3 ? c.opened - 1 : 0);
    list.setListIndex(c.pickedItem);
    EXPECT_EQ(f->valueBox(1).Text(), QString::number(c.pointPicked * 100));
    EXPECT_EQ(f->formDef.PointType, 56);
    closeForms();
  }
}

TEST_F(CalibrationValues, ClicksDuringAReadMergeAndTheCloseBoxWaits) {
  connectPersona(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")), {});
  CalibrationValuesForm* f = openSlot(59, 1);
  ASSERT_TRUE(f);
  ui::FormRef<CalibrationValuesForm> ref(f);
  auto& list = f->control<ui::ComboBox>(QStringLiteral("ComboBox"), 0);
  sim->setReplyDelay(100);
  sim->clearRequests();
  bool shownAfterClose = false;
  // During the first point's read: two more picks and the close box.
  after(30, [&] {
    list.setListIndex(2);
    list.setListIndex(3);
    QCloseEvent close;
    QApplication::sendEvent(ref->windowHandle(), &close);
    shownAfterClose = ref && ref->isVisible();
  });
  list.setListIndex(1);
  runFor(1000);
  EXPECT_TRUE(shownAfterClose);
  ASSERT_TRUE(ref);
  // Two passes: the first pick, then the last one.
  QStringList points;
  for (const QString& r : readRows())
    if (!points.contains(r.section(QLatin1Char('.'), 1, 1))) points << r.section(QLatin1Char('.'), 1, 1);
  EXPECT_EQ(points, (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
  EXPECT_EQ(f->formDef.PointNumber, 4);
  f->cmdButtonClick(kButtonCancel);
  EXPECT_FALSE(ref);
}

TEST_F(CalibrationValues, EachFormIsDrawnToAPicture) {
  struct Case {
    int slot;
    bool older;
    const char* file;
  };
  for (const Case& c : {Case{59, false, "frmCalibrationValues_960.png"}, Case{68, false, "frmCalibrationValuesRTD_960.png"},
                        Case{3, true, "frmCalibrationValues.png"}}) {
    SCOPED_TRACE(c.file);
    if (c.older) connectPersona(kivsim::calibrationValuesPersona(2), {});
    else connectPersona(kivsim::meterCalibrationPersona960(6, QStringLiteral("3.30")), {});
    CalibrationValuesForm* f = openSlot(c.slot, 1);
    ASSERT_TRUE(f);
    f->adjustSize();
    QCoreApplication::processEvents();
    const QPixmap page = testui::checkedGrab(*f);
    EXPECT_GT(page.height(), 150);
    EXPECT_GT(page.width(), page.height());
    savePagesSideBySide({page}, QString::fromLatin1(c.file));
    closeForms();
  }
}

}  // namespace
