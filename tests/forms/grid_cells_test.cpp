// The grids of point values show a number as a box of its parameter shows it
// (the dictionary's scaling first, then its type's decimals), and the 960's
// Modbus tables take a typed number back the same way, the scaling undone,
// refusing one its parameter cannot hold before anything is written: the
// opcode table's current values, the I/O monitor and the Modbus history
// table, each opened and read as a person does.
#include "modbus_960_fixture.h"

#include "common/form_service_fakes.h"
#include "common/press.h"
#include "db/connection.h"
#include "forms/settings/frm_io_monitor.h"
#include "forms/settings/frm_opcode_table_settings_960.h"
#include "ui/tab_strip.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

namespace {

using namespace modbustest;

// The dictionary's conversion 1: a person reads the stored number divided by 20.
constexpr int kDividedBy20 = 1;

class GridCells : public ModbusScreen {
 protected:
  // Gives a parameter the dictionary's conversion in the test's kiv.mdb,
  // before the device is identified (0: none).
  void scale(int pointType, int parameter, int conversion) {
    db::Connection cn(QDir(dir.path()).filePath(QStringLiteral("kiv.mdb")));
    cn.execute(QStringLiteral("UPDATE tParameters SET ConversionID = ? WHERE PointType = ? AND Parameter = ?"),
               {conversion ? db::Value(conversion) : db::Value(), pointType, parameter});
  }
};

QByteArray tlpBytes(int type, int point, int parameter) {
  QByteArray b;
  for (int v : {type, point, parameter}) b.append(static_cast<char>(v));
  return b;
}

// --- the grids that show values -------------------------------------------------------

struct ShownCase {
  const char* name;
  int conversion;
  float stored;
  const char* shown;
};

const ShownCase kShownCases[] = {
    {"ScaledByTheDictionary", kDividedBy20, 12.5f, "0.625"},
    // A single laid out with at most seven decimals, as its box shows it.
    {"LaidOutWithTheDecimalsOfASingle", 0, 1e-8f, "0.0"},
    {"ASingleAsItIs", 0, 2.25f, "2.25"},
};

class ShownCells : public GridCells, public ::testing::WithParamInterface<ShownCase> {};

// The opcode table's Current Values page, entry 1 naming data value 2 of a soft point.
TEST_P(ShownCells, InTheOpcodeTablesCurrentValues) {
  const ShownCase& c = GetParam();
  scale(17, 3, c.conversion);
  connect({10, QStringLiteral("1.30")}, {{0, 1}, {17, 4}, {2, 2}, {14, 2}});
  for (int entry = 1; entry <= 44; ++entry) setValue(0, 1, static_cast<qint16>(entry), tlpBytes(0, 0, 0));
  // The entry's TLP counts the points from 0: it names the second soft point.
  setValue(0, 1, 1, tlpBytes(17, 1, 3));
  setValue(17, 2, 3, floatBytes(c.stored));
  auto* f = open<frmOpcodeTableSettings_960>();
  ASSERT_TRUE(f) << messages->texts().join('|').toStdString();
  f->SSTab().setTab(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(1, 3), QString::fromLatin1(c.shown));
  EXPECT_EQ(messages->texts(), QStringList());
}

// The I/O monitor's analog input grid, whose third row is parameter 21.
TEST_P(ShownCells, InTheIoMonitor) {
  const ShownCase& c = GetParam();
  scale(103, 21, c.conversion);
  connect({6, QStringLiteral("3.30")}, {{103, 1}});
  setValue(103, 1, 21, floatBytes(c.stored));
  FormServices::setActiveChildForm(testsvc::activeForm([] { return frmIoMonitor::loaded(); }));
  openIoMonitor(view, {"103.1"});
  frmIoMonitor* m = frmIoMonitor::loaded();
  ASSERT_TRUE(m) << messages->texts().join('|').toStdString();
  EXPECT_EQ(m->MSHFlexGrid(0).TextMatrix(3, 1), QString::fromLatin1(c.shown));
  EXPECT_EQ(messages->texts(), QStringList());
  testui::press(*m, 2);
  if (frmIoMonitor* still = frmIoMonitor::loaded()) delete still;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Values, ShownCells, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the Modbus history table, shown and typed ------------------------------------------

// A key pressed and released on the widget with the focus.
void keyClick(Qt::Key key) {
  QWidget* widget = QApplication::focusWidget();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

struct TypedCase {
  const char* name;
  const char* typed;
  // The bytes written to group 2's periodic register (119.1.9); null: refused.
  const char* written;
  const char* message = "";
};

const TypedCase kTypedCases[] = {
    // 36 shown is 720 stored.
    {"TakenBackWithTheScalingUndone", "36", "d002"},
    // 4000 shown is 80000 stored, more than the register's two bytes hold.
    {"RefusedBeyondItsTypeOnceScaled", "4000", nullptr, "TLP 119,1,9"},
};

class TypedHistoryCells : public GridCells, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedHistoryCells, ShowTheScaledValueAndTakeATypedOneAsItsBoxWould) {
  const TypedCase& c = GetParam();
  scale(119, 9, kDividedBy20);
  connectTo("modbus-960", "3.10");
  Screen* f = openScreen();
  ASSERT_NE(f, nullptr) << messages->texts().join('|').toStdString();
  f->activateWindow();
  QApplication::setActiveWindow(f);
  ui::Grid& grid = f->MSHFlexGrid(Screen::kHistoryGrid);
  // Group 2's periodic register holds 702.
  EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("35.1"));

  f->SSTab().setTab(Screen::kTabHistory);
  grid.setRow(2);
  grid.setCol(1);
  f->EditCurrentCell(Screen::kHistoryGrid);
  f->TextBox(Screen::cellTextEditor(Screen::kHistoryGrid)).setText(QString::fromLatin1(c.typed));
  ASSERT_NE(QApplication::focusWidget(), nullptr) << "the cell's editor has the focus";
  keyClick(Qt::Key_Return);
  ASSERT_TRUE(messages->texts().isEmpty()) << messages->texts().join('|').toStdString();
  sim->clearRequests();
  testui::press(*f, kButtonApply);

  if (c.written) {
    EXPECT_EQ(writtenTo(119), (QStringList{QStringLiteral("1.9=%1").arg(QString::fromLatin1(c.written))}));
    EXPECT_EQ(messages->texts(), QStringList());
    return;
  }
  ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join('|').toStdString();
  EXPECT_TRUE(messages->messages[0].text.contains(QString::fromLatin1(c.message))) << messages->messages[0].text.toStdString();
  EXPECT_EQ(writtenTo(119), QStringList()) << "nothing of the table is written";
  EXPECT_TRUE(f->mDataChanged) << "the edit stays for the person to mend";
  EXPECT_TRUE(f->cmdButton(kButtonApply).Enabled());
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedHistoryCells, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
