// What the configuration tree's parts share: the key of a node picture, the
// point types whose points the tree lists under their own branches, and the
// protocol version a view's tree follows.
#pragma once

#include "views/views.h"

#include <QString>

namespace configtree {

// The node picture `imageNumber` ("I" and its number, as the image list keys it).
inline QString imageKey(int imageNumber) { return QStringLiteral("I") + QString::number(imageNumber); }

// The protocol version of the view's device data, else the view's own.
inline QString versionOf(const clsView& view) {
  const ConfigDataStore* data = view.ConfigData();
  return data ? data->KivProtocolVersion : view.KivProtocolVersion();
}

constexpr qint16 kModulePointType = 20;
constexpr qint16 kHartPointType = 85;
constexpr qint16 kUserProgramPointType = 94;
constexpr qint16 kStationPointType = 112;
constexpr qint16 kOrificeRunPointType = 113;
constexpr qint16 kTurbineRunPointType = 115;
// A point type byte of a display or user data point that names no point type.
constexpr qint16 kNoPointType = 255;
// User data point letters run from A to Z; an item past Z has no key.
constexpr int kLastLetter = 26;

}  // namespace configtree
