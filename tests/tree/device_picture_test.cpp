// The device picture beside the tree, against simulated devices: which base
// unit and which module in which slot, the end piece after the last rack in
// use, the mask, the gates of the reads by firmware, the drag of the lower
// edge, the tool tips and the click; the model's geometry, the splitter's
// bounds and the six-point channel names on their own.
#include "tree_fixture.h"

#include "kiv_sim.h"
#include "link/frame.h"
#include "sim_device.h"
#include "sim_points.h"
#include "tree/device_picture_model.h"
#include "tree/device_picture_pane.h"
#include "common/page_sheet.h"
#include "dictionary/config_reply_cache.h"

namespace treetest {
namespace {

using devicepicture::DevicePictureState;

class DevicePictureTest : public TreeTest {
 protected:
  // Connects to the persona and builds the tree; the picture's state.
  const DevicePictureState& show(const char* persona) {
    connect(persona);
    EXPECT_FALSE(HasFatalFailure());
    tree->BuildTree();
    static const DevicePictureState none;
    if (!tree->modulePane()) {
      ADD_FAILURE() << "no picture";
      return none;
    }
    return tree->modulePane()->state();
  }
  QString pictureOf(int box) const { return tree->modulePane()->state().mModulePictures.at(static_cast<size_t>(box)).Picture; }
  QString tagOf(int box) const { return tree->modulePane()->picModule(box)->Tag; }
};

TEST_F(DevicePictureTest, TheRacksInUsePlaceTheEndPieceAndTheMask) {
  struct Case {
    const char* persona;
    qint16 lastSlot;
    const char* device;
    const char* endPiece;
    bool note;
  };
  const Case cases[] = {
      {"960-modules-2.02", 15, "device960", "endpiece960", false},
      // Series 1 counts a board that reports 0 or 1: all four racks.
      {"960-s1-modules", 27, "device960s1", "endpiece960s1", false},
      // No expansion board in use: the base unit alone.
      {"960-base-only", 3, "device960", "endpiece960", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    const DevicePictureState& s = show(c.persona);
    ASSERT_TRUE(s.built);
    EXPECT_EQ(s.mLastSlot, c.lastSlot);
    EXPECT_EQ(s.mDevicePicture, QString::fromLatin1(c.device));
    EXPECT_EQ(s.mRightSidePicture, QString::fromLatin1(c.endPiece));
    // The flagship picture takes its first height.
    EXPECT_NEAR(s.device.height, devicepicture::kFlagshipHeight, 0.5);
    const auto last = static_cast<size_t>(c.lastSlot);
    EXPECT_NEAR(s.rightSide.left, s.modules[last].left + s.modules[0].width + 120, 0.01);
    EXPECT_TRUE(s.rightSideVisible);
    EXPECT_TRUE(s.maskVisible);
    EXPECT_NEAR(s.mask.left, s.rightSide.right(), 0.01);
    EXPECT_FALSE(s.panelVisible);
    EXPECT_EQ(s.discoveryNote.isEmpty(), !c.note);
    EXPECT_EQ(statusTexts().join(QLatin1Char('|')).contains(QLatin1String("racks could not be read")), c.note);
    // Slot 0 and the hidden hot spots are the base unit's own.
    EXPECT_FALSE(tree->modulePane()->picModule(0)->isVisibleTo(tree->modulePane()));
    EXPECT_FALSE(s.hotSpotVisible[0]);
    EXPECT_FALSE(s.hotSpotVisible[2]);
    EXPECT_EQ(tree->modulePane()->imgHotSpot(3)->Tag, QStringLiteral("Comm 1 - Ethernet Port"));
    tree.reset();
    endSession();
  }
}

// A rack read the device refuses leaves the base unit alone, and the status line says so once.
TEST_F(DevicePictureTest, AFailedRackReadShowsTheBaseUnitAndSaysSo) {
  connect("960-modules-2.02");
  ASSERT_FALSE(HasFatalFailure());
  sim->setFaultChooser([](std::uint8_t opcode, const QByteArray& data) -> std::optional<kivsim::Fault> {
    if (opcode != 180 || data.size() < 2 || static_cast<std::uint8_t>(data[1]) != 87) return std::nullopt;
    kivsim::Fault f;
    f.kind = kivsim::FaultKind::ErrorReply;
    f.errorCode = 3;
    return f;
  });
  tree->BuildTree();
  ASSERT_TRUE(tree->modulePane());
  const DevicePictureState& s = tree->modulePane()->state();
  EXPECT_EQ(s.mLastSlot, 3);
  EXPECT_NEAR(s.rightSide.left, s.modules[3].left + s.modules[0].width + 120, 0.01);
  EXPECT_EQ(statusTexts().filter(QStringLiteral("racks could not be read")).size(), 1);
  // The rest of the discovery goes on.
  EXPECT_EQ(tagOf(4), QStringLiteral("DI"));
}

// Each slot's module, as the position table, the comm ports and the slot
// module codes report it, through the gates of the device's firmware.
TEST_F(DevicePictureTest, FlagshipSlotsShowTheirModulesByFirmware) {
  struct Case {
    const char* persona;
    const char* slot2;    // the comm slot that runs an application from the gate on
    qint16 kind2;
    const char* slot9;    // the MVS module, its variant read from the gate on
    qint16 record9;       // the slot module code, read from the gate on
  };
  const Case cases[] = {
      {"960-modules-2.01", "RS-485", 11, "MVS", 0},
      {"960-modules-2.02", "APP 485", 27, "MVS I/O", 26},
      // The PV4400 reads the slot codes at any firmware, the MVS variant from "2.00".
      {"pv4400-modules-1.99", "APP 485", 27, "MVS", 26},
      {"pv4400-modules-2.00", "APP 485", 27, "MVS I/O", 26},
      {"960l-modules", "APP 485", 27, "MVS I/O", 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    show(c.persona);
    ASSERT_TRUE(tree->modulePane());
    EXPECT_EQ(tagOf(1), QStringLiteral("RS-232"));
    EXPECT_EQ(tagOf(2), QString::fromLatin1(c.slot2));
    EXPECT_EQ(tree->ModuleType(2), c.kind2);
    EXPECT_EQ(tagOf(3), QStringLiteral("MODEM"));
    EXPECT_EQ(tagOf(4), QStringLiteral("DI"));
    EXPECT_EQ(tagOf(9), QString::fromLatin1(c.slot9));
    // The window's kind is the module's point type; the record keeps the slot module code.
    EXPECT_EQ(tree->ModuleType(9), 108);
    EXPECT_EQ(tree->mView()->ModuleSlots()[9].moduleType, c.record9);
    EXPECT_EQ(tree->ActualModuleType(9), 0);
    // An empty slot of a series other than 1 shows nothing and has no name.
    EXPECT_TRUE(tagOf(15).isEmpty());
    EXPECT_FALSE(tree->modulePane()->state().moduleVisible[15]);
    EXPECT_THROW(tree->ModuleType(28), rt::Error);
    tree.reset();
    endSession();
  }
}

// The slot module codes the identification read are not asked for again
// when the picture is built, and each slot's record keeps its own code.
TEST_F(DevicePictureTest, TheSlotModuleCodesAreAskedForOnceAConnect) {
  for (const char* persona : {"960-modules-2.02", "showroom-960"}) {
    SCOPED_TRACE(persona);
    const int lastSlot = show(persona).mLastSlot;
    ASSERT_TRUE(tree->modulePane());
    // Parameter list reads: the row count, then point type, point and parameter a row.
    int codeReads = 0;
    for (const QByteArray& r : sim->requests()) {
      if (r.size() <= frame::kPosData || static_cast<std::uint8_t>(r[frame::kPosOpcode]) != 180) continue;
      const int rows = static_cast<std::uint8_t>(r[frame::kPosData]);
      for (int k = 0; k < rows; ++k) {
        const int at = frame::kPosData + 1 + 3 * k;
        if (at + 2 < r.size() && static_cast<std::uint8_t>(r[at]) == 139 && r[at + 2] == 0) ++codeReads;
      }
    }
    EXPECT_EQ(codeReads, 0);
    const int slotPoints = device->numPoints(139);
    ASSERT_GT(slotPoints, 9);
    for (int point = 1; point <= slotPoints && point <= lastSlot; ++point) {
      const QByteArray code = store->value(139, point - 1, 0);
      ASSERT_FALSE(code.isEmpty()) << point;
      EXPECT_EQ(tree->mView()->ModuleSlots()[static_cast<size_t>(point)].moduleType,
                static_cast<std::uint8_t>(code[0]))
          << point;
    }
    tree.reset();
    endSession();
  }
}

TEST_F(DevicePictureTest, SeriesOneShowsItsVariantsAndCoversItsEmptySlots) {
  show("960-s1-modules");
  ASSERT_TRUE(tree->modulePane());
  EXPECT_EQ(tagOf(5), QStringLiteral("DO-RELAY"));
  EXPECT_EQ(tagOf(6), QStringLiteral("AI-16"));
  EXPECT_EQ(tagOf(20), QStringLiteral("COVER2"));
  EXPECT_EQ(pictureOf(20), QStringLiteral("m960_cover2"));
  EXPECT_TRUE(tree->modulePane()->state().moduleVisible[20]);
}

TEST_F(DevicePictureTest, Marlix237PictureFollowsItsSlotCount) {
  struct Case {
    const char* persona;
    double width;
    qint16 fourSlots;
    bool mask;
    bool maskRightHalf;
    bool sensorSpot;
  };
  const Case cases[] = {
      {"237-slots-2", 2346, 0, true, false, false},
      {"237-slots-4", 9000, 1, true, true, true},
      {"237-slots-6", 9000, 0, true, false, true},
      {"237-slots-8", 9000, 2, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    const DevicePictureState& s = show(c.persona);
    ASSERT_TRUE(s.built);
    EXPECT_DOUBLE_EQ(s.device.width, c.width);
    EXPECT_DOUBLE_EQ(s.device.height, 5445);
    EXPECT_EQ(s.mFourSlotCount, c.fourSlots);
    EXPECT_EQ(s.maskVisible, c.mask);
    if (c.mask) { EXPECT_DOUBLE_EQ(s.mask.left, c.maskRightHalf ? c.width / 2 : c.width); }
    EXPECT_EQ(s.hotSpotVisible[1], c.sensorSpot);
    EXPECT_EQ(s.hotSpotVisible[5], c.sensorSpot);
    EXPECT_TRUE(s.panelVisible);
    EXPECT_FALSE(s.rightSideVisible);
    tree.reset();
    endSession();
  }
}

TEST_F(DevicePictureTest, Marlix237BoxesAndRecordsByFirmware) {
  struct Case {
    const char* persona;
    const char* firmware;
    bool radio;        // slot 6's network radio module is served
    const char* app;   // the application module's node
  };
  const Case cases[] = {
      {"237-modules-1.19", nullptr, false, "SLOT 5 - "},
      {"237-modules-1.20", nullptr, false, "SLOT 5 - Tank Gauging"},
      {"237-modules-1.50", nullptr, false, "SLOT 5 - Tank Gauging"},
      {"237-slots-8", nullptr, true, "SLOT 5 - Tank Gauging"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    show(c.persona);
    ASSERT_TRUE(tree->modulePane());
    const ModuleSlotTable& table = tree->mView()->ModuleSlots();
    EXPECT_EQ(table[6].moduleType, c.radio ? 43 : 0);
    EXPECT_EQ(table[6].ActualModuleType, c.radio ? 43 : 0);
    EXPECT_EQ(tree->ModuleType(6), c.radio ? 43 : 0);
    EXPECT_EQ(pictureOf(6), c.radio ? QStringLiteral("m237_radio") : QString());
    EXPECT_EQ(tree->TreeView1().Nodes(QStringLiteral("M10")).Text(), QString::fromLatin1(c.app));
    // Nothing configured where the device reports a module: the reported one's name.
    EXPECT_EQ(tree->ActualModuleType(10), 25);
    EXPECT_EQ(tagOf(10), QStringLiteral("Auxiliary 6-Point IO"));
    EXPECT_EQ(pictureOf(10), QStringLiteral("m237_auxio"));
    EXPECT_EQ(table[5].Param2Text.trimmed(), QStringLiteral("Slot 5"));
    EXPECT_EQ(tagOf(4), QStringLiteral("On-Board 6-Point IO"));
    EXPECT_EQ(tree->modulePane()->imgHotSpot(1)->Tag, QStringLiteral("Integral DVS"));
    EXPECT_EQ(tree->modulePane()->imgHotSpot(4)->Tag, QStringLiteral("On-Board 6-Point IO"));
    EXPECT_EQ(tree->modulePane()->imgHotSpot(5)->Tag, QStringLiteral("LOI Comm Port"));
    tree.reset();
    endSession();
  }
}

TEST_F(DevicePictureTest, DraggingTheLowerEdgeRescalesAllDownToTheMinimum) {
  struct Case {
    const char* persona;
    double tooNarrowHeight;  // a height whose width is below the minimum
  };
  const Case cases[] = {{"960-modules-2.02", 1500}, {"237-slots-8", 2000}, {"237-slots-2", 2400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    show(c.persona);
    DevicePicturePane* pane = tree->modulePane();
    ASSERT_TRUE(pane);
    const DevicePictureState before = pane->state();
    // Twice the height: the width follows the aspect, each box keeps its own aspect.
    ASSERT_TRUE(pane->ResizeDevicePicture(before.device.height * 2));
    const DevicePictureState& after = pane->state();
    EXPECT_NEAR(after.device.width, before.device.width * 2, 0.5);
    for (size_t i = 0; i < after.modules.size(); ++i)
      EXPECT_NEAR(after.modules[i].height / after.modules[i].width, before.modules[i].height / before.modules[i].width, 1e-6);
    EXPECT_NEAR(after.hotSpots[3].left, before.hotSpots[3].left * 2, 0.5);
    EXPECT_NEAR(after.panelTop, after.device.bottom(), 0.01);
    EXPECT_EQ(pane->picDevice()->height(), static_cast<int>(std::lround(after.device.height / 15)));
    // The two-slot unit goes down to 1000 twips, every other to 4000.
    const DevicePictureState kept = pane->state();
    EXPECT_EQ(pane->ResizeDevicePicture(c.tooNarrowHeight), c.persona == std::string("237-slots-2"));
    if (c.persona != std::string("237-slots-2")) { EXPECT_DOUBLE_EQ(pane->state().device.width, kept.device.width); }
    EXPECT_FALSE(pane->ResizeDevicePicture(100));
    tree.reset();
    endSession();
  }
}

TEST_F(DevicePictureTest, HotSpotsShowTheirToolTipsAndTheBaseUnitOpensTheDeviceInformation) {
  show("960-modules-2.02");
  DevicePicturePane* pane = tree->modulePane();
  ASSERT_TRUE(pane);
  pane->imgHotSpot(1)->MouseMove(0, 2, 2);
  EXPECT_TRUE(pane->picToolTip()->isVisibleTo(pane));
  EXPECT_EQ(pane->picToolTip()->text(), QStringLiteral("LOI - Local Port"));
  // Off the hot spots the tip goes.
  pane->picDevice()->MouseMove(0, 1, 1);
  EXPECT_FALSE(pane->picToolTip()->isVisibleTo(pane));
  // A slot's tip names its slot.
  pane->picModule(4)->MouseMove(0, 3, 3);
  EXPECT_EQ(pane->picToolTip()->text(), QStringLiteral("Module 4 - DI"));
  pane->DeviceClick();
  EXPECT_EQ(dispatched, QStringList{QStringLiteral("screen 24 point 1 tab 0 tag ")});
}

TEST(DevicePictureModel, TheSplitterStaysBetween1000TwipsAndHalfTheWindow) {
  struct Case {
    double wanted, window, left;
  };
  const Case cases[] = {{500, 12000, 1000}, {500, 1500, 1000}, {4000, 12000, 4000}, {7000, 12000, 6000}, {1200, 1800, 900}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(devicepicture::splitterLeft(c.wanted, c.window), c.left) << c.wanted;
}

TEST(DevicePictureModel, SixPointChannelNamesFollowTheirBits) {
  const char* const clear[] = {"AI-1", "AI-2", "AO-1", "DO-2", "PI-1", "PI-2", ""};
  const char* const set[] = {"DI-1", "DI-2", "DO-1", "", "DI-3", "DI-4", ""};
  for (int c = 0; c <= 6; ++c) {
    EXPECT_EQ(devicepicture::sixPointChannelName(0, c), QString::fromLatin1(clear[c])) << c;
    EXPECT_EQ(devicepicture::sixPointChannelName(0x7F, c), QString::fromLatin1(set[c])) << c;
  }
  EXPECT_EQ(devicepicture::sixPointChannelName(0, -1), QString());
}

TEST(DevicePictureModel, TheDesignGeometryIsKeptAsFractionsOfTheDeviceBox) {
  const devicepicture::TemplateWindow& t = devicepicture::frmMain_971();
  ASSERT_EQ(t.picModule.size(), 28u);
  // Slot n lies in column (n - 1) div 3 and row (n - 1) mod 3.
  EXPECT_DOUBLE_EQ(t.picModule[1].left, 1515);
  EXPECT_DOUBLE_EQ(t.picModule[9].top, 3450);
  EXPECT_DOUBLE_EQ(t.picModule[27].left, 9840);
  EXPECT_EQ(devicepicture::frmMain_230().picModule.size(), 14u);
  EXPECT_EQ(devicepicture::frmMain_230().imgHotSpot.size(), 6u);
}

}  // namespace
}  // namespace treetest

namespace treetest {
namespace {

// Pictures of the tree window for a person to look at (only when asked for).
TEST_F(DevicePictureTest, Renders) {
  if (testui::rendersFolder().isEmpty()) GTEST_SKIP() << "no renders asked for";
  struct Case {
    const char* persona;
    double dragTo;  // a drag of the lower edge to this height (0: none)
  };
  const Case cases[] = {{"pv4400-modules-2.00", 0}, {"960-s1-modules", 0}, {"237-slots-2", 0},
                        {"237-slots-8", 0},         {"960-modules-2.02", 7800}, {"237-slots-4", 7000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.persona);
    connect(c.persona);
    ASSERT_FALSE(HasFatalFailure());
    area->resize(1500, 700);
    area->show();
    tree->BuildTree();
    tree->Show();
    if (QWidget* w = tree->window()) w->showMaximized();
    app::doEvents();
    if (c.dragTo > 0) {
      ASSERT_TRUE(tree->modulePane()->ResizeDevicePicture(c.dragTo));
      app::doEvents();
    }
    // A tool tip as the pointer over the first hot spot shows it.
    DevicePicturePane* pane = tree->modulePane();
    for (int j = 0; j < DevicePicturePane::kHotSpots; ++j)
      if (pane->imgHotSpot(j)->isVisibleTo(pane)) {
        pane->imgHotSpot(j)->MouseMove(0, 4, 4);
        break;
      }
    app::doEvents();
    const QString name = QStringLiteral("device_picture_%1%2.png")
                             .arg(QString::fromLatin1(c.persona))
                             .arg(c.dragTo > 0 ? QStringLiteral("_dragged") : QString());
    EXPECT_FALSE(testui::savePagesSideBySide({area->grab()}, name).isEmpty());
    tree.reset();
    endSession();
  }
}

}  // namespace
}  // namespace treetest
