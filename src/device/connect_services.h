// What the device object's connect reaches outside itself: the device
// directory window's values (it lies above the device object and installs
// them when it loads), the directory's table of saved connections, and the
// PC's serial port list as the connect refreshes it.
#pragma once

#include "link/pc_com_ports.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

namespace db { class Recordset; }

// The device directory's values the connect reads and writes. Until the
// directory installs its own, the defaults below stand in for a directory
// that has not loaded: the direct-connect time-out 3 seconds, 3 retries.
class KivDirectoryLink {
 public:
  virtual ~KivDirectoryLink() = default;
  virtual float DirectConnectTimeout() { return 3.0f; }
  virtual qint16 DirectConnectRetries() { return 3; }
  // The entry the directory last connected successfully; -99 after a failure.
  virtual qint32 ConnectedKivId() { return connectedKivId_; }
  virtual void setConnectedKivId(qint32 id) { connectedKivId_ = id; }

 private:
  qint32 connectedKivId_ = 0;
};

KivDirectoryLink& kivDirectoryLink();
// Installs the directory's values; null puts the defaults back.
void setKivDirectoryLink(std::shared_ptr<KivDirectoryLink> link);

// The directory's recordset over the saved connections (tCommDef of
// kiv_user.mdb), the one the directory window keeps as mrsCommDef; opened
// when nothing has opened it yet.
db::Recordset& commDefRecordset();

// Moves the recordset (its filter cleared) to the reserved direct-connect row:
// the first row whose Tag, without blanks at its ends, is exactly
// "Direct Connect". False, at EOF, when there is none.
bool moveToDirectConnectRow(db::Recordset& rs);
// True when a Tag names the reserved direct-connect row.
bool isDirectConnectTag(const QString& tag);

class clsKiv;
// The direct-connect search: every PC port at every rate, until a device at
// the default addresses answers. The reconnect's fallback uses it too.
bool DirectConnectSearch(clsKiv& kiv);

// Rebuilds the PC's COM port list (gNumCommPorts(), gCommPortNumbers(),
// gCommPortNames()) from the ports the port source lists: the PC's serial
// ports, unless a source has been installed (tests list pseudo-terminals).
void refreshPcCommPorts();
class PcSerialPortSource {
 public:
  virtual ~PcSerialPortSource() = default;
  virtual std::vector<PcSerialPort> ports() = 0;
};
void setPcSerialPortSource(std::shared_ptr<PcSerialPortSource> source);
// The installed source (null: the PC's ports).
std::shared_ptr<PcSerialPortSource> pcSerialPortSource();
