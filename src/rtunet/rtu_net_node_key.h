// The keys of the design tree's nodes and the design canvas's geometry.
//
// A node key names what a node stands for: its kind, then the network ID, the
// device number, the point type, the point number and the parameter, as far
// as the kind has them. Code works with the struct; only the tree holds the
// text, one character per number (the character's code is the number, every
// number below 256), so a number 0 is a character like any other and never
// ends a key. The entries of the "Import from" and "Export to" folders and
// their detail nodes carry the import number in decimal between "|" marks.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "rtunet/rtu_net_design.h"

namespace rtunet {

// The kinds of the tree's nodes, the code of a key's first character. The
// device picture is a kind of the window's selection only, never of a key.
namespace nodekind {
enum Kind : qint16 {
  None = 0,
  Network = 1,
  Device = 2,
  PointType = 3,
  Point = 4,
  Parameter = 5,
  ImportFolder = 6,
  ExportFolder = 7,
  DevicePicture = 8,
  ImportDetail = 9,
  MoreParameters = 10,
};
}  // namespace nodekind

struct RtuNetNodeKey {
  qint16 kind = 0;
  qint16 network = 0;
  qint16 device = 0;
  qint16 pointType = 0;
  qint16 point = 0;
  qint16 parameter = 0;
  qint16 importNumber = 0;  // folder entries and detail nodes; 0 none
  qint16 detail = 0;        // a detail node's line, 1 to 4

  static RtuNetNodeKey forNetwork(qint16 net) { return {nodekind::Network, net}; }
  static RtuNetNodeKey forDevice(qint16 net, qint16 device) { return {nodekind::Device, net, device}; }
  static RtuNetNodeKey forPointType(qint16 net, qint16 device, qint16 type) {
    return {nodekind::PointType, net, device, type};
  }
  static RtuNetNodeKey forPoint(qint16 net, qint16 device, qint16 type, qint16 point) {
    return {nodekind::Point, net, device, type, point};
  }
  static RtuNetNodeKey forParameter(qint16 net, qint16 device, qint16 type, qint16 point, qint16 parameter) {
    return {nodekind::Parameter, net, device, type, point, parameter};
  }

  // The tree's text of the key. A number outside 0 to 255 throws rt::Error 5.
  QString encode() const;
  // The key of a tree text; none for a text that is no node key.
  static std::optional<RtuNetNodeKey> decode(const QString& text);
  bool operator==(const RtuNetNodeKey&) const = default;
};

// The readers of a node's key text (0 or empty where the key lacks the field).
qint16 NodeKind(const QString& key);
qint16 NodeNetworkId(const QString& key);
qint16 NodeDevice(const QString& key);
qint16 NodePointType(const QString& key);
// The logical number (the fifth character) of a point, parameter or
// "More Parameters" key; 0 for a shorter key.
qint16 NodeLogical(const QString& key);
// "T,L,P" of a parameter node; empty for any other.
QString NodeTlpText(const QString& key);
// The point's tag a point node's text shows after its comma; empty for a
// node of another kind or a text without comma.
QString NodeTag(const QString& key, const QString& text);

// --- the canvas ---------------------------------------------------------------------------
// The canvas grid, twips.
constexpr float kGridTwips = 120;
// Rounds both values to the grid: a non-negative value to the nearest
// multiple (halves upward), a negative one to the multiple at or below it.
void SnapToGrid(float& x, float& y);

// A device picture and its name box at a zoom (percent).
struct ZoomedPicture {
  float Top = 0, Left = 0, Height = 0, Width = 0;  // the picture
  float NameTop = 0, NameLeft = 0;                 // the name box, centred above, its size kept
};
ZoomedPicture zoomedPicture(const RtuPictureRect& r, int zoomPercent, float nameWidth, float nameHeight);
// The unzoomed place of a point of the canvas at a zoom.
float unzoomed(float v, int zoomPercent);

}  // namespace rtunet
