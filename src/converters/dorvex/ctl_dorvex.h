// ctlDorvex: converts one EFM data file into one AGA or DET export file,
// the format following from the file's device type alone.
#pragma once

#include "converters/core/converter_base.h"
#include "converters/core/field_writer.h"
#include "converters/core/layout.h"
#include "converters/dorvex/convert_971.h"
#include "converters/dorvex/history_blocks.h"
#include "converters/dorvex/sections_meter.h"
#include "converters/dorvex/sections_device.h"

namespace dorvex {

class ctlDorvex final : public conv::ConverterBase {
 public:
  static constexpr const char* kIdentifier = "Dorvex.ctlDorvex";
  ctlDorvex();

  QString AppPath() const { return appPath_; }
  QString EfmFileOpen(QStringList& meters, bool& valid) override;
  void setSaveFileName(const QString& name) override;
  QString SaveFile() override;
  QVariant startConv() override;

  // The run's parts, for the section writers.
  conv::EfmAccess& efm() { return efm_; }
  conv::Layout& layout() { return layout_; }
  conv::ExportFile& output() { return output_; }
  const QString& outputPath() const { return outputPath_; }
  bool overwriteConfirmed() const { return overwriteConfirmed_; }
  // Writes one field through the run's dictionary lists.
  void WriteField(const QString& valueText, const QString& dataType, qint32& position, qint32 length);
  // What the flagship conversion and the device-wide sections leave for the
  // writers after them.
  Converted971& converted971() { return converted971_; }
  DeviceSectionValues& deviceValues() { return deviceValues_; }
  // What the meter configuration and the history point matching leave for
  // the other writers of the same meter run.
  MeterRunValues& meterValues() { return meterValues_; }
  QVector<HistorySlot>& historySlots() { return historySlots_; }
  const QVector<HistorySlot>& historySlots() const { return historySlots_; }
  // The run's progress in percent to the host: rising only, 100 once.
  void reportProgress(int percent);
  // A box with an OK button through the host; nothing without one.
  void message(const QString& text, EfmConverterHost::Icon icon);
  // Lets the host's events run between records.
  void pump() {
    if (host_) host_->processEvents();
  }
  // Counts the bytes written and lets the host's events run every few
  // hundred of them.
  void pace(qint32 bytes) {
    paced_ += bytes;
    if (paced_ >= kPaceBytes) {
      paced_ = 0;
      pump();
    }
  }
  static constexpr qint32 kPaceBytes = 512;

 private:
  bool OpenOutputFile();

  QString outputPath_;
  bool overwriteConfirmed_ = false;
  conv::Layout layout_;
  conv::ExportFile output_;
  Converted971 converted971_;
  DeviceSectionValues deviceValues_;
  MeterRunValues meterValues_;
  QVector<HistorySlot> historySlots_;
  qint32 paced_ = 0;
  int lastProgress_ = 0;
  bool progressFinished_ = false;
  // A run is under way: the host's events run inside it, and a call that
  // would start another run or reopen the file is refused meanwhile.
  bool running_ = false;
  bool refuseWhileRunning();
};

}  // namespace dorvex
