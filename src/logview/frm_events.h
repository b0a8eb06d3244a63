// The event log window: one of a device's three event logs (the event log,
// the weights-and-measures event log, the Measurement Canada audit log) read
// into a sortable grid newest first, or a file of one saved earlier (".evt",
// ".wevt", ".log"); saved, previewed, printed and exported; the audit log
// cleared on request, and a full audit log downloaded when the device asked
// for it at the connect.
#pragma once

#include "logview/log_view_window.h"

class frmEvents : public LogViewWindow {
 public:
  frmEvents();

  bool DisplayEventsFromKiv(bool bWeightsAndMeasures, bool bMeasurementCanada);
  // Note the order: the audit-log flag first.
  bool DisplayEventsFromFile(const QString& sFile, bool bMeasurementCanada, bool bWeightsMeasures);

  void SetupTheGrid() override;

  enum Button { kUpdate = 0, kClearAudits = 1, kSave = 2, kPrintPreview = 3, kClose = 4 };

  // What sets a log kind apart.
  struct Kind {
    QString kindText;      // in messages: "Events", "Audit Log"
    QString captionStart;  // "Events:  " ...
    QString labelStart;    // the same, an ampersand doubled for a label
    QString saveKind;      // the save dialog's kind: "EVENT", "WmEvtLog", "McEvtLog"
  };
  static Kind kindOf(bool weightsAndMeasures, bool measurementCanada);
  // The capacity of the log on a device of `kivType` from its reported sizes.
  static int capacity(qint16 kivType, bool weightsAndMeasures, bool measurementCanada, int numEvents, int numEventsWm,
                      int numEventsMc);

  const std::vector<KivReadWriteSupport::KivEventRecord>& events() const { return mEvents; }
  bool measurementCanada() const { return mMeasurementCanada; }

 protected:
  void formActivate() override;

 private:
  bool ReadEventsFromKiv();
  bool ReadEventsFromFile(const QString& sFile);
  void save();
  void clearAudits();
  void printPreview();

  bool mWeightsAndMeasures = false;
  bool mMeasurementCanada = false;
  bool readComplete_ = false;
  std::vector<KivReadWriteSupport::KivEventRecord> mEvents;
};
