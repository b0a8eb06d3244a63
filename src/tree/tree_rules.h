// The fixed rules of the configuration tree: node keys split into prefix and
// number, the point type a node key lists for a device type, the node-key
// prefix of a point type, what activating a node of each kind asks of the
// main window's screen dispatch, which logout a closing online view sends,
// and the test that keeps display-file names inside the displays folder.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class ConfigDataStore;

namespace treerules {

// The letter prefix of a node key (the characters before its first decimal
// digit) and its number (the leading number from that digit on; -1 when the
// key has no digit). "UDPA5|3" gives UDPA and 5, "AI3M2" AI and 3. A number
// that does not fit 16 bits is rt::Error 6.
void SplitNodeKey(const QString& key, QString& prefix, qint16& number);

// The point type that a node key lists for a device type, -1 for none. The
// user data keys ("UDPA" ...) and user display keys ("UserDisplay4")
// consult the view's metadata `data` (none: -1).
qint16 GetNodePointType(qint16 kivType, const QString& key, const QString& protocolVersion,
                        const ConfigDataStore* data);

// The node-key prefix of a point type ("AI" for 3 and 103), empty for none.
QString GetNodeKeyPrefix(qint16 kivType, qint16 pointType, const ConfigDataStore* data);

// What activating a node asks of the screen dispatch.
struct Activation {
  qint16 screenFunction = 0;
  qint16 pointNumber = 0;
  qint16 tabIndex = 0;
  // The dotted menu path that stands for the screen (empty: none).
  QString menuTag;
};

// The screen request of a node kind (by its key prefix) and number; none for
// a prefix that opens no screen through the dispatch.
std::optional<Activation> activationFor(const QString& prefix, qint16 number);

// True when `name`, a name that came from the device or a file, can be used
// as one part of a path inside the displays folder: not empty, no path
// separator, no drive colon, not "." or "..".
bool isSafeDisplayName(const QString& name);

}  // namespace treerules
