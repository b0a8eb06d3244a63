// The single-box history setup on simulated single-box devices: the history
// points' groups, the opcode 165 write and read-back of each changed point,
// a device that never keeps what is written, and the window's size limits
// by device type.
#include "history_fixture.h"

#include "history/frm_history_setup_452.h"
#include "history/history_setup_resize.h"
#include "sim_history_points.h"
#include "ui/grid.h"
#include "ui/list_controls.h"

#include <QApplication>
#include <QComboBox>

using namespace historytest;

namespace {

class HistorySetup452 : public HistoryTest {
 protected:
  // A single-box device with `points` history points, answering opcode 165.
  frmHistorySetup_452* openSetup(int points, bool neverEchoes = false) {
    const std::optional<kivsim::Persona> p = kivsim::namedPersona(QStringLiteral("452"));
    if (!p) return nullptr;
    connectPersona(*p, {{frmHistorySetup_452::kHistoryPointType, points}});
    historyPoints.setNeverEchoes(neverEchoes);
    kivsim::installHistoryPointHandlers(*device, *store, historyPoints);
    frmHistorySetup_452* f = openSlot<frmHistorySetup_452>(kSlotHistorySetup452);
    if (f) messages->clear();
    return f;
  }
  static void goTo(frmHistorySetup_452& f, int row, int col) {
    f.MSHFlexGrid().setRow(row);
    f.MSHFlexGrid().setCol(col);
    f.RefreshCellEditor();
  }
  static void pickPoint(frmHistorySetup_452& f, int row, const QString& text) {
    goTo(f, row, 2);
    FormServices::setTlpSelector(
        testsvc::tlpPrompt([text](ViewAccess*, const QString&, int, bool, bool) { return text; }));
    f.cmdButtonClick(HistoryPointGrid::kPickerButton);
  }
  static void choose(frmHistorySetup_452& f, int row, const QString& text) {
    goTo(f, row, 1);
    chooseListEntry(f, text);
  }
  kivsim::HistoryPoints historyPoints;
};

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

TEST(HistorySetup452Places, GroupsOfThirty) {
  struct Case {
    int index, group, inGroup;
  };
  const Case cases[] = {{0, 0, 0}, {29, 0, 29}, {30, 1, 0}, {44, 1, 14}, {59, 1, 29}, {60, 2, 0}, {69, 2, 9}};
  for (const Case& c : cases) {
    const auto r = frmHistorySetup_452::placeOf(c.index);
    EXPECT_EQ(r.Group, c.group) << c.index;
    EXPECT_EQ(r.IndexInGroup, c.inGroup) << c.index;
  }
}

TEST(HistorySetupLimits, ByDeviceTypeAtTwoScreenDensities) {
  struct Case {
    qint16 kivType;
    double twipsPerPixel;
    int width, minHeight, maxHeight;
  };
  // A screen of 1000 pixels down: 15000 twips at 96 dots per inch, 12000 at 120.
  const Case cases[] = {
      {2, 15, 392, 397, 710},  {3, 15, 392, 397, 710},  {16, 12, 490, 496, 638}, {18, 12, 490, 496, 638},
      {8, 15, 470, 441, 710},  {8, 12, 588, 552, 638},  {10, 15, 470, 537, 710}, {10, 12, 588, 671, 638},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.kivType << " at " << c.twipsPerPixel);
    const auto limits = HistorySetupResize::LimitsFor(c.kivType, c.twipsPerPixel, c.twipsPerPixel,
                                                      1000 * c.twipsPerPixel);
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->minimum, QSize(c.width, c.minHeight));
    EXPECT_EQ(limits->maximum, QSize(c.width, c.maxHeight));
  }
  for (qint16 other : {1, 4, 6, 11, 15, 0, -1})
    EXPECT_FALSE(HistorySetupResize::LimitsFor(other, 15, 15, 15000)) << other;
}

TEST_F(HistorySetup452, OneRowPerHistoryPointAndTheWindowKeepsItsWidth) {
  frmHistorySetup_452* f = openSetup(70);
  ASSERT_TRUE(f) << messages->texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(f->mNumHistoryPoints, 70);
  EXPECT_EQ(f->MSHFlexGrid().Rows(), 71);
  EXPECT_EQ(f->MSHFlexGrid().TextMatrix(70, 0), QStringLiteral("70"));
  EXPECT_EQ(f->minimumWidth(), f->maximumWidth());
  EXPECT_LT(f->minimumHeight(), f->maximumHeight());
}

TEST_F(HistorySetup452, AChangedPointIsWrittenAndReadBack) {
  struct Case {
    const char* what;
    int point;
    const char* type;
    const char* tlp;
    QByteArray write;
    QByteArray read;
  };
  const Case cases[] = {
      {"point 45, second group", 45, "Average", "3,0,21", bytes({1, 1, 14, 128, 3, 0, 21}), bytes({0, 1, 14, 0})},
      {"point 1", 1, "Totalize", "3,1,21", bytes({1, 0, 0, 134, 3, 1, 21}), bytes({0, 0, 0, 0})},
      {"point 61, third group", 61, "Current Value", "3,0,19", bytes({1, 2, 0, 130, 3, 0, 19}), bytes({0, 2, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmHistorySetup_452* f = openSetup(70);
    ASSERT_TRUE(f);
    choose(*f, c.point, QString::fromLatin1(c.type));
    pickPoint(*f, c.point, QString::fromLatin1(c.tlp));
    historyPoints.clear();
    f->cmdButtonClick(kButtonApply);
    ASSERT_EQ(historyPoints.requests().size(), 2) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(historyPoints.requests()[0], c.write);
    EXPECT_EQ(historyPoints.requests()[1], c.read);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QStringLiteral(" | ")).toStdString();
    // The re-read shows what the device now holds.
    EXPECT_EQ(f->MSHFlexGrid().TextMatrix(c.point, 1), QString::fromLatin1(c.type));
    EXPECT_EQ(f->changedCellCount(), 0);
    closeForms();
  }
}

TEST_F(HistorySetup452, ADeviceThatNeverKeepsTheWriteGetsSixPairsAndTheNextPointIsStillWritten) {
  frmHistorySetup_452* f = openSetup(70, true);
  ASSERT_TRUE(f);
  choose(*f, 45, QStringLiteral("Average"));
  choose(*f, 50, QStringLiteral("Totalize"));
  pickPoint(*f, 45, QStringLiteral("3,0,21"));
  pickPoint(*f, 50, QStringLiteral("3,0,21"));
  historyPoints.clear();
  f->cmdButtonClick(kButtonApply);
  const QList<QByteArray>& seen = historyPoints.requests();
  ASSERT_EQ(seen.size(), 24);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(static_cast<int>(seen[k][0]), k % 2 == 0 ? 1 : 0) << k;
    EXPECT_EQ(static_cast<int>(seen[k][2]), 14) << k;
    EXPECT_EQ(static_cast<int>(seen[12 + k][2]), 19) << k;
  }
  const QStringList texts = messages->texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("Write history point 45 configuration FAILED."))) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Write history point 50 configuration FAILED."))) << texts.join(" | ").toStdString();
}

}  // namespace
