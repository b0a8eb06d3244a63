// The RTU network design's artwork, painted with QPainter.
#include "rtunet/rtu_net_artwork.h"

#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>

namespace rtunet {

namespace {

// The gradient runs from the top edge to the bottom edge of `r` in painter coordinates, so each
// panel shows both colours in full whatever its height. The outline is derived from `bottom`,
// which makes it darker than any part of the fill as long as `bottom` is the darker of the two
// colours passed.
void panel(QPainter& p, const QRectF& r, QColor top, QColor bottom, double radius) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(bottom.darker(170), 2));
  p.setBrush(g);
  p.drawRoundedRect(r, radius, radius);
}

// The radio's antenna standing on (x, y), `h` pixels high.
void antenna(QPainter& p, double x, double y, double h) {
  p.setPen(QPen(QColor(40, 40, 44), 4, Qt::SolidLine, Qt::RoundCap));
  // The mast grows upward from its foot because y counts downward: the tip lies at y - h, and both
  // the knob and the waves are centred there.
  p.drawLine(QPointF(x, y), QPointF(x, y - h));
  p.setBrush(QColor(30, 30, 34));
  p.drawEllipse(QPointF(x, y - h), 5, 5);
  // The waves.
  p.setPen(QPen(QColor(30, 110, 200), 2));
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 2; ++i) {
    const double r = 8.0 * i;
    // QPainter takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Start 30 and span 120 therefore give an arc from 30 to 150 degrees, open downward over the
    // tip, with radius 8 for the first wave and 16 for the second.
    p.drawArc(QRectF(x - r, y - h - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
  }
}

// Splits `r` into `count` equal cells, so `count` must not be zero. With the 131 pixel row of
// device picture 1 and 8 terminals a cell is 16.375 pixels wide.
void terminals(QPainter& p, const QRectF& r, int count) {
  const double w = r.width() / count;
  for (int i = 0; i < count; ++i) {
    // One pixel is left free on both sides of a cell, so two neighbouring terminals stand two
    // pixels apart and remain separate blocks.
    const QRectF t(r.left() + i * w + 1, r.top(), w - 2, r.height());
    p.setPen(QPen(QColor(25, 90, 40), 1));
    p.setBrush(QColor(60, 160, 80));
    p.drawRect(t);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(t.center(), w / 4, w / 4);
  }
}

void display(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(20, 20, 20), 2));
  p.setBrush(QColor(150, 190, 150));
  p.drawRect(r);
}

void led(QPainter& p, const QPointF& at, QColor c) {
  p.setPen(QPen(c.darker(200), 1));
  p.setBrush(c);
  p.drawEllipse(at, 4, 4);
}

// A transparent picture of `size`, drawn by `draw` with an antialiasing painter.
QImage drawnImage(QSize size, const std::function<void(QPainter&)>& draw) {
  // A new QImage holds undefined pixels. The transparent fill is what lets the canvas show around
  // the antenna and the rounded corners.
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  // The painter is ended before the image is handed out, so no painter is still active on the
  // image the caller receives.
  p.end();
  return img;
}

// Paints a device picture from its index. Any index other than 1 or 2 gets the third size, and the
// drawing then tests for 3 itself; devicePictureImage calls this with 1, 2 and 3 only. The
// picture's size also decides how much room the device takes on the canvas, since placeDevice
// reads width and height from the image.
QImage paintDevice(int index) {
  const QSize size = index == 1 ? QSize(163, 206) : index == 2 ? QSize(332, 206) : QSize(267, 275);
  return drawnImage(size, [&](QPainter& p) {
    const double w = size.width();
    const double h = size.height();
    const double top = 50;  // room for the antenna
    if (index == 3) {
      // The flagship unit: a grey chassis with a power module, a CPU and three module slots.
      const QRectF body(6, top, w - 12, h - top - 6);
      panel(p, body, QColor(200, 203, 208), QColor(120, 124, 130), 6);
      // Five equal columns inside a margin of 12 on each side. With a picture 267 wide the body is
      // 255, so a column is (255 - 24) / 5 = 46.2 and the slot drawn in it 40.2, leaving a gap of
      // 6.
      const double slotW = (body.width() - 24) / 5;
      for (int i = 0; i < 5; ++i) {
        const QRectF slot(body.left() + 12 + i * slotW, body.top() + 14, slotW - 6, body.height() - 28);
        // Column 1, the second from the left, is the CPU: it gets the blue panel and the green
        // lamp, while the other four share the grey panel and the amber lamp.
        panel(p, slot, i == 1 ? QColor(70, 90, 130) : QColor(90, 94, 100), QColor(40, 42, 48), 3);
        terminals(p, QRectF(slot.left() + 4, slot.bottom() - 30, slot.width() - 8, 20), 3);
        led(p, QPointF(slot.center().x(), slot.top() + 14), i == 1 ? QColor(60, 220, 60) : QColor(230, 170, 40));
      }
      antenna(p, body.right() - 30, body.top(), 42);
    } else {
      // The Marlix 237: a dark enclosure with a display and a row of terminals; the two-slot one twice as wide.
      const QRectF body(6, top, w - 12, h - top - 6);
      panel(p, body, QColor(78, 84, 96), QColor(36, 40, 48), 8);
      // The display is held to the left half. Picture 1 has a body 151 wide, so it gets 55.5
      // pixels; picture 2 has 320, where half less 20 would be 140 and the limit of 120 applies.
      display(p, QRectF(body.left() + 16, body.top() + 16, std::min(120.0, body.width() / 2 - 20), 40));
      led(p, QPointF(body.left() + 24, body.top() + 72), QColor(60, 220, 60));
      led(p, QPointF(body.left() + 40, body.top() + 72), QColor(230, 170, 40));
      terminals(p, QRectF(body.left() + 10, body.bottom() - 34, body.width() - 20, 22), index == 2 ? 16 : 8);
      if (index == 2) {
        // The module slot lies in the right half, past the display. Its height is the body's less
        // 60, so from 14 below the body's top it ends at 154 in a picture 206 high, above the
        // terminals that start at 166.
        const QRectF slot(body.center().x() + 10, body.top() + 14, body.width() / 2 - 26, body.height() - 60);
        panel(p, slot, QColor(100, 106, 118), QColor(54, 58, 66), 4);
      }
      antenna(p, body.right() - 26, body.top(), 42);
    }
  });
}

QImage paintArrow(int direction) {
  return drawnImage(QSize(11, 11), [direction](QPainter& p) {
    // The origin is moved to the middle of the 11 x 11 picture before the rotation, so the
    // triangle turns about its centre and fills the same square in each direction. The apex at (0,
    // -5.5) lands on (5.5, 0) for direction 2, since Qt turns clockwise on screen.
    p.translate(5.5, 5.5);
    p.rotate(direction * 45.0);  // 0 points up, 2 right, 4 down, 6 left
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(0, -5.5), QPointF(5.5, 5.5), QPointF(-5.5, 5.5)}));
  });
}

QImage paintMagnifier(bool in) {
  return drawnImage(QSize(17, 17), [in](QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(1, 1, 11, 11));
    p.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(15.5, 15.5));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    // Both magnifiers share the horizontal stroke, which alone reads as a minus; the vertical
    // stroke across its middle turns it into a plus.
    if (in) p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
  });
}

// --- the tree's icons ---------------------------------------------------------------------------

using Painter = void (*)(QPainter&);

void box(QPainter& p, const QRectF& r, QColor fill) {
  p.setPen(QPen(fill.darker(200), 1));
  p.setBrush(fill);
  p.drawRect(r);
}

void bar(QPainter& p) { box(p, QRectF(10, 2, 4, 12), QColor(90, 90, 100)); }

void wave(QPainter& p, double x0, double x1) {
  QPainterPath path;
  path.moveTo(x0, 8);
  // The sine swings 3 pixels about the middle line y = 8 and rises first, because the term is
  // subtracted. One period is 2 * pi * 1.6, about 10 pixels, so a span of 9 shows nearly one wave
  // and a span of 15 about one and a half.
  for (double x = x0; x <= x1; x += 0.5) path.lineTo(x, 8 - 3 * std::sin((x - x0) / 1.6));
  p.setPen(QPen(QColor(30, 100, 200), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void pulse(QPainter& p, double x0, double x1, int count) {
  QPainterPath path;
  path.moveTo(x0, 11);
  // Each pulse takes two steps, one high at y = 5 and one low at y = 11. Three pulses from 0 to 9
  // give a step of 1.5. `count` is a divisor and must not be zero.
  const double step = (x1 - x0) / (2.0 * count);
  double x = x0;
  for (int i = 0; i < count; ++i) {
    path.lineTo(x, 5);
    path.lineTo(x + step, 5);
    path.lineTo(x + step, 11);
    path.lineTo(x + 2 * step, 11);
    x += 2 * step;
  }
  p.setPen(QPen(QColor(200, 60, 30), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void linkedBlocks(QPainter& p) {
  box(p, QRectF(1, 2, 6, 5), QColor(90, 140, 210));
  box(p, QRectF(9, 9, 6, 5), QColor(90, 140, 210));
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(QPointF(4, 7), QPointF(4, 11.5));
  p.drawLine(QPointF(4, 11.5), QPointF(9, 11.5));
}

void sheet(QPainter& p) {
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2, 1, 9, 13));
  for (int y = 4; y <= 11; y += 3) p.drawLine(QPointF(4, y), QPointF(9, y));
}

QMap<int, QIcon> paintIcons() {
  QMap<int, QIcon> icons;
  // Each call paints with a fresh painter, so pen, brush or translation set by one icon does not
  // reach the next. Numbers are keys of the map, and a second call with the same number would
  // replace the first icon.
  auto make = [&icons](int number, const std::function<void(QPainter&)>& draw, QSize size = QSize(16, 16)) {
    icons.insert(number, QIcon(QPixmap::fromImage(drawnImage(size, draw))));
  };
  make(966, [](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    // The lines are drawn before the boxes, which then cover the line ends at the centre and at
    // the three corners.
    for (const QPointF& to : {QPointF(2.5, 2.5), QPointF(13.5, 2.5), QPointF(8, 14)}) p.drawLine(QPointF(8, 8), to);
    box(p, QRectF(5.5, 5.5, 5, 5), QColor(230, 180, 40));
    for (const QPointF& c : {QPointF(2.5, 2.5), QPointF(13.5, 2.5), QPointF(8, 13.5)})
      box(p, QRectF(c.x() - 2, c.y() - 2, 4, 4), QColor(90, 140, 210));
  });
  make(969, [](QPainter& p) {
    box(p, QRectF(2, 6, 10, 9), QColor(70, 76, 88));
    box(p, QRectF(4, 8, 6, 3), QColor(150, 190, 150));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(11, 6), QPointF(13, 1));
  });
  make(968, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 60));
    p.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(7, 2), QPointF(7, 5.5), QPointF(15, 5.5), QPointF(15, 10.5),
                             QPointF(7, 10.5), QPointF(7, 14)}));
  });
  make(967, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 90, 30));
    p.drawPolygon(QPolygonF({QPointF(15, 8), QPointF(9, 2), QPointF(9, 5.5), QPointF(1, 5.5), QPointF(1, 10.5),
                             QPointF(9, 10.5), QPointF(9, 14)}));
  });
  make(
      965,
      [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(3.5, 0.5), QPointF(3.5, 6.5));
        p.drawLine(QPointF(0.5, 3.5), QPointF(6.5, 3.5));
      },
      QSize(7, 7));
  make(964, [](QPainter& p) {
    p.setPen(QPen(QColor(20, 140, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(6, 12), QPointF(14, 3)}));
  });
  for (int n : {150, 159, 165}) make(n, linkedBlocks);
  make(151, [](QPainter& p) { wave(p, 0, 9); bar(p); });
  make(152, [](QPainter& p) { bar(p); wave(p, 0, 9); p.translate(0, 0); });
  make(153, [](QPainter& p) { pulse(p, 0, 9, 1); bar(p); });
  // The shift by 6 is made after the bar is painted, so it moves only the pulse, which then spans
  // 6 to 15 and crosses the bar on its way out to the right.
  make(154, [](QPainter& p) { bar(p); p.translate(6, 0); pulse(p, 0, 9, 1); });
  make(162, [](QPainter& p) {
    sheet(p);
    p.setPen(QPen(QColor(30, 60, 160), 2));
    p.drawLine(QPointF(8, 13), QPointF(14, 5));
  });
  make(163, [](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(1, 14), QPointF(15, 14));
    p.drawLine(QPointF(1, 14), QPointF(1, 1));
    QPainterPath path;
    path.moveTo(1, 13);
    path.cubicTo(5, 1, 8, 6, 15, 5);
    p.setPen(QPen(QColor(200, 40, 40), 1.5));
    p.drawPath(path);
  });
  make(171, [](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(QColor(200, 40, 40), 1.5));
    p.drawLine(QPointF(8, 8), QPointF(12, 4));
  });
  make(173, [](QPainter& p) {
    box(p, QRectF(2, 2, 12, 12), QColor(230, 230, 200));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(4, 4.5), QPointF(12, 4.5));
    p.drawLine(QPointF(8, 4.5), QPointF(8, 12));
  });
  make(176, [](QPainter& p) {
    sheet(p);
    p.setPen(QPen(QColor(120, 60, 20), 2));
    p.drawLine(QPointF(10, 14), QPointF(15, 9));
  });
  make(179, [](QPainter& p) {
    box(p, QRectF(1, 12, 14, 3), QColor(90, 90, 100));
    for (int x : {2, 7, 12}) box(p, QRectF(x, 3, 2.5, 9), QColor(200, 200, 120));
  });
  make(180, [](QPainter& p) {
    box(p, QRectF(4, 1, 8, 8), QColor(90, 140, 210));
    box(p, QRectF(6, 9, 4, 6), QColor(120, 120, 120));
  });
  make(181, [](QPainter& p) { pulse(p, 0, 9, 3); bar(p); });
  make(182, [](QPainter& p) {
    QPainterPath path;
    path.moveTo(0, 8);
    // Four arcs, each 2.6 wide but only 2.2 apart, overlap into a coil. Each starts at its left
    // side (180 degrees) and runs 300 degrees clockwise; arcTo joins it to the end of the arc
    // before with a straight line.
    for (int i = 0; i < 4; ++i) path.arcTo(QRectF(i * 2.2, 5, 2.6, 6), 180, -300);
    p.setPen(QPen(QColor(180, 100, 20), 1.2));
    p.drawPath(path);
    bar(p);
  });
  make(183, [](QPainter& p) {
    p.setPen(QPen(QColor(160, 40, 40), 2));
    p.drawLine(QPointF(0, 8), QPointF(9, 8));
    bar(p);
  });
  make(191, [](QPainter& p) {
    pulse(p, 0, 11, 3);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(11, 13), QPointF(15, 13));
    p.drawLine(QPointF(13, 11), QPointF(15, 13));
  });
  make(192, [](QPainter& p) { wave(p, 0, 15); });
  // The bitmaps of the list that no node shows: a plain point-type sheet each.
  for (int n : {149, 158, 161, 164, 166, 167, 168, 169, 170, 178, 184, 185, 186, 187, 188, 189, 190})
    make(n, [n](QPainter& p) {
      // The factor 37 spreads neighbouring numbers over the colour circle: 166 gives hue 22 and
      // 167 gives 59, so sheets of adjacent numbers can be told apart.
      box(p, QRectF(2, 2, 12, 12), QColor::fromHsv((n * 37) % 360, 90, 230));
    });
  return icons;
}

const QMap<int, QIcon>& icons() {
  // Painted at the first request and kept for the life of the program. The icons are built from
  // QPixmap, which needs the GUI application object, so nothing may ask for one before that
  // exists.
  static const QMap<int, QIcon> all = paintIcons();
  return all;
}

}  // namespace

QImage devicePictureImage(int index) {
  // Indexes count from 1 while the array counts from 0. The first valid request paints all three
  // pictures; later ones return a shared copy of the kept image.
  if (index < 1 || index > 3) return {};
  static const QImage pictures[3] = {paintDevice(1), paintDevice(2), paintDevice(3)};
  return pictures[index - 1];
}

QImage arrowImage(int direction) {
  // Odd directions would be diagonals, and the array holds only the four straight ones, so they
  // are refused along with values out of range. Direction 6 becomes slot 3.
  if (direction < 0 || direction > 6 || direction % 2) return {};
  static const QImage arrows[4] = {paintArrow(0), paintArrow(2), paintArrow(4), paintArrow(6)};
  return arrows[direction / 2];
}

QImage magnifierImage(bool in) {
  static const QImage plus = paintMagnifier(true);
  static const QImage minus = paintMagnifier(false);
  return in ? plus : minus;
}

// QMap::value returns a default icon for a missing key and adds nothing to the map, which is how
// an unknown number gives a null icon.
QIcon treeIcon(int number) { return icons().value(number); }

const std::vector<int>& treeIconNumbers() {
  // The sequence is deliberate and not numeric, so it must not be sorted. Each number here has a
  // picture in paintIcons; one added here without a picture there would get a null icon from
  // treeIcon.
  static const std::vector<int> order{966, 969, 968, 967, 965, 964, 149, 150, 151, 152, 153, 154, 181, 182,
                                      183, 158, 159, 180, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170,
                                      171, 173, 176, 185, 184, 178, 179, 186, 187, 188, 189, 190, 191, 192};
  return order;
}

}  // namespace rtunet
