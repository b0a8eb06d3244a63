// The program-wide list of the PC's serial (COM) ports, each with its number
// and the name of the device that provides it, rebuilt by RefreshCommPortList.
//
// The list comes from QSerialPortInfo. A port's number is the one the
// settings give it (section "CommPorts", key "COM<n>" = device path, the
// mapping comm::serialDevicePath reads); a port without one is given a free
// number and the mapping is saved, so the numbering stays the same from run to
// run and a port that goes away and comes back keeps its number.
#pragma once

#include "runtime/failure.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>
#include "app/link_state.h"

// Ports found by the last refresh (0 when none were found or the refresh failed).
qint16 gNumCommPorts();
// Their numbers, ascending (3 for COM3).
const QList<qint16>& gCommPortNumbers();
// One text per port in the same order: the number, " - " and the device's name.
const QStringList& gCommPortNames();

// Rebuilds the three values from the serial ports present on the PC. Shows
// nothing: a failure (the list emptied) comes back for the caller to tell.
rt::Outcome RefreshCommPortList();

// A serial port as the PC lists it.
struct PcSerialPort {
  QString devicePath;   // "/dev/ttyUSB0"
  QString description;  // the device's own description; may be empty
  QString portName;     // "ttyUSB0"
  // The USB device's serial number; empty for a port without one. A USB
  // port that leaves the PC and comes back under another name keeps it.
  QString serialNumber = {};
};

// The serial ports present on the PC.
std::vector<PcSerialPort> pcSerialPorts();

// Rebuilds the three values from the given ports (RefreshCommPortList passes the PC's).
rt::Outcome RefreshCommPortList(const std::vector<PcSerialPort>& ports);
