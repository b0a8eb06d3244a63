// The design canvas's rules, free of any window: where a dropped device
// picture lands, how a dragged one moves (on the 120-twip grid, kept on the
// canvas), how an import's line and arrow are routed between two pictures,
// which picture a device shows, which picture popup items are offered and
// what a picture's hover text says. All positions and sizes are twips of the
// canvas; a zoom is in percent.
#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include "rtunet/rtu_net_design.h"

namespace rtunet {

// The canvas's bounds and the name box's height a placement keeps to.
struct CanvasBounds {
  float width = 0;
  float height = 0;
  float nameHeight = 0;
};

// A picture's displayed place and size.
struct CanvasRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  float right() const { return left + width; }
  float bottom() const { return top + height; }
};

// Snaps a picture's Left and Top to the grid, then keeps it on the canvas:
// Left from 0 to the canvas's width less the picture's, Top from the name
// box's height (the name box stays on the canvas) to the height less the
// picture's.
void snapAndClamp(float& left, float& top, float width, float height, const CanvasBounds& bounds);

// A device picture dropped at (x, y) at `zoom`: the drop point is 200 twips
// right of and below the picture's corner. `naturalWidth` and
// `naturalHeight` are the picture's size at zoom 100. `shown` is where it is
// displayed, `stored` its place at zoom 100 (the snapped and clamped one).
struct DropPlacement {
  CanvasRect shown;
  RtuPictureRect stored;
};
DropPlacement placeDrop(float x, float y, float naturalWidth, float naturalHeight, int zoom,
                        const CanvasBounds& bounds);

// A pressed picture starts to move once the pointer leaves the press point
// by more than 30 twips in either direction.
constexpr float kDragThresholdTwips = 30;
bool pictureDragStarts(float startX, float startY, float x, float y);

// A moved picture's new place: `picture` moved by (dx, dy), snapped and
// kept on the canvas; its size is unchanged.
CanvasRect movedPicture(const CanvasRect& picture, float dx, float dy, const CanvasBounds& bounds);

// The size at zoom 100 of a picture whose natural size is `pixelsWide` x
// `pixelsHigh` pixels: a quarter of its size in HIMETRIC units
// (pixels x 2540 / 96), taken as twips.
float pictureTwips(int pixels);

// The picture a device shows (1 to 3): a Marlix 237 (type 10) picture 2 when
// the lowest three bits of its flags are 1, else picture 1; every other type 3.
int devicePictureIndex(qint16 kivType, qint32 deviceFlags);

// The direction an import's line enters its destination: 0 from below (an
// arrow pointing up), 2 from the left (pointing right), 4 from above
// (pointing down, above the destination's name box), 6 from the right.
struct ImportRoute {
  int direction = 0;
  float arrowLeft = 0, arrowTop = 0;
  float x1 = 0, y1 = 0;  // at the source
  float x2 = 0, y2 = 0;  // at the arrow's base
};
// `nameHeight`: the name box's height; `arrowWidth`, `arrowHeight`: the arrow's.
ImportRoute routeImport(const CanvasRect& source, const CanvasRect& destination, float nameHeight,
                        float arrowWidth, float arrowHeight);

// The enabled state of the picture popup's three items ("Remove Device From
// Design", "Identify Device", "Connect To Device") for device `device`.
struct PicturePopupItems {
  bool remove = false, identify = false, connect = false;
};
PicturePopupItems picturePopupItems(qint16 device, bool identifying, bool online, bool passThru);

// The hover text of a picture whose name box has back colour `back`.
QString pictureHoverText(const QColor& back);

// The zoom after a press on a magnifier: 25 more (or less), inside the slider's range.
int zoomStep(int value, bool in, int minimum, int maximum);

}  // namespace rtunet
