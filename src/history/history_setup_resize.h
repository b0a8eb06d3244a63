// The size limits of the resizable history setup windows (single-box and
// small series): a fixed width and a height between the window's minimum
// and the screen height less 4350 twips, by the view's device type. The
// limits are the window's own minimum and maximum size.
#pragma once

#include <QSize>
#include <QtGlobal>
#include <optional>

class QWidget;

namespace HistorySetupResize {

struct SizeLimits {
  QSize minimum;
  QSize maximum;
};

// The limits in pixels for a device type, with the screen's twips per pixel
// across and down and its height in twips; none for a type without limits.
// Twips become pixels rounded to the nearest, a half to the even neighbour.
std::optional<SizeLimits> LimitsFor(qint16 kivType, double twipsPerPixelX, double twipsPerPixelY,
                                    double screenHeightTwips);

// Gives `window` the limits of the device type on the screen it shows on,
// widened to what its content needs; a type without limits leaves the
// window as it is.
void ApplyLimits(QWidget& window, qint16 kivType);

}  // namespace HistorySetupResize
