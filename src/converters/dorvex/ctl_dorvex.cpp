#include "converters/dorvex/ctl_dorvex.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "converters/dorvex/sections.h"

namespace dorvex {

using conv::Failure;

ctlDorvex::ctlDorvex() : ConverterBase({2, 3, 4, 5, 6, 8, 10, 15}, true) {}

void ctlDorvex::message(const QString& text, EfmConverterHost::Icon icon) {
  if (host_) host_->messageBox(text, EfmConverterHost::Buttons::OK, icon);
}

bool ctlDorvex::refuseWhileRunning() {
  if (!running_) return false;
  setError(conv::kCancelled, QStringLiteral("A conversion is under way: wait until it has ended."));
  return true;
}

void ctlDorvex::reportProgress(int percent) {
  if (progressFinished_ || percent <= lastProgress_) return;
  lastProgress_ = std::min(percent, 100);
  if (host_) host_->progress(lastProgress_);
  if (lastProgress_ == 100) progressFinished_ = true;
}

QString ctlDorvex::EfmFileOpen(QStringList& meters, bool& valid) {
  (void)meters;
  valid = false;
  if (refuseWhileRunning()) return {};
  overwriteConfirmed_ = false;
  setError(0, QString());
  bool quiet = true;
  const QString name = chooseEfmFile(quiet);
  if (name.isEmpty() || !checkAndLoad(name, quiet, true)) return {};
  try {
    layout_.openLookup(appPath_);
  } catch (const Failure& f) {
    efm_.close();
    setError(f);
    // The person who chose the file hears why it cannot be used.
    if (!quiet) show(f.text(), Icon::Critical);
    return {};
  }
  valid = true;
  return efm_.fileInUse();
}

void ctlDorvex::setSaveFileName(const QString& name) {
  if (refuseWhileRunning()) return;
  setError(0, QString());
  QString result = name;
  if (!result.isEmpty()) {
    if (!efm_.isOpen()) {
      // The extension follows the file's device type: without a checked
      // file there is none, and no output is named.
      saveFileName_.clear();
      outputPath_.clear();
      overwriteConfirmed_ = false;
      setError(conv::kTypeMismatch, QStringLiteral("Type mismatch: no EFM file is open to name the output of."));
      return;
    }
    const QString extension = conv::extensionOf(efm_.device().kivType);
    if (!result.toUpper().contains(extension)) result += extension;
  }
  saveFileName_ = result;
  outputPath_ = result;
  overwriteConfirmed_ = true;
}

QString ctlDorvex::SaveFile() {
  setError(0, QString());
  if (!efm_.isOpen()) {
    // The format, and so the dialog's filter and the extension, follow the
    // checked file's device type: without one nobody is asked for a name.
    outputPath_.clear();
    overwriteConfirmed_ = false;
    setError(conv::kTypeMismatch, QStringLiteral("Type mismatch: no EFM file is open to name the output of."));
    return {};
  }
  const bool det = conv::formatOf(efm_.device().kivType) == conv::ExportFormat::Det;
  const QString filter = det ? QStringLiteral("DET (*.DET)") : QStringLiteral("AGA (*.AGA)");
  QString name = askSaveName(filter);
  if (name.isEmpty()) {
    outputPath_.clear();
    setError(conv::kCancelled, QStringLiteral("No output file was chosen."));
    return {};
  }
  const QString extension = det ? QStringLiteral(".DET") : QStringLiteral(".AGA");
  if (!name.toUpper().contains(extension)) name += extension;
  outputPath_ = name;
  if (QFileInfo::exists(name) &&
      ask(QStringLiteral("Overwrite existing file?"), EfmConverterHost::Buttons::OKCancel,
          EfmConverterHost::Icon::Question) != EfmConverterHost::Answer::OK) {
    outputPath_.clear();
    setError(conv::kCancelled, QStringLiteral("The existing file is not to be replaced."));
    return {};
  }
  overwriteConfirmed_ = true;
  return name;
}

void ctlDorvex::WriteField(const QString& valueText, const QString& dataType, qint32& position, qint32 length) {
  conv::WriteField(output_, valueText, dataType, position, length, [this](QString& tlp) {
    return conv::TlpToNumeric(efm_.device(), layout_.pointTypes, layout_.parameters, layout_.xref, tlp);
  });
}

bool ctlDorvex::OpenOutputFile() {
  const QFileInfo target(outputPath_);
  if (!target.absoluteDir().exists())
    throw Failure(conv::kPathNotFound, QStringLiteral("Path not found: ") + target.absolutePath());
  // The export replaces the file only when it is complete; one that cannot
  // be replaced is asked about first.
  // Looked at afresh on every Retry: the person may have moved what was in the way.
  const auto blocked = [this] {
    const QFileInfo now(outputPath_);
    return now.exists() && (now.isDir() || !now.isWritable());
  };
  // Only a regular file is replaced: a link or a device at the name stays.
  const QFileInfo here(outputPath_);
  if (here.isSymLink() || (here.exists() && !here.isDir() && !here.isFile()))
    throw Failure(conv::kPathAccess, QStringLiteral("Path/File access error: ") + outputPath_ +
                                         QStringLiteral(" is not a regular file and is not replaced."));
  while (blocked()) {
    if (ask(QStringLiteral("Error 70\nPermission denied\nMake sure the file is not currently open by another application."),
            EfmConverterHost::Buttons::RetryCancel, EfmConverterHost::Icon::Exclamation) != EfmConverterHost::Answer::Retry) {
      setError(conv::kPermissionDenied, QStringLiteral("Permission denied: ") + outputPath_);
      return false;
    }
  }
  output_.clear();
  return true;
}

QVariant ctlDorvex::startConv() {
  if (refuseWhileRunning()) return {};
  setError(0, QString());
  if (!efm_.isOpen()) {
    setError(conv::kNoFileOpen, QStringLiteral("No EFM file has passed the check: nothing to convert."));
    return {};
  }
  if (outputPath_.isEmpty()) {
    setError(conv::kNoOutputPath, QStringLiteral("No output file is named."));
    return {};
  }
  if (!overwriteConfirmed_ && QFileInfo::exists(outputPath_)) {
    if (ask(QStringLiteral("Overwrite existing file?"), EfmConverterHost::Buttons::OKCancel,
            EfmConverterHost::Icon::Question) != EfmConverterHost::Answer::OK) {
      setError(conv::kCancelled, QStringLiteral("The existing file is not to be replaced."));
      return {};
    }
    overwriteConfirmed_ = true;
  }
  running_ = true;
  struct Ended {
    bool& running;
    ~Ended() { running = false; }
  } ended{running_};
  try {
    if (!OpenOutputFile()) return false;
    layout_.load(efm_);
    output_.setLimit(layout_.highestPosition());
    paced_ = 0;
    lastProgress_ = 0;
    progressFinished_ = false;
    if (host_) host_->progress(0);
    // Every run starts from nothing: a file without the rows of point type
    // 15 never shows the values of the file converted before it.
    deviceValues_ = DeviceSectionValues();
    if (efm_.device().is960() && !ConvertData_971(*this)) {
      output_.clear();
      show(QStringLiteral("Kiv971 data conversion FAILED."), Icon::Exclamation);
      return false;
    }
    if (!writeSections(*this)) return {};
    output_.commit(outputPath_);
    if (const int n = deviceValues_.unreadableDates; n > 0)
      show(QStringLiteral("%1 date(s) of the EFM file could not be read and were written as zeros, the first \"%2\".")
               .arg(n)
               .arg(deviceValues_.firstUnreadableDate),
           Icon::Exclamation);
    output_.clear();
    return true;
  } catch (const Failure& f) {
    output_.clear();
    setError(f);
    show(QStringLiteral("Error in StartConv ") + QString::number(f.number()) + QStringLiteral("\n") + f.text(),
         Icon::Exclamation);
    return {};
  }
}

}  // namespace dorvex
