// Node keys and the canvas's geometry.
#include "rtunet/rtu_net_node_key.h"

#include <cmath>
#include <vector>

#include "runtime/error.h"

namespace rtunet {

namespace {

// A position past the end reads as 0, the same as a stored character of code 0. A caller that must
// tell the two apart tests the key's length first, as decode and the Node readers do.
qint16 codeAt(const QString& key, int position) {
  return key.size() > position ? static_cast<qint16>(key.at(position).unicode()) : 0;
}

QChar charOf(qint16 n) {
  if (n < 0 || n > 255) throw rt::Error(rt::kInvalidArgument, QStringLiteral("A tree key holds numbers 0 to 255."));
  return QChar(static_cast<char16_t>(n));
}

// The numbers a kind's key holds after its kind.
int numbersOf(qint16 kind) {
  // The count drives both encode and decode, so a kind added here needs no other length.
  // DevicePicture and None fall to -1, which encode answers with an error and decode with no key.
  switch (kind) {
    case nodekind::Network: return 1;
    case nodekind::Device: return 2;
    case nodekind::PointType: return 3;
    case nodekind::Point: return 4;
    case nodekind::Parameter: return 5;
    case nodekind::MoreParameters: return 4;
    case nodekind::ImportFolder:
    case nodekind::ExportFolder:
    case nodekind::ImportDetail: return 2;
    default: return -1;
  }
}

// The folder entries and their detail nodes carry an import number.
bool carriesImportNumber(qint16 kind) {
  return kind == nodekind::ImportFolder || kind == nodekind::ExportFolder || kind == nodekind::ImportDetail;
}

}  // namespace

// The kind comes first, then as many numbers as the kind has, in the fixed order of the array. The
// key of point 0 of type 3 on network 1, device 2 is five characters with the codes 4, 1, 2, 3, 0.
QString RtuNetNodeKey::encode() const {
  const qint16 numbers[] = {network, device, pointType, point, parameter};
  const int n = numbersOf(kind);
  if (n < 0) throw rt::Error(rt::kInvalidArgument, QStringLiteral("No tree node has kind %1.").arg(kind));
  QString key(charOf(kind));
  for (int i = 0; i < n; ++i) key += charOf(numbers[i]);
  if (carriesImportNumber(kind)) {
    // A folder entry with import number 0 is written without the marks, and decode gives it back
    // as 0. Import 12 in the folder of network 1, device 2 becomes the codes 6, 1, 2 followed by
    // "|12|".
    if (importNumber > 0 || kind == nodekind::ImportDetail)
      key += QLatin1Char('|') + QString::number(importNumber) + QLatin1Char('|');
    if (kind == nodekind::ImportDetail) {
      if (detail < 1 || detail > 4) throw rt::Error(rt::kInvalidArgument, QStringLiteral("A detail line is 1 to 4."));
      key += charOf(detail);
    }
  }
  return key;
}

std::optional<RtuNetNodeKey> RtuNetNodeKey::decode(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  RtuNetNodeKey k;
  k.kind = codeAt(text, 0);
  const int n = numbersOf(k.kind);
  // The length is settled here, so the reads of the numbers below cannot take a missing character
  // for a 0.
  if (n < 0 || text.size() < 1 + n) return std::nullopt;
  for (const QChar c : text.left(1 + n))
    if (c.unicode() > 255) return std::nullopt;
  // The order must match the array in encode, or a key would come back with its numbers in the
  // wrong fields.
  qint16* fields[] = {&k.network, &k.device, &k.pointType, &k.point, &k.parameter};
  for (int i = 0; i < n; ++i) *fields[i] = codeAt(text, 1 + i);
  const QString rest = text.mid(1 + n);
  if (carriesImportNumber(k.kind)) {
    if (rest.isEmpty()) return k.kind == nodekind::ImportDetail ? std::nullopt : std::optional(k);
    if (!rest.startsWith(QLatin1Char('|'))) return std::nullopt;
    const qsizetype close = rest.indexOf(QLatin1Char('|'), 1);
    // The search gives -1 without a second mark and 1 when nothing stands between the marks; both
    // are refused here.
    if (close < 2) return std::nullopt;
    bool ok = false;
    const int number = rest.mid(1, close - 1).toInt(&ok);
    // The upper limit is the largest qint16, so the cast that follows loses nothing.
    if (!ok || number < 1 || number > 32767) return std::nullopt;
    k.importNumber = static_cast<qint16>(number);
    const QString tail = rest.mid(close + 1);
    if (k.kind == nodekind::ImportDetail) {
      if (tail.size() != 1 || tail.at(0).unicode() < 1 || tail.at(0).unicode() > 4) return std::nullopt;
      k.detail = static_cast<qint16>(tail.at(0).unicode());
    } else if (!tail.isEmpty()) {
      return std::nullopt;
    }
    return k;
  }
  // A kind without an import number ends with its last number; longer text is no key.
  if (!rest.isEmpty()) return std::nullopt;
  return k;
}

qint16 NodeKind(const QString& key) { return codeAt(key, 0); }
qint16 NodeNetworkId(const QString& key) { return key.size() >= 3 ? codeAt(key, 1) : 0; }
qint16 NodeDevice(const QString& key) { return key.size() >= 3 ? codeAt(key, 2) : 0; }
qint16 NodePointType(const QString& key) { return key.size() >= 4 ? codeAt(key, 3) : 0; }
qint16 NodeLogical(const QString& key) { return key.size() >= 5 ? codeAt(key, 4) : 0; }

QString NodeTlpText(const QString& key) {
  // A parameter key is six characters long. With type 3, point 0 and parameter 14 in the last
  // three, the result is "3,0,14".
  if (NodeKind(key) != nodekind::Parameter || key.size() <= 5) return {};
  return QString::number(codeAt(key, 3)) + QLatin1Char(',') + QString::number(codeAt(key, 4)) + QLatin1Char(',') +
         QString::number(codeAt(key, 5));
}

QString NodeTag(const QString& key, const QString& text) {
  if (NodeKind(key) != nodekind::Point || !text.contains(QLatin1Char(','))) return {};
  // Takes what stands between the first and a possible second comma, so "Point 1, PUMP" gives
  // "PUMP".
  return text.section(QLatin1Char(','), 1, 1).trimmed();
}

void SnapToGrid(float& x, float& y) {
  for (float* v : {&x, &y}) {
    const double value = *v;
    // 180 gives 1 here and a remainder of 60, half the grid, so it moves up to 240, while 179
    // stays at 120. For -50 the floor is already -1 and the remainder is negative, so it ends at
    // -120.
    double q = std::floor(value / kGridTwips);
    // The remainder of the rounded value, with the value's sign.
    const double r = std::fmod(std::nearbyint(value), static_cast<double>(kGridTwips));
    if (r >= kGridTwips / 2) q += 1;
    *v = static_cast<float>(q * kGridTwips);
  }
}

ZoomedPicture zoomedPicture(const RtuPictureRect& r, int zoomPercent, float nameWidth, float nameHeight) {
  const float f = static_cast<float>(zoomPercent) / 100.0f;
  ZoomedPicture z;
  z.Top = r.Top * f;
  z.Left = r.Left * f;
  z.Height = r.Height * f;
  z.Width = r.Width * f;
  // The name box keeps its size, so only the picture's centre moves with the zoom. At 50 percent a
  // picture with Left 1000 and Width 400 becomes 500 and 200, and a name 300 wide starts at 500 +
  // 100 - 150 = 450.
  z.NameLeft = z.Left + z.Width / 2 - nameWidth / 2;
  z.NameTop = z.Top - nameHeight;
  return z;
}

float unzoomed(float v, int zoomPercent) {
  // A zoom of 0 would divide by zero, so the value is then returned as it is.
  return zoomPercent == 0 ? v : v * 100.0f / static_cast<float>(zoomPercent);
}

}  // namespace rtunet
