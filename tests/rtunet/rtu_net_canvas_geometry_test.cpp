// The design canvas's rules without the window: where a dropped picture
// lands and how a dragged one moves (snapped, then kept on the canvas), when
// a drag starts, how an import line is routed between two pictures, the
// picture popup's items, hover texts, the magnifiers' limits, and the
// captions, icons and order of a device's point-type groups.
#include <gtest/gtest.h>

#include <QColor>

#include "rtunet/rtu_net_canvas_geometry.h"
#include "rtunet/rtu_net_io_tree.h"

namespace {

using rtunet::CanvasBounds;
using rtunet::CanvasRect;

// Feeds places, sizes and device states to the canvas's free functions and compares what comes
// back; no call depends on an earlier one. The canvas tests loop over tables of cases, and a
// case's `what` text, where it has one, is added to its failures. Lengths are in twips: kBounds is
// a canvas of 28800 by 16200 whose top 285 stay clear for a picture's name box. The last two tests
// turn to the I/O tree and compare the captions, icons and order of its groups and the lines that
// describe an import.
const CanvasBounds kBounds{28800, 16200, 285};

TEST(RtuNetCanvas, ADropSnapsThenStaysOnTheCanvas) {
  struct Case {
    const char* what;
    float x, y;
    int zoom;
    float left, top;          // shown
    // The same place converted to zoom 100, so that a design does not depend on the zoom at which
    // it was drawn.
    float storedLeft, storedTop;
  };
  // The picture: 1000 x 1200 twips at zoom 100.
  const Case cases[] = {
      {"near the corner: no negative place", 150, 150, 100, 0, 285, 0, 285},
      {"below the grid's half", 1200, 1200, 100, 960, 960, 960, 960},
      {"at the grid's half", 1220, 1220, 100, 1080, 1080, 1080, 1080},
      {"far right and bottom", 40000, 40000, 100, 27800, 15000, 27800, 15000},
      {"zoomed out: stored at zoom 100", 1200, 1200, 50, 960, 960, 1920, 1920},
      {"zoomed in", 1200, 1200, 150, 960, 960, 640, 640},
  };
  for (const Case& c : cases) {
    // Places snap to multiples of 120: the drop at 1200 gives 960, 8 steps, and the one at 1220
    // gives 1080, 9 steps. The limits come after the snap, so 28800 - 1000 = 27800 and the top
    // limit 285 are allowed although neither is on the grid. At zoom 50 the shown 960 is stored as
    // 960 * 100 / 50 = 1920.
    const rtunet::DropPlacement p = rtunet::placeDrop(c.x, c.y, 1000, 1200, c.zoom, kBounds);
    EXPECT_FLOAT_EQ(p.shown.left, c.left) << c.what;
    EXPECT_FLOAT_EQ(p.shown.top, c.top) << c.what;
    // Only the shown size follows the zoom, 500 wide at zoom 50; the stored size stays 1000 by
    // 1200.
    EXPECT_FLOAT_EQ(p.shown.width, 1000.0f * static_cast<float>(c.zoom) / 100) << c.what;
    EXPECT_FLOAT_EQ(p.stored.Left, c.storedLeft) << c.what;
    EXPECT_FLOAT_EQ(p.stored.Top, c.storedTop) << c.what;
    EXPECT_FLOAT_EQ(p.stored.Width, 1000) << c.what;
    EXPECT_FLOAT_EQ(p.stored.Height, 1200) << c.what;
  }
}

TEST(RtuNetCanvas, ADraggedPictureMovesOnTheGridInsideTheCanvas) {
  struct Case {
    const char* what;
    // The distance dragged from the start, then the place expected.
    float dx, dy, left, top;
  };
  const CanvasRect start{1200, 1200, 1000, 1200};
  const Case cases[] = {
      {"a step on the grid", 130, 250, 1320, 1440},
      {"against the left edge", -5000, 0, 0, 1200},
      {"against the top edge: the name box stays on", 0, -5000, 1200, 285},
      {"against the right edge", 40000, 0, 27800, 1200},
      {"against the bottom edge", 0, 40000, 1200, 15000},
      {"a small step rounds back", 50, -50, 1200, 1200},
  };
  for (const Case& c : cases) {
    // The new place is snapped, not the distance: 1200 + 130 = 1330 goes to 1320 and 1200 + 250 =
    // 1450 to 1440, while 1250 and 1150 both return to 1200. Clamping follows, so a picture pushed
    // far out stops at 0, 285, 27800 or 15000.
    const CanvasRect r = rtunet::movedPicture(start, c.dx, c.dy, kBounds);
    EXPECT_FLOAT_EQ(r.left, c.left) << c.what;
    EXPECT_FLOAT_EQ(r.top, c.top) << c.what;
    EXPECT_FLOAT_EQ(r.width, 1000) << c.what;
  }
}

TEST(RtuNetCanvas, ADragStartsBeyondThirtyTwips) {
  struct Case {
    float x, y;
    bool starts;
  };
  // Each axis is judged alone and exactly 30 is not enough. A move of 30 on both axes is about 42
  // along the diagonal and still starts nothing, so the rule is not the straight distance.
  const Case cases[] = {{30, 30, false}, {-30, -30, false}, {31, 0, true}, {0, 31, true}, {-31, 0, true}, {0, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(rtunet::pictureDragStarts(500, 500, 500 + c.x, 500 + c.y), c.starts) << c.x << "," << c.y;
}

TEST(RtuNetCanvas, ImportLinesAreRoutedByTheirPicturesPlaces) {
  // nH is the height of the name box above a picture, and a is the arrow's size, passed for both
  // width and height.
  const float nH = 285, a = 165;
  const CanvasRect src{3000, 3000, 1000, 1000};
  struct Case {
    const char* what;
    CanvasRect dst;
    // 0 points up, 2 right, 4 down and 6 left.
    int direction;
    // The first point belongs to the source and the second to the destination, each set off from
    // its picture by the arrow's size.
    float x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"beside, to the right", {6000, 3000, 1000, 1000}, 2, 4000 + a, 3500, 6000 - a, 3500},
      {"beside, to the left", {0, 3000, 1000, 1000}, 6, 3000 - a, 3500, 1000 + a, 3500},
      {"right and well below", {6000, 8000, 1000, 1000}, 4, 3500, 4000 + a, 6500, 8000 - nH - a},
      {"left and well below", {0, 8000, 1000, 1000}, 4, 3500, 4000 + a, 500, 8000 - nH - a},
      {"right and well above", {6000, 0, 1000, 1000}, 0, 3500, 3000 - nH - a, 6500, 1000 + a},
      {"directly below", {3200, 6000, 1000, 1000}, 4, 3500, 4000 + a, 3700, 6000 - nH - a},
      {"directly above", {3200, 0, 1000, 1000}, 0, 3500, 3000 - nH - a, 3700, 1000 + a},
      {"overlapping", {3200, 3500, 1000, 1000}, 0, 3500, 3000 - nH - a, 3700, 4500 + a},
  };
  for (const Case& c : cases) {
    // A sideways line joins the middles of the facing edges: from 3000 + 1000 + 165 = 4165 to 6000
    // - 165 = 5835 at height 3500. A line that meets a picture from above must also clear its name
    // box, so the one going down ends at 8000 - 285 - 165 = 7550. In the overlapping case the
    // destination lies 500 lower but is not clear of the source, and the line is routed upwards.
    const rtunet::ImportRoute r = rtunet::routeImport(src, c.dst, nH, a, a);
    EXPECT_EQ(r.direction, c.direction) << c.what;
    EXPECT_FLOAT_EQ(r.x1, c.x1) << c.what;
    EXPECT_FLOAT_EQ(r.y1, c.y1) << c.what;
    EXPECT_FLOAT_EQ(r.x2, c.x2) << c.what;
    EXPECT_FLOAT_EQ(r.y2, c.y2) << c.what;
  }
  // The arrow's tip touches the destination (or, from above, its name box).
  const rtunet::ImportRoute right = rtunet::routeImport(src, {6000, 3000, 1000, 1000}, nH, a, a);
  // arrowLeft is the arrow's left side, 5835; adding its width of 165 gives the tip at 6000.
  EXPECT_FLOAT_EQ(right.arrowLeft + a, 6000);
  const rtunet::ImportRoute below = rtunet::routeImport(src, {6000, 8000, 1000, 1000}, nH, a, a);
  EXPECT_FLOAT_EQ(below.arrowTop + a, 8000 - nH);
  // Moving the destination across the source turns the arrow.
  EXPECT_NE(rtunet::routeImport(src, {6000, 3000, 1000, 1000}, nH, a, a).direction,
            rtunet::routeImport(src, {0, 3000, 1000, 1000}, nH, a, a).direction);
}

TEST(RtuNetCanvas, PicturePopupItemsHoverTextsAndZoomSteps) {
  struct Case {
    const char* what;
    // 1 is the access point, which is offered neither identify nor connect even when it is online
    // with pass-through.
    qint16 device;
    bool identifying, online, passThru;
    bool remove, identify, connect;
  };
  const Case cases[] = {
      {"the access point", 1, false, true, true, true, false, false},
      {"online with pass-through", 2, false, true, true, true, true, true},
      {"online without pass-through", 2, false, true, false, true, true, false},
      {"offline", 2, false, false, true, true, false, false},
      {"while identifying", 3, true, true, true, false, true, false},
      {"while identifying offline", 3, true, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    // While a device is identifying, remove and connect are withheld, and identify stays only as
    // long as the device is online. Otherwise connect needs both online and pass-through, while
    // remove is offered even offline.
    const rtunet::PicturePopupItems i = rtunet::picturePopupItems(c.device, c.identifying, c.online, c.passThru);
    EXPECT_EQ(i.remove, c.remove) << c.what;
    EXPECT_EQ(i.identify, c.identify) << c.what;
    EXPECT_EQ(i.connect, c.connect) << c.what;
  }
  // The hover text is derived from the picture's colour alone, so changing a status colour
  // elsewhere means changing it here too; a colour without a meaning gives an empty text.
  EXPECT_EQ(rtunet::pictureHoverText(QColor(255, 0, 0)), QStringLiteral(" Comm Fail "));
  EXPECT_EQ(rtunet::pictureHoverText(QColor(255, 255, 0)), QStringLiteral(" No Update "));
  EXPECT_EQ(rtunet::pictureHoverText(QColor(255, 255, 255)), QString());
  EXPECT_EQ(rtunet::zoomStep(175, true, 25, 175), 175);
  // A step is 25 and the result is held at the limit: 160 + 25 = 185 becomes 175.
  EXPECT_EQ(rtunet::zoomStep(160, true, 25, 175), 175);
  EXPECT_EQ(rtunet::zoomStep(25, false, 25, 175), 25);
  EXPECT_EQ(rtunet::zoomStep(100, false, 25, 175), 75);
  EXPECT_EQ(rtunet::devicePictureIndex(10, 1), 2);
  // 9 is binary 1001, whose lowest three bits are 1, so it picks the same picture as 1.
  EXPECT_EQ(rtunet::devicePictureIndex(10, 9), 2) << "only the lowest three bits";
  EXPECT_EQ(rtunet::devicePictureIndex(10, 2), 1);
  EXPECT_EQ(rtunet::devicePictureIndex(6, 1), 3);
  EXPECT_EQ(rtunet::devicePictureIndex(15, 0), 3);
}

TEST(RtuNetIoTree, GroupsFollowTheFamilysOrderWithTheirCaptionsAndIcons) {
  // Looks up the caption of each point type in the order the family gives, so one string shows a
  // wrong order, a missing group and a wrong caption alike.
  auto captions = [](qint16 type) {
    QStringList out;
    for (qint16 pt : rtunet::ioPointTypeOrder(type)) out << rtunet::PointTypeGroupCaption(type, pt).caption;
    return out.join(QStringLiteral(", "));
  };
  EXPECT_EQ(captions(10), QStringLiteral("Discrete Input, Discrete Output, Analog Input, Analog Output, Pulse Input, "
                                         "FST Registers, Soft Point, Extended Soft Point, MVS Sensor, Meter Cfg, "
                                         "Meter Values, PID Control, HART Point, IEC62591 Device, Clock"));
  EXPECT_EQ(captions(6), QStringLiteral("Discrete Input, Discrete Output, Analog Input, System Analog Input, Analog "
                                        "Output, Pulse Input, RTD, Thermocouple, FST Registers, Soft Point, MVS "
                                        "Sensor, Meter Station, Orifice Meter, Orifice Meter Values, Linear Meter, "
                                        "Linear Meter Values, PID Control, HART Point, ACIO Point, APM Point, "
                                        "IEC62591 Device"));
  EXPECT_EQ(captions(4), captions(10)) << "a 4 read is the Marlix 237";
  EXPECT_EQ(rtunet::PointTypeGroupCaption(6, 103).icon, QStringLiteral("I151"));
  EXPECT_EQ(rtunet::PointTypeGroupCaption(10, 12).icon, QStringLiteral("I165"));
  // 200 is not a listed point type, so the name passed in becomes the caption; without a name the
  // caption stays empty.
  EXPECT_EQ(rtunet::PointTypeGroupCaption(6, 200, QStringLiteral("Tank Gauge")).caption, QStringLiteral("Tank Gauge"));
  EXPECT_EQ(rtunet::PointTypeGroupCaption(6, 200, QStringLiteral("Tank Gauge")).icon, QStringLiteral("I176"));
  EXPECT_TRUE(rtunet::PointTypeGroupCaption(6, 200).caption.isEmpty()) << "neither listed nor a user point type";
}

TEST(RtuNetIoTree, AnImportsDetailLines) {
  // A new record has no forward point and its fault is not enabled, which the lines must spell out
  // as "Undefined" and "Disabled" instead of leaving a blank.
  rtunet::RtuNetImportRecord imp;
  imp.ImpTag = QStringLiteral("Flow");
  imp.FaultValue = 2.5f;
  EXPECT_EQ(rtunet::importDetailLines(imp),
            (QStringList{QStringLiteral("Tag: Flow"), QStringLiteral("Forward TLP: Undefined"),
                         QStringLiteral("Fault Enable: Disabled"), QStringLiteral("Fault Value: 2.5")}));
  imp.ForwardTlp = QStringLiteral("3,1,14");
  imp.FaultEnable = 1;
  // 0.1 has no exact float; widened to double it is 0.10000000149, so the line must be written
  // with a float's precision to read 0.1.
  imp.FaultValue = 0.1f;
  // value() returns an empty string for an index past the end, so a list that is too short fails
  // the comparison instead of stopping the program.
  EXPECT_EQ(rtunet::importDetailLines(imp).value(1), QStringLiteral("Forward TLP: 3,1,14"));
  EXPECT_EQ(rtunet::importDetailLines(imp).value(2), QStringLiteral("Fault Enable: Enabled"));
  EXPECT_EQ(rtunet::importDetailLines(imp).value(3), QStringLiteral("Fault Value: 0.1"));
}

}  // namespace
