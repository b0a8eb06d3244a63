// Values of the discrete, pulse and FST points of a simulated site, and the
// expansion backplanes of the flagship family.
#include "sim_discrete.h"

#include "sim_bytes.h"
#include "sim_device.h"
#include "sim_points.h"

#include "link/hex_conversion.h"

#include <QByteArray>
#include <QString>
#include <cstring>

namespace kivsim {

namespace {

constexpr int kBackplanePointType = 87;

// The I/O point types a family numbers by their place in its I/O position table.
bool numberedByPlace(const Device& device, int pointType) {
  if (device.isFlagship()) return pointType >= 101 && pointType <= 109;
  return pointType >= 1 && pointType <= 5;
}

}  // namespace

void setNumber(PointStore& store, int pointType, int point, int parameter, double value) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  if (!def || def->length <= 0) return;
  QByteArray bytes(def->length, '\0');
  if (def->dataType == QLatin1String("FL") && def->length == 4) {
    HexConversion::put_F4(HexConversion::byteSpan(bytes), 0, static_cast<float>(value));
  } else if (def->dataType == QLatin1String("AC") || def->dataType == QLatin1String("TLP")) {
    return;
  } else {
    const qint64 whole = static_cast<qint64>(value);
    for (int i = 0; i < def->length && i < 8; ++i) bytes[i] = static_cast<char>((whole >> (8 * i)) & 0xFF);
  }
  store.setValue(pointType, point, parameter, bytes);
}

int numberAt(const PointStore& store, int pointType, int point, int parameter) {
  const QByteArray v = store.value(pointType, point, parameter);
  const ParameterDef* d = store.parameter(pointType, parameter);
  if (v.isEmpty() || !d) return 0;
  if (d->dataType == QLatin1String("FL") && v.size() >= 4) {
    float f = 0;
    std::memcpy(&f, v.constData(), 4);
    return static_cast<int>(f);
  }
  return static_cast<int>(numberOf(v));
}

void setText(PointStore& store, int pointType, int point, int parameter, const QString& text) {
  const ParameterDef* def = store.parameter(pointType, parameter);
  if (!def || def->dataType != QLatin1String("AC")) return;
  store.setValue(pointType, point, parameter, text.toLatin1().left(def->length).leftJustified(def->length, ' '));
}

std::vector<int> devicePointsOf(const Device& device, int pointType) {
  std::vector<int> points;
  if (numberedByPlace(device, pointType)) {
    for (int i = 0; i < device.ioPositionCount(); ++i)
      if (device.ioPosition(i) == pointType) points.push_back(i);
    if (!points.empty()) return points;
  }
  for (int i = 0; i < device.numPoints(pointType); ++i) points.push_back(i);
  return points;
}

void fillDiscreteSite(const Device& device, PointStore& store) {
  int n = 0;
  // Discrete inputs: on and off in turn, scanned every second.
  n = 0;
  for (int point : devicePointsOf(device, 1)) {
    setNumber(store, 1, point, 2, n % 2 == 0 ? 1 : 0);
    setNumber(store, 1, point, 12, 1.0);
    setNumber(store, 1, point, 1, 0.5);
    setNumber(store, 1, point, 5, 100.0 * (n + 1));
    setNumber(store, 1, point, 6, 12 + n);
    setNumber(store, 1, point, 7, 11 + n);
    ++n;
  }
  n = 0;
  for (int point : devicePointsOf(device, 101)) {
    setNumber(store, 101, point, 1, 1);
    setNumber(store, 101, point, 3, n % 2 == 0 ? 1 : 0);
    setNumber(store, 101, point, 15, n % 2 == 0 ? 1 : 0);
    setNumber(store, 101, point, 2, 0.5);
    setNumber(store, 101, point, 6, 100.0 * (n + 1));
    setNumber(store, 101, point, 13, 1.0);
    setNumber(store, 101, point, 14, 1.0);
    setNumber(store, 101, point, 11, 1);
    ++n;
  }
  // Discrete outputs: a latched one, then time-duration ones.
  n = 0;
  for (int point : devicePointsOf(device, 2)) {
    setNumber(store, 2, point, 1, 1.0);
    setNumber(store, 2, point, 4, n == 0 ? 0 : 8);
    setNumber(store, 2, point, 8, 15.0);
    setNumber(store, 2, point, 9, 0);
    setNumber(store, 2, point, 10, 1000);
    setNumber(store, 2, point, 12, 100.0);
    setText(store, 2, point, 7, QStringLiteral("Percent"));
    ++n;
  }
  // Pulse inputs: a meter's totals and rate, one-second scan, a one-second slow-pulse filter (45 ticks).
  n = 0;
  for (int point : devicePointsOf(device, 5)) {
    setText(store, 5, point, 1, QStringLiteral("MCF/Day"));
    setNumber(store, 5, point, 3, 2);
    setNumber(store, 5, point, 4, 45);
    setNumber(store, 5, point, 5, 1.0);
    setNumber(store, 5, point, 6, 10.0);
    setNumber(store, 5, point, 12, 5000.0);
    setNumber(store, 5, point, 13, 125.5 * (n + 1));
    setNumber(store, 5, point, 16, 1250 * (n + 1));
    setNumber(store, 5, point, 17, 3.2);
    setNumber(store, 5, point, 18, 80.0);
    setNumber(store, 5, point, 19, 310.0);
    setNumber(store, 5, point, 21, 4.5);
    ++n;
  }
  // FSTs: the first runs, the others stand; registers counting up.
  for (int fstType : {16, 96}) {
    n = 0;
    for (int point : devicePointsOf(device, fstType)) {
      for (int r = 0; r < 10; ++r) setNumber(store, fstType, point, 2 + r, 1.5 * (r + 1) + 10 * n);
      setNumber(store, fstType, point, 24, n == 0 ? 1 : 0);
      setNumber(store, fstType, point, 27, 0.1);
      setNumber(store, fstType, point, 31, 25);
      setText(store, fstType, point, 28, QStringLiteral("V1.0%1").arg(n));
      setText(store, fstType, point, 29, QStringLiteral("Sample FST %1").arg(n + 1));
      ++n;
    }
  }
  // The register tags of the flagship family's FSTs, at the FSTs' own points; the
  // first is the point's tag, which the site names itself.
  for (int point : devicePointsOf(device, 96))
    for (int r = 1; r < 10; ++r) setText(store, 97, point, r, QStringLiteral("FST%1 R%2").arg(point + 1).arg(r + 1));
}

bool setBackplanes(Device& device, int count) {
  // Point type 87 is something else on the other families.
  return device.isFlagship() && device.setNumPoints(kBackplanePointType, count);
}

}  // namespace kivsim
