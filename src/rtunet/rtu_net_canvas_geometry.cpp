// The design canvas's window-free rules.
#include "rtunet/rtu_net_canvas_geometry.h"

#include <algorithm>
#include <cmath>

#include "rtunet/rtu_net_node_key.h"

#include "dictionary/device_types.h"

namespace rtunet {

void snapAndClamp(float& left, float& top, float width, float height, const CanvasBounds& bounds) {
  SnapToGrid(left, top);
  // After the snap, so that no position leaves the canvas (a snap can round a value below 0).
  left = std::min(left, bounds.width - width);
  left = std::max(left, 0.0f);
  top = std::min(top, bounds.height - height);
  top = std::max(top, bounds.nameHeight);
}

DropPlacement placeDrop(float x, float y, float naturalWidth, float naturalHeight, int zoom,
                        const CanvasBounds& bounds) {
  const float z = static_cast<float>(std::clamp(zoom, 1, 1000));
  DropPlacement p;
  p.shown.width = naturalWidth * z / 100;
  p.shown.height = naturalHeight * z / 100;
  p.shown.left = x - 200;
  p.shown.top = y - 200;
  snapAndClamp(p.shown.left, p.shown.top, p.shown.width, p.shown.height, bounds);
  p.stored.Top = p.shown.top * 100 / z;
  p.stored.Left = p.shown.left * 100 / z;
  p.stored.Height = naturalHeight;
  p.stored.Width = naturalWidth;
  return p;
}

bool pictureDragStarts(float startX, float startY, float x, float y) {
  return std::fabs(startX - x) > kDragThresholdTwips || std::fabs(startY - y) > kDragThresholdTwips;
}

CanvasRect movedPicture(const CanvasRect& picture, float dx, float dy, const CanvasBounds& bounds) {
  CanvasRect r = picture;
  r.left += dx;
  r.top += dy;
  snapAndClamp(r.left, r.top, r.width, r.height, bounds);
  return r;
}

float pictureTwips(int pixels) { return 0.25f * static_cast<float>(pixels) * 2540.0f / 96.0f; }

int devicePictureIndex(qint16 kivType, qint32 deviceFlags) {
  if (devfamily::isMarlix523(kivType) || devfamily::isMarlix237(kivType)) return (deviceFlags & 7) == 1 ? 2 : 1;
  return 3;
}

ImportRoute routeImport(const CanvasRect& s, const CanvasRect& d, float nH, float aW, float aH) {
  const float L1 = s.left, T1 = s.top, W1 = s.width, H1 = s.height, R1 = s.right(), B1 = s.bottom();
  const float L2 = d.left, T2 = d.top, W2 = d.width, H2 = d.height, R2 = d.right(), B2 = d.bottom();
  const bool clearBelow = T2 - aH > B1 + nH + aH;
  const bool besideSource = B2 + aH >= T1 - nH - aH;
  int k = 0;
  if (R1 < L2) k = clearBelow ? 4 : besideSource ? 2 : 0;
  else if (L1 > R2) k = clearBelow ? 4 : besideSource ? 6 : 0;
  else k = B1 >= T2 ? 0 : 4;
  ImportRoute r;
  r.direction = k;
  switch (k) {
    case 0:
      r.arrowLeft = L2 + W2 / 2 - aW / 2;
      r.arrowTop = B2;
      r.x1 = L1 + W1 / 2;
      r.y1 = T1 - nH - aH;
      r.x2 = L2 + W2 / 2;
      r.y2 = B2 + aH;
      break;
    case 2:
      r.arrowLeft = L2 - aW;
      r.arrowTop = T2 + H2 / 2 - aH / 2;
      r.x1 = R1 + aW;
      r.y1 = T1 + H1 / 2;
      r.x2 = L2 - aW;
      r.y2 = T2 + H2 / 2;
      break;
    case 4:
      r.arrowLeft = L2 + W2 / 2 - aW / 2;
      r.arrowTop = T2 - nH - aH;
      r.x1 = L1 + W1 / 2;
      r.y1 = B1 + aH;
      r.x2 = L2 + W2 / 2;
      r.y2 = T2 - nH - aH;
      break;
    default:
      r.arrowLeft = R2;
      r.arrowTop = T2 + H2 / 2 - aH / 2;
      r.x1 = L1 - aW;
      r.y1 = T1 + H1 / 2;
      r.x2 = R2 + aW;
      r.y2 = T2 + H2 / 2;
      break;
  }
  return r;
}

PicturePopupItems picturePopupItems(qint16 device, bool identifying, bool online, bool passThru) {
  if (device == 1) return {true, false, false};
  if (identifying) return {false, online, false};
  return {true, online, online && passThru};
}

QString pictureHoverText(const QColor& back) {
  if (back == QColor(255, 0, 0)) return QStringLiteral(" Comm Fail ");
  if (back == QColor(255, 255, 0)) return QStringLiteral(" No Update ");
  return {};
}

int zoomStep(int value, bool in, int minimum, int maximum) {
  return in ? std::min(value + 25, maximum) : std::max(value - 25, minimum);
}

}  // namespace rtunet
