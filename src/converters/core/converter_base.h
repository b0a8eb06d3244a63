// conv::ConverterBase: what every converter component shares: the host and
// its boxes and dialogs, the application folder, the EFM file named, checked
// and loaded, the output's name and the last failure. A component adds its
// own opening steps, outputs and run.
#pragma once

#include <QSet>

#include "collect/efm_converter.h"
#include "converters/core/efm_access.h"

namespace conv {

class ConverterBase : public EfmConverter, protected MessageSink {
 public:
  void setHost(EfmConverterHost* host) override { host_ = host; }
  void setAppPath(const QString& folder) override;
  void setEfmFileName(const QString& path) override { efmFileName_ = path; }
  QString EfmFileName() const override { return efmFileName_; }
  qint16 EfmFileKivType() const override { return efm_.identity().kivType; }
  qint16 EfmFileKivAddress() const override { return efm_.identity().kivAddress; }
  qint16 EfmFileKivGroup() const override { return efm_.identity().kivGroup; }
  QDateTime EfmFileCollectionDate() const override { return efm_.identity().collectionDate; }
  QString SaveFileName() const override { return saveFileName_; }

  int lastErrorNumber() const override { return errorNumber_; }
  QString lastErrorText() const override { return errorText_; }
  void setError(int number, const QString& text);
  void setError(const Failure& f) { setError(f.number(), f.text()); }

 protected:
  // The device types the component converts and whether it reads the I/O
  // position table (EfmAccess).
  ConverterBase(QSet<int> acceptedTypes, bool readsPositions) : efm_(std::move(acceptedTypes), readsPositions) {}

  // A box with an OK button through the host; nothing without one.
  void show(const QString& text, Icon icon) override;
  // A question through the host; declined when there is nobody to ask.
  EfmConverterHost::Answer ask(const QString& text, EfmConverterHost::Buttons buttons, EfmConverterHost::Icon icon);

  // The EFM file EfmFileOpen checks: the name set, else the one the host's
  // open dialog gives (starting in the application folder the first time),
  // and then `quiet` is false. Empty when none was chosen: the file is closed
  // and the failure says so.
  QString chooseEfmFile(bool& quiet);
  // Checks the file and loads it: false, with the failure kept and the file
  // closed, when it does not suit or cannot be loaded; a load that fails is
  // also shown when `showLoadFailure` and the person chose the file.
  bool checkAndLoad(const QString& name, bool quiet, bool showLoadFailure);
  // The name the host's save dialog gives with `filter` (starting in the
  // application folder the first time); empty when cancelled.
  QString askSaveName(const QString& filter);

  EfmConverterHost* host_ = nullptr;
  QString appPath_, efmFileName_, saveFileName_;
  EfmAccess efm_;

 private:
  bool openDialogUsed_ = false, saveDialogUsed_ = false;
  int errorNumber_ = 0;
  QString errorText_;
};

}  // namespace conv
