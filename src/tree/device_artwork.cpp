// The device picture's artwork, painted with QPainter: the base units place
// their slot recesses and ports where the design tables put the module boxes
// and hot spots, so that the boxes drawn over them sit in their recesses.
#include "tree/device_artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>

#include "tree/device_picture_model.h"

namespace devicepicture {

namespace {

// A transparent picture of `size` to draw a part on.
QImage transparentImage(QSize size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

const Artwork* findArtwork(const QString& key, const TemplateWindow** owner) {
  for (const TemplateWindow* t : {&frmMain_971(), &frmMain_230()}) {
    for (const Artwork* a : {&t->imgDevice, &t->imgDevice2, &t->imgRightSide, &t->imgRightSide2, &t->imgTwoSlot}) {
      if (a->key == key) {
        *owner = t;
        return a;
      }
    }
    for (const Artwork& a : t->imgModule) {
      if (a.key == key) {
        *owner = t;
        return &a;
      }
    }
  }
  return nullptr;
}

QRectF scaled(const TwipsRect& r, double sx, double sy) {
  return QRectF(r.left * sx, r.top * sy, r.width * sx, r.height * sy);
}

void fillPanel(QPainter& p, const QRectF& r, QColor top, QColor bottom, double radius) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(bottom.darker(160), 2));
  p.setBrush(g);
  p.drawRoundedRect(r, radius, radius);
}

void recess(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(20, 20, 24), 2));
  p.setBrush(QColor(52, 54, 60));
  p.drawRect(r);
}

// A port: a dark socket with a lighter mouth.
void port(QPainter& p, const QRectF& r, const QString& label) {
  p.setPen(QPen(QColor(30, 30, 30), 1.5));
  p.setBrush(QColor(70, 72, 78));
  p.drawRoundedRect(r, 3, 3);
  const QRectF mouth = r.adjusted(r.width() * 0.2, r.height() * 0.25, -r.width() * 0.2, -r.height() * 0.35);
  p.setBrush(QColor(150, 154, 160));
  p.drawRect(mouth);
  if (label.isEmpty()) return;
  QFont f = p.font();
  f.setPixelSize(std::max(8, static_cast<int>(r.height() * 0.18)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(235, 235, 235));
  p.drawText(r.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom, label);
}

void label(QPainter& p, const QRectF& r, const QString& text, QColor colour, double pixels, bool bold = true) {
  QFont f = p.font();
  f.setBold(bold);
  // As large as asked, but every word whole on its line and every line inside the box.
  int size = std::max(6, static_cast<int>(pixels));
  for (; size > 6; --size) {
    f.setPixelSize(size);
    const QFontMetricsF m(f);
    const QRectF need = m.boundingRect(r, Qt::AlignCenter | Qt::TextWordWrap, text);
    bool fits = need.height() <= r.height() + 0.5;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      if (m.horizontalAdvance(word) > r.width()) fits = false;
    if (fits) break;
  }
  f.setPixelSize(size);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The flagship rack: the base unit with its CPU at the left, the slot
// columns of four racks and the ports under the CPU.
QImage drawDevice960(QSize size, bool seriesOne) {
  const TemplateWindow& t = frmMain_971();
  QImage img = transparentImage(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double sx = size.width() / t.picDevice.width, sy = size.height() / t.picDevice.height;
  const QColor top = seriesOne ? QColor(92, 108, 128) : QColor(176, 182, 190);
  const QColor bottom = seriesOne ? QColor(58, 68, 84) : QColor(128, 134, 144);
  fillPanel(p, QRectF(2, 2, size.width() - 4, size.height() - 4), top, bottom, 10);
  // The DIN rail behind the racks.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 156, 164, 110));
  p.drawRect(QRectF(0, size.height() * 0.46, size.width(), size.height() * 0.08));
  // The CPU's front: a darker plate under slot 0 with the ports.
  const QRectF cpu(8, 6, t.picModule[1].left * sx - 20, size.height() - 12);
  fillPanel(p, cpu, QColor(60, 64, 72), QColor(34, 36, 42), 6);
  label(p, QRectF(cpu.left(), cpu.top() + t.picModule[0].bottom() * sy + 2, cpu.width(), 24), QStringLiteral("CPU"),
        QColor(220, 224, 230), 16);
  recess(p, scaled(t.picModule[0], sx, sy));
  port(p, scaled(t.imgHotSpot[1], sx, sy), QStringLiteral("LOI"));
  port(p, scaled(t.imgHotSpot[3], sx, sy), QStringLiteral("ETH"));
  port(p, scaled(t.imgHotSpot[4], sx, sy), QStringLiteral("232"));
  // Status LEDs beside the name plate.
  const QRectF plate = scaled(t.imgHotSpot[0], sx, sy);
  for (int i = 0; i < 4; ++i) {
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(i == 0 ? QColor(60, 200, 90) : QColor(90, 96, 104));
    p.drawEllipse(QPointF(plate.center().x(), plate.top() + 8 + i * 14), 4, 4);
  }
  for (size_t n = 1; n < t.picModule.size(); ++n) recess(p, scaled(t.picModule[n], sx, sy).adjusted(-3, -3, 3, 3));
  // The rack seams: the first rack holds slots 1 to 9, each further one two columns.
  p.setPen(QPen(bottom.darker(170), 2, Qt::DashLine));
  for (int column : {3, 5, 7}) {
    const double x = (t.picModule[static_cast<size_t>(3 * column + 3)].right() + t.picModule[static_cast<size_t>(3 * column + 4)].left) / 2 * sx;
    p.drawLine(QPointF(x, 8), QPointF(x, size.height() - 8));
  }
  return img;
}

// The end piece that closes the last rack in use.
QImage drawEndPiece(QSize size, bool seriesOne) {
  QImage img = transparentImage(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor top = seriesOne ? QColor(92, 108, 128) : QColor(176, 182, 190);
  const QColor bottom = seriesOne ? QColor(58, 68, 84) : QColor(128, 134, 144);
  QPainterPath path;
  const QRectF r(1, 2, size.width() - 4, size.height() - 4);
  path.moveTo(r.topLeft());
  path.lineTo(r.right() - r.width() * 0.3, r.top());
  path.quadTo(r.topRight(), QPointF(r.right(), r.top() + r.width() * 0.3));
  path.lineTo(r.right(), r.bottom() - r.width() * 0.3);
  path.quadTo(r.bottomRight(), QPointF(r.right() - r.width() * 0.3, r.bottom()));
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  QLinearGradient g(r.topLeft(), r.topRight());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(bottom.darker(160), 2));
  p.setBrush(g);
  p.drawPath(path);
  p.setPen(QPen(bottom.darker(140), 2));
  for (int i = 1; i <= 6; ++i) {
    const double y = r.top() + r.height() * (0.3 + i * 0.06);
    p.drawLine(QPointF(r.left() + r.width() * 0.2, y), QPointF(r.right() - r.width() * 0.25, y));
  }
  return img;
}

// The Marlix 237 base unit: the CPU and on-board I/O at the left, its I/O
// slots, the display controller and the sensor and local ports.
QImage drawDevice237(QSize size, bool twoSlot) {
  const TemplateWindow& t = frmMain_230();
  QImage img = transparentImage(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const TwipsRect source = twoSlot ? t.picTwoSlot : t.picDevice;
  const double sx = size.width() / source.width, sy = size.height() / source.height;
  fillPanel(p, QRectF(2, 2, size.width() - 4, size.height() - 4), QColor(74, 86, 96), QColor(40, 48, 56), 14);
  if (twoSlot) {
    for (size_t i : {12u, 13u}) recess(p, scaled(t.picModule[i], sx, sy).adjusted(-4, -4, 4, 4));
    // The CPU on the band under the two slots, where its hot spot lies.
    const QRectF cpu = scaled(t.twoSlotCpu, sx, sy);
    fillPanel(p, cpu, QColor(30, 34, 40), QColor(18, 20, 24), 4);
    label(p, cpu, QStringLiteral("CPU"), QColor(220, 224, 230), 15);
    label(p, QRectF(0, cpu.bottom() + 12, size.width(), 40), QStringLiteral("I/O Expansion"), QColor(210, 216, 222), 18);
    return img;
  }
  // The CPU column and the on-board I/O beside it.
  const QRectF cpu = scaled(t.imgHotSpot[0], sx, sy);
  fillPanel(p, cpu.adjusted(-4, -6, 4, 6), QColor(30, 34, 40), QColor(18, 20, 24), 4);
  label(p, cpu, QStringLiteral("CPU"), QColor(220, 224, 230), 15);
  recess(p, scaled(t.picModule[4], sx, sy).adjusted(0, -4, 4, 4));
  for (size_t i = 5; i <= 11; ++i) recess(p, scaled(t.picModule[i], sx, sy).adjusted(-4, -4, 4, 4));
  // Slot names over the I/O slots.
  for (size_t i = 5; i <= 11; ++i) {
    const QRectF r = scaled(t.picModule[i], sx, sy);
    label(p, QRectF(r.left(), r.top() - 26, r.width(), 20), QStringLiteral("SLOT %1").arg(i - 4), QColor(200, 206, 212), 13);
  }
  port(p, scaled(t.imgHotSpot[5], sx, sy), QStringLiteral("LOI"));
  port(p, scaled(t.imgHotSpot[1], sx, sy), QStringLiteral("SENSOR"));
  // The display controller's window.
  const QRectF lcd = scaled(t.imgHotSpot[3], sx, sy).adjusted(-30, -40, 180, 20);
  p.setPen(QPen(QColor(16, 16, 16), 2));
  p.setBrush(QColor(120, 150, 118));
  p.drawRoundedRect(lcd, 4, 4);
  label(p, lcd, QStringLiteral("LCD"), QColor(30, 44, 30), 22);
  return img;
}

// The colour band of a module by what it is.
QColor bandColour(const QString& key, const QString& tag) {
  if (key.contains(QLatin1String("cover"))) return QColor(120, 124, 130);
  if (tag.contains(QLatin1String("RS-")) || tag.contains(QLatin1String("MODEM"), Qt::CaseInsensitive) ||
      tag.contains(QLatin1String("Comm")) || tag.contains(QLatin1String("485")))
    return QColor(46, 130, 80);
  if (tag.contains(QLatin1String("Radio")) || tag.contains(QLatin1String("IEC")) || tag.contains(QLatin1String("HART")))
    return QColor(170, 100, 30);
  if (tag.contains(QLatin1String("MVS")) || tag.contains(QLatin1String("Meter")) || tag.contains(QLatin1String("Logger")))
    return QColor(120, 60, 140);
  if (tag.contains(QLatin1String("Application")) || tag.contains(QLatin1String("APP")) || tag.contains(QLatin1String("APM")))
    return QColor(150, 50, 50);
  return QColor(40, 90, 160);
}

// A module's front: its body, a coloured band with its name, status
// lights and the terminal block at its foot; a cover is a plain plate.
QImage drawModule(QSize size, const QString& key, const QString& tag) {
  QImage img = transparentImage(size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = size.width(), h = size.height();
  const bool cover = key.contains(QLatin1String("cover"));
  fillPanel(p, QRectF(1, 1, w - 2, h - 2), cover ? QColor(150, 154, 160) : QColor(68, 72, 80),
            cover ? QColor(110, 114, 120) : QColor(36, 38, 44), std::max(2.0, w * 0.05));
  if (cover) {
    p.setPen(QPen(QColor(80, 84, 90), std::max(1.0, w * 0.02)));
    for (int i = 0; i < 8; ++i) {
      const double y = h * (0.2 + i * 0.07);
      p.drawLine(QPointF(w * 0.25, y), QPointF(w * 0.75, y));
    }
    return img;
  }
  const QColor band = bandColour(key, tag);
  const QRectF bandRect(w * 0.08, h * 0.05, w * 0.84, h * 0.2);
  p.setPen(Qt::NoPen);
  p.setBrush(band);
  p.drawRoundedRect(bandRect, 3, 3);
  label(p, bandRect.adjusted(2, 2, -2, -2), tag, QColor(250, 250, 250), std::min(w * 0.17, h * 0.06));
  // Status lights.
  const double led = std::max(2.0, w * 0.045);
  for (int i = 0; i < 4; ++i) {
    p.setBrush(i == 0 ? QColor(70, 210, 100) : QColor(96, 100, 108));
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.drawEllipse(QPointF(w * (0.26 + i * 0.16), h * 0.31), led, led);
  }
  // The terminal block and its screws.
  const QRectF block(w * 0.12, h * 0.62, w * 0.76, h * 0.33);
  p.setPen(QPen(QColor(10, 10, 10), 1.5));
  p.setBrush(QColor(34, 110, 60));
  p.drawRoundedRect(block, 2, 2);
  const int screws = 6;
  for (int i = 0; i < screws; ++i) {
    const QPointF c(block.center().x(), block.top() + block.height() * (i + 0.5) / screws);
    const double r = std::min(block.width() * 0.18, block.height() / screws * 0.38);
    p.setBrush(QColor(190, 194, 200));
    p.drawEllipse(c, r, r);
    p.drawLine(QPointF(c.x() - r * 0.7, c.y()), QPointF(c.x() + r * 0.7, c.y()));
  }
  return img;
}

QImage draw(const QString& key) {
  const TemplateWindow* owner = nullptr;
  const Artwork* a = findArtwork(key, &owner);
  if (!a || a->pixels.isEmpty()) return {};
  if (key == QLatin1String("device960")) return drawDevice960(a->pixels, false);
  if (key == QLatin1String("device960s1")) return drawDevice960(a->pixels, true);
  if (key == QLatin1String("endpiece960")) return drawEndPiece(a->pixels, false);
  if (key == QLatin1String("endpiece960s1")) return drawEndPiece(a->pixels, true);
  if (key == QLatin1String("device237")) return drawDevice237(a->pixels, false);
  if (key == QLatin1String("device237two")) return drawDevice237(a->pixels, true);
  return drawModule(a->pixels, key, a->tag);
}

}  // namespace

QImage artworkImage(const QString& key) {
  // One picture per key for the program's life: the pictures never change.
  static QMap<QString, QImage> drawn;
  auto it = drawn.find(key);
  if (it == drawn.end()) it = drawn.insert(key, draw(key));
  return it.value();
}

}  // namespace devicepicture
