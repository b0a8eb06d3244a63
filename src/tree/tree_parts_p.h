// What the configuration tree's parts share: the key of a node picture, the
// protocol version a view's tree follows, and the numbers the tree's branches
// read user data and display points by.
#pragma once

#include "dictionary/point_type_numbers.h"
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

// A point type byte of a display or user data point that names no point type.
constexpr qint16 kNoPointType = 255;
// The screen function of the module view, whose write access the module panel follows.
constexpr qint16 kModuleViewScreen = 65;
// User data point letters run from A to Z; an item past Z has no key.
constexpr int kLastLetter = 26;

}  // namespace configtree
