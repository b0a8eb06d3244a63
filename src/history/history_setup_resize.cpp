// Window size limits of the history setup windows by device type.
#include "history/history_setup_resize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace HistorySetupResize {

namespace {

struct TwipLimits {
  int width;
  int minHeight;
};

std::optional<TwipLimits> twipLimits(qint16 kivType) {
  switch (kivType) {
    case 2:
    case 3:
    case 16:
    case 18:
      return TwipLimits{5880, 5955};
    case 8:
      return TwipLimits{7050, 6620};
    case 10:
      return TwipLimits{7050, 8055};
    default:
      return std::nullopt;
  }
}

constexpr double kScreenMarginTwips = 4350;

int toPixels(double twips, double twipsPerPixel) {
  // Nearest whole pixel, a half to the even neighbour.
  return static_cast<int>(std::nearbyint(twips / twipsPerPixel));
}

}  // namespace

std::optional<SizeLimits> LimitsFor(qint16 kivType, double twipsPerPixelX, double twipsPerPixelY,
                                    double screenHeightTwips) {
  const std::optional<TwipLimits> t = twipLimits(kivType);
  if (!t || twipsPerPixelX <= 0 || twipsPerPixelY <= 0) return std::nullopt;
  SizeLimits limits;
  const int width = toPixels(t->width, twipsPerPixelX);
  limits.minimum = QSize(width, toPixels(t->minHeight, twipsPerPixelY));
  limits.maximum = QSize(width, toPixels(screenHeightTwips - kScreenMarginTwips, twipsPerPixelY));
  return limits;
}

void ApplyLimits(QWidget& window, qint16 kivType) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const double tppX = 1440.0 / screen->logicalDotsPerInchX();
  const double tppY = 1440.0 / screen->logicalDotsPerInchY();
  const std::optional<SizeLimits> limits =
      LimitsFor(kivType, tppX, tppY, screen->geometry().height() * tppY);
  if (!limits) return;
  // The width stays fixed, but never narrower than the window's content
  // needs in the font it shows: a grid column cut off would hide values.
  const QSize content = window.minimumSizeHint();
  const int width = std::max(limits->minimum.width(), content.width());
  const QSize minimum(width, std::max(limits->minimum.height(), content.height()));
  window.setMinimumSize(minimum);
  // A screen too low for the minimum still lets the window be its minimum.
  window.setMaximumSize(QSize(width, limits->maximum.height()).expandedTo(minimum));
}

}  // namespace HistorySetupResize
