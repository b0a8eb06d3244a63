// The WirelessHART form's device lists by mouse: the selection by plain,
// Ctrl and Shift presses, the drag between the lists and what each drop
// does, the replacement of a commissioned device by a heard one; and the
// module panel's Enable Active Advertising.
#include "devfiles/wihart_session.h"

#include "sim_bytes.h"
#include "sim_points.h"
#include "sim_wihart.h"
#include "tree/device_picture_pane.h"
#include "tree/frm_config_tree.h"
#include "tree/module_panel.h"
#include "ui/controls.h"
#include "ui/control_drag.h"
#include "ui/list_controls.h"

#include <QPushButton>
#include <QRegularExpression>
#include <set>

namespace shelltest {
namespace {

// The heard devices of the personas: TT-101, PT-102, LT-103, FT-104 (rows 1
// to 4 of UncomList); the commissioned slots 2 (FT-7) and 5 (PT-12) of six.
class WiHartLists : public WiHartSession {
 protected:
  // The 176 point of each heard tag.
  static QStringList tags(const ui::Grid& grid) { return column(grid, 1); }
  static std::vector<int> rows(std::initializer_list<int> r) { return std::vector<int>(r); }
  // A drag of the selection by the mouse, from `row` of `from` to `row` of `to`.
  void dragRows(ui::Grid& from, int fromRow, ui::Grid& to, int toRow) { dragRowsTo(from, fromRow, to, cellCentre(to, toRow)); }
  // The same, released at `onto`, a point of `to`'s viewport.
  void dragRowsTo(ui::Grid& from, int fromRow, ui::Grid& to, const QPoint& onto) {
    const QPoint start = cellCentre(from, fromRow);
    mouse(from, QEvent::MouseButtonPress, start, Qt::NoModifier, Qt::LeftButton);
    QWidget* fromView = from.tableWidget()->viewport();
    QWidget* toView = to.tableWidget()->viewport();
    const QPoint end = fromView->mapFromGlobal(toView->mapToGlobal(onto));
    for (int k = 1; k <= 4; ++k) {
      mouse(from, QEvent::MouseMove, start + (end - start) * k / 4, Qt::NoModifier, Qt::LeftButton);
      testwait::settle(2);
    }
    mouse(from, QEvent::MouseButtonRelease, end, Qt::NoModifier, Qt::NoButton);
    testwait::settle(5);
  }
};

// Presses in a list against the rows it leaves selected (and highlighted).
struct Press {
  int row;
  Qt::KeyboardModifiers keys;
};
struct SelectionCase {
  const char* name;
  bool comList;
  std::vector<Press> presses;
  std::vector<int> selected;  // in the order the selection holds them
};

TEST_F(WiHartLists, SelectionByPresses) {
  const SelectionCase cases[] = {
      {"plain press", false, {{1, Qt::NoModifier}, {3, Qt::NoModifier}}, {3}},
      {"ctrl adds and removes", false, {{1, Qt::NoModifier}, {3, Qt::ControlModifier}, {4, Qt::ControlModifier},
                                         {3, Qt::ControlModifier}}, {1, 4}},
      {"shift from the last kept row", false, {{1, Qt::NoModifier}, {4, Qt::ControlModifier}, {2, Qt::ShiftModifier}},
       {2, 3, 4}},
      {"shift upwards", false, {{4, Qt::NoModifier}, {1, Qt::ShiftModifier}}, {1, 2, 3, 4}},
      {"shift without a selection is a plain press", false, {{3, Qt::ShiftModifier}}, {3}},
      {"an empty row of the heard list is passed over", false, {{2, Qt::NoModifier}, {6, Qt::NoModifier}}, {2}},
      {"shift over a free slot skips it", true, {{2, Qt::NoModifier}, {6, Qt::ShiftModifier}}, {6, 5, 3, 2}},
      {"a free slot keeps the selection", true, {{2, Qt::NoModifier}, {4, Qt::NoModifier}}, {2}},
      {"a plain press on one of several narrows at the release", true,
       {{2, Qt::NoModifier}, {5, Qt::ControlModifier}, {5, Qt::NoModifier}}, {5}},
  };
  connect("wihart-960-3.60");
  // Slots 3 and 6 taken too: 2, 3, 5 and 6 of six, 4 free.
  for (int slot : {3, 6}) {
    // The store counts points from 0.
    store->setValue(177, slot - 1, 9, kivsim::numberBytes(1, 1));
    store->setValue(177, slot - 1, 0, QByteArray("XT-") + QByteArray::number(slot));
    store->setValue(177, slot - 1, 4, kivsim::numberBytes(0x5000u + static_cast<quint32>(slot), 4));
  }
  open(2, [&](frmWiHart& f) {
    // Six heard rows: rows 5 and 6 are below the four devices, empty.
    f.UncomList().setRows(7);
    for (const SelectionCase& c : cases) {
      SCOPED_TRACE(c.name);
      ui::Grid& grid = c.comList ? f.ComList() : f.UncomList();
      ui::Grid& other = c.comList ? f.UncomList() : f.ComList();
      pressRow(other, 1);  // the selection starts in the other list
      for (const Press& p : c.presses) pressRow(grid, p.row, p.keys);
      EXPECT_EQ(f.selectedRows(), c.selected);
      std::vector<int> sorted = c.selected;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(highlighted(grid), sorted);
      EXPECT_TRUE(highlighted(other).empty());
      // Only the form's highlight is painted: the grids keep no selection of their own.
      EXPECT_TRUE(grid.tableWidget()->selectionModel()->selectedIndexes().isEmpty());
      EXPECT_TRUE(other.tableWidget()->selectionModel()->selectedIndexes().isEmpty());
      EXPECT_EQ(f.selectionGrid(), &grid);
      EXPECT_EQ(f.cmdButton(c.comList ? 7 : 6).Enabled(), !c.selected.empty());
      EXPECT_FALSE(f.cmdButton(c.comList ? 6 : 7).Enabled());
    }
  });
}

// The drag's threshold: a move of 240 twips either way is still a press,
// 241 starts the drag.
TEST(WiHartDragThreshold, MoreThan240Twips) {
  const struct {
    int dx, dy;
    bool drags;
  } cases[] = {{240, 0, false}, {0, 240, false}, {-240, 240, false}, {241, 0, true}, {0, -241, true}, {0, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(frmWiHart::dragStarts(1000, 1000, 1000 + c.dx, 1000 + c.dy), c.drags) << c.dx << "," << c.dy;
}

// By the mouse: a move of 16 pixels (240 twips) does not drag, a drag onto a
// free slot commissions the device into that slot, not the first free one.
TEST_F(WiHartLists, ADraggedDeviceTakesTheFreeSlotItIsDroppedOn) {
  connect("wihart-960-3.60");
  open(2, [&](frmWiHart& f) {
    // A window tall enough for every slot in sight: the list does not scroll under the pointer.
    f.window()->resize(1200, 1100);
    testwait::settle(20);
    ui::Grid& uncom = f.UncomList();
    const QPoint at = cellCentre(uncom, 3);
    mouse(uncom, QEvent::MouseButtonPress, at, Qt::NoModifier, Qt::LeftButton);
    mouse(uncom, QEvent::MouseMove, at + QPoint(16, 0), Qt::NoModifier, Qt::LeftButton);
    EXPECT_FALSE(f.dragRunning());
    mouse(uncom, QEvent::MouseButtonRelease, at + QPoint(16, 0), Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(f.selectedRows(), rows({3}));
    dragRows(uncom, 3, f.ComList(), 4);
    EXPECT_FALSE(f.dragRunning());
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 6), (QStringList{"", "FT-7", "", "LT-103", "PT-12", ""}));
    EXPECT_EQ(tags(f.UncomList()), (QStringList{"TT-101", "PT-102", "FT-104"}));
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// A device released in the blank area below the Commissioned list's last
// row points at no slot: nothing is asked, nothing moves, even with slot 1
// taken.
TEST_F(WiHartLists, ADropBelowTheLastRowIsNoTarget) {
  connect("wihart-960-3.60");
  store->setValue(177, 0, 9, kivsim::numberBytes(1, 1));
  // The tag at the parameter's whole length, blank-padded.
  const int tagLength = static_cast<int>(store->value(177, 1, 0).size());
  ASSERT_GT(tagLength, 4);
  ASSERT_TRUE(store->setValue(177, 0, 0, QByteArray("XT-1").leftJustified(tagLength, ' ')));
  ASSERT_TRUE(store->setValue(177, 0, 4, kivsim::numberBytes(0x5001u, 4)));
  open(2, [&](frmWiHart& f) {
    ASSERT_EQ(column(f.ComList(), 1).mid(0, 6), (QStringList{"XT-1", "FT-7", "", "", "PT-12", ""}));
    // A tall window: the list is taller than its rows.
    f.window()->resize(1200, 1100);
    testwait::settle(20);
    ui::Grid& com = f.ComList();
    QTableWidget* table = com.tableWidget();
    const int last = com.Rows() - 1;
    table->scrollTo(table->model()->index(last, 1));
    const QRect lastRect = table->visualRect(table->model()->index(last, 1));
    // Halfway between the last row and the list's bottom edge.
    const QPoint below(lastRect.center().x(), (lastRect.bottom() + 2 + table->viewport()->height()) / 2);
    ASSERT_LT(below.y(), table->viewport()->height()) << "no blank area below the last row";
    ASSERT_EQ(table->rowAt(below.y()), -1);
    pressRow(f.UncomList(), 1);
    dragRowsTo(f.UncomList(), 1, com, below);
    EXPECT_FALSE(f.dragRunning());
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(com, 1).mid(0, 6), (QStringList{"XT-1", "FT-7", "", "", "PT-12", ""}));
    EXPECT_EQ(tags(f.UncomList()), (QStringList{"TT-101", "PT-102", "LT-103", "FT-104"}));
    EXPECT_TRUE(highlighted(com).empty());
  });
}

// Drops by their logic: on the header row (target row 1), several devices
// (the first free slots), back on their own list (nothing), and commissioned
// rows on the heard list (decommissioned); a source that is no list of the
// form is ignored.
TEST_F(WiHartLists, DropsOnTheListsAndTheirTargets) {
  connect("wihart-960-3.60");
  open(2, [&](frmWiHart& f) {
    // Into the list from below, up onto its header row.
    pressRow(f.UncomList(), 2);
    f.dragOverComList(3, ui::ControlDrag::Enter);
    f.dragOverComList(3, ui::ControlDrag::Over);
    f.dragOverComList(0, ui::ControlDrag::Over);
    EXPECT_EQ(highlighted(f.ComList()), rows({1}));
    f.dropOn(f.ComList(), QStringLiteral("Explorer"));
    EXPECT_EQ(tags(f.UncomList()).size(), 4);
    f.dropOn(f.UncomList(), QStringLiteral("UncomList"));
    EXPECT_EQ(tags(f.UncomList()).size(), 4);
    f.dropOn(f.ComList(), QStringLiteral("UncomList"));
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 3), (QStringList{"PT-102", "FT-7", ""}));
    // Two at once: the first free slots.
    pressRow(f.UncomList(), 1);
    pressRow(f.UncomList(), 3, Qt::ControlModifier);
    f.dragOverComList(0, ui::ControlDrag::Enter);
    f.dragOverComList(6, ui::ControlDrag::Over);
    f.dropOn(f.ComList(), QStringLiteral("UncomList"));
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 6), (QStringList{"PT-102", "FT-7", "TT-101", "FT-104", "PT-12", ""}));
    // Commissioned rows back on their own list do nothing; on the heard list they go.
    pressRow(f.ComList(), 1);
    pressRow(f.ComList(), 3, Qt::ControlModifier);
    f.dropOn(f.ComList(), QStringLiteral("ComList"));
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 3), (QStringList{"PT-102", "FT-7", "TT-101"}));
    f.dropOn(f.UncomList(), QStringLiteral("ComList"));
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 3), (QStringList{"", "FT-7", ""}));
    EXPECT_TRUE(tags(f.UncomList()).contains(QStringLiteral("PT-102")));
    EXPECT_TRUE(f.selectedRows().empty());
  });
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

// One device dropped on an occupied slot: the question; No leaves all as it
// was without the target's highlight; Yes replaces the device and carries
// the old one's settings over.
TEST_F(WiHartLists, ReplacingADeviceCarriesItsSettingsOver) {
  connect("wihart-960-3.60");
  store->setValue(177, 1, 1, kivsim::numberBytes(17, 1));
  store->setValue(177, 1, 2, kivsim::numberBytes(23, 1));
  store->setValue(177, 1, 13, kivsim::floatBytes(16.0f));
  store->setValue(177, 1, 25, kivsim::numberBytes(4, 1));
  store->setValue(177, 1, 28, kivsim::numberBytes(5, 1));
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    f.dragOverComList(0, ui::ControlDrag::Enter);
    f.dragOverComList(2, ui::ControlDrag::Over);
    messages->queueAnswer(ui::Answer::No);
    f.dropOn(f.ComList(), QStringLiteral("UncomList"));
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Do you want to replace FT-7, DeviceID ")))
        << messages->texts()[0].toStdString();
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("\r\nwith TT-101, DeviceID ")));
    EXPECT_TRUE(highlighted(f.ComList()).empty());
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 2), (QStringList{"", "FT-7"}));

    messages->clear();
    pressRow(f.UncomList(), 1);
    f.dragOverComList(0, ui::ControlDrag::Enter);
    f.dragOverComList(2, ui::ControlDrag::Over);
    messages->queueAnswer(ui::Answer::Yes);
    f.dropOn(f.ComList(), QStringLiteral("UncomList"));
    EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 2), (QStringList{"", "FT-7"}));
    EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 4).left(4)), 0x2001);
    EXPECT_EQ(store->value(177, 1, 0).left(4), QByteArray("FT-7"));
    EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 1).left(1)), 17);
    EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 2).left(1)), 23);
    EXPECT_EQ(store->value(177, 1, 13).left(4), kivsim::floatBytes(16.0f));
    EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 25).left(1)), 4);
    EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 28).left(1)), 5);
    // The old device is heard again, the new one no longer.
    EXPECT_TRUE(tags(f.UncomList()).contains(QStringLiteral("FT-7")));
    EXPECT_FALSE(tags(f.UncomList()).contains(QStringLiteral("TT-101")));
  });
}

// The replacement failing at each step: the old device's settings are never
// lost: before the decommission nothing changes; after it the person is
// offered the old device back, with its settings.
struct ReplaceFailure {
  const char* name;
  int failingWrite;  // which list write (opcode 181) of the sequence the device refuses
  bool failingRead;  // the settings read refused instead
  bool offered;      // the old device offered back
};

const ReplaceFailure kReplaceFailures[] = {
    {"settings_read", 0, true, false},
    {"decommission", 1, false, false},
    {"commission_index", 2, false, true},
    {"commission", 3, false, true},
};

class WiHartReplaceFailure : public WiHartLists, public ::testing::WithParamInterface<ReplaceFailure> {};

TEST_P(WiHartReplaceFailure, TheOldDeviceKeepsItsSettings) {
  const ReplaceFailure& c = GetParam();
  connect("wihart-960-3.60");
  store->setValue(177, 1, 1, kivsim::numberBytes(17, 1));
  int writes = 0;
  bool reads = false;
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    kivsim::Fault refused;
    refused.kind = kivsim::FaultKind::ErrorReply;
    refused.errorCode = 3;
    if (!reads) return {};
    // The settings read: eight rows, the first 177.0 of slot 2.
    if (c.failingRead && opcode == 180 && data.size() > 3 && std::uint8_t(data[0]) == 8 && std::uint8_t(data[1]) == 177 &&
        std::uint8_t(data[3]) == 0)
      return refused;
    if (!c.failingRead && opcode == 181 && ++writes == c.failingWrite) return refused;
    return {};
  });
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    f.dragOverComList(0, ui::ControlDrag::Enter);
    f.dragOverComList(2, ui::ControlDrag::Over);
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);
    messages->queueAnswer(ui::Answer::Yes);  // the old device back
    reads = true;
    f.dropOn(f.ComList(), QStringLiteral("UncomList"));
    reads = false;
    const QStringList texts = messages->texts();
    const bool offered = std::any_of(texts.begin(), texts.end(), [](const QString& t) {
      return t.startsWith(QStringLiteral("The replacement did not complete: "));
    });
    EXPECT_EQ(offered, c.offered) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.isEmpty());
    // Whatever failed, FT-7 ends in its slot with its message.
    EXPECT_EQ(column(f.ComList(), 1).mid(0, 2), (QStringList{"", "FT-7"})) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 1).left(1)), 17);
  });
}

INSTANTIATE_TEST_SUITE_P(Steps, WiHartReplaceFailure, ::testing::ValuesIn(kReplaceFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A slow module and refused writes during a replacement: each move is given
// 3 seconds, one that has not happened by then is said with the slot's
// state, the person may wait longer, and whatever ends it says where the
// slot stands. Slot 2 holds FT-7 (message 17); TT-101 replaces it.
struct SlowReplace {
  const char* name;
  qint64 decommissionMs, commissionMs;
  std::set<int> refusedWrites;        // which list writes (opcode 181) of the sequence are refused
  std::vector<ui::Answer> answers;    // to every box after the first question, OK boxes too, in order
  std::vector<const char*> texts;     // the start of each message shown, in order
  const char* slotTag;                // what slot 2 holds at the end
  int slotMessage;                    // and its message (177.1)
};

const SlowReplace kSlowReplaces[] = {
    {"old_device_stays_no_wait", 4000, 1000, {}, {ui::Answer::No, ui::Answer::OK},
     {"FT-7, DeviceID * has not left slot 2 after 3 seconds (state 255): TT-101, DeviceID * was not commissioned.",
      "FT-7, DeviceID * was asked to leave slot 2 and has not left (state 255)"},
     "", -1},
    {"old_device_leaves_after_a_wait", 4000, 1000, {}, {ui::Answer::Yes}, {"FT-7, DeviceID * has not left slot 2"}, "FT-7", 17},
    {"new_device_arrives_after_a_wait", 1000, 4000, {}, {ui::Answer::Yes},
     {"TT-101, DeviceID * has not taken slot 2 after 3 seconds (state 0): the settings of FT-7, DeviceID * were not written."},
     "FT-7", 17},
    {"new_device_late_old_one_not_back", 1000, 4000, {}, {ui::Answer::No, ui::Answer::No},
     {"TT-101, DeviceID * has not taken slot 2", "The replacement did not complete: FT-7, DeviceID * has left its slot."},
     "TT-101", -1},
    {"settings_write_refused", 1000, 1000, {4}, {ui::Answer::OK, ui::Answer::No, ui::Answer::OK},
     {"Write Parameters FAILED", "The settings of FT-7, DeviceID * were not written to the new device.",
      "TT-101, DeviceID * is in slot 2 without the settings of FT-7, DeviceID *"},
     "TT-101", -1},
    {"old_device_does_not_come_back", 1000, 4000, {3}, {ui::Answer::OK, ui::Answer::Yes, ui::Answer::OK},
     {"Send Commission Device request - FAILED.", "The replacement did not complete: ",
      "FT-7, DeviceID * has not come back into slot 2 after 3 seconds (state 0): its settings were not written."},
     "FT-7", -1},
    {"old_device_back_without_its_settings", 1000, 1000, {3, 6},
     {ui::Answer::OK, ui::Answer::Yes, ui::Answer::OK, ui::Answer::No, ui::Answer::OK},
     {"Send Commission Device request - FAILED.", "The replacement did not complete: ", "Write Parameters FAILED",
      "The settings of FT-7, DeviceID * were not written to it.", "FT-7, DeviceID * is back in slot 2 without its settings."},
     "FT-7", -1},
    {"old_device_back_with_its_settings", 1000, 1000, {3}, {ui::Answer::OK, ui::Answer::Yes, ui::Answer::OK},
     {"Send Commission Device request - FAILED.", "The replacement did not complete: ",
      "FT-7, DeviceID * is back in slot 2 with its settings."},
     "FT-7", 17},
};

class WiHartSlowReplace : public WiHartLists, public ::testing::WithParamInterface<SlowReplace> {};

TEST_P(WiHartSlowReplace, SaysWhereTheSlotStands) {
  const SlowReplace& c = GetParam();
  connect("wihart-960-3.60");
  store->setValue(177, 1, 1, kivsim::numberBytes(17, 1));
  ASSERT_TRUE(kivsim::setWiHartMoveDelays(*device, c.decommissionMs, c.commissionMs));
  int writes = 0;
  bool counting = false;
  sim->setFaultChooser([&](std::uint8_t opcode, const QByteArray&) -> std::optional<kivsim::Fault> {
    if (!counting || opcode != 181 || !c.refusedWrites.count(++writes)) return {};
    kivsim::Fault refused;
    refused.kind = kivsim::FaultKind::ErrorReply;
    refused.errorCode = 3;
    return refused;
  });
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    f.dragOverComList(0, ui::ControlDrag::Enter);
    f.dragOverComList(2, ui::ControlDrag::Over);
    messages->clear();
    messages->queueAnswer(ui::Answer::Yes);  // the replacement
    for (ui::Answer a : c.answers) messages->queueAnswer(a);
    counting = true;
    f.dropOn(f.ComList(), QStringLiteral("UncomList"));
    counting = false;
    QStringList texts = messages->texts();
    const QString all = texts.join(QLatin1Char('|'));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.takeFirst().startsWith(QStringLiteral("Do you want to replace ")));
    // Every box the case foresees was shown: no answer is left over.
    EXPECT_TRUE(messages->answers.empty()) << all.toStdString();
    ASSERT_EQ(texts.size(), static_cast<int>(c.texts.size())) << all.toStdString();
    // Each expected text is a pattern: * stands for a device's ID and type name.
    for (int i = 0; i < texts.size(); ++i) {
      const QString pattern = QRegularExpression::escape(QString::fromLatin1(c.texts[static_cast<size_t>(i)]))
                                  .replace(QStringLiteral("\\*"), QStringLiteral("[0-9A-Fa-f]+, DeviceType .+?"));
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + pattern).match(texts[i]).hasMatch()) << texts[i].toStdString();
    }
    // Let the slow module finish what it was asked, then read the lists again.
    app::delay(5000);
    testui::press(f, 3);
    testwait::settle(10);
    EXPECT_EQ(f.ComList().TextMatrix(2, 1), QString::fromLatin1(c.slotTag)) << all.toStdString();
    if (c.slotMessage >= 0) {
      EXPECT_EQ(kivsim::numberOf(store->value(177, 1, 1).left(1)), c.slotMessage);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Moves, WiHartSlowReplace, ::testing::ValuesIn(kSlowReplaces),
                         [](const auto& info) { return std::string(info.param.name); });

// A read-only user's drop changes nothing and says so.
TEST_F(WiHartLists, AReadOnlyUsersDropChangesNothing) {
  connect("wihart-960-3.60");
  app::session().setScreenAccess(1, 77, 99);
  open(2, [&](frmWiHart& f) {
    pressRow(f.UncomList(), 1);
    sim->clearRequests();
    f.dropOn(f.ComList(), QStringLiteral("UncomList"));
    pressRow(f.ComList(), 2);
    f.dropOn(f.UncomList(), QStringLiteral("ComList"));
    EXPECT_FALSE(requestOpcodes().contains(181));
    EXPECT_EQ(messages->texts().size(), 2);
  });
}

// The module panel's Enable Active Advertising on a 237: 20.31 of the
// module's own point takes bit 31 alone, another module's point nothing,
// and the device warm-starts as a 237 does.
TEST_F(WiHartLists, TheModulePanelsActiveAdvertisingOnA237) {
  connect("237-wihart");
  auto tree = std::dynamic_pointer_cast<frmConfigTree>(gViews().ActiveView()->ConfigTree());
  ASSERT_TRUE(tree);
  tree->BuildTree();
  tree->ShowTheForm(5, 1, 9);
  ModulePanel* panel = tree->panel();
  ASSERT_TRUE(panel);
  // The module of slot 5 is point 6 of type 20 (the store's 5: it counts from 0).
  store->setValue(20, 5, 31, kivsim::numberBytes(0, 4));
  store->setValue(20, 4, 31, kivsim::numberBytes(0, 4));
  store->setValue(13, 0, 16, kivsim::numberBytes(0, 1));
  messages->clear();
  panel->cmdButton(18)->click();
  testwait::settle(20);
  EXPECT_EQ(kivsim::numberOf(store->value(20, 5, 31).left(4)), 0x80000000u);
  EXPECT_EQ(kivsim::numberOf(store->value(20, 4, 31).left(4)), 0);
  EXPECT_EQ(kivsim::numberOf(store->value(13, 0, 16).left(1)), 1);
  EXPECT_FALSE(frmWiHart::shown());
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace shelltest
