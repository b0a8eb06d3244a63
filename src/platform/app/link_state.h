// The link's state: the PC's serial ports and modems, whether the
// communications monitor is open, the audit-log download agreed at a login
// and the cancel of a running collection. They change through the members
// below; everything else reads them.
#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

namespace app {

class LinkState {
 public:
  // True while the communications monitor window is open; nothing is logged otherwise.
  bool commMonitorOpen() const { return commMonitorOpen_; }
  // True after the user agreed at a login to download a full audit log.
  bool auditLogDownload() const { return auditLogDownload_; }
  // Set by the Cancel button of a running data collection.
  bool cancelCollection() const { return cancelCollection_; }

  qint16 numCommPorts() const { return numCommPorts_; }
  const QList<qint16>& commPortNumbers() const { return commPortNumbers_; }
  const QStringList& commPortNames() const { return commPortNames_; }
  qint16 numModems() const { return numModems_; }
  const QStringList& modemNames() const { return modemNames_; }

  void setCommMonitorOpen(bool open);
  void setAuditLogDownload(bool download);
  void setCancelCollection(bool cancel);
  // The PC's serial ports as the port list found them: numbers and names in
  // one order, and their count.
  void setCommPorts(QList<qint16> numbers, QStringList names);
  // The PC's modems, and their count.
  void setModems(QStringList names);

 private:
  bool commMonitorOpen_ = false;
  bool auditLogDownload_ = false;
  bool cancelCollection_ = false;
  qint16 numCommPorts_ = 0;
  QList<qint16> commPortNumbers_;
  QStringList commPortNames_;
  qint16 numModems_ = 0;
  QStringList modemNames_;
};

// The link's state in the program context in place now.
LinkState& linkState();

}  // namespace app
