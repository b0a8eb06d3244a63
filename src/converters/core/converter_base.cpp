#include "converters/core/converter_base.h"

namespace conv {

void ConverterBase::setAppPath(const QString& folder) {
  appPath_ = folder;
  efm_.setAppPath(folder);
}

void ConverterBase::setError(int number, const QString& text) {
  errorNumber_ = number;
  errorText_ = text;
}

void ConverterBase::show(const QString& text, Icon icon) {
  if (!host_) return;
  host_->messageBox(text, EfmConverterHost::Buttons::OK,
                    icon == Icon::Critical      ? EfmConverterHost::Icon::Critical
                    : icon == Icon::Exclamation ? EfmConverterHost::Icon::Exclamation
                                                : EfmConverterHost::Icon::None);
}

EfmConverterHost::Answer ConverterBase::ask(const QString& text, EfmConverterHost::Buttons buttons,
                                            EfmConverterHost::Icon icon) {
  // Nobody to ask: the question is declined.
  if (!host_) return EfmConverterHost::Answer::Cancel;
  return host_->messageBox(text, buttons, icon);
}

QString ConverterBase::chooseEfmFile(bool& quiet) {
  quiet = true;
  if (!efmFileName_.isEmpty()) return efmFileName_;
  QString name;
  if (host_) name = host_->openFileName(openDialogUsed_ ? QString() : appPath_, QStringLiteral("EFM (*.EFM)"));
  openDialogUsed_ = true;
  if (name.isEmpty()) {
    efm_.close();
    setError(kCancelled, QStringLiteral("No EFM file was chosen."));
    return {};
  }
  quiet = false;
  return name;
}

bool ConverterBase::checkAndLoad(const QString& name, bool quiet, bool showLoadFailure) {
  if (!efm_.check(name, quiet, this)) {
    setError(efm_.lastFailure());
    return false;
  }
  try {
    efm_.load();
  } catch (const Failure& f) {
    efm_.close();
    setError(f);
    if (showLoadFailure && !quiet) show(f.text(), Icon::Critical);
    return false;
  }
  return true;
}

QString ConverterBase::askSaveName(const QString& filter) {
  QString name;
  if (host_) name = host_->saveFileName(saveDialogUsed_ ? QString() : appPath_, filter);
  saveDialogUsed_ = true;
  return name;
}

}  // namespace conv
